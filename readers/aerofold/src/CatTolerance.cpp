// Geometric tolerance frames (element type 19): rows of boxed cells with
// characteristic symbols, texts and circled modifiers, and their leaders;
// surface texture symbols (type 22): the check mark on its reference line,
// its texts and leaders.
#include <cmath>

#include "VcCATIATranslator.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcText.h"

namespace aerofold::detail {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Lengths are already scaled when stored here. The gap g and the row height h follow from the text
// size: 3.5 gives 0.7 and 4.9. In codes, 0xFF starts a row, 0 draws a divider and other values
// number a cell from 1.
struct Frame {
    double arrowSize, size, ratio, g, h;
    VcPoint2D point;
    std::vector<uint8_t> codes;
    CatAddress cells;
    CatAddress leaders;
    int leaderCount;
    int anchor;
};

// While read is false the other fields are defaults and mean nothing. The text flag decides
// whether chars and length or symbol describe the cell.
struct Cell {
    bool read = false;
    bool text = false;
    int symbol = 0;
    int length = 0;
    CatAddress chars = 0;
};

// The index counts from 0 in a table of 12-byte records. A failed read returns a cell with read
// still false and reports nothing; that is left to the caller.
Cell ReadCell(const CatLibrary& lib, CatAddress table, int index) {
    Cell c;
    CatBlock b;
    if (!b.Read(lib, table + 12u * static_cast<CatAddress>(index), 12))
        return c;
    c.read = true;
    // A negative length becomes 0.
    c.length = b.I16(0) > 0 ? b.I16(0) : 0;
    c.text = b.I16(2) == 1;
    c.symbol = b.I16(4);
    c.chars = b.Ptr(8);
    return c;
}

} // namespace

// Measures with a temporary text at the origin that is not added to the document. At angle 0 the x
// distance between the first two box corners is the width.
double VcCATIATranslator::CellTextWidth(const std::string& text, double size, double ratio) {
    VS_TEXT record;
    FillTextRecord(record, text, size, ratio, VcPoint2D(0, 0), 0, 1, 0);
    VcText probe(record);
    VcPoint2D box[4];
    probe.GetOutBox(box);
    return box[1].x - box[0].x;
}

