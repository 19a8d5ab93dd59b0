// The preview at the end of an MDB file: only for a drawing shown in a view
// and not a symbol library; found from the file's end and read by
// ImageMagick; the drawing still reads back whole.
#include <gtest/gtest.h>

#include "PnSampleDrawing.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"

using pntest::Drawing;

namespace {

// Stands in for the host document: it reports a fixed number of views and ignores changes to the
// modified flag.
class ShownIn : public PnHostDocument {
public:
    explicit ShownIn(int views) : m_views(views) {}
    void SetModifiedFlag(bool) override {}
    int ViewCount() const override { return m_views; }

private:
    int m_views;
};

} // namespace

TEST(MdbPreview, OnlyForADrawingShownInAView) {
    // The second and third rows each change one condition of the first, so a missing preview can
    // be put down to that condition alone.
    const struct {
        const char* name;
        int views;
        std::int16_t symLib;
        bool preview;
    } cases[] = {
        {"shown", 1, 0, true},
        {"no-view", 0, 0, false},
        {"library", 1, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (pntest::TestFolder() / (std::string(c.name) + ".mdb")).string();
        {
            Drawing d;
            pntest::Fill(d.model, false);
            ShownIn doc(c.views);
            d.model.SetDocument(&doc);
            d.model.SetIsSymLib(c.symLib);
            ASSERT_EQ(d.model.SaveMdbFile(path.c_str(), 0), 1) << d.model.LastFileReport();
            // The document is declared after the drawing and so is destroyed first; detaching it
            // keeps the model from holding a dangling pointer.
            d.model.SetDocument(nullptr);
        }
        const std::string bytes = pntest::ReadBytes(path);
        const std::string bmp = PnDbModel::ReadMdbPreview(bytes);
        EXPECT_EQ(!bmp.empty(), c.preview);
        Drawing back;
        // Reading back comes before the skip below, so files without a preview are checked too.
        ASSERT_EQ(back.model.ReadMdbFile(path.c_str()), 1) << back.model.LastFileReport();
        EXPECT_EQ(back.model.TopPart()->PartData()->EntityCount(), 8);
        if (!c.preview)
            continue;
        // The marker is 15 bytes long and must be the very last thing in the file.
        EXPECT_EQ(bytes.substr(bytes.size() - 15), PnDbModel::MdbPreviewMarker());
        DV_NEED_PEER(dvtest::HavePeer("identify"), "identify (ImageMagick)");
        const std::string picture = (pntest::TestFolder() / "mdb-preview.bmp").string();
        pntest::WriteBytes(picture, bmp);
        const dvtest::PeerResult r =
            dvtest::RunPeer({"identify", "-format", "%m %w %h %z", picture});
        ASSERT_EQ(r.status, 0);
        // Format, width, height and bit depth make up exactly 14 characters; the cut drops
        // whatever the program prints after them.
        EXPECT_EQ(r.out.substr(0, 14), "BMP3 300 300 4") << r.out;
    }
}

TEST(MdbPreview, DamagedTailsGiveNoPreview) {
    const std::string marker = PnDbModel::MdbPreviewMarker();
    const std::string huge = std::string("\xff\xff\xff\x7f", 4);
    // In turn: nothing at all, a marker with no length before it, a length of 2147483647 with only
    // two bytes to take, and no marker.
    for (const std::string& bytes :
         {std::string(), marker, std::string("ab") + huge + marker, std::string(40, 'x')})
        EXPECT_EQ(PnDbModel::ReadMdbPreview(bytes), "");
    // The smallest whole tail: two bytes of data, their count as a little-endian 2, then the
    // marker. The explicit size 4 keeps the zero bytes, which would otherwise end the string after
    // one.
    EXPECT_EQ(PnDbModel::ReadMdbPreview(std::string("BM") + std::string("\x02\0\0\0", 4) + marker),
              "BM");
}
