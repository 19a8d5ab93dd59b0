// Skins between two rails through their sections, curves made compatible,
// curves stretched between two points, and joined segments and patches.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "Captured.h"
#include "Fixtures.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

// Shorthand for the point lists below. The braces in CubicThrough and the line factories take it
// where an SsPOINT is wanted.
SsPOINT P(double x, double y, double z) {
    return getvec(x, y, z);
}

// A curve with n points of order k runs over knot[k - 1] .. knot[n], which need not be the first
// and last knots of the array. For 5 points of order 4 on 0 0 0 0 0.2 1 1 1 1, that is knot[3] = 0
// to knot[5] = 1.
SsPOINT startOf(const CURVE* c) {
    return curvePoint(c, c->knot[c->k - 1]);
}
SsPOINT endOf(const CURVE* c) {
    return curvePoint(c, c->knot[c->n]);
}

// The largest gap between the surface's iso-curve at u and the section,
// both over their whole ranges (the section turned to start on the rail
// the surface starts on).
double isoGap(const SURFACE* s, double u, const CURVE* section) {
    // Reversing and reparameterising change a curve in place, so they work on a copy. The caller
    // goes on to check that the section itself was left alone.
    Curve c(bsp_cvcopy(section));
    const SsPOINT first = surfacePoint(s, u, s->vknot[s->kv - 1]);
    // Whichever end lies nearer to the surface's point at the start of v becomes the start. A
    // section given from the second rail to the first is turned here before any points are
    // compared.
    if (distance(first, startOf(c.get())) > distance(first, endOf(c.get())))
        bsp_cvreverse(c.get());
    // The copy takes the surface's own v range so that one v can be put to both. The gap is
    // therefore measured between points of equal parameter, and a section of the right shape but
    // with another speed along it would show as a gap too.
    bsp_cvreparameter(c.get(), s->vknot[s->kv - 1], s->vknot[s->nv]);
    double gap = 0;
    for (double v : params(s->vknot[s->kv - 1], s->vknot[s->nv], 40))
        gap = std::max(gap, distance(surfacePoint(s, u, v), curvePoint(c.get(), v)));
    return gap;
}

// The rail parameter (over 0 .. 1) at which the section stands.
double standsAt(const CURVE* rail, const CURVE* section) {
    // The copy of the rail is put on 0 .. 1 because callers hand the result straight to isoGap as
    // the surface's u.
    Curve r(bsp_cvcopy(rail));
    bsp_cvreparameter(r.get(), 0, 1);
    // Both parameters start at -1, outside the rail's range, and -1 is also the answer when
    // neither end of the section lies within 1e-3 of the rail.
    double t = -1, t2 = -1;
    SsPOINT a = startOf(section), b = endOf(section);
    const int first = bsp_cvcheckpt(r.get(), &a, &t, 1e-3);
    const int last = bsp_cvcheckpt(r.get(), &b, &t2, 1e-3);
    // The section's start is preferred. Its end counts when the start is off this rail, as with
    // the middle section of curved_rails_mixed_sections, which begins on the second rail.
    return first ? t : last ? t2 : -1;
}

// One row of the skinning table. Rails and sections are held as functions that build them anew on
// each call, so a row can be copied out of the initializer list without two rows sharing a curve.
struct SkinCase {
    std::string name;
    std::function<Curve()> r1, r2;
    std::function<std::vector<Curve>()> sections;
    bool polynomial; // the surface's v = 0 edge is then the first rail
};

