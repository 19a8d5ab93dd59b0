/*
 * Small vector, matrix, angle and line helpers on plain doubles and VcPoint3D, with two constant
 * tables for dividing a circle into steps. The functions keep no state between calls and hand
 * their results back by return value or through pointers the caller supplies. Many VcPoint3D
 * overloads pass on to an array or component version, so a change there reaches both forms.
 * Failure is reported through plain return values, such as a zero length or a zero flag, and
 * nothing is allocated.
 */
#include "tessaline/VcFacetUtil.h"

#include <cmath>
#include <numbers>

#include "curvanta/types.h"

namespace {
constexpr double kTol = 1e-6;
constexpr double kPi = std::numbers::pi;
} // namespace

// The steps are kept as these decimals: some differ from the nearest double
// to pi / k in the last bit, and callers compare against the stored values.
const double VcFacetUtil::conicDegreeStep[17] = {
    0.0923997839291115, 0.098174770424681,  0.1047197551196597, 0.1121997376282069,
    0.1208304866765305, 0.1308996938995747, 0.1427996660722633, 0.1570796326794897,
    0.1745329251994329, 0.1963495408493621, 0.2243994752564138, 0.2617993877991494,
    0.3141592653589793, 0.3926990816987241, 0.5235987755982988, 0.7853981633974483,
    1.0471975511965976};
// Runs parallel to conicDegreeStep: an entry times the step at the same index is a full turn, as 8
// sides with 0.7853981633974483 at index 15. Both tables must keep the same order and length,
// since one index serves both.
const int VcFacetUtil::conicPolygonNumber[17] = {68, 64, 60, 56, 52, 48, 44, 40, 36,
                                                 32, 28, 24, 20, 16, 12, 8,  6};

double VcFacetUtil::DOT(double& x1, double& y1, double& z1, double& x2, double& y2, double& z2) {
    return x1 * x2 + y1 * y2 + z1 * z2;
}

