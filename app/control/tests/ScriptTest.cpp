// Script command lines: what each asks of the view, hostile lines refused
// cleanly, and the caller's text left as it was given.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>

#include "corvane/VcMarkupDB.h"
#include "dravelin_control/VcControlFilesPrint.h"
#include "dravelin_docframe/VcPrintSetupDlg.h"
#include "dvui/DvDialog.h"
#include "dvplatform/DvMessageBox.h"
#include "dvui/DvQt.h"
#include "MembersFixture.h"

namespace {

struct Line {
    std::string text;
    VcScriptCommand::Kind kind;
    unsigned command;
};

std::string Long(char c, size_t n) {
    return std::string(n, c);
}

TEST(ScriptLines, WordsBecomeTheViewsCommands) {
    using K = VcScriptCommand::Kind;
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
        SCOPED_TRACE(l.text.substr(0, 40));
        const VcScriptCommand c = VgParseScriptCommand(l.text);
        EXPECT_EQ(c.kind, l.kind);
        EXPECT_EQ(c.command, l.command);
    }
}

class Script : public at::MembersFixture {
protected:
    DvVariant Send(std::vector<DvVariant>& args) { return Ask("SendMessage", 35, args); }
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
    const double fitted = v->gl.view.SCALE;
    // The caller's text is the caller's: it is not upper-cased in place.
    std::vector<DvVariant> args{DvVariant("zoom in")};
    EXPECT_EQ(Send(args), DvVariant(true));
    EXPECT_EQ(args[0], DvVariant("zoom in"));
    EXPECT_NE(v->gl.view.SCALE, fitted);
    EXPECT_EQ(Send(DvVariant("ZOOM FIT")), DvVariant(true));
    EXPECT_DOUBLE_EQ(v->gl.view.SCALE, fitted);
    // Hostile lines: refused, the view as it was, no box for the user.
    const double nan = std::nan("");
    const DvVariant hostile[] = {DvVariant("ZOOM"),
                                 DvVariant(Long('Z', 100000)),
                                 DvVariant("ZOOM " + Long('\xFF', 100000)),
                                 DvVariant("ROTATE 1e999"),
                                 DvVariant(std::int32_t{32778}),
                                 DvVariant(nan),
                                 DvVariant(std::string(100000, '\0'))};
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
    dvui::DvSetModalHook([&](dvui::DvDialog*) {
        ++dialogs;
        return false;
    });
    EXPECT_EQ(Send(DvVariant("file compare")), DvVariant(true));
    dvui::DvSetModalHook(nullptr);
    EXPECT_EQ(dialogs, 1);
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        shown.clear();
        EXPECT_EQ(Send(DvVariant(c.line)), DvVariant(c.answer));
        EXPECT_EQ(shown,
                  c.dialog[0] ? std::vector<std::string>{c.dialog} : std::vector<std::string>{});
    }
    // With a markup file the layer dialog opens on it.
    Ask("GetMarkupLayerCount", 81);
    ASSERT_TRUE(v->model.markup && v->model.markup->GetCurMarkupFile());
    shown.clear();
    EXPECT_EQ(Send(DvVariant("MARKUP LAYER")), DvVariant(true));
    EXPECT_EQ(shown, std::vector<std::string>{"Markup Layers"});
    dvui::DvSetModalHook(nullptr);

    // The print set-up window, with its coordinates, header and footer
    // and pen pages.
    EXPECT_EQ(Send(DvVariant("PRINT SETAREA")), DvVariant(true));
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
    const VcWindowControl front = v->gl.view;
    EXPECT_EQ(Send(DvVariant("view top")), DvVariant(true));
    EXPECT_TRUE(v->gl.view != front);
    Send(DvVariant("VIEW FRONT"));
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
    EXPECT_EQ(Send(DvVariant("HIDE ENTITY")), DvVariant(true));
    EXPECT_EQ(shown, std::vector<std::string>{"3D Entity Filter"});
    dvui::DvSetModalHook(nullptr);
}

} // namespace
