// Every shared file, cut short and with bytes changed, taken the whole road
// a view takes: detected, loaded through the plug-in table and the model,
// meshed and drawn. Each copy must come back with a status; under the
// sanitizer build a read past an end or a leak fails the row too.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dvtestkit/DataFiles.h"
#include "dvtestkit/ReaderHarness.h"

namespace {

// The folders of files written by other programs (big/ belongs to the
// benchmarks, gen/ holds the scripts that wrote some of them).
std::vector<std::string> SweptFiles() {
    std::vector<std::string> files;
    for (const char* folder : {"dgn", "gerber", "iges", "sat", "step", "stl", "vrml"})
        for (const std::string& f : dvtest::DataFiles(folder))
            files.push_back(f);
    return files;
}

// Copies with a few bytes set at random (the same for the same file, so a
// failure repeats), besides the kit's cuts and single inverted bytes.
std::vector<dvtest::Damage> Flipped(const std::string& bytes, const std::string& name) {
    std::vector<dvtest::Damage> out;
    if (bytes.empty())
        return out;
    std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(name)&0xffffffffu));
    for (int copy = 0; copy < 8; ++copy) {
        dvtest::Damage d{"random " + std::to_string(copy), bytes};
        const int flips = 1 + int(random() % 8);
        for (int i = 0; i < flips; ++i) {
            const size_t at = random() % bytes.size();
            d.bytes[at] = char(random() & 0xff);
            d.label += " @" + std::to_string(at);
        }
        out.push_back(std::move(d));
    }
    return out;
}

class DamageSweep : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(DamageSweep, LoadsMeshesAndDrawsEveryDamagedCopy) {
    const std::string& file = GetParam();
    const std::string bytes = dvtest::ReadBytes(dvtest::DataPath(file));
    std::vector<dvtest::Damage> copies = dvtest::Damaged(bytes, 16);
    for (dvtest::Damage& d : Flipped(bytes, file))
        copies.push_back(std::move(d));
    const std::filesystem::path dir = dvtest::FreshDir("sweep-" + dvtest::Identifier(file));
    // The copy keeps the file's name, so detection goes by its extension.
    const std::filesystem::path copy = dir / std::filesystem::path(file).filename();
    for (const dvtest::Damage& d : copies) {
        SCOPED_TRACE(d.label);
        dvtest::WriteBytes(copy, d.bytes);
        dvtest::Loaded loaded = dvtest::LoadFile(copy.string());
        if (loaded.result == 0)
            dvtest::MeshAndDraw(loaded);
        EXPECT_EQ(loaded.result == 0, loaded.Documents() > 0) << d.label << ": " << loaded.result;
    }
}

INSTANTIATE_TEST_SUITE_P(Data, DamageSweep, ::testing::ValuesIn(SweptFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return dvtest::Identifier(info.param);
                         });
