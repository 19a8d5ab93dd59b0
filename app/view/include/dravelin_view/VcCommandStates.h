#pragma once
// Commands and mouse tools whose work is not in the program yet, in one
// table (VcCommandStates.cpp). A waiting command is greyed in every menu,
// tool bar, palette and button that shows it, and does nothing when it is
// sent anyway; a waiting tool type cannot be activated, so the tool in force
// stays. When the work lands, its line in the table goes.
namespace dvui {
class DvCmdUI;
}

struct VcToolWindows;

// True while the command waits (for its work, or for the window of the
// host's tool windows it shows).
bool VgCommandWaits(unsigned id, const VcToolWindows& windows);

// For the command routing of the program's windows: true when the command
// waits, after disabling it (an update, ui given) or ignoring it (the
// command, ui null); false lets the routing go on.
bool VgStopWaitingCommand(unsigned id, dvui::DvCmdUI* ui, const VcToolWindows& windows);

// True while the view's tool of that handler type is not in the program.
bool VgToolWaits(short type);
