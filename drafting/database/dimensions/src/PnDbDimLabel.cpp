// The label and leader kinds: records, copies, geometry from the label
// layout or the leader's points, text moves, transforms and stretches.
#include "pnstore/PnDbDimLabel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "PnDimKindForms.h"
#include "pnstore/PnEntityForms.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDimAnnot.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimTextRecord.h"
#include "pnstore/PnDimTextEdit.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

// Implements two text-carrying dimension kinds: a label held as three points, and a leader held as
// a polyline of counted points with text at its last segment. Both build on the base dimension,
// which is called first when loading, storing, transforming, stretching or rescaling, before the
// kind handles its own geometry. The text record's box, position and angle are derived from those
// points, so code that moves points must bring the text along and then call SetMBox. Storing and
// reading share one field order and one set of format conditions. Enquire turns the points into
// lines and arcs for the caller.
PN_IMPLEMENT_SERIAL(PnDbLabelDim, PnDbDimension, 0)
PN_IMPLEMENT_SERIAL(PnDbLeaderDim, PnDbDimension, 0)

namespace {

// Labels and leaders never show separators or a unit.
void PlainNumbers(PnDbDimension& d) {
    // Masks out just these two bits and leaves the other local flags as they were. It has to run
    // after the base constructor, which is handed commas and showUnit, so the values passed there
    // have no lasting effect on the two flags.
    d.SetLocalFlags(d.LocalFlags() & ~(PnDbDimension::kCommas | PnDbDimension::kShowUnit));
}

// The kind's own fields are read through a callback, so label and leader share the step that
// follows. AfterLoad must come second because it works on the dimension once those fields are
// filled.
void ReadNote(PnDbDimension& d, PnArchive& ar, bool withZ, auto&& readOwn) {
    readOwn(ar, withZ);
    pndim::AfterLoad(d);
}

} // namespace

// ---- label -----------------------------------------------------------------

PnDbLabelDim::PnDbLabelDim() = default;

PnDbLabelDim::PnDbLabelDim(const PnDbObject* owner, short colour,
                           const PnDbLinetypeTableRecord* ltype, double width, double scale,
                           const PnDbLayerTableRecord* layer, PsDimText* text,
                           const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record,
                           short commas, short showUnit, short horizontal, short rightSide,
                           short innerSide, short xyType, const PnGePoint& first,
                           const PnGePoint& second, const PnGePoint& third)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, data, record, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_nXyType(xyType), m_first(first), m_second(second), m_third(third) {
    PlainNumbers(*this);
    SetMBox();
}

PnDbLabelDim::PnDbLabelDim(const PnDbObject* owner, short colour,
                           const PnDbLinetypeTableRecord* ltype, double width, double scale,
                           const PnDbLayerTableRecord* layer, PsDimText* text,
                           PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data,
                           short commas, short showUnit, short horizontal, short rightSide,
                           short innerSide, short xyType, const PnGePoint& first,
                           const PnGePoint& second, const PnGePoint& third)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, record, data, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_nXyType(xyType), m_first(first), m_second(second), m_third(third) {
    PlainNumbers(*this);
    SetMBox();
}

// The order here, type and then three points, is the record layout. ReadOwn has to mirror it field
// by field, with the same withZ.
void PnDbLabelDim::WriteOwn(PnArchive& ar, bool withZ) const {
    ar << m_nXyType;
    pnent::WritePoint(ar, m_first, withZ);
    pnent::WritePoint(ar, m_second, withZ);
    pnent::WritePoint(ar, m_third, withZ);
}

void PnDbLabelDim::ReadOwn(PnArchive& ar, bool withZ) {
    ar >> m_nXyType;
    pnent::ReadPoint(ar, m_first, withZ, "label centre");
    pnent::ReadPoint(ar, m_second, withZ, "label point");
    pnent::ReadPoint(ar, m_third, withZ, "label point");
}

void PnDbLabelDim::Serialize(PnArchive& ar) {
    PnDbDimension::Serialize(ar);
    const bool withZ = pnent::WithZ();
    if (ar.IsStoring())
        WriteOwn(ar, withZ);
    else
        ReadNote(*this, ar, withZ, [this](PnArchive& a, bool z) { ReadOwn(a, z); });
}

PNDIM_KIND_FORMS(PnDbLabelDim)

PnDbObject& PnDbLabelDim::SetDataFrom(const PnDbObject* other) {
    return pndim::CopyFields(*this, other, [this](const PnDbLabelDim& src) {
        m_nXyType = src.XyType();
        m_first = src.FirstPt();
        m_second = src.SecondPt();
        m_third = src.ThirdPt();
    });
}

