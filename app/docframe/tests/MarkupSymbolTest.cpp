// The markup symbol file dialog driven by clicks: the file clicked is
// loaded and pictured with its descriptions and size, a folder change
// clears it, a name that does not exist is refused, and the file accepted
// becomes the view's symbol.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

#include <regex>
#include <string>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvMessageBox.h"

#include "corvane/VcFile.h"
#include "corvane/VcMinMax.h"

#include "FrameFixture.h"
#include "DialogDrive.h"
#include "dravelin_docframe/VcDialogKit.h"
#include "VcMarkupSymbolDlg.h"
#include "dravelin_view/VcView.h"

namespace {

namespace fs = std::filesystem;
using at::FrameFixture;

// The type GetActiveEHType() reports once ID_MARKUP_SYMBOL has been answered with a file.
constexpr unsigned kSymbolTool = 40;
// The tests' plot stand-in reads plotter units, 40 a millimetre.
const char* const kPlot = "IN;PU0,0;PD400,0,400,200,0,200,0,0;";

class MarkupSymbol : public FrameFixture {
protected:
    // The tests' hooks capture locals by reference, and those are gone once the test body ends, so
    // the hook is cleared before the frames are torn down.
    void TearDown() override {
        VgSetMarkupSymbolHook(nullptr);
        FrameFixture::TearDown();
    }
    bool Begin() {
        Serve(VD_PLUGIN_PENPLOT, DV_TEST_MODULE_DIR "/dravelin_test_plot.dll");
        return Start();
    }
    // Pixels of the picture that are not white.
    static int Ink(const dvp::DvImage& image) {
        // Zero therefore means a completely white picture, which is how the tests recognise an
        // empty preview.
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                n += image.Pixel(x, y) != 0xFFFFFF;
        return n;
    }
    // Extent of the document's box along x (width) or y, with two decimals so that it can be
    // compared with the dialog's field as text.
    static std::string Size(VcFile* doc, bool width) {
        VcMinMax box;
        doc->GetMBox(&box);
        return vk::Fixed(width ? box.max.x - box.min.x : box.max.y - box.min.y, 2);
    }
};

TEST_F(MarkupSymbol, TheFileClickedIsPicturedWithItsDescriptionsAndSize) {
    ASSERT_TRUE(Begin());
    QImage picture(64, 48, QImage::Format_RGB32);
    // Any colour but white will do, since Ink() counts only pixels that differ from white.
    picture.fill(QColor(0x20, 0x80, 0xC0));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir_ / "stamp.bmp").string()), "BMP"));
    at::Write(dir_ / "plot.plt", kPlot);
    fs::create_directories(dir_ / "other");
    int refused = 0;
    VgSetMarkupSymbolHook([&](VcMarkupSymbolDlg& d) {
        using D = VcMarkupSymbolDlg;
        const std::regex twoDecimals("[0-9]+\\.[0-9][0-9]");
        dd::ClickFile(d.Dialog(), dir_ / "stamp.bmp");
        EXPECT_TRUE(d.Document());
        EXPECT_GT(Ink(d.Picture()), 0);
        EXPECT_EQ(d.FieldText(D::kFirstDescription), "BMP image");
        EXPECT_EQ(d.FieldText(D::kSecondDescription), "64 x 48 pixels, 24 bits");
        EXPECT_TRUE(std::regex_match(d.FieldText(D::kWidth), twoDecimals));
        // EXPECT_TRUE above does not stop the hook, so a failed load must not reach Size() with a
        // null document.
        if (d.Document())
            EXPECT_EQ(d.FieldText(D::kHeight), Size(d.Document(), false));
        // Filters count from 0 in the order given to the constructor below: 0 is *.bmp, 1 is
        // *.plt, 2 is everything.
        d.Dialog()->selectNameFilter(d.Dialog()->nameFilters().at(1));
        dd::ClickFile(d.Dialog(), dir_ / "plot.plt");
        EXPECT_EQ(d.FieldText(D::kFirstDescription), "HP-GL File");
        EXPECT_EQ(d.FieldText(D::kSecondDescription), "");
        // kPlot spans 400 by 200 plotter units; at 40 a millimetre that is 400/40 = 10.00 wide and
        // 200/40 = 5.00 high.
        EXPECT_EQ(d.FieldText(D::kWidth), "10.00");
        EXPECT_EQ(d.FieldText(D::kHeight), "5.00");
        // Another folder: nothing is previewed.
        dd::ClickFile(d.Dialog(), dir_ / "other", true);
        EXPECT_TRUE(d.Dialog()->directory().absolutePath().endsWith("other"));
        EXPECT_FALSE(d.Document());
        EXPECT_EQ(Ink(d.Picture()), 0);
        EXPECT_EQ(d.FieldText(D::kFirstDescription), "");
        // A name that is not there is refused and the dialog stays.
        at::Boxes::Seen().clear();
        auto* name = d.Dialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_TRUE(name);
        // ASSERT_TRUE returns void and cannot be used in a hook that returns bool, hence the check
        // and return by hand.
        if (!name)
            return false;
        // Back to *.bmp, so that stamp.bmp is listed for the click after the refusal.
        d.Dialog()->selectNameFilter(d.Dialog()->nameFilters().at(0));
        dd::Type(name, "missing.bmp");
        // QFileDialog::accept() is protected; called through QDialog it is public, and the virtual
        // call still runs the file dialog's own version.
        static_cast<QDialog*>(d.Dialog())->accept();
        // Counted before the second accept, so it holds only the boxes raised by the missing name.
        refused = static_cast<int>(at::Boxes::Seen().size());
        EXPECT_TRUE(d.Dialog()->isVisible());
        dd::ClickFile(d.Dialog(), dir_ / "stamp.bmp");
        static_cast<QDialog*>(d.Dialog())->accept();
        return true;
    });
    VcMarkupSymbolDlg dialog("Image Files|*.bmp|HP-GL Files|*.plt|All|*|", nullptr);
    ASSERT_EQ(dialog.DoModal(), dvp::IDOK);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(fs::path(dialog.PathName()).filename(), "stamp.bmp");
    std::unique_ptr<VcFile> taken = dialog.TakeDocument();
    ASSERT_TRUE(taken);
    EXPECT_FALSE(dialog.Document()) << "the caller owns it now";
}

