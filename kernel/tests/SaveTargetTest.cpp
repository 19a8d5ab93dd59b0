// Every writer of the kernel against the targets a user's folder holds: a
// write-protected file, a file with other hard links, a symbolic link, and
// names up to the system's 255 bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "corvane/VgDxfWriter.h"
#include "corvane/VgZip.h"
#include "WriterEntities.h"
#include "WriterTestSupport.h"

namespace {

namespace fs = std::filesystem;

// One row of the suite. Each writer takes what it needs: the first three export the model to the
// target and ignore the input, the zip row packs the input file and ignores the model.
struct Writer {
    const char* name;
    std::function<int(VcModel&, const std::string& target, const std::string& input)> write;
    int failure; // the writer's result for a target it cannot replace
};

// The failure codes differ from writer to writer, while 0 means success for them all, so the tests
// compare with the row's own code.
const Writer kWriters[] = {
    {"iges",
     [](VcModel& m, const std::string& t, const std::string&) {
         return int(m.ExportToIges(const_cast<char*>(t.c_str())));
     },
     62706},
    {"dvm",
     [](VcModel& m, const std::string& t, const std::string&) {
         return int(m.ExportToDVM(const_cast<char*>(t.c_str())));
     },
     19},
    {"dxf",
     [](VcModel& m, const std::string& t, const std::string&) {
         return int(VgSectionSave2DXF(const_cast<char*>(t.c_str()), &m));
     },
     1},
    {"zip",
     [](VcModel&, const std::string& t, const std::string& input) {
         return VgMakeMail(const_cast<char*>(t.c_str()), const_cast<char*>(input.c_str()), nullptr,
                           0);
     },
     15},
};

class SaveTarget : public kt::WriterTest, public ::testing::WithParamInterface<Writer> {
protected:
    void SetUp() override {
        kt::WriterTest::SetUp();
        auto* doc = AddDocument(model_, "part.igs");
        auto* box = new kt::TestBox(VcPoint3D(0, 0, 0), VcPoint3D(10, 20, 30));
        box->facetCount = 12; // meshed, so the dvm writer has a face to write
        doc->AddEntity(box);
        doc->intersectList = new VcList; // a section line for the DXF writer
        doc->intersectList->AddTail(new kt::TestLine(VcPoint3D(0, 0, 0), VcPoint3D(10, 0, 0)));
        Settle(model_);
        input_ = Path("input.txt");
        kt::WriteFile(input_, "packed");
    }
    // Runs the writer of the current row; the result is 0 or that writer's own failure code.
    int Write(const fs::path& target) { return GetParam().write(model_, target.string(), input_); }
    // A message that names the file was shown.
    static bool Named(const fs::path& target) {
        // Looks for the full path, so a general message without the file's name does not count.
        for (const std::string& text : Shown())
            if (text.find(target.string()) != std::string::npos)
                return true;
        return false;
    }

