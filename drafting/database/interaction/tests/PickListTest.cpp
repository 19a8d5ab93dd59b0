// The selection set: records and their results, highlighting, counts and
// the box, copy and cut, deletes and property changes through the journal,
// and the remembered previous selection across deletes.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "PnSampleDrawing.h"
#include "PnTestModel.h"
#include "PnUndoSteps.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnHatch.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnObList.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSnap.h"
#include "pnstore/PnSystem.h"

namespace {

using pntest::P;

// A line that notes the draw mode of each draw: the display's own mode, or
// the colour it was handed through the model's redraw.
class NotingLine : public PnDbLine {
public:
    NotingLine(PnDbLayerTableRecord* layer, const PnGePoint& a, const PnGePoint& b)
        : PnDbLine(nullptr, 1, nullptr, 0, 1, layer, a, b) {}
    // Paints nothing and reports success, so a test sees which draws were asked for without
    // reading pixels. `modes` grows until the test clears it, while pickedWhileDrawn tells only
    // about the latest draw.
    short Draw(PnGL* gl) override {
        modes.push_back((gl->m_nFlag & PnGL::kDependentColor) ? gl->m_nOwnerColor
                                                              : gl->m_nDrawMode);
        pickedWhileDrawn = PickEnt() != nullptr;
        return 1;
    }
    std::vector<int> modes;
    bool pickedWhileDrawn = false;
};

// The tests work on the program's one global selection, so it is emptied on both sides of each
// test. The current display and the pick flags are saved and put back. Tests that need drawing set
// m_pCurGL to `view` themselves.
class PickList : public ::testing::Test {
protected:
    void SetUp() override {
        gpPickList->ClearPickList(0, -9);
        gpPickList->ClearPrevPickList();
        m_savedGL = gp->m_pCurGL;
        m_savedFlags = gpPickList->CurrentPickFlag();
        gpPickList->SetPickFlag(0); // local picks, add mode, redrawn
    }
    void TearDown() override {
        // Comes before everything else in here: clearing redraws the picked entities into the
        // current display, and both the entities and `view` still exist at this point.
        gpPickList->ClearPickList(0, -9);
        gpPickList->ClearPrevPickList();
        gp->m_pCurGL = m_savedGL;
        gpPickList->SetPickFlag(m_savedFlags);
    }
    PnDbLine* Line(double x0, double y0, double x1, double y1, std::int16_t colour = 1) {
        auto* l = new PnDbLine(nullptr, colour, nullptr, 0, 1, t.Layer0(), P(x0, y0), P(x1, y1));
        t.model.AddEntity(l);
        return l;
    }
    // Picks the whole entity (vertex bits 0) as occurrence 0 of the current part. The result is
    // that of AddPickEntity: 2 for a new record, 1 when bits were added to an existing one, 0 when
    // nothing changed.
    int Add(PnDbEntity* e) {
        return gpPickList->AddPickEntity(e, t.model.CurPart(), 0, t.model.CurMatrix(), 0, nullptr);
    }
    // The first line of the pair is also the first record of the selection, which the test of
    // walking the records relies on.
    std::pair<PnDbLine*, PnDbLine*> PickTwoLines() {
        PnDbLine* a = Line(0, 0, 1, 0);
        PnDbLine* b = Line(0, 1, 1, 1);
        Add(a);
        Add(b);
        return {a, b};
    }
    int Entities() const { return t.Top()->EntList(-1)->GetCount(); }
    // Every entity of the top part: kind, colour, width, line type scale, box.
    std::string State() const {
        // The undo tests compare this text. It holds nothing about the selection, so picking and
        // clearing between the steps doesn't count as a change to the drawing.
        std::string s;
        for (POSITION p = t.Top()->EntList(-1)->GetHeadPosition(); p;) {
            const auto* e = static_cast<const PnDbEntity*>(t.Top()->EntList(-1)->GetNext(p));
            PnGePoint lo;
            PnGePoint hi;
            e->GetMBox(lo, hi);
            char buf[160];
            std::snprintf(buf, sizeof buf, "%d/%d/%g/%g/%g,%g-%g,%g;",
                          static_cast<int>(e->EntType()), e->Color(), e->LineWidth(),
                          e->LineScale(), lo.x, lo.y, hi.x, hi.y);
            s += buf;
        }
        return s;
    }

