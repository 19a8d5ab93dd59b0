/*
 * Holds a hatch's boundary as loops of directed edges and turns it into bounds, point rings,
 * containment answers and stored records. A HATCH owns one outer loop and a chain of inner loops;
 * a loop owns its edges, and an edge owns its curve plus the simpler pieces that splines and
 * polylines are cut into. Geometry queries go from the hatch through Loops() down to the curves,
 * honouring each edge's direction flag. Records are read and written along the same path, and the
 * pieces are rebuilt after each edge is read because they are not stored. Changing an edge's curve
 * therefore has to be followed by a rebuild of its pieces.
 */
#include "pnstore/PnHatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeCurve.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbSpline.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnEntityForms.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Most chords one boundary curve is cut into.
constexpr int kMaxChords = 4096;
// A polyline edge of a stored loop holds at most this many vertices.
constexpr std::int32_t kMaxPolylineVertices = 1 << 20;

// Chords of a curve run from its start (forwards) within tol of it.
void AppendChords(const PnGeCurve& c, double tol, std::vector<PnGePoint>& out) {
    // Appends the points at parameters 0, 1/n, up to (n-1)/n. The end point is left out, so a
    // caller that needs it pushes EndPt() itself. A line keeps n at 1 and yields just its start.
    int n = 1;
    if (c.EntType() == kPeArcEnt) {
        const auto& a = static_cast<const PnGeArc&>(c);
        const double r = std::fabs(a.Radius());
        double sweep = a.ArcType() == kPeCircle ? 360.0 : a.EndAngle() - a.StartAngle();
        // Angles are in degrees and the sweep has to be positive: an arc from 350 to 10 gives
        // -340, which becomes 20 after one turn is added.
        while (sweep <= 0.0)
            sweep += 360.0;
        if (r > tol && std::isfinite(r)) {
            // A chord spanning the angle s leaves the arc by r(1 - cos(s/2)); setting that equal
            // to tol gives this step. With r = 1 and tol = 0.01 the step is about 0.283 radians,
            // so a full circle takes 23 chords. The floor of 1e-6 in the next statement prevents a
            // division by zero when tol / r is too small to change 1.0.
            const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - tol / r));
            n = static_cast<int>(std::ceil(sweep * kPi / 180.0 / std::max(step, 1e-6)));
        } else {
            // The arc is no larger than the tolerance, or its radius is not finite, so the formula
            // above cannot be used.
            n = 4;
        }
    } else if (c.EntType() != kPeLineEnt) {
        // Other curves have no exact bound here; the count grows with the square root of length
        // over tolerance. A length of 100 with tol 0.01 gives 100 chords, and short curves still
        // get 16.
        const double len = c.Length();
        n = std::isfinite(len) ? static_cast<int>(std::ceil(std::sqrt(len / std::max(tol, 1e-9))))
                               : 16;
        n = std::max(n, 16);
    }
    n = std::clamp(n, 1, kMaxChords);
    for (int i = 0; i < n; ++i)
        out.push_back(c.PointAtParam(static_cast<double>(i) / n));
}

// Each axis is compared on its own, so the tolerance region is a square rather than a circle, and
// z is ignored.
bool Near(const PnGePoint& a, const PnGePoint& b, double tol) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// The mdb flag must be true only when the archive really is a PnMdbFiler, since the cast is
// unchecked. Despite the name a z value can be read too: the mdb form checks all three
// coordinates, the other form follows pnent::WithZ(). Write2D must stay its mirror image.
PnGePoint Read2D(PnArchive& ar, bool mdb, const char* what) {
    PnGePoint p;
    if (mdb) {
        auto& f = static_cast<PnMdbFiler&>(ar);
        f.LoadPoint(p);
        pnent::Finite(p.x, what);
        pnent::Finite(p.y, what);
        pnent::Finite(p.z, what);
    } else {
        pnent::ReadPoint(ar, p, pnent::WithZ(), what);
    }
    return p;
}

void Write2D(PnArchive& ar, bool mdb, const PnGePoint& p) {
    if (mdb)
        static_cast<PnMdbFiler&>(ar).SavePoint(p);
    else
        pnent::WritePoint(ar, p, pnent::WithZ());
}

// Yields null when there is no system, model or stub table, when the handle is 0, or when the stub
// is not a hatch pattern record. Callers must accept a hatch without a pattern.
PnDbHatchPatternTableRecord* PatternByHandle(std::uint32_t h) {
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbStubManager* table = GfStubsOf(model);
    if (!table || h == 0)
        return nullptr;
    return dynamic_cast<PnDbHatchPatternTableRecord*>(table->At(static_cast<std::int32_t>(h)));
}

// Zero stands for no pattern, and PatternByHandle turns it back into null.
std::uint32_t PatternHandle(const PnDbHatchPatternTableRecord* p) {
    return p && p->Handle() > 0 ? static_cast<std::uint32_t>(p->Handle()) : 0u;
}

// Counts are stored in 16 bits. Checking the sign and the upper limit here keeps a damaged count
// from driving the read loops that follow.
short ReadCount(PnArchive& ar, int most, const char* what) {
    std::int16_t n = 0;
    ar >> n;
    if (n < 0 || n > most)
        throw PnArchiveException(PnArchiveException::badData, std::string(what) + " out of range");
    return n;
}

} // namespace

// Brings an offset into one period T. A period that is zero, negative or NaN, or an offset that is
// not finite, gives 0. For example, 7 with T = 3 gives 1.
double GfHatchPhase(double offset, double T) {
    if (!(T > 0.0) || !std::isfinite(offset))
        return 0.0;
    if (offset > 0.0)
        return offset - T * std::floor(offset / T);
    // Adds enough whole periods to make the value positive: -2.5 with T = 1 gives 3 - 2.5 = 0.5.
    // An exact negative multiple lands on T rather than 0, so -2 with T = 1 gives 1.
    if (offset < 0.0)
        return T * (std::floor(-offset / T) + 1.0) + offset;
    return 0.0;
}

// ---- edges -------------------------------------------------------------

HATCH_EDGE::~HATCH_EDGE() {
    // The edge owns its curve, so whoever hands one over must not delete it; the pieces are
    // released by their own unique_ptr.
    delete curve;
}

