// The chamfer dimension and the big radius: records, copies, geometry from
// their layouts, text moves and the text kept in step with transforms.
#include <cmath>
#include <string>

#include "PnDimKindForms.h"
#include "pnstore/PnEntityForms.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDimAnnot.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimTextEdit.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

// Two dimension kinds share one pattern here: each keeps its own geometry beside the text record
// held by the common dimension base. Enquire hands geometry and text box to a layout function,
// which fills the caller's arrays with lines and arcs. A text move either commits a new text point
// (MoveTextLine) or shows it once and puts the old state back (MoveTextLineMotion). _Xform moves
// the geometry first and then rebuilds number and text box from the moved values, so that order
// matters. Constructors, committed moves and transforms end with SetMBox, because it must see the
// final geometry and text.
PN_IMPLEMENT_SERIAL(PnDbChamferDim, PnDbDimension, 0)
PN_IMPLEMENT_SERIAL(PnDbBigRadiusDim, PnDbDimension, 0)

namespace {

pndim::TextRebuild NumberText(const PnDbDimension& d, double length, char mark) {
    pndim::TextRebuild how;
    // Two factors combine: the one for the unit and the dimension's own scale. With 0.1 and 10 the
    // factor is 1, and a length of 5 is written as 5.
    how.factor = GfDimLengthFactor(d.Unit()) * d.Scale();
    how.number = how.factor * length;
    // The flag bits are reduced to 1 or 0, since the formatter takes them as separate switches and
    // not as bit masks.
    how.commas = (d.LocalFlags() & PnDbDimension::kCommas) ? 1 : 0;
    how.showUnit = (d.LocalFlags() & PnDbDimension::kShowUnit) ? 1 : 0;
    how.unit = d.Unit();
    how.value = GfFormatDimValue(d.Decimal(), how.number, how.commas, how.showUnit, how.unit);
    // Position 1 puts the mark in front of the number. The last argument is the second byte of a
    // two-byte mark; 0 means the mark has one byte.
    GfInsertChar(how.value, 1, mark, 0);
    return how;
}

} // namespace

// ---- chamfer ---------------------------------------------------------------

PnDbChamferDim::PnDbChamferDim() = default;

// Two constructors differ in the order and constness of the style pair: here the read-only data
// comes before the record. The argument types alone pick the overload, so a changed const on a
// caller's pointer can select the other one or none.
PnDbChamferDim::PnDbChamferDim(const PnDbObject* owner, short colour,
                               const PnDbLinetypeTableRecord* ltype, double width, double scale,
                               const PnDbLayerTableRecord* layer, PsDimText* text,
                               const PsDimStyleRecordData* data,
                               const PnDbDimStyleTableRecord* record, short commas, short showUnit,
                               short horizontal, short rightSide, short innerSide,
                               const PnGeLine& line, const PnGePoint& pick, double dist,
                               short option)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, data, record, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_line(line), m_pick(pick), m_dDist(dist), m_nOption(option) {
    // The body runs after the base and all members are set, so edge, text point and text are
    // complete when the box is taken.
    SetMBox();
}

// Takes the style record before its data, both writable, and hands them to the base in that order.
PnDbChamferDim::PnDbChamferDim(const PnDbObject* owner, short colour,
                               const PnDbLinetypeTableRecord* ltype, double width, double scale,
                               const PnDbLayerTableRecord* layer, PsDimText* text,
                               PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data,
                               short commas, short showUnit, short horizontal, short rightSide,
                               short innerSide, const PnGeLine& line, const PnGePoint& pick,
                               double dist, short option)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, record, data, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_line(line), m_pick(pick), m_dDist(dist), m_nOption(option) {
    SetMBox();
}

// The field order is the record format: ReadOwn must take the same fields in the same order and
// with the same withZ, or each later value is read from the wrong place.
void PnDbChamferDim::WriteOwn(PnArchive& ar, bool withZ) const {
    pnent::WritePoint(ar, m_line.StartPt(), withZ);
    pnent::WritePoint(ar, m_line.EndPt(), withZ);
    pnent::WritePoint(ar, m_pick, withZ);
    ar << m_dDist << m_nOption;
}

