// The hatch lines of one view: per pattern line family, parallel scan lines
// swept across the hatch's box, crossed with the boundary's scan pieces
// through an active edge table, paired into the spans inside the outer
// loop and outside the islands, each with the phase of its dash pattern at
// its start.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnHatch.h"
#include "pnstore/PnSystem.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Retries of one scan line moved off a vertex or a touching piece; past
// them (the nudge lost in the rounding of a far offset) the line is left.
constexpr int kMaxNudges = 64;

// The four sides of the hatch's box, the outer boundary of a hatch whose
// outer loop is not a bound; it lives only during one generation.
std::unique_ptr<HATCH_LOOP> gBoxLoop;

void GfMakeHatchBoxLoop(const HATCH& h) {
    gBoxLoop = std::make_unique<HATCH_LOOP>();
    const PnGePoint a(h.boxMin.x, h.boxMin.y, 0), b(h.boxMax.x, h.boxMin.y, 0),
        c(h.boxMax.x, h.boxMax.y, 0), d(h.boxMin.x, h.boxMax.y, 0);
    gBoxLoop->AddEntityToHatchEdge(new PnGeLine(a, b, kPeSegment), 1);
    gBoxLoop->AddEntityToHatchEdge(new PnGeLine(b, c, kPeSegment), 1);
    gBoxLoop->AddEntityToHatchEdge(new PnGeLine(c, d, kPeSegment), 1);
    gBoxLoop->AddEntityToHatchEdge(new PnGeLine(d, a, kPeSegment), 1);
}

void GfFreeHatchBoxLoop() {
    gBoxLoop.reset();
}

