#pragma once
// A folder chooser: the file dialog with only its folder part, for the
// dialogs that ask for a folder instead of a file.
#include "VcDocFramePrivate.h"

#include <cstdint>
#include <string>

#include "dvui/DvWnd.h"

// Flags of the open-file record.
inline constexpr unsigned OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr unsigned OFN_HIDEREADONLY = 0x00000004;
inline constexpr unsigned OFN_SHOWHELP = 0x00000010;
inline constexpr unsigned OFN_ENABLETEMPLATE = 0x00000040;
inline constexpr unsigned OFN_EXPLORER = 0x00080000;

class VcFolderDlg {
public:
    VcFolderDlg(const char* title, dvui::DvWnd* owner, const char* initialFolder);

    // IDOK with the chosen folder in the file buffer, else IDCANCEL (also
    // where nobody can answer).
    int DoModal();
    // The file buffer up to the file name's offset when the offset is below
    // 65535, else the whole buffer.
    void GetFolderPath(std::string& out) const;

    // The open-file record: a save dialog of no file, in the old style.
    struct OpenFileName {
        unsigned flags = 0;
        const char* filter = "(nofiles)|NOFILES.$$$||";
        char* file = nullptr;
        std::uint32_t maxFile = 0;
        std::uint16_t fileOffset = 0xFFFF;
        unsigned templateId = 2000;
        bool open = false;
    } ofn;

    dvui::DvWnd* owner;
    std::string title;
    std::string initialFolder;
    char result[260] = {};
    short mode = 1;
};

// The label of the folder list (string 61615), kept for the program.
extern std::string vgFolderLabel;
