#pragma once
// The pictures of the file-open preview, read from memory with every size
// checked against the bytes there are: the packed bitmap of a compound
// file's "Preview" stream, the bitmap file image of a drafting model's
// "Contents" stream and the image block of a DWG file of release 13 or 14.
// Nothing is written to disk.
#include "VcDocFramePrivate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dravelin_view/VcPreviewBitmap.h"

// The largest stream or bitmap read, and the most pixels a picture has.
inline constexpr size_t VD_PREVIEW_MAX_BYTES = size_t(64) << 20;
inline constexpr std::uint64_t VD_PREVIEW_MAX_PIXELS = std::uint64_t(1) << 26;

// What a reader found: a picture, no picture (the file says it has none),
// or a damaged one (the reason in `why`).
enum class VdPreview { Picture, None, Damaged };

struct VcPreviewResult {
    VdPreview kind = VdPreview::None;
    std::string why;
};

// A packed bitmap (header, colour table, pixels): its pixels start after
// the header and the colour table the header names.
VcPreviewResult VgPictureFromDib(std::string_view dib, VcPreviewBitmap* out);
// A "Preview" stream: a 32-bit byte count, then that many bytes of a packed
// bitmap; a count of 0 is no picture.
VcPreviewResult VgPictureFromPreviewStream(std::string_view stream, VcPreviewBitmap* out);
// A "Contents" stream: a 16-bit word (0: no picture), then a bitmap file
// image.
VcPreviewResult VgPictureFromContentsStream(std::string_view stream, VcPreviewBitmap* out);
// A DWG file's bytes: release 13 or 14 files carry a bitmap in their image
// block (the last entry of code 2).
VcPreviewResult VgPictureFromDwg(std::string_view file, VcPreviewBitmap* out);

// The named top-level stream of a compound file, at most `max` bytes; false
// when the file is none, has no such stream or it is longer.
bool VgReadCompoundStream(const std::string& path, const char* name, std::string* out,
                          size_t max = VD_PREVIEW_MAX_BYTES);
// The file's first bytes, at most `max`; false when it cannot be read.
bool VgReadFileHead(const std::string& path, std::string* out, size_t max = VD_PREVIEW_MAX_BYTES);
