// The building blocks of multi-line editing: vertex points replaced,
// inserted, deleted and trimmed, vertices recomputed, gaps cut into the
// elements and welded shut, the blank tests. Lists grow as they need: a
// break list holds as many values as its cuts leave.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbMline.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A zero-length vector comes back unchanged instead of being divided by zero, so two coincident
// vertices give a zero direction or miter.
PnGeVector Unit(const PnGeVector& v) {
    const double l = v.Length();
    return l > 0.0 ? v / l : v;
}

// Breaks before a are dropped; where the first one at or beyond a is not a
// itself, placed goes in before it (or at the end).
void EndParameter(std::vector<double>& l, double a, double placed) {
    // Slot 0 is the element's distance along the miter and not a break, so it is carried over and
    // the scan starts at 1. With a and placed both 4, {2, 0, 6, 8} becomes {2, 4, 6, 8}: the 0 is
    // dropped and 4 goes in before 6.
    std::vector<double> out{l.empty() ? 0.0 : l[0]};
    bool pending = true;
    for (std::size_t j = 1; j < l.size(); ++j) {
        const double x = l[j];
        if (pending) {
            if (x < a)
                continue;
            if (x != a)
                out.push_back(placed);
            pending = false;
        }
        out.push_back(x);
    }
    if (pending)
        out.push_back(placed);
    l = std::move(out);
}

} // namespace

// An array shorter than the present vertex list is refused and nothing changes.
void PnDbMline::SetVertexPt(PnArrayTemplate<PnGePoint>& points) {
    if (points.GetSize() < NumVertex())
        return;
    // The directions, miters and miter distances follow; breaks stay.
    Build(points, true);
}

// Splits segment k at the foot of the perpendicular from p and returns the new vertex count, or
// the old one when k is out of range. From a vertex at (0, 0) with direction (1, 0), p = (3, 2)
// gives t = 3 and a new vertex at (3, 0).
int PnDbMline::InsertVertex(int k, const PnGePoint& p) {
    const int n = NumVertex();
    if (k < 0 || k >= n)
        return n;
    PsMlineVertex v;
    const PsMlineVertex& at = m_vertices[static_cast<std::size_t>(k)];
    const double t = (p - at.point).DotProduct(at.dir);
    v.point = at.point + at.dir * t;
    v.dir = at.dir;
    // The new vertex lies on a straight run, so its miter is square to the direction and the
    // scaled offsets serve as miter distances without the sine or bisector that the Update methods
    // need.
    v.miter = at.dir.PerpVec();
    const double s = Shift();
    for (int e = 0; e < m_nElements; ++e)
        v.paras.push_back({m_dScale * (GetOffsetAt(e) + s), 0.0});
    // The old segment now ends at t, so its breaks at or beyond t go: with t = 5, {2, 0, 3, 6}
    // becomes {2, 0, 3}. The new segment starts out drawn in full, from its single break at 0.
    for (std::vector<double>& l : m_vertices[static_cast<std::size_t>(k)].paras)
        SetPrevParameter(l, l.empty() ? 0.0 : l[0], t);
    // The insertion comes last because it may move the vertices in memory, after which the
    // reference at would dangle.
    m_vertices.insert(m_vertices.begin() + k + 1, std::move(v));
    return n + 1;
}

void PnDbMline::SubtractVertex(int k) {
    SubtractVertex(k, k);
}

// Both ends are inclusive and clamped to the list. A range that is empty after clamping does
// nothing, which RemoveFrontVtx relies on at k = 0, where it passes (0, -1). The miters and
// directions of the neighbours are left for the caller to renew.
void PnDbMline::SubtractVertex(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, NumVertex() - 1);
    if (last < first)
        return;
    m_vertices.erase(m_vertices.begin() + first, m_vertices.begin() + last + 1);
}

void PnDbMline::DeleteVertex(int k) {
    const std::vector<double> values = GetOffset();
    SubtractVertex(k);
    // From here k still counts as before the removal while n counts after it, so index k now names
    // the vertex that followed the deleted one. With six vertices and k = 2, n is 5 and the last
    // branch renews 1 and 2, the two that have become neighbours.
    const int n = NumVertex();
    if (n < 2)
        return;
    if (k == 0) {
        UpdateStartVertex(values);
    } else if (k == 1) {
        UpdateStartVertex(values);
        if (n != 2)
            UpdateVertex(values, 1);
        else
            UpdateEndVertex(values);
    } else if (k == n) {
        UpdateEndVertex(values);
    } else if (k == n - 1) {
        UpdateEndVertex(values);
        UpdateVertex(values, n - 2);
    } else {
        UpdateVertex(values, k - 1);
        UpdateVertex(values, k);
    }
}

