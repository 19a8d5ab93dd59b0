#pragma once
// The NURBS curve entity (type 331): one curve record, drawn through an
// approximating polyline sampled from it and measured on the exact curve.
// The readers make one for every free-form edge and wire curve, and the
// NURBS face uses it for every curve of its trimming loops.
//
// Ownership: the entity owns its record (released with bsp_cvdel). A copy
// owns a copy of the record and of the polyline.
#include <cstddef>
#include <cstdint>

#include "corvane/VcEntityTypes.h"
#include "curvanta/types.h"
#include "knotform/knotform_export.h"
#include "massform/VcCurve.h"

class KNOTFORM_EXPORT VcNurbCv : public VcCurve {
public:
    // No curve.
    VcNurbCv();
    // Takes the curve (null is kept as none), samples the polyline at the
    // default tolerance and, when that worked, takes its box.
    VcNurbCv(VK_CURVE* curve, short lineType, uint32_t colour, double width);
    VcNurbCv(const VcNurbCv& other);
    VcNurbCv& operator=(const VcNurbCv& other);
    ~VcNurbCv() override;

    // The box of the polyline, made first at the default tolerance when
    // there is none (an empty box when it cannot be made); 0.
    short SetMBox() override;
    // Nothing is written: the count comes back unchanged, STL gives 0.
    int32_t SaveAs3DS(FILE* f, int32_t length, int& object) override;
    int32_t SaveAs3DSMat(FILE* f, int32_t length, int& material) override;
    short SaveAsSTLB(int handle, int& count) override;
    // 1 for another type or an other without a curve. Detail 0: 1 when the
    // degree or a count differs, or a stored control-point value or a knot
    // differs by more than tol. Otherwise bits: 524288 degree or knot count,
    // 2097152 control-point count or a value (values compared only when the
    // counts agree), 1048576 a knot (only when the knot counts agree).
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    // The control points by the affine part of m (its last column is not
    // read), then the polyline and the box again; 0.
    short Transform(VcTMat& m) override;
    // 1 / radius of curvature at the curve point nearest the picked point;
    // 0 (and the failing step's result) where none is found.
    short GetCurvature(VcGL* gl, VcPoint2D p, double* out) override;
    // Modes 1 to 3 pick on the polyline; mode 4 picks the centre of
    // curvature (out[0]) and sets p to (radius, -1); 1 for other modes, on
    // a straight piece (1 / radius below 1e-12) or when nothing is hit.
    short Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) override;
    // Degree, counts, control points (stored values, the no-z and no-weight
    // marks as 0) and knots; appended to text, or sent to the view's output
    // window without one. 0; 1 and no text without a curve.
    short GetProperty(VcGL* gl, VcString* text) override;
    // The two control points of a degree-1 curve of two points; 0, or 1 for
    // any other curve.
    short Get3DLine(VcPoint3D* start, VcPoint3D* end) override;
    // The polyline sampled within tol of the curve; tol 0 takes the
    // default: 0.001 for a control polygon shorter than 1e-5, else the
    // facetting chord height of a circle of the polygon's length. The
    // sampler's result on failure (the old polyline stays), 1 without a
    // curve.
    short MakeAproxPoly(double tol) override;
    // Arc length over the curve's range within tol (a fraction of each
    // piece's box diagonal); a tolerance that is not positive takes the
    // default of MakeAproxPoly. 0; length 0 where it cannot be measured.
    unsigned CalcLength(double tol, double& length) override;
    // Centre and radius of curvature at the curve point nearest *a, which
    // becomes that point; 1 when there is none (straight, degree 1).
    unsigned GetCenterPt(VcPoint3D* a, VcPoint3D* b, VcPoint3D* c, VcPoint3D* center,
                         double& radius) override;
    // Does nothing; 0.
    virtual short Move() { return 0; }

    // The rational B-spline curve (126, label "B-SCV") in the entity's line
    // font and colour: knots, weights (1 for a point without one), the
    // Cartesian control points, the range and a zero normal. Its directory
    // pointer; 0, nothing written, without a curve or for a record of the
    // wrong counts, out of order or not finite.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t parentDE) override;

    VK_CURVE* curve = nullptr; // owned

protected:
    // The default sampling tolerance of the record.
    static double DefaultTolerance(const VK_CURVE* cv);

private:
    // The curve's own extremes, found once for each state of the record
    // (the key is a digest of its degree, points and knots; 0 for none).
    std::size_t extremesKey_ = 0;
    VcMinMax extremes_;
};
