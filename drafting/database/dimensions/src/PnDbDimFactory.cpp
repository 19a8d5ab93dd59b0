// The database system's dimension makers: every kind, placed in a part of
// the current model with the style's text.
#include <cmath>
#include <string>
#include <vector>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimAnnot.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnDimTextEdit.h"
#include "pnstore/PnDimTextRecord.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnFactoryForms.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

using pnstore::detail::Added;
using pnstore::detail::Finite;
using pnstore::detail::OwnerOf;

// ---- dimensions ------------------------------------------------------------------

PnDbEntity* PnDbSystem::CreateLinearDim(PnDbPart* part, const PnGePoint& first,
                                        const PnGePoint& second, const PnGePoint& textPoint,
                                        short kind, short rule, PnDbDimStyleTableRecord* style,
                                        PnDbLayerTableRecord* layer, short horizontal,
                                        short directionGiven, short localData,
                                        const PsDimStyleRecordData* data, short userText,
                                        const char* text) {
    // A refusal here leaves the shared dimension variables untouched. The later steps use the
    // model and gpDimVar without testing them again.
    if (!m_pCurModel || !gpDimVar || !Finite(first) || !Finite(second) || !Finite(textPoint))
        return nullptr;
    PnDimVar& v = *gpDimVar;
    // Kind, rule and buffer are shared state for the creation steps. The buffer is emptied so that
    // no text of the previous dimension is carried into this one.
    v.CurDimKind = kind;
    v.DirectionMode = rule;
    v.TextBuffer = _D_BUFFER();
    // The user's own text is accepted for kind 201 alone; the other kinds show their measured
    // number even when a text is passed.
    const bool typed = userText && kind == 201 && text;
    if (typed)
        std::snprintf(v.TextBuffer.value, sizeof v.TextBuffer.value, "%s", text);
    // Kinds 201 to 205 are made here. The two points must differ by more than the tolerance,
    // except for 205, whose base member may have both in one place.
    if (kind < 201 || kind > 205 || (kind != 205 && first.IsEqualTo(second, gvGeoTol)))
        return nullptr;
    PnDbDimStyleTable* table = m_pCurModel->DimStyleTable();
    // No style given means the table's current one.
    if (!style && table)
        style = static_cast<PnDbDimStyleTableRecord*>(table->CurRecord());
    if (!style)
        return nullptr;
    // The style keeps its data by kind less 200, so 204 uses entry 4. The same index picks the
    // text style further down.
    const short k = static_cast<short>(kind - 200);
    // Local data needs both the flag and a pointer; with either missing the style's own data is
    // used.
    const PsDimStyleRecordData* block = localData && data ? data : style->GetData(k);
    // The creation steps read the current style: the chosen one is made
    // current for them.
    PnDbSymbolTableRecord* wasCurrent = table ? table->CurRecord() : nullptr;
    if (table && wasCurrent != style)
        table->SetCurRecord(style);
    // This is a reference into the shared variables, so a direction found here outlives the call
    // and is what the next dimension finds there.
    PnGeVector& dir = v.DimDir;
    // A rule that gives no direction (a horizontal one for points above
    // one another) would leave the last dimension's; a chain's base member
    // keeps the chain's.
    if (!directionGiven && !GfVecInclined(first, second, rule, &dir, 1) && kind != 205) {
        // This early return has to put the current style back itself.
        if (table && wasCurrent != style)
            table->SetCurRecord(wasCurrent);
        return nullptr;
    }
    // Working copies for the measuring steps. The finished dimension is built from first and
    // second as passed in, and from at, which kind 205 changes.
    PnGePoint a = first, b = second, at = textPoint;
    double length = 0.0;
    int measured = 0;
    // Each way of measuring sets length and reports failure as 0. Kinds 202 to 204 share the chain
    // step. Kind 205 also recomputes its text point from the second point and the direction, so
    // that must follow the measuring.
    if (kind == 201) {
        measured = GfSecondSingle(a, b, rule, dir, &length, 1, typed ? 1 : 0);
    } else if (kind == 205) {
        measured = GfSecondCoord(a, b, &dir, &length);
        at = GfCoordCursorPoint(b, dir, at, 0.0);
    } else {
        measured = GfSecondChain(a, b, &dir, &length);
    }
    // The style is put back before the result is tested, so success and failure both leave the
    // table as it was found.
    if (table && wasCurrent != style)
        table->SetCurRecord(wasCurrent);
    if (!measured)
        return nullptr;
    // The box in the shared text values is carried to the text point before the text record is
    // made from it.
    GfTransPoints(at.x, at.y, 4, v.TextValue.box);
    // Without the global settings both number switches are off.
    const short commas = gp ? gp->m_nDimComma : 0;
    const short showUnit = gp ? gp->m_nDimShowUnit : 0;
    const short unit = block->data.Unit;
    const PnDbTextStyleTableRecord* textStyle = style->TextStyle(k);
    const short doubleByte = GfIsDoubleByteFont(textStyle ? textStyle->EngFontName() : "");
    PsDimText* record =
        GfMakeTextAttribute(at, GfGetDimAngle(dir, kind), &v.TextBuffer, &v.TextValue, &v.TextRatio,
                            typed ? 1 : 0, doubleByte, showUnit, unit, commas);
    // Both sides start as 1 and are handed to GfGetPosDimText together with the final text point.
    short right = 1, inner = 1;
    GfGetPosDimText(first, second, at, right, inner, rule, dir);
    PnDbLinearDim* dim = nullptr;
    // Local data becomes the dimension's own copy (the caller keeps its
    // record).
    if (localData && data)
        block = new PsDimStyleRecordData(*data);
    // A chain member is made of its own class: the model database reads
    // code 205 back as one.
    if (kind == 205)
        dim = new PnDbCoLinearDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(), layer,
                                  record, block, style, commas, showUnit, horizontal, right, inner,
                                  kind, first, second, at, length, 0.0, rule, dir);
    else
        dim = new PnDbLinearDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(), layer,
                                record, block, style, commas, showUnit, horizontal, right, inner,
                                kind, first, second, at, length, rule, dir);
    // Marks the dimension's settings as local, matching the private copy of the data it was given
    // above.
    if (localData && data)
        dim->SetAllLocalFlag(1);
    return Added(m_pCurModel, dim, part);
}

