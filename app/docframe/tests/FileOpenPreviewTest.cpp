// The file-open dialog's preview: pictures read from the bytes of packed
// bitmaps, compound file streams and DWG image blocks, hostile ones
// refused; and the dialog driven by clicks, whose pane shows the picture of
// the file clicked.
#include <gtest/gtest.h>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-utils.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>

#include <cstdint>
#include <string>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvMessageBox.h"

#include "FrameFixture.h"
#include "DialogDrive.h"
#include "dvtestkit/PeerProgram.h"
#include "dravelin_docframe/VcFileOpenDlg.h"
#include "VgPreview.h"

namespace {

namespace fs = std::filesystem;
using at::FrameFixture;

// Writes the low byte first, so 0x1234 becomes 34 12. Masking drops whatever lies above 16 bits.
void Put16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
// The low half goes first, which keeps the whole value little-endian: 0x3366CC is written as CC 66
// 33 00, the blue, green, red, zero order of a colour table entry.
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A packed bitmap of w x h pixels of one colour (0xRRGGBB) at 24 bits, or
// at 8 bits through a colour table of `colours` entries (the colour last).
std::string Dib(int w, int h, std::uint32_t rgb, int bits = 24, int colours = 256) {
    // The header fields fall at fixed offsets: width at 4, height at 8, bit count at 14, colour
    // count at 32, 40 bytes in all. The hostile rows below overwrite fields by these numbers, so a
    // change of order or size here would make them damage something else.
    std::string d;
    Put32(d, 40);
    Put32(d, std::uint32_t(w));
    Put32(d, std::uint32_t(h));
    Put16(d, 1);
    Put16(d, unsigned(bits));
    Put32(d, 0);
    Put32(d, 0);
    Put32(d, 0);
    Put32(d, 0);
    Put32(d, bits <= 8 ? std::uint32_t(colours) : 0);
    Put32(d, 0);
    // Every entry but the last is black, so a reader that looks up the wrong index, or starts the
    // pixels at the wrong place, gets a visibly different colour.
    if (bits <= 8)
        for (int i = 0; i < colours; ++i)
            Put32(d, i == colours - 1 ? rgb : 0);
    // Rows are padded to a multiple of four bytes. At 24 bits, 5 pixels take 15 bytes and a stride
    // of (120 + 31) / 32 * 4 = 16; at 8 bits, 6 pixels take a stride of 8.
    const int stride = (w * bits + 31) / 32 * 4;
    for (int y = 0; y < h; ++y) {
        std::string row(size_t(stride), '\0');
        for (int x = 0; x < w; ++x)
            if (bits == 24) {
                // Pixels are stored blue, green, red, the reverse of how 0xRRGGBB reads.
                row[size_t(3 * x)] = char(rgb & 0xFF);
                row[size_t(3 * x + 1)] = char((rgb >> 8) & 0xFF);
                row[size_t(3 * x + 2)] = char((rgb >> 16) & 0xFF);
            } else {
                row[size_t(x)] = char(colours - 1);
            }
        d += row;
    }
    return d;
}

// The bitmap file image of a packed bitmap.
std::string FileImage(const std::string& dib) {
    std::string f = "BM";
    Put32(f, std::uint32_t(14 + dib.size()));
    Put32(f, 0);
    // The pixels start after the 14-byte file header and the 40-byte bitmap header. No colour
    // table is counted, so this suits 24-bit bitmaps.
    Put32(f, 14 + 40);
    return f + dib;
}

// The stream is a 32-bit byte count followed by the packed bitmap.
std::string PreviewStream(const std::string& dib) {
    std::string s;
    Put32(s, std::uint32_t(dib.size()));
    return s + dib;
}

// A release 14 drawing whose image block lists a header entry and the
// bitmap entry of code 2.
std::string Dwg(const std::string& dib, const char* version = "AC1014") {
    std::string f = version;
    // The version takes 6 bytes; zeros fill up to offset 13, where the address of the image block
    // stands.
    f.resize(13, '\0');
    Put32(f, 32); // the image block
    f.resize(32, '\0');
    f.append(16, '\x1F'); // sentinel
    Put32(f, 0);
    f += char(2);
    // At this point 53 bytes are written, and two entries of 9 bytes each (code, start, size)
    // follow, so the bitmap begins at 53 + 18 = 71. Adding an entry means changing both the count
    // byte and the 18.
    const std::uint32_t start = std::uint32_t(f.size() + 18);
    f += char(1);
    Put32(f, 0);
    Put32(f, 0);
    f += char(2);
    Put32(f, start);
    Put32(f, std::uint32_t(dib.size()));
    return f + dib;
}

// A compound file of one stream.
void WriteCompound(const fs::path& path, const char* stream, const std::string& bytes) {
    gsf_init();
    GsfOutput* out = gsf_output_stdio_new(path.c_str(), nullptr);
    ASSERT_TRUE(out);
    GsfOutfile* storage = gsf_outfile_msole_new(out);
    // The storage holds its own reference to the output, so this one can be dropped at once.
    g_object_unref(out);
    GsfOutput* child = gsf_outfile_new_child(storage, stream, FALSE);
    gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    // The stream is closed before its storage, because the storage lays out the compound file from
    // its finished children when it is closed itself.
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(storage));
    g_object_unref(storage);
}

