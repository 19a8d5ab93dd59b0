// Real STEP files written by other programs: every record read, every
// record shaped as the schema table says, reference by reference; written
// back unchanged; and cut or damaged copies read without a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "dvtestkit/OcctPeer.h"
#include "dvtestkit/PeerProgram.h"
#include "part21/writer.h"
#include "Part21TestSupport.h"

namespace {

using namespace p21test;
namespace fs = std::filesystem;

std::vector<std::string> StepFiles(const char* folder) {
    std::vector<std::string> files;
    const fs::path dir = fs::path(DV_DATA_DIR) / folder;
    if (!fs::is_directory(dir)) {
        return files;
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".step" || ext == ".stp") {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// References that do not resolve, counted through every aggregate.
std::size_t Unresolved(const Design& d, const Value& v) {
    if (v.IsRef()) {
        return d.Resolve(v) == nullptr ? 1 : 0;
    }
    std::size_t n = 0;
    for (const Value& item : v.Items()) {
        n += Unresolved(d, item);
    }
    return n;
}

// Reads every attribute of every instance the way a reader would.
void Exercise(const Design& d) {
    for (const Instance* i : d.Instances()) {
        for (std::uint32_t k = 0; k < i->AttrCount() + 1; ++k) {
            const Value& v = i->Attr(k);
            (void)v.Real();
            (void)v.String();
            (void)d.Resolve(v);
            for (const Value& item : v.Items()) {
                (void)d.Resolve(item);
            }
        }
        for (const AttributeSlot& slot : Schema::Get().Attributes(i->Type())) {
            (void)i->GetList(slot.name).GetRef(0);
        }
        (void)i->IsA(type::face_surface);
        (void)i->Line();
    }
}

class AllStepFiles : public testing::TestWithParam<std::string> {};

TEST_P(AllStepFiles, EveryRecordReadAndShapedAsTheSchemaSays) {
    const std::string text = ReadText(GetParam());
    const auto d = Design::Read(GetParam());
    ASSERT_EQ(d->GetStatus(), Status::Ok) << d->Message();
    EXPECT_TRUE(d->Diagnostics().empty());
    EXPECT_EQ(d->Count(), CountRecords(text));
    EXPECT_EQ(d->Schemas().size(), 1u);

    const Schema& schema = Schema::Get();
    std::map<std::string, std::string> misshapen; // type: what was found
    std::set<std::string> unknown;
    std::size_t unresolved = 0;
    for (const Instance* i : d->Instances()) {
        for (const Part& part : i->Parts()) {
            if (part.type >= kSchemaTypeCount) {
                unknown.insert(std::string(d->TypeName(part.type)));
                continue;
            }
            const std::size_t expected = i->IsComplex() ? schema.OwnAttributes(part.type).size()
                                                        : schema.Attributes(part.type).size();
            if (part.count != expected) {
                misshapen[std::string(schema.Name(part.type))] =
                    std::to_string(part.count) + " attributes at line " + std::to_string(i->Line());
            }
            for (std::uint32_t k = 0; k < part.count; ++k) {
                unresolved += Unresolved(*d, part.values[k]);
            }
        }
    }
    for (const auto& [name, found] : misshapen) {
        ADD_FAILURE() << name << ": " << found;
    }
    for (const std::string& name : unknown) {
        ADD_FAILURE() << "type not in the schema table: " << name;
    }
    EXPECT_EQ(unresolved, 0u);
}

INSTANTIATE_TEST_SUITE_P(Part21, AllStepFiles, testing::ValuesIn([] {
                             std::vector<std::string> files = StepFiles("step");
                             const std::vector<std::string> big = StepFiles("big");
                             files.insert(files.end(), big.begin(), big.end());
                             return files;
                         }()),
                         TestName);

class SmallStepFiles : public testing::TestWithParam<std::string> {};

TEST_P(SmallStepFiles, WrittenBackUnchanged) {
    const auto d = Design::Read(GetParam());
    ASSERT_EQ(d->GetStatus(), Status::Ok) << d->Message();
    std::string out;
    Writer w(out);
    WriteDesign(*d, w);
    const auto again = Design::Parse(out);
    ASSERT_EQ(again->GetStatus(), Status::Ok) << again->Message();
    EXPECT_EQ(CompareDesigns(*d, *again), "");
}

// Cut at 16 points: each copy keeps the complete records before the cut,
// exactly as the whole file has them.
TEST_P(SmallStepFiles, TruncatedCopies) {
    const std::string text = ReadText(GetParam());
    const auto whole = Design::Read(GetParam());
    for (int k = 1; k <= 16; ++k) {
        const std::size_t cut = text.size() * std::size_t(k) / 17;
        const std::string part = text.substr(0, cut);
        const auto d = Design::Parse(part);
        ASSERT_EQ(d->GetStatus(), Status::Truncated) << "cut at " << cut;
        EXPECT_FALSE(d->Message().empty());
        const std::size_t records = CountRecords(part);
        EXPECT_LE(d->Count(), records);
        EXPECT_GE(d->Count() + 1, records) << "cut at " << cut;
        for (const Instance* i : d->Instances()) {
            const Instance* original = whole->Find(i->Id());
            ASSERT_NE(original, nullptr);
            ASSERT_EQ(CompareInstances(*i, *original), "") << "cut at " << cut;
        }
        Exercise(*d);
    }
}

// Random bytes changed: read without a crash, and what was read writes
// back into a file that reads the same.
TEST_P(SmallStepFiles, DamagedCopies) {
    const std::string text = ReadText(GetParam());
    std::mt19937 random(20240101u + std::uint32_t(text.size()));
    for (int copy = 0; copy < 12; ++copy) {
        std::string damaged = text;
        const int flips = 1 + copy;
        for (int f = 0; f < flips; ++f) {
            const std::size_t at = random() % damaged.size();
            damaged[at] = char(random() % 256);
        }
        const auto d = Design::Parse(damaged);
        Exercise(*d);
        std::string out;
        Writer w(out);
        WriteDesign(*d, w);
        const auto again = Design::Parse(out);
        if (d->GetStatus() != Status::NotPart21) {
            EXPECT_EQ(again->GetStatus(), Status::Ok) << again->Message();
            EXPECT_EQ(CompareDesigns(*d, *again), "") << "copy " << copy;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Part21, SmallStepFiles, testing::ValuesIn(StepFiles("step")), TestName);

// Open CASCADE reads our copy of a file as it reads the original: the same
// entities by type, and the same shapes.
std::string PeerSummary(const fs::path& file) {
    return dvtest::RunOcctPeer(file.string()).first;
}

TEST(Part21Peer, OpenCascadeReadsTheCopyAsTheOriginal) {
    DV_NEED_PEER(!dvtest::OcctPeerPath().empty(), "occt-peer (Open CASCADE)");
    const fs::path dir = fs::path(DV_TEST_TMP) / "part21 peer";
    fs::create_directories(dir);
    for (const char* name : {"screw.step", "asm-bolts.step", "part-inch.step"}) {
        const fs::path original = fs::path(DV_DATA_DIR) / "step" / name;
        const fs::path copy = dir / (std::string("copy of ") + name);
        const auto d = Design::Read(original);
        ASSERT_EQ(d->GetStatus(), Status::Ok);
        ASSERT_TRUE(WriteDesignFile(*d, copy));
        const std::string expected = PeerSummary(original);
        ASSERT_NE(expected.find("entities="), std::string::npos) << expected;
        EXPECT_EQ(PeerSummary(copy), expected) << name;
    }
}

} // namespace
