#pragma once
// Walks over the elements of a VcList that holds pointers of one type.
#include "corvane/VcList.h"

namespace vgw {

template <typename T, typename F> void ForEach(const VcList& list, F f) {
    unsigned int* pos = list.GetHeadPosition();
    while (pos)
        f(static_cast<T*>(list.GetNext(pos)));
}

// The first element for which pred holds, else null.
template <typename T, typename P> T* FindIf(const VcList& list, P pred) {
    unsigned int* pos = list.GetHeadPosition();
    while (pos) {
        auto* element = static_cast<T*>(list.GetNext(pos));
        if (pred(element))
            return element;
    }
    return nullptr;
}

} // namespace vgw
