/*
 * Checks the key store, which keeps registry-style values in a text file under the configuration
 * folder. The fixture points XDG_CONFIG_HOME at an empty folder before each test, so that the
 * store calls work on a file of the test's own. The tests cover reading back, hand-written files,
 * two processes writing at once, and stores that cannot be written.
 */
#include "dvplatform/DvKeyStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dvplatform/DvError.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own configuration folder.
class KeyStore : public ::testing::Test {
protected:
    // The folder name joins the test's name and the process id, so tests running in parallel do
    // not share a store. Clearing it first matters because process ids come round again, and a
    // leftover store would break the tests that expect an empty one.
    void SetUp() override {
        dir_ = fs::path(DV_TEST_TMP) /
               ("keystore-" + std::string(::testing::UnitTest::GetInstance()
                                              ->current_test_info()
                                              ->name()) +
                "-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
    fs::path dir_;
};

const char* kEnv = "SOFTWARE\\KVT\\Dravelin\\4.0\\EnvPath";

TEST_F(KeyStore, WrittenValuesReadBack) {
    using dvp::KeyRoot;
    EXPECT_EQ(dvp::KeyStoreFile(), (dir_ / "dravelin" / "registry.reg").string());
    // The value holds a backslash and quotes, both of which have a meaning in the file's own
    // syntax, so they must be escaped on writing and restored on reading.
    ASSERT_TRUE(dvp::WriteKeyString(KeyRoot::LocalMachine, kEnv, "FontPath", "C:\\fonts \"x\""));
    ASSERT_TRUE(dvp::WriteKeyString(KeyRoot::LocalMachine, kEnv, "", "default"));
    // A real line break next to a backslash followed by the letter n: the two must stay distinct
    // in the file, or reading would turn one into the other.
    ASSERT_TRUE(dvp::WriteKeyString(KeyRoot::LocalMachine, kEnv, "Lines", "one\ntwo\\n"));
    ASSERT_TRUE(dvp::WriteKeyNumber(KeyRoot::CurrentUser, "Software\\KVT\\Dravelin", "Count", 10));

    std::string s;
    ASSERT_TRUE(dvp::ReadKeyString(KeyRoot::LocalMachine, kEnv, "FontPath", s));
    EXPECT_EQ(s, "C:\\fonts \"x\"");
    // Paths and names ignore letter case; "/" stands for "\".
    ASSERT_TRUE(dvp::ReadKeyString(KeyRoot::LocalMachine, "software/kvt/DRAVELIN/4.0/envpath",
                                   "fontpath", s));
    ASSERT_TRUE(dvp::ReadKeyString(KeyRoot::LocalMachine, kEnv, "", s));
    EXPECT_EQ(s, "default");
    ASSERT_TRUE(dvp::ReadKeyString(KeyRoot::LocalMachine, kEnv, "Lines", s));
    EXPECT_EQ(s, "one\ntwo\\n");
    std::uint32_t n = 0;
    ASSERT_TRUE(dvp::ReadKeyNumber(KeyRoot::CurrentUser, "Software\\KVT\\Dravelin", "Count", n));
    EXPECT_EQ(n, 10u);

    // Roots are apart; kinds are apart.
    EXPECT_FALSE(dvp::ReadKeyString(KeyRoot::CurrentUser, kEnv, "FontPath", s));
    // Count exists under this key, but as a number; reading it as a string must fail rather than
    // convert it.
    EXPECT_FALSE(dvp::ReadKeyString(KeyRoot::CurrentUser, "Software\\KVT\\Dravelin", "Count", s));
    EXPECT_FALSE(dvp::ReadKeyNumber(KeyRoot::LocalMachine, kEnv, "FontPath", n));

    // Written under another letter case, this must replace the existing FontPath and not add a
    // second value beside it.
    ASSERT_TRUE(dvp::WriteKeyString(KeyRoot::LocalMachine, kEnv, "FONTPATH", "/usr/share/fonts"));
    ASSERT_TRUE(dvp::ReadKeyString(KeyRoot::LocalMachine, kEnv, "FontPath", s));
    EXPECT_EQ(s, "/usr/share/fonts");
    EXPECT_TRUE(dvp::DeleteKeyValue(KeyRoot::LocalMachine, kEnv, "fontpath"));
    EXPECT_FALSE(dvp::ReadKeyString(KeyRoot::LocalMachine, kEnv, "FontPath", s));
    // The second delete finds nothing and says so, which makes a repeated delete distinguishable
    // from the first.
    EXPECT_FALSE(dvp::DeleteKeyValue(KeyRoot::LocalMachine, kEnv, "fontpath"));
}

TEST_F(KeyStore, ReadsAStoreWrittenByHandWithCrLf) {
    fs::create_directories(dir_ / "dravelin");
    // The malformed line stands between two good values, so the test shows that reading skips it
    // and goes on. The number is hexadecimal: 1f is 16 + 15 = 31.
    std::ofstream(dir_ / "dravelin" / "registry.reg", std::ios::binary)
        << "; comment\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVT\\Dravelin\\4.0\\EnvPath]\r\n"
           "\"A\"=\"one\"\r\nbroken line\r\n\"N\"=dword:0000001f\r\n";
    std::string s;
    ASSERT_TRUE(dvp::ReadKeyString(dvp::KeyRoot::LocalMachine, kEnv, "A", s));
    EXPECT_EQ(s, "one");
    std::uint32_t n = 0;
    ASSERT_TRUE(dvp::ReadKeyNumber(dvp::KeyRoot::LocalMachine, kEnv, "N", n));
    EXPECT_EQ(n, 31u);
}

TEST_F(KeyStore, MissingStoreReadsNothing) {
    std::string s;
    EXPECT_FALSE(dvp::ReadKeyString(dvp::KeyRoot::LocalMachine, kEnv, "A", s));
}

// Two programs of the user write the store at the same time (a second
// window, the hand-over at start-up): neither loses the other's values.
TEST_F(KeyStore, TwoProcessesWritingKeepEveryValue) {
    constexpr int kPerProcess = 300;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        // Both children inherit XDG_CONFIG_HOME, so they write to the same store. The value names
        // carry the child's number, p0-0 and p1-0 for instance, so they never overwrite each other
        // by design and a missing one is a lost update.
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            bool ok = true;
            // The write stands to the left of && so that it runs even after an earlier one has
            // failed; with ok first, the first failure would skip the rest.
            for (int i = 0; i < kPerProcess; ++i)
                ok = dvp::WriteKeyNumber(dvp::KeyRoot::CurrentUser, "Software\\KVT\\Race",
                                         "p" + std::to_string(c) + "-" + std::to_string(i),
                                         std::uint32_t(i)) &&
                     ok;
            // _exit ends the child without running the exit handlers and buffered output it copied
            // from the parent, and keeps it from going on with the tests.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WEXITSTATUS has a meaning only after a normal exit, hence WIFEXITED first; a child
        // killed by a signal counts as failed.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }
    int kept = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kPerProcess; ++i) {
            std::uint32_t n = 0;
            // Adds 1 when the value is there and still holds its own index, so a full store gives
            // 2 * 300 = 600.
            kept += dvp::ReadKeyNumber(dvp::KeyRoot::CurrentUser, "Software\\KVT\\Race",
                                       "p" + std::to_string(c) + "-" + std::to_string(i), n) &&
                    n == std::uint32_t(i);
        }
    EXPECT_EQ(kept, 2 * kPerProcess);
    // Nothing written aside stays behind.
    for (const auto& entry : fs::directory_iterator(dir_ / "dravelin")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "registry.reg" || name == "registry.reg.lock") << name;
    }
}

