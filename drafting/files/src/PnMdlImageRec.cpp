// Raster image record bodies: the image's number, its box and the image
// library's buffer of its picture. The library is the database's image
// library, the one image entities hold their handles in, so what a record
// makes is a handle the entity can take.
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "PnMdlSections.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbImage.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnSystem.h"

namespace {

// name number, two corners, buffer length
constexpr std::int32_t kHeader = 4 + 4 * 8 + 4;

// Written the same in any locale.
std::string Number(double v) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

std::string Corner(const PnGePoint& p) {
    return "(" + Number(p.x) + ", " + Number(p.y) + ")";
}

// The image library's buffer for the entity's picture; empty when it has
// none.
std::vector<std::uint8_t> BufferOf(const PnDbImage& image, std::string& why) {
    std::uint32_t base = image.ImageOrgHandle();
    if (!image.HandleForm() || !base) {
        why = "it holds no picture of the image library";
        return {};
    }
    PnMemFile file;
    try {
        PnArchive ar(&file, PnArchive::store);
        GfImageLibrary()->serialize(&base, &ar, static_cast<std::uint32_t>(image.FileType()), 0);
    } catch (const PnArchiveException& e) {
        why = e.what();
        return {};
    }
    const std::string bytes = file.Bytes();
    if (bytes.size() <= 4) {
        why = "the image library gives no bytes of its picture";
        return {};
    }
    return {bytes.begin(), bytes.end()};
}

// A handle of the image library made from a buffer; 0 with the reason.
std::uint32_t HandleOf(const std::vector<std::uint8_t>& buffer, std::int32_t fileType,
                       std::string& why) {
    std::uint32_t handle = 0;
    PnMemFile file(buffer.data(), buffer.size());
    try {
        PnArchive ar(&file, PnArchive::load);
        GfImageLibrary()->serialize(&handle, &ar, static_cast<std::uint32_t>(fileType), 1);
    } catch (const PnArchiveException& e) {
        why = e.what();
        if (handle)
            GfImageLibrary()->deleteImage(&handle);
        return 0;
    }
    if (!handle)
        why = "the image library makes no picture of it";
    return handle;
}

} // namespace

std::int32_t GfReadImage(PsMdlReader& in, PnGePoint& corner1, PnGePoint& corner2,
                         std::uint32_t& handle, std::int32_t& fileType) {
    handle = 0;
    std::uint32_t name = 0;
    double box[4] = {};
    std::uint32_t length = 0;
    if (!in.Fetch(kHeader, "an image record") || !in.ULong(name))
        return 0;
    for (double& v : box)
        if (!in.Double(v))
            return 0;
    if (!in.ULong(length) || !in.Fetch(length, "an image record's picture"))
        return 0;
    std::vector<std::uint8_t> buffer(length);
    if (length && !in.Bytes(buffer.data(), length))
        return 0;
    // A buffer of a number's width holds that number, big-endian.
    if (length == 2 || length == 4 || length == 8)
        std::reverse(buffer.begin(), buffer.end());
    fileType = static_cast<std::int32_t>(name);
    corner1 = PnGePoint(box[0], box[1], 0.0);
    corner2 = PnGePoint(box[2], box[3], 0.0);
    std::string why;
    handle = HandleOf(buffer, fileType, why);
    if (!handle) {
        GfMdlLeftOut("image");
        GfTrace("the image at " + Corner(corner1) + " not read: " + why);
    }
    // The record is consumed whatever became of its picture.
    return kHeader + static_cast<std::int32_t>(length);
}

std::uint32_t GfWriteImage(PsMdlWriter& out, const PnDbImage* image) {
    if (!image)
        return 0;
    std::string why;
    const std::vector<std::uint8_t> buffer = BufferOf(*image, why);
    PnGePoint lo;
    PnGePoint hi;
    image->GetMBox(lo, hi);
    if (buffer.empty()) {
        // Nothing is written for it: a warning that names it.
        GfMdlLost("the image at " + Corner(lo) + " not written: " + why);
        return 0;
    }
    PsMdlBuffer& b = GfMdlBuffer();
    b.PutShort(kMdlImageRec);
    b.PutULong(static_cast<std::uint32_t>(image->FileType()));
    b.PutDouble(lo.x);
    b.PutDouble(lo.y);
    b.PutDouble(hi.x);
    b.PutDouble(hi.y);
    b.PutULong(static_cast<std::uint32_t>(buffer.size()));
    const std::uint32_t head = out.Write(b);
    out.Write(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    return head + static_cast<std::uint32_t>(buffer.size());
}
