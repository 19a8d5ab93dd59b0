// Text placed and drawn on the display: SHX and TrueType texts, text
// geometry lists with their fills, and the frames and boxes of texts.
#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <set>

#include "pnstore/PnGLBand.h"
#include "pnstore/PnTextFill.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnShxText.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnTextDraw.h"
#include "pnstore/PnTrueType.h"
#include "pnstore/PnVectorFont.h"
#include "pnstore/PnVectorGlyphs.h"

namespace {

// Factor from degrees to radians: angles are held in degrees here, while sin, cos and tan take
// radians.
constexpr double kDeg = std::numbers::pi / 180.0;

// Works on its own copy, so the caller's name keeps its case. The cast to unsigned char is needed
// because tolower is undefined for negative values, which bytes from 0x80 up become where char is
// signed.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Plotting() {
    // A null gp counts as not plotting.
    return gp && gp->m_bPlotting;
}

// The layout, laid out at the insertion point, scaled, mirrored about the
// vertical through it and turned about it, then through the text's matrix.
PnGeMatrix Placement(const PnGeMatrix& m, const PnGePoint& p, double sx, double sy, short mirror,
                     double angle) {
    const PnGeMatrix s = PnGeMatrix::Scaling(sx, sy, p);
    // The mirror maps x to 2 * p.x - x: with p.x = 10 a point at 13 goes to 7, and p itself stays
    // where it is.
    const PnGeMatrix f = mirror ? PnGeMatrix(-1.0, 0.0, 2.0 * p.x, 0.0, 1.0, 0.0) : PnGeMatrix();
    const PnGeMatrix r = PnGeMatrix::Rotation(angle, p);
    // The rightmost factor acts first. The mirror must come before the turn: done after it,
    // mirrored text would lean to the opposite angle. Scaling, mirror and turn all hold p fixed,
    // so the insertion point ends up exactly where m puts it.
    return m * r * f * s;
}

using pnfonts::Through;

// Which faces were found missing: each is told once.
std::set<std::string>& MissingFaces() {
    // Lives as long as the process. Callers use the result of insert: only the first insertion of
    // a face gives true, and with it the message.
    static std::set<std::string> faces;
    return faces;
}

// Points of a curve for outlines and fills, by the flatness of Beziers
// (tolerances 10, 5 and 1 pixels); arcs and splines by a fixed division.
void AddPoints(const PnGeEntity* e, const double tol[3], std::vector<PnGePoint>& c) {
    // Appends to the contour in c. The first piece also gives its start; later pieces add only the
    // points after their start, which relies on each piece beginning where the one before ended. A
    // piece that begins elsewhere is joined by a straight chord.
    switch (e->EntType()) {
    case kPeLineEnt: {
        const auto* l = static_cast<const PnGeLine*>(e);
        if (c.empty())
            c.push_back(l->StartPt());
        c.push_back(l->EndPt());
        break;
    }
    case kPeBezierEnt: {
        const auto* b = static_cast<const PnGeBezier*>(e);
        const PnGePoint a = b->StartPt(), z = b->EndPt();
        if (c.empty())
            c.push_back(a);
        PnGePoint mid;
        b->BezPoint(0.5, mid);
        // How far the curve bows: the distance from its middle point to the middle of its chord.
        const double flat = mid.DistanceTo((a + z) * 0.5);
        // With tolerances 10, 5 and 1 a bow of 7 gives 5 steps, so four points between the ends; a
        // bow of 0.5 gives 1 step, the plain chord.
        int steps = flat > tol[0] ? 10 : flat > tol[1] ? 5 : flat > tol[2] ? 2 : 1;
        for (int i = 1; i < steps; ++i) {
            PnGePoint p;
            b->BezPoint(static_cast<double>(i) / steps, p);
            c.push_back(p);
        }
        // The stored end is added instead of a computed one, so the next piece joins without a
        // rounding gap.
        c.push_back(z);
        break;
    }
    case kPeArcEnt:
    case kPeSplineEnt: {
        const auto* k = static_cast<const PnGeCurve*>(e);
        PnGePoint s = k->PointAtParam(0.0);
        const auto* g = dynamic_cast<const PnGlyphArc*>(e);
        // A glyph arc with a negative direction is walked from parameter 1 down to 0, so that its
        // points follow the run of the contour. Walked forwards, the contour would jump to the
        // arc's far end and come back.
        const bool back = g && g->m_direction < 0;
        if (c.empty())
            c.push_back(k->PointAtParam(back ? 1.0 : 0.0));
        (void)s;
        constexpr int kSteps = 24;
        for (int i = 1; i <= kSteps; ++i) {
            const double t = static_cast<double>(i) / kSteps;
            // At i = 6 of 24 the parameter is 0.25, or 0.75 for an arc walked backwards.
            c.push_back(k->PointAtParam(back ? 1.0 - t : t));
        }
        break;
    }
    default:
        break;
    }
}