// Swaps red and blue to give the colour order of the image's pixels: 0x3366CC becomes 0xCC6633.
dvp::DvColorRef Bgr(std::uint32_t rgb) {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

TEST(PreviewPictures, WellMadeBitmapsAreReadWithTheirPixelsWhereTheirHeaderPutsThem) {
    struct Row {
        const char* what;
        VcPreviewResult (*read)(std::string_view, VcPreviewBitmap*);
        std::string bytes;
    };
    // The widths 5, 6, 7 and 3 leave padding at the end of each row, so a reader that ignores the
    // stride goes wrong from the second row on.
    const Row rows[] = {
        {"24-bit packed", VgPictureFromDib, Dib(5, 3, 0x3366CC)},
        {"8-bit, 16 colours", VgPictureFromDib, Dib(6, 2, 0x3366CC, 8, 16)},
        {"preview stream", VgPictureFromPreviewStream, PreviewStream(Dib(4, 4, 0x3366CC))},
        {"24-bit DWG thumbnail", VgPictureFromDwg, Dwg(Dib(7, 5, 0x3366CC))},
        {"contents stream", VgPictureFromContentsStream,
         std::string("\x01\x00", 2) + FileImage(Dib(3, 3, 0x3366CC))},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        VcPreviewBitmap bitmap;
        const VcPreviewResult got = r.read(r.bytes, &bitmap);
        // Stops before the image is touched when the read failed, and prints the reader's reason.
        ASSERT_EQ(got.kind, VdPreview::Picture) << got.why;
        ASSERT_FALSE(bitmap.IsEmpty());
        const dvp::DvImage* image = bitmap.GetImage();
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x)
                ASSERT_EQ(image->Pixel(x, y), Bgr(0x3366CC)) << x << "," << y;
    }
}

