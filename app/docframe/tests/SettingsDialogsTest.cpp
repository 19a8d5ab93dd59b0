// The settings dialogs of the program driven as a user drives them: what
// Apply and OK write reaches the settings file and the application, Cancel
// leaves the file as it was, byte for byte; the Gerber aperture files,
// hostile ones too.
#include <gtest/gtest.h>

#include <QtCore/QLocale>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>

#include "corvane/VgSettingsSave.h"

#include "dvui/DvDraw.h"
#include "FrameFixture.h"
#include "DialogDrive.h"
#include "dravelin_docframe/VcOptionDlg.h"
#include "dravelin_docframe/VcSettingsDlgs.h"

namespace {

using dd::Child;

// Runs each test with the C library set to a locale that writes a decimal comma, so a number
// formatted through it would show up in the settings file or in a dialog.
class SettingsDialogs : public at::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        // Numbers are written the same under a comma-decimal locale.
        const char* now = std::setlocale(LC_ALL, nullptr);
        // Copied into a string, because the next call of setlocale may overwrite the text the
        // pointer leads to.
        locale_ = now ? now : "C";
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    void TearDown() override {
        // The locale belongs to the whole process, so it is put back for the tests that follow.
        std::setlocale(LC_ALL, locale_.c_str());
        FrameFixture::TearDown();
    }
    std::string locale_;
    // Read from disk at each call and compared as one text, so a changed byte anywhere in the file
    // is noticed.
    std::string Settings() const { return dd::ReadFile(VgInitFilePath().GetString()); }
    std::string Text(unsigned id) const { return dvui::DvLoadString(id); }
    bool Saw(unsigned id) const {
        for (const std::string& s : at::Boxes::Seen())
            if (s == Text(id))
                return true;
        return false;
    }
    // The drive has to be in place before the command is sent, because the command does not return
    // until the dialog is closed. The work passed in must therefore end with a click that closes
    // it, and it may use the dialog's pointer only while it runs.
    void Options(const std::function<void(VcOptionDlg*)>& act) {
        dd::Drive<VcOptionDlg> drive([&](VcOptionDlg* d) {
            act(d);
            return true;
        });
        Frame()->SendCommand(ID_OPTIONS);
    }
};

TEST_F(SettingsDialogs, OptionsApplyReachesTheFileAndTheApplicationCancelLeavesThem) {
    VcView* v = OpenView("line 0 0 0 10 10 0\n", "a.igs");
    ASSERT_NE(v, nullptr);
    Options([&](VcOptionDlg* d) {
        QWidget* general = d->general.widget;
        dd::Type(Child<QLineEdit>(general, 1176), "2.5");
        d->general.backPicker.SetColor(dvp::DvRGB(10, 20, 30));
        dd::Click(Child<QRadioButton>(general, 1175));
        dd::Click(Child<QPushButton>(d, 1053)); // Apply
        EXPECT_TRUE(d->IsWindowVisible()) << "Apply keeps the dialog";
        // Cancel after Apply takes nothing back: the checks below expect the applied values in the
        // file and in the globals.
        dd::Click(Child<QPushButton>(d, 2));
    });
    const std::string applied = Settings();
    // The file keeps a decimal point and two decimals although the locale in force writes a comma.
    // The blank is part of the comparison, so "2.505" would not pass.
    EXPECT_EQ(dd::SectionValue(applied, "[ZOOM_RATIO]").substr(0, 5), "2.50 ") << applied;
    EXPECT_EQ(vgGVariable.zoomRatio[0], 2.5);
    EXPECT_EQ(vgGVariable.blackWhite, 2);
    EXPECT_EQ(vgGVariable.backColor, dvp::DvRGB(10, 20, 30));
    // One call in total: Apply reports once, and the Cancel that follows it does not report again.
    EXPECT_EQ(Frame()->optionsApplied, 1) << "the application hears of Apply";
    EXPECT_EQ(Frame()->appliedBackColor, dvp::DvRGB(10, 20, 30));

    Options([&](VcOptionDlg* d) {
        // Values on two pages are changed, so Cancel has to drop the edits of the whole dialog and
        // not only those of one page.
        dd::Type(Child<QLineEdit>(d->general.widget, 1176), "3");
        dd::Type(Child<QLineEdit>(d->languagePage.widget, 1196), "0.5");
        dd::Click(Child<QPushButton>(d, 2)); // Cancel
    });
    EXPECT_EQ(Settings(), applied);
    EXPECT_EQ(vgGVariable.zoomRatio[0], 2.5);

    Options([&](VcOptionDlg* d) {
        dd::Type(Child<QLineEdit>(d->languagePage.widget, 1197), "12.5");
        dd::Click(Child<QPushButton>(d, 1)); // OK
    });
    EXPECT_EQ(vgGVariable.acisScale, 12.5);
    EXPECT_NE(Settings(), applied);
}

