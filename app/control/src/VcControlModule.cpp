/*
 * Keeps the state that the control's frames share in one process: the kernel's callbacks, the text
 * resources, the tool windows and a progress window. InitInstance puts the callbacks and resources
 * in place and ExitInstance takes the callbacks out again. Between the two, kernel messages arrive
 * at VgControlMessageBox, which shows them or, during a quiet call, collects them.
 */
#include "dravelin_control/VcControlModule.h"

#include <cstdio>
#include <string>

#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "corvane/VgDrawThread.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "corvane/VgVectorFont.h"

#include "dravelin_docframe/VcHostDialogs.h"
#include "dravelin_docframe/VcPrintSetupDlg.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewToolWindows.h"
#include "dvplatform/DvMessageBox.h"
#include "dvui/DvApp.h"
#include "dvui/DvDraw.h"
#include "dvui/DvMessageBox.h"
#include "dravelin_docframe/VcProgressWnd.h"

namespace {

// Where the notices of a quiet call go; none outside one.
std::string* gNotices = nullptr;

// The control writes no trace.
void IgnoreTrace(char*) {}

// The task may run after this returns, so data has to stay valid until then.
void PostToUi(VgUiTask task, void* data) {
    dvui::DvRunOnUiThread([task, data] { task(data); }, true);
}

// The kernel's callbacks: the control's while it runs, none after.
void InstallCallbacks(bool on) {
    VgTraceFunc = on ? IgnoreTrace : nullptr;
    VgAfxMessageBoxFunc = on ? VgControlMessageBox : nullptr;
    VgPostToUiFunc = on ? PostToUi : nullptr;
}

} // namespace

// A given text wins over the resource id. An id without a string still shows something: 62957
// would read "Resource ID[62957] not registered.!!!".
int VgControlMessageBox(const char* text, unsigned int resourceId, unsigned int type) {
    VcString shown;
    if (text)
        shown = text;
    else if (!shown.LoadStringA(resourceId))
        shown.Format("Resource ID[%u] not registered.!!!", resourceId);
    // The low four bits hold the button set, so an OK box with an error icon is collected too,
    // while a Yes/No question is still put to the user. Other threads get the real box, which
    // keeps the string to one thread.
    if (gNotices && (type & 0xF) == dvp::MB_OK && dvui::DvIsUiThread()) {
        const char* text = shown.GetString() ? shown.GetString() : "";
        std::fprintf(stderr, "%s\n", text);
        *gNotices += text;
        *gNotices += "\n";
        return dvp::IDOK;
    }
    return dvui::DvMessageBox(shown.GetString(), type);
}

// The outer target is kept and put back, so quiet calls can nest if they end in reverse order. The
// string must outlive the object.
VcQuietNotices::VcQuietNotices(std::string* notices) : outer_(gNotices) {
    gNotices = notices;
}

VcQuietNotices::~VcQuietNotices() {
    gNotices = outer_;
}

VcControlModule& VcControlModule::Instance() {
    static VcControlModule module;
    return module;
}

VcControlModule::VcControlModule() : toolWindows_(std::make_unique<VcToolWindows>()) {
    // The document frame's dialogs, as the program has them; a view's
    // print set-up keeps its header and footer in the view's own record,
    // which the control's prints read.
    toolWindows_->dialogs = VgMakeHostDialog;
    toolWindows_->hasDialog = VgHasHostDialog;
    toolWindows_->makePrintSetup = [](VcView* view) {
        return view ? VgMakePrintSetup(view, &view->headerFooter) : nullptr;
    };
}

VcControlModule::~VcControlModule() = default;

// Calling it again once started does nothing. After a failure the callbacks are out and started_
// is still false, so a later call tries afresh.
bool VcControlModule::InitInstance() {
    if (started_)
        return true;
    LoadInitFile(nullptr);
    progress_ = nullptr;
    InstallCallbacks(true);
    resourceModule_ = vgGVariable.library.GetInstance(VD_PLUGIN_TEXTPACK, 0);
    if (!resourceModule_) {
        dvui::DvMessageBox("A Failure in loading Resources!", dvp::MB_ICONERROR);
        InstallCallbacks(false);
        return false;
    }
    dvui::DvSetResourceModule(static_cast<dvp::DvModule>(resourceModule_));
    started_ = true;
    return true;
}

int VcControlModule::ExitInstance() {
    if (!started_)
        return 0;
    // Pending messages are run first, while the callbacks and the progress window they may use
    // still exist.
    dvui::DvPumpMessages();
    delete progress_;
    progress_ = nullptr;
    WriteInitFile();
    VgExitVectorFont();
    InstallCallbacks(false);
    started_ = false;
    return 0;
}

VcToolWindows& VcControlModule::ToolWindows() {
    return *toolWindows_;
}

// Made hidden on first use and owned by the module until ExitInstance, so callers must not delete
// it. They must expect null when the window cannot be created; the next call tries again.
VcProgressWnd* VcControlModule::ProgressWindow() {
    if (!progress_) {
        progress_ = new VcProgressWnd;
        if (!progress_->Create(nullptr)) {
            delete progress_;
            progress_ = nullptr;
            return nullptr;
        }
        progress_->ShowWindow(dvui::SW_HIDE);
    }
    return progress_;
}
