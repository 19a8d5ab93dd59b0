/*
 * Runs scans through a plug-in whose entry points are looked up when a scan is asked for.
 * VgScanAcquire goes straight to one page when vgGVariable.scanUi is not 0; otherwise it asks for
 * options first and then scans one page or several into a named file. Finished scans reach the
 * program through host.OpenScanned, and a missing plug-in or entry ends in a message instead of a
 * call.
 */
#include "dravelin_docframe/VcScan.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "corvane/VcFile.h"
#include "corvane/VcLibrary.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "dvplatform/DvMessageBox.h"
#include "dravelin_docframe/VcScanOptionsDlg.h"

namespace fs = std::filesystem;

namespace {

// A scanned page through the raster plug-in, opened as a new picture.
void ScanOnePage(VcScanHost& host, dvp::DvModule module) {
    auto* acquire = DV_FIND_ENTRY(module, ScanACQUIRE);
    auto* save = DV_FIND_ENTRY(module, SaveSCANIMAGE);
    if (!acquire || !save) {
        host.EntryMissing();
        return;
    }
    // The scanned picture goes to a file of our own that nobody can guess
    // or change in between.
    std::string folder = vgGVariable.tempDirectory;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
        folder = fs::temp_directory_path(error).string();
    std::string name = (fs::path(folder) / "dvscanXXXXXX.png").string();
    // The 4 is the length of ".png", which mkostemps keeps while it replaces the six X's inside
    // name. The file exists from here on, so the failure paths below remove it.
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        host.OnePageFailed();
        return;
    }
    ::close(fd);
    VcFile image(VD_DOC_RASTER);
    // Both entries return 0 for success, and save runs only after acquire has succeeded.
    if (acquire(&image, host.ScanParent(), vgGVariable.scanUi) != 0 ||
        save(&image, name.c_str(), 1, 2) != 0) {
        std::remove(name.c_str());
        host.OnePageFailed();
        return;
    }
    VgAddOwnTemporaryFile(name.c_str());
    VcFile* doc = host.OpenScanned(name);
    if (!doc) {
        std::remove(name.c_str());
        return;
    }
    // A new picture with unsaved changes: saving it asks for a name, as the
    // scanned file is only ours.
    doc->changed = 1;
    doc->saveAsNew = 1;
}

} // namespace

void VcScanHost::EntryMissing() {
    VgShowErrorMessage(110, 1);
    OnePageFailed();
}

void VgScanSelectSource(dvui::DvWnd* parent) {
    dvp::DvModule module = vgGVariable.library.GetInstance(VD_PLUGIN_PICTPORT, 0);
    auto* select = module ? DV_FIND_ENTRY(module, ScanSOURCESELECT) : nullptr;
    // Only a result of 1 counts as a failure here; other results pass without a message.
    if (!select || select(parent) == 1)
        VgShowErrorMessage(110, 1);
}

void VgScanAcquire(VcScanHost& host) {
    dvp::DvModule module = vgGVariable.library.GetInstance(VD_PLUGIN_PICTPORT, 0);
    if (!module) {
        VgShowErrorMessage(110, 1);
        return;
    }
    if (vgGVariable.scanUi != 0) {
        ScanOnePage(host, module);
        return;
    }
    VcScanOptionsDlg options;
    if (options.DoModal(host.ScanParent()) != dvp::IDOK)
        return;
    // Without this entry the user gets the message, but the scan still goes on, with the chosen
    // resolution and colour bits not passed to the plug-in.
    if (auto* capabilities = DV_FIND_ENTRY(module, ScanCAPABILITIESSET))
        capabilities(options.resolution, options.colorBits, 0);
    else
        VgShowErrorMessage(110, 1);
    if (!options.severalPages) {
        ScanOnePage(host, module);
        return;
    }
    auto* pages = DV_FIND_ENTRY(module, ScanPAGES);
    if (!pages) {
        VgShowErrorMessage(110, 1);
        return;
    }
    const std::string& file = options.fileName;
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing and needs the host's consent.
    if (fs::exists(fs::symlink_status(file, error)) && !host.MayReplace(file))
        return;
    if (pages(host.ScanParent(), file.c_str(), 0) != 0) {
        VgShowErrorMessage(110, 1);
        return;
    }
    host.OpenScanned(file);
}
