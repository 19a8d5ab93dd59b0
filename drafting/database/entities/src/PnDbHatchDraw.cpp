// How a hatch draws: its pattern lines dashed, plain lines, a solid fill
// once the lines would lie closer than a pixel, or gradient lines each in
// the colour of its own step; on the screen and on the plotter alike.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "pnstore/PnGLBand.h"
#include "pnstore/PnGLColors.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPlot.h"
#include "pnstore/PnSystem.h"

namespace {

// The spacing of the pattern that stands in for a missing one: 45 degree
// lines 3.175 apart.
constexpr double kFallbackSpacing = 3.175;
constexpr double kFallbackAngle = 45.0;

// Without a plot object nothing is being plotted, so a null gp is a plain no.
bool Plotting() {
    return gp && gp->m_bPlotting;
}

bool MatrixOn(const PnGL& gl) {
    return (gl.m_nFlag & PnGL::kMatrixOn) != 0;
}

// The box of the four corners through the matrix.
void BoxThrough(const PnGeMatrix& m, PnGePoint& lo, PnGePoint& hi) {
    // A turn can make another corner the extreme one, so the four are mapped before lo and hi are
    // overwritten. A quarter turn takes the box (0,0)-(2,1) to (-1,0)-(0,2).
    const PnGePoint c[4] = {lo, PnGePoint(hi.x, lo.y, 0.0), hi, PnGePoint(lo.x, hi.y, 0.0)};
    PnGePoint a = m * c[0], b = a;
    for (const PnGePoint& p : c) {
        const PnGePoint q = m * p;
        a.x = std::min(a.x, q.x);
        a.y = std::min(a.y, q.y);
        b.x = std::max(b.x, q.x);
        b.y = std::max(b.y, q.y);
    }
    lo = a;
    hi = b;
}

// The clip box lies behind the matrix, so the box is mapped first, on copies that leave the
// caller's corners alone. A box that touches the clip edge is not outside.
bool OutsideClip(const PnGL& gl, PnGePoint lo, PnGePoint hi) {
    if (MatrixOn(gl))
        BoxThrough(gl.m_matrix, lo, hi);
    return hi.x < gl.m_clipMin.x || hi.y < gl.m_clipMin.y || lo.x > gl.m_clipMax.x ||
           lo.y > gl.m_clipMax.y;
}

// Red sits in the lowest byte: 0x00FF8040 gives 64 at shift 0, 128 at shift 8 and 255 at shift 16.
int Comp(std::uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFFu);
}

std::uint32_t ColourValue(short index) {
    const PnDbColorTable* t = pngl::Colors();
    // The background is asked for separately and does not go through the colour table. Without a
    // table the other indices give 0, which is black.
    if (index == -8)
        return pngl::Background();
    return t ? pngl::Rgb(t->NdxToColor(index)) : 0u;
}

// Which pattern draws: the hatch's own, else the model's "ANSI31"; null
// when neither is there.
PnDbHatchPatternTableRecord* DrawingPattern(const HATCH& h) {
    if (h.pattern)
        return h.pattern;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbHatchPatternTable* table = static_cast<PnDbHatchPatternTable*>(
        GfTableOf(model, PnTableModelLink::Table::HatchPatterns));
    return table ? dynamic_cast<PnDbHatchPatternTableRecord*>(table->GetAt("Ansi31")) : nullptr;
}

// Puts the hatch data's drawing fields back when the draw ends.
class DrawingFields {
public:
    // Saves the fields before touching them. The HATCH must outlive this object, since the
    // destructor writes to it.
    DrawingFields(HATCH& h, PnDbHatchPatternTableRecord* pattern)
        : m_h(h), m_pattern(h.pattern), m_use(h.usePattern), m_angle(h.angle), m_scale(h.scale) {
        if (pattern) {
            h.pattern = pattern;
        } else if (h.usePattern == 1) {
            // No pattern anywhere: the stand-in's plain lines.
            h.usePattern = 0;
            h.angle += kFallbackAngle;
            h.scale *= kFallbackSpacing;
        }
    }
    ~DrawingFields() {
        m_h.pattern = m_pattern;
        m_h.usePattern = m_use;
        m_h.angle = m_angle;
        m_h.scale = m_scale;
    }
    DrawingFields(const DrawingFields&) = delete;
    DrawingFields& operator=(const DrawingFields&) = delete;

private:
    HATCH& m_h;
    PnDbHatchPatternTableRecord* m_pattern;
    short m_use;
    double m_angle;
    double m_scale;
};

