#pragma once
#include "PnDisplayLayer.h"
// The drafting display surface: every entity draws itself through it, on
// the painting layer (a device context of a window, a printer or an image),
// on OpenGL (an off-screen context read back into the window's picture) or
// as HP-GL plot text. It holds the visible window in drawing units and the
// device size in pixels, converts between them, keeps a zoom history, clips
// to the visible rectangle and chooses the output path of every primitive.
#include <cstdint>
#include <string>
#include <vector>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeMatrix3D.h"
#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/pnstore_export.h"

namespace dvp {
class DvDC;
class DvPen;
class DvGLContext;
class DvGLTarget;
} // namespace dvp

class PnArchive;
class PnDbEntity;
class PnDbLinetypeTableRecord;
class PnDbPart;
class PnDbObject;
class PnDbTextStyleTableRecord;
class PnGeArc;
class PnGeBezier;
class PnGeCurve;
class PnGeEllipse;
class PnGePolyline;
class PnGeSpline;
class PnGeEntity;
class PnGeLine;
class PnGePosition;
struct PsAttrib;
struct PsComplexLinetype;
struct HATCH;
struct HATCH_LOOP;
struct PsTextEntity;

template <class T> class PnArrayTemplate;

// A list of plain geometry (lines, arcs, splines) the caller owns.
using PnGeoEntList = PnListTemplate<PnGeEntity*>;
// Entities made by exploding text (mode 0), owned by the caller.
using PnDbEntityList = PnListTemplate<PnDbEntity*>;

// A device point and rectangle.
struct PnDevPoint {
    long x = 0;
    long y = 0;
};
struct PnDevRect {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
};

// Pixel clip rectangle of the last integer clip.
PNSTORE_EXPORT extern double gvClipXmin;
PNSTORE_EXPORT extern double gvClipYmin;
PNSTORE_EXPORT extern double gvClipXmax;
PNSTORE_EXPORT extern double gvClipYmax;

class PNSTORE_EXPORT PnGL {
public:
    // Bits of the flag word: the matrix is in force, the owner colour is in
    // force, the 3D matrix is in force. Erase drawing shares bit 1.
    static constexpr std::int16_t kMatrixOn = 1;
    static constexpr std::int16_t kDependentColor = 2;
    static constexpr std::int16_t kMatrix3DOn = 4;
    static constexpr std::int16_t kErase = 2;
    // Option bits of m_nOptions.
    static constexpr short kOptBlackForeground = 1;
    static constexpr short kOptSplitArcs = 2;
    static constexpr short kOptClipToWindow = 4;
    // Drawing passes of the hidden-line mode.
    static constexpr std::int16_t kPassOutline = 1;
    static constexpr std::int16_t kPassFill = 3;
    // Display states.
    static constexpr short kNeverOpened = -1;
    static constexpr short kGLOpen = 0;
    static constexpr short kGLClosed = 1;
    static constexpr short kGdiOpen = 2;
    static constexpr short kGdiClosed = 3;
    // Most grid lines drawn each way: a tiny spacing cannot hang a redraw.
    static constexpr int kMaxGridLines = 4096;
    // Most pieces one dash walk or hatch line makes; beyond it draws solid.
    static constexpr long kMaxDashPieces = 1L << 20;

    PnGL();
    PnGL(double x1, double y1, double x2, double y2, long width, long height);
    PnGL(const PnGL& other);
    PnGL& operator=(const PnGL& other);
    // Virtual: the 3D view derives from the surface.
    virtual ~PnGL();

