// The reader against Open CASCADE's reading of the same files (test-only):
// every face occurrence reached, and every part placed where Open CASCADE
// places its solid.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "corvane/VcGL.h"
#include "dvtestkit/OcctPeerShape.h"
#include "dvtestkit/DataFiles.h"

#include "StepFormatPass.h"
#include "StepPoints.h"
#include "StepTestSupport.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcSurface.h"
#include "tessaline/VcTriSet.h"

using namespace partcourier::detail;

namespace {

// A placement as its 3 by 4 matrix, row-vector form (rows x, y, z axes,
// then the origin).
using Placement = std::array<double, 12>;

struct Reading {
    bool read = false;
    long faces = 0;
    std::vector<Placement> solids;
    double diagonal = 0.0;
    Bnd_Box vertices; // the box of the shape's vertices, placed
    std::vector<gp_Pnt> vertexPoints;
    Bnd_Box shape; // of its faces over their (u, v) ranges, without tolerances
};

// Open CASCADE keeps blocks of its own to the end of the process: what it
// allocates here is not the reader's to free, so the leak check leaves it
// out.
class OcctAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    OcctAllocations() {
        __lsan_disable();
    }
    ~OcctAllocations() {
        __lsan_enable();
    }
#else
    OcctAllocations() = default;
#endif
    OcctAllocations(const OcctAllocations&) = delete;
    OcctAllocations& operator=(const OcctAllocations&) = delete;
};

Reading ReadWithOcct(const std::string& path) {
    [[maybe_unused]] const OcctAllocations untracked;
    Reading r;
    STEPControl_Reader reader;
    TopoDS_Shape shape;
    if (!occtpeer::ReadShape(reader, path, shape))
        return r;
    r.read = true;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
        ++r.faces;
    for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) {
        const gp_Trsf t = e.Current().Location().Transformation();
        Placement p{};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p[3 * row + col] = t.Value(col + 1, row + 1); // axis row = matrix column
        for (int col = 0; col < 3; ++col)
            p[9 + col] = t.Value(col + 1, 4);
        r.solids.push_back(p);
    }
    for (TopExp_Explorer e(shape, TopAbs_VERTEX); e.More(); e.Next()) {
        r.vertices.Add(BRep_Tool::Pnt(TopoDS::Vertex(e.Current())));
        r.vertexPoints.push_back(BRep_Tool::Pnt(TopoDS::Vertex(e.Current())));
    }
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    if (!box.IsVoid())
        r.diagonal = std::sqrt(box.SquareExtent());
    BRepBndLib::AddOptimal(shape, r.shape, Standard_False, Standard_False);
    return r;
}

void Leaves(VcEntity* e, const VcTMat& above, std::vector<Placement>& out) {
    const VcTMat world = e->GetTMat() * above;
    bool inner = false;
    for (VcEntity* c : steptest::Children(e))
        if (dynamic_cast<VcGroup*>(c)) {
            inner = true;
            Leaves(c, world, out);
        }
    if (!inner) {
        Placement p{};
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col)
                p[3 * row + col] = world.m[4 * row + col];
        out.push_back(p);
    }
}

void Sort(std::vector<Placement>& v, double tol) {
    // Ordered by origin, rounded to the tolerance so near-equal ones sort
    // alike.
    std::sort(v.begin(), v.end(), [tol](const Placement& a, const Placement& b) {
        for (int i : {9, 10, 11, 0, 1, 2, 3, 4, 5}) {
            const double x = std::round(a[i] / tol), y = std::round(b[i] / tol);
            if (x != y)
                return x < y;
        }
        return false;
    });
}

// The share of Open CASCADE's diagonal by which the model's box may stand
// off its box.
constexpr double kBoxShare = 1e-5;

