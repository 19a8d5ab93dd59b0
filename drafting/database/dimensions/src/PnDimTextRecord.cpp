/*
 * Builds the text record a dimension keeps: its strings, tolerance numbers, base position, sizes
 * and four box corners. One maker serves ordinary and leader texts from strings and sizes already
 * measured, another serves labels, and a third measures its own origin text. Each maker takes a
 * new record and nulls its string pointers first, so a part it skips stays null, and then returns
 * the record to its caller. The box helpers write corners in one order, starting at the smallest x
 * and y and going round by way of the largest x, and leave z alone.
 */
#include "pnstore/PnDimTextRecord.h"

#include <cstring>
#include <string>

#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimVar.h"

namespace {

constexpr int kLeader = 215;

char* Put(const std::string& s) {
    return GfPutString(s.c_str());
}

} // namespace

// Frees nothing and only overwrites the pointers, so it belongs on a fresh record, before any
// string is stored.
void GfAssignNullString(PsDimText* text) {
    if (!text)
        return;
    text->value = text->prefix = text->suffix = text->upper = text->lower = nullptr;
}

// May change its input: a prefix flag without a prefix string is cleared in values, together with
// the width, so the caller sees the corrected flags too.
PsDimText* GfMakeTextAttribute(const PnGePoint& leaderPoint, double angle, _D_BUFFER* texts,
                               _D_T_VALUE* values, const _D_T_RATIO* ratios, short userText,
                               short doubleByte, short showUnit, short unit, short commas) {
    auto* t = new PsDimText;
    GfAssignNullString(t);
    const bool leader = gpDimVar && gpDimVar->CurDimKind == kLeader;
    // A leader's box corners are relative to its leader point, which is added to each of them
    // below; other kinds bring corners in their final place.
    t->position = leader ? leaderPoint : values->box[0];
    t->height = values->boxHeight;
    t->width = values->boxWidth;
    t->valueWidth = values->MainTextWidth;
    t->angle = angle;
    std::string value = texts->value;
    // A double-byte font needs the two-byte plus-minus sign, so each single-byte mark in the value
    // becomes a pair and the string grows by one byte per mark.
    if (doubleByte && value.find(kDimPlusMinusMark) != std::string::npos) {
        std::string signed2;
        for (char c : value) {
            if (c == kDimPlusMinusMark)
                signed2 += std::string{static_cast<char>(kDbPlusMinus[0]),
                                       static_cast<char>(kDbPlusMinus[1])};
            else
                signed2 += c;
        }
        value = signed2;
    }
    t->value = Put(value);
    for (int i = 0; i < 4; ++i)
        t->box[i] = leader ? values->box[i] + leaderPoint : values->box[i];
    t->modify = userText;
    if (ratios)
        t->ratios = *ratios;
    // A leader carries its value alone, so no prefix, suffix or tolerance is stored and the flags
    // in values are not copied.
    if (leader)
        return t;
    if (values->flags & kDimPrefix) {
        if (texts->prefix[0]) {
            t->prefix = Put(texts->prefix);
            t->prefixWidth = values->PrefixWidth;
        } else {
            values->PrefixWidth = 0.0;
            values->flags &= ~kDimPrefix;
        }
    }
    if (values->flags & kDimSuffix) {
        t->suffix = Put(texts->suffix);
        t->suffixWidth = values->SuffixWidth;
    }
    switch (values->flags & kDimTolMask) {
    case kDimTolSymmetric: {
        t->toleranceWidth = values->ToleranceWidth;
        // The stored symmetric text of a double-byte font carries its own
        // plus-minus sign; the buffer keeps the single-byte one.
        std::string upper = texts->upper;
        // The single-byte mark is taken off before the test, so that an existing double-byte pair
        // is seen at the front and not inserted twice.
        if (doubleByte) {
            GfDeleteChar(upper, 1, kDimPlusMinusMark, 0);
            if (upper.size() < 2 || static_cast<unsigned char>(upper[0]) != kDbPlusMinus[0] ||
                static_cast<unsigned char>(upper[1]) != kDbPlusMinus[1]) {
                GfInsertChar(upper, 1, static_cast<char>(kDbPlusMinus[0]),
                             static_cast<char>(kDbPlusMinus[1]));
            }
        }
        t->upper = Put(upper);
        t->upperValue = values->upperValue;
        t->lowerValue = values->lowerValue;
        break;
    }
    case kDimTolDeviation:
        t->toleranceWidth = values->ToleranceWidth;
        t->upper = Put(texts->upper);
        t->lower = Put(texts->lower);
        t->upperValue = values->upperValue;
        t->lowerValue = values->lowerValue;
        break;
    // The strings become the computed limits, but upperValue and lowerValue keep the deviations
    // read from the buffer. With an upper text of 0.2, upperValue is 0.2 whatever the limit string
    // says.
    case kDimTolLimits: {
        const double d1 = GfReadNumber(texts->upper);
        const double d2 = GfReadNumber(texts->lower);
        std::string upperLimit, lowerLimit;
        GfGetLimitFromULvalue(texts->value, d1, d2, upperLimit, lowerLimit, doubleByte, showUnit,
                              unit, commas);
        t->upper = Put(upperLimit);
        t->lower = Put(lowerLimit);
        t->upperValue = d1;
        t->lowerValue = d2;
        break;
    }
    default:
        break;
    }
    // Copied last, because the prefix branch above may have cleared its bit.
    t->flags = values->flags;
    return t;
}

