// Image > Invert, Undo, Redo and Save of a picture in the program, as the
// menu sends them: the view's pixels change, the commands are enabled as
// the edits allow, and the saved file holds the edited picture.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include "dvui/DvQt.h"
#include "dravelin_view/VcView.h"
#include "AppFixture.h"

namespace {

struct Colours {
    int red = 0, blue = 0, cyan = 0, yellow = 0;
};

Colours Count(const QImage& image) {
    Colours n;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool r = c.red() > 200, g = c.green() > 200, b = c.blue() > 200;
            const bool r0 = c.red() < 50, g0 = c.green() < 50, b0 = c.blue() < 50;
            n.red += r && g0 && b0;
            n.blue += r0 && g0 && b;
            n.cyan += r0 && g && b;
            n.yellow += r && g && b0;
        }
    return n;
}

class ImageEdit : public at::AppFixture {
protected:
    // The command as the menu sends it: to the main window, which hands it
    // to the active view; then the view's pixels.
    QImage Run(VcView* v, unsigned command) {
        Frame()->SendCommand(command);
        at::PumpUntil([v] { return !v->IsDrawing(); });
        return Shown(v);
    }
    static QImage Shown(VcView* v) {
        return dvui::DvClientWidget(v)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static bool Enabled(VcView* v, unsigned command) {
        dvui::DvCmdUI ui(command);
        return v->OnCmdMsg(command, &ui) && ui.enabled;
    }
};

TEST_F(ImageEdit, InvertChangesTheViewsPixelsAndIsUndoneRedoneAndSaved) {
    // Red and blue halves, written by Qt.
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
    const Colours before = Count(Shown(v));
    ASSERT_GT(before.red, 100);
    ASSERT_GT(before.blue, 100);
    EXPECT_FALSE(Enabled(v, ID_IMAGE_UNDO));
    EXPECT_FALSE(Enabled(v, ID_IMAGE_SAVE));

    // Red becomes cyan, blue yellow.
    const Colours inverted = Count(Run(v, ID_IMAGE_INVERT));
    EXPECT_EQ(inverted.red, 0);
    EXPECT_EQ(inverted.cyan, before.red);
    EXPECT_EQ(inverted.yellow, before.blue);
    EXPECT_TRUE(Enabled(v, ID_IMAGE_UNDO));
    EXPECT_FALSE(Enabled(v, ID_IMAGE_REDO));
    EXPECT_TRUE(Enabled(v, ID_IMAGE_SAVE));

    const Colours undone = Count(Run(v, ID_IMAGE_UNDO));
    EXPECT_EQ(undone.red, before.red);
    EXPECT_EQ(undone.blue, before.blue);
    EXPECT_TRUE(Enabled(v, ID_IMAGE_REDO));
    const Colours redone = Count(Run(v, ID_IMAGE_REDO));
    EXPECT_EQ(redone.cyan, before.red);

    // Saved over the picture's own file, as PNG.
    at::Boxes::Seen().clear();
    Run(v, ID_IMAGE_SAVE);
    EXPECT_TRUE(at::Boxes::Seen().empty()) << at::Boxes::Seen().front();
    EXPECT_FALSE(Enabled(v, ID_IMAGE_SAVE));
    const std::string saved = (dir_ / "halves.png").string();
    const QImage file(QString::fromStdString(saved), "PNG");
    ASSERT_EQ(file.size(), QSize(60, 40)) << saved;
    EXPECT_EQ(file.pixel(10, 10) & 0xFFFFFFu, 0x00FFFFu);
    EXPECT_EQ(file.pixel(50, 10) & 0xFFFFFFu, 0xFFFF00u);
}

} // namespace
