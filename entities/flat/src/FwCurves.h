#pragma once
// Where curves of any two 2D entities meet: the entities cut into simple
// pieces (segments of every line kind, circular arcs, elliptical arcs and
// splines) and the pieces intersected pair by pair. Lines with lines and
// arcs take the exact formulas of FwIntersect.h; a line with an ellipse is
// solved in the ellipse's own frame; a line with a spline by Bezier clipping;
// two curves by the roots of one's implicit equation along the other, and
// two splines by subdividing both. Point lists grow as needed.
#include <vector>

#include "corvane/VcPoint2D.h"
#include "corvane/VsRecords2D.h"
#include "flatwork/FwRecords.h"

class Vc2DEntity;

namespace flatwork::detail {

// One point where a spline meets a line: the point, its spline parameter and
// its parameter on the line (t of G_IsPointOnLineKind).
struct SplineLineHit {
    VcPoint2D point;
    double splineParam;
    double lineParam;
};
// Every point where the spline meets the line of its kind, in order along the
// spline. The result is the number of refined points before the test against
// the line's kind, 0 for a refused record, -1 when the search found more
// chord crossings than it can hold (hits is then empty).
int SplineLineAll(const VS_SPLINE* spline, const VS_LINE& line, std::vector<SplineLineHit>* hits);

// An elliptical arc: the points c + a cos t + b sin t for t from start over
// sweep (radians); a whole ellipse when full.
struct EllipseArc {
    VcPoint2D c, a, b;
    double start = 0.0, sweep = 0.0;
    bool full = false;
};
VcPoint2D EllipsePoint(const EllipseArc& e, double t);
// The parameter of p (its direction in the ellipse's own frame); false for a
// flat ellipse.
bool EllipseParam(const EllipseArc& e, const VcPoint2D& p, double* t);
// Whether p, a point of the whole ellipse, lies on the arc: within its sweep
// or within 1e-7 of an end.
bool OnEllipseArc(const EllipseArc& e, const VcPoint2D& p);

struct Piece {
    enum Kind { kSegment, kArc, kEllipse, kSpline } kind = kSegment;
    VS_LINE line{}; // any kind of line
    VS_ARC arc{};   // end angle not below the start; kind 3 a circle
    EllipseArc ellipse;
    const VS_SPLINE* spline = nullptr; // the entity's own record
};

// The pieces of a line, arc, ellipse, spline, polyline or poly-curve (its
// closing segment included); false for any other entity.
bool PiecesOf(Vc2DEntity* entity, std::vector<Piece>* pieces);

// Appends the points where two pieces meet (the same point may come more
// than once: see Unique); the result has bit 1 set when they touch
// (tangent) or run along each other.
unsigned IntersectPieces(const Piece& a, const Piece& b, std::vector<VcPoint2D>* points);

// The crossing value of a loop's entity walked from `from` to `to`: 0 unless
// its box reaches P's height and the right of P; an entity wholly right of P
// counts as the chord of its ends (G_ChordCrossing), any other as
// G_EntityCrossing.
short LoopEntityCrossing(Vc2DEntity* entity, short direction, const VcPoint2D& from,
                         const VcPoint2D& to, const VcPoint2D& p, double tol);

// Keeps the first of the points that lie within 1e-7 (per coordinate) of
// each other, in order, and drops points that are not finite.
void Unique(std::vector<VcPoint2D>* points);

} // namespace flatwork::detail
