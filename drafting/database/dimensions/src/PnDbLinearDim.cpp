// The linear dimension kinds (horizontal, vertical, aligned, one-sided):
// records, geometry through the linear layout, text moves, transforms and
// stretching.
#include <cmath>
#include <cstring>
#include <string>

#include "PnDimKindForms.h"
#include "pnstore/PnEntityForms.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

// Keeps a linear dimension as three points, a unit direction, an option and a measured value, and
// derives its lines, text box and extents from them. Drawing goes through Enquire, which hands the
// fields to the linear layout, while GetLinesOfDent works out the bare dimension and extension
// lines for snapping, special points and the pick ratio. Edits change the points first, then the
// direction, then the value, and then rebuild the text and the extents; that order matters because
// each stage reads the one before. The pick point lies on the dimension line and normally anchors
// the text, so methods that move one move the other too.
PN_IMPLEMENT_SERIAL(PnDbLinearDim, PnDbDimension, 0)

namespace {

short Commas(const PnDbDimension& d) {
    return (d.LocalFlags() & PnDbDimension::kCommas) ? 1 : 0;
}

short ShowUnit(const PnDbDimension& d) {
    return (d.LocalFlags() & PnDbDimension::kShowUnit) ? 1 : 0;
}

// The slot owns its array and releases it with delete[], so it must hold null or memory from
// new[]. The new text comes in as a std::string and so cannot alias the array being freed, even
// when it was formatted from the old value.
void Replace(char*& slot, const std::string& text) {
    delete[] slot;
    slot = GfPutString(text.c_str());
}

// Averages the four corners, so corners (0,0), (4,0), (4,2), (0,2) give (2,1). The result holds
// for a rotated box as well, and z is not taken from the box.
PnGePoint BoxCentre(const PsDimText* t) {
    PnGePoint c;
    for (int i = 0; i < 4; ++i) {
        c.x += t->box[i].x / 4.0;
        c.y += t->box[i].y / 4.0;
    }
    return c;
}

} // namespace

PnDbLinearDim::PnDbLinearDim() = default;

// The value is stored as passed in and is not measured from the points here, so the caller has to
// supply one that agrees with them.
PnDbLinearDim::PnDbLinearDim(const PnDbObject* owner, short colour,
                             const PnDbLinetypeTableRecord* ltype, double width, double scale,
                             const PnDbLayerTableRecord* layer, PsDimText* text,
                             const PsDimStyleRecordData* data,
                             const PnDbDimStyleTableRecord* record, short commas, short showUnit,
                             short horizontal, short rightSide, short innerSide, short type,
                             const PnGePoint& start, const PnGePoint& end, const PnGePoint& pick,
                             double value, short option, const PnGeVector& dir)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, data, record, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_nDimType(type), m_StartPt(start), m_EndPt(end), m_PickPt(pick), m_nOption(option),
      m_DirVector(dir), m_dValue(value) {
    // Horizontal text has angle 0 whatever the direction of the dimension, so an angle already in
    // the text is overwritten.
    if (horizontal && Text())
        Text()->angle = 0.0;
    // Called by its qualified name because a derived kind is not yet built at this point; its own
    // version of the box could not run here.
    PnDbLinearDim::SetMBox();
}

// Does the same work for a style record that may be changed. Here the record comes before its
// data, and that order is what selects the matching base constructor.
PnDbLinearDim::PnDbLinearDim(const PnDbObject* owner, short colour,
                             const PnDbLinetypeTableRecord* ltype, double width, double scale,
                             const PnDbLayerTableRecord* layer, PsDimText* text,
                             PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data,
                             short commas, short showUnit, short horizontal, short rightSide,
                             short innerSide, short type, const PnGePoint& start,
                             const PnGePoint& end, const PnGePoint& pick, double value,
                             short option, const PnGeVector& dir)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, record, data, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_nDimType(type), m_StartPt(start), m_EndPt(end), m_PickPt(pick), m_nOption(option),
      m_DirVector(dir), m_dValue(value) {
    if (horizontal && Text())
        Text()->angle = 0.0;
    PnDbLinearDim::SetMBox();
}

PnDbLinearDim::~PnDbLinearDim() = default;

// ---- records ------------------------------------------------------------

