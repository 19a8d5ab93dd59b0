// Polylines: thin ones segment by segment, wide ones as bands (mitred runs
// of straight segments, rings of arc segments), dashed wide ones with the
// pattern running on across their vertices; straight wide pieces and the
// plotter's hatched fill of an area.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "pnstore/PnGLBand.h"
#include "PnGLWalk.h"
#include "clipper.hpp"
#include "dvpaint/DvPaint.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeCurve.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

// A null gp counts as not plotting.
bool Plotting() {
    return gp && gp->m_bPlotting;
}

bool GLActive(short colour) {
    return gvDisplay.m_bGLActive && colour != -5;
}

// A null array or a width below the tolerance gives exactly 0.0, which is why callers may compare
// the result with ==. A negative width keeps its sign.
double W(const double* w, int i) {
    return w && std::fabs(w[i]) >= gvGeoTol ? w[i] : 0.0;
}

// A closed polyline has one more segment, from the last vertex back to the first: four vertices
// give 4 segments closed and 3 open.
int Segments(const PnGePolyline& pl) {
    const int n = pl.GetCount();
    return n < 2 ? 0 : pl.ClosedFlag() ? n : n - 1;
}

// True says only that the bulge is large enough to matter. SegmentArc can still fail on it, so
// callers have to handle both answers.
bool ArcSegment(const PnGePolyline& pl, int i) {
    const double* b = pl.Bulges();
    return b && std::fabs(b[i]) >= gvGeoTol;
}

// The arc of segment i; 0 when the bulge gives none.
short SegmentArc(const PnGePolyline& pl, int i, PnGeArc& arc) {
    // The modulo leads the closing segment back to vertex 0.
    PnGePoint a = pl.GetVertexAt(i), b = pl.GetVertexAt((i + 1) % pl.GetCount());
    return arc.Set(a, b, pl.GetBulgeAt(i), kPeArc);
}

// The ring of a wide arc segment: inner and outer arcs through the
// points moved by half the widths towards and away from the centre.
void ArcRing(const PnGeArc& arc, const PnGePoint& S, const PnGePoint& E, double w1, double w2,
             PnGeArc* arcs, short* valid) {
    const PnGePoint c = arc.CenterPt();
    // Widths are capped at the diameter so that the inner points stop at the centre instead of
    // passing it: with radius 2 a width of 10 becomes 4, and the inner points move by 2.
    const double d = 2.0 * arc.Radius();
    w1 = std::min(std::fabs(w1), d);
    w2 = std::min(std::fabs(w2), d);
    const PnGePoint M = arc.PointAtParam(0.5);
    // Unit vector from p towards the centre, or zero when p lies on the centre, which leaves the
    // point where it is.
    auto u = [&](const PnGePoint& p) {
        const PnGeVector v = c - p;
        const double l = std::hypot(v.x, v.y);
        return l > 0.0 ? v / l : PnGeVector(0.0, 0.0, 0.0);
    };
    // The middle point moves by half the mean of the two widths, hence the division by 4: widths 2
    // and 4 move the ends by 1 and 2 and the middle by 1.5. The order is start, end, then the
    // point between, as Set is given them below.
    PnGePoint in[3] = {S + u(S) * (w1 / 2), E + u(E) * (w2 / 2), M + u(M) * ((w1 + w2) / 4)};
    PnGePoint out[3] = {S - u(S) * (w1 / 2), E - u(E) * (w2 / 2), M - u(M) * ((w1 + w2) / 4)};
    valid[0] = arcs[0].Set(in[0], in[1], in[2], kPeArc);
    valid[1] = arcs[1].Set(out[0], out[1], out[2], kPeArc);
    // An edge that gives no arc becomes one of radius zero at its end point. Its valid entry stays
    // 0, so the band drawing can tell it from a real edge.
    if (!valid[0])
        arcs[0] = PnGeArc(in[1], 0.0, kPeArc);
    if (!valid[1])
        arcs[1] = PnGeArc(out[1], 0.0, kPeArc);
}

} // namespace

// ---- polylines -----------------------------------------------------------------

