#include "SatSpline.h"

#include "SatNumbers.h"

#include <algorithm>
#include <vector>

namespace brepscan::detail {

namespace {

bool Holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool IsSplineWord(std::string_view w) {
    return w == "nubs" || w == "nurbs";
}

// The tokens of [from, end) that are not braces.
std::vector<std::uint32_t> WordsFrom(const SatText& text, std::uint32_t from, std::uint32_t end) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = from; i < end && i < text.tokens.size(); ++i) {
        const SatTokenKind k = text.tokens[i].kind;
        if (k != SatTokenKind::Open && k != SatTokenKind::Close)
            out.push_back(i);
    }
    return out;
}

std::uint32_t Remaining(SatCursor& c) {
    return c.End() - c.Position();
}

// `count` pairs of knot value and multiplicity; the first and the last
// multiplicity are raised by one.
bool ReadKnots(SatCursor& c, int count, SatKnots& k) {
    if (count < 0 || static_cast<std::uint32_t>(count) > Remaining(c) / 2)
        return false;
    k.values.assign(static_cast<std::size_t>(count), 0.0);
    k.multiplicities.assign(static_cast<std::size_t>(count), 0);
    for (std::size_t i = 0; i < k.values.size(); ++i)
        if (!c.Number(k.values[i]) || !c.Int(k.multiplicities[i]))
            return false;
    // A multiplicity beyond the tokens left could never be met by points.
    for (int m : k.multiplicities)
        if (m < 0 || static_cast<std::uint32_t>(m) > Remaining(c))
            return false;
    if (count > 0) {
        ++k.multiplicities.front();
        ++k.multiplicities.back();
    }
    return true;
}

// The control point count of knots of a degree: the multiplicities' sum
// less the degree less one; 0 when that is none.
long long PointCount(const SatKnots& k, int degree) {
    const long long n = k.MultiplicitySum() - degree - 1;
    return n > 0 ? n : 0;
}

// `count` points of `values` numbers each (x, y, z, or u, v for a
// parameter-space curve), each followed by its weight when `weighted`.
bool ReadPoints(SatCursor& c, long long count, int values, bool weighted,
                std::vector<SatVec3>& points, std::vector<double>& weights) {
    const long long per = values + (weighted ? 1 : 0);
    if (count < 1 || count > static_cast<long long>(Remaining(c)) / per)
        return false;
    points.assign(static_cast<std::size_t>(count), SatVec3{});
    weights.assign(weighted ? static_cast<std::size_t>(count) : 0, 1.0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SatVec3& p = points[i];
        if (!c.Number(p.x) || !c.Number(p.y) || (values == 3 && !c.Number(p.z)))
            return false;
        if (weighted && !c.Number(weights[i]))
            return false;
    }
    return true;
}

bool Form(SatCursor& c, int& form) {
    std::string_view w;
    if (!c.Word(w))
        return false;
    form = SubtypeCode(w);
    return form == kWordNurbs || form == kWordNubs;
}

// Knot count, knots and control points of a curve whose form and degree are
// read; `values` 2 for a parameter-space curve.
bool ReadCurveTail(SatCursor& c, SatCurveSpline& s, int values) {
    int count = 0;
    if (s.degree < 1 || !c.Int(count) || !ReadKnots(c, count, s.knots))
        return false;
    return ReadPoints(c, PointCount(s.knots, s.degree), values, s.form == kWordNurbs, s.points,
                      s.weights);
}

// Form, degree, closure, knots and points: the spline of an exact curve.
bool ReadCurveSpline(SatCursor& c, SatCurveSpline& s) {
    std::string_view closure;
    if (!Form(c, s.form) || !c.Int(s.degree) || !c.Word(closure))
        return false;
    s.closed = closure == "closed";
    return ReadCurveTail(c, s, 3);
}

void ReportSpline(const SatSplineContext& cx, const SatCursor& c, const char* what) {
    std::string text = cx.where + ": " + what + " cannot be read";
    if (!c.Problem().empty())
        text += " (" + c.Problem() + ")";
    cx.messages.Add(text);
}

