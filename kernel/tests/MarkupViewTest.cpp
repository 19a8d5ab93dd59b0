// Markup and undo against a rendering context: markup is drawn only while
// the context shows it, by GDI, with the layer's pen rule and on the model's
// current page; picking draws by OpenGL; the model's box takes the markup
// in; and view steps of the undo list restore the view parameters.
#include <gtest/gtest.h>

#include "corvane/VcGL.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcModel.h"
#include "corvane/VcUndoList.h"
#include "TestEntities.h"
#include "TestMarkupEntity.h"
#include "dvtestkit/DrawScene.h"

namespace {

using kt::TestMark;

// Holds one context and one model that point at each other, a two-page document, and three marks
// on one markup layer. The mark pointers are borrowed: the marks go when the model's files are
// removed, so the fixture does not delete them.
class MarkupView : public ::testing::Test {
protected:
    void SetUp() override {
        model_.gl = &gl_;
        gl_.model = &model_;
        auto* doc = new kt::TestDoc(1);
        doc->path = "/nowhere/view.dwg";
        doc->pageCount = 2;
        // The document's box runs from 0 to 10. The mark without a page reaches down to -3 and the
        // page 2 mark up to 60, so the ends of a box tell which marks went into it.
        doc->AddEntity(new kt::TestBox(VcPoint3D(0, 0, 0), VcPoint3D(10, 10, 0)));
        model_.files.AddTail(doc);
        model_.pageCount = 2;
        model_.markup->LoadMarkupFile(doc, &gl_);
        layer_ = model_.markup->GetCurMarkupFile()->GetCurLayer();
        onPage1_ = Add({VcPoint3D(1, 1, 0), VcPoint3D(2, 2, 0)}, 1);
        onPage2_ = Add({VcPoint3D(50, 50, 0), VcPoint3D(60, 60, 0)}, 2);
        everywhere_ = Add({VcPoint3D(-3, -3, 0), VcPoint3D(-2, -2, 0)}, 0);
    }
    void TearDown() override {
        // Removing the files while the model still lives shows that this call frees the marks, not
        // just the model's destructor.
        model_.RemoveAllFile();
        EXPECT_EQ(TestMark::Alive(), 0);
    }
    // A mark on that page (0: without a view record).
    TestMark* Add(std::vector<VcPoint3D> points, unsigned page) {
        auto* m = new TestMark(std::move(points));
        if (page)
            m->OnPage(page);
        layer_->AddEntity(m);
        return m;
    }

