// The view's commands for CATIA V4 models: the 2D and 3D sides, the no-show
// entities, the draft list and layer filter dialogs, the data check that
// marks every curve defect with markup, removing that markup, and the text
// report of the defects. The documents do the work through their CATIA
// operations; other documents keep the empty defaults.
#include "dravelin_view/VcView.h"

#include <charconv>
#include <cstdio>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VcLibrary.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dravelin_view/VcExportTarget.h"
#include "VcSaveDialog.h"
#include "VcViewDialogs.h"
#include "dravelin_view/VcViewKit.h"
#include "dravelin_view/VcViewToolWindows.h"

using namespace dravelin::detail;

namespace {

constexpr char kCheckLayer[] = "CATIA_CHECK";
// The markup command that switches the markup display on.
constexpr unsigned kMarkupModeCommand = 32842;

bool Shown(const VcFile* doc) {
    return (doc->shown & 1) != 0;
}

bool HasPoints(const VcFile* doc) {
    return doc->checkList && !doc->checkList->IsEmpty();
}

// printf's "%*.8f" and "%*d" whatever the locale: right-aligned in width.
std::string Padded(std::string text, size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string Fixed8(double v) {
    char text[400];
    auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 8);
    return r.ec == std::errc() ? std::string(text, r.ptr) : "0.00000000";
}

// The model shows the side: its kind and page, the frame's buttons for it,
// and the view set up from the side's box.
void ShowSide(VcView& view, short kind, unsigned page) {
    view.model.dimKind = kind;
    view.Host().RemakeToolButtons(view.model.fileType);
    view.model.curPage = page;
    view.model.SetMBox();
    VcMinMax box;
    view.model.GetMBox(&box);
    view.gl.view.InitData(box);
}

} // namespace

void VcView::SetupFor2D() {
    gl.KillDrawThread();
    for (VcFile* doc : Documents(model))
        if (Shown(doc))
            doc->OnCATIAView2D();
    ShowSide(*this, VD_KIND_2D, 1);
    if (handlers.GetActiveEHType() == VD_EH_DYNAMIC)
        ActivateTool(VD_EH_ZOOMWINDOW);
    Invalidate(true);
}

void VcView::SetupFor3D() {
    gl.KillDrawThread();
    bool catia = false;
    for (VcFile* doc : Documents(model)) {
        catia = catia || doc->fileType == VD_DOC_CATIA;
        if (Shown(doc))
            doc->OnCATIAView3D();
    }
    if (!catia)
        return;
    ShowSide(*this, VD_KIND_3D, 2);
    Invalidate(true);
}

void VcView::ToggleNoShowEntities() {
    gl.KillDrawThread();
    noShowToggle = noShowToggle ? 0 : 1;
    for (VcFile* doc : Documents(model))
        if (Shown(doc))
            doc->LoadNoShow(noShowToggle, &gl);
    gl.boxDirty = 1;
    model.SetMBox();
    gl.view.SetVCFromMinMaxBox(&model.mbox);
    Invalidate();
}

short VcView::OnCatiaCheck() {
    VcCatiaCheckDlg dialog;
    if (dialog.DoModal(this) != dvp::IDOK)
        return 0;
    // Without the markup library the check lists are still made (and can
    // be reported); only the marks are missing.
    dvp::DvModule redpen = vgGVariable.library.GetInstance(VD_PLUGIN_REDPEN, 0);
    auto* addMarks = redpen ? DV_FIND_ENTRY(redpen, AddCatiaCheckMarkup) : nullptr;
    gl.KillDrawThread();
    VcFile* last = nullptr;
    for (VcFile* doc : Documents(model)) {
        const short found = doc->CatCheckCurveList(dialog.tolerance1, dialog.tolerance2);
        if (addMarks && found > 0)
            addMarks(doc, &gl, doc->checkList, dialog.tolerance2);
        last = doc;
    }
    if (last && HasPoints(last) && gl.markupMode != 1)
        SendCommand(kMarkupModeCommand);
    Invalidate();
    return 0;
}

short VcView::OnCatiaCheckRemove() {
    gl.KillDrawThread();
    for (VcFile* doc : Documents(model))
        if (VcMarkupFile* marks = doc->markupFile)
            while (marks->FindLayer(kCheckLayer, nullptr))
                if (marks->DeleteLayerByName(kCheckLayer) != 0)
                    break;
    Invalidate();
    return 0;
}

