// The markup dialogs answered through their controls as a user would, and
// the overlay window that hands its input to the handler table (Qt on the
// offscreen platform).
#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "dvplatform/DvMessageBox.h"
#include "dvpaint/DvPaint.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"
#include "dvui/DvMsg.h"
#include "dvui/DvQt.h"
#include "handlerkit/VcEH.h"
#include "handlerkit/VcEHDB.h"
#include "redpen/VcEHMarkup.h"
#include "redpen/VcMarkupDialogs.h"
#include "MarkupTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Drives modal dialogs without a user: the modal hook takes one queued answer for an opened
// dialog, and the answer fills the controls, presses buttons and reports whether the dialog ended.
// A test queues its answers first, calls the function that opens the dialog, and then checks the
// dialog object, the shared settings and the recorded messages. The dialog objects and vgGVariable
// outlive a single test, so the fixture saves the font and application folder before it and puts
// them back afterwards. The overlay test sends Qt events to a window instead. The QApplication
// made here has to exist before the first widget.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // An application that exists already is left in charge; app_ then stays null and the
        // delete in TearDown does nothing.
        if (QApplication::instance())
            return;
        // Qt reads the platform name while QApplication is constructed, so this has to come first.
        // The 1 replaces a value already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QApplication keeps a reference to argc and uses argv for its whole life, so both are
        // static. The closing null of argv is not counted in argc.
        static int argc = 1;
        static char name[] = "redpen_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};

// GoogleTest owns the environment and deletes it. Registering from the initialiser of a global
// puts it in place before the tests run; the variable itself is not read.
[[maybe_unused]] auto* gEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Gives null when the control is not a T. The answers use the result directly, so the id and the
// type must agree.
template <class T> T* Control(dvui::DvDialog* d, unsigned id) {
    return dynamic_cast<T*>(d->GetDlgItem(id));
}

// The dialogs' answers, in order; each says whether it ended the dialog.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        view_.CreateChild(nullptr, {0, 0, 300, 200}, 0, false);
        table_.viewWnd = &view_;
        // The whole record is copied before single fields change, so TearDown restores the fields
        // that only the font test touches as well.
        keptFont_ = vgGVariable.markupTextFont;
        VS_FONTINFO& font = vgGVariable.markupTextFont;
        // A fixed face, height and weight make the measured text sizes comparable: Extent builds
        // its font from these same settings.
        std::snprintf(font.faceName, sizeof font.faceName, "DejaVu Sans");
        font.height = -16;
        font.weight = 400;
        font.size = 12;
        // The messages' texts come from the resource library, which loads
        // from the application directory: before a test moves it.
        ASSERT_TRUE(vgGVariable.library.GetInstance(VD_PLUGIN_TEXTPACK, 0));
        std::snprintf(keptAppDir_, sizeof keptAppDir_, "%s", vgGVariable.appDirectory);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test has a folder of its own name, emptied first, so an icon left by an earlier run
        // cannot decide whether a default icon is found.
        dir_ = fs::path(DV_TEST_TMP) / "redpen-dialogs" / info->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The hook captures the fixture, so TearDown must clear it before the fixture is
        // destroyed.
        dvui::DvSetModalHook([this](dvui::DvDialog* d) {
            ++opened_;
            // A dialog nobody queued an answer for is still counted, and the hook reports that it
            // did not end it.
            if (answers_.empty())
                return false;
            // The answer is copied out and removed before it runs, so a dialog opened from inside
            // an answer gets the next one in the queue and not the same one again.
            auto answer = answers_.front();
            answers_.erase(answers_.begin());
            return answer(d);
        });
    }
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        vgGVariable.markupTextFont = keptFont_;
        std::snprintf(vgGVariable.appDirectory, sizeof vgGVariable.appDirectory, "%s", keptAppDir_);
    }
    // Queue the answers before the call that opens the dialog: that call returns only when the
    // dialog is over.
    void Answer(std::function<bool(dvui::DvDialog*)> a) { answers_.push_back(std::move(a)); }
    // An application folder that holds the default icon, or not.
    void AppDirectory(bool withIcon) {
        // The resource library comes from the real one, loaded before the
        // folder changes: the dialogs' messages are its strings.
        vgGVariable.library.GetInstance(1, 0);
        std::snprintf(vgGVariable.appDirectory, sizeof vgGVariable.appDirectory, "%s",
                      dir_.c_str());
        // An icon is copied only on request; without it the folder stays empty, because SetUp has
        // just cleared it.
        if (withIcon)
            fs::copy_file(fs::path(DV_SOURCE_DIR) / "markup/resources/hyper.bmp",
                          dir_ / "hyper.bmp", fs::copy_options::overwrite_existing);
    }
    // Presses a button of the dialog; true when that ended it.
    static bool Press(dvui::DvDialog* d, unsigned id) {
        // The result is read straight after this call, so the button's handler must have run by
        // the time it returns.
        d->SendMessage(dvui::WM_COMMAND, id, 0);
        auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(d));
        // A QDialog that has not finished has the result 0. Cancel must therefore leave a nonzero
        // result too, or a cancelled dialog would look as if it were still open.
        return w && w->result() != 0;
    }

    // Declared before table_, so it is destroyed after it and the table's viewWnd stays valid for
    // the table's whole life.
    dvui::DvWnd view_;
    VcEHDB table_;
    fs::path dir_;
    int opened_ = 0;
    // Used from the front, one for each opened dialog.
    std::vector<std::function<bool(dvui::DvDialog*)>> answers_;
    VS_FONTINFO keptFont_{};
    char keptAppDir_[VG_MAX_PATH]{};
};

