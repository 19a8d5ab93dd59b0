// A drawing's operations over its part tree: the tree as text, empty parts,
// the search for the current instance, placements and transforms, real
// colours, entities set aside, and the styles, definitions and libraries in
// use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PnTestModel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimStyleData.h"
#include "pnstore/PnUndo.h"

namespace {

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

PnGeMatrix Move(double dx, double dy) {
    return PnGeMatrix::Translation(PnGeVector(dx, dy, 0));
}

// Each line made here runs from (0, 0) to (10, 0), so the tests tell lines apart by placement,
// layer or colour. It returns a bare pointer: the callers hand it to a part, a definition or the
// model, and none deletes it.
PnDbLine* Line(PnDbLayerTableRecord* layer, std::int16_t colour = 1) {
    return new PnDbLine(nullptr, colour, nullptr, 0, 1, layer, P(0, 0), P(10, 0));
}

// root: the shared "plain" (a line and the shared "door" in it), the door
// again, "empty", and "frame" holding only the empty "hollow".
class Tree : public ::testing::Test {
protected:
    void SetUp() override {
        PnDbLayerTableRecord* zero = t.Layer0();
        plain = new PnDbPart(nullptr, "plain", Move(100, 0));
        t.model.AddEntity(plain);
        plain->DeclareShare();
        plain->PartData()->AddEntity(Line(zero));
        inPlain = new PnDbPart(nullptr, "door", Move(0, 50));
        // The second argument names the part that receives the new one, so this door lies inside
        // "plain" and not beside it.
        t.model.AddEntity(inPlain, plain);
        inPlain->PartData()->AddEntity(Line(zero));
        // Built on the contents of the first door and not on a name. Two parts over one PartData
        // are what makes the door shared, without a DeclareShare call.
        door = new PnDbPart(nullptr, inPlain->PartData(), Move(7, 0));
        t.model.AddEntity(door);
        t.model.AddEntity(new PnDbPart(nullptr, "empty"));
        auto* frame = new PnDbPart(nullptr, "frame");
        t.model.AddEntity(frame);
        t.model.AddEntity(new PnDbPart(nullptr, "hollow"), frame);
    }
    // The counter is a local copy, so each call numbers from the given start and the advanced
    // value is dropped. Tests that check the counter call PrintPartTree themselves.
    std::string Text(int from = 1) {
        int counter = from;
        std::string text;
        t.model.PrintPartTree(counter, text);
        return text;
    }
    pntest::TestModel t;
    PnDbPart* plain = nullptr;
    PnDbPart* inPlain = nullptr;
    PnDbPart* door = nullptr;
};

TEST_F(Tree, TextNamesSharedContentsOnceAndEmptyPartsGo) {
    ASSERT_TRUE(door->IsShared());
    // From 3, "plain" takes 3 and the door 4. The second door repeats 4 because its contents
    // already have a number, and unshared parts take none, so the counter ends at 5, the next free
    // number.
    int counter = 3;
    std::string text;
    t.model.PrintPartTree(counter, text);
    EXPECT_EQ(text,
              "root\n   plain-s3\n      door-s4\n   door-s4\n   empty\n   frame\n      hollow");
    EXPECT_EQ(counter, 5);
    // "frame" holds nothing but an empty part: it goes whole.
    t.model.Undo()->StartUndoWrite();
    // The count is of parts deleted directly: "empty" and "frame". "hollow" goes inside "frame"
    // and adds nothing, so three parts vanish for a result of 2.
    EXPECT_EQ(t.model.DelEmptyPart(), 2);
    // Both deletions lie between the start and end of one undo write, which is why a single step
    // back restores all three parts below.
    t.model.Undo()->EndUndoWrite();
    // The earlier print left the marks 3 and 4, yet the numbers here are 1 and 2: printing the
    // whole tree numbers afresh, while a single part's print keeps a mark already set.
    EXPECT_EQ(Text(), "root\n   plain-s1\n      door-s2\n   door-s2");
    EXPECT_EQ(t.model.DelEmptyPart(), 0);
    // Taken back, every part is there again.
    EXPECT_EQ(t.model.Undo()->PelorUndo(1), 1);
    EXPECT_EQ(Text(),
              "root\n   plain-s1\n      door-s2\n   door-s2\n   empty\n   frame\n      hollow");
}

// One part's lines from its depth: a shared content's number is its mark,
// given from the counter where the mark is -1.
TEST_F(Tree, APartWritesItsLinesFromItsDepth) {
    int counter = 7;
    std::string text;
    door->PartData()->SetSeqId(3);
    door->PrintPartTree(counter, text, 2);
    // Depth 2 gives six spaces, three for each level. The part's own text ends in a newline, which
    // the whole drawing's text does not.
    EXPECT_EQ(text, "      door-s3\n");
    // The mark 3 was already there, so no number was drawn from the counter.
    EXPECT_EQ(counter, 7);
    text.clear();
    // The mark sits on the shared contents, so clearing it through this door also clears it for
    // the one inside "plain", which is the one printed next.
    door->PartData()->SetSeqId(-1);
    plain->PartData()->SetSeqId(-1);
    plain->PrintPartTree(counter, text, 0);
    EXPECT_EQ(text, "plain-s7\n   door-s8\n");
    // Two unmarked contents took 7 and 8, which leaves 9.
    EXPECT_EQ(counter, 9);
    EXPECT_EQ(door->PartData()->SeqId(), 8);
}

TEST_F(Tree, CurrentInstanceFoundAndPlacedWithTheTop) {
    // The door inside "plain": placed at (100, 50) by its parent.
    ASSERT_EQ(t.model.SetCurPart(inPlain, 1), 1);
    // Receives the placement of the parent only. The door's own move of (0, 50) is not in it, but
    // it is in the current matrix, which therefore reads (100, 50).
    PnGeMatrix parent;
    EXPECT_EQ(t.model.FFtoCurPart(parent), 1);
    EXPECT_TRUE(parent.IsEqualTo(Move(100, 0), 1e-12));
    // The top moved: the current placement moves with it.
    const PnGeMatrix before = t.model.CurMatrix();
    EXPECT_TRUE(before.IsEqualTo(Move(100, 50), 1e-12));
    t.model.SetTopPartMatrix(Move(-3, 4));
    // The new top placement is added to the old one: 100 - 3 = 97 and 50 + 4 = 54.
    EXPECT_TRUE(t.model.CurMatrix().IsEqualTo(Move(97, 54), 1e-12));
    EXPECT_TRUE(t.model.TopPart()->Matrix().IsEqualTo(Move(-3, 4), 1e-12));
    // The current part stands in for the top for a while, then no more;
    // a drawing that goes while it stands in frees its whole tree.
    t.model.SavePartSaveInfo(1);
    EXPECT_EQ(t.model.TopPart(), inPlain);
    t.model.SavePartSaveInfo(0);
    EXPECT_EQ(t.model.TopPart()->Name(), "root");
    t.model.SavePartSaveInfo(1);
}

TEST_F(Tree, TransformedDrawingAndTransformedCopy) {
    // Boxes are recomputed before they are read, here and after each transform below.
    t.model.SetMBoxAll();
    PnGePoint lo, hi;
    t.model.GetMBox(lo, hi);
    // XformCopy fills this pointer with a new drawing, which the test must delete itself.
    PnDbModel* copy = nullptr;
    t.model.XformCopy(Move(5, 5), copy);
    ASSERT_NE(copy, nullptr);
    PnGePoint clo, chi;
    copy->SetMBoxAll();
    copy->GetMBox(clo, chi);
    EXPECT_TRUE(clo.IsEqualTo(P(lo.x + 5, lo.y + 5), 1e-9));
    EXPECT_TRUE(chi.IsEqualTo(P(hi.x + 5, hi.y + 5), 1e-9));
    PnGePoint again, againHi;
    // The box is worked out again from the entities, so a copy that still shared geometry with its
    // source would show up as a shift here.
    t.model.SetMBoxAll();
    t.model.GetMBox(again, againHi);
    EXPECT_TRUE(again.IsEqualTo(lo, 1e-12)) << "the source moved";
    delete copy;
    // The copy is gone, so the current model is set explicitly to the drawing the next calls work
    // on.
    gpDbSystem->SetCurModel(&t.model);
    t.model.Xform(Move(0, -20));
    t.model.SetMBoxAll();
    t.model.GetMBox(again, againHi);
    EXPECT_TRUE(again.IsEqualTo(P(lo.x, lo.y - 20), 1e-9));
}

TEST(ModelTree, HeaderComesOutInOneCall) {
    pntest::TestModel t;
    t.model.SetDrawScale(2.5);
    t.model.SetUnit(3);
    t.model.SetOwner("me");
    t.model.SetDescription("plan");
    t.model.SetOrigin(P(1, 2));
    t.model.SetFileName("a.mdw");
    EXPECT_EQ(t.model.TopPart()->IsSingleSharePartExist(), 0);
    double scale = 0;
    std::int16_t unit = 0;
    std::string date, version, file, owner, project, description;
    PnGePoint lo, hi, origin;
    t.model.Get(scale, unit, date, version, lo, hi, file, origin, owner, project, description);
    EXPECT_EQ(scale, 2.5);
    EXPECT_EQ(unit, 3);
    // The version is not set above: a new drawing brings it along. The project is not set either
    // and comes back as an empty string.
    EXPECT_EQ(version, "3.00");
    EXPECT_EQ(file, "a.mdw");
    EXPECT_TRUE(origin.IsEqualTo(P(1, 2), 1e-12));
    EXPECT_EQ(owner, "me");
    EXPECT_EQ(project, "");
    EXPECT_EQ(description, "plan");
    EXPECT_GT(lo.x, hi.x) << "a new drawing's box is empty";
}

TEST(ModelTree, ColoursByLayerBecomeRealOnesEverywhere) {
    pntest::TestModel t;
    auto* red = new PnDbLayerTableRecord(nullptr, "red");
    t.model.LayerTable()->Add(red);
    red->SetColor(1);
    auto* part = new PnDbPart(nullptr, "p");
    t.model.AddEntity(part);
    // The layer's colour is 1. Colour -1 takes it, both outside and inside a part; -2 and -4
    // become 0; a real colour such as 5 stays.
    const struct {
        std::int16_t colour;
        bool inPart;
        std::int16_t real;
    } rows[] = {{-1, false, 1}, {-2, false, 0}, {5, false, 5}, {-1, true, 1}, {-4, true, 0}};
    // The update changes the lines in place, so these pointers still reach them afterwards. The
    // drawing keeps ownership.
    std::vector<PnDbLine*> lines;
    for (const auto& r : rows) {
        lines.push_back(Line(red, r.colour));
        t.model.AddEntity(lines.back(), r.inPart ? part : nullptr);
    }
    t.model.UpdateLogToRealColor();
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]->Color(), rows[i].real) << i;
}

