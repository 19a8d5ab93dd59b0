// The radius and diameter dimension: its arc, pick point and options, its
// three records, its text kept in step with transforms, and its geometry
// from the diameter layouts.
#include <cmath>
#include <string>
#include <utility>

#include "PnDimKindForms.h"
#include "pnstore/PnEntityForms.h"
#include "pnshape/GfGeometry.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

// Stores a radius (kind 206) or diameter (kind 207) dimension of an arc, and redraws and rewrites
// it from those stored values. Both kinds keep the plain radius; the doubling for 207 happens when
// the number is written. The text point m_pick together with the centre gives the text's direction
// when m_nSlope is 1. Text moves lay the box out about the origin and then carry it to the new
// point, either for good or for one preview. Serialize runs the base first and chooses the form of
// the kind code from the model's version.
PN_IMPLEMENT_SERIAL(PnDbDiameterDim, PnDbDimension, 0)

PnDbDiameterDim::PnDbDiameterDim() = default;

// The centre line option and the slope are neighbouring parameters of the same type, so swapping
// them compiles without a word. The members list them in the opposite order.
PnDbDiameterDim::PnDbDiameterDim(const PnDbObject* owner, short colour,
                                 const PnDbLinetypeTableRecord* ltype, double width, double scale,
                                 const PnDbLayerTableRecord* layer, PsDimText* text,
                                 const PsDimStyleRecordData* data,
                                 const PnDbDimStyleTableRecord* record, short commas,
                                 short showUnit, short horizontal, short rightSide, short innerSide,
                                 short dimType, short arcType, const PnGePoint& centre,
                                 double radius, double startAngle, double endAngle,
                                 const PnGePoint& pick, short centerLine, short slope, double value)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, data, record, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_nDimType(dimType), m_nArcType(arcType), m_centre(centre), m_dRadius(radius),
      m_dStartAngle(startAngle), m_dEndAngle(endAngle), m_pick(pick), m_dValue(value),
      m_nSlope(slope), m_nCenterLine(centerLine) {
    SetMBox();
}

// Differs from the constructor above in the style pair: the record comes first, then its data,
// both writable.
PnDbDiameterDim::PnDbDiameterDim(const PnDbObject* owner, short colour,
                                 const PnDbLinetypeTableRecord* ltype, double width, double scale,
                                 const PnDbLayerTableRecord* layer, PsDimText* text,
                                 PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data,
                                 short commas, short showUnit, short horizontal, short rightSide,
                                 short innerSide, short dimType, short arcType,
                                 const PnGePoint& centre, double radius, double startAngle,
                                 double endAngle, const PnGePoint& pick, short centerLine,
                                 short slope, double value)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, record, data, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_nDimType(dimType), m_nArcType(arcType), m_centre(centre), m_dRadius(radius),
      m_dStartAngle(startAngle), m_dEndAngle(endAngle), m_pick(pick), m_dValue(value),
      m_nSlope(slope), m_nCenterLine(centerLine) {
    SetMBox();
}

// ---- records -------------------------------------------------------------

void PnDbDiameterDim::WriteOwn(PnArchive& ar, bool withZ, bool offsetKind) const {
    // Models below version 2.0 hold the kind without its offset of 200, so 207 is written as 7.
    // The cast keeps the field at 16 bits, the size ReadOwn takes.
    ar << static_cast<std::int16_t>(offsetKind ? m_nDimType - 200 : m_nDimType) << m_nArcType;
    pnent::WritePoint(ar, m_centre, withZ);
    ar << m_dRadius << m_dStartAngle << m_dEndAngle;
    pnent::WritePoint(ar, m_pick, withZ);
    ar << m_dValue << m_nSlope << m_nCenterLine;
}