void PnDbChamferDim::ReadOwn(PnArchive& ar, bool withZ) {
    // The edge's ends go through locals, and m_line is set after the last field has been read.
    PnGePoint a, b;
    pnent::ReadPoint(ar, a, withZ, "chamfer start");
    pnent::ReadPoint(ar, b, withZ, "chamfer end");
    pnent::ReadPoint(ar, m_pick, withZ, "chamfer text point");
    m_dDist = pnent::ReadFinite(ar, "chamfer distance");
    ar >> m_nOption;
    // The record holds two bare points, so the line's type is not stored; it is set to a segment
    // here.
    m_line.Set(a, b, kPeSegment);
}

PNDIM_ARCHIVED_KIND_FORMS(PnDbChamferDim)

PnDbObject& PnDbChamferDim::SetDataFrom(const PnDbObject* other) {
    // Copies this kind's own fields. A new member has to be added here as well as in WriteOwn and
    // ReadOwn, or copies lose it.
    return pndim::CopyFields(*this, other, [this](const PnDbChamferDim& src) {
        m_line = src.Line();
        m_pick = src.PickPt();
        m_dDist = src.Dist();
        m_nOption = src.Option();
    });
}

short PnDbChamferDim::Enquire(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                              PnPtrList& others, short& ext1, short& ext2, short mode,
                              short& shown1, short& shown2, PnGeMatrix& m1, PnGeMatrix& m2) const {
    // Both extension indices are reported as -1 for this kind, whatever the layout returns.
    ext1 = -1;
    ext2 = -1;
    _ARROW arrow = Arrow();
    PsDimText* text = Text();
    // Without a text the layout still gets an array of four points, so it has no null box to
    // handle.
    PnGePoint none[4];
    GfEnqChamferDim(m_nOption, m_line, m_pick, &arrow, text ? text->box : none, lineCount, arcCount,
                    lines, arcs, others, shown1, shown2, m1, m2);
    // This follows the layout because the box edges are added after the lines already counted in
    // lineCount. The caller's array needs room for both.
    if (mode && text)
        pndim::AppendBoxEdges(text->box, lineCount, lines);
    return 0;
}

void PnDbChamferDim::SetMBox() {
    SetKindMBox();
}

short PnDbChamferDim::Draw(PnGL* gl) {
    return DrawKind(gl, false);
}

// Sideways distance that takes level text away from the edge: half the width plus one and a half
// heights. For w = 10 and h = 4 that is 5 + 2 + 4 = 11. It is -11 when the edge's middle lies
// right of the point, else 11, also when both have the same x.
double PnDbChamferDim::SideShift(const PnGePoint& at, double w, double h) const {
    const double d = w / 2 + h / 2 + h;
    const double midX = (m_line.StartPt().x + m_line.EndPt().x) / 2;
    return midX > at.x ? -d : d;
}

// Shared by the committed move and the preview. It gives the text point Q and the distance, and
// lays the text box out at Q, but leaves m_pick and m_dDist to the caller. On false the box has
// not been touched. Without a text it still gives Q and returns true.
bool PnDbChamferDim::PlaceText(const PnGePoint& point, short constrain, PnGePoint& Q,
                               double& dist) {
    PsDimText* text = Text();
    PnGePoint P = point;
    const PnGePoint M = (m_line.StartPt() + m_line.EndPt()) * 0.5;
    // A constrained move keeps the text on the line from the edge's middle through the present
    // text point. With the middle at (0,0), m_pick at (0,5) and the cursor at (3,8), u is (0,1)
    // and P becomes (0,8).
    if (constrain) {
        const PnGeVector u = M.UnitVector(m_pick);
        P = M + u * (point - M).DotProduct(u);
    }
    PnGeVector dir;
    if (!GfChamferCursorPoint(m_line.StartPt(), m_line.EndPt(), P, &Q, &dir, &dist))
        return false;
    if (!text)
        return true;
    double a = 0.0;
    GfDimTextAngleFromVec(dir, &a);
    const double w = text->width, h = text->height;
    // A nonzero option turns the text to the angle of dir. Option 0 keeps it level and moves it
    // aside instead, so that it does not lie across the edge.
    if (m_nOption != 0) {
        GfFindTextBoxPoints(a, w, h, text->box, LocFlag(), TextOffset(), 0, 0, 0);
    } else {
        // The shared dimension variables may be absent. When present they receive this text's
        // height and half height before the level box is laid out.
        if (gpDimVar) {
            gpDimVar->TextBoxHeight = h;
            gpDimVar->TextBoxHalfHeight = h / 2;
        }
        GfFindTextBoxPoints(0.0, w, h, text->box, LocFlag(), TextOffset(), 0, 0, 0);
        GfTransPoints(SideShift(Q, w, h), 0.0, 4, text->box);
    }
    // The box was laid out about the origin, so the translation by Q comes last, for both options.
    GfTransPoints(Q.x, Q.y, 4, text->box);
    return true;
}

