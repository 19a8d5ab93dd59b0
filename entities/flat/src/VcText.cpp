/*
 * Lays out a text record of one or more lines and keeps its turned box, start point and insert
 * point in step. The layout measures the characters, places the box by the alignment code relative
 * to the insert point and turns it by the text angle. Setting or moving a text changes the record
 * first, then runs the layout, then derives the upright bounding box from the four corners, and
 * this order matters because each step reads the result of the one before. The export writes the
 * lines one by one, and a separate helper builds an arc from a bulge.
 */
#include "flatwork/VcText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "corvane/VcGL.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgGeom2D.h"
#include "corvane/VgIgesPack.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwRegion.h"

#include "FwMath.h"
#include "FwTextUnits.h"
#include "FwView.h"

namespace {

using flatwork::detail::TextUnit;

// The [LANGUAGE] rule of DataSet: 0, 2 and 3 choose the double-byte font.
int LanguageRule(int dbcsFont) {
    switch (vgGVariable.language) {
    case 0:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return dbcsFont;
    }
}

double Tan(double degrees) {
    return std::tan(flatwork::detail::Radians(degrees));
}

// The point of the box P0..P3 that the alignment code names.
VcPoint2D AlignPoint(const VcPoint2D p[4], short code) {
    // The codes run row by row: 1 to 3 along P0 to P1, 4 to 6 through the middle, 7 to 9 along P3
    // to P2. For the box (0, 0) to (4, 2), code 5 gives (2, 1) and code 8 gives (2, 2). An unknown
    // code falls back to P0.
    switch (code) {
    case 1:
        return p[0];
    case 2:
        return VcPoint2D((p[0].x + p[1].x) / 2, p[0].y);
    case 3:
        return p[1];
    case 4:
        return VcPoint2D(p[3].x, (p[0].y + p[3].y) / 2);
    case 5:
        return VcPoint2D((p[0].x + p[2].x) / 2, (p[0].y + p[2].y) / 2);
    case 6:
        return VcPoint2D(p[1].x, (p[1].y + p[2].y) / 2);
    case 7:
        return p[3];
    case 8:
        return VcPoint2D((p[2].x + p[3].x) / 2, p[2].y);
    case 9:
        return p[2];
    default:
        return p[0];
    }
}

bool Finite(double v) {
    return std::isfinite(v);
}

} // namespace

thread_local short VcText::m_bSehangul = 0;

VcText::VcText() : Vc2DEntity(VD_TEXT_TYPE) {}

VcText::VcText(VS_TEXT record) : Vc2DEntity(VD_TEXT_TYPE) {
    // DataSet lays out the corners that SetMBox then reads.
    DataSet(record);
    SetMBox();
}

VcText::VcText(VS_TEXT record, VS_ATTRIB attrib) : Vc2DEntity(VD_TEXT_TYPE, attrib) {
    DataSet(record);
    SetMBox();
}

// The unnamed int only selects this overload. No layout is run: the corners in the record are
// taken as they come, and the box is built from them.
VcText::VcText(VS_TEXT record, int) : Vc2DEntity(VD_TEXT_TYPE), m_Text(record) {
    m_Text.dbcsFont = LanguageRule(m_Text.dbcsFont);
    SetMBox();
}

VcText::VcText(const VcText& other) : Vc2DEntity(other), m_Text(other.m_Text) {
    std::copy(other.m_OutBox, other.m_OutBox + 4, m_OutBox);
}

VcText& VcText::operator=(const VcText& other) {
    if (this != &other) {
        Vc2DEntity::operator=(other);
        m_Text = other.m_Text;
        std::copy(other.m_OutBox, other.m_OutBox + 4, m_OutBox);
    }
    return *this;
}

VcText::~VcText() = default;

short VcText::DataSet(VS_TEXT record) {
    m_Text = record;
    // The font rule comes before the layout, which measures with the font chosen here.
    m_Text.dbcsFont = LanguageRule(m_Text.dbcsFont);
    CalcTextBox(m_Text.insertPoint);
    std::copy(m_Text.corner, m_Text.corner + 4, m_OutBox);
    return 1;
}

