#include "DimTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <utility>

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

// The key=value words of one line. Each getter marks its key read; a key
// no getter asked for is a word the table does not know.
class Words {
public:
    bool Parse(std::istringstream& in, std::string* error) {
        std::string word;
        while (in >> word) {
            const size_t eq = word.find('=');
            if (eq == std::string::npos) {
                *error = "no value in " + word;
                return false;
            }
            items_.emplace_back(word.substr(0, eq), word.substr(eq + 1));
        }
        return true;
    }

    const std::string* Get(const std::string& key) {
        const std::string* found = nullptr;
        for (const auto& [k, v] : items_)
            if (k == key)
                found = &v;
        if (found)
            used_.insert(key);
        return found;
    }

    std::vector<std::string> All(const std::string& key) {
        std::vector<std::string> out;
        for (const auto& [k, v] : items_)
            if (k == key)
                out.push_back(v);
        used_.insert(key);
        return out;
    }

    template <typename T> void Num(const std::string& key, T* out) {
        if (const std::string* v = Get(key)) {
            std::vector<double> n;
            if (Numbers(*v, ',', &n) && n.size() == 1)
                *out = T(n[0]);
            else
                Bad(key);
        }
    }

    void Nums(const std::string& key, size_t count, std::vector<double>* out) {
        if (const std::string* v = Get(key))
            if (!Numbers(*v, ',', out) || (count && out->size() != count))
                Bad(key);
    }

    void Point(const std::string& key, VcPoint2D* out) {
        std::vector<double> n;
        Nums(key, 2, &n);
        if (n.size() == 2)
            out->Set(n[0], n[1]);
    }

    void Str(const std::string& key, std::string* out) {
        if (const std::string* v = Get(key))
            *out = Text(*v);
    }

    // The first word that did not read, or that nothing asked for.
    bool Check(std::string* error) const {
        if (!bad_.empty()) {
            *error = "cannot read " + bad_;
            return false;
        }
        for (const auto& [k, v] : items_)
            if (!used_.count(k)) {
                *error = "unknown key " + k;
                return false;
            }
        return true;
    }

private:
    void Bad(const std::string& key) {
        if (bad_.empty())
            bad_ = key;
    }
    std::vector<std::pair<std::string, std::string>> items_;
    std::set<std::string> used_;
    std::string bad_;
};

// The text parts every kind reads.
struct TextWords {
    _D_BUFFER buffer;
    _D_T_VALUE value = VcDimEH::m_Gdtv;
    short fixed = 1;
    std::string box; // empty, "measure", "update", or X0,Y0,X1,Y1
    bool none = false;

    void Read(Words& w) {
        w.Str("value", &buffer.value);
        w.Str("upper", &buffer.upper);
        w.Str("lower", &buffer.lower);
        w.Str("prefix", &buffer.prefix);
        w.Str("suffix", &buffer.suffix);
        w.Num("flags", &value.flags);
        w.Num("decimals", &value.decimals);
        w.Num("fixed", &fixed);
        w.Num("height", &value.height);
        w.Num("wf", &value.widthFactor);
        w.Num("colour", &value.colorId);
        std::vector<double> n;
        w.Nums("widths", 4, &n);
        if (n.size() == 4) {
            value.mainWidth = n[0], value.prefixWidth = n[1];
            value.suffixWidth = n[2], value.toleranceWidth = n[3];
        }
        w.Nums("tol", 2, &n);
        if (n.size() == 2)
            value.upperTolValue = n[0], value.lowerTolValue = n[1];
        int notext = 0;
        w.Num("notext", &notext);
        none = notext != 0;
        if (const std::string* b = w.Get("box")) {
            box = *b;
            if (box != "measure" && box != "update") {
                w.Nums("box", 4, &n);
                if (n.size() == 4) {
                    value.corners[0].Set(n[0], n[1]);
                    value.corners[1].Set(n[2], n[1]);
                    value.corners[2].Set(n[2], n[3]);
                    value.corners[3].Set(n[0], n[3]);
                    value.boxWidth = n[2] - n[0];
                    value.boxHeight = n[3] - n[1];
                }
            }
        }
    }

    _DTEXT* Make(double angle) {
        if (none)
            return nullptr;
        return VgMakeTextAttribute(value.corners[0], angle, &buffer, &value, &VcDimEH::m_Gdtr,
                                   fixed);
    }
};

struct Common {
    _ARROW arrow = VcDimEH::m_DArrow;
    double gap = 1.0, over = 2.0, textGap = 1.0;
    short location = 0;

    void Read(Words& w) {
        std::vector<double> n;
        w.Nums("arrow", 3, &n);
        if (n.size() == 3)
            arrow.firstKind = short(n[0]), arrow.secondKind = short(n[1]), arrow.size = n[2];
        w.Num("gap", &gap);
        w.Num("over", &over);
        w.Num("textgap", &textGap);
        w.Num("loc", &location);
    }
};

using Rows = std::vector<Row>;

