// Texture image readers: GIF (over giflib) against ImageMagick's reading of
// the GIFs it writes from real textures, PNG and JPEG against libpng's and
// djpeg's own decoding, and damaged or hostile GIFs refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <png.h>

#include "DocTrust.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "vrmlscene/VrmlImage.h"
#include "vrmlscene/VrmlScene.h"

namespace fs = std::filesystem;

namespace {

fs::path TmpDir() {
    fs::path d = fs::path(DV_TEST_TMP) / "vrml image";
    fs::create_directories(d);
    return d;
}

// ------------------------------------------------------------ GIF writing

// A GIF LZW encoder whose code sizes follow the decoder's.
std::string Lzw(const std::vector<int>& indices, int minSize) {
    const int clear = 1 << minSize, end = clear + 1;
    std::string out, block;
    unsigned acc = 0;
    int nAcc = 0;
    int size = minSize + 1, decNext = clear + 2;
    bool fresh = true;
    auto emitRaw = [&](int code) {
        acc |= unsigned(code) << nAcc;
        nAcc += size;
        while (nAcc >= 8) {
            block.push_back(char(acc & 0xFF));
            acc >>= 8;
            nAcc -= 8;
        }
    };
    auto emit = [&](int code) {
        emitRaw(code);
        if (code == clear) {
            size = minSize + 1;
            decNext = clear + 2;
            fresh = true;
            return;
        }
        if (!fresh && decNext < 4096) {
            ++decNext;
            if (decNext == (1 << size) && size < 12)
                ++size;
        }
        fresh = false;
    };
    std::map<std::pair<int, int>, int> dict;
    int next = clear + 2;
    emit(clear);
    int w = -1;
    for (int c : indices) {
        if (w < 0) {
            w = c;
            continue;
        }
        auto it = dict.find({w, c});
        if (it != dict.end()) {
            w = it->second;
            continue;
        }
        emit(w);
        dict[{w, c}] = next++;
        w = c;
        if (next >= 4095) {
            emit(clear);
            dict.clear();
            next = clear + 2;
        }
    }
    if (w >= 0)
        emit(w);
    emitRaw(end);
    if (nAcc > 0)
        block.push_back(char(acc & 0xFF));
    out.push_back(char(minSize));
    for (size_t i = 0; i < block.size(); i += 255) {
        size_t n = std::min<size_t>(255, block.size() - i);
        out.push_back(char(n));
        out.append(block, i, n);
    }
    out.push_back('\0');
    return out;
}

std::string Le16(int v) {
    return {char(v & 0xFF), char(v >> 8 & 0xFF)};
}

struct Rgb {
    int r, g, b;
};

std::string Map(const std::vector<Rgb>& map) {
    std::string s;
    for (const Rgb& c : map)
        s += {char(c.r), char(c.g), char(c.b)};
    return s;
}

// Map sizes are powers of two; the packed-byte size field of n entries.
int MapBits(size_t n) {
    int b = 0;
    while ((2u << b) < n)
        ++b;
    return b;
}

std::string Header(int w, int h, const std::vector<Rgb>& global, int aspect = 0) {
    std::string s = "GIF89a" + Le16(w) + Le16(h);
    std::vector<Rgb> map = global;
    if (!map.empty())
        map.resize(2u << MapBits(map.size()), Rgb{0, 0, 0});
    s.push_back(char(map.empty() ? 0 : 0x80 | MapBits(map.size())));
    s.push_back('\0');
    s.push_back(char(aspect));
    return s + Map(map);
}

std::string Transparent(int index) {
    return std::string("!\xF9\x04\x01\0\0", 6) + char(index) + std::string(1, '\0');
}

std::string Image(int left, int top, int w, int h, const std::vector<int>& indices,
                  bool interlace = false, const std::vector<Rgb>& local = {}, int minSize = 2) {
    std::string s = "," + Le16(left) + Le16(top) + Le16(w) + Le16(h);
    std::vector<Rgb> map = local;
    if (!map.empty())
        map.resize(2u << MapBits(map.size()), Rgb{0, 0, 0});
    s.push_back(char((map.empty() ? 0 : 0x80 | MapBits(map.size())) | (interlace ? 0x40 : 0)));
    return s + Map(map) + Lzw(indices, minSize);
}

struct Decoded {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0, nc = 0, frames = 0;
    unsigned char** table = nullptr;
    std::string messages;
    ~Decoded() {
        for (int i = 0; i < frames; ++i)
            std::free(table[i]);
        std::free(table);
    }
    int at(int x, int y, int c, int frame = 0) const {
        return table[frame][(size_t(y) * w + x) * nc + c];
    }
};

void DecodeGif(const std::string& bytes, Decoded& d) {
    std::FILE* fp = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    ASSERT_NE(fp, nullptr);
    testing::internal::CaptureStderr();
    d.pixels = ReadGifImage(fp, &d.w, &d.h, &d.nc, &d.frames, &d.table);
    d.messages = testing::internal::GetCapturedStderr();
    std::fclose(fp);
}

const std::vector<Rgb> kColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
const std::vector<Rgb> kGreys = {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}};

} // namespace

