// The hatch lines of one view: per pattern line family, parallel lines
// across the loops' rings, cut into the spans inside them, each with the
// phase of its dash pattern at its start.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnHatch.h"

namespace {

constexpr double kPi = std::numbers::pi;

} // namespace

namespace {

struct Family {
    double angle;     // degrees
    PnGePoint origin; // a point of line 0
    double dx, dy;    // step from line to line: along and across
    short pen;
};

// Appends the spans of the family's lines inside the rings (even-odd; a
// crossing counts where an edge's ends lie on either side of the line, one
// end on it counting as above, so every ring gives an even count and any
// count is taken). zigzag stores every other line's spans backwards.
bool SpanFamily(const Family& f, const std::vector<std::vector<PnGePoint>>& rings,
                const PnGePoint* viewMin, const PnGePoint* viewMax, HATCH_DRAW_DATA& out,
                bool zigzag = false) {
    const double a = f.angle * kPi / 180.0;
    const PnGePoint u(std::cos(a), std::sin(a), 0.0), v(-std::sin(a), std::cos(a), 0.0);
    const auto along = [&](const PnGePoint& p) { return p.x * u.x + p.y * u.y; };
    const auto across = [&](const PnGePoint& p) { return p.x * v.x + p.y * v.y; };
    double lo = 1e300, hi = -1e300;
    for (const auto& r : rings)
        for (const PnGePoint& p : r) {
            lo = std::min(lo, across(p));
            hi = std::max(hi, across(p));
        }
    if (viewMin && viewMax) {
        double vlo = 1e300, vhi = -1e300;
        for (const PnGePoint& c :
             {PnGePoint(viewMin->x, viewMin->y, 0), PnGePoint(viewMax->x, viewMin->y, 0),
              PnGePoint(viewMax->x, viewMax->y, 0), PnGePoint(viewMin->x, viewMax->y, 0)}) {
            vlo = std::min(vlo, across(c));
            vhi = std::max(vhi, across(c));
        }
        lo = std::max(lo, vlo);
        hi = std::min(hi, vhi);
    }
    if (!(lo <= hi) || !(std::fabs(f.dy) > 0.0) || !std::isfinite(f.dy))
        return true;
    const double dy = std::fabs(f.dy);
    const double o = across(f.origin);
    const double k0 = std::ceil((lo - o) / dy), k1 = std::floor((hi - o) / dy);
    if (!std::isfinite(k0) || !std::isfinite(k1) || k1 - k0 > HATCH::kMaxLines)
        return false;
    const double sign = f.dy < 0 ? -1.0 : 1.0;
    // The ring edges as events across the lines, sorted once: an edge takes
    // part in the lines from its lower end (inclusive) to its upper end, so
    // each line meets only the edges it crosses.
    struct Seg {
        double lo, hi; // across, its ends
        double ap, aq; // across, from p and q
        double gp, gq; // along, at p and q
    };
    std::vector<Seg> segs;
    for (const auto& r : rings) {
        const std::size_t n = r.size();
        for (std::size_t i = 0; i < n; ++i) {
            const PnGePoint& p = r[i];
            const PnGePoint& q = r[(i + 1) % n];
            const double ap = across(p), aq = across(q);
            if (ap == aq)
                continue; // along the lines: never a crossing
            segs.push_back({std::min(ap, aq), std::max(ap, aq), ap, aq, along(p), along(q)});
        }
    }
    std::sort(segs.begin(), segs.end(), [](const Seg& x, const Seg& y) { return x.lo < y.lo; });
    std::size_t next = 0;
    std::vector<const Seg*> active;
    std::vector<double> cuts;
    for (double k = k0; k <= k1; k += 1.0) {
        const double kk = k * sign;
        const PnGePoint base(f.origin.x + kk * (f.dx * u.x + f.dy * v.x),
                             f.origin.y + kk * (f.dx * u.y + f.dy * v.y), 0.0);
        const double c = across(base), b0 = along(base);
        while (next < segs.size() && segs[next].lo <= c)
            active.push_back(&segs[next++]);
        cuts.clear();
        std::size_t kept = 0;
        for (const Seg* sg : active) {
            if (sg->hi <= c)
                continue; // passed: not crossed again
            active[kept++] = sg;
            const double vp = sg->ap - c, vq = sg->aq - c;
            if ((vp > 0) == (vq > 0))
                continue;
            const double t = vp / (vp - vq);
            cuts.push_back(sg->gp + t * (sg->gq - sg->gp) - b0);
        }
        active.resize(kept);
        std::sort(cuts.begin(), cuts.end());
        // A lone last crossing (a ring left open) has no partner.
        const std::size_t pairs = cuts.size() / 2;
        const bool back = zigzag && (static_cast<long long>(k - k0) % 2 == 1);
        for (std::size_t n = 0; n < pairs; ++n) {
            if (out.count >= HATCH::kMaxLines)
                return false;
            const std::size_t i = 2 * (back ? pairs - 1 - n : n);
            const PnGePoint s(base.x + cuts[i] * u.x, base.y + cuts[i] * u.y, 0.0);
            const PnGePoint e(base.x + cuts[i + 1] * u.x, base.y + cuts[i + 1] * u.y, 0.0);
            if (back)
                out._AddLineToHatchDrawData(f.pen, 0.0, PnGeLine(e, s, kPeSegment));
            else
                out._AddLineToHatchDrawData(f.pen, cuts[i], PnGeLine(s, e, kPeSegment));
        }
    }
    return true;
}

bool Overlaps(const PnGePoint& lo, const PnGePoint& hi, const PnGePoint& a, const PnGePoint& b) {
    return !(std::max(lo.x, a.x) > std::min(hi.x, b.x) ||
             std::max(lo.y, a.y) > std::min(hi.y, b.y));
}

// Chords within a fraction of a pixel and of the hatch's size.
double ChordTol(const PnGePoint& lo, const PnGePoint& hi, double pixelSize) {
    double tol = std::max(1e-3 * std::max(hi.x - lo.x, hi.y - lo.y), gvGeoTol);
    if (pixelSize > 0.0 && std::isfinite(pixelSize))
        tol = std::min(tol, 0.25 * pixelSize);
    return std::max(tol, gvGeoTol);
}

} // namespace