TEST_F(MarkupSymbol, TheSymbolCommandTakesTheDocumentTheDialogLoaded) {
    ASSERT_TRUE(Begin());
    VcView* v = OpenView("line 0 0 0 100 100 0\n", "drawing.igs");
    ASSERT_TRUE(v);
    const std::string plot = at::Write(dir_ / "stamp.plt", kPlot);
    // Kept only to compare addresses; it is never dereferenced here.
    VcFile* loaded = nullptr;
    VgSetMarkupSymbolHook([&](VcMarkupSymbolDlg& d) {
        d.Dialog()->selectNameFilter(d.Dialog()->nameFilters().at(1));
        dd::ClickFile(d.Dialog(), plot);
        // Accepting loads the file once more: that document is the one.
        static_cast<QDialog*>(d.Dialog())->accept();
        loaded = d.Document();
        return true;
    });
    // The hook runs within this call, so loaded is already set on the next line.
    v->SendCommand(ID_MARKUP_SYMBOL);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(v->handlers.GetActiveEHType(), kSymbolTool);
    // The same address shows that the tool got the dialog's own document and not a copy or a
    // second load.
    EXPECT_EQ(v->handlers.attachedDoc, loaded);
    // Cancelled: the tool stays as it was.
    VgSetMarkupSymbolHook([](VcMarkupSymbolDlg& d) {
        static_cast<QDialog*>(d.Dialog())->reject();
        return false;
    });
    v->SendCommand(ID_MARKUP_SYMBOL);
    EXPECT_EQ(v->handlers.attachedDoc, loaded);
}

} // namespace
