/*
 * Finds strings and bitmaps for the frame widgets and makes their fonts. PnFramesInit loads one
 * resource library into g_resources, and the lookups walk Chain, which puts that library ahead of
 * the host's module, so an id found in both comes from the library. Without the library, lookups
 * use the host alone.
 */
#include "pnframes/PnFrames.h"

#include <cstring>
#include <memory>
#include <vector>

#include "dvplatform/DvModule.h"
#include "dvplatform/DvPaths.h"
#include "dvplatform/DvResource.h"
#include "dvui/DvDraw.h"

namespace {

dvp::DvModule g_resources = nullptr;
std::string g_error;

// The chain in search order.
std::vector<dvp::DvModule> Chain() {
    std::vector<dvp::DvModule> chain;
    if (g_resources)
        chain.push_back(g_resources);
    if (dvp::DvModule host = dvui::DvGetResourceModule())
        chain.push_back(host);
    return chain;
}

} // namespace

bool PnFramesInit(const std::string& folder) {
    // A second call succeeds without looking at folder. Calls are not counted, so a single
    // PnFramesExit unloads the library for everyone.
    if (g_resources)
        return true;
    // By full path: a bare name would let the loader's search path pick
    // whatever library of that name comes first.
    const std::string dir = folder.empty() ? dvp::AppDirectory() : folder;
    const std::string path = dir + "/" + kPnResourceLibrary;
    g_resources = dvp::LoadModule(path.c_str());
    if (!g_resources) {
        g_error = "cannot load the resource library " + path + ": " + dvp::ModuleLoadError();
        return false;
    }
    g_error.clear();
    return true;
}

void PnFramesExit() {
    if (!g_resources)
        return;
    dvp::FreeModule(g_resources);
    g_resources = nullptr;
}

bool PnFramesLoaded() {
    return g_resources != nullptr;
}

std::string PnFramesError() {
    return g_error;
}

dvp::DvImage* PnLoadBitmap(unsigned id) {
    // The first module that has the id decides: the next one is not tried even if these bytes give
    // no image. The caller owns the result.
    for (dvp::DvModule m : Chain()) {
        std::uint32_t size = 0;
        if (const std::uint8_t* bytes = dvp::LoadBitmapBytes(m, id, &size))
            return dvp::DvImage::LoadMemory(bytes, size);
    }
    return nullptr;
}

std::string PnLoadString(unsigned id) {
    std::vector<char> buffer(4096);
    for (dvp::DvModule m : Chain()) {
        const int n = dvp::LoadString(m, id, buffer.data(), static_cast<int>(buffer.size()));
        // An empty string counts as not found, so the search moves on to the next module.
        if (n > 0)
            return std::string(buffer.data(), static_cast<size_t>(n));
    }
    return {};
}

bool PnCreateImageList(dvui::DvImageList& list, unsigned id, int imageWidth, dvp::DvColorRef mask) {
    std::unique_ptr<dvp::DvImage> strip(PnLoadBitmap(id));
    return strip && list.Create(*strip, imageWidth, mask);
}

// Case is ignored, so "arial" gives "Liberation Sans". An unlisted face comes back unchanged, and
// null gives an empty name.
std::string PnFaceName(const char* face) {
    if (!face)
        return {};
    static const char* const sans[] = {"MS Sans Serif", "MS Shell Dlg", "Arial"};
    for (const char* s : sans)
        if (strcasecmp(face, s) == 0)
            return "Liberation Sans";
    if (strcasecmp(face, "Times New Roman") == 0)
        return "Liberation Serif";
    if (strcasecmp(face, "Courier New") == 0)
        return "Liberation Mono";
    return face;
}

// The caller owns the font.
dvp::DvFont* PnCreateFont(const char* face, int height, int weight) {
    dvp::DvLogFont log;
    log.lfHeight = height;
    log.lfWeight = weight;
    const std::string name = PnFaceName(face);
    std::strncpy(log.lfFaceName, name.c_str(), sizeof log.lfFaceName - 1);
    return new dvp::DvFont(log);
}
