// Raster image record bodies. Not built yet: an image is left out and
// counted, and one read is passed over (the next record is found by its
// mark).
#include "pnfiling/PnMdlRecords.h"

std::int32_t GfReadImage(PsMdlReader&, PnGePoint& corner1, PnGePoint& corner2,
                         std::uint32_t& handle, std::int32_t& fileType) {
    corner1 = PnGePoint();
    corner2 = PnGePoint();
    handle = 0;
    fileType = 0;
    GfMdlLeftOut("image");
    return 0;
}

std::uint32_t GfWriteImage(PsMdlWriter&, const PnDbImage*) {
    GfMdlLeftOut("image");
    return 0;
}