void Box(const std::vector<PnGePoint>& c, PnGePoint& lo, PnGePoint& hi) {
    // Needs at least one point: front() of an empty contour is undefined.
    lo = hi = c.front();
    for (const PnGePoint& p : c) {
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    }
}

// The contours grouped into outlines with their holes: a contour whose box
// lies strictly inside another's is a hole of the first such.
std::vector<std::vector<std::vector<PnGePoint>>>
Nest(const std::vector<std::vector<PnGePoint>>& contours) {
    const std::size_t n = contours.size();
    std::vector<PnGePoint> lo(n), hi(n);
    for (std::size_t i = 0; i < n; ++i)
        Box(contours[i], lo[i], hi[i]);
    // All four comparisons are strict, so two contours can't each lie inside the other, and
    // contours with equal boxes stay separate outlines.
    auto inside = [&](std::size_t a, std::size_t b) {
        return lo[a].x > lo[b].x && lo[a].y > lo[b].y && hi[a].x < hi[b].x && hi[a].y < hi[b].y;
    };
    std::vector<long> parent(n, -1);
    for (std::size_t l = 0; l < n; ++l)
        for (std::size_t i = 0; i < n && parent[l] < 0; ++i)
            if (i != l && inside(l, i))
                parent[l] = static_cast<long>(i);
    std::vector<std::vector<std::vector<PnGePoint>>> out;
    for (std::size_t l = 0; l < n; ++l) {
        // Skips a contour whose container is itself uncontained: it comes out as a hole in that
        // container's group. For contours in the order hole, outer, island the parents can be 1,
        // -1, 0: the hole is skipped, the outer takes it along, and the island starts a group of
        // its own.
        if (parent[l] >= 0 && parent[static_cast<std::size_t>(parent[l])] < 0)
            continue;
        // An island inside a hole is an outline again.
        std::vector<std::vector<PnGePoint>> group{contours[l]};
        for (std::size_t i = 0; i < n; ++i)
            if (parent[i] == static_cast<long>(l))
                group.push_back(contours[i]);
        out.push_back(std::move(group));
    }
    return out;
}

// The contours of the glyph a glyph list is at, through the matrix: kept
// while a glyph that may be filled runs and the fill flag is set.
class GlyphFill {
public:
    // The matrix is held by reference and must outlive this object.
    GlyphFill(const PnGeMatrix& m, short fill) : m_(m), fill_(fill != 0) {}

    // Takes a marker; true when a glyph with contours to fill ended (fill
    // them, then call Ended).
    bool Marker(std::uintptr_t kind) {
        switch (kind) {
        case kGeoFillGlyph:
            // The choice holds until the next fill or stroke marker: the end of a glyph does not
            // reset it, so a following glyph without such a marker is treated like the one before.
            hatch_ = fill_;
            return false;
        case kGeoStrokeGlyph:
            hatch_ = false;
            return false;
        case kGeoEndContour:
            // A new contour is opened only after one that has points, so repeated end markers
            // don't pile up empty contours.
            if (hatch_ && !contours.back().empty())
                contours.emplace_back();
            return false;
        default:
            // Marks other than the three above count as the end of a glyph. The contours are left
            // in place here so the caller can still fill them.
            ended_ = true;
            return hatch_;
        }
    }
    // Starts the next glyph's contours once one has ended.
    void Ended() {
        // May be called after every marker: unless a glyph has ended it changes nothing, so the
        // contours of a running glyph survive its inner markers.
        if (ended_)
            contours.assign(1, {});
        ended_ = false;
    }
    // A piece of the glyph running now.
    void Add(const PnGeEntity* e, const double tol[3]) {
        if (!hatch_)
            return;
        // With the identity the points can be taken from the piece directly, without a copy.
        if (m_ == PnGeMatrix::m_Identity) {
            AddPoints(e, tol, contours.back());
            return;
        }
        // The matrix is applied to a copy, so the list's own piece stays as it was and can still
        // be drawn through the matrix.
        std::unique_ptr<PnGeEntity> copy(e->Copy());
        PnGeEntity* moved = copy->Xform(m_);
        // Xform may hand back the object it was called on or a different one. Only a different one
        // gets a second owner, else the copy would be deleted twice; on null the copy is used.
        std::unique_ptr<PnGeEntity> other(moved && moved != copy.get() ? moved : nullptr);
        AddPoints(other ? other.get() : copy.get(), tol, contours.back());
    }

    // Starts as one empty contour and is never left without one, which the calls of back() depend
    // on.
    std::vector<std::vector<PnGePoint>> contours{1};

private:
    const PnGeMatrix& m_;
    bool fill_;
    bool hatch_ = false;
    bool ended_ = false;
};

} // namespace

// Each group from Nest goes down as one set of loops, the outline first and its holes after it, so
// the holes are handled together with the outline they belong to.
void PnGL::DrawTextByOpenGL(const std::vector<std::vector<PnGePoint>>& contours) {
    for (const auto& group : Nest(contours))
        FillLoopsByOpenGL(group);
}

