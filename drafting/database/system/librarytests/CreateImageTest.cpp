// The entity factory's images as a host meets them: the shared database,
// no outside image library, and the raster bridge loaded by name from the
// program's folder for what the database does not read itself (Targa).
// Pictures are written by ImageMagick.
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "PnTestModel.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbImage.h"

namespace {

class CreateImage : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(DV_TEST_TMP) / ("create-image-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A 24 × 16 picture of two colours in the file's format.
    std::string Picture(const std::string& name) {
        const std::string path = (dir / name).string();
        const auto r = dvtest::RunPeer({"convert", "-size", "24x16", "xc:#e02010", "-fill",
                                        "#1040f0", "-draw", "rectangle 0,0 11,7", path});
        EXPECT_EQ(r.status, 0) << name;
        return path;
    }
    PnDbEntity* Make(const std::string& path) {
        return gpDbSystem->CreateImage(path.c_str(), PnGePoint(10, 20, 0), PnGePoint(34, 36, 0),
                                       t.model.TopPart(), 3, nullptr, 0.0, 1.0, t.Layer0());
    }

    pntest::TestModel t;
    std::filesystem::path dir;
};

} // namespace

TEST_F(CreateImage, EveryPictureKindGivesAnImageWithoutTheImageLibrary) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "convert (ImageMagick)");
    for (const char* name : {"picture.png", "picture.jpg", "picture.tif"}) {
        SCOPED_TRACE(name);
        auto* image = dynamic_cast<PnDbImage*>(Make(Picture(name)));
        ASSERT_NE(image, nullptr) << (t.messages.shown.empty() ? "" : t.messages.shown.back());
        // This library's own image: the file's bytes and their pixels.
        EXPECT_NE(image->ImageHandle(), 0u);
        int w = 0, h = 0;
        GfImageSize(image->ImageHandle(), w, h);
        EXPECT_EQ(w, 24);
        EXPECT_EQ(h, 16);
        EXPECT_EQ(image->Owner(), t.Top());
        PnGePoint lo, hi;
        image->GetBaseRect(lo, hi);
        EXPECT_EQ(lo.x, 10.0);
        EXPECT_EQ(hi.y, 36.0);
        EXPECT_TRUE(t.messages.shown.empty()) << t.messages.shown.front();
    }
    EXPECT_EQ(gp->m_hPnImage, nullptr) << "no outside image library here";
    // Through the raster bridge: its own image object.
    auto* targa = dynamic_cast<PnDbImage*>(Make(Picture("picture.tga")));
    ASSERT_NE(targa, nullptr) << (t.messages.shown.empty() ? "" : t.messages.shown.back());
    EXPECT_NE(targa->Image(), nullptr);
    EXPECT_NE(gp->m_hPnPixels, nullptr);
    EXPECT_EQ(t.Top()->EntList(101)->GetCount(), 4);
}

TEST_F(CreateImage, AFileWithoutAPictureSaysSo) {
    const std::string text = (dir / "notes.png").string();
    {
        std::FILE* f = std::fopen(text.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("no picture\n", f);
        std::fclose(f);
    }
    for (const std::string& path : {text, (dir / "missing.png").string()}) {
        SCOPED_TRACE(path);
        t.messages.shown.clear();
        EXPECT_EQ(Make(path), nullptr);
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_NE(t.messages.shown[0].find(path), std::string::npos) << t.messages.shown[0];
    }
    EXPECT_EQ(t.Top()->EntList(101)->GetCount(), 0);
}
