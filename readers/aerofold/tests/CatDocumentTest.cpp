// The document and the load entry: models found by the library, drawings
// with their views and the projection of model space into them, layer
// filters, no-show elements, and loads that fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CatTestModel.h"
#include "corvane/VcModel.h"
#include "dvtestkit/DataFiles.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPolyline.h"
#include "massform/Vc3DLine.h"

using namespace aerofold::test;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A view record: projection flag, view number, frame, and the layers its
// mask hides; kind 1 projects onto x and z.
CatAddress ViewRecord(Arena& a, bool projection, int number, double x0, double y0, double x1,
                      double y1, std::vector<int> hidden = {}, int kind = 0) {
    // 200 bytes: the layer mask takes the last 32, from 168, one bit for each of the layers 0 to
    // 255.
    Rec r(200);
    r.U8(3, projection ? 1 : 0).U8(4, number).U8(5, kind);
    r.F64(136, x0).F64(144, y0).F64(152, x1).F64(160, y1);
    // The highest bit of a byte is its lowest layer: layer 2 is 0x80 >> 2 = 0x20 in the first mask
    // byte. The |= lets several layers share a byte. Layers must lie in 0 to 255, as nothing here
    // checks them.
    for (int layer : hidden)
        r.bytes[168 + layer / 8] |= static_cast<uint8_t>(0x80 >> (layer % 8));
    return a.Add(r);
}

CatAddress DrawingData(Arena& a, const std::vector<CatAddress>& views, bool current,
                       const std::string& name) {
    // An empty name is stored as a null address, which the document then shows as "UnTitled". The
    // view count is taken from the list, so it always fits the address block.
    return a.Add(Rec(16)
                     .U8(0, current ? 1 : 0)
                     .I32(4, static_cast<int32_t>(views.size()))
                     .Ptr(8, a.Addresses(views))
                     .Ptr(12, name.empty() ? 0 : a.Text(name)));
}

CatAddress FilterData(Arena& a, bool current, const std::string& name, std::vector<int> hidden) {
    // 59 bytes: a flag of 2, a name of 25 and a layer mask of 32 that starts at 27.
    Rec r(59);
    r.I16(0, current ? 1 : 0);
    // The name field has a fixed width: longer names are cut at 25 characters, and one of exactly
    // 25 has no terminator.
    for (std::size_t i = 0; i < name.size() && i < 25; ++i)
        r.U8(2 + i, name[i]);
    for (int layer : hidden)
        r.bytes[27 + static_cast<std::size_t>(layer / 8)] |=
            static_cast<uint8_t>(0x80 >> (layer % 8));
    return a.Add(r);
}

} // namespace