// The model as the entry loads it spans Open CASCADE's box.
void CompareBox(const std::string& path, const Reading& occt) {
    const dvtest::Opened opened = dvtest::Open(&::LoadSTEP, path);
    ASSERT_EQ(opened.result, 0);
    ASSERT_FALSE(occt.shape.IsVoid());
    VcMinMax box;
    opened.doc->SetMBox();
    opened.doc->GetMBox(&box);
    double b[6];
    occt.shape.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
    const double a[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    const double tol = kBoxShare * std::sqrt(occt.shape.SquareExtent());
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(a[k], b[k], tol) << "coordinate " << k;
}

void ComparePath(const std::string& path) {
    SCOPED_TRACE(path);
    const Reading occt = ReadWithOcct(path);
    ASSERT_TRUE(occt.read);

    CompareBox(path, occt);

    auto design = partcourier::p21::Design::Read(path);
    VcFile doc;
    StepLoad load(*design, &doc, nullptr);
    StepReadAP214(load);
    EXPECT_EQ(load.facesRead, occt.faces);

    if (design->CountOf(partcourier::p21::type::next_assembly_usage_occurrence) == 0) {
        // One part: its vertices, in the file's length unit scaled to
        // millimetres, are Open CASCADE's and span the box its vertices
        // span. Where an edge closes on one vertex, Open CASCADE splits it
        // at the poles it passes, with vertices the file does not hold: its
        // box may then be the wider.
        ASSERT_FALSE(occt.vertices.IsVoid());
        const double tol = 1e-6 * std::max(std::sqrt(occt.vertices.SquareExtent()), 1.0);
        Bnd_Box ours;
        for (const partcourier::p21::Instance* v :
             design->Instances(partcourier::p21::type::vertex_point)) {
            const VcPoint3D p = StepVertexPoint(load, v);
            ours.Add(gp_Pnt(p.x, p.y, p.z));
            EXPECT_TRUE(std::any_of(
                occt.vertexPoints.begin(), occt.vertexPoints.end(),
                [&](const gp_Pnt& q) { return q.Distance(gp_Pnt(p.x, p.y, p.z)) <= tol; }))
                << StepWhere(v) << " is none of Open CASCADE's vertices";
        }
        bool closedEdges = false;
        for (const partcourier::p21::Instance* e :
             design->Instances(partcourier::p21::type::edge_curve))
            closedEdges = closedEdges || e->GetRef("edge_start") == e->GetRef("edge_end");
        if (closedEdges)
            return;
        double a[6], b[6];
        ours.Get(a[0], a[1], a[2], a[3], a[4], a[5]);
        occt.vertices.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(a[k], b[k], tol) << k;
        return;
    }
    std::vector<Placement> ours;
    for (VcEntity* e : steptest::Entities(&doc))
        Leaves(e, VcTMat(), ours);
    std::vector<Placement> theirs = occt.solids;
    ASSERT_EQ(ours.size(), theirs.size());
    const double tol = 1e-6 * std::max(occt.diagonal, 1.0);
    Sort(ours, tol);
    Sort(theirs, tol);
    for (std::size_t i = 0; i < ours.size(); ++i)
        for (int k = 0; k < 12; ++k)
            EXPECT_NEAR(ours[i][k], theirs[i][k], k >= 9 ? tol : 1e-9) << i << " " << k;
}

void Compare(const std::string& relative) {
    ComparePath(dvtest::DataPath(relative).string());
}

// One part placed in an assembly through a context-dependent shape
// representation, its relationship naming the part as rep_1 (partFirst) or
// as rep_2, and its items standing in the reps' order (itemsByReps) or the
// other way round. Each item lies in one representation only; the
// assembly's is turned and moved, so a placement taken from the wrong side
// or inverted shows. (The part's item is its origin: for one that is not,
// Open CASCADE moves the part by the assembly's item first and the inverse
// of the part's after, where the reader takes the part's item onto the
// assembly's.)
std::string CdsrFile(bool partFirst, bool itemsByReps) {
    const char* rel = partFirst ? "#20,#33" : "#33,#20";
    const bool partItemFirst = partFirst == itemsByReps;
    const char* items = partItemFirst ? "#21,#31" : "#31,#21";
    return steptest::Part21(
        steptest::kMillimetreContext +
        "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=DIRECTION('',(0.,0.,1.));\n"
        "#3=DIRECTION('',(1.,0.,0.));\n#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n"
        "#5=SPHERICAL_SURFACE('',#4,10.);\n#6=CARTESIAN_POINT('',(0.,0.,10.));\n"
        "#7=VERTEX_POINT('',#6);\n#8=VERTEX_LOOP('',#7);\n#9=FACE_BOUND('',#8,.T.);\n"
        "#10=ADVANCED_FACE('',(#9),#5,.T.);\n#11=CLOSED_SHELL('',(#10));\n"
        "#12=MANIFOLD_SOLID_BREP('',#11);\n"
        // The part's item: its origin, an instance of its own.
        "#21=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n"
        "#20=ADVANCED_BREP_SHAPE_REPRESENTATION('part',(#12,#21),#905);\n"
        // The assembly's: at (0, 200, 0), turned 90 degrees about z.
        "#30=CARTESIAN_POINT('',(0.,200.,0.));\n#34=DIRECTION('',(0.,1.,0.));\n"
        "#31=AXIS2_PLACEMENT_3D('',#30,#2,#34);\n#32=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n"
        "#33=SHAPE_REPRESENTATION('assembly',(#32,#31),#905);\n"
        "#800=APPLICATION_CONTEXT('');\n#801=PRODUCT_CONTEXT('',#800,'');\n"
        "#802=PRODUCT_DEFINITION_CONTEXT('',#800,'');\n#810=PRODUCT('A','A','',(#801));\n"
        "#811=PRODUCT_DEFINITION_FORMATION('','',#810);\n"
        "#812=PRODUCT_DEFINITION('','',#811,#802);\n#813=PRODUCT_DEFINITION_SHAPE('','',#812);\n"
        "#814=SHAPE_DEFINITION_REPRESENTATION(#813,#33);\n#820=PRODUCT('P','P','',(#801));\n"
        "#821=PRODUCT_DEFINITION_FORMATION('','',#820);\n"
        "#822=PRODUCT_DEFINITION('','',#821,#802);\n#823=PRODUCT_DEFINITION_SHAPE('','',#822);\n"
        "#824=SHAPE_DEFINITION_REPRESENTATION(#823,#20);\n"
        "#830=NEXT_ASSEMBLY_USAGE_OCCURRENCE('I1','I1','',#812,#822,$);\n"
        "#831=PRODUCT_DEFINITION_SHAPE('','',#830);\n"
        "#832=ITEM_DEFINED_TRANSFORMATION('',''," +
        std::string(items) +
        ");\n"
        "#833=(REPRESENTATION_RELATIONSHIP('',''," +
        rel +
        ")REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#832)"
        "SHAPE_REPRESENTATION_RELATIONSHIP());\n"
        "#834=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#833,#831);\n");
}

struct CdsrOrder {
    const char* name;
    bool partFirst;
    bool itemsByReps;
};

} // namespace

