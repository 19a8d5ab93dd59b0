#include "dvplatform/DvSafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace dvp {

namespace {

constexpr int kMaxLinkHops = 40;
// Temporary files are named ".dvsave-<process id>-XXXXXX": a later save
// tells by the name whether the process that made one still runs.
constexpr char kTempPrefix[] = ".dvsave-";
constexpr size_t kTempSuffix = 6;
// A temporary file of the earlier form (".dvsave-XXXXXX", no process named)
// that no save holds is left alone this long all the same: a writer may have
// let a library put its own (unlocked) file in its place.
constexpr time_t kStaleSeconds = 600;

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

// True for the name of a temporary file of a save; *owner gets the process
// it names (0 for the earlier form, which names none).
bool IsTempName(const char* name, long* owner) {
    const size_t prefix = sizeof kTempPrefix - 1;
    if (std::strncmp(name, kTempPrefix, prefix) != 0)
        return false;
    const char* rest = name + prefix;
    *owner = 0;
    if (const char* dash = std::strchr(rest, '-')) {
        if (dash == rest || dash - rest > 10)
            return false;
        for (const char* c = rest; c < dash; ++c)
            if (!std::isdigit(static_cast<unsigned char>(*c)))
                return false;
        *owner = std::strtol(rest, nullptr, 10);
        if (*owner <= 0)
            return false;
        rest = dash + 1;
    }
    if (std::strlen(rest) != kTempSuffix)
        return false;
    for (const char* c = rest; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

// When the process runs, the time it started, in seconds of the clock;
// -1 when no process has that id.
double ProcessStart(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1.0;
    // The name in parentheses may hold blanks: the fields after it count
    // from its closing one; the start is the 22nd field, in clock ticks
    // after the boot.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) {
            std::ifstream boot("/proc/stat");
            std::string key;
            double btime = 0.0;
            while (boot >> key)
                if (key == "btime" && boot >> btime)
                    break;
            return btime + std::strtod(field.c_str(), nullptr) / double(sysconf(_SC_CLK_TCK));
        }
    return 0.0; // runs, start unknown: taken for older than any file
}

// Removes the temporary files of saves that were killed before they ended:
// only this user's plain files of the save's own name pattern that no live
// save holds (each holds a lock on its own) and that the process named in
// the name would own no more: it has ended, or its number now belongs to a
// process younger than the file. Files of the earlier form go once left
// alone for a while.
void RemoveStaleTemps(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const int dfd = dirfd(dir);
    const time_t now = std::time(nullptr);
    while (const dirent* e = readdir(dir)) {
        long owner = 0;
        if (!IsTempName(e->d_name, &owner))
            continue;
        struct stat st;
        if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid() || st.st_nlink != 1)
            continue;
        if (owner == 0 && now - st.st_mtime < kStaleSeconds)
            continue;
        // The boot time the start counts from has whole seconds: a second's
        // grace.
        const double started = owner > 0 ? ProcessStart(owner) : -1.0;
        if (owner > 0 && started >= 0.0 && started <= double(st.st_mtime) + 1.0)
            continue;
        int fd = openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
            held.st_ino == st.st_ino && held.st_dev == st.st_dev)
            (void)unlinkat(dfd, e->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

std::string FdPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Gives the file open as `fd` a name in `folder` by a hard link; false when
// the link cannot be made (errno tells why).
bool LinkAt(int fd, const std::string& path) {
    if (linkat(AT_FDCWD, FdPath(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // Without /proc: the direct form, which needs more privileges.
    return linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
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
    RemoveStaleTemps(Folder(target_));
    // Unnamed until it is committed, so a save killed on the way leaves
    // nothing behind; file systems without unnamed files get a named one.
    fd_ = open(Folder(target_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        std::string pattern =
            Folder(target_) + "/" + kTempPrefix + std::to_string(getpid()) + "-XXXXXX";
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
    // Tells a later save that this temporary file is in use.
    (void)flock(fd_, LOCK_EX | LOCK_NB);
}

const std::string& SafeFile::TempPath() {
    if (temp_.empty() && fd_ >= 0 && !NameTemp())
        Fail(SaveProblem::CannotCreate,
             "no file can be created in its folder (" + ErrnoText(errno_) + ")");
    return temp_;
}

bool SafeFile::NameTemp() {
    static std::mt19937 random{std::random_device{}()};
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = Folder(target_) + "/" + kTempPrefix + std::to_string(getpid()) + "-";
        for (size_t i = 0; i < kTempSuffix; ++i)
            name += kChars[pick(random)];
        if (LinkAt(fd_, name)) {
            temp_ = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    errno_ = errno;
    return false;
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
    // Unlinked while still held, so no later save takes it for abandoned.
    if (!temp_.empty())
        unlink(temp_.c_str());
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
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
    // The file is kept open (and so held) until it is in the target's place.
    const bool unnamed = temp_.empty();
    if (ok) {
        // A named file is flushed by its name: a library may have put
        // another file in the temporary file's place.
        int f = unnamed ? fd_ : open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
        ok = f >= 0 && (fsync(f) == 0 || errno == EINVAL);
        if (!ok && !err)
            err = errno;
        if (f >= 0 && f != fd_)
            close(f);
    }
    if (ok) {
        struct stat st;
        const bool exists = stat(target_.c_str(), &st) == 0;
        const mode_t mode = exists              ? st.st_mode & 07777
                            : newFileMode_ >= 0 ? mode_t(newFileMode_)
                                                : 0666 & ~CurrentUmask();
        // Owner first: a change of owner clears the set-id bits. Some file
        // systems keep no permissions; the file is still good.
        if (unnamed) {
            if (exists)
                (void)fchown(fd_, st.st_uid, st.st_gid);
            (void)fchmod(fd_, mode);
        } else {
            if (exists)
                (void)chown(temp_.c_str(), st.st_uid, st.st_gid);
            (void)chmod(temp_.c_str(), mode);
        }
        // A new file is linked in its place at once; one that appeared
        // meanwhile is replaced like any other.
        bool placed = false;
        if (unnamed && !exists) {
            placed = LinkAt(fd_, target_);
            if (!placed && errno != EEXIST) {
                ok = false;
                err = errno;
            }
        }
        if (ok && !placed) {
            if (unnamed && !NameTemp()) {
                ok = false;
                err = errno_;
            } else {
                ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
                if (!ok)
                    err = errno;
            }
        }
    }
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok) {
        if (!temp_.empty())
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
