// The fuzz target of the settings file: the input is the user's
// dravelin.ini, read as the program reads it at start, written back as it
// is at exit, and what was written read again. A crash, a hang or a
// sanitizer report is a finding; whatever the file says is fine.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "corvane/VgGVariable.h"

namespace {

// The user's configuration folder of this run, under TMPDIR, gone with the
// process.
struct SettingsHome {
    SettingsHome() {
        const char* tmp = std::getenv("TMPDIR");
        home = std::string(tmp && *tmp ? tmp : "/tmp") + "/dvfuzz-settings-" +
               std::to_string(getpid());
        mkdir(home.c_str(), 0700);
        mkdir((home + "/dravelin").c_str(), 0700);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    }
    ~SettingsHome() {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    SettingsHome(const SettingsHome&) = delete;
    SettingsHome& operator=(const SettingsHome&) = delete;
    std::string home;
};

const std::string& SettingsFile() {
    static const SettingsHome folder;
    static const std::string file = folder.home + "/dravelin/dravelin.ini";
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = SettingsFile();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // Messages (a file that cannot be written) go to the standard error.
    vgGVariable.messageMode = 1;
    LoadInitFile(nullptr);
    WriteInitFile();
    LoadInitFile(nullptr);
    WriteInitFile();
    std::remove(path.c_str());
    return 0;
}
