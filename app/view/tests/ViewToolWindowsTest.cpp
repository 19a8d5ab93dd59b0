// The view and the application's tool windows, dialogs and conference, with
// stand-ins for them: which model enables which command, what each command
// tells its window, and how the windows follow the focus and let go of a
// view that releases its model.
#include <gtest/gtest.h>

#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSlider>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VgGVariable.h"

#include "ViewFixture.h"
#include "VcTransparencyDlg.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace {

// Fakes of the tool window hosts that keep what they are told in plain fields, and tests that read
// those fields after a command or a change of focus. Windows puts pointers to the fakes into the
// set shared by the fixture's hosts, and Dialogs puts in a factory that records its requests; both
// take them out again when the test body ends. A test opens a view, sets model fields such as
// fileType or dimKind by hand, sends the command and compares the fakes. The transparency slider
// test installs no fake, so that the command makes the real dialog. The conference flag is global
// and is reset after each test.
template <class Base> struct Fake : Base {
    bool shown = false;
    VcView* view = nullptr;
    bool IsShown() const override { return shown; }
    void Show(bool on) override { shown = on; }
    VcView* ShownView() const override { return view; }
    void SetShownView(VcView* v) override { view = v; }
};
struct Section : Fake<VcSectionHost> {
    // A count and not a flag, so that a test can tell one refresh from two.
    int refreshed = 0;
    void Refresh() override { ++refreshed; }
};
struct Transparency : Fake<VcTransparencyHost> {
    int sliders = 0;
    short flag = 0;
    void UpdateSlider() override { ++sliders; }
    void SetShownFlag(short f) override { flag = f; }
};
struct Transform : Fake<VcTransformHost> {};
struct Trace : Fake<VcTraceHost> {
    std::string title;
    bool enabled = false;
    int suspended = 0;
    void SetTitle(const std::string& t) override { title = t; }
    void Enable(bool on) override { enabled = on; }
    void SuspendWorker() override { ++suspended; }
};
struct MeasureOptions : Fake<VcMeasureOptionsHost> {
    std::string title;
    bool enabled = false;
    void SetTitle(const std::string& t) override { title = t; }
    void Enable(bool on) override { enabled = on; }
};
struct MeasureResult : Fake<VcMeasureResultHost> {
    VcView* first = nullptr;
    VcView* second = nullptr;
    std::vector<VcView*> forgotten;
    VcView* FirstPickView() const override { return first; }
    VcView* SecondPickView() const override { return second; }
    // The call is recorded even when the view holds neither pick, and both picks are tested apart
    // because the same view may hold both.
    void ForgetView(VcView* v) override {
        forgotten.push_back(v);
        if (first == v)
            first = nullptr;
        if (second == v)
            second = nullptr;
    }
};
struct Conference : VcConferenceHost {
    bool dialog = false;
    dvui::DvWnd* madeOn = nullptr;
    int shows = 0, leaves = 0;
    bool HasDialog() const override { return dialog; }
    bool CreateDialog(dvui::DvWnd* main) override {
        madeOn = main;
        // Assigns and returns true in one go: from now on HasDialog() answers true, which is what
        // keeps a second start command from making another dialog.
        return dialog = true;
    }
    void ShowDialog() override { ++shows; }
    void Leave() override { ++leaves; }
};

// The dialogs the view asked for, and whether each was run.
struct Dialogs {
    struct Made {
        unsigned resource;
        VcView* view;
        bool run = false;
    };
    std::vector<Made> made;
    struct Dialog : VcModalDialog {
        // Points into the vector of the enclosing Dialogs, so it dangles once that vector is
        // cleared or reallocated; a dialog must be done before either happens.
        Made* record;
        explicit Dialog(Made* m) : record(m) {}
        int DoModal() override {
            record->run = true;
            return 1;
        }
    };
    explicit Dialogs(VcToolWindows& set) : set(set) {
        // The dialogs hold pointers to elements of this vector, so it must not grow past its
        // reserved room while one is alive. Sixteen entries fit between two calls of clear(),
        // which keeps the capacity.
        made.reserve(16);
        set.dialogs = [this](unsigned resource, VcView* view) {
            // The run flag is left out here and starts as false; only DoModal() sets it, so a
            // dialog that was made but not run can be told apart.
            made.push_back({resource, view});
            return std::make_unique<Dialog>(&made.back());
        };
    }
    // The factory captured this object's address, and the set lives longer than the object, so the
    // factory has to go with it.
    ~Dialogs() { set.dialogs = nullptr; }
    VcToolWindows& set;
};

