// Drawing of the text entity: stroke glyphs as lines, TrueType glyphs as
// filled pieces, frames, and the small drawing pieces.
#include <algorithm>
#include <cmath>

#include "corvane/VcGL.h"
#include "corvane/VgOutlineFont.h"
#include "corvane/VgVectorFont.h"
#include "corvane/VsRecords3D.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/VcText.h"

#include "FwMath.h"
#include "FwTextUnits.h"
#include "FwView.h"

namespace {

using flatwork::detail::Radians;
using flatwork::detail::TextUnit;

// Flag bits of a stroke record.
constexpr unsigned char kEnd = 0x01;
// Joins the current point back to the start of the run, unless kLift is set on the same record.
constexpr unsigned char kClose = 0x02;
// A record with none of kPlain, kLine and kArc is read as plain too.
constexpr unsigned char kPlain = 0x04;
// Draws from the current point, or from the pen when the run has no current point yet.
constexpr unsigned char kLine = 0x08;
// Ends the run without a closing segment, so it wins over kClose.
constexpr unsigned char kLift = 0x10;
// Makes the record four bytes long instead of three; the fourth byte holds the bulge.
constexpr unsigned char kArc = 0x20;

double Tan(double degrees) {
    return std::tan(Radians(degrees));
}

void Line(VcGL* gl, VcPoint2D a, VcPoint2D b) {
    VS_LINE l{a, b, 151};
    flatwork::detail::DrawLine(gl, &l);
}

// An arc of the frames as segments, counter-clockwise from a0 to a1 degrees.
void ArcLines(VcGL* gl, VcPoint2D c, double r, double a0, double a1) {
    const double sweep = a1 - a0;
    // The step count follows a full circle of 64 segments, with 8 as the least: 180 degrees give
    // 32 segments, 20 degrees still give 8.
    const int n = std::max(8, int(std::ceil(std::fabs(sweep) / 360.0 * 64.0)));
    VcPoint2D prev = c + VcPoint2D(std::cos(Radians(a0)), std::sin(Radians(a0))) * r;
    for (int i = 1; i <= n; ++i) {
        const double t = Radians(a0 + sweep * i / n);
        const VcPoint2D p = c + VcPoint2D(std::cos(t), std::sin(t)) * r;
        Line(gl, prev, p);
        prev = p;
    }
}

double Direction(VcPoint2D v) {
    return flatwork::detail::Degrees(std::atan2(v.y, v.x));
}

// A zero vector stays zero instead of being divided by its length, so a frame with a collapsed
// side gets no NaN from here.
VcPoint2D Unit(VcPoint2D v) {
    const double l = v.GetLength();
    return l > 0.0 ? v / l : VcPoint2D(0.0, 0.0);
}

// The corners sheared by slant along the baseline of angle, about insert.
void Shear(const VcPoint2D in[4], VcPoint2D out[4], VcPoint2D insert, double angle, double slant) {
    const double t = Tan(slant);
    for (int i = 0; i < 4; ++i) {
        // Turning by -angle lays the baseline along x, where the shear is a plain shift of x by y;
        // the second turn puts the corner back.
        VcPoint2D q = G_RotVec(-angle, in[i] - insert);
        q.x += t * q.y;
        out[i] = insert + G_RotVec(angle, q);
    }
}

} // namespace

