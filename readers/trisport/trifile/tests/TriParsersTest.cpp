// RAW, OBJ, SMF and 3D Studio files as the layer reads them: triangles,
// objects, and what a damaged file still gives with what was passed over.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "dvtestkit/ProblemText.h"
#include "trifile/TriParsers.h"

namespace {

using namespace trifile;

// One row of the table: the bytes, the parser to run and what must come back. An empty triangles
// list means no mesh is kept.
struct Case {
    const char* name;
    std::function<TriFile(std::string_view)> parse;
    std::string bytes;
    TriStatus status;
    std::vector<size_t> triangles; // a mesh each
    const char* problem;           // part of a problem, or ""
};

TriFile Raw(std::string_view s) {
    return ParseRaw(s);
}
// Fixes the smf flag, so that both forms fit the one-argument parse of the table.
TriFile Obj(std::string_view s) {
    return ParseObj(s, false);
}
TriFile Smf(std::string_view s) {
    return ParseObj(s, true);
}
TriFile Studio(std::string_view s) {
    return Parse3ds(s);
}

// The length includes the six header bytes, so a body of 4 gives 10. Chunks nest by passing
// finished ones as the body. The numbers are copied in the host's byte order, which matches the
// parser's on a little-endian host.
std::string Chunk(uint16_t id, const std::string& body) {
    std::string c(6, '\0');
    const uint32_t length = uint32_t(body.size() + 6);
    std::memcpy(c.data(), &id, 2);
    std::memcpy(c.data() + 2, &length, 4);
    return c + body;
}
std::string U16(uint16_t v) {
    // The explicit size keeps zero bytes, which would otherwise end the string.
    return std::string(reinterpret_cast<const char*>(&v), 2);
}
std::string Floats(std::initializer_list<float> v) {
    std::string s;
    for (float f : v)
        s.append(reinterpret_cast<const char*>(&f), 4);
    return s;
}
// An object of a square's two triangles; `corner` is the second face's
// last corner.
std::string Square(const char* name, uint16_t corner = 3) {
    // The count, then the corners in turn around the square: 2 + 4 * 12 = 50 bytes.
    const std::string vertices = U16(4) + Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    // Two faces, (0 1 2) and (0 2 corner), each followed by a fourth number that the parser steps
    // over. Corner 3 closes the square; 7 names a vertex that is not there, so one face is left.
    const std::string faces =
        U16(2) + U16(0) + U16(1) + U16(2) + U16(0) + U16(0) + U16(2) + U16(corner) + U16(0);
    return Chunk(0x4000, std::string(name) + '\0' +
                             Chunk(0x4100, Chunk(0x4110, vertices) + Chunk(0x4120, faces)));
}
std::string Studio3ds(const std::string& objects) {
    // The first inner chunk has an id the parser does not follow, so each of these files also
    // tests stepping over a chunk by its length.
    return Chunk(0x4D4D, Chunk(0x0002, U16(3) + U16(0)) + Chunk(0x3D3D, objects));
}

TEST(TriParsers, FilesAndDamage) {
    // The "3ds cut" case takes 30 bytes off the end: the 24 of the last face chunk and 6 of the
    // vertex before it. The right square is left without faces and drops out, while the left one
    // keeps its two.
    const std::string twoSquares = Studio3ds(Square("left") + Square("right"));
    // Some counts worked out: in "obj" the second group has one triangle by negative numbers and
    // three from the pentagon, so 4. In "obj missing vertex" the refused faces are the one naming
    // 9, the one with two corners and the one naming 0. In "obj bad vertex" the short line still
    // takes number 1, so 2 3 4 is a face and 1 2 3 is not.
    const Case cases[] = {
        {"raw", Raw, "0 0 0 1 0 0 0 1 0 \n\n1 1 1 2 1 1 1 2 1\n", TriStatus::Ok, {2}, ""},
        {"raw objects",
         Raw,
         "0 0 0 1 0 0 0 1 0\nlid top\n0 0 1 1 0 1 0 1 1\n",
         TriStatus::Ok,
         {1, 1},
         ""},
        {"raw bad lines",
         Raw,
         "0 0 0 1 0 0 0 1 0\n1 2 3\n0 0 0 1 0 0 0 1 nan\n",
         TriStatus::Ok,
         {1},
         "2 lines without nine numbers"},
        {"raw binary", Raw, std::string("MM\0\0", 4), TriStatus::NotThisFormat, {}, ""},
        {"obj",
         Obj,
         "# a square and a pentagon\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\n"
         "f 1//1 2//1 3//1 4//1\ng other\nv 2 0 0\nf -1 -2 -3\nf 1 2 3 4 5\n",
         TriStatus::Ok,
         {2, 4},
         ""},
        {"obj missing vertex",
         Obj,
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nf 1 2 9\nf 1 2\nf 0 1 2\n",
         TriStatus::Ok,
         {1},
         "3 faces with a missing vertex"},
        {"obj lines and curves",
         Obj,
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nl 1 2\nl 2 3\n",
         TriStatus::Ok,
         {1},
         "2 \"l\" lines passed over"},
        {"obj bad vertex",
         Obj,
         "v 0 0\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 2 3 4\nf 1 2 3\n",
         TriStatus::Ok,
         {1},
         "1 vertices that cannot be read passed over\n1 faces"},
        {"smf",
         Smf,
         "begin\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nscale 2 2 2\nend\n",
         TriStatus::Ok,
         {1},
         "1 \"scale\" lines passed over"},
        {"3ds", Studio, twoSquares, TriStatus::Ok, {2, 2}, ""},
        {"3ds bad corner",
         Studio,
         Studio3ds(Square("a", 7)),
         TriStatus::Ok,
         {1},
         "1 faces with a missing vertex"},
        {"3ds cut",
         Studio,
         twoSquares.substr(0, twoSquares.size() - 30),
         TriStatus::Ok,
         {2},
         "the file is cut"},
        {"3ds main only", Studio, twoSquares.substr(0, 8), TriStatus::Ok, {}, "the file is cut"},
        {"3ds other", Studio, "solid x\n", TriStatus::NotThisFormat, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TriFile f = c.parse(c.bytes);
        EXPECT_EQ(f.status, c.status);
        std::vector<size_t> triangles;
        for (const TriMesh& m : f.meshes)
            triangles.push_back(m.corners.size() / 9);
        // Comparing whole lists also checks the number of meshes and their order.
        EXPECT_EQ(triangles, c.triangles);
        dvtest::ExpectProblem(f.problems, c.problem);
    }
}

TEST(TriParsers, NamesAndCornersStandAsWritten) {
    const TriFile raw = ParseRaw("lid top \n0 0 0 1.5 0 0 0 -2e1 0\n");
    // The name comes before any triangle, so the unnamed mesh the parser starts with stays empty
    // and is dropped.
    ASSERT_EQ(raw.meshes.size(), 1u);
    EXPECT_EQ(raw.meshes[0].name, "lid top");
    EXPECT_EQ(raw.meshes[0].corners[3], 1.5);
    EXPECT_EQ(raw.meshes[0].corners[7], -20.0);
    const TriFile obj = ParseObj("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", false);
    ASSERT_EQ(obj.meshes.size(), 1u);
    // The fan of the square: (1 2 3) and (1 3 4).
    const std::vector<double> want = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
    EXPECT_EQ(obj.meshes[0].corners, want);
    const TriFile studio = Parse3ds(Studio3ds(Square("left")));
    ASSERT_EQ(studio.meshes.size(), 1u);
    EXPECT_EQ(studio.meshes[0].name, "left");
}

} // namespace