// ---- radius, diameter, angular and arc-length dimensions -----------------

namespace {

// The creation steps read the current dimension style: the chosen one
// (null: the current one) is current while they run.
class StyleInUse {
public:
    // The table is null without a model; Style() then returns the style passed in, which may be
    // null too.
    StyleInUse(PnDbModel* model, PnDbDimStyleTableRecord* style)
        : m_table(model ? model->DimStyleTable() : nullptr) {
        m_was = m_table ? m_table->CurRecord() : nullptr;
        // With neither a chosen nor a current style, m_style stays null. Callers must test Style()
        // before using it.
        m_style = style ? style : static_cast<PnDbDimStyleTableRecord*>(m_was);
        // The table is touched only if the chosen style is not already current.
        if (m_table && m_style && m_style != m_was)
            m_table->SetCurRecord(m_style);
    }
    // Runs on every way out of the caller, so early returns need no clean-up. The test matches the
    // constructor's, so only a switch that was really made is undone.
    ~StyleInUse() {
        if (m_table && m_style && m_style != m_was)
            m_table->SetCurRecord(m_was);
    }
    // A copy would restore the old style a second time, and possibly too early, so copying is
    // ruled out.
    StyleInUse(const StyleInUse&) = delete;
    StyleInUse& operator=(const StyleInUse&) = delete;
    PnDbDimStyleTableRecord* Style() const { return m_style; }

private:
    // None of these pointers is owned; the model's table and its records must outlive the object.
    PnDbDimStyleTable* m_table;
    PnDbSymbolTableRecord* m_was = nullptr;
    PnDbDimStyleTableRecord* m_style = nullptr;
};

// The kind, and the user's text or an empty buffer, in the dimension
// variables.
void StartDimText(short kind, short userText, const char* text) {
    // gpDimVar is used without a test, so each caller checks it first.
    PnDimVar& v = *gpDimVar;
    v.CurDimKind = kind;
    // Clears value, upper, lower, prefix and suffix together. With userText set but a null text
    // the value stays empty.
    v.TextBuffer = _D_BUFFER();
    if (userText && text)
        std::snprintf(v.TextBuffer.value, sizeof v.TextBuffer.value, "%s", text);
}

short DoubleByte(const PnDbDimStyleTableRecord* style, short k) {
    // The style itself must not be null; a kind without a text style is asked about with an empty
    // font name.
    const PnDbTextStyleTableRecord* t = style->TextStyle(k);
    return GfIsDoubleByteFont(t ? t->EngFontName() : std::string());
}

// Measures the text of the buffer with the block's sizes and lays its box
// out at angle around at.
void PlaceDimText(const PsDimStyleRecordData& block, const PnDbDimStyleTableRecord* style, short k,
                  const PnGePoint& at, double angle, short showUnit, short unit, short commas,
                  short horizontal) {
    // Three steps that must keep their order: measure the text, lay its box out about the origin
    // with that size, then carry it to the point. The results stay in the shared TextValue and
    // TextRatio for the caller.
    PnDimVar& v = *gpDimVar;
    const _D_BUFFER& b = v.TextBuffer;
    // The text sizes come from the block, while the text style is taken from the style record for
    // kind index k.
    GfFindComplexTextBoxWH(static_cast<int>(v.TextValue.flags), b.value, b.upper, b.lower, b.prefix,
                           b.suffix, block.data.TextWidth, block.data.TextHeight,
                           &v.TextValue.boxWidth, &v.TextValue.boxHeight, &v.TextRatio, showUnit,
                           unit, commas, style->TextStyle(k));
    GfFindTextBoxPoints(angle, v.TextValue.boxWidth, v.TextValue.boxHeight, v.TextValue.box,
                        block.data.LocFlag, block.data.TextOffset, horizontal, 1, 1);
    GfTransPoints(at.x, at.y, 4, v.TextValue.box);
}

// The text of the buffer placed as above and made the dimension's text
// record (userText: the buffer holds the user's text).
PsDimText* MakeDimText(const PsDimStyleRecordData& block, const PnDbDimStyleTableRecord* style,
                       short k, const PnGePoint& at, double angle, short showUnit, short unit,
                       short commas, short horizontal, short userText) {
    // Placing comes first, because the text record is made from the box and ratio it leaves in the
    // shared variables. The buffer must already hold its final text.
    PlaceDimText(block, style, k, at, angle, showUnit, unit, commas, horizontal);
    PnDimVar& v = *gpDimVar;
    return GfMakeTextAttribute(at, angle, &v.TextBuffer, &v.TextValue, &v.TextRatio,
                               userText ? 1 : 0, DoubleByte(style, k), showUnit, unit, commas);
}

// The dimension's own text into the buffer.
void SetOwnText(const std::string& text) {
    PnDimVar& v = *gpDimVar;
    // Replaces the value alone; the other parts of the buffer stay as StartDimText left them. A
    // longer text is cut to the buffer's size.
    std::snprintf(v.TextBuffer.value, sizeof v.TextBuffer.value, "%s", text.c_str());
}

// The measured value written with the block's decimals and the mark of the
// kind before it.
std::string MarkedValue(const PsDimStyleRecordData& block, double value, short commas,
                        short showUnit, short unit, char mark) {
    // For example, a value formatted as 12.5 with the mark R becomes R12.5. Any unit factor must
    // already be in the value, as none is applied here.
    std::string number = GfFormatDimValue(block.data.Decimal, value, commas, showUnit, unit);
    GfInsertChar(number, 1, mark, 0);
    return number;
}

// The number formats the drawing keeps for its dimensions' texts.
short DimCommas() {
    return gp ? gp->m_nDimComma : 0;
}

short DimShowUnit() {
    return gp ? gp->m_nDimShowUnit : 0;
}

} // namespace

