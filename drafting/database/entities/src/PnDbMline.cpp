/*
 * Stores a multi-line as vertices that each carry a point, a direction, a miter vector and one
 * list of distances per element, and works out the element points from these on demand. Build
 * fills them from plain points, taking offsets and end angles from the style; transforms then
 * change the vectors and distances in place. The record methods write and read that same data, and
 * Build, _Xform and ReadBody finish by refreshing the stored box. A style without an owner belongs
 * to this multi-line and one with an owner to its table, which copying, loading and destruction
 * all respect.
 */
#include "pnstore/PnDbMline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "pnstore/PnEntityForms.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbMline, PnDbEntity, 0)

namespace {

constexpr double kPi = 3.141592653589793;

// A zero vector comes back unchanged instead of being divided by its length, so a vertex whose
// miter cannot be worked out ends up with a zero miter rather than NaN.
PnGeVector Unit(const PnGeVector& v) {
    const double l = v.Length();
    return l > 0.0 ? v / l : v;
}

PnDbModel* CurrentModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

// The point starts with the vector's present coordinates, so one that the reader leaves alone
// keeps its value when it is copied back.
void ReadVector(PnArchive& ar, PnGeVector& v, bool withZ, const char* what) {
    PnGePoint p(v.x, v.y, v.z);
    pnent::ReadPoint(ar, p, withZ, what);
    v = PnGeVector(p.x, p.y, p.z);
}

} // namespace

// The style must be in place before Build runs, because Build takes the element offsets and end
// angles from it. An element count outside 0 to kMaxElements is pulled to the nearer limit, and
// without points the multi-line starts with no vertices.
PnDbMline::PnDbMline(const PnDbObject* owner, std::int16_t colour,
                     const PnDbLinetypeTableRecord* ltype, double width, double scale,
                     const PnDbLayerTableRecord* layer, char justification, double mlScale,
                     short closed, int elementCount, PnArrayTemplate<PnGePoint>* points,
                     PnDbMlineStyleTableRecord* style)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_pStyle(style),
      m_cAdjust(justification), m_dScale(mlScale), m_nClosed(closed),
      m_nElements(std::clamp(elementCount, 0, kMaxElements)) {
    if (points)
        Build(*points, false);
}

PnDbMline::~PnDbMline() {
    FreeStyle();
}

// The owner decides who deletes: a style without one is private to this multi-line and goes with
// it, while one with an owner is only let go of. Clearing the pointer keeps a second call, such as
// the destructor's, from deleting twice.
void PnDbMline::FreeStyle() {
    if (m_pStyle && !m_pStyle->Owner())
        delete m_pStyle;
    m_pStyle = nullptr;
}

// Swaps the new value in and hands the old one back, as the next setters do. The stored vectors
// and distances do not follow the change; they keep describing the old lines until Build runs
// again.
char PnDbMline::SetAdjust(char a) {
    std::swap(a, m_cAdjust);
    return a;
}

double PnDbMline::SetScale(double s) {
    std::swap(s, m_dScale);
    return s;
}

short PnDbMline::SetIsClosed(short c) {
    std::swap(c, m_nClosed);
    return c;
}

// The old style is returned, not deleted, so a private one passes to the caller along with the
// duty to free it.
PnDbMlineStyleTableRecord* PnDbMline::SetMlineStyle(PnDbMlineStyleTableRecord* style) {
    std::swap(style, m_pStyle);
    return style;
}

// An index out of range counts as an empty list. The element is checked against m_nElements and
// not against the list itself, so each vertex must hold at least m_nElements lists.
int PnDbMline::GetParaNum(int vertex, int element) const {
    if (vertex < 0 || vertex >= NumVertex() || element < 0 || element >= m_nElements)
        return 0;
    return static_cast<int>(m_vertices[static_cast<std::size_t>(vertex)]
                                .paras[static_cast<std::size_t>(element)]
                                .size());
}

