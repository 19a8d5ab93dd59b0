// The host's check and measure results as markup: the check layer is built
// anew on every call, measurements collect on their layer.
#include <gtest/gtest.h>

#include <cstring>

#include "corvane/VcMarkupDB.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/DataFiles.h"

#include "MarkupTestSupport.h"

namespace {

// Gives each test a model with one document and a plan view. Markup is added by the calls under
// test, so the document starts without a markup file.
class Callers : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = dvtest::FreshDir("callers");
        // The view and the model refer to each other, so both links are set before the view is
        // prepared.
        model_.gl = &gl_;
        gl_.model = &model_;
        mt::PlanView(gl_);
        // The document goes into the model's file list and is not deleted by the fixture itself;
        // TearDown empties the list through the model.
        doc_ = new VcFile();
        doc_->path = (dir_ / "model.stp").string().c_str();
        model_.files.AddTail(doc_);
    }
    void TearDown() override { model_.RemoveAllFile(); }
    // Returns null both when no layer has the name and when the document has no markup file yet.
    VcMarkupLayer* LayerNamed(const char* name) {
        return doc_->markupFile ? doc_->markupFile->FindLayer(name, nullptr) : nullptr;
    }
    // Counts layers by name, which shows a duplicate that a lookup by name would hide. The markup
    // file must already exist.
    int LayersNamed(const char* name) {
        int n = 0;
        unsigned int* pos = doc_->markupFile->layers.GetHeadPosition();
        // GetNext returns the current entry and moves pos on; a null pos ends the walk.
        while (pos)
            n += std::strcmp(
                     static_cast<VcMarkupLayer*>(doc_->markupFile->layers.GetNext(pos))->name,
                     name) == 0;
        return n;
    }

    std::filesystem::path dir_;
    VcGL gl_;
    VcModel model_;
    VcFile* doc_ = nullptr;
};

// Collects the label text of each group in list order. The casts are unchecked, so each entity on
// the layer must be a group whose last member is a text.
std::vector<std::string> Labels(VcMarkupLayer* layer) {
    std::vector<std::string> out;
    unsigned int* pos = layer->entList.GetHeadPosition();
    while (pos) {
        auto* g = static_cast<VcMarkupGroup*>(layer->entList.GetNext(pos));
        out.push_back(static_cast<VcMarkupText*>(g->members.GetTail())->text);
    }
    return out;
}

TEST_F(Callers, CheckMarkupReplacesItsLayer) {
    VcList points;
    VcPoint3D p[3] = {{1, 1, 0}, {5, 2, 0}, {-3, 4, 0}};
    for (VcPoint3D& q : p)
        points.AddTail(&q);
    // A null document, a null view and an empty point list are each refused with 1.
    EXPECT_EQ(AddCatiaCheckMarkup(nullptr, &gl_, &points, 1.0), 1);
    EXPECT_EQ(AddCatiaCheckMarkup(doc_, nullptr, &points, 1.0), 1);
    VcList none;
    EXPECT_EQ(AddCatiaCheckMarkup(doc_, &gl_, &none, 1.0), 1);
    ASSERT_EQ(AddCatiaCheckMarkup(doc_, &gl_, &points, 1.0), 0);
    // The second call has two points instead of three. If it added to the old layer or left it in
    // place, the label list or the layer count below would differ.
    points.RemoveTail();
    ASSERT_EQ(AddCatiaCheckMarkup(doc_, &gl_, &points, 0.0), 0);
    ASSERT_TRUE(doc_->markupFile);
    EXPECT_EQ(LayersNamed("CATIA_CHECK"), 1);
    VcMarkupLayer* layer = LayerNamed("CATIA_CHECK");
    ASSERT_TRUE(layer);
    EXPECT_STREQ(layer->user, "CATIA_CHECK");
    EXPECT_EQ(Labels(layer), (std::vector<std::string>{"1", "2"}));
    auto* group = static_cast<VcMarkupGroup*>(layer->entList.GetHead());
    auto* leader = static_cast<VcMarkupPolyLine*>(group->members.GetHead());
    ASSERT_EQ(leader->count, 2);
    // The overloaded || on two points yields a number, here the distance between them. The call
    // with size 0.0 still has to give a leader of length 0.015.
    EXPECT_NEAR(leader->points[0] || leader->points[1], 0.015, 1e-12) << "the shortest leader";
    EXPECT_EQ(leader->arrowMode, VD_MRK_ARROW_FIRST);
    EXPECT_TRUE(group->GetViewRecord());
    EXPECT_EQ(doc_->markupFile->changed, 1);
    // The list holds addresses of elements of p, which are local, so it is emptied while p still
    // exists.
    points.RemoveAll();
}

TEST_F(Callers, MeasurementsCollectOnTheirLayer) {
    // The points are 100 apart along x, which the label has to show with three decimals.
    VcPoint3D pair[2] = {{100, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(AddFacetMeasureMarkup(nullptr, &gl_, pair, 1), 1);
    ASSERT_EQ(AddFacetMeasureMarkup(doc_, &gl_, pair, 1), 0);
    VcMarkupLayer* layer = LayerNamed("FACET_MEASURE");
    ASSERT_TRUE(layer);
    auto* lin = dynamic_cast<VcMarkupDimLin*>(static_cast<VcEntity*>(layer->entList.GetHead()));
    ASSERT_TRUE(lin);
    EXPECT_EQ(static_cast<VcMarkupText*>(lin->members.GetTail())->text, "100.000");
    // Kinds 0 and 1 are called with two points, kind 2 with three.
    ASSERT_EQ(AddFacetMeasureMarkup(doc_, &gl_, pair, 0), 0);
    VcPoint3D arc[3] = {{10, 0, 0}, {0, 10, 0}, {0, 0, 0}};
    ASSERT_EQ(AddFacetMeasureMarkup(doc_, &gl_, arc, 2), 0);
    // The layer pointer from the first call is used again on purpose: all three measurements have
    // to be on that same layer.
    EXPECT_EQ(layer->entList.GetSize(), 3);
    // An unknown kind returns 1 and must leave the existing three entries alone.
    EXPECT_EQ(AddFacetMeasureMarkup(doc_, &gl_, pair, 7), 1);
    EXPECT_EQ(layer->entList.GetSize(), 3);
    EXPECT_EQ(LayersNamed("FACET_MEASURE"), 1);
}

TEST_F(Callers, AnUnknownKindStillLeavesItsNewLayer) {
    VcPoint3D pair[2] = {{1, 0, 0}, {0, 0, 0}};
    // The call fails on a document without the layer. The checks below fix the side effects: the
    // layer exists but is empty, and the markup file is marked as changed.
    EXPECT_EQ(AddFacetMeasureMarkup(doc_, &gl_, pair, 9), 1);
    VcMarkupLayer* layer = LayerNamed("FACET_MEASURE");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->entList.GetSize(), 0);
    EXPECT_EQ(doc_->markupFile->changed, 1);
}

} // namespace