PnDbEntity* PnDbSystem::CreateDiameterDim(
    PnDbPart* part, const PnGePoint& centre, double radius, double startAngle, double endAngle,
    const PnGePoint& textPoint, short horizontal, short kind, short centerLine, short slope,
    PnDbDimStyleTableRecord* style, PnDbLayerTableRecord* layer, short userText, const char* text) {
    // Non-finite numbers are refused, and so is a radius within the tolerance of zero, which would
    // leave nothing to measure.
    if (!m_pCurModel || !gpDimVar || !Finite(centre) || !Finite(textPoint) ||
        !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle) ||
        std::fabs(radius) < gvGeoTol)
        return nullptr;
    StartDimText(kind, userText, text);
    if (kind != 206 && kind != 207)
        return nullptr;
    // This has to be a named object: an unnamed one would be destroyed at the end of the statement
    // and put the old style back before the steps below.
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    // Kind 206 uses the style's entry 6 and 207 entry 7.
    const short k = static_cast<short>(kind - 200);
    const PsDimStyleRecordData* block = use.Style()->GetData(k);
    // Angles are in degrees, and a full circle is recognised by the exact pair 0 and 360 within
    // the tolerance. An arc from 90 to 450 goes on as an arc.
    const bool full = std::fabs(startAngle) < gvGeoTol && std::fabs(endAngle - 360.0) < gvGeoTol;
    PnGeArc arc(centre, radius, startAngle, endAngle, full ? kPeCircle : kPeArc);
    const short doubleByte = DoubleByte(use.Style(), k);
    // A radius of 5 gives 5 for kind 206 and 10 for 207. The stored radius is not doubled.
    double value = (kind == 207 ? 2.0 : 1.0) * radius;
    // Comes before the box layout, which takes its width and height from the shared text values.
    // The value goes by address and is read again when the dimension is built.
    GfFirstDiameter(&arc, k, &value, doubleByte, userText);
    // Horizontal text stands level; radial text runs along the radius.
    double angle = 0.0;
    if (slope)
        GfDimTextAngleFromVec(centre.UnitVector(textPoint), &angle);
    PnDimVar& v = *gpDimVar;
    const short commas = DimCommas();
    const short showUnit = DimShowUnit();
    // The box is laid out about the origin at the text's angle and then moved to the text point;
    // the record below takes it from there.
    GfFindTextBoxPoints(angle, v.TextValue.boxWidth, v.TextValue.boxHeight, v.TextValue.box,
                        block->data.LocFlag, block->data.TextOffset, 0, 0, 0);
    GfTransPoints(textPoint.x, textPoint.y, 4, v.TextValue.box);
    PsDimText* record =
        GfMakeTextAttribute(textPoint, angle, &v.TextBuffer, &v.TextValue, &v.TextRatio,
                            userText ? 1 : 0, doubleByte, showUnit, block->data.Unit, commas);
    short right = 1, inner = 1;
    // The placement step works on a copy, so the dimension keeps the caller's text point.
    PnGePoint at = textPoint;
    GfGetPosDimText(centre, radius, startAngle, endAngle, at, right, inner);
    // The arc type is 3 for a full circle and 2 for an arc.
    auto* dim = new PnDbDiameterDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(),
                                    layer, record, block, use.Style(), commas, showUnit, horizontal,
                                    right, inner, kind, full ? 3 : 2, centre, radius, startAngle,
                                    endAngle, textPoint, centerLine, slope, value);
    return Added(m_pCurModel, dim, nullptr);
}

