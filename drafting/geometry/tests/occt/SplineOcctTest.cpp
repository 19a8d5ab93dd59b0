// Evaluation, knot insertion, splitting and trimming of random rational
// splines against Open CASCADE's Geom_BSplineCurve.
#include <gtest/gtest.h>

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"

namespace {

struct Random {
    std::mt19937 gen;
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(gen); }
};

// A clamped spline of the given order and count with random interior knots
// (some repeated), weights and control points of the given size.
PnGeSpline RandomSpline(Random& r, int k, int n, double size) {
    PnArrayTemplate<double> knots;
    PnArrayTemplate<PnGeControl> ctl;
    std::vector<double> inner;
    for (int i = 0; i < n - k; ++i)
        inner.push_back(r.Uniform(0.05, 0.95));
    std::sort(inner.begin(), inner.end());
    if (k >= 3 && inner.size() >= 2 && r.Uniform(0, 1) < 0.3)
        inner[1] = inner[0]; // a double knot
    for (int i = 0; i < k; ++i)
        knots.Add(0.0);
    for (double v : inner)
        knots.Add(v);
    for (int i = 0; i < k; ++i)
        knots.Add(1.0);
    for (int i = 0; i < n; ++i)
        ctl.Add(PnGeControl(PnGePoint(r.Uniform(-size, size), r.Uniform(-size, size), 0.0),
                            r.Uniform(0.5, 2.0)));
    return PnGeSpline(static_cast<short>(k), static_cast<short>(n), knots, ctl, 401);
}

Handle(Geom_BSplineCurve) ToOcct(const PnGeSpline& s) {
    const int k = s.Order(), n = s.Count();
    TColgp_Array1OfPnt poles(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int i = 0; i < n; ++i) {
        const PnGePoint p = s.ControlAt(i).GetPt();
        poles.SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
        weights.SetValue(i + 1, s.ControlAt(i).w);
    }
    std::vector<double> values;
    std::vector<int> mults;
    for (int i = 0; i < n + k; ++i) {
        if (!values.empty() && s.KnotAt(i) == values.back()) {
            ++mults.back();
        } else {
            values.push_back(s.KnotAt(i));
            mults.push_back(1);
        }
    }
    TColStd_Array1OfReal kv(1, static_cast<int>(values.size()));
    TColStd_Array1OfInteger km(1, static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        kv.SetValue(static_cast<int>(i) + 1, values[i]);
        km.SetValue(static_cast<int>(i) + 1, mults[i]);
    }
    return new Geom_BSplineCurve(poles, weights, kv, km, k - 1);
}

void ExpectSameCurve(const PnGeSpline& s, const Handle(Geom_BSplineCurve) & c, double tol,
                     int samples = 101) {
    const double t0 = s.KnotAt(s.Order() - 1), t1 = s.KnotAt(s.Count());
    const double c0 = c->FirstParameter(), c1 = c->LastParameter();
    for (int i = 0; i < samples; ++i) {
        const double f = double(i) / (samples - 1);
        PnGePoint out[1];
        ASSERT_EQ(s.BspPoint(t0 + (t1 - t0) * f, 0, out), 1);
        const gp_Pnt p = c->Value(c0 + (c1 - c0) * f);
        EXPECT_NEAR(out[0].x, p.X(), tol);
        EXPECT_NEAR(out[0].y, p.Y(), tol);
    }
}

} // namespace

