#include "corvane/VgVectorFont.h"

#include <dirent.h>
#include <strings.h>

#include <cstring>
#include <string>

#include "dvplatform/DvPaths.h"

#include "corvane/VgGVariable.h"
#include "corvane/VgUtil.h"

VS_VECTOR_FONT_STRUCT vgVectorFont[VG_VECTOR_FONT_TABLES][VG_VECTOR_FONTS];

namespace {

const char* const kSingleByte[] = {
    "fastV.vf",  "fastC.vf",   "blockV.vf",   "blockC.vf",   "fcsV.vf",
    "stickC.vf", "stickV.vf",  "tromanV.vf",  "double.vf",   "outline.vf",
    "romanout.vf", "roundout.vf", "simple.vf", "userC.vf",
};

const char* const kDoubleByte[] = {
    "KORdansun.vf",   "JAPsjis.vf",     "JAPDansun.vf",   "KORgothic.vf",
    "KORmyungjo.vf",  "KORbox.vf",      "KORchamfer.vf",  "KORdouble.vf",
    "KORfast.vf",     "KORmjout.vf",    "KORgraphic.vf",  "KORgraphic1.vf",
    "KORheadline.vf", "KORmyungjo1.vf", "KORoldout.vf",   "KORoutline.vf",
    "KORoutline1.vf", "KORroundout.vf", "KORsimple.vf",   "CHNmyungjo1.vf",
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
    if (!ReadHeader(f, *font)) {
        std::fclose(f);
        return 1;
    }
    font->file = f;
    return 0;
}

short VgExitVectorFont() {
    for (auto& table : vgVectorFont) {
        for (VS_VECTOR_FONT_STRUCT& f : table) {
            if (f.file)
                std::fclose(f.file);
            f.file = nullptr;
        }
    }
    return 0;
}

int Vgfseek(std::FILE* f, long offset, int origin) { return std::fseek(f, offset, origin); }

unsigned Vgfread(void* buffer, unsigned size, unsigned count, std::FILE* f) {
    return static_cast<unsigned>(std::fread(buffer, size, count, f));
}
