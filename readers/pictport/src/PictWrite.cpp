// The image output entries: a picture the view drew (SaveBMPAsImage), or
// the image document's page at a chosen size (SaveImageAsImage), written as
// a JPEG, TGA, PCX, WMF, GIF, BMP or TIFF file. JPEG and BMP go through the
// image layer, TIFF through libtiff, GIF through giflib; TGA, PCX and the
// metafile (one device-independent bitmap record) are small enough to be
// written here. A failure says why and leaves no file of the path.
#include <gif_lib.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "dvpaint/DvImageFile.h"
#include "dvpaint/DvPaint.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VgMessage.h"
#include "corvane/VgReaderKit.h"
#include "pictport/VcRasterPages.h"
#include "PictWrite.h"

namespace {

// The save-image dialog's format codes.
constexpr int kJpeg = 0;
constexpr int kTga = 1;
constexpr int kPcx = 2;
constexpr int kWmf = 3;
constexpr int kGif = 4;
constexpr int kBmp = 5;
constexpr int kBmpRle = 6;
constexpr int kTiff = 7;         // uncompressed
constexpr int kTiffFax1D = 8;    // CCITT group 3, one-dimensional
constexpr int kTiffFax2D = 9;    // CCITT group 3, two-dimensional
constexpr int kTiffFax4 = 10;    // CCITT group 4
constexpr int kTiffHuffman = 11; // CCITT modified Huffman run lengths
constexpr int kTiffLzw = 12;
constexpr int kTiffJpeg = 13;
constexpr int kTiffPackBits = 14;

const char* FormatName(int code) {
    static constexpr std::array<const char*, 8> kNames = {"JPEG", "TGA", "PCX", "WMF",
                                                          "GIF",  "BMP", "BMP", "TIFF"};
    if (code < 0 || code > kTiffPackBits)
        return "unknown";
    // Codes 7 to 14 are all kinds of TIFF, so they share the last entry: code 12 is looked up at
    // 7.
    return kNames[static_cast<size_t>(std::min(code, 7))];
}

// A picture: 0xFFRRGGBB pixels, rows top first, no padding.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    int dpi = 0; // 0: not known

