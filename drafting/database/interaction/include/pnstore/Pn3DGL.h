#pragma once
#include "PnInteractionLayer.h"
// The OpenGL view of a drafting model in three dimensions: the display
// surface with a camera in place of its flat window, two lights and a
// material for shaded faces, an axis triad, three working planes on which
// picked points land, and picking by OpenGL selection into the pick list.
// While the surface's 3D flag is off every override is the flat surface's
// own, so one object serves both kinds of window. Printing renders the view
// off screen into a bitmap stretched over a printer's page.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pnstore/PnDatumPlane.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/PnWindowControl.h"
#include "pnstore/pnstore_export.h"

class PnDbPart;

namespace dvp {
class DvDC;
class DvImage;
class DvGLContext;
class DvGLTarget;
} // namespace dvp

// One OpenGL light; light 0's default is a white directional light.
struct PNSTORE_EXPORT PsGLLight {
    float m_ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_specular[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float m_position[4] = {1000000.0f, 1000000.0f, 1000000.0f, 0.0f};
    // Lights 0 to 2; another number shows message 107 and changes nothing.
    void Apply(int light) const;
    void SetPosition(int light) const;
};

// The material of shaded faces, front and back.
struct PNSTORE_EXPORT PsGLMaterial {
    float m_ambient[4] = {0.6f, 0.3f, 0.15f, 1.0f};
    float m_diffuse[4] = {0.4f, 0.2f, 0.1f, 1.0f};
    float m_emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_specular[4] = {0.4f, 0.2f, 0.1f, 1.0f};
    float m_shininess = 10.0f;
    void Apply() const;
};

// Set while the 3D view hands its hits to the pick list.
PNSTORE_EXPORT extern std::int16_t gvPick3D;

class Pn3DGL;
// The library's one shared 3D view: made once at start-up, deleted at its
// static shutdown.
PNSTORE_EXPORT void GfCreateShared3DGL();
PNSTORE_EXPORT Pn3DGL* GfShared3DGL();

class PNSTORE_EXPORT Pn3DGL : public PnGL, public PnViewCamera {
public:
    static constexpr unsigned kRender = 0x1C00;
    static constexpr unsigned kSelect = 0x1C02;
    static constexpr int kFront = 0x0404;
    static constexpr int kBack = 0x0405;
    static constexpr int kFrontAndBack = 0x0408;
    static constexpr int kSelectBufferSize = 64000;

    Pn3DGL();
    ~Pn3DGL() override;
    Pn3DGL(const Pn3DGL&) = delete;
    Pn3DGL& operator=(const Pn3DGL&) = delete;

    // The surface's virtual operations.
    void DCtoVDC(long x, long y, PnGePoint& out) const override;
    void VDCtoDC(const PnGePoint& p, long& x, long& y) const override;
    PnGeVector Normal() const override;
    void UCSToWCS(PnGePoint& p) const override;
    PnGePoint WCSToUCS(PnGePoint& p) const override;
    void RotateByTheta(double theta) override;
    long VDLtoDL(double length, long& out) const override;
    long DLtoVDL(long pixels, double& out) const override;
    short VDCExtent(double x1, double y1, double x2, double y2) override;
    short _VDCExtent(double x1, double y1, double x2, double y2) override;
    short ZoomPan(double dx, double dy) override;
    short ZoomFactor(double factor) override;
    short ZoomCenter(const PnGePoint& p) override;
    void ZoomNew(const PnGePoint& p1, const PnGePoint& p2) override;
    short ZoomLast() override;
    short ZoomNext() override;
    void SetGLAttrib(short colour, PnDbLinetypeTableRecord* linetype, double width,
                     double scale) override;
    void OnCreate(dvp::DvDC* dc) override;
    void OpenDisplay(dvp::DvDC* dc, short mode) override;
    void CloseDisplay(dvp::DvDC* dc, short swap) override;
    void OnSize(int cx, int cy) override;
    void DestroyGL() override;
    void OnInitialUpdate() override;
    void InitialUpdate(PnDbModel* model);