std::vector<SkinCase> skinCases() {
    // Returns a factory, not a curve. The inner lambda must capture the two points by value, since
    // a and b are gone by the time the factory is called.
    auto line = [](SsPOINT a, SsPOINT b) { return [=] { return Curve(bsp_makeline(a, b)); }; };
    // These points, and those of curvedR2, are written out again inside the sections of
    // curved_rails_mixed_sections. Change both places together, or the middle section no longer
    // ends on the rails.
    auto curvedR1 = [] {
        return CubicThrough({P(0, 0, 0), P(3, -1, 1), P(6, 1, 0), P(9, 0, 2), P(12, 0, 0)});
    };
    auto curvedR2 = [] { return CubicThrough({P(0, 6, 0), P(4, 7, 1), P(8, 5, 0), P(12, 6, 1)}); };
    return {
        {"straight_rails_two_lines", line(P(0, 0, 0), P(10, 0, 0)), line(P(0, 5, 0), P(10, 5, 0)),
         [] {
             std::vector<Curve> s;
             s.emplace_back(bsp_makeline(P(0, 0, 0), P(0, 5, 0)));
             s.emplace_back(bsp_makeline(P(10, 0, 0), P(10, 5, 0)));
             return s;
         },
         true},
        {"second_rail_backwards", line(P(0, 0, 0), P(10, 0, 0)), line(P(10, 5, 0), P(0, 5, 0)),
         [] {
             std::vector<Curve> s;
             s.emplace_back(bsp_makeline(P(0, 0, 0), P(0, 5, 0)));
             s.emplace_back(bsp_makeline(P(10, 0, 0), P(10, 5, 0)));
             return s;
         },
         true},
        {"curved_rails_mixed_sections", curvedR1, curvedR2,
         [] {
             std::vector<Curve> s;
             // Quadratic with two interior knots, at the start.
             s.push_back(makeCurve({0, 0, 0, 0.3, 0.5, 1, 1, 1},
                                   {getcon(0, 0, 0, 1), getcon(0, 2, 2, 1), getcon(0, 3, 3, 1),
                                    getcon(0, 4, 1, 1), getcon(0, 6, 0, 1)}));
             // A cubic in the middle, given from the second rail to the first,
             // with uneven knots that reversing mirrors.
             Curve mid(bsp_cvnew(5, 4));
             // Five points of order 4 need nine knots, here with a single interior one at 0.2.
             // Reversal moves it to 0.8, so a skin that turned the points but not the knots would
             // miss the section.
             const double U[] = {0, 0, 0, 0, 0.2, 1, 1, 1, 1};
             std::copy(U, U + 9, mid->knot);
             // The section meets the first rail at parameter 0.45 and the second at 0.5, so it
             // does not simply join equal parameters of the two rails.
             const SsPOINT a = curvePoint(
                 CubicThrough({P(0, 0, 0), P(3, -1, 1), P(6, 1, 0), P(9, 0, 2), P(12, 0, 0)}).get(),
                 0.45);
             const SsPOINT b = curvePoint(
                 CubicThrough({P(0, 6, 0), P(4, 7, 1), P(8, 5, 0), P(12, 6, 1)}).get(), 0.5);
             for (int i = 0; i < 5; ++i) {
                 // Steps in quarters along the chord from b on the second rail (i = 0) to a on the
                 // first (i = 4). The lift of 1.5 goes to points 1 and 3, which leaves both end
                 // points exactly on the rails.
                 SsPOINT q = addvec(b, mulvec(i / 4.0, subvec(a, b)));
                 q.z += (i == 1 || i == 3) ? 1.5 : 0.0;
                 mid->control[i] = makecon(q);
             }
             s.push_back(std::move(mid));
             // A rational quadratic on its own range at the end.
             s.push_back(makeCurve({2, 2, 2, 5, 5, 5}, {getcon(12, 0, 0, 1), getcon(12, 3, 4, 0.7),
                                                        getcon(12, 6, 1, 1)}));
             return s;
         },
         false},
        {"closed_rails", [] { return Curve(bsp_makecircle(P(0, 0, 0), P(5, 0, 0), P(0, 0, 1))); },
         [] { return Curve(bsp_makecircle(P(0, 0, 0), P(10, 0, 0), P(0, 0, 1))); },
         [] {
             std::vector<Curve> s;
             // The sections stand at (0, 5) and (-5, 0) on the inner ring and reach the outer ring
             // at twice the radius. Neither is at (5, 0), the point the inner ring is made from,
             // and they bulge to opposite sides in z.
             s.push_back(CubicThrough({P(0, 5, 0), P(0, 7, 2), P(0, 8, 2), P(0, 10, 0)}));
             s.push_back(CubicThrough({P(-5, 0, 0), P(-7, 0, -1), P(-8, 0, -1), P(-10, 0, 0)}));
             return s;
         },
         false},
    };
}

} // namespace