// The loops as rings through the surface's matrix, cut to its clip box.
std::vector<std::vector<PnGePoint>> DrawnRings(const PnGL& gl, const HATCH& h) {
    double px = 1.0;
    gl.DLtoVDL(1, px);
    double s = 1.0;
    if (MatrixOn(gl))
        s = std::sqrt(std::fabs(gl.m_matrix.Det()));
    // A quarter of a pixel, converted back to the hatch's own units because the rings are made
    // before the matrix is applied. A pixel of 0.2 under a fourfold matrix gives 0.0125. A zero
    // scale counts as 1 to avoid the division.
    const double tol = std::max(gvGeoTol, 0.25 * px / (s > 0.0 ? s : 1.0));
    auto rings = h.Rings(tol);
    // Must come before the clipping, as the clip box is given in the surface's coordinates.
    if (MatrixOn(gl))
        for (auto& r : rings)
            for (PnGePoint& p : r)
                p = gl.m_matrix * p;
    return pngl::ClipAreaToBox(rings, gl.m_clipMin, gl.m_clipMax);
}

// Sends the rings to the plotter, OpenGL or the device context, in that order of preference. With
// deviceReady set, the caller has already prepared the colour and restores it afterwards. Empty
// rings, as after clipping everything away, draw nothing.
void FillRings(PnGL& gl, const std::vector<std::vector<PnGePoint>>& rings, short colour,
               bool deviceReady) {
    if (rings.empty())
        return;
    if (Plotting()) {
        pngl::PlotPolygonFill(colour, rings);
        return;
    }
    if (gvDisplay.m_bGLActive && colour != -5) {
        if (!deviceReady)
            gl.SetGLAttrib(colour, nullptr, 0.0, 1.0);
        // OpenGL fills convex polygons only, so hollow shapes and shapes with holes are cut into
        // triangles first.
        for (const auto& t : pngl::Triangles(rings))
            pngl::GLShape(GL_TRIANGLES, t.data(), t.size());
        return;
    }
    if (!gl.m_pDC)
        return;
    // The rings go into one flat list, and the counts tell where each ends: rings of 4 and 3
    // points give 7 points and the counts 4, 3.
    std::vector<dvp::DvPointF> pts;
    std::vector<int> counts;
    for (const auto& r : rings) {
        for (const PnGePoint& p : r)
            pts.push_back(pngl::DeviceF(gl, p));
        counts.push_back(static_cast<int>(r.size()));
    }
    if (deviceReady) {
        gl.m_pDC->FillPolygons(pts.data(), counts.data(), static_cast<int>(counts.size()));
        return;
    }
    // The scope object has to stay alive until the fill below is done.
    pngl::FillScope scope(gl, colour);
    gl.m_pDC->FillPolygons(pts.data(), counts.data(), static_cast<int>(counts.size()));
}

void PlotGradientLine(const PnGeLine& l, std::uint32_t rgb) {
    // Pen 0 is replaced by pen 1, because the commands below give the pen a colour and then draw
    // with it.
    int p = gvDisplay.m_nCurPen;
    if (p == 0)
        p = 1;
    // Redefines the colour of the current pen for this one line. DrawGradientLines gives the pen
    // its own colour back after the last line.
    GfPlotInts(";\nPC%d,%d,%d,%d", {p, Comp(rgb, 0), Comp(rgb, 8), Comp(rgb, 16)});
    GfPlotInts(";SP%d;LT", {p});
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const PnGePoint a = l.StartPt(), b = l.EndPt();
    GfVDCtoPLU(&a, &x1, &y1);
    GfVDCtoPLU(&b, &x2, &y2);
    // "PA;PU" rather than "PA,PU": a plotter reads no pen command as a number.
    GfPlotInts("LT;PW0.25;PA;PU%d,%d", {x1, y1});
    GfPlotInts("\nPD%d,%d", {x2, y2});
}

} // namespace

