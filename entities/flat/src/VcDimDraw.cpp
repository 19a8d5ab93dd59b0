// What every dimension does with the line work its kind rebuilds: box,
// draw, pick, hit test, and moving the text.
#include "flatwork/VcDim.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "corvane/VgGeom2D.h"
#include "flatwork/FwDimText.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwRegion.h"
#include "flatwork/VcLine.h"
#include "FwArcShared.h"
#include "FwDimLayout.h"
#include "FwDimShared.h"
#include "FwMath.h"
#include "FwPick.h"
#include "FwView.h"

namespace {

using flatwork::detail::Apply;
using flatwork::detail::Finite;

// Looks just at the entries the counts cover, since those beyond them have not been filled.
bool FiniteList(const FW_DIM_LIST& list) {
    for (int i = 0; i < list.nLines; ++i) {
        const VS_LINE& l = list.lines[i];
        if (!Finite({l.start.x, l.start.y, l.end.x, l.end.y}))
            return false;
    }
    for (int i = 0; i < list.nArcs; ++i) {
        const VS_ARC& a = list.arcs[i];
        if (!Finite({a.center.x, a.center.y, a.radius, a.startAngle, a.endAngle}))
            return false;
    }
    return true;
}

// The old buffer is released with std::free, so it must be null or come from the malloc family.
// The copy is complete before that happens.
void Replace(char*& owned, const std::string& text) {
    char* fresh = G_DupString(text.c_str());
    std::free(owned);
    owned = fresh;
}

// A mirror maps a direction at theta to phi - theta and turns the text block
// inside out. The text is kept readable (reading left to right, its up
// along the mirrored block's up or down) by reading the mirrored block from
// its other end along one of its two sides.
void MirrorText(_DTEXT& t, const VcPoint2D moved[4], double phi, double scale) {
    const double theta = flatwork::detail::Radians(t.angle);
    const VcPoint2D u(std::cos(theta), std::sin(theta)), n(-std::sin(theta), std::cos(theta));
    // The origin is expressed along and across the old block, as an offset from its first corner.
    // This must be read before the corners are replaced below.
    const double a = (t.origin - t.corners[0]) * u, b = (t.origin - t.corners[0]) * n;
    // Reading along the mirrored baseline (the block's top becomes its
    // bottom), or against it.
    double along = VgSpecificAngle(phi - t.angle);
    const double ca = std::cos(flatwork::detail::Radians(along));
    const double sa = std::sin(flatwork::detail::Radians(along));
    // Text reads well when it runs to the right, or straight up when it is vertical. The small
    // margin keeps rounding in the cosine from deciding the vertical case.
    const bool readable = ca > 1e-9 || (std::fabs(ca) <= 1e-9 && sa > 0.0);
    // Each table names the moved corner that becomes corner 0, 1, 2 and 3. Level text mirrored
    // left to right has phi 180 and would read at 180, so it takes the second table: the old
    // corner 1, now on the left, becomes the first, and the angle returns to 0. Mirrored top to
    // bottom, phi is 0 and the first table starts at the old corner 3.
    static const int kAlong[4] = {3, 2, 1, 0}, kAgainst[4] = {1, 0, 3, 2};
    const int* order = readable ? kAlong : kAgainst;
    if (!readable)
        along = VgSpecificAngle(along + 180.0);
    const double r = flatwork::detail::Radians(along);
    const VcPoint2D u2(std::cos(r), std::sin(r)), n2(-std::sin(r), std::cos(r));
    for (int i = 0; i < 4; ++i)
        t.corners[i] = moved[order[i]];
    // The offset is scaled and laid along the new axes, so the origin keeps its place relative to
    // the first corner.
    t.origin = t.corners[0] + u2 * (scale * a) + n2 * (scale * b);
    // Angles over 180 are stored as negative ones, so 350 becomes -10.
    t.angle = along > 180.0 ? along - 360.0 : along;
}

} // namespace

// Arrow and text are both optional: a dimension without them passes. The kinds call this first and
// add the checks on their own records.
bool VcDim::IsDrawable() const {
    if (m_Arrow && !Finite({m_Arrow->size}))
        return false;
    return !m_DText || flatwork::detail::DimTextSound(*m_DText);
}

// Whenever this returns false both counts are zero, so a caller may go on to use the list without
// looking at the result. The outline of the text is included just for the bounding box.
bool VcDim::LineWork(FW_DIM_LIST& list, bool withText) {
    list.nLines = list.nArcs = 0;
    if (!IsDrawable())
        return false;
    if (withText && HasText())
        for (int i = 0; i < 4; ++i)
            G_DimAddLine(m_DText->corners[i], m_DText->corners[(i + 1) % 4], &list.nLines,
                         list.lines);
    // The result is not looked at: a kind that adds nothing leaves an empty list, which still
    // counts as success.
    EnqDimLineArc(&list.nLines, &list.nArcs, list.lines, list.arcs);
    // Finite input can still overflow or divide by nearly nothing on the way, so the finished list
    // is checked as well. One bad entry discards the whole list.
    if (FiniteList(list))
        return true;
    list.nLines = list.nArcs = 0;
    return false;
}

