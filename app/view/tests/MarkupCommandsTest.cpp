// Markup command lines between viewers: every change made with the mouse in
// one view travels as the lines its tools send, and a second view fed those
// lines holds the same markup; lines from a peer the host does not trust,
// and lines that do not read, change nothing. Then the save prompts, file by
// file with Cancel.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VcFile.h"
#include "corvane/VgGVariable.h"

#include "dvui/DvMessageBox.h"
#include "MarkupDrive.h"
#include "ViewFixture.h"
#include "dravelin_view/VcView.h"
#include "handlerkit/VcEH.h"

namespace {

using namespace at;

// Lines along x and at 30 degrees, a parallel, a circle and a NURBS circle.
const char* const kModel = "type 9\n"
                           "curve 0 0 0 100 0 0\n"
                           "curve 0 0 0 86.602540378443865 50 0\n"
                           "curve 0 20 0 100 20 0\n"
                           "circle 25 200 0 0\n"
                           "nurbs 20 0 150 0\n";

class MarkupLines : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        viewSize_ = {500, 400};
        vgGVariable.markupColor = 0x0000FF;
        vgGVariable.markupWidth = 1;
        vgGVariable.eventRecursive = 0;
        vgGVariable.markupCommand = 1;
        VS_FONTINFO& font = vgGVariable.markupTextFont;
        std::snprintf(font.faceName, sizeof font.faceName, "DejaVu Sans");
        font.height = -16;
        font.size = 12;
        dvui::DvSetModalHook([this](dvui::DvDialog* d) {
            if (answers_.empty())
                return false;
            auto answer = answers_.front();
            answers_.pop_front();
            return answer(d);
        });
    }
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        vgGVariable.markupCommand = 0;
        ViewFixture::TearDown();
    }
    // A view of the model seen along z, in markup mode.
    VcView* MarkupView(const std::string& name) {
        VcView* v = OpenView(kModel, name);
        if (!v)
            return nullptr;
        v->SendCommand(ID_VIEW_FRONT);
        PumpUntil([v] { return !v->IsDrawing(); });
        v->SendCommand(ID_MARKUP_MODE);
        return v->gl.markupMode == 1 ? v : nullptr;
    }
    // The lines the view's tools sent since the last call.
    std::vector<std::string> Sent(VcView* v) {
        std::vector<std::string>& all = HostOf(v)->markupLines;
        std::vector<std::string> fresh(all.begin() + static_cast<long>(taken_[v]), all.end());
        taken_[v] = all.size();
        return fresh;
    }
    void Answer(std::function<bool(dvui::DvDialog*)> a) { answers_.push_back(std::move(a)); }

    std::deque<std::function<bool(dvui::DvDialog*)>> answers_;
    std::map<VcView*, size_t> taken_;
};

