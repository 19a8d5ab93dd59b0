// Part trees as deep as the model lets them be built, 12,000 and 100,000
// parts each inside the one before: boxed, counted, walked to their
// innermost instance, copied, moved, freed under undo and put back whole,
// saved as MDB and MDW and read back whole (or the save refused, saying
// why, with the message a read of such a file gives), and freed, in every
// build without running out of stack.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PnTestModel.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnUndo.h"

namespace {

// depth parts in a chain below the top part, the innermost holding a line
// from (0, 0) to (1, 2); the innermost part.
PnDbPart* Chain(PnDbModel& m, int depth) {
    PnDbPart* parent = m.TopPart();
    for (int i = 0; i < depth; ++i) {
        auto* part = new PnDbPart(nullptr, "level");
        parent->PartData()->AddEntity(part);
        parent = part;
    }
    parent->PartData()->AddEntity(
        new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, PnGePoint(0, 0, 0), PnGePoint(1, 2, 0)));
    return parent;
}

// How deep the chain below the model's top part goes, and whether its
// innermost part holds the line.
int Depth(const PnDbModel& m, bool* line) {
    int depth = 0;
    const PnDbPartData* data = m.TopPart()->PartData();
    for (;;) {
        const PnDbEntList* parts = data->EntList(13);
        if (parts->IsEmpty())
            break;
        data = static_cast<const PnDbPart*>(parts->GetHead())->PartData();
        ++depth;
    }
    *line = data->EntList(100)->GetCount() == 1;
    return depth;
}

void ExpectBox(PnDbModel& m) {
    PnGePoint lo, hi;
    m.SetMBox();
    m.GetMBox(lo, hi);
    EXPECT_DOUBLE_EQ(lo.x, 0);
    EXPECT_DOUBLE_EQ(lo.y, 0);
    EXPECT_DOUBLE_EQ(hi.x, 1);
    EXPECT_DOUBLE_EQ(hi.y, 2);
}

class DeepPartTree : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(DeepPartTree, IsBoxedWalkedSavedReadAndFreed) {
    const int depth = GetParam();
    const std::filesystem::path dir =
        std::filesystem::path(DV_TEST_TMP) / ("pnstore-deep-parts-" + std::to_string(depth));
    std::filesystem::create_directories(dir);
    pntest::TestModel t(false);
    PnDbPart* innermost = Chain(t.model, depth);
    ExpectBox(t.model);
    t.model.SetMBoxAll();
    ExpectBox(t.model);
    EXPECT_EQ(t.model.GetPartNum(), depth + 1);
    // Working in the innermost part walks the tree to find its placement.
    EXPECT_EQ(t.model.SetCurPart(innermost, 1), 1);
    EXPECT_EQ(t.model.CurPart(), innermost);
    EXPECT_EQ(t.model.SetCurPart(t.model.TopPart(), 1), 1);
    {
        std::unique_ptr<PnObject> copy(t.model.TopPart()->_Copy());
        bool line = false;
        const auto* top = static_cast<PnDbPart*>(copy.get());
        int d = 0;
        for (const PnDbPartData* data = top->PartData(); !data->EntList(13)->IsEmpty(); ++d)
            data = static_cast<const PnDbPart*>(data->EntList(13)->GetHead())->PartData();
        EXPECT_EQ(d, depth);
        (void)line;
    }
    // What lies deepest can be picked.
    EXPECT_EQ(static_cast<PnDbPart*>(t.Top()->EntList(13)->GetHead())->SkipPickWDI(nullptr), 0);
    t.model.Xform(PnGeMatrix::Translation(PnGeVector(5, 0, 0)));
    t.model.Xform(PnGeMatrix::Translation(PnGeVector(-5, 0, 0)));
    ExpectBox(t.model);

