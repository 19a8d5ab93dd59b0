#pragma once
// Where a mesh's distance from its true surface is sampled: the centroid and
// the three edge midpoints of a triangle, for every side of a comparison.
#include "corvane/VcPoint3D.h"

namespace dvtest {

template <class Visit> void TriangleSamples(const VcPoint3D p[3], Visit visit) {
    static const double w[4][3] = {
        {1.0 / 3, 1.0 / 3, 1.0 / 3}, {0.5, 0.5, 0.0}, {0.0, 0.5, 0.5}, {0.5, 0.0, 0.5}};
    for (const auto& c : w)
        visit(VcPoint3D(c[0] * p[0].x + c[1] * p[1].x + c[2] * p[2].x,
                        c[0] * p[0].y + c[1] * p[1].y + c[2] * p[2].y,
                        c[0] * p[0].z + c[1] * p[1].z + c[2] * p[2].z));
}

} // namespace dvtest
