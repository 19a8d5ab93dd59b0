// Style merges over a part data's dimensions, texts, hatches' patterns and
// multi-lines: a drawing taken into another leaves none of its entities on
// its own records; dimensions taken local keep their look, and their own
// overrides survive a new record. The origin of an XY table found by point.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "PnSampleDrawing.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnDimStyleData.h"

using pntest::P;

namespace {

PsDimText* Text() {
    auto* t = new PsDimText;
    t->value = GfPutString("30");
    return t;
}

// A linear dimension on the record; with `own` a block of its own whose
// text colour it overrides.
PnDbLinearDim* DimIn(PnDbModel& m, PnDbDimStyleTableRecord* r, bool own, PnDbPart* part = nullptr) {
    PnDbLinearDim* d = nullptr;
    // The two branches differ in who holds the style block. With `own` the dimension gets a new
    // copy of the record's block 1; otherwise it is given the record's block itself and shares it.
    // The constructors take record and block in opposite order.
    if (own) {
        d = new PnDbLinearDim(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text(), r,
                              new PsDimStyleRecordData(*r->GetData(1)), 0, 0, 0, 1, 1, 201, P(0, 0),
                              P(30, 0), P(15, 5), 30.0, 0, PnGeVector(1, 0, 0));
        d->SetOwnStyle(1);
        // The local flag marks the text colour as overridden; the tests then expect colour 6 to
        // outlast a change of record.
        d->SetLocalFlag(DIM_TEXT_COLOR, 1);
        d->SetTextColor(6);
    } else {
        d = new PnDbLinearDim(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text(), r->GetData(1), r, 0,
                              0, 0, 1, 1, 201, P(0, 0), P(30, 0), P(15, 5), 30.0, 0,
                              PnGeVector(1, 0, 0));
    }
    m.AddEntity(d, part);
    return d;
}

// A dimension style "ISO" whose texts use the text style "NOTE".
PnDbDimStyleTableRecord* Iso(PnDbModel& m, PnDbTextStyleTableRecord*& note) {
    note = new PnDbTextStyleTableRecord(nullptr, "NOTE");
    note->SetHeight(3.5);
    m.TextStyleTable()->Add(note);
    auto* iso = new PnDbDimStyleTableRecord(nullptr, "ISO");
    // Starts from STANDARD's data, so ISO is a complete style before its texts are changed.
    iso->SetDataFrom(m.DimStyleTable()->Style("STANDARD"));
    iso->SetName("ISO");
    m.DimStyleTable()->Add(iso);
    // Sets the text style for all 16 sub-style numbers, 0 to 15, so that no part of ISO still uses
    // STANDARD's text style.
    for (short k = 0; k < 16; ++k)
        GfSetTextStyle(iso, k, note);
    return iso;
}

std::vector<PnDbDimension*> Dims(PnDbModel& m) {
    std::vector<PnDbDimension*> out;
    // The walk goes into nested parts and visits a shared part once for each place it is shown, so
    // one dimension can appear twice in the result.
    m.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) {
        if (auto* d = dynamic_cast<PnDbDimension*>(e))
            out.push_back(d);
    });
    return out;
}

} // namespace

// The drawing taken in goes away afterwards: whatever still pointed at its
// records would point at nothing.
TEST(PartStyleMerge, ADrawingTakenInLeavesNothingOnItsRecords) {
    pntest::Drawing target;
    target.model.InitModel(1, 1);
    // Allocated on the heap so that it can be deleted before the checks, which then run with the
    // source's records gone.
    auto* source = new pntest::Drawing;
    source->model.InitModel(1, 1);
    PnDbTextStyleTableRecord* note = nullptr;
    PnDbDimStyleTableRecord* iso = Iso(source->model, note);
    auto* shared = new PnDbPart(nullptr, "shared");
    source->model.AddEntity(shared);
    // The part data is declared shared before a second part is built on it; the dimension added to
    // `shared` later is then shown through both.
    shared->DeclareShare();
    source->model.AddEntity(new PnDbPart(nullptr, shared->PartData(), PnGeMatrix()));
    DimIn(source->model, iso, false);
    DimIn(source->model, iso, true);
    DimIn(source->model, iso, false, shared);
    source->model.AddEntity(
        new PnDbText(nullptr, 1, nullptr, 0, 1, nullptr, "T", note, 0.0, 0, P(0, 0)));

    gpDbSystem->SetCurModel(&target.model);
    PnDbPart* out = nullptr;
    ASSERT_EQ(target.model.Merge(&source->model, out, 0, PnGeMatrix()), 1);
    delete source;
    // Makes the target current again once the source is gone, so the checks do not depend on what
    // its destruction did to the current model.
    gpDbSystem->SetCurModel(&target.model);

    auto* mineIso =
        static_cast<PnDbDimStyleTableRecord*>(target.model.DimStyleTable()->GetAt("ISO"));
    auto* mineNote =
        static_cast<PnDbTextStyleTableRecord*>(target.model.TextStyleTable()->GetAt("NOTE"));
    ASSERT_NE(mineIso, nullptr);
    ASSERT_NE(mineNote, nullptr);
    const std::vector<PnDbDimension*> dims = Dims(target.model);
    ASSERT_EQ(dims.size(), 4u) << "three dimensions, one shown twice";
    int own = 0;
    for (PnDbDimension* d : dims) {
        // Compares with the target's own records of the same names, found just above; a pointer
        // left on the source's records would differ.
        EXPECT_EQ(d->TableRecord(), mineIso);
        EXPECT_EQ(d->TextStyle(), mineNote);
        if (d->HasOwnStyle()) {
            ++own;
            EXPECT_EQ(d->TextColor(), 6) << "its own override";
        }
    }
    EXPECT_EQ(own, 1);
    int texts = 0;
    target.model.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) {
        // Kind 6 is PnDbText; the source holds one, so exactly one must arrive.
        if (e->EntType() == 6) {
            ++texts;
            EXPECT_EQ(e->StyleOf(6), mineNote);
        }
    });
    EXPECT_EQ(texts, 1);
}