void PnDbChamferDim::MoveTextLine(PnGePoint point, int, short& constrain) {
    // A moved text gives up placement 2 or 3 for 0 or 1. This comes before PlaceText, which passes
    // the flag to the box layout.
    if (LocFlag() == 2)
        SetLocFlag(0);
    else if (LocFlag() == 3)
        SetLocFlag(1);
    PnGePoint Q;
    double dist = m_dDist;
    // A cursor on the edge's line gives no text point: the text stays.
    if (!PlaceText(point, constrain, Q, dist))
        return;
    // The new distance and text point are stored after PlaceText has succeeded. m_pick must keep
    // its old value until then, because the constraint is measured from it.
    m_dDist = dist;
    if (PsDimText* text = Text())
        text->position = text->box[0];
    m_pick = Q;
    SetMBox();
}

void PnDbChamferDim::MoveTextLineMotion(PnGePoint point, short constrain) {
    PsDimText* text = Text();
    if (!text)
        return;
    // Taken before PlaceText, which overwrites the text box in place.
    const pndim::SavedText saved(*text, m_pick);
    PnGePoint Q;
    // The preview's distance is dropped, so a drag leaves m_dDist as it was.
    double scratch = 0.0;
    if (PlaceText(point, constrain, Q, scratch)) {
        m_pick = Q;
        pndim::ShowRubberband(*this);
    }
    // Reached whether or not a point was found; an early return above would have to restore as
    // well.
    saved.Restore(*text, m_pick);
}

PnDbEntity* PnDbChamferDim::_Xform(const PnGeMatrix& m) {
    PsDimText* text = Text();
    // The box's middle is taken before the base transform, which has access to the text. It is
    // transformed separately further down.
    const PnGePoint oldMid = text ? pndim::BoxMiddle(text->box) : PnGePoint();
    PnDbDimension::_Xform(m);
    PnGePoint a = m_line.StartPt(), b = m_line.EndPt();
    a.Xform(m);
    b.Xform(m);
    m_line.SetStartPt(a);
    m_line.SetEndPt(b);
    m_pick.Xform(m);
    double scale = 1.0, angle = 0.0;
    // The distance is a plain number, so it is scaled by hand: under a scale of 2, 3 becomes 6. A
    // matrix that CheckNormal reports as kNotNormal has no single scale, and the distance stays.
    if (m.CheckNormal(scale, angle) != PnGeMatrix::kNotNormal)
        m_dDist *= scale;
    if (!text) {
        SetMBox();
        return nullptr;
    }
    // Option 0 stays level even under a rotation, and option 1 follows the moved edge. Any other
    // option keeps the angle that the base transform left.
    if (m_nOption == 0)
        text->angle = 0.0;
    else if (m_nOption == 1)
        GfDimTextAngleFromVec(PnGeVector::VecSubNormal(b, a), &text->angle);
    // The number is the leg of a 45 degree chamfer and not the edge's length. An edge from (0,0)
    // to (3,3) is about 4.243 long; divided by the root of 2 it gives 3.
    const pndim::TextRebuild how = NumberText(*this, a.DistanceTo(b) / std::sqrt(2.0), 'C');
    PnGePoint mid = oldMid;
    mid.Xform(m);
    pndim::RebuildText(*this, *text, how, mid, m_pick);
    // The sideways shift of level text is applied again to the rebuilt box, with the rebuilt
    // text's width and height. Placements 2 and 3 are left where RebuildText put them.
    if (m_nOption == 0 && LocFlag() != 2 && LocFlag() != 3) {
        GfTransPoints(SideShift(m_pick, text->width, text->height), 0.0, 4, text->box);
        text->position = text->box[0];
    }
    SetMBox();
    return nullptr;
}

