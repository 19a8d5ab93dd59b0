/*
 * Runs the byte program of one font shape as a pen that walks and draws. GfRunShxShape binds the
 * caller's position, extents and scale by reference into a Run, and Interpret decodes one command
 * after another from there. Each command moves the pen, and with the pen down it also appends a
 * line or arc from gvGlyphPool to the list. Subshape re-enters Interpret with the same Run, so
 * position, scale and command budget carry through nested shapes and are left changed for the
 * caller.
 */
#include "pnstore/PnShxShape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnShxFont.h"

namespace {

constexpr double kDeg = std::numbers::pi * (1.0 / 180.0);
// Scales beyond these come only from hostile fonts.
constexpr double kMaxScale = 1e9;

// Shared by a shape and all the subshapes it calls. The pen state and the position stack are not
// here: each Interpret call has its own.
struct Run {
    int kind;
    PnGeoEntList* list;
    double& x;
    double& y;
    PnGePoint& extents;
    double& scale;
    // Commands left for the whole run, nested shapes included, so shapes that call each other
    // cannot multiply the work without limit.
    long budget;
};

// Takes in the pen position only, drawn or not. An arc that swells past its end points does not
// count, and the extents never shrink.
void Grow(Run& r) {
    r.extents.x = std::max(r.extents.x, r.x);
    r.extents.y = std::max(r.extents.y, r.y);
}

void AddLine(Run& r, double x0, double y0, double x1, double y1) {
    PnGeLine* l = gvGlyphPool.NewLine();
    l->Set(PnGePoint(x0, y0, 0.0), PnGePoint(x1, y1, 0.0), kPeSegment);
    r.list->AddTail(l);
}

// A counter-clockwise arc from a to b degrees walked the given way.
void AddArc(Run& r, double cx, double cy, double radius, double a, double b, int direction) {
    PnGlyphArc* arc = gvGlyphPool.NewArc();
    arc->Set(PnGePoint(cx, cy, 0.0), radius, a, b, kPeArc);
    // The angles are stored counter-clockwise either way, so a clockwise caller swaps its two ends
    // and passes -1 here.
    arc->m_direction = static_cast<signed char>(direction);
    r.list->AddTail(arc);
}

// dx and dy come already scaled, whereas Bulge takes raw units and scales them itself.
void Move(Run& r, double dx, double dy, bool pen) {
    const double x0 = r.x, y0 = r.y;
    r.x += dx;
    r.y += dy;
    if (pen)
        AddLine(r, x0, y0, r.x, r.y);
}

void Bulge(Run& r, double dx, double dy, int bulgeByte, bool pen) {
    const PnGePoint a(r.x, r.y, 0.0);
    r.x += dx * r.scale;
    r.y += dy * r.scale;
    if (!pen)
        return;
    const PnGePoint b(r.x, r.y, 0.0);
    // 127 gives 1.0, a half circle, and -64 gives about -0.504, a flatter arc walked clockwise.
    const double bulge = bulgeByte / 127.0;
    PnGeArc arc;
    // A bulge near zero or a chord without length defines no arc, so a straight line is added
    // instead. The local arc is tried first, and a pool arc is taken only once Set has succeeded.
    if (std::fabs(bulge) >= gvGeoTol && a.DistanceTo(b) > gvGeoTol &&
        arc.Set(a, b, bulge, kPeArc)) {
        PnGlyphArc* g = gvGlyphPool.NewArc();
        static_cast<PnGeArc&>(*g) = arc;
        g->m_direction = static_cast<signed char>(bulge < 0.0 ? -1 : 1);
        r.list->AddTail(g);
    } else {
        AddLine(r, a.x, a.y, b.x, b.y);
    }
}

// Splits a byte into its hex digits: 0x2C returns 2 and sets low to 12.
int Digits(unsigned char u, int& low) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", u);
    low = GfHexDigitValue(text[1]);
    return GfHexDigitValue(text[0]);
}

