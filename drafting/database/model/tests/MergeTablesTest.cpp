// A drawing taken into another brings its tables and user data: records the
// receiver lacks arrive, its entities use the receiver's records; merging a
// file goes through the host's file interface and its draw scale.
#include <gtest/gtest.h>

#include "PnRoundTrip.h"
#include "PnSampleDrawing.h"
#include "PnTextFiles.h"
#include "pnstore/PnDbRegAppTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbViewTables.h"
#include "pnstore/PnDbXtdp.h"

using pntest::Drawing;
using pntest::P;

namespace {

// A drawing with a text style and a user data table of its own besides the
// common content.
void FillSource(PnDbModel& m) {
    pntest::Fill(m, false);
    auto* note = new PnDbTextStyleTableRecord(nullptr, "NOTE");
    note->SetHeight(3.5);
    m.TextStyleTable()->Add(note);
    auto* table = new PnDbXtdpTBL(nullptr, 5, "ROOMS");
    table->AddField("NAME", 2, "");
    m.XtdpGlobal()->AddTable(table);
}

// The part of that name in the part data's own part list.
PnDbPart* PartNamed(PnDbPartData* data, const std::string& name) {
    PnDbEntList* parts = data->EntList(13);
    for (POSITION p = parts->GetHeadPosition(); p;) {
        auto* part = static_cast<PnDbPart*>(parts->GetNext(p));
        if (part->Name() == name)
            return part;
    }
    return nullptr;
}

} // namespace

TEST(MergeTables, RecordsAndUserDataArriveWithTheDrawing) {
    enum Way { kCurPart, kTopPart, kInsert };
    const struct {
        Way way;
        bool xtdp;
    } cases[] = {{kCurPart, true}, {kTopPart, false}, {kInsert, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        Drawing source;
        FillSource(source.model);
        Drawing target;
        pntest::Fill(target.model, false);
        // Working in the unshared part "plain".
        PnDbPart* plain = PartNamed(target.model.TopPart()->PartData(), "plain");
        ASSERT_NE(plain, nullptr);
        ASSERT_EQ(target.model.SetCurPart(plain, 1), 1);
        PnDbPart* out = nullptr;
        const PnGeMatrix at = PnGeMatrix::Translation(PnGeVector(300, 0, 0));
        short done = 0;
        switch (c.way) {
        case kCurPart:
            done = target.model.MergeCurPart(&source.model, out, 0, at);
            break;
        case kTopPart:
            done = target.model.Merge(&source.model, out, 0, at);
            break;
        case kInsert:
            done = target.model.InsertModel(&source.model, out);
            break;
        }
        ASSERT_EQ(done, 1);
        EXPECT_TRUE(target.model.TextStyleTable()->GetAt("NOTE"));
        EXPECT_EQ(target.model.XtdpGlobal()->GetByName("ROOMS") != nullptr, c.xtdp);
        if (c.way != kInsert) {
            // The part lands where asked: in the current part or the top.
            PnDbPartData* home =
                c.way == kCurPart ? plain->PartData() : target.model.TopPart()->PartData();
            EXPECT_EQ(home->EntList(13)->Find(out) != nullptr, true);
        }
        // Every entity that arrived uses this drawing's layers.
        target.model.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) {
            if (e->Layer()) {
                EXPECT_EQ(target.model.LayerTable()->GetAt(e->Layer()->Name()), e->Layer());
            }
        });
    }
}