// Builds each case's skin, finds where each section stands on the first rail, and asks that the
// surface's iso-curve at that u be the section. Copies taken before the call show whether the
// inputs were altered.
TEST(Skinning, PassesThroughEverySection) {
    for (const SkinCase& k : skinCases()) {
        SCOPED_TRACE(k.name);
        Curve r1 = k.r1(), r2 = k.r2();
        std::vector<Curve> secs = k.sections();
        // The skinning call takes plain pointers. The handles in secs keep ownership and must
        // outlive raw.
        std::vector<CURVE*> raw;
        for (const Curve& c : secs)
            raw.push_back(c.get());
        std::vector<Curve> before;
        for (CURVE* c : raw)
            before.emplace_back(bsp_cvcopy(c));
        Curve r1Before(bsp_cvcopy(r1.get()));

        SURFACE* out = nullptr;
        const std::string said = Captured([&] {
            out = bsp_sfgen_uskin(r1.get(), r2.get(), static_cast<int>(raw.size()), raw.data());
        });
        // The result gets its owner before the first assertion, because a failing ASSERT returns
        // from the test at once.
        Surface s(out);
        ASSERT_TRUE(s) << said;
        EXPECT_EQ(said.find("bsp_cvcheckpt"), std::string::npos) << said;
        EXPECT_TRUE(bsp_sfcheck(s.get()));
        // The tolerance follows the size of the surface: one with an extent of 12 is allowed a gap
        // of 1.2e-5.
        const double bar = 1e-6 * extent(s.get());
        for (size_t j = 0; j < secs.size(); ++j) {
            const double t = standsAt(r1.get(), secs[j].get());
            // Stops on the -1 that standsAt gives for a section off the rail, which would
            // otherwise be used as a surface parameter.
            ASSERT_GE(t, 0.0) << "section " << j;
            EXPECT_LE(isoGap(s.get(), t, secs[j].get()), bar) << "section " << j;
            // The inputs are left as they were.
            EXPECT_EQ(curveGap(secs[j].get(), before[j].get()), 0.0);
        }
        EXPECT_EQ(curveGap(r1.get(), r1Before.get()), 0.0);
        if (k.polynomial) {
            // The rail is put on 0 .. 1 to match the surface's u, and points are compared at equal
            // u. The edge must keep the rail's parameterisation as well as its shape.
            Curve r(bsp_cvcopy(r1.get()));
            bsp_cvreparameter(r.get(), 0, 1);
            for (double u : params(0, 1, 40))
                EXPECT_LE(
                    distance(surfacePoint(s.get(), u, s->vknot[s->kv - 1]), curvePoint(r.get(), u)),
                    bar);
        }
    }
}

