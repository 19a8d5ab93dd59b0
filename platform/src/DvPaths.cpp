/*
 * Works out the program, configuration and temporary folders and holds the path and folder helpers
 * used with them. Environment variables count only when they hold an absolute path; otherwise the
 * password database or /tmp serves instead. Functions that make or enter a folder record a failed
 * system call through SetLastErrorCode, while the plain tests just return their answer.
 */
#include "dvplatform/DvPaths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "dvplatform/DvError.h"

namespace dvp {

// Looks up its own address, so the result is the folder of the binary this code is linked into,
// which may be a shared library, with symbolic links resolved.
std::string AppDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&AppDirectory), &info) == 0 || !info.dli_fname)
        return ".";
    std::string path = info.dli_fname;
    if (char* real = realpath(info.dli_fname, nullptr)) {
        path = real;
        free(real);
    }
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

static std::string HomeDirectory() {
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return home;
    // The reentrant lookup: another thread's lookup cannot overwrite the
    // answer while it is read.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may return -1 for no fixed limit. The size is only a first guess: ERANGE doubles it
    // until it reaches 1 MiB.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    int rc = 0;
    while ((rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    // A user without an entry gives rc 0 and a null found, so both are tested.
    if (rc == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string ConfigDirectory() {
    // XDG: a relative XDG_CONFIG_HOME is invalid and must be ignored.
    const char* xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/dravelin";
    return HomeDirectory() + "/.config/dravelin";
}

bool MakeDirectories(const std::string& path, unsigned mode) {
    if (path.empty())
        return false;
    // Makes each parent in turn: "/a/b" tries "/a" at i = 2 and "/a/b" at i = 4. Starting at 1
    // avoids an empty first part for absolute paths.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/')
            continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
            SetLastErrorCode(ErrorCodeFromErrno(errno));
            return false;
        }
    }
    // EEXIST was accepted above for whatever holds the name, so only this check proves the end
    // result is a folder.
    struct stat st{};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    // Something else stands where the folder should be.
    SetLastErrorCode(ErrorCodeFromErrno(ENOTDIR));
    return false;
}

bool IsPrivateDirectory(const std::string& dir) {
    std::string path = dir;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back(); // a trailing slash would make lstat follow a link
    // lstat does not follow a link, so a link to a private folder is refused. Mode 0700 passes;
    // 0750 fails for its group bits.
    struct stat st{};
    return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// The program's own folder, made private when it is not yet.
static bool MakeOwnFolderPrivate(const std::string& dir) {
    struct stat st{};
    // A folder owned by another user is refused whatever its mode, since its owner could open it
    // up again.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return false;
    if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0)
        return false;
    return true;
}

// The result ends in a slash, ready for a file name, and is empty on failure.
std::string TempDirectory() {
    std::string base = "/tmp";
    if (const char* t = getenv("TMPDIR"); t && t[0] == '/') {
        struct stat st{};
        if (stat(t, &st) == 0 && S_ISDIR(st.st_mode))
            base = t;
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string dir = base + "/dravelin-" + std::to_string(getuid());
    // An existing name is no error, but base may be writable by everyone, so the folder is used
    // only once its type, owner and mode have been checked.
    if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) {
        if (MakeOwnFolderPrivate(dir))
            return dir + "/";
    }
    // The fixed name is taken by someone else: fall back to a fresh private
    // folder, made once per process.
    static std::mutex lock;
    static std::string fallback;
    std::lock_guard guard(lock);
    // Checked again on each use: when the folder has been removed or replaced, a new one is made.
    if (fallback.empty() || !MakeOwnFolderPrivate(fallback)) {
        // mkdtemp creates the folder with mode 0700 and writes the chosen name over the X
        // characters.
        std::string templ = dir + "-XXXXXX";
        if (!mkdtemp(templ.data())) {
            SetLastErrorCode(ErrorCodeFromErrno(errno));
            return {};
        }
        fallback = templ;
    }
    return fallback + "/";
}

std::string CurrentDirectory() {
    // With a null buffer getcwd allocates one of the needed size, which must be freed.
    if (char* cwd = getcwd(nullptr, 0)) {
        std::string dir = cwd;
        free(cwd);
        return dir;
    }
    SetLastErrorCode(ErrorCodeFromErrno(errno));
    return {};
}

// An empty result means a regular file that can be read. Nothing is opened, so a FIFO cannot block
// the check.
std::string NotAFileReason(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "does not exist" : std::strerror(errno);
    if (S_ISREG(st.st_mode))
        return access(path.c_str(), R_OK) == 0 ? std::string() : std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return "is a folder";
    if (S_ISFIFO(st.st_mode))
        return "is a FIFO";
    if (S_ISSOCK(st.st_mode))
        return "is a socket";
    return "is a device";
}

// Inode numbers are unique only within one device, so both are compared. Links to one file count
// as the same; a path that cannot be examined matches nothing.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool ChangeDirectory(const std::string& path) {
    if (chdir(NativePath(path).c_str()) == 0)
        return true;
    SetLastErrorCode(ErrorCodeFromErrno(errno));
    return false;
}

std::string NativePath(const std::string& path) {
    std::string out = path;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

// The current directory belongs to the whole process, so other threads see the change until the
// guard restores it. If it could not be read, the destructor changes nothing.
CurrentDirectoryGuard::CurrentDirectoryGuard() : saved_(CurrentDirectory()) {}

CurrentDirectoryGuard::~CurrentDirectoryGuard() {
    if (!saved_.empty())
        ChangeDirectory(saved_);
}

} // namespace dvp