const PnGeCurve* HATCH_EDGE::Piece(int i) const {
    if (i < 0 || i >= pieceCount)
        return nullptr;
    // With a single piece the curve itself is that piece and the vector is empty, so indexing the
    // vector would be out of range.
    return pieceCount == 1 ? curve : pieces[static_cast<std::size_t>(i)].get();
}

void HATCH_EDGE::MakeHacthConvEdge() {
    // Rebuilds the pieces from the curve and sets pieceCount: 0 without a usable curve, 1 when the
    // curve serves as its own piece, more when it was cut up. For polylines it may also replace
    // the curve and flip the direction, so pointers to the old curve must not be kept across the
    // call.
    pieces.clear();
    pieceCount = 0;
    if (!curve)
        return;
    if (curve->EntType() == kPeSplineEnt) {
        const auto* sp = static_cast<const PnGeSpline*>(curve);
        const int k = sp->Order(), n = sp->Count();
        // Too few control points for the order means there is no valid parameter range; the edge
        // keeps its curve but has no pieces.
        if (k < 1 || n < k)
            return;
        // Up to 50 control points give 50 segments; beyond that there are two per point, so 60
        // points give 120.
        const int s = n <= 50 ? 50 : 2 * n;
        // A spline of order k with n control points is defined between knots k-1 and n; sampling
        // outside that range would leave the curve.
        const double t0 = sp->KnotAt(k - 1), t1 = sp->KnotAt(n);
        const double step = (t1 - t0) / s;
        // A sample the spline cannot give falls back on its end point.
        const auto at = [&](double t, const PnGePoint& fallback) {
            PnGePoint p = fallback;
            if (!sp->BspPoint(t, 0, &p))
                p = fallback;
            return p;
        };
        PnGePoint prev = at(t0, sp->StartPt());
        for (int i = 1; i <= s; ++i) {
            // The last sample is taken at t1 itself rather than at t0 + s * step, so rounding
            // cannot leave the chain short of the spline's end. A failed sample in between repeats
            // the previous point, which keeps the chain connected.
            const PnGePoint p = i == s ? at(t1, sp->EndPt()) : at(t0 + i * step, prev);
            pieces.push_back(std::make_unique<PnGeLine>(prev, p, kPeSegment));
            prev = p;
        }
        pieceCount = s;
        return;
    }
    if (curve->EntType() == kPePolylineEnt) {
        auto* poly = static_cast<PnGePolyline*>(curve);
        PnArrayTemplate<void*> parts;
        // The exploded pieces are handed over as raw pointers, and the loop below puts each one
        // under a unique_ptr.
        poly->Explode(parts);
        for (int i = 0; i < parts.GetCount(); ++i)
            pieces.emplace_back(static_cast<PnGeCurve*>(parts[i]));
        // A polyline of one segment is replaced by that line or arc. An arc made from a negative
        // bulge runs from the segment's far end, so the direction flag is flipped to keep Begin()
        // and End() where they were.
        if (pieces.size() == 1) {
            if (poly->GetCount() > 0 && poly->GetBulgeAt(0) < -gvGeoTol)
                direction = static_cast<short>(direction == 1 ? -1 : 1);
            delete curve;
            curve = pieces.front().release();
            // Only the released, now empty, pointer is left in the vector; clearing it makes
            // pieceCount come out as 1 below.
            pieces.clear();
        } else if (pieces.empty()) {
            // Nothing came out of the explosion, so a plain segment between the first two vertices
            // takes over. Both points are fetched before the polyline is deleted.
            const PnGePoint a = poly->GetCount() > 0 ? poly->GetVertexAt(0) : PnGePoint();
            const PnGePoint b = poly->GetCount() > 1 ? poly->GetVertexAt(1) : a;
            delete curve;
            curve = new PnGeLine(a, b, kPeSegment);
        }
        pieceCount = pieces.empty() ? 1 : static_cast<int>(pieces.size());
        return;
    }
    pieceCount = 1;
}

void HATCH_EDGE::Xform(const PnGeMatrix& m) {
    if (!curve)
        return;
    const PeEntityType kind = curve->EntType();
    // The curve's Xform may change the object in place or return a different one, in which case
    // the old object still has to be deleted here.
    PnGeEntity* got = curve->Xform(m);
    auto* c = dynamic_cast<PnGeCurve*>(got);
    // The curve kept its identity and kind, so moving the existing pieces is enough and a spline
    // need not be sampled again.
    if (got == curve && c && c->EntType() == kind) {
        if (pieceCount >= 2)
            for (auto& piece : pieces) {
                PnGeEntity* moved = piece->Xform(m);
                // A piece (line or arc) that changes kind under a shear.
                if (moved != piece.get()) {
                    // Resetting deletes the old piece and takes the new one. If the result is not
                    // a curve, the cast gives null and the object is deleted separately.
                    piece.reset(dynamic_cast<PnGeCurve*>(moved));
                    if (!piece)
                        delete moved;
                }
            }
        return;
    }
    // An arc through a shear comes back as another kind of curve.
    if (got != curve)
        delete curve;
    curve = c;
    if (!c)
        delete got;
    // The old pieces describe the curve before the change, so they are built afresh from the new
    // one.
    MakeHacthConvEdge();
}

// Direction 1 walks the curve from start to end and -1 walks it backwards. An edge without a curve
// reports a default point.
PnGePoint HATCH_EDGE::Begin() const {
    return curve ? (direction == 1 ? curve->StartPt() : curve->EndPt()) : PnGePoint();
}

PnGePoint HATCH_EDGE::End() const {
    return curve ? (direction == 1 ? curve->EndPt() : curve->StartPt()) : PnGePoint();
}

namespace {

// Curves the record holds no body for (ellipses) are stored as the
// polyline of their chords.
std::unique_ptr<PnGePolyline> ChordPolyline(const PnGeCurve& c) {
    PnGePoint lo, hi;
    c.GetMBox(lo, hi);
    std::vector<PnGePoint> pts;
    // The tolerance scales with the curve: 1e-4 of the larger side of its box, but never below
    // gvGeoTol. A curve 200 wide is cut to within 0.02.
    AppendChords(c, std::max(gvGeoTol, 1e-4 * std::max(hi.x - lo.x, hi.y - lo.y)), pts);
    // AppendChords stops short of the end. Adding it also guarantees at least the two vertices
    // that the reader demands.
    pts.push_back(c.EndPt());
    PnArrayTemplate<PnGePoint> vertices;
    PnArrayTemplate<double> bulges;
    for (const PnGePoint& p : pts) {
        vertices.Add(p);
        bulges.Add(0.0);
    }
    auto poly = std::make_unique<PnGePolyline>();
    poly->Set(vertices, bulges, 0);
    return poly;
}

} // namespace

