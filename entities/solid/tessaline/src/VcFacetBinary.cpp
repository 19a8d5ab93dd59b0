// The binary mesh records: binary STL facets and the 3DS object and
// material blocks.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "dvplatform/DvBytes.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "TlMesh.h"

namespace {

void PutPoint(std::string& out, const VcPoint3D& p) {
    dvp::AppendLE(out, float(p.x));
    dvp::AppendLE(out, float(p.y));
    dvp::AppendLE(out, float(p.z));
}

// All of text to the descriptor, through short writes and interruptions.
bool WriteAll(int fd, std::string& text) {
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= size_t(n);
    }
    text.clear();
    return true;
}

// ---- 3DS ----

constexpr unsigned kMost16 = 0xFFFF;
constexpr int kObjectNameChars = 10;
constexpr int kMaterialNameChars = 16;

// One 3DS object: a run of a set's triangles and the vertices they use.
// A set within the 16-bit counts is one object with its whole vertex array
// (vertices is then empty and stands for "all, in array order").
struct Piece {
    std::vector<unsigned> triangles;
    std::vector<unsigned> vertices; // the set's indices, in the order of the object's
};

// The objects of a set: the triangles whose corners lie in the vertex array,
// in order, cut wherever the next triangle would pass 65535 faces or 65535
// vertices in its object.
std::vector<Piece> Pieces(const VcTriSet& s) {
    std::vector<Piece> pieces;
    const unsigned nt = tl::Triangles(s), nv = tl::Vertices(s);
    std::vector<unsigned> valid;
    valid.reserve(nt);
    for (unsigned t = 0; t < nt; ++t) {
        VcPoint3D p[3];
        if (tl::Corners(s, t, p))
            valid.push_back(t);
    }
    if (nv <= kMost16 && valid.size() <= kMost16) {
        pieces.emplace_back();
        pieces.back().triangles = std::move(valid);
        return pieces;
    }
    std::vector<unsigned> local(nv, ~0u);
    Piece current;
    auto close = [&] {
        for (unsigned v : current.vertices)
            local[v] = ~0u;
        pieces.push_back(std::move(current));
        current = Piece();
    };
    for (unsigned t : valid) {
        const int* c = s.triangles[t].vertexIndex;
        unsigned fresh = 0;
        for (int k = 0; k < 3; ++k)
            if (local[unsigned(c[k])] == ~0u && (k == 0 || c[k] != c[0]) && (k < 2 || c[2] != c[1]))
                ++fresh;
        if (current.triangles.size() + 1 > kMost16 || current.vertices.size() + fresh > kMost16)
            close();
        for (int k = 0; k < 3; ++k) {
            unsigned& l = local[unsigned(c[k])];
            if (l == ~0u) {
                l = unsigned(current.vertices.size());
                current.vertices.push_back(unsigned(c[k]));
            }
        }
        current.triangles.push_back(t);
    }
    if (!current.triangles.empty())
        close();
    return pieces;
}

std::string Name(const char* format, int k, int most) {
    char text[32];
    std::snprintf(text, sizeof text, format, k);
    std::string name(text);
    if (name.size() > size_t(most))
        name.resize(size_t(most));
    return name;
}

void Chunk(std::string& out, unsigned id, uint32_t length) {
    dvp::AppendLE(out, uint16_t(id));
    dvp::AppendLE(out, length);
}

// One named-object chunk; false when its length passes 32 bits.
bool ObjectBlock(std::string& out, const VcTriSet& s, const Piece& piece, int k, uint32_t* length) {
    const bool whole = piece.vertices.empty();
    const uint64_t vertices = whole ? tl::Vertices(s) : piece.vertices.size();
    const uint64_t faces = piece.triangles.size();
    const std::string name = Name("ent[%d]", k, kObjectNameChars);
    const std::string material = Name("Mat%d", k, kMaterialNameChars);
    const uint64_t points = 8 + 12 * vertices;
    const uint64_t group = 6 + material.size() + 1 + 2 + 2 * faces;
    // The material group is a sub-chunk of the face array, where readers
    // look for it.
    const uint64_t faceArray = 8 + 8 * faces + group;
    const uint64_t triObject = 6 + points + faceArray;
    const uint64_t named = 6 + name.size() + 1 + triObject;
    if (named > std::numeric_limits<int32_t>::max())
        return false;

    Chunk(out, 0x4000, uint32_t(named));
    out += name;
    out += '\0';
    Chunk(out, 0x4100, uint32_t(triObject));
    Chunk(out, 0x4110, uint32_t(points));
    dvp::AppendLE(out, uint16_t(unsigned(vertices)));
    if (whole)
        for (unsigned i = 0; i < vertices; ++i)
            PutPoint(out, s.vertices[i].position);
    else
        for (unsigned v : piece.vertices)
            PutPoint(out, s.vertices[v].position);

    Chunk(out, 0x4120, uint32_t(faceArray));
    dvp::AppendLE(out, uint16_t(unsigned(faces)));
    std::vector<unsigned> local;
    if (!whole) {
        local.assign(tl::Vertices(s), 0);
        for (unsigned i = 0; i < piece.vertices.size(); ++i)
            local[piece.vertices[i]] = i;
    }
    for (unsigned t : piece.triangles) {
        for (int c = 0; c < 3; ++c) {
            const unsigned v = unsigned(s.triangles[t].vertexIndex[c]);
            dvp::AppendLE(out, uint16_t(whole ? v : local[v]));
        }
        dvp::AppendLE(out, uint16_t(0));
    }
    Chunk(out, 0x4130, uint32_t(group));
    out += material;
    out += '\0';
    dvp::AppendLE(out, uint16_t(unsigned(faces)));
    for (unsigned j = 0; j < faces; ++j)
        dvp::AppendLE(out, uint16_t(j));
    *length = uint32_t(named);
    return true;
}

