/*
 * Builds dimension markups out of simple members and keeps the geometry they came from. A
 * constructor that takes geometry stores and measures it, then hands new lines, leaders and labels
 * to AddEntity, which makes the group their owner. Saving writes the stored geometry and not the
 * members, so each Transform moves the stored points before VcMarkupGroup::Transform moves the
 * members. Between points, || gives the distance and ^ the cross product, while * of two vectors
 * is the dot product.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>

#include "corvane/VcGL.h"
#include "redpen/VcMarkupGroup.h"
#include "redpen/VcMarkupPolyLine.h"
#include "redpen/VcMarkupText.h"
#include "MarkupCommand.h"
#include "MarkupLines.h"

using namespace redpen::detail;

namespace {

constexpr double kPi = 3.14159265358979323846;

VcPoint3D Unit(VcPoint3D v) {
    v.UnitVec();
    return v;
}

// printf's "%w.df" in the C form whatever the locale; a value that is not
// finite is written as 0.
std::string FixedText(double v, int decimals, int width = 0) {
    if (!std::isfinite(v))
        v = 0.0;
    // The longest finite double has 309 digits before the point; with a sign, the point and the 3
    // decimals used at most here that makes 314 characters, so 400 is enough.
    char text[400];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    std::string s = ec == std::errc() ? std::string(text, end) : std::string("0");
    // With two decimals -0.004 comes out as -0.00, which holds nothing but sign, zeros and point,
    // and so becomes 0.00. The sign has to go before the padding, or the text would end up one
    // short of its width.
    if (s == "-0" || s.find_first_not_of("-0.") == std::string::npos)
        if (s[0] == '-')
            s.erase(0, 1); // no sign on a value that rounds to zero
    if (static_cast<int>(s.size()) < width)
        s.insert(0, width - s.size(), ' ');
    return s;
}

// The diameter sign as its code in the Korean code page.
const char kDiameter[] = "\xA8\xAA";

VcMarkupPolyLine* Line(VcPoint3D a, VcPoint3D b, VS_ATTRIB attrib, short arrows = 0,
                       VcPoint3D normal = VcPoint3D(0, 0, 1)) {
    auto* line = new VcMarkupPolyLine(&a, &b, attrib, VD_MRK_LINE);
    line->arrowMode = arrows;
    line->normal = normal;
    return line;
}

VcMarkupText* Label(const std::string& text, VcPoint3D a, VcPoint3D b, VcPoint3D c, VcPoint3D d,
                    const VS_FONTINFO& font, double height, VS_ATTRIB attrib) {
    VcPoint3D corners[4] = {a, b, c, d};
    return new VcMarkupText(text.c_str(), corners, font, height, attrib, 1);
}

// A leader through the points with its arrows.
VcMarkupPolyLine* Leader(int n, VcPoint3D* points, VS_ATTRIB attrib, short arrows) {
    VS_3DPOLYLINE polyline{n, points};
    auto* leader = new VcMarkupPolyLine(&polyline, attrib, VD_MRK_LEADER);
    leader->arrowMode = arrows;
    return leader;
}

// The end every dimension's command shares: its label's text and font, no
// height, and the attributes.
VcString Labelled(Command& c, const std::string& text, const VS_FONTINFO& font, VS_ATTRIB attrib) {
    return c.Text(text).Font(font, false).Real(0.0).Attrib(attrib).Done();
}

void TransformPoints(VcTMat& m, std::initializer_list<VcPoint3D*> points) {
    for (VcPoint3D* p : points)
        m.TransformPoint(p);
}

// A direction under the matrix's linear part, made a unit vector again.
VcPoint3D TransformDirection(VcTMat& m, VcPoint3D d) {
    // Moving both ends and subtracting cancels the matrix's translation: under a shift by (5,0,0)
    // the direction (0,0,1) becomes (5,0,1) minus (5,0,0), again (0,0,1).
    VcPoint3D origin, tip = d;
    TransformPoints(m, {&origin, &tip});
    return Unit(tip - origin);
}

// The label of a radius: half way to the centre when there is no leader,
// else half way along the leader, which is added.
VcMarkupText* RadiusLabel(VcMarkupGroup& g, const std::string& text, VcPoint3D centre, VcPoint3D on,
                          VcPoint3D beyond, VS_ATTRIB attrib) {
    const VS_FONTINFO& font = vgGVariable.markupDimFont;
    // With the centre at (0,0,0) and on at (10,0,0) the label sits at (5,0,0); with beyond at
    // (14,0,0) it moves out to (12,0,0). The label itself is returned without being added, so the
    // caller must add it.
    if (on == beyond)
        return Label(text, (on + centre) / 2.0, on, on, on, font, 0.0, attrib);
    g.AddEntity(Line(on, beyond, attrib));
    return Label(text, (on + beyond) / 2.0, beyond, beyond, beyond, font, 0.0, attrib);
}

// The diameter's and the radius's one transform: three points and the
// plane normal, which turns as a direction.
void TransformRound(VcTMat& m, VcPoint3D& cp, VcPoint3D& a, VcPoint3D& b, VcPoint3D& nz) {
    TransformPoints(m, {&cp, &a, &b});
    nz = TransformDirection(m, nz);
}

// A point of a record as it is saved, under its key.
struct Keyed {
    const char* key;
    // A reference, not a copy, so a Keyed must not outlive the record it refers to; here each list
    // lives just for the call that saves it.
    const VcPoint3D& p;
};

// The header, then the points in their order; 1 with nothing more written
// when the header could not be.
short SavePoints(VcMarkupGroup& g, FILE* f, std::initializer_list<Keyed> points) {
    if (g.SaveHeader(f) == 1)
        return 1;
    for (const Keyed& k : points)
        PutPoint(f, k.key, k.p);
    return 0;
}

// The points the linear and the angular records both save, in their order.
template <class Record> short SaveLineSet(VcMarkupGroup& g, FILE* f, const Record& r) {
    return SavePoints(g, f,
                      {{"CP", r.CP},
                       {"ELP", r.ELP},
                       {"EP", r.EP},
                       {"EXP", r.EXP},
                       {"SLP", r.SLP},
                       {"SP", r.SP},
                       {"SXP", r.SXP}});
}

} // namespace

// ---- linear -------------------------------------------------------------------

VcMarkupDimLin::VcMarkupDimLin() = default;

VcMarkupDimLin::VcMarkupDimLin(VS_MARKUP_DIM_LIN_3D* rec, VS_ATTRIB attrib)
    : VcMarkupGroup(attrib, VD_MRK_DIM_LIN) {
    // A null rec leaves the record as default construction made it, and the members are still
    // built from it.
    if (rec)
        record = *rec;
    const VS_MARKUP_DIM_LIN_3D& r = record;
    AddEntity(Line(r.SP, r.SXP, attrib));
    AddEntity(Line(r.EP, r.EXP, attrib));
    // The normal is square to both the dimension line and the first extension line. For SLP
    // (0,5,0), ELP (10,5,0), SP (0,0,0) and SXP (0,6,0) the product is (-10,0,0) ^ (0,-6,0) =
    // (0,0,60), made (0,0,1).
    AddEntity(
        Line(r.SLP, r.ELP, attrib, VD_MRK_ARROW_BOTH, Unit((r.SLP - r.ELP) ^ (r.SP - r.SXP))));
    // Types 1 to 4 get a further line from SP to ENDPT; for other types ENDPT is stored, moved and
    // saved but not drawn.
    if (r.TYPE >= 1 && r.TYPE <= 4)
        AddEntity(Line(r.SP, r.ENDPT, attrib));
    const std::string text = FixedText(r.ELP || r.SLP, 3);
    const VS_FONTINFO& font = vgGVariable.markupDimFont;
    AddEntity(Label(text, r.CP, r.ELP, r.SXP, r.EXP, font, 0.0, attrib));
    if (CommandsOn()) {
        Command c("DIMLIN");
        for (const VcPoint3D& p : {r.SP, r.SXP, r.EP, r.EXP, r.SLP, r.ELP, r.CP})
            c.Point(p);
        commandText = Labelled(c, text, font, attrib);
    }
}

short VcMarkupDimLin::Transform(VcTMat& m) {
    VS_MARKUP_DIM_LIN_3D& r = record;
    // ENDPT moves with the rest whatever the type, because SaveEntity writes it for every type.
    for (VcPoint3D* p : {&r.CP, &r.SLP, &r.ELP, &r.SP, &r.SXP, &r.EP, &r.EXP, &r.ENDPT})
        m.TransformPoint(p);
    return VcMarkupGroup::Transform(m);
}

short VcMarkupDimLin::SaveEntity(FILE* f) {
    const VS_MARKUP_DIM_LIN_3D& r = record;
    if (SaveLineSet(*this, f, r) == 1)
        return 1;
    PutInt(f, "TYPE", r.TYPE);
    PutPoint(f, "ENDPT", r.ENDPT);
    return 0;
}

// ---- diameter -------------------------------------------------------------------

VcMarkupDimDia::VcMarkupDimDia() = default;

VcMarkupDimDia::VcMarkupDimDia(VS_MARKUP_DIM_DIA_3D* rec, VS_ATTRIB attrib)
    : VcMarkupGroup(attrib, VD_MRK_DIM_DIA) {
    if (rec)
        record = *rec;
    const VS_MARKUP_DIM_DIA_3D& r = record;
    const double radius = r.SP || r.CP;
    const VS_FONTINFO& font = vgGVariable.markupDimFont;
    // When TYPE is not 0, P and Q stay as constructed but still go into the command, which so has
    // seven points in either case.
    VcPoint3D P, Q;
    std::string text;
    VcMarkupText* label = nullptr;
    if (r.TYPE == 0) {
        // P is SP mirrored through the centre: CP (5,0,0) and SP (8,0,0) give (2,0,0), so the line
        // spans the circle and the number after the sign reads 6.000.
        P = r.CP * 2.0 - r.SP;
        AddEntity(Line(r.SP, P, attrib, VD_MRK_ARROW_BOTH, r.NZ));
        text = std::string(kDiameter) + FixedText(2.0 * radius, 3);
        if (r.SP == r.SXP) {
            label = Label(text, r.CP, r.SP, r.SP, r.SP, font, 0.0, attrib);
        } else {
            label = Label(text, (r.SP + r.SXP) / 2.0, r.SXP, r.SXP, r.SXP, font, 0.0, attrib);
            AddEntity(Line(r.SP, r.SXP, attrib));
            Q = r.CP * 2.0 - r.SXP;
            AddEntity(Line(P, Q, attrib));
        }
    } else {
        // Drawn from the circle inwards, so the arrow on the circle is the first one;
        // VcMarkupDimRad draws from the centre and takes the last.
        AddEntity(Line(r.SP, r.CP, attrib, VD_MRK_ARROW_FIRST, r.NZ));
        text = "R" + FixedText(radius, 3);
        label = RadiusLabel(*this, text, r.CP, r.SP, r.SXP, attrib);
    }
    AddEntity(label);
    if (CommandsOn()) {
        Command c("DIMDIA");
        c.Int(r.TYPE);
        for (const VcPoint3D& p : {r.SP, r.SXP, P, Q, r.NZ, r.SP, r.CP})
            c.Point(p);
        commandText = Labelled(c, text, font, attrib);
    }
}

short VcMarkupDimDia::Transform(VcTMat& m) {
    TransformRound(m, record.CP, record.SP, record.SXP, record.NZ);
    return VcMarkupGroup::Transform(m);
}

short VcMarkupDimDia::SaveEntity(FILE* f) {
    if (SavePoints(
            *this, f,
            {{"CP", record.CP}, {"SP", record.SP}, {"SXP", record.SXP}, {"NZ", record.NZ}}) == 1)
        return 1;
    PutInt(f, "TYPE", record.TYPE);
    return 0;
}

// ---- radius -------------------------------------------------------------------

VcMarkupDimRad::VcMarkupDimRad() = default;

VcMarkupDimRad::VcMarkupDimRad(VS_MARKUP_DIM_RAD_3D* rec, VS_ATTRIB attrib)
    : VcMarkupGroup(attrib, VD_MRK_DIM_RAD) {
    if (rec)
        record = *rec;
    const VS_MARKUP_DIM_RAD_3D& r = record;
    AddEntity(Line(r.CP, r.SLP, attrib, VD_MRK_ARROW_LAST, r.NZ));
    const std::string text = "R" + FixedText(r.SLP || r.CP, 3);
    const VS_FONTINFO& font = vgGVariable.markupDimFont;
    AddEntity(RadiusLabel(*this, text, r.CP, r.SLP, r.SXP, attrib));
    if (CommandsOn()) {
        Command c("DIMRAD");
        for (const VcPoint3D& p : {r.SLP, r.SXP, r.CP, r.NZ})
            c.Point(p);
        commandText = Labelled(c, text, font, attrib);
    }
}

short VcMarkupDimRad::Transform(VcTMat& m) {
    TransformRound(m, record.CP, record.SLP, record.SXP, record.NZ);
    return VcMarkupGroup::Transform(m);
}

short VcMarkupDimRad::SaveEntity(FILE* f) {
    return SavePoints(
        *this, f, {{"CP", record.CP}, {"SXP", record.SXP}, {"SLP", record.SLP}, {"NZ", record.NZ}});
}

// ---- angle -------------------------------------------------------------------

VcMarkupDimAng::VcMarkupDimAng() = default;

VcMarkupDimAng::VcMarkupDimAng(VS_MARKUP_DIM_ANG_3D* rec, VS_ATTRIB attrib)
    : VcMarkupGroup(attrib, VD_MRK_DIM_ANG) {
    if (rec)
        record = *rec;
    const VS_MARKUP_DIM_ANG_3D& r = record;
    const VcPoint3D u1 = Unit(r.SXP - r.CP), u2 = Unit(r.EXP - r.CP);
    VcPoint3D arc[36];
    // Blends the two directions in 35 steps and pushes each result out to radius R: i = 0 lies on
    // the first side, i = 35 on the second. The steps are equal along the chord, not in angle: for
    // sides 90 degrees apart, i = 7 has weights 28 and 7 and lies at about 14 degrees, not 18. The
    // blend crosses the smaller angle between the sides, the one acos measures below.
    for (int i = 0; i < 36; ++i)
        arc[i] = r.CP + Unit(u1 * double(35 - i) + u2 * double(i)) * r.R;
    auto* leader = Leader(36, arc, attrib, VD_MRK_ARROW_BOTH);
    leader->normal = Unit(u1 ^ u2);
    AddEntity(leader);
    if (r.SP != r.EP)
        AddEntity(Line(r.SP, r.EP, attrib));
    if (r.SLP != r.ELP)
        AddEntity(Line(r.SLP, r.ELP, attrib));
    const VcPoint3D T = r.CP + Unit(u1 / 2.0 + u2 / 2.0) * r.R;
    // Rounding can carry the cosine of two unit vectors just past 1.
    const double cosine = std::clamp(u1 * u2, -1.0, 1.0);
    // Were the cosine out of range, acos would give NaN and FixedText would turn that into 0.0,
    // even for opposite sides, where the text has to be 180.0.
    const std::string text = FixedText(std::acos(cosine) * 180.0 / kPi, 1);
    const VS_FONTINFO& font = vgGVariable.markupDimFont;
    AddEntity(Label(text, T, r.EXP, r.EXP, r.EXP, font, 0.0, attrib));
    if (CommandsOn()) {
        Command c("DIMANG");
        c.Int(35);
        for (const VcPoint3D& p : arc)
            c.Point(p);
        c.Real(r.R);
        for (const VcPoint3D& p : {r.CP, r.SP, r.SLP, r.EP, r.ELP, r.EXP, u1, u2})
            c.Point(p);
        commandText = Labelled(c, text, font, attrib);
    }
}

short VcMarkupDimAng::Transform(VcTMat& m) {
    VS_MARKUP_DIM_ANG_3D& r = record;
    for (VcPoint3D* p : {&r.CP, &r.SP, &r.EP, &r.SLP, &r.ELP, &r.SXP, &r.EXP})
        m.TransformPoint(p);
    r.R *= m.m[0];
    return VcMarkupGroup::Transform(m);
}

short VcMarkupDimAng::SaveEntity(FILE* f) {
    const VS_MARKUP_DIM_ANG_3D& r = record;
    if (SaveLineSet(*this, f, r) == 1)
        return 1;
    PutReal(f, "R", r.R);
    return 0;
}

// ---- facet callouts ----------------------------------------------------------

VcMarkupDimFctVtx::VcMarkupDimFctVtx() = default;

VcMarkupDimFctVtx::VcMarkupDimFctVtx(VcPoint3D sp, VcPoint3D ep, VS_ATTRIB attrib)
    : VcMarkupGroup(attrib, VD_MRK_DIM_FCT_VTX), SP(sp), EP(ep) {
    VcPoint3D two[2] = {SP, EP};
    AddEntity(Leader(2, two, attrib, VD_MRK_ARROW_FIRST));
    // Each number is padded to at least five characters: the point (1.5, 2, -3.25) reads ( 1.50,
    // 2.00,-3.25).
    const std::string text = "(" + FixedText(SP.x, 2, 5) + "," + FixedText(SP.y, 2, 5) + "," +
                             FixedText(SP.z, 2, 5) + ")";
    AddEntity(Label(text, EP, EP, EP, EP, vgGVariable.markupTextFont, 3.0, attrib));
}

short VcMarkupDimFctVtx::Transform(VcTMat& m) {
    TransformPoints(m, {&SP, &EP});
    return VcMarkupGroup::Transform(m);
}

short VcMarkupDimFctVtx::SaveEntity(FILE* f) {
    return SavePoints(*this, f, {{"SP", SP}, {"EP", EP}});
}

VcMarkupDimFctArc::VcMarkupDimFctArc() = default;

VcMarkupDimFctArc::VcMarkupDimFctArc(VcPoint3D sp, VcPoint3D ep, VcPoint3D cp, VcPoint3D labelPoint,
                                     VS_ATTRIB attrib)
    : VcMarkupGroup(attrib, VD_MRK_DIM_FCT_ARC), SP(sp), EP(ep), CP(cp), labelPoint_(labelPoint) {
    const double r = SP || CP;
    const std::string text = "R " + FixedText(r, 2, 5);
    const VcPoint3D A = CP + Unit((SP + EP) / 2.0 - CP) * r;
    VcPoint3D two[2] = {A, CP};
    AddEntity(Leader(2, two, attrib, VD_MRK_ARROW_FIRST));
    const VcPoint3D centroid = (SP + EP + CP) / 3.0;
    AddEntity(Label(text, centroid, centroid, centroid, centroid, vgGVariable.markupTextFont, 3.0,
                    attrib));
    const VcPoint3D Z(0.0, 0.0, 1.0);
    // The circle's own axes: X points to EP and Y lies a quarter turn from it about the z axis, so
    // the arc starts at EP with angle 0 and runs to SP.
    const VcPoint3D X = Unit(EP - CP), Y = Unit(Z ^ X);
    const VcPoint3D s = SP - CP;
    const double length = s.GetLength();
    double theta = length > 0.0 ? std::acos(std::clamp((X * s) / length, -1.0, 1.0)) : 0.0;
    // acos covers just 0 to 180 degrees, so the side of X on which SP lies settles the rest. With
    // CP at the origin, EP (1,0,0) and SP (0,-1,0), acos gives 90 degrees, Y * s is -1, and theta
    // becomes 270 degrees.
    if (Y * s < 0.0)
        theta = 2.0 * kPi - theta;
    if (theta < 0.0)
        theta += 2.0 * kPi;
    AddEntity(new VcMarkupCircle(r, 0.0, theta, CP, X, Y, attrib));
    // A whole vertex callout becomes a member: it shows the centre's coordinates at labelPoint,
    // and the group deletes it with the others.
    AddEntity(new VcMarkupDimFctVtx(CP, labelPoint, attrib));
}

short VcMarkupDimFctArc::Transform(VcTMat& m) {
    // SaveEntity writes labelPoint_ as LP, so it must move along with the nested callout that was
    // built from it.
    TransformPoints(m, {&SP, &EP, &CP, &labelPoint_});
    return VcMarkupGroup::Transform(m);
}

short VcMarkupDimFctArc::SaveEntity(FILE* f) {
    if (SavePoints(*this, f, {{"SP", SP}, {"EP", EP}, {"CP", CP}}) == 1)
        return 1;
    // The centre label's place: without it the reader puts the label where
    // the view of the record says, which need not be where it was.
    PutPoint(f, "LP", labelPoint_);
    return 0;
}
