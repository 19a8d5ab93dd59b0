#pragma once
#include "corvane/VcPoint3D.h"

// The 3D arc record of the entity interface (Get3DArc): angles in radians,
// counter-clockwise about xAxis ^ yAxis.
struct VS_3DARC {
    double radius;
    double startAngle;
    double endAngle;
    VcPoint3D center;
    VcPoint3D xAxis;
    VcPoint3D yAxis;
};