// One value typed into one edit, with the message it must bring. The zero in the last member
// stands for a value that is accepted without any message.
struct Refusal {
    const char* name;
    int page;    // 0 general, 2 language
    unsigned id; // the edit
    const char* text;
    unsigned message; // 0: accepted
};

class OptionChecks : public SettingsDialogs, public ::testing::WithParamInterface<Refusal> {};

TEST_P(OptionChecks, OkChecksEachValue) {
    const Refusal& r = GetParam();
    ASSERT_TRUE(Start());
    // Taken after the start, so that a difference found later can only come from the dialog.
    const std::string before = Settings();
    bool stayed = false;
    Options([&](VcOptionDlg* d) {
        QWidget* page = r.page == 0 ? d->general.widget : d->languagePage.widget;
        dd::Type(Child<QLineEdit>(page, r.id), r.text);
        dd::Click(Child<QPushButton>(d, 1));
        // A refused OK leaves the dialog open, and only then is there something to cancel. Without
        // that click the command would not return and the test would hang.
        stayed = d->IsWindowVisible();
        if (stayed)
            dd::Click(Child<QPushButton>(d, 2));
    });
    if (r.message) {
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(Saw(r.message)) << r.text;
        EXPECT_EQ(Settings(), before) << "nothing applied";
    } else {
        // An accepted value must close the dialog and bring up no box at all, not merely a
        // different one.
        EXPECT_FALSE(stayed);
        EXPECT_TRUE(at::Boxes::Seen().empty()) << at::Boxes::Seen().front();
    }
}

// The limits themselves are accepted: 0.1 and 0.9 for edit 1089, up to 1000.0 for 1197, and
// 0.000001 to 1.0 for 1196. Values just past a limit, a zero and plain letters bring the message
// of their own edit.
INSTANTIATE_TEST_SUITE_P(Values, OptionChecks,
                         ::testing::Values(Refusal{"ThirdTooBig", 0, 1089, "0.95", 62840},
                                           Refusal{"ThirdTop", 0, 1089, "0.9", 0},
                                           Refusal{"ThirdBottom", 0, 1089, "0.1", 0},
                                           Refusal{"ZoomInLetters", 0, 1176, "abc", 62838},
                                           Refusal{"ZoomOutTooBig", 0, 1088, "1.5", 62839},
                                           Refusal{"AcisTop", 2, 1197, "1000.0", 0},
                                           Refusal{"AcisTooBig", 2, 1197, "1000.5", 62836},
                                           Refusal{"ToleranceBottom", 2, 1196, "0.000001", 0},
                                           Refusal{"ToleranceTop", 2, 1196, "1.0", 0},
                                           Refusal{"ToleranceZero", 2, 1196, "0", 62837}),
                         [](const auto& info) { return std::string(info.param.name); });

// A number typed into a dialog is read in the user's locale; a point (as
// the dialogs show their numbers) is understood everywhere.
struct Typed {
    const char* name;
    QLocale::Language language;
    const char* text;
    double applied; // 0: refused
};

class TypedNumbers : public SettingsDialogs, public ::testing::WithParamInterface<Typed> {
protected:
    // Qt's default locale is separate from the C library's and also holds for the whole process,
    // so it needs its own reset.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        SettingsDialogs::TearDown();
    }
};

