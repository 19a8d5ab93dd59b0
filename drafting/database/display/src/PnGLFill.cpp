// Solid fills: an area bounded by curves, loops with holes cut into
// triangles for OpenGL, polygon-mode fills on the plot, and the part of a
// wide polygon inside the view.
#include <GL/gl.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "pnstore/PnGLBand.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeCurve.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPlot.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnGLColors.h"

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
// Each face knows how many boundaries lie between it and the outside.
using Fb =
    CGAL::Constrained_triangulation_face_base_2<K,
                                                CGAL::Triangulation_face_base_with_info_2<int, K>>;
using Tds = CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_2<K>, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

bool Plotting() {
    return gp && gp->m_bPlotting;
}

bool Finite(const PnGePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

namespace pngl {

// Puts the ring edges into a constrained Delaunay triangulation, numbers the faces by how many
// edges must be crossed to reach them from outside, and returns the odd ones. For a square with a
// smaller square inside, the outside gets 0, the band between them 1 and the hole 2, so only the
// band comes back. The direction in which a ring runs makes no difference.
std::vector<std::array<PnGePoint, 3>> Triangles(const std::vector<std::vector<PnGePoint>>& rings) {
    std::vector<std::array<PnGePoint, 3>> out;
    CDT cdt;
    for (const auto& ring : rings) {
        if (ring.size() < 3)
            continue;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const PnGePoint& a = ring[i];
            // The modulo joins the last point to the first, so a ring need not repeat its start.
            const PnGePoint& b = ring[(i + 1) % ring.size()];
            // A ring that does repeat its start yields a zero-length closing edge, which is
            // dropped here, and a NaN or infinite coordinate must not reach the triangulation's
            // predicates.
            if (!Finite(a) || !Finite(b) || (a.x == b.x && a.y == b.y))
                continue;
            // The exact predicates tag on CDT lets constraints cross: CGAL splits them at the
            // intersection, so self-crossing rings can be triangulated too.
            cdt.insert_constraint(K::Point_2(a.x, a.y), K::Point_2(b.x, b.y));
        }
    }
    if (cdt.dimension() < 2)
        return out;
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        f->info() = -1;
    // Nesting levels from the outside: odd levels are inside (even-odd).
    std::deque<std::pair<CDT::Face_handle, int>> queue{{cdt.infinite_face(), 0}};
    // Each queue entry starts a region at a known level. The inner loop floods that region without
    // crossing a constrained edge, while neighbours behind such an edge wait here with level + 1.
    // Taking entries from the front finishes the lower levels first, so a face gets its smallest
    // crossing count.
    while (!queue.empty()) {
        auto [start, level] = queue.front();
        queue.pop_front();
        // One region can be queued through several of its edges; the first entry numbers it and
        // the rest stop here.
        if (start->info() != -1)
            continue;
        std::deque<CDT::Face_handle> region{start};
        while (!region.empty()) {
            CDT::Face_handle f = region.front();
            region.pop_front();
            if (f->info() != -1)
                continue;
            f->info() = level;
            for (int i = 0; i < 3; ++i) {
                CDT::Face_handle g = f->neighbor(i);
                if (g->info() != -1)
                    continue;
                if (cdt.is_constrained({f, i}))
                    queue.emplace_back(g, level + 1);
                else
                    region.push_back(g);
            }
        }
    }
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (f->info() % 2 != 1)
            continue;
        std::array<PnGePoint, 3> t;
        for (int i = 0; i < 3; ++i)
            t[static_cast<std::size_t>(i)] =
                PnGePoint(f->vertex(i)->point().x(), f->vertex(i)->point().y(), 0.0);
        out.push_back(t);
    }
    return out;
}

