// Lists of plain geometry (glyphs, line type decorations) drawn with the
// pen or colour already chosen, Bezier curves, and the decorations of
// complex line types.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "PnGLWalk.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPlot.h"
#include "pnstore/PnSystem.h"

namespace {

// Text lists mark contours and glyphs with the values 0 to 3.
bool IsMarker(const PnGeEntity* e) {
    // Null counts as marker 0, so this one test also covers null entries. It must come before any
    // use of the pointer.
    return reinterpret_cast<std::uintptr_t>(e) <= 3;
}

// Most points one arc or spline of a list becomes.
constexpr int kMaxCurvePoints = 1000;

// The curve is defined only between these two knots: for order 4 and a Count of 7 they are knots 3
// and 7.
void SplineRange(const PnGeSpline& s, double& t0, double& t1) {
    t0 = s.KnotAt(s.Order() - 1);
    t1 = s.KnotAt(s.Count());
}

// Points of an arc at about one pixel (len) apart, its end included.
void ArcPoints(const PnGeArc& arc, double pixel, std::vector<PnGePoint>& out) {
    out.clear();
    double s = 0.0, e = 0.0, step = 0.0;
    arc.GetDrawInfo(pixel, s, e, step);
    const PnGePoint c = arc.CenterPt();
    const double r = arc.Radius();
    // The negated test also catches a NaN step. A step that is unusable, or so fine that it passes
    // the limit, is replaced by one that splits the arc into 1000 equal parts.
    if (!(step > 0.0) || !std::isfinite(s) || !std::isfinite(e) || (e - s) / step > kMaxCurvePoints)
        step = (e - s) / kMaxCurvePoints;
    if (!(step > 0.0) || !std::isfinite(step))
        return;
    // The loop stops short of e and the exact end is added after it, so rounding in the added
    // steps cannot leave a gap at the end of the arc. The size test also ends the walk if step is
    // too small to change a.
    for (double a = s; a < e && out.size() < kMaxCurvePoints; a += step)
        out.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a), 0.0);
    out.emplace_back(c.x + r * std::cos(e), c.y + r * std::sin(e), 0.0);
}

// Gives up to steps + 1 points: with 10 steps over 0 to 1, the parameters 0, 0.1 up to 0.9, then
// t1 itself rather than a rounded sum. Points BspPoint refuses are left out, and an empty or NaN
// range gives none.
void SplinePoints(const PnGeSpline& spline, int steps, std::vector<PnGePoint>& out) {
    out.clear();
    double t0 = 0.0, t1 = 0.0;
    SplineRange(spline, t0, t1);
    if (!(t1 > t0))
        return;
    const double dt = (t1 - t0) / steps;
    PnGePoint p;
    for (int i = 0; i < steps; ++i) {
        if (spline.BspPoint(t0 + dt * i, 0, &p))
            out.push_back(p);
    }
    if (spline.BspPoint(t1, 0, &p))
        out.push_back(p);
}

} // namespace

// OpenGL takes precedence over the plotter here, unlike in the area fills, where plotting is
// tested first.
void PnGL::DrawGeoEntList(const PnGeoEntList* list) {
    if (!list)
        return;
    if (gvDisplay.m_bGLActive)
        DrawGeoEntListByOpenGL(list);
    else if (gp && gp->m_bPlotting)
        DrawGeoEntListByHPGL(list);
    else
        DrawGeoEntListByGDI(list);
}

namespace {

// Each drawable item of a list as a run of points: a line its two ends, an
// arc by pixel steps, a spline in `steps` parameter steps.
template <class Draw>
void ForEachRun(const PnGeoEntList* list, double pixel, int steps, Draw draw) {
    std::vector<PnGePoint> pts;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        const PnGeEntity* e = list->GetNext(pos);
        if (IsMarker(e))
            continue;
        switch (e->EntType()) {
        case kPeLineEnt: {
            const auto* l = static_cast<const PnGeLine*>(e);
            pts.assign({l->StartPt(), l->EndPt()});
            break;
        }
        case kPeArcEnt:
            ArcPoints(*static_cast<const PnGeArc*>(e), pixel, pts);
            break;
        case kPeSplineEnt:
            SplinePoints(*static_cast<const PnGeSpline*>(e), steps, pts);
            break;
        default:
            // The continue belongs to the loop, so draw is not called again with the points of the
            // item before.
            continue;
        }
        draw(pts);
    }
}

} // namespace