PnDbEntity* PnDbSystem::CreateAngularDim(PnDbPart* part, const PnGePoint& p1, const PnGePoint& p2,
                                         const PnGePoint& p3, const PnGePoint& p4,
                                         const PnGePoint& arcPoint, short horizontal,
                                         PnDbDimStyleTableRecord* style, PnDbLayerTableRecord*,
                                         short option, short userText, const char* text) {
    // Each pair of points has to span a line, so two points in one place are refused before the
    // lines are intersected.
    if (!m_pCurModel || !gpDimVar || !Finite(p1) || !Finite(p2) || !Finite(p3) || !Finite(p4) ||
        !Finite(arcPoint) || p1.IsEqualTo(p2, gvGeoTol) || p3.IsEqualTo(p4, gvGeoTol))
        return nullptr;
    PnGeLine l1(p1, p2), l2(p3, p4);
    PnGePoint vertex;
    // Parallel lines have no common vertex, hence no angle to measure. The shared variables are
    // still untouched at this point.
    if (!GfPoint_of_TwoLines(&l1, &l2, &vertex) || !Finite(vertex))
        return nullptr;
    StartDimText(208, userText, text);
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    const PsDimStyleRecordData* block = use.Style()->GetData(8);
    // Each line from its point nearer the vertex: the directions from the
    // vertex to the lines, as the dimension draws them.
    PnGePoint s1 = p1, e1 = p2, s2 = p3, e2 = p4;
    // With the vertex at (0,0), p1 at (5,0) and p2 at (2,0), the swap gives s1 = (2,0) and e1 =
    // (5,0), so the direction points away from the vertex. Unswapped it would point back and turn
    // the angle by 180 degrees.
    if (vertex.DistanceTo(e1) < vertex.DistanceTo(s1))
        std::swap(s1, e1);
    if (vertex.DistanceTo(e2) < vertex.DistanceTo(s2))
        std::swap(s2, e2);
    double a1 = 0.0, a2 = 0.0;
    GfDimVectorAngle(s1.UnitVector(e1), &a1);
    GfDimVectorAngle(s2.UnitVector(e2), &a2);
    // The plain difference can be negative, such as 20 - 350 = -330, so it goes through
    // GfSpecificAngle. The order of the lines counts: exchanging them changes the sign of the
    // difference.
    const double value = GfSpecificAngle(a2 - a1);
    const short commas = DimCommas();
    // An angle has no length unit, so the unit arguments are 0. The degree mark goes behind the
    // number, in two bytes for a double-byte font. A user's text gets no mark.
    if (!userText) {
        std::string t = GfFormatDimValue(block->data.Decimal, value, commas, 0, 0);
        if (DoubleByte(use.Style(), 8))
            GfInsertCharInEnd(t, static_cast<char>(kDbDegree[0]), static_cast<char>(kDbDegree[1]));
        else
            GfInsertCharInEnd(t, kDimDegreeMark, 0);
        SetOwnText(t);
    }
    // Horizontal text keeps 0; otherwise the angle follows the direction between the vertex and
    // the arc point.
    double angle = 0.0;
    if (!horizontal)
        GfDimTextAngleFromVec(PnGeVector::VecSubNormal(arcPoint, vertex), &angle);
    // Reads the buffer, so it must come after SetOwnText has filled it.
    PsDimText* record =
        MakeDimText(*block, use.Style(), 8, arcPoint, angle, 0, 0, commas, horizontal, userText);
    // The dimension stores the ordered points and not p1 to p4, so its drawing uses the same
    // directions as the value.
    auto* dim = new PnDbAngularDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(),
                                   CurLayer(), record, block, use.Style(), commas, 0, horizontal, 1,
                                   1, vertex, s1, e1, s2, e2, arcPoint, value, option);
    return Added(m_pCurModel, dim, nullptr);
}

