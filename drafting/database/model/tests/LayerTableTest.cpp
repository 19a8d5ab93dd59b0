/*
 * Checks layers as single records, as a table with merging, deleting and undo, and as data stored,
 * copied or merged between models. The tests work on a pntest::TestModel and compare the outcome
 * with values worked out by hand or by walking the model. One rule runs through the edits: a
 * layer's NoReferenced equals the number of entities lying on it, the top part included. A layer
 * also points to a line type, so storing, copying and purging must leave that pointer null or
 * aimed at a record of the right table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <map>
#include <string>

#include "PnTestModel.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbClassManager.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

namespace {

// Gives null for a name the table does not hold, so callers ask for layers they know to be there.
// The cast is unchecked and relies on the layer table holding layer records.
PnDbLayerTableRecord* Layer(PnDbModel& m, const char* name) {
    return static_cast<PnDbLayerTableRecord*>(m.LayerTable()->GetAt(name));
}

// The line has no line type of its own. Making it does not put it into a model; the caller passes
// it to AddEntity.
PnDbLine* NewLine(PnDbLayerTableRecord* layer, double x) {
    return new PnDbLine(nullptr, 1, nullptr, 0.0, 1.0, layer, PnGePoint(x, 0, 0),
                        PnGePoint(x + 1, 1, 0));
}

// Counted the slow way: every entity of the part tree whose layer it is,
// and the top part.
std::map<const PnDbLayerTableRecord*, unsigned> BruteCounts(PnDbModel& m) {
    // A missing map entry starts at 0, so the first entity seen on a layer makes it 1. The top
    // part is added by hand because the walk covers what lies inside it.
    std::map<const PnDbLayerTableRecord*, unsigned> n;
    n[m.TopPart()->Layer()] += 1;
    m.TopPart()->PartData()->ForEachEntity([&n](PnDbEntity* e) { n[e->Layer()] += 1; });
    return n;
}

// Goes through the table rather than the map, so that layers without users are checked too:
// brute[l] then creates a 0 and the stored count must be 0 as well.
void ExpectCountsTrue(PnDbModel& m, const std::string& after) {
    auto brute = BruteCounts(m);
    for (POSITION p = m.LayerTable()->RecordList()->GetHeadPosition(); p;) {
        auto* l = static_cast<PnDbLayerTableRecord*>(m.LayerTable()->RecordList()->GetNext(p));
        EXPECT_EQ(l->NoReferenced(), brute[l]) << l->Name() << " after " << after;
    }
}

TEST(LayerRecord, ConstructionAndFlags) {
    pntest::TestModel tm;
    // Colours out of range, here 300 and -4, become 0 on construction. A layer cannot take its
    // line type from a layer, so the by-layer marker is stored as null.
    EXPECT_EQ(PnDbLayerTableRecord(nullptr, "a", 300).Color(), 0);
    EXPECT_EQ(PnDbLayerTableRecord(nullptr, "a", -4).Color(), 0);
    EXPECT_EQ(PnDbLayerTableRecord(nullptr, "a", 1, GfLtypeByLayer()).Linetype(), nullptr);
    PnDbLayerTableRecord l(nullptr, "a", 5);
    // Unlike the constructor, the setter ignores a negative colour and keeps the 5.
    l.SetColor(-1);
    EXPECT_EQ(l.Color(), 5);
    EXPECT_EQ(l.IsOff() + l.IsFrozen() + l.IsLocked(), 0);
    l.SetOff(1);
    // The flag bits are inverted: a cleared bit means the state is on. Switching off clears bit 0
    // and leaves 6 (binary 110); freezing and locking clear the other two and leave 0.
    EXPECT_EQ(l.Flag(), 6);
    EXPECT_EQ(l.IsOff(), 1);
    l.SetFrozen(1)->SetLocked(1);
    EXPECT_EQ(l.Flag(), 0);
}

TEST(LayerTable, InitMergeCodesAndUnusedLayers) {
    pntest::TestModel tm;
    PnDbLayerTable* t = tm.model.LayerTable();
    for (const char* n : {"A", "B", "C"})
        t->AddLayer(new PnDbLayerTableRecord(nullptr, n, 1));
    // B must be current before the merges below, as that is what makes merging it away answer 1.
    t->SetCurRecord("B");
    PnDbSymbolTableRecord* cur = t->CurRecord();
    const int count = t->RecordList()->GetCount();
    // Calling Init on a table that is already filled adds no records and leaves B current.
    t->Init(std::string());
    EXPECT_EQ(t->RecordList()->GetCount(), count);
    EXPECT_EQ(t->CurRecord(), cur);

    // The first name is the layer to empty, the second the one that receives its users. The
    // answers are 0 for an unknown source, 1 for the current layer as source, 5 for "0" as source,
    // 2 for an unknown target, 4 for two names spelled alike and 9 for a merge carried out. A name
    // that differs in case only still finds the layer and gives 9.
    EXPECT_EQ(t->MergeLayer("Z", "A"), 0);
    EXPECT_EQ(t->MergeLayer("B", "A"), 1);
    EXPECT_EQ(t->MergeLayer("0", "A"), 5);
    EXPECT_EQ(t->MergeLayer("A", "Z"), 2);
    EXPECT_EQ(t->MergeLayer("A", "A"), 4);
    EXPECT_EQ(t->MergeLayer("A", "a"), 9);

    tm.model.AddEntity(NewLine(Layer(tm.model, "C"), 0));
    // B is current, "0" is "0", C is used: only A goes.
    EXPECT_EQ(t->DeleteEmptyLayer(), 1);
    EXPECT_EQ(t->GetAt("A"), nullptr);
    EXPECT_NE(t->GetAt("0"), nullptr);
    EXPECT_NE(t->GetAt("B"), nullptr);
    EXPECT_NE(t->GetAt("C"), nullptr);
}

// A table of edits: after each one every layer's count equals the number of
// entities found on it by walking the model, and after undoing them all too.
TEST(LayerTable, ReferenceCountsStayTrueThroughEditsAndUndo) {
    pntest::TestModel tm;
    PnDbModel& m = tm.model;
    PnDbLayerTable* t = m.LayerTable();
    PnUndo* undo = m.Undo();
    // Puts each edit into an undo group of its own, so that one PelorUndo(1) takes back a whole
    // row however many changes it made.
    auto step = [&](auto edit) {
        undo->StartUndoWrite();
        edit();
        undo->EndUndoWrite();
    };
    struct Edit {
        const char* name;
        std::function<void()> run;
    };
    // Declared outside the rows, which capture by reference: the part is made when its row runs,
    // not when the table is built.
    PnDbPart* sub = nullptr;
    // The rows build on each other and must run in this order. The merge needs the lines on Doors,
    // for example, and the row for unused layers needs that merge.
    const Edit edits[] = {
        {"add layers",
         [&] {
             for (const char* n : {"Walls", "Doors", "Spare"})
                 t->AddLayer(new PnDbLayerTableRecord(nullptr, n, 2));
         }},
        {"add lines",
         [&] {
             // Even numbers go to Doors and odd ones to Walls, three lines each.
             for (int i = 0; i < 6; ++i)
                 m.AddEntity(NewLine(Layer(m, i % 2 ? "Walls" : "Doors"), i));
         }},
        {"add a part with lines",
         [&] {
             sub = new PnDbPart(nullptr, "sub");
             // The part is an entity too and counts once for Walls, while its lines count for
             // Doors although they lie one level deeper. Walls then has 3 + 1 = 4 users and Doors
             // 3 + 3 = 6.
             Layer(m, "Walls")->AddEntity(static_cast<PnDbEntity*>(sub));
             m.AddEntity(sub);
             for (int i = 0; i < 3; ++i)
                 sub->PartData()->AddEntity(NewLine(Layer(m, "Doors"), 10 + i));
         }},
        {"move a line to another layer",
         [&] {
             auto* e = static_cast<PnDbEntity*>(m.TopPart()->PartData()->EntList(-1)->GetHead());
             e->SetLayer(e->Layer(), 1);
             Layer(m, "Spare")->AddEntity(e);
         }},
        {"purge a line type without dashes",
         [&] {
             // GONE is added, used and purged within one undo group. An entity and a layer both
             // point to it, so Purge has to clear both pointers when it removes the record.
             auto* gone = new PnDbLinetypeTableRecord(nullptr, "GONE");
             m.LineTypeTable()->Add(gone);
             auto* e = static_cast<PnDbEntity*>(m.TopPart()->PartData()->EntList(-1)->GetHead());
             e->SetLineType(gone, 0);
             Layer(m, "Spare")->SetLinetype(gone);
             EXPECT_EQ(m.LineTypeTable()->Purge(), 1);
             EXPECT_EQ(e->LineType(), nullptr);
         }},
        {"delete a line",
         [&] {
             auto* e = static_cast<PnDbEntity*>(m.TopPart()->PartData()->EntList(-1)->GetTail());
             m.SubFreeEntity(e);
         }},
        {"merge Doors into Walls", [&] { EXPECT_EQ(t->MergeLayer("Doors", "Walls"), 9); }},
        {"delete unused layers", [&] { EXPECT_EQ(t->DeleteEmptyLayer(), 1); }},
        {"refuse deleting a used layer", [&] { EXPECT_EQ(t->DeleteLayer(Layer(m, "Walls")), 0); }},
        // A refused add journals nothing: undoing it must not take the
        // layer of that name away.
        {"refuse adding a layer named like another",
         [&] {
             // Names are compared without regard to case, so WALLS clashes with Walls. A refused
             // layer stays with the caller, which is why a unique_ptr holds it.
             auto twin = std::make_unique<PnDbLayerTableRecord>(nullptr, "WALLS", 4);
             EXPECT_EQ(t->AddLayer(twin.get()), 0);
         }},
    };
    for (const Edit& e : edits) {
        step(e.run);
        ExpectCountsTrue(m, e.name);
    }
    // The merge only emptied Doors; the row for unused layers then removed it, hence its count of
    // 1.
    EXPECT_EQ(t->GetAt("Doors"), nullptr);
    // Undoes the groups from the last one back. The loop stops once the journal is at 0, so it
    // does not insist on one group for each row.
    for (int i = static_cast<int>(std::size(edits)) - 1; i >= 0; --i) {
        if (undo->Current() == 0)
            break;
        undo->PelorUndo(1);
        ExpectCountsTrue(m, std::string("undoing ") + edits[i].name);
    }
}

// The model writes its line types before its layers, so a layer's line type
// reads back as the copy of its own; a file without layer "0" gets one.
TEST(LayerTable, MdbRoundTripThroughTheLineTypeIndex) {
    pntest::TestModel tm;
    PnDbLinetypeTable& lts = *tm.model.LineTypeTable();
    auto* dash = static_cast<PnDbLinetypeTableRecord*>(lts.GetAt("_DASH"));
    PnDbLayerTable layers(&tm.model);
    layers.Add(new PnDbLayerTableRecord(nullptr, "Walls", 3, dash, 0.35, "outer", 5));
    layers.Add(new PnDbLayerTableRecord(nullptr, "Doors", 12, GfLtypeByLayer(), 0.0, "", 7));
    layers.SetCurRecord(std::string("Doors"));
    tm.model.ClassManager()->Init();
    PnMemFile file;
    {
        PnMdbFiler filer(&file, PnArchive::store);
        filer.SetModel(&tm.model);
        // The order matters: a layer refers to its line type by the index the filer holds for it,
        // so the line types have to go first, both here and when loading.
        lts.MdbSerialize(&filer);
        layers.MdbSerialize(&filer);
    }
    const std::string bytes = file.Bytes();
    pntest::TestModel other;
    // Declared before the two tables that are read, and so destroyed after them.
    PnDbStubManager handles(1024);
    PnDbLinetypeTable backLts(&other.model);
    PnDbLayerTable back(&other.model);
    {
        PnMemFile in(bytes.data(), bytes.size());
        PnMdbFiler filer(&in, PnArchive::load);
        filer.SetModel(&other.model);
        filer.SetStubManager(&handles);
        PnDbRegistrationOff off;
        backLts.MdbSerialize(&filer);
        back.MdbSerialize(&filer);
        EXPECT_EQ(filer.ProblemCount(), 0);
    }
    auto* walls = static_cast<PnDbLayerTableRecord*>(back.GetAt("Walls"));
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->Color(), 3);
    // Compares pointers, not names: the other model has a _DASH of its own, and the layer must use
    // the one read from this stream.
    EXPECT_EQ(walls->Linetype(), backLts.GetAt("_DASH"));
    EXPECT_EQ(walls->Width(), 0.35);
    EXPECT_EQ(walls->Property(), "outer");
    EXPECT_EQ(walls->Flag(), 5);
    EXPECT_EQ(static_cast<PnDbLayerTableRecord*>(back.GetAt("Doors"))->Color(), 12);
    ASSERT_NE(back.CurRecord(), nullptr);
    EXPECT_EQ(back.CurRecord()->Name(), "Doors");
    EXPECT_NE(back.GetAt("0"), nullptr);
    // Walls, Doors and the added "0".
    EXPECT_EQ(back.RecordList()->GetCount(), 3);

    // Every cut of the stream is refused cleanly.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        // Cuts fall at 0, 7, 14 and so on, below the full length, so each stream lacks at least
        // its last byte. Each cut gets fresh tables, and the exception may come from either of
        // them.
        PnDbLinetypeTable damagedLts;
        PnDbLayerTable damaged;
        PnMemFile part(bytes.data(), cut);
        PnMdbFiler f(&part, PnArchive::load);
        f.SetModel(&other.model);
        PnDbRegistrationOff off;
        EXPECT_THROW(
            {
                damagedLts.MdbSerialize(&f);
                damaged.MdbSerialize(&f);
            },
            PnArchiveException)
            << cut;
    }
}

TEST(LayerTable, ArchiveBeforeVersion26HasNoWidth) {
    pntest::TestModel tm;
    tm.model.SetVersion("2.5");
    // The layer is made without an owner, yet the layout it writes follows the version set on the
    // model.
    PnDbLayerTableRecord l(nullptr, "W", 3, nullptr, 0.7, "p", 5);
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        l.Serialize(ar);
    }
    const std::string old = file.Bytes();
    tm.model.SetVersion("3.00");
    PnMemFile file2;
    {
        PnArchive ar(&file2, PnArchive::store);
        l.Serialize(ar);
    }
    // The width accounts for the difference: one double of 8 bytes.
    EXPECT_EQ(file2.Bytes().size(), old.size() + 8);
    // The version decides which fields are read as well. Left at 3.00, the load would look for a
    // width that these bytes do not hold.
    tm.model.SetVersion("2.5");
    PnDbLayerTableRecord back;
    PnMemFile in(old.data(), old.size());
    PnArchive ar(&in, PnArchive::load);
    PnDbRegistrationOff off;
    back.Serialize(ar);
    EXPECT_EQ(back.Name(), "W");
    EXPECT_EQ(back.Property(), "p");
    EXPECT_EQ(back.Flag(), 5);
    EXPECT_EQ(back.Width(), 0.0);
}

TEST(LayerTable, CopyingBetweenModels) {
    pntest::TestModel from;
    auto* dashes = new PnArrayTemplate<double>(8);
    dashes->Add(0.5);
    dashes->Add(-0.25);
    auto* dashed = new PnDbLinetypeTableRecord(nullptr, "DASHED", dashes, 0, "d");
    from.model.LineTypeTable()->Add(dashed);
    // Pipes brings a line type that was added to the source model only. Walls exists in both
    // models, with colour 4 here and 1 in the target, so the two can be told apart.
    from.model.LayerTable()->Add(new PnDbLayerTableRecord(nullptr, "Pipes", 4, dashed));
    from.model.LayerTable()->Add(new PnDbLayerTableRecord(nullptr, "Walls", 4));
    PnDbLayerTableRecord* pipes = Layer(from.model, "Pipes");
    PnDbLayerTableRecord* walls = Layer(from.model, "Walls");
    pntest::TestModel to;
    to.model.LayerTable()->Add(new PnDbLayerTableRecord(nullptr, "Walls", 1));
    auto* copy = static_cast<PnDbLayerTableRecord*>(to.model.LayerTable()->CopyRecord(pipes));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Owner(), to.model.LayerTable());
    // The line type is the target model's own copy, never the source's.
    ASSERT_NE(copy->Linetype(), nullptr);
    EXPECT_NE(copy->Linetype(), dashed);
    EXPECT_TRUE(to.model.LineTypeTable()->Exists(copy->Linetype()));
    // Without a copy map a same-named layer serves; with one, a renamed copy.
    EXPECT_EQ(to.model.LayerTable()->CopyRecord(walls), Layer(to.model, "Walls"));
    PnDbRecordMap map;
    to.model.SetCopyMap(&map);
    auto* renamed = to.model.LayerTable()->CopyRecord(walls);
    EXPECT_EQ(renamed->Name(), "Walls$#0");
    // The map remembers what a source record was copied to, so a second request returns the same
    // copy instead of making a further one.
    EXPECT_EQ(to.model.LayerTable()->CopyRecord(walls), renamed);
    // The map is declared after the model and destroyed before it, so the model must let go of it
    // first.
    to.model.SetCopyMap(nullptr);
}

TEST(LayerTable, MergingAnotherModelMovesUsersAndMissingLayers) {
    // The other model's users come to lie on this model's layers, so this
    // model outlives it.
    pntest::TestModel to;
    to.model.LayerTable()->Add(new PnDbLayerTableRecord(nullptr, "Walls", 1));
    pntest::TestModel from;
    from.model.LayerTable()->Add(new PnDbLayerTableRecord(nullptr, "Walls", 4));
    from.model.LayerTable()->Add(new PnDbLayerTableRecord(nullptr, "Only", 6));
    PnDbLine* line = NewLine(Layer(from.model, "Walls"), 0);
    from.model.AddEntity(line);
    // Fetched before the merge, because afterwards the source table no longer finds it.
    PnDbLayerTableRecord* only = Layer(from.model, "Only");
    {
        PnDbCurrentModel cur(&to.model);
        to.model.LayerTable()->Merge(from.model.LayerTable(), nullptr);
    }
    // Walls exists on both sides, so the line moves to the target's layer and is counted there.
    // The source's top part changes to the target's "0" in the same way.
    EXPECT_EQ(line->Layer(), Layer(to.model, "Walls"));
    EXPECT_EQ(Layer(to.model, "Walls")->NoReferenced(), 1u);
    EXPECT_EQ(from.model.TopPart()->Layer(), Layer(to.model, "0"));
    // Only has no counterpart, so the record itself changes tables: the pointer stays the same,
    // the source table loses it and its stub table becomes the target's.
    EXPECT_EQ(Layer(to.model, "Only"), only);
    EXPECT_EQ(from.model.LayerTable()->GetAt("Only"), nullptr);
    EXPECT_EQ(only->StubTable(), to.model.StubManager());
}

} // namespace
