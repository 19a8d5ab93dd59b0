#pragma once
// The rendering context of one document view. Every view owns one; its
// model points back to it, and every entity draws, picks and measures
// through it. Two back ends hide behind one interface:
//  - GDI (displayType 2): the primitives convert model points to device
//    pixels with the view parameters and draw with pens and brushes on the
//    device context `hdc` (a DC of the 2D drawing layer: the view's back
//    buffer, an off-screen image or a PDF page);
//  - OpenGL (displayType 1 or 3): the context owns an OpenGL context that
//    renders off screen (EGL, no window system needed); a pass runs between
//    InitDisplay and EndDisplay on the drawing thread, the only thread on
//    which the OpenGL context is then current, and EndDisplay hands the
//    finished picture to `hdc` (and tells its owner through the DC's present
//    hook) instead of swapping window buffers.
// The same road serves the screen (outputKind 1), printers (2) and images
// (3), with or without a display. A model's pass (VcModel::Draw) calls the
// present hook once, by either back end, when its whole picture is drawn,
// markup included, just before it sets "done"; on the draw thread the hook
// must only hand a message to the view.
//
// Colours are 32-bit values with red in the low byte; 101 stands for the
// background (white on printers and images). Line types: 0 solid, 1 to 4
// the dash styles, 101 and 102 geometric pens with round and square ends.
//
// Unless stated operations return 0. The context is not copied.
#include <cstddef>
#include <cstdint>

#include "dvplatform/DvEvent.h"
#include "dvplatform/DvTypes.h"

#include "corvane/VcLight.h"
#include "corvane/VcMinMax.h"
#include "corvane/VcPlane.h"
#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcString.h"
#include "corvane/VcTMat.h"
#include "corvane/VcWindowControl.h"
#include "corvane/VsDrawRecords.h"
#include "corvane/VsRecords2D.h"
#include "corvane/corvane_export.h"

namespace dvp {
class DvDC;
class DvPen;
class DvBrush;
class DvImage;
struct DvLogFont;
class DvGLContext;
class DvGLTarget;
} // namespace dvp

class VcModel;
class VcFile;
struct VcGLLayers;
class VcEntity;
class VcList;

// OpenGL values the context's fields and arguments take, without the
// OpenGL headers.
inline constexpr short VD_GL_FRONT = 0x0404;
inline constexpr short VD_GL_BACK = 0x0405;
inline constexpr short VD_GL_FRONT_AND_BACK = 0x0408;
inline constexpr unsigned VD_GL_RENDER = 0x1C00;
inline constexpr unsigned VD_GL_SELECT = 0x1C02;

// The colour that stands for the background.
inline constexpr uint32_t VD_BACKGROUND_COLOR = 101;

// Header of the bitmap of printing and image capture: it describes the
// bitmap as held, 32 bits per pixel, rows top first (a negative height).
struct VS_BITMAPINFO {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    uint32_t colors[1];
};

// The host's report functions; their results are ignored.
using VgTitleCallback = void (*)(void* progress, VcString& title, int32_t value);
using VgProgressCallback = void (*)(void* progress, short mode, int32_t a, int32_t b, int32_t c,
                                    int32_t d);
using VgOutputCallback = void (*)(void* output, VcString& text, short kind, int32_t a, int32_t b,
                                  const char* s1, const char* s2);
using VgStatusCallback = void (*)(int pane, const char* text, void* status);