TEST(ModelTree, EntitiesSetAsideAreCopiesUntilRestored) {
    pntest::TestModel t;
    PnDbLine* line = Line(t.Layer0());
    t.model.AddEntity(line);
    const std::vector<PnDbEntity*> list{line};
    t.model.SetSymEleList(&list);
    ASSERT_EQ(t.model.SymEleList().size(), 1u);
    PnDbEntity* held = t.model.SymEleList()[0];
    EXPECT_NE(held, line);
    t.model.SetSymEleList(nullptr);
    // A null list leaves the held copies as they are; it does not clear them.
    EXPECT_EQ(t.model.SymEleList().size(), 1u);
    t.model.RestoreSymEleList(0);
    EXPECT_TRUE(t.model.SymEleList().empty());
    // The original and the restored copy. Restoring hands over the held object itself, so its
    // owner is now the top part and the held list has to let go of it.
    EXPECT_EQ(t.Top()->EntityCount(), 2);
    EXPECT_EQ(held->Owner(), t.Top());
    // Held copies that are never restored go with the drawing.
    t.model.SetSymEleList(&list);
    t.model.FreeSymEleList();
    EXPECT_TRUE(t.model.SymEleList().empty());
    t.model.SetSymEleList(&list);
}

TEST(ModelTree, DimensionStylesAndArrowsInUse) {
    pntest::TestModel t;
    PnDbDimStyleTable* styles = t.model.DimStyleTable();
    PnDbDimStyleTableRecord* standard = styles->Style("STANDARD");
    // The name is given once more after SetDataFrom, so the record ends up with its own name
    // whatever the copied data carries.
    const auto style = [&](const char* name) {
        auto* s = new PnDbDimStyleTableRecord(nullptr, name);
        s->SetDataFrom(standard);
        s->SetName(name);
        styles->Add(s);
        return s;
    };
    PnDbDimStyleTableRecord* inPart = style("INPART");
    PnDbDimStyleTableRecord* inDef = style("INDEF");
    PnDbDimStyleTableRecord* unused = style("UNUSED");
    const auto dim = [&](PnDbDimStyleTableRecord* s) {
        auto* text = new PsDimText;
        text->value = GfPutString("10");
        return new PnDbLinearDim(nullptr, 1, nullptr, 0.0, 1.0, t.Layer0(), text, s, s->GetData(1),
                                 0, 0, 0, 1, 1, 201, P(0, 0), P(10, 0), P(5, 3), 10.0, 0,
                                 PnGeVector(1, 0, 0));
    };
    auto* part = new PnDbPart(nullptr, "p");
    t.model.AddEntity(part);
    PnDbLinearDim* placed = dim(inPart);
    t.model.AddEntity(placed, part);
    auto* def = new PnDbSymDefTableRecord(nullptr, "WITHDIM", P(0, 0), "", nullptr);
    // No instance of this definition is placed, yet its dimension still counts as a use of the
    // style.
    def->AddEntityTrfByOrg(dim(inDef));
    t.model.SymDefTable()->Add(def);
    auto* arrow = new PnDbSymDefTableRecord(nullptr, "ARROW", P(0, 0), "", nullptr);
    arrow->AddEntityTrfByOrg(Line(t.Layer0()));
    t.model.SymDefTable()->Add(arrow);
    EXPECT_EQ(t.model.IsUsedDimStyle(inPart), 1);
    EXPECT_EQ(t.model.IsUsedDimStyle(inDef), 1);
    EXPECT_EQ(t.model.IsUsedDimStyle(unused), 0);
    EXPECT_EQ(t.model.SymDefIsUsedForDim(arrow), 0);
    // This is a copy of the dimension's arrows; the change takes effect through SetArrow. Only the
    // second arrow is altered, so a symbol at one end is enough to count as used.
    _ARROW a = placed->Arrow();
    a.type2 = kUserArrow;
    a.symbol2 = arrow;
    placed->SetArrow(a);
    EXPECT_EQ(t.model.SymDefIsUsedForDim(arrow), 1);
    // Holding a dimension does not make a definition an arrow.
    EXPECT_EQ(t.model.SymDefIsUsedForDim(def), 0);
}

