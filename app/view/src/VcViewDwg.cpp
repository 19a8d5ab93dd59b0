// The DWG view commands: model and paper space, extents, and the DWG and
// DGN list dialogs. The drawing is the DWG plug-in's, reached by name.
#include <QtGui/QCursor>

#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dravelin_view/VcViewKit.h"
#include "VcWaitCursor.h"
#include "dravelin_view/VcView.h"

using dravelin::detail::Documents;
using dravelin::detail::FirstDocument;

namespace {

// The plug-in's module; null after the table said it cannot be loaded.
dvp::DvModule Acadport() {
    return vgGVariable.library.GetInstance(VD_PLUGIN_ACADPORT, 0);
}

// The entry's absence is said, with the library that lacks it.
void SayMissing(const char* entry) {
    VcString name = vgGVariable.library.GetInstanceName(VD_PLUGIN_ACADPORT);
    std::string text = std::string("The DWG plug-in library [") +
                       (name.GetString() ? name.GetString() : "") + "] has no entry " + entry +
                       ": the drawing stays as it is.";
    VgMessageBox(const_cast<char*>(text.c_str()));
}

} // namespace

// Each document to model space (1) or paper space (0); true when one
// switched. The offset is that of the last document that switched.
static bool SwitchSpace(VcView& v, int modelSpace) {
    // Module and entry are looked up before the loop, so when either is absent the function
    // returns false with no document or view member touched.
    dvp::DvModule module = Acadport();
    if (!module)
        return false;
    auto* setViewMode = DV_FIND_ENTRY(module, DWGSetViewMode);
    if (!setViewMode) {
        SayMissing("DWGSetViewMode");
        return false;
    }
    bool any = false;
    for (VcFile* doc : Documents(v.model)) {
        double origin[3] = {0.0, 0.0, 0.0};
        int32_t record[6] = {};
        // A nonzero result means this document did not switch: its origin and record are dropped,
        // and the view keeps the values of the last one that did.
        if (setViewMode(doc, modelSpace, origin, record) != 0)
            continue;
        for (int i = 0; i < 6; ++i)
            v.dwgRecord[i] = record[i];
        // With a base of 100 and a returned origin of 30 the offset is 70. It is taken from
        // dwgBase each time, not from the old offset, so repeated switches do not add up.
        for (int i = 0; i < 3; ++i)
            v.dwgOffset[i] = v.dwgBase[i] - origin[i];
        // Model space is page 1 and paper space page 2; the update handlers below tick the model
        // command at 1 and the paper command above 1.
        v.model.curPage = modelSpace ? 1 : 2;
        any = true;
    }
    return any;
}

void VcView::OnDwgModelSpace() {
    if (model.fileType != VD_DOC_DWG)
        return;
    if (SwitchSpace(*this, 1)) {
        UpdateDocPageButtons();
        ZoomFitAll();
    }
}

void VcView::OnDwgPaperSpace() {
    if (model.fileType != VD_DOC_DWG || model.pageCount == 1)
        return;
    ActivateTool(VD_EH_ZOOMWINDOW);
    std::unique_ptr<VcModalDialog> paper = ToolWindows().MakeDialog(VD_DLG_DWG_PAPER, this);
    // Count is asked only after Fill succeeded. No dialog or a failed Fill gives 0, which takes
    // the same direct switch below as a single paper.
    const int papers = paper && paper->Fill() ? paper->Count() : 0;
    if (papers < 2) {
        if (SwitchSpace(*this, 0)) {
            UpdateDocPageButtons();
            ZoomFitAll();
        }
        return;
    }
    // With two or more papers the dialog takes over and SwitchSpace is not called here. The
    // buttons are refreshed however the dialog was closed.
    paper->DoModal();
    UpdateDocPageButtons();
}

void VcView::OnDwgRegen() {
    if (model.fileType != VD_DOC_DWG || model.files.IsEmpty())
        return;
    dvp::DvModule module = Acadport();
    if (!module)
        return;
    auto* regen = DV_FIND_ENTRY(module, DWGRegenMinMax);
    if (!regen) {
        SayMissing("DWGRegenMinMax");
        return;
    }
    {
        // The inner block ends the wait object's life before ZoomFitAll runs.
        VcWaitCursor wait;
        // The view's type was tested above, but each document is tested again so that only DWG
        // ones reach the plug-in's entry.
        for (VcFile* doc : Documents(model))
            if (doc->fileType == VD_DOC_DWG)
                regen(doc);
    }
    ZoomFitAll();
}

