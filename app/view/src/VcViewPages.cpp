// Pages of multi-page documents: the page commands, the page indicator and
// page buttons of the frame, and the model and paper space buttons of DWG
// drawings.
#include <cstring>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcUndoList.h"

#include "dvplatform/DvMessageBox.h"
#include "handlerkit/VcEH.h"
#include "dravelin_view/VcViewKit.h"
#include "VcPageListDlg.h"
#include "dravelin_view/VcPrinter.h"
#include "dravelin_view/VcView.h"

using dravelin::detail::FirstDocument;

namespace {

// The page indicator shows at most this many characters of a sheet name.
constexpr size_t kSheetNameShown = 10;

// The markup select tool drops its selection: the page it was made on goes.
void ReselectMarkupTool(VcView& v) {
    // Other tools stay as they are; only the select tool is activated anew.
    if (v.handlers.GetActiveEHType() != VD_MRK_EH_SELECT)
        return;
    if (VcEH* eh = v.handlers.GetActiveEH()) {
        // The window DC is borrowed for this one call, so nothing may return between getting and
        // releasing it.
        dvp::DvDC* dc = v.GetWindowDC();
        eh->Activated(dc);
        v.ReleaseWindowDC(dc);
    }
}

} // namespace

// The page commands all come through here with a 1-based page. When the model refuses the page,
// the result is false and neither buttons, undo list nor zoom are touched.
bool VcView::StepToPage(unsigned page) {
    const unsigned old = model.curPage;
    VcFile* first = FirstDocument(model);
    if (model.fileType == VD_DOC_PAGES && model.pageCount >= 2 && first &&
        first->pageBoxKind == VD_PAGEBOX_PER_PAGE) {
        VcMinMax box;
        if (first->GetPageMBox(static_cast<int>(old), &box) == 0) {
            model.mbox = box;
            first->mbox = box;
            gl.view.InitData(box);
        }
    }
    if (model.SetPage(page) != 0)
        return false;
    UpdatePageButtons();
    UpdateImageButtons();
    // The undo item holds the page that was left, which is why it is read at the top, before
    // SetPage changes curPage: a step from 3 to 5 records 3.
    if (model.undoList)
        model.undoList->AddUndoItemPage(static_cast<int>(old));
    ZoomFitAll();
    return true;
}

void VcView::OnFirstPage() {
    if (model.curPage != 1)
        StepToPage(1);
}

// curPage is unsigned, so the test also keeps the subtraction from passing page 0 on, or wrapping
// round.
void VcView::OnPreviousPage() {
    if (model.curPage > 1)
        StepToPage(model.curPage - 1);
}

void VcView::OnNextPage() {
    if (model.curPage < model.pageCount)
        StepToPage(model.curPage + 1);
}

void VcView::OnLastPage() {
    if (model.curPage != model.pageCount)
        StepToPage(model.pageCount);
}

void VcView::OnGoToPage() {
    VcFile* first = FirstDocument(model);
    if (!first || first->pageCount <= 1)
        return;
    // SolidWorks drawings list their sheets instead.
    if (model.fileType == VD_DOC_SOLIDWORKS_DRAWING) {
        OnSheetList();
        return;
    }
    VcPageRangeDlg dialog(this);
    dialog.SetPageRange(static_cast<int>(model.curPage), static_cast<int>(model.pageCount));
    if (dialog.DoModal() != dvp::IDOK)
        return;
    // Only the page is used, not the count. The test for 1 comes before the cast, which would turn
    // a negative page into a huge one; a page above the count is left to SetPage's answer in
    // StepToPage.
    int page = 0, count = 0;
    dialog.GetPageRange(&page, &count);
    if (page >= 1)
        StepToPage(static_cast<unsigned>(page));
}

// The result is 1 only without a document. A page out of range, the current page and a page the
// model refuses all give 0, so 0 does not prove that the page changed. Unlike StepToPage, this
// adds no undo item.
short VcView::GoToPage(int page) {
    if (!FirstDocument(model))
        return 1;
    if (page <= 0 || static_cast<unsigned>(page) > model.pageCount ||
        static_cast<unsigned>(page) == model.curPage)
        return 0;
    if (model.SetPage(static_cast<unsigned>(page)) == 0) {
        UpdatePageButtons();
        UpdateImageButtons();
        OnInitialUpdate(0);
        Invalidate();
    }
    return 0;
}

