// Bodies of the measuring dimensions: linear (every sub-kind, the chain
// member too), diameter and radius, angular, arc length and big radius.
// Points and vectors go out as x and y; a reader gives them z 0. Each body
// is fetched whole before a field is taken, so a cut one fills nothing.
#include <initializer_list>

#include "PnMdlSections.h"
#include "pnfiling/PnMdlDimData.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnshape/PnGeVector.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimRadial.h"

namespace {

// Fetch takes this count before any field is read, so each size has to equal the sum of its
// reader's fields: 16 bytes a point or vector, 8 a double, 2 a short. Linear: 3 points 48, mode 2,
// direction 16, six doubles 48, three shorts 6, in all 120. A field added to a reader changes its
// constant and its writer too.
constexpr std::int32_t kLinearBody = 120;
constexpr std::int32_t kDiameterBody = 88;
constexpr std::int32_t kAngularBody = 140;
constexpr std::int32_t kArcLengthBody = 98;
constexpr std::int32_t kBigRadiusBody = 98;

// The shared buffer, emptied for a body.
PsMdlBuffer& Body() {
    // There is one buffer for all writers, the common part's included, so the reference holds one
    // body at a time and a second call drops what the first has gathered.
    PsMdlBuffer& b = GfMdlBuffer();
    b.Reset();
    return b;
}

// The list order is the file order. Reading stops at the first failure and leaves the later
// targets as they were.
bool Doubles(PsMdlReader& in, std::initializer_list<double*> v) {
    for (double* d : v)
        if (!in.Double(*d))
            return false;
    return true;
}

bool Shorts(PsMdlReader& in, std::initializer_list<std::int16_t*> v) {
    for (std::int16_t* s : v)
        if (!in.Short(*s))
            return false;
    return true;
}

// The readable angle of text along v.
double Folded(const PnGeVector& v) {
    double a = 0.0;
    GfDimTextAngleFromVec(v, &a);
    return a;
}

// Text across the line from the centre to the pick point, as angular and
// arc-length texts stand.
double AcrossRadial(const PnGePoint& centre, const PnGePoint& pick) {
    return Folded(PnGeVector::VecSubNormal(pick, centre));
}

} // namespace

// Gives back the body's size, which the caller adds to the common part's bytes, or 0 when nothing
// was read. No text angle goes out here: the caller works it out from the direction and the record
// code.
std::int32_t GfReadLinearDim(PsMdlReader& in, _D_SINGLE* data, _D_L_ATTR* attr) {
    // The pointers are tested first, so a null target takes no bytes from the reader.
    if (!data || !attr || !in.Fetch(kLinearBody, "a linear dimension body"))
        return 0;
    _D_SINGLE d;
    _D_L_ATTR a;
    double value = 0.0, scale = 0.0;
    if (!GfMdlReadXY(in, d.p[0]) || !GfMdlReadXY(in, d.p[1]) || !GfMdlReadXY(in, d.p[2]) ||
        !in.Short(d.mode) || !GfMdlReadXY(in, d.dir) ||
        !Doubles(in, {&value, &scale, &a.ExOffset, &a.ExExtension, &a.TextOffset, &a.ExtSlant}) ||
        !Shorts(in, {&a.LocFlag, &a.Ext1, &a.Ext2}))
        return 0;
    // The measured value and the scale enter the body through setters, which have to run before d
    // is copied out. Copying last also leaves the caller's structures untouched when a field
    // fails.
    GfSetDimValue(d, value);
    GfSetDimScale(d, scale);
    *data = d;
    *attr = a;
    return kLinearBody;
}

// textAngle is set on success alone. It is the angle the text gets, since the common part reads a
// stored angle and drops it.
std::int32_t GfReadDiameterDim(PsMdlReader& in, _D_DIAMETER* data, _D_D_ATTR* attr,
                               double& textAngle) {
    if (!data || !attr || !in.Fetch(kDiameterBody, "a diameter dimension body"))
        return 0;
    _D_DIAMETER d;
    _D_D_ATTR a;
    double radius = 0.0, start = 0.0, end = 0.0, value = 0.0, scale = 0.0;
    // a.value is the text offset, and the three shorts are centre line, slope and location flag,
    // in the order GfWriteDiameterDim puts them.
    if (!in.Short(d.mode) || !GfMdlReadXY(in, d.p1) || !Doubles(in, {&radius, &start, &end}) ||
        !GfMdlReadXY(in, d.p2) || !Doubles(in, {&value, &scale, &a.value}) ||
        !Shorts(in, {&a.v1, &a.v2, &a.v3}))
        return 0;
    GfSetDimRadius(d, radius);
    GfSetDimStartAngle(d, start);
    GfSetDimEndAngle(d, end);
    GfSetDimValue(d, value);
    GfSetDimScale(d, scale);
    *data = d;
    *attr = a;
    // Slope 1 turns the text along the radial line; any other slope keeps
    // it level, as the dimension itself lays it out.
    textAngle = a.v2 == 1 ? Folded(d.p1.UnitVector(d.p2)) : 0.0;
    return kDiameterBody;
}

