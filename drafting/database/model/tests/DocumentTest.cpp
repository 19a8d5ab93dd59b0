// The drafting document: which models it registers and deletes, what its
// compound file's stream holds for drawings and libraries, that an opened
// drawing keeps the version of its file, and how its preview is framed.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "dvplatform/DvBytes.h"
#include "pnstore/PnSystem.h"

using pntest::Drawing;

namespace {

// Every file of these tests lands in the one test folder, so two tests that both write must not
// share a name.
std::string Path(const std::string& name) {
    return (pntest::TestFolder() / name).string();
}

} // namespace

TEST(DraftingDocument, ADrawingIsAnOpenModelAndALibraryIsKeptApart) {
    // The current model and the model list belong to the one global system. A drawing's
    // constructor changes both, so the test notes them first and compares against these values.
    PnDbModel* before = gpDbSystem->CurModel();
    const long models = gpDbSystem->ModelList().GetCount();
    {
        PnDocument drawing;
        ASSERT_NE(drawing.Model(), nullptr);
        EXPECT_EQ(drawing.Model()->Version(), "3.00");
        EXPECT_EQ(drawing.Model()->Document(), &drawing);
        EXPECT_EQ(gpDbSystem->CurModel(), drawing.Model());
        EXPECT_EQ(gpDbSystem->ModelList().GetCount(), models + 1);
        EXPECT_EQ(drawing.OnNewDocument(), 1);
        EXPECT_NE(drawing.Model()->TopPart(), nullptr);
    }
    // Its model went with it through the system.
    EXPECT_EQ(gpDbSystem->ModelList().GetCount(), models);
    // Set by hand, so that the check on the library below compares against a known current model.
    gpDbSystem->SetCurModel(before);
    PnDbModel* kept = nullptr;
    {
        PnDocument library(1, 1);
        kept = library.Model();
        EXPECT_EQ(gpDbSystem->ModelList().GetCount(), models);
        EXPECT_EQ(gpDbSystem->CurModel(), before);
    }
    // A library's model outlives its document and no longer names it.
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Document(), nullptr);
    // The library's model is deleted by the test while it is current; the earlier model is then
    // put back, so that no deleted model stays current.
    gpDbSystem->SetCurModel(kept);
    delete kept;
    gpDbSystem->SetCurModel(before);
    // Without a model there is nothing to read into, and opening answers 0.
    PnDocument empty(1, 0);
    EXPECT_EQ(empty.Model(), nullptr);
    EXPECT_EQ(empty.OnOpenDocument(Path("whatever.mdw").c_str()), 0);
}