// A missing parameter reads as 0.0, which puts an element point on the vertex itself, or lets an
// element begin right at its miter point.
double PnDbMline::GetParaValue(int vertex, int element, int k) const {
    if (k < 0 || k >= GetParaNum(vertex, element))
        return 0.0;
    return m_vertices[static_cast<std::size_t>(vertex)]
        .paras[static_cast<std::size_t>(element)][static_cast<std::size_t>(k)];
}

// Indexes without a check, unlike GetParaNum and GetParaValue; the caller must pass a vertex and
// element that exist.
std::vector<double>& PnDbMline::Paras(int vertex, int element) {
    return m_vertices[static_cast<std::size_t>(vertex)].paras[static_cast<std::size_t>(element)];
}

// The style's own element count is tested here because it may differ from m_nElements. An element
// that the style does not have gives null, and GetOffsetAt then treats its offset as 0.
const PsDbMlineElement* PnDbMline::ElementAt(int e) const {
    return m_pStyle && e >= 0 && e < m_pStyle->Elements().GetCount() ? m_pStyle->MlineElementAt(e)
                                                                     : nullptr;
}

double PnDbMline::GetOffsetAt(int e) const {
    const PsDbMlineElement* el = ElementAt(e);
    return el ? el->offset : 0.0;
}

// 90 degrees stands in when there is no style. It makes a square end, since the slide along the
// line is tan(90 - angle), which is then zero.
double PnDbMline::GetStartAngle() const {
    return m_pStyle ? m_pStyle->StartAngle() : 90.0;
}

double PnDbMline::GetEndAngle() const {
    return m_pStyle ? m_pStyle->EndAngle() : 90.0;
}

short PnDbMline::StartLineCap() const {
    return m_pStyle ? m_pStyle->StartLineCap() : 0;
}
short PnDbMline::EndLineCap() const {
    return m_pStyle ? m_pStyle->EndLineCap() : 0;
}
short PnDbMline::StartInnerArcCap() const {
    return m_pStyle ? m_pStyle->StartInnerArcCap() : 0;
}
short PnDbMline::EndInnerArcCap() const {
    return m_pStyle ? m_pStyle->EndInnerArcCap() : 0;
}
short PnDbMline::StartOuterArcCap() const {
    return m_pStyle ? m_pStyle->StartOuterArcCap() : 0;
}
short PnDbMline::EndOuterArcCap() const {
    return m_pStyle ? m_pStyle->EndOuterArcCap() : 0;
}

// ---- offsets ------------------------------------------------------------

int PnDbMline::GetMinMaxOffset(double& min, double& max) const {
    if (m_nElements <= 0) {
        min = max = 0.0;
        return 0;
    }
    max = GetOffsetAt(0);
    if (m_nElements == 1) {
        min = max;
        return 1;
    }
    min = GetOffsetAt(m_nElements - 1);
    return 2;
}

// Gives the amount to add to each offset so that the justified element falls on the vertex line.
// With offsets 0.5 and -0.5, justification 0 returns -0.5 and the elements lie at 0 and -1; 1
// returns 0 and centres them; 2 returns 0.5 and they lie at 1 and 0.
double PnDbMline::Shift() const {
    double min = 0.0, max = 0.0;
    GetMinMaxOffset(min, max);
    switch (m_cAdjust) {
    case 0:
        return -max;
    case 1:
        return -(min + max) / 2;
    case 2:
        return -min;
    default:
        return 0.0;
    }
}

short PnDbMline::GetMultipleProperty(double& startAngle, double& endAngle, double& shift) const {
    startAngle = GetStartAngle();
    endAngle = GetEndAngle();
    shift = Shift();
    return 1;
}

// These offsets include the justification shift but not the scale; Build multiplies by m_dScale
// itself.
std::vector<double> PnDbMline::GetOffset() const {
    const double s = Shift();
    std::vector<double> out(static_cast<std::size_t>(m_nElements));
    for (int e = 0; e < m_nElements; ++e)
        out[static_cast<std::size_t>(e)] = GetOffsetAt(e) + s;
    return out;
}

// Unlike the overload above, this one appends the style's bare offsets, without the shift, to
// whatever the array already holds.
short PnDbMline::GetOffset(PnArrayTemplate<double>& values) const {
    for (int e = 0; e < m_nElements; ++e)
        values.Add(GetOffsetAt(e));
    return 1;
}