void PnGL::DrawGeoEntListByGDI(const PnGeoEntList* list) {
    if (!list || !m_pDC)
        return;
    // Arcs by the pixel-stepping arc routine, splines by the spline's own
    // chords over its valid range: the pen the caller selected draws them.
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        const PnGeEntity* e = list->GetNext(pos);
        if (IsMarker(e))
            continue;
        switch (e->EntType()) {
        case kPeLineEnt: {
            const auto* l = static_cast<const PnGeLine*>(e);
            GdiSegment(l->StartPt(), l->EndPt());
            break;
        }
        case kPeArcEnt:
            DrawArcDDA(*static_cast<const PnGeArc*>(e), 0);
            break;
        case kPeSplineEnt: {
            const auto* sp = static_cast<const PnGeSpline*>(e);
            double t0 = 0.0, t1 = 0.0;
            SplineRange(*sp, t0, t1);
            if (t1 > t0)
                DrawSplineWithNoLtype(*sp, t0, t1);
            break;
        }
        default:
            break;
        }
    }
}

// One pixel is converted to drawing units, so arcs are stepped to suit the current zoom; splines
// get a fixed 10 steps. The colour is whatever the caller set.
void PnGL::DrawGeoEntListByOpenGL(const PnGeoEntList* list) {
    if (!list)
        return;
    double pixel = 0.0;
    DLtoVDL(1, pixel);
    ForEachRun(list, pixel, 10, [](const std::vector<PnGePoint>& pts) {
        glBegin(pts.size() == 2 ? GL_LINES : GL_LINE_STRIP);
        for (const PnGePoint& p : pts)
            glVertex2d(p.x, p.y);
        glEnd();
    });
}

namespace {

// The running stroke of a list on the plotter.
struct PlotStroke {
    short pen = 1;
    // Extends the stroke by one point. Mode 1 writes absolute numbers, mode 2 the offset from the
    // last point, so m_lastX and m_lastY must match what the plotter was last sent: from (100, 50)
    // to (103, 48) it writes 3 and -2.
    void Point(int x, int y, int index) {
        PnDisplaySettings& s = gvDisplay;
        int& lx = s.m_lastX[pen];
        int& ly = s.m_lastY[pen];
        if (s.m_nHPGL == 1) {
            // Every 25th point begins a fresh PA line, which bounds the length of a line, while
            // index 0 only continues the list.
            GfPlotInts(index > 0 && index % 25 == 0 ? "\nPA%d,%d" : ",%d,%d", {x, y});
        } else if (s.m_nHPGL == 2) {
            GfWriteByPE(s.m_pPlotFile, x - lx);
            GfWriteByPE(s.m_pPlotFile, y - ly);
        }
        lx = x;
        ly = y;
    }
    // Lifts the pen, moves and leaves the instruction open for Point. In PE, < raises the pen and
    // = makes the next pair absolute; the pairs after it are offsets again.
    void StartAt(int x, int y) {
        PnDisplaySettings& s = gvDisplay;
        if (s.m_nHPGL == 1) {
            GfPlotInts("\nPU%d,%d;PD;PA", {x, y});
        } else if (s.m_nHPGL == 2) {
            GfPlotText(";PE<=");
            GfWriteByPE(s.m_pPlotFile, x);
            GfWriteByPE(s.m_pPlotFile, y);
        }
        s.m_lastX[pen] = x;
        s.m_lastY[pen] = y;
    }
};

} // namespace