TEST(DraftingDocument, TheStreamHoldsItemsOnlyForDrawingsAndAPreviewOnlyWithAView) {
    const struct {
        const char* name;
        int views;
        int symLib;
        std::uint16_t libFlag;
    } cases[] = {
        {"drawing-shown.mdw", 1, 0, 0},
        {"drawing-hidden.mdw", 0, 0, 0},
        {"library-shown.mdw", 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        {
            Drawing d;
            pntest::Fill(d.model, false);
            // Built as a library with no model of its own, because d owns the model: a document
            // marked as a drawing takes its model with it when destroyed. The mark of the case is
            // therefore set only around the save and returned to 1 before doc goes.
            pntest::ShownDocument doc(c.views, 1, 0);
            doc.SetModel(&d.model);
            pntest::AddObject(d.model, doc, "x");
            doc.m_bSymLib = c.symLib;
            ASSERT_EQ(doc.OnSaveDocument(path.c_str()), 1) << d.model.LastFileReport();
            doc.m_bSymLib = 1;
            // The entities go before the document that holds their items.
            d.model.ResetContent();
        }
        const std::string s = pntest::ContentsOf(path);
        // The reads below reach byte 7 when there is a preview: flag in 0-1, bitmap signature in
        // 2-3, bitmap size in 4-7.
        ASSERT_GT(s.size(), 8u);
        const auto* b = reinterpret_cast<const std::uint8_t*>(s.data());
        const std::uint16_t preview = dvp::LoadLE<std::uint16_t>(b);
        EXPECT_EQ(preview, c.views ? 1 : 0);
        std::size_t at = 2;
        if (preview) {
            EXPECT_EQ(dvp::LoadLE<std::uint16_t>(b + 2), 0x4D42);
            // The size counts the whole bitmap, signature included, and the bitmap starts after
            // the two-byte flag. A bitmap of 1000 bytes puts the library flag at 2 + 1000 = 1002;
            // without a preview it is at 2.
            at += dvp::LoadLE<std::uint32_t>(b + 4);
        }
        EXPECT_EQ(dvp::LoadLE<std::uint16_t>(b + at), c.libFlag);
        // The object is added in all three cases, so the missing class name in the library's
        // stream shows that its items were left out on saving.
        EXPECT_EQ(s.find("PnOleClientItem") != std::string::npos, c.libFlag == 0);

        // Read back: a library's stream marks the model and lists no items.
        PnDocument back(1, 1);
        ASSERT_EQ(back.OnOpenDocument(path.c_str()), 1);
        // The mark comes from the stream: back is built as a library each time, yet a drawing's
        // file gives 0.
        EXPECT_EQ(back.Model()->IsSymLib(), c.libFlag);
        EXPECT_EQ(back.Items().size(), c.libFlag ? 0u : 1u);
        // Kept before detaching, since Model() no longer gives it afterwards. The content goes
        // while back still holds the items that the entities use.
        PnDbModel* m = back.Model();
        back.Model()->ResetContent();
        back.SetModel(nullptr);
        PnDbCurrentModel scope(m);
        delete m;
    }
}

TEST(DraftingDocument, AnOpenedDrawingKeepsItsFilesVersion) {
    const std::string path = Path("older.mdw");
    {
        Drawing d;
        pntest::Fill(d.model, false);
        // Differs from the "3.00" of a new drawing, so finding it after opening shows that it was
        // read from the file.
        d.model.SetVersion("2.60");
        ASSERT_EQ(d.model.SaveMdwFile(path.c_str(), 0), 1);
    }
    PnDocument doc(1, 1);
    ASSERT_EQ(doc.OnOpenDocument(path.c_str()), 1);
    EXPECT_EQ(doc.Model()->Version(), "2.60");
    EXPECT_EQ(doc.Model()->FileName(), path);
    // A failed open leaves name and version as they were.
    doc.Model()->SetFileName("kept.mdw");
    // Plain text, not a compound file, so opening fails. The name set just before differs from
    // both paths and would reveal a change.
    pntest::WriteBytes(Path("broken.mdw"), "broken");
    EXPECT_EQ(doc.OnOpenDocument(Path("broken.mdw").c_str()), 0);
    EXPECT_EQ(doc.Model()->FileName(), "kept.mdw");
    EXPECT_EQ(doc.Model()->Version(), "2.60");
    PnDbModel* m = doc.Model();
    doc.SetModel(nullptr);
    PnDbCurrentModel scope(m);
    delete m;
}

TEST(DraftingDocument, ThePreviewFramesTheDrawingAndSkipsAnEmptyOne) {
    Drawing d;
    d.model.InitModel(0, 1);
    PnDocument doc(1, 0);
    doc.SetModel(&d.model);
    // With 5 here, a DrawTN that left 0 or 1 behind would be noticed.
    gp->m_bThumbNailing = 5;
    // Nothing to draw: no frame, and the host's flag as it was.
    PnGePoint lo, hi;
    EXPECT_FALSE(PnDocument::ThumbnailExtent(d.model, lo, hi));
    auto blank = PnTNBitmap::CreateTNBitmap(300, 300, [&](dvp::DvDC* dc) { doc.DrawTN(dc); });
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(gp->m_bThumbNailing, 5);
    EXPECT_EQ(blank->Index(150, 150), blank->Index(0, 0));
    d.model.AddEntity(
        new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, pntest::P(0, 0), pntest::P(100, 50)));
    ASSERT_TRUE(PnDocument::ThumbnailExtent(d.model, lo, hi));
    // The margin is 2 % of each extent: 100 wide gives 2 on the left and right, 50 high gives 1
    // below and above.
    EXPECT_DOUBLE_EQ(lo.x, -2.0);
    EXPECT_DOUBLE_EQ(lo.y, -1.0);
    EXPECT_DOUBLE_EQ(hi.x, 102.0);
    EXPECT_DOUBLE_EQ(hi.y, 51.0);
    auto drawn = PnTNBitmap::CreateTNBitmap(300, 300, [&](dvp::DvDC* dc) { doc.DrawTN(dc); });
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(gp->m_bThumbNailing, 5);
    // The corner pixel serves as background. If the frame fills the width, the line spans 100 of
    // 104 units, about 288 of 300 columns, well over the limit.
    int inked = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            inked += drawn->Index(x, y) != drawn->Index(0, 0);
    EXPECT_GT(inked, 100);
    // gp is shared with other tests, so the flag must not stay at 5.
    gp->m_bThumbNailing = 0;
}
