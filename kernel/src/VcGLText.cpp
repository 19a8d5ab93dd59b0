// TrueType text in both back ends. GDI writes it through the drawing layer;
// OpenGL fills the same glyphs from the outline font (corvane/VgOutlineFont.h),
// laid out as the drawing layer lays them out, on the view plane through
// the text's point, so the two pictures of a text agree.
#include "corvane/VcGL.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"

#include "corvane/VgGVariable.h"
#include "corvane/VgOutlineFont.h"

#include "VgDeviceInt.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The view's own font: the drawing layer's system font size.
constexpr int kViewFontPixels = 13;

// A glyph of the line at its pen position; scale is the pixels of one cell
// unit of the glyph's face (a face standing in for a character keeps the
// em of the text's face, as the drawing layer's font fallback does).
struct Placed {
    const VS_OUTLINE_GLYPH* glyph;
    double pen;
    double scale;
};

// One line of text in device pixels, the cell's top left at the origin.
struct Line {
    std::vector<Placed> glyphs;
    double width = 0.0;  // the pen's advance
    double ascent = 0.0; // the baseline below the cell's top
    double height = 0.0; // the cell
};

std::string FaceOf(const dvp::DvLogFont& font) {
    const std::string face(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    return face.empty() ? VgTextFallbackFace() : face;
}

// The line as the drawing layer sets the font: a negative height is the em
// in pixels, a positive one the cell, 0 the default size.
Line Layout(const dvp::DvLogFont& font, const char* text, int length) {
    Line line;
    const std::string face = FaceOf(font);
    const VS_OUTLINE_GLYPH* own = VgGetOutlineGlyph(face, U' ');
    const double ownEm = own ? own->em : 1.0;
    double em = kViewFontPixels;
    if (font.lfHeight < 0)
        em = -double(font.lfHeight);
    else if (font.lfHeight > 0)
        em = std::fmax(1.0, std::round(font.lfHeight * ownEm));
    line.ascent = own ? own->ascent * em / ownEm : em;
    line.height = em / ownEm;
    double pen = 0.0;
    for (const char32_t c : dvp::DvDecodeText(text, length, font.lfCharSet)) {
        const VS_OUTLINE_GLYPH* g = VgGetOutlineGlyph(face, c);
        if (!g) {
            // A character no font has keeps its place.
            if (c >= 32 && own)
                pen += own->advance * em / ownEm;
            continue;
        }
        const double scale = em / g->em;
        line.glyphs.push_back({g, pen, scale});
        pen += g->advance * scale;
    }
    line.width = pen;
    return line;
}

// Device pixels about the device point of a model point, taken back onto
// the view plane through that point.
struct DeviceFrame {
    VcPoint3D at;
    VcPoint2D exact;
    VcPoint3D right, down; // one pixel right and down
    int x = 0, y = 0;      // the point's pixel

    DeviceFrame(VcWindowControl& view, VcPoint3D p) : at(p) {
        exact = view.GC2DC(p);
        view.GC2DC(p, &x, &y);
        const VcPoint3D o = view.DC2GC(0, 0);
        right = view.DC2GC(1, 0) - o;
        down = view.DC2GC(0, 1) - o;
    }
    VcPoint3D Model(double dx, double dy) const {
        return at + right * (dx - exact.x) + down * (dy - exact.y);
    }
};

void Vertex(const VcPoint3D& p) {
    glVertex3d(p.x, p.y, p.z);
}

void Colour(uint32_t c) {
    glColor3ub(GLubyte(dvp::DvRed(c)), GLubyte(dvp::DvGreen(c)), GLubyte(dvp::DvBlue(c)));
}

// The glyphs' pieces in device pixels, the cell's top left at (x, y),
// turned by the angle (degrees, counter-clockwise) about that point: four
// points each.
template <typename Emit>
void EachPiece(const Line& line, double x, double y, double degrees, Emit&& emit) {
    const double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    VcPoint2D corners[4];
    for (const Placed& p : line.glyphs)
        for (const auto& piece : p.glyph->pieces) {
            for (int k = 0; k < 4; ++k) {
                const double lx = p.pen + piece[k].x * p.scale;
                const double ly = line.ascent - piece[k].y * p.scale;
                corners[k].Set(x + lx * c + ly * s, y - lx * s + ly * c);
            }
            emit(corners);
        }
}

// The glyphs filled in OpenGL on the view plane of the frame.
void FillLine(const Line& line, const DeviceFrame& f, double x, double y, double degrees) {
    glBegin(GL_QUADS);
    EachPiece(line, x, y, degrees, [&](const VcPoint2D* q) {
        for (int k = 0; k < 4; ++k)
            Vertex(f.Model(q[k].x, q[k].y));
    });
    glEnd();
}

// Filled whatever the wireframe state, unlit, seen from either side;
// colour, modes and line state come back when it ends.
class FilledText {
public:
    FilledText() {
        glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
    }
    ~FilledText() { glPopAttrib(); }
    FilledText(const FilledText&) = delete;
    FilledText& operator=(const FilledText&) = delete;
};

void Rectangle(const DeviceFrame& f, GLenum mode, int l, int t, int r, int b) {
    glBegin(mode);
    Vertex(f.Model(l, t));
    Vertex(f.Model(r, t));
    Vertex(f.Model(r, b));
    Vertex(f.Model(l, b));
    glEnd();
}

} // namespace