std::int32_t GfReadAngularDim(PsMdlReader& in, _D_ANGLE* data, _D_A_ATTR* attr, double& textAngle) {
    if (!data || !attr || !in.Fetch(kAngularBody, "an angular dimension body"))
        return 0;
    _D_ANGLE d;
    _D_A_ATTR a;
    double value = 0.0, scale = 0.0;
    // Six points make 96 of the 140 bytes: centre, the two starts, the two ends, and the pick
    // point in p[5]. Five doubles add 40 and two shorts 4.
    for (PnGePoint& p : d.p)
        if (!GfMdlReadXY(in, p))
            return 0;
    if (!Doubles(in, {&value, &scale, &a.ExOffset, &a.ExExtension, &a.TextOffset}) ||
        !Shorts(in, {&a.Mode, &a.LocFlag}))
        return 0;
    GfSetDimValue(d, value);
    GfSetDimScale(d, scale);
    *data = d;
    *attr = a;
    textAngle = AcrossRadial(d.p[0], d.p[5]);
    return kAngularBody;
}

std::int32_t GfReadArcLengthDim(PsMdlReader& in, _D_ARC* data, _D_A_L_ATTR* attr,
                                double& textAngle) {
    if (!data || !attr || !in.Fetch(kArcLengthBody, "an arc length dimension body"))
        return 0;
    _D_ARC d;
    _D_A_L_ATTR a;
    double start = 0.0, end = 0.0, radius = 0.0, value = 0.0, scale = 0.0;
    // Here the angles come before the radius, the reverse of the diameter body, and the pick point
    // parts the value from the scale. All are doubles, so a swap would still fill 98 bytes and
    // raise no error.
    if (!GfMdlReadXY(in, d.p1) || !Doubles(in, {&start, &end, &radius, &value}) ||
        !GfMdlReadXY(in, d.p2) ||
        !Doubles(in, {&scale, &a.ExOffset, &a.ExExtension, &a.TextOffset}) || !in.Short(a.LocFlag))
        return 0;
    GfSetDimStartAngle(d, start);
    GfSetDimEndAngle(d, end);
    GfSetDimRadius(d, radius);
    GfSetDimValue(d, value);
    GfSetDimScale(d, scale);
    *data = d;
    *attr = a;
    textAngle = AcrossRadial(d.p1, d.p2);
    return kArcLengthBody;
}

// The size equals the arc length body's, but the layout differs: four x, y pairs 64, four doubles
// 32 and one short 2. There are no extension line values.
std::int32_t GfReadBigRadiusDim(PsMdlReader& in, _D_BIG_RADIUS* data, _D_B_R_ATTR* attr,
                                double& textAngle) {
    if (!data || !attr || !in.Fetch(kBigRadiusBody, "a big radius dimension body"))
        return 0;
    _D_BIG_RADIUS d;
    _D_B_R_ATTR a;
    double radius = 0.0, value = 0.0, scale = 0.0, textOffset = 0.0;
    std::int16_t locFlag = 0;
    if (!GfMdlReadXY(in, d.p1) || !in.Double(radius) || !GfMdlReadXY(in, d.dir) ||
        !GfMdlReadXY(in, d.p2) || !GfMdlReadXY(in, d.p3) ||
        !Doubles(in, {&value, &scale, &textOffset}) || !in.Short(locFlag))
        return 0;
    GfSetDimRadius(d, radius);
    GfSetDimValue(d, value);
    GfSetDimScale(d, scale);
    GfSetDimTextOffset(a, textOffset);
    GfSetDimLocFlag(a, locFlag);
    *data = d;
    *attr = a;
    // The text runs along the stored direction itself, not across the line to the pick point as
    // for angular and arc length.
    textAngle = Folded(d.dir);
    return kBigRadiusBody;
}

