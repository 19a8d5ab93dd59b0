#include "VgTriangleCut.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "VgPlanar2D.h"
#include "corvane/VgLinePlane.h"

namespace {

template <class T> T* CopyToHeap(const std::vector<T>& v) {
    if (v.empty())
        return nullptr;
    T* out = static_cast<T*>(std::malloc(sizeof(T) * v.size()));
    if (out)
        std::memcpy(out, v.data(), sizeof(T) * v.size());
    return out;
}

// A point where the polyline meets the border; corner tells that it is one
// of the triangle's corners, which splits no edge.
struct Crossing {
    int edge = -1;
    VcPoint2D point;
    bool corner = false;
};

class TriangleSplit {
public:
    TriangleSplit(VcPoint2D* triangle) : t_(triangle) {}

    const VcPoint2D& Start(int k) const { return t_[k % 3]; }
    const VcPoint2D& End(int k) const { return t_[(k + 1) % 3]; }
    short Side(const VcPoint2D& x) const { return CheckInTriangle2D(t_[0], t_[1], t_[2], x); }

    // Whether P -> Q meets edge k at an interior point of both, or runs
    // through one of the edge's corners. The segment's own ends do not count
    // (they are border points, located separately). fromEdge passes the
    // edge first to the classification; the point found is the same.
    bool Meets(const VcPoint2D& P, const VcPoint2D& Q, int k, bool fromEdge, Crossing& c) const {
        VcPoint2D x;
        const VcPoint2D& s = Start(k);
        const VcPoint2D& e = End(k);
        const short code = fromEdge ? VgX2Lines2D(s, e, P, Q, &x) : VgX2Lines2D(P, Q, s, e, &x);
        c.edge = k;
        c.corner = false;
        if (code == 1) {
            c.point = x;
            return true;
        }
        const short atStart = fromEdge ? -50 : -100;
        const short atEnd = fromEdge ? -51 : -101;
        if (code == atStart || code == atEnd) {
            c.point = code == atStart ? s : e;
            c.corner = true;
            return true;
        }
        return false;
    }

    // The first of the edges first, first + 1, first + 2 that P -> Q meets at
    // a point that accept takes.
    template <class Accept>
    bool FirstMeeting(const VcPoint2D& P, const VcPoint2D& Q, int first, int edges, bool fromEdge,
                      Crossing& c, Accept accept) const {
        for (int i = 0; i < edges; ++i)
            if (Meets(P, Q, (first + i) % 3, fromEdge, c) && accept(c))
                return true;
        return false;
    }
    bool FirstMeeting(const VcPoint2D& P, const VcPoint2D& Q, int first, int edges, bool fromEdge,
                      Crossing& c) const {
        return FirstMeeting(P, Q, first, edges, fromEdge, c, [](const Crossing&) { return true; });
    }

    // The edge a border point lies on. isStart tells whether X is the start
    // (P) or the end (Q) of the segment P -> Q; after, when not -1, is the
    // edge of a crossing already found on the segment, and X is first looked
    // for on the edges that follow it. The nearest edge answers when the
    // classification names none (a segment along an edge, a corner).
    int Locate(const VcPoint2D& P, const VcPoint2D& Q, bool isStart, int after) const {
        const VcPoint2D& X = isStart ? P : Q;
        if (after >= 0) {
            for (int i = 1; i <= 2; ++i) {
                const int k = (after + i) % 3;
                const short code = VgX2Lines2D(Start(k), End(k), P, Q);
                if (isStart ? (code == -100 || (i == 1 && code == -170))
                            : (code == -101 || (i == 1 && code == -180)))
                    return k;
            }
        } else {
            static const short startCodes[3][3] = {{-50, -150, -160}, {-50, -160, 0}, {-50, 0, 0}};
            static const short endCodes[3][3] = {{-51, -170, -180}, {-51, -180, 0}, {-51, 0, 0}};
            for (int k = 0; k < 3; ++k) {
                const short code = VgX2Lines2D(P, Q, Start(k), End(k));
                for (short accepted : isStart ? startCodes[k] : endCodes[k])
                    if (accepted != 0 && code == accepted)
                        return k;
            }
        }
        return Nearest(X);
    }

