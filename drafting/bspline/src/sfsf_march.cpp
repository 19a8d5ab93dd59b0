// Branches of two surfaces' intersection marched on the surfaces
// themselves: a step along the tangent both surfaces share, the point
// settled back onto both in the plane across the step. Where the tracer
// across flat pieces meets pieces that lie in each other's planes (a curve
// along a parameter line, on a border or a seam, through a point where
// branches cross) the march still finds the curve.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "pncurves/derivatives.h"
#include "pncurves/vector.h"
#include "sfsf_detail.h"

namespace pncurves::detail {

namespace {

bool Solve4(double A[4][4], double b[4], double x[4]) {
    for (int c = 0; c < 4; ++c) {
        int p = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(A[r][c]) > std::fabs(A[p][c]))
                p = r;
        if (!(std::fabs(A[p][c]) > 1e-300))
            return false;
        std::swap(A[p], A[c]);
        std::swap(b[p], b[c]);
        for (int r = c + 1; r < 4; ++r) {
            const double f = A[r][c] / A[c][c];
            for (int k = c; k < 4; ++k)
                A[r][k] -= f * A[c][k];
            b[r] -= f * b[c];
        }
    }
    for (int r = 3; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < 4; ++k)
            s -= A[r][k] * x[k];
        x[r] = s / A[r][r];
    }
    return std::isfinite(x[0] + x[1] + x[2] + x[3]);
}

} // namespace

SfEval SfAt(const SURFACE* s, double u, double v) {
    SsPOINT D[20][20];
    bsp_sfdif(s, std::clamp(u, s->uknot[s->ku - 1], s->uknot[s->nu]),
              std::clamp(v, s->vknot[s->kv - 1], s->vknot[s->nv]), 1, 1, D);
    return {D[0][0], D[1][0], D[0][1]};
}

SfBounds SfRanges(const SURFACE* s1, const SURFACE* s2) {
    return {{s1->uknot[s1->ku - 1], s1->vknot[s1->kv - 1], s2->uknot[s2->ku - 1],
             s2->vknot[s2->kv - 1]},
            {s1->uknot[s1->nu], s1->vknot[s1->nv], s2->uknot[s2->nu], s2->vknot[s2->nv]}};
}

double SfSettle(const SURFACE* s1, const SURFACE* s2, const SfBounds& r, const SsPOINT* across,
                SsPOINT origin, int pinned, double x[4]) {
    auto residual = [&](const double* y, double G[4], double J[4][4]) {
        const SfEval a = SfAt(s1, y[0], y[1]), b = SfAt(s2, y[2], y[3]);
        const SsPOINT g = subvec(a.S, b.S);
        G[0] = g.x, G[1] = g.y, G[2] = g.z;
        const double rows[3][4] = {{a.Su.x, a.Sv.x, -b.Su.x, -b.Sv.x},
                                   {a.Su.y, a.Sv.y, -b.Su.y, -b.Sv.y},
                                   {a.Su.z, a.Sv.z, -b.Su.z, -b.Sv.z}};
        for (int i = 0; i < 3; ++i) {
            std::copy(rows[i], rows[i] + 4, J[i]);
            if (pinned >= 0)
                J[i][pinned] = 0.0;
        }
        if (across) {
            G[3] = dot(subvec(a.S, origin), *across);
            J[3][0] = dot(a.Su, *across), J[3][1] = dot(a.Sv, *across);
            J[3][2] = J[3][3] = 0.0;
        } else {
            G[3] = 0.0;
            J[3][0] = J[3][1] = J[3][2] = J[3][3] = 0.0;
        }
        return magvec(g) + std::fabs(G[3]);
    };
    double G[4], J[4][4];
    double best = residual(x, G, J), lambda = 1e-9;
    for (int it = 0; it < 60 && best > 0.0; ++it) {
        double A[4][4], g[4], d[4];
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                A[i][j] = 0.0;
                for (int k = 0; k < 4; ++k)
                    A[i][j] += J[k][i] * J[k][j];
            }
            g[i] = 0.0;
            for (int k = 0; k < 4; ++k)
                g[i] -= J[k][i] * G[k];
        }
        for (int i = 0; i < 4; ++i)
            A[i][i] += lambda * std::max(A[i][i], 1e-30) + 1e-300;
        if (!Solve4(A, g, d)) {
            lambda *= 10.0;
            if (lambda > 1e10)
                break;
            continue;
        }
        double y[4];
        bool moved = false;
        for (int i = 0; i < 4; ++i) {
            y[i] = std::clamp(x[i] + d[i], r.lo[i], r.hi[i]);
            moved |= y[i] != x[i];
        }
        if (!moved)
            break;
        double G2[4], J2[4][4];
        const double h = residual(y, G2, J2);
        if (h < best) {
            std::copy(y, y + 4, x);
            std::copy(G2, G2 + 4, G);
            for (int i = 0; i < 4; ++i)
                std::copy(J2[i], J2[i] + 4, J[i]);
            best = h;
            lambda = std::max(lambda * 0.1, 1e-12);
        } else {
            lambda *= 10.0;
            if (lambda > 1e10)
                break;
        }
    }
    const SfEval a = SfAt(s1, x[0], x[1]), b = SfAt(s2, x[2], x[3]);
    return magvec(subvec(a.S, b.S));
}

