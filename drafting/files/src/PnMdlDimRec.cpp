// Dimension records: the common part (arrows, the text block and its
// strings) both ways, a whole record written, and the numbering of the
// coordinate tables that ordinate entries name.
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "PnMdlDimCommon.h"
#include "PnMdlSections.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnDimRadial.h"

namespace {

constexpr std::int16_t kLeaderCode = 215;
constexpr std::int16_t kOrdinateCode = 212;
constexpr std::int32_t kArrowBytes = 16;
constexpr std::int32_t kTextBlockBytes = 270;
// Room of the text fields, the terminator included.
constexpr std::int16_t kMainField = sizeof(_D_BUFFER::value);
constexpr std::int16_t kOtherField = sizeof(_D_BUFFER::upper);

std::int16_t Clamped(std::int16_t colour) {
    return colour < 0 || colour > 9 ? std::int16_t{0} : colour;
}

// A user arrow is drawn with a symbol the file cannot carry: it goes out as
// the plain arrow it falls back to.
std::int16_t FileArrow(std::int16_t kind) {
    return kind == 6 || kind == kUserArrow ? std::int16_t{1} : kind;
}

std::int16_t CodeOf(const PnDbDimension* dim) {
    const PsDimStyleRecordData* style = dim->Style();
    int kind = style ? style->kind : 0;
    if (kind < 1 || kind > 15)
        kind = dim->DimEntType() - 200;
    return kind >= 1 && kind <= 15 ? static_cast<std::int16_t>(200 + kind) : std::int16_t{0};
}

// The bytes of a text that fit a field of `room` (its terminator included),
// a double-byte character kept whole; `cut` is set when some did not fit.
std::string_view Fitted(const char* s, std::int16_t room, bool& cut) {
    const std::string_view all = s ? std::string_view(s) : std::string_view();
    const auto max = static_cast<std::size_t>(room - 1);
    if (all.size() <= max)
        return all;
    cut = true;
    std::size_t n = 0;
    while (n < all.size()) {
        const std::size_t step = static_cast<unsigned char>(all[n]) >= 0x80 ? 2 : 1;
        if (n + step > max)
            break;
        n += step;
    }
    return all.substr(0, n);
}

// Copies a text read from the file into its field, up to its first NUL.
void Store(const std::string& text, char* field, std::size_t room) {
    const std::size_t n = std::min({text.find('\0'), text.size(), room - 1});
    std::copy_n(text.data(), n, field);
    field[n] = '\0';
}

// The shortest text that reads back as the number (the same in any locale).
void PutNumber(double v, char* field, std::size_t room) {
    const auto r = std::to_chars(field, field + room - 1, v);
    *(r.ec == std::errc() ? r.ptr : field) = '\0';
}

std::uint32_t WriteBody(PsMdlWriter& out, const PnDbDimension* dim, std::int16_t code) {
    if (code <= 205)
        if (const auto* d = dynamic_cast<const PnDbLinearDim*>(dim))
            return GfWriteLinearDim(out, d);
    switch (code) {
    case 206:
    case 207:
        if (const auto* d = dynamic_cast<const PnDbDiameterDim*>(dim))
            return GfWriteDiameterDim(out, d);
        break;
    case 208:
        if (const auto* d = dynamic_cast<const PnDbAngularDim*>(dim))
            return GfWriteAngularDim(out, d);
        break;
    case 209:
        if (const auto* d = dynamic_cast<const PnDbArcLengthDim*>(dim))
            return GfWriteArcLengthDim(out, d);
        break;
    case 210:
        if (const auto* d = dynamic_cast<const PnDbBigRadiusDim*>(dim))
            return GfWriteBigRadiusDim(out, d);
        break;
    case 211:
        if (const auto* d = dynamic_cast<const PnDbLabelDim*>(dim))
            return GfWriteLabelDim(out, d);
        break;
    case 212:
        if (const auto* d = dynamic_cast<const PnDbNcDim*>(dim))
            return GfWriteNcDim(out, d);
        break;
    case 213:
        if (const auto* d = dynamic_cast<const PnDbXYTableDim*>(dim))
            return GfWriteXYTableDim(out, d);
        break;
    case 214:
        if (const auto* d = dynamic_cast<const PnDbChamferDim*>(dim))
            return GfWriteChamferDim(out, d);
        break;
    case kLeaderCode:
        if (const auto* d = dynamic_cast<const PnDbLeaderDim*>(dim))
            return GfWriteLeaderDim(out, d);
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

std::int32_t GfReadDimCommonPart(PsMdlReader& in, PsMdlDimCommon& c, std::int16_t code) {
    c = PsMdlDimCommon();
    _ARROW& a = c.arrow;
    if (!in.Fetch(kArrowBytes, "a dimension's arrows") || !in.Short(a.type1) ||
        !in.Short(a.type2) || !in.Short(a.value1) || !in.Short(a.value2) || !in.Double(a.size))
        return 0;
    // A leader's text is a text record of its own.
    if (code == kLeaderCode)
        return kArrowBytes;
    _D_T_VALUE& v = c.value;
    PnGePoint dropped;
    double angle = 0.0;
    std::int32_t engFont = 0, korFont = 0, option = 0;
    std::int16_t lengths[5] = {};
    if (!in.Fetch(kTextBlockBytes, "a dimension's text block") || !in.Short(v.color) ||
        !GfMdlReadXY(in, dropped) || !in.Double(v.height) || !in.Double(v.width) ||
        !in.Double(v.boxHeight) || !in.Double(v.boxWidth) || !in.Double(angle) ||
        !in.Double(c.slant) || !in.Long(engFont) || !in.Long(korFont) || !in.Short(v.boundType) ||
        !in.Short(lengths[0]) || !in.Long(v.decimals))
        return 0;
    std::int32_t flags = 0;
    if (!in.Long(flags) || !in.Long(option) || !in.Long(v.unit))
        return 0;
    for (int i = 1; i < 5; ++i)
        if (!in.Short(lengths[i]))
            return 0;
    for (double* d : {&v.upperValue, &v.lowerValue, &v.PrefixWidth, &v.SuffixWidth,
                      &v.ToleranceWidth, &v.MainTextWidth})
        if (!in.Double(*d))
            return 0;
    _D_T_RATIO& r = c.ratio;
    for (double* d : {&r.r0, &r.r1, &r.r2, &r.r3, &r.r4, &r.r5, &r.r6})
        if (!in.Double(*d))
            return 0;
    for (PnGePoint& p : v.box)
        if (!GfMdlReadXY(in, p))
            return 0;
    v.flags = static_cast<std::uint32_t>(flags);
    v.engFont = GfMdlFont(0, engFont);
    v.korFont = GfMdlFont(1, korFont);
    // Only the low half carries the option.
    c.textOption = static_cast<std::int16_t>(static_cast<std::uint16_t>(option & 0xFFFF));

    // Main, first and second additional, upper and lower tolerance texts.
    _D_BUFFER& t = c.texts;
    char* const fields[5] = {t.value, t.prefix, t.suffix, t.upper, t.lower};
    std::int32_t total = 0;
    for (int i = 0; i < 5; ++i) {
        const std::int16_t room = i == 0 ? kMainField : kOtherField;
        if (lengths[i] < 0 || lengths[i] >= room)
            return in.Fail("a dimension text of " + std::to_string(lengths[i]) +
                           " bytes for a field of " + std::to_string(room - 1)),
                   0;
        total += lengths[i];
    }
    if (!in.Fetch(total, "a dimension's texts"))
        return 0;
    for (int i = 0; i < 5; ++i) {
        std::string s;
        if (!in.Text(lengths[i], s))
            return 0;
        Store(s, fields[i], i == 0 ? kMainField : kOtherField);
    }
    if (lengths[0] < 1)
        Store(" ", t.value, kMainField);
    // Limits are rebuilt from the value and the two deviations; the texts
    // hold the limits themselves, the layout values the deviations.
    if ((v.flags & kDimTolMask) == kDimTolLimits) {
        PutNumber(v.upperValue, t.upper, kOtherField);
        PutNumber(v.lowerValue, t.lower, kOtherField);
    }
    return kArrowBytes + kTextBlockBytes + total;
}

std::int32_t GfReadDimCommon(PsMdlReader& in, _ARROW* arrow, _D_BUFFER* texts, _D_T_VALUE* value,
                             _D_T_RATIO* ratio, std::int32_t& textOption, std::int16_t code) {
    PsMdlDimCommon c;
    const std::int32_t n = GfReadDimCommonPart(in, c, code);
    textOption = c.textOption;
    if (arrow)
        *arrow = c.arrow;
    if (texts)
        *texts = c.texts;
    if (value)
        *value = c.value;
    if (ratio)
        *ratio = c.ratio;
    return n;
}

std::uint32_t GfWriteDimCommon(PsMdlWriter& out, const PnDbDimension* dim) {
    const std::int16_t code = dim ? CodeOf(dim) : std::int16_t{0};
    if (!code)
        return 0;
    PsMdlBuffer& b = GfMdlBuffer();
    b.PutShort(code);
    const _ARROW a = dim->Arrow();
    b.PutShort(FileArrow(a.type1));
    b.PutShort(FileArrow(a.type2));
    b.PutShort(a.value1);
    b.PutShort(a.value2);
    b.PutDouble(a.size);
    if (code == kLeaderCode)
        return out.Write(b);

    const PsDimText none;
    const PsDimText& t = dim->Text() ? *dim->Text() : none;
    bool cut = false;
    const std::string_view texts[5] = {
        Fitted(t.value, kMainField, cut), Fitted(t.prefix, kOtherField, cut),
        Fitted(t.suffix, kOtherField, cut), Fitted(t.upper, kOtherField, cut),
        Fitted(t.lower, kOtherField, cut)};
    if (cut)
        GfMdlLeftOut("dimension text beyond its field (cut)");
    const auto length = [&](int i) { return static_cast<std::int16_t>(texts[i].size()); };
    b.PutShort(Clamped(dim->TextColor()));
    GfMdlPutXY(b, t.position);
    b.PutDouble(dim->TextHeight());
    b.PutDouble(dim->TextWidth());
    // Readers take an ordinate entry's box as 2/3 of what is stored (the
    // entry's text is drawn 1.5 times the size it measures): stored 3/2 of
    // it, the entry reads back the size it has.
    const double box = code == kOrdinateCode ? 1.5 : 1.0;
    b.PutDouble(t.height * box);
    b.PutDouble(t.width * box);
    b.PutDouble(t.angle);
    b.PutDouble(dim->TextSlant());
    b.PutLong(dim->EngFont());
    b.PutLong(dim->KorFont());
    b.PutShort(dim->BoundType());
    b.PutShort(length(0));
    b.PutLong(dim->Decimal());
    b.PutULong(t.flags);
    b.PutLong(static_cast<std::uint16_t>(t.modify));
    b.PutLong(dim->Unit());
    for (int i = 1; i < 5; ++i)
        b.PutShort(length(i));
    for (double v :
         {t.upperValue, t.lowerValue, t.prefixWidth, t.suffixWidth, t.toleranceWidth, t.valueWidth})
        b.PutDouble(v);
    const _D_T_RATIO& r = t.ratios;
    for (double v : {r.r0, r.r1, r.r2, r.r3, r.r4, r.r5, r.r6})
        b.PutDouble(v);
    for (const PnGePoint& p : t.box) {
        GfMdlPutXY(b, p);
    }
    for (const std::string_view& s : texts)
        b.PutBytes(s.data(), static_cast<std::uint32_t>(s.size()));
    return out.Write(b);
}

std::uint32_t GfWriteDimRecord(PsMdlWriter& out, const PnDbDimension* dim) {
    const std::int16_t code = dim ? CodeOf(dim) : std::int16_t{0};
    if (!code) {
        GfMdlLeftOut("dimension of no known kind");
        return 0;
    }
    // The record goes out whole or not at all: a common part without its
    // body would make the reader lose its way.
    PsMdlWriter record;
    const std::uint32_t common = GfWriteDimCommon(record, dim);
    GfMdlBuffer().Reset();
    const std::uint32_t body = common ? WriteBody(record, dim, code) : 0;
    if (!common || !body) {
        GfMdlLeftOut("dimension of code " + std::to_string(code));
        return 0;
    }
    out.Write(record.Bytes().data(), record.Tell());
    return common + body;
}

void GfNumberXYTable(PnDbDimension* table, std::int32_t number) {
    auto* t = dynamic_cast<PnDbXYTableDim*>(table);
    if (t && t->Origin())
        t->Origin()->v1 = number;
}

void GfClearDimTables() {
    GfForgetXYTables();
}