double VcFacetUtil::DOT(VcPoint3D* a, VcPoint3D* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// The components are written while a and b are still being read, so out must not be either
// operand.
void VcFacetUtil::CrossProduct(double* a, double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void VcFacetUtil::CrossProduct(VcPoint3D* a, VcPoint3D* b, VcPoint3D* out) {
    out->x = a->y * b->z - a->z * b->y;
    out->y = a->z * b->x - a->x * b->z;
    out->z = a->x * b->y - a->y * b->x;
}

// Returns the length the vector had before scaling. A zero vector is left as it is and yields 0,
// so no division by zero takes place.
double VcFacetUtil::Normalize(double* v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0)
        return 0.0;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
    return length;
}

double VcFacetUtil::Normalize(VcPoint3D* v) {
    // Treats x, y and z as three consecutive doubles starting at x, as the other forwarding
    // overloads here do; the member layout of VcPoint3D must keep that true.
    return Normalize(&v->x);
}

namespace {
// Sum of the cosines between consecutive edge vectors.
double CosineSum(const double* p0, const double* p1, const double* p2) {
    // The edges run head to tail round the triangle, so each cosine belongs to the turn from one
    // edge to the next, not to the inner angle at the corner.
    double e1[3], e2[3], e3[3];
    for (int i = 0; i < 3; ++i) {
        e1[i] = p1[i] - p0[i];
        e2[i] = p2[i] - p1[i];
        e3[i] = p0[i] - p2[i];
    }
    auto dot = [](const double* a, const double* b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    const double l1 = std::sqrt(dot(e1, e1)), l2 = std::sqrt(dot(e2, e2)),
                 l3 = std::sqrt(dot(e3, e3));
    return dot(e3, e2) / (l2 * l3) + dot(e3, e1) / (l3 * l1) + dot(e2, e1) / (l1 * l2);
}

// With aCrossB the normal is right-handed for p0, p1, p2, otherwise its opposite: (0,0,0),
// (1,0,0), (0,1,0) give (0,0,1) or (0,0,-1). Corners in one line with an exactly zero product
// leave n zero, because Normalize does not divide then.
void NormalOf(const double* p0, const double* p1, const double* p2, bool aCrossB, double* n) {
    double a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = p1[i] - p0[i];
        b[i] = p2[i] - p0[i];
    }
    if (aCrossB)
        VcFacetUtil::CrossProduct(a, b, n);
    else
        VcFacetUtil::CrossProduct(b, a, n);
    VcFacetUtil::Normalize(n);
}
} // namespace

int VcFacetUtil::IsCCW(double* p0, double* p1, double* p2) {
    return CosineSum(p0, p1, p2) > 0.0 ? 1 : 0;
}

// Hands back the sum itself, whereas the array overload reduces it to 1 for a positive sum and 0
// otherwise.
double VcFacetUtil::IsCCW(VcPoint3D* p0, VcPoint3D* p1, VcPoint3D* p2) {
    return CosineSum(&p0->x, &p1->x, &p2->x);
}

void VcFacetUtil::GetTriangleNormal(VcPoint3D* p0, VcPoint3D* p1, VcPoint3D* p2, VcPoint3D* n) {
    double out[3];
    NormalOf(&p0->x, &p1->x, &p2->x, IsCCW(p0, p1, p2) != 0.0, out);
    n->Set(out[0], out[1], out[2]);
}

void VcFacetUtil::GetTriangleNormal(double* p0, double* p1, double* p2, double* n) {
    // Built in a local array and copied last, so n may be one of the corners.
    double out[3];
    NormalOf(p0, p1, p2, IsCCW(p0, p1, p2) == 1, out);
    n[0] = out[0];
    n[1] = out[1];
    n[2] = out[2];
}

// The test is per axis and strict: differences of 0.9 on all three axes pass a tol of 1 although
// the points lie about 1.56 apart, and a tol of 0 rejects even identical points.
int VcFacetUtil::VecEqual(double tol, double* a, double* b) {
    return std::fabs(a[0] - b[0]) < tol && std::fabs(a[1] - b[1]) < tol &&
                   std::fabs(a[2] - b[2]) < tol
               ? 1
               : 0;
}

int VcFacetUtil::VecEqual(double tol, VcPoint3D a, VcPoint3D b) {
    return VecEqual(tol, &a.x, &b.x);
}

double VcFacetUtil::PointsDistance(double* a, double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double VcFacetUtil::PointsDistance(VcPoint3D a, VcPoint3D b) {
    return PointsDistance(&a.x, &b.x);
}

// Gauss-Jordan elimination on row-major matrices: the row steps that turn w into the identity turn
// inv from the identity into the inverse. Returns 1 on success, also for n <= 0 where nothing is
// written, and 0 for a refused order or a singular matrix.
int VcFacetUtil::MatInverse(int n, double* a, double* inv) {
    if (n <= 0)
        return 1;
    // The working copy is a fixed 4 x 4 block; larger orders are refused
    // rather than written past it.
    if (n > 4)
        return 0;
    double w[16];
    // Copied before inv is first written, so a stays unchanged and inv may even be the same array.
    for (int i = 0; i < n * n; ++i)
        w[i] = a[i];
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            inv[r * n + c] = r == c ? 1.0 : 0.0;
    for (int k = 0; k < n; ++k) {
        int pivot = k;
        // Squares rank the candidates by magnitude whatever their sign. For {0, 2, 4, 0} the first
        // pivot is 0, so the rows swap to bring up the 4, and the result is {0, 0.25, 0.5, 0}.
        double best = w[k * n + k] * w[k * n + k];
        for (int r = k + 1; r < n; ++r) {
            const double square = w[r * n + k] * w[r * n + k];
            if (square > best) {
                best = square;
                pivot = r;
            }
        }
        // Only an exact zero counts as singular. By now inv may be partly reduced, so its contents
        // mean nothing after a 0 return.
        if (best == 0.0)
            return 0;
        if (pivot != k) {
            for (int c = 0; c < n; ++c) {
                std::swap(w[k * n + c], w[pivot * n + c]);
                std::swap(inv[k * n + c], inv[pivot * n + c]);
            }
        }
        // Held in a local because the loop overwrites this very element with 1 at c == k; f below
        // is held for the same reason, as its element becomes 0.
        const double p = w[k * n + k];
        for (int c = 0; c < n; ++c) {
            w[k * n + c] /= p;
            inv[k * n + c] /= p;
        }
        for (int r = 0; r < n; ++r) {
            if (r == k)
                continue;
            const double f = w[r * n + k];
            for (int c = 0; c < n; ++c) {
                w[r * n + c] -= f * w[k * n + c];
                inv[r * n + c] -= f * inv[k * n + c];
            }
        }
    }
    return 1;
}

// Row-major product a times b. Entries of c are stored while later ones still read a and b, so c
// must be a separate array.
void VcFacetUtil::MatMult(int n, double* a, double* b, double* c) {
    for (int r = 0; r < n; ++r)
        for (int col = 0; col < n; ++col) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k)
                sum += a[r * n + k] * b[k * n + col];
            c[r * n + col] = sum;
        }
}

// Expects unit vectors, whose dot product is the cosine, and gives an unsigned angle from 0 to pi.
// Rounding can carry the product just past 1 or -1, where acos has no value, so both ends are
// clamped; the negated test also sends a NaN to 0.
double VcFacetUtil::AngleVectors(double ax, double ay, double az, double bx, double by, double bz) {
    const double d = ax * bx + ay * by + az * bz;
    if (!(d < 1.0))
        return 0.0;
    if (d <= -1.0)
        return kPi;
    return std::acos(d);
}

double VcFacetUtil::AngleVectors(double* a, double* b) {
    return AngleVectors(a[0], a[1], a[2], b[0], b[1], b[2]);
}

double VcFacetUtil::AngleVectors(VcPoint3D* a, VcPoint3D* b) {
    return AngleVectors(a->x, a->y, a->z, b->x, b->y, b->z);
}

double VcFacetUtil::AngleVectors(VcPoint3D a, VcPoint3D b) {
    return AngleVectors(&a, &b);
}

