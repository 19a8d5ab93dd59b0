// The readers of the picture kinds. GIF through giflib and JPEG through
// libjpeg; BMP and TIFF through the database's picture decoder (the paint
// layer and libtiff); PCX and Targa, which no library in use reads, here.
#include <gif_lib.h>
// libjpeg's header needs the standard types declared first.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "dvpaint/DvPaint.h"
#include "pnpixels/PnPicture.h"
#include "pnstore/PnDbImage.h"

namespace {

// Each value is cut to its low byte, not clamped: 256 would give 0.
std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

// Puts the value together byte by byte, so p needs no alignment and the machine's byte order does
// not matter: 34 12 gives 0x1234. The caller must have checked that both bytes are there.
unsigned Le16(const std::uint8_t* p) {
    return p[0] | unsigned{p[1]} << 8;
}

} // namespace

// ---- through the database's decoder -----------------------------------

namespace {

// The decoded bitmap's pixels into the picture.
struct BitmapFree {
    // Lets a unique_ptr hold the decoded bitmap, so that it is released on each way out of a
    // reader, after its pixels have been copied.
    void operator()(dvp::DvImage* image) const { dvp::DvDeleteObject(image); }
};

} // namespace

namespace {

// The result is unsigned; fields that may be negative, such as a BMP height, are cast by the
// caller.
unsigned Le32(const std::uint8_t* p) {
    return Le16(p) | Le16(p + 2) << 16;
}

// A channel of a 16-bit pixel widened to 8 bits by repeating its top bits.
unsigned Widened(unsigned pixel, unsigned mask) {
    // A mask without bits would keep the search for its lowest bit below from ending, so an absent
    // channel gives 0 first.
    if (!mask)
        return 0;
    unsigned shift = 0;
    while (!((mask >> shift) & 1u))
        ++shift;
    unsigned bits = 0;
    while (bits < 16 && ((mask >> (shift + bits)) & 1u))
        ++bits;
    const unsigned v = (pixel & mask) >> shift;
    if (bits >= 8)
        return v >> (bits - 8);
    // Five bits of value 22 (10110) are set down twice as 1011010110, and the top eight, 10110101,
    // give 181. Repeating rather than shifting makes the largest value reach 255: 31 gives 255,
    // where a shift alone would give 248.
    unsigned out = 0;
    unsigned filled = 0;
    for (; filled < 8; filled += bits)
        out = (out << bits) | v;
    return (out >> (filled - 8)) & 0xFF;
}

} // namespace

// Pixels of 16 bits, which the paint layer widens otherwise than other
// readers do.
bool PnBmpPicture::Decode16(const std::uint8_t* data, std::size_t size) {
    // Decode has already checked that at least 34 bytes are there and that the header has 40 or
    // more, so the fields up to byte 33 can be read without a further test.
    const unsigned header = Le32(data + 14);
    const std::int64_t w = static_cast<std::int32_t>(Le32(data + 18));
    // Held in 64 bits so that the negation below works even for the smallest 32-bit height.
    const std::int64_t h = static_cast<std::int32_t>(Le32(data + 22));
    const unsigned compression = Le32(data + 30);
    // Without masks in the file a pixel has five bits each of red, green and blue, and its top bit
    // is not used.
    unsigned masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (compression == 3) {
        // The masks begin 40 bytes into the information header when it is large enough to hold
        // them, else they follow it. For a header of 40 bytes both come to 54.
        const std::size_t at = header >= 52 ? 54 : 14 + header;
        if (size < at + 12)
            return Fail("the BMP colour masks are cut short");
        for (int i = 0; i < 3; ++i)
            masks[i] = Le32(data + at + 4 * i) & 0xFFFF;
    } else if (compression != 0) {
        return Fail("the 16-bit BMP picture is compressed");
    }
    if (!Resize(w, h < 0 ? -h : h))
        return false;
    // Lines are padded to a multiple of four bytes: 3 pixels take 6 bytes and a stride of 8.
    const std::size_t stride = (static_cast<std::size_t>(Width()) * 2 + 3) / 4 * 4;
    const std::size_t offset = Le32(data + 10);
    // Dividing the bytes left, instead of multiplying the rows, leaves nothing to overflow. The
    // test on the offset must come first, or the subtraction would wrap.
    if (offset > size || (size - offset) / stride < static_cast<std::size_t>(Height()))
        return Fail("the BMP pixels are cut short");
    for (int row = 0; row < Height(); ++row) {
        const std::uint8_t* line = data + offset + static_cast<std::size_t>(row) * stride;
        // A negative height means that the top row is stored first; otherwise the first line is
        // the bottom one.
        const int y = h < 0 ? row : Height() - 1 - row;
        for (int x = 0; x < Width(); ++x) {
            const unsigned v = Le16(line + 2 * x);
            SetPixel(x, y, Rgb(Widened(v, masks[0]), Widened(v, masks[1]), Widened(v, masks[2])));
        }
    }
    return true;
}