PnDbEntity* PnDbSystem::CreateArcLengthDim(PnDbPart* part, const PnGePoint& centre, double radius,
                                           double startAngle, double endAngle,
                                           const PnGePoint& textPoint,
                                           PnDbDimStyleTableRecord* style,
                                           PnDbLayerTableRecord* layer, short userText,
                                           short horizontal, const char* text) {
    // The same limits as for a radius, since centre, radius and both angles define the arc that is
    // measured.
    if (!m_pCurModel || !gpDimVar || !Finite(centre) || !Finite(textPoint) ||
        !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle) ||
        std::fabs(radius) < gvGeoTol)
        return nullptr;
    StartDimText(209, userText, text);
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    const PsDimStyleRecordData* block = use.Style()->GetData(9);
    // Two lengths are kept apart: the text shows value, with the drawing's factor, while the
    // dimension stores the bare length. Radius 10 from 0 to 90 degrees is about 15.708 long; with
    // a factor of 2 the text reads 31.416 and 15.708 is stored.
    const double length = PnGeArc(centre, radius, startAngle, endAngle, kPeArc).Length();
    const double value = length * GfCurDimValueFactor();
    const short commas = DimCommas();
    const short showUnit = DimShowUnit();
    const short unit = block->data.Unit;
    PnDimVar& v = *gpDimVar;
    // Written straight into the shared buffer, and skipped for a user's text so that it is not
    // overwritten.
    if (!userText)
        GfSprintf(v.TextBuffer.value, sizeof v.TextBuffer.value, block->data.Decimal, value, commas,
                  showUnit, unit);
    double angle = 0.0;
    if (!horizontal)
        GfDimTextAngleFromVec(PnGeVector::VecSubNormal(textPoint, centre), &angle);
    // Measures what the buffer holds by now, so the number has to be written before this call.
    PsDimText* record = MakeDimText(*block, use.Style(), 9, textPoint, angle, showUnit, unit,
                                    commas, horizontal, userText);
    auto* dim =
        new PnDbArcLengthDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(), layer,
                             record, block, use.Style(), commas, showUnit, horizontal, 1, 1, centre,
                             radius, startAngle, endAngle, textPoint, length);
    return Added(m_pCurModel, dim, nullptr);
}

