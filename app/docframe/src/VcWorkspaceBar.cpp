/*
 * Keeps a set of child panes in a dockable bar and shows one at a time, chosen by a row of tabs
 * along the bottom. AddView creates a pane and its tab at the same index, and that index links the
 * tab control, the views list and activeTab. A selection notice reaches WindowProc, which calls
 * SetActiveView to fill and swap the panes. OnSize places the tabs and every pane, hidden ones
 * included. OnCreate has to succeed first, since it makes the tab control.
 */
#include "dravelin_docframe/VcWorkspaceBar.h"

#include <QtWidgets/QDockWidget>
#include <QtWidgets/QTabBar>

#include <algorithm>
#include <cstring>
#include <new>

#include "corvane/VcListWalk.h"
#include "corvane/VcFile.h"
#include "corvane/VcMarkupDB.h"

#include "dvui/DvFrame.h"
#include "dvui/DvQt.h"
#include "dravelin_docframe/VcChildFrame.h"
#include "dravelin_docframe/VcPanes.h"

VcWorkspaceBar::VcWorkspaceBar() = default;

VcWorkspaceBar::~VcWorkspaceBar() {
    // Drops only the records; AddView set each pane to delete itself with its window.
    views.clear();
}

int VcWorkspaceBar::OnCreate() {
    if (VcSizingControlBar::OnCreate() == -1)
        return -1;
    if (!tabs.Create(this, dvui::WS_CHILD | dvui::WS_VISIBLE | dvui::TCS_BOTTOM, {0, 0, 100, 100},
                     ID_WORKSPACE_TABS))
        return -1;
    images.Create(130, 16, 0xFF00FF);
    tabs.SetImageList(&images);
    return 0;
}

bool VcWorkspaceBar::AddView(const char* label, const VcRuntimeClass* viewClass,
                             const VcCreateContext* context) {
    dvui::DvWnd* w = nullptr;
    try {
        w = viewClass ? viewClass->create() : nullptr;
    } catch (const std::bad_alloc&) {
        w = nullptr;
    }
    if (!w)
        return false;
    // Until CreateChild succeeds the pane has no window to go with, so it must be deleted here.
    if (!w->CreateChild(this, GetClientRect(), 0)) {
        delete w;
        return false;
    }
    w->SetAutoDelete(true); // goes with its window, the bar's child
    activeView = w;
    VcWorkspaceTab tab;
    tab.window = w;
    std::strncpy(tab.label, label ? label : "", sizeof tab.label - 1);
    views.push_back(tab);
    const int count = TabCount();
    // Just the first pane stays visible, and only a multiDocument context makes it the frame's
    // active view.
    if (count > 1)
        w->ShowWindow(dvui::SW_HIDE);
    else if (context && context->multiDocument)
        if (dvui::DvFrameWnd* frame = GetParentFrame())
            frame->SetActiveView(w);
    // The pane was pushed last, so the second one has count 2 and takes tab 1 and image 1,
    // matching views[1].
    tabs.InsertItem(count - 1, tab.label, count - 1);
    dvui::DvRect r = GetClientRect();
    OnSize(dvui::SIZE_RESTORED, r.Width(), r.Height());
    return true;
}

dvui::DvWnd* VcWorkspaceBar::GetView(int tab) const {
    if (tab < 0 || tab >= TabCount())
        return nullptr;
    return views[static_cast<size_t>(tab)].window;
}

dvui::DvWnd* VcWorkspaceBar::GetView(const VcRuntimeClass* viewClass) const {
    if (!viewClass)
        return nullptr;
    for (const VcWorkspaceTab& t : views)
        if (viewClass->isKindOf(t.window))
            return t.window;
    return nullptr;
}

std::string VcWorkspaceBar::TabLabel(int tab) const {
    return tab >= 0 && tab < TabCount() ? views[static_cast<size_t>(tab)].label : "";
}