void ReportRefs(const SatSplineContext& cx, const SatCursor& c) {
    if (!c.BadReferences().empty())
        cx.messages.Add(cx.where + ": " + c.BadReferences() + " name no record: read as none");
}

// The attribute and, from version 700 on, the entity id and pattern.
bool Head(const SatSplineContext& cx, SatCursor& c, int& attribute) {
    if (!c.Ref(attribute))
        return false;
    return cx.version < 700 || c.Skip(2);
}

// One curve of a sum or pipe surface at the cursor.
bool ReadSubCurve(const SatSplineContext& cx, SatCursor& c, SatSubCurve& sub) {
    std::string_view w;
    if (!c.Word(w))
        return false;
    if (Holds(w, "intcurve")) {
        sub.kind = 4;
        std::string_view subtype;
        if (!c.Sense(sub.sense, "reversed", "forward") || !c.Word(subtype))
            return false;
        sub.subtype = SubtypeCode(subtype);
        if (sub.subtype == kWordRef)
            return c.Int(sub.refEntry);
        if (Holds(c.PeekText(), "full") && !c.Skip(3))
            return false;
        sub.hasSpline = ReadCurveSpline(c, sub.spline);
        return sub.hasSpline;
    }
    if (Holds(w, "ellipse")) {
        sub.kind = 3;
        return true;
    }
    if (Holds(w, "straight")) {
        sub.kind = 0;
        return c.Vec(sub.root) && c.Vec(sub.direction);
    }
    return false;
}

bool NamesCurve(std::string_view w) {
    return Holds(w, "intcurve") || Holds(w, "ellipse") || Holds(w, "straight");
}

// Past the definition that opens between `from` and `to`, when one does.
std::uint32_t PastDefinition(const SatText& text, std::uint32_t from, std::uint32_t to,
                             std::uint32_t fallback) {
    auto it = std::lower_bound(text.subtypes.begin(), text.subtypes.end(), from,
                               [](const SatSubtype& s, std::uint32_t at) { return s.open < at; });
    if (it != text.subtypes.end() && it->open < to)
        return it->close + 1;
    return fallback;
}

void ReadSum(const SatSplineContext& cx, SatCursor& c, SatSplineSurface& s) {
    const std::uint32_t dataBegin = c.Position();
    const std::uint32_t end = c.End();
    // The parameter bounds of the two curves: the numbers after "F".
    const std::vector<std::uint32_t> words = WordsFrom(cx.text, dataBegin, end);
    for (std::size_t i = 0; i + 1 < words.size() && s.sumBoundCount < 4; ++i) {
        if (cx.text.Text(words[i]) != "F")
            continue;
        double v = 0;
        if (ParseNumber(cx.text.Text(words[i + 1]), v))
            s.sumBounds[static_cast<std::size_t>(s.sumBoundCount++)] = v;
    }
    for (int k = 0; k < 2; ++k) {
        if (k == 1) {
            // The second curve: the next word that names a curve kind.
            bool found = false;
            while (!c.AtEnd()) {
                if (NamesCurve(c.PeekText())) {
                    found = true;
                    break;
                }
                c.Skip(1);
            }
            if (!found) {
                cx.messages.Add(cx.where + ": the sum surface holds one curve only");
                return;
            }
        }
        const std::uint32_t kindAt = c.Position();
        SatSubCurve& sub = s.curves[static_cast<std::size_t>(k)];
        if (!ReadSubCurve(cx, c, sub)) {
            ReportSpline(cx, c,
                         k == 0 ? "the first curve of the sum surface"
                                : "the second curve of the sum surface");
            sub = SatSubCurve{};
            return;
        }
        s.curveCount = k + 1;
        if (sub.kind == 4 && sub.subtype != kWordRef)
            c.Seek(PastDefinition(cx.text, kindAt, c.Position(), c.Position()));
    }
}

