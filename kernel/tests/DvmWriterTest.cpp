#include "corvane/VgDvmWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "corvane/VcGroup.h"
#include "corvane/VcModel.h"
#include "corvane/VgUtil.h"
#include "WriterEntities.h"
#include "WriterTestSupport.h"

namespace {

// A chunk of the dvm file as the frame and the records lay it out: its
// marker, name, identifier and numbers, and the chunks inside it.
struct Chunk {
    explicit Chunk(std::string m = "", std::string n = "", uint32_t i = 0)
        : marker(std::move(m)), name(std::move(n)), id(i) {}
    std::string marker;
    std::string name;
    uint32_t id;
    std::vector<double> values;
    std::vector<Chunk> inner;
    bool operator==(const Chunk&) const = default;
};

void PrintTo(const Chunk& c, std::ostream* os) {
    *os << c.marker << "(" << c.name << "," << c.id << ",[";
    for (double v : c.values)
        *os << v << " ";
    *os << "]";
    for (const Chunk& i : c.inner)
        PrintTo(i, os);
    *os << ")";
}

// Reads the chunk frame: header, "SOM", count, document chunks up to
// "EOM". Groups and the test entities' records are known by their markers.
class DvmReader {
public:
    explicit DvmReader(std::string bytes) : b_(std::move(bytes)) {}

