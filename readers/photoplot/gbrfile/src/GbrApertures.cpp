#include "gbrfile/GbrApertures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gbrfile/GbrNumber.h"

namespace photoplot::detail {

namespace {

constexpr double kInch = 25.4;
constexpr double kDeg = 180.0 / std::numbers::pi;

GbrLoop CircleLoop(GbrPoint centre, double diameter) {
    GbrLoop loop;
    loop.edges.push_back(GbrEdge::Circle(centre, diameter / 2.0));
    return loop;
}

// The closed loop through the points, each joined to the next and the last
// to the first.
GbrLoop PolygonLoop(const std::vector<GbrPoint>& points) {
    GbrLoop loop;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
        loop.edges.push_back(GbrEdge::Line(points[i], points[(i + 1) % n]));
    return loop;
}

// Rectangle w by h about the centre, from the lower left corner
// counter-clockwise.
GbrLoop RectLoop(GbrPoint centre, double w, double h) {
    const double x = centre.x, y = centre.y;
    return PolygonLoop({GbrPoint(x - w / 2, y - h / 2), GbrPoint(x + w / 2, y - h / 2),
                        GbrPoint(x + w / 2, y + h / 2), GbrPoint(x - w / 2, y + h / 2)});
}

GbrLoop ObroundLoop(double w, double h) {
    if (std::fabs(w - h) < 1e-7)
        return CircleLoop(GbrPoint(), w);
    GbrLoop loop;
    if (w > h) {
        const double s = (w - h) / 2, r = h / 2;
        loop.edges.push_back(GbrEdge::Line(GbrPoint(-s, -r), GbrPoint(s, -r)));
        loop.edges.push_back(GbrEdge::Arc(GbrPoint(s, 0), r, 270.0, 90.0));
        loop.edges.push_back(GbrEdge::Line(GbrPoint(s, r), GbrPoint(-s, r)));
        loop.edges.push_back(GbrEdge::Arc(GbrPoint(-s, 0), r, 90.0, 270.0));
    } else {
        const double s = (h - w) / 2, r = w / 2;
        loop.edges.push_back(GbrEdge::Line(GbrPoint(r, -s), GbrPoint(r, s)));
        loop.edges.push_back(GbrEdge::Arc(GbrPoint(0, s), r, 0.0, 180.0));
        loop.edges.push_back(GbrEdge::Line(GbrPoint(-r, s), GbrPoint(-r, -s)));
        loop.edges.push_back(GbrEdge::Arc(GbrPoint(0, -s), r, 180.0, 360.0));
    }
    return loop;
}

// n vertices on the circle of the diameter about the centre, the first at
// the rotation (degrees).
GbrLoop RegularPolygonLoop(GbrPoint centre, int n, double diameter, double rotation) {
    std::vector<GbrPoint> points;
    for (int i = 0; i < n; ++i) {
        const double t = (rotation + i * 360.0 / n) / kDeg;
        points.emplace_back(centre.x + diameter / 2 * std::cos(t),
                            centre.y + diameter / 2 * std::sin(t));
    }
    return PolygonLoop(points);
}

GbrMember Region(GbrLoop outline) {
    GbrMember m;
    m.kind = GbrMember::Region;
    m.loops.push_back(std::move(outline));
    return m;
}

// A hole of one value is round, of two values rectangular.
void AddHole(GbrMember& m, const double* hole, size_t count) {
    if (count == 1)
        m.loops.push_back(CircleLoop(GbrPoint(), hole[0]));
    else if (count >= 2)
        m.loops.push_back(RectLoop(GbrPoint(), hole[0], hole[1]));
}

} // namespace

GbrShape GbrDotShape(double diameter) {
    GbrShape s;
    s.kind = GbrShapeKind::Dot;
    GbrMember m;
    m.kind = GbrMember::Disc;
    m.r = diameter / 2.0;
    s.members.push_back(m);
    return s;
}

bool GbrBuildTemplate(char letter, const std::vector<double>& given, int vertices, bool inch,
                      GbrShape* out) {
    std::vector<double> v = given;
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i)
        if (inch && !(letter == 'P' && i == 1))
            v[i] = GbrClamp(v[i] * kInch);
    GbrShape shape;
    shape.kind = GbrShapeKind::Template;
    // Values past those a template uses are ignored.
    switch (letter) {
    case 'C':
        if (n == 1) {
            *out = GbrDotShape(v[0]);
            return true;
        }
        if (n < 2)
            return false;
        shape.members.push_back(Region(CircleLoop(GbrPoint(), v[0])));
        AddHole(shape.members.back(), &v[1], n == 2 ? 1 : 2);
        break;
    case 'R':
        if (n < 2)
            return false;
        shape.members.push_back(Region(RectLoop(GbrPoint(), v[0], v[1])));
        AddHole(shape.members.back(), &v[2], n - 2 > 2 ? 2 : n - 2);
        break;
    case 'O':
        if (n < 2)
            return false;
        shape.members.push_back(Region(ObroundLoop(v[0], v[1])));
        AddHole(shape.members.back(), &v[2], n - 2 > 2 ? 2 : n - 2);
        break;
    case 'P':
        if (n < 1 || vertices < 3 || vertices > 12)
            return false;
        // The hole turns with the polygon.
        shape.members.push_back(Region(RegularPolygonLoop(GbrPoint(), vertices, v[0], 0.0)));
        AddHole(shape.members.back(), n > 2 ? &v[2] : nullptr,
                n > 2 ? std::min<size_t>(n - 2, 2) : 0);
        GbrRotate(shape.members.back(), n >= 2 ? v[1] : 0.0, GbrPoint());
        break;
    default:
        return false;
    }
    *out = std::move(shape);
    return true;
}

