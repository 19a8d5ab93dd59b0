#include "dravelin_view/VcCommandStates.h"

#include "dvui/DvWnd.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace {

// A command's work is missing altogether.
bool Missing(const VcToolWindows&) {
    return false;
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
    // The host's conference.
    {32939, HasConference}, // conference start
    {32940, HasConference}, // conference leave
    // The main frame.
    {32897, Missing}, // FTP transfer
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
