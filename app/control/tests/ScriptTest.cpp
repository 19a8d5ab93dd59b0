// Script command lines: what each asks of the view, hostile lines refused
// cleanly, the caller's text left as it was given, and every pair of words
// of the table run on real files, each showing what it did.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cmath>
#include <functional>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>

#include "corvane/VcMarkupDB.h"
#include "dravelin_control/VcControlFilesPrint.h"
#include "dravelin_docframe/VcPrintSetupDlg.h"
#include "dvui/DvDialog.h"
#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvResource.h"
#include "dvui/DvBars.h"
#include "dvui/DvDraw.h"
#include "dvui/DvPrint.h"
#include "dvui/DvQt.h"
#include "dravelin_docframe/VcFileOpenDlg.h"
#include "dravelin_docframe/VcToolItem.h"
#include "dravelin_view/VcViewEHDB.h"
#include "dravelin_view/VcViewToolWindows.h"
#include "MembersFixture.h"
#include "VcSaveDialog.h"

namespace {

// One row of the parser table. The refused rows and FILE COMPARE expect command 0, so a kind other
// than COMMAND must not leave a number behind.
struct Line {
    std::string text;
    VcScriptCommand::Kind kind;
    unsigned command;
};

// The round brackets matter: with braces the two arguments would be taken as a list of characters
// instead of a count and a fill.
std::string Long(char c, size_t n) {
    return std::string(n, c);
}

// Runs the parser alone, with no view or file. The rows fix its rules: case and surrounding blanks
// do not count, words after the second are ignored, and MAGNIFY needs no second word. Some first
// words may carry a tail (CATIA5, NCPATH_1), others must match whole (ZOO and ZOOMFIT are
// refused).
TEST(ScriptLines, WordsBecomeTheViewsCommands) {
    using K = VcScriptCommand::Kind;
    // Different lines may share a command: REGEN CURVE and REGEN FACET both give 32901. CATIADATA
    // rows must win over CATIA, which is also a prefix of them. The row with a zero byte gives its
    // length, 8, because a plain literal would end at that byte and the row would only repeat the
    // test of ZOOM alone.
    const Line lines[] = {
        {"ZOOM FIT", K::COMMAND, 32778},
        {"zoom fit", K::COMMAND, 32778},
        {"\t Zoom \t In \r\n", K::COMMAND, 32779},
        {"ZOOM IN EXTRA WORDS", K::COMMAND, 32779},
        {"MAGNIFY", K::COMMAND, 32790},
        {"MAGNIFY ANYTHING", K::COMMAND, 32790},
        {"CATIA5 2D", K::COMMAND, 32853},
        {"CATIADATA CHECK", K::COMMAND, 32904},
        {"CATIADATAX SAVE", K::COMMAND, 32911},
        {"NCPATH_1 TRACE", K::COMMAND, 32872},
        {"REGEN CURVE", K::COMMAND, 32901},
        {"REGEN FACET", K::COMMAND, 32901},
        {"MARKUP SAVE", K::COMMAND, 32911},
        {"PAGE GO", K::COMMAND, 32886},
        {"SOLIDWORKS SEARCH", K::COMMAND, 32886},
        {"ROTATE -90", K::COMMAND, 32835},
        {"HIDE HIDE", K::COMMAND, 32804},
        {"FILE SAVEDVM", K::COMMAND, 32995},
        {"COLLABORATION END", K::COMMAND, 32940},
        {"FILE COMPARE", K::COMPARE, 0},
        // Refused: a group without its word, unknown words, prefixes of
        // exact words, numbers that are not the table's.
        {"ZOOM", K::UNKNOWN, 0},
        {"", K::UNKNOWN, 0},
        {"   ", K::UNKNOWN, 0},
        {"ZOOMFIT", K::UNKNOWN, 0},
        {"ZOO FIT", K::UNKNOWN, 0},
        {"ZOOM FITS", K::UNKNOWN, 0},
        {"CATIA FIT", K::UNKNOWN, 0},
        {"ROTATE 90.0", K::UNKNOWN, 0},
        {"ROTATE 1e309", K::UNKNOWN, 0},
        {"ROTATE -0", K::UNKNOWN, 0},
        {"ROTATE 0x5A", K::UNKNOWN, 0},
        {"PAGE 99999999999999999999", K::UNKNOWN, 0},
        {std::string("ZOOM\0FIT", 8), K::UNKNOWN, 0},
        {"ZOOM \xC4\xB0N", K::UNKNOWN, 0},
        {"\xFF\xFE ZOOM FIT", K::UNKNOWN, 0},
        // Words of any length are read whole, and refused when unknown.
        {Long('A', 100000), K::UNKNOWN, 0},
        {"ZOOM " + Long('F', 100000), K::UNKNOWN, 0},
        {Long(' ', 100000) + "ZOOM FIT", K::COMMAND, 32778},
        {"ZOOM FIT " + Long('x', 100000), K::COMMAND, 32778},
        {"CATIA" + Long('9', 100000) + " 3D", K::COMMAND, 32854},
    };
    for (const Line& l : lines) {
        // Only the first 40 characters go into the trace, since some rows are 100,000 characters
        // long and a failure would print them whole.
        SCOPED_TRACE(l.text.substr(0, 40));
        const VcScriptCommand c = VgParseScriptCommand(l.text);
        EXPECT_EQ(c.kind, l.kind);
        EXPECT_EQ(c.command, l.command);
    }
}

class Script : public at::MembersFixture {
protected:
    // Takes the caller's own vector, so that a test can look at the argument again after the call.
    DvVariant Send(std::vector<DvVariant>& args) { return Ask("SendMessage", 35, args); }
    // For tests that need only the answer: the argument lives in a local vector and is gone when
    // the call returns.
    DvVariant Send(DvVariant line) {
        std::vector<DvVariant> args{std::move(line)};
        return Send(args);
    }
};

TEST_F(Script, LinesDriveTheViewAndHostileOnesChangeNothing) {
    ASSERT_EQ(Ask("LoadFile", 16, {DvVariant(std::string(DV_DATA_DIR) + "/dgn/gdal_lines_2d.dgn")}),
              I2(0));
    VcView* v = View();
    ASSERT_NE(v, nullptr);
    // The scale straight after loading is the reference: ZOOM FIT must come back to it, and the
    // refused lines must leave it alone.
    const double fitted = v->gl.view.SCALE;
    // The caller's text is the caller's: it is not upper-cased in place.
    std::vector<DvVariant> args{DvVariant("zoom in")};
    EXPECT_EQ(Send(args), DvVariant(true));
    EXPECT_EQ(args[0], DvVariant("zoom in"));
    // Asks only for a different scale, so the size of one zoom step can change without touching
    // this test.
    EXPECT_NE(v->gl.view.SCALE, fitted);
    EXPECT_EQ(Send(DvVariant("ZOOM FIT")), DvVariant(true));
    EXPECT_DOUBLE_EQ(v->gl.view.SCALE, fitted);
    // Hostile lines: refused, the view as it was, no box for the user.
    const double nan = std::nan("");
    // Text and other types are mixed on purpose. The integer 32778 is the very number ZOOM FIT
    // parses to, yet it must be refused, because a line is text and not a command number.
    const DvVariant hostile[] = {DvVariant("ZOOM"),
                                 DvVariant(Long('Z', 100000)),
                                 DvVariant("ZOOM " + Long('\xFF', 100000)),
                                 DvVariant("ROTATE 1e999"),
                                 DvVariant(std::int32_t{32778}),
                                 DvVariant(nan),
                                 DvVariant(std::string(100000, '\0'))};
    // Emptied here so that the check after the loop sees only boxes raised by these lines.
    at::Boxes::Seen().clear();
    for (const DvVariant& line : hostile) {
        std::vector<DvVariant> one{line};
        EXPECT_EQ(Send(one), DvVariant(false));
        EXPECT_EQ(one[0], line.GetType() == DvVariant::Type::String ? line : one[0]);
    }
    EXPECT_DOUBLE_EQ(v->gl.view.SCALE, fitted);
    EXPECT_TRUE(at::Boxes::Seen().empty());
    // FILE COMPARE runs the dialog (here cancelled) and sends nothing.
    int dialogs = 0;
    // Stands in for running the dialog, so the test does not wait for a user. It counts into a
    // local variable by reference, so it has to be taken out again before the test function ends.
    dvui::DvSetModalHook([&](dvui::DvDialog*) {
        ++dialogs;
        return false;
    });
    EXPECT_EQ(Send(DvVariant("file compare")), DvVariant(true));
    dvui::DvSetModalHook(nullptr);
    EXPECT_EQ(dialogs, 1);
    // Still the one frame: a cancelled comparison must not leave a second one behind.
    EXPECT_EQ(x_->Frames().size(), 1u);
    // With no file open there is no view to turn.
    Ask("Unload", 55);
    EXPECT_EQ(Send(DvVariant("VIEW TOP")), DvVariant(false));
}

// The lines of the view's dialogs and windows open them on a drawing, with
// the document frame's dialogs and the print set-up the program has; a line
// whose command cannot run on this drawing answers FALSE and opens nothing.
TEST_F(Script, LinesOpenTheDialogsAndWindowsTheyName) {
    ASSERT_EQ(Ask("LoadFile", 16, {DvVariant(std::string(DV_DATA_DIR) + "/dgn/gdal_lines_2d.dgn")}),
              I2(0));
    VcView* v = View();
    ASSERT_NE(v, nullptr);
    std::vector<std::string> shown;
    // Notes the title of each modal dialog and ends it as cancelled, since nobody is there to
    // close it. The titles then tell which dialog a line opened, and in what order.
    dvui::DvSetModalHook([&shown](dvui::DvDialog* d) {
        shown.push_back(dvui::DvFrameWidget(d)->windowTitle().toStdString());
        d->EndDialog(dvp::IDCANCEL);
        return true;
    });
    struct Case {
        const char* line;
        bool answer;
        const char* dialog; // the title of the dialog it opens; none: ""
    };
    const Case cases[] = {
        {"DGN LEVEL", true, "Level Display"},
        {"SET GERBER", true, "Apertures"},
        {"HIDE ENTITY", true, "2D Entity Filter"},
        {"SET HPGL", true, "Pen Colours"},
        // Not on a DGN drawing: the DWG lists, the CATIA drafts, the tabs
        // of 3D views, the sheet list of a drawing of one sheet.
        {"AUTOCAD LAYER", false, ""},
        {"CATIA DRAFT", false, ""},
        {"PAGE GO", false, ""},
        {"SOLIDWORKS SEARCH", false, ""},
        // No markup file is open yet.
        {"MARKUP LAYER", false, ""},
    };
    // The whole list of titles is compared, not just its last entry. A line that opens two dialogs
    // fails, and so does one that answers FALSE but still opens something.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        shown.clear();
        EXPECT_EQ(Send(DvVariant(c.line)), DvVariant(c.answer));
        EXPECT_EQ(shown,
                  c.dialog[0] ? std::vector<std::string>{c.dialog} : std::vector<std::string>{});
    }
    // With a markup file the layer dialog opens on it.
    Ask("GetMarkupLayerCount", 81);
    // The layer count asked for just above has to leave the view with a current markup file.
    // Without one, the same MARKUP LAYER line was refused in the table.
    ASSERT_TRUE(v->model.markup && v->model.markup->GetCurMarkupFile());
    shown.clear();
    EXPECT_EQ(Send(DvVariant("MARKUP LAYER")), DvVariant(true));
    EXPECT_EQ(shown, std::vector<std::string>{"Markup Layers"});
    dvui::DvSetModalHook(nullptr);