// ---- macros -----------------------------------------------------------------

bool GbrMacroParameters(std::string_view definition, std::vector<double>* values) {
    values->clear();
    size_t comma = definition.find(',');
    if (comma == std::string_view::npos)
        return false;
    size_t i = comma + 1;
    while (i < definition.size() && definition[i] != '*') {
        double v = 0.0;
        if (!GbrReadDecimal(definition, &i, &v))
            v = 0.0;
        values->push_back(v);
        // Whatever is not a number runs up to the next separator.
        while (i < definition.size() && definition[i] != 'X' && definition[i] != '*')
            ++i;
        if (i < definition.size() && definition[i] == 'X')
            ++i;
    }
    return true;
}

namespace {

// Recursive descent over + - x / ( ) and $n.
class FieldParser {
public:
    FieldParser(std::string_view text, const std::vector<double>& params)
        : text_(text), params_(params) {}

    bool Parse(double* value) {
        if (!Expr(value, 0))
            return false;
        return pos_ == text_.size();
    }

private:
    // Nesting deeper than this is no field a macro writes.
    static constexpr int kMaxDepth = 64;

    bool Expr(double* v, int depth) {
        if (!Term(v, depth))
            return false;
        while (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            const char op = text_[pos_++];
            double r = 0.0;
            if (!Term(&r, depth))
                return false;
            *v = op == '+' ? *v + r : *v - r;
        }
        return true;
    }

    bool Term(double* v, int depth) {
        if (!Factor(v, depth))
            return false;
        while (pos_ < text_.size() &&
               (text_[pos_] == 'x' || text_[pos_] == 'X' || text_[pos_] == '/')) {
            const char op = text_[pos_++];
            double r = 0.0;
            if (!Factor(&r, depth))
                return false;
            *v = op == '/' ? *v / r : *v * r;
        }
        return true;
    }

    bool Factor(double* v, int depth) {
        if (depth > kMaxDepth || pos_ >= text_.size())
            return false;
        const char c = text_[pos_];
        if (c == '+' || c == '-') {
            ++pos_;
            if (!Factor(v, depth + 1))
                return false;
            if (c == '-')
                *v = -*v;
            return true;
        }
        if (c == '(') {
            ++pos_;
            if (!Expr(v, depth + 1) || pos_ >= text_.size() || text_[pos_] != ')')
                return false;
            ++pos_;
            return true;
        }
        if (c == '$') {
            ++pos_;
            GbrInteger n = GbrReadInteger(text_, &pos_);
            if (n.digits == 0 || n.value < 0)
                return false;
            // $0 and a number beyond the values given read 0.
            const double k = n.value;
            *v = (k >= 1 && k <= double(params_.size())) ? params_[size_t(k) - 1] : 0.0;
            return true;
        }
        return GbrReadDecimal(text_, &pos_, v);
    }

    std::string_view text_;
    const std::vector<double>& params_;
    size_t pos_ = 0;
};

} // namespace

double GbrEvalField(std::string_view field, const std::vector<double>& params) {
    double v = 0.0;
    FieldParser parser(field, params);
    if (!parser.Parse(&v)) {
        size_t i = 0;
        if (!GbrReadDecimal(field, &i, &v))
            v = 0.0;
    }
    return std::isfinite(v) ? GbrClamp(v) : 0.0;
}

