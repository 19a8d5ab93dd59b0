#include "uv_corrections.h"

#include <cmath>

namespace curvanta::detail {

bool UvRect::beyond(const Uv& p, int side) const {
    switch (side) {
    case 0:
        return p.v < vl;
    case 1:
        return p.u > uh;
    case 2:
        return p.v > vh;
    default:
        return p.u < ul;
    }
}

UvRect makeUvRect(const VK_SURFACE* sf, const int* flags, double eu, double ev) {
    UvRect r;
    r.u0 = sf->knotsU->data[sf->degreeU];
    r.u1 = sf->knotsU->data[sf->net->lastRow + 1];
    r.v0 = sf->knotsV->data[sf->degreeV];
    r.v1 = sf->knotsV->data[sf->net->lastCol + 1];
    r.ul = r.u0 + 1e-9 + (flags[3] ? eu : 0.0);
    r.uh = r.u1 - 1e-9 - (flags[1] ? eu : 0.0);
    r.vl = r.v0 + 1e-9 + (flags[0] ? ev : 0.0);
    r.vh = r.v1 - 1e-9 - (flags[2] ? ev : 0.0);
    r.flags = flags;
    r.eu = eu;
    r.ev = ev;
    return r;
}

namespace {

// Which of a point's two parameters mean nothing (the point is at a pole,
// where every value of the other parameter gives the same model point) or
// are ambiguous (the point is on a seam, which has a value at either end).
struct Doubt {
    bool uPole, uSeam, vPole, vSeam;
};

Doubt doubt(const Uv& p, const UvRect& R) {
    const int fu = p.u > R.uh ? R.flags[1] : p.u < R.ul ? R.flags[3] : 0;
    const int fv = p.v > R.vh ? R.flags[2] : p.v < R.vl ? R.flags[0] : 0;
    return {fv == 1, fu == 3, fu == 1, fv == 3};
}

} // namespace

// Seam sides and pole positions of the whole loop, one parameter at a time.
// A doubtful parameter follows its neighbour in the loop, as the points of a
// curve follow the point before them: at a pole it takes the neighbour's
// value, on a seam it goes to the seam side nearer the neighbour's. Each run
// of doubtful points between two clear ones is settled from both ends: from
// the clear point after it for the points that start that point's curve, and
// for the points after a pole, where the loop leaves the pole; from the clear
// point before it for the rest. So a curve lying wholly on a seam continues
// the curve before it, a curve starting on a seam takes the side it runs
// into, and the two curves meeting at a pole keep the places they come from
// and go to. A seam point followed over a pole lies on the side that keeps
// the face on the loop's left, as a pole carries no side across.
void correctLoop(std::vector<CurveUv>& loop, const UvRect& R) {
    struct Item {
        size_t curve;
        bool first, last; // of its curve
        Uv p;
        Doubt d;
    };
    std::vector<Item> items;
    for (size_t c = 0; c < loop.size(); ++c) {
        const size_t m = loop[c].raw.size();
        for (size_t k = 0; k < m; ++k) {
            items.push_back({c, k == 0, k + 1 == m, loop[c].raw[k], doubt(loop[c].raw[k], R)});
        }
    }
    const size_t N = items.size();
    for (int axis = 0; axis < 2; ++axis) {
        auto isPole = [&](const Item& it) { return axis == 0 ? it.d.uPole : it.d.vPole; };
        auto clear = [&](const Item& it) {
            return axis == 0 ? !it.d.uPole && !it.d.uSeam : !it.d.vPole && !it.d.vSeam;
        };
        auto value = [&](const Item& it) { return axis == 0 ? it.p.u : it.p.v; };
        std::vector<double> fixed(N);
        for (size_t k = 0; k < N; ++k) {
            fixed[k] = value(items[k]);
        }
        // The seam side a point running along the seam lies on, keeping the
        // face on the loop's left, or NaN where its curve does not move along.
        auto other = [&](size_t k) { return axis == 0 ? items[k].p.v : items[k].p.u; };
        auto alongSide = [&](size_t k) {
            double d = 0.0;
            for (size_t j = k + 1; j < N && items[j].curve == items[k].curve && d == 0.0; ++j) {
                d = other(j) - other(k);
            }
            for (size_t j = k; j-- > 0 && items[j].curve == items[k].curve && d == 0.0;) {
                d = other(k) - other(j);
            }
            if (d == 0.0) {
                return std::nan("");
            }
            const bool up = d > 0.0;
            return axis == 0 ? (up ? R.u1 : R.u0) : (up ? R.v0 : R.v1);
        };
        // acrossPole: the neighbour followed was reached over a pole, where
        // the parameter says nothing of the side (a great circle with one
        // meridian on the seam and the other half a turn on, midway).
        auto settle = [&](size_t k, double ref, bool acrossPole) {
            const double along = acrossPole && !isPole(items[k]) ? alongSide(k) : std::nan("");
            if (isPole(items[k])) {
                fixed[k] = ref;
            } else if (!std::isnan(along)) {
                fixed[k] = along;
            } else if (axis == 0) {
                fixed[k] = R.u1 - ref < ref - R.u0 ? R.u1 : R.u0;
            } else {
                fixed[k] = R.v1 - ref < ref - R.v0 ? R.v1 : R.v0;
            }
        };
        size_t start = N;
        for (size_t k = 0; k < N && start == N; ++k) {
            if (clear(items[k])) {
                start = k;
            }
        }
        if (start == N) {
            // Nothing clear to follow (a loop made of seams and poles only,
            // such as the two halves of a seam meridian round a sphere): a
            // piece running along a seam lies on the side that keeps the face
            // on its left, and a pole point takes the place of the nearest
            // point of its curve.
            for (size_t k = 0; k < N; ++k) {
                const double along = isPole(items[k]) ? std::nan("") : alongSide(k);
                if (!std::isnan(along)) {
                    fixed[k] = along;
                }
            }
            for (size_t k = 0; k < N; ++k) {
                if (!isPole(items[k])) {
                    continue;
                }
                long ref = -1;
                for (size_t j = k; j-- > 0 && items[j].curve == items[k].curve && ref < 0;) {
                    ref = isPole(items[j]) ? -1 : static_cast<long>(j);
                }
                for (size_t j = k + 1; j < N && items[j].curve == items[k].curve && ref < 0; ++j) {
                    ref = isPole(items[j]) ? -1 : static_cast<long>(j);
                }
                if (ref >= 0) {
                    fixed[k] = fixed[ref];
                }
            }
            for (size_t k = 0; k < N; ++k) {
                (axis == 0 ? items[k].p.u : items[k].p.v) = fixed[k];
            }
            continue;
        }
        for (size_t steps = 0; steps < N;) {
            const size_t a = (start + steps) % N;
            std::vector<size_t> run;
            size_t b = (a + 1) % N;
            ++steps;
            while (!clear(items[b])) {
                run.push_back(b);
                b = (b + 1) % N;
                ++steps;
            }
            if (run.empty()) {
                continue;
            }
            // The points from `split` on follow b.
            size_t split = run.size();
            size_t poleEnd = run.size();
            for (size_t j = 0; j < run.size(); ++j) {
                const Item& it = items[run[j]];
                if (isPole(it) && it.last) {
                    poleEnd = j;
                    break;
                }
            }
            if (poleEnd == run.size()) {
                // A pole inside a curve: the points after the first pole group.
                for (size_t j = 0; j < run.size(); ++j) {
                    if (isPole(items[run[j]]) &&
                        (j + 1 == run.size() || !isPole(items[run[j + 1]]))) {
                        poleEnd = j;
                        break;
                    }
                }
            }
            if (poleEnd < run.size()) {
                split = poleEnd + 1;
            } else {
                for (size_t j = 0; j < run.size(); ++j) {
                    if (items[run[j]].first && items[run[j]].curve == items[b].curve) {
                        split = j;
                        break;
                    }
                }
            }
            // Pole points followed over a pole, which then take the place of
            // the nearest point of their own curve.
            std::vector<size_t> late;
            bool overPole = false;
            auto follow = [&](size_t j, double ref) {
                settle(run[j], ref, overPole);
                if (overPole && isPole(items[run[j]])) {
                    late.push_back(j);
                }
                overPole = overPole || isPole(items[run[j]]);
            };
            for (size_t j = 0; j < split; ++j) {
                follow(j, j == 0 ? fixed[a] : fixed[run[j - 1]]);
            }
            overPole = false;
            for (size_t j = run.size(); j-- > split;) {
                follow(j, j + 1 == run.size() ? fixed[b] : fixed[run[j + 1]]);
            }
            if (!late.empty()) {
                // The nearest point off the pole of each one's own curve, on
                // either side within the run.
                const size_t none = run.size();
                std::vector<size_t> before(run.size(), none), after(run.size(), none);
                for (size_t j = 0; j < run.size(); ++j) {
                    if (j > 0 && items[run[j - 1]].curve == items[run[j]].curve) {
                        before[j] = isPole(items[run[j - 1]]) ? before[j - 1] : j - 1;
                    }
                }
                for (size_t j = run.size(); j-- > 0;) {
                    if (j + 1 < run.size() && items[run[j + 1]].curve == items[run[j]].curve) {
                        after[j] = isPole(items[run[j + 1]]) ? after[j + 1] : j + 1;
                    }
                }
                for (size_t j : late) {
                    const size_t o = before[j] == none                                   ? after[j]
                                     : after[j] == none || j - before[j] <= after[j] - j ? before[j]
                                                                                         : after[j];
                    if (o != none) {
                        fixed[run[j]] = fixed[run[o]];
                    }
                }
            }
        }
        for (size_t k = 0; k < N; ++k) {
            (axis == 0 ? items[k].p.u : items[k].p.v) = fixed[k];
        }
    }
    for (CurveUv& c : loop) {
        c.kept.clear();
    }
    for (const Item& it : items) {
        std::vector<Uv>& kept = loop[it.curve].kept;
        // A point that does not move off the last one kept is dropped.
        if (kept.empty() || std::fabs(it.p.u - kept.back().u) >= R.eu ||
            std::fabs(it.p.v - kept.back().v) >= R.ev) {
            kept.push_back(it.p);
        }
    }
}

namespace {

// The pole side every raw point of the curve lies beyond, or -1.
int poleSideOf(const CurveUv& c, const UvRect& R) {
    for (int s = 0; s < 4; ++s) {
        if (R.flags[s] != 1) {
            continue;
        }
        bool all = true;
        for (const Uv& p : c.raw) {
            all = all && R.beyond(p, s);
        }
        if (all) {
            return s;
        }
    }
    return -1;
}

} // namespace

// A curve wholly at a pole runs along the pole side from where the previous
// curve ends to where the next one starts; without such neighbours it is the
// whole side, in the side's own direction.
void poleCurves(std::vector<CurveUv>& loop, const UvRect& R) {
    const size_t n = loop.size();
    for (size_t k = 0; k < n; ++k) {
        loop[k].poleSide = poleSideOf(loop[k], R);
    }
    const Uv ends[4][2] = {{{R.u0, R.v0}, {R.u1, R.v0}},
                           {{R.u1, R.v0}, {R.u1, R.v1}},
                           {{R.u0, R.v1}, {R.u1, R.v1}},
                           {{R.u0, R.v0}, {R.u0, R.v1}}};
    for (size_t k = 0; k < n; ++k) {
        CurveUv& c = loop[k];
        if (c.poleSide < 0) {
            continue;
        }
        const CurveUv& prev = loop[(k + n - 1) % n];
        const CurveUv& next = loop[(k + 1) % n];
        if (n > 1 && prev.poleSide < 0 && next.poleSide < 0 &&
            R.beyond(prev.kept.back(), c.poleSide) && R.beyond(next.kept.front(), c.poleSide)) {
            c.kept = {prev.kept.back(), next.kept.front()};
        } else {
            c.kept = {ends[c.poleSide][0], ends[c.poleSide][1]};
        }
    }
}

// Both points lie beyond the same pole side.
bool onSamePole(const Uv& a, const Uv& b, const UvRect& R) {
    for (int s = 0; s < 4; ++s) {
        if (R.flags[s] == 1 && R.beyond(a, s) && R.beyond(b, s)) {
            return true;
        }
    }
    return false;
}

} // namespace curvanta::detail
