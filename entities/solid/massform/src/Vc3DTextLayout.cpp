// Layout of the 3D stroke text: glyphs of the kernel's vector fonts read,
// interpreted as strokes and placed in the text's plane; where a stroke font
// or glyph is missing, the outline of the fallback TrueType face's glyph.
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <strings.h>

#include "dvplatform/DvBStr.h"

#include "corvane/VgGVariable.h"
#include "corvane/VgGeom2D.h"
#include "corvane/VgOutlineFont.h"
#include "corvane/VgVectorFont.h"
#include "massform/Vc3DText.h"
#include "MfGeom.h"
#include "MfTextRecord.h"

namespace {

// Stroke bytes of one glyph that are interpreted.
constexpr int kGlyphBytes = VG_VECTOR_GLYPH_BYTES;

// Flag bits of a stroke record.
constexpr unsigned char kEnd = 0x01;
constexpr unsigned char kClose = 0x02;
constexpr unsigned char kLine = 0x08;
constexpr unsigned char kLift = 0x10;
constexpr unsigned char kArc = 0x20;

// The mark of a glyph the font does not have: a box without its top and
// both diagonals, 100 units square.
const unsigned char kMissingGlyph[] = {0, 0, 0, 0,   100, 100, 0, 100,  0, 0, 0,
                                       0, 0, 0, 100, 0,   100, 0, kEnd, 0, 0};

// The Sehangul flag is one for all texts.
std::mutex& SehangulMutex() {
    static std::mutex m;
    return m;
}

struct Glyph {
    const unsigned char* strokes = kMissingGlyph;
    int length = int(sizeof kMissingGlyph);
    double scale = 0.01;
    int advance = 100;
    bool unsignedY = true;
    bool missing = true;
};

// The glyph of code in font (from the kernel's loaded image of the font), or
// the missing-glyph mark.
Glyph GlyphOf(const VS_VECTOR_FONT_STRUCT* font, int code) {
    VS_VECTOR_GLYPH g{};
    if (!font || font->units == 0 || !VgGetVectorGlyph(font, code, &g))
        return Glyph{};
    Glyph out;
    out.missing = false;
    out.strokes = g.strokes;
    out.length = g.length;
    out.scale = 1.0 / font->units;
    out.advance = g.advance;
    out.unsignedY = font->flag >= 0 && !Vc3DText::m_bSehangul;
    return out;
}

// The character of the one or two bytes at c, a pair in the encoding of the
// double-byte font (the one found, else the text's entry of the table).
char32_t Character(const unsigned char* c, const VS_VECTOR_FONT_STRUCT* font, int dbcsFont) {
    if (c[0] <= 0x7F)
        return VgStrokeCharacter(c[0]);
    const char pair[3] = {char(c[0]), char(c[1]), 0};
    const char* file = font ? font->fileName
                       : dbcsFont >= 0 && dbcsFont < VG_VECTOR_FONTS
                           ? vgVectorFont[1][dbcsFont].fileName
                           : "";
    const std::vector<char32_t> decoded = VgDecodeText(pair, file);
    return decoded.size() == 1 ? decoded[0] : VG_UNDECODABLE;
}

void Apply(double m[3][3], VcPoint2D& p) {
    const double x = m[0][0] * p.x + m[0][1] * p.y + m[0][2];
    const double y = m[1][0] * p.x + m[1][1] * p.y + m[1][2];
    p.Set(x, y);
}

// Characters of s, one per line, a double-byte character kept whole.
std::string Stacked(const char* s) {
    std::string out;
    for (const char* c = s; *c;) {
        if (!out.empty())
            out += '\n';
        const bool wide = static_cast<unsigned char>(*c) > 0x7F && c[1];
        out.append(c, wide ? 2 : 1);
        c += wide ? 2 : 1;
    }
    return out;
}

} // namespace

