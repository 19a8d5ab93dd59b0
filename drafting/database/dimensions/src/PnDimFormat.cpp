/*
 * Turns dimension values into text, works on the marks in that text, and measures and places the
 * box the text fills. GfFindBoxPts ties the measuring together: it sums the parts in
 * GfFindComplexTextBoxWH, takes the angle from GfGetDimAngle and lays the corners out in
 * GfFindTextBoxPoints. Widths come from one replaceable function, gvMeasure, and the part widths
 * are left in gpDimVar->TextValue as a side result. Limit texts go a second way: the mark of the
 * base is blanked, the rest is read as a number, the tolerances are added and the mark is put
 * back.
 */
#include "pnstore/PnDimFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimVar.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// "%.Nf" in the C locale.
std::string Fixed(double v, int places) {
    // The largest double has 309 digits before the point, so with the few places asked for here
    // 512 bytes are enough. A failed conversion gives an empty string.
    char text[512];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, places);
    return r.ec == std::errc() ? std::string(text, r.ptr) : std::string();
}

void StripZeros(std::string& s) {
    // Without a point the zeros belong to the number: "100" must stay "100", while "2.500" becomes
    // "2.5" and "3.000" becomes "3".
    if (s.find('.') == std::string::npos)
        return;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
}

// Fallback measure that needs no font: each byte is one cell, so "12.5" at a cell width of 2 is 8
// wide, and a two-byte character takes two cells.
void CellMeasure(const char* text, double charWidth, double textHeight, int, int,
                 const std::string&, double* width, double* height) {
    const std::size_t n = text ? std::strlen(text) : 0;
    if (width)
        *width = static_cast<double>(n) * charWidth;
    if (height)
        *height = textHeight;
}

// Must not be null, as GfFindTextBoxWH calls it unchecked; GfSetDimTextMeasure keeps this by
// turning null into CellMeasure.
PnDimTextMeasure gvMeasure = &CellMeasure;

struct Fonts {
    int eng = 0;
    int kor = 0;
    std::string file;
};

// Without a style the fonts come from the current dimension style record, which picks a text style
// by the number from GfDimStyle, and so by gpDimVar->CurDimKind. If the model, table or record is
// absent, the font numbers stay 0 and the file name stays empty.
Fonts FontsOf(const PnDbTextStyleTableRecord* style) {
    Fonts f;
    if (!style) {
        PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
        PnDbDimStyleTable* table = model ? model->DimStyleTable() : nullptr;
        auto* record = table ? static_cast<PnDbDimStyleTableRecord*>(table->CurRecord()) : nullptr;
        if (record)
            style = record->TextStyle(GfDimStyle());
    }
    if (style) {
        f.eng = style->EngFont();
        f.kor = style->KorFont();
        f.file = style->EngFontName();
    }
    return f;
}

double Width(const char* text, double cw, double th, const Fonts& f, double* height = nullptr) {
    double w = 0.0, h = 0.0;
    GfFindTextBoxWH(text ? text : "", cw, th, f.eng, f.kor, f.file, &w, &h);
    if (height)
        *height = h;
    return w;
}

// The size check keeps a lone lead byte at the end from being read past. Plain char may be signed,
// so the casts are needed for bytes above 127 to compare equal.
bool StartsWith2(const std::string& s, const unsigned char* mark, std::size_t at = 0) {
    return s.size() >= at + 2 && static_cast<unsigned char>(s[at]) == mark[0] &&
           static_cast<unsigned char>(s[at + 1]) == mark[1];
}

std::string Two(const unsigned char* mark) {
    return std::string{static_cast<char>(mark[0]), static_cast<char>(mark[1])};
}

// The mark of a limit's base, what of the base is blanked, and how the mark
// goes back.
struct BaseMark {
    // Goes before the finished limit, as with "R".
    std::string front;
    // Goes after the finished limit; used for the degree mark.
    std::string back;
    // Makes GfGetLimitFromULvalue leave out the length unit.
    bool degree = false;
};

