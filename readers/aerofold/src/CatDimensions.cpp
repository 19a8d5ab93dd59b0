// Drafting dimensions (element type 15) and free arrows (type 20) as the
// dimension entities of flatwork, with the origin markers, reference lines
// and text leaders some forms carry.
#include <algorithm>
#include <cmath>

#include "VcCATIATranslator.h"
#include "corvane/VgGeom2D.h"
#include "flatwork/FwDimGeom.h"
#include "flatwork/FwDimText.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcDimEH.h"

namespace aerofold::detail {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180.0 / kPi;

// The fields of a dimension record, inch models scaled to millimetres.
struct Dim {
    // kind runs from 1 to 6 and picks the form in AddDimension: 3 is angular, 4 a radius, and 1,
    // 2, 5 and 6 can all end up as linear dimensions. withLeader 2 means that the text hangs on a
    // leader. side tells which of the two measured points a one-sided feature belongs to.
    int kind, withLeader, originFlag, leaderForm, radiusForm, side, radiusOption, offsetMode;
    double arrowSize;
    int leaderAngleSign;
    double textSize, textWidth, textOffset;
    int fontIndex;
    double sp1, sp2, sp3;
    VcPoint2D a, b, c, d1, d2;
    int halfMode;
    double value, step;
    int tolMode;
    double tol1, tol2;
    int subForm;
    // In radians, like shoulderAngle, rlAngle, shFrameAngle and shTurn.
    double leaderAngle;
    int leaderShape;
    double ll1, ll2, ll3, shoulderAngle, sl1, sl2, shoulderLength, rlAngle, rlRatio;
    int chamferForm, chamferSecond;
    double chValue1, chStep1;
    int chMark;
    double chValue2, chStep2;
    int chUnit;
    int prefixLength;
    CatAddress prefix;
    int suffixLength;
    CatAddress suffix;
    int linearForm;
    double shFrameAngle;
    int shReference, shOrientation;
    double shTurn;
};

// The numbers are byte offsets into the 360-byte record that AddDimension has read. Their order
// differs from that of the fields in places, for instance sp3 comes before sp2 and sp1.
Dim Decode(const CatBlock& r, double f) {
    Dim d{};
    auto p = [&](std::size_t at) { return VcPoint2D(r.F64(at) * f, r.F64(at + 8) * f); };
    d.kind = r.I16(0);
    d.withLeader = r.I16(2);
    d.originFlag = r.I16(4);
    d.leaderForm = r.I16(6);
    d.radiusForm = r.I16(8);
    d.side = r.I16(10);
    d.radiusOption = r.I16(12);
    d.offsetMode = r.I16(14);
    d.arrowSize = r.F32(16) * f;
    d.leaderAngleSign = r.I16(20);
    d.textSize = r.F32(28);
    d.textWidth = r.F32(32);
    d.textOffset = r.F32(36);
    d.fontIndex = r.I16(40);
    d.sp3 = r.F32(44) * f;
    d.sp2 = r.F32(48) * f;
    d.sp1 = r.F32(52) * f;
    d.a = p(64);
    d.b = p(80);
    d.c = p(96);
    d.halfMode = r.I16(112);
    d.d1 = p(120);
    d.d2 = p(136);
    // The value of an angular dimension is in radians and must not take the length factor.
    // DimTexts turns it into degrees.
    d.value = r.F64(152) * (d.kind == 3 ? 1.0 : f);
    d.step = r.F64(160);
    d.tolMode = r.I16(168);
    d.tol1 = r.F64(176);
    d.tol2 = r.F64(184);
    d.subForm = r.I16(192);
    d.leaderAngle = r.F64(208);
    d.leaderShape = r.I16(216);
    d.ll1 = r.F32(220);
    d.ll2 = r.F32(224);
    d.ll3 = r.F32(228);
    d.shoulderAngle = r.F64(232);
    d.sl1 = r.F32(240);
    d.sl2 = r.F32(244);
    d.shoulderLength = r.F32(248);
    d.rlAngle = r.F32(252);
    d.rlRatio = r.F32(256);
    d.chamferForm = r.I16(260);
    d.chamferSecond = r.I16(262);
    d.chValue1 = r.F64(264) * f;
    d.chStep1 = r.F64(272);
    d.chMark = r.I16(280);
    // Read ahead of chValue2 because it decides whether that value is a length, which is scaled,
    // or an angle, which is not.
    d.chUnit = r.I16(304);
    d.chValue2 = r.F64(288) * (d.chUnit == 1 ? f : 1.0);
    d.chStep2 = r.F64(296);
    d.prefixLength = r.I16(306);
    d.prefix = r.Ptr(308);
    d.suffixLength = r.I16(312);
    d.suffix = r.Ptr(316);
    d.linearForm = r.I16(320);
    d.shFrameAngle = r.F32(324);
    d.shReference = r.I16(344);
    d.shOrientation = r.I16(346);
    d.shTurn = r.F64(352);
    // The form with a shoulder implies a text on a leader, so the code that follows can test
    // withLeader alone.
    if (d.leaderForm == 2)
        d.withLeader = 2;
    return d;
}

// The rounding steps are not tested here, since Decimals deals with a step that is not finite.
bool Finite(const Dim& d) {
    for (double v : {d.arrowSize,     d.textSize,
                     d.textWidth,     d.textOffset,
                     d.sp1,           d.sp2,
                     d.sp3,           d.a.x,
                     d.a.y,           d.b.x,
                     d.b.y,           d.c.x,
                     d.c.y,           d.d1.x,
                     d.d1.y,          d.d2.x,
                     d.d2.y,          d.value,
                     d.leaderAngle,   d.ll1,
                     d.ll2,           d.ll3,
                     d.shoulderAngle, d.sl1,
                     d.sl2,           d.shoulderLength,
                     d.rlAngle,       d.rlRatio})
        if (!std::isfinite(v))
            return false;
    return true;
}

// A vector shorter than 1e-12 gives (0, 0) instead of a division by almost zero. Callers then
// place their points without any shift along that direction.
VcPoint2D Unit(VcPoint2D v) {
    const double l = v.GetLength();
    return l < 1e-12 ? VcPoint2D(0, 0) : v / l;
}

double TextAngle(VcPoint2D v) {
    double a = 0;
    VgDimTextAngleFromVec(v, &a);
    return a;
}

// The result lies between -180 and 180 and is not adjusted for reading. A caller that wants
// upright text has to turn the vector first, as DimTextLeader and DimChamfer do.
double Atan2Deg(VcPoint2D v) {
    return std::atan2(v.y, v.x) * kDeg;
}

} // namespace