// ---- offset geometry ----------------------------------------------------

short PnDbMline::NormalizeLineEQ(const PnGePoint& p, const PnGePoint& q, double& a, double& b,
                                 double& c) {
    a = q.y - p.y;
    b = -(q.x - p.x);
    const double l = std::sqrt(a * a + b * b);
    if (l < 0.001)
        return 0;
    a /= l;
    b /= l;
    c = -(p.x * a + p.y * b);
    return 1;
}

// Finds where the lines p-q and q-r meet after both are moved sideways by offset, a positive one
// to the left of travel. For (0,0), (10,0), (10,10) and offset 1 the result is (9,1). If either
// segment is too short, the function returns 0 and out keeps what the caller put there.
short PnDbMline::BisectPoint(const PnGePoint& p, const PnGePoint& q, const PnGePoint& r,
                             double offset, PnGePoint& out) {
    double a1 = 0, b1 = 0, c1 = 0, a2 = 0, b2 = 0, c2 = 0;
    if (!NormalizeLineEQ(p, q, a1, b1, c1))
        return 0;
    if (!NormalizeLineEQ(q, r, a2, b2, c2))
        return 0;
    const double d = a1 * b2 - a2 * b1;
    // Both normals have length one, so d is the sine of the angle between the segments. Near zero
    // they run parallel and have no usable crossing, and q is simply moved square to the first
    // segment.
    if (std::abs(d) > 0.001) {
        out.x = (b1 * c2 - b2 * c1) / d + (b1 - b2) * offset / d;
        out.y = (a2 * c1 - a1 * c2) / d + (a2 - a1) * offset / d;
    } else {
        const PnGeVector u = (q - p).UnitPerpVec();
        out.x = q.x + offset * u.x;
        out.y = q.y + offset * u.y;
        out.z = q.z;
    }
    return 1;
}

// Moves the first point sideways by offset and then along the line by tan(90 - angle) times
// offset. At 90 degrees nothing is added along the line; at 45 degrees an offset of 2 also slides
// the point 2 forward, which gives the slanted end.
short PnDbMline::OffsetPointOfSTART(const PnGePoint& p, const PnGePoint& q, double offset,
                                    double angle, PnGePoint& out) {
    if (p.IsEqualTo(q, 0.001))
        return 0;
    const PnGeVector v = Unit(q - p);
    const PnGeVector w = v.PerpVec();
    out = p + w * offset + v * (std::tan((90 - angle) * kPi / 180.0) * offset);
    return 1;
}

// Same as OffsetPointOfSTART but measured from q. The slide has the same sign, so equal angles at
// both ends give parallel cuts.
short PnDbMline::OffsetPointOfEND(const PnGePoint& p, const PnGePoint& q, double offset,
                                  double angle, PnGePoint& out) {
    if (p.IsEqualTo(q, 0.001))
        return 0;
    const PnGeVector v = Unit(q - p);
    const PnGeVector w = v.PerpVec();
    out = q + w * offset + v * (std::tan((90 - angle) * kPi / 180.0) * offset);
    return 1;
}

// Appends either nothing or exactly one point per vertex. A corner that BisectPoint cannot solve
// still adds a point, which keeps the index equal to the vertex number as Build expects. Nothing
// is added below two vertices, or when the first segment of an open multi-line is too short.
void PnDbMline::GetOffsetPointArray(double offset, double startAngle, double endAngle,
                                    PnArrayTemplate<PnGePoint>& points) const {
    const int n = NumVertex();
    if (n < 2)
        return;
    const auto P = [&](int i) { return m_vertices[static_cast<std::size_t>(i)].point; };
    PnGePoint pt = P(0);
    if (m_nClosed)
        BisectPoint(P(n - 1), P(0), P(1), offset, pt);
    else if (!OffsetPointOfSTART(P(0), P(1), offset, startAngle, pt))
        return;
    points.Add(pt);
    for (int i = 1; i + 1 < n; ++i) {
        BisectPoint(P(i - 1), P(i), P(i + 1), offset, pt);
        points.Add(pt);
    }
    if (m_nClosed)
        BisectPoint(P(n - 2), P(n - 1), P(0), offset, pt);
    else
        OffsetPointOfEND(P(n - 2), P(n - 1), offset, endAngle, pt);
    points.Add(pt);
}

