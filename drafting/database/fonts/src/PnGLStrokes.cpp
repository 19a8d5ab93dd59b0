// Vector glyphs drawn straight from their stroke records, piece by piece,
// with the device points of the painting layer collected into polylines.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "pnstore/PnTextFill.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
// Records read from one glyph at most.
constexpr std::size_t kMaxGlyphBytes = 1024;

// The contours of the glyph being filled, in drawing coordinates; null
// while no glyph is filled.
std::vector<std::vector<PnGePoint>>* gvTextLoops = nullptr;

using pnfonts::Through;

// Adds one edge to the last contour in drawing coordinates. The start point is left out when the
// contour already ends there, so the edges A-B and B-C give the points A, B, C. It relies on the
// contour list having at least one entry, which GlyphOutput sees to.
void AddEdge(const PnGeMatrix& m, const PnGePoint& a, const PnGePoint& b) {
    if (!gvTextLoops)
        return;
    std::vector<PnGePoint>& c = gvTextLoops->back();
    const PnGePoint p = Through(m, a), q = Through(m, b);
    if (c.empty() || !(c.back() == p))
        c.push_back(p);
    c.push_back(q);
}

// Moves a point sideways in proportion to its height over the origin, so the baseline stays put.
// With t 0.5, a point 4 above it moves 2 to the right, or 2 to the left when mirror is -1.
PnGePoint Shear(PnGePoint p, double t, const PnGePoint& origin, double mirror) {
    p.x += t * (p.y - origin.y) * mirror;
    return p;
}

// Starts and ends the drawing of one glyph on the output.
struct GlyphOutput {
    PnGL& gl;
    short colour;
    short fill;
    // Mode 0 makes entities and mode 1 draws on the output.
    short mode;
    // Starts with one empty contour, since AddEdge writes to the last entry without checking for
    // one.
    std::vector<std::vector<PnGePoint>> loops{1};
    dvp::DvPen* pen = nullptr;
    bool opengl = false;

    PnDbEntityList* list;
    // Opens the output for the whole glyph: a glBegin block, or a pen and an empty point list. The
    // destructor closes it, so each way out of a drawing method ends it properly. One object may
    // live at a time, as the destructor clears the shared contour pointer.
    GlyphOutput(PnGL& g, short c, short f, short m, PnDbEntityList* l)
        : gl(g), colour(c), fill(f), mode(m), list(l) {
        if (mode == 1) {
            opengl = gvDisplay.m_bGLActive && colour != -5;
            if (opengl) {
                gl.SetGLAttrib(colour, nullptr, 0.0, 1.0);
                PnGL::m_bDrawTextByPolyline = 2;
                glBegin(GL_LINES);
            } else {
                PnGL::m_txtPtArr.clear();
                PnGL::m_bDrawTextByPolyline = 1;
                pen = gl.GetPen(colour, 0.0, dvp::DV_PS_SOLID);
            }
        }
        gvTextLoops = fill ? &loops : nullptr;
    }
    // A closed contour ends; the next starts empty.
    void Store() {
        // A second call in a row adds nothing, so no empty contour comes to lie between two filled
        // ones.
        if (fill && !loops.back().empty())
            loops.emplace_back();
    }
    ~GlyphOutput() {
        // Cleared first, since the pointer leads into this object's own contours.
        gvTextLoops = nullptr;
        // Exploded, the filled outlines join the list as hatches.
        if (mode == 0 && fill && list)
            pnfonts::FillContours(gl, loops, colour, list);
        if (mode == 1) {
            // The strokes are finished before the fill starts, because other drawing may not begin
            // inside a glBegin block; the pen is given back last.
            if (opengl)
                glEnd();
            else
                gl.DrawTextPoly();
            PnGL::m_bDrawTextByPolyline = 0;
            PnGL::m_txtPtArr.clear();
            if (fill)
                pnfonts::FillContours(gl, loops, colour);
            gl.FreePen(pen);
        }
    }
    // A copy would end the drawing and free the pen a second time.
    GlyphOutput(const GlyphOutput&) = delete;
    GlyphOutput& operator=(const GlyphOutput&) = delete;
};