// Sends one polygon in HP-GL polygon mode: contour 0 is the outline and the later ones are
// subpolygons of it, so holes stay unfilled. For plotter modes other than 1 and 2 only the pen
// selection happens.
void PlotPolygonFill(short colour, const std::vector<std::vector<PnGePoint>>& contours) {
    PnDisplaySettings& s = gvDisplay;
    if (contours.empty() || contours[0].empty())
        return;
    s.m_nSelPen = s.PenOf(colour);
    s.m_nCurColor = colour;
    GfSelectPen();
    GfPlotLinePattern(4.0, 0);
    if (s.m_nHPGL == 1 || s.m_nHPGL == 2) {
        int x = 0, y = 0;
        GfVDCtoPLU(&contours[0][0], &x, &y);
        GfPlotInts(";LT;PW0.0;PA,PU%d,%d", {x, y});
        for (std::size_t c = 0; c < contours.size(); ++c) {
            // PM0 opens the polygon buffer and PM1 closes the subpolygon before it, so the next PD
            // point starts a new one.
            GfPlotText(c == 0 ? "\nPM0" : "\nPM1");
            for (const PnGePoint& p : contours[c]) {
                GfVDCtoPLU(&p, &x, &y);
                GfPlotInts("\nPD%d,%d", {x, y});
            }
        }
        // PM2 closes the buffer, FP fills it and EP draws its edge. The PW0.0 sent above changed
        // the pen width, hence the restore that follows.
        GfPlotText("\nPM2FPEP");
        PlotWidthRestore();
    }
    s.m_nCurPen = s.m_nSelPen;
}

// Sorts loose contours into outlines and holes by their boxes, then sends each outline with its
// holes as one polygon. With contour 0 around the separate contours 1 and 2, parent becomes -1, 0,
// 0 and a single PlotPolygonFill call gets all three.
void PlotNestedPolygons(short colour, const std::vector<std::vector<PnGePoint>>& contours) {
    // Boxes of every contour (no table limit): a contour inside another's
    // box is that one's hole.
    const std::size_t n = contours.size();
    std::vector<PnGePoint> lo(n), hi(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (contours[i].empty())
            continue;
        lo[i] = hi[i] = contours[i][0];
        for (const PnGePoint& p : contours[i]) {
            lo[i].x = std::min(lo[i].x, p.x);
            lo[i].y = std::min(lo[i].y, p.y);
            hi[i].x = std::max(hi[i].x, p.x);
            hi[i].y = std::max(hi[i].y, p.y);
        }
    }
    // Strict on all four sides: contours with equal or touching boxes do not nest, so duplicates
    // are sent as separate outlines.
    auto within = [&](std::size_t a, std::size_t b) {
        return lo[b].x < lo[a].x && lo[b].y < lo[a].y && hi[a].x < hi[b].x && hi[a].y < hi[b].y;
    };
    std::vector<long> parent(n, -1);
    for (std::size_t e = 0; e < n; ++e) {
        if (parent[e] >= 0)
            continue;
        for (std::size_t j = e + 1; j < n; ++j) {
            if (within(e, j)) {
                parent[e] = static_cast<long>(j);
                break;
            }
            if (within(j, e))
                parent[j] = static_cast<long>(e);
        }
    }
    for (std::size_t e = 0; e < n; ++e) {
        if (parent[e] >= 0 || contours[e].empty())
            continue;
        std::vector<std::vector<PnGePoint>> poly{contours[e]};
        for (std::size_t j = 0; j < n; ++j)
            if (parent[j] == static_cast<long>(e))
                poly.push_back(contours[j]);
        PlotPolygonFill(colour, poly);
    }
}

} // namespace pngl

// ---- areas -----------------------------------------------------------------------

namespace {

// The fill colour of an area: printing maps it through the pen table.
std::uint32_t AreaColour(const PnGL& gl, short colour) {
    const PnDbColorTable* table = pngl::Colors();
    if (!table)
        return 0;
    if (!gvDisplay.m_bColorPen)
        return gl.m_bPrinting ? 0u : pngl::Rgb(table->NdxToColor(colour));
    short index = colour;
    if (gl.m_bPrinting && colour >= 0 && colour < 260) {
        index = gvDisplay.m_penTable[colour];
        if (index == 9 || index == 255)
            index = 10;
    }
    return pngl::Rgb(table->NdxToColor(index));
}

} // namespace

