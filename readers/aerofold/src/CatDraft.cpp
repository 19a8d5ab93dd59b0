// Basic drafting elements (lines, arcs, ellipses, splines, texts, details)
// and the text and geometry helpers the annotations share.
#include <cfloat>
#include <cmath>

#include "VcCATIATranslator.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "flatwork/FwRecords.h"
#include "flatwork/FwSpline.h"
#include "flatwork/FwSplineFit.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcSpline.h"
#include "flatwork/VcText.h"

namespace aerofold::detail {

namespace {

// Turns drafting records of a CATIA V4 model, read through lib at the addresses given, into 2D
// entities of the document. Line2D, Arc2D, Ellipse2D and Text2D return one new entity, or null
// after LeftOut has noted the reason; AddSpline and AddDetail hand theirs to doc themselves, since
// one record can yield several. AddDetail ties them together: it walks a member table, picks the
// reader by type number and calls itself for nested details. The readers check values before they
// build, so a bad record costs an element and not the load.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180.0 / kPi;

// The readers call this on values already scaled, so an overflow in the scaling is caught along
// with a NaN or infinity in the record.
bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Takes whole turns off an angle in radians and keeps its sign, so the result lies between -2 pi
// and 2 pi: 7 becomes about 0.717 and -7 about -0.717.
double Reduce(double a) {
    return a - 2 * kPi * std::trunc(a / (2 * kPi));
}

} // namespace

// The 32 bytes hold four doubles: x and y of the first point, then of the second. Two equal points
// are not refused.
VcEntity* VcCATIATranslator::Line2D(CatAddress data) {
    CatBlock b;
    if (!b.Read(lib, data, 32)) {
        LeftOut("drafting lines whose data cannot be read");
        return nullptr;
    }
    const double f = inchF;
    const VcPoint2D p1(f * b.F64(0), f * b.F64(8)), p2(f * b.F64(16), f * b.F64(24));
    if (!Finite({p1.x, p1.y, p2.x, p2.y})) {
        LeftOut("drafting lines with coordinates that are not numbers");
        return nullptr;
    }
    return new VcLine(p1, p2);
}

// The record holds the centre at 0 and 8, the radius at 16 and the start and end angles in radians
// at 24 and 32; VcArc is given degrees.
VcEntity* VcCATIATranslator::Arc2D(CatAddress data) {
    CatBlock b;
    if (!b.Read(lib, data, 40)) {
        LeftOut("drafting arcs whose data cannot be read");
        return nullptr;
    }
    const double f = inchF;
    const VcPoint2D c(f * b.F64(0), f * b.F64(8));
    const double r = f * b.F64(16);
    // Tested on the raw angles, before Reduce: taking whole turns off a huge value would leave
    // little but rounding error, which would pass for a normal angle.
    if (!CatSaneAngle(b.F64(24)) || !CatSaneAngle(b.F64(32))) {
        LeftOut("drafting arcs and ellipses with angles beyond any turn");
        return nullptr;
    }
    double s = Reduce(b.F64(24)), e = Reduce(b.F64(32));
    if (!Finite({c.x, c.y, r, s, e})) {
        LeftOut("drafting arcs with values that are not numbers");
        return nullptr;
    }
    // A start such as -1e-9, left over from rounding, becomes a plain 0.
    if (std::fabs(s) < 1e-7)
        s = 0;
    // Equal angles mean a full circle, kind 3; others give an arc, kind 2. A record running from 0
    // to 2 pi gets here as 0 and 0, because Reduce has taken the turn off its end.
    const short kind = std::fabs(s - e) < 1e-7 ? 3 : 2;
    return new VcArc(kind, c, r, s * kDeg, e * kDeg);
}

VcEntity* VcCATIATranslator::Ellipse2D(CatAddress data) {
    CatBlock b;
    if (!b.Read(lib, data, 80)) {
        LeftOut("drafting ellipses whose data cannot be read");
        return nullptr;
    }
    const double e = b.F64(0), f = inchF;
    // Written as a negated comparison so that a NaN is refused too. It also keeps 1 - e * e above
    // zero for the square root below.
    if (!(e < 1.0) || e < 0.0) {
        LeftOut("drafting ellipses of an eccentricity outside 0 to 1");
        return nullptr;
    }
    if (!CatSaneAngle(b.F64(64)) || !CatSaneAngle(b.F64(72))) {
        LeftOut("drafting arcs and ellipses with angles beyond any turn");
        return nullptr;
    }
    VS_ELLIPSE el{};
    el.center = VcPoint2D(f * b.F64(8), f * b.F64(16));
    // Offsets 48 and 32 are the y and x parts of the axis direction, which need not have unit
    // length: parts 1 and 1 give 45 degrees.
    el.rotation = std::atan2(b.F64(48), b.F64(32)) * kDeg;
    el.major = f * b.F64(24);
    // The minor axis follows from the eccentricity: 0.6 gives 0.8 of the major axis, and 0 gives a
    // circle.
    el.minor = el.major * std::sqrt(1 - e * e);
    // Unlike in Arc2D, whole turns stay in: 0 to 2 pi becomes 0 to 360, not two equal angles.
    el.startAngle = b.F64(64) * kDeg;
    el.endAngle = b.F64(72) * kDeg;
    if (!Finite({el.center.x, el.center.y, el.rotation, el.major, el.startAngle, el.endAngle}) ||
        el.major <= 0) {
        LeftOut("drafting ellipses with values that are not numbers or no size");
        return nullptr;
    }
    VcSpline* spline = G_MakeSplineFromEllipse(el);
    if (!spline)
        LeftOut("drafting ellipses the spline kernel cannot build");
    return spline;
}

// Each segment holds polynomial coefficients for x and y over its own parameter range. It is
// converted to a NURBS curve and added as a separate VcSpline, so a segment that fails leaves the
// others in place.
void VcCATIATranslator::AddSpline(CatAddress data, VS_ATTRIB attrib, int view) {
    std::vector<CatPowerSegment> segments;
    int bad = 0;
    if (!CatReadPowerSegments(lib, data, CatSegmentLayout::Curve2D, segments, bad)) {
        LeftOut("drafting splines whose data cannot be read");
        return;
    }
    if (bad)
        LeftOut("drafting spline segments whose coefficients cannot be read", bad);
    for (const CatPowerSegment& seg : segments) {
        // The length of the x list sets the number of coefficients, and the y list is read to the
        // same length.
        const int k = static_cast<int>(seg.c[0].size());
        VK_POWERFUNC* pf = bsp_pwcvnew(k);
        VK_CURVE* curve = nullptr;
        // Starts as a failure, so that a failed bsp_pwcvnew, which skips the conversion, goes on
        // to the check below with status 1 and no curve.
        short status = 1;
        if (pf) {
            pf->t0 = seg.from;
            pf->t1 = seg.to;
            for (int j = 0; j < k; ++j)
                pf->coefs[j] = {inchF * seg.c[0][static_cast<std::size_t>(j)],
                                inchF * seg.c[1][static_cast<std::size_t>(j)], VK_NO_Z,
                                VK_NO_WEIGHT};
            status = ConvertPowerToNurb(pf, &curve);
        }
        bsp_pwcvdel(pf);
        if (!CatUsableCurve(status, curve)) {
            LeftOut("drafting spline segments the NURBS kernel cannot convert");
            continue;
        }
        const int order = curve->degree + 1, count = curve->cpts->last + 1;
        // The last fields are indexes, hence the + 1 for counts. Knots must number control points
        // plus order, or the knot loop below would not match the array: a cubic with 4 points has
        // order 4 and needs 8 knots.
        VS_SPLINE* record =
            count + order == curve->knots->last + 1 ? VgNewCurve(order, count) : nullptr;
        if (record) {
            for (int j = 0; j < count; ++j) {
                const VK_CPOINT& p = curve->cpts->data[j];
                // The record takes three numbers per point; the third is set to 1.0 for each, as
                // the segments carry no weights.
                record->ctrlPts[3 * j] = p.x;
                record->ctrlPts[3 * j + 1] = p.y;
                record->ctrlPts[3 * j + 2] = 1.0;
            }
            for (int j = 0; j < order + count; ++j)
                record->knots[j] = curve->knots->data[j];
            auto* spline = new VcSpline(record);
            spline->SetMBox();
            doc.AddEntity2D(spline, attrib, static_cast<short>(view));
        } else {
            LeftOut("drafting spline segments the NURBS kernel cannot convert");
        }
        // Points and knots have been copied into the record by now, so the kernel's curve can go.
        bsp_cvdel(curve);
    }
}

VcEntity* VcCATIATranslator::Text2D(CatAddress data) {
    CatBlock b;
    if (!b.Read(lib, data, 56)) {
        LeftOut("drafting texts whose data cannot be read");
        return nullptr;
    }
    const VcPoint2D p(inch * b.F64(8), inch * b.F64(16));
    const double height = inchF * b.F32(24), spacing = inchF * b.F32(40);
    double width = b.F32(28);
    const double angle = b.F64(0);
    // Checked before the text is read, because this number from the file decides how much
    // CatReadText is asked for.
    const int32_t length = b.I32(44);
    if (length < 1 || length > 1000) {
        LeftOut("drafting texts of a length outside 1 to 1000");
        return nullptr;
    }
    if (!Finite({p.x, p.y, height, spacing, width, angle})) {
        LeftOut("drafting texts with values that are not numbers");
        return nullptr;
    }
    const std::string raw = CatReadText(lib, b.Ptr(48), length);
    std::string text;
    // Bytes below 0x80 stand alone, and a higher byte normally leads a pair copied whole. A high
    // byte with nothing after it is dropped. The bytes 41 0D F5 20 become A, a blank and a
    // backslash.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c < 0x80) {
            text.push_back(c == '\r' ? ' ' : static_cast<char>(c));
        } else if (i + 1 == raw.size()) {
            break;
        } else if (c == 0xEF) {
            text.push_back('.');
        } else if (c == 0xF5 && raw[i + 1] == ' ') {
            text.push_back('\\');
            ++i;
        } else {
            text.push_back(raw[i]);
            text.push_back(raw[++i]);
        }
    }
    // Takes off one pair of closing blanks, which may have been carriage returns: four leave two.
    // A text of just two blanks is kept.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "  ") == 0)
        text.resize(text.size() - 2);
    if (text.empty()) {
        LeftOut("drafting texts that are empty");
        return nullptr;
    }
    // Maps the record's codes 1 to 9 to the adjust values: code 2 gives 4 and code 4 gives 8. Any
    // other code gives 1.
    static const short kAlign[9] = {7, 4, 1, 8, 5, 2, 9, 6, 3};
    const int a = b.I16(32);
    const short alignment = a >= 1 && a <= 9 ? kAlign[a - 1] : 1;
    double h = 0, r = 0;
    const int font = b.I16(36);
    if (b.U8(52) == 1) {
        h = 1;
        r = std::min(width, 1.0);
    } else if (setup.projection) {
        // Font numbers count from 1 for the model's own table, hence the - 1, but index the
        // project table below directly from 0.
        ModelFontSize(height, width, font - 1, h, r);
    } else {
        usedPrj = true;
        // Keeps its default values when the font number lies outside the table, so the text is
        // still drawn.
        CatFontEntry entry;
        if (font >= 0 && font < kCatFontCount)
            entry = prj.fonts[static_cast<std::size_t>(font)];
        else
            LeftOut("drafting texts whose font number lies outside the font table (drawn with "
                    "the default font sizes)");
        if (entry.square)
            width = height;
        // The ratio is the width times second over first, capped at 1 below: width 0.5 with first
        // 2 and second 1 gives 0.25. A zero first would divide by zero, so the width is used as it
        // is.
        r = entry.first != 0 ? width * entry.second / entry.first : width;
        h = height * entry.first;
        r = std::min(r, 1.0);
    }
    VS_TEXT record;
    FillTextRecord(record, text, h, r, p, angle * kDeg, alignment, spacing);
    return new VcText(record);
}

