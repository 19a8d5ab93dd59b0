// The parts of a composite text replaced after the user edited them, and
// everything of the text record that follows from them.
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimTextEdit.h"
#include "pnstore/PnDimVar.h"

namespace {

void Store(char*& slot, const std::string& text) {
    delete[] slot;
    slot = GfPutString(text.c_str());
}

} // namespace

void PnDbDimension::UpdateDimText(short toleranceMode, const std::string& prefix,
                                  const std::string& value, const std::string& upperPart,
                                  const std::string& lower, const std::string& suffix) {
    PsDimText* t = m_pText;
    if (!t)
        return;
    std::string upper = upperPart;
    const std::uint32_t ends = (prefix.empty() ? 0u : 1u) | (suffix.empty() ? 0u : 2u);
    if (upper.empty() && lower.empty()) {
        t->flags = ends;
    } else if (toleranceMode == 0) {
        upper.insert(upper.begin(), kDimPlusMinusMark);
        t->flags = 4 | ends;
    } else if (toleranceMode == 1) {
        t->flags = 8 | ends;
    } else if (toleranceMode == 2) {
        t->flags = 12 | ends;
    }
    if (value != (t->value ? t->value : "")) {
        Store(t->value, value);
        t->modify = 1;
    }
    PnGePoint anchor;
    GfDimCursorPoint(this, &anchor);
    const short units = (m_nFlags & kShowUnit) ? 1 : 0;
    const short commas = (m_nFlags & kCommas) ? 1 : 0;
    double w = 0.0, h = 0.0;
    GfFindComplexTextBoxWH(static_cast<int>(t->flags), value.c_str(), upper.c_str(), lower.c_str(),
                           prefix.c_str(), suffix.c_str(), TextWidth(), TextHeight(), &w, &h,
                           &t->ratios, units, Unit(), commas, TextStyle());
    const short loc = LocFlag();
    if (loc == 2 || loc == 3)
        GfCentreTextBox(t->box, w, h);
    else if (loc == 0 || loc == 1)
        GfAnchorTextBox(this, w, h, anchor, t->box);
    t->position = t->box[0];
    const _D_T_VALUE none;
    const _D_T_VALUE& tv = gpDimVar ? gpDimVar->TextValue : none;
    t->valueWidth = tv.MainTextWidth;
    t->height = h;
    t->width = w;
    for (char** part : {&t->prefix, &t->suffix, &t->upper, &t->lower})
        Store(*part, {});
    const short doubleByte = IsDoubleByteText();
    switch (t->flags & 12) {
    case 4: {
        t->toleranceWidth = tv.ToleranceWidth;
        std::string mark = upper;
        if (!mark.empty() && mark[0] == kDimPlusMinusMark)
            mark.erase(0, 1);
        t->upperValue = GfReadNumber(mark);
        GfAddPlusMinusChar(mark, doubleByte);
        Store(t->upper, mark);
        break;
    }
    case 8:
        t->upperValue = GfReadNumber(upper);
        t->lowerValue = GfReadNumber(lower);
        t->toleranceWidth = tv.ToleranceWidth;
        Store(t->upper, upper);
        Store(t->lower, lower);
        break;
    case 12: {
        t->upperValue = GfReadNumber(upper);
        t->lowerValue = GfReadNumber(lower);
        std::string up, low;
        GfGetLimitFromULvalue(value.c_str(), t->upperValue, t->lowerValue, up, low, doubleByte,
                              units, Unit(), commas);
        t->toleranceWidth = 0.0;
        Store(t->upper, up);
        Store(t->lower, low);
        break;
    }
    default:
        break;
    }
    if (t->flags & 1) {
        Store(t->prefix, prefix);
        t->prefixWidth = tv.PrefixWidth;
    }
    if (t->flags & 2) {
        Store(t->suffix, suffix);
        t->suffixWidth = tv.SuffixWidth;
    }
}