short VcText::Draw(VcGL* gl) {
    if (m_Text.text.IsEmpty())
        return 1;
    if (!gl)
        return 1;
    // A record with values that are not finite has no picture.
    const VS_TEXT& t = m_Text;
    if (!flatwork::detail::Finite({t.height, t.widthFactor, t.angle, t.slant, t.charSpace,
                                   t.lineSpace, t.startPoint.x, t.startPoint.y, t.corner[0].x,
                                   t.corner[0].y, t.corner[2].x, t.corner[2].y}))
        return 0;
    int hpx = 0, wpx = 0;
    gl->view.VDL2DL(m_Text.height, &hpx);
    gl->view.VDL2DL(m_Text.height * m_Text.widthFactor, &wpx);
    // The two sizes are converted to pixels apart from each other, so the width can exceed what
    // the height implies. With hpx 2, factor 0.8 and wpx 2, 1.6 is less than 2 and wpx drops to 1,
    // which selects the box below.
    if (hpx * m_Text.widthFactor < wpx)
        --wpx;
    // Text under two pixels in either direction is shown as its plain rectangle, whatever its
    // frame type, and the result is 0 although something was drawn.
    if (hpx < 2 || wpx < 2) {
        DrawTextBound(gl, m_Text.corner, 2, m_Text.insertPoint, m_Text.angle, m_Text.slant);
        return 0;
    }
    DrawGlyphs(gl);
    // TrueType text has no frame.
    if (m_Text.font.IsEmpty())
        DrawTextBound(gl, m_Text.corner, m_Text.frameType, m_Text.insertPoint, m_Text.angle,
                      m_Text.slant);
    return 1;
}

// Walks the units of the text with a pen in drawing coordinates. Outline units are filled here,
// stroke units go through _DrawText, and both advance the pen in the same way.
void VcText::DrawGlyphs(VcGL* gl) {
    const double a = m_Text.angle, h = m_Text.height, cw = h * m_Text.widthFactor;
    const double mirror = m_Text.backward ? -1.0 : 1.0, lean = Tan(m_Text.slant);
    const VcPoint2D dir(std::cos(Radians(a)), std::sin(Radians(a)));
    const VcPoint2D down(std::sin(Radians(a)), -std::cos(Radians(a)));
    // Only the [1][1] element has an effect further down: DrawTextArc uses it to estimate an arc's
    // length.
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    VcPoint2D line = m_Text.startPoint, pen = line;
    VcPoint3D corners[4];
    VS_3DPOLYLINE piece{4, corners};
    const bool gdi = flatwork::detail::DrawsThroughGdi(gl);
    // Half a pixel in cell units.
    const double step = 0.5 * flatwork::detail::PixelLength(gl, 1) / h;
    for (const TextUnit& u : flatwork::detail::TextUnits(m_Text.text.GetString(), m_Text.font,
                                                         m_Text.dbcsFont, m_Text.sbcsFont)) {
        if (u.lineFeed) {
            // The new line is measured from the start of the previous line, not from the pen, so
            // the advance of the characters does not shift it. Height 5 and lineSpace 0.5 move it
            // down by 7.5.
            line = line + down * (h * (1.0 + m_Text.lineSpace));
            pen = line;
            continue;
        }
        // Takes a point from cell units to the drawing: scale, lean, turn, then add the pen. The
        // lean carries the mirror sign too, so backward text is a true mirror image: with cw and h
        // 2, slant 45 and angle 0, the point (1, 1) lands 4 right of the pen, or 4 left when
        // backward.
        auto place = [&](VcPoint2D local) {
            VcPoint2D q(local.x * cw * mirror, local.y * h);
            q.x += lean * q.y * mirror;
            return pen + G_RotVec(a, q);
        };
        if (u.outline && gdi) {
            for (const auto& trapezoid : u.outline->pieces) {
                for (int i = 0; i < 4; ++i) {
                    const VcPoint2D p = place(trapezoid[i]);
                    // The piece refers to this array, so all four corners must be set before each
                    // Draw3DPolygon call.
                    corners[i].Set(p.x, p.y, 0.0);
                }
                gl->Draw3DPolygon(piece, 1);
            }
        } else if (u.outline) {
            // Polygons draw as outlines in OpenGL's line mode: the pieces are
            // filled with lines half a pixel apart instead.
            for (const auto& t : u.outline->pieces) {
                // Corners 0 and 3 lie on one side of the piece, 1 and 2 on the other. A piece 0.5
                // high with a step of 0.01 gives 50 intervals and so 51 lines. Flat pieces and
                // quotients that are not finite fall back to the two end edges, and the cap of
                // 4096 bounds both the work and the conversion to int.
                const double lines = (t[3].y - t[0].y) / step;
                const int n = std::isfinite(lines) && lines > 1.0
                                  ? int(std::ceil(std::min(lines, 4096.0)))
                                  : 1;
                for (int k = 0; k <= n; ++k) {
                    const double f = double(k) / n;
                    const VcPoint2D l = t[0] + (t[3] - t[0]) * f, r = t[1] + (t[2] - t[1]) * f;
                    Line(gl, place(l), place(r));
                }
                // The fill lines only touch the sides with their end points, so the sides are
                // drawn as lines of their own.
                Line(gl, place(t[0]), place(t[3]));
                Line(gl, place(t[1]), place(t[2]));
            }
        } else {
            // This member carries the sign rule for x into _DrawText, so it must be set before
            // each call; it goes back to 0 after the loop.
            m_bSehangul = u.signedX ? 1 : 0;
            _DrawText(gl, identity, u.strokes, u.length, pen, u.unsignedY, u.scale, cw, h,
                      m_Text.slant, a, dir, mirror, m_Text.reserved);
        }
        // The spacing is in drawing units and is not scaled by the cell width. With cw 4, advance
        // 1 and charSpace 0.5 the pen moves 4.5 along the baseline, or 4.5 against it for backward
        // text.
        pen = pen + dir * ((u.advance * cw + m_Text.charSpace) * mirror);
    }
    m_bSehangul = 0;
}

