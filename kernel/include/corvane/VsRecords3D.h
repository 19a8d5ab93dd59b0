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

// A 3D arc given by its end points: counter-clockwise about normal from
// startPoint to endPoint on the circle of that centre and radius.
struct VS_3DARC_P {
    double radius;
    VcPoint3D startPoint;
    VcPoint3D endPoint;
    VcPoint3D center;
    VcPoint3D normal;
};

// A full 3D circle; a point at angle a lies at
// center + xAxis r cos a + yAxis r sin a.
struct VS_3DCIRCLE {
    double radius;
    VcPoint3D center;
    VcPoint3D xAxis;
    VcPoint3D yAxis;
};

// A 3D elliptic arc: majorRadius along xAxis, minorRadius along yAxis,
// parametric angles in radians (an end angle of 0 closes the ellipse).
struct VS_3DELLIPSE {
    double majorRadius;
    double minorRadius;
    double startAngle;
    double endAngle;
    VcPoint3D center;
    VcPoint3D xAxis;
    VcPoint3D yAxis;
};
