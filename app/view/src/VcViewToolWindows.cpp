/*
 * Keeps the tool windows in step with the view they serve. The windows come from the view's
 * ToolWindows(), where a host pointer may be null, and a host remembers its view through
 * ShownView. Release lets go of a view that is closing, Hide takes the windows off the screen, and
 * Focus hands them to the view that becomes active, choosing by its model which to show. Two
 * callbacks supply the modal dialogs.
 */
#include "dravelin_view/VcViewToolWindows.h"

#include <initializer_list>
#include <utility>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"

#include "dravelin_view/VcView.h"

namespace {

// The window must not be null; both callers test it first.
void Drop(VcToolWindowHost* window) {
    window->SetShownView(nullptr);
    window->Show(false);
}

// Dropped when it serves `view`.
void DropIfShowing(VcToolWindowHost* window, const VcView* view) {
    // Visibility is not asked, so a hidden window that still refers to the view lets go of it too.
    if (window && window->ShownView() == view)
        Drop(window);
}

// Dropped when it serves a view, and not `view`.
void DropIfShowingOther(VcToolWindowHost* window, const VcView* view) {
    if (window && window->ShownView() && window->ShownView() != view)
        Drop(window);
}

std::string Titled(const std::string& text, const VcView& view) {
    // No blank is added before the bracket, so the text must bring its own: "Trace Tool Path " and
    // a frame title of "a.igs" give "Trace Tool Path [a.igs]".
    return text + "[" + view.FrameTitle() + "]";
}

std::string ResourceText(unsigned id) {
    VcString s;
    s.LoadStringA(id);
    // A std::string must not be built from a null pointer, so a null text becomes an empty one.
    return s.GetString() ? s.GetString() : "";
}

short FirstDocumentType(const VcModel& model) {
    auto* doc = static_cast<VcFile*>(model.files.GetHead());
    return doc ? doc->fileType : 0;
}

} // namespace

std::unique_ptr<VcModalDialog> VcToolWindows::MakeDialog(unsigned resource, VcView* view) const {
    return HasDialog(resource) ? dialogs(resource, view) : nullptr;
}

bool VcToolWindows::HasDialog(unsigned resource) const {
    // With dialogs set and no hasDialog, the answer is yes for any resource.
    return dialogs && (!hasDialog || hasDialog(resource));
}

void VgOverviewViewChanged(const VcView* view) {
    if (!view)
        return;
    VcOverviewHost* overview = view->ToolWindows().overview;
    // Changes in a view the overview is not showing cause no repaint.
    if (overview && overview->ShownView() == view)
        overview->Invalidate();
}

void VgToolWindowsRelease(VcView* view) {
    const VcToolWindows& w = view->ToolWindows();
    DropIfShowing(w.overview, view);
    DropIfShowing(w.magnifier, view);
    DropIfShowing(w.section, view);
    DropIfShowing(w.transparency, view);
    DropIfShowing(w.transform, view);
    DropIfShowing(w.twoPointMove, view);
    if (w.measureOptions && w.measureOptions->ShownView() == view)
        w.measureOptions->Show(false);
    // Its worker must not read the model that goes.
    if (w.trace && w.trace->ShownView() == view) {
        w.trace->SuspendWorker();
        w.trace->Show(false);
    }
    if (VcMeasureResultHost* result = w.measureResult) {
        // This window can refer to three views. With the first pick in A and the second in B,
        // shown for B, releasing A hides it but leaves B as its shown view.
        if (result->ShownView() == view || result->FirstPickView() == view ||
            result->SecondPickView() == view) {
            if (result->ShownView() == view)
                result->SetShownView(nullptr);
            result->Show(false);
        }
        result->ForgetView(view);
    }
}

void VgToolWindowsHide(VcView* view) {
    const VcToolWindows& w = view->ToolWindows();
    // The hosts are of different types, so the list's element type has to be spelled out.
    for (VcToolWindowHost* host : std::initializer_list<VcToolWindowHost*>{
             w.overview, w.magnifier, w.section, w.transparency, w.transform, w.twoPointMove,
             w.measureOptions, w.measureResult})
        if (host && host->IsShown())
            host->Show(false);
}

void VgToolWindowsFocus(VcView* view) {
    const VcToolWindows& w = view->ToolWindows();
    DropIfShowingOther(w.overview, view);
    DropIfShowingOther(w.magnifier, view);
    const VcModel& model = view->model;
    const bool threeD = model.Is3DFile() != 0;
    if (w.measureResult && threeD)
        w.measureResult->SetShownView(view);
    if (w.section) {
        // Refresh comes after SetShownView so that it works on the new view. A 3D model with the
        // section off leaves a window already serving this view as it is.
        if (threeD && model.sectionShown) {
            w.section->Show(true);
            w.section->SetShownView(view);
            w.section->Refresh();
        } else if (!threeD || (w.section->ShownView() && w.section->ShownView() != view)) {
            w.section->Show(false);
        }
    }
    if (w.transparency) {
        if (threeD) {
            if (w.transparency->ShownView() && w.transparency->ShownView() != view)
                w.transparency->Show(false);
        } else if (!w.section) {
            w.transparency->Show(false);
        }
    }
    if (w.trace) {
        // The trace window is bound to the view even when it is then hidden, unlike the measure
        // options below, which are bound only when shown.
        w.trace->SetShownView(view);
        if (FirstDocumentType(model) == 44 && model.traceShown) {
            w.trace->Enable(true);
            w.trace->SetTitle(Titled("Trace Tool Path ", *view));
            w.trace->Show(true);
        } else {
            w.trace->Show(false);
        }
    }
    if (w.measureOptions) {
        if (model.dimKind == VD_KIND_FACET && model.measureShown) {
            w.measureOptions->Enable(true);
            w.measureOptions->SetTitle(Titled(ResourceText(62928), *view));
            w.measureOptions->Show(true);
            w.measureOptions->SetShownView(view);
        } else {
            w.measureOptions->Show(false);
        }
    }
}

std::string VgTraceTitle(const VcView& view) {
    return Titled(ResourceText(62878), view);
}