// Positions are offsets from the glyph's origin, not from the record before. In both readers flag
// 0x01 ends the glyph, 0x02 ends a contour and 0x10 ends a stroke; 0x20 announces a fourth byte,
// the bulge.
struct Record {
    std::uint8_t flags;
    double x, y;
    int bulge;
};

// The next record at the offset, or false past the glyph's bytes.
bool Next(const std::uint8_t* s, std::size_t size, std::size_t at, int xSigned, int yUnsigned,
          Record& r) {
    // A record cut off by the end of the data ends the glyph as an end flag would. The last one
    // can start at offset 1021.
    if (at + 3 > size || at + 3 > kMaxGlyphBytes)
        return false;
    r.flags = s[at];
    // The two switches have opposite senses: the byte 0xFE is -2 when xSigned is set, but 254 when
    // yUnsigned is set.
    r.x = xSigned ? static_cast<signed char>(s[at + 1]) : s[at + 1];
    r.y = yUnsigned ? s[at + 2] : static_cast<signed char>(s[at + 2]);
    r.bulge = 0;
    if (r.flags & 0x20) {
        if (at + 4 > size)
            return false;
        r.bulge = static_cast<signed char>(s[at + 3]);
    }
    return true;
}

} // namespace

void PnGL::BeginTextByPolyline() {
    m_txtPtArr.clear();
    m_bDrawTextByPolyline = 1;
}

// Joined strokes become one polyline: for A-B and B-C the second B is dropped, leaving A, B, C. A
// new stroke that starts elsewhere has the points so far drawn before its own is added.
void PnGL::AddDCPoint(const PnDevPoint& p, short newStroke) {
    if (!m_txtPtArr.empty()) {
        const PnDevPoint& last = m_txtPtArr.back();
        const bool same = last.x == p.x && last.y == p.y;
        if (same)
            return;
        if (newStroke && m_bDrawTextByPolyline)
            DrawTextPoly();
    }
    m_txtPtArr.push_back(p);
}

void PnGL::EndTextByPolyline() {
    if (m_bDrawTextByPolyline)
        DrawTextPoly();
    m_bDrawTextByPolyline = 0;
    m_txtPtArr.clear();
}

// Places a line by shearing, scaling and turning it about the origin, then records its fill edge
// and makes an entity or draws it. The caller's line is left holding the placed points, still
// without m, which is applied only on the way out.
void PnGL::DrawTextLine(const PnGeMatrix& m, double sx, double sy, PnGeLine& line, double slant,
                        double angle, const PnGePoint& origin, double mirror, short fill,
                        short mode, short colour, PnDbEntityList* list) {
    PnGePoint a = line.StartPt(), b = line.EndPt();
    if (std::fabs(slant) > gvGeoTol) {
        const double t = std::tan(slant * kDeg);
        a = Shear(a, t, origin, mirror);
        b = Shear(b, t, origin, mirror);
    }
    // Scaling follows the shear, so the lean grows with the width: a sideways shift of 2 becomes 4
    // at width 2. Turning comes last, as width and height are measured along the unturned text.
    const PnGeMatrix s = PnGeMatrix::Scaling(sx, sy, origin);
    a = Through(s, a);
    b = Through(s, b);
    if (std::fabs(angle) > gvGeoTol) {
        const PnGeMatrix r = PnGeMatrix::Rotation(angle, origin);
        a = Through(r, a);
        b = Through(r, b);
    }
    line.Set(a, b, kPeSegment);
    if (fill)
        AddEdge(m, a, b);
    if (mode == 0) {
        // A line without length makes no entity, though its fill edge has been recorded above.
        if (a.DistanceTo(b) > gvGeoTol) {
            if (PnDbEntity* e = pnfonts::NewLine(colour, Through(m, a), Through(m, b), kPeSegment))
                pnfonts::Keep(list, e);
        }
    } else if (mode == 1) {
        DrawLine(line, m, colour, nullptr, 0.0, 1.0);
    }
}

