#include "dravelin_view/VcCommandStates.h"

#include "dvui/DvWnd.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace {

// A command's work is missing altogether.
bool Missing(const VcToolWindows&) {
    return false;
}

// The command shows one of the host's windows: it waits while the host
// holds none.
bool HasOverview(const VcToolWindows& w) {
    return w.overview != nullptr;
}
bool HasMagnifier(const VcToolWindows& w) {
    return w.magnifier != nullptr;
}
bool HasTransparency(const VcToolWindows& w) {
    return w.transparency != nullptr;
}
bool HasTrace(const VcToolWindows& w) {
    return w.trace != nullptr;
}
bool HasInformationDialogs(const VcToolWindows& w) {
    return w.MakesDialog(VD_DLG_FILE_INFO_2D) || w.MakesDialog(VD_DLG_FILE_INFO_3D);
}
bool HasViewTabsDialog(const VcToolWindows& w) {
    return w.MakesDialog(VD_DLG_VIEW_TABS);
}
bool HasDraftListDialog(const VcToolWindows& w) {
    return w.MakesDialog(VD_DLG_DRAFT_LIST);
}
bool HasLayerFilterDialog(const VcToolWindows& w) {
    return w.MakesDialog(VD_DLG_LAYER_FILTER);
}
bool HasMeasureResult(const VcToolWindows& w) {
    return w.measureResult != nullptr;
}
bool HasMeasureOptions(const VcToolWindows& w) {
    return w.measureOptions != nullptr;
}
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
    {32929, HasOverview},           // overview
    {32790, HasMagnifier},          // magnifier
    {32792, HasTransparency},       // transparency
    {32872, HasTrace},              // trace tool path
    {32980, HasInformationDialogs}, // file information
    {33013, HasViewTabsDialog},     // view tabs
    {32855, HasDraftListDialog},    // CATIA draft list
    {32856, HasLayerFilterDialog},  // CATIA layer filter
    {32939, HasConference},         // conference start
    {32940, HasConference},         // conference leave
    // The main frame.
    {32897, Missing}, // FTP transfer
    // The application's dialogs and devices.
    {32866, Missing}, // compare
    {32996, Missing}, // scanner: select the source
    {32997, Missing}, // scanner: acquire
    // Pages: the sheet list of SolidWorks drawings.
    {32976, Missing},
    // Markup: the layer dialog.
    {32906, Missing}, // layers
    // Measuring: the application's measure windows.
    {32817, HasMeasureResult},  // two entities
    {32815, HasMeasureOptions}, // options
};

// Handler types of the view's table whose tools are not in the program.
constexpr short kWaitingTools[] = {
    23, // picks for the two-entity measure window
    26, // the overview window's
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

bool VgToolWaits(short type) {
    for (short t : kWaitingTools)
        if (t == type)
            return true;
    return false;
}