    // x and y are not checked: they must lie inside the picture, and pixels must hold width *
    // height entries.
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Copies `height` rows of `width` pixels between pictures of their own row
// lengths (in pixels).
void CopyRows(std::uint32_t* to, size_t toStride, const std::uint32_t* from, size_t fromStride,
              int width, int height) {
    for (int y = 0; y < height; ++y)
        std::memcpy(to + static_cast<size_t>(y) * toStride,
                    from + static_cast<size_t>(y) * fromStride,
                    static_cast<size_t>(width) * sizeof(std::uint32_t));
}

std::uint8_t Red(std::uint32_t p) {
    return static_cast<std::uint8_t>(p >> 16);
}
std::uint8_t Green(std::uint32_t p) {
    return static_cast<std::uint8_t>(p >> 8);
}
std::uint8_t Blue(std::uint32_t p) {
    return static_cast<std::uint8_t>(p);
}

// A file's content built up in memory, its numbers stored low byte first whatever the machine's
// own byte order. The writers append in file order and use Put16 and Put32 to fill in sizes that
// are known only at the end; those two overwrite bytes already appended and never extend the data.
class Bytes {
public:
    void U8(unsigned v) { data_.push_back(static_cast<std::uint8_t>(v)); }
    void U16(unsigned v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Zeros(size_t n) { data_.insert(data_.end(), n, 0); }
    size_t Size() const { return data_.size(); }
    void Put16(size_t at, unsigned v) {
        data_[at] = static_cast<std::uint8_t>(v & 0xFF);
        data_[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
    void Put32(size_t at, std::uint32_t v) {
        Put16(at, v & 0xFFFF);
        Put16(at + 2, v >> 16);
    }
    const std::vector<std::uint8_t>& Data() const { return data_; }

private:
    std::vector<std::uint8_t> data_;
};

bool WriteAll(const char* path, const Bytes& bytes, std::string* why) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        *why = std::strerror(errno);
        return false;
    }
    const auto& data = bytes.Data();
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose can change errno, so the reason of a failed write is kept first. A full disk may show
    // only as fclose flushes the last bytes, so its result counts as well.
    const int writeError = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        *why = std::strerror(written ? errno : writeError);
        return false;
    }
    return true;
}

// TGA: uncompressed true colour, top row first.
bool WriteTga(const Picture& p, const char* path, std::string* why) {
    Bytes b;
    b.U8(0);    // no image id
    b.U8(0);    // no colour map
    b.U8(2);    // uncompressed true colour
    b.Zeros(5); // colour map specification
    b.U16(0);   // x origin
    b.U16(0);   // y origin
    b.U16(static_cast<unsigned>(p.width));
    b.U16(static_cast<unsigned>(p.height));
    b.U8(24);
    b.U8(0x20); // rows from the top
    for (std::uint32_t px : p.pixels) {
        b.U8(Blue(px));
        b.U8(Green(px));
        b.U8(Red(px));
    }
    return WriteAll(path, b, why);
}

// PCX: version 5, three colour planes of eight bits, run-length encoded.
bool WritePcx(const Picture& p, const char* path, std::string* why) {
    // A plane's line must have an even number of bytes: a width of 5 gives 6, the last one a zero
    // filler.
    const unsigned lineBytes = static_cast<unsigned>(p.width + (p.width & 1));
    const unsigned dpi = static_cast<unsigned>(p.dpi > 0 ? std::min(p.dpi, 65535) : 96);
    Bytes b;
    b.U8(10); // ZSoft
    b.U8(5);  // version 3.0 and later
    b.U8(1);  // run-length encoding
    b.U8(8);  // bits per pixel and plane
    b.U16(0);
    b.U16(0);
    // The window's far edges are inclusive, hence one less than the sides.
    b.U16(static_cast<unsigned>(p.width - 1));
    b.U16(static_cast<unsigned>(p.height - 1));
    b.U16(dpi);
    b.U16(dpi);
    b.Zeros(48); // the sixteen-colour palette, unused
    b.U8(0);
    b.U8(3); // planes
    b.U16(lineBytes);
    b.U16(1); // colour
    b.U16(0);
    b.U16(0);
    b.Zeros(54);
    std::vector<std::uint8_t> line(lineBytes);
    for (int y = 0; y < p.height; ++y)
        for (int plane = 0; plane < 3; ++plane) {
            for (int x = 0; x < p.width; ++x) {
                const std::uint32_t px = p.At(x, y);
                line[static_cast<size_t>(x)] = plane == 0   ? Red(px)
                                               : plane == 1 ? Green(px)
                                                            : Blue(px);
            }
            if (p.width & 1)
                line[lineBytes - 1] = 0;
            // A byte with its top two bits set is a run count, which leaves six bits and so at
            // most 63 bytes a run. Four bytes of 0x10 become 0xC4 0x10. Runs never cross from one
            // plane into the next, as line holds a single plane's row.
            for (unsigned i = 0; i < lineBytes;) {
                unsigned run = 1;
                while (i + run < lineBytes && run < 63 && line[i + run] == line[i])
                    ++run;
                // A lone value of 0xC0 or more would be read as a count, so it is written as a run
                // of one: 0xC8 becomes 0xC1 0xC8, while a lone 0x20 stays one byte.
                if (run > 1 || line[i] >= 0xC0)
                    b.U8(0xC0 | run);
                b.U8(line[i]);
                i += run;
            }
        }
    return WriteAll(path, b, why);
}

// A standard metafile with its placeable header: one StretchDIB record of
// the picture as a 24-bit device-independent bitmap, at the picture's
// resolution (the screen's when it has none).
bool WriteWmf(const Picture& p, const char* path, std::string* why) {
    // The placeable header holds its box in signed 16-bit numbers.
    if (p.width > 32767 || p.height > 32767) {
        *why = "a metafile holds pictures of up to 32767 pixels a side";
        return false;
    }
    const unsigned w = static_cast<unsigned>(p.width);
    const unsigned h = static_cast<unsigned>(p.height);
    // Bitmap rows are filled up to a multiple of four bytes: 5 pixels take 15 bytes, stored as 16.
    const size_t rowBytes = (w * 3 + 3) & ~size_t{3};
    const size_t dibBytes = 40 + rowBytes * h;
    // Record sizes count 16-bit words; the bitmap record must fit 32 bits.
    if (dibBytes / 2 + 16 > std::numeric_limits<std::uint32_t>::max()) {
        *why = "the picture is too large for a metafile record";
        return false;
    }
    Bytes b;
    b.U32(0x9AC6CDD7u); // placeable header
    b.U16(0);
    b.U16(0);
    b.U16(0);
    // With the box in pixels and the resolution as units per inch, a picture 960 wide at 96 shows
    // ten inches wide.
    b.U16(w);
    b.U16(h);
    b.U16(static_cast<unsigned>(p.dpi > 0 ? std::min(p.dpi, 65535) : 96));
    b.U32(0);
    // The checksum is the exclusive or of the ten words before it, so it can be taken only once
    // all of them are written.
    unsigned sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<unsigned>(b.Data()[i] | (b.Data()[i + 1] << 8));
    b.U16(sum);
    const size_t headerAt = b.Size();
    b.U16(1); // in memory
    b.U16(9); // header words
    b.U16(0x0300);
    b.U32(0); // file words, filled below
    b.U16(0); // objects
    b.U32(0); // largest record, filled below
    b.U16(0);
    std::uint32_t largest = 0;
    // Writes one record and keeps track of the largest. The size counts words and includes itself
    // (two) and the function number (one): the window extent with its two values is 5 words.
    auto record = [&](unsigned function, std::initializer_list<unsigned> words) {
        const auto size = static_cast<std::uint32_t>(3 + words.size());
        largest = std::max(largest, size);
        b.U32(size);
        b.U16(function);
        for (unsigned v : words)
            b.U16(v);
    };
    record(0x0103, {8});    // map mode: anisotropic
    record(0x020B, {0, 0}); // window origin (y, x)
    record(0x020C, {h, w}); // window extent (y, x)
    // This record does not go through the helper, since the bitmap follows its parameters as raw
    // bytes. Its words are 3 for size and function, 2 for the raster operation, 1 for the colour
    // use and 8 for the two rectangles, then the bitmap.
    const auto dibWords = static_cast<std::uint32_t>(3 + 11 + dibBytes / 2);
    largest = std::max(largest, dibWords);
    b.U32(dibWords);
    b.U16(0x0F43);      // StretchDIB
    b.U32(0x00CC0020u); // copy the source
    b.U16(0);           // colours are RGB values
    b.U16(h);           // source height, width, y, x
    b.U16(w);
    b.U16(0);
    b.U16(0);
    b.U16(h); // destination height, width, y, x
    b.U16(w);
    b.U16(0);
    b.U16(0);
    b.U32(40);
    b.U32(w);
    b.U32(h); // rows from the bottom
    b.U16(1);
    b.U16(24);
    b.U32(0);
    b.U32(static_cast<std::uint32_t>(rowBytes * h));
    // Bitmaps state their resolution in pixels per metre: 96 per inch gives 96 / 0.0254 = 3779.5,
    // stored as 3780.
    const std::uint32_t perMetre =
        static_cast<std::uint32_t>(std::lround((p.dpi > 0 ? p.dpi : 96) / 0.0254));
    b.U32(perMetre);
    b.U32(perMetre);
    b.U32(0);
    b.U32(0);
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t px = p.At(x, y);
            b.U8(Blue(px));
            b.U8(Green(px));
            b.U8(Red(px));
        }
        b.Zeros(rowBytes - w * 3);
    }
    record(0x0000, {}); // end
    // The size leaves out the 22 bytes of the placeable header, which is not part of the standard
    // metafile. Offset 6 in the standard header is the file size and 12 the largest record, both
    // in words; every record has to be written before either is final.
    b.Put32(headerAt + 6, static_cast<std::uint32_t>((b.Size() - 22) / 2));
    b.Put32(headerAt + 12, largest);
    return WriteAll(path, b, why);
}

