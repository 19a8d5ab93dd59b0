#pragma once
#include "curvanta/primitives.h"
#include "shapelet/WorkSurface.h"
#include "shapelet/shapelet_export.h"

// Facetter of a face on a degenerate torus, whose tube radius r exceeds the
// distance R of the tube centre from the axis, so that the tube passes
// through the axis. The surface has two parts that meet on the axis: the
// outer one, where the tube lies on its own side of the axis, and, with
// rangeSelect 10, the inner one, made of the tube's arcs that cross to the
// other side. u and v are the torus's, each part offset so that its range
// of tube angles, from the axis to the axis, is centred in v on 2:
// v = 2 +- theta0 2 / pi for the outer part, theta0 = arccos(-R / r); u is
// the angle of the point around the axis, on the inner part counted the
// other way, so that du x dv leaves the tube when sense is 1 on both parts.
class SHAPELET_EXPORT WorkDegenTorus : public WorkSurface {
public:
    double X[3] = {}, Y[3] = {}, Z[3] = {}, O[3] = {};
    double majorRadius = 0.0;
    double minorRadius = 0.0;
    double rangeSelect = 0.0;
    double uShift = 0.0;
    double vShift = 0.0;
    double tubeStepAngle = 0.0;

    // The record is only read.
    explicit WorkDegenTorus(VK_DEGENTORUS* torus);
    ~WorkDegenTorus() override;

    void getEdgeUV(double x, double y, double z, double* uv) override;
    void getEdgeXYZ(double u, double v, double* xyz) override;
    void getVertexNormal(double u, double v, double* normal) override;
    int isUClosed() override { return 1; }
    int isVClosed() override { return 1; }
    WorkSurfaceType getType() override { return WORK_TORUS; }
    void SetPrimSurfTol(double tolerance) override;
    double getVStepAngle() override { return tubeStepAngle; }

    virtual void makeBaseSurface(VK_DEGENTORUS* torus);
};