// Libraries: one placed by an instance, one by a definition of the drawing,
// one by nothing; Purge also deletes the drawing's unused definitions.
TEST(ModelTree, UnusedLibrariesAndDefinitionsGo) {
    // A small library drawing with one definition, named after its path, for instances in another
    // drawing to refer to.
    struct Library {
        explicit Library(const char* path) {
            // Lives until the constructor ends, so the library's own model is the one in scope
            // while its tables and definition are built.
            PnDbCurrentModel scope(&model);
            model.InitModel(0, 1);
            model.SymDefTable()->SetPath(path);
            def = new PnDbSymDefTableRecord(nullptr, path, P(0, 0), "", nullptr);
            def->AddEntityTrfByOrg(Line(nullptr));
            model.SymDefTable()->Add(def);
        }
        PnDbModel model;
        PnDbSymDefTableRecord* def = nullptr;
    };
    Library byInstance("/libs/a.mdb");
    Library byDefinition("/libs/b.mdb");
    Library unused("/libs/c.mdb");
    // Declared after the libraries and so destroyed before them: the drawing's instances and
    // library list point into them until it goes.
    pntest::TestModel t;
    for (Library* lib : {&byInstance, &byDefinition, &unused})
        t.model.AddSymLibrary(&lib->model);
    PnDbLayerTableRecord* zero = t.Layer0();
    t.model.AddEntity(
        new PnDbSymEnt(nullptr, 1, nullptr, 0, 1, zero, byInstance.def, P(0, 0), 0.0, 1.0, 1.0));
    // Library b is reached only through this definition, so the search for used libraries has to
    // look inside definitions as well as at placed instances.
    auto* own = new PnDbSymDefTableRecord(nullptr, "OWN", P(0, 0), "", nullptr);
    own->AddEntityTrfByOrg(
        new PnDbSymEnt(nullptr, 1, nullptr, 0, 1, zero, byDefinition.def, P(0, 0), 0.0, 1.0, 1.0));
    t.model.SymDefTable()->Add(own);
    t.model.AddEntity(new PnDbSymEnt(nullptr, 1, nullptr, 0, 1, zero, own, P(0, 0), 0.0, 1.0, 1.0));
    auto* spare = new PnDbSymDefTableRecord(nullptr, "SPARE", P(0, 0), "", nullptr);
    spare->AddEntityTrfByOrg(Line(zero));
    t.model.SymDefTable()->Add(spare);

    t.model.DeleteUnusedSymLib();
    EXPECT_EQ(t.model.SymLibraryList(),
              (std::vector<PnDbModel*>{&byInstance.model, &byDefinition.model}));
    // Dropping libraries leaves the drawing's own definitions alone; an unused one goes only with
    // Purge.
    EXPECT_TRUE(t.model.SymDefTable()->GetAt("SPARE"));
    // Being dropped from the list did not destroy the library, which is a local object here, so it
    // can be added again for Purge to remove.
    t.model.AddSymLibrary(&unused.model);
    t.model.Purge();
    EXPECT_EQ(t.model.SymLibraryList().size(), 2u);
    EXPECT_FALSE(t.model.SymDefTable()->GetAt("SPARE"));
    EXPECT_TRUE(t.model.SymDefTable()->GetAt("OWN"));
}

