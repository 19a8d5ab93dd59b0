#include "DimTable.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include "flatwork/FwDimText.h"
#include "flatwork/VcDimEH.h"

namespace dimtable {

namespace {

bool Numbers(const std::string& text, char sep, std::vector<double>* out) {
    out->clear();
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(sep, at);
        if (end == std::string::npos)
            end = text.size();
        double v = 0;
        const char* first = text.data() + at;
        const char* last = text.data() + end;
        if (first < last && *first == '+')
            ++first;
        const auto r = std::from_chars(first, last, v);
        if (r.ec != std::errc() || r.ptr != last)
            return false;
        out->push_back(v);
        at = end + 1;
    }
    return true;
}

std::string Text(std::string v) {
    for (char& c : v)
        if (c == '~')
            c = ' ';
    return v;
}

void Multiply(double m[3][3], const double by[3][3]) {
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = by[i][0] * m[0][j] + by[i][1] * m[1][j] + by[i][2] * m[2][j];
    std::memcpy(m, r, sizeof r);
}

bool Placement(const std::string& v, double m[3][3]) {
    const size_t colon = v.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string how = v.substr(0, colon);
    std::vector<double> n;
    if (!Numbers(v.substr(colon + 1), ':', &n))
        return false;
    double step[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (how == "rotate" && n.size() == 3) {
        const double a = n[0] * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        step[0][0] = c, step[0][1] = -s, step[1][0] = s, step[1][1] = c;
        step[0][2] = n[1] - c * n[1] + s * n[2];
        step[1][2] = n[2] - s * n[1] - c * n[2];
    } else if (how == "mirror" && n.size() == 4) {
        const double dx = n[2] - n[0], dy = n[3] - n[1], l = std::hypot(dx, dy);
        if (l == 0)
            return false;
        const double ux = dx / l, uy = dy / l;
        step[0][0] = 2 * ux * ux - 1, step[0][1] = 2 * ux * uy;
        step[1][0] = 2 * ux * uy, step[1][1] = 2 * uy * uy - 1;
        step[0][2] = n[0] - step[0][0] * n[0] - step[0][1] * n[1];
        step[1][2] = n[1] - step[1][0] * n[0] - step[1][1] * n[1];
    } else if (how == "shift" && n.size() == 2) {
        step[0][2] = n[0], step[1][2] = n[1];
    } else {
        return false;
    }
    Multiply(m, step);
    return true;
}

} // namespace

_DTEXT* BoxText(const char* value, VcPoint2D lowerLeft, VcPoint2D upperRight, short colour,
                double height, short fixed) {
    _D_BUFFER b{value, "", "", "", ""};
    _D_T_VALUE v = VcDimEH::m_Gdtv;
    v.colorId = colour;
    v.height = height;
    v.mainWidth = 12;
    v.corners[0] = lowerLeft;
    v.corners[1].Set(upperRight.x, lowerLeft.y);
    v.corners[2] = upperRight;
    v.corners[3].Set(lowerLeft.x, upperRight.y);
    return VgMakeTextAttribute(lowerLeft, 0, &b, &v, nullptr, fixed);
}

bool Read(std::istream& in, std::vector<Row>* rows, std::string* error) {
    std::string lineText;
    int lineNo = 0;
    while (std::getline(in, lineText)) {
        ++lineNo;
        std::istringstream words(lineText);
        std::string head;
        if (!(words >> head) || head[0] == '#')
            continue;
        auto fail = [&](const std::string& why) {
            if (error)
                *error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (head != "linear")
            return fail("unknown record " + head);

        Row row;
        double place[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        int kind = 201;
        _ARROW arrow = VcDimEH::m_DArrow;
        _D_SINGLE_ATTR attr{1.0, 2.0, 1.0, 0.0, 0, 1, 1};
        _D_SINGLE data{};
        data.direction.Set(1, 0);
        data.scale = 1.0;
        _D_BUFFER buffer;
        _D_T_VALUE value = VcDimEH::m_Gdtv;
        bool measure = false, lengthGiven = false;
        short fixed = 1;
        std::string word;
        while (words >> word) {
            const size_t eq = word.find('=');
            if (eq == std::string::npos)
                return fail("no value in " + word);
            const std::string key = word.substr(0, eq), v = word.substr(eq + 1);
            std::vector<double> n;
            const bool numeric = Numbers(v, ',', &n);
            auto need = [&](size_t count) { return numeric && n.size() == count; };
            auto point = [&](VcPoint2D* p) {
                if (!need(2))
                    return false;
                p->Set(n[0], n[1]);
                return true;
            };
            bool ok = true;
            if (key == "name")
                row.name = v;
            else if (key == "kind")
                ok = need(1) && (kind = int(n[0]), true);
            else if (key == "p1")
                ok = point(&data.firstPoint);
            else if (key == "p2")
                ok = point(&data.secondPoint);
            else if (key == "at")
                ok = point(&data.linePoint);
            else if (key == "dir")
                ok = point(&data.direction);
            else if (key == "length")
                ok = need(1) && (data.length = n[0], lengthGiven = true);
            else if (key == "scale")
                ok = need(1) && (data.scale = n[0], true);
            else if (key == "gap")
                ok = need(1) && (attr.extensionGap = n[0], true);
            else if (key == "over")
                ok = need(1) && (attr.extensionOvershoot = n[0], true);
            else if (key == "textgap")
                ok = need(1) && (attr.textGap = n[0], true);
            else if (key == "oblique")
                ok = need(1) && (attr.obliqueAngle = n[0], true);
            else if (key == "loc")
                ok = need(1) && (attr.textLocation = short(n[0]), true);
            else if (key == "ext")
                ok = need(2) &&
                     (attr.firstExtension = short(n[0]), attr.secondExtension = short(n[1]), true);
            else if (key == "arrow")
                ok = need(3) && (arrow.firstKind = short(n[0]), arrow.secondKind = short(n[1]),
                                 arrow.size = n[2], true);
            else if (key == "value")
                buffer.value = Text(v);
            else if (key == "upper")
                buffer.upper = Text(v);
            else if (key == "lower")
                buffer.lower = Text(v);
            else if (key == "prefix")
                buffer.prefix = Text(v);
            else if (key == "suffix")
                buffer.suffix = Text(v);
            else if (key == "flags")
                ok = need(1) && (value.flags = int32_t(n[0]), true);
            else if (key == "decimals")
                ok = need(1) && (value.decimals = int32_t(n[0]), true);
            else if (key == "fixed")
                ok = need(1) && (fixed = short(n[0]), true);
            else if (key == "height")
                ok = need(1) && (value.height = n[0], true);
            else if (key == "wf")
                ok = need(1) && (value.widthFactor = n[0], true);
            else if (key == "colour")
                ok = need(1) && (value.colorId = short(n[0]), true);
            else if (key == "widths")
                ok = need(4) && (value.mainWidth = n[0], value.prefixWidth = n[1],
                                 value.suffixWidth = n[2], value.toleranceWidth = n[3], true);
            else if (key == "tol")
                ok = need(2) && (value.upperTolValue = n[0], value.lowerTolValue = n[1], true);
            else if (key == "box" && v == "measure")
                measure = true;
            else if (key == "box")
                ok = need(4) &&
                     (value.corners[0].Set(n[0], n[1]), value.corners[1].Set(n[2], n[1]),
                      value.corners[2].Set(n[2], n[3]), value.corners[3].Set(n[0], n[3]), true);
            else if (key == "place")
                ok = Placement(v, place);
            else
                return fail("unknown key " + key);
            if (!ok)
                return fail("cannot read " + word);
        }
        data.attr = &attr;
        if (!lengthGiven)
            VgDimCalLength(data.firstPoint, data.secondPoint, data.direction, &data.length);
        if (measure) {
            VcPoint2D rel[4];
            double w, h;
            VgFindBoxPts(data.direction, value.flags, short(kind), buffer, value.widthFactor,
                         value.height, attr.textLocation, attr.textGap, &VcDimEH::m_Gdtr, &w, &h,
                         rel, &value);
            for (int i = 0; i < 4; ++i)
                value.corners[i] = data.linePoint + rel[i];
            value.boxWidth = w;
            value.boxHeight = h;
        }
        _DTEXT* text =
            VgMakeTextAttribute(data.linePoint, VgGetDimAngle(data.direction, short(kind)), &buffer,
                                &value, &VcDimEH::m_Gdtr, fixed);
        row.dim = std::make_unique<VcDimSin>(&arrow, text, &data, kind);
        row.dim->Move(place);
        std::memcpy(row.place, place, sizeof place);
        rows->push_back(std::move(row));
    }
    return true;
}

} // namespace dimtable
