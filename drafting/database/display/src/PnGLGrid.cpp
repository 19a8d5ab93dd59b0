// The grid (lines or dots, every fifth in the accent colour) and the
// origin and UCS icons, on OpenGL and the painting layer.
#include <GL/gl.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "pnstore/PnGLColors.h"
#include "dvpaint/DvPaint.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnGLModelLink.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"

namespace {

constexpr std::uint32_t kAccent = 0x02C5B5FFu;
constexpr std::uint32_t kAccentOnAccent = 0x0200FFFFu;
// Most grid dots drawn in all.
constexpr long kMaxGridDots = 1L << 20;

// Keeps every fifth line distinct: a grid already drawn in the accent colour gets the second
// accent.
std::uint32_t AccentOf(std::uint32_t grid) {
    return pngl::Rgb(grid) == pngl::Rgb(kAccent) ? kAccentOnAccent : kAccent;
}

// The grid indices k (nodes base + k × step) that fall inside lo..hi,
// bounded in number; false when there are none or the step is unusable.
bool GridRange(double base, double step, double lo, double hi, long& first, long& last) {
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(base))
        return false;
    // With base 0 and step 10, a view from 12 to 47 gives a = 2 and b = 4, the nodes 20, 30 and
    // 40. A view from 12 to 18 gives 2 and 1, so no node lies in it.
    const double a = std::ceil((lo - base) / step);
    const double b = std::floor((hi - base) / step);
    if (!(a <= b) || !std::isfinite(a) || !std::isfinite(b))
        return false;
    // The walk starts inside the view however far the base lies.
    const double n = std::fmin(b - a, PnGL::kMaxGridLines - 1.0);
    // Checked before the casts, because converting a double outside the range of long is
    // undefined; 4e18 lies below the 64-bit limit of about 9.2e18.
    constexpr double kIndex = 4e18;
    if (std::fabs(a) > kIndex || std::fabs(a + n) > kIndex)
        return false;
    first = static_cast<long>(a);
    last = first + static_cast<long>(n);
    return true;
}

// k counts from the grid base, not the view's edge, so the accents stay on the same nodes when the
// view moves. Negative multiples of five count as well.
bool Accent(long k) {
    return k % 5 == 0;
}

struct GridLine {
    PnGePoint a, b;
    bool accent;
};

struct GridDot {
    PnGePoint p;
    bool accent;
};

void Rgb3(std::uint32_t value) {
    glColor3f(static_cast<float>(value & 0xFF) / 255.0f,
              static_cast<float>((value >> 8) & 0xFF) / 255.0f,
              static_cast<float>((value >> 16) & 0xFF) / 255.0f);
}

// The grid of a surface as lines or dots; false when it is hidden.
bool GridItems(const PnGL& gl, std::vector<GridLine>& lines, std::vector<GridDot>& dots) {
    // A grid closer than five pixels in either direction is hidden, so zooming out makes it vanish
    // rather than cover the view.
    double five = 0.0;
    gl.DLtoVDL(5, five);
    if (!(gl.m_gridX >= five) || !(gl.m_gridY >= five))
        return false;
    long x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    const bool xs = GridRange(gl.m_gridBase.x, gl.m_gridX, gl.m_vdcMin.x, gl.m_vdcMax.x, x0, x1);
    const bool ys = GridRange(gl.m_gridBase.y, gl.m_gridY, gl.m_vdcMin.y, gl.m_vdcMax.y, y0, y1);
    if (gl.m_nGridType == 2) {
        // xs sits in the loop condition, so a direction with no usable range adds nothing while
        // the other is still drawn. Positions come from k times the step, which keeps rounding
        // errors from adding up across the view.
        for (long k = x0; xs && k <= x1; ++k) {
            const double x = gl.m_gridBase.x + static_cast<double>(k) * gl.m_gridX;
            lines.push_back(
                {PnGePoint(x, gl.m_vdcMin.y, 0), PnGePoint(x, gl.m_vdcMax.y, 0), Accent(k)});
        }
        for (long k = y0; ys && k <= y1; ++k) {
            const double y = gl.m_gridBase.y + static_cast<double>(k) * gl.m_gridY;
            lines.push_back(
                {PnGePoint(gl.m_vdcMin.x, y, 0), PnGePoint(gl.m_vdcMax.x, y, 0), Accent(k)});
        }
        return true;
    }
    if (!xs || !ys)
        return true;
    // A dot is accented only where both indices are multiples of five, one dot in 25. Once
    // kMaxGridDots is reached, the remaining rows add nothing.
    for (long j = y0; j <= y1; ++j)
        for (long i = x0; i <= x1 && static_cast<long>(dots.size()) < kMaxGridDots; ++i)
            dots.push_back({PnGePoint(gl.m_gridBase.x + static_cast<double>(i) * gl.m_gridX,
                                      gl.m_gridBase.y + static_cast<double>(j) * gl.m_gridY, 0),
                            Accent(i) && Accent(j)});
    return true;
}

} // namespace