TEST(ImageFileKind, ByExactExtension) {
    const std::pair<const char*, int> rows[] = {
        {"tex.gif", 1}, {"tex.GIF", 1}, {"a/b.jpg", 2},     {"x.JPG", 2},
        {"x.jpeg", 2},  {"x.JPEG", 2},  {"x.png", 3},       {"x.PNG", 3},
        {"tex.Gif", 0}, {"texture", 0}, {"dir.gif/tex", 0}, {"x.gif.txt", 0},
    };
    for (const auto& [name, kind] : rows)
        EXPECT_EQ(ImageFileKind(name), kind) << name;
    EXPECT_EQ(ImageFileKind(nullptr), 0);
}

TEST(GifReader, FormatsFromMapAndTransparency) {
    const std::vector<int> px = {0, 1, 2, 3, 3, 2, 1, 0};
    struct Row {
        const char* what;
        std::vector<Rgb> map;
        int transparent;
        int nc;
    } rows[] = {
        {"grey", kGreys, -1, 1},
        {"grey, transparent", kGreys, 2, 2},
        {"colour", kColours, -1, 3},
        {"colour, transparent", kColours, 2, 4},
    };
    for (const Row& r : rows) {
        std::string gif = Header(4, 2, r.map);
        if (r.transparent >= 0)
            gif += Transparent(r.transparent);
        gif += Image(0, 0, 4, 2, px) + ";";
        Decoded d;
        DecodeGif(gif, d);
        ASSERT_NE(d.pixels, nullptr) << r.what << d.messages;
        EXPECT_EQ(d.messages, "") << r.what;
        ASSERT_EQ(d.nc, r.nc) << r.what;
        EXPECT_EQ(d.w, 4);
        EXPECT_EQ(d.h, 2);
        EXPECT_EQ(d.frames, 1);
        for (int i = 0; i < 8; ++i) {
            const Rgb& c = r.map[size_t(px[size_t(i)])];
            int x = i % 4, y = i / 4;
            EXPECT_EQ(d.at(x, y, 0), c.r) << r.what << " pixel " << i;
            if (r.nc >= 3) {
                EXPECT_EQ(d.at(x, y, 1), c.g);
                EXPECT_EQ(d.at(x, y, 2), c.b);
            }
            if (r.nc == 2 || r.nc == 4) {
                EXPECT_EQ(d.at(x, y, r.nc - 1), px[size_t(i)] == r.transparent ? 0 : 255);
            }
        }
    }
}

TEST(GifReader, LongRunsAndWideCodes) {
    // Runs grow the table to its 12-bit codes and past a full table's reset.
    std::mt19937 rng(5);
    std::vector<int> px(200 * 150);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = (i / 7 % 3 == 0) ? int(rng() % 256) : int(i / 50 % 256);
    std::vector<Rgb> map(256);
    for (int i = 0; i < 256; ++i)
        map[size_t(i)] = {i, 255 - i, i / 2};
    Decoded d;
    DecodeGif(Header(200, 150, map) + Image(0, 0, 200, 150, px, false, {}, 8) + ";", d);
    ASSERT_NE(d.pixels, nullptr) << d.messages;
    EXPECT_EQ(d.messages, "");
    for (size_t i = 0; i < px.size(); ++i)
        ASSERT_EQ(d.pixels[3 * i + 1], 255 - px[i]) << i;
}