// The picture's colours as at most 256 palette entries: exactly when it
// has no more, else through giflib's quantizer.
bool Palette(const Picture& p, std::vector<std::uint8_t>* indices, std::vector<GifColorType>* map,
             std::string* why) {
    const size_t n = p.pixels.size();
    indices->assign(n, 0);
    map->clear();
    // Colours are numbered in the order they first appear, and each number is also the entry's
    // place in map, so the two have to grow together.
    std::unordered_map<std::uint32_t, std::uint8_t> seen;
    bool exact = true;
    for (size_t i = 0; i < n && exact; ++i) {
        const std::uint32_t c = p.pixels[i] & 0xFFFFFFu;
        auto it = seen.find(c);
        if (it == seen.end()) {
            // A 257th colour ends the exact attempt, as a one-byte index can tell only 256 apart.
            // What indices and map hold by then is replaced below.
            if (seen.size() == 256) {
                exact = false;
                break;
            }
            it = seen.emplace(c, static_cast<std::uint8_t>(seen.size())).first;
            map->push_back(GifColorType{Red(c), Green(c), Blue(c)});
        }
        (*indices)[i] = it->second;
    }
    if (exact)
        return true;
    std::vector<GifByteType> r(n), g(n), bl(n);
    for (size_t i = 0; i < n; ++i) {
        r[i] = Red(p.pixels[i]);
        g[i] = Green(p.pixels[i]);
        bl[i] = Blue(p.pixels[i]);
    }
    // size goes in as the most colours allowed and comes back as the number used, to which the map
    // is then cut.
    int size = 256;
    map->assign(256, GifColorType{0, 0, 0});
    if (GifQuantizeBuffer(static_cast<unsigned>(p.width), static_cast<unsigned>(p.height), &size,
                          r.data(), g.data(), bl.data(), indices->data(), map->data()) != GIF_OK) {
        *why = "its colours cannot be reduced to a palette of 256";
        return false;
    }
    map->resize(static_cast<size_t>(std::max(size, 1)));
    return true;
}

