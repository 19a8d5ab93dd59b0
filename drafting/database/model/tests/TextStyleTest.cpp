/*
 * Checks the text style record and its table: which values the setters accept, how fonts are found
 * by name or by row, what the searches and the purge answer, and what comes back from the MDB
 * record and the archive. EnterFonts runs before a test relies on font rows, because the expected
 * rows 0 and 1 come from the order it enters the names. The table tests work on the table of a
 * TestModel. For archives they set the version and the current model on both the writing and the
 * reading side, since the layout depends on the version.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnVectorFont.h"

namespace {

// The fonts the tests know: two Latin and two Korean ones, entered once.
void EnterFonts() {
    // The order fixes the rows the tests expect: fastV.vf and stickC.vf are Latin rows 0 and 1,
    // KORdansun.vf and KORgothic.vf Korean rows 0 and 1. Several tests call this in one process,
    // so entering a name again must not move its row.
    GfEnterVectorFont("fastV.vf", 0);
    GfEnterVectorFont("stickC.vf", 0);
    GfEnterVectorFont("KORdansun.vf", 1);
    GfEnterVectorFont("KORgothic.vf", 1);
}

// Gives null for a name the table does not hold, which the purge test relies on.
PnDbTextStyleTableRecord* Style(const PnDbTextStyleTable& t, const char* name) {
    return static_cast<PnDbTextStyleTableRecord*>(t.GetAt(name));
}

TEST(TextStyle, SettersKeepValuesInRange) {
    EnterFonts();
    PnDbTextStyleTableRecord s(nullptr, "S");
    // An angle past the half turn is brought round first: 300 - 360 = -60, which is in range. 100
    // stays out of range, so it is refused and leaves 0.
    EXPECT_EQ(s.SetSlant(300), 1);
    EXPECT_DOUBLE_EQ(s.Slant(), -60.0);
    EXPECT_EQ(s.SetSlant(100), 0);
    EXPECT_EQ(s.Slant(), 0.0);
    // The limit of 85 degrees has the geometric tolerance on top, so half a tolerance over still
    // passes.
    EXPECT_EQ(s.SetSlant(85.0 + gvGeoTol / 2), 1);
    // The answer 0 does not mean that nothing changed: the height becomes the tolerance.
    EXPECT_EQ(s.SetHeight(0), 0);
    EXPECT_EQ(s.Height(), gvGeoTol);
    EXPECT_EQ(s.SetWidth(2.5), 1);
    // The 5 set first shows that a bad alignment falls back to 1 instead of keeping the value
    // before it.
    for (std::int16_t a : {0, 10, -3}) {
        s.SetAdjust(5);
        s.SetAdjust(a);
        EXPECT_EQ(s.Adjust(), 1) << a;
    }
    s.SetBoundType(3);
    s.SetBoundType(6);
    // Unlike the alignment, a refused frame kind leaves the earlier one standing.
    EXPECT_EQ(s.BoundType(), 3);
    // Fonts by name find their row; a Korean name is no Latin font.
    EXPECT_EQ(s.SetEngFont(std::string("STICKC.VF")), 1);
    EXPECT_EQ(s.EngFont(), 1);
    EXPECT_EQ(s.SetEngFont(std::string("KORgothic.vf")), 0);
    // A refused name puts the font back to row 0; the row 1 set above is lost.
    EXPECT_EQ(s.EngFont(), 0);
    EXPECT_EQ(s.SetKorFont(std::string("KORgothic.vf")), 1);
    EXPECT_EQ(s.KorFont(), 1);
    EXPECT_EQ(s.SetKorFont(std::string("fastV.vf")), 0);
    EXPECT_EQ(s.SetKorFont(static_cast<std::int16_t>(gvMaxKORFont)), 0);
    EXPECT_EQ(s.SetEngFont(static_cast<std::int16_t>(-1)), 0);
    EXPECT_EQ(s.SetEngFont(static_cast<std::int16_t>(1)), 1);

    // The arguments run Korean row, Latin row, height, width, fill, slant, character gap, line
    // gap, alignment, frame kind.
    PnDbTextStyleTableRecord a(nullptr, "A", 1, 1, 2.5, 2.0, 1, 10.0, 0.1, 1.2, 5, 2);
    EXPECT_EQ(a.EngFontName(), "stickC.vf");
    EXPECT_EQ(a.KorFontName(), "KORgothic.vf");
    PnDbTextStyleTableRecord b(a);
    EXPECT_EQ(b.Owner(), nullptr);
    EXPECT_EQ(b.IsEqualTo(&a), 1);
    // Equality is loose on the width and tight on the height: 0.00005 more width still matches,
    // 0.0000001 more height does not.
    b.SetWidth(2.00005);
    EXPECT_EQ(b.IsEqualTo(&a), 1);
    b.SetHeight(2.5000001);
    EXPECT_EQ(b.IsEqualTo(&a), 0);
    b.UpdateDataWithDrawScale(2);
    EXPECT_DOUBLE_EQ(b.Width(), 4.0001);
}

TEST(TextStyleTable, DefaultsFindsAndPurge) {
    EnterFonts();
    pntest::TestModel tm;
    PnDbTextStyleTable& t = *tm.model.TextStyleTable();
    ASSERT_NE(t.CurRecord(), nullptr);
    EXPECT_EQ(t.CurRecord()->Name(), "STANDARD");
    PnDbTextStyleTableRecord* standard = Style(t, "STANDARD");
    EXPECT_EQ(standard->Height(), 3.0);
    EXPECT_EQ(standard->LineGap(), 1.0);
    EXPECT_EQ(standard->Fill(), 1);
    EXPECT_EQ(standard->EngFontName(), GfVectorFontName(0, 0));
    EXPECT_NE(Style(t, "EnvTextStyle"), nullptr);
    EXPECT_NE(t.CurRecord(), Style(t, "EnvTextStyle"));

    // The constructor takes the Korean name before the Latin one; FindStyleWithFontName takes the
    // Latin name first.
    auto* kor = new PnDbTextStyleTableRecord(nullptr, "KOR", "KORgothic.vf", "stickC.vf", 5.0, 4.0,
                                             0, 0.0, 0.2, 1.5, 1, 4);
    t.Add(kor);
    EXPECT_EQ(t.FindStyleWithFontName("STICKC.vf", "", -1), kor);
    // The last argument is compared with the fill, which is 0 for this style; -1 accepts either.
    EXPECT_EQ(t.FindStyleWithFontName("stickC.vf", "KORgothic.vf", 0), kor);
    EXPECT_EQ(t.FindStyleWithFontName("stickC.vf", "KORgothic.vf", 1), nullptr);
    EXPECT_EQ(t.FindStyleWithFontName("", "KORgothic.vf", -1), nullptr);
    // This overload takes the frame kind first, and the style was made with 4.
    EXPECT_EQ(t.FindStyleWithFontName(4, "stickC.vf", ""), kor);
    EXPECT_EQ(t.FindStyleWithFontName(3, "stickC.vf", ""), nullptr);
    PnDbTextStyleTableRecord probe(*kor);
    EXPECT_EQ(t.FindSameStyle(&probe), kor);
    probe.SetCharGap(0.3);
    EXPECT_EQ(t.FindSameStyle(&probe), nullptr);
    EXPECT_EQ(t.CopyRecord(&probe), kor) << "a style of the same name serves";

    // A style a dimension style uses stays; an unused one goes.
    t.Add(new PnDbTextStyleTableRecord(nullptr, "UNUSED"));
    auto* dims = tm.model.DimStyleTable()->Style("STANDARD");
    ASSERT_NE(dims, nullptr);
    dims->SetTextStyle(6, kor);
    // KOR is made current so that the purge has to put STANDARD back as the current style.
    t.SetCurRecord("KOR");
    EXPECT_EQ(t.Purge(), 2) << "UNUSED and EnvTextStyle";
    EXPECT_NE(Style(t, "KOR"), nullptr);
    EXPECT_EQ(Style(t, "UNUSED"), nullptr);
    EXPECT_EQ(t.CurRecord(), standard);
}

TEST(TextStyleTable, RoundTripsAndNamesWinOverIndexes) {
    EnterFonts();
    pntest::TestModel tm;
    PnDbTextStyleTable& t = *tm.model.TextStyleTable();
    auto* kor = new PnDbTextStyleTableRecord(nullptr, "STANDARD(DIM)", 1, 1, 2.5, 2.0, 0, 12.0, 0.1,
                                             1.25, 7, 3);
    t.Add(kor);
    t.SetCurRecord("STANDARD(DIM)");
    // Shared by both formats; only the name differs, as the MDB record keeps STANDARD(DIM) and the
    // archive turns it into STD_DIM.
    auto check = [](const PnDbTextStyleTable& back, const char* name) {
        const PnDbTextStyleTableRecord* b = Style(back, name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->EngFont(), 1);
        EXPECT_EQ(b->KorFont(), 1);
        EXPECT_EQ(b->Height(), 2.5);
        EXPECT_EQ(b->Width(), 2.0);
        EXPECT_EQ(b->Fill(), 0);
        EXPECT_EQ(b->Slant(), 12.0);
        EXPECT_NEAR(b->CharGap(), 0.1, 1e-15);
        EXPECT_EQ(b->LineGap(), 1.25);
        EXPECT_EQ(b->Adjust(), 7);
        EXPECT_EQ(b->BoundType(), 3);
        EXPECT_EQ(b->EngFontName(), "stickC.vf");
        EXPECT_EQ(b->KorFontName(), "KORgothic.vf");
        EXPECT_EQ(back.CurDimTextRecord(), Style(back, "STANDARD"));
    };
    const std::string mdb = pntest::WriteMdb(t, &tm.model);
    // A second model reads the data, so nothing can be found through the model that wrote it.
    pntest::TestModel other;
    PnDbTextStyleTable fromMdb(&other.model);
    EXPECT_EQ(pntest::ReadMdb(fromMdb, mdb, &other.model), "");
    check(fromMdb, "STANDARD(DIM)");
    EXPECT_EQ(fromMdb.CurRecord(), Style(fromMdb, "STANDARD(DIM)"));
    EXPECT_NE(Style(fromMdb, "EnvTextStyle"), nullptr);
    pntest::ExpectCutsRefused<PnDbTextStyleTable>(mdb, true, &other.model, 3);

    // The archive renames the old dimension style, in each version's form.
    for (const char* version : {"3.00", "2.5", "2.2"}) {
        tm.model.SetVersion(version);
        gpDbSystem->SetCurModel(&tm.model);
        const std::string ar = pntest::WriteArchive(t);
        other.model.SetVersion(version);
        gpDbSystem->SetCurModel(&other.model);
        PnDbTextStyleTable back(&other.model);
        pntest::ReadArchive(back, ar);
        check(back, "STD_DIM");
    }

    // The model's font table names fonts by the indexes the file used: the
    // names win, so a font loaded at another place is found again.
    other.model.FontTable() = {"stickC.vf", "fastV.vf"};
    // Korean fonts start at entry 30, so the list needs 31 entries before that one can be set.
    other.model.FontTable().resize(31);
    other.model.FontTable()[30] = "KORgothic.vf";
    PnDbTextStyleTableRecord moved(nullptr, "M", 0, 1, 3.0, 3.0, 1, 0.0, 0.0, 1.0, 1, 0);
    // Korean row 0 and Latin row 1 go into the record; read through the other model's list they
    // become rows 1 and 0.
    moved.Set(0, 1, 3.0, 3.0, 0.0, 0);
    std::string bytes = pntest::WriteMdb(moved, &tm.model);
    PnDbTextStyleTableRecord found;
    pntest::ReadMdb(found, bytes, &other.model);
    EXPECT_EQ(found.KorFont(), 1) << "entry 30 names the Korean font 0 of the file";
    EXPECT_EQ(found.EngFont(), 0) << "entry 1 names fastV.vf, our font 0";
}

TEST(TextStyle, CharacterGapOfOlderArchivesIsInDrawingUnits) {
    pntest::TestModel tm;
    tm.model.SetVersion("2.2");
    PnDbTextStyleTableRecord s(nullptr, "S");
    s.SetHeight(2.5);
    s.SetCharGap(0.1);
    const std::string bytes = pntest::WriteArchive(s);
    // The gap sits after the slant, before the line gap, adjust and bound.
    double stored = 0.0;
    // Counted back from the end: 2 bytes of frame kind, 2 of alignment, 8 of line gap and 8 of the
    // gap itself. The stored value is 0.1 x 2.5 = 0.25.
    std::memcpy(&stored, bytes.data() + bytes.size() - 2 - 2 - 8 - 8, 8);
    EXPECT_NEAR(stored, 0.25, 1e-15);
    PnDbTextStyleTableRecord back;
    pntest::ReadArchive(back, bytes);
    EXPECT_NEAR(back.CharGap(), 0.1, 1e-15);
    // A style of no height keeps its gap instead of dividing by nothing.
    std::string flat = bytes;
    // The height starts 50 bytes before the end, and eight zero bytes read as 0.0. Turning the
    // stored 0.25 back into a share of the height would then divide by zero.
    const std::size_t height = bytes.size() - 50;
    std::memset(flat.data() + height, 0, 8);
    PnDbTextStyleTableRecord zero;
    pntest::ReadArchive(zero, flat);
    EXPECT_TRUE(std::isfinite(zero.CharGap()));
}

} // namespace
