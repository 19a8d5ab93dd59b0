// The fuzz target of the file-open preview's pictures: the first byte
// picks the reader (a packed bitmap, a compound file's "Preview" or
// "Contents" stream, a DWG file's bytes), the rest is what it reads. A
// crash, a hang or a sanitizer report is a finding; a picture refused is
// fine, and one read must have a size within the bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "dvpaint/DvPaint.h"

#include "VgPreview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    VcPreviewBitmap bitmap;
    VcPreviewResult result;
    switch (data[0] % 4) {
    case 0:
        result = VgPictureFromDib(bytes, &bitmap);
        break;
    case 1:
        result = VgPictureFromPreviewStream(bytes, &bitmap);
        break;
    case 2:
        result = VgPictureFromContentsStream(bytes, &bitmap);
        break;
    default:
        result = VgPictureFromDwg(bytes, &bitmap);
        break;
    }
    if (result.kind == VdPreview::Picture) {
        const dvp::DvImage* image = bitmap.GetImage();
        if (!image || std::uint64_t(image->Width()) * std::uint64_t(image->Height()) >
                          VD_PREVIEW_MAX_PIXELS) {
            std::fprintf(stderr, "preview: a picture past the bounds\n");
            std::abort();
        }
    } else if (!bitmap.IsEmpty()) {
        std::fprintf(stderr, "preview: a refused picture left a bitmap\n");
        std::abort();
    }
    return 0;
}