void PnDbLinearDim::WriteFields(PnArchive& ar, bool withZ, bool mdb, bool oldCode) const {
    // Old records hold the kind without its 200, so 203 is stored as 3; ReadFields adds the 200
    // back. Both sides must be given the same oldCode or the kind check on reading fails.
    ar << static_cast<std::int16_t>(oldCode ? m_nDimType - 200 : m_nDimType);
    // The cast is unchecked: mdb may be true only when the archive really is a PnMdbFiler.
    auto* filer = mdb ? static_cast<PnMdbFiler*>(&ar) : nullptr;
    // The order start, end, pick, option, direction, value is the record format. ReadFields takes
    // the fields back in the same order, so a change here needs the same change there.
    for (const PnGePoint* p : {&m_StartPt, &m_EndPt, &m_PickPt}) {
        if (filer)
            filer->SavePoint(*p);
        else
            pnent::WritePoint(ar, *p, withZ);
    }
    ar << m_nOption;
    if (filer)
        filer->SaveVector(m_DirVector);
    else
        pnent::WritePoint(ar, PnGePoint(m_DirVector), withZ);
    ar << m_dValue;
}

void PnDbLinearDim::ReadFields(PnArchive& ar, bool withZ, bool mdb, bool oldCode) {
    // Everything is read into locals and assigned at the end. An exception from a bad kind or a
    // failed read therefore leaves this class's fields as they were, not half replaced.
    std::int16_t type = 0;
    ar >> type;
    if (oldCode)
        type = static_cast<std::int16_t>(type + 200);
    // A chain dimension accepts kind 205 alone, and the other linear kinds accept 201 to 204. A
    // record of one sort thus cannot load into an object of the other.
    const bool chain = dynamic_cast<PnDbCoLinearDim*>(this) != nullptr;
    if (chain ? type != 205 : (type < 201 || type > 204))
        throw PnArchiveException(PnArchiveException::badData, "linear dimension kind unknown");
    // Starts from the present points, so a coordinate that the reader leaves alone keeps its
    // current value.
    PnGePoint pts[3] = {m_StartPt, m_EndPt, m_PickPt};
    // The mdb form carries z whatever withZ says, hence the "or" here and for the direction below.
    for (PnGePoint& p : pts)
        pnent::ReadPoint(ar, p, withZ || mdb, "linear dimension point");
    std::int16_t option = 0;
    ar >> option;
    PnGePoint dir(m_DirVector);
    pnent::ReadPoint(ar, dir, withZ || mdb, "linear dimension direction");
    const double value = pnent::ReadFinite(ar, "linear dimension value");
    m_nDimType = type;
    m_StartPt = pts[0];
    m_EndPt = pts[1];
    m_PickPt = pts[2];
    m_nOption = option;
    m_DirVector = PnGeVector(dir);
    m_dValue = value;
}

void PnDbLinearDim::AfterLoad(bool box) {
    // Runs after the kind's own fields are in, since the style and the extents may depend on them.
    // With box false the extents are not computed here.
    UpdateDimStyle();
    // The style block's reader has already made a user arrow whose symbol
    // is not there a plain one: no arrow waits for its symbol here.
    if (box)
        SetMBox();
}

void PnDbLinearDim::Serialize(PnArchive& ar) {
    PnDbDimension::Serialize(ar);
    const bool withZ = pnent::WithZ();
    // The short kind codes apply to model files before version 2.0 whose kind used them. Undo
    // records are written and read back by the running program, so they keep the full code
    // whatever model version is current.
    const bool old = OldKindCodes() && !PnDbEntity::m_bUndoRecord && GfModelVersion() < 2.0;
    if (ar.IsStoring()) {
        WriteFields(ar, withZ, false, old);
        // KindFields is called at the same place for storing and loading, so an implementation has
        // to check the archive's direction itself. Its data follows the common fields in both
        // cases.
        KindFields(ar);
        return;
    }
    ReadFields(ar, withZ, false, old);
    KindFields(ar);
    AfterLoad(true);
}

Pelor::ErrorStatus PnDbLinearDim::MdbSerialize(PnMdbFiler* filer) {
    const Pelor::ErrorStatus status = PnDbDimension::MdbSerialize(filer);
    if (filer->IsStoring()) {
        // The mdb form holds the full kind code, so oldCode is false on both the write and the
        // read.
        WriteFields(*filer, true, true, false);
        KindFields(*filer);
        return status;
    }
    ReadFields(*filer, true, true, false);
    KindFields(*filer);
    // The kind decides through BoxAfterMdbLoad whether its extents can be computed at once.
    AfterLoad(BoxAfterMdbLoad());
    return status;
}