// The record is id, direction, curve kind, then a body whose layout depends on the kind. The
// storing and loading branches must be changed together, field for field, because nothing in the
// record marks where a body ends.
void HATCH_EDGE::Serialize(PnArchive& ar, bool mdb) {
    const bool withZ = mdb || pnent::WithZ();
    if (ar.IsStoring()) {
        ar << id << static_cast<std::int16_t>(direction);
        std::int16_t kind = curve ? static_cast<std::int16_t>(curve->EntType()) : 0;
        std::unique_ptr<PnGePolyline> chords;
        // Kinds without a body of their own are written as polylines and so come back as
        // polylines. The temporary is held by chords until the body has been written, and the
        // edge's own curve stays as it is.
        if (curve && kind != kPeLineEnt && kind != kPeArcEnt && kind != kPeSplineEnt &&
            kind != kPePolylineEnt && kind != kPeEllipseEnt) {
            chords = ChordPolyline(*curve);
            kind = kPePolylineEnt;
        }
        ar << kind;
        if (kind == kPeSplineEnt)
            GfWriteSplineBody(ar, static_cast<const PnGeSpline*>(curve), withZ);
        if (kind == kPeLineEnt) {
            const auto* l = static_cast<const PnGeLine*>(curve);
            Write2D(ar, mdb, l->StartPt());
            Write2D(ar, mdb, l->EndPt());
            ar << static_cast<std::int16_t>(l->LineType());
        } else if (kind == kPeArcEnt) {
            const auto* a = static_cast<const PnGeArc*>(curve);
            ar << static_cast<std::int32_t>(a->ArcType());
            Write2D(ar, mdb, a->CenterPt());
            ar << a->Radius() << a->StartAngle() << a->EndAngle();
        } else if (kind == kPeEllipseEnt) {
            // Centre, axis angle, radii and parametric angles: the edge
            // keeps its curve.
            const auto* el = static_cast<const PnGeEllipse*>(curve);
            Write2D(ar, mdb, el->CenterPt());
            ar << el->MajorAxisAng() << el->RadiusX() << el->RadiusY() << el->StartAngle()
               << el->EndAngle();
        } else if (kind == kPePolylineEnt) {
            // The polyline comes either from the temporary chords or from the edge itself. Each
            // vertex is followed directly by its bulge, in the order the reader expects.
            const auto* p = chords ? chords.get() : static_cast<const PnGePolyline*>(curve);
            ar << static_cast<std::int16_t>(p->ClosedFlag()) << p->GetCount();
            for (int i = 0; i < p->GetCount(); ++i) {
                Write2D(ar, mdb, p->GetVertexAt(i));
                ar << p->GetBulgeAt(i);
            }
        }
        return;
    }
    std::int16_t dir = 1, kind = 0;
    ar >> id >> dir >> kind;
    // Any stored value other than 1 is taken as reversed, so the flag holds just 1 or -1 after a
    // read.
    direction = dir == 1 ? 1 : -1;
    // The old curve is dropped and the pointer cleared before the body is read, so an exception
    // thrown halfway cannot leave the edge pointing at deleted memory.
    delete curve;
    curve = nullptr;
    if (kind == kPeLineEnt) {
        const PnGePoint s = Read2D(ar, mdb, "hatch edge point");
        const PnGePoint e = Read2D(ar, mdb, "hatch edge point");
        std::int16_t type = kPeSegment;
        ar >> type;
        if (type < kPeSegmentNoEqual || type > kPeInfiniteLine)
            throw PnArchiveException(PnArchiveException::badData, "hatch edge line kind");
        curve = new PnGeLine(s, e, static_cast<PeLineType>(type));
    } else if (kind == kPeArcEnt) {
        std::int32_t type = 0;
        ar >> type;
        if (type != kPeArc && type != kPeCircle && type != kPeArcOther)
            throw PnArchiveException(PnArchiveException::badData, "hatch edge arc kind");
        const PnGePoint c = Read2D(ar, mdb, "hatch edge centre");
        const double r = pnent::ReadFinite(ar, "hatch edge radius");
        const double a0 = pnent::ReadFinite(ar, "hatch edge angle");
        const double a1 = pnent::ReadFinite(ar, "hatch edge angle");
        curve = new PnGeArc(c, r, a0, a1, static_cast<PeArcType>(type));
    } else if (kind == kPePolylineEnt) {
        std::int16_t closed = 0;
        std::int32_t n = 0;
        ar >> closed >> n;
        // The count is checked before the arrays are filled; fewer than two vertices would not
        // make a segment.
        if (n < 2 || n > kMaxPolylineVertices)
            throw PnArchiveException(PnArchiveException::badData, "hatch edge vertex count");
        PnArrayTemplate<PnGePoint> pts;
        PnArrayTemplate<double> bulges;
        for (std::int32_t i = 0; i < n; ++i) {
            pts.Add(Read2D(ar, mdb, "hatch edge vertex"));
            bulges.Add(pnent::ReadFinite(ar, "hatch edge bulge"));
        }
        auto* p = new PnGePolyline;
        p->Set(pts, bulges, closed ? 1 : 0);
        curve = p;
    } else if (kind == kPeSplineEnt) {
        curve = GfReadSplineBody(ar, withZ);
    } else if (kind == kPeEllipseEnt) {
        const PnGePoint c = Read2D(ar, mdb, "hatch edge centre");
        const double axis = pnent::ReadFinite(ar, "hatch edge axis angle");
        const double rx = pnent::ReadFinite(ar, "hatch edge radius");
        const double ry = pnent::ReadFinite(ar, "hatch edge radius");
        const double a0 = pnent::ReadFinite(ar, "hatch edge angle");
        const double a1 = pnent::ReadFinite(ar, "hatch edge angle");
        // Written as a negated comparison so that NaN is rejected along with zero and negative
        // radii.
        if (!(rx > 0.0) || !(ry > 0.0))
            throw PnArchiveException(PnArchiveException::badData, "hatch edge ellipse radius");
        curve = new PnGeEllipse(c, axis, rx, ry, a0, a1);
    } else {
        throw PnArchiveException(PnArchiveException::badData,
                                 "hatch edge of curve kind " + std::to_string(kind));
    }
    // Pieces are derived data and have to be rebuilt here. A stored one-segment polyline also
    // becomes a line or arc at this point, possibly with its direction flipped.
    MakeHacthConvEdge();
}

