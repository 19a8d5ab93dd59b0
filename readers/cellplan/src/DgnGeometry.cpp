#include "DgnGeometry.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "corvane/VgOutlineFont.h"

using cellplan::detail::DgnColour;

void VgDgnPoint2D(int x, int y, double scale, VcPoint2D* out) {
    int sx = 0, sy = 0;
    VgDgnSwapWords(x, &sx);
    VgDgnSwapWords(y, &sy);
    out->x = sx / scale;
    out->y = sy / scale;
}

void VgDgnSymbology(const void* displayHeader, VS_ATTRIB* out) {
    const auto* b = static_cast<const uint8_t*>(displayHeader);
    const uint16_t word = uint16_t(b[6] | b[7] << 8);
    out->lineType = VgDgnLineType(word & 7);
    out->width = 0.0;
    out->color = DgnColour(word >> 8);
}

VS_ATTRIB VgDgnElementAttrib(const cellplan::detail::DgnElement& e) {
    uint8_t head[8] = {};
    for (size_t i = 0; i < 8; ++i)
        head[i] = e.Byte(28 + i);
    VS_ATTRIB a{0, 0.0, 0};
    VgDgnSymbology(head, &a);
    return a;
}

VcPoint2D VgDgnFilePoint(const cellplan::detail::DgnElement& e, size_t at, double scale) {
    VcPoint2D p;
    VgDgnPoint2D(e.Raw32(at), e.Raw32(at + 4), scale, &p);
    return p;
}

double VgDgnStoredDouble(const cellplan::detail::DgnElement& e, size_t at, double scale) {
    uint8_t b[8] = {};
    for (size_t i = 0; i < 8; ++i)
        b[i] = e.Byte(at + i);
    double d = 0.0;
    VgDgnDouble(b, scale, &d);
    return d;
}

double VgDgnStoredAngle(const cellplan::detail::DgnElement& e, size_t at) {
    double d = 0.0;
    VgDgnAngle(e.Raw32(at), &d);
    return d;
}

short VgDgnSamePoint2D(VcPoint2D a, VcPoint2D b) {
    return std::fabs(a.x - b.x) < 1e-5 && std::fabs(a.y - b.y) < 1e-5 ? 1 : 0;
}

short VgDgnSameValue(double a, double b) {
    return std::fabs(a - b) < 1e-5 ? 1 : 0;
}

short VgDgnSamePoint3D(const double* a, const double* b) {
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a[i] - b[i]) < 1e-5))
            return 0;
    return 1;
}

void VgDgnDistance2D(VcPoint2D a, VcPoint2D b, double* out) {
    *out = std::hypot(b.x - a.x, b.y - a.y);
}

void VgDgnLength2D(VcPoint2D v, double* out) {
    *out = std::hypot(v.x, v.y);
}

void VgDgnUnit2D(VcPoint2D v, VcPoint2D* out) {
    const double l = std::hypot(v.x, v.y);
    out->x = v.x / l;
    out->y = v.y / l;
}

void VgDgnRotate2D(const VcPoint2D* v, VcPoint2D* out, double degrees) {
    const double a = degrees * M_PI / 180.0;
    const double x = v->x * std::cos(a) - v->y * std::sin(a);
    const double y = v->x * std::sin(a) + v->y * std::cos(a);
    out->x = x;
    out->y = y;
}

void VgDgnOffsetPoint(VcPoint2D* out, VcPoint2D p, VcPoint2D d, double t) {
    out->x = p.x + t * d.x;
    out->y = p.y + t * d.y;
}

void VgDgnMidPoint(VcPoint2D a, VcPoint2D b, VcPoint2D* out) {
    out->x = a.x + (b.x - a.x) * 0.5;
    out->y = a.y + (b.y - a.y) * 0.5;
}

short VgDgnIntersectLines(VcPoint2D d1, VcPoint2D d2, VcPoint2D p1, VcPoint2D p2, VcPoint2D* out) {
    const double g = d1.x * d2.y - d1.y * d2.x;
    const double scale = std::hypot(d1.x, d1.y) * std::hypot(d2.x, d2.y);
    if (!(std::fabs(g) > 1e-12 * scale)) {
        return 1;
    }
    const double e1 = d1.x * p1.y - d1.y * p1.x;
    const double e2 = d2.x * p2.y - d2.y * p2.x;
    out->x = (e1 * d2.x - d1.x * e2) / g;
    out->y = (d2.y * e1 - d1.y * e2) / g;
    return 0;
}

