// The label and the leader as entities: flags a label never shows, text
// moves, the leader's alignment after transforms and stretches, records in
// every form and the refusal of leader counts that do not fit.
#include <memory>

#include "DimAnnotFixture.h"
#include "RubberShown.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimVar.h"

namespace {

using pntest::DimForm;
using pntest::P;

class DimLabel : public pntest::AnnotDims {
protected:
    // The centre lies at the origin, so after a move the first point equals the displacement. The
    // flags are parameters so that a test can ask for what a label has to drop.
    std::unique_ptr<PnDbLabelDim> Label(short commas = 0, short showUnit = 0) {
        auto d = std::make_unique<PnDbLabelDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("A"),
                                                static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                Block(211), commas, showUnit, 0, 1, 1, 0, P(0, 0),
                                                P(30, 10), P(12, 9));
        Plain(*d).SetRadius(5);
        return d;
    }
    // The count comes from the list, so a test can also ask for a leader of one point. The points
    // must be copied by the leader, as v ends with this method. No layout is run here; a test that
    // reads the text box transforms the leader first.
    std::unique_ptr<PnDbLeaderDim> Leader(std::initializer_list<PnGePoint> pts, bool text = true) {
        const std::vector<PnGePoint> v(pts);
        auto d = std::make_unique<PnDbLeaderDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, text ? Text("NOTE") : nullptr,
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Block(215), 0, 0, 0, 1, 1,
            static_cast<short>(v.size()), v.data(), 3);
        Plain(*d);
        return d;
    }
};

TEST_F(DimLabel, LabelClearsSeparatorsAndUnitAndMovesItsText) {
    auto d = Label(1, 1);
    // Both flags were passed as 1 to the constructor, so zero here shows that the label itself
    // drops them.
    EXPECT_EQ(d->LocalFlags() & (PnDbDimension::kCommas | PnDbDimension::kShowUnit), 0u);
    const int mode = gpDimVar->LabelMode;
    for (const int labelMode : {0, 1}) {
        gpDimVar->LabelMode = labelMode;
        // Each mode gets a new label, because the move below changes the points for good.
        auto l = Label();
        const PnGePoint box0 = l->Text()->box[0];
        short c = 0;
        // The pick (7, 4) takes the centre from the origin to (0, 4) in mode 0 and to (7, 0) in
        // mode 1, while the third point goes to the pick itself.
        l->MoveTextLine(P(7, 4), 0, c);
        // Mode 0 slides vertically, otherwise horizontally.
        const PnGePoint want = labelMode ? P(7, 0) : P(0, 4);
        EXPECT_TRUE(l->FirstPt().IsEqualTo(want, 1e-12)) << labelMode;
        EXPECT_TRUE(l->ThirdPt().IsEqualTo(P(7, 4), 1e-12));
        // The text box has to shift by the centre's own displacement, not by the full way to the
        // pick.
        EXPECT_TRUE(l->Text()->box[0].IsEqualTo(box0 + (want - P(0, 0)), 1e-12));
        // The rubber band puts both points back.
        l->MoveTextLineMotion(P(20, 20), 0);
        EXPECT_TRUE(l->FirstPt().IsEqualTo(want, 1e-12));
        EXPECT_TRUE(l->ThirdPt().IsEqualTo(P(7, 4), 1e-12));
    }
    // LabelMode is global. The loop checks with EXPECT, which carries on after a failure, so this
    // line still puts the old value back.
    gpDimVar->LabelMode = mode;
    // A transform lays the text out about the moved centre.
    d->_Xform(PnGeMatrix::Translation(PnGeVector(10, 5, 0)) * PnGeMatrix::Scaling(2, P(0, 0)));
    // The right-hand factor applies first: scaling leaves the centre at the origin and the move
    // then brings it to (10, 5). In the other order it would end at (20, 10).
    EXPECT_TRUE(d->FirstPt().IsEqualTo(P(10, 5), 1e-12));
    EXPECT_NEAR(d->Text()->position.x, 10 - d->Text()->width / 2, 1e-12);
    EXPECT_NEAR(d->Text()->position.y, 5 - d->Text()->height / 2, 1e-12);
}

