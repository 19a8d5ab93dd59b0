// How a polyline draws: arcs cut into chords of one device unit, thin ones
// straight to OpenGL, wide and dashed ones through the surface's polyline
// drawing, thickness as edges (2D) or side faces (3D), wipeouts as a fill
// in the background colour.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnEntityForms.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"
#include "PnSurfGL.h"

namespace {

// A bound against absurd zooms: at most 2^16 chords an arc.
constexpr double kMaxChords = 65536.0;

bool Plotting() {
    return gp && gp->m_bPlotting;
}

// Draws the pairs of the chain P and its copy moved by v as edges.
void SideOf(const std::vector<PnGePoint>& pts, const PnGeVector& v) {
    // Each strip draws the base edge, the riser at q and the top edge. The riser at p is left out,
    // as the strip before has drawn it.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const PnGePoint& p = pts[i];
        const PnGePoint& q = pts[i + 1];
        glBegin(GL_LINE_STRIP);
        for (const PnGePoint& r : {p, q, q + v, p + v})
            glVertex3d(r.x, r.y, r.z);
        glEnd();
    }
    if (!pts.empty()) {
        // The first riser belongs to no strip and is added here, together with the one at the end.
        glBegin(GL_LINES);
        for (const PnGePoint& r : {pts.front(), pts.front() + v, pts.back(), pts.back() + v})
            glVertex3d(r.x, r.y, r.z);
        glEnd();
    }
}

} // namespace

// Does nothing unless names are wanted for picking, so callers can create it unconditionally.
pnent::GLSelectName::GLSelectName(const void* entity) : m_bNamed(gp && gp->m_bGLSelectName) {
    if (!m_bNamed)
        return;
    const auto name = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(entity));
    // glLoadName replaces the top of the name stack and so needs a name already there. The push
    // then adds the same name above it, and the destructor takes that one off.
    glLoadName(name);
    glPushName(name);
}

pnent::GLSelectName::~GLSelectName() {
    // Tests the flag stored at construction, so push and pop stay paired even if the global
    // setting changes in between.
    if (m_bNamed)
        glPopName();
}

// Appends to out without clearing it. Each segment adds its start vertex and, for an arc, the
// chord points between its ends; the final vertex follows once. A closed square without bulges
// gives five points. Arcs with a radius up to minRadius are drawn straight.
void PnDbPolyline::DrawPoints(double d, PnArrayTemplate<PnGePoint>& out, double minRadius) const {
    const int n = GetCount();
    if (n == 0)
        return;
    const bool closed = IsClosed() != 0;
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        PnGePoint a = m_pPl->GetVertexAt(i);
        PnGePoint b = m_pPl->GetVertexAt((i + 1) % n);
        const double bulge = m_pPl->GetBulgeAt(i);
        PnGeArc arc;
        if (std::abs(bulge) < gvGeoTol || !arc.Set(a, b, bulge, kPeArc) ||
            arc.Radius() <= minRadius) {
            out.Add(a);
            continue;
        }
        double a0 = 0.0, a1 = 0.0, step = 0.0;
        arc.GetDrawInfo(d, a0, a1, step);
        // Written as a negation so that a NaN step is caught too. A step of zero would keep the
        // loops below from ending.
        if (!(step > 0.0) || !std::isfinite(a0) || !std::isfinite(a1)) {
            out.Add(a);
            continue;
        }
        // Widens the step where needed: a full turn of about 6.28 is not cut finer than roughly
        // 0.0001 radians.
        step = std::max(step, (a1 - a0) / kMaxChords);
        const PnGePoint c = arc.CenterPt();
        const double r = arc.Radius();
        const auto at = [&](double t) {
            return PnGePoint(c.x + r * std::cos(t), c.y + r * std::sin(t), a.z);
        };
        // The start vertex itself, then the chord points of the sweep.
        out.Add(a);
        // The points must run from a to b, so a negative bulge walks the sweep backwards from a1.
        // Stopping a millionth of a step early keeps rounding from adding the end vertex a second
        // time: from 0 to 1 by 0.25 gives 0.25, 0.5 and 0.75.
        if (bulge > 0)
            for (double t = a0 + step; t < a1 - step * 1e-6; t += step)
                out.Add(at(t));
        else
            for (double t = a1 - step; t > a0 + step * 1e-6; t -= step)
                out.Add(at(t));
    }
    // Ends on the stored vertex and not on a computed arc point, so the chain closes or finishes
    // exactly.
    out.Add(m_pPl->GetVertexAt(closed ? 0 : n - 1));
}

