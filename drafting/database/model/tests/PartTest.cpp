// Part data shared by parts: lifetimes, copies, placements along the tree;
// and the model's own bookkeeping (refusing setters, fonts, routed records,
// libraries, the routings it does not do).
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "PnSampleDrawing.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbXtdp.h"

using pntest::Layer;
using pntest::P;

namespace {

PnDbLine* LineIn(PnDbPartData* data, double y) {
    auto* line = new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(0, y), P(1, y));
    data->AddEntity(line);
    return line;
}

bool Near(const PnGeMatrix& a, const PnGeMatrix& b) {
    return a.IsEqualTo(b, 1e-12) != 0;
}

} // namespace

TEST(Parts, SharedContentLivesAsLongAsSomePartPlacesIt) {
    pntest::TestModel t;
    auto* a = new PnDbPart(nullptr, "door");
    t.model.AddEntity(a);
    a->DeclareShare();
    PnDbPartData* data = a->PartData();
    LineIn(data, 1);
    auto* b = new PnDbPart(nullptr, data, PnGeMatrix::Translation(PnGeVector(5, 0, 0)));
    t.model.AddEntity(b);
    EXPECT_EQ(data->NoReferenced(), 2u);
    EXPECT_EQ(data->SharedPart().size(), 2u);
    // The first placing part goes: the other keeps the content and owns it.
    t.model.SubFreeEntity(a);
    ASSERT_EQ(data->SharedPart().size(), 1u);
    EXPECT_EQ(data->NoReferenced(), 1u);
    EXPECT_EQ(data->Owner(), b);
    EXPECT_EQ(data->EntityCount(), 1);
    // The last one takes it along (ASan sees the rest).
    t.model.SubFreeEntity(b);
    EXPECT_EQ(t.Top()->EntList(13)->GetCount(), 0);
}

// The last reference gone takes a part data along, unless a loaded drawing
// owns it.
TEST(Parts, TheLastReferenceGoneTakesThePartDataAlong) {
    pntest::TestModel t;
    for (bool owned : {false, true}) {
        SCOPED_TRACE(owned ? "owned by a loaded drawing" : "internal");
        auto* data = new PnDbPartData(nullptr, "loose");
        const std::int32_t handle = data->Handle();
        ASSERT_EQ(t.model.StubManager()->At(handle), data);
        data->SetModelOwned(owned);
        data->IncreaseNoRef();
        data->IncreaseNoRef();
        EXPECT_EQ(data->DecreaseNoRef(), 1);
        EXPECT_EQ(t.model.StubManager()->At(handle), data);
        EXPECT_EQ(data->DecreaseNoRef(), 1);
        EXPECT_EQ(t.model.StubManager()->At(handle), owned ? data : nullptr);
        if (owned)
            delete data;
    }
}