// The record holds the member count at 0, the address table at 4 and the type table at 8. Both
// tables are read with the same count, so types[i] belongs to members[i].
void VcCATIATranslator::AddDetail(CatAddress data, VS_ATTRIB attrib, int view, int depth) {
    // Stops a detail that contains itself, directly or through others, from recursing without end.
    // A depth equal to the limit is still drawn.
    if (depth > kCatMaxDepth) {
        LeftOut("details nested deeper than " + std::to_string(kCatMaxDepth));
        return;
    }
    CatBlock b;
    std::vector<CatAddress> members;
    std::vector<uint8_t> types;
    if (!b.Read(lib, data, 12) || !CatReadAddresses(lib, b.Ptr(4), b.I32(0), members) ||
        !CatReadBytes(lib, b.Ptr(8), b.I32(0), types)) {
        LeftOut("details whose member table cannot be read");
        return;
    }
    VS_ATTRIB annotation = attrib;
    // Texts and annotations get width 0, while lines, curves and nested details keep the width
    // passed in.
    annotation.width = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Asked once per member at each level of nesting. A refusal ends this detail, and an
        // enclosing one asks again before its next member.
        if (!Spend(1))
            return;
        const CatAddress m = members[i];
        const short v = static_cast<short>(view);
        switch (types[i]) {
        case 10:
            doc.AddEntity2D(Line2D(m), attrib, v);
            break;
        case 11:
            doc.AddEntity2D(Arc2D(m), attrib, v);
            break;
        case 12:
            doc.AddEntity2D(Ellipse2D(m), attrib, v);
            break;
        case 16: {
            VcEntity* text = Text2D(m);
            if (text)
                text->SetMBox();
            doc.AddEntity2D(text, annotation, v);
            break;
        }
        case 13:
            AddSpline(m, attrib, view);
            break;
        case 15:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
            AddAnnotation(types[i], m, view, annotation);
            break;
        case 47:
            AddDetail(m, attrib, view, depth + 1);
            break;
        default:
            LeftOut("detail members of type " + std::to_string(types[i]) +
                    ", which a detail cannot hold");
            break;
        }
    }
}