void PnDbChamferDim::UpdateWithDrawScale(double scale) {
    // The base goes first, so the update for this kind works on a dimension already at the new
    // draw scale.
    PnDbDimension::UpdateWithDrawScale(scale);
    GfUpdateOfChamfer(this);
}

// ---- big radius ------------------------------------------------------------

PnDbBigRadiusDim::PnDbBigRadiusDim() = default;

PnDbBigRadiusDim::PnDbBigRadiusDim(const PnDbObject* owner, short colour,
                                   const PnDbLinetypeTableRecord* ltype, double width, double scale,
                                   const PnDbLayerTableRecord* layer, PsDimText* text,
                                   const PsDimStyleRecordData* data,
                                   const PnDbDimStyleTableRecord* record, short commas,
                                   short showUnit, short horizontal, short rightSide,
                                   short innerSide, const PnGePoint& centre, double radius,
                                   const PnGePoint& start, const PnGePoint& pick, double value,
                                   const PnGeVector& dir)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, data, record, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_centre(centre), m_dRadius(radius), m_start(start), m_pick(pick), m_dValue(value),
      m_dir(dir) {
    // The horizontal flag overrides the angle the text record came with, and does so before the
    // box is taken.
    if (horizontal && Text())
        Text()->angle = 0.0;
    SetMBox();
}

// Same fields as the constructor above, with the style record ahead of its data and both writable.
PnDbBigRadiusDim::PnDbBigRadiusDim(const PnDbObject* owner, short colour,
                                   const PnDbLinetypeTableRecord* ltype, double width, double scale,
                                   const PnDbLayerTableRecord* layer, PsDimText* text,
                                   PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data,
                                   short commas, short showUnit, short horizontal, short rightSide,
                                   short innerSide, const PnGePoint& centre, double radius,
                                   const PnGePoint& start, const PnGePoint& pick, double value,
                                   const PnGeVector& dir)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, record, data, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_centre(centre), m_dRadius(radius), m_start(start), m_pick(pick), m_dValue(value),
      m_dir(dir) {
    if (horizontal && Text())
        Text()->angle = 0.0;
    SetMBox();
}

void PnDbBigRadiusDim::WriteOwn(PnArchive& ar, bool withZ) const {
    pnent::WritePoint(ar, m_centre, withZ);
    ar << m_dRadius;
    pnent::WritePoint(ar, m_start, withZ);
    pnent::WritePoint(ar, m_pick, withZ);
    ar << m_dValue;
    // The direction is written in the form of a point, so with withZ off its z is left out like
    // that of the points.
    pnent::WritePoint(ar, PnGePoint(m_dir), withZ);
}

void PnDbBigRadiusDim::ReadOwn(PnArchive& ar, bool withZ) {
    pnent::ReadPoint(ar, m_centre, withZ, "big radius centre");
    m_dRadius = pnent::ReadFinite(ar, "big radius");
    pnent::ReadPoint(ar, m_start, withZ, "big radius start");
    pnent::ReadPoint(ar, m_pick, withZ, "big radius text point");
    m_dValue = pnent::ReadFinite(ar, "big radius value");
    // The reader fills points, so the direction passes through one and is turned back into a
    // vector.
    PnGePoint dir;
    pnent::ReadPoint(ar, dir, withZ, "big radius direction");
    m_dir = PnGeVector(dir);
}

PNDIM_ARCHIVED_KIND_FORMS(PnDbBigRadiusDim)

PnDbObject& PnDbBigRadiusDim::SetDataFrom(const PnDbObject* other) {
    return pndim::CopyFields(*this, other, [this](const PnDbBigRadiusDim& src) {
        m_centre = src.CenterPt();
        m_dRadius = src.Radius();
        m_start = src.StartPt();
        m_pick = src.PickPt();
        m_dValue = src.Value();
        m_dir = src.DirVector();
    });
}