TEST_F(KeyStore, UnwritableStoreIsReported) {
    // A file where the configuration folder should be.
    std::ofstream(dir_ / "dravelin") << "x";
    EXPECT_FALSE(dvp::WriteKeyString(dvp::KeyRoot::LocalMachine, kEnv, "A", "one"));
    EXPECT_NE(dvp::LastErrorCode(), 0u);
}

TEST_F(KeyStore, ANewStoreIsPrivateAndAProtectedOneStaysAsItIs) {
    ASSERT_TRUE(dvp::WriteKeyString(dvp::KeyRoot::CurrentUser, kEnv, "A", "one"));
    struct stat st;
    ASSERT_EQ(stat(dvp::KeyStoreFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Saving leaves nothing beside the store.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "dravelin"), fs::directory_iterator()), 2)
        << "the store and its lock";

    // A store the user protected is not replaced.
    ASSERT_EQ(chmod(dvp::KeyStoreFile().c_str(), 0400), 0);
    // Root passes the access check in spite of mode 0400, so the refusal can be tested only for
    // other users.
    if (access(dvp::KeyStoreFile().c_str(), W_OK) != 0) { // root may write anyway
        EXPECT_FALSE(dvp::WriteKeyString(dvp::KeyRoot::CurrentUser, kEnv, "A", "two"));
        std::string s;
        ASSERT_TRUE(dvp::ReadKeyString(dvp::KeyRoot::CurrentUser, kEnv, "A", s));
        EXPECT_EQ(s, "one");
    }
}

} // namespace
