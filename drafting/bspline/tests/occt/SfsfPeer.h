#pragma once
// Surface/surface intersection beside Open CASCADE's GeomAPI_IntSS: our
// raw chains and the curves the second form makes, the peer's curves
// joined into branches, and how far the two lie apart.
#include <GeomAPI_IntSS.hxx>
#include <Geom_Curve.hxx>

#include "PeerChecks.h"
#include "pncurves/construction.h"
#include "pncurves/sfsf.h"

namespace pncurves_occt {

constexpr double kCurveBar = 1e-5;

inline double pairExtent(const SURFACE* a, const SURFACE* b) {
    return std::max(extent(a), extent(b));
}

struct Ours {
    short code = 0;
    std::vector<std::vector<XPOINT>> chains;
    std::vector<Curve> curves;
};

inline Ours ours(const SURFACE* a, const SURFACE* b) {
    Ours o;
    XCURVE** raw = nullptr;
    int n = 0;
    o.code = bsp_xintsfsf_all(a, b, &raw, &n);
    for (int i = 0; i < n; ++i) {
        o.chains.emplace_back(raw[i]->point, raw[i]->point + raw[i]->n);
        EXPECT_EQ(raw[i]->surface1, a);
        EXPECT_EQ(raw[i]->surface2, b);
        FreeXcurve(raw[i]);
    }
    std::free(raw);
    CURVE** cs = nullptr;
    int m = 0;
    bsp_xintsfsf_curves(a, b, 1e-6 * pairExtent(a, b), &m, &cs);
    for (int i = 0; i < m; ++i)
        o.curves.emplace_back(cs[i]);
    std::free(cs);
    EXPECT_EQ(o.curves.size(), o.chains.size());
    return o;
}

// Open CASCADE gives a closed branch in arcs: curves that end where another
// begins are one branch. The branch of each curve, numbered from 0.
inline std::vector<int> branchOf(const std::vector<Handle(Geom_Curve)>& cs, double close,
                                 size_t* count) {
    std::vector<int> group(cs.size());
    for (size_t i = 0; i < cs.size(); ++i)
        group[i] = static_cast<int>(i);
    auto root = [&](int i) {
        while (group[i] != i)
            i = group[i];
        return i;
    };
    for (size_t i = 0; i < cs.size(); ++i)
        for (size_t j = i + 1; j < cs.size(); ++j)
            for (double s : {cs[i]->FirstParameter(), cs[i]->LastParameter()})
                for (double t : {cs[j]->FirstParameter(), cs[j]->LastParameter()})
                    if (cs[i]->Value(s).Distance(cs[j]->Value(t)) < close)
                        group[root(static_cast<int>(i))] = root(static_cast<int>(j));
    std::vector<int> number(cs.size(), -1), out(cs.size());
    *count = 0;
    for (size_t i = 0; i < cs.size(); ++i) {
        const int r = root(static_cast<int>(i));
        if (number[r] < 0)
            number[r] = static_cast<int>((*count)++);
        out[i] = number[r];
    }
    return out;
}

inline size_t branches(const std::vector<Handle(Geom_Curve)>& cs, double close) {
    size_t n = 0;
    branchOf(cs, close, &n);
    return n;
}

// The length of each branch, shortest first.
inline std::vector<double> branchLengths(const std::vector<Handle(Geom_Curve)>& cs, double close) {
    size_t n = 0;
    const std::vector<int> of = branchOf(cs, close, &n);
    std::vector<double> out(n, 0.0);
    for (size_t i = 0; i < cs.size(); ++i)
        out[static_cast<size_t>(of[i])] += GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(cs[i]));
    std::sort(out.begin(), out.end());
    return out;
}

// Open CASCADE gives a curve along a closed surface's seam once for each
// side of the seam: of curves that lie on one another one is kept.
inline std::vector<Handle(Geom_Curve)> theirs(const SURFACE* a, const SURFACE* b) {
    const double size = pairExtent(a, b);
    GeomAPI_IntSS inter(toOcct(a), toOcct(b), 1e-7 * size);
    std::vector<Handle(Geom_Curve)> out;
    for (int i = 1; inter.IsDone() && i <= inter.NbLines(); ++i) {
        const Handle(Geom_Curve) c = inter.Line(i);
        bool again = !out.empty();
        for (int k = 0; k <= 10 && again; ++k) {
            const double t =
                c->FirstParameter() + (c->LastParameter() - c->FirstParameter()) * k / 10;
            const gp_Pnt q = c->Value(t);
            again = distanceTo(out, {q.X(), q.Y(), q.Z()}) <= 1e-7 * size;
        }
        if (!again)
            out.push_back(c);
    }
    return out;
}

// How the two answers for one pair differ.
struct Comparison {
    Ours mine;
    size_t peerBranches = 0;
    // The farthest of our chain points from the peer's curves, and of the
    // peer's curves from our curves, relative to the pair's extent.
    double ahead = 0, back = 0;
    // ahead without the two ends of each chain.
    double aheadInner = 0;
    // The farthest of our points from where its parameters put it on
    // either surface, relative likewise.
    double onSurfaces = 0;
    // Each branch's length, shortest first: our curves', the peer's.
    std::vector<double> mineLengths, peerLengths;
};

inline Comparison compare(const SURFACE* a, const SURFACE* b) {
    Comparison c;
    const double size = pairExtent(a, b);
    c.mine = ours(a, b);
    const std::vector<Handle(Geom_Curve)> peer = theirs(a, b);
    c.peerBranches = branches(peer, 1e-7 * size);
    c.peerLengths = branchLengths(peer, 1e-7 * size);
    for (const Curve& curve : c.mine.curves)
        c.mineLengths.push_back(
            bsp_cvlength(curve.get(), curve->knot[curve->k - 1], curve->knot[curve->n]));
    std::sort(c.mineLengths.begin(), c.mineLengths.end());
    for (const auto& chain : c.mine.chains)
        for (const XPOINT& p : chain) {
            const double gap = distanceTo(peer, p.p) / size;
            c.ahead = std::max(c.ahead, gap);
            if (&p != &chain.front() && &p != &chain.back())
                c.aheadInner = std::max(c.aheadInner, gap);
            c.onSurfaces =
                std::max({c.onSurfaces, distance(surfacePoint(a, p.ua, p.va), p.p) / size,
                          distance(surfacePoint(b, p.ub, p.vb), p.p) / size});
        }
    for (const Handle(Geom_Curve) & curve : peer)
        for (int i = 0; i <= 20; ++i) {
            const double t = curve->FirstParameter() +
                             (curve->LastParameter() - curve->FirstParameter()) * i / 20;
            const gp_Pnt q = curve->Value(t);
            c.back = std::max(c.back, distanceTo(c.mine.curves, {q.X(), q.Y(), q.Z()}) / size);
        }
    return c;
}

} // namespace pncurves_occt
