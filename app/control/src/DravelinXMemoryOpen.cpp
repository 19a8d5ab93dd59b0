// Documents held in memory (secured downloads): loaded through the reader's
// memory entry where it has one, else from a private copy that is gone as
// soon as the reader is done with it.
#include <QtWidgets/QApplication>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcModel.h"
#include "corvane/VgFileType.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_view/VcView.h"
#include "dvui/DvQt.h"
#include "VcControlFrame.h"

std::string DravelinX::KeepPrivateCopy(const char* path, const void* data, std::size_t size) {
    if (!path || (!data && size != 0))
        return {};
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.empty() || name == "." || name == "..")
        return {};
    return SaveDownload(name, std::string(static_cast<const char*>(data), size));
}

short VcControlFrame::LoadFromMemory(const void* data, std::size_t size, const char* path,
                                     short unloadFirst, short toolButtons) {
    if (!view || !path || size > 0xFFFFFFFFu)
        return 1;
    if (unloadFirst)
        view->SaveModifiedMarkups();
    VcString name(path);
    short plugin = 0;
    const short type = VgGetFileType(name, &plugin, 0);
    if (unloadFirst) {
        CloseAllFiles();
        view->gl.InitDisplayFlag();
    }
    VcModel& model = view->model;
    model.hWnd = dvui::DvClientWidget(view);
    if (!VcModel::HasMemoryEntry(plugin, path) && control) {
        // The reader takes files only: a private copy for the load.
        const std::string copy = control->KeepPrivateCopy(path, data, size);
        if (copy.empty()) {
            ShowLoadResult(1, path, {"no private copy of its data can be made"});
            return 1;
        }
        const short result = LoadFile(VcString(copy.c_str()), 0, toolButtons);
        std::remove(copy.c_str());
        return result;
    }
    // The readers take a writable name and data; both are copies.
    std::vector<char> bytes(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    std::vector<char> text(path, path + std::char_traits<char>::length(path) + 1);
    VcFile* doc = nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::string> reasons;
    short result = 0;
    {
        VcLoadReasons heard(path, &reasons);
        result = model.LoadFile(bytes.data(), static_cast<unsigned>(size), text.data(), type,
                                plugin, &doc, 0);
    }
    QApplication::restoreOverrideCursor();
    ShowLoadResult(result, path, reasons);
    if (result != 0)
        return result;
    view->CopyPrintSettingsFromApp();
    if (doc)
        ShowLoadedDocument(doc, toolButtons);
    return 0;
}