void VcCATIATranslator::AddLine2D(int view, VS_ATTRIB attrib, VcPoint2D a, VcPoint2D b) {
    doc.AddEntity2D(new VcLine(a, b), attrib, static_cast<short>(view));
}

// Kind 3 with two equal angles is the same form Arc2D gives a full circle.
void VcCATIATranslator::AddCircle2D(int view, VS_ATTRIB attrib, VcPoint2D centre, double radius) {
    doc.AddEntity2D(new VcArc(3, centre, radius, 0, 0), attrib, static_cast<short>(view));
}

// Decodes like Text2D but stops at max bytes and never splits a pair. Here 0xF5 is a prefix that
// is skipped, and the next two bytes are copied as a pair: F5 41 42 gives 41 42.
std::string VcCATIATranslator::TextFromCatString(const std::string& source, std::size_t max) {
    std::string out;
    std::size_t i = 0;
    while (i < source.size() && out.size() < max) {
        auto c = static_cast<unsigned char>(source[i]);
        if (c < 0x80) {
            out.push_back(c == '\r' ? ' ' : static_cast<char>(c));
            ++i;
            continue;
        }
        // Asks for room for two bytes before it knows which case applies, so with max 10 and 9
        // bytes written, any high byte ends the text.
        if (out.size() + 1 >= max)
            break;
        if (c == 0xEF) {
            out.push_back('.');
            ++i;
            continue;
        }
        if (c == 0xF5 && i + 1 < source.size()) {
            ++i;
            c = static_cast<unsigned char>(source[i]);
        }
        if (i + 1 >= source.size())
            break;
        out.push_back(static_cast<char>(c));
        out.push_back(source[i + 1]);
        i += 2;
    }
    return out;
}