// A kind list replaced: the new one's entities are this part data's and
// drawn on top, the old one comes back out of the drawing order; lists that
// would break the order are refused.
TEST(Parts, AKindListReplacedKeepsTheDrawingOrder) {
    pntest::TestModel t;
    PnDbPartData* data = t.Top();
    PnDbLine* first = LineIn(data, 1);
    auto* point = new PnDbPosition(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), 0);
    data->AddEntity(point);
    PnDbLine* second = LineIn(data, 2);
    auto* fresh = new PnDbEntList;
    auto* third = new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 3), P(1, 3));
    fresh->AddObject(third);
    const auto order = [&] {
        std::vector<PnDbEntity*> out;
        for (POSITION p = data->OrderList()->GetHeadPosition(); p;)
            out.push_back(static_cast<PnDbEntity*>(data->OrderList()->GetNext(p)));
        return out;
    };

    PnDbEntList* old = data->SetEntList(100, fresh);
    ASSERT_TRUE(old);
    EXPECT_EQ(data->EntList(100), fresh);
    EXPECT_EQ(order(), (std::vector<PnDbEntity*>{point, third}));
    EXPECT_EQ(third->Owner(), data);
    EXPECT_EQ(data->KindListOf(third), fresh);
    ASSERT_EQ(old->GetCount(), 2);
    for (PnDbEntity* e : {static_cast<PnDbEntity*>(first), static_cast<PnDbEntity*>(second)}) {
        EXPECT_EQ(e->Owner(), nullptr);
        EXPECT_EQ(e->OrderPos(), nullptr);
    }
    // The entity takes its leave as any other.
    EXPECT_EQ(data->SubFreeEntity(third), 1);
    EXPECT_EQ(order(), (std::vector<PnDbEntity*>{point}));

    // Refused, nothing changed: no kind list, an entity of another kind,
    // one that stands in a drawing order, the list already there.
    PnDbEntList mixed;
    mixed.AddObject(new PnDbPosition(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), 0));
    PnDbLine* drawn = LineIn(data, 4);
    PnDbEntList placed;
    placed.AddTail(drawn);
    EXPECT_EQ(data->SetEntList(3, old), nullptr);
    EXPECT_EQ(data->SetEntList(100, &mixed), nullptr);
    EXPECT_EQ(data->SetEntList(100, &placed), nullptr);
    placed.RemoveAll();
    EXPECT_EQ(data->SetEntList(100, fresh), nullptr);
    EXPECT_EQ(order(), (std::vector<PnDbEntity*>{point, drawn}));
    EXPECT_EQ(data->EntList(100), fresh);
    delete old;
}

// A draw scale changed with the entities: every text of the tree scaled,
// shared content once however often it is placed; without them only the
// styles.
TEST(Parts, DrawScaleChangesReachEveryTextOnce) {
    pntest::TestModel t;
    auto* standard =
        static_cast<PnDbTextStyleTableRecord*>(t.model.TextStyleTable()->GetAt("STANDARD"));
    const auto text = [&] {
        return new PnDbText(nullptr, 5, nullptr, 0, 1, nullptr, "AB", standard, 2.5, 1.0, 0, 0.0,
                            0.0, 0.0, 1, 0, 0.0, 1, P(0, 0));
    };
    PnDbText* top = text();
    t.model.AddEntity(top);
    auto* a = new PnDbPart(nullptr, "door");
    t.model.AddEntity(a);
    a->DeclareShare();
    PnDbText* shared = text();
    a->PartData()->AddEntity(shared);
    t.model.AddEntity(new PnDbPart(nullptr, a->PartData(), PnGeMatrix()));
    t.model.DrawScaleChangeCurrentData(2.0, 0);
    EXPECT_EQ(top->Height(), 2.5);
    t.model.DrawScaleChangeCurrentData(2.0, 1);
    EXPECT_EQ(top->Height(), 5.0);
    EXPECT_EQ(shared->Height(), 5.0);
    EXPECT_EQ(t.Top()->SeqId(), 0) << "the marks are cleared after";
}

TEST(Parts, AddedPartsOfSharedContentAreShared) {
    pntest::TestModel t;
    auto* outer = new PnDbPart(nullptr, "outer");
    t.model.AddEntity(outer);
    outer->DeclareShare();
    auto* inner = new PnDbPart(nullptr, "inner");
    outer->PartData()->AddEntity(inner);
    EXPECT_TRUE(inner->IsShared());
    // The top part is never shared.
    EXPECT_EQ(t.model.TopPart()->DeclareShare(), 0);
    EXPECT_EQ(outer->GetPartNum(), 2);
}