    // Records where the polyline meets edge k. Each point is kept once, and a
    // corner is not kept at all: it splits nothing and would only leave a
    // piece of zero length.
    void Record(int k, const VcPoint2D& x) {
        if (x == Start(k) || x == End(k))
            return;
        for (const VcPoint2D& p : lists_[k])
            if (p == x)
                return;
        lists_[k].push_back(x);
    }

    // The edges cut at the recorded points, in edge order.
    std::vector<CutSegment2D> Pieces() {
        std::vector<CutSegment2D> pieces;
        for (int k = 0; k < 3; ++k) {
            std::vector<VcPoint2D>& list = lists_[k];
            const VcPoint2D& s = Start(k);
            for (size_t i = 0; i < list.size(); ++i) {
                double best = 1e30;
                for (size_t j = i; j < list.size(); ++j) {
                    const double d = s || list[j];
                    if (d < best) {
                        std::swap(list[i], list[j]);
                        best = d;
                    }
                }
            }
            VcPoint2D from = s;
            for (const VcPoint2D& p : list) {
                pieces.push_back({from, p});
                from = p;
            }
            pieces.push_back({from, End(k)});
        }
        return pieces;
    }

private:
    int Nearest(const VcPoint2D& x) const {
        int best = 0;
        double bestDistance = 1e300;
        for (int k = 0; k < 3; ++k) {
            const double distance = VgDistanceToSegment2D(x, Start(k), End(k));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = k;
            }
        }
        return best;
    }

    VcPoint2D* t_;
    std::vector<VcPoint2D> lists_[3];
};

// Whether the piece runs along a segment of the polyline. Such a piece
// borders both sides, so the side test at its quarter point says nothing;
// the kept side is the one right of the polyline, and the piece belongs to
// it when the triangle lies there. interior is +1 when the pieces run
// counter-clockwise round the triangle (its inside left of each piece).
bool AlongPolylineKept(const VS_POLYLINE& polyline, const CutSegment2D& piece, double interior,
                       bool& kept) {
    const VcPoint2D q = (piece.start * 3.0 + piece.end) / 4.0;
    for (int i = 0; i + 1 < polyline.count; ++i) {
        const VcPoint2D &a = polyline.points[i], &b = polyline.points[i + 1];
        const VcPoint2D d = b - a;
        const double length = d.GetLength();
        if (length <= 0.0 || std::fabs(d ^ (q - a)) / length > 1e-7 ||
            VgGetStateOnLine(a, b, q) == 2)
            continue;
        const VcPoint2D e = piece.end - piece.start;
        const VcPoint2D inward = VcPoint2D(-e.y, e.x) * interior;
        kept = (d ^ inward) < 0.0;
        return true;
    }
    return false;
}

// Whether the pieces run once round a border, each where the one before
// ends (as the split gives them).
bool RoundTheBorder(int nA, const CutSegment2D* pieces) {
    if (nA < 3)
        return false;
    for (int j = 0; j < nA; ++j)
        if (!(pieces[j].end == pieces[(j + 1) % nA].start))
            return false;
    return true;
}

