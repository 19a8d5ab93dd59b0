// Text search, undo and redo, the print set-up window and regenerating the
// view.
#include <cstring>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcUndoList.h"

#include "VcTextDlg.h"
#include "dravelin_view/VcViewKit.h"
#include "dravelin_view/VcPrintInfo.h"
#include "dravelin_view/VcView.h"

using dravelin::detail::FirstDocument;

namespace {

// Documents that search their own text with the find dialog: word
// processor files, and the PDF files the viewer draws itself.
bool SearchesWithDialog(short type) {
    return type == VD_DOC_HWP || type == VD_DOC_PDF;
}

// Documents shown by their own windows, which ask for the text themselves.
bool SearchesItself(short type) {
    return VdTypeIn(type, {VD_DOC_PAGES, VD_DOC_WATERMARK, VD_DOC_QWL});
}

bool FirstStateIs8(const VcModel& model) {
    const VcFile* first = FirstDocument(model);
    return first && first->pageBoxKind == 8;
}

} // namespace

void VcView::SearchShown(short result, unsigned pageBefore) {
    searchFound = result == 0 ? 1 : 0;
    if (result != 0)
        return;
    // The document moved to the page of what it found: the model follows.
    if (VcFile* first = FirstDocument(model); first && first->curPage > 0)
        model.curPage = static_cast<unsigned>(first->curPage);
    if (model.curPage != pageBefore) {
        UpdatePageButtons();
        UpdateImageButtons();
        ZoomFitAll();
    } else {
        Invalidate();
    }
}

void VcView::OnTextSearch() {
    VcFile* first = FirstDocument(model);
    if (!first)
        return;
    const short type = model.fileType;
    if (SearchesItself(type)) {
        searchFound = first->OnTextSearch(nullptr, 0, 0, 0, 0, nullptr) == 0 ? 1 : 0;
        return;
    }
    if (!SearchesWithDialog(type))
        return;
    VcTextDlg& dialog = VcTextDlg::Instance();
    if (dialog.Run() != 1)
        return;
    std::vector<char> text(dialog.Text().begin(), dialog.Text().end());
    text.push_back('\0');
    const unsigned before = model.curPage;
    const short result = first->OnTextSearch(text.data(), VcTextDlg::MatchCase(),
                                             VcTextDlg::SearchDown(), 0, 0, &gl);
    SearchShown(result, before);
}

short VcView::Search(const char* text, short matchCase, short third) {
    VcFile* first = FirstDocument(model);
    const short type = model.fileType;
    searchFound = 0;
    // The PDF files the viewer draws itself search as the word processor's.
    if (!first || !text || gl.markupMode == 1 ||
        (type != VD_DOC_PAGES && !SearchesWithDialog(type)))
        return 1;
    // The document's search takes a writable text: a copy of any length.
    std::vector<char> copy(text, text + std::strlen(text) + 1);
    if (type == VD_DOC_PAGES) {
        const short result = first->OnTextSearch(copy.data(), matchCase, 0, third, 0, nullptr);
        searchFound = result == 0 ? 1 : 0;
        return result;
    }
    const unsigned before = model.curPage;
    const short result = first->OnTextSearch(copy.data(), matchCase, 1, third, 0, &gl);
    SearchShown(result, before);
    return result;
}

void VcView::OnTextSearchPrevious() {
    VcFile* first = FirstDocument(model);
    if (!first || !(SearchesWithDialog(model.fileType) || model.fileType == VD_DOC_PAGES))
        return;
    const unsigned before = model.curPage;
    const short result = first->OnTextSearchPre(&gl);
    if (SearchesWithDialog(model.fileType) && result == 0)
        SearchShown(result, before);
}

void VcView::OnTextSearchNext() {
    VcFile* first = FirstDocument(model);
    if (!first || !(SearchesWithDialog(model.fileType) || model.fileType == VD_DOC_PAGES))
        return;
    const unsigned before = model.curPage;
    const short result = first->OnTextSearchNext(&gl);
    if (SearchesWithDialog(model.fileType) && result == 0)
        SearchShown(result, before);
}

void VcView::OnEditUndo() {
    if (model.fileType == VD_DOC_HTML) {
        if (VcFile* first = FirstDocument(model))
            first->OnEditUndo();
        return;
    }
    VcUndoList* list = model.undoList;
    if (!list)
        return;
    // A view item is passed over to the one before it.
    VS_UNDO_ITEM* applied = list->curItem;
    if (applied && applied->kind == VD_UNDO_VIEW)
        applied = applied->prev;
    const int kind = applied ? applied->kind : 0;
    if (list->Undo(&model, &gl) == 0)
        return;
    Host().MarkupChanged();
    if (kind == VD_UNDO_PAGE) {
        // The page comes back with the view it was left with, not the
        // zoom of the page that was shown.
        list->RestoreCurrentView(&model, &gl);
        UpdatePageButtons();
        UpdateImageButtons();
    }
    Invalidate();
}

