/*
 * Passes the document calls on to the view; without one, drawing and the history moves still give
 * 0, while SetPage gives 1. After a move curPage is taken from the view, so the two agree.
 */
#include "weblet/VcHTML.h"

#include <filesystem>
#include <system_error>

#include "dvbrowser/DvBrowser.h"
#include "webfile/WebFile.h"

VcHTML::VcHTML() : VcFile(VD_DOC_HTML) {}

VcHTML::~VcHTML() {
    // The view goes first, so that it no longer shows the copy when its folder is removed.
    view.reset();
    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
}

short VcHTML::Draw(VcGL*) {
    if (view)
        view->FitParent();
    return 0;
}

void VcHTML::Resize(int width, int height) {
    if (view)
        view->Resize(width, height);
}

void* VcHTML::GetHWnd() {
    return view ? view->Window() : nullptr;
}

short VcHTML::OnEditRedo() {
    if (view && view->Forward())
        curPage = view->CurrentPage();
    return 0;
}

short VcHTML::OnEditUndo() {
    if (view && view->Back())
        curPage = view->CurrentPage();
    return 0;
}

short VcHTML::SetPage(int page) {
    if (!view || page < 1 || page > view->PageCount())
        return 1;
    // Ends also when the view refuses a step, so it cannot run for ever.
    while (view->CurrentPage() < page && view->Forward()) {
    }
    while (view->CurrentPage() > page && view->Back()) {
    }
    curPage = view->CurrentPage();
    return curPage == page ? 0 : 1;
}

const char* VgWebletKindText(const char* path) {
    return webfile::KindText(path);
}
