/*
 * Reads the building blocks that larger display records are made of: vectors, transforms, bounds,
 * dynamic arrays, polylines and geometry items. The readers call one another from the outside in,
 * so a geometry list reads its items and an item its vectors or transform, and they all advance
 * the same SdArchive. Its version selects optional fields, and its points2D flag, set by the
 * caller, selects the point layout of polylines. ApplyTransform and Reorthonormalise work on
 * values already read.
 */
#include "swfile/SdRecords.h"

#include <cmath>
#include <cstring>

namespace swfile {

namespace {

double Dot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

std::vector<SdVector> ReadVectors(SdArchive& ar, int32_t n) {
    ar.NeedItems(n, 24);
    std::vector<SdVector> v(static_cast<size_t>(n));
    for (SdVector& p : v)
        p = ReadVector(ar);
    return v;
}

// The text item's payload (kinds 7 and 15).
void ReadText(SdArchive& ar, SdGeometryItem& item) {
    item.v[0] = ReadVector(ar);
    item.d[0] = ar.Double();
    item.d[1] = ar.Double();
    item.i[0] = ar.Int();
    item.i[1] = ar.Int();
    item.text = ar.String();
    // Defaults for streams below 1835, which do not store these two values; later ones overwrite
    // them.
    item.d[2] = item.d[3] = 1e-6;
    if (ar.Version() >= 1835) {
        item.i[2] = ar.Int();
        item.d[2] = ar.Double();
        item.d[3] = ar.Double();
    }
}

// The font item's payload (kinds 10 and 14).
void ReadFont(SdArchive& ar, SdGeometryItem& item) {
    item.d[0] = ar.Double();
    item.i[0] = ar.Int();
    item.d[1] = ar.Double();
    item.d[2] = ar.Double();
    item.i[1] = ar.Int();
    item.text = ar.String();
    if (ar.Version() >= 1327)
        item.d[3] = ar.Double();
}

} // namespace

const SdVector* SdPolyline::Points() const {
    // Besides an empty polyline, this refuses an array that is shorter than the count or has
    // another element size, so a non-null result can be read as `count` vectors.
    if (count <= 0 || points.Count() < count || points.ElementSize() != int(sizeof(SdVector)))
        return nullptr;
    return points.Data<SdVector>();
}

SdVector ReadVector(SdArchive& ar) {
    SdVector v;
    v.x = ar.Double();
    v.y = ar.Double();
    v.z = ar.Double();
    return v;
}

void Reorthonormalise(SdRotation& r) {
    double* x = r.m[0];
    double* y = r.m[1];
    double* z = r.m[2];
    const double xy = Dot(x, y);
    const double d = std::fabs(xy) + std::fabs(Dot(x, z)) + std::fabs(Dot(y, z)) +
                     std::fabs(1 - Dot(x, x)) + std::fabs(1 - Dot(y, y)) + std::fabs(1 - Dot(z, z));
    // Written as a negation so that a NaN also enters the correction instead of passing as
    // orthonormal.
    if (!(d < 1e-15)) {
        // One approximate step towards unit length, meant for rows that are already close: a
        // squared length of 1.0002 gives the factor 0.9999. Then y loses its part along x.
        const double fx = 1 + (1 - Dot(x, x)) / 2;
        const double fy = 1 + (1 - Dot(y, y)) / 2;
        for (int k = 0; k < 3; ++k) {
            x[k] *= fx;
            y[k] *= fy;
        }
        for (int k = 0; k < 3; ++k)
            y[k] -= xy * x[k];
        // The third row is rebuilt as the cross product of the first two, and turned round if it
        // points away from the stored one, so that a mirrored matrix stays mirrored.
        double c[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                       x[0] * y[1] - x[1] * y[0]};
        if (Dot(c, z) < 0)
            for (double& v : c)
                v = -v;
        std::memcpy(z, c, sizeof c);
    }
    r.identity = true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(r.m[i][j] - (i == j ? 1.0 : 0.0)) <= 1e-12))
                r.identity = false;
}

