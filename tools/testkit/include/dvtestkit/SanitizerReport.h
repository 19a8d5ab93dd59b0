#pragma once
// A sanitizer's report in what a child process wrote. The child's exit code
// alone does not show it: a test that expects the child to fail takes the
// sanitizer's exit for that failure. So the tests that run programs look at
// what the programs said as well.
#include <string>

namespace dvtest {

// The report from its first line on (cut to a few thousand characters), or
// empty when the text holds none.
inline std::string SanitizerReport(const std::string& text) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                             "SUMMARY: UndefinedBehaviorSanitizer", "WARNING: ThreadSanitizer"}) {
        const std::string::size_type at = text.find(mark);
        if (at != std::string::npos)
            return text.substr(at, 4000);
    }
    return {};
}

} // namespace dvtest