// Turns a chain of curves into points, each curve leaving out its end because the next one starts
// there. A line gives one point, another curve 20, at parameters 0, 0.05 up to 0.95. The curves
// must therefore be listed in order around the boundary.
std::vector<PnGePoint> pngl::BoundaryRing(const PnListTemplate<void*>* curves,
                                          const PnGeMatrix* m) {
    std::vector<PnGePoint> ring;
    const PnGeCurve* last = nullptr;
    for (POSITION pos = curves->GetHeadPosition(); pos;) {
        const auto* c = static_cast<const PnGeCurve*>(curves->GetNext(pos));
        if (!c)
            continue;
        last = c;
        if (c->EntType() == kPeLineEnt)
            ring.push_back(c->StartPt());
        else
            for (int k = 0; k < 20; ++k)
                ring.push_back(c->PointAtParam(k * 0.05));
    }
    if (m) {
        for (PnGePoint& p : ring)
            p = *m * p;
        if (last)
            ring.push_back(*m * last->EndPt());
    }
    return ring;
}

// Scales from the view's lower left corner and flips y, as device rows run downwards. With
// m_vdcMin at 0,0, a ratio of 2 and a height of 100, the point (10, 20) lands on (20, 60). The
// result stays fractional.
dvp::DvPointF pngl::DeviceF(const PnGL& gl, const PnGePoint& p) {
    return {(p.x - gl.m_vdcMin.x) * gl.m_screenRatio,
            static_cast<double>(gl.m_nHeight) - (p.y - gl.m_vdcMin.y) * gl.m_screenRatio};
}

void pngl::GLShape(unsigned mode, const PnGePoint* points, std::size_t count) {
    glBegin(mode);
    for (std::size_t i = 0; i < count; ++i)
        glVertex2d(points[i].x, points[i].y);
    glEnd();
}

namespace {

std::vector<dvp::DvPointF> Device(const PnGL& gl, const std::vector<PnGePoint>& ring) {
    std::vector<dvp::DvPointF> out;
    for (const PnGePoint& p : ring)
        out.push_back(pngl::DeviceF(gl, p));
    return out;
}

} // namespace

// Null, not an identity matrix, means no transform; BoundaryRing adds the end of the last curve
// only when it gets a matrix.
void PnGL::FillArea(PnListTemplate<void*>* curves, short colour, int brushStyle) {
    FillAreaThrough(curves, nullptr, colour, brushStyle);
}

void PnGL::FillArea(PnListTemplate<void*>* curves, const PnGeMatrix& m, short colour,
                    int brushStyle) {
    FillAreaThrough(curves, &m, colour, brushStyle);
}

// Plotting is tested first and hands the curves on unsampled; OpenGL and the painting layer share
// the sampled ring. Colour -10 and lists of fewer than three curves draw nothing.
void PnGL::FillAreaThrough(PnListTemplate<void*>* curves, const PnGeMatrix* m, short colour,
                           int brushStyle) {
    if (!curves || curves->GetCount() <= 2 || colour == -10)
        return;
    if (Plotting()) {
        PLUFillArea(curves, m ? *m : PnGeMatrix(), colour, brushStyle);
        return;
    }
    const std::vector<PnGePoint> ring = pngl::BoundaryRing(curves, m);
    // Colour -5 goes to the painting layer even while OpenGL is active.
    if (gvDisplay.m_bGLActive && colour != -5) {
        SetGLAttrib(colour, nullptr, 0.0, 1.0);
        // The winding rule: the union of the ring's own loops.
        for (const auto& t : pngl::Triangles(pngl::WindingRings(ring))) {
            pngl::GLShape(GL_TRIANGLES, t.data(), t.size());
        }
        return;
    }
    if (!m_pDC)
        return;
    dvp::DvBrush* brush = dvp::DvCreateSolidBrush(AreaColour(*this, colour));
    dvp::DvBrush* oldBrush = m_pDC->SelectBrush(brush);
    dvp::DvPen* oldPen = GetPen(colour, 0.0, dvp::DV_PS_SOLID);
    // FillPolygons takes all points in one run plus a count per ring: rings of 4 and 3 points
    // become 7 points with counts 4 and 3.
    std::vector<dvp::DvPointF> pts;
    std::vector<int> counts;
    for (const auto& r : pngl::WindingRings(ring)) {
        const std::vector<dvp::DvPointF> d = Device(*this, r);
        pts.insert(pts.end(), d.begin(), d.end());
        counts.push_back(static_cast<int>(d.size()));
    }
    if (!counts.empty())
        m_pDC->FillPolygons(pts.data(), counts.data(), static_cast<int>(counts.size()));
    FreePen(oldPen);
    m_pDC->SelectBrush(oldBrush);
    dvp::DvDeleteObject(brush);
}