TEST_F(DimLabel, TheRubberBandShowsTheGeometryWithoutTheTextBox) {
    PnRubberband band;
    PnRubberband* const saved = gpRubberband;
    // The global pointer is aimed at a local band so that the test can count what the label shows.
    gpRubberband = &band;
    const int mode = gpDimVar->LabelMode;
    gpDimVar->LabelMode = 0;
    auto l = Label();
    (void)pntest::RubberTaken(band);
    l->MoveTextLineMotion(P(3, 6), 0);
    // The take before the motion was thrown away, so that this one holds what the motion itself
    // put into the band.
    const auto shown = pntest::RubberTaken(band);
    // What the label shows with its centre at (0, 6) and its knee at the cursor.
    auto moved = Label();
    moved->SetFirstPt(P(0, 6));
    moved->SetThirdPt(P(3, 6));
    PnGeLine lines[20];
    PnGeArc arcs[20];
    int nl = 0, na = 0;
    short e1 = 0, e2 = 0;
    PnPtrList others;
    moved->EnqDim(&nl, &na, lines, arcs, others, e1, e2, 0);
    // Only the number of items is compared, not their shapes; a text box in the band would show up
    // as a surplus.
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(nl + na + others.GetCount()));
    // The list holds plain pointers, so the test deletes the entities that EnqDim put there.
    for (POSITION q = others.GetHeadPosition(); q;)
        delete static_cast<PnGeEntity*>(others.GetNext(q));
    EXPECT_TRUE(l->FirstPt().IsEqualTo(P(0, 0), 1e-12));
    gpDimVar->LabelMode = mode;
    // The global has to let go of band before this function ends, or it would point at a dead
    // object.
    gpRubberband = saved;
}

TEST_F(DimLabel, RecordsInEveryForm) {
    const struct {
        DimForm f;
        // A label takes 2 bytes and three points: 2 + 3 * 16 = 50 flat, 2 + 3 * 24 = 74 with z. A
        // leader has a 2-byte count, its points and a 2-byte alignment: 2 + 48 + 2 = 52, or 2 + 72
        // + 2 = 76.
        std::size_t label, leader; // a three-point leader
    } cases[] = {{DimForm::Archive2D, 50, 52},
                 {DimForm::Archive3D, 74, 76},
                 {DimForm::Mdb, 74, 76},
                 {DimForm::Undo, 50, 52}};
    for (const auto& c : cases) {
        auto l = Label();
        l->SetXyType(2);
        // The height 4 tells the forms apart: the 74-byte ones must bring it back, the 50-byte
        // ones read it as 0.
        l->SetSecondPt(P(30, 10, 4));
        std::size_t own = 0;
        std::string bytes = Record(*l, c.f, &own);
        EXPECT_EQ(own, c.label) << static_cast<int>(c.f);
        PnDbLabelDim lb;
        ReadBack(lb, bytes, c.f);
        EXPECT_EQ(lb.XyType(), 2);
        EXPECT_EQ(lb.SecondPt().z, c.label == 74 ? 4.0 : 0.0);

        auto d = Leader({P(0, 0), P(5, 5, 2), P(12, 5)});
        // A new leader starts with 3, so a 1 after reading can only come from the record.
        d->SetAlignment(1);
        bytes = Record(*d, c.f, &own);
        EXPECT_EQ(own, c.leader) << static_cast<int>(c.f);
        PnDbLeaderDim back;
        ReadBack(back, bytes, c.f);
        EXPECT_EQ(back.No(), 3);
        EXPECT_EQ(back.Alignment(), 1);
        EXPECT_TRUE(back.GetPt(2).IsEqualTo(P(12, 5), 1e-12));
    }
    // Before 2.3 the archive holds no alignment; a read keeps the leader's.
    auto d = Leader({P(0, 0), P(5, 5)});
    // Set to something other than a new leader's 3, so that the check at the end can tell a kept
    // value from one read.
    d->SetAlignment(1);
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        d->WriteOwn(ar, false, false);
    }
    // Two bytes of count and two flat points make 34; a stored alignment would make it 36.
    EXPECT_EQ(file.Bytes().size(), 2u + 2 * 16);
    const std::string bytes = file.Bytes();
    PnMemFile in(bytes.data(), bytes.size());
    PnArchive ar(&in, PnArchive::load);
    PnDbLeaderDim back;
    back.ReadOwn(ar, false, false);
    EXPECT_EQ(back.No(), 2);
    EXPECT_EQ(back.Alignment(), 3);
}