// Every window installed in the application's set for one test.
struct Windows {
    Section section;
    Transparency transparency;
    Transform transform;
    Trace trace;
    MeasureOptions measureOptions;
    MeasureResult measureResult;
    Conference conference;
    explicit Windows(VcToolWindows& set) : set(set) {
        set.section = &section;
        set.transparency = &transparency;
        set.transform = &transform;
        set.trace = &trace;
        set.measureOptions = &measureOptions;
        set.measureResult = &measureResult;
        set.conference = &conference;
    }
    // The fakes die with this object while the set belongs to the fixture. Locals of a test body
    // are destroyed before TearDown() runs, so the fixture's own clean-up already meets null
    // pointers here. A new fake needs a line in both the constructor and this destructor.
    ~Windows() {
        set.section = nullptr;
        set.transparency = nullptr;
        set.transform = nullptr;
        set.trace = nullptr;
        set.measureOptions = nullptr;
        set.measureResult = nullptr;
        set.conference = nullptr;
    }
    VcToolWindows& set;
};

class ToolWindows : public at::ViewFixture {
protected:
    void TearDown() override {
        // Runs even when an ASSERT ended the test early, so a conference flag left at 1 cannot
        // disable the start command in the next test.
        vgGVariable.conference = 0;
        ViewFixture::TearDown();
    }
    // The tool windows the fixture's hosts share.
    VcToolWindows& Set() { return windows_; }
    // Looks for the whole text, not a part of it. The list is static and grows over the program's
    // run, so a test that expects no message has to clear it first.
    static bool Seen(const std::string& text) {
        const auto& seen = at::Boxes::Seen();
        return std::find(seen.begin(), seen.end(), text) != seen.end();
    }
};

// Used as the 3D model; the next text is the 2D drawing, which the section command answers with
// its message about 3D models, and the third is the tool path of type 44.
const char* const k3D = "line -50 -30 -10 50 30 10\n";
const char* const k2D = "type 9\ngdi\nline -50 -20 0 50 20 0\n";
const char* const kToolPath = "type 44\nline 0 0 0 10 10 10\n";