class CORVANE_EXPORT VcGL {
public:
    VcModel* model = nullptr;            // drawn through this context; not owned
    VcFile* curFile = nullptr;           // document being drawn; its override colour wins
    VcWindowControl view;                // the current view parameters
    VcWindowControl savedView;           // kept aside by the host (printing, markup views)
    VcMinMax box;                        // box of the entities the host acts on
    VcTMat lastTransform;                // kept by the host's transform commands
    dvp::DvDC* hdc = nullptr;            // device context drawn on; the host's
    float transValue = 1.0f;             // opacity inside a document's transparent pass
    dvp::DvGLContext* hglrc = nullptr;   // the OpenGL context (owned)
    dvp::DvColorRef* hpalette = nullptr; // 256 palette entries (owned); no effect
    short outputKind = 1;                // 1 screen, 2 printer, 3 off-screen image
    int printSizeX = 0;                  // printable size, kept for the host
    int printSizeY = 0;
    short syncDraw = 0; // non-zero: threaded requests of value 1 draw in line
    dvp::DvColorRef backColor = 0;
    dvp::DvColorRef entityColor = 0; // the colour of black-and-white mode 1
    VcLight lights[2];
    VcMaterial material;
    uint8_t transparentPass = 0;      // 1 while the model draws transparent documents
    float alpha = 1.0f;               // opacity of the document of the transparent pass
    uint8_t boxDirty = 0;             // the model box must be recomputed
    VcWorkPlane* workPlane = nullptr; // owned
    dvp::DvPen* pen = nullptr;        // cached pen (owned) and the one it replaced
    dvp::DvPen* oldPen = nullptr;
    dvp::DvBrush* brush = nullptr; // cached brush (owned) and the one it replaced
    dvp::DvBrush* oldBrush = nullptr;
    int penStyle = 0; // key of the cached pen
    int penWidth = 0;
    dvp::DvColorRef penColor = 0;       // also the last colour sent to OpenGL
    dvp::DvColorRef brushColor = 0;     // also the last material colour
    dvp::DvGLTarget* printRC = nullptr; // off-screen target of printing (owned)
    dvp::DvDC* memDC = nullptr;         // memory DC of printing (owned); draws off screen
    dvp::DvImage* dibBitmap = nullptr;  // its bitmap (owned) and the one it replaced
    dvp::DvImage* oldBitmap = nullptr;
    VS_BITMAPINFO* dibHeader = nullptr; // owned
    void* dibBits = nullptr;            // pixels of dibBitmap
    uint8_t highlightLock = 0;          // 1 while HighLight draws: pens stay
    short displayType = 2;              // 2 GDI, 1 or 3 OpenGL
    short pixelFormatKind = 2;          // 1 single-, 2 double-buffered, 3 bitmap
    short renderMode = 1; // 1 outlines, 3 and 4 shaded, 5 hidden lines, 6 background fill
    // A document's meshes stop growing past this many triangles and are
    // made again coarser (VcFile::MakeMesh), so a close zoom cannot run a
    // mesh without end or out of memory.
    std::size_t maxModelTriangles = 4000000;
    // Triangles the face meshers made in the document's pass (they add to it).
    std::size_t meshedTriangles = 0;
    // The meshing tolerance over the drawing tolerance: 1, raised while a
    // document is meshed coarser to keep within maxModelTriangles; a
    // measurement may set it to mesh finer than it draws.
    double meshCoarsening = 1.0;
    short shadeFlag = 1; // 1 smooth, 0 flat
    short perspective = 0;
    short cullBack = 0; // 1: back faces culled, one-sided lighting
    short boxOnly = 0;  // 2: a pass draws only the view box
    short drawBuffer = VD_GL_BACK;
    short showAxes = 1;
    short markupMode = 0;
    short lineStipple = 1;
    short clearOnInit = 1;
    short imageValid = 0; // 0: the picture must be drawn again
    short showEntBox = 0; // 1: a pass draws the context box after the entities
    // 1 while the host acts on several chosen objects at once: its box then
    // stands for none of them and is not shown.
    short severalObjects = 0;
    short glReady = 0; // 1 once the OpenGL context exists
    double pickAperture = 10.0;
    // The device rectangle (left, top, right, bottom) of the selection pass
    // that InitDisplayForPicking began, while pickRegionSet is 1: documents
    // then draw only the entities their index finds near it.
    double pickRegion[4] = {0.0, 0.0, 0.0, 0.0};
    short pickRegionSet = 0;
    dvp::DvEvent abortEvent = nullptr; // manual-reset, clear: stop the pass
    dvp::DvEvent doneEvent = nullptr;  // manual-reset, set while no pass runs
    void* progressHandle = nullptr;
    void* statusHandle = nullptr;
    void* outputHandle = nullptr;
    VgTitleCallback titleCallback = nullptr;
    VgProgressCallback progressCallback = nullptr;
    VgOutputCallback outputCallback = nullptr;
    VgStatusCallback statusCallback = nullptr;
    double sectionPlane[4] = {0.0, 0.0, 0.0, 0.0}; // a x + b y + c z + d = 0
    // Polyline of a polyline section (owned records made with new, their
    // points with new[]); ExitGL frees them.
    VS_POLYLINE* sectionPolyDev = nullptr;
    VS_3DPOLYLINE* sectionPolyModel = nullptr;
    int rotateRefY = 0; // last rotation step of the mouse tools, pixels
    int rotateRefX = 0;
    uint8_t entBoxHold = 0;