namespace {

using pnfonts::FillContours;

// The outline of the contours as lines on the current output.
void StrokeContours(PnGL& gl, const std::vector<std::vector<PnGePoint>>& contours, short colour) {
    // Joins neighbouring points only and does not close the contour: it looks closed when its last
    // point repeats the first. Contours of no or one point draw nothing, as i starts at 1.
    for (const auto& c : contours)
        for (std::size_t i = 1; i < c.size(); ++i)
            gl.DrawLine(PnGeLine(c[i - 1], c[i], kPeSegment), colour, nullptr, 0.0, 1.0);
}

} // namespace

// Collects the whole list as point contours, glyph by glyph, and draws each glyph at its end
// marker: the fill first when asked for, then the outline over it. The pieces go through the
// matrix before they are divided, so flatness is judged at the placed size. A null list or the
// colour -10 draws nothing.
void PnGL::DrawTextTTFGeoList(const PnGeMatrix& m, short fill, PnGeoEntList* list, short colour) {
    if (!list || colour == -10)
        return;
    double tol[3] = {0.0, 0.0, 0.0};
    DLtoVDL(10, tol[0]);
    DLtoVDL(5, tol[1]);
    DLtoVDL(1, tol[2]);
    if (Plotting())
        for (double& t : tol)
            t *= 0.025;
    const bool identity = m == PnGeMatrix::m_Identity;
    std::vector<std::vector<PnGePoint>> contours(1);
    // The outline's lines take their pens one by one.
    auto endGlyph = [&] {
        if (fill)
            FillContours(*this, contours, colour);
        StrokeContours(*this, contours, colour);
        // The next glyph starts from one empty contour, ready for back().
        contours.assign(1, {});
    };
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        PnGeEntity* e = list->GetNext(pos);
        // Markers travel in the list among the pieces, so they are sorted out before e is used as
        // geometry.
        if (GfIsGeoMarker(e)) {
            if (GfGeoMarkerOf(e) == kGeoEndContour && !contours.back().empty())
                contours.emplace_back();
            else if (GfGeoMarkerOf(e) == kGeoEndGlyph)
                endGlyph();
            continue;
        }
        if (!identity) {
            std::unique_ptr<PnGeEntity> copy(e->Copy());
            PnGeEntity* moved = copy->Xform(m);
            std::unique_ptr<PnGeEntity> other(moved && moved != copy.get() ? moved : nullptr);
            AddPoints(other ? other.get() : copy.get(), tol, contours.back());
        } else {
            AddPoints(e, tol, contours.back());
        }
    }
    // Draws a last glyph that has no end marker. After a marker only one empty contour is left,
    // which has no outline to draw.
    endGlyph();
}

namespace {
void ExplodeList(PnGL& gl, const PnGeMatrix& m, const PnGeoEntList& list, short fill, short colour,
                 PnDbEntityList* made);
} // namespace