TEST_F(ToolWindows, EachCommandIsEnabledByTheModelItShows) {
    VcView* v = OpenView(k3D, "rules.igs");
    ASSERT_TRUE(v);
    // The shaded mode of the table below. In mode 1 the same 3D model has the transparency command
    // disabled, and the check made before the windows are installed would fail.
    v->gl.renderMode = 3;
    // Without the application's windows and dialogs the commands wait; the
    // section and transparency windows are made when first asked for.
    for (unsigned id : {ID_FILE_INFORMATION, ID_VIEW_TABS, ID_CONFERENCE_START})
        EXPECT_FALSE(at::Enabled(v, id)) << id;
    EXPECT_TRUE(at::Enabled(v, ID_SECTION_WINDOW));
    EXPECT_TRUE(at::Enabled(v, ID_TRANSPARENCY));
    // With the windows and the factory in place, the model, the view and the conference flag
    // decide the rows that follow.
    Windows w(Set());
    Dialogs dialogs(Set());
    // The loop overwrites both fields on the loaded model; the last lines of the test put them
    // back.
    const short type = v->model.fileType, kind = v->model.dimKind;
    struct Case {
        const char* what;
        unsigned command;
        short type, kind, render, linked;
        uint32_t page;
        short conference;
        bool enabled;
    };
    // Rows that differ in a single value show what that value decides: type 8 with kind 1 has the
    // view tabs on page 1 and not on page 2, and a type 44 path loses its trace when the linked
    // count goes from 0 to 2.
    const Case cases[] = {
        {"transparency, shaded 3D", ID_TRANSPARENCY, 9, 4, 3, 0, 1, 0, true},
        {"transparency, wire frame", ID_TRANSPARENCY, 9, 4, 1, 0, 1, 0, false},
        {"transparency, 2D", ID_TRANSPARENCY, 9, 1, 3, 0, 1, 0, false},
        {"section, 3D", ID_SECTION_WINDOW, 9, 4, 1, 0, 1, 0, true},
        {"section, facets", ID_SECTION_WINDOW, 9, 5, 1, 0, 1, 0, true},
        {"section, tool path", ID_SECTION_WINDOW, 44, 4, 1, 0, 1, 0, false},
        {"section, 2D", ID_SECTION_WINDOW, 9, 1, 1, 0, 1, 0, false},
        {"trace, tool path", ID_TRACE_TOOL_PATH, 44, 4, 1, 0, 1, 0, true},
        {"trace, two linked views", ID_TRACE_TOOL_PATH, 44, 4, 1, 2, 1, 0, false},
        {"trace, other 3D", ID_TRACE_TOOL_PATH, 9, 4, 1, 0, 1, 0, false},
        {"information, 2D", ID_FILE_INFORMATION, 2, 1, 1, 0, 1, 0, true},
        {"information, 3D at the root", ID_FILE_INFORMATION, 2, 4, 1, 0, 1, 0, true},
        {"information, office document", ID_FILE_INFORMATION, 60, 3, 1, 0, 1, 0, false},
        {"information, a 2D type without it", ID_FILE_INFORMATION, 9, 1, 1, 0, 1, 0, false},
        {"information, picture", ID_FILE_INFORMATION, 2, 2, 1, 0, 1, 0, false},
        {"information, container", ID_FILE_INFORMATION, 2, 1, 1, 2, 1, 0, false},
        {"view tabs, 3D", ID_VIEW_TABS, 9, 4, 1, 0, 1, 0, true},
        {"view tabs, type 8 page 1", ID_VIEW_TABS, 8, 1, 1, 0, 1, 0, true},
        {"view tabs, type 8 page 2", ID_VIEW_TABS, 8, 1, 1, 0, 2, 0, false},
        {"view tabs, 2D", ID_VIEW_TABS, 9, 1, 1, 0, 1, 0, false},
        {"conference start, out", ID_CONFERENCE_START, 9, 4, 1, 0, 1, 0, true},
        {"conference start, in", ID_CONFERENCE_START, 9, 4, 1, 0, 1, 1, false},
        {"conference leave, out", ID_CONFERENCE_LEAVE, 9, 4, 1, 0, 1, 0, false},
        {"conference leave, in", ID_CONFERENCE_LEAVE, 9, 4, 1, 0, 1, 1, true},
    };
    // Each row writes all six inputs, so no row depends on the one before it, and EXPECT with the
    // row's name lets the remaining rows run after a failure.
    for (const Case& c : cases) {
        v->model.fileType = c.type;
        v->model.dimKind = c.kind;
        v->model.curPage = c.page;
        v->gl.renderMode = c.render;
        v->linkedCount = c.linked;
        vgGVariable.conference = c.conference;
        EXPECT_EQ(at::Enabled(v, c.command), c.enabled) << c.what;
    }
    // The last row leaves the conference flag at 1. The other two fields already hold these
    // values, but setting them keeps the checks below independent of rows added at the end of the
    // table.
    v->linkedCount = 0;
    v->model.curPage = 1;
    vgGVariable.conference = 0;

    // For a 3D model the information is about a whole document: the host's
    // file selection must stand for one.
    v->model.fileType = 2;
    v->model.dimKind = 4;
    at::TestHost* host = HostOf(v);
    host->fileSelectionIsDocument = false;
    EXPECT_FALSE(at::Enabled(v, ID_FILE_INFORMATION));
    host->fileSelectionIsDocument = true;
    EXPECT_TRUE(at::Enabled(v, ID_FILE_INFORMATION));
    v->model.dimKind = 1;
    host->fileSelectionIsDocument = false;
    EXPECT_TRUE(at::Enabled(v, ID_FILE_INFORMATION)) << "2D drawings whatever the selection";
    v->model.fileType = type;
    v->model.dimKind = kind;
}

