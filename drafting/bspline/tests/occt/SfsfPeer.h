#pragma once
// Surface/surface intersection beside Open CASCADE's GeomAPI_IntSS: our
// raw chains and the curves the second form makes, the peer's curves
// joined into branches, and how far the two lie apart.
#include <GeomAPI_IntSS.hxx>
#include <Geom_Curve.hxx>

#include "PeerChecks.h"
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
// begins are one branch.
inline size_t branches(const std::vector<Handle(Geom_Curve)>& cs, double close) {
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
    size_t n = 0;
    for (size_t i = 0; i < cs.size(); ++i)
        n += root(static_cast<int>(i)) == static_cast<int>(i) ? 1 : 0;
    return n;
}

inline std::vector<Handle(Geom_Curve)> theirs(const SURFACE* a, const SURFACE* b) {
    GeomAPI_IntSS inter(toOcct(a), toOcct(b), 1e-7 * pairExtent(a, b));
    std::vector<Handle(Geom_Curve)> out;
    for (int i = 1; inter.IsDone() && i <= inter.NbLines(); ++i)
        out.push_back(inter.Line(i));
    return out;
}

// How the two answers for one pair differ.
struct Comparison {
    Ours mine;
    size_t peerBranches = 0;
    // The farthest of our chain points from the peer's curves, and of the
    // peer's curves from our curves, relative to the pair's extent.
    double ahead = 0, back = 0;
    // The farthest of our points from where its parameters put it on
    // either surface, relative likewise.
    double onSurfaces = 0;
};

inline Comparison compare(const SURFACE* a, const SURFACE* b) {
    Comparison c;
    const double size = pairExtent(a, b);
    c.mine = ours(a, b);
    const std::vector<Handle(Geom_Curve)> peer = theirs(a, b);
    c.peerBranches = branches(peer, 1e-7 * size);
    for (const auto& chain : c.mine.chains)
        for (const XPOINT& p : chain) {
            c.ahead = std::max(c.ahead, distanceTo(peer, p.p) / size);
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