std::vector<PnGePoint> PnDbPolyline::Placed(const PnGL* gl,
                                            const PnArrayTemplate<PnGePoint>& pts) const {
    // Through the surface's matrix, then at the elevation in the plane of
    // the extrusion.
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    const bool extruded = !(EntFlags() & kNotExtruded);
    double ucs[3][3];
    Extrusion().GetUcsMat(ucs);
    // Vertex 0 sets the elevation for the whole chain, so the polyline must not be empty; the
    // drawing methods ask for two vertices before they come here.
    const double elevation = m_pPl->GetVertexAt(0).z;
    std::vector<PnGePoint> chain;
    chain.reserve(static_cast<std::size_t>(pts.GetSize()));
    for (int i = 0; i < pts.GetSize(); ++i) {
        PnGePoint p = matrix ? gl->m_matrix * pts[i] : pts[i];
        if (extruded) {
            // The matrix acts within the plane, so z is set after it and before the turn into
            // drawing space.
            p.z = elevation;
            PnGePoint w;
            GfXform3DPt(ucs, p, w);
            p = w;
        }
        chain.push_back(p);
    }
    return chain;
}

short PnDbPolyline::Draw(PnGL* gl) {
    // 3D mode is tested before the wipeout, so a wipeout in 3D draws as an ordinary polyline.
    if (gl && gl->m_n3DMode)
        return Draw3D(gl);
    if (gl && IsWipeout())
        return DrawWipeout(gl);
    if (!gl || SkipDispWDI(gl, 1) || GetCount() < 2)
        return 0;
    DrawAttrib a;
    if (!PrepareDraw(gl, a))
        return 0;
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    double d = 0.0;
    // d becomes one device unit in drawing units: the chord measure for arcs and the limit below
    // which a width counts as thin. Plotting makes it forty times finer.
    gl->DLtoVDL(1, d);
    if (Plotting())
        d *= 0.025;
    if (matrix)
        d /= std::max(std::sqrt(std::abs(gl->m_matrix.Det())), 1e-5);
    const bool thin = IsWidthZero(d) != 0;
    const bool extruded = !(EntFlags() & kNotExtruded);
    double ucs[3][3];
    Extrusion().GetUcsMat(ucs);
    const double elevation = m_pPl->GetVertexAt(0).z;
    const PnGeVector v = Extrusion() * Thickness();
    const bool thick = std::abs(Thickness()) >= gvGeoTol;

    // Direct OpenGL is limited to thin polylines without a linetype on screen; the rest goes on to
    // the paths below.
    if (!gl->m_bPrinting && !Plotting() && thin && GfGLDraws(a.colour) && !a.ltype) {
        gl->SetGLAttrib(a.colour, a.ltype, a.width, LineScale());
        PnArrayTemplate<PnGePoint> pts;
        DrawPoints(d, pts);
        const std::vector<PnGePoint> chain = Placed(gl, pts);
        if (!thick) {
            glBegin(GL_LINE_STRIP);
            for (const PnGePoint& p : chain)
                glVertex2d(p.x, p.y);
            glEnd();
            return 1;
        }
        SideOf(chain, v);
        return 1;
    }

    // A false result comes before anything has been drawn, so falling through to the general path
    // does not draw twice.
    if (!gl->m_bPrinting && !Plotting() && thin && !gvDisplay.m_bGLActive && !extruded &&
        DrawGdiOutline(gl, a, d))
        return 1;

    // The general path: through the surface, in the plane of the extrusion.
    const std::int16_t flag = gl->m_nFlag;
    // The surface's matrix and flag are changed below and put back at the end. A return added in
    // between would leave this polyline's plane in force for whatever is drawn next.
    const PnGeMatrix saved = gl->m_matrix;
    // With the flag off the surface's matrix does not count, so the identity takes its place.
    const PnGeMatrix outer = matrix ? saved : PnGeMatrix();
    PnGeMatrix plane;
    if (extruded) {
        // The plane's x and y axes seen in the drawing.
        PnGePoint ux, uy;
        GfXform3DPt(ucs, PnGePoint(1, 0, 0), ux);
        GfXform3DPt(ucs, PnGePoint(0, 1, 0), uy);
        // The images of the two axes form the columns, so the point (1, 0) lands on (ux.x, ux.y).
        // Their z is dropped, which gives the view onto the drawing plane.
        plane = PnGeMatrix(ux.x, uy.x, 0.0, ux.y, uy.y, 0.0);
        if (std::abs(elevation) > gvGeoTol) {
            PnGePoint o;
            GfXform3DPt(ucs, PnGePoint(0, 0, elevation), o);
            // The elevation runs along the extrusion, so in a tilted plane it shows as a sideways
            // shift.
            plane = PnGeMatrix::Translation(PnGeVector(o.x, o.y, 0.0)) * plane;
        }
        // The product applies the plane first and the surface's own matrix after it.
        gl->m_matrix = outer * plane;
        gl->m_nFlag = static_cast<std::int16_t>(flag | PnGL::kMatrixOn);
    }
    // Reads the surface's matrix when called, which lets the same outline be drawn again for the
    // top.
    const auto outline = [&]() {
        const bool through = gl->m_nFlag & PnGL::kMatrixOn;
        // A wide dashed outline goes out with the start default as its one width; the widths of
        // single vertices play no part here.
        if (a.ltype && !a.ltype->IsSolid() && m_dDefStart > 0 && !thin) {
            gl->DrawWPolyline(*m_pPl, through ? gl->m_matrix : PnGeMatrix(), m_dDefStart, a.colour,
                              a.ltype, LineScale());
            return;
        }
        const int n = GetCount();
        std::vector<double> sw(static_cast<std::size_t>(n)), ew(static_cast<std::size_t>(n));
        // For a thin polyline the loop does not run and the widths stay 0.
        for (int i = 0; i < n && !thin; ++i) {
            sw[static_cast<std::size_t>(i)] = GetStartWidthAt(i);
            ew[static_cast<std::size_t>(i)] = GetEndWidthAt(i);
        }
        if (through)
            gl->DrawPolyline(*m_pPl, sw.data(), ew.data(), gl->m_matrix, a.colour, a.ltype, a.width,
                             LineScale());
        else
            gl->DrawPolyline(*m_pPl, sw.data(), ew.data(), a.colour, a.ltype, a.width, LineScale());
    };
    outline();
    if (extruded && thick && !(EntFlags() & kNoThickness)) {
        // The top: the same outline moved by the thickness seen in the
        // drawing, joined to the base at every vertex.
        const PnGeMatrix base = gl->m_matrix;
        // The thickness vector is in drawing coordinates, so its shift goes between the plane and
        // the outer matrix.
        const PnGeMatrix top = outer * PnGeMatrix::Translation(PnGeVector(v.x, v.y, 0.0)) * plane;
        gl->m_matrix = top;
        outline();
        for (int i = 0; i < GetCount(); ++i) {
            const PnGePoint p = m_pPl->GetVertexAt(i);
            // The risers are drawn solid and without width, whatever the linetype of the outline.
            gl->DrawLine(PnGeLine(base * p, top * p, kPeSegment), a.colour, nullptr, 0.0, 1.0);
        }
    }
    gl->m_matrix = saved;
    gl->m_nFlag = flag;
    return 1;
}