void PnDbLinearDim::UndoDataIO(char op, PnArchive& ar, void* extra) {
    // Attribute and layer records hold entity data alone, so they skip the dimension level and
    // leave the geometry out. Operations other than these two and geometry do nothing here.
    if (op == PnUndo::kEntAttributes || op == PnUndo::kEntLayer) {
        PnDbEntity::UndoDataIO(op, ar, nullptr);
        return;
    }
    if (op != PnUndo::kEntGeometry)
        return;
    (void)extra;
    PnDbDimension::UndoDataIO(op, ar);
    if (ar.IsStoring()) {
        // The three false flags must match those of the read below: no z, no mdb form, full kind
        // code.
        WriteFields(ar, false, false, false);
        KindFields(ar);
        return;
    }
    ReadFields(ar, false, false, false);
    KindFields(ar);
    // Undo restores fields without going through AfterLoad, so the extents have to be refreshed
    // here.
    SetMBox();
}

PnDbObject& PnDbLinearDim::SetDataFrom(const PnDbObject* other) {
    PnDbDimension::SetDataFrom(other);
    // A source that is not a linear dimension yields null here, and then the base data alone is
    // taken over. Copying from itself skips the fields too, but the extents are recomputed in each
    // case.
    const auto* src = dynamic_cast<const PnDbLinearDim*>(other);
    if (src && src != this) {
        m_nDimType = src->DimType();
        m_StartPt = src->StartPt();
        m_EndPt = src->EndPt();
        m_PickPt = src->PickPt();
        m_nOption = src->Option();
        m_DirVector = src->DirVector();
        m_dValue = src->Value();
    }
    SetMBox();
    return *this;
}

PnDbObject* PnDbLinearDim::_Copy() const {
    // Makes a plain linear dimension, so a derived kind that relied on this method would lose its
    // type in the copy. The new object passes to the caller.
    auto* copy = new PnDbLinearDim;
    copy->SetDataFrom(this);
    return copy;
}

// ---- setters ------------------------------------------------------------

template <class T> T PnDbLinearDim::Journalled(T& field, T value, short journal) {
    // The journal entry is made before the assignment, so that it records the old value for undo.
    JournalGeometry(journal);
    return field = value;
}

// This setter and those below change one field and nothing else. Direction, value, text and
// extents are not re-derived, so a caller that moves a point has to bring them up to date itself.
short PnDbLinearDim::SetDimType(short type, short journal) {
    return Journalled<std::int16_t>(m_nDimType, type, journal);
}
PnGePoint PnDbLinearDim::SetStartPt(PnGePoint p, short journal) {
    return Journalled(m_StartPt, p, journal);
}
PnGePoint PnDbLinearDim::SetEndPt(PnGePoint p, short journal) {
    return Journalled(m_EndPt, p, journal);
}
PnGePoint PnDbLinearDim::SetPickPt(PnGePoint p, short journal) {
    return Journalled(m_PickPt, p, journal);
}
short PnDbLinearDim::SetOption(short option, short journal) {
    return Journalled<std::int16_t>(m_nOption, option, journal);
}
PnGeVector PnDbLinearDim::SetDirVector(PnGeVector v, short journal) {
    return Journalled(m_DirVector, v, journal);
}
double PnDbLinearDim::SetValue(double v, short journal) {
    return Journalled(m_dValue, v, journal);
}

// ---- geometry -----------------------------------------------------------

void PnDbLinearDim::Enquire(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                            PnPtrList& others, short& ext1, short& ext2, short mode, short& shown1,
                            short& shown2, PnGeMatrix& x1, PnGeMatrix& x2, short bent,
                            double bendLength) const {
    // Gathers the style values into the plain structures that the layout takes. Results go out
    // through the parameters, which lets EnqDim and DrawRubber run the same layout without
    // changing the object.
    _D_L_ATTR attr;
    attr.ExOffset = ExOffset();
    attr.ExExtension = ExExtension();
    attr.TextOffset = TextOffset();
    attr.ExtSlant = ExtSlant();
    attr.LocFlag = LocFlag();
    attr.Ext1 = Ext1();
    attr.Ext2 = Ext2();
    _ARROW arrow = Arrow();
    PsDimText* text = Text();
    // Stands in for the box when there is no text, because the layout expects four corners.
    PnGePoint none[4];
    PnGePoint* box = text ? text->box : none;
    GfEnqLinearDim(m_StartPt, m_EndPt, m_PickPt, m_DirVector, attr.ExtSlant,
                   static_cast<short>(DimEntType()), &arrow, &attr, TextWidth(), box, lineCount,
                   arcCount, lines, arcs, others, shown1, shown2, x1, x2, DimTextHorizontal(), ext1,
                   ext2, bent, bendLength);
    // A nonzero mode appends the outline of the text box, four lines with the last joining corner
    // 3 back to corner 0. The caller's array needs room for them beyond the layout's own lines.
    if (mode && text) {
        for (int i = 0; i < 4; ++i)
            lines[(*lineCount)++] = PnGeLine(box[i], box[(i + 1) % 4]);
    }
}

