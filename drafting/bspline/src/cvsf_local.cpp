/*
 * Finds where one small curve piece meets one small patch piece and appends a record (t, u, v,
 * point) for a meeting to a linked list. Starts come from plain geometry, the legs of the curve's
 * control polygon against the patch's corner quad or its two triangles, and Newton iteration then
 * moves them onto the real curve and surface. A start that Newton cannot settle goes through
 * damped least squares and stays only if the distance left is below e. The tail argument points to
 * the caller's pointer to the last link, so appending, dropping and merging must leave it at the
 * list's end. Two tolerances recur: e is a length, p a parameter span.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cvsf_detail.h"
#include "guard.h"
#include "pncurves/cvsf.h"
#include "pncurves/derivatives.h"
#include "pncurves/solver.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

// Tested after a step has been taken, so an eleventh step is still made before the scheme gives
// up.
constexpr int kNewtonSteps = 10;
constexpr int kDampings = 5;
// Counts passes of the least squares loop, rejected trials and singular systems included.
constexpr int kPolishSteps = 100;

struct Range {
    double lo, hi;
};

Range CurveRange(const CURVE* c) {
    return {c->knot[c->k - 1], c->knot[c->n]};
}
Range URange(const SURFACE* s) {
    return {s->uknot[s->ku - 1], s->uknot[s->nu]};
}
Range VRange(const SURFACE* s) {
    return {s->vknot[s->kv - 1], s->vknot[s->nv]};
}

// Parameters outside the range are evaluated at its nearer end, so an iterate that strays sees a
// fixed point with that end's derivative and the knots are not left.
void CurveAt(const CURVE* c, double t, SsPOINT* P, SsPOINT* D1) {
    const Range r = CurveRange(c);
    SsPOINT D[2];
    bsp_cvdif(c, std::clamp(t, r.lo, r.hi), 1, D);
    *P = D[0];
    *D1 = D[1];
}

// D is indexed by the order in u, then the order in v, which makes D[1][0] the u derivative and
// D[0][1] the v derivative.
void SurfaceAt(const SURFACE* s, double u, double v, SsPOINT* S, SsPOINT* Su, SsPOINT* Sv) {
    const Range ru = URange(s), rv = VRange(s);
    SsPOINT D[20][20];
    bsp_sfdif(s, std::clamp(u, ru.lo, ru.hi), std::clamp(v, rv.lo, rv.hi), 1, 1, D);
    *S = D[0][0];
    *Su = D[1][0];
    *Sv = D[0][1];
}

double SumAbs(SsPOINT g) {
    return std::fabs(g.x) + std::fabs(g.y) + std::fabs(g.z);
}

// Newton's scheme shared by the bilinear and the curve/surface iterations:
// eval gives G (whose root is sought) and the columns of dG/dx at x.
template <class Eval> short NewtonScheme(Eval eval, double tau, double x[3]) {
    // Returns 1 when settled, 0 when it fails or stops being finite, or the solver's negative code
    // for a singular system. x is overwritten as steps are accepted, so after a failure it no
    // longer holds the start; callers pass a copy.
    SsPOINT G, c[3];
    eval(x, &G, c);
    double h = SumAbs(G);
    if (!std::isfinite(h))
        return 0;
    // The residual ends the iteration only here, at the start. After a step it is the size of the
    // step that decides, and the same tau also sets which matrix entries SparseSolve3 leaves out.
    if (h < tau)
        return 1;
    for (int steps = 1;; ++steps) {
        const double J[3][3] = {
            {c[0].x, c[1].x, c[2].x}, {c[0].y, c[1].y, c[2].y}, {c[0].z, c[1].z, c[2].z}};
        const double F[3] = {-G.x, -G.y, -G.z};
        double d[3];
        if (const int flag = detail::SparseSolve3(J, F, tau, d); flag != 0)
            return static_cast<short>(flag);
        for (int damp = 0;;) {
            if (!std::isfinite(d[0]) || !std::isfinite(d[1]) || !std::isfinite(d[2]))
                return 0;
            double trial[3] = {x[0] + d[0], x[1] + d[1], x[2] + d[2]};
            SsPOINT G2, c2[3];
            eval(trial, &G2, c2);
            const double h2 = SumAbs(G2);
            if (!std::isfinite(h2))
                return 0;
            // A step is refused only if the residual grew and is above 100; smaller growth is
            // accepted, as Newton may get worse before it converges. A refused step is shortened
            // from the same x, without a new solve.
            if (h2 > h && h2 > 100.0) {
                if (++damp > kDampings)
                    return 0;
                const double big = std::max({std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])});
                // The first cut brings a huge step down to a largest component of 1, later cuts
                // divide by 5 again: d = (40, 2, 1) becomes (1, 0.05, 0.025), then (0.2, 0.01,
                // 0.005).
                const double div = damp == 1 ? std::max(5.0, big) : 5.0;
                for (double& di : d)
                    di /= div;
                continue;
            }
            std::copy(trial, trial + 3, x);
            h = h2;
            G = G2;
            std::copy(c2, c2 + 3, c);
            break;
        }
        if (std::fabs(d[0]) < tau && std::fabs(d[1]) < tau && std::fabs(d[2]) < tau)
            return 1;
        if (steps > kNewtonSteps)
            return 0;
    }
}

// A x = b for a dense 3 by 3 (or the upper left 2 by 2) by elimination with
// partial pivoting; false when singular.
bool Dense(int n, double A[3][3], double b[3], double x[3]) {
    // Works in place: A and b are destroyed, so the caller hands over copies.
    for (int col = 0; col < n; ++col) {
        int piv = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(A[r][col]) > std::fabs(A[piv][col]))
                piv = r;
        // Written as a negated comparison so that a NaN pivot counts as singular too.
        if (!(std::fabs(A[piv][col]) > 0.0))
            return false;
        std::swap(A[piv], A[col]);
        std::swap(b[piv], b[col]);
        for (int r = col + 1; r < n; ++r) {
            const double f = A[r][col] / A[col][col];
            for (int k = col; k < n; ++k)
                A[r][k] -= f * A[col][k];
            b[r] -= f * b[col];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < n; ++k)
            s -= A[r][k] * x[k];
        x[r] = s / A[r][r];
    }
    // A tiny pivot can pass the test above and still overflow the quotients; such a solution is
    // reported as singular.
    return std::isfinite(x[0]) && std::isfinite(x[1]) && (n < 3 || std::isfinite(x[2]));
}

// Levenberg-Marquardt on |G(x)|: x within the boxes lo .. hi, n unknowns.
template <class Eval>
double LeastSquares(int n, Eval eval, const double* lo, const double* hi, double* x) {
    // The result is never farther off than the start, because x changes only on a strict decrease
    // of |G|. Eval must fill three columns even for two unknowns, since all three are copied.
    SsPOINT G, c[3];
    eval(x, &G, c);
    double best = magvec(G), lambda = 1e-6;
    for (int it = 0; it < kPolishSteps && best > 0.0; ++it) {
        double A[3][3] = {}, g[3] = {}, d[3] = {};
        for (int i = 0; i < n; ++i) {
            // Normal equations: A is the product of the transposed Jacobian with itself, g the
            // downhill direction for |G| squared.
            for (int j = 0; j < n; ++j)
                A[i][j] = dot(c[i], c[j]);
            g[i] = -dot(c[i], G);
        }
        double A2[3][3], g2[3];
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                A2[i][j] = A[i][j];
            // Scaling the damping by the diagonal makes it independent of the parameters' units.
            // The floor keeps the diagonal above zero where a derivative vanishes, as on a
            // collapsed patch edge: that unknown then gets a step of 0 instead of making the
            // system singular.
            A2[i][i] += lambda * std::max(A[i][i], 1e-300);
            g2[i] = g[i];
        }
        if (!Dense(n, A2, g2, d)) {
            // More damping makes the matrix more regular and the step shorter. Starting from 1e-6,
            // about nineteen raises in a row pass 1e12 and end the search.
            lambda *= 10.0;
            if (lambda > 1e12)
                break;
            continue;
        }
        double trial[3] = {x[0], x[1], n > 2 ? x[2] : 0.0};
        bool moved = false;
        for (int i = 0; i < n; ++i) {
            // Each unknown is clamped on its own, so a step can slide along a bound while the
            // others go on moving.
            trial[i] = std::clamp(x[i] + d[i], lo[i], hi[i]);
            moved |= trial[i] != x[i];
        }
        // The bounds or rounding swallowed the whole step, and more damping would only shorten it
        // further.
        if (!moved)
            break;
        SsPOINT G2, c2[3];
        eval(trial, &G2, c2);
        const double m = magvec(G2);
        // A NaN distance fails this comparison and is treated like a step that made things worse.
        if (m < best) {
            std::copy(trial, trial + n, x);
            best = m;
            G = G2;
            std::copy(c2, c2 + 3, c);
            lambda = std::max(lambda / 10.0, 1e-12);
        } else {
            lambda *= 10.0;
            if (lambda > 1e12)
                break;
        }
    }
    return best;
}

SsPOINT Bilinear(const SsPOINT q[4], double u, double v) {
    return addvec(addvec(mulvec((1 - u) * (1 - v), q[0]), mulvec(u * (1 - v), q[1])),
                  addvec(mulvec((1 - u) * v, q[2]), mulvec(u * v, q[3])));
}

// (u, v) of X on the bilinear patch of the quad from the start given.
void BilinearInvert(SsPOINT X, const SsPOINT q[4], double* u, double* v) {
    auto eval = [&](const double* x, SsPOINT* G, SsPOINT* c) {
        *G = subvec(Bilinear(q, x[0], x[1]), X);
        // Derivative in u: the u edges at v = 1 and v = 0, blended by v. The next line does the
        // same in v.
        c[0] = addvec(mulvec(x[1], subvec(q[3], q[2])), mulvec(1 - x[1], subvec(q[1], q[0])));
        c[1] = addvec(mulvec(x[0], subvec(q[3], q[1])), mulvec(1 - x[0], subvec(q[2], q[0])));
        c[2] = {0, 0, 0};
    };
    // Half a span of room on every side lets a point slightly outside the quad keep its true
    // parameters, while a poor start cannot run far away.
    const double lo[2] = {-0.5, -0.5}, hi[2] = {1.5, 1.5};
    double x[3] = {*u, *v, 0};
    LeastSquares(2, eval, lo, hi, x);
    *u = x[0];
    *v = x[1];
}

// The Cartesian control polygon of a piece.
std::vector<SsPOINT> Polygon(const CURVE* c) {
    std::vector<SsPOINT> p(c->n);
    for (int i = 0; i < c->n; ++i)
        p[i] = contovec(c->control[i]);
    return p;
}

// The net is stored with u running fastest: for nu = 4 and nv = 3 the corners are control points
// 0, 3, 8 and 11. With clamped knots they lie on the patch itself.
void CornerQuad(const SURFACE* s, SsPOINT q[4]) {
    const int nu = s->nu, nv = s->nv;
    q[0] = contovec(s->control[0]);
    q[1] = contovec(s->control[nu - 1]);
    q[2] = contovec(s->control[nu * (nv - 1)]);
    q[3] = contovec(s->control[nu * nv - 1]);
}

// Two control points are the least that give a leg, and two by two the least that give a corner
// quad.
bool Usable(const CURVE* c) {
    return c && bsp_cvcheck(c) && c->n >= 2;
}
bool Usable(const SURFACE* s) {
    return s && bsp_sfcheck(s) && s->nu >= 2 && s->nv >= 2;
}

// A start the Newton iteration could not settle (a tangent contact leaves
// its system singular or nearly so) is kept only where curve and surface
// truly meet: polished in double precision, within e, inside the ranges.
bool Verified(const CURVE* piece, const SURFACE* patch, double e, double p, CVSFXP* r) {
    // cvsf_refine writes to the record only on success, so these are still the original start
    // values and not where Newton strayed to.
    double t = r->t, u = r->u, v = r->v;
    // The slack equals the margin cvsf_refine allows around the ranges, so both ways accept the
    // same parameters.
    const double d = detail::ClosestApproach(piece, patch, 0.01 * p, &t, &u, &v);
    if (!(d < e))
        return false;
    SsPOINT P, D1;
    CurveAt(piece, t, &P, &D1);
    *r = {t, u, v, P, r->next};
    return true;
}

// cvsf_refine with the verification of an unsettled start: whether the
// record stays.
bool Refined(const CURVE* piece, const SURFACE* patch, double e, double p, CVSFXP* r) {
    // Code 0 and the negative singular codes are treated alike: they all lead to the least squares
    // attempt.
    const short code = cvsf_refine(piece, patch, e, p, r);
    return code == 1 || Verified(piece, patch, e, p, r);
}

// Unlinks and frees the record that the link at points to.
void DropAfter(CVSFXP** at, CVSFXP*** tail) {
    CVSFXP* r = *at;
    *at = r->next;
    // If the record was the last one, tail points into it and has to step back to at before the
    // memory goes; otherwise the next append would write into freed memory.
    if (*tail == &r->next)
        *tail = at;
    std::free(r);
}

short PieceSolveBody(const CURVE* piece, const SURFACE* patch, double e, double p, int* count,
                     CVSFXP*** tail) {
    *count = 0;
    // The count is already 0 here, so the caller can read it after an early return; count itself
    // must not be null.
    if (!Usable(piece) || !Usable(patch) || !tail || !*tail)
        return 0;
    const int k = piece->n;
    const std::vector<SsPOINT> P = Polygon(piece);
    double L = 0.0;
    for (int i = 0; i + 1 < k; ++i)
        L += magvec(subvec(P[i + 1], P[i]));
    SsPOINT quad[4];
    CornerQuad(patch, quad);
    // The link where this call's records begin. Counting and merging start from it and leave
    // records of earlier calls alone.
    CVSFXP** first = *tail;
    // Start parameter by share of polygon length, for a piece whose parameter runs from 0 to 1.
    // With legs of length 1 and 3, a hit 1.5 into the second gives (1 + 1.5) / 4 = 0.625. A
    // polygon of no length starts in the middle.
    auto propT = [&](double a, double along) { return L > 0.0 ? (a + along) / L : 0.5; };
    if (patch->type == 1) {
        if (piece->form == BSP_FORM_LINE) {
            const SsPOINT seg[2] = {P[0], P[k - 1]};
            // Code 2 means the segment lies in the plane and nothing was appended yet, so the
            // in-plane test supplies the records instead.
            short r = segquad_intersect(seg, quad, e, p, tail);
            if (r == 2)
                r = inplane_segquad(seg, quad, e, p, tail);
            // A straight piece whose polygon is not evenly spread has its
            // parameters on the curve.
            for (CVSFXP* x = *first; x && k > 2; x = x->next)
                Refined(piece, patch, e, p, x);
            // Counted by walking the list, as the records may come from either of the two tests.
            int n = 0;
            for (CVSFXP* x = *first; x; x = x->next)
                ++n;
            *count = n;
            return n > 0 ? 1 : 0;
        }
        double a = 0.0;
        // The loop header adds the length of leg i before i moves on, and does so after a continue
        // as well, so a is the polygon length before the current leg.
        for (int i = 0; i + 1 < k; a += magvec(subvec(P[i + 1], P[i])), ++i) {
            const double len = magvec(subvec(P[i + 1], P[i]));
            if (!(len > 0.0))
                continue;
            const SsPOINT seg[2] = {P[i], P[i + 1]};
            // Remembers the link the next record will hang on, which is what DropAfter needs to
            // take it off again.
            CVSFXP** at = *tail;
            const short r = segquad_intersect(seg, quad, e, p, tail);
            if (r == 1) {
                CVSFXP* x = *at;
                // The record holds the parameter along this leg; it is replaced by a start on the
                // whole piece before refining.
                x->t = propT(a, magvec(subvec(x->point, P[i])));
                if (Refined(piece, patch, e, p, x))
                    ++*count;
                else
                    DropAfter(at, tail);
            } else if (r == 2) {
                // The leg lies in the plane of the patch. Only the two ends of the polygon are
                // points of the curve, so they are tried as they are; for k = 2 the single leg
                // supplies both.
                auto endRecord = [&](SsPOINT X, double t) {
                    double u, v;
                    if (!quad_contains(X, quad, p, &u, &v))
                        return;
                    // The containment test gives coordinates within one triangle, which match the
                    // quad's (u, v) only for a parallelogram; the inversion corrects them.
                    BilinearInvert(X, quad, &u, &v);
                    CVSFXP** here = *tail;
                    if (!AppendCvsfxp(t, u, v, X, tail))
                        throw std::bad_alloc();
                    if (Refined(piece, patch, e, p, *here))
                        ++*count;
                    else
                        DropAfter(here, tail);
                };
                if (i == 0)
                    endRecord(P[0], 0.0);
                if (i == k - 2)
                    endRecord(P[k - 1], 1.0);
                // Inner legs exist from four control points on. Their ends are not on the curve in
                // general, so the midpoint serves merely as a start.
                if (i > 0 && i < k - 2) {
                    const SsPOINT mid = mulvec(0.5, addvec(P[i], P[i + 1]));
                    // The patch centre stands in when the midpoint falls outside the quad.
                    double u = 0.5, v = 0.5;
                    if (quad_contains(mid, quad, p, &u, &v))
                        BilinearInvert(mid, quad, &u, &v);
                    CVSFXP** here = *tail;
                    if (!AppendCvsfxp(propT(a, 0.5 * len), std::clamp(u, 0.0, 1.0),
                                      std::clamp(v, 0.0, 1.0), mid, tail))
                        throw std::bad_alloc();
                    if (Refined(piece, patch, e, p, *here))
                        ++*count;
                    else
                        DropAfter(here, tail);
                }
            }
        }
    } else {
        // A curved patch is searched through two triangles that share the diagonal from corner 1
        // to corner 2: corners 0, 1, 2 first, then 3, 2, 1.
        for (int pass = 0; pass < 2; ++pass) {
            const SsPOINT A = pass == 0 ? quad[0] : quad[3];
            const SsPOINT E1 = pass == 0 ? subvec(quad[1], quad[0]) : subvec(quad[2], quad[3]);
            const SsPOINT E2 = pass == 0 ? subvec(quad[2], quad[0]) : subvec(quad[1], quad[3]);
            double a = 0.0;
            for (int i = 0; i + 1 < k; a += magvec(subvec(P[i + 1], P[i])), ++i) {
                const SsPOINT D = subvec(P[i + 1], P[i]);
                const double len = magvec(D);
                if (!(len > 0.0))
                    continue;
                double leg, r, s;
                SsPOINT X;
                // The outputs are to be read only after code 1; other returns can leave some of
                // them unset.
                if (segtri_intersect(P[i], D, A, E1, E2, e, p, &leg, &X, &r, &s) != 1)
                    continue;
                // The second triangle is measured from corner 3 backwards, so r = 0.25 and s = 0.1
                // there mean u = 0.75 and v = 0.9.
                double u = pass == 0 ? r : 1.0 - r, v = pass == 0 ? s : 1.0 - s;
                // Polished on the bilinear patch of the corners against the
                // leg; whatever it says, the refinement decides.
                const SsPOINT seg[2] = {P[i], P[i + 1]};
                // Separate copies go to the solver, so the triangle's values remain the start if
                // it does not settle.
                double sl = leg, ul = u, vl = v;
                SsPOINT on;
                if (bilinear_solve(seg, quad, e, p, &sl, &ul, &vl, &on) == 1) {
                    leg = sl;
                    u = ul;
                    v = vl;
                }
                CVSFXP** here = *tail;
                // The tests accept hits up to p outside the leg and the triangle; clamping brings
                // the start back into the piece's ranges.
                if (!AppendCvsfxp(propT(a, std::clamp(leg, 0.0, 1.0) * len),
                                  std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0), X, tail))
                    throw std::bad_alloc();
                if (Refined(piece, patch, e, p, *here))
                    ++*count;
                else
                    DropAfter(here, tail);
            }
        }
    }
    // One meeting can be found more than once, for example by two legs at a shared control point
    // or by both triangles at the diagonal.
    if (*count > 1) {
        // Merging may remove the record that tail points into, so the end of the list is looked up
        // again from first.
        cvsfxp_merge(first, count, e);
        *tail = first;
        while (**tail)
            *tail = &(**tail)->next;
    }
    return *count > 0 ? 1 : 0;
}

} // namespace

namespace detail {

int SparseSolve3(const double J[3][3], const double F[3], double tau, double delta[3]) {
    // Room beyond the nine entries of a full matrix for what the factorisation adds.
    constexpr int kRoom = 64;
    float values[kRoom] = {};
    std::int32_t rows[kRoom] = {}, cols[kRoom] = {}, keep[15] = {}, iwork[24] = {};
    float rwork[3] = {};
    int nz = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(J[i][j]) > tau) {
                // The solver counts rows and columns from 1.
                values[nz] = static_cast<float>(J[i][j]);
                rows[nz] = i + 1;
                cols[nz] = j + 1;
                ++nz;
            }
    // Fewer than three entries cannot put one in every row, so the solver need not be called.
    if (nz < 3)
        return MA28_STRUCTURALLY_SINGULAR;
    int flag = 0;
    // MA28 overwrites values and cols with the factors and fills keep with their layout; the solve
    // below needs all three unchanged. Its workspaces take 5n, 8n and n places, here 15, 24 and 3.
    // A threshold of 1 asks for full partial pivoting.
    ma28a(3, nz, values, kRoom, rows, kRoom, cols, 1.0f, keep, iwork, rwork, &flag);
    if (flag == MA28_STRUCTURALLY_SINGULAR || flag == MA28_NUMERICALLY_SINGULAR)
        return flag;
    // Other failures are folded into the numerically singular code, so callers have only 0 and two
    // negative codes to handle.
    if (flag < 0 && flag != MA28_DUPLICATES_SUMMED)
        return MA28_NUMERICALLY_SINGULAR;
    // The right side scaled to order 1 keeps its digits in single precision.
    const double scale = std::max({std::fabs(F[0]), std::fabs(F[1]), std::fabs(F[2])});
    // A zero right side has the zero solution, and dividing by the scale would fail.
    if (!(scale > 0.0)) {
        delta[0] = delta[1] = delta[2] = 0.0;
        return 0;
    }
    float rhs[3] = {static_cast<float>(F[0] / scale), static_cast<float>(F[1] / scale),
                    static_cast<float>(F[2] / scale)};
    sparse_solve_factored(3, values, kRoom, cols, keep, rhs, rwork, 1);
    // The system is linear, so multiplying by the scale undoes the division: F = (2e-6, -1e-6, 0)
    // is solved as (1, -0.5, 0). Single precision limits only the step; the residual is evaluated
    // again in double.
    for (int i = 0; i < 3; ++i)
        delta[i] = scale * rhs[i];
    return 0;
}

double SurfaceInvert(const SURFACE* s, SsPOINT p, double* u, double* v) {
    const Range ru = URange(s), rv = VRange(s);
    auto eval = [&](const double* x, SsPOINT* G, SsPOINT* c) {
        SsPOINT S;
        SurfaceAt(s, x[0], x[1], &S, &c[0], &c[1]);
        c[2] = {0, 0, 0};
        *G = subvec(S, p);
    };
    // The ranges are hard bounds here: a point that projects beyond the surface ends on its
    // border, and the returned distance shows the gap.
    const double lo[2] = {ru.lo, rv.lo}, hi[2] = {ru.hi, rv.hi};
    double x[3] = {std::clamp(*u, ru.lo, ru.hi), std::clamp(*v, rv.lo, rv.hi), 0};
    const double d = LeastSquares(2, eval, lo, hi, x);
    *u = x[0];
    *v = x[1];
    return d;
}

double ClosestApproach(const CURVE* c, const SURFACE* s, double slack, double* t, double* u,
                       double* v) {
    const Range rt = CurveRange(c), ru = URange(s), rv = VRange(s);
    auto eval = [&](const double* x, SsPOINT* G, SsPOINT* col) {
        SsPOINT C, S, Su, Sv;
        CurveAt(c, x[0], &C, &col[0]);
        SurfaceAt(s, x[1], x[2], &S, &Su, &Sv);
        // G is curve minus surface, hence the minus sign on the surface derivatives.
        col[1] = mulvec(-1.0, Su);
        col[2] = mulvec(-1.0, Sv);
        *G = subvec(C, S);
    };
    // Parameters may end up in the slack, but the points there are those of the range's ends,
    // because evaluation clamps.
    const double lo[3] = {rt.lo - slack, ru.lo - slack, rv.lo - slack};
    const double hi[3] = {rt.hi + slack, ru.hi + slack, rv.hi + slack};
    double x[3] = {std::clamp(*t, lo[0], hi[0]), std::clamp(*u, lo[1], hi[1]),
                   std::clamp(*v, lo[2], hi[2])};
    const double d = LeastSquares(3, eval, lo, hi, x);
    *t = x[0];
    *u = x[1];
    *v = x[2];
    return d;
}

} // namespace detail

// Solves X = A + r E1 + s E2 in two coordinates; any offset of X along the dropped axis is
// ignored. For A = 0, E1 = (2, 0, 0), E2 = (0, 4, 0) and X = (1, 1, 5), z is dropped and r = 4 / 8
// = 0.5, s = 2 / 8 = 0.25.
short tri_coords(SsPOINT X, SsPOINT A, SsPOINT E1, SsPOINT E2, double g, double* r, double* s) {
    const SsPOINT n = cross(E1, E2), d = subvec(X, A);
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The two coordinates kept, after dropping the one the normal leans on.
    double a1, a2, b1, b2, c1, c2;
    if (ax >= ay && ax >= az) {
        a1 = E1.y, a2 = E1.z, b1 = E2.y, b2 = E2.z, c1 = d.y, c2 = d.z;
    } else if (ay >= az) {
        a1 = E1.x, a2 = E1.z, b1 = E2.x, b2 = E2.z, c1 = d.x, c2 = d.z;
    } else {
        a1 = E1.x, a2 = E1.y, b1 = E2.x, b2 = E2.y, c1 = d.x, c2 = d.y;
    }
    // Equals the dropped component of the normal up to sign, the largest of the three, so the
    // division is as well conditioned as the triangle allows.
    const double det = a1 * b2 - a2 * b1;
    *r = (c1 * b2 - c2 * b1) / det;
    *s = (a1 * c2 - a2 * c1) / det;
    // A triangle without area divides by zero; the infinities or NaNs that result fail this test
    // and give 0. r and s are written in either case.
    return *r > -g && *s > -g && *r + *s < 1.0 + g ? 1 : 0;
}

// Sets u and v only on success. Along the diagonal both triangles can hold X within g, and then
// the first one wins.
short quad_contains(SsPOINT X, const SsPOINT quad[4], double g, double* u, double* v) {
    double r, s;
    if (tri_coords(X, quad[0], subvec(quad[1], quad[0]), subvec(quad[2], quad[0]), g, &r, &s)) {
        *u = r;
        *v = s;
        return 1;
    }
    if (tri_coords(X, quad[3], subvec(quad[2], quad[3]), subvec(quad[1], quad[3]), g, &r, &s)) {
        *u = 1.0 - r;
        *v = 1.0 - s;
        return 1;
    }
    return 0;
}

short bilinear_solve(const SsPOINT seg[2], const SsPOINT quad[4], double e, double p, double* s,
                     double* u, double* v, SsPOINT* point) {
    const SsPOINT P0 = seg[0], P1 = seg[1];
    // The unknowns are s on the segment and (u, v) on the quad, with G the quad point minus the
    // segment point.
    auto eval = [&](const double* x, SsPOINT* G, SsPOINT* c) {
        const SsPOINT L = addvec(mulvec(1 - x[0], P0), mulvec(x[0], P1));
        *G = subvec(Bilinear(quad, x[1], x[2]), L);
        c[0] = subvec(P0, P1);
        c[1] = addvec(mulvec(x[2], subvec(quad[3], quad[2])),
                      mulvec(1 - x[2], subvec(quad[1], quad[0])));
        c[2] = addvec(mulvec(x[1], subvec(quad[3], quad[1])),
                      mulvec(1 - x[1], subvec(quad[2], quad[0])));
    };
    double x[3] = {*s, *u, *v};
    const short code = NewtonScheme(eval, 0.01 * e * p, x);
    if (code != 1)
        return code;
    // Newton itself is not bounded, so a root outside the segment or the quad is turned away here.
    // The outputs keep the caller's values unless 1 is returned.
    const double lo = -0.01 * p, hi = 1.0 + 0.01 * p;
    for (double xi : x)
        if (!(xi >= lo && xi <= hi))
            return 0;
    *s = x[0];
    *u = x[1];
    *v = x[2];
    *point = addvec(mulvec(1 - x[0], P0), mulvec(x[0], P1));
    return 1;
}

short segquad_intersect(const SsPOINT seg[2], const SsPOINT quad[4], double e, double p,
                        CVSFXP*** tail) {
    const SsPOINT P0 = seg[0], P1 = seg[1], d = subvec(P1, P0);
    const SsPOINT n = unitvec(cross(subvec(quad[1], quad[0]), subvec(quad[2], quad[0])));
    // Signed heights of the ends over the plane through corners 0, 1 and 2.
    const double h0 = dot(subvec(P0, quad[0]), n), h1 = dot(subvec(P1, quad[0]), n);
    if (std::fabs(h0) < e && std::fabs(h1) < e)
        return 2;
    // The test below compares a product with e squared, so an end barely on the wrong side is not
    // yet rejected: with e = 0.01, heights 0.001 and 0.05 give 5e-5 against 1e-4 and go on to the
    // range test of s.
    const double nd = dot(n, d);
    // Both ends on one side, or a leg parallel to the plane.
    if (h0 * h1 > e * e || !(std::fabs(nd) > 0.0))
        return 0;
    double s = (dot(n, quad[0]) - dot(n, P0)) / nd;
    if (!(s >= -p && s <= 1.0 + p))
        return 0;
    const SsPOINT X = addvec(P0, mulvec(s, d));
    double r, q;
    for (int tri = 0; tri < 2; ++tri) {
        const bool in = tri == 0 ? tri_coords(X, quad[0], subvec(quad[1], quad[0]),
                                              subvec(quad[2], quad[0]), p, &r, &q)
                                 : tri_coords(X, quad[3], subvec(quad[2], quad[3]),
                                              subvec(quad[1], quad[3]), p, &r, &q);
        if (!in)
            continue;
        // The plane and triangle supply only a start; a quad whose corners are not coplanar needs
        // the bilinear solve for its real point.
        double u = tri == 0 ? r : 1.0 - r, v = tri == 0 ? q : 1.0 - q, ss = s;
        SsPOINT point;
        if (bilinear_solve(seg, quad, e, p, &ss, &u, &v, &point) != 1)
            return 0;
        if (!AppendCvsfxp(ss, u, v, point, tail))
            throw std::bad_alloc();
        return 1;
    }
    return 0;
}

short segseg_coplanar(SsPOINT P1, SsPOINT P2, SsPOINT Q1, SsPOINT Q2, double e, double p, double* s,
                      double* t, SsPOINT* X) {
    const SsPOINT d = subvec(P2, P1), f = subvec(Q2, Q1);
    // Collinear: the edge lies on the segment's line and the two share a
    // part (a segment running partly along an edge too, which a test of
    // both ends alone would miss).
    if (magvec(d) > 0.0) {
        // Positions of the edge's ends along the segment: a = -0.5 and b = 0.5 share the part from
        // 0 to 0.5. With code 2 the outputs s, t and X are not set.
        double a, b;
        SsPOINT foot;
        const double da = dist_ptln(Q1, P1, P2, &a, &foot), db = dist_ptln(Q2, P1, P2, &b, &foot);
        if (da <= e && db <= e && std::max(a, b) >= -p && std::min(a, b) <= 1.0 + p)
            return 2;
    }
    // Dropping the largest component of the normal keeps the determinant away from zero, as in
    // tri_coords.
    const SsPOINT n = cross(d, f);
    const double nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
    // P1 + s d = Q1 + t f in the two coordinates the normal leaves.
    double d1, d2, f1, f2, w1, w2;
    const SsPOINT w = subvec(Q1, P1);
    if (nz >= ny && nz >= nx) {
        d1 = d.x, d2 = d.y, f1 = f.x, f2 = f.y, w1 = w.x, w2 = w.y;
    } else if (ny >= nx && ny >= nz) {
        d1 = d.x, d2 = d.z, f1 = f.x, f2 = f.z, w1 = w.x, w2 = w.z;
    } else {
        d1 = d.y, d2 = d.z, f1 = f.y, f2 = f.z, w1 = w.y, w2 = w.z;
    }
    const double det = -d1 * f2 + d2 * f1;
    // Parallel lines that are not collinear within e have no crossing.
    if (!(std::fabs(det) > 0.0))
        return 0;
    *s = (-w1 * f2 + w2 * f1) / det;
    *t = (d1 * w2 - d2 * w1) / det;
    if (!(*s >= -p && *s <= 1.0 + p && *t >= -p && *t <= 1.0 + p))
        return 0;
    *X = addvec(Q1, mulvec(*t, f));
    return 1;
}

namespace {

short InplaneBody(const SsPOINT seg[2], const SsPOINT quad[4], double e, double p, CVSFXP*** tail) {
    const SsPOINT P0 = seg[0], P1 = seg[1];
    struct Rec {
        double t, u, v;
        SsPOINT point;
    };
    // Results are gathered here first because a collinear edge may still replace them; the list is
    // touched only once the choice is final.
    std::vector<Rec> out;
    double u0, v0, u1, v1;
    const bool in0 = quad_contains(P0, quad, p, &u0, &v0) == 1;
    const bool in1 = quad_contains(P1, quad, p, &u1, &v1) == 1;
    // With both ends inside, the segment's own ends bound the contact and no edge needs looking
    // at.
    if (in0 && in1) {
        BilinearInvert(P0, quad, &u0, &v0);
        BilinearInvert(P1, quad, &u1, &v1);
        out.push_back({0.0, u0, v0, P0});
        out.push_back({1.0, u1, v1, P1});
    } else {
        // Edges v = 0, u = 1, u = 0, v = 1 as (from, to) corners.
        const int edge[4][2] = {{0, 1}, {1, 3}, {0, 2}, {2, 3}};
        const SsPOINT seglen = subvec(P1, P0);
        const double len2 = dot(seglen, seglen);
        // The walk's edges in the numbering of the corner quad.
        auto onEdge = [](int k, double lambda, double* u, double* v) {
            // Walk edge 0 is v = 0, which is number 2 in kQuadEdge. Both tables run the edges in
            // the same direction, so lambda passes unchanged: edge 0 at 0.3 gives (0.3, 0).
            constexpr int kQuadNumber[4] = {2, 1, 0, 3};
            detail::QuadEdgeCoords(kQuadNumber[k], lambda, u, v);
        };
        for (int k = 0; k < 4 && out.size() < 2; ++k) {
            const SsPOINT Q1 = quad[edge[k][0]], Q2 = quad[edge[k][1]];
            double s, t;
            SsPOINT X;
            const short r = segseg_coplanar(P0, P1, Q1, Q2, e, p, &s, &t, &X);
            if (r == 1) {
                // A segment through a corner meets two edges at one point; the second hit is
                // skipped.
                if (out.empty() || magvec(subvec(X, out[0].point)) > e) {
                    double u, v;
                    onEdge(k, t, &u, &v);
                    out.push_back({s, u, v, X});
                }
            } else if (r == 2 && len2 > 0.0) {
                // The shared part of segment and edge, by its ends on the
                // segment.
                const SsPOINT qd = subvec(Q2, Q1);
                const double q2 = dot(qd, qd);
                auto edgeParam = [&](SsPOINT X) {
                    return q2 > 0.0 ? dot(subvec(X, Q1), qd) / q2 : 0.0;
                };
                const double a = dot(subvec(Q1, P0), seglen) / len2,
                             b = dot(subvec(Q2, P0), seglen) / len2;
                // The edge's extent is cut to the segment: a segment from 0 to 4 and an edge from
                // 1 to 6 give a = 0.25 and b = 1.5, so the shared part is 0.25 to 1.
                const double lo = std::max(0.0, std::min(a, b)), hi = std::min(1.0, std::max(a, b));
                // Crossings with earlier edges give way to the ends of the shared part, and the
                // walk stops after them.
                out.clear();
                for (double s0 : {lo, hi}) {
                    const SsPOINT X = addvec(P0, mulvec(s0, seglen));
                    double u, v;
                    onEdge(k, std::clamp(edgeParam(X), 0.0, 1.0), &u, &v);
                    if (out.empty() || magvec(subvec(X, out[0].point)) > e)
                        out.push_back({s0, u, v, X});
                }
                break;
            }
        }
        // One crossing usually means the segment enters or leaves here, so the end inside the quad
        // closes the contact, unless that end is the crossing itself.
        if (out.size() == 1) {
            if (in0 && magvec(subvec(P0, out[0].point)) > e) {
                BilinearInvert(P0, quad, &u0, &v0);
                out.push_back({0.0, u0, v0, P0});
            } else if (in1 && magvec(subvec(P1, out[0].point)) > e) {
                BilinearInvert(P1, quad, &u1, &v1);
                out.push_back({1.0, u1, v1, P1});
            }
        }
    }
    for (const Rec& r : out)
        if (!AppendCvsfxp(r.t, r.u, r.v, r.point, tail))
            throw std::bad_alloc();
    return static_cast<short>(out.size());
}

} // namespace

short inplane_segquad(const SsPOINT seg[2], const SsPOINT quad[4], double e, double p,
                      CVSFXP*** tail) {
    return detail::Guarded("inplane_segquad", static_cast<short>(0),
                           [&] { return InplaneBody(seg, quad, e, p, tail); });
}

short segtri_intersect(SsPOINT P, SsPOINT D, SsPOINT A, SsPOINT E1, SsPOINT E2, double e, double p,
                       double* leg, SsPOINT* X, double* r, double* s) {
    const SsPOINT n = unitvec(cross(E1, E2));
    const double h0 = dot(subvec(P, A), n), h1 = dot(subvec(addvec(P, D), A), n);
    // The triangle's plane is taken as a slab of half thickness e: 1 above, -1 below, 0 inside.
    auto side = [e](double h) { return h > e ? 1 : (h < -e ? -1 : 0); };
    const int a = side(h0), b = side(h1);
    if (a == b)
        return a == 0 ? 2 : 0;
    const double dn = dot(D, n);
    if (!(std::fabs(dn) > 0.0))
        return 0;
    // Meets the leg with the plane parallel to the triangle through corner, and tests the point
    // against the triangle moved there. Gives -1 if the crossing is off the leg.
    auto onPlane = [&](SsPOINT corner, bool strict) {
        *leg = dot(subvec(corner, P), n) / dn;
        const bool inRange =
            strict ? (*leg > -p && *leg < 1.0 + p) : (*leg >= -p && *leg <= 1.0 + p);
        if (!inRange)
            return -1;
        *X = addvec(P, mulvec(*leg, D));
        return static_cast<int>(tri_coords(*X, corner, E1, E2, p, r, s));
    };
    const SsPOINT upper = addvec(A, mulvec(e, n));
    // A leg from above may end before the plane but must cross the upper face: with e = 0.01,
    // heights 0.05 and 0.005 meet the plane at 1.11, off the leg, and the upper face at 0.04 /
    // 0.045 = 0.89.
    if (a * b == 0) {
        // One end inside the slab: the crossing with the plane from below,
        // with the slab's upper face from above.
        const int got = onPlane((a < 0 || b < 0) ? A : upper, false);
        return got == 1 ? 1 : 0;
    }
    // One end above, the other below.
    if (onPlane(A, true) == 1)
        return 1;
    // A slanted leg that misses the triangle at its border in the plane may still hit it at the
    // upper face.
    return onPlane(upper, false) == 1 ? 1 : 0;
}

short cvsf_refine(const CURVE* piece, const SURFACE* patch, double e, double p, CVSFXP* record) {
    if (!Usable(piece) || !Usable(patch) || !record)
        return 0;
    auto eval = [&](const double* x, SsPOINT* G, SsPOINT* c) {
        SsPOINT C, S, Su, Sv;
        CurveAt(piece, x[0], &C, &c[0]);
        SurfaceAt(patch, x[1], x[2], &S, &Su, &Sv);
        c[1] = mulvec(-1.0, Su);
        c[2] = mulvec(-1.0, Sv);
        *G = subvec(C, S);
    };
    // Newton works on a copy, so the record is unchanged unless 1 is returned; Verified relies on
    // this.
    double x[3] = {record->t, record->u, record->v};
    const short code = NewtonScheme(eval, 0.01 * e, x);
    if (code != 1)
        return code;
    const double l = 0.01 * p;
    const Range rt = CurveRange(piece), ru = URange(patch), rv = VRange(patch);
    // Newton may settle outside the ranges, where evaluation stands still at the border; only a
    // margin of l is accepted there.
    if (!(x[0] >= rt.lo - l && x[0] <= rt.hi + l && x[1] >= ru.lo - l && x[1] <= ru.hi + l &&
          x[2] >= rv.lo - l && x[2] <= rv.hi + l))
        return 0;
    SsPOINT C, D1;
    CurveAt(piece, x[0], &C, &D1);
    record->t = x[0];
    record->u = x[1];
    record->v = x[2];
    // The point is taken from the curve, not from the surface or a mean of both.
    record->point = C;
    return 1;
}

short cvsf_piece_solve(const CURVE* piece, const SURFACE* patch, double e, double p, int* count,
                       CVSFXP*** tail) {
    return detail::Guarded("cvsf_piece_solve", static_cast<short>(0),
                           [&] { return PieceSolveBody(piece, patch, e, p, count, tail); });
}

} // namespace pncurves