// The working state of one dimension: its fields and the text records the
// dimension classes are made from.
struct CatDimWork {
    // Lives for one call of AddDimension. DimTexts fills buffer and value, and the text box
    // methods then measure those, so DimTexts has to come first in each form.
    Dim d;
    int view;
    VS_ATTRIB attrib;
    // The arrow and the value record start as copies of the shared defaults, so changes for one
    // dimension do not leak into the next.
    _ARROW arrow = VcDimEH::m_DArrow;
    _D_BUFFER buffer;
    _D_T_VALUE value = VcDimEH::m_Gdtv;
    _D_T_RATIO ratios{0.5, 1.0, 1.0, 0.25, 0.0, 0.2, 0.2};
    int decimals = 0;
};

namespace {

// Decimals of a rounding step; a step of 0 or less (or not a number) has
// none: its value is printed with up to four decimals.
int Decimals(double step, bool& refused) {
    if (!(step > 0) || !std::isfinite(step)) {
        refused = true;
        return -4;
    }
    // The power of ten is cut towards zero: a step of 0.01 gives 2 decimals and a step of 5 gives
    // 0. The clamp keeps extreme steps within -4 to 4 before the conversion to int.
    const double n = std::trunc(std::log10(1 / step));
    return static_cast<int>(std::clamp(n, -4.0, 4.0));
}

std::string Print(int n, double v) {
    std::string s;
    VgSprintf(s, n, v);
    return s;
}

} // namespace

// Reads and checks the record, prepares the arrow and the decimals that the forms share, and then
// passes the working state to one method per form. A record refused by one of the checks adds
// nothing to the document.
void VcCATIATranslator::AddDimension(CatAddress data, int view, VS_ATTRIB attrib) {
    CatBlock r;
    if (!r.Read(lib, data, 360)) {
        LeftOut("dimensions whose data cannot be read");
        return;
    }
    CatDimWork w;
    w.d = Decode(r, inchF);
    w.view = view;
    w.attrib = attrib;
    const Dim& d = w.d;
    if (!Finite(d)) {
        LeftOut("dimensions with values that are not numbers");
        return;
    }
    if (d.kind < 1 || d.kind > 6) {
        LeftOut("dimensions of a kind the reader does not know");
        return;
    }
    // With originFlag 2 the arrow on the origin side gets kind 3 and the other keeps kind 1. Side
    // 1 gives 3 and 1, any other side gives 1 and 3.
    w.arrow.firstKind = d.originFlag == 2 && d.side == 1 ? 3 : 1;
    w.arrow.secondKind = d.originFlag == 2 && d.side != 1 ? 3 : 1;
    w.arrow.firstOption = w.arrow.secondOption = 0;
    w.arrow.size = d.arrowSize;
    bool refused = false;
    // A chamfer carries its own rounding step for the first value, and the second one is handled
    // in DimTexts.
    w.decimals = Decimals(d.kind == 6 ? d.chStep1 : d.step, refused);
    if (refused)
        LeftOut("dimensions with a rounding step of 0 or less (printed with up to four decimals)");
    // The leader with the real text is an entity of its own and is made first. It shares the
    // working state with the form below, whose own DimTexts call then overwrites the texts.
    // Chamfers are left out because DimChamfer draws its shoulder itself.
    if (d.withLeader == 2 && d.kind != 6)
        DimTextLeader(w);
    switch (d.kind) {
    case 1:
        DimLinear(w);
        break;
    case 2:
        d.subForm == 2 ? DimArcLength(w) : DimLinear(w);
        break;
    case 3:
        DimAngular(w);
        break;
    case 4:
        d.radiusForm == 2 ? DimRadiusLeader(w) : DimRadius(w);
        break;
    case 5:
        d.subForm == 2 ? DimDiameter(w) : DimLinear(w);
        break;
    // The range check above leaves just kind 6 for this branch.
    default:
        d.chamferForm == 1 ? DimLinear(w) : DimChamfer(w);
        break;
    }
}

