/*
 * Holds, draws and writes a text markup, with two ways of drawing chosen by the label flag. Free
 * text takes its height from a model-space size and its slope from its first two corners, and is
 * drawn line by line. A label uses the shared dimension font and is drawn as one string. The four
 * corners serve as the source for the box, the grips, the outline and the saved points. In a saved
 * record the flag travels as a DIM prefix on the font name, which the constructor strips and turns
 * back into the flag.
 */
#include "redpen/VcMarkupText.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "dvpaint/DvPaint.h"

#include "corvane/VcGL.h"
#include "MarkupLines.h"
#include "MarkupText.h"

using namespace redpen::detail;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A name that is too long is cut to fit and still terminated; null gives an empty name.
void CopyFace(char* out, size_t size, const char* face) {
    std::snprintf(out, size, "%s", face ? face : "");
}

// LOGFONT height of a point size on the device: points * dots per inch / 72.
int MulDiv(long long a, long long b, long long c) {
    // The product is formed in long long so that it does not overflow before the division, which
    // truncates. 12 points at 600 dots per inch give 12 * 600 / 72 = 100. A zero divisor gives 0.
    return c ? static_cast<int>(a * b / c) : 0;
}

} // namespace

VcMarkupText::VcMarkupText() : VcMarkupEnt(VD_MRK_TEXT) {}

VcMarkupText::VcMarkupText(VS_ATTRIB attrib, short labelFlag)
    : VcMarkupEnt(VD_MRK_TEXT, attrib), label(labelFlag) {
    SetMBox();
}

VcMarkupText::VcMarkupText(const char* t, const VcPoint3D* c, const VS_FONTINFO& f, double height,
                           VS_ATTRIB attrib, short labelFlag)
    : VcMarkupEnt(VD_MRK_TEXT, attrib), text(t ? t : ""), font(f), textHeight(height),
      label(labelFlag) {
    // A non-null pointer must lead to four points; null leaves the default corners.
    if (c)
        for (int i = 0; i < 4; ++i)
            corners[i] = c[i];
    // The terminator is forced first because the string calls below would otherwise run past a
    // name that fills the array.
    font.faceName[sizeof font.faceName - 1] = '\0';
    if (std::strncmp(font.faceName, "DIM", 3) == 0) {
        // The ranges overlap, hence memmove, and the extra byte carries the terminator along.
        // "DIMArial" becomes "Arial" and the text becomes a label whatever flag was passed.
        std::memmove(font.faceName, font.faceName + 3, std::strlen(font.faceName + 3) + 1);
        label = 1;
    }
    SetMBox();
}

VcMarkupText::~VcMarkupText() = default;

short VcMarkupText::SetMBox() {
    mbox.InitValue();
    if (text.empty())
        return 0;
    for (const VcPoint3D& c : corners)
        mbox.AddToMinMax(c);
    return 0;
}

short VcMarkupText::GetMBox(VcMinMax* box) {
    if (!box)
        return 1;
    *box = mbox;
    return 0;
}

// Gives the slope from corner 0 to corner 1 in tenths of a degree, counter-clockwise from the
// device's x axis. The y difference is reversed because device y grows downwards: from (100, 200)
// to (200, 100) the angle is 45 degrees and the result 450. A vertical baseline is handled apart
// and gives 900 or 2700.
int VcMarkupText::Escapement(VcGL* gl) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    gl->view.GC2DC(corners[0], &x0, &y0);
    gl->view.GC2DC(corners[1], &x1, &y1);
    double a = 0.0;
    if (x1 == x0) {
        a = y1 < y0 ? 90.0 : 270.0;
    } else {
        a = std::atan2(double(y0) - y1, double(x1) - x0) * 180.0 / kPi;
        if (a < 0.0)
            a += 360.0;
    }
    return static_cast<int>(std::trunc(10.0 * a));
}

