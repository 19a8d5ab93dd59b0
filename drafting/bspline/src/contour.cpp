/*
 * Builds a surface under a set of contour curves, and cuts a surface into contour curves at evenly
 * spaced heights. For the first, vertical planes are intersected with the curves, the crossings on
 * a plane are strung into one profile, and the profiles are lofted or woven into a network. For
 * the second, a horizontal plane is lifted through the surface's box, and the traced intersections
 * are thinned and refitted as cubics that hold the level. The public functions run this work
 * inside detail::Guarded with an empty fallback result.
 */
#include "pncurves/contour.h"

#include "guard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pncurves/analytic.h"
#include "pncurves/construction.h"
#include "pncurves/cvnet.h"
#include "pncurves/cvsf.h"
#include "pncurves/derivatives.h"
#include "pncurves/interpolation.h"
#include "pncurves/lofting.h"
#include "pncurves/sfsf.h"
#include "pncurves/skinning.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

double Along(SsPOINT a, SsPOINT b, int axis) {
    switch (axis) {
    case 0:
        return std::fabs(a.x - b.x);
    case 1:
        return std::fabs(a.y - b.y);
    case 2:
        return std::fabs(a.z - b.z);
    default:
        return dist_ptpt(a, b);
    }
}

// s is the weight of a, not of b: Lerp(0.9, f, p) lies a tenth of the way from f to p.
SsPOINT Lerp(double s, SsPOINT a, SsPOINT b) {
    return addvec(mulvec(s, a), mulvec(1.0 - s, b));
}

CURVE* ProfileBody(int n, const SsPOINT* pts, double tol, int axis, double base) {
    if (n < 2 || !pts)
        return nullptr;
    // A rise within the duplicate tolerance needs no detour: its points would
    // crowd the interpolation until its system is singular.
    const double flat = std::max(1e-6, tol);
    auto atBase = [&](SsPOINT p) { return std::fabs(p.z - base) <= flat; };
    auto dropped = [&](SsPOINT p) { return SsPOINT{p.x, p.y, base}; };
    std::vector<char> taken(n, 0);
    taken[0] = 1;
    std::vector<SsPOINT> out{pts[0]};
    const bool detour = n > 2;
    bool first = true;
    for (;;) {
        // Goes from the current point to the nearest one left, measured along the axis. Points
        // closer than tol are dropped for good, so crossings at one position but different heights
        // count once.
        const SsPOINT c = out.back();
        int best = -1, left = 0;
        double bestD = 1e30;
        for (int i = 0; i < n; ++i) {
            if (taken[i])
                continue;
            const double d = Along(c, pts[i], axis);
            if (d < tol) {
                taken[i] = 1;
                continue;
            }
            ++left;
            if (d < bestD)
                bestD = d, best = i;
        }
        if (best < 0)
            break;
        const SsPOINT p = pts[best];
        // The profile follows the base to the foot f below the first raised point and then climbs
        // straight up. From (0, 0) to a point at 10 along the axis and 5 high it passes 9, then f
        // at 10, then heights 0.5 and 4.5; the points close to f and p keep the corners tight.
        if (detour && first && !atBase(p)) {
            const SsPOINT f = dropped(p);
            out.push_back(Lerp(0.9, f, pts[0]));
            out.push_back(f);
            out.push_back(Lerp(0.9, f, p));
            out.push_back(Lerp(0.1, f, p));
        } else if (detour && !first && left == 1 && !atBase(c)) {
            // The same detour mirrored for the last point left: straight down from the current
            // point, then along the base to the end.
            const SsPOINT f = dropped(c);
            out.push_back(Lerp(0.9, c, f));
            out.push_back(Lerp(0.1, c, f));
            out.push_back(f);
            out.push_back(Lerp(0.9, f, p));
        }
        first = false;
        taken[best] = 1;
        out.push_back(p);
    }
    const int m = static_cast<int>(out.size());
    if (m < 2)
        return nullptr;
    // Two points make a line, and three are too few for the cubic interpolation.
    if (m == 2)
        return bsp_makeline(out[0], out[1]);
    if (m == 3)
        return bsp_cvinterpol(3, 3, out.data());
    return bspcv_cubic_interpol(m, out.data());
}

// Frees the sections and planes on all exits, exceptions included. A pointer may be listed here
// once at most, and the lists must be renewed when a routine replaces a curve.
struct Owned {
    std::vector<CURVE*> curves;
    std::vector<SURFACE*> planes;
    ~Owned() {
        for (CURVE* c : curves)
            bsp_cvdel(c);
        for (SURFACE* s : planes)
            bsp_sfdel(s);
    }
};

