/*
 * Checks the calls on gpDbSystem that make entities and symbol table records, both for what they
 * build and for what they refuse with a null result. Each test starts from a pntest::TestModel of
 * its own, which also serves as the system's current model when a null part or table is passed.
 * Views are simulated by putting a OneSurface, which serves a single PnGL, into the global gp. The
 * tests that swap the provider, the module handles or the current model save the old value first
 * and put it back by hand, because that state is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "dvplatform/DvModule.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbImage.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbOleEnt.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

// Counts the top part's order list, so a test can show that a refused creation left nothing
// behind.
int EntityCount(const pntest::TestModel& t) {
    return t.Top()->OrderList()->GetCount();
}

// A surface looking along a direction of its own, as a 3D view does.
class TiltedGL : public PnGL {
public:
    explicit TiltedGL(const PnGeVector& n) : m_normal(n) {}
    PnGeVector Normal() const override { return m_normal; }

private:
    PnGeVector m_normal;
};

class OneSurface : public PnViewProvider {
public:
    // The surface is borrowed, not owned: it must outlive the provider, which is why the tests
    // declare the PnGL before the OneSurface.
    explicit OneSurface(PnGL* gl) : m_gl(gl) {}
    void* ActiveView() override { return nullptr; }
    // View 0 alone has a surface; other view numbers give null.
    PnGL* ViewGL(int view, int) override { return view == 0 ? m_gl : nullptr; }
    double PickTolerance() override { return 0.001; }
    void* ThumbnailView() override { return nullptr; }
    void Invalidate(int) override {}

private:
    PnGL* m_gl;
};

} // namespace

// A line takes the view's normal as its extrusion; a surface without a
// usable direction leaves the Z axis.
TEST(EntityFactory, LinesTakeTheViewNormal) {
    pntest::TestModel t;
    struct Case {
        PnGeVector normal;
        PnGeVector extrusion;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The third normal has length 5, so (0, -3, 4) must arrive scaled to (0, -0.6, 0.8). The zero
    // vector and the one with a NaN component cannot be scaled to unit length, and both must end
    // as (0, 0, 1).
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 0, 0}},   {{0, -3, 4}, {0, -0.6, 0.8}},
        {{0, 0, 0}, {0, 0, 1}}, {{nan, 0, 1}, {0, 0, 1}},
    };
    PnViewProvider* before = gp->m_pViewProvider;
    for (const Case& c : cases) {
        TiltedGL gl(c.normal);
        OneSurface views(&gl);
        gp->m_pViewProvider = &views;
        PnDbEntity* e =
            gpDbSystem->CreateLine(t.model.TopPart(), PnGePoint(0, 0, 0), PnGePoint(1, 1, 0),
                                   kPeSegment, 1, nullptr, 0.0, 1.0, t.Layer0());
        // Put back before the assertion below: ASSERT_NE returns from the test on failure, and gp
        // would then keep pointing at a provider that lived on this loop's stack.
        gp->m_pViewProvider = before;
        ASSERT_NE(e, nullptr);
        const PnGeVector x = static_cast<PnDbLine*>(e)->Extrusion();
        // Compared within a tolerance because scaling to unit length may round the last digits.
        EXPECT_NEAR(x.x, c.extrusion.x, 1e-12);
        EXPECT_NEAR(x.y, c.extrusion.y, 1e-12);
        EXPECT_NEAR(x.z, c.extrusion.z, 1e-12);
    }
}

// Each attribute gets a value unlike its neighbours' (colour 3, width 0.25, scale 2.0), so two
// arguments passed on in the wrong order would show.
TEST(EntityFactory, LinesJoinThePartWithTheAttributesGiven) {
    pntest::TestModel t;
    PnDbLayerTableRecord* layer = t.Layer0();
    PnDbEntity* e =
        gpDbSystem->CreateLine(t.model.TopPart(), PnGePoint(0, 0, 0), PnGePoint(10, 5, 0),
                               kPeSegment, 3, nullptr, 0.25, 2.0, layer);
    ASSERT_NE(e, nullptr);
    // The checked cast proves the kind of entity made, where a static_cast would accept another
    // one unnoticed.
    auto* line = dynamic_cast<PnDbLine*>(e);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Color(), 3);
    EXPECT_EQ(line->LineWidth(), 0.25);
    EXPECT_EQ(line->LineScale(), 2.0);
    EXPECT_EQ(line->Layer(), layer);
    EXPECT_EQ(line->Owner(), t.Top());
    EXPECT_EQ(line->Extrusion(), PnGeVector(0, 0, 1));
    EXPECT_EQ(EntityCount(t), 1);
    EXPECT_GT(line->Handle(), 0);

    // A null part: the model's current part holds it.
    PnDbEntity* ray = gpDbSystem->CreateLine(nullptr, PnGePoint(0, 0, 0), PnGePoint(0, 1, 0),
                                             kPeEndBoundedRay, -1, nullptr, 0.0, 1.0, nullptr);
    // The ray also shows that a null layer and colour -1 are accepted. The count is still taken on
    // the top part, so its rise to 2 proves that the current part was used.
    ASSERT_NE(ray, nullptr);
    EXPECT_EQ(EntityCount(t), 2);
}

TEST(EntityFactory, DegenerateLinesAreRefused) {
    pntest::TestModel t;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        // Printed when the expectation fails, to tell which row of the table it was.
        const char* what;
        PnGePoint a, b;
    } cases[] = {
        {"equal points", {1, 2, 3}, {1, 2, 3}},
        {"within the point tolerance", {1, 2, 3}, {1 + 1e-12, 2, 3}},
        {"not a number", {0, 0, 0}, {nan, 1, 0}},
        {"infinite", {0, 0, 0}, {inf, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gpDbSystem->CreateLine(t.model.TopPart(), c.a, c.b, kPeSegment, 1, nullptr, 0.0,
                                         1.0, nullptr),
                  nullptr)
            << c.what;
    }
    EXPECT_EQ(EntityCount(t), 0);
    // Returns the model it replaces, kept for the restore below. The points of the next call are a
    // full unit apart, so its refusal can only come from a null part with no current model to
    // supply one.
    PnDbModel* saved = gpDbSystem->SetCurModel(nullptr);
    EXPECT_EQ(gpDbSystem->CreateLine(nullptr, PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), kPeSegment, 1,
                                     nullptr, 0.0, 1.0, nullptr),
              nullptr);
    gpDbSystem->SetCurModel(saved);
}

// Every table argument is null here, so each record must land in the current model's table and be
// found there by name as the very pointer returned. The text style comes before the dimension
// style because the latter takes it as an argument.
TEST(RecordFactory, OneRecordOfEachTableInTheCurrentModel) {
    pntest::TestModel t;
    PnDbModel& m = t.model;
    ASSERT_NE(m.TextStyleTable(), nullptr);

    PnDbSymbolTableRecord* layer =
        gpDbSystem->CreateLayer(nullptr, "walls", "prop", 4, nullptr, 0.35, 7);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(m.LayerTable()->GetAt("walls"), layer);
    EXPECT_EQ(static_cast<PnDbLayerTableRecord*>(layer)->Color(), 4);

    PnDbSymbolTableRecord* text =
        gpDbSystem->CreateTextStyle(nullptr, "notes", "", "", 3.5, 2.5, 1, 0.0, 0.1, 1.5, 1, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(m.TextStyleTable()->GetAt("notes"), text);

    _ARROW arrow;
    PnDbSymbolTableRecord* dim = gpDbSystem->CreateDimStyle(
        nullptr, "iso", static_cast<PnDbTextStyleTableRecord*>(text), 2.5, 1.75, 0.0, 7.0, 2, 0.6,
        1.25, 0, 1, 1, 4.0, 8.0, 1.5, 3, 0.0, 2, 5, arrow, 0.7, 6, 0);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(m.DimStyleTable()->GetAt("iso"), dim);

    // These arrays live on the stack, while the hatch record frees the arrays it is given. The
    // factory therefore has to hand the record copies of them.
    double angles[2] = {45.0, 135.0};
    PnGePoint origins[2] = {PnGePoint(0, 0, 0), PnGePoint(1, 0, 0)};
    double dx[2] = {0.0, 0.0};
    double dy[2] = {3.175, 3.175};
    PnArrayTemplate<double> solid;
    // Both pattern lines point at one list. The record owns a list per line, so each needs a copy
    // of its own or the same list would be freed twice.
    PnArrayTemplate<double>* dashes[2] = {&solid, &solid};
    PnDbSymbolTableRecord* hatch =
        gpDbSystem->CreateHatchPattern(nullptr, "CROSS", 2, angles, origins, dx, dy, dashes);
    ASSERT_NE(hatch, nullptr);
    EXPECT_EQ(m.HatchPatternTable()->GetAt("CROSS"), hatch);
    angles[0] = 1.0; // the record holds its own copy
    EXPECT_EQ(static_cast<PnDbHatchPatternTableRecord*>(hatch)->NumOfPatLines(), 2);

    PnArrayTemplate<double> dash;
    dash.Add(5.0);
    dash.Add(-2.5);
    PnDbSymbolTableRecord* lt = gpDbSystem->CreateLinetype(nullptr, "DASH5", &dash, 'A', "dash");
    ASSERT_NE(lt, nullptr);
    EXPECT_EQ(m.LineTypeTable()->GetAt("DASH5"), lt);
    EXPECT_EQ(static_cast<PnDbLinetypeTableRecord*>(lt)->Dashes()->GetCount(), 2);

    PnMlineElementList elements;
    PsDbMlineElement e1{0.5, 1, nullptr};
    PsDbMlineElement e2{-0.5, 2, nullptr};
    // The list is given the addresses of local elements, so e1 and e2 have to stay alive until the
    // style is made.
    elements.AddTail(&e1);
    elements.AddTail(&e2);
    PnDbSymbolTableRecord* ml = gpDbSystem->CreateMlineStyle(
        nullptr, "double", "two lines", 2, &elements, 1, 1, 0, 0, 0, 0, 90.0, 90.0, 0, 0, 0);
    ASSERT_NE(ml, nullptr);
    EXPECT_EQ(m.MlineStyleTable()->GetAt("double"), ml);
    EXPECT_EQ(static_cast<PnDbMlineStyleTableRecord*>(ml)->Elements().GetCount(), 2);
}

TEST(RecordFactory, TakenEmptyAndMissingAreRefused) {
    pntest::TestModel t;
    // Taken before the refused calls, so the later comparison shows that neither of them added a
    // record.
    const int layers = t.model.LayerTable()->RecordList()->GetCount();
    // The test model already has a layer "0", so this name is taken; the next call fails for its
    // empty name.
    EXPECT_EQ(gpDbSystem->CreateLayer(nullptr, "0", "", 1, nullptr, 0.0, 7), nullptr);
    EXPECT_EQ(gpDbSystem->CreateLayer(nullptr, "", "", 1, nullptr, 0.0, 7), nullptr);
    EXPECT_EQ(t.model.LayerTable()->RecordList()->GetCount(), layers);

    PnArrayTemplate<double> dash;
    dash.Add(1.0);
    // A null dash list is refused without using up the name: the next call makes "NEW"
    // successfully. After that "new" is refused, since names are compared without regard to case.
    EXPECT_EQ(gpDbSystem->CreateLinetype(nullptr, "NEW", nullptr, 'A', ""), nullptr);
    ASSERT_NE(gpDbSystem->CreateLinetype(nullptr, "NEW", &dash, 'A', ""), nullptr);
    EXPECT_EQ(gpDbSystem->CreateLinetype(nullptr, "new", &dash, 'A', ""), nullptr);

    // One-line arrays, all valid, so that each hatch call below fails for the single array it
    // replaces with null: first the dash lists, then the angles.
    double a[1] = {0.0};
    PnGePoint o[1];
    double d[1] = {1.0};
    PnArrayTemplate<double>* dl[1] = {&dash};
    EXPECT_EQ(gpDbSystem->CreateHatchPattern(nullptr, "H", 1, a, o, d, d, nullptr), nullptr);
    EXPECT_EQ(gpDbSystem->CreateHatchPattern(nullptr, "H", 1, nullptr, o, d, d, dl), nullptr);
    EXPECT_EQ(gpDbSystem->CreateTextStyle(nullptr, "", "", "", 1, 1, 1, 0, 0, 1, 1, 0), nullptr);

    // A table given is used whatever the current model.
    PnDbModel* saved = gpDbSystem->SetCurModel(nullptr);
    // With neither a table nor a current model there is nowhere to put the layer.
    EXPECT_EQ(gpDbSystem->CreateLayer(nullptr, "x", "", 1, nullptr, 0.0, 7), nullptr);
    gpDbSystem->SetCurModel(saved);
    // The current model is back by now, so the lookup below proves that the record went into the
    // given table and not into the model's.
    PnDbLinetypeTable own;
    EXPECT_NE(gpDbSystem->CreateLinetype(&own, "MINE", &dash, 'A', ""), nullptr);
    EXPECT_EQ(t.model.LineTypeTable()->GetAt("MINE"), nullptr);
}

// The outside image library is missing here: this library's own reads the
// picture, and what it cannot read goes to the raster bridge (a module
// without the entry stands for it), whose failure reaches the user.
TEST(EntityFactory, ImagesWithoutTheImageLibrary) {
    pntest::TestModel t;
    const dvp::DvModule savedImage = gp->m_hPnImage;
    const dvp::DvModule savedPixels = gp->m_hPnPixels;
    gp->m_hPnImage = nullptr;
    gp->m_hPnPixels = dvp::LoadModule(PNSTORE_TEST_ADDON);
    ASSERT_NE(gp->m_hPnPixels, nullptr) << dvp::ModuleLoadError();
    // Part and layer are null, so a picture that can be read joins the current model's current
    // part.
    auto make = [&](const std::string& path) {
        return gpDbSystem->CreateImage(path.c_str(), PnGePoint(0, 0, 0), PnGePoint(10, 10, 0),
                                       nullptr, 1, nullptr, 0.0, 1.0, nullptr);
    };
    auto* jpeg = dynamic_cast<PnDbImage*>(
        make(std::string(DV_DATA_DIR) + "/vrml/castle/old/textures/wood_clear.jpg"));
    // On failure the first message shown to the user, if there is one, is printed as the likely
    // cause.
    ASSERT_NE(jpeg, nullptr) << (t.messages.shown.empty() ? "" : t.messages.shown[0]);
    EXPECT_NE(jpeg->ImageHandle(), 0u);
    int w = 0, h = 0;
    GfImageSize(jpeg->ImageHandle(), w, h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_EQ(t.Top()->OrderList()->GetCount(), 1);
    EXPECT_TRUE(t.messages.shown.empty());

    // The file holds plain text under a picture's extension, so no reader can take it and exactly
    // one message, string 85, must appear.
    EXPECT_EQ(make(pntest::WriteFile("notes.pcx", "no picture")), nullptr);
    EXPECT_EQ(t.messages.shown, std::vector<std::string>{gp->GetString(85)});
    // Emptied so that the size check below counts the messages of the next attempt alone.
    t.messages.shown.clear();
    EXPECT_EQ(make("/no/such/picture.png"), nullptr);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_NE(t.messages.shown[0].find("/no/such/picture.png"), std::string::npos);
    // Still 1, from the JPEG: the two failed attempts added no entity.
    EXPECT_EQ(t.Top()->OrderList()->GetCount(), 1);
    // Freed before the saved handle overwrites the field, which holds the only reference to the
    // loaded module.
    dvp::FreeModule(gp->m_hPnPixels);
    gp->m_hPnImage = savedImage;
    gp->m_hPnPixels = savedPixels;
}

// An embedded object finds its corners from its device rectangle on the
// current surface; one of a drawing brings corners, and its rectangle
// follows them. Without a surface or an item nothing is made.
TEST(EntityFactory, EmbeddedObjectsAndTheSurface) {
    pntest::TestModel t;
    PnDbSystem* sys = gpDbSystem;
    PnViewProvider* provider = gp->m_pViewProvider;
    PnGL* current = gp->m_pCurGL;
    // Both are cleared so that no surface can be reached, whether through the provider or as the
    // current one.
    gp->m_pViewProvider = nullptr;
    gp->m_pCurGL = nullptr;
    auto* unplaced = new PnOleClientItem;
    EXPECT_EQ(sys->CreateOleEnt(unplaced, nullptr, 3, nullptr, 0.0, 1.0, nullptr), nullptr);
    // A refused item stays with the caller, who has to delete it.
    delete unplaced;
    EXPECT_EQ(EntityCount(t), 0);

    PnGL gl(0, 0, 800, 600, 800, 600);
    OneSurface views(&gl);
    gp->m_pViewProvider = &views;
    EXPECT_EQ(sys->CreateOleEnt(nullptr, nullptr, 3, nullptr, 0.0, 1.0, nullptr), nullptr);
    auto* item = new PnOleClientItem;
    // Device y runs downward and the surface is 600 high, so the box's y goes from 600 - 500 = 100
    // to 600 - 200 = 400, while x keeps 100 to 300.
    const std::int32_t rect[4] = {100, 200, 300, 500}; // left, top, right, bottom
    std::copy(rect, rect + 4, item->m_rect);
    PnDbEntity* placed =
        sys->CreateOleEnt(item, t.model.TopPart(), 3, nullptr, 0.25, 1.0, t.Layer0());
    ASSERT_NE(placed, nullptr);
    PnGePoint lo, hi;
    placed->GetMBox(lo, hi);
    EXPECT_EQ(lo, PnGePoint(100, 100, 0));
    EXPECT_EQ(hi, PnGePoint(300, 400, 0));
    EXPECT_EQ(static_cast<PnDbOleEnt*>(placed)->ClientItem(), item);
    EXPECT_EQ(placed->Owner(), t.Top());
    EXPECT_EQ(placed->Layer(), t.Layer0());
    EXPECT_EQ(EntityCount(t), 1);

    auto* fromDrawing = new PnOleClientItem;
    // Owned here because this call does not add the entity to a part, so no model would free it.
    std::unique_ptr<PnDbEntity> kept(sys->CreateOleEntFromDWG(fromDrawing, PnGePoint(200, 50, 0),
                                                              PnGePoint(500, 250, 0), nullptr, 3,
                                                              nullptr, 0.0, 1.0, nullptr));
    ASSERT_NE(kept, nullptr);
    // The same flip the other way round: the upper corner's y of 250 gives top 600 - 250 = 350,
    // and the lower one's 50 gives bottom 550.
    const std::int32_t follows[4] = {200, 350, 500, 550};
    EXPECT_TRUE(std::equal(follows, follows + 4, fromDrawing->m_rect));
    kept->GetMBox(lo, hi);
    EXPECT_EQ(lo, PnGePoint(200, 50, 0));
    EXPECT_EQ(hi, PnGePoint(500, 250, 0));
    EXPECT_EQ(EntityCount(t), 1) << "a drawing's object is not added";
    auto* bad = new PnOleClientItem;
    EXPECT_EQ(sys->CreateOleEntFromDWG(bad, PnGePoint(std::nan(""), 0, 0), PnGePoint(1, 1, 0),
                                       nullptr, 3, nullptr, 0.0, 1.0, nullptr),
              nullptr);
    delete bad;
    // The provider and its surface are locals of this test, so gp must let go of them before they
    // are destroyed.
    gp->m_pViewProvider = provider;
    gp->m_pCurGL = current;
}