// Draws an arc as chords, or explodes it into a true arc where its shape allows. The chord points
// are fully placed here and go through DrawTextLine with neutral settings.
void PnGL::DrawTextArc(const PnGeMatrix& m, double sx, double sy, PnGeArc& arc, double slant,
                       double angle, const PnGePoint& origin, double mirror, short fill, short mode,
                       short colour, PnDbEntityList* list, short direction) {
    const PnGeArc held = arc;
    // The placed arc's points: sheared, scaled and turned as a line's.
    const double t = std::fabs(slant) > gvGeoTol ? std::tan(slant * kDeg) : 0.0;
    const PnGeMatrix s = PnGeMatrix::Scaling(sx, sy, origin);
    const PnGeMatrix r =
        std::fabs(angle) > gvGeoTol ? PnGeMatrix::Rotation(angle, origin) : PnGeMatrix();
    auto place = [&](PnGePoint p) { return Through(r, Through(s, Shear(p, t, origin, mirror))); };
    // Chords by the arc's length on screen: 10 to 100 of them.
    long px = 0;
    VDLtoDL(held.Length() * std::fabs(m(1, 1)), px);
    // About one chord for every two pixels: 60 pixels give 30 chords, 6 pixels still give 10 and
    // 1000 pixels no more than 100.
    const int g = std::clamp<int>(static_cast<int>(px / 2), 10, 100);
    std::vector<PnGePoint> pts;
    for (int i = 0; i <= g; ++i)
        pts.push_back(place(held.PointAtParam(static_cast<double>(i) / g)));
    // A negative direction makes the edges and chords run the other way along the arc, following
    // the order of the strokes in the glyph.
    if (direction < 0)
        std::reverse(pts.begin(), pts.end());
    if (fill)
        for (std::size_t i = 1; i < pts.size(); ++i)
            AddEdge(m, pts[i - 1], pts[i]);
    // A circle stays a circle only without shear and with equal scales; the signs may differ,
    // since a reflection keeps it round.
    const bool similar = t == 0.0 && std::fabs(std::fabs(sx) - std::fabs(sy)) <= gvGeoTol;
    if (mode == 0) {
        if (similar) {
            PnGeArc placed = held;
            placed.Xform(s);
            if (r != PnGeMatrix())
                placed.Xform(r);
            placed.Xform(m);
            if (PnDbEntity* e = pnfonts::NewArc(colour, kPeArc, placed.CenterPt(), placed.Radius(),
                                                placed.StartAngle(), placed.EndAngle()))
                pnfonts::Keep(list, e);
        } else {
            // Sheared or unevenly scaled: its chords.
            for (std::size_t i = 1; i < pts.size(); ++i) {
                PnGeLine chord(pts[i - 1], pts[i], kPeSegment);
                // Scale 1 and angle 0, because the points are already placed, and fill 0, because
                // their edges were added above; otherwise both would be applied twice.
                DrawTextLine(m, 1.0, 1.0, chord, 0.0, 0.0, origin, mirror, 0, 0, colour, list);
            }
        }
        arc.Set(held);
        return;
    }
    if (mode != 1)
        return;
    // Pieces outside the view are not drawn (their fill edges are kept).
    PnGePoint lo = Through(m, pts[0]), hi = lo;
    for (const PnGePoint& p : pts) {
        const PnGePoint q = Through(m, p);
        lo.x = std::min(lo.x, q.x);
        lo.y = std::min(lo.y, q.y);
        hi.x = std::max(hi.x, q.x);
        hi.y = std::max(hi.y, q.y);
    }
    if (lo.x > m_clipMax.x || lo.y > m_clipMax.y || hi.x < m_clipMin.x || hi.y < m_clipMin.y)
        return;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        PnGeLine chord(pts[i - 1], pts[i], kPeSegment);
        DrawTextLine(m, 1.0, 1.0, chord, 0.0, 0.0, origin, mirror, 0, mode, colour, list);
    }
}

// Takes a curve whose control points are already placed, so only m remains to be applied. It is
// cut into ten chords whatever its size; exploding makes a line entity of each, while drawing
// sends them as one run.
void PnGL::DrawTextBezier(const PnGeMatrix& m, const PnGeBezier& curve, short fill, int mode,
                          short colour, PnDbEntityList* list) {
    PnArrayTemplate<PnGePoint> pts;
    for (int i = 0; i <= 10; ++i) {
        PnGePoint p;
        curve.BezPoint(i * 0.1, p);
        pts.Add(p);
    }
    if (fill)
        for (int i = 1; i < pts.GetCount(); ++i)
            AddEdge(m, pts[i - 1], pts[i]);
    if (mode == 0) {
        for (int i = 1; i < pts.GetCount(); ++i) {
            PnGeLine chord(pts[i - 1], pts[i], kPeSegment);
            DrawTextLine(m, 1.0, 1.0, chord, 0.0, 0.0, pts[0], 1.0, 0, 0, colour, list);
        }
    } else if (mode == 1) {
        DrawLines(pts, m, colour, nullptr, 0.0, 1.0);
    }
}

