// The control tests' stand-in for the DWG plug-in's queries (plug-in 31)
// and the raster plug-in's picture output and scanning (plug-in 50). A
// drawing's answers come from the lines of its file:
//   dwgblock NAME x0 y0 z0 x1 y1 z1   a block and its box
//   dwgattr LAYER TEXT...             a line of a layer's attributes
//   dwgtext X Y Z TEXT...             a text at a point
// Pictures are written as PNG whatever the format asked; images are read
// by the real raster plug-in. What the entries were asked is kept for the
// tests (TestControlCalls).
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "dvpaint/DvPaint.h"

#define ENTRY extern "C" __attribute__((visibility("default")))

namespace {

std::mutex lock;
std::string calls;

void Record(const std::string& call) {
    std::lock_guard guard(lock);
    calls += call + "\n";
}

// The document's lines that start with the key, without it.
std::vector<std::string> Lines(VcFile* doc, const std::string& key) {
    std::vector<std::string> out;
    std::ifstream in(doc && doc->path.GetString() ? doc->path.GetString() : "");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + " ", 0) == 0)
            out.push_back(line.substr(key.size() + 1));
    return out;
}

struct Block {
    std::string name;
    VcPoint3D min, max;
};

std::vector<Block> Blocks(VcFile* doc) {
    std::vector<Block> out;
    for (const std::string& line : Lines(doc, "dwgblock")) {
        std::istringstream words(line);
        Block b;
        words >> b.name >> b.min.x >> b.min.y >> b.min.z >> b.max.x >> b.max.y >> b.max.z;
        out.push_back(b);
    }
    return out;
}

} // namespace

DV_PLUGIN_ENTRY(DWGGetTotalNumOfBlock)(VcFile* document) {
    return static_cast<int>(Blocks(document).size());
}

DV_PLUGIN_ENTRY(DWGGetNameOfBlock)(VcFile* document, int index, char* name, int size) {
    const std::vector<Block> blocks = Blocks(document);
    if (index < 0 || index >= static_cast<int>(blocks.size()) || size < 1)
        return 0;
    std::snprintf(name, static_cast<size_t>(size), "%s",
                  blocks[static_cast<size_t>(index)].name.c_str());
    return 1;
}

DV_PLUGIN_ENTRY(DWGGetBoxOfBlock)
(VcFile* document, const char* block, VcPoint3D* min, VcPoint3D* max) {
    for (const Block& b : Blocks(document))
        if (b.name == block) {
            *min = b.min;
            *max = b.max;
            return 1;
        }
    return 0;
}

DV_PLUGIN_ENTRY(DWGSetCurBlock)(VcFile*, VS_DWG_BLOCK* block, int mode) {
    Record("DWGSetCurBlock " + std::to_string(block != nullptr) + " " + std::to_string(mode));
    return 1;
}

DV_PLUGIN_ENTRY(DWGGetAttribOfLayer)(VcFile* document, const char* layer, const char* path) {
    struct stat st {};
    const bool own = ::stat(path, &st) == 0 && (st.st_mode & 0077) == 0;
    Record(std::string("DWGGetAttribOfLayer ") + path + (own ? " private" : " open"));
    std::string text;
    for (const std::string& line : Lines(document, "dwgattr"))
        if (line.rfind(std::string(layer) + " ", 0) == 0)
            text += line.substr(std::strlen(layer) + 1) + "\n";
    if (text.empty())
        return 1;
    std::FILE* f = std::fopen(path, "w");
    if (!f)
        return 1;
    std::fputs(text.c_str(), f);
    return std::fclose(f) == 0 ? 0 : 1;
}

DV_PLUGIN_ENTRY(DWGGetTextInArea)
(VcFile* document, const VcPoint3D* min, const VcPoint3D* max, VcString* text) {
    for (const std::string& line : Lines(document, "dwgtext")) {
        std::istringstream words(line);
        VcPoint3D p;
        words >> p.x >> p.y >> p.z;
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (p.x >= min->x && p.x <= max->x && p.y >= min->y && p.y <= max->y) {
            std::string joined = (text->GetString() ? text->GetString() : "") + rest + " ";
            *text = joined.c_str();
        }
    }
    return 0;
}

DV_PLUGIN_ENTRY(SaveBMPAsImage)
(const VS_BITMAP* bitmap, const char* path, int format, int width, int height, int resolution) {
    Record("SaveBMPAsImage " + std::to_string(format) + " " + std::to_string(width) + "x" +
           std::to_string(height) + " " + std::to_string(resolution));
    if (!bitmap || bitmap->width < 1 || bitmap->height < 1)
        return 0;
    dvp::DvImage image(bitmap->width, bitmap->height);
    for (int y = 0; y < bitmap->height; ++y)
        std::memcpy(reinterpret_cast<unsigned char*>(image.Bits()) + y * image.BytesPerLine(),
                    reinterpret_cast<const unsigned char*>(bitmap->pixels) +
                        y * bitmap->bytesPerLine,
                    static_cast<size_t>(bitmap->width) * 4);
    return image.SavePng(path) ? 1 : 0;
}

// Pictures open through the real raster plug-in.
DV_PLUGIN_ENTRY(LoadIMAGE)(char* path, VcFile** out, VcGL* gl) {
    static dvp::DvModule real = dvp::LoadModule("pictport.dll");
    auto* load = real ? DV_FIND_ENTRY(real, LoadIMAGE) : nullptr;
    return load ? load(path, out, gl) : 1;
}

ENTRY void TestControlCalls(char* text, int size) {
    std::lock_guard guard(lock);
    std::snprintf(text, static_cast<size_t>(size), "%s", calls.c_str());
    calls.clear();
}
