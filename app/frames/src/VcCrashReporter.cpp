#include "VcCrashReporter.h"

#include <QtWidgets/QApplication>

#include "dvplatform/DvCrash.h"
#include "dvplatform/DvModule.h"
#include "dvplatform/DvPaths.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dvui/DvMessageBox.h"
#include "VcMailLink.h"

namespace {

constexpr const char* kReleaseDate = "Aug 26 2002";

// The crash process's boxes: the text, or the resource string.
int CrashMessageBox(const char* text, unsigned int id, unsigned int type) {
    VcString shown;
    if (text)
        shown = text;
    else if (!shown.LoadStringA(id))
        shown.Format("Resource ID[%u] not registered.!!!", id);
    return dvui::DvMessageBox(shown.GetString(), type);
}

} // namespace

const char* VgReleaseDate() {
    return kReleaseDate;
}

std::uint32_t VgExceptionCode(int sig, int code) {
    return dvp::CrashExceptionCode(sig, code);
}

const char* VgExceptionName(std::uint32_t code) {
    return dvp::CrashExceptionName(code);
}

int VcCrashReporter::GetLogicalAddress(const void* address, char* module, size_t size,
                                       unsigned* section, std::uintptr_t* offset) {
    return dvp::LogicalAddress(address, module, size, section, offset);
}

std::string VcCrashReporter::ReportPath() {
    std::string program = dvp::ModuleFileName(nullptr);
    std::string name = program.substr(program.rfind('/') + 1);
    if (name.empty())
        name = "dravelin";
    return dvp::ConfigDirectory() + "/" + name + ".RPT";
}

void VcCrashReporter::SetDialogAllowed(bool allowed) {
    dvp::SetCrashDialogAllowed(allowed);
}

VcCrashReporter::VcCrashReporter() {
    dvp::CrashSettings settings;
    settings.reportPath = ReportPath();
    settings.dialogArgument = "--crash-report";
    settings.versionDate = kReleaseDate;
    settings.programName = "dravelin";
    dvp::InstallCrashHandlers(settings);
}

VcCrashReporter::~VcCrashReporter() {
    dvp::RemoveCrashHandlers();
}

int VgRunCrashReportDialog(int argc, char** argv, const char* reportPath) {
    QApplication app(argc, argv);
    // The dialog's texts and the support address come from the resource
    // library, as in the program.
    LoadInitFile(nullptr);
    VgAfxMessageBoxFunc = CrashMessageBox;
    vgGVariable.library.GetInstance(VD_PLUGIN_TEXTPACK, 0);
    VcCrashReportDlg dialog(reportPath ? reportPath : "");
    dialog.DoModal();
    return 0;
}
