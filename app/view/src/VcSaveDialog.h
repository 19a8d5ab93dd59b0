#pragma once
#include "VcViewPrivate.h"
// The save file dialog of the view's commands: a filter list in the
// "text|pattern|text|pattern|" form, an optional default extension, read-only
// files hidden and an existing file confirmed before it is chosen. Tests
// answer in the user's place through the hook.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dvui {
class DvWnd;
}

struct VcSaveChoice {
    std::string path;      // the chosen file
    std::string extension; // its extension without the dot, as typed; empty when none
    int filterIndex = 1;   // the chosen filter entry, counted from 1
};

// Runs the dialog, in folder when one is given. False when the user
// cancelled, and on a display-less run without a hook. With a default
// extension, a name typed without one gets it.
bool VgAskSaveFile(dvui::DvWnd* parent, const std::string& filter, const std::string& defaultExt,
                   VcSaveChoice* choice, const std::string& folder = "");

// The hook answers in place of the dialog: it sets the path and the filter
// index and answers false to cancel. The extension and the default
// extension are then applied as the dialog applies them.
using VcSaveFileHook = std::function<bool(const std::string& filter, VcSaveChoice* choice)>;
void VgSetSaveFileHook(VcSaveFileHook hook);

// The entries of a filter list: (text, patterns) pairs.
std::vector<std::pair<std::string, std::string>> VgFilterEntries(const std::string& filter);
// The extension of the path's file name without the dot; empty when none.
std::string VgPathExtension(const std::string& path);

// The open file dialog of the add-files command: several existing files, a
// title, and the choice of a window of their own for each. False when the
// user cancelled, and on a display-less run without a hook.
struct VcOpenChoice {
    std::vector<std::string> paths; // in the order chosen
    bool separateWindows = false;
};
bool VgAskOpenFiles(dvui::DvWnd* parent, const std::string& filter, const std::string& title,
                    VcOpenChoice* choice);
using VcOpenFilesHook = std::function<bool(const std::string& filter, VcOpenChoice* choice)>;
void VgSetOpenFilesHook(VcOpenFilesHook hook);
