// The GIF reader over giflib: GIF87a and GIF89a, global and local colour
// maps, transparency, interlace and up to 256 frames. giflib reads the
// blocks and decodes the LZW data; this reader makes the decisions the
// texture loader relies on (which formats a file gives, what is a warning
// and what ends the decoding, the messages). Every frame is a canvas of the
// logical screen with the image placed at its left/top and clipped.
#include <gif_lib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "vrmlscene/VrmlImage.h"

namespace {

const int kMaxFrames = 256;
// A frame canvas bigger than this is refused (a hostile screen size would
// otherwise ask for gigabytes, once per frame).
const size_t kMaxFrameBytes = size_t(1) << 28;
const size_t kMaxTotalBytes = size_t(1) << 30;
// GIF89a's minimum code sizes: larger ones would give colour indices past
// the 256 entries of a map.
const int kMaxMinCodeSize = 8;

class GifReader {
public:
    explicit GifReader(std::FILE* fp) : fp_(fp) {}
    ~GifReader() {
        for (unsigned char* f : frames_)
            std::free(f);
        if (gif_)
            DGifCloseFile(gif_, nullptr);
    }
    unsigned char* read(int* w, int* h, int* nc, int* nFrames, unsigned char*** frames);

private:
    static int input(GifFileType* gif, GifByteType* to, int n);
    void message(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void fail(const char* text) {
        message("%s", text);
        error_ = true;
    }
    bool open();
    void setMap(const ColorMapObject* map);
    void blockReadError();
    void extension();
    bool readImage();
    bool skipCodeBlocks();
    int decodeRows(unsigned char* canvas, int left, int top, int width, int height, bool interlace);

    std::FILE* fp_;
    GifFileType* gif_ = nullptr;
    // What the input has handed giflib: the bytes so far, the last byte, and
    // whether the last read came short (and how much it asked for).
    size_t consumed_ = 0;
    int lastByte_ = -1;
    bool shortRead_ = false;
    int askedLast_ = 0;
    // The byte at this offset of the input, kept when giflib reads it.
    size_t watchAt_ = size_t(-1);
    int watched_ = 0;
    // The header, read here before giflib sees it.
    unsigned char stamp_[6] = {};
    size_t stampServed_ = 6;

    int screenW_ = 0, screenH_ = 0, background_ = 0;
    unsigned char map_[3][256] = {};
    bool grey_ = true;
    int transparent_ = -1;
    int format_ = 0;
    bool error_ = false;
    std::vector<unsigned char*> frames_;
    size_t totalBytes_ = 0;
};

int GifReader::input(GifFileType* gif, GifByteType* to, int n) {
    auto* self = static_cast<GifReader*>(gif->UserData);
    int got = 0;
    while (got < n && self->stampServed_ < sizeof self->stamp_)
        to[got++] = self->stamp_[self->stampServed_++];
    if (got < n)
        got += int(std::fread(to + got, 1, size_t(n - got), self->fp_));
    if (self->watchAt_ >= self->consumed_ && self->watchAt_ < self->consumed_ + size_t(got))
        self->watched_ = to[self->watchAt_ - self->consumed_];
    self->consumed_ += size_t(got);
    self->askedLast_ = n;
    self->shortRead_ = got < n;
    if (got > 0)
        self->lastByte_ = to[got - 1];
    return got;
}

void GifReader::message(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::fputs("Image reader: ", stderr);
    std::vfprintf(stderr, fmt, ap);
    std::fputc('\n', stderr);
    va_end(ap);
}

void GifReader::setMap(const ColorMapObject* map) {
    bool grey = true;
    for (int i = 0; map && i < map->ColorCount && i < 256; ++i) {
        const GifColorType& c = map->Colors[i];
        map_[0][i] = c.Red;
        map_[1][i] = c.Green;
        map_[2][i] = c.Blue;
        grey = grey && c.Red == c.Green && c.Green == c.Blue;
    }
    grey_ = grey;
}

// What a data block that could not be read says: its length byte missing,
// or its bytes.
void GifReader::blockReadError() {
    message(shortRead_ && askedLast_ == 1 ? "error in getting DataBlock size"
                                          : "error in reading DataBlock");
}

bool GifReader::open() {
    if (std::fread(stamp_, 1, 6, fp_) != 6) {
        fail("error reading magic number");
        return false;
    }
    if (std::memcmp(stamp_, "GIF", 3) != 0) {
        fail("not a GIF file");
        return false;
    }
    if (std::memcmp(stamp_ + 3, "87a", 3) != 0 && std::memcmp(stamp_ + 3, "89a", 3) != 0) {
        fail("bad version number, not '87a' or '89a'");
        return false;
    }
    stampServed_ = 0;
    int error = 0;
    gif_ = DGifOpen(this, &GifReader::input, &error);
    if (gif_)
        return true;
    if (error == D_GIF_ERR_NOT_ENOUGH_MEM) {
        fail("out of memory");
    } else if (consumed_ < 6 + 7) {
        fail("failed to read screen descriptor");
    } else {
        fail("bad colormap");
        fail("error reading global colormap");
    }
    return false;
}

// A graphic control extension sets the transparent index from its first
// block; every extension's blocks are skipped up to the terminator.
void GifReader::extension() {
    const size_t start = consumed_;
    int label = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_, &label, &block) == GIF_ERROR) {
        if (consumed_ == start)
            fail("OF / read error on extention function code");
        else
            blockReadError();
        return;
    }
    if (label == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1))
        transparent_ = block[4];
    while (block) {
        if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) {
            blockReadError();
            return;
        }
    }
}