    // The virtual operations, in slot order.
    virtual void DCtoVDC(long x, long y, PnGePoint& out) const;
    virtual void VDCtoDC(const PnGePoint& p, long& x, long& y) const;
    virtual PnGeVector Normal() const { return {0.0, 0.0, 1.0}; }
    virtual void UCSToWCS(PnGePoint&) const {}
    virtual PnGePoint WCSToUCS(PnGePoint&) const { return {0.0, 0.0, 0.0}; }
    virtual void RotateByTheta(double) {}
    virtual long VDLtoDL(double length, long& out) const;
    virtual long DLtoVDL(long pixels, double& out) const;
    virtual short VDCExtent(double x1, double y1, double x2, double y2);
    virtual short _VDCExtent(double x1, double y1, double x2, double y2);
    virtual short ZoomPan(double dx, double dy);
    virtual short ZoomFactor(double factor);
    virtual short ZoomIn();
    virtual short ZoomOut();
    virtual short ZoomCenter(const PnGePoint& p);
    virtual void ZoomNew(const PnGePoint& p1, const PnGePoint& p2);
    virtual short ZoomLast();
    virtual short ZoomNext();
    // The window for the undo journal (op 9): four doubles, min x, y, max
    // x, y. Loading first journals the present window.
    virtual void UndoDataIO(char op, PnArchive& ar);
    virtual void SetGLAttrib(short colour, PnDbLinetypeTableRecord* linetype, double width,
                             double scale);
    virtual void OnCreate(dvp::DvDC* dc);
    virtual void OpenDisplay(dvp::DvDC* dc, short clear);
    virtual void CloseDisplay(dvp::DvDC* dc, short swap);
    virtual void OnSize(int cx, int cy);
    virtual void DestroyGL();
    virtual void OnInitialUpdate() {}
    // Polygon modes of the hidden-line passes.
    virtual void SetPolygonFill(bool fill);
    // Shows what OpenGL has drawn so far on the device context (the front
    // and back buffers swapped).
    void SwapBuffers() { PresentGL(); }

    // Set-up. 0 when the window is degenerate.
    short Init(double x1, double y1, double x2, double y2, long width, long height);
    void InitFlag(int flags, const PnGeMatrix& m, short ownerColour, short partDrawMode,
                  short countVisits);
    void SetMatrixColorByDepend(const PnGeMatrix& m, short ownerColour);
    void SetColor(dvp::DvDC* dc, short colour);
    // The RGB value of a colour index for the painting layer.
    std::uint32_t NdxToColor(short index) const;
    // Draws one entity through a matrix in a draw mode (-9 the entity's
    // own colour); the result of the entity's Draw. The surface's members
    // that draw database entities, hatches and parts are built by the
    // entities and the model.
    static short DrawEntity(PnGL* gl, PnDbEntity* entity, const PnGeMatrix& m, std::int16_t mode);

    // The per-colour masks of displayed kinds (bit k: kind k is drawn).
    std::uint32_t DisplayMask(std::int16_t colour) const;
    void SetDisplayMask(std::int16_t colour, std::uint32_t mask);

    // Grid and arrow settings: kept here and in the display settings.
    void SetGridType(int type);
    void SetGridX(double x);
    void SetGridY(double y);
    void SetGridColor(std::uint32_t colour);
    void SetGridSnapOnly(short on);
    void SetArrowFlag(short on);
    int GridType() const { return static_cast<int>(m_nGridType); }
    double GridX() const { return m_gridX; }
    double GridY() const { return m_gridY; }
    std::uint32_t GridColor() const { return m_gridColor; }
    short GridSnapOnly() const { return m_bGridSnapOnly; }
    short ArrowFlag() const { return m_bArrowFlag; }

    // Viewport.
    void GetLocalPoint(const PnDevPoint& device, PnGePoint& out) const;
    double ThresHold(int pixels) const;
    double Aperture() const;
    double GlobalAperture() const;
    void Backup();
    void Restore();
    void SetCoreGL(const PnGL* other);
    void UpdateClipRegion();
    void SetClipRegion(const PnDevRect& r);
    void UpdateScreenRatio();
    void SaveMinMax();

    // Clipping: 0 outside, 1 clipped, 2 whole.
    long ClipRectangle(const PnGeLine& in, PnGeLine& out) const;
    static short TestClipping(double p, double q, double& t0, double& t1, int& kind);
    long DDAClip(long x1, long y1, long x2, long y2, PnDevPoint& start, PnDevPoint& end) const;
    long DDAClip(double x1, double y1, double x2, double y2, PnGePoint& start,
                 PnGePoint& end) const;
    static long ClipRectangle3Pts(const PnGePoint& c1, const PnGePoint& c2, const PnGePoint& a,
                                  const PnGePoint& b, const PnGePoint& c);
    short _CoarseMinMaxTest(const PnGePoint& min, const PnGePoint& max) const;