// The width and height of a line in the font of the settings.
void Extent(const std::string& line, int* w, int* h) {
    const VS_FONTINFO& f = vgGVariable.markupTextFont;
    // Only height, weight and face are carried over, which is enough for the upright font that
    // SetUp chooses.
    dvp::DvLogFont log;
    log.lfHeight = f.height;
    log.lfWeight = f.weight;
    std::snprintf(log.lfFaceName, sizeof log.lfFaceName, "%s", f.faceName);
    // One pixel is enough, since the image only provides a device context to measure with and
    // nothing is drawn.
    dvp::DvImage image(1, 1);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
    dvp::DvFont* font = dvp::DvCreateFontIndirect(&log);
    // The previous font is kept so that it can be selected again before the new one is deleted; a
    // font must not be deleted while a context still uses it.
    dvp::DvFont* old = dc->SelectFont(font);
    dc->GetTextExtent(line.c_str(), static_cast<int>(line.size()), w, h);
    dc->SelectFont(old);
    dvp::DvDeleteObject(font);
}

TEST_F(Dialogs, TheTextDialogMeasuresEveryLineAnEmptyOneAsABlank) {
    mt::Messages messages;
    auto type = [this](const std::string& text) {
        // The text is captured by value because the answer runs later, when the argument of type
        // is gone.
        Answer([text](dvui::DvDialog* d) {
            Control<dvui::DvEdit>(d, 1078)->SetText(text.c_str());
            return Press(d, dvp::IDOK);
        });
    };
    // The closing line break starts a third, empty line. It counts in the height as a single
    // blank.
    type("WWWWWWWW\nab\n");
    EXPECT_EQ(ShowMarkupTextDlg(&table_), 0);
    VcMarkupTextDlg& dlg = VcEHMarkup::TextDlg();
    // The edit control works with plain line feeds, while the accepted text holds carriage return
    // and line feed pairs.
    EXPECT_EQ(dlg.text, "WWWWWWWW\r\nab\r\n");
    int w = 0, h = 0, blankW = 0, blankH = 0;
    Extent("WWWWWWWW", &w, &h);
    Extent(" ", &blankW, &blankH);
    // With a width of 0 the comparison of layout[2] would prove nothing.
    ASSERT_GT(w, 0);
    EXPECT_EQ(dlg.layout[0], 0);
    // The box hangs below its origin, so the height is negative: two lines of 19 and a blank of 19
    // would give -57. The width in layout[2] is that of the widest line.
    EXPECT_EQ(dlg.layout[1], -(2 * h + blankH));
    EXPECT_EQ(dlg.layout[2], w);
    EXPECT_EQ(dlg.layout[3], 0);
    EXPECT_TRUE(messages.Seen().empty()) << messages.All();

    // Opened again it shows the text accepted last; an emptied box says so
    // and keeps the dialog open, and Cancel then keeps the old text.
    Answer([](dvui::DvDialog* d) {
        auto* edit = Control<dvui::DvEdit>(d, 1078);
        EXPECT_EQ(edit->GetText(), "WWWWWWWW\nab\n");
        edit->SetText("");
        EXPECT_FALSE(Press(d, dvp::IDOK));
        return Press(d, dvp::IDCANCEL);
    });
    EXPECT_EQ(ShowMarkupTextDlg(&table_), 1);
    // The count runs over the whole test: one refusal so far, and the second one below makes it 2.
    EXPECT_EQ(messages.Seen().size(), 1u);
    EXPECT_EQ(dlg.text, "WWWWWWWW\r\nab\r\n");

    // More than 250 characters keep it open too.
    Answer([](dvui::DvDialog* d) {
        // 251 is the first length over the limit.
        Control<dvui::DvEdit>(d, 1078)->SetText(std::string(251, 'x').c_str());
        EXPECT_FALSE(Press(d, dvp::IDOK));
        return Press(d, dvp::IDCANCEL);
    });
    EXPECT_EQ(ShowMarkupTextDlg(&table_), 1);
    EXPECT_EQ(messages.Seen().size(), 2u);
    // Three dialogs were opened although buttons were pressed five times; a refused press leaves
    // the same dialog open.
    EXPECT_EQ(opened_, 3);
}

