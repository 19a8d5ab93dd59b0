// What one drawing pass of the model draws and in which order: opaque
// documents, then transparent ones, then the markup; how a stop request
// ends both walks; the back end of paper and images; the zoom limits of the
// screen; the compare passes; and the model's picking passes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "dvtestkit/DrawScene.h"
#include "DrawThreadTestSupport.h"

namespace {

using kdt::Action;
using kdt::ThreadScene;

// What the context held when an entity of a document was drawn.
struct Seen {
    uint32_t doc;
    short displayType;
    uint8_t transparentPass;
    bool curFileIsDoc;
    float alpha;
    short colorOverride;
    uint32_t overrideColor;
};

class Pass : public ::testing::Test {
protected:
    // A document whose one entity notes what it saw.
    kdt::Doc* AddDoc(uint32_t id, uint8_t transparent = 0, float opacity = 1.0f) {
        kdt::Doc* doc = s.AddDoc(id);
        doc->transparent = transparent;
        doc->opacity = opacity;
        doc->Add(new Action([this, doc](VcGL* gl) {
            seen.push_back({doc->id, gl->displayType, gl->transparentPass, gl->curFile == doc,
                            gl->alpha, doc->colorOverride, doc->overrideColor});
        }));
        return doc;
    }
    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> ids;
        for (const Seen& x : seen)
            ids.push_back(x.doc);
        return ids;
    }
    ThreadScene s;
    std::vector<Seen> seen;
};

} // namespace

TEST_F(Pass, OpaqueDocumentsThenTransparentOnes) {
    AddDoc(1);
    AddDoc(2, 1, 0.25f);
    AddDoc(3);
    AddDoc(4, 2); // neither opaque nor of the transparent pass
    static_cast<kdt::Doc*>(s.model.files.GetHead())->shown = 2; // bit 0 clear: hidden
    ASSERT_EQ(s.model.Draw(0), 0);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{3, 2}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].transparentPass, 0);
    EXPECT_TRUE(seen[0].curFileIsDoc);
    EXPECT_EQ(seen[1].transparentPass, 1);
    EXPECT_TRUE(seen[1].curFileIsDoc);
    EXPECT_FLOAT_EQ(seen[1].alpha, 0.25f);
    EXPECT_EQ(s.gl.transparentPass, 0);
    EXPECT_EQ(s.gl.curFile, nullptr);
    EXPECT_TRUE(s.Done());
}

TEST_F(Pass, AStopEndsBothWalksAndDoneIsStillSet) {
    int drawn = 0;
    kdt::Doc* first = s.AddDoc(1);
    first->Add(new kdt::Counted(&drawn));
    first->Add(new Action([](VcGL* gl) { dvp::DvSetEvent(gl->abortEvent); }));
    first->Add(new kdt::Counted(&drawn));
    AddDoc(2);
    AddDoc(3, 1);
    s.gl.WaitUntilDrawThread();
    ASSERT_EQ(s.model.Draw(0), 0);
    EXPECT_EQ(drawn, 1) << "within the document, the next entity is not drawn";
    EXPECT_TRUE(seen.empty()) << "neither the next opaque nor the transparent document";
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(s.gl.transparentPass, 0);
    s.gl.WaitUntilDrawThread();
    EXPECT_FALSE(s.AbortSet());
}

TEST_F(Pass, PaperAndImagesTakeOutlinesAndDrawingsByGdi) {
    struct Row {
        short outputKind;
        short renderMode;
        short dimKind;
        short expected;
    };
    const Row rows[] = {
        {2, 1, 1, 2}, {3, 2, 4, 2}, {2, 3, 1, 2}, // outlines, or a 2D drawing
        {2, 3, 4, 1}, {3, 5, 4, 1},               // shaded 3D stays in OpenGL
        {1, 1, 1, 1},                             // the screen keeps its back end
    };
    AddDoc(1);
    for (const Row& r : rows) {
        seen.clear();
        s.gl.displayType = 1;
        s.gl.outputKind = r.outputKind;
        s.gl.renderMode = r.renderMode;
        s.model.dimKind = r.dimKind;
        ASSERT_EQ(s.model.Draw(0), 0);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].displayType, r.expected)
            << "output " << r.outputKind << " mode " << r.renderMode << " kind " << r.dimKind;
        EXPECT_EQ(s.gl.displayType, 1) << "the screen's back end is put back";
    }
}

