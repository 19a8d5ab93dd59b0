/*
 * Exercises placing parts inside parts with CreateSonPart, and loading symbol libraries and
 * external parts through gpFileIO. Son fills in the attributes that stay the same, so refusal
 * cases differ only in target, part data, matrix, detail scale and origin. A part reaches its
 * contents through its part data, which several parts may share, so some cases try to put a part
 * data inside itself. The loading test tells a reused model from a fresh one by its pointer and by
 * the reads counted in gvReads.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "pnstore/PnHostFiles.h"
#include "pnstore/PnSystem.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// With null data the new part gets a part data of its own; a given one is shared with the parts
// already using it.
PnDbPart* Son(PnDbPart* into, PnDbPartData* data, const PnGeMatrix& m = PnGeMatrix(),
              double detail = 1.0, const PnGePoint& origin = PnGePoint()) {
    return static_cast<PnDbPart*>(gpDbSystem->CreateSonPart(
        into, m, detail, data, "PUMP", "", "spare", origin, 3, nullptr, 0.5, 2.0, nullptr));
}

TEST(FactoryInstance, PartsJoinTheGivenPartOnLayerZeroWithTheirAttributes) {
    pntest::TestModel t;
    // A layer other than 0 is passed below, so the Layer0 check shows that the argument does not
    // decide the layer.
    auto* walls = new PnDbLayerTableRecord(nullptr, "WALLS");
    t.model.LayerTable()->Add(walls);
    PnDbPart* top = t.model.TopPart();
    const PnGeMatrix at = PnGeMatrix::Translation(PnGeVector(5, 6, 0));
    auto* son = static_cast<PnDbPart*>(gpDbSystem->CreateSonPart(top, at, 0.5, nullptr, "PUMP", "",
                                                                 "spare", PnGePoint(1, 2, 0), 3,
                                                                 nullptr, 0.25, 2.0, walls));
    ASSERT_NE(son, nullptr);
    // The son is listed in and owned by top's part data, not by top itself.
    EXPECT_TRUE(top->PartData()->EntList(13)->Find(son));
    EXPECT_EQ(son->Owner(), top->PartData());
    EXPECT_EQ(son->Name(), "PUMP");
    EXPECT_EQ(son->PartData()->Property(), "spare");
    EXPECT_EQ(son->PartData()->Origin(), PnGePoint(1, 2, 0));
    EXPECT_EQ(son->Layer(), t.Layer0()) << "a part always lies on layer 0";
    EXPECT_EQ(son->Color(), 3);
    EXPECT_EQ(son->LineWidth(), 0.25);
    EXPECT_EQ(son->DetailScale(), 0.5);
    EXPECT_EQ(son->Matrix()(0, 2), 5.0);

    // A second instance of the same part data, inside the first.
    PnDbPart* inner = Son(son, nullptr);
    ASSERT_NE(inner, nullptr);
    PnDbPart* shared = Son(top, inner->PartData());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->PartData(), inner->PartData());
    EXPECT_TRUE(son->PartData()->EntList(13)->Find(inner));
}

TEST(FactoryInstance, PartsThatPlaceNothingOrThemselvesAreRefused) {
    pntest::TestModel t;
    PnDbPart* top = t.model.TopPart();
    PnDbPart* son = Son(top, nullptr);
    ASSERT_NE(son, nullptr);
    PnDbPart* grandson = Son(son, nullptr);
    ASSERT_NE(grandson, nullptr);
    // The second row is all zero, so the determinant is 1 * 0 - 0 * 0 = 0 and the matrix has no
    // inverse.
    const PnGeMatrix flat(1, 0, 0, 0, 0, 0);
    const PnGeMatrix nan(kNaN, 0, 0, 0, 1, 0);
    struct Case {
        const char* what;
        PnDbPart* into;
        PnDbPartData* data;
        PnGeMatrix m;
        double detail;
        PnGePoint origin;
    };
    // The last three rows would close a loop: son already holds grandson, so son's part data
    // inside grandson would nest son > grandson > son without end.
    const Case cases[] = {
        {"no part", nullptr, nullptr, PnGeMatrix(), 1.0, PnGePoint()},
        {"singular placement", top, nullptr, flat, 1.0, PnGePoint()},
        {"NaN placement", top, nullptr, nan, 1.0, PnGePoint()},
        {"NaN detail scale", top, nullptr, PnGeMatrix(), kNaN, PnGePoint()},
        {"NaN origin", top, nullptr, PnGeMatrix(), 1.0, PnGePoint(kNaN, 0, 0)},
        {"its own part data", son, son->PartData(), PnGeMatrix(), 1.0, PnGePoint()},
        {"a part data placing it", grandson, son->PartData(), PnGeMatrix(), 1.0, PnGePoint()},
        {"the top one inside", son, top->PartData(), PnGeMatrix(), 1.0, PnGePoint()},
    };
    for (const Case& c : cases) {
        const int before = t.model.TopPart()->PartData()->OrderList()->GetCount();
        EXPECT_EQ(Son(c.into, c.data, c.m, c.detail, c.origin), nullptr) << c.what;
        EXPECT_EQ(t.model.TopPart()->PartData()->OrderList()->GetCount(), before) << c.what;
    }
    // Placements into son do not show in top's count, so son's own list must still hold just the
    // grandson.
    EXPECT_EQ(son->PartData()->EntList(13)->GetCount(), 1);
}

// Global because the reader is registered as a plain function pointer, which carries no state; the
// test zeroes it before its first load.
int gvReads = 0;

void ReadCompound(const char*, PnDbModel*) {
    ++gvReads;
}

TEST(FactoryInstance, LoadedLibrariesAreBorrowedAndHeldPartsAreNotReadAgain) {
    pntest::TestModel t;
    t.model.SetFileName((pntest::TestFolder() / "drawing.mdw").string());
    const std::string file = pntest::WriteFile("valves.sym", "library");
    const pntest::CompoundReader reader(&ReadCompound);
    ASSERT_TRUE(reader.registered);
    char path[512];
    std::snprintf(path, sizeof path, "%s", file.c_str());
    gvReads = 0;
    auto* lib = static_cast<PnDbModel*>(gpFileIO->LoadSymLib(path, 0));
    ASSERT_NE(lib, nullptr);
    ASSERT_NE(lib->SymDefTable(), nullptr);
    EXPECT_EQ(lib->SymDefTable()->Path(), file);
    EXPECT_EQ(lib->SymDefTable()->IsExternal(), 1) << "its definitions are borrowed";
    gpDbSystem->SetCurModel(&t.model);
    {
        // The delete stays inside this scope so that lib is current while it is destroyed;
        // afterwards t.model must be current again, as the later CurModel check expects.
        PnDbCurrentModel current(lib);
        delete lib;
    }

    PnDbModel* held = gpDbSystem->CreateExternalPart(file, 1);
    ASSERT_EQ(t.model.AddExternPart(held), 1);
    EXPECT_EQ(gpFileIO->LoadPart(file, 0), held);
    // Counted since the reset, so LoadSymLib, CreateExternalPart and this LoadPart together make
    // one read.
    EXPECT_EQ(gvReads, 1) << "a held part is not read again";
    auto* fresh = static_cast<PnDbModel*>(gpFileIO->LoadPart(file, 1));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, held) << "a reload reads anew";
    EXPECT_EQ(gvReads, 2);
    EXPECT_EQ(gpDbSystem->CurModel(), &t.model);
    {
        // The test deletes fresh itself, whereas held was handed to t.model and is not deleted
        // here.
        PnDbCurrentModel current(fresh);
        delete fresh;
    }
}

} // namespace
