#pragma once
// What the control's export, markup, drawing-query and file-sending members
// keep between calls, and what the host decides for them: the folders
// exports may write into, and the conference that files and calls go
// through.
#include <cstdint>
#include <string>
#include <vector>

namespace vc {
class VcConference;
}

struct VcControlExports {
    // Exports write only inside these folders (and their subfolders); with
    // none every export is refused. A page's script names paths, so the
    // host, not the page, chooses where files may appear.
    std::vector<std::string> approvedFolders;
    // Files and calls go through this conference; null: the program's.
    vc::VcConference* conference = nullptr;
    // The member files are sent to, as SetServerIPNPORT named it.
    std::string serverAddress;
    std::string serverPort;
    // The markup edit mode the host set last.
    std::int16_t markupEditMode = 0;
};

// True when path lies inside one of the folders (both made absolute and
// normal, symbolic links of the folders resolved; the file itself need not
// exist yet).
bool VgInsideApprovedFolder(const std::vector<std::string>& folders, const std::string& path);
