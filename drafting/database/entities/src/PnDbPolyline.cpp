/*
 * Implements a polyline entity that owns one geometry object (vertices, bulges, closed flag) and
 * two optional heap arrays of start and end widths, one entry a vertex. A null width array means
 * that the default width holds at all vertices, so widths are read through GetStartWidthAt and
 * GetEndWidthAt. After a bulk change UpdateWidth drops the arrays that add nothing to the
 * defaults, and SetMBox rebuilds the box from geometry, widths and thickness. The geometry has to
 * be in place before either runs, because both take the vertex count from it. Archive and filer
 * forms share one record layout, written by WriteRecord and read back by ReadRecord.
 */
#include "pnstore/PnDbPolyline.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "pnstore/PnEntityForms.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbPolyline, PnDbCurve, 0)

namespace {

// Null in gives null out, so "default width everywhere" survives a copy. The caller owns the
// result and frees it with delete[].
double* CopyOf(const double* from, int n) {
    if (!from || n <= 0)
        return nullptr;
    auto* to = new double[n];
    std::copy(from, from + n, to);
    return to;
}

// An array whose entries all equal the default carries nothing.
bool Uniform(const double* w, int n, double def) {
    if (!w)
        return true;
    // Equal entries are not enough: {2, 2, 2} against a default of 0 stops here and the array is
    // kept. With n of 0 both tests are passed over and the array counts as uniform.
    if (n > 0 && std::abs(w[0] - def) > gvGeoTol)
        return false;
    for (int i = 1; i < n; ++i)
        if (std::abs(w[i] - w[0]) > gvGeoTol)
            return false;
    return true;
}

// A width through a transform of that area scale.
double ScaledWidth(double w, double factor) {
    if (std::abs(w) <= gvGeoTol)
        return w;
    // Width 2 at factor 3 gives 6; a product below the tolerance becomes exactly 0, not a sliver
    // of width.
    const double r = w * factor;
    return std::abs(r) < gvGeoTol ? 0.0 : r;
}

} // namespace

// Copies the geometry and the widths, so the caller keeps its own. A negative default means "take
// the first entry": with four vertices, widths {2, 3} and default -1, the default becomes 2 and
// the array {2, 3, 2, 2}.
PnDbPolyline::PnDbPolyline(PnGePolyline& geometry, PnArrayTemplate<double>& startWidths,
                           PnArrayTemplate<double>& endWidths, const PnDbObject* owner,
                           std::int16_t colour, const PnDbLinetypeTableRecord* ltype, double width,
                           double scale, const PnDbLayerTableRecord* layer, double defStart,
                           double defEnd)
    : PnDbCurve(owner, colour, ltype, width, scale, layer),
      m_pPl(static_cast<PnGePolyline*>(geometry.Copy())), m_dDefStart(defStart), m_dDefEnd(defEnd) {
    // One entry a vertex: a short array is filled with its default.
    const int n = GetCount();
    const auto fill = [n](PnArrayTemplate<double>& from, double def) -> double* {
        // No widths given leaves the member null, which stands for the default.
        if (from.GetSize() <= 0 || n <= 0)
            return nullptr;
        auto* to = new double[n];
        for (int i = 0; i < n; ++i)
            to[i] = i < from.GetSize() ? from[i] : def;
        return to;
    };
    if (m_dDefStart < 0 && startWidths.GetSize() > 0)
        m_dDefStart = startWidths[0];
    if (m_dDefEnd < 0 && endWidths.GetSize() > 0)
        m_dDefEnd = endWidths[0];
    // A default still negative here had no array to come from and becomes 0. This precedes the
    // fill, which pads short arrays with these values.
    m_dDefStart = std::max(m_dDefStart, 0.0);
    m_dDefEnd = std::max(m_dDefEnd, 0.0);
    m_pStart = fill(startWidths, m_dDefStart);
    m_pEnd = fill(endWidths, m_dDefEnd);
    UpdateWidth();
    SetMBox();
}

