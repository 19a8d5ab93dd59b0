#include "VcCommandStates.h"

#include "dvui/DvWnd.h"
#include "VcViewToolWindows.h"

namespace {

// A command's work is missing altogether.
bool Missing() {
    return false;
}

// The command shows one of the application's windows: it waits while the
// application holds none.
bool HasOverview() {
    return VgOverviewWindow() != nullptr;
}
bool HasMagnifier() {
    return VgMagnifierWindow() != nullptr;
}
bool HasTransparency() {
    return VgTransparencyWindow() != nullptr;
}
bool HasTrace() {
    return VgTraceWindow() != nullptr;
}
bool HasViewDialogs() {
    return VgHasViewDialogs();
}
bool HasConference() {
    return VgConference() != nullptr;
}

struct CommandRow {
    unsigned id;
    bool (*ready)(); // false while the command waits
};

// Every command that waits; a command not listed is the program's.
constexpr CommandRow kCommands[] = {
    // The view's tool windows and dialogs.
    {32929, HasOverview},     // overview
    {32790, HasMagnifier},    // magnifier
    {32792, HasTransparency}, // transparency
    {32872, HasTrace},        // trace tool path
    {32980, HasViewDialogs},  // file information
    {33013, HasViewDialogs},  // view tabs
    {32855, HasViewDialogs},  // CATIA draft list
    {32856, HasViewDialogs},  // CATIA layer filter
    {32939, HasConference},   // conference start
    {32940, HasConference},   // conference leave
    // The view's tools.
    {32804, Missing}, // pick and hide
    // The main frame.
    {32897, Missing}, // FTP transfer
    // The application's dialogs and devices.
    {32866, Missing}, // compare
    {32917, Missing}, // options
    {32851, Missing}, // colours
    {32852, Missing}, // SHX fonts
    {32963, Missing}, // apertures
    {32996, Missing}, // scanner: select the source
    {32997, Missing}, // scanner: acquire
    // Markup.
    {32842, Missing}, // markup mode
    {32938, Missing}, // select
    {32910, Missing}, // delete
    {32822, Missing}, // line
    {32823, Missing}, // circle
    {32824, Missing}, // rectangle
    {32825, Missing}, // cloud
    {32952, Missing}, // freehand
    {32826, Missing}, // leader
    {32827, Missing}, // text
    {32828, Missing}, // polyline
    {32912, Missing}, // symbol
    {32829, Missing}, // attach a hyperlink
    {32830, Missing}, // follow a hyperlink
    {32831, Missing}, // linear dimension
    {32833, Missing}, // radius
    {32832, Missing}, // diameter
    {32834, Missing}, // angle
    {32906, Missing}, // layers
    {32911, Missing}, // save markup
    // Measuring and snapping.
    {32810, Missing}, // distance
    {32811, Missing}, // position
    {32812, Missing}, // properties
    {32813, Missing}, // curvature
    {32816, Missing}, // length
    {32817, Missing}, // two entities
    {32815, Missing}, // options
    {32818, Missing}, // snap: entity
    {32819, Missing}, // snap: end point
    {32820, Missing}, // snap: middle point
    {32821, Missing}, // snap: centre
};

// Handler types of the view's table whose tools are not in the program.
constexpr short kWaitingTools[] = {
    8,                      // pick and hide
    10,                     // coordinate
    11,                     // section
    12, 13, 14, 15, 16, 17, // facet measures
    18, 19, 20, 21, 22, 23, // measures
    26,                     // the overview window's
    47,                     // section point
};

} // namespace

bool VgCommandWaits(unsigned id) {
    for (const CommandRow& row : kCommands)
        if (row.id == id)
            return !row.ready();
    return false;
}

bool VgStopWaitingCommand(unsigned id, dvui::DvCmdUI* ui) {
    if (!VgCommandWaits(id))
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