TEST(GifReader, InterlacedRowsInPassOrder) {
    std::vector<Rgb> greys(16);
    for (int i = 0; i < 16; ++i)
        greys[size_t(i)] = {i * 16, i * 16, i * 16};
    // Stream order of the rows of a 16-row interlaced image.
    const int order[16] = {0, 8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15};
    std::vector<int> px;
    for (int row : order)
        for (int x = 0; x < 3; ++x)
            px.push_back(row);
    Decoded d;
    DecodeGif(Header(3, 16, greys) + Image(0, 0, 3, 16, px, true, {}, 4) + ";", d);
    ASSERT_NE(d.pixels, nullptr) << d.messages;
    ASSERT_EQ(d.nc, 1);
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(d.at(1, y, 0), y * 16) << "row " << y;
}

TEST(GifReader, FramesPlacedOnTheScreenAndClipped) {
    // A 2x2 frame at (3,3) of a 4x4 screen: only its first pixel shows, the
    // rest of the canvas is the background (index 0).
    std::string gif =
        Header(4, 4, kColours) + Image(3, 3, 2, 2, {2, 2, 2, 2}) + Image(1, 0, 1, 1, {1}) + ";";
    Decoded d;
    DecodeGif(gif, d);
    ASSERT_NE(d.pixels, nullptr) << d.messages;
    ASSERT_EQ(d.frames, 2);
    EXPECT_EQ(d.w, 4);
    EXPECT_EQ(d.h, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(d.at(x, y, 2, 0), x == 3 && y == 3 ? 255 : 0) << x << "," << y;
            EXPECT_EQ(d.at(x, y, 1, 1), x == 1 && y == 0 ? 255 : 0) << x << "," << y;
        }
}

TEST(GifReader, WarningsKeepTheImage) {
    {
        // A colour local map after a grey first frame: one frame kept.
        Decoded d;
        DecodeGif(Header(2, 1, kGreys) + Image(0, 0, 2, 1, {1, 2}) +
                      Image(0, 0, 2, 1, {1, 2}, false, kColours) + ";",
                  d);
        ASSERT_NE(d.pixels, nullptr);
        EXPECT_EQ(d.frames, 1);
        EXPECT_EQ(d.nc, 1);
        EXPECT_EQ(d.messages, "Image reader: multiple colormap formats encounted at frame 1\n");
    }
    for (int aspect : {0, 49, 17, 113}) {
        Decoded d;
        DecodeGif(Header(2, 1, kGreys, aspect) + Image(0, 0, 2, 1, {1, 2}) + ";", d);
        ASSERT_NE(d.pixels, nullptr);
        bool warned = d.messages.find("non-square pixels") != std::string::npos;
        EXPECT_EQ(warned, aspect != 0 && aspect != 49) << aspect;
    }
    {
        Decoded d;
        DecodeGif(Header(2, 1, kGreys) + "\x07" + Image(0, 0, 2, 1, {1, 2}) + ";", d);
        ASSERT_NE(d.pixels, nullptr);
        EXPECT_EQ(d.messages, "Image reader: bogus character 0x07, ignoring\n");
    }
}

TEST(GifReader, DamagedFilesRefused) {
    const std::string good = Header(4, 2, kColours) + Image(0, 0, 4, 2, {0, 1, 2, 3, 3, 2, 1, 0});
    struct Row {
        const char* what;
        std::string bytes;
        const char* message;
    } rows[] = {
        {"empty", "", "error reading magic number"},
        {"not a GIF", "PNG89a", "not a GIF file"},
        {"version", "GIF88a", "bad version number"},
        {"short screen", "GIF89a\x04", "failed to read screen descriptor"},
        {"short map", good.substr(0, 16), "error reading global colormap"},
        {"no trailer", good, "EOF / read error on image data"},
        {"no frame", Header(4, 2, kColours) + ";", ""},
        {"code size 12",
         Header(4, 2, kColours) + Image(0, 0, 4, 2, {0}, false, {}, 2).replace(10, 1, "\x0c"),
         "error reading image"},
        {"code size 0",
         Header(4, 2, kColours) +
             Image(0, 0, 4, 2, {0}, false, {}, 2).replace(10, 1, std::string(1, '\0')),
         "error reading image"},
        {"empty screen", Header(0, 0, kColours) + Image(0, 0, 1, 1, {0}) + ";",
         "empty logical screen"},
        {"huge screen", Header(65535, 65535, kColours) + Image(0, 0, 1, 1, {0}) + ";", "too large"},
        {"code past the table",
         Header(4, 2, kColours) + std::string(",\0\0\0\0\4\0\2\0\0\2\2\x04\x3f\0", 15) + ";",
         "circular table entry BIG ERROR"},
    };
    for (const Row& r : rows) {
        Decoded d;
        DecodeGif(r.bytes, d);
        EXPECT_EQ(d.pixels, nullptr) << r.what;
        EXPECT_EQ(d.frames, 0) << r.what;
        EXPECT_NE(d.messages.find(r.message), std::string::npos) << r.what << ": " << d.messages;
    }
}

