// How a multi-line draws, is picked and snapped, and breaks up: the fill
// between the outer elements, the caps, the miter lines and the elements
// with their breaks, all from the stored element points.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "pnstore/PnEntityForms.h"
#include "PnSurfGL.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/PnMdbFiler.h"

namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

// ---- pieces ---------------------------------------------------------------

PnGeArc PnDbMline::HalfCircle(const PnGePoint& a, const PnGePoint& b, const PnGeVector& out) {
    const PnGePoint c((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    const double r = a.DistanceTo(b) / 2;
    // Counter-clockwise from a to b passes a turned a quarter about c; the
    // other way round when that side is not the one the cap bulges to.
    const PnGeVector toA = a - c;
    const bool fromA = toA.PerpVec().DotProduct(out) >= 0.0;
    const PnGePoint& from = fromA ? a : b;
    double start = std::atan2(from.y - c.y, from.x - c.x) * 180.0 / kPi;
    if (start < 0)
        start += 360.0;
    double end = start + 180.0;
    if (end >= 360.0)
        end -= 360.0;
    return PnGeArc(c, r, start, end, kPeArc);
}

// Gives where each element really begins and ends: the miter point moved along the direction by
// parameter 1, or by 0 if there is none. Both lists get one point per element and are empty
// together when there are no vertices.
void PnDbMline::ElementEnds(std::vector<PnGePoint>& starts, std::vector<PnGePoint>& ends) const {
    const int n = NumVertex();
    starts.clear();
    ends.clear();
    if (n < 1)
        return;
    for (int e = 0; e < m_nElements; ++e) {
        starts.push_back(GetPointAt(0, e, GetParaValue(0, e, 1)));
        ends.push_back(GetPointAt(n - 1, e, GetParaValue(n - 1, e, 1)));
    }
}

// Decides on the caps for the box, drawing, picking and exploding, so that these agree. A cap
// appears only if both the style and the multi-line's own flag in m_caps ask for it. A closed
// multi-line, or one without a segment or an element, gets none.
PnDbMline::Caps PnDbMline::MakeCaps(const std::vector<PnGePoint>& starts,
                                    const std::vector<PnGePoint>& ends) const {
    Caps caps;
    const int n = NumVertex();
    const int c = m_nElements;
    if (m_nClosed || n < 2 || c < 1 || starts.size() < static_cast<std::size_t>(c))
        return caps;
    // The direction at the first vertex points into the line, so it is reversed to make the start
    // caps bulge outwards.
    const PnGeVector back = GetVertexDir(0) * -1.0;
    const PnGeVector ahead = GetVertexDir(n - 1);
    const auto S = [&](int e) { return starts[static_cast<std::size_t>(e)]; };
    const auto E = [&](int e) { return ends[static_cast<std::size_t>(e)]; };
    if (StartLineCap() && m_caps[0])
        caps.lines.emplace_back(S(0), S(c - 1), kPeSegment);
    if (EndLineCap() && m_caps[1])
        caps.lines.emplace_back(E(0), E(c - 1), kPeSegment);
    if (StartOuterArcCap() && c >= 2 && m_caps[4])
        caps.arcs.push_back(HalfCircle(S(0), S(c - 1), back));
    if (EndOuterArcCap() && c >= 2 && m_caps[5])
        caps.arcs.push_back(HalfCircle(E(c - 1), E(0), ahead));
    if (EndInnerArcCap() && c >= 4 && m_caps[3])
        for (int i = 1; i < c - 1 - i; ++i)
            caps.arcs.push_back(HalfCircle(E(c - 1 - i), E(i), ahead));
    if (StartInnerArcCap() && c >= 4 && m_caps[2])
        for (int i = 1; i < c - 1 - i; ++i)
            caps.arcs.push_back(HalfCircle(S(i), S(c - 1 - i), back));
    return caps;
}

// Cuts one element into its visible stretches. After the miter distance, a vertex's list
// alternates between start and end distances along the segment; a start without an end carries on
// into the next segment. With entries m, 0, 3, 5 one run goes from 0 to 3 and the next begins at
// 5. The points argument must hold the element's miter points, one per vertex.
void PnDbMline::Runs(int element, const PnArrayTemplate<PnGePoint>& points,
                     std::vector<std::vector<PnGePoint>>& runs) const {
    const int n = NumVertex();
    if (n < 2 || points.GetSize() < n)
        return;
    bool open = false;
    std::vector<PnGePoint> run;
    const auto emit = [&]() {
        // A run of a single point has no length and is dropped, but it is cleared all the same so
        // that it cannot leak into the next one.
        if (run.size() >= 2)
            runs.push_back(run);
        run.clear();
    };
    for (int i = 0; i + 1 < n; ++i) {
        const int c = GetParaNum(i, element);
        // A run coming from the previous segment goes on only if this one starts at its vertex.
        // Otherwise it ends at the vertex, and the next run begins after the gap.
        if (open && (c < 2 || GetParaValue(i, element, 1) > gvMathTol)) {
            run.push_back(points[i]);
            emit();
            open = false;
        }
        for (int j = 1; j < c; ++j) {
            run.push_back(GetPointAt(i, element, GetParaValue(i, element, j)));
            if (j % 2 == 0) {
                emit();
                open = false;
            }
        }
        // The count includes the miter distance, so an even count means that the last entry is a
        // start still waiting for its end.
        if (c % 2 == 0)
            open = true;
        // The last vertex starts no segment here, so a run still open on the final one is closed
        // at the last miter point.
        if (i == n - 2 && open) {
            run.push_back(points[n - 1]);
            emit();
        }
    }
}

// Lists the points element by element, so index k stands for element k / n and vertex k % n, with
// n vertices. For n = 3, index 4 is vertex 1 of element 1. RectPick stores these indices in
// m_picked, so the order must not change.
void PnDbMline::SpecialPointsOfMent(PnArrayTemplate<PnGePoint>& points) const {
    for (int e = 0; e < m_nElements; ++e)
        ElementLine(e, points);
}

// Collects the plain lines and arcs that RectPick and Osnap test. The segments run whole from
// miter point to miter point, so a break in an element does not show here.
void PnDbMline::EnqMent(PnArrayTemplate<PnGeLine>& lines, PnArrayTemplate<PnGeArc>& arcs) const {
    const int n = NumVertex();
    for (int e = 0; e < m_nElements; ++e) {
        // Miter lines belong to inner corners only and need at least two elements to span; they
        // are added once for each element after the first.
        if (e > 0 && m_pStyle && m_pStyle->ShowMiterFlag())
            for (int i = 1; i + 1 < n; ++i)
                lines.Add(PnGeLine(GetMinPointAt(i), GetMaxPointAt(i), kPeSegment));
        for (int i = 0; i + 1 < n; ++i)
            lines.Add(PnGeLine(GetPointAt(i, e), GetPointAt(i + 1, e), kPeSegment));
        if (m_nClosed && n > 1)
            lines.Add(PnGeLine(GetPointAt(n - 1, e), GetPointAt(0, e), kPeSegment));
    }
    std::vector<PnGePoint> starts, ends;
    ElementEnds(starts, ends);
    const Caps caps = MakeCaps(starts, ends);
    for (const PnGeLine& l : caps.lines)
        lines.Add(l);
    for (const PnGeArc& a : caps.arcs)
        arcs.Add(a);
}

// ---- drawing --------------------------------------------------------------

void PnDbMline::GetColors(PnGL* gl, std::vector<std::int16_t>& colours) const {
    for (int e = 0; e < m_nElements; ++e) {
        const PsDbMlineElement* el = ElementAt(e);
        std::int16_t c = (gl && (gl->m_nFlag & PnGL::kDependentColor) && gl->m_nOwnerColor != -9)
                             ? gl->m_nOwnerColor
                             : (el ? el->color : std::int16_t{0});
        GetCurColor(c);
        colours.push_back(c);
    }
}

// Expects an outline of two equal halves: the first follows one outer element forwards, the second
// the other one backwards. The boundary is walked from the end of the first half to its start,
// across the start cap, along the second half and across the end cap.
void PnDbMline::FillMlineArea(PnGL* gl, const std::vector<PnGePoint>& outline, int colour) {
    const std::size_t k = outline.size() / 2;
    if (k < 1)
        return;
    const auto P = [&](std::size_t i) { return outline[i]; };
    std::vector<PnGeLine> lines;
    std::vector<PnGeArc> arcs;
    PnListTemplate<void*> list;
    // The list keeps pointers into these vectors, so they must not reallocate while it is filled.
    // An open outline needs 2k lines at most, a closed one 2k + 2, and there are at most two arcs,
    // one per end.
    lines.reserve(2 * k + 4);
    arcs.reserve(2);
    const auto line = [&](const PnGePoint& a, const PnGePoint& b) {
        lines.emplace_back(a, b, kPeSegment);
        list.AddTail(&lines.back());
    };
    const auto arc = [&](const PnGeArc& a) {
        arcs.push_back(a);
        list.AddTail(&arcs.back());
    };
    const std::size_t last = 2 * k - 1;
    for (std::size_t i = k - 1; i > 0; --i)
        line(P(i), P(i - 1));
    const bool open = !m_nClosed;
    const int n = NumVertex();
    // The half circle spans the first and last outline points. These are the outer elements,
    // unless Draw has put an inner pair there for an inner arc without an outer one.
    if (open && ((StartOuterArcCap() && m_caps[4]) || (StartInnerArcCap() && m_caps[2])))
        arc(HalfCircle(P(0), P(last), GetVertexDir(0) * -1.0));
    else if (open)
        line(P(0), P(last));
    for (std::size_t i = last; i > k; --i)
        line(P(i), P(i - 1));
    if (open && ((EndOuterArcCap() && m_caps[5]) || (EndInnerArcCap() && m_caps[3])))
        arc(HalfCircle(P(k), P(k - 1), GetVertexDir(n - 1)));
    else if (open)
        line(P(k), P(k - 1));
    if (!open) {
        // Both rings closed and joined there and back: the band between.
        line(P(0), P(last));
        line(P(k), P(last));
        line(P(last), P(0));
        line(P(0), P(k - 1));
    }
    std::int16_t c = (gl->m_nFlag & PnGL::kDependentColor) && gl->m_nOwnerColor != -9
                         ? gl->m_nOwnerColor
                         : static_cast<std::int16_t>(colour);
    GetCurColor(c);
    if (gl->m_nFlag & PnGL::kMatrixOn)
        gl->FillArea(&list, gl->m_matrix, c, 0);
    else
        gl->FillArea(&list, c, 0);
}

// Draws one connected stretch. A solid linetype is passed on as null, and fewer than two points
// draw nothing.
void PnDbMline::DrawElement(PnGL* gl, std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                            double width, double scale, PnArrayTemplate<PnGePoint>& points) {
    if (points.GetSize() < 2)
        return;
    if (ltype && ltype->IsSolid())
        ltype = nullptr;
    if (gl->m_nFlag & PnGL::kMatrixOn)
        gl->DrawLines(points, gl->m_matrix, colour, ltype, width, scale);
    else
        gl->DrawLines(points, colour, ltype, width, scale);
}

// Draws each visible run separately, so that nothing bridges a break.
void PnDbMline::DrawEleFromPara(PnGL* gl, std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                                double width, double scale, int element,
                                PnArrayTemplate<PnGePoint>& points) {
    std::vector<std::vector<PnGePoint>> runs;
    Runs(element, points, runs);
    for (const auto& run : runs) {
        PnArrayTemplate<PnGePoint> pts;
        for (const PnGePoint& p : run)
            pts.Add(p);
        DrawElement(gl, colour, ltype, width, scale, pts);
    }
}

short PnDbMline::Draw(PnGL* gl) {
    DrawAttrib a;
    if (!PrepareDraw(gl, a))
        return 0;
    const int n = NumVertex();
    const int c = m_nElements;
    // Past this check there is at least one segment and one element, which the code below needs
    // for Vertex(0) and colours.front().
    if (n < 2 || c < 1)
        return 0;
    // The surface draws in the plane z = 0; the 3D view lifts the drawing
    // to the multi-line's own height.
    const pnsurf::Lifted lift(*gl, Vertex(0).z);
    std::vector<std::int16_t> colours;
    GetColors(gl, colours);
    std::vector<PnGePoint> starts, ends;
    ElementEnds(starts, ends);
    // The fill is left out while the device context's raster operation is DV_R2_NOT; with no
    // device context it is drawn.
    const bool fill =
        m_pStyle && m_pStyle->FillFlag() && !(gl->m_pDC && gl->m_pDC->GetROP2() == dvp::DV_R2_NOT);
    if (fill) {
        std::vector<PnGePoint> outline;
        // One outer element forwards and the other backwards gives the two equal halves that
        // FillMlineArea splits at the middle.
        for (int i = 0; i < n; ++i)
            outline.push_back(GetPointAt(i, 0, GetParaValue(i, 0, 1)));
        for (int i = n - 1; i >= 0; --i)
            outline.push_back(GetPointAt(i, c - 1, GetParaValue(i, c - 1, 1)));
        if (!m_nClosed && c >= 4) {
            // With an inner arc but no outer one, the fill has to step in from the outer elements
            // to the second and last but one before it follows the arc.
            if (EndInnerArcCap() && m_caps[3] && !EndOuterArcCap()) {
                // The middle of the outline is the end of the line. Each pair adds one point to
                // either half, so the halves stay equal: from 2n points to 2n + 2, and to 2n + 4
                // with both ends.
                const auto k = static_cast<std::ptrdiff_t>(outline.size() / 2);
                outline.insert(outline.begin() + k,
                               {ends[1], ends[static_cast<std::size_t>(c - 2)]});
            }
            if (StartInnerArcCap() && m_caps[2] && !StartOuterArcCap()) {
                outline.insert(outline.begin(), starts[1]);
                outline.push_back(starts[static_cast<std::size_t>(c - 2)]);
            }
        }
        FillMlineArea(gl, outline, m_pStyle->FillColor());
    }
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    const std::int16_t c0 = colours.front();
    if (!m_nClosed) {
        const Caps caps = MakeCaps(starts, ends);
        for (const PnGeLine& l : caps.lines) {
            if (matrix)
                gl->DrawLine(l, gl->m_matrix, c0, nullptr, 0.0, m_dScale);
            else
                gl->DrawLine(l, c0, nullptr, 0.0, m_dScale);
        }
        for (const PnGeArc& arc : caps.arcs) {
            if (matrix)
                gl->DrawArc(arc, gl->m_matrix, c0, nullptr, a.width, m_dScale);
            else
                gl->DrawArc(arc, c0, nullptr, a.width, m_dScale);
        }
    }
    for (int e = 0; e < c; ++e) {
        PnArrayTemplate<PnGePoint> line;
        ElementLine(e, line);
        if (e > 0 && m_pStyle->ShowMiterFlag()) {
            for (int i = 1; i + 1 < n; ++i) {
                const PnGeLine miter(GetMinPointAt(i), GetMaxPointAt(i), kPeSegment);
                if (matrix)
                    gl->DrawLine(miter, gl->m_matrix, c0, nullptr, 0.0, 1.0);
                else
                    gl->DrawLine(miter, c0, nullptr, 0.0, 1.0);
            }
        }
        const PsDbMlineElement* el = ElementAt(e);
        PnDbLinetypeTableRecord* lt = el ? el->linetype : nullptr;
        if (lt == GfLtypeByLayer())
            lt = Layer() ? Layer()->Linetype() : nullptr;
        else if (lt == GfLtypeByOwner())
            GetCurLinetype(lt);
        // The layer or the current setting may itself answer with one of the two markers, which
        // are not drawable linetypes, so they become null.
        if (lt == GfLtypeByLayer() || lt == GfLtypeByOwner())
            lt = nullptr;
        const std::int16_t ce = colours[static_cast<std::size_t>(e)];
        // A closed element is drawn as a full ring with its first point repeated, and its breaks
        // are not consulted; only an open one goes through Runs.
        if (m_nClosed) {
            line.Add(line[0]);
            DrawElement(gl, ce, lt, 0.0, m_dScale, line);
        } else {
            DrawEleFromPara(gl, ce, lt, 0.0, m_dScale, e, line);
        }
    }
    return 1;
}

// ---- picking and snapping -----------------------------------------------------

short PnDbMline::IsPtOnTwoPoints(const PnGePoint& p, const PnGePoint& a, const PnGePoint& b,
                                 double tol, double& distance) {
    if (p.x < std::min(a.x, b.x) - tol || p.x > std::max(a.x, b.x) + tol ||
        p.y < std::min(a.y, b.y) - tol || p.y > std::max(a.y, b.y) + tol)
        return 0;
    const double c = (b.y - a.y) * (p.x - a.x) - (b.x - a.x) * (p.y - a.y);
    const double len2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    if (std::abs(c) >= tol && (len2 <= 0.0 || c * c / len2 >= tol * tol))
        return 0;
    // This is the straight distance from a to p, not the projection onto the segment, and it is
    // set only on a hit.
    distance = p.DistanceTo(a);
    return 1;
}

short PnDbMline::IsOnPtArray(const PnArrayTemplate<PnGePoint>& points, const PnGePoint& p,
                             double tol) {
    for (int i = 0; i + 1 < points.GetSize(); ++i)
        if (PnGeLine(points[i], points[i + 1], kPeSegment).IsOn(p, tol))
            return 1;
    return 0;
}

// Tests elements and caps after a quick check against the box. Elements count as unbroken here,
// while the caps come from the same MakeCaps that Draw uses.
short PnDbMline::IsOn(const PnGePoint& p, double tol) {
    if (pnent::OutsideBox(*this, p, tol))
        return 0;
    for (int e = 0; e < m_nElements; ++e) {
        PnArrayTemplate<PnGePoint> line;
        ElementLine(e, line);
        if (m_nClosed && line.GetSize() > 0)
            line.Add(line[0]);
        if (IsOnPtArray(line, p, tol))
            return 1;
    }
    std::vector<PnGePoint> starts, ends;
    ElementEnds(starts, ends);
    const Caps caps = MakeCaps(starts, ends);
    for (const PnGeLine& l : caps.lines)
        if (l.IsOn(p, tol))
            return 1;
    for (const PnGeArc& a : caps.arcs)
        if (a.IsOn(p, tol))
            return 1;
    return 0;
}

// Reports the first hit, going through the segments in order and the elements within each, so
// where several lie within tol the lowest segment wins. The outputs stay untouched on a miss, and
// the closing segment of a closed multi-line is not searched.
short PnDbMline::IsOn(const PnGePoint& p, double tol, int& element, int& segment,
                      double& distance) const {
    for (int i = 0; i + 1 < NumVertex(); ++i)
        for (int e = 0; e < m_nElements; ++e)
            if (IsPtOnTwoPoints(p, GetPointAt(i, e), GetPointAt(i + 1, e), tol, distance)) {
                element = e;
                segment = i;
                return 1;
            }
    return 0;
}

int PnDbMline::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                        unsigned short** stretch) {
    if (stretch)
        *stretch = nullptr;
    // Two bits choose the test. For 0x20 the box serves only to rule out a multi-line lying wholly
    // to one side; for the others a box wholly inside is a hit at once, and for 0 it is the only
    // way to hit.
    const int pick = mode & 0x30;
    PnGePoint lo, hi;
    PnDbEntity::GetMBox(lo, hi);
    // An inverted box belongs to a multi-line without vertices, which cannot be picked.
    if (lo.x > hi.x)
        return 0;
    if (pick == 0x20) {
        if ((hi.x < p1.x && hi.x < p2.x) || (hi.y < p1.y && hi.y < p2.y) ||
            (lo.x > p1.x && lo.x > p2.x) || (lo.y > p1.y && lo.y > p2.y))
            return 0;
    } else {
        // Takes p1 as the lower left corner, p2 for the right side and p3 for the top. With (0,0),
        // (10,0) and (10,10), a box from (2,2) to (8,8) is inside; one touching an edge is not.
        if (lo.x > p1.x && lo.y > p1.y && hi.x < p2.x && hi.y < p3.y)
            return 1;
        if (pick == 0)
            return 0;
    }
    count = 0;
    m_picked.clear();
    // In this mode the points are picked, not the lines: the indices stay in m_picked and the
    // caller gets their number in count.
    if ((mode & 0x600) == 0x200) {
        // Every point taken by its index: a bit mask would alias points
        // 32 apart.
        PnArrayTemplate<PnGePoint> pts;
        SpecialPointsOfMent(pts);
        for (int k = 0; k < pts.GetSize(); ++k)
            if (GfRectPickPoint(mode, pts[k], p1, p2, p3))
                m_picked.push_back(k);
        count = static_cast<int>(m_picked.size());
        return count > 0 ? 1 : 0;
    }
    if (pick == 0x30) {
        std::printf("Unknown pickFlag & PICK_TWO_MASK [%d](RectPickDent())\n", pick);
        return 0;
    }
    PnArrayTemplate<PnGeLine> lines;
    PnArrayTemplate<PnGeArc> arcs;
    EnqMent(lines, arcs);
    int unused = 0;
    for (int i = 0; i < lines.GetSize(); ++i)
        if (lines[i].RectPick(mode, p1, p2, p3, unused, nullptr))
            return 1;
    for (int i = 0; i < arcs.GetSize(); ++i)
        if (arcs[i].RectPick(mode, p1, p2, p3, unused, nullptr))
            return 1;
    return 0;
}

// Needs an array of at least two points, because pts[1] is passed on to each piece. The snapped
// point replaces pts[0].
short PnDbMline::Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                       int& kind) {
    if (!pts || pnent::OutsideBox(*this, pts[0], aperture))
        return 0;
    const PnGePoint p = pts[0];
    PnArrayTemplate<PnGeLine> lines;
    PnArrayTemplate<PnGeArc> arcs;
    EnqMent(lines, arcs);
    short found = 0;
    PnGePoint best = p;
    for (int i = 0; i < lines.GetSize(); ++i) {
        // Each piece gets a fresh copy, since a hit writes its snapped point into copy[0] and the
        // next piece must start from the original. dist and kind are shared by all the calls, and
        // the last piece to report a hit supplies the point.
        PnGePoint copy[2] = {p, pts[1]};
        if (lines[i].Osnap(m, copy, mode, aperture, dist, kind)) {
            best = copy[0];
            found = 1;
        }
    }
    for (int i = 0; i < arcs.GetSize(); ++i) {
        PnGePoint copy[2] = {p, pts[1]};
        if (arcs[i].Osnap(m, copy, mode, aperture, dist, kind)) {
            best = copy[0];
            found = 1;
        }
    }
    if (found) {
        // Without a hit on any piece, mode bit 0x20 still accepts a point lying on the multi-line;
        // pts[0] then stays where it was.
        pts[0] = best;
    } else if ((mode & 0x20) && IsOn(p, aperture)) {
        found = 1;
        kind = 5;
    }
    return found;
}