// Skins the same sections twice, with the second rail given in each direction, and compares the
// two surfaces at equal (u, v). Agreement shows that the rail was turned without disturbing the
// parameters.
TEST(Skinning, BackwardsSecondRailGivesTheSameSurface) {
    auto secs = [] {
        std::vector<Curve> s;
        s.push_back(CubicThrough({P(0, 0, 0), P(0, 2, 1), P(0, 3, 1), P(0, 5, 0)}));
        s.push_back(CubicThrough({P(10, 0, 0), P(10, 2, -1), P(10, 4, 0), P(10, 5, 0)}));
        return s;
    };
    Curve r1(bsp_makeline(P(0, 0, 0), P(10, 0, 0)));
    Curve fore(bsp_makeline(P(0, 5, 0), P(10, 5, 0))), back(bsp_makeline(P(10, 5, 0), P(0, 5, 0)));
    // Each call gets its own set of sections, so nothing the first call might do to its inputs
    // could carry over into the second.
    std::vector<Curve> a = secs(), b = secs();
    CURVE* ra[] = {a[0].get(), a[1].get()};
    CURVE* rb[] = {b[0].get(), b[1].get()};
    Surface sa(bsp_sfgen_uskin(r1.get(), fore.get(), 2, ra));
    Surface sb(bsp_sfgen_uskin(r1.get(), back.get(), 2, rb));
    ASSERT_TRUE(sa && sb);
    for (double u : params(0, 1, 10))
        for (double v : params(0, 1, 10))
            EXPECT_LE(distance(surfacePoint(sa.get(), u, v), surfacePoint(sb.get(), u, v)), 1e-9);
}

// With one section there is nothing to blend towards. The section must appear unchanged at u = 0,
// where it stands, and at u = 1 its ends must lie on the far ends of both rails.
TEST(Skinning, OneSectionIsCarriedBetweenTheRails) {
    Curve r1(bsp_makeline(P(0, 0, 0), P(10, 0, 0)));
    Curve r2 = CubicThrough({P(0, 5, 0), P(3, 8, 0), P(7, 8, 0), P(10, 5, 0)});
    Curve sec = CubicThrough({P(0, 0, 0), P(0, 2, 2), P(0, 3, 2), P(0, 5, 0)});
    CURVE* raw[] = {sec.get()};
    SURFACE* out = nullptr;
    const std::string said = Captured([&] { out = bsp_sfgen_uskin(r1.get(), r2.get(), 1, raw); });
    Surface s(out);
    ASSERT_TRUE(s);
    EXPECT_LE(isoGap(s.get(), 0, sec.get()), 1e-6 * extent(s.get()));
    // Both compatibility steps say they were given one curve.
    EXPECT_NE(said.find("greater than two"), std::string::npos);
    // At the far end the section stands stretched between the rails' ends.
    EXPECT_LE(distance(surfacePoint(s.get(), 1, 0), P(10, 0, 0)), 1e-6);
    EXPECT_LE(distance(surfacePoint(s.get(), 1, 1), P(10, 5, 0)), 1e-6);
}

TEST(Skinning, HostileInputsAreRefused) {
    Curve r1(bsp_makeline(P(0, 0, 0), P(10, 0, 0))), r2(bsp_makeline(P(0, 5, 0), P(10, 5, 0)));
    Curve sec(bsp_makeline(P(0, 0, 0), P(0, 5, 0)));
    // The damaged section and rail are copies, so sec and r1 stay usable as the sound arguments of
    // the other cases.
    Curve nan(bsp_cvcopy(sec.get()));
    nan->control[1].x = std::numeric_limits<double>::quiet_NaN();
    Curve badRail(bsp_cvcopy(r1.get()));
    badRail->knot[1] = std::numeric_limits<double>::infinity();
    CURVE* one[] = {sec.get()};
    CURVE* withNull[] = {sec.get(), nullptr};
    CURVE* withNan[] = {sec.get(), nan.get()};
    struct Case {
        const char* name;
        const CURVE* r1;
        const CURVE* r2;
        int count;
        CURVE* const* secs;
    };
    const Case cases[] = {
        {"no_sections", r1.get(), r2.get(), 0, one},
        {"null_array", r1.get(), r2.get(), 2, nullptr},
        {"negative_count", r1.get(), r2.get(), -3, one},
        {"null_section", r1.get(), r2.get(), 2, withNull},
        {"nan_section", r1.get(), r2.get(), 2, withNan},
        {"null_rail", nullptr, r2.get(), 1, one},
        {"infinite_knot_rail", badRail.get(), r2.get(), 1, one},
    };
    for (const Case& k : cases) {
        // The pointer starts at a value that is not null and is never followed. Finding nullptr
        // afterwards proves that the call returned it, and that out was not merely left as it
        // began.
        SURFACE* out = reinterpret_cast<SURFACE*>(1);
        const std::string said =
            Captured([&] { out = bsp_sfgen_uskin(k.r1, k.r2, k.count, k.secs); });
        EXPECT_EQ(out, nullptr) << k.name;
        EXPECT_NE(said.find("> Error : bsp_sfgen_uskin"), std::string::npos) << k.name << said;
    }
}