TEST(SplineAgainstOcct, PointsAndDerivatives) {
    Random r{std::mt19937(11)};
    for (int trial = 0; trial < 60; ++trial) {
        const int k = 2 + trial % 6, n = k + trial % 7;
        const double size = trial % 3 == 0 ? 1e-3 : (trial % 3 == 1 ? 1.0 : 1e3);
        const PnGeSpline s = RandomSpline(r, k, n, size);
        const Handle(Geom_BSplineCurve) c = ToOcct(s);
        const double tol = 1e-12 * size * 10;
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            PnGePoint out[3];
            ASSERT_GE(s.BspPoint(t, 2, out), 1);
            gp_Pnt p;
            gp_Vec d1, d2;
            c->D2(t, p, d1, d2);
            EXPECT_NEAR(out[0].x, p.X(), tol);
            EXPECT_NEAR(out[0].y, p.Y(), tol);
            // Derivatives grow with the knot density; compare relatively.
            const double s1 = std::max(1.0, d1.Magnitude()), s2 = std::max(1.0, d2.Magnitude());
            EXPECT_NEAR(out[1].x, d1.X(), 1e-9 * s1) << "k " << k << " t " << t;
            EXPECT_NEAR(out[1].y, d1.Y(), 1e-9 * s1);
            if (k > 2) {
                EXPECT_NEAR(out[2].x, d2.X(), 1e-8 * s2);
                EXPECT_NEAR(out[2].y, d2.Y(), 1e-8 * s2);
            }
        }
    }
}

TEST(SplineAgainstOcct, KnotInsertionSplitAndTrim) {
    Random r{std::mt19937(7)};
    for (int trial = 0; trial < 40; ++trial) {
        const int k = 2 + trial % 5, n = k + 1 + trial % 5;
        const double size = trial % 2 ? 1.0 : 1e3;
        const double tol = 1e-12 * size * 10;
        PnGeSpline s = RandomSpline(r, k, n, size);
        const Handle(Geom_BSplineCurve) c = ToOcct(s);

        const double t = r.Uniform(0.1, 0.9);
        PnGeSpline inserted(s);
        ASSERT_GT(inserted.KnotInsert(t, 1), 0);
        EXPECT_EQ(inserted.Count(), n + 1);
        Handle(Geom_BSplineCurve) ci = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
        ci->InsertKnot(t, 1);
        ASSERT_EQ(ci->NbPoles(), inserted.Count());
        for (int i = 0; i < inserted.Count(); ++i) {
            const PnGePoint p = inserted.ControlAt(i).GetPt();
            EXPECT_NEAR(p.x, ci->Pole(i + 1).X(), tol);
            EXPECT_NEAR(p.y, ci->Pole(i + 1).Y(), tol);
            EXPECT_NEAR(inserted.ControlAt(i).w, ci->Weight(i + 1), 1e-12);
        }
        ExpectSameCurve(inserted, c, tol);

        PnGeSpline* parts[2] = {nullptr, nullptr};
        ASSERT_EQ(s.SplitBspline(t, parts), 1);
        std::unique_ptr<PnGeSpline> a(parts[0]), b(parts[1]);
        Handle(Geom_BSplineCurve) ca = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
        Handle(Geom_BSplineCurve) cb = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
        ca->Segment(0.0, t);
        cb->Segment(t, 1.0);
        EXPECT_DOUBLE_EQ(a->KnotAt(0), 0.0);
        EXPECT_DOUBLE_EQ(b->KnotAt(b->Count() + b->Order() - 1), 1.0);
        ExpectSameCurve(*a, ca, tol);
        ExpectSameCurve(*b, cb, tol);

        // Trimming at the curve point of t keeps the part after it.
        PnGePoint cut = s.PointAtParam(t);
        PnGeSpline trimmed(s);
        ASSERT_EQ(trimmed.Trim(1, &cut), 1) << "k " << k << " n " << n << " t " << t;
        ExpectSameCurve(trimmed, cb, 1e-9 * size);
    }
}

TEST(SplineAgainstOcct, BezierTypeSplineKeepsTheCurve) {
    Random r{std::mt19937(3)};
    for (int trial = 0; trial < 20; ++trial) {
        const int k = 3 + trial % 3, n = k + 3;
        const PnGeSpline s = RandomSpline(r, k, n, 10.0);
        std::unique_ptr<PnGeSpline> b(s.ConvertSplToBezTypeSpline());
        ExpectSameCurve(*b, ToOcct(s), 1e-10, 301);
        for (int i = b->Order(); i < b->Count(); ++i) {
            int mult = 0;
            for (int j = 0; j < b->Count() + b->Order(); ++j)
                mult += b->KnotAt(j) == b->KnotAt(i);
            EXPECT_EQ(mult, k - 1);
        }
    }
}
