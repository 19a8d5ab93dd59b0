#pragma once
// A point of the file model in millimetres: the file layer knows no
// entity library, so it has its point of its own; the translator turns it
// into the entities' points. Points are equal within 1e-7 per coordinate,
// as the entities' points are.
#include <cmath>

namespace photoplot::detail {

struct GbrPoint {
    double x = 0.0;
    double y = 0.0;

    GbrPoint() = default;
    GbrPoint(double px, double py) : x(px), y(py) {}

    GbrPoint operator+(const GbrPoint& p) const { return {x + p.x, y + p.y}; }
    GbrPoint operator-(const GbrPoint& p) const { return {x - p.x, y - p.y}; }
    GbrPoint operator*(double f) const { return {x * f, y * f}; }
    GbrPoint operator/(double f) const { return {x / f, y / f}; }
    double GetLength() const { return std::sqrt(x * x + y * y); }
    bool operator==(const GbrPoint& p) const {
        return std::fabs(x - p.x) <= 1e-7 && std::fabs(y - p.y) <= 1e-7;
    }
    bool operator!=(const GbrPoint& p) const { return !(*this == p); }
};

} // namespace photoplot::detail