short PnDbLinearDim::EnqDim(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                            PnPtrList& others, short& ext1, short& ext2, short mode) const {
    // Works on copies of the symbol state, so that a const query does not disturb what the object
    // remembers about its arrow symbols. EnqDim1 passes the members themselves and so does update
    // them.
    short s1 = symbolShown1, s2 = symbolShown2;
    PnGeMatrix x1 = symbolXform1, x2 = symbolXform2;
    Enquire(lineCount, arcCount, lines, arcs, others, ext1, ext2, mode, s1, s2, x1, x2, Bent(),
            BendLength());
    return 1;
}

short PnDbLinearDim::EnqDim1(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                             PnPtrList& others, short& ext1, short& ext2, short mode) {
    // Lays the dimension out unbent, whatever Bent() says.
    Enquire(lineCount, arcCount, lines, arcs, others, ext1, ext2, mode, symbolShown1, symbolShown2,
            symbolXform1, symbolXform2, 0, 0.0);
    return 1;
}

void PnDbLinearDim::SetMBox() {
    SetKindMBox();
}

short PnDbLinearDim::Draw(PnGL* gl) {
    return DrawKind(gl, true);
}

short PnDbLinearDim::GetLinesOfDent(PnGeLine& dimLine, PnGeLine& ext1, PnGeLine& ext2,
                                    PnGeVector& dir, double& exOffset, double& ratio) const {
    const int kind = DimEntType();
    const double e = ExOffset(), x = ExExtension();
    PnGePoint feet[2];
    // The feet are where the extension lines meet the dimension line: feet[0] belongs to the start
    // point and feet[1] to the end point.
    GfLinearDimFeet(m_StartPt, m_EndPt, m_PickPt, m_DirVector, ExtSlant(), kind, feet[0], feet[1]);
    const PnGePoint defs[2] = {m_StartPt, m_EndPt};
    PnGeLine* ext[2] = {&ext1, &ext2};
    for (int i = 0; i < 2; ++i) {
        // Along the line from the point to its foot, as drawn; a point on
        // the dimension line itself takes the normal.
        PnGeVector w = defs[i].UnitVector(feet[i]);
        // A point lying on its foot gives no direction of its own, so the normal to the dimension
        // line is used. Without it the offset and extension below would have nothing to run along.
        if (defs[i].IsEqualTo(feet[i], gvMathTol)) {
            double d = 0.0;
            GfDisNorVec(m_PickPt, m_DirVector, defs[i], &w, &d);
        }
        // Leaves a gap of e at the measured point and runs x past the foot. With the point at
        // (0,0), its foot at (0,10), e = 1 and x = 2, the line goes from (0,1) to (0,12).
        ext[i]->Set(defs[i] + w * e, feet[i] + w * x, kPeSegment);
    }
    (void)kind;
    dir = m_DirVector;
    exOffset = e;
    dimLine.Set(feet[0], feet[1], kPeSegment);
    const double len = dimLine.GetLength();
    // The pick point's place along the dimension line, as a fraction from the first foot. With
    // feet at (0,10) and (20,10), direction (1,0) and the pick at (5,10), it is 5 / 20 = 0.25. A
    // pick beyond the feet falls outside 0 to 1, and a line of no length gives 0.
    ratio = len > gvMathTol ? (m_PickPt - feet[0]).DotProduct(m_DirVector) / len : 0.0;
    return 1;
}

double PnDbLinearDim::CalcCpRatio() const {
    PnGeLine dimLine, e1, e2;
    PnGeVector dir;
    double off = 0.0, ratio = 0.0;
    // The fraction depends on the points and the direction as they stand, so it has to be taken
    // before an edit that should preserve it.
    GetLinesOfDent(dimLine, e1, e2, dir, off, ratio);
    return ratio;
}