void VcView::OnDwgLayers() {
    if (auto dialog = ToolWindows().MakeDialog(VD_DLG_DWG_LAYERS, this)) {
        // Fill's result is not looked at, so this dialog opens even when Fill reports failure,
        // unlike the views and blocks dialogs below.
        dialog->Fill();
        dialog->DoModal();
    }
}

void VcView::OnDwgViews() {
    if (auto dialog = ToolWindows().MakeDialog(VD_DLG_DWG_VIEWS, this))
        if (dialog->Fill())
            dialog->DoModal();
}

void VcView::OnDwgBlocks() {
    if (auto dialog = ToolWindows().MakeDialog(VD_DLG_DWG_BLOCKS, this)) {
        // A failed Fill gives a message here, where OnDwgViews stays silent; a dialog that could
        // not be made is silent in both.
        if (dialog->Fill())
            dialog->DoModal();
        else
            VgMessageBox(61670);
    }
}

void VcView::OnModelList() {
    if (model.fileType != VD_DOC_DGN_2D && model.fileType != VD_DOC_DGN_3D)
        return;
    if (auto dialog = ToolWindows().MakeDialog(VD_DLG_MODEL_LIST, this)) {
        dialog->Fill();
        dialog->DoModal();
    }
}

void VcView::RegisterDwgCommands() {
    // The lambda reads the model when it is called, not at registration, so the answer follows the
    // view's current type. Handlers capture it by copy because this local ends with the function.
    auto dwg = [this] { return model.fileType == VD_DOC_DWG; };
    // The list dialogs are the host's; without one the command is greyed.
    auto hasDialog = [this](unsigned resource) { return ToolWindows().HasDialog(resource); };
    OnCommand(ID_DWG_MODEL_SPACE, [this] { OnDwgModelSpace(); });
    OnUpdate(ID_DWG_MODEL_SPACE, [this, dwg](dvui::DvCmdUI& ui) {
        ui.Enable(dwg());
        ui.SetCheck(dwg() && model.curPage == 1 ? 1 : 0);
    });
    OnCommand(ID_DWG_PAPER_SPACE, [this] { OnDwgPaperSpace(); });
    OnUpdate(ID_DWG_PAPER_SPACE, [this, dwg](dvui::DvCmdUI& ui) {
        ui.Enable(dwg() && model.pageCount != 1);
        ui.SetCheck(dwg() && model.pageCount != 1 && model.curPage > 1 ? 1 : 0);
    });
    OnCommand(ID_DWG_REGEN, [this] { OnDwgRegen(); });
    OnUpdate(ID_DWG_REGEN, [dwg](dvui::DvCmdUI& ui) { ui.Enable(dwg()); });
    const std::pair<unsigned, unsigned> lists[] = {{ID_DWG_LAYERS, VD_DLG_DWG_LAYERS},
                                                   {ID_DWG_VIEWS, VD_DLG_DWG_VIEWS},
                                                   {ID_DWG_BLOCKS, VD_DLG_DWG_BLOCKS}};
    OnCommand(ID_DWG_LAYERS, [this] { OnDwgLayers(); });
    OnCommand(ID_DWG_VIEWS, [this] { OnDwgViews(); });
    OnCommand(ID_DWG_BLOCKS, [this] { OnDwgBlocks(); });
    // The handler needs its own copy of resource, made by the init capture: C++17 does not let a
    // lambda capture a structured binding directly.
    for (const auto& [command, resource] : lists)
        OnUpdate(command, [dwg, hasDialog, resource = resource](dvui::DvCmdUI& ui) {
            ui.Enable(dwg() && hasDialog(resource));
        });
    OnCommand(ID_MODEL_LIST, [this] { OnModelList(); });
    OnUpdate(ID_MODEL_LIST, [this, hasDialog](dvui::DvCmdUI& ui) {
        ui.Enable((model.fileType == VD_DOC_DGN_2D || model.fileType == VD_DOC_DGN_3D) &&
                  hasDialog(VD_DLG_MODEL_LIST));
    });
}