TEST(Parts, CopiesShareOneCopyBetweenStartAndEnd) {
    pntest::TestModel t;
    auto* a = new PnDbPart(nullptr, "door");
    t.model.AddEntity(a);
    a->DeclareShare();
    LineIn(a->PartData(), 1);
    auto* b = new PnDbPart(nullptr, a->PartData(), PnGeMatrix());
    t.model.AddEntity(b);
    // Plain copies place the same content.
    auto* same = static_cast<PnDbPart*>(a->_Copy());
    EXPECT_EQ(same->PartData(), a->PartData());
    delete same;
    PnDbPart::StartSharedPartMap();
    auto* ca = static_cast<PnDbPart*>(a->_Copy());
    auto* cb = static_cast<PnDbPart*>(b->_Copy());
    PnDbPart::EndSharedPartMap();
    EXPECT_NE(ca->PartData(), a->PartData());
    EXPECT_EQ(ca->PartData(), cb->PartData());
    EXPECT_EQ(ca->PartData()->EntityCount(), 1);
    EXPECT_EQ(ca->PartData()->SharedPart().size(), 2u);
    t.model.AddEntity(ca);
    t.model.AddEntity(cb);
    // An unshared part's copy has content of its own.
    auto* plain = new PnDbPart(nullptr, "plain");
    t.model.AddEntity(plain);
    LineIn(plain->PartData(), 2);
    auto* cp = static_cast<PnDbPart*>(plain->_Copy());
    EXPECT_NE(cp->PartData(), plain->PartData());
    EXPECT_EQ(cp->PartData()->Owner(), cp);
    delete cp;
    EXPECT_EQ(plain->PartData()->EntityCount(), 1);
}

TEST(Parts, InstancesArePlacedOuterMatrixFirst) {
    pntest::TestModel t;
    // outer (shared, rotated) holds inner (shared, moved); outer is placed
    // twice, so inner has two instances.
    const PnGeMatrix rot = PnGeMatrix::Rotation(90, P(0, 0));
    const PnGeMatrix move = PnGeMatrix::Translation(PnGeVector(10, 0, 0));
    const PnGeMatrix far = PnGeMatrix::Translation(PnGeVector(0, 100, 0));
    auto* outer = new PnDbPart(nullptr, "outer", rot);
    t.model.AddEntity(outer);
    outer->DeclareShare();
    auto* inner = new PnDbPart(nullptr, "inner", move);
    outer->PartData()->AddEntity(inner);
    auto* outer2 = new PnDbPart(nullptr, outer->PartData(), far);
    t.model.AddEntity(outer2);
    PnGeMatrix m;
    ASSERT_EQ(t.model.FindResultMatrix(inner, 1, m), 1);
    EXPECT_TRUE(Near(m, rot * move));
    ASSERT_EQ(t.model.FindResultMatrix(inner, 2, m), 1);
    EXPECT_TRUE(Near(m, far * move));
    EXPECT_EQ(t.model.FindResultMatrix(inner, 3, m), 0);
    // The parent of an instance is placed in the same order.
    ASSERT_EQ(t.model.GetPartParentMatrix(inner, 2, m), 1);
    EXPECT_TRUE(Near(m, far));
    // Working in the second instance makes its placement current.
    ASSERT_EQ(t.model.SetCurPart(inner, 2), 1);
    EXPECT_TRUE(Near(t.model.CurMatrix(), far * move));
    EXPECT_EQ(t.model.SetCurPart(inner, 2), 0);
    PnDbPart* found = nullptr;
    EXPECT_EQ(t.model.GetPartFromName(found, "outer"), 1);
    EXPECT_EQ(found, outer);
    // Parts, each part data looked into once.
    EXPECT_EQ(t.model.GetPartNum(), 4);
}

TEST(Parts, TransformsMoveSharedMatricesAndUnsharedContent) {
    pntest::TestModel t;
    const PnGeMatrix move = PnGeMatrix::Translation(PnGeVector(3, 4, 0));
    auto* shared = new PnDbPart(nullptr, "shared");
    t.model.AddEntity(shared);
    shared->DeclareShare();
    PnDbLine* a = LineIn(shared->PartData(), 0);
    auto* plain = new PnDbPart(nullptr, "plain");
    t.model.AddEntity(plain);
    PnDbLine* b = LineIn(plain->PartData(), 0);
    shared->_Xform(move);
    plain->_Xform(move);
    EXPECT_TRUE(Near(shared->Matrix(), move));
    EXPECT_EQ(a->Line().StartPt().x, 0.0);
    EXPECT_TRUE(Near(plain->Matrix(), PnGeMatrix()));
    EXPECT_EQ(b->Line().StartPt().x, 3.0);
    EXPECT_EQ(b->Line().StartPt().y, 4.0);
}

