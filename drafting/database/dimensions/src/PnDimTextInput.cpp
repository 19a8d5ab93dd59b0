// Typed texts during creation, reprinting and re-measuring existing
// dimensions, the text anchor of every kind and the arrowhead numbers.
#include <cmath>
#include <cstring>
#include <numbers>

#include "pnshape/GfGeometry.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnDimTextEdit.h"
#include "pnstore/PnDimTextRecord.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnPlotPcl.h"
#include "pnstore/PnSystem.h"

namespace {

short InputStep() {
    return gp ? gp->m_nDimInputStep : 0;
}

short CommaSetting() {
    return gp ? gp->m_nDimComma : 0;
}

// Steps 1 to 3 of every kind input: the step, then the typed text with
// its mark into the value part. A text that does not fit is refused.
bool TakeTypedText(const char* text, short step, const std::string& front,
                   const std::string& back) {
    if (!gpDimVar || !text || InputStep() != step)
        return false;
    std::string value(text);
    if (!value.empty())
        value = front + value + back;
    char(&slot)[sizeof gpDimVar->TextBuffer.value] = gpDimVar->TextBuffer.value;
    if (value.size() >= sizeof slot)
        return false;
    gpDimVar->TextInputMode = 1;
    std::memcpy(slot, value.c_str(), value.size() + 1);
    return true;
}

void MeasureSize(short showUnit, short unit) {
    _D_T_VALUE& tv = gpDimVar->TextValue;
    const _D_BUFFER& b = gpDimVar->TextBuffer;
    GfFindComplexTextBoxWH(static_cast<int>(tv.flags), b.value, b.upper, b.lower, b.prefix,
                           b.suffix, tv.width, tv.height, &tv.boxWidth, &tv.boxHeight,
                           &gpDimVar->TextRatio, showUnit, unit, CommaSetting(), nullptr);
}

const PnDbDimStyleTableRecord* CurrentStyleRecord() {
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbDimStyleTable* table = model ? model->DimStyleTable() : nullptr;
    return table ? static_cast<PnDbDimStyleTableRecord*>(table->CurRecord()) : nullptr;
}

// The linear and big-radius inputs: measured and placed with the current
// style's sizes for the kind.
short PlacedInput(const char* text, short showUnit, short unit, short kind) {
    const PnDbDimStyleTableRecord* record = CurrentStyleRecord();
    if (!record || !TakeTypedText(text, 3, GfDimFrontMark(kind, 0), {}))
        return 0;
    const short k = GfDimStyle();
    _D_T_VALUE& tv = gpDimVar->TextValue;
    const _D_BUFFER& b = gpDimVar->TextBuffer;
    GfFindBoxPts(gpDimVar->DimDir, static_cast<int>(tv.flags), kind, b.value, b.upper, b.lower,
                 b.prefix, b.suffix, showUnit, unit, record->TextWidth(k), record->TextHeight(k),
                 record->LocFlag(k), record->TextOffset(k), &gpDimVar->TextRatio, &tv.boxWidth,
                 &tv.boxHeight, tv.box, CommaSetting(), gpDimVar->TextHorizontal,
                 gpDimVar->TextRightSide, gpDimVar->TextInnerSide,
                 static_cast<short>(gpDimVar->DirectionMode), nullptr);
    return 1;
}

double Factor(const PnDbDimension* dim) {
    return GfDimUnitScale(dim->Unit()) * dim->Scale();
}

struct Printed {
    bool known = false;
    double n = 0.0;
    std::string front, back;
    short units = 1;
};

// What a kind prints: its number and mark.
Printed PrintedOf(PnDbDimension* dim) {
    Printed p;
    const int kind = dim->DimEntType();
    const short db = dim->IsDoubleByteText();
    if (kind >= 201 && kind <= 205) {
        if (const auto* d = dynamic_cast<const PnDbLinearDim*>(dim)) {
            double len = 0.0;
            GfDimCalLength(d->StartPt(), d->EndPt(), d->DirVector(), &len);
            p = {true, len * Factor(dim), {}, {}, 1};
        }
    } else if (kind == 206 || kind == 207) {
        if (const auto* d = dynamic_cast<const PnDbDiameterDim*>(dim))
            p = {true,
                 (kind == 207 ? 2 : 1) * d->Radius() * Factor(dim),
                 GfDimFrontMark(kind, db),
                 {},
                 1};
    } else if (kind == 208) {
        if (const auto* d = dynamic_cast<const PnDbAngularDim*>(dim))
            p = {true, d->Value(), {}, GfDimDegreeMark(db), 0};
    } else if (kind == 209) {
        if (const auto* d = dynamic_cast<const PnDbArcLengthDim*>(dim))
            p = {true,
                 GfSpecificAngle(d->EndAngle() - d->StartAngle()) * std::numbers::pi / 180 *
                     d->Radius() * Factor(dim),
                 {},
                 {},
                 1};
    } else if (kind == 210) {
        if (const auto* d = dynamic_cast<const PnDbBigRadiusDim*>(dim))
            p = {true, d->Radius() * Factor(dim), GfDimFrontMark(kind, db), {}, 1};
    } else if (kind == 214) {
        if (const auto* d = dynamic_cast<const PnDbChamferDim*>(dim)) {
            const PnGeLine line = d->Line();
            p = {true,
                 line.StartPt().DistanceTo(line.EndPt()) / std::numbers::sqrt2 * Factor(dim),
                 GfDimFrontMark(kind, db),
                 {},
                 1};
        }
    }
    return p;
}

std::string Print(const PnDbDimension* dim, const Printed& p, double n, short units) {
    const std::uint32_t word = dim->LocalFlags();
    const short commas = (word & PnDbDimension::kCommas) ? 1 : 0;
    return p.front + GfFormatDimValue(dim->Decimal(), n, commas, units, dim->Unit()) + p.back;
}

// The text record of a dimension whose kind prints a number, with what it
// prints; null for others.
PsDimText* PrintableText(PnDbDimension* dim, Printed& p) {
    if (!dim || !dim->Text())
        return nullptr;
    p = PrintedOf(dim);
    return p.known ? dim->Text() : nullptr;
}

enum class Measure { Singular, Diameter, Angular, BigRadius, Chamfer };

// The shared sequence of the updates of measured kinds.
void UpdateMeasured(PnDbDimension* dim, Measure how, PnGePoint pick) {
    Printed p;
    PsDimText* t = PrintableText(dim, p);
    if (!t)
        return;
    const std::uint32_t word = dim->LocalFlags();
    const short unitFlag = (word & PnDbDimension::kShowUnit) ? 1 : 0;
    const short commas = (word & PnDbDimension::kCommas) ? 1 : 0;
    if (t->modify == 0)
        GfChangeDimString(dim);
    PnGePoint box[4];
    const short loc = dim->LocFlag();
    if (how == Measure::Singular || how == Measure::BigRadius) {
        // The big radius lays out as a linear kind along its radial line.
        const auto* linear = dynamic_cast<const PnDbLinearDim*>(dim);
        const auto* big = dynamic_cast<const PnDbBigRadiusDim*>(dim);
        const PnGeVector dir = linear ? linear->DirVector() : big->DirVector();
        GfFindBoxPts(dir, static_cast<int>(t->flags), static_cast<short>(dim->DimEntType()),
                     t->value, t->upper, t->lower, t->prefix, t->suffix, unitFlag, dim->Unit(),
                     dim->TextWidth(), dim->TextHeight(), loc, dim->TextOffset(), &t->ratios,
                     &t->width, &t->height, box, commas, dim->DimTextHorizontal(),
                     dim->DimTextRightSide(), dim->DimTextInnerSide(),
                     linear ? linear->Option() : short(1), dim->TextStyle());
    } else {
        GfFindComplexTextBoxWH(static_cast<int>(t->flags), t->value, t->upper, t->lower, t->prefix,
                               t->suffix, dim->TextWidth(), dim->TextHeight(), &t->width,
                               &t->height, &t->ratios, unitFlag, dim->Unit(), commas,
                               dim->TextStyle());
        const auto* chamfer = dynamic_cast<const PnDbChamferDim*>(dim);
        if (chamfer && chamfer->Option() == 0) {
            t->angle = 0.0;
        } else if (chamfer && chamfer->Option() == 1) {
            const PnGeLine line = chamfer->Line();
            GfDimTextAngleFromVec((line.EndPt() - line.StartPt()).UnitPerpVec(), &t->angle);
        }
        const bool placed = how == Measure::Angular;
        GfFindTextBoxPoints(t->angle, t->width, t->height, box, loc, dim->TextOffset(),
                            placed ? dim->DimTextHorizontal() : 0,
                            placed ? dim->DimTextRightSide() : 0,
                            placed ? dim->DimTextInnerSide() : 0);
        // A level chamfer text stands beside the shoulder, away from the
        // chamfer.
        if (chamfer && chamfer->Option() == 0 && loc != 2 && loc != 3) {
            if (gpDimVar) {
                gpDimVar->TextBoxHeight = t->height;
                gpDimVar->TextBoxHalfHeight = t->height / 2;
            }
            GfTransPoints(chamfer->SideShift(pick, t->width, t->height), 0.0, 4, box);
        }
    }
    PnGePoint v = pick;
    if (loc == 2 || loc == 3)
        v = PnGePoint((t->box[0].x + t->box[2].x) / 2, (t->box[0].y + t->box[2].y) / 2,
                      (t->box[0].z + t->box[2].z) / 2);
    for (int i = 0; i < 4; ++i)
        t->box[i] = PnGePoint(box[i].x + v.x, box[i].y + v.y, box[i].z + v.z);
    if (t->modify == 0 && (t->flags & 12) == 12) {
        // Angles add their deviations as they stand.
        const double s = dim->DimEntType() == 208 ? 1.0 : dim->Scale();
        GfReplaceDimString(t->upper, Print(dim, p, p.n + s * t->upperValue, 0));
        GfReplaceDimString(t->lower, Print(dim, p, p.n + s * t->lowerValue, 0));
    }
    if (gpDimVar) {
        const _D_T_VALUE& tv = gpDimVar->TextValue;
        t->valueWidth = tv.MainTextWidth;
        t->prefixWidth = tv.PrefixWidth;
        t->suffixWidth = tv.SuffixWidth;
        t->toleranceWidth = tv.ToleranceWidth;
    }
    t->position = t->box[0];
    dim->SetMBox();
}

template <class Kind> void UpdateKind(PnDbDimension* dim, Measure how) {
    if (const auto* d = dynamic_cast<const Kind*>(dim))
        UpdateMeasured(dim, how, d->PickPt());
}

// The pick point of a built kind into point; false for another class.
template <class Kind> bool PickOf(const PnDbDimension* dim, PnGePoint* point) {
    const auto* d = dynamic_cast<const Kind*>(dim);
    if (d)
        *point = d->PickPt();
    return d != nullptr;
}

} // namespace