HATCH_DRAW_DATA* HATCH::MakeDrawHatchDataWithoutPattern(short useGiven, double spacing, short clip,
                                                        const PnGePoint* winMin,
                                                        const PnGePoint* winMax) {
    if (!outerLoop && !innerLoops)
        return nullptr;
    FreeDrawData();
    const double s = useGiven ? spacing : scale;
    if (!(std::fabs(s) >= gvGeoTol) || !std::isfinite(s))
        return nullptr;
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    const bool view = clip && winMin && winMax;
    if (view && !Overlaps(lo, hi, *winMin, *winMax))
        return nullptr;
    const double a = useGiven ? 0.0 : angle;
    const PnGePoint origin = useGiven ? lo : PnGePoint();
    const auto rings = Rings(ChordTol(lo, hi, 0.0));
    auto* d = new HATCH_DRAW_DATA;
    for (int k = 0; k < (crossHatch ? 2 : 1); ++k)
        if (!SpanFamily({a + 90.0 * k, origin, 0.0, s, -1}, rings, view ? winMin : nullptr,
                        view ? winMax : nullptr, *d, true))
            break;
    if (d->count == 0) {
        delete d;
        return nullptr;
    }
    drawData = d;
    return d;
}

HATCH_DRAW_DATA* HATCH::MakeDrawHatchData(short forceSimple, double pixelSize, short limitToView,
                                          const PnGePoint* viewMin, const PnGePoint* viewMax,
                                          double, short gradient) {
    FreeDrawData();
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    const bool view = limitToView == 1 && viewMin && viewMax;
    if (view && !Overlaps(lo, hi, *viewMin, *viewMax))
        return nullptr;
    const auto rings = Rings(ChordTol(lo, hi, pixelSize));
    std::vector<Family> families;
    if (forceSimple) {
        // Plain lines to fill with: the spacing given, at most a fiftieth of
        // the box's diagonal, horizontal or (asked by the last argument) at
        // the hatch's angle turned by 45 degrees.
        const double most = std::max(0.02 * lo.DistanceToIn2D(hi), 0.001);
        double f = pixelSize < most ? pixelSize : most;
        double theta = gradient ? angle + 45.0 : 0.0;
        if (!(f >= 1e-6)) {
            f = most;
            theta = 0.0;
        }
        auto* d = new HATCH_DRAW_DATA;
        SpanFamily({theta, PnGePoint(), 0.0, f, -1}, rings, view ? viewMin : nullptr,
                   view ? viewMax : nullptr, *d);
        if (d->count == 0) {
            delete d;
            return nullptr;
        }
        drawData = d;
        return d;
    }
    const bool patterned = usePattern == 1 && pattern && pattern->NumOfPatLines() > 0;
    if (patterned) {
        const double a = angle * kPi / 180.0;
        for (int j = 0; j < pattern->NumOfPatLines(); ++j) {
            const PnGePoint o = pattern->OriginAt(j);
            const PnGePoint r(scale * (o.x * std::cos(a) - o.y * std::sin(a)),
                              scale * (o.x * std::sin(a) + o.y * std::cos(a)), 0.0);
            families.push_back({pattern->AngleAt(j) + angle, r, pattern->DeltaXAt(j) * scale,
                                pattern->DeltaYAt(j) * scale, static_cast<short>(j)});
        }
    } else {
        families.push_back({angle, PnGePoint(), 0.0, scale, -1});
        if (crossHatch)
            families.push_back({angle + 90.0, PnGePoint(), 0.0, scale, -1});
    }
    bool dense = gradient != 0;
    for (const Family& f : families)
        dense = dense || !(std::fabs(f.dy) >= pixelSize);
    if (dense) {
        // Fill lines a pixel apart, without a dash pattern.
        if (!(pixelSize > 0.0) || !std::isfinite(pixelSize))
            return nullptr;
        families = {{angle, PnGePoint(), 0.0, pixelSize, -1}};
    }
    auto* d = new HATCH_DRAW_DATA;
    for (const Family& f : families)
        if (!SpanFamily(f, rings, view ? viewMin : nullptr, view ? viewMax : nullptr, *d))
            break;
    if (d->count == 0) {
        delete d;
        return nullptr;
    }
    if (d->pen.front() >= 0 && !patterned)
        d->pen.front() = -1;
    drawData = d;
    return d;
}