// Fills the text buffer and the value record that goes with it. realText is true for the entities
// that carry the text on a leader line. With false, a dimension whose text hangs on a leader gets
// blanks, so that the text does not appear a second time. It may run twice for one dimension, so
// both branches set all five strings.
void VcCATIATranslator::DimTexts(CatDimWork& w, bool realText) {
    const Dim& d = w.d;
    _D_BUFFER& b = w.buffer;
    if (d.withLeader == 2 && !realText) {
        b.value = b.upper = b.lower = b.prefix = b.suffix = " ";
    } else {
        const int n = w.decimals;
        if (d.kind == 6) {
            b.value = Print(n, d.chValue1);
            if (d.chMark != 1)
                G_InsertChar(b.value, '^', 1);
            if (d.chamferSecond == 2) {
                bool refused = false;
                const int n2 = Decimals(d.chStep2, refused);
                b.value += " X ";
                // The second chamfer value is a length for unit 1 and otherwise an angle in
                // radians, printed in degrees: 0.7854 becomes about 45. It has its own rounding
                // step, and a refusal of that step is not reported.
                b.value +=
                    d.chUnit == 1 ? Print(n2, d.chValue2) : Print(n2, d.chValue2 * kDeg) + "^";
            }
        } else {
            b.value = Print(n, d.kind == 3 ? d.value * kDeg : d.value);
            // The zeros are stripped while the string is still a bare number, before a sign is put
            // in front of it or after it.
            StripZeroDecimals(b.value);
            if (d.kind == 5)
                G_InsertChar(b.value, '\\', 1);
            else if (d.kind == 4)
                G_InsertChar(b.value, 'R', 1);
            else if (d.kind == 3)
                G_InsertCharInEnd(b.value, '^');
        }
        b.upper.clear();
        b.lower.clear();
        if (d.kind != 6 && d.tolMode == 2) {
            // Limits that cancel out, such as 0.1 and -0.1, are symmetric: the upper text holds
            // the number with the plus-minus sign and the lower one the same number without it.
            // Otherwise the upper limit gets a plus and the lower keeps its own sign, so 0.2 and
            // -0.1 at one decimal give +0.2 and -0.1.
            if (d.tol1 + d.tol2 == 0) {
                b.upper = Print(n, d.tol1);
                b.lower = Print(n, d.tol1);
                VgAddPlusMinusChar(b.upper);
            } else {
                b.upper = "+" + Print(n, d.tol1);
                b.lower = Print(n, d.tol2);
            }
        }
        b.prefix.clear();
        if (d.prefixLength > 0) {
            b.prefix = TextFromCatString(CatReadText(lib, d.prefix, d.prefixLength),
                                         static_cast<std::size_t>(d.prefixLength));
            if (!b.prefix.empty()) {
                // Compared as unsigned, because 0xF5 would be negative in a signed char and would
                // not match. The character is replaced by a blank and not removed, so the prefix
                // keeps its length.
                const auto first = static_cast<unsigned char>(b.prefix[0]);
                if (first == 0xF5 || first == '0' || first == 'R')
                    b.prefix[0] = ' ';
            }
        }
        b.suffix.clear();
        if (d.suffixLength > 0)
            b.suffix = TextFromCatString(CatReadText(lib, d.suffix, d.suffixLength),
                                         static_cast<std::size_t>(d.suffixLength));
    }
    // The value record that goes with the texts.
    _D_T_VALUE& v = w.value;
    // Starts again from the defaults, because an earlier call for the text leader may have left
    // its own corners and box size here.
    v = VcDimEH::m_Gdtv;
    v.flags = 0;
    // The flags follow the record and not the strings, so they are also set when the texts are
    // blanks. The box measuring methods read them, which is why they must be complete before a box
    // is measured.
    if (d.tolMode == 2 && d.kind != 6)
        v.flags = (d.tol1 + d.tol2 == 0 ? VD_TOL_PLUS_MINUS : VD_TOL_DEVIATIONS)
                  << VD_DTEXT_TOL_SHIFT;
    if (d.prefixLength > 0)
        v.flags |= VD_DTEXT_PREFIX;
    if (d.suffixLength > 0)
        v.flags |= VD_DTEXT_SUFFIX;
    v.colorId = 1;
    double h = 0, ratio = 0;
    ModelFontSize(d.textSize, d.textWidth, d.fontIndex, h, ratio);
    v.height = h;
    v.widthFactor = ratio;
    v.decimals = w.decimals;
    v.readerWord = 1;
    v.upperTolValue = d.tolMode == 2 ? d.tol1 : 0;
    v.lowerTolValue = d.tolMode == 2 ? d.tol2 : 0;
}

// Measures and places the text in one go, for forms that know the text position beforehand.
// VgFindBoxPts gives the corners relative to the text point, so they are moved to it before the
// attribute is made. Needs the buffer and value record that DimTexts fills.
_DTEXT* VcCATIATranslator::DimTextAlong(CatDimWork& w, VcPoint2D direction, VcPoint2D at,
                                        double angle, short location) {
    VcPoint2D rel[4];
    double bw = 0, bh = 0;
    VgFindBoxPts(direction, w.value.flags, VD_DIM_SINGULAR, w.buffer, w.value.widthFactor,
                 w.value.height, location, w.d.sp3, &w.ratios, &bw, &bh, rel, &w.value);
    for (int i = 0; i < 4; ++i)
        w.value.corners[i] = at + rel[i];
    w.value.boxWidth = bw;
    w.value.boxHeight = bh;
    return VgMakeTextAttribute(at, angle, &w.buffer, &w.value, &w.ratios, 0);
}

// Finds the size of the text box without placing it, for forms that need the width to work out the
// position. DimTextBoxed then takes the size.
void VcCATIATranslator::DimMeasure(CatDimWork& w, double& bw, double& bh) {
    const _D_BUFFER& b = w.buffer;
    VgFindComplexTextBoxWH(w.value.flags, b.value.c_str(), b.upper.c_str(), b.lower.c_str(),
                           b.prefix.c_str(), b.suffix.c_str(), w.value.widthFactor, w.value.height,
                           &bw, &bh, &w.ratios, &w.value);
    w.value.boxWidth = bw;
    w.value.boxHeight = bh;
}

// The counterpart of DimTextAlong for a box already measured by DimMeasure. It takes an angle in
// place of a direction.
_DTEXT* VcCATIATranslator::DimTextBoxed(CatDimWork& w, VcPoint2D at, double angle, double bw,
                                        double bh, short location) {
    VcPoint2D rel[4];
    VgFindTextBoxPoints(angle, bw, bh, rel, location, w.d.sp3);
    for (int i = 0; i < 4; ++i)
        w.value.corners[i] = at + rel[i];
    return VgMakeTextAttribute(at, angle, &w.buffer, &w.value, &w.ratios, 0);
}

