/*
 * Checks the definition record without placing it in a table: how it stores entities, tracks
 * instances, finds a closed boundary, searches nested definitions, picks drawing layers and reads
 * back from its stored forms. Each test declares its TestModel first, so the model is destroyed
 * last, after the records and entities that may point at its layers. Entities handed to a
 * definition belong to it, while curves answered by EnqBoundary belong to the test, which releases
 * them with FreeCurves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "SymDefFixture.h"
#include "pnshape/PnGeCurve.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbText.h"

namespace {

using pntest::Def;
using pntest::Line;
using pntest::PlacedSymbol;

PnGePoint P(double x, double y, double z = 0.0) {
    return {x, y, z};
}

// Compares z as well, so a point written with two coordinates also demands z = 0.
void ExpectPoint(const PnGePoint& got, const PnGePoint& want) {
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.z, want.z, 1e-9);
}

// The list must not be empty and must start with a line; neither is checked.
PnDbLine* FirstLine(const PnDbSymDefTableRecord& r) {
    return static_cast<PnDbLine*>(r.EntListPtr()->GetHead());
}

TEST(SymDefRecord, EntitiesAreStoredRelativeToTheOrigin) {
    pntest::TestModel tm;
    std::unique_ptr<PnDbSymDefTableRecord> r(Def(nullptr, "R", {Line(10, 5, 20, 5)}, P(10, 5)));
    // The line was given as (10, 5) to (20, 5); less the origin (10, 5) it is stored as (0, 0) to
    // (10, 0).
    ExpectPoint(FirstLine(*r)->GeCurve()->StartPt(), P(0, 0));
    ExpectPoint(FirstLine(*r)->GeCurve()->EndPt(), P(10, 0));
    PnGePoint lo;
    PnGePoint hi;
    r->GetMBox(lo, hi);
    ExpectPoint(lo, P(0, 0));
    ExpectPoint(hi, P(10, 0));
    EXPECT_EQ(FirstLine(*r)->Owner(), r.get());
    EXPECT_EQ(r->RecordType(), 10);

    // An added entity keeps its coordinates; the origin form moves it.
    r->AddEntityTrfByOrg(Line(10, 5, 10, 15));
    // New entities go to the tail. The end point (10, 15) less the origin (10, 5) gives (0, 10).
    auto* moved = static_cast<PnDbLine*>(r->EntListPtr()->GetTail());
    ExpectPoint(moved->GeCurve()->EndPt(), P(0, 10));
}

TEST(SymDefRecord, AddedEntitiesGoOntoLayerZeroWhenTheModelHasIt) {
    pntest::TestModel tm;
    auto* other = new PnDbLayerTableRecord(nullptr, "OTHER");
    tm.model.LayerTable()->Add(other);
    PnDbSymDefTableRecord r;
    PnDbLine* line = Line(0, 0, 1, 1);
    line->SetLayer(other, 0);
    r.AddEntity(line);
    EXPECT_EQ(line->Layer()->Name(), "0");

    // Without a layer "0" the entity keeps its layer.
    tm.model.LayerTable()->GetAt("0")->SetName("ZERO");
    PnDbLine* kept = Line(0, 0, 1, 1);
    kept->SetLayer(other, 0);
    r.AddEntity(kept);
    // Compared by pointer: after the renaming no layer answers to "0", so the lookup finds nothing
    // to move the line to.
    EXPECT_EQ(kept->Layer(), other);
}

TEST(SymDefRecord, InstancesAreCountedOnceAndDetachedWhenTheDefinitionGoes) {
    pntest::TestModel tm;
    // A raw pointer, because the definition has to be deleted while its two instances are still
    // alive.
    auto* r = Def(nullptr, "R", {Line(0, 0, 1, 0)});
    PlacedSymbol a(r);
    // The constructor of `a` has registered it already, so a second attempt answers null and the
    // count stays at 1.
    EXPECT_EQ(r->AddSymEnt(&a), nullptr) << "listed twice";
    EXPECT_EQ(r->NoReferenced(), 1u);
    PnDbLine stranger;
    EXPECT_EQ(r->SubtractSymEnt(&stranger), 0);
    PlacedSymbol b(r);
    EXPECT_EQ(r->NoReferenced(), 2u);
    delete r;
    // No instance is left pointing at the freed definition.
    EXPECT_EQ(a.Def(), nullptr);
    // If an instance still held the pointer, its destructor would call SubtractSymEnt on freed
    // memory at the end of this test.
    EXPECT_EQ(b.Def(), nullptr);
}

TEST(SymDefRecord, CopiesHaveTheirOwnEntitiesAndNoInstances) {
    pntest::TestModel tm;
    std::unique_ptr<PnDbSymDefTableRecord> r(Def(nullptr, "R", {Line(0, 0, 4, 0)}, P(1, 1)));
    r->SetProperty("text");
    // Gives the source an instance, so that the empty instance list of the copy means something.
    PlacedSymbol user(r.get());
    std::unique_ptr<PnDbSymDefTableRecord> copy(static_cast<PnDbSymDefTableRecord*>(r->_Copy()));
    EXPECT_EQ(copy->Name(), "R");
    EXPECT_EQ(copy->Property(), "text");
    ExpectPoint(copy->Origin(), P(1, 1));
    ASSERT_EQ(copy->EntListPtr()->GetCount(), 1);
    EXPECT_NE(copy->EntListPtr()->GetHead(), r->EntListPtr()->GetHead());
    EXPECT_EQ(FirstLine(*copy)->Owner(), copy.get());
    EXPECT_TRUE(copy->SymEntListPtr()->IsEmpty());
    EXPECT_EQ(copy->NoReferenced(), 0u);
}

// A square of four lines in a shuffled order, some drawn backwards.
PnDbSymDefTableRecord* Square() {
    // Walking round from (0, 10) takes the first line, then the third, then the second and the
    // fourth, these last two reversed.
    return Def(nullptr, "SQ",
               {Line(0, 10, 0, 0), Line(10, 10, 10, 0), Line(0, 0, 10, 0), Line(0, 10, 10, 10)});
}

// The list holds bare pointers, so the curves are deleted one by one before RemoveAll drops the
// entries.
void FreeCurves(PnPtrList& list) {
    for (POSITION p = list.GetHeadPosition(); p;)
        delete static_cast<PnGeEntity*>(list.GetNext(p));
    list.RemoveAll();
}

TEST(SymDefRecord, BoundaryClosesOverCurvesInAnyOrderAndDirection) {
    pntest::TestModel tm;
    std::unique_ptr<PnDbSymDefTableRecord> square(Square());
    PnPtrList out;
    EXPECT_EQ(square->EnqBoundary(out), 1);
    ASSERT_EQ(out.GetCount(), 4);
    // The chain starts at the curve highest up and links end to end.
    auto* first = static_cast<PnGeCurve*>(out.GetHead());
    // Three of the four sides reach y = 10, so the height is checked and not which side comes
    // first.
    EXPECT_NEAR(std::max(first->StartPt().y, first->EndPt().y), 10.0, 1e-9);
    FreeCurves(out);

    // An arc closes a half-disc with its chord.
    std::unique_ptr<PnDbSymDefTableRecord> half(
        Def(nullptr, "HALF",
            {new PnDbArc(nullptr, 1, nullptr, 0.0, 1.0, nullptr, kPeArc, P(0, 0), 5.0, 0.0, 180.0),
             Line(-5, 0, 5, 0)}));
    // The arc runs from (5, 0) over the top to (-5, 0), and the chord leads back. `out` was
    // emptied before, so the count of 2 is this boundary alone.
    EXPECT_EQ(half->EnqBoundary(out), 1);
    EXPECT_EQ(out.GetCount(), 2);
    FreeCurves(out);
}

TEST(SymDefRecord, BoundaryThatDoesNotCloseLeavesTheCallersItems) {
    pntest::TestModel tm;
    // Three sides of a square: the gap from (10, 10) to (0, 10) stays open.
    std::unique_ptr<PnDbSymDefTableRecord> open(
        Def(nullptr, "U", {Line(0, 10, 0, 0), Line(0, 0, 10, 0), Line(10, 0, 10, 10)}));
    PnPtrList out;
    PnGeCurve* mine = static_cast<PnGeCurve*>(FirstLine(*open)->GeCurve()->Copy());
    // An item placed beforehand shows the difference between taking back the curves of a failed
    // search and clearing the whole list.
    out.AddTail(mine);
    EXPECT_EQ(open->EnqBoundary(out), 0);
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out.GetHead(), mine);
    FreeCurves(out);

    std::unique_ptr<PnDbSymDefTableRecord> none(
        Def(nullptr, "T",
            {new PnDbText(nullptr, 1, nullptr, 0.0, 1.0, nullptr, "A", nullptr, 0.0, 0, P(0, 0))}));
    // A text offers no curve, so there is no boundary to start.
    EXPECT_EQ(none->EnqBoundary(out), 0);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(SymDefRecord, NestingIsSearchedThroughEveryInstance) {
    pntest::TestModel tm;
    // Declared from the innermost outwards, so that they are destroyed from the outermost inwards
    // and each instance goes before the definition it places.
    std::unique_ptr<PnDbSymDefTableRecord> target(Def(nullptr, "T", {Line(0, 0, 1, 0)}));
    std::unique_ptr<PnDbSymDefTableRecord> plain(Def(nullptr, "P", {Line(0, 0, 1, 0)}));
    std::unique_ptr<PnDbSymDefTableRecord> mid(
        Def(nullptr, "M", {new PlacedSymbol(plain.get()), new PlacedSymbol(target.get())}));
    std::unique_ptr<PnDbSymDefTableRecord> top(
        Def(nullptr, "TOP", {new PlacedSymbol(plain.get()), new PlacedSymbol(mid.get())}));
    // Only a later instance of each level reaches the target.
    EXPECT_EQ(top->IsInSymDef(target.get()), 1);
    EXPECT_EQ(top->IsInSymDef(top.get()), 0);
    EXPECT_EQ(plain->IsInSymDef(target.get()), 0);

    // Arrow blocks: lines, arcs and polylines, and instances of such.
    EXPECT_EQ(top->IsInValidArrowBlock(), 0);
    plain->AddEntity(
        new PnDbText(nullptr, 1, nullptr, 0.0, 1.0, nullptr, "A", nullptr, 0.0, 0, P(0, 0)));
    // The answer 1 means the block cannot serve as an arrow. The text added to plain is enough,
    // and top, which places plain, changes from 0 to 1 with it.
    EXPECT_EQ(plain->IsInValidArrowBlock(), 1);
    EXPECT_EQ(top->IsInValidArrowBlock(), 1) << "through a nested instance";
    EXPECT_EQ(target->IsInValidArrowBlock(), 0);
}

// An entity that notes the layer it is drawn on.
class LayerNoter : public PnDbEntity {
public:
    LayerNoter(PnDbLayerTableRecord* layer, short kind, std::vector<std::string>& seen)
        : m_kind(kind), m_seen(seen) {
        SetLayer(layer, 0);
    }
    PeEntityType EntType() const override { return static_cast<PeEntityType>(m_kind); }
    short _EntType() const override { return m_kind; }
    // Records the layer at the moment of drawing, which shows a layer that is swapped in only for
    // the call.
    short Draw(PnGL*) override {
        m_seen.push_back(Layer() ? Layer()->Name() : "-");
        return 1;
    }
    short Draw3D(PnGL* gl) override { return Draw(gl); }

private:
    short m_kind;
    std::vector<std::string>& m_seen;
};

TEST(SymDefRecord, EntitiesOnLayerZeroDrawOnTheInstancesLayer) {
    pntest::TestModel tm;
    auto* zero = static_cast<PnDbLayerTableRecord*>(tm.model.LayerTable()->GetAt("0"));
    auto* own = new PnDbLayerTableRecord(nullptr, "OWN");
    auto* placed = new PnDbLayerTableRecord(nullptr, "PLACED");
    tm.model.LayerTable()->Add(own);
    tm.model.LayerTable()->Add(placed);
    // Declared before the record, because the entities the record owns keep a reference to it.
    std::vector<std::string> seen;
    PnDbSymDefTableRecord r;
    auto* onZero = new LayerNoter(zero, 1, seen);
    // The origin form leaves the layers as given, whereas AddEntity would move all three entities
    // to layer "0".
    r.AddEntityTrfByOrg(onZero);
    r.AddEntityTrfByOrg(new LayerNoter(own, 1, seen));
    r.AddEntityTrfByOrg(new LayerNoter(own, 18, seen));
    struct Case {
        short force;
        short skipAttdef;
        bool in3D;
        std::vector<std::string> want;
    };
    // Names follow the order of adding. Kind 18 drops out when skipAttdef is set, which leaves two
    // names; `force` puts entities with a layer of their own on the instance's layer as well.
    // Draw3D takes no skipAttdef, so its row lists all three.
    const Case cases[] = {
        {0, 1, false, {"PLACED", "OWN"}},
        {0, 0, false, {"PLACED", "OWN", "OWN"}},
        {1, 0, false, {"PLACED", "PLACED", "PLACED"}},
        {0, 0, true, {"PLACED", "OWN", "OWN"}},
    };
    for (const Case& c : cases) {
        seen.clear();
        // The null surface is fine here because LayerNoter never touches it.
        EXPECT_EQ(c.in3D ? r.Draw3D(nullptr, placed, c.force)
                         : r.Draw(nullptr, placed, c.force, c.skipAttdef),
                  1);
        EXPECT_EQ(seen, c.want) << c.force << c.skipAttdef << c.in3D;
        EXPECT_EQ(onZero->Layer(), zero) << "the layer is put back";
    }
    seen.clear();
    r.Draw(nullptr, nullptr, 0, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "OWN", "OWN"})) << "no layer given";
}

TEST(SymDefRecord, BothStoredFormsReadBack) {
    pntest::TestModel tm;
    tm.model.Set3DFlag(1);
    std::unique_ptr<PnDbSymDefTableRecord> r(
        Def(nullptr, "BLOCK", {Line(1, 2, 7, 2), Line(7, 2, 7, 9)}, P(1, 2, 3)));
    r->SetProperty("a property");
    r->SetOrigin(P(1, 2, 3));

    PnDbSymDefTableRecord fromArchive;
    pntest::ReadArchive(fromArchive, pntest::WriteArchive(*r));
    EXPECT_EQ(fromArchive.Name(), "BLOCK");
    EXPECT_EQ(fromArchive.Property(), "a property");
    // The 3D archive keeps z, the MDB form has none.
    ExpectPoint(fromArchive.Origin(), P(1, 2, 3));
    EXPECT_EQ(fromArchive.EntListPtr()->GetCount(), 2);
    EXPECT_EQ(FirstLine(fromArchive)->Owner(), &fromArchive);

    PnDbSymDefTableRecord fromMdb;
    pntest::ReadMdb(fromMdb, pntest::WriteMdb(*r, &tm.model), &tm.model);
    ExpectPoint(fromMdb.Origin(), P(1, 2, 0));
    EXPECT_EQ(fromMdb.Property(), "a property");
    ASSERT_EQ(fromMdb.EntListPtr()->GetCount(), 2);
    // The second line ended at (7, 9), stored as (6, 7) after taking off the origin (1, 2).
    // Reading must not take it off again, which would give (5, 5).
    ExpectPoint(static_cast<PnDbLine*>(fromMdb.EntListPtr()->GetTail())->GeCurve()->EndPt(),
                P(6, 7));
    PnGePoint lo;
    PnGePoint hi;
    fromMdb.GetMBox(lo, hi);
    ExpectPoint(lo, P(0, 0));
    ExpectPoint(hi, P(6, 7));
}

TEST(SymDefRecord, DamagedRecordsAreRefused) {
    pntest::TestModel tm;
    std::unique_ptr<PnDbSymDefTableRecord> r(Def(nullptr, "B", {Line(0, 0, 1, 0)}));
    pntest::ExpectCutsRefused<PnDbSymDefTableRecord>(pntest::WriteArchive(*r), false, nullptr);
    // The MDB filer resynchronises within entity lists on record marks, so
    // the cuts refused are those of the record's own fields.
    PnDbSymDefTableRecord empty(nullptr, "E", P(1, 2), "p", nullptr);
    pntest::ExpectCutsRefused<PnDbSymDefTableRecord>(pntest::WriteMdb(empty, &tm.model), true,
                                                     &tm.model, 1);

    // An origin that is no number is refused; a damaged box is made again.
    r->SetOrigin(P(std::numeric_limits<double>::quiet_NaN(), 0));
    PnDbSymDefTableRecord bad;
    EXPECT_THROW(pntest::ReadMdb(bad, pntest::WriteMdb(*r, &tm.model), &tm.model),
                 PnArchiveException);
}

} // namespace