bool ReadBlockAt(const SatSplineContext& cx, std::uint32_t at, std::uint32_t end,
                 SatSplineSurface& s, const char* what) {
    SatCursor c(cx.text, at, end, cx.recordCount);
    s.hasSpline = ReadSurfaceBlock(cx, c, false, s.spline);
    if (!s.hasSpline) {
        s.spline = SatSurfaceSpline{};
        ReportSpline(cx, c, what);
    }
    return s.hasSpline;
}

// The approximating surface of a sweep: after the second "angled" (or the
// second "normal"), from its first "nurbs" or "nubs".
void ReadSweep(const SatSplineContext& cx, std::uint32_t from, std::uint32_t end,
               SatSplineSurface& s) {
    const std::vector<std::uint32_t> words = WordsFrom(cx.text, from, end);
    for (const char* marker : {"angled", "normal"}) {
        int seen = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (cx.text.Text(words[i]) != marker || ++seen < 2)
                continue;
            for (std::size_t j = i + 1; j < words.size(); ++j)
                if (IsSplineWord(cx.text.Text(words[j]))) {
                    ReadBlockAt(cx, words[j], end, s, "the spline of the sweep surface");
                    return;
                }
            break;
        }
        if (seen >= 2)
            break;
    }
    cx.messages.Add(cx.where + ": the sweep surface holds no approximating spline");
}

// A net surface: the first spline section whose closures are "open open".
void ReadNet(const SatSplineContext& cx, std::uint32_t from, std::uint32_t end,
             SatSplineSurface& s) {
    const std::vector<std::uint32_t> w = WordsFrom(cx.text, from, end);
    auto text = [&](std::size_t i) { return i < w.size() ? cx.text.Text(w[i]) : ""; };
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (!IsSplineWord(text(i)))
            continue;
        std::size_t closure = i + 3;
        const std::string_view rational = text(closure);
        if (rational == "both" || rational == "u" || rational == "v")
            ++closure;
        if (text(closure) == "open" && text(closure + 1) == "open") {
            ReadBlockAt(cx, w[i], end, s, "the spline of the net surface");
            return;
        }
    }
    cx.messages.Add(cx.where + ": the net surface holds no open spline section");
}

// A skin surface: after the last "nullbs", the first "nubs" or "nurbs".
void ReadSkin(const SatSplineContext& cx, std::uint32_t from, std::uint32_t end,
              SatSplineSurface& s) {
    const std::vector<std::uint32_t> w = WordsFrom(cx.text, from, end);
    std::size_t start = 0;
    for (std::size_t i = 0; i < w.size(); ++i)
        if (cx.text.Text(w[i]) == "nullbs")
            start = i + 1;
    for (std::size_t i = start; i < w.size(); ++i)
        if (IsSplineWord(cx.text.Text(w[i]))) {
            ReadBlockAt(cx, w[i], end, s, "the spline of the skin surface");
            return;
        }
    cx.messages.Add(cx.where + ": the skin surface holds no spline section");
}

} // namespace

long long SatKnots::MultiplicitySum() const {
    long long sum = 0;
    for (int m : multiplicities)
        sum += m;
    return sum;
}

bool ReadSurfaceBlock(const SatSplineContext& cx, SatCursor& c, bool full, SatSurfaceSpline& s) {
    if (full && cx.version > 499 && c.PeekText() == "full")
        c.Skip(1);
    if (!Form(c, s.form) || !c.Int(s.degreeU) || !c.Int(s.degreeV))
        return false;
    const std::string_view rational = c.PeekText();
    if (rational == "both" || rational == "u" || rational == "v")
        c.Skip(1);
    std::string_view cu, cv, su, sv;
    if (!c.Word(cu) || !c.Word(cv) || !c.Word(su) || !c.Word(sv))
        return false;
    s.closedU = cu == "closed";
    s.closedV = cv == "closed";
    s.singularU = su != "none";
    s.singularV = sv != "none";
    int nu = 0, nv = 0;
    if (s.degreeU < 1 || s.degreeV < 1 || !c.Int(nu) || !c.Int(nv) || !ReadKnots(c, nu, s.knotsU) ||
        !ReadKnots(c, nv, s.knotsV))
        return false;
    const long long cu2 = PointCount(s.knotsU, s.degreeU);
    const long long cv2 = PointCount(s.knotsV, s.degreeV);
    if (cu2 < 1 || cv2 < 1 || cu2 > static_cast<long long>(Remaining(c)) / cv2)
        return false;
    s.countU = static_cast<int>(cu2);
    s.countV = static_cast<int>(cv2);
    return ReadPoints(c, cu2 * cv2, 3, s.form == kWordNurbs, s.points, s.weights);
}