// The smallest and largest signed distance of a piece from the line; a
// curve the engine gives no answer for (an ellipse) is sampled and widened,
// which only lets it take part in a few more scan lines.
void PieceRange(const PnGeCurve& c, PnGeLine& ref, double& lo, double& hi) {
    lo = 1e30;
    hi = -1e30;
    c.FindMinMaxDistanceFromLine(&ref, &lo, &hi);
    if (lo <= hi)
        return;
    const PnGePoint o = ref.StartPt();
    const PnGeVector n = o.UnitVector(ref.EndPt()).PerpVec();
    constexpr int kSamples = 256;
    for (int i = 0; i <= kSamples; ++i) {
        const double d = n.DotProduct(c.PointAtParam(static_cast<double>(i) / kSamples) - o);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    const double widen = 0.01 * (hi - lo) + gvGeoTol;
    lo -= widen;
    hi += widen;
}

void GfInitHatchEdgeList(const PnGeCurve* piece, double dmin, double dmax,
                         _FAST_VERTEX_LIST_of_HATCH* dest) {
    auto* node = new _FAST_EDGE_NODE{piece, nullptr};
    dest[0] = {dmin, node, 1};
    dest[1] = {dmax, node, 0};
}

void GfSortHatchVertices(_FAST_VERTEX_LIST_of_HATCH* events, int count) {
    std::sort(events, events + count,
              [](const _FAST_VERTEX_LIST_of_HATCH& a, const _FAST_VERTEX_LIST_of_HATCH& b) {
                  return a.key < b.key;
              });
}

_FAST_ACTIVE_EDGE* GfAddActiveHatchEdge(_FAST_ACTIVE_EDGE* list, _FAST_EDGE_NODE* node) {
    if (!node->piece)
        return list;
    auto* e = new _FAST_ACTIVE_EDGE{node, list, nullptr};
    if (list)
        list->prev = e;
    node->active = e;
    return e;
}

_FAST_ACTIVE_EDGE* GfRemoveActiveHatchEdge(_FAST_ACTIVE_EDGE* list, _FAST_EDGE_NODE* node) {
    _FAST_ACTIVE_EDGE* e = node->active;
    node->piece = nullptr; // removed before it came: never activated later
    if (!e)
        return list;
    if (e->prev)
        e->prev->next = e->next;
    else
        list = e->next;
    if (e->next)
        e->next->prev = e->prev;
    delete e;
    node->active = nullptr;
    return list;
}

// Applies the events below Z (one at Z waits for the next line).
_FAST_ACTIVE_EDGE* GfUpdateActiveHatchEdges(double z, int count, int& pos,
                                            _FAST_VERTEX_LIST_of_HATCH* events,
                                            _FAST_ACTIVE_EDGE* list) {
    while (pos < count && events[pos].key < z) {
        const _FAST_VERTEX_LIST_of_HATCH& ev = events[pos++];
        list = ev.kind == 1 ? GfAddActiveHatchEdge(list, ev.node)
                            : GfRemoveActiveHatchEdge(list, ev.node);
    }
    return list;
}

struct Crossing {
    PnGePoint p;
    double t;
};

// The crossings of the scan line with the active pieces, by parameter;
// false when a piece touches the line or has an end on it (the line is
// then moved a little and tried again).
bool GfCollectHatchCrossings(const _FAST_ACTIVE_EDGE* list, const PnGeLine& scan,
                             const PnGeVector& dir, std::vector<Crossing>& out) {
    out.clear();
    const PnGePoint s0 = scan.StartPt();
    const PnGeVector perp = dir.PerpVec();
    PnGePoint pts[100];
    for (const _FAST_ACTIVE_EDGE* e = list; e; e = e->next) {
        const PnGeCurve& piece = *e->node->piece;
        int n = 0;
        const int status = piece.IntersectWith(scan, n, pts);
        if ((status & 2) || (status & 0xC))
            return false;
        // Ends on the line, for the curves whose answer has no end bits.
        if (!piece.IsClosed(gvGeoTol) &&
            (std::fabs(perp.DotProduct(piece.StartPt() - s0)) < gvGeoTol ||
             std::fabs(perp.DotProduct(piece.EndPt() - s0)) < gvGeoTol))
            return false;
        for (int i = 0; i < std::min(n, 100); ++i)
            out.push_back({pts[i], dir.DotProduct(pts[i] - s0)});
    }
    std::sort(out.begin(), out.end(),
              [](const Crossing& a, const Crossing& b) { return a.t < b.t; });
    return true;
}

// The outer crossings less the islands' spans: pairs of the outer ones are
// inside, pairs of the inner ones holes. Any number of crossings is taken;
// a lone last inner crossing has no partner and is left.
bool GfHatchLineCrossings(const _FAST_ACTIVE_EDGE* outerList, const _FAST_ACTIVE_EDGE* innerList,
                          const PnGeLine& scan, std::vector<Crossing>& out,
                          std::vector<Crossing>& inner) {
    const PnGeVector dir = scan.StartPt().UnitVector(scan.EndPt());
    if (!GfCollectHatchCrossings(outerList, scan, dir, out))
        return false;
    if (out.empty())
        return true;
    if (!GfCollectHatchCrossings(innerList, scan, dir, inner))
        return false;
    const std::size_t holes = inner.size() & ~static_cast<std::size_t>(1);
    std::size_t i = 0;
    for (std::size_t m = 0; m < holes && i < out.size();) {
        if (inner[m].t >= out[i].t) {
            ++i;
            continue;
        }
        std::size_t l = i;
        while (l < out.size() && !(out[l].t > inner[m + 1].t))
            ++l;
        const bool inAtStart = i % 2 == 1, inAtEnd = l % 2 == 1;
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i),
                  out.begin() + static_cast<std::ptrdiff_t>(l));
        if (inAtStart)
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(i++), inner[m]);
        if (inAtEnd)
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(i++), inner[m + 1]);
        m += 2;
    }
    return true;
}

void AppendPieces(const HATCH_LOOP* loop, PnGeLine& ref,
                  std::vector<_FAST_VERTEX_LIST_of_HATCH>& ev) {
    if (loop)
        for (const auto& e : loop->edges) {
            const int n = e->PieceCount();
            for (int k = 0; k < std::max(n, 1); ++k) {
                const PnGeCurve* c = n > 0 ? e->Piece(k) : e->curve;
                if (!c)
                    continue;
                double lo = 0, hi = 0;
                PieceRange(*c, ref, lo, hi);
                ev.resize(ev.size() + 2);
                GfInitHatchEdgeList(c, lo, hi, &ev[ev.size() - 2]);
            }
        }
}

