// The angular and arc-length dimensions: their definition points, their
// records, the text kept along the dimension arc, and their geometry from
// the arc layouts.
#include <cmath>
#include <string>
#include <utility>

#include "PnDimKindForms.h"
#include "pnstore/PnEntityForms.h"
#include "pnshape/GfGeometry.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

// Each kind stores its definition (vertex and two lines, or centre, radius and angles) with a pick
// point and a value, and Enquire passes these with the text box to an arc layout that fills the
// caller's lines and arcs. Text moves run through shared helpers that take the kind's m_pick by
// reference, so that box and pick point change together. The motion helper writes the same fields
// only for the rubber band and then puts them back. A transform changes the definition first, then
// rebuilds the text from the resulting numbers about the carried middle of the old box.
// Constructors, lasting text moves and transforms finish with SetMBox, because the bounding box
// depends on all of this.
PN_IMPLEMENT_SERIAL(PnDbAngularDim, PnDbDimension, 0)
PN_IMPLEMENT_SERIAL(PnDbArcLengthDim, PnDbDimension, 0)

namespace {

// Angles reach OnArc and the length formula in degrees, while the maths library wants radians: 90
// * kDeg is about 1.5708.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Gives the point at deg degrees on the circle of radius r about c. For c (10, 0), r 5 and deg 90
// it is (10, 5). The z of c is dropped and the result lies at z 0.
PnGePoint OnArc(const PnGePoint& c, double r, double deg) {
    return {c.x + r * std::cos(deg * kDeg), c.y + r * std::sin(deg * kDeg), 0.0};
}

// The angle of a text running along the arc at P.
double AlongArc(const PnGePoint& centre, const PnGePoint& P) {
    double a = 0.0;
    // The angle is derived from the normalized radial direction between P and the centre, so the
    // distance of P from the centre has no influence on it.
    GfDimTextAngleFromVec(PnGeVector::VecSubNormal(P, centre), &a);
    return a;
}

// The new pick point of a text move: kept on the arc's circle with
// constrain, on the bisector of A and B in mode 2.
PnGePoint MovedPick(const PnGePoint& centre, const PnGePoint& pick, const PnGePoint& point,
                    short constrain) {
    // A free move takes the cursor point as it is, so the radius of the dimension arc may change
    // with it.
    if (!constrain)
        return point;
    // Only the direction comes from the cursor; the distance stays that of the old pick point.
    // With the centre at (0, 0), a pick point 5 away and the cursor at (30, 40), the direction is
    // (0.6, 0.8) and the result (3, 4).
    return centre + centre.UnitVector(point) * centre.DistanceTo(pick);
}

// Rewrites the four corners of text.box for a text at P. The record's position and angle are left
// to the caller, which lets the motion helper use this for a passing display.
void LayOut(PnDbDimension& d, PsDimText& text, double angle, const PnGePoint& P) {
    GfFindTextBoxPoints(angle, text.width, text.height, text.box, d.LocFlag(), d.TextOffset(),
                        d.DimTextHorizontal(), d.DimTextRightSide(), d.DimTextInnerSide());
    // The corners were found relative to the origin, so they still have to be shifted by P.
    GfTransPoints(P.x, P.y, 4, text.box);
}

// Turns location flag 2 into 0 and 3 into 1 and leaves other values alone, so among 0 to 3 the odd
// or even part survives a move of the text.
void DropLocation(PnDbDimension& d) {
    if (d.LocFlag() == 2)
        d.SetLocFlag(0);
    else if (d.LocFlag() == 3)
        d.SetLocFlag(1);
}

// What both kinds do with a text moved along their arc about centre, from
// a to b: the text laid out along the arc at the new pick point (in mode
// 2 on the arc's bisector).
void MoveAlongArc(PnDbDimension& d, const PnGePoint& centre, PnGePoint& pick,
                  const PnGePoint& point, int mode, short& constrain, const PnGePoint& a,
                  const PnGePoint& b) {
    // Without a text there is nothing to move, and the pick point then stays as well.
    PsDimText* text = d.Text();
    if (!text)
        return;
    // P is worked out from the old pick point. As pick refers to the object's own m_pick, it may
    // be overwritten only after this.
    PnGePoint P = MovedPick(centre, pick, point, constrain);
    // The bisector step follows the constrain step and starts from its result, so in mode 2 both
    // can act on the same move.
    if (mode == 2)
        P = GfAngularMidPoint(centre, a, b, P);
    // LayOut reads the location flag, so the flag has to be dropped first; otherwise the box would
    // be laid out for the old location.
    DropLocation(d);
    const double angle = AlongArc(centre, P);
    LayOut(d, *text, angle, P);
    // Position, angle and pick point are stored together with the new box. They describe one
    // placement, and a later move or transform starts from them.
    text->position = text->box[0];
    text->angle = angle;
    pick = P;
    d.SetMBox();
}

// The rubber band of that move; the text and the pick point stay.
void MoveAlongArcMotion(PnDbDimension& d, const PnGePoint& centre, PnGePoint& pick,
                        const PnGePoint& point, short constrain) {
    PsDimText* text = d.Text();
    if (!text)
        return;
    const PnGePoint P = MovedPick(centre, pick, point, constrain);
    // The copy has to be taken before LayOut overwrites the box. The location flag is not touched
    // in this helper, so it needs no saving.
    const pndim::SavedText saved(*text, pick);
    LayOut(d, *text, AlongArc(centre, P), P);
    // ShowRubberband is given only the dimension, so the trial pick point must stand in the object
    // while it draws, and Restore may come only afterwards.
    pick = P;
    pndim::ShowRubberband(d);
    saved.Restore(*text, pick);
}

// The text to the middle of the arc from a to b.
short ToArcMiddle(PnDbDimension& d, const PnGePoint& centre, PnGePoint& pick, const PnGePoint& a,
                  const PnGePoint& b) {
    // The old pick point is handed in along with the two arc ends, and M becomes the new pick
    // point even when the dimension has no text.
    const PnGePoint M = GfAngularMidPoint(centre, a, b, pick);
    GfPlaceDimTextOnArc(&d, centre, M);
    // The angle is set after the placing call, so the text ends up with the angle that runs along
    // the arc at M.
    if (PsDimText* text = d.Text())
        text->angle = AlongArc(centre, M);
    pick = M;
    d.SetMBox();
    return 1;
}

} // namespace