// Draws a symbol about its centre m, with r as the nominal half size that the strokes are scaled
// from. A code without a case is reported and leaves its cell blank.
void VcCATIATranslator::ToleranceSymbol(int view, VS_ATTRIB a, int code, VcPoint2D m, double r) {
    const double X = m.x, Y = m.y;
    auto line = [&](double x1, double y1, double x2, double y2) {
        AddLine2D(view, a, VcPoint2D(x1, y1), VcPoint2D(x2, y2));
    };
    auto ellipse = [&](double minor) {
        // The arc runs from 0 to 180 degrees, so just the upper half of the ellipse appears.
        doc.AddEntity2D(new VcEllipse(m, 0, r, minor, 0, 180), a, static_cast<short>(view));
    };
    auto circle = [&](double radius) { AddCircle2D(view, a, m, radius); };
    switch (code) {
    case 1:
        line(X - r, Y, X + r, Y);
        ellipse(0.77 * r);
        break;
    case 2:
        ellipse(0.7 * r);
        break;
    case 3: {
        // The first corner is repeated at the end to close the outline.
        VcPoint2D p[5] = {{X + r, Y + 0.8 * r},
                          {X + 0.5 * r, Y - 0.8 * r},
                          {X - r, Y - 0.8 * r},
                          {X - 0.5 * r, Y + 0.8 * r},
                          {X + r, Y + 0.8 * r}};
        doc.AddEntity2D(new VcPolyline(5, p, 0), a, static_cast<short>(view));
        break;
    }
    case 4:
        line(X - r, Y, X + r, Y);
        break;
    case 5: {
        // With this t both lines rise at 60 degrees and touch the circle: their distance from the
        // centre is t*r / sqrt(t*t + 4*r*r) = r/2.
        const double t = 2 * r / std::sqrt(3.0);
        circle(r / 2);
        line(X + t, Y + r, X, Y - r);
        line(X - t, Y - r, X, Y + r);
        break;
    }
    case 6:
        circle(0.75 * r);
        break;
    case 10:
        circle(0.75 * r);
        line(X - r, Y - r, X + r, Y - r);
        line(X - r, Y - r, X + r, Y + r);
        break;
    case 11:
        line(X, Y - r, X + r, Y + r);
        line(X - r, Y - r, X, Y + r);
        break;
    case 12:
        line(X - r, Y - r, X + r, Y - r);
        line(X, Y - r, X, Y + r);
        break;
    case 13:
        line(X - r, Y, X + r, Y);
        line(X, Y - r, X, Y + r);
        circle(r / 2);
        break;
    case 14:
        circle(r / 2);
        circle(0.75 * r);
        break;
    case 15:
        line(X - r, Y, X + r, Y);
        line(X - 0.6 * r, Y + r / 2, X + 0.6 * r, Y + r / 2);
        line(X - 0.6 * r, Y - r / 2, X + 0.6 * r, Y - r / 2);
        break;
    case 20: {
        const VcPoint2D p1[2] = {{X + r, Y + r}, {X, Y - r}}, p2[2] = {{X, Y + r}, {X - r, Y - r}};
        AddLeaderArrow(a, 0.3 * r, 2, p1, view);
        AddLeaderArrow(a, 0.3 * r, 2, p2, view);
        // Joins the lower ends of the two arrows.
        line(X, Y - r, X - r, Y - r);
        break;
    }
    case 21: {
        const VcPoint2D p[2] = {{X + r / 2, Y + r}, {X - r / 2, Y - r}};
        AddLeaderArrow(a, 0.3 * r, 2, p, view);
        break;
    }
    case 30:
    case 31:
    case 32:
    case 33: {
        static const char* kLetters[4] = {"M", "L", "S", "P"};
        circle(0.75 * r);
        VS_TEXT record;
        // The letter is picked by code - 30, so 32 gives S. It is placed at m, the centre of the
        // circle around it.
        FillTextRecord(record, kLetters[code - 30], 0.75 * r, 0.8, m, 0, 5, 0);
        auto* t = new VcText(record);
        t->SetMBox();
        doc.AddEntity2D(t, a, static_cast<short>(view));
        break;
    }
    default:
        LeftOut("tolerance frame cells of a symbol the reader does not draw");
        break;
    }
}

