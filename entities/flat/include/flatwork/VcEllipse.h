#pragma once
// The 2D ellipse and elliptical arc entity (type code 5): centre, rotation
// of the major axis (degrees), semi-axes, and parametric start and end
// angles (degrees, counter-clockwise; equal angles give the whole ellipse).
// The point at parametric angle t is centre + major cos t u + minor sin t v
// turned about the centre by the rotation; u and v are (1, 0) and (0, 1).
// It is drawn and picked as a polyline of 1 + sweep / 10 chords and written
// to IGES as a conic arc (entity 104, with a 124 rotation matrix when it is
// turned). See VcLine.h for what every simple 2D entity does.
#include "corvane/VcEntity.h"
#include "flatwork/FwRecords.h"
#include "flatwork/flatwork_export.h"

class FLATWORK_EXPORT VcEllipse : public Vc2DEntity {
public:
    VcEllipse();
    VcEllipse(VcPoint2D centre, double rotation, double major, double minor, double start,
              double end);
    ~VcEllipse() override;

    // The values as given (no normalisation, no box); 1, or 0 with the
    // ellipse unchanged when a value is not finite.
    short DataSet(VcPoint2D centre, double rotation, double major, double minor, double start,
                  double end);
    short DataGet(VcPoint2D* centre, double* rotation, double* major, double* minor, double* start,
                  double* end) const;
    VS_ELLIPSE GetEllipse() const { return ellipse; }

    // The parametric sweep in degrees, (0, 360].
    double Sweep() const;
    // The point at parametric angle t (degrees).
    VcPoint2D PointAt(double t) const;

    short SetMBox() override;
    short Draw(VcGL* gl) override;
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    short HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // IGES 104 (preceded by its 124 matrix when the ellipse is turned); a
    // non-null status is written as the conic's directory status.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    // The arc length of the sweep; 0.
    unsigned CalcLength(double tol, double& length) override;
    // Similarities (mirrors included) move the ellipse exactly: 0. Any other
    // matrix moves only the box: 1.
    short Move(double (*m)[3]) override;
    // A moved ellipse; for a matrix that is no similarity the ellipse as a
    // moved spline (VcSpline), or null when it cannot be converted.
    Vc2DEntity* Copy(double (*m)[3]) override;
    // Does nothing; 0.
    virtual short Trim(short mode, VcPoint2D* at);

    VS_ELLIPSE ellipse{0.0, 0.0, 0.0, 0.0, 360.0, VcPoint2D()};
    VcPoint2D u{1.0, 0.0};
    VcPoint2D v{0.0, 1.0};

    // Field by field; the copy keeps the identifier.
    VcEllipse(const VcEllipse& other) = default;
    VcEllipse& operator=(const VcEllipse& other) = default;
};