class StepOcctCdsr : public ::testing::TestWithParam<CdsrOrder> {};

// The part is placed where Open CASCADE places it, whichever side of the
// relationship names it and whichever way its items stand.
TEST_P(StepOcctCdsr, PartPlacedAsOpenCascadePlacesIt) {
    const CdsrOrder& o = GetParam();
    ComparePath(steptest::WriteFile("step-cdsr", std::string(o.name) + ".stp",
                                    CdsrFile(o.partFirst, o.itemsByReps))
                    .string());
}

INSTANTIATE_TEST_SUITE_P(Orders, StepOcctCdsr,
                         ::testing::Values(CdsrOrder{"part_rep1_items_by_reps", true, true},
                                           CdsrOrder{"part_rep1_items_swapped", true, false},
                                           CdsrOrder{"part_rep2_items_by_reps", false, true},
                                           CdsrOrder{"part_rep2_items_swapped", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// One face bounded by one loop on an analytic surface, as writers send caps,
// domes, pin ends and halves: a loop that winds round the surface (a
// latitude), closes through a pole or an apex (a great circle, an octant, a
// lune, a half cone) or runs along a seam (a torus patch, a half cylinder),
// the bound written either way, on a frame at the origin or far off and
// tilted. The face is the one Open CASCADE reads: one face, its box, and
// its area, which tells the halves of a surface apart where their boxes do
// not.
using Vec = std::array<double, 3>;

enum class Shape {
    Cap,          // a latitude circle of a sphere of 10, 30 degrees from its pole
    GreatCircle,  // a sphere's great circle through both poles, in one edge
    Octant,       // the equator's first quarter and two meridians to the pole
    Lune,         // two meridians 120 degrees apart, from pole to pole
    TorusPatch,   // a quarter round the axis and round the tube, two sides on seams
    ConeHalf,     // the apex, the seam line, half the base circle and back
    ConeHalfBack, // the other half: it ends along the seam line
    CylinderHalf, // half a cylinder from its seam line
    CylinderDisc, // a small circle on a cylinder
    PlaneDisc,    // a circle on a plane
};

struct OneLoop {
    const char* name;
    Shape shape;
    Vec centre, axis, ref; // the frame everything stands on
    const char* bound;     // FACE_BOUND or FACE_OUTER_BOUND
    bool sense;            // the bound's orientation flag
};

void PrintTo(const OneLoop& b, std::ostream* os) {
    *os << b.name;
}

// Records of one file, numbered from 1 as they are added.
class Records {
public:
    std::string Add(const std::string& record) {
        const std::string id = "#" + std::to_string(++count_);
        text_ += id + "=" + record + ";\n";
        return id;
    }
    std::string Point(const Vec& p) { return Add("CARTESIAN_POINT(''," + Triple(p) + ")"); }
    std::string Direction(const Vec& d) { return Add("DIRECTION(''," + Triple(d) + ")"); }
    std::string Place(const Vec& o, const Vec& z, const Vec& x) {
        return Add("AXIS2_PLACEMENT_3D(''," + Point(o) + "," + Direction(z) + "," + Direction(x) +
                   ")");
    }
    std::string Circle(const Vec& o, const Vec& z, const Vec& x, double r) {
        return Add("CIRCLE(''," + Place(o, z, x) + "," + Number(r) + ")");
    }
    std::string Line(const Vec& a, const Vec& b) {
        const Vec d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const std::string vector = Add("VECTOR(''," + Direction(d) + ",1.)");
        return Add("LINE(''," + Point(a) + "," + vector + ")");
    }
    std::string Vertex(const Vec& p) {
        for (const auto& [q, id] : vertices_)
            if (std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]) < 1e-9)
                return id;
        vertices_.emplace_back(p, Add("VERTEX_POINT(''," + Point(p) + ")"));
        return vertices_.back().second;
    }
    // The edge of the curve from a to b (as the curve runs), passed
    // forwards or backwards.
    std::string Edge(const std::string& curve, const Vec& a, const Vec& b, bool forwards) {
        const std::string edge =
            Add("EDGE_CURVE(''," + Vertex(a) + "," + Vertex(b) + "," + curve + ",.T.)");
        return Add("ORIENTED_EDGE('',*,*," + edge + "," + (forwards ? ".T." : ".F.") + ")");
    }
    static std::string Number(double v) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v);
        std::string s = text;
        return s.find_first_of(".eE") == std::string::npos ? s + "." : s;
    }
    static std::string Triple(const Vec& p) {
        return "(" + Number(p[0]) + "," + Number(p[1]) + "," + Number(p[2]) + ")";
    }
    const std::string& Text() const { return text_; }