// Gives the unbroken element, one point per vertex. The first point is not repeated for a closed
// multi-line; callers that need the ring add it themselves.
void PnDbMline::ElementLine(int e, PnArrayTemplate<PnGePoint>& points) const {
    for (int i = 0; i < NumVertex(); ++i)
        points.Add(GetPointAt(i, e));
}

// Parameter 0 is the distance from the vertex along its miter; the later ones are distances along
// the vertex direction, starting from the point found here.
PnGePoint PnDbMline::GetPointAt(int vertex, int element) const {
    const PsMlineVertex& v = m_vertices[static_cast<std::size_t>(vertex)];
    return v.point + v.miter * GetParaValue(vertex, element, 0);
}

PnGePoint PnDbMline::GetPointAt(int vertex, int element, double d) const {
    return GetPointAt(vertex, element) +
           m_vertices[static_cast<std::size_t>(vertex)].dir * std::max(d, 0.0);
}

// Signed distance of p from the element point, measured along the vertex direction, which is the
// same measure as parameters 1 and up.
double PnDbMline::PrjDistance(int vertex, int element, const PnGePoint& p) const {
    return (p - GetPointAt(vertex, element)).DotProduct(GetVertexDir(vertex));
}

// Adds up the segments between consecutive vertices; the segment that closes a closed multi-line
// is not part of the sum.
double PnDbMline::Length() const {
    double l = 0.0;
    for (int i = 0; i + 1 < NumVertex(); ++i)
        l += Vertex(i).DistanceTo(Vertex(i + 1));
    return l;
}

double PnDbMline::PickedLength(int element) const {
    double l = 0.0;
    for (int i = 0; i + 1 < NumVertex(); ++i)
        l += PickedSegLength(i, element);
    return l;
}

// Reads vertex + 1 without a check, so vertex must lie below NumVertex() - 1.
double PnDbMline::PickedSegLength(int vertex, int element) const {
    return GetPointAt(vertex, element).DistanceTo(GetPointAt(vertex + 1, element));
}

