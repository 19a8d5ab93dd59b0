// A drawing exported in each raster format, read back by ImageMagick: the
// lossless ones give the PNG picture pixel for pixel, JPEG comes close.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PnDisplayFixture.h"
#include "PnSampleDrawing.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"

namespace {

// Exports the same sample drawing once per format and compares decoded pixels, not file bytes.
// Export writes the file and ReadByMagick turns it into a 24-bit PNG that DvImage can load, so the
// reference PNG and the other formats pass through the same converter.
class ModelImage : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        pntest::Fill(d.model, false);
    }
    std::string Export(const std::string& name, short format, long quality = 0) {
        const std::string path = (pntest::TestFolder() / name).string();
        EXPECT_EQ(d.model.SaveAsImage(path.c_str(), format, 300, 200, quality), 1) << name;
        return path;
    }
    // The file as ImageMagick reads it, turned into PNG.
    static std::unique_ptr<dvp::DvImage> ReadByMagick(const std::string& path) {
        // The suffix is appended, not swapped: picture.png becomes picture.png.png, so converting
        // never overwrites the export being read.
        const std::string png = path + ".png";
        const dvtest::PeerResult r = dvtest::RunPeer({"convert", path, "PNG24:" + png});
        EXPECT_EQ(r.status, 0) << r.out;
        return std::unique_ptr<dvp::DvImage>(dvp::DvImage::LoadPng(png.c_str()));
    }
    pntest::Drawing d;
};

TEST_F(ModelImage, EveryFormatReadsBackAsThePicture) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "convert (ImageMagick)");
    const std::unique_ptr<dvp::DvImage> png =
        ReadByMagick(Export("picture.png", PnDbModel::kImagePng));
    ASSERT_TRUE(png);
    // The picture comes out a hundredth larger than asked for: 300 gives 303.
    ASSERT_EQ(png->Width(), 303);
    // A limit of 400 allows a mean of 4 levels out of 255. The quality of -3 must still give a
    // readable file, held only to a mean of 12.
    const struct {
        const char* name;
        short format;
        long quality;
        int meanLimit; // mean difference per channel, in 1/100
    } cases[] = {
        {"picture.bmp", PnDbModel::kImageBmp, 0, 0},
        {"picture.tif", PnDbModel::kImageTiff, 0, 0},
        {"picture.jpg", PnDbModel::kImageJpeg, 95, 400},
        {"rough.jpg", PnDbModel::kImageJpeg, -3, 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<dvp::DvImage> back =
            ReadByMagick(Export(c.name, c.format, c.quality));
        // Export and ReadByMagick only record failures and go on, so a null picture has to stop
        // the test here, before it is dereferenced.
        ASSERT_TRUE(back);
        ASSERT_EQ(back->Width(), png->Width());
        ASSERT_EQ(back->Height(), png->Height());
        long long diff = 0;
        for (int y = 0; y < png->Height(); ++y)
            for (int x = 0; x < png->Width(); ++x)
                for (int shift : {0, 8, 16})
                    diff += std::abs(static_cast<int>((back->Pixel(x, y) >> shift) & 0xFF) -
                                     static_cast<int>((png->Pixel(x, y) >> shift) & 0xFF));
        const long long samples = 3LL * png->Width() * png->Height();
        EXPECT_LE(diff * 100 / samples, c.meanLimit);
        // The division above truncates: at 303 by 202 there are 183618 samples, so a total
        // difference of 1836 would still pass as 0. Lossless formats therefore need the exact
        // check.
        if (c.meanLimit == 0) {
            EXPECT_EQ(diff, 0);
        }
    }
}

TEST_F(ModelImage, UnknownFormatsAndUnwritableFilesAreTold) {
    const std::string folder = (pntest::TestFolder() / "no-such-folder" / "p.bmp").string();
    EXPECT_EQ(d.model.SaveAsImage(folder.c_str(), PnDbModel::kImageBmp, 50, 50, 0), 0);
    EXPECT_EQ(d.model.SaveAsImage("x.gif", 5, 50, 50, 0), 0);
    // Drawing may also tell of fonts it could not load (once a process).
    std::vector<std::string> told;
    for (const std::string& m : d.messages.shown)
        if (m.find("not written") != std::string::npos)
            told.push_back(m);
    // Indexing below relies on exactly two messages, in the order of the calls.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("p.bmp"), std::string::npos);
    EXPECT_NE(told[1].find("format 5"), std::string::npos);
}

} // namespace