// The parameter s is half the side of the square. Centre (10, 5) with s = 2 gives (8, 3), (12, 3),
// (12, 7) and (8, 7).
void GfAssignBoxPtLabel(PsDimText* text, const PnGePoint& c, double s) {
    if (!text)
        return;
    text->box[0].x = c.x - s, text->box[0].y = c.y - s;
    text->box[1].x = c.x + s, text->box[1].y = c.y - s;
    text->box[2].x = c.x + s, text->box[2].y = c.y + s;
    text->box[3].x = c.x - s, text->box[3].y = c.y + s;
}

// The position centres the measured text, while the box is the label's square and does not depend
// on the text size. Centre (10, 5) with a 4 by 2 text puts the position at (8, 4).
PsDimText* GfMakeTextAttributeLabel(const PnGePoint& centre, double halfSize,
                                    const _D_BUFFER* texts, const _D_T_VALUE* values) {
    auto* t = new PsDimText;
    GfAssignNullString(t);
    t->value = GfPutString(texts->value);
    t->position.Set(centre.x - values->boxWidth / 2, centre.y - values->boxHeight / 2, 0.0);
    t->height = values->boxHeight;
    t->width = values->boxWidth;
    t->valueWidth = values->MainTextWidth;
    GfAssignBoxPtLabel(t, centre, halfSize);
    return t;
}

// Either output may be null and is then skipped. Point (100, 50) with charWidth 2 and textHeight 3
// gives the corner (97, 46.1); a width of 10 and a height of 3 put the opposite corner at (107,
// 49.1).
void GfAssignBoxPosOfOrgDent(const PnGePoint& point, double charWidth, double textHeight,
                             double width, double height, PnGePoint* position, PnGePoint* box) {
    const double x = point.x - 1.5 * charWidth;
    const double y = point.y - 1.3 * textHeight;
    if (position)
        position->x = x, position->y = y;
    if (!box)
        return;
    box[0].x = x, box[0].y = y;
    box[1].x = x + width, box[1].y = y;
    box[2].x = x + width, box[2].y = y + height;
    box[3].x = x, box[3].y = y + height;
}

PsDimText* GfMakeTextAttributeOrg(const PnGePoint& point, const char* prefix,
                                  const _D_T_VALUE* values) {
    auto* t = new PsDimText;
    GfAssignNullString(t);
    // Stays empty when the system, model, style table, current record or text style is absent; the
    // text is measured all the same.
    std::string fontFile;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbDimStyleTable* table = model ? model->DimStyleTable() : nullptr;
    auto* record = table ? static_cast<PnDbDimStyleTableRecord*>(table->CurRecord()) : nullptr;
    if (const PnDbTextStyleTableRecord* style = record ? record->TextStyle(13) : nullptr)
        fontFile = style->EngFontName();
    const std::string text = std::string(prefix ? prefix : "") + "(0,0)";
    t->value = Put(text);
    double w = 0.0, h = 0.0;
    GfFindTextBoxWH(t->value, values->width, values->height, values->engFont, values->korFont,
                    fontFile, &w, &h);
    GfAssignBoxPosOfOrgDent(point, values->width, values->height, w, h, &t->position, t->box);
    t->height = h;
    t->width = w;
    t->valueWidth = w;
    return t;
}

// Subtracts the offset, the reverse of the shift a leader's box gets when its record is made. The
// text's position is not moved along.
void GfAssignTextBoxPt(const PnGePoint* corners, const PnGeVector& offset, PsDimText* text) {
    if (!corners || !text)
        return;
    for (int i = 0; i < 4; ++i)
        text->box[i] = corners[i] - offset;
}
