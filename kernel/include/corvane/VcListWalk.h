#pragma once
// Walks over the elements of a VcList that holds pointers of one type, in
// order. The function may answer bool: false ends the walk. A null list
// pointer has no elements; null elements are handed over as they are.
#include <type_traits>

#include "corvane/VcList.h"

template <typename T, typename F> void VgForEach(const VcList& list, F&& f) {
    unsigned int* pos = list.GetHeadPosition();
    while (pos) {
        T* element = static_cast<T*>(list.GetNext(pos));
        if constexpr (std::is_same_v<std::invoke_result_t<F&, T*>, bool>) {
            if (!f(element))
                return;
        } else {
            f(element);
        }
    }
}

template <typename T, typename F> void VgForEach(const VcList* list, F&& f) {
    if (list)
        VgForEach<T>(*list, f);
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