TEST(Model, SettersRefuseWhatTheyCannotHold) {
    pntest::TestModel t;
    PnDbModel& m = t.model;
    struct Width {
        double value;
        double kept;
    } widths[] = {{-1, -1}, {-2, -2}, {-1.5, -2}, {0.5, 0.5}, {-0.1, 0.5}};
    for (const Width& w : widths) {
        const double old = m.Width();
        EXPECT_EQ(m.SetWidth(w.value), old);
        EXPECT_EQ(m.Width(), w.kept) << w.value;
    }
    EXPECT_EQ(m.SetDrawScale(1e-30), 0);
    EXPECT_EQ(m.SetDrawScale(std::nan("")), 0);
    EXPECT_EQ(m.DrawScale(), 1.0);
    EXPECT_EQ(m.SetDrawScale(50), 1);
    m.SetScale(0);
    m.SetLtScale(-2);
    EXPECT_EQ(m.Scale(), 1.0);
    EXPECT_EQ(m.LtScale(), 1.0);
    EXPECT_EQ(m.GetNextOleEntId(), 0);
    EXPECT_EQ(m.GetNextOleEntId(), 1);
    // A new model: A4 limits, an empty box, version 3.00.
    PnGePoint lo;
    PnGePoint hi;
    m.GetLimits(lo, hi);
    EXPECT_EQ(hi.x, 210.0);
    EXPECT_EQ(hi.y, 297.0);
    PnDbModel fresh;
    fresh.GetMBox(lo, hi);
    EXPECT_GT(lo.x, hi.x);
    EXPECT_EQ(fresh.Version(), "3.00");
}

TEST(Model, FontsDictionariesAndRoutedRecords) {
    pntest::TestModel t;
    PnDbModel& m = t.model;
    std::vector<std::string> fonts(60);
    EXPECT_EQ(m.SetFontTable(nullptr), 0);
    ASSERT_EQ(m.SetFontTable(&fonts), 1);
    EXPECT_EQ(m.FontName(60), "");
    EXPECT_EQ(m.SetFontName(60, "x"), 0);
    EXPECT_EQ(m.SetFontName(59, "x.vf"), 1);
    EXPECT_EQ(m.FontName(59), "x.vf");
    EXPECT_EQ(m.AddFontName("x.vf"), 0);
    EXPECT_EQ(m.AddFontName("y.vf"), 60);
    auto* d = new PnDbDictionary(nullptr, "A");
    EXPECT_EQ(m.AddDictionary(d), 1);
    EXPECT_EQ(m.AddDictionary(d), 1);
    EXPECT_EQ(m.DictionaryList().size(), 1u);
    EXPECT_EQ(m.Dictionary("A"), d);
    EXPECT_EQ(m.DeleteDictionary("A"), 1);
    EXPECT_EQ(m.DeleteDictionary("A"), 0);
    // A record of code -1 goes to the layer table; one in use is neither
    // taken out nor freed.
    auto* layer = new PnDbLayerTableRecord(nullptr, "Extra", 2);
    ASSERT_EQ(m.AddSymbolTableRecord(layer), 1);
    EXPECT_EQ(m.LayerTable()->GetAt("Extra"), layer);
    layer->IncreaseNoRef();
    EXPECT_EQ(m.SubFreeSymbolTableRecord(layer), 0);
    EXPECT_EQ(m.LayerTable()->GetAt("Extra"), layer);
    layer->ClearNoRef();
    EXPECT_EQ(m.SubFreeSymbolTableRecord(layer), 1);
    EXPECT_EQ(m.LayerTable()->GetAt("Extra"), nullptr);
}