// Returns false before touching the device if this path does not fit, and true once the outline is
// drawn. d is the device unit worked out in Draw.
bool PnDbPolyline::DrawGdiOutline(PnGL* gl, const DrawAttrib& a, double d) {
    dvp::DvDC* dc = gl->m_pDC;
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    const bool bulges = m_pPl->Bulges() != nullptr;
    if (!dc || (bulges && a.ltype))
        return false;
    // Only a polyline wholly inside the view: the device takes it as it is.
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    // The view limits are compared in surface coordinates, so the box has to go through the matrix
    // as well.
    if (matrix)
        gfBoxTransform(gl->m_matrix, lo, hi);
    if (!(lo.x > gl->m_vdcMin.x && lo.y > gl->m_vdcMin.y && hi.x < gl->m_vdcMax.x &&
          hi.y < gl->m_vdcMax.y))
        return false;
    const auto device = [&](const PnGePoint& p) {
        long x = 0, y = 0;
        gl->VDCtoDC(matrix ? gl->m_matrix * p : p, x, y);
        return dvp::DvPoint{static_cast<int>(x), static_cast<int>(y)};
    };
    const int n = GetCount();
    const bool closed = IsClosed() != 0;
    // The pen handed back here goes to FreePen at the end, so there must be no return in between.
    dvp::DvPen* old = gl->GetPen(nullptr, a.colour, 0.0);
    if (bulges) {
        // Arcs of a device unit or less go straight; the points go out in
        // runs of at most 1023 from the current position.
        PnArrayTemplate<PnGePoint> pts;
        DrawPoints(d, pts, d);
        std::vector<dvp::DvPoint> run{device(pts[0])};
        dc->MoveTo(run[0].x, run[0].y);
        for (int i = 0; i + 1 < pts.GetSize(); ++i) {
            if (run.size() > 1022) {
                dc->Polyline(run.data(), static_cast<int>(run.size()));
                // Keeps the last point of a full run as the first of the next; without it a gap
                // would open between the runs.
                run.erase(run.begin(), run.end() - 1);
            }
            run.push_back(device(pts[i]));
        }
        dc->Polyline(run.data(), static_cast<int>(run.size()));
        // The loop leaves out the final point, which is reached here by a line from the end of the
        // last run.
        const dvp::DvPoint last = device(pts[pts.GetSize() - 1]);
        dc->MoveTo(run.back().x, run.back().y);
        dc->LineTo(last.x, last.y);
    } else if (a.ltype && a.ltype->Dashes() && a.ltype->Dashes()->GetCount() > 0) {
        // Segments long enough for the pattern (and five device units) are
        // dashed; shorter ones solid.
        double scale = LineScale();
        gl->GetScale(a.ltype, scale);
        const PnArrayTemplate<double>& dashes = *a.ltype->Dashes();
        std::vector<double> pattern;
        double total = 0.0;
        for (int k = 0; k < dashes.GetCount(); ++k) {
            pattern.push_back(dashes[k] * scale);
            // Summed by size, so entries of opposite sign do not cancel: {0.5, -0.25} at scale 2
            // gives the pattern {1, -0.5} and a total of 1.5.
            total += std::abs(pattern.back());
        }
        const dvp::DvPoint start = device(m_pPl->GetVertexAt(0));
        dc->MoveTo(start.x, start.y);
        for (int i = 0; i < (closed ? n : n - 1); ++i) {
            const PnGePoint p = m_pPl->GetVertexAt(i), q = m_pPl->GetVertexAt((i + 1) % n);
            const dvp::DvPoint end = device(q);
            const double len = p.DistanceTo(q);
            // The length is taken before the matrix is applied, the same units to which Draw
            // brought d.
            if (len >= total && len >= 5 * d) {
                const PnGeLine line(matrix ? gl->m_matrix * p : p, matrix ? gl->m_matrix * q : q,
                                    kPeSegment);
                gl->DrawLineWithLtype(line, static_cast<short>(pattern.size()), pattern.data(),
                                      a.ltype->Align());
                // Puts the current position at the segment's end, where a solid segment that
                // follows begins its LineTo.
                dc->MoveTo(end.x, end.y);
            } else {
                dc->LineTo(end.x, end.y);
            }
        }
    } else {
        std::vector<dvp::DvPoint> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back(device(m_pPl->GetVertexAt(i)));
        // The device call draws an open chain, so the first point is repeated to close it.
        if (closed)
            pts.push_back(pts.front());
        dc->Polyline(pts.data(), static_cast<int>(pts.size()));
    }
    gl->FreePen(old);
    return true;
}