short GfDimTextScalarInput(const char* text, short doubleByte, short showUnit, short unit) {
    if (!gpDimVar || !text)
        return 0;
    const int kind = gpDimVar->CurDimKind;
    if (kind >= 201 && kind <= 205 && gpDimVar->DirectionMode == 6 && InputStep() != 3) {
        const double a = GfReadNumber(text);
        gpDimVar->InclineAngle = a;
        gpDimVar->InclineDir.x = std::cos(a * std::numbers::pi / 180);
        gpDimVar->InclineDir.y = std::sin(a * std::numbers::pi / 180);
        return 1;
    }
    switch (kind) {
    case 201:
    case 205:
        return GfDimLinearTextInput(text, showUnit, unit);
    case 206:
    case 207:
        return GfDimDiameterTextInput(text, doubleByte, showUnit, unit);
    case 208:
        return GfDimAngularTextInput(text, doubleByte);
    case 209:
        return GfDimArcTextInput(text, showUnit, unit);
    case 210:
        return GfDimBigRadiusTextInput(text, showUnit, unit);
    case 214:
        return GfDimChamferTextInput(text, showUnit, unit);
    case 215:
        gpDimVar->ScalarValue1 = GfReadNumber(text);
        return 1;
    default:
        return 0;
    }
}

short GfDimLinearTextInput(const char* text, short showUnit, short unit) {
    if (!gpDimVar)
        return 0;
    return PlacedInput(text, showUnit, unit, static_cast<short>(gpDimVar->CurDimKind));
}