// Works out directions, miters and element distances from the points. Without keepBreaks the
// vertices are made anew; with it, the lists stay and only their first entry is rewritten, so
// breaks further along each list survive a change of points.
void PnDbMline::Build(PnArrayTemplate<PnGePoint>& points, bool keepBreaks) {
    const int n = keepBreaks ? std::min(NumVertex(), points.GetSize()) : points.GetSize();
    if (!keepBreaks) {
        m_vertices.assign(static_cast<std::size_t>(std::max(n, 0)), PsMlineVertex());
        // The first 0.0 is the miter distance, overwritten below. The second says that the element
        // starts at the vertex, and with no end following it, Runs carries it on to the next
        // vertex unbroken.
        for (PsMlineVertex& v : m_vertices)
            v.paras.assign(static_cast<std::size_t>(m_nElements), std::vector<double>{0.0, 0.0});
    }
    if (n < 2) {
        SetMBox();
        return;
    }
    const auto P = [&](int i) { return points[i]; };
    // All points go in before any element is offset, because GetOffsetPointArray reads them from
    // m_vertices and not from the argument.
    for (int i = 0; i < n; ++i)
        m_vertices[static_cast<std::size_t>(i)].point = P(i);
    const double sa = GetStartAngle(), ea = GetEndAngle();
    for (int i = 0; i < n; ++i) {
        PsMlineVertex& v = m_vertices[static_cast<std::size_t>(i)];
        // Starts at the vertex, so when the offset fails the difference below is zero and the
        // miter becomes a zero vector.
        PnGePoint o = v.point;
        if (i == 0) {
            if (m_nClosed)
                BisectPoint(P(n - 1), P(0), P(1), m_dScale, o);
            else
                OffsetPointOfSTART(P(0), P(1), m_dScale, sa, o);
            v.dir = P(1) - P(0);
        } else if (i + 1 < n) {
            BisectPoint(P(i - 1), P(i), P(i + 1), m_dScale, o);
            v.dir = P(i + 1) - P(i);
        } else if (m_nClosed) {
            BisectPoint(P(n - 2), P(n - 1), P(0), m_dScale, o);
            v.dir = P(0) - P(n - 1);
        } else {
            OffsetPointOfEND(P(n - 2), P(n - 1), m_dScale, ea, o);
            // The last vertex of an open multi-line has no next segment and repeats the direction
            // of the one before; MakeCaps uses it as the way the end caps bulge.
            v.dir = P(n - 1) - P(n - 2);
        }
        v.dir = Unit(v.dir);
        v.miter = Unit(o - v.point);
    }
    const double s = Shift();
    bool any = false;
    for (int e = 0; e < m_nElements; ++e) {
        PnArrayTemplate<PnGePoint> line;
        // Shift first, then scale: with scale 20, offsets 0.5 and -0.5 and justification 0, the
        // elements are offset by 0 and -20.
        GetOffsetPointArray(m_dScale * (GetOffsetAt(e) + s), sa, ea, line);
        if (line.GetSize() == 0) {
            // The first segment is too short to offset: no elements.
            m_nElements = 0;
            for (PsMlineVertex& v : m_vertices)
                v.paras.clear();
            any = false;
            break;
        }
        any = true;
        for (int i = 0; i < n; ++i) {
            PsMlineVertex& v = m_vertices[static_cast<std::size_t>(i)];
            std::vector<double>& l = v.paras[static_cast<std::size_t>(e)];
            // A list read from a record may have no entries at all, so the slot for the miter
            // distance is made first.
            if (l.empty())
                l.push_back(0.0);
            // Measured along the miter, so at a corner it exceeds the offset: for a right angle
            // and an offset of 1 it is about 1.414.
            l[0] = (line[i] - v.point).DotProduct(v.miter);
        }
    }
    if (any || m_nElements == 0)
        SetMBox();
}

// ---- extent, transforms, copies -------------------------------------------

void PnDbMline::GetMBox(PnGePoint& min, PnGePoint& max) const {
    min.x = min.y = min.z = 1e38;
    max.x = max.y = max.z = -1e38;
    // With its height: the 3D view fits and culls by the box.
    const auto widen = [&](const PnGePoint& p) {
        min.x = std::min(min.x, p.x);
        min.y = std::min(min.y, p.y);
        min.z = std::min(min.z, p.z);
        max.x = std::max(max.x, p.x);
        max.y = std::max(max.y, p.y);
        max.z = std::max(max.z, p.z);
    };
    if (m_nElements <= 0) {
        for (const PsMlineVertex& v : m_vertices)
            widen(v.point);
        return;
    }
    for (int i = 0; i < NumVertex(); ++i) {
        // Only the first and last elements are measured, which again relies on the style's order
        // from one outer side to the other.
        widen(GetPointAt(i, 0));
        widen(GetPointAt(i, m_nElements - 1));
    }
    // Arc caps bulge beyond the end points, so their own boxes have to be added.
    std::vector<PnGePoint> starts, ends;
    ElementEnds(starts, ends);
    for (const PnGeArc& a : MakeCaps(starts, ends).arcs) {
        PnGePoint lo, hi;
        a.GetMBox(lo, hi);
        widen(lo);
        widen(hi);
    }
}

void PnDbMline::SetMBox() {
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    SetBox(lo, hi);
}