void VcCATIATranslator::OriginMarker(const CatDimWork& w, VcPoint2D p) {
    // Dividing by the square root of two puts the ends of the cross on the circle: an arrow size
    // of 4 gives radius 2 and arms that reach about 1.41 along x and y.
    const double r = w.d.arrowSize / 2, s = r / std::sqrt(2.0);
    AddLine2D(w.view, w.attrib, VcPoint2D(p.x - s, p.y + s), VcPoint2D(p.x + s, p.y - s));
    AddLine2D(w.view, w.attrib, VcPoint2D(p.x - s, p.y - s), VcPoint2D(p.x + s, p.y + s));
    AddCircle2D(w.view, w.attrib, p, r);
}

void VcCATIATranslator::AddDim(const CatDimWork& w, VcEntity* dimension) {
    doc.AddEntity2D(dimension, w.attrib, static_cast<short>(w.view));
}

// Serves the plain linear form and also arc, diameter and chamfer records whose sub-form asks for
// a straight dimension line.
void VcCATIATranslator::DimLinear(CatDimWork& w) {
    const Dim& d = w.d;
    const VcPoint2D e = d.a - d.d1, m = d.b - d.a;
    const double lengths = e.GetLength() * m.GetLength();
    // The angle between the measured line and the extension line at a. A zero length counts as a
    // right angle, which avoids a division by zero, and the clamp keeps rounding from pushing the
    // cosine past 1, where acos gives NaN.
    const double phi = lengths > 0 ? std::acos(std::clamp((m * e) / lengths, -1.0, 1.0)) : kPi / 2;
    if (d.originFlag == 2)
        OriginMarker(w, d.side == 1 ? d.a : d.b);
    const VcPoint2D dir = d.kind == 5 ? Unit(d.a - d.b) : Unit(d.b - d.a);
    const VcPoint2D mid = (d.a + d.b) * 0.5;
    const double t = d.textOffset;
    VcPoint2D p0 = d.d1, p1 = d.d2;
    if (d.halfMode == 1) {
        // A half dimension keeps one real end. The other one, p1 for side 1 and p0 otherwise,
        // moves to the middle or to the text position.
        const VcPoint2D moved = d.offsetMode == 1 ? mid : mid + dir * t;
        (d.side == 1 ? p1 : p0) = moved;
    }
    // For kind 5 dir is reversed, so the minus here shifts its text from a towards b, just as the
    // plus does for kind 1. For kinds 2 and 6 a positive offset shifts the text towards a.
    const VcPoint2D text = d.withLeader == 2 ? mid : d.kind == 1 ? mid + dir * t : mid - dir * t;
    DimTexts(w, false);
    // The slant of the extension lines against the perpendicular, in degrees: 90 between the lines
    // gives 0 and 60 gives 30. Side 2 turns the sign round.
    double ext = d.halfMode == 1 ? 0.0 : 90.0 - phi * kDeg;
    if (d.side == 2)
        ext = -ext;
    // In a half dimension the last two values are 0 for the end that was moved above: the second
    // for side 1, the first for side 2.
    _D_SINGLE_ATTR attr{d.sp1,
                        d.sp2,
                        d.sp3,
                        ext,
                        0,
                        static_cast<short>(d.halfMode == 1 && d.side == 2 ? 0 : 1),
                        static_cast<short>(d.halfMode == 1 && d.side == 1 ? 0 : 1)};
    _DTEXT* txt = DimTextAlong(w, dir, text, TextAngle(dir), 0);
    _D_SINGLE single{p0, p1, text, 1, dir, d.value, 1.0, &attr};
    AddDim(w, new VcDimSin(&w.arrow, txt, &single,
                           d.linearForm == 1 ? VD_DIM_SHORT : VD_DIM_SINGULAR));
}

void VcCATIATranslator::DimArcLength(CatDimWork& w) {
    const Dim& d = w.d;
    double a1 = 0, a2 = 0;
    G_DimVectorAngle(d.d1 - d.c, &a1);
    G_DimVectorAngle(d.d2 - d.c, &a2);
    // Keeps the first angle at or below the second when the arc runs across zero: 350 and 20
    // become -10 and 20, so that the middle taken below is 5 degrees and not 185.
    if (a1 > a2)
        a1 -= 360;
    const double radius = (d.d1 - d.c).GetLength();
    if (d.originFlag == 2)
        OriginMarker(w, d.side == 1 ? d.a : d.b);
    const double mu = (a1 + a2) * kPi / 360;
    // The text lies at the distance of a from the centre, while the radius given to the arc comes
    // from d1.
    const VcPoint2D text = d.c + VcPoint2D(std::cos(mu), std::sin(mu)) * (d.a - d.c).GetLength();
    DimTexts(w, false);
    _D_ARC_ATTR attr{d.sp1, d.sp2, d.sp3, 0, {0, 0, 0}};
    const VcPoint2D n = G_VecSubNormal(text, d.c);
    VcPoint2D rel[4];
    double bw = 0, bh = 0;
    VgFindBoxPts(n, w.value.flags, VD_DIM_SINGULAR, w.buffer, w.value.widthFactor, w.value.height,
                 0, d.sp3, &w.ratios, &bw, &bh, rel, &w.value);
    for (int i = 0; i < 4; ++i)
        w.value.corners[i] = text + rel[i];
    w.value.boxWidth = bw;
    w.value.boxHeight = bh;
    _DTEXT* txt = VgMakeTextAttribute(d.c, TextAngle(n), &w.buffer, &w.value, &w.ratios, 0);
    _D_ARC arc{d.c, a1, a2, radius, d.value, text, 1.0, &attr};
    AddDim(w, new VcDimArc(&w.arrow, txt, &arc));
}