void Octant(Run& r, unsigned radiusByte, unsigned char octant, bool pen) {
    const double radius = radiusByte * r.scale;
    int c = 0;
    // The high digit still holds the direction bit. 0x12 runs from 45 to 135 degrees; 0x92 gives s
    // = 9, so it starts at 405, the same direction as 45, and runs down to 315.
    const int s = Digits(octant, c);
    const bool clockwise = (octant & 0x80) != 0;
    const double a = 45.0 * s;
    const double span = 45.0 * c;
    // The pen stands on the arc at its start angle, so the centre lies one radius back from it.
    const double cx = r.x - radius * std::cos(a * kDeg);
    const double cy = r.y - radius * std::sin(a * kDeg);
    const double e = clockwise ? a - span : a + span;
    // No octants means a full circle, which ends where it began, so the pen stays put.
    if (c == 0) {
        if (pen) {
            PnGlyphArc* g = gvGlyphPool.NewArc();
            g->Set(PnGePoint(cx, cy, 0.0), radius, kPeCircle);
            g->m_direction = static_cast<signed char>(clockwise ? -1 : 1);
            r.list->AddTail(g);
        }
        return;
    }
    r.x = cx + radius * std::cos(e * kDeg);
    r.y = cy + radius * std::sin(e * kDeg);
    if (pen) {
        if (clockwise)
            AddArc(r, cx, cy, radius, e, a, -1);
        else
            AddArc(r, cx, cy, radius, a, e, 1);
    }
}

// Reads five bytes at op; the caller has checked that they are there.
void Fraction(Run& r, const std::uint8_t* op, bool pen) {
    const unsigned so = op[0], eo = op[1];
    const double radius = (op[2] * 256.0 + op[3]) * r.scale;
    int c = 0;
    const int s = Digits(op[4], c);
    const bool clockwise = (op[4] & 0x80) != 0;
    double start = 0.0, end = 0.0;
    // Offsets are 256ths of an octant, floored only in this direction. With so 64, eo 128 and
    // op[4] 0x12 the start is 45 + 11 = 56 and the end 135 + 22 - 45 = 112. A zero eo means the
    // last octant is walked in full.
    if (!clockwise) {
        start = 45.0 * s + std::floor(so * 45.0 / 256.0);
        end = eo != 0 ? 45.0 * (s + c) + std::floor(eo * 45.0 / 256.0) - 45.0 : 45.0 * (s + c);
    } else {
        start = 45.0 * s - so * 45.0 / 256.0;
        end = eo != 0 ? 45.0 * s - ((c - 1) * 45.0 + eo * 45.0 / 256.0) : 45.0 * s - 45.0 * c;
    }
    const double cx = r.x - radius * std::cos(start * kDeg);
    const double cy = r.y - radius * std::sin(start * kDeg);
    r.x = cx + radius * std::cos(end * kDeg);
    r.y = cy + radius * std::sin(end * kDeg);
    if (pen) {
        if (clockwise)
            AddArc(r, cx, cy, radius, end, start, -1);
        else
            AddArc(r, cx, cy, radius, start, end, 1);
    }
}

signed char Signed(std::uint8_t b) {
    return static_cast<signed char>(b);
}

int Interpret(Run& r, const std::uint8_t* bytes, std::size_t size, int depth);

// A shape that is nested too deep, not found or without commands is passed over, and pen keeps its
// value.
void Subshape(Run& r, unsigned code, int& pen, int depth) {
    if (depth >= kMaxShxDepth)
        return;
    PsShxShapeData shape;
    const bool found = r.kind == 0   ? GfGetShxShapeData(static_cast<int>(code), shape)
                       : r.kind == 1 ? GfGetShxBigShapeData(code, shape)
                                     : GfGetShxUnicodeShapeData(code, shape);
    if (!found || shape.codes >= shape.bytes.size())
        return;
    // The subshape starts with the pen down whatever the outer state was, and the outer shape goes
    // on with the state it ends in.
    pen =
        Interpret(r, shape.bytes.data() + shape.codes, shape.bytes.size() - shape.codes, depth + 1);
}

