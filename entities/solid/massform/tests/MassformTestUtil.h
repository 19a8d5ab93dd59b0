#pragma once
// Shared helpers of the massform tests: IGES records captured in memory, a
// stroke font written for the test, and a few point checks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dvtestkit/DataFiles.h"
#include "corvane/VcEntity.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgVectorFont.h"
#include "dvtestkit/IgesRecord.h"

namespace mft {

namespace fs = std::filesystem;

// A folder of the running test's own, made empty.
inline fs::path TestDir(const std::string& what) {
    return dvtest::FreshDir("massform " + what);
}

using dvtest::IgesRecord;
using dvtest::SplitLines;

inline IgesRecord ExportIges(VcEntity& e, const char* status = nullptr, uint32_t dirSeq = 1,
                             uint32_t paramSeq = 1) {
    return dvtest::CaptureIges(e, dirSeq, paramSeq, status);
}

// Field i (0-based, 8 columns each) of a directory line.
inline std::string DirField(const std::string& line, int i) {
    return line.substr(size_t(8 * i), 8);
}
inline int DirInt(const std::string& line, int i) {
    return std::atoi(DirField(line, i).c_str());
}

// The parameter data of the records of one directory pointer, without the
// columns after 64, joined.
inline std::string ParamText(const IgesRecord& r, uint32_t pointer) {
    std::string text;
    for (const std::string& line : r.param) {
        EXPECT_EQ(line.size(), 80u) << line;
        if (std::atoi(line.substr(64, 8).c_str()) != int(pointer))
            continue;
        std::string data = line.substr(0, 64);
        while (!data.empty() && data.back() == ' ')
            data.pop_back();
        text += data;
    }
    return text;
}

inline ::testing::AssertionResult Near(const VcPoint3D& a, const VcPoint3D& b, double tol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// A stroke font of the .vf layout: every glyph from code 1 (the character
// "!") to `highest` is the closed outline of a box 6 wide and 10 high in
// font units of 10, advance 8; code 0 (the space) has no strokes and
// advance 5. Glyph code 'g' - 32 reaches down to y = -3 and needs signed y
// (a negative sign word).
inline std::string StrokeFont(int highest, int32_t sign = -1) {
    auto put32 = [](std::string& s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + size_t(i)] = char(v >> (24 - 8 * i));
    };
    std::string s(116, '\0');
    put32(s, 20, uint32_t(sign));
    put32(s, 24, 10);
    put32(s, 32, uint32_t(highest));
    std::memcpy(&s[36], "Test Box", 8);
    const size_t strokesAt = 116 + 11 * size_t(highest + 1);
    std::string strokes;
    std::string directory;
    for (int code = 0; code <= highest; ++code) {
        std::string glyph;
        unsigned char advance = 8;
        if (code == 0) {
            glyph = std::string("\x01\0\0", 3);
            advance = 5;
        } else {
            const signed char low = code == 'g' - 32 ? -3 : 0;
            const unsigned char records[] = {
                0, 0, (unsigned char)low, 0, 6, (unsigned char)low, 0, 6, 10, 2, 0, 10, 1, 0, 0};
            glyph.assign(reinterpret_cast<const char*>(records), sizeof records);
        }
        std::string entry(11, '\0');
        put32(entry, 0, uint32_t(strokesAt + strokes.size()));
        entry[4] = char(glyph.size() >> 8);
        entry[5] = char(glyph.size());
        entry[6] = char(advance);
        directory += entry;
        strokes += glyph;
    }
    return s + directory + strokes;
}

// Installs the test font as the single-byte font 0 ("fastV.vf") for the
// life of the object.
class FontScope {
public:
    FontScope() : dir_(TestDir("font")) {
        VgInitVectorFont();
        std::ofstream(dir_ / "fastV.vf", std::ios::binary) << StrokeFont(94);
        std::memcpy(saved_, vgGVariable.fontDirectory, sizeof saved_);
        std::snprintf(vgGVariable.fontDirectory, sizeof vgGVariable.fontDirectory, "%s",
                      dir_.c_str());
    }
    ~FontScope() {
        VgExitVectorFont();
        std::memcpy(vgGVariable.fontDirectory, saved_, sizeof saved_);
    }

private:
    fs::path dir_;
    char saved_[sizeof vgGVariable.fontDirectory] = {};
};

} // namespace mft
