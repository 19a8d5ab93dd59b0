#pragma once
#include "VcControlOnly.h"
// What the control keeps for its file, page, script and print members
// beside the view's own settings: the folders its host lets scripts open
// files from and print into, the footer-height unit, the silent mode, and
// the flags and key texts the members store per view and per document.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dravelin_control/dravelin_control_export.h"

class VcFile;
class VcView;

class DRAVELIN_CONTROL_EXPORT VcControlFilesState {
public:
    // Scripts may open files inside the folder (and its subfolders) and
    // print into it. False when the folder does not exist.
    bool ApproveFolder(const std::string& folder);
    // The path, with its links resolved, lies inside an approved folder.
    bool IsApproved(const std::string& path) const;

    // 0 lines (SetFooterHeight), 1 millimetres (SetFooterHeightByMM).
    short footerHeightUnit = 0;
    short silentMode = 0;
    // DisplayCoord's and SetLockEvent's flags, which change nothing else.
    struct ViewFlags {
        bool displayCoord = false;
        short eventLock = 0;
    };
    std::map<const VcView*, ViewFlags> viewFlags;
    // SetKID's key texts of first documents.
    std::map<const VcFile*, std::string> keys;
    // The key the host gave the document with SetKID; empty when none.
    std::string KeyOf(const VcFile* doc) const {
        const auto at = keys.find(doc);
        return at == keys.end() ? std::string() : at->second;
    }
    // The document read options of SetDocOption: general, PDF reader, word
    // processor, spreadsheet, presentation program.
    std::int16_t docOptions[5] = {};

private:
    std::vector<std::string> approved_; // resolved, without a trailing slash
};

// What a script command line asks of the view.
struct VcScriptCommand {
    enum Kind { UNKNOWN, COMMAND, COMPARE } kind = UNKNOWN;
    unsigned command = 0; // the view's menu command (Command only)
};

// The command of a line such as "ZOOM FIT": the first two words, matched
// without regard to case; the rest of the line is ignored.
DRAVELIN_CONTROL_EXPORT VcScriptCommand VgParseScriptCommand(const std::string& line);
// One line of every pair of words the table knows ("ZOOM FIT", "MAGNIFY"),
// in the table's order.
DRAVELIN_CONTROL_EXPORT std::vector<std::string> VgScriptLines();

// The paper-size number of a paper name ("A4" 9), without regard to case;
// 0 for a name it does not know.
DRAVELIN_CONTROL_EXPORT short VgPaperNumber(const std::string& name);
