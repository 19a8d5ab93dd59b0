// The raster bridge library as the database loads it: pictures of every
// kind it reads, made by ImageMagick, come through with the pixels
// ImageMagick reads from the same files.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MdlFixture.h"
#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "dvpaint/DvPaint.h"
#include "dvplatform/DvModule.h"
#include "dvplatform/DvPaths.h"
#include "dvtestkit/PeerProgram.h"
#include "pnpixels/PnPicture.h"
#include "pnpixels/PnPixels.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbImage.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

using CreateFn = decltype(&GfCreateImage);

// The library as the database's seam finds it: from the program's folder.
class PixelsBridge : public ::testing::Test {
protected:
    void SetUp() override {
        GfSetRasterBridge(nullptr);
        if (!gp->m_hPnPixels) {
            ASSERT_NE(GfRasterBridge(), nullptr) << dvp::ModuleLoadError();
        }
        create = reinterpret_cast<CreateFn>(dvp::ModuleSymbol(gp->m_hPnPixels, "GfCreateImage"));
        ASSERT_NE(create, nullptr);
    }
    std::unique_ptr<PnDbImage> Create(const std::string& path, PnGePoint a = PnGePoint(10, 20, 0),
                                      PnGePoint b = PnGePoint(10, 20, 0)) {
        return std::unique_ptr<PnDbImage>(static_cast<PnDbImage*>(
            create(path.c_str(), a, b, nullptr, 3, nullptr, 0.0, 1.0, t.Layer0())));
    }
    static const PnPicture& Picture(const PnDbImage& image) {
        return *static_cast<const PnPicture*>(image.Image());
    }
    // Writes a picture file with ImageMagick from the test's source picture.
    std::string Make(const std::string& name, const std::vector<std::string>& options,
                     const std::string& prefix = std::string()) {
        const std::string source = dir.File("source.png");
        if (!std::filesystem::exists(source)) {
            const auto r =
                dvtest::RunPeer({"convert", "-size", "37x23", "gradient:#ff2000-#0030ff", "-fill",
                                 "#20e040", "-draw", "rectangle 4,3 15,12", "-fill", "#f0f0f0",
                                 "-draw", "circle 28,14 31,17", "-depth", "8", source});
            EXPECT_EQ(r.status, 0);
        }
        std::vector<std::string> args = {"convert", source};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(prefix + dir.File(name));
        const auto r = dvtest::RunPeer(args);
        EXPECT_EQ(r.status, 0) << name;
        return dir.File(name);
    }
    // The file's first image as ImageMagick reads it, turned as its origin
    // says (ImageMagick keeps a Targa file's rows as stored and notes the
    // origin): RGBA bytes, on the peer's output (nothing is written beside
    // the file: the shared data folder stays as it is).
    static std::vector<std::uint8_t> MagickPixels(const std::string& path) {
        const auto r =
            dvtest::RunPeer({"convert", path + "[0]", "-auto-orient", "-depth", "8", "RGBA:-"});
        EXPECT_EQ(r.status, 0) << path;
        return std::vector<std::uint8_t>(r.out.begin(), r.out.end());
    }

    // The largest difference of a channel from ImageMagick's pixels (its
    // transparent ones must be the picture's transparent colour), and how
    // many of them are transparent.
    static int Worst(const PnPicture& p, const std::vector<std::uint8_t>& magick, int* clear) {
        int worst = 0;
        *clear = 0;
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x) {
                const std::uint8_t* m =
                    &magick[4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.Width()) +
                                 static_cast<std::size_t>(x))];
                const std::uint32_t px = p.Pixel(x, y);
                if (m[3] == 0) {
                    ++*clear;
                    EXPECT_TRUE(p.Transparent());
                    EXPECT_EQ(px, p.TransparentColour()) << x << "," << y;
                    continue;
                }
                for (int k = 0; k < 3; ++k)
                    worst = std::max(worst, std::abs(static_cast<int>((px >> (16 - 8 * k)) & 0xFF) -
                                                     static_cast<int>(m[k])));
            }
        return worst;
    }

    pntest::TestModel t;
    mdltest::TempDir dir;
    CreateFn create = nullptr;
};