// Raises five curves of mixed degree to one order, merges their knots, and checks that they share
// a knot vector while still tracing the curves they were.
TEST(Compatibility, RaisedAndMergedCurvesEvaluateAsBefore) {
    std::mt19937_64 rng(1120);
    std::vector<Curve> curves;
    curves.push_back(randomCurve(rng, 1, false, Knots::Clamped, 3));
    curves.push_back(randomCurve(rng, 2, true, Knots::Multiple, 5));
    curves.push_back(randomCurve(rng, 3, false, Knots::Closed, 2));
    curves.push_back(randomCurve(rng, 4, true, Knots::Clamped, 6));
    curves.push_back(randomCurve(rng, 3, false, Knots::Clamped, 0)); // a Bezier segment
    std::vector<CURVE*> raw;
    std::vector<Curve> before;
    for (Curve& c : curves) {
        // Knot merging refuses curves on different ranges, so all are brought to 0 .. 1 first. The
        // copy is taken afterwards so that it has the same range for curveGap.
        bsp_cvreparameter(c.get(), 0, 1);
        before.emplace_back(bsp_cvcopy(c.get()));
        // Ownership moves to raw because the compatibility calls work on the array and may replace
        // its entries. The handles take the curves back at the end of the loop below. Until then
        // an ASSERT would return with the curves owned by nobody, so the checks in between are
        // EXPECTs.
        raw.push_back(c.release());
    }
    const int count = static_cast<int>(raw.size());
    bsp_cvraise_common(count, raw.data());
    bsp_cvknot_merge(count, raw.data());
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // The highest degree in the list is 4, which makes the common order 5.
        EXPECT_EQ(raw[i]->k, 5);
        EXPECT_EQ(raw[i]->n, raw[0]->n);
        // A curve has n + k knots. With unequal n the loop could read beyond the shorter array, so
        // the knots are compared only once the counts agree.
        if (raw[i]->n == raw[0]->n) {
            for (int j = 0; j < raw[i]->n + raw[i]->k; ++j)
                EXPECT_NEAR(raw[i]->knot[j], raw[0]->knot[j], 1e-3);
        }
        // The knots may differ by up to 1e-3, but the shape is held to 1e-9 of the curve's extent.
        // Raising the degree and inserting knots do not change a curve in exact arithmetic.
        EXPECT_LE(curveGap(raw[i], before[i].get(), 200), 1e-9 * extent(before[i].get()));
        curves[i].reset(raw[i]);
    }
}