    // The print set-up window, with its coordinates, header and footer
    // and pen pages.
    EXPECT_EQ(Send(DvVariant("PRINT SETAREA")), DvVariant(true));
    // The cast gives null both when no window was made and when it is of another class, so the
    // next check covers the two cases before the pointer is used.
    auto* setup = dynamic_cast<VcPrintSetupDlg*>(v->printAreaWindow);
    ASSERT_NE(setup, nullptr);
    QWidget* window = dvui::DvFrameWidget(setup);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Print Set-up");
    ASSERT_NE(setup->tabs, nullptr);
    EXPECT_EQ(setup->tabs->count(), 3);
}

TEST_F(Script, LinesReachTheViewsCommandsOnAModel) {
    ASSERT_EQ(Ask("LoadFile", 16, {DvVariant(std::string(DV_DATA_DIR) + "/step/screw.step")}),
              I2(0));
    VcView* v = View();
    ASSERT_NE(v, nullptr);
    // Display modes, and the tools the lines make active.
    const std::pair<const char*, short> modes[] = {
        {"mode wire", 1}, {"MODE HIDDENLINE", 5}, {"Mode Render", 3}, {"MODE FACET", 2}};
    // Neighbouring rows expect different modes (1, 5, 3, 2), so from the second row on a line that
    // does nothing is caught by the value the row before it left.
    for (const auto& [line, mode] : modes) {
        EXPECT_EQ(Send(DvVariant(line)), DvVariant(true)) << line;
        EXPECT_EQ(v->gl.renderMode, mode) << line;
    }
    const std::pair<const char*, short> tools[] = {
        {"DYNAMIC PAN", 4}, {"dynamic rotate", 3}, {"ZOOM NEW", 5}, {"MEASURE DISTANCE", 18}};
    for (const auto& [line, tool] : tools) {
        EXPECT_EQ(Send(DvVariant(line)), DvVariant(true)) << line;
        EXPECT_EQ(v->handlers.GetActiveEHType(), tool) << line;
    }
    // Standard directions turn the camera.
    Send(DvVariant("VIEW FRONT"));
    // A copy, not a reference: the later comparisons need the front view as it was, while the view
    // itself goes on changing.
    const VcWindowControl front = v->gl.view;
    EXPECT_EQ(Send(DvVariant("view top")), DvVariant(true));
    EXPECT_TRUE(v->gl.view != front);
    Send(DvVariant("VIEW FRONT"));
    // Going front, top, front must end where it began, so a standard direction is set outright and
    // not added to the direction before it.
    EXPECT_FALSE(v->gl.view != front);
    // The view's tabs and the type filter of a model are the document
    // frame's dialogs here as in the program.
    std::vector<std::string> shown;
    dvui::DvSetModalHook([&shown](dvui::DvDialog* d) {
        shown.push_back(dvui::DvFrameWidget(d)->windowTitle().toStdString());
        d->EndDialog(dvp::IDCANCEL);
        return true;
    });
    v->SendCommand(ID_VIEW_TABS);
    EXPECT_EQ(shown.size(), 1u);
    shown.clear();
    // The same line opened "2D Entity Filter" on the DGN drawing in the test above; the loaded
    // document decides which filter comes.
    EXPECT_EQ(Send(DvVariant("HIDE ENTITY")), DvVariant(true));
    EXPECT_EQ(shown, std::vector<std::string>{"3D Entity Filter"});
    dvui::DvSetModalHook(nullptr);
}

