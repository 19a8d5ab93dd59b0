#pragma once
// The element translator: every CATIA V4 element kind into entities of the
// entity libraries, with the attribute conversions and the shared text and
// geometry helpers of the drafting kinds. One translator serves one model;
// what it leaves out is counted by kind and told when the load ends.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "aerofold/VcCATIA.h"
#include "catfile/CatData.h"
#include "catfile/CatPrj.h"
#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"

class VcEntity;
class VcGroup;
class VcGL;
struct VK_SURFACE;
struct VK_CURVE;
struct VS_TEXT;
class VcLoop;
struct _DTEXT;

namespace aerofold::detail {

// The tables of the plug-in, read once from CATIA4.PRJ in the application
// directory (or built in when it is missing).
const CatPrjTables& CatPluginTables();

// One record of the model's font table.
struct CatDimWork;

struct CatModelFont {
    float height = 0.0f; // height factor
    float width = 0.0f;  // width value
};

// What a model gives the translators of all its elements.
struct CatModelSetup {
    bool inch = false;
    bool projection = false;
    std::vector<CatModelFont> fonts; // empty: the model has no font table
};

// The model font table of cat_OpenCatFile's record.
CatModelSetup CatReadModelSetup(const CatLibrary& lib, const cat_FontData& fonts, bool inch,
                                bool projection, std::vector<std::string>& messages);

// Whether a curve the NURBS kernel made can be used; one that cannot is
// released (the kernel hands back a record even when it fails).
bool CatUsableCurve(short status, VK_CURVE*& curve);
// Angles of the records (radians) beyond this many turns are no angles of
// a drawing; the entities that would sample them are left out.
inline constexpr double kCatMaxAngle = 1e6;
inline bool CatSaneAngle(double a) {
    return a >= -kCatMaxAngle && a <= kCatMaxAngle;
}

class VcCATIATranslator {
public:
    VcCATIATranslator(const CatLibrary& library, VcCATIA& document, const CatModelSetup& setup);

    // ---- attributes ----
    static uint32_t ColorFromIndex(int index);
    static short LineTypeFromCode(int code);
    static double WidthFromCode(int code);
    VS_ATTRIB Attrib3D(const CatElement& e) const;
    // Colour and line type of the element, width 0 (the annotations).
    VS_ATTRIB AnnotationAttrib(const CatElement& e) const;
    // The view number of a drafting element, -1 for a no-show element.
    static int ViewOf(const CatElement& e);

    // ---- the walk ----
    // One shown element of Load, by its type.
    void Dispatch(const CatElement& e, VcGL* gl);
    // A model-space element (types 1 to 6, 8, 41 to 46) as one entity, or
    // null; for the no-show pass and the dispatch.
    VcEntity* Translate3D(const CatElement& e, VcGL* gl);

    // ---- model space (3D curves, surfaces, text) ----
    VcEntity* Line3D(CatAddress data);
    VcEntity* Conic3D(CatAddress data);
    VcEntity* CompositeCurve(CatAddress data);
    VcEntity* PowerPatchSurface(CatAddress data);
    VcEntity* TrimmedSurface(CatAddress data);
    VcEntity* Text3D(CatAddress data);
    VK_SURFACE* BuildPowerPatch(CatAddress data, double scale);
    VcLoop* TrimLoop(const std::vector<CatAddress>& groups);
    VK_SURFACE* TrimPlane(CatAddress plane, const std::vector<CatAddress>& outerGroups);

    // ---- solids, dittos, faceted elements ----
    VcGroup* MemberTableGroup(CatAddress table, uint32_t colour, short lineType, short groupType,
                              VcGL* gl, int depth);
    VcEntity* Member(uint8_t type, CatAddress data, short lineType, uint32_t colour, int depth);
    VcGroup* Ditto(CatAddress data, uint32_t colour, short lineType, short groupType, int depth);
    VcGroup* LiteFace(const CatElement& e, short groupType);
    VcGroup* MockupSolid(const CatElement& e, short groupType);

    // ---- drafting ----
    VcEntity* Line2D(CatAddress data);
    VcEntity* Arc2D(CatAddress data);
    VcEntity* Ellipse2D(CatAddress data);
    VcEntity* Text2D(CatAddress data);
    void AddSpline(CatAddress data, VS_ATTRIB attrib, int view);
    void AddDetail(CatAddress data, VS_ATTRIB attrib, int view, int depth);
    // A drafting element kind of the annotations and details: 15, 17 to 22.
    void AddAnnotation(int type, CatAddress data, int view, VS_ATTRIB attrib);

