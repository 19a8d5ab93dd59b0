#include "dvplatform/DvSafeFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dvplatform/DvBytes.h"

namespace fs = std::filesystem;

namespace {

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(DV_TEST_TMP) /
               ("dvplatform-safe-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // A protected folder of a test would keep remove_all from its files.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Saves `text` to `target`; the committed result.
    static bool Save(const fs::path& target, const std::string& text) {
        dvp::SafeFile f(target.c_str());
        if (!f.Stream())
            return false;
        std::fputs(text.c_str(), f.Stream());
        return f.Commit();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static unsigned Mode(const fs::path& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    fs::path dir_;
};

TEST_F(SafeFileTest, ReplacesAFileAndKeepsItsPermissions) {
    Write(dir_ / "a.igs", "old");
    chmod((dir_ / "a.igs").c_str(), 0640);
    EXPECT_TRUE(Save(dir_ / "a.igs", "new"));
    EXPECT_EQ(Read(dir_ / "a.igs"), "new");
    EXPECT_EQ(Mode(dir_ / "a.igs"), 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"a.igs"});

    // A new file gets the permissions of any new file.
    mode_t mask = umask(022);
    EXPECT_TRUE(Save(dir_ / "b.igs", "b"));
    umask(mask);
    EXPECT_EQ(Mode(dir_ / "b.igs"), 0644u);
}

TEST_F(SafeFileTest, AnUncommittedOrFailedSaveLeavesTheTargetAsItWas) {
    Write(dir_ / "a.dxf", "old");
    {
        dvp::SafeFile f((dir_ / "a.dxf").c_str());
        ASSERT_TRUE(f.IsOpen());
        std::fputs("half", f.Stream());
    }
    EXPECT_EQ(Read(dir_ / "a.dxf"), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"a.dxf"});

    // The folder vanishes under the save: the rename cannot happen.
    fs::create_directories(dir_ / "sub");
    dvp::SafeFile f((dir_ / "sub/x").c_str());
    ASSERT_TRUE(f.IsOpen());
    fs::remove_all(dir_ / "sub");
    EXPECT_FALSE(f.Commit());
    EXPECT_EQ(f.Problem(), dvp::SaveProblem::WriteFailed);
    EXPECT_FALSE(f.Refused());
}

// A save killed half-way, before and after its temporary file was given a
// name for a writer that opens it by name: the target stays as it was, and
// the unnamed file leaves nothing behind.
TEST_F(SafeFileTest, ASaveKilledHalfWayLeavesTheTargetAndNoTemporaryFile) {
    Write(dir_ / "a.igs", "old");
    for (bool named : {false, true}) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dvp::SafeFile f((dir_ / "a.igs").c_str());
            if (named)
                std::ofstream(f.TempPath(), std::ios::binary) << "half by name";
            std::fputs("half", f.Stream());
            std::fflush(f.Stream());
            (void)!write(ready[1], "x", 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        EXPECT_EQ(Read(dir_ / "a.igs"), "old") << named;
        if (!named) {
            EXPECT_EQ(Names(), std::vector<std::string>{"a.igs"});
        }
    }
    // The named one bears the killed process's number, and the next save
    // takes it away at once.
    std::vector<std::string> left = Names();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rfind(".dvsave-", 0), 0u) << left[0];
    EXPECT_TRUE(Save(dir_ / "a.igs", "new"));
    EXPECT_EQ(Read(dir_ / "a.igs"), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"a.igs"});
}