TEST(Model, LibrariesAndRoutingsItDoesNotDo) {
    pntest::TestModel t;
    PnDbModel lib;
    lib.SetFileName("lib.mdw");
    EXPECT_EQ(t.model.AddSymLibrary(&lib), 1);
    EXPECT_EQ(t.model.AddSymLibrary(&lib), 1);
    EXPECT_EQ(t.model.SymLibraryList().size(), 1u);
    EXPECT_EQ(t.model.SymLibrary("lib.mdw"), &lib);
    EXPECT_EQ(t.model.SymLibrary("other.mdw"), nullptr);
    EXPECT_EQ(t.model.DeleteSymLibrary("lib.mdw"), 1);
    EXPECT_EQ(t.model.DeleteSymLibrary("lib.mdw"), 0);
    PnDbPart* part = nullptr;
    EXPECT_EQ(t.model.ReadAnyFile("x.dwg", 0), 0);
    EXPECT_EQ(t.model.SaveAnyFile("x.dwg", 0), 0);
    EXPECT_EQ(t.model.ReadMdtFile("x.mdt"), 0);
    EXPECT_EQ(t.model.SaveMdtFile("x.mdt"), 0);
    EXPECT_EQ(t.model.ReadFileToPart("x.mdt", part, 0), 0);
    // Working in an external part is the host's: the path is handed over.
    auto* ext = new PnDbPart(nullptr, "ext");
    t.model.AddEntity(ext);
    ext->DeclareExternPart("bolt.mdw");
    EXPECT_EQ(ext->DeclareExternPart("bolt.mdw"), 0);
    EXPECT_EQ(t.model.SetCurPart(ext, 1), 0);
    EXPECT_EQ(gp->m_externPartPath, "bolt.mdw");
    EXPECT_EQ(t.model.CurPart(), t.model.TopPart());
    gp->m_externPartPath.clear();
    // External content no loaded drawing owns goes with its last part.
    t.model.SubFreeEntity(ext);
}

TEST(Parts, UserDataRecordsGoToTheCopyAndLeaveWithTheLastPart) {
    pntest::TestModel t;
    PnDbXtdpGlobal* g = t.model.XtdpGlobal();
    ASSERT_NE(g, nullptr);
    auto* table = new PnDbXtdpTBL(nullptr, 5, "PARTS");
    table->AddField("NAME", 2, "");
    ASSERT_EQ(g->AddTable(table), 1);
    const std::uint32_t bolt = table->CreateRecord({"bolt"});
    auto* a = new PnDbPart(nullptr, "bolt");
    t.model.AddEntity(a);
    const std::string mine = GfXtdpReference(5, bolt);
    a->PartData()->SetProperty(mine);
    // An unshared copy: the copy gets a new record, the source keeps its own.
    auto* copy = static_cast<PnDbPart*>(a->_Copy());
    t.model.AddEntity(copy);
    EXPECT_EQ(a->PartData()->Property(), mine);
    ASSERT_NE(copy->PartData()->Property(), mine);
    std::uint32_t tid = 0;
    std::uint32_t rid = 0;
    ASSERT_EQ(ChangeValueToId(copy->PartData()->Property(), &tid, &rid), 1);
    EXPECT_NE(table->GetRcdAddress(rid), nullptr);
    // Shared content: a second placing part leaves the record while the
    // first still shows it; the last one takes it along.
    a->DeclareShare();
    auto* b = new PnDbPart(nullptr, a->PartData(), PnGeMatrix());
    t.model.AddEntity(b);
    t.model.SubFreeEntity(b);
    EXPECT_NE(table->GetRcdAddress(bolt), nullptr);
    t.model.SubFreeEntity(a);
    EXPECT_EQ(table->GetRcdAddress(bolt), nullptr);
    EXPECT_NE(table->GetRcdAddress(rid), nullptr);
}

namespace {

// A message channel whose user answers every Yes/No question the same.
class Answering : public pntest::Messages {
public:
    int answer = PnMessage::kNo;
    std::vector<std::string> asked;
    int AskYesNo(const char* text) override {
        asked.emplace_back(text ? text : "");
        return answer;
    }
};

} // namespace

