// The dialog that asks how the view is saved as an image: formats with
// their compressions and colour depths, the paper list and the pixel size,
// and what OK accepts and returns.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <functional>
#include <string>
#include <vector>

#include "dvplatform/DvMessageBox.h"

#include "VcImageExportDlg.h"
#include "ViewFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Runs the export dialog through a modal hook: a test's action changes the fields, OK is pressed,
// and the result, the messages and the dialog's members are compared with tables of cases. Widgets
// are found by their control number, so the tests see what a user sees, while the members show
// what a caller gets back. The custom paper size outlives a dialog, so the fixture sets it to 100
// by 100 before and after each test. Widget texts have to be copied out inside the hook, while the
// dialog is up.
class ImageExport : public at::ViewFixture {
protected:
    // The custom paper is shared: each test starts from the first one.
    void SetUp() override {
        ViewFixture::SetUp();
        VcImageExportDlg().SetCustomSize(100, 100);
    }
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        // Put back here as well, because one of the tests changes the size and later dialogs in
        // the same process would start from it.
        VcImageExportDlg().SetCustomSize(100, 100);
        ViewFixture::TearDown();
    }
    template <class T> static T* Child(VcImageExportDlg& d, unsigned id) {
        QWidget* w = dvui::DvFrameWidget(&d);
        // A widget's object name is its control number in decimal. The result is null when the
        // dialog has no frame, when the number is unknown or when the widget is of another class.
        return w ? w->findChild<T*>(QString::number(id)) : nullptr;
    }
    static void Choose(VcImageExportDlg& d, unsigned box, const std::string& text) {
        auto* b = Child<QComboBox>(d, box);
        // A fatal assertion leaves only this function; the test is marked as failed, but the
        // caller's action goes on.
        ASSERT_NE(b, nullptr);
        const int i = b->findText(QString::fromStdString(text));
        ASSERT_GE(i, 0) << text;
        // Changing the index emits the box's change signal, through which a dialog can refill the
        // lists that depend on it. The same index again emits nothing.
        b->setCurrentIndex(i);
    }
    static std::string Field(VcImageExportDlg& d, unsigned id) {
        auto* e = Child<QLineEdit>(d, id);
        return e ? e->text().toStdString() : "";
    }
    // The dialog with `act` done in it, then OK: its result (Cancel when OK
    // kept it open), the messages it showed in `said`.
    static int Run(VcImageExportDlg& d, const std::function<void(VcImageExportDlg&)>& act,
                   Strings* said = nullptr) {
        // Emptied first, so that any message found after OK comes from this run.
        at::Boxes::Seen().clear();
        dvui::DvSetModalHook([&](dvui::DvDialog*) {
            act(d);
            d.OnOK();
            // Any message is taken as a refusal, so the dialog is ended with Cancel. When there is
            // none, OK has closed it and its own result stands.
            if (!at::Boxes::Seen().empty())
                d.EndDialog(dvp::IDCANCEL);
            return true;
        });
        // The hook refers to this call's arguments and stays installed after the return; the next
        // run replaces it, or TearDown removes it.
        const int result = d.DoModal();
        if (said)
            *said = at::Boxes::Seen();
        return result;
    }
    static std::string Text(unsigned id) {
        VcString s;
        s.LoadStringA(id);
        return s.GetString() ? s.GetString() : "";
    }
};

TEST_F(ImageExport, OpensOnJpgAutoAndTheCustomPaperInTheTemporaryFolder) {
    VcImageExportDlg d;
    EXPECT_EQ(d.resolution, 10) << "without a parent window";
    Strings formats, depths, papers;
    std::string path, width;
    bool paperFieldsOff = false;
    Run(d, [&](VcImageExportDlg& dlg) {
        formats = dlg.Items(VcImageExportDlg::kFormatBox);
        depths = dlg.Items(VcImageExportDlg::kDepthBox);
        papers = dlg.Items(VcImageExportDlg::kPaperBox);
        path = Field(dlg, VcImageExportDlg::kPathEdit);
        width = Field(dlg, VcImageExportDlg::kWidthEdit);
        paperFieldsOff = !Child<QLineEdit>(dlg, VcImageExportDlg::kPaperWidthEdit)->isEnabled();
    });
    EXPECT_EQ(formats, (Strings{"jpg", "tga", "pcx", "wmf", "gif", "bmp", "tif"}));
    EXPECT_EQ(depths, (Strings{"8", "24", "Auto"}));
    EXPECT_EQ(papers, (Strings{"A3", "A4", "A5", "B4", "B5", "Custom"}));
    EXPECT_EQ(path, std::string(vgGVariable.tempDirectory) + "image1.jpg");
    EXPECT_EQ(width, "1000") << "100 mm at 10 pixels per millimetre";
    EXPECT_FALSE(paperFieldsOff) << "the custom paper can be typed";
    EXPECT_EQ(d.format, 0);
    EXPECT_EQ(d.depth, 8) << "Auto is 8 bits for a jpg";
    EXPECT_EQ(d.openAfterwards, 1);
}