TEST_F(Pass, ZoomLimitsOfTheScreen) {
    struct Row {
        short fileType;
        short dimKind;
        short outputKind;
        double scale;
        double expected; // FITSCALE is 100
    };
    const Row rows[] = {
        {100, 3, 1, 5, 12.5}, // an office document is not drawn below an eighth
        {32, 0, 1, 5, 12.5},   {80, 0, 1, 5, 12.5},
        {72, 0, 1, 5, 12.5},   {35, 1, 1, 5, 5},     // a drawing is
        {35, 1, 1, 900, 800},                        // nothing beyond eight times the fit
        {100, 3, 1, 900, 800}, {35, 1, 2, 900, 900}, // paper keeps its scale
    };
    for (const Row& r : rows) {
        ThreadScene t;
        t.AddDoc(1);
        t.model.fileType = r.fileType;
        t.model.dimKind = r.dimKind;
        t.gl.outputKind = r.outputKind;
        t.gl.markupMode = 1; // type 32 is drawn only with its markup
        t.gl.view.FITSCALE = 100;
        t.gl.view.SCALE = r.scale;
        t.model.Draw(0);
        EXPECT_DOUBLE_EQ(t.gl.view.SCALE, r.expected)
            << "type " << r.fileType << " output " << r.outputKind << " scale " << r.scale;
    }
}

static std::vector<void*> gShownWindows;

TEST_F(Pass, DocumentsOfTheirOwnWindowsAndMediaDrawNothingOnTheScreen) {
    struct Row {
        short fileType;
        short markupMode;
        short outputKind;
        bool drawn;
        bool windowShown;
    };
    const Row rows[] = {
        {49, 1, 1, false, false}, {66, 0, 2, false, false}, // media and browser documents
        {60, 0, 1, false, true},  {32, 0, 1, false, true},  // shown in windows of their own
        {60, 1, 1, true, false},  {32, 0, 2, true, false},  // with markup, or on paper
        {32, 0, 3, true, false},
    };
    int window = 0;
    AddDoc(1)->window = &window;
    VgShowWindowFunc = [](void* w) { gShownWindows.push_back(w); };
    for (const Row& r : rows) {
        seen.clear();
        gShownWindows.clear();
        s.model.fileType = r.fileType;
        s.gl.markupMode = r.markupMode;
        s.gl.outputKind = r.outputKind;
        EXPECT_EQ(s.model.Draw(2), 0);
        s.gl.WaitUntilDrawThread();
        EXPECT_EQ(!seen.empty(), r.drawn) << "type " << r.fileType;
        EXPECT_EQ(gShownWindows, r.windowShown ? std::vector<void*>{&window} : std::vector<void*>{})
            << "type " << r.fileType;
        EXPECT_TRUE(s.Done());
    }
    // A document without a window of its own shows nothing, and neither does
    // a program that installed no function.
    static_cast<kdt::Doc*>(s.model.files.GetHead())->window = nullptr;
    s.model.fileType = 60;
    s.gl.markupMode = 0;
    s.gl.outputKind = 1;
    gShownWindows.clear();
    EXPECT_EQ(s.model.Draw(2), 0);
    EXPECT_TRUE(gShownWindows.empty());
    VgShowWindowFunc = nullptr;
    static_cast<kdt::Doc*>(s.model.files.GetHead())->window = &window;
    EXPECT_EQ(s.model.Draw(2), 0);
}

// An entity holding a coordinate that is not a finite number is not drawn
// (nor drawn for picking), and stays out of its document's box.
TEST_F(Pass, EntitiesWithCoordinatesThatAreNotFiniteAreNotDrawn) {
    // A 3D entity with a box of its own that notes its drawing.
    struct Boxed : Vc3DEntity {
        Boxed(double x, std::vector<double>& drawn) : Vc3DEntity(311), x(x), drawn(drawn) {
            mbox.AddToMinMax(0, 0, 0);
            mbox.AddToMinMax(x, 1, 1);
        }
        short Draw(VcGL*) override {
            drawn.push_back(x);
            return 0;
        }
        double x;
        std::vector<double>& drawn;
    };
    kdt::Doc* doc = AddDoc(1);
    std::vector<double> drawn;
    for (double x : {double(INFINITY), double(NAN), 3.0})
        doc->Add(new Boxed(x, drawn));
    ASSERT_EQ(s.model.Draw(0), 0);
    EXPECT_EQ(drawn, std::vector<double>{3.0});
    EXPECT_EQ(seen.size(), 1u);
    doc->SetMBox();
    EXPECT_TRUE(doc->mbox.IsFinite());
    EXPECT_EQ(doc->mbox.max.x, 3.0);
}

TEST_F(Pass, OnlyTheViewBoxWhenAskedFor) {
    AddDoc(1);
    s.gl.boxOnly = 2;
    ASSERT_EQ(s.model.Draw(0), 0);
    EXPECT_TRUE(seen.empty());
}

TEST_F(Pass, CompareColoursAndOrder) {
    struct Row {
        short mode;
        std::vector<uint32_t> order;
        std::vector<uint32_t> colours;
    };
    constexpr uint32_t kBack = 0x203040;
    const std::vector<Row> rows = {
        {1, {1, 2}, {0x0000FF, 0xFFFF00}},
        {2, {2, 1}, {0xFFFF00, kBack}},
        {3, {1, 2}, {0x0000FF, kBack}},
    };
    kdt::Doc* a = AddDoc(1);
    kdt::Doc* b = AddDoc(2);
    s.gl.backColor = kBack;
    for (const Row& r : rows) {
        seen.clear();
        s.model.compareMode = r.mode;
        ASSERT_EQ(s.model.Draw(1), 0);
        EXPECT_EQ(Order(), r.order) << "mode " << r.mode;
        ASSERT_EQ(seen.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(seen[i].colorOverride, 1);
            EXPECT_EQ(seen[i].overrideColor, r.colours[i]) << "mode " << r.mode << " #" << i;
        }
        EXPECT_EQ(a->colorOverride, 0) << "the override is put back";
        EXPECT_EQ(b->colorOverride, 0);
    }
}