// Reads the stroke form, where a record is a point reached by a line or an arc. The pen position,
// the start of the contour and whether a stroke is open carry over from record to record; the
// lines and arcs go to DrawTextLine and DrawTextArc for placing.
void PnGL::_DrawText(const PnGeMatrix& m, const std::uint8_t* strokes, std::size_t size,
                     const PnGePoint& origin, int yUnsigned, int xSigned, double unit, double width,
                     double height, double slant, double angle, double mirror, short fill,
                     short mode, short colour, PnDbEntityList* list) {
    if (!strokes || colour == -10)
        return;
    GlyphOutput out(*this, colour, fill, mode, list);
    bool current = false;
    PnGePoint cur = origin, first = origin;
    Record r{};
    for (std::size_t at = 0; Next(strokes, size, at, xSigned, yUnsigned, r);
         at += (r.flags & 0x20) ? 4 : 3) {
        if (r.flags & 0x01)
            break;
        // Only the unit and the mirroring are applied here; width and height follow in the calls
        // below. With unit 0.01 the bytes 50 and 100 give a point 0.5 across and 1 up.
        const PnGePoint p(origin.x + r.x * unit * mirror, origin.y + r.y * unit, 0.0);
        // Flag 0x04 forces a line even when a bulge byte is there. An arc is left for records with
        // 0x20 and neither 0x04 nor 0x08.
        const bool plain = !(r.flags & 0x2C) || (r.flags & 0x04);
        // The first point of a stroke draws nothing. With flag 0x08 it is instead joined by a line
        // to the last point, or to the origin at the start of the glyph.
        if (!current && !(r.flags & 0x08)) {
            first = p;
        } else if (plain || (r.flags & 0x08)) {
            PnGeLine l(cur, p, kPeSegment);
            DrawTextLine(m, width, height, l, slant, angle, origin, mirror, fill, mode, colour,
                         list);
        } else {
            // The signed byte becomes a fraction: 127 gives 1 and -64 about -0.5.
            const double b = r.bulge / 127.0;
            PnGeArc a;
            // Mirroring reverses the sense in which an arc turns, so its ends change places to
            // keep the same bulge value.
            const PnGePoint& s = mirror >= 0.0 ? cur : p;
            const PnGePoint& e = mirror >= 0.0 ? p : cur;
            if (b != 0.0 && a.Set(s, e, b, kPeArc)) {
                DrawTextArc(m, width, height, a, slant, angle, origin, mirror, fill, mode, colour,
                            list, static_cast<short>(b >= 0.0 ? 1 : -1));
            } else {
                // A bulge of 0, or an arc that cannot be built, becomes a line, so the contour has
                // no gap.
                PnGeLine l(cur, p, kPeSegment);
                DrawTextLine(m, width, height, l, slant, angle, origin, mirror, fill, mode, colour,
                             list);
            }
        }
        cur = p;
        current = true;
        if (r.flags & 0x02) {
            // Without 0x10 the contour is closed by a line to its first point. With it no line is
            // drawn, and the contour is stored only in fonts with signed x; in the others the next
            // edges join the same contour.
            if (!(r.flags & 0x10)) {
                PnGeLine l(cur, first, kPeSegment);
                DrawTextLine(m, width, height, l, slant, angle, origin, mirror, fill, mode, colour,
                             list);
                out.Store();
            } else if (xSigned) {
                out.Store();
            }
            current = false;
        } else if (r.flags & 0x10) {
            current = false;
        }
    }
}