// Angle of v from p, counted towards q, from 0 up to a full turn; p and q are taken as
// perpendicular unit vectors. Between unit vectors a chord d has cosine (2 - d * d) / 2, and d <=
// sqrt(2) means at most a quarter turn apart. So d1 tells whether v is on p's side and d2 whether
// it is on q's.
double VcFacetUtil::vectorToAngle(double px, double py, double pz, double qx, double qy, double qz,
                                  double vx, double vy, double vz) {
    const double length = std::sqrt(vx * vx + vy * vy + vz * vz);
    vx /= length;
    vy /= length;
    vz /= length;
    auto distance = [](double ax, double ay, double az, double bx, double by, double bz) {
        return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by) + (az - bz) * (az - bz));
    };
    const double d1 = distance(px, py, pz, vx, vy, vz);
    const double d2 = distance(qx, qy, qz, vx, vy, vz);
    const double r = std::sqrt(2.0);
    if (d1 <= r) {
        const double a = std::acos((2.0 - d1 * d1) / 2.0);
        return d2 <= r ? a : 2.0 * kPi - a;
    }
    // Beyond a quarter turn from p the angle is measured from -p instead. With p = (1,0), q =
    // (0,1) and v towards (-1,1), a is pi/4 and the result 3pi/4.
    const double d1n = distance(-px, -py, -pz, vx, vy, vz);
    const double a = std::acos((2.0 - d1n * d1n) / 2.0);
    return d2 <= r ? kPi - a : kPi + a;
}

double VcFacetUtil::VectorToAngle(double px, double py, double pz, double qx, double qy, double qz,
                                  double vx, double vy, double vz) {
    // A vector this short gets angle 0 before vectorToAngle divides by its length.
    if (std::sqrt(vx * vx + vy * vy + vz * vz) < kTol)
        return 0.0;
    return vectorToAngle(px, py, pz, qx, qy, qz, vx, vy, vz);
}

double VcFacetUtil::VectorToAngle(double x, double y) {
    return vectorToAngle(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, x, y, 0.0);
}

// Differences of up to kTol count as equal, and the two order tests below demand more than that:
// 1.0000005 is equal to 1, not greater.
bool VcFacetUtil::isEqual(double a, double b) {
    return std::fabs(a - b) <= kTol;
}
bool VcFacetUtil::isGreaterThan(double a, double b) {
    return a > b + kTol;
}
bool VcFacetUtil::isLesserThan(double a, double b) {
    return a < b - kTol;
}

// Finds x at height y on the line through both points, extrapolating beyond them: (0,0) to (4,2)
// at y = 1 gives 2. A line nearly parallel to either axis returns x1, which avoids dividing by a
// tiny dy.
double VcFacetUtil::getXOfLine(double x1, double y1, double x2, double y2, double y) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (std::fabs(dx) < kTol || std::fabs(dy) < kTol)
        return x1;
    return x1 + (y - y1) * dx / dy;
}

double VcFacetUtil::getYOfLine(double x1, double y1, double x2, double y2, double x) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (std::fabs(dx) < kTol || std::fabs(dy) < kTol)
        return y1;
    return y1 + (x - x1) * dy / dx;
}

// Fills twelve doubles: x, y and z directions, then the origin. The axis must not be zero and
// refDirection must not be parallel to it, as both lengths are divided by. Axis (0,0,1) with
// refDirection (1,0,1) gives x = (1,0,0) and y = (0,1,0).
void VcFacetUtil::getLocalCoordinates(VK_AXIS2PLACE* place, double* frame) {
    double a[3] = {place->axis.x, place->axis.y, place->axis.z};
    const double d[3] = {place->refDirection.x, place->refDirection.y, place->refDirection.z};
    const double axisLength = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    double z[3] = {a[0] / axisLength, a[1] / axisLength, a[2] / axisLength};
    // The projection uses the axis before it is made unit.
    const double da = d[0] * a[0] + d[1] * a[1] + d[2] * a[2];
    double x[3] = {d[0] - da * z[0], d[1] - da * z[1], d[2] - da * z[2]};
    const double xLength = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& c : x)
        c /= xLength;
    double y[3];
    // z cross x, in this order, makes the frame right-handed.
    CrossProduct(z, x, y);
    for (int i = 0; i < 3; ++i) {
        frame[i] = x[i];
        frame[3 + i] = y[i];
        frame[6 + i] = z[i];
    }
    frame[9] = place->location.x;
    frame[10] = place->location.y;
    frame[11] = place->location.z;
}

// Index of the step nearest to angle, held to 0 and 16 at the ends; a NaN also gives 0. It relies
// on the steps ascending.
short VcFacetUtil::GetProfitRad(double angle) {
    if (!(angle > conicDegreeStep[0]))
        return 0;
    if (angle >= conicDegreeStep[16])
        return 16;
    for (short i = 0; i < 16; ++i) {
        if (angle == conicDegreeStep[i])
            return i;
        // A tie goes to the larger step. For 0.3 the neighbours are 0.2618 at 11 and 0.3142 at 12;
        // the second is closer, so the result is 12, which stands for 20 sides.
        if (angle < conicDegreeStep[i + 1])
            return angle - conicDegreeStep[i] >= conicDegreeStep[i + 1] - angle ? short(i + 1) : i;
    }
    return 16;
}