// Decodes stroke records of flag, x, y and, for arcs, a bulge. Points are held as the pen plus
// glyph units times scale; character size, lean and rotation are applied later in DrawTextLine, so
// they must not be applied here as well.
short VcText::_DrawText(VcGL* gl, double m[3][3], const unsigned char* strokes, int length,
                        VcPoint2D pen, int unsignedY, double scale, double charWidth, double height,
                        double slant, double angle, VcPoint2D, double mirror, short reserved) {
    if (!strokes)
        return 0;
    length = std::min(length, VG_VECTOR_GLYPH_BYTES);
    const double sx = scale * mirror;
    bool current = false, started = false;
    VcPoint2D at, start;
    auto segment = [&](VcPoint2D from, VcPoint2D to) {
        VS_LINE l{from, to, 151};
        DrawTextLine(gl, m, charWidth, height, &l, slant, angle, pen, mirror, reserved);
    };
    for (int off = 0; off + 3 <= length;) {
        const unsigned char flag = strokes[off];
        if (flag & kEnd)
            break;
        // The loop condition vouches for three bytes only; an arc record cut off before its bulge
        // ends the glyph.
        if ((flag & kArc) && off + 4 > length)
            break;
        // The same byte can mean two coordinates: 0xF6 is 246 when unsigned and -10 when signed.
        // The rules for x and y are chosen separately.
        const int x =
            m_bSehangul ? int(static_cast<signed char>(strokes[off + 1])) : int(strokes[off + 1]);
        const int y =
            unsignedY ? int(strokes[off + 2]) : int(static_cast<signed char>(strokes[off + 2]));
        const VcPoint2D p(pen.x + x * sx, pen.y + y * scale);
        const bool plain = (flag & kPlain) || !(flag & (kPlain | kLine | kArc));
        if (flag & kLine) {
            segment(current ? at : pen, p);
        } else if (plain || (flag & kArc)) {
            if (!current) {
                // The first point of a run draws nothing; it is kept as the target of a later
                // kClose.
                start = p;
                started = true;
            } else if (plain) {
                segment(at, p);
            } else {
                // A byte of 127 gives bulge 1, a half circle, and the sign selects the side of the
                // chord.
                const double bulge = static_cast<signed char>(strokes[off + 3]) / 127.0;
                VS_ARC arc{};
                // The x values are already mirrored, which reverses the turning sense. Swapping
                // the ends keeps the arc on the matching side of its chord.
                const short made = mirror < 0 ? GfSetArcFromBulge(&arc, p, at, bulge)
                                              : GfSetArcFromBulge(&arc, at, p, bulge);
                if (made)
                    DrawTextArc(gl, m, charWidth, height, &arc, slant, angle, pen, mirror,
                                reserved);
                else
                    segment(at, p);
            }
        }
        // The current point must move on before the close test, since the closing segment runs
        // from this record's point.
        at = p;
        current = true;
        if ((flag & kClose) && !(flag & kLift)) {
            if (started)
                segment(at, start);
            current = false;
        } else if (flag & kLift) {
            current = false;
        }
        off += (flag & kArc) ? 4 : 3;
    }
    return 0;
}

