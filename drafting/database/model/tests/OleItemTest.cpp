// Embedded objects: kept as the bytes the file holds, in the compound file's
// item list and in the DWG form of model databases, and written back
// unchanged; never loaded. Damaged item lists are refused cleanly.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnGL.h"

using pntest::Drawing;

namespace {

// The item list written for a document and read into another.
std::string ItemList(PnHostDocument* doc) {
    PnMemFile file(1024);
    {
        PnArchive ar(&file, PnArchive::store);
        GfSerializeOleItems(ar, doc);
        ar.Flush();
    }
    return std::string(reinterpret_cast<const char*>(file.Data()), file.GetLength());
}

void ReadItemList(const std::string& bytes, PnOleDocument& into) {
    PnMemFile file(bytes.data(), bytes.size());
    PnArchive ar(&file, PnArchive::load);
    GfSerializeOleItems(ar, &into);
}

} // namespace

TEST(OleItems, TheirListRoundTripsByteForByte) {
    PnOleDocument doc;
    Drawing d;
    d.model.InitModel(0, 1);
    d.model.SetDocument(&doc);
    pntest::AddObject(d.model, doc, "one");
    PnDbOleEnt* second = pntest::AddObject(d.model, doc, "two");
    std::int32_t rect[4] = {1, 2, 300, 400};
    second->ClientItem()->OnChangeItemPosition(rect);
    const std::string bytes = ItemList(&doc);
    PnOleDocument back;
    ReadItemList(bytes, back);
    ASSERT_EQ(back.Items().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.Items()[i]->Storage(), doc.Items()[i]->Storage());
        EXPECT_EQ(back.Items()[i]->Id(), doc.Items()[i]->Id());
    }
    EXPECT_EQ(back.Items()[1]->m_rect[3], 400);
    EXPECT_EQ(ItemList(&back), bytes);
    d.model.SetDocument(nullptr);
}

TEST(OleItems, DwgDataOfModelDatabasesRoundTripsByteForByte) {
    const std::string path = (pntest::TestFolder() / "objects.mdb").string();
    std::vector<std::uint8_t> data;
    std::array<std::uint8_t, 26> header{};
    {
        PnOleDocument doc;
        Drawing d;
        d.model.InitModel(0, 1);
        d.model.SetDocument(&doc);
        PnOleClientItem* item = pntest::AddObject(d.model, doc, "dwg")->ClientItem();
        data = item->m_data;
        header = item->m_header;
        ASSERT_EQ(d.model.SaveMdbFile(path.c_str(), 0), 1) << d.model.LastFileReport();
        d.model.SetDocument(nullptr);
    }
    const std::string first = pntest::ReadBytes(path);
    PnOleDocument doc;
    Drawing d;
    d.model.SetDocument(&doc);
    ASSERT_EQ(d.model.ReadMdbFile(path.c_str()), 1) << d.model.LastFileReport();
    std::vector<PnDbOleEnt*> objects = pntest::Objects(d.model);
    ASSERT_EQ(objects.size(), 1u);
    PnOleClientItem* item = objects[0]->ClientItem();
    EXPECT_EQ(item->m_data, data);
    EXPECT_EQ(item->m_header, header);
    EXPECT_EQ(item->ret_unk1(), 0x12);
    // The DWG bytes are a storage: the item has it, never loaded.
    EXPECT_EQ(item->Storage(), data);
    d.model.SetDocument(nullptr);
    d.model.ResetContent();
    EXPECT_NE(first.find(std::string(data.begin(), data.end())), std::string::npos);
}