private:
    int count_ = 0;
    std::string text_;
    std::vector<std::pair<Vec, std::string>> vertices_;
};

std::string OneLoopFile(const OneLoop& b) {
    auto unit = [](Vec v) {
        const double n = std::hypot(v[0], v[1], v[2]);
        return Vec{v[0] / n, v[1] / n, v[2] / n};
    };
    const Vec Z = unit(b.axis);
    const double along = b.ref[0] * Z[0] + b.ref[1] * Z[1] + b.ref[2] * Z[2];
    const Vec X = unit({b.ref[0] - along * Z[0], b.ref[1] - along * Z[1], b.ref[2] - along * Z[2]});
    const Vec Y{Z[1] * X[2] - Z[2] * X[1], Z[2] * X[0] - Z[0] * X[2], Z[0] * X[1] - Z[1] * X[0]};
    // Local (x, y, z) in the frame, points and directions.
    auto at = [&](double x, double y, double z) {
        Vec p;
        for (int k = 0; k < 3; ++k)
            p[size_t(k)] =
                b.centre[size_t(k)] + x * X[size_t(k)] + y * Y[size_t(k)] + z * Z[size_t(k)];
        return p;
    };
    auto dir = [&](double x, double y, double z) {
        Vec p;
        for (int k = 0; k < 3; ++k)
            p[size_t(k)] = x * X[size_t(k)] + y * Y[size_t(k)] + z * Z[size_t(k)];
        return p;
    };
    Records r;
    std::string surface;
    std::vector<std::string> edges;
    const double R = 10, c30 = std::cos(M_PI / 6), s30 = 0.5;
    switch (b.shape) {
    case Shape::Cap:
        surface = r.Add("SPHERICAL_SURFACE(''," + r.Place(at(0, 0, 0), Z, X) + ",10.)");
        edges.push_back(r.Edge(r.Circle(at(0, 0, R * c30), Z, X, R * s30), at(R * s30, 0, R * c30),
                               at(R * s30, 0, R * c30), true));
        break;
    case Shape::GreatCircle:
        surface = r.Add("SPHERICAL_SURFACE(''," + r.Place(at(0, 0, 0), Z, X) + ",10.)");
        edges.push_back(
            r.Edge(r.Circle(at(0, 0, 0), X, dir(0, 0, -1), R), at(0, 0, -R), at(0, 0, -R), true));
        break;
    case Shape::Octant:
        surface = r.Add("SPHERICAL_SURFACE(''," + r.Place(at(0, 0, 0), Z, X) + ",10.)");
        edges.push_back(r.Edge(r.Circle(at(0, 0, 0), Z, X, R), at(R, 0, 0), at(0, R, 0), true));
        edges.push_back(r.Edge(r.Circle(at(0, 0, 0), X, Y, R), at(0, R, 0), at(0, 0, R), true));
        edges.push_back(r.Edge(r.Circle(at(0, 0, 0), Y, Z, R), at(0, 0, R), at(R, 0, 0), true));
        break;
    case Shape::Lune: {
        surface = r.Add("SPHERICAL_SURFACE(''," + r.Place(at(0, 0, 0), Z, X) + ",10.)");
        // Down the meridian at -60 degrees, up the one at +60.
        const double c = std::cos(M_PI / 3), s = std::sin(M_PI / 3);
        edges.push_back(
            r.Edge(r.Circle(at(0, 0, 0), dir(s, c, 0), Z, R), at(0, 0, R), at(0, 0, -R), true));
        edges.push_back(
            r.Edge(r.Circle(at(0, 0, 0), dir(-s, c, 0), Z, R), at(0, 0, R), at(0, 0, -R), false));
        break;
    }
    case Shape::TorusPatch: {
        const double major = 20, minor = 5;
        surface = r.Add("TOROIDAL_SURFACE(''," + r.Place(at(0, 0, 0), Z, X) + ",20.,5.)");
        edges.push_back(r.Edge(r.Circle(at(0, 0, 0), Z, X, major + minor), at(major + minor, 0, 0),
                               at(0, major + minor, 0), true));
        edges.push_back(r.Edge(r.Circle(at(0, major, 0), X, Y, minor), at(0, major + minor, 0),
                               at(0, major, minor), true));
        edges.push_back(r.Edge(r.Circle(at(0, 0, minor), Z, X, major), at(major, 0, minor),
                               at(0, major, minor), false));
        edges.push_back(r.Edge(r.Circle(at(major, 0, 0), dir(0, -1, 0), X, minor),
                               at(major + minor, 0, 0), at(major, 0, minor), false));
        break;
    }
    case Shape::ConeHalf:
    case Shape::ConeHalfBack: {
        // The apex at the frame's origin, the base circle of 10 at 30.
        const double h = 30;
        surface = r.Add("CONICAL_SURFACE(''," + r.Place(at(0, 0, h), Z, X) + ",10.," +
                        Records::Number(std::atan(R / h)) + ")");
        const std::string base = r.Circle(at(0, 0, h), Z, X, R);
        const std::string seam = r.Line(at(0, 0, 0), at(R, 0, h));
        const std::string far = r.Line(at(0, 0, 0), at(-R, 0, h));
        if (b.shape == Shape::ConeHalf) {
            edges.push_back(r.Edge(seam, at(0, 0, 0), at(R, 0, h), true));
            edges.push_back(r.Edge(base, at(R, 0, h), at(-R, 0, h), true));
            edges.push_back(r.Edge(far, at(0, 0, 0), at(-R, 0, h), false));
        } else {
            edges.push_back(r.Edge(far, at(0, 0, 0), at(-R, 0, h), true));
            edges.push_back(r.Edge(base, at(-R, 0, h), at(R, 0, h), true));
            edges.push_back(r.Edge(seam, at(0, 0, 0), at(R, 0, h), false));
        }
        break;
    }
    case Shape::CylinderHalf: {
        const double h = 20;
        surface = r.Add("CYLINDRICAL_SURFACE(''," + r.Place(at(0, 0, 0), Z, X) + ",10.)");
        edges.push_back(r.Edge(r.Line(at(R, 0, 0), at(R, 0, h)), at(R, 0, 0), at(R, 0, h), true));
        edges.push_back(r.Edge(r.Circle(at(0, 0, h), Z, X, R), at(R, 0, h), at(-R, 0, h), true));
        edges.push_back(
            r.Edge(r.Line(at(-R, 0, 0), at(-R, 0, h)), at(-R, 0, 0), at(-R, 0, h), false));
        edges.push_back(r.Edge(r.Circle(at(0, 0, 0), Z, X, R), at(R, 0, 0), at(-R, 0, 0), false));
        break;
    }
    case Shape::CylinderDisc:
        surface = r.Add("CYLINDRICAL_SURFACE(''," + r.Place(at(0, 0, 0), Z, X) + ",10.)");
        edges.push_back(r.Edge(r.Circle(at(0, R, 0), Y, X, 3), at(3, R, 0), at(3, R, 0), true));
        break;
    case Shape::PlaneDisc:
        surface = r.Add("PLANE(''," + r.Place(at(0, 0, 0), Z, X) + ")");
        edges.push_back(r.Edge(r.Circle(at(0, 0, 0), Z, X, 5), at(5, 0, 0), at(5, 0, 0), true));
        break;
    }
    std::string list;
    for (const std::string& e : edges)
        list += (list.empty() ? "" : ",") + e;
    const std::string loop = r.Add("EDGE_LOOP('',(" + list + "))");
    const std::string bound =
        r.Add(std::string(b.bound) + "(''," + loop + "," + (b.sense ? ".T." : ".F.") + ")");
    const std::string face = r.Add("ADVANCED_FACE('',(" + bound + ")," + surface + ",.T.)");
    const std::string model =
        r.Add("SHELL_BASED_SURFACE_MODEL('',(" + r.Add("OPEN_SHELL('',(" + face + "))") + "))");
    const std::string rep = r.Add("MANIFOLD_SURFACE_SHAPE_REPRESENTATION('',(" + model + "),#905)");
    return steptest::Part21(
        steptest::kMillimetreContext + r.Text() +
        "#800=APPLICATION_CONTEXT('');\n#801=PRODUCT_CONTEXT('',#800,'');\n"
        "#802=PRODUCT_DEFINITION_CONTEXT('',#800,'');\n#810=PRODUCT('P','P','',(#801));\n"
        "#811=PRODUCT_DEFINITION_FORMATION('','',#810);\n"
        "#812=PRODUCT_DEFINITION('','',#811,#802);\n#813=PRODUCT_DEFINITION_SHAPE('','',#812);\n"
        "#814=SHAPE_DEFINITION_REPRESENTATION(#813," +
        rep + ");\n");
}