bool PnBmpPicture::Decode(const std::uint8_t* data, std::size_t size) {
    // The 34 bytes reach to the end of the compression field, the last one that Decode16 reads
    // before its own checks.
    if (!data || size < 34 || data[0] != 'B' || data[1] != 'M')
        return Fail("the file is not a BMP picture");
    // Only a header of 40 bytes or more has its bit count at byte 28, so the header's size is
    // tested before that field is believed.
    if (Le32(data + 14) >= 40 && Le16(data + 28) == 16)
        return Decode16(data, size);
    const std::unique_ptr<dvp::DvImage, BitmapFree> bitmap(GfDecodePicture(data, size));
    if (!bitmap)
        return Fail("the BMP picture cannot be decoded");
    return CreateFromBitmap(bitmap.get());
}

bool PnTiffPicture::Decode(const std::uint8_t* data, std::size_t size) {
    // The length is tested first, so that no byte is read from short or null data. The number 42
    // is looked for in the byte order that the two letters announce.
    const bool intel = size >= 8 && data[0] == 'I' && data[1] == 'I' && data[2] == 42 && !data[3];
    const bool motorola =
        size >= 8 && data[0] == 'M' && data[1] == 'M' && !data[2] && data[3] == 42;
    if (!intel && !motorola)
        return Fail("the file is not a TIFF picture");
    const std::unique_ptr<dvp::DvImage, BitmapFree> bitmap(GfDecodePicture(data, size));
    if (!bitmap)
        return Fail("the TIFF picture cannot be decoded");
    return CreateFromBitmap(bitmap.get());
}

// ---- GIF --------------------------------------------------------------