TEST(OleItems, DwgBytesAreAStorageOnlyWhenTheyAreACompoundFile) {
    const std::string compound = pntest::CompoundBytes("Object", "x");
    const struct {
        const char* name;
        std::string bytes;
        int rebuilt;
    } cases[] = {
        {"none", "", 0},
        {"words", "no compound file at all", 0},
        {"cut", compound.substr(0, 600), 0},
        {"compound", compound, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PnOleClientItem item;
        item.SetOLEData(c.bytes.data(), static_cast<int>(c.bytes.size()));
        item.m_header[22] = 4;
        EXPECT_EQ(item.ReadDWGOLEData(), c.rebuilt);
        EXPECT_EQ(item.Storage().empty(), c.rebuilt == 0);
        EXPECT_EQ(item.DrawAspect(), c.rebuilt ? 4u : 1u);
    }
    // No bytes, or none to copy, leave the item without data.
    PnOleClientItem item;
    EXPECT_TRUE(item.SetOLEData(nullptr, 10));
    int size = -1;
    item.GetDataSize(&size);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(item.SetOLEData("abc", 0));
    item.GetDataSize(&size);
    EXPECT_EQ(size, 0);
}

namespace {

// A document that asks its item to refresh again while it is told of a
// change, as a notification during the refresh would.
class Reentering : public PnOleDocument {
public:
    PnOleClientItem* item = nullptr;
    int inner = -1;
    void SetModifiedFlag(bool) override {
        if (item)
            inner = item->UpdateDWGItem(0);
    }
};

} // namespace

TEST(OleItems, RefreshingTheDwgDataCopiesTheStorageOnce) {
    Reentering doc;
    auto* item = new PnOleClientItem(&doc);
    // Without a storage there is nothing to copy.
    EXPECT_EQ(item->UpdateDWGItem(1), 0);
    const std::string compound = pntest::CompoundBytes("Object", "payload");
    item->SetOLEData(compound.data(), static_cast<int>(compound.size()));
    item->m_header[22] = 1;
    ASSERT_EQ(item->ReadDWGOLEData(), 1);
    item->SetOLEData("stale", 5);
    doc.item = item;
    EXPECT_EQ(item->UpdateDWGItem(0), 1);
    EXPECT_EQ(doc.inner, 0);
    EXPECT_EQ(std::string(item->m_data.begin(), item->m_data.end()), compound);
    // The header a fresh item has.
    EXPECT_EQ(item->ret_unk1(), 0);
    EXPECT_EQ(item->ret_unk2(), 0x55);
    EXPECT_EQ(item->ret_unk3()[4], 1);
    EXPECT_EQ(item->ret_unk3()[9], 1); // 256
    EXPECT_EQ(item->ret_unk3()[22], 1);
}

TEST(OleItems, MovingTheRectangleMovesTheCorners) {
    Drawing d;
    d.model.InitModel(0, 1);
    PnOleDocument doc;
    d.model.SetDocument(&doc);
    // 100 × 100 units on 200 × 200 pixels.
    PnGL gl(0, 0, 100, 100, 200, 200);
    PnDbOleEnt* ole = pntest::AddObject(d.model, doc, "moved");
    PnOleClientItem* item = ole->ClientItem();
    const std::int32_t rect[4] = {20, 40, 120, 160};
    EXPECT_EQ(item->OnChangeItemPosition(rect, &gl), 1);
    PnGePoint ul, ur, ll, lr;
    item->GetUpperLeft(ul);
    item->GetUpperRight(ur);
    item->GetLowerLeft(ll);
    item->GetLowerRight(lr);
    EXPECT_DOUBLE_EQ(ll.x, 10.0);
    EXPECT_DOUBLE_EQ(ll.y, 20.0);
    EXPECT_DOUBLE_EQ(ur.x, 60.0);
    EXPECT_DOUBLE_EQ(ur.y, 80.0);
    EXPECT_DOUBLE_EQ(ul.x, ll.x);
    EXPECT_DOUBLE_EQ(ul.y, ur.y);
    EXPECT_DOUBLE_EQ(lr.x, ur.x);
    EXPECT_DOUBLE_EQ(lr.y, ll.y);
    // The entity's box follows.
    PnGePoint lo, hi;
    ole->GetMBox(lo, hi);
    EXPECT_DOUBLE_EQ(lo.x, 10.0);
    EXPECT_DOUBLE_EQ(hi.y, 80.0);
    d.model.SetDocument(nullptr);
    d.model.ResetContent();
}

TEST(OleItems, DamagedItemListsAreRefused) {
    PnOleDocument doc;
    auto* item = new PnOleClientItem(&doc, 7);
    const std::string compound = pntest::CompoundBytes("Object", "z");
    item->SetOLEData(compound.data(), static_cast<int>(compound.size()));
    item->ReadDWGOLEData();
    const std::string good = ItemList(&doc);
    const std::size_t at = good.find("PnOleClientItem") + 15;
    auto patched = [&](std::size_t offset, std::uint32_t v) {
        std::string s = good;
        for (int i = 0; i < 4; ++i)
            s[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"type tag", patched(at, 257)},
        {"storage past the end", patched(at + 18, 0x7FFFFFF0)},
        {"count past the end", patched(0, 1000000)},
        {"cut short", good.substr(0, good.size() - 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PnOleDocument into;
        EXPECT_THROW(ReadItemList(c.bytes, into), PnArchiveException);
    }
}