// The result tells which road was taken, not success: 0 when the frame has the sheet name box, 1
// when it has none and the open sheet list, if there is one, was moved to the current page.
short VcView::UpdatePageButtons() {
    ReselectMarkupTool(*this);
    VcViewHost& host = Host();
    const unsigned cur = model.curPage, count = model.pageCount;
    // Page 3 of 12 reads "3/12". A SolidWorks drawing shows its sheet name instead, so "General
    // Arrangement" becomes "General Ar...".
    std::string indicator = std::to_string(cur) + "/" + std::to_string(count);
    if (model.fileType == VD_DOC_SOLIDWORKS_DRAWING) {
        char name[260] = {};
        if (model.GetSheetName(static_cast<int>(cur), name) == 0) {
            indicator = name;
            if (indicator.size() > kSheetNameShown)
                indicator = indicator.substr(0, kSheetNameShown) + "...";
        } else {
            indicator.clear(); // the indicator keeps its text
        }
    }
    if (!indicator.empty())
        host.SetToolButtonText(ID_GO_TO_PAGE, 0, indicator);
    // Both button lists get the same state. On a document of one page, cur equals 1 and count, so
    // all four buttons go grey.
    for (short list : {short(0), short(1)}) {
        host.EnableToolButtonIn(ID_FIRST_PAGE, list, cur != 1);
        host.EnableToolButtonIn(ID_PREVIOUS_PAGE, list, cur != 1);
        host.EnableToolButtonIn(ID_NEXT_PAGE, list, cur != count);
        host.EnableToolButtonIn(ID_LAST_PAGE, list, cur != count);
    }
    // The box takes the whole name, not the shortened one, and keeps its old text when the name
    // cannot be had.
    if (host.HasToolButton(ID_SHEET_NAME_BOX, 0)) {
        char name[260] = {};
        if (model.GetSheetName(static_cast<int>(cur), name) == 0)
            host.SetToolButtonText(ID_SHEET_NAME_BOX, 0, name);
        return 0;
    }
    if (sheetList)
        sheetList->SelectCurrentPage();
    return 1;
}

short VcView::UpdateDocPageButtons() {
    if (model.fileType != VD_DOC_DWG)
        return 1;
    ReselectMarkupTool(*this);
    VcViewHost& host = Host();
    // Page 1 of a DWG is model space and the pages after it are paper space. Rotation and the
    // front view are offered in model space only.
    const bool modelSpace = model.curPage == 1;
    host.SetToolButtonPressed(ID_DWG_MODEL_SPACE, modelSpace ? 1 : 0);
    // With a single page there is no paper space to switch to, so its button is disabled and its
    // pressed state left alone.
    if (model.pageCount == 1) {
        host.EnableToolButton(ID_DWG_PAPER_SPACE, false);
    } else {
        host.EnableToolButton(ID_DWG_PAPER_SPACE, true);
        host.SetToolButtonPressed(ID_DWG_PAPER_SPACE, modelSpace ? 0 : 1);
    }
    host.EnableToolButton(ID_ROTATE_270, modelSpace);
    host.EnableToolButton(ID_ROTATE_90, modelSpace);
    host.EnableToolButton(ID_VIEW_FRONT, modelSpace);
    return 0;
}

void VcView::OnSheetList() {
    // One list for a view: while sheetList is set, the command does nothing.
    if (sheetList || model.fileType != VD_DOC_SOLIDWORKS_DRAWING || model.pageCount < 1 ||
        model.files.GetSize() != 1)
        return;
    const VcFile* doc = FirstDocument(model);
    if (!doc || doc->fileType != VD_DOC_SOLIDWORKS_DRAWING)
        return;
    VcPageListDlg* list = VcPageListDlg::Make(nullptr);
    if (!list)
        return;
    list->view = this;
    sheetList = list;
    list->SetWindowText(("SolidWorks Sheet[" + FrameTitle() + "]").c_str());
    list->ShowWindow(dvui::SW_SHOW);
    // Pages count from 1 and rows from 0, so page 1 fills row 0. A sheet without a name still gets
    // its row, empty, which keeps the later rows matched to their pages.
    for (unsigned page = 1; page <= model.pageCount; ++page) {
        char name[260] = {};
        if (model.GetSheetName(static_cast<int>(page), name) != 0)
            name[0] = '\0';
        list->FillPages(static_cast<int>(page) - 1, name);
    }
    list->SelectCurrentPage();
}

void VcView::RegisterPageCommands() {
    OnCommand(ID_FIRST_PAGE, [this] { OnFirstPage(); });
    OnUpdate(ID_FIRST_PAGE, [this](dvui::DvCmdUI& ui) { ui.Enable(model.curPage != 1); });
    OnCommand(ID_PREVIOUS_PAGE, [this] { OnPreviousPage(); });
    OnUpdate(ID_PREVIOUS_PAGE, [this](dvui::DvCmdUI& ui) { ui.Enable(model.curPage > 1); });
    OnCommand(ID_NEXT_PAGE, [this] { OnNextPage(); });
    // The enabling tests mirror those in the handlers, which test again when a command arrives.
    OnUpdate(ID_NEXT_PAGE,
             [this](dvui::DvCmdUI& ui) { ui.Enable(model.curPage < model.pageCount); });
    OnCommand(ID_LAST_PAGE, [this] { OnLastPage(); });
    OnUpdate(ID_LAST_PAGE,
             [this](dvui::DvCmdUI& ui) { ui.Enable(model.curPage != model.pageCount); });
    OnCommand(ID_SHEET_LIST, [this] { OnSheetList(); });
    OnUpdate(ID_SHEET_LIST, [this](dvui::DvCmdUI& ui) {
        ui.Enable(model.fileType == VD_DOC_SOLIDWORKS_DRAWING && model.pageCount >= 1);
    });
    OnCommand(ID_GO_TO_PAGE, [this] { OnGoToPage(); });
    OnUpdate(ID_GO_TO_PAGE, [this](dvui::DvCmdUI& ui) {
        // Without a document the state stays as it is.
        if (const VcFile* first = FirstDocument(model))
            ui.Enable(first->pageCount > 1);
    });
}
