// The picture static, the vector image box and the vector image button,
// drawn on pictures and measured by their pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "PnTestHost.h"
#include "dvui/DvDraw.h"
#include "pnframes/PnImageControls.h"
#include "pnstore/PnVectorImage.h"

namespace {

// The context draws into the image, so it is declared after it and thus destroyed before it.
struct Canvas {
    Canvas(int w, int h) : image(std::make_unique<dvp::DvImage>(w, h)) {
        image->Fill(0xFFFFFF);
        dc.reset(dvp::DvDC::CreateForImage(image.get()));
    }
    dvp::DvColorRef At(int x, int y) const { return image->Pixel(x, y) & 0xFFFFFF; }
    int Count(dvp::DvColorRef c) const {
        int n = 0;
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x)
                n += At(x, y) == c ? 1 : 0;
        return n;
    }
    std::unique_ptr<dvp::DvImage> image;
    std::unique_ptr<dvp::DvDC> dc;
};

dvp::DvColorRef Sys(int index) {
    return dvui::DvGetSysColor(index) & 0xFFFFFF;
}

// A diagonal in blue over extents (0, 0) to (100, 100).
std::unique_ptr<CPnVectorImage> Diagonal() {
    auto image = std::make_unique<CPnVectorImage>();
    auto line = std::make_unique<CPnVIData>(CPnVIData::VI_LINE);
    // The first four numbers are the ends, (0, 0) and (100, 100), which make the extents 100 on
    // both sides.
    line->m_coords = {0, 0, 100, 100, 0};
    line->m_nColor = 4;
    image->Add(std::move(line));
    return image;
}

// The item borrows the canvas's context, so the canvas must outlive it; its rectangle covers the
// whole canvas.
dvui::DvDrawItemStruct Item(Canvas& c, unsigned state) {
    dvui::DvDrawItemStruct item;
    item.dc = c.dc.get();
    item.rcItem = {0, 0, c.image->Width(), c.image->Height()};
    item.itemState = state;
    return item;
}

TEST(VectorImageButton, PressedButtonShowsTheImageOnBlackWithLightEdges) {
    auto image = Diagonal();
    CPnVectorImageButton button;
    // The button gets a plain pointer while the test keeps the image, which is declared first and
    // so outlives the button.
    button.m_pImage = image.get();
    Canvas c(40, 30);
    auto item = Item(c, dvui::ODS_SELECTED);
    button.DrawItem(item);
    // The black fill covers the focus frame and the top and left lines.
    EXPECT_EQ(c.At(5, 0), 0u);
    EXPECT_EQ(c.At(0, 5), 0u);
    EXPECT_EQ(c.At(2, 10), 0u);
    // Pressed: highlight outside, light inside, on the bottom and right.
    EXPECT_EQ(c.At(10, 29), Sys(dvui::COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(c.At(10, 28), Sys(dvui::COLOR_3DLIGHT));
    EXPECT_EQ(c.At(39, 10), Sys(dvui::COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(c.At(38, 10), Sys(dvui::COLOR_3DLIGHT));
    // At a scale of 0.3 × 0.65 = 0.195 the diagonal spans about 19 pixels each way, well above the
    // 10 asked for.
    EXPECT_GT(c.Count(CPnVectorImage::GetMdvColor(4) & 0xFFFFFF), 10);
    // The fit at the button's ratio: 30 / 100 of the tighter side.
    EXPECT_DOUBLE_EQ(image->m_dScale, 0.3 * 0.65);

    // A ratio of 0 fits with 0.9.
    button.m_dRatio = 0;
    button.DrawItem(item);
    EXPECT_DOUBLE_EQ(image->m_dScale, 0.3 * 0.9);
}

TEST(VectorImageButton, WithoutAnImageOnlyTheFrameIsDrawn) {
    CPnVectorImageButton button;
    Canvas c(40, 30);
    auto item = Item(c, 0);
    button.DrawItem(item);
    // Not pressed, the edges are the other way round from the pressed case: light on top, dark at
    // the bottom, with the dark shadow outside the plain one.
    EXPECT_EQ(c.At(10, 0), Sys(dvui::COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(c.At(10, 1), Sys(dvui::COLOR_3DLIGHT));
    EXPECT_EQ(c.At(10, 29), Sys(dvui::COLOR_3DDKSHADOW));
    EXPECT_EQ(c.At(10, 28), Sys(dvui::COLOR_BTNSHADOW));
    EXPECT_EQ(c.At(20, 15), 0xFFFFFFu);
    // One side is made a std::string so that the texts are compared and not two pointers.
    EXPECT_NE(CPnVectorImageBox::DispatchInterfaceId(),
              std::string(CPnVectorImageButton::DispatchInterfaceId()));
}

TEST(VectorImageBox, DrawsTheImageInsideItsFrameAtTheBoxRatio) {
    auto image = Diagonal();
    CPnVectorImageBox box;
    box.m_pImage = image.get();
    Canvas c(60, 40);
    auto item = Item(c, 0);
    box.OnDrawItem(7, item);
    // The height is the tighter side: 40 / 100 = 0.4, against 60 / 100 = 0.6 for the width.
    EXPECT_DOUBLE_EQ(image->m_dScale, 0.4 * 0.65);
    EXPECT_EQ(c.At(30, 0), Sys(dvui::COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(c.At(30, 39), Sys(dvui::COLOR_3DDKSHADOW));
    // No black ground in a box: the paper shows around the image.
    EXPECT_EQ(c.At(5, 20), 0xFFFFFFu);
    EXPECT_GT(c.Count(CPnVectorImage::GetMdvColor(4) & 0xFFFFFF), 10);
}

TEST(ImageStatic, ShowsAPictureFileScaledToItsRectangle) {
    const auto dir = std::filesystem::path(DV_TEST_TMP) / "pnframes" / "ImageStatic";
    std::filesystem::create_directories(dir);
    dvp::DvImage red(4, 2);
    red.Fill(dvp::DvRGB(255, 0, 0));
    const std::string png = (dir / "red.png").string();
    ASSERT_TRUE(red.SavePng(png.c_str()));
    PnImageStatic control;
    EXPECT_EQ(control.LoadImageA(png.c_str()), 1);
    ASSERT_TRUE(control.HasImage());
    Canvas c(40, 20);
    // 4 × 2 and 40 × 20 have the same shape, so scaling by 10 must fill the rectangle completely:
    // 800 red pixels.
    control.PaintImage(c.dc.get(), {0, 0, 40, 20});
    EXPECT_EQ(c.Count(dvp::DvRGB(255, 0, 0)), 40 * 20);

    // Not a picture, missing, no path: 0 and nothing shown.
    const std::string text = (dir / "words.png").string();
    // The temporary stream closes at the end of this statement, so the words are in the file
    // before LoadImageA reads it.
    std::ofstream(text) << "no picture here";
    // The red picture is still loaded in the first round, so a failed load must also drop what was
    // shown before. The cast gives null the type of the other two entries, which the braced list
    // needs.
    for (const char* path :
         {text.c_str(), "/nonexistent/picture.png", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(control.LoadImageA(path), 0);
        EXPECT_FALSE(control.HasImage());
    }
    Canvas blank(10, 10);
    control.PaintImage(blank.dc.get(), {0, 0, 10, 10});
    EXPECT_EQ(blank.Count(0xFFFFFF), 100);
    // Called with nothing loaded, which must do no harm.
    control.RemoveImage();
}

} // namespace