TEST_F(Dialogs, TheTextDialogKeepsTheFontItWasGiven) {
    // Takes the place of the font dialog, changing the record it is handed and returning true for
    // a choice made.
    dvui::DvSetChooseFontHook([](dvp::DvLogFont* font, int* points) {
        std::snprintf(font->lfFaceName, sizeof font->lfFaceName, "DejaVu Serif");
        font->lfHeight = -24;
        font->lfItalic = 1;
        *points = 18;
        return true;
    });
    Answer([](dvui::DvDialog* d) {
        Press(d, 1077);
        Control<dvui::DvEdit>(d, 1078)->SetText("note");
        return Press(d, dvp::IDOK);
    });
    vgGVariable.markupTextFont.color = 0x123456;
    // Read back from the setting, so the later comparison uses the field's own type and value.
    const auto colour = vgGVariable.markupTextFont.color;
    EXPECT_EQ(ShowMarkupTextDlg(&table_), 0);
    // Removed before the checks, so that the hook does not reach into the next test.
    dvui::DvSetChooseFontHook(nullptr);
    const VS_FONTINFO& f = vgGVariable.markupTextFont;
    EXPECT_STREQ(f.faceName, "DejaVu Serif");
    EXPECT_EQ(f.height, -24);
    EXPECT_EQ(f.italic, 1);
    EXPECT_EQ(f.size, 18);
    EXPECT_EQ(f.color, colour) << "the font dialog does not choose the colour";
}

