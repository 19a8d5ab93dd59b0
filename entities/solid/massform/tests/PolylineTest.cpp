// The 3D polyline's dvm record, read back and refused when it is cut short
// or lies about its size, and its IGES composite curve.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcModel.h"
#include "massform/Vc3DPolyline.h"
#include "MassformTestUtil.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Write(Vc3DPolyline& p, const fs::path& path) {
    std::fstream out(path, std::ios::out | std::ios::binary | std::ios::trunc);
    EXPECT_EQ(p.ExportToDVM(out), 0);
    out.close();
    return ReadAll(path);
}

void PutU32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char(v >> (8 * i));
}

// Reads the record at the start of the file as the entity loader does: the
// start tag, the body, the end tag.
struct Loaded {
    short result = -1;
    std::streampos after;
    std::string tag;
};

Loaded Load(const fs::path& path, Vc3DPolyline& into) {
    std::fstream in(path, std::ios::in | std::ios::binary);
    char start[4] = {};
    in.read(start, 4);
    EXPECT_EQ(std::memcmp(start, "SOP", 4), 0);
    Loaded l;
    l.result = into.LoadDVM(in);
    l.after = in.tellg();
    char end[4] = {};
    if (in.read(end, 4))
        l.tag.assign(end, 3);
    return l;
}

class Dvm : public ::testing::Test {
protected:
    fs::path dir = mft::TestDir("dvm");
    VcPoint3D pts[3] = {{1.1, -2.25, 3}, {1e6 + 0.3, 0, -7.5}, {0, 0.1, 1e-3}};
};