PnDbEntity* PnDbMline::_Xform(const PnGeMatrix& m) {
    // The element lines are points moved along the vectors: carrying the
    // vectors and their lengths along keeps every element point the image
    // of what it was, for any affine matrix.
    const PnGePoint o = m * PnGePoint();
    // Subtracting the image of the origin removes the translation, which must move points but not
    // directions.
    const auto linear = [&](const PnGeVector& v) { return m * PnGePoint(v.x, v.y, 0.0) - o; };
    for (PsMlineVertex& v : m_vertices) {
        v.point.Xform(m);
        const PnGeVector dir = linear(v.dir);
        const PnGeVector miter = linear(v.miter);
        const double fd = dir.Length(), fm = miter.Length();
        v.dir = Unit(PnGeVector(dir.x, dir.y, v.dir.z));
        v.miter = Unit(PnGeVector(miter.x, miter.y, v.miter.z));
        // The vectors go back to length one, so the stretch they underwent moves into the
        // distances: the miter's factor into entry 0, the direction's into the rest. Scaling by 2
        // turns a miter distance of 10 into 20 and a break at 5 into 10.
        for (std::vector<double>& l : v.paras)
            for (std::size_t k = 0; k < l.size(); ++k)
                l[k] *= k == 0 ? fm : fd;
    }
    // A plane scaling by 2 has determinant 4, and its root gives the factor 2; the absolute value
    // lets a mirror through.
    m_dScale *= std::sqrt(std::abs(m.Det()));
    SetMBox();
    return nullptr;
}

short PnDbMline::_Stretch(short, const PnGeVector& delta, unsigned short*) {
    _Xform(PnGeMatrix::Translation(delta));
    return 1;
}

PnDbObject& PnDbMline::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    const auto* o = dynamic_cast<const PnDbMline*>(other);
    // Copying onto itself must stop here, or FreeStyle would delete the private style that is
    // about to be copied. A source of another class passes on only the entity data.
    if (!o || o == this)
        return *this;
    m_cAdjust = o->m_cAdjust;
    m_dScale = o->m_dScale;
    m_nClosed = o->m_nClosed;
    m_nElements = o->m_nElements;
    FreeStyle();
    m_pStyle = o->m_pStyle;
    if (m_pStyle && !m_pStyle->Owner()) {
        // Each multi-line keeps its own private style.
        m_pStyle = static_cast<PnDbMlineStyleTableRecord*>(o->m_pStyle->_Copy());
        // Without an owner the copy counts as private, so each multi-line deletes its own and no
        // style is deleted twice.
        m_pStyle->SetOwner(nullptr);
    }
    std::copy(std::begin(o->m_caps), std::end(o->m_caps), std::begin(m_caps));
    m_vertices = o->m_vertices;
    return *this;
}

PnDbObject* PnDbMline::_Copy() const {
    auto* copy = new PnDbMline;
    copy->SetDataFrom(this);
    return copy;
}

PnDbSymbolTableRecord* PnDbMline::StyleOf(short recordType) const {
    return recordType == 14 ? m_pStyle : nullptr;
}

// Replaces the style only if from is the one in use and to really is a multi-line style. The old
// style is not deleted; the caller still holds it as from.
short PnDbMline::ReplaceStyle(short recordType, const PnDbSymbolTableRecord* from,
                              PnDbSymbolTableRecord* to) {
    auto* style = dynamic_cast<PnDbMlineStyleTableRecord*>(to);
    if (recordType != 14 || from != m_pStyle || !style)
        return 0;
    m_pStyle = style;
    return 1;
}

// Turns a shared style into a private copy, so later changes to it do not reach other multi-lines.
// A style that is already private, or none at all, is left alone. The shared one stays with its
// table.
void PnDbMline::ChangeMlnStyleIntoLocal() {
    if (!m_pStyle || !m_pStyle->Owner())
        return;
    auto* copy = static_cast<PnDbMlineStyleTableRecord*>(m_pStyle->_Copy());
    copy->SetOwner(nullptr);
    PnDbModel* model = CurrentModel();
    for (int e = 0; e < copy->Elements().GetCount(); ++e) {
        PsDbMlineElement* el = copy->MlineElementAt(e);
        if (!el || !el->linetype || el->linetype == GfLtypeByLayer() ||
            el->linetype == GfLtypeByOwner() || !el->linetype->Owner())
            continue;
        // A linetype held by a table is looked up again by name in the current model, and becomes
        // null when the table or the name is not there.
        PnDbSymbolTableRecord* same =
            GfTableOf(model, PnTableModelLink::Table::Linetypes)
                ? static_cast<PnDbLinetypeTable*>(
                      GfTableOf(model, PnTableModelLink::Table::Linetypes))
                      ->GetAt(el->linetype->Name())
                : nullptr;
        el->linetype = static_cast<PnDbLinetypeTableRecord*>(same);
    }
    m_pStyle = copy;
}