namespace {

// A point of a branch: its four parameters and where it lies.
struct Node {
    double x[4];
    SsPOINT p;
};

// The largest turn of the tangent over one step, and the points a branch
// holds at most.
constexpr double kMaxTurn = 0.1;
constexpr std::size_t kMaxNodes = 20000;
// Below this sine of the angle between the normals the surfaces touch: no
// tangent to march along.
constexpr double kTouching = 1e-5;

// (n1 x n2) / (|n1| |n2|): the tangent both share, as long as the sine of
// the angle between the surfaces.
SsPOINT Shared(const SfEval& a, const SfEval& b) {
    const SsPOINT n1 = cross(a.Su, a.Sv), n2 = cross(b.Su, b.Sv);
    const double m = magvec(n1) * magvec(n2);
    if (!(m > 0.0) || !std::isfinite(m))
        return {0, 0, 0};
    return mulvec(1.0 / m, cross(n1, n2));
}

// The parameter steps of a unit step t in space on one surface (least
// squares); zero where the surface has no tangent plane.
void ParamStep(const SfEval& e, SsPOINT t, double* du, double* dv) {
    const double g11 = dot(e.Su, e.Su), g12 = dot(e.Su, e.Sv), g22 = dot(e.Sv, e.Sv);
    const double det = g11 * g22 - g12 * g12;
    *du = *dv = 0.0;
    if (!(det > 1e-24 * g11 * g22) || !std::isfinite(det))
        return;
    const double r1 = dot(e.Su, t), r2 = dot(e.Sv, t);
    *du = (g22 * r1 - g12 * r2) / det;
    *dv = (g11 * r2 - g12 * r1) / det;
}

enum class End { Border, Closed, Singular, Lost };

class Marcher {
public:
    Marcher(const SURFACE* s1, const SURFACE* s2, double close, double size)
        : m_s1(s1), m_s2(s2), m_r(SfRanges(s1, s2)), m_close(close), m_hmax(0.02 * size),
          m_hmin(1e-7 * size) {}

    // Onto both surfaces from the seed's parameters; false when it does
    // not settle there.
    bool Settle(const XPOINT& seed, Node* out) const {
        double x[4] = {seed.ua, seed.va, seed.ub, seed.vb};
        for (int i = 0; i < 4; ++i)
            x[i] = std::clamp(x[i], m_r.lo[i], m_r.hi[i]);
        if (!(SfSettle(m_s1, m_s2, m_r, nullptr, seed.p, -1, x) <= m_close))
            return false;
        *out = Make(x);
        return true;
    }

    Node Make(const double x[4]) const {
        const SfEval a = SfAt(m_s1, x[0], x[1]), b = SfAt(m_s2, x[2], x[3]);
        return {{x[0], x[1], x[2], x[3]}, mulvec(0.5, addvec(a.S, b.S))};
    }