bool ReadLawSection(const SatSplineContext& cx, std::uint32_t begin, std::uint32_t end,
                    SatSplineSurface& s) {
    const std::vector<std::uint32_t> w = WordsFrom(cx.text, begin, end);
    for (std::size_t i = 0; i + 2 < w.size(); ++i) {
        if (!IsSplineWord(cx.text.Text(w[i])))
            continue;
        double dv = 0;
        if (!ParseNumber(cx.text.Text(w[i + 2]), dv) || dv == 0)
            continue;
        s.subtype = kWordLawSur;
        s.sense = 0;
        ReadBlockAt(cx, w[i], end, s, "the spline of the law surface");
        return true;
    }
    return false;
}

void ReadIntcurve(const SatSplineContext& cx, std::uint32_t begin, std::uint32_t end, bool bare,
                  SatIntcurve& curve) {
    SatCursor c(cx.text, begin, end, cx.recordCount);
    std::string_view subtype;
    if (cx.version <= 102 && !bare) {
        // Keyword (read), attribute, sense, two words, an integer, degree, a
        // word, the rational flag, a word, then knots and points.
        int rational = 0;
        SatCurveSpline& s = curve.spline;
        bool ok = c.Ref(curve.attribute) && c.Int(curve.sense) && c.Skip(3) && c.Int(s.degree) &&
                  c.Skip(1) && c.Int(rational) && c.Skip(1);
        if (ok) {
            s.form = rational == 1 ? kWordNurbs : kWordNubs;
            curve.hasSpline = ReadCurveTail(c, s, 3);
            if (!curve.hasSpline)
                ReportSpline(cx, c, "the spline of the intcurve");
        } else {
            ReportSpline(cx, c, "the intcurve");
        }
        ReportRefs(cx, c);
        return;
    }

    bool header = true;
    if (bare) {
        // A definition text: its subtype is the word after its "{".
        header = c.Word(subtype);
    } else {
        bool pcurve = false;
        for (std::uint32_t i = begin; i < end && !pcurve; ++i)
            pcurve =
                cx.text.tokens[i].kind == SatTokenKind::Word && Holds(cx.text.Text(i), "pcurve");
        if (pcurve)
            curve.kind = SatKind::Pcurve;
        header = Head(cx, c, curve.attribute) &&
                 (pcurve ? c.Skip(2) : c.Sense(curve.sense, "reversed", "forward")) &&
                 c.Word(subtype);
    }
    ReportRefs(cx, c);
    if (!header) {
        ReportSpline(cx, c, "the intcurve");
        return;
    }
    curve.subtype = SubtypeCode(subtype);
    SatCurveSpline& s = curve.spline;
    if (curve.subtype == kWordRef) {
        curve.isReference = true;
        if (!c.Int(curve.refEntry)) {
            curve.isReference = false;
            ReportSpline(cx, c, "the reference of the intcurve");
        }
        return;
    }
    if ((curve.subtype == kWordBldCur || curve.subtype == kWordParCur) && cx.version > 400) {
        int n = 0;
        bool ok = c.Skip(1) && c.Int(n) && n >= 0 && static_cast<std::uint32_t>(n) <= Remaining(c);
        if (ok) {
            s.knots.values.assign(static_cast<std::size_t>(n), 0.0);
            for (double& v : s.knots.values)
                ok = ok && c.Number(v);
        }
        if (!ok) {
            s.knots.values.clear();
            ReportSpline(cx, c, "the parameters of the intcurve");
        }
        return;
    }
    if (curve.kind == SatKind::Pcurve) {
        // Points in parameter space: (u, v), with the weight of a rational one.
        bool ok = Form(c, s.form) && c.Int(s.degree) && c.Skip(1) && ReadCurveTail(c, s, 2);
        curve.hasSpline = ok;
        if (!ok) {
            curve.spline = SatCurveSpline{};
            ReportSpline(cx, c, "the spline of the pcurve");
        }
        return;
    }
    if (c.PeekText() == "full") {
        c.Skip(1);
        curve.subtype = kWordOther;
    }
    if (c.PeekText() == "nullbs")
        return; // no spline approximation is stored
    curve.hasSpline = ReadCurveSpline(c, s);
    if (!curve.hasSpline) {
        curve.spline = SatCurveSpline{};
        ReportSpline(cx, c, "the spline of the intcurve");
    }
}