short PnGL::DrawPolyline(const PnGePolyline& pl, short colour, PnDbLinetypeTableRecord* linetype,
                         double, double scale) {
    if (colour == -10 || pl.GetCount() < 2)
        return 0;
    const int s = Segments(pl);
    const int n = pl.GetCount();
    for (int i = 0; i < s; ++i) {
        PnGeArc arc;
        // A bulge that yields no arc is drawn as the straight chord between its vertices.
        if (ArcSegment(pl, i) && SegmentArc(pl, i, arc))
            DrawArc(arc, colour, linetype, 0.0, scale);
        else
            DrawLine(PnGeLine(pl.GetVertexAt(i), pl.GetVertexAt((i + 1) % n), kPeSegment), colour,
                     linetype, 0.0, scale);
    }
    return 1;
}

short PnGL::WidePolyline(const PnGePolyline& original, const double* sw, const double* ew,
                         const PnGeMatrix* m, short colour, PnDbLinetypeTableRecord* linetype,
                         double scale) {
    if (colour == -10 || original.GetCount() < 2)
        return 0;
    // The caller's polyline stays as it is: a dropped bulge is the copy's.
    PnGePolyline pl(original);
    const int n = pl.GetCount();
    const int s = Segments(pl);
    const bool gl = GLActive(colour);
    // Decides whether a wide segment can go out as a plain line or arc with a width instead of a
    // band. That needs equal widths at both ends, printing with print area 2 or 4, and at most
    // limit device units of width. With a matrix it is refused, because the widths are then still
    // in untransformed units.
    auto thinPen = [&](double w1, double w2, long limit) {
        const short area = gvDisplay.m_nPrintArea;
        if (m || !m_bPrinting || (area != 2 && area != 4) || w1 != w2)
            return false;
        long px = 0;
        VDLtoDL(w1, px);
        return px <= limit;
    };
    // The vertices are still untransformed when there is a matrix, so it has to be passed on with
    // each line.
    auto line = [&](int i, double width) {
        const PnGeLine l(pl.GetVertexAt(i), pl.GetVertexAt((i + 1) % n), kPeSegment);
        if (m)
            DrawLine(l, *m, colour, linetype, width, scale);
        else
            DrawLine(l, colour, linetype, width, scale);
    };
    auto arcThin = [&](const PnGeArc& arc, double width) {
        if (m)
            DrawArc(arc, *m, colour, linetype, width, scale);
        else
            DrawArc(arc, colour, linetype, width, scale);
    };
    // The band output: OpenGL's colour, or the pen and brush of the
    // painting layer (the plot writes text instead).
    auto band = [&](auto draw) {
        if (gl) {
            SetGLAttrib(colour, linetype, 0.0, scale);
            draw(static_cast<short>(1));
        } else {
            // The scope object must live until draw has returned, so the call stays inside this
            // block.
            pngl::FillScope scope(*this, colour);
            draw(static_cast<short>(0));
        }
    };
    int i = 0;
    while (i < s) {
        // Both ends must be zero: a segment tapering from 0 to 3 is still a band.
        const bool thin = W(sw, i) == 0.0 && W(ew, i) == 0.0;
        if (ArcSegment(pl, i)) {
            PnGeArc arc;
            if (SegmentArc(pl, i, arc)) {
                if (thin) {
                    arcThin(arc, 0.0);
                } else if (thinPen(W(sw, i), W(ew, i), 2)) {
                    arcThin(arc, W(sw, i));
                } else {
                    PnGeArc arcs[2];
                    short valid[2] = {0, 0};
                    // The ring is built in the polyline's own coordinates; a matrix is applied
                    // only by the drawing call that follows.
                    ArcRing(arc, pl.GetVertexAt(i), pl.GetVertexAt((i + 1) % n), W(sw, i), W(ew, i),
                            arcs, valid);
                    band([&](short mode) {
                        if (m)
                            GfDrawWideArcBand(arcs, *m, valid, this, mode, colour);
                        else
                            GfDrawWideArcBand(arcs, valid, this, mode, colour);
                    });
                }
                ++i;
                continue;
            }
            // The bulge gave no arc, so it is cleared on the copy and the segment counts as
            // straight from here on, both for the run below and for the ArcSegment test after it.
            pl.SetBulgeAt(i, 0.0);
            if (thin) {
                line(i, 0.0);
                ++i;
                continue;
            }
        } else if (thin) {
            line(i, 0.0);
            ++i;
            continue;
        } else if (thinPen(W(sw, i), W(ew, i), 1)) {
            line(i, W(sw, i));
            ++i;
            continue;
        }
        // Kept to check for progress, since the run moves i through its address.
        const int from = i;
        band([&](short mode) {
            if (m)
                GfDrawWidePolylineRun(pl, *m, s, sw, ew, &i, this, mode, colour);
            else
                GfDrawWidePolylineRun(pl, s, sw, ew, &i, this, mode, colour);
        });
        // The run stopped at segment j; at or past s nothing is left to draw.
        const int j = i;
        if (j >= s)
            break;
        // A straight j that ends wide and is followed by a wide start is passed over. Otherwise
        // the loop looks at j again, as an arc, a thin segment or the start of a new run. The
        // modulo lets the last segment of a closed polyline look at the first.
        if (!ArcSegment(pl, j) && W(ew, j) != 0.0 && W(sw, (j + 1) % n) != 0.0)
            i = j + 1;
        // Always onwards, whatever the run left.
        if (i <= from)
            i = from + 1;
    }
    return 1;
}

