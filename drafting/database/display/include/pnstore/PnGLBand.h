#pragma once
#include "PnDisplayLayer.h"
// Filled bands of wide arcs and wide polyline runs, and the polygon output
// they share: OpenGL polygons, a filled path on the painting layer, or an
// HP-GL/2 polygon in polygon mode on a plot. Polygons are clipped to the
// view by Clipper.
#include <array>
#include <vector>

#include "pnshape/PnGePoint.h"

#include "dvpaint/DvPaint.h"
#include "pnstore/PnListTemplate.h"

class PnGL;
class PnGeArc;
class PnGeMatrix;
class PnGePolyline;

namespace pngl {

// The pen and a solid brush of a colour selected on the painting layer for
// a fill, put back when the scope ends (nothing without a device context).
class FillScope {
public:
    FillScope(PnGL& gl, short colour);
    ~FillScope();
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

private:
    PnGL& m_gl;
    dvp::DvPen* m_oldPen = nullptr;
    dvp::DvBrush* m_brush = nullptr;
    dvp::DvBrush* m_oldBrush = nullptr;
};

// The first contour of the polygon cut to the box (empty when nothing of
// it is inside).
std::vector<PnGePoint> ClipToBox(const std::vector<PnGePoint>& polygon, const PnGePoint& lo,
                                 const PnGePoint& hi);
// The polygons cut to the box as contours with holes (even-odd).
std::vector<std::vector<PnGePoint>> ClipAreaToBox(const std::vector<std::vector<PnGePoint>>& rings,
                                                  const PnGePoint& lo, const PnGePoint& hi);
// One polygon to the painting layer (a path stroked with the pen and filled
// with the brush) or the plot (a polygon-mode fill, or its outline when the
// fill setting is off).
void WritePolygon(PnGL& gl, const std::vector<PnGePoint>& polygon, short colour);
// The HP-GL/2 polygon-mode fill of one contour; the pen already selected.
void PlotPolygon(const std::vector<PnGePoint>& polygon);
// The pen width put back after a polygon-mode fill.
void PlotWidthRestore();
// One polygon-mode fill of contours (the first the outline, the others its
// holes), selecting the colour's pen.
void PlotPolygonFill(short colour, const std::vector<std::vector<PnGePoint>>& contours);
// Contours in any order grouped by their boxes into outlines with holes.
void PlotNestedPolygons(short colour, const std::vector<std::vector<PnGePoint>>& contours);
// The rings that one self-crossing ring covers by the winding rule.
std::vector<std::vector<PnGePoint>> WindingRings(const std::vector<PnGePoint>& ring);
// The boundary of curves (PnGeCurve pointers) as one ring: lines give their
// start, other curves twenty points; through a matrix the last curve's end
// closes it.
std::vector<PnGePoint> BoundaryRing(const PnListTemplate<void*>* curves, const PnGeMatrix* m);
// A point in device units with its fractions: fills meet the pixel centres
// that the true outline covers.
dvp::DvPointF DeviceF(const PnGL& gl, const PnGePoint& p);
// One OpenGL primitive through the points.
void GLShape(unsigned mode, const PnGePoint* points, std::size_t count);
// Triangles covering the rings by the even-odd rule.
std::vector<std::array<PnGePoint, 3>> Triangles(const std::vector<std::vector<PnGePoint>>& rings);

} // namespace pngl

// The ring between an inner and an outer arc (an arc that is not valid
// stands for its centre point); mode 1 OpenGL, 0 the painting layer or the
// plot. The matrix form moves every point of the ring.
void GfDrawWideArcBand(const PnGeArc* arcs, const short* valid, PnGL* gl, short mode, short colour);
void GfDrawWideArcBand(const PnGeArc* arcs, const PnGeMatrix& m, const short* valid, PnGL* gl,
                       short mode, short colour);
// The run of joined straight wide segments from segment *index; leaves in
// *index the segment at or just behind the run.
void GfDrawWidePolylineRun(const PnGePolyline& polyline, int segments, const double* startWidths,
                           const double* endWidths, int* index, PnGL* gl, short mode, short colour);
void GfDrawWidePolylineRun(const PnGePolyline& polyline, const PnGeMatrix& m, int segments,
                           const double* startWidths, const double* endWidths, int* index, PnGL* gl,
                           short mode, short colour);