    void AddLine2D(int view, VS_ATTRIB attrib, VcPoint2D a, VcPoint2D b);
    void AddCircle2D(int view, VS_ATTRIB attrib, VcPoint2D centre, double radius);
    static std::string TextFromCatString(const std::string& source, std::size_t max);
    static double VectorAngleDeg(VcPoint2D v);
    static void StripZeroDecimals(std::string& text);
    static VcPoint2D RotateDirection2D(VcPoint2D v, double angle, short radians);
    static void FillTextRecord(VS_TEXT& record, const std::string& text, double height,
                               double ratio, VcPoint2D position, double angle, short alignment,
                               double spacing);
    // Height and width ratio of a text of the model font table.
    void ModelFontSize(double height, double width, int index, double& outHeight, double& outRatio);

    // ---- annotations ----
    void AddDimension(CatAddress data, int view, VS_ATTRIB attrib);
    void AddArrow(CatAddress data, int view, VS_ATTRIB attrib);
    void AddLeaderArrow(VS_ATTRIB attrib, double size, int count, const VcPoint2D* points,
                        int view);
    // A catia text of that length, converted; long texts are cut (told).
    std::string CatText(CatAddress at, int64_t length);
    void AddDraftText(CatAddress data, int view, VS_ATTRIB attrib);
    void AddFramedText(CatAddress data, int view, VS_ATTRIB attrib);
    void AddHatch(CatAddress data, int view, VS_ATTRIB attrib);
    void AddToleranceFrame(CatAddress data, int view, VS_ATTRIB attrib);
    void AddSurfaceSymbol(CatAddress data, int view, VS_ATTRIB attrib);
    // The width of a tolerance frame's text cell.
    static double CellTextWidth(const std::string& text, double size, double ratio);
    // The tolerance characteristic symbol of that code, centred on m.
    void ToleranceSymbol(int view, VS_ATTRIB attrib, int code, VcPoint2D m, double r);

    // Parts of the dimension translation (one dimension's working state).
    void DimTexts(CatDimWork& w, bool realText);
    _DTEXT* DimTextAlong(CatDimWork& w, VcPoint2D direction, VcPoint2D at, double angle,
                         short location);
    void DimMeasure(CatDimWork& w, double& width, double& height);
    _DTEXT* DimTextBoxed(CatDimWork& w, VcPoint2D at, double angle, double width, double height,
                         short location);
    void OriginMarker(const CatDimWork& w, VcPoint2D p);
    void AddDim(const CatDimWork& w, VcEntity* dimension);
    void DimLinear(CatDimWork& w);
    void DimArcLength(CatDimWork& w);
    void DimAngular(CatDimWork& w);
    void DimRadius(CatDimWork& w);
    void DimRadiusLeader(CatDimWork& w);
    void DimDiameter(CatDimWork& w);
    void DimChamfer(CatDimWork& w);
    void DimTextLeader(CatDimWork& w);
    // The direction of the last leg of a dimension's text leader that bends
    // at `bend`.
    VcPoint2D ShoulderDirection(const CatDimWork& w, VcPoint2D bend);

    // ---- projection views ----
    void ProjectIntoView(const VS_CATIA_VIEW& view, const std::vector<CatElement>& elements);

    // Takes n units of the element's work; false (told once per element)
    // when the element has used it all: a record that refers to the same
    // data again and again must not take the load without end.
    bool Spend(int64_t n);

    // ---- what was left out ----
    void LeftOut(const std::string& what, int count = 1);
    // "<what>: <count>" per kind, in the order first met.
    std::vector<std::string> Messages() const;
    bool UsedPrjTables() const { return usedPrj; }

    const CatLibrary& lib;
    VcCATIA& doc;
    const CatModelSetup& setup;
    const CatPrjTables& prj;
    double inch = 1.0;  // 25.4 for an inch model
    double inchF = 1.0; // the same held in single precision
    bool usedPrj = false;

private:
    std::map<std::string, int> counts_;
    std::vector<std::string> order_;
    // Work left for the element being translated (member translations,
    // curve segments, vertices, points).
    int64_t budget_ = 0;
    bool spent_ = false;
    // Element visits left to the projection passes of all views.
    int64_t projectionBudget_ = 0;
    friend struct BudgetScope;
};

// Nesting of details, dittos and member groups deeper than this is left
// out: a table that holds itself would nest without end.
inline constexpr int kCatMaxDepth = 32;
// Work one element may take, and element visits of all projection passes.
inline constexpr int64_t kCatMemberBudget = 4'000'000;
inline constexpr int64_t kCatProjectionBudget = 40'000'000;

} // namespace aerofold::detail