bool WriteGif(const Picture& p, const char* path, std::string* why) {
    if (p.width > 65535 || p.height > 65535) {
        *why = "a GIF picture has at most 65535 pixels a side";
        return false;
    }
    std::vector<std::uint8_t> indices;
    std::vector<GifColorType> colours;
    if (!Palette(p, &indices, &colours, why))
        return false;
    // A palette has a power of two entries, at least two.
    const int bits = std::max(1, GifBitSize(static_cast<int>(colours.size())));
    colours.resize(size_t{1} << bits, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    int error = 0;
    GifFileType* gif = map ? EGifOpenFileName(path, false, &error) : nullptr;
    if (!gif) {
        *why = map ? GifErrorString(error) : "no memory for the palette";
        GifFreeMapObject(map);
        return false;
    }
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, p.width, p.height, bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, p.width, p.height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < p.height; ++y)
        ok =
            EGifPutLine(gif, indices.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width),
                        p.width) == GIF_OK;
    // Read before the file is closed, because closing frees gif. A close that fails after an
    // earlier error does not replace the first reason.
    if (!ok)
        *why = GifErrorString(gif->Error);
    if (EGifCloseFile(gif, &error) != GIF_OK && ok) {
        *why = GifErrorString(error);
        ok = false;
    }
    // The writer works with its own copy of the map, so this one is still ours to free.
    GifFreeMapObject(map);
    return ok;
}

