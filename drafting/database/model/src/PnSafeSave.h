#pragma once
// A save that replaces its target only when it is complete: the bytes go to
// a private file made beside the target (same folder, so the rename cannot
// cross file systems), which is flushed to disk and then renamed over the
// target. A save that fails, throws or is killed leaves the earlier file as
// it was; an unfinished private file is removed when the save goes.
#include <string>

class PnSafeSave {
public:
    explicit PnSafeSave(std::string target);
    PnSafeSave(const PnSafeSave&) = delete;
    PnSafeSave& operator=(const PnSafeSave&) = delete;
    ~PnSafeSave();

    // Makes the private file (mode 0600, then the mode a new file would
    // have); false with the reason in Error().
    bool Open();
    const std::string& TempPath() const { return m_temp; }
    // Flushes the private file to disk and renames it over the target.
    bool Commit();
    const std::string& Error() const { return m_error; }

private:
    std::string m_target;
    std::string m_temp;
    std::string m_error;
    bool m_committed = false;
};

// A private file for a scratch copy (decompressed input, metafile output):
// made with mkstemp in the system's temporary folder and removed when the
// object goes.
class PnScratchFile {
public:
    PnScratchFile();
    PnScratchFile(const PnScratchFile&) = delete;
    PnScratchFile& operator=(const PnScratchFile&) = delete;
    ~PnScratchFile();
    // Empty when no file could be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
