/*
 * Draws B-spline curves, surfaces and trimmed surfaces as OpenGL line strips. Surfaces are drawn
 * by cutting iso-curves from them, evaluating points along each and deleting the curve afterwards.
 * For a trimmed surface the parameter-plane curves of each loop are first joined into one,
 * straight lines are swept across the parameter plane, and the stretches between sorted crossings
 * are drawn; the loops' space curves follow. No colour, width or matrix is set here, so the
 * caller's GL state applies.
 */
#include "pncurves/draw.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "pncurves/construction.h"
#include "pncurves/derivatives.h"
#include "trim_detail.h"

namespace pncurves {

namespace {

void Vertex(const CURVE* cv, double t) {
    SsPOINT p[1];
    bsp_cvdif(cv, t, 0, p);
    glVertex3f(static_cast<float>(p[0].x), static_cast<float>(p[0].y), static_cast<float>(p[0].z));
}

// With along 0 the curve runs in u at the fixed v given by at; with 1 it runs in v at a fixed u.
// The caller deletes the result and must expect null.
CURVE* Iso(const SURFACE* sf, int along, double at) {
    return detail::IsoCurve(sf, along, at);
}

// Points per line from the control point count: 10 gives 20, 50 gives 48, 101 or more gives 100.
// Never below 20, so dividing by the result less one is sound.
int Steps(int m) {
    return m >= 101 ? 100 : m < 23 ? 20 : m - 2;
}

// Knots over the valid range k - 1 to n, repeats dropped: 0 0 1 2 3 3 with n = 4, k = 2 gives 0 1
// 2 3.
std::vector<double> DistinctKnots(int n, int k, const double* U) {
    std::vector<double> out;
    for (int i = k - 1; i <= n; ++i)
        if (out.empty() || U[i] > out.back())
            out.push_back(U[i]);
    return out;
}

// Takes params in pairs, each a start and an end; an odd value left over at the end is ignored.
void DrawSegments(const SURFACE* sf, int along, int count, const double* params, double at) {
    CURVE* c = Iso(sf, along, at);
    if (!c)
        return;
    const int m = along == 0 ? sf->nu : sf->nv;
    const double step = (c->knot[c->n] - c->knot[c->k - 1]) / (Steps(m) - 1);
    for (int i = 0; i + 1 < count; i += 2) {
        const double p = params[i], q = params[i + 1];
        glBegin(GL_LINE_STRIP);
        for (double t = p; t < q; t += step)
            Vertex(c, t);
        // The steps seldom land on q, so it is added to end the strip exactly at the trim
        // crossing.
        Vertex(c, q);
        glEnd();
    }
    bsp_cvdel(c);
}

CURVE* Joined(const CVSEQ* seq) {
    if (!seq || seq->ncurve < 1)
        return nullptr;
    for (int i = 0; i < seq->ncurve; ++i)
        if (!seq->curves[i])
            return nullptr;
    // A single curve is copied rather than handed out, so the caller owns the result either way.
    return seq->ncurve == 1 ? bsp_cvcopy(seq->curves[0])
                            : bsp_cvgen_merge(seq->ncurve, seq->curves);
}

// 0 no crossing, 1 crossings appended, 2 tangential.
short Crossings(const CURVE* line, const CURVE* loop, int coord, std::vector<double>& out) {
    int count = 0;
    double* points = nullptr;
    double* a = nullptr;
    double* b = nullptr;
    const short r = loop ? bsp_int3d_lncv(line, loop, 0.001, &count, &points, &a, &b) : 0;
    if (r == 1)
        for (int i = 0; i < count; ++i)
            out.push_back(points[3 * i + coord]);
    // The intersector's arrays are released whatever it returned; they start null, which free
    // accepts.
    std::free(points);
    std::free(a);
    std::free(b);
    return r;
}

// One sweep: lines across the parameter plane at successive values of the
// other parameter, cut by the loops.
void Sweep(const SURFACE* sf, int along, const std::vector<CURVE*>& loops) {
    const double us = sf->uknot[sf->ku - 1], ue = sf->uknot[sf->nu];
    const double vs = sf->vknot[sf->kv - 1], ve = sf->vknot[sf->nv];
    // A fifth of the range is both the line spacing and the overhang at each end, which lets a
    // line cross loops lying on the range's edge.
    const double du = 0.2 * (ue - us), dv = 0.2 * (ve - vs);
    const double lo = along == 0 ? vs : us, hi = along == 0 ? ve : ue;
    const double d = along == 0 ? dv : du;
    for (double s = lo + d; s < hi;) {
        CURVE* line = along == 0 ? bsp_makeline({us - du, s, 0}, {ue + du, s, 0})
                                 : bsp_makeline({s, vs - dv, 0}, {s, ve + dv, 0});
        std::vector<double> at;
        const short r = line ? Crossings(line, loops[0], along == 0 ? 0 : 1, at) : 0;
        if (r == 1) {
            for (std::size_t i = 1; i < loops.size(); ++i)
                Crossings(line, loops[i], along == 0 ? 0 : 1, at);
            // Sorting makes neighbours into inside stretches: outer crossings 0.1 and 0.9 with
            // hole crossings 0.4 and 0.6 draw 0.1 to 0.4 and 0.6 to 0.9.
            std::sort(at.begin(), at.end());
            DrawSegments(sf, along, static_cast<int>(at.size()), at.data(), s);
        }
        bsp_cvdel(line);
        // Past a tangent by a tenth of the spacing, undrawn.
        s += r == 2 ? 0.1 * d : d;
    }
}

} // namespace

void bsp_cvdraw_strip(const CURVE* cv) {
    if (!bsp_cvcheck(cv))
        return;
    const double t0 = cv->knot[cv->k - 1], t1 = cv->knot[cv->n];
    glBegin(GL_LINE_STRIP);
    if (cv->k == 2) {
        for (double t : DistinctKnots(cv->n, cv->k, cv->knot))
            Vertex(cv, t);
    } else {
        // Segment count: 1 for two control points, 30 for ten, 40 for forty. The end is drawn
        // separately at t1 so that rounding in i * dt cannot miss it.
        const int s = cv->n == 2 ? 1 : cv->n < 31 ? 3 * cv->n : cv->n;
        const double dt = (t1 - t0) / s;
        for (int i = 0; i < s; ++i)
            Vertex(cv, t0 + i * dt);
        Vertex(cv, t1);
    }
    glEnd();
}

void bsp_sfdraw_useg(const SURFACE* sf, int count, const double* params, double v) {
    if (bsp_sfcheck(sf) && params && count > 1)
        DrawSegments(sf, 0, count, params, v);
}

void bsp_sfdraw_vseg(const SURFACE* sf, int count, const double* params, double u) {
    if (bsp_sfcheck(sf) && params && count > 1)
        DrawSegments(sf, 1, count, params, u);
}

void bsp_sfdraw_isolines(const SURFACE* sf, int a, int b) {
    if (!bsp_sfcheck(sf))
        return;
    const double us = sf->uknot[sf->ku - 1], ue = sf->uknot[sf->nu];
    const double vs = sf->vknot[sf->kv - 1], ve = sf->vknot[sf->nv];
    auto strip = [sf](int along, double at) {
        if (CURVE* c = Iso(sf, along, at)) {
            bsp_cvdraw_strip(c);
            bsp_cvdel(c);
        }
    };
    // Linear both ways, the surface can only crease at its knots, so the knot lines replace the
    // requested counts.
    if (sf->ku == 2 && sf->kv == 2) {
        for (double u : DistinctKnots(sf->nu, sf->ku, sf->uknot))
            strip(1, u);
        for (double v : DistinctKnots(sf->nv, sf->kv, sf->vknot))
            strip(0, v);
        return;
    }
    // One count above 1 is enough to come here; the direction whose count is 1 or less then gets
    // no lines.
    if (a > 1 || b > 1) {
        for (int i = 0; a > 1 && i < a; ++i)
            strip(1, i < a - 1 ? us + i * (ue - us) / (a - 1) : ue);
        for (int j = 0; b > 1 && j < b; ++j)
            strip(0, j < b - 1 ? vs + j * (ve - vs) / (b - 1) : ve);
        return;
    }
    // A net of rows evaluated once each, joined column by column.
    const int nu = Steps(sf->nu), nv = Steps(sf->nv);
    const double du = (ue - us) / (nu - 1), dv = (ve - vs) / (nv - 1);
    std::vector<SsPOINT> prev, row;
    for (int r = 0; r < nv; ++r) {
        CURVE* c = Iso(sf, 0, vs + r * dv);
        if (!c)
            return;
        row.clear();
        for (int i = 0; i < nu; ++i) {
            SsPOINT p[1];
            bsp_cvdif(c, us + i * du, 0, p);
            row.push_back(p[0]);
        }
        bsp_cvdel(c);
        glBegin(GL_LINE_STRIP);
        for (const SsPOINT& p : row)
            glVertex3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
        glEnd();
        // From the second row on, each point is tied to the one below it in prev, which forms the
        // column lines.
        for (std::size_t i = 0; r > 0 && i < row.size(); ++i) {
            glBegin(GL_LINE_STRIP);
            glVertex3f(static_cast<float>(prev[i].x), static_cast<float>(prev[i].y),
                       static_cast<float>(prev[i].z));
            glVertex3f(static_cast<float>(row[i].x), static_cast<float>(row[i].y),
                       static_cast<float>(row[i].z));
            glEnd();
        }
        std::swap(prev, row);
    }
}

void bsp_trimsf_draw(const TRIMSF* tsf) {
    if (!tsf || !bsp_sfcheck(tsf->sf) || tsf->nloop < 1 || !tsf->loops[0])
        return;
    // Every loop joined; no fixed limit on inner loops or crossings.
    std::vector<CURVE*> loops;
    // A loop that cannot be joined keeps its place as null, so index 0 stays the outer loop.
    for (int i = 0; i < tsf->nloop; ++i)
        loops.push_back(tsf->loops[i] ? Joined(tsf->loops[i]->uvcurves) : nullptr);
    if (loops[0]) {
        Sweep(tsf->sf, 0, loops);
        Sweep(tsf->sf, 1, loops);
    }
    for (CURVE* c : loops)
        bsp_cvdel(c);
    for (int i = 0; i < tsf->nloop; ++i) {
        const CVSEQ* seq = tsf->loops[i] ? tsf->loops[i]->xyzcurves : nullptr;
        for (int j = 0; seq && j < seq->ncurve; ++j)
            bsp_cvdraw_strip(seq->curves[j]);
    }
}

} // namespace pncurves