// Choosing the current tab again does nothing, so its documents are not added a second time. A
// pane is filled before it is shown.
void VcWorkspaceBar::SetActiveView(int tab) {
    if (tab < 0 || tab >= TabCount() || tab == activeTab)
        return;
    dvui::DvWnd* pane = GetView(tab);
    const std::string label = views[static_cast<size_t>(tab)].label;
    auto* child = dynamic_cast<VcChildFrame*>(ownerFrame);
    VcView* view = child ? child->view : nullptr;
    // The label text decides what is filled, so a tab with any other label is simply shown.
    if (view && (label == "Markup" || label == "View")) {
        bool first = true;
        VgForEach<VcFile>(view->model.files, [&](VcFile* doc) {
            if (label == "Markup") {
                // A document that already has its markup file is not loaded again. The first
                // document is added with 0 and the later ones with 1.
                if (!doc->markupFile && view->model.markup)
                    view->model.markup->LoadMarkupFile(doc, &view->gl);
                if (auto* markup = dynamic_cast<VcMarkupFileView*>(pane))
                    markup->AddMarkupFile(doc->markupFile, first ? 0 : 1);
            } else if (auto* defined = dynamic_cast<VcUserDefinedView*>(pane)) {
                defined->AddView(doc);
            }
            first = false;
        });
    }
    if (dvui::DvWnd* old = GetView(activeTab))
        old->ShowWindow(dvui::SW_HIDE);
    pane->ShowWindow(dvui::SW_SHOW);
    pane->BringWindowToTop();
    activeView = pane;
    // A child frame's commands stay with its document view; a main frame
    // routes them to its children and takes the pane as its active view.
    if (dvui::DvFrameWnd* frame = GetParentFrame(); frame && !child)
        frame->SetActiveView(pane);
    // Set before SetCurSel: should that raise a selection notice, SetActiveView finds tab equal to
    // activeTab and returns.
    activeTab = tab;
    tabs.SetCurSel(tab);
}

dvui::LRESULT VcWorkspaceBar::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg == dvui::WM_NOTIFY && wParam == ID_WORKSPACE_TABS) {
        auto* header = reinterpret_cast<const dvui::DvNmHdr*>(lParam);
        if (header && header->code == dvui::TCN_SELCHANGE)
            SetActiveView(tabs.GetCurSel());
        return 0;
    }
    return VcSizingControlBar::WindowProc(msg, wParam, lParam);
}

void VcWorkspaceBar::OnSize(unsigned type, int cx, int cy) {
    const bool floating = IsFloating();
    // The tab control's rectangle; its tabs stand along its bottom.
    dvui::DvRect t = floating ? dvui::DvRect{2, 5, 2 + cx - 5, 5 + cy - 8}
                              : dvui::DvRect{2, 1, 2 + cx - 5, 1 + cy - 2};
    int tabHeight = 22;
    if (auto* bar = qobject_cast<QTabBar*>(dvui::DvFrameWidget(&tabs)))
        tabHeight = bar->sizeHint().height();
    // In a bar shorter than the tabs, max keeps them from rising above t and min cuts their height
    // to fit.
    tabs.MoveWindow(t.left, std::max(t.top, t.bottom - tabHeight), t.Width(),
                    std::min(tabHeight, t.Height()));
    // Docked and not horizontal at 200 by 300, t is {2, 1, 197, 299}, and tabs 22 high start at
    // 277. h is 280, so the panes run from 4 to 274 and end above the tabs.
    const int h = IsHorizontal() || floating ? cy - 14 : cy - 20;
    for (const VcWorkspaceTab& tab : views) {
        if (floating)
            tab.window->MoveWindow(5, 7, cx - 12, h - 20);
        else
            tab.window->MoveWindow(5, 4, cx - 11, h - 10);
    }
    Invalidate();
    VcSizingControlBar::OnSize(type, cx, cy);
}

void VcWorkspaceBar::OnWindowPosChanged() {
    VcSizingControlBar::OnWindowPosChanged();
    auto* dock = qobject_cast<QDockWidget*>(dvui::DvFrameWidget(this));
    if (!dock)
        return;
    // A floating bar has no close button.
    if (IsFloating()) {
        // Tested first, so the features are set only when they change; floatStyleFixed notes that
        // they were, until the bar is docked again.
        if (dock->features() & QDockWidget::DockWidgetClosable) {
            dock->setFeatures(dock->features() & ~QDockWidget::DockWidgetClosable);
            floatStyleFixed = 1;
        }
    } else {
        floatStyleFixed = 0;
    }
}

void VcWorkspaceBar::OnPaint(dvui::DvPaintStruct&) {}