PnDbEntity* PnDbSystem::CreateBigRadiusDim(PnDbPart* part, const PnGePoint& centre, double radius,
                                           const PnGePoint& start, const PnGePoint& textPoint,
                                           PnDbDimStyleTableRecord* style,
                                           PnDbLayerTableRecord* layer, short userText,
                                           short horizontal, const char* text) {
    // The text point must lie away from the centre, because the dimension's direction is taken
    // from one to the other.
    if (!m_pCurModel || !gpDimVar || !Finite(centre) || !Finite(start) || !Finite(textPoint) ||
        !std::isfinite(radius) || std::fabs(radius) < gvGeoTol ||
        centre.IsEqualTo(textPoint, gvGeoTol))
        return nullptr;
    StartDimText(210, userText, text);
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    const PsDimStyleRecordData* block = use.Style()->GetData(10);
    const short commas = DimCommas();
    const short showUnit = DimShowUnit();
    const short unit = block->data.Unit;
    // The sign of the radius is dropped, so -50 is written as 50 behind the R. The factor enters
    // the text and not the stored radius.
    if (!userText)
        SetOwnText(MarkedValue(*block, std::fabs(radius) * GfCurDimValueFactor(), commas, showUnit,
                               unit, 'R'));
    const PnGeVector dir = centre.UnitVector(textPoint);
    double angle = 0.0;
    if (!horizontal)
        GfDimTextAngleFromVec(dir, &angle);
    // Puts the text point in the form that later text moves give it: a point on the line through
    // the centre along dir.
    const PnGePoint pick = centre + dir * (textPoint - centre).DotProduct(dir);
    PsDimText* record = MakeDimText(*block, use.Style(), 10, pick, angle, showUnit, unit, commas,
                                    horizontal, userText);
    // Radius and value are both stored as the size without sign and without the drawing's factor.
    auto* dim =
        new PnDbBigRadiusDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(), layer,
                             record, block, use.Style(), commas, showUnit, horizontal, 1, 1, centre,
                             std::fabs(radius), start, pick, std::fabs(radius), dir);
    return Added(m_pCurModel, dim, nullptr);
}

PnDbEntity* PnDbSystem::CreateChamferDim(PnDbPart* part, const PnGeLine& line,
                                         const PnGePoint& textPoint, short option,
                                         PnDbDimStyleTableRecord* style,
                                         PnDbLayerTableRecord* layer, short userText,
                                         const char* text) {
    // The ends are taken out once; test, measurement and the stored line all use these copies.
    const PnGePoint a = line.StartPt(), b = line.EndPt();
    if (!m_pCurModel || !gpDimVar || !Finite(a) || !Finite(b) || !Finite(textPoint) ||
        a.IsEqualTo(b, gvGeoTol))
        return nullptr;
    PnGePoint pick;
    PnGeVector normal;
    double dist = 0.0;
    // A text point on the edge's own line gives no pick point. The refusal comes before the shared
    // variables and the current style are changed. On success pick, normal and dist are set
    // together.
    if (!GfChamferCursorPoint(a, b, textPoint, &pick, &normal, &dist))
        return nullptr;
    StartDimText(214, userText, text);
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    const PsDimStyleRecordData* block = use.Style()->GetData(14);
    const short commas = DimCommas();
    const short showUnit = DimShowUnit();
    const short unit = block->data.Unit;
    // The number is the leg of a 45 degree chamfer: an edge from (0,0) to (2,2) is about 2.828
    // long and reads 2 at factor 1.
    if (!userText)
        SetOwnText(MarkedValue(*block, a.DistanceTo(b) / std::sqrt(2.0) * GfCurDimValueFactor(),
                               commas, showUnit, unit, 'C'));
    // Option 0 gives level text; any other option turns it along the edge's normal.
    double angle = 0.0;
    if (option)
        GfDimTextAngleFromVec(normal, &angle);
    PsDimText* record =
        MakeDimText(*block, use.Style(), 14, pick, angle, showUnit, unit, commas, 0, userText);
    auto* dim = new PnDbChamferDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(),
                                   layer, record, block, use.Style(), commas, showUnit, 0, 1, 1,
                                   PnGeLine(a, b), pick, dist, option);
    // The text box stands where a move to the text point puts it.
    short constrain = 0;
    // Replaces the box laid out by MakeDimText with the one PlaceText gives, including the
    // sideways shift of level text. It runs before Added, so the model receives the dimension with
    // its final box.
    dim->MoveTextLine(pick, 0, constrain);
    return Added(m_pCurModel, dim, nullptr);
}