// Mode 0 turns the list into entities for made; mode 1 draws it. When drawing outside a plot, the
// strokes run in batches opened by begin and closed by end: a run of GL lines, or points gathered
// for DrawTextPoly. Each filled glyph closes the batch, fills, and opens a new one. Plots use no
// batches and no shared pen.
void PnGL::DrawTextGeoList(const PnGeMatrix& m, PnGeoEntList* list, short mode, short fill,
                           short colour, PnDbEntityList* made) {
    if (!list || colour == -10)
        return;
    if (mode == 0) {
        ExplodeList(*this, m, *list, fill, colour, made);
        return;
    }
    // Modes other than 0 and 1 draw nothing.
    if (mode != 1)
        return;
    double tol[3] = {0.0, 0.0, 0.0};
    DLtoVDL(10, tol[0]);
    DLtoVDL(5, tol[1]);
    DLtoVDL(1, tol[2]);
    // The colour -5 takes the pen path even while OpenGL is active.
    const bool gl = gvDisplay.m_bGLActive && colour != -5;
    dvp::DvPen* old = nullptr;
    auto begin = [&] {
        if (Plotting())
            return;
        if (gl) {
            // The attributes are set before glBegin, since OpenGL accepts few state changes until
            // glEnd.
            SetGLAttrib(colour, nullptr, 0.0, 1.0);
            m_bDrawTextByPolyline = 2;
            glBegin(GL_LINES);
        } else {
            // The points of the batch before must go, or they would be drawn again with this one.
            m_txtPtArr.clear();
            m_bDrawTextByPolyline = 1;
        }
    };
    auto end = [&] {
        if (Plotting())
            return;
        if (gl) {
            glEnd();
        } else {
            DrawTextPoly();
        }
        // m_bDrawTextByPolyline is 2 in a GL batch, 1 in a gathered one, and back to 0 once a
        // batch is closed.
        m_bDrawTextByPolyline = 0;
    };
    // One pen serves the whole text: taken before the first batch and given back after the last
    // has been drawn. For OpenGL and plots old stays null.
    if (!gl && !Plotting())
        old = GetPen(colour, 0.0, dvp::DV_PS_SOLID);
    begin();
    GlyphFill glyph(m, fill);
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        PnGeEntity* e = list->GetNext(pos);
        if (GfIsGeoMarker(e)) {
            if (glyph.Marker(GfGeoMarkerOf(e))) {
                // The fill goes between the glyph's strokes.
                end();
                // The batch has to be closed by now, as a fill can't start its own GL primitive
                // between glBegin and glEnd. The contours must be used before Ended() below clears
                // them.
                FillContours(*this, glyph.contours, colour);
                begin();
            }
            glyph.Ended();
            continue;
        }
        // Keeps the piece for the fill; the switch then draws the same piece as a stroke, so
        // filled glyphs have their lines too.
        glyph.Add(e, tol);
        switch (e->EntType()) {
        case kPeLineEnt:
            DrawLine(*static_cast<PnGeLine*>(e), m, colour, nullptr, 0.0, 1.0);
            break;
        case kPeArcEnt: {
            // Chords by the arc's length on screen: 10 to 100 of them.
            const auto* a = static_cast<const PnGeArc*>(e);
            long px = 0;
            VDLtoDL(a->Length() * std::fabs(m(1, 1)), px);
            // One chord for every 2 pixels, within the limits: an arc of 60 pixels gets 30 chords,
            // one of 8 pixels gets 10 and one of 500 gets 100.
            const int n = std::clamp<int>(static_cast<int>(px / 2), 10, 100);
            PnGePoint prev = a->PointAtParam(0.0);
            for (int i = 1; i <= n; ++i) {
                const PnGePoint p = a->PointAtParam(static_cast<double>(i) / n);
                DrawLine(PnGeLine(prev, p, kPeSegment), m, colour, nullptr, 0.0, 1.0);
                prev = p;
            }
            break;
        }
        case kPeSplineEnt:
            DrawSpline(*static_cast<PnGeSpline*>(e), m, colour, nullptr, 0.0, 1.0);
            break;
        case kPeBezierEnt: {
            PnGeSpline s;
            // Beziers are drawn as splines; the converted curve lives only for this call.
            s.SetFromBezier(static_cast<PnGeBezier*>(e));
            DrawSpline(s, m, colour, nullptr, 0.0, 1.0);
            break;
        }
        default:
            break;
        }
    }
    end();
    FreePen(old);
}

namespace {

// The pieces of a list as line and arc entities in the colour, through the
// matrix: lines that have a length, arcs that stay arcs, and the chords of
// the other curves. With the fill flag a glyph that may be filled also
// gives a hatch entity of its contours (holes by their boxes).
void ExplodeList(PnGL& gl, const PnGeMatrix& m, const PnGeoEntList& list, short fill, short colour,
                 PnDbEntityList* made) {
    // The tolerances serve the contours of the fill only; the strokes below use fixed divisions.
    double tol[3] = {0.0, 0.0, 0.0};
    gl.DLtoVDL(10, tol[0]);
    gl.DLtoVDL(5, tol[1]);
    gl.DLtoVDL(1, tol[2]);
    GlyphFill glyph(m, fill);
    auto line = [&](const PnGePoint& a, const PnGePoint& b) {
        const PnGePoint p = Through(m, a), q = Through(m, b);
        // The length is tested after the matrix, so a piece that the matrix shrinks to a point
        // gives no entity either.
        if (p.DistanceTo(q) > gvGeoTol)
            if (PnDbEntity* e = pnfonts::NewLine(colour, p, q, kPeSegment))
                pnfonts::Keep(made, e);
    };
    double scale = 0.0, angle = 0.0;
    // Under such a matrix a circle stays a circle. Under one that scales by 2 across and 1 up it
    // becomes an ellipse, which an arc entity can't hold, so arcs are then cut into chords below.
    const bool similar = m.CheckNormal(scale, angle) != PnGeMatrix::kNotNormal;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const PnGeEntity* e = list.GetNext(pos);
        if (GfIsGeoMarker(e)) {
            // Marker has to stand before the test of made: it must see each marker to keep its
            // state, even when there is no list to take the hatch.
            if (glyph.Marker(GfGeoMarkerOf(e)) && made)
                FillContours(gl, glyph.contours, colour, made);
            glyph.Ended();
            continue;
        }
        glyph.Add(e, tol);
        if (e->EntType() == kPeLineEnt) {
            const auto* l = static_cast<const PnGeLine*>(e);
            line(l->StartPt(), l->EndPt());
        } else if (e->EntType() == kPeArcEnt && similar) {
            // The list is const, so a copy of the arc is moved, and the entity is made from the
            // values after the move.
            PnGeArc a(*static_cast<const PnGeArc*>(e));
            a.Xform(m);
            if (PnDbEntity* arc = pnfonts::NewArc(colour, a.ArcType(), a.CenterPt(), a.Radius(),
                                                  a.StartAngle(), a.EndAngle()))
                pnfonts::Keep(made, arc);
        } else if (const auto* c = dynamic_cast<const PnGeCurve*>(e)) {
            constexpr int kChords = 16;
            PnGePoint prev = c->PointAtParam(0.0);
            if (e->EntType() == kPeBezierEnt)
                prev = c->StartPt();
            for (int i = 1; i <= kChords; ++i) {
                PnGePoint p;
                const double t = static_cast<double>(i) / kChords;
                if (e->EntType() == kPeBezierEnt)
                    static_cast<const PnGeBezier*>(e)->BezPoint(t, p);
                else
                    p = c->PointAtParam(t);
                line(prev, p);
                prev = p;
            }
        }
    }
}