// A table of edits made in the first view, each one's lines fed to the
// second: both hold the same markup after every step, and the second sends
// nothing back.
TEST_F(MarkupLines, ASecondViewFedTheLinesHoldsTheSameMarkup) {
    VcView* a = MarkupView("a.igs");
    VcView* b = MarkupView("b.igs");
    ASSERT_TRUE(a && b);
    HostOf(b)->trustedPeers = {"first"};
    auto at = [&](double x, double y) { return Dev(a, VcPoint3D(x, y, 0)); };
    auto forward = [&](const std::string& step) {
        const std::vector<std::string> lines = Sent(a);
        EXPECT_FALSE(lines.empty()) << step << ": the change was announced";
        for (const std::string& line : lines) {
            const short r = b->ReceiveMarkupCommand("first", line);
            EXPECT_TRUE(r == 1) << step << ": " << line.substr(0, 120) << " gave " << r;
        }
        EXPECT_TRUE(Sent(b).empty()) << step << ": no echo";
        EXPECT_EQ(Describe(Kinds(b)), Describe(Kinds(a))) << step;
    };
    struct Edit {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Edit> edits = {
        {"line",
         [&] {
             a->SendCommand(ID_MARKUP_LINE);
             Click(a, at(10, -40));
             Click(a, at(60, -70));
         }},
        {"circle",
         [&] {
             a->SendCommand(ID_MARKUP_CIRCLE);
             Click(a, at(120, -50));
             Click(a, at(135, -50));
         }},
        {"rectangle",
         [&] {
             a->SendCommand(ID_MARKUP_RECTANGLE);
             Click(a, at(150, -40));
             Click(a, at(180, -80));
         }},
        {"leader",
         [&] {
             a->SendCommand(ID_MARKUP_LEADER);
             Click(a, at(10, -100));
             DoubleClick(a, at(40, -120));
         }},
        {"free hand",
         [&] {
             a->SendCommand(ID_MARKUP_FREEHAND);
             Drag(a, at(60, -100), at(90, -130));
         }},
        {"cloud",
         [&] {
             a->SendCommand(ID_MARKUP_CLOUD);
             Click(a, at(100, -100));
             Click(a, at(140, -130));
         }},
        {"text",
         [&] {
             Answer([](dvui::DvDialog* d) { return TypeAndAccept(d, 1078, "a text with blanks"); });
             a->SendCommand(ID_MARKUP_TEXT);
             Click(a, at(150, -110));
         }},
        {"complex",
         [&] {
             a->SendCommand(ID_MARKUP_COMPLEX);
             Click(a, at(10, 100));
             Click(a, at(18, 100));
             DoubleClick(a, at(40, 110));
             // The text dialog it asks for is cancelled.
             PumpUntil([] { return false; }, 20);
         }},
        {"linear dimension",
         [&] {
             a->SendCommand(ID_MARKUP_DIM_LINEAR);
             Click(a, at(10, -150));
             Click(a, at(60, -160));
             Click(a, at(35, -190), Qt::ShiftModifier);
         }},
        {"angular dimension",
         [&] {
             a->SendCommand(ID_MARKUP_DIM_ANGULAR);
             Click(a, at(70, 0));
             Click(a, Dev(a, VcPoint3D(60.6217782649107, 35, 0)));
             Click(a, at(40, 12));
         }},
        {"diameter",
         [&] {
             a->SendCommand(ID_MARKUP_DIM_DIAMETER);
             Click(a, at(225, 0));
             Click(a, at(200, 60));
         }},
        {"radius",
         [&] {
             a->SendCommand(ID_MARKUP_DIM_RADIUS);
             Click(a, at(175, 0));
             Click(a, at(190, 0));
         }},
        {"move",
         [&] {
             a->SendCommand(ID_MARKUP_SELECT);
             const QPoint middle = (at(10, -40) + at(60, -70)) / 2;
             Click(a, middle);
             Drag(a, middle, middle + QPoint(12, 8));
         }},
        {"line vertex",
         [&] {
             VcEntity* line = Shown(a).front();
             const QPoint end = Dev(a, Vertices(line)[1]);
             Click(a, (Dev(a, Vertices(line)[0]) + end) / 2);
             Drag(a, end, end + QPoint(-6, 9));
         }},
        {"rectangle corner",
         [&] {
             VcEntity* rect = Shown(a)[2];
             const std::vector<VcPoint3D> c = Vertices(rect);
             Click(a, (Dev(a, c[0]) + Dev(a, c[1])) / 2);
             Drag(a, Dev(a, c[2]), Dev(a, c[2]) + QPoint(7, 5));
         }},
        {"circle radius",
         [&] {
             VcEntity* circle = Shown(a)[1];
             const QPoint east = at(120 + Radius(circle), -50);
             Click(a, east);
             Drag(a, east, east + QPoint(9, 0));
         }},
        {"text edit",
         [&] {
             Click(a, at(150, -110) + QPoint(4, -4));
             Answer([](dvui::DvDialog* d) { return TypeAndAccept(d, 1078, "edited"); });
             DoubleClick(a, at(150, -110) + QPoint(4, -4));
         }},
        {"colour and width",
         [&] {
             Click(a, at(120 + Radius(Shown(a)[1]), -50));
             vgGVariable.markupColor = 0x00FF00;
             vgGVariable.markupWidth = 4;
             a->SendCommand(ID_MARKUP_COLOR_SET);
             a->SendCommand(ID_MARKUP_WIDTH_SET);
             // The receiver's own settings are not the sender's.
             vgGVariable.markupColor = 0x0000FF;
             vgGVariable.markupWidth = 1;
         }},
        {"delete",
         [&] {
             Click(a, (at(150, -40) + at(150, -80)) / 2);
             Key(a, Qt::Key_Delete);
         }},
    };
    for (const Edit& e : edits) {
        const size_t before = Shown(a).size();
        e.make();
        forward(e.name);
        (void)before;
    }
    EXPECT_EQ(Shown(a)[1]->attrib.color, 0x00FF00u);
    EXPECT_EQ(Shown(b)[1]->attrib.color, 0x00FF00u) << "the sender's colour";
    EXPECT_EQ(Shown(b)[1]->attrib.width, 4.0) << "the sender's width";

    // Saved, both files hold the same records: the dimensions and the
    // complex markup keep their definitions on the receiving side too.
    a->SendCommand(ID_MARKUP_SAVE);
    b->SendCommand(ID_MARKUP_SAVE);
    const std::string ra = Records(MarkupPath(a)), rb = Records(MarkupPath(b));
    EXPECT_NE(ra.find("ENTITY_BEGIN"), std::string::npos);
    EXPECT_EQ(ra, rb);

    // Lines from a peer the host does not trust change nothing.
    const std::string kept = Describe(Kinds(b));
    a->SendCommand(ID_MARKUP_LINE);
    Click(a, at(10, 150));
    Click(a, at(60, 160));
    for (const std::string& line : Sent(a))
        EXPECT_EQ(b->ReceiveMarkupCommand("stranger", line), VD_MARKUP_UNTRUSTED);
    EXPECT_EQ(Describe(Kinds(b)), kept);
}

// Lines that do not read are refused whole: nothing changes.
TEST_F(MarkupLines, HostileLinesAreRefusedAndChangeNothing) {
    VcView* b = MarkupView("b.igs");
    ASSERT_TRUE(b);
    HostOf(b)->trustedPeers = {"peer"};
    const std::string view = " 1 0.5 200 100 100 80 500 400 1.5 0 0 100 0 0 0 0 1 0 -100 -100 -100 "
                             "100 100 100 0 0 0";
    const std::string attrib = " 0 1 255";
    // One good line to edit, with an id past 16 bits.
    ASSERT_EQ(b->ReceiveMarkupCommand("peer",
                                      "MRK_UP LINE 70000. [Default] 0 0 0 10 10 0" + attrib + view),
              1);
    ASSERT_EQ(Shown(b).size(), 1u);
    VcEntity* line = Shown(b).front();
    EXPECT_EQ(line->GetID(), 70000u);
    const std::vector<VcPoint3D> ends = Vertices(line);

    const std::string big(100000, '7');
    std::string text100k(100000, 'x');
    const std::vector<std::string> hostile = {
        "MRK_UP BOGUS 5. [Default] ",
        "MRK_UP LINE",
        "MRK_UP LINE 5. [Default] 0 0 0 1 1",
        "MRK_UP LINE 5. [Default] " + std::string(50000, '1'),
        "MRK_UP LINE 5. [Default] " + big,
        "MRK_UP LINE 5. [Default] 0 0 nan 1 1 1" + attrib + view,
        "MRK_UP LINE 5. [Default] 0 0 1e999 1 1 1" + attrib + view,
        "MRK_UP LINE 5. [Default] 0 0 0x10 1 1 1" + attrib + view,
        "MRK_UP LINE 5. [Default] 0 0 1,5 1 1 1" + attrib + view,
        "MRK_UP LINE 5. [Default] 0 0 0 1 1 1" + attrib + view + " junk",
        "MRK_UP LINE 5. [Default 0 0 0 1 1 1" + attrib + view,
        "MRK_UP LINE 2147483648. [Default] 0 0 0 1 1 1" + attrib + view,
        "MRK_UP LINE 70000. [Default] 0 0 0 1 1 1" + attrib + view, // the id is taken
        "MRK_UP LEADER 6. [Default] 99999999 0 0 0" + attrib + view,
        "MRK_UP TEXT 7. [Default] 0 0 0 1 0 0 1 1 0 0 1 0 0 0 -16 0 [Face] 12 0 0 400 -8" + attrib +
            view + " " + text100k,
        "MRK_UP MOVE 2147483648. 1 0 0 0 0 0 ",
        "MRK_UP MOVE -1. 1 0 0 0 0 0 ",
        "MRK_UP MOVE 70000. 1 0 0 0 0 ",
        "MRK_UP MOVE 70000. 1e400 0 0 0 0 0 ",
        "MRK_UP MODIFY_LINE 70000. 1 1 1 2. ",
        "MRK_UP MODIFY_LINE 70000. 1 1 1 0.5 ",
        "MRK_UP MODIFY_CIRCLE 70000. 5 ",
        "MRK_UP SET_COLOR 70000. ",
        "MRK_UP SET_COLOR 70000. 4294967296 ",
        "MRK_UP SET_WIDTH 70000. -3 ",
        "MRK_UP DEL 4294967297. [Default] ",
        []() {
            static constexpr char kNul[] = "MRK_UP MOVE 70000. 1 0 0 0 0 0 \0 MOVE";
            return std::string(kNul, sizeof kNul - 1);
        }(),
    };
    for (const std::string& h : hostile) {
        const short r = b->ReceiveMarkupCommand("peer", h);
        EXPECT_TRUE(r == 2 || r == 1) << h.substr(0, 100) << " gave " << r;
        ASSERT_EQ(Shown(b).size(), 1u) << h.substr(0, 100);
        EXPECT_EQ(Vertices(line)[0], ends[0]) << h.substr(0, 100);
        EXPECT_EQ(Vertices(line)[1], ends[1]) << h.substr(0, 100);
        EXPECT_EQ(line->attrib.color, 255u) << h.substr(0, 100);
        EXPECT_EQ(line->attrib.width, 1.0) << h.substr(0, 100);
    }
    // A deletion on a layer the file lacks, or of an id it lacks.
    EXPECT_EQ(b->ReceiveMarkupCommand("peer", "MRK_UP DEL 70000. [Nobody] "), 0);
    EXPECT_EQ(b->ReceiveMarkupCommand("peer", "MRK_UP DEL 4464. [Default] "), 1);
    EXPECT_NE(line->visible, 0) << "the low 16 bits name another markup";

    // The good ones: all 32 bits of the id find it, the sender's values
    // apply, an unknown layer is made once.
    EXPECT_EQ(b->ReceiveMarkupCommand("peer", "mrk_up move 70000. 10 0 0 4 0 0 "), 1);
    EXPECT_EQ(Vertices(line)[0], ends[0] + VcPoint3D(6, 0, 0));
    EXPECT_EQ(b->ReceiveMarkupCommand("peer", "MRK_UP SET_COLOR 70000. 65280 "), 1);
    EXPECT_EQ(line->attrib.color, 65280u);
    for (const char* id : {"80000.", "80001."})
        EXPECT_EQ(b->ReceiveMarkupCommand("peer", std::string("MRK_UP LINE ") + id +
                                                      " [Bob] 0 0 0 1 1 1" + attrib + view),
                  1);
    int bobs = 0;
    VgForEach<VcMarkupLayer>(b->model.markup->GetCurMarkupFile()->layers,
                             [&](VcMarkupLayer* l) { bobs += std::string(l->name) == "Bob"; });
    EXPECT_EQ(bobs, 1) << "one layer for both lines";
    EXPECT_EQ(
        b->ReceiveMarkupCommand("peer", "MRK_UP TEXT 90. [Bob] 0 0 0 1 0 0 1 1 0 0 1 0 0 0 -16 0 "
                                        "[Face] 12 0 0 400 -8" +
                                            attrib + view + " with  two blanks"),
        1);
    EXPECT_EQ(Sent(b).size(), 0u) << "nothing received is sent on";
}

// Markup drawn looking along one axis brings that view back when markup
// mode is turned on while the view looks from elsewhere: the same direction,
// about the box centre, the eye at its eye factor times the clip distance.
TEST_F(MarkupLines, MarkupModeTakesBackTheViewTheMarkupWasDrawnIn) {
    vgGVariable.markupCommand = 0;
    VcView* v = MarkupView("view.igs");
    ASSERT_TRUE(v);
    VcPoint3D drawn = v->gl.view.EYE - v->gl.view.ORG;
    drawn = drawn.UnitVec();
    v->SendCommand(ID_MARKUP_LINE);
    Click(v, Part(v, 0.2, 0.2));
    Click(v, Part(v, 0.4, 0.3));
    ASSERT_EQ(Shown(v).size(), 1u);
    ASSERT_TRUE(Shown(v).front()->GetViewRecord());
    v->model.markup->GetCurMarkupFile()->changed = 0;
    v->SendCommand(ID_MARKUP_MODE);
    ASSERT_EQ(v->gl.markupMode, 0);
    v->SendCommand(ID_VIEW_ISOMETRIC);
    PumpUntil([v] { return !v->IsDrawing(); });
    VcPoint3D iso = v->gl.view.EYE - v->gl.view.ORG;
    ASSERT_LT(iso.UnitVec() * drawn, 0.99);

    v->SendCommand(ID_MARKUP_MODE);
    ASSERT_EQ(v->gl.markupMode, 1);
    const VcWindowControl& w = v->gl.view;
    VcPoint3D back = w.EYE - w.ORG;
    const double distance = back.GetLength();
    EXPECT_NEAR(distance, w.EYEFACTOR * w.CLIPDIST, 1e-9 * distance);
    EXPECT_NEAR(back.UnitVec() * drawn, 1.0, 1e-9);
    const VcPoint3D centre = (v->model.mbox.min + v->model.mbox.max) * 0.5;
    EXPECT_NEAR((w.ORG - centre).GetLength(), 0.0, 1e-9);
}

// Two changed markup files: each is asked about; No drops that one, Yes
// saves the other; Cancel stops and drops nothing.
TEST_F(MarkupLines, TheSavePromptAsksForEachFileWithCancel) {
    vgGVariable.markupCommand = 0;
    // The tests' CATIA load appends two documents.
    VcView* v = OpenView("type 9\ncurve 0 0 0 100 0 0\n", "pair.model");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->model.files.GetSize(), 2);
    v->SendCommand(ID_MARKUP_MODE);
    ASSERT_EQ(v->model.markup->files.GetSize(), 2);
    std::vector<VcMarkupFile*> files;
    VgForEach<VcMarkupFile>(v->model.markup->files, [&](VcMarkupFile* f) { files.push_back(f); });
    for (VcMarkupFile* f : files) {
        v->model.markup->SetCurMarkupFile(f);
        v->SendCommand(ID_MARKUP_LINE);
        Click(v, Part(v, 0.2, 0.2));
        Click(v, Part(v, 0.4, 0.3));
        ASSERT_EQ(f->changed, 1);
    }
    static std::deque<int> answers;
    static std::vector<std::string> asked;
    asked.clear();
    dvui::DvSetMessageBoxHook([](const char* text, unsigned) {
        asked.push_back(text);
        const int a = answers.empty() ? dvp::IDCANCEL : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    });
    answers = {dvp::IDCANCEL};
    EXPECT_EQ(v->SaveModifiedMarkups(), VD_MARKUP_CANCELLED);
    EXPECT_EQ(asked.size(), 1u) << "Cancel stops asking";
    EXPECT_EQ(v->model.markup->files.GetSize(), 2) << "and drops nothing";

    asked.clear();
    answers = {dvp::IDNO, dvp::IDYES};
    EXPECT_EQ(v->SaveModifiedMarkups(), VD_MARKUP_DROPPED);
    EXPECT_EQ(asked.size(), 2u) << "each file is asked about";
    EXPECT_EQ(v->model.markup->files.GetSize(), 1) << "the one answered No is dropped";
    auto* kept = static_cast<VcMarkupFile*>(v->model.markup->files.GetHead());
    EXPECT_EQ(kept, files[1]);
    EXPECT_EQ(kept->changed, 0) << "the one answered Yes is saved";
    dvui::DvSetMessageBoxHook(Boxes::Hook);
    // Turning markup mode off when nothing is left to ask leaves it off.
    v->SendCommand(ID_MARKUP_MODE);
    EXPECT_EQ(v->gl.markupMode, 0);
}

} // namespace
