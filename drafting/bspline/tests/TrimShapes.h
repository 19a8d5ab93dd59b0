#pragma once
// Trimmed surfaces for the tests: loops from uv polygons and circles, their
// model curves mapped from them, and the area of a mesh.
#include <cmath>
#include <memory>
#include <vector>

#include "Fixtures.h"

namespace pncurves_test {

struct TrimFree {
    void operator()(TRIMSF* t) const { bsp_trimsf_del(&t); }
};
using Trimmed = std::unique_ptr<TRIMSF, TrimFree>;
struct MeshFree {
    void operator()(TRIMMESH* m) const { bsp_trimmesh_del(&m); }
};
using Mesh = std::unique_ptr<TRIMMESH, MeshFree>;

// A loop of straight uv edges through the points, with its model curves.
inline TRIMLOOP* polygonLoop(const SURFACE* sf, const std::vector<SsPOINT>& uv) {
    TRIMLOOP* loop = bsp_trimloop_new(0, 0);
    const int n = static_cast<int>(uv.size());
    loop->uvcurves = bsp_cvseq_new(n);
    loop->xyzcurves = bsp_cvseq_new(n);
    for (int i = 0; i < n; ++i) {
        loop->uvcurves->curves[i] = bsp_makeline(uv[i], uv[(i + 1) % n]);
        bsp_trimsf_get_3dcurve(sf, 0, loop->uvcurves->curves[i], &loop->xyzcurves->curves[i]);
    }
    return loop;
}

// The uv circle of the centre and radius as four quarter arcs.
inline TRIMLOOP* circleLoop(const SURFACE* sf, double cu, double cv, double r) {
    TRIMLOOP* loop = bsp_trimloop_new(0, 0);
    loop->uvcurves = bsp_cvseq_new(4);
    loop->xyzcurves = bsp_cvseq_new(4);
    const SsPOINT c{cu, cv, 0};
    const SsPOINT q[5] = {
        {cu + r, cv, 0}, {cu, cv + r, 0}, {cu - r, cv, 0}, {cu, cv - r, 0}, {cu + r, cv, 0}};
    for (int i = 0; i < 4; ++i) {
        loop->uvcurves->curves[i] = bsp_cvgen_cirarc(c, q[i], q[i + 1], {0, 0, 1});
        bsp_trimsf_get_3dcurve(sf, 0, loop->uvcurves->curves[i], &loop->xyzcurves->curves[i]);
    }
    return loop;
}

// The surface trimmed by the outer uv polygon and circular holes.
inline Trimmed trimmedFace(SURFACE* sf, const std::vector<SsPOINT>& outer,
                           const std::vector<std::array<double, 3>>& holes = {}) {
    Trimmed t(bsp_trimsf_new(1));
    t->sf = sf;
    t->loops[0] = polygonLoop(sf, outer);
    for (const auto& h : holes)
        bsp_trimsf_insert_innerloop(t.get(), circleLoop(sf, h[0], h[1], h[2]));
    return t;
}

inline double meshArea(const TRIMMESH* m) {
    double a = 0;
    for (int i = 0; i < m->ntri; ++i) {
        const double* p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = m->xyzpt + 3 * m->tri[3 * i + c];
        const SsPOINT e1{p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const SsPOINT e2{p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        a += 0.5 * magvec(cross(e1, e2));
    }
    return a;
}

// True when no triangle's middle (in uv) lies inside the circle.
inline bool holeEmpty(const TRIMMESH* m, double cu, double cv, double r) {
    for (int i = 0; i < m->ntri; ++i) {
        double u = 0, v = 0;
        for (int c = 0; c < 3; ++c) {
            u += m->uvpt[3 * m->tri[3 * i + c]] / 3;
            v += m->uvpt[3 * m->tri[3 * i + c] + 1] / 3;
        }
        if (std::hypot(u - cu, v - cv) < r * 0.95)
            return false;
    }
    return true;
}

} // namespace pncurves_test
