// Drawing of plain geometry by kind and through placement matrices. Database
// entities and parts are drawn by the entities and the model (PnGLEntities.cpp,
// PnGLParts.cpp) in an owner colour with the surface's state put back
// afterwards.
#include <cmath>
#include <memory>

#include "PnGLWalk.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnGL.h"
#include "pnstore/PsAttrib.h"

// A negated comparison, so that a NaN width is returned unchanged along with zero and tiny ones.
double GfMatrixWidth(double width, const PnGeMatrix& m) {
    if (!(std::abs(width) > gvGeoTol))
        return width;
    // The root of the area factor gives one length factor even for uneven scaling: a determinant
    // of 9 turns 0.5 into 1.5. The absolute value lets mirroring matrices through, and a result
    // below the tolerance becomes exactly 0.
    width *= std::sqrt(std::abs(m.Det()));
    return std::abs(width) < gvGeoTol ? 0.0 : width;
}

// The display's own name for the rule entities draw widths by, so both
// scale alike.
double pngl::MatrixWidth(double width, const PnGeMatrix& m) {
    return GfMatrixWidth(width, m);
}

namespace {

// Geometry moved by the matrix and drawn with its width scaled alike.
template <class G, class Draw>
short Through(G& geometry, const PnGeMatrix& m, short colour, double width, Draw draw) {
    // Colour -10 means nothing is drawn, and 0 is returned before any geometry is touched.
    if (colour == -10)
        return 0;
    const double w = GfMatrixWidth(width, m);
    // Changes the geometry in place, so callers hand in their own by-value copy. The draw callback
    // refers to that same copy and must therefore run after this step.
    geometry.Xform(m);
    return draw(w);
}

// Puts back the flag word, owner colour, matrix and part options.
using SavedState = PnGL::SavedState;

} // namespace

// Together with SetOwnerAttrib this lets a caller take the four owner values, change them for a
// while and put them back in one step. A field added to one has to be added to the other.
PsAttrib PnGL::OwnerAttrib() const {
    return PsAttrib{m_nOwnerColor, m_pOwnerLinetype, m_dOwnerWidth, m_dOwnerLtScale};
}

void PnGL::SetOwnerAttrib(const PsAttrib& attrib) {
    m_nOwnerColor = attrib.color;
    m_pOwnerLinetype = attrib.linetype;
    m_dOwnerWidth = attrib.width;
    m_dOwnerLtScale = attrib.scale;
}

// The casts are unchecked and rely on EntType naming the real class of the object. Here an unknown
// kind gives 0, whereas the matrix overload below gives 1.
short PnGL::DrawEntity(const PnGeEntity& e, short colour, PnDbLinetypeTableRecord* linetype,
                       double width, double scale) {
    if (colour == -10)
        return 0;
    switch (e.EntType()) {
    case kPePositionEnt:
        return DrawPosition(static_cast<const PnGePosition&>(e), colour, linetype, width, scale);
    case kPeLineEnt:
        return DrawLine(static_cast<const PnGeLine&>(e), colour, linetype, width, scale);
    case kPeArcEnt:
        return DrawArc(static_cast<const PnGeArc&>(e), colour, linetype, width, scale);
    case kPeEllipseEnt:
        return DrawEllipse(static_cast<const PnGeEllipse&>(e), colour, linetype, width, scale);
    case kPeSplineEnt:
        return DrawSpline(static_cast<const PnGeSpline&>(e), colour, linetype, width, scale);
    case kPePolylineEnt:
        return DrawPolyline(static_cast<const PnGePolyline&>(e), colour, linetype, width, scale);
    default:
        return 0;
    }
}

short PnGL::DrawEntity(const PnGeEntity* e, const PnGeMatrix& m, short colour,
                       PnDbLinetypeTableRecord* linetype, double width, double scale) {
    if (colour == -10)
        return 0;
    // Tested after the colour, so a null entity gives 0 with colour -10 and 1 otherwise.
    if (!e)
        return 1;
    switch (e->EntType()) {
    case kPePositionEnt:
        return DrawPosition(*static_cast<const PnGePosition*>(e), m, colour, linetype, width,
                            scale);
    case kPeLineEnt:
        return DrawLine(*static_cast<const PnGeLine*>(e), m, colour, linetype, width, scale);
    case kPeArcEnt:
        return DrawArc(*static_cast<const PnGeArc*>(e), m, colour, linetype, width, scale);
    case kPeEllipseEnt:
        return DrawEllipse(*static_cast<const PnGeEllipse*>(e), m, colour, linetype, width, scale);
    case kPeSplineEnt:
        return DrawSpline(*static_cast<const PnGeSpline*>(e), m, colour, linetype, width, scale);
    case kPePolylineEnt:
        return DrawPolyline(*static_cast<const PnGePolyline*>(e), m, colour, linetype, width,
                            scale);
    default:
        return 1;
    }
}

// The by-value parameter is the copy that Through moves; the caller's position stays as it was.
// The inner call has no matrix argument and so picks the plain overload, which keeps the matrix
// from being applied twice.
short PnGL::DrawPosition(PnGePosition pos, const PnGeMatrix& m, short colour,
                         PnDbLinetypeTableRecord* linetype, double width, double scale) {
    return Through(pos, m, colour, width,
                   [&](double w) { return DrawPosition(pos, colour, linetype, w, scale); });
}

short PnGL::DrawLine(PnGeLine line, const PnGeMatrix& m, short colour,
                     PnDbLinetypeTableRecord* linetype, double width, double scale) {
    return Through(line, m, colour, width,
                   [&](double w) { return DrawLine(line, colour, linetype, w, scale); });
}

// Transforms into a new array, leaving the caller's points alone, and scales the width once here.
// The result is 1 whatever the inner call does, including for an empty array or colour -10.
short PnGL::DrawLines(const PnArrayTemplate<PnGePoint>& points, const PnGeMatrix& m, short colour,
                      PnDbLinetypeTableRecord* linetype, double width, double scale) {
    PnArrayTemplate<PnGePoint> moved;
    for (int i = 0; i < points.GetCount(); ++i)
        moved.Add(m * points[i]);
    DrawLines(moved, colour, linetype, GfMatrixWidth(width, m), scale);
    return 1;
}

// Draws a closed outline. The linetype, width and scale arguments are ignored: each side goes out
// with no linetype, width 0 and scale 1.
short PnGL::DrawLines(int count, const PnGePoint* points, const PnGeMatrix& m, short colour,
                      PnDbLinetypeTableRecord*, double, double) {
    if (colour == -10)
        return 0;
    if (count < 1 || !points)
        return 1;
    // Starting from the last point makes the loop close the figure without a special case. Three
    // points give the sides 2-0, 0-1 and 1-2; a single point gives one line of zero length.
    PnGePoint prev = m * points[count - 1];
    for (int i = 0; i < count; ++i) {
        const PnGePoint p = m * points[i];
        // The closing segment first: from the last point to the first.
        DrawLine(PnGeLine(prev, p, kPeSegment), colour, nullptr, 0.0, 1.0);
        prev = p;
    }
    return 1;
}