// The placed list on the output: OpenGL, the painting layer with one pen
// when the text lies inside the view, else entity by entity (clipped).
void DrawPlaced(PnGL& gl, const PnGeoEntList& list, const PnGePoint* box, short colour) {
    // The list and the four corners must both be in final coordinates, with the text's matrix
    // already applied. Nothing here applies it again, which is why the last call passes an
    // identity matrix.
    if (gvDisplay.m_bGLActive && colour != -5) {
        gl.SetGLAttrib(colour, nullptr, 0.0, 1.0);
        gl.DrawGeoEntList(&list);
        return;
    }
    // The corners may be turned or mirrored, so none can be taken as the lowest; the upright box
    // around all four is compared with the view.
    PnGePoint lo = box[0], hi = box[0];
    for (int i = 1; i < 4; ++i) {
        lo.x = std::min(lo.x, box[i].x);
        lo.y = std::min(lo.y, box[i].y);
        hi.x = std::max(hi.x, box[i].x);
        hi.y = std::max(hi.y, box[i].y);
    }
    // Text that only touches the edge of the view counts as not inside and takes the clipped way.
    const bool inside = lo.x > gl.m_clipMin.x && lo.y > gl.m_clipMin.y && hi.x < gl.m_clipMax.x &&
                        hi.y < gl.m_clipMax.y;
    if (inside && !Plotting() && gl.m_pDC) {
        dvp::DvPen* old = gl.GetPen(colour, 0.0, dvp::DV_PS_SOLID);
        gl.DrawGeoEntList(&list);
        gl.FreePen(old);
        return;
    }
    GfDrawGeoList(&gl, PnGeMatrix(), &list, colour, nullptr, 0.0, 1.0);
}

// Text too small to read on screen draws as its box.
bool Small(PnGL& gl, double height, const PnGeMatrix& m) {
    long px = 0;
    // The root of the determinant is the mean scale of the matrix: scaling by 4 across and 1 up
    // gives 2, so a height of 3 counts as 6. A mirroring matrix has a negative determinant, hence
    // fabs. Plots and prints keep their text at any size.
    gl.VDLtoDL(height * std::sqrt(std::fabs(m.Det())), px);
    return px < gvDisplay.m_nTextBoxPixels && !Plotting() && !gl.m_bPrinting;
}

} // namespace

// Lays the text out at the insertion point, moves the list to its final place in one step and
// hands it to DrawPlaced. With a box given, text that is too small on screen becomes that box and
// no font is looked up.
void PnGL::DrawShxText(const std::string& text, const PnDbTextStyleTableRecord* style,
                       double height, double width, double slant, short, double angle, short mirror,
                       const PnGePoint&, const PnGePoint& insertion, const PnGePoint* box,
                       const PnGeMatrix& m, short colour) {
    if (text.empty() || !style || colour == -10)
        return;
    if (box && Small(*this, height, m)) {
        DrawTextBox(box, m, colour);
        return;
    }
    // The names are looked for as stored (a folder in them keeps its case).
    const std::string latin = style->EngFontName();
    std::string big = style->KorFontName();
    if (big.empty())
        big = "korsimple.shx";
    // Case is ignored here only. Nothing is drawn when neither name holds ".shx"; an empty second
    // name passes because its default holds it.
    if (Lower(latin).find(".shx") == std::string::npos &&
        Lower(big).find(".shx") == std::string::npos)
        return;
    // Declared before the list, so it ends after it: locals are destroyed in reverse order.
    PnGlyphPoolScope scope;
    PnGeoEntList list;
    PnGePoint lo, hi;
    // The layout is scaled up afterwards, so the character gap goes in as a share of the height: a
    // gap of 0.5 at height 2.5 is passed as 0.2.
    GfGetShxTextGeoList(0, text, latin, big, insertion, slant, style->LineGap(),
                        style->CharGap() / height, lo, hi, &list, 0);
    const PnGeMatrix placed = Placement(m, insertion, width, height, mirror, angle);
    GfXformGeoList(&list, placed);
    PnGePoint corners[4];
    if (box) {
        // The list already carries m, so the box goes through it too before the two are used
        // together.
        for (int i = 0; i < 4; ++i)
            corners[i] = Through(m, box[i]);
    } else {
        // Measured after the placing, so these corners need no matrix.
        GfGeoListExtents(&list, lo, hi);
        corners[0] = lo;
        corners[1] = PnGePoint(hi.x, lo.y, 0.0);
        corners[2] = hi;
        corners[3] = PnGePoint(lo.x, hi.y, 0.0);
    }
    DrawPlaced(*this, list, corners, colour);
}