// ---- records ------------------------------------------------------------

void PnDbMline::WriteBody(PnArchive& ar, bool withZ) const {
    ar << static_cast<std::int8_t>(m_cAdjust) << m_dScale << m_nClosed
       << static_cast<std::int16_t>(m_nElements) << static_cast<std::int32_t>(NumVertex());
    for (short c : m_caps)
        ar << c;
    for (const PsMlineVertex& v : m_vertices) {
        pnent::WritePoint(ar, v.point, withZ);
        pnent::WritePoint(ar, PnGePoint(v.dir.x, v.dir.y, v.dir.z), withZ);
        pnent::WritePoint(ar, PnGePoint(v.miter.x, v.miter.y, v.miter.z), withZ);
        for (int e = 0; e < m_nElements; ++e) {
            const std::vector<double>& l = v.paras[static_cast<std::size_t>(e)];
            ar << static_cast<std::int32_t>(l.size());
            for (double x : l)
                ar << x;
        }
    }
}

// Reads everything into locals and assigns the members only at the end, so an exception halfway
// leaves the multi-line as it was.
void PnDbMline::ReadBody(PnArchive& ar, bool withZ, bool withCaps) {
    std::int8_t adjust = 0;
    double scale = 0.0;
    std::int16_t closed = 0, elements = 0;
    std::int32_t n = 0;
    ar >> adjust;
    scale = pnent::ReadFinite(ar, "multi-line scale");
    ar >> closed >> elements >> n;
    if (elements < 0 || elements > kMaxElements)
        throw PnArchiveException(PnArchiveException::badData, "multi-line element count");
    if (n < 0 || n > kMaxVertices)
        throw PnArchiveException(PnArchiveException::badData, "multi-line vertex count");
    // Records without cap flags get all six set, which leaves the choice of caps to the style
    // alone.
    short caps[6] = {1, 1, 1, 1, 1, 1};
    if (withCaps)
        for (short& c : caps)
            ar >> c;
    const std::uint32_t pointBytes = withZ ? 24 : 16;
    // Checked before the vertices are allocated, using the least that one can take: three points
    // and a 4-byte count per element. With z and 2 elements that is 3 * 24 + 8 = 80 bytes.
    ar.CheckCount(static_cast<std::uint64_t>(n), 3 * pointBytes + 4u * elements,
                  "multi-line vertices");
    std::vector<PsMlineVertex> vertices(static_cast<std::size_t>(n));
    for (PsMlineVertex& v : vertices) {
        pnent::ReadPoint(ar, v.point, withZ, "multi-line vertex");
        ReadVector(ar, v.dir, withZ, "multi-line direction");
        ReadVector(ar, v.miter, withZ, "multi-line miter");
        v.paras.resize(static_cast<std::size_t>(elements));
        for (std::vector<double>& l : v.paras) {
            std::int32_t count = 0;
            ar >> count;
            if (count < 0 || count > kMaxParas)
                throw PnArchiveException(PnArchiveException::badData, "multi-line parameter count");
            ar.CheckCount(static_cast<std::uint64_t>(count), 8, "multi-line parameters");
            l.resize(static_cast<std::size_t>(count));
            for (double& x : l)
                x = pnent::ReadFinite(ar, "multi-line parameter");
        }
    }
    m_cAdjust = static_cast<char>(adjust);
    m_dScale = scale;
    m_nClosed = closed;
    m_nElements = elements;
    std::copy(std::begin(caps), std::end(caps), std::begin(m_caps));
    m_vertices = std::move(vertices);
    // Has to follow the assignments, because the box is computed from the members.
    SetMBox();
}

void PnDbMline::WriteGeometry(PnArchive& ar, bool withZ) const {
    WriteBody(ar, withZ);
}