// Open CASCADE's area of the faces of the file.
double OcctArea(const std::string& path) {
    [[maybe_unused]] const OcctAllocations untracked;
    STEPControl_Reader reader;
    TopoDS_Shape shape;
    if (!occtpeer::ReadShape(reader, path, shape))
        return 0;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
}

// The area of the document's faces meshed at a ten-thousandth of its
// diagonal.
double MeshedArea(VcFile& doc) {
    VcMinMax box;
    doc.SetMBox();
    doc.GetMBox(&box);
    VcGL view;
    view.view.INITSCALE = 1;
    view.view.SCALE = 1e-4 * (box.max - box.min).GetLength();
    double area = 0;
    std::vector<VcEntity*> todo = steptest::Entities(&doc);
    while (!todo.empty()) {
        VcEntity* e = todo.back();
        todo.pop_back();
        for (VcEntity* c : steptest::Children(e))
            todo.push_back(c);
        auto* face = dynamic_cast<VcSurface*>(e);
        if (!face || face->MakeMesh(&view, 0) != 0 || !face->GetMesh())
            continue;
        unsigned int* pos = face->GetMesh()->triSets.GetHeadPosition();
        while (pos) {
            auto* set = static_cast<VcTriSet*>(face->GetMesh()->triSets.GetNext(pos));
            for (unsigned t = 0; t < set->triangleCount; ++t) {
                VcPoint3D p[3];
                for (int k = 0; k < 3; ++k)
                    p[k] = set->vertices[set->triangles[t].vertexIndex[k]].position;
                area += 0.5 * ((p[1] - p[0]) ^ (p[2] - p[0])).GetLength();
            }
        }
    }
    return area;
}