// Works like DrawShxText but takes its values from the text entity and has no box to fall back on
// when small. A face without a file and a face whose layout fails are both reported through the
// same set, so one face gives one message in all.
void PnGL::DrawTTFText(const PsTextEntity& t, const PnGeMatrix& m, short colour) {
    if (t.text.empty() || !t.style || colour == -10)
        return;
    const std::string face = t.style->EngFontName();
    const PsTTFont font = GfTTFontOf(face);
    if (font.file.empty()) {
        if (MissingFaces().insert(face).second)
            GfShowHostMessage(105, face);
        return;
    }
    PnGlyphPoolScope scope;
    PnGeoEntList list;
    PnGePoint lo, hi;
    const double h = t.height;
    // A height of zero or less gives no character gap instead of a division by zero.
    if (!GfGetTTFTextGeoList(0, t.text, font, t.insertion, 0.0, t.style->LineGap(),
                             h > 0.0 ? t.style->CharGap() / h : 0.0, lo, hi, &list, 1)) {
        if (MissingFaces().insert(face).second)
            GfShowHostMessage(105, face);
        return;
    }
    // The layout's capital height is 1: the text's height scales it.
    GfXformGeoList(&list, Placement(m, t.insertion, h * t.width, h, t.mirror, t.angle));
    GfGeoListExtents(&list, lo, hi);
    const PnGePoint corners[4] = {lo, PnGePoint(hi.x, lo.y, 0.0), hi, PnGePoint(lo.x, hi.y, 0.0)};
    DrawPlaced(*this, list, corners, colour);
}

namespace {

// A vector font entry that can be read, else entry 0; a font that cannot
// is told once (host strings 46 and 47), not once per character.
int Usable(short korean, int index) {
    static std::set<std::pair<short, int>> told;
    // Returns the index only when its data can be had. Entry 0 is returned below without such a
    // test, so a caller may still get a null font.
    if (index >= 0 && GfVectorFontData(korean, index))
        return index;
    if (told.insert({korean, index}).second)
        GfShowHostMessage(korean ? 46 : 47, std::to_string(index));
    return 0;
}

} // namespace

namespace {

// The characters of a vector font text drawn from the insertion point; the
// pen after the last. The full rules (DrawDbText) fill Sehangul fonts, never
// "simple.vf", and skip filled glyphs of 3D OpenGL views.
PnGePoint VectorText(PnGL& gl, const std::string& text, const PnDbTextStyleTableRecord* style,
                     double angle, short mirror, const PnGePoint& insertion, const PnGeMatrix& m,
                     short colour, bool fullRules) {
    const double h = style->Height(), w = style->Width();
    // d is the direction of writing and v points one line down: at angle 0 they are (1, 0) and (0,
    // -1).
    const PnGeVector d(std::cos(angle * kDeg), std::sin(angle * kDeg), 0.0);
    const PnGeVector v(std::sin(angle * kDeg), -std::cos(angle * kDeg), 0.0);
    const double mir = mirror ? -1.0 : 1.0;
    PnGePoint pen = insertion, lineStart = insertion;
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (b[i] == 10) {
            // A line feed goes back to the start of the line, not to the pen. With height 2 and a
            // line gap of 0.5 the next line starts 3 lower.
            lineStart = lineStart + v * (h * (style->LineGap() + 1.0));
            pen = lineStart;
            continue;
        }
        // A byte from 0x80 up takes the following byte along as one character. As the last byte of
        // the text it has no partner and is looked up alone in the other font.
        const bool pair = b[i] >= 0x80 && i + 1 < n;
        const PsVectorFont* font = pair ? GfVectorFontData(1, Usable(1, style->KorFont()))
                                        : GfVectorFontData(0, Usable(0, style->EngFont()));
        const long u = GfVectorGlyphIndex(font, b[i], pair ? b[i + 1] : 0, pair);
        if (pair)
            ++i;
        const PsVectorGlyph g = GfVectorGlyph(font, u);
        const std::string name = font ? Lower(font->name) : std::string();
        const bool proportional = pair && (name == "kormyungjo.vf" || name == "korgothic.vf");
        // Glyphs of the two proportional fonts advance 51 units more, except built-in ones.
        const double advance = g.advance + (proportional && !g.builtIn ? 51.0 : 0.0);
        bool fill = style->Fill() == 1 && (proportional || name.rfind("block", 0) == 0);
        bool skip = false;
        if (fullRules) {
            // The order matters: the test for "simple.vf" comes last and overrides both rules that
            // turn the fill on.
            if (style->Fill() != 0 && font && font->Sehangul())
                fill = true;
            if (name == "simple.vf")
                fill = false;
            skip = fill && gl.m_n3DMode == 1 && gvDisplay.m_bGLActive;
        }
        if (!skip) {
            const auto draw =
                proportional && gvDisplay.m_nAltGlyph ? &PnGL::_DrawOutlineText : &PnGL::_DrawText;
            (gl.*draw)(m, g.strokes.data(), g.strokes.size(), pen, g.yUnsigned ? 1 : 0,
                       g.xSigned ? 1 : 0, g.scale, w, h, style->Slant(), angle, mir, fill ? 1 : 0,
                       1, colour, nullptr);
        }
        // Stands outside the skip test, so a glyph left out still keeps its room. With gap 0.5,
        // width 2, advance 100 and scale 0.01 the pen moves 2.5 along the line, or 2.5 backwards
        // when mirrored.
        pen = pen + d * ((style->CharGap() + w * advance * g.scale) * mir);
    }
    return pen;
}

} // namespace