TEST_F(ToolWindows, TheSectionWindowShowsFor3DModelsAndTheHostYieldsItsWorkspace) {
    Windows w(Set());
    VcView* flat = OpenView(k2D, "flat.igs");
    ASSERT_TRUE(flat);
    flat->SendCommand(ID_SECTION_WINDOW);
    EXPECT_TRUE(Seen("This tool works on 3D models only."));
    // The 2D drawing gets the message and is still handed to the window as its view.
    EXPECT_EQ(w.section.view, flat);
    // Put back by hand, so that the shown flag checked further down can only come from what
    // happens after this point.
    w.section.shown = false;

    // A 3D model: the window shows for it, and its host gives the section
    // window the room of its workspace bar.
    at::Boxes::Seen().clear();
    VcView* v = OpenView(k3D, "solid.igs");
    ASSERT_TRUE(v);
    v->SendCommand(ID_SECTION_WINDOW);
    EXPECT_TRUE(at::Boxes::Seen().empty());
    EXPECT_TRUE(w.section.shown);
    EXPECT_EQ(w.section.view, v);
    // The counter is not reset between the two commands, so 2 is the total since the fake was
    // installed and not the work of the second command alone.
    EXPECT_EQ(w.section.refreshed, 2);
    EXPECT_EQ(HostOf(v)->workspaceYields, 1);
}

TEST_F(ToolWindows, TransparencyAndTraceShowTheirDialogsForTheView) {
    Windows w(Set());
    VcView* v = OpenView(kToolPath, "path.igs");
    ASSERT_TRUE(v);
    v->SendCommand(ID_TRANSPARENCY);
    EXPECT_EQ(w.transparency.view, v);
    EXPECT_EQ(w.transparency.sliders, 1);
    EXPECT_EQ(w.transparency.flag, 1);
    EXPECT_TRUE(w.transparency.shown);

    v->SendCommand(ID_TRACE_TOOL_PATH);
    EXPECT_EQ(v->model.traceShown, 1);
    EXPECT_EQ(w.trace.view, v);
    EXPECT_TRUE(w.trace.shown);
    EXPECT_EQ(w.trace.title, "Tool path trace [" + v->FrameTitle() + "]");
    // With an empty frame title the comparison above would pass on a bare "[]" and prove little.
    EXPECT_FALSE(v->FrameTitle().empty());

    // Not a tool path: nothing.
    VcView* other = OpenView(k3D, "other.igs");
    ASSERT_TRUE(other);
    // Assigns fresh values into the same object, so the set's pointer stays valid. It wipes the
    // first view's trace and anything that opening the second view did, which makes a null view
    // below proof that the command did nothing.
    w.trace = Trace();
    other->SendCommand(ID_TRACE_TOOL_PATH);
    EXPECT_EQ(other->model.traceShown, 0);
    EXPECT_EQ(w.trace.view, nullptr);
    EXPECT_FALSE(w.trace.shown);
}