short GfDimBigRadiusTextInput(const char* text, short showUnit, short unit) {
    return PlacedInput(text, showUnit, unit, 210);
}

short GfDimDiameterTextInput(const char* text, short doubleByte, short showUnit, short unit) {
    if (!gpDimVar)
        return 0;
    const int kind = gpDimVar->CurDimKind;
    const std::string mark = kind == 206 || kind == 207 ? GfDimFrontMark(kind, doubleByte) : "";
    if (!TakeTypedText(text, 2, mark, {}))
        return 0;
    MeasureSize(showUnit, unit);
    return 1;
}

short GfDimAngularTextInput(const char* text, short doubleByte) {
    if (!TakeTypedText(text, 3, {}, GfDimDegreeMark(doubleByte)))
        return 0;
    MeasureSize(0, 0);
    return 1;
}

short GfDimArcTextInput(const char* text, short showUnit, short unit) {
    if (!TakeTypedText(text, 2, {}, {}))
        return 0;
    MeasureSize(showUnit, unit);
    return 1;
}

short GfDimChamferTextInput(const char* text, short showUnit, short unit) {
    if (!TakeTypedText(text, 2, GfDimFrontMark(214, 0), {}))
        return 0;
    MeasureSize(showUnit, unit);
    _D_T_VALUE& tv = gpDimVar->TextValue;
    const _D_C_ATTR& c = gpDimVar->ChamferAttr;
    double angle = 0.0;
    if (c.v2 == 1)
        GfDimTextAngleFromVec(gpDimVar->DimDir, &angle);
    if (c.v2 == 0 || c.v2 == 1)
        GfFindTextBoxPoints(angle, tv.boxWidth, tv.boxHeight, tv.box, c.v1, c.value, 0, 0, 0);
    return 1;
}