    // Pens of the painting layer. Every GetPen is paired with FreePen of
    // its result.
    dvp::DvPen* GetPen(short colour, double width, int style);
    dvp::DvPen* GetPen(PnDbLinetypeTableRecord* linetype, short colour, double width);
    dvp::DvPen* GetPrintPen(short colour, double width, int style);
    void FreePen(dvp::DvPen* old);
    void GetScale(const PnDbLinetypeTableRecord* linetype, double& scale) const;
    // values: one entry per dash (resized here).
    void SetHPGLDashArray(const PnDbLinetypeTableRecord* linetype, double& scale, int& count,
                          std::vector<double>& values) const;

    // Points.
    short DrawPoint(const PnGePoint& p, short colour, PnDbLinetypeTableRecord* linetype,
                    double width, double scale);
    short DrawPosition(const PnGePosition& pos, short colour, PnDbLinetypeTableRecord* linetype,
                       double width, double scale);
    short DrawPositionAcadType(const PnGePosition& pos, short colour,
                               PnDbLinetypeTableRecord* linetype, double width, double scale);
    short PLUPoint(const PnGePoint& p, short style, short colour);
    short PLUPointAcadType(const PnGePoint& p, short style, short colour);

    // Lines.
    short DrawLine(const PnGeLine& line, short colour, PnDbLinetypeTableRecord* linetype,
                   double width, double scale);
    short DrawLines(const PnArrayTemplate<PnGePoint>& points, short colour,
                    PnDbLinetypeTableRecord* linetype, double width, double scale);
    short PLULine(const PnGeLine& line, short colour);
    short PLULine(const PnGeLine& line, short colour, PnDbLinetypeTableRecord* linetype,
                  double width, double scale);
    // The dash walks (lengths in drawing units, already scaled).
    short DrawLineWithLtype(const PnGeLine& line, short count, const double* pattern, char align);
    short DrawLineWithLtype(const PnGeLine& line, short count, const PsComplexLinetype* elements,
                            char align);
    short DrawLineWithLtypeByOpenGL(const PnGeLine& line, PnDbLinetypeTableRecord* linetype,
                                    double scale);
    short DrawHatchLine(const PnGeLine& line, short colour, short count, const double* pattern,
                        double offset);
    short PLUHatchLine(const PnGeLine& line, short colour, short count, const double* pattern,
                       double offset);
    short DrawHatchLineByOpenGL(const PnGeLine& line, short colour, short count,
                                const double* pattern, double offset);

    // Arcs: visibility (0 nothing visible, 1 crossing, 2 inside or no
    // clipping), the directions facing the view, and the pieces at the
    // view's border (angles of 10 doubles, flags of 10 shorts).
    long ArcClipRectangle(const PnGeArc& arc) const;
    long TestArcClip(const PnGePoint& lo, const PnGePoint& hi, const PnGeArc& arc, long side) const;
    static long FinishArcClip(const PnGePoint& lo, const PnGePoint& hi, const PnGeArc& arc);
    short RangeOptimize(const PnGeArc& arc, double* starts, double* ends, int& count) const;
    int ClipArc(PnGeArc& arc, double* angles, short* flags) const;
    short DrawArc(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype, double width,
                  double scale);
    short DrawArc(PnGeArc arc, const PnGeMatrix& m, short colour, PnDbLinetypeTableRecord* linetype,
                  double width, double scale);
    void DrawArcSystem(const PnGeArc& arc);
    short DrawArcDDA(const PnGeArc& arc, int unused);
    void DrawArcDDAByOpenGL(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype,
                            double width, double scale);
    // The dash walks of arcs (the scale already adjusted).
    short DrawArcWithLtype(const PnGeArc& arc, PnDbLinetypeTableRecord* linetype, double scale,
                           int unused);
    short DrawArcWithLtypeByOpenGL(const PnGeArc& arc, PnDbLinetypeTableRecord* linetype,
                                   double scale, int unused);
    short PLUArcWithLtype(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype,
                          double scale, int unused);
    short PLUArc(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype, double width,
                 double scale);
    short PLUArc(const PnGeArc& arc, short colour);
    // One pen run through the points, starting with a pen-up move.
    void PLULines(int count, const PnGePoint* points, short colour);

