// The view's print set-up driven as a user drives it: the area and scale
// and the header reach the printed PDF (read back with poppler), Cancel
// drops what was changed, pen width sets are kept as files and read back.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <fstream>

#include "corvane/VcFile.h"
#include "flatwork/VcLine.h"

#include "dvui/DvDraw.h"
#include "dravelin_view/VcView.h"
#include "FrameFixture.h"
#include "DialogDrive.h"
#include "PrintTestSupport.h"
#include "dravelin_docframe/VcDialogKit.h"
#include "dravelin_docframe/VcPrintSetupDlg.h"

namespace {

using dd::Child;
using namespace pt;

// Drives the set-up window that a view owns. The window is opened by command and stays up while
// the test goes on, so the test works on its controls directly and reads its fields between
// clicks.
class PrintSetup : public at::FrameFixture {
protected:
    // Gives null when the view has no set-up window or one of another class, so callers assert the
    // result before using it. The same object serves again when the command is sent a second time.
    VcPrintSetupDlg* Open(VcView* v) {
        v->SendCommand(ID_SHOW_PRINT_SETUP);
        return dynamic_cast<VcPrintSetupDlg*>(v->printAreaWindow);
    }
    // The result is set to -1 before the command, so a print that never reports can be told from
    // one that reports 0. The view's path is a fixed array, and snprintf cuts a path that does not
    // fit instead of running past it.
    short PrintTo(VcView* v, const path& pdf) {
        std::snprintf(v->printOutputPath, sizeof v->printOutputPath, "%s", pdf.c_str());
        host_.printResult = -1;
        v->SendCommand(dvui::ID_FILE_PRINT_DIRECT);
        return host_.printResult;
    }
    // Compares whole texts: a message that only contains the string of this id does not count.
    bool Saw(unsigned id) const {
        const std::string text = dvui::DvLoadString(id);
        return std::find(at::Boxes::Seen().begin(), at::Boxes::Seen().end(), text) !=
               at::Boxes::Seen().end();
    }
};

TEST_F(PrintSetup, ScaleAndHeaderReachThePaper) {
    // A drawing of a 100 mm line along y = 0 and one of 50 mm along x = 50.
    VcView* v = OpenView("type 9\ngdi\n", "scale.igs");
    ASSERT_NE(v, nullptr);
    auto* doc = static_cast<VcFile*>(v->model.files.GetHead());
    doc->AddEntity(new VcLine(VcPoint2D(0, 0), VcPoint2D(100, 0)));
    doc->AddEntity(new VcLine(VcPoint2D(50, 0), VcPoint2D(50, 50)));
    // The order goes from the inside out once the lines are in: the file's box, then the model's,
    // and last the view, which is handed the model's finished box. Starting the view earlier would
    // give it a box without the new lines.
    doc->SetMBox();
    v->model.SetMBox();
    v->gl.view.InitData(v->model.mbox);
    // Fixed before the window is opened, because the measurements further down are taken against
    // an A4 page standing upright.
    v->printPaper = 9;
    v->printOrientation = 1;
    VcPrintSetupDlg* d = Open(v);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsWindowVisible());
    ASSERT_EQ(d->tabs->count(), 3);
    QWidget* coords = d->coords.widget;
    // The scale counts only with its radio button chosen. After Apply the two controls are read
    // back as scaleFlag 1 and scale 2.0.
    dd::Click(Child<QRadioButton>(coords, 1048));
    dd::Type(Child<QLineEdit>(coords, 1049), "2");
    QWidget* hf = d->headerFooter.widget;
    Child<QCheckBox>(hf, 1338)->click();
    dd::Type(Child<QLineEdit>(hf, 1054), "Sheet");
    dd::Choose(Child<QComboBox>(hf, 1059), 0); // "&f"
    // Apply joins the typed text and the chosen code into "Sheet&f". The code is stored
    // unexpanded; the file's name takes its place only in the printed page.
    dd::Click(Child<QPushButton>(d, 1053));    // Apply
    ASSERT_NE(host_.headerFooter, nullptr);
    EXPECT_EQ(std::string(host_.headerFooter->headerText.GetString()), "Sheet&f");
    EXPECT_EQ(d->scaleFlag, 1);
    EXPECT_EQ(d->scale, 2.0);
    // OK hides the window without destroying it, which is why its members can still be read
    // afterwards.
    dd::Click(Child<QPushButton>(d, 1));
    EXPECT_FALSE(d->IsWindowVisible());

