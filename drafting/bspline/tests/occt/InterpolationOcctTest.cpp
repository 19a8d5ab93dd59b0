// Cubic interpolation against Open CASCADE's GeomAPI_Interpolate on the same
// points, parameters and end derivatives: rows of points and points sampled
// along the B-spline curves of real files, and the bicubic surface built
// row by row and column by column with Open CASCADE. One bar for all.
#include <gtest/gtest.h>

#include <GeomAPI_Interpolate.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include "PeerChecks.h"

using namespace pncurves_occt;

namespace {

// Poles and points of the two curves within this part of the data's size.
constexpr double kInterpolationBar = 1e-10;

// Open CASCADE's cubic through p at t with the derivatives d0, d1 taken as
// they stand; null when it refuses.
Handle(Geom_BSplineCurve)
    occtCubic(const std::vector<SsPOINT>& p, const std::vector<double>& t, SsPOINT d0, SsPOINT d1) {
    const int n = static_cast<int>(p.size());
    Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, n);
    Handle(TColStd_HArray1OfReal) par = new TColStd_HArray1OfReal(1, n);
    for (int i = 0; i < n; ++i) {
        pts->SetValue(i + 1, gp_Pnt(p[i].x, p[i].y, p[i].z));
        par->SetValue(i + 1, t[i]);
    }
    GeomAPI_Interpolate interp(pts, par, Standard_False, 1e-12);
    interp.Load(gp_Vec(d0.x, d0.y, d0.z), gp_Vec(d1.x, d1.y, d1.z), Standard_False);
    interp.Perform();
    if (!interp.IsDone())
        return nullptr;
    return interp.Curve();
}