// libtiff's complaints of the file being written, kept for the message.
thread_local std::string tLastTiffError;

// A later complaint replaces an earlier one, and each thread has its own text, so files written at
// the same time do not mix their reasons. Answering 1 tells libtiff that the error is dealt with
// and its global handlers need not be called.
int KeepTiffError(TIFF*, void*, const char*, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    tLastTiffError = text;
    return 1;
}

// One page of the TIFF file open in tif.
bool WriteTiffPage(TIFF* tif, const Picture& p, int code) {
    const bool bilevel = code >= kTiffFax1D && code <= kTiffHuffman;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(p.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(p.height));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (p.dpi > 0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(p.dpi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(p.dpi));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    std::uint16_t compression = COMPRESSION_NONE;
    switch (code) {
    case kTiffFax1D:
    case kTiffFax2D:
        compression = COMPRESSION_CCITTFAX3;
        break;
    case kTiffFax4:
        compression = COMPRESSION_CCITTFAX4;
        break;
    case kTiffHuffman:
        compression = COMPRESSION_CCITTRLE;
        break;
    case kTiffLzw:
        compression = COMPRESSION_LZW;
        break;
    case kTiffJpeg:
        compression = COMPRESSION_JPEG;
        break;
    case kTiffPackBits:
        compression = COMPRESSION_PACKBITS;
        break;
    default:
        break;
    }
    // Has to come before the Group 3 options, the predictor and the JPEG quality: libtiff knows
    // those tags only once their codec is chosen.
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    if (bilevel) {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        // With this photometric 0 is white, so a line cleared to zeros is blank paper and only
        // dark pixels set bits.
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        if (code == kTiffFax2D)
            TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING);
    } else {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (code == kTiffLzw)
            TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        if (code == kTiffJpeg)
            TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
    }
    // Asked for last, as the default strip size depends on the width, the sample layout and the
    // compression set above.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    const size_t lineBytes =
        bilevel ? (static_cast<size_t>(p.width) + 7) / 8 : static_cast<size_t>(p.width) * 3;
    std::vector<std::uint8_t> line(lineBytes);
    bool ok = true;
    for (int y = 0; ok && y < p.height; ++y) {
        // Bilevel pixels are or-ed into the line, so the bits of the row before have to be cleared
        // first.
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t px = p.At(x, y);
            if (bilevel) {
                // Dark pixels are black; the rest is paper.
                const int grey = (Red(px) * 299 + Green(px) * 587 + Blue(px) * 114) / 1000;
                // Pure red weighs 255 * 299 / 1000 = 76 and turns black, pure green 149 and stays
                // paper. Pixels fill a byte from its top bit: x = 10 sets 0x20 in byte 1.
                if (grey < 128)
                    line[static_cast<size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            } else {
                line[static_cast<size_t>(x) * 3] = Red(px);
                line[static_cast<size_t>(x) * 3 + 1] = Green(px);
                line[static_cast<size_t>(x) * 3 + 2] = Blue(px);
            }
        }
        ok = TIFFWriteScanline(tif, line.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    // TIFFWriteDirectory finishes this page, so that the tags set by the next call start a new one
    // in the same file.
    return ok && TIFFWriteDirectory(tif) == 1;
}

// The pictures `page` gives (from 1 to count) as the pages of one TIFF file,
// each in the format of the code `code` gives it.
bool WriteTiffPages(const char* path, int count, const std::function<bool(int, Picture&)>& page,
                    const std::function<int(int)>& code, std::string* why) {
    // Cleared first, so that an old complaint is not given as this file's reason.
    tLastTiffError.clear();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepTiffError, nullptr);
    TIFF* tif = TIFFOpenExt(path, "w", options);
    TIFFOpenOptionsFree(options);
    if (!tif) {
        *why = tLastTiffError.empty() ? std::strerror(errno) : tLastTiffError;
        return false;
    }
    bool ok = true;
    // Pages are fetched one at a time and dropped once written, so a long document never has more
    // than one of them held here as a Picture.
    for (int n = 1; ok && n <= count; ++n) {
        Picture p;
        if (!page(n, p)) {
            *why = "page " + std::to_string(n) + " cannot be decoded";
            TIFFClose(tif);
            return false;
        }
        ok = WriteTiffPage(tif, p, code(n));
    }
    TIFFClose(tif);
    if (!ok)
        *why = tLastTiffError.empty() ? std::string("the TIFF library could not write it")
                                      : tLastTiffError;
    return ok;
}

bool WriteTiff(const Picture& p, const char* path, int code, std::string* why) {
    return WriteTiffPages(
        path, 1,
        [&p](int, Picture& out) {
            out = p;
            return true;
        },
        [code](int) { return code; }, why);
}

// BMP with eight-bit run-length encoding (the palette as for GIF).
bool WriteBmpRle(const Picture& p, const char* path, std::string* why) {
    std::vector<std::uint8_t> indices;
    std::vector<GifColorType> colours;
    if (!Palette(p, &indices, &colours, why))
        return false;
    Bytes b;
    b.U8('B');
    b.U8('M');
    b.U32(0); // file size, filled below
    b.U32(0);
    // File header, information header and four bytes for each colour: 3 colours put the pixel data
    // at 66.
    const auto offset = static_cast<std::uint32_t>(14 + 40 + 4 * colours.size());
    b.U32(offset);
    b.U32(40);
    b.U32(static_cast<std::uint32_t>(p.width));
    b.U32(static_cast<std::uint32_t>(p.height));
    b.U16(1);
    b.U16(8);
    b.U32(1); // RLE8
    b.U32(0); // image size, filled below
    const std::uint32_t perMetre =
        static_cast<std::uint32_t>(std::lround((p.dpi > 0 ? p.dpi : 96) / 0.0254));
    b.U32(perMetre);
    b.U32(perMetre);
    b.U32(static_cast<std::uint32_t>(colours.size()));
    b.U32(0);
    for (const GifColorType& c : colours) {
        b.U8(c.Blue);
        b.U8(c.Green);
        b.U8(c.Red);
        b.U8(0);
    }
    for (int y = p.height - 1; y >= 0; --y) {
        const std::uint8_t* row =
            indices.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width);
        for (int x = 0; x < p.width;) {
            // Each pair is a count and a palette index. The count is one byte and 0 is kept for
            // escapes, so a run is 1 to 255 pixels: a row of 7 7 7 2 becomes 3 7, then 1 2, then
            // the 0 0 that ends the line.
            int run = 1;
            while (x + run < p.width && run < 255 && row[x + run] == row[x])
                ++run;
            b.U8(static_cast<unsigned>(run));
            b.U8(row[x]);
            x += run;
        }
        b.U8(0);
        // The picture's top row is written last, so y == 0 is where the bitmap ends.
        b.U8(y == 0 ? 1 : 0); // end of line, end of bitmap
    }
    // Offset 2 is the file size; 34 is the image size, 20 bytes into the information header that
    // starts at 14. A compressed bitmap has to state it, as it does not follow from the sides.
    b.Put32(2, static_cast<std::uint32_t>(b.Size()));
    b.Put32(34, static_cast<std::uint32_t>(b.Size() - offset));
    return WriteAll(path, b, why);
}

