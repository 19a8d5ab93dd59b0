// Thumbnails: 4-bit BMP pictures of a drawing, as ImageMagick reads them,
// carried in the compound file ahead of the drawing.
#include <filesystem>

#include <gtest/gtest.h>

#include "PnSampleDrawing.h"
#include "PnTextFiles.h"
#include "dvpaint/DvPaint.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnTNBitmap.h"

using pntest::Drawing;

// Follows a thumbnail from drawing to file and back: a preview is rendered from a filled model,
// written as BMP bytes, read into a second bitmap and compared, then saved inside a drawing that
// is loaded again. Palette arithmetic is checked on bare header bytes, without a drawing.
TEST(Thumbnails, AreFourBitPicturesInTheBmpLayout) {
    Drawing d;
    pntest::Fill(d.model, false);
    auto tn = PnTNBitmap::CreateModelPreview(d.model, 300, 300);
    ASSERT_NE(tn, nullptr);
    // The headers take 14 + 40 bytes and the palette 16 * 4, so pixels start at 118. A row of 300
    // pixels needs 150 bytes, padded to 152 for four-byte alignment: 118 + 300 * 152 = 45718.
    const std::string bmp = tn->Write();
    // 40-byte header, 16 colours, rows of 152 bytes.
    EXPECT_EQ(bmp.size(), 45718u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    const auto* b = reinterpret_cast<const unsigned char*>(bmp.data());
    EXPECT_EQ(b[10], 118);
    EXPECT_EQ(b[28], 4);
    // The drawing left ink beside the background.
    int ink = 0;
    const int background = tn->Index(0, 0);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            ink += tn->Index(x, y) != background;
    EXPECT_GT(ink, 300);
    PnTNBitmap back;
    std::string why;
    ASSERT_TRUE(back.Read(bmp, &why)) << why;
    // A sample is enough here; the odd step of 5 alternates even and odd columns, so both halves
    // of a packed byte are compared.
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 300; x += 5)
            ASSERT_EQ(back.Index(x, y), tn->Index(x, y)) << x << "," << y;
    // Damaged pictures are refused and leave the picture as it was.
    for (const std::string& bad :
         {std::string("XX") + bmp.substr(2), bmp.substr(0, 200), std::string(60, 'B')}) {
        EXPECT_FALSE(back.Read(bad, &why));
        EXPECT_EQ(back.Width(), 300);
    }
    DV_NEED_PEER(dvtest::HavePeer("identify"), "identify (ImageMagick)");
    const std::string path = (pntest::TestFolder() / "preview.bmp").string();
    pntest::WriteBytes(path, bmp);
    const dvtest::PeerResult r = dvtest::RunPeer({"identify", "-format", "%m %w %h %z %k", path});
    ASSERT_EQ(r.status, 0);
    // A Windows 3 BMP of 4 bits a pixel.
    EXPECT_EQ(r.out.substr(0, 15), "BMP3 300 300 4 ") << r.out;
    EXPECT_GE(std::stoi(r.out.substr(r.out.rfind(' ') + 1)), 2) << r.out;
}

TEST(Thumbnails, ColourCountsOfHeaders) {
    unsigned char info[40] = {40};
    struct Case {
        int bits;
        int used;
        unsigned colours;
    } cases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {24, 0, 0}, {4, 5, 5}};
    for (const Case& c : cases) {
        // The bit count sits at offset 14 and the used-colour count at 32. A non-zero used count
        // wins: 4 bits with 5 used gives 5, not 16.
        info[14] = static_cast<unsigned char>(c.bits);
        info[32] = static_cast<unsigned char>(c.used);
        EXPECT_EQ(PnTNBitmap::DIBNumColors(info), c.colours) << c.bits;
    }
    // The older 12-byte header keeps its bit count at offset 10, and its palette entries have
    // three bytes: 16 * 3 = 48.
    unsigned char core[12] = {12, 0, 0, 0, 0, 0, 0, 0, 1, 0, 4, 0};
    EXPECT_EQ(PnTNBitmap::PaletteSize(core), 48u);
    EXPECT_EQ(PnTNBitmap::CreateTNBitmap(0, 10, nullptr), nullptr);
    // Nothing drawn: the background everywhere.
    auto empty = PnTNBitmap::CreateTNBitmap(8, 8, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Index(7, 7), empty->Index(0, 0));
}

TEST(Thumbnails, TravelAheadOfTheDrawingInTheCompoundFile) {
    const std::string path = (pntest::TestFolder() / "with-preview.mdw").string();
    std::string bmp;
    {
        Drawing d;
        pntest::Fill(d.model, false);
        bmp = PnTNBitmap::CreateModelPreview(d.model, 300, 300)->Write();
        ASSERT_EQ(d.model.SaveMdwFile(path.c_str(), 0, &bmp), 1);
    }
    Drawing d;
    ASSERT_EQ(d.model.ReadMdwFile(path.c_str()), 1) << d.model.LastFileReport();
    EXPECT_EQ(d.model.TopPart()->PartData()->EntityCount(), 8);
    const std::string bytes = pntest::ReadBytes(path);
    // Only the start is searched for, because a compound file may scatter the sectors of a long
    // stream.
    EXPECT_NE(bytes.find(bmp.substr(0, 200)), std::string::npos);
}