    kd::ColourSettings colours_;
    VcGL gl_;
    VcModel model_;
    VcMarkupLayer* layer_ = nullptr;
    TestMark* onPage1_ = nullptr;
    TestMark* onPage2_ = nullptr;
    TestMark* everywhere_ = nullptr;
};

TEST_F(MarkupView, DrawnOnlyWhileShownByGdiOnTheCurrentPage) {
    gl_.displayType = 1;
    model_.markup->Draw(&gl_);
    EXPECT_EQ(onPage1_->draws, 0) << "markupMode 0 shows no markup";

    gl_.markupMode = 1;
    model_.markup->Draw(&gl_);
    EXPECT_EQ(onPage1_->draws, 1);
    EXPECT_EQ(everywhere_->draws, 1);
    EXPECT_EQ(onPage2_->draws, 0) << "page 2 is not shown";
    // The mark records the display type it saw while drawing: the context started at 1, was
    // switched to 2 for the call and went back to 1.
    EXPECT_EQ(onPage1_->seenDisplayType, 2);
    EXPECT_EQ(gl_.displayType, 1) << "the display type is put back";

    ASSERT_EQ(model_.SetPage(2), 0);
    model_.markup->Draw(&gl_);
    EXPECT_EQ(onPage2_->draws, 1);
    // The counters are not reset between draws, so a 1 that stays 1 means this draw passed the
    // mark by.
    EXPECT_EQ(onPage1_->draws, 1);

    model_.markup->GetCurMarkupFile()->shown = 0;
    model_.markup->Draw(&gl_);
    EXPECT_EQ(onPage2_->draws, 1) << "a file not shown is not drawn";
}

TEST_F(MarkupView, PenIsTheEntitysOrTheLayers) {
    gl_.markupMode = 1;
    onPage1_->attrib = {2, 3.7, 0x123456};
    layer_->color = 0x00AA00;
    model_.markup->Draw(&gl_);
    EXPECT_EQ(onPage1_->seenPen[0], 2);
    EXPECT_EQ(onPage1_->seenPen[1], 4); // 3.7 pixels, rounded
    EXPECT_EQ(onPage1_->seenPen[2], 0x123456);

    // With colorByLayer set the mark's own pen gives way: the first value drops from 2 to 0 and
    // the colour comes from the layer. DrawEntity is called directly here, so it has to switch and
    // restore the display type itself.
    layer_->colorByLayer = 1;
    gl_.displayType = 1;
    EXPECT_EQ(layer_->DrawEntity(&gl_, onPage1_), 0);
    EXPECT_EQ(onPage1_->seenDisplayType, 2);
    EXPECT_EQ(gl_.displayType, 1);
    EXPECT_EQ(onPage1_->seenPen[0], 0);
    EXPECT_EQ(onPage1_->seenPen[2], 0x00AA00);
}

TEST_F(MarkupView, PickingDrawsByOpenGlOnTheCurrentPage) {
    gl_.displayType = 2;
    model_.markup->DrawForPicking(&gl_);
    EXPECT_EQ(onPage1_->picks, 1);
    EXPECT_EQ(onPage2_->picks, 0);
    EXPECT_EQ(onPage1_->seenDisplayType, 1);
    EXPECT_EQ(gl_.displayType, 2);
}

TEST_F(MarkupView, ModelBoxTakesTheShownMarkupIn) {
    model_.SetMBox();
    EXPECT_EQ(model_.mbox.min.x, 0.0) << "markup not shown stays out";
    gl_.markupMode = 1;
    model_.SetMBox();
    EXPECT_EQ(model_.mbox.min.x, -3.0) << "page 1's markup";
    EXPECT_EQ(model_.mbox.max.x, 10.0);
    VcMinMax box;
    // Changing the page is enough to renew the box: no SetMBox call follows, and GetMBox already
    // gives 60.
    ASSERT_EQ(model_.SetPage(2), 0);
    model_.GetMBox(&box);
    EXPECT_EQ(box.max.x, 60.0) << "the current page's markup";
}

TEST_F(MarkupView, ViewStepsRestoreTheViewBothWays) {
    VcUndoList list;
    gl_.view.SCALE = 2.0;
    gl_.view.EYE.Set(0, 0, 50);
    list.AddUndoItem(&gl_);
    gl_.view.SCALE = 5.0;
    gl_.view.EYE.Set(1, 2, 3);
    gl_.view.ORG.Set(1, 1, 0);
    gl_.view.UPVEC.Set(1, 0, 0);
    list.AddUndoItem(&gl_);
    // The list holds two steps, scale 2 and scale 5. Undo goes from the second to the first, so it
    // gives 2 rather than 5 and the unrecorded 9 is lost; Redo then gives 5.
    gl_.view.SCALE = 9.0; // a change not recorded yet

    gl_.imageValid = 1;
    EXPECT_EQ(list.Undo(&model_, &gl_), 1);
    EXPECT_EQ(gl_.view.SCALE, 2.0);
    EXPECT_EQ(gl_.view.EYE.z, 50.0);
    EXPECT_EQ(gl_.view.ORG.x, 0.0);
    EXPECT_EQ(gl_.view.UPVEC.y, 1.0);
    EXPECT_EQ(gl_.imageValid, 0) << "the model is drawn again";

    EXPECT_EQ(list.Redo(&model_, &gl_), 1);
    EXPECT_EQ(gl_.view.SCALE, 5.0);
    EXPECT_EQ(gl_.view.EYE.y, 2.0);
    EXPECT_EQ(gl_.view.ORG.x, 1.0);
    EXPECT_EQ(gl_.view.UPVEC.x, 1.0);
}

} // namespace