std::unique_ptr<VcDim> Linear(Words& w, Common& c, TextWords& t) {
    int kind = 201;
    _D_SINGLE_ATTR attr{c.gap, c.over, c.textGap, 0.0, c.location, 1, 1};
    _D_SINGLE data{};
    data.direction.Set(1, 0);
    data.scale = 1.0;
    w.Num("kind", &kind);
    w.Point("p1", &data.firstPoint);
    w.Point("p2", &data.secondPoint);
    w.Point("at", &data.linePoint);
    w.Point("dir", &data.direction);
    w.Num("scale", &data.scale);
    w.Num("oblique", &attr.obliqueAngle);
    std::vector<double> n;
    w.Nums("ext", 2, &n);
    if (n.size() == 2)
        attr.firstExtension = short(n[0]), attr.secondExtension = short(n[1]);
    data.attr = &attr;
    if (!w.Get("length"))
        VgDimCalLength(data.firstPoint, data.secondPoint, data.direction, &data.length);
    w.Num("length", &data.length);
    if (t.box == "measure") {
        VcPoint2D rel[4];
        double bw, bh;
        VgFindBoxPts(data.direction, t.value.flags, short(kind), t.buffer, t.value.widthFactor,
                     t.value.height, attr.textLocation, attr.textGap, &VcDimEH::m_Gdtr, &bw, &bh,
                     rel, &t.value);
        for (int i = 0; i < 4; ++i)
            t.value.corners[i] = data.linePoint + rel[i];
        t.value.boxWidth = bw;
        t.value.boxHeight = bh;
    }
    _DTEXT* text = t.Make(VgGetDimAngle(data.direction, short(kind)));
    return std::make_unique<VcDimSin>(&c.arrow, text, &data, kind);
}

std::unique_ptr<VcDim> Diameter(Words& w, Common& c, TextWords& t) {
    int kind = 207;
    _D_DIAMETER_ATTR attr{c.textGap, 1, 1, c.location};
    _D_DIAMETER data{};
    data.arcMode = 3;
    data.scale = 1.0;
    w.Num("kind", &kind);
    w.Point("centre", &data.center);
    w.Num("radius", &data.radius);
    w.Num("mode", &data.arcMode);
    w.Num("start", &data.startAngle);
    w.Num("end", &data.endAngle);
    w.Point("leader", &data.leaderPoint);
    w.Num("dimvalue", &data.value);
    w.Num("scale", &data.scale);
    w.Num("inside", &attr.arrowsInside);
    w.Num("orient", &attr.textOrientation);
    data.attr = &attr;
    return std::make_unique<VcDimDia>(kind, &c.arrow, t.Make(0.0), &data);
}

std::unique_ptr<VcDim> Arc(Words& w, Common& c, TextWords& t) {
    _D_ARC_ATTR attr{c.gap, c.over, c.textGap, c.location, {0, 0, 0}};
    _D_ARC data{};
    data.scale = 1.0;
    w.Point("centre", &data.center);
    w.Num("start", &data.startAngle);
    w.Num("end", &data.endAngle);
    w.Num("radius", &data.radius);
    w.Point("at", &data.positionPoint);
    w.Num("dimvalue", &data.value);
    w.Num("scale", &data.scale);
    data.attr = &attr;
    return std::make_unique<VcDimArc>(&c.arrow, t.Make(0.0), &data);
}

std::unique_ptr<VcDim> Angle(Words& w, Common& c, TextWords& t) {
    _D_ANGLE_ATTR attr{c.gap, c.over, c.textGap, 0, c.location, {0, 0}};
    _D_ANGLE data{};
    data.scale = 1.0;
    w.Point("vertex", &data.vertex);
    w.Point("s0", &data.startPoints[0]);
    w.Point("e0", &data.endPoints[0]);
    w.Point("s1", &data.startPoints[1]);
    w.Point("e1", &data.endPoints[1]);
    w.Point("at", &data.positionPoint);
    w.Num("dimvalue", &data.value);
    w.Num("scale", &data.scale);
    data.attr = &attr;
    return std::make_unique<VcDimAng>(&c.arrow, t.Make(0.0), &data);
}

std::unique_ptr<VcDim> Leader(Words& w, Common& c, TextWords& t) {
    std::vector<double> n;
    w.Nums("points", 0, &n);
    std::vector<VcPoint2D> points;
    for (size_t i = 0; i + 1 < n.size(); i += 2)
        points.emplace_back(n[i], n[i + 1]);
    return std::make_unique<VcDimLea>(&c.arrow, t.Make(0.0), int(points.size()),
                                      points.empty() ? nullptr : points.data());
}

std::unique_ptr<VcDim> Label(Words& w, Common& c, TextWords& t) {
    _D_LABEL data{};
    w.Num("lkind", &data.kind);
    w.Point("centre", &data.centre);
    w.Point("arrowpt", &data.arrowPoint);
    w.Point("knee", &data.kneePoint);
    w.Num("size", &data.size);
    w.Num("offset", &data.offset);
    _DTEXT* text = t.none ? nullptr
                          : VgMakeTextAttributeLabel(data.centre, data.size, &t.buffer, &t.value,
                                                     &VcDimEH::m_Gdtr);
    auto dim = std::make_unique<VcDimLab>(&c.arrow, text, &data);
    if (t.box == "update")
        dim->UpdateOfLabel();
    return dim;
}