// ---- angular ---------------------------------------------------------------

PnDbAngularDim::PnDbAngularDim() = default;

// The two filling constructors differ only in how the style reaches the base class: here the data
// comes before the record and both are const, in the other the record comes first and both are
// mutable. Their bodies must stay alike.
PnDbAngularDim::PnDbAngularDim(
    const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype, double width,
    double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
    const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record, short commas,
    short showUnit, short horizontal, short rightSide, short innerSide, const PnGePoint& centre,
    const PnGePoint& start1, const PnGePoint& end1, const PnGePoint& start2, const PnGePoint& end2,
    const PnGePoint& pick, double value, short option)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, data, record, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_centre(centre), m_start{start1, start2}, m_end{end1, end2}, m_pick(pick), m_dValue(value),
      m_nOption(option) {
    // The bit is cleared whatever showUnit the caller passed, since an angle carries a degree mark
    // and no length unit. This agrees with _Xform, which formats the value with unit display off.
    SetBit(kShowUnit, 0);
    // Horizontal text overrides the angle that the creator put into the record.
    if (horizontal && Text())
        Text()->angle = 0.0;
    // The base constructor runs before the points of this class are set, so the bounding box can
    // be computed only here.
    SetMBox();
}

PnDbAngularDim::PnDbAngularDim(const PnDbObject* owner, short colour,
                               const PnDbLinetypeTableRecord* ltype, double width, double scale,
                               const PnDbLayerTableRecord* layer, PsDimText* text,
                               PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data,
                               short commas, short showUnit, short horizontal, short rightSide,
                               short innerSide, const PnGePoint& centre, const PnGePoint& start1,
                               const PnGePoint& end1, const PnGePoint& start2,
                               const PnGePoint& end2, const PnGePoint& pick, double value,
                               short option)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, record, data, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_centre(centre), m_start{start1, start2}, m_end{end1, end2}, m_pick(pick), m_dValue(value),
      m_nOption(option) {
    SetBit(kShowUnit, 0);
    if (horizontal && Text())
        Text()->angle = 0.0;
    SetMBox();
}

// The order is the format: vertex, both starts, both ends, pick point, value, option. ReadOwn must
// take the fields in the same order and with the same withZ, or later fields are read from the
// wrong bytes.
void PnDbAngularDim::WriteOwn(PnArchive& ar, bool withZ) const {
    pnent::WritePoint(ar, m_centre, withZ);
    pnent::WritePoint(ar, m_start[0], withZ);
    pnent::WritePoint(ar, m_start[1], withZ);
    pnent::WritePoint(ar, m_end[0], withZ);
    pnent::WritePoint(ar, m_end[1], withZ);
    pnent::WritePoint(ar, m_pick, withZ);
    ar << m_dValue << m_nOption;
}