SdTransform ReadTransform(SdArchive& ar) {
    SdTransform t;
    // A zero byte means that no rotation is stored and the default stays. The record then takes 34
    // bytes, against 106 with the nine doubles.
    if (ar.Byte()) {
        for (auto& row : t.rotation.m) {
            const SdVector v = ReadVector(ar);
            row[0] = v.x;
            row[1] = v.y;
            row[2] = v.z;
        }
        Reorthonormalise(t.rotation);
    }
    t.translation = ReadVector(ar);
    t.scale = ar.Double();
    ar.Skip(1);
    return t;
}

void ApplyTransform(SdVector& p, const SdTransform& t) {
    const auto& m = t.rotation.m;
    // Compares exactly instead of using the identity flag, which tolerates 1e-12, so tiny
    // rotations are still applied.
    bool exact = true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m[i][j] != (i == j ? 1.0 : 0.0))
                exact = false;
    if (!exact) {
        // The point is a row vector multiplied by the matrix, so (1, 0, 0) becomes row 0. The copy
        // is needed because each result uses all three old coordinates. Scale comes next and
        // translation last: x = 1 with scale 2 and translation 5 gives 7.
        const SdVector q = p;
        p.x = q.x * m[0][0] + q.y * m[1][0] + q.z * m[2][0];
        p.y = q.x * m[0][1] + q.y * m[1][1] + q.z * m[2][1];
        p.z = q.x * m[0][2] + q.y * m[1][2] + q.z * m[2][2];
    }
    if (std::fabs(t.scale - 1) > 1e-8) {
        p.x *= t.scale;
        p.y *= t.scale;
        p.z *= t.scale;
    }
    if (t.translation.x != 0)
        p.x += t.translation.x;
    if (t.translation.y != 0)
        p.y += t.translation.y;
    if (t.translation.z != 0)
        p.z += t.translation.z;
}

SdBounds ReadBounds(SdArchive& ar) {
    SdBounds b;
    b.a = ReadVector(ar);
    b.b = ReadVector(ar);
    b.c = ReadVector(ar);
    b.d = ar.Double();
    return b;
}

SdArray ReadDynArray(SdArchive& ar) {
    const int32_t size = ar.Int();
    // An element size of 0 is the whole record; no growth, mode or count follows.
    if (size == 0)
        return {};
    const int32_t growth = ar.Int();
    const int32_t mode = ar.Int();
    const int32_t count = ar.Int();
    if (size < 0 || growth < 0 || (mode != VD_SD_GROW_FIXED && mode != VD_SD_GROW_DOUBLE))
        ar.Fail("an array of element size " + std::to_string(size) + ", growth " +
                std::to_string(growth) + " and mode " + std::to_string(mode));
    ar.NeedItems(count, size_t(size));
    std::string bytes(size_t(count) * size_t(size), '\0');
    ar.Bytes(bytes.data(), bytes.size());
    void* a = SdArrayFromBytes(bytes.data(), count, growth, mode, size);
    if (!a)
        ar.Fail("an array of " + std::to_string(count) + " elements cannot be made");
    return SdArray(a);
}

void ReadPolyline(SdArchive& ar, SdPolyline& p) {
    p.a = ar.Int();
    p.b = ar.Int();
    ar.Int();
    const int32_t n = ar.Int();
    p.count = n;
    // An empty polyline ends here: the name and flag below are not read for it.
    if (n <= 0)
        return;
    // Points are stored as floats, 8 bytes each in 2D and 12 in 3D, but kept as vectors of
    // doubles, the element size that Points() expects. In 2D, z becomes 0.
    const int dims = ar.points2D ? 2 : 3;
    ar.NeedItems(n, size_t(4 * dims));
    std::vector<SdVector> points(static_cast<size_t>(n));
    for (SdVector& v : points) {
        v.x = ar.Float();
        v.y = ar.Float();
        v.z = dims == 3 ? ar.Float() : 0.0;
    }
    p.points.Reset(SdArrayFromBytes(points.data(), n, 100, VD_SD_GROW_FIXED, sizeof(SdVector)));
    if (!p.points.Get())
        ar.Fail("a polyline of " + std::to_string(n) + " points cannot be made");
    if (ar.Version() >= 761 && ar.Byte()) {
        p.hasName = true;
        p.name = ar.String();
        p.name1 = ar.Int();
        p.name2 = ar.Int();
    }
    if (ar.Version() >= 916) {
        p.flag = ar.Int();
        if (p.flag == 1) {
            const int32_t g = ar.Int();
            ar.NeedItems(g, 8);
            std::string bytes(size_t(g) * 8, '\0');
            ar.Bytes(bytes.data(), bytes.size());
            p.pairs.Reset(SdArrayFromBytes(bytes.data(), g, g, VD_SD_GROW_FIXED, 8));
        }
    }
}