namespace {

std::vector<std::string_view> SplitFields(std::string_view statement, char separator) {
    std::vector<std::string_view> fields;
    size_t begin = 0;
    for (;;) {
        size_t at = statement.find(separator, begin);
        if (at == std::string_view::npos) {
            fields.push_back(statement.substr(begin));
            return fields;
        }
        fields.push_back(statement.substr(begin, at - begin));
        begin = at + 1;
    }
}

bool HasExposure(int code) {
    return code == 1 || code == 2 || code == 4 || code == 5 || code == 20 || code == 21 ||
           code == 22;
}

// The four corners of a rectangle with its lower left corner at (x, y).
GbrLoop CornerRect(double x, double y, double w, double h) {
    return PolygonLoop(
        {GbrPoint(x, y), GbrPoint(x + w, y), GbrPoint(x + w, y + h), GbrPoint(x, y + h)});
}

// The quarters of the ring between the two circles that a cross of the
// gap's width through the centre leaves; each bounded by a straight edge,
// the outer arc, a straight edge and the inner arc (or the corner of the
// cross when the gap is wider than the inner circle).
void ThermalQuarters(GbrPoint c, double outer, double inner, double gap,
                     std::vector<GbrMember>* out) {
    const double R = outer / 2, r = inner / 2, g = gap / 2;
    if (!(R > 0) || !(r < R) || g < 0 || g * std::numbers::sqrt2 >= R)
        return;
    const double outerAt = std::asin(g / R) * kDeg; // angle where the outer circle meets y = g
    const bool innerArc = r > 0 && g * std::numbers::sqrt2 < r;
    const double innerAt = innerArc ? std::asin(g / r) * kDeg : 0.0;
    for (int q = 0; q < 4; ++q) {
        const double base = 90.0 * q;
        // In the first quarter: from the inner boundary along y = g out to
        // the outer circle, round to x = g, and back in along x = g.
        const double a0 = base + outerAt, a1 = base + 90.0 - outerAt;
        GbrPoint o0 = c + GbrPoint(std::cos(a0 / kDeg), std::sin(a0 / kDeg)) * R;
        GbrPoint o1 = c + GbrPoint(std::cos(a1 / kDeg), std::sin(a1 / kDeg)) * R;
        GbrLoop loop;
        if (innerArc) {
            const double b0 = base + innerAt, b1 = base + 90.0 - innerAt;
            GbrPoint i0 = c + GbrPoint(std::cos(b0 / kDeg), std::sin(b0 / kDeg)) * r;
            GbrPoint i1 = c + GbrPoint(std::cos(b1 / kDeg), std::sin(b1 / kDeg)) * r;
            loop.edges.push_back(GbrEdge::Line(i0, o0));
            loop.edges.push_back(GbrEdge::Arc(c, R, GbrNormalAngle(a0), GbrNormalAngle(a1)));
            loop.edges.push_back(GbrEdge::Line(o1, i1));
            loop.edges.push_back(GbrEdge::Arc(c, r, GbrNormalAngle(b0), GbrNormalAngle(b1)));
        } else {
            // The cross's corner in this quarter.
            const double t = (base + 45.0) / kDeg;
            GbrPoint k = c + GbrPoint(std::cos(t), std::sin(t)) * (g * std::numbers::sqrt2);
            loop.edges.push_back(GbrEdge::Line(k, o0));
            loop.edges.push_back(GbrEdge::Arc(c, R, GbrNormalAngle(a0), GbrNormalAngle(a1)));
            loop.edges.push_back(GbrEdge::Line(o1, k));
        }
        out->push_back(Region(std::move(loop)));
    }
}

class MacroBuilder {
public:
    MacroBuilder(const std::vector<double>& params, const GbrMacroContext& context)
        : params_(params), known_(params.size(), context.hasParams), ctx_(context) {}