// Works in radians measured from the centre c and goes counterclockwise from a to b. The value is
// converted to degrees just for the finished record.
void VcCATIATranslator::DimAngular(CatDimWork& w) {
    const Dim& d = w.d;
    // Maps the direction to 0 up to 2 pi, so that one added turn is enough to make the sweep below
    // non-negative.
    auto dirOf = [](VcPoint2D v) {
        double a = std::atan2(v.y, v.x);
        return a < 0 ? a + 2 * kPi : a;
    };
    const double a1 = dirOf(d.a - d.c), a2 = dirOf(d.b - d.c);
    const double r = (d.a - d.c).GetLength();
    // With a at 350 degrees and b at 20 the difference is -330, which becomes a sweep of 30. The
    // text then sits at 365, the same direction as 5 degrees.
    double sweep = a2 - a1;
    if (sweep < 0)
        sweep += 2 * kPi;
    double mu = a1 + sweep / 2;
    if (d.withLeader != 2) {
        if (d.originFlag == 2)
            OriginMarker(w, d.side == 2 ? d.a : d.b);
        // The text offset is a length along the arc, so dividing by the radius gives the turn: 5
        // at radius 50 moves the text by 0.1 radians. The test keeps a zero radius from dividing.
        if (r > 0)
            mu += d.textOffset / r;
    }
    // The blank text goes to the side where DimTextLeader starts its leader, and the middle of the
    // arc is given up.
    if (d.leaderForm == 2)
        mu = d.side == 1 ? a1 : a2;
    const VcPoint2D text = d.c + VcPoint2D(std::cos(mu), std::sin(mu)) * r;
    const VcPoint2D n = VgVecSubNormal(text, d.c);
    const double angle = TextAngle(n);
    DimTexts(w, false);
    _D_ANGLE_ATTR attr{d.sp1, d.sp2, d.sp3, 0, 0, {0, 0}};
    double bw = 0, bh = 0;
    DimMeasure(w, bw, bh);
    _DTEXT* txt = DimTextBoxed(w, text, angle, bw, bh, 0);
    VcPoint2D starts[2], ends[2];
    const VcPoint2D measured[2] = {d.a, d.b}, line[2] = {d.d1, d.d2};
    for (int i = 0; i < 2; ++i) {
        // Tells whether the measured point lies farther from the centre than the point on the
        // dimension line, nearer, or level with it within 0.000001. For a measured point at 10 and
        // a line point at 8 on one ray the delta is 2, and the line starts at 2 * 8 - 10 = 6 and
        // ends at 8. Level points get a line from the centre.
        const double delta = (d.c - measured[i]).GetLength() - (d.c - line[i]).GetLength();
        if (delta > 0.000001) {
            starts[i] = line[i] * 2 - measured[i];
            ends[i] = line[i];
        } else if (delta < -0.000001) {
            starts[i] = line[i];
            ends[i] = line[i] + (line[i] - measured[i]) * r;
        } else {
            starts[i] = d.c;
            ends[i] = line[i];
        }
    }
    _D_ANGLE ang{d.c, {starts[0], starts[1]}, {ends[0], ends[1]}, text, d.value * kDeg, 1.0, &attr};
    AddDim(w, new VcDimAng(&w.arrow, txt, &ang));
}

void VcCATIATranslator::DimRadius(CatDimWork& w) {
    const Dim& d = w.d;
    // The text leader alone stands for a radius whose text hangs on it.
    if (d.withLeader == 2)
        return;
    // side 1 takes b as the centre and a as the point on the arc, any other side the reverse. dir
    // points outwards from the centre in both cases.
    const VcPoint2D dir = d.side == 1 ? Unit(d.a - d.b) : Unit(d.b - d.a);
    const VcPoint2D centre = d.side == 1 ? d.b : d.a;
    const double rho = (d.a - d.b).GetLength();
    const double alpha = VectorAngleDeg(dir);
    DimTexts(w, false);
    _D_DIAMETER_ATTR attr{d.sp3, static_cast<short>(d.radiusOption == 2 ? 0 : 1), 1, 0};
    double bw = 0, bh = 0;
    DimMeasure(w, bw, bh);
    const double angle = TextAngle(dir);
    // A text that fits inside the radius is moved by a further half of its width, so that its near
    // edge and not its middle lies at the offset. With width 10 and radius 50 an offset of 3
    // becomes 8 and -3 becomes -8. With radius 8 the offset stays 3.
    const double e = rho > bw ? bw / 2 : 0;
    const double t = d.textOffset;
    const double s = t > 0 ? t + e : t - e;
    const VcPoint2D p = d.side == 1 ? d.a : d.b;
    // Option 2 measures outwards from the arc point, the other options back towards the centre.
    const VcPoint2D text = d.radiusOption == 2 ? p + dir * s : p - dir * s;
    _DTEXT* txt = DimTextBoxed(w, text, angle, bw, bh, attr.arrowsInside);
    // The arc handed over covers 10 degrees to either side of the arrow direction.
    _D_DIAMETER dia{2, centre, rho, alpha - 10, alpha + 10, text, rho, 1.0, &attr};
    AddDim(w, new VcDimDia(VD_DIM_RADIUS, &w.arrow, txt, &dia));
}

