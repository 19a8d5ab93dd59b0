/*
 * Refines B-spline curves and surfaces without changing their shape, by knot insertion, Bezier
 * splitting and conversion to Bezier pieces. Insertion rests on bsp_boehm_insert, which handles
 * one line of points; the surface versions run it over the rows or columns of the net. Splitting
 * rests on one in-place de Casteljau routine with a stride, and conversion on blossoms taken at
 * the ends of the pieces. Nets are stored with the u index running fastest, so a row is contiguous
 * and the points of a column lie nu apart.
 */
#include "pncurves/refine.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "blossom.h"
#include "pncurves/vector.h"

namespace pncurves {

// Returns the span index r, or -1 with the arrays untouched. On success the old arrays are freed
// and replaced, so they must come from malloc. With k = 3, knots 0 0 0 1 1 1 and t = 0.5 inserted
// once, r is 2 and the points become P0, (P0 + P1) / 2, (P1 + P2) / 2, P2.
int bsp_boehm_insert(int* n, int* k, double** knot, SsCONTROL** control, double t, int times) {
    const int N = *n, K = *k;
    double* U = *knot;
    if (times < 0 || K < 1 || N < K || !U || !*control || !(t >= U[K - 1] && t <= U[N]) ||
        static_cast<long long>(N) + K + times > INT_MAX)
        return -1;
    // U[r] < t <= U[r+1]; the start of the range belongs to the first span.
    int r = K - 1;
    if (t > U[K - 1]) {
        while (r < N - 1 && !(U[r] < t && t <= U[r + 1]))
            ++r;
    }
    double* V = static_cast<double*>(std::malloc(sizeof(double) * (N + K + times)));
    SsCONTROL* P = static_cast<SsCONTROL*>(std::malloc(sizeof(SsCONTROL) * (N + times)));
    if (!V || !P) {
        std::free(V);
        std::free(P);
        return -1;
    }
    std::memcpy(V, U, sizeof(double) * (N + K));
    std::memcpy(P, *control, sizeof(SsCONTROL) * N);
    for (int j = 1; j <= times; ++j) {
        for (int m = N + j - 1; m >= r + 1; --m)
            P[m] = P[m - 1];
        // Runs downwards because P[i] needs P[i - 1] as the previous round left it. U remains the
        // old knot vector in all rounds, and the index i + K - j counts on that. An interval of no
        // length gets a = 1, which leaves the point alone.
        for (int i = r; i >= r - K + j + 1 && i >= 1; --i) {
            const double den = U[i + K - j] - U[i];
            const double a = den > 0.0 ? (t - U[i]) / den : 1.0;
            P[i] = addcon(mulcon(1 - a, P[i - 1]), mulcon(a, P[i]));
        }
    }
    for (int i = N + K - 1; i >= r + 1; --i)
        V[i + times] = V[i];
    for (int i = 1; i <= times; ++i)
        V[r + i] = t;
    std::free(U);
    std::free(*control);
    *knot = V;
    *control = P;
    *n = N + times;
    return r;
}

// Inserts into copies, so the curve changes only after success. The result is a span index, with
// -1 for failure, whereas bsp_boehm_u and bsp_boehm_v return 1 or 0.
int bsp_boehm(CURVE* c, double t, int times) {
    if (!c || !c->knot || !c->control || c->k < 1 || c->n < c->k)
        return -1;
    const int count = c->n + c->k;
    double* U = static_cast<double*>(std::malloc(sizeof(double) * count));
    SsCONTROL* P = static_cast<SsCONTROL*>(std::malloc(sizeof(SsCONTROL) * c->n));
    if (!U || !P) {
        std::free(U);
        std::free(P);
        return -1;
    }
    std::memcpy(U, c->knot, sizeof(double) * count);
    std::memcpy(P, c->control, sizeof(SsCONTROL) * c->n);
    int n = c->n, k = c->k;
    const int r = bsp_boehm_insert(&n, &k, &U, &P, t, times);
    if (r < 0) {
        std::free(U);
        std::free(P);
        return -1;
    }
    std::free(c->knot);
    std::free(c->control);
    c->knot = U;
    c->control = P;
    c->n = n;
    return r;
}

namespace {

// Inserts t into every line of the net: `lines` lines of `count` points,
// point i of line j at control[j * lineStep + i * pointStep].
int boehmNet(SURFACE* s, bool inU, double t, int times) {
    const int count = inU ? s->nu : s->nv;
    const int order = inU ? s->ku : s->kv;
    // A reference to the surface's own pointer: the assignment near the end installs the new knot
    // vector in the surface.
    double*& knots = inU ? s->uknot : s->vknot;
    const int lines = inU ? s->nv : s->nu;
    auto at = [&](int line, int i) -> long long {
        return inU ? static_cast<long long>(line) * s->nu + i
                   : static_cast<long long>(i) * s->nu + line;
    };
    std::vector<SsCONTROL> line(static_cast<size_t>(count));
    std::vector<SsCONTROL*> refined(static_cast<size_t>(lines), nullptr);
    double* newKnots = nullptr;
    int newCount = count;
    bool ok = count >= order && order >= 1;
    for (int j = 0; ok && j < lines; ++j) {
        for (int i = 0; i < count; ++i)
            line[i] = s->control[at(j, i)];
        int n = count, k = order;
        double* U = static_cast<double*>(std::malloc(sizeof(double) * (count + order)));
        SsCONTROL* P = static_cast<SsCONTROL*>(std::malloc(sizeof(SsCONTROL) * count));
        if (U && P) {
            std::memcpy(U, knots, sizeof(double) * (count + order));
            std::memcpy(P, line.data(), sizeof(SsCONTROL) * count);
        }
        if (!U || !P || bsp_boehm_insert(&n, &k, &U, &P, t, times) < 0) {
            std::free(U);
            std::free(P);
            ok = false;
            break;
        }
        refined[j] = P;
        newCount = n;
        // The lines share one knot vector and get the same t, so the first result serves the whole
        // net.
        if (j == 0)
            newKnots = U;
        else
            std::free(U);
    }
    const long long points = static_cast<long long>(newCount) * lines;
    SsCONTROL* net = nullptr;
    if (ok && points <= INT_MAX)
        net = static_cast<SsCONTROL*>(std::malloc(sizeof(SsCONTROL) * points));
    if (!net) {
        std::printf("> Error : bsp_boehm !!!\n");
        std::free(newKnots);
        for (SsCONTROL* P : refined)
            std::free(P);
        return 0;
    }
    if (inU)
        s->nu = newCount;
    else
        s->nv = newCount;
    for (int j = 0; j < lines; ++j)
        for (int i = 0; i < newCount; ++i)
            net[at(j, i)] = refined[j][i];
    for (SsCONTROL* P : refined)
        std::free(P);
    std::free(knots);
    std::free(s->control);
    knots = newKnots;
    s->control = net;
    return 1;
}

} // namespace

int bsp_boehm_u(SURFACE* s, double t, int times) {
    return boehmNet(s, true, t, times);
}

int bsp_boehm_v(SURFACE* s, double t, int times) {
    return boehmNet(s, false, t, times);
}

namespace {

// De Casteljau on m points spaced `step` apart: L receives the left piece in
// place of the points, R the right piece.
void casteljau(int m, SsCONTROL* L, SsCONTROL* R, long long step, double t) {
    const double s = 1 - t;
    if (m <= 0)
        return;
    R[(m - 1) * step] = L[(m - 1) * step];
    // Each round blends from the end down, so that L[q - 1] is still the old value, and its last
    // point becomes the next point of R, filled backwards. Points 0, 4, 4 at t = 0.5 leave L as 0,
    // 2, 3 and R as 3, 4, 4.
    for (int i = 1; i <= m - 1; ++i) {
        for (int q = m - 1; q >= i; --q)
            L[q * step] = addcon(mulcon(s, L[(q - 1) * step]), mulcon(t, L[q * step]));
        R[(m - 1 - i) * step] = L[(m - 1) * step];
    }
}

} // namespace

void bsp_bezcvsplit(int m, const SsCONTROL* P, double t, SsCONTROL* L, SsCONTROL* R) {
    if (m <= 0)
        return;
    std::memmove(L, P, sizeof(SsCONTROL) * m);
    casteljau(m, L, R, 1, t);
}

void bsp_bezsfusplit(int mu, int mv, const SsCONTROL* P, double t, SsCONTROL* L, SsCONTROL* R) {
    if (mu <= 0 || mv <= 0)
        return;
    std::memmove(L, P, sizeof(SsCONTROL) * mu * mv);
    for (int r = 0; r < mv; ++r)
        casteljau(mu, L + static_cast<long long>(r) * mu, R + static_cast<long long>(r) * mu, 1, t);
}

void bsp_bezsfvsplit(int mu, int mv, const SsCONTROL* P, double t, SsCONTROL* L, SsCONTROL* R) {
    if (mu <= 0 || mv <= 0)
        return;
    // memmove, because P and L may be the same array, as they are when bsp_bezsfsplit calls this.
    // R must be a separate one.
    std::memmove(L, P, sizeof(SsCONTROL) * mu * mv);
    for (int c = 0; c < mu; ++c)
        casteljau(mv, L + c, R + c, mu, t);
}

// A is low in u and v, B high in u, C high in v and D high in both. The u split has to come first:
// it fills A and B, which then serve as input and as lower half of the v splits.
void bsp_bezsfsplit(int mu, int mv, const SsCONTROL* P, double u, double v, SsCONTROL* A,
                    SsCONTROL* B, SsCONTROL* C, SsCONTROL* D) {
    bsp_bezsfusplit(mu, mv, P, u, A, B);
    bsp_bezsfvsplit(mu, mv, A, v, A, C);
    bsp_bezsfvsplit(mu, mv, B, v, B, D);
}

// ---- Bezier form ----

namespace {

// The ends of the Bezier pieces: the start of the range, then each knot run
// from index k up to n as bsp_knotmul walks them.
std::vector<double> pieceEnds(int n, int k, const double* U) {
    std::vector<double> ends{U[k - 1]};
    int i = k;
    while (i <= n) {
        int r = 1;
        // A run counts at most k - 1 equal knots. With k = 3, n = 4 and knots 0 0 0 1 2 2 2 the
        // ends are 0, 1 and 2, so there are two pieces.
        while (r < k - 1 && i + r < n + k && U[i + r] == U[i])
            ++r;
        ends.push_back(U[i]);
        i += r;
    }
    return ends;
}

// The k Bezier points of the curve (points spaced `stride` apart) on
// [a, b]: the blossoms at a^(k-1-i) b^i on the span that holds the piece.
void bezierPiece(int n, int k, const double* U, const SsCONTROL* P, long long stride, double a,
                 double b, SsCONTROL* out, long long outStride) {
    // The midpoint picks the span, because a and b lie on knots and would each fit two spans.
    const int r = detail::pieceSpan(n, k, U, 0.5 * (a + b));
    double args[BSP_MAX_ORDER];
    for (int i = 0; i < k; ++i) {
        // For k = 4 and i = 1 the arguments are a, a, b.
        for (int j = 0; j < k - 1; ++j)
            args[j] = j < k - 1 - i ? a : b;
        out[i * outStride] = detail::blossom(k, U, P, static_cast<int>(stride), r, args);
    }
}

bool convertible(int n, int k, const double* U, const void* P) {
    return U && P && k >= 1 && k <= BSP_MAX_ORDER && n >= k && U[k - 1] < U[n];
}

bool convertible(const SURFACE* sf) {
    return sf && convertible(sf->nu, sf->ku, sf->uknot, sf->control) &&
           convertible(sf->nv, sf->kv, sf->vknot, sf->control);
}

// Joined Bezier points of one line of points (count n, order k), written
// out[j * outStride], j < segments (k-1) + 1.
void joinedLine(int n, int k, const double* U, const SsCONTROL* P, long long stride,
                const std::vector<double>& ends, SsCONTROL* out, long long outStride) {
    // Neighbouring pieces share an end point, so piece s starts at s * (k - 1) and writes over the
    // last point of the piece before it with the same point. Two pieces of order 4 take 7 points.
    for (size_t s = 0; s + 1 < ends.size(); ++s)
        bezierPiece(n, k, U, P, stride, ends[s], ends[s + 1],
                    out + static_cast<long long>(s) * (k - 1) * outStride, outStride);
}

} // namespace

// out[s] needs room for k points. The pieces are counted from the knots and `segments` only caps
// them. An unusable curve leaves out unwritten, without a message.
void bsp_cvtobez1(const CURVE* cv, int segments, const int* /*mult*/, SsCONTROL** out) {
    if (!cv || !convertible(cv->n, cv->k, cv->knot, cv->control))
        return;
    const std::vector<double> ends = pieceEnds(cv->n, cv->k, cv->knot);
    for (int s = 0; s < segments && s + 1 < static_cast<int>(ends.size()); ++s)
        bezierPiece(cv->n, cv->k, cv->knot, cv->control, 1, ends[s], ends[s + 1], out[s], 1);
}

// out needs room for (k - 1) points per piece plus one; the caller has to work out the number of
// pieces beforehand.
void bsp_cvtobez2(const CURVE* cv, const int* /*mult*/, SsCONTROL* out) {
    if (!cv || !convertible(cv->n, cv->k, cv->knot, cv->control))
        return;
    joinedLine(cv->n, cv->k, cv->knot, cv->control, 1, pieceEnds(cv->n, cv->k, cv->knot), out, 1);
}

void bsp_sftobez1(const SURFACE* sf, int segments_u, int segments_v, const int* /*mult_u*/,
                  const int* /*mult_v*/, SsCONTROL** patches) {
    if (!convertible(sf))
        return;
    const int ku = sf->ku, kv = sf->kv;
    const std::vector<double> eu = pieceEnds(sf->nu, ku, sf->uknot);
    const std::vector<double> ev = pieceEnds(sf->nv, kv, sf->vknot);
    const int su = std::min(segments_u, static_cast<int>(eu.size()) - 1);
    const int sv = std::min(segments_v, static_cast<int>(ev.size()) - 1);
    if (su <= 0 || sv <= 0)
        return;
    // Each net row in u into its Bezier pieces, then each Bezier column in v.
    const int nbu = su * ku;
    std::vector<SsCONTROL> rows(static_cast<size_t>(nbu) * sf->nv);
    for (int j = 0; j < sf->nv; ++j)
        for (int s = 0; s < su; ++s)
            bezierPiece(sf->nu, ku, sf->uknot, sf->control + static_cast<long long>(j) * sf->nu, 1,
                        eu[s], eu[s + 1], rows.data() + static_cast<long long>(j) * nbu + s * ku,
                        1);
    // Column c of u piece s begins at s * ku + c and its points lie nbu apart. Patches are indexed
    // with the caller's segments_u even where su is smaller, and their own points run fastest in
    // u.
    for (int s = 0; s < su; ++s)
        for (int c = 0; c < ku; ++c)
            for (int t = 0; t < sv; ++t)
                bezierPiece(sf->nv, kv, sf->vknot, rows.data() + s * ku + c, nbu, ev[t], ev[t + 1],
                            patches[s + segments_u * t] + c, ku);
}

void bsp_sftobez2(const SURFACE* sf, const int* /*mult_u*/, const int* /*mult_v*/, int nbu, int nbv,
                  SsCONTROL** out) {
    if (!convertible(sf))
        return;
    const int ku = sf->ku, kv = sf->kv;
    const std::vector<double> eu = pieceEnds(sf->nu, ku, sf->uknot);
    const std::vector<double> ev = pieceEnds(sf->nv, kv, sf->vknot);
    const int bu = static_cast<int>(eu.size() - 1) * (ku - 1) + 1;
    const int bv = static_cast<int>(ev.size() - 1) * (kv - 1) + 1;
    // Sizes too small for the joined net leave out unwritten. Otherwise out[i] receives the bv
    // points of u index i, in the order of v.
    if (nbu < bu || nbv < bv)
        return;
    std::vector<SsCONTROL> rows(static_cast<size_t>(bu) * sf->nv);
    for (int j = 0; j < sf->nv; ++j)
        joinedLine(sf->nu, ku, sf->uknot, sf->control + static_cast<long long>(j) * sf->nu, 1, eu,
                   rows.data() + static_cast<long long>(j) * bu, 1);
    std::vector<SsCONTROL> column(static_cast<size_t>(bv));
    for (int i = 0; i < bu; ++i) {
        joinedLine(sf->nv, kv, sf->vknot, rows.data() + i, bu, ev, column.data(), 1);
        std::copy(column.begin(), column.end(), out[i]);
    }
}

} // namespace pncurves