    SsPOINT SharedAt(const Node& n) const {
        return Shared(SfAt(m_s1, n.x[0], n.x[1]), SfAt(m_s2, n.x[2], n.x[3]));
    }

    // From start along sigma times the shared tangent: the nodes after
    // start, and how the way ended (at a singular end, *singular).
    End OneWay(const Node& start, double sigma, std::vector<Node>* out, SsPOINT* singular) const {
        Node P = start;
        SsPOINT raw = mulvec(sigma, SharedAt(P));
        SsPOINT t = unitvec(raw);
        double h = 0.25 * m_hmax, travelled = 0.0;
        while (out->size() < kMaxNodes) {
            if (h < m_hmin)
                return End::Lost;
            // Back at the start: the branch closes.
            const SsPOINT home = subvec(start.p, P.p);
            const double away = magvec(home);
            if (travelled > 3.0 * h && away <= 1.5 * h && dot(home, t) > 0.7 * away) {
                out->push_back(start);
                return End::Closed;
            }
            const SfEval a = SfAt(m_s1, P.x[0], P.x[1]), b = SfAt(m_s2, P.x[2], P.x[3]);
            double d[4];
            ParamStep(a, t, &d[0], &d[1]);
            ParamStep(b, t, &d[2], &d[3]);
            double y[4];
            int exit = -1, along = -1;
            double first = 2.0;
            for (int i = 0; i < 4; ++i) {
                y[i] = P.x[i] + h * d[i];
                const double range = m_r.hi[i] - m_r.lo[i], slack = 1e-9 * range;
                const double bound = y[i] < m_r.lo[i]   ? m_r.lo[i]
                                     : y[i] > m_r.hi[i] ? m_r.hi[i]
                                                        : NAN;
                if (std::isnan(bound))
                    continue;
                if (std::fabs(P.x[i] - bound) <= slack) {
                    // Running along the border it stands on.
                    along = along < 0 ? i : along;
                    y[i] = bound;
                    continue;
                }
                const double f = (bound - P.x[i]) / (y[i] - P.x[i]);
                if (f < first) {
                    first = f;
                    exit = i;
                }
            }
            if (exit >= 0) {
                // The border ahead: the branch ends on it.
                double z[4];
                for (int i = 0; i < 4; ++i)
                    z[i] = std::clamp(P.x[i] + first * (y[i] - P.x[i]), m_r.lo[i], m_r.hi[i]);
                z[exit] = y[exit] < m_r.lo[exit] ? m_r.lo[exit] : m_r.hi[exit];
                const SsPOINT guess = addvec(P.p, mulvec(first * h, t));
                if (SfSettle(m_s1, m_s2, m_r, nullptr, guess, exit, z) <= m_close) {
                    const Node Q = Make(z);
                    const SsPOINT step = subvec(Q.p, P.p);
                    if (magvec(step) <= 2.0 * h && dot(step, t) >= -m_close) {
                        if (magvec(step) > m_close)
                            out->push_back(Q);
                        return End::Border;
                    }
                }
                h *= 0.5;
                continue;
            }
            const SsPOINT origin = addvec(P.p, mulvec(h, t));
            if (!(SfSettle(m_s1, m_s2, m_r, &t, origin, along, y) <= m_close)) {
                h *= 0.5;
                continue;
            }
            const Node Q = Make(y);
            const SsPOINT chord = subvec(Q.p, P.p);
            const double len = magvec(chord);
            if (!(len > 0.3 * h && len < 3.0 * h) || dot(chord, t) < 0.5 * len) {
                h *= 0.5;
                continue;
            }
            const SsPOINT c = mulvec(1.0 / len, chord);
            const SsPOINT rawQ = mulvec(sigma, SharedAt(Q));
            const double gP = dot(raw, c), gQ = dot(rawQ, c);
            if (gP > 0.0 && gQ < 0.0) {
                // The shared tangent turned round between P and Q: the
                // surfaces touch there and the branch meets others.
                const double f = gP / (gP - gQ);
                double z[4];
                for (int i = 0; i < 4; ++i)
                    z[i] = P.x[i] + f * (Q.x[i] - P.x[i]);
                const SsPOINT at = addvec(P.p, mulvec(f, chord));
                if (SfSettle(m_s1, m_s2, m_r, &c, at, -1, z) <= m_close) {
                    const Node S = Make(z);
                    out->push_back(S);
                    *singular = S.p;
                    return End::Singular;
                }
                h *= 0.5;
                continue;
            }
            const double sine = magvec(rawQ);
            const SsPOINT tQ = sine > 1e-12 ? mulvec(1.0 / sine, rawQ) : c;
            if (dot(tQ, t) < std::cos(kMaxTurn) && h > 4.0 * m_hmin) {
                h *= 0.5;
                continue;
            }
            out->push_back(Q);
            travelled += len;
            P = Q;
            t = tQ;
            raw = rawQ;
            h = std::min(1.5 * h, m_hmax);
        }
        return End::Lost;
    }

private:
    const SURFACE* m_s1;
    const SURFACE* m_s2;
    SfBounds m_r;
    double m_close, m_hmax, m_hmin;
};

// Whether p lies on one of the branches: within the chord's sag of one of
// their segments (or within the gap of a point).
bool OnBranches(const std::vector<std::vector<Node>>& branches, SsPOINT p, double close) {
    for (const std::vector<Node>& b : branches) {
        for (std::size_t i = 0; i + 1 < b.size(); ++i) {
            const SsPOINT a = b[i].p, d = subvec(b[i + 1].p, a);
            const double l2 = dot(d, d);
            const double t = l2 > 0.0 ? std::clamp(dot(subvec(p, a), d) / l2, 0.0, 1.0) : 0.0;
            if (magvec(subvec(p, addvec(a, mulvec(t, d)))) <=
                std::max(20.0 * close, 0.02 * std::sqrt(l2)))
                return true;
        }
        if (b.size() == 1 && magvec(subvec(p, b[0].p)) <= 20.0 * close)
            return true;
    }
    return false;
}

} // namespace

