/*
 * Turns the bytes of a 3D Studio file into triangle lists by walking its nested chunks: main,
 * editor, object, mesh, then vertices and faces. Parse3ds checks the leading id and sends one
 * Reader down the levels, where a lambda at each level follows the id it wants. The Reader's
 * counters run over the whole file and become the problem texts at the end. In a mesh the vertices
 * have to come before the faces that use them, because faces are resolved at once against what has
 * been read.
 */
#include <cmath>
#include <cstdint>
#include <cstring>

#include "trifile/TriParsers.h"

namespace trifile {

namespace {

constexpr uint16_t kMain = 0x4D4D, kEditor = 0x3D3D, kObject = 0x4000, kMesh = 0x4100,
                   kVertices = 0x4110, kFaces = 0x4120;

// A piece of the file; every read checks its end.
struct Span {
    // Points into the caller's bytes and owns nothing, so a Span is good only while those bytes
    // live.
    const unsigned char* at;
    size_t size;
    bool U16(size_t off, uint16_t& v) const {
        if (off + 2 > size)
            return false;
        // Put together byte by byte, low byte first, so neither the host's byte order nor an odd
        // offset matters.
        v = uint16_t(at[off] | at[off + 1] << 8);
        return true;
    }
    bool U32(size_t off, uint32_t& v) const {
        if (off + 4 > size)
            return false;
        v = uint32_t(at[off]) | uint32_t(at[off + 1]) << 8 | uint32_t(at[off + 2]) << 16 |
            uint32_t(at[off + 3]) << 24;
        return true;
    }
    // False means either too few bytes or a value that is infinite or not a number; Mesh tells the
    // two apart by the body's size.
    bool Float(size_t off, double& v) const {
        uint32_t bits;
        if (!U32(off, bits))
            return false;
        float f;
        std::memcpy(&f, &bits, 4);
        v = f;
        return std::isfinite(v);
    }
};

struct Reader {
    TriFile& out;
    int cutChunks = 0, badFaces = 0, badVertices = 0, emptyMeshes = 0;

    // Each chunk of span: f(id, body); a chunk that runs past the end is
    // counted and ends the walk.
    template <class F> void Chunks(Span s, F f) {
        size_t off = 0;
        while (off + 6 <= s.size) {
            uint16_t id;
            uint32_t length;
            s.U16(off, id);
            s.U32(off + 2, length);
            // The length counts the six header bytes too. A smaller one would wrap the body size
            // below, and a zero would keep the walk in place for ever.
            if (length < 6) {
                ++cutChunks;
                return;
            }
            // What there is of a cut chunk is read.
            const bool cut = length > s.size - off;
            if (cut) {
                ++cutChunks;
                // At least six bytes are left here, so the body size cannot wrap. With 100 bytes,
                // a chunk at 40 that claims 90 becomes 60, a body of 54.
                length = uint32_t(s.size - off);
            }
            f(id, Span{s.at + off + 6, length - 6});
            if (cut)
                return;
            off += length;
        }
    }

    void Mesh(Span s, const std::string& name) {
        std::vector<double> vertices;
        TriMesh mesh;
        mesh.name = name;
        Chunks(s, [&](uint16_t id, Span body) {
            uint16_t n = 0;
            if (id == kVertices && body.U16(0, n)) {
                // A second vertex list replaces the first; faces already read keep their corners,
                // which were copied as numbers.
                vertices.clear();
                for (size_t i = 0; i < n; ++i) {
                    double p[3];
                    bool ok = true;
                    for (int k = 0; k < 3; ++k)
                        ok = body.Float(2 + 12 * i + 4 * size_t(k), p[k]) && ok;
                    // Vertex i ends at byte 2 + 12 * (i + 1). With four announced in a body of 40
                    // bytes, the third ends at 38 and is kept, the fourth would end at 50, so the
                    // list stops there.
                    if (!ok && 2 + 12 * (i + 1) > body.size) {
                        ++cutChunks;
                        break;
                    }
                    if (!ok) {
                        ++badVertices;
                        // The placeholder keeps later vertices at their numbers. All three are
                        // set, so the face check needs to look at x alone.
                        p[0] = p[1] = p[2] = NAN;
                    }
                    vertices.insert(vertices.end(), p, p + 3);
                }
            } else if (id == kFaces && body.U16(0, n)) {
                for (size_t i = 0; i < n; ++i) {
                    uint16_t c[3];
                    // A face takes eight bytes: three corner numbers and two more bytes that are
                    // not used but must be there.
                    bool ok = body.U16(2 + 8 * i, c[0]) && body.U16(4 + 8 * i, c[1]) &&
                              body.U16(6 + 8 * i, c[2]) && body.size >= 2 + 8 * (i + 1);
                    if (!ok) {
                        ++cutChunks;
                        break;
                    }
                    // With four vertices the list holds 12 numbers, so corner 3 reaches index 11
                    // and passes, while corner 7 would reach 23 and fails.
                    for (uint16_t k : c)
                        ok = ok && 3 * size_t(k) + 2 < vertices.size() &&
                             std::isfinite(vertices[3 * size_t(k)]);
                    if (!ok) {
                        ++badFaces;
                        continue;
                    }
                    for (uint16_t k : c)
                        mesh.corners.insert(mesh.corners.end(), vertices.begin() + 3 * long(k),
                                            vertices.begin() + 3 * long(k) + 3);
                }
            }
        });
        if (mesh.corners.empty())
            ++emptyMeshes;
        else
            out.meshes.push_back(std::move(mesh));
    }

    void Object(Span s) {
        // The object's name runs to its first zero byte and its chunks start right after it;
        // without that byte there is no telling where they begin.
        const void* nul = std::memchr(s.at, 0, s.size);
        if (!nul) {
            ++cutChunks;
            return;
        }
        const size_t n = size_t(static_cast<const unsigned char*>(nul) - s.at);
        const std::string name(reinterpret_cast<const char*>(s.at), n);
        Chunks(Span{s.at + n + 1, s.size - n - 1}, [&](uint16_t id, Span body) {
            if (id == kMesh)
                Mesh(body, name);
        });
    }
};

} // namespace

TriFile Parse3ds(std::string_view bytes) {
    TriFile out;
    const Span file{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    uint16_t id = 0;
    if (!file.U16(0, id) || id != kMain || bytes.size() < 6)
        return out;
    out.status = TriStatus::Ok;
    Reader r{out};
    r.Chunks(file, [&](uint16_t top, Span main) {
        if (top == kMain)
            r.Chunks(main, [&](uint16_t e, Span editor) {
                if (e == kEditor)
                    r.Chunks(editor, [&](uint16_t o, Span object) {
                        if (o == kObject)
                            r.Object(object);
                    });
            });
    });
    // One cut in the file can count several times, as each enclosing chunk also runs past the end.
    if (r.cutChunks)
        out.problems.push_back("the file is cut: " + std::to_string(r.cutChunks) +
                               " chunks end past the data that holds them");
    if (r.badFaces)
        out.problems.push_back(std::to_string(r.badFaces) +
                               " faces with a missing vertex passed over");
    if (r.badVertices)
        out.problems.push_back(std::to_string(r.badVertices) +
                               " vertices that are not numbers passed over");
    if (r.emptyMeshes)
        out.problems.push_back(std::to_string(r.emptyMeshes) + " objects without triangles");
    return out;
}

} // namespace trifile
