#pragma once
// The power-basis curve entity (type 334): one polynomial segment
// C(t) = sum c_k t^k over [t0, t1], as the CATIA reader delivers it, drawn
// through a polyline sampled from it. Picking, curvature, centre and length
// are the polyline's (VcCurve's).
//
// Ownership: the entity owns its record (released with bsp_pwcvdel). A copy
// owns a copy of the record and of the polyline.
#include <cstdint>

#include "corvane/VcEntityTypes.h"
#include "curvanta/types.h"
#include "knotform/knotform_export.h"
#include "massform/VcCurve.h"

class KNOTFORM_EXPORT VcPowerCv : public VcCurve {
public:
    // No record.
    VcPowerCv();
    // Takes the record (null is kept as none), samples the polyline with
    // factor 1 and, when that worked, takes its box.
    VcPowerCv(VK_POWERFUNC* polynomial, short lineType, uint32_t colour, double width);
    VcPowerCv(const VcPowerCv& other);
    VcPowerCv& operator=(const VcPowerCv& other);
    ~VcPowerCv() override;

    // The union of the polyline's points; 0.
    short SetMBox() override;
    // The polyline, made first at the view's level of detail when there is
    // none; 1 when it cannot be made, else 0.
    short Draw(VcGL* gl) override;
    // 1 for another type or an other without a record. Detail 0: 1 when the
    // degrees differ, or t0, t1 or a coefficient value differs by more than
    // tol. Otherwise bits: 524288 degree, 2048 t0, 4096 t1, 2097152 a
    // coefficient (compared only when the degrees agree).
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    // The coefficients by the affine part of m (the constant term takes the
    // translation), then the polyline and the box; 0.
    short Transform(VcTMat& m) override;
    // Interval, coefficient count and coefficients; appended to text, or
    // sent to the view's output window without one. 0; 1 and no text
    // without a record.
    short GetProperty(VcGL* gl, VcString* text) override;
    // The polyline sampled within the facetting chord height of a circle of
    // the polynomial's estimated length, scaled by factor (0.001 when the
    // estimate is not positive). The sampler's result on failure (the old
    // polyline stays), 1 without a record.
    short MakeAproxPoly(double factor) override;
    // The rational B-spline curve (126, label "P-SCV") of the segment,
    // converted from the power basis, in the entity's line font and colour.
    // Its directory pointer; 0, nothing written, without a record or when
    // the segment does not convert.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t parentDE) override;
    // Does nothing; 0.
    virtual short Move() { return 0; }

    // The single polynomial segment of a curve with one span, over [0, 1]
    // (the curve's range mapped onto it): a new record in *out that the
    // caller owns, 0. A rational curve becomes the polynomial of its
    // weighted points, the weights the fourth values. 1 and *out null for
    // a curve of several spans, an empty range or a degree above 28.
    static short ConvertNurb2Pow(VK_CURVE* curve, VK_POWERFUNC** out);

    VK_POWERFUNC* polynomial = nullptr; // owned
};
