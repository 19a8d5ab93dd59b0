// The drawing order of a part data and its edits: single entities above or
// beneath everything or next to another, groups of a kind at either end,
// polylines beneath or above, and the kind lists that follow; entities of
// another part data are left alone. The queries over the lists beside it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PnSampleDrawing.h"
#include "pnshape/PnGePolyline.h"
#include "pnstore/PnDbImage.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbText.h"

using pntest::P;

namespace {

// Entities are told apart by their colour index.
std::string Tags(const PnDbEntList* list) {
    // Each tag is followed by a space, the last one too, so expected strings end in a space and an
    // empty list gives "".
    std::string s;
    for (POSITION p = list->GetHeadPosition(); p;)
        s += std::to_string(static_cast<const PnDbEntity*>(list->GetNext(p))->Color()) + " ";
    return s;
}

// Every entity of the part data is in the drawing order once, and its
// nodes are its own.
void ExpectConsistent(const PnDbPartData* d) {
    // Each listed entity must point to a node of the drawing order that holds it, so different
    // entities have different nodes. Equal counts at the end then leave no room for a duplicate or
    // a stray node.
    int listed = 0;
    // A kind missing from this row would leave its entities uncounted and make the final
    // comparison fail.
    for (std::int16_t kind : {0, 6, 7, 8, 10, 11, 13, 14, 16, 100, 101, 102, 1000}) {
        const PnDbEntList* list = d->EntList(kind);
        for (POSITION p = list->GetHeadPosition(); p;) {
            // Taken before GetNext, which moves p on to the following node.
            POSITION at = p;
            auto* e = static_cast<PnDbEntity*>(list->GetNext(p));
            ++listed;
            EXPECT_EQ(e->Pos(), at);
            ASSERT_NE(e->OrderPos(), nullptr);
            EXPECT_EQ(d->OrderList()->GetAt(e->OrderPos()), e);
        }
    }
    EXPECT_EQ(d->OrderList()->GetCount(), listed);
}

// A part data holding, in this order: line 1, text 2, polyline 3, line 4,
// text 5, polyline 6, line 7.
struct Seven {
    // Colours run from 1 to 7 in the order of adding, so the untouched drawing order reads "1 2 3
    // 4 5 6 7 ".
    Seven() : d(t.Top()) {
        for (short c = 1; c <= 7; ++c) {
            PnDbEntity* e = nullptr;
            if (c == 2 || c == 5) {
                e = new PnDbText(nullptr, c, nullptr, 0, 1, nullptr, "T", nullptr, 0.0, 0, P(c, 0));
            } else if (c == 3 || c == 6) {
                PnGePolyline pl;
                pl.Append(P(c, 0), 0.0);
                pl.Append(P(c, 1), 0.0);
                // The entity gets a heap copy, as pl ends with this block.
                e = new PnDbPolyline(new PnGePolyline(pl), nullptr, c, nullptr, 0, 1, nullptr,
                                     nullptr, nullptr, 0.0, 0.0);
            } else {
                e = new PnDbLine(nullptr, c, nullptr, 0, 1, nullptr, P(c, 0), P(c, 1));
            }
            d->_AddEntity(e);
            at.push_back(e);
        }
    }
    // Colour 3 is at[2]. The vector is not updated by edits: after SetAt replaces an entity, E
    // still gives the old pointer.
    PnDbEntity* E(int colour) const { return at[static_cast<std::size_t>(colour - 1)]; }
    std::string Order() const { return Tags(d->OrderList()); }

    // Must stay ahead of d, which is initialised from t.Top(); members are built in the order of
    // declaration.
    pntest::TestModel t;
    PnDbPartData* d;
    std::vector<PnDbEntity*> at;
};

// Seven is a base, so the tests use d, E and Order directly on a drawing built anew for each test.
class DrawOrder : public ::testing::Test, protected Seven {};

} // namespace