// Draws a bent leader of three pieces: from the centre parallel to the line s1-s2, a slanted piece
// back, and a last piece on that line, which ends at s2 and carries the arrow and text.
void VcCATIATranslator::DimRadiusLeader(CatDimWork& w) {
    const Dim& d = w.d;
    const VcPoint2D s1 = d.side == 2 ? d.a : d.b, s2 = d.side == 2 ? d.b : d.a;
    const VcPoint2D v = s2 - s1;
    const double lv = v.GetLength();
    const double k = d.rlRatio;
    const double tanAngle = std::tan(d.rlAngle);
    // These three values are divisors further down. The negated comparison also refuses a ratio
    // that is not a number.
    if (lv < 1e-12 || !(k > 0) || std::fabs(tanAngle) < 1e-12) {
        LeftOut("radius dimensions in leader form without a usable leader shape");
        return;
    }
    // h is the distance of the centre from the line s1-s2, and l the distance along that line from
    // the foot of the centre to s2. The max keeps a slightly negative rounding result out of the
    // square root.
    const double h = std::fabs((d.c - s1) ^ v) / lv;
    const double l = std::sqrt(std::max(0.0, std::pow((s2 - d.c).GetLength(), 2) - h * h));
    // The first and last pieces have the ratio k and overlap by h / tanAngle, which gives the
    // slanted piece its angle. With h = 10, l = 50, a tangent of 1 and k = 2, u is 40 and the last
    // piece is 20: p1 lies 40 along the line and p2 at 30, an overlap of 10.
    const double u = (l + h / tanAngle) * k / (k + 1);
    const VcPoint2D unit = v / lv;
    const VcPoint2D p1 = d.c + unit * u, p2 = s2 - unit * (u / k);
    AddLine2D(w.view, w.attrib, d.c, p1);
    AddLine2D(w.view, w.attrib, p2, p1);
    DimTexts(w, true);
    const VcPoint2D text = (s2 + p2) * 0.5;
    _DTEXT* txt = DimTextAlong(w, unit, text, Atan2Deg(unit), 0);
    VcPoint2D points[2] = {s2, p2};
    AddDim(w, new VcDimLea(&w.arrow, txt, 2, points));
}

void VcCATIATranslator::DimDiameter(CatDimWork& w) {
    const Dim& d = w.d;
    const double rho = (d.a - d.b).GetLength() / 2;
    // The radius is a divisor for the last part of the record, so coinciding points are refused
    // here.
    if (!(rho > 0)) {
        LeftOut("diameter dimensions whose two points coincide");
        return;
    }
    const VcPoint2D dir = Unit(d.b - d.a), centre = d.d2;
    // Without a leader the text moves by its offset as well as half an arrow size. With one, just
    // the half arrow size is left.
    const VcPoint2D text =
        centre + dir * (d.withLeader == 2 ? d.arrowSize / 2 : d.arrowSize / 2 + d.textOffset);
    DimTexts(w, false);
    _D_DIAMETER_ATTR attr{d.sp3, 1, 1, 0};
    double bw = 0, bh = 0;
    DimMeasure(w, bw, bh);
    _DTEXT* txt = DimTextBoxed(w, text, TextAngle(dir), bw, bh, attr.arrowsInside);
    // The full circle from 0 to 360 is passed, with the ratio of the value to the drawn radius: a
    // value of 40 on a radius of 20 gives 2.
    _D_DIAMETER dia{3, centre, rho, 0, 360, text, d.value, d.value / rho, &attr};
    AddDim(w, new VcDimDia(VD_DIM_DIAMETER, &w.arrow, txt, &dia));
}

void VcCATIATranslator::DimChamfer(CatDimWork& w) {
    const Dim& d = w.d;
    VcPoint2D dir = Unit(d.b - d.a);
    const bool three = d.leaderForm == 2;
    // wdir is taken before dir may be turned round. It is the reading direction of the text:
    // horizontal with a shoulder, otherwise along the leader, and flipped below when it points
    // left.
    VcPoint2D wdir = three ? VcPoint2D(1, 0) : d.side == 1 ? dir * -1.0 : dir;
    VcPoint2D s = d.a;
    // The leader starts at a or b and runs towards the other point, so dir is reversed when it
    // starts at b.
    if (d.side != 1) {
        s = d.b;
        dir = dir * -1.0;
    }
    VcPoint2D q = s + dir * d.sl1;
    if (wdir.x < 0)
        wdir = wdir * -1.0;
    DimTexts(w, true);
    VcPoint2D rel[4];
    double bw = 0, bh = 0;
    VgFindBoxPts(wdir, w.value.flags, VD_DIM_SINGULAR, w.buffer, w.value.widthFactor,
                 w.value.height, 0, d.sp3, &w.ratios, &bw, &bh, rel, &w.value);
    w.value.boxWidth = bw;
    w.value.boxHeight = bh;
    const double h = bw / 2;
    VcPoint2D third, text;
    // The shoulder is as long as its gap plus the text width, with the text centred behind the
    // gap, and it continues to the side the leader points to. For a gap of 3 and a width of 10,
    // going right, it ends at q.x + 13 and the text is centred at q.x + 8.
    if (three) {
        const double f = d.shoulderLength;
        if (s.x < q.x) {
            third = VcPoint2D(q.x + f + 2 * h, q.y);
            text = VcPoint2D(q.x + f + h, q.y);
        } else {
            third = VcPoint2D(q.x - f - 2 * h, q.y);
            text = VcPoint2D(q.x - f - h, q.y);
        }
    } else {
        // Without a shoulder the text sits on the leader itself. A leader shorter than the text is
        // stretched to 1.1 times its width, so a text 10 wide gets a leader of 11. This has to
        // precede the text position.
        if ((s - q).GetLength() < 2 * h)
            q = s + dir * (2.2 * h);
        text = (s + q) * 0.5;
    }
    // The corners wait until here because the box was measured before the final text position was
    // known.
    for (int i = 0; i < 4; ++i)
        w.value.corners[i] = text + rel[i];
    _DTEXT* txt = VgMakeTextAttribute(text, Atan2Deg(wdir), &w.buffer, &w.value, &w.ratios, 0);
    // The third point is filled just for the form with a shoulder, and the count passed below
    // keeps it out of the other.
    VcPoint2D points[3] = {s, q, third};
    AddDim(w, new VcDimLea(&w.arrow, txt, three ? 3 : 2, points));
    const VcPoint2D g = Unit(s - d.d1);
    // The extension line leaves a gap of sp1 at the measured feature and runs past the dimension
    // line by sp2.
    AddLine2D(w.view, w.attrib, d.d1 + g * d.sp1, s + g * d.sp2);
}

