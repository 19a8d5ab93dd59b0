#include "pnpixels/PnPixels.h"

#include <cmath>
#include <memory>
#include <string>

#include "pnpixels/PnPicture.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbImage.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

// Pixels in drawing units of the current view; one unit a pixel without one.
double Units(int pixels) {
    double units = pixels;
    if (const PnGL* gl = GfCurrentGL())
        gl->DLtoVDL(pixels, units);
    return units;
}

PnDbImage* Holding(PnDbImage* entity, std::unique_ptr<PnPicture> picture) {
    entity->SetImage(picture.release());
    return entity;
}

} // namespace

extern "C" {

PnDbEntity* GfCreateImage(const char* path, const PnGePoint& first, const PnGePoint& second,
                          PnDbPart* part, std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                          double width, double scale, PnDbLayerTableRecord* layer) {
    if (!path)
        return nullptr;
    std::unique_ptr<PnPicture> reader = GfPictureReader(path);
    if (!reader)
        return nullptr;
    if (!reader->LoadImage(path)) {
        GfTrace("pnpixels: " + reader->Why());
        return nullptr;
    }
    PnGePoint corner = second;
    if (std::abs(first.x - second.x) < gvGeoTol) {
        corner.x = first.x + Units(reader->Width());
        corner.y = first.y + Units(reader->Height());
    }
    auto picture = std::make_unique<PnPicture>();
    picture->CopyImage(*reader);
    const PnDbObject* owner = part ? part->PartData() : nullptr;
    return Holding(new PnDbImage(owner, colour, ltype, width, scale, layer, 0, 0, 0, first, corner),
                   std::move(picture));
}

PnDbEntity* GfCreateImageFromBmp(const dvp::DvImage* bitmap, std::int16_t colour,
                                 PnDbLinetypeTableRecord* ltype, double width, double scale,
                                 PnDbLayerTableRecord* layer) {
    auto picture = std::make_unique<PnPicture>();
    if (!picture->CreateFromBitmap(bitmap))
        return nullptr;
    const PnGePoint corner(Units(picture->Width()), Units(picture->Height()), 0.0);
    return Holding(new PnDbImage(nullptr, colour, ltype, width, scale, layer, 0, 0, 0,
                                 PnGePoint::kOrigin, corner),
                   std::move(picture));
}

void* GfCopyImage(void*, void* source) {
    if (!source)
        return nullptr;
    auto copy = std::make_unique<PnPicture>();
    return copy->CopyImage(*static_cast<const PnPicture*>(source)) ? copy.release() : nullptr;
}

void* GfSerialize(void* image, PnArchive* ar) {
    if (!ar)
        return nullptr;
    if (ar->IsStoring()) {
        if (image)
            static_cast<PnPicture*>(image)->Serialize(*ar);
        return image;
    }
    auto read = std::make_unique<PnPicture>();
    try {
        read->Serialize(*ar);
    } catch (const PnArchiveException& e) {
        GfTrace(std::string("pnpixels: ") + e.what());
        return nullptr;
    }
    return read.release();
}

int GfStretchDIBits(dvp::DvDC* dc, int x, int y, int width, int height, void* image) {
    return image && static_cast<const PnPicture*>(image)->Stretch(dc, x, y, width, height) ? 1 : 0;
}

void GfDeleteImage(void* image) {
    delete static_cast<PnPicture*>(image);
}

} // extern "C"
