// The undo list: every kind undone and redone on a model with markup, the
// chain's edges (redo tail, the first item, empty lists), entities the
// markup database no longer holds, and removing the markup items.
#include "corvane/VcUndoList.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcModel.h"
#include "TestEntities.h"
#include "TestMarkupEntity.h"

namespace {

using kt::TestMark;

class Undo : public ::testing::Test {
public:
    void SetUp() override {
        auto* doc = new kt::TestDoc(1);
        doc->path = "/nowhere/undo.dwg";
        doc->pageCount = 3;
        model_.files.AddTail(doc);
        model_.pageCount = 3;
        model_.markup->LoadMarkupFile(doc, nullptr);
        layer_ = model_.markup->GetCurMarkupFile()->GetCurLayer();
        line_ = Add(new TestMark({VcPoint3D(0, 0, 0), VcPoint3D(10, 0, 0)}));
        rect_ = Add(new TestMark({VcPoint3D(0, 0, 0), VcPoint3D(4, 0, 0), VcPoint3D(4, 3, 0),
                                  VcPoint3D(0, 3, 0), VcPoint3D(0, 0, 0)},
                                 604));
        circle_ = Add(TestMark::Circle(VcPoint3D(5, 5, 0), 2.0));
    }
    void TearDown() override {
        model_.RemoveAllFile();
        EXPECT_EQ(TestMark::Alive(), 0);
    }

    TestMark* Add(TestMark* mark) {
        layer_->AddEntity(mark);
        return mark;
    }
    // The page and the geometry of every shown mark, as text.
    std::string State() const {
        std::ostringstream s;
        s << "page " << model_.curPage;
        unsigned int* pos = layer_->entList.GetHeadPosition();
        while (pos) {
            auto* m = dynamic_cast<TestMark*>(static_cast<VcEntity*>(layer_->entList.GetNext(pos)));
            if (!m || !m->visible)
                continue;
            s << " | r" << m->radius;
            for (const VcPoint3D& p : m->points)
                s << " (" << p.x << "," << p.y << "," << p.z << ")";
        }
        return s.str();
    }
    static std::vector<int> Kinds(const VcUndoList& list) {
        std::vector<int> kinds;
        for (VS_UNDO_ITEM* i = list.firstItem; i; i = i->next)
            kinds.push_back(i->kind);
        return kinds;
    }
    static void Move(VcEntity* e, const VcPoint3D& d) {
        VcTMat m;
        m.Translate(d.x, d.y, d.z);
        e->Transform(m);
    }