// Gives the direction in degrees, with negative results moved up a turn: (1, -1) gives 315. An x
// within 1e-6 of zero counts as vertical, and a zero vector gives 0.
double VcCATIATranslator::VectorAngleDeg(VcPoint2D v) {
    if (std::fabs(v.x) < 1e-6)
        return v.y > 0 ? 90.0 : v.y < 0 ? 270.0 : 0.0;
    double a = std::atan2(v.y, v.x) * kDeg;
    return a < 0 ? a + 360.0 : a;
}

void VcCATIATranslator::StripZeroDecimals(std::string& text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || dot + 1 == text.size())
        return;
    // Cuts only when nothing but zeros follows the first point: 12.00 becomes 12, while 12.50 and
    // "12.0 mm" stay whole.
    if (text.find_first_not_of('0', dot + 1) == std::string::npos)
        text.resize(dot);
}

// Turns counter-clockwise: (1, 0) by 90 degrees gives (0, 1). A nonzero radians flag means the
// angle is already in radians.
VcPoint2D VcCATIATranslator::RotateDirection2D(VcPoint2D v, double angle, short radians) {
    const double a = radians ? angle : angle * kPi / 180.0;
    return VcPoint2D(v.x * std::cos(a) - v.y * std::sin(a), v.y * std::cos(a) + v.x * std::sin(a));
}

void VcCATIATranslator::FillTextRecord(VS_TEXT& record, const std::string& text, double height,
                                       double ratio, VcPoint2D position, double angle,
                                       short alignment, double spacing) {
    record = VS_TEXT{};
    record.text = text.c_str();
    record.startPoint = VcPoint2D(0, 0);
    record.insertPoint = position;
    record.height = height;
    record.widthFactor = ratio;
    record.angle = angle;
    // Line spacing is stored as a multiple of the height: 6 at height 3 gives 2. For a height near
    // zero the plain spacing is kept, which avoids the division.
    record.lineSpace = std::fabs(height) < 1e-7 ? spacing : spacing / height;
    record.adjust = alignment;
}

void VcCATIATranslator::ModelFontSize(double height, double width, int index, double& outHeight,
                                      double& outRatio) {
    if (!setup.fonts.empty()) {
        if (index >= 0 && static_cast<std::size_t>(index) < setup.fonts.size()) {
            const CatModelFont& r = setup.fonts[static_cast<std::size_t>(index)];
            const float h = r.height * static_cast<float>(height);
            outHeight = h;
            // A table width up to 1 is already a ratio. A larger one is a size, scaled by the
            // text's width and divided by the height: 30 at width 0.1 and height 6 gives 0.5.
            outRatio = r.width <= 1 ? r.width : static_cast<float>(r.width * width / h);
            // A zero height can make the division above infinite or NaN; such a text takes the
            // default size below.
            if (std::isfinite(outHeight) && std::isfinite(outRatio))
                return;
        }
        LeftOut("texts whose model font lies outside the model font table (drawn with the "
                "default size)");
    }
    // Reached without a message when the model has no font table. Height 2 gives 7, and the width
    // serves as the ratio.
    outHeight = height * 3.5;
    outRatio = width;
}

} // namespace aerofold::detail