TEST_F(Dvm, RecordRoundTrip) {
    Vc3DPolyline p(3, pts, 0x00123456);
    p.SetEntName(VD_EX_USERNAME, "route-7");
    const std::string bytes = Write(p, dir / "p.dvm");
    ASSERT_EQ(bytes.size(), 36u + 12 * 3);
    EXPECT_EQ(bytes.substr(0, 4), std::string("SOP\0", 4));
    EXPECT_EQ(bytes.substr(4, 16), std::string("route-7\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("EOP\0", 4));
    EXPECT_EQ(uint8_t(bytes[24]), 0x56) << "colour, little-endian";
    EXPECT_EQ(uint8_t(bytes[28]), 3) << "count";

    Vc3DPolyline back;
    const Loaded l = Load(dir / "p.dvm", back);
    ASSERT_EQ(l.result, 0);
    EXPECT_EQ(l.tag, "EOP") << "the end tag is left for the caller";
    char name[VD_ENTNAME_SIZE] = {};
    back.GetEntName(name);
    EXPECT_STREQ(name, "route-7");
    EXPECT_EQ(back.attrib.color, 0x00123456u);
    EXPECT_NE(back.GetID(), p.GetID());
    ASSERT_EQ(back.num, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.points[i].x, double(float(pts[i].x)));
        EXPECT_EQ(back.points[i].y, double(float(pts[i].y)));
        EXPECT_EQ(back.points[i].z, double(float(pts[i].z)));
    }
}

TEST_F(Dvm, NamesAreCutToFifteenCharacters) {
    struct {
        const char* name;
        std::string written;
    } rows[] = {
        {"twenty-characters-xx", "twenty-characte"},
        {"fifteen-charact", "fifteen-charact"},
    };
    for (const auto& r : rows) {
        Vc3DPolyline p(2, pts, 0);
        p.SetEntName(VD_EX_USERNAME, r.name);
        const std::string bytes = Write(p, dir / "n.dvm");
        EXPECT_EQ(std::string(bytes.c_str() + 4), r.written);
        EXPECT_EQ(bytes[19], '\0');
    }
    // Without a name of its own the default name is written.
    Vc3DPolyline p(2, pts, 0);
    char def[VD_ENTNAME_SIZE] = {};
    p.GetEntName(def);
    ASSERT_GT(std::strlen(def), 0u);
    EXPECT_EQ(std::string(Write(p, dir / "d.dvm").c_str() + 4), std::string(def).substr(0, 15));
}

TEST_F(Dvm, CutOrLyingRecordsAreRefusedWithNothingLeft) {
    Vc3DPolyline source(3, pts, 0x00ABCDEF);
    source.SetEntName(VD_EX_USERNAME, "whole");
    const std::string good = Write(source, dir / "good.dvm");
    struct Row {
        const char* what;
        std::string bytes;
    };
    std::vector<Row> rows;
    for (size_t keep : {4u, 10u, 31u, 40u, 67u, 68u, 70u})
        rows.push_back({"cut short", good.substr(0, keep)});
    std::string more = good, negative = good, fewer = good, noTag = good;
    PutU32(more, 28, 1000);
    PutU32(negative, 28, 0xFFFFFFFEu);
    PutU32(fewer, 28, 2);
    std::memcpy(&noTag[noTag.size() - 4], "XXX", 4);
    rows.push_back({"count beyond the bytes left", more});
    rows.push_back({"negative count", negative});
    rows.push_back({"count short of the points", fewer});
    rows.push_back({"no end tag", noTag});
    for (const Row& r : rows) {
        const fs::path path = dir / "bad.dvm";
        std::ofstream(path, std::ios::binary) << r.bytes;
        Vc3DPolyline into(0x00000001);
        std::fstream in(path, std::ios::in | std::ios::binary);
        char start[4];
        in.read(start, 4);
        const std::streampos body = in.tellg();
        EXPECT_EQ(into.LoadDVM(in), 1) << r.what << " (" << r.bytes.size() << " bytes)";
        EXPECT_EQ(in.tellg(), body) << r.what;
        EXPECT_EQ(into.num, 0) << r.what;
        EXPECT_EQ(into.points, nullptr) << r.what;
        EXPECT_EQ(into.attrib.color, 1u) << r.what;
        EXPECT_EQ(into.nameKind, VD_EX_DEFAULTNAME) << r.what;
    }
    // An empty polyline is a whole record.
    Vc3DPolyline empty(0x00000002);
    Write(empty, dir / "empty.dvm");
    Vc3DPolyline back;
    EXPECT_EQ(Load(dir / "empty.dvm", back).result, 0);
    EXPECT_EQ(back.num, 0);
}

// The record inside a whole dvm file that the kernel writes: after the
// file header, the model and document chunks' heads.
TEST_F(Dvm, RecordInsideTheKernelsFile) {
    VcModel model;
    auto* doc = new VcFile(11);
    model.files.AddTail(doc);
    VcPoint3D exact[3] = {{1.5, -2.25, 3}, {1024, 0, -7.5}, {0, 0.125, 1}};
    auto* p = new Vc3DPolyline(3, exact, 0x00FF00);
    doc->AddEntity(p);
    doc->SetMBox();
    const fs::path path = dir / "model file.dvm";
    ASSERT_EQ(model.ExportToDVM(const_cast<char*>(path.c_str())), 0);
    const std::string bytes = ReadAll(path);
    const size_t at = 64 + 4 + 4 + 4 + 64 + 24;
    ASSERT_GE(bytes.size(), at + 36 + 36 + 8);
    ASSERT_EQ(bytes.substr(at, 4), std::string("SOP\0", 4));
    for (size_t keep : {bytes.size(), at + 40}) {
        const fs::path copy = dir / "copy.dvm";
        std::ofstream(copy, std::ios::binary) << bytes.substr(0, keep);
        std::fstream in(copy, std::ios::in | std::ios::binary);
        in.seekg(std::streamoff(at + 4));
        Vc3DPolyline back;
        if (keep < bytes.size()) {
            EXPECT_EQ(back.LoadDVM(in), 1) << "a file cut inside the record";
            EXPECT_EQ(back.num, 0);
            continue;
        }
        ASSERT_EQ(back.LoadDVM(in), 0);
        EXPECT_EQ(back.IsSame(p, nullptr, 0, 1), 0) << "points exact in float";
        char tags[12] = {};
        in.read(tags, 12);
        EXPECT_EQ(std::string(tags, 12), std::string("EOP\0EOF\0EOM\0", 12));
    }
}

TEST(PolylineIges, SegmentsThenTheirComposite) {
    VcPoint3D pts[3] = {{0, 0, 0}, {10, 0, 5}, {10, 10, 5}};
    Vc3DPolyline p(3, pts, 0x0000FF);
    p.SetLineType(1);
    const mft::IgesRecord r = mft::ExportIges(p, nullptr, 7, 3);
    ASSERT_EQ(r.dir.size(), 6u);
    EXPECT_EQ(r.result, 11u);
    EXPECT_EQ(r.nextDir, 13u);
    for (int i : {0, 2}) {
        EXPECT_EQ(mft::DirInt(r.dir[size_t(i)], 0), 110);
        EXPECT_EQ(mft::DirField(r.dir[size_t(i)], 8), "00010000");
        EXPECT_EQ(mft::DirInt(r.dir[size_t(i)], 3), 1) << "segments are solid";
        EXPECT_EQ(mft::DirInt(r.dir[size_t(i) + 1], 2), 2) << "in the polyline's colour";
    }
    EXPECT_EQ(mft::ParamText(r, 7), "110,0.000000000,0.000000000,0.000000000,"
                                    "10.000000000,0.000000000,5.000000000;");
    EXPECT_EQ(mft::DirInt(r.dir[4], 0), 102);
    EXPECT_EQ(mft::DirInt(r.dir[4], 3), 2) << "the polyline's line font";
    EXPECT_EQ(mft::DirField(r.dir[4], 8), "00000000");
    EXPECT_EQ(r.dir[5].substr(40, 24), std::string(16, ' ') + "POLYLINE");
    EXPECT_EQ(mft::ParamText(r, 11), "102,2,7,9;");

    // Many segments: the pointers are packed, no line past 62 columns.
    std::vector<VcPoint3D> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(VcPoint3D(i, i % 2, 0));
    Vc3DPolyline long_(int(many.size()), many.data(), 0);
    const mft::IgesRecord m = mft::ExportIges(long_, nullptr, 1001, 1);
    std::string expected = "102,59,";
    for (int i = 0; i < 59; ++i)
        expected += std::to_string(1001 + 2 * i) + (i < 58 ? "," : ";");
    EXPECT_EQ(mft::ParamText(m, m.result), expected);
    for (const std::string& line : m.param) {
        const bool own = std::atoi(line.substr(64, 8).c_str()) == int(m.result);
        EXPECT_TRUE(!own || line.substr(0, 64).find_last_not_of(' ') < 62u) << line;
    }

    // Fewer than two points and polygons write nothing.
    Vc3DPolyline one(1, pts, 0);
    const mft::IgesRecord none = mft::ExportIges(one);
    EXPECT_EQ(none.result, 0u);
    EXPECT_TRUE(none.dir.empty());
    Vc3DPolygon polygon(3, pts, 0);
    EXPECT_EQ(mft::ExportIges(polygon).result, 0u);
    EXPECT_TRUE(mft::ExportIges(polygon).param.empty());
}

} // namespace