void PnDbLinearDim::SetCpByRatio(double ratio) {
    PnGeLine dimLine, e1, e2;
    PnGeVector dir;
    double off = 0.0, r = 0.0;
    // The inverse of CalcCpRatio. The direction must already fit the points, because the line and
    // the step along it both use m_DirVector.
    GetLinesOfDent(dimLine, e1, e2, dir, off, r);
    // Without a dimension line there is no place along it to keep.
    if (dimLine.GetLength() <= gvMathTol)
        return;
    // Needs a unit direction, as length times ratio is a distance. From a first foot at (0,10),
    // length 20 and ratio 0.25 put the pick at (5,10).
    m_PickPt = dimLine.StartPt() + m_DirVector * (dimLine.GetLength() * ratio);
}

void PnDbLinearDim::SpecialPointsOfDent(int& count, PnGePoint* points) const {
    PnGeLine dimLine, e1, e2;
    PnGeVector dir;
    double off = 0.0, r = 0.0;
    GetLinesOfDent(dimLine, e1, e2, dir, off, r);
    // The array must hold five points. Their order lines up with the mask bits in _Stretch: 1 is
    // the start, 2 the end, and 4, 8 and 16 all move the pick point.
    points[0] = m_StartPt;
    points[1] = m_EndPt;
    points[2] = m_PickPt;
    points[3] = dimLine.StartPt();
    points[4] = dimLine.EndPt();
    count = 5;
}

short PnDbLinearDim::Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                           int& kind) {
    // This snap counts only when both bits are set; either one alone does not get past the test
    // below.
    const bool perpendicular = (mode & (1 << 7)) && (mode & (1 << 12));
    if (!(mode & 1) && !(mode & 2) && !(mode & (1 << 9)) && !perpendicular)
        return 0;
    // A cheap rejection before the lines are worked out. It relies on the extents being current,
    // which is why edits end with SetMBox.
    if (pnent::OutsideBox(*this, pts[0], aperture))
        return 0;
    PnGeLine dimLine, e1, e2;
    PnGeVector dir;
    double off = 0.0, r = 0.0;
    GetLinesOfDent(dimLine, e1, e2, dir, off, r);
    short found = 0;
    for (const PnGeLine* l : {&e1, &e2, &dimLine}) {
        // Each line gets its own copies, so a miss or a hit of kind 5 leaves the caller's points
        // alone. An accepted hit replaces pts[0], and the next line starts from that.
        PnGePoint work[2] = {pts[0], pts[1]};
        if (l->Osnap(m, work, mode, aperture, dist, kind) && kind != 5) {
            pts[0] = work[0];
            found = 1;
        }
    }
    return found;
}

// ---- the text -----------------------------------------------------------

void PnDbLinearDim::RebuildText(bool measure, bool valueWidth, const PnGePoint& offset) {
    PsDimText* t = Text();
    if (!t)
        return;
    const short commas = Commas(*this), unit = ShowUnit(*this);
    // Only unmodified text is formatted again from the measured value. For modified text the
    // strings stay as they are, and just the box is laid out anew.
    if (t->modify == 0) {
        const double f = GfDimLengthFactor(Unit()) * Scale();
        Replace(t->value, GfFormatDimValue(Decimal(), f * m_dValue, commas, unit, Unit()));
        // The width and height from this measurement are dropped; what counts is what the call
        // leaves in t->ratios, which the box layout further down is given.
        double w = 0.0, h = 0.0;
        if (measure)
            GfFindComplexTextBoxWH(static_cast<int>(t->flags), t->value, t->upper, t->lower,
                                   t->prefix, t->suffix, TextWidth(), TextHeight(), &w, &h,
                                   &t->ratios, unit, Unit(), commas, TextStyle());
        // All bits of kDimTolLimits must be set, not just one of them. The limits are derived from
        // the value string, so this has to follow its replacement above.
        if ((t->flags & kDimTolLimits) == kDimTolLimits) {
            std::string upper, lower;
            GfGetLimitFromULvalue(t->value, t->upperValue, t->lowerValue, upper, lower,
                                  GfIsDoubleByteFont(FontFile()), unit, Unit(), commas);
            Replace(t->upper, upper);
            Replace(t->lower, lower);
            if (measure)
                t->toleranceWidth = 0.0;
        }
    }
    if (valueWidth) {
        // Measures the value with the other strings empty, so valueWidth covers the number without
        // tolerance, prefix or suffix.
        double h = 0.0;
        GfFindComplexTextBoxWH(0, t->value, "", "", "", "", TextWidth(), TextHeight(),
                               &t->valueWidth, &h, &t->ratios, unit, Unit(), commas, TextStyle());
    }
    double w = 0.0, h = 0.0;
    // Lays the box out relative to the origin. It has to be shifted by the offset afterwards, and
    // position then follows corner 0 so that the two agree.
    GfFindBoxPts(m_DirVector, static_cast<int>(t->flags), static_cast<short>(DimEntType()),
                 t->value, t->upper, t->lower, t->prefix, t->suffix, unit, Unit(), TextWidth(),
                 TextHeight(), LocFlag(), TextOffset(), &t->ratios, &w, &h, t->box, commas,
                 DimTextHorizontal(), DimTextRightSide(), DimTextInnerSide(), m_nOption,
                 TextStyle());
    t->width = w;
    t->height = h;
    GfTransPoints(offset.x, offset.y, 4, t->box);
    t->position = t->box[0];
}