    // Ellipses, filled arcs and triangles, wide arcs.
    short DrawEllipse(const PnGeEllipse& e, short colour, PnDbLinetypeTableRecord* linetype,
                      double width, double scale);
    short DrawEllipse(PnGeEllipse e, const PnGeMatrix& m, short colour,
                      PnDbLinetypeTableRecord* linetype, double width, double scale);
    void DrawFillArc(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype,
                     double width, double scale);
    void DrawFillArc(const PnGeMatrix& m, const PnGeArc& arc, short colour,
                     PnDbLinetypeTableRecord* linetype, double width, double scale);
    void DrawFillArcS(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype,
                      double width, double scale);
    void DrawFillArcByOpenGL(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype,
                             double width, double scale);
    void DrawFillTriangle(const PnGeMatrix& m, const PnGePoint& a, const PnGePoint& b,
                          const PnGePoint& c, short colour, PnDbLinetypeTableRecord* linetype,
                          double width, double scale);
    void DrawFillTriangle(const PnGePoint& a, const PnGePoint& b, const PnGePoint& c, short colour,
                          PnDbLinetypeTableRecord* linetype, double width, double scale);
    void DrawFillTriangleS(const PnGePoint& a, const PnGePoint& b, const PnGePoint& c, short colour,
                           PnDbLinetypeTableRecord* linetype, double width, double scale);
    short DrawArcByWidth(const PnGeArc& arc, short colour, double width);

    // Polylines: thin, with a start and an end width per vertex, with one
    // start and end width for all; each plain and through a matrix. The
    // caller's polyline and widths are never changed.
    short DrawPolyline(const PnGePolyline& pl, short colour, PnDbLinetypeTableRecord* linetype,
                       double width, double scale);
    short DrawPolyline(const PnGePolyline& pl, const double* startWidths, const double* endWidths,
                       short colour, PnDbLinetypeTableRecord* linetype, double width, double scale);
    short DrawPolyline(const PnGePolyline& pl, double startWidth, double endWidth, short colour,
                       PnDbLinetypeTableRecord* linetype, double width, double scale);
    short DrawPolyline(PnGePolyline pl, const PnGeMatrix& m, short colour,
                       PnDbLinetypeTableRecord* linetype, double width, double scale);
    short DrawPolyline(PnGePolyline pl, const double* startWidths, const double* endWidths,
                       const PnGeMatrix& m, short colour, PnDbLinetypeTableRecord* linetype,
                       double width, double scale);
    short DrawPolyline(PnGePolyline pl, double startWidth, double endWidth, const PnGeMatrix& m,
                       short colour, PnDbLinetypeTableRecord* linetype, double width, double scale);
    // A polyline of one width whose dash pattern runs on across its vertices.
    short DrawWPolyline(PnGePolyline pl, const PnGeMatrix& m, double width, short colour,
                        PnDbLinetypeTableRecord* linetype, double scale);
    // A straight piece of a width: a band with square ends.
    short DrawLineByWidth(const PnGeLine& line, short colour, double width);

    // Splines: the visible parameter intervals (flags 1 drawn), and their
    // drawing on each output.
    int ClipSpline(const PnGeSpline& s, std::vector<double>& params,
                   std::vector<short>& flags) const;
    short DrawSpline(const PnGeSpline& s, short colour, PnDbLinetypeTableRecord* linetype,
                     double width, double scale);
    short DrawSpline(PnGeSpline s, const PnGeMatrix& m, short colour,
                     PnDbLinetypeTableRecord* linetype, double width, double scale);
    short DrawSplineWithNoLtype(const PnGeSpline& s, double t0, double t1);
    short DrawSplineWithLtype(const PnGeSpline& s, double t0, double t1,
                              PnDbLinetypeTableRecord* linetype, double scale);
    short DrawSplineWithLtypeByOpenGL(const PnGeSpline& s, double t0, double t1,
                                      PnDbLinetypeTableRecord* linetype, double scale);
    short DrawSplineByOpenGL(const PnGeSpline& s, short colour, PnDbLinetypeTableRecord* linetype,
                             double width, double scale);
    short PLUSpline(const PnGeSpline& s, short colour, PnDbLinetypeTableRecord* linetype,
                    double width, double scale);
    short PLUSpline(const PnGeSpline& s, double t0, double t1, short colour);
    short PLUSplineWithLtype(const PnGeSpline& s, double t0, double t1, short colour,
                             PnDbLinetypeTableRecord* linetype, double scale);