// Takes over the geometry and both arrays without copying: the destructor deletes them, so they
// must come from new and new[], with an entry for each vertex.
PnDbPolyline::PnDbPolyline(PnGePolyline* geometry, const PnDbObject* owner, std::int16_t colour,
                           const PnDbLinetypeTableRecord* ltype, double width, double scale,
                           const PnDbLayerTableRecord* layer, double* startWidths,
                           double* endWidths, double defStart, double defEnd)
    : PnDbCurve(owner, colour, ltype, width, scale, layer), m_pPl(geometry), m_pStart(startWidths),
      m_pEnd(endWidths), m_dDefStart(defStart), m_dDefEnd(defEnd) {
    // Defaults are derived and uniform arrays dropped when both arrays are given. With one array
    // alone, a negative default ends as 0 and the array stays as it came.
    if (m_pStart && m_pEnd) {
        if (m_dDefStart < 0)
            m_dDefStart = m_pStart[0];
        if (m_dDefEnd < 0)
            m_dDefEnd = m_pEnd[0];
        UpdateWidth();
    }
    m_dDefStart = std::max(m_dDefStart, 0.0);
    m_dDefEnd = std::max(m_dDefEnd, 0.0);
    SetMBox();
}

PnDbPolyline::~PnDbPolyline() {
    FreeData();
}

PnGePoint PnDbPolyline::GetVertexAt(long i) const {
    // The range is tested on the long before it is narrowed to int; an index outside it yields a
    // default point.
    return i >= 0 && i < GetCount() ? m_pPl->GetVertexAt(static_cast<int>(i)) : PnGePoint();
}

double PnDbPolyline::GetBulgeAt(long i) const {
    return i >= 0 && i < GetCount() ? m_pPl->GetBulgeAt(static_cast<int>(i)) : 0.0;
}

double PnDbPolyline::GetStartWidthAt(long i) const {
    if (i < 0 || i >= GetCount())
        return 0.0;
    return m_pStart ? m_pStart[i] : m_dDefStart;
}

double PnDbPolyline::GetEndWidthAt(long i) const {
    if (i < 0 || i >= GetCount())
        return 0.0;
    return m_pEnd ? m_pEnd[i] : m_dDefEnd;
}

void PnDbPolyline::SetClosedFlag(short closed) {
    if (m_pPl)
        m_pPl->SetClosedFlag(closed);
}

// Any width array makes the polyline count as wide, however small its entries. Without arrays both
// defaults must be below size; drawing passes one device unit here.
short PnDbPolyline::IsWidthZero(double size) const {
    return !m_pStart && !m_pEnd && m_dDefStart < size && m_dDefEnd < size ? 1 : 0;
}

void PnDbPolyline::SetVertexAt(long i, const PnGePoint& p) {
    if (i < 0 || i >= GetCount())
        return;
    m_pPl->SetVertexAt(static_cast<int>(i), p);
    SetMBox();
}

void PnDbPolyline::SetBulgeAt(long i, double b) {
    if (i < 0 || i >= GetCount())
        return;
    m_pPl->SetBulgeAt(static_cast<int>(i), b);
    SetMBox();
}

void PnDbPolyline::SetWidthAt(long i, double w, bool start) {
    if (i < 0 || i >= GetCount())
        return;
    // A reference to the member pointer, so that an array allocated below lands in the member
    // itself.
    double*& array = start ? m_pStart : m_pEnd;
    const double def = start ? m_dDefStart : m_dDefEnd;
    // The array is made on the first width that differs from the default. With four vertices and
    // default 0, setting vertex 2 to 5 creates {0, 0, 5, 0}; setting it to 0 would allocate
    // nothing.
    if (!array) {
        if (std::abs(w - def) <= gvGeoTol)
            return;
        array = new double[GetCount()];
        std::fill(array, array + GetCount(), def);
    }
    array[i] = w;
    SetMBox();
}

void PnDbPolyline::SetStartWidthAt(long i, double w) {
    SetWidthAt(i, w, true);
}

void PnDbPolyline::SetEndWidthAt(long i, double w) {
    SetWidthAt(i, w, false);
}

PnGePolyline PnDbPolyline::Polyline() const {
    return m_pPl ? PnGePolyline(*m_pPl) : PnGePolyline();
}

// Takes ownership of geometry, which must not be the object already held, since that is deleted
// first. Widths and box stay as they were, and the width arrays are indexed by vertex, so the new
// vertex count has to match them.
void PnDbPolyline::SetPolyline(PnGePolyline* geometry) {
    delete m_pPl;
    m_pPl = geometry;
}

void PnDbPolyline::SetPolyline(const PnGePolyline& geometry) {
    if (!m_pPl)
        m_pPl = new PnGePolyline;
    *m_pPl = geometry;
}