short PnDbLabelDim::Enquire(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                            PnPtrList& others, short& ext1, short& ext2, short mode, short& shown1,
                            short& shown2, PnGeMatrix& m1, PnGeMatrix& m2) const {
    // Both outputs are set to -1 on each call, so a caller never sees leftover values from an
    // earlier enquiry.
    ext1 = -1;
    ext2 = -1;
    _ARROW arrow = Arrow();
    GfEnqLabelDim(m_nXyType, m_first, m_second, m_third, &arrow, Radius(), Offset(), lineCount,
                  arcCount, lines, arcs, others, shown1, shown2, m1, m2);
    // A nonzero mode adds the edges of the text box to the same line array, so the array needs
    // room for them beyond the label's own lines.
    if (mode && Text())
        pndim::AppendBoxEdges(Text()->box, lineCount, lines);
    return 1;
}

void PnDbLabelDim::SetMBox() {
    SetKindMBox();
}

short PnDbLabelDim::Draw(PnGL* gl) {
    return DrawKind(gl, false);
}

// Moves the label along one axis only. A nonzero LabelMode lets x follow the cursor and keeps y;
// otherwise, or without gpDimVar, y follows and x stays. With the first point at (10, 20) and the
// cursor at (35, 50), the first case gives (35, 20) and a shift of (25, 0), the second (10, 50)
// and a shift of (0, 30).
void PnDbLabelDim::MoveTextLine(PnGePoint point, int, short&) {
    const bool across = gpDimVar && gpDimVar->LabelMode != 0;
    const PnGePoint P = across ? PnGePoint(point.x, m_first.y, m_first.z)
                               : PnGePoint(m_first.x, point.y, m_first.z);
    // The shift must be taken before m_first is overwritten, since the box corners and the text
    // position are moved by this difference and not placed afresh.
    const PnGeVector V = P - m_first;
    if (PsDimText* text = Text()) {
        GfTransPoints(V.x, V.y, 4, text->box);
        text->position += V;
    }
    m_first = P;
    // The third point takes the cursor position unconstrained, unlike the first, which keeps one
    // of its coordinates.
    m_third = point;
    SetMBox();
}

void PnDbLabelDim::MoveTextLineMotion(PnGePoint point, short) {
    // The preview is drawn from the live members, so the two points are saved, changed for the
    // drawing and put back. The axis rule must match MoveTextLine, or the preview would show a
    // different place from the final move.
    const PnGePoint first = m_first, third = m_third;
    m_third = point;
    if (gpDimVar && gpDimVar->LabelMode != 0)
        m_first.x = point.x;
    else
        m_first.y = point.y;
    // The text box is not shown moving.
    pndim::ShowRubberband(*this, false);
    m_first = first;
    m_third = third;
}

PnDbEntity* PnDbLabelDim::_Xform(const PnGeMatrix& m) {
    PnDbDimension::_Xform(m);
    m_first.Xform(m);
    m_second.Xform(m);
    m_third.Xform(m);
    if (PsDimText* text = Text()) {
        // The text is measured again after the points are transformed, and its size is stored
        // before the box is assigned, because that call receives the text record but no width or
        // height.
        double w = 0.0, h = 0.0;
        GfFindTextBoxWH(text->value, TextWidth(), TextHeight(), EngFont(), KorFont(), FontFile(),
                        &w, &h);
        text->width = w;
        text->height = h;
        GfAssignBoxPtLabel(text, m_first, Radius());
        // Centres the text on the first point by stepping back half its size, with z set to 0. For
        // a first point of (100, 50) and a text 20 wide and 6 high, the position is (90, 47).
        text->position = PnGePoint(m_first.x - w / 2, m_first.y - h / 2, 0.0);
    }
    SetMBox();
    return nullptr;
}

// ---- leader ----------------------------------------------------------------

PnDbLeaderDim::PnDbLeaderDim() = default;

PnDbLeaderDim::PnDbLeaderDim(const PnDbObject* owner, short colour,
                             const PnDbLinetypeTableRecord* ltype, double width, double scale,
                             const PnDbLayerTableRecord* layer, PsDimText* text,
                             const PsDimStyleRecordData* data,
                             const PnDbDimStyleTableRecord* record, short commas, short showUnit,
                             short horizontal, short rightSide, short innerSide, short count,
                             const PnGePoint* points, short alignment)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, data, record, commas, showUnit,
                    horizontal, rightSide, innerSide) {
    Init(count, points, alignment);
}

