// The dimension line of radius and diameter dimensions against the layout
// tables written out here once more, in their own notation: for many
// placements (both kinds, every centre-line option, full circles and arcs,
// arrows inside and outside, horizontal and radial text, turned, tiny and
// huge) the lines and the arrowhead mode are what the tables give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnDimVar.h"

namespace {

// Checks GfEnqDiameterLine against a second, table-driven layout. A Scene holds one placement;
// Eval works out the points, picks the first matching row of kRows and gives the Expected lines
// and mode, while Lay runs the real function on the same Scene and gives a Result. The real
// function reports its arrowhead mode through the global gpDimVar, so Lay resets that before each
// call. The later tests pin single placements and helper functions with numbers worked by hand.
constexpr double kPi = std::numbers::pi;

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// Rows: zone or case, the case k the row serves, the kinds ("b" both, "d"
// diameter, "r" radius), conditions, L1, L2 and the mode ("-" nothing,
// "stop" no geometry at all).
struct Row {
    // A zone letter for horizontal text, or the case number with "s" for t < r and "b" for t >= r.
    const char* table;
    int k;
    const char* kinds;
    // Conditions separated by blanks, all of which must hold; an empty string holds for every
    // scene. A condition must contain no blank itself, because Apply splits the string there.
    const char* conds;
    // Two point names, start then end. The direction counts, since lines are compared start to
    // start.
    const char* l1;
    const char* l2;
    // "-" and "0" both give mode 0 and add no line, while "stop" leaves the mode at -1.
    const char* mode;
};

// Order matters: Apply takes the first row that fits, so a later row relies on the earlier ones
// having failed. In zone B, case 1, the row "t<r cl=1" is reached only when |CQ| > r, because the
// row above it takes the rest. Rows with few or no conditions at the end of a group catch what is
// left, so a new row must go above them.
const Row kRows[] = {
    // Horizontal text well outside.
    {"A", 0, "b", "", "", "", "stop"},
    {"A", 1, "d", "cl=1 t<r", "Pa Q", "", "1"},
    {"A", 1, "r", "cl=1 t<r", "C Q", "", "8"},
    {"A", 1, "d", "cl=1 t>=r", "Pa-tU Q", "", "3"},
    {"A", 1, "r", "cl=1 t>=r", "C Q", "", "5"},
    {"A", 1, "d", "cl!=1", "Pa-tU Pa", "Pb Q", "4"},
    {"A", 1, "r", "cl!=1", "Pb Q", "", "5"},
    {"A", 2, "b", "cl=1 t<r", "C Q", "", "8"},
    {"A", 2, "b", "cl=1 t>=r", "C Q", "", "5"},
    {"A", 2, "b", "cl!=1", "Pb Q", "", "5"},
    {"A", 3, "b", "", "Pa Q", "", "7"},
    // Close outside.
    {"B", 1, "b", "t<r |CQ|<=r", "", "", "-"},
    {"B", 1, "d", "t<r cl=1", "Pa Q", "", "1"},
    {"B", 1, "r", "t<r cl=1", "C Q", "", "8"},
    {"B", 1, "b", "t<r cl!=1 |CQ|<=r+t", "", "", "-"},
    {"B", 1, "d", "t<r cl!=1", "Pa-tU Pa", "Pb Q", "4"},
    {"B", 1, "r", "t<r cl!=1", "Pb Q", "", "5"},
    {"B", 1, "b", "t>=r |CQ|<=r+t", "", "", "-"},
    {"B", 1, "d", "t>=r cl=1", "Pa-tU Q", "", "3"},
    {"B", 1, "r", "t>=r cl=1", "C Q", "", "5"},
    // The second piece runs from the near end, as in zone A.
    {"B", 1, "d", "t>=r cl!=1", "Pa-tU Pa", "Pb Q", "4"},
    {"B", 1, "r", "t>=r cl!=1", "Pb Q", "", "5"},
    {"B", 2, "b", "|CQ|<=r", "", "", "-"},
    {"B", 2, "b", "cl=1 t<r", "C Q", "", "8"},
    {"B", 2, "b", "cl=1 t>=r", "C Q", "", "5"},
    {"B", 2, "b", "cl!=1 |CQ|<=r+t", "", "", "-"},
    {"B", 2, "b", "cl!=1", "Pb Q", "", "5"},
    {"B", 3, "b", "", "Pa Q", "", "7"},
    {"B", 0, "b", "", "", "", "-"},
    // Inside.
    {"C", 1, "b", "t>=r", "", "", "-"},
    {"C", 1, "b", "|CR2|>=r-t", "", "", "-"},
    {"C", 1, "b", "|CR1|>=r-t", "", "", "-"},
    {"C", 1, "d", "cl=1", "Pa R1", "R2 Pb", "2"},
    {"C", 1, "r", "cl=1", "C R1", "R2 Pb", "9"},
    {"C", 1, "b", "cl!=1", "R2 Pb", "", "8"},
    {"C", 2, "b", "t>=r", "", "", "-"},
    {"C", 2, "b", "|CR2|>=r-t", "", "", "-"},
    {"C", 2, "b", "(R1-C).U<=A", "", "", "-"},
    {"C", 2, "b", "cl=1", "C R1", "R2 Pb", "9"},
    {"C", 2, "b", "cl!=1", "R2 Pb", "", "8"},
    {"C", 3, "b", "", "Pa R1", "", "7"},
    {"C", 0, "b", "", "", "", "-"},
    // Aligned, case 1, t < r (S1 = Pa + A U, S2 = Pb - A U).
    {"1s", 1, "d", "clear cl=1", "Pa E", "", "1"},
    {"1s", 1, "r", "clear cl=1", "C E", "", "8"},
    {"1s", 1, "b", "clear cl!=1 |CT2|<=r+t", "T1 Pb", "", "8"},
    {"1s", 1, "d", "clear cl!=1", "Pa-tU Pa", "Pb E", "4"},
    {"1s", 1, "r", "clear cl!=1", "Pb T2", "", "5"},
    {"1s", 1, "d", "straddle Loc(T1,C,Pb)=1 cl=1", "Pa T1", "", "1"},
    {"1s", 1, "r", "straddle Loc(T1,C,Pb)=1 cl=1", "C T1", "", "8"},
    {"1s", 1, "b", "straddle Loc(T1,C,Pb)=1 cl!=1 |CT1|<=r+t", "", "", "-"},
    {"1s", 1, "d", "straddle Loc(T1,C,Pb)=1 cl!=1", "Pa-tU Pa", "Pb T1", "4"},
    {"1s", 1, "r", "straddle Loc(T1,C,Pb)=1 cl!=1", "Pb T1", "", "5"},
    {"1s", 1, "d", "straddle Loc(T2,Pa+AU,Pb-AU)=0 Loc(T1,Pa+AU,Pb-AU)=0 cl=1", "Pa T1", "T2 Pb",
     "2"},
    {"1s", 1, "r", "straddle Loc(T2,Pa+AU,Pb-AU)=0 Loc(T1,Pa+AU,Pb-AU)=0 cl=1 Loc(T1,C,Pb-AU)=0",
     "C T1", "T2 Pb", "9"},
    {"1s", 1, "r", "straddle Loc(T2,Pa+AU,Pb-AU)=0 Loc(T1,Pa+AU,Pb-AU)=0 cl=1", "T2 Pb", "", "8"},
    {"1s", 1, "b", "straddle Loc(T2,Pa+AU,Pb-AU)=0 Loc(T1,Pa+AU,Pb-AU)=0 cl!=1", "T2 Pb", "", "8"},
    {"1s", 1, "d", "straddle Loc(T2,Pb-AU,Pb)=0 cl=1", "Pa-tU Pa", "Pb Pb+tU", "4"},
    {"1s", 1, "r", "straddle Loc(T2,Pb-AU,Pb)=0 cl=1", "Pb Pb+tU", "", "5"},
    {"1s", 1, "b", "straddle", "", "", "0"},
    // Case 1, t >= r (S1 = Pa - t U, S2 = Pb + t U).
    {"1b", 1, "d", "clear cl=1", "S1|T1 S2|T2", "", "3"},
    {"1b", 1, "r", "clear cl=1", "C T2", "", "5"},
    {"1b", 1, "d", "clear cl!=1", "Pa-tU Pa", "Pb E", "4"},
    {"1b", 1, "r", "clear cl!=1", "Pb T2", "", "5"},
    {"1b", 1, "d", "straddle Loc(T1,C,Pb+tU)=1 cl=1", "Pa-tU T1", "", "3"},
    {"1b", 1, "r", "straddle Loc(T1,C,Pb+tU)=1 cl=1", "C T1", "", "5"},
    {"1b", 1, "b", "straddle Loc(T1,C,Pb+tU)=1 cl!=1", "Pb T1", "", "5"},
    {"1b", 1, "b", "straddle Loc(T1,Pa,Pb)=0 Loc(T2,Pa,Pb)=0 cl=1", "Pa-tU T1", "T2 Pb+tU", "4"},
    {"1b", 1, "b", "straddle", "", "", "0"},
    // Case 2, t < r (S2 = Pb - A U).
    {"2s", 2, "b", "clear cl=1", "C E", "", "8"},
    {"2s", 2, "b", "clear cl!=1 |CT2|>r+t", "Pb T2", "", "5"},
    {"2s", 2, "b", "clear cl!=1 |CT2|<r-t", "T1 Pb", "", "8"},
    {"2s", 2, "b", "clear", "", "", "0"},
    {"2s", 2, "b", "straddle Loc(T1,C,Pb)=1 cl=1", "C T1", "", "8"},
    {"2s", 2, "b", "straddle Loc(T1,C,Pb)=1 cl!=1 |CT1|>r+t", "Pb T1", "", "5"},
    {"2s", 2, "b", "straddle Loc(T1,C,Pb)=1 cl!=1", "", "", "0"},
    {"2s", 2, "b", "straddle Loc(T2,Pb-AU,Pb)=-1 Loc(T1,C,Pb)=0", "C T1", "T2 Pb", "9"},
    {"2s", 2, "b", "straddle Loc(T2,Pb-AU,Pb)=0", "Pb Pb+tU", "", "5"},
    {"2s", 2, "b", "straddle Loc(T2,C,Pb-AU)=0", "T2 Pb", "", "8"},
    {"2s", 2, "b", "straddle", "", "", "0"},
    // Case 2, t >= r (S2 = Pb + t U).
    {"2b", 2, "b", "clear cl=0", "Pb S2|T2", "", "5"},
    {"2b", 2, "b", "clear", "C S2|T2", "", "5"},
    {"2b", 2, "b", "straddle Loc(T1,C,Pb+tU)=1 cl!=1", "Pb T1", "", "5"},
    {"2b", 2, "b", "straddle Loc(T1,C,Pb+tU)=1", "C T1", "", "5"},
    {"2b", 2, "b", "straddle Loc(T1,C,Pb)=0 Loc(T2,C,Pb)=0", "C T1", "T2 Pb+tU", "10"},
    {"2b", 2, "b", "straddle", "", "", "0"},
    // Case 3 (S1 = Pa + A U).
    {"3s", 3, "b", "clear Loc(T1,Pa+AU,C)=1", "Pa T2", "", "7"},
    {"3s", 3, "b", "clear Loc(T1,Pa,Pa+AU)=0", "Pa-tU T2", "", "6"},
    {"3s", 3, "b", "straddle Loc(T1,Pa+AU,C)=1", "Pa T1", "", "7"},
    {"3s", 3, "b", "straddle Loc(T1,Pa,Pa+AU)=0", "Pa-tU Pa", "", "6"},
    {"3s", 3, "b", "", "", "", "0"},
    {"3b", 3, "b", "clear", "Pa-tU T2", "", "6"},
    {"3b", 3, "b", "straddle", "Pa-tU T1", "", "6"},
};

// Places x on the line through a and b by distances alone: -1 before a, 1 beyond b, 0 between them
// or on an end. With a at 0 and b at 10, x = -3 gives ax = 3 and bx = 13, so -1; x = 12 gives ax =
// 12 and bx = 2, so 1. The answer has this meaning only for points on one line.
int Loc(const PnGePoint& x, const PnGePoint& a, const PnGePoint& b) {
    const double ab = a.DistanceTo(b), ax = a.DistanceTo(x), bx = b.DistanceTo(x);
    if (bx > ab && ax < bx)
        return -1;
    if (ax > ab && bx < ax)
        return 1;
    return 0;
}

// std::fmod keeps the sign of its argument, so a negative rest is lifted by a full turn: -30
// becomes 330.
double Norm360(double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// Does the ray from c through p meet the arc from s to e?
bool OnSweep(double dirDeg, double s, double e) {
    // Both angles are measured from the start, so arcs across 0 degrees work: for 300..60 the
    // sweep is 120, direction 10 lies 70 into it and direction 90 lies 150 past the start,
    // outside. The start belongs to the arc, the end does not. A sweep of 0..360 shrinks to zero
    // here, which is why Case answers for full circles before it gets this far.
    return Norm360(dirDeg - s) < Norm360(e - s);
}

// Tells which ends of the diameter through p lie on the curve: 1 both, 2 only the end towards p, 3
// only the opposite end, 0 neither. On the arc 0..90 a point at 225 degrees gives 3, since its
// opposite direction 45 is on the arc. A full circle is always 1, and an arc type other than 2 or
// 3 is always 0.
int Case(const PnGePoint& p, short arcType, const PnGePoint& c, double s, double e) {
    if (arcType == 3)
        return 1;
    if (arcType != 2)
        return 0;
    const double d = std::atan2(p.y - c.y, p.x - c.x) * 180.0 / kPi;
    const bool near = OnSweep(d, s, e), far = OnSweep(d + 180.0, s, e);
    return near && far ? 1 : near ? 2 : far ? 3 : 0;
}

// One placement as input for both Eval and Lay. The defaults describe a diameter on a full circle
// of radius 10 with arrows of size 2 and horizontal text. PlaceBox must run after pick, slope and
// c are set, since the box is built from them.
struct Scene {
    short kind = 207;
    short centerLine = 1;
    short arcType = 3;
    PnGePoint c;
    double r = 10.0;
    double s = 0.0, e = 360.0;
    PnGePoint pick;
    short slope = 0;
    double A = 2.0;
    // Corners in the text's own frame: lower left, lower right, upper right, upper left. Width is
    // read from 0 to 1 and height from 0 to 3.
    PnGePoint box[4];
};

// What the tables say for a scene.
struct Expected {
    std::vector<PnGeLine> lines;
    int mode = -1; // -1: ArrowMode untouched
    // Names the row that was chosen, for the failure messages only.
    std::string row;
};

// Works out the expected layout of one scene. Run fills U, Q, R1, R2, T1, T2 and clear as far as
// the chosen table needs them, and Named and Holds then read them, so the points must be set
// before Apply is called.
class Eval {
public:
    // t is one and a half arrow sizes, the length of the line piece outside the circle: A = 2
    // gives t = 3. The scene is held by reference and must outlive this object.
    explicit Eval(const Scene& sc) : s(sc), t(1.5 * sc.A) {}

    Expected Run() {
        if (s.slope == 0)
            return Horizontal();
        U = s.c.UnitVector(s.pick);
        // Case 0 returns with no lines and the mode still -1, meaning that the real function must
        // not touch ArrowMode.
        const int k = Case(s.pick, s.arcType, s.c, s.s, s.e);
        Expected out;
        if (k == 0)
            return out;
        // Sets T1, T2 and clear, which the rows of the radial tables test, so it has to come
        // before Apply.
        Text();
        const std::string table = std::to_string(k) + (t < s.r ? "s" : "b");
        return Apply(table, k, out);
    }

private:
    // Sorts horizontal text into three zones. Zone A is an elbow Q farther than r + t from the
    // centre; otherwise a pick point within the circle is zone C and one outside it zone B. In B
    // and C the radial line must also cross the text box grown by half its height, or nothing is
    // drawn.
    Expected Horizontal() {
        Expected out;
        const double H = s.box[3].y - s.box[0].y, W = s.box[1].x - s.box[0].x;
        // The elbow lies half the text width plus one and a half text heights from the pick point,
        // on the side towards the centre. Text 6 wide and 2 high gives 3 + 1 + 2 = 6, and a pick
        // right of the centre makes it -6.
        double d = W / 2 + H / 2 + H;
        if (s.pick.x > s.c.x)
            d = -d;
        Q = P(s.pick.x + d, s.pick.y);
        if (s.c.DistanceTo(Q) > s.r + t) {
            // In zone A the direction runs through the elbow and not through the pick point, so
            // the case is judged at Q as well.
            U = s.c.UnitVector(Q);
            const int k = Case(Q, s.arcType, s.c, s.s, s.e);
            // Leaves before the leader is added and before the mode is set, so neither a line nor
            // a mode is expected here, unlike in zones B and C, where the mode is at least 0.
            if (k == 0) {
                out.row = "A stop";
                return out;
            }
            // The leader has to be the first line, ahead of those from the table, because the
            // lines are compared by index.
            Leader(out);
            return Apply("A", k, out);
        }
        U = s.c.UnitVector(s.pick);
        double lo = 0, hi = 0;
        const bool hit = Slab(H / 2, lo, hi);
        const bool inside = s.c.DistanceTo(s.pick) <= s.r;
        out.mode = 0;
        if (!hit) {
            out.row = "miss";
            return out;
        }
        if (inside) {
            // R1 and R2 are where the radial line enters and leaves the grown box, and the pieces
            // drawn inside the circle leave that stretch free. R1 can lie behind the centre when
            // the box reaches across it.
            R1 = s.c + U * lo;
            R2 = s.c + U * hi;
            return Apply("C", Case(s.pick, s.arcType, s.c, s.s, s.e), out);
        }
        // In zone B this replaces the elbow: Q is now the point where the radial line enters the
        // grown box, and the case is judged there.
        Q = s.c + U * lo;
        return Apply("B", Case(Q, s.arcType, s.c, s.s, s.e), out);
    }

    // The line C + x U through the grown axis-parallel box: [lo, hi].
    bool Slab(double g, double& lo, double& hi) const {
        // Clips the line against the x range and then the y range and keeps the overlap of the
        // two. A line that only touches a corner still counts as a hit, since lo may equal hi.
        const double x0 = s.box[0].x - g, x1 = s.box[1].x + g;
        const double y0 = s.box[0].y - g, y1 = s.box[2].y + g;
        lo = -1e300;
        hi = 1e300;
        const auto clip = [&](double o, double u, double a, double b) {
            // A direction component near zero would be divided by below. Such a line stays at one
            // coordinate, so it passes if that lies in the range and misses otherwise, with no
            // change to lo and hi.
            if (std::fabs(u) < 1e-15)
                return o >= a && o <= b;
            // A negative component reverses the order in which the two sides are met, hence the
            // swap.
            double p = (a - o) / u, q = (b - o) / u;
            if (p > q)
                std::swap(p, q);
            lo = std::max(lo, p);
            hi = std::min(hi, q);
            return true;
        };
        return clip(s.c.x, U.x, x0, x1) && clip(s.c.y, U.y, y0, y1) && lo <= hi;
    }

    void Leader(Expected& out) const {
        const double top = s.box[3].y, bottom = s.box[0].y;
        const double m = (s.box[0].x + s.box[1].x) / 2;
        // A positive product means that top and bottom of the text lie on the same side of Q, so Q
        // is above or below it. The leader then runs along the whole text to the far edge. With
        // top 2 and bottom 0, Q at height -3 gives 5 * 3 = 15, while Q at height 1 gives -1 and is
        // level with the text.
        if ((top - Q.y) * (bottom - Q.y) >= gvMathTol) {
            out.lines.emplace_back(Q, P(m > Q.x ? s.box[1].x : s.box[0].x, Q.y));
            return;
        }
        // Level with the text the leader stops 1 unit short of it. That gap is a fixed length and
        // does not grow with the text. A Q already within the gap, or between the edges, gets no
        // leader.
        const double L = s.box[0].x - 1, R = s.box[1].x + 1;
        if (L > Q.x)
            out.lines.emplace_back(Q, P(L, Q.y));
        else if (R < Q.x)
            out.lines.emplace_back(Q, P(R, Q.y));
    }

    // Projects the four corners on the radial direction to find where the text begins (T1) and
    // ends (T2) along it, and counts the corners on each side of the line. If one count is zero
    // the line passes beside the text, which is "clear"; otherwise it cuts through, which is
    // "straddle". A corner exactly on the line goes to the second count.
    void Text() {
        double lo = 1e300, hi = -1e300;
        int left = 0, right = 0;
        for (const PnGePoint& b : s.box) {
            const double along = (b - s.c).DotProduct(U);
            lo = std::min(lo, along);
            hi = std::max(hi, along);
            const double side = U.x * (b.y - s.c.y) - U.y * (b.x - s.c.x);
            (side < 0 ? left : right)++;
        }
        clear = left == 0 || right == 0;
        if (!clear) {
            // Only a line that cuts the text needs a gap, 0.3 of the text height at each end. For
            // text 2 high reaching from 2 to 8 along the line, the pieces end at 1.4 and begin
            // again at 8.6.
            const double m = 0.3 * s.box[0].DistanceTo(s.box[3]);
            lo -= m;
            hi += m;
        }
        T1 = s.c + U * lo;
        T2 = s.c + U * hi;
    }

    // Turns a name from the tables into a point. Pa is the far end of the diameter and Pb the near
    // one, as seen from the text.
    PnGePoint Named(const std::string& n) const {
        const PnGePoint Pa = s.c - U * s.r, Pb = s.c + U * s.r;
        if (n == "C")
            return s.c;
        if (n == "Pa")
            return Pa;
        if (n == "Pb")
            return Pb;
        // S1 and S2 stand here for the points t outside the circle, as the tables for t >= r use
        // them. The rows for t < r spell out Pa+AU and Pb-AU instead.
        if (n == "Pa-tU" || n == "S1")
            return Pa - U * t;
        if (n == "Pb+tU" || n == "S2")
            return Pb + U * t;
        if (n == "Pa+AU")
            return Pa + U * s.A;
        if (n == "Pb-AU")
            return Pb - U * s.A;
        if (n == "Q")
            return Q;
        if (n == "R1")
            return R1;
        if (n == "R2")
            return R2;
        if (n == "T1")
            return T1;
        if (n == "T2")
            return T2;
        // Reaches at least to the circle: T2 when the text ends beyond Pb, otherwise Pb.
        if (n == "E")
            return Loc(T2, s.c, Pb) == 1 ? T2 : Pb;
        // Takes whichever of the two points lies farther out from the centre; the next name does
        // the same on the near side.
        if (n == "S1|T1")
            return Loc(T1, Named("S1"), s.c) == -1 ? T1 : Named("S1");
        if (n == "S2|T2")
            return Loc(T2, s.c, Named("S2")) == 1 ? T2 : Named("S2");
        // A misspelt name in a row fails the test instead of passing as some other point.
        ADD_FAILURE() << "no point " << n;
        return {};
    }

    // Compares each condition as exact text, so a new form of condition in kRows also needs a
    // branch here, or the last lines report it as unknown.
    bool Holds(const std::string& c) const {
        const double CQ = s.c.DistanceTo(Q), r = s.r;
        if (c == "t<r")
            return t < r;
        if (c == "t>=r")
            return t >= r;
        if (c == "cl=1")
            return s.centerLine == 1;
        if (c == "cl!=1")
            return s.centerLine != 1;
        if (c == "cl=0")
            return s.centerLine == 0;
        if (c == "clear")
            return clear;
        if (c == "straddle")
            return !clear;
        if (c == "|CQ|<=r")
            return CQ <= r;
        if (c == "|CQ|<=r+t")
            return CQ <= r + t;
        if (c == "|CT1|<=r+t")
            return s.c.DistanceTo(T1) <= r + t;
        if (c == "|CT1|>r+t")
            return s.c.DistanceTo(T1) > r + t;
        if (c == "|CT2|<=r+t")
            return s.c.DistanceTo(T2) <= r + t;
        if (c == "|CT2|>r+t")
            return s.c.DistanceTo(T2) > r + t;
        if (c == "|CT2|<r-t")
            return s.c.DistanceTo(T2) < r - t;
        if (c == "|CR1|>=r-t")
            return s.c.DistanceTo(R1) >= r - t;
        if (c == "|CR2|>=r-t")
            return s.c.DistanceTo(R2) >= r - t;
        if (c == "(R1-C).U<=A")
            return (R1 - s.c).DotProduct(U) <= s.A;
        if (c.rfind("Loc(", 0) == 0) {
            const auto close = c.find(')');
            // For "Loc(T1,C,Pb)=1" the arguments become "T1 C Pb", split at blanks, and the number
            // to compare with starts two characters after the closing bracket's position, past
            // ")=".
            std::string args = c.substr(4, close - 4);
            std::replace(args.begin(), args.end(), ',', ' ');
            std::istringstream in(args);
            std::string x, a, b;
            in >> x >> a >> b;
            return Loc(Named(x), Named(a), Named(b)) == std::stoi(c.substr(close + 2));
        }
        ADD_FAILURE() << "no condition " << c;
        return false;
    }

    PnGeLine Line(const std::string& spec) const {
        if (spec.empty())
            return {};
        std::istringstream in(spec);
        std::string a, b;
        in >> a >> b;
        return {Named(a), Named(b)};
    }

    // Finds the first row that fits table, case, kind and conditions, and adds its lines behind
    // any leader already in out. Finding none is a test failure, so the tables must cover each
    // placement the tests make.
    Expected& Apply(const std::string& table, int k, Expected& out) {
        const char mine = s.kind == 207 ? 'd' : 'r';
        for (const Row& row : kRows) {
            if (table != row.table || row.k != k || (row.kinds[0] != 'b' && row.kinds[0] != mine))
                continue;
            std::istringstream in(row.conds);
            bool all = true;
            for (std::string c; in >> c;)
                all = all && Holds(c);
            if (!all)
                continue;
            out.row = table + " k" + std::to_string(k) + " " + row.kinds + " [" + row.conds + "]";
            const std::string mode = row.mode;
            if (mode == "stop")
                return out;
            if (mode == "-") {
                out.mode = 0;
                return out;
            }
            // Mode "0" ends here too: the text stands alone and no line is added.
            out.mode = std::stoi(mode);
            if (out.mode == 0)
                return out;
            out.lines.push_back(Line(row.l1));
            if (*row.l2)
                out.lines.push_back(Line(row.l2));
            return out;
        }
        ADD_FAILURE() << "no row for " << table << " k" << k;
        return out;
    }

    const Scene& s;
    double t;
    PnGeVector U;
    PnGePoint Q, R1, R2, T1, T2;
    bool clear = true;
};

struct Result {
    std::vector<PnGeLine> lines;
    int mode = 0;
};

// Runs the real layout function on a scene and collects what it appended. The scene is passed by
// value, so the caller's copy, box included, stays as it was for later checks. With the default
// arrowKind 0 the result holds only the dimension lines, which is what the tables describe.
Result Lay(Scene sc, short arrowKind = 0) {
    _ARROW arrow;
    arrow.type1 = arrow.type2 = arrowKind;
    arrow.size = sc.A;
    // Fixed room for 20 lines and 20 arcs; both counts start at 0 and tell how much was filled.
    PnGeLine lines[20];
    PnGeArc arcs[20];
    int nl = 0, na = 0;
    PnPtrList curves;
    short f1 = 0, f2 = 0;
    PnGeMatrix m1, m2;
    // Without this reset a call that leaves the mode alone would show the mode of the call before
    // it. -1 matches the untouched value in Expected.
    gpDimVar->ArrowMode = -1;
    GfEnqDiameterLine(sc.kind, sc.centerLine, sc.arcType, sc.c, sc.r, sc.s, sc.e, sc.pick, sc.slope,
                      &arrow, sc.box, &nl, &na, lines, arcs, curves, f1, f2, m1, m2);
    Result r;
    r.lines.assign(lines, lines + nl);
    r.mode = gpDimVar->ArrowMode;
    return r;
}

// A text box of width w and height h placed at the pick point: horizontal
// (slope 0) or along the radial direction, shifted by (along, across) in
// its own frame.
void PlaceBox(Scene& sc, double w, double h, double along, double across) {
    PnGeVector u(1, 0, 0);
    // Radial text must read from left to right, so a direction to the left is turned round, and a
    // vertical one points up. For a pick left of the centre a positive "along" therefore shifts
    // the box towards the centre.
    if (sc.slope) {
        u = sc.c.UnitVector(sc.pick);
        if (u.x < 0 || (u.x == 0 && u.y < 0))
            u = u * -1.0;
    }
    const PnGeVector n(-u.y, u.x, 0);
    const double xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
    // The box is centred on the pick point along the text, but across it the lower edge starts at
    // "across". For 6 by 2, across = -1 puts the pick in the middle of the box, with the corners 3
    // and 1 away.
    for (int i = 0; i < 4; ++i)
        sc.box[i] = sc.pick + u * (along + xs[i] - w / 2) + n * (across + ys[i]);
}

std::string Describe(const Scene& sc) {
    std::ostringstream o;
    o << "kind " << sc.kind << " cl " << sc.centerLine << " arc " << sc.arcType << " " << sc.s
      << ".." << sc.e << " r " << sc.r << " A " << sc.A << " pick (" << sc.pick.x << ", "
      << sc.pick.y << ") slope " << sc.slope;
    return o.str();
}

std::string Show(const PnGeLine& l) {
    std::ostringstream o;
    o << "(" << l.StartPt().x << ", " << l.StartPt().y << ")-(" << l.EndPt().x << ", "
      << l.EndPt().y << ")";
    return o.str();
}

// The ends are compared in order, so the same line drawn backwards does not match.
bool SameLine(const PnGeLine& a, const PnGeLine& b, double tol) {
    return a.StartPt().DistanceTo(b.StartPt()) < tol && a.EndPt().DistanceTo(b.EndPt()) < tol;
}

TEST(DimDiameterGeom, EveryPlacementFollowsTheTables) {
    struct Arc {
        short type;
        double s, e;
    };
    // The half circle 30..210 has exactly one end of every diameter on it, 0..270 can have both,
    // 0..90 can have neither, and 300..60 crosses 0 degrees.
    const Arc arcTypes[] = {{3, 0, 360}, {2, 0, 90}, {2, 0, 270}, {2, 30, 210}, {2, 300, 60}};
    // Text ranges: well outside, near, on and inside the circle.
    const double reach[] = {0.2, 0.55, 0.8, 0.97, 1.05, 1.2, 1.6, 2.5, 6.0};
    // No direction meets an end of these arcs or the point opposite one, so rounding does not
    // decide the case.
    const double dirs[] = {17, 52, 100, 152, 200, 251, 305, 341};
    // Boxes: centred on the line, beside it, far beside it (the radial line
    // misses a horizontal one), long, small ones between the centre and the
    // curve, one back across the centre, a very long one.
    const struct {
        double w, h, along, across;
    } boxes[] = {{6, 2, 0, -1},   {6, 2, 0, 0.6},     {4, 1.5, 0, 9},  {14, 2, 3, -1},
                 {3, 1, 0, -0.5}, {1, 0.5, 0, -0.25}, {4, 1.5, -9, 1}, {20, 1, 0, -0.5}};
    // Base, tiny and huge, off the origin.
    const struct {
        double scale;
        PnGePoint c;
    } frames[] = {{1.0, P(0, 0)}, {1e-3, P(-0.02, 0.05)}, {1e4, P(3e4, -2e4)}};
    // The loops below make 207,360 placements; the counter shows that they ran.
    int cases = 0;
    for (const auto& fr : frames)
        for (const short kind : {206, 207})
            for (const short cl : {0, 1, 2})
                for (const Arc& arc : arcTypes)
                    for (const double r : {10.0, 2.5})
                        for (const short slope : {0, 1})
                            for (const double f : reach)
                                for (const double d : dirs)
                                    for (const auto& b : boxes) {
                                        Scene sc;
                                        sc.kind = kind;
                                        sc.centerLine = cl;
                                        sc.arcType = arc.type;
                                        sc.s = arc.s;
                                        sc.e = arc.e;
                                        sc.c = fr.c;
                                        // The radii 10 and 2.5 lie on either side of t = 3, so
                                        // both the "s" and the "b" tables are used. Arrow size and
                                        // box grow with the same factor, which keeps that relation
                                        // in all three frames.
                                        sc.r = r * fr.scale;
                                        sc.A = 2.0 * fr.scale;
                                        sc.slope = slope;
                                        const double a = d * kPi / 180;
                                        sc.pick = fr.c + PnGeVector(std::cos(a), std::sin(a), 0) *
                                                             (f * sc.r);
                                        PlaceBox(sc, b.w * fr.scale, b.h * fr.scale,
                                                 b.along * fr.scale, b.across * fr.scale);
                                        const Expected want = Eval(sc).Run();
                                        const Result got = Lay(sc);
                                        // Grows with the coordinates: 1e-7 in the tiny frame, 1e-6
                                        // in the base frame and 0.01 in the huge one.
                                        const double tol = 1e-7 * std::max(1.0, fr.scale * 10);
                                        const std::string what = Describe(sc) + " row " + want.row;
                                        ++cases;
                                        EXPECT_EQ(got.mode, want.mode) << what;
                                        // Stops the test on a different count, because the loop
                                        // below indexes both lists.
                                        ASSERT_EQ(got.lines.size(), want.lines.size()) << what;
                                        for (std::size_t i = 0; i < want.lines.size(); ++i)
                                            EXPECT_TRUE(SameLine(got.lines[i], want.lines[i], tol))
                                                << what << " line " << i << " "
                                                << Show(got.lines[i]) << " want "
                                                << Show(want.lines[i]);
                                    }
    EXPECT_GT(cases, 0);
}

TEST(DimDiameterGeom, CaseOfThePickPoint) {
    const PnGePoint c = P(1, 2);
    const struct {
        // The arc's start and end, the direction of the point, and the case expected. Equal ends,
        // as in 10..10, count as a whole circle and give 1. For 0..270 at 30 degrees both 30 and
        // 210 lie on the arc, hence 1.
        double s, e, dir;
        int k;
    } cases[] = {{0, 90, 45, 2},   {0, 90, 225, 3}, {0, 90, 135, 0},  {0, 270, 135, 2},
                 {0, 270, 315, 3}, {0, 270, 30, 1}, {300, 60, 10, 2}, {300, 60, 190, 3},
                 {300, 60, 90, 0}, {10, 10, 50, 1}};
    for (const auto& tc : cases) {
        const double a = tc.dir * kPi / 180;
        const PnGePoint p = c + PnGeVector(std::cos(a), std::sin(a), 0) * 7.0;
        EXPECT_EQ(GfWhichDiameterCase(p, 2, c, 5, tc.s, tc.e), tc.k)
            << tc.s << ".." << tc.e << " at " << tc.dir;
        // A full circle always has both sides; other arc types none.
        EXPECT_EQ(GfWhichDiameterCase(p, 3, c, 5, tc.s, tc.e), 1);
        EXPECT_EQ(GfWhichDiameterCase(p, 1, c, 5, tc.s, tc.e), 0);
    }
}

TEST(DimDiameterGeom, HorizontalTextFarOutside) {
    // Text 6 wide and 2 high to the left of a circle of radius 10: the
    // elbow lies 3 + 1 + 2 to the right of the pick point.
    Scene sc;
    sc.pick = P(-30, 5);
    // The box covers x from -33 to -27 and y from 4 to 6. The elbow is about 24.5 from the centre,
    // beyond r + t = 13, which makes this zone A.
    PlaceBox(sc, 6, 2, 0, -1);
    const PnGePoint Q = P(-24, 5);
    const Result got = Lay(sc);
    const PnGeVector U = PnGePoint().UnitVector(Q);
    ASSERT_EQ(got.lines.size(), 2u);
    // The leader ends at -26, 1 unit before the right edge of the text at -27.
    EXPECT_TRUE(SameLine(got.lines[0], PnGeLine(Q, P(-26, 5)), 1e-9));
    EXPECT_TRUE(SameLine(got.lines[1], PnGeLine(PnGePoint() - U * 10.0, Q), 1e-9));
    EXPECT_EQ(got.mode, 1);
    EXPECT_EQ(gpDimVar->HasHorLeader, 1);
    EXPECT_DOUBLE_EQ(gpDimVar->TextBoxHeight, 2.0);
    EXPECT_DOUBLE_EQ(gpDimVar->TextBoxHalfHeight, 1.0);
    // Radius 2 with the same arrows (t = 3): the line starts 3 outside.
    sc.r = 2;
    const Result small = Lay(sc);
    ASSERT_EQ(small.lines.size(), 2u);
    // The start lies r + t = 2 + 3 = 5 from the centre, on the side away from the text.
    EXPECT_TRUE(SameLine(small.lines[1], PnGeLine(PnGePoint() - U * 5.0, Q), 1e-9));
    EXPECT_EQ(small.mode, 3);
}

TEST(DimDiameterGeom, NoLayoutWhereTheRadialLineMissesTheText) {
    // Inside the circle and close outside, with the text far beside the
    // radial line: the text stands alone, nothing runs to the origin.
    for (const double f : {0.5, 1.1}) {
        for (const short cl : {0, 1}) {
            Scene sc;
            sc.c = P(40, 30);
            sc.r = 10;
            sc.centerLine = cl;
            sc.pick = sc.c + PnGeVector(f * 10, 0, 0);
            // The text stands from y = 36 to 37, and grown by half its height it begins at 35.5,
            // while the radial line runs level at y = 30.
            PlaceBox(sc, 3, 1, 0, 6);
            const Result got = Lay(sc);
            EXPECT_TRUE(got.lines.empty()) << f;
            EXPECT_EQ(got.mode, 0) << f;
        }
    }
}

TEST(DimDiameterGeom, HorizontalLeaderBesideTheText) {
    PnGePoint box[4] = {P(0, 0), P(6, 0), P(6, 2), P(0, 2)};
    PnGeLine lines[4];
    // Level with the text, inside its widened box: no leader, but earlier
    // lines still make the last one the leader.
    lines[0] = PnGeLine(P(-5, -5), P(-4, -4));
    int n = 1;
    // Cleared so that the next check sees the call itself set it.
    gpDimVar->HasHorLeader = 0;
    GfEnqDiaHorLeader(P(6.5, 1), box, &n, lines);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(gpDimVar->HasHorLeader, 1);
    // Level, to the right: to the widened right edge.
    GfEnqDiaHorLeader(P(10, 1), box, &n, lines);
    // The count carries on from call to call, so each leader is appended behind the lines already
    // there.
    ASSERT_EQ(n, 2);
    EXPECT_TRUE(SameLine(lines[1], PnGeLine(P(10, 1), P(7, 1)), 1e-12));
    EXPECT_TRUE(SameLine(gpDimVar->HorLeaderLine[0], lines[1], 1e-12));
    // Below the text: to the far edge of the box when it lies to the right.
    GfEnqDiaHorLeader(P(1, -3), box, &n, lines);
    ASSERT_EQ(n, 3);
    EXPECT_TRUE(SameLine(lines[2], PnGeLine(P(1, -3), P(6, -3)), 1e-12));
}

TEST(DimDiameterGeom, BoxCrossing) {
    PnGePoint box[4] = {P(2, -1), P(6, -1), P(6, 1), P(2, 1)};
    // Start values that no crossing of this box gives, so a point that was left alone can be told
    // from one that was written.
    PnGePoint a = P(99, 99), b = P(98, 98);
    EXPECT_EQ(GfDiaEpIIgroup(P(0, 0), PnGeVector(1, 0, 0), box, 0.5, &a, &b), 1);
    EXPECT_NEAR(a.x, 1.5, 1e-12);
    EXPECT_NEAR(b.x, 6.5, 1e-12);
    // A miss keeps both points.
    a = P(99, 99);
    b = P(98, 98);
    EXPECT_EQ(GfDiaEpIIgroup(P(0, 5), PnGeVector(1, 0, 0), box, 0.5, &a, &b), 0);
    EXPECT_EQ(a.x, 99);
    EXPECT_EQ(b.x, 98);
}

TEST(DimDiameterGeom, ArrowheadsFollowTheMode) {
    // One closed head (three lines) at each tip the mode names, pointing
    // onto the circle from inside (modes 1, 2, 8, 9) or from outside.
    const struct {
        // The pick point lies f times r from the centre, in the direction (0.8, 0.6). With r = 10
        // and f = 0.3 it is 3 from the centre, inside the circle, and the two kinds give modes 2
        // and 9.
        short kind, cl, slope;
        double r, f, across;
        int mode, heads;
    } cases[] = {
        {207, 1, 0, 10, 3.0, -1, 1, 2},  {206, 1, 0, 10, 3.0, -1, 8, 1},
        {207, 0, 0, 10, 3.0, -1, 4, 2},  {206, 0, 0, 10, 3.0, -1, 5, 1},
        {207, 1, 0, 2.5, 6.0, -1, 3, 2}, {207, 1, 0, 10, 0.3, -1, 2, 2},
        {206, 1, 0, 10, 0.3, -1, 9, 1},
    };
    for (const auto& tc : cases) {
        Scene sc;
        sc.kind = tc.kind;
        sc.centerLine = tc.cl;
        sc.slope = tc.slope;
        sc.r = tc.r;
        sc.pick = P(tc.f * tc.r * 0.8, tc.f * tc.r * 0.6);
        PlaceBox(sc, 6, 2, 0, tc.across);
        // The same scene without arrowheads gives the line count to compare with. In mode 9 there
        // are two lines and one head, so 2 + 3 = 5 with arrows of kind 4.
        const Result bare = Lay(sc);
        const Result with = Lay(sc, 4);
        EXPECT_EQ(bare.mode, tc.mode);
        EXPECT_EQ(with.lines.size(), bare.lines.size() + 3u * tc.heads) << tc.mode;
    }
}

} // namespace