short PnGL::DrawPolyline(const PnGePolyline& pl, const double* startWidths, const double* endWidths,
                         short colour, PnDbLinetypeTableRecord* linetype, double, double scale) {
    // The single width parameter is ignored, as the arrays decide. A null array counts as zero
    // widths.
    return WidePolyline(pl, startWidths, endWidths, nullptr, colour, linetype, scale);
}

short PnGL::DrawPolyline(const PnGePolyline& pl, double startWidth, double endWidth, short colour,
                         PnDbLinetypeTableRecord* linetype, double width, double scale) {
    // The same pair is repeated for each vertex, so every segment has the same taper instead of
    // one taper over the whole length. The lower bound of 0 keeps a negative count from turning
    // into a huge size.
    const std::vector<double> sw(static_cast<std::size_t>(std::max(0, pl.GetCount())), startWidth);
    const std::vector<double> ew(sw.size(), endWidth);
    return DrawPolyline(pl, sw.data(), ew.data(), colour, linetype, width, scale);
}

short PnGL::DrawPolyline(PnGePolyline pl, const PnGeMatrix& m, short colour,
                         PnDbLinetypeTableRecord* linetype, double width, double scale) {
    if (colour == -10)
        return 0;
    // The polyline came by value, so only this copy is transformed.
    pl.Xform(m);
    return DrawPolyline(pl, colour, linetype, width, scale);
}

short PnGL::DrawPolyline(PnGePolyline pl, const double* startWidths, const double* endWidths,
                         const PnGeMatrix& m, short colour, PnDbLinetypeTableRecord* linetype,
                         double width, double scale) {
    if (colour == -10 || pl.GetCount() < 2)
        return 0;
    PnGePoint origin;
    double sx = 0.0, sy = 0.0, angle = 0.0;
    // With equal factors a width stays a single number and can be scaled beforehand. With factors
    // 2 and 1 it would depend on the direction of the segment, so the matrix goes along to the
    // band drawing instead. The comparison is exact, so factors that differ only by rounding take
    // that second way too.
    if (m.GetFactor(origin, sx, sy, angle) == 1 && sx == sy) {
        // Widths scale with the matrix, on copies: the caller's arrays
        // stay as they are however often it draws.
        std::vector<double> sw(static_cast<std::size_t>(pl.GetCount())), ew(sw.size());
        // Arrays that are given must hold an entry for each vertex; a null one stands for zero
        // widths.
        for (std::size_t k = 0; k < sw.size(); ++k) {
            sw[k] = pngl::MatrixWidth(startWidths ? startWidths[k] : 0.0, m);
            ew[k] = pngl::MatrixWidth(endWidths ? endWidths[k] : 0.0, m);
        }
        pl.Xform(m);
        return DrawPolyline(pl, sw.data(), ew.data(), colour, linetype, width, scale);
    }
    return WidePolyline(pl, startWidths, endWidths, &m, colour, linetype, scale);
}