TEST_F(Dialogs, ANewLinkTakesTheDefaultIconAndRefusesABadName) {
    AppDirectory(true);
    mt::Messages messages;
    Answer([](dvui::DvDialog* d) {
        auto* dlg = dynamic_cast<VcMarkupHyperLinkDlg*>(d);
        EXPECT_FALSE(dlg->FollowShown()) << "a new link has nothing to follow";
        // No name, then one too long: both keep the dialog open.
        dlg->SetFields("", "note", 0, "/data/part.dgn", "", "");
        EXPECT_FALSE(Press(d, dvp::IDOK));
        // 51 characters are refused and 50 accepted, which pins the limit from both sides.
        dlg->SetFields(std::string(51, 'n'), "note", 0, "/data/part.dgn", "", "");
        EXPECT_FALSE(Press(d, dvp::IDOK));
        dlg->SetFields(std::string(50, 'n'), "note", 0, "/data/part.dgn", "", "");
        return Press(d, dvp::IDOK);
    });
    EXPECT_EQ(ShowMarkupHyperLinkDlg(&table_), 0);
    // Each refusal gives one message; the accepted name adds none.
    EXPECT_EQ(messages.Seen().size(), 2u) << messages.All();
    VcMarkupHyperLinkDlg& dlg = VcEHMarkup::HyperDlg();
    EXPECT_STREQ(dlg.name.GetString(), std::string(50, 'n').c_str());
    EXPECT_STREQ(dlg.target.GetString(), "/data/part.dgn");
    // The last argument of SetFields was empty, so this path can only come from the application
    // folder.
    EXPECT_STREQ(dlg.iconPath.GetString(), (dir_ / "hyper.bmp").c_str());
    EXPECT_EQ(dlg.iconWidth, 16);
    EXPECT_EQ(dlg.iconHeight, 16);
    EXPECT_EQ(dlg.kind, 0);

    // Cancel: no link, no icon size.
    Answer([](dvui::DvDialog* d) { return Press(d, dvp::IDCANCEL); });
    EXPECT_EQ(ShowMarkupHyperLinkDlg(&table_), 1);
    EXPECT_EQ(dlg.iconWidth, 0);
    // An empty VcString may return null here, and EXPECT_STREQ tells null from an empty string, so
    // both are brought to the same value.
    EXPECT_STREQ(dlg.name.GetString() ? dlg.name.GetString() : "", "");
}

TEST_F(Dialogs, ALinkWithoutTheDefaultIconOrWithABadOneIsHandled) {
    AppDirectory(false);
    mt::Messages messages;
    VcMarkupHyperLinkDlg& dlg = VcEHMarkup::HyperDlg();
    // The dialog object is shared between tests. A path left from an earlier link would count as
    // an icon and hide the case tested here.
    dlg.iconPath = "";
    Answer([](dvui::DvDialog* d) {
        dynamic_cast<VcMarkupHyperLinkDlg*>(d)->SetFields("spec", "", 1, "/usr/bin/true", "-x", "");
        EXPECT_FALSE(Press(d, dvp::IDOK)) << "no icon to show";
        return Press(d, dvp::IDCANCEL);
    });
    EXPECT_EQ(ShowMarkupHyperLinkDlg(&table_), 1);
    EXPECT_EQ(messages.Seen().size(), 1u) << messages.All();

    // A file that is no bitmap does not stop the link; it gets no size.
    std::FILE* f = std::fopen((dir_ / "icon.bmp").c_str(), "wb");
    // The file exists and opens, so only its content can be the reason for the missing size.
    std::fputs("not a bitmap", f);
    std::fclose(f);
    const std::string icon = (dir_ / "icon.bmp").string();
    Answer([icon](dvui::DvDialog* d) {
        dynamic_cast<VcMarkupHyperLinkDlg*>(d)->SetFields("spec", "", 1, "/usr/bin/true", "-x",
                                                          icon);
        return Press(d, dvp::IDOK);
    });
    EXPECT_EQ(ShowMarkupHyperLinkDlg(&table_), 0);
    EXPECT_EQ(dlg.iconWidth, 0);
    EXPECT_EQ(dlg.kind, 1);
    EXPECT_STREQ(dlg.parameters.GetString(), "-x");
}

// A table that records what the dialog asked it to open.
class LinkTable : public VcEHDB {
public:
    short OpenHyperLink(int kind, VcString* target, VcString*) override {
        // A target without text gives null, from which no std::string may be built. For kind 0 the
        // record reads like "0 /data/sheet2.dgn".
        opened = std::to_string(kind) + " " + (target->GetString() ? target->GetString() : "");
        return 0;
    }
    std::string opened;
};