void VgDgnDirections(const int* four, VcPoint2D* u, VcPoint2D* v) {
    const double k = 1.0 / 2147483647.0;
    VcPoint2D a(four[0] * k, four[1] * k), b(four[2] * k, four[3] * k);
    VgDgnUnit2D(a, u);
    VgDgnUnit2D(b, v);
    if (u->y * v->x < 0.0) {
        u->y = -u->y;
        v->x = -v->x;
    }
}

void VgDgnVectorAngle(VcPoint2D v, double* out) {
    const double l = std::hypot(v.x, v.y);
    const double ux = std::clamp(v.x / l, -1.0, 1.0), uy = std::clamp(v.y / l, -1.0, 1.0);
    *out = std::asin(uy) > -1e-7 ? std::acos(ux) : 2.0 * M_PI - std::acos(ux);
}

void VgDgnArcAngles(VcPoint2D u1, VcPoint2D u2, double* start, double* end, double* sweep) {
    auto angle = [](VcPoint2D u) {
        const double ux = std::clamp(u.x, -1.0, 1.0), uy = std::clamp(u.y, -1.0, 1.0);
        return std::asin(uy) > -1e-7 ? std::acos(ux) : 2.0 * M_PI - std::acos(ux);
    };
    *start = angle(u1);
    *end = angle(u2);
    *sweep = *end > *start ? *end - *start : 2.0 * M_PI - (*start - *end);
}

void VgDgnCopyPoint3D(const double* src, double* dst) {
    for (int i = 0; i < 3; ++i)
        dst[i] = src[i];
}

void VgDgnGrowBox(double* box, double x0, double y0, double z0, double x1, double y1, double z1) {
    const double lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
    for (int i = 0; i < 3; ++i) {
        box[i] = std::min(box[i], lo[i]);
        box[3 + i] = std::max(box[3 + i], hi[i]);
    }
}

void VgDgnInflateBox(double* box) {
    const double l =
        std::sqrt((box[3] - box[0]) * (box[3] - box[0]) + (box[4] - box[1]) * (box[4] - box[1]) +
                  (box[5] - box[2]) * (box[5] - box[2]));
    for (int i = 0; i < 3; ++i) {
        box[i] -= l;
        box[3 + i] += l;
    }
}

void VgDgnQuatMatrix(const double* q, double* m) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double r[16] = {w * w + x * x - y * y - z * z,
                          2 * (w * z + x * y),
                          2 * (x * z - w * y),
                          0,
                          2 * (x * y - w * z),
                          w * w + y * y - x * x - z * z,
                          2 * (y * z + w * x),
                          0,
                          2 * (x * z + w * y),
                          2 * (y * z - w * x),
                          w * w + z * z - x * x - y * y,
                          0,
                          0,
                          0,
                          0,
                          1};
    for (int i = 0; i < 16; ++i)
        m[i] = r[i];
}

std::string VgDgnResolveReference(const std::string& folder, const std::string& name) {
    if (name.empty())
        return {};
    auto regular = [](const std::filesystem::path& p) {
        std::error_code ec;
        return std::filesystem::is_regular_file(p, ec);
    };
    const std::filesystem::path given(name);
    const std::filesystem::path first =
        given.is_absolute() ? given : std::filesystem::path(folder) / given;
    if (regular(first))
        return first.string();
    const size_t cut = name.find_last_of("/\\:");
    const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    if (!base.empty() && regular(std::filesystem::path(folder) / base))
        return (std::filesystem::path(folder) / base).string();
    return {};
}

std::vector<std::string> DgnFallbackFontNote(const std::map<int, int>& textsByFont) {
    if (textsByFont.empty())
        return {};
    std::string text;
    for (const auto& [font, n] : textsByFont)
        text += (text.empty() ? "" : ", ") + std::to_string(font) + " (" + std::to_string(n) +
                (n == 1 ? " text)" : " texts)");
    // What draws them: the face fontconfig finds for the fallback's name,
    // or, with no font at all, the boxes of missing glyphs.
    const std::string wanted = VgTextFallbackFace();
    const std::string found = VgOutlineFontFamily(wanted, U'A');
    const std::string start = "no stroke font is installed: texts of the file's fonts " + text;
    if (found.empty())
        return {start + " are drawn as boxes: no TrueType face is installed either (" + wanted +
                " is wanted)"};
    return {start + " are drawn in the TrueType face " + found +
            (found == wanted ? "" : " in place of " + wanted)};
}