PnDbLeaderDim::PnDbLeaderDim(const PnDbObject* owner, short colour,
                             const PnDbLinetypeTableRecord* ltype, double width, double scale,
                             const PnDbLayerTableRecord* layer, PsDimText* text,
                             PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data,
                             short commas, short showUnit, short horizontal, short rightSide,
                             short innerSide, short count, const PnGePoint* points, short alignment)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, record, data, commas, showUnit,
                    horizontal, rightSide, innerSide) {
    Init(count, points, alignment);
}

void PnDbLeaderDim::Init(short count, const PnGePoint* points, short alignment) {
    PlainNumbers(*this);
    // Clamping keeps the copy below within m_pts; a count of -1 becomes 0. A null array also
    // forces the count to 0, so nothing is copied.
    m_nNo = static_cast<std::int16_t>(std::clamp<int>(count, 0, kMaxPoints));
    if (!points)
        m_nNo = 0;
    std::copy(points, points + m_nNo, m_pts);
    m_nAlign = alignment;
    // The text is anchored at box corner 1 for alignment 3 and at corner 0 otherwise. The
    // alignment is taken as passed here, not worked out from the points, and the box must already
    // be filled in.
    if (PsDimText* text = Text())
        text->position = text->box[m_nAlign == 3 ? 1 : 0];
    SetMBox();
}

// The index is checked against the capacity, not the current count, so a slot past the last used
// point returns whatever it holds. Outside the capacity a default point comes back.
PnGePoint PnDbLeaderDim::GetPt(short i) const {
    return i >= 0 && i < kMaxPoints ? m_pts[i] : PnGePoint();
}

// Changes one slot without touching the count; an index outside the capacity is ignored.
void PnDbLeaderDim::SetPt(short i, const PnGePoint& p) {
    if (i >= 0 && i < kMaxPoints)
        m_pts[i] = p;
}

// The caller's array must have room for the current count, as no size is passed in.
void PnDbLeaderDim::Get(short& n, PnGePoint* points) const {
    n = m_nNo;
    std::copy(m_pts, m_pts + m_nNo, points);
}

void PnDbLeaderDim::Set(short n, const PnGePoint* points) {
    if (n > 5 || n < 0)
        return;
    m_nNo = n;
    std::copy(points, points + n, m_pts);
}

// Derives the alignment from the direction of the last segment: 3 when it runs towards larger x,
// or upwards when its ends share an x within tolerance, and 1 otherwise. From (0, 0) to (10, 0)
// gives 3, the reverse gives 1, and a segment straight down gives 1. With fewer than two points
// there is no direction, so the stored value is kept.
short PnDbLeaderDim::AlignmentRule() const {
    if (m_nNo < 2)
        return m_nAlign;
    const PnGePoint& a = m_pts[m_nNo - 2];
    const PnGePoint& b = m_pts[m_nNo - 1];
    if (a.x < b.x || (std::fabs(a.x - b.x) < gvGeoTol && b.y > a.y))
        return 3;
    return 1;
}

void PnDbLeaderDim::WriteOwn(PnArchive& ar, bool withZ, bool withAlignment) const {
    ar << m_nNo;
    for (int i = 0; i < m_nNo; ++i)
        pnent::WritePoint(ar, m_pts[i], withZ);
    if (withAlignment)
        ar << m_nAlign;
}

// Reads into locals and assigns the members only at the end, so a bad count or a failed point read
// leaves the leader's own points, count and alignment unchanged.
void PnDbLeaderDim::ReadOwn(PnArchive& ar, bool withZ, bool withAlignment) {
    std::int16_t n = 0;
    ar >> n;
    // The count sizes the reads into the six points and the landing.
    if (n < 2 || n > kMaxPoints)
        throw PnArchiveException(PnArchiveException::badData,
                                 "leader of " + std::to_string(n) + " points");
    PnGePoint pts[kMaxPoints];
    for (int i = 0; i < n; ++i)
        pnent::ReadPoint(ar, pts[i], withZ, "leader point");
    // Starts from the present alignment, which therefore survives when the stream carries none.
    std::int16_t align = m_nAlign;
    if (withAlignment)
        ar >> align;
    m_nNo = n;
    std::copy(pts, pts + n, m_pts);
    m_nAlign = align;
}