// The transparency window, made by the command and driven by its slider:
// the whole model and every document, or one document of it; the model's
// transparent drawing starts below 99 and ends only when the window closes.
TEST_F(ToolWindows, TheTransparencySliderSetsTheModelOrOneDocument) {
    // No Windows object here: the transparency entry of the set must be empty for the command to
    // create the real dialog.
    VcView* v = OpenView(k3D, "glass1.igs");
    ASSERT_TRUE(v);
    // Loads a second file into the same view. It goes to the tail of the model's list, so the head
    // is glass1 and the tail glass2.
    ASSERT_EQ(HostOf(v)->Load(Model("glass2.igs", k3D)), 0);
    ASSERT_EQ(v->model.files.GetSize(), 2);
    auto* one = static_cast<VcFile*>(v->model.files.GetHead());
    auto* two = static_cast<VcFile*>(v->model.files.GetTail());
    v->gl.renderMode = 3;
    v->SendCommand(ID_TRANSPARENCY);
    // Gives null both when the set is still empty and when it holds some other host, and the
    // ASSERT then stops the test before the dialog is used.
    auto* dlg = dynamic_cast<VcTransparencyDlg*>(Set().transparency);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_EQ(dlg->ShownView(), v);
    auto* slider = qobject_cast<QSlider*>(dvui::DvFrameWidget(&dlg->slider));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 100);

    struct Step {
        int to;              // where the thumb goes; -1: one line left
        float value;         // every document's and the model's
        uint8_t transparent; // every document's flag
        short drawing;       // the model's flag
    };
    // The order of the steps matters, since the drawing flag stays once set. At 99 the documents
    // turn transparent but drawing stays 0; 98 is the first position below 99 and sets it; back at
    // 100 the documents' flags drop to 0 while drawing stays 1. The key then moves one line of 4,
    // from 100 to 96.
    for (const Step& c : {Step{99, 0.99f, 1, 0}, Step{100, 1.0f, 0, 0}, Step{98, 0.98f, 1, 1},
                          Step{100, 1.0f, 0, 1}, Step{-1, 0.96f, 1, 1}}) {
        if (c.to < 0)
            QTest::keyClick(slider, Qt::Key_Left);
        else
            slider->setSliderPosition(c.to);
        EXPECT_EQ(dlg->position, c.to < 0 ? 96 : c.to);
        EXPECT_FLOAT_EQ(v->model.transparency, c.value) << c.to;
        for (VcFile* doc : {one, two}) {
            EXPECT_FLOAT_EQ(doc->opacity, c.value) << c.to;
            EXPECT_EQ(doc->transparent, c.transparent) << c.to;
        }
        EXPECT_EQ(v->model.transparentDrawing, c.drawing) << c.to;
    }
    // Gives both documents and the model 0.7, the common start for the part with a single
    // document.
    slider->setSliderPosition(70);

    // The entity tree's use: one document, its slider at its own value
    // (0.7f is just under 0.7 and still shows 70).
    ASSERT_EQ(VgOpenTransparencyDlg(v, two), dlg);
    // Mode 0 is the one-document use and mode 1 the whole model, as the check after the next
    // command shows.
    EXPECT_EQ(dlg->mode, 0);
    EXPECT_EQ(slider->value(), 70);
    slider->setSliderPosition(40);
    EXPECT_FLOAT_EQ(two->opacity, 0.4f);
    // The other document and the model keep 0.7, which shows that in mode 0 the slider writes to
    // its own document only.
    EXPECT_FLOAT_EQ(one->opacity, 0.7f);
    EXPECT_FLOAT_EQ(v->model.transparency, 0.7f);

    // The command again: the whole model's value.
    v->SendCommand(ID_TRANSPARENCY);
    EXPECT_EQ(dlg->mode, 1);
    // The slider returns to the model's 70 and does not keep the 40 that was last set for the
    // single document.
    EXPECT_EQ(slider->value(), 70);

    // Closing ends the transparent drawing and the window.
    auto* close = qobject_cast<QAbstractButton*>(
        dvui::DvFrameWidget(dlg->GetDlgItem(VcTransparencyDlg::kClose)));
    ASSERT_NE(close, nullptr);
    // The dialog takes itself out of the set when it closes, so the checks after this go through
    // the set and the model and no longer through dlg or slider.
    close->click();
    EXPECT_EQ(Set().transparency, nullptr);
    EXPECT_EQ(v->model.transparentDrawing, 0);
    EXPECT_FLOAT_EQ(two->opacity, 0.4f) << "the values stay";
}

TEST_F(ToolWindows, TheInformationDialogFollowsTheModelsSide) {
    Dialogs dialogs(Set());
    VcView* v = OpenView(k3D, "info.igs");
    ASSERT_TRUE(v);
    struct Case {
        short type, kind;
        uint32_t page;
        unsigned dialog; // 0: none
    } const cases[] = {
        {2, 1, 1, VD_DLG_FILE_INFO_2D},
        {2, 4, 1, VD_DLG_FILE_INFO_3D},
        {2, 5, 1, VD_DLG_FILE_INFO_3D},
        {4, 1, 1, VD_DLG_FILE_INFO_2D},
        {4, 4, 2, VD_DLG_FILE_INFO_3D},
        {60, 3, 1, 0},
        {29, 4, 1, 0},
        {9, 1, 1, 0},
        {2, 2, 1, 0},
    };
    const short type = v->model.fileType, kind = v->model.dimKind;
    for (const Case& c : cases) {
        // Makes the size check count this row's dialogs only. The capacity stays, so the pointers
        // handed out by the factory remain valid.
        dialogs.made.clear();
        v->model.fileType = c.type;
        v->model.dimKind = c.kind;
        v->model.curPage = c.page;
        v->SendCommand(ID_FILE_INFORMATION);
        // A row without a dialog has to end here, because the checks below read the first element.
        if (!c.dialog) {
            EXPECT_TRUE(dialogs.made.empty()) << c.type << "/" << c.kind;
            continue;
        }
        ASSERT_EQ(dialogs.made.size(), 1u) << c.type << "/" << c.kind;
        EXPECT_EQ(dialogs.made[0].resource, c.dialog) << c.type << "/" << c.kind;
        EXPECT_TRUE(dialogs.made[0].run);
    }
    // The last row left kind 2 behind; the view tabs command that follows is sent to the 3D model
    // as it was loaded.
    v->model.fileType = type;
    v->model.dimKind = kind;
    v->model.curPage = 1;

    dialogs.made.clear();
    v->SendCommand(ID_VIEW_TABS);
    ASSERT_EQ(dialogs.made.size(), 1u);
    EXPECT_EQ(dialogs.made[0].resource, VD_DLG_VIEW_TABS);
    EXPECT_EQ(dialogs.made[0].view, v);
    EXPECT_TRUE(dialogs.made[0].run);
}

