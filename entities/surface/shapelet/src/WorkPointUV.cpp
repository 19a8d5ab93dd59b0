#include "WorkPointUV.h"

#include <cmath>
#include <cstring>
#include <new>

#include "tessaline/VcFacetUtil.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// a - b brought into (-pi, pi].
double turnBetween(double a, double b) {
    double d = a - b;
    if (d > kPi)
        d -= kTwoPi;
    else if (d < -kPi)
        d += kTwoPi;
    return d;
}

double directionAngle(const WorkPointUV& from, const WorkPointUV& to) {
    return VcFacetUtil::VectorToAngle(to.u - from.u, to.v - from.v);
}

} // namespace

WorkPointUV::~WorkPointUV() = default;

bool WorkPointUV::operator==(const WorkPointUV& p) const {
    return VcFacetUtil::isEqual(u, p.u) && VcFacetUtil::isEqual(v, p.v);
}

WorkPointUVArray::~WorkPointUVArray() {
    if (!notOwned)
        delete[] data;
}

int WorkPointUVArray::add(const WorkPointUV& p) {
    if (count < capacity) {
        data[count] = p;
        return count++;
    }
    setAtGrow(count, p);
    return count - 1;
}

void WorkPointUVArray::setAtGrow(int index, const WorkPointUV& p) {
    if (index < 0)
        return;
    if (index >= count) {
        const int size = index + 1;
        if (size > capacity) {
            int next = 16;
            while (next < size)
                next *= 2;
            WorkPointUV* grown = new WorkPointUV[next];
            for (int i = 0; i < count; ++i)
                grown[i] = data[i];
            if (!notOwned)
                delete[] data;
            notOwned = 0;
            data = grown;
            capacity = next;
        } else {
            for (int i = count; i < size; ++i)
                data[i] = WorkPointUV();
        }
        count = size;
    }
    data[index] = p;
}

WorkPolylineUV::~WorkPolylineUV() = default;

void WorkPolylineUV::add(WorkPointUV p) {
    const int n = points.count;
    if (keepCollinear == 0 && n >= 2) {
        const WorkPointUV& last = points[n - 1];
        // A repeat of the last vertex has no direction.
        if (p == last)
            return;
        const double a = directionAngle(points[n - 2], last);
        const double b = directionAngle(last, p);
        const double d = turnBetween(a, b);
        if (d * d <= 1e-5)
            points[n - 1] = p;
        else
            points.add(p);
        return;
    }
    if (n == 0 || p != points[n - 1])
        points.add(p);
}

void WorkPolylineUV::calcBox() {
    umin = vmin = 1e10;
    umax = vmax = -1e10;
    for (int i = 0; i < points.count; ++i) {
        const WorkPointUV& p = points[i];
        umin = std::fmin(umin, p.u);
        umax = std::fmax(umax, p.u);
        vmin = std::fmin(vmin, p.v);
        vmax = std::fmax(vmax, p.v);
    }
}

uint8_t WorkPolylineUV::calcOrientation() {
    const int n = points.count;
    if (n < 2)
        return 1;
    const WorkPointUV m((points[n - 2].u + points[n - 1].u) * 0.5,
                        (points[n - 2].v + points[n - 1].v) * 0.5);
    double previous = directionAngle(m, points[0]);
    double sum = 0.0;
    for (int i = 1; i <= n - 2; ++i) {
        const double angle = directionAngle(m, points[i]);
        sum += turnBetween(angle, previous);
        previous = angle;
    }
    ccw = sum < -1.0 ? 0 : 1;
    return ccw;
}

bool WorkPolylineUV::isClosedLoop() {
    if (points.count < 3)
        return false;
    calcBox();
    if (VcFacetUtil::isEqual(umin, umax) || VcFacetUtil::isEqual(vmin, vmax))
        return false;
    return points[points.count - 1] == points[0];
}
