// The assembly list file (.dvs): the documents one view shows, each with
// its shown flag, colour and placement, so that the same arrangement opens
// again in one view. Plain text, one item a line:
//   ASSEMBLY_FILE VER 4.0
//   [FILE]                      } one block per document, in model order
//   <path>                      }
//   <shown> 0 <colour>          }
//   <4 lines of 4 numbers>      } the placement matrix, "%f" each
#include "dravelin_view/VcView.h"

#include <strings.h>

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dravelin_view/VcExportTarget.h"
#include "VcSaveDialog.h"
#include "dravelin_view/VcViewKit.h"

using namespace dravelin::detail;

namespace {

// "%f" whatever the locale: six decimals, a point.
std::string Fixed(double v) {
    char text[400];
    auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6);
    if (r.ec != std::errc())
        return "0.000000";
    return std::string(text, r.ptr);
}

} // namespace

std::string VcView::AssemblyListText() const {
    std::string text = "ASSEMBLY_FILE VER 4.0\n";
    for (const VcFile* doc : Documents(model)) {
        text += "[FILE]\n";
        text += doc->path.GetString() ? doc->path.GetString() : "";
        text += "\n";
        text += std::to_string(doc->shown & 1) + " 0 " +
                std::to_string(static_cast<int32_t>(doc->overrideColor)) + "\n";
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                text += Fixed(doc->tmat.m[4 * row + col]);
                text += col < 3 ? " " : "\n";
            }
        }
    }
    return text;
}

void VcView::OnUpdateSaveAssemblyList(dvui::DvCmdUI& ui) {
    ui.Enable(model.files.GetSize() >= 2 && linkedCount == 0 && model.Is3DFile());
}

void VcView::OnSaveAssemblyList() {
    if (model.files.GetSize() < 2 || model.compareMode != 0 || !model.Is3DFile()) {
        // Not the export entry's message: nothing here is missing.
        VgMessageBox(const_cast<char*>("An assembly list is saved from a view of two or more 3D "
                                       "models (not a compare); add a model to the view first."));
        return;
    }
    VcSaveChoice choice;
    if (!VgAskSaveFile(this, vgSaveDVSType, "", &choice, vgGVariable.appPath))
        return;
    std::string path = choice.path.substr(0, 259);
    if (strcasecmp(choice.extension.c_str(), "dvs") != 0) {
        path += ".dvs";
        if (FileExists(path) && !ConfirmReplace())
            return;
    }
    if (!PathLengthOk(path) || VgRefuseDocumentFile(model, path))
        return;
    // Written whole or not at all: an earlier list stays as it was when the
    // new one cannot be written.
    WriteWholeFile(path, AssemblyListText());
}