short VcText::DataGet(VS_TEXT* record) const {
    if (!record)
        return 0;
    *record = m_Text;
    return 1;
}

short VcText::SetFont(VcString font) {
    m_Text.font = font;
    return 1;
}

short VcText::SetAdjust(short code) {
    m_Text.adjust = code;
    // The new insert point is the place in the present box that the new code names; the layout is
    // then run again from there.
    m_Text.insertPoint = AlignPoint(m_OutBox, code);
    CalcTextBox(m_Text.insertPoint);
    SetMBox();
    return 1;
}

short VcText::SetOutBox(VcPoint2D box[4]) {
    for (int i = 0; i < 4; ++i)
        m_OutBox[i] = m_Text.corner[i] = box[i];
    m_Text.insertPoint = AlignPoint(m_OutBox, m_Text.adjust);
    return 1;
}

short VcText::GetOutBox(VcPoint2D box[4]) const {
    std::copy(m_OutBox, m_OutBox + 4, box);
    return 1;
}

// Runs the layout around the point zero and shifts the result to origin. Empty text returns 0 and
// leaves the start point and corners of the record unchanged.
short VcText::CalcTextBox(VcPoint2D origin) {
    int lines = 0;
    double width = 0.0, height = 0.0;
    VcPoint2D corners[4], start;
    const short r = CalcTextBox(0, m_Text.backward, m_Text.text, m_Text.dbcsFont, m_Text.sbcsFont,
                                m_Text.height * m_Text.widthFactor, m_Text.height, m_Text.lineSpace,
                                m_Text.charSpace, m_Text.slant, &lines, m_Text.angle, m_Text.adjust,
                                &width, &height, corners, &start);
    if (r == 0)
        return 0;
    m_Text.startPoint = origin + start;
    for (int i = 0; i < 4; ++i)
        m_Text.corner[i] = origin + corners[i];
    return 1;
}

short VcText::CalcTTFBox(VcPoint2D origin) {
    return CalcTextBox(origin);
}