short PnGL::DrawPolyline(PnGePolyline pl, double startWidth, double endWidth, const PnGeMatrix& m,
                         short colour, PnDbLinetypeTableRecord* linetype, double width,
                         double scale) {
    const std::vector<double> sw(static_cast<std::size_t>(std::max(0, pl.GetCount())), startWidth);
    const std::vector<double> ew(sw.size(), endWidth);
    return DrawPolyline(pl, sw.data(), ew.data(), m, colour, linetype, width, scale);
}

// ---- a straight wide piece -------------------------------------------------

short PnGL::DrawLineByWidth(const PnGeLine& line, short colour, double width) {
    if (colour == -10)
        return 0;
    PnGeLine clipped;
    // The centre line is clipped, not the band, so the corners computed below can lie half a width
    // outside the clip area.
    if (!ClipRectangle(line, clipped))
        return 0;
    const PnGePoint s = clipped.StartPt(), e = clipped.EndPt();
    const PnGeVector d = e - s;
    const double l = std::hypot(d.x, d.y);
    // Unit normal to the left of the direction. From (0, 0) to (10, 0) with width 2 it is (0, 1),
    // and the corners are (0, -1), (10, -1), (10, 1) and (0, 1). A line without length gets a zero
    // normal, and its corners fall together.
    const PnGeVector nv = l > 0.0 ? PnGeVector(-d.y / l, d.x / l, 0.0) : PnGeVector(0, 0, 0);
    const double h = width / 2.0;
    const PnGePoint c[4] = {s - nv * h, e - nv * h, e + nv * h, s + nv * h};
    if (Plotting()) {
        // The list holds bare pointers and this vector owns the lines, so it has to outlive the
        // PLUFillArea call.
        std::vector<std::unique_ptr<PnGeLine>> edges;
        PnListTemplate<void*> list;
        for (int i = 0; i < 4; ++i) {
            edges.push_back(std::make_unique<PnGeLine>(c[i], c[(i + 1) % 4], kPeSegment));
            list.AddTail(edges.back().get());
        }
        PLUFillArea(&list, PnGeMatrix(), colour, 0);
        return 1;
    }
    if (GLActive(colour)) {
        SetGLAttrib(colour, nullptr, 0.0, 1.0);
        pngl::GLShape(GL_POLYGON, c, 4);
        return 1;
    }
    // Without a painting context nothing is drawn, yet the result is still 1.
    if (!m_pDC)
        return 1;
    pngl::FillScope scope(*this, colour);
    m_pDC->BeginPath();
    long x0 = 0, y0 = 0;
    VDCtoDC(c[0], x0, y0);
    m_pDC->MoveTo(static_cast<int>(x0), static_cast<int>(y0));
    // Index 4 wraps to the first corner and so closes the outline before the path ends.
    for (int i = 1; i <= 4; ++i) {
        long x = 0, y = 0;
        VDCtoDC(c[i % 4], x, y);
        m_pDC->LineTo(static_cast<int>(x), static_cast<int>(y));
    }
    m_pDC->EndPath();
    // With filling switched off only the outline of the band appears.
    if (gvDisplay.m_bFill)
        m_pDC->FillPath();
    else
        m_pDC->StrokePath();
    return 1;
}

// ---- the plotter's hatched fill --------------------------------------------

namespace {} // namespace