bool WriteThroughImageLayer(const Picture& p, const char* path, const char* format,
                            std::string* why) {
    dvp::DvImage image(p.width, p.height);
    CopyRows(image.Bits(), static_cast<size_t>(image.BytesPerLine()) / 4, p.pixels.data(),
             static_cast<size_t>(p.width), p.width, p.height);
    return dvp::DvSaveImageFile(image, path, format, p.dpi, 90, why);
}

// Writes the picture in the format of the code; 1 when written, else 0
// after a message naming the format and the reason (no file of the path is
// left then).
short Write(const Picture& p, const char* path, int code) {
    std::string why;
    bool ok = false;
    // The save entries pass an empty picture when they have nothing to draw, and count on these
    // checks to turn it into a message.
    if (!path || !*path) {
        why = "no file is named";
    } else if (p.width < 1 || p.height < 1 || p.pixels.empty()) {
        why = "there is no picture to write";
    } else {
        switch (code) {
        case kJpeg:
            ok = WriteThroughImageLayer(p, path, "JPEG", &why);
            break;
        case kTga:
            ok = WriteTga(p, path, &why);
            break;
        case kPcx:
            ok = WritePcx(p, path, &why);
            break;
        case kWmf:
            ok = WriteWmf(p, path, &why);
            break;
        case kGif:
            ok = WriteGif(p, path, &why);
            break;
        case kBmp:
            ok = WriteThroughImageLayer(p, path, "BMP", &why);
            break;
        case kBmpRle:
            ok = WriteBmpRle(p, path, &why);
            break;
        default:
            // The TIFF kinds share one writer, which picks the compression from the code itself.
            if (code >= kTiff && code <= kTiffPackBits)
                ok = WriteTiff(p, path, code, &why);
            else
                why = "the format code " + std::to_string(code) + " names no image format";
            break;
        }
    }
    if (ok)
        return 1;
    // Takes away what a writer may have left half done; without a name there is nothing to take
    // away.
    if (path && *path)
        std::remove(path);
    std::string text = std::string("The picture cannot be written as a ") + FormatName(code) +
                       " file: " + why + ".";
    VgMessageBox(text.data());
    return 0;
}

