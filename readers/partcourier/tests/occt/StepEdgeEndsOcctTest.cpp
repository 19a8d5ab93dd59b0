// The end points of every converted edge against Open CASCADE's edges of
// the same file (test-only): each record must start and end where one of
// Open CASCADE's edges does, within 1e-6 of the model's diagonal.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>

#include <cmath>

#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "dvtestkit/OcctPeerShape.h"
#include "dvtestkit/DataFiles.h"

#include "StepDispatch.h"
#include "StepTestSupport.h"
#include "StepUnits.h"

using namespace partcourier::detail;

namespace {

struct Segment {
    VcPoint3D a, b;
};

double Dist(const VcPoint3D& p, const VcPoint3D& q) {
    return std::hypot(p.x - q.x, p.y - q.y, p.z - q.z);
}

// Open CASCADE's edges in the frame of their part (the curve's own
// location left out), from the edge's parameter range.
std::vector<Segment> OcctEdges(const std::string& path, double& diagonal) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    std::vector<Segment> out;
    STEPControl_Reader reader;
    TopoDS_Shape shape;
    if (occtpeer::ReadShape(reader, path, shape)) {
        diagonal = occtpeer::Diagonal(shape);
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(shape, TopAbs_EDGE, edges);
        for (int i = 1; i <= edges.Extent(); ++i) {
            TopLoc_Location where;
            double first = 0.0, last = 0.0;
            const Handle(Geom_Curve) c =
                BRep_Tool::Curve(TopoDS::Edge(edges(i)), where, first, last);
            if (c.IsNull())
                continue;
            const gp_Pnt p = c->Value(first), q = c->Value(last);
            out.push_back({VcPoint3D(p.X(), p.Y(), p.Z()), VcPoint3D(q.X(), q.Y(), q.Z())});
        }
    }
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    return out;
}

} // namespace

class StepEdgeEnds : public ::testing::TestWithParam<std::string> {};

TEST_P(StepEdgeEnds, EveryEdgeEndsWhereOpenCascadesDoes) {
    const std::string path = dvtest::DataPath(GetParam()).string();
    double diagonal = 1.0;
    const std::vector<Segment> theirs = OcctEdges(path, diagonal);
    ASSERT_FALSE(theirs.empty());
    const double tol = 1e-6 * diagonal;

    auto design = partcourier::p21::Design::Read(path);
    // A solid bounded by vertex loops alone (a whole sphere) has no edge
    // curve to hold against Open CASCADE's.
    if (design->CountOf(partcourier::p21::type::edge_curve) == 0)
        GTEST_SKIP() << "the file holds no edge curve";
    VcFile doc;
    StepLoad load(*design, &doc, nullptr);
    StepReadLengthUnit(load);
    StepReadAngleUnit(load);
    int edges = 0, unmatched = 0;
    for (const partcourier::p21::Instance* e :
         design->Instances(partcourier::p21::type::edge_curve)) {
        ++edges;
        const short sense = e->GetLogical("same_sense") == partcourier::p21::Logical::False;
        VK_CURVE* r = StepCurveToNurbs(load, e, e->GetRef("edge_geometry"), sense, 0, 0);
        ASSERT_NE(r, nullptr) << StepWhere(e);
        VK_POINT s{}, t{};
        GetSPtEPtCv(r, &s, &t);
        bsp_cvdel(r);
        const VcPoint3D a = MakeClassPt(s), b = MakeClassPt(t);
        // Open CASCADE splits an edge where it passes a pole of its
        // surface: such an edge runs along two of its edges, end to end.
        auto from = [&](const VcPoint3D& p, const Segment& o, VcPoint3D& far) {
            const bool atA = Dist(p, o.a) <= tol;
            if (atA || Dist(p, o.b) <= tol) {
                far = atA ? o.b : o.a;
                return true;
            }
            return false;
        };
        bool found = false;
        for (const Segment& o : theirs) {
            VcPoint3D mid, end;
            if (!from(a, o, mid))
                continue;
            found = Dist(mid, b) <= tol;
            for (const Segment& w : theirs)
                found = found || (&w != &o && from(mid, w, end) && Dist(end, b) <= tol);
            if (found)
                break;
        }
        if (!found && ++unmatched <= 5)
            ADD_FAILURE() << StepWhere(e) << " runs from " << a.x << " " << a.y << " " << a.z
                          << " to " << b.x << " " << b.y << " " << b.z;
    }
    EXPECT_GT(edges, 0);
    EXPECT_EQ(unmatched, 0) << "of " << edges << " edges";
}

INSTANTIATE_TEST_SUITE_P(Data, StepEdgeEnds, ::testing::ValuesIn(dvtest::DataFiles("step")),
                         [](const auto& info) { return dvtest::Identifier(info.param); });