void GfChangeDimString(PnDbDimension* dim) {
    Printed p;
    PsDimText* t = PrintableText(dim, p);
    if (!t)
        return;
    const short unitFlag = (dim->LocalFlags() & PnDbDimension::kShowUnit) ? 1 : 0;
    GfReplaceDimString(t->value, Print(dim, p, p.n, p.units ? unitFlag : 0));
}

void GfDimCursorPoint(PnDbDimension* dim, PnGePoint* point) {
    if (!dim || !point)
        return;
    const int kind = dim->DimEntType();
    if (kind >= 201 && kind <= 205)
        PickOf<PnDbLinearDim>(dim, point);
    else if (kind == 206 || kind == 207)
        PickOf<PnDbDiameterDim>(dim, point);
    else if (kind == 208)
        PickOf<PnDbAngularDim>(dim, point);
    else if (kind == 209)
        PickOf<PnDbArcLengthDim>(dim, point);
    else if (kind == 210 || kind == 211 || kind == 212 || kind == 214 || kind == 215)
        // Those kinds give their anchor themselves.
        *point = dim->DimCursorPoint();
}

void GfSetArrowDataByNo(short& kind, short& option, int number) {
    static constexpr short kKinds[11] = {1, 2, 3, 3, 4, 4, 5, 5, 0, 6, 7};
    static constexpr short kOptions[11] = {0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0};
    if (number < 0 || number > 10) {
        kind = 1;
        option = 0;
        return;
    }
    kind = kKinds[number];
    option = kOptions[number];
}