    // Freed with the journal recording: undone, the whole tree is back
    // with its line and the history stands; redone and undone again alike.
    {
        pntest::TestModel u(true);
        Chain(u.model, depth);
        auto* first = static_cast<PnDbPart*>(u.Top()->EntList(13)->GetHead());
        u.model.Undo()->StartUndoWrite();
        u.model.SubFreeEntity(first, u.model.TopPart());
        u.model.Undo()->EndUndoWrite();
        EXPECT_TRUE(u.Top()->EntList(13)->IsEmpty());
        EXPECT_EQ(u.model.GetPartNum(), 1);
        EXPECT_EQ(u.model.Undo()->Current(), 1u);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_EQ(u.model.Undo()->PelorUndo(1), 1);
            bool line = false;
            EXPECT_EQ(Depth(u.model, &line), depth);
            EXPECT_TRUE(line);
            EXPECT_EQ(u.model.GetPartNum(), depth + 1);
            ExpectBox(u.model);
            ASSERT_EQ(u.model.Undo()->PelorRedo(1), 1);
            EXPECT_TRUE(u.Top()->EntList(13)->IsEmpty());
        }
        EXPECT_TRUE(u.messages.shown.empty()) << u.messages.shown.front();
    }

    for (const char* form : {"mdb", "mdw"}) {
        SCOPED_TRACE(form);
        const std::string path = (dir / (std::string("deep.") + form)).string();
        const bool mdb = std::string(form) == "mdb";
        const short saved =
            mdb ? t.model.SaveMdbFile(path.c_str(), 0) : t.model.SaveMdwFile(path.c_str(), 0);
        if (!saved) {
            EXPECT_NE(t.model.LastFileReport().find("nested too deeply"), std::string::npos)
                << t.model.LastFileReport();
            continue;
        }
        pntest::TestModel back(false);
        ASSERT_EQ(mdb ? back.model.ReadMdbFile(path.c_str()) : back.model.ReadMdwFile(path.c_str()),
                  1)
            << back.model.LastFileReport();
        bool line = false;
        EXPECT_EQ(Depth(back.model, &line), depth);
        EXPECT_TRUE(line);
        ExpectBox(back.model);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DeepPartTree, ::testing::Values(12000, 100000),
                         [](const auto& info) { return std::to_string(info.param) + "_levels"; });

// As deep as a drawing file holds: saved and read back whole in both forms;
// a level more is refused on save.
TEST(DeepPartTree, AFileHoldsAsManyLevelsAsItsReadersFollow) {
    const std::filesystem::path dir = std::filesystem::path(DV_TEST_TMP) / "pnstore-deep-parts";
    std::filesystem::create_directories(dir);
    for (const char* form : {"mdb", "mdw"}) {
        SCOPED_TRACE(form);
        const bool mdb = std::string(form) == "mdb";
        const std::string path = (dir / (std::string("limit.") + form)).string();
        pntest::TestModel t(false);
        PnDbPart* innermost = Chain(t.model, kPnMaxFilePartDepth + 1);
        auto save = [&] {
            return mdb ? t.model.SaveMdbFile(path.c_str(), 0)
                       : t.model.SaveMdwFile(path.c_str(), 0);
        };
        EXPECT_EQ(save(), 0);
        EXPECT_NE(
            t.model.LastFileReport().find("parts nested too deeply for the stack (1001 levels"),
            std::string::npos)
            << t.model.LastFileReport();
        // The innermost part goes with its line: one level less.
        PnDbPart* holder = static_cast<PnDbPart*>(innermost->Parent());
        holder->PartData()->SubFreeEntity(innermost);
        holder->PartData()->AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr,
                                                   PnGePoint(0, 0, 0), PnGePoint(1, 2, 0)));
        ASSERT_EQ(save(), 1) << t.model.LastFileReport();
        pntest::TestModel back(false);
        ASSERT_EQ(mdb ? back.model.ReadMdbFile(path.c_str()) : back.model.ReadMdwFile(path.c_str()),
                  1)
            << back.model.LastFileReport();
        EXPECT_EQ(back.model.LastFileReport(), "");
        bool line = false;
        EXPECT_EQ(Depth(back.model, &line), kPnMaxFilePartDepth);
        EXPECT_TRUE(line);
        ExpectBox(back.model);
    }
}

// Shared content deeper than the journal's form holds cannot be journalled
// in pieces (another part may place the pieces): the delete stands, and the
// user is told that the history it cleared is gone.
TEST(DeepPartTree, AnUnjournalledDeleteSaysTheHistoryIsGone) {
    pntest::TestModel u(true);
    u.model.Undo()->StartUndoWrite();
    u.model.AddEntity(
        new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, PnGePoint(5, 5, 0), PnGePoint(6, 6, 0)));
    u.model.Undo()->EndUndoWrite();
    ASSERT_EQ(u.model.Undo()->Current(), 1u);
    Chain(u.model, kPnMaxFilePartDepth + 10);
    auto* first = static_cast<PnDbPart*>(u.Top()->EntList(13)->GetHead());
    first->DeclareShare();
    u.model.Undo()->StartUndoWrite();
    u.model.SubFreeEntity(first, u.model.TopPart());
    u.model.Undo()->EndUndoWrite();
    EXPECT_EQ(u.model.GetPartNum(), 1);
    EXPECT_EQ(u.model.Undo()->Current(), 0u);
    ASSERT_EQ(u.messages.shown.size(), 1u);
    EXPECT_NE(u.messages.shown[0].find("The undo history is cleared"), std::string::npos)
        << u.messages.shown[0];
}
