/*
 * Works out which pieces of the dimension line and which arrowheads a layout should contain.
 * Reference() has Classify() project the text box onto the line, then tests rows of conditions in
 * order; the first that holds sets the layout number and the pieces, and a final switch turns them
 * into lines and arrowheads. Beyond() compares places by their distance along the direction from a
 * to b, so a turned line needs no special case there.
 */
#pragma once
// The dimension line layout of the linear kinds written out from its case
// table, for the tests to compare the layout with.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeTol.h"

namespace dimref {

using Pt = PnGePoint;
using Vec = PnGeVector;

inline Pt P(double x, double y) {
    return {x, y, 0.0};
}

// Directed: a is the start and b the end. For an arrowhead, a is the point it comes from and b its
// tip.
struct Seg {
    Pt a, b;
};

inline void ExpectLine(const PnGeLine& l, const Pt& a, const Pt& b, double tol,
                       const std::string& what) {
    EXPECT_NEAR(l.StartPt().x, a.x, tol) << what;
    EXPECT_NEAR(l.StartPt().y, a.y, tol) << what;
    EXPECT_NEAR(l.EndPt().x, b.x, tol) << what;
    EXPECT_NEAR(l.EndPt().y, b.y, tol) << what;
}

// Where x lies on the line of the pair, by its parameter along U.
inline int Beyond(const Pt& x, const Pt& p, const Pt& q, const Pt& origin, const Vec& u) {
    // The result is -1 on the side of p, 1 on the side of q, and 0 between them or exactly at an
    // end. With p at 10, q at 0 and x at 12 it is -1, as x lies past p although its parameter is
    // the largest.
    const double tx = (x - origin).DotProduct(u), tp = (p - origin).DotProduct(u),
                 tq = (q - origin).DotProduct(u);
    const double lo = std::min(tp, tq), hi = std::max(tp, tq);
    if (tx < lo)
        return tp <= tq ? -1 : 1;
    if (tx > hi)
        return tp <= tq ? 1 : -1;
    return 0;
}

struct Input {
    Pt a, b, pick;
    Pt box[4];
    bool horizontal;
    // Arrow size, and the length of the stub outside a foot in arrow sizes.
    double s, k;
};

struct Expected {
    int layout = 0;
    std::vector<Seg> lines;
    // (from, tip) of the first and of the second arrowhead.
    std::optional<Seg> first, second;
};

// The text's extent on the dimension line and whether the line strikes
// it, as the classification describes it.
struct Extent {
    bool clear;
    Pt c1, c2;
};

inline Extent Classify(const Input& in) {
    const Vec u = in.a.UnitVector(in.b);
    const Vec across(-u.y, u.x, 0);
    double lo = 1e300, hi = -1e300;
    // A corner exactly on the line counts as below, so a text resting on the line from above is
    // struck and one hanging from it is clear.
    int above = 0, below = 0;
    for (const Pt& c : in.box) {
        const double t = (c - in.a).DotProduct(u);
        lo = std::min(lo, t);
        hi = std::max(hi, t);
        ((c - in.a).DotProduct(across) > 0 ? above : below)++;
    }
    bool crossing = above > 0 && below > 0;
    if (crossing && in.horizontal) {
        // Horizontal text counts only over the x range of the line.
        const bool right = u.x >= 0;
        crossing = right ? in.box[1].x >= in.a.x && in.box[0].x <= in.b.x
                         : in.box[0].x <= in.a.x && in.box[1].x >= in.b.x;
    }
    // Leaves a gap of 30 % of the text height at both ends: a text 0.9 high gains 0.27 on either
    // side. A clear text keeps its bare extent.
    const double grow = crossing ? 0.3 * in.box[0].DistanceTo(in.box[3]) : 0.0;
    return {!crossing, in.a + u * (lo - grow), in.a + u * (hi + grow)};
}

inline Expected Reference(const Input& in) {
    Expected e;
    const Vec u = in.a.UnitVector(in.b);
    const double s = in.s, k = in.k;
    const double h = std::fabs(in.box[3].y - in.box[0].y);
    const double wide = in.box[1].x - in.box[0].x + 1.5 * h;
    const Pt& pick = in.pick;
    const bool onShoulder = !(in.horizontal && pick.y - in.box[0].y > gvMathTol);
    bool toRight = !(pick.x < in.a.x && pick.x < in.b.x);
    // On an upright line x cannot decide, so a pick point in line with the feet and below both
    // sends the shoulder left.
    if (std::fabs(pick.x - in.a.x) < gvMathTol && std::fabs(pick.x - in.b.x) < gvMathTol &&
        pick.y < in.a.y && pick.y < in.b.y)
        toRight = false;
    const double sx = onShoulder ? (toRight ? pick.x + wide : pick.x - wide)
                                 : (toRight ? in.box[0].x - h / 2 : in.box[1].x + h / 2);
    const Seg shoulder{pick, P(sx, pick.y)};
    const Extent x = Classify(in);
    const Pt A = in.a, B = in.b, c1 = x.c1, c2 = x.c2;
    const Pt aOut = A - u * s, bOut = B + u * s, aIn = A + u * (1.5 * s), bIn = B - u * (1.5 * s);
    const Pt aStub = A - u * (k * s), bStub = B + u * (k * s);
    const auto at = [&](const Pt& p, const Pt& q, const Pt& r) { return Beyond(p, q, r, A, u); };
    // aIn and bIn take 1.5 sizes from either end, so at exactly three sizes they coincide and no
    // space is left between them.
    const bool room = A.DistanceTo(B) > 3 * s;
    Seg la{P(0, 0), P(0, 0)}, lb{P(0, 0), P(0, 0)};
    bool hasLb = false;

    // The rows of the case table, tested in order: (when, what, layout).
    struct Row {
        std::function<bool()> when;
        std::function<void()> make;
        int layout;
    };
    // Later rows rely on the earlier ones having failed, so the order of the rows is part of the
    // result.
    std::vector<Row> rows;
    // The places the rows test, against the pairs the table names.
    const int s1 = at(c1, A, B), s2 = at(c2, A, B);
    const int o1 = at(c1, aOut, B), b1 = at(c1, B, bOut), b2 = at(c2, B, bOut);
    const Pt lowRef = room ? A : aOut, highRef = room ? B : bOut;
    if (x.clear) {
        rows.push_back({[] { return true; },
                        [&] {
                            // Both checks below can apply at once: an aligned text wider than the
                            // line makes it run from c1 to c2.
                            la = room ? Seg{A, B} : Seg{aStub, bStub};
                            if (at(c1, lowRef, B) == -1) {
                                if (in.horizontal) {
                                    la.a = pick;
                                    lb = shoulder;
                                    hasLb = true;
                                } else {
                                    la.a = c1;
                                }
                            }
                            if (at(c2, A, highRef) == 1) {
                                if (in.horizontal) {
                                    la.b = pick;
                                    lb = shoulder;
                                    hasLb = true;
                                } else {
                                    la.b = c2;
                                }
                            }
                        },
                        room ? 1 : 3});
    } else if (room) {
        // With feet at 0 and 9 and s = 1.5, a text from 3 to 6 lies between aIn = 2.25 and bIn =
        // 6.75, so the line splits into 0 to 3 and 6 to 9, layout 2. A text from 2 to 6 starts too
        // near the first foot and leaves the two outer stubs, layout 4.
        rows = {
            {[&] { return s1 == -1 && s2 == -1; },
             [&] {
                 la = {c2, B};
             },
             1},
            {[&] { return s1 == -1 && s2 == 1; }, [] {}, 0},
            {[&] { return s1 == -1 && s2 == 0; },
             [&] {
                 la = {B, bStub};
             },
             5},
            {[&] { return s1 == 1; },
             [&] {
                 if (in.horizontal) {
                     la = {A, pick};
                     lb = {pick, P(pick.x + wide, pick.y)};
                     hasLb = true;
                 } else {
                     la = {A, c1};
                 }
             },
             1},
            {[&] { return s1 == 0 && s2 == 1; },
             [&] {
                 la = {aStub, A};
             },
             6},
            {[&] { return at(c1, aIn, bIn) == 0 && at(c2, aIn, bIn) == 0; },
             [&] {
                 la = {A, c1};
                 lb = {c2, B};
                 hasLb = true;
             },
             2},
            {[] { return true; },
             [&] {
                 la = {aStub, A};
                 lb = {B, bStub};
                 hasLb = true;
             },
             4},
        };
    } else {
        // Without room the line starts as the full run from stub to stub, and the rows then cut it
        // back or lengthen it to meet the text.
        la = {aStub, bStub};
        rows = {
            {[&] { return o1 == -1 && at(c2, aOut, B) == -1; }, [&] { la.a = c2; }, 3},
            {[&] { return o1 == -1 && s2 == 1; }, [] {}, 0},
            {[&] { return o1 == -1; }, [&] { la.a = c2; }, 5},
            {[&] { return s1 == -1 && s2 == 1; }, [&] { la.b = c1; }, 6},
            {[&] { return s1 == -1; }, [&] { la.a = c2; }, 5},
            {[&] { return b1 == -1 && b2 == -1; },
             [&] {
                 // lb has to take the old end of la before la is cut at the text.
                 lb = {c2, la.b};
                 hasLb = true;
                 la.b = c1;
             },
             4},
            {[&] { return b1 == -1; }, [&] { la.b = c1; }, 6},
            {[&] { return b1 == 0; }, [&] { la.b = c1; }, 6},
            {[&] { return at(c2, A, bOut) == 1; }, [&] { la.b = c1; }, 3},
            {[] { return true; }, [] {}, 0},
        };
    }
    for (const Row& r : rows) {
        if (r.when()) {
            r.make();
            e.layout = r.layout;
            break;
        }
    }
    // Concerns layouts 1 and 3; in 2 and 4 lb is a piece of the dimension line itself. A shoulder
    // of no length is left out.
    const bool shoulderDrawn = in.horizontal && hasLb && lb.a.DistanceTo(lb.b) > gvGeoTol;
    switch (e.layout) {
    case 1:
        e.lines.push_back(la);
        if (shoulderDrawn)
            e.lines.push_back(lb);
        // Coming from the other foot, both heads lie between the feet and point outwards.
        e.first = Seg{B, A};
        e.second = Seg{A, B};
        break;
    case 2:
        e.lines = {la, lb};
        e.first = Seg{la.b, A};
        e.second = Seg{lb.a, B};
        break;
    case 3:
        e.lines.push_back(la);
        if (shoulderDrawn)
            e.lines.push_back(lb);
        e.first = Seg{la.a, A};
        e.second = Seg{la.b, B};
        break;
    case 4:
        e.lines = {la, lb};
        e.first = Seg{la.a, A};
        e.second = Seg{lb.b, B};
        break;
    case 5:
        e.lines = {la};
        e.second = Seg{la.b, B};
        break;
    case 6:
        e.lines = {la};
        e.first = Seg{la.a, A};
        break;
    default:
        break;
    }
    return e;
}

} // namespace dimref