TEST_F(DrawOrder, SingleEntitiesMoveInTheOrderAndInTheirKindList) {
    const struct {
        const char* what;
        // Lambdas without captures convert to this plain function pointer; the edits of a single
        // entity ignore the third argument.
        void (*edit)(PnDbPartData*, PnDbEntity*, PnDbEntity*);
        int entity;
        // Colour of the neighbour, or 0 for none, which is passed as null.
        int other;
        const char* order;
        const char* geometry;
    } cases[] = {
        {"line 1 above everything",
         [](PnDbPartData* d, PnDbEntity* e, PnDbEntity*) { d->BringToFront(e); }, 1, 0,
         "2 3 4 5 6 7 1 ", "3 4 6 7 1 "},
        {"line 7 beneath everything",
         [](PnDbPartData* d, PnDbEntity* e, PnDbEntity*) { d->SendToBack(e); }, 7, 0,
         "7 1 2 3 4 5 6 ", "7 1 3 4 6 "},
        {"line 1 right above line 4",
         [](PnDbPartData* d, PnDbEntity* e, PnDbEntity* o) { d->BringAboveObject(e, o); }, 1, 4,
         "2 3 4 1 5 6 7 ", "3 4 1 6 7 "},
        {"line 7 right beneath polyline 3",
         [](PnDbPartData* d, PnDbEntity* e, PnDbEntity* o) { d->SendUnderObject(e, o); }, 7, 3,
         "1 2 7 3 4 5 6 ", "1 7 3 4 6 "},
        // Another kind list: only the drawing order changes.
        {"line 1 right above text 5",
         [](PnDbPartData* d, PnDbEntity* e, PnDbEntity* o) { d->BringAboveObject(e, o); }, 1, 5,
         "2 3 4 5 1 6 7 ", "1 3 4 6 7 "},
        {"line 4 beneath itself",
         [](PnDbPartData* d, PnDbEntity* e, PnDbEntity* o) { d->SendUnderObject(e, o); }, 4, 4,
         "1 2 3 4 5 6 7 ", "1 3 4 6 7 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built per case, so that no edit starts from the result of the one before.
        Seven f;
        c.edit(f.d, f.E(c.entity), c.other ? f.E(c.other) : nullptr);
        EXPECT_EQ(f.Order(), c.order);
        EXPECT_EQ(Tags(f.d->EntList(100)), c.geometry);
        ExpectConsistent(f.d);
    }
}

TEST_F(DrawOrder, EntitiesOfAnotherPartDataAreLeftAlone) {
    auto* part = new PnDbPart(nullptr, "other");
    d->_AddEntity(part);
    auto* stranger = new PnDbLine(nullptr, 9, nullptr, 0, 1, nullptr, P(0, 0), P(1, 1));
    part->PartData()->_AddEntity(stranger);
    // Taken after the part was added, since the part has its own place in the order.
    const std::string before = Order();
    d->BringToFront(stranger);
    d->SendToBack(stranger);
    // The stranger is tried both as the neighbour and as the entity to move; either way nothing
    // may change.
    d->BringAboveObject(E(1), stranger);
    d->SendUnderObject(stranger, E(1));
    EXPECT_EQ(d->AddEntToOrderList(stranger), nullptr);
    EXPECT_EQ(d->InsertEntToOrderList(stranger), nullptr);
    d->RemoveEntFromOrderList(stranger);
    EXPECT_EQ(Order(), before);
    EXPECT_EQ(Tags(part->PartData()->OrderList()), "9 ");
    // Gives the kind list that holds the entity, or null if this part data does not hold it.
    EXPECT_EQ(d->EntListHas(stranger), nullptr);
    EXPECT_EQ(d->EntListHas(E(3)), d->EntList(100));
    EXPECT_EQ(d->EntListHas(E(2)), d->EntList(6));
    EXPECT_EQ(d->EntListHas(part), d->EntList(13));
    ExpectConsistent(d);
}

TEST_F(DrawOrder, GroupsOfAKindGoToEitherEndInTheirListsOrder) {
    // The texts list in another order than the drawing order.
    d->SendToBack(E(5));
    ASSERT_EQ(Tags(d->EntList(6)), "5 2 ");
    // "Front" here is the head of the list, so the texts end up beneath everything; BringToFront
    // moves to the tail instead. The texts keep the order of their own list, 5 before 2.
    d->SendFrontEntities(6);
    EXPECT_EQ(Order(), "5 2 1 3 4 6 7 ");
    d->SendBackEntities(6);
    EXPECT_EQ(Order(), "1 3 4 6 7 5 2 ");
    // The geometry but its polylines.
    d->SendBackEntities(100);
    EXPECT_EQ(Order(), "3 6 5 2 1 4 7 ");
    d->SendFrontEntities(100);
    EXPECT_EQ(Order(), "1 4 7 3 6 5 2 ");
    // Then the polylines beneath everything, and above.
    d->SendPolylines(1);
    EXPECT_EQ(Order(), "3 6 1 4 7 5 2 ");
    // The polylines move in the kind list as well, so both lists agree on what lies beneath.
    EXPECT_EQ(Tags(d->EntList(100)), "3 6 1 4 7 ");
    d->SendPolylines(0);
    EXPECT_EQ(Order(), "1 4 7 5 2 3 6 ");
    EXPECT_EQ(Tags(d->EntList(100)), "1 4 7 3 6 ");
    // Kinds without a group change nothing.
    for (short kind : {0, 10, 14, 15, 1000})
        d->SendFrontEntities(kind);
    EXPECT_EQ(Order(), "1 4 7 5 2 3 6 ");
    ExpectConsistent(d);
}

TEST_F(DrawOrder, TheOrderListIsBuiltFromKindLists) {
    // Emptying the list removes the nodes, so the positions kept in the entities must be cleared
    // with it. The kind lists stay as they were and are the source for rebuilding.
    d->OrderList()->RemoveAll();
    for (PnDbEntity* e : at)
        e->SetOrderPos(nullptr);
    // Polylines 3 and 6 are in the same kind list but are passed over.
    d->AddGeoEntitiesToOrderList(d->EntList(100));
    EXPECT_EQ(Order(), "1 4 7 ");
    d->InsertGeoEntitiesToOrderList(d->EntList(100));
    EXPECT_EQ(Order(), "1 4 7 ") << "entities listed already move, not double";
    // The group goes in at the head as a whole and keeps its order: "2 5 ", not "5 2 ".
    d->InsertEntToOrderList(d->EntList(6));
    EXPECT_EQ(Order(), "2 5 1 4 7 ");
    // Given singly, polylines are accepted: 3 is added at the tail, 6 is inserted at the head.
    // Only now are all seven listed, which ExpectConsistent requires.
    d->AddEntToOrderList(E(3));
    d->InsertEntToOrderList(E(6));
    EXPECT_EQ(Order(), "6 2 5 1 4 7 3 ");
    ExpectConsistent(d);
    d->RemoveEntFromOrderList(E(2));
    EXPECT_EQ(E(2)->OrderPos(), nullptr);
    EXPECT_EQ(Order(), "6 5 1 4 7 3 ");
    // Text 2 was taken from the drawing order only and is still in its kind list, so this call
    // lists it again. Text 5, listed already, moves to the tail behind it.
    d->AddEntToOrderList(d->EntList(6));
    EXPECT_EQ(Order(), "6 1 4 7 3 2 5 ");
    ExpectConsistent(d);
}

TEST_F(DrawOrder, AnEntityTakesAnothersPlace) {
    auto* arc = new PnDbArc(nullptr, 8, nullptr, 0, 1, nullptr, kPeArc, P(4, 0), 1, 0, 90);
    // Arc and line share kind list 100, so the arc takes the old place in both lists.
    EXPECT_EQ(d->SetAt(E(4), arc), 1);
    EXPECT_EQ(Order(), "1 2 3 8 5 6 7 ");
    EXPECT_EQ(Tags(d->EntList(100)), "1 3 8 6 7 ");
    EXPECT_EQ(arc->Owner(), d);
    // Into its own kind's list, at the old one's place in the drawing order.
    auto* text = new PnDbText(nullptr, 9, nullptr, 0, 1, nullptr, "T", nullptr, 0.0, 0, P(0, 0));
    EXPECT_EQ(d->SetAt(arc, text), 1);
    EXPECT_EQ(Order(), "1 2 3 9 5 6 7 ");
    // The newcomer joins the tail of the texts, although it is drawn before text 5.
    EXPECT_EQ(Tags(d->EntList(6)), "2 5 9 ");
    ExpectConsistent(d);
    // Never added to d, so there is no place to take. SetAt answers 0 and the spare stays with the
    // caller, who deletes it.
    PnDbLine loose(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), P(1, 0));
    auto* spare = new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), P(1, 0));
    EXPECT_EQ(d->SetAt(&loose, spare), 0);
    delete spare;
}