    VcGL();
    // ExitGL, then the OpenGL context, the printing bitmap and both events.
    ~VcGL();
    VcGL(const VcGL&) = delete;
    VcGL& operator=(const VcGL&) = delete;

    // ---- devices ----
    // The display flags back to their defaults (also before a load); makes
    // the default work plane z = 0 when there is none.
    short InitDisplayFlag();
    // Deletes the cached pen and brush, the work plane and the section
    // polylines.
    short ExitGL();
    short SetHDC(dvp::DvDC* dc);
    dvp::DvDC* GetHDC() const { return hdc; }
    // Stops the draw, stores the window size (0 becomes 10) and resizes the
    // OpenGL target.
    short ReSize(int cx, int cy);
    // Makes the OpenGL context for OpenGL drawing on the screen; 1 when no
    // OpenGL context can be made (OpenGL calls then draw nothing).
    short InitOpenGL();
    // The 3-3-2 palette of palette devices; kept for completeness, true-colour
    // targets ignore it.
    short SetupLogicalPalette();

    // ---- a drawing pass ----
    short InitDisplay();
    // Loads the projection and camera (mode VD_GL_RENDER or VD_GL_SELECT
    // with the pick rectangle p1-p2, or the aperture square when equal).
    short SetViewMatrix(unsigned mode, VcPoint2D p1, VcPoint2D p2);
    short EndDisplay();
    // OpenGL: the finished picture handed to the device context again; 1 in
    // GDI mode.
    short SwapImageBuffer();
    short InitTransparency();
    short EndTransparency();

    // ---- the draw thread (VcModel::Draw starts it) ----
    // "done" is set while no pass runs; a pass polls "abort" before each
    // document and entity. Views call WaitUntilDrawThread before they change
    // the model and KillDrawThread before they resize, close or draw again;
    // both return at once when no pass runs. Neither may be called on the
    // draw thread itself.
    // Sets abort, waits for done, clears abort.
    short KillDrawThread();
    // Waits for done, clears abort.
    short WaitUntilDrawThread();
    // Abort is set: the pass, and any mesh made for it, should stop; or
    // the load poll says the load that polls should stop.
    bool DrawAborted() const;
    // Set by a host while a load runs on its user-interface thread (and no
    // pass runs): DrawAborted asks it first, so the user can stop the load.
    bool (*loadPoll)(void* data) = nullptr;
    void* loadPollData = nullptr;

    short SetTransValue(float value);
    float GetTransValue() const { return transValue; }

    // ---- view commands: each stops the draw, marks the picture stale and,
    // with redraw and a model, draws the model again ----
    short ZoomFit(short redraw);
    short ZoomWindow(int x1, int y1, int x2, int y2, short redraw);
    short Translate(int dx, int dy, short redraw);
    short Rotate(int x, int y, VcPoint3D* centre, short redraw);
    // Turns the camera about the viewing direction by 90, 180 or 270; 1 for
    // other angles.
    short Rotate(int degrees);
    short Zoom(int step, int redraw);
    short SetDefaultView(int view, int unused);
    short SetViewMode(int perspective);
    // Widens the context box by 1 % of each axis's extent from the origin.
    short CalcOffset();
    // Model units per pixel (times meshCoarsening while a document is meshed
    // coarser), and the level-of-detail reference.
    double GetCurWinDrawTol();
    double GetRefOfLOD();

    // ---- printing and capture ----
    // Prepares the off-screen bitmap of printing in render modes 3 and 5:
    // the window size on the screen, a third of it on printers and images.
    void PrintBegin(dvp::DvDC* dc);
    // Draws the model into that bitmap and copies it to dc (option 1 leaves
    // it in the bitmap); option 0 prints on white. False when the picture
    // could not be drawn (no OpenGL context or target, a failed read-back,
    // or the ground alone where the model has something to draw): why is
    // then in printProblem, and nothing is copied to dc.
    bool Print(dvp::DvDC* dc, short option);
    const char* printProblem = nullptr;
    void PrintEnd();
    // The current picture of hdc copied into a new bitmap (dibBitmap) of
    // width x height; 1 when hdc has no picture to copy.
    short WriteCurrentToDIB(int width, int height);

