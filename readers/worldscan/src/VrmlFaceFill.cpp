// A face whose outline crosses itself without end (a scribble of random
// corners crosses itself at about every pair of its edges) filled by the
// even-odd rule on a grid of cells, no crossing made: each edge flips the
// cells to the right of where it crosses the centre line of each row it
// spans, and a row's cells inside are those flipped an odd number of times.
#include "VrmlMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace worldscan::detail {

namespace {

struct Run {
    int from, to; // cells [from, to)
    int firstRow;
};

} // namespace

bool FillEvenOdd(const std::vector<double>& x, const std::vector<double>& y, int cells,
                 std::vector<std::array<double, 4>>& rects, const std::function<bool()>& stop,
                 bool* stopped) {
    if (stopped)
        *stopped = false;
    const size_t m = x.size();
    if (m < 3 || y.size() != m || cells < 1)
        return false;
    double x0 = x[0], x1 = x[0], y0 = y[0], y1 = y[0];
    for (size_t i = 0; i < m; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return false;
        x0 = std::min(x0, x[i]), x1 = std::max(x1, x[i]);
        y0 = std::min(y0, y[i]), y1 = std::max(y1, y[i]);
    }
    const double side = std::max(x1 - x0, y1 - y0);
    if (!(side > 0) || !std::isfinite(side))
        return false;
    const double s = side / cells;
    const int nx = std::clamp(int(std::ceil((x1 - x0) / s)), 1, cells);
    const int ny = std::clamp(int(std::ceil((y1 - y0) / s)), 1, cells);
    const size_t stride = size_t(nx) + 1;
    std::vector<uint8_t> flips(size_t(ny) * stride, 0);
    auto centreY = [&](int r) { return y0 + (r + 0.5) * s; };
    for (size_t i = 0; i < m; ++i) {
        if (stop && i % 1024 == 0 && stop()) {
            if (stopped)
                *stopped = true;
            return false;
        }
        const double ax = x[i], ay = y[i];
        const double bx = x[(i + 1) % m], by = y[(i + 1) % m];
        if (ay == by)
            continue;
        // The rows whose centre lines the edge crosses, half-open at its
        // upper end, so an edge chain through a centre line counts once.
        const double lo = std::min(ay, by), hi = std::max(ay, by);
        int r = std::max(0, int(std::floor((lo - y0) / s - 0.5)));
        const int last = std::min(ny - 1, int(std::ceil((hi - y0) / s - 0.5)));
        const double slope = (bx - ax) / (by - ay);
        for (; r <= last; ++r) {
            const double c = centreY(r);
            if ((ay <= c) == (by <= c))
                continue;
            const double cx = ax + (c - ay) * slope;
            // The first cell whose centre lies right of the crossing.
            const double k = std::floor((cx - x0) / s - 0.5) + 1;
            const int col = k <= 0 ? 0 : k >= nx ? nx : int(k);
            flips[size_t(r) * stride + size_t(col)] ^= 1;
        }
    }
    const size_t before = rects.size();
    std::vector<Run> open, now, next;
    auto close = [&](const Run& run, int endRow) {
        rects.push_back(
            {x0 + run.from * s, y0 + run.firstRow * s, x0 + run.to * s, y0 + endRow * s});
    };
    for (int r = 0; r <= ny; ++r) {
        now.clear();
        if (r < ny) {
            const uint8_t* row = &flips[size_t(r) * stride];
            bool inside = false;
            int from = 0;
            for (int c = 0; c < nx; ++c) {
                if (!row[c])
                    continue;
                if (inside)
                    now.push_back({from, c, r});
                else
                    from = c;
                inside = !inside;
            }
            if (inside)
                now.push_back({from, nx, r});
        }
        // A run alike in the row above goes on; the others end there.
        size_t a = 0, b = 0;
        next.clear();
        while (a < open.size() || b < now.size()) {
            if (b == now.size() || (a < open.size() && open[a].from < now[b].from)) {
                close(open[a++], r);
            } else if (a == open.size() || now[b].from < open[a].from) {
                next.push_back(now[b++]);
            } else if (open[a].to == now[b].to) {
                next.push_back(open[a++]);
                ++b;
            } else {
                close(open[a++], r);
                next.push_back(now[b++]);
            }
        }
        open.swap(next);
        if (stop && r % 64 == 0 && stop()) {
            rects.resize(before);
            if (stopped)
                *stopped = true;
            return false;
        }
    }
    return rects.size() > before;
}

} // namespace worldscan::detail
