#pragma once
// Surfaces and curves of known shape for the intersection tests: exact
// rational spheres and cylinders, planes, a wavy bicubic of several patches.
#include <cmath>

#include "Fixtures.h"

namespace pncurves_test {

// Unit circle of 9 points (order 3, four quarters) as (x, y, weight).
struct CirclePoint {
    double x, y, w;
};
inline std::vector<CirclePoint> unitCircle() {
    const double h = std::sqrt(0.5);
    return {{1, 0, 1},   {1, 1, h},  {0, 1, 1},  {-1, 1, h}, {-1, 0, 1},
            {-1, -1, h}, {0, -1, 1}, {1, -1, h}, {1, 0, 1}};
}
inline const double kCircleKnots[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};

// The sphere of centre c and radius r (type 4): u around the z axis, v from
// the south pole to the north pole.
inline Surface makeSphere(SsPOINT c, double r) {
    const std::vector<CirclePoint> ring = unitCircle();
    const double h = std::sqrt(0.5);
    // Half circle in (radius, z), weights.
    const CirclePoint half[5] = {{0, -1, 1}, {1, -1, h}, {1, 0, 1}, {1, 1, h}, {0, 1, 1}};
    Surface s(bsp_sfnew(9, 3, 5, 3));
    std::copy(kCircleKnots, kCircleKnots + 12, s->uknot);
    const double V[8] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    std::copy(V, V + 8, s->vknot);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 9; ++i)
            s->control[j * 9 + i] =
                getcon(c.x + r * ring[i].x * half[j].x, c.y + r * ring[i].y * half[j].x,
                       c.z + r * half[j].y, ring[i].w * half[j].w);
    s->type = 4;
    return s;
}

// The cylinder about the z axis through c, radius r, from z0 to z1 (type 2).
inline Surface makeCylinder(SsPOINT c, double r, double z0, double z1) {
    const std::vector<CirclePoint> ring = unitCircle();
    Surface s(bsp_sfnew(9, 3, 2, 2));
    std::copy(kCircleKnots, kCircleKnots + 12, s->uknot);
    const double V[4] = {0, 0, 1, 1};
    std::copy(V, V + 4, s->vknot);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 9; ++i)
            s->control[j * 9 + i] =
                getcon(c.x + r * ring[i].x, c.y + r * ring[i].y, j == 0 ? z0 : z1, ring[i].w);
    s->type = 2;
    return s;
}

// The plane patch o + u e1 + v e2 over [0, 1]^2 (type 1).
inline Surface makePlaneAt(SsPOINT o, SsPOINT e1, SsPOINT e2) {
    Surface s(bsp_sfnew(2, 2, 2, 2));
    const double U[4] = {0, 0, 1, 1};
    std::copy(U, U + 4, s->uknot);
    std::copy(U, U + 4, s->vknot);
    s->control[0] = makecon(o);
    s->control[1] = makecon(addvec(o, e1));
    s->control[2] = makecon(addvec(o, e2));
    s->control[3] = makecon(addvec(addvec(o, e1), e2));
    s->type = 1;
    return s;
}

// A bicubic of 3 by 3 patches over [0, 6]^2 (offset by o), heights a wave
// of amplitude a.
inline Surface makeWavy(SsPOINT o = {0, 0, 0}, double a = 1.0) {
    Surface s(bsp_sfnew(6, 4, 6, 4));
    const double U[10] = {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1};
    std::copy(U, U + 10, s->uknot);
    std::copy(U, U + 10, s->vknot);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i)
            s->control[j * 6 + i] =
                makecon({o.x + 1.2 * i, o.y + 1.2 * j, o.z + a * std::sin(1.3 * i) * std::cos(j)});
    return s;
}

// z = a sin(f x) over [0, w]^2 as a bicubic of n by n points: ridges along
// y, each cut twice by a plane across them.
inline Surface makeCorrugated(int n, double w, double f, double a) {
    Surface s(bsp_sfnew(n, 4, n, 4));
    for (int i = 0; i < n + 4; ++i)
        s->uknot[i] = s->vknot[i] = i < 4 ? 0.0 : i >= n ? 1.0 : (i - 3.0) / (n - 3.0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double x = w * i / (n - 1), y = w * j / (n - 1);
            s->control[j * n + i] = makecon({x, y, a * std::sin(f * x) + 0.02 * y});
        }
    return s;
}

} // namespace pncurves_test