void PnDbLinearDim::PlaceTextAt(const PnGePoint& p) {
    PsDimText* t = Text();
    if (!t)
        return;
    // Kind 205 takes its angle straight from its direction, while the other kinds go through the
    // text angle rule.
    double a = 0.0;
    if (DimEntType() == 205)
        a = GfGetDimAngle(m_DirVector, 205);
    else
        GfDimTextAngleFromVec(m_DirVector, &a);
    // Uses the stored width and height without measuring, so RebuildText must have set them for
    // the present text.
    GfFindTextBoxPoints(a, t->width, t->height, t->box, LocFlag(), TextOffset(),
                        DimTextHorizontal(), DimTextRightSide(), DimTextInnerSide());
    GfTransPoints(p.x, p.y, 4, t->box);
    t->position = t->box[0];
    // The pick point follows the text. A dimension without text has already returned, so its pick
    // point stays where it was.
    m_PickPt = p;
}

void PnDbLinearDim::ReleaseLocFlag() {
    // For flags 2 and 3, _Xform places the text by its own centre and not by the pick point. A
    // move that puts text and pick together again turns 2 into 0 and 3 into 1; other values stay.
    if (LocFlag() == 2)
        SetLocFlag(0);
    else if (LocFlag() == 3)
        SetLocFlag(1);
}

void PnDbLinearDim::MoveTextLine(PnGePoint point, int mode, short& constrain) {
    PnGePoint p = point;
    if (constrain) {
        // Projects the cursor on the dimension line through the pick point, so that the text
        // slides along it. With the pick at (0,10) and direction (1,0), a cursor at (7,13) gives
        // (7,10).
        const PnGeVector u = m_DirVector.Normal();
        p = m_PickPt + u * (point - m_PickPt).DotProduct(u);
    }
    if (mode == 2 && DimEntType() != 205) {
        p = GfLinearMidPoint(m_StartPt, m_EndPt, m_DirVector, p, 0.0);
        // Set before PlaceTextAt, which reads the side when it lays out the box.
        if (DimTextHorizontal())
            SetDimTextInnerSide(1);
    }
    // Also has to come before PlaceTextAt, since the box layout depends on the flag.
    ReleaseLocFlag();
    // For a chain the cursor point is taken relative to the end point and the direction, so that
    // the pick does not simply land under the cursor.
    if (DimEntType() == 205)
        p = GfCoordCursorPoint(m_EndPt, m_DirVector, p, 0.0);
    PlaceTextAt(p);
    SetMBox();
}

void PnDbLinearDim::DrawRubber(short bent, double bendLength) {
    // Fixed room for one dimension: Enquire runs with mode 1 here, so four of the twenty lines go
    // to the text box.
    PnGeLine lines[20];
    PnGeArc arcs[5];
    PnPtrList others;
    int nl = 0, na = 0;
    short e1 = -1, e2 = -1;
    // Copies keep a drag from changing the symbol state that belongs to the drawn dimension.
    short s1 = symbolShown1, s2 = symbolShown2;
    PnGeMatrix x1 = symbolXform1, x2 = symbolXform2;
    // Clears the shared arrow fill first, so that no fill left by an earlier layout counts for
    // this one.
    gpDimVar->ArrowFill.flags = 0;
    Enquire(&nl, &na, lines, arcs, others, e1, e2, 1, s1, s2, x1, x2, bent, bendLength);
    pndim::HandOverToRubberband(nl, lines, na, arcs, others);
}