// Reads the outline form, where runs of control points between points on the curve make Bezier
// curves. The state tells what the last record left open, and so what the next point has to
// finish. Unlike in _DrawText, width and height are already in each point, hence the scales of 1
// given to DrawTextLine.
void PnGL::_DrawOutlineText(const PnGeMatrix& m, const std::uint8_t* strokes, std::size_t size,
                            const PnGePoint& origin, int yUnsigned, int xSigned, double unit,
                            double width, double height, double slant, double angle, double mirror,
                            short fill, short mode, short colour, PnDbEntityList* list) {
    if (!strokes || colour == -10)
        return;
    GlyphOutput out(*this, colour, fill, mode, list);
    const double t = std::fabs(slant) > 0.001 ? std::tan(slant * kDeg) : 0.0;
    const PnGeMatrix rot =
        std::fabs(angle) > 0.001 ? PnGeMatrix::Rotation(angle, origin) : PnGeMatrix();
    // Curve points are sheared and turned here because DrawTextBezier does neither. Line points
    // stay as read, since DrawTextLine does both.
    auto curvePoint = [&](const PnGePoint& p) { return Through(rot, Shear(p, t, origin, mirror)); };
    enum class Stroke { None, Line, On, Control } state = Stroke::None;
    PnGePoint prev = origin, first = origin, lastEnd = origin;
    bool haveLast = false;
    std::vector<PnGePoint> controls;
    auto emit = [&] {
        if (controls.size() < 2)
            return;
        // Takes over the exact end of the last curve when the start is within 0.001 of it, so that
        // AddEdge sees equal points and adds no tiny edge.
        if (haveLast && controls[0].DistanceTo(lastEnd) <= 0.001)
            controls[0] = lastEnd;
        // The degree is one less than the number of points: four controls make a cubic curve.
        PnGeBezier curve(static_cast<int>(controls.size()) - 1);
        for (std::size_t i = 0; i < controls.size(); ++i)
            curve.SetControlAt(static_cast<int>(i), PnGeControl(controls[i], 1.0));
        lastEnd = controls.back();
        haveLast = true;
        DrawTextBezier(m, curve, fill, mode, colour, list);
    };
    auto line = [&](const PnGePoint& a, const PnGePoint& b) {
        PnGeLine l(a, b, kPeSegment);
        DrawTextLine(m, 1.0, 1.0, l, slant, angle, origin, mirror, fill, mode, colour, list);
    };
    Record r{};
    // The outline form's records are three bytes long.
    for (std::size_t at = 0; at + 3 <= std::min<std::size_t>(size, 1023) &&
                             Next(strokes, size, at, xSigned, yUnsigned, r);
         at += 3) {
        if (r.flags & 0x01)
            break;
        const PnGePoint p(origin.x + r.x * unit * width * mirror, origin.y + r.y * unit * height,
                          0.0);
        const bool open = state != Stroke::None;
        if (r.flags & 0x04) {
            if (state == Stroke::Control) {
                controls.push_back(curvePoint(p));
                emit();
            } else if (state == Stroke::Line) {
                line(prev, p);
            }
            // The point ends one curve and starts the next. On P0, controls P1 and P2, then on P3
            // give one cubic curve, and P3 becomes the first control of the following one.
            controls.assign(1, curvePoint(p));
            if (!open)
                first = p;
            prev = p;
            state = Stroke::On;
        } else if (r.flags & 0x08) {
            // Past the working list's 300 points a curve ends early.
            if (controls.size() >= 300)
                emit();
            controls.push_back(curvePoint(p));
            state = Stroke::Control;
        } else {
            if (state == Stroke::Control) {
                controls.push_back(curvePoint(p));
                emit();
            } else if (state == Stroke::Line) {
                line(prev, p);
            }
            if (!open)
                first = p;
            prev = p;
            state = Stroke::Line;
        }
        if (r.flags & 0x02) {
            if (state == Stroke::Control) {
                controls.push_back(curvePoint(prev));
                controls.push_back(curvePoint(first));
                emit();
            } else if (state == Stroke::Line) {
                // prev is already this record's point, so the line closes the contour from there
                // to its start.
                line(prev, first);
            }
            out.Store();
            state = Stroke::None;
        } else if (r.flags & 0x10) {
            // The stroke ends open: no closing line is added, and later edges go on in the same
            // fill contour.
            state = Stroke::None;
        }
    }
}