    // ---- reports: 1 when the host installed no callback. On the draw
    // thread the callbacks are handed to the user-interface thread when the
    // program installed its hand-over (VgDrawThread.h) ----
    short PrintpWndSet(void* progress, void* status, void* output);
    short PrintTitleOnProgressDlg(VcString& text, int32_t value);
    short PrintOnProgressDlg(short mode, int32_t a, int32_t b, int32_t c, int32_t d);
    short PrintOnStatusBar(int pane, VcString& text);
    short PrintOnOutPutWnd(VcString& text, short kind, int32_t a, int32_t b, const char* s1,
                           const char* s2);

    // ---- pens and brushes ----
    // The pen of the following primitives, after the document's override
    // colour, the black-and-white modes, the background and the printing
    // rules; nothing changes while highlightLock is set.
    short SettingPen(short lineType, int width, uint32_t colour);
    // OpenGL only: the colour or material colour with an opacity.
    short SettingPen(short lineType, int width, uint32_t colour, float alpha);
    short SettingBrush(uint32_t colour);
    // Layers of a GDI picture: between BeginLayer and EndLayer drawing goes
    // onto a transparent layer over the device box of `box` (its part in the
    // picture); there the background colour (101) clears what the layer
    // holds instead of painting the background. EndLayer lays the layer on
    // the picture below: over it, or with cutOut, cutting the layer's drawn
    // shape out of it. Layers nest. BeginLayer gives 1 and makes none for
    // OpenGL, without a DC and for a box off the picture: drawing then goes
    // on where it was.
    short BeginLayer(const VcMinMax& box);
    short EndLayer(bool cutOut);
    bool InLayer() const;
    // Solid, one pixel, yellow.
    short SettingHighLightPen();
    // The stipple pattern of a line type.
    int GetOpenglLT(short lineType);

    // ---- primitives (model coordinates; 2D records lie in z = 0) ----
    short DrawLine(VcPoint2D& p1, VcPoint2D& p2);
    short DrawLine(VS_LINE* line);
    short DrawLine(VcPoint3D& p1, VcPoint3D& p2);
    // Filled 1: a filled strip of triangles. 1 for fewer than two points.
    short DrawPolyline(VS_POLYLINE* polyline, short filled);
    short Draw3DPolyline(VS_3DPOLYLINE& polyline);
    short Draw3DPolygon(VS_3DPOLYLINE& polygon, short filled);
    // Pen flag 0 starts a new strip; 1 when count < 2.
    short DrawFloatPolyline(VS_FLOAT_PNT* points, int32_t count);
    short DrawFloatPolyline(VS_LINEKED_FLOAT_PNT* chain);
    short DrawFloatArc(VS_LINEKED_FLOAT_ARC* chain);
    short DrawFloatPolygon(VS_FLOAT_POLYGON* list, short filled);
    // The loops (each closed by itself) as one region filled in the pen
    // colour by the even-odd rule: a loop inside another is a hole, one
    // inside a hole fills again. No outline; GDI fills the pixels whose
    // centres lie inside, OpenGL the triangles of the region. Points that
    // are not finite are passed over; 1 when no loop keeps three points.
    short DrawFilledLoops(const VS_POLYLINE* loops, int count);
    // GDI only (1 in OpenGL): the arc or (filled) chord of the circle in the
    // box a-b from the ray through c to the ray through d; with equal end
    // points and dotCheck 1 a single pixel.
    short DrawArc(VcPoint2D& a, VcPoint2D& b, VcPoint2D& c, VcPoint2D& d, short filled,
                  short dotCheck);
    // Text with its cell's top left at the device point of the first
    // corner, turned by the font's escapement; boxed text is black on light
    // yellow, centred on the point. OpenGL fills the same glyphs from the
    // outline font on the view plane through the point; a font without a
    // face name draws the fallback face. 1 for no text.
    short DrawTTFText(dvp::DvLogFont* font, VcPoint3D* corners, char* text, int length,
                      short boxed);
    // The text in the view's own font (13 pixels of the fallback face), its
    // baseline starting at the position, in both back ends.
    short DrawTextA(char* text, VcPoint3D position);
    short DrawPoint(VcPoint2D& p);
    // GDI: the part (sx, sy, sw, sh) of the picture stretched over the
    // device rectangle; 1 without a device to draw on.
    short DrawPicture(const dvp::DvImage* picture, int x, int y, int width, int height, int sx,
                      int sy, int sw, int sh);
    short DrawFacet(VS_FACET_LIST& facets);
    // Mode 0 GDI edges, 1 OpenGL outlines, 2 shaded, 3 background fill; 0
    // without drawing for other modes.
    short DrawFacet(VS_FACET_LIST& facets, short mode);
    short DrawBox(double& x1, double& y1, double& z, double& x2, double& y2, double& unused);
    // The coordinate axes on the screen; 1 when drawn.
    short DrawCoordinates();
    short DrawEntBox();
    short DrawMinMaxBox();
    // The entity in the yellow highlight pen, by GDI.
    short HighLight(VcEntity* entity);