TEST(PassCompare, TheOverlayAddsUpWhereBothDrawingsHaveLines) {
    kd::Scene s(1);
    s.Add(new kd::Line(10, 40, 90, 40, 0x123456));
    auto* other = new kd::Doc(s.model.fileType);
    other->AddEntity(new kd::Line(50, 10, 50, 70, 0x654321));
    s.model.files.AddTail(other);
    s.model.compareMode = 1;
    s.Draw();
    EXPECT_TRUE(s.Near(20, 40, 0x0000FF)) << "the first in red";
    EXPECT_TRUE(s.Near(50, 20, 0xFFFF00)) << "the second in cyan";
    EXPECT_TRUE(s.Near(50, 40, 0xFFFFFF)) << "both: white";
    s.model.compareMode = 0;
}

// ---- markup -----------------------------------------------------------------

namespace {

// A markup line that draws by the context and picks by OpenGL.
class MarkLine : public Vc3DEntity {
public:
    MarkLine(VcPoint3D a, VcPoint3D b, std::vector<std::string>* log)
        : Vc3DEntity(601), a(a), b(b), log(log) {
        mbox.AddToMinMax(a);
        mbox.AddToMinMax(b);
    }
    short Draw(VcGL* gl) override {
        if (log)
            log->push_back("markup");
        return gl->DrawLine(a, b);
    }
    short DrawForPicking(VcGL* gl) override { return gl->DrawLine(a, b); }
    VcPoint3D a, b;
    std::vector<std::string>* log;
};

VcMarkupLayer* MarkupLayerOf(VcModel& model, VcFile* doc, VcGL* gl) {
    doc->path = "/nowhere/drawing.dwg";
    model.markup->LoadMarkupFile(doc, gl);
    return model.markup->GetCurMarkupFile()->GetCurLayer();
}

} // namespace

TEST_F(Pass, TheMarkupComesAfterTheDocumentsWhileShown) {
    std::vector<std::string> log;
    kdt::Doc* doc = s.AddDoc(1);
    doc->Add(new Action([&](VcGL*) { log.push_back("document"); }));
    kdt::Doc* transparent = s.AddDoc(2);
    transparent->transparent = 1;
    transparent->Add(new Action([&](VcGL*) { log.push_back("transparent"); }));
    MarkupLayerOf(s.model, doc, &s.gl)
        ->AddEntity(new MarkLine(VcPoint3D(1, 1, 0), VcPoint3D(5, 5, 0), &log));

    ASSERT_EQ(s.model.Draw(2), 0);
    s.gl.WaitUntilDrawThread();
    EXPECT_EQ(log, (std::vector<std::string>{"document", "transparent"})) << "markup not shown";
    log.clear();
    s.gl.markupMode = 1;
    // The view is told once, when the whole picture is there.
    s.dc->SetPresentHook(
        [](void* user) { static_cast<std::vector<std::string>*>(user)->push_back("shown"); }, &log);
    ASSERT_EQ(s.model.Draw(2), 0);
    s.gl.WaitUntilDrawThread();
    EXPECT_EQ(log, (std::vector<std::string>{"document", "transparent", "markup", "shown"}));
}

TEST(PassPicking, TheMarkupIsPickedByItself) {
    kd::Scene s(1, 400, 300);
    s.Add(new kd::Line(10, 40, 90, 40, 0x0000FF));
    auto* mark = new MarkLine(VcPoint3D(50, 10, 0), VcPoint3D(50, 70, 0), nullptr);
    MarkupLayerOf(s.model, s.doc, &s.gl)->AddEntity(mark);
    s.gl.markupMode = 1;
    s.Draw();
    std::vector<unsigned> buffer(256);
    VcPoint2D crossing = s.Device(50, 40), line = s.Device(20, 40), away = s.Device(80, 60);
    int n =
        s.model.DrawMarkupForPicking(&s.gl, int(buffer.size()), buffer.data(), crossing, crossing);
    ASSERT_EQ(n, 1) << "the markup, not the document under it";
    EXPECT_EQ(buffer[3 + buffer[0] - 1], mark->GetID()) << "the mark's name on top";
    EXPECT_EQ(s.model.DrawMarkupForPicking(&s.gl, int(buffer.size()), buffer.data(), line, line),
              0);
    EXPECT_EQ(s.model.DrawMarkupForPicking(&s.gl, int(buffer.size()), buffer.data(), away, away),
              0);
    EXPECT_EQ(s.model.DrawForPicking(&s.gl, int(buffer.size()), buffer.data(), line, line), 1);
    EXPECT_EQ(s.gl.displayType, 1);
}
