// The parts of a composite text replaced after the user edited them, and
// everything of the text record that follows from them.
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimTextEdit.h"
#include "pnstore/PnDimVar.h"

// Works in a fixed order: flags from the parts given, then the measured box, then the position,
// and last the stored strings and numbers. Without a text record it does nothing.
void PnDbDimension::UpdateDimText(short toleranceMode, const std::string& prefix,
                                  const std::string& value, const std::string& upperPart,
                                  const std::string& lower, const std::string& suffix) {
    PsDimText* t = m_pText;
    if (!t)
        return;
    std::string upper = upperPart;
    // Bit 1 stands for a prefix and bit 2 for a suffix; 4, 8 and 12 name the tolerance kind. Both
    // ends with mode 2 give 12 | 3 = 15. Without tolerance strings the mode is ignored, and a mode
    // outside 0 to 2 leaves the old flags.
    const std::uint32_t ends = (prefix.empty() ? 0u : 1u) | (suffix.empty() ? 0u : 2u);
    if (upper.empty() && lower.empty()) {
        t->flags = ends;
    } else if (toleranceMode == 0) {
        // The mark goes in before measuring, so that the box has room for it.
        upper.insert(upper.begin(), kDimPlusMinusMark);
        t->flags = 4 | ends;
    } else if (toleranceMode == 1) {
        t->flags = 8 | ends;
    } else if (toleranceMode == 2) {
        t->flags = 12 | ends;
    }
    // A null stored value counts as empty, and only a real change marks the text as modified by
    // the user.
    if (value != (t->value ? t->value : "")) {
        GfReplaceDimString(t->value, value);
        t->modify = 1;
        if (DimEntType() == 211) {
            // A label's box is the square about its centre, which the
            // text keeps.
            double w = 0.0, h = 0.0;
            GfFindTextBoxWH(value.c_str(), TextWidth(), TextHeight(), EngFont(), KorFont(),
                            FontFile(), &w, &h);
            // The centre is the middle of two opposite corners and must be read before the corners
            // are rewritten. Corners (8, 3) and (12, 7) give (10, 5), so a 4 by 2 text starts at
            // (8, 4).
            const double cx = (t->box[0].x + t->box[2].x) / 2;
            const double cy = (t->box[0].y + t->box[2].y) / 2;
            const double r = Radius();
            t->position.x = cx - w / 2;
            t->position.y = cy - h / 2;
            t->height = h;
            t->width = w;
            t->box[0] = PnGePoint(cx - r, cy - r, t->box[0].z);
            t->box[1] = PnGePoint(cx + r, cy - r, t->box[1].z);
            t->box[2] = PnGePoint(cx + r, cy + r, t->box[2].z);
            t->box[3] = PnGePoint(cx - r, cy + r, t->box[3].z);
            return;
        }
    }
    PnGePoint anchor;
    GfDimCursorPoint(this, &anchor);
    const short units = (m_nFlags & kShowUnit) ? 1 : 0;
    const short commas = (m_nFlags & kCommas) ? 1 : 0;
    double w = 0.0, h = 0.0;
    GfFindComplexTextBoxWH(static_cast<int>(t->flags), value.c_str(), upper.c_str(), lower.c_str(),
                           prefix.c_str(), suffix.c_str(), TextWidth(), TextHeight(), &w, &h,
                           &t->ratios, units, Unit(), commas, TextStyle());
    // Codes 2 and 3 centre the new size in the box, 0 and 1 place it from the anchor; with another
    // code the corners stay as they were.
    const short loc = LocFlag();
    if (loc == 2 || loc == 3)
        GfCentreTextBox(t->box, w, h);
    else if (loc == 0 || loc == 1)
        GfAnchorTextBox(this, w, h, anchor, t->box);
    // A leader aligned at its landing end draws from there.
    const auto* leader = dynamic_cast<const PnDbLeaderDim*>(this);
    // Reads the corners just placed, so it has to follow the box update.
    t->position = t->box[leader && leader->Alignment() == 3 ? 1 : 0];
    // Stands in for the part widths when there is no gpDimVar.
    const _D_T_VALUE none;
    const _D_T_VALUE& tv = gpDimVar ? gpDimVar->TextValue : none;
    t->valueWidth = tv.MainTextWidth;
    t->height = h;
    t->width = w;
    // All four parts are emptied first, so one that the new flags no longer name does not keep its
    // old text.
    for (char** part : {&t->prefix, &t->suffix, &t->upper, &t->lower})
        GfReplaceDimString(*part, {});
    const short doubleByte = IsDoubleByteText();
    switch (t->flags & 12) {
    case 4: {
        t->toleranceWidth = tv.ToleranceWidth;
        std::string mark = upper;
        // The mark put in for measuring has to come off before the number is read; the sign that
        // suits the font is then added to the stored string.
        if (!mark.empty() && mark[0] == kDimPlusMinusMark)
            mark.erase(0, 1);
        t->upperValue = GfReadNumber(mark);
        GfAddPlusMinusChar(mark, doubleByte);
        GfReplaceDimString(t->upper, mark);
        break;
    }
    case 8:
        t->upperValue = GfReadNumber(upper);
        t->lowerValue = GfReadNumber(lower);
        t->toleranceWidth = tv.ToleranceWidth;
        GfReplaceDimString(t->upper, upper);
        GfReplaceDimString(t->lower, lower);
        break;
    // The stored strings are the finished limits, while the two numbers keep the deviations the
    // user typed. An upper part of 0.2 leaves upperValue at 0.2.
    case 12: {
        t->upperValue = GfReadNumber(upper);
        t->lowerValue = GfReadNumber(lower);
        std::string up, low;
        GfGetLimitFromULvalue(value.c_str(), t->upperValue, t->lowerValue, up, low, doubleByte,
                              units, Unit(), commas);
        t->toleranceWidth = 0.0;
        GfReplaceDimString(t->upper, up);
        GfReplaceDimString(t->lower, low);
        break;
    }
    default:
        break;
    }
    if (t->flags & 1) {
        GfReplaceDimString(t->prefix, prefix);
        t->prefixWidth = tv.PrefixWidth;
    }
    if (t->flags & 2) {
        GfReplaceDimString(t->suffix, suffix);
        t->suffixWidth = tv.SuffixWidth;
    }
}