// The profiles of one direction (0: planes across x, 1: across y).
bool Sections(int count, CURVE* const* curves, const BOX& box, double m, int steps, int dir,
              Owned* own, std::vector<CURVE*>* out) {
    const double X = box.xmax - box.xmin + m, Y = box.ymax - box.ymin + m,
                 Z = box.zmax - box.zmin + m;
    const double x0 = box.xmin - m / 2, y0 = box.ymin - m / 2, zb = box.zmin - m / 2;
    // Flat contours leave no height: the planes still need one to be cut.
    const double reach = std::max({X, Y}) * 1e-3;
    const int limit = 2 * count;
    const SsPOINT up{0, 0, 1};
    for (int i = 0; i <= steps; ++i) {
        SsPOINT corner, d1, a, b;
        double len1;
        if (dir == 0) {
            const double x = x0 + i * X / steps;
            // The plane starts reach below the base and is Z + 2 * reach high, so it overshoots
            // the widened box by reach at top and bottom.
            corner = {x, y0, zb - reach};
            d1 = {0, 1, 0};
            len1 = Y;
            a = {x, y0, zb};
            b = {x, box.ymax + m / 2, zb};
        } else {
            const double y = y0 + i * Y / steps;
            corner = {x0, y, zb - reach};
            d1 = {1, 0, 0};
            len1 = X;
            a = {x0, y, zb};
            b = {box.xmax + m / 2, y, zb};
        }
        SURFACE* plane = bsp_sfgen_plane(&corner, &d1, &up, len1, Z + 2 * reach);
        if (!plane)
            return false;
        own->planes.push_back(plane);
        // The ends of the base line go in first, because the profile starts from the first point
        // of the list.
        std::vector<SsPOINT> pts{a, b};
        int crossings = 0;
        for (int c = 0; c < count; ++c) {
            int n = 0;
            CVSFXP* list = nullptr;
            const short r = bsp_xintcvsf(curves[c], plane, 0.00001, &n, &list);
            for (CVSFXP* x = list; r == 1 && x; x = x->next) {
                pts.push_back(x->point);
                ++crossings;
            }
            del_cvsfxp(list);
        }
        // The bound is on the whole plane, two crossings per curve on average: 5 curves allow 10.
        if (crossings > limit) {
            std::printf(" Error: total number of intersection points > %d in "
                        "bsp_sfgen_contourlines \n",
                        limit);
            return false;
        }
        CURVE* profile = bsp_cvgen_section_profile(static_cast<int>(pts.size()), pts.data(), m,
                                                   dir == 0 ? 1 : 0, zb);
        if (!profile)
            return false;
        own->curves.push_back(profile);
        out->push_back(profile);
    }
    return true;
}