void VcView::OnEditRedo() {
    if (model.fileType == VD_DOC_HTML) {
        if (VcFile* first = FirstDocument(model))
            first->OnEditRedo();
        return;
    }
    VcUndoList* list = model.undoList;
    if (!list || list->Redo(&model, &gl) == 0)
        return;
    Host().MarkupChanged();
    if (list->curItem && list->curItem->kind == VD_UNDO_PAGE) {
        // The new page's view, recorded right after the step, comes too.
        if (list->curItem->next && list->curItem->next->kind == VD_UNDO_VIEW)
            list->Redo(&model, &gl);
        UpdatePageButtons();
        UpdateImageButtons();
    }
    Invalidate();
}

void VcView::OnShowPrintSetup() {
    if (!printAreaWindow) {
        const auto& make = ToolWindows().makePrintSetup;
        if (!make)
            return;
        printAreaWindow = make(this);
        if (!printAreaWindow)
            return;
    }
    printAreaWindow->LoadSettings(0);
    gl.imageValid = 1;
    printAreaWindow->Show();
}

void VcView::OnRegenView() {
    if (model.IsFacetFile())
        return;
    gl.KillDrawThread();
    model.RegenView();
    Invalidate();
}

void VcView::RegisterSearchCommands() {
    OnCommand(ID_TEXT_SEARCH, [this] { OnTextSearch(); });
    OnUpdate(ID_TEXT_SEARCH, [this](dvui::DvCmdUI& ui) {
        const short t = model.fileType;
        ui.Enable(((SearchesWithDialog(t) || t == VD_DOC_WATERMARK || t == VD_DOC_QWL) ||
                   (t == VD_DOC_PAGES && gl.markupMode == 0 && !FirstStateIs8(model))) &&
                  FirstDocument(model));
    });
    auto stepRule = [this](dvui::DvCmdUI& ui) {
        const short t = model.fileType;
        ui.Enable(searchFound == 1 &&
                  (SearchesWithDialog(t) || (t == VD_DOC_PAGES && gl.markupMode == 0)));
    };
    OnCommand(ID_TEXT_SEARCH_PREVIOUS, [this] { OnTextSearchPrevious(); });
    OnUpdate(ID_TEXT_SEARCH_PREVIOUS, stepRule);
    OnCommand(ID_TEXT_SEARCH_NEXT, [this] { OnTextSearchNext(); });
    OnUpdate(ID_TEXT_SEARCH_NEXT, stepRule);

    auto undoRule = [this](bool redo) {
        return [this, redo](dvui::DvCmdUI& ui) {
            const short t = model.fileType;
            // Type 37 may redo, not undo.
            const bool refused = VdTypeIn(t, {VD_DOC_WATERMARK, VD_DOC_HWP, VD_DOC_UNDOLESS_35,
                                              VD_DOC_MEDIA, VD_DOC_PAGES, VD_DOC_HTML}) ||
                                 (!redo && t == VD_DOC_QWL) || model.IsOLE();
            const VS_UNDO_ITEM* cur = model.undoList ? model.undoList->curItem : nullptr;
            const VS_UNDO_ITEM* first = model.undoList ? model.undoList->firstItem : nullptr;
            // The undo link: an item to step back over (a view item steps
            // to the one before it); the redo link: an item after the
            // current one, or the first when everything is undone.
            bool linked;
            if (redo)
                linked = cur ? cur->next != nullptr : first != nullptr;
            else
                linked = cur && (cur->kind != VD_UNDO_VIEW || cur->prev != nullptr);
            ui.Enable(!refused && linked);
        };
    };
    OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    OnUpdate(ID_EDIT_UNDO, undoRule(false));
    OnCommand(ID_EDIT_REDO, [this] { OnEditRedo(); });
    OnUpdate(ID_EDIT_REDO, undoRule(true));

    OnCommand(ID_SHOW_PRINT_SETUP, [this] { OnShowPrintSetup(); });
    OnUpdate(ID_SHOW_PRINT_SETUP, [this](dvui::DvCmdUI& ui) {
        const short t = model.fileType;
        ui.Enable(t != VD_DOC_MEDIA && !model.IsOLE() && t != VD_DOC_HTML &&
                  !(t == VD_DOC_PAGES && FirstStateIs8(model)) &&
                  (printAreaWindow || ToolWindows().makePrintSetup));
    });
    OnCommand(ID_REGEN_VIEW, [this] { OnRegenView(); });
    OnUpdate(ID_REGEN_VIEW, [this](dvui::DvCmdUI& ui) {
        const short t = model.fileType;
        ui.Enable(!model.IsDocFile() && !model.Is2DFile() &&
                  !VdTypeIn(t, {VD_DOC_MEDIA, VD_DOC_HTML, VD_DOC_RASTER, VD_DOC_PROE,
                                VD_DOC_INVENTOR}) &&
                  FirstDocument(model));
    });
}
