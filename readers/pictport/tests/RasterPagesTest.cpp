// Raster images as the viewer opens them: multi-page TIFF files written by
// ImageMagick (a peer), read through the plug-in table and the model, each
// page's pixels held against ImageMagick's own decoding of that page; and
// damaged, absurd and foreign files refused cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"

#include "corvane/VcPluginContract.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/PageFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "pictport/VcRasterPages.h"

namespace {

namespace fs = std::filesystem;

const std::vector<dvtest::TiffPage> kPages = dvtest::ThreeTiffPages();

// ImageMagick's RGB bytes of one page.
std::string PeerPixels(const std::string& file, int page) {
    dvtest::PeerResult r = dvtest::RunPeer(
        {"convert", file + "[" + std::to_string(page) + "]", "-depth", "8", "rgb:-"});
    return r.status == 0 ? r.out : std::string();
}

// The largest difference of one channel between two RGB byte strings; 256
// when their sizes differ.
int MaxDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i]))));
    return most;
}

std::string OurPixels(const dvp::DvImage& image) {
    std::string out;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const uint32_t v = image.Bits()[size_t(y) * image.BytesPerLine() / 4 + size_t(x)];
            out += static_cast<char>((v >> 16) & 0xFF);
            out += static_cast<char>((v >> 8) & 0xFF);
            out += static_cast<char>(v & 0xFF);
        }
    return out;
}

TEST(RasterPages, EveryPageOfAMultiPageTiffReadsAsImageMagickDecodesIt) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "ImageMagick");
    DV_NEED_PEER(dvtest::HavePeer("tiffinfo"), "tiffinfo");
    const fs::path dir = dvtest::FreshDir("pictport-pages");
    const std::string file = dvtest::WriteTiff(dir);
    ASSERT_FALSE(file.empty());
    const dvtest::PeerResult info = dvtest::RunPeer({"tiffinfo", file});
    size_t directories = 0;
    for (size_t at = info.out.find("TIFF Directory"); at != std::string::npos;
         at = info.out.find("TIFF Directory", at + 1))
        ++directories;
    ASSERT_EQ(directories, kPages.size());

    dvtest::Loaded l = dvtest::LoadFile(file);
    ASSERT_EQ(l.result, 0);
    ASSERT_EQ(l.Documents(), 1);
    auto* doc = dynamic_cast<pictport::VcRasterPages*>(l.First());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(l.model->pageCount, kPages.size());
    EXPECT_EQ(l.model->dimKind, VD_KIND_RASTER);
    for (size_t i = 0; i < kPages.size(); ++i) {
        const dvtest::TiffPage& p = kPages[i];
        const int page = static_cast<int>(i) + 1;
        double w = 0, h = 0;
        ASSERT_TRUE(doc->PageSize(page, &w, &h));
        EXPECT_NEAR(w, p.width * 25.4 / p.dpi, 1e-9) << page;
        EXPECT_NEAR(h, p.height * 25.4 / p.dpi, 1e-9) << page;
        const dvp::DvImage* picture = doc->PagePicture(page);
        ASSERT_NE(picture, nullptr) << page;
        ASSERT_EQ(picture->Width(), p.width);
        ASSERT_EQ(picture->Height(), p.height);
        // 16-bit samples come down to 8 bits by truncation here and by
        // rounding in ImageMagick: one step apart at most.
        EXPECT_LE(MaxDifference(OurPixels(*picture), PeerPixels(file, static_cast<int>(i))), 1)
            << page;
        // The model's box is the page's once it is shown.
        if (page > 1)
            ASSERT_EQ(l.model->SetPage(static_cast<unsigned>(page)), 0);
        l.model->SetMBox();
        EXPECT_NEAR(l.model->mbox.max.x, w, 1e-9) << page;
        EXPECT_NEAR(l.model->mbox.max.y, h, 1e-9) << page;
    }
    // A part at half the resolution is half the size, in the page's colours.
    std::unique_ptr<dvp::DvImage> part = doc->RenderPart(1, 100 / 25.4 / 2, 0, 0, 30, 20);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Pixel(15, 10) & 0xFFFFFF, 0x0000FFu); // red, as DvColorRef
    EXPECT_EQ(l.model->SetPage(4), 1);
    EXPECT_EQ(l.model->SetPage(0), 1);
}

