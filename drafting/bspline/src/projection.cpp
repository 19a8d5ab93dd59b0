/*
 * Moves points, nets, curves and trimmed surfaces onto the plane through q with normal n, along a
 * direction d that need not be the normal. A direction lying in the plane is refused with -1
 * before anything changes; otherwise points go one by one through bsp_xint_lineplane and keep
 * their weights. A planar curve seen edge-on would fold onto itself, so bsp_cvproject replaces it
 * by a segment between the extremes that bsp_cvproject_extrema finds. A trimmed surface is
 * projected on a copy, which is swapped in once its uv loops have been refitted.
 */
#include "pncurves/projection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "pncurves/construction.h"
#include "pncurves/derivatives.h"
#include "pncurves/inquiry.h"
#include "pncurves/matrix.h"
#include "pncurves/refine_loops.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

double Coord(SsPOINT p, int axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// d . n = 0 meets the plane nowhere: refused before anything divides by it.
bool Parallel(SsPOINT d, SsPOINT n) {
    const double ld = magvec(d), ln = magvec(n);
    if (!(ld > 0.0) || !(ln > 0.0))
        return true;
    const double c = dot(d, n) / (ld * ln);
    return std::fabs(c) < 1e-12 || !std::isfinite(c);
}

// A parallel projection is affine, so moving the control points and keeping their weights moves
// the whole shape with its knots unchanged.
void ProjectNet(int count, SsCONTROL* c, SsPOINT d, SsPOINT q, SsPOINT n) {
    for (int i = 0; i < count; ++i) {
        const double w = c[i].w;
        const SsPOINT p = bsp_xint_lineplane(contovec(c[i]), d, q, n);
        c[i] = getcon(p.x, p.y, p.z, w);
    }
}

// Allocated with malloc because the receiver releases it with std::free. An empty vector still
// gets one slot, so null means that memory ran out.
double* Copy(const std::vector<double>& v) {
    auto* out = static_cast<double*>(std::malloc(sizeof(double) * (v.empty() ? 1 : v.size())));
    for (std::size_t i = 0; out && i < v.size(); ++i)
        out[i] = v[i];
    return out;
}

} // namespace

SsPOINT bsp_xint_lineplane(SsPOINT p, SsPOINT d, SsPOINT q, SsPOINT n) {
    const SsPOINT ud = unitvec(d);
    const SsPOINT un = unitvec(n);
    // The sine of the angle between line and normal. Above 1e-6 the point slides along d: p = (1,
    // 2, 5), d = (1, 0, -1), q at the origin and n = (0, 0, 1) give dn = -1, a factor of 5 and the
    // image (6, 2, 0).
    if (magvec(cross(ud, un)) >= 1e-6) {
        const double dn = dot(d, n);
        if (dn != 0.0)
            return addvec(p, mulvec(dot(subvec(q, p), n) / dn, d));
    }
    // Along the normal: the foot of the perpendicular.
    const SsPOINT pq = subvec(p, q);
    return subvec(p, mulvec(dot(pq, un), un));
}

short bsp_ptproject(SsPOINT* point, SsPOINT d, SsPOINT q, SsPOINT n) {
    if (!point || Parallel(d, n))
        return -1;
    *point = bsp_xint_lineplane(*point, d, q, n);
    return 1;
}

short bsp_sfproject(SURFACE* sf, SsPOINT d, SsPOINT q, SsPOINT n) {
    if (!sf || Parallel(d, n))
        return -1;
    ProjectNet(sf->nu * sf->nv, sf->control, d, q, n);
    return 1;
}

// Candidates are the two ends of the range and the interior turning points that Newton steps reach
// from turns in the control coordinates. The end values are read from the first and last control
// points, so the curve has to start and end in them. The unnamed argument is ignored. On 1 the
// caller owns the four arrays; on 0 the outputs are untouched.
short bsp_cvproject_extrema(const CURVE* cv, char axis, double, double eqtol, int* nmin, int* nmax,
                            double** tmin, double** vmin, double** tmax, double** vmax) {
    const int a = axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : -1;
    if (a < 0 || !bsp_cvcheck(cv))
        return 0;
    const int n = cv->n, k = cv->k;
    const double t0 = cv->knot[k - 1], t1 = cv->knot[n];
    const double newtonTol = std::min((t1 - t0) / (n - k + 1), 1e-5);
    std::vector<double> c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        c[i] = Coord(contovec(cv->control[i]), a);
    std::vector<std::pair<double, double>> cand{{t0, c[0]}};
    auto trend = [&](int i) {
        return c[i] > c[i - 1] + eqtol ? 1 : c[i] < c[i - 1] - eqtol ? -1 : 0;
    };
    for (int i = 2; i <= n - 1 && k > 1; ++i) {
        if (trend(i) * trend(i - 1) > 0)
            continue;
        // Newton starts at the Greville abscissa of control point i - 1, where the turn is. With k
        // = 3, i = 2 and knots 0 0 0 1 1 1 that is (0 + 1) / 2 = 0.5.
        double g = 0.0;
        for (int j = i; j <= i + k - 2; ++j)
            g += cv->knot[j];
        g /= (k - 1);
        for (int step = 0; step < 20; ++step) {
            SsPOINT D[3];
            bsp_cvdif(cv, g, 2, D);
            const double d2 = Coord(D[2], a);
            if (d2 == 0.0 || !std::isfinite(d2))
                break;
            const double h = -Coord(D[1], a) / d2;
            if (std::fabs(h) < newtonTol) {
                if (g >= t0 && g <= t1)
                    cand.emplace_back(g, Coord(D[0], a));
                break;
            }
            g += h;
        }
    }
    cand.emplace_back(t1, c[n - 1]);
    std::vector<double> tn, vn, tx, vx;
    for (const auto& [t, v] : cand) {
        // Ties are measured against the first entry, so they cannot drift. For the values 0, -2,
        // -2 the first -2 replaces 0 and the second is appended, giving two minima.
        if (tn.empty() || v < vn.front() - eqtol) {
            tn = {t};
            vn = {v};
        } else if (std::fabs(v - vn.front()) <= eqtol) {
            tn.push_back(t);
            vn.push_back(v);
        }
        if (tx.empty() || v > vx.front() + eqtol) {
            tx = {t};
            vx = {v};
        } else if (std::fabs(v - vx.front()) <= eqtol) {
            tx.push_back(t);
            vx.push_back(v);
        }
    }
    *nmin = static_cast<int>(tn.size());
    *nmax = static_cast<int>(tx.size());
    *tmin = Copy(tn);
    *vmin = Copy(vn);
    *tmax = Copy(tx);
    *vmax = Copy(vx);
    return 1;
}