PnDbEntity* PnDbSystem::CreateLabelDim(PnDbPart* part, const PnGePoint& start,
                                       const PnGePoint& elbow, const PnGePoint& end,
                                       const char* text, short side, PnDbDimStyleTableRecord* style,
                                       PnDbLayerTableRecord* layer, short mode) {
    // Both legs, start to elbow and elbow to end, need a length above the tolerance.
    if (!m_pCurModel || !gpDimVar || !Finite(start) || !Finite(elbow) || !Finite(end) ||
        start.IsEqualTo(elbow, gvGeoTol) || elbow.IsEqualTo(end, gvGeoTol))
        return nullptr;
    // A label has no measured number, so its text is passed as the user's. A null text leaves the
    // buffer empty.
    StartDimText(211, 1, text);
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    // The three points are also left in the global settings, if there are any.
    if (gp) {
        gp->m_labelPoints[0] = start;
        gp->m_labelPoints[1] = elbow;
        gp->m_labelPoints[2] = end;
    }
    PnDimVar& v = *gpDimVar;
    v.LabelMode = side;
    // The circle moves from the start as a text drag to the end moves it.
    PnGePoint at = start;
    // With start (2,3) and end (10,8), side 0 gives (2,8) and any other side gives (10,3).
    if (side == 0)
        at.y = end.y;
    else
        at.x = end.x;
    const PnDbDimStyleTableRecord* record = use.Style();
    const PsDimStyleRecordData* block = record->GetData(11);
    const PnDbTextStyleTableRecord* face = record->TextStyle(11);
    // Sizes and fonts come from the style record and not from its data block. The measuring must
    // precede the record below, which is made from the shared text values.
    GfFindTextBoxWH(v.TextBuffer.value, record->TextWidth(11), record->TextHeight(11),
                    record->EngFont(11), record->KorFont(11),
                    face ? face->EngFontName() : std::string(), &v.TextValue.boxWidth,
                    &v.TextValue.boxHeight);
    PsDimText* t = GfMakeTextAttributeLabel(at, record->Radius(11), &v.TextBuffer, &v.TextValue);
    const short commas = DimCommas();
    const short showUnit = DimShowUnit();
    // The moved point at is stored as the label's start, so the text record and the dimension
    // agree on where the circle is.
    auto* dim =
        new PnDbLabelDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(), layer, t,
                         block, use.Style(), commas, showUnit, 0, 1, 1, mode, at, elbow, end);
    return Added(m_pCurModel, dim, nullptr);
}

namespace {

// The lines after a leader's first as a text of their own below its text
// (or at the landing's end without one), in the leader kind's text style,
// colour and sizes; drawn at once.
void AddLeaderLines(PnDbSystem& sys, PnDbModel* model, const PnDbLeaderDim& leader,
                    const std::string& lines, const PnDbDimStyleTableRecord* style) {
    PnDbTextStyleTableRecord* face = style->TextStyle(15);
    const double h = style->TextHeight(15);
    // Width relative to height, such as 3 / 4 = 0.75. A height near zero would make the division
    // meaningless, so the factor is then 1.
    const double factor = h > gvGeoTol ? style->TextWidth(15) / h : 1.0;
    const PsDimText* t = leader.Text();
    // Alignment 3 hangs the lines from corner 1 of the text box, any other from corner 0. The
    // justification code passed to CreateText, 9 or 7, has to match that choice.
    const bool right = leader.Alignment() == 3;
    // Starting point for a leader without text: its last point, whose index is one less than the
    // count.
    PnGePoint at = leader.GetPt(static_cast<short>(leader.No() - 1));
    double angle = 0.0;
    if (t) {
        // The side from corner 0 to corner 3 gives the text's upward direction, also when it is
        // turned. For h = 4 and a side of 8 it is multiplied by -0.25, a step of 2 downwards, half
        // the text height. A box without height has no direction, so the step goes straight down.
        const PnGeVector up = t->box[3] - t->box[0];
        const double l = up.Length();
        const PnGeVector down = l > gvGeoTol ? up * (-0.5 * h / l) : PnGeVector(0, -0.5 * h, 0);
        at = t->box[right ? 1 : 0] + down;
        angle = t->angle;
    }
    PnDbTextStyleTableRecord* shape = face;
    // Without a text style, fill and both gaps fall back to 0.
    const short fill = shape ? shape->Fill() : 0;
    const double charGap = shape ? shape->CharGap() : 0.0;
    const double lineGap = shape ? shape->LineGap() : 0.0;
    PnDbEntity* e = sys.CreateText(nullptr, lines, face, h, factor, fill, style->TextSlant(15),
                                   charGap, lineGap, static_cast<short>(right ? 9 : 7), 0, angle, 0,
                                   at, style->TextColor(15), sys.CurLineType(), sys.CurWidth(),
                                   sys.CurScale(), sys.CurLayer());
    // CreateText may have returned null, and then there is nothing to draw.
    if (e && model)
        model->MDrawEntityOnAllWindow(nullptr, PnGeMatrix(), e, -9);
}

} // namespace

