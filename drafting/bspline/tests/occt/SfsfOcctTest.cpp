// Surface/surface intersection against Open CASCADE's GeomAPI_IntSS on a
// table of pairs: the same number of branches, every point we trace within
// 1e-5 of the pair's extent of one of the peer's curves, and the peer's
// curves within the same of ours (the B-spline curves the second form
// makes).
#include <gtest/gtest.h>

#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Curve.hxx>

#include <functional>

#include "PeerChecks.h"
#include "Shapes.h"
#include "pncurves/sfsf.h"

using namespace pncurves_occt;

namespace {

constexpr double kCurveBar = 1e-5;

double pairExtent(const SURFACE* a, const SURFACE* b) {
    return std::max(extent(a), extent(b));
}

struct Ours {
    short code = 0;
    std::vector<std::vector<XPOINT>> chains;
    std::vector<Curve> curves;
};

Ours ours(const SURFACE* a, const SURFACE* b) {
    Ours o;
    XCURVE** raw = nullptr;
    int n = 0;
    o.code = bsp_xintsfsf_all(a, b, &raw, &n);
    for (int i = 0; i < n; ++i) {
        o.chains.emplace_back(raw[i]->point, raw[i]->point + raw[i]->n);
        EXPECT_EQ(raw[i]->surface1, a);
        EXPECT_EQ(raw[i]->surface2, b);
        FreeXcurve(raw[i]);
    }
    std::free(raw);
    CURVE** cs = nullptr;
    int m = 0;
    bsp_xintsfsf_curves(a, b, 1e-6 * pairExtent(a, b), &m, &cs);
    for (int i = 0; i < m; ++i)
        o.curves.emplace_back(cs[i]);
    std::free(cs);
    EXPECT_EQ(o.curves.size(), o.chains.size());
    return o;
}

// Open CASCADE gives a closed branch in arcs: curves that end where another
// begins are one branch.
size_t branches(const std::vector<Handle(Geom_Curve)>& cs, double close) {
    std::vector<int> group(cs.size());
    for (size_t i = 0; i < cs.size(); ++i)
        group[i] = static_cast<int>(i);
    auto root = [&](int i) {
        while (group[i] != i)
            i = group[i];
        return i;
    };
    for (size_t i = 0; i < cs.size(); ++i)
        for (size_t j = i + 1; j < cs.size(); ++j)
            for (double s : {cs[i]->FirstParameter(), cs[i]->LastParameter()})
                for (double t : {cs[j]->FirstParameter(), cs[j]->LastParameter()})
                    if (cs[i]->Value(s).Distance(cs[j]->Value(t)) < close)
                        group[root(static_cast<int>(i))] = root(static_cast<int>(j));
    size_t n = 0;
    for (size_t i = 0; i < cs.size(); ++i)
        n += root(static_cast<int>(i)) == static_cast<int>(i) ? 1 : 0;
    return n;
}

std::vector<Handle(Geom_Curve)> theirs(const SURFACE* a, const SURFACE* b) {
    GeomAPI_IntSS inter(toOcct(a), toOcct(b), 1e-7 * pairExtent(a, b));
    std::vector<Handle(Geom_Curve)> out;
    for (int i = 1; inter.IsDone() && i <= inter.NbLines(); ++i)
        out.push_back(inter.Line(i));
    return out;
}

struct PairCase {
    std::string name;
    std::function<std::pair<Surface, Surface>()> make;
};

std::vector<PairCase> cases() {
    std::vector<PairCase> c;
    c.push_back({"plane_plane", [] {
                     return std::pair{makePlaneAt({0, 0, 0}, {4, 0, 0}, {0, 4, 0}),
                                      makePlaneAt({1, -1, -2}, {0.5, 6, 0}, {0, 0, 4})};
                 }});
    c.push_back({"plane_across_cylinder", [] {
                     return std::pair{makePlaneAt({-3, -3, 1}, {6, 0, 0.5}, {0, 6, 0.3}),
                                      makeCylinder({0, 0, 0}, 1.5, -1, 4)};
                 }});
    c.push_back({"plane_along_cylinder", [] {
                     return std::pair{makePlaneAt({0.5, -3, -2}, {0, 6, 0}, {0.2, 0, 7}),
                                      makeCylinder({0, 0, 0}, 1.5, -1, 4)};
                 }});
    c.push_back({"sphere_sphere", [] {
                     return std::pair{makeSphere({0, 0, 0}, 2), makeSphere({1.5, 0.5, 0.3}, 1.4)};
                 }});
    c.push_back({"two_bsplines_one_branch", [] {
                     Surface b = makeWavy({0, 0, 0}, 0.6);
                     // Stood up across the first.
                     for (int i = 0; i < b->nu * b->nv; ++i) {
                         const SsPOINT p = contovec(b->control[i]);
                         b->control[i] = makecon({p.x, p.z + 0.3 * p.x + 3.1, p.y - 3.0});
                     }
                     return std::pair{makeWavy(), std::move(b)};
                 }});
    c.push_back(
        {"bspline_and_plane_several_branches", [] {
             return std::pair{makeWavy(), makePlaneAt({-1, -1, 0.15}, {9, 0, 0.1}, {0, 9, -0.05})};
         }});
    c.push_back({"sphere_touching_plane", [] {
                     return std::pair{makeSphere({0.3, 0.2, 2}, 2),
                                      makePlaneAt({-3, -3, 0}, {6, 0, 0}, {0, 6, 0})};
                 }});
    c.push_back({"sphere_touching_sphere", [] {
                     return std::pair{makeSphere({0, 0, 0}, 2), makeSphere({2.4, 1.8, 1.2}, 1)};
                 }});
    c.push_back({"more_than_ten_branches", [] {
                     return std::pair{makeCorrugated(24, 10, 4.0, 1.0),
                                      makePlaneAt({-1, -1, 0.3}, {12, 0, 0}, {0, 12, 0})};
                 }});
    return c;
}

class OcctSurfaceSurface : public ::testing::TestWithParam<PairCase> {};

} // namespace

