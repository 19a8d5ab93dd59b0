// Previews of drawing files for a host's file dialog. Every length a file
// gives is checked against what the file holds before anything is read.
#include <gsf/gsf.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "PnModelFiles.h"
#include "dvpaint/DvPaint.h"
#include "dvplatform/DvBytes.h"
#include "pnstore/PnDbDocument.h"
#include "pnstore/PnDbModel.h"

namespace {

// A preview larger than this is no preview (a 4096 × 4096 picture of 8 bits
// is far smaller).
constexpr std::uint64_t kMaxPreview = std::uint64_t(64) << 20;

// Records the reason if one is wanted and returns null, so each check can end its function in one
// statement.
std::unique_ptr<PnTNBitmap> Fail(std::string* why, const std::string& text) {
    if (why)
        *why = text;
    return nullptr;
}

// Puts Read's own reason behind a common prefix, so a picture that was found but cannot be decoded
// is told apart from a missing one.
std::unique_ptr<PnTNBitmap> Decode(const std::string& bmp, std::string* why) {
    auto bitmap = std::make_unique<PnTNBitmap>();
    std::string reason;
    if (!bitmap->Read(bmp, &reason))
        return Fail(why, "the preview is damaged: " + reason);
    return bitmap;
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};

// The trailer: the picture's u32 length and the marker, after the picture.
std::unique_ptr<PnTNBitmap> FromMdb(const char* path, std::string* why) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path, "rb"));
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0)
        return Fail(why, "the file cannot be read");
    const long end = std::ftell(f.get());
    // The fixed end of the file: four bytes of length, then the marker.
    const std::size_t tail = PnDbModel::kMdbPreviewMarkerSize + 4;
    if (end < 0 || static_cast<std::uint64_t>(end) < tail)
        return Fail(why, "the file has no preview");
    unsigned char trailer[PnDbModel::kMdbPreviewMarkerSize + 4];
    if (std::fseek(f.get(), end - static_cast<long>(tail), SEEK_SET) != 0 ||
        std::fread(trailer, 1, tail, f.get()) != tail)
        return Fail(why, "the file cannot be read");
    // The marker is compared before the length is looked at, because in a file without a preview
    // those four bytes belong to something else.
    if (std::string(reinterpret_cast<const char*>(trailer) + 4, tail - 4) !=
        PnDbModel::MdbPreviewMarker())
        return Fail(why, "the file has no preview");
    const std::uint32_t size = dvp::LoadLE<std::uint32_t>(trailer);
    // Checked before the buffer is allocated. The picture must lie wholly ahead of the trailer:
    // with a 20-byte trailer, a file of 1000 bytes can hold a picture of at most 980.
    if (size > static_cast<std::uint64_t>(end) - tail || size > kMaxPreview)
        return Fail(why, "the preview's length does not fit the file");
    // Picture and trailer are read as one block, since ReadMdbPreview is given the bytes with the
    // length and marker still at their end.
    std::string bytes(size + tail, '\0');
    if (std::fseek(f.get(), end - static_cast<long>(bytes.size()), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
        return Fail(why, "the file cannot be read");
    return Decode(PnDbModel::ReadMdbPreview(bytes), why);
}

// libgsf objects are GObjects, and each pointer below owns one reference. Taking void* lets one
// deleter serve both GsfInput and GsfInfile.
struct GsfUnref {
    void operator()(void* p) const {
        if (p)
            g_object_unref(p);
    }
};

// The flag and the picture at the start of the "Contents" stream.
std::unique_ptr<PnTNBitmap> FromMdw(const char* path, std::string* why) {
    // The three holders are released in reverse order: the stream, then the container, then the
    // file under them.
    std::unique_ptr<GsfInput, GsfUnref> in(gsf_input_stdio_new(path, nullptr));
    if (!in)
        return Fail(why, "the file cannot be read");
    std::unique_ptr<GsfInfile, GsfUnref> ole(gsf_infile_msole_new(in.get(), nullptr));
    if (!ole)
        return Fail(why, "not a drawing file");
    std::unique_ptr<GsfInput, GsfUnref> contents(gsf_infile_child_by_name(ole.get(), "Contents"));
    if (!contents)
        return Fail(why, "no \"Contents\" stream");
    const gsf_off_t size = gsf_input_size(contents.get());
    guint8 head[8];
    // Each read moves the stream on, so after these two bytes of flag the next read starts at the
    // picture.
    if (size < 2 || !gsf_input_read(contents.get(), 2, head))
        return Fail(why, "the \"Contents\" stream is cut short");
    if (dvp::LoadLE<std::uint16_t>(head) == 0)
        return Fail(why, "the file has no preview");
    // A BMP file: its header gives its length.
    if (size < 8 || !gsf_input_read(contents.get(), 6, head))
        return Fail(why, "the preview is cut short");
    // The six bytes are the two-letter signature and the 32-bit file length at offset 2.
    const std::uint32_t n = dvp::LoadLE<std::uint32_t>(head + 2);
    // A length under 6 must be refused here, or n - 6 below would wrap to a huge unsigned count.
    if (dvp::LoadLE<std::uint16_t>(head) != 0x4D42 || n < 6)
        return Fail(why, "the preview is not a BMP picture");
    // The two bytes of flag do not count towards the picture: a stream of 100 bytes can hold one
    // of 98.
    if (n > static_cast<std::uint64_t>(size) - 2 || n > kMaxPreview)
        return Fail(why, "the preview's length does not fit the stream");
    std::string bmp(n, '\0');
    // The header bytes have already been consumed, so they are put back in front and the rest is
    // read after them.
    std::memcpy(bmp.data(), head, 6);
    if (!gsf_input_read(contents.get(), n - 6, reinterpret_cast<guint8*>(bmp.data() + 6)))
        return Fail(why, "the preview is cut short");
    return Decode(bmp, why);
}

} // namespace

