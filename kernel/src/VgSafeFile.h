#pragma once
// A file written under a temporary name beside its target and renamed over
// the target only once everything is written. A write that fails (full
// disk, unwritable folder) or is never finished leaves the target as it
// was: never a half file under the target's name.
#include <cstdio>
#include <string>

class VgSafeFile {
public:
    // Creates the temporary file in the target's folder; IsOpen tells
    // whether that worked. A target that is a symbolic link is replaced
    // where the link points.
    explicit VgSafeFile(const char* target);
    // Removes the temporary file unless Commit succeeded.
    ~VgSafeFile();
    VgSafeFile(const VgSafeFile&) = delete;
    VgSafeFile& operator=(const VgSafeFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // A C stream on the temporary file (binary; created on first call);
    // null when the file is not open.
    std::FILE* Stream();
    // The temporary file's name, for writers that open their own stream on
    // it (they close that stream before Commit).
    const std::string& TempPath() const { return temp_; }

    // Closes the file and puts it in the target's place with the target's
    // permissions (those of a new file when there was none). False when any
    // write, the close or the rename failed; the temporary file is then gone.
    bool Commit();

private:
    void Discard();

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    bool committed_ = false;
};