_FAST_VERTEX_LIST_of_HATCH* ToArray(std::vector<_FAST_VERTEX_LIST_of_HATCH>& ev, int* count) {
    *count = static_cast<int>(ev.size());
    auto* a = new _FAST_VERTEX_LIST_of_HATCH[std::max<std::size_t>(ev.size(), 1)];
    std::copy(ev.begin(), ev.end(), a);
    GfSortHatchVertices(a, *count);
    return a;
}

// One family of scan lines over the work box: line j lies j * P from the
// reference point b across dir, its dash phase measured from
// M * (origin + j * dx * u).
struct Family {
    PnGePoint origin; // of the pattern line, before M
    PnGeVector u;     // the pattern line's own direction, before M
    double dx = 0.0;
    double spacing = 0.0; // P
    double angle = 0.0;   // degrees, after the turn
    short index = -1;
    bool keepOrder = false; // store the pairs as taken (plain lines)
    double nudge = 0.001;   // of P
};

// false when the family would give more lines than a generation keeps.
bool ScanFamily(HATCH& h, const Family& f, const PnGeMatrix& m, const PnGePoint corners[4],
                HATCH_DRAW_DATA& out) {
    const double a = f.angle * kPi / 180.0;
    const PnGeVector dir(std::cos(a), std::sin(a), 0.0), perp = dir.PerpVec();
    const PnGePoint b = m * f.origin;
    double zmin = 1e30, zmax = -1e30;
    for (int k = 0; k < 4; ++k) {
        const double z = perp.DotProduct(corners[k] - b);
        zmin = std::min(zmin, z);
        zmax = std::max(zmax, z);
    }
    // A negative spacing steps the other way; the lines are swept with
    // rising offsets all the same, as the event arrays need.
    const double sign = f.spacing < 0 ? -1.0 : 1.0, P = std::fabs(f.spacing);
    if (!(P > 0.0) || !std::isfinite(P))
        return true;
    const double first = zmin / P, last = zmax / P;
    if (!std::isfinite(first) || !std::isfinite(last) ||
        last - first > HATCH::kMaxLines - out.count)
        return false;
    const long long kFirst = zmin > 0 ? static_cast<long long>(std::trunc(first))
                                      : static_cast<long long>(std::trunc(first)) - 1;
    const long long kEnd = zmax > 0 ? static_cast<long long>(std::trunc(last)) + 1
                                    : static_cast<long long>(std::trunc(last));
    PnGeLine ref(b, b + dir, kPeInfiniteLine);
    int outerCount = 0, innerCount = 0;
    _FAST_VERTEX_LIST_of_HATCH *outerEv = nullptr, *innerEv = nullptr;
    h.MakeFastDrawData(ref, &outerCount, &outerEv, &innerCount, &innerEv);
    _FAST_ACTIVE_EDGE *outerList = nullptr, *innerList = nullptr;
    int outerPos = 0, innerPos = 0;
    double nudge = 0.0;
    bool zigzag = true;
    std::vector<Crossing> cuts, inner;
    for (long long k = kFirst; k < kEnd; ++k) {
        const double j = sign * static_cast<double>(k);
        const PnGePoint bj = m * (f.origin + f.u * (j * f.dx));
        for (int tries = 0;; ++tries) {
            const double z = static_cast<double>(k) * P + nudge;
            if (z < zmin || z > zmax || tries > kMaxNudges) {
                if (tries > kMaxNudges)
                    nudge = 0.0;
                break;
            }
            // Through bj moved across: a crossing's parameter on it is its
            // distance from bj along dir, the dash phase.
            const PnGeLine scan(bj + perp * z, bj + dir + perp * z, kPeInfiniteLine);
            outerList = GfUpdateActiveHatchEdges(z, outerCount, outerPos, outerEv, outerList);
            innerList = GfUpdateActiveHatchEdges(z, innerCount, innerPos, innerEv, innerList);
            if (!outerList)
                break;
            if (!GfHatchLineCrossings(outerList, innerList, scan, cuts, inner)) {
                nudge += f.nudge * P;
                continue;
            }
            const std::size_t n = cuts.size() & ~static_cast<std::size_t>(1);
            for (std::size_t q = 0; q < n; q += 2) {
                const Crossing& A = zigzag ? cuts[q] : cuts[n - 1 - q];
                const Crossing& B = zigzag ? cuts[q + 1] : cuts[n - 2 - q];
                if (f.keepOrder) {
                    out._AddLineToHatchDrawData(-1, 0.0, PnGeLine(A.p, B.p, kPeSegment));
                    continue;
                }
                const double phase = f.index < 0 ? 0.0 : std::min(A.t, B.t);
                if (A.t < B.t)
                    out._AddLineToHatchDrawData(f.index, phase, PnGeLine(A.p, B.p, kPeSegment));
                else
                    out._AddLineToHatchDrawData(f.index, phase, PnGeLine(B.p, A.p, kPeSegment));
            }
            nudge = 0.0;
            zigzag = !zigzag;
            break;
        }
        if (out.count >= HATCH::kMaxLines)
            break;
    }
    GfFreeHatchEdgeArrays(outerCount, outerEv, innerCount, innerEv);
    return out.count < HATCH::kMaxLines;
}