void PnDbMline::ReadGeometry(PnArchive& ar, bool withZ) {
    // WriteBody puts the cap flags in unconditionally, so an undo record has them whatever the
    // model's version; for other records the version decides.
    ReadBody(ar, withZ, PnDbEntity::m_bUndoRecord || GfModelVersion() >= 1.2);
}

void PnDbMline::UndoDataIO(char op, PnArchive& ar, void* extra) {
    GeometryUndo(op, ar, extra);
}

void PnDbMline::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    if (ar.IsStoring()) {
        // The reference is 0 for no style, -1 for a private one whose object follows, and
        // otherwise the handle of a shared style.
        std::int32_t ref = 0;
        if (m_pStyle)
            ref = m_pStyle->Owner() ? m_pStyle->Handle() : -1;
        ar << ref;
        if (ref == -1)
            ar.WriteObject(m_pStyle);
    } else {
        std::int32_t ref = 0;
        ar >> ref;
        PnDbMlineStyleTableRecord* style = nullptr;
        if (ref == -1) {
            // The unique_ptr holds the object until the cast succeeds, so one of another class is
            // deleted and not leaked.
            std::unique_ptr<PnObject> read(
                ar.ReadObject(PN_RUNTIME_CLASS(PnDbMlineStyleTableRecord)));
            style = dynamic_cast<PnDbMlineStyleTableRecord*>(read.get());
            if (style) {
                read.release();
                style->SetOwner(nullptr);
            }
        } else if (ref != 0) {
            PnDbModel* model = CurrentModel();
            PnDbStubManager* stubs = GfStubsOf(model);
            style = stubs ? dynamic_cast<PnDbMlineStyleTableRecord*>(stubs->At(ref)) : nullptr;
        }
        // No reference, an unknown handle or an object of the wrong class all end here and take
        // the table's current style, if there is one.
        if (!style) {
            PnDbModel* model = CurrentModel();
            if (GfTableOf(model, PnTableModelLink::Table::MlineStyles))
                style = dynamic_cast<PnDbMlineStyleTableRecord*>(
                    static_cast<PnDbMlineStyleTable*>(
                        GfTableOf(model, PnTableModelLink::Table::MlineStyles))
                        ->CurRecord());
        }
        FreeStyle();
        m_pStyle = style;
    }
    GeometryForm(ar, pnent::WithZ());
}

Pelor::ErrorStatus PnDbMline::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    PnDbMlineStyleTable* table = static_cast<PnDbMlineStyleTable*>(
        GfTableOf(filer->Model(), PnTableModelLink::Table::MlineStyles));
    if (filer->IsStoring()) {
        // Saving can change the multi-line: without a style it takes on the first one of the
        // table, and this stays after the save.
        if (!m_pStyle && table)
            m_pStyle = dynamic_cast<PnDbMlineStyleTableRecord*>(table->GetHead());
        const bool shared = m_pStyle && m_pStyle->Owner();
        filer->SaveString(shared ? m_pStyle->Name() : std::string());
        if (!shared) {
            // A private style (or none: an empty one) writes its own record.
            PnDbMlineStyleTableRecord none(nullptr, "");
            (m_pStyle ? m_pStyle : &none)->MdbSerialize(filer);
        }
        WriteBody(*filer, true);
        return Pelor::eOk;
    }
    std::string name;
    filer->LoadStringA(name);
    PnDbMlineStyleTableRecord* style = nullptr;
    // No name means that the style had no owner when it was saved and that its own record comes
    // next; it is read into a new private style.
    if (name.empty()) {
        auto own = std::make_unique<PnDbMlineStyleTableRecord>(nullptr, "");
        own->MdbSerialize(filer);
        style = own.release();
    } else if (table) {
        style = dynamic_cast<PnDbMlineStyleTableRecord*>(table->GetAt(name));
        if (!style)
            style = dynamic_cast<PnDbMlineStyleTableRecord*>(table->CurRecord());
    }
    FreeStyle();
    // The style goes in before ReadBody, since the box computed at the end of ReadBody includes
    // the arc caps that the style asks for.
    m_pStyle = style;
    ReadBody(*filer, true, true);
    return Pelor::eOk;
}
