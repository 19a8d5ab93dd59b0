/*
 * Reads a dimension element into a DgnDimRecord and turns measured values into the texts its
 * settings ask for. Decoding checks the fixed fields, then the points, then the blocks, and only
 * then reads the point texts, whose offsets count from the text area found by the block walk.
 * DgnDimFormat takes its settings from such a record; FormatLengthValue and FormatMarkedValue pick
 * among the number writers. The length path splits its rounding between an offset added beforehand
 * and the writer, so the two must change together. Separately, DgnElementIds finds elements by
 * their 16-bit identifier once Build has run.
 */
#include "dgnfile/DgnDimension.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "dgnfile/DgnFile.h"

namespace cellplan::detail {

namespace {

// The blocks after the point records: each block's start, in order; false
// when one reaches past the element's end.
bool WalkBlocks(const DgnElement& e, std::vector<size_t>* starts, size_t* textArea) {
    // Both counts are signed bytes, so 0x80 and above reads as negative and counts as none. This
    // also caps the walk at 127 blocks, which ends it even when a block gives length 0 and the
    // position stays put.
    const int n = std::max(0, int(int8_t(e.Byte(49))));
    const int count = std::max(0, int(int8_t(e.Byte(50))));
    // Room for one point is passed over even when the count is 0. With two points the blocks start
    // at 136 + 2 * 20 = 176.
    size_t at = kDgnDimPointsAt + kDgnDimPointSize * size_t(std::max(n, 1));
    for (int i = 0; i < count; ++i) {
        if (!e.Has(at, 2))
            return false;
        // The length byte counts 16-bit words from the block's own start: 10 stands for 20 bytes.
        const size_t length = 2 * size_t(e.Byte(at));
        if (!e.Has(at, length))
            return false;
        starts->push_back(at);
        at += length;
    }
    *textArea = at;
    return true;
}

std::string Fixed(double v, int decimals) {
    // The largest finite double has 309 digits before the point, so this holds it with a sign, a
    // point and 8 decimals. std::to_chars ignores the locale, so the point never turns into a
    // comma here.
    char text[400];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

// The whole part of a value of any size, as "%ld" would print it.
std::string Whole(double v) {
    // -0.4 truncates to -0.0, which would print as "-0"; a plain 0 takes its place.
    const double t = std::trunc(v);
    return Fixed(t == 0.0 ? 0.0 : t, 0);
}

// Text of a point: an 8-bit zero-terminated string, or 16-bit units from
// the third byte on, each giving its high byte (when not 0) and its low
// byte. The string after the first one's end is kept as the second.
void PointText(const DgnElement& e, size_t at, DgnDimPoint* p) {
    if (at >= e.size)
        return;
    p->hasText = true;
    const uint8_t first = e.Byte(at);
    std::string* s = &p->text;
    // The first byte alone picks the form, so an 8-bit text never starts with a zero or with a
    // byte from 0x80 up.
    if (first == 0 || (first & 0x80)) {
        size_t u = at + 2;
        for (int i = 0; i < 49 && e.Has(u, 2); ++i, u += 2) {
            const uint8_t hi = e.Byte(u + 1), lo = e.Byte(u);
            if (hi != 0)
                s->push_back(char(hi));
            // A zero low byte ends the current string, even when its high byte has just added a
            // character. The first such end moves on to the second string, the next one stops.
            if (lo == 0) {
                if (s == &p->second)
                    break;
                s = &p->second;
                continue;
            }
            s->push_back(char(lo));
        }
        return;
    }
    size_t i = at;
    for (; i < e.size && e.bytes[i] != 0; ++i)
        s->push_back(char(e.bytes[i]));
    // i stands on the first string's zero or at the element's end; in the latter case there is no
    // second string.
    for (++i; i < e.size && e.bytes[i] != 0; ++i)
        p->second.push_back(char(e.bytes[i]));
}

int CountTrailingZeros(unsigned v) {
    int n = 0;
    while (v && !(v & 1)) {
        v >>= 1;
        ++n;
    }
    return n;
}

// Matches whole codes only. 0 means that the code is not a decimal one, which is what IsDecimal
// tests for.
int TableDecimals(int code) {
    switch (code) {
    case 0x81:
        return 1;
    case 0x82:
        return 2;
    case 0x84:
        return 3;
    case 0x88:
        return 4;
    case 0x90:
        return 5;
    case 0xA0:
        return 6;
    case 0xC0:
        return 7;
    case 0x80:
        return 8;
    default:
        return 0;
    }
}

} // namespace

// *out is written only on Ok; with any other status the caller's record stays as it was.
DgnDimDecode DgnDecodeDimension(const DgnElement& e, DgnDimRecord* out) {
    DgnDimRecord r;
    // Covers every fixed offset read below, up to byte 135, including the raw pointer handed to
    // VgDgnDouble.
    if (!e.Has(0, kDgnDimPointsAt))
        return DgnDimDecode::TooShort;
    VgDgnDouble(e.bytes + 36, 1.0, &r.scale);
    if (!std::isfinite(r.scale))
        r.scale = 0.0;
    r.type = int8_t(e.Byte(47));
    const int n = std::max(0, int(int8_t(e.Byte(49))));
    r.textWidth = e.Raw32(56);
    r.textHeight = e.Raw32(60);
    r.font = e.Byte(64);
    r.textColour = e.Byte(65);
    r.alternateColour = (e.Byte(66) & 0x20) != 0;
    r.primaryCode = e.Byte(68);
    r.secondaryCode = e.Byte(69);
    r.format = e.Word(70);
    for (size_t i = 0; i < 9; ++i)
        r.geometry[i] = e.Raw32(72 + 4 * i);
    r.flags = e.Word(108);
    for (size_t i = 0; i < 4; ++i)
        r.orientation[i] = e.Raw32(120 + 4 * i);
    if (!e.Has(kDgnDimPointsAt, kDgnDimPointSize * size_t(std::max(n, 1))))
        return DgnDimDecode::PointsPastEnd;
    std::vector<size_t> blocks;
    if (!WalkBlocks(e, &blocks, &r.textArea))
        return DgnDimDecode::BlocksPastEnd;
    // The first block of a kind wins; the two has-flags keep a later one from overwriting its
    // values.
    for (size_t at : blocks) {
        const int kind = e.Byte(at + 1);
        if (kind == 1 && !r.hasTolerance && e.Has(at, 20)) {
            r.hasTolerance = true;
            r.lowerTolerance = e.Raw32(at + 12);
            r.upperTolerance = e.Raw32(at + 16);
        } else if (kind == 9 && !r.hasUnits && e.Has(at, 16)) {
            r.hasUnits = true;
            r.blockSubUnits = uint32_t(e.Raw32(at + 4));
            r.blockMaster[0] = char(e.Byte(at + 12)), r.blockMaster[1] = char(e.Byte(at + 13));
            r.blockSub[0] = char(e.Byte(at + 14)), r.blockSub[1] = char(e.Byte(at + 15));
        }
    }
    // The first block of kind 0 moves the base of the text offsets from the end of the blocks to
    // its own start. This must come before the points are read.
    for (size_t at : blocks)
        if (e.Byte(at + 1) == 0) {
            r.textArea = at;
            break;
        }
    // Runs to n itself, so a count of 0 gives no points although room for one was checked.
    for (int i = 0; i < n; ++i) {
        DgnDimPoint p;
        p.at = kDgnDimPointsAt + kDgnDimPointSize * size_t(i);
        p.x = e.Raw32(p.at);
        p.y = e.Raw32(p.at + 4);
        p.assocKind = e.Byte(p.at + 11);
        p.offset = e.Raw32(p.at + 12);
        p.textOffset = int16_t(e.Word(p.at + 16));
        p.flags = e.Word(p.at + 18);
        // A negative offset means no text; one that leads past the element's end is dropped by
        // PointText.
        if (p.textOffset >= 0)
            PointText(e, r.textArea + size_t(p.textOffset), &p);
        r.points.push_back(std::move(p));
    }
    *out = std::move(r);
    return DgnDimDecode::Ok;
}

const char* DgnDimDecodeText(DgnDimDecode status) {
    switch (status) {
    case DgnDimDecode::Ok:
        return "read";
    case DgnDimDecode::TooShort:
        return "too short for its fields";
    case DgnDimDecode::PointsPastEnd:
        return "points past the element's end";
    case DgnDimDecode::BlocksPastEnd:
        return "blocks past the element's end";
    }
    return "damaged";
}

// Start of the first block of this kind, or npos. Kind 0 falls back to the text area, capped at
// the element's size because a walk without blocks never compares the points with the end. After a
// failed walk no block counts and textArea still holds e.size.
size_t DgnDimBlock(const DgnElement& e, int kind) {
    std::vector<size_t> blocks;
    size_t textArea = e.size;
    if (!WalkBlocks(e, &blocks, &textArea))
        blocks.clear();
    for (size_t at : blocks)
        if (e.Byte(at + 1) == kind)
            return at;
    if (kind == 0)
        return std::min(textArea, e.size);
    return std::string::npos;
}

// ---- value texts ---------------------------------------------------------------------

DgnDimFormat::DgnDimFormat(const DgnDimRecord& r, const DgnDimUnits& units)
    : type_(r.type), flags_(r.flags), format_(r.format), primary_(r.primaryCode),
      secondary_(r.secondaryCode), units_(units) {
    // No sub-units would divide by zero: a master unit is then its own step.
    if (!(units_.subUnits > 0.0) || !std::isfinite(units_.subUnits))
        units_.subUnits = 1.0;
}

bool DgnDimFormat::IsDecimal(int code) {
    return TableDecimals(code) > 0;
}

// A code is half its denominator: 4 stands for eighths, 32 for sixty-fourths.
bool DgnDimFormat::IsFraction(int code) {
    return code == 1 || code == 2 || code == 4 || code == 8 || code == 16 || code == 32;
}

bool DgnDimFormat::IsAngular(int type) {
    return type == 5 || type == 6 || type == 7 || type == 9 || type == 50 || type == 51;
}

bool DgnDimFormat::IsMarked(int type) {
    return IsAngular(type) || type == 11 || type == 12 || type == 13 || type == 17 || type == 18;
}

int DgnDimFormat::Code() const {
    return (flags_ & kDimSecondaryUnits) ? secondary_ : primary_;
}

// Counts from the lowest set bit: 0x84 has two zeros below it and gives 3, as in TableDecimals.
// With half steps the code is shifted first, so 0x84 becomes 0x42 and gives 2, and 0x80 becomes
// 0x40 and gives 7.
int DgnDimFormat::BitRuleDecimals(int code) const {
    if (!IsDecimal(code))
        return 0;
    const unsigned c = HalfStep() ? unsigned(code) >> 1 : unsigned(code);
    return std::min(8, 1 + CountTrailingZeros(c));
}

// Just under half of the last step shown, so a half that is then truncated goes down: 7.5 becomes
// 7.999999999 and gives 7. Code 0x82 gives about 0.005, code 4 about 1/16. In the master and
// sub-unit form the last step belongs to the sub-unit, so the offset stays divided by subUnits;
// otherwise the division is undone.
double DgnDimFormat::DimRoundingOffset(int code, double subUnits) const {
    double h = 0.499999999;
    if (IsDecimal(code))
        h = 0.0499999999 * std::pow(0.1, BitRuleDecimals(code) - 1);
    else if (IsFraction(code))
        h = 0.99999999 / (4.0 * code);
    h /= subUnits;
    if (!((flags_ & kDimUnitsDisplay) && (format_ & kFmtMasterSub)))
        h *= subUnits;
    return h;
}

void DgnDimFormat::TrimZeros(std::string& text) {
    // Zeros go only after a decimal point: "R10" keeps its zero.
    const size_t point = text.rfind('.');
    if (point == std::string::npos)
        return;
    while (text.size() > point + 1 && text.back() == '0')
        text.pop_back();
    // A point left bare goes as well: "12.00" becomes "12", and ".00" becomes "0" rather than an
    // empty text.
    if (text.size() == point + 1 && point > 0)
        text.pop_back();
    else if (text.size() == point + 1)
        text = "0";
}

// Without kFmtHalfMark the last digit is replaced by the character on its key: "1.25" becomes
// "1.2%", and a last 0 just disappears. With it the digits stay and a '%' is added when x lies
// about halfway between two last digits.
void DgnDimFormat::MarkLastDigit(std::string& text, double x, int decimals) const {
    if (!(format_ & kFmtHalfMark)) {
        static const char kSuperscript[] = ")!@#$%^&*(";
        if (text.empty() || text.back() < '0' || text.back() > '9')
            return;
        const int k = text.back() - '0';
        text.pop_back();
        if (k != 0)
            text.push_back(kSuperscript[k]);
        return;
    }
    double y = x;
    for (int i = 0; i < decimals; ++i)
        y *= 10.0;
    const double f = y - std::floor(y);
    if (f > 0.25 && f < 0.75)
        text.push_back('%');
}

void DgnDimFormat::WriteDimNumber(std::string& text, double v, int code) const {
    if (!std::isfinite(v)) {
        text += Fixed(v, 0);
        return;
    }
    if (v < 0.0) {
        text.push_back('-');
        v = -v;
    }
    if (IsDecimal(code)) {
        const int i = BitRuleDecimals(code);
        const double step = std::pow(0.1, i - 1);
        const double h = 0.0499999999 * step;
        const double d = HalfStep() ? 0.0249999999 * step : 0.0;
        // v arrives with the rounding offset in it. Taking h off again leaves the rounding to the
        // printing: 12.346 comes in as about 12.351, goes back to 12.346 and prints as "12.35".
        std::string number = Fixed(std::fabs(v - h - d), i);
        if (!(flags_ & kDimKeepLeadingZero) && !number.empty() && number[0] == '0')
            number.erase(0, 1);
        text += number;
        if (!(flags_ & kDimKeepTrailingZeros))
            TrimZeros(text);
        else if (format_ & kFmtMarkDigit)
            MarkLastDigit(text, std::fabs(v) - h, i);
        // Searched only now, because trimming may have removed the point. Position 0 means that
        // the leading zero was dropped and nothing stands before it: ".3" becomes "3".
        const size_t p = text.rfind('.');
        if ((format_ & kFmtNoLeadingPoint) && p == 0) {
            text.erase(0, 1);
            if (!text.empty() && text[0] == '0')
                text.erase(0, 1);
        } else if (p != std::string::npos && (format_ & kFmtComma)) {
            text[p] = ',';
        }
        return;
    }
    if (IsFraction(code)) {
        int denominator = 2 * code;
        const double w = std::trunc(v);
        // Truncating is enough since the offset is already in v: 2.30 with code 4 arrives as about
        // 2.3625, and 0.3625 * 8 = 2.9 gives 2/8, written as "2 1/4 ".
        const double f = std::trunc((v - w) * denominator);
        int n = int(f);
        if (w != 0.0 || n == 0 || (flags_ & kDimKeepLeadingZero))
            text += Whole(w);
        if (n >= 1) {
            // n starts at 1 or more and below a power of two, so this ends on an odd n with a
            // denominator of at least 2.
            while (n % 2 == 0) {
                n /= 2;
                denominator /= 2;
            }
            text += " " + std::to_string(n) + "/" + std::to_string(denominator) + " ";
        }
        return;
    }
    text += Whole(v);
}

std::string DgnDimFormat::FormatLengthValue(double v) const {
    // A negative length is the negated text of its size: the rounding
    // offset belongs to the magnitude, and "%lu" would print it unsigned.
    std::string text = v < 0.0 ? "-" : "";
    v = std::fabs(v);
    const int code = Code();
    const double s = units_.subUnits;
    const double x = v + DimRoundingOffset(code, s);
    if (!(flags_ & kDimUnitsDisplay)) {
        WriteDimNumber(text, x, code);
    } else if (format_ & kFmtMasterSub) {
        // 3.5 with 12 sub-units has 0.499999999 / 12 added, so w is 3 and rest just under 6.5,
        // written as "3FT-6IN". Adding the offset before the split lets a remainder that rounds up
        // to 12 carry into the master unit.
        const double w = std::trunc(x);
        const double rest = x * s - w * s;
        if (w != 0.0) {
            text += Whole(w);
            if (format_ & kFmtLabels)
                text += units_.master;
            text += (format_ & kFmtDash) ? "-" : " ";
        }
        WriteDimNumber(text, rest, code);
        if (format_ & kFmtLabels)
            text += units_.sub;
    } else {
        WriteDimNumber(text, x, code);
        if (format_ & kFmtLabels)
            text += units_.master;
    }
    return text;
}

// DimRoundingOffset plays no part here: whole numbers add 0.4999 and truncate, so 30.5 gives 30
// and 30.6 gives 31, and decimals are rounded by the printing. Only the primary code can ask for a
// fraction.
std::string DgnDimFormat::FormatMarkedValue(double v) const {
    const int code = Code();
    const int k = TableDecimals(code);
    const bool fraction = !(flags_ & kDimSecondaryUnits) && IsFraction(primary_);
    if (IsAngular(type_)) {
        // A fraction code gives an angle no decimal count: whole degrees.
        if (format_ & kFmtDegMinSec)
            return FormatDegMinSec(v, k, flags_ & kDimKeepLeadingZero,
                                   flags_ & kDimKeepTrailingZeros);
        return (k == 0 ? Whole(v + 0.4999) : Fixed(v, k)) + "^";
    }
    if (fraction)
        return FormatFraction(v, 2 * primary_);
    const char* mark = (type_ == 11 || type_ == 17) ? "R" : "\\";
    std::string text = mark + (k == 0 ? Whole(v + 0.4999) : Fixed(v, k));
    if (!(flags_ & kDimKeepTrailingZeros))
        TrimZeros(text);
    return text;
}

std::string DgnDimFormat::FormatFraction(double v, int denominator) {
    const double w = std::trunc(v);
    return Whole(w) + " " + ReduceFraction(denominator, v - w);
}

std::string DgnDimFormat::ReduceFraction(int denominator, double fraction) {
    const double f = std::trunc(denominator * fraction);
    // Written as !(f > 0.0) so that NaN is caught too; the upper limit keeps the cast to int in
    // range.
    if (denominator == 0 || !(f > 0.0) || f > 1e9)
        return std::string();
    int n = int(f), d = denominator;
    while (n % 2 == 0 && d > 2) {
        n /= 2;
        d /= 2;
    }
    return std::to_string(n) + "/" + std::to_string(d);
}

std::string DgnDimFormat::FormatDegMinSec(double v, int k, bool pad, bool keepZeros) {
    if (!std::isfinite(v))
        return std::string();
    // A turn at a time for what a drawing holds; far-off values in one step.
    if (std::fabs(v) > 1e6)
        v = std::fmod(v, 360.0);
    while (v < 0.0)
        v += 360.0;
    // Exactly 360 stays 360 and is not turned into 0.
    while (v > 360.0)
        v -= 360.0;
    const double o = 0.499 * std::pow(0.1, k);
    double g = std::trunc(v);
    const double m = (v - g) * 60.0;
    double n = std::trunc(m);
    double s = o + (m - n) * 60.0;
    // The carry also mends binary fractions: 5.1 splits into 5 minutes and almost 60 seconds, the
    // offset lifts that past 60, and the result is 6 minutes 0 seconds.
    if (s >= 60.0) {
        s -= 60.0;
        n += 1.0;
        if (n >= 60.0) {
            n -= 60.0;
            g += 1.0;
        }
    }
    std::string text;
    if (pad && g < 10.0)
        text += "0";
    text += Whole(g) + "^";
    if (pad && n < 10.0)
        text += "0";
    text += Whole(n) + "'";
    if (k > 0) {
        std::string sec = Fixed(s, k);
        if (!keepZeros)
            TrimZeros(sec);
        text += sec;
    } else {
        if (pad && std::trunc(s) < 10.0)
            text += "0";
        text += Whole(s);
    }
    return text + "\"";
}

// ---- element identifiers -------------------------------------------------------------

bool DgnElementId(const DgnElement& e, uint16_t* id) {
    // Without bit 11 of this word the element has no identifier, whatever its bytes hold. The word
    // at 30 counts 16-bit words from byte 32 on, and the identifier is the third word there.
    if (!(e.Word(32) & 0x0800))
        return false;
    const int a = int16_t(e.Word(30));
    if (a < 0)
        return false;
    const size_t at = 32 + 2 * size_t(a);
    if (!e.Has(at + 4, 2))
        return false;
    *id = e.Word(at + 4);
    return true;
}

// Keeps a pointer to bytes, which must therefore outlive the calls to Find. Places are stored
// instead of pointers because blocks are given back during the walk.
void DgnElementIds::Build(const DgnBytes& bytes, size_t keepFrom, size_t keepTo) {
    ids_.clear();
    bytes_ = &bytes;
    DgnElementCursor cursor(&bytes);
    DgnElement e;
    uint16_t id = 0;
    size_t at = 0;
    // Given back once a block: a give-back looks at every block from the
    // first one the walk keeps, so one per element would cost the file's
    // blocks for every element.
    size_t givenBack = 0;
    while (cursor.Next(e)) {
        // at is still this element's start, while the cursor already stands behind it. emplace
        // leaves an existing key alone, so the first carrier of an identifier keeps it.
        if (!e.Deleted() && DgnElementId(e, &id))
            ids_.emplace(id, Place{at, e.size});
        at = cursor.Offset();
        if (at / DgnBytes::kBlock != givenBack / DgnBytes::kBlock) {
            bytes.GiveBack(at, keepFrom, keepTo);
            givenBack = at;
        }
    }
    built_ = true;
}

bool DgnElementIds::Find(int64_t id, DgnElement* out, std::vector<uint8_t>& scratch) const {
    // Checked before the narrowing below, which would turn 65541 into 5.
    if (id < 0 || id > 0xffff || !bytes_)
        return false;
    const auto found = ids_.find(uint16_t(id));
    if (found == ids_.end())
        return false;
    const uint8_t* b = bytes_->Peek(found->second.at, found->second.size, scratch);
    if (!b)
        return false;
    *out = DgnElement{b, found->second.size};
    return true;
}

} // namespace cellplan::detail
