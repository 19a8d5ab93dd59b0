#pragma once
// The six entry points of the raster bridge, plain names for a host that
// loads the library and looks them up by name. An image object is a
// PnPicture; the entity that receives one owns it and frees it through
// GfDeleteImage.
#include <cstdint>

#include "pnpixels/pnpixels_export.h"

class PnArchive;
class PnDbEntity;
class PnDbLayerTableRecord;
class PnDbLinetypeTableRecord;
class PnDbPart;
class PnGePoint;

namespace dvp {
class DvDC;
class DvImage;
} // namespace dvp

extern "C" {

// A new image entity of the picture file, read by the reader of its
// extension; null for another extension or a file that reader cannot load.
// When the corners' x are equal the second corner lies the picture's sides
// (in drawing units of the current view) from the first.
PNPIXELS_EXPORT PnDbEntity* GfCreateImage(const char* path, const PnGePoint& first,
                                          const PnGePoint& second, PnDbPart* part,
                                          std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                                          double width, double scale, PnDbLayerTableRecord* layer);
// A new image entity of the bitmap's pixels from the origin; null for no
// bitmap.
PNPIXELS_EXPORT PnDbEntity* GfCreateImageFromBmp(const dvp::DvImage* bitmap, std::int16_t colour,
                                                 PnDbLinetypeTableRecord* ltype, double width,
                                                 double scale, PnDbLayerTableRecord* layer);
// A new image object holding a copy of the source; null for none.
PNPIXELS_EXPORT void* GfCopyImage(void* replaced, void* source);
// Storing: writes the image and answers it; loading: a new image read
// from the archive, null when it cannot be.
PNPIXELS_EXPORT void* GfSerialize(void* image, PnArchive* ar);
// The whole image stretched into the device rectangle; non-zero when drawn.
PNPIXELS_EXPORT int GfStretchDIBits(dvp::DvDC* dc, int x, int y, int width, int height,
                                    void* image);
PNPIXELS_EXPORT void GfDeleteImage(void* image);
}