// Height and width come from the style. Small text with a box is replaced by the plain box and
// gets no frame; otherwise the frame of the style's bound type follows the characters, but only
// when a box is given.
void PnGL::DrawDbText(const std::string& text, const PnDbTextStyleTableRecord* style, double angle,
                      short mirror, const PnGePoint&, const PnGePoint& insertion,
                      const PnGePoint* box, const PnGeMatrix& m, short colour) {
    if (text.empty() || !style || colour == -10)
        return;
    const double h = style->Height();
    if (box && Small(*this, h, m)) {
        DrawTextBox(box, m, colour);
        return;
    }
    VectorText(*this, text, style, angle, mirror, insertion, m, colour, true);
    if (box)
        DrawTextBound(box, m, style->BoundType(), mirror, insertion, h, angle, colour, 1, nullptr);
}

// Returns the pen after the last character, its gap included, so a caller can go on from there;
// when nothing is drawn that is the insertion point. Unlike DrawDbText it does not test for small
// text and uses the shorter fill rules.
PnGePoint PnGL::DrawDbText1(const std::string& text, const PnDbTextStyleTableRecord* style,
                            double angle, short mirror, const PnGePoint&,
                            const PnGePoint& insertion, const PnGePoint* box, const PnGeMatrix& m,
                            short colour) {
    if (text.empty() || !style || colour == -10)
        return insertion;
    const PnGePoint pen =
        VectorText(*this, text, style, angle, mirror, insertion, m, colour, false);
    if (box)
        DrawTextBound(box, m, style->BoundType(), mirror, insertion, style->Height(), angle, colour,
                      1, nullptr);
    return pen;
}

// ---- frames and boxes --------------------------------------------------------

void PnGL::TextBoundLine(const PnGeMatrix& m, const PnGeLine& line, short colour, short mode,
                         PnDbEntityList* list) {
    // Mode 0 makes an entity from the line as given, with m left out, and takes line type, width,
    // scale and layer from the current settings. Without a database system these are none, 0, 1
    // and none. Mode 1 draws through m; other modes do nothing.
    if (mode == 0) {
        PnDbSystem* s = gpDbSystem;
        if (PnDbEntity* e =
                pnfonts::NewLine(colour, line.StartPt(), line.EndPt(), line.LineType(),
                                 s ? s->CurLineType() : nullptr, s ? s->CurWidth() : 0.0,
                                 s ? s->CurScale() : 1.0, s ? s->CurLayer() : nullptr))
            pnfonts::Keep(list, e);
    } else if (mode == 1) {
        DrawLine(line, m, colour, nullptr, 0.0, 1.0);
    }
}

void PnGL::TextBoundArc(const PnGeMatrix& m, const PnGeArc& arc, short colour, short mode,
                        PnDbEntityList* list) {
    // Same modes and defaults as in TextBoundLine, so the lines and arcs of one frame match.
    if (mode == 0) {
        PnDbSystem* s = gpDbSystem;
        if (PnDbEntity* e = pnfonts::NewArc(colour, arc.ArcType(), arc.CenterPt(), arc.Radius(),
                                            arc.StartAngle(), arc.EndAngle(),
                                            s ? s->CurLineType() : nullptr, s ? s->CurWidth() : 0.0,
                                            s ? s->CurScale() : 1.0, s ? s->CurLayer() : nullptr))
            pnfonts::Keep(list, e);
    } else if (mode == 1) {
        DrawArc(arc, m, colour, nullptr, 0.0, 1.0);
    }
}