    // Solid fills: an area bounded by curves (PnGeCurve pointers), plain
    // and through a matrix; loops with holes (the first the outline); the
    // plotter's hatched area and polygon-mode fills; the part of a polygon
    // (mode 0) or of the quads of a strip outline inside the view.
    void FillArea(PnListTemplate<void*>* curves, short colour, int brushStyle);
    void FillArea(PnListTemplate<void*>* curves, const PnGeMatrix& m, short colour, int brushStyle);
    void FillLoopsByOpenGL(const std::vector<std::vector<PnGePoint>>& loops);
    void PLUFillArea(PnListTemplate<void*>* curves, const PnGeMatrix& m, short colour, int);
    void PlotNestedPolygons(short colour, const std::vector<std::vector<PnGePoint>>& contours);
    void DrawClippedPolyW(const PnArrayTemplate<PnGePoint>& points, short mode, int colour);

    // Hatch loops traced for a fill (built with the hatches, by the
    // entities): into a path on the painting layer
    // (plain, or through a matrix), or appended to a point array without
    // repeating the start point; curves within a pixel.
    void DrawLoopOnDC(const HATCH_LOOP* loop);
    void DrawXformLoopOnDC(const HATCH_LOOP* loop, const PnGeMatrix& m);
    void GetPointArrayFromHatchLoop(const HATCH_LOOP* loop, PnArrayTemplate<PnGePoint>* out) const;
    // The loops of a hatch filled, the inner ones left out: as a path on
    // the painting layer in a colour (only outlined with the fill flag off),
    // and cut into triangles for OpenGL (or painting-layer triangles with
    // option bit 0) in the colour the caller set, through m_matrix when on.
    void FillHatch(HATCH* hatch, const PnGeMatrix& m, short colour);
    short FillHatch(HATCH* hatch);

    // Dispatch of plain geometry by kind, and through a matrix (the
    // caller's geometry is copied, not changed).
    short DrawEntity(const PnGeEntity& e, short colour, PnDbLinetypeTableRecord* linetype,
                     double width, double scale);
    short DrawEntity(const PnGeEntity* e, const PnGeMatrix& m, short colour,
                     PnDbLinetypeTableRecord* linetype, double width, double scale);
    short DrawPosition(PnGePosition pos, const PnGeMatrix& m, short colour,
                       PnDbLinetypeTableRecord* linetype, double width, double scale);
    short DrawLine(PnGeLine line, const PnGeMatrix& m, short colour,
                   PnDbLinetypeTableRecord* linetype, double width, double scale);
    short DrawLines(const PnArrayTemplate<PnGePoint>& points, const PnGeMatrix& m, short colour,
                    PnDbLinetypeTableRecord* linetype, double width, double scale);
    // A closed outline through the points.
    short DrawLines(int count, const PnGePoint* points, const PnGeMatrix& m, short colour,
                    PnDbLinetypeTableRecord* linetype, double width, double scale);
    // The owner attribute record: the owner colour and the owner's line
    // type, width and line type scale.
    PsAttrib OwnerAttrib() const;
    void SetOwnerAttrib(const PsAttrib& attrib);
    // A database entity in an owner colour, plain or through a matrix.
    short DrawEntity(PnDbEntity* entity, short colour);
    short DrawEntity(PnDbEntity* entity, const PnGeMatrix& m, short colour);
    // Keeps the drawing flags, dependent colour, matrix, part draw mode and
    // visit counting of a surface for a scope and puts them back.
    class SavedState {
    public:
        explicit SavedState(PnGL& gl)
            : m_gl(gl), m_flag(gl.m_nFlag), m_owner(gl.m_nOwnerColor),
              m_ownerLinetype(gl.m_pOwnerLinetype), m_ownerWidth(gl.m_dOwnerWidth),
              m_ownerScale(gl.m_dOwnerLtScale), m_matrix(gl.m_matrix), m_mode(gl.m_nPartDrawMode),
              m_visits(gl.m_bCountPartVisits) {}
        ~SavedState() {
            m_gl.m_nFlag = m_flag;
            m_gl.m_nOwnerColor = m_owner;
            m_gl.m_pOwnerLinetype = m_ownerLinetype;
            m_gl.m_dOwnerWidth = m_ownerWidth;
            m_gl.m_dOwnerLtScale = m_ownerScale;
            m_gl.m_matrix = m_matrix;
            m_gl.m_nPartDrawMode = m_mode;
            m_gl.m_bCountPartVisits = m_visits;
        }
        SavedState(const SavedState&) = delete;
        SavedState& operator=(const SavedState&) = delete;