namespace {

// Views, coordinate systems, viewports and applications of a drawing: one
// of each named after the drawing, and one "Shared" of each kind whose
// values tell the two drawings apart.
void AddViewingRecords(PnDbModel& m, const std::string& own, double value) {
    m.ViewTable()->Add(new PnDbViewTableRecord(nullptr, own, P(value, 1), P(2, value),
                                               PnGeVector(0, 0, 1), 0.5, 50, 3, -3, value, 9));
    m.ViewTable()->Add(new PnDbViewTableRecord(nullptr, "Shared", P(value, value)));
    m.UCSTable()->Add(new PnDbUCSTableRecord(nullptr, own, P(value, 0), PnGeVector(0, 1, 0),
                                             PnGeVector(-1, 0, 0)));
    m.UCSTable()->Add(new PnDbUCSTableRecord(nullptr, "Shared", P(0, value)));
    auto* port = new PnDbVPortTableRecord(nullptr, own);
    port->SetViewHeight(value);
    port->SetViewTwist(0.25);
    m.VPortTable()->Add(port);
    auto* shared = new PnDbVPortTableRecord(nullptr, "Shared");
    shared->SetViewHeight(value);
    m.VPortTable()->Add(shared);
    auto* app = new PnDbRegAppTableRecord(nullptr, own, nullptr, "/opt/" + own + ".so");
    PsCommandEntry cmd;
    cmd.name = own + "CMD";
    cmd.group = "TOOLS";
    app->AddCommand(cmd);
    m.RegAppTable()->Add(app);
    m.RegAppTable()->Add(new PnDbRegAppTableRecord(nullptr, "Shared", nullptr, own));
}

} // namespace

TEST(MergeTables, ViewingRecordsAndApplicationsArriveWhole) {
    enum Way { kCurPart, kTopPart, kInsert, kShared };
    for (Way way : {kCurPart, kTopPart, kInsert, kShared}) {
        SCOPED_TRACE(way);
        Drawing source;
        FillSource(source.model);
        AddViewingRecords(source.model, "Theirs", 7.0);
        Drawing target;
        pntest::Fill(target.model, false);
        AddViewingRecords(target.model, "Mine", 3.0);
        PnDbPart* out = nullptr;
        if (way == kShared) {
            out = new PnDbPart(nullptr, "holder");
            target.model.AddEntity(out);
        }
        short done = 0;
        switch (way) {
        case kCurPart:
            done = target.model.MergeCurPart(&source.model, out, 0, PnGeMatrix());
            break;
        case kTopPart:
            done = target.model.Merge(&source.model, out, 0, PnGeMatrix());
            break;
        case kInsert:
            done = target.model.InsertModel(&source.model, out);
            break;
        case kShared:
            done = target.model.MergeCurPart(&source.model, out, 0, PnGeMatrix(), 1);
            break;
        }
        ASSERT_EQ(done, 1);
        const struct {
            PnDbSymbolTable* mine;
            PnDbSymbolTable* theirs;
        } tables[] = {{target.model.ViewTable(), source.model.ViewTable()},
                      {target.model.UCSTable(), source.model.UCSTable()},
                      {target.model.VPortTable(), source.model.VPortTable()},
                      {target.model.RegAppTable(), source.model.RegAppTable()}};
        for (const auto& t : tables) {
            // Every record of both drawings is there once; the source keeps
            // its own, and what came over is a copy equal to it.
            for (const char* name : {"Mine", "Theirs", "Shared"}) {
                SCOPED_TRACE(name);
                PnDbSymbolTableRecord* r = t.mine->GetAt(name);
                ASSERT_NE(r, nullptr);
                EXPECT_EQ(r->Owner(), t.mine);
            }
            PnDbSymbolTableRecord* copy = t.mine->GetAt("Theirs");
            PnDbSymbolTableRecord* original = t.theirs->GetAt("Theirs");
            ASSERT_NE(original, nullptr);
            EXPECT_NE(copy, original);
            EXPECT_EQ(copy->StubTable(), target.model.StubManager());
            // Field for field after the handle (an application's command
            // table may differ in its spare room only).
            if (t.mine != target.model.RegAppTable()) {
                EXPECT_EQ(pntest::WriteArchive(*copy).substr(4),
                          pntest::WriteArchive(*original).substr(4));
            }
        }
        // A name both drawings use keeps this drawing's record.
        auto* view = static_cast<PnDbViewTableRecord*>(target.model.ViewTable()->GetAt("Shared"));
        EXPECT_EQ(view->Center().x, 3.0);
        auto* ucs = static_cast<PnDbUCSTableRecord*>(target.model.UCSTable()->GetAt("Shared"));
        EXPECT_EQ(ucs->Origin().y, 3.0);
        auto* port = static_cast<PnDbVPortTableRecord*>(target.model.VPortTable()->GetAt("Shared"));
        EXPECT_EQ(port->ViewHeight(), 3.0);
        auto* app =
            static_cast<PnDbRegAppTableRecord*>(target.model.RegAppTable()->GetAt("Shared"));
        EXPECT_EQ(app->Path(), "Mine");
        auto* theirs =
            static_cast<PnDbRegAppTableRecord*>(target.model.RegAppTable()->GetAt("Theirs"));
        EXPECT_EQ(theirs->Path(), "/opt/Theirs.so");
        ASSERT_EQ(theirs->CmdPtrArray()->GetCount(), 1);
        ASSERT_NE(theirs->FindCommand("TheirsCMD"), nullptr);
        EXPECT_EQ(theirs->FindCommand("TheirsCMD")->group, "TOOLS");
        // The active viewport stays this drawing's one.
        int active = 0;
        for (POSITION p = target.model.VPortTable()->RecordList()->GetHeadPosition(); p;) {
            auto* r = static_cast<PnDbSymbolTableRecord*>(
                target.model.VPortTable()->RecordList()->GetNext(p));
            active += GfSameRecordName(r->Name(), "*ACTIVE") ? 1 : 0;
        }
        EXPECT_EQ(active, 1);
    }
}