short PnDbBigRadiusDim::Enquire(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                                PnPtrList& others, short& ext1, short& ext2, short mode,
                                short& shown1, short& shown2, PnGeMatrix& m1,
                                PnGeMatrix& m2) const {
    ext1 = -1;
    ext2 = -1;
    _ARROW arrow = Arrow();
    PsDimText* text = Text();
    PnGePoint none[4];
    // Besides the geometry, this layout is told whether the text is to stand horizontal.
    GfEnqBigRadius(m_centre, m_dRadius, m_dir, m_start, m_pick, &arrow, text ? text->box : none,
                   lineCount, arcCount, lines, arcs, others, shown1, shown2, m1, m2,
                   DimTextHorizontal());
    if (mode && text)
        pndim::AppendBoxEdges(text->box, lineCount, lines);
    return 1;
}

void PnDbBigRadiusDim::SetMBox() {
    // The box edges of mode 1 hold the text box even where the jogged
    // line stops short of it.
    SetKindMBox();
}

short PnDbBigRadiusDim::Draw(PnGL* gl) {
    return DrawKind(gl, false);
}

// Foot of the perpendicular from the point to the line through the centre along m_dir. With the
// centre at (0,0) and direction (1,0), (8,3) gives (8,0). m_dir must have unit length: with length
// 2 the foot would land four times as far out. Points behind the centre are not clamped.
PnGePoint PnDbBigRadiusDim::OnLine(const PnGePoint& point) const {
    return m_centre + m_dir * (point - m_centre).DotProduct(m_dir);
}

void PnDbBigRadiusDim::MoveTextLine(PnGePoint point, int, short&) {
    const PnGePoint P = OnLine(point);
    if (LocFlag() == 2)
        SetLocFlag(0);
    else if (LocFlag() == 3)
        SetLocFlag(1);
    // The box is moved by the difference between new and old text point, from (5,0) to (8,0) by 3
    // in x, so m_pick must be updated after it. Without a text, m_pick still moves.
    if (PsDimText* text = Text()) {
        GfTransPoints(P.x - m_pick.x, P.y - m_pick.y, 4, text->box);
        text->position = text->box[0];
    }
    m_pick = P;
    SetMBox();
}

void PnDbBigRadiusDim::MoveTextLineMotion(PnGePoint point, short) {
    PsDimText* text = Text();
    if (!text)
        return;
    const PnGePoint P = OnLine(point);
    // Text and text point are both saved before the box moves, as both are changed for the
    // preview.
    const pndim::SavedText saved(*text, m_pick);
    GfTransPoints(P.x - m_pick.x, P.y - m_pick.y, 4, text->box);
    m_pick = P;
    pndim::ShowRubberband(*this);
    saved.Restore(*text, m_pick);
}

PnDbEntity* PnDbBigRadiusDim::_Xform(const PnGeMatrix& m) {
    PsDimText* text = Text();
    const PnGePoint oldMid = text ? pndim::BoxMiddle(text->box) : PnGePoint();
    PnDbDimension::_Xform(m);
    m_centre.Xform(m);
    m_start.Xform(m);
    m_pick.Xform(m);
    m_dir.Xform(m);
    double scale = 1.0, angle = 0.0;
    // Radius and value are scaled together. For a matrix without a single scale both keep their
    // numbers, and the direction keeps the length the matrix gave it.
    if (m.CheckNormal(scale, angle) != PnGeMatrix::kNotNormal) {
        m_dRadius *= scale;
        m_dValue *= scale;
        // The direction stays of unit length under a similarity.
        m_dir.Normalize();
    }
    if (!text) {
        SetMBox();
        return nullptr;
    }
    GfDimTextAngleFromVec(m_dir, &text->angle);
    // The text is written from the scaled radius, so a radius of 100 under a scale of 2 reads 200
    // at factor 1.
    const pndim::TextRebuild how = NumberText(*this, m_dRadius, 'R');
    PnGePoint mid = oldMid;
    mid.Xform(m);
    pndim::RebuildText(*this, *text, how, mid, m_pick);
    SetMBox();
    return nullptr;
}

void PnDbBigRadiusDim::UpdateWithDrawScale(double scale) {
    PnDbDimension::UpdateWithDrawScale(scale);
    GfUpdateOfBigRadius(this);
}