// The rest of an image's data blocks, up to the terminator; false when a
// block could not be read.
bool GifReader::skipCodeBlocks() {
    GifByteType* block = nullptr;
    do {
        if (DGifGetCodeNext(gif_, &block) == GIF_ERROR)
            return false;
    } while (block);
    return true;
}

// Decodes the image's rows onto the canvas (clipped to the screen): 1 when
// every row was decoded, 0 when the data ended before the last one (the
// rows so far stay), -1 on a failure.
int GifReader::decodeRows(unsigned char* canvas, int left, int top, int width, int height,
                          bool interlace) {
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    auto put = [&](int y) {
        const long cy = long(top) + y;
        if (cy >= screenH_)
            return;
        for (int x = 0; x < width && long(left) + x < screenW_; ++x)
            canvas[size_t(cy) * size_t(screenW_) + size_t(left + x)] = line[size_t(x)];
    };
    int rows = 0;
    for (int pass = interlace ? 0 : 3; pass < 4; ++pass) {
        const int first = interlace ? kStart[pass] : 0, step = interlace ? kStep[pass] : 1;
        for (int y = first; y < height; y += step) {
            // A row the data leaves unfinished keeps the canvas's index where
            // no pixel came.
            std::fill(line.begin(), line.end(),
                      uint8_t(transparent_ >= 0 ? transparent_ : background_));
            if (DGifGetLine(gif_, line.data(), width) == GIF_ERROR) {
                const int error = gif_->Error;
                if (error == D_GIF_ERR_EOF_TOO_SOON) {
                    put(y);
                    return 0;
                }
                // The last row decoded; what failed is the skipping of what
                // follows it up to the terminator.
                if (error == D_GIF_ERR_READ_FAILED && rows + 1 == height) {
                    message("missing EOD in data stream (common occurence)");
                    return 1;
                }
                if (error == D_GIF_ERR_READ_FAILED) {
                    blockReadError();
                    error_ = true;
                } else if (lastByte_ == 0) {
                    fail("ran off the end of my bits");
                } else {
                    fail("circular table entry BIG ERROR");
                }
                return -1;
            }
            ++rows;
            put(y);
        }
    }
    return 1;
}