// The facet measure's options on a mesh, as the program's menu opens them.
TEST_F(Script, MeasureStlOpensTheMeasureOptionsOnAMesh) {
    ASSERT_EQ(Ask("LoadFile", 16, {DvVariant(std::string(DV_DATA_DIR) + "/stl/shape.stl")}), I2(0));
    VcView* v = View();
    ASSERT_NE(v, nullptr);
    // A precondition of the line below; the file type is printed so that a failure shows what the
    // loader took the mesh for.
    EXPECT_TRUE(v->model.IsFacetFile()) << "type " << v->model.fileType;
    EXPECT_EQ(Send(DvVariant("MEASURE STL")), DvVariant(true));
    const VcToolWindowHost* options = v->ToolWindows().measureOptions;
    EXPECT_TRUE(options && options->IsShown());
}

// Every pair of words on real files (copies in the test's folder): each
// shows what it did on some file (a dialog or window opens, a file is
// written, the view or the model changes, a message says why it cannot run
// here), or stands in a list with its reason.
struct ScriptReason {
    // Compared whole with a line from VgScriptLines, so it must have the same spelling, case and
    // spacing; otherwise the excuse is never found and the line is reported as dead.
    const char* line;
    const char* why;
};

// Lines that show nothing on any file here, and why.
const ScriptReason kScriptNoEffectHere[] = {
    {"CATIA DRAFT", "CATIA models only; the shared data holds none"},
    {"CATIA LAYERFILTER", "CATIA models only; the shared data holds none"},
    {"MEASURE SURFACE", "FALSE: the surface measure has no tool of its own"},
    {"MEASURE STL",
     "FALSE here: the walk's STL joins the SAT copy that FILE COMPARE or FILE "
     "OPEN left in another tab (Unload closes the shown tab only), and a joined model keeps its "
     "first document's kind; on an STL alone the line opens the options (its own "
     "test)"},
    {"CATIA 2D", "CATIA V4 models only, read through an access library this system lacks"},
    {"CATIADATA CHECK", "CATIA V4 models only, read through an access library this system lacks"},
    {"CATIADATA DELETE", "CATIA V4 models only, read through an access library this system lacks"},
    {"MARKUP SAVE", "greyed, so FALSE, until a markup has changed: the walk draws none here (the "
                    "markup tests save one)"},
    {"CATIA 3D", "CATIA V4 models only, read through an access library this system lacks"},
    {"CATIADATA REPORT", "CATIA V4 models only, read through an access library this system lacks"},
    {"CATIADATA SAVE", "MARKUP SAVE's command, run just before it: greyed until the markup "
                       "changes again"},
    {"NCPATH TRACE", "ISO NC programs only, whose reader (normport) lies outside this system"},
    {"COLLABORATION START", "only with the host's conference (the conference tests start one)"},
    {"AUTOCAD MODELSPACE",
     "AutoCAD drawings only, whose reader (acadport) lies outside this system"},
    {"AUTOCAD PAPERSPACE",
     "AutoCAD drawings only, whose reader (acadport) lies outside this system"},
    {"AUTOCAD ZOOMEXTENT",
     "AutoCAD drawings only, whose reader (acadport) lies outside this system"},
    {"AUTOCAD LAYER", "AutoCAD drawings only, whose reader (acadport) lies outside this system"},
    {"AUTOCAD VIEW", "AutoCAD drawings only, whose reader (acadport) lies outside this system"},
    {"AUTOCAD BLOCK", "AutoCAD drawings only, whose reader (acadport) lies outside this system"},
    {"COLLABORATION END", "only with the host's conference (the conference tests start one)"},
    {"FILE SAVEDXF", "the DXF and DWG writer (acadport) lies outside this system"},
    {"FILE SAVETEXT", "a PDF's text is not written: the paged document has no text export (the "
                      "office filter that has one lies outside this system)"},
};

