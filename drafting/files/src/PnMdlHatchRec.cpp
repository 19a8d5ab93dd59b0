// Hatch record bodies: the pattern by a small code, the angle and line
// distance in absolute units, and the loops with their edges, each edge a
// geometry body behind its mark and direction.
//
// Every edge a loop's count includes is written as one of the bodies the
// reader takes (an ellipse or Bezier edge as a B-spline, a polyline below
// save format 3 as its segments), so the count and the edges agree.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "PnMdlSections.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnHatch.h"

namespace {

constexpr std::uint8_t kMark = 0xF6;
constexpr std::int32_t kHead = 36;

struct Pattern {
    const char* name;
    std::size_t compared;
};
// The built-in patterns by code; a name is known by its first characters.
constexpr Pattern kPatterns[] = {{"ANSI31", 6},       {"ANSI32", 6}, {"ANSI33", 6},
                                 {"ANSIPELOR34", 11}, {"ANSI35", 6}, {"ANSI37", 6}};

std::int16_t PatternCode(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kPatterns); ++i)
        if (name.compare(0, kPatterns[i].compared, kPatterns[i].name) == 0)
            return static_cast<std::int16_t>(i);
    return 0;
}

PnDbHatchPatternTableRecord* PatternOf(std::int16_t code) {
    if (code < 0 || code >= static_cast<std::int16_t>(std::size(kPatterns)))
        code = 0;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbHatchPatternTable* table = model ? model->HatchPatternTable() : nullptr;
    return table ? static_cast<PnDbHatchPatternTableRecord*>(
                       table->GetAt(kPatterns[static_cast<std::size_t>(code)].name))
                 : nullptr;
}

bool Polylines() {
    return GfMdlHost().saveFormat == 3;
}

// How many edges an edge is written as (0: its curve has no body).
std::int32_t WrittenEdges(const PnGeCurve* c) {
    if (!c)
        return 0;
    switch (c->EntType()) {
    case kPeLineEnt:
    case kPeArcEnt:
    case kPeSplineEnt:
    case kPeEllipseEnt:
    case kPeBezierEnt:
        return 1;
    case kPePolylineEnt:
        return Polylines() ? 1 : static_cast<const PnGePolyline*>(c)->SegmentCount();
    default:
        return 0;
    }
}

// The mark and direction behind which a body writer puts its code and body.
void EdgeHead(short direction) {
    PsMdlBuffer& b = GfMdlBuffer();
    b.Reset();
    b.PutBytes(&kMark, 1);
    b.PutShort(direction);
}

std::uint32_t WriteEdge(PsMdlWriter& out, const HATCH_EDGE& e) {
    const PnGeCurve* c = e.curve;
    switch (c->EntType()) {
    case kPeLineEnt:
        EdgeHead(e.direction);
        return GfWriteLine(out, static_cast<const PnGeLine*>(c));
    case kPeArcEnt:
        EdgeHead(e.direction);
        return GfWriteArc(out, static_cast<const PnGeArc*>(c));
    case kPeSplineEnt:
        EdgeHead(e.direction);
        return GfWriteSpline(out, static_cast<const PnGeSpline*>(c));
    case kPeEllipseEnt: {
        std::unique_ptr<PnGeSpline> s(
            PnGeSpline::ConvElpsToSpline(*static_cast<const PnGeEllipse*>(c)));
        EdgeHead(e.direction);
        return GfWriteSpline(out, s.get());
    }
    case kPeBezierEnt: {
        PnGeSpline s;
        s.SetFromBezier(static_cast<const PnGeBezier*>(c));
        EdgeHead(e.direction);
        return GfWriteSpline(out, &s);
    }
    case kPePolylineEnt: {
        const auto* pl = static_cast<const PnGePolyline*>(c);
        if (Polylines()) {
            EdgeHead(e.direction);
            return GfWritePolyline(out, pl);
        }
        std::uint32_t written = 0;
        const int n = pl->GetCount();
        for (int k = 0; k < pl->SegmentCount(); ++k) {
            const PnGePoint a = pl->GetVertexAt(k), z = pl->GetVertexAt((k + 1) % n);
            const double bulge = pl->GetBulgeAt(k);
            EdgeHead(e.direction);
            if (std::fabs(bulge) <= gvGeoTol) {
                const PnGeLine line(a, z, kPeSegment);
                written += GfWriteLine(out, &line);
            } else {
                PnGeArc arc;
                arc.Set(a, z, bulge, kPeArc);
                written += GfWriteArc(out, &arc);
            }
        }
        return written;
    }
    default:
        return 0;
    }
}

// One edge's curve read by its code; null (and the reason) for a code no
// edge has.
std::unique_ptr<PnGeCurve> ReadEdgeCurve(PsMdlReader& in, std::int16_t code, std::int32_t& bytes) {
    if (code >= kMdlLineFirst && code <= kMdlLineLast) {
        auto line = std::make_unique<PnGeLine>();
        bytes = GfReadLine(in, *line);
        line->Set(line->StartPt(), line->EndPt(), static_cast<PeLineType>(code));
        return line;
    }
    if (code == kMdlArcRec || code == kMdlOtherArcRec || code == kMdlCircleRec) {
        auto arc = std::make_unique<PnGeArc>();
        bytes = GfReadArc(in, *arc);
        if (code == kMdlCircleRec)
            arc->Set(arc->CenterPt(), arc->Radius(), 0.0, 360.0, kPeCircle);
        return arc;
    }
    if (code == kMdlPolylineRec) {
        auto pl = std::make_unique<PnGePolyline>();
        bytes = GfReadPolyline(in, *pl);
        return pl;
    }
    if (code >= kMdlSplineFirst && code <= kMdlSplineLast) {
        auto s = std::make_unique<PnGeSpline>();
        bytes = GfReadSpline(in, *s);
        return s;
    }
    // The edge's body has no length to pass over it by.
    in.Fail("a hatch edge of code " + std::to_string(code));
    bytes = 0;
    return nullptr;
}

} // namespace

