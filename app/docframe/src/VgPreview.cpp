/*
 * Turns the preview data of several file formats into one bitmap object. Each reader strips its
 * own wrapper, checking counts and offsets against the bytes at hand, and the picture's size is
 * tested before anything is decoded. All of them end in FromFileImage, which reads a complete
 * bitmap file image, so a bare packed bitmap first gets a file header put in front. The two
 * functions at the end fetch the bytes from disk for the readers to work on.
 */
#include "VgPreview.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <strings.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

// Joins four bytes, lowest first: 28 00 00 00 in hex gives 40. The casts to uint8_t keep bytes of
// 0x80 and up from spreading their sign. The caller must already know that four bytes exist from
// at onwards.
std::uint32_t Get32(std::string_view b, size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

std::uint16_t Get16(std::string_view b, size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

VcPreviewResult Damaged(std::string why) {
    return {VdPreview::Damaged, std::move(why)};
}

// A bitmap file image read through the preview bitmap, which checks the
// header against the bytes.
VcPreviewResult FromFileImage(const std::string& image, VcPreviewBitmap* out) {
    std::stringstream stream(image, std::ios::in | std::ios::out | std::ios::binary);
    VcArchive archive(stream, VcArchive::load);
    // Used when the caller passes a null out, so the image is still read and checked.
    VcPreviewBitmap scratch;
    try {
        (out ? out : &scratch)->Serialize(archive);
    } catch (const VcArchiveException& e) {
        return Damaged(e.what());
    }
    return {VdPreview::Picture, {}};
}

// The picture's size from its header, bounded before anything is decoded.
bool SizeFits(std::string_view dib, std::string* why) {
    if (dib.size() < 12) {
        *why = "the bitmap's header is cut short";
        return false;
    }
    const std::uint32_t header = Get32(dib, 0);
    std::int64_t w = 0, h = 0;
    if (header == 12) {
        w = Get16(dib, 4);
        h = Get16(dib, 6);
    } else if (header >= 40 && dib.size() >= 16) {
        w = std::int32_t(Get32(dib, 4));
        h = std::int32_t(Get32(dib, 8));
    } else {
        *why = "the bitmap's header cannot be read";
        return false;
    }
    // A negative height marks rows stored from the top down. In 64 bits even the lowest 32-bit
    // value can be negated.
    h = h < 0 ? -h : h;
    // The limit is 2^26 pixels: 8192 by 8192 just passes, 8193 by 8192 does not. Neither side
    // exceeds 2^31, so the product cannot overflow.
    if (w < 1 || h < 1 || std::uint64_t(w) * std::uint64_t(h) > VD_PREVIEW_MAX_PIXELS) {
        *why = "the bitmap's size cannot be right";
        return false;
    }
    return true;
}

void SilenceLibrary() {
    static std::once_flag once;
    // The handlers swallow the library's log messages, and call_once sets them up a single time
    // even when several threads arrive together.
    std::call_once(once, [] {
        gsf_init();
        for (const char* domain : {"libgsf:msole", "libgsf", "libgsf:utils"})
            g_log_set_handler(
                domain, GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL),
                [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
}

} // namespace

VcPreviewResult VgPictureFromDib(std::string_view dib, VcPreviewBitmap* out) {
    std::string why;
    if (dib.size() > VD_PREVIEW_MAX_BYTES)
        return Damaged("the bitmap is too large");
    if (!SizeFits(dib, &why))
        return Damaged(why);
    // The file header in front; the reader takes the pixels' place from the
    // bitmap's own header and colour table.
    std::string image = "BM";
    // A bitmap of 1064 bytes is written as 1078. The size limit above keeps the sum well inside 32
    // bits.
    Put32(image, std::uint32_t(dib.size() + 14));
    Put32(image, 0);
    Put32(image, 14);
    image.append(dib);
    return FromFileImage(image, out);
}

VcPreviewResult VgPictureFromPreviewStream(std::string_view stream, VcPreviewBitmap* out) {
    if (stream.size() < 4)
        return Damaged("the preview stream is cut short");
    const std::uint32_t count = Get32(stream, 0);
    if (count == 0)
        return {VdPreview::None, {}};
    // Subtracting from the size avoids the wrap that 4 + count could bring. In a stream of 100
    // bytes a count of 96 passes and 97 does not.
    if (count > stream.size() - 4)
        return Damaged("the preview stream is shorter than its count");
    return VgPictureFromDib(stream.substr(4, count), out);
}

VcPreviewResult VgPictureFromContentsStream(std::string_view stream, VcPreviewBitmap* out) {
    if (stream.size() < 2)
        return Damaged("the contents stream is cut short");
    if (Get16(stream, 0) == 0)
        return {VdPreview::None, {}};
    const std::string_view image = stream.substr(2);
    if (image.size() < 14 || image[0] != 'B' || image[1] != 'M')
        return Damaged("the contents stream holds no bitmap");
    std::string why;
    if (!SizeFits(image.substr(14), &why))
        return Damaged(why);
    return FromFileImage(std::string(image), out);
}

VcPreviewResult VgPictureFromDwg(std::string_view file, VcPreviewBitmap* out) {
    if (file.size() < 6)
        return {VdPreview::None, {}};
    const std::string version(file.substr(0, 6));
    // Other versions, like files too short to name one, count as having no picture and not as
    // damaged.
    if (strcasecmp(version.c_str(), "AC1012") != 0 && strcasecmp(version.c_str(), "AC1013") != 0 &&
        strcasecmp(version.c_str(), "AC1014") != 0)
        return {VdPreview::None, {}};
    if (file.size() < 17)
        return Damaged("the drawing's header is cut short");
    const std::uint32_t block = Get32(file, 13);
    // Sentinel (16 bytes), block size (4) and the entry count (1).
    if (block > file.size() || file.size() - block < 21)
        return Damaged("the drawing's image block lies outside the file");
    // Read as signed, so bytes of 0x80 and up turn negative and count as no entries; at most 127
    // remain.
    const int count = static_cast<signed char>(file[block + 20]);
    if (count <= 0)
        return {VdPreview::None, {}};
    const size_t entries = block + 21;
    if (file.size() - entries < size_t(count) * 9)
        return Damaged("the drawing's image entries are cut short");
    bool found = false;
    std::uint32_t start = 0, size = 0;
    for (int i = 0; i < count; ++i) {
        const size_t at = entries + size_t(i) * 9;
        // An entry is nine bytes: the code, a start counted from the beginning of the file, and a
        // size. Only the chosen entry's range is checked, after the loop.
        if (file[at] == 2) {
            found = true;
            start = Get32(file, at + 1);
            size = Get32(file, at + 5);
        }
    }
    if (!found)
        return {VdPreview::None, {}};
    if (start > file.size() || size > file.size() - start)
        return Damaged("the drawing's bitmap lies outside the file");
    return VgPictureFromDib(file.substr(start, size), out);
}

bool VgReadCompoundStream(const std::string& path, const char* name, std::string* out, size_t max) {
    SilenceLibrary();
    out->clear();
    GsfInput* input = gsf_input_stdio_new(path.c_str(), nullptr);
    if (!input)
        return false;
    GsfInfile* storage = gsf_infile_msole_new(input, nullptr);
    // Released before the test, so it does not leak when the file is no compound file; an opened
    // storage holds its own reference.
    g_object_unref(input);
    if (!storage)
        return false;
    bool ok = false;
    if (GsfInput* stream = gsf_infile_child_by_name(storage, name)) {
        const gsf_off_t size = gsf_input_size(stream);
        // Checked before the resize, so a false size cannot claim more than max bytes of memory.
        if (size >= 0 && std::uint64_t(size) <= max) {
            out->resize(size_t(size));
            ok = size == 0 ||
                 gsf_input_read(stream, size_t(size), reinterpret_cast<guint8*>(out->data()));
        }
        g_object_unref(stream);
    }
    g_object_unref(storage);
    if (!ok)
        out->clear();
    return ok;
}

bool VgReadFileHead(const std::string& path, std::string* out, size_t max) {
    out->clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char buffer[65536];
    // With a max of 100000 the reads ask for 65536 and then 34464 bytes. An empty file ends the
    // loop at once and still returns true.
    while (out->size() < max) {
        in.read(buffer, std::streamsize(std::min(sizeof buffer, max - out->size())));
        if (in.gcount() <= 0)
            break;
        out->append(buffer, size_t(in.gcount()));
    }
    return true;
}
