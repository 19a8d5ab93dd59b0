#pragma once
// What a piece of code prints on standard output.
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pncurves_test {

inline std::string Captured(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

} // namespace pncurves_test
