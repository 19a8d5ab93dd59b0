#include "VgSafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// The process's file-creation mask, read without changing it (umask() would
// race with other threads creating files).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

std::string ResolveLink(const char* target) {
    struct stat st;
    if (lstat(target, &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(target, resolved))
            return resolved;
    }
    return target;
}

} // namespace

VgSafeFile::VgSafeFile(const char* target) {
    if (!target || !*target)
        return;
    target_ = ResolveLink(target);
    std::string pattern = target_ + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0)
        temp_ = name.data();
}

VgSafeFile::~VgSafeFile() {
    if (!committed_)
        Discard();
}

std::FILE* VgSafeFile::Stream() {
    if (!stream_ && fd_ >= 0) {
        int copy = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        stream_ = copy >= 0 ? fdopen(copy, "wb") : nullptr;
        if (!stream_ && copy >= 0)
            close(copy);
    }
    return stream_;
}

void VgSafeFile::Discard() {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty())
        unlink(temp_.c_str());
}

bool VgSafeFile::Commit() {
    if (fd_ < 0 || committed_)
        return false;
    bool ok = true;
    if (stream_) {
        ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
        ok = std::fclose(stream_) == 0 && ok;
        stream_ = nullptr;
    }
    struct stat st;
    mode_t mode = stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    // Some file systems keep no permissions; the file is still good there.
    (void)fchmod(fd_, mode);
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    ok = ok && std::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        unlink(temp_.c_str());
        return false;
    }
    committed_ = true;
    return true;
}