TEST_F(ToolWindows, TheConferenceDialogIsMadeOnceAndLeavingClearsTheFlag) {
    VcView* v = OpenView(k3D, "conf.igs");
    ASSERT_TRUE(v);
    // Without the application's conference the commands wait.
    vgGVariable.conference = 1;
    v->SendCommand(ID_CONFERENCE_LEAVE);
    // With no conference host installed there is nobody to tell, so the leave command must not
    // touch the flag either.
    EXPECT_EQ(vgGVariable.conference, 1);
    // The start command is disabled while the flag is 1, as the table of the first test shows.
    vgGVariable.conference = 0;

    Windows w(Set());
    v->SendCommand(ID_CONFERENCE_START);
    EXPECT_EQ(w.conference.madeOn, HostOf(v)->MainWindow());
    EXPECT_EQ(w.conference.shows, 1);
    // A second CreateDialog() would write the main window here again, so a null pointer after the
    // next command means that the first dialog was reused.
    w.conference.madeOn = nullptr;
    v->SendCommand(ID_CONFERENCE_START);
    EXPECT_EQ(w.conference.madeOn, nullptr) << "kept";
    EXPECT_EQ(w.conference.shows, 2);
    // The fake's methods never touch the global flag, so the test sets it itself, and the 0 at the
    // end can only come from the leave command.
    vgGVariable.conference = 1;
    v->SendCommand(ID_CONFERENCE_LEAVE);
    EXPECT_EQ(w.conference.leaves, 1);
    EXPECT_EQ(vgGVariable.conference, 0);
}