TEST(PartStyleMerge, DimensionsTakenLocalKeepTheirLook) {
    pntest::TestModel t;
    PnDbTextStyleTableRecord* note = nullptr;
    PnDbDimStyleTableRecord* iso = Iso(t.model, note);
    PnDbDimStyleTableRecord* standard = t.model.DimStyleTable()->Style("STANDARD");
    PnDbLinearDim* plain = DimIn(t.model, iso, false);
    PnDbLinearDim* own = DimIn(t.model, iso, true);
    PnDbLinearDim* other = DimIn(t.model, standard, false);
    // Taken before the merge, as the look to be kept: afterwards the dimensions no longer read it
    // from ISO's block.
    const double height = plain->TextHeight();
    // A merge marks the part data it has visited and passes over marked ones, so the marks are
    // cleared before each new merge.
    t.Top()->ClearUpdateStyleStatus();
    // With a last argument of 1 the dimensions on ISO get blocks of their own and leave the
    // record; with 0, as further down, they move to the second record.
    t.Top()->MergeDimStyle(iso, standard, 1);
    for (PnDbLinearDim* d : {plain, own}) {
        EXPECT_TRUE(d->HasOwnStyle());
        EXPECT_NE(d->Style(), iso->GetData(1));
        EXPECT_EQ(d->TextStyle(), note);
        EXPECT_DOUBLE_EQ(d->TextHeight(), height);
    }
    EXPECT_EQ(own->TextColor(), 6);
    EXPECT_EQ(own->TableRecord(), nullptr) << "a style of its own, of no record";
    // This one was on STANDARD from the start, so a merge away from ISO must not touch it.
    EXPECT_FALSE(other->HasOwnStyle());
    // Taken to another record: a block of its own stays, a shared one is
    // the new record's.
    PnDbLinearDim* again = DimIn(t.model, iso, false);
    PnDbLinearDim* ownAgain = DimIn(t.model, iso, true);
    t.Top()->ClearUpdateStyleStatus();
    t.Top()->MergeDimStyle(iso, standard, 0);
    EXPECT_EQ(again->TableRecord(), standard);
    // The same block by pointer: a dimension without its own style follows STANDARD's data
    // directly and holds no copy.
    EXPECT_EQ(again->Style(), standard->GetData(1));
    EXPECT_EQ(ownAgain->TableRecord(), standard);
    EXPECT_TRUE(ownAgain->HasOwnStyle());
    EXPECT_EQ(ownAgain->TextColor(), 6);
    // A marked part data is passed over until the marks are cleared.
    PnDbLinearDim* late = DimIn(t.model, iso, false);
    // The marks from the previous merge are still set, so this call does nothing and the new
    // dimension stays on ISO.
    t.Top()->MergeDimStyle(iso, standard, 0);
    EXPECT_EQ(late->TableRecord(), iso);
    t.Top()->ClearUpdateStyleStatus();
    t.Top()->MergeDimStyle(iso, standard, 0);
    EXPECT_EQ(late->TableRecord(), standard);
}

TEST(PartStyleMerge, TheOriginOfAnXYTableIsFoundByPoint) {
    pntest::TestModel t;
    // A table that was never given an origin comes first, so the search has to get past it to
    // reach the others.
    auto* bare = new PnDbXYTableDim;
    t.Top()->_AddEntity(bare);
    std::vector<PnDbXYTableDim*> tables;
    for (const PnGePoint& at : {P(5, 5), P(20, 0)}) {
        auto* table = new PnDbXYTableDim;
        _D_ORIGIN o;
        o.origin = at;
        table->SetOrg(o);
        t.Top()->_AddEntity(table);
        tables.push_back(table);
    }
    PnDbXYTableDim* found = nullptr;
    // The point is off the second origin by 0.004 and 0.003, a distance of 0.005, which is within
    // the tolerance of 0.01.
    PnGePoint p = P(20.004, 0.003);
    ASSERT_EQ(t.Top()->GetOrgDent(p, &found, 0.01), 1);
    EXPECT_EQ(found, tables[1]);
    // On a hit the point is moved onto the stored origin, so exact equality is right here.
    EXPECT_EQ(p.x, 20.0);
    EXPECT_EQ(p.y, 0.0);
    // Now 0.1 away from the origin at (5, 5), ten times the tolerance: the search returns 0 and
    // leaves both the point and `found` as they were.
    p = P(5.1, 5);
    found = nullptr;
    EXPECT_EQ(t.Top()->GetOrgDent(p, &found, 0.01), 0);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(p.x, 5.1);
}
