#pragma once
#include "curvanta/primitives.h"
#include "shapelet/WorkSurface.h"
#include "shapelet/shapelet_export.h"

// Facetter of a face on a torus. u is the angle around the axis in quarter
// turns, counted backwards from 4 when sense is not 0; v is the angle around
// the tube in quarter turns from the top of the tube (+Z) towards the
// outside: v = 1 is the outer equator, v = 3 the inner one. Both are offset
// by uShift and vShift, which CheckSeamNRotate chooses so that the seams
// avoid the face's loops.
class SHAPELET_EXPORT WorkTorus : public WorkSurface {
public:
    double X[3] = {}, Y[3] = {}, Z[3] = {}, O[3] = {};
    double majorRadius = 0.0;
    double minorRadius = 0.0;
    // Angular step around the tube (radians).
    double tubeStepAngle = 0.0;
    // Offsets of u and v in quarter turns.
    double uShift = 0.0;
    double vShift = 0.0;

    // The record is only read.
    explicit WorkTorus(VK_TORUS* torus);
    ~WorkTorus() override;

    void getEdgeUV(double x, double y, double z, double* uv) override;
    void getEdgeXYZ(double u, double v, double* xyz) override;
    void getVertexNormal(double u, double v, double* normal) override;
    int isUClosed() override { return 1; }
    int isVClosed() override { return 1; }
    WorkSurfaceType getType() override { return WORK_TORUS; }
    bool CheckSeamNRotate(int count, WorkPolyline3d* loops) override;
    // The step around the axis from the outer equator, the one around the
    // tube from the tube radius.
    void SetPrimSurfTol(double tolerance) override;
    double getVStepAngle() override { return tubeStepAngle; }

    virtual void makeBaseSurface(VK_TORUS* torus);
};