short PnDbPolyline::Draw3D(PnGL* gl) {
    if (!gl || SkipDispWDI(gl, 1) || GetCount() < 2)
        return 0;
    DrawAttrib a;
    if (!PrepareDraw(gl, a))
        return 0;
    // Created after the early exits and held until the function returns, so all the drawing below
    // carries the entity's name.
    const pnent::GLSelectName name(this);
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    gl->SetGLAttrib(a.colour, a.ltype, matrix ? GfMatrixWidth(a.width, gl->m_matrix) : a.width,
                    LineScale());
    double d = 0.0;
    gl->DLtoVDL(1, d);
    if (Plotting())
        d *= 0.025;
    const bool extruded = !(EntFlags() & kNotExtruded);
    PnArrayTemplate<PnGePoint> pts;
    DrawPoints(d, pts);
    const std::vector<PnGePoint> chain = Placed(gl, pts);
    // Thickness draws side faces. Without it a solid or extruded polyline is a plain strip through
    // the placed points, even if the extruded one has a dashed linetype; the rest goes to the
    // surface for its pattern.
    if (std::abs(Thickness()) >= gvGeoTol) {
        pnsurf::Sides(*gl, chain.data(), chain.size(), Extrusion() * Thickness());
    } else if (!a.ltype || a.ltype->IsSolid() || extruded) {
        glBegin(GL_LINE_STRIP);
        for (const PnGePoint& p : chain)
            glVertex3d(p.x, p.y, p.z);
        glEnd();
    } else {
        const int n = GetCount();
        // Zero widths for all vertices: the polyline's own widths are not shown in 3D.
        std::vector<double> zero(static_cast<std::size_t>(n), 0.0);
        if (matrix)
            gl->DrawPolyline(*m_pPl, zero.data(), zero.data(), gl->m_matrix, a.colour, a.ltype, 0.0,
                             LineScale());
        else
            gl->DrawPolyline(*m_pPl, zero.data(), zero.data(), a.colour, a.ltype, 0.0, LineScale());
    }
    return 1;
}

