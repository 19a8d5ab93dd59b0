// The dialog that holds the settings of a scan saved as a multi-page image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dvplatform/DvMessageBox.h"

#include "VcViewDialogs.h"
#include "ViewFixture.h"

namespace {

class SaveImage : public at::ViewFixture {
protected:
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        ViewFixture::TearDown();
    }
    static std::string Text(unsigned id) {
        VcString s;
        s.LoadStringA(id);
        return s.GetString() ? s.GetString() : "";
    }
    // The dialog answered by `fill`, then OK; its result (Cancel when OK
    // kept it open).
    static int Run(VcSaveImageDlg& d, const std::function<void(VcSaveImageDlg&)>& fill) {
        dvui::DvSetModalHook([&](dvui::DvDialog*) {
            fill(d);
            // OK that says what is wrong leaves the dialog open.
            const size_t said = at::Boxes::Seen().size();
            d.OnOK();
            if (at::Boxes::Seen().size() != said)
                d.EndDialog(dvp::IDCANCEL);
            return true;
        });
        return d.DoModal();
    }
};

TEST_F(SaveImage, StartsWithItsDefaultsAndTheFileFieldFollowsTheDestination) {
    VcSaveImageDlg d;
    EXPECT_EQ(d.file, std::string(vgGVariable.tempDirectory) + "multi.tif");
    EXPECT_EQ(d.bitsPerPixel, 24);
    EXPECT_EQ(d.colourMode, 2);
    EXPECT_EQ(d.destination, 0);
    EXPECT_EQ(d.area[0], 11.0);
    EXPECT_EQ(d.area[2], 8.5);
    EXPECT_EQ(d.horizontalResolution, 300);
    bool disabled = false, enabled = false;
    Run(d, [&](VcSaveImageDlg& dlg) {
        disabled = !dlg.FileEnabled();
        dlg.SetFields(2, 1, dlg.file);
        enabled = dlg.FileEnabled();
        dlg.SetFields(2, 0, dlg.file);
    });
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(enabled);
}

TEST_F(SaveImage, OkTakesTheColourModeAndChecksTheFileOnlyWhenItIsTheDestination) {
    struct Case {
        int mode, destination;
        std::string name;
        int result, bits;
        std::vector<std::string> messages;
    };
    const std::string png = Text(62942);
    const Case cases[] = {
        {0, 0, "scan.png", dvp::IDOK, 1, {}},     {1, 1, "scan.TIFF", dvp::IDOK, 8, {}},
        {2, 1, "scan.gif", dvp::IDOK, 24, {}},    {2, 1, "scan.png", dvp::IDCANCEL, 24, {png}},
        {2, 1, "scan", dvp::IDCANCEL, 24, {png}},
    };
    for (const Case& c : cases) {
        VcSaveImageDlg d;
        at::Boxes::Seen().clear();
        const std::string path = (dir_ / c.name).string();
        EXPECT_EQ(Run(d, [&](VcSaveImageDlg& dlg) { dlg.SetFields(c.mode, c.destination, path); }),
                  c.result)
            << c.name;
        EXPECT_EQ(d.bitsPerPixel, c.bits) << c.name;
        EXPECT_EQ(at::Boxes::Seen(), c.messages) << c.name;
    }
    // A value out of its range keeps the dialog open.
    VcSaveImageDlg d;
    at::Boxes::Seen().clear();
    const double area[4] = {11, 0, 8.5, 0};
    EXPECT_EQ(Run(d, [&](VcSaveImageDlg& dlg) { dlg.SetNumbers(area, 20001, 300, 0, 0); }),
              dvp::IDCANCEL);
    EXPECT_EQ(at::Boxes::Seen().size(), 1u);
    EXPECT_EQ(d.horizontalResolution, 300);
}

} // namespace
