/*
 * Exercises the colour table both ways: an index gives a packed colour, and a packed colour gives
 * an exact or nearest index. It also covers the mapping between ACI numbers and table indices, and
 * the stored palette form. Most tests start from a default table, since palette edits change the
 * table in place and would colour later lookups. The last test checks the hue entries against
 * ezdxf, run as a separate Python process.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "PnTestModel.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbColorTable.h"
#include "pnstore/PnFile.h"

namespace {

constexpr std::uint32_t Rgb(int r, int g, int b) {
    return PnDbColorTable::Rgb(r, g, b);
}

TEST(ColorTable, IndicesGiveTheirColours) {
    pntest::TestModel tm;
    tm.model.SetBkColor(9);
    PnDbColorTable t;
    struct Case {
        std::int16_t index;
        std::uint32_t colour;
    };
    // Negative indices name fixed colours. Both -5 and the out of range 300 give 0x0200FF00.
    const Case cases[] = {
        {7, 0x020000FFu},          {0, Rgb(0, 255, 0)},    {10, Rgb(0, 0, 0)},
        {11, Rgb(255, 127, 127)},  {12, Rgb(165, 0, 0)},   {20, Rgb(255, 63, 0)},
        {30, Rgb(255, 127, 0)},    {249, Rgb(38, 19, 23)}, {250, Rgb(84, 84, 84)},
        {259, Rgb(200, 200, 200)}, {-3, 0x0287B8DEu},      {-4, 0x022D5296u},
        {-5, 0x0200FF00u},         {300, 0x0200FF00u},     {-8, Rgb(255, 255, 255)}};
    for (const Case& c : cases)
        EXPECT_EQ(t.NdxToColor(c.index), c.colour) << c.index;
    // The fixed colours do not follow the table.
    t.SetPalette(257, 1, 2, 3);
    EXPECT_EQ(t.NdxToColor(-3), 0x0287B8DEu);
}

TEST(ColorTable, ColoursGiveTheirIndices) {
    PnDbColorTable t;
    EXPECT_EQ(t.ColorToNdx(0x02FFFFFFu), 9);
    // The exact lookup compares the top byte too: white with 0x02 there is index 9, white with
    // 0x00 is not found and gives -1. The nearest lookup accepts either form.
    EXPECT_EQ(t.ColorToNdx(0x00FFFFFFu), -1);
    EXPECT_EQ(t.NearColorToNdx(Rgb(250, 0, 0)), 7);
    EXPECT_EQ(t.NearColorToNdx(0x00FFFFFFu), 9);
    // Valid indices run from 0 to 259, so 260 and -1 change nothing and the count stays 260.
    t.SetPalette(260, 1, 2, 3);
    t.SetPalette(-1, 1, 2, 3);
    EXPECT_EQ(t.GetCount(), 260);
    // Components keep their low eight bits: 257 is stored as 1.
    t.SetPalette(5, 256 + 1, 2, 3);
    EXPECT_EQ(t.NdxToColor(5), Rgb(1, 2, 3));
}

TEST(ColorTable, AciConversions) {
    PnDbColorTable t;
    const int toIndex[][2] = {{0, -2},  {1, 7},  {2, 1},    {3, 0},    {7, 9},
                              {8, 252}, {10, 7}, {12, 258}, {256, -1}, {100, 100}};
    for (const auto& c : toIndex)
        EXPECT_EQ(t.AcadGetColor(c[0]), c[1]) << c[0];
    // The two mappings are not inverses everywhere. ACI 10 gives index 7, but index 7 goes back to
    // ACI 1.
    const int toAci[][2] = {{-2, 0},  {-1, 256}, {3, 30},   {6, 251},  {7, 1},
                            {10, 10}, {256, 10}, {258, 12}, {100, 100}};
    for (const auto& c : toAci)
        EXPECT_EQ(t.AcadColorFromTcColor(static_cast<std::int16_t>(c[0])), c[1]) << c[0];
}

std::string Store(PnDbColorTable& t) {
    PnMemFile file;
    {
        // The archive is destroyed before the bytes are taken, so whatever it does on closing is
        // in them.
        PnArchive ar(&file, PnArchive::store);
        t.Serialize(ar);
    }
    return file.Bytes();
}

TEST(ColorTable, AStoredPaletteTakesThePlaceOfTheDefaults) {
    PnDbColorTable saved;
    saved.SetPalette(4, 10, 20, 30);
    const std::string bytes = Store(saved);
    // A four-byte count comes first, then four bytes an entry: 4 + 260 * 4 = 1044.
    ASSERT_EQ(bytes.size(), 4u + 260u * 4u);
    PnDbColorTable read;
    // The second pass loads into a table already filled, which must replace the entries and not
    // append to them.
    for (int pass = 0; pass < 2; ++pass) {
        PnMemFile file(bytes.data(), bytes.size());
        PnArchive ar(&file, PnArchive::load);
        read.Serialize(ar);
        EXPECT_EQ(read.GetCount(), 260);
        EXPECT_EQ(read.NdxToColor(4), Rgb(10, 20, 30));
        EXPECT_EQ(read.ColorToNdx(Rgb(10, 20, 30)), 4);
    }
    // A short palette keeps the defaults behind it; a cut one changes nothing.
    std::string shortOne(bytes.substr(0, 4 + 8));
    // The count is little-endian. It now says 2, which matches the eight bytes of entries kept.
    shortOne[0] = 2;
    shortOne[1] = shortOne[2] = shortOne[3] = 0;
    PnDbColorTable partial;
    {
        PnMemFile file(shortOne.data(), shortOne.size());
        PnArchive ar(&file, PnArchive::load);
        partial.Serialize(ar);
    }
    EXPECT_EQ(partial.GetCount(), 260);
    EXPECT_EQ(partial.NdxToColor(9), Rgb(255, 255, 255));
    PnDbColorTable untouched;
    untouched.SetPalette(0, 1, 1, 1);
    // The count still promises 260 entries but only 96 bytes follow, enough for 24. Entry 0 must
    // keep (1, 1, 1) although its stored bytes were readable.
    const std::string head = bytes.substr(0, 100);
    PnMemFile cut(head.data(), head.size());
    PnArchive ar(&cut, PnArchive::load);
    EXPECT_THROW(untouched.Serialize(ar), PnArchiveException);
    EXPECT_EQ(untouched.NdxToColor(0), Rgb(1, 1, 1));
}

// ezdxf holds the ACI palette too. Its table departs from the ten shade rows
// in two of them: from hue 100 on, the darkest pastel row (colours ending
// in 9) holds 88 in place of the row's values, and colours 147 to 197 hold
// 126 in place of 76. Those components follow the rows here.
TEST(ColorTablePeer, AciHuesEqualEzdxfs) {
    DV_NEED_PEER(dvtest::HavePythonModule("ezdxf"), "python3-ezdxf");
    const char* script = "from ezdxf.colors import DXF_DEFAULT_COLORS as C, int2rgb\n"
                         "for i in range(11, 250): print(*int2rgb(C[i]))\n";
    dvtest::PeerResult r = dvtest::RunPeer({"/usr/bin/python3", "-c", script});
    ASSERT_TRUE(r.ran && r.status == 0);
    std::istringstream in(r.out);
    PnDbColorTable t;
    int compared = 0;
    for (int i = 11; i < 250; ++i) {
        int rgb[3] = {0, 0, 0};
        ASSERT_TRUE(in >> rgb[0] >> rgb[1] >> rgb[2]);
        const std::uint32_t ours = t.NdxToColor(static_cast<std::int16_t>(i));
        for (int k = 0; k < 3; ++k) {
            // Red sits in the lowest byte, so component k is found 8 * k bits up.
            const int mine = static_cast<int>((ours >> (8 * k)) & 0xFF);
            if ((i % 10 == 9 && i >= 109 && rgb[k] == 88) ||
                (i % 10 == 7 && rgb[k] == 126 && mine == 76))
                continue;
            EXPECT_EQ(mine, rgb[k]) << "colour " << i << " component " << k;
            ++compared;
        }
    }
    // 239 colours of three components make 717. More than 600 must really be compared, so the
    // exceptions above cannot empty the test.
    EXPECT_GT(compared, 600);
}

} // namespace