void PnGL::DrawTextBound(const PnGePoint* c, const PnGeMatrix& m, short kind, short mirrored,
                         const PnGePoint& insertion, double height, double angle, short colour,
                         short mode, PnDbEntityList* list) {
    // Kinds outside 1 to 5 have no frame. This also means that the default case below is kind 5.
    if (kind <= 0 || kind > 5 || !c)
        return;
    // The corners run around the box: c[0] to c[1] along the text, c[0] to c[3] up it.
    PnGeVector u = c[1] - c[0], v = c[3] - c[0];
    const double w = u.Length();
    double h = v.Length();
    PnGeVector uh(1.0, 0.0, 0.0), vh(0.0, 1.0, 0.0);
    if (w > 0.001)
        uh = u * (1.0 / w);
    if (h > 0.001)
        vh = v * (1.0 / h);
    // A box without width takes its direction from the height turned by -90 degrees, and one
    // without height the other way round, with a fifth of the width as its height. If both are
    // missing, the preset axes remain.
    if (w <= 0.001)
        uh = PnGeVector(vh.y, -vh.x, 0.0);
    if (h <= 0.001) {
        vh = PnGeVector(-uh.y, uh.x, 0.0);
        h = 0.2 * w;
    }
    auto line = [&](const PnGePoint& a, const PnGePoint& b) {
        TextBoundLine(m, PnGeLine(a, b, kPeSegment), colour, mode, list);
    };
    auto arc = [&](const PnGePoint& centre, double r, double a, double b) {
        auto norm = [](double x) {
            // Brings angles into 0 up to 360, as sums like -90 or 380 occur: they become 270 and
            // 20.
            x = std::fmod(x, 360.0);
            return x < 0.0 ? x + 360.0 : x;
        };
        TextBoundArc(m, PnGeArc(centre, r, norm(a), norm(b), kPeArc), colour, mode, list);
    };
    switch (kind) {
    case 1: {
        // The line lies a tenth of the text height under the insertion point and is as long as the
        // box; for mirrored text it runs the other way.
        const PnGeVector d = vh * (0.1 * height);
        const PnGePoint a = insertion - d;
        line(a, a + (mirrored ? u * -1.0 : u));
        break;
    }
    case 2: {
        const double e = 0.2 * h;
        const PnGeVector a = uh * e, b = vh * e;
        const PnGePoint p0 = c[0] - a - b, p1 = c[1] + a - b, p2 = c[2] + a + b, p3 = c[3] - a + b;
        line(p0, p1);
        line(p1, p2);
        line(p2, p3);
        line(p3, p0);
        break;
    }
    case 3: {
        // The sides stand 0.2 h off the box, so they are 1.4 h apart and the half circles of
        // radius 0.7 h meet their ends: at h = 10 that is 14 and 7. The angle must be that of the
        // text, or the arcs turn away from the sides.
        const PnGeVector d = vh * (0.2 * h);
        line(c[1] - d, c[0] - d);
        line(c[3] + d, c[2] + d);
        arc((c[1] + c[2]) * 0.5, 0.7 * h, angle - 90.0, angle + 90.0);
        arc((c[3] + c[0]) * 0.5, 0.7 * h, angle + 90.0, angle + 270.0);
        break;
    }
    case 4:
        // Half the diagonal would just touch the corners; 0.6 leaves a margin. A box of 3 by 4 has
        // the diagonal 5 and gets a radius of 3.
        TextBoundArc(m, PnGeArc((c[0] + c[2]) * 0.5, 0.6 * std::sqrt(w * w + h * h), kPeCircle),
                     colour, mode, list);
        break;
    default: {
        // Each side is moved out by r and keeps its length; quarter circles of radius r around the
        // corners close the gaps. At c[0] the arc runs from the end of the left side to the start
        // of the lower one.
        const double r = 0.2 * h;
        const PnGeVector a = uh * r, b = vh * r;
        line(c[0] - b, c[1] - b);
        line(c[1] + a, c[2] + a);
        line(c[3] + b, c[2] + b);
        line(c[3] - a, c[0] - a);
        arc(c[0], r, angle + 180.0, angle + 270.0);
        arc(c[1], r, angle + 270.0, angle + 360.0);
        arc(c[2], r, angle, angle + 90.0);
        arc(c[3], r, angle + 90.0, angle + 180.0);
        break;
    }
    }
}

void PnGL::DrawTextBox(const PnGePoint* c, const PnGeMatrix& m, short colour) {
    if (!c)
        return;
    // The remainder joins the fourth corner back to the first.
    for (int i = 0; i < 4; ++i)
        DrawLine(PnGeLine(c[i], c[(i + 1) % 4], kPeSegment), m, colour, nullptr, 0.0, 1.0);
}

// Slants the box about the origin before drawing it with the other DrawTextBox, which applies m.
// The slant must be done in the text's own axes, so each corner is turned back by the angle,
// shifted, and turned forward again.
void PnGL::DrawTextBox(const PnGePoint* c, const PnGePoint& origin, double angle, double slant,
                       const PnGeMatrix& m, short colour) {
    if (!c)
        return;
    const double t = std::tan(slant * kDeg);
    const double ca = std::cos(angle * kDeg), sa = std::sin(angle * kDeg);
    PnGePoint s[4];
    for (int i = 0; i < 4; ++i) {
        // Into the text's own axes, sheared, and back.
        const double dx = c[i].x - origin.x, dy = c[i].y - origin.y;
        double x = ca * dx + sa * dy;
        const double y = -sa * dx + ca * dy;
        // The shift grows with the height above the base line: at a slant of 45 degrees a corner 2
        // up moves 2 along the text, and one on the line stays.
        x += t * y;
        s[i] = PnGePoint(origin.x + ca * x - sa * y, origin.y + sa * x + ca * y, c[i].z);
    }
    DrawTextBox(s, m, colour);
}