constexpr Vec kO{0, 0, 0}, kOff{4.85, 0, 0}, kFar{1000, -500, 200};
constexpr Vec kZ{0, 0, 1}, kX{1, 0, 0}, kTilt{1, 2, 2}, kTiltRef{2, -1, 0.5};

const OneLoop kOneLoops[] = {
    {"sphere_latitude_as_written", Shape::Cap, kO, kZ, kX, "FACE_BOUND", true},
    {"sphere_latitude_reversed", Shape::Cap, kO, kZ, kX, "FACE_BOUND", false},
    {"sphere_latitude_outer_reversed", Shape::Cap, kO, kZ, kX, "FACE_OUTER_BOUND", false},
    {"sphere_latitude_far_tilted", Shape::Cap, kFar, kTilt, kTiltRef, "FACE_OUTER_BOUND", true},
    {"sphere_latitude_far_tilted_reversed", Shape::Cap, kFar, kTilt, kTiltRef, "FACE_OUTER_BOUND",
     false},
    {"hemisphere_centred", Shape::GreatCircle, kO, kZ, kX, "FACE_OUTER_BOUND", true},
    {"hemisphere_centred_reversed", Shape::GreatCircle, kO, kZ, kX, "FACE_OUTER_BOUND", false},
    {"hemisphere_off_origin", Shape::GreatCircle, kOff, kZ, kX, "FACE_OUTER_BOUND", true},
    {"hemisphere_off_origin_reversed", Shape::GreatCircle, kOff, kZ, kX, "FACE_OUTER_BOUND", false},
    {"hemisphere_far_tilted", Shape::GreatCircle, kFar, kTilt, kTiltRef, "FACE_BOUND", true},
    {"hemisphere_far_tilted_reversed", Shape::GreatCircle, kFar, kTilt, kTiltRef, "FACE_BOUND",
     false},
    {"octant_centred", Shape::Octant, kO, kZ, kX, "FACE_OUTER_BOUND", true},
    {"octant_centred_reversed", Shape::Octant, kO, kZ, kX, "FACE_OUTER_BOUND", false},
    {"octant_far_tilted", Shape::Octant, kFar, kTilt, kTiltRef, "FACE_BOUND", true},
    {"octant_far_tilted_reversed", Shape::Octant, kFar, kTilt, kTiltRef, "FACE_BOUND", false},
    {"lune_centred", Shape::Lune, kO, kZ, kX, "FACE_OUTER_BOUND", true},
    {"lune_far_tilted_reversed", Shape::Lune, kFar, kTilt, kTiltRef, "FACE_OUTER_BOUND", false},
    {"torus_patch_on_its_seams", Shape::TorusPatch, kO, kZ, kX, "FACE_OUTER_BOUND", true},
    {"torus_patch_on_its_seams_reversed", Shape::TorusPatch, kO, kZ, kX, "FACE_OUTER_BOUND", false},
    {"torus_patch_far_tilted", Shape::TorusPatch, kFar, kTilt, kTiltRef, "FACE_BOUND", true},
    {"torus_patch_far_tilted_reversed", Shape::TorusPatch, kFar, kTilt, kTiltRef, "FACE_BOUND",
     false},
    {"cone_half_from_its_seam", Shape::ConeHalf, kO, kZ, kX, "FACE_OUTER_BOUND", true},
    {"cone_half_from_its_seam_reversed", Shape::ConeHalf, kO, kZ, kX, "FACE_OUTER_BOUND", false},
    {"cone_half_far_tilted", Shape::ConeHalf, kFar, kTilt, kTiltRef, "FACE_BOUND", true},
    {"cone_half_far_tilted_reversed", Shape::ConeHalf, kFar, kTilt, kTiltRef, "FACE_BOUND", false},
    {"cone_half_to_its_seam_far_tilted", Shape::ConeHalfBack, kFar, kTilt, kTiltRef, "FACE_BOUND",
     true},
    {"cone_half_to_its_seam_far_tilted_reversed", Shape::ConeHalfBack, kFar, kTilt, kTiltRef,
     "FACE_BOUND", false},
    {"cylinder_half_from_its_seam_far", Shape::CylinderHalf, kFar, kTilt, kTiltRef,
     "FACE_OUTER_BOUND", true},
    {"cylinder_half_from_its_seam_far_reversed", Shape::CylinderHalf, kFar, kTilt, kTiltRef,
     "FACE_OUTER_BOUND", false},
    {"cylinder_patch_clockwise", Shape::CylinderDisc, kO, kZ, kX, "FACE_BOUND", false},
    {"plane_disc_clockwise", Shape::PlaneDisc, kO, kZ, kX, "FACE_BOUND", false},
};

} // namespace