// Takes ownership of all three pointers. The old data goes first, so none of them may be a current
// member.
void PnDbPolyline::Set(PnGePolyline* geometry, double* startWidths, double* endWidths,
                       double defStart, double defEnd) {
    FreeData();
    m_pPl = geometry;
    m_pStart = startWidths;
    m_pEnd = endWidths;
    m_dDefStart = defStart;
    m_dDefEnd = defEnd;
    UpdateWidth();
    SetMBox();
}

// Copies its input, unlike the pointer form, and keeps the present defaults. The geometry passed
// must not be the one held here, because FreeData deletes that before the copy is made.
void PnDbPolyline::Set(const PnGePolyline& geometry, PnArrayTemplate<double>& startWidths,
                       PnArrayTemplate<double>& endWidths) {
    FreeData();
    m_pPl = static_cast<PnGePolyline*>(geometry.Copy());
    const int n = GetCount();
    // Entries the caller did not give take the default.
    const auto take = [n](PnArrayTemplate<double>& from, double def) {
        auto* to = new double[std::max(n, 1)];
        for (int i = 0; i < n; ++i)
            to[i] = i < from.GetSize() ? from[i] : def;
        return to;
    };
    m_pStart = take(startWidths, m_dDefStart);
    m_pEnd = take(endWidths, m_dDefEnd);
    UpdateWidth();
    SetMBox();
}

// Leaves the pointers null, so a second call does nothing more. The default widths are kept.
void PnDbPolyline::FreeData() {
    delete m_pPl;
    m_pPl = nullptr;
    ResetWidth();
}

void PnDbPolyline::ResetWidth() {
    delete[] m_pStart;
    delete[] m_pEnd;
    m_pStart = nullptr;
    m_pEnd = nullptr;
}

void PnDbPolyline::RemoveAt(int i) {
    // The count before the removal is needed below: the shift runs over the old length.
    const int n = GetCount();
    if (i < 0 || i >= n)
        return;
    m_pPl->RemoveAt(i);
    if (GetCount() == 0) {
        ResetWidth();
        return;
    }
    // Closes the gap in place: removing index 1 from {1, 2, 3, 4} leaves {1, 3, 4, 4}, whose last
    // slot lies beyond the new count. The arrays are not reallocated.
    for (double* w : {m_pStart, m_pEnd})
        if (w)
            std::copy(w + i + 1, w + n, w + i);
    // The entry removed may have been the one that differed from the default, in which case the
    // array can go.
    UpdateWidth();
}

// Bulk changes end here to restore the null-means-default form. With no vertices both arrays are
// dropped.
void PnDbPolyline::UpdateWidth() {
    const int n = GetCount();
    if (Uniform(m_pStart, n, m_dDefStart)) {
        delete[] m_pStart;
        m_pStart = nullptr;
    }
    if (Uniform(m_pEnd, n, m_dDefEnd)) {
        delete[] m_pEnd;
        m_pEnd = nullptr;
    }
}

bool PnDbPolyline::IsWipeout() const {
    const PnUdList* ud = UdList();
    if (!ud)
        return false;
    for (POSITION p = ud->GetHeadPosition(); p;) {
        const PsUdItem* item = ud->GetNext(p);
        // The first application name in the list decides; later ones are not looked at.
        if (item && item->type == PsUdItem::kAppName)
            return item->Text() == kWipeoutApp;
    }
    return false;
}

// A source of another type, or this object itself, passes on just the base part. The check for
// self matters because FreeData would destroy the data about to be copied.
PnDbObject& PnDbPolyline::SetDataFrom(const PnDbObject* other) {
    PnDbCurve::SetDataFrom(other);
    const auto* s = dynamic_cast<const PnDbPolyline*>(other);
    if (!s || s == this)
        return *this;
    FreeData();
    m_pPl = s->m_pPl ? static_cast<PnGePolyline*>(s->m_pPl->Copy()) : nullptr;
    m_pStart = CopyOf(s->m_pStart, s->GetCount());
    m_pEnd = CopyOf(s->m_pEnd, s->GetCount());
    m_dDefStart = s->m_dDefStart;
    m_dDefEnd = s->m_dDefEnd;
    return *this;
}

