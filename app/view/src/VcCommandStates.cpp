#include "dravelin_view/VcCommandStates.h"

#include "dvui/DvWnd.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace {

// A command's work is missing altogether.
bool Missing(const VcToolWindows&) {
    return false;
}

// The command runs the view's dialog of that resource.
template <unsigned Resource> bool HasDialog(const VcToolWindows& w) {
    return w.HasDialog(Resource);
}
bool HasInformationDialogs(const VcToolWindows& w) {
    return w.HasDialog(VD_DLG_FILE_INFO_2D) || w.HasDialog(VD_DLG_FILE_INFO_3D);
}
// The command shows the host's conference: it waits while there is none.
bool HasConference(const VcToolWindows& w) {
    return w.conference != nullptr;
}

struct CommandRow {
    unsigned id;
    bool (*ready)(const VcToolWindows&); // false while the command waits
};

// Every command that waits; a command not listed is the program's.
constexpr CommandRow kCommands[] = {
    // The view's tool windows and dialogs.
    {32980, HasInformationDialogs},          // file information
    {33013, HasDialog<VD_DLG_VIEW_TABS>},    // view tabs
    {32855, HasDialog<VD_DLG_DRAFT_LIST>},   // CATIA draft list
    {32856, HasDialog<VD_DLG_LAYER_FILTER>}, // CATIA layer filter
    {32939, HasConference},                  // conference start
    {32940, HasConference},                  // conference leave
    // The main frame.
    {32897, Missing}, // FTP transfer
    // The application's dialogs and devices.
    {32866, Missing}, // compare
    {32996, Missing}, // scanner: select the source
    {32997, Missing}, // scanner: acquire
    // Markup: the layer dialog.
    {32906, HasDialog<VD_DLG_MARKUP_LAYERS>}, // layers
};

} // namespace

bool VgCommandWaits(unsigned id, const VcToolWindows& windows) {
    for (const CommandRow& row : kCommands)
        if (row.id == id)
            return !row.ready(windows);
    return false;
}

bool VgStopWaitingCommand(unsigned id, dvui::DvCmdUI* ui, const VcToolWindows& windows) {
    if (!VgCommandWaits(id, windows))
        return false;
    if (ui)
        ui->Enable(false);
    return true;
}

bool VgToolWaits(short) {
    // Every tool type of the table is in the program.
    return false;
}
