// Surfaces and solids of projection and revolution of a 3D design file.
#include "VcDGNReader3D.h"

short VcDGNReader3D::MakeSurface() {
    LeaveOut(18, "surfaces of projection and revolution are not read by this version");
    return 0;
}
short VcDGNReader3D::MakeSolid() {
    LeaveOut(19, "solids of projection and revolution are not read by this version");
    return 0;
}
short VcDGNReader3D::MakeProjectionSurface(int&, int) {
    return 0;
}
short VcDGNReader3D::MakeRevolutionSurface(int&, int) {
    return 0;
}
short VcDGNReader3D::MakeProjectionSolid(int&, int) {
    return 0;
}
short VcDGNReader3D::MakeRevolutionSolid(int&, int) {
    return 0;
}
