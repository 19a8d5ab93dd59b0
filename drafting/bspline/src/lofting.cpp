/*
 * Skins a surface through a series of section curves, with u along the sections and v across them.
 * The section with the most control points supplies the u knots, and each section is sampled and
 * re-interpolated onto them so that control points correspond by index. The same samples then
 * yield the v knots and the end derivatives in v. Finally each column of corresponding control
 * points is interpolated in v by a cubic; one or two sections take short cuts of order 1 and 2.
 */
#include "pncurves/lofting.h"

#include "guard.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "gauss.h"
#include "pncurves/construction.h"
#include "pncurves/derivatives.h"
#include "pncurves/interpolation.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

struct CurveFree {
    void operator()(CURVE* c) const { bsp_cvdel(c); }
};
using Owned = std::unique_ptr<CURVE, CurveFree>;

// Tests exact equality of the first k knots and of the last k. The sampling relies on it: the
// first and last parameters then fall on the ends of the range.
bool clamped(const CURVE* c) {
    for (int i = 0; i < c->k - 1; ++i)
        if (c->knot[i] != c->knot[c->k - 1] || c->knot[c->n + 1 + i] != c->knot[c->n])
            return false;
    return true;
}

// A cubic whose interior knots are simple takes the cubic rule at its knots;
// a repeated knot would repeat a data parameter there.
bool simpleCubic(const CURVE* c) {
    if (c->k != 4)
        return false;
    for (int i = 3; i < c->n; ++i)
        if (!(c->knot[i] < c->knot[i + 1]))
            return false;
    return true;
}

SsCONTROL asVector(SsPOINT p) {
    return {p.x, p.y, p.z, 0.0};
}

// Returns null so that a caller can report and leave in a single return statement.
SURFACE* refuse(const char* why) {
    std::printf("> Error : bsp_sfgen_lofting: %s\n", why);
    return nullptr;
}

} // namespace