short bsp_cvproject(CURVE** curve, SsPOINT d, SsPOINT q, SsPOINT n) {
    if (!curve || !*curve || Parallel(d, n))
        return -1;
    CURVE* cv = *curve;
    SsPOINT o{}, x{}, y{}, nc{};
    if (bsp_cvinq_planar(cv, &o, &x, &y, &nc) == 1 &&
        std::fabs(angvec(d, nc) - 1.5707963267948966) < 1e-6) {
        // The direction lies in the curve's plane: the image is a segment.
        double toLocal[4][4], toGlobal[4][4];
        // Local x runs along d and z along the curve's normal. Projecting along d then leaves
        // local y unchanged, so the extremes in y are the ends of the image.
        const SsPOINT ux = unitvec(d);
        mat_transform_space(o, ux, unitvec(cross(nc, ux)), nc, toLocal, toGlobal);
        CURVE* local = bsp_cvcopy(cv);
        if (!local)
            return 0;
        transform_control(toLocal, local->n, local->control);
        int nmin = 0, nmax = 0;
        double *tmin = nullptr, *vmin = nullptr, *tmax = nullptr, *vmax = nullptr;
        const short got =
            bsp_cvproject_extrema(local, 'y', 0.0, 1e-6, &nmin, &nmax, &tmin, &vmin, &tmax, &vmax);
        bsp_cvdel(local);
        if (got == 1) {
            SsPOINT a[1], b[1];
            bsp_cvdif(cv, tmin[0], 0, a);
            bsp_cvdif(cv, tmax[0], 0, b);
            CURVE* line =
                bsp_makeline(bsp_xint_lineplane(a[0], d, q, n), bsp_xint_lineplane(b[0], d, q, n));
            if (line) {
                bsp_cvdel(cv);
                *curve = line;
            }
        }
        std::free(tmin);
        std::free(vmin);
        std::free(tmax);
        std::free(vmax);
        // The segment is created while cv still exists, so a differing address proves that the
        // replacement took place.
        return got == 1 && *curve != cv ? 1 : 0;
    }
    ProjectNet(cv->n, cv->control, d, q, n);
    return 1;
}

short bsp_trimsf_project(TRIMSF* tsf, SsPOINT d, SsPOINT q, SsPOINT n) {
    if (!tsf || !tsf->sf || Parallel(d, n))
        return -1;
    // On a copy: a loop that goes round the surface leaves the record as it
    // was instead of with stale uv curves.
    TRIMSF* work = bsp_trimsf_copy(tsf);
    if (!work)
        return 0;
    bsp_sfproject(work->sf, d, q, n);
    for (int i = 0; i < work->nloop; ++i) {
        TRIMLOOP* loop = work->loops[i];
        // The address of the slot is passed because bsp_cvproject may put a new curve there.
        for (int j = 0; loop && loop->xyzcurves && j < loop->xyzcurves->ncurve; ++j)
            if (loop->xyzcurves->curves[j])
                bsp_cvproject(&loop->xyzcurves->curves[j], d, q, n);
    }
    int count = 0;
    TRIMSF** pieces = nullptr;
    bsp_trimsf_refine_uvloops(work, &count, &pieces);
    if (count > 0) {
        std::printf(" Error: bsp_trimsf_refine_uvloops !! \n");
        for (int i = 0; i < count; ++i)
            bsp_trimsf_del(&pieces[i]);
        std::free(pieces);
        bsp_trimsf_del(&work);
        return 0;
    }
    bsp_trimmesh_del(&tsf->mesh);
    // The caller's record keeps its address and receives the projected contents; work is left with
    // the old ones, which the next call releases.
    std::swap(*tsf, *work);
    bsp_trimsf_del(&work);
    return 1;
}

} // namespace pncurves
