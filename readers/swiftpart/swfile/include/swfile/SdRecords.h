#pragma once
// The small value records of the display lists: vector, transform, bounds,
// the stored dynamic array, polylines and their groups, and the geometry
// items of annotations and sheet formats.
#include <cstdint>
#include <string>
#include <vector>

#include "swfile/SdArchive.h"
#include "swfile/SdDynArray.h"

namespace swfile {

struct SdVector {
    double x = 0, y = 0, z = 0;
};

// Rows are the images of the x, y and z axes.
struct SdRotation {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool identity = true;
};

struct SdTransform {
    SdRotation rotation;
    SdVector translation;
    double scale = 1.0;
};

struct SdBounds {
    SdVector a;
    SdVector b{-1, -1, -1};
    SdVector c{1, 1, 1};
    double d = -2.0;
};

struct SdPolyline {
    int32_t flag = 0;
    SdArray pairs;  // 8-byte elements, optional
    SdArray points; // SdVector elements
    int32_t a = 0, b = 0;
    bool hasName = false;
    std::string name;
    int32_t name1 = -1, name2 = -1;
    int32_t count = 0;

    // The points, count of them; empty when the array does not hold them.
    const SdVector* Points() const;
};

struct SdPolylineGroup {
    int32_t head[5] = {};
    std::vector<SdPolyline> polylines;
};

// Geometry item kinds.
inline constexpr int32_t kItemNone = 0;
inline constexpr int32_t kItemPoint = 1;
inline constexpr int32_t kItemArc = 2;
inline constexpr int32_t kItemEllipse = 3;
inline constexpr int32_t kItemLine = 4;
inline constexpr int32_t kItemPolyline = 5;
inline constexpr int32_t kItemPolygon = 6;
inline constexpr int32_t kItemText = 7;
inline constexpr int32_t kItemPlacement = 8;
inline constexpr int32_t kItemLineStyle = 9;
inline constexpr int32_t kItemFont = 10;
inline constexpr int32_t kItemName = 11;
inline constexpr int32_t kItemColour = 12;
inline constexpr int32_t kItemFrame = 13;
inline constexpr int32_t kItemFont2 = 14;
inline constexpr int32_t kItemText2 = 15;

// One item; the fields its kind stores, in their order:
//  point v[0], i[0..1]; arc v[0] start, v[1] end, v[2] centre, v[3] normal,
//  i[0]; ellipse v[0..4] start, end, centre, major and minor direction, d[0]
//  major radius, d[1] minor radius; line v[0..1], i[0]; polyline points;
//  polygon i[0] fill, points; text v[0] position, d[0], d[1] angle
//  (radians), i[0] alignment, i[1] flags, text, i[2], d[2], d[3]; line style
//  i[0..5]; font d[0] height, i[0] size, d[1], d[2], i[1], text, d[3];
//  name text; colour i[0], i[1], text; frame v[0..4]; placement v[0],
//  transform, d[0], text.
struct SdGeometryItem {
    int32_t size = 0;
    int32_t kind = kItemNone; // 0: an empty item
    SdVector v[5];
    double d[4] = {};
    int32_t i[6] = {};
    std::string text;
    std::vector<SdVector> points;
    SdTransform transform;
};

using SdGeometryList = std::vector<SdGeometryItem>;

SdVector ReadVector(SdArchive& ar);
SdTransform ReadTransform(SdArchive& ar);
SdBounds ReadBounds(SdArchive& ar);
// Element size 0 is no array. The header is checked and the elements must
// be in the stream.
SdArray ReadDynArray(SdArchive& ar);
void ReadPolyline(SdArchive& ar, SdPolyline& p);
// int32 n, then n polylines.
std::vector<SdPolyline> ReadPolylineArray(SdArchive& ar);
void ReadPolylineGroup(SdArchive& ar, SdPolylineGroup& g);
void ReadGeometryItem(SdArchive& ar, SdGeometryItem& item);
void ReadGeometryList(SdArchive& ar, SdGeometryList& list);

// Rows of a rotation made orthonormal again; kept bit for bit when they are
// orthonormal within 1e-15.
void Reorthonormalise(SdRotation& r);
// The point mapped in place: rotation (row vector times matrix), scale,
// translation.
void ApplyTransform(SdVector& p, const SdTransform& t);

} // namespace swfile