int Interpret(Run& r, const std::uint8_t* b, std::size_t n, int depth) {
    int pen = 1;
    PnGePoint stack[4];
    int top = 0;
    std::size_t i = 0;
    // Each command needs its operands inside the definition; one that runs
    // off the end ends the shape as code 0 would.
    auto has = [&](std::size_t k) { return i + k <= n; };
    while (i < n) {
        // Once spent, the budget stays negative, so every outer level also stops at its next
        // command.
        if (--r.budget < 0)
            return pen;
        const std::uint8_t code = b[i++];
        switch (code) {
        case 0:
            return pen;
        case 1:
            pen = 1;
            break;
        case 2:
            pen = 0;
            break;
        case 3:
            if (!has(1))
                return pen;
            // A zero divisor is ignored, but its byte is still consumed to keep the commands
            // aligned.
            if (b[i] != 0)
                r.scale /= b[i];
            ++i;
            break;
        case 4:
            if (!has(1))
                return pen;
            if (r.scale * b[i] <= kMaxScale)
                r.scale *= b[i];
            ++i;
            break;
        case 5:
            // Saves the position alone, not pen or scale. A fifth push, like a pop from an empty
            // stack, does nothing.
            if (top < 4)
                stack[top++] = PnGePoint(r.x, r.y, 0.0);
            break;
        case 6:
            if (top > 0) {
                --top;
                r.x = stack[top].x;
                r.y = stack[top].y;
            }
            break;
        case 7:
            if (!has(1))
                return pen;
            if (b[i] == 0) {
                // The two-byte form: skipped.
                i += 7;
                if (i > n)
                    return pen;
                break;
            }
            Subshape(r, b[i], pen, depth);
            ++i;
            break;
        case 8:
            if (!has(2))
                return pen;
            Move(r, Signed(b[i]) * r.scale, Signed(b[i + 1]) * r.scale, pen != 0);
            i += 2;
            break;
        case 9:
            for (;;) {
                if (!has(2))
                    return pen;
                const double dx = Signed(b[i]) * r.scale, dy = Signed(b[i + 1]) * r.scale;
                i += 2;
                const double x0 = r.x, y0 = r.y;
                // Tests the position rather than the bytes: 0,0 ends the run, and so does a step
                // too small to change the coordinates.
                if (x0 + dx == x0 && y0 + dy == y0)
                    break;
                Move(r, dx, dy, pen != 0);
                Grow(r);
            }
            break;
        case 10:
            if (!has(2))
                return pen;
            Octant(r, b[i], b[i + 1], pen != 0);
            i += 2;
            break;
        case 11:
            if (!has(5))
                return pen;
            Fraction(r, b + i, pen != 0);
            i += 5;
            break;
        case 12:
            if (!has(3))
                return pen;
            Bulge(r, Signed(b[i]), Signed(b[i + 1]), Signed(b[i + 2]), pen != 0);
            i += 3;
            break;
        case 13:
            for (;;) {
                if (!has(2))
                    return pen;
                // Left unscaled because Bulge applies the scale. The closing pair has no bulge
                // byte, so the end test comes before the third byte is read.
                const double dx = Signed(b[i]), dy = Signed(b[i + 1]);
                i += 2;
                if (r.x + dx * r.scale == r.x && r.y + dy * r.scale == r.y)
                    break;
                if (!has(1))
                    return pen;
                Bulge(r, dx, dy, Signed(b[i]), pen != 0);
                ++i;
                Grow(r);
            }
            break;
        case 14:
            // Vertical text only: the next command is skipped.
            if (has(1) && b[i] == 8)
                i += 3;
            else
                i += 1;
            if (i > n)
                return pen;
            break;
        default: {
            int k = 0;
            const int len = Digits(code, k);
            // The high digit is the length, the low digit one of 16 directions; table entries
            // count half lengths. 0x41 at scale 1 moves by (4, 2). Truncation follows scaling, so
            // 0x31 at scale 0.5 gives L = 1 and h = 0, a move of (1, 0).
            const double L = std::trunc(len * r.scale);
            const double h = std::trunc(L / 2.0);
            static constexpr int kDx[16] = {2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1, 0, 1, 2, 2};
            static constexpr int kDy[16] = {0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1};
            auto part = [&](int unit) {
                return unit == 2 ? L : unit == -2 ? -L : unit == 1 ? h : unit == -1 ? -h : 0.0;
            };
            Move(r, part(kDx[k]), part(kDy[k]), pen != 0);
            break;
        }
        }
        Grow(r);
    }
    return pen;
}

} // namespace

// Takes both letter cases; any other character gives -1.
int GfHexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Returns the final pen state, 1 for down. Without bytes or list nothing runs and the caller's
// values stay as they were.
int GfRunShxShape(int kind, const std::uint8_t* bytes, std::size_t size, PnGeoEntList* list,
                  double& x, double& y, PnGePoint& extents, double& scale, int) {
    if (!bytes || !list)
        return 1;
    Run r{kind, list, x, y, extents, scale, kMaxShxCommands};
    return Interpret(r, bytes, size, 0);
}