PnDbEntity* PnDbSystem::CreateLeaderDim(PnDbPart* part, short count, const PnGePoint* points,
                                        const std::string& whole, PnDbDimStyleTableRecord* style,
                                        PnDbLayerTableRecord* layer, short horizontal) {
    // A leader needs at least one segment, and the upper limit is the one set by the leader class.
    if (!m_pCurModel || !gpDimVar || !points || count < 2 || count > PnDbLeaderDim::kMaxPoints)
        return nullptr;
    // Neighbouring points must differ, since the direction of a segment, the last one above all,
    // is needed below. Points that are not neighbours may coincide.
    for (int i = 0; i < count; ++i)
        if (!Finite(points[i]) || (i > 0 && points[i].IsEqualTo(points[i - 1], gvGeoTol)))
            return nullptr;
    // After the conversion text is the line that goes on the leader and rest holds the lines below
    // it.
    std::string text = whole;
    const std::string rest = GfConvertCharToNewLine(whole, text);
    StartDimText(215, 1, text.c_str());
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    const PsDimStyleRecordData* block = use.Style()->GetData(15);
    PnDimVar& v = *gpDimVar;
    // Stays null for an empty text; the leader is then made without a text record.
    PsDimText* record = nullptr;
    if (!text.empty()) {
        // The last segment is the landing, and its direction sets the text's angle.
        const PnGePoint& from = points[count - 2];
        const PnGePoint& to = points[count - 1];
        double angle = 0.0;
        (to - from).DimTextAngleFromVec(&angle);
        angle = GfSpecificAngle(angle);
        GfFindTextBoxWH(v.TextBuffer.value, block->data.TextWidth, block->data.TextHeight,
                        use.Style()->EngFont(15), use.Style()->KorFont(15),
                        use.Style()->TextStyle(15) ? use.Style()->TextStyle(15)->EngFontName()
                                                   : std::string(),
                        &v.TextValue.boxWidth, &v.TextValue.boxHeight);
        // The box is laid out against the landing with the size just measured, and the text record
        // takes it from the shared values.
        GfLeaderTextBox(from, to, block->data.LocFlag, block->data.TextOffset, v.TextValue.boxWidth,
                        v.TextValue.boxHeight, v.TextValue.box);
        record = GfMakeTextAttribute(to, angle, &v.TextBuffer, &v.TextValue, &v.TextRatio, 1,
                                     DoubleByte(use.Style(), 15), 0, 0, 0);
    }
    auto* dim =
        new PnDbLeaderDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(), layer, record,
                          block, use.Style(), 0, 0, horizontal, 1, 1, count, points, 3);
    // The alignment of the landing and the text box on it.
    dim->_Xform(PnGeMatrix::Translation(PnGeVector(0, 0, 0)));
    // The transform by a zero vector above moves no point, but it must come before this: the model
    // then receives the leader with its alignment and text box settled.
    PnDbEntity* added = Added(m_pCurModel, dim, nullptr);
    // The further lines are made only if the leader itself was added. They read its alignment,
    // last point and text box, so these have to be final.
    if (added && !rest.empty())
        AddLeaderLines(*this, m_pCurModel, *dim, rest, use.Style());
    // The text with the further lines is an entity of its own; the caller gets the leader alone.
    return added;
}
