#pragma once
#include <cstdint>

// Entity type codes answered by EntType(). Further codes belong to the
// drafting database, so the type stays open to other values.
enum PeEntityType : int32_t {
    kUndefinedEnt = -1,
    kPositionEnt = 0,
    kLineEnt = 1,
    kArcEnt = 2,
    kSplineEnt = 4,
    kEllipseEnt = 5,
    kPolylineEnt = 15,
    kBezierEnt = 17,
};

// Which part of a line's carrier belongs to the curve.
enum PeLineType : int32_t {
    kSegmentNoEqual = 150, // a segment that never compares equal
    kSegment = 151,
    kEndBoundedRay = 152,   // bounded at the end only
    kStartBoundedRay = 153, // bounded at the start only
    kInfiniteLine = 154,
};

enum PeArcType : int32_t {
    kArc = 2,
    kCircle = 3,
    kArcOther = 155, // treated like kArc by every transform
};

// A point kind that the engine only stores, copies and compares.
using PePointType = int32_t;