void PnGL::PLUFillArea(PnListTemplate<void*>* curves, const PnGeMatrix& m, short colour, int) {
    if (!curves)
        return;
    double p = 0.0;
    // Drawing units per device unit. It scales the spacing, so the hatch keeps its density on the
    // device whatever the zoom: with p = 0.1 the default spacing becomes 0.3175.
    DLtoVDL(1, p);
    // The pattern's first line family, ANSI31's when the model has it, else
    // the same 45 degree lines of its own.
    double angle = 45.0, spacing = 3.175;
    PnDbSymbolTable* table = GfCurrentTable(PnTableModelLink::Table::HatchPatterns);
    const auto* rec =
        table ? dynamic_cast<const PnDbHatchPatternTableRecord*>(table->GetAt("ANSI31")) : nullptr;
    // A table without the pattern, a pattern without lines or a line distance near zero all leave
    // the defaults in place.
    if (rec && rec->NumOfPatLines() > 0 && std::fabs(rec->DeltaYAt(0)) > gvGeoTol) {
        angle = rec->AngleAt(0);
        spacing = std::fabs(rec->DeltaYAt(0));
    }
    spacing *= p;
    const std::vector<PnGePoint> ring = pngl::BoundaryRing(curves, &m);
    const std::vector<std::vector<PnGePoint>> cut =
        pngl::ClipAreaToBox({ring}, m_clipMin, m_clipMax);
    // The negated comparison also catches a NaN spacing, and a spacing of zero must not reach the
    // divisions below.
    if (cut.empty() || !(spacing > 0.0) || !std::isfinite(spacing))
        return;
    // Lines across the area in the pattern's direction, even-odd inside.
    const double a = angle * 3.141592653589793 / 180.0;
    // u runs along the hatch lines and v across them. A point's product with v tells which line it
    // lies on, its product with u where on that line.
    const PnGeVector u(std::cos(a), std::sin(a), 0.0), v(-u.y, u.x, 0.0);
    double lo = 1e300, hi = -1e300;
    for (const auto& r : cut)
        for (const PnGePoint& q : r) {
            const double t = q.x * v.x + q.y * v.y;
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
    // Lines sit at whole multiples of the spacing from the origin, not from the edge of the area,
    // so neighbouring areas hatch in step. With lo = 1, hi = 5 and spacing 1.5, first is 1 and
    // count is 3, giving lines at 1.5, 3 and 4.5.
    const double first = std::ceil(lo / spacing);
    const double count = std::floor(hi / spacing) - first + 1.0;
    // A narrow area can fall between two lines and get none.
    if (!(count > 0.0))
        return;
    // At most 65536 lines. The limit is applied before the cast, so a huge count can't overflow
    // the long. Beyond it the lines are spread evenly from lo over the whole range.
    const long lines = static_cast<long>(std::min(count, static_cast<double>(1L << 16)));
    const double step = count > static_cast<double>(lines) ? (hi - lo) / lines : spacing;
    const double base = count > static_cast<double>(lines) ? lo : first * spacing;
    for (long k = 0; k < lines; ++k) {
        const double t = base + static_cast<double>(k) * step;
        std::vector<double> xs;
        for (const auto& r : cut)
            for (std::size_t i = 0; i < r.size(); ++i) {
                const PnGePoint& a0 = r[i];
                const PnGePoint& b0 = r[(i + 1) % r.size()];
                const double ta = a0.x * v.x + a0.y * v.y, tb = b0.x * v.x + b0.y * v.y;
                // A vertex exactly on the line counts as below it, so a line passing through a
                // corner is not counted twice there. Edges parallel to the line are skipped, and
                // tb - ta below can't be zero.
                if ((ta <= t) == (tb <= t))
                    continue;
                const double f = (t - ta) / (tb - ta);
                const PnGePoint q = a0 + (b0 - a0) * f;
                xs.push_back(q.x * u.x + q.y * u.y);
            }
        // Crossings of all rings are sorted together and taken in pairs: 1, 4, 6, 9 gives strokes
        // from 1 to 4 and from 6 to 9, with the gap left open.
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const PnGePoint s = PnGePoint(0, 0, 0) + u * xs[i] + v * t;
            const PnGePoint e = PnGePoint(0, 0, 0) + u * xs[i + 1] + v * t;
            PnGeLine l(s, e, kPeSegment), clipped;
            if (ClipRectangle(l, clipped))
                PLULine(clipped, colour);
        }
    }
}

// ---- dashed wide polylines --------------------------------------------------