namespace {

SURFACE* bsp_sfgen_loftingBody(int count, CURVE* const* sections) {
    if (count < 1 || !sections)
        return refuse("no sections");
    int ref = 0;
    for (int i = 0; i < count; ++i) {
        if (!sections[i] || !bsp_cvcheck(sections[i])) {
            std::printf("> Error : bsp_sfgen_lofting: section %d of %d cannot be evaluated\n",
                        i + 1, count);
            return nullptr;
        }
        // The strict comparison keeps the earliest section when several share the largest n.
        if (sections[i]->n > sections[ref]->n)
            ref = i;
    }
    const CURVE* R = sections[ref];
    if (!clamped(R))
        return refuse("the section with the most control points has no clamped ends");
    const int n = R->n, k = R->k;
    const double* U = R->knot;
    const double lo = U[k - 1], hi = U[n];
    const bool cubic = simpleCubic(R);
    if (!cubic && k < 2)
        return refuse("the sections are of order 1");

    // Sample parameters of the reference.
    std::vector<double> g;
    if (cubic) {
        // Takes the n - 2 distinct knots U[3] to U[n]; the two end derivatives supply the
        // remaining conditions for n control points.
        g.assign(U + 3, U + n + 1);
    } else {
        // Greville abscissae, one per control point: each is the mean of k - 1 consecutive knots.
        // For k = 3 and knots 0 0 0 .5 1 1 1 they are 0, .25, .75 and 1.
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int i = j + 1; i <= j + k - 1; ++i)
                s += U[i];
            g.push_back(s / (k - 1));
        }
    }
    const int rowsCount = static_cast<int>(g.size());

    // Every section re-interpolated onto U, sampled over its own range.
    std::vector<Owned> copies;
    // Row j holds the points of all sections at parameter g[j], side by side, so that a row can be
    // passed on as a contiguous run across the sections.
    std::vector<SsPOINT> samples(static_cast<size_t>(rowsCount) * count);
    for (int i = 0; i < count; ++i) {
        // Copying the reference gives every section the same order and knots; just the control
        // points are replaced below.
        Owned copy(bsp_cvcopy(R));
        if (!copy)
            return refuse("no memory");
        // The reference's parameters mapped onto the section's own range.
        const CURVE* s = sections[i];
        const double a = s->knot[s->k - 1], b = s->knot[s->n], scale = (b - a) / (hi - lo);
        // The end maps to b exactly, so rounding cannot carry the last sample past the section's
        // range.
        auto own = [&](double t) { return t == hi ? b : a + (t - lo) * scale; };
        std::vector<SsCONTROL> h(rowsCount);
        for (int j = 0; j < rowsCount; ++j) {
            SsCONTROL W[1];
            bsp_cvdif4d(s->n, s->k, s->knot, s->control, own(g[j]), 0, W);
            h[j] = W[0];
            samples[static_cast<size_t>(j) * count + i] = makevec(W[0]);
        }
        bool solved;
        if (cubic) {
            SsPOINT Dl[2], Dr[2];
            SsCONTROL Wl0[2], Wr0[2], Wl1[2], Wr1[2];
            bsp_cvdif_all(s->n, s->k, s->knot, s->control, a, 1, Dl, Dr, Wl0, Wr0);
            bsp_cvdif_all(s->n, s->k, s->knot, s->control, b, 1, Dl, Dr, Wl1, Wr1);
            // The derivatives are taken from inside the range: from the right at a, from the left
            // at b. Multiplying by scale is the chain rule; a section over 0..2 against a
            // reference over 0..1 has its derivatives doubled.
            solved = bspcv_cubic_c1inp4d(rowsCount, g.data(), h.data(), mulcon(scale, Wr0[1]),
                                         mulcon(scale, Wl1[1]), copy->control) == 1;
        } else {
            solved = bsp_cvinterpol4d(n, k, U, g.data(), h.data(), copy->control) == 1;
        }
        if (!solved) {
            std::printf("> Error : bsp_sfgen_lofting: section %d of %d cannot be re-interpolated "
                        "onto the knots of section %d\n",
                        i + 1, count, ref + 1);
            return nullptr;
        }
        copies.push_back(std::move(copy));
    }

    // The cubic in v needs two control rows beyond the sections, one for each end derivative: 4
    // sections give nv = 6 and 10 knots.
    const int kv = count >= 3 ? 4 : count, nv = count >= 3 ? count + 2 : count;
    SURFACE* sf = bsp_sfnew(n, k, nv, kv);
    if (!sf)
        return refuse("no memory");
    bsp_fillknot(sf->uknot, n + k, U);
    sf->type = 0;
    sf->spare_flag = 0;
    // From here on sf is a raw pointer, so a refusal has to go through this to release it.
    auto fail = [&](const char* why) {
        bsp_sfdel(sf);
        return refuse(why);
    };
    if (count == 1) {
        // Order 1 with a single row makes the surface constant in v.
        sf->vknot[0] = 0.0;
        sf->vknot[1] = 1.0;
        bsp_fillcontrol(sf->control, n, copies[0]->control);
        return sf;
    }
    if (count == 2) {
        const double V[4] = {0, 0, 1, 1};
        bsp_fillknot(sf->vknot, 4, V);
        const double tv[2] = {0, 1};
        for (int j = 0; j < n; ++j) {
            const SsCONTROL p[2] = {copies[0]->control[j], copies[1]->control[j]};
            SsCONTROL out[2];
            if (!bsp_cvinterpol4d(2, 2, V, tv, p, out))
                return fail("the two sections cannot be joined");
            sf->control[j] = out[0];
            sf->control[n + j] = out[1];
        }
        return sf;
    }

    // v knots: the cubic knots of the first n - 2 sample rows, averaged;
    // rows whose points all coincide say nothing and are left out.
    std::vector<double> knots(count + 6), inner(count - 2, 0.0);
    int used = 0;
    // In the cubic case this covers every sample row, as rowsCount is n - 2; otherwise the last
    // two of the n rows are left out.
    for (int r = 0; r < n - 2 && r < rowsCount; ++r) {
        if (!bspcv_cubic_knots(count, samples.data() + static_cast<size_t>(r) * count,
                               knots.data()))
            continue;
        for (int i = 0; i < count - 2; ++i)
            inner[i] += knots[4 + i];
        ++used;
    }
    for (int i = 0; i < 4; ++i) {
        sf->vknot[i] = 0.0;
        sf->vknot[nv + i] = 1.0;
    }
    // Without a usable row the sections are spaced evenly: 4 sections get inner knots 1/3 and 2/3.
    for (int i = 0; i < count - 2; ++i)
        sf->vknot[4 + i] = used > 0 ? inner[i] / used : (i + 1.0) / (count - 1);
    // Starting at the last of the four leading zeros, the next count knots are the section
    // parameters, from 0 to 1.
    const double* tv = sf->vknot + 3;

    // End derivatives in v for every u control index.
    std::vector<SsCONTROL> A(n), B(n);
    // Here there are two fewer sample rows than control points, so the tangents estimated per row
    // are themselves interpolated along u to get n vectors.
    if (cubic) {
        std::vector<SsPOINT> a(rowsCount), b(rowsCount);
        for (int r = 0; r < rowsCount; ++r)
            bspcv_bessel_tangents(count, tv, samples.data() + static_cast<size_t>(r) * count, &a[r],
                                  &b[r]);
        for (std::vector<SsPOINT>* row : {&a, &b}) {
            SsPOINT d0, d1;
            bspcv_bessel_tangents(rowsCount, g.data(), row->data(), &d0, &d1);
            std::vector<SsCONTROL>& out = row == &a ? A : B;
            if (!bspcv_cubic_c1inp3d(rowsCount, g.data(), row->data(), d0, d1, out.data()))
                return fail("the derivatives across the sections cannot be interpolated");
            // A and B hold derivatives of 3D points, which carry no weight part.
            for (SsCONTROL& c : out)
                c.w = 0.0;
        }
    } else {
        // Sample rows and control points are equal in number here, so row j's estimates serve
        // control index j directly.
        for (int j = 0; j < n; ++j) {
            SsPOINT a, b;
            bspcv_bessel_tangents(count, tv, samples.data() + static_cast<size_t>(j) * count, &a,
                                  &b);
            A[j] = asVector(a);
            B[j] = asVector(b);
        }
    }

    // The matrix depends on the section parameters alone, so one build serves all n columns.
    detail::DenseMatrix M(count);
    bspcv_cubic_matrix(count, tv, M.get());
    std::vector<SsCONTROL> column(count), out(count + 2);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < count; ++i)
            column[i] = copies[i]->control[j];
        if (!bspcv_cubic_solve4d(count, tv, column.data(), A[j], B[j], M.get(), out.data()))
            return fail("the sections repeat a parameter across them");
        // The solution's count + 2 values go down column j, one in each v row of n control points.
        for (int r = 0; r < count + 2; ++r)
            sf->control[static_cast<size_t>(r) * n + j] = out[r];
    }
    return sf;
}

} // namespace

// The finished surface is handed over to the caller, who has to release it; null means that no
// surface was made.
SURFACE* bsp_sfgen_lofting(int count, CURVE* const* sections) {
    return detail::Guarded("bsp_sfgen_lofting", static_cast<SURFACE*>(nullptr),
                           [&] { return bsp_sfgen_loftingBody(count, sections); });
}

} // namespace pncurves
