#pragma once
// Text files the table tests write (line type, pattern and font files) in a
// folder of their own under the build's test folder.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace pntest {

inline std::filesystem::path TestFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(DV_TEST_TMP) / "pnstore" /
                                (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = TestFolder() / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

} // namespace pntest