void PnDbLinearDim::MoveTextLineMotion(PnGePoint point, short constrain) {
    PsDimText* t = Text();
    if (!t)
        return;
    // The drag moves the real text and pick point for one layout, then puts box, position and pick
    // back. An early return added between here and the restore would leave the dimension at the
    // cursor.
    PnGePoint savedBox[4];
    std::memcpy(static_cast<void*>(savedBox), static_cast<const void*>(t->box), sizeof savedBox);
    const PnGePoint savedPick = m_PickPt, savedPos = t->position;
    PnGePoint p = point;
    if (constrain) {
        const PnGeVector u = m_DirVector.Normal();
        p = m_PickPt + u * (point - m_PickPt).DotProduct(u);
    }
    if (DimEntType() == 205)
        p = GfCoordCursorPoint(m_EndPt, m_DirVector, p, 0.0);
    // The sides depend on where the cursor is, so they are chosen again for each position before
    // the box is laid out.
    if (DimTextHorizontal()) {
        short right = 0, inner = 0;
        GfGetPosDimText(m_StartPt, m_EndPt, p, right, inner, m_nOption, m_DirVector);
        SetDimTextRightSide(right);
        SetDimTextInnerSide(inner);
    }
    PlaceTextAt(p);
    DrawRubber(0, 0.0);
    std::memcpy(static_cast<void*>(t->box), static_cast<const void*>(savedBox), sizeof savedBox);
    t->position = savedPos;
    m_PickPt = savedPick;
}

short PnDbLinearDim::MoveTextToMiddle() {
    PsDimText* t = Text();
    if (!t)
        return 0;
    const PnGePoint m = GfLinearMidPoint(m_StartPt, m_EndPt, m_DirVector, m_PickPt, 0.0);
    if (DimTextHorizontal()) {
        // Gets the inner side as it was until now, so the flag may be set to 1 only after this
        // call.
        GfModMidPtHor(DimTextInnerSide(), t->box, t->position, m_PickPt,
                      m_StartPt.y == m_EndPt.y ? 1 : 0, LocFlag());
        SetDimTextInnerSide(1);
    }
    // Box and position move by the same shift as the pick point, which keeps the text's place
    // relative to it. A pick at (5,10) and a middle at (10,10) shift them by (5,0).
    const PnGeVector v = m - m_PickPt;
    GfTransPoints(v.x, v.y, 4, t->box);
    t->position += PnGeVector(v.x, v.y, 0.0);
    SetPickPt(m, 0);
    SetMBox();
    return 1;
}

// ---- edits --------------------------------------------------------------

void PnDbLinearDim::TransDimEntity(PnGeVector offset) {
    if (PsDimText* t = Text()) {
        t->position += offset;
        for (PnGePoint& c : t->box)
            c += offset;
    }
    // A shift changes neither direction nor length, so m_DirVector and m_dValue stay valid without
    // being derived again.
    const int kind = DimEntType();
    if (kind >= 201 && kind <= 205) {
        m_StartPt += offset;
        m_EndPt += offset;
        m_PickPt += offset;
    }
}

void PnDbLinearDim::UpdateWithDrawScale(double scale) {
    // Comes first, so that the text is measured and laid out with whatever the base changes for
    // the new scale.
    PnDbDimension::UpdateWithDrawScale(scale);
    m_dValue = 0.0;
    GfDimCalLength(m_StartPt, m_EndPt, m_DirVector, &m_dValue);
    RebuildText(true, false, m_PickPt);
    SetMBox();
}