double size(const std::vector<SsPOINT>& p) {
    double far = 0;
    for (const SsPOINT& q : p)
        far = std::max({far, std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
    return std::max(extent(p), far);
}

// The largest gap between our cubic and Open CASCADE's, relative to the
// data's size: poles, and points across the range.
double cubicGap(const std::vector<SsPOINT>& p) {
    const int n = static_cast<int>(p.size());
    Curve c(bspcv_cubic_interpol(n, p.data()));
    if (!c || c->n != n + 2)
        return INFINITY;
    const std::vector<double> t(c->knot + 3, c->knot + 3 + n);
    SsPOINT d0, d1;
    bspcv_bessel_tangents(n, t.data(), p.data(), &d0, &d1);
    if (distance(p[n - 1], p[0]) < 0.001)
        d0 = d1 = mulvec(0.5, addvec(d0, d1));
    Handle(Geom_BSplineCurve) occ = occtCubic(p, t, d0, d1);
    if (occ.IsNull() || occ->NbPoles() != c->n)
        return INFINITY;
    double gap = 0;
    for (int i = 0; i < c->n; ++i)
        gap = std::max(gap, gapTo(makevec(c->control[i]), occ->Pole(i + 1).XYZ()));
    for (double u : params(0, 1, 50))
        gap = std::max(gap, gapTo(curvePoint(c.get(), u), occ->Value(u).XYZ()));
    return gap / size(p);
}

class OcctInterpolation : public ::testing::TestWithParam<PointSet> {};

} // namespace

TEST_P(OcctInterpolation, CubicAgreesWithGeomApiInterpolate) {
    EXPECT_LE(cubicGap(GetParam().points), kInterpolationBar);
}

INSTANTIATE_TEST_SUITE_P(Table, OcctInterpolation, ::testing::ValuesIn(pointSets()),
                         [](const auto& info) { return info.param.name; });

// Points along every B-spline curve of real files: millimetre data far from
// the origin. Curves whose samples coincide (degenerate edges) are left out
// by rule: Open CASCADE refuses coincident points.
TEST(OcctInterpolation, PointsOfRealCurves) {
    for (const char* path : {"iges/bearing.iges", "step/linkrods.step", "iges/hammer.iges"}) {
        RealGeometry g;
        ASSERT_TRUE(readGeometry(std::string(DV_DATA_DIR) + "/" + path, &g)) << path;
        double worst = 0;
        int compared = 0;
        for (const Handle(Geom_BSplineCurve) & occ : g.curves) {
            const double lo = occ->FirstParameter(), hi = occ->LastParameter();
            std::vector<SsPOINT> p;
            for (double u : params(lo, hi, 11)) {
                const gp_Pnt q = occ->Value(u);
                p.push_back({q.X(), q.Y(), q.Z()});
            }
            bool distinct = true;
            for (size_t i = 1; i < p.size(); ++i)
                distinct &= distance(p[i], p[i - 1]) > 1e-6 * size(p);
            if (!distinct)
                continue;
            ++compared;
            worst = std::max(worst, cubicGap(p));
        }
        EXPECT_GT(compared, 5) << path;
        EXPECT_LE(worst, kInterpolationBar) << path;
    }
}

// The bicubic through a grid with boundary derivatives and twists is the
// cubic rule on the rows, then on the columns of their poles.
TEST(OcctInterpolation, BicubicSurfaceAgreesRowByRow) {
    const int m = 6, n = 5;
    std::vector<double> tu(m), tv(n);
    for (int i = 0; i < m; ++i)
        tu[i] = std::pow(i / (m - 1.0), 1.3);
    for (int j = 0; j < n; ++j)
        tv[j] = std::sin(0.5 * M_PI * j / (n - 1.0));
    auto S = [](double u, double v) {
        return SsPOINT{400 + 30 * u + 2 * v * v, -70 + 25 * v + u * v, 5 * std::sin(2 * u + v)};
    };
    auto Su = [](double u, double v) { return SsPOINT{30, v, 10 * std::cos(2 * u + v)}; };
    auto Sv = [](double u, double v) { return SsPOINT{4 * v, 25 + u, 5 * std::cos(2 * u + v)}; };
    auto Suv = [](double u, double v) { return SsPOINT{0, 1, -10 * std::sin(2 * u + v)}; };
    auto hom = [](SsPOINT p, double w) { return SsCONTROL{p.x, p.y, p.z, w}; };
    std::vector<std::vector<SsCONTROL>> grid(m, std::vector<SsCONTROL>(n));
    std::vector<SsCONTROL*> rows(m);
    std::vector<SsCONTROL> du0(n), du1(n), dv0(m), dv1(m);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j)
            grid[i][j] = hom(S(tu[i], tv[j]), 1);
        rows[i] = grid[i].data();
        dv0[i] = hom(Sv(tu[i], 0), 0);
        dv1[i] = hom(Sv(tu[i], 1), 0);
    }
    for (int j = 0; j < n; ++j) {
        du0[j] = hom(Su(0, tv[j]), 0);
        du1[j] = hom(Su(1, tv[j]), 0);
    }
    SsCONTROL* deriv[4] = {du0.data(), du1.data(), dv0.data(), dv1.data()};
    const SsCONTROL twist[4] = {hom(Suv(0, 0), 0), hom(Suv(1, 0), 0), hom(Suv(0, 1), 0),
                                hom(Suv(1, 1), 0)};
    std::vector<SsCONTROL> net((m + 2) * (n + 2));
    ASSERT_EQ(
        bspsf_cubic_c1inp4d(m, n, tu.data(), tv.data(), rows.data(), deriv, twist, net.data()), 1);
    // Open CASCADE: the rows at each v, the v derivative rows, then columns.
    auto poles = [&](Handle(Geom_BSplineCurve) c) {
        std::vector<SsPOINT> out;
        for (int i = 1; i <= c->NbPoles(); ++i)
            out.push_back({c->Pole(i).X(), c->Pole(i).Y(), c->Pole(i).Z()});
        return out;
    };
    std::vector<std::vector<SsPOINT>> rowPoles(n);
    for (int j = 0; j < n; ++j) {
        std::vector<SsPOINT> p(m);
        for (int i = 0; i < m; ++i)
            p[i] = S(tu[i], tv[j]);
        Handle(Geom_BSplineCurve) c = occtCubic(p, tu, Su(0, tv[j]), Su(1, tv[j]));
        ASSERT_FALSE(c.IsNull());
        rowPoles[j] = poles(c);
    }
    std::vector<SsPOINT> a(m), b(m);
    for (int i = 0; i < m; ++i) {
        a[i] = Sv(tu[i], 0);
        b[i] = Sv(tu[i], 1);
    }
    // The derivative rows are not points, but the rule is linear: the same
    // call gives their poles.
    const std::vector<SsPOINT> starts = poles(occtCubic(a, tu, Suv(0, 0), Suv(1, 0)));
    const std::vector<SsPOINT> ends = poles(occtCubic(b, tu, Suv(0, 1), Suv(1, 1)));
    double gap = 0;
    std::vector<SsPOINT> all;
    for (int c = 0; c < m + 2; ++c) {
        std::vector<SsPOINT> col(n);
        for (int j = 0; j < n; ++j)
            col[j] = rowPoles[j][c];
        const std::vector<SsPOINT> q = poles(occtCubic(col, tv, starts[c], ends[c]));
        ASSERT_EQ(static_cast<int>(q.size()), n + 2);
        for (int r = 0; r < n + 2; ++r) {
            gap = std::max(gap, distance(makevec(net[r * (m + 2) + c]), q[r]));
            all.push_back(q[r]);
        }
    }
    EXPECT_LE(gap / size(all), kInterpolationBar);
}
