// The size estimate of a surface from its control net.
#include "curvanta/tessellate.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "point_ops.h"

using namespace curvanta::detail;

short EstiMakeSfArea(VK_SURFACE* surface, double* area, double* lengthU, double* lengthV) {
    if (!surface || !surface->net || !surface->net->rows || surface->net->lastRow < 0 ||
        surface->net->lastCol < 0) {
        return 1;
    }
    VK_CPOINT** net = surface->net->rows;
    const int R = surface->net->lastRow;
    const int K = surface->net->lastCol;
    try {
        // One line of the net at a time in Cartesian form.
        std::vector<VK_POINT> line(std::max(R, K) + 1);
        auto length = [&](int last) {
            double sum = 0.0;
            for (int k = 1; k <= last; ++k) {
                const double dx = line[k].x - line[k - 1].x;
                const double dy = line[k].y - line[k - 1].y;
                const double dz = line[k].z - line[k - 1].z;
                sum += std::sqrt(dx * dx + dy * dy + dz * dz);
            }
            return sum;
        };
        double sumU = 0.0, maxU = 0.0, sumV = 0.0, maxV = 0.0;
        for (int j = 0; j <= K; ++j) {
            for (int i = 0; i <= R; ++i) {
                line[i] = toPoint(net[i][j]);
            }
            const double L = length(R);
            sumU += L;
            maxU = std::max(maxU, L);
        }
        for (int i = 0; i <= R; ++i) {
            for (int j = 0; j <= K; ++j) {
                line[j] = toPoint(net[i][j]);
            }
            const double L = length(K);
            sumV += L;
            maxV = std::max(maxV, L);
        }
        *lengthU = sumU / (K + 1);
        *lengthV = sumV / (R + 1);
        *area = maxU * maxV;
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}