class StepOcctOneLoop : public ::testing::TestWithParam<OneLoop> {};

TEST_P(StepOcctOneLoop, TheFaceIsTheRegionOpenCascadeTakes) {
    const OneLoop& b = GetParam();
    const std::string path =
        steptest::WriteFile("step-one-loop", std::string(b.name) + ".stp", OneLoopFile(b)).string();
    // Open CASCADE adds the seam edges and poles the file does not hold: its
    // vertices are not the file's, its box is the face's.
    const Reading occt = ReadWithOcct(path);
    ASSERT_TRUE(occt.read);
    EXPECT_EQ(occt.faces, 1);
    CompareBox(path, occt);
    const double theirs = OcctArea(path);
    const dvtest::Opened opened = dvtest::Open(&::LoadSTEP, path);
    ASSERT_EQ(opened.result, 0);
    EXPECT_NEAR(MeshedArea(*opened.doc), theirs, 0.01 * theirs);
}

INSTANTIATE_TEST_SUITE_P(Faces, StepOcctOneLoop, ::testing::ValuesIn(kOneLoops),
                         [](const auto& info) { return std::string(info.param.name); });

class StepOcct : public ::testing::TestWithParam<std::string> {};

TEST_P(StepOcct, FacesAndPlacements) {
    Compare(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Data, StepOcct, ::testing::ValuesIn(dvtest::DataFiles("step")),
                         [](const auto& info) { return dvtest::Identifier(info.param); });

// The large files, run by hand (--gtest_also_run_disabled_tests): each
// takes Open CASCADE several seconds.
TEST(StepOcctBig, DISABLED_FacesAndPlacements) {
    for (const std::string& file : dvtest::DataFiles("big"))
        if (file.ends_with(".step"))
            Compare(file);
}