void PnGL::DrawGeoEntListByHPGL(const PnGeoEntList* list) {
    if (!list)
        return;
    PnDisplaySettings& s = gvDisplay;
    PlotStroke stroke;
    stroke.pen = s.m_nCurPen >= 0 && s.m_nCurPen < PnDisplaySettings::kPens ? s.m_nCurPen : 0;
    bool fresh = false;
    std::vector<PnGePoint> pts;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        const PnGeEntity* e = list->GetNext(pos);
        if (IsMarker(e))
            continue;
        const int kind = e->EntType();
        if (kind == kPeLineEnt) {
            const auto* l = static_cast<const PnGeLine*>(e);
            int sx = 0, sy = 0, ex = 0, ey = 0;
            const PnGePoint a = l->StartPt(), b = l->EndPt();
            GfVDCtoPLU(&a, &sx, &sy);
            GfVDCtoPLU(&b, &ex, &ey);
            // Ends are compared in whole plotter units, so points that differ by less than the
            // rounding count as touching.
            const int lx = s.m_lastX[stroke.pen], ly = s.m_lastY[stroke.pen];
            const bool atS = sx == lx && sy == ly;
            const bool atE = ex == lx && ey == ly;
            bool newStroke = s.m_bNewPath || (!atS && !atE);
            int tx = ex, ty = ey;
            // The pen already stands on this line's end, so the line is drawn backwards: standing
            // at (10, 0), a line from (20, 0) to (10, 0) just goes on to (20, 0).
            if (!newStroke && atE) {
                tx = sx;
                ty = sy;
                fresh = false;
            } else if (!newStroke && atS) {
                newStroke = fresh;
            }
            if (newStroke) {
                if (s.m_nHPGL == 1) {
                    GfPlotInts("\nPA,PU,%d,%d,PD,%d,%d", {sx, sy, ex, ey});
                } else if (s.m_nHPGL == 2) {
                    GfPlotText(";PE<=");
                    GfWriteByPE(s.m_pPlotFile, sx);
                    GfWriteByPE(s.m_pPlotFile, sy);
                    // The start is absolute after =, the end relative to it: (100, 50) to (130,
                    // 50) writes 100, 50, 30, 0.
                    GfWriteByPE(s.m_pPlotFile, ex - sx);
                    GfWriteByPE(s.m_pPlotFile, ey - sy);
                }
                s.m_lastX[stroke.pen] = ex;
                s.m_lastY[stroke.pen] = ey;
                s.m_bNewPath = 0;
                fresh = true;
            } else {
                stroke.Point(tx, ty, 0);
            }
            continue;
        }
        if (kind == kPeArcEnt) {
            const auto* arc = static_cast<const PnGeArc*>(e);
            const double r = arc->Radius();
            // Sweep in degrees, brought above 0 and up to 360: 350 to 10 gives -340, then 20.
            // Equal angles give a full circle.
            double g = arc->EndAngle() - arc->StartAngle();
            if (g <= 0.0)
                g += 360.0;
            if (g > 360.0)
                g -= 360.0;
            // A chord spanning angle t strays r(1 - cos(t/2)) from the arc; holding that to 0.0135
            // gives t = 2 acos(1 - 0.0135 / r). For r = 1 that is about 0.329 radians, so a full
            // circle gets 19 chords. A radius too small for the formula uses pi / 8, or 16 chords
            // per circle.
            const double c = 1.0 - 0.0135 / r;
            const double chord = std::fabs(c) > 1.0 || !std::isfinite(c) ? std::numbers::pi / 8.0
                                                                         : 2.0 * std::acos(c);
            const double gr = g * std::numbers::pi / 180.0;
            int n = chord > 0.0 ? static_cast<int>(std::lround(gr / chord)) : 1;
            n = std::clamp(n, 1, kMaxCurvePoints);
            const PnGePoint ctr = arc->CenterPt();
            auto at = [&](double deg) {
                const double a = deg * std::numbers::pi / 180.0;
                return PnGePoint(ctr.x + r * std::cos(a), ctr.y + r * std::sin(a), 0.0);
            };
            int x = 0, y = 0;
            PnGePoint p = at(arc->StartAngle());
            GfVDCtoPLU(&p, &x, &y);
            stroke.StartAt(x, y);
            for (int i = 1; i <= n; ++i) {
                p = at(arc->StartAngle() + i * g / n);
                GfVDCtoPLU(&p, &x, &y);
                stroke.Point(x, y, i);
            }
            continue;
        }
        if (kind == kPeSplineEnt) {
            SplinePoints(*static_cast<const PnGeSpline*>(e), 100, pts);
            int i = 0;
            for (const PnGePoint& p : pts) {
                int x = 0, y = 0;
                GfVDCtoPLU(&p, &x, &y);
                stroke.Point(x, y, ++i);
            }
        }
    }
    s.m_bNewPath = 0;
}