// Renews the first vertex from the segment after it. Each break list is reset to a single break at
// 0, so earlier gaps in this segment are lost. The caller must pass at least one offset per
// element.
short PnDbMline::UpdateStartVertex(const std::vector<double>& values) {
    if (NumVertex() < 2)
        return 0;
    PsMlineVertex& v = m_vertices[0];
    const PnGePoint p1 = m_vertices[1].point;
    PnGePoint o = v.point;
    // A unit offset is enough here, since just the direction from the vertex to o is used.
    OffsetPointOfSTART(v.point, p1, 1.0, GetStartAngle(), o);
    v.miter = Unit(o - v.point);
    v.dir = Unit(p1 - v.point);
    const double sine = std::sin(GetStartAngle() * kPi / 180.0);
    // An offset is measured square to the segment but stored along the slanted miter, hence the
    // division by the sine. At 30 degrees and scale 1, an offset of 2 lies 4 along the miter; at
    // 90 degrees it stays 2.
    for (int e = 0; e < m_nElements; ++e)
        v.paras[static_cast<std::size_t>(e)] = {
            values[static_cast<std::size_t>(e)] * m_dScale / sine, 0.0};
    return 1;
}

short PnDbMline::UpdateEndVertex(const std::vector<double>& values) {
    const int n = NumVertex();
    if (n < 2)
        return 0;
    PsMlineVertex& v = m_vertices[static_cast<std::size_t>(n - 1)];
    const PnGePoint p0 = m_vertices[static_cast<std::size_t>(n - 2)].point;
    PnGePoint o = v.point;
    OffsetPointOfEND(p0, v.point, 1.0, GetEndAngle(), o);
    v.miter = Unit(o - v.point);
    // No segment follows the last vertex, so it takes the direction of the one that leads to it.
    v.dir = Unit(v.point - p0);
    const double sine = std::sin(GetEndAngle() * kPi / 180.0);
    for (int e = 0; e < m_nElements; ++e)
        v.paras[static_cast<std::size_t>(e)] = {
            values[static_cast<std::size_t>(e)] * m_dScale / sine, 0.0};
    return 1;
}

// Works on inner vertices, which have a neighbour on both sides; for the first, the last or an
// index outside the list it returns 0 and changes nothing.
short PnDbMline::UpdateVertex(const std::vector<double>& values, int k) {
    const int n = NumVertex();
    if (n < 3 || k < 1 || k > n - 2)
        return 0;
    const PnGePoint a = m_vertices[static_cast<std::size_t>(k - 1)].point;
    const PnGePoint c = m_vertices[static_cast<std::size_t>(k + 1)].point;
    PsMlineVertex& v = m_vertices[static_cast<std::size_t>(k)];
    PnGePoint o = v.point;
    BisectPoint(a, v.point, c, m_dScale, o);
    v.miter = Unit(o - v.point);
    v.dir = Unit(c - v.point);
    for (int e = 0; e < m_nElements; ++e) {
        PnGePoint q = v.point;
        BisectPoint(a, v.point, c, values[static_cast<std::size_t>(e)] * m_dScale, q);
        // Projecting on the miter keeps the sign, so elements on opposite sides of the vertex get
        // distances of opposite sign. The break list starts again with one piece from 0.
        v.paras[static_cast<std::size_t>(e)] = {(q - v.point).DotProduct(v.miter), 0.0};
    }
    return 1;
}