// The array comes by reference, so its length N is deduced and rows can be added freely. An entry
// with an empty line matches nothing, and null means the list holds no excuse for the line.
template <size_t N> const char* ScriptWhy(const ScriptReason (&list)[N], const std::string& line) {
    for (const ScriptReason& r : list)
        if (*r.line && line == r.line)
            return r.why;
    return nullptr;
}

// A message after the user's yes that says the work failed is no effect.
const char* FailureIn(const std::vector<std::string>& boxes, size_t from) {
    // Starts at the count taken before the command, so messages of earlier commands are not blamed
    // on this one. The pointer returned points into the text kept in the list, so callers copy it
    // at once.
    for (size_t i = from; i < boxes.size(); ++i)
        for (const char* words :
             {"cannot be created", "lacks the export entry point",
              "Cannot load the plug-in library", "cannot be written", "cannot be found"})
            if (boxes[i].find(words) != std::string::npos)
                return boxes[i].c_str();
    return nullptr;
}

int gScriptDesktop = 0;
// Answers yes and opens nothing, so the walk never starts another program. State prints the count,
// which makes a line that only opens something on the desktop show as an effect.
bool CountScriptDesktop(const char*) {
    ++gScriptDesktop;
    return true;
}

// Lets commands run unattended: hooks answer the dialogs, and State writes down what a command
// could have changed. The walks take that text before and after each command and compare the two.
class ScriptWalk : public Script {
protected:
    void SetUp() override {
        Script::SetUp();
        // The counter is a global and outlives the fixture, so each test has to start it from
        // zero.
        gScriptDesktop = 0;
        VgSetDesktopOpener(CountScriptDesktop);
        // Dialogs are accepted as they come, as a user who presses OK does:
        // what follows (a file name asked, a file written) must come. One
        // that refuses its defaults ends cancelled.
        dvui::DvSetModalHook([this](dvui::DvDialog* d) {
            // Counting comes before the answer: a dialog that opens and closes without changing
            // anything else still alters State, and so counts as an effect.
            ++dialogs_;
            d->OnOK();
            return true;
        });
        VgSetSaveFileHook([this](const std::string& filter, VcSaveChoice* choice) {
            std::string ext;
            const auto entries = VgFilterEntries(filter);
            if (!entries.empty()) {
                const std::string& first = entries.front().second;
                // Takes the extension from the first pattern of the first filter. For
                // "*.dxf;*.dwg" the star is at 0 and the semicolon at 5, so 5 - 0 - 2 = 3
                // characters from position 2 give "dxf". With no semicolon the count becomes huge
                // and substr stops at the end of the text.
                const size_t dot = first.find("*.");
                if (dot != std::string::npos)
                    ext = first.substr(dot + 2, first.find(';', dot) - dot - 2);
                // The pattern "*.*" yields a lone star, which must not end up in a file name; the
                // file then gets no extension.
                if (ext == "*")
                    ext.clear();
            }
            // The running number gives each save a name of its own, such as saved-1.dxf and then
            // saved-2.dxf, so no save writes over an earlier one and each appears in State as a
            // new file.
            choice->path =
                (dir_ / ("saved-" + std::to_string(++saves_) + (ext.empty() ? "" : "." + ext)))
                    .string();
            choice->filterIndex = 1;
            // Tells the walk that a name was asked for and where the file must now be.
            savedTo_ = choice->path;
            return true;
        });
        // Offers a numbered copy of the file being walked, with the same extension, so what a
        // command does to the opened file cannot reach the source, and no two openings share a
        // name.
        VgSetOpenFilesHook([this](const std::string&, VcOpenChoice* choice) {
            ++opened_;
            choice->paths = {
                Copy(walked_, "opened-" + std::to_string(opened_) + walked_.extension().string())};
            return true;
        });
        dvui::DvSetOpenFileHook([this](const std::string&, std::string* path) {
            ++opened_;
            *path =
                Copy(walked_, "chosen-" + std::to_string(opened_) + walked_.extension().string());
            return true;
        });
        // The control's own open dialog chooses a copy as well.
        VgSetFileOpenHook([this](VcFileOpenDlg& d) {
            ++opened_;
            // This hook makes the choice inside the dialog itself, where the other open hooks hand
            // back a path.
            d.Dialog()->selectFile(QString::fromStdString(
                Copy(walked_, "picked-" + std::to_string(opened_) + walked_.extension().string())));
            return true;
        });
        // The print dialog prints to a PDF file in the test's folder.
        dvui::DvSetPrintDialogHook([this](dvp::DvPrinter& printer, dvui::DvPrintDlgData&) {
            ++dialogs_;
            // The number is the dialog count shared with the modal hook, so names are unique but
            // may skip: after two other dialogs the first print goes to printed-3.pdf.
            printer.SetOutputFile(
                (dir_ / ("printed-" + std::to_string(dialogs_) + ".pdf")).string());
            return dvp::IDOK;
        });
    }
    // The hooks hold a pointer to this fixture, so they must all be gone before it is destroyed.
    // They are taken out before the base class tears down, so nothing raised there can reach them.
    void TearDown() override {
        dvui::DvSetPrintDialogHook(nullptr);
        VgSetFileOpenHook(nullptr);
        dvui::DvSetOpenFileHook(nullptr);
        VgSetOpenFilesHook(nullptr);
        VgSetSaveFileHook(nullptr);
        dvui::DvSetModalHook(nullptr);
        VgSetDesktopOpener(nullptr);
        Script::TearDown();
    }
    // What a line may change that the user sees or is asked, as one text.
    std::string State() const {
        // An effect that leaves no trace in this text is judged as no effect at all. A new command
        // that changes something else needs that something added here, or the walks will call it
        // dead.
        std::ostringstream s;
        // The default of six digits would hide small moves: 1000.001 and 1000.002 would both print
        // as 1000.
        s.precision(12);
        // These counters only grow during a walk, so a box or dialog that has already closed again
        // still makes the text differ.
        s << "asked " << at::Boxes::Seen().size() << " " << dialogs_ << " " << opened_ << " "
          << gScriptDesktop << " frames " << x_->Frames().size() << "\n";
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += w->isVisible();
        s << "windows " << shown << "\n";
        if (QClipboard* clip = QGuiApplication::clipboard())
            s << "clipboard " << clip->image().cacheKey() << " " << clip->text().size() << "\n";
        // Looks at the top folder only, so files in subfolders such as "made" are not listed. The
        // size is printed as well, so a file rewritten under its old name shows if its length
        // changed.
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            if (e.is_regular_file())
                s << "file " << e.path().filename().string() << " " << e.file_size() << "\n";
        // Without a view the text ends here. A command that closes the last view therefore makes
        // it shorter, and that counts as a change.
        VcView* v = View();
        if (!v)
            return s.str();
        const VcToolWindows& t = v->ToolWindows();
        s << "print setup " << (v->printAreaWindow != nullptr) << " conference "
          << (t.conference && t.conference->HasDialog()) << " ";
        // One digit for each window: 0 not made, 1 made but hidden, 2 shown. With only the
        // magnifier shown and the others not made the digits read 020000. The casts give the list
        // one common type, which it needs because the members are of different classes.
        for (const VcToolWindowHost* h : {static_cast<const VcToolWindowHost*>(t.overview),
                                          static_cast<const VcToolWindowHost*>(t.magnifier),
                                          static_cast<const VcToolWindowHost*>(t.trace),
                                          static_cast<const VcToolWindowHost*>(t.measureResult),
                                          static_cast<const VcToolWindowHost*>(t.measureOptions),
                                          static_cast<const VcToolWindowHost*>(t.transparency)})
            s << (h ? (h->IsShown() ? 2 : 1) : 0);
        const VcWindowControl& w = v->gl.view;
        s << "\nview " << w.EYE.x << " " << w.EYE.y << " " << w.EYE.z << " " << w.ORG.x << " "
          << w.ORG.y << " " << w.ORG.z << " " << w.UPVEC.x << " " << w.UPVEC.y << " " << w.UPVEC.z
          << " " << w.SCALE << " pictures " << v->PicturesShown() << "\n";
        s << "modes " << v->gl.renderMode << v->gl.perspective << v->gl.shadeFlag << v->gl.boxOnly
          << v->spinOn << v->gl.markupMode << " tool " << v->handlers.GetActiveEH() << " "
          << v->handlers.GetActiveEHType() << " snap " << v->handlers.snapMode << " page "
          << v->model.curPage << "\n";
        unsigned int* pos = v->model.files.GetHeadPosition();
        // GetNext hands back the item at the position and moves the position on, so it must be
        // called exactly once in each round; the loop ends when the position becomes null.
        while (pos) {
            auto* doc = static_cast<VcFile*>(v->model.files.GetNext(pos));
            s << "doc " << doc->path.GetString() << " " << int(doc->hideMark);
            // One digit for each entity's visible flag, so hiding a single entity changes the
            // text: three entities with the middle one hidden add 101. A document without a draw
            // list prints only its path and mark.
            if (VcList* list = doc->GetDrawList()) {
                unsigned int* e = list->GetHeadPosition();
                while (e)
                    s << int(static_cast<VcEntity*>(list->GetNext(e))->visible);
            }
            s << "\n";
        }
        return s.str();
    }