// The sides of the pieces, decided once for the whole border. A piece whose
// quarter point lies on or next to the polyline (a leg of a bend on the
// border that runs along an edge) is tested where the side test cannot
// tell, and answers -1 both ways: its region then loses its way round, and
// the triangle its area on both sides. So the piece farthest from the
// polyline is tested, and going round the border the side changes wherever
// an odd number of chords meets it. Pieces that do not close round the
// border, or a clear test that disagrees (a chord the split left out), keep
// their own tests.
void DecideAlongTheBorder(const VS_POLYLINE& polyline, int nA, const CutSegment2D* pieces, int nB,
                          const CutSegment2D* chords, std::vector<char>& kept) {
    if (!RoundTheBorder(nA, pieces) || polyline.count < 2 || !polyline.points)
        return;
    VcPoint2D low = polyline.points[0], high = low;
    auto widen = [&](const VcPoint2D& p) {
        low.Set(std::fmin(low.x, p.x), std::fmin(low.y, p.y));
        high.Set(std::fmax(high.x, p.x), std::fmax(high.y, p.y));
    };
    for (int i = 0; i < polyline.count; ++i)
        widen(polyline.points[i]);
    std::vector<double> clearance(nA, 1e300);
    int anchor = 0;
    for (int j = 0; j < nA; ++j) {
        widen(pieces[j].start);
        const VcPoint2D q = (pieces[j].start * 3.0 + pieces[j].end) / 4.0;
        for (int i = 0; i + 1 < polyline.count; ++i)
            clearance[j] = std::fmin(
                clearance[j], VgDistanceToSegment2D(q, polyline.points[i], polyline.points[i + 1]));
        if (clearance[j] > clearance[anchor])
            anchor = j;
    }
    // Nearer than this, the side test's own tolerances may decide.
    const double clear = 1e-6 * (high - low).GetLength();
    if (!(clearance[anchor] > 0.0))
        return;
    std::vector<char> decided(nA);
    decided[anchor] = kept[anchor];
    for (int step = 1; step < nA; ++step) {
        const int before = (anchor + step - 1) % nA, j = (anchor + step) % nA;
        const VcPoint2D& at = pieces[j].start;
        int meeting = 0;
        for (int k = 0; k < nB; ++k)
            meeting += (chords[k].start == at) + (chords[k].end == at);
        decided[j] = char(decided[before] != (meeting % 2 == 1));
    }
    for (int j = 0; j < nA; ++j)
        if (clearance[j] > clear && decided[j] != kept[j])
            return;
    kept = decided;
}

// A closed chain that runs through one point twice (a bend of the polyline
// on the border, where two regions of the kept side touch) is split there
// into simple closed loops.
void SplitAtRepeatedPoints(std::vector<VcPoint2D> chain,
                           std::vector<std::vector<VcPoint2D>>& loops) {
    for (size_t j = 1; j + 1 < chain.size(); ++j)
        for (size_t i = 0; i < j; ++i) {
            if (!(chain[i] == chain[j]) || (i == 0 && j + 1 == chain.size()))
                continue;
            std::vector<VcPoint2D> inner(chain.begin() + long(i), chain.begin() + long(j) + 1);
            std::vector<VcPoint2D> outer(chain.begin(), chain.begin() + long(i) + 1);
            outer.insert(outer.end(), chain.begin() + long(j) + 1, chain.end());
            SplitAtRepeatedPoints(std::move(inner), loops);
            SplitAtRepeatedPoints(std::move(outer), loops);
            return;
        }
    loops.push_back(std::move(chain));
}

} // namespace