TEST(GifReader, DataEndingEarlyKeepsTheRowsDecoded) {
    // The end code after five of eight pixels: the rest shows the background.
    Decoded d;
    DecodeGif(Header(4, 2, kColours) + Image(0, 0, 4, 2, {1, 2, 3, 1, 2}) + ";", d);
    ASSERT_NE(d.pixels, nullptr) << d.messages;
    EXPECT_EQ(d.messages, "");
    const int expected[8] = {1, 2, 3, 1, 2, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const Rgb& c = kColours[size_t(expected[i])];
        EXPECT_EQ(d.at(i % 4, i / 4, 0), c.r) << i;
        EXPECT_EQ(d.at(i % 4, i / 4, 1), c.g) << i;
        EXPECT_EQ(d.at(i % 4, i / 4, 2), c.b) << i;
    }
}

TEST(GifReader, EveryTruncationAndRandomDataSurvive) {
    std::vector<Rgb> map(256);
    std::vector<int> px(40 * 30);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = int(i * 7 % 256);
    const std::string good = Header(40, 30, map) + Transparent(3) +
                             Image(2, 1, 40, 30, px, true, {}, 8) +
                             Image(0, 0, 5, 5, px, false, {}, 8) + ";";
    for (size_t n = 0; n < good.size(); ++n) {
        Decoded d;
        DecodeGif(good.substr(0, n), d);
        ASSERT_EQ(d.pixels, nullptr) << n;
    }
    Decoded whole;
    DecodeGif(good, whole);
    ASSERT_NE(whole.pixels, nullptr) << whole.messages;
    EXPECT_EQ(whole.frames, 2);
    // Random bytes as image data and as whole streams: refused or decoded,
    // never read or written out of bounds (the sanitizer build watches).
    std::mt19937 rng(11);
    for (int i = 0; i < 300; ++i) {
        std::string bytes = good;
        for (int k = 0; k < 1 + i % 8; ++k)
            bytes[13 + 768 + rng() % (bytes.size() - 13 - 768)] = char(rng());
        Decoded d;
        DecodeGif(bytes, d);
    }
}