std::string VcView::CatiaCheckReportText() const {
    std::string text;
    int number = 0;
    for (const VcFile* doc : Documents(model)) {
        if (!HasPoints(doc))
            continue;
        if (text.empty())
            text = "## Report from CATIA DATA CHECKER of Dravelin ##\n\n";
        text += "# File Name : ";
        text += doc->path.GetString() ? doc->path.GetString() : "";
        text += "\n";
        VgForEach<VcPoint3D>(doc->checkList, [&](const VcPoint3D* p) {
            if (!p)
                return;
            text += Padded(std::to_string(++number), 3) + " " + Padded(Fixed8(p->x), 15) + ", " +
                    Padded(Fixed8(p->y), 15) + ", " + Padded(Fixed8(p->z), 15) + " \n";
        });
    }
    return text;
}

short VcView::OnCatiaCheckReport() {
    const std::string text = CatiaCheckReportText();
    if (text.empty())
        return 0;
    VcSaveChoice choice;
    if (!VgAskSaveFile(this, "*.txt", "", &choice))
        return 0;
    std::string path = choice.path.substr(0, 259);
    if (choice.extension != "txt")
        path += ".txt";
    if (!PathLengthOk(path) || VgRefuseDocumentFile(model, path))
        return 0;
    WriteWholeFile(path, text);
    return 0;
}

void VcView::RegisterCatiaCommands() {
    auto catia = [this] { return model.fileType == VD_DOC_CATIA; };
    auto threeD = [this, catia](dvui::DvCmdUI& ui) { ui.Enable(catia() && model.Is3DFile()); };
    auto twoD = [this, catia](dvui::DvCmdUI& ui) { ui.Enable(catia() && model.Is2DFile()); };
    OnCommand(ID_CATIA_2D, [this] { SetupFor2D(); });
    OnUpdate(ID_CATIA_2D, threeD);
    OnCommand(ID_CATIA_3D, [this] { SetupFor3D(); });
    OnUpdate(ID_CATIA_3D, twoD);
    OnCommand(ID_CATIA_NO_SHOW, [this] { ToggleNoShowEntities(); });
    OnUpdate(ID_CATIA_NO_SHOW, [this, catia](dvui::DvCmdUI& ui) {
        ui.Enable(catia() && !model.Is2DFile());
        ui.SetCheck(noShowToggle ? 1 : 0);
    });
    OnCommand(ID_CATIA_DRAFT_LIST, [this] {
        if (std::unique_ptr<VcModalDialog> dialog =
                ToolWindows().MakeDialog(VD_DLG_DRAFT_LIST, this))
            dialog->DoModal();
    });
    // The lists are the host's: without them the commands are off.
    OnUpdate(ID_CATIA_DRAFT_LIST, [this, twoD](dvui::DvCmdUI& ui) {
        twoD(ui);
        ui.Enable(ui.enabled && ToolWindows().HasDialog(VD_DLG_DRAFT_LIST));
    });
    OnCommand(ID_CATIA_LAYER_FILTER, [this] {
        if (std::unique_ptr<VcModalDialog> dialog =
                ToolWindows().MakeDialog(VD_DLG_LAYER_FILTER, this))
            dialog->DoModal();
    });
    OnUpdate(ID_CATIA_LAYER_FILTER, [this, threeD](dvui::DvCmdUI& ui) {
        threeD(ui);
        ui.Enable(ui.enabled && ToolWindows().HasDialog(VD_DLG_LAYER_FILTER));
    });
    OnCommand(ID_CATIA_CHECK, [this] { OnCatiaCheck(); });
    OnUpdate(ID_CATIA_CHECK, threeD);
    OnCommand(ID_CATIA_CHECK_REMOVE, [this] { OnCatiaCheckRemove(); });
    OnUpdate(ID_CATIA_CHECK_REMOVE, threeD);
    OnCommand(ID_CATIA_CHECK_REPORT, [this] { OnCatiaCheckReport(); });
    OnUpdate(ID_CATIA_CHECK_REPORT, threeD);
}