// Each format and compression offers its depths; OK turns the choice into
// the format code and a depth the format can write.
TEST_F(ImageExport, FormatsCompressionsAndDepthsGiveTheFormatCode) {
    struct Case {
        const char* format;
        const char* compression;
        const char* depth; // null: the preset one
        Strings offered;
        int code;
        int bits;
    };
    // The code runs on through formats and compressions. bmp takes 5 and 6, and tif starts at 7
    // and adds the position of its compression: CCITT G4 is at position 3, giving 10, and Packbits
    // at 7, giving 14. Where the depth is left preset, jpg and gif end at 8 bits, the CCITT and
    // Huffman rows at their only depth of 1, and the others at 24.
    const Case cases[] = {
        {"jpg", "Uncomp", nullptr, {"8", "24", "Auto"}, 0, 8},
        {"tga", "Uncomp", "24", {"8", "24", "Auto"}, 1, 24},
        {"pcx", "Uncomp", nullptr, {"1", "4", "8", "24", "Auto"}, 2, 24},
        {"wmf", "Uncomp", "4", {"1", "4", "8", "24", "Auto"}, 3, 4},
        {"gif", "Uncomp", nullptr, {"1", "4", "8", "Auto"}, 4, 8},
        {"bmp", "Uncomp", nullptr, {"1", "4", "8", "24", "Auto"}, 5, 24},
        {"bmp", "RLE", "8", {"4", "8"}, 6, 8},
        {"tif", "Uncomp", "1", {"1", "4", "8", "24", "Auto"}, 7, 1},
        {"tif", "CCITT 1 Dim", nullptr, {"1"}, 8, 1},
        {"tif", "CCITT G4", nullptr, {"1"}, 10, 1},
        {"tif", "Huffman", nullptr, {"1"}, 11, 1},
        {"tif", "LZW", nullptr, {"8", "24", "Auto"}, 12, 24},
        {"tif", "JPEG", "8", {"8", "24", "Auto"}, 13, 8},
        {"tif", "Packbits", nullptr, {"1", "4", "8", "24", "Auto"}, 14, 24},
    };
    for (const Case& c : cases) {
        VcImageExportDlg d;
        Strings offered, compressions;
        std::string path;
        ASSERT_EQ(Run(d,
                      [&](VcImageExportDlg& dlg) {
                          // The order matters: the format decides which compressions are listed,
                          // and both decide the depths. Choosing a text that is not yet in its
                          // list would fail.
                          Choose(dlg, VcImageExportDlg::kFormatBox, c.format);
                          Choose(dlg, VcImageExportDlg::kCompressionBox, c.compression);
                          // Read before a depth is chosen, so it shows what the format and
                          // compression alone offer.
                          offered = dlg.Items(VcImageExportDlg::kDepthBox);
                          if (c.depth)
                              Choose(dlg, VcImageExportDlg::kDepthBox, c.depth);
                          path = Field(dlg, VcImageExportDlg::kPathEdit);
                      }),
                  dvp::IDOK)
            << c.format << " " << c.compression;
        EXPECT_EQ(offered, c.offered) << c.format << " " << c.compression;
        EXPECT_EQ(d.format, c.code) << c.format << " " << c.compression;
        EXPECT_EQ(d.depth, c.bits) << c.format << " " << c.compression;
        // All the extensions here have three letters, so the last four characters are the dot and
        // the extension. The path was not typed: it began as image1.jpg and followed the choice of
        // format.
        EXPECT_EQ(path.substr(path.size() - 4), std::string(".") + c.format)
            << "the path takes the format's extension";
    }
    VcImageExportDlg tif;
    Strings compressions;
    Run(tif, [&](VcImageExportDlg& dlg) {
        Choose(dlg, VcImageExportDlg::kFormatBox, "tif");
        compressions = dlg.Items(VcImageExportDlg::kCompressionBox);
    });
    // The order of this list is what the tif codes are counted from, so a new entry in the middle
    // would shift the codes after it.
    EXPECT_EQ(compressions, (Strings{"Uncomp", "CCITT 1 Dim", "CCITT 2 Dim", "CCITT G4", "Huffman",
                                     "LZW", "JPEG", "Packbits"}));
}