namespace {

// The reading position that giflib hands back through UserData. It must outlive the giflib handle,
// so Decode declares it before the handle.
struct GifSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

int GifRead(GifFileType* gif, GifByteType* buffer, int n) {
    auto* s = static_cast<GifSource*>(gif->UserData);
    // The position never passes the size, so the difference cannot wrap. At the end of the data
    // fewer bytes than asked are given, which giflib takes as a read failure.
    const std::size_t take = std::min(s->size - s->at, static_cast<std::size_t>(std::max(n, 0)));
    std::memcpy(buffer, s->data + s->at, take);
    s->at += take;
    return static_cast<int>(take);
}

struct GifClose {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

} // namespace

// The first image of the file on its logical screen.
bool PnGifPicture::Decode(const std::uint8_t* data, std::size_t size) {
    // Four letters are compared, so that both GIF87a and GIF89a pass; 13 bytes are the signature
    // and the screen descriptor.
    if (!data || size < 13 || std::memcmp(data, "GIF8", 4) != 0)
        return Fail("the file is not a GIF picture");
    GifSource source{data, size};
    int error = 0;
    const std::unique_ptr<GifFileType, GifClose> gif(DGifOpen(&source, GifRead, &error));
    if (!gif)
        return Fail(std::string("the GIF picture cannot be opened: ") + GifErrorString(error));
    if (!Resize(gif->SWidth, gif->SHeight))
        return false;
    int transparent = -1;
    const ColorMapObject* screenMap = gif->SColorMap;
    std::uint32_t ground = 0;
    // The background index may lie outside the colour table, and then, as without a table, the
    // ground stays black.
    if (screenMap && gif->SBackGroundColor < screenMap->ColorCount) {
        const GifColorType& c = screenMap->Colors[gif->SBackGroundColor];
        ground = Rgb(c.Red, c.Green, c.Blue);
    }
    // Goes through the records up to the first image and returns from there. Extensions ahead of
    // it are read on the way, since one of them may name the transparent index.
    for (;;) {
        GifRecordType type = TERMINATE_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            return Fail("the GIF picture is damaged");
        if (type == TERMINATE_RECORD_TYPE)
            return Fail("the GIF file holds no image");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return Fail("the GIF picture is damaged");
            // The first byte of a block is its length and the data follow it. The graphics control
            // data take four bytes, so a shorter block is passed over.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
                    transparent = gcb.TransparentColor;
            }
            // The remaining sub-blocks must be read off, even when they are not wanted, or the
            // next record type would be read from the middle of the extension.
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return Fail("the GIF picture is damaged");
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return Fail("the GIF picture is damaged");
        const GifImageDesc& d = gif->Image;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : screenMap;
        // The image has sides of its own, which Resize has not seen because it was given the
        // screen's. The limit here bounds the line buffer.
        if (!map || d.Width < 1 || d.Height < 1 || d.Width > kMaxSide || d.Height > kMaxSide)
            return Fail("the GIF image has no colours or no pixels");
        const bool clear = m_bUseTransparency && transparent >= 0;
        // The image may cover only part of the screen and may skip transparent pixels, so the
        // whole picture gets its ground first.
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                SetPixel(x, y, clear ? m_rgb : ground);
        std::vector<GifPixelType> line(static_cast<std::size_t>(d.Width));
        auto put = [&](int row) {
            const int y = d.Top + row;
            for (int col = 0; col < d.Width; ++col) {
                const int x = d.Left + col;
                const int index = line[static_cast<std::size_t>(col)];
                // Pixels beyond the screen are dropped, and transparent ones leave the ground as
                // it was filled. The test on transparent keeps -1 for "none named".
                if (x >= Width() || y >= Height() || (index == transparent && transparent >= 0))
                    continue;
                if (index < map->ColorCount) {
                    const GifColorType& c = map->Colors[index];
                    SetPixel(x, y, Rgb(c.Red, c.Green, c.Blue));
                } else {
                    SetPixel(x, y, 0);
                }
            }
        };
        // Interlaced lines come in four passes. For 10 rows the order is 0, 8, then 4, then 2, 6,
        // then 1, 3, 5, 7, 9, and each line must be put at its own row as it is read.
        if (d.Interlace) {
            static constexpr int kStart[] = {0, 4, 2, 1};
            static constexpr int kStep[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int row = kStart[pass]; row < d.Height; row += kStep[pass]) {
                    if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR)
                        return Fail("the GIF image is cut short");
                    put(row);
                }
        } else {
            for (int row = 0; row < d.Height; ++row) {
                if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR)
                    return Fail("the GIF image is cut short");
                put(row);
            }
        }
        // Also turns transparency off when the file names no transparent index, so that a reader
        // used again does not keep the setting of the file before.
        SetTransparent(clear, m_rgb);
        return true;
    }
}

// ---- JPEG -------------------------------------------------------------

namespace {

// The manager must stay the first member: JpegFail gets a pointer to it from libjpeg and casts
// that back to the whole structure.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

// libjpeg requires that its error exit does not return. The message is formatted before the jump,
// while the state it describes is still there, and Decode reads it afterwards.
void JpegFail(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->text);
    std::longjmp(e->jump, 1);
}

// Drops warnings and trace messages, which would otherwise go to the standard error stream. Data
// that libjpeg only warns about are still decoded.
void JpegQuiet(j_common_ptr, int) {}

} // namespace

