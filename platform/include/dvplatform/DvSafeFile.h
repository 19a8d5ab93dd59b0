#pragma once
// Saving a file without ever leaving a half-written file under its name.
//
// The new content goes to a temporary file in the target's folder, unnamed
// until Commit where the file system allows, so a save killed on the way
// leaves nothing behind (elsewhere it is named ".dvsave-<process>-XXXXXX",
// and the next save in the folder removes what a killed one left: the files
// no save holds whose process has ended); Commit flushes it
// to the disk, gives it the target's permissions and puts it in the target's
// place. A save that fails or is never committed leaves the target
// as it was. A target that is a symbolic link is saved where the link points
// (the link stays a link).
//
// Some targets are refused before anything is written, so that the user's
// data stays as the user left it:
// - a write-protected file (no write permission bit set, or one this user
//   may not write): replacing it would defeat the protection;
// - a file with other hard links: a rename would give this name a new file
//   and leave the other names on the old content, so the names would drift
//   apart without the user knowing; writing in place instead could leave a
//   damaged file behind if the write failed half-way;
// - something that is not a regular file (a folder, a device, a pipe).
// The full file-name length of the system (255 bytes) is allowed: the
// temporary file's name does not grow with the target's.
#include <cstdio>
#include <string>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

enum class SaveProblem {
    None,
    WriteProtected, // the target exists and may not be written
    HardLinked,     // the target has other hard links
    NotAFile,       // the target is a folder, device or pipe
    CannotCreate,   // no temporary file can be made in the target's folder
    WriteFailed,    // a write, the flush or the rename failed
};

class DVPLATFORM_EXPORT SafeFile {
public:
    // Checks the target and creates the temporary file; IsOpen tells whether
    // the save may go ahead, Problem and Message why not. A target that does
    // not exist yet gets newFileMode as its permissions (a private store
    // passes 0600), or those of any new file (0666 less the umask).
    explicit SafeFile(const char* target, int newFileMode = -1);
    // Removes the temporary file unless Commit succeeded.
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // A binary C stream on the temporary file (made on the first call); null
    // when the file is not open.
    std::FILE* Stream();
    // The temporary file's name, for writers that open it themselves or let
    // a library write it (they close their own streams before Commit; a
    // library may even replace the file by another of the same name). The
    // unnamed file gets a name on the first call; empty when it cannot (the
    // save then fails with CannotCreate).
    const std::string& TempPath();
    // The file that Commit replaces: the target, or where its link points.
    const std::string& Target() const { return target_; }

    // Puts the temporary file in the target's place with the target's
    // permissions (those of a new file when there was none). False when a
    // write, the flush or the rename failed; the temporary file is gone then
    // and the target is as it was.
    bool Commit();

    SaveProblem Problem() const { return problem_; }
    // A sentence for the user naming the file and what stopped the save;
    // empty while there is no problem.
    const std::string& Message() const { return message_; }
    // The same without the file's name ("the file is write-protected, ...").
    const std::string& Reason() const { return reason_; }
    // True for the targets refused before anything was written (protected,
    // linked, not a file).
    bool Refused() const;
    // The system's error number of a failed creation, write or rename; 0
    // for a refusal or while there is no problem.
    int ErrorNumber() const { return errno_; }

private:
    void Fail(SaveProblem problem, const std::string& why);
    void Discard();
    bool NameTemp();

    std::string given_;
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    int newFileMode_ = -1;
    int errno_ = 0;
    std::FILE* stream_ = nullptr;
    bool committed_ = false;
    SaveProblem problem_ = SaveProblem::None;
    std::string message_;
    std::string reason_;
};

} // namespace dvp
