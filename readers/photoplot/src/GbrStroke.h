#pragma once
// Strokes and pads of the Gerber reader drawn at their true size: a line or
// arc is the filled outline its aperture sweeps, a solid circle a filled
// polygon, at the view's scale to a twentieth of a pixel, through the
// drawing layer's filled regions (the same in GDI and OpenGL). Nothing is
// drawn thinner than one device pixel, so a hairline (an aperture of size
// 0) is one pixel wide. They are the flatwork line, arc and filled circle
// for everything else (type codes, geometry, copies, exports).
#include <vector>

#include "flatwork/VcArc.h"
#include "flatwork/VcFillArc.h"
#include "flatwork/VcLine.h"
#include "gbrfile/GbrPlotSink.h"

namespace photoplot::detail {

// The outline a stroke sweeps, about the point it is at.
struct GbrTip {
    // 'C' circle of diameter w; 'R' rectangle and 'O' obround w by h; 'P'
    // regular polygon of that many vertices on a circle of diameter w; 'B'
    // a bar w long across the stroke (cross hairs, which end where the
    // stroke ends).
    char shape = 'C';
    double w = 0.0, h = 0.0;
    int vertices = 0;
    double rotation = 0.0; // degrees counter-clockwise (R, O, P)

    // The outline's half extents along x and y.
    VcPoint2D Reach() const;
    // The tip a matrix of rotation, uniform scale and mirror makes of it.
    void Move(double (*m)[3]);
};

// The tip of the current aperture: its shape and sizes; other apertures
// (macros) stroke a hairline.
GbrTip GbrTipOf(const GbrPen& pen);

// The outline of the tip swept from a to b (a convex ring), with every
// size at least pixel, curves within tol.
std::vector<VcPoint2D> GbrSweptSegment(const GbrTip& tip, VcPoint2D a, VcPoint2D b, double pixel,
                                       double tol);

class GbrStrokeLine : public VcLine {
public:
    GbrStrokeLine(VcPoint2D from, VcPoint2D to, const GbrTip& tip, VS_ATTRIB attrib);
    short Draw(VcGL* gl) override;
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;
    GbrTip tip;
};

class GbrStrokeArc : public VcArc {
public:
    GbrStrokeArc(const GbrArc& arc, const GbrTip& tip, VS_ATTRIB attrib);
    short Draw(VcGL* gl) override;
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;
    GbrTip tip;
};

// A solid circle (a pad of a round aperture, the dot of an undefined one).
class GbrDisc : public VcFillArc {
public:
    GbrDisc(VcPoint2D centre, double radius);
    short Draw(VcGL* gl) override;
    Vc2DEntity* Copy(double (*m)[3]) override;
};

// What a stroke made here covers added to the box: its geometry's box
// grown by its tip's reach (a bar: its four corners); false for any other
// entity.
bool GbrAddSweptBox(Vc2DEntity* e, VcMinMax* box);

} // namespace photoplot::detail