void PnDbLeaderDim::Serialize(PnArchive& ar) {
    PnDbDimension::Serialize(ar);
    const bool withZ = pnent::WithZ();
    // Alignment is in the stream for undo records and for model versions from 2.3 on. Writing and
    // reading must agree on this condition, or the bytes after the points would be misread.
    const bool withAlignment = PnDbEntity::m_bUndoRecord || GfModelVersion() >= 2.3;
    if (ar.IsStoring())
        WriteOwn(ar, withZ, withAlignment);
    else
        ReadNote(*this, ar, withZ,
                 [this, withAlignment](PnArchive& a, bool z) { ReadOwn(a, z, withAlignment); });
}

PNDIM_KIND_FORMS(PnDbLeaderDim)

PnDbObject& PnDbLeaderDim::SetDataFrom(const PnDbObject* other) {
    return pndim::CopyFields(*this, other, [this](const PnDbLeaderDim& src) {
        m_nAlign = src.Alignment();
        // Get fills this object's count and points directly, copying only the points in use.
        src.Get(m_nNo, m_pts);
    });
}

short PnDbLeaderDim::Enquire(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                             PnPtrList& others, short& ext1, short& ext2, short mode, short& shown1,
                             short& /*shown2*/, PnGeMatrix& m1, PnGeMatrix& /*m2*/) const {
    ext1 = -1;
    ext2 = -1;
    // Lines are appended at the caller's running count, so that count must be set beforehand. Four
    // points add three lines, and zero or one point adds none.
    for (int i = 0; i + 1 < m_nNo; ++i)
        lines[(*lineCount)++] = PnGeLine(m_pts[i], m_pts[i + 1]);
    // The arrow belongs to the first segment and needs both of its ends, hence the check for two
    // points.
    if (m_nNo >= 2) {
        const _ARROW arrow = Arrow();
        GfEnqSingleArrow(m_pts[1], m_pts[0], arrow.type1, arrow.size, arrow.value1, arrow.symbol1,
                         lineCount, arcCount, lines, arcs, others, 0, shown1, m1, 1);
    }
    if (mode && Text())
        pndim::AppendBoxEdges(Text()->box, lineCount, lines);
    return 1;
}

void PnDbLeaderDim::SetMBox() {
    SetKindMBox();
}

short PnDbLeaderDim::Draw(PnGL* gl) {
    return DrawKind(gl, false);
}

void PnDbLeaderDim::SpecialPointsOfDent(int& count, PnGePoint* points) const {
    count = m_nNo;
    std::copy(m_pts, m_pts + m_nNo, points);
}

PnDbEntity* PnDbLeaderDim::_Xform(const PnGeMatrix& m) {
    // The points are transformed first because the text's angle, box and alignment are all worked
    // out from the new last segment.
    PnDbDimension::_Xform(m);
    for (int i = 0; i < m_nNo; ++i)
        m_pts[i].Xform(m);
    PsDimText* text = Text();
    if (text && m_nNo >= 2) {
        const PnGePoint& from = m_pts[m_nNo - 2];
        const PnGePoint& to = m_pts[m_nNo - 1];
        double a = 0.0;
        (to - from).DimTextAngleFromVec(&a);
        text->angle = GfSpecificAngle(a);
        double w = 0.0, h = 0.0;
        const short commas = (LocalFlags() & kCommas) ? 1 : 0;
        GfFindComplexTextBoxWH(static_cast<int>(text->flags), text->value, text->upper, text->lower,
                               text->prefix, text->suffix, TextWidth(), TextHeight(), &w, &h,
                               &text->ratios, 0, 0, commas, TextStyle());
        text->width = w;
        text->height = h;
        GfLeaderTextBox(from, to, LocFlag(), TextOffset(), w, h, text->box);
        // A transform can reverse the last segment, as a mirror turns a rightward one (3) into a
        // leftward one (1). The alignment is therefore found again before it picks the anchor
        // corner.
        m_nAlign = AlignmentRule();
        text->position = text->box[m_nAlign == 3 ? 1 : 0];
    }
    SetMBox();
    return nullptr;
}

short PnDbLeaderDim::Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                           int& kind) {
    // Bit 7 counts only together with bit 12. Unless that pair or one of bits 0, 1 and 9 is set,
    // no segment is tested.
    const bool perpendicular = (mode & (1 << 7)) && (mode & (1 << 12));
    if (!(mode & 1) && !(mode & 2) && !(mode & (1 << 9)) && !perpendicular)
        return 0;
    if (pnent::OutsideBox(*this, pts[0], aperture))
        return 0;
    short found = 0;
    for (int i = 0; i + 1 < m_nNo; ++i) {
        const PnGeLine segment(m_pts[i], m_pts[i + 1]);
        // Each segment gets a fresh copy of the input points, so a hit on one does not shift the
        // starting point for the next. Since dist and kind are shared across the loop, the last
        // segment reporting a hit decides pts[0].
        PnGePoint work[2] = {pts[0], pts[1]};
        if (segment.Osnap(m, work, mode, aperture, dist, kind)) {
            pts[0] = work[0];
            found = 1;
        }
    }
    return found;
}

