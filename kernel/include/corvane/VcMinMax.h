#pragma once
#include <cmath>

#include "corvane/VcPoint3D.h"
#include "corvane/corvane_export.h"

// Coordinates and sizes past this, in model units, are taken for damage (a
// flipped byte of an exponent), not geometry: no model is that large, and a
// box so large makes every pass slow and every picture useless.
inline constexpr double VD_COORDINATE_LIMIT = 1e12;

// Axis-aligned 3D box. The empty box holds +1e30 in every coordinate of min
// and -1e30 in every coordinate of max, so the first point added sets both.
// A coordinate that is not a number makes that coordinate of the box not a
// number for good, so a box shows whether all it was given was finite.
class CORVANE_EXPORT VcMinMax {
public:
    VcPoint3D min;
    VcPoint3D max;

    VcMinMax() { InitValue(); }

    short InitValue() {
        min.Set(1e30, 1e30, 1e30);
        max.Set(-1e30, -1e30, -1e30);
        return 0;
    }

    short AddToMinMax(double x, double y, double z) {
        AddToMin(x, y, z);
        AddToMax(x, y, z);
        return 0;
    }
    short AddToMinMax(const VcPoint3D& p) { return AddToMinMax(p.x, p.y, p.z); }
    // Union with another box; an empty (or null) box changes nothing.
    short AddToMinMax(const VcMinMax* box) {
        if (box) {
            AddToMin(box->min);
            AddToMax(box->max);
        }
        return 0;
    }

    short AddToMin(double x, double y, double z) {
        min.Set(Lower(x, min.x), Lower(y, min.y), Lower(z, min.z));
        return 0;
    }
    short AddToMin(const VcPoint3D& p) { return AddToMin(p.x, p.y, p.z); }
    short AddToMax(double x, double y, double z) {
        max.Set(Higher(x, max.x), Higher(y, max.y), Higher(z, max.z));
        return 0;
    }
    short AddToMax(const VcPoint3D& p) { return AddToMax(p.x, p.y, p.z); }

    // 1 when min <= p <= max in all three coordinates (borders are inside).
    short IsInner(const VcPoint3D& p) const {
        return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z &&
               p.z <= max.z;
    }
    // The midpoint; (0, 0, 0) for the empty box.
    VcPoint3D GetCenter() const { return (min + max) / 2.0; }
    // Every coordinate of min and max a finite number (the empty box is).
    bool IsFinite() const {
        return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(min.z) &&
               std::isfinite(max.x) && std::isfinite(max.y) && std::isfinite(max.z);
    }
    // Empty, or every coordinate a number within VD_COORDINATE_LIMIT.
    bool IsWithinLimit() const {
        if (min.x > max.x || min.y > max.y || min.z > max.z)
            return true;
        const double l = VD_COORDINATE_LIMIT;
        return std::fabs(min.x) <= l && std::fabs(min.y) <= l && std::fabs(min.z) <= l &&
               std::fabs(max.x) <= l && std::fabs(max.y) <= l && std::fabs(max.z) <= l;
    }

private:
    static double Lower(double v, double old) { return v < old || std::isnan(v) ? v : old; }
    static double Higher(double v, double old) { return v > old || std::isnan(v) ? v : old; }
};
