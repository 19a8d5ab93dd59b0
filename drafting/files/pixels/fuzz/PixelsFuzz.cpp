// The fuzz target of the raster bridge's readers: an input is read as a
// file of every kind and as a stored picture. A crash, a hang, a leak or a
// sanitizer report is a finding; a refusal is not.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pnpixels/PnPicture.h"
#include "pnpixels/PnPixels.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const char* kind : {"a.bmp", "a.gif", "a.jpg", "a.tif", "a.pcx", "a.tga"}) {
        const std::unique_ptr<PnPicture> reader = GfPictureReader(kind);
        if (reader->Decode(data, size)) {
            // What was read must be drawn and copied whole.
            PnPicture copy;
            copy.CopyImage(*reader);
            volatile std::uint32_t sink = copy.Pixel(copy.Width() - 1, copy.Height() - 1);
            (void)sink;
        }
    }
    PnMemFile file(reinterpret_cast<const char*>(data), size);
    PnArchive ar(&file, PnArchive::load);
    GfDeleteImage(GfSerialize(nullptr, &ar));
    return 0;
}