    VcModel model_;
    std::string input_;
};

TEST_P(SaveTarget, WriteProtectedFileIsRefusedWithAMessage) {
    const fs::path target = dir_ / "protected.out";
    kt::WriteFile(target, "the user's file");
    // The folder itself stays writable, so renaming a new file over the target would succeed in
    // spite of this mode. The refusal has to come from looking at the target's own protection.
    chmod(target.c_str(), 0444);
    EXPECT_EQ(Write(target), GetParam().failure);
    EXPECT_EQ(kt::ReadFile(target), "the user's file");
    EXPECT_TRUE(Named(target)) << ::testing::PrintToString(Shown());
    // The whole folder is compared, so a temporary file left behind by the refused write would
    // show up here.
    EXPECT_EQ(kt::Names(dir_),
              (std::vector<std::string>{"config", "input.txt", "protected.out", "tmp"}));
}

TEST_P(SaveTarget, HardLinkedFileIsRefusedAndTheNamesKeepTheirContent) {
    const fs::path target = dir_ / "linked.out";
    kt::WriteFile(target, "shared");
    fs::create_hard_link(target, dir_ / "other.out");
    EXPECT_EQ(Write(target), GetParam().failure);
    EXPECT_TRUE(Named(target));
    // Renaming a new file over one name would drop the count to 1, and writing in place would
    // change the content under both names. This check and the next rule out both.
    EXPECT_EQ(fs::hard_link_count(target), 2u);
    EXPECT_EQ(kt::ReadFile(dir_ / "other.out"), "shared");
}

TEST_P(SaveTarget, SymbolicLinkIsWrittenThrough) {
    fs::create_directories(dir_ / "real");
    kt::WriteFile(dir_ / "real/file.out", "old");
    // The link's text is relative, so it resolves against the folder of the link and not against
    // the working directory.
    fs::create_symlink("real/file.out", dir_ / "link.out");
    EXPECT_EQ(Write(dir_ / "link.out"), 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.out"));
    EXPECT_NE(kt::ReadFile(dir_ / "real/file.out"), "old");
    EXPECT_TRUE(Shown().empty());
}

TEST_P(SaveTarget, NamesUpToTheSystemLimit) {
    // The name is length - 4 letters plus ".out", so 255 gives 251 + 4 bytes. Such a name leaves
    // no room for a suffix, and one of 249 leaves six bytes, so a temporary name made by appending
    // to the target's would be too long.
    for (size_t length : {249u, 255u}) {
        const fs::path target = dir_ / (std::string(length - 4, 'n') + ".out");
        EXPECT_EQ(Write(target), 0) << length;
        const auto first = fs::file_size(target);
        EXPECT_GT(first, 0u);
        EXPECT_EQ(Write(target), 0) << length; // and over the file just written
    }
    EXPECT_TRUE(Shown().empty());
}

// The row's name becomes the last part of the test name; it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Writers, SaveTarget, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

// A suite of its own, so these tests run once and not once for each writer.
class Package : public kt::WriterTest {};

// Two files whose member names would be one: refused, nothing lost.
TEST_F(Package, ClashingMemberNamesAreRefused) {
    fs::create_directories(dir_ / "a/b");
    fs::create_directories(dir_ / "b");
    kt::WriteFile(dir_ / "a/b/x.txt", "first");
    kt::WriteFile(dir_ / "b/x.txt", "second");
    const std::string first = (dir_ / "a/b/x.txt").string();
    // On disk this is b/x.txt, a different file from the first; only dropping the ".." makes the
    // two member names equal.
    const std::string second = (dir_ / "a/../b/x.txt").string(); // stored as .../a/b/x.txt
    const std::string zip = Path("p.dvz");
    EXPECT_EQ(VgMakeMail(const_cast<char*>(zip.c_str()), const_cast<char*>(first.c_str()),
                         const_cast<char*>(second.c_str()), 0),
              16);
    EXPECT_FALSE(fs::exists(zip));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find(second), std::string::npos);

    // The same file handed in twice is one member.
    kt::MessageLog::Entries().clear();
    EXPECT_EQ(VgMakeMail(const_cast<char*>(zip.c_str()), const_cast<char*>(first.c_str()),
                         const_cast<char*>(first.c_str()), 0),
              0);
    // The log was emptied before this call, since it still held the refusal's message.
    EXPECT_TRUE(Shown().empty());
}

TEST_F(Package, FileCompressedInPlaceKeepsItsProtection) {
    const std::string path = Path("drawing.dwg");
    kt::WriteFile(path, "drawing");
    chmod(path.c_str(), 0444);
    EXPECT_EQ(VgMakeZip(const_cast<char*>(path.c_str()), 1), 15);
    EXPECT_EQ(kt::ReadFile(path), "drawing");

    chmod(path.c_str(), 0640);
    fs::create_symlink("drawing.dwg", dir_ / "link.dwg");
    EXPECT_EQ(VgMakeZip(const_cast<char*>(Path("link.dwg").c_str()), 0), 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.dwg"));
    struct stat st;
    // Read after the compression, to show that the new content took over the 0640 of the old file.
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // rfind with position 0 tests only the start of the text; a zip archive begins with "PK".
    EXPECT_EQ(kt::ReadFile(path).rfind("PK", 0), 0u);
}

} // namespace