    int dialogs_ = 0;
    int opened_ = 0;
    int saves_ = 0;
    // Empty means that no file name was asked for since the walk last cleared it, which it does
    // before each command.
    std::string savedTo_;
    // The source file of the current round. The load step and the open hooks copy from it, so it
    // must be set before either runs.
    std::filesystem::path walked_;
};

// Each line is tried on file after file until it has worked once. The outcome is then held against
// the list of reasons in both directions: a line with no effect needs a reason, and a line with a
// reason must have no effect. Lines run one after another on the same loaded file, so what one
// leaves behind is what the next one meets.
TEST_F(ScriptWalk, EveryPairOfWordsWorksOnSomeRealFile) {
    std::vector<std::filesystem::path> files;
    for (const char* file :
         {"sat/cube-v700.sat", "stl/shape.stl", "step/screw.step", "iges/hammer.iges",
          "gerber/test-aperture-circle-flash-1.gbx", "dgn/gdal_lines_2d.dgn"})
        files.push_back(at::kData / file);
    // Pages Qt's own writer makes, in a folder of their own.
    const std::filesystem::path made = dir_ / "made";
    std::filesystem::create_directories(made);
    {
        // The inner block ends the painter and then the writer, which completes the PDF on disk
        // before the walk copies it.
        QPdfWriter pdf(QString::fromStdString((made / "pages.pdf").string()));
        QPainter paint(&pdf);
        for (int page = 1; page <= 3; ++page) {
            // The writer already starts on a page, so only pages 2 and 3 are added. Three are
            // needed because the second pass looks for a page with neighbours on both sides.
            if (page > 1)
                pdf.newPage();
            paint.drawText(QPointF(200, 400), QStringLiteral("page %1 of the walk").arg(page));
        }
    }
    files.push_back(made / "pages.pdf");
    const std::vector<std::string> lines = VgScriptLines();
    struct Outcome {
        std::set<std::string> workedOn;
        // Overwritten by each file the line fails on, so the report gives the reason from the last
        // one.
        std::string why;
        std::string what; // what changed where it worked
    };
    std::map<std::string, Outcome> outcomes;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        walked_ = file;
        // Works on a copy named "walked" plus the extension, so saving or editing never touches
        // the source. It is called again whenever a line has closed the file.
        auto load = [&] {
            const std::string copy = Copy(walked_, "walked" + walked_.extension().string());
            return Ask("LoadFile", 16, {DvVariant(copy)});
        };
        ASSERT_EQ(load(), I2(0)) << (at::Boxes::Seen().empty() ? "" : at::Boxes::Seen().back());
        // Twice: the lines that showed nothing get a second pass from a
        // middle page.
        for (size_t i = 0; i < 2 * lines.size(); ++i) {
            const std::string& line = lines[i % lines.size()];
            Outcome& o = outcomes[line];
            if (!o.workedOn.empty())
                continue;
            // On the first page PAGE PREVIOUS has nowhere to go, and on the last PAGE NEXT has
            // not. Of three pages, page 1 steps forward and page 3 steps back, both to page 2.
            // This happens before the State text is taken, so the step is not credited to the line
            // under test.
            if (VcView* v = View();
                i >= lines.size() && v && v->model.pageCount > 2 &&
                (v->model.curPage == 1 || v->model.curPage == v->model.pageCount))
                Send(DvVariant(v->model.curPage == 1 ? "PAGE NEXT" : "PAGE PREVIOUS"));
            // An earlier line may have closed the view or its file. Without a fresh load, every
            // line after it would fail for want of a document.
            if (!View() || View()->model.files.IsEmpty())
                load();
            // What the last line left to draw is drawn first.
            dvui::DvPumpMessages();
            // Taken after the pending messages have run, so that late work of the line before is
            // not counted for this one.
            const std::string before = State();
            const size_t boxes = at::Boxes::Seen().size();
            savedTo_.clear();
            const DvVariant answer = Send(DvVariant(line));
            dvui::DvPumpMessages();
            const std::string said =
                at::Boxes::Seen().size() > boxes ? ": \"" + at::Boxes::Seen().back() + "\"" : "";
            bool worked = false;
            // The order of the three judgements matters. A save or a failure message also changes
            // State, so both are settled first: a save counts only if its file exists and is not
            // empty, and a message of failure never counts. Only then does a plain difference
            // decide.
            if (!savedTo_.empty()) {
                // With an error code a missing file is reported as an error here; the plain form
                // would throw and end the walk.
                std::error_code ec;
                const auto size = std::filesystem::file_size(savedTo_, ec);
                worked = !ec && size > 0;
                if (!worked)
                    o.why = "asked for a file name and wrote nothing" + said;
            } else if (const char* failed = FailureIn(at::Boxes::Seen(), boxes)) {
                o.why = std::string("says it failed: \"") + failed + "\"";
            } else {
                const std::string after = State();
                worked = after != before;
                if (worked) {
                    // The first line that changed, for the reader.
                    std::istringstream a(before), b(after);
                    std::string la, lb;
                    // Both texts are read in step until a pair of lines differs, which leaves the
                    // changed line of the later text in lb.
                    while (std::getline(a, la) && std::getline(b, lb) && la == lb) {
                    }
                    o.what = walked_.filename().string() + ": " + lb.substr(0, 120);
                }
                if (!worked) {
                    // Whether the view had the command enabled, for the reader.
                    const unsigned id = VgParseScriptCommand(line).command;
                    dvui::DvCmdUI ui(id);
                    const bool enabled = View() && View()->OnCmdMsg(id, &ui) && ui.enabled;
                    o.why =
                        std::string(answer == DvVariant(false) ? "answers FALSE" : "answers TRUE") +
                        (enabled ? " and changes nothing" : ", its command greyed in the view,");
                }
            }
            if (worked)
                o.workedOn.insert(walked_.filename().string());
        }
        Ask("Unload", 55);
    }
    // Gathered as text and compared with an empty string at the end, so one run names all the
    // offending lines and not just the first.
    std::ostringstream dead, stale;
    for (const std::string& line : lines) {
        const Outcome& o = outcomes[line];
        const char* honest = ScriptWhy(kScriptNoEffectHere, line);
        if (o.workedOn.empty() && !honest)
            dead << line << ": " << o.why << " on every file\n";
        if (!o.workedOn.empty() && honest)
            stale << line << " works now; its reason \"" << honest << "\" is out of date\n";
    }
    EXPECT_EQ(dead.str(), "") << "lines that show nothing on any file";
    EXPECT_EQ(stale.str(), "");
}

