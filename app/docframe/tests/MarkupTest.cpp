// Markup made as a user makes it: the program opens real files (a DGN
// drawing, a SAT solid, a Gerber board) and the markup tools of the markup
// library are driven by mouse and key events on the view; the tools' dialogs
// are answered in the user's place. A picture of the view after each step
// is kept under the build folder (testtmp/markup-pictures).
#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvMessageBox.h"

#include "corvane/VcEntity.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcUndoList.h"
#include "corvane/VgGVariable.h"
#include "corvane/VsRecords3D.h"

#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"
#include "FrameFixture.h"
#include "MarkupDrive.h"
#include "dravelin_docframe/VcChildFrame.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewEHDB.h"
#include "handlerkit/VcEH.h"

namespace {

namespace fs = std::filesystem;
using namespace at;

const fs::path kData = DV_DATA_DIR;

int Count(VcView* v) {
    return static_cast<int>(at::Shown(v).size());
}

// Pixels of the window picture in the markup colour (red).
int Ink(VcView* v) {
    dvp::DvDC* dc = v->GetWindowDC();
    int n = 0;
    for (int y = 0; y < v->gl.view.HEIGHT; ++y)
        for (int x = 0; x < v->gl.view.WIDTH; ++x)
            n += dc->GetPixel(x, y) == 0x0000FF;
    return n;
}

// The markup read back from the markup file beside the document, by type.
std::map<short, int> SavedKinds(const std::string& document) {
    VcFile doc;
    doc.path = document.c_str();
    VcMarkupFile file;
    file.document = &doc;
    std::map<short, int> out;
    if (file.LoadMarkupFile(nullptr) != 0)
        return out;
    VgForEach<VcMarkupLayer>(file.layers, [&](VcMarkupLayer* layer) {
        VgForEach<VcEntity>(layer->entList, [&](VcEntity* e) { ++out[e->GetEntType()]; });
    });
    return out;
}

class MarkupDriven : public at::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        vgGVariable.markupColor = 0x0000FF;
        vgGVariable.markupWidth = 1;
        vgGVariable.eventRecursive = 0;
        vgGVariable.markupCommand = 0;
        VS_FONTINFO& font = vgGVariable.markupTextFont;
        std::snprintf(font.faceName, sizeof font.faceName, "DejaVu Sans");
        font.height = -16;
        font.size = 12;
        font.weight = 400;
        dvui::DvSetModalHook([this](dvui::DvDialog* d) {
            if (answers_.empty())
                return false;
            auto answer = answers_.front();
            answers_.pop_front();
            return answer(d);
        });
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/')
                c = '-';
        pictures_ = fs::path(DV_TEST_TMP) / "markup-pictures" / name;
        fs::remove_all(pictures_);
        fs::create_directories(pictures_);
    }
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        dvui::DvSetOpenFileHook(nullptr);
        vgGVariable.markupCommand = 0;
        vgGVariable.eventRecursive = 0;
        FrameFixture::TearDown();
    }

    // The frames with the tests' stand-in for the HP-GL plug-in.
    bool StartWithPlot() {
        Serve(VD_PLUGIN_PENPLOT, DV_TEST_MODULE_DIR "/dravelin_test_plot.dll");
        return Start();
    }
    // A copy of the file in the test's folder, opened: its markup file goes
    // beside the copy.
    VcView* Open(const fs::path& source) {
        if (!Frame() && !StartWithPlot())
            return nullptr;
        return OpenCopy(source);
    }

    // The command as the menu sends it, through the frames' window.
    void Command(unsigned id) {
        Frame()->SendCommand(id);
        dvui::DvPumpMessages();
    }
    // What the window shows now, kept for a look.
    void Picture(VcView* v, const std::string& step) {
        dvp::DvDC* dc = v->GetWindowDC();
        if (dvp::DvImage* image = dc ? dc->GetBitmap() : nullptr)
            image->SavePng(
                (pictures_ / (std::to_string(++pictureCount_) + "-" + step + ".png")).c_str());
    }

    // The next modal dialog is answered by this.
    void Answer(std::function<bool(dvui::DvDialog*)> answer) {
        answers_.push_back(std::move(answer));
    }

    std::deque<std::function<bool(dvui::DvDialog*)>> answers_;
    fs::path pictures_;
    int pictureCount_ = 0;
};

