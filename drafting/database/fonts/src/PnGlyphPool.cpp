/*
 * Hands out pooled lines, arcs, splines and Bezier curves for glyph geometry, and transforms,
 * slants, measures, draws and joins lists of them. The New methods draw on Take, which advances a
 * count per kind and adds blocks as the count outgrows them. Reset sets the counts back, so the
 * next glyph gets the same objects again and pointers handed out earlier must no longer be used.
 * The transforms change the entities in place, but take a spline from gvGlyphPool where an arc
 * cannot stay an arc, so a changed list depends on that pool too.
 */
#include "pnstore/PnGlyphPool.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeTol.h"

PnGeGlyphPool gvGlyphPool;

PnGeGlyphPool::PnGeGlyphPool() {
    // One block of each kind from the start.
    m_lines.blocks.push_back(std::make_unique<PnGeLine[]>(kBlockSize));
    m_arcs.blocks.push_back(std::make_unique<PnGlyphArc[]>(kBlockSize));
    m_splines.blocks.push_back(std::make_unique<PnGeSpline[]>(kBlockSize));
    m_beziers.blocks.push_back(std::make_unique<PnGeBezier[]>(kBlockSize));
}

PnGeGlyphPool::~PnGeGlyphPool() = default;

// An object reused after Reset still holds what its last user left in it, so callers have to set
// whatever they rely on, as NewArc does with the direction.
template <class T> T* PnGeGlyphPool::Take(Kind<T>& k) {
    // The count is one-based and includes overflow objects, so InUse can exceed the capacity of
    // the blocks.
    const int c = ++k.used;
    if (c > kBlockSize * kMaxBlocks) {
        // Past kMaxBlocks full blocks each object gets an allocation of its own, which lasts until
        // Reset.
        m_overflow.push_back(std::make_unique<T>());
        return static_cast<T*>(m_overflow.back().get());
    }
    // The count rises by one per call, so one extra block is enough. Blocks stay after Reset and
    // are not made again.
    if (c > kBlockSize * static_cast<int>(k.blocks.size()))
        k.blocks.push_back(std::make_unique<T[]>(kBlockSize));
    // With c equal to kBlockSize + 1 this is block 1, slot 0. Blocks are separate arrays, so
    // adding one does not move objects already handed out.
    return &k.blocks[static_cast<std::size_t>((c - 1) / kBlockSize)][(c - 1) % kBlockSize];
}

PnGeLine* PnGeGlyphPool::NewLine() {
    return Take(m_lines);
}
PnGlyphArc* PnGeGlyphPool::NewArc() {
    PnGlyphArc* a = Take(m_arcs);
    // A reused arc may still carry the -1 that GfXformGeoList gave it.
    a->m_direction = 1;
    return a;
}
PnGeSpline* PnGeGlyphPool::NewSpline() {
    return Take(m_splines);
}
PnGeBezier* PnGeGlyphPool::NewBezier() {
    return Take(m_beziers);
}

void PnGeGlyphPool::Reset() {
    m_lines.used = m_arcs.used = m_splines.used = m_beziers.used = 0;
    // Unlike objects in blocks, these are destroyed here, so pointers to them dangle at once.
    m_overflow.clear();
}

int PnGeGlyphPool::Blocks(int kind) const {
    switch (kind) {
    case 0:
        return static_cast<int>(m_lines.blocks.size());
    case 1:
        return static_cast<int>(m_arcs.blocks.size());
    case 2:
        return static_cast<int>(m_splines.blocks.size());
    default:
        return static_cast<int>(m_beziers.blocks.size());
    }
}

int PnGeGlyphPool::InUse(int kind) const {
    switch (kind) {
    case 0:
        return m_lines.used;
    case 1:
        return m_arcs.used;
    case 2:
        return m_splines.used;
    default:
        return m_beziers.used;
    }
}

namespace {

// Runs the other way: controls and knots reversed.
void ReverseSpline(PnGeSpline& s) {
    const int n = s.Count();
    const int k = s.Order();
    if (n < 2)
        return;
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        const PnGeControl c = s.ControlAt(i);
        s.SetControlAt(i, s.ControlAt(j));
        s.SetControlAt(j, c);
    }
    const int m = n + k;
    const double lo = s.KnotAt(0), hi = s.KnotAt(m - 1);
    // Knots are mirrored within their range so that they still ascend: 0 0 0 1 3 3 3 becomes 0 0 0
    // 2 3 3 3. The separate vector is needed because writing in place would overwrite knots still
    // to be read.
    std::vector<double> knots(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i)
        knots[static_cast<std::size_t>(i)] = lo + hi - s.KnotAt(m - 1 - i);
    for (int i = 0; i < m; ++i)
        s.SetKnotAt(i, knots[static_cast<std::size_t>(i)]);
}

// A spline from the pool in place of a glyph arc, walked the arc's way.
PnGeSpline* ArcSpline(const PnGeArc* arc) {
    PnGeSpline* s = gvGlyphPool.NewSpline();
    s->SetFromArc(arc);
    // Only glyph arcs carry a direction; a plain arc keeps the order SetFromArc gives.
    if (const auto* g = dynamic_cast<const PnGlyphArc*>(arc); g && g->m_direction < 0)
        ReverseSpline(*s);
    return s;
}

} // namespace

