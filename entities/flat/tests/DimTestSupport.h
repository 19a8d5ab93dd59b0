#pragma once
// What the dimension tests compare line work with: segments taken either
// way round, arrowheads worked out from their tip and direction, placements.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flatwork/FwDimGeom.h"

namespace dimtest {

using P = VcPoint2D;

struct Seg {
    P a, b;
};

inline bool Near(P a, P b, double tol) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// The point p placed by the rows 0 and 1 of m (null: as it is).
inline P Place(const double (*m)[3], P p) {
    if (!m)
        return p;
    return P(m[0][0] * p.x + m[0][1] * p.y + m[0][2], m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
}

// The open arrowhead of length s with its tip at `tip`, pointing along the
// unit vector d.
inline std::vector<Seg> OpenArrow(P tip, P d, double s) {
    const double side = 0.166667 * s;
    const P back = tip - d * s, n(-d.y, d.x);
    return {{tip, back + n * side}, {tip, back - n * side}};
}

inline void Append(std::vector<Seg>& to, const std::vector<Seg>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Every wanted segment (placed by m) drawn once, either way round, and
// nothing else.
inline void ExpectSameSegments(const FW_DIM_LIST& got, const std::vector<Seg>& want,
                               const double (*m)[3], double tol, const std::string& label) {
    std::vector<bool> used(size_t(got.nLines), false);
    for (const Seg& w : want) {
        const P a = Place(m, w.a), b = Place(m, w.b);
        bool found = false;
        for (int i = 0; i < got.nLines && !found; ++i) {
            const VS_LINE& l = got.lines[i];
            if (!used[size_t(i)] && ((Near(l.start, a, tol) && Near(l.end, b, tol)) ||
                                     (Near(l.start, b, tol) && Near(l.end, a, tol))))
                used[size_t(i)] = found = true;
        }
        EXPECT_TRUE(found) << label << ": no line (" << a.x << ", " << a.y << ") - (" << b.x << ", "
                           << b.y << ")";
    }
    EXPECT_EQ(got.nLines, int(want.size())) << label;
    if (got.nLines != int(want.size()))
        for (int i = 0; i < got.nLines; ++i)
            ADD_FAILURE() << label << " drew (" << got.lines[i].start.x << ", "
                          << got.lines[i].start.y << ") - (" << got.lines[i].end.x << ", "
                          << got.lines[i].end.y << ")";
}

} // namespace dimtest