// ---- loops -------------------------------------------------------------

std::size_t HATCH_LOOP::IndexOf(const HATCH_EDGE* e) const {
    // The search compares addresses only. Returning the size of the vector means not found, which
    // callers test before indexing.
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (edges[i].get() == e)
            return i;
    return edges.size();
}

HATCH_EDGE* HATCH_LOOP::NextOf(const HATCH_EDGE* e) const {
    const std::size_t i = IndexOf(e);
    // The edges form a ring, so the last one is followed by the head and a lone edge is its own
    // neighbour. An edge from another loop gives null.
    return i < edges.size() ? edges[(i + 1) % edges.size()].get() : nullptr;
}

HATCH_EDGE* HATCH_LOOP::PrevOf(const HATCH_EDGE* e) const {
    const std::size_t i = IndexOf(e);
    return i < edges.size() ? edges[(i + edges.size() - 1) % edges.size()].get() : nullptr;
}

namespace {

std::unique_ptr<HATCH_EDGE> NewEdge(PnGeCurve* curve, short direction) {
    // The direction is settled before the pieces are built, because building them may flip it. The
    // edge can thus end up with the opposite flag to the one passed in.
    auto e = std::make_unique<HATCH_EDGE>(static_cast<short>(direction == 1 ? 1 : -1), curve);
    e->MakeHacthConvEdge();
    return e;
}

} // namespace

HATCH_EDGE* HATCH_LOOP::InsertEntityAfterHatchEdge(HATCH_EDGE* after, PnGeCurve* curve,
                                                   short direction) {
    // The loop takes ownership of the curve. When the given edge is not in the loop, the new one
    // becomes the head. The returned pointer survives later insertions because the vector holds
    // pointers to edges, not the edges themselves.
    const std::size_t i = IndexOf(after);
    auto e = NewEdge(curve, direction);
    HATCH_EDGE* made = e.get();
    if (i < edges.size())
        edges.insert(edges.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(e));
    else
        edges.insert(edges.begin(), std::move(e));
    return made;
}

HATCH_EDGE* HATCH_LOOP::InsertEntityBeforeHatchEdge(HATCH_EDGE* before, PnGeCurve* curve,
                                                    short direction) {
    // Inserting before the head appends at the back, which is the same place in the ring and keeps
    // the head unchanged. An empty loop also takes that branch, since its not-found index is 0;
    // otherwise an unknown edge makes the new one the head.
    const std::size_t i = IndexOf(before);
    auto e = NewEdge(curve, direction);
    HATCH_EDGE* made = e.get();
    if (i < edges.size() && i > 0)
        edges.insert(edges.begin() + static_cast<std::ptrdiff_t>(i), std::move(e));
    else if (i == 0)
        edges.push_back(std::move(e)); // before the head: the end of the ring
    else
        edges.insert(edges.begin(), std::move(e));
    return made;
}

HATCH_EDGE* HATCH_LOOP::AddEntityToHatchEdge(PnGeCurve* curve, short direction) {
    edges.push_back(NewEdge(curve, direction));
    return edges.back().get();
}

// Destroys the edge and its curve, so the pointer is dead afterwards, and then turns the ring.
// Removing C from A B C D leaves B D A; removing A leaves D B C. Code that compares against Head()
// must allow for this change.
void HATCH_LOOP::DelHatchEdge(HATCH_EDGE* e) {
    const std::size_t i = IndexOf(e);
    if (i >= edges.size())
        return;
    edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
    if (edges.empty())
        return;
    // The predecessor becomes the head.
    const std::size_t prev = (i + edges.size() - 1) % edges.size();
    std::rotate(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(prev), edges.end());
}

short GfIsFullCircle(const PnGeCurve* c) {
    return c && c->EntType() == kPeArcEnt && static_cast<const PnGeArc*>(c)->ArcType() == kPeCircle
               ? 1
               : 0;
}

void HATCH_LOOP::PackingLoop() {
    // Removes spurs, which are neighbouring edges with the same id, by deleting both. The walk
    // steps back after each removal, so spurs nested inside others also disappear.
    if (edges.empty())
        return;
    // A spur that the walk started in the middle of: its two runs meet at
    // the head.
    if (edges.size() > 1 && edges.back()->subEdge && edges.back()->subEdge == edges[0]->subEdge)
        std::rotate(edges.begin(), edges.end() - 1, edges.end());
    HATCH_EDGE* cur = Head();
    HATCH_EDGE* nxt = NextOf(cur);
    // Every turn deletes two edges or moves on; one round at most without
    // deleting.
    for (std::size_t guard = 0; guard <= 4 * edges.size() + 4; ++guard) {
        if (cur == nxt)
            break;
        // With ids 1 2 3 3 2 4, the two 3s go first. The walk is then back on the first 2, whose
        // neighbour is now the other 2; that pair goes as well and 1 4 remains. A full circle is
        // passed over even if its neighbour shares its id.
        if (cur->id == nxt->id) {
            if (GfIsFullCircle(cur->curve)) {
                cur = nxt;
            } else {
                HATCH_EDGE* old = cur;
                // The predecessor has to be found before the deletion, because afterwards the old
                // edge is no longer in the ring.
                cur = PrevOf(cur);
                DelHatchEdge(old);
                if (!edges.empty())
                    DelHatchEdge(nxt);
                if (!edges.empty() && IndexOf(cur) >= edges.size())
                    cur = Head();
            }
        } else {
            cur = nxt;
        }
        if (edges.empty())
            break;
        nxt = NextOf(cur);
        // Reaching the head again means the walk has gone round once. Each deletion moves the head
        // to the predecessor, so the walk goes on from there.
        if (nxt == Head())
            break;
    }
}

short HATCH_LOOP::CheckLoopClosed() const {
    if (edges.empty())
        return 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // The wrapped index also compares the last edge's end with the first edge's beginning,
        // unlike LoopConnected below, which leaves that gap untested and uses a fixed tolerance of
        // 1e-5.
        const PnGePoint a = edges[i]->End(), b = edges[(i + 1) % edges.size()]->Begin();
        if (!Near(a, b, gvGeoTol))
            return 0;
    }
    return 1;
}

