// A sanitizer's report in a child's output is found whatever else it said;
// the tracer's own fault at exit (which CI runs again) is no report.
#include <gtest/gtest.h>

#include <string>

#include "dvtestkit/SanitizerReport.h"

TEST(SanitizerReport, FindsEachSanitizersReport) {
    const struct {
        const char* text;
        const char* found; // the report's start, or null
    } cases[] = {
        {"drawn=x.png\n==81==ERROR: LeakSanitizer: detected memory leaks\n\nDirect leak",
         "ERROR: LeakSanitizer: detected memory leaks"},
        {"==9==ERROR: AddressSanitizer: heap-buffer-overflow on address",
         "ERROR: AddressSanitizer"},
        {"a.cpp:3:5: runtime error: signed integer overflow\nSUMMARY: "
         "UndefinedBehaviorSanitizer: undefined-behavior a.cpp:3:5",
         "SUMMARY: UndefinedBehaviorSanitizer"},
        {"==1==LeakSanitizer has encountered a fatal error.", nullptr},
        {"partcourier: x.stp: 2 faces could not be converted", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const std::string report = dvtest::SanitizerReport(c.text);
        if (c.found)
            EXPECT_EQ(report.rfind(c.found, 0), 0u) << c.text;
        else
            EXPECT_EQ(report, "") << c.text;
    }
}