// The paper gives the millimetres, only "Custom" may be typed, and the
// pixel size is whole millimetres times the resolution.
TEST_F(ImageExport, ThePaperAndTheResolutionGiveThePixelSize) {
    VcImageExportDlg d;
    bool a4Locked = false;
    std::string custom;
    ASSERT_EQ(Run(d,
                  [&](VcImageExportDlg& dlg) {
                      // The resolution is set before the paper, so that choosing A4 works out the
                      // pixels with 4 per millimetre.
                      Child<QLineEdit>(dlg, VcImageExportDlg::kResolutionEdit)->setText("4");
                      Choose(dlg, VcImageExportDlg::kPaperBox, "A4");
                      a4Locked =
                          !Child<QLineEdit>(dlg, VcImageExportDlg::kPaperWidthEdit)->isEnabled();
                  }),
              dvp::IDOK);
    EXPECT_TRUE(a4Locked);
    // A4 is 210 by 297 mm: 210 * 4 = 840 and 297 * 4 = 1188.
    EXPECT_EQ(d.width, 840);
    EXPECT_EQ(d.height, 1188);
    EXPECT_EQ(d.paperWidth, 210.0);
    EXPECT_EQ(d.resolution, 4);

    // A custom size set by the caller stands for every dialog; fractions
    // of a millimetre do not count.
    VcImageExportDlg sized;
    EXPECT_EQ(sized.SetCustomSize(30.7, 20.2), 1);
    // Setting a custom size also selects the Custom paper, the last of the six entries, at index
    // 5.
    EXPECT_EQ(sized.paperIndex, 5);
    ASSERT_EQ(Run(sized,
                  [&](VcImageExportDlg& dlg) {
                      Child<QLineEdit>(dlg, VcImageExportDlg::kResolutionEdit)->setText("4");
                      // No paper is chosen in this run, so the pixel size is worked out by a
                      // direct call after the resolution has changed.
                      dlg.UpdatePixelSize();
                      custom = Field(dlg, VcImageExportDlg::kPaperWidthEdit);
                  }),
              dvp::IDOK);
    EXPECT_EQ(custom, "30.7");
    // The fraction is dropped before multiplying: 30 * 4 = 120, where 30.7 * 4 would give 122. The
    // field itself still shows 30.7.
    EXPECT_EQ(sized.width, 120);
    EXPECT_EQ(sized.height, 80);

    // Locked: the paper and the resolution cannot change; hidden option:
    // nothing opens afterwards.
    VcImageExportDlg locked;
    // Both flags are set before the dialog is shown, and the state of its widgets follows from
    // them.
    locked.sizeLocked = 1;
    locked.hideOption = true;
    bool paperOff = false, resolutionOff = false, checkHidden = false;
    Run(locked, [&](VcImageExportDlg& dlg) {
        paperOff = !Child<QComboBox>(dlg, VcImageExportDlg::kPaperBox)->isEnabled();
        resolutionOff = !Child<QLineEdit>(dlg, VcImageExportDlg::kResolutionEdit)->isEnabled();
        // isHidden tells whether the box itself was hidden; isVisible would also be false merely
        // because a parent is not on screen.
        checkHidden = Child<QCheckBox>(dlg, VcImageExportDlg::kOpenCheck)->isHidden();
    });
    EXPECT_TRUE(paperOff && resolutionOff && checkHidden);
    // In the first test the same member comes back as 1 with the option in view; with it hidden,
    // OK returns 0.
    EXPECT_EQ(locked.openAfterwards, 0);
}

TEST_F(ImageExport, OkRefusesWhatCannotBeWritten) {
    struct Case {
        std::string path;
        const char* paperWidth;
        const char* resolution;
        Strings said; // empty: accepted
    };
    const std::string folder = std::string(vgGVariable.tempDirectory);
    // Each row starts from the preset jpg. A name without an extension and an upper-case .TIF are
    // both accepted, though the format chosen is jpg. A width of 0.5 mm and a resolution of 11
    // bring a message each, and both appear, width first, when both are wrong, so the checks do
    // not stop at the first. The two long paths have 263 and 257 characters and are refused alike.
    const Case cases[] = {
        {"", "100", "4", {Text(62875)}},
        {folder + "picture.png", "100", "4", {Text(62873)}},
        {folder + "picture", "100", "4", {}},
        {folder + "PICTURE.TIF", "100", "4", {}},
        {folder + "p.jpg", "0.5", "4", {Text(62848)}},
        {folder + "p.jpg", "0.5", "11", {Text(62848), Text(62850)}},
        {folder + "p.jpg", "100", "11", {Text(62850)}},
        {"/" + std::string(258, 'a') + ".jpg", "100", "4", {Text(62862)}},
        {"/" + std::string(252, 'a') + ".jpg", "100", "4", {Text(62862)}},
    };
    for (const Case& c : cases) {
        VcImageExportDlg d;
        Strings said;
        const int result = Run(
            d,
            [&](VcImageExportDlg& dlg) {
                Child<QLineEdit>(dlg, VcImageExportDlg::kPathEdit)
                    ->setText(QString::fromStdString(c.path));
                // The width can be typed because the dialog opens on the Custom paper; the height
                // keeps the 100 from SetUp.
                Child<QLineEdit>(dlg, VcImageExportDlg::kPaperWidthEdit)->setText(c.paperWidth);
                Child<QLineEdit>(dlg, VcImageExportDlg::kResolutionEdit)->setText(c.resolution);
            },
            &said);
        // The path's length is printed instead of the path, which tells the long rows apart
        // without filling the output.
        EXPECT_EQ(said, c.said) << c.path.size() << " " << c.paperWidth << " " << c.resolution;
        EXPECT_EQ(result, c.said.empty() ? dvp::IDOK : dvp::IDCANCEL) << c.path.size();
        // The member is compared only after an accepted run; the typed text must come back with no
        // extension added or changed.
        if (c.said.empty()) {
            EXPECT_EQ(d.path, c.path) << "taken as typed";
        }
    }
}

} // namespace