namespace {

// One segment of the walk: a line or an arc travelled from its start
// vertex, with its length.
struct WalkSegment {
    PnGePoint s, e;
    bool arc = false;
    // Centre, radius, start angle and sense have a meaning only when arc is set.
    PnGePoint centre;
    double r = 0.0;
    double a0 = 0.0; // angle of the start vertex, radians
    // 1 for counterclockwise travel, -1 for clockwise, taken from the sign of the bulge.
    double sense = 1.0;
    double length = 0.0;
    // The point at distance pos from the start vertex. On a line pos is held within the length; on
    // an arc it is not, and pos / r is the angle turned: with r = 2 a distance of 3.14 is a
    // quarter turn.
    PnGePoint At(double pos) const {
        if (!arc) {
            if (length <= 0.0)
                return s;
            return s + (e - s) * (std::clamp(pos, 0.0, length) / length);
        }
        const double a = a0 + sense * pos / r;
        return {centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0.0};
    }
};

std::vector<WalkSegment> WalkSegments(const PnGePolyline& pl) {
    std::vector<WalkSegment> out;
    const int n = pl.GetCount();
    for (int i = 0; i < Segments(pl); ++i) {
        WalkSegment w;
        w.s = pl.GetVertexAt(i);
        w.e = pl.GetVertexAt((i + 1) % n);
        PnGeArc arc;
        // A radius of zero is refused here because At and the piece drawing divide by it; such a
        // segment is walked as its chord.
        if (ArcSegment(pl, i) && SegmentArc(pl, i, arc) && arc.Radius() > 0.0) {
            w.arc = true;
            w.centre = arc.CenterPt();
            w.r = arc.Radius();
            w.a0 = std::atan2(w.s.y - w.centre.y, w.s.x - w.centre.x);
            w.sense = pl.GetBulgeAt(i) > 0.0 ? 1.0 : -1.0;
            // The sweep is converted from degrees: radius 2 and a sweep of 90 give a length of
            // 3.14.
            w.length = w.r * arc.Sweep() * 3.141592653589793 / 180.0;
        } else {
            w.length = w.s.DistanceToIn2D(w.e);
        }
        out.push_back(w);
    }
    return out;
}

} // namespace