// Models before 2.3 kept a leader's alignment only in its text style: the
// one its style record names for leaders, or the one of its own block.
TEST_F(DimLabel, OlderModelsTakeTheLeadersAlignmentFromItsTextStyle) {
    // The record written by hand below has two doubles to a point, so the model has to be flat.
    tm.model.Set3DFlag(0);
    auto* left = new PnDbTextStyleTableRecord(nullptr, "LEFT");
    left->SetFontNames("roman.vf", "");
    left->SetAdjust(1);
    tm.model.TextStyleTable()->Add(left);
    PnDbDimStyleTableRecord* standard = tm.model.DimStyleTable()->Style("STANDARD");
    standard->SetTextStyle(15, left);
    using I16 = std::int16_t;
    using I32 = std::int32_t;
    // Builds an old record by hand in reading order: entity part, text marker, the dimension part
    // the caller supplies, then count and points without an alignment. The version is set before
    // the read and put back to 3.00 after it.
    const auto read = [&](const char* version, const auto& dimensionPart) {
        tm.model.SetVersion(version);
        PnMemFile file;
        {
            PnArchive ar(&file, PnArchive::store);
            PnDbLeaderDim bare;
            // The qualified call writes the entity part alone, without what the leader would add.
            bare.PnDbEntity::Serialize(ar);
            ar << static_cast<std::uint16_t>(0); // no text
            dimensionPart(ar);
            ar << I16{2} << 0.0 << 0.0 << 8.0 << 5.0;
        }
        auto back = std::make_unique<PnDbLeaderDim>();
        pntest::ReadDim(*back, file.Bytes(), DimForm::Archive2D, tm.model);
        tm.model.SetVersion("3.00");
        return back;
    };
    // 2.0 to 2.3, the style record shared.
    auto shared = read("2.1", [&](PnArchive& ar) { ar << std::uint32_t{0} << standard->Handle(); });
    EXPECT_EQ(shared->TableRecord(), standard);
    // The record holds no alignment, so this 1 comes from LEFT, by way of entry 15 of the style
    // record.
    EXPECT_EQ(shared->Alignment(), 1);
    EXPECT_EQ(shared->No(), 2);
    // Before 2.0, a block of its own naming the text style.
    auto own = read("1.8", [&](PnArchive& ar) {
        // Every value is written in a fixed type, because the reader takes the fields by width and
        // order; one wrong type would shift all that follows. The checks below rest on the handle
        // of LEFT.
        ar << I32{-1} << std::uint16_t{15} << 1.0 << I16{2} << 0.5 << 1.0 << I16{0} << I16{1}
           << I16{1} << 5.0 << 10.0 << 1.0 << I16{1} << I16{1} << I16{0} << I16{0} << 3.0 << 0.5
           << left->Handle() << I16{2} << 0.0;
        for (int i = 0; i < 20; ++i)
            ar << I16{1};
        ar << I32{0} << I16{3};
    });
    EXPECT_EQ(own->TextStyle(), left);
    EXPECT_EQ(own->Alignment(), 1);
    // The height too is taken from the style that the block names.
    EXPECT_EQ(own->TextHeight(), left->Height());
    // From 2.3 the leader's own value stands.
    left->SetAdjust(3);
    auto d = Leader({P(0, 0), P(5, 5), P(12, 5)});
    // LEFT now says 3 and the leader 1, so reading back 1 shows that the record's value wins over
    // the style.
    d->SetAlignment(1);
    PnDbLeaderDim current;
    pntest::ReadDim(current, pntest::WriteDim(*d, DimForm::Archive2D, tm.model), DimForm::Archive2D,
                    tm.model);
    EXPECT_EQ(current.Alignment(), 1);
    // Written for a 2.1 model, the alignment travels in the style the
    // block carries, not in the table's style it names.
    d->SetTextStyle(left);
    // The version has to hold for both the writing and the reading, as each depends on it.
    tm.model.SetVersion("2.1");
    PnDbLeaderDim older;
    pntest::ReadDim(older, pntest::WriteDim(*d, DimForm::Archive2D, tm.model), DimForm::Archive2D,
                    tm.model);
    tm.model.SetVersion("3.00");
    EXPECT_EQ(older.Alignment(), 1);
    EXPECT_EQ(older.No(), 3);
    // Writing the older form must not alter the shared style, which other entities may use.
    EXPECT_EQ(left->Adjust(), 3);
}

