// Bodies of the annotation dimensions: label, chamfer, leader, coordinate
// table and ordinate entry. Each follows the dimension's common part as a
// write of its own; every reader takes its fixed part, checks the counts
// and lengths in it, then takes the rest.
#include <algorithm>
#include <cstring>
#include <string>

#include "pnfiling/PnMdlDimData.h"
#include "PnMdlSections.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimOrdinate.h"

namespace {

constexpr std::int32_t kLabelBytes = 66;
constexpr std::int32_t kChamferBytes = 76;
constexpr std::int32_t kTableBytes = 34;
constexpr std::int32_t kNcFixed = 74;
constexpr std::int32_t kLeaderPoint = 16;
// The origin's label text is kept in the three words behind the table
// number, byte for byte.
constexpr std::uint32_t kOriginLabel = 10;
static_assert(sizeof(_D_ORIGIN::v2) + sizeof(_D_ORIGIN::v3) + sizeof(_D_ORIGIN::v4) ==
              kOriginLabel);

// A text's length as its 16-bit field holds it; a longer text is cut, and
// the save says so.
std::int16_t TextLength(const char* s) {
    const std::size_t n = s ? std::strlen(s) : 0;
    if (n <= 0x7FFF)
        return static_cast<std::int16_t>(n);
    GfMdlLost("an ordinate entry's text of " + std::to_string(n) + " bytes cut to 32767");
    return 0x7FFF;
}

char* NewText(const std::string& s) {
    auto* out = new char[s.size() + 1];
    std::memcpy(out, s.data(), s.size());
    out[s.size()] = '\0';
    return out;
}

} // namespace

std::int32_t GfReadLabelDim(PsMdlReader& in, _D_LABEL* data) {
    _D_LABEL r;
    double radius = 0.0, offset = 0.0;
    if (!in.Fetch(kLabelBytes, "a label dimension") || !in.Short(r.mode) ||
        !GfMdlReadXY(in, r.p[0]) || !GfMdlReadXY(in, r.p[1]) || !GfMdlReadXY(in, r.p[2]) ||
        !in.Double(radius) || !in.Double(offset))
        return 0;
    GfSetLabelRadius(r, radius);
    GfSetLabelOffset(r, offset);
    *data = r;
    return kLabelBytes;
}

std::int32_t GfReadChamferDim(PsMdlReader& in, _D_CHAMF* data, _D_C_ATTR* attr, double& textAngle) {
    PnGePoint start, end, pick;
    double dist = 0.0, scale = 0.0, textOffset = 0.0;
    std::int16_t locFlag = 0, option = 0;
    if (!in.Fetch(kChamferBytes, "a chamfer dimension") || !GfMdlReadXY(in, start) ||
        !GfMdlReadXY(in, end) || !GfMdlReadXY(in, pick) || !in.Double(dist) || !in.Double(scale) ||
        !in.Double(textOffset) || !in.Short(locFlag) || !in.Short(option))
        return 0;
    data->line.SetStartPt(start);
    data->line.SetEndPt(end);
    data->point = pick;
    GfSetChamferDist(*data, dist);
    GfSetChamferScale(*data, scale);
    attr->value = textOffset;
    attr->v1 = locFlag;
    attr->v2 = option;
    // Along the leader the text reads from the edge's middle to the text
    // point; any option but that one sets a level text.
    textAngle = 0.0;
    if (option == 1) {
        const PnGePoint mid(0.5 * (start.x + end.x), 0.5 * (start.y + end.y), 0.0);
        GfDimTextAngleFromVec(pick - mid, &textAngle);
    }
    return kChamferBytes;
}

std::int32_t GfReadLeaderDim(PsMdlReader& in, _D_LEADER* data) {
    std::int32_t n = 0;
    if (!in.Fetch(4, "a leader dimension") || !in.Long(n))
        return 0;
    if (n < 0 || n > PnDbLeaderDim::kMaxPoints)
        return in.Fail("a leader of " + std::to_string(n) + " points"), 0;
    if (!in.Fetch(kLeaderPoint * n, "a leader's points"))
        return 0;
    _D_LEADER r;
    r.mode = n;
    for (std::int32_t i = 0; i < n; ++i)
        if (!GfMdlReadXY(in, r.p[i]))
            return 0;
    *data = r;
    return 4 + kLeaderPoint * n;
}

std::int32_t GfReadXYTableDim(PsMdlReader& in, _D_ORIGIN* data) {
    _D_ORIGIN r;
    std::int32_t count = 0;
    std::uint8_t label[kOriginLabel];
    if (!in.Fetch(kTableBytes, "a coordinate table") || !in.Long(r.v1) || !in.Double(r.origin.x) ||
        !in.Double(r.origin.y) || !in.Long(count) || !in.Bytes(label, kOriginLabel))
        return 0;
    r.count = static_cast<std::int16_t>(count);
    std::memcpy(&r.v2, label, sizeof r.v2);
    std::memcpy(&r.v3, label + 4, sizeof r.v3);
    std::memcpy(&r.v4, label + 8, sizeof r.v4);
    *data = r;
    return kTableBytes;
}