// Overwrites the mark with spaces instead of erasing it: GfReadNumber skips leading blanks and
// stops at trailing ones, so "R25" becomes " 25" and reads as 25. A degree mark is expected at the
// end of the text, the other marks at its start. blankGrave matters only for the single-byte
// plus-minus mark, which is not put into front or back.
std::string Blanked(const char* base, short doubleByte, bool blankGrave, BaseMark& mark) {
    std::string s = base ? base : "";
    char c1 = 0, c2 = 0;
    const char m = GfIsSpecialChar(s.c_str(), doubleByte, c1, c2);
    auto blank = [&s](std::size_t at, std::size_t n) {
        for (std::size_t i = at; i < at + n && i < s.size(); ++i)
            s[i] = ' ';
    };
    if (!doubleByte) {
        if (m == 'R' || m == 'C' || m == kDimDiameterMark) {
            blank(0, 1);
            mark.front = std::string(1, m);
        } else if (m == kDimPlusMinusMark) {
            if (blankGrave)
                blank(0, 1);
        } else if (m == kDimDegreeMark) {
            if (!s.empty())
                blank(s.size() - 1, 1);
            mark.back = std::string(1, m);
            mark.degree = true;
        }
        return s;
    }
    // GfIsSpecialChar leaves c2 at 0 for these letters, so they are one byte long and must be told
    // apart before the two-byte marks below.
    if (c1 == 'R' || c1 == 'C') {
        blank(0, 1);
        mark.front = std::string(1, c1);
    } else if (c1 != 0 && static_cast<unsigned char>(c2) == kDbDegree[1]) {
        if (s.size() >= 2)
            blank(s.size() - 2, 2);
        mark.back = Two(kDbDegree);
        mark.degree = true;
    } else if (c1 != 0) {
        blank(0, 2);
        mark.front = std::string{c1, c2};
    }
    return s;
}

// Corners of a w by h box about c along d and n (s turns the run).
void LeaderBox(const PnGePoint& from, const PnGePoint& to, short mode, double textOffset, double w,
               double h, PnGePoint* box) {
    // The division by the length needs two distinct points; both callers turn away points closer
    // than gvMathTol first.
    PnGeVector d = to - from;
    d = d * (1.0 / d.Length());
    PnGeVector n(-d.y, d.x, 0.0);
    double s = 1.0;
    // A leader running left or straight down would put the text upside down. Turning n keeps the
    // text above the line, and s reverses the run so that box[0] is still the lower-left corner as
    // the text reads.
    if (to.x < from.x || (std::fabs(from.x - to.x) < gvGeoTol && to.y < from.y)) {
        n = -n;
        s = -1.0;
    }
    // Mode 1 puts the text beyond the end point with a gap of half its height; other modes put it
    // over the line, ending at the end point. For a leader from (0,0) to (20,0), w 10, h 2 and
    // offset 1, the centre is (26,0) in mode 1 and (15,2) otherwise.
    const PnGePoint c =
        mode == 1 ? to + d * (w / 2 + h / 2) : to - d * (w / 2) + n * (h / 2 + textOffset);
    box[0] = c - d * (s * w / 2) - n * (h / 2);
    box[1] = c + d * (s * w / 2) - n * (h / 2);
    box[2] = c + d * (s * w / 2) + n * (h / 2);
    box[3] = c - d * (s * w / 2) + n * (h / 2);
}

} // namespace

// A font counts as double-byte unless its name contains one of the two endings. The search is
// case-sensitive and matches anywhere in the name.
short GfIsDoubleByteFont(const std::string& fontFile) {
    return fontFile.find(".vf") == std::string::npos && fontFile.find(".shx") == std::string::npos
               ? 1
               : 0;
}

// Units count from 1; 0 or a number outside the table gives an empty suffix, so callers can append
// the result unchecked.
const char* GfUnitSuffix(int unit) {
    static const char* const kSuffix[] = {"\"", "cm", "wm", "m", "km", "ft", "mi"};
    return unit >= 1 && unit <= 7 ? kSuffix[unit - 1] : "";
}