    bool Read(uint32_t& count, std::vector<Chunk>& docs) {
        if (b_.size() < 76 || b_.compare(0, 48, std::string(VD_DVM_HEADER, 48)) != 0)
            return Fail("header");
        at_ = 64;
        if (Marker() != "SOM")
            return Fail("SOM");
        count = U32();
        while (ok_) {
            std::string m = Marker();
            if (m == "EOM")
                return ok_ && at_ == b_.size() ? true : Fail("bytes after EOM");
            if (m != "SOF")
                return Fail("document chunk expected, got " + m);
            Chunk doc(m, Text(64));
            for (int i = 0; i < 3; ++i)
                doc.values.push_back(Double());
            if (!Records(doc, "EOF"))
                return false;
            docs.push_back(doc);
        }
        return false;
    }
    std::string fault;

private:
    bool Records(Chunk& parent, const std::string& end) {
        while (ok_) {
            std::string m = Marker();
            if (m == end)
                return true;
            Chunk c(m);
            if (m == "SOG") {
                c.name = Text(16);
                c.id = U32();
                if (!Records(c, "EOG"))
                    return false;
            } else if (m == "SOL" || m == "SOA") {
                c.id = U32();
                for (int i = 0; i < 6; ++i)
                    c.values.push_back(Double());
                if (Marker() != (m == "SOL" ? "EOL" : "EOA"))
                    return Fail("unclosed " + m);
            } else {
                return Fail("unknown record " + m);
            }
            parent.inner.push_back(c);
        }
        return false;
    }
    bool Fail(const std::string& why) {
        ok_ = false;
        fault = why + " at byte " + std::to_string(at_);
        return false;
    }
    bool Need(size_t n) {
        if (at_ + n > b_.size()) {
            Fail("truncated");
            return false;
        }
        return true;
    }
    uint64_t Bits(int n) {
        uint64_t v = 0;
        if (Need(n))
            for (int i = 0; i < n; ++i)
                v |= static_cast<uint64_t>(static_cast<unsigned char>(b_[at_ + i])) << (8 * i);
        at_ += n;
        return v;
    }
    uint32_t U32() { return static_cast<uint32_t>(Bits(4)); }
    double Double() {
        uint64_t bits = Bits(8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    std::string Marker() {
        if (!Need(4))
            return "";
        std::string m = b_.substr(at_, 4);
        at_ += 4;
        if (m[3] != '\0')
            Fail("marker without its zero byte");
        return m.substr(0, 3);
    }
    std::string Text(size_t n) {
        if (!Need(n))
            return "";
        std::string t = b_.substr(at_, n);
        at_ += n;
        if (t.find('\0') == std::string::npos)
            Fail("text field without terminator");
        return t.substr(0, t.find('\0'));
    }

    std::string b_;
    size_t at_ = 0;
    bool ok_ = true;
};

// What the chunks of an entity should be, from the entity itself.
Chunk Expected(VcEntity* e) {
    VcMinMax box;
    e->GetMBox(&box);
    if (auto* g = dynamic_cast<VcGroup*>(e)) {
        char name[VD_ENTNAME_SIZE];
        g->GetEntName(name);
        Chunk c("SOG", std::string(name).substr(0, 15), g->id);
        unsigned int* pos = g->children.GetHeadPosition();
        while (pos) {
            auto* child = static_cast<VcEntity*>(g->children.GetNext(pos));
            if (child->visible == 1)
                c.inner.push_back(Expected(child));
        }
        return c;
    }
    Chunk c(dynamic_cast<kt::TestArc*>(e) ? "SOA" : "SOL", "", e->id);
    c.values = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    return c;
}

class DvmWriter : public kt::WriterTest {
protected:
    short Export(VcModel& model, const std::string& path) {
        return model.ExportToDVM(const_cast<char*>(path.c_str()));
    }
};

TEST_F(DvmWriter, EmptyModelIsTheFrameOnly) {
    VcModel model;
    const std::string path = Path("empty.dvm");
    ASSERT_EQ(Export(model, path), 0);
    std::string expected(VD_DVM_HEADER);
    expected.resize(64, '\0');
    expected += std::string("SOM\0", 4) + std::string(4, '\0') + std::string("EOM\0", 4);
    EXPECT_EQ(kt::ReadFile(path), expected);
    EXPECT_EQ(expected.size(), 76u);
}

// Hidden documents get no chunk and are not counted; hidden entities and
// group members leave no record.
TEST_F(DvmWriter, ChunksReadBackAsWritten) {
    VcModel model;
    auto* first = AddDocument(model, "/data/models/first part.igs");
    first->AddEntity(new kt::TestLine({0, 0, 0}, {10, 0, 0}));
    auto* hiddenLine = new kt::TestLine({1, 1, 1}, {2, 2, 2});
    hiddenLine->visible = 0;
    first->AddEntity(hiddenLine);
    auto* group = new VcGroup;
    group->AddTail(new kt::TestArc({0, 0, 3}, 4, 0, 90));
    auto* hiddenMember = new kt::TestLine({9, 9, 9}, {8, 8, 8});
    hiddenMember->visible = 0;
    group->AddTail(hiddenMember);
    first->AddEntity(group);
    auto* hidden = AddDocument(model, "/data/hidden.igs");
    hidden->AddEntity(new kt::TestLine({5, 5, 5}, {6, 6, 6}));
    hidden->shown = 0;
    auto* second = AddDocument(model, std::string(300, 'x').c_str());
    second->AddEntity(new kt::TestArc({-5, 2, 0}, 1, 45, 315));
    Settle(model);

    const std::string path = Path("model.dvm");
    ASSERT_EQ(Export(model, path), 0);
    DvmReader reader(kt::ReadFile(path));
    uint32_t count = 0;
    std::vector<Chunk> docs;
    ASSERT_TRUE(reader.Read(count, docs)) << reader.fault;
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(count, docs.size());

    std::vector<Chunk> expected;
    for (VcFile* doc : {static_cast<VcFile*>(first), static_cast<VcFile*>(second)}) {
        char name[VD_FILENAME_SIZE * 2] = {};
        VgGetFileName(doc->path.GetString(), name);
        Chunk c("SOF", std::string(name).substr(0, 63));
        c.values = {doc->mbox.min.x, doc->mbox.min.y, doc->mbox.min.z};
        unsigned int* pos = doc->entList->GetHeadPosition();
        while (pos) {
            auto* e = static_cast<VcEntity*>(doc->entList->GetNext(pos));
            if (e->visible == 1)
                c.inner.push_back(Expected(e));
        }
        expected.push_back(c);
    }
    EXPECT_EQ(docs, expected);
    EXPECT_EQ(docs[0].name, "first part.igs");
    EXPECT_EQ(docs[1].name.size(), 63u);
}

TEST_F(DvmWriter, MeshesEveryDocumentNotYetMeshed) {
    VcModel model;
    auto* shown = AddDocument(model, "/a.igs");
    auto* shownLine = new kt::TestLine({0, 0, 0}, {1, 0, 0});
    shown->AddEntity(shownLine);
    auto* hidden = AddDocument(model, "/b.igs");
    auto* hiddenLine = new kt::TestLine({0, 0, 0}, {1, 0, 0});
    hidden->AddEntity(hiddenLine);
    hidden->shown = 0;
    auto* done = AddDocument(model, "/c.igs");
    auto* doneLine = new kt::TestLine({0, 0, 0}, {1, 0, 0});
    done->AddEntity(doneLine);
    done->meshed = 1;
    Settle(model);
    ASSERT_EQ(Export(model, Path("m.dvm")), 0);
    EXPECT_EQ(shownLine->meshes, 1);
    EXPECT_EQ(hiddenLine->meshes, 1);
    EXPECT_EQ(doneLine->meshes, 0);
    EXPECT_EQ(shown->meshed, 1);
    EXPECT_EQ(hidden->meshed, 1);
}

TEST_F(DvmWriter, UncreatableFileGives19AndNothing) {
    VcModel model;
    const std::string path = Path("no-folder/m.dvm");
    EXPECT_EQ(Export(model, path), 19);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "no-folder"));
    EXPECT_EQ(model.ExportToDVM(nullptr), 19);
}

TEST_F(DvmWriter, FailedWriteKeepsTheEarlierFile) {
    VcModel model;
    auto* doc = AddDocument(model, "/a.igs");
    for (int i = 0; i < 200; ++i)
        doc->AddEntity(new kt::TestLine({0, 0, 0}, {1.0 * i, 0, 0}));
    Settle(model);
    std::filesystem::create_directories(dir_ / "out");
    const std::string path = Path("out/m.dvm");
    kt::WriteFile(path, "earlier");
    short result;
    {
        kt::FileSizeLimit limit(4096);
        result = Export(model, path);
    }
    EXPECT_EQ(result, 19);
    EXPECT_EQ(kt::ReadFile(path), "earlier");
    EXPECT_EQ(kt::Names(dir_ / "out"), std::vector<std::string>{"m.dvm"});
}

TEST_F(DvmWriter, WritePrimitivesAreLittleEndian) {
    const std::string path = Path("prim.bin");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    EXPECT_EQ(WriteByte(f, 'A'), 1);
    EXPECT_EQ(WriteShort(f, -2), 1);
    EXPECT_EQ(WriteLong(f, 0x01020304), 1);
    EXPECT_EQ(WriteDouble(f, 1.0), 1);
    EXPECT_EQ(WriteString(f, "xyz!", 3), 1);
    EXPECT_EQ(WriteString(f, nullptr, 0), 1);
    std::fclose(f);
    EXPECT_EQ(kt::ReadFile(path), std::string("A\xFE\xFF\x04\x03\x02\x01"
                                              "\0\0\0\0\0\0\xF0\x3F"
                                              "xyz",
                                              18));
    // A stream that takes no writes.
    FILE* r = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(r);
    EXPECT_EQ(WriteByte(r, 'A'), 0);
    EXPECT_EQ(WriteLong(r, 1), 0);
    EXPECT_EQ(WriteString(r, "abc", 3), 0);
    std::fclose(r);
    EXPECT_EQ(WriteDouble(nullptr, 1.0), 0);
}

} // namespace