TEST(CatDocument, ProjectionModelWithTwoViews) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    // Model space: a line on layer 1, a circle of radius 2 about the origin
    // on layer 2, and a line that does not project.
    a->Element({2, Line3DData(*a, 0, 0, 5, 10, 0, 5), 1});
    a->Element({3, ConicData(*a, 0, 2, 0, 0, 2 * kPi), 2});
    // At x = 2e6 and beyond, this line stays in model space but must not add a projected entity to
    // either view.
    a->Element({2, Line3DData(*a, 2e6, 0, 0, 3e6, 0, 0), 1});
    // Drafting: a line inside view 1's frame and one beyond it, in view 1.
    a->Element({10, a->Doubles({1, 1, 2, 2}), 0, 2, 0, 0, 1});
    // This line starts inside the frame and ends at x = 200, beyond the limit of 50; reaching
    // outside is enough to hide the whole line.
    a->Element({10, a->Doubles({1, 1, 200, 2}), 0, 2, 0, 0, 1});
    const CatAddress top = ViewRecord(*a, true, 1, -50, -50, 50, 50);
    // Layer 2 is hidden here, so the circle is projected into view 1 alone.
    const CatAddress front = ViewRecord(*a, true, 2, -50, -50, 50, 50, {2}, 1);
    a->Element({30, DrawingData(*a, {top, front}, false, "")});
    // View 9 is no projection view, so these two drawings add no projected entities.
    a->Element({30, DrawingData(*a, {ViewRecord(*a, false, 9, 0, 0, 1, 1)}, true, "SHEET 2")});
    a->Element({30, DrawingData(*a, {ViewRecord(*a, false, 9, 0, 0, 1, 1)}, true, "SHEET 3")});
    const Loaded l = LoadArena(lib, a, 0, 1);
    ASSERT_EQ(l.result, 0) << l.trace;
    VcCATIA& d = *l.doc;
    EXPECT_EQ(d.kindText, VcString("CATIA(PrjModel)"));
    EXPECT_EQ(d.versionText, VcString("RELEASE 2.1"));
    ASSERT_EQ(d.drawings.size(), 3u);
    EXPECT_EQ(d.drawings[0].name, "UnTitled");
    EXPECT_EQ(d.curDrawing, 2) << "the last drawing carrying the current flag";
    EXPECT_EQ(d.CATIA_Dim(0), 1u);
    // The model holds model space and drafting, which gives 3; a model with drafting alone gives
    // 2, as the test with three models shows.
    EXPECT_EQ(d.viewMode, 3);
    EXPECT_EQ(d.curPage, 2);
    EXPECT_EQ(d.pageCount, 2);
    EXPECT_EQ(d.entList, d.list3D);

    // View 1 gets the line and the circle; view 2 hides layer 2 and sees
    // the line end on (x, z).
    std::vector<VcEntity*> projected;
    // The layer of a 2D entity is its view number, so this picks what lies in views 1 and 2, both
    // drafted and projected.
    for (VcEntity* e : Entities(d.list2D))
        if (e->layer == 1 || e->layer == 2)
            projected.push_back(e);
    ASSERT_EQ(projected.size(), 2u + 2u + 1u) << "two drafting lines, two in view 1, one in view 2";
    // The two drafting lines come first, so projected entities start at index 2, in the order of
    // the views.
    auto* top2D = dynamic_cast<VcLine*>(projected[2]);
    ASSERT_TRUE(top2D);
    EXPECT_EQ(top2D->layer, 1);
    EXPECT_DOUBLE_EQ(top2D->end.x, 10);
    auto* circle = dynamic_cast<VcPolyline*>(projected[3]);
    ASSERT_TRUE(circle);
    auto* front2D = dynamic_cast<VcLine*>(projected[4]);
    ASSERT_TRUE(front2D);
    EXPECT_EQ(front2D->layer, 2);
    // The line lies at z = 5 and y = 0, so a 5 in y shows that z was used.
    EXPECT_DOUBLE_EQ(front2D->start.y, 5) << "projected onto x and z";

    // The current drawing (view 9 only) shows none of the drafting
    // entities; with drawing 1 current, the line beyond the frame is
    // still hidden.
    for (VcEntity* e : Entities(d.list2D))
        EXPECT_EQ(e->visible & VD_CATIA_OUTSIDE_VIEW, VD_CATIA_OUTSIDE_VIEW);
    d.curDrawing = 0;
    // Changing curDrawing does not touch the entities; OnInitState works out their visibility
    // again for the new drawing.
    d.OnInitState();
    const auto e2 = Entities(d.list2D);
    EXPECT_EQ(e2[0]->visible, 1);
    EXPECT_EQ(e2[1]->visible & VD_CATIA_OUTSIDE_VIEW, VD_CATIA_OUTSIDE_VIEW);

    // Switches the shown list from model space, checked above, to the 2D list.
    d.OnCATIAView2D();
    EXPECT_EQ(d.entList, d.list2D);
    EXPECT_EQ(d.CATIA_Dim(1), 2u);
}

TEST(CatDocument, InchProjectionIsInMillimetres) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    a->Element({2, Line3DData(*a, 0, 0, 0, 1, 0, 0)});
    // The coefficients give x = 0 + 2 * t, so the curve ends at 2 inches.
    const CatAddress seg = Segment3D(*a, {0, 2}, {0, 0}, {0, 0});
    a->Element({4, CompositeData(*a, 0, 1, {seg})});
    a->Element({30, DrawingData(*a, {ViewRecord(*a, true, 1, -100, -100, 100, 100)}, true, "A")});
    const Loaded l = LoadArena(lib, a, 1);
    ASSERT_EQ(l.result, 0) << l.trace;
    const auto e = Entities(l.doc->list2D);
    ASSERT_EQ(e.size(), 2u);
    // Exactly 25.4 here, and not the single precision factor that drafting dimensions use.
    EXPECT_DOUBLE_EQ(static_cast<VcLine*>(e[0])->end.x, 25.4);
    VcMinMax box;
    e[1]->GetMBox(&box);
    // 2 * 25.4 = 50.8. A curve left in inches would end at 2, and one scaled twice at about 1290.
    EXPECT_NEAR(box.max.x, 50.8, 1e-9) << "curves projected in the same unit as lines";
}

