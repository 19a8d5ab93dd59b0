// The picture writer under every format code of the save-image dialog
// (each compression of BMP and TIFF too), read back by ImageMagick: the
// size, and the pixels of a black and white drawing, which even the
// bilevel CCITT codes keep; JPEG within its losses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/VcPluginContract.h"
#include "dvtestkit/ImageMagick.h"
#include "dvtestkit/PeerProgram.h"

namespace {

namespace fs = std::filesystem;

struct Code {
    int code;
    const char* name;
    const char* magick;
    bool lossy;
};

class PictWrite : public ::testing::TestWithParam<Code> {};

TEST_P(PictWrite, ImageMagickReadsTheDrawingBack) {
    DV_NEED_PEER(dvtest::HaveImageMagick(), "ImageMagick");
    const Code& c = GetParam();
    const fs::path dir = fs::path(DV_TEST_TMP) / ("pictwrite-" + std::string(c.name));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Black lines on white, 70 by 45 (an odd width: rows are padded).
    constexpr int kW = 70, kH = 45;
    std::vector<std::uint32_t> pixels(kW * kH, 0xFFFFFFFFu);
    for (int x = 0; x < kW; ++x)
        pixels[static_cast<size_t>(10 * kW + x)] = 0xFF000000u;
    for (int y = 0; y < kH; ++y) {
        pixels[static_cast<size_t>(y * kW + 20)] = 0xFF000000u;
        pixels[static_cast<size_t>(y * kW + y)] = 0xFF000000u;
    }
    const VS_BITMAP bitmap{kW, kH, kW * 4, pixels.data()};
    const std::string reference = (dir / "reference.bmp").string();
    ASSERT_EQ(SaveBMPAsImage(&bitmap, reference.c_str(), 5, kW, kH, 960), 1);
    const std::string path = (dir / (std::string("picture.") + c.name)).string();
    ASSERT_EQ(SaveBMPAsImage(&bitmap, path.c_str(), c.code, kW, kH, 960), 1);
    const std::string read = c.code == 3 ? dvtest::WmfPicture(path, dir.string()) : path;
    ASSERT_FALSE(read.empty()) << "libwmf read no picture";
    EXPECT_EQ(dvtest::Identify(read), std::string(c.magick) + " 70 45");
    EXPECT_EQ(dvtest::PixelsBeyondBar(reference, read, c.lossy, kW, kH), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, PictWrite,
    ::testing::Values(Code{0, "jpg", "JPEG", true}, Code{1, "tga", "TGA", false},
                      Code{2, "pcx", "PCX", false}, Code{3, "wmf", "PNG", false},
                      Code{4, "gif", "GIF", false}, Code{5, "bmp", "BMP3", false},
                      Code{6, "rle8.bmp", "BMP3", false}, Code{7, "tif", "TIFF", false},
                      Code{8, "g3.tif", "TIFF", false}, Code{9, "g3-2d.tif", "TIFF", false},
                      Code{10, "g4.tif", "TIFF", false}, Code{11, "huffman.tif", "TIFF", false},
                      Code{12, "lzw.tif", "TIFF", false}, Code{13, "jpeg.tif", "TIFF", true},
                      Code{14, "packbits.tif", "TIFF", false}),
    [](const ::testing::TestParamInfo<Code>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// What cannot be written says why, and leaves no file of its path.
TEST(PictWriteFails, SaysWhyAndLeavesNothing) {
    const fs::path dir = fs::path(DV_TEST_TMP) / "pictwrite-fails";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::uint32_t pixel = 0xFFFFFFFFu;
    const VS_BITMAP one{1, 1, 4, &pixel};
    const std::string path = (dir / "x.out").string();
    EXPECT_EQ(SaveBMPAsImage(&one, path.c_str(), 15, 1, 1, 960), 0) << "no format 15";
    EXPECT_EQ(SaveBMPAsImage(nullptr, path.c_str(), 5, 1, 1, 960), 0) << "no picture";
    const std::string folder = (dir / "no" / "x.tif").string();
    EXPECT_EQ(SaveBMPAsImage(&one, folder.c_str(), 7, 1, 1, 960), 0) << "no folder";
    EXPECT_TRUE(fs::is_empty(dir));
}

} // namespace
