/*
 * Turns one dimension record into a viewer dimension and, for a leader with text, a separate note.
 * MakeIdeasDimension checks the record, fills a Common with the scale, sizes, arrow and points on
 * the sheet, has Parts and Tolerances fill in the texts, then passes it to the builder for the
 * kind. The builders change that Common, so each record needs its own. Text must be final before
 * it is measured, because the box follows from the strings. A record that cannot be built comes
 * back without a dimension and with the reason in problem.
 */
#include "IdeasDimensions.h"

#include <charconv>
#include <algorithm>
#include <cmath>

#include "IdeasShared.h"
#include "corvane/VcListWalk.h"
#include "corvane/VgGeom2D.h"
#include "flatwork/FwDimGeom.h"
#include "flatwork/FwDimText.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcDimEH.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcText.h"
#include "ideasfile/IdeasText.h"

namespace ravelport::detail {

// Places positions only; lengths such as text height or radius do not pass through here and are
// multiplied by the view's scale instead.
VcPoint2D IdeasPlacement::Place(double x, double y) const {
    return IdeasTransformPoint(m, VcPoint2D(x, y), 1.0);
}

// Looks for the first line with an end at p whose extension runs through q, which may lie beyond
// the line's ends. Gives 1 with that end in near and the other in far, or 0 with both left
// untouched. If p equals q, every line ending at p would fit, so nothing is searched.
int FindLineThrough(VcList* list, VcPoint2D p, VcPoint2D q, VcPoint2D* far, VcPoint2D* near) {
    if (!list || p == q)
        return 0;
    int found = 0;
    VgForEach<VcEntity>(*list, [&](VcEntity& e) {
        auto* line = e.GetEntType() == VD_LINE_TYPE ? dynamic_cast<VcLine*>(&e) : nullptr;
        if (!line)
            return true;
        const VcPoint2D a = line->start, b = line->end;
        if (!(a == p) && !(b == p))
            return true;
        bool through;
        // Upright and level lines are tested apart because the fractions below would divide by
        // zero. For a slanted line, q must lie at the same fraction along x and y: from (0,0) to
        // (4,2), the point (8,4) gives 2 and 2 and fits, while (8,5) gives 2 and 2.5 and does not.
        if (IdeasNearlyEqual(a.x, b.x))
            through = IdeasNearlyEqual(q.x, a.x);
        else if (IdeasNearlyEqual(a.y, b.y))
            through = IdeasNearlyEqual(q.y, a.y);
        else
            through = IdeasNearlyEqual((q.x - a.x) / (b.x - a.x), (q.y - a.y) / (b.y - a.y));
        if (!through)
            return true;
        *near = a == p ? a : b;
        *far = a == p ? b : a;
        found = 1;
        return false;
    });
    return found;
}

namespace {

// Reads the number a text begins with and ignores what follows it, so " +0.5 mm" gives 0.5. Blanks
// and a plus are stepped over first because from_chars accepts neither. It does accept "inf" and
// "nan", hence the finite test; callers must go by the result, not by out, when this fails.
bool Number(const std::string& text, double* out) {
    std::size_t p = 0;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    if (p < text.size() && text[p] == '+')
        ++p;
    auto [end, ec] = std::from_chars(text.data() + p, text.data() + text.size(), *out);
    return ec == std::errc() && std::isfinite(*out);
}

// A deviation written with its sign, at most four decimals.
std::string Deviation(double v) {
    std::string s;
    VgSprintf(s, -4, v);
    // A negative number already brings its own sign; zero counts as positive and gets a plus.
    return v >= 0 ? "+" + s : s;
}

// The reals the kinds read.
constexpr int kUsedReals[] = {0,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 17,  18, 23,
                              24, 25, 26, 58, 59, 85, 86, 87, 88, 94, 95, 96, 114, 119};

// Everything the kinds share: the text parts and records, the arrow, the
// three points every kind reads.
struct Common {
    _D_BUFFER buffer;
    _D_T_VALUE value = VcDimEH::m_Gdtv;
    _D_T_RATIO ratios{0.6, 0.3, 0.5, 0.2, 0.0, 0.1, 0.3};
    _ARROW arrow = VcDimEH::m_DArrow;
    // s takes lengths from the view to the sheet and h is the text height after that scaling.
    // valueScale affects only the number shown, not what is drawn.
    double s = 1.0, h = 0.0, gap = 0.0, valueScale = 1.0;
    short fixed = 0;
    bool generated = false;
    VcPoint2D first, second, text; // R, S and the text centre U
};

// Cuts the record's text into prefix, value and suffix. With lengths 3 and 4, "2X 45 TYP" becomes
// "2X ", "45" and " TYP".
void Parts(const IdeasDimensionData& d, Common& c) {
    const std::size_t total =
        d.textLength > 0 ? std::min(std::size_t(d.textLength), d.text.size()) : 0;
    const std::string t = d.text.substr(0, total);
    int prefix = 0, suffix = 0;
    IdeasSetFlag0(d.prefixLength, &c.value.flags, &prefix);
    IdeasSetFlag1(d.suffixLength, &c.value.flags, &suffix);
    const std::size_t p = std::size_t(std::clamp(prefix, 0, int(t.size())));
    // The suffix may take only what the prefix left, so the two cannot overlap and the length of
    // the value below cannot go negative. For 5 characters with lengths 4 and 3, the suffix is cut
    // to 1 and the value is empty.
    const std::size_t q = std::size_t(std::clamp(suffix, 0, int(t.size() - p)));
    c.buffer.prefix = t.substr(0, p);
    c.buffer.suffix = t.substr(t.size() - q);
    c.buffer.value = t.substr(p, t.size() - p - q);
    for (std::string* part : {&c.buffer.prefix, &c.buffer.value, &c.buffer.suffix})
        IdeasMapFontChars(*part, 1);
    // Label compares against exactly this blank to recognise a missing value, so the two must
    // change together.
    if (c.buffer.value.empty())
        c.buffer.value = " ";
}

// Sets the tolerance texts, their numbers and the mode in the flags. A text that is no number
// counts as 0 but is still shown as written in the first two cases.
void Tolerances(const IdeasDimensionData& d, Common& c) {
    std::string upper = d.upperTol, lower = d.lowerTol;
    IdeasMapFontChars(upper, 1);
    IdeasMapFontChars(lower, 1);
    double u = 0.0, l = 0.0;
    const bool un = Number(upper, &u), ln = Number(lower, &l);
    int mode = VD_TOL_NONE;
    switch (d.I(2)) {
    case 1:
        mode = VD_TOL_PLUS_MINUS;
        c.buffer.upper = upper;
        c.value.upperTolValue = un ? u : 0.0;
        break;
    case 2:
        mode = VD_TOL_DEVIATIONS;
        c.buffer.upper = upper;
        c.buffer.lower = lower;
        c.value.upperTolValue = un ? u : 0.0;
        c.value.lowerTolValue = ln ? l : 0.0;
        break;
    case 4:
        // Limits given as numbers become deviations from the nominal value.
        mode = VD_TOL_DEVIATIONS;
        // With a nominal value of 10, limits of "10.2" and "9.9" become deviations of 0.2 and
        // -0.1.
        c.value.upperTolValue = (un ? u : 0.0) - d.D(0);
        c.value.lowerTolValue = (ln ? l : 0.0) - d.D(0);
        c.buffer.upper = Deviation(c.value.upperTolValue);
        c.buffer.lower = Deviation(c.value.lowerTolValue);
        break;
    default:
        break;
    }
    // Replaces the tolerance bits alone, so what Parts put into the flags stays.
    c.value.flags = (c.value.flags & ~VD_DTEXT_TOL_MASK) | (mode << VD_DTEXT_TOL_SHIFT);
}

// The corners come relative to the text centre and are moved onto it. Width and height must come
// from Measure first.
void Box(Common& c, double angle, double width, double height) {
    VcPoint2D corners[4];
    VgFindTextBoxPoints(angle, width, height, corners, 1, c.gap);
    for (int i = 0; i < 4; ++i)
        c.value.corners[i] = c.text + corners[i];
    c.value.boxWidth = width;
    c.value.boxHeight = height;
}

// Call this only once the buffer holds its final strings, generated value and marks included; a
// later change would leave the box at the old size.
void Measure(Common& c, double* width, double* height) {
    const _D_BUFFER& b = c.buffer;
    VgFindComplexTextBoxWH(c.value.flags, b.value.c_str(), b.upper.c_str(), b.lower.c_str(),
                           b.prefix.c_str(), b.suffix.c_str(), c.value.widthFactor, c.h, width,
                           height, &c.ratios, &c.value);
}

IdeasDimensionMade Linear(const IdeasDimensionData& d, Common& c, int orientation) {
    IdeasDimensionMade made;
    if (c.first == c.second) {
        made.problem = "its two points coincide";
        return made;
    }
    VcPoint2D dir;
    // Between (0,0) and (3,4), orientation 1 measures along the points and gives 5, 2 measures
    // level and gives 3, 3 measures upright and gives 4. Other orientations use the record's own
    // angle, in degrees. For 2 and 3 the sign makes the direction run from the first point towards
    // the second.
    switch (orientation) {
    case 1:
        dir = VgVecSubUnit(c.second, c.first);
        break;
    case 2:
        dir.Set(c.second.x > c.first.x ? 1.0 : -1.0, 0.0);
        break;
    case 3:
        dir.Set(0.0, c.second.y > c.first.y ? 1.0 : -1.0);
        break;
    default: {
        const double a = d.D(6) * 3.141592653589793 / 180.0;
        dir.Set(std::cos(a), std::sin(a));
        break;
    }
    }
    double length = 0.0;
    IdeasProjectedLength(c.first, c.second, dir, &length);
    // A generated text shows the measure from the start, as a move would.
    if (c.generated)
        VgSprintf(c.buffer.value, c.value.decimals, length * c.valueScale);
    c.value.mainWidth = 13.229;
    VcPoint2D rel[4];
    double w = 0.0, hh = 0.0;
    VgFindBoxPts(dir, c.value.flags, VD_DIM_SINGULAR, c.buffer, c.value.widthFactor, c.h, 1, c.gap,
                 &c.ratios, &w, &hh, rel, &c.value);
    for (int i = 0; i < 4; ++i)
        c.value.corners[i] = c.text + rel[i];
    c.value.boxWidth = w;
    c.value.boxHeight = hh;
    _D_SINGLE_ATTR attr{d.D(7) * c.s, d.D(8) * c.s, c.gap, d.D(17), 0, 1, 1};
    _D_SINGLE data{c.first, c.second, c.text, short(orientation), dir, length, c.valueScale, &attr};
    _DTEXT* text = VgMakeTextAttribute(c.text, VgGetDimAngle(dir, VD_DIM_SINGULAR), &c.buffer,
                                       &c.value, &c.ratios, c.fixed);
    made.dimension = std::make_unique<VcDimSin>(&c.arrow, text, &data, VD_DIM_SINGULAR);
    return made;
}

// Serves radius and diameter alike. The number shown comes from the unscaled radius, while the
// drawn one is scaled to the sheet: radius 5 with a valueScale of 2 shows 10 as a radius and 20 as
// a diameter, whatever the view's scale.
IdeasDimensionMade Diameter(const IdeasDimensionData& d, Common& c, short kind) {
    IdeasDimensionMade made;
    const double radius = d.D(12);
    if (!(radius > 0.0)) {
        made.problem = "its radius is not above 0";
        return made;
    }
    const double value = (kind == VD_DIM_DIAMETER ? 2.0 : 1.0) * radius * c.valueScale;
    if (c.generated) {
        VgSprintf(c.buffer.value, c.value.decimals, value);
        // The mark goes in before Measure runs, so that the box leaves room for it.
        G_InsertChar(c.buffer.value,
                     kind == VD_DIM_DIAMETER ? VD_DIM_DIAMETER_MARK : VD_DIM_RADIUS_MARK, 1);
    }
    double w = 0.0, hh = 0.0;
    Measure(c, &w, &hh);
    const bool horizontal = d.I(1) == 1;
    double angle = 0.0;
    // A text that is not kept level follows the line between its centre and the first point.
    if (!horizontal)
        IdeasLineAngle(c.text, c.first, &angle);
    Box(c, angle, w, hh);
    _D_DIAMETER_ATTR attr{c.gap, 1, short(horizontal ? 0 : 1), 0};
    _D_DIAMETER data{3, c.first, radius * c.s, 0.0, 360.0, c.text, value, c.valueScale, &attr};
    _DTEXT* text = VgMakeTextAttribute(c.text, angle, &c.buffer, &c.value, &c.ratios, c.fixed);
    made.dimension = std::make_unique<VcDimDia>(kind, &c.arrow, text, &data);
    return made;
}

// The record holds only a point on each leg and the vertex, so the legs are recovered from lines
// already in the list. Each measured point must be the end of a line, while the vertex need only
// lie on its extension.
IdeasDimensionMade Angular(const IdeasDimensionData& d, Common& c, const IdeasPlacement& view,
                           VcList* lines) {
    IdeasDimensionMade made;
    const VcPoint2D vertex = view.Place(d.D(14), d.D(15));
    VcPoint2D far1, near1, far2, near2;
    if (!FindLineThrough(lines, c.first, vertex, &far1, &near1) ||
        !FindLineThrough(lines, c.second, vertex, &far2, &near2)) {
        made.problem = "no line ends at its measured points and passes its vertex";
        return made;
    }
    double a1 = 0.0, a2 = 0.0;
    G_DimVectorAngle(VgVecSubUnit(near1, far1), &a1);
    G_DimVectorAngle(VgVecSubUnit(near2, far2), &a2);
    // The angle is the second leg's less the first's, so the order of the legs matters. Both
    // directions are taken between far and near in the same sense.
    const double value = VgSpecificAngle(a2 - a1);
    if (c.generated) {
        VgSprintf(c.buffer.value, c.value.decimals, value);
        G_InsertCharInEnd(c.buffer.value, VD_DIM_DEGREE_MARK);
    }
    double w = 0.0, hh = 0.0;
    Measure(c, &w, &hh);
    double angle = 0.0;
    VgDimTextAngleFromVec(G_VecSubNormal(c.text, vertex), &angle);
    Box(c, angle, w, hh);
    _D_ANGLE_ATTR attr{d.D(7) * c.s, d.D(8) * c.s, c.gap, 0, 0, {0, 0}};
    // The scale is 1.0 here, not valueScale, because an angle does not change with the drawing's
    // scale.
    _D_ANGLE data{vertex, {far1, far2}, {near1, near2}, c.text, value, 1.0, &attr};
    _DTEXT* text = VgMakeTextAttribute(c.text, angle, &c.buffer, &c.value, &c.ratios, c.fixed);
    made.dimension = std::make_unique<VcDimAng>(&c.arrow, text, &data);
    return made;
}

IdeasDimensionMade Label(const IdeasDimensionData& d, Common& c, const IdeasPlacement& view) {
    IdeasDimensionMade made;
    if (d.suffixLength < 1) {
        made.problem = "a label without a text";
        return made;
    }
    _D_LABEL data{};
    data.kind = 0;
    data.centre = c.text;
    data.arrowPoint = view.Place(d.D(23), d.D(24));
    const VcPoint2D knee = view.Place(d.D(25), d.D(26));
    // Unless the knee sits at the text centre, it is set straight above or below it. A placed knee
    // at y 50, with D(94) of 3 and a view scale of 2, gives 50 - (6 + 1) = 43.
    data.kneePoint = d.I(12) == -1 ? c.text : VcPoint2D(c.text.x, knee.y - (d.D(94) * c.s + 1.0));
    // The balloon holds the text box the record gives.
    const VcPoint2D a = view.Place(d.D(85), d.D(86)), b = view.Place(d.D(87), d.D(88));
    // Between two points, || is an operator of the geometry types, not a logical or. If the box
    // gives no usable size, the text height stands in.
    data.size = (a || b) / 2.0;
    if (!(data.size > 1e-7))
        data.size = c.h;
    data.offset = 0.0;
    // The balloon shows the record's whole text: with its length all in the
    // suffix, the value alone would be a blank.
    const std::string body = c.buffer.value == " " ? std::string() : c.buffer.value;
    c.buffer.value = c.buffer.prefix + body + c.buffer.suffix;
    c.buffer.prefix.clear();
    c.buffer.suffix.clear();
    // Prefix and suffix are now part of the value, so the two lowest flag bits are dropped before
    // the text is measured.
    c.value.flags &= ~3;
    double w = 0.0, hh = 0.0;
    Measure(c, &w, &hh);
    c.value.boxWidth = w;
    c.value.boxHeight = hh;
    _DTEXT* text = VgMakeTextAttributeLabel(data.centre, data.size, &c.buffer, &c.value, &c.ratios);
    made.dimension = std::make_unique<VcDimLab>(&c.arrow, text, &data);
    return made;
}

IdeasDimensionMade Leader(const IdeasDimensionData& d, Common& c, const IdeasPlacement& view) {
    IdeasDimensionMade made;
    VcPoint2D points[3] = {view.Place(d.D(23), d.D(24)), view.Place(d.D(25), d.D(26)),
                           view.Place(d.D(95), d.D(96))};
    const double three = d.D(114);
    // The third point is always placed, but used only if this is false. D(114) of 0.4 with I(12)
    // of -1 makes a leader of two points; D(114) of 1 makes one of three.
    const bool two = std::isfinite(three) && std::fabs(three) < 1.0 && d.I(12) == -1;
    if (d.suffixLength != 0) {
        std::string note = c.buffer.suffix;
        if (note.empty()) {
            made.problem = "its note is empty";
            return made;
        }
        // Keeps what stands before the first $, so "SEE A$2" becomes "SEE A". Without a $, find
        // gives npos and the whole note stays.
        note = note.substr(0, note.find('$'));
        VS_TEXT t;
        // Points into note, which must therefore outlive the making of the VcText below.
        t.text = note.c_str();
        t.insertPoint = view.Place(d.D(58), d.D(59));
        t.startPoint = t.insertPoint;
        t.height = c.h;
        t.widthFactor = c.value.widthFactor;
        t.adjust = 1;
        t.dbcsFont = c.value.fontWord2;
        t.sbcsFont = c.value.fontWord1;
        made.note = std::make_unique<VcText>(t);
    }
    // The leader itself carries no text; its words are in the note.
    made.dimension = std::make_unique<VcDimLea>(&c.arrow, nullptr, two ? 2 : 3, points);
    return made;
}

} // namespace

IdeasDimensionMade MakeIdeasDimension(const IdeasDimensionData& d, const IdeasPlacement& view,
                                      VcList* lines, const VS_ATTRIB& attrib) {
    IdeasDimensionMade made;
    if (!d.blocks) {
        made.problem = "dimensions of this file version carry no geometry";
        return made;
    }
    short kind = 0;
    int orientation = 0;
    IdeasDimensionKind(d.I(0), &kind, &orientation);
    if (kind == 0) {
        made.problem = "dimension type " + std::to_string(d.I(0)) + " is no kind the viewer draws";
        return made;
    }
    // Checks the reals of every kind at once, so the builders can calculate without testing again.
    // An index newly read by a builder has to be added to kUsedReals as well.
    for (int k : kUsedReals)
        if (!std::isfinite(d.D(std::size_t(k)))) {
            made.problem = "a number of it is not finite";
            return made;
        }
    Common c;
    c.s = view.scale;
    c.h = d.D(4) * c.s;
    // Also keeps the width factor below from dividing by zero, since a height above 0 rules out a
    // D(4) of 0.
    if (!(c.h > 0.0)) {
        made.problem = "its text has no height";
        return made;
    }
    // Clears the flags copied from the viewer's defaults, so it must come before Parts and
    // Tolerances set theirs.
    c.value.flags = 0;
    c.value.colorId = -1;
    c.value.decimals = -1;
    c.value.height = c.h;
    c.value.widthFactor = d.D(5) / d.D(4);
    c.gap = 0.3 * c.h;
    c.valueScale = d.D(119);
    c.generated = d.I(11) == 1;
    // A text from the file stays as it is when the dimension is moved.
    c.fixed = c.generated ? 0 : 1;
    short arrow[4];
    IdeasTextPosition(d.I(15), arrow);
    c.arrow.firstKind = arrow[0], c.arrow.secondKind = arrow[1];
    c.arrow.firstOption = arrow[2], c.arrow.secondOption = arrow[3];
    c.arrow.size = d.D(18) * c.s;
    c.first = view.Place(d.D(10), d.D(11));
    c.second = view.Place(d.D(12), d.D(13));
    // The text centre is the middle of the record's text box: corners (10,20) and (30,26) give
    // (20,23), which is then placed on the sheet.
    c.text = view.Place((d.D(85) + d.D(87)) / 2.0, (d.D(86) + d.D(88)) / 2.0);
    Parts(d, c);
    Tolerances(d, c);
    switch (kind) {
    case VD_DIM_SINGULAR:
        made = Linear(d, c, orientation);
        break;
    case VD_DIM_RADIUS:
    case VD_DIM_DIAMETER:
        made = Diameter(d, c, kind);
        break;
    case VD_DIM_ANGULAR:
        made = Angular(d, c, view, lines);
        break;
    case VD_DIM_LABEL:
        made = Label(d, c, view);
        break;
    default:
        made = Leader(d, c, view);
        break;
    }
    VS_ATTRIB a = attrib;
    // A builder that gave up returns no dimension, so both parts are tested before they get the
    // shared attributes.
    if (made.dimension)
        made.dimension->SetAttrib(a);
    if (made.note)
        made.note->SetAttrib(a);
    return made;
}

} // namespace ravelport::detail
