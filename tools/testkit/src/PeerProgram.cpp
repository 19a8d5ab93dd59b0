#include "dvtestkit/PeerProgram.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "dvplatform/DvProcess.h"

namespace dvtest {

namespace {

// view3dscene's converter locks the world it reads and refuses to open one
// another run holds ("Try again"): test programs running side by side on
// the same data file would fail at random. Its runs take turns, across
// processes, through a lock of the temporary folder.
class ConverterTurn {
public:
    explicit ConverterTurn(const std::vector<std::string>& args) {
        if (args.empty() || std::filesystem::path(args.front()).filename() != "tovrmlx3d")
            return;
        std::error_code ec;
        const std::filesystem::path lock =
            std::filesystem::temp_directory_path(ec) / "dv-tovrmlx3d.lock";
        fd_ = ec ? -1 : open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~ConverterTurn() {
        if (fd_ >= 0)
            close(fd_);
    }
    ConverterTurn(const ConverterTurn&) = delete;
    ConverterTurn& operator=(const ConverterTurn&) = delete;

private:
    int fd_ = -1;
};

} // namespace

PeerResult RunPeer(const std::vector<std::string>& args) {
    const ConverterTurn turn(args);
    dvp::RunOptions options;
    options.output = dvp::Stream::Collected;
    // Peers read and print numbers by their locale; ours are the C locale's
    // whatever locale the test runs under.
    options.environment = {"LC_ALL=C"};
    const dvp::RunResult run = dvp::RunProgramWith(args, options);
    return {run.started, run.exitCode, run.text};
}

bool HavePeer(const std::string& path) {
    if (path.find('/') != std::string::npos)
        return access(path.c_str(), X_OK) == 0;
    // A bare name is looked for on the PATH, as RunPeer starts it.
    const char* dirs = std::getenv("PATH");
    for (std::string rest = dirs ? dirs : ""; !rest.empty();) {
        const size_t colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        if (!dir.empty() && access((dir + "/" + path).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

bool HavePythonModule(const std::string& module) {
    const PeerResult r = RunPeer({"/usr/bin/python3", "-c", "import " + module});
    return r.ran && r.status == 0;
}

bool PeersRequired() {
    const char* required = std::getenv("DV_REQUIRE_PEERS");
    return required && std::strcmp(required, "1") == 0;
}

bool PeerAtHand(bool present, const std::string& name) {
    if (!present && PeersRequired())
        ADD_FAILURE() << name << " is missing, and DV_REQUIRE_PEERS=1 requires it";
    return present;
}

} // namespace dvtest