    private:
        PnGL& m_gl;
        std::int16_t m_flag;
        short m_owner;
        PnDbLinetypeTableRecord* m_ownerLinetype;
        double m_ownerWidth;
        double m_ownerScale;
        PnGeMatrix m_matrix;
        short m_mode;
        short m_visits;
    };
    // A part instance through the matrix with the part options given.
    short DrawPart(const PnGeMatrix& m, PnDbPart* part, short colour, short partDrawMode,
                   short countPartVisits);

    // Grid and origin icons.
    void DrawGrid();
    void DrawGridByOpenGL();
    void DrawOrigin(double x, double y, short colour);
    void DrawUcsOrigin(double x, double y, double angle, short colour);
    void DrawOriginByOpenGL(double x, double y, double angle, short colour);

    // Geometry lists and Bezier curves.
    void DrawGeoEntList(const PnGeoEntList* list);
    void DrawGeoEntListByGDI(const PnGeoEntList* list);
    void DrawGeoEntListByOpenGL(const PnGeoEntList* list);
    void DrawGeoEntListByHPGL(const PnGeoEntList* list);
    void DrawBezier(const PnGeBezier* bezier, double tolerance);

    // Text in SHX and TrueType faces, placed by insertion point, size,
    // angle and mirroring; text geometry lists (mode 1 draws, mode 0 makes
    // entities into the list); frames by kind (0 none to 5 rounded
    // rectangle) and boxes from the four corners of a text's box.
    void DrawShxText(const std::string& text, const PnDbTextStyleTableRecord* style, double height,
                     double width, double slant, short unused, double angle, short mirror,
                     const PnGePoint& unusedPoint, const PnGePoint& insertion, const PnGePoint* box,
                     const PnGeMatrix& m, short colour);
    void DrawTTFText(const PsTextEntity& text, const PnGeMatrix& m, short colour);
    // A vector glyph's stroke records drawn (mode 1) or made entities (mode
    // 0) at the origin: straight strokes and bulge arcs, or (the outline
    // form) straight strokes and Bezier curves. size bounds the records.
    void _DrawText(const PnGeMatrix& m, const std::uint8_t* strokes, std::size_t size,
                   const PnGePoint& origin, int yUnsigned, int xSigned, double unit, double width,
                   double height, double slant, double angle, double mirror, short fill, short mode,
                   short colour, PnDbEntityList* list);
    void _DrawOutlineText(const PnGeMatrix& m, const std::uint8_t* strokes, std::size_t size,
                          const PnGePoint& origin, int yUnsigned, int xSigned, double unit,
                          double width, double height, double slant, double angle, double mirror,
                          short fill, short mode, short colour, PnDbEntityList* list);
    // One piece of a glyph placed by slant, scale and angle about the
    // origin, then drawn through the matrix or made an entity.
    void DrawTextLine(const PnGeMatrix& m, double sx, double sy, PnGeLine& line, double slant,
                      double angle, const PnGePoint& origin, double mirror, short fill, short mode,
                      short colour, PnDbEntityList* list);
    void DrawTextArc(const PnGeMatrix& m, double sx, double sy, PnGeArc& arc, double slant,
                     double angle, const PnGePoint& origin, double mirror, short fill, short mode,
                     short colour, PnDbEntityList* list, short direction);
    void DrawTextBezier(const PnGeMatrix& m, const PnGeBezier& curve, short fill, int mode,
                        short colour, PnDbEntityList* list);
    // The glyph stroke collection of the painting layer.
    void BeginTextByPolyline();
    void AddDCPoint(const PnDevPoint& point, short newStroke);
    void EndTextByPolyline();
    // Text in the style's vector fonts, with the style's frame; the second
    // form (no small-text box, the plain fill rule) answers the pen after
    // the last character.
    void DrawDbText(const std::string& text, const PnDbTextStyleTableRecord* style, double angle,
                    short mirror, const PnGePoint& unusedPoint, const PnGePoint& insertion,
                    const PnGePoint* box, const PnGeMatrix& m, short colour);
    PnGePoint DrawDbText1(const std::string& text, const PnDbTextStyleTableRecord* style,
                          double angle, short mirror, const PnGePoint& unusedPoint,
                          const PnGePoint& insertion, const PnGePoint* box, const PnGeMatrix& m,
                          short colour);
    void DrawTextGeoList(const PnGeMatrix& m, PnGeoEntList* list, short mode, short fill,
                         short colour, PnDbEntityList* made = nullptr);
    void DrawTextTTFGeoList(const PnGeMatrix& m, short fill, PnGeoEntList* list, short colour);
    void DrawTextByOpenGL(const std::vector<std::vector<PnGePoint>>& contours);
    // A glyph's closed loops (boxes in minima and maxima) grouped into
    // outlines with their holes; each outline is filled (draw 1) or made a
    // hatch entity through the matrix (draw 0, its loops taken out of the
    // array).
    void DrawTextByHatch(HATCH_LOOP** loops, const PnGePoint* minima, const PnGePoint* maxima,
                         int count, const PnGeMatrix& m, short colour, short draw,
                         const PnDbObject* owner, PnDbEntityList* list);
    short DrawTextHatch(const PnGeMatrix& m, HATCH* hatch, short colour);
    void DrawTextBound(const PnGePoint* corners, const PnGeMatrix& m, short kind, short mirrored,
                       const PnGePoint& insertion, double height, double angle, short colour,
                       short mode, PnDbEntityList* list);
    void TextBoundLine(const PnGeMatrix& m, const PnGeLine& line, short colour, short mode,
                       PnDbEntityList* list);
    void TextBoundArc(const PnGeMatrix& m, const PnGeArc& arc, short colour, short mode,
                      PnDbEntityList* list);
    void DrawTextBox(const PnGePoint* corners, const PnGeMatrix& m, short colour);
    void DrawTextBox(const PnGePoint* corners, const PnGePoint& origin, double angle, double slant,
                     const PnGeMatrix& m, short colour);