// GIFs ImageMagick writes from the shared JPEG textures, interlaced, grey,
// with a transparent colour and as two frames: every pixel as ImageMagick
// reads the same file.
TEST(GifReader, TexturesWrittenByImageMagickReadAsItReadsThem) {
    const std::string magick = "/usr/bin/convert";
    DV_NEED_PEER(dvtest::HavePeer(magick), "ImageMagick");
    std::vector<std::string> textures;
    for (const std::string& rel : dvtest::DataFiles("vrml/castle/old/textures"))
        if (fs::path(rel).extension() == ".jpg")
            textures.push_back(dvtest::DataPath(rel).string());
    ASSERT_GE(textures.size(), 2u);
    const fs::path dir = dvtest::FreshDir("vrml gif peer");
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), magick);
        const dvtest::PeerResult r = dvtest::RunPeer(args);
        EXPECT_TRUE(r.ran && r.status == 0) << args.back();
        return r.out;
    };
    const std::string size = "48x32!";
    struct Row {
        const char* name;
        std::vector<std::string> options;
        int nc;
    };
    const Row rows[] = {
        {"interlaced", {"-interlace", "GIF"}, 3},
        {"grey", {"-colorspace", "Gray"}, 1},
        {"transparent", {"-alpha", "set", "-channel", "A", "-fx", "i<12?0:1", "+channel"}, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string gif = (dir / (std::string(r.name) + ".gif")).string();
        std::vector<std::string> args = {textures[0], "-resize", size};
        args.insert(args.end(), r.options.begin(), r.options.end());
        args.push_back(gif);
        run(args);
        Decoded d;
        DecodeGif(dvtest::ReadBytes(gif), d);
        ASSERT_NE(d.pixels, nullptr) << d.messages;
        EXPECT_EQ(d.messages, "");
        ASSERT_EQ(d.w, 48);
        ASSERT_EQ(d.h, 32);
        ASSERT_EQ(d.nc, r.nc);
        const std::string rgba = run({gif, "-depth", "8", "rgba:-"});
        ASSERT_EQ(rgba.size(), size_t(4 * 48 * 32));
        int differ = 0;
        for (int i = 0; i < 48 * 32; ++i) {
            const auto* theirs = reinterpret_cast<const unsigned char*>(rgba.data()) + 4 * i;
            const unsigned char* ours = d.pixels + size_t(i) * size_t(d.nc);
            const int alpha = d.nc == 2 || d.nc == 4 ? ours[d.nc - 1] : 255;
            if (alpha != theirs[3]) {
                ++differ;
                continue;
            }
            if (alpha == 0)
                continue; // a transparent pixel's colour is no one's
            for (int c = 0; c < 3; ++c)
                differ += ours[d.nc >= 3 ? c : 0] != theirs[c];
        }
        EXPECT_EQ(differ, 0);
    }
    // Two textures as the frames of one file.
    const std::string frames[2] = {(dir / "a.gif").string(), (dir / "b.gif").string()};
    for (int i = 0; i < 2; ++i)
        run({textures[size_t(i)], "-resize", size, frames[i]});
    const std::string anim = (dir / "two frames.gif").string();
    run({frames[0], frames[1], anim});
    Decoded d;
    DecodeGif(dvtest::ReadBytes(anim), d);
    ASSERT_NE(d.pixels, nullptr) << d.messages;
    ASSERT_EQ(d.frames, 2);
    ASSERT_EQ(d.nc, 3);
    for (int f = 0; f < 2; ++f) {
        const std::string rgb = run({anim + "[" + std::to_string(f) + "]", "-depth", "8", "rgb:-"});
        ASSERT_EQ(rgb.size(), size_t(3 * 48 * 32)) << f;
        EXPECT_EQ(std::memcmp(rgb.data(), d.table[f], rgb.size()), 0) << "frame " << f;
    }
}

// ------------------------------------------------------------ PNG

namespace {

struct PngKind {
    const char* what;
    int colorType;
    int depth;
    std::vector<png_color> palette;
    std::vector<png_byte> trns;
    bool gamma = false;
};

fs::path WritePng(const PngKind& s, int w, int h, const fs::path& path) {
    std::FILE* fp = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, fp);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), s.depth, s.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.trns.empty())
        png_set_tRNS(png, info, s.trns.data(), int(s.trns.size()), nullptr);
    if (s.gamma)
        png_set_gAMA(png, info, 1.0);
    png_write_info(png, info);
    int channels = s.colorType == PNG_COLOR_TYPE_RGB    ? 3
                   : s.colorType == PNG_COLOR_TYPE_RGBA ? 4
                                                        : 1;
    size_t rowBytes = (size_t(w) * channels * s.depth + 7) / 8;
    std::vector<png_byte> row(rowBytes);
    for (int y = 0; y < h; ++y) {
        for (size_t i = 0; i < rowBytes; ++i)
            row[i] = png_byte((i * 37 + size_t(y) * 11) &
                              (s.colorType == PNG_COLOR_TYPE_PALETTE && s.depth == 8 ? 3 : 0xFF));
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return path;
}

// The same file through libpng's simplified reader, in the layout ours gives.
std::vector<unsigned char> Reference(const fs::path& path, int nc) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&img, path.c_str()));
    img.format = nc == 1   ? PNG_FORMAT_GRAY
                 : nc == 2 ? PNG_FORMAT_GA
                 : nc == 3 ? PNG_FORMAT_RGB
                           : PNG_FORMAT_RGBA;
    std::vector<unsigned char> out(PNG_IMAGE_SIZE(img));
    EXPECT_TRUE(png_image_finish_read(&img, nullptr, out.data(), 0, nullptr));
    return out;
}

} // namespace