void ColourChunk(std::string& out, unsigned id, const unsigned char rgb[3]) {
    Chunk(out, id, 15);
    Chunk(out, 0x0011, 9);
    out += char(rgb[0]);
    out += char(rgb[1]);
    out += char(rgb[2]);
}

void PercentChunk(std::string& out, unsigned id, unsigned value) {
    Chunk(out, id, 14);
    Chunk(out, 0x0030, 8);
    dvp::AppendLE(out, uint16_t(value));
}

// A running 3DS length plus more, or -1 past the 32-bit lengths.
int32_t Grow(int32_t length, uint64_t more) {
    const int64_t sum = int64_t(length) + int64_t(more);
    return length < 0 || sum > std::numeric_limits<int32_t>::max() ? -1 : int32_t(sum);
}

} // namespace

short VcFacetList::SaveAsSTLB(int handle, int& count) {
    if (handle < 0 || !tl::FiniteMesh(triSets))
        return 1;
    std::string out;
    // Records count once they are on their way: the caller's triangle count
    // must match the records in the file.
    auto send = [&] {
        const int records = int(out.size() / 50);
        if (!WriteAll(handle, out))
            return false;
        count += records;
        return true;
    };
    const bool ok = tl::EachTriangle(
        triSets,
        [&](const VcTriSet& s, unsigned t, const VcPoint3D* p) {
            PutPoint(out, s.triangles[t].normal);
            for (int k = 0; k < 3; ++k)
                PutPoint(out, p[k]);
            dvp::AppendLE(out, uint16_t(0));
        },
        [&] { return out.size() < (1u << 20) || send(); });
    return ok && send() ? 0 : 1;
}

int32_t VcFacetList::SaveAs3DS(FILE* f, int32_t length, int& object) {
    if (!f || length < 0 || !tl::FiniteMesh(triSets))
        return -1;
    std::string out;
    bool ok = true;
    VgForEach<VcTriSet>(triSets, [&](const VcTriSet& s) {
        if (!ok)
            return;
        for (const Piece& piece : Pieces(s)) {
            uint32_t written = 0;
            ok = ObjectBlock(out, s, piece, object, &written) && tl::Put(f, out);
            if (ok)
                length = Grow(length, written);
            ok = ok && length >= 0;
            if (!ok)
                return;
            ++object;
        }
    });
    return ok && tl::Finish(f, out) ? length : -1;
}

int32_t VcFacetList::SaveAs3DSMat(FILE* f, int32_t length, int& material) {
    if (!f || length < 0)
        return -1;
    // Each colour byte through a float of 0..1 and back, rounded: the byte
    // comes back as it was.
    unsigned char rgb[3];
    for (int i = 0; i < 3; ++i) {
        const float c = float(double((attrib.color >> (8 * i)) & 0xFF) / 255.0);
        rgb[i] = (unsigned char)(int(double(c) * 255.0 + 0.5));
    }
    std::string out;
    bool ok = true;
    VgForEach<VcTriSet>(triSets, [&](const VcTriSet& s) {
        const size_t objects = Pieces(s).size();
        for (size_t i = 0; ok && i < objects; ++i) {
            const std::string name = Name("Mat%d", material, 64);
            const uint32_t size = uint32_t(94 + name.size());
            Chunk(out, 0xAFFF, size);
            Chunk(out, 0xA000, uint32_t(7 + name.size()));
            out += name;
            out += '\0';
            ColourChunk(out, 0xA010, rgb);
            ColourChunk(out, 0xA020, rgb);
            ColourChunk(out, 0xA030, rgb);
            PercentChunk(out, 0xA040, 20);
            PercentChunk(out, 0xA041, 20);
            Chunk(out, 0xA100, 8);
            dvp::AppendLE(out, uint16_t(2));
            length = Grow(length, size);
            ok = length >= 0 && tl::PutSome(f, out);
            ++material;
        }
    });
    return ok && tl::Finish(f, out) ? length : -1;
}
