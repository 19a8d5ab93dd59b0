#pragma once
// What a file layer said it passed over, checked against a table's column:
// a part of one of its problems, or (an empty text) no problem at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dvtest {

inline void ExpectProblem(const std::vector<std::string>& problems, const char* part) {
    std::string all;
    for (const std::string& p : problems)
        all += p + "\n";
    if (*part)
        EXPECT_NE(all.find(part), std::string::npos) << all;
    else
        EXPECT_TRUE(all.empty()) << all;
}

} // namespace dvtest