void PnGL::DrawGrid() {
    if (gvDisplay.m_bGLActive) {
        DrawGridByOpenGL();
        return;
    }
    if (!m_pDC)
        return;
    std::vector<GridLine> lines;
    std::vector<GridDot> dots;
    if (!GridItems(*this, lines, dots))
        return;
    const std::uint32_t accent = AccentOf(m_gridColor);
    dvp::DvPen* plain = dvp::DvCreatePen(dvp::DV_PS_SOLID, 0, pngl::Rgb(m_gridColor));
    dvp::DvPen* strong = dvp::DvCreatePen(dvp::DV_PS_SOLID, 0, pngl::Rgb(accent));
    // The pen found here is kept so that it can go back before plain and strong are deleted.
    dvp::DvPen* old = m_pDC->SelectPen(plain);
    for (const GridLine& l : lines) {
        m_pDC->SelectPen(l.accent ? strong : plain);
        GdiSegment(l.a, l.b);
    }
    dvp::DvBrush* brush = dots.empty() ? nullptr : dvp::DvCreateSolidBrush(pngl::Rgb(accent));
    for (const GridDot& d : dots) {
        long x = 0, y = 0;
        VDCtoDC(d.p, x, y);
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        if (d.accent)
            m_pDC->FillRect(px - 1, py - 1, px + 1, py + 1, brush);
        else
            m_pDC->SetPixel(px, py, pngl::Rgb(m_gridColor));
    }
    m_pDC->SelectPen(old);
    dvp::DvDeleteObject(brush);
    dvp::DvDeleteObject(plain);
    dvp::DvDeleteObject(strong);
}

void PnGL::DrawGridByOpenGL() {
    std::vector<GridLine> lines;
    std::vector<GridDot> dots;
    if (!GridItems(*this, lines, dots))
        return;
    const std::uint32_t accent = AccentOf(m_gridColor);
    glBegin(GL_LINES);
    for (const GridLine& l : lines) {
        Rgb3(l.accent ? accent : m_gridColor);
        glVertex2d(l.a.x, l.a.y);
        glVertex2d(l.b.x, l.b.y);
    }
    glEnd();
    glBegin(GL_POINTS);
    for (const GridDot& d : dots) {
        Rgb3(d.accent ? accent : m_gridColor);
        glVertex2d(d.p.x, d.p.y);
    }
    glEnd();
}

namespace {

bool Twisted() {
    PnGLModelLink* link = GfGLModelLink();
    return link && link->IsTwisted();
}

double TwistTheta() {
    PnGLModelLink* link = GfGLModelLink();
    return link ? link->TwistTheta() : 0.0;
}

PnGeMatrix CurMatrix() {
    PnDbModelLink* link = GfModelLink();
    return link ? link->CurMatrix() : PnGeMatrix();
}

// A label at the raster position: the system font's glyph, upright.
void Label(double x, double y, unsigned char c) {
    dvp::DvGlyphBitmap g;
    if (!dvp::DvSystemGlyph(c, &g) || !g.bits)
        return;
    // The raster position goes through the current matrices but the bitmap is copied pixel by
    // pixel, which is why the letter stays upright. Alignment 1 tells OpenGL that glyph rows are
    // packed without padding.
    glRasterPos2d(x, y);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBitmap(g.width, g.height, g.xOrigin, g.yOrigin, g.advance, 0.0f, g.bits.get());
}

} // namespace