// A plot of a 10 mm square for the symbol tool.
const char* const kPlot = "IN;PU0,0;PD400,0,400,400,0,400,0,0;PU;";

struct MarkupFile {
    const char* name;
    fs::path path;
};

void PrintTo(const MarkupFile& f, std::ostream* os) {
    *os << f.name;
}

class EveryTool : public MarkupDriven, public ::testing::WithParamInterface<MarkupFile> {};

// Every creation tool from its command, clicked where the drawing leaves the
// view empty (points on the work plane, not snapped), with the constraints;
// then the delete and follow-link tools, undo and redo, and the saved file.
TEST_P(EveryTool, MakesItsMarkupFromItsCommand) {
    VcView* v = Open(GetParam().path);
    ASSERT_TRUE(v);
    const std::string plot = at::Write(dir_ / "stamp.plt", kPlot);
    const std::string linked = Model("linked.igs");
    dvui::DvSetOpenFileHook([plot](const std::string&, std::string* path) {
        *path = plot;
        return true;
    });
    const int ink0 = Ink(v);
    std::map<short, int> want;
    auto made = [&](short type, int n = 1) {
        want[type] += n;
        EXPECT_EQ(Describe(Kinds(v)), Describe(want)) << "after a " << type;
    };
    auto last = [&]() { return Shown(v).empty() ? nullptr : Shown(v).back(); };
    // Row y of the empty band at the foot of the view.
    auto p = [&](double fx, double fy) { return Part(v, fx, 0.78 + 0.2 * fy); };

    // A line, the second point under Ctrl: straight down the screen.
    Command(ID_MARKUP_LINE);
    ASSERT_EQ(v->gl.markupMode, 1) << "a tool turns markup mode on";
    ASSERT_EQ(v->handlers.GetActiveEHType(), 32);
    Click(v, p(0.05, 0.1));
    Move(v, p(0.15, 0.8), Qt::ControlModifier);
    Picture(v, "line-rubber");
    Click(v, p(0.15, 0.8), Qt::ControlModifier);
    Picture(v, "line");
    made(601);
    VcEntity* line = last();
    ASSERT_EQ(Vertices(line).size(), 2u);
    EXPECT_EQ(Dev(v, Vertices(line)[1]).x(), Dev(v, Vertices(line)[0]).x()) << "Ctrl: vertical";
    EXPECT_EQ(v->handlers.GetActiveEHType(), 30) << "the new markup is left selected";
    EXPECT_GT(Ink(v), ink0) << "the line shows";

    // A rectangle: Shift does not bend it.
    Command(ID_MARKUP_RECTANGLE);
    Click(v, p(0.2, 0.1));
    Move(v, p(0.3, 0.8), Qt::ShiftModifier);
    Click(v, p(0.3, 0.8), Qt::ShiftModifier);
    Picture(v, "rectangle");
    made(604);
    const std::vector<VcPoint3D> corners = Vertices(last());
    ASSERT_EQ(corners.size(), 5u);
    EXPECT_LT((Dev(v, corners[2]) - p(0.3, 0.8)).manhattanLength(), 2) << "Shift does not bend it";

    Command(ID_MARKUP_CIRCLE);
    Click(v, p(0.4, 0.45));
    Move(v, p(0.45, 0.45));
    Click(v, p(0.45, 0.45));
    Picture(v, "circle");
    made(602);

    // A leader of four points: the double click's press is the last.
    Command(ID_MARKUP_LEADER);
    Click(v, p(0.5, 0.1));
    Move(v, p(0.55, 0.8));
    Click(v, p(0.55, 0.8));
    Click(v, p(0.6, 0.1));
    DoubleClick(v, p(0.65, 0.8));
    Picture(v, "leader");
    made(603);
    EXPECT_EQ(Vertices(last()).size(), 4u);

    // A stroke of four moves: five points.
    Command(ID_MARKUP_FREEHAND);
    Drag(v, p(0.7, 0.1), p(0.8, 0.8));
    Picture(v, "freehand");
    made(603);
    EXPECT_EQ(Vertices(last()).size(), 5u);

    Command(ID_MARKUP_CLOUD);
    Click(v, p(0.85, 0.1));
    Move(v, p(0.97, 0.9));
    Click(v, p(0.97, 0.9));
    Picture(v, "cloud");
    made(608);

    // A complex markup asks for its text next: the text tool places it.
    Answer([](dvui::DvDialog* d) { return TypeAndAccept(d, 1078, "callout"); });
    Command(ID_MARKUP_COMPLEX);
    Click(v, Part(v, 0.1, 0.1));
    Click(v, Part(v, 0.13, 0.1));
    DoubleClick(v, Part(v, 0.25, 0.05));
    dvui::DvPumpMessages();
    made(609);
    EXPECT_EQ(v->handlers.GetActiveEHType(), 36) << "the text of the complex markup comes next";
    Click(v, Part(v, 0.26, 0.05));
    Picture(v, "complex");
    made(605);

    Answer([](dvui::DvDialog* d) { return TypeAndAccept(d, 1078, "two\nlines"); });
    Command(ID_MARKUP_TEXT);
    ASSERT_EQ(v->handlers.GetActiveEHType(), 36);
    Move(v, Part(v, 0.4, 0.12));
    Click(v, Part(v, 0.4, 0.12));
    Picture(v, "text");
    made(605);

    Answer([linked](dvui::DvDialog* d) {
        auto* target = Control<dvui::DvEdit>(d, 1114);
        if (target)
            target->SetText(linked.c_str());
        return TypeAndAccept(d, 1104, "the linked model");
    });
    Command(ID_MARKUP_HYPERLINK);
    ASSERT_EQ(v->handlers.GetActiveEHType(), 38);
    Click(v, Part(v, 0.6, 0.1));
    Picture(v, "hyperlink");
    made(607);
    const QPoint icon = Part(v, 0.6, 0.1) + QPoint(4, -4);

    // A symbol sized by its second click.
    Command(ID_MARKUP_SYMBOL);
    ASSERT_EQ(v->handlers.GetActiveEHType(), 40);
    Click(v, Part(v, 0.75, 0.2));
    Move(v, Part(v, 0.85, 0.15));
    Click(v, Part(v, 0.85, 0.15));
    Picture(v, "symbol");
    made(606);

    // A horizontal linear dimension: Shift on the placing click.
    Command(ID_MARKUP_DIM_LINEAR);
    Click(v, Part(v, 0.1, 0.2));
    Click(v, Part(v, 0.3, 0.24));
    Move(v, Part(v, 0.2, 0.15), Qt::ShiftModifier);
    Click(v, Part(v, 0.2, 0.15), Qt::ShiftModifier);
    Picture(v, "linear");
    made(610);

    // The delete tool hides the line; the follow-link tool opens the link.
    Command(ID_MARKUP_DELETE);
    Click(v, p(0.05, 0.1) + (p(0.05, 0.8) - p(0.05, 0.1)) / 2);
    Picture(v, "deleted");
    want[601] -= 1;
    want.erase(601);
    EXPECT_EQ(Describe(Kinds(v)), Describe(want)) << "the line is gone";
    EXPECT_EQ(line->visible, 0);
    const size_t views = Children().size();
    Command(ID_MARKUP_HYPERLINK_GO);
    Click(v, icon);
    dvui::DvPumpMessages();
    EXPECT_EQ(Children().size(), views + 1) << "the link opened its model";
    Frame()->MDIActivate(Children().front());

    // Undo brings the line back, redo deletes it again.
    ASSERT_TRUE(v->model.undoList);
    EXPECT_EQ(v->model.undoList->Undo(&v->model, &v->gl), 1);
    EXPECT_NE(line->visible, 0);
    EXPECT_EQ(v->model.undoList->Redo(&v->model, &v->gl), 1);
    EXPECT_EQ(line->visible, 0);

    // Saved: the file holds what the view shows.
    VcChildFrame* child = Children().front();
    child->MDIActivate();
    v->SendCommand(ID_MARKUP_SAVE);
    EXPECT_EQ(Describe(SavedKinds((dir_ / GetParam().path.filename()).string())),
              Describe(Kinds(v)));
}

