// Definitions never come to place themselves: a merge, a replacement or an
// instance put into a definition that would close a ring is refused with a
// message, and what is left draws and nests as before.
#include <string>

#include <gtest/gtest.h>

#include "PnSampleDrawing.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"

using pntest::P;

namespace {

PnDbSymEnt* Instance(PnDbSymDefTableRecord* def) {
    return new PnDbSymEnt(nullptr, 1, nullptr, 0.0, 1.0, nullptr, def, P(0, 0), 0.0, 1.0, 1.0);
}

// A (a line), B placing A, C placing B, and D (a line) in the model's table.
struct Nesting {
    pntest::TestModel t;
    PnDbSymDefTable* table = t.model.SymDefTable();
    PnDbSymDefTableRecord* a = Make("A", nullptr);
    PnDbSymDefTableRecord* b = Make("B", a);
    PnDbSymDefTableRecord* c = Make("C", b);
    PnDbSymDefTableRecord* d = Make("D", nullptr);

    PnDbSymDefTableRecord* Make(const char* name, PnDbSymDefTableRecord* placed) {
        PnObList list;
        list.AddTail(new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), P(1, 0)));
        if (placed)
            list.AddTail(Instance(placed));
        PnDbSymDefTableRecord* r = gpDbSystem->CreateSymDef(nullptr, name, P(0, 0), "", &list);
        EXPECT_NE(r, nullptr) << name;
        return r;
    }
    // The definition the first instance of r places, by name.
    static std::string Placed(const PnDbSymDefTableRecord* r) {
        for (POSITION p = r->EntListPtr()->GetHeadPosition(); p;)
            if (const PnDbSymDefTableRecord* def =
                    GfSymDefOf(static_cast<const PnDbEntity*>(r->EntListPtr()->GetNext(p))))
                return def->Name();
        return "";
    }
    void ExpectRefused(const char* what) {
        ASSERT_FALSE(t.messages.shown.empty()) << what;
        EXPECT_NE(t.messages.shown.back().find("would place itself"), std::string::npos)
            << t.messages.shown.back();
        t.messages.shown.clear();
    }
};

} // namespace

TEST(SymDefRing, MergesThatWouldCloseARingAreRefused) {
    Nesting n;
    // Instances of A would place C, which places B, which places A's
    // instances turned into C.
    EXPECT_EQ(n.table->MergeSymDef(n.a, n.c), 0);
    n.ExpectRefused("table merge");
    EXPECT_EQ(n.b->MergeSymDef(n.a, n.c), 0);
    n.ExpectRefused("record merge");
    EXPECT_EQ(n.table->MergeSymDef(n.b, n.c), 0);
    n.ExpectRefused("merge into the user");
    EXPECT_EQ(n.table->ReplaceSymDef("A", n.c, &n.t.model), 0);
    n.ExpectRefused("replacement");
    EXPECT_EQ(n.table->GetAt("A"), n.a);
    EXPECT_EQ(Nesting::Placed(n.b), "A");
    EXPECT_EQ(Nesting::Placed(n.c), "B");
    EXPECT_EQ(n.table->Depth(n.c), 3);
    EXPECT_EQ(n.a->NoReferenced(), 1u);

    // A merge that closes nothing is done.
    EXPECT_EQ(n.table->MergeSymDef(n.a, n.d), 1);
    EXPECT_EQ(Nesting::Placed(n.b), "D");
    EXPECT_EQ(n.a->NoReferenced(), 0u);
    EXPECT_EQ(n.d->NoReferenced(), 1u);
    EXPECT_TRUE(n.t.messages.shown.empty());
}

TEST(SymDefRing, InstancesThatWouldCloseARingAreNotPutIn) {
    Nesting n;
    for (auto [into, placed] :
         {std::pair{n.a, n.c}, std::pair{n.a, n.a}, std::pair{n.b, n.c}, std::pair{n.c, n.c}}) {
        SCOPED_TRACE(into->Name() + " taking " + placed->Name());
        PnDbSymEnt* inst = Instance(placed);
        const int before = into->EntListPtr()->GetCount();
        EXPECT_EQ(into->AddEntity(inst), nullptr);
        n.ExpectRefused("AddEntity");
        EXPECT_EQ(into->AddEntityTrfByOrg(inst), nullptr);
        n.ExpectRefused("AddEntityTrfByOrg");
        EXPECT_EQ(into->EntListPtr()->GetCount(), before);
        delete inst;
    }
    // Deeper down is allowed: C may place A once more.
    PnDbSymEnt* deeper = Instance(n.a);
    EXPECT_NE(n.c->AddEntity(deeper), nullptr);
    EXPECT_TRUE(n.t.messages.shown.empty());
    EXPECT_EQ(n.table->Depth(n.c), 3);
    EXPECT_EQ(n.table->AdjustOrderByDependency(), 1);
}