void PnDbPolyline::SetMBox() {
    // Starts from the empty box, which the first point widened into it replaces. Without vertices
    // the empty box itself is stored.
    PnGePoint lo(GfEmptyBoxMin());
    PnGePoint hi(GfEmptyBoxMax());
    const int n = GetCount();
    if (n > 0) {
        const double t = Thickness();
        const PnGeVector v = Extrusion() * t;
        const bool thick = std::abs(t) > gvGeoTol;
        // An extruded polyline is boxed vertex by vertex after the turn into drawing space, with
        // the moved copy of each vertex if there is thickness. Otherwise the geometry's own box is
        // used.
        if (!(EntFlags() & kNotExtruded)) {
            double m[3][3];
            Extrusion().GetUcsMat(m);
            for (int i = 0; i < n; ++i) {
                PnGePoint w;
                GfXform3DPt(m, m_pPl->GetVertexAt(i), w);
                GfWidenBox(lo, hi, w);
                if (thick)
                    GfWidenBox(lo, hi, w + v);
            }
        } else {
            m_pPl->GetMBox(lo, hi);
            if (thick) {
                // Both moved corners are computed before widening, since the first GfWidenBox may
                // already change lo and hi.
                const PnGePoint a = lo + v, b = hi + v;
                GfWidenBox(lo, hi, a);
                GfWidenBox(lo, hi, b);
            }
        }
        // The largest width anywhere counts for all sides, half to each: a width of 4 pushes x and
        // y out by 2. z is left alone.
        double w = 0.0;
        for (int i = 0; i < n; ++i)
            w = std::max({w, GetStartWidthAt(i), GetEndWidthAt(i)});
        lo.x -= w / 2;
        lo.y -= w / 2;
        hi.x += w / 2;
        hi.y += w / 2;
    }
    SetBox(lo, hi);
}

short PnDbPolyline::TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                                 double tol) {
    return pnent::Decided(PnDbCurve::TwoPointPick(mode, p1, p2, stretch, tol));
}

short PnDbPolyline::IsOn(const PnGePoint& p, double tol) {
    // The box, grown by the tolerance, rejects far points before the geometry is asked.
    if (!m_pPl || pnent::OutsideBox(*this, p, tol))
        return 0;
    return m_pPl->IsOn(p, tol);
}

short PnDbPolyline::Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                          int& kind) {
    if (!m_pPl || !pts || pnent::OutsideBox(*this, pts[0], aperture))
        return 0;
    return m_pPl->Osnap(m, pts, mode, aperture, dist, kind);
}

short PnDbPolyline::_Stretch(short which, const PnGeVector& delta, unsigned short* marks) {
    if (!m_pPl || !m_pPl->Stretch(which, delta, marks))
        return 0;
    SetMBox();
    return 1;
}

PnDbEntity* PnDbPolyline::_Xform(const PnGeMatrix& m) {
    if (m_pPl) {
        PnGeEntity* r = m_pPl->Xform(m);
        // A separate object handed back by Xform is freed and not adopted. If it is m_pPl itself,
        // deleting it would destroy the geometry.
        if (r && r != m_pPl)
            delete r;
    }
    // Widths follow the root of the area scale: a determinant of 9 makes a width of 2 into 6. The
    // absolute value lets a mirroring matrix, whose determinant is negative, through the root.
    const double f = std::sqrt(std::abs(m.Det()));
    const int n = GetCount();
    for (double* w : {m_pStart, m_pEnd})
        if (w)
            for (int i = 0; i < n; ++i)
                w[i] = ScaledWidth(w[i], f);
    // Scaled as well, because vertices without an array take their width from here.
    m_dDefStart = ScaledWidth(m_dDefStart, f);
    m_dDefEnd = ScaledWidth(m_dDefEnd, f);
    SetMBox();
    return nullptr;
}

short PnDbPolyline::Explode(PnObList& out, const PnDbObject* owner) {
    const int n = GetCount();
    if (n < 2)
        return 0;
    // Four vertices give four segments when closed and three when open. The last closed one runs
    // back to the start, as (3 + 1) % 4 is 0.
    const int segments = IsClosed() ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        PnGePoint a = m_pPl->GetVertexAt(i);
        PnGePoint b = m_pPl->GetVertexAt((i + 1) % n);
        const double bulge = m_pPl->GetBulgeAt(i);
        PnGeArc arc;
        // A flat bulge, or one from which no arc can be set, becomes a straight line between the
        // same vertices.
        if (std::abs(bulge) >= gvGeoTol && arc.Set(a, b, bulge, kPeArc)) {
            out.AddTail(new PnDbArc(owner, Color(), LineType(), 0.0, LineScale(), Layer(),
                                    arc.ArcType(), arc.CenterPt(), arc.Radius(), arc.StartAngle(),
                                    arc.EndAngle()));
        } else {
            out.AddTail(new PnDbLine(owner, Color(), LineType(), 0.0, LineScale(), Layer(), a, b,
                                     kPeSegment));
        }
    }
    return 1;
}

