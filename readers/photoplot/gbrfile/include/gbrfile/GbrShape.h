#pragma once
// The geometry of one aperture as the file model builds it: members at the
// aperture's origin, in millimetres, before they become 2D entities. An
// aperture is a solid disc, a filled outline (with an optional hole), or
// for macros any mix of filled outlines, stroked rings and stroked lines.
#include <vector>

#include "gbrfile/GbrPoint.h"

namespace photoplot::detail {

// One edge of a boundary loop: a segment a-b, or an arc about c of radius r
// running counter-clockwise from start to end (degrees); a full circle runs
// from 0 to 360 with full set.
struct GbrEdge {
    bool arc = false;
    GbrPoint a, b;
    GbrPoint c;
    double r = 0.0;
    double start = 0.0;
    double end = 0.0;
    bool full = false;

    static GbrEdge Line(GbrPoint from, GbrPoint to);
    static GbrEdge Arc(GbrPoint centre, double radius, double start, double end);
    static GbrEdge Circle(GbrPoint centre, double radius);
};

// Edges joined end to end; the last one ends where the first begins.
struct GbrLoop {
    std::vector<GbrEdge> edges;
};

struct GbrMember {
    enum Kind {
        Disc,   // solid circle of radius r about c
        Region, // filled: loops[0] the outline, further loops holes
        Ring,   // circle of radius r about c stroked with width
        Stroke, // segment a-b stroked with width and lineType
    };
    Kind kind = Region;
    // Drawn in the background colour (exposure off).
    bool clear = false;
    GbrPoint c;
    double r = 0.0;
    GbrPoint a, b;
    double width = 0.0;
    short lineType = 0;
    std::vector<GbrLoop> loops;
};

// How the symbol of an aperture is named and given its pen.
enum class GbrShapeKind {
    Dot,      // the solid circle of the settings' D10 and of undefined apertures
    Template, // a standard aperture (C, R, O, P)
    Macro,    // an aperture macro
};

struct GbrShape {
    GbrShapeKind kind = GbrShapeKind::Template;
    std::vector<GbrMember> members;
};

// Turns a point, an edge, a loop or a member by degrees (counter-clockwise)
// about a centre.
GbrPoint GbrRotate(GbrPoint p, double degrees, GbrPoint centre);
void GbrRotate(GbrMember& m, double degrees, GbrPoint centre);

// An angle in degrees brought into [0, 360).
double GbrNormalAngle(double degrees);

} // namespace photoplot::detail