// Gives the colour of line i out of the given number, working out red, green and blue separately.
// The option bits are tested in order, so the first one set decides. A count of zero returns the
// first colour and avoids the division below.
std::uint32_t PnDbHatch::GradientColor(long option, std::uint32_t first, std::uint32_t second,
                                       int i, int lines) {
    if (lines <= 0)
        return first;
    const int h = lines / 2;
    const int t = i <= h ? i : lines - i;
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const int x1 = Comp(first, shift), x2 = Comp(second, shift);
        const float f = static_cast<float>(x2 - x1) / static_cast<float>(lines);
        double x = 0.0;
        if (option & kGradFirstToSecond)
            x = x1 + f * i;
        else if (option & kGradSecondToFirst)
            x = x2 - f * i;
        else if (option & kGradFirstAtEnds)
            x = x1 + 2.0 * f * t;
        else if (option & kGradSecondAtEnds)
            x = x2 - 2.0 * f * t;
        else
            x = x1 + f * i; // no bit: as the first option
        // Kept within one byte, since a larger value would spill into the neighbouring colour when
        // shifted.
        const int v = std::clamp(static_cast<int>(std::trunc(x)), 0, 255);
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

// Expects lines already in the surface's coordinates. On the device context Draw has selected a
// pen beforehand, which is used where no pen is made here.
void PnDbHatch::DrawGradientLines(PnGL* gl, HATCH_DRAW_DATA* d, short colour) {
    const std::uint32_t c1 = ColourValue(static_cast<short>(m_nGradColor1));
    const std::uint32_t c2 = ColourValue(static_cast<short>(m_nGradColor2));
    const bool plot = Plotting();
    if (plot) {
        // The pen is chosen once for the whole hatch; afterwards just its colour changes from line
        // to line.
        gvDisplay.m_nCurPen = gvDisplay.PenOf(colour);
        gvDisplay.m_nSelPen = gvDisplay.m_nCurPen;
        gvDisplay.m_nCurColor = colour;
        GfSelectPen();
    }
    const bool gl1 = !plot && gvDisplay.m_bGLActive && colour != -5;
    // Each visible line in the colour of its own step.
    for (int i = 0; i < d->count; ++i) {
        PnGeLine piece;
        if (!gl->ClipRectangle(d->lines[static_cast<std::size_t>(i)], piece))
            continue;
        // The step is the line's place in the full list, so a line clipped away still uses up its
        // step and its neighbours keep their colours.
        const std::uint32_t rgb = GradientColor(m_nGradientOption, c1, c2, i, d->count);
        if (plot) {
            PlotGradientLine(piece, rgb);
        } else if (gl1) {
            glLineWidth(1.0f);
            glColor3ub(static_cast<GLubyte>(Comp(rgb, 0)), static_cast<GLubyte>(Comp(rgb, 8)),
                       static_cast<GLubyte>(Comp(rgb, 16)));
            glBegin(GL_LINES);
            glVertex2d(piece.StartPt().x, piece.StartPt().y);
            glVertex2d(piece.EndPt().x, piece.EndPt().y);
            glEnd();
        } else if (gl->m_pDC) {
            dvp::DvPen* pen = nullptr;
            dvp::DvPen* old = nullptr;
            // For the background colour no pen is made and the one already selected draws.
            if (colour != -8) {
                pen = dvp::DvCreatePen(dvp::DV_PS_SOLID, 2, rgb);
                old = gl->m_pDC->SelectPen(pen);
            }
            long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            gl->VDCtoDC(piece.StartPt(), x1, y1);
            gl->VDCtoDC(piece.EndPt(), x2, y2);
            gl->m_pDC->MoveTo(static_cast<int>(x1), static_cast<int>(y1));
            gl->m_pDC->LineTo(static_cast<int>(x2), static_cast<int>(y2));
            if (pen) {
                // The old pen goes back first, because a pen must not be deleted while it is still
                // selected.
                gl->m_pDC->SelectPen(old);
                dvp::DvDeleteObject(pen);
            }
        }
    }
    if (plot) {
        const short pen = gvDisplay.m_nCurPen;
        // The lines have redefined this pen's colour, so its own is sent again; later entities
        // plotted with the pen would otherwise take the last gradient step.
        const std::uint32_t own = ColourValue(pen);
        GfPlotInts(";\n\nPC%d,%d,%d,%d", {pen, Comp(own, 0), Comp(own, 8), Comp(own, 16)});
        pngl::PlotWidthRestore();
        gvDisplay.m_nLastPen = gvDisplay.m_nCurPen;
    }
}

// Draws the hatch as lines or, when they would be too dense, as a filled area. The steps depend on
// their order: the pixel size in hatch units, then the pattern, then the choice, and for lines the
// mapping to the surface, clipping and dashes. Returns 1 when it drew and 0 when it gave up early.
short PnDbHatch::Draw(PnGL* gl) {
    if (!gl || !m_pHatch || SkipDispWDI(gl, 1) || BoxOutTest(gl))
        return 0;
    HATCH& h = *m_pHatch;
    // Earlier lines may have been made for another view or pixel size.
    h.FreeDrawData();
    const short colour = DrawAttributes(gl).colour;
    double pixel = 1.0;
    gl->DLtoVDL(1, pixel);
    PnGePoint viewMin = gl->m_vdcMin, viewMax = gl->m_vdcMax;
    const bool matrix = MatrixOn(*gl);
    if (matrix) {
        PnGeMatrix inv;
        // Without an inverse the view cannot be brought into the hatch's coordinates, so nothing
        // is drawn.
        if (!gl->m_matrix.Inverse(inv))
            return 0;
        const double s = std::sqrt(std::fabs(gl->m_matrix.Det()));
        BoxThrough(inv, viewMin, viewMax);
        // The spacing is compared in hatch units: under a twofold matrix a pixel covers half as
        // much of the hatch.
        pixel /= s;
    }
    // The plotter is finer than the screen, so lines are kept down to a fortieth of the spacing
    // before a fill replaces them.
    if (Plotting())
        pixel *= 0.025;
    PnDbHatchPatternTableRecord* pattern = DrawingPattern(h);
    // Has to stand before the spacing is worked out, since it may switch to plain lines, and has
    // to live until the function ends.
    const DrawingFields fields(h, pattern);
    // The distance between neighbouring lines: a pattern step of 2 at scale 0.5 gives 1, while
    // plain lines use the scale directly.
    const double dy = h.usePattern == 1 && h.pattern && h.pattern->NumOfPatLines() > 0
                          ? h.pattern->DeltaYAt(0) * h.scale
                          : h.scale;
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    const bool outside = (Plotting() || gl->m_bPrinting) && OutsideClip(*gl, lo, hi);
    // Lines are kept when they are far enough apart, and also for a gradient, which needs them for
    // its colours, and for loops that do not close and so cannot be filled.
    const bool lines =
        std::fabs(dy) >= pixel || outside || m_nGradient || (!h.loopsChecked && !h.LoopConnected());
    if (!lines) {
        if (Plotting()) {
            if (OutsideClip(*gl, lo, hi))
                return 0;
            FillRings(*gl, DrawnRings(*gl, h), colour, false);
            return 1;
        }
        const short kind = gvDisplay.m_nGLMode;
        if (gl->m_n3DMode == 1 && gvDisplay.m_bGLActive && kind == 1)
            return 0;
        if ((gvDisplay.m_bGLActive && kind == 2) || (gl->m_nOptions & 1))
            return FillHatch(gl);
        return FillArea(gl);
    }
    // The lines are made in the hatch's own coordinates, which is why the view corners went
    // through the inverse matrix.
    HATCH_DRAW_DATA* d = h.MakeDrawHatchData(0, pixel, 1, &viewMin, &viewMax, 1.0, m_nGradient);
    if (!d)
        return 0;
    double ms = 1.0;
    if (matrix) {
        double angle = 0.0;
        gl->m_matrix.CheckNormal(ms, angle);
        for (int i = 0; i < d->count; ++i) {
            PnGeLine& l = d->lines[static_cast<std::size_t>(i)];
            double& off = d->offsets[static_cast<std::size_t>(i)];
            const PnGePoint s = l.StartPt(), e = l.EndPt();
            const double len = s.DistanceToIn2D(e);
            const PnGeVector u = len > 0.0 ? (e - s) * (1.0 / len) : PnGeVector(1.0, 0.0, 0.0);
            // The dash offset is a length along the line and changes with the matrix. The point at
            // that offset is mapped and measured again from the new start: offset 3 under a
            // twofold matrix becomes 6. The projection keeps the sign of a negative offset.
            const PnGePoint p = gl->m_matrix * (s + u * off);
            const PnGePoint s2 = gl->m_matrix * s, e2 = gl->m_matrix * e;
            const double len2 = s2.DistanceToIn2D(e2);
            const PnGeVector u2 = len2 > 0.0 ? (e2 - s2) * (1.0 / len2) : PnGeVector(1.0, 0.0, 0.0);
            off = (p - s2).DotProduct(u2);
            l = PnGeLine(s2, e2, kPeSegment);
        }
    }
    const bool gradient = m_nGradient && colour != -3;
    // Negative pens mean plain lines without dashes, which need neither the table nor a hatch pen.
    // The draw data is released here because this path returns early.
    if (!gradient && d->pen.front() < 0) {
        for (const PnGeLine& l : d->lines) {
            PnGeLine piece;
            if (gl->ClipRectangle(l, piece))
                gl->DrawLine(piece, colour, nullptr, 0.0, 1.0);
        }
        h.FreeDrawData();
        return 1;
    }
    // The lines now lie in the surface's coordinates, so the dashes take the matrix scale as well
    // as the hatch's own.
    const auto table = DashTable(h.pattern, ms * h.scale);
    dvp::DvPen* old = nullptr;
    bool penTaken = false;
    if (!Plotting()) {
        if (gvDisplay.m_bGLActive && colour != -5) {
            gl->SetGLAttrib(colour, nullptr, 0.0, 1.0);
        } else {
            double w = 0.0;
            // A gradient hatch gets a pen two pixels wide, so that neighbouring steps close up
            // better.
            if (m_nGradient)
                gl->DLtoVDL(2, w);
            // The former pen is kept and must be given back through FreePen at the end, which
            // penTaken remembers.
            old = gl->GetPen(colour, w, 0);
            penTaken = true;
        }
    }
    if (!gradient) {
        for (int i = 0; i < d->count; ++i) {
            const PnGeLine& l = d->lines[static_cast<std::size_t>(i)];
            PnGeLine piece;
            if (!gl->ClipRectangle(l, piece))
                continue;
            const short j = d->pen[static_cast<std::size_t>(i)];
            // Clipping may move the start of the line. The length cut off is added to the offset
            // so the dashes stay in place when the view moves: 5 cut off with offset 1.5 gives
            // 6.5.
            const double offset = piece.StartPt().DistanceToIn2D(l.StartPt()) +
                                  d->offsets[static_cast<std::size_t>(i)];
            if (j >= 0 && static_cast<std::size_t>(j) < table.size() &&
                !table[static_cast<std::size_t>(j)].empty()) {
                const auto& row = table[static_cast<std::size_t>(j)];
                // The count is passed as a short, so it is capped at the largest value that fits.
                gl->DrawHatchLine(piece, colour,
                                  static_cast<short>(std::min<std::size_t>(row.size(), 32767)),
                                  row.data(), offset);
            } else {
                // Without a row for this line, or with an empty one, it is drawn solid.
                gl->DrawHatchLine(piece, colour, 0, nullptr, offset);
            }
        }
    } else {
        DrawGradientLines(gl, d, colour);
    }
    h.FreeDrawData();
    if (penTaken)
        gl->FreePen(old);
    return 1;
}

// Tests the box alone, so a hatch may pass and still leave no ring after clipping; FillRings copes
// with that.
bool PnDbHatch::Fillable(const PnGL* gl) const {
    if (!gl || !m_pHatch)
        return false;
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    return !OutsideClip(*gl, lo, hi);
}

// Fills without preparing the device, leaving the colour setup to FillRings.
short PnDbHatch::FillArea(PnGL* gl) {
    if (!Fillable(gl))
        return 0;
    FillRings(*gl, DrawnRings(*gl, *m_pHatch), DrawAttributes(gl).colour, false);
    return 1;
}

short PnDbHatch::FillHatch(PnGL* gl) {
    if (!Fillable(gl))
        return 0;
    const short colour = DrawAttributes(gl).colour;
    const auto rings = DrawnRings(*gl, *m_pHatch);
    if ((gl->m_nOptions & 1) && gl->m_pDC) {
        // Brush and pen are selected here, so FillRings is told that the device is ready. Both are
        // put back before the brush is deleted.
        dvp::DvBrush* brush = dvp::DvCreateSolidBrush(pngl::Rgb(gl->NdxToColor(colour)));
        dvp::DvBrush* oldBrush = gl->m_pDC->SelectBrush(brush);
        dvp::DvPen* oldPen = gl->GetPen(colour, 0.0, 0);
        FillRings(*gl, rings, colour, true);
        gl->m_pDC->SelectBrush(oldBrush);
        gl->FreePen(oldPen);
        dvp::DvDeleteObject(brush);
        return 1;
    }
    if (Plotting()) {
        FillRings(*gl, rings, colour, false);
        return 1;
    }
    const bool opengl = gvDisplay.m_bGLActive && colour != -5;
    if (opengl) {
        gl->SetGLAttrib(colour, nullptr, 0.0, 1.0);
        // The surface may be set to draw outlines, so filling is switched on for these triangles.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    FillRings(*gl, rings, colour, opengl);
    // Returns to outlines when the display settings have filling off; otherwise later shapes would
    // come out filled.
    if (opengl && !gvDisplay.m_bFill)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    return 1;
}
