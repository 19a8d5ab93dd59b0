#pragma once
// The real-file harness: tables of files written by other programs, read
// where they lie under the shared data folder (DV_DATA_DIR), and damaged
// copies of them for the readers' robustness tests.
//
// A table test is a TEST_P over rows whose first member is the file's path
// relative to the data folder:
//
//     struct Row { const char* path; int faces; };
//     const Row kRows[] = {{"iges/bearing.iges", 120}, ...};
//     class IgesFiles : public ::testing::TestWithParam<Row> {};
//     TEST_P(IgesFiles, Load) { dvtest::DataPath(GetParam().path) ... }
//     INSTANTIATE_TEST_SUITE_P(Data, IgesFiles, ::testing::ValuesIn(kRows),
//                              dvtest::RowName<Row>);
//     TEST(IgesFiles, EveryFileHasARow) { dvtest::ExpectRowsCover("iges", kRows); }
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace dvtest {

// The shared data folder.
std::filesystem::path DataDir();
// A path relative to the data folder, made absolute.
std::filesystem::path DataPath(const std::string& relative);

// Every regular file under `folder` (relative to the data folder; "" for
// all of it), as paths relative to the data folder, sorted. A folder that
// does not exist gives none.
std::vector<std::string> DataFiles(const std::string& folder);

// A test name for a path: letters and digits kept, everything else "_".
std::string Identifier(const std::string& text);

template <typename Row> std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return Identifier(info.param.path);
}

// The same for a table whose rows are paths (const char* or std::string).
struct PathName {
    template <typename Path>
    std::string operator()(const ::testing::TestParamInfo<Path>& info) const {
        return Identifier(std::string(info.param));
    }
};

// The rows' paths against the files of the folder: every file has a row and
// every row a file (failures name the path).
void ExpectPathsCover(const std::string& folder, const std::vector<std::string>& paths);

template <typename Row, size_t N>
void ExpectRowsCover(const std::string& folder, const Row (&rows)[N]) {
    std::vector<std::string> paths;
    for (const Row& r : rows)
        paths.push_back(r.path);
    ExpectPathsCover(folder, paths);
}

// The whole file, as bytes.
std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// A damaged copy of a file: cut short, or with bytes changed.
struct Damage {
    std::string label; // "cut 120", "flip 77"
    std::string bytes;
};

// Copies cut after 0, 1 and a spread of lengths up to one byte short, and
// copies with single bytes inverted at a spread of offsets (the same for the
// same input, so a failure repeats). `count` bounds each kind.
std::vector<Damage> Damaged(const std::string& bytes, size_t count = 8);

// Loads every damaged copy of `file` through `load` (which gets the copy's
// path and answers the loader's status): each must come back, and `check`
// (when given) sees each status. Under the sanitizer build a read past an
// end or a leak fails the test as well.
void ExpectCleanOnDamage(const std::filesystem::path& file,
                         const std::function<int(const std::string& path)>& load,
                         const std::function<void(const Damage&, int status)>& check = {},
                         size_t count = 8);

// A folder of the test's own under the build's test folder, made empty.
std::filesystem::path FreshDir(const std::string& name);

} // namespace dvtest