// The control's own tool bar, its frame's buttons and the view's context
// menu on real files: each command shows what it did on some file, or
// stands in a list with its reason.
struct BarReason {
    unsigned id;
    const char* why;
};

// Commands that show nothing on any file here, and why.
const BarReason kBarsNoEffectHere[] = {
    {32965, "a compare view's context menu (the compare tests use it)"},
    {32966, "a compare view's context menu (the compare tests use it)"},
    {32968, "a compare view's context menu (the compare tests use it)"},
};

// Works as ScriptWhy does, but by command number; 0 never matches, in the list or in the question.
template <size_t N> const char* BarWhy(const BarReason (&list)[N], unsigned id) {
    for (const BarReason& r : list)
        if (r.id == id && id != 0)
            return r.why;
    return nullptr;
}

// Judges effects as the walk over the lines does, but collects its commands from the tool bar, the
// frame's two button lists and the context menu, anew for each loaded file, and uses only those
// that are enabled at that moment.
TEST_F(ScriptWalk, EveryEntryOfTheControlsBarButtonsAndContextMenuWorksOnSomeRealFile) {
    std::vector<std::filesystem::path> files;
    for (const char* file :
         {"sat/cube-v700.sat", "stl/shape.stl", "step/screw.step", "iges/hammer.iges",
          "gerber/test-aperture-circle-flash-1.gbx", "dgn/gdal_lines_2d.dgn"})
        files.push_back(at::kData / file);
    x_->EnableToolBar(true);
    // The two functions look up their button or view at each call instead of keeping a pointer,
    // because a command used earlier may have closed or reloaded what the pointer meant.
    struct Entry {
        std::string where;
        unsigned id;
        std::function<bool()> enabled;
        std::function<void()> use;
    };
    // Kept by command number, so a command found in the bar and again in the menu has one outcome,
    // named after the place that met it first. Once it has worked from one place it is not tried
    // from the others.
    struct Outcome {
        std::string where;
        std::set<std::string> enabledOn, workedOn;
        std::string why;
    };
    std::map<unsigned, Outcome> outcomes;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        walked_ = file;
        const std::string name = file.filename().string();
        auto load = [&] {
            const std::string copy = Copy(walked_, "walked" + walked_.extension().string());
            return Ask("LoadFile", 16, {DvVariant(copy)});
        };
        ASSERT_EQ(load(), I2(0)) << (at::Boxes::Seen().empty() ? "" : at::Boxes::Seen().back());
        std::vector<Entry> entries;
        dvui::DvToolBar& bar = x_->ToolBar();
        for (int i = 0; i < bar.GetCount(); ++i) {
            if (bar.IsSeparator(i))
                continue;
            const unsigned id = bar.GetItemID(i);
            entries.push_back({"tool bar", id,
                               [this, id] {
                                   dvui::DvToolBar& b = x_->ToolBar();
                                   // Brings the buttons up to date with the current frame first;
                                   // otherwise the enabled state read below could be left over
                                   // from an earlier command.
                                   b.OnUpdateCmdUI(x_->CurrentFrame(), true);
                                   const int at = b.CommandToIndex(id);
                                   return at >= 0 && b.IsButtonEnabled(at);
                               },
                               [this, id] {
                                   dvui::DvToolBar& b = x_->ToolBar();
                                   // The index is looked up again without a test, which relies on
                                   // the enabled check having just found the button; the walk
                                   // calls the two in that order.
                                   b.PressButton(b.CommandToIndex(id));
                               }});
        }
        for (VcList* list :
             {&x_->CurrentFrame()->bottomButtons, &x_->CurrentFrame()->rightButtons}) {
            unsigned int* pos = list->GetHeadPosition();
            while (pos) {
                auto* item = static_cast<VcToolItem*>(list->GetNext(pos));
                const unsigned id = item->commandId;
                const short kind = item->kind;
                // Finds the button afresh by command and kind. It gives null when there is no
                // frame, no such button, or when the one found is of another kind.
                auto find = [this, id, kind]() -> VcToolItem* {
                    VcToolItem* found = nullptr;
                    if (x_->CurrentFrame())
                        x_->CurrentFrame()->FindToolButton(id, &found, 0);
                    return found && found->kind == kind ? found : nullptr;
                };
                entries.push_back(
                    {"button kind " + std::to_string(kind), id,
                     [find] {
                         VcToolItem* it = find();
                         if (!it || !it->target)
                             return false;
                         // Asks the button's own target, not the view, whether the command can
                         // run.
                         dvui::DvCmdUI ui(it->commandId);
                         return it->target->OnCmdMsg(it->commandId, &ui) && ui.enabled;
                     },
                     [find] {
                         // Sends a real click near the button's corner instead of the command
                         // itself, so the button's own mouse handling is tested too.
                         if (VcToolItem* it = find(); it && it->Window())
                             QTest::mouseClick(dvui::DvClientWidget(it->Window()), Qt::LeftButton,
                                               Qt::NoModifier, QPoint(4, 4));
                     }});
            }
        }
        for (const dvp::MenuResource& r : VcView::ContextMenuRows(
                 dvp::LoadMenu(dvui::DvGetResourceModule(), 228), false, false)) {
            // Rows without text or without a command have nothing to run and are passed over.
            if (!r.text || r.command == 0)
                continue;
            const unsigned id = r.command;
            entries.push_back({"context menu", id,
                               [this, id] {
                                   dvui::DvCmdUI ui(id);
                                   return View() && View()->OnCmdMsg(id, &ui) && ui.enabled;
                               },
                               [this, id] {
                                   if (View())
                                       View()->SendCommand(id);
                               }});
        }
        for (const Entry& e : entries) {
            if (!View() || View()->model.files.IsEmpty())
                load();
            Outcome& o = outcomes[e.id];
            if (o.where.empty())
                o.where = e.where;
            // The enabled check comes last and is skipped for a command that has already worked. A
            // greyed command is not a failure here, as another file may enable it.
            if (!o.workedOn.empty() || !e.enabled())
                continue;
            o.enabledOn.insert(name);
            // What the last line left to draw is drawn first.
            dvui::DvPumpMessages();
            const std::string before = State();
            const size_t boxes = at::Boxes::Seen().size();
            savedTo_.clear();
            e.use();
            dvui::DvPumpMessages();
            bool worked = false;
            if (!savedTo_.empty()) {
                std::error_code ec;
                const auto size = std::filesystem::file_size(savedTo_, ec);
                worked = !ec && size > 0;
                if (!worked)
                    o.why = "asked for a file name and wrote nothing";
            } else if (const char* failed = FailureIn(at::Boxes::Seen(), boxes)) {
                o.why = std::string("says it failed: \"") + failed + "\"";
            } else {
                worked = State() != before;
                if (!worked)
                    o.why = "is enabled and changes nothing";
            }
            if (worked)
                o.workedOn.insert(name);
        }
        Ask("Unload", 55);
    }
    std::ostringstream dead, stale;
    for (const auto& [id, o] : outcomes) {
        const char* honest = BarWhy(kBarsNoEffectHere, id);
        if (o.workedOn.empty() && !honest) {
            dead << o.where << " " << id << ": ";
            // Tells two kinds of dead command apart: never enabled on any file, or enabled on the
            // files listed but without effect there.
            if (o.enabledOn.empty()) {
                dead << "greyed on every file";
            } else {
                dead << o.why << " (on";
                for (const std::string& d : o.enabledOn)
                    dead << " " << d;
                dead << ")";
            }
            dead << "\n";
        }
        if (!o.workedOn.empty() && honest)
            stale << o.where << " " << id << " works now; its reason \"" << honest
                  << "\" is out of date\n";
    }
    EXPECT_EQ(dead.str(), "") << "commands that show nothing on any file";
    EXPECT_EQ(stale.str(), "");
    // Guards against an empty success: if no commands were collected, both reports would be empty
    // and the checks above would pass.
    EXPECT_GT(outcomes.size(), 20u) << "the walk reached the bar, the buttons and the menu";
}

} // namespace