// The work box narrowed to the window; false when nothing is left.
bool WorkBox(const HATCH& h, short clip, const PnGePoint* winMin, const PnGePoint* winMax,
             PnGePoint corners[4]) {
    PnGePoint lo = h.boxMin, hi = h.boxMax;
    if (clip && winMin && winMax) {
        lo.x = std::max(lo.x, winMin->x);
        lo.y = std::max(lo.y, winMin->y);
        hi.x = std::min(hi.x, winMax->x);
        hi.y = std::min(hi.y, winMax->y);
    }
    if (!(lo.x <= hi.x) || !(lo.y <= hi.y))
        return false;
    corners[0] = PnGePoint(lo.x, lo.y, 0);
    corners[1] = PnGePoint(hi.x, lo.y, 0);
    corners[2] = PnGePoint(hi.x, hi.y, 0);
    corners[3] = PnGePoint(lo.x, hi.y, 0);
    return true;
}

HATCH_DRAW_DATA* Finish(HATCH& h, HATCH_DRAW_DATA* d) {
    GfFreeHatchBoxLoop();
    if (d->count == 0) {
        delete d;
        return nullptr;
    }
    h.drawData = d;
    return d;
}

} // namespace

void GfFreeHatchEdgeArrays(int outerCount, _FAST_VERTEX_LIST_of_HATCH* outer, int innerCount,
                           _FAST_VERTEX_LIST_of_HATCH* inner) {
    for (auto [n, ev] : {std::pair{outerCount, outer}, std::pair{innerCount, inner}}) {
        for (int i = 0; ev && i < n; ++i)
            if (ev[i].kind == 1) {
                delete ev[i].node->active;
                delete ev[i].node;
            }
        delete[] ev;
    }
}

void HATCH::MakeFastDrawData(const PnGeLine& base, int* outerCount,
                             _FAST_VERTEX_LIST_of_HATCH** outerEvents, int* innerCount,
                             _FAST_VERTEX_LIST_of_HATCH** innerEvents) {
    PnGeLine ref(base.StartPt(), base.EndPt(), kPeInfiniteLine);
    std::vector<_FAST_VERTEX_LIST_of_HATCH> out, in;
    const HATCH_LOOP* box = gBoxLoop.get();
    if (outerBounded || !box) {
        AppendPieces(outerLoop, ref, out);
        for (const HATCH_LOOP* l = innerLoops; l; l = l->next)
            AppendPieces(l, ref, in);
    } else {
        AppendPieces(box, ref, out);
        for (const HATCH_LOOP* l = innerLoops; l; l = l->next)
            AppendPieces(l, ref, in);
        AppendPieces(box, ref, in);
        AppendPieces(outerLoop, ref, in);
    }
    *outerEvents = ToArray(out, outerCount);
    *innerEvents = ToArray(in, innerCount);
}