short VcGL::DrawTTFText(dvp::DvLogFont* font, VcPoint3D* corners, char* text, int length,
                        short boxed) {
    if (!text || length < 1)
        return 1;
    if (!corners || !font)
        return 0;
    // A text without a face is written in the fallback face.
    dvp::DvLogFont log = *font;
    if (!log.lfFaceName[0])
        std::snprintf(log.lfFaceName, sizeof log.lfFaceName, "%s", VgTextFallbackFace().c_str());
    if (displayType != 2) {
        const Line line = Layout(log, text, length);
        const DeviceFrame f(view, corners[0]);
        const double angle = log.lfEscapement / 10.0;
        {
            FilledText filled;
            if (!boxed) {
                FillLine(line, f, f.x, f.y, angle);
            } else {
                // Black letters on light yellow, centred on the point, in a
                // black frame two pixels outside them.
                const int w = VgClampToInt(line.width), h = VgClampToInt(line.height);
                const int x = f.x - w / 2, y = f.y - h / 2;
                glDisable(GL_LINE_STIPPLE);
                glLineWidth(1.0f);
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(1.0f, 1.0f);
                Colour(0x80FFFF);
                Rectangle(f, GL_QUADS, x - 2, y - 2, x + w + 2, y + h + 2);
                glDisable(GL_POLYGON_OFFSET_FILL);
                Colour(0);
                Rectangle(f, GL_LINE_LOOP, x - 2, y - 2, x + w + 2, y + h + 2);
                FillLine(line, f, x, y, angle);
            }
        }
        if (boxed)
            SettingPen(0, 0, vgGVariable.markupColor);
        return 0;
    }
    if (!hdc)
        return 0;
    dvp::DvFont* f = dvp::DvCreateFontIndirect(&log);
    dvp::DvFont* previous = hdc->SelectFont(f);
    hdc->SetBkMode(dvp::DV_TRANSPARENT);
    int x = 0, y = 0;
    view.GC2DC(corners[0], &x, &y);
    if (!boxed) {
        hdc->SetTextColor(penColor);
        hdc->TextOut(x, y, text, length);
    } else {
        hdc->SetTextColor(0);
        int w = 0, h = 0;
        hdc->GetTextExtent(text, length, &w, &h);
        x -= w / 2;
        y -= h / 2;
        SettingBrush(0x80FFFF);
        SettingPen(0, 0, 0);
        hdc->Rectangle(x - 2, y - 2, x + w + 2, y + h + 2);
        SettingPen(0, 0, vgGVariable.markupColor);
        hdc->TextOut(x, y, text, length);
    }
    hdc->SelectFont(previous);
    dvp::DvDeleteObject(f);
    return 0;
}

short VcGL::DrawTextA(char* text, VcPoint3D position) {
    if (!text || !*text)
        return 0;
    // The view's font: the fallback face, its baseline on the position.
    dvp::DvLogFont font;
    font.lfHeight = -kViewFontPixels;
    const Line line = Layout(font, text, int(strnlen(text, 1 << 20)));
    const DeviceFrame f(view, position);
    const double x = f.exact.x, y = f.exact.y - line.ascent;
    if (displayType != 2) {
        FilledText filled;
        FillLine(line, f, x, y, 0.0);
        return 0;
    }
    // Wholly outside the window: far-off points never reach the drawing
    // layer.
    if (!hdc || !(x < view.WIDTH + 1.0 && y < view.HEIGHT + 1.0 && x + line.width > -1.0 &&
                  y + line.height > -1.0))
        return 0;
    // On the pixels as OpenGL lays them, so that both back ends show one
    // picture.
    std::vector<dvp::DvPointF> points;
    EachPiece(line, x, y, 0.0, [&](const VcPoint2D* q) {
        for (int k = 0; k < 4; ++k)
            points.push_back({q[k].x, q[k].y});
    });
    if (points.empty())
        return 0;
    const std::vector<int> counts(points.size() / 4, 4);
    SettingBrush(penColor);
    hdc->FillPolygons(points.data(), counts.data(), int(counts.size()));
    return 0;
}
