// Curve/curve intersection against Open CASCADE: GeomAPI_ExtremaCurveCurve
// in space (its extrema at distance zero) and Geom2dAPI_InterCurveCurve in
// the plane (points and overlapping segments), on a table of pairs and on
// lines laid across the B-spline curves of real files. One bar for all:
// the same number of points, each within 1e-9 of the pair's size, and no
// near miss reported.
#include <gtest/gtest.h>

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_IntCS.hxx>
#include <Geom_Plane.hxx>
#include <Geom2d_Curve.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>

#include "PeerChecks.h"

using namespace pncurves_occt;

namespace {

constexpr double kPointBar = 1e-9;
// Where two curves touch, the distance between them grows with the square of
// the offset along them: the contact point is fixed only to about the square
// root of the rounding, whoever computes it. Rows of touching curves hold
// this bar.
constexpr double kContactBar = 1e-7;
// The relative tolerance the intersections are asked with.
constexpr double kTol = 1e-6;

struct ListFree {
    void operator()(CVCVXP* l) const { del_cvcvxp(l); }
};
using List = std::unique_ptr<CVCVXP, ListFree>;

double pairSize(const CURVE* a, const CURVE* b) {
    return std::max(sizeOf(a), sizeOf(b));
}

std::vector<SsPOINT> ours(const CURVE* a, const CURVE* b, bool planar) {
    int count = 0;
    CVCVXP* raw = nullptr;
    if (planar)
        bsp_int2d_cvcv(a, b, kTol, &count, &raw);
    else
        bsp_int3d_cvcv(a, b, kTol, &count, &raw);
    List l(raw);
    std::vector<SsPOINT> out;
    for (const CVCVXP* r = l.get(); r; r = r->next) {
        // Each record's parameters give its point on both curves.
        EXPECT_LT(distance(curvePoint(a, r->t1), r->point), kPointBar * pairSize(a, b));
        EXPECT_LT(distance(curvePoint(b, r->t2), r->point), kPointBar * pairSize(a, b));
        out.push_back(r->point);
    }
    EXPECT_EQ(count, static_cast<int>(out.size()));
    return out;
}

// Open CASCADE's meeting points in space: extrema at distance zero (within
// its own rounding), one per place.
std::vector<SsPOINT> theirs3d(const CURVE* a, const CURVE* b) {
    const double size = pairSize(a, b);
    GeomAPI_ExtremaCurveCurve ext(toOcct(a), toOcct(b));
    std::vector<SsPOINT> out;
    if (ext.Extrema().IsParallel())
        return out;
    for (int i = 1; i <= ext.NbExtrema(); ++i) {
        if (ext.Distance(i) > 1e-9 * size)
            continue;
        gp_Pnt p1, p2;
        ext.Points(i, p1, p2);
        const SsPOINT p{0.5 * (p1.X() + p2.X()), 0.5 * (p1.Y() + p2.Y()), 0.5 * (p1.Z() + p2.Z())};
        bool seen = false;
        for (const SsPOINT& q : out)
            seen |= distance(p, q) < 1e-7 * size;
        if (!seen)
            out.push_back(p);
    }
    return out;
}

// Open CASCADE's crossings of c with the plane through the segment P0P1
// across the direction along, kept where they lie on the segment.
std::vector<SsPOINT> theirsOnLine(const CURVE* c, SsPOINT P0, SsPOINT P1, SsPOINT along) {
    const SsPOINT dir = unitvec(subvec(P1, P0));
    const SsPOINT n = unitvec(subvec(along, mulvec(dot(along, dir), dir)));
    Handle(Geom_Plane) plane = new Geom_Plane(gp_Pnt(P0.x, P0.y, P0.z), gp_Dir(n.x, n.y, n.z));
    GeomAPI_IntCS inter(toOcct(c), plane);
    std::vector<SsPOINT> out;
    const double size = std::max(sizeOf(c), magvec(P0));
    for (int i = 1; inter.IsDone() && i <= inter.NbPoints(); ++i) {
        const gp_Pnt q = inter.Point(i);
        const SsPOINT p{q.X(), q.Y(), q.Z()};
        double t;
        SsPOINT foot;
        if (dist_ptln(p, P0, P1, &t, &foot) < 1e-9 * size && t >= 0 && t <= 1)
            out.push_back(p);
    }
    return out;
}

// In the plane: crossing points and the ends of overlapping stretches.
std::vector<SsPOINT> theirs2d(const CURVE* a, const CURVE* b) {
    Geom2dAPI_InterCurveCurve inter(ToOcct2d(a), ToOcct2d(b), 1e-10 * pairSize(a, b));
    std::vector<SsPOINT> out;
    for (int i = 1; i <= inter.NbPoints(); ++i)
        out.push_back({inter.Point(i).X(), inter.Point(i).Y(), 0});
    for (int i = 1; i <= inter.NbSegments(); ++i) {
        Handle(Geom2d_Curve) s1, s2;
        inter.Segment(i, s1, s2);

        for (double t : {s1->FirstParameter(), s1->LastParameter()}) {
            const gp_Pnt2d p = s1->Value(t);
            out.push_back({p.X(), p.Y(), 0});
        }
    }
    return out;
}

// Same number of points, each of ours near one of theirs.
void agree(const std::vector<SsPOINT>& mine, const std::vector<SsPOINT>& peer, double size,
           const std::string& name, double bar = kPointBar) {
    EXPECT_EQ(mine.size(), peer.size()) << name;
    double worst = 0;
    for (const SsPOINT& p : mine) {
        double best = INFINITY;
        for (const SsPOINT& q : peer)
            best = std::min(best, distance(p, q));
        worst = std::max(worst, best);
    }
    EXPECT_LE(worst / size, bar) << name;
}

void moveOnto(CURVE* b, double tb, const CURVE* a, double ta) {
    const SsPOINT p = curvePoint(a, ta), q = curvePoint(b, tb);
    translate_control(p.x - q.x, p.y - q.y, p.z - q.z, b->n, b->control);
}

struct PairCase {
    std::string name;
    std::function<std::pair<Curve, Curve>()> make;
    bool planar; // compared in the plane with Geom2dAPI_InterCurveCurve
    double bar = kPointBar;
};

std::vector<PairCase> pairCases() {
    std::vector<PairCase> c;
    c.push_back(
        {"crossing_cubics",
         [] {
             Curve a = CubicThrough({{0, 0, 0}, {2, 3, 0}, {4, -3, 0}, {6, 3, 0}, {8, 0, 0}});
             Curve b = CubicThrough({{-1, -1, 0}, {3, -0.5, 0}, {6, 0.5, 0}, {9, 1, 0}});
             return std::pair{std::move(a), std::move(b)};
         },
         true});
    c.push_back({"crossing_lines",
                 [] {
                     return std::pair{Curve(bsp_makeline({0, 0, 0}, {10, 4, 0})),
                                      Curve(bsp_makeline({2, 5, 0}, {7, -3, 0}))};
                 },
                 true});
    c.push_back({"collinear_overlap",
                 [] {
                     return std::pair{Curve(bsp_makeline({0, 0, 0}, {10, 4, 0})),
                                      Curve(bsp_makeline({5, 2, 0}, {20, 8, 0}))};
                 },
                 true});
    c.push_back({"coplanar_circles",
                 [] {
                     return std::pair{Curve(bsp_makecircle({0, 0, 0}, {3, 0, 0}, {0, 0, 1})),
                                      Curve(bsp_makecircle({4, 1, 0}, {6, 1, 0}, {0, 0, 1}))};
                 },
                 true});
    c.push_back({"arcs_of_one_circle",
                 [] {
                     return std::pair{
                         Curve(bsp_makearc({1, 1, 0}, {3, 1, 0}, {1, 3, 0}, {0, 0, 1})),
                         Curve(bsp_makearc({1, 1, 0}, {1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 0},
                                           {-1, 1, 0}, {0, 0, 1}))};
                 },
                 true});
    c.push_back({"circle_and_cubic",
                 [] {
                     Curve a(bsp_makecircle({4, 0, 0}, {7, 0, 0}, {0, 0, 1}));
                     Curve b = CubicThrough({{0, -4, 0}, {3, 1, 0}, {5, -1, 0}, {9, 4, 0}});
                     return std::pair{std::move(a), std::move(b)};
                 },
                 true});
    c.push_back({"tangent",
                 [] {
                     Curve a = CubicThrough({{0, 0, 0}, {3, 4, 0}, {6, 4, 0}, {9, 0, 0}});
                     // The line tangent at the top, y = 3.
                     return std::pair{std::move(a), Curve(bsp_makeline({1, 3, 0}, {8, 3, 0}))};
                 },
                 true, kContactBar});
    c.push_back(
        {"tangent_off_centre",
         [] {
             Curve a = CubicThrough({{0, 0, 0}, {2, 5, 0}, {7, 3, 0}, {9, -1, 0}});
             SsPOINT D[2];
             bsp_cvdif(a.get(), 0.3, 1, D);
             const SsPOINT d = mulvec(0.3, D[1]);
             return std::pair{std::move(a), Curve(bsp_makeline(subvec(D[0], d), addvec(D[0], d)))};
         },
         true, kContactBar});
    c.push_back(
        {"skew_3d",
         [] {
             Curve a = CubicThrough({{0, 0, 0}, {2, 3, 1}, {4, -3, 2}, {6, 3, -1}, {8, 0, 0}});
             Curve b = CubicThrough({{4, -4, -2}, {3, 0, 3}, {5, 1, -2}, {4, 4, 1}});
             moveOnto(b.get(), 0.45, a.get(), 0.63);
             return std::pair{std::move(a), std::move(b)};
         },
         false});
    c.push_back({"rational_3d",
                 [] {
                     std::mt19937_64 rng(140);
                     Curve a = randomCurve(rng, 3, true, Knots::Clamped, 3);
                     Curve b = randomCurve(rng, 2, true, Knots::Multiple, 3);
                     moveOnto(b.get(), 0.5 * (b->knot[2] + b->knot[b->n]), a.get(),
                              0.4 * a->knot[3] + 0.6 * a->knot[a->n]);
                     return std::pair{std::move(a), std::move(b)};
                 },
                 false});
    c.push_back(
        {"near_miss_3d",
         [] {
             Curve a = CubicThrough({{0, 0, 0}, {2, 3, 0}, {4, -3, 0}, {6, 3, 0}, {8, 0, 0}});
             SsPOINT D[2];
             bsp_cvdif(a.get(), 0.3, 1, D);
             const SsPOINT across = mulvec(0.5, unitvec({-D[1].y, D[1].x, 0}));
             Curve b(bsp_makeline(addvec(subvec(D[0], across), {0, 0, 0.002 - 1}),
                                  addvec(addvec(D[0], across), {0, 0, 0.002 + 1})));
             return std::pair{std::move(a), std::move(b)};
         },
         false});
    c.push_back(
        {"far_from_origin_3d",
         [] {
             Curve a = CubicThrough(
                 {{1200, -800, 400}, {1203, -797, 401}, {1206, -803, 399}, {1209, -799, 402}});
             Curve b = CubicThrough(
                 {{1204, -805, 398}, {1205, -800, 403}, {1203, -798, 397}, {1206, -794, 401}});
             moveOnto(b.get(), 0.5, a.get(), 0.55);
             return std::pair{std::move(a), std::move(b)};
         },
         false});
    return c;
}

class OcctCurveCurve : public ::testing::TestWithParam<PairCase> {};

} // namespace

