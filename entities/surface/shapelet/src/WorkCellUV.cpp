#include "WorkCellUV.h"

#include <cmath>

#include "WorkTriangulator.h"
#include "tessaline/VcFacetUtil.h"

namespace {

constexpr double kEps = 1e-6;

bool eq(double a, double b) {
    return VcFacetUtil::isEqual(a, b);
}

// Where a crossing lies: on the right, left, top or bottom edge line, or one
// of those chosen by the position of the line's crossings.
enum Where {
    RightY,              // (umax, Y(umax))
    LeftY,               // (umin, Y(umin))
    TopX,                // (X(vmax), vmax)
    BottomX,             // (X(vmin), vmin)
    RightYElseTopX,      // Y(umax) <= vmax: RightY, else TopX
    RightYElseBottomX,   // Y(umax) >= vmin: RightY, else BottomX
    LeftYElseTopX,       // Y(umin) <= vmax: LeftY, else TopX
    LeftYElseBottomX,    // Y(umin) >= vmin: LeftY, else BottomX
    TopXElseLeftY,       // X(vmax) >= umin: TopX, else LeftY
    TopXElseRightY,      // X(vmax) <= umax: TopX, else RightY
    BottomXElseLeftY,    // X(vmin) >= umin: BottomX, else LeftY
    BottomXElseRightY,   // X(vmin) <= umax: BottomX, else RightY
    LeftYBelowTopX,      // Y(umin) > vmax: TopX; else Y(umin) < vmin: BottomX; else LeftY
    BottomXLeftOfRightY, // X(vmin) > umax: RightY; else X(vmin) < umin: LeftY; else BottomX
    TopXLeftOfRightY,    // X(vmax) > umax: RightY; else X(vmax) < umin: LeftY; else TopX
};

// When a segment between two outside zones misses the cell.
enum Miss {
    RightYOff,          // Y(umax) >= vmax or Y(umax) <= vmin
    LeftYOff,           // Y(umin) >= vmax or Y(umin) <= vmin
    TopXOff,            // X(vmax) >= umax or X(vmax) <= umin
    BottomXOff,         // X(vmin) >= umax or X(vmin) <= umin
    LeftYAbove,         // Y(umin) >= vmax
    RightYAbove,        // Y(umax) >= vmax
    BottomXRight,       // X(vmin) >= umax
    BottomXLeft,        // X(vmin) <= umin
    TopXRight,          // X(vmax) >= umax
    TopXLeft,           // X(vmax) <= umin
    RightLowLeftHigh,   // Y(umax) <= vmin or Y(umin) >= vmax
    LeftLowRightHigh,   // Y(umin) <= vmin or Y(umax) >= vmax
    RightHighLeftLow,   // Y(umax) >= vmax or Y(umin) <= vmin
    TopRightBottomLeft, // X(vmax) >= umax or X(vmin) <= umin
    BottomRightTopLeft, // X(vmin) >= umax or X(vmax) <= umin
};

constexpr unsigned zones(std::initializer_list<int> z) {
    unsigned m = 0;
    for (int i : z)
        m |= 1u << i;
    return m;
}

// The segments that run from one outside zone into another and may cross
// the cell; every pair not listed misses it.
struct PairRule {
    int from;
    unsigned to;
    Miss miss;
    Where entry;
    Where exit;
};

const PairRule kPairRules[] = {
    {1, zones({3}), RightYOff, RightY, TopX},
    {1, zones({7}), RightYOff, RightY, BottomX},
    {1, zones({4, 5, 6}), RightYOff, RightY, LeftYBelowTopX},
    {2, zones({5}), LeftYAbove, RightYElseTopX, LeftY},
    {2, zones({6}), RightLowLeftHigh, RightYElseTopX, LeftYElseBottomX},
    {2, zones({7}), BottomXRight, RightYElseTopX, BottomX},
    {3, zones({1}), TopXOff, TopX, RightY},
    {3, zones({5}), TopXOff, TopX, LeftY},
    {3, zones({6, 7, 8}), TopXOff, TopX, BottomXLeftOfRightY},
    {4, zones({1}), RightYAbove, TopXElseLeftY, RightY},
    {4, zones({7}), BottomXLeft, TopXElseLeftY, BottomX},
    {4, zones({8}), TopRightBottomLeft, TopXElseLeftY, BottomXElseRightY},
    {5, zones({3}), LeftYOff, LeftY, TopX},
    {5, zones({7}), LeftYOff, LeftY, BottomX},
    {5, zones({1, 8}), LeftLowRightHigh, LeftYElseTopX, RightYElseBottomX},
    {5, zones({2}), LeftYOff, LeftY, RightYElseTopX},
    {6, zones({1}), RightYOff, BottomXElseLeftY, RightY},
    {6, zones({2}), BottomRightTopLeft, BottomXElseLeftY, TopXElseRightY},
    {6, zones({3}), TopXLeft, BottomXElseLeftY, TopX},
    {7, zones({1}), BottomXOff, BottomX, RightY},
    {7, zones({5}), BottomXOff, BottomX, LeftY},
    {7, zones({2, 3, 4}), BottomXOff, BottomX, TopXLeftOfRightY},
    {8, zones({3}), TopXRight, RightYElseBottomX, TopX},
    {8, zones({4}), RightHighLeftLow, RightYElseBottomX, LeftYElseTopX},
    {8, zones({5}), LeftLowRightHigh, RightYElseBottomX, LeftYElseTopX},
};

// Segments between opposite outside zones that run along an edge line: the
// lines tested, at the minimum and at the maximum. Up the left edge is the
// clockwise way round the cell and takes nothing.
struct EdgeRun {
    int from, to;
    bool horizontal; // along v = vmin / vmax, else along u = umin / umax
    bool atMin, atMax;
};
const EdgeRun kEdgeRuns[] = {
    {1, 5, true, true, true},
    {5, 1, true, true, true},
    {3, 7, false, true, true},
    {7, 3, false, false, true},
};

// The crossings of the line through a and b with the cell's edge lines,
// always measured from a.
struct Crossings {
    const WorkCellUV& c;
    const WorkPointUV& a;
    const WorkPointUV& b;

