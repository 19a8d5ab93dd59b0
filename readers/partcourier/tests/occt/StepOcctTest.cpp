// The reader against Open CASCADE's reading of the same files (test-only):
// every face occurrence reached, and every part placed where Open CASCADE
// places its solid.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <array>
#include <cmath>

#include "dvtestkit/OcctPeerShape.h"
#include "dvtestkit/DataFiles.h"

#include "StepFormatPass.h"
#include "StepPoints.h"
#include "StepTestSupport.h"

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
    Bnd_Box shape;    // of its faces over their (u, v) ranges, without tolerances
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
    for (TopExp_Explorer e(shape, TopAbs_VERTEX); e.More(); e.Next())
        r.vertices.Add(BRep_Tool::Pnt(TopoDS::Vertex(e.Current())));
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
        // millimetres, span the box Open CASCADE's vertices span.
        ASSERT_FALSE(occt.vertices.IsVoid());
        Bnd_Box ours;
        for (const partcourier::p21::Instance* v :
             design->Instances(partcourier::p21::type::vertex_point)) {
            const VcPoint3D p = StepVertexPoint(load, v);
            ours.Add(gp_Pnt(p.x, p.y, p.z));
        }
        double a[6], b[6];
        ours.Get(a[0], a[1], a[2], a[3], a[4], a[5]);
        occt.vertices.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
        const double tol = 1e-6 * std::max(std::sqrt(occt.vertices.SquareExtent()), 1.0);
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

// One face bounded by one circle on an analytic surface, the bound written
// in either sense: the face is the region Open CASCADE takes, the inside of
// a circle that closes in the surface's (u, v) (whatever its sense), the
// side its sense gives of one that winds round the surface (a latitude).
struct OneBound {
    const char* name;
    const char* surface; // the record #5 over the placement #4
    double centre[3], axis[3], ref[3], radius;
    const char* bound; // FACE_BOUND or FACE_OUTER_BOUND
    bool sense;
};

void PrintTo(const OneBound& b, std::ostream* os) {
    *os << b.name;
}

std::string OneBoundFile(const OneBound& b) {
    auto v = [](const double* p) {
        char text[96];
        std::snprintf(text, sizeof text, "(%.15g,%.15g,%.15g)", p[0], p[1], p[2]);
        return std::string(text);
    };
    const double start[3] = {b.centre[0] + b.radius * b.ref[0], b.centre[1] + b.radius * b.ref[1],
                             b.centre[2] + b.radius * b.ref[2]};
    char radius[40];
    std::snprintf(radius, sizeof radius, "%.15g", b.radius);
    return steptest::Part21(
        steptest::kMillimetreContext +
        "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=DIRECTION('',(0.,0.,1.));\n"
        "#3=DIRECTION('',(1.,0.,0.));\n#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n#5=" +
        b.surface + ";\n#6=CARTESIAN_POINT(''," + v(start) + ");\n#7=VERTEX_POINT('',#6);\n" +
        "#8=CARTESIAN_POINT(''," + v(b.centre) + ");\n#9=DIRECTION(''," + v(b.axis) +
        ");\n#10=DIRECTION(''," + v(b.ref) + ");\n#11=AXIS2_PLACEMENT_3D('',#8,#9,#10);\n" +
        "#12=CIRCLE('',#11," + radius + ");\n#13=EDGE_CURVE('',#7,#7,#12,.T.);\n" +
        "#14=ORIENTED_EDGE('',*,*,#13,.T.);\n#15=EDGE_LOOP('',(#14));\n#16=" + b.bound +
        "('',#15," + (b.sense ? ".T." : ".F.") +
        ");\n#17=ADVANCED_FACE('',(#16),#5,.T.);\n#18=OPEN_SHELL('',(#17));\n"
        "#19=SHELL_BASED_SURFACE_MODEL('',(#18));\n"
        "#20=MANIFOLD_SURFACE_SHAPE_REPRESENTATION('',(#19),#905);\n"
        "#800=APPLICATION_CONTEXT('');\n#801=PRODUCT_CONTEXT('',#800,'');\n"
        "#802=PRODUCT_DEFINITION_CONTEXT('',#800,'');\n#810=PRODUCT('P','P','',(#801));\n"
        "#811=PRODUCT_DEFINITION_FORMATION('','',#810);\n"
        "#812=PRODUCT_DEFINITION('','',#811,#802);\n#813=PRODUCT_DEFINITION_SHAPE('','',#812);\n"
        "#814=SHAPE_DEFINITION_REPRESENTATION(#813,#20);\n");
}

const double kC = 8.660254037844386; // sqrt(75): circles of radius 5 on a sphere of 10

const OneBound kOneBounds[] = {
    {"sphere_latitude_as_written",
     "SPHERICAL_SURFACE('',#4,10.)",
     {0, 0, kC},
     {0, 0, 1},
     {1, 0, 0},
     5,
     "FACE_BOUND",
     true},
    {"sphere_latitude_reversed",
     "SPHERICAL_SURFACE('',#4,10.)",
     {0, 0, kC},
     {0, 0, 1},
     {1, 0, 0},
     5,
     "FACE_BOUND",
     false},
    {"sphere_latitude_outer_reversed",
     "SPHERICAL_SURFACE('',#4,10.)",
     {0, 0, kC},
     {0, 0, 1},
     {1, 0, 0},
     5,
     "FACE_OUTER_BOUND",
     false},
    {"cylinder_patch_clockwise",
     "CYLINDRICAL_SURFACE('',#4,10.)",
     {0, 10, 0},
     {0, 1, 0},
     {1, 0, 0},
     3,
     "FACE_BOUND",
     false},
    {"plane_disc_clockwise",
     "PLANE('',#4)",
     {0, 0, 0},
     {0, 0, 1},
     {1, 0, 0},
     5,
     "FACE_BOUND",
     false},
};

} // namespace

class StepOcctOneBound : public ::testing::TestWithParam<OneBound> {};

TEST_P(StepOcctOneBound, TheFaceIsTheRegionOpenCascadeTakes) {
    const OneBound& b = GetParam();
    const std::string path =
        steptest::WriteFile("step-one-bound", std::string(b.name) + ".stp", OneBoundFile(b))
            .string();
    // Open CASCADE adds the seam edges and poles the file does not hold: its
    // vertices are not the file's, its box is the face's.
    const Reading occt = ReadWithOcct(path);
    ASSERT_TRUE(occt.read);
    EXPECT_EQ(occt.faces, 1);
    CompareBox(path, occt);
}

INSTANTIATE_TEST_SUITE_P(Faces, StepOcctOneBound, ::testing::ValuesIn(kOneBounds),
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