TEST_P(OcctSurfaceSurface, AgreesWithOpenCascade) {
    auto [a, b] = GetParam().make();
    const std::string& name = GetParam().name;
    const double size = pairExtent(a.get(), b.get());
    const Ours mine = ours(a.get(), b.get());
    const std::vector<Handle(Geom_Curve)> peer = theirs(a.get(), b.get());
    EXPECT_EQ(mine.chains.size(), branches(peer, 1e-7 * size)) << name;
    EXPECT_NE(mine.code, BSP_XINT_FAILED) << name;
    double worst = 0;
    for (const auto& chain : mine.chains)
        for (const XPOINT& p : chain) {
            worst = std::max(worst, distanceTo(peer, p.p));
            // The parameters give the point on both surfaces.
            EXPECT_LT(distance(surfacePoint(a.get(), p.ua, p.va), p.p), 1e-9 * size) << name;
            EXPECT_LT(distance(surfacePoint(b.get(), p.ub, p.vb), p.p), 1e-9 * size) << name;
        }
    EXPECT_LE(worst / size, kCurveBar) << name;
    double back = 0;
    for (const Handle(Geom_Curve) & c : peer)
        for (int i = 0; i <= 20; ++i) {
            const double t =
                c->FirstParameter() + (c->LastParameter() - c->FirstParameter()) * i / 20;
            const gp_Pnt q = c->Value(t);
            back = std::max(back, distanceTo(mine.curves, {q.X(), q.Y(), q.Z()}));
        }
    EXPECT_LE(back / size, kCurveBar) << name;
}

INSTANTIATE_TEST_SUITE_P(Table, OcctSurfaceSurface, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// A plane through the middle of each of the first B-spline surfaces of real
// files, across it: millimetre data, many patches, rational nets.
TEST(OcctSurfaceSurface, PlanesThroughRealSurfaces) {
    for (const char* path : {"iges/bearing.iges", "iges/hammer.iges", "step/linkrods.step"}) {
        RealGeometry g;
        ASSERT_TRUE(readGeometry(std::string(DV_DATA_DIR) + "/" + path, &g)) << path;
        int compared = 0;
        for (const Handle(Geom_BSplineSurface) & occ : g.surfaces) {
            if (compared >= 12)
                break;
            Surface s = fromOcct(occ);
            const double u = 0.5 * (s->uknot[s->ku - 1] + s->uknot[s->nu]);
            const double v = 0.5 * (s->vknot[s->kv - 1] + s->vknot[s->nv]);
            SsPOINT D[20][20];
            bsp_sfdif(s.get(), u, v, 1, 1, D);
            const SsPOINT n = unitvec(cross(D[1][0], D[0][1]));
            if (!std::isfinite(n.x))
                continue;
            // The plane holds the normal and leans off the u direction.
            const SsPOINT e1 = mulvec(1.5 * extent(s.get()), n);
            const SsPOINT e2 =
                mulvec(1.5 * extent(s.get()),
                       unitvec(addvec(unitvec(D[0][1]), mulvec(0.4, unitvec(D[1][0])))));
            Surface plane =
                makePlaneAt(subvec(subvec(D[0][0], mulvec(0.5, e1)), mulvec(0.5, e2)), e1, e2);
            const std::string name = std::string(path) + " surface " + std::to_string(compared);
            const double size = pairExtent(s.get(), plane.get());
            const Ours mine = ours(s.get(), plane.get());
            const std::vector<Handle(Geom_Curve)> peer = theirs(s.get(), plane.get());
            EXPECT_EQ(mine.chains.size(), branches(peer, 1e-7 * size)) << name;
            for (const auto& chain : mine.chains)
                for (const XPOINT& p : chain)
                    EXPECT_LE(distanceTo(peer, p.p) / size, kCurveBar) << name;
            ++compared;
        }
        EXPECT_GE(compared, 3) << path;
    }
}