short HATCH_LOOP::LoopConnected() const {
    if (edges.empty())
        return 0;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
        if (!Near(edges[i]->End(), edges[i + 1]->Begin(), 1e-5))
            return 0;
    return 1;
}

short HATCH_LOOP::GetLoopMinMax(PnGePoint* min, PnGePoint* max) const {
    // The limits start inverted, so the first curve sets them. If no edge has a curve, max - min
    // stays at -2e35 and the function returns 0; the points then hold no usable box. Only x and y
    // are filled in.
    min->x = min->y = 1e35;
    max->x = max->y = -1e35;
    for (const auto& e : edges) {
        if (!e->curve)
            continue;
        PnGePoint lo, hi;
        e->curve->GetMBox(lo, hi);
        min->x = std::min(min->x, lo.x);
        min->y = std::min(min->y, lo.y);
        max->x = std::max(max->x, hi.x);
        max->y = std::max(max->y, hi.y);
    }
    return max->x - min->x >= -1e30 && max->y - min->y >= -1e30 ? 1 : 0;
}

std::vector<PnGePoint> HATCH_LOOP::Ring(double tol) const {
    // Builds the closed outline as points, without repeating the first one at the end. Each edge
    // is first collected with both ends, reversed if its direction asks for it, and then loses its
    // last point.
    std::vector<PnGePoint> ring;
    for (const auto& e : edges) {
        if (!e->curve)
            continue;
        std::vector<PnGePoint> part;
        if (e->curve->EntType() == kPePolylineEnt) {
            PnArrayTemplate<void*> pieces;
            static_cast<const PnGePolyline*>(e->curve)->Explode(pieces);
            // Tracks the vertex the walk has reached, so that each exploded segment can be turned
            // to start there.
            PnGePoint at = e->curve->StartPt();
            for (int i = 0; i < pieces.GetCount(); ++i) {
                auto* c = static_cast<PnGeCurve*>(pieces[i]);
                std::vector<PnGePoint> seg;
                AppendChords(*c, tol, seg);
                seg.push_back(c->EndPt());
                // The arc of a clockwise bulge runs from the segment's far
                // end: follow it from the vertex the walk is at.
                if (seg.back().DistanceToIn2D(at) < seg.front().DistanceToIn2D(at))
                    std::reverse(seg.begin(), seg.end());
                at = seg.back();
                // The segment's end is the next segment's first point; the one left over after the
                // last segment is added below.
                seg.pop_back();
                part.insert(part.end(), seg.begin(), seg.end());
                delete c;
            }
            if (pieces.GetCount() > 0)
                part.push_back(at);
        } else {
            AppendChords(*e->curve, tol, part);
            part.push_back(e->curve->EndPt());
        }
        if (e->direction != 1)
            std::reverse(part.begin(), part.end());
        // The end of one edge is the start of the next.
        if (!part.empty())
            part.pop_back();
        ring.insert(ring.end(), part.begin(), part.end());
    }
    return ring;
}

short GfRingContains(const std::vector<PnGePoint>& ring, const PnGePoint& p) {
    // Counts signed crossings to the side of the point, and any count other than zero means
    // inside. The half-open tests on y count a vertex lying level with the point once, not twice.
    // For the anticlockwise unit square and (0.5, 0.5), the right side adds 1 and the left side
    // nothing. The last point is joined to the first, and an empty ring contains nothing.
    int winding = 0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PnGePoint& a = ring[i];
        const PnGePoint& b = ring[(i + 1) % n];
        const double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (a.y <= p.y && b.y > p.y && cross > 0)
            ++winding;
        else if (a.y > p.y && b.y <= p.y && cross < 0)
            --winding;
    }
    return winding != 0 ? 1 : 0;
}

short HATCH_LOOP::LoopContain1(const PnGePoint& p) const {
    // The chord tolerance follows the loop's size, so a loop 500 wide is approximated to within
    // 0.05. A point closer to a curved edge than that may fall on either side.
    double tol = gvGeoTol;
    PnGePoint lo, hi;
    if (GetLoopMinMax(&lo, &hi))
        tol = std::max(tol, 1e-4 * std::max(hi.x - lo.x, hi.y - lo.y));
    return GfRingContains(Ring(tol), p);
}

short HATCH_LOOP::DoesIntersectionExist(const PnGeLine& line) const {
    for (const auto& e : edges) {
        if (!e->curve)
            continue;
        PnGePoint pts[64];
        int count = 0;
        if (e->curve->EntType() == kPePolylineEnt) {
            PnArrayTemplate<void*> pieces;
            static_cast<const PnGePolyline*>(e->curve)->Explode(pieces);
            bool hit = false;
            for (int i = 0; i < pieces.GetCount(); ++i) {
                auto* c = static_cast<PnGeCurve*>(pieces[i]);
                count = 0;
                // Once a hit is found the remaining tests are skipped, but the loop runs on
                // because every exploded piece still has to be deleted.
                hit = hit || (c->IntersectWith(line, count, pts) && count > 0);
                delete c;
            }
            if (hit)
                return 1;
        } else if (e->curve->IntersectWith(line, count, pts) && count > 0) {
            return 1;
        }
    }
    return 0;
}

HATCH_LOOP* HATCH_LOOP::Copy() const {
    // The caller owns the result. Curves are copied, but the new edges receive only curve and
    // direction, so id, subEdge and the chain link are not carried over.
    auto* c = new HATCH_LOOP;
    for (const auto& e : edges)
        c->AddEntityToHatchEdge(e->curve ? static_cast<PnGeCurve*>(e->curve->Copy()) : nullptr,
                                e->direction);
    return c;
}

void HATCH_LOOP::Xform(const PnGeMatrix& m) {
    for (auto& e : edges)
        e->Xform(m);
}

