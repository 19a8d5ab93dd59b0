#include "VcViewToolWindows.h"

namespace {

VcMagnifierHost* theMagnifier = nullptr;
VcOverviewHost* theOverview = nullptr;

template <typename W> void Drop(W* window) {
    window->SetShownView(nullptr);
    window->Show(false);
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

void VgOverviewViewChanged(const VcView* view) {
    if (theOverview && view && theOverview->ShownView() == view)
        theOverview->Invalidate();
}

void VgToolWindowsRelease(const VcView* view) {
    if (theOverview && theOverview->ShownView() == view)
        Drop(theOverview);
    if (theMagnifier && theMagnifier->ShownView() == view)
        Drop(theMagnifier);
}

void VgToolWindowsFocus(const VcView* view) {
    if (theOverview && theOverview->ShownView() && theOverview->ShownView() != view)
        Drop(theOverview);
    if (theMagnifier && theMagnifier->ShownView() && theMagnifier->ShownView() != view)
        Drop(theMagnifier);
}