// Starts from an inverted box that the first line or arc replaces. With nothing to add it stays
// inverted, with the minimum above the maximum.
void VcDim::SetBox(int nLines, int nArcs, const VS_LINE* lines, const VS_ARC* arcs) {
    minPt.Set(1e30, 1e30);
    maxPt.Set(-1e30, -1e30);
    auto grow = [&](const VcPoint2D& lo, const VcPoint2D& hi) {
        minPt.Set(std::fmin(minPt.x, lo.x), std::fmin(minPt.y, lo.y));
        maxPt.Set(std::fmax(maxPt.x, hi.x), std::fmax(maxPt.y, hi.y));
    };
    for (int i = 0; lines && i < nLines; ++i) {
        const VS_LINE& l = lines[i];
        grow(VcPoint2D(std::fmin(l.start.x, l.end.x), std::fmin(l.start.y, l.end.y)),
             VcPoint2D(std::fmax(l.start.x, l.end.x), std::fmax(l.start.y, l.end.y)));
    }
    for (int i = 0; arcs && i < nArcs; ++i) {
        // VgArcMinMax takes a pointer to an arc it may change, so it gets a copy.
        VS_ARC arc = arcs[i];
        VcPoint2D lo, hi;
        VgArcMinMax(&arc, &lo, &hi);
        grow(lo, hi);
    }
}

short VcDim::SetMBox() {
    return 0;
}

// The type number picks the class to expect and the dynamic_cast confirms it. A number that does
// not fit the object gives 1 and adds no lines. A new kind needs a case here, or it will have no
// line work to draw, pick or measure.
short VcDim::EnqDimLineArc(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs) {
    switch (m_DimType) {
    case VD_DIM_SINGULAR:
    case VD_DIM_CHAIN:
    case VD_DIM_LONG:
    case VD_DIM_SHORT:
    case VD_DIM_EXTENSION_ONLY:
        if (auto* d = dynamic_cast<VcDimSin*>(this))
            return short(d->EnqLinearDim(nLines, nArcs, lines, arcs));
        return 1;
    case VD_DIM_RADIUS:
    case VD_DIM_DIAMETER:
        if (auto* d = dynamic_cast<VcDimDia*>(this))
            return short(d->EnqDiameterDim(nLines, nArcs, lines, arcs));
        return 1;
    case VD_DIM_ANGULAR:
        if (auto* d = dynamic_cast<VcDimAng*>(this))
            return short(d->EnqAngularDim(nLines, nArcs, lines, arcs));
        return 1;
    case VD_DIM_ARC_LENGTH:
        if (auto* d = dynamic_cast<VcDimArc*>(this))
            return short(d->EnqArcDim(nLines, nArcs, lines, arcs));
        return 1;
    case VD_DIM_BIG_RADIUS:
        if (auto* d = dynamic_cast<VcDimBra*>(this))
            return short(d->EnqBigRadius(nLines, nArcs, lines, arcs));
        return 1;
    case VD_DIM_LABEL:
        if (auto* d = dynamic_cast<VcDimLab*>(this))
            return short(d->EnqLabelDim(nLines, nArcs, lines, arcs));
        return 1;
    case VD_DIM_NC:
        if (auto* d = dynamic_cast<VcDimNc*>(this))
            return short(d->EnqNCLineBoxDim(nLines, nArcs, lines, arcs));
        return 1;
    case VD_DIM_ORIGIN:
        if (auto* d = dynamic_cast<VcDimOrg*>(this))
            return short(d->EnqDimOrg(nLines, nArcs, lines, arcs));
        return 1;
    case VD_DIM_CHAMFER:
        if (auto* d = dynamic_cast<VcDimChm*>(this))
            return short(d->EnqChamferDim(nLines, nArcs, lines, arcs));
        return 1;
    case VD_DIM_LEADER:
        if (auto* d = dynamic_cast<VcDimLea*>(this))
            return short(d->EnqLeaderDim(nLines, nArcs, lines, arcs));
        return 1;
    default:
        return 1;
    }
}

