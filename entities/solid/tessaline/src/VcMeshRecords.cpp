#include "tessaline/VcVtx.h"

#include <cmath>

#include "tessaline/VcFacetUtil.h"
#include "tessaline/VcFin.h"
#include "tessaline/VcTriangle.h"

namespace {
template <class T> int ThreeWay(T a, T b) {
    return a > b ? 1 : (a < b ? -1 : 0);
}

// Total order on doubles with not-a-number after every number.
int CompareKeys(double a, double b) {
    const bool aNaN = std::isnan(a), bNaN = std::isnan(b);
    if (aNaN || bNaN)
        return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
    return ThreeWay(a, b);
}
} // namespace

VcVtx::~VcVtx() = default;

double VcVtx::SnapToGrid(double c) {
    double whole = 0.0;
    const double fraction = std::modf(c, &whole);
    // A coordinate on the grid (a decimal of seven places, as files give
    // them) is often stored a hair below its value; cutting its binary form
    // would move it a whole step. Up to a thousandth of a step counts as on
    // the grid, which covers the representation error of coordinates up to
    // about 1e6.
    const double steps = fraction * 1e7;
    const double cut = steps < 0.0 ? -std::floor(-steps + 1e-3) : std::floor(steps + 1e-3);
    return 1e-7 * cut + whole;
}

void VcVtx::SnapToGrid(VcPoint3D& p) {
    p.x = SnapToGrid(p.x);
    p.y = SnapToGrid(p.y);
    p.z = SnapToGrid(p.z);
}

int VcVtx::Compare(VcVtx& other) {
    // Tolerant equality is not transitive, so it cannot order a tree: two
    // close points could land on different branches and never meet. Cells of
    // the grid the adders snap to give a total order instead; the snapping is
    // monotone, so the cells keep the lexicographic order of the positions.
    const double a[3] = {position.x, position.y, position.z};
    const double b[3] = {other.position.x, other.position.y, other.position.z};
    for (int i = 0; i < 3; ++i) {
        const int c = CompareKeys(SnapToGrid(a[i]), SnapToGrid(b[i]));
        if (c != 0)
            return c;
    }
    return 0;
}

int VcVtx::Compare1(VcVtx& other) {
    return ThreeWay(index, other.index);
}

int VcVtx::operator==(VcVtx& other) const {
    return position.x == other.position.x && position.y == other.position.y &&
           position.z == other.position.z;
}

int32_t VcVtx::IsSame(VcVtx* other, double tol, unsigned char flag) const {
    return position.IsSame(other ? &other->position : nullptr, tol, flag);
}

int VcTriangle::Compare(VcTriangle& other) {
    return ThreeWay(number, other.number);
}

int VcTriangle::Compare1(VcTriangle& other) {
    return number > other.number ? 1 : -1;
}

int VcFin::Compare(VcFin& other) {
    return *this > other ? 1 : -1;
}

int VcFin::Compare1(VcFin& other) {
    return ThreeWay(id, other.id);
}

void VcFin::setData(VcPoint3D from, VcPoint3D to) {
    direction = to - from;
    length = VcFacetUtil::Normalize(&direction);
}

namespace {
// Partition-exchange sort of fins[lo..hi] around the middle element. The
// smaller part is sorted by recursion and the larger in the loop, so the
// depth stays logarithmic.
template <class Less> void SortFins(long long lo, long long hi, VcFin* fins, Less less) {
    while (lo < hi) {
        const VcFin pivot = fins[(lo + hi) / 2];
        long long i = lo, j = hi;
        while (i <= j) {
            while (i < hi && less(fins[i], pivot))
                ++i;
            while (j > lo && less(pivot, fins[j]))
                --j;
            if (i > j)
                break;
            const VcFin t = fins[i];
            fins[i] = fins[j];
            fins[j] = t;
            ++i;
            --j;
        }
        if (j - lo < hi - i) {
            if (lo < j)
                SortFins(lo, j, fins, less);
            lo = i;
        } else {
            if (i < hi)
                SortFins(i, hi, fins, less);
            hi = j;
        }
    }
}
} // namespace

void VcFin::quickSortFin(unsigned lo, unsigned hi, VcFin* fins) {
    SortFins(lo, hi, fins, [](const VcFin& a, const VcFin& b) { return a < b; });
}

void VcFin::quickSortFinById(unsigned lo, unsigned hi, VcFin* fins) {
    SortFins(lo, hi, fins,
             [](const VcFin& a, const VcFin& b) { return unsigned(a.id) < unsigned(b.id); });
}

int VcTriangleByFin::Compare(VcTriangleByFin& other) {
    return ThreeWay(key, other.key);
}

int VcTriangleByFin::Compare1(VcTriangleByFin& other) {
    return ThreeWay(key, other.key);
}