    // Device lifecycle.
    void SelectPalette(short select);
    void BeginDrawFrontBufferByOpenGL(dvp::DvDC* dc, int& unused);
    void EndDrawFontBufferByOpenGL(dvp::DvDC* dc, int swap);
    // The OpenGL context and the window's picture target (null without).
    dvp::DvGLContext* GLContext() const { return m_hGLRC; }

    short m_bPrinting = 0;
    short m_bHiddenLine = 0;
    short m_bGL3D = 0;
    std::int16_t m_nPass = 0;
    std::int16_t m_nColorOverride = -9;
    // The drawing flag word (bits above).
    std::int16_t m_nFlag = 0;
    std::int16_t m_nDrawMode1 = 0;
    std::int16_t m_nDrawMode2 = 0;
    std::int16_t m_nDrawMode = -9;
    bool m_bPolygonFill = true;

    PnGePoint m_vdcMin{-100.0, -100.0, 0.0};
    PnGePoint m_vdcMax{100.0, 100.0, 0.0};
    PnGePoint m_backMin{-100.0, -100.0, 0.0};
    PnGePoint m_backMax{100.0, 100.0, 0.0};
    long m_nWidth = 1280;
    long m_nHeight = 1024;
    long m_nBackWidth = 1280;
    long m_nBackHeight = 1024;
    PnGePoint m_zoomMin[11];
    PnGePoint m_zoomMax[11];
    long m_nZoomCount = 0;
    long m_nZoomCur = -1;
    PnGePoint m_clipMin{-100.0, -100.0, 0.0};
    PnGePoint m_clipMax{100.0, 100.0, 0.0};
    dvp::DvDC* m_pDC = nullptr;
    PnGeMatrix m_matrix;
    short m_nOwnerColor = -9;
    // The rest of the owner's attribute record: its line type, width and
    // line type scale (its colour is the owner colour).
    PnDbLinetypeTableRecord* m_pOwnerLinetype = nullptr;
    double m_dOwnerWidth = 0.0;
    double m_dOwnerLtScale = 1.0;
    dvp::DvPen* m_pPen = nullptr;
    short m_bInit = 0;
    short m_nReserved = 0;
    std::uint32_t m_colorValues[260] = {};
    short m_nPartDrawMode = 3;
    short m_bCountPartVisits = 1;
    short m_bGdiPass = 1;
    short m_n3DMode = 0;
    PnGeMatrix3D m_matrix3D;
    long m_nGridType = 0;
    double m_gridX = 10.0;
    double m_gridY = 10.0;
    std::uint32_t m_gridColor = 0x02808080u;
    short m_bGridSnapOnly = 0;
    short m_bArrowFlag = 0;
    PnGePoint m_gridBase{0.0, 0.0, 0.0};
    // Set: snaps may catch grid points.
    int m_bGridSnap = 0;
    double m_theta = 0.0;
    double m_cosTheta = 1.0;
    double m_sinTheta = 0.0;
    dvp::DvGLContext* m_hGLRC = nullptr;
    short m_bExtentChanged = 0;
    void* m_pOldPalette = nullptr;
    short m_bNeedPalette = 0;
    short m_nDisplayState = kNeverOpened;
    double m_aperture = -1.0;
    short m_bBackBufferOnly = 0;
    short m_nOptions = 0;
    double m_screenRatio = 1.0;
    double m_pixelSize = 1.0;
    short m_n3DOption = 0;

