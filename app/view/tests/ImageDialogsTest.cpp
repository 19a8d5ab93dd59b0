// The dialogs of the image commands: the settings of a scan saved as a
// multi-page image, the adjustment's factor and spins, and the display
// smoothing that follows every change and goes back on Cancel.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "dvplatform/DvMessageBox.h"

#include "VcViewDialogs.h"
#include "ViewFixture.h"

namespace {

// Drives three image dialogs through a modal hook that takes the user's place: DoModal calls it,
// the hook fills fields or works the widgets and then presses OK or Cancel. What the dialog showed
// is collected inside the hook, and its public members are checked after DoModal returns. Refusals
// are seen through the shared log of message boxes, which is cleared before the runs that count
// it. The smoothing dialog works on a small document class that records what it is told.
class SaveImage : public at::ViewFixture {
protected:
    void TearDown() override {
        // The hooks capture locals of the test body by reference, so none may stay installed once
        // the body has ended.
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
            // A longer log means OnOK complained and did not close the dialog. It is then ended
            // with Cancel, since otherwise nothing in the hook would have ended it.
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
        // The destination goes back to 0 before OK, so the file name plays no part in whether the
        // dialog is accepted.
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
    // Modes 0, 1 and 2 give 1, 8 and 24 bits. With destination 0 even a .png name passes, because
    // the name is not looked at. With destination 1 the extension counts, in either case of
    // letters: .TIFF and .gif pass, while .png and a name without an extension bring one message
    // each.
    const Case cases[] = {
        {0, 0, "scan.png", dvp::IDOK, 1, {}},     {1, 1, "scan.TIFF", dvp::IDOK, 8, {}},
        {2, 1, "scan.gif", dvp::IDOK, 24, {}},    {2, 1, "scan.png", dvp::IDCANCEL, 24, {png}},
        {2, 1, "scan", dvp::IDCANCEL, 24, {png}},
    };
    for (const Case& c : cases) {
        VcSaveImageDlg d;
        // The log is shared by all dialogs, so each case starts it empty to see only its own
        // messages.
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
    // The refused 20001 stays in the field; the member keeps its starting 300.
    EXPECT_EQ(d.horizontalResolution, 300);
}

// The first value's factor (0 gives exactly 1, not 510/501), the range
// check, and the spins: a step takes itself off, never past -255 or 255.
TEST_F(SaveImage, TheAdjustmentGivesItsFactorAndItsSpinsStayInRange) {
    struct Case {
        double first;
        double factor;
    };
    // Apart from 0, the factor is (510 + 2 * first) / 501: 246 gives 1002 / 501 = 2, -255 gives 0,
    // and 10 gives 530 / 501.
    for (const Case c : {Case{0, 1.0}, Case{246, 2.0}, Case{-255, 0.0}, Case{255, 1020.0 / 501},
                         Case{10, 530.0 / 501}}) {
        VcImageAdjustDlg d;
        dvui::DvSetModalHook([&](dvui::DvDialog*) {
            d.SetFields(c.first, -20);
            d.OnOK();
            return true;
        });
        ASSERT_EQ(d.DoModal(), dvp::IDOK) << c.first;
        // EXPECT_EQ compares doubles exactly, so the table holds the fractions themselves rather
        // than rounded decimals.
        EXPECT_EQ(d.factor, c.factor) << c.first;
        EXPECT_EQ(d.value2, -20);
    }
    VcImageAdjustDlg d;
    at::Boxes::Seen().clear();
    std::vector<std::string> firsts, seconds;
    dvui::DvSetModalHook([&](dvui::DvDialog*) {
        QWidget* w = dvui::DvFrameWidget(&d);
        auto arrow = [&](const char* name) { return w->findChild<QToolButton*>(name); };
        QList<QLineEdit*> edits = w->findChildren<QLineEdit*>();
        // Without the expected two edits and arrows the hook declines the dialog; the lists then
        // stay empty and the checks after DoModal fail, instead of a null pointer being used.
        if (edits.size() != 2 || !arrow("spin1330up") || !arrow("spin1333down"))
            return false;
        // Both values start one step from their ends, so the first click reaches the limit and the
        // second tries to pass it: 254, 255, 255, then 254 on the way back.
        d.SetFields(254, -254);
        arrow("spin1330up")->click(); // 255
        firsts.push_back(edits[0]->text().toStdString());
        arrow("spin1330up")->click(); // past the end: ignored
        firsts.push_back(edits[0]->text().toStdString());
        arrow("spin1330down")->click();
        firsts.push_back(edits[0]->text().toStdString());
        arrow("spin1333down")->click(); // -255
        seconds.push_back(edits[1]->text().toStdString());
        arrow("spin1333down")->click();
        seconds.push_back(edits[1]->text().toStdString());
        d.SetFields(256, 0);
        d.OnOK(); // refused
        d.EndDialog(dvp::IDCANCEL);
        return true;
    });
    EXPECT_EQ(d.DoModal(), dvp::IDCANCEL);
    EXPECT_EQ(firsts, (std::vector<std::string>{"255", "255", "254"}));
    EXPECT_EQ(seconds, (std::vector<std::string>{"-255", "-255"}));
    // The single message belongs to the 256 typed last, which also shows that the spins stop at
    // their ends without a message.
    EXPECT_EQ(at::Boxes::Seen().size(), 1u);
}

// An image document that keeps its display smoothing and counts the calls.
struct Smoothed : VcFile {
    short OnIP_Display_Alias_Get(unsigned* m, unsigned* l, int* o) override {
        // A non-zero result means there is no setting, and the three outputs are left untouched,
        // so the caller must bring its own defaults.
        if (!known)
            return 1;
        *m = mode, *l = level, *o = option;
        return 0;
    }
    short OnIP_Display_Alias_Set(unsigned m, unsigned l, int o) override {
        mode = m, level = l, option = o;
        // Counts each call, including one that sets the values already there; the tests rely on
        // this to see when the dialog writes.
        ++sets;
        return 0;
    }
    bool known = true;
    unsigned mode = 1, level = 40;
    int option = 1;
    int sets = 0;
};

// Each change reaches the document at once; Cancel gives back what was
// found at the start (not the last level shown), OK keeps the last.
TEST_F(SaveImage, SmoothingFollowsEachChangeAndCancelRestoresTheStart) {
    for (const bool ok : {false, true}) {
        Smoothed doc;
        VcAntiAliasDlg d(&doc);
        std::vector<unsigned> levels;
        bool levelEnabled = true;
        dvui::DvSetModalHook([&](dvui::DvDialog*) {
            EXPECT_TRUE(d.modes[1]->isChecked());
            EXPECT_EQ(d.levelBar->value(), 40);
            EXPECT_EQ(d.levelText->text(), "40");
            for (const auto action :
                 {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderPageStepAdd,
                  QAbstractSlider::SliderPageStepSub, QAbstractSlider::SliderToMaximum,
                  QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderToMinimum}) {
                // triggerAction moves the bar as a key or a click in its groove would, and its
                // signals arrive before it returns, so the document's level can be read on the
                // next line.
                d.levelBar->triggerAction(action);
                levels.push_back(doc.level);
            }
            EXPECT_EQ(d.levelText->text(), "0");
            // Already at 0, the bar cannot go lower, so the last recorded level is 0 again.
            d.levelBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            levels.push_back(doc.level);
            d.modes[0]->click();
            levelEnabled = d.levelBar->isEnabled() || d.optionBox->isEnabled();
            d.modes[2]->click();
            // One page step from 0 gives level 10 in mode 2, which is what OK must keep and Cancel
            // must undo.
            d.levelBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            if (ok)
                d.OnOK();
            else
                d.OnCancel();
            return true;
        });
        EXPECT_EQ(d.DoModal(), ok ? dvp::IDOK : dvp::IDCANCEL);
        // From 40: a single step gives 41, page steps of 10 give 51 and 41, the maximum is 100 and
        // a further page step stays there, then come the minimum 0 and the step below it.
        EXPECT_EQ(levels, (std::vector<unsigned>{41, 51, 41, 100, 100, 0, 0}));
        EXPECT_FALSE(levelEnabled) << "mode 0 has no level";
        EXPECT_EQ(doc.mode, ok ? 2u : 1u);
        EXPECT_EQ(doc.level, ok ? 10u : 40u);
        EXPECT_EQ(doc.option, 1);
        // Seven bar actions, counting the two that could not move it, two mode clicks, the last
        // page step, and one more write on closing, whether by OK or by Cancel.
        EXPECT_EQ(doc.sets, 7 + 2 + 1 + 1);
    }
    // A document without a setting starts from mode 0, level 0.
    Smoothed none;
    none.known = false;
    VcAntiAliasDlg d(&none);
    dvui::DvSetModalHook([&](dvui::DvDialog*) {
        EXPECT_TRUE(d.modes[0]->isChecked());
        EXPECT_EQ(d.levelBar->value(), 0);
        EXPECT_FALSE(d.levelBar->isEnabled());
        d.OnCancel();
        return true;
    });
    d.DoModal();
    // The document began with mode 1 in its field; Cancel writes the assumed mode 0 back, and that
    // is the single call counted below.
    EXPECT_EQ(none.mode, 0u);
    EXPECT_EQ(none.sets, 1);
}

} // namespace