// Measures the lines along a level baseline, places the box by the alignment code and only then
// turns it. The fonts are those of m_Text, not the two unnamed arguments. The output pointers may
// be null.
short VcText::CalcTextBox(int skipAlign, int backward, VcString text, int, int, double charWidth,
                          double height, double lineSpace, double charSpace, double slant,
                          int* lines, double angle, short adjust, double* width, double* boxHeight,
                          VcPoint2D corners[4], VcPoint2D* start) {
    if (text.IsEmpty())
        return 0;
    const std::vector<TextUnit> units = flatwork::detail::TextUnits(
        text.GetString(), m_Text.font, m_Text.dbcsFont, m_Text.sbcsFont);
    // Starting one charSpace back leaves gaps only between characters. Three units of advance 1
    // with a charWidth of 2 and a charSpace of 0.5 end at -0.5 + 3 * 2.5 = 7, which is three
    // widths and two gaps.
    double pen = -charSpace, widest = 0.0, top = 0.0, bottom = 0.0, firstTop = 0.0, h = 0.0;
    double trailing = 0.0;
    int count = 0;
    bool first = true;
    for (const TextUnit& u : units) {
        if (u.lineFeed) {
            // The blank part behind the last character of a line does not count towards its width.
            pen -= trailing * charWidth;
            widest = std::max(widest, pen);
            if (first) {
                firstTop = top;
                // h gathers the height above the last line. With height 10, lineSpace 0.5, a top
                // of 10 and a bottom of 0, the first line feed gives 15, and two lines come to 15
                // + 10 = 25: two lines of 10 and a gap of 5.
                h = height * lineSpace + top;
                first = false;
            } else {
                h += height * (lineSpace + 1.0);
            }
            // The extents start afresh on each line, so after the loop bottom belongs to the last
            // line, while firstTop keeps the top of the first.
            top = bottom = 0.0;
            trailing = 0.0;
            ++count;
            pen = -charSpace;
            continue;
        }
        pen += u.advance * charWidth + charSpace;
        bottom = std::min(bottom, u.bottom * height);
        top = std::max(top, u.top * height);
        trailing = u.trailing;
    }
    // The last line has no line feed of its own to count it.
    ++count;
    if (count == 1)
        firstTop = top;
    pen -= trailing * charWidth;
    widest = std::max(widest, pen);

    // Slanted characters lean out over the end of the line by height * tan(slant): a height of 10
    // at 45 degrees adds 10.
    const double w = widest + height * Tan(slant);
    const double boxH = count == 1 ? top - bottom : h + height - bottom;
    if (lines)
        *lines = count;
    if (width)
        *width = w;
    if (boxHeight)
        *boxHeight = boxH;
    // The caller wants the sizes only; corners and start are left alone.
    if (skipAlign)
        return 1;

    double x0 = 0.0, y0 = 0.0;
    const bool known = adjust >= 1 && adjust <= 9;
    if (known) {
        // Code 6 gives column 2 and row 1: the insert point is at the right, halfway up.
        const int column = (adjust - 1) % 3, row = (adjust - 1) / 3;
        x0 = column == 0 ? 0.0 : (column == 1 ? -w / 2 : -w);
        // For a single line this comes to exactly height, so vertical alignment goes by the
        // nominal height and does not jump with the characters used.
        const double full = boxH + height - firstTop + bottom;
        y0 = row == 0 ? 0.0 : (row == 1 ? -full / 2 : -full);
    } else {
        x0 = y0 = -charSpace;
    }
    VcPoint2D c[4] = {VcPoint2D(x0, y0 + bottom), VcPoint2D(x0 + w, y0 + bottom),
                      VcPoint2D(x0 + w, y0 + bottom + boxH), VcPoint2D(x0, y0 + bottom + boxH)};
    // The baseline of the first line: its top edge less the height of its tallest character. For a
    // single line this is y0.
    VcPoint2D s(x0, c[3].y - firstTop);
    if (backward && known) {
        // Backward text runs to the left from its start point. In each of the three columns the
        // box or the start is shifted so that the start ends up at the right edge of the box.
        switch ((adjust - 1) % 3) {
        case 0:
            for (VcPoint2D& p : c)
                p.x -= w;
            break;
        case 1:
            s.x = x0 + w;
            break;
        default:
            for (VcPoint2D& p : c)
                p.x += w;
            s.x += 2 * w;
            break;
        }
    }
    // The insert point is the zero point here, so turning about zero turns the text about its
    // insert point.
    if (start)
        *start = G_RotVec(angle, s);
    if (corners)
        for (int i = 0; i < 4; ++i)
            corners[i] = G_RotVec(angle, c[i]);
    return 1;
}

// Null and empty text count as one line; "a\nb" counts as two.
int VcText::GetLineNum(const char* text) {
    int n = 1;
    for (const char* c = text; c && *c; ++c)
        n += *c == '\n';
    return n;
}

short VcText::SetMBox() {
    // The corners are laid out and turned already, for both kinds of text.
    minPt.Set(1e30, 1e30);
    maxPt.Set(-1e30, -1e30);
    for (const VcPoint2D& p : m_Text.corner) {
        minPt.Set(std::min(minPt.x, p.x), std::min(minPt.y, p.y));
        maxPt.Set(std::max(maxPt.x, p.x), std::max(maxPt.y, p.y));
    }
    return 0;
}

