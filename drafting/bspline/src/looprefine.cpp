/*
 * Keeps the two descriptions of a trimmed surface's boundary in step: curves in the uv parameter
 * plane and model curves in space. One direction clips a loop's uv curves to the parameter
 * rectangle and rebuilds the model curves from them; the other samples the model curves, maps the
 * samples to uv and fits new uv curves. On a closed surface the outer loop is first tested against
 * the seam, which may be moved, or the loop may be cut there into separate trimmed surfaces. When
 * the two sequences end up with different numbers of curves, the uv direction finishes with the
 * model rebuild.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pncurves/construction.h"
#include "pncurves/curvegen.h"
#include "pncurves/knots.h"
#include "pncurves/records.h"
#include "pncurves/cvcv.h"
#include "pncurves/derivatives.h"
#include "pncurves/interpolation.h"
#include "pncurves/nearest.h"
#include "pncurves/refine_loops.h"
#include "pncurves/skinning.h"
#include "pncurves/vector.h"
#include "trim_detail.h"

namespace pncurves {

namespace {

using detail::Range;
using detail::RangeOf;

// The parameter rectangle's four straight curves, counter-clockwise.
std::vector<CURVE*> RectCurves(const Range& r) {
    std::vector<CURVE*> out;
    if (CVSEQ* seq = detail::RectangleUv(r)) {
        out.assign(seq->curves, seq->curves + seq->ncurve);
        // With ncurve at 0 the sequence has no curves left to free, so the four now belong to out
        // and the caller must free them.
        seq->ncurve = 0;
        bsp_cvseq_del(seq);
    }
    return out;
}

void FreeAll(std::vector<CURVE*>& curves) {
    for (CURVE* c : curves)
        bsp_cvdel(c);
    curves.clear();
}

// The sequence takes the curves (its old curves are freed).
void Store(CVSEQ*& seq, std::vector<CURVE*>& curves) {
    // Both ways out leave curves empty, so a later FreeAll on it does nothing. If no new sequence
    // can be had, the incoming curves are freed and seq keeps its old contents.
    CVSEQ* fresh = bsp_cvseq_new(static_cast<int>(curves.size()));
    if (!fresh) {
        FreeAll(curves);
        return;
    }
    for (std::size_t i = 0; i < curves.size(); ++i)
        fresh->curves[i] = curves[i];
    curves.clear();
    bsp_cvseq_del(seq);
    seq = fresh;
}

std::vector<CURVE*> Curves(const CVSEQ* seq) {
    // The pointers still belong to the sequence: don't free them or use them after Store has
    // replaced it. Null slots are skipped, so the result can be shorter than ncurve, and a null
    // sequence gives an empty list.
    std::vector<CURVE*> out;
    for (int i = 0; seq && i < seq->ncurve; ++i)
        if (seq->curves[i])
            out.push_back(seq->curves[i]);
    return out;
}

// Tests the control points rather than the curve, so a curve whose control points stick out is
// sent to Clip even if its own points stay inside. The slack scales with the range: a u range of 0
// to 100 allows 1e-7.
bool InBox(const CVSEQ* seq, const Range& r) {
    const double tu = 1e-9 * (r.ub - r.ua), tv = 1e-9 * (r.vb - r.va);
    for (const CURVE* c : Curves(seq)) {
        const BOX b = minmax_box2d(c->n, c->control);
        if (b.xmin < r.ua - tu || b.xmax > r.ub + tu || b.ymin < r.va - tv || b.ymax > r.vb + tv)
            return false;
    }
    return true;
}

SsPOINT PointAt(const CURVE* c, double t) {
    SsPOINT d[1];
    bsp_cvdif(c, t, 0, d);
    return d[0];
}

double Mid(const CURVE* c) {
    // The curve's domain runs from knot[k - 1] to knot[n]. With k = 4, n = 4 and knots
    // 0,0,0,0,1,1,1,1 that is 0 to 1, so the result is 0.5.
    return 0.5 * (c->knot[c->k - 1] + c->knot[c->n]);
}

// The pieces of c between its parameters (itself copied without any).
std::vector<CURVE*> Cut(const CURVE* c, const std::vector<double>& t) {
    // Two parameters give three pieces, which the caller must free. If the split fails the result
    // is empty, not a list of nulls, so loops over it simply do not run.
    std::vector<CURVE*> out(t.size() + 1, nullptr);
    if (t.empty()) {
        out[0] = bsp_cvcopy(c);
        return out;
    }
    if (bsp_cvsplit_multi(c, static_cast<int>(t.size()), t.data(), out.data()) != 1)
        FreeAll(out);
    return out;
}

bool NearQuarter(double t, double h) {
    // The fourth corner of a merged rectangle falls on the ends of its 0 to 1 parameter range,
    // which Clip filters out, so three values are enough. With h = 0.01, 0.255 counts as near and
    // 0.27 does not.
    return std::fabs(t - 0.25) <= h || std::fabs(t - 0.5) <= h || std::fabs(t - 0.75) <= h;
}

// 1 clipped or inside, 0 left as it is (orientation failed, or the loop
// runs along the corners).
bool Clip(TRIMLOOP* loop, int index, const Range& r) {
    // Merges the loop into m and the rectangle into R, cuts both where they cross and joins the
    // loop pieces inside the rectangle with the rectangle pieces inside the loop. Without any
    // crossing the uv curves stay as they are and the result is still true, so the model curves
    // get rebuilt.
    std::vector<CURVE*> uv = Curves(loop->uvcurves);
    std::vector<CURVE*> rect = RectCurves(r);
    CURVE* m = bsp_cv_merge(static_cast<int>(uv.size()), uv.data());
    CURVE* R = bsp_cv_merge(4, rect.data());
    FreeAll(rect);
    bool rebuild = true;
    int count = 0;
    CVCVXP* list = nullptr;
    const short found = m && R ? bsp_int2d_cvcv(m, R, 0.01, &count, &list) : 0;
    if (m && R && (found != 0 || count != 0)) {
        const double hu = 0.01 * (r.ub - r.ua), hv = 0.01 * (r.vb - r.va);
        std::vector<double> tm, tr;
        for (CVCVXP* x = list; x; x = x->next) {
            // Crossings close to the start or end of a merged curve are dropped, since a cut there
            // would split off a sliver or nothing.
            if (x->t1 > hu && x->t1 < 1 - hu)
                tm.push_back(x->t1);
            if (x->t2 > hv && x->t2 < 1 - hv)
                tr.push_back(x->t2);
        }
        // Sorting has to come first: unique removes equal neighbours only. Parameters that differ
        // even slightly remain separate cuts.
        std::sort(tm.begin(), tm.end());
        std::sort(tr.begin(), tr.end());
        tm.erase(std::unique(tm.begin(), tm.end()), tm.end());
        tr.erase(std::unique(tr.begin(), tr.end()), tr.end());
        // Three crossings on each curve, all near the quarter points, are taken as a loop that
        // follows the rectangle through its corners. Nothing is cut then, and the model curves are
        // left alone too.
        const bool corners =
            tm.size() == 3 && tr.size() == 3 &&
            std::all_of(tm.begin(), tm.end(), [hu](double t) { return NearQuarter(t, hu); }) &&
            std::all_of(tr.begin(), tr.end(), [hv](double t) { return NearQuarter(t, hv); });
        if (corners) {
            rebuild = false;
        } else {
            std::vector<CURVE*> kept;
            // The cuts lie at the crossings, so the midpoint of a piece stands for the whole
            // piece.
            for (CURVE* piece : Cut(m, tm)) {
                const SsPOINT p = piece ? PointAt(piece, Mid(piece)) : SsPOINT{};
                if (piece && bsp_pt_in_xyloop(R, p.x, p.y) != 0)
                    kept.push_back(piece);
                else
                    bsp_cvdel(piece);
            }
            // This test is stricter than the one above: a result other than 0 or 1 keeps a loop
            // piece but drops a rectangle piece, so a stretch with such a result on both curves is
            // not taken twice.
            for (CURVE* piece : Cut(R, tr)) {
                const SsPOINT p = piece ? PointAt(piece, Mid(piece)) : SsPOINT{};
                if (piece && bsp_pt_in_xyloop(m, p.x, p.y) == 1)
                    kept.push_back(piece);
                else
                    bsp_cvdel(piece);
            }
            if (kept.size() >= 2) {
                // The pieces are ordered and turned in place. Only a result of 1 replaces the
                // loop's curves; otherwise the old ones stay and the pieces are freed below.
                const short o =
                    bsp_cvarrange_orient(index ? 1 : 0, static_cast<int>(kept.size()), kept.data());
                if (o == 1) {
                    Store(loop->uvcurves, kept);
                } else {
                    std::printf(o == -1 ? "Error: input error in bsp_cvarrange_orient \n"
                                        : "Error: uvloop not connected geometrically \n");
                    rebuild = false;
                }
            }
            FreeAll(kept);
        }
    }
    del_cvcvxp(list);
    bsp_cvdel(m);
    bsp_cvdel(R);
    return rebuild;
}

// The model curves of the loop from its uv curves on the surface.
void RebuildModel(const SURFACE* sf, TRIMLOOP* loop) {
    std::vector<CURVE*> model;
    // Each uv curve is meshed on the surface and the points are interpolated. A curve that yields
    // fewer than two points or no fit is left out, so the model sequence can end up shorter than
    // the uv one.
    for (const CURVE* uv : Curves(loop->uvcurves)) {
        int count = 0;
        SsPOINT* pts = nullptr;
        CURVE* c = nullptr;
        if (bsp_trimsf_3dmesh(sf, uv, &count, &pts, 50) && count >= 2)
            c = detail::Interpolated(std::vector<SsPOINT>(pts, pts + count));
        std::free(pts);
        if (c)
            model.push_back(c);
    }
    Store(loop->xyzcurves, model);
}

// Everything one closed direction's procedures need; axis 0 is u.
struct Axis {
    // At takes the coordinate along the axis first: for axis 1, At(0.3, 0.7) is the point u = 0.7,
    // v = 0.3.
    int axis;
    double a, b; // the range along the axis
    double Of(SsPOINT p) const { return axis == 0 ? p.x : p.y; }
    SsPOINT At(double s, double o) const { return axis == 0 ? SsPOINT{s, o, 0} : SsPOINT{o, s, 0}; }
    double Other(SsPOINT p) const { return axis == 0 ? p.y : p.x; }
};

// The iso-curve across the axis at s (along v for u).
CURVE* Iso(const SURFACE* sf, int axis, double s) {
    return detail::IsoCurve(sf, axis == 0 ? 1 : 0, s);
}

bool Meets(const CURVE* a, const CURVE* b, double tol) {
    // A null curve counts as not meeting, and a hit needs both a nonzero result and at least one
    // crossing.
    int count = 0;
    CVCVXP* list = nullptr;
    const short r = a && b ? bsp_int3d_cvcv(a, b, tol, &count, &list) : 0;
    del_cvcvxp(list);
    return r != 0 && count > 0;
}

struct Tolerances {
    double eps, chord, uv;
};

Tolerances TolerancesOf(const SURFACE* sf, const std::vector<CURVE*>& model) {
    // The box starts inside out, so the first curve's box replaces every limit.
    BOX box{1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    for (const CURVE* c : model) {
        const BOX b = minmax_box3d(c->n, c->control);
        comparebox(&b, &box);
    }
    const double diag = std::hypot(box.xmax - box.xmin, box.ymax - box.ymin, box.zmax - box.zmin);
    const Range r = RangeOf(sf);
    Tolerances t;
    // With a diagonal of 10 the first term is 0.01, so eps is held at 1e-6 and chord becomes 1.
    // Only a diagonal under 0.001 makes eps smaller.
    t.eps = std::min(0.001 * diag, 1e-6);
    t.chord = t.eps * 1e6;
    // Parameter ranges of 1 in u and 0.5 in v give min(0.001, 0.0005, 0.001) = 0.0005.
    t.uv = std::min({0.001 * (r.ub - r.ua), 0.001 * (r.vb - r.va), 0.001});
    return t;
}

// Samples of the model curve and their surface parameters.
void Sample(const SURFACE* sf, const CURVE* c, const Tolerances& tol, std::vector<SsPOINT>& xyz,
            std::vector<SsPOINT>& uv) {
    // Fills xyz and uv index for index, which WrapAround relies on when it looks up xyz[i] for
    // uv[i]. If the sampling fails both come back empty.
    int count = 0;
    SsPOINT* pts = nullptr;
    xyz.clear();
    uv.clear();
    if (!bsp_cvmesh_sampling_adaptive(1, nullptr, c, tol.chord, &count, &pts)) {
        std::free(pts);
        return;
    }
    for (int i = 0; i < count; ++i) {
        double u = 0.0, v = 0.0;
        // If no parameters are found for the sample directly, those of the nearest surface point
        // are used, so every sample gets a uv pair.
        if (!bsp_sfpar_point(sf, pts[i], tol.uv, tol.eps, &u, &v, 0)) {
            SsPOINT foot;
            double d = 0.0;
            bsp_sfpt_mindistance(sf, pts[i], tol.uv, tol.eps, &u, &v, &foot, &d);
        }
        xyz.push_back(pts[i]);
        uv.push_back({u, v, 0});
    }
    std::free(pts);
}

bool OnEnd(const Axis& ax, double s) {
    // The 1e-6 is absolute and does not scale with the range.
    return std::fabs(s - ax.a) <= 1e-6 || std::fabs(s - ax.b) <= 1e-6;
}

void Orient(int index, std::vector<CURVE*>& curves) {
    // Loop 0 is oriented as the outer loop and the others as inner ones. A failure is only
    // printed: the callers store the curves all the same, unlike Clip, which then keeps the old
    // ones.
    const short o =
        bsp_cvarrange_orient(index ? 1 : 0, static_cast<int>(curves.size()), curves.data());
    if (o == 0)
        std::printf("Error: uvloop not connected geometrically \n");
    else if (o == -1)
        std::printf("Error: input error in bsp_cvarrange_orient \n");
}

// The outer loop touches the seam without crossing it: points on the seam
// take the end of the range their neighbours are at.
void SnapToSeam(TRIMSF* tsf, const Axis& ax, const Tolerances& tol) {
    TRIMLOOP* loop = tsf->loops[0];
    const double range = ax.b - ax.a;
    std::vector<std::vector<SsPOINT>> uvs;
    for (const CURVE* c : Curves(loop->xyzcurves)) {
        std::vector<SsPOINT> xyz, uv;
        Sample(tsf->sf, c, tol, xyz, uv);
        // Neighbouring curves share a joint, but its projection may land on either end of the
        // range. Copying the previous curve's last point gives both the same uv here.
        if (!uvs.empty() && !uvs.back().empty() && !uv.empty())
            uv[0] = uvs.back().back();
        uvs.push_back(uv);
    }
    auto setAxis = [&ax](SsPOINT& p, double s) { (ax.axis == 0 ? p.x : p.y) = s; };
    for (std::size_t c = 0; c < uvs.size(); ++c)
        for (std::size_t i = (c == 0 ? 1 : 1); i < uvs[c].size(); ++i) {
            SsPOINT& p = uvs[c][i];
            SsPOINT& prev = uvs[c][i - 1];
            // A step of more than half the range between neighbouring samples is read as a jump
            // over the seam, not as real movement.
            if (std::fabs(ax.Of(p) - ax.Of(prev)) <= 0.5 * range)
                continue;
            // On a range of 0 to 1, a point at 0 that follows one at 0.95 is moved to 1.
            if (OnEnd(ax, ax.Of(p))) {
                setAxis(p, std::fabs(ax.Of(p) - ax.a) <= 1e-6 ? ax.b : ax.a);
                continue;
            }
            if (!OnEnd(ax, ax.Of(prev))) {
                std::printf("Error: terrible case \n");
                continue;
            }
            // Here the previous point is the one on the seam: 0 followed by 0.95 means that the
            // start belongs at 1. All points before this one are moved with it, which is done only
            // within the first curve or at the start of the second.
            const double moved = std::fabs(ax.Of(prev) - ax.a) <= 1e-6 ? ax.b : ax.a;
            if (c == 0) {
                for (std::size_t j = 0; j < i; ++j)
                    setAxis(uvs[0][j], moved);
            } else if (c == 1 && i == 1) {
                for (SsPOINT& q : uvs[0])
                    setAxis(q, moved);
                // This point is a separate copy of the first curve's last point, so it has to be
                // moved as well.
                setAxis(uvs[1][0], moved);
            } else {
                std::printf(ax.axis == 0 ? "Error: terrible case \n"
                                         : "Error: terrible case for making up uvcurves\n");
            }
        }
    std::vector<CURVE*> curves;
    for (const auto& uv : uvs)
        if (CURVE* c = detail::Interpolated(uv))
            curves.push_back(c);
    Orient(0, curves);
    const int models = loop->xyzcurves ? loop->xyzcurves->ncurve : 0;
    const int made = static_cast<int>(curves.size());
    Store(loop->uvcurves, curves);
    // A model curve that gave no uv curve leaves the sequences unequal, so the model curves are
    // rebuilt from the uv curves to pair up again.
    if (made != models)
        bsp_trimsf_refine_xyloop(tsf, 0);
}

// The outer loop goes round the surface: pieces cut at the seam become
// one-loop trimmed surfaces. False when it never crosses the seam.
bool WrapAround(TRIMSF* tsf, const Axis& ax, const Tolerances& tol, int* count, TRIMSF*** out) {
    std::vector<CURVE*> model = Curves(tsf->loops[0]->xyzcurves);
    CURVE* m = bsp_cv_merge(static_cast<int>(model.size()), model.data());
    CURVE* seam = Iso(tsf->sf, ax.axis, ax.a);
    if (!m || !seam) {
        bsp_cvdel(m);
        bsp_cvdel(seam);
        return false;
    }
    int crossings = 0;
    CVCVXP* list = nullptr;
    bsp_int3d_cvcv(m, seam, 0.001, &crossings, &list);
    std::vector<SsPOINT> xyz, uv;
    Sample(tsf->sf, m, tol, xyz, uv);
    const double range = ax.b - ax.a;
    std::vector<std::vector<SsPOINT>> pieces(1);
    bool havePrev = false;
    double prev = 0.0;
    for (std::size_t i = 0; i < uv.size(); ++i) {
        const double s = ax.Of(uv[i]);
        // A point on the seam could carry either end of the range, so it is no guide to the side
        // the loop is on. The crossing point computed below takes its place.
        if (OnEnd(ax, s))
            continue;
        if (havePrev && std::fabs(s - prev) > 0.5 * range && list) {
            double t = 0.0, d = 0.0;
            SsPOINT foot;
            // Finds the parameter of this sample on m, then the seam crossing nearest to it, as
            // the jump itself lies somewhere between two samples.
            bsp_cvpt_mindistance(m, xyz[i], 0.001, 0.001, &t, &foot, &d);
            const CVCVXP* best = list;
            for (const CVCVXP* x = list; x; x = x->next)
                if (std::fabs(x->t1 - t) < std::fabs(best->t1 - t))
                    best = x;
            SsPOINT on[1];
            bsp_cvdif(m, best->t1, 0, on);
            double cu = 0.0, cv = 0.0;
            bsp_sfpar_point(tsf->sf, on[0], tol.uv, tol.eps, &cu, &cv, 0);
            const double o = ax.axis == 0 ? cv : cu;
            // The old piece ends at the side it was heading for and the new one starts at the
            // opposite side, both at the same other coordinate. On 0 to 1, going from 0.98 to 0.03
            // ends the old piece at 1 and starts the next at 0.
            const bool nearB = std::fabs(s - ax.b) < std::fabs(s - ax.a);
            pieces.back().push_back(ax.At(nearB ? ax.a : ax.b, o));
            pieces.push_back({ax.At(nearB ? ax.b : ax.a, o)});
        }
        pieces.back().push_back(uv[i]);
        prev = s;
        havePrev = true;
    }
    del_cvcvxp(list);
    bsp_cvdel(m);
    bsp_cvdel(seam);
    // No jump was seen. The outputs are untouched and ClosedDirection goes on to SnapToSeam.
    if (pieces.size() < 2)
        return false;
    const int P = static_cast<int>(pieces.size());
    std::vector<CURVE*> fitted;
    for (const auto& p : pieces)
        fitted.push_back(detail::Interpolated(p));
    auto first = [](const CURVE* c) { return PointAt(c, c->knot[c->k - 1]); };
    auto last = [](const CURVE* c) { return PointAt(c, c->knot[c->n]); };
    std::vector<TRIMSF*> made;
    bool ok = std::all_of(fitted.begin(), fitted.end(), [](const CURVE* c) { return c; });
    // Pieces are paired from the outside in and closed with straight lines along the seam; the
    // middle one closes on itself. Three pieces give two surfaces, 0 with 2 and 1 alone; five give
    // 0 with 4, 1 with 3 and 2 alone. Pieces 0 and P - 1 need only one line, since they already
    // join where the merged loop starts and ends.
    for (int j = 0; ok && j <= P / 2; ++j) {
        std::vector<CURVE*> loopCurves;
        if (j == 0) {
            loopCurves = {bsp_cvcopy(fitted[0]),
                          bsp_makeline(last(fitted[0]), first(fitted[P - 1])),
                          bsp_cvcopy(fitted[P - 1])};
        } else if (j == P / 2) {
            loopCurves = {bsp_cvcopy(fitted[j]), bsp_makeline(last(fitted[j]), first(fitted[j]))};
        } else {
            loopCurves = {bsp_cvcopy(fitted[j]),
                          bsp_makeline(first(fitted[j]), first(fitted[P - 1 - j])),
                          bsp_cvcopy(fitted[P - 1 - j]),
                          bsp_makeline(last(fitted[P - 1 - j]), last(fitted[j]))};
        }
        TRIMSF* piece = bsp_trimsf_new(1);
        TRIMLOOP* loop = bsp_trimloop_new(0, 0);
        // Every piece gets its own copy of the surface, so the results do not depend on tsf
        // staying alive.
        SURFACE* base = bsp_sfcopy(tsf->sf);
        if (!piece || !loop || !base) {
            bsp_trimsf_del(&piece);
            bsp_trimloop_del(loop);
            bsp_sfdel(base);
            FreeAll(loopCurves);
            ok = false;
            break;
        }
        piece->sf = base;
        piece->loops[0] = loop;
        Store(loop->uvcurves, loopCurves);
        // The new loop has uv curves only; this call adds its model curves.
        bsp_trimsf_refine_xyloop(piece, 0);
        if (tsf->nloop > 1)
            std::printf(ax.axis == 0
                            ? "require: loop_trimsf should be trimmed by inner loops of tsf \n"
                            : "require: loop_trimsf should be trimmed by inner loops of tsf\n");
        made.push_back(piece);
    }
    FreeAll(fitted);
    // On failure everything made so far is deleted and the result is still true, with no pieces
    // reported, so the caller does not try to snap the loop instead.
    if (!ok || made.empty()) {
        for (TRIMSF*& t : made)
            bsp_trimsf_del(&t);
        return true;
    }
    // The array comes from malloc because bsp_trimsf_refine_uvloops releases it with free.
    auto** array = static_cast<TRIMSF**>(std::malloc(sizeof(TRIMSF*) * made.size()));
    if (!array) {
        for (TRIMSF*& t : made)
            bsp_trimsf_del(&t);
        return true;
    }
    std::copy(made.begin(), made.end(), array);
    *count = static_cast<int>(made.size());
    *out = array;
    return true;
}

// Moves the seam of the closed direction to s.
void Reseam(TRIMSF* tsf, int axis, double s) {
    SURFACE* sf = tsf->sf;
    const Range r = RangeOf(sf);
    SURFACE* first = nullptr;
    SURFACE* second = nullptr;
    if ((axis == 0 ? bsp_sfsplit_u(sf, s, &first, &second)
                   : bsp_sfsplit_v(sf, s, &first, &second)) != 1 ||
        !first || !second) {
        bsp_sfdel(first);
        bsp_sfdel(second);
        return;
    }
    // The two halves swap places. On 0 to 1 with s = 0.3, the part from 0 to 0.3 becomes 0.3 to 1
    // and the rest becomes 0 to 0.3; the old seam is now inside at 0.3 and the cut is the new
    // seam. Parameters shift and stretch, so earlier uv values no longer fit the surface.
    if (axis == 0) {
        bsp_sfreparameter(first, s, r.ub, r.va, r.vb);
        bsp_sfreparameter(second, r.ua, s, r.va, r.vb);
    } else {
        bsp_sfreparameter(first, r.ua, r.ub, s, r.vb);
        bsp_sfreparameter(second, r.ua, r.ub, r.va, s);
    }
    SURFACE* joined = nullptr;
    if (axis == 0) {
        SURFACE* const col0[1] = {second};
        SURFACE* const col1[1] = {first};
        SURFACE* const* grid[2] = {col0, col1};
        composite_patch(2, 1, grid, &joined);
    } else {
        SURFACE* const row[2] = {second, first};
        SURFACE* const* grid[1] = {row};
        composite_patch(1, 2, grid, &joined);
    }
    bsp_sfdel(first);
    bsp_sfdel(second);
    if (!joined)
        return;
    // bsp_trimsf_refine_uvloop reads vclosed from the surface after the u direction is done, so
    // the flags have to be carried over.
    joined->uclosed = sf->uclosed;
    joined->vclosed = sf->vclosed;
    // The old surface is gone after this, so callers must read tsf->sf again instead of keeping a
    // pointer.
    bsp_sfdel(sf);
    tsf->sf = joined;
}

// 1 the operation ended (pieces made or the loop snapped to the seam).
bool ClosedDirection(TRIMSF* tsf, int axis, int* count, TRIMSF*** pieces) {
    const Range r = RangeOf(tsf->sf);
    const double a = axis == 0 ? r.ua : r.va, b = axis == 0 ? r.ub : r.vb;
    ProbeRandom random(5);
    // The seam itself is the first probe; the others are spread pseudo-randomly over the range.
    std::vector<double> probes{a};
    for (int i = 0; i < 39; ++i)
        probes.push_back(a + random.Next() / 32767.0 * (b - a));
    std::vector<CURVE*> model = Curves(tsf->loops[0]->xyzcurves);
    CURVE* m = bsp_cv_merge(static_cast<int>(model.size()), model.data());
    if (!m)
        return false;
    const double tol = axis == 0 ? 0.0001 : 0.001;
    int met = 0;
    // Looks for an iso-curve that misses the loop, stopping at the first. If all 39 tested meet
    // it, there is no gap to put the seam in. If the seam and the next probe meet it and the third
    // does not, met is 2 and probes[2] is the gap.
    while (met < 39) {
        CURVE* iso = Iso(tsf->sf, axis, probes[met]);
        const bool hit = Meets(iso, m, tol);
        bsp_cvdel(iso);
        if (!hit)
            break;
        ++met;
    }
    bsp_cvdel(m);
    const Axis ax{axis, a, b};
    if (met == 39) {
        std::printf(axis == 0 ? "uclosed : no separate case \n" : "vclosed : no separate case \n");
        const Tolerances t = TolerancesOf(tsf->sf, Curves(tsf->loops[0]->xyzcurves));
        if (!WrapAround(tsf, ax, t, count, pieces))
            SnapToSeam(tsf, ax, t);
        return true;
    }
    // The seam already misses the loop, so the surface can stay as it is.
    if (met == 0)
        return false;
    std::printf(axis == 0 ? "uclosed : separate case \n" : "vclosed : separate case \n");
    Reseam(tsf, axis, probes[met]);
    // False lets the caller carry on and map the model curves onto the surface with its new seam.
    return false;
}

} // namespace

void bsp_trimsf_refine_xyloop(TRIMSF* tsf, int i) {
    if (!tsf || !tsf->sf || i < 0 || i >= tsf->nloop || !tsf->loops[i])
        return;
    TRIMLOOP* loop = tsf->loops[i];
    if (!loop->uvcurves || Curves(loop->uvcurves).empty()) {
        std::printf("Error: null uvloop at bsp_trimsf_refine_xyloop \n");
        return;
    }
    const Range r = RangeOf(tsf->sf);
    // When Clip returns false the model curves are not rebuilt either.
    if (!InBox(loop->uvcurves, r) && !Clip(loop, i, r))
        return;
    RebuildModel(tsf->sf, loop);
}

void bsp_trimsf_refine_xyloops(TRIMSF* tsf) {
    for (int i = 0; tsf && i < tsf->nloop; ++i)
        bsp_trimsf_refine_xyloop(tsf, i);
}

// Rebuilds the uv curves of loop i from its model curves. The outputs are cleared first, so every
// early return reports no pieces. When pieces are returned, the caller owns both the array and the
// surfaces in it.
void bsp_trimsf_refine_uvloop(TRIMSF* tsf, int i, int* count, TRIMSF*** pieces) {
    *count = 0;
    *pieces = nullptr;
    if (!tsf || !bsp_sfcheck(tsf->sf) || i < 0 || i >= tsf->nloop || !tsf->loops[i])
        return;
    // Both flags are worked out afresh, since the closed directions below depend on them.
    tsf->sf->uclosed = static_cast<short>(bsp_sfinq_uclosed(tsf->sf));
    tsf->sf->vclosed = static_cast<short>(bsp_sfinq_vclosed(tsf->sf));
    TRIMLOOP* loop = tsf->loops[i];
    std::vector<CURVE*> uv;
    if (!bsp_trimsf_istrimmed(tsf)) {
        // An untrimmed surface needs no mapping: its boundary is the parameter rectangle.
        uv = RectCurves(RangeOf(tsf->sf));
    } else {
        if (Curves(loop->xyzcurves).empty()) {
            std::printf("Error: null xyloop at bsp_trimsf_refine_uvloop \n");
            return;
        }
        // Only the outer loop is tested against the seam. This must come before the sampling
        // below, because it may replace tsf->sf and with it the meaning of uv values.
        if (i == 0) {
            if (tsf->sf->uclosed && ClosedDirection(tsf, 0, count, pieces))
                return;
            if (tsf->sf->vclosed && ClosedDirection(tsf, 1, count, pieces))
                return;
        }
        const std::vector<CURVE*> model = Curves(loop->xyzcurves);
        const Tolerances t = TolerancesOf(tsf->sf, model);
        std::vector<std::vector<SsPOINT>> mapped;
        for (const CURVE* c : model) {
            std::vector<SsPOINT> xyz, p;
            Sample(tsf->sf, c, t, xyz, p);
            mapped.push_back(p);
        }
        if (i == 0) {
            std::vector<int> counts;
            std::vector<SsPOINT*> rows;
            for (auto& p : mapped) {
                counts.push_back(static_cast<int>(p.size()));
                // These pointers reach into mapped, which must not change before the call below.
                rows.push_back(p.data());
            }
            if (GfIsLoopBoundary(tsf->sf, static_cast<int>(rows.size()), counts.data(),
                                 rows.data())) {
                GfMakeBoundaryLoop(tsf, 0);
                return;
            }
        }
        for (const auto& p : mapped)
            if (CURVE* c = detail::Interpolated(p))
                uv.push_back(c);
        Orient(i, uv);
    }
    const int models = loop->xyzcurves ? loop->xyzcurves->ncurve : 0;
    const int made = static_cast<int>(uv.size());
    Store(loop->uvcurves, uv);
    // Unequal counts mean that the sequences no longer pair up, so the model curves are rebuilt
    // from the uv curves just stored.
    if (made != models)
        bsp_trimsf_refine_xyloop(tsf, i);
}

void bsp_trimsf_refine_uvloops(TRIMSF* tsf, int* count, TRIMSF*** pieces) {
    std::vector<TRIMSF*> all;
    for (int i = 0; tsf && i < tsf->nloop; ++i) {
        int n = 0;
        TRIMSF** p = nullptr;
        bsp_trimsf_refine_uvloop(tsf, i, &n, &p);
        // The surfaces pass to the combined list and only the array that held them is freed. A
        // loop without pieces adds nothing.
        all.insert(all.end(), p, p + n);
        std::free(p);
    }
    *count = static_cast<int>(all.size());
    // Without any pieces *pieces is not written, so callers have to go by *count.
    if (all.empty())
        return;
    *pieces = static_cast<TRIMSF**>(std::malloc(sizeof(TRIMSF*) * all.size()));
    if (!*pieces) {
        // Without the array the surfaces could not be handed over, so they are deleted and the
        // count goes back to 0.
        for (TRIMSF*& t : all)
            bsp_trimsf_del(&t);
        *count = 0;
        return;
    }
    std::copy(all.begin(), all.end(), *pieces);
}

void bsp_trimsf_refine(TRIMSF*) {
    std::printf(" now being constructed ...\n");
}

} // namespace pncurves
