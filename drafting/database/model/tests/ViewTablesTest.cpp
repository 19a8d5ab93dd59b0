/*
 * Stores coordinate system, view and viewport tables in the mdb form and in the archive form,
 * reads them back into fresh objects and compares the values. The 3D flag of the test model
 * decides whether an archive carries z, while the mdb form keeps z even in a 2D model. The flag
 * therefore has to be set before an archive is written, although the archive helpers are not
 * passed a model. Tests build their own models and share no state, and the table tests for views
 * and viewports end by checking that cut-off mdb data is refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "pnstore/PnDbViewTables.h"

namespace {

// Exact comparison without a tolerance: stored coordinates have to come back unchanged.
bool Same(const PnGePoint& a, const PnGePoint& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool Same(const PnGeVector& a, const PnGeVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The cast holds as long as the table contains UCS records alone. A name that is not found gives
// null, so callers assert on the result before they use it.
PnDbUCSTableRecord* Ucs(const PnDbUCSTable& t, const char* name) {
    return static_cast<PnDbUCSTableRecord*>(t.GetAt(name));
}

// Axes that are not perpendicular are made so when they are stored, and the
// write says so; perpendicular ones are stored as they are.
TEST(UcsTable, AxesAreMadePerpendicularAndSaid) {
    struct Case {
        PnGeVector x, y;
        PnGeVector wantX, wantY;
        short changed;
    };
    // In the second row X (2,0,0) is scaled to (1,0,0), and Y (3,4,0) loses its part along X,
    // leaving (0,4,0), which scales to (0,1,0). In the fourth row Y is parallel to X and nothing
    // would be left, yet a perpendicular Y is still expected. The last row is already
    // perpendicular, so its lengths 2 and 3 are kept and 0 is returned.
    for (const Case& c : {
             Case{{1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, 1},
             Case{{2, 0, 0}, {3, 4, 0}, {1, 0, 0}, {0, 1, 0}, 1},
             Case{{0, 0, 3}, {0, 1, 1}, {0, 0, 1}, {0, 1, 0}, 1},
             Case{{1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1},
             Case{{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, 0},
             Case{{0, 2, 0}, {-3, 0, 0}, {0, 2, 0}, {-3, 0, 0}, 0},
         }) {
        // A new record is made for each row because the call changes the axes in place.
        PnDbUCSTableRecord r(nullptr, "U", PnGePoint(1, 2, 3), c.x, c.y);
        const short changed = r.MakeAxesPerpendicular();
        if (c.x.LengthSqr() == 0.0) {
            // Nothing is skew to a null axis: kept.
            EXPECT_EQ(changed, 0);
            continue;
        }
        EXPECT_EQ(changed, c.changed);
        // Scaling to unit length may round, hence the small tolerance here.
        EXPECT_NEAR(r.XDir().x, c.wantX.x, 1e-12);
        EXPECT_NEAR(r.XDir().y, c.wantX.y, 1e-12);
        EXPECT_NEAR(r.XDir().z, c.wantX.z, 1e-12);
        EXPECT_NEAR(r.YDir().x, c.wantY.x, 1e-12);
        EXPECT_NEAR(r.YDir().y, c.wantY.y, 1e-12);
        EXPECT_NEAR(r.YDir().z, c.wantY.z, 1e-12);
    }

    pntest::TestModel tm;
    PnDbUCSTable& t = *tm.model.UCSTable();
    // A new model already has the "__GL" system in its table but no current record.
    ASSERT_NE(Ucs(t, "__GL"), nullptr);
    EXPECT_EQ(t.CurRecord(), nullptr);
    t.Add(new PnDbUCSTableRecord(nullptr, "SKEW", PnGePoint(5, 6, 7), PnGeVector(1, 0, 0),
                                 PnGeVector(1, 1, 0)));
    t.SetCurRecord("SKEW");
    std::string problems;
    const std::string mdb = pntest::WriteMdb(t, &tm.model, &problems);
    EXPECT_NE(problems.find("not perpendicular"), std::string::npos) << problems;
    pntest::TestModel other;
    PnDbUCSTable back;
    pntest::ReadMdb(back, mdb, &other.model);
    ASSERT_NE(Ucs(back, "SKEW"), nullptr);
    // Exact comparison works here: (1,1,0) less its part along X is (0,1,0) without rounding.
    EXPECT_TRUE(Same(Ucs(back, "SKEW")->YDir(), PnGeVector(0, 1, 0)));
    EXPECT_TRUE(Same(Ucs(back, "SKEW")->Origin(), PnGePoint(5, 6, 7)));
    // The current record is restored as the new table's own record, not as a pointer into the
    // table that was written.
    EXPECT_EQ(back.CurRecord(), Ucs(back, "SKEW"));
    EXPECT_EQ(back.RecordList()->GetCount(), 2);
    // The archive form too, in a 3D model.
    other.model.Set3DFlag(1);
    // The record that was read is already perpendicular. It is skewed again so that the archive
    // write has something to correct and report.
    Ucs(back, "SKEW")->SetYDir(PnGeVector(1, 1, 0));
    const std::string ar = pntest::WriteArchive(back);
    EXPECT_NE(back.SaveReport().ProblemReport().find("not perpendicular"), std::string::npos);
    PnDbUCSTable fromArchive;
    pntest::ReadArchive(fromArchive, ar);
    ASSERT_NE(Ucs(fromArchive, "SKEW"), nullptr);
    EXPECT_TRUE(Same(Ucs(fromArchive, "SKEW")->YDir(), PnGeVector(0, 1, 0)));
    EXPECT_TRUE(Same(Ucs(fromArchive, "SKEW")->Origin(), PnGePoint(5, 6, 7)));
    pntest::ExpectCutsRefused<PnDbUCSTable>(mdb, true, &other.model, 3);
}

TEST(UcsTable, GlobalSystemAddedOnlyWhenMissing) {
    pntest::TestModel tm;
    PnDbUCSTable without;
    without.Add(new PnDbUCSTableRecord(nullptr, "A"));
    PnDbUCSTable with;
    with.Init("");
    // The first table holds just "A" and must gain one record on reading; the second got its
    // global system from Init and must not gain another.
    for (PnDbUCSTable* t : {&without, &with}) {
        PnDbUCSTable back;
        pntest::ReadMdb(back, pntest::WriteMdb(*t, &tm.model), &tm.model);
        // The source is counted after it was written, so a write that added the missing record to
        // the source itself would fail here as well.
        EXPECT_EQ(back.RecordList()->GetCount(),
                  t->RecordList()->GetCount() + (t == &with ? 0 : 1));
        ASSERT_NE(Ucs(back, "__GL"), nullptr);
        EXPECT_TRUE(Same(Ucs(back, "__GL")->XDir(), PnGeVector::kXAxis));
        PnDbUCSTable fromArchive;
        pntest::ReadArchive(fromArchive, pntest::WriteArchive(*t));
        EXPECT_NE(Ucs(fromArchive, "__GL"), nullptr);
        EXPECT_EQ(fromArchive.RecordList()->GetCount(), back.RecordList()->GetCount());
    }
}

TEST(ViewTable, RecordsInBothFormsAndTwoDimensionalArchives) {
    pntest::TestModel tm;
    // The two clips, the two flags, and height and width hold different values, so a pair stored
    // or read in swapped order is noticed.
    PnDbViewTableRecord v(nullptr, "FRONT", PnGePoint(1, 2, 3), PnGePoint(4, 5, 6),
                          PnGeVector(0, -1, 0), 15.0, 50.0, 2.0, -3.0, 297.0, 420.0, 1, 2, 5);
    auto check = [](const PnDbViewTableRecord& b, bool withZ) {
        EXPECT_EQ(b.Name(), "FRONT");
        EXPECT_TRUE(Same(b.Center(), PnGePoint(1, 2, withZ ? 3 : 0)));
        EXPECT_TRUE(Same(b.Target(), PnGePoint(4, 5, withZ ? 6 : 0)));
        // A 2D archive leaves z as the reader had it (the z axis).
        EXPECT_TRUE(Same(b.Dir(), PnGeVector(0, -1, withZ ? 0 : 1)));
        EXPECT_EQ(b.Twist(), 15.0);
        EXPECT_EQ(b.LensLength(), 50.0);
        EXPECT_EQ(b.FrontClip(), 2.0);
        EXPECT_EQ(b.BackClip(), -3.0);
        EXPECT_EQ(b.Height(), 297.0);
        EXPECT_EQ(b.Width(), 420.0);
        EXPECT_EQ(b.Flag(), 1);
        EXPECT_EQ(b.Flag2(), 2);
        EXPECT_EQ(b.ViewMode(), 5);
    };
    PnDbViewTableRecord fromMdb;
    // The model is still 2D here, yet z is expected back from the mdb form.
    pntest::ReadMdb(fromMdb, pntest::WriteMdb(v, &tm.model), &tm.model);
    check(fromMdb, true);
    // A 2D model's archive holds x and y only: 16 bytes a point less 8.
    const std::string flat = pntest::WriteArchive(v);
    tm.model.Set3DFlag(1);
    const std::string deep = pntest::WriteArchive(v);
    // Centre, target and direction each gain one 8-byte z, 24 bytes together.
    EXPECT_EQ(deep.size() - flat.size(), 3u * 8u);
    // The flag goes back so that the flat bytes are read under the setting they were written with.
    tm.model.Set3DFlag(0);
    PnDbViewTableRecord fromArchive;
    pntest::ReadArchive(fromArchive, flat);
    check(fromArchive, false);
    std::unique_ptr<PnDbViewTableRecord> copy(static_cast<PnDbViewTableRecord*>(v._Copy()));
    check(*copy, true);

    PnDbViewTable t;
    // v lives on the stack, so the table is given a heap copy and not the address of v.
    t.Add(static_cast<PnDbViewTableRecord*>(v._Copy()));
    t.SetCurRecord("FRONT");
    const std::string mdb = pntest::WriteMdb(t, &tm.model);
    PnDbViewTable back;
    pntest::ReadMdb(back, mdb, &tm.model);
    ASSERT_EQ(back.RecordList()->GetCount(), 1);
    EXPECT_EQ(back.CurRecord(), nullptr) << "no current view is stored";
    pntest::ExpectCutsRefused<PnDbViewTable>(mdb, true, &tm.model, 3);
    // A view whose numbers are not finite is refused.
    std::string nan = pntest::WriteMdb(v, &tm.model);
    // Counted from the end, this skips 4 bytes and six 8-byte numbers and overwrites the first of
    // those six. The explicit length 8 is needed because the literal starts with zero bytes and
    // would otherwise make an empty string.
    nan.replace(nan.size() - 4 - 6 * 8, 8, std::string("\0\0\0\0\0\0\xf8\x7f", 8));
    PnDbViewTableRecord bad;
    EXPECT_THROW(pntest::ReadMdb(bad, nan, &tm.model), PnArchiveException);
}

TEST(VPortTable, ActiveViewportAndRoundTrip) {
    pntest::TestModel tm;
    PnDbVPortTable& t = *tm.model.VPortTable();
    ASSERT_EQ(t.RecordList()->GetCount(), 1);
    auto* active = static_cast<PnDbVPortTableRecord*>(t.CurRecord());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Name(), "*ACTIVE");
    EXPECT_EQ(active->ViewHeight(), 297.0);
    EXPECT_EQ(active->ZoomPerc(), 100);
    EXPECT_EQ(active->Flag(), 64);
    EXPECT_EQ(active->Aspect(), 1.9075757575758);
    // The centre follows from height and aspect: 297 * 1.90757... is 566.55 wide, and half of each
    // side gives 283.275 and 148.5.
    EXPECT_TRUE(Same(active->Center(), PnGePoint(283.275, 148.5, 0)));
    double snap[2] = {};
    active->GetSnapDist(snap);
    EXPECT_EQ(snap[1], 10.0);

    // Unequal values within and between the pairs show up a swap of x and y or of grid and snap.
    const double grid[2] = {2.5, 7.5};
    active->SetGridDist(grid);
    const double snapTo[2] = {1.0, 3.0};
    active->SetSnapDist(snapTo);
    active->SetSnapRot(30.0);
    active->SetSnapStyle(2);
    // The direction lies wholly along z, so a 2D archive loses all of it and the reader's own
    // (0,0,1) remains.
    active->SetViewDir(PnGeVector(0, 0, -1));
    auto check = [](const PnDbVPortTable& back, bool withZ) {
        ASSERT_EQ(back.RecordList()->GetCount(), 1);
        // Unlike the view table, this one must bring its current record back.
        auto* a = static_cast<PnDbVPortTableRecord*>(back.CurRecord());
        ASSERT_NE(a, nullptr);
        double g[2] = {};
        double s[2] = {};
        a->GetGridDist(g);
        a->GetSnapDist(s);
        EXPECT_EQ(g[0], 2.5);
        EXPECT_EQ(g[1], 7.5);
        EXPECT_EQ(s[0], 1.0);
        EXPECT_EQ(s[1], 3.0);
        EXPECT_EQ(a->SnapRot(), 30.0);
        EXPECT_EQ(a->SnapStyle(), 2);
        EXPECT_EQ(a->LensLength(), 50.0);
        EXPECT_EQ(a->FastZoom(), 1);
        EXPECT_TRUE(Same(a->ViewDir(), PnGeVector(0, 0, withZ ? -1 : 1)));
        EXPECT_TRUE(Same(a->UR(), PnGePoint(1, 1, 0)));
    };
    const std::string mdb = pntest::WriteMdb(t, &tm.model);
    PnDbVPortTable fromMdb;
    pntest::ReadMdb(fromMdb, mdb, &tm.model);
    check(fromMdb, true);
    PnDbVPortTable fromArchive;
    pntest::ReadArchive(fromArchive, pntest::WriteArchive(t));
    check(fromArchive, false);
    pntest::ExpectCutsRefused<PnDbVPortTable>(mdb, true, &tm.model, 5);
}

} // namespace