SURFACE* UnderBody(int count, CURVE* const* curves, int method) {
    if (method < 0 || method > 2 || count < 1 || !curves)
        return nullptr;
    BOX box{1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    for (int c = 0; c < count; ++c) {
        if (!bsp_cvcheck(curves[c]))
            return nullptr;
        const BOX b = minmax_box3d(curves[c]->n, curves[c]->control);
        comparebox(&b, &box);
    }
    const double m =
        0.001 * std::min({box.xmax - box.xmin, box.ymax - box.ymin, box.zmax - box.zmin});
    // Method 0 lofts the sections at constant x, 1 those at constant y, and 2 weaves both into a
    // network, with 11 sections each way instead of 41.
    const int steps = method == 2 ? 10 : 40;
    Owned own;
    std::vector<CURVE*> xs, ys;
    if ((method == 0 || method == 2) && !Sections(count, curves, box, m, steps, 0, &own, &xs))
        return nullptr;
    if ((method == 1 || method == 2) && !Sections(count, curves, box, m, steps, 1, &own, &ys))
        return nullptr;
    if (method < 2) {
        std::vector<CURVE*>& profiles = method == 0 ? xs : ys;
        // One spline space for all profiles: the loft then keeps each one
        // whole instead of re-sampling it onto another's knots.
        bsp_cvraise_common(static_cast<int>(profiles.size()), profiles.data());
        bsp_cvknot_merge(static_cast<int>(profiles.size()), profiles.data());
        // The two calls above get the pointer array itself and can replace its entries, so
        // ownership is taken from the array as it now stands.
        own.curves = profiles;
        return bsp_sfgen_lofting(static_cast<int>(profiles.size()), profiles.data());
    }
    // The network takes over the profiles (it may replace them).
    SURFACE* sf = bsp_sfgen_cvnet(3, static_cast<int>(xs.size()), static_cast<int>(ys.size()), 1, 1,
                                  ys.data(), xs.data());
    own.curves.assign(xs.begin(), xs.end());
    own.curves.insert(own.curves.end(), ys.begin(), ys.end());
    return sf;
}

struct Trace {
    SsPOINT p;
    double u, v;
};

// The point at the level near (u, v), by Newton's steps along the height's
// gradient in the parameter plane.
bool OnLevel(const SURFACE* sf, double level, double size, Trace* t) {
    const double u0 = sf->uknot[sf->ku - 1], u1 = sf->uknot[sf->nu];
    const double v0 = sf->vknot[sf->kv - 1], v1 = sf->vknot[sf->nv];
    for (int it = 0; it < 40; ++it) {
        SsPOINT D[20][20];
        if (bsp_sfdif(sf, t->u, t->v, 1, 1, D) == 2)
            return false;
        t->p = D[0][0];
        const double dz = level - D[0][0].z;
        if (std::fabs(dz) <= 1e-14 * size)
            return true;
        // The step is the shortest one that closes the height gap to first order: dz = 0.2 with
        // gradient (3, 4) moves (u, v) by (0.024, 0.032), and 3 * 0.024 + 4 * 0.032 = 0.2. A level
        // tangent plane gives no direction, so the search ends.
        const double gu = D[1][0].z, gv = D[0][1].z, g2 = gu * gu + gv * gv;
        if (!(g2 > 0))
            return false;
        t->u = std::clamp(t->u + dz * gu / g2, u0, u1);
        t->v = std::clamp(t->v + dz * gv / g2, v0, v1);
    }
    // When the steps run out, for example held at the edge of the domain, a looser bar decides on
    // the last point evaluated.
    return std::fabs(level - t->p.z) <= 1e-9 * size;
}

// The distance from q to the curve near the parameter t.
double GapNear(const CURVE* c, double t, SsPOINT q) {
    // Takes up to eight Gauss-Newton steps towards the foot of q and keeps the smallest distance
    // met, so the gap is never understated. A failed first evaluation leaves infinity, which the
    // caller takes as straying.
    const double lo = c->knot[c->k - 1], hi = c->knot[c->n];
    double best = INFINITY;
    for (int it = 0; it < 8; ++it) {
        SsPOINT D[3];
        if (bsp_cvdif(c, t, 1, D) == 2)
            break;
        const SsPOINT d = subvec(D[0], q);
        best = std::min(best, magvec(d));
        const double h = dot(D[1], D[1]);
        if (!(h > 0))
            break;
        t = std::clamp(t - dot(d, D[1]) / h, lo, hi);
    }
    return best;
}

CURVE* Fit(const std::vector<Trace>& pts) {
    std::vector<SsPOINT> p(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        p[i] = pts[i].p;
    return bspcv_cubic_interpol(static_cast<int>(p.size()), p.data());
}

// The traced chain, thinned within thin, made a cubic through its points;
// where the cubic strays from the level between two of them by more than
// tol, a point of the level between them joins the data.
CURVE* ContourCurve(const SURFACE* sf, double level, double size, XCURVE* xc, double thin,
                    double tol) {
    bsp_xcvstpadj(xc, thin);
    std::vector<Trace> pts;
    for (int i = 0; i < xc->n; ++i) {
        const XPOINT& x = xc->point[i];
        if (pts.empty() || dist_ptpt(pts.back().p, x.p) > 1e-9 * size)
            pts.push_back({x.p, x.ua, x.va});
    }
    if (pts.size() < 2)
        return nullptr;
    auto between = [&](const Trace& a, const Trace& b, Trace* m) {
        *m = {mulvec(0.5, addvec(a.p, b.p)), 0.5 * (a.u + b.u), 0.5 * (a.v + b.v)};
        return OnLevel(sf, level, size, m);
    };
    // Enough points for a cubic.
    while (pts.size() < 4) {
        // A pass puts a point of the level between neighbours, taking 2 points to 3 and then 5. If
        // none can be placed, a line or a three-point curve has to do.
        std::vector<Trace> more{pts[0]};
        for (size_t i = 1; i < pts.size(); ++i) {
            Trace m;
            if (between(pts[i - 1], pts[i], &m))
                more.push_back(m);
            more.push_back(pts[i]);
        }
        if (more.size() == pts.size())
            return pts.size() == 2
                       ? bsp_makeline(pts[0].p, pts[1].p)
                       : bsp_cvinterpol(3, 3,
                                        std::vector<SsPOINT>{pts[0].p, pts[1].p, pts[2].p}.data());
        pts.swap(more);
    }
    CURVE* c = Fit(pts);
    for (int round = 0; c && round < 24 && pts.size() < 200000; ++round) {
        std::vector<Trace> more;
        more.reserve(2 * pts.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            more.push_back(pts[i]);
            if (i + 1 == pts.size())
                break;
            Trace m;
            // Takes knot[3 + i] as the parameter of pts[i], the fit being of order 4, and starts
            // the projection halfway to the next point.
            const double t = 0.5 * (c->knot[3 + i] + c->knot[4 + i]);
            if (between(pts[i], pts[i + 1], &m) && GapNear(c, t, m.p) > tol)
                more.push_back(m);
        }
        if (more.size() == pts.size())
            break;
        pts.swap(more);
        // The new fit replaces the old one even when it is null; the loop then ends and the caller
        // counts a failed curve.
        CURVE* next = Fit(pts);
        bsp_cvdel(c);
        c = next;
    }
    return c;
}

void ByzplaneBody(const SURFACE* sf, int* count, CURVE*** curves) {
    if (!bsp_sfcheck(sf))
        return;
    const BOX box = minmax_box3d(sf->nu * sf->nv, sf->control);
    const double dx = box.xmax - box.xmin, dy = box.ymax - box.ymin, dz = box.zmax - box.zmin;
    const double size = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double q = 0.001 * dz;
    const double t = 0.001 * std::min(dx, dy);
    const SsPOINT o{box.xmin - q / 2, box.ymin - q / 2, box.zmin - q / 2}, ex{1, 0, 0}, ey{0, 1, 0};
    SURFACE* plane = bsp_sfgen_plane(&o, &ex, &ey, dx + q, dy + q);
    if (!plane)
        return;
    const double s = 0.05 * (dz + q);
    std::vector<SsCONTROL> start(plane->control, plane->control + plane->nu * plane->nv);
    // Lifts from the saved points, so rounding does not build up from level to level. Control
    // points are stored multiplied by their weight, so the height is multiplied too.
    auto lift = [&](double z) {
        for (int i = 0; i < plane->nu * plane->nv; ++i)
            plane->control[i].z = start[i].z + z * start[i].w;
    };
    std::vector<CURVE*> all;
    int failed = 0;
    for (int k = 1; k <= 21; ++k) {
        // The step is a twentieth of the slightly widened height: with dz = 100, q is 0.1 and s is
        // 5.005, so the first levels lie 4.955 and 9.96 above zmin.
        double level = box.zmin - q / 2 + k * s;
        lift(k * s);
        XCURVE** xs = nullptr;
        int n = 0;
        short code = bsp_xintsfsf_all(sf, plane, &xs, &n);
        if (code == BSP_XINT_FAILED) {
            // The tracing loses a plane that runs through a row of patch
            // corners (an equator, say): that level is cut a hair higher.
            for (int i = 0; i < n; ++i)
                FreeXcurve(xs[i]);
            std::free(xs);
            // The level moves together with the plane, or ContourCurve would pull the traced
            // points back to a height that was not cut.
            level += 1e-9 * (dz + q);
            lift(k * s + 1e-9 * (dz + q));
            code = bsp_xintsfsf_all(sf, plane, &xs, &n);
            if (code == BSP_XINT_FAILED)
                std::printf("> Error : bsp_cvgen_contourlines_byzplane: the plane at %g cannot be "
                            "traced whole; %d of its curves are given\n",
                            level, n);
        }
        for (int i = 0; i < n; ++i) {
            CURVE* c = ContourCurve(sf, level, size, xs[i], t, 1e-7 * size);
            FreeXcurve(xs[i]);
            if (c)
                all.push_back(c);
            else
                ++failed;
        }
        std::free(xs);
    }
    bsp_sfdel(plane);
    if (failed > 0)
        std::printf("> Error : bsp_cvgen_contourlines_byzplane: %d contour curves could not be "
                    "made\n",
                    failed);
    if (all.empty())
        return;
    *curves = static_cast<CURVE**>(std::malloc(all.size() * sizeof(CURVE*)));
    if (!*curves) {
        for (CURVE* c : all)
            bsp_cvdel(c);
        throw std::bad_alloc();
    }
    // The array comes from malloc and is to be released with free; the curves in it pass to the
    // caller as well.
    std::copy(all.begin(), all.end(), *curves);
    *count = static_cast<int>(all.size());
}

} // namespace

CURVE* bsp_cvgen_section_profile(int n, const SsPOINT* points, double tol, int axis, double base) {
    return detail::Guarded("bsp_cvgen_section_profile", static_cast<CURVE*>(nullptr),
                           [&] { return ProfileBody(n, points, tol, axis, base); });
}

SURFACE* bsp_sfgen_contourlines_underzheight(int count, CURVE* const* curves, int method) {
    return detail::Guarded("bsp_sfgen_contourlines_underzheight", static_cast<SURFACE*>(nullptr),
                           [&] { return UnderBody(count, curves, method); });
}

void bsp_cvgen_contourlines_byzplane(const SURFACE* sf, int* count, CURVE*** curves) {
    *count = 0;
    *curves = nullptr;
    // The outputs are emptied beforehand, so a surface that is refused or yields no curves leaves
    // a count of 0 and a null list.
    detail::Guarded("bsp_cvgen_contourlines_byzplane", 0, [&] {
        ByzplaneBody(sf, count, curves);
        return 0;
    });
}

} // namespace pncurves