// Applies size, lean and rotation about the pen to copies of the ends, so the caller's line is
// unchanged. The mirror sign affects only the lean, as x arrives already mirrored.
short VcText::DrawTextLine(VcGL* gl, double[3][3], double charWidth, double height, VS_LINE* line,
                           double slant, double angle, VcPoint2D pen, double mirror, short) {
    if (!line)
        return 0;
    VcPoint2D ends[2] = {line->start, line->end};
    const bool lean = std::fabs(slant) > 0.001;
    const double t = Tan(slant);
    for (VcPoint2D& p : ends) {
        // Scaled about the pen first, so that the characters lean by the
        // slant whatever their width factor.
        VcPoint2D q((p.x - pen.x) * charWidth, (p.y - pen.y) * height);
        // With a cell area this close to zero the offset is used unscaled, so the line does not
        // shrink to a point.
        if (std::fabs(charWidth * height) < 1e-7)
            q = p - pen;
        if (lean)
            q.x += t * q.y * mirror;
        p = pen + G_RotVec(angle, q);
    }
    Line(gl, ends[0], ends[1]);
    return 0;
}

// The arc is cut into chords before the character size is applied, because unequal scaling and
// lean do not keep it circular.
short VcText::DrawTextArc(VcGL* gl, double m[3][3], double charWidth, double height, VS_ARC* arc,
                          double slant, double angle, VcPoint2D pen, double mirror,
                          short reserved) {
    if (!arc)
        return 0;
    double a0 = std::fmod(arc->startAngle, 360.0), a1 = std::fmod(arc->endAngle, 360.0);
    if (a0 < 0)
        a0 += 360.0;
    if (a1 < 0)
        a1 += 360.0;
    // An end at or before the start gets one more turn: 350 to 10 becomes 350 to 370, and 0 to
    // 360, reduced to 0 and 0 above, becomes a full circle again.
    if (a1 <= a0)
        a1 += 360.0;
    int pixels = 0;
    const double length =
        (a1 - a0) / 360.0 * 2.0 * flatwork::detail::kPi * arc->radius * height * std::fabs(m[1][1]);
    if (gl)
        gl->view.VDL2DL(length, &pixels);
    // About one chord for two pixels: 50 pixels give 25 chords. Without a gl the pixel count stays
    // 0 and 10 chords are used.
    const int n = std::clamp(pixels / 2, 10, 100);
    VcPoint2D prev;
    for (int i = 0; i <= n; ++i) {
        const double t = Radians(a0 + (a1 - a0) * i / n);
        const VcPoint2D p = arc->center + VcPoint2D(std::cos(t), std::sin(t)) * arc->radius;
        if (i > 0) {
            VS_LINE l{prev, p, 151};
            DrawTextLine(gl, m, charWidth, height, &l, slant, angle, pen, mirror, reserved);
        }
        prev = p;
    }
    return 0;
}