void PnDbAngularDim::ReadOwn(PnArchive& ar, bool withZ) {
    pnent::ReadPoint(ar, m_centre, withZ, "angular dimension vertex");
    pnent::ReadPoint(ar, m_start[0], withZ, "angular dimension point");
    pnent::ReadPoint(ar, m_start[1], withZ, "angular dimension point");
    pnent::ReadPoint(ar, m_end[0], withZ, "angular dimension point");
    pnent::ReadPoint(ar, m_end[1], withZ, "angular dimension point");
    pnent::ReadPoint(ar, m_pick, withZ, "angular dimension pick point");
    // The value is read through ReadFinite, while the option below is taken from the archive
    // directly.
    m_dValue = pnent::ReadFinite(ar, "angular dimension value");
    ar >> m_nOption;
}

PNDIM_ARCHIVED_KIND_FORMS(PnDbAngularDim)

PnDbObject& PnDbAngularDim::SetDataFrom(const PnDbObject* other) {
    return pndim::CopyFields(*this, other, [this](const PnDbAngularDim& src) {
        // The lambda copies what this kind adds to the base class. A new field needs a line here
        // as well as in WriteOwn and ReadOwn.
        m_centre = src.CenterPt();
        m_start[0] = src.StartPt1();
        m_start[1] = src.StartPt2();
        m_end[0] = src.EndPt1();
        m_end[1] = src.EndPt2();
        m_pick = src.PickPt();
        m_dValue = src.Value();
        m_nOption = src.Option();
    });
}

short PnDbAngularDim::Enquire(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                              PnPtrList& others, short& ext1, short& ext2, short mode,
                              short& shown1, short& shown2, PnGeMatrix& m1, PnGeMatrix& m2) const {
    _ARROW arrow = Arrow();
    _D_A_ATTR attr = pndim::ExtensionAttr<_D_A_ATTR>(*this);
    PsDimText* text = Text();
    // A dimension without text still has to hand four points to the layout, so these default
    // points take the place of its box.
    PnGePoint none[4];
    PnGePoint first[2] = {m_start[0], m_start[1]};
    PnGePoint second[2] = {m_end[0], m_end[1]};
    GfEnqAngularDim(m_centre, first, second, m_pick, &arrow, &attr, text ? text->box : none,
                    lineCount, arcCount, lines, arcs, others, shown1, shown2, m1, m2,
                    DimTextHorizontal(), ext1, ext2, Ext1(), Ext2());
    // With a nonzero mode the edges of the text box are added after the layout's own lines and
    // lineCount grows, so the caller's array needs room for them too.
    if (mode && text)
        pndim::AppendBoxEdges(text->box, lineCount, lines);
    return 1;
}

void PnDbAngularDim::SetMBox() {
    SetKindMBox();
}

short PnDbAngularDim::Draw(PnGL* gl) {
    return DrawKind(gl, true);
}

void PnDbAngularDim::MoveTextLine(PnGePoint point, int mode, short& constrain) {
    // The bisector needs a point on each arm as seen from the vertex, so each line's direction is
    // attached to the centre. A line from (2, 0) to (5, 0) with the vertex at (0, 0) gives (3, 0).
    MoveAlongArc(*this, m_centre, m_pick, point, mode, constrain,
                 m_centre + (m_end[0] - m_start[0]), m_centre + (m_end[1] - m_start[1]));
}

void PnDbAngularDim::MoveTextLineMotion(PnGePoint point, short constrain) {
    MoveAlongArcMotion(*this, m_centre, m_pick, point, constrain);
}

short PnDbAngularDim::MoveTextToMiddle() {
    return ToArcMiddle(*this, m_centre, m_pick, m_end[0], m_end[1]);
}

