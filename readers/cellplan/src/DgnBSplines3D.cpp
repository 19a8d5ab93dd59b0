// B-spline curves and surfaces of a 3D design file.
#include "VcDGNReader3D.h"

short VcDGNReader3D::MakeBSplineCurve() {
    LeaveOut(27, "B-spline curves are not read by this version");
    return 0;
}
short VcDGNReader3D::MakeClosedBSplineCurve() {
    LeaveOut(27, "B-spline curves are not read by this version");
    return 0;
}
short VcDGNReader3D::MakeBSplineSurface() {
    LeaveOut(24, "B-spline surfaces are not read by this version");
    return 0;
}
short VcDGNReader3D::BSplineComponent(int&, VcNurbCv** out) {
    *out = nullptr;
    return 0;
}
short VcDGNReader3D::ClosedBSplineComponent(int&, VcNurbCv** out) {
    *out = nullptr;
    return 0;
}
