// The host's system library alone: the user-interface manager's folders,
// the host's numbered strings and the thread timers of long walks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PnManualClock.h"
#include "PnTextFiles.h"
#include "dvplatform/DvKeyStore.h"
#include "dvplatform/DvPaths.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnThreadTimer.h"

using namespace std::chrono_literals;

namespace {

// The user's configuration folder moved to the test's own for its scope.
class ConfigFolder {
public:
    // Clears what an earlier run left, so each test starts without stored values.
    ConfigFolder() : m_dir((pntest::TestFolder() / "config").string()) {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            // Kept apart from the text, since a variable that was set but empty must come back as
            // empty, not be removed.
            m_had = true;
            m_old = old;
        }
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
    }
    ~ConfigFolder() {
        if (m_had)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;

    // ASSERT_TRUE returns from this function only, so a failed write is reported but the test goes
    // on. The key must match the one GetRegistryValue builds from gp's product name and version.
    static void Set(const std::string& name, const std::string& value) {
        ASSERT_TRUE(dvp::WriteKeyString(dvp::KeyRoot::LocalMachine,
                                        "SOFTWARE\\KVT\\Dravelin\\4.0\\EnvPath", name, value));
    }

private:
    std::string m_dir;
    std::string m_old;
    bool m_had = false;
};

} // namespace

TEST(HostProxies, FoldersComeFromWhatWasSetThenTheRegistryThenTheCurrentFolder) {
    ConfigFolder config;
    // Installs itself on construction; its destructor puts the built-in manager back for later
    // tests.
    PnProxyGUIManager gui;
    EXPECT_EQ(gpGUIManager, &gui);
    const std::string here = dvp::CurrentDirectory();
    PnGUIManager& g = gui;
    // Nothing is set or stored yet, so each getter must fall through to the current folder.
    for (const std::string& p : {g.GetEnvPath(), g.GetFntPath(), g.GetTmpPath(), g.GetSymPath(),
                                 g.GetBinPath(), g.GetBmpPath(), g.GetHlpPath(), g.GetHomPath(),
                                 g.GetMacPath(), g.GetMdwPath(), g.GetMisPath(), g.GetSamPath()})
        EXPECT_EQ(p, here);

    ConfigFolder::Set("env", "/srv/env");
    ConfigFolder::Set("font", "/srv/font");
    ConfigFolder::Set("sym", "/srv/sym");
    EXPECT_EQ(g.GetRegistryValue("env"), "/srv/env");
    EXPECT_EQ(g.GetRegistryValue("missing"), "");
    // This getter has no stored value of its own here and follows the env folder.
    EXPECT_EQ(g.GetSamPath(), "/srv/env");
    EXPECT_EQ(g.GetFntPath(), "/srv/font");
    EXPECT_EQ(g.GetSymPath(), "/srv/sym");
    EXPECT_EQ(g.GetTmpPath(), here);

    // A set folder must now win over the stored /srv/env, while the font folder keeps its stored
    // value.
    gui.SetEnvPath("/set/env");
    for (const std::string& p :
         {g.GetEnvPath(), g.GetBinPath(), g.GetBmpPath(), g.GetHlpPath(), g.GetHomPath(),
          g.GetMacPath(), g.GetMdwPath(), g.GetMisPath(), g.GetSamPath()})
        EXPECT_EQ(p, "/set/env");
    EXPECT_EQ(g.GetFntPath(), "/srv/font");

    // A copy keeps both folders and is not installed.
    gui.SetFntPath("/set/font");
    PnProxyGUIManager copy(gui);
    EXPECT_EQ(gpGUIManager, &gui);
    EXPECT_EQ(copy.GetFntPath(), "/set/font");
    EXPECT_EQ(copy.GetEnvPath(), "/set/env");
}

TEST(HostProxies, HostStringsByNumber) {
    char small[8];
    // The full text is "tarNEL.lin", 10 characters; 8 bytes hold 7 of them and the terminator.
    EXPECT_EQ(GfLoadString(small, sizeof small, 87), 7);
    EXPECT_STREQ(small, "tarNEL.");
    std::string text;
    GfLoadString(text, 50);
    EXPECT_EQ(text, gp->GetString(50));
    EXPECT_EQ(GfLoadString(nullptr, 4, 50), 0);
}

TEST(ThreadTimer, FiresOncePerPeriodWhenDispatched) {
    // Declared before the timer is set, because Set reads the clock for the first due time.
    pntest::ManualClock clock;
    int fired = 0;
    const int id = PnThreadTimer::Set(1000, [&] { ++fired; });
    EXPECT_NE(id, 0);
    // A dispatch fires a due timer once however late it is, and the next
    // period starts then.
    const struct {
        // The first due time is 1000. Firing there moves it to 2000; the late dispatch at 2600
        // fires once and moves it to 3600, not 3000, which is why 3599 must not fire.
        long at;
        bool fires;
    } steps[] = {{0, false},    {999, false}, {1000, true},  {1000, false},
                 {1999, false}, {2600, true}, {3599, false}, {3600, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        clock.now = std::chrono::milliseconds(s.at);
        const int before = fired;
        EXPECT_EQ(PnThreadTimer::Dispatch(id), s.fires);
        EXPECT_EQ(fired - before, s.fires ? 1 : 0);
    }
    PnThreadTimer::Kill(id);
    // The time is now 8600, past the due time of 4600 the timer would have had, so only its
    // removal can explain the false below.
    clock.now += 5s;
    EXPECT_FALSE(PnThreadTimer::Dispatch(id));
    EXPECT_FALSE(PnThreadTimer::Dispatch(0));
    EXPECT_EQ(fired, 3);
}