bool PnJpegPicture::Decode(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return Fail("the file is not a JPEG picture");
    // Zeroed, so that the destroy call at the end finds nothing to free if creation itself fails.
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = JpegFail;
    error.mgr.emit_message = JpegQuiet;
    // Set before the jump point, so that nothing with a destructor is made
    // between it and a jump.
    std::vector<JSAMPLE> row;
    // Set to true only after the last call that can jump, so the jump never finds it changed and
    // it needs no volatile.
    bool ok = false;
    // The first pass gives 0 and decodes; an error inside libjpeg comes back here with 1 and goes
    // to the other branch.
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
        jpeg_read_header(&info, TRUE);
        const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
        // libjpeg does not turn CMYK into RGB, so the four inks are asked for (it does convert
        // YCCK to them) and mixed below.
        info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
        // The bounds are applied between the header and the start of decompression, before libjpeg
        // sets up its working buffers. On a refusal the reason is the one Resize gave.
        if (Resize(info.image_width, info.image_height)) {
            jpeg_start_decompress(&info);
            row.resize(static_cast<std::size_t>(info.output_width) *
                       static_cast<std::size_t>(info.output_components));
            // Files with the Adobe marker store their inks inverted, with 255 for no ink. The
            // others are turned round below, so that one formula serves both.
            const bool inverted = cmyk && info.saw_Adobe_marker;
            while (info.output_scanline < info.output_height) {
                // Taken before the read, because reading moves output_scanline on.
                const int y = static_cast<int>(info.output_scanline);
                JSAMPROW rows[1] = {row.data()};
                jpeg_read_scanlines(&info, rows, 1);
                for (int x = 0; x < Width(); ++x) {
                    const JSAMPLE* p =
                        row.data() + static_cast<std::size_t>(x) *
                                         static_cast<std::size_t>(info.output_components);
                    if (!cmyk) {
                        SetPixel(x, y, Rgb(p[0], p[1], p[2]));
                        continue;
                    }
                    unsigned c[4] = {p[0], p[1], p[2], p[3]};
                    if (!inverted)
                        for (unsigned& v : c)
                            v = 255 - v;
                    // With 255 for no ink, each colour is its ink scaled by black: 200 with black
                    // 128 gives 200 * 128 / 255 = 100.
                    SetPixel(x, y, Rgb(c[0] * c[3] / 255, c[1] * c[3] / 255, c[2] * c[3] / 255));
                }
            }
            jpeg_finish_decompress(&info);
            ok = true;
        }
    } else {
        Fail(std::string("the JPEG picture cannot be decoded: ") + error.text);
    }
    // Runs after success, refusal and error alike, since libjpeg's memory is not freed by the
    // jump.
    jpeg_destroy_decompress(&info);
    return ok;
}

// ---- PCX --------------------------------------------------------------

