/*
 * Builds a surface through two families of crossing curves, or through a grid of points.
 * Preparation finds the crossings, turns and trims the curves, cuts them at the crossings and
 * refits the pieces as cubics that end on shared corner points; three sets of patches are then
 * made and one set is joined into the result. The crossing tables carry this along: a parameter
 * has to be mapped together with its curve before it is averaged or used as a cut. A point grid is
 * either interpolated directly on averaged knots, or turned into row and column curves that go
 * through the network path.
 */
#include "pncurves/cvnet.h"

#include "guard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pncurves/construction.h"
#include "pncurves/curvegen.h"
#include "pncurves/cvcv.h"
#include "pncurves/derivatives.h"
#include "pncurves/interpolation.h"
#include "pncurves/knots.h"
#include "pncurves/network.h"
#include "pncurves/skinning.h"
#include "pncurves/vector.h"

namespace pncurves {

// The object owns the pieces, including those left by a preparation that stopped halfway, so a
// piece pointer must not be used after the object is gone.
CvnetPieces::~CvnetPieces() {
    for (auto* family : {&first, &second})
        for (auto& row : *family)
            for (CURVE* c : row)
                bsp_cvdel(c);
}

namespace {

// The curve's domain runs from knot[k - 1] to knot[n], not from the first to the last stored knot.
// A cubic with 7 control points has 11 knots and is defined from knot[3] to knot[7].
double StartOf(const CURVE* c) {
    return c->knot[c->k - 1];
}
double EndOf(const CURVE* c) {
    return c->knot[c->n];
}

SsPOINT PointOf(const CURVE* c, double t) {
    SsPOINT D[1];
    bsp_cvdif(c, t, 0, D);
    return D[0];
}

// The first crossing of c1 and c2, the tolerance widened fourfold from 0.01
// while nothing is found; false when it reaches 1 or the curves overlap.
bool Crossing(const CURVE* c1, const CURVE* c2, double* t1, double* t2, SsPOINT* p) {
    // Four tolerances are tried: 0.01, 0.04, 0.16 and 0.64. A result of 0 moves on to the next
    // one, 1 ends the search with whatever count came back, and any other value gives up at once.
    for (double tol = 0.01; tol < 1.0; tol *= 4.0) {
        int count = 0;
        CVCVXP* list = nullptr;
        const short r = bsp_int3d_cvcv(c1, c2, tol, &count, &list);
        if (r == 1 && list) {
            *t1 = list->t1;
            *t2 = list->t2;
            *p = list->point;
        }
        del_cvcvxp(list);
        if (r == 1)
            return count > 0;
        if (r != 0)
            return false;
    }
    return false;
}

// Replaces *slot by c (freeing the old record).
void Replace(CURVE** slot, CURVE* c) {
    // The slot takes over c. The old record is gone afterwards, so copies of the old pointer held
    // elsewhere dangle.
    bsp_cvdel(*slot);
    *slot = c;
}

// Orientation and ends of curve c whose extreme crossings sit at *t0 and
// *t1; the other parameters on c are mapped with it.
bool Orient(CURVE** c, double* t0, double* t1, const std::vector<double*>& others, SsPOINT p0,
            SsPOINT p1) {
    double s = StartOf(*c), e = EndOf(*c);
    // Both families must run so that the first crossing comes before the last. Reversal keeps the
    // domain and mirrors parameters within it: on 0 .. 1, crossings at 0.9 and 0.2 become 0.1 and
    // 0.8. Other parameters already found on this curve must be mirrored too, or they would name
    // different points.
    if (*t0 > *t1) {
        bsp_cvreverse(*c);
        *t0 = s + e - *t0;
        *t1 = s + e - *t1;
        for (double* t : others)
            *t = s + e - *t;
    }
    // Overhang is cut off when it is longer than one step, the domain divided by the number of
    // knot spans but by at least 20. On 0 .. 1 with 5 spans the step is 0.05, so a crossing at 0.1
    // trims the curve while one at 0.03 leaves the short tail in place. Such tails disappear
    // later, when the end pieces are moved onto their corners.
    const double step = (e - s) / std::max(20, (*c)->n - (*c)->k + 1);
    if (*t0 > s + step) {
        CURVE *before = nullptr, *after = nullptr;
        if (bsp_cvsplit(*c, *t0, &before, &after)) {
            bsp_cvdel(before);
            Replace(c, after);
        }
    }
    // The end is read again from the curve because the cut above may have replaced it. The step
    // still comes from the untrimmed domain.
    if (*t1 < EndOf(*c) - step) {
        CURVE *before = nullptr, *after = nullptr;
        if (bsp_cvsplit(*c, *t1, &before, &after)) {
            bsp_cvdel(after);
            Replace(c, before);
        }
    }
    // Trimming changes the domain, so both limits are taken afresh before the crossings are tested
    // against them.
    s = StartOf(*c);
    e = EndOf(*c);
    if (*t0 < s || *t1 > e || *t0 > e || *t1 < s) {
        // Stretched onto the two crossings: they become its ends.
        bsp_cvto2pt(*c, p0, p1);
        *t0 = s;
        *t1 = e;
    }
    // Two extreme crossings at the same parameter leave no curve between them, and the network is
    // refused.
    return *t0 < *t1;
}

// A cubic with simple interior knots through the segment at the cleaned
// knots t of the reference, with its end derivatives.
CURVE* Refit(const CURVE* seg, const std::vector<double>& t) {
    // Takes m positions and two end derivatives, m + 2 conditions for the m + 2 control points of
    // the new cubic. Sampling is done on the homogeneous control points, so the weights are
    // interpolated along with the coordinates.
    const int m = static_cast<int>(t.size());
    std::vector<SsCONTROL> p(m);
    SsCONTROL W[2];
    for (int i = 0; i < m; ++i) {
        bsp_cvdif4d(seg->n, seg->k, seg->knot, seg->control, t[i], 0, W);
        p[i] = W[0];
    }
    bsp_cvdif4d(seg->n, seg->k, seg->knot, seg->control, t.front(), 1, W);
    const SsCONTROL d0 = W[1];
    bsp_cvdif4d(seg->n, seg->k, seg->knot, seg->control, t.back(), 1, W);
    const SsCONTROL d1 = W[1];
    CURVE* c = bsp_cvnew(m + 2, 4);
    if (!c)
        return nullptr;
    // Four equal knots at either end clamp the curve. With m = 5 there are 7 control points and 11
    // knots: indices 0 to 3 and 7 to 10 hold the ends, and the loop below puts t[1] to t[3] at 4
    // to 6.
    for (int i = 0; i < 4; ++i) {
        c->knot[i] = t.front();
        c->knot[m + 2 + i] = t.back();
    }
    for (int i = 1; i < m - 1; ++i)
        c->knot[3 + i] = t[i];
    c->form = BSP_FORM_FREE;
    if (!bspcv_cubic_c1inp4d(m, t.data(), p.data(), d0, d1, c->control)) {
        bsp_cvdel(c);
        return nullptr;
    }
    return c;
}

// The distinct knots of the reference segment, the first and the last
// interior one dropped where they crowd an end.
std::vector<double> CleanedKnots(const CURVE* ref) {
    std::vector<double> t;
    for (int i = ref->k - 1; i <= ref->n; ++i)
        if (t.empty() || ref->knot[i] > t.back())
            t.push_back(ref->knot[i]);
    if (t.size() < 2)
        return t;
    // An interior knot crowds an end when it lies within 5 percent of the mean spacing. For 0,
    // 0.01, 0.5, 1 the mean is 0.333 and C about 0.0167, so 0.01 is dropped. The next gap must be
    // at least C, so a knot inside a tight cluster stays, and the size test keeps at least one
    // interior knot.
    const double C = 0.05 * (t.back() - t.front()) / static_cast<double>(t.size() - 1);
    if (t.size() > 3 && t[1] - t[0] <= C && t[2] - t[1] >= C)
        t.erase(t.begin() + 1);
    // The size is taken again because the front test may have removed a knot, which can leave too
    // few for a removal at the back.
    const size_t n = t.size();
    if (n > 3 && t[n - 1] - t[n - 2] <= C && t[n - 2] - t[n - 3] >= C)
        t.erase(t.end() - 2);
    return t;
}

// One family cut at its crossings with the other's interior curves: pieces
// [curve][position] on [mean[position], mean[position + 1]], raised to
// order 4, common knots per position, then refitted on the reference's
// cleaned knots.
bool CutFamily(int count, CURVE* const* curves, int positions,
               const std::vector<std::vector<double>>& cuts, const std::vector<double>& mean,
               int ref, std::vector<std::vector<CURVE*>>* out) {
    // The raw pieces are temporary and are freed on every way out of this function. The refitted
    // ones go straight into the output, where the owner of that table releases them even if a
    // later piece fails.
    std::vector<std::vector<CURVE*>> raw(count, std::vector<CURVE*>(positions, nullptr));
    auto freeRaw = [&] {
        for (auto& row : raw)
            for (CURVE* c : row)
                bsp_cvdel(c);
    };
    for (int i = 0; i < count; ++i) {
        if (!bsp_cvsplit_multi(curves[i], positions - 1, cuts[i].data(), raw[i].data())) {
            std::printf("> Error : bsp_cvnet_prepare: curve %d cannot be cut at its crossings\n",
                        i + 1);
            freeRaw();
            return false;
        }
        for (int p = 0; p < positions; ++p) {
            // Raising goes on until the order is 4; a piece of order 2 takes more than one pass if
            // a call raises it by one. A failed raise leaves a null slot, which ends the loop and
            // is caught just below.
            while (raw[i][p] && raw[i][p]->k < 4) {
                CURVE* up = nullptr;
                bsp_ordraise(raw[i][p], &up);
                Replace(&raw[i][p], up);
            }
            if (!raw[i][p]) {
                freeRaw();
                return false;
            }
            // Pieces at the same position must share one domain before their knots can be merged.
            // The original cuts differ from curve to curve; the averaged interval replaces them.
            bsp_cvreparameter(raw[i][p], mean[p], mean[p + 1]);
        }
    }
    std::vector<CURVE*> column(count);
    for (int p = 0; p < positions; ++p) {
        for (int i = 0; i < count; ++i)
            column[i] = raw[i][p];
        bsp_cvraise_common(count, column.data());
        bsp_cvknot_merge(count, column.data());
        // The two calls above work on the pointer array and may put new curves into it, so the
        // pointers are copied back for the later cleanup to free the current records.
        for (int i = 0; i < count; ++i)
            raw[i][p] = column[i];
    }
    out->assign(count, std::vector<CURVE*>(positions, nullptr));
    bool ok = true;
    for (int p = 0; p < positions && ok; ++p) {
        // One knot list, taken from the reference curve, serves the whole position. The refitted
        // pieces at that position therefore have identical knots, also after crowded knots are
        // dropped.
        const std::vector<double> t = CleanedKnots(raw[ref][p]);
        ok = t.size() >= 2;
        for (int i = 0; i < count && ok; ++i) {
            (*out)[i][p] = Refit(raw[i][p], t);
            ok = (*out)[i][p] != nullptr;
        }
    }
    freeRaw();
    if (!ok)
        std::printf("> Error : bsp_cvnet_prepare: a piece cannot be refitted\n");
    return ok;
}

// There are b curves in the first family and a in the second, and the reference indices count from
// 0. The curves are reversed, trimmed and reparametrised in the caller's slots, so after a return
// of 0 they may already have changed. The grid sizes and break lists are optional outputs, written
// once the rest has succeeded.
short PrepareBody(int a, int b, int refFirst, int refSecond, CURVE** first, CURVE** second,
                  CvnetTables* X, int* gridU, int* gridV, CvnetPieces* pieces,
                  std::vector<double>* ubreak, std::vector<double>* vbreak) {
    if (a < 2 || b < 2 || !first || !second || !X || !pieces || refFirst < 0 || refFirst >= b ||
        refSecond < 0 || refSecond >= a) {
        std::printf("> Error : bsp_cvnet_prepare: a network needs two curves of each family\n");
        return 0;
    }
    for (int i = 0; i < b; ++i)
        if (!bsp_cvcheck(first[i]))
            return 0;
    for (int j = 0; j < a; ++j)
        if (!bsp_cvcheck(second[j]))
            return 0;
    X->a = a;
    X->b = b;
    X->tFirst.assign(static_cast<size_t>(a) * b, 0.0);
    X->tSecond.assign(static_cast<size_t>(a) * b, 0.0);
    X->point.assign(static_cast<size_t>(a) * b, SsPOINT{0, 0, 0});
    // Tables are stored by second-family curve j, then first-family curve i. With b = 4, the
    // crossing of j = 2 and i = 1 is entry 9.
    auto at = [&](int j, int i) { return static_cast<size_t>(j) * b + i; };
    auto cross = [&](int j, int i) {
        const size_t e = at(j, i);
        if (Crossing(first[i], second[j], &X->tFirst[e], &X->tSecond[e], &X->point[e]))
            return true;
        std::printf("> Error : bsp_cvnet_prepare: curves %d and %d do not cross\n", i + 1, j + 1);
        return false;
    };
    // The second family against the first and the last first-family curve.
    for (int j = 0; j < a; ++j) {
        // The two outer first-family curves are enough to give a second-family curve its direction
        // and ends. The inner crossings wait until both families are oriented, so their parameters
        // need no later mapping.
        if (!cross(j, 0) || !cross(j, b - 1))
            return 0;
        if (!Orient(&second[j], &X->tSecond[at(j, 0)], &X->tSecond[at(j, b - 1)], {},
                    X->point[at(j, 0)], X->point[at(j, b - 1)]))
            return 0;
    }
    // The first family against the first and the last second-family curve.
    for (int i = 0; i < b; ++i) {
        if (i > 0 && i < b - 1 && (!cross(0, i) || !cross(a - 1, i)))
            return 0;
        // The outer first-family curves were already crossed with every second-family curve above,
        // so their inner parameters must follow a reversal. For the inner curves those entries are
        // still unset.
        std::vector<double*> others;
        for (int j = 1; j < a - 1; ++j)
            if (i == 0 || i == b - 1)
                others.push_back(&X->tFirst[at(j, i)]);
        if (!Orient(&first[i], &X->tFirst[at(0, i)], &X->tFirst[at(a - 1, i)], others,
                    X->point[at(0, i)], X->point[at(a - 1, i)]))
            return 0;
    }
    for (int j = 1; j < a - 1; ++j)
        for (int i = 1; i < b - 1; ++i)
            if (!cross(j, i))
                return 0;
    // Every parameter onto 0 .. 1 with its curve.
    for (int j = 0; j < a; ++j)
        for (int i = 0; i < b; ++i) {
            // This must come before the reparametrisation below, because it reads the old domain
            // from the knots. On a domain 2 .. 6, a parameter of 3 becomes 0.25.
            const size_t e = at(j, i);
            const CURVE* f = first[i];
            const CURVE* s = second[j];
            X->tFirst[e] = (X->tFirst[e] - StartOf(f)) / (EndOf(f) - StartOf(f));
            X->tSecond[e] = (X->tSecond[e] - StartOf(s)) / (EndOf(s) - StartOf(s));
        }
    for (int i = 0; i < b; ++i)
        bsp_cvreparameter(first[i], 0, 1);
    for (int j = 0; j < a; ++j)
        bsp_cvreparameter(second[j], 0, 1);
    // Where each curve stands across the other family, on average.
    std::vector<double> meanSecond(a, 0.0), meanFirst(b, 0.0);
    // Crossings at 0.4 and 0.6 on two first-family curves place the second-family curve at 0.5.
    // These averages become the break values shared by the patches.
    for (int j = 0; j < a; ++j) {
        for (int i = 0; i < b; ++i)
            meanSecond[j] += X->tFirst[at(j, i)] / b;
    }
    for (int i = 0; i < b; ++i) {
        for (int j = 0; j < a; ++j)
            meanFirst[i] += X->tSecond[at(j, i)] / a;
    }
    // The outer curves bound the surface, so their positions are set exactly to 0 and 1, whatever
    // short tails or rounding left in the averages.
    meanSecond.front() = meanFirst.front() = 0.0;
    meanSecond.back() = meanFirst.back() = 1.0;
    // Breaks must increase strictly, since two equal ones would give pieces an empty interval. The
    // negated comparison also rejects a NaN.
    for (int j = 1; j < a; ++j)
        if (!(meanSecond[j] > meanSecond[j - 1])) {
            std::printf("> Error : bsp_cvnet_prepare: the second family is out of order\n");
            return 0;
        }
    for (int i = 1; i < b; ++i)
        if (!(meanFirst[i] > meanFirst[i - 1])) {
            std::printf("> Error : bsp_cvnet_prepare: the first family is out of order\n");
            return 0;
        }
    // Only inner crossings are cuts: a first-family curve gets a - 2 of them and falls into a - 1
    // pieces. With two curves in the other family the list is empty and the curve stays whole.
    std::vector<std::vector<double>> cutsFirst(b), cutsSecond(a);
    for (int i = 0; i < b; ++i)
        for (int j = 1; j < a - 1; ++j)
            cutsFirst[i].push_back(X->tFirst[at(j, i)]);
    for (int j = 0; j < a; ++j)
        for (int i = 1; i < b - 1; ++i)
            cutsSecond[j].push_back(X->tSecond[at(j, i)]);
    if (!CutFamily(b, first, a - 1, cutsFirst, meanSecond, refFirst, &pieces->first) ||
        !CutFamily(a, second, b - 1, cutsSecond, meanFirst, refSecond, &pieces->second))
        return 0;
    // Every piece runs exactly between its corners.
    for (int i = 0; i < b; ++i)
        for (int j = 0; j + 1 < a; ++j)
            bsp_cvmove_ends(pieces->first[i][j], X->point[at(j, i)], X->point[at(j + 1, i)]);
    // Both families take their ends from the same point table, so the four pieces around a patch
    // meet in common corners even where the original curves merely passed close to each other.
    for (int j = 0; j < a; ++j)
        for (int i = 0; i + 1 < b; ++i)
            bsp_cvmove_ends(pieces->second[j][i], X->point[at(j, i)], X->point[at(j, i + 1)]);
    if (ubreak)
        ubreak->assign(meanFirst.begin(), meanFirst.end());
    if (vbreak)
        vbreak->assign(meanSecond.begin(), meanSecond.end());
    if (gridU)
        *gridU = b;
    if (gridV)
        *gridV = a;
    return 1;
}

// The reference numbers count from 1 here and are lowered by one for the preparation. The tables
// and pieces are locals and are released on return.
SURFACE* CvnetBody(int type, int a, int b, int refFirst, int refSecond, CURVE** first,
                   CURVE** second) {
    CvnetTables X;
    CvnetPieces pieces;
    int gu = 0, gv = 0;
    std::vector<double> ub, vb;
    if (!bsp_cvnet_prepare(a, b, refFirst - 1, refSecond - 1, first, second, &X, &gu, &gv, &pieces,
                           &ub, &vb))
        return nullptr;
    // The kernel's rows: first[i][j] along the first family, second[j][i]
    // along the second.
    std::vector<CURVE*const*> rowsFirst(b), rowsSecond(a);
    for (int i = 0; i < b; ++i)
        rowsFirst[i] = pieces.first[i].data();
    for (int j = 0; j < a; ++j)
        rowsSecond[j] = pieces.second[j].data();
    std::vector<std::vector<SURFACE*>> sets[3];
    std::vector<SURFACE**> rows[3];
    for (int s = 0; s < 3; ++s) {
        sets[s].assign(b - 1, std::vector<SURFACE*>(a - 1, nullptr));
        for (int i = 0; i < b - 1; ++i)
            rows[s].push_back(sets[s][i].data());
    }
    // The patch routine takes the second family first, with the counts in the order b, a. Its u
    // direction follows the breaks across the first family, and v those across the second.
    if (!bsp_sfgen_cvnet_patches(b, a, rowsSecond.data(), rowsFirst.data(), ub.data(), vb.data(),
                                 rows[0].data(), rows[1].data(), rows[2].data()))
        return nullptr;
    // Type 1 picks the first set and type 2 the second; any other value picks the third.
    const int chosen = type == 1 ? 0 : type == 2 ? 1 : 2;
    std::vector<SURFACE* const*> joined(b - 1);
    for (int i = 0; i < b - 1; ++i)
        joined[i] = sets[chosen][i].data();
    SURFACE* out = nullptr;
    composite_patch(b - 1, a - 1, joined.data(), &out);
    // The three sets are freed after the joining, including the one that was joined, because the
    // result is a surface of its own.
    for (auto& set : sets)
        for (auto& row : set)
            for (SURFACE* s : row)
                bsp_sfdel(s);
    if (out)
        out->type = 0;
    return out;
}

// Homogeneous translate by d then scale by r about o.
void MoveScale(int n, SsCONTROL* P, SsPOINT d, SsPOINT o, double r) {
    for (int i = 0; i < n; ++i) {
        const double w = P[i].w;
        const SsPOINT p = addvec(makevec(P[i]), d);
        const SsPOINT q = addvec(o, mulvec(r, subvec(p, o)));
        P[i] = getcon(q.x, q.y, q.z, w);
    }
}

// Moves a cubic's ends to A and B while roughly keeping its shape. Two scaled copies are made, one
// starting at A and one ending at B, then blended from the first to the second and interpolated on
// the old knots. Simple interior knots are required because the n - 2 distinct knots of the
// domain, with two end derivatives, must fix n control points.
short MoveEndsBody(CURVE* cv, SsPOINT A, SsPOINT B) {
    if (!bsp_cvcheck(cv) || cv->k != 4)
        return 0;
    if (bsp_cvinq_multiknot(cv)) {
        std::printf("> Curve has a multiple interior knot \n");
        std::printf("> Transform can't be performed \n");
        return 0;
    }
    const int n = cv->n;
    const SsPOINT S = PointOf(cv, StartOf(cv)), E = PointOf(cv, EndOf(cv));
    // The targets may come in either order; the one nearer the curve's start becomes the new
    // start, so the curve keeps its direction.
    if (dist_ptpt(B, S) < dist_ptpt(A, S))
        std::swap(A, B);
    // The scale is the ratio of the new to the old end distance, for example 1.5 when ends 2 apart
    // must become 3 apart. A curve whose ends coincide has no such ratio and is refused.
    const double span = dist_ptpt(E, S);
    if (!(span > 0))
        return 0;
    const double r = dist_ptpt(B, A) / span;
    std::vector<SsCONTROL> c1(cv->control, cv->control + n), c2(c1);
    MoveScale(n, c1.data(), subvec(A, S), A, r);
    MoveScale(n, c2.data(), subvec(B, E), B, r);
    const double* U = cv->knot;
    const int m = n - 2;
    std::vector<double> t(U + 3, U + n + 1);
    std::vector<SsCONTROL> p(m);
    SsCONTROL W1[2], W2[2];
    for (int i = 0; i < m; ++i) {
        // The blend weight s runs from 0 at the start to 1 at the end; a quarter of the way along
        // it is 0.0625 * 2.5 = 0.15625. Its slope is zero at both ends, which is why the end
        // derivatives below can be taken from c1 and c2 alone.
        const double h = (t[i] - U[3]) / (U[n] - U[3]), s = h * h * (3.0 - 2.0 * h);
        bsp_cvdif4d(n, 4, U, c1.data(), t[i], 0, W1);
        bsp_cvdif4d(n, 4, U, c2.data(), t[i], 0, W2);
        p[i] = addcon(mulcon(1.0 - s, W1[0]), mulcon(s, W2[0]));
    }
    bsp_cvdif4d(n, 4, U, c1.data(), U[3], 1, W1);
    bsp_cvdif4d(n, 4, U, c2.data(), U[n], 1, W2);
    std::vector<SsCONTROL> out(n);
    // The solution goes into a separate array, so a failed interpolation leaves the curve's
    // control points as they were.
    if (!bspcv_cubic_c1inp4d(m, t.data(), p.data(), W1[1], W2[1], out.data()))
        return 0;
    std::copy(out.begin(), out.end(), cv->control);
    return 1;
}

} // namespace

short bsp_cvnet_prepare(int a, int b, int refFirst, int refSecond, CURVE** first, CURVE** second,
                        CvnetTables* tables, int* gridU, int* gridV, CvnetPieces* pieces,
                        std::vector<double>* ubreak, std::vector<double>* vbreak) {
    return detail::Guarded("bsp_cvnet_prepare", static_cast<short>(0), [&] {
        return PrepareBody(a, b, refFirst, refSecond, first, second, tables, gridU, gridV, pieces,
                           ubreak, vbreak);
    });
}

SURFACE* bsp_sfgen_cvnet(int type, int a, int b, int refFirst, int refSecond, CURVE** first,
                         CURVE** second) {
    return detail::Guarded("bsp_sfgen_cvnet", static_cast<SURFACE*>(nullptr), [&] {
        return CvnetBody(type, a, b, refFirst, refSecond, first, second);
    });
}

// Returns 0 for a null or empty curve as well, so a 0 does not show that the curve is valid. The
// repeated knots at the two ends are not examined.
short bsp_cvinq_multiknot(const CURVE* cv) {
    if (!cv || cv->n < 1 || cv->k < 1)
        return 0;
    std::vector<int> mult(static_cast<size_t>(cv->n + cv->k), 0);
    int count = 0;
    bsp_knotmul(cv->n, cv->k, cv->knot, &count, mult.data());
    for (int i = cv->k; i < cv->n;) {
        if (mult[i] > 1)
            return 1;
        // Skips the whole run of equal knots. The lower bound of 1 keeps the loop moving if a
        // multiplicity of 0 is stored.
        i += std::max(mult[i], 1);
    }
    return 0;
}

short bsp_cvmove_ends(CURVE* cv, SsPOINT A, SsPOINT B) {
    return detail::Guarded("bsp_cvmove_ends", static_cast<short>(0),
                           [&] { return MoveEndsBody(cv, A, B); });
}

// Fills the m + 6 knots of a clamped cubic through m points, with the point parameters at knot[3]
// to knot[m + 2]. The stride lets it read a grid column in place. Two points need no interior
// knots.
void bsp_param_modchord(int m, const SsPOINT* p, int stride, double* knot) {
    for (int i = 0; i < 4; ++i) {
        knot[i] = 0.0;
        knot[m + 2 + i] = 1.0;
    }
    if (m < 3)
        return;
    std::vector<double> L(m), kappa(m, 0.0);
    std::vector<SsPOINT> chord(m);
    for (int i = 1; i < m; ++i) {
        chord[i] = subvec(p[i * stride], p[(i - 1) * stride]);
        L[i] = magvec(chord[i]);
    }
    // A bend at a point lengthens the two intervals beside it. For chords 1 and 3 in a straight
    // line the middle knot is 0.25; with a right angle between them the addition is about 1.767 on
    // either side, and the knot becomes 2.767 / 7.534, about 0.367.
    for (int i = 1; i <= m - 2; ++i) {
        const double sum = L[i] + L[i + 1];
        if (!(L[i] > 0 && L[i + 1] > 0))
            continue;
        // Rounding can push the cosine slightly past 1, where acos would give NaN. Turns sharper
        // than a right angle count as a right angle.
        const double c = std::clamp(dot(chord[i], chord[i + 1]) / (L[i] * L[i + 1]), -1.0, 1.0);
        const double theta = std::min(std::acos(c), 1.5707963267948966);
        kappa[i] = 1.5 * L[i] * L[i + 1] * theta / sum;
    }
    std::vector<double> ell(m, 0.0);
    // The last interval is counted here because it has a bend on one side only and no interior
    // knot after it.
    double T = L[m - 1] + kappa[m - 2];
    for (int i = 1; i <= m - 2; ++i) {
        ell[i] = L[i] + kappa[i - 1] + kappa[i];
        T += ell[i];
    }
    double run = 0.0;
    for (int i = 1; i <= m - 2; ++i) {
        run += ell[i];
        // Coinciding points: uniform knots.
        knot[3 + i] = T > 0 ? run / T : static_cast<double>(i) / (m - 1);
    }
}

namespace {

// The grid holds n rows of m points, with u along a row. The surface has a single knot vector per
// direction, so the knots of the separate rows, and likewise of the columns, are averaged.
SURFACE* CubicInterpolBody(int m, int n, const SsPOINT* grid) {
    if (m < 2 || n < 2 || !grid)
        return nullptr;
    std::vector<double> ku(m + 6, 0.0), kv(n + 6, 0.0), k(std::max(m, n) + 6);
    for (int j = 0; j < n; ++j) {
        bsp_param_modchord(m, grid + static_cast<size_t>(j) * m, 1, k.data());
        for (int i = 0; i < m + 6; ++i)
            ku[i] += k[i] / n;
    }
    for (int i = 0; i < m; ++i) {
        bsp_param_modchord(n, grid + i, m, k.data());
        for (int j = 0; j < n + 6; ++j)
            kv[j] += k[j] / m;
    }
    // The parameters are copied from the averaged knots instead of being computed again, so they
    // match them exactly even if the summed shares do not reach exactly 1.
    const std::vector<double> tu(ku.begin() + 3, ku.begin() + m + 3);
    const std::vector<double> tv(kv.begin() + 3, kv.begin() + n + 3);
    auto P = [&](int i, int j) { return grid[static_cast<size_t>(j) * m + i]; };
    std::vector<std::vector<SsCONTROL>> g(m, std::vector<SsCONTROL>(n));
    std::vector<SsCONTROL*> rows(m);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j)
            g[i][j] = makecon(P(i, j));
        rows[i] = g[i].data();
    }
    // Derivatives are differences of points, so their weight is 0. The boundary derivatives are
    // the first and last chords of each row and column, and the corner twists are zero.
    auto vec = [](SsPOINT d) { return SsCONTROL{d.x, d.y, d.z, 0.0}; };
    std::vector<SsCONTROL> du0(n), du1(n), dv0(m), dv1(m);
    for (int j = 0; j < n; ++j) {
        du0[j] = vec(subvec(P(1, j), P(0, j)));
        du1[j] = vec(subvec(P(m - 1, j), P(m - 2, j)));
    }
    for (int i = 0; i < m; ++i) {
        dv0[i] = vec(subvec(P(i, 1), P(i, 0)));
        dv1[i] = vec(subvec(P(i, n - 1), P(i, n - 2)));
    }
    SsCONTROL* deriv[4] = {du0.data(), du1.data(), dv0.data(), dv1.data()};
    const SsCONTROL twist[4] = {};
    SURFACE* sf = bsp_sfnew(m + 2, 4, n + 2, 4);
    if (!sf)
        return nullptr;
    std::copy(ku.begin(), ku.end(), sf->uknot);
    std::copy(kv.begin(), kv.end(), sf->vknot);
    if (!bspsf_cubic_c1inp4d(m, n, tu.data(), tv.data(), rows.data(), deriv, twist, sf->control)) {
        bsp_sfdel(sf);
        return nullptr;
    }
    return sf;
}