    pntest::TestModel t;
    // Outlives the clearing after each test.
    PnGL view{0, 0, 100, 100, 100, 100};
    PnGL* m_savedGL = nullptr;
    int m_savedFlags = 0;
};

TEST_F(PickList, RecordsAnswerAddsAndRemovesByVertexBits) {
    PnDbLine* a = Line(0, 0, 1, 0);
    PnPickList& pl = *gpPickList;
    PnDbPart* part = t.model.CurPart();
    const PnGeMatrix& m = t.model.CurMatrix();
    struct Step {
        // True for an add, false for a removal.
        bool add;
        std::uint16_t bits;
        int result;
        std::uint16_t bitsAfter; // 0xffff: no longer picked
    };
    // Bits are joined on adding and taken away on removal: 1 with 6 gives 7, less 2 leaves 5, less
    // 5 leaves none. The result 3 says that the record itself went with its last bit.
    const Step steps[] = {
        {true, 1, 2, 1}, {true, 1, 0, 1}, {true, 6, 1, 7}, {false, 2, 1, 5}, {false, 5, 3, 0xffff}};
    for (const Step& s : steps) {
        const int r = s.add ? pl.AddPickEntity(a, part, 0, m, s.bits, nullptr)
                            : pl.SubPickEntity(a, part, 0, m, s.bits, nullptr);
        EXPECT_EQ(r, s.result);
        // With the record gone PickEnt() is null, so the bits may be read only in the other
        // branch.
        if (s.bitsAfter == 0xffff)
            EXPECT_EQ(a->PickEnt(), nullptr);
        else
            EXPECT_EQ(a->PickEnt()->m_nBits, s.bitsAfter);
    }
    EXPECT_EQ(pl.LastRemovedEntity(), a);
    Add(a);
    EXPECT_EQ(pl.IsPickedEnt(a, part, 1), nullptr) << "another occurrence";
    // The entity is picked as occurrence 0, so removing it as occurrence 1 finds nothing. With the
    // right occurrence, bits of 0 remove the whole record whatever bits it holds.
    EXPECT_EQ(pl.SubPickEntity(a, part, 1, m, 0, nullptr), 0);
    EXPECT_EQ(pl.SubPickEntity(a, part, 0, m, 0, nullptr), 3);
    EXPECT_EQ(pl.AddPickEntity(nullptr, part, 0, m, 0, nullptr), 0);
}

TEST_F(PickList, HighlightsAndClearsWithTheDrawModes) {
    // Gives the selection a display to draw into; the fixture leaves the current one as it found
    // it.
    gp->m_pCurGL = &view;
    auto* a = new NotingLine(t.Layer0(), P(0, 0), P(1, 1));
    t.model.AddEntity(a);
    Add(a);
    gpPickList->Draw(-3);
    // Comparing the whole list also shows that adding the entity drew nothing by itself.
    ASSERT_EQ(a->modes, std::vector<int>{-3});
    EXPECT_FALSE(a->pickedWhileDrawn) << "drawn as picked, not in the asked mode";
    EXPECT_NE(a->PickEnt(), nullptr) << "record put back after the draw";
    // The second argument is the mode in which the entities are drawn as they leave the selection,
    // hence the -9 that follows in the list.
    gpPickList->ClearPickList(0, -9);
    EXPECT_EQ(a->modes, (std::vector<int>{-3, -9}));
    EXPECT_EQ(a->PickEnt(), nullptr);
    EXPECT_EQ(Entities(), 1) << "clearing without delete keeps the entity";
}

TEST_F(PickList, PropertyChangesRepaintInPlace) {
    gp->m_pCurGL = &view;
    auto* a = new NotingLine(t.Layer0(), P(0, 0), P(1, 1));
    t.model.AddEntity(a);
    Add(a);
    // An empty part placed in the model is an entity like the line and is picked the same way, so
    // one call has to deal with both kinds.
    auto* part = new PnDbPart(nullptr, "block");
    t.model.AddEntity(part);
    Add(part);
    gpPickList->ChangeColor(7, 1);
    EXPECT_EQ(a->modes, std::vector<int>{7}) << "drawn once in the new colour";
    EXPECT_EQ(part->Color(), 7) << "a part instance changes, unpainted";
    // Emptied so that the next check sees only the draws of the line type change.
    a->modes.clear();
    gpPickList->ChangeLtypeInfo(nullptr, 1, 0.5, 1, 0x10);
    EXPECT_EQ(a->modes, (std::vector<int>{-8, -9})) << "erased, then drawn";
    EXPECT_FALSE(a->pickedWhileDrawn);
}

TEST_F(PickList, CountsKindsAndBoxesTheSelection) {
    PnPickList& pl = *gpPickList;
    // Starts from an empty selection, whose box is inside out: the lower corner holds the largest
    // float and the upper one its negative. Any real box joined to it then replaces both.
    pl.SetMBox();
    PnGePoint lo;
    PnGePoint hi;
    pl.GetMBox(lo, hi);
    EXPECT_EQ(lo.x, 3.4028234663852886e38);
    EXPECT_EQ(hi.y, -3.4028234663852886e38);
    Add(Line(-2, 1, 3, 4));
    auto* arc = new PnDbArc(nullptr, 2, nullptr, 0, 1, t.Layer0(), kPeCircle, P(10, 0), 2, 0, 360);
    t.model.AddEntity(arc);
    Add(arc);
    auto* pt = new PnDbPosition(nullptr, 3, nullptr, 0, 1, t.Layer0(), P(0, -5), 0);
    t.model.AddEntity(pt);
    Add(pt);
    EXPECT_EQ(pl.GetCount(), 3);
    // Of the line, the circle and the point, two count as geometry and none as text.
    EXPECT_EQ(pl.GetCountGeoType(), 2);
    EXPECT_EQ(pl.GetCountTxtType(), 0);
    EXPECT_EQ(pl.DisplaySelectNum(), 3);
    // The box is stored, so it has to be worked out again after the adds. The line gives the left
    // side at -2 and the top at 4, the circle the right side at 10 + 2 = 12, and the point the
    // bottom at -5.
    pl.SetMBox();
    pl.GetMBox(lo, hi);
    EXPECT_NEAR(lo.x, -2, 1e-9);
    EXPECT_NEAR(lo.y, -5, 1e-9);
    EXPECT_NEAR(hi.x, 12, 1e-9);
    EXPECT_NEAR(hi.y, 4, 1e-9);
}

TEST_F(PickList, CopiesOrCutsItsEntities) {
    PnPickList& pl = *gpPickList;
    PickTwoLines();
    PnObList copies;
    // With 0 the selection and the drawing stay as they are; with 1 further down both are emptied.
    pl.CopyEntList(copies, 0);
    EXPECT_EQ(copies.GetCount(), 2);
    EXPECT_EQ(pl.GetCount(), 2);
    EXPECT_EQ(Entities(), 2);
    PnObList cut;
    pl.CopyEntList(cut, 1);
    EXPECT_EQ(cut.GetCount(), 2);
    EXPECT_EQ(pl.GetCount(), 0);
    EXPECT_EQ(Entities(), 0) << "a cut takes the originals out of the drawing";
    for (PnObList* list : {&copies, &cut})
        for (POSITION p = list->GetHeadPosition(); p;) {
            auto* e = static_cast<PnDbEntity*>(list->GetNext(p));
            // What lands in the lists carries no pick record, so deleting it can't leave the
            // selection pointing at freed memory. The caller owns these entities, which is why the
            // test deletes them itself.
            EXPECT_EQ(e->PickEnt(), nullptr);
            delete e;
        }
}

TEST_F(PickList, WalksRecordsSkippingCutOnes) {
    PnPickList& pl = *gpPickList;
    auto [a, b] = PickTwoLines();
    pl.Records().GetHead()->m_pEntity = nullptr; // as a cut leaves it
    // The record and the entity point at each other. With the record emptied by hand, the entity's
    // side has to be cut too, or it would still claim to be picked.
    a->SetPickEnt(nullptr);
    pl.InitPick();
    // The first record has no entity, so the current one is already the second line.
    EXPECT_EQ(pl.CurPickEntity(), b);
    EXPECT_EQ(pl.CurPickEntity(), b) << "does not advance";
    // Gives the current entity and moves on afterwards, so the last entity comes once more before
    // the null.
    EXPECT_EQ(pl.NextPickEntity(), b);
    EXPECT_EQ(pl.NextPickEntity(), nullptr);
}

TEST_F(PickList, DeletesAndPropertyChangesUndoAndRedo) {
    PnPickList& pl = *gpPickList;
    Line(0, 0, 1, 0, 1);
    Line(0, 1, 2, 1, 2);
    Line(5, 5, 6, 6, 3);
    // Each step picks anew instead of relying on the step before, since a selection may have been
    // cleared or its entities deleted by then.
    auto pickAll = [&] {
        pl.ClearPickList(0, -9);
        for (POSITION p = t.Top()->EntList(-1)->GetHeadPosition(); p;)
            Add(static_cast<PnDbEntity*>(t.Top()->EntList(-1)->GetNext(p)));
    };
    // Looks the entity up when a step runs. A pointer kept from the start could be stale once
    // deletes and undos have gone over the list.
    auto first = [&] { return static_cast<PnDbEntity*>(t.Top()->EntList(-1)->GetHead()); };
    pntest::ExpectUndoRedo(t.model.Undo(),
                           {{"colour",
                             [&] {
                                 pickAll();
                                 pl.ChangeColor(7, 1);
                             }},
                            {"width and scale",
                             [&] {
                                 pickAll();
                                 // 0x18 joins 0x8 for the scale (3.0) and 0x10 for the width
                                 // (0.35), so both change in one step.
                                 pl.ChangeLtypeInfo(nullptr, 3.0, 0.35, 1, 0x18);
                             }},
                            {"delete one",
                             [&] {
                                 pl.ClearPickList(0, -9);
                                 Add(first());
                                 EXPECT_EQ(pl.SubFreeEntity(first()), 1);
                             }},
                            {"delete the selection",
                             [&] {
                                 pickAll();
                                 pl.ClearPickList(1, -9);
                             }}},
                           [&] { return State(); });
    pl.ClearPickList(0, -9);
}

TEST_F(PickList, LineTypeChangeKeepsWhatWhichLeavesOut) {
    PnDbLine* a = Line(0, 0, 1, 0);
    a->SetLineWidth(0.7, 0);
    a->SetLineScale(4.0, 0);
    Add(a);
    // The last argument chooses what is taken: 0x10 takes the width of 0.1 and leaves the scale at
    // 4, although 9 is handed in. The second call has 0x8 but not 0x10, so the scale becomes 9 and
    // the width of 0.5 is ignored.
    gpPickList->ChangeLtypeInfo(nullptr, 9.0, 0.1, 0, 0x10);
    EXPECT_EQ(a->LineWidth(), 0.1);
    EXPECT_EQ(a->LineScale(), 4.0);
    gpPickList->ChangeLtypeInfo(nullptr, 9.0, 0.5, 0, 0x9);
    EXPECT_EQ(a->LineWidth(), 0.1);
    EXPECT_EQ(a->LineScale(), 9.0);
}

// Counts the questions and answers each with No, so the test can run without a user.
class AskingMessages : public pntest::Messages {
public:
    int asked = 0;
    int Ask(const char*) override {
        ++asked;
        return kNo;
    }
};

TEST_F(PickList, AsksOnceBeforeDeletingMoreThan5000) {
    AskingMessages ask;
    PnMessage* saved = gpMessage;
    gpMessage = &ask;
    // Both sides of the limit: 5000 entities go without a question, 5001 bring exactly one.
    for (const int n : {5000, 5001}) {
        ask.asked = 0;
        // Opened before the lines are made, so creating and deleting them fall into the same undo
        // step.
        t.model.Undo()->StartUndoWrite();
        for (int i = 0; i < n; ++i)
            Add(Line(i, 0, i, 1));
        gpPickList->ClearPickList(1, -9);
        t.model.Undo()->EndUndoWrite();
        EXPECT_EQ(ask.asked, n > 5000 ? 1 : 0) << n;
        // Holds for 5001 as well, where the question was answered with No: that answer doesn't
        // keep the entities from being deleted.
        EXPECT_EQ(Entities(), 0) << n;
    }
    // `ask` lives on the stack, so the global pointer must be put back before the test returns.
    // The checks in the loop are EXPECT and not ASSERT, which lets a failing run reach this line.
    gpMessage = saved;
}

TEST_F(PickList, RemembersTheSelectionAcrossDeletesOfItsMembers) {
    PnPickList& pl = *gpPickList;
    auto [a, b] = PickTwoLines();
    // Remembers both lines. Clearing the selection afterwards leaves the remembered one intact,
    // which is what allows it to be restored.
    pl.MakePrevPickList();
    pl.ClearPickList(0, -9);
    EXPECT_EQ(pl.RestorePrevPickList(), 1);
    EXPECT_EQ(pl.GetCount(), 2);

    // Deleted through the selection: forgotten at once.
    pl.MakePrevPickList();
    // Removes the line from the selection, the drawing and the remembered list in one call,
    // leaving only the second line to come back.
    EXPECT_EQ(pl.SubFreeEntity(a), 1);
    EXPECT_EQ(pl.PrevPickCount(), 1u);
    pl.ClearPickList(0, -9);
    EXPECT_EQ(pl.RestorePrevPickList(), 1);
    EXPECT_EQ(pl.GetCount(), 1);

    // Deleted behind the selection's back, and a new entity made where it
    // was: the rest comes back, and nothing freed is read.
    PnDbLine* c = Line(2, 2, 3, 3);
    Add(c);
    pl.MakePrevPickList();
    pl.ClearPickList(0, -9);
    // Deletes through the model and not through the selection, with the second line and the new
    // one both remembered.
    t.model.SubFreeEntity(b);
    // May be given the very memory the deleted line had, so an equal address is no proof that a
    // remembered entity still exists. That this line stays unpicked shows that it isn't taken for
    // the old one.
    PnDbLine* d = Line(3, 3, 4, 4);
    EXPECT_EQ(pl.PrevPickCount(), 1u);
    EXPECT_EQ(pl.RestorePrevPickList(), 1);
    EXPECT_EQ(pl.GetCount(), 1);
    EXPECT_NE(c->PickEnt(), nullptr);
    EXPECT_EQ(d->PickEnt(), nullptr);

    // A member that now belongs to another part: refused and forgotten.
    pl.MakePrevPickList();
    pl.ClearPickList(0, -9);
    auto* other = new PnDbPart(nullptr, "other");
    t.model.AddEntity(other);
    // The entity stays alive but leaves the part it was picked in, so the remembered pick no
    // longer describes it.
    other->PartData()->MoveEntToOtherPartData(c);
    EXPECT_EQ(pl.RestorePrevPickList(), 0);
    EXPECT_EQ(pl.PrevPickCount(), 0u);
    EXPECT_EQ(pl.GetCount(), 0);

    // A global pick remembers nothing.
    Add(Line(7, 7, 8, 8));
    // The flag is set just around the call that remembers. The list was empty before, so a count
    // above 0 could only come from this global pick.
    pl.SetPickFlag(pl.CurrentPickFlag() | 0x100);
    pl.MakePrevPickList();
    pl.SetPickFlag(pl.CurrentPickFlag() & ~0x100);
    EXPECT_EQ(pl.PrevPickCount(), 0u);
}

} // namespace

