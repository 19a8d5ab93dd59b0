// Bodies of the plain geometry records: point, line, arc, ellipse,
// polyline and B-spline.
#include <memory>

#include "PnMdlSections.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbPosition.h"

namespace {

// Stops at the first number that cannot be read and leaves the rest of v unset, so callers must
// not use v after false.
bool Doubles(PsMdlReader& in, double* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!in.Double(v[i]))
            return false;
    return true;
}

// Writes what the buffer holds and empties it for the next piece.
std::uint32_t Flush(PsMdlWriter& out, PsMdlBuffer& b) {
    // The length is kept before the reset so that callers can add up the pieces of a record.
    const std::uint32_t n = out.Write(b);
    b.Reset();
    return n;
}

} // namespace

// Like the other readers here, gives the body's length, or 0 on failure with the target left
// unchanged. The record mark is not part of it: 2 bytes of type and 16 of coordinates make 18,
// while the writer puts out 20.
std::int32_t GfReadPoint(PsMdlReader& in, PnGePosition& position) {
    std::int16_t type = 0;
    double xy[2];
    if (!in.Fetch(18, "a point record") || !in.Short(type) || !Doubles(in, xy, 2))
        return 0;
    position.Set(xy[0], xy[1], static_cast<PePointType>(type));
    return 18;
}

std::int32_t GfReadLine(PsMdlReader& in, PnGeLine& line) {
    double v[4];
    if (!in.Fetch(32, "a line record") || !Doubles(in, v, 4))
        return 0;
    // The body has no room for the line's type, which the writer uses as the mark, so the line is
    // set as a segment here.
    line.Set(PnGePoint(v[0], v[1], 0.0), PnGePoint(v[2], v[3], 0.0), kPeSegment);
    return 32;
}

std::int32_t GfReadArc(PsMdlReader& in, PnGeArc& arc) {
    double v[5];
    if (!in.Fetch(40, "an arc record") || !Doubles(in, v, 5))
        return 0;
    // Circles and arcs have the same body and differ only in their mark; this sets an arc for
    // either.
    arc.Set(PnGePoint(v[0], v[1], 0.0), v[2], v[3], v[4], kPeArc);
    return 40;
}

std::int32_t GfReadEllipse(PsMdlReader& in, PnGeEllipse& ellipse) {
    double v[7];
    if (!in.Fetch(56, "an ellipse record") || !Doubles(in, v, 7))
        return 0;
    // Axis angle, major radius, minor radius, start and end angle, in the order the writer puts
    // them.
    ellipse.Set(PnGePoint(v[0], v[1], 0.0), v[2], v[3], v[4], v[5], v[6]);
    return 56;
}

std::int32_t GfReadPolyline(PsMdlReader& in, PnGePolyline& polyline) {
    std::int16_t closed = 0;
    std::int32_t n = 0;
    if (!in.Fetch(6, "a polyline record") || !in.Short(closed) || !in.Long(n))
        return 0;
    if (n > PnDbPolyline::kMaxVertices)
        return in.Fail("a polyline of " + std::to_string(n) + " vertices"), 0;
    // The count is checked before any memory is taken. 24 is what a vertex costs in the file: 8
    // for its bulge and 16 for its point, with all bulges stored ahead of all points.
    if (!in.Count(n, 24, "polyline vertices") ||
        !in.Fetch(std::int64_t{8} * n, "a polyline record"))
        return 0;
    const auto count = static_cast<std::size_t>(n);
    // At least one element, so an empty polyline still gets real arrays.
    auto bulges = std::make_unique<double[]>(count ? count : 1);
    auto vertices = std::make_unique<PnGePoint[]>(count ? count : 1);
    if (!Doubles(in, bulges.get(), n) || !in.Fetch(std::int64_t{16} * n, "a polyline record"))
        return 0;
    for (std::size_t i = 0; i < count; ++i) {
        double xy[2];
        if (!Doubles(in, xy, 2))
            return 0;
        vertices[i] = PnGePoint(xy[0], xy[1], 0.0);
    }
    // The arrays are let go only now that everything has been read; on the earlier returns they
    // free themselves. From here the polyline owns them.
    polyline = PnGePolyline(n, vertices.release(), bulges.release(), closed);
    // For three vertices this is 6 + 72 = 78 bytes.
    return 6 + 24 * n;
}