    // The camera for named views.
    PnGePoint Target() const override { return m_windowControl.m_org; }
    PnGePoint Eye() const override { return m_windowControl.m_eyePt; }
    double Distance() const override;
    void SetCamera(const PnGePoint& target, const PnGePoint& eye, double distance) override;

    // Drawing.
    void InitDisplay(short clear);
    // A region of the view for a selection pass: a rectangle of device
    // pixels about (cx, cy), along the unit direction (ux, uy) for half
    // its length and across it for half its width.
    struct PickArea {
        double cx = 0, cy = 0;
        double ux = 1, uy = 0;
        double halfLength = 2.5, halfWidth = 2.5;
    };
    // The rectangle between two device points; five pixels square about a
    // single point.
    static PickArea AreaOf(PnDevPoint p1, PnDevPoint p2);
    // mode kRender or kSelect; the device points matter only for select.
    void SetViewMatrix(unsigned mode, PnDevPoint p1, PnDevPoint p2);
    void SetViewMatrix(unsigned mode, const PickArea& area);
    void Display(PnDbModel* model);
    void DisplayNotUsingDisplayLists(PnDbModel* model);
    void MakeDisplayLists(PnDbModel* model);
    void DisplayCoordinates();
    void DisplayDatumPlane();
    void DisplayOnlyMinMaxBox();

    // Camera.
    void SetMinMaxBox(PnDbModel* model);
    void SetVCFromMinMaxBox();
    void ZoomFit();
    void Rotate(int dx, int dy);
    void Translate(int dx, int dy);
    void Zoom(int steps);
    // 0 for a rectangle without size (nothing changes).
    short ZoomWindow(int x1, int y1, int x2, int y2);
    PnGeVector ViewDir() const;
    void SetViewDir(PnGeVector dir, const PnGeVector* up);
    void UpdateMinMax();

    // Working planes.
    short IsDatumPlaneXY() const;
    void SetActiveDatumPlane(int kind);
    void GetOtherRectanglePts(const PnGePoint& p1, const PnGePoint& p2, PnGePoint& p3,
                              PnGePoint& p4) const;

    // Picking: the number of hits (0 none, -1 an overflowing buffer).
    short DrawEntity3D(PnDbEntity* entity, const PnGeMatrix& m, short colour);
    int PickEntity(int mode, int value, const PnDbPart* part, short flag, const PnGeMatrix& m,
                   const PnGePoint& p1, const PnGePoint& p2, double unused);
    short GlobalPickEntity(int mode, int value, PnGePoint* p1, PnGePoint* p2, double unused);
    void MakePickList(int hits, const unsigned* buffer);
    // The entities of the part whose drawing meets the area, each once in
    // drawing order, with their nearest depths when asked (smaller is
    // nearer); nothing is picked. Empty without a context. Any number of
    // entities: the passes take a few at a time.
    std::vector<PnDbEntity*> HitsIn(const PnDbPart* part, const PnGeMatrix& m, const PickArea& area,
                                    std::vector<unsigned>* depths = nullptr);
    static constexpr std::size_t kEntitiesPerPass = 2000;
    // Adds the entities to the pick list, or removes them when mode & 3 is
    // 1, as picked through the part, occurrence and matrix.
    void PassOn(int mode, const PnDbPart* part, short flag, const PnGeMatrix& m,
                const std::vector<PnDbEntity*>& entities);

    // Printing: the camera for a page of width x height pixels showing the
    // box; a positive scale divides the view size.
    void InitPrint(PnGePoint min, PnGePoint max, int width, int height, double scale, short);

    // The entities' drawing reads the display mode from the surface's 3D
    // mode word (0 while the 3D flag is off).
    void SyncMode();

