#include "corvane/VgVectorFont.h"

#include <dirent.h>
#include <strings.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "dvplatform/DvPaths.h"

#include "corvane/VgGVariable.h"
#include "corvane/VgUtil.h"

VS_VECTOR_FONT_STRUCT vgVectorFont[VG_VECTOR_FONT_TABLES][VG_VECTOR_FONTS];

namespace {

// Loading and releasing change the tables; glyph reads only read images.
std::mutex& FontTableMutex() {
    static std::mutex m;
    return m;
}

// The whole file of each loaded font, by table and index.
std::vector<unsigned char> gImages[VG_VECTOR_FONT_TABLES][VG_VECTOR_FONTS];

const std::vector<unsigned char>* ImageOf(const VS_VECTOR_FONT_STRUCT* font) {
    const VS_VECTOR_FONT_STRUCT* first = &vgVectorFont[0][0];
    const std::ptrdiff_t at = font - first;
    if (!font || at < 0 || at >= VG_VECTOR_FONT_TABLES * VG_VECTOR_FONTS)
        return nullptr;
    return &gImages[at / VG_VECTOR_FONTS][at % VG_VECTOR_FONTS];
}

// The file's bytes; false when it cannot be read whole.
bool ReadImage(std::FILE* f, std::vector<unsigned char>& image) {
    if (std::fseek(f, 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0)
        return false;
    image.assign(static_cast<size_t>(size), 0);
    const bool whole = std::fread(image.data(), 1, image.size(), f) == image.size();
    std::fseek(f, VG_VECTOR_FONT_HEADER, SEEK_SET);
    return whole;
}

const char* const kSingleByte[] = {
    "fastV.vf",   "fastC.vf",  "blockV.vf",  "blockC.vf",   "fcsV.vf",     "stickC.vf", "stickV.vf",
    "tromanV.vf", "double.vf", "outline.vf", "romanout.vf", "roundout.vf", "simple.vf", "userC.vf",
};

const char* const kDoubleByte[] = {
    "KORdansun.vf",  "JAPsjis.vf",     "JAPDansun.vf",   "KORgothic.vf",   "KORmyungjo.vf",
    "KORbox.vf",     "KORchamfer.vf",  "KORdouble.vf",   "KORfast.vf",     "KORmjout.vf",
    "KORgraphic.vf", "KORgraphic1.vf", "KORheadline.vf", "KORmyungjo1.vf", "KORoldout.vf",
    "KORoutline.vf", "KORoutline1.vf", "KORroundout.vf", "KORsimple.vf",   "CHNmyungjo1.vf",
};

std::FILE* OpenIn(const char* dir, const char* file) {
    if (!dir || !*dir)
        return nullptr;
    std::string path = dir;
    if (path.back() != '\\' && path.back() != '/')
        path += '/';
    path = dvp::NativePath(path);
    if (std::FILE* f = std::fopen((path + file).c_str(), "rb"))
        return f;
    // Font files copied from Windows may differ in letter case.
    DIR* d = opendir(path.c_str());
    if (!d)
        return nullptr;
    std::FILE* found = nullptr;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, file) == 0) {
            found = std::fopen((path + e->d_name).c_str(), "rb");
            break;
        }
    }
    closedir(d);
    return found;
}

std::int32_t BigEndian(const unsigned char* p) {
    char v[4];
    std::memcpy(v, p, 4);
    VgSwapLong(v); // the file is big-endian, this machine little-endian
    std::int32_t out;
    std::memcpy(&out, v, 4);
    return out;
}

// Reads the header; false when the file cannot hold what it claims.
bool ReadHeader(std::FILE* f, VS_VECTOR_FONT_STRUCT& font) {
    unsigned char head[VG_VECTOR_FONT_HEADER];
    if (std::fread(head, 1, sizeof head, f) != sizeof head)
        return false;
    std::int32_t flag = BigEndian(head + 20);
    std::int32_t units = BigEndian(head + 24);
    std::int32_t count = BigEndian(head + 32);
    if (units == 0 || count < 0)
        return false;
    if (std::fseek(f, 0, SEEK_END) != 0)
        return false;
    long size = std::ftell(f);
    long need = VG_VECTOR_FONT_HEADER + VG_VECTOR_FONT_GLYPH * (static_cast<long>(count) + 1);
    if (size < need || std::fseek(f, VG_VECTOR_FONT_HEADER, SEEK_SET) != 0)
        return false;
    font.flag = flag;
    font.units = units;
    font.glyphCount = count;
    std::memcpy(font.fontName, head + 36, sizeof font.fontName);
    font.fontName[sizeof font.fontName - 1] = '\0';
    return true;
}

} // namespace

