// Object and entity lists: membership, the walks over all members, and the
// layer and line type bookkeeping of the tables.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "PnTestModel.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

namespace {

// The caller owns the returned line until a list or model takes it. Both points lie at z = 0 and
// the kind is a plain segment unless the test asks for another.
PnDbLine* Line(PnDbLayerTableRecord* layer, double x, double y, double x2, double y2,
               PeLineType kind = kPeSegment) {
    return new PnDbLine(nullptr, 1, nullptr, 0.0, 1.0, layer, PnGePoint(x, y, 0),
                        PnGePoint(x2, y2, 0), kind);
}

TEST(ObjList, MembersKnowTheirNodeAndOwner) {
    pntest::TestModel t;
    PnDbObject owner;
    PnDbObjList list(&owner);
    auto* a = new PnDbObject;
    auto* b = new PnDbObject;
    // A null object gets no node, so the null position stands for "not added".
    EXPECT_EQ(list.AddObject(nullptr), nullptr);
    const POSITION pa = list.AddObject(a);
    list.AddObject(b);
    EXPECT_EQ(a->Pos(), pa);
    EXPECT_EQ(a->Owner(), &owner);
    // Subtracting unlinks the object without freeing it: a is still used below and the test
    // deletes it itself.
    EXPECT_EQ(list.SubtractObject(a), 1);
    // Its old node is gone; a second subtraction is refused.
    a->SetPos(b->Pos());
    EXPECT_EQ(list.SubtractObject(a), 0);
    delete a;
    // This call unlinks and frees in one step, so b has no delete of its own. That it succeeds
    // also shows that the refused subtraction left b's node alone.
    EXPECT_EQ(list.SubFreeObject(b), 1);
    EXPECT_TRUE(list.IsEmpty());
    PnArrayTemplate<void*> exploded;
    PnDbEntList empty;
    empty.Explode(exploded);
    EXPECT_EQ(exploded.GetSize(), 0);
}

// A long list takes its later nodes from blocks: adds, inserts and removals
// at the ends and in the middle, of nodes from before and after the blocks,
// keep what a plain list keeps, elements of a class with a destructor
// included; an emptied list starts over and a copy is a list of its own.
TEST(ObjList, LongListsMatchAPlainListThroughMixedEdits) {
    // Strings as elements make the list run constructors and destructors in its nodes; plain
    // numbers would hide a missed one.
    PnListTemplate<std::string> list;
    std::list<std::string> model;
    uint32_t seed = 99;
    // The fixed seed makes each run repeat the same edits. The shift drops the low bits, which
    // repeat after short periods in a generator modulo a power of two. From 99 the first state is
    // 1873839200, shifted 7319684, so the first value is 684.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 1000; };
    // Walks the list both ways, since a wrong back link would go unseen in a forward walk.
    auto same = [&] {
        std::vector<std::string> forward, back;
        for (POSITION p = list.GetHeadPosition(); p;)
            forward.push_back(list.GetNext(p));
        for (POSITION p = list.GetTailPosition(); p;)
            back.push_back(list.GetPrev(p));
        return list.GetCount() == int(model.size()) &&
               forward == std::vector<std::string>(model.begin(), model.end()) &&
               back == std::vector<std::string>(model.rbegin(), model.rend());
    };
    // The second round fills the list that RemoveAll emptied, so nodes left in a bad state by the
    // first round would show up here.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 6000; ++i) {
            const std::string v = "member " + std::to_string(next());
            const unsigned op = next() % 10;
            // Of the ten values, 0 to 3 append, 4 prepends, 5 and 6 insert and 7 to 9 remove, so
            // the list tends to grow. An empty model appends whatever the value, which keeps the
            // modulo by its size below from dividing by zero.
            if (op < 4 || model.empty()) {
                list.AddTail(v);
                model.push_back(v);
            } else if (op < 5) {
                list.AddHead(v);
                model.push_front(v);
            } else if (op < 7) {
                // The index runs from 0 to size - 1, so the insert has an existing member to go
                // before.
                const int at = int(next() % unsigned(model.size()));
                list.InsertBefore(list.FindIndex(at), v);
                model.insert(std::next(model.begin(), at), v);
            } else {
                const int at = int(next() % unsigned(model.size()));
                list.RemoveAt(list.FindIndex(at));
                model.erase(std::next(model.begin(), at));
            }
            // The comparison walks the whole list twice, so it runs at steps 0, 499, 998 and so
            // on, and once more after the loop.
            if (i % 499 == 0)
                ASSERT_TRUE(same()) << i;
        }
        ASSERT_TRUE(same());
        // Taken before RemoveAll and checked after it: a copy sharing nodes with the list would
        // lose its members there.
        const PnListTemplate<std::string> copy(list);
        list.RemoveAll();
        ASSERT_EQ(copy.GetCount(), int(model.size()));
        EXPECT_EQ(copy.GetHead(), model.front());
        model.clear();
        EXPECT_TRUE(same());
    }
}