// Makes vertex k the new start of the line, moved along its segment. first and last hold one
// distance per element: first[e] is where the new start edge crosses element e, last[e] is where
// its drawing begins.
void PnDbMline::RemoveFrontVtx(int k, const double* first, const double* last) {
    const int c = m_nElements;
    if (k < 0 || k >= NumVertex() || c < 1)
        return;
    const PnGePoint a = GetPointAt(k, 0, first[0]);
    const PnGePoint b = GetPointAt(k, c - 1, first[c - 1]);
    const PnGeVector m = Unit(b - a);
    for (int e = 0; e < c; ++e) {
        CutEndParameter(e, k, last[e]);
        const PnGePoint q = GetPointAt(k, e, first[e]);
        std::vector<double>& l = Paras(k, e);
        l[0] = (q - a).DotProduct(m);
        // Breaks count from the vertex, which moves forward by first[e], so they shrink by as
        // much. With first 3 and last 5, the breaks 0, 9 are cut to 5, 9 and end as 2, 6.
        for (std::size_t j = 1; j < l.size(); ++j)
            l[j] -= first[e];
    }
    // Point and miter are stored after the loop so that each q above is located with the vertex as
    // it was.
    m_vertices[static_cast<std::size_t>(k)].point = a;
    m_vertices[static_cast<std::size_t>(k)].miter = m;
    // Removing the earlier vertices shifts the indices, so it has to come after the last use of k.
    SubtractVertex(0, k - 1);
}

// Makes vertex k the new end, pulled back onto segment k - 1, which is why k must be at least 1.
// Each element is drawn up to last[e]; of first, just the entry of element 0 is read, to place the
// vertex.
void PnDbMline::RemoveRearVtx(int k, const double* first, const double* last) {
    const int c = m_nElements;
    if (k < 1 || k >= NumVertex() || c < 1)
        return;
    for (int e = 0; e < c; ++e)
        CutStartParameter(e, k - 1, last[e]);
    const PnGePoint p = GetPointAt(k - 1, 0, first[0]);
    for (int e = 0; e < c; ++e) {
        // The end vertex starts no segment, so its lists shrink to the miter distance, copied with
        // the miter from the vertex before.
        RemoveAllParaInVertex(e, k);
        Paras(k, e)[0] = Paras(k - 1, e)[0];
    }
    m_vertices[static_cast<std::size_t>(k)].point = p;
    m_vertices[static_cast<std::size_t>(k)].miter =
        m_vertices[static_cast<std::size_t>(k - 1)].miter;
    SubtractVertex(k + 1, NumVertex() - 1);
}

// ---- breaks -----------------------------------------------------------------

void PnDbMline::CutOnSameSegment(int e, int i, double a, double b) {
    if (IsOnBlank(i, e, a) || IsOnBlank(i, e, b))
        return;
    std::vector<double>& l = Paras(i, e);
    std::vector<double> out{l.empty() ? 0.0 : l[0]};
    bool aPending = true, bPending = true;
    for (std::size_t j = 1; j < l.size(); ++j) {
        const double x = l[j];
        if (aPending) {
            if (x < a) {
                out.push_back(x);
                continue;
            }
            out.push_back(a);
            aPending = false;
            if (x > b) {
                out.push_back(b);
                out.push_back(x);
                bPending = false;
            }
        } else if (bPending) {
            if (x < b)
                continue;
            if (x > b)
                out.push_back(b);
            out.push_back(x);
            bPending = false;
        } else {
            out.push_back(x);
        }
    }
    if (aPending)
        out.push_back(a);
    if (bPending)
        out.push_back(b);
    l = std::move(out);
}

void PnDbMline::CutAllOnSameSegment(int i, const double* a, const double* b) {
    for (int e = 0; e < m_nElements; ++e)
        CutOnSameSegment(e, i, a[e], b[e]);
}

// Undoes a cut by dropping the breaks from a to b: welding 3 to 5 turns {2, 0, 3, 5, 8} back into
// {2, 0, 8}.
void PnDbMline::WeldOnSameSegment(int e, int i, double a, double b) {
    std::vector<double>& l = Paras(i, e);
    std::vector<double> out{l.empty() ? 0.0 : l[0]};
    int stage = 0;
    for (std::size_t j = 1; j < l.size(); ++j) {
        const double x = l[j];
        if (stage == 0) {
            if (x < a) {
                out.push_back(x);
                continue;
            }
            stage = 1;
            if (x > b) {
                out.push_back(x);
                stage = 2;
            }
        } else if (stage == 1) {
            if (x < b)
                continue;
            stage = 2;
            // The break that closes the gap may differ from b by rounding, so it is matched by
            // tolerance; left in, it would shift the start and end roles of the breaks after it.
            if (std::abs(x - b) > gvMathTol)
                out.push_back(x);
        } else {
            out.push_back(x);
        }
    }
    l = std::move(out);
}

