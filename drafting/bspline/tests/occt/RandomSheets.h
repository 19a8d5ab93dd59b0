#pragma once
// Random bicubic sheets for the intersection tables beside the peer.
#include <random>
#include <utility>

#include "Fixtures.h"
#include "pncurves/vector.h"

namespace pncurves_occt {

using namespace pncurves;
using namespace pncurves_test;

inline SsPOINT along(SsPOINT o, SsPOINT e1, double x, SsPOINT e2, double y, SsPOINT n, double z) {
    return addvec(addvec(o, mulvec(x, e1)), addvec(mulvec(y, e2), mulvec(z, n)));
}

// A bicubic of 6 by 6 points over a square of side 6 near the plane
// through o spanned by e1, e2, bulging along n by up to a.
inline Surface randomSheet(std::mt19937_64& rng, SsPOINT o, SsPOINT e1, SsPOINT e2, SsPOINT n,
                           double a) {
    Surface s(bsp_sfnew(6, 4, 6, 4));
    const double U[10] = {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1};
    std::copy(U, U + 10, s->uknot);
    std::copy(U, U + 10, s->vknot);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            const double x = 1.2 * i + 0.2 * d(rng), y = 1.2 * j + 0.2 * d(rng), z = a * d(rng);
            s->control[j * 6 + i] = makecon(along(o, e1, x, e2, y, n, z));
        }
    return s;
}

// A random turn about the origin as the images of the axes.
inline void randomFrame(std::mt19937_64& rng, SsPOINT axes[3]) {
    std::normal_distribution<double> g;
    const SsPOINT x = unitvec({g(rng), g(rng), g(rng)});
    SsPOINT y = {g(rng), g(rng), g(rng)};
    y = unitvec(subvec(y, mulvec(dot(y, x), x)));
    axes[0] = x, axes[1] = y, axes[2] = cross(x, y);
}

// The random pair of the surface/surface table: a sheet and a second one
// stood up across it, both turned at random.
inline std::pair<Surface, Surface> randomSheetPair(int seed) {
    std::mt19937_64 rng(124000 + seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    SsPOINT f[3];
    randomFrame(rng, f);
    const double lean = 0.5 * d(rng), amplitude = 0.9 + 0.5 * d(rng);
    // The second sheet stands across the first's middle, leaning by up to
    // 27 degrees, its bulges as large as the first's.
    const SsPOINT e1 = unitvec(addvec(f[0], mulvec(lean, f[1])));
    const SsPOINT n = unitvec(subvec(f[1], mulvec(lean, f[0])));
    const SsPOINT o = along({0, 0, 0}, f[0], 0.4 * d(rng), f[1], 3.0 + 0.6 * d(rng), f[2], -3.0);
    Surface a = randomSheet(rng, {0, 0, 0}, f[0], f[1], f[2], amplitude);
    Surface b = randomSheet(rng, o, e1, f[2], n, amplitude);
    return {std::move(a), std::move(b)};
}

} // namespace pncurves_occt
