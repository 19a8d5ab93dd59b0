// The text's archive record at every version gate, the TrueType height
// conversion of the older records, inline styles, and hostile records.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "PnRoundTrip.h"
#include "TextFixture.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnFile.h"

namespace {

using pntest::TextFixture;

class TextRecord : public TextFixture {
protected:
    std::unique_ptr<PnDbText> Sample(PnDbTextStyleTableRecord* s, short adjust = 1) {
        std::unique_ptr<PnDbText> t(Text("TTX\nLO", s, 3.7, 0.85, 12.0, adjust, 21.0, 2,
                                         PnGePoint(10.1, -3.3, 0.7), 3, 0.4, 0.15));
        return t;
    }
};

// r and d of a face measured here with FreeType: the Windows ascent and
// descent of its OS/2 table over the em size.
void FaceMetrics(const std::string& family, double& r, double& d) {
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face = nullptr;
    const PsTTFont font = GfTTFontOf(family);
    ASSERT_EQ(FT_New_Face(lib, font.file.c_str(), font.index, &face), 0);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    const double em = face->units_per_EM;
    r = (os2->usWinAscent - static_cast<double>(os2->usWinDescent)) / em;
    d = os2->usWinDescent / em;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

TEST_F(TextRecord, EveryVersionGateRoundTripsWithEqualHeights) {
    const bool faces = Faces();
    // The entity base writes its own fields from 1.6 on.
    const std::pair<const char*, double> versions[] = {
        {"1.6", 1.6}, {"1.63", 1.63}, {"1.64", 1.64}, {"2.0", 2.0}, {"2.2", 2.2},
        {"2.3", 2.3}, {"2.4", 2.4},   {"2.5", 2.5},   {"2.6", 2.6}, {"3.00", 3.0}};
    for (PnDbTextStyleTableRecord* style : {vector, shx, dejavu}) {
        if (style == dejavu && !faces)
            continue;
        for (short adjust : {1, 5, 7}) {
            for (const auto& [v, ver] : versions) {
                for (short z : {0, 1}) {
                    // Styles of the older records name vector fonts only.
                    if (style == shx && ver < 2.3)
                        continue;
                    const std::string what = style->Name() + " v" + v + " z" + std::to_string(z) +
                                             " adjust " + std::to_string(adjust);
                    SCOPED_TRACE(what);
                    model->model.SetVersion(v);
                    model->model.Set3DFlag(z);
                    std::unique_ptr<PnDbText> t = Sample(style, adjust);
                    const std::string bytes = pntest::WriteArchive(*t);
                    PnDbText back;
                    pntest::ReadArchive(back, bytes);
                    EXPECT_EQ(back.Height(), t->Height()) << what;
                    // Heights exactly; a converted point within a unit of
                    // its last place (the sum has no exact inverse always).
                    EXPECT_NEAR(back.PickPnt().x, t->PickPnt().x, 1e-14) << what;
                    EXPECT_NEAR(back.PickPnt().y, t->PickPnt().y, 1e-14) << what;
                    EXPECT_EQ(back.PickPnt().z, z ? 0.7 : 0.0) << what;
                    EXPECT_EQ(back.String(), t->String()) << what;
                    EXPECT_EQ(back.Angle(), 21.0) << what;
                    EXPECT_EQ(back.Mirror(), 2) << what;
                    EXPECT_EQ(back.Style()->EngFontName(), style->EngFontName()) << what;
                    // Older records keep the text's metrics in a style of their own.
                    EXPECT_NEAR(back.WidthFactor(), 0.85, 1e-12) << what;
                    EXPECT_EQ(back.Slant(), 12.0) << what;
                    EXPECT_EQ(back.Adjust(), adjust) << what;
                    // 2.3 to 2.5 hold the frame kind from 2.5 and no gaps or
                    // fill: those are the style's.
                    const bool own = ver >= 2.6 || ver < 2.3;
                    EXPECT_EQ(back.BoundType(), own || ver >= 2.5 ? 3 : style->BoundType()) << what;
                    EXPECT_EQ(back.LineGap(), own ? 0.4 : style->LineGap()) << what;
                    EXPECT_NEAR(back.CharGap(), own ? 0.15 : style->CharGap(), 1e-12) << what;
                    if (!own)
                        t->SetMetrics(t->Height(), t->WidthFactor(), t->Slant(), t->Adjust(),
                                      t->BoundType(), style->CharGap(), style->LineGap(),
                                      style->Fill());
                    PnGePoint a[4], b[4];
                    t->Box(a);
                    back.Box(b);
                    for (int i = 0; i < 4; ++i) {
                        EXPECT_NEAR(a[i].x, b[i].x, 1e-9) << what;
                        EXPECT_NEAR(a[i].y, b[i].y, 1e-9) << what;
                    }
                    // A record read is written back as it was (an inline
                    // style takes the name of the style it was bound to).
                    const std::string again = pntest::WriteArchive(back);
                    if (ver >= 2.3) {
                        EXPECT_EQ(again, bytes) << what;
                    } else {
                        PnDbText third;
                        pntest::ReadArchive(third, again);
                        EXPECT_EQ(third.Height(), t->Height()) << what;
                        EXPECT_NEAR(third.PickPnt().y, t->PickPnt().y, 1e-14) << what;
                    }
                }
            }
        }
    }
    model->model.Set3DFlag(0);
    model->model.SetVersion("3.00");
}

TEST_F(TextRecord, GatesAddTheirFieldsAtTheirVersions) {
    auto size = [&](const char* v) {
        model->model.SetVersion(v);
        std::unique_ptr<PnDbText> t = Sample(shx);
        return pntest::WriteArchive(*t).size();
    };
    EXPECT_EQ(size("2.5") - size("2.4"), 2u) << "the frame kind";
    EXPECT_EQ(size("2.6") - size("2.5"), 18u - 1u) << "gaps and fill, no face name";
    EXPECT_EQ(size("1.63") - size("1.64"), 5u * 16u + 4u) << "origin, box and the old word";
    model->model.SetVersion("3.00");
}

TEST_F(TextRecord, OlderRecordsWriteTheTextsOwnMetricsInAnInlineStyle) {
    // Styles of these records name their fonts by row index.
    vector->SetFontNames("txtblock.vf", GfVectorFontName(1, vector->KorFont()));
    model->model.SetVersion("2.0");
    std::unique_ptr<PnDbText> same(Text("TTX", vector, vector->Height(), 1.0, 0.0, 1, 0.0, 0,
                                        PnGePoint(), 0, vector->LineGap(), vector->CharGap()));
    const std::string plain = pntest::WriteArchive(*same);
    EXPECT_EQ(plain.find("PnDbTextStyleTableRecord"), std::string::npos) << "the handle alone";
    same->SetMetrics(vector->Height() + 1e-3, 1.0, 0.0, 1, 0, vector->CharGap(), vector->LineGap(),
                     0);
    const std::string own = pntest::WriteArchive(*same);
    EXPECT_NE(own.find("PnDbTextStyleTableRecord"), std::string::npos);
    const std::size_t styles = table->RecordList()->GetCount();
    PnDbText back;
    pntest::ReadArchive(back, own);
    EXPECT_EQ(back.Style(), vector) << "bound to the table's style of the same fonts";
    EXPECT_EQ(back.Height(), vector->Height() + 1e-3);
    EXPECT_EQ(table->RecordList()->GetCount(), styles);
    // Fonts no table style has: the inline style enters the table.
    vector->SetFontNames("txtother.vf", "");
    PnDbText entered;
    pntest::ReadArchive(entered, own);
    EXPECT_EQ(entered.Style()->Owner(), table);
    EXPECT_EQ(entered.Style()->EngFontName(), "txtblock.vf");
    EXPECT_EQ(table->RecordList()->GetCount(), styles + 1);
    vector->SetFontNames("txtblock.vf", "");
    // Two texts of one archive each write their own style.
    std::unique_ptr<PnDbText> t1(Text("A", vector, 5.0, 1.0, 0, 1, 0, 0, PnGePoint()));
    std::unique_ptr<PnDbText> t2(Text("B", vector, 6.0, 1.0, 0, 1, 0, 0, PnGePoint()));
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        t1->Serialize(ar);
        t2->Serialize(ar);
    }
    PnMemFile in(file.Bytes().data(), file.Bytes().size());
    PnArchive ar(&in, PnArchive::load);
    PnDbText r1, r2;
    r1.Serialize(ar);
    r2.Serialize(ar);
    EXPECT_EQ(r1.Height(), 5.0);
    EXPECT_EQ(r2.Height(), 6.0);
    model->model.SetVersion("3.00");
}

TEST_F(TextRecord, FaceNamesOfOlderRecordsConvertHeightAndPoint) {
    if (!Faces())
        return;
    double r = 0.0, d = 0.0, fr = 0.0, fd = 0.0;
    GfTTFHeightMetrics("DejaVu Sans", r, d);
    FaceMetrics("DejaVu Sans", fr, fd);
    EXPECT_EQ(r, fr);
    EXPECT_EQ(d, fd);
    GfTTFHeightMetrics("NoSuchFace92", r, d);
    double dr = 0.0, dd = 0.0;
    GfTTFHeightMetrics("DejaVu Sans", dr, dd);
    EXPECT_EQ(r, dr) << "an unknown face measures as the default face";
    GfTTFHeightMetrics("DejaVu Sans", r, d);

    model->model.SetVersion("2.2");
    for (short adjust : {1, 5}) {
        std::unique_ptr<PnDbText> t(
            Text("TTX", dejavu, 10.0, 1.0, 0.0, adjust, 0.0, 0, PnGePoint(2.0, 3.0, 0.0)));
        const std::string bytes = pntest::WriteArchive(*t);
        // The insertion point follows the string and the angle.
        const std::size_t at = bytes.find("TTX") + 3 + 8;
        double gx = 0.0, gy = 0.0;
        std::memcpy(&gx, bytes.data() + at, 8);
        std::memcpy(&gy, bytes.data() + at + 8, 8);
        EXPECT_EQ(gx, 2.0);
        EXPECT_NEAR(gy, adjust == 1 ? 3.0 - d * 10.0 / r : 3.0, 1e-12) << adjust;
        EXPECT_NE(bytes.find("DejaVu Sans"), std::string::npos);
        // Read with the face of another style: the table's style of that face.
        PnDbText back;
        pntest::ReadArchive(back, bytes);
        EXPECT_EQ(back.Style(), dejavu);
        EXPECT_EQ(back.Height(), 10.0);
        EXPECT_EQ(back.PickPnt().y, 3.0);
    }
    // A face no style has: a copy of the style with that face enters the table.
    auto* liberation = Style("TLB", "", "Liberation Sans");
    std::unique_ptr<PnDbText> t(Text("TTX", liberation, 10.0, 1.0, 0.0, 1, 0.0, 0, PnGePoint()));
    const std::string bytes = pntest::WriteArchive(*t);
    liberation->SetFontNames("Liberation Serif", "");
    const std::size_t styles = table->RecordList()->GetCount();
    PnDbText back;
    pntest::ReadArchive(back, bytes);
    EXPECT_EQ(back.Style()->EngFontName(), "Liberation Sans");
    EXPECT_TRUE(back.Style()->KorFontName().empty());
    EXPECT_EQ(table->RecordList()->GetCount(), styles + 1);
    model->model.SetVersion("3.00");
}

TEST_F(TextRecord, HostileRecordsAreRefusedCleanly) {
    for (const char* v : {"1.5", "2.0", "2.4", "3.00"}) {
        model->model.SetVersion(v);
        std::unique_ptr<PnDbText> t = Sample(dejavu);
        const std::string bytes = pntest::WriteArchive(*t);
        pntest::ExpectCutsRefused<PnDbText>(bytes, false, nullptr, 5);
        // Flipped bytes: refused or read, never a fault.
        std::mt19937 rng(92);
        for (int i = 0; i < 300; ++i) {
            std::string bad = bytes;
            for (int k = 0; k < 3; ++k)
                bad[rng() % bad.size()] = static_cast<char>(rng());
            PnDbText back;
            try {
                pntest::ReadArchive(back, bad);
                back.SetMBox();
            } catch (const PnArchiveException&) {
            }
        }
    }
    model->model.SetVersion("2.6");
    std::unique_ptr<PnDbText> t = Sample(shx);
    const std::string bytes = pntest::WriteArchive(*t);
    // A height that is no number.
    std::string nan = bytes;
    const std::size_t at = bytes.find("TTX\nLO") + 6 + 8 + 16 + 2;
    const double inf = INFINITY;
    std::memcpy(nan.data() + at, &inf, 8);
    PnDbText back;
    EXPECT_THROW(pntest::ReadArchive(back, nan), PnArchiveException);

    // An inline style that refers back to an object read before: not taken.
    PnDbTextStyleTableRecord loose(*shx);
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        ar.WriteObject(&loose);
        t->PnDbEntity::Serialize(ar);
        ar << static_cast<std::int32_t>(-1);
        ar.WriteObject(&loose);
        ar << std::string("TTX") << 0.0 << 1.0 << 2.0 << static_cast<std::int16_t>(0) << 2.5 << 1.0
           << 0.0 << static_cast<std::int16_t>(1) << 1.0 << 2.0 << static_cast<std::int16_t>(0)
           << 0.0 << 0.5 << static_cast<std::int16_t>(0);
    }
    PnMemFile in(file.Bytes().data(), file.Bytes().size());
    PnArchive ar(&in, PnArchive::load);
    std::unique_ptr<PnObject> first(ar.ReadObject(PN_RUNTIME_CLASS(PnDbTextStyleTableRecord)));
    ASSERT_NE(first, nullptr);
    PnDbText refers;
    refers.Serialize(ar);
    EXPECT_EQ(refers.Style(), table->GetAt("STANDARD"));
    EXPECT_EQ(refers.String(), "TTX");
    // A handle of an object that is no text style: "STANDARD".
    model->model.SetVersion("3.00");
    std::string handle = pntest::WriteArchive(*t);
    model->model.SetVersion("3.00");
    PnDbText byLayer;
    const std::int32_t layerHandle = static_cast<std::int32_t>(model->Layer0()->Handle());
    const std::size_t ref = handle.find("TTX\nLO") - 1 - 4;
    std::memcpy(handle.data() + ref, &layerHandle, 4);
    pntest::ReadArchive(byLayer, handle);
    EXPECT_EQ(byLayer.Style(), table->GetAt("STANDARD"));
}

} // namespace