short PnDbLeaderDim::_Stretch(short mask, const PnGeVector& offset, unsigned short* marks) {
    PnDbDimension::_Stretch(mask, offset, marks);
    if (m_nNo < 2)
        return 0;
    // Bit i of the mask stands for point i. Masking to 16 bits keeps the value non-negative even
    // when the short is negative, so the shifts and comparisons below work on plain bits.
    const int bits = mask & 0xFFFF;
    // True when the last point's bit, or a higher one, is set. With three points the limit is 3,
    // so a mask of 4 carries the text and a mask of 1 does not.
    const bool textFollows = bits > (1 << (m_nNo - 1)) - 1;
    const auto in = [&](int i) { return (bits >> i) & 1; };
    for (int i = 0; i < m_nNo; ++i) {
        if (!in(i))
            continue;
        // Refuses a stretch that would drop a moved point onto one that stays, before any of the
        // leader's points change. With points at x 0 and 10, a mask of 2 and an offset of -10
        // would put the second on the first, so 0 is returned.
        for (int j = 0; j < m_nNo; ++j)
            if (!in(j) && (m_pts[i] + offset).IsEqualTo(m_pts[j], gvGeoTol))
                return 0;
    }
    PsDimText* text = Text();
    if (bits != 15 && (bits & 3) != 3) {
        if (textFollows && text) {
            text->position += offset;
            for (PnGePoint& c : text->box)
                c += offset;
        }
        for (int i = 0; i < m_nNo; ++i)
            if (in(i))
                m_pts[i] += offset;
    }
    if (text) {
        const PnGePoint& from = m_pts[m_nNo - 2];
        const PnGePoint& to = m_pts[m_nNo - 1];
        double a = 0.0;
        (to - from).DimTextAngleFromVec(&a);
        a = GfSpecificAngle(a);
        const short s = AlignmentRule();
        // The turn must be computed before the stored angle is replaced, as it is the difference
        // between the new and old directions.
        const double delta = a - text->angle;
        text->angle = a;
        PnGePoint* c = text->box;
        if (bits == 15) {
            const int at = s == 3 ? 1 : 0;
            text->position = c[at];
            // Turns the box about its anchor corner, which stays put while the other three rotate:
            // 0, 2 and 3 for alignment 3, and 1, 2 and 3 for alignment 1.
            for (int k : {1 - at, 2, 3})
                c[k].RotateBy(delta, text->position);
        } else {
            // The box is rebuilt at the last point, keeping its length, which has to be measured
            // before the corners are overwritten. The anchor corner lies t off the last point and
            // the opposite edge h further: with t of 1 and h of 3, the edges are 1 and 4 away from
            // the segment's line.
            const double L = c[0].DistanceTo(c[1]), h = TextHeight(), t = TextOffset();
            if (s == 1) {
                const PnGeVector D = from.UnitVector(to);
                const PnGeVector N = D.UnitPerpVec();
                c[0] = to - N * t;
                c[1] = c[0] - D * L;
                c[2] = c[1] - N * h;
                c[3] = c[0] - N * h;
                text->position = c[0];
            } else {
                // For alignment 3 the anchor is corner 1 and the direction is taken with the ends
                // swapped, so corner 0 is reached by adding D and not subtracting it.
                const PnGeVector D = to.UnitVector(from);
                const PnGeVector N = D.UnitPerpVec();
                c[1] = to - N * t;
                c[0] = c[1] + D * L;
                c[2] = c[1] - N * h;
                c[3] = c[0] - N * h;
                text->position = c[1];
            }
        }
        m_nAlign = s;
    }
    SetMBox();
    return 1;
}

// The base applies the new scale first, and the label update then works on the rescaled dimension.
void PnDbLabelDim::UpdateWithDrawScale(double scale) {
    PnDbDimension::UpdateWithDrawScale(scale);
    GfUpdateOfLabel(this);
}

void PnDbLeaderDim::UpdateWithDrawScale(double scale) {
    PnDbDimension::UpdateWithDrawScale(scale);
    GfUpdateOfLeader(this, 0);
}