// Reactors belong to the drawing: a removed one is freed, the rest go with
// the drawing (the sanitizer sees both).
TEST(ModelTree, ReactorsAreOwnedByTheDrawing) {
    // Counts destructor runs in an integer of the test, which must outlive the reactor.
    struct Counted : PnModelReactor {
        explicit Counted(int& n) : gone(n) {}
        ~Counted() override { ++gone; }
        int& gone;
    };
    // Stands outside the block so that it can still be read once the drawing has been destroyed.
    int gone = 0;
    {
        pntest::TestModel t;
        auto* first = new Counted(gone);
        auto* second = new Counted(gone);
        t.model.AddModelReactor(first);
        t.model.AddModelReactor(nullptr);
        t.model.AddModelReactor(second);
        t.model.AddModelReactor(first);
        // Of four calls two count: the null and the repeated reactor are ignored. A reactor listed
        // twice would be at risk of being freed twice.
        EXPECT_EQ(t.model.Reactors().size(), 2u);
        t.model.RemoveModelReactor(first);
        // The removal has already deleted the reactor, so its pointer must not be used from here
        // on.
        EXPECT_EQ(gone, 1);
        EXPECT_EQ(t.model.Reactors(), std::vector<PnModelReactor*>{second});
        EXPECT_EQ(t.model.SetCurLineType("DASHED"), 1);
    }
    EXPECT_EQ(gone, 2);
}