short VgInitVectorFont() {
    VgExitVectorFont();
    std::memset(vgVectorFont, 0, sizeof vgVectorFont);
    for (size_t i = 0; i < sizeof kSingleByte / sizeof *kSingleByte; ++i)
        std::strcpy(vgVectorFont[0][i].fileName, kSingleByte[i]);
    for (size_t i = 0; i < sizeof kDoubleByte / sizeof *kDoubleByte; ++i)
        std::strcpy(vgVectorFont[1][i].fileName, kDoubleByte[i]);
    return 0;
}

short VgLoadVectorFont(const char* fileName) {
    if (!fileName || !*fileName)
        return 1;
    std::lock_guard<std::mutex> lock(FontTableMutex());
    VS_VECTOR_FONT_STRUCT* font = nullptr;
    for (int i = 0; i < VG_VECTOR_FONTS && !font; ++i) {
        for (int table : {1, 0}) {
            VS_VECTOR_FONT_STRUCT& f = vgVectorFont[table][i];
            if (f.fileName[0] && strcasecmp(f.fileName, fileName) == 0) {
                font = &f;
                break;
            }
        }
    }
    if (!font)
        return 1;
    if (font->file)
        return 0;
    std::FILE* f = OpenIn(vgGVariable.fontDirectory, font->fileName);
    if (!f)
        f = OpenIn(vgGVariable.vectorFontPath, font->fileName);
    if (!f)
        return 1;
    std::vector<unsigned char> image;
    if (!ReadHeader(f, *font) || !ReadImage(f, image)) {
        std::fclose(f);
        return 1;
    }
    const_cast<std::vector<unsigned char>*>(ImageOf(font))->swap(image);
    font->file = f;
    return 0;
}

short VgExitVectorFont() {
    std::lock_guard<std::mutex> lock(FontTableMutex());
    for (auto& table : gImages)
        for (auto& image : table)
            std::vector<unsigned char>().swap(image);
    for (auto& table : vgVectorFont) {
        for (VS_VECTOR_FONT_STRUCT& f : table) {
            if (f.file)
                std::fclose(f.file);
            f.file = nullptr;
        }
    }
    return 0;
}

int Vgfseek(std::FILE* f, long offset, int origin) {
    return std::fseek(f, offset, origin);
}

unsigned Vgfread(void* buffer, unsigned size, unsigned count, std::FILE* f) {
    return static_cast<unsigned>(std::fread(buffer, size, count, f));
}

const VS_VECTOR_FONT_STRUCT* VgGetVectorFont(int table, int index) {
    if (table < 0 || table >= VG_VECTOR_FONT_TABLES || index < 0 || index >= VG_VECTOR_FONTS)
        return nullptr;
    VS_VECTOR_FONT_STRUCT* font = &vgVectorFont[table][index];
    {
        std::lock_guard<std::mutex> lock(FontTableMutex());
        if (font->file)
            return font;
    }
    // File names change only when the tables are set up.
    if (!font->fileName[0] || VgLoadVectorFont(font->fileName) != 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(FontTableMutex());
    return font->file ? font : nullptr;
}

short VgGetVectorGlyph(const VS_VECTOR_FONT_STRUCT* font, int code, VS_VECTOR_GLYPH* glyph) {
    const std::vector<unsigned char>* image = ImageOf(font);
    if (!image || !glyph || image->empty() || code < 0 || code > font->glyphCount)
        return 0;
    const size_t at = size_t(VG_VECTOR_FONT_HEADER) + size_t(VG_VECTOR_FONT_GLYPH) * size_t(code);
    if (at + VG_VECTOR_FONT_GLYPH > image->size())
        return 0;
    const unsigned char* e = image->data() + at;
    const uint32_t offset =
        uint32_t(e[0]) << 24 | uint32_t(e[1]) << 16 | uint32_t(e[2]) << 8 | e[3];
    const uint32_t length = uint32_t(e[4]) << 8 | e[5];
    if (offset == 0 || offset >= image->size() || length > image->size() - offset)
        return 0;
    glyph->strokes = image->data() + offset;
    glyph->length = int(length < uint32_t(VG_VECTOR_GLYPH_BYTES) ? length : VG_VECTOR_GLYPH_BYTES);
    glyph->advance = e[6];
    glyph->trailing = e[8];
    glyph->bottom = static_cast<signed char>(e[9]);
    glyph->top = e[10];
    return 1;
}
