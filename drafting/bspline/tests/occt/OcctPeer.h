#pragma once
// Open CASCADE as the peer of pncurves: its B-spline curves and surfaces
// made from ours and ours from its, and the B-spline geometry of real files
// as Open CASCADE reads them.
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include <string>
#include <vector>

#include "Fixtures.h"

namespace pncurves_occt {

Handle(Geom_BSplineCurve) toOcct(const pncurves::CURVE* c);
Handle(Geom_BSplineSurface) toOcct(const pncurves::SURFACE* s);
// The projection of c on the xy plane.
Handle(Geom2d_BSplineCurve) ToOcct2d(const pncurves::CURVE* c);
// Non-periodic copies first: our records have no periodic form.
pncurves_test::Curve fromOcct(Handle(Geom_BSplineCurve) c);
pncurves_test::Surface fromOcct(Handle(Geom_BSplineSurface) s);

// The B-spline surfaces of the file's faces and the B-spline curves of its
// edges, as the file holds them (other kinds of geometry left out); false
// when Open CASCADE cannot read the file.
struct RealGeometry {
    std::vector<Handle(Geom_BSplineSurface)> surfaces;
    std::vector<Handle(Geom_BSplineCurve)> curves;
};
bool readGeometry(const std::string& path, RealGeometry* out);

// Open CASCADE's exact area and centre of every face of the file (of any
// surface), and the diagonal of the file's box; false when it cannot read it.
struct FaceMass {
    double area;
    pncurves::SsPOINT centre;
};
bool readFaceMasses(const std::string& path, std::vector<FaceMass>* out, double* diagonal);

// Open CASCADE's exact area of the trimmed face made of our record (its
// uv loops counter-clockwise, the outer one first); -1 when it cannot make it.
double occtFaceArea(const pncurves::TRIMSF* t);

} // namespace pncurves_occt