    // ---- device-space clipping (the window widened by one pixel) ----
    // 1 when the device segment may be visible.
    short Clipping(VcPoint2D p1, VcPoint2D p2, short flag);
    // 1 when the line through p1 and p2 crosses the window.
    short LineClipping(VcPoint2D p1, VcPoint2D p2);
    // One Liang-Barsky test; 1 rejects.
    short TestClipping(double p, double q, double* t0, double* t1);
    // 0 and the clipped segment when visible, 1 (and a zeroed out) when not.
    short ClipRectangle(VcPoint2D* p1, VcPoint2D* p2, VS_LINE* out);

    // ---- picking: OpenGL selection passes on the calling thread, which
    // makes the OpenGL context current itself (no pass may be running).
    // Device points have y downward. A hit record is: name count, minimum
    // and maximum depth, then the names from the bottom of the stack up ----
    // Switches to OpenGL (displayType 3), starts a pass (InitDisplay) and a
    // selection into buffer (size 32-bit words) with the pick matrix around
    // p1-p2 (the pickAperture square when they are equal) and 0xFFFFFFFF on
    // the name stack. 0.
    int InitDisplayForPicking(int size, unsigned* buffer, VcPoint2D p1, VcPoint2D p2);
    // The entity drawn into the selection buffer: the number of hit records,
    // negative when the buffer was too small, 0 without an OpenGL context.
    // displayType is kept and the OpenGL context released.
    int DrawForPicking(VcEntity* entity, int size, unsigned* buffer, VcPoint2D* p1, VcPoint2D* p2);
    // The nearest hit: the first record whose minimum depth is below all
    // others' and below 0xEE6B27FF. Its second name (0 for none, or when it
    // has fewer than two names); or its first and second names (both 0 for
    // none), result 0. A negative hit count holds no records.
    unsigned GetZMinParentIDfromSelBuf(int hits, unsigned* buffer);
    short GetZMinParentIDfromSelBuf(int hits, unsigned* buffer, unsigned* first, unsigned* second);
    // The name stack; nothing while no OpenGL context is current here.
    short VcglLoadName(unsigned name);
    short VcglPushName(unsigned name);
    short VcglPopName();
    // Point picks, by mode (1 the point under the cursor, 2 the nearer end,
    // 3 and 4 the middle, 5 as 2 or a mesh vertex, 6 the mesh edge, 7 the
    // triangle, 8 the radius of a mesh edge's circle). 0 when the pick
    // succeeds, 1 when nothing lies under the cursor or no OpenGL context
    // can be made current; out (three points) is then left as it was,
    // except that the triangle picks may already hold the triangle.
    // The polyline segment under the cursor; out[0] by mode.
    short PickPointFromPoly(short mode, VcPoint2D* p, VS_3DPOLYLINE poly, VcPoint3D out[]);
    // The edge a-b halved toward the cursor; a and b may point into out.
    short PickPointOnEdge(short mode, VcPoint2D* p, VcPoint3D* a, VcPoint3D* b, VcPoint3D out[]);
    // Triangle sets of one mesh: a list of VcFacetSource*.
    // The triangle under the cursor into out[0..2], then by mode.
    short PickFacetTri(short mode, VcPoint2D* p, VcList* sets, VcPoint3D out[]);
    // The vertex under the cursor into out[0].
    short PickFacetVtx(short mode, VcPoint2D* p, VcList* sets, VcPoint3D out[]);
    // The picked facet edge in out[0] and out[1] and the centre of the
    // circular edge through it in out[2].
    short PickFacetRad(short mode, VcPoint2D* p, VcList* sets, VcPoint3D out[]);
    // Reorders the triangle so that its edge under the cursor comes first.
    short PickFacetEdge(VcPoint2D* p, VcPoint3D tri[]);
    // The corners joined to a by a facet, other than b: (set, facet, corner)
    // into found (three ints each) and the positions into pts, when not
    // null. The number of them (a corner of several facets counts for each).
    int GetConnectedPts(VcList* sets, VcPoint3D a, VcPoint3D b, int* found, VcPoint3D pts[]);
    // The circle through C1, B, A, C2 with A = io[0], B = io[1], the C1
    // (joined to B) in pts[0..n1) and the C2 (joined to A) in
    // pts[n1..n1+n2): its centre into io[2], 0; 1 when no pair fits.
    short CalcRadPt(VcList* sets, int n1, int* found1, int n2, int* found2, VcPoint3D pts[],
                    VcPoint3D io[]);
    // The centre of the circle through three points in the plane of the
    // normal; (0, 0, 0) when the points lie on one line.
    VcPoint3D GetCpFrom3Pt(VcPoint3D p1, VcPoint3D p2, VcPoint3D p3, VcPoint3D normal);
    // Where the lines p1 + t d1 and p2 + s d2 meet; 1 for parallel lines
    // (out unchanged).
    short XLineLine(VcPoint3D p1, VcPoint3D d1, VcPoint3D p2, VcPoint3D d2, VcPoint3D* out);