// An inverse handed in is used while it undoes the current matrix; after
// the matrix changes, or for one without inverse, it is not.
TEST(ModelTree, StoredInverseOnlyWhileItUndoesTheMatrix) {
    pntest::TestModel t;
    // Maps x to 2x + 4, and the inverse below maps x to 0.5x - 2: 3 becomes 10 and then 3 again.
    PnGeMatrix m = Move(4, 0);
    m(0, 0) = 2;
    m(1, 1) = 2;
    PnGeMatrix inv = Move(-2, 0);
    inv(0, 0) = 0.5;
    inv(1, 1) = 0.5;
    t.model.SetMatrix(m);
    t.model.SetInvMatrix(inv);
    EXPECT_TRUE(t.model.CurInvMatrix().IsEqualTo(inv, 0.0));
    t.model.SetMatrix(Move(0, 3));
    // The old inverse would have given (-2, 1.5) for this point.
    EXPECT_EQ(t.model.CurInvMatrix() * P(0, 3), P(0, 0)) << "not the stale inverse";
    PnGeMatrix flat;
    flat(0, 0) = 0;
    flat(1, 1) = 0;
    t.model.SetMatrix(flat);
    // With x and y scaled to zero there is nothing to invert, and the answer is a default matrix.
    EXPECT_TRUE(t.model.CurInvMatrix().IsEqualTo(PnGeMatrix(), 0.0));
}

