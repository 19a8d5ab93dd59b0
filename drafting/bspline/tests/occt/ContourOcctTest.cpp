// Contour curves of generated terrain against the sections Open CASCADE's
// Boolean section cuts from the same face with the same planes.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <functional>
#include <map>

#include "PeerChecks.h"
#include "pncurves/contour.h"
#include "pncurves/nearest.h"
#include "pncurves/cvnet.h"

using namespace pncurves_occt;

namespace {

// Open CASCADE's section of the face with the plane at height z, its
// curves approximated (else they are the polylines of its walk). Its
// approximation strays from the true section by up to some millionths of
// the extent: each sample carries how far, by Open CASCADE's own
// projection onto the face (the distance off the face over the sine of the
// face's slope, which turns it into a distance within the plane).
struct PeerSample {
    SsPOINT p;
    double off;
};
struct PeerEdge {
    Handle(Geom_Curve) curve;
    std::vector<PeerSample> samples;
};

constexpr int kSamples = 60;

gp_Pnt sampleOf(const Handle(Geom_Curve) & c, int i) {
    return c->Value(c->FirstParameter() +
                    (c->LastParameter() - c->FirstParameter()) * i / kSamples);
}

// How far q (in the plane) lies from the face's section within the plane.
double offSection(const gp_Pnt& q, const Handle(Geom_BSplineSurface) & surface) {
    GeomAPI_ProjectPointOnSurf foot(q, surface);
    if (foot.NbPoints() == 0)
        return INFINITY;
    if (!(foot.LowerDistance() > 0))
        return 0;
    const gp_Vec n(foot.NearestPoint(), q);
    const double across = std::hypot(n.X(), n.Y()) / n.Magnitude();
    return across > 0 ? foot.LowerDistance() / across : INFINITY;
}

std::vector<PeerEdge> section(const SURFACE* s, double z) {
    const Handle(Geom_BSplineSurface) surface = toOcct(s);
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(surface, 1e-9);
    BRepAlgoAPI_Section cut(face, gp_Pln(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1)), Standard_False);
    cut.Approximation(Standard_True);
    cut.Build();
    std::vector<PeerEdge> out;
    if (!cut.IsDone())
        return out;
    for (TopExp_Explorer e(cut.Shape(), TopAbs_EDGE); e.More(); e.Next()) {
        double a = 0, b = 0;
        const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
        Handle(Geom_Curve) c = BRep_Tool::Curve(edge, a, b);
        if (c.IsNull())
            continue;
        PeerEdge pe;
        pe.curve = new Geom_TrimmedCurve(c, a, b);
        for (int i = 0; i <= kSamples; ++i) {
            const gp_Pnt q = sampleOf(pe.curve, i);
            pe.samples.push_back({{q.X(), q.Y(), q.Z()}, offSection(q, surface)});
        }
        out.push_back(pe);
    }
    return out;
}

struct Terrain {
    std::string name;
    std::function<Surface()> make;
};

std::vector<Terrain> terrains() {
    return {
        {"network_over_a_ridge",
         [] {
             std::vector<SsPOINT> g;
             for (int j = 0; j < 6; ++j)
                 for (int i = 0; i < 7; ++i) {
                     const double x = i * 2.0, y = j * 2.0 + 0.3 * i;
                     g.push_back(
                         {x, y,
                          4 * std::exp(-0.08 * (x - 0.6 * y - 3) * (x - 0.6 * y - 3)) + 0.1 * y});
                 }
             return Surface(bsp_sfinterpol_cvnet(7, 6, g.data()));
         }},
        {"grid_of_two_hills",
         [] {
             std::vector<SsPOINT> g;
             for (int j = 0; j < 9; ++j)
                 for (int i = 0; i < 9; ++i) {
                     const double x = i * 1.5, y = j * 1.5;
                     g.push_back(
                         {x, y,
                          3 * std::exp(-0.1 * ((x - 4) * (x - 4) + (y - 4) * (y - 4))) +
                              2 * std::exp(-0.2 * ((x - 9) * (x - 9) + (y - 8) * (y - 8)))});
                 }
             return Surface(bspsf_cubic_interpol(9, 9, g.data()));
         }},
    };
}

void PrintTo(const Terrain& t, std::ostream* os) {
    *os << t.name;
}

class OcctContours : public ::testing::TestWithParam<Terrain> {};

} // namespace

TEST_P(OcctContours, EqualTheSectionsOfOpenCascade) {
    Surface s = GetParam().make();
    ASSERT_TRUE(s);
    const double size = extent(s.get());
    int n = 0;
    CURVE** raw = nullptr;
    bsp_cvgen_contourlines_byzplane(s.get(), &n, &raw);
    ASSERT_GT(n, 0);
    // Our curves by level (each lies in its plane).
    std::map<long, std::vector<Curve>> levels;
    std::map<long, double> heights;
    for (int i = 0; i < n; ++i) {
        const double z = curvePoint(raw[i], raw[i]->knot[raw[i]->k - 1]).z;
        const long key = std::lround(z / (1e-6 * size));
        heights[key] = z;
        levels[key].emplace_back(raw[i]);
    }
    std::free(raw);
    // One bar, widened for each of the peer's points by how far it strays
    // from the section.
    const double bar = 1e-6 * size;
    const Handle(Geom_BSplineSurface) peerFace = toOcct(s.get());
    for (auto& [key, curves] : levels) {
        const double z = heights[key];
        const std::vector<PeerEdge> peer = section(s.get(), z);
        ASSERT_FALSE(peer.empty()) << GetParam().name << " at " << z;
        const std::string at = GetParam().name + " at " + std::to_string(z);
        // Each of ours lies in the plane, on the surface and on one of the
        // peer's curves...
        for (const Curve& c : curves)
            for (double t : params(c->knot[c->k - 1], c->knot[c->n], kSamples)) {
                const SsPOINT p = curvePoint(c.get(), t);
                EXPECT_NEAR(p.z, z, 1e-9 * size) << at;
                EXPECT_LT(SurfaceGap(s.get(), p), bar) << at;
                bool matched = false;
                for (const PeerEdge& e : peer) {
                    GeomAPI_ProjectPointOnCurve near(gp_Pnt(p.x, p.y, p.z), e.curve);
                    for (int i = 1; i <= near.NbPoints() && !matched; ++i)
                        matched = near.Distance(i) < bar + offSection(near.Point(i), peerFace);
                }
                EXPECT_TRUE(matched) << at;
            }
        // ... and each of the peer's on one of ours.
        for (const PeerEdge& e : peer) {
            for (const PeerSample& q : e.samples)
                EXPECT_LT(distanceTo(curves, q.p), bar + q.off) << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Terrains, OcctContours, ::testing::ValuesIn(terrains()),
                         [](const auto& info) { return info.param.name; });