TEST_F(Dialogs, EditModeShowsTheLinkAndFollowsIt) {
    LinkTable table;
    table.viewWnd = &view_;
    VcMarkupHyperLinkDlg& dlg = VcEHMarkup::HyperDlg();
    // The dialog object outlives this local table, so the pointer has to be cleared at the end of
    // the test.
    dlg.table = &table;
    dlg.mode = 1;
    // Set before DoModal; the answer then finds the values in the controls.
    dlg.name = "Drawing";
    dlg.note = "see sheet 2";
    dlg.kind = 0;
    dlg.target = "/data/sheet2.dgn";
    dlg.parameters = "";
    Answer([](dvui::DvDialog* d) {
        auto* link = dynamic_cast<VcMarkupHyperLinkDlg*>(d);
        EXPECT_TRUE(link->FollowShown());
        EXPECT_EQ(Control<dvui::DvEdit>(d, 1104)->GetText(), "Drawing");
        EXPECT_EQ(Control<dvui::DvEdit>(d, 1105)->GetText(), "see sheet 2");
        EXPECT_EQ(Control<dvui::DvEdit>(d, 1114)->GetText(), "/data/sheet2.dgn");
        // This button has to follow the link and also end the dialog with IDOK; the two checks
        // after DoModal cover both.
        return Press(d, 3);
    });
    AppDirectory(true);
    EXPECT_EQ(dlg.DoModal(&view_), dvp::IDOK);
    EXPECT_EQ(table.opened, "0 /data/sheet2.dgn");
    // Mode and table go back to the values for a new link, which the other tests expect of the
    // shared object.
    dlg.table = nullptr;
    dlg.mode = 0;
}

// A tool that counts its deletes.
class Probe : public VcEH {
public:
    Probe(VcEHDB* db, short type) : VcEH(db, type, 0) {}
    short DeleteEntity() override {
        ++deletes;
        return 0;
    }
    short OnLButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint p) override {
        downs.push_back(p);
        return 0;
    }
    short SetMarkupView(void* view) override {
        markupView = view;
        return 0;
    }
    int deletes = 0;
    std::vector<dvui::DvPoint> downs;
    void* markupView = nullptr;
};

// sendEvent delivers at once, so the event may live on the stack and the counters can be read as
// soon as this returns.
void Key(dvui::DvWnd* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(dvui::DvClientWidget(w), &press);
}

TEST_F(Dialogs, TheOverlayHandsItsInputToTheTable) {
    view_.MoveWindow(0, 0, 300, 200);
    dvui::DvWnd* overlay = CreateMarkupView(&view_, &table_);
    ASSERT_TRUE(overlay);
    // Without a parent window no overlay is made.
    EXPECT_EQ(CreateMarkupView(nullptr, &table_), nullptr);
    auto* line = new Probe(&table_, VD_MRK_EH_LINE);
    table_.activeEH = line;
    QWidget* w = dvui::DvClientWidget(overlay);
    // Position and global position must describe the same point. The first LeftButton is the one
    // that changed, the second the set held down.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(40, 30), w->mapToGlobal(QPointF(40, 30)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    ASSERT_EQ(line->downs.size(), 1u);
    EXPECT_EQ(line->downs[0].x, 40);
    EXPECT_EQ(line->downs[0].y, 30);
    // The tool has been told its window by the time the click is handled.
    EXPECT_EQ(line->markupView, overlay);
    // Delete means something to the select tool only.
    Key(overlay, Qt::Key_Delete);
    EXPECT_EQ(line->deletes, 0);
    auto* select = new Probe(&table_, VD_MRK_EH_SELECT);
    // The table points to the new tool before the old one is deleted, so activeEH does not name a
    // deleted object.
    table_.activeEH = select;
    delete line;
    Key(overlay, Qt::Key_Delete);
    EXPECT_EQ(select->deletes, 1);
    // Deleted while the view and the table it works with still exist.
    delete overlay;
}

} // namespace
