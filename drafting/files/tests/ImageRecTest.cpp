// Raster images in model files: pictures of several kinds, made by
// ImageMagick, saved in a drawing and read back with their bytes and
// boxes; images without a picture are skipped with a warning; damaged
// pictures are passed over while the rest of the drawing loads.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MdlFixture.h"
#include "PnTestModel.h"
#include "dvtestkit/PeerProgram.h"
#include "pnfiling/PnMdlFile.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbImage.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnFile.h"

using mdltest::Be32;
using mdltest::ReadBytes;
using mdltest::WriteBytes;

namespace {

bool Told(const pntest::Messages& m, const std::string& part) {
    // A part of a message is enough, so the tests need not repeat its whole wording.
    return std::any_of(m.shown.begin(), m.shown.end(),
                       [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

// The picture bytes a handle keeps.
std::string BytesOf(std::uint32_t handle) {
    PnMemFile file;
    {
        // The archive ends with this scope, before the file's bytes are taken.
        PnArchive ar(&file, PnArchive::store);
        GfImageLibrary()->serialize(&handle, &ar, 0, 0);
    }
    // The library puts a 4-byte count before the picture; what is left can be compared with the
    // picture file.
    return file.Bytes().substr(4);
}

// What must outlast a save and a load. The picture is held by its bytes and not by its handle, so
// images loaded under other handles still compare equal.
struct Placed {
    std::string picture;
    PnGePoint lo;
    PnGePoint hi;
    std::int32_t type;
    bool operator==(const Placed&) const = default;
};

// The images of the top part in the order of their list, so comparing two results compares the
// order as well.
std::vector<Placed> ImagesOf(const PnDbModel& model) {
    std::vector<Placed> out;
    const PnDbEntList* list = model.TopPart()->PartData()->EntList(101);
    for (POSITION p = list->GetHeadPosition(); p;) {
        const auto* image = dynamic_cast<const PnDbImage*>(list->GetNext(p));
        if (!image)
            continue;
        Placed placed{BytesOf(image->ImageOrgHandle()), {}, {}, image->FileType()};
        image->GetMBox(placed.lo, placed.hi);
        out.push_back(placed);
    }
    return out;
}

// Each test gets a fixture of its own, and with it a directory of its own for pictures and
// drawings.
class ImageRecords : public ::testing::Test {
protected:
    // A picture file made by ImageMagick.
    std::vector<std::uint8_t> Picture(const std::string& name) {
        const std::string path = dir.File(name);
        // The ending of the name tells convert which format to write.
        const auto r = dvtest::RunPeer({"convert", "-size", "9x5", "gradient:red-blue", path});
        EXPECT_EQ(r.status, 0) << name;
        return ReadBytes(path);
    }
    PnDbImage* Add(pntest::TestModel& t, const std::vector<std::uint8_t>& bytes, double x,
                   std::int32_t type) {
        // Each call asks the library for a handle, even for bytes it was given before; 0 would
        // mean no picture.
        const std::uint32_t handle = GfImageFromBytes(bytes.data(), bytes.size());
        EXPECT_NE(handle, 0u);
        // The box is 9 by 5 like the picture, from (x, 1) to (x + 9, 6).
        auto* image = new PnDbImage(nullptr, 3, nullptr, 0.0, 1.0, nullptr, handle, 1, 1,
                                    PnGePoint(x, 1, 0), PnGePoint(x + 9, 6, 0));
        image->SetFileType(type);
        t.model.AddEntity(image);
        return image;
    }
    mdltest::TempDir dir;
};

TEST_F(ImageRecords, DrawingsKeepTheirImages) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "convert (ImageMagick)");
    const std::string path = dir.File("images.mdl");
    std::vector<Placed> saved;
    std::vector<std::uint8_t> png;
    {
        pntest::TestModel t;
        std::int32_t type = 1;
        double x = 0;
        for (const char* name : {"p.png", "p.jpg", "p.tif", "p.bmp", "p.gif"}) {
            const std::vector<std::uint8_t> bytes = Picture(name);
            // The first picture is kept, to find the first image record in the file by its bytes.
            if (png.empty())
                png = bytes;
            // The images stand at x = 20, 40, 60, 80 and 100, with types 1 to 5.
            Add(t, bytes, x += 20, type++);
        }
        t.model.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, PnGePoint(0, 0, 0),
                                       PnGePoint(5, 5, 0)));
        saved = ImagesOf(t.model);
        ASSERT_EQ(saved.size(), 5u);
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
    }
    // The first record: code 14, its number, its box, the library's buffer
    // (the picture's bytes behind their count).
    const std::vector<std::uint8_t> b = ReadBytes(path);
    // The first 8 bytes of a PNG are its fixed signature.
    const auto sig = std::search(b.begin(), b.end(), png.begin(), png.begin() + 8);
    ASSERT_NE(sig, b.end());
    // Back from the signature over the library's count (4), the record's number, box and buffer
    // length (4 + 32 + 4 = 40) and the code (2), to the start of the record.
    const auto at = static_cast<std::size_t>(sig - b.begin()) - 4 - 40 - 2;
    EXPECT_EQ(b[at], 0);
    EXPECT_EQ(b[at + 1], 14);
    EXPECT_EQ(Be32(b, at + 2), 1u);
    EXPECT_EQ(Be32(b, at + 2 + 4), 0x40340000u); // 20.0, big-endian
    // The buffer length takes in the library's 4-byte count as well as the picture.
    EXPECT_EQ(Be32(b, at + 2 + 36), 4u + png.size());
    // The low byte comes first here, unlike the big-endian numbers of the record around it.
    EXPECT_EQ(b[at + 2 + 40], png.size() & 0xFF); // the library's own count