    double Y(double k) const {
        if (std::fabs(b.u - a.u) <= kEps)
            return a.v;
        return a.v + (k - a.u) * (b.v - a.v) / (b.u - a.u);
    }
    double X(double k) const {
        if (std::fabs(b.v - a.v) <= kEps)
            return a.u;
        return a.u + (k - a.v) * (b.u - a.u) / (b.v - a.v);
    }

    WorkPointUV at(Where w) const {
        switch (w) {
        case RightY:
            return {c.umax, Y(c.umax)};
        case LeftY:
            return {c.umin, Y(c.umin)};
        case TopX:
            return {X(c.vmax), c.vmax};
        case BottomX:
            return {X(c.vmin), c.vmin};
        case RightYElseTopX:
            return at(Y(c.umax) <= c.vmax ? RightY : TopX);
        case RightYElseBottomX:
            return at(Y(c.umax) >= c.vmin ? RightY : BottomX);
        case LeftYElseTopX:
            return at(Y(c.umin) <= c.vmax ? LeftY : TopX);
        case LeftYElseBottomX:
            return at(Y(c.umin) >= c.vmin ? LeftY : BottomX);
        case TopXElseLeftY:
            return at(X(c.vmax) >= c.umin ? TopX : LeftY);
        case TopXElseRightY:
            return at(X(c.vmax) <= c.umax ? TopX : RightY);
        case BottomXElseLeftY:
            return at(X(c.vmin) >= c.umin ? BottomX : LeftY);
        case BottomXElseRightY:
            return at(X(c.vmin) <= c.umax ? BottomX : RightY);
        case LeftYBelowTopX: {
            const double y = Y(c.umin);
            return at(y > c.vmax ? TopX : y < c.vmin ? BottomX : LeftY);
        }
        case BottomXLeftOfRightY: {
            const double x = X(c.vmin);
            return at(x > c.umax ? RightY : x < c.umin ? LeftY : BottomX);
        }
        case TopXLeftOfRightY: {
            const double x = X(c.vmax);
            return at(x > c.umax ? RightY : x < c.umin ? LeftY : TopX);
        }
        }
        return {};
    }

