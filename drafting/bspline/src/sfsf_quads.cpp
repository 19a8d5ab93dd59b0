/*
 * Finds where the flat quads that stand in for two surface pieces meet, in space and in each
 * quad's local coordinates. quad_segment_cross cuts one quad with one segment; quad_quad_start
 * runs the edges of both quads through it to get the two points where a curve crosses the pair.
 * When quad_quad_start returns 2 the quads share a plane, and quad_quad_coplanar can tell
 * overlapping, touching and separate quads apart by edge crossings and corner tests.
 * crossing_codes then names the border or corner of each quad on which a crossing lies. Corners
 * are stored row by row: 0 at (0,0), 1 at (1,0), 2 at (0,1), 3 at (1,1).
 */
#include <algorithm>
#include <cmath>

#include "cvsf_detail.h"
#include "pncurves/cvsf.h"
#include "pncurves/sfsf.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

constexpr double kCodeTol = 1e-10;

// Edge e of a quadrilateral as (from, to) corner indices.

double SizeMeasure(const SsPOINT q[4]) {
    return magvec(subvec(q[1], q[0])) + magvec(subvec(q[2], q[1])) + magvec(subvec(q[3], q[2])) +
           magvec(subvec(q[0], q[3]));
}

// Corners are tested before edges, since a corner passes the edge tests too: (1, 0.3) gives 1, but
// (1, 0) gives 5. A corner's code is 4 plus its index; an interior point gives -1.
int Code(double s, double t) {
    auto is = [](double x, double v) { return std::fabs(x - v) < kCodeTol; };
    if (is(s, 1) && is(t, 1))
        return 7;
    if (is(s, 1) && is(t, 0))
        return 5;
    if (is(s, 0) && is(t, 0))
        return 4;
    if (is(s, 0) && is(t, 1))
        return 6;
    if (is(s, 1))
        return 1;
    if (is(s, 0))
        return 0;
    if (is(t, 1))
        return 3;
    if (is(t, 0))
        return 2;
    return -1;
}

} // namespace

// Returns 1 with the crossing, 0 for none, and 2 when both ends lie within x of the plane through
// the first three corners. The outputs are written only for 1. x is a distance, while g widens the
// ranges of the segment fraction and of the triangle coordinates.
short quad_segment_cross(SsPOINT A, SsPOINT B, const SsPOINT q[4], double x, double g, double* s,
                         double* t, double* lambda, SsPOINT* P) {
    const SsPOINT n = unitvec(cross(subvec(q[1], q[0]), subvec(q[2], q[0])));
    if (std::fabs(dot(subvec(B, q[0]), n)) < x && std::fabs(dot(subvec(A, q[0]), n)) < x)
        return 2;
    const SsPOINT D = subvec(B, A);
    // A quad that is not flat is two triangles in two planes: the segment
    // meets each in its own plane, with its own side and range tests (the
    // line through the second plane may meet it far beyond the segment).
    auto triangle = [&](SsPOINT o, SsPOINT e1, SsPOINT e2, double* r1, double* r2, double* l,
                        SsPOINT* X) {
        const SsPOINT m = unitvec(cross(e1, e2));
        const double dA = dot(subvec(A, o), m), dB = dot(subvec(B, o), m), md = dot(m, D);
        // Two ends on the same side give a positive product and no crossing; the x * x margin
        // still admits an end that just misses the plane. The negated comparison also turns away a
        // NaN from a triangle without area.
        if (!(std::fabs(md) > 0.0) || dA * dB > x * x)
            return false;
        *l = -dA / md;
        if (!(*l >= -g && *l <= 1.0 + g))
            return false;
        *X = addvec(A, mulvec(*l, D));
        return tri_coords(*X, o, e1, e2, g, r1, r2) != 0;
    };
    double r1, r2, l;
    SsPOINT X;
    if (triangle(q[0], subvec(q[1], q[0]), subvec(q[2], q[0]), &r1, &r2, &l, &X)) {
        *s = r1, *t = r2, *lambda = l, *P = X;
        return 1;
    }
    // This triangle is measured backwards from corner 3, so its coordinates are turned round: r1 =
    // 0.25 and r2 = 0.1 mean s = 0.75 and t = 0.9.
    if (triangle(q[3], subvec(q[2], q[3]), subvec(q[1], q[3]), &r1, &r2, &l, &X)) {
        *s = 1.0 - r1, *t = 1.0 - r2, *lambda = l, *P = X;
        return 1;
    }
    return 0;
}