bool GifReader::readImage() {
    // Left, top, width, height and the packed byte, then the local map and
    // the minimum code size: where the reading stopped tells what failed.
    const size_t start = consumed_;
    watchAt_ = start + 8;
    watched_ = 0;
    if (DGifGetImageDesc(gif_) == GIF_ERROR) {
        const size_t read = consumed_ - start;
        const size_t map = (watched_ & 0x80) ? 3 * (size_t(1) << ((watched_ & 7) + 1)) : 0;
        if (gif_->Error == D_GIF_ERR_NOT_ENOUGH_MEM) {
            fail("out of memory");
        } else if (read < 9) {
            fail("couldn't read left/top/width/height");
        } else if (read < 9 + map) {
            fail("bad colormap");
            fail("error reading local colormap");
        } else if (read < 9 + map + 1) {
            fail("EOF / read error on image data");
        } else {
            fail("error reading image"); // a code size giflib refuses
        }
        return false;
    }
    // The last byte giflib took is the image's minimum code size.
    const int minCodeSize = lastByte_;
    const GifImageDesc& d = gif_->Image;
    if (d.ColorMap)
        setMap(d.ColorMap);
    const int format = 1 + (grey_ ? 0 : 2) + (transparent_ >= 0 ? 1 : 0);
    if (format_ && format != format_) {
        message("multiple colormap formats encounted at frame %d", int(frames_.size()));
        return false;
    }
    if (minCodeSize < 1 || minCodeSize > kMaxMinCodeSize) {
        fail("error reading image");
        return false;
    }
    const size_t pixels = size_t(screenW_) * size_t(screenH_);
    const size_t bytes = pixels * size_t(format);
    if (pixels == 0) {
        fail("empty logical screen");
        return false;
    }
    if (bytes > kMaxFrameBytes || totalBytes_ + bytes > kMaxTotalBytes) {
        fail("image too large");
        return false;
    }
    auto* canvas = static_cast<unsigned char*>(std::malloc(bytes));
    if (!canvas) {
        fail("out of memory");
        return false;
    }
    // What the frame does not cover shows the transparent colour if there is
    // one, else the background.
    std::memset(canvas, transparent_ >= 0 ? transparent_ : background_, pixels);
    format_ = format;
    frames_.push_back(canvas);
    totalBytes_ += bytes;

    int decoded = 1;
    if (d.Width > 0 && d.Height > 0) {
        decoded = decodeRows(canvas, d.Left, d.Top, d.Width, d.Height, d.Interlace);
    } else {
        // An empty image still has its data blocks.
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif_, &codeSize, &block) == GIF_ERROR || (block && !skipCodeBlocks()))
            decoded = -1;
        if (decoded < 0)
            fail("EOF / read error on image data");
    }
    if (decoded < 0)
        return false;
    // Data that ended early leaves its blocks up to the terminator.
    if (decoded == 0 && !skipCodeBlocks())
        message("missing EOD in data stream (common occurence)");

    // Expand the indices in place, from the last pixel back.
    for (size_t i = pixels; i-- > 0;) {
        int index = canvas[i];
        unsigned char* p = canvas + i * size_t(format);
        int alpha = index == transparent_ ? 0 : 255;
        switch (format) {
        case 1:
            p[0] = map_[0][index];
            break;
        case 2:
            p[0] = map_[0][index];
            p[1] = uint8_t(alpha);
            break;
        case 3:
            p[0] = map_[0][index];
            p[1] = map_[1][index];
            p[2] = map_[2][index];
            break;
        default:
            p[0] = map_[0][index];
            p[1] = map_[1][index];
            p[2] = map_[2][index];
            p[3] = uint8_t(alpha);
            break;
        }
    }
    return true;
}

unsigned char* GifReader::read(int* w, int* h, int* nc, int* nFrames, unsigned char*** frames) {
    *w = *h = *nc = *nFrames = 0;
    *frames = nullptr;
    if (!open())
        return nullptr;
    screenW_ = gif_->SWidth;
    screenH_ = gif_->SHeight;
    background_ = gif_->SBackGroundColor & 0xFF;
    transparent_ = -1;
    format_ = 0;
    if (gif_->SColorMap)
        setMap(gif_->SColorMap);
    const int aspect = gif_->AspectByte;
    if (aspect != 0 && aspect != 49) {
        double r = (aspect + 15) / 64.0;
        if (r < 1)
            message("warning - non-square pixels; to fix do a 'pnmscale -%cscale %g'", 'x', 1 / r);
        else
            message("warning - non-square pixels; to fix do a 'pnmscale -%cscale %g'", 'y', r);
    }
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        const size_t before = consumed_;
        if (DGifGetRecordType(gif_, &type) == GIF_ERROR) {
            if (consumed_ == before || gif_->Error != D_GIF_ERR_WRONG_RECORD) {
                fail("EOF / read error on image data");
                break;
            }
            message("bogus character 0x%02x, ignoring", lastByte_);
        } else if (type == TERMINATE_RECORD_TYPE) {
            break;
        } else if (type == EXTENSION_RECORD_TYPE) {
            extension();
            if (error_)
                break;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (!readImage())
                break;
        }
        if (frames_.size() >= size_t(kMaxFrames))
            break;
    }
    if (error_ || frames_.empty() || screenW_ == 0 || screenH_ == 0)
        return nullptr;
    auto** table =
        static_cast<unsigned char**>(std::malloc(frames_.size() * sizeof(unsigned char*)));
    if (!table)
        return nullptr;
    for (size_t i = 0; i < frames_.size(); ++i)
        table[i] = frames_[i];
    *w = screenW_;
    *h = screenH_;
    *nc = format_;
    *nFrames = int(frames_.size());
    *frames = table;
    frames_.clear();
    return table[0];
}

} // namespace

unsigned char* ReadGifImage(std::FILE* fp, int* w, int* h, int* nc, int* nFrames,
                            unsigned char*** frames) {
    auto reader = std::make_unique<GifReader>(fp);
    return reader->read(w, h, nc, nFrames, frames);
}