// Goes over the codes twice: first to measure the frame, then to draw it from an origin shifted by
// the anchor. The leaders come last. Both passes must treat the codes alike, or the anchor shift
// no longer fits what is drawn.
void VcCATIATranslator::AddToleranceFrame(CatAddress data, int view, VS_ATTRIB attrib) {
    CatBlock b;
    if (!b.Read(lib, data, 60)) {
        LeftOut("tolerance frames whose data cannot be read");
        return;
    }
    Frame f{};
    f.arrowSize = b.F32(4) * inchF;
    f.point = VcPoint2D(b.F64(8) * inch, b.F64(16) * inch);
    f.leaderCount = b.I16(24);
    f.leaders = b.Ptr(28);
    f.size = b.F32(36) * 3.5 * inchF;
    f.ratio = b.F32(40);
    f.cells = b.Ptr(44);
    f.anchor = b.I16(56);
    f.g = 0.2 * f.size;
    f.h = 1.4 * f.size;
    if (!CatReadBytes(lib, b.Ptr(52), b.I16(48), f.codes) || f.leaderCount < 0) {
        LeftOut("tolerance frames whose cell codes cannot be read");
        return;
    }
    // The test comes before the first entity is added, so a bad record leaves no partial frame.
    // The gap and row height are products of the size and need no test.
    for (double v : {f.arrowSize, f.point.x, f.point.y, f.size, f.ratio})
        if (!std::isfinite(v)) {
            LeftOut("tolerance frames with values that are not numbers");
            return;
        }
    const double g = f.g, h = f.h, S = f.size;
    // The texts of the text cells, read once.
    std::vector<Cell> cells(255);
    std::vector<std::string> texts(255);
    int missing = 0;
    // Reads a cell at its first use and keeps it, with its text, for the second pass. The returned
    // pointer stays valid because the vector is not resized.
    auto cell = [&](int code) -> const Cell* {
        Cell& c = cells[static_cast<std::size_t>(code)];
        if (!c.read) {
            c = ReadCell(lib, f.cells, code - 1);
            if (!c.read) {
                ++missing;
                return nullptr;
            }
            if (c.text)
                texts[static_cast<std::size_t>(code)] = CatText(c.chars, c.length);
        }
        return &c;
    };
    // The frame's extent.
    VcPoint2D cursor = f.point;
    double mx = f.point.x, my = f.point.y;
    for (uint8_t code : f.codes) {
        if (code == 0xFF) {
            // The extent is taken before the cursor leaves the row. The last row has no marker
            // after it and is covered by the same two lines behind the loop.
            mx = std::max(mx, cursor.x);
            my = std::min(my, cursor.y);
            cursor = VcPoint2D(f.point.x + g, cursor.y - h);
        } else if (code == 0) {
            cursor.x += g;
        } else if (const Cell* c = cell(code)) {
            cursor.x += (c->text ? CellTextWidth(texts[code], S, f.ratio) : h) + g;
        }
    }
    mx = std::max(mx, cursor.x);
    my = std::min(my, cursor.y);
    // Each 0xFF lowers the cursor by h, so two row markers give H = 2h.
    const double W = mx - f.point.x - 3 * g, H = f.point.y - my;
    // Fractions of W and H by which the origin is moved. Anchor 5 gives -0.5 and 0.5, which puts
    // the element point in the middle of the frame; a value outside 1 to 9 leaves the origin on
    // the point.
    static const double kAnchor[9][2] = {{0, 0},    {0, 0.5}, {0, 1},    {-0.5, 0}, {-0.5, 0.5},
                                         {-0.5, 1}, {-1, 0},  {-1, 0.5}, {-1, 1}};
    const double* k = kAnchor[f.anchor >= 1 && f.anchor <= 9 ? f.anchor - 1 : 0];
    const VcPoint2D o(f.point.x + k[0] * W, f.point.y + k[1] * H);
    // The rows.
    const short v = static_cast<short>(view);
    auto polyline = [&](std::initializer_list<VcPoint2D> pts) {
        std::vector<VcPoint2D> p(pts);
        doc.AddEntity2D(new VcPolyline(static_cast<int>(p.size()), p.data(), 0), attrib, v);
    };
    VcPoint2D c = o;
    auto closeRow = [&] {
        // Draws the top, right and bottom of the row from o.x + h onward; the left end was drawn
        // when the row was opened. The cursor stands one gap past the content, so the right edge
        // is at c.x - g.
        polyline({{o.x + h, c.y + h}, {c.x - g, c.y + h}, {c.x - g, c.y}, {o.x + h, c.y}});
    };
    for (std::size_t i = 0; i < f.codes.size(); ++i) {
        const uint8_t code = f.codes[i];
        if (code == 0xFF) {
            // A marker at the very start has no row before it to close.
            if (i != 0)
                closeRow();
            c = VcPoint2D(o.x, c.y - h);
            polyline({{o.x + h, c.y + h}, {o.x, c.y + h}, {o.x, c.y}, {o.x + h, c.y}});
        } else if (code == 0) {
            // The divider spans the full row height at the cursor, and the gap keeps the next
            // cell's content clear of it.
            AddLine2D(view, attrib, VcPoint2D(c.x, c.y + h), c);
            c.x += g;
        } else if (const Cell* e = cell(code)) {
            if (e->text) {
                VS_TEXT record;
                FillTextRecord(record, texts[code], S, f.ratio, VcPoint2D(c.x, c.y + 0.25 * h), 0,
                               1, 0);
                auto* t = new VcText(record);
                VcPoint2D box[4];
                t->GetOutBox(box);
                doc.AddEntity2D(t, attrib, v);
                // Advances by the width of the text just made, so the next cell follows the drawn
                // size.
                c.x += box[1].x - box[0].x + g;
            } else {
                // The symbol sits in the centre of an h by h square, and 0.4 h leaves a margin of
                // a tenth of h on each side.
                ToleranceSymbol(view, attrib, e->symbol, VcPoint2D(c.x + h / 2, c.y + h / 2),
                                0.4 * h);
                c.x += h;
            }
        }
    }
    // The last row has no 0xFF after it, so it is closed here.
    if (!f.codes.empty())
        closeRow();
    if (missing)
        LeftOut("tolerance frame cells beyond the cell table", missing);
    // The leaders, attached to a box centred on the element point.
    const double L = f.point.x - W / 2, R = f.point.x + W / 2, B = f.point.y - H / 2,
                 T = f.point.y + H / 2, xL = L + 2 * S, y = f.point.y;
    for (int i = 0; i < f.leaderCount; ++i) {
        CatBlock r;
        // A leader record has 40 bytes: form at 0, attachment code at 1, first point at 8, second
        // point at 24. The first unreadable record ends the list, and leaders already drawn stay.
        if (!r.Read(lib, f.leaders + 40u * static_cast<CatAddress>(i), 40)) {
            LeftOut("tolerance frame leaders that cannot be read");
            break;
        }
        const int form = r.U8(0);
        if (form == 0)
            continue;
        VcPoint2D at;
        switch (r.U8(1)) {
        case 1:
            at = {L, T};
            break;
        case 3:
            at = {xL, B};
            break;
        case 4:
            at = {xL, T};
            break;
        case 5:
            at = {L, y};
            break;
        case 6:
            at = {(L + xL) / 2, B};
            break;
        case 7:
            at = {xL, y};
            break;
        case 8:
            at = {(L + xL) / 2, T};
            break;
        case 11:
            at = {R, B};
            break;
        case 12:
            at = {R, T};
            break;
        case 14:
            at = {(xL + R) / 2, B};
            break;
        case 15:
            at = {R, y};
            break;
        case 16:
            at = {(xL + R) / 2, T};
            break;
        default:
            // Codes not listed above attach to the lower left corner.
            at = {L, B};
            break;
        }
        const VcPoint2D first(r.F64(8) * inch, r.F64(16) * inch),
            second(r.F64(24) * inch, r.F64(32) * inch);
        // Form 1 runs straight from the first point to the frame; other forms bend at the second
        // point.
        const VcPoint2D two[2] = {first, at}, three[3] = {first, second, at};
        if (form == 1)
            AddLeaderArrow(attrib, f.arrowSize, 2, two, view);
        else
            AddLeaderArrow(attrib, f.arrowSize, 3, three, view);
    }
}