TEST_P(OcctCurveCurve, AgreesWithOpenCascade) {
    auto [a, b] = GetParam().make();
    const double size = pairSize(a.get(), b.get());
    const std::string& name = GetParam().name;
    if (GetParam().planar) {
        const double bar = GetParam().bar;
        agree(ours(a.get(), b.get(), true), theirs2d(a.get(), b.get()), size, name + " 2d", bar);
        agree(ours(a.get(), b.get(), false), theirs2d(a.get(), b.get()), size, name + " 3d", bar);
    } else {
        agree(ours(a.get(), b.get(), false), theirs3d(a.get(), b.get()), size, name,
              GetParam().bar);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OcctCurveCurve, ::testing::ValuesIn(pairCases()),
                         [](const auto& info) { return info.param.name; });

// A line laid across every B-spline curve of real files, through one of its
// points: millimetre data far from the origin, degrees up to 11. Open
// CASCADE's extrema miss many of these crossings (for curves of bearing.iges
// 0.02 long they report 3e-5 where the two meet, though its own curve passes
// through the point), so its crossings of the curve with a plane through
// the line (GeomAPI_IntCS) that lie on the line are the peer here.
TEST(OcctCurveCurve, LinesAcrossRealCurves) {
    for (const char* path : {"iges/bearing.iges", "step/linkrods.step", "step/screw.step"}) {
        RealGeometry g;
        ASSERT_TRUE(readGeometry(std::string(DV_DATA_DIR) + "/" + path, &g)) << path;
        int compared = 0;
        for (const Handle(Geom_BSplineCurve) & occ : g.curves) {
            Curve c = fromOcct(occ);
            const double lo = c->knot[c->k - 1], hi = c->knot[c->n];
            SsPOINT D[2];
            bsp_cvdif(c.get(), lo + 0.37 * (hi - lo), 1, D);
            const double len = extent(c.get());
            if (!(magvec(D[1]) > 0) || !(len > 0) || bsp_cvinq_line(c.get()))
                continue;
            // Across the tangent, tilted out of any plane the curve lies in.
            SsPOINT side = cross(D[1], {0.3, -0.5, 0.8});
            if (magvec(side) < 1e-6 * magvec(D[1]))
                side = cross(D[1], {1, 0, 0});
            side = mulvec(0.4 * len, unitvec(side));
            Curve line(bsp_makeline(subvec(D[0], side), addvec(D[0], side)));
            const double size = pairSize(c.get(), line.get());
            agree(ours(c.get(), line.get(), false),
                  theirsOnLine(c.get(), subvec(D[0], side), addvec(D[0], side), D[1]), size,
                  std::string(path) + " curve " + std::to_string(compared));
            ++compared;
        }
        EXPECT_GE(compared, 3) << path;
    }
}

// A curve and a reversed piece of itself in the plane. Open CASCADE gives
// such a stretch in parts, with gaps and with ends fixed only to its
// polygons (3e-4 of the range here): it is no peer for the ends themselves.
// Ours are the stretch's exact ends; every part and point of Open CASCADE
// lies on that stretch, and its parts reach both ends within 1e-3.
TEST(OcctCurveCurve, SharedStretchHoldsOpenCascadesParts) {
    Curve a = CubicThrough({{0, 0, 0}, {2, 3, 0}, {4, -3, 0}, {6, 3, 0}, {8, 0, 0}});
    CURVE *f = nullptr, *s = nullptr, *g = nullptr, *h = nullptr;
    ASSERT_EQ(bsp_cvsplit(a.get(), 0.35, &f, &s), 1);
    ASSERT_EQ(bsp_cvsplit(s, 0.7, &g, &h), 1);
    bsp_cvdel(f);
    bsp_cvdel(s);
    bsp_cvdel(h);
    Curve b(g);
    bsp_cvreverse(b.get());
    for (bool planar : {true, false}) {
        int count = 0;
        CVCVXP* raw = nullptr;
        const short code = planar ? bsp_int2d_cvcv(a.get(), b.get(), kTol, &count, &raw)
                                  : bsp_int3d_cvcv(a.get(), b.get(), kTol, &count, &raw);
        List l(raw);
        EXPECT_EQ(code, 3);
        ASSERT_EQ(count, 2);
        EXPECT_NEAR(l->t1, 0.35, 1e-12);
        EXPECT_NEAR(l->next->t1, 0.7, 1e-12);
    }
    Geom2dAPI_InterCurveCurve inter(ToOcct2d(a.get()), ToOcct2d(b.get()),
                                    1e-10 * pairSize(a.get(), b.get()));
    ASSERT_GT(inter.NbSegments(), 0);
    double lo = 1, hi = 0;
    auto on = [&](double t) {
        EXPECT_GE(t, 0.35 - 1e-3);
        EXPECT_LE(t, 0.7 + 1e-3);
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    };
    for (int i = 1; i <= inter.NbSegments(); ++i) {
        Handle(Geom2d_Curve) s1, s2;
        inter.Segment(i, s1, s2);
        on(s1->FirstParameter());
        on(s1->LastParameter());
    }
    for (int i = 1; i <= inter.NbPoints(); ++i)
        on(inter.Intersector().Point(i).ParamOnFirst());
    EXPECT_NEAR(lo, 0.35, 1e-3);
    EXPECT_NEAR(hi, 0.7, 1e-3);
}

namespace {

// The distance of p from c: Gauss-Newton from the nearest of many samples.
double distanceFrom(const CURVE* c, SsPOINT p) {
    const double lo = c->knot[c->k - 1], hi = c->knot[c->n];
    double u = lo, best = INFINITY;
    for (int i = 0; i <= 400; ++i) {
        const double t = lo + (hi - lo) * i / 400.0, d = distance(curvePoint(c, t), p);
        if (d < best)
            best = d, u = t;
    }
    for (int step = 0; step < 30; ++step) {
        SsPOINT D[2];
        bsp_cvdif(c, u, 1, D);
        const double h = dot(D[1], D[1]);
        if (!(h > 0))
            break;
        u = std::clamp(u - dot(D[1], subvec(D[0], p)) / h, lo, hi);
        best = std::min(best, distance(curvePoint(c, u), p));
    }
    return best;
}

} // namespace

// Every pair of B-spline curves of real files whose boxes meet: the edges
// of neighbouring faces end on one another (gaps of 1e-9 mm) and often are
// one curve twice. Each record lies within the tolerance of both curves; a
// pair that shares a stretch gives its ends, and the curves run on one
// another between them.
TEST(OcctCurveCurve, PairsOfRealCurves) {
    int shared = 0;
    for (const char* path : {"iges/bearing.iges", "step/linkrods.step", "step/screw.step"}) {
        RealGeometry g;
        ASSERT_TRUE(readGeometry(std::string(DV_DATA_DIR) + "/" + path, &g)) << path;
        std::vector<Curve> cs;
        for (const Handle(Geom_BSplineCurve) & occ : g.curves)
            if (cs.size() < 300)
                cs.push_back(fromOcct(occ));
        for (size_t i = 0; i < cs.size(); ++i)
            for (size_t j = i + 1; j < cs.size(); ++j) {
                const CURVE *a = cs[i].get(), *b = cs[j].get();
                const BOX ba = minmax_box3d(a->n, a->control), bb = minmax_box3d(b->n, b->control);
                if (!overlap_box3d(&ba, &bb, 1e-6))
                    continue;
                const std::string name =
                    std::string(path) + " " + std::to_string(i) + "/" + std::to_string(j);
                int count = 0;
                CVCVXP* raw = nullptr;
                const short code = bsp_int3d_cvcv(a, b, kTol, &count, &raw);
                List l(raw);
                const double size = pairSize(a, b);
                std::vector<CVCVXP> r;
                for (const CVCVXP* x = l.get(); x; x = x->next) {
                    EXPECT_LE(distance(curvePoint(a, x->t1), x->point), kTol * size) << name;
                    EXPECT_LE(distance(curvePoint(b, x->t2), x->point), kTol * size) << name;
                    r.push_back(*x);
                }
                EXPECT_EQ(count, static_cast<int>(r.size())) << name;
                if (code != 3)
                    continue;
                ++shared;
                ASSERT_EQ(r.size(), 2u) << name;
                const double lo = std::min(r[0].t1, r[1].t1), hi = std::max(r[0].t1, r[1].t1);
                for (double f : {0.25, 0.5, 0.75})
                    EXPECT_LT(distanceFrom(b, curvePoint(a, lo + f * (hi - lo))), kPointBar * size)
                        << name;
            }
    }
    EXPECT_GT(shared, 0);
}