TEST_F(DimLabel, LeaderCountsThatDoNotFitAreRefused) {
    for (const DimForm f : pntest::kForms) {
        auto d = Leader({P(0, 0), P(5, 5), P(12, 5)});
        std::size_t own = 0;
        const std::string good = Record(*d, f, &own);
        // The leader's own part ends the record and begins with the 2-byte count, so this is where
        // the count lies.
        const std::size_t at = good.size() - own;
        // 0 and 1 are too few for a line, 7 is one more than a leader holds, -1 tests the sign and
        // 32767 the largest short.
        for (const short n : {short(0), short(1), short(7), short(-1), short(32767)}) {
            std::string bad = good;
            bad.replace(at, 2, std::string(reinterpret_cast<const char*>(&n), 2));
            // Room behind the count for the points it claims.
            bad += std::string(24 * 8, '\0');
            PnDbLeaderDim back;
            // The padding would feed a count of 7 to the end, so the exception has to come from
            // the check of the count.
            EXPECT_THROW(ReadBack(back, bad, f), PnArchiveException) << n;
            EXPECT_EQ(back.No(), 0) << n;
        }
        PnDbLeaderDim back;
        // Here the count is good and the data ends five bytes early, which has to throw as well.
        EXPECT_THROW(ReadBack(back, good.substr(0, good.size() - 5), f), PnArchiveException);
    }
    // Counts out of range from the program side: clamped or ignored.
    const PnGePoint seven[7] = {};
    PnDbLeaderDim many(nullptr, 1, nullptr, 0.0, 1.0, nullptr, nullptr,
                       static_cast<PnDbDimStyleTableRecord*>(nullptr), Block(215), 0, 0, 0, 1, 1, 7,
                       seven, 3);
    EXPECT_EQ(many.No(), 6);
    auto d = Leader({P(0, 0), P(5, 5), P(12, 5)});
    // Unlike the constructor, which cut seven points down to six, this call is ignored and the old
    // three points stay.
    d->Set(6, seven);
    EXPECT_EQ(d->No(), 3);
    const PnGePoint five[5] = {P(0, 0), P(1, 1), P(2, 1), P(3, 1), P(4, 1)};
    d->Set(5, five);
    EXPECT_EQ(d->No(), 5);
    // Index 9 lies past the five points and must still give a usable point. The tolerance of 0.5
    // rules out all but the origin, since the next point is 1.4 away.
    EXPECT_TRUE(d->GetPt(9).IsEqualTo(P(0, 0), 0.5));
    auto one = Leader({P(3, 3)});
    // One point makes no landing to take a direction from; the transform only has to get through,
    // and the stretch reports 0.
    one->_Xform(PnGeMatrix::Translation(PnGeVector(1, 0, 0)));
    EXPECT_EQ(one->_Stretch(1, PnGeVector(1, 0, 0), nullptr), 0);
}

TEST_F(DimLabel, LeaderAlignmentFollowsTheLanding) {
    const struct {
        const char* what;
        PnGePoint a, b;
        short align;
    } cases[] = {
        {"landing right", P(5, 5), P(12, 5), 3},
        {"landing left", P(5, 5), P(-2, 5), 1},
        {"landing up", P(5, 5), P(5, 12), 3},
        {"landing down", P(5, 5), P(5, -2), 1},
    };
    for (const auto& c : cases) {
        auto d = Leader({P(0, 0), c.a, c.b});
        // Starting from the opposite value makes a transform that leaves the alignment alone fail.
        d->SetAlignment(c.align == 3 ? 1 : 3);
        d->_Xform(PnGeMatrix::Translation(PnGeVector(2, 1, 0)));
        EXPECT_EQ(d->Alignment(), c.align) << c.what;
        // The text is anchored at box corner 1 for alignment 3 and at corner 0 for alignment 1.
        EXPECT_TRUE(d->Text()->position.IsEqualTo(d->Text()->box[c.align == 3 ? 1 : 0], 1e-12))
            << c.what;
    }
    // A mirror turns a right landing into a left one.
    auto d = Leader({P(0, 0), P(5, 5), P(12, 5)});
    // The landing from (5, 5) to (12, 5) becomes (-5, 5) to (-12, 5).
    d->_Xform(PnGeMatrix::Mirroring(PnGeLine(P(0, 0), P(0, 10))));
    EXPECT_EQ(d->Alignment(), 1);
    EXPECT_TRUE(d->GetPt(2).IsEqualTo(P(-12, 5), 1e-12));
}

