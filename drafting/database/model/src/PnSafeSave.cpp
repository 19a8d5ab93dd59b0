/*
 * Replaces a file by way of a temporary one in the same folder, and makes scratch files that
 * vanish with their object. A save runs Open, then the caller's writing to TempPath, then Commit.
 * Until Commit has renamed the file, the destructor removes it.
 */
#include "PnSafeSave.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Call it straight after the failure, before another call can change errno.
std::string Reason(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// The mode a newly created file gets under the process's umask.
mode_t NewFileMode() {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool SyncFolder(const std::string& folder) {
    // The rename itself lasts through a power loss only once the folder is flushed.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

PnSafeSave::PnSafeSave(std::string target) : m_target(std::move(target)) {}

PnSafeSave::~PnSafeSave() {
    if (!m_committed && !m_temp.empty())
        ::unlink(m_temp.c_str());
}

bool PnSafeSave::Open() {
    if (m_target.empty()) {
        m_error = "no file name";
        return false;
    }
    std::filesystem::path target(m_target);
    // A target plan.x without a folder gives ./.plan.x.XXXXXX.
    std::string pattern =
        (target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path()) /
        ("." + target.filename().string() + ".XXXXXX");
    // mkstemp writes the final name into its argument, so it needs a writable buffer ending in
    // zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        m_error = Reason("cannot make a file beside " + m_target);
        return false;
    }
    // An existing target keeps its mode; a new one gets the usual.
    struct stat st {};
    const mode_t mode = ::stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    ::fchmod(fd, mode);
    ::close(fd);
    // Set only on success: a name here means there is a file to commit or remove.
    m_temp = name.data();
    return true;
}

bool PnSafeSave::Commit() {
    if (m_temp.empty()) {
        m_error = "nothing written";
        return false;
    }
    // fsync works on the file, not the descriptor that wrote it, but the writer must have flushed
    // its own buffers.
    const int fd = ::open(m_temp.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        m_error = Reason("cannot write " + m_target);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        m_error = Reason("cannot replace " + m_target);
        return false;
    }
    m_committed = true;
    const std::filesystem::path folder = std::filesystem::path(m_target).parent_path();
    // The result is ignored, as the target is already replaced.
    SyncFolder(folder.empty() ? std::string(".") : folder.string());
    return true;
}

PnScratchFile::PnScratchFile() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        folder = "/tmp";
    std::string pattern = (folder / "dravelin-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return;
    ::close(fd);
    m_path = name.data();
}

PnScratchFile::~PnScratchFile() {
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}
