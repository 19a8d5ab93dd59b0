// The entity factory's raster images: the host's outside image library
// where one is shipped, else this library's own image library (PNG, JPEG,
// BMP, GIF, TIFF, kept as their bytes), else the raster bridge pnpixels
// (which also reads PCX and Targa pictures).
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dvplatform/DvModule.h"
#include "dvplatform/DvPaths.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbImage.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

// Asks a host library by name: loaded once into its handle, from the
// program's folder only. Without the library or its entry the user is told
// (message 0: only traced).
template <class Fn> Fn ImageEntry(dvp::DvModule& handle, const char* library, int message) {
    if (!handle)
        handle = GfLoadProgramLibrary(library);
    if (!handle) {
        if (message)
            GfShowHostMessage(message);
        GfTrace(std::string(library) + " cannot be loaded: " + dvp::ModuleLoadError());
        return nullptr;
    }
    auto entry = reinterpret_cast<Fn>(dvp::ModuleSymbol(handle, "GfCreateImage"));
    if (!entry) {
        if (message)
            GfShowHostMessage(message);
        GfTrace(std::string(library) + " has no GfCreateImage");
    }
    return entry;
}

// The picture of the file through this library's own image library; null
// with the reason when it holds none that it decodes. The second corner
// is the given one unless the two share their x: then the picture's size,
// a pixel a device pixel of the current view.
PnDbEntity* OwnImage(const std::string& path, const PnGePoint& p1, const PnGePoint& p2,
                     PnDbPart* part, std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                     double width, double scale, PnDbLayerTableRecord* layer, std::string& why) {
    if (why = dvp::NotAFileReason(path); !why.empty())
        return nullptr;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > PnDbImage::kMaxData) {
        why = ec ? ec.message() : std::string("the file is larger than 256 MiB");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        why = "the file cannot be read";
        return nullptr;
    }
    const std::uint32_t handle = GfImageFromBytes(bytes.data(), bytes.size(), &why);
    if (!handle)
        return nullptr;
    PnGePoint corner = p2;
    if (std::fabs(p1.x - p2.x) < gvGeoTol) {
        int w = 0, h = 0;
        GfImageSize(handle, w, h);
        double uw = w, uh = h;
        if (const PnGL* gl = GfCurrentGL()) {
            gl->DLtoVDL(w, uw);
            gl->DLtoVDL(h, uh);
        }
        corner = PnGePoint(p1.x + uw, p1.y + uh, p2.z);
    }
    const PnDbObject* owner = part ? part->PartData() : nullptr;
    return new PnDbImage(owner, colour, ltype, width, scale, layer, handle, 1, 0, p1, corner);
}

bool Finite(const PnGePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

PnDbEntity* PnDbSystem::_CreateImage(const char* path, const PnGePoint& p1, const PnGePoint& p2,
                                     PnDbPart* part, std::int16_t colour,
                                     PnDbLinetypeTableRecord* ltype, double width, double scale,
                                     PnDbLayerTableRecord* layer) {
    if (!path || !gp)
        return nullptr;
    auto refuse = [path](const std::string& why) -> PnDbEntity* {
        if (gpMessage)
            gpMessage->Message(
                (std::string("The picture ") + path + " cannot be placed: " + why).c_str(), 1);
        return nullptr;
    };
    if (!Finite(p1) || !Finite(p2))
        return refuse("a corner is not a number");
    using ByPath = PnDbEntity* (*)(const char*);
    using Placed =
        PnDbEntity* (*)(const char*, const PnGePoint&, const PnGePoint&, PnDbPart*, std::int16_t,
                        PnDbLinetypeTableRecord*, double, double, PnDbLayerTableRecord*);
    // A host that ships the outside image library has it asked first; this
    // system does not, and its own image library stands in for it.
    if (auto image = ImageEntry<ByPath>(gp->m_hPnImage, "pnimage", 0))
        if (PnDbEntity* e = image(path))
            return e;
    std::string why;
    if (PnDbEntity* e = OwnImage(path, p1, p2, part, colour, ltype, width, scale, layer, why))
        return e;
    // A file that is none is no picture for the bridge either.
    if (!dvp::NotAFileReason(path).empty())
        return refuse(why);
    auto pixels = ImageEntry<Placed>(gp->m_hPnPixels, "pnpixels", 85);
    if (!pixels)
        return nullptr;
    if (PnDbEntity* e = pixels(path, p1, p2, part, colour, ltype, width, scale, layer))
        return e;
    return refuse(why);
}