    static int m_arrowWidth;
    static int m_arrowHeight;
    static PnDevPoint m_arrowSize;
    static std::uint32_t m_arrowColor;
    // Text strokes: 2 sends bare vertices to an open OpenGL primitive, 1
    // collects device points.
    static short m_bDrawTextByPolyline;
    static std::vector<PnDevPoint> m_txtPtArr;
    static int m_txtPtStep;
    // Flushes the collected text points as one polyline.
    void DrawTextPoly();

private:
    friend class PnGLAccess;
    // The one way a line reaches the painting layer: solid, one pixel when
    // its ends share a pixel.
    void GdiSegment(const PnGePoint& a, const PnGePoint& b);
    // The painting layer's picture target of the OpenGL context.
    void PresentGL();
    bool ClipPoint(const PnGePoint& p) const;
    void ShowWarning(int n) const;
    void MakeMasks();
    void CopyFrom(const PnGL& other);
    short WidePolyline(const PnGePolyline& pl, const double* startWidths, const double* endWidths,
                       const PnGeMatrix* m, short colour, PnDbLinetypeTableRecord* linetype,
                       double scale);
    void FillAreaThrough(PnListTemplate<void*>* curves, const PnGeMatrix* m, short colour,
                         int brushStyle);

    dvp::DvGLTarget* m_pTarget = nullptr;
    std::uint32_t* m_pMasks = nullptr;
};

// Lays out a complex line type element's string (a shape when rawUnits is
// set) in the named font into plain geometry of unit height; false when the
// font cannot be had. Installed by the text geometry; without it complex
// line types draw their dashes only.
using PnLinetypeTextLayout = bool (*)(const char* text, const char* font, short rawUnits,
                                      PnGeoEntList* out);
PNSTORE_EXPORT extern PnLinetypeTextLayout gfLinetypeTextLayout;

// The loops of a hatch written as one HP-GL/2 polygon-mode fill in a
// colour (the outer loop the outline, the others its holes), through the
// surface's matrix when on; 1.
// A width drawn through a matrix: times the root of its determinant, 0 when
// the product falls below the tolerance.
PNSTORE_EXPORT double GfMatrixWidth(double width, const PnGeMatrix& m);
PNSTORE_EXPORT short GfFillHatchLoops(PnGL* gl, short colour, HATCH* hatch);
