#pragma once
// What the statement interpreter hands to the plotter as statements end:
// strokes, region edges and closes, flashes, aperture shapes, and the two
// deferred releases (step and repeat, mirror image). Lengths are
// millimetres, angles degrees counter-clockwise. The interpreter knows no
// entity; the plotter (GbrPlotter.h) makes them.
#include "gbrfile/GbrPoint.h"
#include "gbrfile/GbrShape.h"

namespace photoplot::detail {

// The pen state of the moment: the current aperture's shape letter and
// size, the polarity and the layer count (which picks the colour). A stroke
// sweeps the aperture's outline: a circle of diameter size, a rectangle or
// obround size by height, a regular polygon of that many vertices on a
// circle of diameter size turned by the rotation (degrees); a size of 0 is
// a hairline.
struct GbrPen {
    char shape = 0;
    double size = 0.0;
    bool dark = true;
    int layer = 0;
    double height = 0.0;
    int vertices = 0;
    double rotation = 0.0;
};

// An arc about c of radius r from start to end (degrees, counter-clockwise),
// or a full circle.
struct GbrArc {
    GbrPoint c;
    double r = 0.0;
    double start = 0.0;
    double end = 0.0;
    bool full = false;
};

class GbrPlotSink {
public:
    virtual ~GbrPlotSink() = default;

    // A new aperture's shape, made into a symbol at once; the handle that
    // later flashes name.
    virtual int DefineAperture(int dcode, const GbrShape& shape, const GbrPen& pen) = 0;
    // A flash at the point of the aperture with that handle, or of a dot of
    // diameter 0 for an undefined aperture (handle -1).
    virtual void Flash(GbrPoint at, int handle, const GbrPen& pen) = 0;
    virtual void Line(GbrPoint from, GbrPoint to, const GbrPen& pen) = 0;
    virtual void Arc(const GbrArc& arc, const GbrPen& pen) = 0;

    // Region edges join the open contour (a new one at the first edge).
    virtual void RegionLine(GbrPoint from, GbrPoint to, const GbrPen& pen) = 0;
    virtual void RegionArc(const GbrArc& arc) = 0;
    // Ends the open contour: the next edge begins another contour of the
    // same region.
    virtual void RegionContourEnd() = 0;
    // Fills the contours of the region, each as a region of its own (where
    // they overlap the region is filled once); nothing without one.
    virtual void RegionClose(const GbrPen& pen) = 0;
    // Forgets the region's contours and frees their edges.
    virtual void RegionDrop() = 0;

    // New entities are held for repeating until the release, which adds
    // them with their copies (steps in file units; inch: times 25.4).
    virtual void StepRepeatBegin() = 0;
    virtual void StepRepeatRelease(int xCount, int yCount, float iStep, float jStep, bool inch) = 0;
    // Releases what was held under the mirror setting in force, then takes
    // the new one.
    virtual void Mirror(bool a, bool b) = 0;
    // IPNEG (true) or IPPOS: a negative image is the box of its objects
    // filled, with what the file draws cleared out of it; from here to the
    // end of the file.
    virtual void ImagePolarity(bool negative, const GbrPen& pen) = 0;
};

} // namespace photoplot::detail