// Zero or positive decimals give exactly that many places. Negative decimals give at most that
// many, with trailing zeros cut: at -2, 12.5 gives "12.5" and 12.0 gives "12". The count is
// clamped to 4 either way.
std::string GfFormatDimValue(int decimals, double value, short commas, short showUnit, short unit) {
    decimals = std::clamp(decimals, -4, 4);
    std::string s;
    if (decimals >= 0) {
        s = Fixed(value, decimals);
    } else {
        const int places = -decimals;
        const double d = std::pow(10.0, places);
        const double scaled = d * std::fabs(value);
        // Written as a negated test so that NaN also lands here. Values this large skip the
        // integer rounding below and keep their trailing zeros.
        if (!(scaled <= 4294967296.0)) {
            s = Fixed(value, places);
        } else {
            // Rounding in scaled integers finds values that become whole: 3.999 at two places
            // gives 400, a multiple of 100, so the text is "4". A tiny negative such as -0.001
            // gives 0, which prints without a minus sign.
            const long long n = static_cast<long long>(scaled + 0.5);
            const long long whole = static_cast<long long>(d);
            if (n % whole == 0) {
                const long long v = (value < 0 ? -1 : 1) * (n / whole);
                s = std::to_string(v);
            } else {
                s = Fixed(value, places);
                StripZeros(s);
            }
        }
    }
    // Separators go in before the unit, because GfInsertColon counts whatever precedes the point
    // as digits and would group the unit's letters too.
    if (commas)
        s = GfInsertColon(s);
    if (showUnit)
        s += GfUnitSuffix(unit);
    return s;
}

short GfSprintf(char* buf, std::size_t size, int decimals, double value, short commas,
                short showUnit, short unit) {
    if (!buf || size == 0)
        return 0;
    const std::string s = GfFormatDimValue(decimals, value, commas, showUnit, unit);
    // The terminator needs a byte as well, so a text exactly as long as the buffer is refused. The
    // buffer is then left as an empty string rather than a cut number.
    if (s.size() >= size) {
        buf[0] = '\0';
        return 0;
    }
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return 1;
}

// Puts a comma between groups of three digits before the point, leaving the sign and the decimals
// alone: "-1234567.89" becomes "-1,234,567.89". Fewer than four digits come back unchanged.
std::string GfInsertColon(std::string_view text) {
    const std::size_t dot = std::min(text.find('.'), text.size());
    const std::size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const std::size_t len = dot - sign;
    if (len < 4)
        return std::string(text);
    std::string out(text.substr(0, sign));
    for (std::size_t i = 0; i < len; ++i) {
        if (i > 0 && (len - i) % 3 == 0)
            out += ',';
        out += text[sign + i];
    }
    out += text.substr(dot);
    return out;
}

short GfInsertColonToString(char* text, std::size_t size) {
    if (!text)
        return 0;
    const std::string s = GfInsertColon(text);
    // When the longer text does not fit, the caller's string stays as it was, unlike GfSprintf,
    // which empties its buffer.
    if (s.size() >= size)
        return 0;
    std::memcpy(text, s.c_str(), s.size() + 1);
    return 1;
}

void GfRemoveComma(std::string& text) {
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
}

std::string GfSprintfXY(int decimals, const PnGePoint& p1, const PnGePoint& p2) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    if (decimals >= 0 && decimals <= 4)
        return Fixed(dx, decimals) + "," + Fixed(dy, decimals);
    // Outside 0 to 4 decimals, two places are used, and dropped entirely when the value rounds to
    // a whole number: 3.001 gives "3" but 3.5 gives "3.50".
    auto part = [](double c) {
        const long long m = static_cast<long long>(std::fabs(c) * 100 + 0.5);
        if (m % 100 == 0 && std::fabs(c) < 9e15)
            return std::to_string((c < 0 ? -1 : 1) * (m / 100));
        return Fixed(c, 2);
    };
    return part(dx) + "," + part(dy);
}