TEST_F(ToolWindows, TheWindowsFollowTheFocusedView) {
    Windows w(Set());
    VcView* flat = OpenView(k2D, "f2d.igs");
    VcView* path = OpenView(kToolPath, "f44.igs");
    VcView* facets = OpenView(k3D, "f3d.igs");
    ASSERT_TRUE(flat && path && facets);
    // Forces the kinds the test needs, 5 for facets and 4 for the tool path, whatever the loader
    // chose.
    facets->model.dimKind = 5;
    path->model.dimKind = 4;
    const std::string pathTitle = path->FrameTitle();

    // A tool path whose trace and cut are shown.
    path->model.traceShown = 1;
    path->model.sectionShown = 1;
    w.transparency.shown = true;
    w.transparency.view = facets;
    at::Focus(path);
    EXPECT_EQ(w.trace.view, path);
    EXPECT_TRUE(w.trace.shown && w.trace.enabled);
    // The wording on a change of focus differs from the command's "Tool path trace [...]"; the
    // tests hold both strings, so a change to either title must be made in its own test.
    EXPECT_EQ(w.trace.title, "Trace Tool Path [" + pathTitle + "]");
    EXPECT_TRUE(w.section.shown);
    EXPECT_EQ(w.section.view, path);
    EXPECT_EQ(w.section.refreshed, 1);
    EXPECT_FALSE(w.transparency.shown) << "it showed another 3D view";
    EXPECT_EQ(w.measureResult.view, path);
    EXPECT_FALSE(w.measureOptions.shown);

    // A facet model with its measure options shown; no cut: the section
    // window that showed another view hides, the trace follows but hides.
    facets->model.measureShown = 1;
    // The focus on the tool path hid this window. Showing it again by hand makes the check below a
    // result of this focus and not a leftover.
    w.transparency.shown = true;
    at::Focus(facets);
    EXPECT_FALSE(w.section.shown);
    EXPECT_EQ(w.trace.view, facets);
    EXPECT_FALSE(w.trace.shown);
    EXPECT_TRUE(w.transparency.shown) << "it shows this view";
    EXPECT_TRUE(w.measureOptions.shown && w.measureOptions.enabled);
    EXPECT_EQ(w.measureOptions.view, facets);
    EXPECT_EQ(w.measureOptions.title, "Measure [" + facets->FrameTitle() + "]");
    EXPECT_EQ(w.measureResult.view, facets);

    // A 2D drawing: section and measure options hide; the transparency
    // dialog only when the application has no section window.
    w.section.shown = true;
    at::Focus(flat);
    EXPECT_FALSE(w.section.shown);
    EXPECT_TRUE(w.transparency.shown);
    EXPECT_FALSE(w.measureOptions.shown);
    EXPECT_EQ(w.measureResult.view, facets) << "2D models leave it";
    // Only the set's pointer goes; the fake itself stays alive in w, and the destructor setting
    // null once more does no harm.
    w.set.section = nullptr;
    // The same view gets the focus a second time, so the different outcome for the transparency
    // window is due to the absent section window alone.
    at::Focus(flat);
    EXPECT_FALSE(w.transparency.shown);
}

TEST_F(ToolWindows, AViewThatReleasesItsModelLetsTheWindowsGo) {
    Windows w(Set());
    VcView* v = OpenView(k3D, "r1.igs");
    VcView* other = OpenView(k3D, "r2.igs");
    ASSERT_TRUE(v && other);
    // Generic because the fakes have different types. It writes the fields directly, so no counter
    // or record of a fake changes while the scene is set.
    auto serve = [](auto& window, VcView* view) {
        window.view = view;
        window.shown = true;
    };
    serve(w.section, v);
    serve(w.transparency, v);
    serve(w.transform, v);
    serve(w.trace, v);
    serve(w.measureOptions, v);
    serve(w.measureResult, other);
    // The result window serves the other view but holds a pick from this one, which is enough to
    // hide it when this view lets go of its model.
    w.measureResult.second = v;
    v->model.sectionShown = v->model.traceShown = v->model.measureShown = 1;
    v->ReleaseModel();
    v->Initialize();
    for (VcToolWindowHost* window :
         std::initializer_list<VcToolWindowHost*>{&w.section, &w.transparency, &w.transform}) {
        EXPECT_EQ(window->ShownView(), nullptr);
        EXPECT_FALSE(window->IsShown());
    }
    EXPECT_FALSE(w.measureOptions.shown);
    EXPECT_EQ(w.trace.suspended, 1);
    EXPECT_FALSE(w.trace.shown);
    EXPECT_FALSE(w.measureResult.shown) << "a pick was made in the view";
    EXPECT_EQ(w.measureResult.view, other);
    EXPECT_EQ(w.measureResult.second, nullptr);
    // One sum covers the three flags, each of which was set to 1 above.
    EXPECT_EQ(v->model.sectionShown + v->model.traceShown + v->model.measureShown, 0);

    // Windows that serve another view stay; the measure window still drops
    // the picks made in the view.
    serve(w.section, other);
    serve(w.trace, other);
    serve(w.measureResult, other);
    // Leaves only the calls of the second release in the list, so the last check can ask for
    // exactly one.
    w.measureResult.forgotten.clear();
    v->ReleaseModel();
    v->Initialize();
    EXPECT_TRUE(w.section.shown && w.trace.shown && w.measureResult.shown);
    // Still the 1 from the first release: a trace that serves another view keeps its worker
    // running.
    EXPECT_EQ(w.trace.suspended, 1);
    // The view no longer holds a pick by now, yet the window is told all the same, exactly once.
    EXPECT_EQ(w.measureResult.forgotten, std::vector<VcView*>{v});
}

} // namespace
