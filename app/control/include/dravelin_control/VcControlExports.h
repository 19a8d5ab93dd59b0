#pragma once
#include "VcControlOnly.h"
// What the control's export, markup, drawing-query and file-sending members
// keep between calls, and the conference the host has files and calls go
// through. The folders exports may write into are the file members' list.
#include <cstdint>
#include <string>

namespace vc {
class VcConference;
}

struct VcControlExports {
    // Files and calls go through this conference; null: the program's.
    vc::VcConference* conference = nullptr;
    // The member files are sent to, as SetServerIPNPORT named it.
    std::string serverAddress;
    std::string serverPort;
    // The markup edit mode the host set last.
    std::int16_t markupEditMode = 0;
};