    void Statement(std::string_view s, std::vector<GbrMember>* out) {
        if (s.empty())
            return;
        if (s[0] == '$') {
            Assign(s);
            return;
        }
        const bool comma = s.find(',') != std::string_view::npos;
        if (!Known(s))
            return;
        // Text with "=" that assigns no variable makes nothing.
        if (s.find('=') != std::string_view::npos && !comma)
            return;
        std::vector<std::string_view> fields = SplitFields(s, comma ? ',' : 'X');
        size_t at = 0;
        GbrInteger code = GbrReadInteger(fields[0], &at);
        if (code.digits == 0)
            return;
        const int kind = GbrToInt(code.value);
        std::vector<double> v;
        for (size_t i = 1; i < fields.size(); ++i)
            v.push_back(GbrEvalField(fields[i], params_));
        bool clear = false;
        if (HasExposure(kind)) {
            if (v.empty())
                return;
            const int exposure = GbrToInt(v.front());
            v.erase(v.begin());
            int& previous = *ctx_.previousExposure;
            clear = exposure == 0 || (exposure == 2 && previous != 0);
            previous = exposure;
        }
        const size_t before = out->size();
        Build(kind, v, out);
        for (size_t i = before; i < out->size(); ++i)
            (*out)[i].clear = clear || (*out)[i].clear;
    }

private:
    // "$n=expression": $n takes the value for the statements after it; the
    // expression sees the variables as they stand.
    void Assign(std::string_view s) {
        size_t at = 1;
        const GbrInteger n = GbrReadInteger(s, &at);
        if (n.digits == 0 || n.value < 1 || n.value > kGbrMaxMacroVariables || at >= s.size() ||
            s[at] != '=')
            return;
        const std::string_view expression = s.substr(at + 1);
        if (!Known(expression))
            return;
        const size_t index = size_t(n.value) - 1;
        if (index >= params_.size()) {
            params_.resize(index + 1, 0.0);
            known_.resize(index + 1, false);
        }
        params_[index] = GbrEvalField(expression, params_);
        known_[index] = true;
    }

    // Whether every variable the text names has a value: given by the
    // definition or assigned before. A definition with values reads 0 for
    // any variable past them; one without values skips what names a
    // variable it never assigned.
    bool Known(std::string_view s) const {
        if (ctx_.hasParams)
            return true;
        for (size_t at = s.find('$'); at != std::string_view::npos; at = s.find('$', at)) {
            ++at;
            const GbrInteger n = GbrReadInteger(s, &at);
            if (n.digits == 0 || n.value < 1 || n.value > double(known_.size()) ||
                !known_[size_t(n.value) - 1])
                return false;
        }
        return true;
    }

    double L(double v) const { return ctx_.inch ? GbrClamp(v * kInch) : v; }
    static double At(const std::vector<double>& v, size_t i) { return i < v.size() ? v[i] : 0.0; }

    // A primitive's rotation turns it about the macro's origin, the point
    // the aperture is flashed at, not about a point of its own: a pad
    // placed off the origin swings round with the whole aperture.
    void Build(int kind, const std::vector<double>& v, std::vector<GbrMember>* out) {
        switch (kind) {
        case 1: { // circle: diameter, centre, rotation
            if (v.empty())
                return;
            GbrMember m = Region(CircleLoop(GbrPoint(L(At(v, 1)), L(At(v, 2))), L(v[0])));
            GbrRotate(m, At(v, 3), GbrPoint());
            out->push_back(std::move(m));
            return;
        }
        case 2:
        case 20: { // vector line: width, start, end, rotation
            if (v.size() < 5)
                return;
            const double w = L(v[0]);
            GbrPoint p1(L(v[1]), L(v[2])), p2(L(v[3]), L(v[4]));
            GbrPoint d = p2 - p1;
            const double len = d.GetLength();
            // The width lies across the line's direction.
            GbrPoint n = len > 0 ? GbrPoint(-d.y / len, d.x / len) : GbrPoint(0, 1);
            n = n * (w / 2);
            GbrMember m = Region(PolygonLoop({p1 - n, p2 - n, p2 + n, p1 + n}));
            GbrRotate(m, At(v, 5), GbrPoint());
            out->push_back(std::move(m));
            return;
        }
        case 21: { // centre line: width, height, centre, rotation
            if (v.size() < 4)
                return;
            GbrPoint c(L(v[2]), L(v[3]));
            GbrMember m = Region(RectLoop(c, L(v[0]), L(v[1])));
            GbrRotate(m, At(v, 4), GbrPoint());
            out->push_back(std::move(m));
            return;
        }
        case 22: { // lower-left line: width, height, corner, rotation
            if (v.size() < 4)
                return;
            GbrPoint c(L(v[2]), L(v[3]));
            GbrMember m = Region(CornerRect(c.x, c.y, L(v[0]), L(v[1])));
            GbrRotate(m, At(v, 4), GbrPoint());
            out->push_back(std::move(m));
            return;
        }
        case 4: { // outline: n, points, rotation
            if (v.size() < 7)
                return;
            const double given = v[0];
            const size_t pairs = (v.size() - 1) / 2;
            size_t count = given >= 0 && given + 1 < double(pairs) ? size_t(given) + 1 : pairs;
            if (count > size_t(kGbrMaxOutlinePoints))
                count = kGbrMaxOutlinePoints;
            std::vector<GbrPoint> points;
            for (size_t i = 0; i < count; ++i)
                points.emplace_back(L(v[1 + 2 * i]), L(v[2 + 2 * i]));
            // A closing point that repeats the first adds no edge.
            if (points.size() > 1 && (points.back() - points.front()).GetLength() < 1e-9)
                points.pop_back();
            if (points.size() < 3)
                return;
            GbrMember m = Region(PolygonLoop(points));
            GbrRotate(m, At(v, 1 + 2 * count), GbrPoint());
            out->push_back(std::move(m));
            return;
        }
        case 5: { // polygon: vertices, centre, diameter, rotation
            if (v.size() < 4)
                return;
            const int n = GbrToInt(v[0]);
            if (n < 3 || n > 10)
                return;
            GbrPoint c(L(v[1]), L(v[2]));
            GbrMember m = Region(RegularPolygonLoop(c, n, L(v[3]), 0.0));
            GbrRotate(m, At(v, 4), GbrPoint());
            out->push_back(std::move(m));
            return;
        }
        case 6: // moire
            Moire(v, out);
            return;
        case 7: { // thermal: centre, outer, inner, gap, rotation
            if (v.size() < 5)
                return;
            GbrPoint c(L(v[0]), L(v[1]));
            const size_t before = out->size();
            ThermalQuarters(c, L(v[2]), L(v[3]), L(v[4]), out);
            for (size_t i = before; i < out->size(); ++i)
                GbrRotate((*out)[i], At(v, 5), GbrPoint());
            return;
        }
        default: // 0 comments and codes no macro knows
            return;
        }
    }