void VcDim::DrawDim(int nLines, int nArcs, const VS_LINE* lines, const VS_ARC* arcs, VcGL* gl) {
    // Straight from the records: the draw thread makes no entity.
    for (int i = 0; lines && i < nLines; ++i) {
        VS_LINE line{lines[i].start, lines[i].end, VD_LINE_SEGMENT};
        flatwork::detail::DrawLine(gl, &line);
    }
    for (int i = 0; arcs && i < nArcs; ++i) {
        const VS_ARC& a = arcs[i];
        VS_ARC arc;
        // Kind 3 is kept, and anything else is drawn as kind 2. An arc that ArcRecord turns down
        // is skipped and the rest are still drawn.
        if (flatwork::detail::ArcRecord(a.kind == 3 ? short(3) : short(2), a.center, a.radius,
                                        a.startAngle, a.endAngle, &arc))
            flatwork::detail::ArcDraw(gl, arc, 0);
    }
}

short VcDim::PickDim(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* hit, int nLines, int nArcs,
                     const VS_LINE* lines, const VS_ARC* arcs) {
    if (!device || !hit)
        return 1;
    // The device point is converted to model coordinates once. Lines and arcs are then offered to
    // the same object, so they compete for the nearest pick.
    flatwork::detail::NearestPick nearest{flatwork::detail::DeviceToModel(gl, *device)};
    flatwork::detail::OfferSegments(nearest, gl, mode, device, lines, nLines, hit);
    VcPoint3D picked[3];
    // Arcs are picked as arcs even where the record says full circle.
    for (int i = 0; arcs && i < nArcs; ++i) {
        VS_ARC arc;
        if (!flatwork::detail::ArcRecord(2, arcs[i].center, arcs[i].radius, arcs[i].startAngle,
                                         arcs[i].endAngle, &arc) ||
            flatwork::detail::ArcPick(gl, mode, device, arc, picked) != 0)
            continue;
        double t;
        // An arc is offered by its foot point, the point of it that belongs to the picked
        // position, so that it can be compared with the segments.
        nearest.Offer(G_FootPointOnArc(nearest.point, arc, 1e-7, &t), picked, hit);
    }
    return nearest.result;
}

// Stops at the first hit, lines before arcs, and does not look for the nearest as PickDim does.
int VcDim::HitDim(int nLines, int nArcs, const VS_LINE* lines, const VS_ARC* arcs, short mode,
                  double tol, VcPoint2D* p1, VcPoint2D* p2, VcPoint2D* p3, double* distance) {
    VcLine line;
    for (int i = 0; lines && i < nLines; ++i) {
        line.DataSet(lines[i].start, lines[i].end);
        if (line.HitTest(mode, tol, p1, p2, p3, distance) == FW_HIT)
            return 1;
    }
    for (int i = 0; arcs && i < nArcs; ++i) {
        VS_ARC arc;
        if (flatwork::detail::ArcRecord(2, arcs[i].center, arcs[i].radius, arcs[i].startAngle,
                                        arcs[i].endAngle, &arc) &&
            flatwork::detail::ArcHitTest(mode, tol, p1, p2, p3, distance, arc) == FW_HIT)
            return 1;
    }
    return 0;
}

short VcDim::Pick(VcGL*, short, VcPoint2D*, VcPoint3D*) {
    return 1;
}

// The base answers with a miss. VcDimKind replaces this, Pick and SetMBox with versions that use
// the line work.
short VcDim::HitTest(short, double, VcPoint2D*, VcPoint2D*, VcPoint2D*, double*) {
    return FW_MISS;
}

short VcDim::KindSetMBox() {
    FW_DIM_LIST list;
    // The result can be ignored because a failure leaves the counts at zero, and SetBox then gives
    // the inverted, empty box.
    LineWork(list, true);
    SetBox(list.nLines, list.nArcs, list.lines, list.arcs);
    return 0;
}

short VcDim::KindDraw(VcGL* gl) {
    FW_DIM_LIST list;
    if (!LineWork(list, false))
        return 1;
    DrawDim(list.nLines, list.nArcs, list.lines, list.arcs, gl);
    // The call names VcDim so that it does not go back to VcDimKind::Draw, which would call this
    // method again without end.
    if (HasText())
        VcDim::Draw(gl);
    return 1;
}

// The list is built without the text outline, so these edges cannot be picked as if they were
// lines of the dimension.
short VcDim::KindPick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    FW_DIM_LIST list;
    if (!LineWork(list, false))
        return 1;
    return PickDim(gl, mode, device, out, list.nLines, list.nArcs, list.lines, list.arcs);
}

