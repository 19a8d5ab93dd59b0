#pragma once
// Turns each element of a 3D design file into a 3D entity on its level:
// lines, line strings, curves, arcs and hole ellipses and shapes as wires,
// texts as stroke texts, shapes, complex shapes and solid ellipses as planar
// faces (the holes of a cell after its shape or complex shape cut it),
// cones, B-spline curves and surfaces, surfaces and solids of projection and
// revolution as NURBS faces, and reference files as transformed copies. The
// converters read the components of a complex element themselves. What it
// leaves out it counts, by element type and reason, for the load to tell.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VcList.h"
#include "corvane/VgReaderKit.h"
#include "curvanta/types.h"
#include "dgnfile/DgnFile.h"

class VcDGN;
class VcGL;
class VcLoop;
class VcNurbCv;

namespace cellplan::detail {
// Curve and shape elements of more points than this make no curve.
inline constexpr int kDgn3DMaxVertices = 101;
} // namespace cellplan::detail

// The 3D geometry routines of the file's numbers.
void VgDgnQuatFrame(const int* four, double scale, VK_POINT* direction, VK_POINT* up,
                    VK_POINT* side);
short VgDgnCoincident3D(const VK_POINT* a, const VK_POINT* b);
short VgDgnCollinear(const VK_POINT* p, const VK_POINT* a, const VK_POINT* b);
// Three points of the curves for a plane: 0, or 1 when the curves give no
// three distinct points off one line (points then hold what was found).
short VgDgnPlanePoints(VK_CURVE* const* curves, int count, VK_POINT* points[3]);

class VcDGNReader3D {
public:
    VcDGNReader3D(VcDGN* document_, VcGL* gl);
    ~VcDGNReader3D();
    VcDGNReader3D(const VcDGNReader3D&) = delete;
    VcDGNReader3D& operator=(const VcDGNReader3D&) = delete;

    // Every element of the file: Made, or NothingMade when no entity came
    // of them.
    VdReadResult Read();
    // 0 with the next element as the current one, -1 at the end.
    short ReadElement();
    // The file back by the current element: the next ReadElement reads it
    // again.
    void UnreadElement();
    // The type of the next element, -1 at the end.
    int PeekElementType() const;
    // The next element without reading it (empty at the end).
    cellplan::detail::DgnElement PeekElement() const;
    // 1 when the next element is a hole line, shape, complex shape, ellipse
    // or B-spline.
    short PeekHoleComponent() const;
    short ConvertElement(VcEntity** out);
    void AddToLevel(VcEntity* entity, short level);

    // ---- wires and text ----
    short MakeLine();
    short MakeLineString();
    short MakeCurve();
    // A solid ellipse a face; with cellFlag, the hole elements of its cell
    // after it cut it.
    short MakeEllipse(short cellFlag = 0);
    short MakeArc();
    short MakeText();
    // The cubic through points 2 .. n - 3 of n (at least 6) with Akima's
    // end tangents; null for fewer points.
    static VK_CURVE* AkimaCurve(int n, const VK_POINT* points, double threshold);

    // ---- components of complex elements: the curve, or null ----
    short LineComponent(int& remaining, VcNurbCv** out);
    short LineStringComponent(int& remaining, VcNurbCv** out);
    short ShapeComponent(int& remaining, VcNurbCv** out);
    short CurveComponent(int& remaining, VcNurbCv** out);
    short EllipseComponent(int& remaining, VcNurbCv** out);
    short ArcComponent(int& remaining, VcNurbCv** out);
    short EdgeComponent(const VK_POINT& start, const VK_POINT& end, short lineType, uint32_t colour,
                        VcNurbCv** out);

    // ---- planar faces and cones ----
    // A shape; with cellFlag, the hole shapes, complex shapes, ellipses and
    // closed B-splines of its cell after it are its inner loops. A hole met
    // on its own is drawn as its outline.
    short MakeShape(short cellFlag = 0);
    short MakeComplexShape(short cellFlag);
    // The components of the complex shape header that is current, read
    // after it, as curves into the list; colour takes the symbology of the
    // last line string or shape among them. The count of components that
    // are no curves.
    int ReadComplexComponents(VcList* into, uint32_t* colour);
    // The cell's hole elements after its face, each an inner loop's curves;
    // lines and open B-splines among them are passed over.
    void ReadHoles(std::vector<VcList*>& inner);
    // Each vertex pair of the current line string or shape as its own edge.
    void AddEdges(VcList* into);
    short MakeCone();

    // ---- B-splines ----
    short MakeBSplineCurve();
    short MakeClosedBSplineCurve();
    short MakeBSplineSurface();
    short BSplineComponent(int& remaining, VcNurbCv** out);
    short ClosedBSplineComponent(int& remaining, VcNurbCv** out);

    // ---- surfaces and solids ----
    short MakeSurface();
    short MakeSolid();
    short MakeProjectionSurface(int& remaining, int boundaryCount);
    short MakeRevolutionSurface(int& remaining, int boundaryCount);
    short MakeProjectionSolid(int& remaining, int boundaryCount);
    short MakeRevolutionSolid(int& remaining, int boundaryCount);