int GfGetNoByArrowData(short kind, short option) {
    switch (kind) {
    case 0:
        return 8;
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return option ? 3 : 2;
    case 4:
        return option ? 5 : 4;
    case 5:
        return option ? 7 : 6;
    case 6:
        return 9;
    case 7:
        return 10;
    default:
        return 0;
    }
}

void GfUpdateOfSingular(PnDbDimension* dim) {
    UpdateKind<PnDbLinearDim>(dim, Measure::Singular);
}

void GfUpdateOfDiameter(PnDbDimension* dim) {
    UpdateKind<PnDbDiameterDim>(dim, Measure::Diameter);
}

void GfUpdateOfAngular(PnDbDimension* dim) {
    UpdateKind<PnDbAngularDim>(dim, Measure::Angular);
}

void GfUpdateOfArcLength(PnDbDimension* dim) {
    UpdateKind<PnDbArcLengthDim>(dim, Measure::Angular);
}

void GfUpdateOfBigRadius(PnDbDimension* dim) {
    UpdateKind<PnDbBigRadiusDim>(dim, Measure::BigRadius);
}

void GfUpdateOfChamfer(PnDbDimension* dim) {
    UpdateKind<PnDbChamferDim>(dim, Measure::Chamfer);
}

void GfUpdateOfLabel(PnDbDimension* dim) {
    auto* label = dynamic_cast<PnDbLabelDim*>(dim);
    PsDimText* t = label ? label->Text() : nullptr;
    if (!t)
        return;
    GfFindTextBoxWH(t->value, dim->TextWidth(), dim->TextHeight(), dim->EngFont(), dim->KorFont(),
                    dim->FontFile(), &t->width, &t->height);
    const PnGePoint c = label->FirstPt();
    GfAssignBoxPtLabel(t, c, dim->Radius());
    t->position.x = c.x - t->width / 2;
    t->position.y = c.y - t->height / 2;
    dim->SetMBox();
}

void GfUpdateOfLeader(PnDbDimension* dim, short) {
    auto* leader = dynamic_cast<PnDbLeaderDim*>(dim);
    PsDimText* t = leader ? leader->Text() : nullptr;
    if (!t || leader->No() < 2 || !gpDimVar)
        return;
    const short n = leader->No();
    const PnGePoint a = leader->GetPt(static_cast<short>(n - 2));
    const PnGePoint b = leader->GetPt(static_cast<short>(n - 1));
    double angle = 0.0;
    (b - a).DimTextAngleFromVec(&angle);
    const std::uint32_t word = dim->LocalFlags();
    const short unitFlag = (word & PnDbDimension::kShowUnit) ? 1 : 0;
    const short commas = (word & PnDbDimension::kCommas) ? 1 : 0;
    GfFindComplexTextBoxWH(static_cast<int>(t->flags), t->value, t->upper, t->lower, t->prefix,
                           t->suffix, dim->TextWidth(), dim->TextHeight(), &t->width, &t->height,
                           &t->ratios, unitFlag, dim->Unit(), commas, dim->TextStyle());
    _D_T_VALUE& tv = gpDimVar->TextValue;
    GfLeaderTextBox(a, b, dim->LocFlag(), dim->TextOffset(), t->width, t->height, tv.box);
    const bool right = b.x > a.x || (std::fabs(b.x - a.x) < gvGeoTol && b.y > a.y);
    const PnGePoint anchor = tv.box[right ? 1 : 0];
    for (int i = 0; i < 4; ++i) {
        t->box[i] = tv.box[i];
        tv.box[i] =
            PnGePoint(tv.box[i].x - anchor.x, tv.box[i].y - anchor.y, tv.box[i].z - anchor.z);
    }
    t->position = anchor;
    t->valueWidth = t->width;
    t->angle = angle;
    dim->SetMBox();
}
