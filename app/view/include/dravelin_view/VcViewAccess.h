#pragma once
// What the frames, bars and tool controls ask of the document view: its
// active tool, its linked views, saving its markup and image changes and
// its page services. A null view answers as an empty window would.
#include "dravelin_view/VcView.h"

namespace dravelin::detail {

// The type of the view's active mouse tool; 0 for none.
inline short ActiveTool(VcView* view) {
    return view ? static_cast<short>(view->handlers.GetActiveEHType()) : 0;
}

// True while the view's active tool is a facet measure that snaps to the
// mesh (point, area, distance, angle): its snap mode is not to change.
bool FacetToolActive(VcView* view);

// The number of views linked to the view.
inline short LinkedCount(const VcView* view) {
    return view ? view->linkedCount : 0;
}

// Asks about each changed markup file of the view (Yes saves, No drops,
// Cancel stops); VD_MARKUP_CANCELLED when the user cancelled.
inline short SaveModifiedMarkups(VcView* view) {
    return view ? view->SaveModifiedMarkups() : VD_MARKUP_KEPT;
}

// 0 when the view saved its images' changes, 1 when it did not.
inline short SaveImageChanges(VcView* view) {
    return view ? view->SaveImageChanges() : 1;
}

// The frame's page box asks the view for that page.
inline void GoToPage(VcView* view, int page) {
    if (view)
        view->GoToPage(page);
}

inline void UpdatePageButtons(VcView* view) {
    if (view)
        view->UpdatePageButtons();
}

} // namespace dravelin::detail