short VcDim::KindHitTest(short mode, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                         double* best) {
    FW_DIM_LIST list;
    // The first point is needed by the text test further down, which reads it directly.
    if (!a || !LineWork(list, false))
        return FW_MISS;
    // Line work is tried before the text. A hit on the text block writes no distance to best.
    if (HitDim(list.nLines, list.nArcs, list.lines, list.arcs, mode, tol, a, b, c, best))
        return FW_HIT;
    // The text block answers point tests only: a region's corner says
    // nothing about it.
    if (!(mode & FW_HIT_REGION) && HasText() && G_IsPointInBox(*a, m_DText->corners, tol))
        return FW_HIT;
    return FW_MISS;
}

short VcDimKind::SetMBox() {
    return KindSetMBox();
}

short VcDimKind::Draw(VcGL* gl) {
    return KindDraw(gl);
}

short VcDimKind::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    return KindPick(gl, mode, device, out);
}

short VcDimKind::HitTest(short mode, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                         double* best) {
    return KindHitTest(mode, tol, a, b, c, best);
}

short VcDim::DeliverKindProperty(VcGL* gl, VcString* out, const VcString& lines) const {
    VcString property;
    AddBuffer(property, "\r\n");
    // A type with no line of its own gets neither the text nor the lines of the kind, just the
    // leading line break.
    if (const char* type = VgDimTypeLine(m_DimType)) {
        AddBuffer(property, "%s", type);
        AddBuffer(property, "Text: %s\r\n",
                  HasText() ? flatwork::detail::Str(m_DText->mainText) : "NULL");
        property += lines;
    }
    return flatwork::detail::DeliverProperty(gl, out, property);
}

short VcDim::GetProperty(VcGL* gl, VcString* out) {
    return DeliverKindProperty(gl, out, VcString());
}

short VcDim::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    double s = 1.0, r = 0.0;
    const short kind = VgCheckNormalMatrix(m, &s, &r);
    // Without a single scale the sizes and the angle stay as they are, though the corners and
    // origin are still mapped by the matrix.
    if (kind == 0)
        s = 1.0, r = 0.0;
    attrib.width *= s;
    if (m_Arrow)
        m_Arrow->size *= s;
    if (!m_DText)
        return 0;
    _DTEXT& t = *m_DText;
    // The mapped corners are held apart because MirrorText still needs the old ones to find where
    // the origin sat in the block.
    VcPoint2D moved[4];
    for (int i = 0; i < 4; ++i)
        moved[i] = Apply(m, t.corners[i]);
    if (kind == 2) {
        MirrorText(t, moved, r, s);
    } else {
        for (int i = 0; i < 4; ++i)
            t.corners[i] = moved[i];
        t.origin = Apply(m, t.origin);
        t.angle += r;
    }
    t.height *= s;
    t.boxHeight *= s;
    t.mainWidth *= s;
    t.prefixWidth *= s;
    t.suffixWidth *= s;
    t.toleranceWidth *= s;
    return 0;
}

// There is no plain dimension to copy, so the base returns null and the kinds supply their own
// copies.
Vc2DEntity* VcDim::Copy(double (*)[3]) {
    return nullptr;
}

void VcDim::RegenerateValue(double value, const char* before, const char* after) {
    if (!m_DText || m_DText->textFixed)
        return;
    std::string text;
    VgSprintf(text, m_DText->decimals, value);
    Replace(m_DText->mainText, flatwork::detail::Str(before) + text + flatwork::detail::Str(after));
    // The limit texts are made from the main text, so this must follow its replacement above. A
    // fixed text has already returned and keeps its limits too.
    if (VgDimTolMode(m_DText->layout) == VD_TOL_LIMITS) {
        std::string upper, lower;
        G_MakeLimitTexts(m_DText->mainText, m_DText->upperTolValue, m_DText->lowerTolValue, upper,
                         lower);
        Replace(m_DText->upperTol, upper);
        Replace(m_DText->lowerTol, lower);
    }
}

void VcDim::TurnTextTo(double angle) {
    if (!m_DText || !std::isfinite(angle))
        return;
    _DTEXT& t = *m_DText;
    // Gives the shortest way round, between -180 and 180: from 350 to 10 the difference of -340
    // becomes a turn of 20.
    const double delta = std::remainder(angle - t.angle, 360.0);
    if (std::isfinite(delta) && delta != 0.0) {
        // Turning about the centre of the block changes its slant but not its place. The origin
        // turns with the corners so that it keeps its position in the block.
        const VcPoint2D centre = (t.corners[0] + t.corners[2]) * 0.5;
        for (VcPoint2D& c : t.corners)
            c = G_RotPointRef(delta, centre, c);
        t.origin = G_RotPointRef(delta, centre, t.origin);
    }
    // Set even when nothing was turned: an angle of 370 already stands at 10, and this brings the
    // stored number into line. An old angle that was not finite is replaced here as well, with the
    // corners left alone.
    t.angle = angle;
}