TEST(CatDocument, LayerFilterHidesModelSpaceLayers) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    // Layers 0 and 255 are the two ends of the mask, where a wrong bit order or an index off by
    // one would show.
    a->Element({2, Line3DData(*a, 0, 0, 0, 1, 0, 0), 0});
    a->Element({2, Line3DData(*a, 0, 0, 0, 1, 0, 0), 255});
    a->Element({31, FilterData(*a, false, "", {0})});
    a->Element({31, FilterData(*a, false, "ALL", {})});
    const Loaded l = LoadArena(lib, a);
    ASSERT_EQ(l.result, 0) << l.trace;
    VcCATIA& d = *l.doc;
    ASSERT_EQ(d.filters.size(), 2u);
    EXPECT_EQ(d.filters[0].name, "UnTitled");
    EXPECT_EQ(d.curFilter, 0) << "none current: the first";
    const auto e = Entities(d.list3D);
    // Hiding adds a bit and keeps the basic 1, so the line can be shown again by clearing that
    // bit.
    EXPECT_EQ(e[0]->visible, 1 | VD_CATIA_LAYER_HIDDEN);
    EXPECT_EQ(e[1]->visible, 1);
    uint8_t mask[32] = {};
    // Layer 255 is byte 255 / 8 = 31 and bit 0x80 >> 7 = 0x01; layer 254 would be 0x02.
    mask[31] = 0x01;
    EXPECT_TRUE(VgCatiaLayerHidden(mask, 255));
    EXPECT_FALSE(VgCatiaLayerHidden(mask, 254));
}

TEST(CatDocument, NoShowElementsAreBuiltOnceAndKeepTheInchFactor) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    a->Element({2, Line3DData(*a, 0, 0, 0, 1, 0, 0)});
    // The last 0 marks the element as no-show; the line above leaves that value out and is built
    // at once.
    a->Element({2, Line3DData(*a, 0, 0, 0, 2, 0, 0), 0, 2, 0, 0, 0, 0});
    a->Element({41, a->Add(Rec(28).Ptr(24, a->Text("hidden"))), 0, 2, 0, 0, 0, 0});
    a->Element({7, 0, 0, 2, 0, 0, 0, 0});
    const Loaded l = LoadArena(lib, a, 1);
    ASSERT_EQ(l.result, 0) << l.trace;
    VcCATIA& d = *l.doc;
    // All three no-show elements are listed, although two of them can never be built.
    ASSERT_EQ(d.noShowIds.size(), 3u);
    EXPECT_EQ(Entities(d.list3D).size(), 1u);
    // The first call builds the hidden line and the second must find it already built, or the list
    // would grow to three.
    EXPECT_EQ(d.LoadNoShow(1, nullptr), 0);
    EXPECT_EQ(d.LoadNoShow(1, nullptr), 0);
    auto e = Entities(d.list3D);
    ASSERT_EQ(e.size(), 2u) << "built once; types 7 and 41 are never built";
    auto* hidden = static_cast<Vc3DLine*>(e[1]);
    // 2 * 25.4 = 50.8: the inch factor has to outlive the load, since this line is built
    // afterwards.
    EXPECT_DOUBLE_EQ(hidden->endPt.x, 50.8);
    EXPECT_EQ(hidden->visible, 1);
    // A built element's entry holds the entity's id; an element that is never built holds
    // 0xFFFFFFFF.
    EXPECT_EQ(d.noShowIds[0], hidden->id);
    EXPECT_EQ(d.noShowIds[1], 0xFFFFFFFFu);
    EXPECT_EQ(d.GetNoShowStatus(hidden->id), 2);
    // Passing 0 hides the no-show entities again by a flag and does not delete them, so `hidden`
    // stays valid.
    d.LoadNoShow(0, nullptr);
    EXPECT_EQ(hidden->visible, 1 | VD_CATIA_NOSHOW);
    EXPECT_EQ(e[0]->visible, 1);
}