TEST_F(PixelsBridge, TheLibraryComesFromTheProgramsFolder) {
    // Loaded by its full path there, whatever the search path or the
    // working folder hold.
    EXPECT_EQ(dvp::ModuleFileName(gp->m_hPnPixels), dvp::AppDirectory() + "/libpnpixels.so");
    EXPECT_EQ(GfLoadProgramLibrary("no-such-library"), nullptr);
    EXPECT_NE(dvp::ModuleLoadError().find(dvp::AppDirectory() + "/libno-such-library.so"),
              std::string::npos)
        << dvp::ModuleLoadError();
    // Every entry is there by its plain name.
    for (const char* name : {"GfCreateImage", "GfCreateImageFromBmp", "GfCopyImage", "GfSerialize",
                             "GfStretchDIBits", "GfDeleteImage"})
        EXPECT_NE(dvp::ModuleSymbol(gp->m_hPnPixels, name), nullptr) << name;
}

TEST_F(PixelsBridge, EveryKindReadsThePixelsImageMagickReads) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "convert (ImageMagick)");
    const struct {
        const char* file;
        std::vector<std::string> options;
        const char* prefix;
        int tolerance; // per channel
    } cases[] = {
        {"bilevel.bmp", {"-monochrome"}, "BMP3:", 0},
        {"sixteen.bmp", {"-colors", "16", "-type", "palette"}, "BMP3:", 0},
        {"palette.bmp", {"-colors", "200", "-type", "palette"}, "BMP3:", 0},
        {"rle8.bmp", {"-colors", "200", "-type", "palette", "-compress", "RLE"}, "BMP3:", 0},
        {"rgb565.bmp", {"-define", "bmp:subtype=RGB565"}, "BMP:", 0},
        {"truecolour.bmp", {"-type", "truecolor"}, "BMP3:", 0},
        {"old.gif", {}, "GIF87:", 0},
        {"clear.gif", {"-transparent", "#20e040"}, "GIF:", 0},
        {"interlaced.gif", {"-interlace", "GIF"}, "GIF:", 0},
        {"baseline.jpg", {"-quality", "90"}, "", 1},
        {"progressive.jpg", {"-quality", "90", "-interlace", "JPEG"}, "", 1},
        {"grey.jpg", {"-colorspace", "Gray"}, "", 1},
        {"lzw.tif", {"-compress", "LZW"}, "", 0},
        {"packbits.tif", {"-compress", "RLE"}, "", 0},
        {"deflate.tif", {"-compress", "Zip"}, "", 0},
        {"tiles.tif", {"-define", "tiff:tile-geometry=16x16", "-compress", "LZW"}, "", 0},
        {"g4.tif", {"-monochrome", "-compress", "Group4"}, "", 0},
        {"truecolour.pcx", {"-type", "truecolor"}, "PCX:", 0},
        {"palette.pcx", {"-colors", "100", "-type", "palette"}, "PCX:", 0},
        {"bilevel.pcx", {"-monochrome"}, "PCX:", 0},
        {"mapped.tga", {"-colors", "100", "-type", "palette", "-compress", "None"}, "TGA:", 0},
        {"plain.tga", {"-type", "truecolor", "-compress", "None"}, "TGA:", 0},
        {"rle.tga", {"-type", "truecolor", "-compress", "RLE"}, "TGA:", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Make(c.file, c.options, c.prefix);
        const std::vector<std::uint8_t> magick = MagickPixels(path);
        const auto image = Create(path);
        ASSERT_TRUE(image);
        const PnPicture& p = Picture(*image);
        ASSERT_EQ(magick.size(), std::size_t{4} * 37 * 23);
        ASSERT_EQ(p.Width(), 37);
        ASSERT_EQ(p.Height(), 23);
        int clear = 0;
        const int worst = Worst(p, magick, &clear);
        EXPECT_LE(worst, c.tolerance);
        EXPECT_EQ(clear > 0, std::string(c.file) == "clear.gif");
        // Placed with its sides from the first corner (one unit a pixel
        // without a view).
        PnGePoint lo, hi;
        image->GetMBox(lo, hi);
        EXPECT_DOUBLE_EQ(hi.x - lo.x, 37.0);
        EXPECT_DOUBLE_EQ(hi.y - lo.y, 23.0);
    }
}