// Gives the direction in which the shoulder leaves the bend of a text leader. shReference picks
// what it is measured against: the drawing axes for 1, the line between the measured points for 3
// and a turned frame for 4. shOrientation then picks horizontal (3), vertical (4) or an angle of
// its own (5) where the reference offers it. Combinations without a branch keep the direction
// between the two points.
VcPoint2D VcCATIATranslator::ShoulderDirection(const CatDimWork& w, VcPoint2D bend) {
    const Dim& d = w.d;
    const VcPoint2D q1 = d.side == 1 ? d.a : d.b, q2 = d.side == 1 ? d.b : d.a;
    const VcPoint2D m = (q1 + q2) * 0.5;
    const double alpha1 = VectorAngleDeg(G_VecSubUnit(bend, m));
    const double alpha2 = VectorAngleDeg(G_VecSubUnit(q1, m));
    VcPoint2D t = G_VecSubUnit(q1, q2);
    const double theta = d.leaderAngle * kDeg, sigma = d.shTurn * kDeg;
    // Compares the leader's direction with the shoulder's and reverses the shoulder when they
    // differ by more than a right angle, so that it does not fold back over the leader. A leader
    // at 170 degrees and a turn of 10, with alpha2 and beta 0, differ by 160, so the shoulder is
    // reversed.
    auto turned = [&](double beta) {
        VcPoint2D s(std::cos(d.shTurn), std::sin(d.shTurn));
        const double v = VgSpecificAngle(theta) + alpha2 - VgSpecificAngle(sigma) - beta;
        return v > 90 && v < 270 ? s * -1.0 : s;
    };
    switch (d.shReference) {
    case 1:
        if (d.shOrientation == 3)
            t = alpha1 <= 90 || alpha1 >= 270 ? VcPoint2D(1, 0) : VcPoint2D(-1, 0);
        else if (d.shOrientation == 4)
            t = alpha1 >= 0 && alpha1 <= 180 ? VcPoint2D(0, 1) : VcPoint2D(0, -1);
        else if (d.shOrientation == 5)
            t = turned(0);
        break;
    case 3:
        if (d.shOrientation == 2)
            t = RotateDirection2D(t, 90, 0);
        else if (d.shOrientation == 5)
            t = RotateDirection2D(t, d.shTurn, 1);
        break;
    case 4: {
        const double beta = VgSpecificAngle(d.shFrameAngle * kDeg);
        // The choice between left and right or up and down is made within the frame, so its angle
        // is taken off first. The direction picked is turned back by the same angle at the end of
        // this case.
        const double rel = alpha2 - beta;
        if (d.shOrientation == 3)
            t = rel <= 90 || rel >= 270 ? VcPoint2D(1, 0) : VcPoint2D(-1, 0);
        else if (d.shOrientation == 4)
            t = rel >= 0 && rel <= 180 ? VcPoint2D(0, 1) : VcPoint2D(0, -1);
        else if (d.shOrientation == 5)
            t = turned(beta);
        t = RotateDirection2D(t, d.shFrameAngle, 1);
        break;
    }
    default:
        t = G_VecSubUnit(q2, q1);
        break;
    }
    return t;
}