// Fits whole repeats of the pattern into the total length and draws half of the remainder solid at
// each end. Every dash becomes a straight or arc piece of its own, and a dash that crosses a
// vertex becomes several. Cases where the pattern can't show or can't be walked fall back to the
// other polyline calls.
short PnGL::DrawWPolyline(PnGePolyline pl, const PnGeMatrix& m, double width, short colour,
                          PnDbLinetypeTableRecord* linetype, double scale) {
    if (colour == -10 || pl.GetCount() < 2)
        return 0;
    // The width after the matrix. Calls that still pass m must be given the original width, or the
    // scale would be applied twice.
    const double w = pngl::MatrixWidth(width, m);
    double p = 0.0;
    DLtoVDL(1, p);
    if (Plotting())
        p *= 0.025;
    // Narrower than one device unit it is drawn thin and keeps its linetype. Without a linetype or
    // dashes it is drawn wide and solid.
    if (w < p || !linetype || !linetype->Dashes())
        return w < p ? DrawPolyline(pl, m, colour, linetype, 0.0, scale)
                     : DrawPolyline(pl, width, width, m, colour, nullptr, 0.0, scale);
    double s = scale;
    GetScale(linetype, s);
    if (Plotting())
        s *= 0.05;
    std::vector<double> lengths;
    const PnArrayTemplate<double>& dashes = *linetype->Dashes();
    // The sign is kept: positive entries are dashes, the others are gaps, and only their absolute
    // length counts for the walk.
    for (int i = 0; i < dashes.GetCount(); ++i)
        lengths.push_back(dashes[i] * s);
    // Decorations keep their own scale and offsets.
    std::vector<PsComplexLinetype> elements;
    if (const PnComplexList* list = linetype->Elements())
        for (POSITION pos = list->GetHeadPosition(); pos;)
            elements.push_back(*list->GetNext(pos));
    const int c = static_cast<int>(lengths.size());
    double T = 0.0;
    for (double v : lengths)
        T += std::fabs(v);
    long tpx = 0;
    VDLtoDL(T, tpx);
    if (Plotting())
        tpx *= 40;
    // A pattern with no more than one device unit per entry would blur, so it is drawn solid: 4
    // entries over 3 units, for example.
    if (c == 0 || tpx <= c || !std::isfinite(T))
        return DrawPolyline(pl, width, width, m, colour, nullptr, 0.0, s);
    // From here on pl is transformed, so the solid fallback further down passes w and no matrix.
    pl.Xform(m);
    const std::vector<WalkSegment> segs = WalkSegments(pl);
    double L = 0.0;
    for (const WalkSegment& g : segs)
        L += g.length;
    // Whole repeats that fit: a length of 25 and a pattern of 10 give 2, with 5 left over for the
    // two ends.
    const double k = std::trunc(L / T);
    auto drawPiece = [&](const WalkSegment& g, double a, double b) {
        if (b - a <= 0.0)
            return;
        if (!g.arc) {
            DrawLineByWidth(PnGeLine(g.At(a), g.At(b), kPeSegment), colour, w);
            return;
        }
        const double t0 = g.a0 + g.sense * a / g.r, t1 = g.a0 + g.sense * b / g.r;
        // Clockwise travel runs from the larger angle to the smaller, so the two are put in rising
        // order for the arc. Travel from 90 degrees down to 0 is drawn as 0 to 90.
        const double lo = std::min(t0, t1) * 180.0 / 3.141592653589793;
        const double hi = std::max(t0, t1) * 180.0 / 3.141592653589793;
        DrawArcByWidth(PnGeArc(g.centre, g.r, lo, hi, kPeArc), colour, w);
    };
    // Shorter than one repeat, the polyline is drawn solid, segment by segment.
    if (k < 1.0 || segs.empty()) {
        for (const WalkSegment& g : segs)
            drawPiece(g, 0.0, g.length);
        return 1;
    }
    // Most pieces one polyline draws: beyond it, solid.
    if (k * c > static_cast<double>(kMaxDashPieces))
        return DrawPolyline(pl, w, w, colour, nullptr, 0.0, s);
    // seg, at and consumed are the state of the walk. Only advance changes them, so its calls must
    // come in drawing order.
    std::size_t seg = 0;
    double at = 0.0; // position on the current segment
    double consumed = 0.0;
    // Advances by len, drawing the pieces when draw is set; true when the
    // move stayed on one segment.
    auto advance = [&](double len, bool draw, double slack) {
        bool same = true;
        // Runs on over vertices while len overshoots the current segment. With segments of 4 and
        // 10, at = 3 and len = 5, it draws 3 to 4 on the first, then 0 to 4 on the second, and
        // returns false. The slack keeps a rounding error at a vertex from counting as a crossing,
        // and it applies to the first segment only.
        while (seg < segs.size() && len > segs[seg].length - at + slack) {
            const double rest = segs[seg].length - at;
            if (draw)
                drawPiece(segs[seg], at, segs[seg].length);
            len -= rest;
            consumed += rest;
            ++seg;
            at = 0.0;
            same = false;
            slack = 0.0;
        }
        if (seg >= segs.size())
            return same;
        // An overshoot within the slack ends exactly at the vertex.
        const double to = std::min(at + len, segs[seg].length);
        if (draw)
            drawPiece(segs[seg], at, to);
        consumed += to - at;
        at = to;
        return same;
    };
    // Half of the remainder, drawn solid before the first repeat and again after the last: length
    // 25 and pattern 10 give 2.5 each.
    const double r = std::fabs(L - k * T) / 2.0;
    if (r > gvGeoTol)
        advance(r, true, 0.0);
    const long total = static_cast<long>(k) * c;
    for (long j = 0; j < total; ++j) {
        const int e = static_cast<int>(j % c);
        const double len = std::fabs(lengths[static_cast<std::size_t>(e)]);
        const bool dash = lengths[static_cast<std::size_t>(e)] > 0.0;
        // Taken before advance moves the position, because the direction of a decoration on a line
        // is measured from here.
        const PnGePoint from = seg < segs.size() ? segs[seg].At(at) : PnGePoint();
        const bool same = advance(len, dash, gvGeoTol);
        // A decoration belongs to the gap with the same index and is placed at the gap's end. A
        // gap that runs over a vertex gets none, as it has no single direction.
        if (!dash && same && e < static_cast<int>(elements.size()) && seg < segs.size()) {
            const WalkSegment& g = segs[seg];
            const PnGePoint P = g.At(at);
            PnGeVector d;
            if (g.arc) {
                const PnGeVector n = (P - g.centre).Normal();
                d = PnGeVector(n.y, -n.x, 0.0);
            } else {
                const PnGeVector v = P - from;
                const double l = std::hypot(v.x, v.y);
                // A gap without length gives no direction, so that of the segment is used.
                d = l > 0.0 ? v / l : (g.e - g.s).Normal();
            }
            GfDrawLinetypeElement(*this, elements[static_cast<std::size_t>(e)], d, P);
        }
    }
    // Skipped when the walk has already used up the length within the tolerance.
    if (r > gvGeoTol && consumed < L - gvGeoTol)
        advance(r, true, gvGeoTol);
    return 1;
}