namespace {

// Adds texts and text styles to the selection fixture. Text() makes, inserts and picks in one go,
// so the change calls under test have their target at once.
class PickProps : public PickList {
protected:
    PnDbText* Text(PnDbTextStyleTableRecord* style) {
        auto* text =
            new PnDbText(nullptr, 1, nullptr, 0, 1, t.Layer0(), "Ab", style, 0.0, 0, P(0, 0));
        t.model.AddEntity(text);
        Add(text);
        return text;
    }
    PnDbTextStyleTableRecord* Style(const char* name, double height, double width) {
        // Put into the model's table, since changing a text's style by name looks it up there.
        auto* s =
            new PnDbTextStyleTableRecord(nullptr, name, "", "", height, width, 0, 0, 0, 0, 0, 0);
        t.model.TextStyleTable()->Add(s);
        return s;
    }
};

TEST_F(PickProps, TextStyleMasksTakeHeightAndWidthFactor) {
    PnDbTextStyleTableRecord* own = Style("OWN", 2.5, 2.5);
    PnDbText* text = Text(own);
    const PnDbTextStyleTableRecord given(nullptr, "", "", "", 5, 0.8, 0, 0, 0, 0, 0, 0);
    struct Case {
        bool widthToo;
        double width;
    };
    for (const Case c : {Case{true, 4.0}, Case{false, 5.0}}) {
        // The change leaves the text with a style of its own, so each case has to begin from the
        // table's style again.
        text->SetStyle(own, 0);
        short mask[13] = {};
        mask[0] = 1;
        // The first mask entry lets the height through, the second the width factor.
        mask[1] = c.widthToo ? 1 : 0;
        gpPickList->ChangeTextStyleInfo(given, "", 0, 0, mask, 0);
        // The text must have moved to another style record. Changing the shared one in place would
        // alter every text that uses it.
        ASSERT_NE(text->Style(), own);
        EXPECT_EQ(text->Style()->Height(), 5.0);
        EXPECT_EQ(text->Style()->Width(), c.width);
        EXPECT_EQ(own->Height(), 2.5) << "the table's style stays";
    }
}

TEST_F(PickProps, TextPropertiesUndoAndRedo) {
    PnDbTextStyleTableRecord* own = Style("OWN", 2.5, 2.5);
    Style("BIG", 7, 7);
    PnDbText* text = Text(own);
    // Reads the style's name along with the values, so a change of style shows even where the
    // numbers would agree.
    auto state = [&] {
        char buf[200];
        std::snprintf(buf, sizeof buf, "%s %g %g %g %g %d %d", text->Style()->Name().c_str(),
                      text->Height(), text->WidthFactor(), text->Angle(), text->Slant(),
                      text->Mirror(), text->Fill());
        return std::string(buf);
    };
    double lineGap = 0.3;
    double charGap = 0.2;
    short fill = 1;
    pntest::ExpectUndoRedo(t.model.Undo(),
                           {{"height, angle and fill",
                             [&] {
                                 // Each mask entry rules the argument at the same position,
                                 // counting the style name as 0. Here 1, 3 and 10 are on: height
                                 // 9, angle 30 and fill. The width factor of 1 at position 2 isn't
                                 // taken.
                                 const short mask[11] = {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
                                 gpPickList->ChangeTextPropertyInfo(
                                     "", 9, 1, 30, 0, 0, 0, 0, lineGap, charGap, fill, mask, 1);
                             }},
                            {"style by name and mirror",
                             [&] {
                                 // Entries 0 and 6 take the style name and the mirror flag. The
                                 // zeros given for height and angle are left out by their masks
                                 // and so can't wipe what the step before has set.
                                 const short mask[11] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
                                 gpPickList->ChangeTextPropertyInfo(
                                     "big", 0, 0, 0, 0, 0, 1, 0, lineGap, charGap, fill, mask, 1);
                             }}},
                           state);
    // A style missing from the table changes nothing.
    const std::string before = state();
    // Only the style name is asked for; the entries not written out are zero.
    const short mask[11] = {1};
    gpPickList->ChangeTextPropertyInfo("NONE", 0, 0, 0, 0, 0, 0, 0, lineGap, charGap, fill, mask,
                                       0);
    EXPECT_EQ(state(), before);
}

TEST_F(PickProps, PointStyleUndoesAndSkipsOtherKinds) {
    auto* pt = new PnDbPosition(nullptr, 3, nullptr, 0, 1, t.Layer0(), P(0, -5), 0);
    t.model.AddEntity(pt);
    Add(pt);
    // A line in the same selection shows that the call copes with entities that have no point
    // style.
    Add(Line(0, 0, 1, 1));
    pntest::ExpectUndoRedo(t.model.Undo(),
                           {{"point style", [&] { gpPickList->ChangePointInfo(3, 1); }}},
                           [&] { return std::to_string(pt->Position().Type()); });
}

} // namespace

namespace {

class PickHatch : public PickList {
protected:
    // Makes a hatch bounded by a square of side 4 and picks it. The loop is handed to the hatch
    // data and the data to the entity, so neither is freed here.
    PnDbHatch* Hatch(double scale, double angle, short gradient) {
        // The angle comes before the scale here, the other way round from this method's own
        // parameters.
        auto* data = new HATCH(angle, scale, nullptr, 0, 1, 0, 1);
        auto* loop = new HATCH_LOOP;
        const PnGePoint c[4] = {P(0, 0), P(4, 0), P(4, 4), P(0, 4)};
        for (int i = 0; i < 4; ++i)
            loop->AddEntityToHatchEdge(new PnGeLine(c[i], c[(i + 1) % 4], kPeSegment), 1);
        data->AddLoopAt(1, loop);
        auto* h = new PnDbHatch(nullptr, 1, nullptr, 0, 1, t.Layer0(), data);
        h->SetGradient(gradient);
        t.model.AddEntity(h);
        Add(h);
        return h;
    }
    // Gives pattern name, scale, angle and gradient option as one text, with "-" where the hatch
    // has no pattern.
    static std::string Info(const PnDbHatch* h) {
        PnDbHatchPatternTableRecord* pattern = nullptr;
        double scale = 0;
        double angle = 0;
        h->GetHatchInfo(pattern, scale, angle);
        // Written the same in any locale.
        auto num = [](double v) {
            char buf[32];
            // to_chars writes no terminating zero, so the string is built up to the end it
            // returns. The shortest form of a double fits well within 32 characters.
            const auto r = std::to_chars(buf, buf + sizeof buf, v);
            return std::string(buf, r.ptr);
        };
        return (pattern ? pattern->Name() : std::string("-")) + " " + num(scale) + " " +
               num(angle) + " " + std::to_string(h->GradientOption());
    }
};

TEST_F(PickHatch, PatternAndGradientChangesKeepToTheirKind) {
    auto* cross = new PnDbHatchPatternTableRecord(nullptr, "CROSS");
    t.model.HatchPatternTable()->Add(cross);
    PnDbHatch* a = Hatch(1, 45, 0);
    PnDbHatch* b = Hatch(2, 30, 0);
    // The one gradient hatch among the three. All are picked, so each change has to choose its
    // targets by kind.
    PnDbHatch* g = Hatch(3, 10, 1);
    // Taken before any change, as the part of the text that both plain hatches must still show at
    // the end.
    const std::string plain = " " + std::to_string(a->GradientOption());
    auto state = [&] { return Info(a) + "|" + Info(b) + "|" + Info(g); };
    // The first step has only 0x1 set, so the pattern is taken while the 9s for scale and angle
    // are not. The second reaches the gradient hatch alone: its scale goes from 3 to 5 and its
    // option becomes 7, while the angle stays 10 although 6 is given.
    pntest::ExpectUndoRedo(
        t.model.Undo(),
        {{"pattern only", [&] { gpPickList->ChangeHatchInfo(cross, 9, 9, 1, 0x1); }},
         {"gradient first value", [&] { gpPickList->ChangeGradientInfo(5, 6, 7, 1, 2, 1, 0x2); }}},
        state);
    EXPECT_EQ(Info(a), "CROSS 1 45" + plain) << "each keeps its own values";
    EXPECT_EQ(Info(b), "CROSS 2 30" + plain);
    EXPECT_EQ(Info(g), "- 5 10 7");
}

} // namespace

namespace {

// Clearing a selection forgets the snap candidates only when the host asks
// for it, and an empty selection clears nothing.
TEST_F(PickList, ClearingTheSelectionClearsSnapCandidatesWhenAsked) {
    PnSnap local;
    PnSnap* const savedSnap = gpSnap;
    // There may be no snap object when the tests run, so a local one takes its place for the
    // length of the test.
    if (!gpSnap)
        gpSnap = &local;
    const auto savedSetting = gp->m_bClearSnapWithPick;
    const int savedCount = gpSnap->m_nCand;
    for (const std::int16_t setting : {0, 1}) {
        gp->m_bClearSnapWithPick = setting;
        // Any count other than 0 will do: it only has to show whether the candidates were dropped.
        gpSnap->m_nCand = 3;
        gpPickList->ClearPickList(0, -9);
        EXPECT_EQ(gpSnap->m_nCand, 3) << "an empty selection";
        // Something has to be picked first, since the setting has an effect only when there is a
        // selection to clear.
        ASSERT_NE(Add(Line(0, 0, 10, 0)), 0);
        gpPickList->ClearPickList(0, -9);
        EXPECT_EQ(gpSnap->m_nCand, setting ? 0 : 3) << setting;
    }
    gp->m_bClearSnapWithPick = savedSetting;
    // The count goes back while gpSnap still points at the object it was read from. The pointer
    // follows last, before `local` goes out of scope.
    gpSnap->m_nCand = savedCount;
    gpSnap = savedSnap;
}

} // namespace