TEST_F(PixelsBridge, PicturesOfOtherProgramsReadAsImageMagickReadsThem) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "convert (ImageMagick)");
    // Every JPEG of the shared textures, one bar for all.
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(DV_DATA_DIR "/vrml"))
        if (e.path().extension() == ".jpg")
            files.push_back(e.path().string());
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const auto image = Create(path);
        ASSERT_TRUE(image);
        const PnPicture& p = Picture(*image);
        const std::vector<std::uint8_t> magick = MagickPixels(path);
        ASSERT_EQ(magick.size(), std::size_t{4} * static_cast<std::size_t>(p.Width()) *
                                     static_cast<std::size_t>(p.Height()));
        int clear = 0;
        EXPECT_LE(Worst(p, magick, &clear), 1);
        EXPECT_EQ(clear, 0);
    }
}

TEST_F(PixelsBridge, TheExtensionChoosesTheReader) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "convert (ImageMagick)");
    const std::string bmp = Make("p.bmp", {}, "BMP3:");
    std::filesystem::copy_file(bmp, dir.File("CAPS.BMP"));
    std::filesystem::copy_file(bmp, dir.File("p.jpeg"));
    std::filesystem::copy_file(bmp, dir.File("nodot"));
    std::filesystem::copy_file(bmp, dir.File("wrong.gif"));
    EXPECT_TRUE(Create(dir.File("CAPS.BMP")));
    for (const char* name : {"p.jpeg", "nodot", "wrong.gif", "missing.bmp"})
        EXPECT_FALSE(Create(dir.File(name))) << name;
    EXPECT_FALSE(create(nullptr, PnGePoint(), PnGePoint(), nullptr, 0, nullptr, 0, 1, nullptr));
    // A second corner apart from the first is kept.
    const auto kept = Create(bmp, PnGePoint(10, 20, 0), PnGePoint(60, 50, 0));
    ASSERT_TRUE(kept);
    PnGePoint lo, hi;
    kept->GetMBox(lo, hi);
    EXPECT_EQ(hi.x, 60.0);
    EXPECT_EQ(hi.y, 50.0);
    // Made for a part, the image belongs to the part's data.
    PnDbPart part(nullptr, "p");
    const std::unique_ptr<PnDbImage> owned(static_cast<PnDbImage*>(
        create(bmp.c_str(), PnGePoint(), PnGePoint(), &part, 3, nullptr, 0.0, 1.0, nullptr)));
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->Owner(), part.PartData());
    // In a view of two pixels a unit the sides are half the pixels.
    PnGL* const saved = gp->m_pCurGL;
    PnGL view(0, 0, 50, 50, 100, 100);
    gp->m_pCurGL = &view;
    const auto halved = Create(bmp);
    gp->m_pCurGL = saved;
    ASSERT_TRUE(halved);
    halved->GetMBox(lo, hi);
    EXPECT_DOUBLE_EQ(lo.x, 10.0);
    EXPECT_DOUBLE_EQ(hi.x, 10.0 + 37 / 2.0);
    EXPECT_DOUBLE_EQ(hi.y, 20.0 + 23 / 2.0);
}