INSTANTIATE_TEST_SUITE_P(Files, EveryTool,
                         ::testing::Values(MarkupFile{"drawing",
                                                      kData / "dgn" / "gdal_lines_2d.dgn"},
                                           MarkupFile{"solid", kData / "sat" / "cube-v700.sat"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MarkupDriven, SelectDragReshapeEditRecolourAndDelete) {
    VcView* v = Open(kData / "dgn" / "gdal_lines_2d.dgn");
    ASSERT_TRUE(v);
    auto p = [&](double fx, double fy) { return Part(v, fx, 0.78 + 0.2 * fy); };
    Command(ID_MARKUP_LINE);
    Click(v, p(0.1, 0.2));
    Click(v, p(0.3, 0.2));
    Command(ID_MARKUP_RECTANGLE);
    Click(v, p(0.4, 0.1));
    Click(v, p(0.55, 0.6));
    Command(ID_MARKUP_CIRCLE);
    Click(v, p(0.75, 0.5));
    Click(v, p(0.82, 0.5));
    Answer([](dvui::DvDialog* d) { return TypeAndAccept(d, 1078, "first"); });
    Command(ID_MARKUP_TEXT);
    Click(v, Part(v, 0.1, 0.1));
    ASSERT_EQ(Count(v), 4);
    const std::vector<VcEntity*> made = Shown(v);
    VcEntity *line = made[0], *rect = made[1], *circle = made[2], *text = made[3];
    VcMarkupFile* file = v->model.markup->GetCurMarkupFile();

    Command(ID_MARKUP_SELECT);
    ASSERT_EQ(v->handlers.GetActiveEHType(), 30);
    EXPECT_FALSE(Selected(text)) << "a select tool chosen anew starts empty";

    // A click on the line selects it; a drag from its middle moves it.
    std::vector<VcPoint3D> before = Vertices(line);
    const QPoint middle = (Dev(v, before[0]) + Dev(v, before[1])) / 2;
    Click(v, middle);
    EXPECT_TRUE(Selected(line));
    Picture(v, "line-selected");
    Drag(v, middle, middle + QPoint(20, 12));
    Picture(v, "line-moved");
    std::vector<VcPoint3D> after = Vertices(line);
    for (int i = 0; i < 2; ++i) {
        EXPECT_LT((Dev(v, after[i]) - Dev(v, before[i]) - QPoint(20, 12)).manhattanLength(), 2)
            << i;
    }
    EXPECT_EQ(Vertices(rect).size(), 5u);
    // Undo puts it back, redo moves it again.
    v->model.undoList->Undo(&v->model, &v->gl);
    EXPECT_LT((Vertices(line)[0] - before[0]).GetLength(), 1e-9);
    v->model.undoList->Redo(&v->model, &v->gl);
    EXPECT_LT((Vertices(line)[0] - after[0]).GetLength(), 1e-9);

    // A drag on its grip moves that end only.
    const QPoint end = Dev(v, after[1]);
    Click(v, Dev(v, (after[0] + after[1]) * 0.5));
    Drag(v, end, end + QPoint(0, -25));
    Picture(v, "line-reshaped");
    EXPECT_LT((Vertices(line)[0] - after[0]).GetLength(), 1e-9) << "the other end stays";
    EXPECT_LT((Dev(v, Vertices(line)[1]) - end - QPoint(0, -25)).manhattanLength(), 2);

    // The rectangle's corner 2 moves; the corners next to it follow.
    std::vector<VcPoint3D> r0 = Vertices(rect);
    Click(v, (Dev(v, r0[0]) + Dev(v, r0[1])) / 2);
    ASSERT_TRUE(Selected(rect));
    EXPECT_FALSE(Selected(line)) << "a plain click selects the one markup";
    Drag(v, Dev(v, r0[2]), Dev(v, r0[2]) + QPoint(15, 10));
    Picture(v, "rectangle-reshaped");
    std::vector<VcPoint3D> r1 = Vertices(rect);
    EXPECT_LT((Dev(v, r1[2]) - Dev(v, r0[2]) - QPoint(15, 10)).manhattanLength(), 2);
    EXPECT_EQ(Dev(v, r1[1]).x(), Dev(v, r1[2]).x());
    EXPECT_EQ(Dev(v, r1[3]).y(), Dev(v, r1[2]).y());
    EXPECT_LT((r1[0] - r0[0]).GetLength(), 1e-9);

    // The circle's quadrant point changes its radius.
    const double radius = Radius(circle);
    Shown(v);
    auto* ring = dynamic_cast<VcMarkupShape*>(circle);
    ASSERT_TRUE(ring);
    VcPoint3D centre;
    for (int i = 0; i < ring->GetVertexCount(); ++i)
        centre = centre + ring->GetVertices()[i] * (1.0 / ring->GetVertexCount());
    const QPoint c = Dev(v, centre);
    const int rimPixels = Dev(v, centre + VcPoint3D(radius, 0, 0)).x() - c.x();
    const QPoint east = c + QPoint(rimPixels, 0);
    Click(v, east);
    ASSERT_TRUE(Selected(circle));
    Drag(v, east, east + QPoint(10, 0));
    Picture(v, "circle-reshaped");
    EXPECT_GT(Radius(circle), radius * 1.2);

    // Shift adds to the selection; a plain click on empty space empties it.
    Click(v, Dev(v, Vertices(line)[0]) + QPoint(2, 0), Qt::ShiftModifier);
    EXPECT_TRUE(Selected(circle));
    EXPECT_TRUE(Selected(line));
    Click(v, p(0.95, 0.95));
    EXPECT_FALSE(Selected(circle));
    EXPECT_FALSE(Selected(line));

    // A double click edits the text in its dialog.
    auto* note = text;
    Click(v, Part(v, 0.1, 0.1) + QPoint(3, -3));
    ASSERT_TRUE(Selected(note));
    file->changed = 0;
    Answer([](dvui::DvDialog* d) { return TypeAndAccept(d, 1078, "second thoughts"); });
    DoubleClick(v, Part(v, 0.1, 0.1) + QPoint(3, -3));
    Picture(v, "text-edited");
    EXPECT_EQ(file->changed, 1) << "the edit is a change to save";

    // The colour and width commands reach the selection.
    Click(v, middle + QPoint(20, 12));
    Click(v, Dev(v, Vertices(line)[0]) + QPoint(2, 0), Qt::ShiftModifier);
    ASSERT_TRUE(Selected(line));
    file->changed = 0;
    vgGVariable.markupColor = 0x00FF00;
    vgGVariable.markupWidth = 3;
    Command(ID_MARKUP_COLOR_SET);
    Command(ID_MARKUP_WIDTH_SET);
    EXPECT_EQ(line->attrib.color, 0x00FF00u);
    EXPECT_EQ(line->attrib.width, 3.0);
    EXPECT_EQ(file->changed, 1) << "a new colour is a change to save";
    Picture(v, "recoloured");

    // Delete hides the selection, undo shows it again.
    Key(v, Qt::Key_Delete);
    Picture(v, "deleted");
    EXPECT_EQ(line->visible, 0);
    v->model.undoList->Undo(&v->model, &v->gl);
    EXPECT_NE(line->visible, 0);
}

const char* const kGeometry = "curve 0 0 0 100 0 0\n"
                              "curve 0 0 0 86.602540378443865 50 0\n"
                              "curve 0 20 0 100 20 0\n"
                              "circle 25 200 0 0\n"
                              "nurbs 20 0 150 0\n";

// The dimension tools on lines, circles and a curve of a model seen along z.
TEST_F(MarkupDriven, DimensionToolsMeasureWhatTheyPick) {
    VcView* v = Open(Model("geometry.igs", kGeometry));
    ASSERT_TRUE(v);
    v->SendCommand(ID_VIEW_FRONT);
    at::PumpUntil([v] { return !v->IsDrawing(); });
    ASSERT_NEAR((v->gl.view.EYE - v->gl.view.ORG).UnitVec().z, 1.0, 1e-12);
    // Markup mode first: its colour bar takes room from the view, which
    // fits the model again.
    Command(ID_MARKUP_MODE);
    ASSERT_EQ(v->gl.markupMode, 1);
    double pixel = 0;
    v->gl.view.DL2VDL(1, &pixel);
    auto at = [&](double x, double y) { return Dev(v, VcPoint3D(x, y, 0)); };
    auto last = [&] { return Shown(v).back(); };
    int boxes = 0;

    // Linear, aligned, the third click close to the line: 35 pixels off it,
    // on the side of the click.
    Command(ID_MARKUP_DIM_LINEAR);
    Click(v, at(10, -40));
    Click(v, at(60, -40));
    Move(v, at(35, -40) + QPoint(0, -3));
    Picture(v, "linear-preview");
    Click(v, at(35, -40) + QPoint(0, -3));
    Picture(v, "linear-aligned");
    ASSERT_EQ(Kinds(v)[610], 1);
    auto lines = Members(last());
    ASSERT_GE(lines.size(), 3u);
    const VcPoint3D slp = lines[2][0], elp = lines[2][1];

    EXPECT_NEAR((elp - slp).GetLength(), 50.0, pixel * 2) << "it measures the two points";
    EXPECT_NEAR(slp.y - (-40.0), 35 * pixel, pixel) << "35 pixels above, where the click was";

    // Shift on the placing click: horizontal, at the click's row; the first
    // point comes back from its projection.
    Command(ID_MARKUP_DIM_LINEAR);
    Click(v, at(10, -60));
    Click(v, at(60, -90));
    Click(v, at(35, -120), Qt::ShiftModifier);
    Picture(v, "linear-horizontal");
    lines = Members(last());
    ASSERT_GE(lines.size(), 4u) << "the line back to the picked point";
    EXPECT_NEAR(lines[2][0].y, lines[2][1].y, 1e-9);
    EXPECT_NEAR(lines[2][1].x - lines[2][0].x, 50.0, pixel * 2);

    // Angular: the two lines clicked, then the arc's place.
    Command(ID_MARKUP_DIM_ANGULAR);
    Click(v, at(70, 0));
    Click(v, Dev(v, VcPoint3D(60.6217782649107, 35, 0)));
    Click(v, at(40, 12));
    Picture(v, "angular");
    ASSERT_EQ(Kinds(v)[613], 1);
    // Parallel lines never reach the third step; a click on nothing says so.
    Command(ID_MARKUP_DIM_ANGULAR);
    Click(v, at(90, 0));
    Click(v, at(90, 20));
    EXPECT_EQ(v->handlers.GetActiveEH()->step, 2) << "the parallel line is dropped";
    v->SendCommand(ID_MARKUP_DIM_ANGULAR);
    const size_t seen = at::Boxes::Seen().size();
    Click(v, at(50, -150));
    EXPECT_EQ(v->handlers.GetActiveEH()->step, 1);
    EXPECT_EQ(at::Boxes::Seen().size(), seen + 1) << "a click on nothing says so";
    ++boxes;

    // Diameter of the full circle: inside, then outside with a leader.
    Command(ID_MARKUP_DIM_DIAMETER);
    Click(v, at(225, 0));
    Move(v, at(210, 5));
    Click(v, at(210, 5));
    Picture(v, "diameter-inside");
    lines = Members(last());
    ASSERT_GE(lines.size(), 1u);
    EXPECT_NEAR((lines[0][0] - lines[0][1]).GetLength(), 50.0, 1e-6) << "across the circle";
    Command(ID_MARKUP_DIM_DIAMETER);
    Click(v, at(200, 25));
    Click(v, at(200, 60));
    Picture(v, "diameter-outside");
    lines = Members(last());
    ASSERT_GE(lines.size(), 2u) << "the leader to the click";
    EXPECT_EQ(Kinds(v)[611], 2);

    // Radius of the circle, and of the curve: the centre of curvature.
    Command(ID_MARKUP_DIM_RADIUS);
    Click(v, at(175, 0));
    Click(v, at(190, 0));
    lines = Members(last());
    ASSERT_GE(lines.size(), 1u);
    EXPECT_NEAR((lines[0][0] - VcPoint3D(200, 0, 0)).GetLength(), 0.0, 1e-6);
    EXPECT_NEAR((lines[0][1] - lines[0][0]).GetLength(), 25.0, 1e-6);
    Command(ID_MARKUP_DIM_RADIUS);
    Click(v, at(20, 150));
    Click(v, at(40, 150));
    Picture(v, "radius-of-curve");
    lines = Members(last());
    ASSERT_GE(lines.size(), 1u);
    EXPECT_NEAR((lines[0][0] - VcPoint3D(0, 150, 0)).GetLength(), 0.0, 0.01)
        << "the centre of curvature";
    EXPECT_NEAR((lines[0][1] - lines[0][0]).GetLength(), 20.0, 0.01);
    EXPECT_EQ(Kinds(v)[612], 2);

    // A first click on nothing: the message, and the tool waits.
    Command(ID_MARKUP_DIM_DIAMETER);
    Click(v, at(120, -150));
    EXPECT_EQ(v->handlers.GetActiveEH()->step, 1);
    EXPECT_EQ(at::Boxes::Seen().size(), seen + boxes + 1);
}

// The diameter tool on an arc of a real board: a radius dimension.
TEST_F(MarkupDriven, DiameterToolOnAnArcOfABoard) {
    VcView* v = Open(kData / "gerber" / "test-circular-interpolation-1.gbx");
    ASSERT_TRUE(v);
    VcEntity* arc = nullptr;
    VS_3DARC a{};
    short full = 0;
    auto* doc = static_cast<VcFile*>(v->model.files.GetHead());
    ASSERT_TRUE(doc && doc->entList);
    VgForEach<VcEntity>(*doc->entList, [&](VcEntity* e) {
        if (!arc && e->GetEntType() == 2 && e->Get3DArc(&a, &full) == 0)
            arc = e;
    });
    ASSERT_TRUE(arc) << "the board has arcs";
    const double mid = (a.startAngle + a.endAngle) / 2;
    const VcPoint3D on =
        a.center + a.xAxis * (a.radius * std::cos(mid)) + a.yAxis * (a.radius * std::sin(mid));
    Command(ID_MARKUP_DIM_DIAMETER);
    Click(v, Dev(v, on));
    ASSERT_EQ(v->handlers.GetActiveEH()->step, 2) << "the arc is picked";
    Click(v, Dev(v, a.center + (on - a.center) * 0.5));
    Picture(v, "arc-radius");
    ASSERT_EQ(Kinds(v)[611], 1);
    auto lines = Members(Shown(v).back());
    ASSERT_GE(lines.size(), 1u);
    EXPECT_NEAR((lines[0][1] - a.center).GetLength(), 0.0, 1e-6) << "a radius: to the centre";
    EXPECT_NEAR((lines[0][0] - a.center).GetLength(), a.radius, 1e-6);
}

} // namespace