// Builds the leader that carries the real text, as an entity separate from the dimension itself.
// With leaderForm 2 it prolongs the dimension line beyond one end and bends into a shoulder.
// Otherwise it starts at a point that depends on the kind and leaves at the leader angle.
void VcCATIATranslator::DimTextLeader(CatDimWork& w) {
    const Dim& d = w.d;
    VcPoint2D points[3];
    VcPoint2D dir, text;
    int count = d.leaderShape == 2 || d.leaderForm == 2 ? 3 : 2;
    if (d.leaderForm == 2) {
        VcPoint2D u;
        if (d.kind == 3) {
            // The tangent of the arc at the chosen end, pointing out of the dimension: clockwise
            // at a and counterclockwise at b. For a point straight right of the centre that is
            // down for a and up for b.
            u = d.side == 1 ? VcPoint2D(d.a.y - d.c.y, d.c.x - d.a.x)
                            : VcPoint2D(d.c.y - d.b.y, d.b.x - d.c.x);
        } else {
            // A radius whose d2 coincides with b, within 0.00001 on both axes, takes the opposite
            // direction.
            const bool flip = d.kind == 4 && d.radiusOption == 1 &&
                              std::fabs(d.d2.x - d.b.x) < 0.00001 &&
                              std::fabs(d.d2.y - d.b.y) < 0.00001;
            u = flip ? d.a - d.b : d.b - d.a;
            if (d.side == 1)
                u = u * -1.0;
        }
        u.UnitVec();
        const VcPoint2D p0 = d.side == 1 ? d.a : d.b;
        const VcPoint2D p1 = p0 + u * d.sl1;
        VcPoint2D v;
        if (d.kind == 4 || (d.kind == 5 && d.subForm == 2)) {
            // For radii and full diameters the shoulder is horizontal and goes on to the side of
            // the leader, while the text direction stays (1, 0) so that it reads from left to
            // right.
            dir = VcPoint2D(1, 0);
            v = u.x < 0 ? VcPoint2D(-1, 0) : VcPoint2D(1, 0);
        } else {
            dir = v = VcPoint2D(std::cos(d.shoulderAngle), std::sin(d.shoulderAngle));
        }
        const VcPoint2D p2 = p1 + v * d.sl2;
        // Shape 1 centres the text on the prolonged line, the other shapes on the shoulder.
        text = d.leaderShape == 1 ? p0 + u * (d.sl1 / 2) : p1 + v * (d.sl2 / 2);
        points[0] = p0;
        points[1] = p1;
        points[2] = p2;
    } else {
        const VcPoint2D q1 = d.side == 1 ? d.a : d.b, q2 = d.side == 1 ? d.b : d.a;
        const VcPoint2D mid = (q1 + q2) * 0.5;
        double lambda = d.leaderAngle;
        if (d.kind == 1 || d.kind == 2) {
            // The cross product tells on which side of the dimension line the measured feature
            // lies, and the angle changes sign with it. A sign field of 2 reverses the outcome
            // once more.
            if (((q1 - q2) ^ (d.a - d.d1)) < 0)
                lambda = -lambda;
            if (d.leaderAngleSign == 2)
                lambda = -lambda;
        }
        // The angle is relative to the dimension line. VectorAngleDeg gives degrees, so it goes
        // back to radians before lambda is added.
        const double theta = VectorAngleDeg(G_VecSubUnit(q1, mid)) / kDeg + lambda;
        VcPoint2D p0;
        switch (d.kind) {
        case 3: {
            auto dirOf = [](VcPoint2D v) {
                double a = std::atan2(v.y, v.x);
                return a < 0 ? a + 2 * kPi : a;
            };
            const double m = (dirOf(d.a - d.c) + dirOf(d.b - d.c)) / 2;
            p0 = d.c + VcPoint2D(std::cos(m), std::sin(m)) * (d.a - d.c).GetLength();
            break;
        }
        case 4: {
            // A radius starts its leader halfway between d2 and whichever of a and b lies farther
            // from it.
            const VcPoint2D far = (d.b - d.d2).GetLength() > (d.a - d.d2).GetLength() ? d.b : d.a;
            p0 = (d.d2 + far) * 0.5;
            break;
        }
        case 5:
            p0 = d.subForm == 1 ? (d.a + d.b) * 0.5 : d.d2;
            break;
        default:
            p0 = (d.a + d.b) * 0.5;
            break;
        }
        const VcPoint2D along(std::cos(theta), std::sin(theta));
        points[0] = p0;
        // Shape 1 is one straight line of length ll2, with the text ll3 back from its end. The
        // other shapes bend after ll1.
        if (d.leaderShape == 1) {
            points[1] = p0 + along * d.ll2;
            dir = along;
            text = points[1] - dir * d.ll3;
        } else {
            points[1] = p0 + along * d.ll1;
            dir = ShoulderDirection(w, points[1]);
            const double l2 = d.ll2, l3 = d.ll3;
            // The text covers the shoulder from l3 to l3 + l2, and the shoulder runs to the end of
            // that span farther from the bend. With l2 = 10 and l3 = -8 the span is -8 to 2, so
            // the line ends at -8 and the text is centred at -3. With l3 = -2 the line ends at 8
            // and the text is centred at 3.
            if (l3 < 0 && l3 + l2 < -l3) {
                points[2] = points[1] + dir * l3;
                text = points[2] + dir * (l2 / 2);
            } else {
                points[2] = points[1] + dir * (l3 + l2);
                text = points[2] - dir * (l2 / 2);
            }
        }
        const double a = Atan2Deg(dir);
        // Turns text that would stand upside down, leaving angles above -90 up to and including
        // 90. The leader points are already set and do not change.
        if (a > 90 || a <= -90)
            dir = dir * -1.0;
    }
    DimTexts(w, true);
    _DTEXT* txt = DimTextAlong(w, dir, text, Atan2Deg(dir), 0);
    AddDim(w, new VcDimLea(&w.arrow, txt, count, points));
}

// The record holds a start point, an angle in radians, a length and an arrow size. The arrow
// becomes a leader of two points without text.
void VcCATIATranslator::AddArrow(CatAddress data, int view, VS_ATTRIB attrib) {
    CatBlock r;
    if (!r.Read(lib, data, 36)) {
        LeftOut("arrows whose data cannot be read");
        return;
    }
    const double f = inch;
    const VcPoint2D p0(r.F64(0) * f, r.F64(8) * f);
    const double angle = r.F64(16), length = r.F64(24) * f, size = r.F32(32) * f;
    if (!std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(angle) ||
        !std::isfinite(length) || !std::isfinite(size)) {
        LeftOut("arrows with values that are not numbers");
        return;
    }
    const VcPoint2D points[2] = {p0, p0 + VcPoint2D(std::cos(angle), std::sin(angle)) * length};
    AddLeaderArrow(attrib, size, 2, points, view);
}

void VcCATIATranslator::AddLeaderArrow(VS_ATTRIB attrib, double size, int count,
                                       const VcPoint2D* points, int view) {
    _ARROW arrow{1, 3, 0, 0, size};
    VcPoint2D copy[6];
    // Cutting the count to 6 keeps the copy inside the local array, and the same cut count goes to
    // the entity. The copy also gives the constructor an array of its own instead of the caller's
    // constant points.
    std::copy(points, points + std::min(count, 6), copy);
    doc.AddEntity2D(new VcDimLea(&arrow, nullptr, std::min(count, 6), copy), attrib,
                    static_cast<short>(view));
}

} // namespace aerofold::detail