Picture FromImage(const dvp::DvImage& image, double dpi) {
    Picture p;
    p.width = image.Width();
    p.height = image.Height();
    p.pixels.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
    CopyRows(p.pixels.data(), static_cast<size_t>(p.width), image.Bits(),
             static_cast<size_t>(image.BytesPerLine()) / 4, p.width, p.height);
    // A missing resolution stays 0, which the TIFF writer leaves out and the PCX, metafile and
    // run-length BMP writers replace by 96.
    p.dpi = dpi > 0 ? static_cast<int>(std::lround(dpi)) : 0;
    return p;
}

} // namespace

// Unlike Write, this takes the format as a name, gives the reason back through why and shows no
// message. Several pages are accepted for TIFF alone; the other formats need exactly one, so an
// empty list is refused for them as well.
bool pictport::WritePages(const char* path, const std::string& format,
                          const std::vector<RasterPage>& sizes,
                          const std::function<const dvp::DvImage*(int)>& picture,
                          std::string* why) {
    const int count = static_cast<int>(sizes.size());
    // Page numbers start at 1 and are checked before picture is asked. FromImage copies the
    // pixels, so the image that picture returns has to last only until then.
    auto page = [&](int n, Picture& p) {
        const dvp::DvImage* image = n >= 1 && n <= count ? picture(n) : nullptr;
        if (!image)
            return false;
        p = FromImage(*image, sizes[static_cast<size_t>(n - 1)].dpiX);
        return true;
    };
    if (format == "TIFF")
        return WriteTiffPages(
            path, count, page,
            [&](int n) {
                // Chosen page by page, so one file can mix them: one-bit pages take Group 4, which
                // keeps only black and white, and the rest LZW, which keeps their colours.
                return sizes[static_cast<size_t>(n - 1)].bitsPerPixel == 1 ? kTiffFax4 : kTiffLzw;
            },
            why);
    if (count != 1) {
        *why = "a " + format + " file holds one page";
        return false;
    }
    Picture p;
    if (!page(1, p)) {
        *why = "the page cannot be decoded";
        return false;
    }
    if (format == "JPEG" || format == "BMP" || format == "PNG")
        return WriteThroughImageLayer(p, path, format.c_str(), why);
    if (format == "GIF")
        return WriteGif(p, path, why);
    if (format == "WMF")
        return WriteWmf(p, path, why);
    *why = "the viewer writes no files of this format";
    return false;
}