void ReadSplineSurface(const SatSplineContext& cx, std::uint32_t begin, std::uint32_t end,
                       SatSplineSurface& s) {
    SatCursor c(cx.text, begin, end, cx.recordCount);
    if (cx.version <= 102) {
        // Four words, the degrees, nine words, the knots of u and of v, and
        // rational points.
        s.subtype = kWordExact;
        SatSurfaceSpline& b = s.spline;
        b.form = kWordNurbs;
        int nu = 0, nv = 0;
        bool ok = c.Skip(4) && c.Int(b.degreeU) && c.Int(b.degreeV) && c.Skip(9) &&
                  b.degreeU >= 1 && b.degreeV >= 1 && c.Int(nu) && ReadKnots(c, nu, b.knotsU) &&
                  c.Int(nv) && ReadKnots(c, nv, b.knotsV);
        if (ok) {
            const long long cu = PointCount(b.knotsU, b.degreeU);
            const long long cv = PointCount(b.knotsV, b.degreeV);
            ok = cu >= 1 && cv >= 1 && cu <= static_cast<long long>(Remaining(c)) / cv &&
                 ReadPoints(c, cu * cv, 3, true, b.points, b.weights);
            b.countU = static_cast<int>(ok ? cu : 0);
            b.countV = static_cast<int>(ok ? cv : 0);
        }
        s.hasSpline = ok;
        if (!ok) {
            s.spline = SatSurfaceSpline{};
            ReportSpline(cx, c, "the spline of the surface");
        }
        return;
    }

    std::string_view subtype;
    const bool header =
        Head(cx, c, s.attribute) && c.Sense(s.sense, "reversed", "forward") && c.Word(subtype);
    ReportRefs(cx, c);
    if (!header) {
        ReportSpline(cx, c, "the spline surface");
        return;
    }
    s.subtype = SubtypeCode(subtype);
    const std::uint32_t data = c.Position();
    switch (s.subtype) {
    case kWordExact:
        s.hasSpline = ReadSurfaceBlock(cx, c, true, s.spline);
        if (!s.hasSpline) {
            s.spline = SatSurfaceSpline{};
            ReportSpline(cx, c, "the spline of the exact surface");
        }
        break;
    case kWordRef:
        if (!c.Int(s.refEntry)) {
            s.refEntry = -1;
            ReportSpline(cx, c, "the reference of the spline surface");
        }
        break;
    case kWordSubSur:
        cx.messages.Add(cx.where + ": a sub surface (subsur) is not read");
        break;
    case kWordSumSur:
        ReadSum(cx, c, s);
        break;
    case kWordSweepSur:
        ReadSweep(cx, data, end, s);
        break;
    case kWordNetSur:
        s.sense = 0;
        ReadNet(cx, data, end, s);
        break;
    case kWordSkinSur:
        s.sense = 0;
        ReadSkin(cx, data, end, s);
        break;
    case kWordPipeSur:
        if (c.Number(s.pipeRadius) && ReadSubCurve(cx, c, s.curves[0])) {
            s.curveCount = 1;
        } else {
            s.curves[0] = SatSubCurve{};
            ReportSpline(cx, c, "the spine of the pipe surface");
        }
        break;
    case kWordLawSur:
        s.sense = 0;
        if (!ReadLawSection(cx, data, end, s))
            cx.messages.Add(cx.where + ": the law surface holds no spline section");
        s.subtype = kWordLawSur;
        break;
    default:
        break;
    }
}