void PnDbPolyline::SetElevation(double z, short relative) {
    for (int i = 0; i < GetCount(); ++i) {
        PnGePoint p = m_pPl->GetVertexAt(i);
        // A vertex at z 5 with an argument of 2 goes to 7 when relative and to 2 otherwise.
        p.z = relative ? p.z + z : z;
        m_pPl->SetVertexAt(i, p);
    }
    SetMBox();
}

void PnDbPolyline::EnqGeoEntities(PnPtrList& out) {
    if (m_pPl)
        out.AddTail(m_pPl->Copy());
}

short PnDbPolyline::GetPointAtParam(double param, PnGePoint& p) const {
    if (!m_pPl || GetCount() == 0)
        return 0;
    p = m_pPl->PointAtParam(param);
    return 1;
}

short PnDbPolyline::GetParamAtPoint(const PnGePoint& p, double& param, double tol) const {
    return m_pPl ? m_pPl->ParamAtPoint(p, param, tol) : 0;
}

short PnDbPolyline::GetPrjPointOnCurve(const PnGePoint& p, PnGePoint& on, double tol,
                                       short flag) const {
    if (!m_pPl || GetCount() == 0)
        return 0;
    on = m_pPl->PrjPointOnCurve(p, tol);
    // With flag set the projection is accepted as it is; otherwise it must also lie on the curve
    // within tol. The point is written to on in both cases.
    return flag ? 1 : m_pPl->IsOn(on, tol);
}

short PnDbPolyline::_Trim(short mode, PnGePoint* points) {
    if (!m_pPl || GetCount() < 2)
        return 0;
    // Closed state and count are read before Trim changes the geometry; the widths below are
    // matched from old to new with them.
    const int closed = IsClosed() ? 1 : 0;
    const int c = GetCount();
    const short r = m_pPl->Trim(mode, points);
    const int n = GetCount();
    for (double** w : {&m_pStart, &m_pEnd}) {
        if (!*w || c <= 0)
            continue;
        // An open polyline that kept its count in mode 2 would be mapped onto itself, so its array
        // stays.
        if (mode == 2 && !closed && n == c)
            continue;
        auto* moved = new double[std::max(n, 1)];
        // Mode 1 keeps the widths of the tail: from five vertices to three, an open polyline takes
        // old entries 2, 3, 4 and a closed one 3, 4, 0. Other modes take them from the front.
        for (int i = 0; i < n; ++i)
            moved[i] = mode == 1 ? (*w)[(c - n + i + closed) % c] : (*w)[i % c];
        delete[] * w;
        *w = moved;
    }
    return r;
}

PnDbCurve* PnDbPolyline::_Split(short mode, PnGePoint* at) {
    if (!at || !m_pPl)
        return nullptr;
    // The result may be null, this very object or what SplitOff returns, so a caller must compare
    // it with the original before deleting either.
    const short end = SameOfEnd(at, gvGeoTol);
    if (end < 0 && !IsClosed())
        return this;
    if (end > 0)
        return nullptr;
    return SplitOff(mode, at);
}

short PnDbPolyline::ChangeData(void* data) {
    // Journalled first, while the old geometry is still in place. Null data leaves the geometry
    // unchanged.
    Journal(PnUndo::kEntGeometry, this, nullptr);
    if (data)
        SetPolyline(*static_cast<const PnGePolyline*>(data));
    return 0;
}

// ---- records ----------------------------------------------------------

void PnDbPolyline::WriteRecord(PnArchive& ar, bool withZ) const {
    // The field order and integer sizes here must match ReadRecord exactly.
    const std::int32_t n = GetCount();
    ar << m_dDefStart << m_dDefEnd << static_cast<std::int16_t>(IsClosed()) << n;
    for (int i = 0; i < n; ++i) {
        pnent::WritePoint(ar, m_pPl->GetVertexAt(i), withZ);
        // Widths go out through the getters, so a polyline without arrays still writes a pair for
        // each vertex; UpdateWidth removes the surplus again on reading.
        ar << m_pPl->GetBulgeAt(i) << GetStartWidthAt(i) << GetEndWidthAt(i);
    }
}