std::int32_t GfReadNcDim(PsMdlReader& in, _D_NC* data, PnDbXYTableDim*& table,
                         std::int32_t* numberOut) {
    table = nullptr;
    _D_NC r;
    std::int32_t number = 0;
    double vx = 0.0, vy = 0.0;
    std::int16_t xLength = 0, yLength = 0;
    if (!in.Fetch(kNcFixed, "an ordinate entry") || !in.Long(number) || !GfMdlReadXY(in, r.point) ||
        !in.Double(vx) || !in.Double(vy) || !in.Double(r.xWidth) || !in.Double(r.yWidth) ||
        !in.Double(r.v1) || !in.Double(r.v2) || !in.Short(r.inTable) || !in.Short(xLength) ||
        !in.Short(yLength))
        return 0;
    if (xLength < 0 || yLength < 0)
        return in.Fail("an ordinate entry's text of " + std::to_string(std::min(xLength, yLength)) +
                       " bytes"),
               0;
    std::string x, y;
    if (!in.Fetch(std::int64_t{xLength} + yLength, "an ordinate entry's texts") ||
        !in.Text(xLength, x) || !in.Text(yLength, y))
        return 0;
    r.offset = PnGeVector(vx, vy, 0.0);
    // The texts last, new ones (whatever the record held is not freed): a
    // refused record leaves nothing to free.
    r.xText = NewText(x.substr(0, x.find('\0')));
    r.yText = NewText(y.substr(0, y.find('\0')));
    *data = r;
    table = GfXYTableNumbered(number);
    if (numberOut)
        *numberOut = number;
    return kNcFixed + xLength + yLength;
}

std::uint32_t GfWriteLabelDim(PsMdlWriter& out, const PnDbLabelDim* dim) {
    PsMdlBuffer& b = GfMdlBuffer();
    b.Reset();
    b.PutShort(dim->XyType());
    GfMdlPutXY(b, dim->FirstPt());
    GfMdlPutXY(b, dim->SecondPt());
    GfMdlPutXY(b, dim->ThirdPt());
    b.PutDouble(dim->Radius());
    b.PutDouble(dim->Offset());
    return out.Write(b);
}

std::uint32_t GfWriteChamferDim(PsMdlWriter& out, const PnDbChamferDim* dim) {
    PsMdlBuffer& b = GfMdlBuffer();
    b.Reset();
    const PnGeLine line = dim->Line();
    GfMdlPutXY(b, line.StartPt());
    GfMdlPutXY(b, line.EndPt());
    GfMdlPutXY(b, dim->PickPt());
    b.PutDouble(dim->Dist());
    b.PutDouble(dim->Scale());
    b.PutDouble(dim->TextOffset());
    b.PutShort(dim->LocFlag());
    b.PutShort(dim->Option());
    return out.Write(b);
}

std::uint32_t GfWriteLeaderDim(PsMdlWriter& out, const PnDbLeaderDim* dim) {
    PsMdlBuffer& b = GfMdlBuffer();
    b.Reset();
    const short n = std::clamp<short>(dim->No(), 0, PnDbLeaderDim::kMaxPoints);
    b.PutLong(n);
    for (short i = 0; i < n; ++i)
        GfMdlPutXY(b, dim->GetPt(i));
    return out.Write(b);
}

std::uint32_t GfWriteXYTableDim(PsMdlWriter& out, const PnDbXYTableDim* dim) {
    const _D_ORIGIN none;
    const _D_ORIGIN& r = dim->Origin() ? *dim->Origin() : none;
    PsMdlBuffer& b = GfMdlBuffer();
    b.Reset();
    b.PutLong(r.v1);
    GfMdlPutXY(b, r.origin);
    b.PutLong(r.count);
    b.PutBytes(&r.v2, sizeof r.v2);
    b.PutBytes(&r.v3, sizeof r.v3);
    b.PutBytes(&r.v4, sizeof r.v4);
    return out.Write(b);
}

std::uint32_t GfWriteNcDim(PsMdlWriter& out, const PnDbNcDim* dim) {
    const _D_NC none;
    const _D_NC& r = dim->Nc() ? *dim->Nc() : none;
    // An entry of no table names none that a reader could find.
    const PnDbXYTableDim* table = dim->Origin();
    const std::int32_t number = table && table->Origin() ? table->Origin()->v1 : -1;
    const std::int16_t xLength = TextLength(r.xText), yLength = TextLength(r.yText);
    PsMdlBuffer& b = GfMdlBuffer();
    b.Reset();
    b.PutLong(number);
    GfMdlPutXY(b, r.point);
    GfMdlPutXY(b, r.offset);
    for (double v : {r.xWidth, r.yWidth, r.v1, r.v2})
        b.PutDouble(v);
    b.PutShort(r.inTable);
    b.PutShort(xLength);
    b.PutShort(yLength);
    b.PutBytes(r.xText, static_cast<std::uint32_t>(xLength));
    b.PutBytes(r.yText, static_cast<std::uint32_t>(yLength));
    return out.Write(b);
}