TEST(RasterPages, AMetafileAnOfficeProgramWroteOpensAsLibwmfDrawsIt) {
    // LibreOffice places a picture of 40 x 30 pixels on a page of its
    // own (19000 x 27700 hundredths of a millimetre, in the placeable
    // header), its bitmap stretched over a destination far larger than
    // the picture's pixels.
    const std::string file = std::string(DV_SOURCE_DIR) +
                             "/readers/pictport/fuzz/seeds/libreoffice-picture-on-a-page.wmf";
    dvtest::TraceCapture traces;
    dvtest::Loaded l = dvtest::LoadFile(file);
    ASSERT_EQ(l.result, 0) << traces.Text();
    auto* doc = dynamic_cast<pictport::VcRasterPages*>(l.First());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->FirstDescription(), "WMF image");
    double w = 0, h = 0;
    ASSERT_TRUE(doc->PageSize(1, &w, &h));
    EXPECT_NEAR(w, 190.0, 0.5);
    EXPECT_NEAR(h, 277.0, 0.5);
    const dvp::DvImage* picture = doc->PagePicture(1);
    ASSERT_NE(picture, nullptr);
    DV_NEED_PEER(dvtest::HavePeer("wmf2gd"), "wmf2gd (libwmf)");
    const fs::path dir = dvtest::FreshDir("pictport-wmf");
    const std::string png = (dir / "peer.png").string();
    const dvtest::PeerResult r = dvtest::RunPeer(
        {"wmf2gd", "-t", "png", "--maxsize", "--maxwidth=" + std::to_string(picture->Width()),
         "--maxheight=" + std::to_string(picture->Height()), "-o", png, file});
    ASSERT_TRUE(r.ran && r.status == 0) << r.out;
    std::unique_ptr<dvp::DvImage> peer(dvp::DvImage::LoadPng(png.c_str()));
    ASSERT_NE(peer, nullptr);
    ASSERT_EQ(peer->Width(), picture->Width());
    ASSERT_EQ(peer->Height(), picture->Height());
    const std::string ours = OurPixels(*picture), theirs = OurPixels(*peer);
    size_t apart = 0;
    for (size_t i = 0; i < ours.size(); i += 3)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(uint8_t(ours[i + c])) - int(uint8_t(theirs[i + c]))) > 48) {
                ++apart;
                break;
            }
    EXPECT_LE(apart, ours.size() / 3 / 100) << apart << " pixels differ";
    // Red, yellow and blue where the picture holds them.
    EXPECT_EQ(picture->Pixel(picture->Width() / 8, picture->Height() * 7 / 8) & 0xFFFFFF,
              0x0000FFu);
    EXPECT_EQ(picture->Pixel(picture->Width() / 4, picture->Height() / 4) & 0xFFFFFF, 0x00FFFFu);
    EXPECT_EQ(picture->Pixel(picture->Width() * 7 / 8, picture->Height() / 2) & 0xFFFFFF,
              0xFF0000u);
}

TEST(RasterPages, APictureOfOnePageReadsThroughTheImageLayer) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "ImageMagick");
    const fs::path dir = dvtest::FreshDir("pictport-png");
    const std::string file = (dir / "one.png").string();
    ASSERT_EQ(dvtest::RunPeer({"convert", "-size", "20x10", "xc:yellow", file}).status, 0);
    dvtest::Loaded l = dvtest::LoadFile(file);
    ASSERT_EQ(l.result, 0);
    auto* doc = dynamic_cast<pictport::VcRasterPages*>(l.First());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(l.model->pageCount, 1u);
    ASSERT_NE(doc->PagePicture(1), nullptr);
    EXPECT_LE(MaxDifference(OurPixels(*doc->PagePicture(1)), PeerPixels(file, 0)), 1);
}

