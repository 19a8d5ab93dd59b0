/*
 * Interprets photoplot text piece by piece and turns it into calls on a sink: lines, arcs,
 * flashes, regions, aperture definitions and step-and-repeat frames. Piece sends text that opens
 * with "%" to Parameters and the rest to Data, and these two hand over to each other where a block
 * opens or closes. X, Y, I, J, D and G words only store state; the "*" that ends a statement runs
 * StatementEnd, which draws from that state. Units, polarity, interpolation and aperture persist
 * between pieces, so pieces must arrive in file order, with Finish after the last.
 */
#include "gbrfile/GbrInterpreter.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "gbrfile/GbrApertures.h"
#include "gbrfile/GbrNumber.h"

namespace photoplot::detail {

namespace {

constexpr double kInch = 25.4;
constexpr size_t npos = std::string_view::npos;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The position of the next "*" from pos, or the end of the text.
size_t ToStar(std::string_view s, size_t pos) {
    size_t at = s.find('*', pos);
    return at == npos ? s.size() : at;
}

bool Is(std::string_view s, size_t pos, const char* two) {
    return pos + 1 < s.size() && Upper(s[pos]) == two[0] && Upper(s[pos + 1]) == two[1];
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// In single-quadrant mode I and J are distances without sign: the centre
// is the one of the four that makes an arc of at most 90 degrees in the
// direction of the statement, the nearest to equal radii when several do;
// as written when none does.
GbrPoint QuadrantCentre(GbrPoint from, GbrPoint to, double i, double j, bool clockwise) {
    const double k = 180.0 / std::numbers::pi;
    GbrPoint best = from + GbrPoint(i, j);
    // Negative means no candidate yet: a real error is never below zero, so the first fitting
    // centre is taken.
    double bestError = -1.0;
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2) {
            const GbrPoint c = from + GbrPoint(sx * std::fabs(i), sy * std::fabs(j));
            const double a0 = std::atan2(from.y - c.y, from.x - c.x) * k;
            const double a1 = std::atan2(to.y - c.y, to.x - c.x) * k;
            // From (1, 0) to (0, 1) counterclockwise with I 1 and J 0, the centre (0, 0) sweeps
            // from 0 to 90 degrees and is kept; the centre (2, 0) sweeps from 180 to about 153,
            // which normalises to about 333, and is passed over.
            const double sweep = GbrNormalAngle(clockwise ? a0 - a1 : a1 - a0);
            // The margin keeps an exact quarter arc whose computed sweep rounds to just above 90.
            if (sweep > 90.0 + 1e-6)
                continue;
            const double error = std::fabs((from - c).GetLength() - (to - c).GetLength());
            if (bestError < 0.0 || error < bestError) {
                bestError = error;
                best = c;
            }
        }
    return best;
}

// The arc about the centre from one point to the other, at the distance of
// the point where the draw begins (an end point off that circle gives only
// the arc's end angle, as a photoplotter's arc runs on from where it is).
GbrArc ArcAbout(GbrPoint centre, GbrPoint from, GbrPoint to, GbrPoint begin) {
    GbrArc arc;
    arc.c = centre;
    // Draw swaps from and to for a clockwise arc, so the radius cannot be taken from "from": begin
    // stays the point where the draw sets out.
    arc.r = (begin - centre).GetLength();
    const double k = 180.0 / std::numbers::pi;
    const double a0 = GbrNormalAngle(std::atan2(from.y - centre.y, from.x - centre.x) * k);
    const double a1 = GbrNormalAngle(std::atan2(to.y - centre.y, to.x - centre.x) * k);
    if (a0 == a1 || a1 == a0 + 360.0) {
        arc.full = true;
        arc.start = 0.0;
        arc.end = 360.0;
    } else {
        arc.start = a0;
        arc.end = a1;
    }
    return arc;
}

} // namespace

// The settings stand in for a format statement until the file gives one. A D10 from the settings
// joins the same list as the file's apertures, and since FindAperture searches from the back, a
// D10 defined in the file takes its place.
GbrInterpreter::GbrInterpreter(GbrPlotSink& sink, const GbrSettings& settings) : sink_(sink) {
    xInt_ = yInt_ = settings.integers;
    xDec_ = yDec_ = settings.decimals;
    RecomputeScales();
    if (settings.hasD10) {
        GbrApertureRecord r;
        r.dcode = 10;
        r.handle = sink_.DefineAperture(10, GbrDotShape(settings.d10Mm), Pen());
        r.inch = settings.d10Inch;
        r.mm = settings.d10Mm;
        r.shape = 'C';
        AddAperture(r);
    }
}

void GbrInterpreter::RecomputeScales() {
    // The unit belongs to the mode, not to the order of FS and MO: the
    // scales always carry the inch factor while inches are in force.
    const double unit = inch_ ? kInch : 1.0;
    // With four decimals in inches the scale is 0.0001 * 25.4 = 0.00254, so X12500 becomes 31.75
    // mm.
    xScale_ = GbrPow10(-xDec_) * unit;
    yScale_ = GbrPow10(-yDec_) * unit;
}

GbrPen GbrInterpreter::Pen() const {
    GbrPen pen;
    pen.shape = apShape_;
    pen.size = apSize_;
    pen.dark = dark_;
    pen.layer = layers_;
    pen.height = apHeight_;
    pen.vertices = apVertices_;
    pen.rotation = apRotation_;
    return pen;
}

// Searches from the newest record, so a D code defined again takes effect from then on while the
// older record stays in the list. The result points into apertures_, so use it at once rather than
// keep it; it is null for a code never defined.
const GbrApertureRecord* GbrInterpreter::FindAperture(int dcode) const {
    for (auto it = apertures_.rbegin(); it != apertures_.rend(); ++it)
        if (it->dcode == dcode)
            return &*it;
    return nullptr;
}

void GbrInterpreter::AddAperture(const GbrApertureRecord& record) {
    apertures_.push_back(record);
}

// The newest macro of a name wins, as with apertures; the name must match exactly, case included.
const std::string* GbrInterpreter::FindMacro(std::string_view name) const {
    for (auto it = macros_.rbegin(); it != macros_.rend(); ++it)
        if (it->name == name)
            return &it->body;
    return nullptr;
}

std::vector<std::string>& GbrInterpreter::Notes() {
    return notes_;
}

void GbrInterpreter::Piece(std::string_view piece) {
    // Reset per piece, not per statement: under G91 StatementEnd lets only the first D02 of a
    // piece set the end point.
    d02SeenInPiece_ = false;
    if (piece.empty())
        return;
    // While a macro is open the text is body, not codes, even when the piece is only the closing
    // "%".
    if (macroOpen_) {
        MacroPiece(piece);
        return;
    }
    if (piece[0] == '%')
        Parameters(piece, 0);
    else
        Data(piece, 0);
}

void GbrInterpreter::Finish() {
    // Released before the mirror is switched off, so the sink receives the repeat with the mirror
    // still in force.
    ReleaseStepRepeat();
    if (mirrorA_ || mirrorB_) {
        mirrorA_ = mirrorB_ = false;
        sink_.Mirror(false, false);
    }
    // M02 closes its region through EndOfProgram, so an outline still active here was never
    // finished and is dropped instead of filled.
    if (regionActive_) {
        regionActive_ = contourOpen_ = false;
        sink_.RegionDrop();
        notes_.emplace_back("a region still open at the end of the file is left out");
    }
    macroOpen_ = false;
    // A file cut short draws what it holds; the user is told.
    if (!ended_)
        notes_.emplace_back("the file ends before its end of program (M02): it may be cut short");
}

// ---- parameters ---------------------------------------------------------------

void GbrInterpreter::Parameters(std::string_view s, size_t pos) {
    // Both callers arrive with pos on the opening "%". Stepping over it makes the next "%" met in
    // the loop the closing one.
    if (pos < s.size() && s[pos] == '%')
        ++pos;
    while (pos < s.size()) {
        const char c = s[pos];
        if (c == '*') {
            // A block closes with "*%" or with a bare "%"; either way the rest of the piece is
            // read as data.
            if (pos + 1 < s.size() && s[pos + 1] == '%') {
                Data(s, pos + 2);
                return;
            }
            ++pos;
            continue;
        }
        if (c == '%') {
            Data(s, pos + 1);
            return;
        }
        // A code needs two letters side by side; anything else is stepped over one character at a
        // time.
        if (!(IsLetter(c) && pos + 1 < s.size() && IsLetter(s[pos + 1]))) {
            ++pos;
            continue;
        }
        const size_t at = pos + 2;
        // Each branch sets next to the "*" that ends its statement, or to the end of the text.
        // npos, which ToStar never returns, gives up the rest of the piece: a definition could not
        // be built, or MacroPiece has already used the text.
        size_t next;
        if (Is(s, pos, "FS")) {
            next = FormatStatement(s, at);
        } else if (Is(s, pos, "MO")) {
            next = ModeStatement(s, at);
        } else if (Is(s, pos, "AD")) {
            next = ApertureDefinition(s, at);
        } else if (Is(s, pos, "AM")) {
            next = MacroStart(s, at);
        } else if (Is(s, pos, "SR")) {
            next = StepRepeat(s, at);
        } else if (Is(s, pos, "MI")) {
            next = MirrorImage(s, at);
        } else if (Is(s, pos, "LN")) {
            ++layers_;
            next = ToStar(s, at);
        } else if (Is(s, pos, "LP")) {
            // Only C and D change the polarity; any other letter leaves it as it was.
            if (at < s.size() && Upper(s[at]) == 'C')
                dark_ = false;
            else if (at < s.size() && Upper(s[at]) == 'D')
                dark_ = true;
            next = ToStar(s, at);
        } else if (Is(s, pos, "IP")) {
            if (Is(s, at, "NE") || Is(s, at, "PO"))
                sink_.ImagePolarity(Is(s, at, "NE"), Pen());
            next = ToStar(s, at);
        } else if (Is(s, pos, "AS")) {
            // From here on MirrorImage swaps its two flags, so the setting acts on the MI
            // statements read after it.
            if (Is(s, at, "AY"))
                aIsY_ = true;
            next = ToStar(s, at);
        } else {
            // IF, IJ, IN, IO, IR, OF, PF, KO, SF and parameters of
            // later revisions (attributes among them) have no effect here;
            // their text is passed over whole, so it cannot be misread as
            // codes of its own.
            next = ToStar(s, at);
        }
        if (next == npos)
            return;
        pos = next;
    }
}

// Takes the letters in any order. The digits after X or Y are read as one number and split: X24
// gives 24 / 10 = 2 integer and 24 % 10 = 4 decimal places. Missing digits read as 0 and leave
// that axis as it was.
size_t GbrInterpreter::FormatStatement(std::string_view s, size_t pos) {
    const size_t end = ToStar(s, pos);
    while (pos < end) {
        const char c = Upper(s[pos++]);
        if (c == 'A') {
            absoluteFs_ = true;
        } else if (c == 'I') {
            absoluteFs_ = false;
        } else if (c == 'L') {
            zeroOmission_ = 1;
        } else if (c == 'T') {
            zeroOmission_ = 2;
        } else if (c == 'X' || c == 'Y') {
            size_t p = pos;
            // Cutting the text at end but not at the front stops the reader at the statement's "*"
            // while positions stay valid in s.
            GbrInteger n = GbrReadInteger(s.substr(0, end), &p);
            pos = p;
            const int v = GbrToInt(n.value);
            if (v > 10) {
                (c == 'X' ? xInt_ : yInt_) = v / 10;
                (c == 'X' ? xDec_ : yDec_) = v % 10;
            }
        }
    }
    // The scales derive from the decimals just read and would otherwise keep the old format.
    RecomputeScales();
    return end;
}

// An unknown unit leaves the mode alone. Stored positions are already in millimetres, so a change
// of unit affects only the numbers read afterwards.
size_t GbrInterpreter::ModeStatement(std::string_view s, size_t pos) {
    if (Is(s, pos, "IN"))
        inch_ = true;
    else if (Is(s, pos, "MM"))
        inch_ = false;
    RecomputeScales();
    return ToStar(s, pos);
}

// Reads the D number, then the name up to the comma, then the values: "D12THERMAL,0.5X3" gives 12,
// THERMAL and 0.5X3. Macros are looked up before the standard templates, so a macro named C hides
// the circle. A definition that cannot be built adds no record and returns npos.
size_t GbrInterpreter::ApertureDefinition(std::string_view s, size_t pos) {
    const size_t end = ToStar(s, pos);
    if (pos < end && Upper(s[pos]) == 'D')
        ++pos;
    const size_t codeAt = pos;
    GbrInteger code = GbrReadInteger(s.substr(0, end), &pos);
    const int dcode = GbrToInt(code.value);
    // An out-of-range number is only noted; the definition goes on and is recorded under it.
    if (dcode < 10 || dcode > 999) {
        char text[64];
        std::snprintf(text, sizeof text, "D%d is invalid ID number!!", dcode);
        notes_.emplace_back(text);
    }
    size_t comma = s.substr(0, end).find(',', pos);
    const size_t nameEnd = comma == npos ? end : comma;
    std::string_view name = s.substr(pos, nameEnd - pos);

    if (const std::string* body = FindMacro(name)) {
        // GbrMacroParameters takes the definition from its D number on, as in "12THERMAL,0.5X3",
        // hence the start at codeAt.
        std::string_view definition = s.substr(codeAt, end - codeAt);
        std::vector<double> params;
        GbrMacroContext ctx;
        ctx.inch = inch_;
        ctx.hasParams = GbrMacroParameters(definition, &params);
        ctx.apertureShape = apShape_;
        // Lent by pointer to a member, so one exposure value serves all macros, across
        // definitions.
        ctx.previousExposure = &previousExposure_;
        GbrShape shape;
        if (!GbrBuildMacro(*body, params, ctx, &shape))
            return npos;
        GbrApertureRecord r;
        r.dcode = dcode;
        r.handle = sink_.DefineAperture(dcode, shape, Pen());
        // For a macro the letter is only what Pen reports once the aperture is selected; the built
        // shape is reached through the handle.
        r.shape = 'C';
        AddAperture(r);
        return end;
    }

    if (name.empty())
        return npos;
    const char letter = Upper(name[0]);
    if (letter != 'C' && letter != 'R' && letter != 'O' && letter != 'P')
        return npos;
    std::vector<double> values;
    if (comma != npos) {
        size_t i = comma + 1;
        while (i < end) {
            double v = 0.0;
            // A missing number counts as 0 so that later values keep their places: "0.5XX0.2"
            // gives 0.5, 0 and 0.2. A trailing X adds nothing.
            if (!GbrReadDecimal(s.substr(0, end), &i, &v))
                v = 0.0;
            values.push_back(v);
            while (i < end && s[i] != 'X' && s[i] != 'x')
                ++i;
            if (i < end)
                ++i;
        }
    }
    int vertices = 0;
    // The vertex count is taken out of the list, so "1.0X6X30" leaves the values 1.0 and 30 with 6
    // vertices, and the rotation comes second in the list that GbrBuildTemplate receives.
    if (letter == 'P' && values.size() >= 2) {
        vertices = GbrToInt(values[1]);
        values.erase(values.begin() + 1);
    }
    GbrShape shape;
    // The builder refuses a list too short for its template, which is why values[0] can be read
    // below.
    if (!GbrBuildTemplate(letter, values, vertices, inch_, &shape))
        return npos;
    GbrApertureRecord r;
    r.dcode = dcode;
    r.handle = sink_.DefineAperture(dcode, shape, Pen());
    // The size is kept in both units because SelectAperture picks one by G70 or G71: 2.54 mm is
    // stored as 0.1 inch and 2.54 mm.
    r.inch = inch_ ? values[0] : values[0] / kInch;
    r.mm = inch_ ? values[0] * kInch : values[0];
    r.shape = letter;
    if ((letter == 'R' || letter == 'O') && values.size() >= 2)
        r.height = inch_ ? values[1] * kInch : values[1];
    if (letter == 'P') {
        r.vertices = vertices;
        // Degrees, so no inch factor applies, and the vertex count is already out of the list.
        r.rotation = values.size() >= 2 ? values[1] : 0.0;
    }
    AddAperture(r);
    return end;
}

// Takes the name and opens the macro. The tokenizer ends a piece at the name's "*", so the body
// arrives in later pieces, which Piece passes to MacroPiece while macroOpen_ is set.
size_t GbrInterpreter::MacroStart(std::string_view s, size_t pos) {
    size_t end = pos;
    while (end < s.size() && s[end] != '*' && s[end] != '%')
        ++end;
    pending_.name = std::string(s.substr(pos, end - pos));
    pending_.body.clear();
    macroOpen_ = true;
    if (end < s.size() && s[end] == '%') {
        // A block without primitives ends the macro at once.
        MacroPiece(s.substr(end));
        return npos;
    }
    return end;
}

// Gathers the body, "*" marks included, until a "%" closes it. The macro enters the list only
// then, so a definition cannot use one still open; a macro without a name is discarded.
void GbrInterpreter::MacroPiece(std::string_view s) {
    const size_t close = s.find('%');
    pending_.body.append(s.substr(0, close == npos ? s.size() : close));
    if (close == npos)
        return;
    macroOpen_ = false;
    if (!pending_.name.empty())
        macros_.push_back(std::move(pending_));
    // The move leaves pending_ in an unspecified state, so it is replaced before the next macro.
    pending_ = Macro();
}

size_t GbrInterpreter::StepRepeat(std::string_view s, size_t pos) {
    const size_t end = ToStar(s, pos);
    if (pos >= end || srActive_) {
        // "SR*", or any SR while one is active, ends the repeat.
        if (pos < end && (regionMode_ == 36 || regionActive_))
            RegionClose();
        ReleaseStepRepeat();
        return end;
    }
    // An open region is closed before the frame begins, so it is not carried into the repeated
    // content.
    if (regionMode_ == 36 || regionActive_)
        RegionClose();
    int x = 0, y = 0;
    double i = 0.0, j = 0.0;
    std::string_view text = s.substr(0, end);
    while (pos < end) {
        const char c = Upper(s[pos++]);
        if (c == 'X' || c == 'Y') {
            GbrInteger n = GbrReadInteger(text, &pos);
            (c == 'X' ? x : y) = GbrToInt(n.value);
        } else if (c == 'I' || c == 'J') {
            double v = 0.0;
            if (!GbrReadDecimal(text, &pos, &v))
                v = 0.0;
            (c == 'I' ? i : j) = v;
        }
    }
    srActive_ = true;
    srX_ = x;
    srY_ = y;
    // The steps stay in the file's units; ReleaseStepRepeat passes them on with inch_ for the sink
    // to interpret.
    srI_ = float(i);
    srJ_ = float(j);
    sink_.StepRepeatBegin();
    return end;
}

// Each statement sets both flags, and a letter left out means off: "MIA1" mirrors A alone and
// "MI*" ends mirroring. After ASAY, "MIA1" sets the second flag instead.
size_t GbrInterpreter::MirrorImage(std::string_view s, size_t pos) {
    const size_t end = ToStar(s, pos);
    bool a = false, b = false;
    std::string_view text = s.substr(0, end);
    while (pos < end) {
        const char c = Upper(s[pos++]);
        if (c == 'A' || c == 'B') {
            const bool set = GbrReadInteger(text, &pos).value != 0.0;
            (c == 'A' ? a : b) = set;
        }
    }
    if (aIsY_)
        std::swap(a, b);
    mirrorA_ = a;
    mirrorB_ = b;
    sink_.Mirror(a, b);
    return end;
}

// ---- data statements ----------------------------------------------------------

void GbrInterpreter::StatementBegin() {
    hasX_ = hasY_ = false;
    arcGiven_ = 1;
    i_ = j_ = 0.0;
}

void GbrInterpreter::Data(std::string_view s, size_t pos) {
    StatementBegin();
    while (pos < s.size()) {
        const char c = Upper(s[pos]);
        switch (c) {
        case '*':
            StatementEnd();
            ++pos;
            StatementBegin();
            break;
        case '%':
            // Parameters consumes the rest of the piece and calls Data itself for what follows the
            // block, so reading must not go on here.
            Parameters(s, pos);
            return;
        case ' ':
            return;
        case 'X':
        case 'Y':
            ++pos;
            Coordinate(c == 'X', s, &pos);
            break;
        case 'I':
        case 'J': {
            ++pos;
            const double n = GbrReadInteger(s, &pos).value;
            (c == 'I' ? i_ : j_) = GbrClamp(n * (c == 'I' ? xScale_ : yScale_));
            arcGiven_ = 2;
            break;
        }
        case 'D': {
            ++pos;
            const int d = GbrToInt(GbrReadInteger(s, &pos).value);
            if (d >= 1 && d <= 3) {
                dop_ = d;
                // Marks a coordinate as given, so that a bare "D03*" still flashes at the current
                // position.
                if (d == 3)
                    hasX_ = true;
            } else if (d >= 10) {
                SelectAperture(d);
            }
            break;
        }
        case 'G': {
            ++pos;
            const int g = GbrToInt(GbrReadInteger(s, &pos).value);
            if (g == 4) {
                interp_ = 4;
                // The comment's text is skipped up to its "*", or its letters would be read as
                // words.
                pos = ToStar(s, pos);
            } else {
                GCode(g);
            }
            break;
        }
        case 'M': {
            ++pos;
            const int m = GbrToInt(GbrReadInteger(s, &pos).value);
            if (m >= 0 && m <= 2) {
                EndOfProgram();
                pos = ToStar(s, pos);
            }
            break;
        }
        case 'K':
        case 'N':
        case 'W':
            ++pos;
            GbrReadInteger(s, &pos);
            break;
        default:
            ++pos;
            break;
        }
    }
}

// With trailing zeros omitted in a 2.4 format, X015 has value 15 and 3 digits, so the shift is 2 -
// 3 = -1 and the result 1.5. Leading zeros must therefore count as digits. In the other modes the
// same text is 15 * 0.0001 = 0.0015.
void GbrInterpreter::Coordinate(bool xAxis, std::string_view s, size_t* pos) {
    GbrInteger n = GbrReadInteger(s, pos);
    double v;
    if (zeroOmission_ == 2) {
        // Trailing zeros omitted: the digits stand left-aligned in the
        // format.
        const int integers = xAxis ? xInt_ : yInt_;
        const double digits = n.digits;
        const int shift = digits > 1e6 ? -1000000 : integers - int(digits);
        v = n.value * GbrPow10(shift) * (inch_ ? kInch : 1.0);
    } else {
        v = n.value * (xAxis ? xScale_ : yScale_);
    }
    double& axis = xAxis ? current_.x : current_.y;
    // An incremental format adds to the running position; clamping each time keeps a long run of
    // steps finite.
    axis = GbrClamp(absoluteFs_ ? v : axis + v);
    (xAxis ? hasX_ : hasY_) = true;
}

void GbrInterpreter::SelectAperture(int dcode) {
    // Coordinates read earlier in the same statement no longer count, so selecting an aperture
    // draws nothing by itself.
    hasX_ = hasY_ = false;
    aperture_ = dcode;
    if (const GbrApertureRecord* r = FindAperture(dcode)) {
        apShape_ = r->shape;
        apSize_ = unitsCode_ == 71 ? r->mm : r->inch * kInch;
        apHeight_ = r->height;
        apVertices_ = r->vertices;
        apRotation_ = r->rotation;
    } else {
        // A code without a definition gets a round pen of size zero instead of keeping the
        // previous aperture's values.
        apShape_ = 'C';
        apSize_ = 0.0;
        apHeight_ = apRotation_ = 0.0;
        apVertices_ = 0;
    }
}

// Stores modes and draws nothing. interp_ holds the last code of several groups, so G36 or G75
// overwrites G02; arcSense_ keeps the direction apart from it until G01 clears it.
void GbrInterpreter::GCode(int g) {
    switch (g) {
    case 1:
        interp_ = 1;
        arcSense_ = 0;
        break;
    case 2:
    case 3:
        interp_ = g;
        arcSense_ = g;
        break;
    case 6:
    case 7:
    case 20:
    case 21:
    case 30:
    case 31:
        interp_ = g;
        break;
    case 36:
    case 37:
        // G37 is only recorded here. In absolute mode StatementEnd finds no coordinates and
        // interp_ at 37, and closes the region.
        interp_ = regionMode_ = g;
        hasX_ = hasY_ = false;
        break;
    case 74:
    case 75:
        interp_ = g;
        singleQuadrant_ = g == 74;
        hasX_ = hasY_ = false;
        break;
    case 70:
    case 71:
        // The units of the word address format: they select inches or
        // millimetres for what follows, as MO does.
        unitsCode_ = g;
        inch_ = g == 70;
        RecomputeScales();
        break;
    case 90:
    case 91:
        absCode_ = g;
        break;
    default: // 10, 11, 12, 54, 55, 56, 57, 58, 60 and the rest
        break;
    }
}

// The region is closed before the repeat is released, so that it still belongs to the repeated
// content. ended_ keeps Finish from noting a file cut short.
void GbrInterpreter::EndOfProgram() {
    ended_ = true;
    if (regionActive_ || regionMode_ == 36)
        RegionClose();
    ReleaseStepRepeat();
}

// Carries out the statement whose words were just read: first a full circle, then by the modal
// draw code in G91 or absolute mode, and last the move of start_.
void GbrInterpreter::StatementEnd() {
    const bool px = hasX_, py = hasY_;
    if (!px && !py && FullCircleStatement()) {
        // With equal end points ArcAbout finds equal angles and makes a full circle: from (10, 0)
        // with I -10 the centre is (0, 0) and the radius 10. The pen ends where it began, so
        // start_ needs no update.
        end_ = start_;
        DrawD01();
        return;
    }
    if (absCode_ == 91) {
        if (!px && !py)
            return;
        if (dop_ == 1) {
            if (px)
                end_.x += current_.x;
            if (py)
                end_.y += current_.y;
            DrawD01();
        } else if (dop_ == 2) {
            if (!d02SeenInPiece_) {
                if (px)
                    end_.x = current_.x;
                if (py)
                    end_.y = current_.y;
                d02SeenInPiece_ = true;
            }
            if (regionMode_ == 36)
                ContourEnd();
        } else if (dop_ == 3) {
            FlashAt(current_);
        }
    } else {
        if (!px && !py) {
            if (interp_ == 37)
                RegionClose();
            return;
        }
        if (dop_ == 1) {
            // An axis left out keeps its position: from (5, 7), a draw that gives only X as 10
            // ends at (10, 7).
            end_ = start_;
            if (px)
                end_.x = current_.x;
            if (py)
                end_.y = current_.y;
            DrawD01();
        } else if (dop_ == 2 && regionMode_ == 36) {
            // Inside a region D02 ends the contour, and the next D01 opens another in the same
            // region.
            ContourEnd();
        } else if (dop_ == 3) {
            FlashAt(current_);
        }
    }
    // Done after drawing, which still needs the old start, and only for the axes given.
    if (px)
        start_.x = current_.x;
    if (py)
        start_.y = current_.y;
}

bool GbrInterpreter::FullCircleStatement() const {
    const bool circular = interp_ == 2 || interp_ == 3 || (regionMode_ == 36 && arcSense_ != 0);
    return dop_ == 1 && arcGiven_ == 2 && circular && !singleQuadrant_;
}

void GbrInterpreter::DrawD01() {
    if (interp_ == 2 || interp_ == 3 || (regionMode_ == 36 && arcGiven_ == 2)) {
        GbrPoint centre = start_ + GbrPoint(i_, j_);
        if (singleQuadrant_) {
            const bool clockwise = interp_ == 2 || (interp_ == 36 && arcSense_ == 2);
            centre = QuadrantCentre(start_, end_, i_, j_, clockwise);
        }
        Draw(start_, end_, centre, interp_);
    } else {
        Draw(start_, end_, start_, interp_);
    }
}

void GbrInterpreter::Draw(GbrPoint start, GbrPoint end, GbrPoint centre, int callerMode) {
    int mode = callerMode;
    if (regionMode_ == 36) {
        // In region mode each draw becomes an outline edge, except that 37 closes the region.
        // callerMode still holds the code from before this change, which the clockwise test below
        // needs.
        mode = callerMode == 37 ? 37 : 36;
        interp_ = mode;
    }
    // An ordinary draw that arrives while an outline is still active abandons that outline.
    if (regionActive_ && mode != 36 && mode != 37) {
        regionActive_ = contourOpen_ = false;
        sink_.RegionDrop();
    }
    const GbrPen pen = Pen();
    const GbrPoint begin = start;
    switch (mode) {
    case 2:
        // Arcs run counterclockwise from start to end, so a clockwise one goes out with its ends
        // swapped: from 90 degrees down to 0 becomes 0 to 90.
        std::swap(start, end);
        [[fallthrough]];
    case 3:
        sink_.Arc(ArcAbout(centre, start, end, begin), pen);
        return;
    case 36:
        // Only the first edge of a contour sets the point that ContourEnd closes back to.
        if (!contourOpen_)
            regionFirst_ = start;
        regionActive_ = contourOpen_ = true;
        regionLast_ = end;
        if (arcGiven_ == 2) {
            GbrArc arc = ArcAbout(centre, start, end, begin);
            // G02 is modal: an arc edge keeps running clockwise until G03
            // or G01, whether or not its own statement repeats the code.
            const bool clockwise = callerMode == 2 || (callerMode == 36 && arcSense_ == 2);
            // Same swap as for a drawn arc; a full circle keeps its 0 to 360.
            if (clockwise && !arc.full)
                std::swap(arc.start, arc.end);
            sink_.RegionArc(arc);
        } else {
            sink_.RegionLine(start, end, pen);
        }
        return;
    case 37:
        RegionClose();
        return;
    default:
        // A draw without length has no direction to sweep the aperture along, so it becomes a
        // flash at that point.
        if (std::fabs(end.x - start.x) < 1e-6 && std::fabs(end.y - start.y) < 1e-6)
            FlashAt(end);
        else
            sink_.Line(start, end, pen);
        return;
    }
}

// The handle is looked up at each flash, so a D code defined again since its selection flashes the
// new shape. A handle of -1 tells the sink that no definition exists.
void GbrInterpreter::FlashAt(GbrPoint at) {
    const GbrApertureRecord* r = FindAperture(aperture_);
    sink_.Flash(at, r ? r->handle : -1, Pen());
}

void GbrInterpreter::ContourEnd() {
    // A contour that does not come back to its first point is closed by a
    // straight edge, as photoplotters close a contour.
    if (contourOpen_ && (std::fabs(regionLast_.x - regionFirst_.x) > 1e-9 ||
                         std::fabs(regionLast_.y - regionFirst_.y) > 1e-9))
        sink_.RegionLine(regionLast_, regionFirst_, Pen());
    // With no contour open nothing is sent, so repeated D02 statements add no empty contours.
    if (contourOpen_)
        sink_.RegionContourEnd();
    contourOpen_ = false;
}

// Ends the open contour first, then tells the sink, even when no edge was drawn. Clearing both
// modes makes later draws straight lines until another G code is read.
void GbrInterpreter::RegionClose() {
    if (regionActive_)
        ContourEnd();
    regionActive_ = contourOpen_ = false;
    sink_.RegionClose(Pen());
    regionMode_ = 0;
    interp_ = 0;
}

// Does nothing without an active repeat, so Finish may call it again after EndOfProgram.
void GbrInterpreter::ReleaseStepRepeat() {
    if (!srActive_)
        return;
    srActive_ = false;
    sink_.StepRepeatRelease(srX_, srY_, srI_, srJ_, inch_);
}

} // namespace photoplot::detail