// Shears a copy of the corners and draws the frame by kind: 1 underline, 2 rectangle, 3 rounded
// ends, 4 circle, 5 rounded corners outside the box. Other kinds draw nothing.
short VcText::DrawTextBound(VcGL* gl, VcPoint2D corners[4], short kind, VcPoint2D insert,
                            double angle, double slant) {
    if (!gl || !corners)
        return 0;
    VcPoint2D p[4];
    Shear(corners, p, insert, angle, slant);
    switch (kind) {
    case 1:
        Line(gl, p[0], p[1]);
        break;
    case 2:
        for (int i = 0; i < 4; ++i)
            Line(gl, p[i], p[(i + 1) % 4]);
        break;
    case 3: {
        const VcPoint2D left = (p[0] + p[3]) * 0.5, right = (p[1] + p[2]) * 0.5;
        // On an upright box with corner 0 at the lower left both directions are -90, so the left
        // arc runs from -270 to -90 and the right one from -90 to 90, each bulging outwards.
        const double al = Direction(p[0] - left), ar = Direction(p[1] - right);
        ArcLines(gl, left, (p[0] - left).GetLength(), al - 180.0, al);
        Line(gl, p[0], p[1]);
        ArcLines(gl, right, (p[1] - right).GetLength(), ar, ar + 180.0);
        Line(gl, p[3], p[2]);
        break;
    }
    case 4: {
        // The diagonal is the diameter: a box of 3 by 4 gets radius 2.5.
        const VcPoint2D c = (p[0] + p[2]) * 0.5;
        ArcLines(gl, c, (p[0] - c).GetLength(), 0.0, 360.0);
        break;
    }
    case 5: {
        // The sides are pushed outwards by a fifth of the box height and quarter arcs about the
        // corners join them. A height of 10 gives radius 2; on an upright box b is 90, so the arc
        // at the upper left corner runs from 90 to 180.
        const double r = 0.2 * (p[3] - p[0]).GetLength();
        const VcPoint2D e = Unit(p[1] - p[0]) * r, f = Unit(p[3] - p[0]) * r;
        const double b = Direction(f);
        ArcLines(gl, p[3], r, b, b + 90.0);
        ArcLines(gl, p[0], r, b + 90.0, b + 180.0);
        ArcLines(gl, p[1], r, b + 180.0, b + 270.0);
        ArcLines(gl, p[2], r, b + 270.0, b + 360.0);
        Line(gl, p[3] - e, p[0] - e);
        Line(gl, p[0] - f, p[1] - f);
        Line(gl, p[1] + e, p[2] + e);
        Line(gl, p[2] + f, p[3] + f);
        break;
    }
    default:
        break;
    }
    return 0;
}

// Both branches end in the plain rectangle; frameType is not consulted.
short VcText::DrawOutBox(VcGL* gl) {
    if (m_Text.font.IsEmpty())
        return DrawTextBound(gl, m_Text.corner, 2, m_Text.insertPoint, m_Text.angle, m_Text.slant);
    return DrawTextBox(gl, m_Text.corner, m_Text.insertPoint, m_Text.angle, m_Text.slant);
}

short VcText::DrawTextBox(VcGL* gl, VcPoint2D corners[4], VcPoint2D insert, double angle,
                          double slant) {
    return DrawTextBound(gl, corners, 2, insert, angle, slant);
}

short VcText::DrawTextA(VcGL*, unsigned short character, VcPoint2D* pen, double gap, double lineGap,
                        int) {
    if (!pen)
        return 0;
    // The pen moves in unrotated text coordinates: a space with charSpace 0.5 and gap 2 adds 2.5
    // to x, a line feed returns x to 0 and lowers y.
    if (character == 32) {
        pen->x += m_Text.charSpace + gap;
    } else if (character == 10) {
        pen->x = 0.0;
        pen->y -= m_Text.lineSpace + lineGap;
    } else if (character != 13 && m_Text.font.IsEmpty()) {
        if (character < 162)
            flatwork::detail::SingleByteFont(m_Text.sbcsFont);
        else
            flatwork::detail::DoubleByteFont(m_Text.dbcsFont);
    }
    return 0;
}

// Draws an open polyline through the points after leaning them about the height of the insertion
// point and turning them about it. With slant 45, a point 2 above that height shifts by 2 in x.
// The caller's array is not changed.
short VcText::DrawTextCurve(VcGL* gl, int count, VcPoint2D* points, short*) {
    if (!points || count < 2)
        return 0;
    const double t = Tan(m_Text.slant);
    const VcPoint2D& insert = m_Text.insertPoint;
    VcPoint2D prev;
    for (int i = 0; i < count; ++i) {
        VcPoint2D q = points[i];
        q.x += (q.y - insert.y) * t;
        q = insert + G_RotVec(m_Text.angle, q - insert);
        if (i > 0)
            Line(gl, prev, q);
        prev = q;
    }
    return 0;
}