bool PnPcxPicture::Decode(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 128 || data[0] != 0x0A || data[2] > 1)
        return Fail("the file is not a PCX picture");
    const unsigned bits = data[3];
    const unsigned planes = data[65];
    const std::size_t lineBytes = Le16(data + 66);
    const int x0 = static_cast<int>(Le16(data + 4));
    const int y0 = static_cast<int>(Le16(data + 6));
    const int x1 = static_cast<int>(Le16(data + 8));
    const int y1 = static_cast<int>(Le16(data + 10));
    // Three layouts are read: colour indices packed into one plane, indices with one bit in each
    // of 2 to 4 planes, and whole colour bytes in separate planes, of which a fourth is ignored.
    const bool packed = planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    const bool planar = bits == 1 && planes >= 2 && planes <= 4;
    const bool rgb = bits == 8 && (planes == 3 || planes == 4);
    if (!packed && !planar && !rgb)
        return Fail("the PCX picture has " + std::to_string(planes) + " planes of " +
                    std::to_string(bits) + " bits");
    // A run gives at most 63 bytes: too few bytes for the lines are refused
    // before the pixels are made.
    const std::int64_t rows = std::int64_t{y1} - y0 + 1;
    // A run takes two bytes. The division rounds down, so the estimate stays on the low side: 300
    // bytes need at least 300 / 63 * 2 = 8.
    const std::uint64_t perRow = data[2] == 1 ? lineBytes * planes / 63 * 2 : lineBytes * planes;
    // A negative row count would become huge in the unsigned product, so it is left for Resize to
    // refuse.
    if (rows > 0 && static_cast<std::uint64_t>(rows) * perRow > size)
        return Fail("the PCX pixels are cut short");
    if (!Resize(std::int64_t{x1} - x0 + 1, rows))
        return false;
    // Keeps the unchecked indexing of the line below within its bytes: 10 pixels of 4 bits need 5
    // bytes. A planar pixel takes one bit of each plane's line.
    if (lineBytes * 8 < static_cast<std::size_t>(Width()) * (planar ? 1 : bits))
        return Fail("the PCX lines are shorter than the picture");
    // The colours: the 256 behind the pixels for 8 bits, else the header's 16.
    std::uint32_t palette[256] = {};
    const std::uint8_t* source = data + 16;
    int colours = 16;
    if (packed && bits == 8) {
        colours = 256;
        // The palette is the last 768 bytes, with its mark just before them. Without the mark, or
        // when it would reach into the header, the source is null and the loop below makes a grey
        // ramp.
        source = size >= 128 + 769 && data[size - 769] == 0x0C ? data + size - 768 : nullptr;
    }
    for (int i = 0; i < colours; ++i)
        palette[i] = source ? Rgb(source[3 * i], source[3 * i + 1], source[3 * i + 2])
                            : Rgb(static_cast<unsigned>(i), static_cast<unsigned>(i),
                                  static_cast<unsigned>(i));
    // A two-colour picture whose header gives one colour twice is black on white.
    if (bits * planes == 1 && palette[0] == palette[1]) {
        palette[0] = 0;
        palette[1] = 0xFFFFFF;
    }
    const std::size_t scan = lineBytes * planes;
    std::vector<std::uint8_t> line(scan);
    std::size_t at = 128;
    // Stops the pixel data short of the palette mark, so that colours are not read as pixels.
    const std::size_t end = packed && bits == 8 && source ? size - 769 : size;
    for (int y = 0; y < Height(); ++y) {
        // Runs may cross from one line into the next, as some writers do.
        std::size_t filled = 0;
        while (filled < scan) {
            if (at >= end)
                return Fail("the PCX pixels are cut short");
            std::uint8_t b = data[at++];
            std::size_t count = 1;
            // A byte with both top bits set holds a count in its low six and is followed by the
            // value: C5 07 gives five bytes of 07.
            if (data[2] == 1 && (b & 0xC0) == 0xC0) {
                count = b & 0x3Fu;
                if (at >= end)
                    return Fail("the PCX pixels are cut short");
                b = data[at++];
            }
            for (; count && filled < scan; --count)
                line[filled++] = b;
        }
        for (int x = 0; x < Width(); ++x) {
            const auto ux = static_cast<std::size_t>(x);
            if (rgb) {
                SetPixel(x, y, Rgb(line[ux], line[lineBytes + ux], line[2 * lineBytes + ux]));
            } else if (planar) {
                unsigned index = 0;
                // Plane p gives bit p of the index, and the leftmost pixel is a byte's top bit:
                // pixel 10 is bit 5 of byte 1.
                for (unsigned p = 0; p < planes; ++p)
                    index |= ((line[p * lineBytes + ux / 8] >> (7 - ux % 8)) & 1u) << p;
                SetPixel(x, y, palette[index]);
            } else {
                // Pixels fill a byte from its top: with 4 bits, pixel 3 starts at bit 12, which is
                // byte 1 shifted by 8 - 4 - 4 = 0, its low half.
                const std::size_t bit = ux * bits;
                const unsigned index =
                    (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1u);
                SetPixel(x, y, palette[index]);
            }
        }
    }
    return true;
}

// ---- Targa ------------------------------------------------------------