// Works in a local frame at P, with d along the reference line and n perpendicular to it, so the
// whole symbol turns with the angle a. Finite values are checked before anything is drawn.
void VcCATIATranslator::AddSurfaceSymbol(CatAddress data, int view, VS_ATTRIB attrib) {
    CatBlock b;
    if (!b.Read(lib, data, 48)) {
        LeftOut("surface texture symbols whose data cannot be read");
        return;
    }
    const double a = b.F32(0), arrowSize = b.F32(4) * inchF;
    const VcPoint2D P(b.F64(8) * inch, b.F64(16) * inch);
    const double s = b.F32(36) * inchF * 3.5;
    for (double v : {a, arrowSize, P.x, P.y, s})
        if (!std::isfinite(v)) {
            LeftOut("surface texture symbols with values that are not numbers");
            return;
        }
    const VcPoint2D d(std::cos(a), std::sin(a)), n(-std::sin(a), std::cos(a));
    // The reference line runs from one s before P to two s beyond it, 3 s in all.
    const VcPoint2D A = P - d * s, B = P + d * (2 * s);
    AddLine2D(view, attrib, A, B);
    const int leaders = b.I16(24);
    for (int i = 0; i < leaders; ++i) {
        CatBlock r;
        if (!r.Read(lib, b.Ptr(28) + 40u * static_cast<CatAddress>(i), 40)) {
            LeftOut("surface texture symbol leaders that cannot be read");
            break;
        }
        const int code = r.U8(1);
        // Code 1 attaches to the start of the reference line, 3 to its end and other codes to P.
        const VcPoint2D at = code == 1 ? A : code == 3 ? B : P;
        const VcPoint2D first(r.F64(8) * inchF, r.F64(16) * inchF),
            second(r.F64(24) * inchF, r.F64(32) * inchF);
        const VcPoint2D two[2] = {first, at}, three[3] = {first, second, at};
        if (r.U8(0) == 1)
            AddLeaderArrow(attrib, arrowSize, 2, two, view);
        else
            AddLeaderArrow(attrib, arrowSize, 3, three, view);
    }
    // The check mark: both arms at 60 degrees to the reference line.
    const double t = std::sqrt(3.0) * s;
    // The steps s along d and sqrt(3) s along n give the 60 degrees. The short arm is 2 s long and
    // the long arm 4 s. M, halfway up the long arm, is level with V0, so V0, P and M form an
    // equilateral triangle of side 2 s.
    const VcPoint2D V0 = P - d * s + n * t, V2 = P + d * (2 * s) + n * (2 * t),
                    V3 = V2 + d * (6 * s), M = (P + V2) * 0.5;
    const CatAddress slots = b.Ptr(44);
    std::vector<Cell> slot(7);
    for (int i = 0; i < 7; ++i)
        slot[static_cast<std::size_t>(i)] = ReadCell(lib, slots, i);
    // The symbol of slot 0 also selects the shape, besides that slot's text. An unreadable slot
    // falls back to 'F', which takes the default outline with the bar.
    const int form = slot[0].read ? slot[0].symbol : 'F';
    std::vector<VcPoint2D> shape;
    switch (form) {
    case 'C':
    case 'E':
        shape = {V0, P, V2};
        break;
    case 'D':
    case 'G':
        // Starting at M adds the stroke from M to V0 that closes the triangle.
        shape = {M, V0, P, V2};
        break;
    default:
        shape = {V0, P, V2, V3};
        break;
    }
    doc.AddEntity2D(new VcPolyline(static_cast<int>(shape.size()), shape.data(), 0), attrib,
                    static_cast<short>(view));
    if (form == 'E' || form == 'G' || form == 'H')
        AddCircle2D(view, attrib, (V0 + P + M) * (1.0 / 3), s / std::sqrt(3.0));
    else if (form == 'I')
        AddCircle2D(view, attrib, V2, s / std::sqrt(3.0));
    // Text positions in units of s, with the second value also multiplied by sqrt(3) to match the
    // arms: {2, 2} is V2, {-1, 0} is A and {2, 0} is B. kAlign goes with it by index, so the two
    // tables must keep the same order.
    static const double kSlot[7][2] = {{0, 2}, {0, 1}, {2, 2}, {1, 0}, {-1, 0}, {2, 1}, {2, 0}};
    static const short kAlign[7] = {3, 3, 1, 1, 3, 1, 1};
    const double r3 = std::sqrt(3.0);
    for (int i = 0; i < 7; ++i) {
        const Cell& c = slot[static_cast<std::size_t>(i)];
        const std::string text = c.read ? CatText(c.chars, c.length) : std::string();
        // An empty slot draws nothing.
        if (text.empty())
            continue;
        const double u = kSlot[i][0], v = kSlot[i][1] * r3;
        VS_TEXT record;
        // The angle is in radians for the cosine above but is passed in degrees here: pi / 2
        // becomes 90.
        FillTextRecord(record, text, s, 0.8, P + (d * u + n * v) * s, a * 180 / kPi, kAlign[i], 0);
        auto* txt = new VcText(record);
        txt->SetMBox();
        doc.AddEntity2D(txt, attrib, static_cast<short>(view));
    }
}

} // namespace aerofold::detail
