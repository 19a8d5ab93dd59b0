// The GIF reader: GIF87a and GIF89a, LZW, global and local colour maps,
// transparency, interlace and up to 256 frames. Every frame is a canvas of
// the logical screen with the image placed at its left/top and clipped.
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
const int kMaxCodes = 4096;
// A frame canvas bigger than this is refused (a hostile screen size would
// otherwise ask for gigabytes, once per frame).
const size_t kMaxFrameBytes = size_t(1) << 28;
const size_t kMaxTotalBytes = size_t(1) << 30;

class GifReader {
public:
    explicit GifReader(std::FILE* fp) : fp_(fp) {}
    ~GifReader() {
        for (unsigned char* f : frames_)
            std::free(f);
    }
    unsigned char* read(int* w, int* h, int* nc, int* nFrames, unsigned char*** frames);

private:
    void message(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void fail(const char* text) {
        message("%s", text);
        error_ = true;
    }
    bool readBytes(void* buf, size_t n) { return std::fread(buf, 1, n, fp_) == n; }
    bool readColorMap(int entries, bool global);
    int dataBlock(unsigned char* buf);
    void skipBlocks();
    void extension(int label);
    bool readImage();
    bool lzwStart(int minCodeSize);
    int lzwNext();
    int getCode();

    std::FILE* fp_;
    int screenW_ = 0, screenH_ = 0, background_ = 0;
    unsigned char map_[3][256] = {};
    bool grey_ = true;
    int transparent_ = -1;
    int format_ = 0;
    bool error_ = false;
    std::vector<unsigned char*> frames_;
    size_t totalBytes_ = 0;

    // LZW
    uint16_t prefix_[kMaxCodes] = {};
    uint8_t suffix_[kMaxCodes] = {};
    uint8_t stack_[kMaxCodes + 1] = {};
    int sp_ = 0;
    int initSize_ = 0, clear_ = 0, end_ = 0, nextFree_ = 0, codeSize_ = 0, codeLimit_ = 0;
    int prev_ = -1, first_ = 0;
    bool ended_ = false;

    // Bits over data blocks.
    uint32_t bits_ = 0;
    int nBits_ = 0;
    unsigned char block_[256] = {};
    int blockLen_ = 0, blockPos_ = 0;
    bool done_ = false;     // a zero-length block has been met
    bool readFail_ = false; // a block could not be read
};

void GifReader::message(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::fputs("Image reader: ", stderr);
    std::vfprintf(stderr, fmt, ap);
    std::fputc('\n', stderr);
    va_end(ap);
}

bool GifReader::readColorMap(int entries, bool global) {
    unsigned char rgb[3];
    bool grey = true;
    for (int i = 0; i < entries; ++i) {
        if (!readBytes(rgb, 3)) {
            fail("bad colormap");
            fail(global ? "error reading global colormap" : "error reading local colormap");
            return false;
        }
        map_[0][i] = rgb[0];
        map_[1][i] = rgb[1];
        map_[2][i] = rgb[2];
        if (rgb[0] != rgb[1] || rgb[1] != rgb[2])
            grey = false;
    }
    grey_ = grey;
    return true;
}

// The length of the block read into buf, 0 at the terminator, -1 on a read
// error.
int GifReader::dataBlock(unsigned char* buf) {
    int n = std::fgetc(fp_);
    if (n == EOF) {
        message("error in getting DataBlock size");
        return -1;
    }
    if (n == 0)
        return 0;
    if (!readBytes(buf, size_t(n))) {
        message("error in reading DataBlock");
        return -1;
    }
    return n;
}

void GifReader::skipBlocks() {
    unsigned char buf[256];
    while (dataBlock(buf) > 0) {
    }
}

void GifReader::extension(int label) {
    unsigned char buf[256];
    if (label == 0xF9) {
        int n = dataBlock(buf);
        if (n < 0)
            return;
        if (n == 0)
            return;
        if (n >= 4 && (buf[0] & 1))
            transparent_ = buf[3];
    }
    skipBlocks();
}

int GifReader::getCode() {
    while (nBits_ < codeSize_) {
        if (blockPos_ >= blockLen_) {
            if (done_) {
                fail("ran off the end of my bits");
                return -1;
            }
            int n = dataBlock(block_);
            if (n < 0) {
                readFail_ = true;
                error_ = true;
                return -1;
            }
            if (n == 0) {
                done_ = true;
                continue;
            }
            blockLen_ = n;
            blockPos_ = 0;
        }
        bits_ |= uint32_t(block_[blockPos_++]) << nBits_;
        nBits_ += 8;
    }
    int code = int(bits_ & ((1u << codeSize_) - 1));
    bits_ >>= codeSize_;
    nBits_ -= codeSize_;
    return code;
}

bool GifReader::lzwStart(int minCodeSize) {
    // Literal codes must fit the 256 colour entries and the tables must hold
    // the first free code: sizes outside 1 to 11 are damaged or hostile.
    if (minCodeSize < 1 || minCodeSize > 11)
        return false;
    initSize_ = minCodeSize;
    clear_ = 1 << minCodeSize;
    end_ = clear_ + 1;
    codeSize_ = minCodeSize + 1;
    codeLimit_ = 1 << codeSize_;
    nextFree_ = clear_ + 2;
    prev_ = -1;
    sp_ = 0;
    ended_ = false;
    bits_ = 0;
    nBits_ = 0;
    blockLen_ = blockPos_ = 0;
    done_ = readFail_ = false;
    return true;
}

// The next colour index, or -1 when the stream has none left (or is bad).
int GifReader::lzwNext() {
    if (sp_ > 0)
        return stack_[--sp_];
    if (ended_)
        return -1;
    for (;;) {
        int code = getCode();
        if (code < 0) {
            ended_ = true;
            return -1;
        }
        if (code == clear_) {
            codeSize_ = initSize_ + 1;
            codeLimit_ = 1 << codeSize_;
            nextFree_ = clear_ + 2;
            prev_ = -1;
            continue;
        }
        if (code == end_) {
            ended_ = true;
            if (!done_) {
                unsigned char buf[256];
                int n;
                while ((n = dataBlock(buf)) > 0) {
                }
                if (n < 0)
                    message("missing EOD in data stream (common occurence)");
                done_ = true;
            }
            return -1;
        }
        if (prev_ < 0) {
            if (code > clear_) {
                fail("bad code at the start of image data");
                ended_ = true;
                return -1;
            }
            prev_ = code;
            first_ = code;
            if (code > 255) {
                fail("colour index out of range");
                ended_ = true;
                return -1;
            }
            return code;
        }
        if (code > nextFree_ || (code == nextFree_ && nextFree_ >= kMaxCodes)) {
            fail("bad code in image data");
            ended_ = true;
            return -1;
        }
        int in = code;
        if (code == nextFree_) {
            stack_[sp_++] = uint8_t(first_);
            code = prev_;
        }
        // Every entry's prefix is an earlier entry, so this walk ends within
        // the table's size.
        while (code > clear_) {
            if (sp_ >= kMaxCodes) {
                fail("circular table entry BIG ERROR");
                ended_ = true;
                return -1;
            }
            stack_[sp_++] = suffix_[code];
            code = prefix_[code];
        }
        if (code > 255) {
            fail("colour index out of range");
            ended_ = true;
            return -1;
        }
        first_ = code;
        stack_[sp_++] = uint8_t(code);
        if (nextFree_ < kMaxCodes) {
            prefix_[nextFree_] = uint16_t(prev_);
            suffix_[nextFree_] = uint8_t(first_);
            ++nextFree_;
            if (nextFree_ >= codeLimit_ && codeSize_ < 12) {
                ++codeSize_;
                codeLimit_ = 1 << codeSize_;
            }
        }
        prev_ = in;
        return stack_[--sp_];
    }
}

bool GifReader::readImage() {
    unsigned char d[9];
    if (!readBytes(d, 9)) {
        fail("couldn't read left/top/width/height");
        return false;
    }
    int left = d[0] | d[1] << 8, top = d[2] | d[3] << 8;
    int width = d[4] | d[5] << 8, height = d[6] | d[7] << 8;
    int packed = d[8];
    if (packed & 0x80)
        if (!readColorMap(1 << ((packed & 7) + 1), false))
            return false;
    bool interlace = (packed & 0x40) != 0;
    int format = 1 + (grey_ ? 0 : 2) + (transparent_ >= 0 ? 1 : 0);
    if (format_ && format != format_) {
        message("multiple colormap formats encounted at frame %d", int(frames_.size()));
        return false;
    }
    int minCodeSize = std::fgetc(fp_);
    if (minCodeSize == EOF) {
        fail("EOF / read error on image data");
        return false;
    }
    if (!lzwStart(minCodeSize)) {
        fail("error reading image");
        return false;
    }
    size_t pixels = size_t(screenW_) * size_t(screenH_);
    size_t bytes = pixels * size_t(format);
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

    auto put = [&](int x, int y, int index) {
        long cx = long(left) + x, cy = long(top) + y;
        if (cx < screenW_ && cy < screenH_)
            canvas[size_t(cy) * size_t(screenW_) + size_t(cx)] = uint8_t(index);
    };
    bool complete = width == 0 || height == 0;
    if (!complete) {
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        int pass = 0, x = 0, y = 0;
        for (;;) {
            int index = lzwNext();
            if (index < 0)
                break;
            put(x, y, index);
            if (++x < width)
                continue;
            x = 0;
            if (!interlace) {
                if (++y >= height) {
                    complete = true;
                    break;
                }
                continue;
            }
            y += kStep[pass];
            while (y >= height) {
                if (++pass >= 4)
                    break;
                y = kStart[pass];
            }
            if (pass >= 4) {
                complete = true;
                break;
            }
        }
    }
    if (error_)
        return false;
    if (complete && lzwNext() >= 0)
        message("too much input data, ignoring extra...");
    // Whatever is left of the frame's data, up to its terminator.
    if (!done_ && !readFail_)
        skipBlocks();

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
    unsigned char head[7];
    if (!readBytes(head, 6)) {
        fail("error reading magic number");
        return nullptr;
    }
    if (std::memcmp(head, "GIF", 3) != 0) {
        fail("not a GIF file");
        return nullptr;
    }
    if (std::memcmp(head + 3, "87a", 3) != 0 && std::memcmp(head + 3, "89a", 3) != 0) {
        fail("bad version number, not '87a' or '89a'");
        return nullptr;
    }
    if (!readBytes(head, 7)) {
        fail("failed to read screen descriptor");
        return nullptr;
    }
    screenW_ = head[0] | head[1] << 8;
    screenH_ = head[2] | head[3] << 8;
    int packed = head[4];
    background_ = head[5];
    int aspect = head[6];
    transparent_ = -1;
    format_ = 0;
    if (packed & 0x80)
        if (!readColorMap(2 << (packed & 7), true))
            return nullptr;
    if (aspect != 0 && aspect != 49) {
        double r = (aspect + 15) / 64.0;
        if (r < 1)
            message("warning - non-square pixels; to fix do a 'pnmscale -%cscale %g'", 'x', 1 / r);
        else
            message("warning - non-square pixels; to fix do a 'pnmscale -%cscale %g'", 'y', r);
    }
    for (;;) {
        int c = std::fgetc(fp_);
        if (c == EOF) {
            fail("EOF / read error on image data");
            break;
        }
        if (c == ';')
            break;
        if (c == '!') {
            int label = std::fgetc(fp_);
            if (label == EOF) {
                fail("OF / read error on extention function code");
                break;
            }
            extension(label);
        } else if (c == ',') {
            if (!readImage())
                break;
        } else {
            message("bogus character 0x%02x, ignoring", c);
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
    // Large tables: on the heap, not the caller's stack.
    auto reader = std::make_unique<GifReader>(fp);
    return reader->read(w, h, nc, nFrames, frames);
}