// The caller owns the result and must release it with delete[].
char* GfPutToString(double value, int decimals) {
    const std::string s = GfFormatDimValue(decimals, value, 0, 0, 0);
    char* out = new char[s.size() + 1];
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

// from_chars accepts neither leading blanks nor a plus sign, so both are consumed by hand first.
// Reading stops at the first character that is not part of the number: "12.5cm" gives 12.5, and
// "1,234" gives 1 unless GfRemoveComma ran before. Text without a number gives 0.
double GfReadNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    double v = 0.0;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)
        return 0.0;
    return negative ? -v : v;
}

// Returns the previous function so that a caller can put it back later; null selects the built-in
// cell measure.
PnDimTextMeasure GfSetDimTextMeasure(PnDimTextMeasure measure) {
    const PnDimTextMeasure old = gvMeasure;
    gvMeasure = measure ? measure : &CellMeasure;
    return old;
}

void GfFindTextBoxWH(const char* text, double charWidth, double textHeight, int latinFont,
                     int koreanFont, const std::string& fontFile, double* width, double* height) {
    // Locals give the measure function valid pointers even when the caller wants only one of the
    // two sizes.
    double w = 0.0, h = 0.0;
    gvMeasure(text ? text : "", charWidth, textHeight, latinFont, koreanFont, fontFile, &w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

// Adds up the width of value, tolerance, prefix and suffix with the gaps between them, the gaps
// being given in character widths by the ratio. gpDimVar must exist, since the width of each part
// is stored in its TextValue.
void GfFindComplexTextBoxWH(int flags, const char* value, const char* upper, const char* lower,
                            const char* prefix, const char* suffix, double charWidth,
                            double textHeight, double* width, double* height,
                            const _D_T_RATIO* ratio, short showUnit, short unit, short commas,
                            const PnDbTextStyleTableRecord* style) {
    const Fonts f = FontsOf(style);
    const short doubleByte = GfIsDoubleByteFont(f.file);
    const _D_T_RATIO r = ratio ? *ratio : _D_T_RATIO{};
    _D_T_VALUE& tv = gpDimVar->TextValue;
    // Only two of the modes below set this, so the width from an earlier call would otherwise
    // enter the sum.
    tv.ToleranceWidth = 0.0;
    double h = 0.0;
    tv.MainTextWidth = Width(value, charWidth, textHeight, f, &h);
    double gap = 0.0;
    const std::uint32_t mode = static_cast<std::uint32_t>(flags) & kDimTolMask;
    if (mode == kDimTolSymmetric) {
        tv.ToleranceWidth = Width(upper, charWidth, textHeight, f) * r.r0;
        gap = charWidth * r.r2;
    } else if (mode == kDimTolDeviation) {
        // The upper and lower deviations share one column, so the wider one decides. r0 scales the
        // measured width, while the height of the tolerance does not enter the box.
        tv.ToleranceWidth = std::max(Width(upper, charWidth, textHeight, f),
                                     Width(lower, charWidth, textHeight, f)) *
                            r.r0;
        gap = charWidth * r.r2;
    } else if (mode == kDimTolLimits) {
        std::string ul, ll;
        GfGetLimitFromULvalue(value, GfReadNumber(upper ? upper : ""),
                              GfReadNumber(lower ? lower : ""), ul, ll, doubleByte, showUnit, unit,
                              commas);
        double lh = 0.0;
        const double wl = Width(ll.c_str(), charWidth, textHeight, f, &lh);
        tv.MainTextWidth = std::max(Width(ul.c_str(), charWidth, textHeight, f), wl);
        h = (2 + r.r6) * lh;
    }
    tv.PrefixWidth = 0.0;
    if (flags & kDimPrefix) {
        double ph = 0.0;
        tv.PrefixWidth = Width(prefix, charWidth, textHeight, f, &ph);
        gap += charWidth * r.r1;
        h = std::max(h, ph);
    }
    tv.SuffixWidth = 0.0;
    if (flags & kDimSuffix) {
        double sh = 0.0;
        tv.SuffixWidth = Width(suffix, charWidth, textHeight, f, &sh);
        // A suffix after a tolerance is set off by the tolerance gap r2, otherwise by r1.
        // Symmetric tolerance, prefix and suffix together thus give a gap of r2 + r1 + r2
        // character widths.
        const bool tolerance = mode == kDimTolSymmetric || mode == kDimTolDeviation;
        gap += charWidth * (tolerance ? r.r2 : r.r1);
        h = std::max(h, sh);
    }
    if (width)
        *width = tv.MainTextWidth + tv.PrefixWidth + tv.SuffixWidth + tv.ToleranceWidth + gap;
    if (height)
        *height = h;
}

// Gives the corners relative to the text's reference point, anticlockwise from the lower left,
// with the angle in degrees. Only x and y are written; z keeps what the caller had.
void GfFindTextBoxPoints(double angle, double width, double height, PnGePoint* box, short locFlag,
                         double textOffset, short horizontal, short rightSide, short innerSide) {
    if (!box)
        return;
    const double w = width / 2, h = height / 2;
    const double corners[4][2] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    double mx = 0.0, my = 0.0;
    const double d = h + textOffset;
    const double a = angle * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    if (!horizontal) {
        for (int i = 0; i < 4; ++i) {
            box[i].x = corners[i][0] * c - corners[i][1] * s;
            box[i].y = corners[i][0] * s + corners[i][1] * c;
        }
        // Location 0 lifts the text off the line along its normal by half the height plus the
        // offset. At 90 degrees with height 4 and offset 1 the centre moves to (-3, 0).
        if (locFlag == 0) {
            mx = -s * d;
            my = c * d;
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            box[i].x = corners[i][0];
            box[i].y = corners[i][1];
        }
        // Horizontal text on the inner side is lifted only when the angle counts as 0; in other
        // cases it stays centred on the reference point.
        if (innerSide) {
            if (locFlag == 0 && GfSpecificAngle(angle) == 0.0)
                my = d;
        } else {
            // Outside, the near edge of the box stands 1.5 text heights away from the reference
            // point: width 10 and height 2 move the centre by 8, which leaves 3.
            const double e = w + 1.5 * height;
            if (locFlag == 0) {
                mx = rightSide ? e : -e;
                my = d;
            } else if (locFlag >= 1 && locFlag <= 3) {
                mx = rightSide ? e : -e;
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        box[i].x += mx;
        box[i].y += my;
    }
}

// The size is returned for any kind, but the box is filled only for kinds 201 to 215. The kind
// also decides which of the placement flags passed in still count.
void GfFindBoxPts(const PnGeVector& dir, int flags, short kind, const char* value,
                  const char* upper, const char* lower, const char* prefix, const char* suffix,
                  short showUnit, short unit, double charWidth, double textHeight, short locFlag,
                  double textOffset, const _D_T_RATIO* ratio, double* width, double* height,
                  PnGePoint* box, short commas, short horizontal, short rightSide, short innerSide,
                  short linearOption, const PnDbTextStyleTableRecord* style) {
    double w = 0.0, h = 0.0;
    GfFindComplexTextBoxWH(flags, value, upper, lower, prefix, suffix, charWidth, textHeight, &w,
                           &h, ratio, showUnit, unit, commas, style);
    if (width)
        *width = w;
    if (height)
        *height = h;
    double a = GfGetDimAngle(dir, kind);
    if (kind >= 201 && kind <= 203) {
        if (linearOption == 2)
            a = 0.0;
    } else if (kind == 204) {
        // For this kind the caller's innerSide is replaced: text counts as inside only when the
        // dimension runs vertically.
        const double sa = GfSpecificAngle(a);
        innerSide = sa == 90.0 || sa == 270.0 ? 1 : 0;
    } else if (kind == 205) {
        innerSide = 0;
    } else if (kind >= 208 && kind <= 210) {
    } else if (kind == 206 || kind == 207 || (kind >= 211 && kind <= 215)) {
        // These kinds have their text turned along the direction, so the flags for horizontal text
        // are cleared.
        horizontal = rightSide = innerSide = 0;
    } else {
        return;
    }
    GfFindTextBoxPoints(a, w, h, box, locFlag, textOffset, horizontal, rightSide, innerSide);
}

// Keeps text from standing on its head: a direction pointing left is reversed first, so (-1,-1)
// gives 45 and (-1,1) gives -45. The test on x is absolute, so a near-vertical, zero or very short
// vector gives 90.
short GfDimTextAngleFromVec(const PnGeVector& v, double* angle) {
    double a = 90.0;
    if (std::fabs(v.x) >= 0.0001) {
        const double x = v.x < 0 ? -v.x : v.x;
        const double y = v.x < 0 ? -v.y : v.y;
        a = std::atan2(y, x) * 180.0 / kPi;
    }
    if (angle)
        *angle = a;
    return 1;
}

short GfDimTextAngle(const PnGePoint& p, const PnGePoint& q, double* angle) {
    return GfDimTextAngleFromVec(PnGeVector(q.x - p.x, q.y - p.y, q.z - p.z), angle);
}

// Kind 205 takes its text angle at right angles to the direction given; other kinds follow the
// direction itself.
double GfGetDimAngle(const PnGeVector& dir, short kind) {
    double a = 0.0;
    GfDimTextAngleFromVec(kind == 205 ? dir.UnitPerpVec() : dir, &a);
    return a;
}

// Adds the signed tolerances to the base and dresses both limits like it. With single-byte marks
// and commas on, "R1,200" with 0.5 and -0.25 gives "R1,200.5" and "R1,199.75".
void GfGetLimitFromULvalue(const char* base, double upper, double lower, std::string& upperLimit,
                           std::string& lowerLimit, short doubleByte, short showUnit, short unit,
                           short commas) {
    BaseMark mark;
    std::string number = Blanked(base, doubleByte, true, mark);
    // The number reader stops at a comma, so "1,200" would be taken as 1.
    GfRemoveComma(number);
    const double b = GfReadNumber(number);
    upperLimit = Fixed(b + upper, 6);
    lowerLimit = Fixed(b + lower, 6);
    // The zeros can be trimmed only while they are at the end, so this comes before the unit and
    // the marks. The mark is added last, or GfInsertColon would count it as a digit.
    GfCutZeroChar(upperLimit);
    GfCutZeroChar(lowerLimit);
    if (commas) {
        upperLimit = GfInsertColon(upperLimit);
        lowerLimit = GfInsertColon(lowerLimit);
    }
    if (showUnit && !mark.degree) {
        upperLimit += GfUnitSuffix(unit);
        lowerLimit += GfUnitSuffix(unit);
    }
    upperLimit = mark.front + upperLimit + mark.back;
    lowerLimit = mark.front + lowerLimit + mark.back;
}

// Takes the tolerances as text and returns bare numbers: the mark of the base is not put back, and
// no commas or unit are added.
void GfGetLimitFromULString(const char* base, const char* upper, const char* lower,
                            std::string& upperLimit, std::string& lowerLimit, short doubleByte) {
    BaseMark mark;
    const double b = GfReadNumber(Blanked(base, doubleByte, false, mark));
    upperLimit = Fixed(b + GfReadNumber(upper ? upper : ""), 6);
    lowerLimit = Fixed(b + GfReadNumber(lower ? lower : ""), 6);
    GfCutZeroChar(upperLimit);
    GfCutZeroChar(lowerLimit);
}

void GfLeaderTextBox(const PnGePoint& from, const PnGePoint& to, short mode, double textOffset,
                     double width, double height, PnGePoint* box) {
    // Points that coincide give no direction, so the box keeps its earlier contents.
    if (!box || from.DistanceTo(to) <= gvMathTol)
        return;
    LeaderBox(from, to, mode, textOffset, width, height, box);
}

void GfEnqLeaderTextBox(const PnGePoint& from, const PnGePoint& to, short mode, double textOffset,
                        double width, double height, int* lineCount, PnGeLine* lines,
                        int capacity) {
    if (!lineCount || !lines || from.DistanceTo(to) <= gvMathTol)
        return;
    PnGePoint box[4];
    LeaderBox(from, to, mode, textOffset, width, height, box);
    // The capacity is checked for each edge, so a nearly full array receives only part of the
    // frame.
    for (int i = 0; i < 4 && *lineCount < capacity; ++i)
        lines[(*lineCount)++] = PnGeLine(box[i], box[(i + 1) % 4]);
}

void GfFindTextBoxPoints1(double width, double height, double marginDivisor, PnGePoint* box,
                          double bottom) {
    if (!box)
        return;
    // A divisor below 1 means no margin, which also avoids dividing by zero. Height 10 with
    // divisor 5 gives a margin of 2, making the box 4 wider and 14 high, with bottom as its lower
    // edge and the margin included.
    const double t = marginDivisor >= 1 ? height / marginDivisor : 0.0;
    const double x = (width + 2 * t) / 2;
    const double top = bottom + height + 2 * t;
    box[0].x = -x, box[0].y = bottom;
    box[1].x = x, box[1].y = bottom;
    box[2].x = x, box[2].y = top;
    box[3].x = -x, box[3].y = top;
}

// Kinds 201 to 212 map to 1 to 12, 213 shares 12 with 212, and 214 and 215 map to 14 and 15, so 13
// is not returned. Without gpDimVar, or for another kind, the result is 0.
short GfDimStyle() {
    const int kind = gpDimVar ? gpDimVar->CurDimKind : 0;
    if (kind >= 201 && kind <= 212)
        return static_cast<short>(kind - 200);
    if (kind == 213)
        return 12;
    if (kind == 214 || kind == 215)
        return static_cast<short>(kind - 200);
    return 0;
}

short GfNullString(const char* text) {
    return !text || !*text ? 1 : 0;
}

void GfNextString(std::string& text) {
    if (text.empty())
        return;
    const char last = text.back();
    // After "z" the text grows by a letter instead of wrapping: "Az" is followed by "AzA".
    if (last == 'z') {
        text += 'A';
        return;
    }
    if (last != '9') {
        text.back() = static_cast<char>(last + 1);
        return;
    }
    // A final 9 carries through the digits before it, so "A199" becomes "A200". Leading zeros of
    // the run are dropped on this path only: "A009" becomes "A10", while "A007" simply becomes
    // "A008".
    std::size_t start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;
    std::string run = text.substr(start);
    run.erase(0, std::min(run.find_first_not_of('0'), run.size() - 1));
    // Decimal increment of the run, however long it is.
    int i = static_cast<int>(run.size()) - 1;
    while (i >= 0 && run[static_cast<std::size_t>(i)] == '9')
        run[static_cast<std::size_t>(i--)] = '0';
    // The run was nines throughout and is now zeros, so it needs one more digit in front.
    if (i < 0)
        run.insert(run.begin(), '1');
    else
        ++run[static_cast<std::size_t>(i)];
    text = text.substr(0, start) + run;
}

// Null and empty text both give null. Otherwise the caller owns the copy and releases it with
// delete[].
char* GfPutString(const char* text) {
    if (GfNullString(text))
        return nullptr;
    const std::size_t n = std::strlen(text);
    char* out = new char[n + 1];
    std::memcpy(out, text, n + 1);
    return out;
}

short GfGetWords(const char* text, int* count, std::string& first, std::string& second) {
    const std::string_view s = text ? text : "";
    int n = s.empty() ? 0 : 1;
    std::size_t word = 0, start = 0;
    // Runs one step past the end so that the last word is closed too. Each space separates, so "a
    // b" counts as three words with an empty second one; second keeps its old content if the text
    // has a single word.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != ' ')
            continue;
        if (word == 0)
            first = std::string(s.substr(start, i - start));
        else if (word == 1)
            second = std::string(s.substr(start, i - start));
        if (i < s.size()) {
            ++n;
            ++word;
            start = i + 1;
        }
    }
    if (count)
        *count = n;
    return 1;
}

// Counts the decimals up to the last one that is not zero: "2.500" gives 1, "2.050cm" gives 2, and
// "2.000" or a text without a point gives 0.
int GfFindDecimal(const char* text) {
    const char* dot = text ? std::strchr(text, '.') : nullptr;
    if (!dot)
        return 0;
    int digits = 0, significant = 0;
    for (const char* p = dot + 1; *p >= '0' && *p <= '9'; ++p) {
        ++digits;
        if (*p != '0')
            significant = digits;
    }
    return significant;
}

void GfCutZeroChar(std::string& text) {
    StripZeros(text);
}

// Reports the first mark by one of two routes. For single-byte fonts it is the return value, and
// c1 and c2 are not touched; for double-byte fonts the return value is 0 and the mark is in c1 and
// c2, with c2 at 0 for R and C.
char GfIsSpecialChar(const char* text, short doubleByte, char& c1, char& c2) {
    const std::string s = text ? text : "";
    if (!doubleByte) {
        for (char c : s)
            if (c == 'R' || c == kDimDiameterMark || c == kDimPlusMinusMark ||
                c == kDimDegreeMark || c == 'C')
                return c;
        return 0;
    }
    c1 = c2 = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 'R' || s[i] == 'C') {
            c1 = s[i];
            return 0;
        }
        if (StartsWith2(s, kDbDiameter, i) || StartsWith2(s, kDbDegree, i) ||
            StartsWith2(s, kDbPlusMinus, i)) {
            c1 = s[i];
            c2 = s[i + 1];
            return 0;
        }
    }
    return 0;
}

void GfAddPlusMinusChar(std::string& text, short doubleByte) {
    const bool sign = !text.empty() && (text[0] == '+' || text[0] == '-');
    if (!doubleByte) {
        if (sign)
            text[0] = kDimPlusMinusMark;
        else if (text.empty() || text[0] != kDimPlusMinusMark)
            text.insert(text.begin(), kDimPlusMinusMark);
        return;
    }
    // The two-byte mark cannot overwrite a one-byte sign in place, so the sign is removed first.
    if (sign)
        text.erase(0, 1);
    text.insert(0, Two(kDbPlusMinus));
}

// Changes a leading minus or mark into a plus; a text that begins with a digit is left without a
// sign.
void GfAddPlusChar(std::string& text, short doubleByte) {
    if (text.empty())
        return;
    if (text[0] == '-' || (!doubleByte && text[0] == kDimPlusMinusMark))
        text[0] = '+';
    else if (doubleByte && static_cast<unsigned char>(text[0]) == kDbMarkLead)
        text.replace(0, std::min<std::size_t>(2, text.size()), "+");
}

void GfAddMinusChar(std::string& text, short doubleByte) {
    if (text.empty())
        return;
    if (text[0] == '+' || (!doubleByte && text[0] == kDimPlusMinusMark))
        text[0] = '-';
    else if (doubleByte && static_cast<unsigned char>(text[0]) == kDbMarkLead)
        text.replace(0, std::min<std::size_t>(2, text.size()), "-");
}

// Positions count from 1 and the new character goes before the one at pos, so appending needs
// GfInsertCharInEnd. A zero b2 means a one-byte character.
void GfInsertChar(std::string& text, int pos, char b1, char b2) {
    if (pos < 1 || static_cast<std::size_t>(pos) > text.size())
        return;
    std::string add(1, b1);
    if (b2)
        add += b2;
    text.insert(static_cast<std::size_t>(pos - 1), add);
}

void GfInsertCharInEnd(std::string& text, char b1, char b2) {
    text += b1;
    if (b2)
        text += b2;
}

void GfDeleteChar(std::string& text, int pos, char b1, char b2) {
    if (pos < 1 || static_cast<std::size_t>(pos) > text.size() ||
        text[static_cast<std::size_t>(pos - 1)] != b1)
        return;
    // Only b1 was compared; b2 just tells that the character is two bytes long. erase stops at the
    // end of the text by itself.
    text.erase(static_cast<std::size_t>(pos - 1), b2 ? 2 : 1);
}

void GfDeleteCharInEnd(std::string& text, short twoBytes) {
    // The count is limited to the length, since a start position beyond the text would make erase
    // throw; an empty text stays empty.
    text.erase(text.size() - std::min<std::size_t>(twoBytes ? 2 : 1, text.size()));
}