short Vc3DText::ConvertText2Geom(const char* s, VcPoint3D org, double h, double wf, short pos,
                                 VcPoint3D* u, VcPoint3D* v, double slant, double rot,
                                 short mirrorCode, short verticalCode, double gap, short font,
                                 short font2) {
    mirror = mirrorCode;
    vertical = verticalCode;
    fontNumber = font;
    uAxis = u ? *u : VcPoint3D(1, 0, 0);
    vAxis = v ? *v : VcPoint3D(0, 1, 0);
    origin = org;
    SetString(s);

    massform::detail::VS_TEXT t;
    t.text = string ? string : "";
    t.height = h;
    t.widthFactor = wf;
    t.slant = slant != 0.0 ? 90.0 - slant * 180.0 / massform::detail::kPi : 0.0;
    double g = gap;
    if (vertical && gap == 0.0)
        g = h * wf * 0.01;
    t.charSpace = t.lineSpace = g;
    if (font >= 0 && font <= 20)
        t.dbcsFont = font;
    else
        t.dbcsFont = massform::detail::LanguageDbcsFont();
    t.sbcsFont = font2;
    if (vertical && string)
        t.text = Stacked(string).c_str();
    if (vertical) {
        t.backward = mirror == 1 || mirror == 2;
        if (mirror == 1)
            t.angle += 180.0;
    } else {
        t.backward = mirror == 1 || mirror == 2;
        if (mirror == 2)
            t.angle = 180.0;
    }

    GetLineArcFromText(t);
    SetMBox();
    VcMinMax local = mbox;
    if (segments.IsEmpty())
        local.min = local.max = VcPoint3D(0, 0, 0);
    textBox[0].Set(0.0, local.min.y, local.min.z);
    textBox[1].Set(local.max.x, local.min.y, local.min.z);
    textBox[2].Set(0.0, local.max.y, local.min.z);
    textBox[3].Set(local.max.x, local.max.y, local.min.z);

    VcPoint3D ref(0, 0, 0);
    if (pos >= 1 && pos <= 9) {
        const int column = (pos - 1) % 3, row = (pos - 1) / 3;
        ref.x = column == 0 ? 0.0 : (column == 1 ? local.max.x / 2.0 : local.max.x);
        ref.y =
            row == 0 ? local.min.y : (row == 1 ? (local.min.y + local.max.y) / 2.0 : local.max.y);
    }
    // Aligned point to the origin of the plane, turned in it, into the
    // plane's axes as given, then to the text's origin.
    const VcPoint3D w = uAxis ^ vAxis;
    const VcPoint3D v2 = w ^ uAxis;
    const double c = std::cos(rot), sn = std::sin(rot);
    auto place = [&](VcPoint3D& p) {
        double x = p.x - ref.x, y = p.y - ref.y;
        if (rot != 0.0) {
            const double tx = x * c - y * sn;
            y = x * sn + y * c;
            x = tx;
        }
        p = uAxis * x + v2 * y + w * p.z + org;
    };
    unsigned int* at = segments.GetHeadPosition();
    while (at) {
        auto* seg = static_cast<VS_3DSEGMENT*>(segments.GetNext(at));
        place(seg->start);
        place(seg->end);
    }
    for (VcPoint3D& corner : textBox)
        place(corner);
    SetMBox();
    return 1;
}

short Vc3DText::GetLineArcFromText(const massform::detail::VS_TEXT& t) {
    const double m = t.backward ? -1.0 : 1.0;
    const double a = t.angle * massform::detail::kPi / 180.0;
    const VcPoint2D dir(std::cos(a), std::sin(a));
    VcPoint2D line = t.startPoint, pen = t.startPoint;
    const auto* bytes = reinterpret_cast<const unsigned char*>(t.text.GetString());
    if (!bytes)
        return 0;
    std::lock_guard<std::mutex> lock(SehangulMutex());
    for (size_t i = 0; bytes[i];) {
        const unsigned char b = bytes[i];
        const VS_VECTOR_FONT_STRUCT* font = nullptr;
        int code = 0;
        if (b > 0x7F) {
            const unsigned char b2 = bytes[i + 1];
            if (!b2)
                break;
            font = VgGetVectorFont(1, t.dbcsFont);
            if (font && strcasecmp(font->fileName, "JAPsjis.vf") == 0)
                code = (b - 0x81) * 192 + (b2 - 0x40);
            else
                code = (b - 0xA1) * 96 + (b2 - 0xA1);
            i += 2;
        } else {
            ++i;
            if (b == '\n') {
                line =
                    line + VcPoint2D(std::sin(a), -std::cos(a)) * (t.height * (1.0 + t.lineSpace));
                pen = line;
                continue;
            }
            if (b == '\r')
                continue;
            font = VgGetVectorFont(0, t.sbcsFont);
            code = b - 32;
        }
        m_bSehangul = font && std::strstr(font->fontName, "Sehangul") ? 1 : 0;
        const Glyph glyph = GlyphOf(font, code);
        // Without its stroke font or glyph the character takes the fallback
        // face's outline; only a character no installed font has is the mark.
        const VS_OUTLINE_GLYPH* outline =
            glyph.missing
                ? VgGetOutlineGlyph(VgTextFallbackFace(),
                                    Character(bytes + i - (b > 0x7F ? 2 : 1), font, t.dbcsFont))
                : nullptr;
        double advance = glyph.advance * glyph.scale;
        if (outline) {
            GetLineArcFromOutline(*outline, pen, t.widthFactor * t.height, t.height, t.slant,
                                  t.angle, m);
            advance = outline->advance;
        } else {
            GetLineArcFromChar(glyph.strokes, glyph.length, pen, glyph.unsignedY, glyph.scale,
                               t.widthFactor * t.height, t.height, t.slant, t.angle, dir, m,
                               t.reserved);
        }
        pen = pen + dir * ((advance * t.widthFactor * t.height + t.charSpace) * m);
    }
    return 0;
}