short PnDbPolyline::DrawWipeout(PnGL* gl) {
    const int n = GetCount();
    // Fewer than three vertices enclose no area; it still reports 1 although nothing is drawn.
    if (n < 3)
        return 1;
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    // An invisible wipeout takes the same colour as the fill, so its frame does not stand out
    // while the area is still covered.
    const std::int16_t colour = Visible() ? DrawAttributes(gl).colour : std::int16_t{-8};
    // The polygon of the vertices, filled in the background colour.
    std::vector<PnGeLine> edges;
    edges.reserve(static_cast<std::size_t>(n));
    // The edge back to vertex 0 is added whether or not the polyline is closed, and bulges are
    // ignored.
    for (int i = 0; i < n; ++i)
        edges.emplace_back(m_pPl->GetVertexAt(i), m_pPl->GetVertexAt((i + 1) % n), kPeSegment);
    PnListTemplate<void*> list;
    // The list holds addresses into edges, so they are taken once the vector is complete and it
    // must outlive the FillArea call.
    for (PnGeLine& e : edges)
        list.AddTail(&e);
    if (matrix)
        gl->FillArea(&list, gl->m_matrix, -8, 0);
    else
        gl->FillArea(&list, -8, 0);
    // Works on a copy, so closing the frame leaves the entity's own flag alone.
    PnGePolyline ring(*m_pPl);
    ring.SetClosedFlag(1);
    gl->DrawPolyline(ring, matrix ? gl->m_matrix : PnGeMatrix(), colour, nullptr, 0.0, 1.0);
    return 1;
}
