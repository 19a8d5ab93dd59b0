#pragma once
// What the frames, bars and tool controls ask of the document view: its
// active tool, its linked views, saving its markup and image changes and
// its page services. The view grows these step by step; each call does its
// part where the view offers it and answers as a view without it would.
#include "VcView.h"

namespace vc_view {

// The type of the view's active mouse tool; 0 for none.
template <class V> short ActiveTool(V* view) {
    if constexpr (requires { view->handlers.GetActiveEHType(); })
        return view ? static_cast<short>(view->handlers.GetActiveEHType()) : 0;
    else
        return 0;
}

// The number of views linked to the view.
template <class V> short LinkedCount(V* view) {
    if constexpr (requires { view->linkedCount; })
        return view ? static_cast<short>(view->linkedCount) : 0;
    else
        return 0;
}

template <class V> void SaveModifiedMarkups(V* view) {
    if constexpr (requires { view->SaveModifiedMarkups(); })
        if (view)
            view->SaveModifiedMarkups();
}

// 0 when the view saved its first document's image changes, 1 when it did
// not (or cannot).
template <class V> short SaveImageChanges(V* view) {
    if constexpr (requires { view->SaveImageChanges(); })
        return view ? static_cast<short>(view->SaveImageChanges()) : 1;
    else
        return 1;
}

template <class V> void GoToPage(V* view, int page) {
    if constexpr (requires { view->GoToPage(page); })
        if (view)
            view->GoToPage(page);
}

template <class V> void UpdatePageButtons(V* view) {
    if constexpr (requires { view->UpdatePageButtons(); })
        if (view)
            view->UpdatePageButtons();
}

} // namespace vc_view
