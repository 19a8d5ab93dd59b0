// The steps that prepare the text of a dimension being made: the measured
// value printed into gpDimVar's buffer with the current style's settings,
// then its box measured (and placed).
#include <cmath>
#include <cstring>
#include <string>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnPlotPcl.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"

namespace {

// The current kind's block of the current model's current style, or the
// defaults of a new block without one.
const PsDimAttributes& CurStyle() {
    // Static because a reference is returned: the defaults must outlive the call.
    static const PsDimAttributes defaults;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbDimStyleTable* table = model ? model->DimStyleTable() : nullptr;
    auto* record = table ? static_cast<PnDbDimStyleTableRecord*>(table->CurRecord()) : nullptr;
    return record ? record->GetData(GfDimStyle())->data : defaults;
}

short Commas() {
    return gp ? gp->m_nDimComma : 0;
}

short ShowUnit() {
    return gp ? gp->m_nDimShowUnit : 0;
}

// The value text into the buffer; empty when it does not fit.
void PutValue(const std::string& text) {
    char* buf = gpDimVar->TextBuffer.value;
    const std::size_t size = sizeof gpDimVar->TextBuffer.value;
    // Strictly less, because the copy includes the terminating zero.
    if (text.size() < size)
        std::memcpy(buf, text.c_str(), text.size() + 1);
    else
        buf[0] = '\0';
}

// Expects a value already multiplied by GfCurDimValueFactor; only the decimals, the unit and the
// comma and unit settings are applied here.
std::string Printed(double value) {
    const PsDimAttributes& s = CurStyle();
    return GfFormatDimValue(s.Decimal, value, Commas(), ShowUnit(), s.Unit);
}

// Measures whatever text the buffer holds now, so PutValue must come first. The box, its size and
// the text ratios go back into gpDimVar, which must exist.
void PlaceBox(const PnGeVector& dir) {
    const PsDimAttributes& s = CurStyle();
    PnDimVar& v = *gpDimVar;
    _D_BUFFER& b = v.TextBuffer;
    GfFindBoxPts(dir, static_cast<int>(v.TextValue.flags), static_cast<short>(v.CurDimKind),
                 b.value, b.upper, b.lower, b.prefix, b.suffix, ShowUnit(), s.Unit, s.TextWidth,
                 s.TextHeight, s.LocFlag, s.TextOffset, &v.TextRatio, &v.TextValue.boxWidth,
                 &v.TextValue.boxHeight, v.TextValue.box, Commas(), v.TextHorizontal,
                 v.TextRightSide, v.TextInnerSide, static_cast<short>(v.DirectionMode), nullptr);
}

} // namespace

// The plot's unit table serves dimensions too.
double GfDimLengthFactor(short unit) {
    return GfDimUnitScale(unit);
}

double GfCurDimValueFactor() {
    const PsDimAttributes& s = CurStyle();
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbPart* part = model ? model->CurPart() : nullptr;
    // The check below is written as a negated comparison so that a detail scale that is not a
    // number also falls back to 1.
    double detail = part ? part->DetailScale() : 1.0;
    // A part without a usable detail scale shows lengths as they are.
    if (!(std::fabs(detail) > gvMathTol) || !std::isfinite(detail))
        detail = 1.0;
    // With a unit factor of 1, a style scale of 2 and a detail scale of 4 the factor is 0.5, so a
    // length of 100 is printed as 50.
    return GfDimLengthFactor(s.Unit) * s.Scale / detail;
}

// Settles the direction, measures along it, prints and then places the box, each step using the
// one before. A set keepDir leaves the caller's direction alone, and a set userText leaves the
// buffer alone, though the box is still placed round it. The length handed back is the unscaled
// one; only the printed text carries the factor.
int GfSecondSingle(PnGePoint& first, PnGePoint& second, short rule, PnGeVector& dir, double* length,
                   short keepDir, short userText) {
    if (!keepDir)
        GfVecInclined(first, second, rule, &dir, 1);
    // A failed measurement returns before the buffer and the box are touched.
    if (!GfDimCalLength(first, second, dir, length))
        return 0;
    if (!userText)
        PutValue(Printed(*length * GfCurDimValueFactor()));
    PlaceBox(dir);
    return 1;
}

// The direction rule comes from the working block instead of an argument, and the direction found
// is handed back through dir. The result is 1 in every case.
int GfSecondCoord(PnGePoint& first, PnGePoint& second, PnGeVector* dir, double* length) {
    GfVecInclined(first, second, gpDimVar->DirectionMode, dir, 1);
    GfDimCalLength(first, second, *dir, length);
    PutValue(Printed(*length * GfCurDimValueFactor()));
    PlaceBox(*dir);
    return 1;
}

int GfSecondChain(const PnGePoint& first, const PnGePoint& second, PnGeVector* dir,
                  double* length) {
    // Coincident points have no direction to measure along; dir, length and the text stay as they
    // were.
    if (first.IsEqualTo(second, gvMathTol))
        return 0;
    GfVecInclined(first, second, gpDimVar->DirectionMode, dir, 1);
    // By now dir has been rewritten, even if the measurement fails.
    if (!GfDimCalLength(first, second, *dir, length))
        return 0;
    PutValue(Printed(*length * GfCurDimValueFactor()));
    PlaceBox(*dir);
    return 1;
}

short GfFirstDiameter(PnGeArc* arc, short, double* value, short doubleByte, short userText) {
    PnDimVar& v = *gpDimVar;
    // Kind 206 prints the radius and 207 the diameter: a radius of 12.5 with factor 1 gives a
    // value of 12.5 or 25. For another kind, or with the user's own text, value and buffer are
    // left alone.
    if (!userText && (v.CurDimKind == 206 || v.CurDimKind == 207)) {
        const bool radius = v.CurDimKind == 206;
        *value = arc->Radius() * GfCurDimValueFactor() * (radius ? 1.0 : 2.0);
        // The mark is inserted after printing, so the number formatting never sees it, and before
        // PutValue, so it counts in the check of the buffer's size.
        std::string text = Printed(*value);
        if (radius)
            GfInsertChar(text, 1, 'R', 0);
        else if (doubleByte)
            GfInsertChar(text, 1, static_cast<char>(kDbDiameter[0]),
                         static_cast<char>(kDbDiameter[1]));
        else
            GfInsertChar(text, 1, kDimDiameterMark, 0);
        PutValue(text);
    }
    // Only the width and height are found here, since no direction is known yet to place the box
    // along.
    const PsDimAttributes& s = CurStyle();
    _D_BUFFER& b = v.TextBuffer;
    GfFindComplexTextBoxWH(static_cast<int>(v.TextValue.flags), b.value, b.upper, b.lower, b.prefix,
                           b.suffix, s.TextWidth, s.TextHeight, &v.TextValue.boxWidth,
                           &v.TextValue.boxHeight, &v.TextRatio, ShowUnit(), s.Unit, Commas(),
                           nullptr);
    return 1;
}

short GfSameSlope(PnGeVector a, PnGeVector b) {
    a.Normalize();
    b.Normalize();
    const double d = a.DotProduct(b);
    // The absolute value makes opposite directions count as the same slope. The tolerance is on
    // the cosine and allows about 2.5 degrees: (1,0) against (1,0.04) passes, against (1,0.1) it
    // does not.
    return std::fabs(std::fabs(d) - 1.0) < 0.001 ? 1 : 0;
}
