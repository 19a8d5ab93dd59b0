/*
 * Counts permutations and combinations as doubles, and measures distances and angles among points,
 * lines and planes. The functions share no state and can be called in any order. Only the angle
 * function reports a refusal, returning 0 with its output untouched.
 */
#include "pncurves/vector.h"

namespace pncurves {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// Directions closer than this to a normal have no angle about it.
constexpr double k89Degrees = 1.5533430342749532;
} // namespace

double permutation(int n, int k) {
    double p = 1.0;
    for (int i = 0; i < k; ++i)
        p *= n - i;
    return p;
}

double combination(int n, int k) {
    if (k < 2)
        return permutation(n, k);
    return permutation(n, k) / permutation(k, k);
}

double dist_ptpt(SsPOINT p, SsPOINT q) {
    return magvec(subvec(q, p));
}

double dist_ptln(SsPOINT p, SsPOINT a, SsPOINT b, double* t, SsPOINT* foot) {
    const SsPOINT d = subvec(b, a);
    *t = dot(subvec(p, a), d) / dot(d, d);
    *foot = addvec(a, mulvec(*t, d));
    return magvec(subvec(p, *foot));
}

// The distance is signed: positive on the side the normal points to.
double dist_ptpln(SsPOINT p, SsPOINT o, SsPOINT n) {
    return dot(subvec(p, o), unitvec(n));
}

short project_angle(SsPOINT n, SsPOINT a, SsPOINT b, double* angle) {
    if (std::fabs(angvec(a, n) - kPi / 2) > k89Degrees ||
        std::fabs(angvec(b, n) - kPi / 2) > k89Degrees)
        return 0;
    const SsPOINT pa = unitvec(cross(n, cross(a, n)));
    const SsPOINT pb = unitvec(cross(n, cross(b, n)));
    const double sine = std::clamp(dot(unitvec(n), cross(pa, pb)), -1.0, 1.0);
    const double cosine = std::clamp(dot(pa, pb), -1.0, 1.0);
    double a0 = std::atan2(sine, cosine);
    // Brings the angle into 0 to 2 pi, counted anticlockwise about n. With n along z, a along x
    // and b along -y, atan2 gives -pi/2 and the result is 3 pi/2.
    if (a0 < 0.0)
        a0 += kTwoPi;
    *angle = a0;
    return 1;
}

} // namespace pncurves
