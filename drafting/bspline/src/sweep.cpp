/*
 * Sweeps a section curve along a path curve into one B-spline surface. Each curve list is first
 * joined into a single curve, and the point p is matched to a parameter on the path. The section
 * copy is then moved and turned in place from one path abscissa to the next, and its sampled
 * points fill a homogeneous grid. Interpolating that grid on the path's knots in u and the
 * section's in v gives the surface.
 */
#include "pncurves/sweep.h"

#include "guard.h"
#include "split.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "pncurves/basis.h"
#include "pncurves/construction.h"
#include "pncurves/derivatives.h"
#include "pncurves/interpolation.h"
#include "pncurves/matrix.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

struct CurveFree {
    void operator()(CURVE* c) const { bsp_cvdel(c); }
};
using Owned = std::unique_ptr<CURVE, CurveFree>;

// Returns a new curve even for a list of one, because SweepBody moves the section's control points
// in place and must not touch the caller's.
Owned joined(int count, CURVE* const* list) {
    if (count < 1 || !list)
        return nullptr;
    for (int i = 0; i < count; ++i)
        if (!bsp_cvcheck(list[i]))
            return nullptr;
    Owned c(count == 1 ? bsp_cvcopy(list[0]) : bsp_cv_merge(count, list));
    return c && bsp_cvcheck(c.get()) ? std::move(c) : nullptr;
}

// One abscissa per control point, so the interpolation has as many data points as unknowns in each
// direction; order 1 leaves them at 0.
std::vector<double> Abscissae(const CURVE* c) {
    std::vector<double> g(c->n, 0.0);
    for (int i = 0; i < c->n && c->k >= 2; ++i)
        g[i] = detail::greville(c->knot, c->k, i);
    return g;
}

// The mean of the derivatives from both sides of t (they differ at a
// joint).
SsPOINT TangentAt(const CURVE* c, double t) {
    SsPOINT Dl[2] = {}, Dr[2] = {};
    SsCONTROL Wl[2] = {}, Wr[2] = {};
    bsp_cvdif_all(c->n, c->k, c->knot, c->control, t, 1, Dl, Dr, Wl, Wr);
    return mulvec(0.5, addvec(Dl[1], Dr[1]));
}

SsCONTROL HomogeneousAt(const CURVE* c, double t) {
    SsCONTROL W[1] = {};
    bsp_cvdif4d(c->n, c->k, c->knot, c->control, t, 0, W);
    return W[0];
}

short Fail(const char* why) {
    std::printf("bsp_sfgen_sweep() : %s \n", why);
    return 0;
}

short SweepBody(int section_count, CURVE* const* sections, int path_count, CURVE* const* paths,
                SsPOINT p, SURFACE** out) {
    Owned S = joined(section_count, sections);
    if (!S)
        return Fail("the section cannot be used");
    Owned R = joined(path_count, paths);
    if (!R)
        return Fail("the path cannot be used");
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return Fail("point does not lie on a path");
    double t0 = 0.0, dist = 0.0;
    SsPOINT foot;
    // The box diagonal sets the scale of the distance test below: a path of size 200 accepts a
    // point up to 0.2 away.
    const BOX box = minmax_box3d(R->n, R->control);
    const double size =
        dist_ptpt(getvec(box.xmin, box.ymin, box.zmin), getvec(box.xmax, box.ymax, box.zmax));
    // The search alone only says whether it converged: a point beside the
    // path must be refused too.
    if (bsp_cvpt_mindist(R.get(), p, 0.01, &t0, &foot, &dist) == 0 ||
        !(std::fabs(dist) <= 1e-3 * std::max(size, 1e-9)))
        return Fail("point does not lie on a path");

    const int nR = R->n, kR = R->k, nC = S->n, kC = S->k;
    const std::vector<double> gu = Abscissae(R.get()), gv = Abscissae(S.get());
    SsPOINT prev;
    {
        // Starting from the path's own point at t0, not from p, keeps p's small offset out of the
        // first translation.
        SsPOINT D[1];
        bsp_cvdif(R.get(), t0, 0, D);
        prev = D[0];
    }
    SsPOINT prevT = TangentAt(R.get(), t0);
    std::vector<SsCONTROL> grid(static_cast<size_t>(nR) * nC);
    for (int i = 0; i < nR; ++i) {
        SsPOINT D[1];
        bsp_cvdif(R.get(), gu[i], 0, D);
        const SsPOINT at = D[0], T = TangentAt(R.get(), gu[i]);
        const double w = HomogeneousAt(R.get(), gu[i]).w;
        // Translation comes first because the rotation axis passes through the new path point.
        // Both moves add to those of the earlier stops.
        translate_control(at.x - prev.x, at.y - prev.y, at.z - prev.z, nC, S->control);
        const double angle = angvec(prevT, T);
        // The factor turns radians into degrees: 0.02 is about 1.15 degrees and rotates, 0.01 is
        // about 0.57 and does not.
        if (angle * 57.29577951308232 > 1.0) {
            const SsPOINT axis = cross(prevT, T);
            if (magvec(axis) > 0.0)
                rotate_control(at, unitvec(axis), angle, nC, S->control);
        }
        // u runs fastest: with nR = 5, stop 2 and section sample 1 go to index 7. The path's
        // weight is multiplied in so that a rational path keeps its weights in the surface.
        for (int j = 0; j < nC; ++j)
            grid[static_cast<size_t>(j) * nR + i] = mulcon(w, HomogeneousAt(S.get(), gv[j]));
        prev = at;
        prevT = T;
    }

    SURFACE* sf = bsp_sfnew(nR, kR, nC, kC);
    if (!sf)
        return Fail("no memory");
    bsp_fillknot(sf->uknot, nR + kR, R->knot);
    bsp_fillknot(sf->vknot, nC + kC, S->knot);
    if (bsp_sfinterpol_grid(nR, nC, kR, kC, R->knot, S->knot, gu.data(), gv.data(), grid.data(),
                            sf->control) != 1) {
        bsp_sfdel(sf);
        return Fail("the sections cannot be interpolated");
    }
    sf->type = 0;
    sf->uclosed = sf->vclosed = 0;
    sf->spare_flag = 0;
    *out = sf;
    return 1;
}

} // namespace

// Clears *out before the curves are looked at, so a failed sweep leaves null there; on success the
// caller owns the surface.
short bsp_sfgen_sweep(int section_count, CURVE* const* sections, int path_count,
                      CURVE* const* paths, SsPOINT p, SURFACE** out) {
    if (!out)
        return 0;
    *out = nullptr;
    return detail::Guarded("bsp_sfgen_sweep", static_cast<short>(0), [&] {
        return SweepBody(section_count, sections, path_count, paths, p, out);
    });
}

} // namespace pncurves