short VcMarkupText::Draw(VcGL* gl) {
    if (!gl)
        return 1;
    dvp::DvLogFont log;
    const double t = gl->GetCurWinDrawTol();
    if (label) {
        const VS_FONTINFO& dim = vgGVariable.markupDimFont;
        CopyFace(log.lfFaceName, sizeof log.lfFaceName, dim.faceName);
        log.lfCharSet = dim.charSet;
        int height = dim.height;
        dvp::DvDC* dc = gl->GetHDC();
        // For output kind 2 the font height is read as points and reduced to 0.8 of the converted
        // size: 12 points at 600 dots per inch give 100, then 80. Without a device context the
        // height is used unconverted.
        if (gl->outputKind == 2 && dc)
            height = static_cast<int>(
                MulDiv(dim.height, dc->GetDeviceCaps(dvp::DV_LOGPIXELSY), 72) * 0.8);
        else if (gl->outputKind == 3 && dc)
            height =
                static_cast<int>(MulDiv(dim.height, dc->GetDeviceCaps(dvp::DV_VERTRES), 72) * 0.8);
        log.lfHeight = height;
        log.lfItalic = dim.italic;
        log.lfStrikeOut = dim.strikeOut;
        log.lfUnderline = dim.underline;
        log.lfWeight = dim.weight;
    } else {
        CopyFace(log.lfFaceName, sizeof log.lfFaceName, font.faceName);
        log.lfCharSet = font.charSet;
        // The model height divided by the size of a pixel, cut to whole pixels: 5 units at a
        // tolerance of 0.5 give 10. Text less than one pixel high becomes 0 and is not drawn, nor
        // is any text when the tolerance is not positive. The product in the test below is
        // positive for a negative height too, so only zero and NaN fail it.
        const double pixels = t > 0.0 ? std::trunc(textHeight / t) : 0.0;
        // A height no device could show is no text either.
        if (!(pixels * textHeight > 0.0) || std::fabs(pixels) > 1e6)
            return 1;
        log.lfHeight = static_cast<int>(pixels);
        log.lfEscapement = Escapement(gl);
        // Set equal to the escapement so that the characters turn together with the baseline.
        log.lfOrientation = log.lfEscapement;
        log.lfItalic = font.italic;
        log.lfUnderline = font.underline;
        log.lfStrikeOut = font.strikeOut;
        log.lfWeight = font.weight;
    }
    if (label) {
        // The diameter sign is stored as its Korean code-page bytes; a font
        // of another character set shows it through its Unicode form.
        std::string shown = text;
        // Works on a copy, so the stored text keeps its bytes. Both forms are two bytes long,
        // which is why the search can go on at at + 2 without the length changing.
        if (log.lfCharSet != 129 && log.lfCharSet != 130)
            for (size_t at = shown.find("\xA8\xAA"); at != std::string::npos;
                 at = shown.find("\xA8\xAA", at + 2))
                shown.replace(at, 2, "\xC3\x98");
        gl->DrawTTFText(&log, corners, shown.data(), static_cast<int>(shown.size()), 1);
    } else {
        // Both back ends write the lines as the drawing layer does, the
        // last one nearest corner 0.
        VcPoint3D b = corners[3] - corners[0];
        b.UnitVec();
        // The lines are cut from the end of the text, and each earlier one lies a textHeight
        // further from corner 0, away from corner 3. For "A\r\nB", B is drawn one textHeight from
        // corner 0 and A two.
        VcPoint3D at[4] = {corners[0] - b * textHeight, corners[1], corners[2], corners[3]};
        std::string rest = text;
        for (;;) {
            const size_t cr = rest.rfind('\r');
            if (cr == std::string::npos)
                break;
            // A line break is a carriage return with or without a line feed after it; a line feed
            // alone does not split the text.
            size_t from = cr + 1;
            if (from < rest.size() && rest[from] == '\n')
                ++from;
            std::string line = rest.substr(from);
            // An empty line draws nothing, but the position still moves on below, so blank lines
            // keep their space.
            if (!line.empty())
                gl->DrawTTFText(&log, at, line.data(), static_cast<int>(line.size()), 0);
            // Cuts the carriage return off too, so each pass shortens the text and the loop ends.
            rest.resize(cr);
            at[0] = at[0] - b * textHeight;
        }
        if (!rest.empty())
            gl->DrawTTFText(&log, at, rest.data(), static_cast<int>(rest.size()), 0);
    }
    HighLightPoint(gl);
    return 0;
}

short VcMarkupText::Transform(VcTMat& m) {
    for (VcPoint3D& c : corners)
        m.TransformPoint(&c);
    return SetMBox();
}

short VcMarkupText::HighLightPoint(VcGL* gl) {
    // Labels belong to a larger markup and show no grips here; the hyperlink, for one, draws grips
    // around its icon.
    if (!gl || label == 1 || !IsSelected())
        return 0;
    VcPoint2D grips[4];
    for (int i = 0; i < 4; ++i)
        grips[i] = ToDevice(gl, corners[i]);
    DrawGrips(gl, grips, 4, VD_MRK_GRIP_YELLOW);
    return 0;
}

short VcMarkupText::DrawBox(VcGL* gl) {
    if (!gl)
        return 1;
    VcPoint3D outline[5] = {corners[0], corners[1], corners[2], corners[3], corners[0]};
    VS_3DPOLYLINE line{5, outline};
    gl->Draw3DPolyline(line);
    return 0;
}

short VcMarkupText::SaveEntity(FILE* f) {
    if (SaveHeader(f) == 1)
        return 1;
    const std::vector<std::string> lines = SplitLines(text);
    // The line count comes first because the text lines that follow carry no tag of their own.
    PutInt(f, "LINENUM", static_cast<long long>(lines.size()));
    for (const std::string& line : lines)
        PutLine(f, line);
    for (const VcPoint3D& c : corners)
        PutPoint(f, "PNT", c);
    // The prefix records the label flag: a label in Arial is written as "DIMArial", which the
    // constructor splits again.
    std::fprintf(f, "FONTNAME: %s%s\n", label ? "DIM" : "", OneLine(font.faceName).c_str());
    PutInt(f, "FontHeight", font.height);
    PutInt(f, "FontItalic", font.italic);
    PutInt(f, "FontStrikeOut", font.strikeOut);
    PutInt(f, "FontCharSet", font.charSet);
    PutInt(f, "FontUnderLine", font.underline);
    PutInt(f, "FontFontSize", font.size);
    PutReal(f, "TextHeight", textHeight);
    PutInt(f, "TextWeight", font.weight);
    return 0;
}
