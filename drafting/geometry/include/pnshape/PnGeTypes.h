#pragma once
#include <cstdint>

// Entity type codes answered by EntType(). Further codes belong to the
// drafting database, so the type stays open to other values.
enum PeEntityType : int32_t {
    kPeUndefinedEnt = -1,
    kPePositionEnt = 0,
    kPeLineEnt = 1,
    kPeArcEnt = 2,
    kPeSplineEnt = 4,
    kPeEllipseEnt = 5,
    kPePolylineEnt = 15,
    kPeBezierEnt = 17,
};

// Which part of a line's carrier belongs to the curve.
enum PeLineType : int32_t {
    kPeSegmentNoEqual = 150, // a segment that never compares equal
    kPeSegment = 151,
    kPeEndBoundedRay = 152,   // bounded at the end only
    kPeStartBoundedRay = 153, // bounded at the start only
    kPeInfiniteLine = 154,
};

enum PeArcType : int32_t {
    kPeArc = 2,
    kPeCircle = 3,
    kPeArcOther = 155, // treated like kPeArc by every transform
};

// A point kind that the engine only stores, copies and compares.
using PePointType = int32_t;
