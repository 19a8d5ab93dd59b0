#pragma once
// Runs of equal knots.

namespace curvanta::detail {

// f(first, last) for every run of equal knots that begins in U[from..to],
// each run followed no further than to.
template <class F> void forEachRun(const double* U, int from, int to, F f) {
    for (int i = from; i <= to;) {
        int j = i;
        while (j < to && U[j + 1] == U[i]) {
            ++j;
        }
        f(i, j);
        i = j + 1;
    }
}

} // namespace curvanta::detail