TEST_F(DimLabel, LeaderSnapsToItsSegments) {
    auto d = Leader({P(0, 0), P(5, 5), P(12, 5)});
    PnGeMatrix id;
    id.SetToIdentity();
    // End points (mode bit 0) of either segment; far off, nothing.
    const struct {
        PnGePoint cursor, want;
        short found;
    } cases[] = {{P(0.2, 0.1), P(0, 0), 1},
                 {P(11.8, 5.1), P(12, 5), 1},
                 {P(5.1, 4.8), P(5, 5), 1},
                 {P(40, 40), P(40, 40), 0}};
    for (const auto& c : cases) {
        // The first point carries the cursor in and the snapped point out, so a miss has to leave
        // it as it was.
        PnGePoint pts[2] = {c.cursor, c.cursor};
        // The distance starts huge in each case, so that a find is not turned down for being
        // farther than an earlier one. The near cursors lie about 0.22 from their end points,
        // within the 0.5 passed on.
        double dist = 1e9;
        int kind = 0;
        EXPECT_EQ(d->Osnap(id, pts, 1, 0.5, dist, kind), c.found) << c.cursor.x;
        EXPECT_TRUE(pts[0].IsEqualTo(c.want, 1e-9)) << c.cursor.x;
    }
    // The same cursor found the first end point above; only the mode bit differs.
    PnGePoint pts[2] = {P(0.2, 0.1), P(0.2, 0.1)};
    double dist = 1e9;
    int kind = 0;
    EXPECT_EQ(d->Osnap(id, pts, 1 << 3, 0.5, dist, kind), 0) << "no mode the leader offers";
}

TEST_F(DimLabel, StretchingTheLandingEndTakesTheText) {
    auto d = Leader({P(0, 0), P(5, 5), P(12, 5)});
    d->_Xform(PnGeMatrix::Translation(PnGeVector(0, 0, 0)));
    // The length of the text box before the stretch, which the rebuilt box must keep.
    const double L = d->Text()->box[0].DistanceTo(d->Text()->box[1]);
    // The mask has one bit for each point: 4 is bit 2, so only point 2 moves, from (12, 5) to (15,
    // 9).
    ASSERT_EQ(d->_Stretch(4, PnGeVector(3, 4, 0), nullptr), 1);
    EXPECT_TRUE(d->GetPt(1).IsEqualTo(P(5, 5), 1e-12));
    EXPECT_TRUE(d->GetPt(2).IsEqualTo(P(15, 9), 1e-12));
    // Rebuilt on the new landing, its end beside the landing's end.
    const PnGeVector D = P(15, 9).UnitVector(P(5, 5));
    const PnGeVector N = D.UnitPerpVec();
    const PnGePoint* c = d->Text()->box;
    // Corner 1 lies beside the landing's end at the text offset, and corner 0 one box length from
    // it along the landing.
    EXPECT_TRUE(c[1].IsEqualTo(P(15, 9) - N * d->TextOffset(), 1e-9));
    EXPECT_TRUE(c[0].IsEqualTo(c[1] + D * L, 1e-9));
    EXPECT_EQ(d->Alignment(), 3);
    // A point moved onto one that stays is refused.
    EXPECT_EQ(d->_Stretch(4, PnGeVector(-10, -4, 0), nullptr), 0);
    EXPECT_TRUE(d->GetPt(2).IsEqualTo(P(15, 9), 1e-12));
    // A copy has every point.
    std::unique_ptr<PnDbObject> copy(d->_Copy());
    const auto* back = dynamic_cast<PnDbLeaderDim*>(copy.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->No(), 3);
    EXPECT_TRUE(back->GetPt(2).IsEqualTo(P(15, 9), 1e-12));
}

} // namespace