TEST_P(TypedNumbers, ReadInTheUsersLocale) {
    const Typed& t = GetParam();
    // Set before the program is started and the dialog built, so that the edits are made under the
    // user's locale. The C library stays on its German setting even in the English rows, which
    // shows that the two do not mix.
    QLocale::setDefault(QLocale(t.language));
    ASSERT_TRUE(Start());
    Options([&](VcOptionDlg* d) {
        dd::Type(Child<QLineEdit>(d->general.widget, 1176), t.text);
        dd::Click(Child<QPushButton>(d, 1));
        if (d->IsWindowVisible())
            dd::Click(Child<QPushButton>(d, 2));
    });
    // Zero marks a refusal and is not an expected ratio, so no row may use it as a value.
    if (t.applied == 0) {
        EXPECT_TRUE(Saw(62838)) << t.text;
    } else {
        EXPECT_TRUE(at::Boxes::Seen().empty()) << at::Boxes::Seen().front();
        EXPECT_DOUBLE_EQ(vgGVariable.zoomRatio[0], t.applied);
    }
}

// In English the comma groups thousands, so "2,5" must be refused and not read as 25 or 2.5. In
// German both the comma and the point give 2.5.
INSTANTIATE_TEST_SUITE_P(Locales, TypedNumbers,
                         ::testing::Values(Typed{"GermanComma", QLocale::German, "2,5", 2.5},
                                           Typed{"GermanPoint", QLocale::German, "2.5", 2.5},
                                           Typed{"EnglishPoint", QLocale::English, "2.5", 2.5},
                                           Typed{"EnglishComma", QLocale::English, "2,5", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stored numbers are shown in the user's locale without trailing zeros, and
// OK with nothing typed reads them back unchanged.
struct Shown {
    const char* name;
    QLocale::Language language;
    const char* zoom;
    const char* tolerance;
    const char* acis;
};

class ShownNumbers : public SettingsDialogs, public ::testing::WithParamInterface<Shown> {
protected:
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        SettingsDialogs::TearDown();
    }
};

TEST_P(ShownNumbers, InTheUsersLocaleAndReadBackUnchanged) {
    const Shown& t = GetParam();
    QLocale::setDefault(QLocale(t.language));
    ASSERT_TRUE(Start());
    // Set after the start, so that loading the settings cannot replace them. 1.1 has no exact
    // binary form and would show a tail of digits if written in full; 0.000001 would turn into an
    // exponent in the shortest general format.
    vgGVariable.zoomRatio[0] = 1.1;
    vgGVariable.tolerance = 0.000001;
    vgGVariable.acisScale = 12.5;
    std::string zoom, tolerance, acis;
    Options([&](VcOptionDlg* d) {
        zoom = Child<QLineEdit>(d->general.widget, 1176)->text().toStdString();
        tolerance = Child<QLineEdit>(d->languagePage.widget, 1196)->text().toStdString();
        acis = Child<QLineEdit>(d->languagePage.widget, 1197)->text().toStdString();
        // OK reads the shown texts back, so a text that had lost digits or used a sign the reader
        // does not take would change the value or bring up a message.
        dd::Click(Child<QPushButton>(d, 1));
        if (d->IsWindowVisible())
            dd::Click(Child<QPushButton>(d, 2));
    });
    EXPECT_EQ(zoom, t.zoom);
    EXPECT_EQ(tolerance, t.tolerance);
    EXPECT_EQ(acis, t.acis);
    EXPECT_TRUE(at::Boxes::Seen().empty()) << at::Boxes::Seen().front();
    EXPECT_DOUBLE_EQ(vgGVariable.zoomRatio[0], 1.1);
    // The tolerance is also the lowest value OK accepts, so the least rounding downwards on the
    // way through the text would have it refused.
    EXPECT_DOUBLE_EQ(vgGVariable.tolerance, 0.000001);
    EXPECT_DOUBLE_EQ(vgGVariable.acisScale, 12.5);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, ShownNumbers,
    ::testing::Values(Shown{"German", QLocale::German, "1,1", "0,000001", "12,5"},
                      Shown{"English", QLocale::English, "1.1", "0.000001", "12.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialogs, OptionPagesKeepTheirRules) {
    ASSERT_TRUE(Start());
    vgGVariable.charSet = 4006; // a code the list does not have
    // Smoothing is off but its level is 5: the level is kept while it is off and is the starting
    // point for the scroll bar below.
    vgGVariable.aliasSetting[0] = 0;
    vgGVariable.aliasSetting[1] = 5;
    const std::string folder = (dir_ / "scratch").string();
    int dpi = 0;
    Options([&](VcOptionDlg* d) {
        auto* sets = Child<QComboBox>(d->codePage.widget, 1180);
        ASSERT_NE(sets, nullptr);
        // A code without an entry falls back to this one. OK then stores the code of the entry
        // shown, so 4006 becomes 4011 without the user touching the list.
        EXPECT_EQ(sets->currentText().toStdString(), "Korean");
        QWidget* general = d->general.widget;
        EXPECT_FALSE(Child<QScrollBar>(general, 1005)->isEnabled()) << "smoothing off";
        EXPECT_FALSE(Child<QLabel>(general, 1340)->isEnabled());
        // Choosing this button turns smoothing on and enables the scroll bar in the same click; OK
        // stores it as 1 in the first alias setting.
        dd::Click(Child<QRadioButton>(general, 1003));
        EXPECT_TRUE(Child<QScrollBar>(general, 1005)->isEnabled());
        // Goes through the bar's own action, as a click beside the slider does, so the page's
        // handler runs and both the level and the label must follow.
        Child<QScrollBar>(general, 1005)->triggerAction(QAbstractSlider::SliderPageStepSub);
        EXPECT_EQ(d->general.aliasLevel, 0) << "page left from 5";
        EXPECT_EQ(Child<QLabel>(general, 1340)->text().toStdString(), "0");
        // The folder does not exist yet and is typed without a closing slash. OK creates it and
        // stores the path with the slash added.
        dd::Type(Child<QLineEdit>(general, 1182), folder);
        // Twelve points on the page's screen.
        dpi = d->markup.widget->logicalDpiY();
        // The resolution was read while the dialog is open, since its widgets may not be used
        // after the command has returned.
        auto* size = Child<QComboBox>(d->markup.widget, 1186);
        dd::Choose(size, size->findText("12"));
        dd::Click(Child<QPushButton>(d, 1));
    });
    EXPECT_EQ(vgGVariable.charSet, 4011);
    EXPECT_EQ(vgGVariable.aliasSetting[0], 1);
    EXPECT_EQ(vgGVariable.aliasSetting[1], 0);
    EXPECT_EQ(std::string(vgGVariable.tempDirectory), folder + "/");
    EXPECT_TRUE(at::fs::is_directory(folder)) << "the folder typed is made";
    EXPECT_EQ(vgGVariable.markupTextFont.size, 12);
    // Points become pixels as size * dpi / 72, and the added 36 rounds to the nearest. At 96 dpi
    // this is (1152 + 36) / 72 = 16, stored as -16.
    EXPECT_EQ(vgGVariable.markupTextFont.height, -(12 * dpi + 36) / 72);
    // Office programs that are not on this machine stay off, even after Cancel.
    vgGVariable.acrobat = 1;
    Options([&](VcOptionDlg* d) { dd::Click(Child<QPushButton>(d, 2)); });
    // The flag was set to 1 by hand, and opening the dialog corrects it from what is installed.
    // Cancel does not bring the 1 back, so the expected value depends on the machine.
    EXPECT_EQ(vgGVariable.acrobat, GetInstallInform(0) ? 1 : 0);
}

TEST_F(SettingsDialogs, PenColoursAndWidths) {
    ASSERT_TRUE(Start());
    const std::string before = Settings();
    dd::Drive<VcColorSettingDlg> cancel([](VcColorSettingDlg* d) {
        // The colour is changed in the dialog's own picker, and only OK carries it into the
        // settings.
        d->pickers[3].SetColor(dvp::DvRGB(1, 2, 3));
        dd::Click(Child<QPushButton>(d, 2));
        return true;
    });
    Frame()->SendCommand(ID_PEN_COLORS);
    EXPECT_EQ(Settings(), before);

    dd::Drive<VcColorSettingDlg> drive([](VcColorSettingDlg* d) {
        dd::Click(Child<QCheckBox>(d, 1156));
        // The first pair is written out because it fixes the type for the braces after it. 10 is
        // the largest width kept; 10.5 and -1 both end up as 0.
        for (auto [pen, text] : {std::pair{1, "10"}, {2, "10.5"}, {3, "-1"}, {4, "0.35"}}) {
            dd::Type(Child<QLineEdit>(d, VcColorSettingDlg::EditId(pen)), text);
            // Called directly in place of moving the focus, since typing alone does not check the
            // width.
            d->CheckWidth(pen); // the edit is left
        }
        d->pickers[5].SetColor(dvp::DvRGB(9, 8, 7));
        dd::Click(Child<QPushButton>(d, 1));
        return true;
    });
    Frame()->SendCommand(ID_PEN_COLORS);
    EXPECT_EQ(vgGVariable.penWidth[1], 10.0);
    EXPECT_EQ(vgGVariable.penWidth[2], 0.0);
    EXPECT_EQ(vgGVariable.penWidth[3], 0.0);
    EXPECT_EQ(vgGVariable.penWidth[4], 0.35);
    EXPECT_EQ(vgGVariable.penColor[5], dvp::DvRGB(9, 8, 7));
    EXPECT_EQ(vgGVariable.hpglPenWidth, 1);
    EXPECT_TRUE(Saw(62841));
    EXPECT_NE(Settings(), before);

    dd::Drive<VcColorSettingDlg> defaults([](VcColorSettingDlg* d) {
        // The button only refills the dialog; the OK after it is what writes the standard values.
        // The changed widths and the HPGL switch of the previous round must go back as well, not
        // just the colours.
        dd::Click(Child<QPushButton>(d, 3));
        dd::Click(Child<QPushButton>(d, 1));
        return true;
    });
    Frame()->SendCommand(ID_PEN_COLORS);
    EXPECT_EQ(vgGVariable.penColor[4], dvp::DvRGB(255, 128, 0));
    EXPECT_EQ(vgGVariable.penColor[11], dvp::DvRGB(0, 0, 0));
    // Pens 0 to 16 are all looked at, including pen 1, which still held 10 before.
    for (int k = 0; k < 17; ++k)
        EXPECT_EQ(vgGVariable.penWidth[k], 0.0) << k;
    EXPECT_EQ(vgGVariable.hpglPenWidth, 0);
}

TEST_F(SettingsDialogs, ShxFontsWriteBackOnOkOnly) {
    ASSERT_TRUE(Start());
    // The kernel frees the chain's entries with free().
    auto* older = static_cast<VS_FONT_SUBST*>(std::calloc(1, sizeof(VS_FONT_SUBST)));
    // The memory came zeroed from calloc, so the entry starts with its use flag off and no
    // successor.
    std::snprintf(older->fontName, sizeof older->fontName, "romans");
    std::snprintf(older->substitute, sizeof older->substitute, "/fonts/a.shx");
    auto* newer = static_cast<VS_FONT_SUBST*>(std::calloc(1, sizeof(VS_FONT_SUBST)));
    std::snprintf(newer->fontName, sizeof newer->fontName, "gothic");
    newer->use = 1;
    std::snprintf(newer->substitute, sizeof newer->substitute, "/fonts/b.shx");
    // The newest entry is the head of the chain and points to the older one, the reverse of the
    // order in which the dialog lists them.
    newer->next = older;
    vgGVariable.fontSubstList = newer;
    // Saved by hand so that the file already holds the chain; otherwise there would be nothing to
    // compare with after Cancel.
    VgSaveInitFile();
    const std::string before = Settings();
    dd::Drive<VcShxFontDlg> cancel([](VcShxFontDlg* d) {
        dd::Type(Child<QLineEdit>(d, 1157), "/elsewhere");
        // A click in column 1 switches the use of the font in that row. Row 0 is the older entry,
        // whose flag must still be 0 after Cancel.
        d->OnCellClicked(0, 1);
        dd::Click(Child<QPushButton>(d, 2));
        return true;
    });
    Frame()->SendCommand(ID_SHX_FONTS);
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(older->use, 0);

    // The blank and the mixed case are deliberate: the table shows only the file's name in
    // capitals, while the stored path must keep the text exactly as chosen.
    const std::string substitute = (dir_ / "My Fonts" / "simplex.shx").string();
    // Answers in place of the file chooser. The lambda refers to locals of this test, so the hook
    // has to be taken out again before they go.
    dvui::DvSetOpenFileHook([&](const std::string&, std::string* path) {
        *path = substitute;
        return true;
    });
    dd::Drive<VcShxFontDlg> edit([&](VcShxFontDlg* d) {
        // The chain shows newest last: "romans" is row 0.
        EXPECT_EQ(d->list->item(0, 0)->text().toStdString(), "ROMANS");
        d->OnCellClicked(1, 1);
        d->OnCellClicked(1, 1); // twice: unchanged
        // The second dialog opens from within the first one's click, so its drive must be in place
        // before that click. It presses the button that asks for a file and then OK.
        dd::Drive<VcShxSubstituteDlg> pick([](VcShxSubstituteDlg* s) {
            dd::Click(Child<QPushButton>(s, 1170));
            dd::Click(Child<QPushButton>(s, 1));
            return true;
        });
        d->OnCellClicked(0, 2);
        EXPECT_EQ(d->list->item(0, 2)->text().toStdString(), "SIMPLEX.SHX");
        dd::Type(Child<QLineEdit>(d, 1157), "/shx");
        dd::Click(Child<QPushButton>(d, 1));
        return true;
    });
    Frame()->SendCommand(ID_SHX_FONTS);
    dvui::DvSetOpenFileHook(nullptr);
    EXPECT_EQ(std::string(vgGVariable.acadFontPath), "/shx");
    // OK writes into the existing entries and does not build a new chain, so the pointers taken at
    // the start still lead to the right ones.
    EXPECT_EQ(std::string(older->substitute), substitute);
    EXPECT_EQ(newer->use, 1);
    // The table shows the names in capitals, but that form must not find its way back into the
    // entry.
    EXPECT_EQ(std::string(newer->fontName), "gothic");
    EXPECT_EQ(dd::SectionValue(Settings(), "[AUTOCAD_FONT_PATH]"), "/shx");
}

class Apertures : public SettingsDialogs {
protected:
    // Written in binary mode so that the line ends stay as given. The unnamed stream closes at the
    // end of its statement, so the file is complete when the path is returned.
    std::string File(const std::string& name, const std::string& text) {
        const std::string p = (dir_ / name).string();
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Runs the dialog: `act` works on it, then OK or Cancel.
    void Run(const std::function<void(VcApertureDlg*)>& act, bool ok) {
        dd::Drive<VcApertureDlg> drive([&](VcApertureDlg* d) {
            act(d);
            // The closing click belongs to this helper; the work passed in must leave the dialog
            // open.
            dd::Click(Child<QPushButton>(d, ok ? 1 : 2));
            return true;
        });
        Frame()->SendCommand(ID_APERTURES);
    }
    // Copies the program's table, not the dialog's, as pairs of D code and size in inches. They
    // are sorted so that comparisons do not depend on the order of the list.
    std::vector<std::pair<int, double>> Table() const {
        std::vector<std::pair<int, double>> out;
        unsigned int* pos = vgGVariable.apertureList.GetHeadPosition();
        while (pos) {
            // GetNext hands out the entry and moves the position on; the position becomes null
            // after the last one and ends the loop.
            auto* a = static_cast<VS_GBR_APER*>(vgGVariable.apertureList.GetNext(pos));
            out.push_back({a->number, a->inch});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Apertures, ImportAddAndConvertWorkOnACopy) {
    ASSERT_TRUE(Start());
    const std::string ap = File("board.ap", "! apertures of the board\n"
                                            "1 D11 0.0100 0.2540 CIRCLE\n"
                                            "2 D5 0.0200 0.5080 CIRCLE\n"
                                            "3 D12 0.0500 1.2700 SQUARE\n");
    const std::string before = Settings();
    Run(
        [&](VcApertureDlg* d) {
            EXPECT_TRUE(d->ImportFile(ap));
            // The second import must leave two rows and not four. D5 is refused each time, and
            // that is why three lines give only two rows.
            EXPECT_TRUE(d->ImportFile(ap));
            EXPECT_EQ(d->RowCount(), 2) << "an import replaces the D codes it repeats";
            dd::Type(Child<QLineEdit>(d, 1164), "20");
            dd::Type(Child<QLineEdit>(d, 1165), "1");
            // Converts what is typed and fills the other edit with four decimals: 1 inch becomes
            // 25.4000 mm.
            d->InchToMm();
            EXPECT_EQ(Child<QLineEdit>(d, 1166)->text().toStdString(), "25.4000");
            dd::Click(Child<QPushButton>(d, 1167));
            EXPECT_EQ(d->RowCount(), 3);
        },
        false);
    bool sawBadCode = false;
    for (const std::string& s : at::Boxes::Seen())
        sawBadCode |= s.find("D5 is invalid ID number!!") != std::string::npos;
    EXPECT_TRUE(sawBadCode);
    // The dialog held three rows before Cancel, so an empty table shows that it worked on a copy.
    EXPECT_TRUE(Table().empty()) << "Cancel keeps the table as it was";
    EXPECT_EQ(Settings(), before);

    Run(
        [&](VcApertureDlg* d) {
            d->ImportFile(ap);
            // D codes start at 10, so 9 is refused and adds no row, as the final table confirms.
            dd::Type(Child<QLineEdit>(d, 1164), "9");
            dd::Click(Child<QPushButton>(d, 1167));
            dd::Type(Child<QLineEdit>(d, 1164), "30");
            dd::Type(Child<QLineEdit>(d, 1165), "0.05");
            d->InchToMm();
            EXPECT_EQ(Child<QLineEdit>(d, 1166)->text().toStdString(), "1.2700");
            dd::Click(Child<QPushButton>(d, 1167));
            dd::Type(Child<QLineEdit>(d, 1164), "44");
            dd::Click(Child<QPushButton>(d, 1090)); // no such row
            // Checked only when OK is pressed: the dialog stays open with -1, and the 4 typed next
            // lets the closing OK through.
            dd::Type(Child<QLineEdit>(d, 1171), "-1");
            dd::Click(Child<QPushButton>(d, 1));
            EXPECT_TRUE(d->IsWindowVisible()) << "decimal digits -1";
            dd::Type(Child<QLineEdit>(d, 1171), "4");
        },
        true);
    // The three refusals of this run each have a message of their own: the code 9, the code 44
    // that is not in the table, and the digits -1.
    EXPECT_TRUE(Saw(62842));
    EXPECT_TRUE(Saw(62946));
    EXPECT_TRUE(Saw(62846));
    // 11 and 12 come from the file and 30 was typed. Neither the refused 5 and 9 nor the 20 of the
    // cancelled run may appear.
    const auto table = std::vector<std::pair<int, double>>{{11, 0.01}, {12, 0.05}, {30, 0.05}};
    EXPECT_EQ(Table(), table);
    EXPECT_EQ(vgGVariable.gerberDecimal, 4);
    // The settings file holds the table: read back, it is the same.
    WriteInitFile();
    LoadInitFile(nullptr);
    // Loading has to replace the table: if it added to it, six entries would be found instead of
    // three.
    EXPECT_EQ(Table(), table);
}

// The row count is used twice, for the dialog after the import and for the program's table after
// OK.
struct Hostile {
    const char* name;
    std::string text;
    const char* says; // in the message
    int rows;
};

class HostileApertures : public Apertures, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileApertures, GiveACleanMessage) {
    const Hostile& h = GetParam();
    ASSERT_TRUE(Start());
    const std::string ap = File("hostile.ap", h.text);
    Run(
        [&](VcApertureDlg* d) {
            // Bad lines do not make the import fail. They are skipped and counted, and the good
            // lines are kept.
            EXPECT_TRUE(d->ImportFile(ap));
            EXPECT_EQ(d->RowCount(), h.rows);
        },
        true);
    ASSERT_EQ(at::Boxes::Seen().size(), 1u) << "one message, however many lines";
    EXPECT_NE(at::Boxes::Seen()[0].find(h.says), std::string::npos) << at::Boxes::Seen()[0];
    EXPECT_EQ(int(Table().size()), h.rows);
}

// Gives the D codes 0 to 99999, one to a line. Those from 10 to 999 are accepted, which makes 990
// rows, and the other 99010 are counted in the message.
std::string ManyCodes() {
    std::string s;
    for (int i = 0; i < 100000; ++i)
        s += std::to_string(i) + " D" + std::to_string(i) + " 0.001 0.0254 C\n";
    return s;
}

// In the first file the long word costs only its own line, so D11 remains. In the second, letters,
// a number too large for a double and "nan" spoil three lines, and D13 remains.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileApertures,
    ::testing::Values(
        Hostile{"OverlongWord", "1 D10 0.1 2.54 " + std::string(100000, 'W') + "\n2 D11 0.1 2.54\n",
                "1 longer than 149", 1},
        Hostile{"BadNumbers", "x Dy 0,1 abc\n1 D10 1e999 2.54\n1 D12 nan 2\n1 D13 0.5 12.7 R\n",
                "3 without a number", 1},
        Hostile{"HundredThousandCodes", ManyCodes(), "99010 with a D code outside", 990}),
    [](const auto& info) { return std::string(info.param.name); });

// A size or a pen width that is no number is refused with its message,
// never taken for 0.
TEST_F(Apertures, SizesAndWidthsThatAreNoNumbersAreRefused) {
    ASSERT_TRUE(Start());
    Run(
        [&](VcApertureDlg* d) {
            const int rows = d->RowCount();
            dd::Type(Child<QLineEdit>(d, 1164), "20");
            dd::Type(Child<QLineEdit>(d, 1165), "wide");
            // The size in millimetres is valid, so the refusal can only come from the word in the
            // inch edit. A good value in one edit must not cover up a bad one in the other.
            dd::Type(Child<QLineEdit>(d, 1166), "1");
            dd::Click(Child<QPushButton>(d, 1167));
            EXPECT_EQ(d->RowCount(), rows);
            EXPECT_TRUE(Saw(62843));
            at::Boxes::Seen().clear();
            dd::Type(Child<QLineEdit>(d, 1165), "1");
            // Starts like a number but is not one as a whole, so reading only its beginning would
            // wrongly give 1.
            dd::Type(Child<QLineEdit>(d, 1166), "1..5");
            d->MmToInch();
            EXPECT_TRUE(Saw(62844));
            EXPECT_EQ(Child<QLineEdit>(d, 1165)->text().toStdString(), "1") << "nothing converted";
        },
        false);
    at::Boxes::Seen().clear();
    dd::Drive<VcColorSettingDlg> drive([](VcColorSettingDlg* d) {
        dd::Click(Child<QCheckBox>(d, 1156));
        // Pen 2 gets a word here instead of a number out of range, and the same message is
        // expected for both.
        dd::Type(Child<QLineEdit>(d, VcColorSettingDlg::EditId(2)), "thin");
        d->CheckWidth(2);
        dd::Click(Child<QPushButton>(d, 2));
        return true;
    });
    Frame()->SendCommand(ID_PEN_COLORS);
    EXPECT_TRUE(Saw(62841));
}

TEST_F(Apertures, AFileOfAnotherKindIsRefused) {
    ASSERT_TRUE(Start());
    const std::string txt = File("board.txt", "1 D11 0.01 0.254\n");
    Run(
        [&](VcApertureDlg* d) {
            // The line in this file is a valid one, so it is the extension that has it refused.
            EXPECT_FALSE(d->ImportFile(txt));
            // The name has the right extension but there is no such file, so this takes the other
            // way out and brings the second message, after the one for the wrong kind.
            EXPECT_FALSE(d->ImportFile((dir_ / "missing.ap").string()));
            EXPECT_EQ(d->RowCount(), 0);
        },
        true);
    ASSERT_EQ(at::Boxes::Seen().size(), 2u);
    EXPECT_EQ(at::Boxes::Seen()[0], "This file is not Aperture File!");
    EXPECT_EQ(at::Boxes::Seen()[1], "error");
}

} // namespace