    void Moire(const std::vector<double>& v, std::vector<GbrMember>* out) {
        if (v.size() < 8)
            return;
        GbrPoint c(L(v[0]), L(v[1]));
        const double outer = L(v[2]), thick = L(v[3]), gap = L(v[4]);
        const int rings = GbrToInt(v[5]);
        const double hairThick = L(v[6]), hairLen = L(v[7]);
        const double rotation = At(v, 8);
        const size_t before = out->size();
        for (int i = 0; i < rings && i < kGbrMaxMoireRings; ++i) {
            const double r = outer / 2 - thick / 2 - i * (gap + thick);
            if (!(r > 0))
                break;
            GbrMember m;
            m.kind = GbrMember::Ring;
            m.c = c;
            m.r = r;
            m.width = thick;
            out->push_back(m);
        }
        const short type = ctx_.apertureShape == 'R' || ctx_.apertureShape == 'P' ? 102 : 101;
        for (int k = 0; k < 2; ++k) {
            GbrMember m;
            m.kind = GbrMember::Stroke;
            GbrPoint half = k == 0 ? GbrPoint(hairLen / 2, 0) : GbrPoint(0, hairLen / 2);
            m.a = c - half;
            m.b = c + half;
            m.width = hairThick;
            m.lineType = type;
            out->push_back(m);
        }
        for (size_t i = before; i < out->size(); ++i)
            GbrRotate((*out)[i], rotation, GbrPoint());
    }

    std::vector<double> params_; // the definition's values, then what assignments set
    std::vector<bool> known_;
    const GbrMacroContext& ctx_;
};

} // namespace

bool GbrBuildMacro(std::string_view body, const std::vector<double>& params,
                   const GbrMacroContext& context, GbrShape* out) {
    int localPrevious = 1;
    GbrMacroContext ctx = context;
    if (!ctx.previousExposure)
        ctx.previousExposure = &localPrevious;
    GbrShape shape;
    shape.kind = GbrShapeKind::Macro;
    MacroBuilder builder(params, ctx);
    size_t begin = 0;
    while (begin < body.size()) {
        size_t at = body.find('*', begin);
        if (at == std::string_view::npos)
            at = body.size();
        builder.Statement(body.substr(begin, at - begin), &shape.members);
        begin = at + 1;
    }
    if (shape.members.empty())
        return false;
    *out = std::move(shape);
    return true;
}

} // namespace photoplot::detail