    VcModel model_;
    VcUndoList list_;
    VcMarkupLayer* layer_ = nullptr;
    TestMark* line_ = nullptr;
    TestMark* rect_ = nullptr;
    TestMark* circle_ = nullptr;
};

// One edit as a tool makes it: the change, then its record.
struct Edit {
    const char* name;
    int kind;
    std::function<short(Undo&, VcModel&, VcUndoList&, TestMark*, TestMark*, TestMark*,
                        VcMarkupLayer*)>
        make;
};

void PrintTo(const Edit& edit, std::ostream* os) {
    *os << edit.name;
}

class EveryKind : public Undo, public ::testing::WithParamInterface<Edit> {};

TEST_P(EveryKind, UndoRestoresAndRedoReapplies) {
    const std::string before = State();
    ASSERT_EQ(GetParam().make(*this, model_, list_, line_, rect_, circle_, layer_), 1);
    const std::string after = State();
    ASSERT_NE(before, after);
    ASSERT_EQ(Kinds(list_), std::vector<int>{GetParam().kind});

    EXPECT_EQ(list_.Undo(&model_, nullptr), 1);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(list_.curItem, nullptr);
    EXPECT_EQ(list_.Undo(&model_, nullptr), 0);
    EXPECT_EQ(list_.Redo(&model_, nullptr), 1) << "redo after undoing the first item";
    EXPECT_EQ(State(), after);
    EXPECT_EQ(list_.Redo(&model_, nullptr), 0);
    EXPECT_EQ(list_.Undo(&model_, nullptr), 1);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(list_.Redo(&model_, nullptr), 1);
    EXPECT_EQ(State(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKind,
    ::testing::Values(
        Edit{"Page", VD_UNDO_PAGE,
             [](Undo&, VcModel& m, VcUndoList& l, TestMark*, TestMark*, TestMark*, VcMarkupLayer*) {
                 m.SetPage(2);
                 return l.AddUndoItemPage(1);
             }},
        Edit{"Added", VD_UNDO_ADD,
             [](Undo& t, VcModel&, VcUndoList& l, TestMark*, TestMark*, TestMark*, VcMarkupLayer*) {
                 return l.AddUndoItem(t.Add(new TestMark({VcPoint3D(1, 1, 1)})), 1);
             }},
        Edit{"Deleted", VD_UNDO_DELETE,
             [](Undo&, VcModel&, VcUndoList& l, TestMark* line, TestMark*, TestMark*,
                VcMarkupLayer*) {
                 line->visible = 0;
                 return l.AddUndoItem(line, 0);
             }},
        Edit{"DeletedTogether", VD_UNDO_DELETE_LIST,
             [](Undo&, VcModel&, VcUndoList& l, TestMark* line, TestMark* rect, TestMark*,
                VcMarkupLayer*) {
                 VcList gone;
                 for (TestMark* m : {line, rect}) {
                     m->visible = 0;
                     gone.AddTail(m);
                 }
                 return l.AddUndoDeleteList(&gone);
             }},
        Edit{"MovedTogether", VD_UNDO_MOVE_LIST,
             [](Undo&, VcModel&, VcUndoList& l, TestMark* line, TestMark*, TestMark* circle,
                VcMarkupLayer*) {
                 VcPoint3D d(2.5, -1, 0.5);
                 VcList moved;
                 for (TestMark* m : {line, circle}) {
                     Undo::Move(m, d);
                     moved.AddTail(m);
                 }
                 return l.AddUndoMoveList(&moved, &d);
             }},
        Edit{"PolylineVertex", VD_UNDO_POLYLINE,
             [](Undo&, VcModel&, VcUndoList& l, TestMark* line, TestMark*, TestMark*,
                VcMarkupLayer*) {
                 VcPoint3D d(0, 7, 0);
                 line->points[1] = line->points[1] + d;
                 line->SetMBox();
                 return l.AddUndoModifyPolyLine(line, &d, 1);
             }},
        Edit{"Rectangle", VD_UNDO_RECT,
             [](Undo&, VcModel&, VcUndoList& l, TestMark*, TestMark* rect, TestMark*,
                VcMarkupLayer*) {
                 VcPoint3D d[5] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}};
                 for (int i = 0; i < 5; ++i)
                     rect->points[i] = rect->points[i] + d[i];
                 rect->SetMBox();
                 return l.AddUndoModifyRect(rect, d);
             }},
        Edit{"Circle", VD_UNDO_CIRCLE,
             [](Undo&, VcModel&, VcUndoList& l, TestMark*, TestMark*, TestMark* circle,
                VcMarkupLayer*) {
                 double d = 1.5;
                 circle->radius += d;
                 circle->MakeAproxPoly(1e30);
                 circle->SetMBox();
                 return l.AddUndoModifyCircle(circle, &d);
             }}),
    [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

TEST_F(Undo, ShapeUndoRecomputesTheBox) {
    double d = 3.0;
    circle_->radius += d;
    circle_->MakeAproxPoly(1e30);
    list_.AddUndoModifyCircle(circle_, &d);
    int boxes = circle_->boxes, polygons = circle_->polygons;
    list_.Undo(&model_, nullptr);
    EXPECT_EQ(circle_->radius, 2.0);
    EXPECT_EQ(circle_->polygons, polygons + 1);
    EXPECT_EQ(circle_->boxes, boxes + 1);
    EXPECT_EQ(circle_->mbox.max.x, 7.0);
}

TEST_F(Undo, UndoneDeletionShowsTheSameEntity) {
    line_->visible = 0;
    list_.AddUndoItem(line_, 0);
    list_.Undo(&model_, nullptr);
    EXPECT_EQ(layer_->GetSubEntity(line_->GetID()), line_);
    EXPECT_EQ(layer_->entList.GetSize(), 3);
}

TEST_F(Undo, AnAdditionDropsTheUndoneItems) {
    for (TestMark* m : {line_, rect_, circle_}) {
        m->visible = 0;
        EXPECT_EQ(list_.AddUndoItem(m, 0), 1);
    }
    list_.Undo(&model_, nullptr);
    list_.Undo(&model_, nullptr);
    EXPECT_EQ(list_.AddUndoItemPage(1), 1);
    EXPECT_EQ(Kinds(list_), (std::vector<int>{VD_UNDO_DELETE, VD_UNDO_PAGE}));
    EXPECT_EQ(list_.curItem, list_.lastItem);
    EXPECT_EQ(list_.Redo(&model_, nullptr), 0);

    // Everything undone: an addition starts the list again.
    list_.Undo(&model_, nullptr);
    list_.Undo(&model_, nullptr);
    EXPECT_EQ(list_.curItem, nullptr);
    EXPECT_EQ(list_.AddUndoItem(rect_, 1), 1);
    EXPECT_EQ(Kinds(list_), std::vector<int>{VD_UNDO_ADD});

    // A refused addition still drops the redo tail.
    list_.Undo(&model_, nullptr);
    EXPECT_EQ(list_.AddUndoModifyCircle(nullptr, nullptr), 0);
    EXPECT_EQ(list_.AddUndoDeleteList(nullptr), 0);
    EXPECT_EQ(list_.AddUndoMoveList(nullptr, nullptr), 0);
    EXPECT_EQ(list_.AddUndoModifyPolyLine(nullptr, nullptr, 0), 0);
    EXPECT_EQ(list_.AddUndoModifyRect(nullptr, nullptr), 0);
    EXPECT_TRUE(Kinds(list_).empty());
}

TEST_F(Undo, NothingToReplay) {
    EXPECT_EQ(list_.Undo(&model_, nullptr), 0);
    EXPECT_EQ(list_.Redo(&model_, nullptr), 0);
    list_.AddUndoItemPage(1);
    EXPECT_EQ(list_.Redo(&model_, nullptr), 0) << "at the last item";
    EXPECT_EQ(list_.Undo(nullptr, nullptr), 0);
    EXPECT_EQ(list_.Redo(nullptr, nullptr), 0);
    EXPECT_EQ(list_.curItem, list_.lastItem);
}

TEST_F(Undo, ViewItemsStepToTheViewBefore) {
    EXPECT_EQ(list_.AddUndoItem(static_cast<VcGL*>(nullptr)), 1);
    EXPECT_EQ(list_.AddUndoItem(static_cast<VcGL*>(nullptr)), 1);
    VS_UNDO_ITEM* first = list_.firstItem;
    EXPECT_EQ(list_.Undo(&model_, nullptr), 1);
    EXPECT_EQ(list_.curItem, first) << "the earlier view is restored and stays current";
    EXPECT_EQ(list_.Undo(&model_, nullptr), 0);
    EXPECT_EQ(list_.Redo(&model_, nullptr), 1);
    EXPECT_EQ(list_.curItem, first);
    EXPECT_EQ(list_.Redo(&model_, nullptr), 1);
    EXPECT_EQ(list_.curItem, list_.lastItem);
}

TEST_F(Undo, EntitiesTheDatabaseNoLongerHoldsAreSkipped) {
    // The line leaves its layer (the test keeps it alive); the rectangle stays.
    unsigned int* pos = layer_->entList.Find(line_);
    layer_->entList.RemoveAt(pos);
    TestMark* gone = line_;
    line_ = nullptr;
    const std::string goneBefore = [&] {
        std::ostringstream s;
        for (const VcPoint3D& p : gone->points)
            s << p.x << "," << p.y << " ";
        return s.str() + std::to_string(gone->visible);
    }();
    auto goneNow = [&] {
        std::ostringstream s;
        for (const VcPoint3D& p : gone->points)
            s << p.x << "," << p.y << " ";
        return s.str() + std::to_string(gone->visible);
    };

    VcPoint3D d(1, 1, 0);
    VcPoint3D corners[5] = {d, d, d, d, d};
    double r = 1.0;
    VcList onlyGone, both;
    onlyGone.AddTail(gone);
    both.AddTail(gone);
    both.AddTail(rect_);
    list_.AddUndoItem(gone, 1);
    list_.AddUndoItem(gone, 0);
    list_.AddUndoDeleteList(&onlyGone);
    list_.AddUndoMoveList(&both, &d);
    list_.AddUndoModifyPolyLine(gone, &d, 0);
    list_.AddUndoModifyRect(gone, corners);
    list_.AddUndoModifyCircle(gone, &r);
    const std::string rectBefore = State();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(list_.Undo(&model_, nullptr), 1);
    EXPECT_EQ(goneNow(), goneBefore);
    EXPECT_NE(State(), rectBefore) << "the held rectangle was moved back";
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(list_.Redo(&model_, nullptr), 1);
    EXPECT_EQ(goneNow(), goneBefore);
    EXPECT_EQ(State(), rectBefore);
    delete gone;
}

TEST_F(Undo, ShapeEditsOfEntitiesWithoutThatShapeChangeNothing) {
    VcPoint3D d(1, 1, 0);
    double r = 1.0;
    list_.AddUndoModifyPolyLine(line_, &d, 5); // no such vertex
    list_.AddUndoModifyCircle(line_, &r);      // no radius
    auto* box = new kt::TestBox(VcPoint3D(0, 0, 0), VcPoint3D(1, 1, 1));
    layer_->AddEntity(box);
    list_.AddUndoModifyPolyLine(box, &d, 0); // not a markup shape
    const std::string before = State();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list_.Undo(&model_, nullptr), 1);
    EXPECT_EQ(State(), before);
}

TEST_F(Undo, RemovingMarkupItemsKeepsPagesAndViewsInOrder) {
    list_.AddUndoItemPage(1);
    list_.AddUndoItem(line_, 1);
    list_.AddUndoItem(static_cast<VcGL*>(nullptr));
    VcList moved;
    moved.AddTail(rect_);
    VcPoint3D d(1, 0, 0);
    list_.AddUndoMoveList(&moved, &d);
    model_.SetPage(2);
    list_.AddUndoItemPage(1);
    list_.Undo(&model_, nullptr); // back to page 1, the move is current
    ASSERT_EQ(list_.curItem->kind, VD_UNDO_MOVE_LIST);

    EXPECT_EQ(list_.DeleteAllMarkupItems(), 1);
    EXPECT_EQ(Kinds(list_), (std::vector<int>{VD_UNDO_PAGE, VD_UNDO_VIEW, VD_UNDO_PAGE}));
    ASSERT_NE(list_.curItem, nullptr);
    EXPECT_EQ(list_.curItem->kind, VD_UNDO_VIEW) << "the nearest item kept before";
    EXPECT_EQ(list_.firstItem->prev, nullptr);
    EXPECT_EQ(list_.lastItem->next, nullptr);
    EXPECT_EQ(list_.lastItem->prev, list_.curItem);
    EXPECT_EQ(list_.Redo(&model_, nullptr), 1);
    EXPECT_EQ(model_.curPage, 2u);

    VcUndoList markupOnly;
    markupOnly.AddUndoItem(line_, 1);
    markupOnly.AddUndoItem(rect_, 1);
    markupOnly.DeleteAllMarkupItems();
    EXPECT_EQ(markupOnly.firstItem, nullptr);
    EXPECT_EQ(markupOnly.lastItem, nullptr);
    EXPECT_EQ(markupOnly.curItem, nullptr);
}

TEST_F(Undo, ChainLinking) {
    EXPECT_EQ(list_.AddToLast(nullptr), 0);
    EXPECT_EQ(list_.AddToFirst(nullptr), 0);
    EXPECT_EQ(list_.AddToLast(new VS_UNDO_ITEM{VD_UNDO_PAGE, new int(2), nullptr, nullptr}), 1);
    EXPECT_EQ(list_.AddToFirst(new VS_UNDO_ITEM{VD_UNDO_PAGE, new int(1), nullptr, nullptr}), 1);
    list_.AddToLast(new VS_UNDO_ITEM{VD_UNDO_PAGE, new int(3), nullptr, nullptr});
    EXPECT_EQ(*static_cast<int*>(list_.firstItem->record), 1);
    EXPECT_EQ(*static_cast<int*>(list_.lastItem->record), 3);
    EXPECT_EQ(list_.DeleteTailItems(list_.firstItem), 1);
    EXPECT_EQ(list_.curItem, list_.firstItem);
    EXPECT_EQ(list_.lastItem, list_.firstItem);
    EXPECT_EQ(list_.DeleteAllItems(), 1);
    EXPECT_EQ(list_.firstItem, nullptr);
}

} // namespace