    // One element of a boundary: its kind, hole bit and symbology, the
    // curve made of it (owned until taken), a shape's vertices, and the
    // angles a section mark compares.
    struct BoundaryPiece {
        int type = 0;
        bool hole = false;
        VS_ATTRIB attrib{0, 0.0, 0};
        VcNurbCv* curve = nullptr;
        std::vector<VK_POINT> vertices;
        int32_t raw36 = 0, raw40 = 0;
    };
    // The elements of one boundary, count of them (with what its
    // components read), within the remaining count.
    std::vector<BoundaryPiece> ReadBoundary(int& remaining, int count);
    static void DropPieces(std::vector<BoundaryPiece>& pieces);
    // After a first boundary: the second boundary passed over, then the
    // rule arcs of every section: the axis, and the sum of their sweeps
    // (degrees; absolute values when told), with cap points taken from the
    // elements before them where asked. rules counts the rule arcs read.
    double ReadRuleArcs(int& remaining, int boundaryCount, int firstType, bool absolute,
                        VK_POINT* axisOrigin, VK_POINT* axis, std::vector<VK_POINT>* capPoints,
                        int* rules);
    // A planar cap through three points over the box (enlarged), bounded by
    // the outer curves and holes it takes; null (all freed) where no plane
    // can be made. copy receives a copy of its surface.
    class VcNurbSf* CapFace(VK_POINT p0, VK_POINT p1, VK_POINT p2, double* box,
                            std::vector<VcNurbCv*>& outer,
                            std::vector<std::vector<VcNurbCv*>>& holes, uint32_t colour,
                            VK_SURFACE** copy);

    short AttachReference();
    short SkipSharedCellDefinition();

    // What the load left out, a line each.
    std::vector<std::string> LeftOut() const;

    const cellplan::detail::DgnElement& Current() const { return current_; }
    int GetElementsRead() const { return elementsRead_; }

private:
    // Field readers of the current element (or of e), each bounded by it.
    VK_POINT PointAt(const cellplan::detail::DgnElement& e, size_t at) const;
    // A position stored as three VAX doubles.
    VK_POINT PositionAt(const cellplan::detail::DgnElement& e, size_t at) const;
    double LengthAt(const cellplan::detail::DgnElement& e, size_t at) const;
    void FrameAt(const cellplan::detail::DgnElement& e, size_t at, VK_POINT* x, VK_POINT* y,
                 VK_POINT* z) const;
    // The n points of a vertex element (count at 36, points from 38); false
    // when the count is not positive or the points do not fit the element.
    bool VertexPoints(const cellplan::detail::DgnElement& e, std::vector<VK_POINT>* out) const;
    VcNurbCv* NewCurve(VK_CURVE* curve, const cellplan::detail::DgnElement& e) const;
    // A planar face of the outer curves (and inner loops): the plane through
    // three of their points; false, with everything freed, where they give
    // none.
    bool AddPlanarFace(VcList* outer, std::vector<VcList*>& inner, uint32_t colour, short level);
    // Inner loops of the curve lists (taken, the vector emptied), as a face
    // takes them; null for none.
    static VcLoop** InnerLoops(std::vector<VcList*>& inner);
    // Deletes the curves of each list and the lists.
    static void FreeCurveLists(std::vector<VcList*>& lists);
    void LeaveOut(int type, const char* reason) { ++leftOut_[std::string(reason)][type]; }
    // Reads the next element when it is of the type, counting it; false
    // (nothing read) when it is not.
    bool NextOfType(int type, int* consumed);
    // The curve of the B-spline header that is current, its knot, pole and
    // weight elements read after it (counted); null, with the elements that
    // did not fit left for the main loop, when the group is damaged.
    VK_CURVE* ReadBSplineCurve(int* consumed, VS_ATTRIB* attrib);
    std::string ElementText(size_t offset, size_t max) const;
    short Dispatch();

    cellplan::detail::DgnElementCursor cursor_;
    cellplan::detail::DgnElementCursor before_; // the place of the current element
    cellplan::detail::DgnElement current_;
    VcDGN* document_ = nullptr;
    VcGL* view_ = nullptr;
    short collecting_ = 0;
    VcList collected_;
    int elementLength_ = 0;
    int elementTotal_ = 0;
    int elementsRead_ = 0;
    double scale_ = 1.0;
    VK_POINT origin_{0.0, 0.0, 0.0};
    int made_ = 0;
    // The folder of the file being read (for its reference names) and the
    // master file, which an attachment may name to be read again.
    std::string folder_;
    std::string masterKey_;
    int referenceLoads_ = 0;
    std::vector<std::string> references_; // attachments not read, by name
    // Elements left out: reason, then element type and count.
    std::map<std::string, std::map<int, int>> leftOut_;
    // Texts drawn in the fallback TrueType face, by the file's font number.
    std::map<int, int> replacedFonts_;
};
