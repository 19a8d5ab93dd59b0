#include "dravelin_view/VcViewToolWindows.h"

#include <utility>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"

#include "dravelin_view/VcView.h"

namespace {

VcMagnifierHost* theMagnifier = nullptr;
VcOverviewHost* theOverview = nullptr;
VcSectionHost* theSection = nullptr;
VcTransparencyHost* theTransparency = nullptr;
VcTransformHost* theTransform = nullptr;
VcTraceHost* theTrace = nullptr;
VcMeasureOptionsHost* theMeasureOptions = nullptr;
VcMeasureResultHost* theMeasureResult = nullptr;
VcConferenceHost* theConference = nullptr;
VcDialogFactory theDialogFactory;

void Drop(VcToolWindowHost* window) {
    window->SetShownView(nullptr);
    window->Show(false);
}

// Dropped when it serves `view`.
void DropIfShowing(VcToolWindowHost* window, const VcView* view) {
    if (window && window->ShownView() == view)
        Drop(window);
}

// Dropped when it serves a view, and not `view`.
void DropIfShowingOther(VcToolWindowHost* window, const VcView* view) {
    if (window && window->ShownView() && window->ShownView() != view)
        Drop(window);
}

std::string Titled(const std::string& text, const VcView& view) {
    return text + "[" + view.FrameTitle() + "]";
}

std::string ResourceText(unsigned id) {
    VcString s;
    s.LoadStringA(id);
    return s.GetString() ? s.GetString() : "";
}

short FirstDocumentType(const VcModel& model) {
    auto* doc = static_cast<VcFile*>(model.files.GetHead());
    return doc ? doc->fileType : 0;
}

} // namespace

VcMagnifierHost* VgMagnifierWindow() {
    return theMagnifier;
}

void VgSetMagnifierWindow(VcMagnifierHost* window) {
    theMagnifier = window;
}

VcOverviewHost* VgOverviewWindow() {
    return theOverview;
}

void VgSetOverviewWindow(VcOverviewHost* window) {
    theOverview = window;
}

VcSectionHost* VgSectionWindow() {
    return theSection;
}

void VgSetSectionWindow(VcSectionHost* window) {
    theSection = window;
}

VcTransparencyHost* VgTransparencyWindow() {
    return theTransparency;
}

void VgSetTransparencyWindow(VcTransparencyHost* window) {
    theTransparency = window;
}

VcTransformHost* VgTransformWindow() {
    return theTransform;
}

void VgSetTransformWindow(VcTransformHost* window) {
    theTransform = window;
}

VcTraceHost* VgTraceWindow() {
    return theTrace;
}

void VgSetTraceWindow(VcTraceHost* window) {
    theTrace = window;
}

VcMeasureOptionsHost* VgMeasureOptionsWindow() {
    return theMeasureOptions;
}

void VgSetMeasureOptionsWindow(VcMeasureOptionsHost* window) {
    theMeasureOptions = window;
}

VcMeasureResultHost* VgMeasureResultWindow() {
    return theMeasureResult;
}

void VgSetMeasureResultWindow(VcMeasureResultHost* window) {
    theMeasureResult = window;
}

VcConferenceHost* VgConference() {
    return theConference;
}

void VgSetConference(VcConferenceHost* conference) {
    theConference = conference;
}

void VgSetViewDialogFactory(VcDialogFactory factory) {
    theDialogFactory = std::move(factory);
}

std::unique_ptr<VcModalDialog> VgMakeViewDialog(unsigned resource, VcView* view) {
    return theDialogFactory ? theDialogFactory(resource, view) : nullptr;
}

bool VgHasViewDialogs() {
    return static_cast<bool>(theDialogFactory);
}

void VgOverviewViewChanged(const VcView* view) {
    if (theOverview && view && theOverview->ShownView() == view)
        theOverview->Invalidate();
}

void VgToolWindowsRelease(VcView* view) {
    DropIfShowing(theOverview, view);
    DropIfShowing(theMagnifier, view);
    DropIfShowing(theSection, view);
    DropIfShowing(theTransparency, view);
    DropIfShowing(theTransform, view);
    if (theMeasureOptions && theMeasureOptions->ShownView() == view)
        theMeasureOptions->Show(false);
    // Its worker must not read the model that goes.
    if (theTrace && theTrace->ShownView() == view) {
        theTrace->SuspendWorker();
        theTrace->Show(false);
    }
    if (VcMeasureResultHost* w = theMeasureResult) {
        if (w->ShownView() == view || w->FirstPickView() == view || w->SecondPickView() == view) {
            if (w->ShownView() == view)
                w->SetShownView(nullptr);
            w->Show(false);
        }
        w->ForgetView(view);
    }
}

void VgToolWindowsFocus(VcView* view) {
    DropIfShowingOther(theOverview, view);
    DropIfShowingOther(theMagnifier, view);
    const VcModel& model = view->model;
    const bool threeD = model.Is3DFile() != 0;
    if (theMeasureResult && threeD)
        theMeasureResult->SetShownView(view);
    if (theSection) {
        if (threeD && model.sectionShown) {
            theSection->Show(true);
            theSection->SetShownView(view);
            theSection->Refresh();
        } else if (!threeD || (theSection->ShownView() && theSection->ShownView() != view)) {
            theSection->Show(false);
        }
    }
    if (theTransparency) {
        if (threeD) {
            if (theTransparency->ShownView() && theTransparency->ShownView() != view)
                theTransparency->Show(false);
        } else if (!theSection) {
            theTransparency->Show(false);
        }
    }
    if (theTrace) {
        theTrace->SetShownView(view);
        if (FirstDocumentType(model) == 44 && model.traceShown) {
            theTrace->Enable(true);
            theTrace->SetTitle(Titled("Trace Tool Path ", *view));
            theTrace->Show(true);
        } else {
            theTrace->Show(false);
        }
    }
    if (theMeasureOptions) {
        if (model.dimKind == VD_KIND_FACET && model.measureShown) {
            theMeasureOptions->Enable(true);
            theMeasureOptions->SetTitle(Titled(ResourceText(62928), *view));
            theMeasureOptions->Show(true);
            theMeasureOptions->SetShownView(view);
        } else {
            theMeasureOptions->Show(false);
        }
    }
}

std::string VgTraceTitle(const VcView& view) {
    return Titled(ResourceText(62878), view);
}