short HATCH_LOOP::IsDirCCW() const {
    std::vector<PnGePoint> pts;
    for (const auto& e : edges) {
        if (!e->curve)
            continue;
        // Four samples per edge, taken in walking order, let curved edges contribute their bend.
        // Parameter 1 is left out because the next edge supplies that point.
        for (double t : {0.0, 0.25, 0.5, 0.75})
            pts.push_back(e->curve->PointAtParam(e->direction == 1 ? t : 1.0 - t));
    }
    if (pts.empty())
        return 0;
    pts.push_back(pts.front());
    const std::size_t n = pts.size();
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const PnGePoint &a = pts[i], &b = pts[i + 1], &c = pts[(i + 2) % n];
        // Adds the cross product of two successive steps, which is positive for a left turn, so
        // this measures turning and not area. An anticlockwise unit square moves in steps of 0.25,
        // each counted corner adds 0.0625, and the sum is 0.1875. The triple starting at the last
        // sample adds zero, as its final two points coincide.
        sum += (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    }
    return sum > 0 ? 1 : 0;
}

short HATCH_LOOP::MakePolyLine(PnGePolyline** out) const {
    *out = nullptr;
    // Each edge adds its starting vertex and the bulge leading away from it; the next edge
    // supplies the end, and the closed flag joins the last vertex to the first. A curve other than
    // a line, arc or polyline gives 0 and a null result. On success the caller owns the polyline.
    PnArrayTemplate<PnGePoint> pts;
    PnArrayTemplate<double> bulges;
    for (const auto& e : edges) {
        const PnGeCurve* c = e->curve;
        if (!c)
            continue;
        const bool fwd = e->direction == 1;
        if (c->EntType() == kPeLineEnt) {
            pts.Add(fwd ? c->StartPt() : c->EndPt());
            bulges.Add(0.0);
        } else if (c->EntType() == kPeArcEnt) {
            const auto* a = static_cast<const PnGeArc*>(c);
            if (a->IsCircle()) {
                // A bulge is the tangent of a quarter of the included angle, so each half circle
                // has bulge 1. Two of them make the whole outline, and any further edges are not
                // looked at.
                pts.Add(a->StartPt());
                bulges.Add(1.0);
                pts.Add(a->MidPt());
                bulges.Add(1.0);
                break;
            }
            const PnGePoint f = fwd ? a->StartPt() : a->EndPt();
            const PnGePoint l = fwd ? a->EndPt() : a->StartPt();
            pts.Add(f);
            // Passing the end points in walking order lets the bulge take its sign from the
            // direction of travel.
            bulges.Add(PnGeArc::GetBulge(f, a->MidPt(), l));
        } else if (c->EntType() == kPePolylineEnt) {
            const auto* p = static_cast<const PnGePolyline*>(c);
            const int n = p->GetCount();
            if (n < 2)
                continue;
            // A closed polyline contributes its closing segment too.
            const int last =
                p->ClosedFlag() && !(p->GetVertexAt(0) == p->GetVertexAt(n - 1)) ? n - 1 : n - 2;
            if (fwd) {
                for (int j = 0; j <= last; ++j) {
                    pts.Add(p->GetVertexAt(j));
                    bulges.Add(p->GetBulgeAt(j));
                }
            } else {
                // Going backwards, a segment starts at its far vertex and its bulge changes sign.
                // A closed polyline with four distinct vertices gives vertices 0, 3, 2, 1 with the
                // negated bulges 3, 2, 1, 0; an open one gives 3, 2, 1.
                const int top = last == n - 1 ? n : n - 1;
                for (int j = top; j >= 1; --j) {
                    pts.Add(p->GetVertexAt(j % n));
                    bulges.Add(-p->GetBulgeAt(j - 1));
                }
            }
        } else {
            return 0;
        }
    }
    auto* poly = new PnGePolyline;
    poly->Set(pts, bulges, 1);
    *out = poly;
    return 1;
}

short HATCH_LOOP::MakeLoopByPoly() {
    PnGePolyline* poly = nullptr;
    if (!MakePolyLine(&poly) || !poly)
        return 0;
    // The old edges are destroyed only after the polyline exists, so a loop with an unsupported
    // curve stays as it was.
    edges.clear();
    AddEntityToHatchEdge(poly, 1);
    return 0;
}

short HATCH_LOOP::IsSameLoop(const HATCH_LOOP* other) const {
    if (!other || edges.empty() || other->edges.empty())
        return 0;
    // Comparing boxes first rules out most different loops cheaply. After that, the other loop may
    // start at another edge, so its edges are searched for one equal to this loop's head.
    PnGePoint a0, a1, b0, b1;
    GetLoopMinMax(&a0, &a1);
    other->GetLoopMinMax(&b0, &b1);
    if (!Near(a0, b0, gvGeoTol) || !Near(a1, b1, gvGeoTol))
        return 0;
    const PnGeCurve* head = edges.front()->curve;
    if (!head)
        return 0;
    const std::size_t n = other->edges.size();
    for (std::size_t k = 0; k < n; ++k) {
        const PnGeCurve* c = other->edges[k]->curve;
        if (!c || c->EntType() != head->EntType() || !(*c == *head))
            continue;
        // Walked in step from the matched pair, every further pair equal.
        if (edges.size() != n)
            return 0;
        // The first match decides the outcome. Both rings are followed in the same order, and the
        // direction flags are not compared.
        for (std::size_t i = 1; i < n; ++i) {
            const PnGeCurve* x = edges[i]->curve;
            const PnGeCurve* y = other->edges[(k + i) % n]->curve;
            if (!x || !y || x->EntType() != y->EntType() || !(*x == *y))
                return 0;
        }
        return 1;
    }
    return 0;
}

void HATCH_LOOP::Serialize(PnArchive& ar, bool mdb) {
    if (ar.IsStoring()) {
        ar << static_cast<std::int16_t>(edges.size());
        for (auto& e : edges)
            e->Serialize(ar, mdb);
        return;
    }
    const short n = ReadCount(ar, kMaxEdges, "hatch loop edge count");
    // Loading replaces the edges. Each one is added only after it has been read completely, so an
    // exception leaves just the finished ones.
    edges.clear();
    for (short i = 0; i < n; ++i) {
        auto e = std::make_unique<HATCH_EDGE>();
        e->Serialize(ar, mdb);
        edges.push_back(std::move(e));
    }
}

void HATCH_LOOP::UndoDataIO(PnArchive& ar) {
    // No edge count is stored, so on reading the loop must hold as many edges as it did when the
    // data was written.
    for (auto& e : edges)
        e->Serialize(ar, false);
}

// ---- hatch lines ---------------------------------------------------------