// ---- explode --------------------------------------------------------------

void PnDbMline::ExplodeLine(PnObList& out, const PnDbObject* owner, const PnGePoint& a,
                            const PnGePoint& b, std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                            double ltScale) const {
    out.AddTail(
        new PnDbLine(owner, colour, ltype, LineWidth(), ltScale, Layer(), a, b, kPeSegment));
}

short PnDbMline::Explode(PnObList& out, const PnDbObject* owner) {
    return ExplodeMline(out, owner);
}

// Appends separate lines and arcs for what the multi-line shows and leaves the multi-line itself
// unchanged. It returns 1 even when there is nothing to break up and out gets nothing.
short PnDbMline::ExplodeMline(PnObList& out, const PnDbObject* owner) {
    const int n = NumVertex();
    const int c = m_nElements;
    if (n < 2 || c < 1)
        return 1;
    for (int e = 0; e < c; ++e) {
        const PsDbMlineElement* el = ElementAt(e);
        // Colour and linetype are taken from the style as they stand, without the resolving that
        // Draw does, so a by-layer setting passes on to the new lines.
        const std::int16_t colour = el ? el->color : std::int16_t{0};
        PnDbLinetypeTableRecord* lt = el ? el->linetype : nullptr;
        PnArrayTemplate<PnGePoint> line;
        ElementLine(e, line);
        // As in Draw, a closed element becomes a full ring, while an open one keeps its gaps by
        // way of Runs.
        if (m_nClosed) {
            line.Add(line[0]);
            for (int i = 0; i + 1 < line.GetSize(); ++i)
                ExplodeLine(out, owner, line[i], line[i + 1], colour, lt, m_dScale);
            continue;
        }
        std::vector<std::vector<PnGePoint>> runs;
        Runs(e, line, runs);
        for (const auto& run : runs)
            for (std::size_t i = 0; i + 1 < run.size(); ++i)
                ExplodeLine(out, owner, run[i], run[i + 1], colour, lt, m_dScale);
    }
    // Miters and caps take the first element's colour, as they do when drawn, but the entity's
    // line scale and not the multi-line scale used for the elements.
    const PsDbMlineElement* first = ElementAt(0);
    const std::int16_t c0 = first ? first->color : std::int16_t{0};
    if (m_pStyle && m_pStyle->ShowMiterFlag())
        for (int i = 1; i + 1 < n; ++i)
            ExplodeLine(out, owner, GetMinPointAt(i), GetMaxPointAt(i), c0, nullptr, LineScale());
    std::vector<PnGePoint> starts, ends;
    ElementEnds(starts, ends);
    const Caps caps = MakeCaps(starts, ends);
    for (const PnGeLine& l : caps.lines)
        ExplodeLine(out, owner, l.StartPt(), l.EndPt(), c0, nullptr, LineScale());
    for (const PnGeArc& a : caps.arcs)
        out.AddTail(new PnDbArc(owner, c0, nullptr, LineWidth(), LineScale(), Layer(), kPeArc,
                                a.CenterPt(), a.Radius(), a.StartAngle(), a.EndAngle()));
    return 1;
}
