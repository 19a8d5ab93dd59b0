#pragma once
// Walks over the elements of a VcList that holds pointers of one type, in
// order. The function takes the element as a pointer (null elements are
// handed over as they are) or as a reference (null elements are skipped),
// and may answer bool: false ends the walk. A null list pointer has no
// elements.
#include <type_traits>

#include "corvane/VcList.h"

namespace corvane::detail {

// Calls f with the element in the form f takes; true to go on.
template <typename T, typename F> bool VisitElement(T* element, F& f) {
    if constexpr (std::is_invocable_v<F&, T*>) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&, T*>, bool>) {
            return f(element);
        } else {
            f(element);
            return true;
        }
    } else {
        if (!element)
            return true;
        if constexpr (std::is_same_v<std::invoke_result_t<F&, T&>, bool>) {
            return f(*element);
        } else {
            f(*element);
            return true;
        }
    }
}

} // namespace corvane::detail

template <typename T, typename F> void VgForEach(const VcList& list, F&& f) {
    unsigned int* pos = list.GetHeadPosition();
    while (pos)
        if (!corvane::detail::VisitElement(static_cast<T*>(list.GetNext(pos)), f))
            return;
}

template <typename T, typename F> void VgForEach(const VcList* list, F&& f) {
    if (list)
        VgForEach<T>(*list, f);
}

// The walk over the elements for which pred (given the element's pointer)
// holds.
template <typename T, typename P, typename F>
void VgForEachWhere(const VcList& list, P pred, F&& f) {
    VgForEach<T>(list, [&](T* element) {
        return !pred(element) || corvane::detail::VisitElement(element, f);
    });
}

// The first element for which pred holds, else null.
template <typename T, typename P> T* VgFindIf(const VcList& list, P pred) {
    T* found = nullptr;
    VgForEach<T>(list, [&](T* element) {
        if (!pred(element))
            return true;
        found = element;
        return false;
    });
    return found;
}