std::int32_t GfReadHatch(PsMdlReader& in, HATCH*& hatch) {
    hatch = nullptr;
    double angle = 0.0, distance = 0.0, ox = 0.0, oy = 0.0;
    std::int16_t code = 0, loops = 0;
    if (!in.Fetch(kHead, "a hatch record") || !in.Double(angle) || !in.Double(distance) ||
        !in.Short(code) || !in.Double(ox) || !in.Double(oy) || !in.Short(loops))
        return 0;
    if (loops < 0)
        return in.Fail("a hatch of " + std::to_string(loops) + " loops"), 0;
    if (!in.Count(loops, 2, "hatch loops"))
        return 0;
    PnDbHatchPatternTableRecord* pattern = PatternOf(code);
    const double spacing = pattern ? pattern->DeltaYAt(0) : 0.0;
    const double scale = std::fabs(spacing) > gvGeoTol ? distance / spacing : distance;
    auto read = std::make_unique<HATCH>(angle - 45.0, scale, pattern, 0, 1, 0, 1);
    std::vector<std::unique_ptr<HATCH_LOOP>> rings;
    std::int32_t bytes = kHead;
    for (std::int16_t l = 0; l < loops; ++l) {
        std::int16_t edges = 0;
        if (!in.Fetch(2, "a hatch loop") || !in.Short(edges))
            return 0;
        if (edges < 0)
            return in.Fail("a hatch loop of " + std::to_string(edges) + " edges"), 0;
        if (!in.Count(edges, 5, "hatch edges"))
            return 0;
        bytes += 2;
        auto loop = std::make_unique<HATCH_LOOP>();
        for (std::int16_t i = 0; i < edges; ++i) {
            std::uint8_t mark = 0;
            std::int16_t direction = 0, edgeCode = 0;
            if (!in.Fetch(5, "a hatch edge") || !in.Bytes(&mark, 1) || !in.Short(direction) ||
                !in.Short(edgeCode))
                return 0;
            if (mark != kMark)
                return in.Fail("a hatch edge without its mark"), 0;
            std::int32_t body = 0;
            std::unique_ptr<PnGeCurve> curve = ReadEdgeCurve(in, edgeCode, body);
            if (!curve || !body)
                return 0;
            bytes += 5 + body;
            if (curve->EntType() == kPeSplineEnt) {
                PnGePoint lo, hi;
                curve->GetMBox(lo, hi);
                // A spline spanning the largest float is a placeholder.
                if (std::fabs((hi.x - lo.x) - static_cast<double>(FLT_MAX)) <= gvGeoTol)
                    continue;
            }
            loop->AddEntityToHatchEdge(curve.release(), direction);
        }
        rings.push_back(std::move(loop));
    }
    // The first loop is the outer one; the others keep the file's order.
    if (!rings.empty())
        read->AddLoopAt(1, rings.front().release());
    for (std::size_t i = rings.size(); i-- > 1;)
        read->AddLoopAt(0, rings[i].release());
    hatch = read.release();
    return bytes;
}

std::uint32_t GfWriteHatch(PsMdlWriter& out, HATCH* hatch) {
    if (!hatch)
        return 0;
    const PnDbHatchPatternTableRecord* pattern = hatch->pattern;
    const std::string name = pattern ? pattern->Name() : std::string("ANSI31");
    std::int16_t code = PatternCode(name);
    PnGePoint origin = pattern && pattern->NumOfPatLines() > 0 ? pattern->OriginAt(0) : PnGePoint();
    double angle = hatch->angle + 45.0;
    double distance = hatch->scale * (pattern ? pattern->DeltaYAt(0) : 1.0);
    if (hatch->usePattern != 1) {
        angle = hatch->angle;
        distance = hatch->scale;
        origin = PnGePoint();
        code = hatch->crossHatch ? 5 : 0;
    }
    const std::vector<const HATCH_LOOP*> loops = hatch->Loops();
    PsMdlBuffer& b = GfMdlBuffer();
    b.PutShort(kMdlHatchRec);
    b.PutDouble(angle);
    b.PutDouble(distance);
    b.PutShort(code);
    b.PutDouble(origin.x);
    b.PutDouble(origin.y);
    b.PutShort(static_cast<std::int16_t>(loops.size()));
    std::uint32_t written = out.Write(b);
    for (const HATCH_LOOP* loop : loops) {
        std::int32_t count = 0;
        for (const auto& e : loop->edges)
            count += WrittenEdges(e->curve);
        b.Reset();
        b.PutShort(static_cast<std::int16_t>(count));
        written += out.Write(b);
        for (const auto& e : loop->edges) {
            if (WrittenEdges(e->curve))
                written += WriteEdge(out, *e);
            else
                GfMdlLeftOut("hatch edge");
        }
    }
    b.Reset();
    return written;
}