short VcText::HitTest(short flags, double, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c, double* best) {
    if (!a)
        return FW_MISS;
    if (!(flags & FW_HIT_REGION)) {
        const bool inside = a->x > minPt.x && a->x < maxPt.x && a->y > minPt.y && a->y < maxPt.y;
        // A hit counts as distance 0, so only a negative best beats it. On a tie the later text
        // wins.
        if (!inside || (best && *best < 0.0))
            return FW_MISS;
        if (best)
            *best = 0.0;
        return FW_HIT;
    }
    if (!b || !c)
        return FW_MISS;
    const short mode = G_RegionMode(flags);
    int passed = 0;
    for (int i = 0; i < 4; ++i) {
        // The remainder closes the outline, with the last edge running from corner 3 back to
        // corner 0.
        VS_LINE edge{m_Text.corner[i], m_Text.corner[(i + 1) % 4], 151};
        passed += G_LineInRegion(flags, edge, *a, *b, *c) != 0;
    }
    if (mode == FW_REGION_WINDOW)
        return passed == 4 ? FW_HIT : FW_MISS;
    if (passed > 0)
        return FW_HIT;
    // A crossing region that lies inside the text's box.
    if (mode == FW_REGION_CROSSING) {
        VcPoint2D box[4];
        std::copy(m_Text.corner, m_Text.corner + 4, box);
        // No edge has been met at this point, so the region lies wholly inside or wholly outside
        // the box and one of its points decides.
        if (G_IsPointInBox(*a, box, 0.0))
            return FW_HIT;
    }
    return FW_MISS;
}

short VcText::GetProperty(VcGL* gl, VcString* text) {
    VcString property;
    AddBuffer(property, "\r\n");
    AddBuffer(property, "Entity Type: TEXT\r\n");
    AddBuffer(property, "Text: %s\r\n", m_Text.text.GetString() ? m_Text.text.GetString() : "");
    AddBuffer(property, "Text Box: \r\n");
    for (int i = 0; i < 4; ++i)
        AddBuffer(property, "[P%d]: %lf, %lf\r\n", i, m_OutBox[i].x, m_OutBox[i].y);
    // With neither a string nor a view there is nowhere to deliver the text.
    if (!text && !gl)
        return 0;
    return flatwork::detail::DeliverProperty(gl, text, property);
}

short VcText::Move(double (*m)[3]) {
    if (!m)
        return 1;
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 3; ++k)
            if (!Finite(m[r][k]))
                return 1;
    auto point = [m](const VcPoint2D& p) {
        return VcPoint2D(m[0][0] * p.x + m[0][1] * p.y + m[0][2],
                         m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
    };
    auto vector = [m](const VcPoint2D& v) {
        return VcPoint2D(m[0][0] * v.x + m[0][1] * v.y, m[1][0] * v.x + m[1][1] * v.y);
    };
    // Carries the character's width direction and its slanted upright through the matrix, without
    // the shift. The new angle is that of u, and the new height is the part of v at right angles
    // to u: a plain scale of 2 turns height 10 into 20.
    const VcPoint2D u = vector(G_RotVec(m_Text.angle, VcPoint2D(m_Text.widthFactor, 0.0)));
    const VcPoint2D v =
        vector(G_RotVec(m_Text.angle, VcPoint2D(m_Text.height * Tan(m_Text.slant), m_Text.height)));
    const double length = u.GetLength();
    // Tested before anything is written, so a refused move leaves the text unchanged. The negated
    // comparison also catches a length that is not a number.
    if (!(length > 0.0) || !Finite(length))
        return 1;
    const VcPoint2D e = u / length;
    for (VcPoint2D& p : m_OutBox)
        p = point(p);
    m_Text.insertPoint = point(m_Text.insertPoint);
    m_Text.height = std::fabs(e.x * v.y - e.y * v.x);
    m_Text.angle = VgSpecificAngle(flatwork::detail::Degrees(std::atan2(e.y, e.x)));
    if (m[0][0] * m[1][1] - m[0][1] * m[1][0] < 0.0) {
        m_Text.backward = 1;
        m_Text.angle = VgSpecificAngle(m_Text.angle + 180.0);
    }
    CalcTextBox(m_Text.insertPoint);
    SetMBox();
    return 0;
}

