/*
 * Checks the configuration, temporary and current directories, the conversion and judging of
 * paths, and the mapping of errno values to error codes and texts. Tests that need the file system
 * work in folders made by FreshDir, and EnvGuard puts changed environment variables back when its
 * scope ends. The results partly depend on the user who runs them, so expected names are built
 * from the user id and the user database.
 */
#include "dvplatform/DvPaths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "dvplatform/DvError.h"

namespace fs = std::filesystem;

namespace {

// Removes what an earlier run with the same process id may have left, so the folder is always
// empty on return.
std::string FreshDir(const std::string& name) {
    fs::path dir = fs::path(DV_TEST_TMP) / ("dvplatform-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// Sets an environment variable for one test.
class EnvGuard {
public:
    EnvGuard(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may change or release the text that getenv
        // points to.
        if (const char* old = getenv(name))
            old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~EnvGuard() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char* name_;
    std::string old_;
    // Tells a variable that was not set from one set to an empty string: the first is removed
    // again, the second restored as empty.
    bool had_ = false;
};

TEST(Paths, ConfigDirectoryFollowsXdg) {
    {
        EnvGuard xdg("XDG_CONFIG_HOME", "/some/where");
        EXPECT_EQ(dvp::ConfigDirectory(), "/some/where/dravelin");
    }
    {
        // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules demand, and HOME
        // takes its place.
        EnvGuard xdg("XDG_CONFIG_HOME", "relative/ignored");
        EnvGuard home("HOME", "/home/u");
        EXPECT_EQ(dvp::ConfigDirectory(), "/home/u/.config/dravelin");
    }
    {
        // No usable HOME: the user database's home folder.
        EnvGuard xdg("XDG_CONFIG_HOME", "");
        EnvGuard home("HOME", "not/absolute");
        passwd entry{};
        passwd* found = nullptr;
        // The strings of the entry lie in this buffer, so found->pw_dir is valid only as long as
        // it exists.
        char buffer[16384];
        ASSERT_EQ(getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found), 0);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(dvp::ConfigDirectory(), std::string(found->pw_dir) + "/.config/dravelin");
    }
}

TEST(Paths, TempDirectoryIsPrivate) {
    std::string base = FreshDir("tmp");
    EnvGuard tmp("TMPDIR", base);
    std::string dir = dvp::TempDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // The user id in the name keeps users of one shared temporary folder apart: user 1000 gets
    // dravelin-1000/.
    EXPECT_EQ(dir, base + "/dravelin-" + std::to_string(getuid()) + "/");
    struct stat st{};
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits; 0700 leaves the folder to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
}

TEST(Paths, PlantedLinkIsNotUsedAsTempDirectory) {
    std::string base = FreshDir("tmplink");
    std::string elsewhere = base + "/elsewhere";
    fs::create_directories(elsewhere);
    std::string fixed = base + "/dravelin-" + std::to_string(getuid());
    // The link takes the usual name before TempDirectory is called, as another user could do in a
    // shared temporary folder.
    fs::create_directory_symlink(elsewhere, fixed);
    EnvGuard tmp("TMPDIR", base);
    std::string dir = dvp::TempDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir, fixed + "/");
    // rfind with position 0 looks at the start alone, so this is a prefix test: the name must be
    // the usual one, a hyphen and something more.
    EXPECT_EQ(dir.rfind(fixed + "-", 0), 0u); // a fresh folder beside it
    struct stat st{};
    // The final slash is cut off because with it lstat would follow a link and describe its target
    // instead of the entry itself.
    ASSERT_EQ(lstat(dir.substr(0, dir.size() - 1).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Paths, CurrentDirectoryGuardRestores) {
    std::string before = dvp::CurrentDirectory();
    std::string dir = FreshDir("cwd");
    {
        dvp::CurrentDirectoryGuard guard;
        ASSERT_TRUE(dvp::ChangeDirectory(dir));
        // The system reports the current directory with links resolved, so the expected path is
        // made canonical too.
        EXPECT_EQ(fs::path(dvp::CurrentDirectory()), fs::canonical(dir));
    }
    EXPECT_EQ(dvp::CurrentDirectory(), before);
    EXPECT_FALSE(dvp::ChangeDirectory(dir + "/missing"));
    EXPECT_EQ(dvp::LastErrorCode(), 2u);
    EXPECT_EQ(dvp::CurrentDirectory(), before);
}

TEST(Paths, NativePathAndMakeDirectories) {
    EXPECT_EQ(dvp::NativePath("a\\b/c\\d.vf"), "a/b/c/d.vf");
    std::string dir = FreshDir("mk") + "/x/y/z";
    EXPECT_TRUE(dvp::MakeDirectories(dir));
    EXPECT_TRUE(fs::is_directory(dir));
    // A second call on a folder that is already there must succeed as well.
    EXPECT_TRUE(dvp::MakeDirectories(dir));
}

// Judged without opening: opening the FIFO would wait here for a writer.
TEST(Paths, NotAFileReasonNamesWhatThePathIs) {
    const std::string dir = FreshDir("kinds");
    const std::string fifo = dir + "/pipe.igs";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string file = dir + "/model.igs";
    std::fclose(std::fopen(file.c_str(), "w"));
    // The last path goes through a regular file, for which the system reports ENOTDIR and not
    // ENOENT; both count as not existing.
    const struct {
        std::string path, reason;
    } cases[] = {{file, ""},
                 {dir, "is a folder"},
                 {fifo, "is a FIFO"},
                 {"/dev/zero", "is a device"},
                 {dir + "/missing.igs", "does not exist"},
                 {file + "/below", "does not exist"}};
    for (const auto& c : cases)
        EXPECT_EQ(dvp::NotAFileReason(c.path), c.reason) << c.path;
}

TEST(Errors, CodesAndTexts) {
    EXPECT_EQ(dvp::ErrorCodeFromErrno(ENOENT), 2u);
    EXPECT_EQ(dvp::ErrorCodeFromErrno(EACCES), 5u);
    EXPECT_EQ(dvp::ErrorCodeFromErrno(0), 0u);
    EXPECT_EQ(dvp::ErrorText(110), "The device or file cannot be opened.");
    std::uint32_t odd = dvp::ErrorCodeFromErrno(ETIMEDOUT);
    // An errno value without a code of its own is kept with a marker bit added, so ErrorText can
    // take the bit off and ask strerror.
    EXPECT_EQ(odd, dvp::kErrnoCodeBit | ETIMEDOUT);
    EXPECT_EQ(dvp::ErrorText(odd), strerror(ETIMEDOUT));
    EXPECT_EQ(dvp::ErrorText(99999), "Unknown error 99999.");
}

} // namespace