// Returns 1 with two distinct crossings in out, 2 when two edges lie in the other quad's plane,
// else 0. A lone crossing also gives 0, though out[0] has then been written.
short quad_quad_start(const SsPOINT qa[4], const SsPOINT qb[4], XCROSS out[2]) {
    // inPlane counts over both passes, so one in-plane edge from each quad is enough for the
    // result 2.
    int found = 0, inPlane = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // First the edges of the second piece against the first's quad.
        const SsPOINT* edges = pass == 0 ? qb : qa;
        const SsPOINT* other = pass == 0 ? qa : qb;
        const double size = SizeMeasure(edges);
        for (int e = 0; e < 4; ++e) {
            const SsPOINT A = edges[detail::kQuadEdge[e][0]], B = edges[detail::kQuadEdge[e][1]];
            // An edge collapsed to a point has no direction to cut with; its neighbours cover that
            // corner.
            if (!(magvec(subvec(B, A)) >= 1e-10 * size))
                continue;
            double s, t, l;
            SsPOINT P;
            const short r = quad_segment_cross(A, B, other, 1e-8, 1e-8, &s, &t, &l, &P);
            if (r == 2 && ++inPlane == 2)
                return 2;
            if (r != 1)
                continue;
            XCROSS x;
            x.p = P;
            // The quad that owns the edge gets its coordinates from the fraction l along the edge,
            // the other one from s and t. The passes swap these roles, so ua and va belong to qa
            // in both.
            if (pass == 0) {
                detail::QuadEdgeCoords(e, l, &x.ub, &x.vb);
                x.ua = s, x.va = t;
            } else {
                detail::QuadEdgeCoords(e, l, &x.ua, &x.va);
                x.ub = s, x.vb = t;
            }
            if (found == 0) {
                out[0] = x;
                found = 1;
            } else if (std::fabs(x.ua - out[0].ua) >= 1e-10 ||
                       std::fabs(x.va - out[0].va) >= 1e-10 ||
                       std::fabs(x.ub - out[0].ub) >= 1e-10 ||
                       std::fabs(x.vb - out[0].vb) >= 1e-10) {
                out[1] = x;
                return 1;
            }
        }
    }
    return 0;
}

short quad_quad_coplanar(const SsPOINT qa[4], const SsPOINT qb[4], double tol, XCROSS out[2],
                         int* touches) {
    *touches = 0;
    // Each edge of qa is solved against each edge of qb. The unknown w takes up any gap along the
    // common normal, so edges slightly out of plane still yield s and t.
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) {
            const SsPOINT A0 = qa[detail::kQuadEdge[j][0]],
                          dA = subvec(qa[detail::kQuadEdge[j][1]], A0);
            const SsPOINT B0 = qb[detail::kQuadEdge[k][0]],
                          dB = subvec(qb[detail::kQuadEdge[k][1]], B0);
            const SsPOINT n = unitvec(cross(dA, dB));
            if (!std::isfinite(n.x))
                continue; // parallel edges: the corner test below settles them
            // s dA - t dB - w n = B0 - A0.
            const double J[3][3] = {{dA.x, -dB.x, -n.x}, {dA.y, -dB.y, -n.y}, {dA.z, -dB.z, -n.z}};
            const SsPOINT r = subvec(B0, A0);
            const double F[3] = {r.x, r.y, r.z};
            double x[3];
            if (detail::SparseSolve3(J, F, tol * 1e-7, x) != 0)
                continue;
            const double s = x[0], t = x[1];
            // Edges that cross strictly inside both prove an overlap. A meeting at an edge's end
            // is only a touch and is gathered below.
            if (s > 1e-10 && s < 0.9999999999 && t > 1e-10 && t < 0.9999999999)
                return 2;
            if (!(s >= -1e-10 && s <= 1.0000000001 && t >= -1e-10 && t <= 1.0000000001))
                continue;
            XCROSS c;
            detail::QuadEdgeCoords(j, s, &c.ua, &c.va);
            detail::QuadEdgeCoords(k, t, &c.ub, &c.vb);
            c.p = addvec(A0, mulvec(s, dA));
            auto differs = [&](const XCROSS& o) {
                return std::fabs(o.ua - c.ua) + std::fabs(o.va - c.va) + std::fabs(o.ub - c.ub) +
                           std::fabs(o.vb - c.vb) >
                       1e-10;
            };
            if (*touches == 0) {
                out[(*touches)++] = c;
            } else if (*touches == 1) {
                if (differs(out[0]))
                    out[(*touches)++] = c;
            } else if (differs(out[0]) && differs(out[1])) {
                // Two distinct touches may be the ends of a shared stretch of border; a third is
                // taken as overlap.
                return 2;
            }
        }
    // Corners of one inside the other.
    int outside = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const SsPOINT* pts = pass == 0 ? qb : qa;
        const SsPOINT* q = pass == 0 ? qa : qb;
        const SsPOINT n = unitvec(cross(subvec(q[1], q[0]), subvec(q[3], q[1])));
        // The ring walks the outline as 0, 1, 3, 2, because the stored order would jump along the
        // diagonals. The normal is built from the same walk, so an inner point sees all four sides
        // as positive.
        const SsPOINT ring[5] = {q[0], q[1], q[3], q[2], q[0]};
        for (int c = 0; c < 4; ++c) {
            int pos = 0, neg = 0;
            for (int i = 0; i < 4; ++i) {
                const double z =
                    dot(cross(subvec(ring[i], pts[c]), subvec(ring[i + 1], pts[c])), n);
                pos += z > 1e-10 ? 1 : 0;
                neg += z < -1e-10 ? 1 : 0;
            }
            if (pos == 4)
                return 2;
            // A corner on the outline is neither inside nor outside: for the unit square, (1, 0.5)
            // gives pos = 3 and neg = 0. It keeps outside below 8, so the result is 1 rather than
            // 0.
            if (neg > 0)
                ++outside;
        }
    }
    return outside == 8 && *touches == 0 ? 0 : 1;
}

void crossing_codes(const XCROSS* x, int on[2], int code[2]) {
    code[0] = Code(x->ua, x->va);
    code[1] = Code(x->ub, x->vb);
    on[0] = code[0] >= 0 ? 1 : 0;
    on[1] = code[1] >= 0 ? 1 : 0;
}

} // namespace pncurves