std::unique_ptr<VcDim> BigRadius(Words& w, Common& c, TextWords& t) {
    _D_BIG_RADIUS_ATTR attr{c.textGap, c.location, 0};
    _D_BIG_RADIUS data{};
    data.scale = 1.0;
    w.Point("centre", &data.centre);
    w.Num("radius", &data.radius);
    w.Point("dir", &data.direction);
    w.Point("start", &data.startPoint);
    w.Point("textpt", &data.textPoint);
    w.Num("reserved", &data.reserved);
    w.Num("scale", &data.scale);
    data.attr = &attr;
    double angle = 0.0;
    VgDimTextAngleFromVec(data.direction, &angle);
    auto dim = std::make_unique<VcDimBra>(&c.arrow, t.Make(angle), &data);
    if (t.box == "update")
        dim->UpdateOfBigRadius();
    return dim;
}

std::unique_ptr<VcDim> Chamfer(Words& w, Common& c, TextWords& t) {
    _D_CHAMF_ATTR attr{c.textGap, c.location, 0};
    _D_CHAMF data{};
    data.scale = 1.0;
    std::vector<double> n;
    w.Nums("edge", 4, &n);
    if (n.size() == 4)
        data.edge = VS_LINE{VcPoint2D(n[0], n[1]), VcPoint2D(n[2], n[3]), 151};
    w.Point("cursor", &data.cursorPoint);
    w.Num("distance", &data.distance);
    w.Num("scale", &data.scale);
    w.Num("align", &attr.alignment);
    data.attr = &attr;
    auto dim = std::make_unique<VcDimChm>(&c.arrow, t.Make(0.0), &data);
    if (t.box == "update")
        dim->UpdateOfChamfer();
    return dim;
}

std::unique_ptr<VcDim> Origin(Words& w, Common& c, TextWords& t) {
    _D_ORIGIN data{};
    std::string name;
    w.Point("at", &data.origin);
    w.Str("oname", &name);
    // Ten characters, the tenth not necessarily the end.
    std::memcpy(data.name, name.c_str(), std::min(name.size() + 1, sizeof data.name));
    w.Num("id", &data.id);
    w.Num("count", &data.count);
    _DTEXT* text =
        t.none ? nullptr : VgMakeTextAttributeOrg(data.origin, t.buffer.value.c_str(), &t.value);
    return std::make_unique<VcDimOrg>(&c.arrow, text, &data);
}

std::unique_ptr<VcDim> Nc(Words& w, Common& c, TextWords& t, Rows& rows, std::string* error) {
    _D_NC data{};
    std::string x, y, origin;
    w.Point("end", &data.endPoint);
    w.Point("offset", &data.offset);
    w.Str("coordx", &x);
    w.Str("coordy", &y);
    w.Str("origin", &origin);
    data.coordX = G_DupString(x.c_str());
    data.coordY = G_DupString(y.c_str());
    auto dim = std::make_unique<VcDimNc>(&c.arrow, t.Make(0.0), &data);
    if (!origin.empty()) {
        VcDimOrg* org = nullptr;
        for (Row& r : rows)
            if (r.name == origin)
                org = dynamic_cast<VcDimOrg*>(r.dim.get());
        if (!org) {
            *error = "no origin row " + origin;
            return nullptr;
        }
        dim->SetOrigin(org);
        org->m_List.AddTail(dim.get());
    }
    if (t.box == "update")
        dim->UpdateOfXYTable();
    return dim;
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
        std::string why;
        auto fail = [&](const std::string& reason) {
            if (error)
                *error = "line " + std::to_string(lineNo) + ": " + reason;
            return false;
        };
        Words w;
        if (!w.Parse(words, &why))
            return fail(why);
        Row row;
        w.Str("name", &row.name);
        double place[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (const std::string& p : w.All("place"))
            if (!Placement(p, place))
                return fail("cannot read place=" + p);
        Common common;
        common.Read(w);
        TextWords text;
        text.Read(w);
        if (head == "linear")
            row.dim = Linear(w, common, text);
        else if (head == "diameter")
            row.dim = Diameter(w, common, text);
        else if (head == "arc")
            row.dim = Arc(w, common, text);
        else if (head == "angle")
            row.dim = Angle(w, common, text);
        else if (head == "leader")
            row.dim = Leader(w, common, text);
        else if (head == "label")
            row.dim = Label(w, common, text);
        else if (head == "bigradius")
            row.dim = BigRadius(w, common, text);
        else if (head == "chamfer")
            row.dim = Chamfer(w, common, text);
        else if (head == "origin")
            row.dim = Origin(w, common, text);
        else if (head == "nc")
            row.dim = Nc(w, common, text, *rows, &why);
        else
            return fail("unknown record " + head);
        if (!row.dim)
            return fail(why);
        if (!w.Check(&why))
            return fail(why);
        row.dim->Move(place);
        std::memcpy(row.place, place, sizeof place);
        rows->push_back(std::move(row));
    }
    return true;
}

} // namespace dimtable
