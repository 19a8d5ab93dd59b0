#pragma once
#include "PnModelPrivate.h"
#include <string>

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