TEST(PreviewPictures, HostileStreamsAreRefusedOrHaveNoPicture) {
    std::string huge = Dib(2, 2, 0);
    // The length is given because the bytes include zeros, where a plain literal would end.
    huge.replace(4, 4, std::string("\xFF\xFF\x00\x00", 4)); // 65535 wide
    std::string tall = Dib(2, 2, 0);
    tall.replace(8, 4, std::string("\x00\x00\x00\x80", 4)); // most negative height
    std::string colours = Dib(2, 2, 0, 8, 2);
    // 256 entries would need 1024 bytes, but only 16 follow the 40-byte header: two entries and
    // two padded rows.
    colours.replace(32, 4, std::string("\x00\x01\x00\x00", 4)); // 256 named, 2 there
    std::string liar = PreviewStream(Dib(2, 2, 0));
    // The count becomes 0xFFFFFFF0, far more than the stream holds and negative if taken as
    // signed.
    liar.replace(0, 4, std::string("\xF0\xFF\xFF\xFF", 4));
    std::string farBlock = Dwg(Dib(2, 2, 0));
    farBlock.replace(13, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    std::string farBitmap = Dwg(Dib(2, 2, 0));
    // The search starts at 53 to pass the entry count at 52, which is also 2. It finds the code of
    // the second entry at 62, and the start address after it is overwritten.
    farBitmap.replace(farBitmap.find('\x02', 53) + 1, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    std::string codes13 = Dwg(Dib(2, 2, 0));
    // The second entry's code lies at 53 + 9 = 62.
    codes13[size_t(53 + 9)] = 3; // entries of codes 1 and 3 only
    struct Row {
        const char* what;
        VcPreviewResult (*read)(std::string_view, VcPreviewBitmap*);
        std::string bytes;
        VdPreview kind;
    };
    // Damaged means the data contradicts itself or ends early; None means it is readable but
    // offers no picture. The cut at 60 bytes falls inside the first DWG entry, which spans 53 to
    // 61.
    const Row rows[] = {
        {"65535 pixels wide", VgPictureFromDib, huge, VdPreview::Damaged},
        {"negative height", VgPictureFromDib, tall, VdPreview::Damaged},
        {"short pixels", VgPictureFromDib, Dib(8, 8, 0).substr(0, 60), VdPreview::Damaged},
        {"colour table past the data", VgPictureFromDib, colours, VdPreview::Damaged},
        {"empty", VgPictureFromDib, "", VdPreview::Damaged},
        {"count past the stream", VgPictureFromPreviewStream, liar, VdPreview::Damaged},
        {"count of 0", VgPictureFromPreviewStream, std::string(4, '\0'), VdPreview::None},
        {"contents word 0", VgPictureFromContentsStream, std::string(2, '\0') + "BM",
         VdPreview::None},
        {"contents without BM", VgPictureFromContentsStream, "\x01\x00XX" + Dib(2, 2, 0),
         VdPreview::Damaged},
        {"release 2000", VgPictureFromDwg, Dwg(Dib(2, 2, 0), "AC1015"), VdPreview::None},
        {"image block past the end", VgPictureFromDwg, farBlock, VdPreview::Damaged},
        {"bitmap past the end", VgPictureFromDwg, farBitmap, VdPreview::Damaged},
        {"codes 1 and 3 only", VgPictureFromDwg, codes13, VdPreview::None},
        {"cut in the entries", VgPictureFromDwg, Dwg(Dib(2, 2, 0)).substr(0, 60),
         VdPreview::Damaged},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        VcPreviewBitmap bitmap;
        EXPECT_EQ(r.read(r.bytes, &bitmap).kind, r.kind);
        // The bitmap must stay empty for both outcomes, not only for damaged data.
        EXPECT_TRUE(bitmap.IsEmpty());
    }
}

// The hook and the preview setting are globals that the base fixture does not reset. Left alone,
// the hook would outlive the test's locals it captures by reference.
class FileOpen : public FrameFixture {
protected:
    void TearDown() override {
        VgSetFileOpenHook(nullptr);
        vgPreviewSetting = 0;
        FrameFixture::TearDown();
    }
};

// Pane pixels of the colour (within a small distance, as JPEG keeps it).
int Near(const dvp::DvImage& image, std::uint32_t rgb) {
    const dvp::DvColorRef want = Bgr(rgb);
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const dvp::DvColorRef p = image.Pixel(x, y);
            int d = 0;
            for (int shift : {0, 8, 16})
                d += std::abs(int((p >> shift) & 0xFF) - int((want >> shift) & 0xFF));
            // The differences of the three channels are summed, so 8 off in each still counts and
            // black, 352 away from 0x2080C0, does not.
            n += d <= 24;
        }
    return n;
}

TEST_F(FileOpen, ThePaneShowsThePictureOfTheFileClicked) {
    ASSERT_TRUE(Start());
    // Must equal the colour given to convert below, since one count checks all the pictures.
    const std::uint32_t colour = 0x2080C0;
    // The raster files as ImageMagick writes them.
    DV_NEED_PEER(dvtest::HavePeer("convert"), "convert");
    for (const char* ext : {"png", "jpg", "tif"})
        ASSERT_EQ(dvtest::RunPeer({"convert", "-size", "64x48", "xc:#2080C0",
                                   (dir_ / (std::string("pic.") + ext)).string()})
                      .status,
                  0)
            << ext;
    WriteCompound(dir_ / "part.sldprt", "Preview", PreviewStream(Dib(40, 30, colour)));
    WriteCompound(dir_ / "empty.sldprt", "Preview", std::string(4, '\0'));
    // The count promises 3640 bytes, but after it only the 40-byte header and 46 bytes of pixels
    // remain.
    WriteCompound(dir_ / "bad.sldprt", "Preview", PreviewStream(Dib(40, 30, colour)).substr(0, 90));
    at::Write(dir_ / "plan.dwg", Dwg(Dib(30, 20, colour)));
    at::Write(dir_ / "notes.txt", "text\n");

    bool ran = false;
    VgSetFileOpenHook([&](VcFileOpenDlg& d) {
        ran = true;
        auto* show = d.Dialog()->findChild<QCheckBox*>(QStringLiteral("1024"));
        EXPECT_FALSE(show->isChecked()) << "the preview starts hidden";
        show->click();
        EXPECT_TRUE(d.preview.Pane()->isVisible());
        for (const char* name : {"pic.png", "pic.jpg", "pic.tif", "part.sldprt", "plan.dwg"}) {
            SCOPED_TRACE(name);
            // All the files share one colour, so without erasing, the previous picture could pass
            // for this one.
            d.preview.Erase();
            dd::ClickFile(d.Dialog(), dir_ / name);
            // 600 pixels is the area of the smallest picture, the 30 x 20 one in plan.dwg.
            EXPECT_GE(Near(d.preview.Picture(), colour), 30 * 20) << "the picture is shown";
        }
        // No picture: the pane says so; a damaged one says why.
        for (const char* name : {"notes.txt", "empty.sldprt", "bad.sldprt"}) {
            SCOPED_TRACE(name);
            // Nothing is erased here: the click itself must remove the picture left from the file
            // before.
            dd::ClickFile(d.Dialog(), dir_ / name);
            EXPECT_EQ(Near(d.preview.Picture(), colour), 0);
        }
        // Speaks of the last file clicked, so bad.sldprt has to stay at the end of the list.
        EXPECT_FALSE(d.preview.Damage().empty());
        // A good file after a damaged one becomes the selection that the dialog returns.
        dd::ClickFile(d.Dialog(), dir_ / "pic.png");
        static_cast<QDialog*>(d.Dialog())->accept();
        return true;
    });
    VcFileOpenDlg dlg("All Files|*.*|", 1, nullptr);
    ASSERT_EQ(dlg.DoModal(), dvp::IDOK);
    // The checks in the hook count for nothing unless it was called.
    EXPECT_TRUE(ran);
    ASSERT_EQ(dlg.Files().size(), 1u);
    EXPECT_EQ(fs::path(dlg.Files()[0]).filename(), "pic.png");
    EXPECT_EQ(vgPreviewSetting, 1) << "kept for the next dialog";
}

} // namespace