// Exploding an external part asks whether to take it in: on No it stays
// external, on Yes the loaded drawing's content is copied in and the part
// becomes internal (the history goes); neither gives pieces.
TEST(Parts, ExplodingAnExternalPartOffersToTakeItIn) {
    for (const int answer : {PnMessage::kNo, PnMessage::kYes}) {
        SCOPED_TRACE(answer == PnMessage::kYes ? "yes" : "no");
        pntest::TestModel t;
        Answering user;
        gpMessage = &user;
        user.answer = answer;
        PnDbModel* bolt = gpDbSystem->CreateExternalPart("/parts/bolt.mdw", 1);
        ASSERT_NE(bolt, nullptr);
        {
            PnDbCurrentModel in(bolt);
            LineIn(bolt->TopPart()->PartData(), 3);
        }
        ASSERT_EQ(t.model.AddExternPart(bolt), 1);
        PnDbPart* part = nullptr;
        ASSERT_EQ(t.model.Merge(bolt, part, 1, PnGeMatrix::Translation(PnGeVector(5, 0, 0))), 1);
        ASSERT_TRUE(part->IsExternal());
        t.model.Undo()->StartUndoWrite();
        t.model.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), P(1, 1)));
        t.model.Undo()->EndUndoWrite();
        ASSERT_EQ(t.model.Undo()->Current(), 1u);

        PnObList pieces;
        EXPECT_EQ(part->Explode(pieces, t.Top()), 0);
        EXPECT_TRUE(pieces.IsEmpty());
        ASSERT_EQ(user.asked.size(), 1u);
        EXPECT_EQ(user.asked[0], gp->GetString(19));
        if (answer == PnMessage::kNo) {
            EXPECT_TRUE(part->IsExternal());
            EXPECT_EQ(part->PartData(), bolt->TopPart()->PartData());
            EXPECT_EQ(t.model.Undo()->Current(), 1u);
            continue;
        }
        EXPECT_FALSE(part->IsExternal());
        EXPECT_NE(part->PartData(), bolt->TopPart()->PartData()) << "a copy of its own";
        EXPECT_EQ(part->PartData()->EntityCount(), 1);
        EXPECT_EQ(bolt->TopPart()->PartData()->EntityCount(), 1) << "the drawing keeps its own";
        EXPECT_EQ(t.model.Undo()->Current(), 0u);
        // Internal now, it explodes like any other part.
        EXPECT_EQ(part->Explode(pieces, t.Top()), 1);
        EXPECT_EQ(pieces.GetCount(), 1);
        for (POSITION p = pieces.GetHeadPosition(); p;)
            delete pieces.GetNext(p);
        EXPECT_EQ(user.asked.size(), 1u);
    }
}

// Without a loaded drawing behind it the part keeps what it holds, as
// "dummy"; the parts below, asked with the emptied path, the same.
TEST(Parts, AnUnloadedExternalPartBecomesInternalAsDummy) {
    pntest::TestModel t;
    auto* part = new PnDbPart(nullptr, "ext");
    t.model.AddEntity(part);
    LineIn(part->PartData(), 1);
    auto* inner = new PnDbPart(nullptr, "inner");
    part->PartData()->AddEntity(inner);
    ASSERT_EQ(part->DeclareExternPart("gone.mdw"), 1);
    ASSERT_TRUE(inner->IsExternal());
    EXPECT_EQ(part->DeclareInternalPart(""), 1);
    EXPECT_FALSE(part->IsExternal());
    EXPECT_FALSE(inner->IsExternal());
    EXPECT_EQ(part->Name(), "dummy");
    EXPECT_EQ(inner->Name(), "dummy");
    EXPECT_EQ(part->PartData()->EntityCount(), 2);
    EXPECT_EQ(part->DeclareInternalPart(""), 0) << "internal already";
}