HATCH_DRAW_DATA* HATCH::MakeDrawHatchDataWithoutPattern(short useGiven, double spacing, short clip,
                                                        const PnGePoint* winMin,
                                                        const PnGePoint* winMax) {
    if (!outerLoop)
        return nullptr;
    FreeDrawData();
    const double s = useGiven ? spacing : scale;
    if (!(std::fabs(s) >= gvGeoTol) || !std::isfinite(s))
        return nullptr;
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    PnGePoint corners[4];
    if (!WorkBox(*this, clip, winMin, winMax, corners))
        return nullptr;
    const double a = useGiven ? 0.0 : angle;
    const PnGePoint origin = useGiven ? boxMin : PnGePoint();
    auto* d = new HATCH_DRAW_DATA;
    if (!outerBounded)
        GfMakeHatchBoxLoop(*this);
    const PnGeMatrix unit;
    for (int k = 0; k < (crossHatch ? 2 : 1); ++k) {
        Family f;
        f.origin = origin;
        f.spacing = s;
        f.angle = a + 90.0 * k;
        f.keepOrder = true;
        f.nudge = 0.01;
        if (!ScanFamily(*this, f, unit, corners, *d))
            break;
    }
    return Finish(*this, d);
}

HATCH_DRAW_DATA* HATCH::MakeDrawHatchData(short forceSimple, double minSpacing, short clip,
                                          const PnGePoint* winMin, const PnGePoint* winMax, double,
                                          short rotateSimple) {
    const bool patterned = pattern && pattern->NumOfPatLines() > 0;
    // A gradient asks for fill lines; without a pattern record the plain
    // lines of the hatch's own spacing are its lines.
    const bool simpleAsked = forceSimple || rotateSimple;
    if (usePattern != 1 || (!patterned && !simpleAsked))
        return MakeDrawHatchDataWithoutPattern(forceSimple, minSpacing, clip, winMin, winMax);
    if (!outerLoop)
        return nullptr;
    FreeDrawData();
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    const double D = std::max(0.02 * boxMin.DistanceToIn2D(boxMax), 0.001);
    const double dy0 = patterned ? std::fabs(pattern->DeltaYAt(0)) : 0.0;
    const double r = dy0 > 0.0 ? minSpacing / dy0 : 1e300;
    double f = scale, theta = angle;
    bool simple = simpleAsked || !(scale >= r);
    if (simple) {
        f = minSpacing < D ? minSpacing : D;
        theta = 0.0;
        if (rotateSimple) {
            theta = angle + 45.0;
            if (gp && gp->m_nHatchSimpleDouble)
                f *= 2.0;
        }
    }
    if (!(f >= 1e-6)) {
        f = D;
        theta = 0.0;
        simple = true;
    }
    PnGePoint corners[4];
    if (!WorkBox(*this, clip, winMin, winMax, corners))
        return nullptr;
    PnGeMatrix m;
    m.FillFromFactor(0, 0, scale, scale, theta * kPi / 180.0);
    auto* d = new HATCH_DRAW_DATA;
    if (!outerBounded)
        GfMakeHatchBoxLoop(*this);
    const int families = simple ? 1 : pattern->NumOfPatLines();
    for (int i = 0; i < families; ++i) {
        Family fam;
        const double ai = simple ? 0.0 : pattern->AngleAt(i);
        fam.u = PnGeVector(std::cos(ai * kPi / 180.0), std::sin(ai * kPi / 180.0), 0.0);
        fam.origin = simple ? PnGePoint() : pattern->OriginAt(i);
        fam.dx = simple ? 0.0 : pattern->DeltaXAt(i);
        fam.spacing = f * (simple ? 1.0 : pattern->DeltaYAt(i));
        fam.angle = theta + ai;
        fam.index = simple ? -1 : static_cast<short>(i);
        if (!ScanFamily(*this, fam, m, corners, *d))
            break;
    }
    return Finish(*this, d);
}