    bool misses(Miss m) const {
        switch (m) {
        case RightYOff:
            return Y(c.umax) >= c.vmax || Y(c.umax) <= c.vmin;
        case LeftYOff:
            return Y(c.umin) >= c.vmax || Y(c.umin) <= c.vmin;
        case TopXOff:
            return X(c.vmax) >= c.umax || X(c.vmax) <= c.umin;
        case BottomXOff:
            return X(c.vmin) >= c.umax || X(c.vmin) <= c.umin;
        case LeftYAbove:
            return Y(c.umin) >= c.vmax;
        case RightYAbove:
            return Y(c.umax) >= c.vmax;
        case BottomXRight:
            return X(c.vmin) >= c.umax;
        case BottomXLeft:
            return X(c.vmin) <= c.umin;
        case TopXRight:
            return X(c.vmax) >= c.umax;
        case TopXLeft:
            return X(c.vmax) <= c.umin;
        case RightLowLeftHigh:
            return Y(c.umax) <= c.vmin || Y(c.umin) >= c.vmax;
        case LeftLowRightHigh:
            return Y(c.umin) <= c.vmin || Y(c.umax) >= c.vmax;
        case RightHighLeftLow:
            return Y(c.umax) >= c.vmax || Y(c.umin) <= c.vmin;
        case TopRightBottomLeft:
            return X(c.vmax) >= c.umax || X(c.vmin) <= c.umin;
        case BottomRightTopLeft:
            return X(c.vmin) >= c.umax || X(c.vmax) <= c.umin;
        }
        return true;
    }
};

} // namespace

WorkCellUV::WorkCellUV(double u0, double u1, double vTop, double vBottom)
    : umin(u0), umax(u1), vmax(vTop), vmin(vBottom) {
    boundaries.setAutoDelete(1);
    pieces.setAutoDelete(1);
}

WorkCellUV::~WorkCellUV() {
    boundaries.removeAllElements();
    auxiliary.removeAllElements();
    pieces.removeAllElements();
}

int WorkCellUV::getZone(const WorkPointUV& p) const {
    const bool above = p.v > vmax + kEps;
    const bool below = p.v < vmin - kEps;
    if (p.u > umax + kEps)
        return above ? 2 : below ? 8 : 1;
    if (!(p.u < umin - kEps))
        return above ? 3 : below ? 7 : 0;
    return above ? 4 : below ? 6 : 5;
}

bool WorkCellUV::isOnEdgeLine(const WorkPointUV& p) const {
    return eq(p.u, umin) || eq(p.u, umax) || eq(p.v, vmax) || eq(p.v, vmin);
}

// The exit of a segment leaving the cell into an outside zone (or, with the
// ends' roles exchanged in the tests, its entry): 0 when the inside end
// already lies on the edge it would cross.
int WorkCellUV::clipExit(int zone, const WorkPointUV& a, const WorkPointUV& b,
                         const WorkPointUV& inside, WorkPointUV& out) const {
    const Crossings x{*this, a, b};
    switch (zone) {
    case 3:
        if (eq(inside.v, vmax))
            return 0;
        out = x.at(TopX);
        return 1;
    case 7:
        if (eq(inside.v, vmin))
            return 0;
        out = x.at(BottomX);
        return 1;
    case 1:
    case 2:
    case 8:
    case 4:
    case 5:
    case 6: {
        const bool right = zone == 1 || zone == 2 || zone == 8;
        const bool top = zone == 2 || zone == 4;
        const bool bottom = zone == 8 || zone == 6;
        if (top && eq(inside.v, vmax))
            return 0;
        if (eq(inside.u, right ? umax : umin))
            return 0;
        if (bottom && eq(inside.v, vmin))
            return 0;
        const double y = x.Y(right ? umax : umin);
        if (y > vmax + kEps)
            out = x.at(TopX);
        else if (y < vmin - kEps)
            out = x.at(BottomX);
        else
            out = {right ? umax : umin, y};
        return 1;
    }
    default:
        return 0;
    }
}