// Ends the element at a, keeping what is drawn before it: with a = 4, {2, 0, 6, 8} becomes {2, 0,
// 4}.
void PnDbMline::CutStartParameter(int e, int i, double a) {
    std::vector<double>& l = Paras(i, e);
    std::vector<double> out;
    bool placed = false;
    for (std::size_t j = 0; j < l.size(); ++j) {
        if (j >= 1 && l[j] > a) {
            out.push_back(a);
            placed = true;
            break;
        }
        out.push_back(l[j]);
    }
    if (!placed && (out.empty() || a > out.back()))
        out.push_back(a);
    l = std::move(out);
}

// Drops the breaks beyond a without placing one there, so with a = 4, {2, 0, 6, 8} becomes {2, 0}
// and the element runs on to the segment's end.
void PnDbMline::WeldStartParameter(int e, int i, double a) {
    std::vector<double>& l = Paras(i, e);
    std::size_t keep = std::min<std::size_t>(1, l.size());
    while (keep < l.size() && l[keep] <= a)
        ++keep;
    l.resize(keep);
}

void PnDbMline::CutEndParameter(int e, int i, double a) {
    EndParameter(Paras(i, e), a, a);
}

void PnDbMline::WeldEndParameter(int e, int i, double a) {
    // Where a cut starts the element at a, a weld starts it at the start.
    EndParameter(Paras(i, e), a, 0.0);
}

void PnDbMline::CutEndEqualParameter(int e, int i, double a) {
    std::vector<double>& l = Paras(i, e);
    const double d = l.empty() ? 0.0 : l[0];
    std::vector<double> out{d};
    if (d < a)
        for (std::size_t j = 1; j < l.size() && l[j] < a; ++j)
            out.push_back(l[j]);
    l = std::move(out);
}

void PnDbMline::RemoveAllParaInVertex(int e, int i) {
    std::vector<double>& l = Paras(i, e);
    // A list without breaks reads as blank along the whole segment, see IsOnBlank.
    l = {l.empty() ? 0.0 : l[0]};
}

void PnDbMline::RecoverAllParaInVertex(int e, int i) {
    std::vector<double>& l = Paras(i, e);
    // The single break at 0 draws the element from the vertex to the segment's end.
    l = {l.empty() ? 0.0 : l[0], 0.0};
}

void PnDbMline::SetTwoParameter(std::vector<double>& list, double d, double p) {
    list = {d, p};
}

// Sets the miter distance and cuts the list at the first break that reaches limit; a break equal
// to limit goes too. The breaks must be in ascending order.
void PnDbMline::SetPrevParameter(std::vector<double>& list, double d, double limit) {
    if (list.empty())
        list.push_back(d);
    list[0] = d;
    for (std::size_t j = 1; j < list.size(); ++j)
        if (list[j] >= limit) {
            list.resize(j);
            return;
        }
}

// ---- enquiries ----------------------------------------------------------------

short PnDbMline::IsOnBlank(int i, int e, double d) const {
    const int c = GetParaNum(i, e);
    if (c < 2)
        return 1;
    const auto L = [&](int j) { return GetParaValue(i, e, j); };
    if (d < L(1))
        return 1;
    for (int j = 3; j < c; j += 2)
        if (L(j - 1) < d && d < L(j))
            return 1;
    return c % 2 == 1 && d > L(c - 1) ? 1 : 0;
}

short PnDbMline::IsOnBlank(int i, const PnGePoint& p) const {
    for (int e = 0; e < m_nElements; ++e) {
        const double d = PrjDistance(i, e, p);
        // Passing this test also means the list has at least two values, so slot 1 can be read
        // below.
        if (IsOnBlank(i, e, d))
            return 1;
        // Drawn from the start: beyond the segment's end is blank too.
        if (GetParaValue(i, e, 1) == 0.0 && i + 1 < NumVertex() && d > PickedSegLength(i, e))
            return 1;
    }
    return 0;
}

// Writes for each element the distance from its point at vertex i to where line crosses segment i.
// out needs room for one value per element, and vertex i + 1 must exist. An element that is not
// crossed gets 0.0, the same value as a crossing right at its start.
int PnDbMline::FindParameter(int i, const PnGeLine& line, double* out) const {
    for (int e = 0; e < m_nElements; ++e) {
        const PnGePoint a = GetPointAt(i, e);
        const PnGeLine seg(a, GetPointAt(i + 1, e), kPeSegment);
        PnGePoint at[100];
        int count = 0;
        out[e] = 0.0;
        if (seg.IntersectWith(line, count, at) && count > 0)
            out[e] = a.DistanceTo(at[0]);
    }
    return m_nElements;
}
