#pragma once
#include "curvanta/primitives.h"
#include "shapelet/WorkSurface.h"
#include "shapelet/shapelet_export.h"

// Facetter of a face on a sphere. u is the angle around the axis in quarter
// turns; v = 2 + latitude 4 / pi, the latitude counted towards +Z when sense
// is not 0 and towards -Z when it is, so v = 0 and v = 4 are the poles.
//
// A pole has no angle: getEdgeUV gives it u not a number (and v 0 or 4), and
// setEdge places it at the u of the loop points either side, so a loop that
// passes a pole runs along that edge of the domain. Every point maps on its
// own: nothing mapped before changes where a point goes.
class SHAPELET_EXPORT WorkSphere : public WorkSurface {
public:
    double X[3] = {}, Y[3] = {}, Z[3] = {}, O[3] = {};
    double radius = 0.0;

    // The record is only read.
    explicit WorkSphere(VK_SPHERE* sphere);
    ~WorkSphere() override;

    void getEdgeUV(double x, double y, double z, double* uv) override;
    void getEdgeXYZ(double u, double v, double* xyz) override;
    void getVertexNormal(double u, double v, double* normal) override;
    int isUClosed() override { return 1; }
    int isVClosed() override { return 1; }
    WorkSurfaceType getType() override { return WORK_SPHERE; }
    void SetPrimSurfTol(double tolerance) override;
    // A pole that lies within the chord's own sag of it, past its ends.
    bool SingularOnChord(const VcPoint3D& a, const VcPoint3D& b, VcPoint3D& at) override;

    virtual void makeBaseSurface(VK_SPHERE* sphere);
};