void HATCH_DRAW_DATA::Add(short p, const PnGeLine& l, double offset) {
    // The three arrays run in parallel and count must match their length, so lines should be added
    // through here.
    pen.push_back(p);
    lines.push_back(l);
    offsets.push_back(offset);
    ++count;
}

void HATCH_DRAW_DATA::_AddLineToHatchDrawData(short p, double phase, const PnGeLine& l) {
    // A line whose ends coincide within gvGeoTol has nothing to draw and is dropped.
    if (l.StartPt().IsEqualTo(l.EndPt(), gvGeoTol))
        return;
    Add(p, l, phase);
}

// ---- the hatch -----------------------------------------------------------

HATCH::HATCH(double a, double s, PnDbHatchPatternTableRecord* p, short extra, short usePat,
             short cross, short outer)
    : angle(a), scale(s), pattern(p), extraOption(extra), usePattern(usePat), crossHatch(cross),
      outerBounded(outer) {}

HATCH::~HATCH() {
    // Loops and draw data belong to the hatch. The pattern record does not and is left alone.
    ReturnAllLoopOf();
    FreeDrawData();
}

void HATCH::AddLoopAt(short where, HATCH_LOOP* loop) {
    // A position of 0 puts the loop at the front of the inner chain and 1 makes it the outer loop.
    // Both keep outerLoop->next equal to innerLoops, so the chain can also be walked from the
    // outer loop. Other values leave the loop with the caller.
    if (where == 0) {
        loop->next = innerLoops;
        innerLoops = loop;
        if (outerLoop)
            outerLoop->next = loop;
    } else if (where == 1) {
        outerLoop = loop;
        loop->next = innerLoops;
    }
}

void HATCH::ReturnAllLoopOf() {
    for (HATCH_LOOP* l = innerLoops; l;) {
        // The link is read before the loop that holds it is deleted.
        HATCH_LOOP* n = l->next;
        delete l;
        l = n;
    }
    delete outerLoop;
    outerLoop = innerLoops = nullptr;
}

void HATCH::FreeDrawData() {
    delete drawData;
    drawData = nullptr;
}

std::vector<const HATCH_LOOP*> HATCH::Loops() const {
    std::vector<const HATCH_LOOP*> out;
    if (outerLoop)
        out.push_back(outerLoop);
    for (const HATCH_LOOP* l = innerLoops; l; l = l->next)
        out.push_back(l);
    return out;
}

void HATCH::GetMBox(PnGePoint& min, PnGePoint& max) {
    bool started = false;
    const auto widen = [&](const HATCH_LOOP* l) {
        PnGePoint lo, hi;
        if (!l->GetLoopMinMax(&lo, &hi))
            return;
        // The first loop with a box overwrites the caller's points, whose incoming values mean
        // nothing.
        if (!started) {
            min = lo;
            max = hi;
            started = true;
            return;
        }
        min.x = std::min(min.x, lo.x);
        min.y = std::min(min.y, lo.y);
        max.x = std::max(max.x, hi.x);
        max.y = std::max(max.y, hi.y);
    };
    if (outerLoop)
        widen(outerLoop);
    // Inner loops count only when the hatch is not bounded by its outer loop or has none. With no
    // box at all the result is a default point, and the outcome is also kept in boxMin and boxMax.
    if (!outerBounded || !outerLoop)
        for (const HATCH_LOOP* l = innerLoops; l; l = l->next)
            widen(l);
    if (!started)
        min = max = PnGePoint();
    min.z = max.z = 0.0;
    boxMin = min;
    boxMax = max;
}

void HATCH::_Xform(const PnGeMatrix& m) {
    for (const HATCH_LOOP* l : Loops())
        const_cast<HATCH_LOOP*>(l)->Xform(m);
}

HATCH* HATCH::Copy() const {
    // The copy shares the pattern record but gets its own loops. Draw data is not copied.
    auto* h = new HATCH(angle, scale, pattern, extraOption, usePattern, crossHatch, outerBounded);
    if (outerLoop)
        h->AddLoopAt(1, outerLoop->Copy());
    // Prepending keeps the order when the copies are made from the last.
    std::vector<const HATCH_LOOP*> inner;
    for (const HATCH_LOOP* l = innerLoops; l; l = l->next)
        inner.push_back(l);
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
        h->AddLoopAt(0, (*it)->Copy());
    return h;
}

short HATCH::LoopConnected() {
    // Only success is remembered, until BeginRead clears it; after a failure the loops are tested
    // again on the next call. A loop without edges counts as not connected.
    if (loopsChecked)
        return 1;
    for (const HATCH_LOOP* l : Loops())
        if (!l->LoopConnected())
            return 0;
    loopsChecked = 1;
    return 1;
}

short HATCH::InterInnerLoop() const {
    for (const HATCH_LOOP* a = innerLoops; a; a = a->next)
        for (const HATCH_LOOP* b = innerLoops; b; b = b->next) {
            if (a == b || b->edges.empty() || !b->edges.front()->curve)
                continue;
            // Returns 0 as soon as the middle of one inner loop's first edge lies inside another.
            // Both orders of a pair are tried, but one point stands for the whole loop, so this
            // finds nesting rather than every crossing.
            if (a->LoopContain1(b->edges.front()->curve->MidPt()))
                return 0;
        }
    return 1;
}

short HATCH::ReturnLoopOf(HATCH_LOOP* loop) {
    if (!loop)
        return 0;
    if (loop == outerLoop) {
        outerLoop = nullptr;
    } else if (loop == innerLoops) {
        // Removing the first inner loop has to update the outer loop's link too, or that would
        // point at deleted memory.
        innerLoops = loop->next;
        if (outerLoop)
            outerLoop->next = innerLoops;
    } else {
        HATCH_LOOP* prev = innerLoops;
        while (prev && prev->next != loop)
            prev = prev->next;
        // The loop does not belong to this hatch, so it is neither unlinked nor deleted.
        if (!prev)
            return 0;
        prev->next = loop->next;
    }
    delete loop;
    return 1;
}

void HATCH::MakeLoopByPoly() {
    for (const HATCH_LOOP* l : Loops())
        const_cast<HATCH_LOOP*>(l)->MakeLoopByPoly();
}