    // ---- the work plane ----
    // The work plane through p parallel to the screen.
    short SetParallWorkPlaneByPoint(VcPoint3D& p);
    // Where the view ray through the pixel meets the work plane; 1 when it
    // runs parallel to it.
    short GetVDCPointOnWorkPlane(int x, int y, VcPoint3D* out);
    // 0 and the device point on the view plane when p lies farther than the
    // depth scale from it; 1 otherwise.
    short GetCenterFromOutBoundedPoint(VcPoint2D device, VcPoint3D* p, VcPoint3D* out);

private:
    // The device context a pass draws on: the printing bitmap while it is
    // set, else hdc.
    dvp::DvDC* TargetDC() const;
    // Makes the OpenGL context current with the target of this pass bound.
    bool MakeCurrent();
    void ReleaseCurrent();
    // The finished OpenGL picture into the target DC, whose owner is told
    // (its present hook) unless a model's pass does so at its end.
    void Present();
    // The colour rules of SettingPen up to the back end; false while the
    // highlight lock holds.
    bool PenColour(uint32_t colour, uint32_t* out, bool* background);
    // The document's override colour, then the black-and-white modes: the
    // colour of brushes and of pens with an opacity.
    uint32_t PlainColour(uint32_t colour) const;
    void GlLineStyle(short lineType, int width);
    // Selects the cached GDI pen of that key, making it when needed.
    void SelectGdiPen(int style, int width, uint32_t colour);
    VcPoint2D ToDevice(VcPoint2D& p);
    void DrawAxisLetter(char letter, const VcPoint2D& tip);
    void DrawBoxQuads(const VcPoint3D& lo, const VcPoint3D& hi);
    // Redraws the model after a view command.
    void Redraw(short threaded);
    // The pass body over the model, in line (printing through the bitmap).
    void DrawOwnModel();
    // Frees the printing bitmap and its DC.
    void FreeMemoryBitmap();
    void MakeDefaultWorkPlane();
    // A selection pass of a point pick around p on the window's OpenGL
    // context; false when it cannot be made current.
    bool BeginPointPick(int size, unsigned* buffer, VcPoint2D p);
    // Back to rendering: the hit count; the context released.
    int EndPointPick();
    // True while this context's OpenGL context is current here.
    bool GlCurrent() const;
    // The diagonal of the view's model box: the scale of the mesh tolerances.
    double ModelDiagonal() const;

    // A model's pass tells the owner of the device context once, when the
    // whole picture (markup included) is drawn, on whichever thread drew it.
    friend uint32_t VgDrawPassProc(void* model);
    bool passPresents_ = false;
    bool readFailed_ = false; // a read-back of the picture failed since the flag was cleared
    // Ends the layers still open and frees their stack.
    void DropLayers();
    VcGLLayers* layers_ = nullptr; // owned
};