Vc2DEntity* VcText::Copy(double (*m)[3]) {
    auto* copy = new VcText(m_Text);
    // A null matrix gives a plain copy.
    if (m)
        copy->Move(m);
    copy->SetAttrib(attrib);
    return copy;
}

uint32_t VcText::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                              const char* status, uint32_t) {
    std::string text = m_Text.text.GetString() ? m_Text.text.GetString() : "";
    // Counted before a final line feed is dropped: "a\n" stays two lines, the second written as an
    // empty string.
    const int count = GetLineNum(text.c_str());
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    const uint32_t d = dirSeq, first = paramSeq;
    using flatwork::detail::Radians;
    VgIgesParams p;
    p.Line({"212,", VgIgesInt(count) + ","});
    const double a = Radians(m_Text.angle);
    size_t from = 0;
    for (int i = 0; i < count; ++i) {
        // After the last piece from can lie past the end of the text, where substr would throw.
        from = std::min(from, text.size());
        size_t to = text.find('\n', from);
        if (to == std::string::npos)
            to = text.size();
        const std::string line = text.substr(from, to - from);
        from = to + 1;
        const int nc = int(line.size());
        // One gap fewer than characters, and none for an empty line: 5 characters at height 10,
        // widthFactor 0.8 and charSpace 1 give 40 + 4 = 44.
        const double width =
            m_Text.height * m_Text.widthFactor * nc + m_Text.charSpace * (nc > 0 ? nc - 1 : 0);
        p.Line({VgIgesInt(nc) + ",", VgIgesReal(width) + ",", VgIgesReal(m_Text.height) + ",", "1,",
                VgIgesReal(Radians(90.0 - m_Text.slant)) + ",", VgIgesReal(a) + ","});
        // Each further line moves down at right angles to the baseline; at angle 0 the direction
        // is (0, -1).
        const VcPoint2D at =
            m_Text.startPoint + VcPoint2D(std::sin(a), -std::cos(a)) * (double(i) * m_Text.height);
        p.Line({"0,", "0,", VgIgesReal(at.x) + ",", VgIgesReal(at.y) + ",", VgIgesReal(0.0) + ","});
        VcString holler(line.c_str());
        K2gMakeIgesString(holler);
        std::string h = holler.GetString() ? holler.GetString() : "";
        // Long strings go in pieces of 60 columns, the rest (at most 62) last
        // with the separator.
        while (h.size() > 62) {
            // A string of 130 columns goes out as 60, 60 and 10.
            p.Raw(h.substr(0, 60));
            h.erase(0, 60);
        }
        p.Raw(h + (i + 1 < count ? "," : ";"));
    }
    std::fprintf(dir, "%8d%8u%8d%8d%8d%8d%8d%8d%8.8sD%7u\n", 212, first, 0, 1, 0, 0, 0, 0,
                 status ? status : "00000100", d);
    p.Write(param, d, paramSeq);
    std::fprintf(dir, "%8d%8d%8d%8zu%8d%24s%8dD%7u\n", 212, 0, VgGetEntColor(this), p.Count(), 0,
                 "TEXT", 0, d + 1);
    // A directory entry takes two lines, so the next one starts two numbers on. The number of the
    // first line is returned.
    dirSeq = d + 2;
    return d;
}

short GfSetArcFromBulge(VS_ARC* arc, VcPoint2D a, VcPoint2D b, double bulge) {
    const double c = (b - a).GetLength();
    if (!(c > 0.0) || !Finite(c) || !Finite(bulge))
        return 0;
    const VcPoint2D u = (b - a) / c;
    const VcPoint2D mid = (a + b) * 0.5;
    // The bulge is the height of the arc over half its chord, measured to the right of the way
    // from a to b when positive. From (0, 0) to (2, 0) with a bulge of 1 the third point is (1,
    // -1), a half circle. Equal ends or values that are not finite have already returned 0 with
    // arc untouched.
    const VcPoint2D third = mid + VcPoint2D(u.y, -u.x) * (c / 2 * bulge);
    return G_Make3ptsArc(a, b, third, arc);
}