TEST(EntList, LayerBookkeeping) {
    pntest::TestModel t;
    auto* walls = new PnDbLayerTableRecord(nullptr, "Walls", 2);
    auto* doors = new PnDbLayerTableRecord(nullptr, "Doors", 3);
    t.model.LayerTable()->Add(walls);
    t.model.LayerTable()->Add(doors);
    auto* dashed = new PnDbLinetypeTableRecord(nullptr, "DASHED");
    // Gives walls a line type of its own, so that a member drawn by layer refers to dashed through
    // its layer.
    walls->SetLinetype(dashed);
    PnDbEntList list(t.Top());
    PnDbLine* w1 = Line(walls, 0, 0, 1, 1);
    PnDbLine* w2 = Line(walls, 0, 1, 1, 2);
    PnDbLine* d1 = Line(doors, 0, 2, 1, 3);
    for (PnDbLine* l : {w1, w2, d1})
        list.AddObject(l);
    EXPECT_EQ(walls->NoReferenced(), 2u);
    w1->SetLineType(GfLtypeByLayer(), 0);
    d1->SetLineType(dashed, 0);

    // Starting from zero shows that the update counts the members afresh: w1 and w2 make 2.
    walls->ClearNoRef();
    list.UpdateLayerCount(walls);
    EXPECT_EQ(walls->NoReferenced(), 2u);
    // The line type by layer counts as the layer's line type.
    EXPECT_EQ(list.IsRecordRefered(dashed), 2);
    EXPECT_EQ(dashed->NoReferenced(), 2u);

    // The counts move with the members: walls goes from 2 to 0 and doors from 1 to 3.
    list.MergeLayer(walls, doors);
    EXPECT_EQ(w1->Layer(), doors);
    EXPECT_EQ(w2->Layer(), doors);
    EXPECT_EQ(d1->Layer(), doors);
    EXPECT_EQ(walls->NoReferenced(), 0u);
    EXPECT_EQ(doors->NoReferenced(), 3u);

    // d1 names dashed itself and loses it. w1 holds the by-layer marker, which is not the merged
    // record, and keeps it.
    list.MergeLinetype(dashed, nullptr);
    EXPECT_EQ(d1->LineType(), nullptr);
    EXPECT_EQ(w1->LineType(), GfLtypeByLayer());
    list.FreeAll();
    EXPECT_EQ(doors->NoReferenced(), 0u);
    // dashed was not put in a table, so the test frees it, after the members are gone.
    delete dashed;
}