void PnDbPolyline::ReadRecord(PnArchive& ar, bool withZ, bool dedup) {
    const double defStart = pnent::ReadFinite(ar, "polyline width");
    const double defEnd = pnent::ReadFinite(ar, "polyline width");
    std::int16_t closed = 0;
    std::int32_t n = 0;
    ar >> closed >> n;
    // The header was read into locals first, so an exception there leaves the entity as it was.
    FreeData();
    m_dDefStart = defStart;
    m_dDefEnd = defEnd;
    if (n <= 0) {
        // Nothing to draw, but a geometry to ask.
        m_pPl = new PnGePolyline;
        m_pPl->SetClosedFlag(closed);
        SetMBox();
        return;
    }
    // Both count checks come before the allocations that depend on n.
    if (n > kMaxVertices)
        throw PnArchiveException(PnArchiveException::badData, "polyline vertex count");
    // Six doubles a vertex with z (three coordinates, bulge, two widths) make 48 bytes; without z
    // it is five, or 40.
    ar.CheckCount(static_cast<std::uint64_t>(n), withZ ? 48 : 40, "polyline vertices");
    // Scratch arrays for all n vertices, released by themselves if a read throws midway.
    std::unique_ptr<PnGePoint[]> pts(new PnGePoint[n]);
    std::unique_ptr<double[]> bulges(new double[n]);
    std::unique_ptr<double[]> sw(new double[n]);
    std::unique_ptr<double[]> ew(new double[n]);
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        PnGePoint p;
        pnent::ReadPoint(ar, p, withZ, "polyline vertex");
        const double b = pnent::ReadFinite(ar, "polyline bulge");
        const double s = pnent::ReadFinite(ar, "polyline width");
        const double e = pnent::ReadFinite(ar, "polyline width");
        // A vertex equal to the last one kept is dropped with its bulge and widths. All its fields
        // have been read by then, so the archive stands at the next vertex.
        if (dedup && kept > 0 && p == pts[kept - 1])
            continue;
        pts[kept] = p;
        bulges[kept] = b;
        sw[kept] = s;
        ew[kept] = e;
        ++kept;
    }
    // A closed square stored as five points, the last on the first, keeps four: the closed flag
    // already supplies the final segment.
    if (dedup && closed && kept > 1 && pts[0].IsEqualTo(pts[kept - 1], gvGeoTol))
        --kept;
    auto* keptPts = new PnGePoint[kept];
    auto* keptBulges = new double[kept];
    std::copy(pts.get(), pts.get() + kept, keptPts);
    std::copy(bulges.get(), bulges.get() + kept, keptBulges);
    m_pPl = new PnGePolyline(kept, keptPts, keptBulges, closed);
    m_pStart = CopyOf(sw.get(), kept);
    m_pEnd = CopyOf(ew.get(), kept);
    UpdateWidth();
    SetMBox();
}

void PnDbPolyline::WriteGeometry(PnArchive& ar, bool withZ) const {
    WriteRecord(ar, withZ);
}

void PnDbPolyline::ReadGeometry(PnArchive& ar, bool withZ) {
    // Undo records are read back without dropping duplicates, so the vertex count and indices are
    // those that were written.
    ReadRecord(ar, withZ, !PnDbEntity::m_bUndoRecord);
}

void PnDbPolyline::UndoDataIO(char op, PnArchive& ar, void* extra) {
    GeometryUndo(op, ar, extra);
}

void PnDbPolyline::Serialize(PnArchive& ar) {
    PnDbCurve::Serialize(ar);
    GeometryForm(ar, pnent::WithZ());
}

Pelor::ErrorStatus PnDbPolyline::MdbSerialize(PnMdbFiler* filer) {
    PnDbCurve::MdbSerialize(filer);
    // The filer form carries z whatever the archive form does, and reading it drops duplicate
    // vertices.
    if (filer->IsStoring())
        WriteRecord(*filer, true);
    else
        ReadRecord(*filer, true, true);
    return Pelor::eOk;
}
