// The dimension element: its fields, points and texts decoded into the
// state the converters share, its points placed (those tied to other
// elements through the file's identifiers), the text records every
// dimension is built from, and the dispatch by dimension type.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "VcDGNReader2D.h"
#include "cellplan/VcDGN.h"
#include "flatwork/FwDimText.h"
#include "flatwork/VcDim.h"

using namespace cellplan::detail;

namespace {

// Decodes the current dimension element into dim_, places its points and passes them to the
// converter for its type. MakeDimension runs the sequence: decode, reset dim_, ReadDimParams,
// place the points, dispatch. The order matters because the converters and the text helpers read
// dim_ and the text size without checking them again. Associated points go through
// ResolveAssocPoint, which finds the named elements in an identifier index kept between calls and
// computes the point from their geometry. MakeDimTextRecords and MakeDimText are then called back
// by the converters to build each text.
constexpr double kFraction = 1.0 / 2147483647.0;

bool Finite(VcPoint2D p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A unit label: its two characters, or the first alone before a blank.
std::string Label(const char* two) {
    std::string s;
    if (two[0] != '\0')
        s.push_back(two[0]);
    // The second character is looked at only when the first is not the terminator, so an empty
    // label is never read past its end.
    if (two[0] != '\0' && two[1] != '\0' && two[1] != ' ')
        s.push_back(two[1]);
    return s;
}

bool VertexElement(int type) {
    // These are the types whose data ElementSegment reads as a count at byte 36 followed by points
    // of 8 bytes each from byte 38.
    return type == 4 || type == 6 || type == 11 || type == 13 || type == 22;
}

} // namespace

void VcDGNReader2D::AddDimEntity(Vc2DEntity* e) {
    // Attributes and level come from the element being converted, so all the parts of one
    // dimension share them. The attributes are set before the bounding box is computed and before
    // the entity is handed over.
    VS_ATTRIB a = VgDgnElementAttrib(current);
    e->SetAttrib(a);
    e->SetMBox();
    AddToLevel(e, short(current.Level()));
}

void VcDGNReader2D::SetDimArrowKinds(short first, short second) {
    dim_.firstArrow = first;
    dim_.secondArrow = second;
}

void VcDGNReader2D::ReadDimParams() {
    const DgnDimRecord& r = dim_.record;
    // Types 2 and 3 use fixed kinds in place of the file's terminator, type 3 only at its first
    // end. MakeSegmentDims changes the kinds again after the first segment of a type 3 chain.
    const short t = dim_.Terminator();
    if (r.type == 2)
        SetDimArrowKinds(2, 2);
    else if (r.type == 3)
        SetDimArrowKinds(3, t);
    else
        SetDimArrowKinds(t, t);
    // Dividing by the reader's scale turns file units into drawing units, so a stored height of
    // 2500 at a scale of 1000 becomes 2.5. dim_.scale below is a different number, the dimension's
    // own factor, which multiplies the measured value.
    textWidth = r.textWidth / scale;
    textHeight = r.textHeight / scale;
    textColour = r.textColour;
    textColourOverride = r.alternateColour ? 1 : 0;
    dim_.scale = r.scale;
    for (int i = 0; i < 9; ++i)
        dim_.g[i] = r.geometry[i] / scale;
    // Both the flag and the stored values are needed. Otherwise the two tolerances keep what the
    // fresh DgnDimState gave them and are not read.
    dim_.tolerance = (r.flags & kDimTolerance) && r.hasTolerance;
    if (dim_.tolerance) {
        dim_.lowerTolerance = r.lowerTolerance / scale;
        dim_.upperTolerance = r.upperTolerance / scale;
    }
    // The dimension's own units count only with a positive number of sub-units. Otherwise the
    // document's are used, with 1 in place of a count that is not positive, so the value is always
    // above zero.
    if (r.hasUnits && r.blockSubUnits > 0) {
        dim_.units.subUnits = double(r.blockSubUnits);
        dim_.units.master = Label(r.blockMaster);
        dim_.units.sub = Label(r.blockSub);
    } else {
        dim_.units.subUnits = document->subUnits > 0 ? double(document->subUnits) : 1.0;
        dim_.units.master = Label(document->masterUnitName);
        dim_.units.sub = Label(document->subUnitName);
    }
}

short VcDGNReader2D::GetDimPointText(int index, const DgnDimPoint** out) const {
    *out = nullptr;
    // The pointer handed back reaches into dim_.record.points and stays good only until dim_ is
    // replaced by the next dimension. On failure it is null.
    if (index < 0 || size_t(index) >= dim_.record.points.size())
        return 1;
    const DgnDimPoint& p = dim_.record.points[size_t(index)];
    if (!p.hasText)
        return 1;
    *out = &p;
    return 0;
}

bool VcDGNReader2D::IsLeftward(VcPoint2D g) {
    double a = 0.0;
    VgDgnVectorAngle(g, &a);
    // The small margin is added at both limits so that vertical text reads upward. A direction of
    // exactly 90 degrees is kept, while 270 counts as leftward and is turned to 90 by the callers,
    // just as 180 becomes 0.
    return a > (90.0 + 1e-7) * M_PI / 180.0 && a < (270.0 + 1e-7) * M_PI / 180.0;
}

short VcDGNReader2D::MakeDimension() {
    DgnDimRecord r;
    const DgnDimDecode status = DgnDecodeDimension(current, &r);
    if (status != DgnDimDecode::Ok) {
        DimLeftOut(std::string("damaged, ") + DgnDimDecodeText(status));
        return 1;
    }
    // Starting from a fresh state keeps arrow kinds, tolerances and distances of the previous
    // dimension out of this one. The record has to be in place before ReadDimParams, which reads
    // everything from it.
    dim_ = DgnDimState{};
    dim_.record = std::move(r);
    ReadDimParams();
    // The negated test also catches a NaN height. The height must be positive because
    // MakeDimTextRecords divides by it to get the width factor.
    if (!(textHeight > 0.0) || !std::isfinite(textHeight) || !std::isfinite(textWidth)) {
        DimLeftOut("with a text of no height");
        return 1;
    }
    const size_t n = dim_.record.points.size();
    std::vector<VcPoint2D> p(n);
    std::vector<double> o(n);
    for (size_t i = 0; i < n; ++i) {
        const DgnDimPoint& q = dim_.record.points[i];
        if (q.flags & kPointAssociated) {
            // An associated point holds identifiers in x and y, not coordinates, so it must not
            // reach the scaling below. One point that cannot be resolved drops the whole
            // dimension.
            if (ResolveAssocPoint(&p[i], q) != 0) {
                DimLeftOut("with an associated point that names no element it can lie on");
                return 1;
            }
        } else if (i > 0 && (q.flags & kPointRelative)) {
            // The position is relative to the first point, already placed by now. That point has
            // the origin taken off, so it is not subtracted again. With p[0] at (10,5) and a
            // scaled offset of (3,0), the point is (13,5). A relative flag on point 0 itself is
            // ignored and the point read as absolute.
            p[i] = VcPoint2D(p[0].x + q.x / scale, p[0].y + q.y / scale);
        } else {
            const VcPoint2D origin = Origin();
            p[i] = VcPoint2D(q.x / scale - origin.x, q.y / scale - origin.y);
        }
        o[i] = q.offset / scale;
    }
    const int count = int(n);
    // The converters check the count themselves before reading any point, so an element with no
    // points can be passed on here.
    switch (dim_.record.type) {
    case 1:
    case 2:
    case 3:
        return MakeLinearDims(p.data(), o.data(), count);
    case 4:
        return MakeStackedLinearDims(p.data(), o.data(), count);
    case 5:
        return MakeAngleChain(p.data(), o.data(), count);
    case 6:
    case 9:
    case 50:
    case 51:
        return MakeAngleDims(p.data(), o.data(), count);
    case 7:
        return MakeAngleStack(p.data(), o.data(), count);
    case 11:
    case 17:
        return MakeRadiusDim(p.data(), o.data(), count);
    case 12:
    case 18:
        return MakeDiameterDim(p.data(), o.data(), count);
    case 13:
        return MakeParallelDiameterDim(p.data(), o.data(), count);
    case 15:
        // A type 15 dimension whose first offset is not zero is drawn like a chain. With no offset
        // its line passes through the first point, and only the first two points are measured.
        if (count > 0 && std::fabs(o[0]) >= 1e-7)
            return MakeLinearDims(p.data(), o.data(), count);
        return MakeCustomLinearDim(p.data(), o.data(), count);
    case 19:
        return MakeCentreMark(p.data(), count);
    case 52:
        return MakeLabelLine(p.data(), count);
    case 53:
        return MakeNote(p.data(), o.data(), count);
    default:
        DimLeftOut("of dimension type " + std::to_string(dim_.record.type) +
                   ", which this reader does not convert");
        return 1;
    }
}

// ---- text records ----------------------------------------------------------------------

void VcDGNReader2D::MakeDimTextRecords(_ARROW* arrow, _D_BUFFER* buffer, _D_T_VALUE* value,
                                       _D_T_RATIO* ratios, double measured, int pointIndex) {
    // Fills the four records one text needs. The main text is the replacing one if there is any,
    // else the measured value, and the tolerance texts follow from the flags. measured must
    // already be scaled by the caller.
    const DgnDimRecord& r = dim_.record;
    *arrow = _ARROW{dim_.firstArrow, dim_.secondArrow, 0, 0, dim_.g[5]};
    const DgnDimPoint* replacement = nullptr;
    const DgnDimPoint* pair = nullptr;
    auto look = [&](int i) {
        const DgnDimPoint* q = nullptr;
        if (GetDimPointText(i, &q) != 0)
            return;
        if (q->flags & kPointReplaces)
            replacement = q;
        // Comparing against the whole mask requires every bit of it to be set, where a plain test
        // would accept just one.
        if ((q->flags & kPointTolerancePair) == kPointTolerancePair)
            pair = q;
    };
    // A segment of a chain or stack looks only at its own point, so a text typed for one segment
    // does not spread to the others. When all the points are searched, the last match wins.
    if (pointIndex >= 1)
        look(pointIndex);
    else
        for (int i = 0; i < int(r.points.size()); ++i)
            look(i);

    const DgnDimFormat format(r, dim_.units);
    const bool angular = DgnDimFormat::IsAngular(r.type);
    *buffer = _D_BUFFER{};
    if (replacement)
        buffer->value = replacement->text;
    else if (DgnDimFormat::IsMarked(r.type))
        buffer->value = format.FormatMarkedValue(measured);
    else
        buffer->value = format.FormatLengthValue(measured);

    *value = _D_T_VALUE{};
    bool limits = false;
    if (dim_.tolerance) {
        const double u = dim_.upperTolerance, l = dim_.lowerTolerance;
        if (r.flags & kDimLimits) {
            // Limits of an angle are angles: a length text would leave the
            // angle with no text at all.
            limits = true;
            // With a measured value of 100, an upper tolerance of 0.5 and a lower of 0.2, the
            // texts are made from 100.5 and 99.8. The main text is emptied since the two limits
            // take its place, even if a point carried a replacement.
            const double high = measured + u, low = measured - l;
            buffer->upper =
                angular ? format.FormatMarkedValue(high) : format.FormatLengthValue(high);
            buffer->lower = angular ? format.FormatMarkedValue(low) : format.FormatLengthValue(low);
            buffer->value.clear();
            value->flags = 12;
            value->upperTolValue = high;
            value->lowerTolValue = low;
        } else if (pair) {
            // The file's own two texts are used as they stand, so no numeric tolerances are stored
            // with them.
            buffer->upper = pair->text;
            buffer->lower = pair->second;
            value->flags = 8;
        } else if (std::fabs(std::fabs(u) - std::fabs(l)) >= 1e-7) {
            buffer->upper = "+" + format.FormatLengthValue(std::fabs(u));
            buffer->lower = "-" + format.FormatLengthValue(std::fabs(l));
            value->flags = 8;
            value->upperTolValue = std::fabs(u);
            value->lowerTolValue = std::fabs(l);
        } else {
            buffer->upper =
                std::string(1, VD_DIM_PLUS_MINUS_MARK) + format.FormatLengthValue(std::fabs(u));
            value->flags = 4;
            value->upperTolValue = std::fabs(u);
        }
    }
    // An angular dimension keeps its tolerance only as limits. Any other texts built above are
    // lengths, so they are cleared together with the flags and values.
    if (angular && !limits) {
        value->flags = 0;
        buffer->upper.clear();
        buffer->lower.clear();
        value->upperTolValue = value->lowerTolValue = 0.0;
    }
    // The file's own colour index: the dimension draws its text in that
    // colour of the file's table.
    const int index = textColourOverride ? (textColour & 0xff) : (current.Word(34) >> 8);
    value->colorId = short(index);
    double f1 = 0.0, f2 = 0.0, f3 = 0.0;
    VgDgnFontMetrics(r.font, &f1, &f2, &f3);
    // This is the ratio of width to height, corrected by the font's first metric: a text 3 wide
    // and 4 high gives 0.75 when that metric is 1.
    value->widthFactor = textWidth / textHeight * f1;
    value->height = textHeight;
    // This height only fills the field for now. MakeDimText replaces it with the measured one.
    value->boxHeight = textHeight;
    value->readerWord = 4;
    *ratios = _D_T_RATIO{value->flags == 8 ? 0.5 : 0.7, 0.0, 0.5, 0.0, 0.0, 0.1, 0.1};
}

_DTEXT* VcDGNReader2D::MakeDimText(VcPoint2D position, double angle, short location, _D_BUFFER& b,
                                   _D_T_VALUE& v, _D_T_RATIO& ratios) {
    // The box is measured first because its width and height decide the four corners, and these
    // must be in v before VgMakeTextAttribute is given it. The corner offsets are relative, so
    // position is added to each.
    double w = 0.0, h = 0.0;
    VgFindComplexTextBoxWH(v.flags, b.value.c_str(), b.upper.c_str(), b.lower.c_str(), "", "",
                           v.widthFactor, v.height, &w, &h, &ratios, &v);
    v.boxWidth = w;
    v.boxHeight = h;
    VcPoint2D rel[4];
    VgFindTextBoxPoints(angle, w, h, rel, location, dim_.g[2]);
    for (int i = 0; i < 4; ++i)
        v.corners[i] = VcPoint2D(position.x + rel[i].x, position.y + rel[i].y);
    _DTEXT* t = VgMakeTextAttribute(position, angle, &b, &v, &ratios, 1);
    t->textFixed = 1;
    t->ownColour = 0x01000000u | DgnColour(v.colorId);
    if (VgDimTolMode(v.flags) == VD_TOL_LIMITS) {
        // The limits as the file's settings wrote them, not read back as
        // numbers (a decimal comma or unit labels would not survive that).
        std::free(t->upperTol);
        std::free(t->lowerTol);
        t->upperTol = G_DupString(b.upper.c_str());
        t->lowerTol = G_DupString(b.lower.c_str());
    }
    return t;
}

// ---- associations ----------------------------------------------------------------------

short VcDGNReader2D::FindElementById(int64_t id, DgnElement* out, std::vector<uint8_t>& scratch) {
    const DgnBytes* bytes = cursor.Source();
    if (!bytes)
        return 1;
    // The index is built on the first lookup and again when the cursor reads from different bytes,
    // so later associations in the same file cost only a search.
    if (idsOf_ != bytes || !ids_.Built()) {
        // The walk's own stretch stays: the element being converted lies in it.
        const size_t at = cursor.Offset();
        // The lower bound is clamped to 0 because size_t has no negative values: an offset smaller
        // than kReach would wrap round to a huge number.
        ids_.Build(*bytes, at > DgnElementCursor::kReach ? at - DgnElementCursor::kReach : 0,
                   at + DgnElementCursor::kReach);
        idsOf_ = bytes;
    }
    // Callers keep the scratch bytes next to the element and alive for as long as they use it. A
    // second element needs a scratch vector of its own.
    return ids_.Find(id, out, scratch) ? 0 : 1;
}

bool VcDGNReader2D::ElementSegment(const DgnElement& e, int v, bool lineEndsAtV, VcPoint2D* p0,
                                   VcPoint2D* p1) {
    const VcPoint2D origin = Origin();
    auto at = [&](size_t offset) {
        const VcPoint2D p = VgDgnFilePoint(e, offset, scale);
        return VcPoint2D(p.x - origin.x, p.y - origin.y);
    };
    if (e.Type() == 3) {
        if (!e.Has(36, 16))
            return false;
        *p0 = at(36);
        *p1 = at(44);
        // A plain line has only one segment, so a nonzero v stands for its far end. Making both
        // points equal gives that end for every fraction along the segment.
        if (lineEndsAtV && v != 0)
            *p0 = *p1;
        return true;
    }
    if (!VertexElement(e.Type()))
        return false;
    // A segment needs the vertex after v too, so with 4 vertices v may be 0 to 2. Segment 2 then
    // takes bytes 54 to 69. The length is checked as well, since the stored count may promise more
    // points than the element holds.
    const int count = int16_t(e.Word(36));
    if (v < 0 || v > count - 2 || !e.Has(38 + 8 * size_t(v), 16))
        return false;
    *p0 = at(38 + 8 * size_t(v));
    *p1 = at(46 + 8 * size_t(v));
    return true;
}

short VcDGNReader2D::AssocIntersection(VcPoint2D* out, const DgnElement& a, const DgnElement& b) {
    VcPoint2D a0, a1, b0, b1;
    if (a.Type() != 3 || b.Type() != 3 || !ElementSegment(a, 0, false, &a0, &a1) ||
        !ElementSegment(b, 0, false, &b0, &b1))
        return 1;
    const VcPoint2D da(a1.x - a0.x, a1.y - a0.y), db(b1.x - b0.x, b1.y - b0.y);
    // Lines without length are refused before being turned into unit vectors, which would divide
    // by zero.
    if (!(std::hypot(da.x, da.y) > 0.0) || !(std::hypot(db.x, db.y) > 0.0))
        return 1;
    VcPoint2D ua, ub;
    VgDgnUnit2D(da, &ua);
    VgDgnUnit2D(db, &ub);
    // Only directions and starting points are passed on, so the crossing may lie beyond the ends
    // of either drawn line.
    return VgDgnIntersectLines(ua, ub, a0, b0, out) == 0 ? 0 : 1;
}

int VcDGNReader2D::AssocOnElement(VcPoint2D* out, const DgnDimPoint& q, const DgnElement& e) {
    const DgnElement& d = current;
    // Offsets from here on count from this point's place in the dimension element d, while e is
    // the element the point lies on.
    const size_t at = q.at;
    switch (q.assocKind) {
    case 1:
    case 6: {
        double f = 0.0;
        int v = 0;
        if (q.assocKind == 1) {
            // Kind 1 stores the position along the segment as a fraction of two whole numbers, so
            // 1 over 2 is the midpoint. A zero denominator is refused before the division.
            const int num = int16_t(d.Word(at + 6)), den = int16_t(d.Word(at + 8));
            if (den == 0)
                return 1;
            f = double(num) / double(den);
            v = int16_t(d.Word(at + 4));
        } else {
            // Kind 6 stores the fraction as a 32-bit integer against its largest value, so
            // 1073741824 comes out as about 0.5.
            f = d.Raw32(at + 4) * kFraction;
            v = int16_t(d.Word(at + 8));
        }
        VcPoint2D p0, p1;
        if (!ElementSegment(e, v, true, &p0, &p1))
            return 1;
        *out = VcPoint2D(p0.x + f * (p1.x - p0.x), p0.y + f * (p1.y - p0.y));
        return 0;
    }
    case 3: {
        // The angles as the arc and ellipse converters read them, so the
        // point lies on the drawn curve.
        double start = 0.0, sweep = 360.0, a = 0.0, b = 0.0, rotation = 0.0;
        VcPoint2D centre;
        if (e.Type() == 15 && e.Has(36, 36)) {
            a = VgDgnStoredDouble(e, 36, scale);
            b = VgDgnStoredDouble(e, 44, scale);
            rotation = VgDgnStoredAngle(e, 52);
            centre = VcPoint2D(VgDgnStoredDouble(e, 56, scale), VgDgnStoredDouble(e, 64, scale));
        } else if (e.Type() == 16 && e.Has(36, 44)) {
            start = VgDgnStoredAngle(e, 36);
            sweep = VgDgnStoredAngle(e, 40);
            // A stored sweep of zero stands for the full turn. Left at 0, it would put the end
            // point on the start, which happens to be the same place on a closed ellipse but not
            // the same parameter.
            if (sweep == 0.0)
                sweep = 360.0;
            a = VgDgnStoredDouble(e, 44, scale);
            b = VgDgnStoredDouble(e, 52, scale);
            rotation = VgDgnStoredAngle(e, 60);
            centre = VcPoint2D(VgDgnStoredDouble(e, 64, scale), VgDgnStoredDouble(e, 72, scale));
        } else {
            return 1;
        }
        const VcPoint2D origin = Origin();
        centre = VcPoint2D(centre.x - origin.x, centre.y - origin.y);
        const int key = int16_t(d.Word(at + 8));
        // The stored angle becomes degrees, so 32400000 gives 90. It is used only when the key is
        // not 1, 2 or 3, which pick the centre, the start and the end.
        double t = d.FileInt(at + 4) / 360000.0;
        if (key == 1) {
            *out = centre;
            return Finite(*out) ? 0 : 1;
        }
        if (key == 2)
            t = start;
        else if (key == 3)
            t = e.Type() == 15 ? 0.0 : start + sweep;
        // t is the ellipse's parameter before rotation, not the direction seen from the centre.
        // With a = 10, b = 5 and a rotation of 90, t = 0 gives a point 10 above the centre. With
        // no rotation, t = 90 gives one 5 above it.
        const double tr = t * M_PI / 180.0, fr = rotation * M_PI / 180.0;
        *out =
            VcPoint2D(centre.x + a * std::cos(tr) * std::cos(fr) - b * std::sin(tr) * std::sin(fr),
                      centre.y + a * std::cos(tr) * std::sin(fr) + b * std::sin(tr) * std::cos(fr));
        // Values stored in the file can produce a result that is not finite, and such a point is
        // treated as unresolved.
        return Finite(*out) ? 0 : 1;
    }
    case 7: {
        if (e.Type() != 2 || !e.Has(84, 8))
            return 1;
        const VcPoint2D p = VgDgnFilePoint(e, 84, scale), origin = Origin();
        *out = VcPoint2D(p.x - origin.x, p.y - origin.y);
        return 0;
    }
    default:
        return 1;
    }
}

int VcDGNReader2D::ResolveAssocPoint(VcPoint2D* out, const DgnDimPoint& q) {
    DgnElement first;
    std::vector<uint8_t> firstBytes;
    if (FindElementById(q.x, &first, firstBytes) != 0)
        return 1;
    // Kind 2 is the crossing of two lines, and y then holds the second identifier. The other kinds
    // need only the element named by x.
    if (q.assocKind == 2) {
        DgnElement second;
        std::vector<uint8_t> secondBytes;
        if (FindElementById(q.y, &second, secondBytes) != 0)
            return 1;
        return AssocIntersection(out, first, second);
    }
    return AssocOnElement(out, q, first);
}