// The view's picture; the resolution counts tenths of dots per inch.
DV_PLUGIN_ENTRY(SaveBMPAsImage)
(const VS_BITMAP* bitmap, const char* path, int format, int width, int height, int resolution) {
    // Stays empty when the bitmap is missing or its rows are too short for 32-bit pixels; Write
    // then reports that there is no picture.
    Picture p;
    if (bitmap && bitmap->pixels && bitmap->width > 0 && bitmap->height > 0 &&
        bitmap->bytesPerLine >= bitmap->width * 4) {
        // The picture is drawn at the size asked; a smaller size asked takes
        // its top left part.
        p.width = width > 0 ? std::min(width, bitmap->width) : bitmap->width;
        p.height = height > 0 ? std::min(height, bitmap->height) : bitmap->height;
        p.pixels.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
        CopyRows(p.pixels.data(), static_cast<size_t>(p.width), bitmap->pixels,
                 static_cast<size_t>(bitmap->bytesPerLine) / 4, p.width, p.height);
    }
    // Tenths are rounded to whole dots: 725 gives 73, while 4 or less gives 0, not known.
    p.dpi = resolution > 0 ? (resolution + 5) / 10 : 0;
    return Write(p, path, format);
}

// The image document's current page at the record's size and resolution
// (pixels per millimetre).
DV_PLUGIN_ENTRY(SaveImageAsImage)
(VcFile* image, const VS_IMAGE_SAVE* record, const char* path, int format, int) {
    // Another kind of document, or none, gives null; the picture then stays empty and Write shows
    // the message.
    auto* doc = dynamic_cast<pictport::VcRasterPages*>(image);
    Picture p;
    if (doc) {
        // std::clamp needs a lower bound no higher than the upper one, so a page count of 0 is
        // raised to 1.
        const int page = std::clamp(doc->curPage, 1, std::max(1, doc->pageCount));
        double widthMm = 0, heightMm = 0;
        std::unique_ptr<dvp::DvImage> drawn;
        if (doc->PageSize(page, &widthMm, &heightMm) && widthMm > 0 && heightMm > 0) {
            int w = record && record->width > 0 ? record->width : 0;
            int h = record && record->height > 0 ? record->height : 0;
            const dvp::DvImage* whole = doc->PagePicture(page);
            // One side alone is not enough: 800 x 0 falls back to the page's own pixel size for
            // both. Without a decoded page they become 0 x 0 and nothing is drawn.
            if (w == 0 || h == 0) {
                w = whole ? whole->Width() : 0;
                h = whole ? whole->Height() : 0;
            }
            // The product is taken in double, as 50000 x 50000 would overflow an int. The smaller
            // of the two scales lets the whole page fit: 210 x 297 mm into 2100 x 2100 gives 10
            // and 7.07 pixels per millimetre, and 7.07 is used.
            if (w > 0 && h > 0 && static_cast<double>(w) * h <= pictport::kMaxPixels)
                drawn = doc->RenderPart(page, std::min(w / widthMm, h / heightMm), 0, 0, w, h);
        }
        if (drawn) {
            p.width = drawn->Width();
            p.height = drawn->Height();
            p.pixels.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
            CopyRows(p.pixels.data(), static_cast<size_t>(p.width), drawn->Bits(),
                     static_cast<size_t>(drawn->BytesPerLine()) / 4, p.width, p.height);
        }
    }
    // Pixels per millimetre become dots per inch: 11.811 gives 300. Without a resolution in the
    // record, dpi stays 0.
    if (record && record->resolution > 0)
        p.dpi = static_cast<int>(std::lround(record->resolution * 25.4));
    return Write(p, path, format);
}