TEST(CatDocument, ThreeModelsAreAppendedByTheEntry) {
    FakeLibrary lib;
    for (int i = 0; i < 3; ++i) {
        // Each arena gets its own base, 0x100000 apart, so an address of one model cannot be
        // mistaken for one of another.
        auto a = std::make_shared<Arena>(0x100000u * static_cast<CatAddress>(i + 1));
        if (i == 1)
            a->Element({10, a->Doubles({0, 0, 1, 1})});
        else
            a->Element({2, Line3DData(*a, 0, 0, 0, 1, 1, 1)});
        // The arena is finished before it is handed to the library, after its last element.
        a->Finish();
        lib.models.push_back({a, "MODEL" + std::to_string(i)});
    }
    Installed installed(&lib);
    VcModel model;
    const uint32_t before = model.nextFileId;
    // Starts as a pointer that is not null, so the check for null below proves that the entry
    // wrote to it. It must not be followed.
    VcFile* out = reinterpret_cast<VcFile*>(1);
    char path[] = "three.exp";
    ASSERT_EQ(LoadCATIA(path, &model, &out, nullptr), 0);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(model.files.GetSize(), 3);
    EXPECT_EQ(model.nextFileId, before + 3);
    EXPECT_EQ(model.viewWord, 3);
    char name[VD_FILENAME_SIZE];
    static_cast<VcFile*>(model.files.GetHead())->GetFileName(name);
    // The file takes the name of the model inside, not that of the path.
    EXPECT_STREQ(name, "MODEL0");
    unsigned int* at = model.files.FindIndex(1);
    auto* second = at ? static_cast<VcCATIA*>(model.files.GetAt(at)) : nullptr;
    ASSERT_TRUE(second);
    EXPECT_EQ(second->viewMode, 2);
    // Removing the files releases their models, so this must come before the count and while the
    // library still exists.
    model.RemoveAllFile();
    EXPECT_EQ(lib.released, 3);
}

TEST(CatDocument, LoadsThatFail) {
    struct Case {
        const char* name;
        void (*set)(FakeLibrary&);
        const char* message;
    };
    auto oneLine = [](FakeLibrary& lib) {
        auto a = std::make_shared<Arena>();
        a->Element({2, Line3DData(*a, 0, 0, 0, 1, 0, 0)});
        a->Finish();
        lib.models.push_back({a, "m"});
    };
    // The lambdas in the table become plain function pointers and so cannot capture; they reach
    // oneLine through this static pointer. It is set on each run because oneLine is a local.
    static decltype(oneLine)* add = nullptr;
    add = &oneLine;
    const Case cases[] = {
        {"no model", [](FakeLibrary&) {}, "finds no model"},
        {"open fails",
         [](FakeLibrary& l) {
             (*add)(l);
             l.models[0].openFails = true;
         },
         "cannot open model 1"},
        {"data fails",
         [](FakeLibrary& l) {
             (*add)(l);
             l.models[0].dataFails = true;
         },
         "cannot deliver the data"},
        {"nothing to show",
         [](FakeLibrary& l) {
             auto a = std::make_shared<Arena>();
             // An element without data that gives nothing to show: the model opens and is read,
             // but the load must still fail.
             a->Element({1, 0});
             a->Finish();
             l.models.push_back({a, "m"});
         },
         "no element that can be shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLibrary lib;
        c.set(lib);
        const Loaded l = LoadModel(lib);
        EXPECT_EQ(l.result, 10);
        EXPECT_FALSE(l.doc);
        EXPECT_NE(l.trace.find(c.message), std::string::npos) << l.trace;
        // A model that was never opened must not be released; one that was opened is released once
        // even though the load failed.
        if (!lib.models.empty() && !lib.models[0].openFails)
            EXPECT_EQ(lib.released, 1) << "the model is released with its document";
    }
}

TEST(CatDocument, WithoutTheAccessLibraryARealFileIsRefusedByName) {
    // A file of another system, under a CATIA name: without the library
    // nothing can tell, and the load says what is missing.
    const std::filesystem::path dir = dvtest::FreshDir("aerofold no library");
    const std::filesystem::path file = dir / "part.model";
    std::filesystem::copy_file(dvtest::DataPath("iges/hammer.iges"), file);
    // The capture has to exist before the load, or the message would be missed.
    dvtest::TraceCapture trace;
    VcFile* out = nullptr;
    // A copy that can be written to, because LoadCATIA takes a plain char pointer.
    std::string path = file.string();
    EXPECT_EQ(LoadCATIA(path.data(), nullptr, &out, nullptr), 10);
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(trace.Has("this build has no CATIA V4 model access library (catia)"))
        << trace.Text();
}