PnDbEntity* PnDbAngularDim::_Xform(const PnGeMatrix& m) {
    PnDbDimension::_Xform(m);
    PsDimText* text = Text();
    const PnGePoint oldMid = text ? pndim::BoxMiddle(text->box) : PnGePoint();
    m_centre.Xform(m);
    m_pick.Xform(m);
    // Only the kind returned by CheckNormal decides anything here; the scale and angle it fills
    // are not used.
    double scale = 1.0, angle = 0.0;
    // A mirror turns the angle round: the lines change places so that it
    // still runs counter-clockwise from line 1 to line 2.
    if (m.CheckNormal(scale, angle) != PnGeMatrix::kRotation) {
        // Starts and ends are swapped together, so each line keeps its own two points and only the
        // numbering changes.
        std::swap(m_start[0], m_start[1]);
        std::swap(m_end[0], m_end[1]);
    }
    for (PnGePoint* p : {&m_start[0], &m_start[1], &m_end[0], &m_end[1]})
        p->Xform(m);
    // With no text to rebuild, the moved points need only a new bounding box.
    if (!text) {
        SetMBox();
        return nullptr;
    }
    GfDimTextAngleFromVec(PnGeVector::VecSubNormal(m_pick, m_centre), &text->angle);
    pndim::TextRebuild how;
    // The stored value goes into the text unchanged, without a factor or unit, because scaling a
    // drawing does not change an angle.
    how.number = m_dValue;
    how.commas = (LocalFlags() & kCommas) ? 1 : 0;
    how.limitCommasFromOld = true;
    how.value = GfFormatDimValue(Decimal(), m_dValue, how.commas, 0, 0);
    // The degree mark must suit the font: a double-byte font takes the two bytes of kDbDegree,
    // another font the single mark with 0 for the second byte.
    if (GfIsDoubleByteFont(FontFile()))
        GfInsertCharInEnd(how.value, static_cast<char>(kDbDegree[0]),
                          static_cast<char>(kDbDegree[1]));
    else
        GfInsertCharInEnd(how.value, kDimDegreeMark, 0);
    how.horizontal = DimTextHorizontal();
    how.rightSide = DimTextRightSide();
    how.innerSide = DimTextInnerSide();
    PnGePoint mid = oldMid;
    mid.Xform(m);
    pndim::RebuildText(*this, *text, how, mid, m_pick);
    SetMBox();
    return nullptr;
}

// ---- arc length ------------------------------------------------------------

PnDbArcLengthDim::PnDbArcLengthDim() = default;

// The arguments run radius, start angle, end angle, whereas the archive stores the radius last.
// Unlike the angular kind, this one keeps the showUnit choice, since its value is a length.
PnDbArcLengthDim::PnDbArcLengthDim(
    const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype, double width,
    double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
    const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record, short commas,
    short showUnit, short horizontal, short rightSide, short innerSide, const PnGePoint& centre,
    double radius, double startAngle, double endAngle, const PnGePoint& pick, double value)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, data, record, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_centre(centre), m_dStartAngle(startAngle), m_dEndAngle(endAngle), m_dRadius(radius),
      m_pick(pick), m_dValue(value) {
    if (horizontal && Text())
        Text()->angle = 0.0;
    SetMBox();
}

PnDbArcLengthDim::PnDbArcLengthDim(const PnDbObject* owner, short colour,
                                   const PnDbLinetypeTableRecord* ltype, double width, double scale,
                                   const PnDbLayerTableRecord* layer, PsDimText* text,
                                   PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data,
                                   short commas, short showUnit, short horizontal, short rightSide,
                                   short innerSide, const PnGePoint& centre, double radius,
                                   double startAngle, double endAngle, const PnGePoint& pick,
                                   double value)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, record, data, commas, showUnit,
                    horizontal, rightSide, innerSide),
      m_centre(centre), m_dStartAngle(startAngle), m_dEndAngle(endAngle), m_dRadius(radius),
      m_pick(pick), m_dValue(value) {
    if (horizontal && Text())
        Text()->angle = 0.0;
    SetMBox();
}

void PnDbArcLengthDim::WriteOwn(PnArchive& ar, bool withZ) const {
    pnent::WritePoint(ar, m_centre, withZ);
    // Start angle, end angle and radius are written as bare numbers in a row, so ReadOwn depends
    // on exactly this order.
    ar << m_dStartAngle << m_dEndAngle << m_dRadius;
    pnent::WritePoint(ar, m_pick, withZ);
    ar << m_dValue;
}

void PnDbArcLengthDim::ReadOwn(PnArchive& ar, bool withZ) {
    pnent::ReadPoint(ar, m_centre, withZ, "arc-length dimension centre");
    m_dStartAngle = pnent::ReadFinite(ar, "arc-length dimension start angle");
    m_dEndAngle = pnent::ReadFinite(ar, "arc-length dimension end angle");
    m_dRadius = pnent::ReadFinite(ar, "arc-length dimension radius");
    pnent::ReadPoint(ar, m_pick, withZ, "arc-length dimension pick point");
    m_dValue = pnent::ReadFinite(ar, "arc-length dimension value");
}

PNDIM_ARCHIVED_KIND_FORMS(PnDbArcLengthDim)

