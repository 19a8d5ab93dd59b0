#pragma once
// The records of the analytic surfaces: planes, circular and elliptic
// cylinders and cones, spheres, tori and degenerate tori. Each begins with
// its placement (location, axis, refDirection) and ends with sense: 1 when
// the face normal agrees with the surface's own normal (the axis side of a
// plane, away from the axis or the centre for the others), 0 when the face
// uses the surface reversed.
//
// Lengths are model units; angles are degrees. A cylinder is a VK_CONE (or a
// VK_ELLIPCONE) whose semiAngle is 0.
#include "curvanta/types.h"

struct VK_PRIMPLANE : VK_AXIS2PLACE {
    short sense;
};

struct VK_CONE : VK_AXIS2PLACE {
    double semiAngle; // degrees
    double radius;    // of the circle in the plane through location
    short sense;
};

struct VK_SPHERE : VK_AXIS2PLACE {
    double radius;
    short sense;
};

struct VK_TORUS : VK_AXIS2PLACE {
    double majorRadius;
    double minorRadius;
    short sense;
};

struct VK_ELLIPCONE : VK_AXIS2PLACE {
    double semiAngle; // degrees
    double radius;    // semi-axis along the local x direction through location
    double axisRatio; // the other semi-axis divided by radius
    short sense;
};

// A torus whose tube radius exceeds the distance of the tube centre from the
// axis. rangeSelect 10 selects the part of the surface inside the other one.
struct VK_DEGENTORUS : VK_AXIS2PLACE {
    double majorRadius;
    double minorRadius;
    short sense;
    short rangeSelect;
};