HATCH* HATCH::GetHatchFromList(PnListTemplate<void*>* curves, const PnGeMatrix& m, double angle,
                               double scale, PnDbHatchPatternTableRecord* pattern, short copy) {
    // The new hatch has an outer loop from the start, even when the list is null, and belongs to
    // the caller.
    auto* h = new HATCH(angle, scale, pattern, 0, 1, 0, 1);
    auto* loop = new HATCH_LOOP;
    h->AddLoopAt(1, loop);
    if (!curves)
        return h;
    for (POSITION pos = curves->GetHeadPosition(); pos;) {
        auto* c = static_cast<PnGeCurve*>(curves->GetNext(pos));
        if (!c)
            continue;
        // Without copying, the edges take over the curves in the list and may replace or delete
        // them, so the caller must not use or free them afterwards.
        if (copy)
            c = static_cast<PnGeCurve*>(c->Copy());
        HATCH_EDGE* e = loop->AddEntityToHatchEdge(c, 1);
        e->Xform(m);
    }
    return h;
}

std::vector<std::vector<PnGePoint>> HATCH::Rings(double tol) const {
    std::vector<std::vector<PnGePoint>> out;
    for (const HATCH_LOOP* l : Loops())
        out.push_back(l->Ring(tol));
    return out;
}

// ---- records -------------------------------------------------------------

namespace {

// The inner loops read in chain order.
void ReadInner(HATCH& h, PnArchive& ar, bool mdb) {
    const short n = ReadCount(ar, HATCH_LOOP::kMaxEdges, "hatch inner loop count");
    // All loops are read before any is attached. If one fails, those already read are deleted and
    // the hatch receives none of them.
    std::vector<HATCH_LOOP*> read;
    try {
        for (short i = 0; i < n; ++i) {
            auto* l = new HATCH_LOOP;
            read.push_back(l);
            l->Serialize(ar, mdb);
        }
    } catch (...) {
        for (HATCH_LOOP* l : read)
            delete l;
        throw;
    }
    // AddLoopAt puts each loop at the front, so attaching from the last to the first restores the
    // stored order.
    for (auto it = read.rbegin(); it != read.rend(); ++it)
        h.AddLoopAt(0, *it);
}

void WriteInner(const HATCH& h, PnArchive& ar, bool mdb) {
    std::int16_t n = 0;
    for (const HATCH_LOOP* l = h.innerLoops; l; l = l->next)
        ++n;
    ar << n;
    for (HATCH_LOOP* l = h.innerLoops; l; l = l->next)
        l->Serialize(ar, mdb);
}

void ReadOuter(HATCH& h, PnArchive& ar, bool mdb) {
    auto* outer = new HATCH_LOOP;
    try {
        outer->Serialize(ar, mdb);
    } catch (...) {
        delete outer;
        throw;
    }
    h.AddLoopAt(1, outer);
}

} // namespace

namespace {

// A record read replaces the loops and the lines; angle and scale first.
void BeginRead(HATCH& h, PnArchive& ar) {
    // Loops and draw data are released before anything is read, so a failed read leaves the hatch
    // without its old boundary.
    h.ReturnAllLoopOf();
    h.FreeDrawData();
    h.loopsChecked = 0;
    h.angle = pnent::ReadFinite(ar, "hatch angle");
    h.scale = pnent::ReadFinite(ar, "hatch scale");
}

} // namespace

void HATCH::Serialize(PnArchive& ar) {
    if (ar.IsStoring()) {
        ar << angle << scale << PatternHandle(pattern);
        // A missing outer loop is written as one with no edges, so it comes back as an empty loop
        // and not as null. The four option fields are not part of this form and keep their values
        // on a read.
        HATCH_LOOP empty;
        (outerLoop ? outerLoop : &empty)->Serialize(ar, false);
        WriteInner(*this, ar, false);
        return;
    }
    BeginRead(*this, ar);
    std::uint32_t h = 0;
    ar >> h;
    // An unknown pattern stays unknown: drawing falls back on its own.
    pattern = PatternByHandle(h);
    ReadOuter(*this, ar, false);
    ReadInner(*this, ar, false);
}

void HATCH::MdbSerialize(PnMdbFiler* filer) {
    PnArchive& ar = *filer;
    if (ar.IsStoring()) {
        ar << angle << scale;
        // This form refers to the pattern by name where the other uses a handle. The outer bound
        // flag goes before the loops and the remaining options after them, and the reading branch
        // follows the same order.
        filer->SaveString(pattern ? pattern->Name() : std::string());
        ar << static_cast<std::int16_t>(outerBounded);
        HATCH_LOOP empty;
        (outerLoop ? outerLoop : &empty)->Serialize(ar, true);
        WriteInner(*this, ar, true);
        ar << static_cast<std::int16_t>(extraOption) << static_cast<std::int16_t>(usePattern)
           << static_cast<std::int16_t>(crossHatch);
        return;
    }
    BeginRead(*this, ar);
    std::string name;
    filer->LoadStringA(name);
    pattern = nullptr;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    // An empty name, a missing table or an unknown name all leave the pattern null.
    if (!name.empty() && GfTableOf(model, PnTableModelLink::Table::HatchPatterns))
        pattern = dynamic_cast<PnDbHatchPatternTableRecord*>(
            static_cast<PnDbHatchPatternTable*>(
                GfTableOf(model, PnTableModelLink::Table::HatchPatterns))
                ->GetAt(name));
    std::int16_t nested = 1, extra = 0, use = 1, cross = 0;
    ar >> nested;
    outerBounded = nested;
    ReadOuter(*this, ar, true);
    ReadInner(*this, ar, true);
    ar >> extra >> use >> cross;
    extraOption = extra;
    usePattern = use;
    crossHatch = cross;
}

void HATCH::UndoDataIO(char op, PnArchive& ar) {
    // Operation 2 carries the loops' geometry and other operations only angle, scale and pattern.
    // No loop count is written, so the loops must be the same in number and order when the data is
    // read back.
    if (op == 2) {
        for (const HATCH_LOOP* l : Loops())
            const_cast<HATCH_LOOP*>(l)->UndoDataIO(ar);
        // The hatch lines were made for the earlier geometry, so they are discarded.
        FreeDrawData();
        return;
    }
    if (ar.IsStoring()) {
        ar << angle << scale << PatternHandle(pattern);
        return;
    }
    std::uint32_t h = 0;
    ar >> angle >> scale >> h;
    pattern = PatternByHandle(h);
}