void PnDbDiameterDim::ReadOwn(PnArchive& ar, bool withZ, bool offsetKind) {
    std::int16_t kind = 0;
    ar >> kind;
    // Undoes the offset before the check: a stored 7 becomes 207. The same 7 read with offsetKind
    // off is refused as bad data.
    if (offsetKind)
        kind = static_cast<std::int16_t>(kind + 200);
    if (kind != 206 && kind != 207)
        throw PnArchiveException(PnArchiveException::badData,
                                 "radius or diameter dimension of kind " + std::to_string(kind));
    // The kind is assigned after the check, so m_nDimType does not take a refused code from a
    // record.
    m_nDimType = kind;
    ar >> m_nArcType;
    pnent::ReadPoint(ar, m_centre, withZ, "dimension centre");
    m_dRadius = pnent::ReadFinite(ar, "dimension radius");
    m_dStartAngle = pnent::ReadFinite(ar, "dimension start angle");
    m_dEndAngle = pnent::ReadFinite(ar, "dimension end angle");
    pnent::ReadPoint(ar, m_pick, withZ, "dimension pick point");
    m_dValue = pnent::ReadFinite(ar, "dimension value");
    ar >> m_nSlope >> m_nCenterLine;
}

void PnDbDiameterDim::Serialize(PnArchive& ar) {
    // The base's part of the record comes first in both directions; this kind's fields follow it.
    PnDbDimension::Serialize(ar);
    // Undo records use a version above the limit, so they hold the full kind code whatever the
    // version of the model.
    const double version = PnDbEntity::m_bUndoRecord ? 99.0 : GfModelVersion();
    const bool withZ = pnent::WithZ();
    if (ar.IsStoring()) {
        WriteOwn(ar, withZ, version < 2.0);
        return;
    }
    ReadOwn(ar, withZ, version < 2.0);
    // Needed on loading alone; the storing branch has already returned.
    pndim::AfterLoad(*this);
}

PNDIM_KIND_FORMS(PnDbDiameterDim)

PnDbObject& PnDbDiameterDim::SetDataFrom(const PnDbObject* other) {
    // Covers this kind's own ten fields; one added to the class must also be copied here and
    // stored in the record.
    return pndim::CopyFields(*this, other, [this](const PnDbDiameterDim& src) {
        m_nDimType = src.DimType();
        m_nArcType = src.ArcType();
        m_centre = src.CenterPt();
        m_dRadius = src.Radius();
        m_dStartAngle = src.StartAngle();
        m_dEndAngle = src.EndAngle();
        m_pick = src.PickPt();
        m_dValue = src.Value();
        m_nSlope = src.Slope();
        m_nCenterLine = src.CenterLine();
    });
}

// ---- geometry ------------------------------------------------------------

short PnDbDiameterDim::Enquire(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                               PnPtrList& others, short& ext1, short& ext2, short mode,
                               short& shown1, short& shown2, PnGeMatrix& m1, PnGeMatrix& m2) const {
    _ARROW arrow = Arrow();
    // Set before the layout and not passed to it: this kind reports -1 for both extension indices.
    ext1 = -1;
    ext2 = -1;
    PsDimText* text = Text();
    PnGePoint none[4];
    GfEnqDiameterLine(m_nDimType, m_nCenterLine, m_nArcType, m_centre, m_dRadius, m_dStartAngle,
                      m_dEndAngle, m_pick, m_nSlope, &arrow, text ? text->box : none, lineCount,
                      arcCount, lines, arcs, others, shown1, shown2, m1, m2);
    // The edges go in behind the lines of the layout, so this has to follow it, and the caller's
    // array must have room for them too.
    if (mode && text)
        pndim::AppendBoxEdges(text->box, lineCount, lines);
    return 1;
}

void PnDbDiameterDim::SetMBox() {
    SetKindMBox();
}

short PnDbDiameterDim::Draw(PnGL* gl) {
    return DrawKind(gl, false);
}

// ---- text ------------------------------------------------------------------

double PnDbDiameterDim::SlopeAngle(const PnGePoint& pick) const {
    // Only slope 1 turns the text along the line from the centre to the given point; every other
    // value gives level text.
    double a = 0.0;
    if (m_nSlope == 1)
        GfDimTextAngleFromVec(m_centre.UnitVector(pick), &a);
    return a;
}

