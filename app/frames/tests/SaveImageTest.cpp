// File > Save as Image of a drawing in the program, through the raster
// plug-in: every format the dialog offers writes the view's picture at the
// chosen size, as ImageMagick (and libwmf for the metafile) reads it back,
// and a writer's failure says why and leaves no file.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <string>
#include <vector>

#include "dvtestkit/ImageMagick.h"
#include "dvui/DvDialog.h"
#include "dravelin_view/VcView.h"
#include "AppFixture.h"
#include "VcImageExportDlg.h"

namespace {

using at::fs::path;

// Red lines across a frame, the drawing the pictures hold.
constexpr const char* kDrawing = "line 0 0 0 160 0 0\nline 160 0 0 160 100 0\n"
                                 "line 160 100 0 0 100 0\nline 0 100 0 0 0 0\n"
                                 "line 0 0 0 160 100 0\n";

// Pixels much redder than the rest.
int RedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > c.green() + 60 && c.red() > c.blue() + 60)
                ++n;
        }
    return n;
}

std::vector<std::string> Leftovers(const path& folder) {
    std::vector<std::string> out;
    for (const auto& e : at::fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".~dvx-", 0) == 0)
            out.push_back(e.path().filename().string());
    return out;
}

class SaveImage : public at::AppFixture {
protected:
    // File > Save as Image with the dialog filled as the user fills it:
    // the name without extension, the format's place in the list, the
    // paper in millimetres at 4 pixels a millimetre. The dialog's size.
    std::pair<int, int> Save(VcView* v, const path& name, int formatIndex, double widthMm,
                             double heightMm) {
        std::pair<int, int> size;
        dvui::DvSetModalHook([&](dvui::DvDialog* d) {
            auto* dialog = dynamic_cast<VcImageExportDlg*>(d);
            if (!dialog)
                return false;
            dialog->SetFields(name.string(), formatIndex, widthMm, heightMm, 4);
            dialog->OnOK();
            size = {dialog->width, dialog->height};
            dialog->openAfterwards = 0;
            return true;
        });
        // As the menu sends it: to the main window, which hands it to the
        // active view.
        Frame()->SendCommand(ID_SAVE_AS_IMAGE);
        dvui::DvSetModalHook(nullptr);
        return size;
    }
};

struct Format {
    const char* name;
    int index;          // in the dialog's list
    const char* magick; // ImageMagick's name of the format; none for the metafile
    bool lossy;
};

TEST_F(SaveImage, EveryFormatOfTheDialogHoldsTheViewsPicture) {
    DV_NEED_PEER(dvtest::HaveImageMagick(), "ImageMagick");
    DV_NEED_PEER(dvtest::HavePeer("wmf2svg"), "libwmf's wmf2svg");
    VcView* v = OpenView(kDrawing, "plan.igs");
    ASSERT_NE(v, nullptr);
    // The view's client area, in whole millimetres of the dialog.
    const dvui::DvRect client = v->GetClientRect();
    const int w = client.Width() / 4, h = client.Height() / 4;
    ASSERT_GT(w, 10);
    // The lossless picture first: the others are held against it.
    const Format formats[] = {
        {"bmp", 5, "BMP3", false}, {"jpg", 0, "JPEG", true}, {"tga", 1, "TGA", false},
        {"pcx", 2, "PCX", false},  {"wmf", 3, "", false},    {"gif", 4, "GIF", false},
        {"tif", 6, "TIFF", false},
    };
    const path reference = dir_ / "picture.bmp";
    for (const Format& f : formats) {
        at::Boxes::Seen().clear();
        const std::pair<int, int> size = Save(v, dir_ / "picture", f.index, w, h);
        EXPECT_EQ(size, std::make_pair(w * 4, h * 4)) << f.name;
        const path written = dir_ / (std::string("picture.") + f.name);
        ASSERT_TRUE(at::fs::exists(written))
            << f.name << ": " << ::testing::PrintToString(at::Boxes::Seen());
        EXPECT_TRUE(at::Boxes::Seen().empty()) << f.name << ": " << at::Boxes::Seen().front();
        path read = written;
        if (f.index == 3) {
            // libwmf's own player of the metafile.
            read = dvtest::WmfPicture(written.string(), dir_.string());
            ASSERT_FALSE(read.empty()) << "libwmf read no picture";
            EXPECT_EQ(dvtest::Identify(read.string()),
                      "PNG " + std::to_string(size.first) + " " + std::to_string(size.second));
        } else {
            EXPECT_EQ(dvtest::Identify(written.string()), std::string(f.magick) + " " +
                                                              std::to_string(size.first) + " " +
                                                              std::to_string(size.second))
                << f.name;
        }
        if (written == reference) {
            const QImage picture(QString::fromStdString(reference.string()));
            EXPECT_GT(RedPixels(picture), 4 * (size.first + size.second)) << "the lines are there";
            continue;
        }
        EXPECT_EQ(dvtest::PixelsBeyondBar(reference.string(), read.string(), f.lossy, size.first,
                                          size.second),
                  0)
            << f.name;
    }
    EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{});
}

// A picture the program shows is written from its own pixels at the size
// chosen, not from the screen's picture of it.
TEST_F(SaveImage, APictureIsWrittenFromItsPixelsAtTheChosenSize) {
    DV_NEED_PEER(dvtest::HaveImageMagick(), "ImageMagick");
    QImage halves(60, 40, QImage::Format_RGB32);
    halves.fill(Qt::red);
    for (int y = 0; y < 40; ++y)
        for (int x = 30; x < 60; ++x)
            halves.setPixelColor(x, y, Qt::blue);
    ASSERT_TRUE(halves.save(QString::fromStdString((dir_ / "halves.png").string())));
    ASSERT_TRUE(Start());
    VcView* v = OpenCopy(dir_ / "halves.png");
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->model.IsImageFile());
    for (const auto& [index, name] : {std::pair{6, "tif"}, std::pair{4, "gif"}}) {
        at::Boxes::Seen().clear();
        EXPECT_EQ(Save(v, dir_ / "twice", index, 30, 20), std::make_pair(120, 80));
        const path written = dir_ / (std::string("twice.") + name);
        EXPECT_TRUE(at::Boxes::Seen().empty()) << name << ": " << at::Boxes::Seen().front();
        EXPECT_NE(dvtest::Identify(written.string()).find(" 120 80"), std::string::npos) << name;
        const dvtest::PeerResult r =
            dvtest::RunPeer({"convert", written.string() + "[0]", "-format",
                             "%[pixel:p{30,40}] %[pixel:p{90,40}]", "info:"});
        EXPECT_EQ(r.out, "srgb(255,0,0) srgb(0,0,255)") << name;
    }
    EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{});
}

// A picture the writer cannot write (a metafile holds at most 32767 pixels
// a side) is refused with its reason; nothing is left of it.
TEST_F(SaveImage, AFailedWriteSaysWhyAndLeavesNoFile) {
    VcView* v = OpenView(kDrawing, "wide.igs");
    ASSERT_NE(v, nullptr);
    Save(v, dir_ / "wide", 3, 9000, 5);
    EXPECT_FALSE(at::fs::exists(dir_ / "wide.wmf"));
    EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{});
    const std::string said = ::testing::PrintToString(at::Boxes::Seen());
    EXPECT_NE(said.find("32767 pixels a side"), std::string::npos) << said;
}

} // namespace
