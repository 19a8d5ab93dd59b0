#include "dvplatform/DvSafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace dvp {

namespace {

constexpr int kMaxLinkHops = 40;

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

std::string Folder(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the file they name (which need not exist yet);
// false for a loop of links.
bool FollowLinks(std::string& path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0)
            return true;
        std::string next(buf.data(), static_cast<size_t>(n));
        path = next[0] == '/' ? next : Folder(path) + "/" + next;
    }
    return false;
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

} // namespace

SafeFile::SafeFile(const char* target, int newFileMode)
    : given_(target ? target : ""), newFileMode_(newFileMode) {
    if (given_.empty()) {
        Fail(SaveProblem::CannotCreate, "no file name was given");
        return;
    }
    target_ = given_;
    if (!FollowLinks(target_)) {
        Fail(SaveProblem::CannotCreate, "its symbolic links form a loop");
        return;
    }
    struct stat st;
    if (stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            Fail(SaveProblem::NotAFile, "it is not a regular file, so it was not replaced");
            return;
        }
        // Root may write anything; a file without write permission bits was
        // protected on purpose all the same.
        if ((st.st_mode & 0222) == 0 || access(target_.c_str(), W_OK) != 0) {
            Fail(SaveProblem::WriteProtected,
                 "the file is write-protected, so it was not replaced");
            return;
        }
        if (st.st_nlink > 1) {
            Fail(SaveProblem::HardLinked,
                 "the file has other hard links, which a save would separate from it, so it "
                 "was not replaced; save it under another name");
            return;
        }
    }
    std::string pattern = Folder(target_) + "/.dvsave-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        errno_ = errno;
        Fail(SaveProblem::CannotCreate,
             "no file can be created in its folder (" + ErrnoText(errno) + ")");
        return;
    }
    temp_ = name.data();
}

SafeFile::~SafeFile() {
    if (!committed_)
        Discard();
}

bool SafeFile::Refused() const {
    return problem_ == SaveProblem::WriteProtected || problem_ == SaveProblem::HardLinked ||
           problem_ == SaveProblem::NotAFile;
}

void SafeFile::Fail(SaveProblem problem, const std::string& why) {
    problem_ = problem;
    reason_ = why;
    message_ =
        "Cannot save " + (given_.empty() ? std::string("the file") : given_) + ": " + why + ".";
}

std::FILE* SafeFile::Stream() {
    if (!stream_ && fd_ >= 0) {
        int copy = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        stream_ = copy >= 0 ? fdopen(copy, "wb") : nullptr;
        if (!stream_ && copy >= 0)
            close(copy);
    }
    return stream_;
}

void SafeFile::Discard() {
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

bool SafeFile::Commit() {
    if (fd_ < 0 || committed_)
        return false;
    bool ok = true;
    int err = 0;
    if (stream_) {
        ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
        if (!ok)
            err = errno;
        ok = std::fclose(stream_) == 0 && ok;
        stream_ = nullptr;
    }
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    // The file is flushed by its name: a library may have put another file
    // in the temporary file's place.
    if (ok) {
        int f = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
        ok = f >= 0 && (fsync(f) == 0 || errno == EINVAL);
        if (!ok && !err)
            err = errno;
        if (f >= 0)
            close(f);
    }
    if (ok) {
        struct stat st;
        if (stat(target_.c_str(), &st) == 0) {
            // Owner first: a change of owner clears the set-id bits.
            (void)chown(temp_.c_str(), st.st_uid, st.st_gid);
            (void)chmod(temp_.c_str(), st.st_mode & 07777);
        } else {
            // Some file systems keep no permissions; the file is still good.
            (void)chmod(temp_.c_str(),
                        newFileMode_ >= 0 ? mode_t(newFileMode_) : 0666 & ~CurrentUmask());
        }
        ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
        if (!ok)
            err = errno;
    }
    if (!ok) {
        unlink(temp_.c_str());
        errno_ = err ? err : EIO;
        Fail(SaveProblem::WriteFailed, "the file could not be written (" +
                                           ErrnoText(err ? err : EIO) +
                                           "); the earlier file is unchanged");
        return false;
    }
    committed_ = true;
    int dir = open(Folder(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)fsync(dir);
        close(dir);
    }
    return true;
}

} // namespace dvp
