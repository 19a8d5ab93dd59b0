/*
 * Runs one curve/surface pair through both libraries and holds the two answers together. Each
 * library's result is first turned into a plain list of points, ours being checked on the curve
 * and on the surface on the way; the lists are then compared by count and by distance. Distances
 * are measured against the pair's extent, so the bar is relative. The checks don't stop the
 * caller, and the name passed along tells which pair failed.
 */
#pragma once
// Curve/surface intersection beside Open CASCADE's GeomAPI_IntCS: our
// points (each checked on both), the peer's points once per place, and
// the two sets held together with one bar.
#include <GeomAPI_IntCS.hxx>
#include <Geom_Curve.hxx>

#include <memory>

#include "PeerChecks.h"
#include "pncurves/cvsf.h"

namespace pncurves_occt {

constexpr double kPointBar = 1e-7;
constexpr double kTol = 1e-6;

struct ListFree {
    void operator()(CVSFXP* l) const { del_cvsfxp(l); }
};
using List = std::unique_ptr<CVSFXP, ListFree>;

inline double pairExtent(const CURVE* c, const SURFACE* s) {
    return std::max(extent(c), extent(s));
}

inline std::vector<SsPOINT> ours(const CURVE* c, const SURFACE* s, const std::string& name,
                                 short* code = nullptr) {
    int count = 0;
    CVSFXP* raw = nullptr;
    const short r = bsp_xintcvsf(c, s, kTol, &count, &raw);
    if (code)
        *code = r;
    // Owns the records before any check runs; with a null list the loop is skipped and only the
    // count is checked.
    List l(raw);
    const double size = std::max(pairExtent(c, s), sizeOf(s));
    std::vector<SsPOINT> out;
    for (const CVSFXP* x = l.get(); x; x = x->next) {
        EXPECT_LT(distance(curvePoint(c, x->t), x->point), kPointBar * size) << name;
        EXPECT_LT(distance(surfacePoint(s, x->u, x->v), x->point), kPointBar * size) << name;
        out.push_back(x->point);
    }
    EXPECT_EQ(count, static_cast<int>(out.size())) << name;
    return out;
}

// The peer's points, one per place (a tangent contact may come twice).
inline std::vector<SsPOINT> theirs(const CURVE* c, const SURFACE* s) {
    GeomAPI_IntCS inter(toOcct(c), toOcct(s));
    std::vector<SsPOINT> out;
    const double size = pairExtent(c, s);
    for (int i = 1; inter.IsDone() && i <= inter.NbPoints(); ++i) {
        const gp_Pnt q = inter.Point(i);
        const SsPOINT p{q.X(), q.Y(), q.Z()};
        bool seen = false;
        // The first point at a place is kept: with a size of 10, a later one nearer than 1e-5 is
        // dropped.
        for (const SsPOINT& o : out)
            seen |= distance(o, p) < 1e-6 * size;
        if (!seen)
            out.push_back(p);
    }
    // Where the curve runs within the surface the peer gives segments, also numbered from 1; both
    // ends go in without the test for repeats.
    for (int i = 1; inter.IsDone() && i <= inter.NbSegments(); ++i) {
        Handle(Geom_Curve) seg = inter.Segment(i);
        for (double t : {seg->FirstParameter(), seg->LastParameter()}) {
            const gp_Pnt q = seg->Value(t);
            out.push_back({q.X(), q.Y(), q.Z()});
        }
    }
    return out;
}

inline void agree(const std::vector<SsPOINT>& mine, const std::vector<SsPOINT>& peer, double size,
                  const std::string& name) {
    // With no points of ours the distance below stays 0, so only this count fails when the peer
    // has some.
    EXPECT_EQ(mine.size(), peer.size()) << name;
    double worst = 0;
    for (const SsPOINT& p : mine) {
        double best = INFINITY;
        for (const SsPOINT& q : peer)
            best = std::min(best, distance(p, q));
        worst = std::max(worst, best);
    }
    EXPECT_LE(worst / size, kPointBar) << name;
}

} // namespace pncurves_occt