    const path pdf = dir_ / "scaled.pdf";
    ASSERT_EQ(PrintTo(v, pdf), 0) << (at::Boxes::Seen().empty() ? "" : at::Boxes::Seen()[0]);
    constexpr int kDpi = 600;
    // The box (0..100, 0..50) at twice its size in the middle of the paper.
    const double lineY = kA4.h / 2 + 25.0 * 2;
    // The middle of the box is at y = 25, so the line at y = 0 lies 25 mm below it, or 50 mm at
    // scale 2. On a page 297 mm high that is 148.5 + 50 = 198.5 mm from the top. The strip takes 3
    // mm on either side and so leaves the header out.
    Gray line = Render(pdf, 1, kDpi, 0, lineY - 3, kA4.w, 6);
    ASSERT_GT(line.width, 0);
    // 100 mm at scale 2 gives 200 mm. One pixel at 600 dpi is about 0.042 mm, so the tolerance
    // allows a little over two pixels.
    EXPECT_NEAR(WidestRow(line, kDpi), 200.0, 0.1);
    std::string words;
    for (const Word& w : Words(pdf, 1))
        words += w.text + " ";
    // A search backwards from position 0 can match only at the start, so this asks that the
    // header's text come first among the page's words.
    EXPECT_EQ(words.rfind("Sheet", 0), 0u) << words;
    EXPECT_NE(words.find("scale.igs"), std::string::npos) << "&f, the file" << words;
}

TEST_F(PrintSetup, CancelDropsWhatChangedAndOkChecksTheScale) {
    VcView* v = OpenView("line 0 0 0 10 10 0\n", "c.igs");
    ASSERT_NE(v, nullptr);
    VcPrintSetupDlg* d = Open(v);
    ASSERT_NE(d, nullptr);
    QWidget* coords = d->coords.widget;
    dd::Click(Child<QRadioButton>(coords, 1048));
    // The upper limit itself is allowed; 10.01 further down is the first step beyond it.
    dd::Type(Child<QLineEdit>(coords, 1049), "10.0");
    dd::Click(Child<QPushButton>(d, 1));
    EXPECT_FALSE(d->IsWindowVisible()) << "10 is accepted";
    EXPECT_EQ(d->scale, 10.0);

    v->SendCommand(ID_SHOW_PRINT_SETUP);
    // The page pointer taken at the first opening is still good, since reopening shows the same
    // window with the same controls.
    dd::Type(Child<QLineEdit>(coords, 1049), "10.01");
    dd::Click(Child<QPushButton>(d, 1));
    EXPECT_TRUE(d->IsWindowVisible());
    EXPECT_TRUE(Saw(62847));
    // Typed over the refused value and then cancelled, so the 10.0 that the earlier OK stored must
    // survive both.
    dd::Type(Child<QLineEdit>(coords, 1049), "0.05");
    dd::Click(Child<QPushButton>(d, 2)); // Cancel
    EXPECT_FALSE(d->IsWindowVisible());
    EXPECT_EQ(d->scale, 10.0) << "Cancel leaves the applied scale";
    EXPECT_EQ(d->scaleFlag, 1);

    // The window's corners: typed as well as picked.
    v->SendCommand(ID_SHOW_PRINT_SETUP);
    dd::Click(Child<QRadioButton>(coords, 1040));
    EXPECT_TRUE(Child<QLineEdit>(coords, 1041)->isEnabled());
    // Edits 1041 to 1046 take x, y and z of the first corner and then of the second. Index 4 is
    // therefore edit 1045, the second corner's y, and its 9 is what corner2.y must hold.
    const double typed[6] = {1, 2, 0, 8, 9, 0};
    for (int i = 0; i < 6; ++i)
        dd::Type(Child<QLineEdit>(coords, 1041 + i), vk::Fixed(typed[i], 1));
    dd::Type(Child<QLineEdit>(coords, 1049), "1");
    dd::Click(Child<QPushButton>(d, 1053));
    EXPECT_EQ(d->areaMode, 1);
    EXPECT_EQ(d->corner1.x, 1.0);
    EXPECT_EQ(d->corner2.y, 9.0);
    d->OnCancel();
}