SURFACE* InterpolCvnetBody(int m, int n, const SsPOINT* grid) {
    if (m < 3 || n < 3 || !grid)
        return nullptr;
    std::vector<CURVE*> rows(n, nullptr), cols(m, nullptr);
    std::vector<SsPOINT> column(n);
    bool ok = true;
    for (int j = 0; j < n && ok; ++j)
        ok = (rows[j] = bspcv_cubic_interpol(m, grid + static_cast<size_t>(j) * m)) != nullptr;
    for (int i = 0; i < m && ok; ++i) {
        // The curve interpolation reads consecutive points, so a column has to be gathered first,
        // whereas a row can be passed in place.
        for (int j = 0; j < n; ++j)
            column[j] = grid[static_cast<size_t>(j) * m + i];
        ok = (cols[i] = bspcv_cubic_interpol(n, column.data())) != nullptr;
    }
    // The n rows form the first family and the m columns the second, which is why m is passed
    // before n. Type 3 selects the third patch set.
    SURFACE* sf = ok ? bsp_sfgen_cvnet(3, m, n, 1, 1, rows.data(), cols.data()) : nullptr;
    // The arrays are read after the network call because it may have replaced the curves in them;
    // pointers saved beforehand could already be freed.
    for (CURVE* c : rows)
        bsp_cvdel(c);
    for (CURVE* c : cols)
        bsp_cvdel(c);
    return sf;
}

} // namespace

SURFACE* bspsf_cubic_interpol(int m, int n, const SsPOINT* grid) {
    return detail::Guarded("bspsf_cubic_interpol", static_cast<SURFACE*>(nullptr),
                           [&] { return CubicInterpolBody(m, n, grid); });
}

SURFACE* bsp_sfinterpol_cvnet(int m, int n, const SsPOINT* grid) {
    return detail::Guarded("bsp_sfinterpol_cvnet", static_cast<SURFACE*>(nullptr),
                           [&] { return InterpolCvnetBody(m, n, grid); });
}

} // namespace pncurves