TEST(MergeTables, SharedDataCopiesIntoThePartGiven) {
    Drawing source;
    FillSource(source.model);
    const int entities = source.model.TopPart()->PartData()->EntityCount();
    Drawing target;
    target.model.InitModel(0, 1);
    auto* holder = new PnDbPart(nullptr, "holder");
    target.model.AddEntity(holder);
    PnDbPart* out = holder;
    ASSERT_EQ(target.model.MergeCurPart(&source.model, out, 0, PnGeMatrix(), 1), 1);
    EXPECT_EQ(out, holder);
    // The source keeps its own content; the part holds a copy of it.
    ASSERT_NE(source.model.TopPart(), nullptr);
    EXPECT_EQ(source.model.TopPart()->PartData()->EntityCount(), entities);
    ASSERT_NE(holder->PartData(), source.model.TopPart()->PartData());
    EXPECT_EQ(holder->PartData()->EntityCount(), entities);
    EXPECT_TRUE(target.model.LayerTable()->GetAt("Walls"));
    holder->PartData()->ForEachEntity([&](PnDbEntity* e) {
        if (e->Layer()) {
            EXPECT_EQ(target.model.LayerTable()->GetAt(e->Layer()->Name()), e->Layer());
        }
    });
    // Without a part to fill nothing is merged.
    PnDbPart* none = nullptr;
    EXPECT_EQ(target.model.MergeCurPart(&source.model, none, 0, PnGeMatrix(), 1), 0);
}

namespace {

// The host's file interface: a merge load reads the drawing into a new
// model left in the loaded-model slot; a part load hands it over.
class MergeLoader : public PnProxyFileIO {
public:
    int LoadFile(const std::string& path, int mode) override {
        modes.push_back(mode);
        PnDbModel* m = Read(path);
        if (!m)
            return 0;
        gp->m_pLoadedModel = m;
        return 1;
    }
    void* LoadPart(const std::string& path, int) override { return Read(path); }
    static PnDbModel* Read(const std::string& path) {
        auto* m = new PnDbModel;
        PnDbModel* before = gpDbSystem->CurModel();
        gpDbSystem->SetCurModel(m);
        const short read = m->ReadMdwFile(path.c_str());
        gpDbSystem->SetCurModel(before);
        if (!read) {
            delete m;
            return nullptr;
        }
        m->SetFileName(path);
        return m;
    }
    std::vector<int> modes;
};

} // namespace