TEST(Compatibility, RefusedInputsChangeNothing) {
    std::mt19937_64 rng(1121);
    Curve a = randomCurve(rng, 2, false, Knots::Clamped, 3);
    Curve b = randomCurve(rng, 2, false, Knots::Clamped, 1);
    bsp_cvreparameter(a.get(), 0, 1);
    bsp_cvreparameter(b.get(), 0, 2); // another range
    Curve b0(bsp_cvcopy(b.get()));
    CURVE* pair[] = {a.get(), b.get()};
    std::string said = Captured([&] { bsp_cvknot_merge(2, pair); });
    EXPECT_NE(said.find("range"), std::string::npos);
    // An inserted knot would bring a control point with it, so an unchanged n shows that the
    // refused merge added nothing.
    EXPECT_EQ(b->n, b0->n);

    CURVE* one[] = {a.get()};
    said = Captured([&] {
        bsp_cvraise_common(1, one);
        bsp_cvknot_merge(1, one);
    });
    EXPECT_NE(said.find("Number of curves must be greater than two."), std::string::npos);
    // Raising may put a new curve in the array, so the pointer itself is checked, here and after
    // the refusals below.
    EXPECT_EQ(one[0], a.get());

    Curve nan(bsp_cvcopy(a.get()));
    nan->control[0].w = std::numeric_limits<double>::quiet_NaN();
    CURVE* withNan[] = {b.get(), nan.get()};
    CURVE* withNull[] = {b.get(), nullptr};
    // Each call has a reason to refuse: a weight that is not a number, a null entry, or a count of
    // zero or less with no array at all.
    said = Captured([&] {
        bsp_cvraise_common(2, withNan);
        bsp_cvknot_merge(2, withNan);
        bsp_cvraise_common(2, withNull);
        bsp_cvknot_merge(2, withNull);
        bsp_cvraise_common(0, nullptr);
        bsp_cvknot_merge(-1, nullptr);
    });
    EXPECT_EQ(withNan[0], b.get());
    EXPECT_EQ(withNan[1], nan.get());
    EXPECT_EQ(b->n, b0->n);
}

// Stretches random curves between given points and checks their ends and weights, then that a
// second call moves nothing. Coincident points, a closed curve and a null curve follow as special
// cases.
TEST(Stretching, CurvesRunBetweenTheGivenPoints) {
    std::mt19937_64 rng(1122);
    struct Case {
        const char* name;
        SsPOINT s, e;
    };
    const Case cases[] = {
        {"anywhere", P(1, 2, 3), P(-4, 7, 2)},
        {"far_and_long", P(1000, -2000, 50), P(1100, -1900, 80)},
        {"along_x", P(0, 0, 0), P(-3, 0, 0)},
    };
    for (const Case& k : cases) {
        for (bool rational : {false, true}) {
            SCOPED_TRACE(k.name);
            Curve c = randomCurve(rng, 3, rational, Knots::Clamped);
            // Opposite directions need the fallback axis.
            const SsPOINT dir = subvec(endOf(c.get()), startOf(c.get()));
            // The end is asked for at s - dir, exactly opposite to the curve's own direction. The
            // cross product of two opposite directions is zero and gives no axis to turn about.
            // With dir = (2, 0, 0) and s = (1, 2, 3), the end must land on (-1, 2, 3).
            Curve flipped(bsp_cvcopy(c.get()));
            bsp_cvto2pt(flipped.get(), k.s, subvec(k.s, dir));
            EXPECT_LE(distance(endOf(flipped.get()), subvec(k.s, dir)), 1e-9 * magvec(dir) + 1e-9);

            Curve w0(bsp_cvcopy(c.get()));
            bsp_cvto2pt(c.get(), k.s, k.e);
            // Tolerances scale with the distance between the targets, not with their coordinates.
            // In far_and_long the points are about 144.6 apart, which allows about 1.4e-7 although
            // the coordinates run to 2000.
            const double size = distance(k.s, k.e);
            EXPECT_LE(distance(startOf(c.get()), k.s), 1e-9 * size);
            EXPECT_LE(distance(endOf(c.get()), k.e), 1e-9 * size);
            // Turning, scaling and shifting act on positions alone, so a rational curve must keep
            // its weights.
            for (int i = 0; i < c->n; ++i)
                EXPECT_DOUBLE_EQ(c->control[i].w, w0->control[i].w);
            // Running from s to e already: nothing moves.
            Curve again(bsp_cvcopy(c.get()));
            bsp_cvto2pt(again.get(), k.s, k.e);
            EXPECT_LE(curveGap(again.get(), c.get()), 1e-9 * size);
        }
    }
    Curve c = randomCurve(rng, 2, true, Knots::Clamped);
    // The two targets are only 1e-7 apart. The curve is expected to collapse onto the first one:
    // every z is exactly 1.0, not 1 + 1e-7, and the weights of this rational curve become 1.
    bsp_cvto2pt(c.get(), P(1, 1, 1), P(1, 1, 1 + 1e-7));
    for (int i = 0; i < c->n; ++i) {
        EXPECT_EQ(makevec(c->control[i]).z, 1.0);
        EXPECT_EQ(c->control[i].w, 1.0);
    }
    // A closed curve has no direction to stretch along: it is only moved.
    Curve ring(bsp_makecircle(P(0, 0, 0), P(2, 0, 0), P(0, 0, 1)));
    bsp_cvto2pt(ring.get(), P(5, 5, 5), P(6, 5, 5));
    EXPECT_LE(distance(startOf(ring.get()), P(5, 5, 5)), 1e-9);
    EXPECT_TRUE(bsp_cvcheck(ring.get()));
    // A null curve must simply be let pass. Reaching the end of the test is the check.
    bsp_cvto2pt(nullptr, P(0, 0, 0), P(1, 0, 0));
}

