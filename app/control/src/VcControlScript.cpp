// The script command lines of SendMessage: two words that name one of the
// view's menu commands, sent to the view as if the user had chosen it; a
// command the view cannot run now answers FALSE, as an unknown line does.
#include <string>

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlFilesPrint.h"
#include "VcControlFrame.h"
#include "VcFilesAndPrint.h"

bool VcFilesAndPrint::Script(DravelinX& x, const VcDispatchMember& member,
                             std::vector<DvVariant>& args, DvVariant* result) {
    if (member.dispid != VD_MEMBER_SEND_MESSAGE)
        return false;
    *result = DvVariant(false);
    VcControlFrame* frame = x.current_;
    if (!frame)
        return true;
    const VcScriptCommand c = VgParseScriptCommand(args[0].ToString());
    switch (c.kind) {
    case VcScriptCommand::UNKNOWN:
        return true;
    case VcScriptCommand::COMPARE:
        RunCompareDialog(x);
        break;
    case VcScriptCommand::COMMAND: {
        // The settings dialogs are the frame's: the control has no
        // application to show them.
        dvui::DvCmdUI state(c.command);
        if (frame->OnSettingsCommand(c.command, &state)) {
            frame->OnSettingsCommand(c.command, nullptr);
            break;
        }
        // A command the view has no handler for, or greys now (its
        // document has no such thing, or its window is missing here),
        // would do nothing: the caller hears so.
        // The frame's own (File Open) after the view's.
        VcView* view = frame->view;
        if (!view || !view->IsCreated())
            return true;
        dvui::DvWnd* target = view;
        if (!view->OnCmdMsg(c.command, &state)) {
            state = dvui::DvCmdUI(c.command);
            if (!frame->OnCmdMsg(c.command, &state))
                return true;
            target = frame;
        }
        if (!state.enabled)
            return true;
        target->SendCommand(c.command);
        break;
    }
    }
    *result = DvVariant(true);
    return true;
}