bool PnTgaPicture::Decode(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 18)
        return Fail("the file is not a Targa picture");
    const unsigned idLength = data[0];
    const unsigned mapType = data[1];
    const unsigned type = data[2];
    const unsigned mapFirst = Le16(data + 3);
    const unsigned mapLength = Le16(data + 5);
    const unsigned mapBits = data[7];
    const unsigned depth = data[16];
    const unsigned descriptor = data[17];
    // The low three bits tell the kind and the next one run-length packing: type 10 is kind 2 with
    // packets.
    const unsigned kind = type & 7u;
    const bool rle = (type & 8u) != 0;
    if ((kind != 1 && kind != 2 && kind != 3) || type > 11 || mapType > 1)
        return Fail("the file is not a Targa picture of a kind read here");
    if ((kind == 1 && (depth != 8 || mapType != 1)) ||
        (kind == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32) ||
        (kind == 3 && depth != 8))
        return Fail("the Targa picture has " + std::to_string(depth) + "-bit pixels");
    // The fewest bytes the pixels can take, checked before they are made.
    const std::uint64_t pixels = std::uint64_t{Le16(data + 12)} * Le16(data + 14);
    // A packet covers at most 128 pixels with one head byte and one pixel, so 1000 packed pixels
    // of 24 bits need at least 8 * 4 = 32 bytes.
    const std::uint64_t least =
        rle ? (pixels + 127) / 128 * (1 + (depth + 7) / 8) : pixels * ((depth + 7) / 8);
    if (least > size)
        return Fail("the Targa pixels are cut short");
    if (!Resize(Le16(data + 12), Le16(data + 14)))
        return false;
    // Colours are stored blue first. In 15 and 16 bits each channel has five, widened by repeating
    // its top bits (31 gives 255); the top bit, like the fourth byte of 32-bit colours, is
    // ignored.
    auto colour = [](const std::uint8_t* p, unsigned bitsPer) -> std::uint32_t {
        if (bitsPer == 15 || bitsPer == 16) {
            const unsigned v = Le16(p);
            auto five = [](unsigned c) { return (c << 3) | (c >> 2); };
            return Rgb(five((v >> 10) & 31u), five((v >> 5) & 31u), five(v & 31u));
        }
        return Rgb(p[2], p[1], p[0]);
    };
    std::size_t at = 18 + idLength;
    std::vector<std::uint32_t> map;
    // A true-colour or grey picture may carry a map as well. It must still be stepped over, or its
    // entries would be read as pixels.
    if (mapType == 1) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return Fail("the Targa colour map has " + std::to_string(mapBits) + "-bit entries");
        const std::size_t entry = (mapBits + 7) / 8;
        // The identification text may be announced longer than the file, so the position is tested
        // before it is subtracted.
        if (at > size || (size - at) / entry < mapLength)
            return Fail("the Targa colour map is cut short");
        for (unsigned i = 0; i < mapLength; ++i)
            map.push_back(colour(data + at + i * entry, mapBits));
        at += mapLength * entry;
    }
    const std::size_t pixelBytes = (depth + 7) / 8;
    auto value = [&](const std::uint8_t* p) -> std::uint32_t {
        if (kind == 3)
            return Rgb(p[0], p[0], p[0]);
        if (kind == 1) {
            const unsigned i = p[0];
            // Indices count from the map's first entry: with mapFirst 16, index 20 takes map[4].
            // An index outside the map gives black.
            return i >= mapFirst && i - mapFirst < map.size() ? map[i - mapFirst] : 0;
        }
        return colour(p, depth);
    };
    const bool topDown = (descriptor & 0x20) != 0;
    const bool rightToLeft = (descriptor & 0x10) != 0;
    const std::int64_t total = std::int64_t{Width()} * Height();
    std::int64_t n = 0;
    // Places the n-th pixel in file order. In a picture 4 wide and 3 high, n = 6 is row 1, column
    // 2; stored from right to left, it lands in column 1.
    auto put = [&](std::uint32_t rgb) {
        const int row = static_cast<int>(n / Width());
        const int col = static_cast<int>(n % Width());
        SetPixel(rightToLeft ? Width() - 1 - col : col, topDown ? row : Height() - 1 - row, rgb);
        ++n;
    };
    while (n < total) {
        if (at >= size)
            return Fail("the Targa pixels are cut short");
        std::int64_t count = 1;
        bool run = false;
        if (rle) {
            // The head's low seven bits hold the count less one, and its top bit marks a run: 0x83
            // repeats one pixel four times, 0x03 is followed by four pixels. Without packing, each
            // pixel passes as a packet of one.
            const std::uint8_t head = data[at++];
            count = (head & 0x7F) + 1;
            run = (head & 0x80) != 0;
        }
        if (run) {
            // The head may have been the last byte, so the pixel's bytes are tested again here.
            if (size - at < pixelBytes)
                return Fail("the Targa pixels are cut short");
            const std::uint32_t rgb = value(data + at);
            at += pixelBytes;
            // A packet may run on into the next row, since n counts over the whole picture. The
            // test against the total keeps one that is too long from writing past the last pixel.
            for (; count && n < total; --count)
                put(rgb);
        } else {
            for (; count && n < total; --count) {
                if (size - at < pixelBytes)
                    return Fail("the Targa pixels are cut short");
                put(value(data + at));
                at += pixelBytes;
            }
        }
    }
    return true;
}