TEST_F(PixelsBridge, PicturesDrawStoreAndCopyThroughTheEntries) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "convert (ImageMagick)");
    const auto gif = Create(Make("d.gif", {"-transparent", "#20e040"}, "GIF:"));
    ASSERT_TRUE(gif);
    const PnPicture& p = Picture(*gif);
    // Drawn twice its size onto red: the transparent block shows the red.
    dvp::DvImage target(74, 46);
    target.Fill(dvp::DvRGB(255, 0, 0));
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&target));
    auto stretch = reinterpret_cast<decltype(&GfStretchDIBits)>(
        dvp::ModuleSymbol(gp->m_hPnPixels, "GfStretchDIBits"));
    EXPECT_EQ(stretch(dc.get(), 0, 0, 74, 46, gif->Image()), 1);
    EXPECT_EQ(target.Pixel(20, 14), dvp::DvRGB(255, 0, 0));
    const std::uint32_t corner = p.Pixel(0, 0);
    EXPECT_EQ(target.Pixel(1, 1), dvp::DvRGB(corner >> 16, (corner >> 8) & 0xFF, corner & 0xFF));
    EXPECT_EQ(stretch(dc.get(), 0, 0, 74, 46, nullptr), 0);

    // The entity's record through the seam gives the same picture back.
    const std::string bytes = pntest::WriteMdb(*gif, &t.model);
    PnDbImage back;
    pntest::ReadMdb(back, bytes, &t.model);
    ASSERT_NE(back.Image(), nullptr);
    const PnPicture& q = Picture(back);
    EXPECT_EQ(q.Bits(), p.Bits());
    EXPECT_TRUE(q.Transparent());
    EXPECT_EQ(q.TransparentColour(), 0xF0F0F0u);

    // Copies are whole and apart; a bitmap makes an entity from the origin.
    const PnRasterBridge* bridge = GfRasterBridge();
    std::unique_ptr<PnPicture> copy(
        static_cast<PnPicture*>(bridge->copyImage(nullptr, gif->Image())));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Bits(), p.Bits());
    EXPECT_EQ(bridge->copyImage(nullptr, nullptr), nullptr);
    dvp::DvImage bitmap(5, 3);
    bitmap.Fill(dvp::DvRGB(1, 2, 3));
    std::unique_ptr<PnDbImage> fromBmp(
        static_cast<PnDbImage*>(GfCreateImageFromBmp(&bitmap, 1, nullptr, 0, 1, nullptr)));
    ASSERT_TRUE(fromBmp);
    PnGePoint lo, hi;
    fromBmp->GetMBox(lo, hi);
    EXPECT_EQ(lo.x, 0.0);
    EXPECT_EQ(hi.x, 5.0);
    EXPECT_EQ(hi.y, 3.0);
    EXPECT_EQ(Picture(*fromBmp).Pixel(4, 2), 0x010203u);
    EXPECT_EQ(GfCreateImageFromBmp(nullptr, 1, nullptr, 0, 1, nullptr), nullptr);
}

TEST_F(PixelsBridge, DamagedPicturesAreRefused) {
    // Stored pictures with absurd sides or too few pixels.
    for (const auto& sides : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {-1, 5}, {5, 0}, {40000, 2}, {30000, 30000}, {4, 4}}) {
        PnMemFile file;
        {
            PnArchive ar(&file, PnArchive::store);
            ar << sides.first << sides.second << std::int16_t{0} << std::uint32_t{0};
            ar << std::uint32_t{7};
        }
        const std::string stored = file.Bytes();
        PnMemFile in(stored.data(), stored.size());
        PnArchive ar(&in, PnArchive::load);
        EXPECT_EQ(GfSerialize(nullptr, &ar), nullptr) << sides.first << "x" << sides.second;
    }
    // Files of each kind cut short, or with headers that claim too much.
    DV_NEED_PEER(dvtest::HavePeer("convert"), "convert (ImageMagick)");
    for (const char* name : {"c.bmp", "c.gif", "c.jpg", "c.tif", "c.pcx", "c.tga"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> whole = mdltest::ReadBytes(Make(name, {}));
        for (std::size_t keep : {std::size_t{0}, std::size_t{5}, std::size_t{20}, whole.size() / 2,
                                 whole.size() - 1}) {
            std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(keep));
            const auto reader = GfPictureReader(name);
            ASSERT_TRUE(reader);
            if (!reader->Decode(cut.data(), cut.size())) {
                EXPECT_FALSE(reader->Why().empty());
            }
        }
    }
    // Sides past the bounds, or more pixels than the bytes can hold, are
    // refused before anything is allocated.
    std::vector<std::uint8_t> tga(18 + 3, 0);
    tga[2] = 10;
    tga[12] = tga[13] = tga[14] = tga[15] = 0xFF;
    tga[16] = 24;
    PnTgaPicture huge;
    EXPECT_FALSE(huge.Decode(tga.data(), tga.size()));
    EXPECT_NE(huge.Why().find("cut short"), std::string::npos) << huge.Why();
    const std::uint8_t screen[] = {'G',  'I',  'F',  '8', '9', 'a', 0xFF,
                                   0xFF, 0xFF, 0xFF, 0,   0,   0,   ';'};
    PnGifPicture wide;
    EXPECT_FALSE(wide.Decode(screen, sizeof screen));
    EXPECT_NE(wide.Why().find("larger"), std::string::npos) << wide.Why();
}

} // namespace