// Flattens the curve to points within the class's fixed limit and draws them on screen; on a plot
// without OpenGL nothing is drawn.
void PnGL::DrawBezier(const PnGeBezier* bezier, double tolerance) {
    if (!bezier)
        return;
    PnGePoint pts[PnGeBezier::kMaxApproxPts];
    int n = 0;
    bezier->GetApproximatePts(tolerance, n, pts);
    n = std::clamp(n, 0, PnGeBezier::kMaxApproxPts);
    if (gvDisplay.m_bGLActive) {
        glBegin(GL_LINE_STRIP);
        for (int i = 0; i < n; ++i)
            glVertex2d(pts[i].x, pts[i].y);
        glEnd();
        return;
    }
    if ((gp && gp->m_bPlotting) || !m_pDC || n < 1)
        return;
    std::vector<dvp::DvPoint> px;
    for (int i = 0; i < n; ++i) {
        long x = 0, y = 0;
        VDCtoDC(pts[i], x, y);
        px.push_back({static_cast<int>(x), static_cast<int>(y)});
    }
    m_pDC->Polyline(px.data(), static_cast<int>(px.size()));
}

// Draws one shape or text of a complex line type at anchor. gfLinetypeTextLayout turns it into
// plain entities, which are moved, turned and scaled into place, drawn through DrawGeoEntList and
// deleted. The offsets are multiplied by d, so d must be of unit length for them to be true
// distances.
void GfDrawLinetypeElement(PnGL& gl, const PsComplexLinetype& e, const PnGeVector& d,
                           const PnGePoint& anchor) {
    std::string text;
    std::string font;
    short raw = 0;
    if (e.shape > 0) {
        text.assign(1, static_cast<char>(e.shape));
        font = e.style;
        raw = 1;
    } else if (!e.text.empty()) {
        PnDbSymbolTable* styles = GfCurrentTable(PnTableModelLink::Table::TextStyles);
        const PnDbSymbolTableRecord* rec = styles ? styles->GetAt(e.style) : nullptr;
        // An unknown style falls back to STANDARD; if that is missing too, the font name stays
        // empty.
        if (!rec && styles)
            rec = styles->GetAt("STANDARD");
        if (const auto* style = dynamic_cast<const PnDbTextStyleTableRecord*>(rec))
            font = style->EngFontName();
        text = e.text;
    } else {
        return;
    }
    if (!gfLinetypeTextLayout)
        return;
    PnGeoEntList list;
    if (!gfLinetypeTextLayout(text.c_str(), font.c_str(), raw, &list))
        return;
    // This is d turned a quarter left, so for d = (1, 0) a positive yOffset moves the element up.
    const PnGeVector perp(-d.y, d.x, 0.0);
    const PnGePoint origin = anchor + d * e.xOffset + perp * e.yOffset;
    const double angle =
        std::atan2(d.y, d.x) * 180.0 / std::numbers::pi + e.rotation * 180.0 / std::numbers::pi;
    PnGeMatrix m;
    m.FillFromFactor(origin.x, origin.y, e.scale, e.scale, angle * std::numbers::pi / 180.0);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        PnGeEntity* g = list.GetNext(pos);
        if (g)
            g->Xform(m);
    }
    gl.DrawGeoEntList(&list);
    for (POSITION pos = list.GetHeadPosition(); pos;)
        delete list.GetNext(pos);
}
