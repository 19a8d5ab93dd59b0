#pragma once
// Where the program's files live on this machine, and the process's current
// directory.
#include <string>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

// The application directory: the folder holding the program's libraries and
// plug-ins (the folder of this library's own module). Ends without a slash.
DVPLATFORM_EXPORT std::string AppDirectory();

// The user's configuration folder of the program ($XDG_CONFIG_HOME/dravelin,
// else ~/.config/dravelin). Not created here; ends without a slash.
DVPLATFORM_EXPORT std::string ConfigDirectory();

// A temporary folder private to this user (mode 0700, owned by the user),
// created when missing. Ends with a slash; empty when none can be had.
DVPLATFORM_EXPORT std::string TempDirectory();

// True when `dir` is a directory itself (not a link to one), owned by this
// user, that no one else may read, write or enter (mode 0700 or stricter).
// Nothing is changed, so a folder the user names is judged as it is.
DVPLATFORM_EXPORT bool IsPrivateDirectory(const std::string& dir);

// Creates `path` and its missing parents with `mode`; true when it exists as
// a directory afterwards.
DVPLATFORM_EXPORT bool MakeDirectories(const std::string& path, unsigned mode = 0700);

// The current directory (no length limit); empty when it cannot be had.
DVPLATFORM_EXPORT std::string CurrentDirectory();
// Changes the current directory; false (and the last error set) on failure.
DVPLATFORM_EXPORT bool ChangeDirectory(const std::string& path);

// Why `path` cannot be read as a file, judged without opening it (opening
// a FIFO waits for a writer): empty for a regular file, else "does not
// exist", "is a folder", "is a FIFO", "is a device", "is a socket" or the
// system's reason.
DVPLATFORM_EXPORT std::string NotAFileReason(const std::string& path);

// True when both paths name one existing file (through a link or under
// another name as well).
DVPLATFORM_EXPORT bool SameFile(const std::string& a, const std::string& b);

// Paths read from files written on Windows use backslashes: this gives the
// same path with forward slashes.
DVPLATFORM_EXPORT std::string NativePath(const std::string& path);

// Restores the current directory when it goes out of scope.
class DVPLATFORM_EXPORT CurrentDirectoryGuard {
public:
    CurrentDirectoryGuard();
    ~CurrentDirectoryGuard();
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

private:
    std::string saved_;
};

} // namespace dvp