// The triangles go to the painting layer when kOptBlackForeground is set, otherwise to OpenGL. No
// colour is set here, so the caller must have chosen it.
void PnGL::FillLoopsByOpenGL(const std::vector<std::vector<PnGePoint>>& loops) {
    // Contour 0 the outline, the others its holes.
    const auto triangles = pngl::Triangles(loops);
    const bool gdi = (m_nOptions & kOptBlackForeground) != 0;
    for (const auto& t : triangles) {
        if (gdi) {
            if (!m_pDC)
                return;
            dvp::DvPoint px[3];
            for (int i = 0; i < 3; ++i) {
                long x = 0, y = 0;
                VDCtoDC(t[static_cast<std::size_t>(i)], x, y);
                px[i] = {static_cast<int>(x), static_cast<int>(y)};
            }
            m_pDC->Polygon(px, 3);
        } else {
            pngl::GLShape(GL_TRIANGLES, t.data(), t.size());
        }
    }
}

void PnGL::PlotNestedPolygons(short colour, const std::vector<std::vector<PnGePoint>>& contours) {
    // The qualified name reaches the free function; unqualified, the member would call itself.
    pngl::PlotNestedPolygons(colour, contours);
}

// Clips a polygon to m_clipMin and m_clipMax before filling it on whichever output is active. Mode
// 0 takes the points as one ring; other modes take them as a band, out along one side and back
// along the other.
void PnGL::DrawClippedPolyW(const PnArrayTemplate<PnGePoint>& points, short mode, int colour) {
    const int n = points.GetCount();
    std::vector<std::vector<PnGePoint>> parts;
    if (mode == 0) {
        std::vector<PnGePoint> ring;
        for (int i = 0; i < n; ++i)
            ring.push_back(points[i]);
        parts.push_back(ring);
    } else {
        if (n < 4)
            return;
        // Pairs points from both ends of the list into quads: with n = 6 they are 0, 1, 4, 5 and
        // 1, 2, 3, 4, which share the edge between 1 and 4. Each quad is clipped and filled alone.
        for (int i = 0; i + 2 <= n / 2; ++i)
            parts.push_back({points[i], points[i + 1], points[n - 2 - i], points[n - 1 - i]});
    }
    const short c = static_cast<short>(colour);
    for (const auto& part : parts) {
        const std::vector<std::vector<PnGePoint>> cut =
            pngl::ClipAreaToBox({part}, m_clipMin, m_clipMax);
        if (cut.empty())
            continue;
        if (Plotting()) {
            pngl::PlotNestedPolygons(c, cut);
        } else if (gvDisplay.m_bGLActive && c != -5) {
            SetGLAttrib(c, nullptr, 0.0, 1.0);
            for (const auto& t : pngl::Triangles(cut)) {
                pngl::GLShape(GL_TRIANGLES, t.data(), t.size());
            }
        } else if (m_pDC) {
            pngl::FillScope scope(*this, c);
            std::vector<dvp::DvPointF> pts;
            std::vector<int> counts;
            for (const auto& r : cut) {
                const std::vector<dvp::DvPointF> d = Device(*this, r);
                pts.insert(pts.end(), d.begin(), d.end());
                counts.push_back(static_cast<int>(d.size()));
            }
            m_pDC->FillPolygons(pts.data(), counts.data(), static_cast<int>(counts.size()));
        }
    }
}