TEST_F(DrawOrder, BoxesAndObjectsUnderAPoint) {
    PnGePoint lo, hi;
    d->_GetMBox(lo, hi);
    // A low corner beyond the high one marks an empty box.
    EXPECT_GT(lo.x, hi.x) << "nothing walked yet";
    d->SetMBox();
    d->_GetMBox(lo, hi);
    EXPECT_DOUBLE_EQ(lo.x, 1.0);
    // The lines reach y = 1; the loose bound leaves room for the texts and still lies under the 9
    // used next.
    EXPECT_LT(hi.y, 9.0);
    static_cast<PnDbLine*>(E(7))->SetLine(PnGeLine(P(7, 0), P(7, 9)), 0);
    d->SetMBoxAll();
    d->_GetMBox(lo, hi);
    EXPECT_DOUBLE_EQ(hi.y, 9.0);

    EXPECT_EQ(d->HitTestItem(P(15, 15), 0.1), nullptr);
    auto* image =
        new PnDbImage(nullptr, 7, nullptr, 0.0, 1.0, nullptr, 0, 0, 0, P(10, 10), P(20, 20));
    d->_AddEntity(image);
    image->SetMBox();
    // The point lies on the left edge of the image, which runs from (10,10) to (20,20).
    EXPECT_EQ(d->HitTestItem(P(10, 15), 0.1), image);
    EXPECT_EQ(d->HitTestItem(P(40, 40), 0.1), nullptr);

    PnArrayTemplate<void*> pieces;
    d->Explode(pieces);
    // The seven entities and the image; a polyline of two points has a single segment. The pieces
    // are the caller's to delete.
    EXPECT_EQ(pieces.GetSize(), 8);
    for (int i = 0; i < pieces.GetSize(); ++i)
        delete static_cast<PnDbEntity*>(pieces[i]);
}