// Serves codes 201 to 205. The fields go out in the order GfReadLinearDim takes them, and a change
// to one needs the same change in the other.
std::uint32_t GfWriteLinearDim(PsMdlWriter& out, const PnDbLinearDim* dim) {
    // A result of 0 makes GfWriteDimRecord leave out the whole record, common part included.
    if (!dim)
        return 0;
    PsMdlBuffer& b = Body();
    GfMdlPutXY(b, dim->StartPt());
    GfMdlPutXY(b, dim->EndPt());
    GfMdlPutXY(b, dim->PickPt());
    b.PutShort(dim->Option());
    GfMdlPutXY(b, dim->DirVector());
    for (double v : {dim->Value(), dim->Scale(), dim->ExOffset(), dim->ExExtension(),
                     dim->TextOffset(), dim->ExtSlant()})
        b.PutDouble(v);
    for (std::int16_t v : {dim->LocFlag(), dim->Ext1(), dim->Ext2()})
        b.PutShort(v);
    return out.Write(b);
}

std::uint32_t GfWriteDiameterDim(PsMdlWriter& out, const PnDbDiameterDim* dim) {
    if (!dim)
        return 0;
    PsMdlBuffer& b = Body();
    // The arc type leads this body, ahead of the centre, whereas the linear body has its short
    // after the points.
    b.PutShort(dim->ArcType());
    GfMdlPutXY(b, dim->CenterPt());
    for (double v : {dim->Radius(), dim->StartAngle(), dim->EndAngle()})
        b.PutDouble(v);
    GfMdlPutXY(b, dim->PickPt());
    for (double v : {dim->Value(), dim->Scale(), dim->TextOffset()})
        b.PutDouble(v);
    for (std::int16_t v : {dim->CenterLine(), dim->Slope(), dim->LocFlag()})
        b.PutShort(v);
    return out.Write(b);
}

std::uint32_t GfWriteAngularDim(PsMdlWriter& out, const PnDbAngularDim* dim) {
    if (!dim)
        return 0;
    PsMdlBuffer& b = Body();
    // Both starts go before both ends. The assembly passes p[3] ahead of p[2] to bring them back
    // to the constructor's order.
    for (const PnGePoint& p : {dim->CenterPt(), dim->StartPt1(), dim->StartPt2(), dim->EndPt1(),
                               dim->EndPt2(), dim->PickPt()})
        GfMdlPutXY(b, p);
    for (double v :
         {dim->Value(), dim->Scale(), dim->ExOffset(), dim->ExExtension(), dim->TextOffset()})
        b.PutDouble(v);
    // The option precedes the location flag. Both are shorts, so only this order tells the reader
    // which is which.
    b.PutShort(dim->Option());
    b.PutShort(dim->LocFlag());
    return out.Write(b);
}

std::uint32_t GfWriteArcLengthDim(PsMdlWriter& out, const PnDbArcLengthDim* dim) {
    if (!dim)
        return 0;
    PsMdlBuffer& b = Body();
    GfMdlPutXY(b, dim->CenterPt());
    // Start, end, radius, value: the order GfReadArcLengthDim expects, not that of the diameter
    // writer.
    for (double v : {dim->StartAngle(), dim->EndAngle(), dim->Radius(), dim->Value()})
        b.PutDouble(v);
    GfMdlPutXY(b, dim->PickPt());
    for (double v : {dim->Scale(), dim->ExOffset(), dim->ExExtension(), dim->TextOffset()})
        b.PutDouble(v);
    b.PutShort(dim->LocFlag());
    return out.Write(b);
}

std::uint32_t GfWriteBigRadiusDim(PsMdlWriter& out, const PnDbBigRadiusDim* dim) {
    if (!dim)
        return 0;
    PsMdlBuffer& b = Body();
    GfMdlPutXY(b, dim->CenterPt());
    b.PutDouble(dim->Radius());
    // The direction stands between the radius and the start point, and the reader turns the text
    // by it.
    GfMdlPutXY(b, dim->DirVector());
    GfMdlPutXY(b, dim->StartPt());
    GfMdlPutXY(b, dim->PickPt());
    for (double v : {dim->Value(), dim->Scale(), dim->TextOffset()})
        b.PutDouble(v);
    b.PutShort(dim->LocFlag());
    return out.Write(b);
}
