#pragma once
// The kernel raises no exception: a routine that runs out of memory says so
// in one line and gives its failure value.
#include <cstdio>
#include <new>
#include <stdexcept>

namespace pncurves::detail {

template <class R, class F> R Guarded(const char* who, R failed, F&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    std::printf("> Error : %s: no memory\n", who);
    return failed;
}

} // namespace pncurves::detail