void PnDbDiameterDim::MoveTextLine(PnGePoint point, int, short& constrain) {
    // Without a text nothing moves, the pick point included.
    PsDimText* text = Text();
    if (!text)
        return;
    PnGePoint P = point;
    // A constrained drag slides along the line from the centre through the old pick point. With
    // the centre at (0,0), the pick at (3,4) and the cursor at (10,0), u is (0.6,0.8), the product
    // is 6 and P is (3.6,4.8).
    if (constrain) {
        const PnGeVector u = m_centre.UnitVector(m_pick);
        P = m_centre + u * (point - m_centre).DotProduct(u);
    }
    // Placements 2 and 3 turn into 0 and 1 before the layout below reads the flag.
    if (LocFlag() == 2)
        SetLocFlag(0);
    else if (LocFlag() == 3)
        SetLocFlag(1);
    // The angle is taken for the new point P, since m_pick still holds the old one here.
    const double a = SlopeAngle(P);
    GfFindTextBoxPoints(a, text->width, text->height, text->box, LocFlag(), TextOffset(), 0, 0, 0);
    // The layout puts the box about the origin; this carries it to the text point.
    GfTransPoints(P.x, P.y, 4, text->box);
    text->position = text->box[0];
    text->angle = a;
    m_pick = P;
    SetMBox();
}

void PnDbDiameterDim::MoveTextLineMotion(PnGePoint point, short constrain) {
    PsDimText* text = Text();
    if (!text)
        return;
    PnGePoint P = point;
    if (constrain) {
        const PnGeVector u = m_centre.UnitVector(m_pick);
        P = m_centre + u * (point - m_centre).DotProduct(u);
    }
    // Saved ahead of the layout, which overwrites the box. Restore then puts back the text and
    // m_pick, so a drag leaves no trace in the dimension.
    const pndim::SavedText saved(*text, m_pick);
    GfFindTextBoxPoints(SlopeAngle(P), text->width, text->height, text->box, LocFlag(),
                        TextOffset(), 0, 0, 0);
    GfTransPoints(P.x, P.y, 4, text->box);
    m_pick = P;
    pndim::ShowRubberband(*this);
    saved.Restore(*text, m_pick);
}

PnDbEntity* PnDbDiameterDim::_Xform(const PnGeMatrix& m) {
    PsDimText* text = Text();
    // The old middle must be read before the base transform runs; it is then moved by the same
    // matrix further down.
    const PnGePoint oldMid = text ? pndim::BoxMiddle(text->box) : PnGePoint();
    PnDbDimension::_Xform(m);
    m_centre.Xform(m);
    m_pick.Xform(m);
    // Start angle, end angle, radius and value are handed over together, so that they stay in step
    // with one another.
    pndim::XformArc(m, m_dStartAngle, m_dEndAngle, m_dRadius, m_dValue);
    if (!text) {
        SetMBox();
        return nullptr;
    }
    // Runs after centre and pick point have moved, so a radial text takes its angle from the new
    // positions. A slope other than 0 or 1 keeps the angle it has.
    if (m_nSlope == 0)
        text->angle = 0.0;
    else if (m_nSlope == 1)
        GfDimTextAngleFromVec(m_centre.UnitVector(m_pick), &text->angle);
    pndim::TextRebuild how;
    how.factor = GfDimLengthFactor(Unit()) * Scale();
    // The number comes from the transformed radius: 12.5 at factor 1 reads 12.5 for kind 206 and
    // 25 for 207.
    how.number = how.factor * m_dRadius * (m_nDimType == 207 ? 2.0 : 1.0);
    how.commas = (LocalFlags() & kCommas) ? 1 : 0;
    how.showUnit = (LocalFlags() & kShowUnit) ? 1 : 0;
    how.unit = Unit();
    how.value = GfFormatDimValue(Decimal(), how.number, how.commas, how.showUnit, how.unit);
    if (m_nDimType == 207) {
        // In a double-byte font the diameter mark takes two bytes, and both must be inserted
        // together. Other fonts get a one-byte mark, with 0 for the second byte.
        if (GfIsDoubleByteFont(FontFile()))
            GfInsertChar(how.value, 1, static_cast<char>(kDbDiameter[0]),
                         static_cast<char>(kDbDiameter[1]));
        else
            GfInsertChar(how.value, 1, kDimDiameterMark, 0);
    } else {
        GfInsertChar(how.value, 1, 'R', 0);
    }
    PnGePoint mid = oldMid;
    mid.Xform(m);
    // The box is rebuilt around the moved middle, with the moved pick point as reference, so both
    // must be final before this call.
    pndim::RebuildText(*this, *text, how, mid, m_pick);
    SetMBox();
    return nullptr;
}
