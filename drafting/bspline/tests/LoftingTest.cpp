// Lofted surfaces: the reference section, one, two and many sections, the
// cubic and the Greville rules, rational sections, sections over their own
// parameter ranges, and the inputs a loft refuses.
#include <gtest/gtest.h>

#include <functional>

#include "Captured.h"
#include "Fixtures.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

// The largest gap between the surface at v and the section over the
// surface's u range (the section's own range mapped onto it).
double sectionGap(const SURFACE* s, double v, const CURVE* c) {
    // A spline of order k with n control points is defined from knot[k - 1] to knot[n]; knots
    // outside that range only shape the end functions.
    const double lo = s->uknot[s->ku - 1], hi = s->uknot[s->nu];
    const double a = c->knot[c->k - 1], b = c->knot[c->n];
    double gap = 0;
    // Linear mapping keeps equal fractions together: with a surface range of 0 to 1 and a section
    // range of 10 to 30, u = 0.25 is compared with the section at 15.
    for (double u : params(lo, hi, 40))
        gap = std::max(gap, distance(surfacePoint(s, u, v),
                                     curvePoint(c, a + (u - lo) * (b - a) / (hi - lo))));
    return gap;
}

// Copies of c moved by d, 2 d, ... and bent by w in z.
std::vector<Curve> stack(const CURVE* c, int count, SsPOINT d, double bend) {
    std::vector<Curve> out;
    for (int i = 0; i < count; ++i) {
        // Each copy starts from c, not from the copy before, so offsets do not build up and
        // section 0 is c unmoved.
        Curve s(bsp_cvcopy(c));
        for (int j = 0; j < s->n; ++j) {
            SsPOINT p = makevec(s->control[j]);
            p = addvec(p, mulvec(i, d));
            // The bend grows with i squared and changes sign from one control point to the next,
            // so the sections are not a plain translation of each other. With bend 0.3, section 2
            // moves its odd points by +1.2 and its even points by -1.2. The weight is passed
            // through unchanged.
            p.z += bend * (i * i) * (j % 2 ? 1 : -1);
            s->control[j] = getcon(p.x, p.y, p.z, s->control[j].w);
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The pointers are borrowed: the vector of curves must outlive the result and any loft made from
// it.
std::vector<CURVE*> raw(const std::vector<Curve>& c) {
    std::vector<CURVE*> r;
    for (const Curve& x : c)
        r.push_back(x.get());
    return r;
}

} // namespace

TEST(Lofting, OneAndTwoSections) {
    std::mt19937_64 rng(120);
    Curve c = randomCurve(rng, 3, false, Knots::Clamped, 3);
    std::vector<Curve> s = stack(c.get(), 2, {0, 0, 5}, 0.3);
    std::vector<CURVE*> r = raw(s);
    Surface one(bsp_sfgen_lofting(1, r.data()));
    ASSERT_TRUE(one);
    // A single section gives order 1 in v, a surface that is constant across v, so it can be
    // compared at v = 0.
    EXPECT_EQ(one->nv, 1);
    EXPECT_EQ(one->kv, 1);
    EXPECT_LT(sectionGap(one.get(), 0.0, s[0].get()), 1e-12 * sizeOf(c.get()));
    Surface two(bsp_sfgen_lofting(2, r.data()));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->nv, 2);
    EXPECT_EQ(two->kv, 2);
    // Two sections give a surface linear in v, with the first section at 0 and the second at 1.
    const double V[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(two->vknot[i], V[i]);
    // The rows are the sections themselves: they share the reference's knots.
    for (int row = 0; row < 2; ++row)
        for (int j = 0; j < c->n; ++j)
            EXPECT_LT(distance(makevec(two->control[row * c->n + j]), makevec(s[row]->control[j])),
                      1e-12 * sizeOf(c.get()));
    EXPECT_EQ(two->type, 0);
    EXPECT_EQ(two->spare_flag, 0);
}

TEST(Lofting, ManySectionsPassThroughEverySection) {
    std::mt19937_64 rng(121);
    struct Row {
        int degree;
        bool rational;
        Knots knots;
    };
    // Cubics take the cubic rule; a cubic with a double knot, quadratics and
    // quintics the Greville rule.
    for (const Row& row : {Row{3, false, Knots::Clamped}, Row{3, true, Knots::Clamped},
                           Row{3, false, Knots::Multiple}, Row{2, true, Knots::Clamped},
                           Row{5, false, Knots::Clamped}}) {
        // The curve is drawn once per row and reused for the three counts, so a failure at one
        // count only is not due to a different shape.
        Curve c = randomCurve(rng, row.degree, row.rational, row.knots, 4);
        for (int count : {3, 4, 7}) {
            std::vector<Curve> s = stack(c.get(), count, {0.5, 1, 8}, 0.2);
            std::vector<CURVE*> r = raw(s);
            Surface sf(bsp_sfgen_lofting(count, r.data()));
            ASSERT_TRUE(sf) << row.degree << " " << count;
            // A cubic through count sections with simple inner knots has two more rows than
            // sections. That makes count + 6 knots in v, of which vknot[3] to vknot[count + 2] are
            // the section parameters. For three sections these are vknot[3], vknot[4] and
            // vknot[5], with nv = 5.
            EXPECT_EQ(sf->nv, count + 2);
            EXPECT_EQ(sf->kv, 4);
            EXPECT_EQ(sf->nu, c->n);
            // Exact equality: the u knots are taken over from the sections, not recomputed.
            for (int i = 0; i < sf->nu + sf->ku; ++i)
                EXPECT_EQ(sf->uknot[i], c->knot[i]);
            EXPECT_EQ(sf->vknot[3], 0.0);
            EXPECT_EQ(sf->vknot[count + 2], 1.0);
            for (int i = 0; i < count; ++i)
                EXPECT_LT(sectionGap(sf.get(), sf->vknot[3 + i], s[i].get()),
                          1e-10 * sizeOf(sf.get()))
                    << "degree " << row.degree << " count " << count << " section " << i;
        }
    }
}

TEST(Lofting, EvenlySpacedCopiesLoftStraight) {
    std::mt19937_64 rng(122);
    Curve c = randomCurve(rng, 3, false, Knots::Clamped, 5);
    // With bend 0 the sections are c, c + d and c + 2 d, so the gaps between neighbours are equal
    // and the middle section must land at 0.5.
    std::vector<Curve> s = stack(c.get(), 3, {1, 2, 6}, 0.0);
    std::vector<CURVE*> r = raw(s);
    Surface sf(bsp_sfgen_lofting(3, r.data()));
    ASSERT_TRUE(sf);
    EXPECT_DOUBLE_EQ(sf->vknot[4], 0.5);
    for (int j = 0; j < sf->nu; ++j) {
        const SsPOINT a = makevec(sf->control[j]);
        // Control points are stored row by row, nu to a row, and a row belongs to one v index;
        // this picks column j of the last row.
        const SsPOINT b = makevec(sf->control[(sf->nv - 1) * sf->nu + j]);
        for (int rIdx = 1; rIdx < sf->nv - 1; ++rIdx) {
            double t;
            SsPOINT foot;
            // Only the distance to the line through the end rows is tested. The inner points may
            // be unevenly spaced along it, and t and foot are mere outputs.
            EXPECT_LT(dist_ptln(makevec(sf->control[rIdx * sf->nu + j]), a, b, &t, &foot), 1e-11);
        }
    }
}

TEST(Lofting, TheReferenceIsTheSectionWithTheMostPoints) {
    std::mt19937_64 rng(123);
    Curve small = randomCurve(rng, 2, false, Knots::Clamped, 2);
    Curve big = randomCurve(rng, 3, false, Knots::Clamped, 6);
    Curve big2 = randomCurve(rng, 3, false, Knots::Multiple, 6);
    // All three curves are put on 0 to 1, which lets the loop at the end evaluate surface and
    // section at the same u without mapping.
    bsp_cvreparameter(small.get(), 0, 1);
    bsp_cvreparameter(big.get(), 0, 1);
    bsp_cvreparameter(big2.get(), 0, 1);
    for (int j = 0; j < big2->n; ++j)
        big2->control[j].z += 20;
    // The expected reference sits in the middle, so taking the first or the last section by
    // default would fail. Its parameter in v is vknot[4].
    std::vector<CURVE*> r = {small.get(), big.get(), big2.get()};
    Surface sf(bsp_sfgen_lofting(3, r.data()));
    ASSERT_TRUE(sf);
    EXPECT_EQ(sf->nu, big->n);
    EXPECT_EQ(sf->ku, big->k);
    for (int i = 0; i < sf->nu + sf->ku; ++i)
        EXPECT_EQ(sf->uknot[i], big->knot[i]);
    // The section in the reference's own space is reproduced; the others pass
    // through their samples, the knots of the cubic rule.
    EXPECT_LT(sectionGap(sf.get(), sf->vknot[4], big.get()), 1e-10 * sizeOf(sf.get()));
    for (int idx : {0, 2})
        for (int j = 3; j <= sf->nu; ++j) {
            const double u = sf->uknot[j];
            EXPECT_LT(
                distance(surfacePoint(sf.get(), u, sf->vknot[3 + idx]), curvePoint(r[idx], u)),
                1e-10 * sizeOf(sf.get()));
        }
}

TEST(Lofting, SectionsAreSampledOverTheirOwnRange) {
    std::mt19937_64 rng(124);
    Curve c = randomCurve(rng, 3, true, Knots::Clamped, 4);
    std::vector<Curve> s = stack(c.get(), 4, {0, 1, 4}, 0.1);
    // Changing the range keeps the shape but moves the parameters, here to 10..30 and -2..-1.5.
    // Sampling these sections at the u of an unchanged one would evaluate them outside their
    // ranges; equal fractions of the ranges have to be used.
    bsp_cvreparameter(s[2].get(), 10, 30);
    bsp_cvreparameter(s[3].get(), -2, -1.5);
    std::vector<CURVE*> r = raw(s);
    Surface sf(bsp_sfgen_lofting(4, r.data()));
    ASSERT_TRUE(sf);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(sectionGap(sf.get(), sf->vknot[3 + i], s[i].get()), 1e-10 * sizeOf(sf.get()))
            << i;
}

TEST(Lofting, RefusedInputs) {
    std::mt19937_64 rng(125);
    Curve c = randomCurve(rng, 3, false, Knots::Clamped);
    Curve open = randomCurve(rng, 3, false, Knots::Unclamped, 8);
    Curve broken(bsp_cvcopy(c.get()));
    broken->knot[4] = broken->knot[7] + 1; // knots that run backwards
    struct Case {
        const char* name;
        std::vector<CURVE*> sections;
        int count;
        const char* said;
    };
    // Sections are numbered from 1 in the messages: the null pointer at index 1 is reported as
    // section 2 of 2, the broken curve at index 0 as section 1 of 2.
    const Case cases[] = {
        {"none", {}, 0, "no sections"},
        {"null", {c.get(), nullptr}, 2, "section 2 of 2 cannot be evaluated"},
        {"broken", {broken.get(), c.get()}, 2, "section 1 of 2 cannot be evaluated"},
        {"unclamped_reference", {c.get(), open.get()}, 2, "no clamped ends"},
    };
    for (const Case& k : cases) {
        SURFACE* out = nullptr;
        // The loft runs inside the capture, so its return value leaves through out while its
        // printed text becomes the result. With no sections a null array is passed along with the
        // count 0.
        const std::string said = Captured(
            [&] { out = bsp_sfgen_lofting(k.count, k.count ? k.sections.data() : nullptr); });
        EXPECT_EQ(out, nullptr) << k.name;
        EXPECT_NE(said.find(k.said), std::string::npos) << k.name << ": " << said;
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the text begins with the prefix.
        EXPECT_EQ(said.rfind("> Error : bsp_sfgen_lofting: ", 0), 0u) << k.name;
    }
}