TEST(Composites, SegmentsJoinIntoOneCurve) {
    Curve a =
        makeCurve({0, 0, 0, 1, 1, 1}, {getcon(0, 0, 0, 1), getcon(1, 1, 0, 1), getcon(2, 0, 0, 1)});
    Curve b = makeCurve({1, 1, 1, 2, 2, 2},
                        {getcon(2, 0, 0, 1), getcon(3, -1, 0, 0.5), getcon(4, 0, 0, 1)});
    CURVE* two[] = {a.get(), b.get()};
    CURVE* out = nullptr;
    composite_segment(2, two, &out);
    Curve c(out);
    ASSERT_TRUE(c);
    // Both quadratics have three points and share (2, 0, 0), so the joined curve has 3 + 3 - 1 =
    // 5. The joint's knot 1 appears twice, one less than the order, which keeps the curve
    // continuous but permits a corner there.
    ASSERT_EQ(c->n, 5);
    ASSERT_EQ(c->k, 3);
    const double want[] = {0, 0, 0, 1, 1, 2, 2, 2};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c->knot[i], want[i]);
    for (double t : params(0, 1, 20))
        EXPECT_LE(distance(curvePoint(c.get(), t), curvePoint(a.get(), t)), 1e-12);
    for (double t : params(1, 2, 20))
        EXPECT_LE(distance(curvePoint(c.get(), t), curvePoint(b.get(), t)), 1e-12);

    // A random curve cut into three pieces joins back into itself.
    std::mt19937_64 rng(1123);
    for (int degree : {1, 2, 3, 5}) {
        Curve r = randomCurve(rng, degree, true, Knots::Clamped, 6);
        const double lo = r->knot[r->k - 1], hi = r->knot[r->n];
        // Cuts are fractions of the curve's own range and must lie in rising order inside it. The
        // pieces keep their share of that range, which lets the joined curve be compared with r at
        // equal parameters.
        const double cuts[] = {lo + 0.3 * (hi - lo), lo + 0.71 * (hi - lo)};
        CURVE* pieces[3] = {};
        ASSERT_EQ(bsp_cvsplit_multi(r.get(), 2, cuts, pieces), 1);
        // The handles own the pieces from here on, while the pieces array still points at them for
        // the join.
        Curve p0(pieces[0]), p1(pieces[1]), p2(pieces[2]);
        CURVE* joined = nullptr;
        composite_segment(3, pieces, &joined);
        Curve j(joined);
        ASSERT_TRUE(j) << degree;
        EXPECT_TRUE(bsp_cvcheck(j.get()));
        EXPECT_LE(curveGap(r.get(), j.get(), 200), 1e-9 * extent(r.get())) << degree;
    }

    // This cubic starts at (2, 0, 0) and is put on 1 .. 2, so it follows a in both place and
    // parameter. What sets it apart is its order, 4 against 3.
    Curve cubic = CubicThrough({P(2, 0, 0), P(3, 1, 0), P(4, 0, 0), P(5, 0, 0)});
    bsp_cvreparameter(cubic.get(), 1, 2);
    CURVE* mixed[] = {a.get(), cubic.get()};
    CURVE* backwards[] = {b.get(), a.get()};
    CURVE* withNull[] = {a.get(), nullptr};
    // The first entry spells out std::pair so that the list has an element type, and the other
    // braces are converted to it. The last entry pairs a good list with a count of zero.
    for (auto [count, list] : {std::pair{2, mixed}, {2, backwards}, {2, withNull}, {0, two}}) {
        CURVE* o = reinterpret_cast<CURVE*>(1);
        Captured([&] { composite_segment(count, list, &o); });
        EXPECT_EQ(o, nullptr);
    }
}