short SplitTriangleByPolyline(int n, VcPoint2D* polyline, VcPoint2D* triangle,
                              CutSegmentList2D* pieces, CutSegmentList2D* chords) {
    pieces->count = chords->count = 0;
    pieces->segments = chords->segments = nullptr;
    TriangleSplit split(triangle);
    std::vector<CutSegment2D> cut;
    // A chord that touches a corner is kept only when it runs through the
    // triangle: a polyline along an edge, or touching a corner from outside,
    // cuts nothing.
    auto inside = [&](const VcPoint2D& a, const VcPoint2D& b) {
        return split.Side((a + b) / 2.0) == -1;
    };
    // Where a segment ends on the border, its way in (or out) runs through
    // the inside: a segment that comes to the border along an edge meets the
    // edge's line next to its end only within the rounding, and such a
    // meeting cuts nothing.
    auto through = [&](const VcPoint2D& end) {
        return [&inside, end](const Crossing& c) { return inside(c.point, end); };
    };

    for (int i = 0; i + 1 < n; ++i) {
        const VcPoint2D P = polyline[i], Q = polyline[i + 1];
        const short sp = split.Side(P), sq = split.Side(Q);
        Crossing x, y;
        if (sp == 1) {
            if (sq == -1) {
                if (!split.FirstMeeting(P, Q, 0, 3, false, x))
                    return 1000;
                split.Record(x.edge, x.point);
                cut.push_back({x.point, Q});
            } else if (sq == 0) {
                if (!split.FirstMeeting(P, Q, 0, 3, true, x, through(Q)))
                    continue;
                split.Record(x.edge, x.point);
                split.Record(split.Locate(P, Q, false, x.edge), Q);
                cut.push_back({x.point, Q});
            } else {
                if (!split.FirstMeeting(P, Q, 0, 3, false, x))
                    continue; // misses the triangle
                if (!split.FirstMeeting(P, Q, x.edge + 1, 2, false, y, [&x](const Crossing& c) {
                        return !(c.point == x.point);
                    })) {
                    if (x.corner)
                        continue; // touches a corner only
                    return 1000;
                }
                if ((x.corner || y.corner) && !inside(x.point, y.point))
                    continue;
                split.Record(x.edge, x.point);
                split.Record(y.edge, y.point);
                cut.push_back({x.point, y.point});
            }
        } else if (sp == 0) {
            if (sq == -1) {
                cut.push_back({P, Q});
                split.Record(split.Locate(P, Q, true, -1), P);
            } else if (sq == 0) {
                if (split.Side((P * 3.0 + Q) / 4.0) != -1)
                    continue; // along the border or outside it
                cut.push_back({P, Q});
                split.Record(split.Locate(P, Q, true, -1), P);
                split.Record(split.Locate(P, Q, false, -1), Q);
            } else {
                if (!split.FirstMeeting(P, Q, 0, 3, true, x, through(P)))
                    continue;
                split.Record(x.edge, x.point);
                cut.push_back({x.point, P});
                split.Record(split.Locate(P, Q, true, x.edge), P);
            }
        } else {
            if (sq == -1) {
                cut.push_back({P, Q});
            } else if (sq == 1) {
                if (!split.FirstMeeting(P, Q, 0, 3, false, x))
                    return 1000;
                split.Record(x.edge, x.point);
                cut.push_back({P, x.point});
            } else {
                cut.push_back({P, Q});
                split.Record(split.Locate(P, Q, false, -1), Q);
            }
        }
    }

    const std::vector<CutSegment2D> boundary = split.Pieces();
    pieces->segments = CopyToHeap(boundary);
    chords->segments = CopyToHeap(cut);
    pieces->count = pieces->segments ? int(boundary.size()) : 0;
    chords->count = chords->segments ? int(cut.size()) : 0;
    return 0;
}