TEST(EntList, DrawingStopsAtEscapeAndShowsProgress) {
    pntest::TestModel t;
    PnDbEntList list(t.Top());
    // 350 members would bring a fourth question before member 300, which the stop at 200 has to
    // prevent.
    for (int i = 0; i < 350; ++i)
        list.AddObject(Line(t.Layer0(), i, 0, i, 1));
    PnGL gl;
    gp->m_nRedrawMode = 2;
    t.window.escapeAt = 3;
    EXPECT_EQ(list.Draw(&gl), 1);
    // Asked before members 0, 100 and 200; the third answer stops the walk.
    EXPECT_EQ(t.window.escapeAsked, 3);
    // Timers ran after the two questions that let the walk go on, and not after the one that
    // stopped it.
    EXPECT_EQ(t.window.timersDispatched, 2);
    // While printing, the same walk dispatches no timers.
    gl.m_bPrinting = 1;
    t.window.escapeAt = 0;
    t.window.timersDispatched = 0;
    list.Draw(&gl);
    EXPECT_EQ(t.window.timersDispatched, 0);
    gp->m_nRedrawMode = 0;
    // The hidden-line passes put the surface and the model back as found.
    static_cast<PnDbEntity*>(list.GetHead())->SetThickness(2.0);
    gl.m_bHiddenLine = 1;
    // Colour 4 and pass 7 are marks: finding them again after Draw3D shows that the passes restore
    // the values they met.
    gl.m_nColorOverride = 4;
    gl.m_nPass = 7;
    const std::int16_t bk = t.model.BkColor();
    EXPECT_EQ(list.Draw3D(&gl), 1);
    EXPECT_EQ(gl.m_nColorOverride, 4);
    EXPECT_EQ(gl.m_nPass, 7);
    EXPECT_TRUE(gl.m_bPolygonFill);
    EXPECT_EQ(t.model.BkColor(), bk);
}

TEST(EntList, BoxCountsWhatIsShown) {
    pntest::TestModel t;
    auto* off = new PnDbLayerTableRecord(nullptr, "Off", 1);
    off->SetOff(1);
    t.model.LayerTable()->Add(off);
    PnDbEntList list(t.Top());
    list.AddObject(Line(t.Layer0(), 0, 0, 1, 1));
    list.AddObject(Line(off, 50, 50, 60, 60));
    // Lies on the far side from the line on the switched-off layer, so each mistake shows in its
    // own check: this line would pull lo.x to -9, the other would push hi.x to 60.
    PnDbLine* hidden = Line(t.Layer0(), -9, -9, -8, -8);
    hidden->SetVisible(0);
    list.AddObject(hidden);
    // The box has to come out the same with a host window and without one.
    for (PnHostWindow* wnd :
         {static_cast<PnHostWindow*>(&t.window), static_cast<PnHostWindow*>(nullptr)}) {
        gp->m_pMainWnd = wnd;
        // Starts from the empty box, which GetMBox widens by each member it counts.
        PnGePoint lo(GfEmptyBoxMin());
        PnGePoint hi(GfEmptyBoxMax());
        list.GetMBox(lo, hi);
        EXPECT_EQ(lo.x, 0);
        EXPECT_EQ(hi.x, 1);
    }
    gp->m_pMainWnd = &t.window;
}

TEST(EntList, TransformCopyAndGeometryEnquiry) {
    pntest::TestModel t;
    PnDbEntList list(t.Top());
    // A baseline, as the layer may already be referenced. Two lines and their two copies then add
    // 4.
    const std::uint32_t onLayer = t.Layer0()->NoReferenced();
    list.AddObject(Line(t.Layer0(), 0, 0, 1, 0));
    list.AddObject(Line(t.Layer0(), 0, 0, 0, 1));
    // Moves the first line from (0,0)-(1,0) to (10,5)-(11,5); its box must follow.
    list._Xform(PnGeMatrix::Translation(PnGeVector(10, 5, 0)));
    auto* first = static_cast<PnDbLine*>(list.GetHead());
    EXPECT_EQ(first->Line().StartPt(), PnGePoint(10, 5, 0));
    PnGePoint lo;
    PnGePoint hi;
    first->GetMBox(lo, hi);
    EXPECT_EQ(hi, PnGePoint(11, 5, 0));

    std::unique_ptr<PnDbEntList> copy(list.Copy());
    ASSERT_EQ(copy->GetCount(), 2);
    EXPECT_NE(copy->GetHead(), list.GetHead());
    EXPECT_EQ(static_cast<PnDbLine*>(copy->GetHead())->Line().EndPt(), PnGePoint(11, 5, 0));
    EXPECT_EQ(t.Layer0()->NoReferenced(), onLayer + 4);

    PnPtrList geometry;
    // This mask does not admit the two lines, while the full one below admits both.
    gp->m_nEnqMask = 0x0400;
    list.EnqGeoEntities(geometry);
    EXPECT_EQ(geometry.GetCount(), 0);
    gp->m_nEnqMask = 0xFFFF;
    list.EnqGeoEntities(geometry);
    ASSERT_EQ(geometry.GetCount(), 2);
    // The enquiry's results belong to the caller, and the list holds bare pointers, so each line
    // is deleted here.
    for (POSITION p = geometry.GetHeadPosition(); p;)
        delete static_cast<PnGeLine*>(geometry.GetNext(p));
}