TEST(PngReader, PixelsAgreeWithLibpng) {
    std::vector<png_color> colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 90}};
    std::vector<png_color> greys = {{0, 0, 0}, {80, 80, 80}, {160, 160, 160}, {255, 255, 255}};
    const std::pair<PngKind, int> rows[] = {
        {{"rgb", PNG_COLOR_TYPE_RGB, 8, {}, {}}, 3},
        {{"rgba", PNG_COLOR_TYPE_RGBA, 8, {}, {}}, 4},
        {{"grey", PNG_COLOR_TYPE_GRAY, 8, {}, {}}, 1},
        {{"grey 16", PNG_COLOR_TYPE_GRAY, 16, {}, {}}, 1},
        {{"palette", PNG_COLOR_TYPE_PALETTE, 8, colours, {}}, 3},
        {{"palette trns", PNG_COLOR_TYPE_PALETTE, 8, colours, {0, 128, 255, 255}}, 4},
        {{"grey palette", PNG_COLOR_TYPE_PALETTE, 8, greys, {}}, 1},
        {{"grey palette trns", PNG_COLOR_TYPE_PALETTE, 8, greys, {0, 128}}, 2},
        {{"gamma 1", PNG_COLOR_TYPE_GRAY, 8, {}, {}, true}, 1},
    };
    for (const auto& [kind, nc] : rows) {
        fs::path path = WritePng(kind, 7, 5, TmpDir() / (std::string(kind.what) + ".png"));
        std::FILE* fp = std::fopen(path.c_str(), "rb");
        int w = 0, h = 0, c = 0;
        unsigned char* px = ReadPngImage(fp, &w, &h, &c);
        std::fclose(fp);
        ASSERT_NE(px, nullptr) << kind.what;
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 5);
        ASSERT_EQ(c, nc) << kind.what;
        if (kind.depth == 16) {
            // The high byte of each sample, as written.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    EXPECT_EQ(px[y * w + x], (2 * x * 37 + y * 11) & 0xFF) << x << "," << y;
        } else if (!kind.gamma) {
            // Gamma 1/2.2 on a 2.2 screen: no correction.
            std::vector<unsigned char> ref = Reference(path, nc);
            EXPECT_EQ(std::vector<unsigned char>(px, px + ref.size()), ref) << kind.what;
        } else {
            // A linear file on a 2.2 screen is brightened.
            EXPECT_GT(px[1], 37);
        }
        std::free(px);
    }
}

TEST(PngReader, DamagedFilesRefused) {
    PngKind kind{"rgb", PNG_COLOR_TYPE_RGB, 8, {}, {}};
    std::string bytes = dvtest::ReadBytes(WritePng(kind, 16, 16, TmpDir() / "cut.png"));
    for (size_t n : {size_t(0), size_t(8), size_t(30), bytes.size() / 2, bytes.size() - 13}) {
        std::FILE* fp = fmemopen(bytes.data(), n ? n : 1, "rb");
        if (n == 0)
            std::fgetc(fp);
        int w = 1, h = 1, c = 1;
        testing::internal::CaptureStderr();
        unsigned char* px = ReadPngImage(fp, &w, &h, &c);
        testing::internal::GetCapturedStderr();
        std::fclose(fp);
        EXPECT_EQ(px, nullptr) << n;
        std::free(px);
    }
}

// ------------------------------------------------------------ JPEG

namespace {

// djpeg's binary PPM or PGM, without its header.
std::vector<unsigned char> Djpeg(const fs::path& jpeg, int* w, int* h, int* nc) {
    fs::path out = TmpDir() / (jpeg.stem().string() + ".pnm");
    const dvtest::PeerResult r =
        dvtest::RunPeer({"/usr/bin/djpeg", "-pnm", "-outfile", out.string(), jpeg.string()});
    if (!r.ran || r.status != 0)
        return {};
    std::string s = dvtest::ReadBytes(out);
    char magic[3] = {};
    int maxval = 0, consumed = 0;
    if (std::sscanf(s.c_str(), "%2s %d %d %d%n", magic, w, h, &maxval, &consumed) != 4)
        return {};
    *nc = magic[1] == '6' ? 3 : 1;
    return {s.begin() + consumed + 1, s.end()};
}

} // namespace