short TriangulateCutSide(VS_POLYLINE polyline, int nA, CutSegment2D* pieces, int nB,
                         CutSegment2D* chords, VS_POLYLINE* out) {
    out->count = 0;
    out->points = nullptr;
    std::vector<char> kept(nA), pieceUsed(nA, 0), chordUsed(nB, 0);
    double turn = 0.0;
    for (int j = 0; j < nA; ++j)
        turn += pieces[j].start ^ pieces[j].end;
    const double interior = turn < 0.0 ? -1.0 : 1.0;
    for (int j = 0; j < nA; ++j) {
        bool along = false;
        if (AlongPolylineKept(polyline, pieces[j], interior, along))
            kept[j] = along;
        else
            kept[j] = VgCheckSide(polyline, (pieces[j].start * 3.0 + pieces[j].end) / 4.0) == -1;
    }
    DecideAlongTheBorder(polyline, nA, pieces, nB, chords, kept);
    const bool border = RoundTheBorder(nA, pieces);
    int used = 0;
    // Grows as needed: a chord may border two regions, so the output can
    // exceed three points per piece and chord.
    std::vector<VcPoint2D> result;

    while (used < nA) {
        int first = 0;
        while (first < nA && pieceUsed[first])
            ++first;
        pieceUsed[first] = 1;
        ++used;
        if (!kept[first])
            continue;

        const VcPoint2D start = pieces[first].start;
        std::vector<VcPoint2D> polygon{start, pieces[first].end};
        VcPoint2D current = pieces[first].end;
        bool closed = current == start;
        // Takes, scanning again from the first each time, a free segment with
        // an end at the current point until none is left or the polygon closes.
        auto follow = [&](const CutSegment2D* segments, int count, auto isFree, auto markUsed) {
            bool took = false;
            for (int j = 0; j < count && !closed; ++j) {
                if (!isFree(j))
                    continue;
                const CutSegment2D& s = segments[j];
                const VcPoint2D* next =
                    s.start == current ? &s.end : (s.end == current ? &s.start : nullptr);
                if (!next)
                    continue;
                markUsed(j);
                polygon.push_back(*next);
                current = *next;
                closed = current == start;
                took = true;
                j = -1;
            }
            return took;
        };
        auto pieceFree = [&](int j) { return !pieceUsed[j] && kept[j]; };
        auto usePiece = [&](int j) {
            pieceUsed[j] = 1;
            ++used;
        };
        // Where several chords meet the current point (a corner or a bend the
        // polyline runs through), the region goes on along the one that
        // turns least away from it: the kept side lies inside the border, to
        // the left of the pieces when they run counter-clockwise. Pieces that
        // make no border tell no inside: the first chord found is taken.
        auto followChords = [&]() {
            bool took = false;
            while (!closed) {
                const VcPoint2D back = polygon[polygon.size() - 2] - current;
                int best = -1;
                double bestTurn = 0.0;
                for (int k = 0; k < nB; ++k) {
                    if (chordUsed[k])
                        continue;
                    const CutSegment2D& s = chords[k];
                    const VcPoint2D* next =
                        s.start == current ? &s.end : (s.end == current ? &s.start : nullptr);
                    if (!next)
                        continue;
                    const VcPoint2D ahead = *next - current;
                    double turn = std::atan2(back ^ ahead, back * ahead);
                    if (turn <= 0.0)
                        turn += 2.0 * std::numbers::pi;
                    if (interior > 0.0)
                        turn = 2.0 * std::numbers::pi - turn;
                    if (best < 0 || (border && turn < bestTurn)) {
                        best = k;
                        bestTurn = turn;
                    }
                }
                if (best < 0)
                    break;
                chordUsed[best] = 1;
                const CutSegment2D& s = chords[best];
                current = s.start == current ? s.end : s.start;
                polygon.push_back(current);
                closed = current == start;
                took = true;
            }
            return took;
        };
        // Pieces of the kept side first; chords (either way, no side test)
        // where the pieces end; a chain with a loose end is dropped.
        bool dropped = false;
        while (!closed && !dropped)
            if (!follow(pieces, nA, pieceFree, usePiece) && !closed)
                dropped = !followChords();

        std::vector<std::vector<VcPoint2D>> loops;
        if (closed)
            SplitAtRepeatedPoints(std::move(polygon), loops);
        for (std::vector<VcPoint2D>& loop : loops) {
            if (loop.size() < 4)
                continue; // a loop of two points encloses nothing
            if (CheckSelfCross2D(int(loop.size()), loop.data()) == 1)
                return 1000;
            VS_POLYLINE triangles = TriangulatePolygon2D(int(loop.size()), loop.data());
            if (triangles.count == 0) {
                std::free(triangles.points);
                return 1000;
            }
            result.insert(result.end(), triangles.points, triangles.points + triangles.count);
            std::free(triangles.points);
        }
        std::fill(chordUsed.begin(), chordUsed.end(), 0);
    }

    out->points = CopyToHeap(result);
    out->count = out->points ? int(result.size()) : 0;
    return 1;
}

VcPoint3D UVToTrianglePlane(VcPoint2D p, VcPoint3D O, double* plane, VcPoint3D D, VcPoint3D U,
                            VcPoint3D V, VcPoint3D* triangle) {
    VcPoint3D N(plane[0], plane[1], plane[2]);
    N.UnitVec();
    const double d = plane[3];
    VcPoint3D Q = O + U * p.x + V * p.y;
    const double s = (d - N * Q) / (N * D);
    Q = Q + D * s;
    // Snap to a corner within the rounding of coordinates of Q's size.
    double tol = 0.0;
    if (Q.x != 0.0)
        tol = std::pow(10.0, std::trunc(std::log10(std::fabs(Q.x))) - 8.0);
    for (int i = 1; i <= 3; ++i) {
        const VcPoint3D& c = triangle[i];
        if (std::fabs(c.x - Q.x) < tol && std::fabs(c.y - Q.y) < tol && std::fabs(c.z - Q.z) < tol)
            Q = c;
    }
    return Q;
}
