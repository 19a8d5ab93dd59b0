/*
 * Turns the elements of a 2D design file into drawing entities. Read() steps the cursor through
 * the file, leaves each element in `current`, and ConvertElement() dispatches it by type to a
 * converter that returns its entity through `out`. A result of 0 with a null `out` means there was
 * nothing to hand back; a nonzero result is counted as rejected. Several converters read further
 * elements themselves or send the walk into another file, so `current`, the cursor, the scale and
 * the origin are shared state that can change during a conversion. AddToLevel() delivers to the
 * document, or to the list being collected for a cell or an attached file.
 */
#include "VcDGNReader2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "cellplan/VcDGN.h"
#include "corvane/VcGL.h"
#include "corvane/VcString.h"
#include "corvane/VgGVariable.h"
#include "dvplatform/DvStack.h"
#include "corvane/VgMessage.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcSpline.h"
#include "flatwork/VcSymbol.h"
#include "flatwork/VcText.h"
#include "massform/Vc3DText.h"

using namespace cellplan::detail;
namespace fs = std::filesystem;

namespace {

// Knots and weights are stored as signed 32-bit integers that stand for fractions of the largest
// one: 2147483647 reads as 1.0 and 1073741824 as about 0.5.
constexpr double kFraction = 1.0 / 2147483647.0;
// Nested shared cell definitions are read this deep; deeper ones are skipped.
constexpr int kCellDepth = 16;

VcPoint2D Minus(VcPoint2D p, VcPoint2D o) {
    return VcPoint2D(p.x - o.x, p.y - o.y);
}

bool Finite(VcPoint2D p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A spline record of order k on count control points (x, y, weight).
VS_SPLINE* NewSpline(int order, int count, const std::vector<VcPoint2D>& poles,
                     const std::vector<double>& weights, const std::vector<double>& knots) {
    // The caller must supply at least `count` poles and `count + order` knots, since neither size
    // is checked here. A null result is passed on for SplineResult to turn into a failure.
    VS_SPLINE* s = VgNewCurve(order, count);
    if (!s)
        return nullptr;
    for (int i = 0; i < count; ++i) {
        // Control points go in premultiplied by their weight: pole (4, 2) with weight 0.5 is
        // stored as 2, 1, 0.5. An empty weight list means a weight of 1 throughout.
        const double w = weights.empty() ? 1.0 : weights[size_t(i)];
        s->ctrlPts[3 * i] = poles[size_t(i)].x * w;
        s->ctrlPts[3 * i + 1] = poles[size_t(i)].y * w;
        s->ctrlPts[3 * i + 2] = w;
    }
    for (int i = 0; i < count + order; ++i)
        s->knots[i] = knots[size_t(i)];
    return s;
}

// The spline as an entity with the element's symbology; 1 where no spline
// could be made.
short SplineResult(VS_SPLINE* s, const VS_ATTRIB& attrib, Vc2DEntity** out) {
    if (!s)
        return 1;
    auto* curve = new VcSpline(s);
    VS_ATTRIB a = attrib;
    curve->SetAttrib(a);
    curve->SetMBox();
    *out = curve;
    return 0;
}

} // namespace

// The document must have been scanned before and must outlive the reader, because the cursor
// points at the document's own bytes. Scale, origin and folder are held as members so that
// AttachReference can swap them while it walks another file.
VcDGNReader2D::VcDGNReader2D(VcDGN* doc, VcGL* context)
    : cursor(&doc->GetFile().Bytes()), document(doc), gl(context) {
    elementTotal = doc->GetElementCount();
    scale = doc->GetScale();
    origin = doc->GetGlobalOrigin();
    const std::string path = static_cast<const char*>(doc->path);
    folder = fs::path(path).parent_path().string();
    std::error_code ec;
    // The document's own path is entered as already open, so a reference that leads back to it is
    // refused. The canonical form makes different spellings of one path compare equal.
    openFiles.insert(fs::weakly_canonical(fs::absolute(path, ec), ec).string());
}

VcDGNReader2D::~VcDGNReader2D() {
    FreeSharedCells();
}

VdReadResult VcDGNReader2D::Read() {
    if (gl) {
        VcString title(" Dgn File: Parsing...");
        gl->PrintTitleOnProgressDlg(title, 0);
    }
    // elementIndex also advances inside converters that read component elements, so one turn of
    // this loop may pass several elements. A failed read ends the loop before the expected total
    // is reached.
    do {
        if (ReadElement() < 0)
            break;
        // Taken before the conversion, because a converter may leave a later element in `current`,
        // as the B-spline converters do.
        const short level = short(current.Level());
        Vc2DEntity* e = nullptr;
        if (ConvertElement(&e) == 0 && e)
            AddToLevel(e, level);
        // What the walk has passed is read again from the file if a lookup
        // needs it; the document holds no copy of the whole file.
        cursor.GiveBackBehind();
        if (gl)
            gl->PrintOnProgressDlg(1, elementIndex, elementTotal, 1, 1);
    } while (elementIndex < elementTotal);
    if (gl)
        gl->PrintOnProgressDlg(1, elementTotal, elementTotal, 1, 1);
    // `made` counts what reached the document itself; members collected for a cell or an attached
    // file are not counted one by one.
    return made > 0 ? VdReadResult::Made : VdReadResult::NothingMade;
}

int VcDGNReader2D::ReadElement() {
    // Cleared first, so that after a failed read the length does not still describe the previous
    // element. On success the return value is the 1-based index of the element now in `current`.
    currentLength = 0;
    if (!cursor.Next(current))
        return -1;
    currentLength = int(current.size);
    return ++elementIndex;
}

std::vector<std::string> VcDGNReader2D::LeftOut() const {
    std::vector<std::string> lines;
    for (const std::string& name : references)
        lines.push_back("Reference file not read: " + name);
    // Formats the counts in ascending order of type: two of type 17 and one of type 27 give "17
    // (2), 27 (1)".
    auto list = [](const std::map<int, int>& counts) {
        std::string text;
        for (const auto& [type, n] : counts)
            text +=
                (text.empty() ? "" : ", ") + std::to_string(type) + " (" + std::to_string(n) + ")";
        return text;
    };
    if (!rejected.empty())
        lines.push_back("elements that could not be converted were left out, by type: " +
                        list(rejected));
    if (!unread.empty())
        lines.push_back("elements of types this reader does not draw were left out: " +
                        list(unread));
    if (!dimsLeftOut_.empty()) {
        std::string text;
        for (const auto& [reason, n] : dimsLeftOut_)
            text += (text.empty() ? "" : ", ") + reason + " (" + std::to_string(n) + ")";
        lines.push_back("dimension elements were left out: " + text);
    }
    if (notesCut_ > 0)
        lines.push_back("note leaders of more than six points keep their first six: " +
                        std::to_string(notesCut_));
    return lines;
}

// Reports the fonts that CountMissingStrokeFont collected during the walk, so it is complete once
// Read() has returned.
std::vector<std::string> VcDGNReader2D::Replaced() const {
    return DgnFallbackFontNote(replacedFonts_);
}

namespace {

// Element types that carry no geometry of their own: headers whose
// components follow as elements, tables, views and settings.
bool Structural(int type) {
    // Types listed here pass without a trace, while another type that Dispatch has no case for is
    // counted as unread. The components behind a header need no link to it: the walk meets them as
    // elements of their own.
    switch (type) {
    case 0:  // unused
    case 1:  // cell library header
    case 2:  // cell header: its components follow
    case 5:  // group data: colour tables, views (level 9 is a reference)
    case 7:  // text node header: its texts follow
    case 8:  // digitizer setup
    case 9:  // design file header
    case 10: // level symbology
    case 12: // complex chain header: its components follow
    case 14: // complex shape header: its components follow
    case 66: // application elements
        return true;
    default:
        return false;
    }
}

} // namespace

short VcDGNReader2D::ConvertElement(Vc2DEntity** out) {
    *out = nullptr;
    // A deleted element gives a nonzero result so that nothing is added, but it returns ahead of
    // the counting and so does not appear among the rejected ones.
    if (current.Deleted())
        return 1;
    // Kept from before the dispatch, since `current` may be a different element afterwards; a
    // failure is counted under the type that began the conversion.
    const int type = current.Type();
    const short result = Dispatch(out);
    if (result != 0)
        ++rejected[type];
    return result;
}

short VcDGNReader2D::Dispatch(Vc2DEntity** out) {
    switch (current.Type()) {
    case 3:
        return MakeLine(out);
    case 4:
    case 6:
        return MakeLineString(out);
    case 5:
        // At level 9 the element attaches a reference file. The result is dropped because
        // AttachReference adds its own group and notes most failures by name in `references`, not
        // as a rejected type.
        if (current.Level() == 9)
            AttachReference();
        return 0;
    case 11:
        return MakeCurve(out);
    case 15:
        return MakeEllipse(out);
    case 16:
        return MakeArc(out);
    case 17:
        return MakeText(out);
    case 33:
        MakeDimension();
        return 0;
    case 27:
        // The top bit of byte 40 selects the closed form, which wraps its poles and does not use
        // stored knots.
        return (current.Byte(40) & 0x80) ? MakeClosedBSplineCurve(out) : MakeBSplineCurve(out);
    case 34:
        // A definition draws nothing by itself; it becomes visible through the type 35 elements
        // that place it by name.
        DefineSharedCell();
        return 0;
    case 35:
        return PlaceSharedCell(out);
    case 36:
        return MakeMultiLine();
    default:
        if (!Structural(current.Type()))
            ++unread[current.Type()];
        return 0;
    }
}

void VcDGNReader2D::AddToLevel(Vc2DEntity* entity, short level) {
    // Inside a cell definition or an attached file, what a converter adds
    // itself belongs to what is being collected there.
    if (collecting_) {
        collecting_->AddTail(entity);
        return;
    }
    ++made;
    document->AddEntity(entity);
    // Levels 1 to 64 map to lists 0 to 63. An entity on another level number is still in the
    // document but in no level list, so switching levels for a view does not touch it.
    if (level >= 1 && level <= 64)
        document->levelLists[level - 1].AddTail(entity);
}

std::string VcDGNReader2D::ElementText(size_t offset, size_t max) const {
    std::string s;
    // Stops at the first zero byte, after `max` characters or at the end of the element, whichever
    // comes first, so an unterminated name cannot run past the element.
    for (size_t i = offset; i < current.size && s.size() < max && current.bytes[i] != 0; ++i)
        s.push_back(char(current.bytes[i]));
    return s;
}

short VcDGNReader2D::MakeLine(Vc2DEntity** out) {
    if (!current.Has(36, 16))
        return 1;
    const VcPoint2D a = Minus(VgDgnFilePoint(current, 36, scale), Origin()),
                    b = Minus(VgDgnFilePoint(current, 44, scale), Origin());
    VS_ATTRIB attrib = VgDgnElementAttrib(current);
    // A line whose ends coincide has no direction and is drawn as a point instead, with line type
    // 0.
    if (VgDgnSamePoint2D(a, b)) {
        auto* p = new (pool_) VcPnt(a, 5);
        p->DataSet(a, 5, 2.0);
        attrib.lineType = 0;
        p->SetAttrib(attrib);
        p->SetMBox();
        *out = p;
        return 0;
    }
    *out = new (pool_) VcLine(a, b, attrib);
    return 0;
}

short VcDGNReader2D::MakeLineString(Vc2DEntity** out) {
    const int count = int16_t(current.Word(36));
    // The count is read as a signed 16-bit value, so a stored 0xFFFF becomes -1 and is refused
    // here, before it can steer the loop.
    if (count < 1 || count > 101)
        return 1;
    lineVertices_.clear();
    // Reading also stops where the element's bytes end, so a short element yields the vertices it
    // does hold. Points equal to the one kept before them are dropped, which leaves a single
    // vertex when they all coincide.
    for (int k = 0; k < count && current.Has(38 + 8 * size_t(k), 8); ++k) {
        const VcPoint2D p = Minus(VgDgnFilePoint(current, 38 + 8 * size_t(k), scale), Origin());
        if (lineVertices_.empty() || !VgDgnSamePoint2D(p, lineVertices_.back()))
            lineVertices_.push_back(p);
    }
    if (lineVertices_.empty())
        return 1;
    auto* line = VcPolyline::New(int(lineVertices_.size()), lineVertices_.data(), 0, &pool_);
    VS_ATTRIB attrib = VgDgnElementAttrib(current);
    line->SetAttrib(attrib);
    line->SetMBox();
    *out = line;
    return 0;
}

// Builds a cubic through the points with tangents weighted by how the neighbouring chords turn.
// The first two and last two points only steer it: the curve runs from p[2] to p[n-3] in n-5
// spans. Six points are the least that give a span, here from p[2] to p[3]; fewer return null.
VS_SPLINE* VcDGNReader2D::AkimaCurve(int n, const VcPoint2D* p, double tolerance) {
    if (n < 6)
        return nullptr;
    std::vector<VcPoint2D> m(static_cast<size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i) {
        const VcPoint2D d(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
        const double l = d.GetLength();
        // Unit direction of each chord; coincident points give the zero vector instead of a
        // division by zero.
        m[size_t(i)] = l > 0.0 ? VcPoint2D(d.x / l, d.y / l) : VcPoint2D(0.0, 0.0);
    }
    std::vector<VcPoint2D> t(static_cast<size_t>(n));
    // The range keeps m[j-2] and m[j+1] inside the n-1 chords. Each coordinate is blended by
    // itself, so a tangent need not have unit length.
    for (int j = 2; j <= n - 3; ++j) {
        auto coord = [&](double VcPoint2D::*c) {
            const double w1 = std::fabs(m[size_t(j + 1)].*c - m[size_t(j)].*c);
            const double w2 = std::fabs(m[size_t(j - 1)].*c - m[size_t(j - 2)].*c);
            // The weight of each chord is the turn on the far side. Where the path ahead is
            // straight, w1 is 0 and the tangent equals m[j], the chord ahead. If both turns are
            // below the tolerance the quotient would be close to 0/0, so the plain mean is used.
            if (w1 + w2 >= tolerance)
                return (w1 * (m[size_t(j - 1)].*c) + w2 * (m[size_t(j)].*c)) / (w1 + w2);
            return ((m[size_t(j - 1)].*c) + (m[size_t(j)].*c)) / 2.0;
        };
        t[size_t(j)] = VcPoint2D(coord(&VcPoint2D::x), coord(&VcPoint2D::y));
    }
    std::vector<VcPoint2D> ctrl;
    for (int j = 2; j <= n - 4; ++j) {
        const VcPoint2D a = p[j], b = p[j + 1];
        // The inner control points of a Bezier span lie a third of the chord length along the
        // tangents at its ends. Neighbouring spans share an end point, so s spans give 3s + 1
        // control points.
        const double l = std::hypot(b.x - a.x, b.y - a.y) / 3.0;
        if (ctrl.empty())
            ctrl.push_back(a);
        ctrl.emplace_back(a.x + l * t[size_t(j)].x, a.y + l * t[size_t(j)].y);
        ctrl.emplace_back(b.x - l * t[size_t(j + 1)].x, b.y - l * t[size_t(j + 1)].y);
        ctrl.push_back(b);
    }
    // Each span is a Bezier span: its end points sit on triple knots, so the
    // curve passes through every file point between the steering ones.
    const int spans = n - 5;
    const int c = int(ctrl.size());
    std::vector<double> knots;
    for (int i = 0; i < 4; ++i)
        knots.push_back(0.0);
    // The knot count has to be control points plus 4. For n = 8 there are 3 spans and 10 control
    // points, hence 14 knots: four 0, three 1/3, three 2/3 and four 1.
    for (int s = 1; s < spans; ++s)
        for (int r = 0; r < 3; ++r)
            knots.push_back(double(s) / spans);
    for (int i = 0; i < 4; ++i)
        knots.push_back(1.0);
    return NewSpline(4, c, ctrl, {}, knots);
}

short VcDGNReader2D::MakeCurve(Vc2DEntity** out) {
    const int count = int16_t(current.Word(36));
    std::vector<VcPoint2D> kept;
    for (int k = 0; k < count && current.Has(38 + 8 * size_t(k), 8); ++k) {
        const VcPoint2D p = Minus(VgDgnFilePoint(current, 38 + 8 * size_t(k), scale), Origin());
        // A repeated point would give a chord without direction and disturb the tangents around
        // it. If fewer than six points are left after this, AkimaCurve returns null and the
        // element is rejected.
        if (kept.empty() || std::fabs(p.x - kept.back().x) > 1e-7 ||
            std::fabs(p.y - kept.back().y) > 1e-7)
            kept.push_back(p);
    }
    VS_SPLINE* s = AkimaCurve(int(kept.size()), kept.data(), 1e-7);
    return SplineResult(s, VgDgnElementAttrib(current), out);
}

// The curve is spread over consecutive elements: this header, a knot element if word 44 is
// nonzero, the pole element, and a weight element if the curve is rational. Each ReadElement()
// replaces `current`, so the header's values are taken out first.
short VcDGNReader2D::MakeBSplineCurve(Vc2DEntity** out) {
    // The low four bits hold the order less 2, so a stored 2 means order 4, a cubic.
    const int order = (current.Byte(40) & 15) + 2;
    const bool rational = (current.Byte(40) & 0x40) != 0;
    const int poles = int16_t(current.Word(42));
    const bool knotElement = current.Word(44) != 0;
    // The zero fill already supplies the first `order` knots of the clamped start. The max() keeps
    // a negative pole count from turning into a huge unsigned size.
    std::vector<double> knots(size_t(std::max(0, poles + order)), 0.0);
    // Once this is false no more values are taken, but the component elements are still read, so
    // that the walk goes on behind them instead of meeting them as separate elements.
    bool complete = poles >= order && order <= FW_MAX_SPLINE_ORDER;
    if (knotElement) {
        if (ReadElement() < 0)
            return 1;
        // The element stores just the `poles - order` inner knots; the clamped ends are filled in
        // here.
        for (int i = order; complete && i < poles; ++i) {
            const size_t at = 36 + 4 * size_t(i - order);
            complete = current.Has(at, 4);
            if (complete)
                knots[size_t(i)] = current.FileInt(at) * kFraction;
        }
    } else if (complete) {
        // Without stored knots the inner ones are spaced evenly: 6 poles of order 4 get 1/3 and
        // 2/3.
        for (int i = order; i < poles; ++i)
            knots[size_t(i)] = double(i - order + 1) / double(poles - order + 1);
    }
    if (complete)
        for (int i = poles; i < poles + order; ++i)
            knots[size_t(i)] = 1.0;
    if (ReadElement() < 0)
        return 1;
    // The symbology comes from the pole element, and has to be taken before a weight element
    // replaces it in `current`.
    const VS_ATTRIB attrib = VgDgnElementAttrib(current);
    std::vector<VcPoint2D> p;
    for (int j = 0; complete && j < poles; ++j) {
        complete = current.Has(38 + 8 * size_t(j), 8);
        if (complete)
            p.push_back(Minus(VgDgnFilePoint(current, 38 + 8 * size_t(j), scale), Origin()));
    }
    std::vector<double> w;
    if (rational) {
        if (ReadElement() < 0)
            return 1;
        for (int j = 0; complete && j < poles; ++j) {
            complete = current.Has(36 + 4 * size_t(j), 4);
            if (complete)
                w.push_back(current.FileInt(36 + 4 * size_t(j)) * kFraction);
        }
    }
    if (!complete)
        return 1;
    return SplineResult(NewSpline(order, poles, p, w, knots), attrib, out);
}

short VcDGNReader2D::MakeClosedBSplineCurve(Vc2DEntity** out) {
    const int order = (current.Byte(40) & 15) + 2;
    const bool rational = (current.Byte(40) & 0x40) != 0;
    const int poles = int16_t(current.Word(42));
    // A knot element is stepped over without being used, as this form is built on uniform knots;
    // it must still be consumed so that the next read reaches the poles.
    if (current.Word(44) != 0 && ReadElement() < 0)
        return 1;
    if (ReadElement() < 0)
        return 1;
    const VS_ATTRIB attrib = VgDgnElementAttrib(current);
    std::vector<VcPoint2D> kept;
    bool explicitlyClosed = false;
    for (int j = 0; j < poles && current.Has(38 + 8 * size_t(j), 8); ++j) {
        const VcPoint2D p = Minus(VgDgnFilePoint(current, 38 + 8 * size_t(j), scale), Origin());
        if (j == 0)
            kept.push_back(p);
        else if (j == poles - 1 && VgDgnSamePoint2D(p, kept.front()))
            explicitlyClosed = true;
        else if (j == poles - 1 || !VgDgnSamePoint2D(p, kept.back()))
            kept.push_back(p);
    }
    if (rational && ReadElement() < 0)
        return 1;
    if (kept.size() < 2)
        return 1;
    // The first three poles again, whatever the order: the curve wraps.
    const size_t distinct = kept.size();
    for (size_t i = 0; i < 3; ++i)
        kept.push_back(kept[i % distinct]);
    // Uniform knots; the curve runs from the start parameter to c. Leading
    // poles (and knots) before the start are dropped, which on uniform knots
    // gives the same curve as cutting it there.
    const int start = explicitlyClosed && order != 3 ? order - 1 : 3;
    // Order 3 with five distinct poles: `kept` holds 8, start is 3 and drop is 1, so 7 poles
    // remain with the knots 1 to 10. The knot at index order - 1 is then 3, the start parameter.
    // For order 4 nothing is dropped.
    const int drop = std::max(0, start - (order - 1));
    const int c = int(kept.size()) - drop;
    if (c < order || order > FW_MAX_SPLINE_ORDER)
        return 1;
    std::vector<VcPoint2D> p(kept.begin() + drop, kept.end());
    std::vector<double> knots;
    for (int i = 0; i < c + order; ++i)
        knots.push_back(double(i + drop));
    return SplineResult(NewSpline(order, c, p, {}, knots), attrib, out);
}

short VcDGNReader2D::MakeEllipse(Vc2DEntity** out) {
    if (!current.Has(36, 36))
        return 1;
    const double primary = VgDgnStoredDouble(current, 36, scale),
                 secondary = VgDgnStoredDouble(current, 44, scale);
    const double rotation = VgDgnStoredAngle(current, 52);
    const VcPoint2D centre = Minus(
        VcPoint2D(VgDgnStoredDouble(current, 56, scale), VgDgnStoredDouble(current, 64, scale)),
        Origin());
    // Written as a negated range test so that NaN, which fails both comparisons, counts as bad
    // too. It bounds the size of the axes, not their sign.
    auto bad = [](double v) { return !(std::fabs(v) >= 1e-7 && std::fabs(v) <= 1e12); };
    if (bad(primary) || bad(secondary) || !Finite(centre))
        return 1;
    auto* e = new (pool_) VcEllipse(centre, rotation, primary, secondary, 0.0, 0.0);
    VS_ATTRIB attrib = VgDgnElementAttrib(current);
    e->SetAttrib(attrib);
    e->SetMBox();
    *out = e;
    return 0;
}

short VcDGNReader2D::MakeArc(Vc2DEntity** out) {
    if (!current.Has(36, 44))
        return 1;
    // A start angle and a signed sweep, both in degrees.
    const double s = VgDgnStoredAngle(current, 36), w = VgDgnStoredAngle(current, 40);
    const double primary = VgDgnStoredDouble(current, 44, scale),
                 secondary = VgDgnStoredDouble(current, 52, scale);
    const double rotation = VgDgnStoredAngle(current, 60);
    const VcPoint2D centre = Minus(
        VcPoint2D(VgDgnStoredDouble(current, 64, scale), VgDgnStoredDouble(current, 72, scale)),
        Origin());
    auto bad = [](double v) { return !(std::fabs(v) >= 1e-7 && std::fabs(v) <= 1e12); };
    if (bad(primary) || bad(secondary) || !Finite(centre))
        return 1;
    // A negative sweep is turned into the same arc run forwards: start 30 with sweep -60 becomes
    // -30 to 30.
    double from = w >= 0.0 ? s : s + w;
    double to = w >= 0.0 ? s + w : s;
    while (to > 360.0)
        to -= 360.0;
    while (from > 360.0)
        from -= 360.0;
    // Reducing the two angles separately can put the end before the start. Start 350 with sweep 20
    // gives 350 and 370, reduced to 350 and 10; the start then drops to -10 and the 20 degrees are
    // kept.
    if (to < from)
        from -= 360.0;
    VS_ATTRIB attrib = VgDgnElementAttrib(current);
    if (VgDgnSameValue(primary, secondary)) {
        *out = new (pool_) VcArc(2, centre, primary, from + rotation, to + rotation, attrib);
        return 0;
    }
    auto* e = new (pool_) VcEllipse(centre, rotation, primary, secondary, from, to);
    e->SetAttrib(attrib);
    e->SetMBox();
    *out = e;
    return 0;
}

short VcDGNReader2D::MakeText(Vc2DEntity** out) {
    if (!current.Has(36, 24))
        return 1;
    const int font = current.Byte(36);
    const double lm = current.FileInt(38) / scale, hm = current.FileInt(42) / scale;
    const double rotation = VgDgnStoredAngle(current, 46);
    const VcPoint2D origin = Minus(VgDgnFilePoint(current, 50, scale), Origin());
    const int n = std::min<int>(current.Byte(58), 200);
    std::string text;
    // The first byte tells the coding: 1 to 127 means one byte per character, anything else
    // two-byte characters behind a two-byte prefix.
    const uint8_t first = current.Byte(60);
    if (first >= 1 && first <= 127) {
        for (int i = 0; i < n && current.Has(60 + size_t(i), 1); ++i)
            text.push_back(char(current.bytes[60 + i]));
        text = text.c_str(); // up to a zero byte
    } else {
        if (n == 1)
            return 1;
        // Starts behind the prefix. The pairs are stored low byte first and are written out high
        // byte first; zero halves are left out, so 0x41 0x00 becomes the single character "A".
        for (int i = 2; i < n && current.Has(60 + size_t(i), 2); i += 2) {
            const uint8_t lo = current.bytes[60 + i], hi = current.bytes[61 + i];
            if (hi != 0)
                text.push_back(char(hi));
            if (lo != 0)
                text.push_back(char(lo));
        }
    }
    if (n == 0 || text.empty())
        return 1;
    double f1 = 0, f2 = 0, f3 = 0;
    VgDgnFontMetrics(font, &f1, &f2, &f3);
    const double r = rotation * M_PI / 180.0;
    VS_TEXT t;
    t.text = text.c_str();
    t.font = "";
    t.startPoint = VcPoint2D(0.0, 0.0);
    // Moves the insertion point along the rotated baseline by a share of the character height that
    // depends on the font.
    t.insertPoint = VcPoint2D(origin.x + f2 * hm * 0.006 * std::cos(r),
                              origin.y + f2 * hm * 0.006 * std::sin(r));
    t.height = f1 * hm * 0.006;
    // The width is expressed relative to the height: with f1 and f3 of 1, hm 1000 and lm 500, the
    // height is 6 and the factor 3 / 6 = 0.5. A zero height would divide by zero and takes 1
    // instead.
    t.widthFactor = t.height != 0.0 ? (lm * 0.006 / t.height) * f3 : 1.0;
    t.angle = rotation;
    t.adjust = 1;
    t.frameType = 0;
    t.dbcsFont = (font >= 80 && font <= 85) || font == 111 ? 0 : -1;
    if (!std::isfinite(t.height) || !std::isfinite(t.widthFactor) || !Finite(t.insertPoint))
        return 1;
    CountMissingStrokeFont(t, font);
    VS_ATTRIB attrib = VgDgnElementAttrib(current);
    attrib.lineType = 0;
    auto* e = new VcText(t, attrib);
    *out = e;
    return 0;
}

void VcDGNReader2D::CountMissingStrokeFont(const VS_TEXT& t, int font) {
    if (!VcText::HasStrokeFonts(t))
        ++replacedFonts_[font];
}

// Needs textHeight, textWidth and the colour override to be set beforehand. `element` is read as
// raw bytes up to index 64, so it must point to at least 65 of them. Returns null if an argument
// is missing or the text is empty.
VcText* VcDGNReader2D::MakeDimensionText(const char* text, const VcPoint2D* direction,
                                         const double* position, const void* element) {
    if (!text || !*text || !direction || !position || !element)
        return nullptr;
    const auto* e = static_cast<const uint8_t*>(element);
    const int elementColour = (e[35]);
    VS_ATTRIB attrib{0, 0.0, DgnColour(textColourOverride ? textColour : elementColour)};
    const int font = e[64];
    double f1 = 0, f2 = 0, f3 = 0;
    VgDgnFontMetrics(font, &f1, &f2, &f3);
    double angle = 0.0;
    VgDgnVectorAngle(*direction, &angle);
    VS_TEXT t;
    t.text = text;
    t.font = "";
    t.startPoint = VcPoint2D(0.0, 0.0);
    t.insertPoint = VcPoint2D(position[0], position[1]);
    t.height = f1 * textHeight;
    t.widthFactor = t.height != 0.0 ? textWidth / t.height * f3 : 1.0;
    t.angle = std::isfinite(angle) ? angle * 180.0 / M_PI : 0.0;
    t.adjust = 1;
    t.dbcsFont = (font >= 80 && font <= 85) || font == 111 ? 0 : -1;
    CountMissingStrokeFont(t, font);
    return new VcText(t, attrib);
}

// Applies the same font factors and text size as MakeDimensionText, so the width measured matches
// the text that is placed afterwards.
double VcDGNReader2D::MeasureText(const char* text, const void* element) {
    if (!text || !*text || !element)
        return 0.0;
    const auto* e = static_cast<const uint8_t*>(element);
    double f1 = 0, f2 = 0, f3 = 0;
    VgDgnFontMetrics(e[64], &f1, &f2, &f3);
    const double h = f1 * textHeight;
    // The negated comparison also catches NaN; the height is a divisor just below.
    if (!(h > 0.0) || !std::isfinite(h))
        return 0.0;
    VcPoint3D u(1.0, 0.0, 0.0), v(0.0, 1.0, 0.0);
    // Lays a temporary text at the origin along the x axis, so that the x extent of its box is its
    // length.
    Vc3DText measure(text, h, textWidth / h * f3, VcPoint3D(0.0, 0.0, 0.0), 0.0, 0.0, 0, 0, 0.0, &u,
                     &v, DgnColour(e[35]), 0, -1, 0);
    VcMinMax box;
    measure.GetMBox(&box);
    return box.max.x > box.min.x ? box.max.x - box.min.x : 0.0;
}

void VcDGNReader2D::DefineSharedCell() {
    if (cellDepth >= kCellDepth || !dvp::StackHasRoom())
        return;
    ++cellDepth;
    // Read now, because the first member read below replaces the definition in `current`.
    const std::string name = ElementText(164, 15);
    // The length in bytes of the members that belong to the definition: a stored word of 171 gives
    // 342 - 142 = 200. The loop below reads members until their lengths reach it, and at least
    // one.
    const long target = 2L * current.Word(36) - 142;
    long sum = 0;
    VcList members;
    VcList* outer = collecting_;
    // Converters that add entities themselves, such as the multi-line one, now deliver into this
    // cell. The previous list is put back after the loop, which lets definitions nest.
    collecting_ = &members;
    do {
        if (ReadElement() < 0)
            break;
        sum += currentLength;
        Vc2DEntity* e = nullptr;
        if (ConvertElement(&e) == 0 && e)
            members.AddTail(e);
    } while (sum < target);
    collecting_ = outer;
    auto* symbol = new VcSymbol(&members);
    members.RemoveAll();
    symbol->SetName(VcString(name.c_str()));
    symbol->SetMBox();
    sharedCells.push_back({symbol, name});
    --cellDepth;
}

short VcDGNReader2D::PlaceSharedCell(Vc2DEntity** out) {
    if (!current.Has(148, 8))
        return 1;
    // An associated origin names another element; such instances are not
    // placed.
    if (current.Byte(36) & 0x40)
        return 1;
    VS_ATTRIB attrib = VgDgnElementAttrib(current);
    const VcPoint2D origin =
        Minus(VcPoint2D(current.Raw32(148) / scale, current.Raw32(152) / scale), Origin());
    const double a = VgDgnStoredDouble(current, 76, 1.0), b = VgDgnStoredDouble(current, 84, 1.0);
    const double c = VgDgnStoredDouble(current, 92, 1.0), d = VgDgnStoredDouble(current, 100, 1.0);
    const std::string name = ElementText(164, 15);
    // The search takes the first definition of that name, so a later one with the same name is not
    // used. A definition has to come before its instances in the file.
    const auto found = std::find_if(sharedCells.begin(), sharedCells.end(),
                                    [&](const SharedCell& s) { return s.name == name; });
    if (found == sharedCells.end() || !Finite(origin))
        return 1;
    // The translation is in the third column: a cell point (x, y) lands at (a*x + b*y + origin.x,
    // c*x + d*y + origin.y).
    double m[3][3] = {{a, b, origin.x}, {c, d, origin.y}, {0.0, 0.0, 1.0}};
    // One copy of the definition serves every instance of it: the instances
    // share it, the last one to go deletes it.
    if (!found->placed)
        found->placed = new VcSymbol(found->symbol);
    auto* g = new VcGroup2D(9, VcString(name.c_str()), found->placed, m);
    g->SetAttrib(attrib);
    *out = g;
    return 0;
}

void VcDGNReader2D::FreeSharedCells() {
    // Deletes the definitions but not the `placed` copies, which belong to the groups made from
    // them and stay in the drawing after the reader is gone.
    for (SharedCell& s : sharedCells)
        delete s.symbol;
    sharedCells.clear();
}

short VcDGNReader2D::AttachReference() {
    if (!current.Has(272, 20))
        return 1;
    const std::string name = ElementText(38, kDgnReferenceNameMax);
    const VcPoint2D a = VgDgnFilePoint(current, 188, scale),
                    b = VgDgnFilePoint(current, 280, scale);
    double t[4];
    for (int i = 0; i < 4; ++i)
        t[i] = VgDgnStoredDouble(current, 200 + 8 * size_t(i), 1.0);
    // A stored scale of zero would collapse the attachment to a point and is taken as 1.
    double s = VgDgnStoredDouble(current, 272, 1.0);
    if (s == 0.0)
        s = 1.0;
    const std::string path = VgDgnResolveReference(folder, name);
    std::error_code ec;
    const std::string key =
        path.empty() ? std::string() : fs::weakly_canonical(fs::absolute(path), ec).string();
    // Refuses a file that is not found, nested too deep, past the total number of loads, already
    // open further up the chain, or for which the stack lacks room. The name is kept for
    // LeftOut().
    if (path.empty() || depth >= kDgnReferenceDepth || referenceLoads >= kDgnReferenceLoads ||
        openFiles.count(key) || !dvp::StackHasRoom()) {
        references.push_back(name);
        return 1;
    }
    // Counts loads over the whole walk and is not lowered afterwards, unlike `depth`, so many
    // small attachments side by side are bounded as well.
    ++referenceLoads;
    VcDGN attached(path.c_str(), nullptr);
    if (attached.Scan() != 0 || attached.GetDimension() != 0) {
        references.push_back(name);
        return 1;
    }
    // The nested walk runs on the same members as the outer one, so the state it replaces is saved
    // here and put back below. A new member that the walk depends on has to join both places.
    const DgnElement savedElement = current;
    const DgnElementCursor savedCursor = cursor;
    const int savedIndex = elementIndex, savedTotal = elementTotal, savedLength = currentLength;
    const double savedScale = scale;
    const VcPoint2D savedOrigin = origin;
    const std::string savedFolder = folder;
    const short level = short(current.Level());

    cursor = DgnElementCursor(&attached.GetFile().Bytes());
    elementIndex = 0;
    elementTotal = attached.GetElementCount();
    scale = attached.GetScale();
    origin = attached.GetGlobalOrigin();
    folder = fs::path(path).parent_path().string();
    // Entered for the duration of the nested walk, which stops reference cycles, and erased
    // afterwards so that the same file can be attached again elsewhere.
    openFiles.insert(key);
    ++depth;
    VcList members;
    VcList* outer = collecting_;
    collecting_ = &members;
    while (ReadElement() >= 0) {
        Vc2DEntity* e = nullptr;
        if (ConvertElement(&e) == 0 && e)
            members.AddTail(e);
    }
    collecting_ = outer;
    --depth;
    openFiles.erase(key);
    // The cursor must leave the attached file's bytes before `attached` is destroyed at the end of
    // this method.
    cursor = savedCursor;
    elementIndex = savedIndex;
    elementTotal = savedTotal;
    currentLength = savedLength;
    scale = savedScale;
    origin = savedOrigin;
    folder = savedFolder;
    current = savedElement;
    // The attached file's bytes go with it: its identifiers with them.
    idsOf_ = nullptr;

    auto* symbol = new VcSymbol(&members);
    members.RemoveAll();
    symbol->SetMBox();
    // The four stored values fill the matrix by columns, unlike those of a shared cell, and the
    // translation is not scaled. With s = 2, an identity t, a = (10, 0) and b = (100, 50), the
    // point (1, 1) goes to (92, 52).
    double m[3][3] = {
        {t[0] * s, t[2] * s, b.x - a.x}, {t[1] * s, t[3] * s, b.y - a.y}, {0.0, 0.0, 1.0}};
    auto* g = new VcGroup2D(9, VcString("Ref. File Attachment"), symbol, m);
    // The outer collecting list is back in place by now, so a reference inside an attached file
    // lands in that file's symbol and not directly in the document.
    AddToLevel(g, level);
    return 0;
}

// Draws one polyline for each profile, offset from the shared vertex path, and then the caps
// across them. Being several entities, they go through AddToLevel here and the method returns no
// entity of its own.
short VcDGNReader2D::MakeMultiLine() {
    const int profiles = std::max(0, int(int8_t(current.Byte(55))));
    const int count = std::max(0, int(int8_t(current.Byte(56))));
    const bool closed = (current.Byte(60) & 1) != 0;
    // Profiles take 8 bytes each from offset 108 and the vertices follow at 16 bytes each, so with
    // 3 profiles the vertices begin at 132.
    const size_t vertexBase = 108 + 8 * size_t(profiles);
    if (!current.Has(vertexBase, 16 * size_t(count)))
        return 1;
    const uint16_t symbology = current.Word(34);
    auto attribOf = [&](uint32_t record) {
        // Bits 16 and 18 say whether the record carries its own style and colour; otherwise the
        // element's symbology applies. The record 0x50203 has both bits set and gives style 3 and
        // colour 2.
        const int style = (record & (1u << 16)) ? int(record & 7) : (symbology & 7);
        const int colour = (record & (1u << 18)) ? int((record >> 8) & 15) : (symbology >> 8);
        return VS_ATTRIB{VgDgnLineType(style), 0.0, DgnColour(colour)};
    };
    std::vector<VcPoint2D> p;
    for (int k = 0; k < count; ++k) {
        const size_t at = vertexBase + 16 * size_t(k);
        if (current.Byte(at + 12) & 1)
            return 1; // an associated vertex names another element
        const VcPoint2D v =
            Minus(VcPoint2D(current.Raw32(at) / scale, current.Raw32(at + 4) / scale), Origin());
        // Repeated vertices are dropped because a segment without length has no direction to
        // offset from.
        if (p.empty() || !VgDgnSamePoint2D(v, p.back()))
            p.push_back(v);
    }
    const size_t m = p.size();
    // Nothing to draw, yet not a failure: the element is not counted as rejected.
    if (m < 2 || profiles == 0)
        return 0;
    std::vector<VcPoint2D> d(m - 1), n(m - 1), c(m - 1);
    for (size_t s = 0; s + 1 < m; ++s) {
        VgDgnUnit2D(VcPoint2D(p[s + 1].x - p[s].x, p[s + 1].y - p[s].y), &d[s]);
        n[s] = VcPoint2D(-d[s].y, d[s].x); // turned by +90 degrees, exactly
        VgDgnMidPoint(p[s], p[s + 1], &c[s]);
    }
    // The outermost profiles are remembered because the caps run between them.
    int lowest = -1, highest = -1;
    double low = 1e12, high = -1e12;
    for (int i = 0; i < profiles; ++i) {
        const double o = current.Raw32(108 + 8 * size_t(i)) / scale;
        if (o < low)
            low = o, lowest = i;
        if (o > high)
            high = o, highest = i;
    }
    const short level = short(current.Level());
    std::vector<VcPoint2D> outerLow, outerHigh;
    for (int i = 0; i < profiles; ++i) {
        const double o = current.Raw32(108 + 8 * size_t(i)) / scale;
        std::vector<VcPoint2D> q(m);
        auto along = [&](size_t seg, double offset) {
            VcPoint2D r;
            VgDgnOffsetPoint(&r, c[seg], n[seg], offset);
            return r;
        };
        if (closed) {
            VcPoint2D r;
            // On a closed path the first and last vertex share one corner, where the first and
            // last offset segments meet. If the lines have no usable intersection, the first
            // vertex is offset along its normal instead.
            if (VgDgnIntersectLines(d[0], d[m - 2], along(0, o), along(m - 2, o), &r) != 0)
                VgDgnOffsetPoint(&r, p[0], n[0], o);
            q[0] = r;
            q[m - 1] = r;
        } else {
            VgDgnOffsetPoint(&q[0], p[0], n[0], o);
            VgDgnOffsetPoint(&q[m - 1], p[m - 1], n[m - 2], o);
        }
        // Inner corners are mitred. For (0,0), (10,0), (10,10) and offset 1 the offset lines are y
        // = 1 and x = 9, which meet at (9, 1). Segments of the same direction have no single
        // meeting point, so the vertex is moved along the normal.
        for (size_t j = 1; j + 1 < m; ++j) {
            const bool same =
                std::fabs(d[j - 1].x - d[j].x) < 1e-5 && std::fabs(d[j - 1].y - d[j].y) < 1e-5;
            if (same ||
                VgDgnIntersectLines(d[j - 1], d[j], along(j - 1, o), along(j, o), &q[j]) != 0)
                VgDgnOffsetPoint(&q[j], p[j], n[j - 1], o);
        }
        auto* line = VcPolyline::New(int(m), q.data(), 0, &pool_);
        VS_ATTRIB attrib = attribOf(uint32_t(current.Raw32(112 + 8 * size_t(i))));
        line->SetAttrib(attrib);
        line->SetMBox();
        AddToLevel(line, level);
        if (i == lowest)
            outerLow = q;
        if (i == highest)
            outerHigh = q;
    }
    auto cap = [&](size_t at, size_t j) {
        const uint32_t record = uint32_t(current.Raw32(at));
        // Bit 21 of a cap's record switches it on. The outer paths stay empty if no offset lay
        // within the starting bounds above, and then there is nothing to index.
        if (!(record & (1u << 21)) || outerLow.empty() || outerHigh.empty())
            return;
        AddToLevel(new (pool_) VcLine(outerLow[j], outerHigh[j], attribOf(record)), level);
    };
    // The records at 72 and 76 govern the start and end caps, and the one at 80 the joints at the
    // inner vertices.
    cap(72, 0);
    cap(76, m - 1);
    for (size_t j = 1; j + 1 < m; ++j)
        cap(80, j);
    return 0;
}