TEST(MergeTables, MergeAFileThroughTheHost) {
    // A drawing at twice the receiver's draw scale.
    const std::string path = (pntest::TestFolder() / "merged-source.mdw").string();
    {
        Drawing source;
        FillSource(source.model);
        source.model.SetDrawScale(5.0);
        ASSERT_EQ(source.model.SaveMdwFile(path.c_str(), 0), 1) << source.model.LastFileReport();
    }
    Drawing target;
    pntest::Fill(target.model, false);
    const int own = target.model.TopPart()->PartData()->EntityCount();
    MergeLoader loader;
    PnDbPart* out = nullptr;
    gp->m_nCurCommand = 42;
    ASSERT_EQ(target.model.Merge(path, out, PnGeMatrix::Translation(PnGeVector(0, 500, 0)), 0), 1);
    EXPECT_EQ(gp->m_nCurCommand, 42);
    gp->m_nCurCommand = 0;
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(gp->m_pLoadedModel, nullptr);
    EXPECT_EQ(target.model.TopPart()->PartData()->EntityCount(), own + 1);
    EXPECT_GT(out->PartData()->EntityCount(), 0);
    // Draw-scale data scaled by loaded ÷ own (5 ÷ 2.5) before it came.
    auto* note =
        static_cast<PnDbTextStyleTableRecord*>(target.model.TextStyleTable()->GetAt("NOTE"));
    ASSERT_NE(note, nullptr);
    EXPECT_DOUBLE_EQ(note->Height(), 7.0);
    // As an external part: the loaded drawing is listed and referred to.
    PnDbPart* ext = nullptr;
    ASSERT_EQ(target.model.Merge(path, ext, PnGeMatrix(), 1), 1);
    ASSERT_NE(ext, nullptr);
    EXPECT_TRUE(ext->IsExternal());
    EXPECT_EQ(target.model.ExternParts().size(), 1u);
    EXPECT_EQ(loader.modes, (std::vector<int>{3, 4}));
    // A load that fails merges nothing.
    PnDbPart* none = nullptr;
    EXPECT_EQ(target.model.Merge(path + ".missing", none, PnGeMatrix(), 0), 0);
    EXPECT_EQ(none, nullptr);
}

TEST(MergeTables, DrawingFilesPlacedAsParts) {
    const std::string path = (pntest::TestFolder() / "placed.mdw").string();
    {
        Drawing source;
        FillSource(source.model);
        ASSERT_EQ(source.model.SaveMdwFile(path.c_str(), 0), 1);
    }
    Drawing target;
    pntest::Fill(target.model, false);
    MergeLoader loader;
    PnDbPartData* top = target.model.TopPart()->PartData();
    const int own = top->EntityCount();
    // A copy of the content: nothing listed, no path kept, placed at the
    // point.
    PnDbPart* copy = target.model.LoadExternPart(path, P(10, 20), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(target.model.ExternParts().empty());
    EXPECT_EQ(copy->PartData()->Path(), "");
    const PnGePoint origin = copy->Matrix() * P(0, 0);
    EXPECT_NEAR(origin.x, 10, 1e-12);
    EXPECT_NEAR(origin.y, 20, 1e-12);
    EXPECT_GT(copy->PartData()->EntityCount(), 0);
    // A reference: listed once however often it is placed.
    PnDbPart* first = target.model.LoadExternPart(path, P(0, 0), 1);
    PnDbPart* second = target.model.LoadExternPart(path, P(50, 0), 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->IsExternal());
    EXPECT_EQ(first->PartData(), second->PartData());
    ASSERT_EQ(target.model.ExternParts().size(), 1u);
    // A copy of a listed drawing leaves it whole for its references.
    PnDbModel* listed = target.model.ExternParts()[0];
    const int listedCount = listed->TopPart()->PartData()->EntityCount();
    PnDbPart* again = target.model.LoadExternPart(path, P(0, 90), 0);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->PartData(), listed->TopPart()->PartData());
    EXPECT_EQ(listed->TopPart()->PartData()->EntityCount(), listedCount);
    EXPECT_EQ(top->EntityCount(), own + 4);
    EXPECT_EQ(target.model.LoadExternPart(path + ".none", P(0, 0), 0), nullptr);
}