// Arrow sizes are kept in pixels and converted to drawing units at each call, so the icon keeps
// its size on screen at any zoom. The arrows are turned about (x, y) through the modelview matrix.
void PnGL::DrawOriginByOpenGL(double x, double y, double angle, short colour) {
    double W = 0.0, H = 0.0, hx = 0.0, hy = 0.0;
    DLtoVDL(m_arrowWidth, W);
    DLtoVDL(m_arrowHeight, H);
    DLtoVDL(m_arrowSize.x, hx);
    DLtoVDL(m_arrowSize.y, hy);
    // Only colour 7 is moved when its unturned box lies outside the clip area. It then stands 50
    // pixels from the left and bottom edges, pixel rows running downwards, and changes to colour
    // 1.
    if (colour == 7 &&
        (x + W < m_clipMin.x || x > m_clipMax.x || y + H < m_clipMin.y || y > m_clipMax.y)) {
        PnGePoint corner;
        DCtoVDC(50, m_nHeight - 50, corner);
        x = corner.x;
        y = corner.y;
        colour = 1;
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // OpenGL applies the last call first: the icon moves to 0,0, turns there and moves back, so
    // (x, y) stays put.
    glTranslated(x, y, 0.0);
    glRotated(angle * 180.0 / std::numbers::pi, 0.0, 0.0, 1.0);
    glTranslated(-x, -y, 0.0);
    SetGLAttrib(colour, nullptr, 0.0, 1.0);
    glBegin(GL_LINES);
    const double v[12][2] = {{x, y},     {x + W, y},           {x + W, y}, {x + W - hx, y + hy},
                             {x + W, y}, {x + W - hx, y - hy}, {x, y},     {x, y + H},
                             {x, y + H}, {x - hy, y + H - hx}, {x, y + H}, {x + hy, y + H - hx}};
    for (const auto& p : v)
        glVertex2d(p[0], p[1]);
    glEnd();
    // Labels stay upright whatever the turn of the icon and the twist.
    const double c = std::cos(angle), s = std::sin(angle);
    Label(x + W * c, y + W * s, 'X');
    Label(x - H * s, y + H * c, 'Y');
    // Without the pop, everything drawn later would be turned as well.
    glPopMatrix();
}

namespace {

// The icon's six points in pixels about (px, py), turned by `degrees`.
void IconPoints(long px, long py, double degrees, PnDevPoint out[6]) {
    // The order is the one IconLines expects: the X tip, its two barbs, the Y tip, its two barbs.
    const int W = PnGL::m_arrowWidth, H = PnGL::m_arrowHeight;
    const int hx = PnGL::m_arrowSize.x, hy = PnGL::m_arrowSize.y;
    const long raw[6][2] = {{px + W, py}, {px + W - hx, py - hy}, {px + W - hx, py + hy},
                            {px, py - H}, {px - hy, py - H + hx}, {px + hy, py - H + hx}};
    const double a = -degrees * std::numbers::pi / 180.0; // pixels run downwards
    const double c = std::cos(a), s = std::sin(a);
    for (int i = 0; i < 6; ++i) {
        const double dx = static_cast<double>(raw[i][0] - px);
        const double dy = static_cast<double>(raw[i][1] - py);
        // For 90 degrees c is 0 and s is -1, so the X tip at (W, 0) goes to (0, -W), straight up
        // the screen.
        out[i].x = px + std::lround(dx * c - dy * s);
        out[i].y = py + std::lround(dx * s + dy * c);
    }
}

// Draws shafts and barbs from the shared point order; the pen returns to each tip before its
// second barb, since LineTo continues from the last point.
void IconLines(dvp::DvDC* dc, long px, long py, const PnDevPoint p[6]) {
    const auto mv = [dc](long x, long y) { dc->MoveTo(static_cast<int>(x), static_cast<int>(y)); };
    const auto ln = [dc](long x, long y) { dc->LineTo(static_cast<int>(x), static_cast<int>(y)); };
    mv(px, py);
    ln(p[0].x, p[0].y);
    ln(p[1].x, p[1].y);
    mv(p[0].x, p[0].y);
    ln(p[2].x, p[2].y);
    mv(px, py);
    ln(p[3].x, p[3].y);
    ln(p[4].x, p[4].y);
    mv(p[3].x, p[3].y);
    ln(p[5].x, p[5].y);
}

} // namespace

// Only the anchor goes through the part's matrix here; the icon keeps its pixel size and is turned
// separately by an angle taken from the twist.
void PnGL::DrawOrigin(double x, double y, short colour) {
    PnGePoint at(x, y, 0.0);
    const bool twisted = Twisted();
    const double twist = twisted ? TwistTheta() : 0.0;
    if (twisted)
        at = CurMatrix() * at;
    if (gvDisplay.m_bGLActive) {
        DrawOriginByOpenGL(at.x, at.y, -twist, colour);
        return;
    }
    if (!m_pDC)
        return;
    dvp::DvPen* old = GetPen(colour, 0.0, dvp::DV_PS_SOLID);
    long px = 0, py = 0;
    VDCtoDC(at, px, py);
    PnDevPoint p[6];
    IconPoints(px, py, twist * 180.0 / std::numbers::pi, p);
    IconLines(m_pDC, px, py, p);
    FreePen(old);
}

// Like DrawOrigin, but with an angle of its own. OpenGL gets the mapped anchor and the twist taken
// off the angle, while the painting layer maps all seven points, so there the matrix itself turns
// the arrows.
void PnGL::DrawUcsOrigin(double x, double y, double angle, short colour) {
    PnGePoint at(x, y, 0.0);
    const bool twisted = Twisted();
    if (gvDisplay.m_bGLActive) {
        if (twisted) {
            at = CurMatrix() * at;
            angle -= TwistTheta();
        }
        DrawOriginByOpenGL(at.x, at.y, angle, colour);
        return;
    }
    if (!m_pDC)
        return;
    // The arrows in drawing units, then (twisted) through the part's
    // matrix, then to pixels.
    double W = 0.0, H = 0.0, hx = 0.0, hy = 0.0;
    DLtoVDL(m_arrowWidth, W);
    DLtoVDL(m_arrowHeight, H);
    DLtoVDL(m_arrowSize.x, hx);
    DLtoVDL(m_arrowSize.y, hy);
    const PnGeVector u(std::cos(angle), std::sin(angle), 0.0);
    const PnGeVector n(-u.y, u.x, 0.0);
    // The anchor comes first, then the six points in the order IconPoints uses; the loop below
    // therefore reads pts[i + 1] into d[i]. u runs along the X arrow and n is u turned a quarter
    // left.
    PnGePoint pts[7] = {at,
                        at + u * W,
                        at + u * (W - hx) + n * hy,
                        at + u * (W - hx) - n * hy,
                        at + n * H,
                        at + n * (H - hx) - u * hy,
                        at + n * (H - hx) + u * hy};
    if (twisted)
        for (PnGePoint& p : pts)
            p = CurMatrix() * p;
    dvp::DvPen* old = GetPen(colour, 0.0, dvp::DV_PS_SOLID);
    long px = 0, py = 0;
    VDCtoDC(pts[0], px, py);
    PnDevPoint d[6];
    for (int i = 0; i < 6; ++i)
        VDCtoDC(pts[i + 1], d[i].x, d[i].y);
    IconLines(m_pDC, px, py, d);
    FreePen(old);
}