TEST(JpegReader, SharedTexturesAgreeWithDjpeg) {
    DV_NEED_PEER(dvtest::HavePeer("/usr/bin/djpeg"), "djpeg (libjpeg-turbo-progs)");
    std::vector<std::string> files = dvtest::DataFiles("vrml/castle/old/textures");
    int checked = 0;
    for (const std::string& rel : files) {
        if (ImageFileKind(rel.c_str()) != 2)
            continue;
        fs::path path = dvtest::DataPath(rel);
        int rw = 0, rh = 0, rc = 0;
        std::vector<unsigned char> ref = Djpeg(path, &rw, &rh, &rc);
        ASSERT_FALSE(ref.empty()) << rel;
        std::FILE* fp = std::fopen(path.c_str(), "rb");
        int w = 0, h = 0, c = 0;
        unsigned char* px = ReadJpegImage(fp, &w, &h, &c);
        std::fclose(fp);
        ASSERT_NE(px, nullptr) << rel;
        EXPECT_EQ(w, rw);
        EXPECT_EQ(h, rh);
        EXPECT_EQ(c, rc);
        ASSERT_EQ(ref.size(), size_t(w) * h * c) << rel;
        EXPECT_TRUE(std::equal(ref.begin(), ref.end(), px)) << rel;
        std::free(px);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(JpegReader, DamagedFilesNeverExit) {
    std::vector<std::string> files = dvtest::DataFiles("vrml/castle/old/textures");
    ASSERT_FALSE(files.empty());
    std::string bytes = dvtest::ReadBytes(dvtest::DataPath(files.front()));
    // Not a JPEG, a cut header: refused; cut data: libjpeg pads the rest.
    for (std::string cut :
         {std::string("not a jpeg file"), bytes.substr(0, 20), bytes.substr(0, bytes.size() / 2)}) {
        std::FILE* fp = fmemopen(cut.data(), cut.size(), "rb");
        int w = 0, h = 0, c = 0;
        testing::internal::CaptureStderr();
        unsigned char* px = ReadJpegImage(fp, &w, &h, &c);
        std::string msg = testing::internal::GetCapturedStderr();
        std::fclose(fp);
        if (cut.size() < 100) {
            EXPECT_EQ(px, nullptr);
            EXPECT_NE(msg.find("Image reader: "), std::string::npos);
        } else {
            ASSERT_NE(px, nullptr);
            EXPECT_GT(w * h * c, 0);
        }
        std::free(px);
    }
}

// ------------------------------------------------------------ VrmlImage

TEST(VrmlImage, LoadsThroughTheDocumentsFolder) {
    fs::path dir = TmpDir() / "world";
    fs::create_directories(dir / "tex");
    dvtest::WriteBytes(dir / "tex" / "a.GIF",
                       Header(2, 1, kGreys) + Image(0, 0, 2, 1, {1, 2}) + ";");
    dvtest::WriteBytes(dir / "tex" / "a.Gif", "whatever");
    dvtest::WriteBytes(TmpDir() / "outside.gif",
                       Header(2, 1, kGreys) + Image(0, 0, 2, 1, {1, 2}) + ";");
    std::string world = (dir / "w.wrl").string();
    vrmlscene::detail::TrustScope trust(world);
    Doc relative(world.c_str());

    VrmlImage img;
    const char* urls[] = {nullptr, "tex/missing.gif", "tex/a.GIF"};
    EXPECT_TRUE(img.tryUrls(3, urls, &relative));
    EXPECT_EQ(img.w(), 2);
    EXPECT_EQ(img.h(), 1);
    EXPECT_EQ(img.nc(), 1);
    EXPECT_EQ(img.nFrames(), 1);
    EXPECT_EQ(img.frame(0), img.pixels());
    EXPECT_EQ(img.frame(1), nullptr);
    EXPECT_EQ(img.pixels()[1], 170);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(img.load("tex/a.Gif", &relative));
    std::string msg = testing::internal::GetCapturedStderr();
    EXPECT_EQ(msg, "Error: unrecognized image file format (tex/a.Gif).\n"
                   "Error: unable to read image file (tex/a.Gif).\n");
    EXPECT_EQ(img.pixels(), nullptr);
    EXPECT_EQ(img.w(), 0);

    // A texture outside the world's folder is not read.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(img.load("../outside.gif", &relative));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(img.pixels(), nullptr);

    EXPECT_TRUE(img.load(nullptr));
}