void SfMarch(const SURFACE* s1, const SURFACE* s2, double close, double size,
             const std::vector<XPOINT>& seeds, SfMarched* out) {
    const Marcher m(s1, s2, close, size);
    std::vector<std::vector<Node>> branches;
    for (const XPOINT& seed : seeds) {
        if (OnBranches(branches, seed.p, close))
            continue;
        Node S;
        if (!m.Settle(seed, &S) || magvec(m.SharedAt(S)) < kTouching ||
            OnBranches(branches, S.p, close))
            continue;
        std::vector<Node> ahead, behind;
        SsPOINT end1{}, end2{};
        const End e1 = m.OneWay(S, 1.0, &ahead, &end1);
        End e2 = End::Border;
        if (e1 != End::Closed)
            e2 = m.OneWay(S, -1.0, &behind, &end2);
        std::vector<Node> branch(behind.rbegin(), behind.rend());
        branch.push_back(S);
        branch.insert(branch.end(), ahead.begin(), ahead.end());
        if (branch.size() < 2)
            continue;
        if (e1 == End::Singular)
            out->singular.push_back(end1);
        if (e2 == End::Singular)
            out->singular.push_back(end2);
        auto* c = static_cast<XCURVE*>(std::calloc(1, sizeof(XCURVE)));
        if (c)
            c->point = static_cast<XPOINT*>(std::malloc(branch.size() * sizeof(XPOINT)));
        if (!c || !c->point) {
            std::free(c);
            throw std::bad_alloc();
        }
        for (std::size_t i = 0; i < branch.size(); ++i) {
            const Node& n = branch[i];
            c->point[i] = {n.x[0], n.x[1], n.x[2], n.x[3], n.p};
        }
        c->n = static_cast<int>(branch.size());
        out->branches.push_back(c);
        branches.push_back(std::move(branch));
    }
}

} // namespace pncurves::detail