// A placed part is hit, exploded and taken apart into plain geometry where
// it is drawn; the top part and external parts are never exploded.
TEST(ModelTree, PlacedPartsPickExplodeAndGiveTheirGeometry) {
    pntest::TestModel t;
    PnDbLayerTableRecord* zero = t.Layer0();
    auto* part = new PnDbPart(nullptr, "box", Move(10, 0));
    t.model.AddEntity(part);
    part->DeclareShare();
    part->PartData()->AddEntity(Line(zero));
    auto* inner = new PnDbPart(nullptr, "inner", Move(0, 5));
    part->PartData()->AddEntity(inner);
    inner->PartData()->AddEntity(Line(zero));
    // The line lies at x 10 to 20.
    EXPECT_EQ(part->IsOn(P(15, 0), 0.01), 1);
    EXPECT_EQ(part->IsOn(P(5, 0), 0.01), 0);
    // Placements add up through the levels: (10, 0) from the outer part and (0, 5) from the inner
    // one.
    EXPECT_EQ(part->IsOn(P(15, 5), 0.01), 1) << "the inner part's line";

    // Collects the start points of the lines in list order and skips entities of other kinds.
    // GetNext moves the position on, so it has to be called exactly once per round.
    const auto ends = [](PnObList& list) {
        std::vector<std::pair<double, double>> found;
        for (POSITION p = list.GetHeadPosition(); p;)
            if (auto* line = dynamic_cast<PnDbLine*>(list.GetNext(p)))
                found.emplace_back(line->StartPt().x, line->StartPt().y);
        return found;
    };
    // The lists do not delete their entities. GetNext advances before the delete, and RemoveAll
    // then clears the dead pointers so that the list can be used again.
    const auto free = [](PnObList& list) {
        for (POSITION p = list.GetHeadPosition(); p;)
            delete list.GetNext(p);
        list.RemoveAll();
    };
    PnObList pieces;
    ASSERT_EQ(part->Explode(pieces, t.Top()), 1);
    ASSERT_EQ(pieces.GetCount(), 2);
    // Exploding goes one level deep: the outer line comes out at its drawn place, while the inner
    // part's line is not among the pieces.
    EXPECT_EQ(ends(pieces), (std::vector<std::pair<double, double>>{{10, 0}}));
    EXPECT_EQ(static_cast<PnDbEntity*>(pieces.GetTail())->EntType(), 13);
    free(pieces);
    EXPECT_EQ(t.model.TopPart()->Explode(pieces, nullptr), 0);

    PnObList base;
    part->GetBaseEntities(base, Move(0, 100));
    // Here every level is resolved and the given matrix is added on top: the outer line starts at
    // (10, 0 + 100), the inner one at (10, 5 + 100).
    EXPECT_EQ(ends(base), (std::vector<std::pair<double, double>>{{10, 100}, {10, 105}}));
    free(base);
    EXPECT_EQ(t.model.TopPart()->IsSingleSharePartExist(), 1);
    // "box" is declared shared but placed once. Both the top part and the part inside "box" answer
    // 1, whereas a drawing with nothing but its top part answers 0.
    EXPECT_EQ(inner->IsSingleSharePartExist(), 1);
    // A move takes the placement along.
    EXPECT_EQ(part->_Stretch(0, PnGeVector(0, 7, 0), nullptr), 1);
    EXPECT_EQ(part->IsOn(P(15, 7), 0.01), 1);
}

} // namespace