// A TIFF whose first page claims 100000 x 100000 pixels: nothing is
// allocated for it, and the load says why.
std::string AbsurdTiff(const fs::path& dir) {
    std::string b = "II*";
    b += '\0';
    auto u16 = [&b](unsigned v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    u32(8);
    const uint32_t entries[][4] = {{256, 4, 1, 100000}, {257, 4, 1, 100000}, {258, 3, 1, 8},
                                   {259, 3, 1, 1},      {262, 3, 1, 1},      {273, 4, 1, 8},
                                   {277, 3, 1, 1},      {278, 4, 1, 100000}, {279, 4, 1, 1}};
    u16(sizeof entries / sizeof entries[0]);
    for (const auto& e : entries) {
        u16(e[0]);
        u16(e[1]);
        u32(e[2]);
        if (e[1] == 3) {
            u16(e[3]);
            u16(0);
        } else {
            u32(e[3]);
        }
    }
    u32(0);
    const fs::path file = dir / "absurd.tif";
    std::ofstream(file, std::ios::binary) << b;
    return file.string();
}

TEST(RasterPages, DamagedAbsurdAndForeignFilesAreRefusedCleanly) {
    const fs::path dir = dvtest::FreshDir("pictport-bad");
    {
        dvtest::TraceCapture traces;
        dvtest::Loaded l = dvtest::LoadFile(AbsurdTiff(dir));
        EXPECT_EQ(l.result, 1);
        EXPECT_EQ(l.Documents(), 0);
        EXPECT_TRUE(traces.Has("100000 x 100000 pixels, more than the viewer draws"))
            << traces.Text();
    }
    {
        const fs::path text = dir / "words.tif";
        std::ofstream(text) << "not a picture at all\n";
        dvtest::TraceCapture traces;
        dvtest::Loaded l = dvtest::LoadFile(text.string());
        EXPECT_EQ(l.result, 1);
        EXPECT_EQ(l.Documents(), 0);
        EXPECT_TRUE(traces.Has("no picture the viewer reads")) << traces.Text();
    }
    {
        // A page of few pixels whose one strip claims 4001 samples a pixel
        // (gigabytes before a byte is read) is not decoded, and says so.
        dvtest::TraceCapture traces;
        dvtest::Loaded l = dvtest::LoadFile(std::string(DV_SOURCE_DIR) +
                                            "/readers/pictport/fuzz/seeds/"
                                            "tiff-few-pixels-of-4001-samples-in-one-strip.tif");
        auto* doc = dynamic_cast<pictport::VcRasterPages*>(l.First());
        ASSERT_NE(doc, nullptr) << traces.Text();
        EXPECT_EQ(doc->RenderPart(1, 1.0, 0, 0, 8, 8), nullptr);
        EXPECT_TRUE(traces.Has("page 1 cannot be decoded")) << traces.Text();
    }
    if (!dvtest::PeerAtHand(dvtest::HavePeer("convert"), "ImageMagick"))
        return;
    const std::string file = dvtest::WriteTiff(dir);
    ASSERT_FALSE(file.empty());
    // Whatever survives of a cut or spoilt copy draws or is refused; its
    // pages decode or say they cannot.
    dvtest::ExpectCleanOnDamage(file, [](const std::string& path) {
        dvtest::TraceCapture quiet;
        dvtest::Loaded l = dvtest::LoadFile(path);
        EXPECT_TRUE(l.result == 0 || l.result == 1) << l.result;
        if (auto* doc = dynamic_cast<pictport::VcRasterPages*>(l.First()))
            for (int p = 1; p <= doc->pageCount; ++p)
                doc->RenderPart(p, 1.0, 0, 0, 8, 8);
        return int(l.result);
    });
}

} // namespace