// Only abandoned temporaries of the save's own pattern go: not one a live
// save holds, not a recent one, not a user's file that looks alike.
TEST_F(SafeFileTest, ASaveRemovesOnlyAbandonedTemporaryFiles) {
    const char* kept[] = {".dvsave-held01", ".dvsave-young1", ".dvsave-notes.txt", ".dvsave-ab12",
                          ".dvsave-link01"};
    for (const char* name : {".dvsave-gone01", ".dvsave-held01", ".dvsave-young1",
                             ".dvsave-notes.txt", ".dvsave-ab12"})
        Write(dir_ / name, "x");
    fs::create_symlink("a.igs", dir_ / ".dvsave-link01");
    const timeval old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    for (const char* name :
         {".dvsave-gone01", ".dvsave-held01", ".dvsave-notes.txt", ".dvsave-ab12"})
        ASSERT_EQ(utimes((dir_ / name).c_str(), old), 0);
    int held = open((dir_ / ".dvsave-held01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    EXPECT_TRUE(Save(dir_ / "a.igs", "new"));
    close(held);
    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    expected.push_back("a.igs");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
}

// Temporary files name the process that made them: once it has ended, or
// its number has gone to a process younger than the file, the next save
// removes the file at once; a living process keeps its own, and so does a
// save that holds one.
TEST_F(SafeFileTest, ASaveRemovesTheTemporaryFilesOfEndedProcesses) {
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string gone = ".dvsave-" + std::to_string(ended) + "-gone01";
    const std::string ours = ".dvsave-" + std::to_string(getpid()) + "-ours01";
    const std::string held = ".dvsave-" + std::to_string(ended) + "-held01";
    // Process 1 runs, but it is younger than a file of the year 2000.
    const std::string reused = ".dvsave-1-reuse1";
    const std::string young = ".dvsave-1-young1";
    const std::string alike = ".dvsave-12x-abcdef";
    for (const std::string& name : {gone, ours, held, reused, young, alike})
        Write(dir_ / name, "x");
    const timeval y2000[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(utimes((dir_ / reused).c_str(), y2000), 0);
    int holder = open((dir_ / held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    EXPECT_TRUE(Save(dir_ / "a.igs", "new"));
    close(holder);
    std::vector<std::string> expected = {"a.igs", ours, held, young, alike};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
}

TEST_F(SafeFileTest, WritesThroughSymbolicLinks) {
    fs::create_directories(dir_ / "real");
    Write(dir_ / "real/part.igs", "old");
    chmod((dir_ / "real/part.igs").c_str(), 0600);
    fs::create_symlink("real/part.igs", dir_ / "relative");
    fs::create_symlink(dir_ / "relative", dir_ / "chain");
    EXPECT_TRUE(Save(dir_ / "chain", "new"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "chain"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "relative"));
    EXPECT_EQ(Read(dir_ / "real/part.igs"), "new");
    EXPECT_EQ(Mode(dir_ / "real/part.igs"), 0600u);

    // A link to a file not there yet makes the file where it points.
    fs::create_symlink("real/later.igs", dir_ / "dangling");
    EXPECT_TRUE(Save(dir_ / "dangling", "made"));
    EXPECT_EQ(Read(dir_ / "real/later.igs"), "made");

    fs::create_symlink("loop2", dir_ / "loop1");
    fs::create_symlink("loop1", dir_ / "loop2");
    dvp::SafeFile loop((dir_ / "loop1").c_str());
    EXPECT_FALSE(loop.IsOpen());
    EXPECT_EQ(loop.Problem(), dvp::SaveProblem::CannotCreate);
}

// Targets the save must not replace: each is refused before anything is
// written, with a message naming the file, and stays as it was.
TEST_F(SafeFileTest, RefusesProtectedLinkedAndSpecialTargets) {
    Write(dir_ / "protected.igs", "keep");
    chmod((dir_ / "protected.igs").c_str(), 0444);
    Write(dir_ / "linked.igs", "keep");
    fs::create_hard_link(dir_ / "linked.igs", dir_ / "other-name.igs");
    fs::create_directories(dir_ / "folder.igs");
    ASSERT_EQ(mkfifo((dir_ / "pipe.igs").c_str(), 0600), 0);

    struct Case {
        const char* name;
        dvp::SaveProblem problem;
    };
    const Case cases[] = {
        {"protected.igs", dvp::SaveProblem::WriteProtected},
        {"linked.igs", dvp::SaveProblem::HardLinked},
        {"other-name.igs", dvp::SaveProblem::HardLinked},
        {"folder.igs", dvp::SaveProblem::NotAFile},
        {"pipe.igs", dvp::SaveProblem::NotAFile},
    };
    for (const Case& c : cases) {
        dvp::SafeFile f((dir_ / c.name).c_str());
        EXPECT_FALSE(f.IsOpen()) << c.name;
        EXPECT_EQ(f.Stream(), nullptr) << c.name;
        EXPECT_FALSE(f.Commit()) << c.name;
        EXPECT_EQ(f.Problem(), c.problem) << c.name;
        EXPECT_TRUE(f.Refused()) << c.name;
        EXPECT_NE(f.Message().find((dir_ / c.name).string()), std::string::npos) << f.Message();
    }
    EXPECT_EQ(Read(dir_ / "protected.igs"), "keep");
    EXPECT_EQ(Read(dir_ / "other-name.igs"), "keep");
    EXPECT_EQ(fs::hard_link_count(dir_ / "linked.igs"), 2u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder.igs", "linked.igs", "other-name.igs",
                                                 "pipe.igs", "protected.igs"}));
}

TEST_F(SafeFileTest, FolderProblemsAreReported) {
    dvp::SafeFile missing((dir_ / "no/such/folder/a.igs").c_str());
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.Problem(), dvp::SaveProblem::CannotCreate);
    EXPECT_FALSE(missing.Refused());
    EXPECT_NE(missing.Message().find("a.igs"), std::string::npos);

    dvp::SafeFile none(nullptr);
    EXPECT_FALSE(none.IsOpen());
    EXPECT_EQ(none.Problem(), dvp::SaveProblem::CannotCreate);
}

TEST_F(SafeFileTest, TakesTheFullNameLength) {
    for (size_t length : {249u, 254u, 255u}) {
        std::string name(length - 4, 'n');
        name += ".igs";
        EXPECT_TRUE(Save(dir_ / name, "x")) << length;
        EXPECT_EQ(Read(dir_ / name), "x");
        EXPECT_TRUE(Save(dir_ / name, "again")) << length;
        EXPECT_EQ(Read(dir_ / name), "again");
    }
    // One byte past the system's limit fails cleanly.
    EXPECT_FALSE(Save(dir_ / std::string(256, 'n'), "x"));
    EXPECT_EQ(Names().size(), 3u);
}

TEST(LittleEndian, FieldsHaveTheirByteLayout) {
    unsigned char b[8] = {};
    dvp::StoreLE<std::uint32_t>(b, 0x11223344u);
    EXPECT_EQ(b[0], 0x44);
    EXPECT_EQ(b[3], 0x11);
    EXPECT_EQ(dvp::LoadLE<std::uint32_t>(b), 0x11223344u);
    dvp::StoreLE<std::int16_t>(b, -2);
    EXPECT_EQ(b[0], 0xFE);
    EXPECT_EQ(b[1], 0xFF);
    EXPECT_EQ(dvp::LoadLE<std::int16_t>(b), -2);
    dvp::StoreLE(b, 1.0); // 0x3FF0000000000000
    EXPECT_EQ(b[7], 0x3F);
    EXPECT_EQ(b[6], 0xF0);
    EXPECT_EQ(dvp::LoadLE<double>(b), 1.0);
    dvp::StoreLE(b, -0.0f);
    EXPECT_EQ(b[3], 0x80);
    EXPECT_TRUE(std::signbit(dvp::LoadLE<float>(b)));

    std::string bytes;
    dvp::AppendLE(bytes, std::uint16_t{273});
    dvp::AppendLE(bytes, std::int64_t{-1});
    EXPECT_EQ(bytes, std::string("\x11\x01") + std::string(8, '\xff'));

    const unsigned char big[4] = {0x00, 0x00, 0x7F, 0xFF};
    EXPECT_EQ(dvp::LoadBE<std::uint32_t>(big), 0x7FFFu);
    EXPECT_EQ(dvp::LoadLE<std::uint32_t>(big), 0xFF7F0000u);
}

TEST(LittleEndian, StreamsReadFieldsAndTellWhatIsLeft) {
    std::istringstream in(std::string("\x2A\x00\x00\x00\x01", 5));
    EXPECT_EQ(dvp::BytesLeft(in), 5);
    std::uint32_t v = 0;
    EXPECT_TRUE(dvp::ReadLE(in, v));
    EXPECT_EQ(v, 42u);
    EXPECT_EQ(dvp::BytesLeft(in), 1);
    EXPECT_FALSE(dvp::ReadLE(in, v)) << "one byte is no field";
    EXPECT_EQ(v, 42u);
}

} // namespace