// Text that is no number is refused with a word where the set-up takes a
// number: a corner of the window and a pen's width; neither becomes 0.
TEST_F(PrintSetup, TextThatIsNoNumberIsRefusedNotTakenForZero) {
    VcView* v = OpenView("line 0 0 0 10 10 0\n", "z.igs");
    ASSERT_NE(v, nullptr);
    VcPrintSetupDlg* d = Open(v);
    ASSERT_NE(d, nullptr);
    QWidget* coords = d->coords.widget;
    dd::Click(Child<QRadioButton>(coords, 1040));
    // Only the second corner's y is bad. The other five are valid numbers, so the single message
    // has to quote "nine".
    for (int i = 0; i < 6; ++i)
        dd::Type(Child<QLineEdit>(coords, 1041 + i), i == 4 ? "nine" : "3");
    dd::Click(Child<QPushButton>(d, 1053));
    ASSERT_EQ(at::Boxes::Seen().size(), 1u);
    EXPECT_EQ(at::Boxes::Seen()[0],
              "The corners of the print area must be numbers: \"nine\" is none.");
    // The mode would be 1 if the corners had been taken over, as happens when six numbers are
    // applied. One bad corner therefore holds back the whole page, not just its own field.
    EXPECT_NE(d->areaMode, 1) << "nothing was applied";
    dd::Click(Child<QPushButton>(d, 1));
    EXPECT_TRUE(d->IsWindowVisible()) << "OK is refused as well";

    // The refused OK has added a message of its own, and the count below must start from nothing.
    at::Boxes::Seen().clear();
    QTableWidget* pens = d->pens.list;
    ASSERT_NE(pens, nullptr);
    ASSERT_GT(pens->rowCount(), 0);
    // Widths are indexed by pen number and not by row, because sorting can move a pen to another
    // row. The number is therefore read from the row's first cell.
    const int pen = pens->item(0, 0)->text().toInt();
    const double width = d->pens.widths[size_t(pen)];
    const QString shown = pens->item(0, 2)->text();
    // Setting the text raises the table's change signal at once, so the page has already judged
    // the value when this returns. Putting the old text back changes the cell again, yet only one
    // message may appear.
    pens->item(0, 2)->setText(QStringLiteral("thick"));
    EXPECT_EQ(d->pens.widths[size_t(pen)], width);
    EXPECT_EQ(pens->item(0, 2)->text(), shown) << "the width shown is put back";
    ASSERT_EQ(at::Boxes::Seen().size(), 1u);
    EXPECT_EQ(at::Boxes::Seen()[0], "\"thick\" is not a number: the pen keeps its width.");
    d->OnCancel();
}

TEST_F(PrintSetup, ACompareViewIsNotPrinted) {
    VcView* v = OpenView("line 0 0 0 10 10 0\n", "p.igs");
    ASSERT_NE(v, nullptr);
    VcPrintSetupDlg* d = Open(v);
    ASSERT_NE(d, nullptr);
    // Set by hand to make this a compare view without opening a second drawing. It is put back
    // straight after the click, before anything is checked.
    v->linkedCount = 2;
    host_.printResult = -1;
    dd::Click(Child<QPushButton>(d, 1275));
    v->linkedCount = 0;
    EXPECT_TRUE(Saw(62951));
    EXPECT_EQ(host_.printResult, -1) << "nothing printed";
}

// The first member becomes part of the test's name, where gtest takes only letters, digits and
// underscores, so the awkward text is kept apart in the second.
struct PenName {
    const char* name;
    std::string given;
    bool written;
};

class PenWidthNames : public PrintSetup, public ::testing::WithParamInterface<PenName> {};

TEST_P(PenWidthNames, NamesStayInTheirFolder) {
    const PenName& n = GetParam();
    VcView* v = OpenView("line 0 0 0 10 10 0\n", "n.igs");
    ASSERT_NE(v, nullptr);
    VcPrintSetupDlg* d = Open(v);
    ASSERT_NE(d, nullptr);
    const std::string cwd = at::fs::current_path().string();
    // The name is handed over directly, as if the user had entered it, so that names a dialog
    // might hold back reach the page's own check.
    d->pens.OnSaveNew(&n.given);
    EXPECT_EQ(at::fs::current_path().string(), cwd) << "the current folder stays";
    const path file = path(VgPenWidthFolder()) / (n.given + ".wps");
    // A name with a slash would lead to a file outside the folder or below it, so such a name
    // counts as not written here whatever lies at that path. The search further down looks for
    // strays.
    EXPECT_EQ(n.written, at::fs::is_regular_file(file) && n.given.find('/') == std::string::npos);
    EXPECT_EQ(n.written, at::Boxes::Seen().empty());
    std::vector<std::string> made;
    // Searches the whole test folder, so a file written one level up by "../up" would be found and
    // its parent would not match.
    for (const auto& e : at::fs::recursive_directory_iterator(dir_))
        if (e.path().extension() == ".wps")
            made.push_back(e.path().parent_path().string());
    for (const std::string& m : made)
        EXPECT_EQ(m, VgPenWidthFolder());
}