// ---- subtype definitions ----

SatDefinitionUse VcACISMain::DefinitionUse(int entry) const {
    if (entry < 0 || entry >= DefinitionCount())
        return SatDefinitionUse::Nothing;
    const SatSubtype& d = text_.subtypes[static_cast<std::size_t>(entry)];
    auto holds = [&](std::string_view part) {
        for (std::uint32_t i = d.open; i <= d.close && i < text_.tokens.size(); ++i)
            if (text_.tokens[i].kind == SatTokenKind::Word && Holds(text_.Text(i), part))
                return true;
        return false;
    };
    if (holds("exactsur"))
        return SatDefinitionUse::Exact;
    if (holds("offsur") || holds("rbblnsur") || holds("vertexblendsur"))
        return SatDefinitionUse::Boundary;
    if (holds("skinsur") || holds("netsur"))
        return SatDefinitionUse::Law;
    if (holds("varblndsur"))
        return SatDefinitionUse::Boundary;
    if (holds("lawsur"))
        return SatDefinitionUse::Law;
    if (holds("blendsupsur"))
        return SatDefinitionUse::Boundary;
    return SatDefinitionUse::Nothing;
}

namespace {

// The tokens of definition `entry`, "{" to "}" included, and the context to
// read them in; false when there is no such entry.
struct Definition {
    std::uint32_t open = 0, end = 0;
};

bool FindDefinition(const SatText& text, int entry, Definition& d) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= text.subtypes.size())
        return false;
    const SatSubtype& s = text.subtypes[static_cast<std::size_t>(entry)];
    d.open = s.open;
    d.end = std::min<std::uint32_t>(s.close + 1, static_cast<std::uint32_t>(text.tokens.size()));
    return true;
}

SatSplineContext DefinitionContext(const SatText& text, SatMessages& messages, int entry) {
    return {text, text.header.version, text.recordCount, messages,
            "subtype definition " + std::to_string(entry)};
}

} // namespace

bool VcACISMain::ReadIntcurveDefinition(int entry, SatIntcurve& curve) {
    Definition d;
    if (!FindDefinition(text_, entry, d))
        return false;
    SatIntcurve read;
    read.number = curve.number;
    read.attribute = curve.attribute;
    read.kind = curve.kind;
    ReadIntcurve(DefinitionContext(text_, messages_, entry), d.open, d.end, true, read);
    curve = read;
    return true;
}

bool VcACISMain::ReadExactSurfaceDefinition(int entry, SatSplineSurface& surface) {
    Definition d;
    if (!FindDefinition(text_, entry, d))
        return false;
    const SatSplineContext cx = DefinitionContext(text_, messages_, entry);
    std::uint32_t at = d.open;
    while (at < d.end &&
           !(text_.tokens[at].kind == SatTokenKind::Word && Holds(text_.Text(at), "exactsur")))
        ++at;
    surface.subtype = kWordExact;
    surface.refEntry = -1;
    surface.spline = SatSurfaceSpline{};
    surface.hasSpline = false;
    if (at >= d.end) {
        messages_.Add(cx.where + ": holds no exact surface");
        return true;
    }
    SatCursor c(text_, at + 1, d.end, text_.recordCount);
    surface.hasSpline = ReadSurfaceBlock(cx, c, true, surface.spline);
    if (!surface.hasSpline) {
        surface.spline = SatSurfaceSpline{};
        ReportSpline(cx, c, "the exact surface");
    }
    return true;
}

bool VcACISMain::ReadLawSurfaceDefinition(int entry, SatSplineSurface& surface) {
    Definition d;
    if (!FindDefinition(text_, entry, d))
        return false;
    SatSplineSurface read = surface;
    read.spline = SatSurfaceSpline{};
    read.hasSpline = false;
    if (ReadLawSection(DefinitionContext(text_, messages_, entry), d.open, d.end, read))
        surface = read;
    return true;
}

} // namespace brepscan::detail