    // Settings.
    void SetDrawingBuffer(int buffer) { m_drawingBuffer = buffer; }
    void SetDisplayMode(int mode);
    void SetViewMode(int mode);
    int GetDisplayMode() const { return m_displayMode; }
    // The model length of one pixel.
    double GetCurWinDrawTol() const;
    void SetDefaultView(int view) { m_windowControl.SetDefaultView(view); }
    PnDatumPlane* GetActiveDatumPlane() const { return m_pActiveDatumPlane; }
    // The plane (one of the view's) becomes the active one.
    void SetActiveDatumPlane(PnDatumPlane* plane);
    // The view takes the plane as its own.
    void AddDatumPlane(PnDatumPlane* plane);

    PsGLLight m_light0;
    PsGLLight m_light1;
    PsGLMaterial m_material;
    PnWindowControl m_windowControl;
    int m_bufferMode = 2;
    int m_displayMode = 1;
    int m_shadeModel;
    int m_viewMode = 2;
    int m_useDisplayLists = 0;
    int m_displayListsValid = 0;
    int m_cullBackFaces = 0;
    int m_drawMode = 0;
    int m_drawingBuffer;
    int m_showAxes = 1;
    int m_showDatumPlanes = 1;
    PnGePoint m_bkColor{0.0, 0.0, 0.0};
    PnGePoint m_refDir{1.0, 0.0, 0.0};
    PnListTemplate<PnDatumPlane*> m_datumPlanes;
    PnDatumPlane* m_pActiveDatumPlane = nullptr;
    short m_picking = 0;
    int m_pickMode = 0;
    int m_pickValue = 0;
    const PnDbPart* m_pPickPart = nullptr;
    short m_pickFlag = 0;
    PnGeMatrix m_pickMatrix;

private:
    void Frame(PnDbModel* model, bool drawModel);
    bool MakeCurrent();
    void Done(short swap);
    // The part's entities in drawing order (none without a model).
    static std::vector<PnDbEntity*> OrderOf(const PnDbPart* part);
    // One selection pass over the entities into the selection buffer; the
    // number of hits, -1 when the buffer overflowed.
    int SelectPass(std::vector<PnDbEntity*> entities, const PnGeMatrix& m, const PickArea& area);
    // The view as drawn again after a pass.
    void RestoreView();
    // Appends the entities the buffer's hits name that `out` lacks, with
    // their nearest depths; an entity already there keeps the nearer depth.
    void Named(int hits, const unsigned* buffer, std::vector<PnDbEntity*>& out,
               std::vector<unsigned>& depths) const;
    // The entities of the last selection pass by the names they were drawn
    // under (a position: an address does not fit a selection name).
    std::vector<PnDbEntity*> m_pickOrder;
};

// Prints the 3D view of a model: renders it off screen into a bitmap with
// the page's proportions (the shorter side 1000 pixels) and stretches that
// over the printer's whole page. One object serves one page.
class PNSTORE_EXPORT PnPrintOpenGL {
public:
    // Without a printer the object is empty and prints nothing.
    explicit PnPrintOpenGL(dvp::DvDC* printer = nullptr);
    ~PnPrintOpenGL();
    PnPrintOpenGL(const PnPrintOpenGL&) = delete;
    PnPrintOpenGL& operator=(const PnPrintOpenGL&) = delete;

    // 1 when the page shows the model; 0 (with a message and nothing put
    // on the page) when the object is empty or OpenGL could not render.
    short Print(PnDbModel* model, PnGL* view, const PnGePoint& first, const PnGePoint& second);

    int BitmapWidth() const { return m_width; }
    int BitmapHeight() const { return m_height; }
    // The last rendering (null before a print).
    const dvp::DvImage* Bitmap() const { return m_pBitmap.get(); }
    // Why the rendering context could not be had; empty when it could.
    const std::string& Problem() const { return m_problem; }

    // The bitmap of a page of w x h pixels.
    static void BitmapSize(int w, int h, int* width, int* height);

private:
    void Report(const std::string& why) const;

    dvp::DvDC* m_pPrinter = nullptr;
    dvp::DvGLContext* m_pContext = nullptr;
    dvp::DvGLTarget* m_pTarget = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<dvp::DvImage> m_pBitmap;
    std::string m_problem;
};