std::int32_t GfReadSpline(PsMdlReader& in, PnGeSpline& spline) {
    std::int32_t k = 0;
    std::int32_t n = 0;
    if (!in.Fetch(8, "a B-spline record") || !in.Long(k) || !in.Long(n))
        return 0;
    // The curve keeps its order and count in 16 bits.
    if (k < 1 || k > PnGeSpline::kMaxOrder || n < 0 || n > INT16_MAX)
        return in.Fail("a B-spline of order " + std::to_string(k) + " with " + std::to_string(n) +
                       " control points"),
               0;
    // The file holds k + n knots, which is at least one, as k is at least 1.
    const std::int32_t knots = k + n;
    if (!in.Count(n, 24, "B-spline control points") ||
        !in.Fetch(std::int64_t{8} * knots, "a B-spline record"))
        return 0;
    // The curve holds at least `order` control points.
    const std::int32_t held = n > k ? n : k;
    auto t = std::make_unique<double[]>(static_cast<std::size_t>(held + k));
    if (!Doubles(in, t.get(), knots))
        return 0;
    // Fills up a curve with fewer control points than its order by repeating the last knot. With k
    // = 4 and n = 2 the file has 6 knots and held is 4, so t has 8 places and the last two take
    // t[5]. The control points beyond n keep their default values.
    for (std::int32_t i = knots; i < held + k; ++i)
        t[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(knots - 1)];
    auto controls = std::make_unique<PnGeControl[]>(static_cast<std::size_t>(held));
    if (!in.Fetch(std::int64_t{24} * n, "a B-spline record"))
        return 0;
    for (std::int32_t i = 0; i < n; ++i) {
        double v[3];
        if (!Doubles(in, v, 3))
            return 0;
        // The three numbers are x, y and w, as the writer puts them.
        controls[static_cast<std::size_t>(i)].Set(v[0], v[1], v[2], 0.0);
    }
    PnGeSpline read(static_cast<short>(k), static_cast<short>(n), t.release(), controls.release(),
                    kMdlSplineFirst);
    read.Reparameterize();
    spline = read;
    // Counts only what the file holds, not the filling: k = 4 and n = 2 give 8 + 48 + 48 = 104.
    return 8 + 8 * knots + 24 * n;
}

std::uint32_t GfWritePoint(PsMdlWriter& out, const PnDbPosition* point) {
    // The shared buffer must come in empty: it is not reset here, and anything already in it would
    // go out ahead of the mark. The same holds for the other writers.
    PsMdlBuffer& b = GfMdlBuffer();
    b.PutShort(kMdlPointRec);
    b.PutShort(static_cast<std::int16_t>(point->PointType()));
    GfMdlPutXY(b, point->Position().Point());
    return out.Write(b);
}

std::uint32_t GfWriteLine(PsMdlWriter& out, const PnGeLine* line) {
    PsMdlBuffer& b = GfMdlBuffer();
    // The line's type stands in the place of the record mark.
    b.PutShort(static_cast<std::int16_t>(line->LineType()));
    GfMdlPutXY(b, line->StartPt());
    GfMdlPutXY(b, line->EndPt());
    return out.Write(b);
}

std::uint32_t GfWriteArc(PsMdlWriter& out, const PnGeArc* arc) {
    PsMdlBuffer& b = GfMdlBuffer();
    // A full circle has its own mark but still writes both angles, so the body keeps its 40 bytes.
    b.PutShort(arc->ArcType() == kPeCircle ? kMdlCircleRec : kMdlArcRec);
    GfMdlPutXY(b, arc->CenterPt());
    b.PutDouble(arc->Radius());
    b.PutDouble(arc->StartAngle());
    b.PutDouble(arc->EndAngle());
    return out.Write(b);
}

std::uint32_t GfWriteEllipse(PsMdlWriter& out, const PnGeEllipse* ellipse) {
    PsMdlBuffer& b = GfMdlBuffer();
    b.PutShort(kMdlEllipseRec);
    GfMdlPutXY(b, ellipse->CenterPt());
    b.PutDouble(ellipse->MajorAxisAng());
    b.PutDouble(ellipse->MajorRadius());
    b.PutDouble(ellipse->MinorRadius());
    b.PutDouble(ellipse->StartAngle());
    b.PutDouble(ellipse->EndAngle());
    return out.Write(b);
}

std::uint32_t GfWritePolyline(PsMdlWriter& out, const PnGePolyline* polyline) {
    PsMdlBuffer& b = GfMdlBuffer();
    const std::int32_t n = polyline->GetCount();
    b.PutShort(kMdlPolylineRec);
    b.PutShort(polyline->ClosedFlag());
    b.PutLong(n);
    // Goes out in the pieces the reader fetches: the counts, then all bulges, then all vertices.
    std::uint32_t written = Flush(out, b);
    for (std::int32_t i = 0; i < n; ++i)
        b.PutDouble(polyline->GetBulgeAt(i));
    written += Flush(out, b);
    for (std::int32_t i = 0; i < n; ++i)
        GfMdlPutXY(b, polyline->GetVertexAt(i));
    return written + Flush(out, b);
}

std::uint32_t GfWriteSpline(PsMdlWriter& out, const PnGeSpline* spline) {
    PsMdlBuffer& b = GfMdlBuffer();
    const std::int32_t k = spline->Order();
    const std::int32_t n = spline->Count();
    b.PutShort(kMdlSplineFirst);
    b.PutLong(k);
    b.PutLong(n);
    std::uint32_t written = Flush(out, b);
    // The reader takes the knots to 0..1: the file holds them as it will
    // give them back.
    PnGeSpline knots(*spline);
    // Done on a copy, so saving does not change the knots of the curve in the drawing.
    knots.Reparameterize();
    for (std::int32_t i = 0; i < k + n; ++i)
        b.PutDouble(knots.KnotAt(i));
    written += Flush(out, b);
    for (std::int32_t i = 0; i < n; ++i) {
        const PnGeControl& c = spline->ControlAt(i);
        b.PutDouble(c.x);
        b.PutDouble(c.y);
        b.PutDouble(c.w);
    }
    return written + Flush(out, b);
}