PnDbEntity* PnDbLinearDim::_Xform(const PnGeMatrix& m) {
    const PsDimText* t = Text();
    // Taken before the base or this method transforms anything, because it is needed in the old
    // coordinates and is transformed on its own further down.
    const PnGePoint centre = t ? BoxCentre(t) : m_PickPt;
    PnDbDimension::_Xform(m);
    m_StartPt.Xform(m);
    m_EndPt.Xform(m);
    m_PickPt.Xform(m);
    m_DirVector.Xform(m);
    // A scaling matrix changes the vector's length, whereas the ratio and the projections rely on
    // a unit vector.
    m_DirVector.Normalize();
    // Keeps the option in step with the turned direction: 2 runs along x, 3 along y and 6 is
    // inclined. An option of 2 turned by 90 degrees has x near 0 and becomes 3, by 30 degrees it
    // becomes 6, and by 180 degrees it stays 2. A stale option would make a later stretch derive
    // the old direction again.
    if (m_nOption == 2) {
        if (std::fabs(m_DirVector.x) < gvMathTol)
            m_nOption = 3;
        else if (!(std::fabs(m_DirVector.y) < gvMathTol))
            m_nOption = 6;
    } else if (m_nOption == 3) {
        if (std::fabs(m_DirVector.y) < gvMathTol)
            m_nOption = 2;
        else if (!(std::fabs(m_DirVector.x) < gvMathTol))
            m_nOption = 6;
    }
    // The matrix may scale, so the value is measured again before the text is formatted from it.
    GfDimCalLength(m_StartPt, m_EndPt, m_DirVector, &m_dValue);
    if (PsDimText* text = Text())
        text->angle = DimTextHorizontal() ? 0.0 : GfGetDimAngle(m_DirVector, DimType());
    PnGePoint offset = m_PickPt;
    // Text placed apart from the pick point keeps its own place: its old centre is carried through
    // the matrix and the box is rebuilt there.
    if (LocFlag() == 2 || LocFlag() == 3)
        offset = PnGePoint(centre).Xform(m);
    RebuildText(false, false, offset);
    SetMBox();
    return nullptr;
}

short PnDbLinearDim::_Stretch(short mask, const PnGeVector& v, unsigned short* marks) {
    // When start, end and pick are all marked, the base handles the move.
    if ((mask & 7) == 7)
        return PnDbDimension::_Stretch(mask, v, marks);
    // Must come before the points change, since it is the old fraction that SetCpByRatio restores.
    const double ratio = CalcCpRatio();
    // Every move is checked before any is made, so that a refused one
    // leaves the dimension as it was.
    PnGePoint s = m_StartPt, e = m_EndPt, p = m_PickPt;
    if (mask & 1) {
        // Refuses a start that would land on the end, which would leave nothing to measure. With
        // start (0,0), end (10,0) and a move of (10,0), mask 1 returns 0.
        if ((s + v).IsEqualTo(e, gvGeoTol))
            return 0;
        s += v;
    }
    if (mask & 2) {
        if ((e + v).IsEqualTo(s, gvGeoTol))
            return 0;
        e += v;
    }
    // The pick and both feet share one move. The pick may not land on a measured point, and it is
    // compared with the points as already moved.
    if (mask & 0x1C) {
        if ((p + v).IsEqualTo(s, gvGeoTol) || (p + v).IsEqualTo(e, gvGeoTol))
            return 0;
        p += v;
    }
    m_StartPt = s;
    m_EndPt = e;
    m_PickPt = p;
    // The direction first, so that the text keeps its fraction of the
    // dimension line as it now runs.
    GfVecInclined(m_StartPt, m_EndPt, m_nOption, &m_DirVector, 0);
    // Slides the pick along the dimension line through its present place, so the move above
    // settles which line that is and the ratio settles where on it.
    SetCpByRatio(ratio);
    Rederive(mask);
    return 1;
}

void PnDbLinearDim::Rederive(short mask) {
    // Works from the points and the option alone, so they must be final. Value and angle need the
    // direction, and the text needs both as well as the sides, which fixes the order of the steps
    // below.
    GfVecInclined(m_StartPt, m_EndPt, m_nOption, &m_DirVector, 0);
    GfDimCalLength(m_StartPt, m_EndPt, m_DirVector, &m_dValue);
    PsDimText* t = Text();
    if (t && !DimTextHorizontal())
        t->angle = GfGetDimAngle(m_DirVector, static_cast<short>(DimEntType()));
    if (DimTextHorizontal()) {
        short right = 0, inner = 0;
        GfGetPosDimText(m_StartPt, m_EndPt, m_PickPt, right, inner, m_nOption, m_EndPt - m_StartPt);
        SetDimTextRightSide(right);
        SetDimTextInnerSide(inner);
    }
    // The width of the number is measured again only when the start or end moved, because moving
    // the pick alone does not change the measured points.
    RebuildText(true, (mask & 3) != 0, m_PickPt);
    SetMBox();
}