std::vector<SdPolyline> ReadPolylineArray(SdArchive& ar) {
    const int32_t n = ar.Int();
    // The smallest polyline is its four leading integers.
    ar.NeedItems(n, 16);
    // Grown as read: a count is only as good as the records behind it.
    std::vector<SdPolyline> v;
    for (int32_t k = 0; k < n; ++k)
        ReadPolyline(ar, v.emplace_back());
    return v;
}

void ReadPolylineGroup(SdArchive& ar, SdPolylineGroup& g) {
    for (int32_t& h : g.head)
        h = ar.Int();
    g.polylines = ReadPolylineArray(ar);
}

void ReadGeometryItem(SdArchive& ar, SdGeometryItem& item) {
    item = SdGeometryItem();
    const int32_t size = ar.Int();
    const int32_t kind = ar.Int();
    item.size = size;
    if (size == 0)
        return;
    if (kind < 1 || kind > 15) {
        // The size includes the 8 bytes of size and kind already read, so an unknown item of size
        // 20 skips 12 more. Its kind stays at the initial value, while its place in the list is
        // kept.
        if (size >= 9)
            ar.Skip(size_t(size) - 8);
        return;
    }
    item.kind = kind;
    // Known kinds are read by their fixed layout, not by the stored size, so each case must
    // consume exactly the fields of its kind.
    switch (kind) {
    case kItemPoint:
        item.v[0] = ReadVector(ar);
        item.i[0] = ar.Int();
        item.i[1] = ar.Int();
        break;
    case kItemArc:
        for (int k = 0; k < 4; ++k)
            item.v[k] = ReadVector(ar);
        item.i[0] = ar.Int();
        break;
    case kItemEllipse:
        for (int k = 0; k < 5; ++k)
            item.v[k] = ReadVector(ar);
        item.d[0] = ar.Double();
        item.d[1] = ar.Double();
        break;
    case kItemLine:
        item.v[0] = ReadVector(ar);
        item.v[1] = ReadVector(ar);
        item.i[0] = ar.Int();
        break;
    case kItemPolyline:
        item.points = ReadVectors(ar, ar.Int());
        break;
    case kItemPolygon:
        item.i[0] = ar.Int();
        item.points = ReadVectors(ar, ar.Int());
        break;
    case kItemText:
    case kItemText2:
        ReadText(ar, item);
        break;
    case kItemPlacement:
        item.v[0] = ReadVector(ar);
        item.transform = ReadTransform(ar);
        if (ar.Version() >= 1326)
            item.d[0] = ar.Double();
        item.text = ar.String();
        break;
    case kItemLineStyle:
        for (int32_t& v : item.i)
            v = ar.Int();
        break;
    case kItemFont:
    case kItemFont2:
        ReadFont(ar, item);
        break;
    case kItemName:
        item.text = ar.String();
        break;
    case kItemColour:
        item.i[0] = ar.Int();
        item.i[1] = ar.Int();
        item.text = ar.String();
        break;
    case kItemFrame:
        for (int k = 0; k < 5; ++k)
            item.v[k] = ReadVector(ar);
        break;
    }
}

void ReadGeometryList(SdArchive& ar, SdGeometryList& list) {
    const uint32_t n = ar.Count();
    ar.NeedItems(n, 8);
    list.clear();
    for (uint32_t k = 0; k < n; ++k)
        ReadGeometryItem(ar, list.emplace_back());
}

} // namespace swfile