std::unique_ptr<PnTNBitmap> GfLoadThumbnail(const char* path, std::string* why) {
    if (!path)
        return Fail(why, "no file");
    // Whatever IsMdbFile does not recognise is tried as a compound file, where opening the
    // container refuses other formats.
    return pnmodel::IsMdbFile(path) ? FromMdb(path, why) : FromMdw(path, why);
}

// The rectangle comes as left, top, right, bottom, but the result is left, top, width, height. An
// empty picture gets zero size at the rectangle's corner.
void GfThumbnailPlace(int w, int h, const int rect[4], int out[4]) {
    const int W = rect[2] - rect[0];
    const int H = rect[3] - rect[1];
    if (w < 1 || h < 1) {
        out[0] = rect[0];
        out[1] = rect[1];
        out[2] = out[3] = 0;
    } else if (w < W && h < H) {
        // A picture smaller both ways is centred, not enlarged: 100 × 60 in 200 × 100 lands 50 in
        // and 20 down.
        out[0] = rect[0] + (W - w) / 2;
        out[1] = rect[1] + (H - h) / 2;
        out[2] = w;
        out[3] = h;
    } else if (w - W >= h - H) {
        // Takes the full width when the picture exceeds the rectangle by at least as much across
        // as down. For 400 × 200 in 100 × 100 the height is 0.5 × 100 = 50, placed 25 down.
        // Dividing as double keeps the 0.5, which integer division would drop to 0.
        const int height = static_cast<int>(static_cast<double>(h) / w * W);
        out[0] = rect[0];
        out[1] = rect[1] + (H - height) / 2;
        out[2] = W;
        out[3] = height;
    } else {
        // The same with the sides exchanged: 200 × 400 in 100 × 100 becomes 50 wide, placed 25 in.
        const int width = static_cast<int>(static_cast<double>(w) / h * H);
        out[0] = rect[0] + (W - width) / 2;
        out[1] = rect[1];
        out[2] = width;
        out[3] = H;
    }
}

// Turns the indices back into colours in an image of the picture's own size and leaves the scaling
// to one StretchImage call.
void GfDisplayThumbnail(dvp::DvDC* dc, const int rect[4], const PnTNBitmap& bitmap) {
    if (!dc || bitmap.Width() < 1 || bitmap.Height() < 1)
        return;
    dvp::DvImage image(bitmap.Width(), bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            image.SetPixel(x, y, PnTNBitmap::kPalette[bitmap.Index(x, y) & 0x0F]);
    int at[4];
    GfThumbnailPlace(bitmap.Width(), bitmap.Height(), rect, at);
    dc->StretchImage(at[0], at[1], at[2], at[3], &image, 0, 0, bitmap.Width(), bitmap.Height());
}

void GfClearThumbnail(dvp::DvDC* dc, const int rect[4]) {
    if (!dc)
        return;
    dvp::DvBrush white;
    white.color = 0xFFFFFF;
    dc->FillRect(rect[0], rect[1], rect[2], rect[3], &white);
}

void GfDisplayNoThumbnail(dvp::DvDC* dc, const int rect[4]) {
    if (!dc)
        return;
    static constexpr char kText[] = "No Preview...";
    // sizeof counts the terminator, so one is taken off to pass the 13 visible characters.
    dc->DrawText(kText, static_cast<int>(sizeof kText - 1), rect[0], rect[1], rect[2], rect[3],
                 dvp::DV_DT_CENTER | dvp::DV_DT_VCENTER | dvp::DV_DT_SINGLELINE);
}