void Vc3DText::GetLineArcFromOutline(const VS_OUTLINE_GLYPH& glyph, VcPoint2D pen, double charWidth,
                                     double h, double slant, double angle, double m) {
    for (const std::vector<VcPoint2D>& contour : glyph.contours)
        for (size_t k = 0; k < contour.size(); ++k) {
            const VcPoint2D& a = contour[k];
            const VcPoint2D& b = contour[(k + 1) % contour.size()];
            VS_LINE l{VcPoint2D(pen.x + a.x * m, pen.y + a.y),
                      VcPoint2D(pen.x + b.x * m, pen.y + b.y), 151};
            GetTextLine(charWidth, h, &l, slant, angle, pen, m, 0);
            AddLineToList(&l);
        }
}

void Vc3DText::GetLineArcFromChar(const unsigned char* strokes, int length, VcPoint2D pen,
                                  int unsignedY, double scale, double charWidth, double h,
                                  double slant, double angle, VcPoint2D, double m, int reserved) {
    bool current = false, started = false;
    VcPoint2D at, start;
    auto segment = [&](VcPoint2D from, VcPoint2D to) {
        VS_LINE l{from, to, 151};
        GetTextLine(charWidth, h, &l, slant, angle, pen, m, reserved);
        AddLineToList(&l);
    };
    if (length > kGlyphBytes)
        length = kGlyphBytes;
    for (int off = 0; off + 3 <= length;) {
        const unsigned char flag = strokes[off];
        if (flag & kEnd)
            break;
        const int x =
            m_bSehangul ? int(static_cast<signed char>(strokes[off + 1])) : strokes[off + 1];
        const int y =
            unsignedY ? strokes[off + 2] : int(static_cast<signed char>(strokes[off + 2]));
        const VcPoint2D p(pen.x + x * scale * m, pen.y + y * scale);
        if (flag & kLine) {
            segment(current ? at : pen, p);
        } else if (current) {
            // A plain point draws from the current one; an arc record too,
            // as a chord.
            segment(at, p);
        } else {
            start = p;
            started = true;
        }
        at = p;
        current = true;
        if ((flag & kClose) && !(flag & kLift)) {
            if (started)
                segment(at, start);
            current = false;
        } else if (flag & kLift) {
            current = false;
        }
        off += (flag & kArc) ? 4 : 3;
    }
}

void Vc3DText::GetTextLine(double charWidth, double h, VS_LINE* line, double slant, double angle,
                           VcPoint2D pen, double m, int) {
    if (!line)
        return;
    if (std::fabs(slant) > 0.001) {
        const double lean = std::tan(slant * massform::detail::kPi / 180.0) * m;
        line->start.x += (line->start.y - pen.y) * lean;
        line->end.x += (line->end.y - pen.y) * lean;
    }
    double s[3][3], r[3][3];
    VgMatSetToScaling(s, charWidth, h, pen);
    VgMatSetToRotation(r, angle, pen);
    Apply(s, line->start);
    Apply(s, line->end);
    Apply(r, line->start);
    Apply(r, line->end);
}

int massform::detail::LanguageDbcsFont() {
    return vgGVariable.language == 2 ? 1 : (vgGVariable.language == 3 ? 2 : 0);
}

std::string massform::detail::LabelUtf8(const char* s) {
    std::u16string wide;
    for (char32_t c : VgDecodeText(s, vgVectorFont[1][LanguageDbcsFont()].fileName)) {
        if (c == VG_UNDECODABLE || c > 0x10FFFF)
            c = U'\uFFFD';
        if (c >= 0x10000) {
            wide += char16_t(0xD800 + ((c - 0x10000) >> 10));
            wide += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += char16_t(c);
        }
    }
    return dvp::MultiByteFromWide(wide);
}