    pntest::TestModel back;
    ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone);
    EXPECT_EQ(ImagesOf(back.model), saved);
    EXPECT_EQ(back.Top()->EntList(100)->GetCount(), 1);

    // Files of the older version hold no image records: said, not lost.
    GfMdlHost().saveFormat = 2;
    EXPECT_EQ(GfSaveModel(dir.File("old.mdl"), &back.model), kMdlPartial);
    // The setting is shared by the whole program: left at 2, it would change the form later tests
    // save in. The check above is an EXPECT, so a failure there still gets here.
    GfMdlHost().saveFormat = 3;
    EXPECT_TRUE(Told(back.messages, "image: 5 not written"));
}

TEST_F(ImageRecords, AnImageWithoutItsPictureIsSkippedWithAWarning) {
    const std::string path = dir.File("empty.mdl");
    {
        pntest::TestModel t;
        // The handle is 0: an image with a place but no picture.
        t.model.AddEntity(new PnDbImage(nullptr, 3, nullptr, 0.0, 1.0, nullptr, 0, 1, 1,
                                        PnGePoint(7, 8, 0), PnGePoint(9, 9, 0)));
        t.model.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, PnGePoint(0, 0, 0),
                                       PnGePoint(5, 5, 0)));
        // The save is partial, yet the file it leaves is whole: it loads as done, with the line
        // and no image.
        EXPECT_EQ(GfSaveModel(path, &t.model), kMdlPartial);
        EXPECT_TRUE(Told(t.messages, "the image at (7, 8) not written"))
            << t.messages.shown.front();
    }
    pntest::TestModel back;
    EXPECT_EQ(GfLoadModel(path, &back.model), kMdlDone);
    EXPECT_EQ(back.Top()->EntList(100)->GetCount(), 1);
    EXPECT_EQ(back.Top()->EntList(101)->GetCount(), 0);
}

TEST_F(ImageRecords, DamagedPicturesArePassedOver) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "convert (ImageMagick)");
    const std::vector<std::uint8_t> png = Picture("d.png");
    const std::string path = dir.File("damaged.mdl");
    {
        pntest::TestModel t;
        // The same picture three times, each with its bytes in the file, so the search below must
        // find three.
        for (int i = 0; i < 3; ++i)
            Add(t, png, i * 20.0, 1);
        t.model.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, PnGePoint(0, 0, 0),
                                       PnGePoint(5, 5, 0)));
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
    }
    const std::vector<std::uint8_t> good = ReadBytes(path);
    // Every picture's signature spoilt: three images not read, the line read.
    std::vector<std::uint8_t> bad = good;
    int spoilt = 0;
    // The step to the second byte of the signature both spoils it and moves the search on, so no
    // place is found twice.
    for (auto it = bad.begin();
         (it = std::search(it, bad.end(), png.begin(), png.begin() + 8)) != bad.end(); ++spoilt)
        *++it = 'X';
    ASSERT_EQ(spoilt, 3);
    WriteBytes(path, bad);
    {
        pntest::TestModel back;
        // A spoilt picture costs only its own image, as the lengths around it still lead to the
        // next record.
        EXPECT_EQ(GfLoadModel(path, &back.model), kMdlPartial);
        EXPECT_TRUE(Told(back.messages, "image: 3 not read")) << back.messages.shown.front();
        EXPECT_EQ(back.Top()->EntList(100)->GetCount(), 1);
        EXPECT_EQ(back.Top()->EntList(101)->GetCount(), 0);
    }
    // A length past the end of the file: the file is damaged.
    bad = good;
    const auto sig = std::search(bad.begin(), bad.end(), png.begin(), png.begin() + 8);
    // Eight bytes before the signature is the record's buffer length, with the library's count
    // between them. The value is still positive as a signed number but far beyond the file's size,
    // so the records after it cannot be found.
    mdltest::PutBe32(bad, static_cast<std::size_t>(sig - bad.begin()) - 8, 0x7FFFFFF0u);
    WriteBytes(path, bad);
    pntest::TestModel back;
    EXPECT_EQ(GfLoadModel(path, &back.model), kMdlFailed);
    EXPECT_TRUE(Told(back.messages, "cannot be read"));
}

} // namespace
