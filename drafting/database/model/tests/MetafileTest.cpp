/*
 * Builds a small Windows metafile in memory, word by word, wraps it in a placeable header, writes
 * it to disk and has gpDbSystem turn that file into a PnDbWmf. The tests then check the size and
 * box of the placed picture, the refusal of broken files, both record forms, copying and undo. A
 * TestModel is made before anything is placed, and the tests read the order list, the shown
 * messages and the undo log through it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbWmf.h"
#include "pnstore/PnUndo.h"

namespace {

// Appends the low 16 bits with the low byte first, as metafiles store words: 0x020B becomes 0B 02.
// Higher bits are dropped.
void Put16(std::string& s, int v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

// Low word first, so the key 0x9AC6CDD7 is stored as D7 CD C6 9A, and its first byte is the one
// the damage test overwrites.
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, static_cast<int>(v & 0xFFFF));
    Put16(s, static_cast<int>(v >> 16));
}

// A standard metafile that draws one rectangle in a 1000 x 500 window.
std::string RectangleMeta() {
    std::string records;
    auto record = [&](int function, std::vector<int> params) {
        // A record counts its own size in 16-bit words: two for the size, one for the function and
        // one per parameter. The rectangle with four parameters gives 7, or 14 bytes.
        Put32(records, static_cast<std::uint32_t>(3 + params.size()));
        Put16(records, function);
        for (int p : params)
            Put16(records, p);
    };
    record(0x020B, {0, 0});               // window origin (y, x)
    record(0x020C, {500, 1000});          // window extent (y, x)
    record(0x041B, {400, 900, 100, 100}); // rectangle: bottom, right, top, left
    record(0x0000, {});                   // end
    std::string meta;
    Put16(meta, 1);
    Put16(meta, 9);
    Put16(meta, 0x300);
    // Total length in words without the placeable header: 18 header bytes and 40 record bytes give
    // 29.
    Put32(meta, static_cast<std::uint32_t>((18 + records.size()) / 2));
    Put16(meta, 0);
    // Largest record in words, here the rectangle's 3 + 4; a longer record added above must raise
    // it.
    Put32(meta, 7);
    Put16(meta, 0);
    return meta + records;
}

std::string Placeable(const std::string& meta, int right = 1000, int bottom = 500) {
    std::string head;
    Put32(head, 0x9AC6CDD7u);
    Put16(head, 0);
    Put16(head, 0);
    Put16(head, 0);
    Put16(head, right);
    Put16(head, bottom);
    Put16(head, 1440);
    Put32(head, 0);
    int sum = 0;
    // The checksum is the XOR of the ten words before it, so it has to be computed after they are
    // written. The unsigned casts keep bytes such as 0xD7 from being sign-extended.
    for (std::size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<unsigned char>(head[i]) | (static_cast<unsigned char>(head[i + 1]) << 8);
    Put16(head, sum);
    return head + meta;
}

PnDbWmf* Place(const std::string& path, const PnGePoint& a, const PnGePoint& b) {
    return dynamic_cast<PnDbWmf*>(
        gpDbSystem->CreateWmf(path.c_str(), a, b, nullptr, 2, nullptr, 0.0, 1.0, nullptr));
}

} // namespace

TEST(Metafile, PlacedFromItsFileWithItsOwnSizeInTenths) {
    pntest::TestModel t;
    const std::string path = pntest::WriteFile("rect.wmf", Placeable(RectangleMeta()));
    PnDbWmf* w = Place(path, PnGePoint(10, 20, 0), PnGePoint(10, 90, 0));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(t.Top()->OrderList()->GetCount(), 1);
    EXPECT_EQ(w->EntType(), 101);
    EXPECT_EQ(w->_EntType(), 104);
    // The 1000 by 500 frame in the placeable header becomes 100 by 50.
    EXPECT_EQ(w->Width(), 100);
    EXPECT_EQ(w->Height(), 50);
    // Only the metafile itself counts: 58 bytes, without the 22 of the placeable header.
    EXPECT_EQ(w->Size(), static_cast<std::int32_t>(RectangleMeta().size()));
    EXPECT_EQ(w->IsEnhanced(), 0);
    PnGePoint lo;
    PnGePoint hi;
    w->GetMBox(lo, hi);
    // The two corners share x = 10, so they span no width; the picture then takes its own 100 by
    // 50 from the lower corner.
    EXPECT_EQ(lo, PnGePoint(10, 20, 0));
    EXPECT_EQ(hi, PnGePoint(110, 70, 0));
    // Corners given the wrong way round still span the box.
    PnDbWmf* v = Place(path, PnGePoint(50, 60, 0), PnGePoint(0, 0, 0));
    ASSERT_NE(v, nullptr);
    v->GetMBox(lo, hi);
    EXPECT_EQ(lo, PnGePoint(0, 0, 0));
    EXPECT_EQ(hi, PnGePoint(50, 60, 0));
    EXPECT_TRUE(t.messages.shown.empty());
}

TEST(Metafile, DamagedFilesAreRefusedWithTheReason) {
    pntest::TestModel t;
    std::string noKey = Placeable(RectangleMeta());
    noKey[0] = 'X';
    std::string badHeader = Placeable(RectangleMeta());
    // Past the 22 placeable bytes, offset 2 is the header-size word; 7 replaces its 9.
    badHeader[22 + 2] = 7;
    // An input must give exactly one message that contains its reason. The cut at 30 bytes leaves
    // 8 of the 18 metafile header bytes.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "too short"},
        {"placeable header only", Placeable("").substr(0, 22), "too short"},
        {"cut in the metafile header", Placeable(RectangleMeta()).substr(0, 30), "too short"},
        {"no placeable key", noKey, "placeable key"},
        {"damaged metafile header", badHeader, "damaged"},
    };
    for (const Case& c : cases) {
        t.messages.shown.clear();
        const std::string path = pntest::WriteFile("bad.wmf", c.bytes);
        EXPECT_EQ(Place(path, PnGePoint(0, 0, 0), PnGePoint(1, 1, 0)), nullptr) << c.what;
        ASSERT_EQ(t.messages.shown.size(), 1u) << c.what;
        EXPECT_NE(t.messages.shown[0].find(c.reason), std::string::npos) << t.messages.shown[0];
    }
    EXPECT_EQ(
        Place((pntest::TestFolder() / "none.wmf").string(), PnGePoint(0, 0, 0), PnGePoint(1, 1, 0)),
        nullptr);
    EXPECT_EQ(Place(pntest::TestFolder().string(), PnGePoint(0, 0, 0), PnGePoint(1, 1, 0)),
              nullptr);
    EXPECT_EQ(t.Top()->OrderList()->GetCount(), 0);
}

TEST(Metafile, BothRecordsKeepThePictureForItsPeer) {
    pntest::TestModel t;
    const std::string path = pntest::WriteFile("rect.wmf", Placeable(RectangleMeta()));
    PnDbWmf* w = Place(path, PnGePoint(1, 2, 3), PnGePoint(101, 52, 3));
    ASSERT_NE(w, nullptr);

    for (std::int16_t model3D : {0, 1}) {
        t.model.Set3DFlag(model3D);
        const std::string archive = pntest::WriteArchive(*w);
        PnDbWmf fromArchive;
        pntest::ReadArchive(fromArchive, archive);
        const std::string mdb = pntest::WriteMdb(*w, &t.model);
        PnDbWmf fromMdb;
        pntest::ReadMdb(fromMdb, mdb, &t.model);
        for (const PnDbWmf* r : {&fromArchive, &fromMdb}) {
            ASSERT_NE(r->MetaHandle(), nullptr);
            EXPECT_EQ(r->MetaHandle()->Bits(), w->MetaHandle()->Bits());
            EXPECT_EQ(r->Width(), 100);
            EXPECT_EQ(r->Height(), 50);
            PnGePoint lo;
            PnGePoint hi;
            r->GetMBox(lo, hi);
            EXPECT_EQ(lo.x, 1.0);
            EXPECT_EQ(hi.y, 52.0);
        }
        PnGePoint lo;
        // Both corners have the same z, so one point can receive them both; without the 3D flag
        // the archive drops that z and it reads as 0.
        fromArchive.GetMBox(lo, lo);
        EXPECT_EQ(lo.z, model3D ? 3.0 : 0.0);
        pntest::ExpectCutsRefused<PnDbWmf>(archive, false, &t.model, 7);
        pntest::ExpectCutsRefused<PnDbWmf>(mdb, true, &t.model, 7);
    }
    t.model.Set3DFlag(0);

    // A copy holds a picture of its own.
    std::unique_ptr<PnDbWmf> copy(dynamic_cast<PnDbWmf*>(w->_Copy()));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->MetaHandle(), w->MetaHandle());
    EXPECT_EQ(copy->MetaHandle()->Bits(), w->MetaHandle()->Bits());

    // The bits the drawing keeps are a metafile another program draws.
    DV_NEED_PEER(dvtest::HavePeer("wmf2svg"), "wmf2svg (libwmf)");
    PnDbWmf back;
    pntest::ReadArchive(back, pntest::WriteArchive(*copy));
    const std::vector<std::uint8_t>& bits = back.MetaHandle()->Bits();
    // The kept bits start at the metafile header, so a fresh placeable header is put in front
    // before the file goes to wmf2svg.
    const std::string kept =
        pntest::WriteFile("kept.wmf", Placeable(std::string(bits.begin(), bits.end())));
    const std::string svg = (pntest::TestFolder() / "kept.svg").string();
    const dvtest::PeerResult r = dvtest::RunPeer({"wmf2svg", "-o", svg, kept});
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.status, 0);
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("<rect"), std::string::npos) << text;
}

TEST(Metafile, UndoPutsTheBoxBack) {
    pntest::TestModel t;
    const std::string path = pntest::WriteFile("rect.wmf", Placeable(RectangleMeta()));
    PnDbWmf* w = Place(path, PnGePoint(0, 0, 0), PnGePoint(10, 10, 0));
    ASSERT_NE(w, nullptr);
    // The transform lies between the start and end calls, so that it can be undone as one step.
    t.model.Undo()->StartUndoWrite();
    w->Xform(PnGeMatrix::Translation(PnGeVector(5, 0, 0)));
    t.model.Undo()->EndUndoWrite();
    PnGePoint lo;
    PnGePoint hi;
    w->GetMBox(lo, hi);
    EXPECT_EQ(lo.x, 5.0);
    // Takes back one step; the box returns from 5..15 to 0..10.
    ASSERT_EQ(t.model.Undo()->PelorUndo(1), 1);
    w->GetMBox(lo, hi);
    EXPECT_EQ(lo.x, 0.0);
    EXPECT_EQ(hi.x, 10.0);
}