// Splits a random rational surface into four patches, joins them again and compares the result
// with the original at equal parameters.
TEST(Composites, PatchesJoinIntoOneSurface) {
    std::mt19937_64 rng(1124);
    for (auto [du, dv] : {std::pair{3, 3}, {2, 4}, {1, 2}}) {
        SCOPED_TRACE(du * 10 + dv);
        Surface s = randomSurface(rng, du, dv, true, Knots::Clamped, Knots::Clamped);
        const double u0 = s->uknot[s->ku - 1], u1 = s->uknot[s->nu];
        const double v0 = s->vknot[s->kv - 1], v1 = s->vknot[s->nv];
        SURFACE *a = nullptr, *b = nullptr;
        ASSERT_EQ(bsp_sfsplit_u(s.get(), u0 + 0.4 * (u1 - u0), &a, &b), 1);
        Surface left(a), right(b);
        Surface q[2][2];
        for (int i = 0; i < 2; ++i) {
            SURFACE *c = nullptr, *d = nullptr;
            // Both halves are cut at the same v, so the patches of the two rows meet edge to edge.
            // In q[i][j], i counts along u and j along v.
            ASSERT_EQ(bsp_sfsplit_v((i ? right : left).get(), v0 + 0.65 * (v1 - v0), &c, &d), 1);
            q[i][0].reset(c);
            q[i][1].reset(d);
        }
        // The rows hold borrowed pointers and q keeps ownership. Each inner row runs along v, and
        // the outer array steps along u.
        SURFACE* row0[] = {q[0][0].get(), q[0][1].get()};
        SURFACE* row1[] = {q[1][0].get(), q[1][1].get()};
        SURFACE* const* rows[] = {row0, row1};
        SURFACE* out = nullptr;
        composite_patch(2, 2, rows, &out);
        Surface j(out);
        ASSERT_TRUE(j);
        EXPECT_TRUE(bsp_sfcheck(j.get()));
        double gap = 0;
        for (double u : params(u0, u1, 17))
            for (double v : params(v0, v1, 17))
                gap = std::max(gap,
                               distance(surfacePoint(s.get(), u, v), surfacePoint(j.get(), u, v)));
        EXPECT_LE(gap, 1e-9 * extent(s.get()));

        // Patches out of order along u, or of another size, are refused.
        SURFACE* const* swapped[] = {row1, row0};
        // The whole surface s stands beside one of its own quarters, so the parameter ranges of
        // the two neighbours overlap.
        SURFACE* mixedRow[] = {q[0][0].get(), s.get()};
        SURFACE* const* mixed[] = {mixedRow, row1};
        SURFACE* withNullRow[] = {q[0][0].get(), nullptr};
        SURFACE* const* withNull[] = {withNullRow, row1};
        for (SURFACE* const* const* bad : {swapped, mixed, withNull}) {
            SURFACE* o = reinterpret_cast<SURFACE*>(1);
            Captured([&] { composite_patch(2, 2, bad, &o); });
            EXPECT_EQ(o, nullptr);
        }
        // The rows are the ones that joined before, so the refusal can come only from the count of
        // zero.
        SURFACE* o = reinterpret_cast<SURFACE*>(1);
        Captured([&] { composite_patch(0, 2, rows, &o); });
        EXPECT_EQ(o, nullptr);
    }
}