// Thirty characters are the most a name may have and thirty-one are refused. The others are an
// empty name, ways out of the folder and a control character.
INSTANTIATE_TEST_SUITE_P(Names, PenWidthNames,
                         ::testing::Values(PenName{"Thirty", std::string(30, 'a'), true},
                                           PenName{"ThirtyOne", std::string(31, 'a'), false},
                                           PenName{"Empty", "", false},
                                           PenName{"Up", "../up", false},
                                           PenName{"Slash", "a/b", false},
                                           PenName{"Dots", "..", false},
                                           PenName{"Control", "a\tb", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintSetup, PenWidthFilesRoundTrip) {
    VcView* v = OpenView("line 0 0 0 10 10 0\n", "w.igs");
    ASSERT_NE(v, nullptr);
    VcPrintSetupDlg* d = Open(v);
    ASSERT_NE(d, nullptr);
    VcPenWidthPage& pens = d->pens;
    QTableWidget* list = pens.list;
    ASSERT_NE(list, nullptr);
    // Typed widths: a negative one and an empty cell are 0.00.
    list->item(3, 2)->setText("0.5");
    // Unlike a word, which is refused with a message, a negative number or an empty cell is turned
    // into 0.00 without one.
    list->item(4, 2)->setText("-1");
    list->item(5, 2)->setText("");
    EXPECT_EQ(list->item(4, 2)->text().toStdString(), "0.00");
    EXPECT_EQ(list->item(5, 2)->text().toStdString(), "0.00");
    EXPECT_EQ(pens.changed, 1);
    const std::string name = "thin";
    pens.OnSaveNew(&name);
    const std::string text = dd::ReadFile(VgPenWidthFolder() + "/thin.wps");
    // The first line has 17 characters, and with its line end that makes 18.
    EXPECT_EQ(text.substr(0, 18), "PEN WIDTH SETTING\n");
    EXPECT_NE(text.find("\n3 0.50\n"), std::string::npos);
    EXPECT_NE(text.find("\n4 0.00\n"), std::string::npos);
    // One heading and one line for each of the pens 0 to 255 make 257 line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 257);

    // A file of another program's making: pen 300 changes nothing, pen 7 is
    // read; a file of another kind is refused.
    std::ofstream(VgPenWidthFolder() + "/other.wps")
        << "PEN WIDTH SETTING\n300 5\n7 0.35\n8 1e999\n";
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // page reads it.
    std::ofstream(VgPenWidthFolder() + "/wrong.wps") << "SOMETHING ELSE\n7 9\n";
    pens.OnFileChosen("other");
    EXPECT_EQ(pens.widths[7], 0.35);
    // Loading a set changes only the pens it names. Pen 3 is not in the file and keeps the 0.5
    // typed above.
    EXPECT_EQ(pens.widths[3], 0.5);
    EXPECT_EQ(pens.fileName, "other");
    pens.OnFileChosen("wrong");
    EXPECT_EQ(pens.widths[7], 0.35);
    EXPECT_EQ(pens.fileName, "other");
    double widths[256] = {};
    // Names are passed without folder or extension, and the array needs room for 256 widths
    // because it is filled by pen number.
    ASSERT_TRUE(VgReadPenWidthFile("thin", widths));
    EXPECT_EQ(widths[3], 0.5);

    // Sorting by number: descending first, then ascending.
    pens.OnColumnClicked(0);
    EXPECT_EQ(list->item(0, 0)->text().toStdString(), "255");
    // This second click also puts pen n back in row n, on which the look at row 10 further down
    // relies.
    pens.OnColumnClicked(0);
    EXPECT_EQ(list->item(0, 0)->text().toStdString(), "0");

    // OK saves the page into the settings; deleting the last files empties
    // the widths and disables the buttons.
    dd::Click(Child<QPushButton>(d, 1));
    EXPECT_EQ(vgGVariable.printPenWidth[7], 0.35);
    EXPECT_EQ(std::string(vgGVariable.printPenText), "other");
    v->SendCommand(ID_SHOW_PRINT_SETUP);
    // Ends only because each deletion takes the chosen entry out of the list. The index is set
    // anew each time, since the entry that held it is gone.
    while (pens.files->count() > 0) {
        pens.files->setCurrentIndex(0);
        pens.OnDelete();
    }
    EXPECT_FALSE(Child<QPushButton>(pens.widget, 1068)->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(pens.widget, 1069)->isEnabled());
    EXPECT_EQ(list->item(10, 2)->text().toStdString(), "0.00");
    // Both were written straight to the folder behind the page's back, so they had no entry to be
    // chosen and deleted.
    EXPECT_EQ(VgPenWidthFiles(), (std::vector<std::string>{"other", "wrong"}))
        << "the files the list did not show stay";
    d->OnCancel();
}

} // namespace