int WorkCellUV::clipAcross(int za, int zb, const WorkPointUV& a, const WorkPointUV& b,
                           WorkPointUV& out1, WorkPointUV& out2) const {
    // Runs along an edge line take the whole edge, in the direction of travel.
    for (const EdgeRun& run : kEdgeRuns) {
        if (run.from != za || run.to != zb)
            continue;
        for (int side = 0; side < 2; ++side) {
            if (!(side == 0 ? run.atMin : run.atMax))
                continue;
            if (run.horizontal) {
                const double line = side == 0 ? vmin : vmax;
                if (eq(a.v, line) && eq(b.v, line)) {
                    out1 = {za == 1 ? umax : umin, line};
                    out2 = {zb == 1 ? umax : umin, line};
                    return 4;
                }
            } else {
                const double line = side == 0 ? umin : umax;
                if (eq(a.u, line) && eq(b.u, line)) {
                    out1 = {line, za == 3 ? vmax : vmin};
                    out2 = {line, zb == 3 ? vmax : vmin};
                    return 4;
                }
            }
        }
    }
    for (const PairRule& rule : kPairRules) {
        if (rule.from != za || !(rule.to & (1u << zb)))
            continue;
        const Crossings x{*this, a, b};
        if (x.misses(rule.miss))
            return 0;
        out1 = x.at(rule.entry);
        out2 = x.at(rule.exit);
        return 4;
    }
    return 0;
}

int WorkCellUV::clipSegment(const WorkPointUV& a, const WorkPointUV& b, WorkPointUV& out1,
                            WorkPointUV& out2) const {
    const int za = getZone(a);
    const int zb = getZone(b);
    if (za == 0 && zb == 0)
        return 1;
    if (za == zb)
        return 0;
    if (za == 0)
        return clipExit(zb, a, b, a, out1) ? 2 : 0;
    if (zb == 0)
        return clipExit(za, a, b, b, out1) ? 3 : 0;
    return clipAcross(za, zb, a, b, out1, out2);
}

bool WorkCellUV::isClockwiseEdgePiece(const WorkPointUV& a, const WorkPointUV& b) const {
    if (eq(a.u, b.u) && eq(a.u, umin))
        return b.v > a.v;
    if (eq(a.u, b.u) && eq(a.u, umax))
        return b.v < a.v;
    if (eq(a.v, b.v) && eq(a.v, vmin))
        return b.u < a.u;
    if (eq(a.v, b.v) && eq(a.v, vmax))
        return b.u > a.u;
    return false;
}

void WorkCellUV::closePiece(WorkPolylineUV*& piece) {
    if (!piece)
        return;
    const int n = piece->size();
    if (n > 2 || (n == 2 && !isClockwiseEdgePiece((*piece)[0], (*piece)[1])))
        pieces.add(piece, false);
    else
        delete piece;
    piece = nullptr;
}

void WorkCellUV::clipLoops(VcSObjList* loops) {
    pieces.removeAllElements();
    for (VcSObjList::Node* node = loops->head; node; node = node->next) {
        auto* loop = static_cast<WorkPolylineUV*>(node->element);
        const int n = loop->size();
        if (n == 0)
            continue;
        WorkPolylineUV* piece = nullptr;
        WorkPointUV prev = (*loop)[0];
        if (contains(prev) || isOnEdgeLine(prev)) {
            piece = new WorkPolylineUV;
            piece->add(prev);
        }
        for (int i = 1; i < n; ++i) {
            const WorkPointUV cur = (*loop)[i];
            WorkPointUV out1, out2;
            switch (clipSegment(prev, cur, out1, out2)) {
            case 0:
                closePiece(piece);
                break;
            case 1:
                if (!piece) {
                    piece = new WorkPolylineUV;
                    piece->add(prev);
                }
                piece->add(cur);
                break;
            case 2:
                if (!piece)
                    piece = new WorkPolylineUV;
                piece->add(prev);
                piece->add(out1);
                closePiece(piece);
                break;
            case 3:
                delete piece;
                piece = new WorkPolylineUV;
                piece->add(out1);
                piece->add(cur);
                break;
            case 4:
                if (isSameUV(out1, out2))
                    break;
                delete piece;
                piece = new WorkPolylineUV;
                piece->add(out1);
                piece->add(out2);
                pieces.add(piece, false);
                piece = nullptr;
                break;
            }
            prev = cur;
        }
        closePiece(piece);
    }
}

void WorkCellUV::addOutline() {
    auto* outline = new WorkPolylineUV;
    outline->add({umin, vmax});
    outline->add({umin, vmin});
    outline->add({umax, vmin});
    outline->add({umax, vmax});
    outline->add({umin, vmax});
    boundaries.add(outline, false);
}
