// One Qt application for the view's tests, on the offscreen platform, with
// folders of their own for settings, keys and temporary files.
#include <gtest/gtest.h>

#include "ViewTestSupport.h"

// Sanitizer builds: fontconfig keeps its caches until the process ends, and
// Mesa's driver leaks the selection stage of every context that picked.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\n";
}

namespace {

[[maybe_unused]] auto* gEnv = ::testing::AddGlobalTestEnvironment(new at::Environment);

} // namespace