PnDbObject& PnDbArcLengthDim::SetDataFrom(const PnDbObject* other) {
    return pndim::CopyFields(*this, other, [this](const PnDbArcLengthDim& src) {
        m_centre = src.CenterPt();
        m_dStartAngle = src.StartAngle();
        m_dEndAngle = src.EndAngle();
        m_dRadius = src.Radius();
        m_pick = src.PickPt();
        m_dValue = src.Value();
    });
}

short PnDbArcLengthDim::Enquire(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                                PnPtrList& others, short& ext1, short& ext2, short mode,
                                short& shown1, short& shown2, PnGeMatrix& m1,
                                PnGeMatrix& m2) const {
    _ARROW arrow = Arrow();
    _D_A_L_ATTR attr = pndim::ExtensionAttr<_D_A_L_ATTR>(*this);
    PsDimText* text = Text();
    PnGePoint none[4];
    GfEnqArcDim(m_centre, m_dStartAngle, m_dEndAngle, m_dRadius, m_pick, &arrow, &attr,
                text ? text->box : none, lineCount, arcCount, lines, arcs, others, shown1, shown2,
                m1, m2, DimTextHorizontal(), ext1, ext2, Ext1(), Ext2());
    // As for the angular kind, the box edges are appended after the layout has set the line count.
    if (mode && text)
        pndim::AppendBoxEdges(text->box, lineCount, lines);
    return 1;
}

void PnDbArcLengthDim::SetMBox() {
    SetKindMBox();
}

short PnDbArcLengthDim::Draw(PnGL* gl) {
    return DrawKind(gl, true);
}

void PnDbArcLengthDim::MoveTextLine(PnGePoint point, int mode, short& constrain) {
    // This kind stores no arc ends, so they are derived from radius and angles. About (0, 0) with
    // radius 10 and angles 0 and 90 they are (10, 0) and (0, 10).
    MoveAlongArc(*this, m_centre, m_pick, point, mode, constrain,
                 OnArc(m_centre, m_dRadius, m_dStartAngle),
                 OnArc(m_centre, m_dRadius, m_dEndAngle));
}

void PnDbArcLengthDim::MoveTextLineMotion(PnGePoint point, short constrain) {
    MoveAlongArcMotion(*this, m_centre, m_pick, point, constrain);
}

short PnDbArcLengthDim::MoveTextToMiddle() {
    return ToArcMiddle(*this, m_centre, m_pick, OnArc(m_centre, m_dRadius, m_dStartAngle),
                       OnArc(m_centre, m_dRadius, m_dEndAngle));
}

PnDbEntity* PnDbArcLengthDim::_Xform(const PnGeMatrix& m) {
    PsDimText* text = Text();
    // The middle is taken before the base class sees the matrix, because it is carried through m
    // separately further down.
    const PnGePoint oldMid = text ? pndim::BoxMiddle(text->box) : PnGePoint();
    PnDbDimension::_Xform(m);
    m_centre.Xform(m);
    m_pick.Xform(m);
    // The arc's angles, radius and value are passed together to be brought up to date, also when
    // there is no text. The length below relies on the new angles and radius.
    pndim::XformArc(m, m_dStartAngle, m_dEndAngle, m_dRadius, m_dValue);
    if (!text) {
        SetMBox();
        return nullptr;
    }
    // The text keeps running along the arc (its stored angle would stand
    // crosswise after a turn).
    text->angle = DimTextHorizontal() ? 0.0 : AlongArc(m_centre, m_pick);
    // Arc length is the sweep in radians times the radius: a sweep of 90 degrees at radius 10
    // gives about 15.708.
    const double L = GfSpecificAngle(m_dEndAngle - m_dStartAngle) * kDeg * m_dRadius;
    pndim::TextRebuild how;
    // The factor joins the unit conversion with the dimension's scale and is also kept in the
    // rebuild data. With a factor of 2, a length of 15.708 is shown as 31.416.
    how.factor = GfDimLengthFactor(Unit()) * Scale();
    how.number = how.factor * L;
    how.commas = (LocalFlags() & kCommas) ? 1 : 0;
    how.showUnit = (LocalFlags() & kShowUnit) ? 1 : 0;
    how.unit = Unit();
    how.value = GfFormatDimValue(Decimal(), how.number, how.commas, how.showUnit, how.unit);
    how.horizontal = DimTextHorizontal();
    how.rightSide = DimTextRightSide();
    how.innerSide = DimTextInnerSide();
    PnGePoint mid = oldMid;
    // The old middle goes through the same matrix as the arc, so the rebuilt text keeps its place
    // relative to the dimension.
    mid.Xform(m);
    pndim::RebuildText(*this, *text, how, mid, m_pick);
    SetMBox();
    return nullptr;
}