TEST(EntList, MembersMoveBetweenHandleTables) {
    pntest::TestModel t;
    PnDbEntList list(t.Top());
    list.AddObject(Line(t.Layer0(), 0, 0, 1, 0));
    PnDbObject* member = static_cast<PnDbObject*>(list.GetHead());
    PnDbStubManager other;
    // The handle may change with the table, so the old one is kept for this check and later
    // lookups ask the member again.
    const std::int32_t before = member->Handle();
    list.UpdateId(t.model.StubManager(), &other);
    EXPECT_EQ(t.model.StubManager()->At(before), nullptr);
    EXPECT_EQ(other.At(member->Handle()), member);
    // other is destroyed before list, so the member goes back to the model's table first.
    list.UpdateId(&other, t.model.StubManager());
    EXPECT_EQ(t.model.StubManager()->At(member->Handle()), member);
}

// At namespace scope because the trace lambda captures nothing and could not reach a local of the
// test.
std::vector<std::string> traced;

TEST(EntList, AMoveWithoutOwnerIsTracedNotPrinted) {
    pntest::TestModel t;
    PnDbLine* loose = Line(t.Layer0(), 0, 0, 1, 0);
    traced.clear();
    gfTraceFunc = [](const char* text) { traced.emplace_back(text); };
    testing::internal::CaptureStdout();
    EXPECT_EQ(t.Top()->MoveEntToOtherPartData(loose), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Reset before the next assertion, which may leave the test early with the hook still set.
    gfTraceFunc = nullptr;
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_NE(traced[0].find("MoveHentToOtherPartData"), std::string::npos);
    // The refused move left the line with the test.
    delete loose;
}

TEST(EntList, FreeingTheLayersEntitiesIsJournalled) {
    pntest::TestModel t;
    auto* doomed = new PnDbLayerTableRecord(nullptr, "Doomed", 1);
    t.model.LayerTable()->Add(doomed);
    // The additions form a group of their own. Undoing one step later takes back the freeing
    // alone, and the three entities stay.
    t.model.Undo()->StartUndoWrite();
    t.model.AddEntity(Line(doomed, 0, 0, 1, 0));
    t.model.AddEntity(Line(t.Layer0(), 0, 0, 1, 0));
    t.model.AddEntity(Line(doomed, 0, 0, 1, 1, kPeInfiniteLine));
    t.model.Undo()->EndUndoWrite();
    t.model.Undo()->StartUndoWrite();
    t.Top()->EntList(100)->SubFreeLayerWithEntity(doomed);
    t.model.Undo()->EndUndoWrite();
    EXPECT_EQ(t.Top()->EntityCount(), 1);
    EXPECT_EQ(doomed->NoReferenced(), 0u);
    // One step back returns both freed lines and their references to the layer: 1 + 2 entities,
    // and the layer's count from 0 to 2.
    ASSERT_EQ(t.model.Undo()->PelorUndo(1), 1);
    EXPECT_EQ(t.Top()->EntityCount(), 3);
    EXPECT_EQ(doomed->NoReferenced(), 2u);
}

} // namespace