void GfXformGeoList(PnGeoEntList* list, const PnGeMatrix& m) {
    if (!list || list->IsEmpty() || m == PnGeMatrix::m_Identity)
        return;
    const bool mirror = m(0, 0) * m(1, 1) < 0.0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the position of this entity is kept for SetAt.
        const POSITION at = pos;
        PnGeEntity* e = list->GetNext(pos);
        if (GfIsGeoMarker(e))
            continue;
        if (e->EntType() == kPeArcEnt) {
            auto* arc = static_cast<PnGeArc*>(e);
            auto* g = dynamic_cast<PnGlyphArc*>(arc);
            if (mirror && g)
                g->m_direction = static_cast<signed char>(-g->m_direction);
            double scale = 0.0, angle = 0.0;
            // Under unequal scaling a circle becomes an ellipse, which an arc cannot hold, so the
            // arc is swapped for a spline at the same place in the list.
            if (m.CheckNormal(scale, angle) != PnGeMatrix::kNotNormal) {
                arc->Xform(m);
            } else {
                PnGeSpline* s = gvGlyphPool.NewSpline();
                s->SetFromArc(arc);
                s->Xform(m);
                if (g && g->m_direction < 0)
                    ReverseSpline(*s);
                list->SetAt(at, s);
            }
            continue;
        }
        // Lines, splines and Bezier curves transform in place.
        e->Xform(m);
    }
}

void GfScaleGeoList(PnGeoEntList* list, double factor, const PnGePoint& centre) {
    // The negated test also turns away NaN, for which the comparison is false.
    if (!(std::fabs(factor) > 0.0) || !std::isfinite(factor))
        return;
    // The factor divides: 2 halves the geometry about centre.
    GfXformGeoList(list, PnGeMatrix::Scaling(1.0 / factor, centre));
}

// Moves each point sideways in proportion to its height above base; base.x plays no part. At 45
// degrees with base.y 0, the point (1, 2) goes to (3, 2).
void GfSlantGeoList(PnGeoEntList* list, double slant, const PnGePoint& base) {
    if (!list || !(std::fabs(slant) >= gvGeoTol))
        return;
    const double t = std::tan(slant * std::numbers::pi / 180.0);
    auto shear = [&](PnGePoint p) {
        p.x += t * (p.y - base.y);
        return p;
    };
    // The weight stays as it is: shearing the control points alone shears a rational curve
    // exactly.
    auto shearControl = [&](PnGeControl c) {
        const PnGePoint p = shear(c.GetPt());
        return PnGeControl(p, c.w);
    };
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        const POSITION at = pos;
        PnGeEntity* e = list->GetNext(pos);
        if (GfIsGeoMarker(e))
            continue;
        switch (e->EntType()) {
        case kPeArcEnt: {
            // A sheared circle is an ellipse, so arcs are replaced here whatever the angle.
            PnGeSpline* s = ArcSpline(static_cast<PnGeArc*>(e));
            list->SetAt(at, s);
            for (int i = 0; i < s->Count(); ++i)
                s->SetControlAt(i, shearControl(s->ControlAt(i)));
            break;
        }
        case kPeLineEnt: {
            auto* l = static_cast<PnGeLine*>(e);
            const PnGePoint a = shear(l->StartPt()), b = shear(l->EndPt());
            l->SetStartPt(a);
            l->SetEndPt(b);
            break;
        }
        case kPeSplineEnt: {
            auto* s = static_cast<PnGeSpline*>(e);
            for (int i = 0; i < s->Count(); ++i)
                s->SetControlAt(i, shearControl(s->ControlAt(i)));
            break;
        }
        case kPeBezierEnt: {
            auto* b = static_cast<PnGeBezier*>(e);
            for (int i = 0; i < b->ControlCount(); ++i)
                b->SetControlAt(i, shearControl(b->ControlAt(i)));
            break;
        }
        default:
            break;
        }
    }
}

// For a null or empty list, or one of markers alone, the box comes back inverted, with min at
// DBL_MAX and max at -DBL_MAX, so a caller can test for min.x > max.x. z stays 0.
void GfGeoListExtents(const PnGeoEntList* list, PnGePoint& min, PnGePoint& max) {
    min = PnGePoint(DBL_MAX, DBL_MAX, 0.0);
    max = PnGePoint(-DBL_MAX, -DBL_MAX, 0.0);
    if (!list)
        return;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        const PnGeEntity* e = list->GetNext(pos);
        if (GfIsGeoMarker(e))
            continue;
        PnGePoint lo = min, hi = max;
        // The hull can be larger than the curve, so extents that include Bezier curves may be
        // loose.
        if (e->EntType() == kPeBezierEnt) {
            // The curve lies in the hull of its controls.
            static_cast<const PnGeBezier*>(e)->GetConvexHullBox(lo, hi);
        } else {
            lo = PnGePoint(DBL_MAX, DBL_MAX, 0.0);
            hi = PnGePoint(-DBL_MAX, -DBL_MAX, 0.0);
            e->GetMBox(lo, hi);
        }
        min.x = std::min(min.x, lo.x);
        min.y = std::min(min.y, lo.y);
        max.x = std::max(max.x, hi.x);
        max.y = std::max(max.y, hi.y);
    }
}

void GfDrawGeoList(PnGL* gl, const PnGeMatrix& m, const PnGeoEntList* list, short colour,
                   PnDbLinetypeTableRecord* linetype, double width, double scale) {
    if (!gl || !list)
        return;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        const PnGeEntity* e = list->GetNext(pos);
        if (!GfIsGeoMarker(e))
            gl->DrawEntity(e, m, colour, linetype, width, scale);
    }
}

void GfAppendGeoList(PnGeoEntList* to, const PnGeoEntList& from) {
    if (to)
        to->AddTail(from);
}
