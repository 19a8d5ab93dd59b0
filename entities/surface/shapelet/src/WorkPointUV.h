#pragma once
// Points and polylines of the (u, v) parameter domain of a face.
#include <cstdint>

#include "corvane/VcObject.h"

// A point of the parameter domain. Points are equal when u and v each differ
// by at most 1e-6.
class WorkPointUV : public VcObject {
public:
    double u = 0.0;
    double v = 0.0;

    WorkPointUV() = default;
    WorkPointUV(double pu, double pv) : u(pu), v(pv) {}
    WorkPointUV(const WorkPointUV&) = default;
    WorkPointUV& operator=(const WorkPointUV&) = default;
    ~WorkPointUV() override;

    // 0 is u, 1 is v.
    double& operator[](int i) { return i == 0 ? u : v; }
    double operator[](int i) const { return i == 0 ? u : v; }
    bool operator==(const WorkPointUV& p) const;
    bool operator!=(const WorkPointUV& p) const { return !(*this == p); }
};

// Growable array of points held by value. notOwned marks storage that the
// array must not free; growing moves the points into storage of its own.
class WorkPointUVArray {
public:
    int16_t notOwned = 0;
    WorkPointUV* data = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    WorkPointUVArray() = default;
    WorkPointUVArray(const WorkPointUVArray&) = delete;
    WorkPointUVArray& operator=(const WorkPointUVArray&) = delete;
    virtual ~WorkPointUVArray();

    // The index at which p is stored.
    int add(const WorkPointUV& p);
    // Stores p at index, growing the array to index + 1 points when needed;
    // new slots between hold (0, 0).
    void setAtGrow(int index, const WorkPointUV& p);
    // Forgets the points (the storage stays for reuse).
    void removeAll() { count = 0; }

    WorkPointUV& operator[](int i) { return data[i]; }
    const WorkPointUV& operator[](int i) const { return data[i]; }
    int size() const { return count; }
};

// A polyline of the parameter domain; a closed loop ends where it begins.
class WorkPolylineUV : public VcObject {
public:
    WorkPointUVArray points;
    double umin = 0.0;
    double umax = 0.0;
    double vmin = 0.0;
    double vmax = 0.0;
    // 1 counter-clockwise, 0 clockwise (calcOrientation).
    uint8_t ccw = 1;
    // 0 lets add replace the last vertex when the new one continues its
    // direction, so a run of nearly collinear points keeps its end points.
    uint8_t keepCollinear = 1;

    WorkPolylineUV() = default;
    ~WorkPolylineUV() override;

    // Appends p; a p equal to the last vertex is dropped (see keepCollinear).
    virtual void add(WorkPointUV p);

    int size() const { return points.count; }
    WorkPointUV& operator[](int i) { return points.data[i]; }
    const WorkPointUV& operator[](int i) const { return points.data[i]; }
    WorkPointUV& first() { return points.data[0]; }
    WorkPointUV& last() { return points.data[points.count - 1]; }

    void calcBox();
    // Winding sense of a closed loop, stored in ccw; a polyline of fewer
    // than two vertices gives 1 and leaves ccw.
    uint8_t calcOrientation();
    // A closed loop of at least three vertices whose box has an extent in
    // both directions; refreshes the box.
    bool isClosedLoop();
};
