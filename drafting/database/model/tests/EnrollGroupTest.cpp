/*
 * Checks that EnrollModelAsGroup turns a whole drawing into a symbol definition of another one,
 * and that refused calls add no definition. Source builds the drawing to take over, with a layer,
 * a moved part and a definition of its own, so that the call has references to carry across. The
 * first test compares the result with coordinates worked out from the source's box; the second
 * counts definitions before and after the refusals.
 */
#include <gtest/gtest.h>

#include <string>

#include "PnTestModel.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"

namespace {

PnDbLine* Line(PnDbLayerTableRecord* layer, double x1, double y1, double x2, double y2) {
    return new PnDbLine(nullptr, 1, nullptr, 0.0, 1.0, layer, PnGePoint(x1, y1, 0.0),
                        PnGePoint(x2, y2, 0.0));
}

// A source drawing: a line from (10,20) to (30,20) on layer PIPES, a part
// moved by (0,20) holding a line from (10,0) to (30,0), and an instance of
// its own definition BOLT (a line of length 1) placed at (20,40).
struct Source {
    PnDbModel model;
    PnDbSymDefTableRecord* bolt = nullptr;
    Source() {
        // Current only while the source is being built; the scope ends with the constructor.
        PnDbCurrentModel scope(&model);
        model.InitModel(0, 1);
        auto* pipes = new PnDbLayerTableRecord(nullptr, "PIPES", 5);
        model.LayerTable()->Add(pipes);
        model.AddEntity(Line(pipes, 10, 20, 30, 20));
        auto* part = new PnDbPart(nullptr, "SUB", PnGeMatrix::Translation(PnGeVector(0, 20, 0)));
        model.AddEntity(part);
        model.AddEntity(Line(pipes, 10, 0, 30, 0), part);
        PnObList list;
        list.AddTail(Line(nullptr, 0, 0, 1, 0));
        bolt = new PnDbSymDefTableRecord(nullptr, "BOLT", PnGePoint(), "", &list);
        // The definition keeps the line in a list of its own, which still counts 1 at the end of
        // the first test, so the local list can be emptied.
        list.RemoveAll();
        model.AddSymbolTableRecord(bolt);
        model.AddEntity(new PnDbSymEnt(nullptr, 1, nullptr, 0.0, 1.0, nullptr, bolt,
                                       PnGePoint(20, 40, 0), 0.0, 1.0, 1.0));
        // Centred on this inverted box, the shift would be (0,0) and the coordinates below would
        // not match.
        model.SetMBox(PnGePoint(1, 1, 0), PnGePoint(-1, -1, 0)); // stale: recomputed
    }
};

TEST(EnrollGroup, ADrawingBecomesADefinitionCentredOnItsBox) {
    Source src;
    pntest::TestModel t;
    ASSERT_EQ(t.model.EnrollModelAsGroup(&src.model, "PLANT"), 1);
    auto* def = static_cast<PnDbSymDefTableRecord*>(t.model.SymDefTable()->GetAt("PLANT"));
    ASSERT_NE(def, nullptr);
    // The two lines and the BOLT instance; the part itself is not among them.
    ASSERT_EQ(def->EntListPtr()->GetCount(), 3) << "the part is opened up";
    // Box (10,20)-(30,40): everything moves by (-20,-30).
    std::vector<PnGePoint> starts;
    PnDbSymEnt* placed = nullptr;
    for (POSITION p = def->EntListPtr()->GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(def->EntListPtr()->GetNext(p));
        EXPECT_EQ(e->StubTable(), t.model.StubManager());
        // Kind 10 is the placed symbol, the only entity here that is not a line.
        if (e->EntType() == 10) {
            placed = static_cast<PnDbSymEnt*>(e);
            continue;
        }
        auto* l = static_cast<PnDbLine*>(e);
        starts.push_back(l->StartPt());
        ASSERT_NE(e->Layer(), nullptr);
        EXPECT_EQ(e->Layer()->Name(), "PIPES");
        EXPECT_EQ(e->Layer(), t.model.LayerTable()->GetAt("PIPES")) << "this drawing's layer";
    }
    ASSERT_EQ(starts.size(), 2u);
    // The box centre is ((10+30)/2, (20+40)/2) = (20,30), so the start (10,20) becomes (-10,-10).
    // The part's line starts at (10,0), is moved by (0,20) to (10,20) and ends at the same point.
    EXPECT_NEAR(starts[0].x, -10, 1e-9);
    EXPECT_NEAR(starts[0].y, -10, 1e-9);
    EXPECT_NEAR(starts[1].x, -10, 1e-9);
    EXPECT_NEAR(starts[1].y, -10, 1e-9) << "the part's placement is applied";
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed->SymDef(), nullptr);
    EXPECT_EQ(placed->SymDef()->Owner(), t.model.SymDefTable()) << "the definition came along";
    // A copy under the same name, not the source's record.
    EXPECT_NE(placed->SymDef(), src.bolt);
    EXPECT_EQ(placed->SymDef()->Name(), "BOLT");
    // Column 2 holds the translation: (20,40) less (20,30) is (0,10).
    EXPECT_NEAR(placed->Matrix()(0, 2), 0, 1e-9);
    EXPECT_NEAR(placed->Matrix()(1, 2), 10, 1e-9);
    // The source keeps its own.
    EXPECT_EQ(src.bolt->SymEntListPtr()->GetCount(), 1);
}

TEST(EnrollGroup, TakenNamesAndEmptySourcesAreRefused) {
    Source src;
    pntest::TestModel t;
    ASSERT_EQ(t.model.EnrollModelAsGroup(&src.model, "PLANT"), 1);
    // Counted after the one successful call, so any definition left by a refusal would show.
    const int defs = t.model.SymDefTable()->RecordList()->GetCount();
    EXPECT_EQ(t.model.EnrollModelAsGroup(&src.model, "plant"), 0) << "names ignore case";
    EXPECT_EQ(t.model.EnrollModelAsGroup(&src.model, ""), 0);
    EXPECT_EQ(t.model.EnrollModelAsGroup(nullptr, "X"), 0);
    EXPECT_EQ(t.model.EnrollModelAsGroup(&t.model, "SELF"), 0);
    // Initialised but without entities, so there is no content to enrol.
    PnDbModel empty;
    {
        PnDbCurrentModel scope(&empty);
        empty.InitModel(0, 1);
    }
    EXPECT_EQ(t.model.EnrollModelAsGroup(&empty, "EMPTY"), 0);
    EXPECT_EQ(t.model.SymDefTable()->RecordList()->GetCount(), defs);
}

} // namespace
