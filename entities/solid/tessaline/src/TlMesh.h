#pragma once
// Private helpers of the facet list: reading a triangle's corners safely,
// the view's reading of a set, and numbers written the same in every locale.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "corvane/VcList.h"
#include "corvane/VcListWalk.h"
#include "corvane/VsDrawRecords.h"
#include "tessaline/VcTriSet.h"

namespace tl {

// The corner positions of triangle t of an indexed set; false when the set
// has no such triangle or a corner index lies outside the vertex array.
inline bool Corners(const VcTriSet& set, unsigned t, VcPoint3D out[3]) {
    if (!set.triangles || !set.vertices || t >= set.triangleCount)
        return false;
    for (int k = 0; k < 3; ++k) {
        const int v = set.triangles[t].vertexIndex[k];
        if (v < 0 || unsigned(v) >= set.vertexCount)
            return false;
        out[k] = set.vertices[v].position;
    }
    return true;
}

inline unsigned Triangles(const VcTriSet& set) {
    return set.triangles ? set.triangleCount : 0;
}
inline unsigned Vertices(const VcTriSet& set) {
    return set.vertices ? set.vertexCount : 0;
}

// write(set, t, corners) for every triangle whose corners lie in its set's
// vertex array, in list order, each followed by next(); the walk stops at
// the first next() that answers false, and so does the result.
template <class Write, class Next> bool EachTriangle(const VcList& sets, Write write, Next next) {
    bool ok = true;
    VgForEach<VcTriSet>(sets, [&](const VcTriSet& s) {
        for (unsigned t = 0; ok && t < Triangles(s); ++t) {
            VcPoint3D p[3];
            if (!Corners(s, t, p))
                continue;
            write(s, t, p);
            ok = next();
        }
    });
    return ok;
}

// Within the vertex tolerance (1e-7 per coordinate), allowing for the
// rounding of snapped coordinates one grid step apart.
inline bool WithinTolerance(double a, double b) {
    const double slack = 8.0 * std::numeric_limits<double>::epsilon() *
                         std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= 1e-7 + slack;
}

inline bool Finite(const VcPoint3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Every vertex position and face normal of the list is a finite number.
bool FiniteMesh(const VcList& sets);

// The view reads an indexed set through this.
class SetSource : public VcFacetSource {
public:
    explicit SetSource(const VcTriSet* set) : set_(set) {}
    unsigned FacetCount() const override { return Triangles(*set_); }
    void GetFacet(unsigned i, int corners[3], unsigned char* mark) const override {
        const VcTriangleRef t = set_->triangles[i];
        corners[0] = t.vertexIndex[0];
        corners[1] = t.vertexIndex[1];
        corners[2] = t.vertexIndex[2];
        *mark = t.state;
    }
    unsigned VertexCount() const override { return Vertices(*set_); }
    void GetVertex(unsigned i, VcPoint3D* position, VcPoint3D* normal) const override {
        *position = set_->vertices[i].position;
        *normal = set_->vertices[i].normal;
    }

private:
    const VcTriSet* set_;
};

// "%.*f" of the C locale.
inline void Fixed(std::string& out, double v, int decimals = 6) {
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    // A value that rounds to zero is written as zero: "-0.000000" reads back
    // as a zero of its own sign, which readers that match corners by their
    // bits take for another point.
    const char* from = text;
    if (*from == '-' &&
        std::string_view(text + 1, r.ptr).find_first_not_of("0.") == std::string_view::npos)
        ++from;
    out.append(from, static_cast<std::size_t>(r.ptr - from));
}
inline void Int(std::string& out, long long v) {
    char text[24];
    const auto r = std::to_chars(text, text + sizeof text, v);
    out.append(text, r.ptr);
}

// Writes text and empties it; false when the stream took less.
inline bool Put(FILE* f, std::string& text) {
    const bool ok = text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
    text.clear();
    return ok;
}
// Writes text once it has grown past a size worth a write.
inline bool PutSome(FILE* f, std::string& text) {
    return text.size() < (1u << 20) || Put(f, text);
}
// Writes what is left and flushes: false when any write of the stream
// failed, now or earlier.
inline bool Finish(FILE* f, std::string& text) {
    const bool put = Put(f, text);
    return put && std::fflush(f) == 0 && !std::ferror(f);
}

} // namespace tl
