#include "flatwork/FwDimText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "flatwork/FwDimGeom.h"
#include "flatwork/VcDimEH.h"
#include "flatwork/VcText.h"
#include "FwDimShared.h"

namespace flatwork::detail {

std::string FixedText(double v, int decimals) {
    // The longest fixed form of a double is 309 digits, sign, point and the
    // decimals.
    char text[400];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return std::string();
    return std::string(text, end);
}

double CNumber(const char* text) {
    if (!text)
        return 0.0;
    // atof's reading, in the C form whatever the program's locale.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

const char* Str(const char* s) {
    return s ? s : "";
}

} // namespace flatwork::detail

namespace {

using flatwork::detail::CNumber;
using flatwork::detail::FixedText;
using flatwork::detail::Str;

bool Empty(const char* s) {
    return !s || !*s;
}

double Width(const char* text, double widthFactor, double height, double* h = nullptr) {
    double w = 0.0, hh = 0.0;
    VgFindTextBoxWH(text, widthFactor, height, 0, 0, &w, &hh);
    if (h)
        *h = hh;
    return w;
}

_DTEXT* NewText() {
    return new _DTEXT{};
}

// The fields every builder takes from the value record.
void TakeCommon(_DTEXT* t, const _D_T_VALUE& v) {
    t->colorId = v.colorId;
    t->height = v.height;
    t->widthFactor = v.widthFactor;
    t->fontWord1 = v.fontWord1;
    t->fontWord2 = v.fontWord2;
    t->textStyle = v.textStyle;
    t->decimals = v.decimals;
    t->readerWord = v.readerWord;
}

} // namespace

// ---- formatting ----------------------------------------------------------------------

int VgSprintf(std::string& out, int precision, double value) {
    if (precision >= 0 && precision <= 4) {
        out = FixedText(value, precision);
        return 1;
    }
    const int most = precision >= -4 && precision <= -1 ? -precision : 4;
    if (!std::isfinite(value)) {
        out = FixedText(value, 0);
        return 1;
    }
    const double d = std::pow(10.0, most);
    const double n = std::floor(std::fabs(value) * d + 0.5);
    if (std::fmod(n, d) == 0.0) {
        const double whole = n / d;
        out = whole == 0.0 ? std::string("0") : FixedText(value < 0 ? -whole : whole, 0);
        return 1;
    }
    out = FixedText(value, most);
    G_TrimZeros(out);
    return 1;
}

void VgAddPlusMinusChar(std::string& text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text[0] = VD_DIM_PLUS_MINUS_MARK;
    else if (text.empty() || text[0] != VD_DIM_PLUS_MINUS_MARK)
        text.insert(text.begin(), VD_DIM_PLUS_MINUS_MARK);
}

void G_InsertChar(std::string& text, char c, int position) {
    if (position >= 1 && size_t(position) <= text.size())
        text.insert(text.begin() + (position - 1), c);
}

void G_InsertCharInEnd(std::string& text, char c) {
    text.push_back(c);
}

void G_TrimZeros(std::string& text) {
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return;
    size_t end = text.size();
    while (end > point + 1 && text[end - 1] == '0')
        --end;
    if (end == point + 1)
        end = point;
    text.resize(end);
}

char G_FindDimSign(const char* text) {
    for (const char* p = Str(text); *p; ++p)
        if (*p == VD_DIM_RADIUS_MARK || *p == VD_DIM_DIAMETER_MARK || *p == VD_DIM_DEGREE_MARK)
            return *p;
    return 0;
}

void G_MakeLimitTexts(const char* value, double upper, double lower, std::string& upperText,
                      std::string& lowerText) {
    const char sign = G_FindDimSign(value);
    std::string number = Str(value);
    if (!number.empty()) {
        if (sign == VD_DIM_RADIUS_MARK || sign == VD_DIM_DIAMETER_MARK)
            number.front() = ' ';
        else if (sign == VD_DIM_DEGREE_MARK)
            number.back() = ' ';
    }
    const double x = CNumber(number.c_str());
    upperText = FixedText(x + upper, 6);
    lowerText = FixedText(x + lower, 6);
    G_TrimZeros(upperText);
    G_TrimZeros(lowerText);
    if (sign == VD_DIM_RADIUS_MARK || sign == VD_DIM_DIAMETER_MARK) {
        upperText.insert(upperText.begin(), sign);
        lowerText.insert(lowerText.begin(), sign);
    } else if (sign == VD_DIM_DEGREE_MARK) {
        upperText.push_back(sign);
        lowerText.push_back(sign);
    }
}

// ---- measuring -----------------------------------------------------------------------

void VgFindTextBoxWH(const char* text, double widthFactor, double height, int, int, double* width,
                     double* heightOut) {
    double w = 0.0, h = 0.0;
    if (!Empty(text)) {
        VS_TEXT record;
        record.text = text;
        record.height = height;
        record.widthFactor = widthFactor;
        record.slant = VcDimEH::m_DimTextSlant;
        record.adjust = 1;
        const VcText measured(record);
        if (measured.minPt.x <= measured.maxPt.x && measured.minPt.y <= measured.maxPt.y) {
            w = measured.maxPt.x - measured.minPt.x;
            h = measured.maxPt.y - measured.minPt.y;
        }
    }
    if (width)
        *width = w;
    if (heightOut)
        *heightOut = h;
}

void VgFindComplexTextBoxWH(int flags, const char* value, const char* upper, const char* lower,
                            const char* prefix, const char* suffix, double w, double h,
                            double* width, double* heightOut, const _D_T_RATIO* ratios,
                            _D_T_VALUE* parts) {
    const _D_T_RATIO& r = ratios ? *ratios : VcDimEH::m_Gdtr;
    const int mode = VgDimTolMode(flags);
    double toleranceWidth = 0.0, gap = 0.0, height = 0.0;
    double mainWidth = Width(value, w, h, &height);
    if (mode == VD_TOL_PLUS_MINUS && !Empty(upper)) {
        toleranceWidth = Width(upper, w, h) * r.toleranceScale;
        gap = w * r.toleranceGap;
    } else if (mode == VD_TOL_DEVIATIONS && !Empty(upper)) {
        toleranceWidth = std::fmax(Width(upper, w, h), Width(lower, w, h)) * r.toleranceScale;
        gap = w * r.toleranceGap;
    } else if (mode == VD_TOL_LIMITS) {
        std::string upperLimit, lowerLimit;
        G_MakeLimitTexts(value, CNumber(upper), CNumber(lower), upperLimit, lowerLimit);
        double lowerHeight = 0.0;
        const double lowerWidth = Width(lowerLimit.c_str(), w, h, &lowerHeight);
        mainWidth = std::fmax(Width(upperLimit.c_str(), w, h), lowerWidth);
        height = (r.limitSpacing + 2.0) * lowerHeight;
    }
    double prefixWidth = 0.0, suffixWidth = 0.0, partHeight = 0.0;
    if ((flags & VD_DTEXT_PREFIX) && !Empty(prefix)) {
        prefixWidth = Width(prefix, w, h, &partHeight);
        gap += w * r.partGap;
        height = std::fmax(height, partHeight);
    }
    if ((flags & VD_DTEXT_SUFFIX) && !Empty(suffix)) {
        suffixWidth = Width(suffix, w, h, &partHeight);
        const bool tolerance = mode == VD_TOL_PLUS_MINUS || mode == VD_TOL_DEVIATIONS;
        gap += w * (tolerance ? r.toleranceGap : r.partGap);
        height = std::fmax(height, partHeight);
    }
    if (width)
        *width = suffixWidth + prefixWidth + mainWidth + toleranceWidth + gap;
    if (heightOut)
        *heightOut = height;
    if (parts) {
        parts->mainWidth = mainWidth;
        parts->prefixWidth = prefixWidth;
        parts->suffixWidth = suffixWidth;
        parts->toleranceWidth = toleranceWidth;
    }
}

void VgFindTextBoxPoints(double angle, double width, double height, VcPoint2D* corners,
                         short location, double gap) {
    if (!corners)
        return;
    const double a = angle * (3.141592653589793 / 180.0);
    const double c = std::cos(a), s = std::sin(a);
    const double hw = width / 2.0, hh = height / 2.0;
    const VcPoint2D local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    const VcPoint2D lift = location == 0 ? VcPoint2D(-s, c) * (hh + gap) : VcPoint2D(0.0, 0.0);
    for (int i = 0; i < 4; ++i)
        corners[i] =
            VcPoint2D(c * local[i].x - s * local[i].y, s * local[i].x + c * local[i].y) + lift;
}

void VgFindBoxPts(VcPoint2D direction, int flags, short kind, const char* value, const char* upper,
                  const char* lower, const char* prefix, const char* suffix, double widthFactor,
                  double height, short location, double gap, const _D_T_RATIO* ratios,
                  double* width, double* heightOut, VcPoint2D* corners, _D_T_VALUE* parts) {
    double w = 0.0, h = 0.0;
    VgFindComplexTextBoxWH(flags, value, upper, lower, prefix, suffix, widthFactor, height, &w, &h,
                           ratios, parts);
    VgFindTextBoxPoints(VgGetDimAngle(direction, kind), w, h, corners, location, gap);
    if (width)
        *width = w;
    if (heightOut)
        *heightOut = h;
}

void VgFindBoxPts(VcPoint2D direction, int flags, short kind, const _D_BUFFER& b,
                  double widthFactor, double height, short location, double gap,
                  const _D_T_RATIO* ratios, double* width, double* heightOut, VcPoint2D* corners,
                  _D_T_VALUE* parts) {
    VgFindBoxPts(direction, flags, kind, b.value.c_str(), b.upper.c_str(), b.lower.c_str(),
                 b.prefix.c_str(), b.suffix.c_str(), widthFactor, height, location, gap, ratios,
                 width, heightOut, corners, parts);
}

void G_TextMarginBox(double width, double height, double ratio, VcPoint2D corners[4], double base) {
    const double e = ratio >= 1.0 ? height / ratio : 0.0;
    const double half = (width + 2.0 * e) / 2.0, top = base + height + 2.0 * e;
    corners[0].Set(-half, base);
    corners[1].Set(half, base);
    corners[2].Set(half, top);
    corners[3].Set(-half, top);
}

void G_TextSquareBox(_DTEXT* text, VcPoint2D c, double s) {
    if (!text)
        return;
    text->corners[0].Set(c.x - s, c.y - s);
    text->corners[1].Set(c.x + s, c.y - s);
    text->corners[2].Set(c.x + s, c.y + s);
    text->corners[3].Set(c.x - s, c.y + s);
}

// ---- builders ------------------------------------------------------------------------

_DTEXT* VgMakeTextAttribute(VcPoint2D, double angle, const _D_BUFFER* buffer, _D_T_VALUE* value,
                            const _D_T_RATIO* ratios, short fixed) {
    static const _D_BUFFER none;
    const _D_BUFFER& b = buffer ? *buffer : none;
    _D_T_VALUE defaults = VcDimEH::m_Gdtv;
    _D_T_VALUE& v = value ? *value : defaults;
    _DTEXT* t = NewText();
    TakeCommon(t, v);
    t->boxWidth = v.boxWidth;
    t->boxHeight = v.boxHeight;
    t->mainWidth = v.mainWidth;
    for (int i = 0; i < 4; ++i)
        t->corners[i] = v.corners[i];
    t->origin = v.corners[0];
    t->angle = angle;
    t->slant = 0.0;
    t->textFixed = fixed;
    t->mainText = G_DupString(b.value.c_str());

    const bool prefixOnEntry = (v.flags & VD_DTEXT_PREFIX) != 0;
    if (prefixOnEntry && b.prefix.empty()) {
        v.flags &= ~VD_DTEXT_PREFIX;
        v.prefixWidth = 0.0;
    }
    t->prefix = G_DupString((v.flags & VD_DTEXT_PREFIX) ? b.prefix.c_str() : "");
    if (prefixOnEntry)
        t->prefixWidth = v.prefixWidth;
    if (v.flags & VD_DTEXT_SUFFIX) {
        t->suffix = G_DupString(b.suffix.c_str());
        t->suffixWidth = v.suffixWidth;
    } else {
        t->suffix = G_DupString("");
    }

    const int mode = VgDimTolMode(v.flags);
    std::string upper, lower;
    if (mode == VD_TOL_PLUS_MINUS) {
        upper = b.upper;
    } else if (mode == VD_TOL_DEVIATIONS) {
        upper = b.upper;
        lower = b.lower;
    } else if (mode == VD_TOL_LIMITS) {
        G_MakeLimitTexts(b.value.c_str(), CNumber(b.upper.c_str()), CNumber(b.lower.c_str()), upper,
                         lower);
    }
    t->upperTol = G_DupString(upper.c_str());
    t->lowerTol = G_DupString(lower.c_str());
    if (mode == VD_TOL_PLUS_MINUS || mode == VD_TOL_DEVIATIONS)
        t->toleranceWidth = v.toleranceWidth;
    if (mode != VD_TOL_NONE) {
        t->upperTolValue = v.upperTolValue;
        t->lowerTolValue = v.lowerTolValue;
    }
    t->ratios = ratios ? *ratios : VcDimEH::m_Gdtr;
    t->layout = v.flags;
    return t;
}

_DTEXT* VgMakeTextAttributeOrg(VcPoint2D p, const char* text, const _D_T_VALUE* value) {
    const _D_T_VALUE& v = value ? *value : VcDimEH::m_Gdtv;
    _DTEXT* t = NewText();
    TakeCommon(t, v);
    t->mainText = G_DupString(Str(text));
    double w = 0.0, h = 0.0;
    VgFindTextBoxWH(text, v.widthFactor, v.height, v.fontWord1, v.fontWord2, &w, &h);
    t->origin.Set(p.x - 1.5 * v.widthFactor, p.y - 1.3 * v.height);
    t->corners[0] = t->origin;
    t->corners[1] = t->origin + VcPoint2D(w, 0.0);
    t->corners[2] = t->origin + VcPoint2D(w, h);
    t->corners[3] = t->origin + VcPoint2D(0.0, h);
    t->boxHeight = h;
    t->boxWidth = w;
    t->mainWidth = w;
    return t;
}

_DTEXT* VgMakeTextAttributeLabel(VcPoint2D c, double size, const _D_BUFFER* buffer,
                                 const _D_T_VALUE* value, const _D_T_RATIO*) {
    const _D_T_VALUE& v = value ? *value : VcDimEH::m_Gdtv;
    _DTEXT* t = NewText();
    TakeCommon(t, v);
    t->mainText = G_DupString(buffer ? buffer->value.c_str() : "");
    t->origin = c - VcPoint2D(v.boxWidth / 2.0, v.boxHeight / 2.0);
    t->boxWidth = v.boxWidth;
    t->boxHeight = v.boxHeight;
    t->mainWidth = v.mainWidth;
    G_TextSquareBox(t, c, size);
    return t;
}
