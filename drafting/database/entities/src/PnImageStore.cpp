// The image library of the handle form: handles of decoded pictures that
// keep the bytes they were decoded from, rotated, adjusted and drawn here.
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dvpaint/DvClipboard.h"
#include "dvpaint/DvPaint.h"
#include "dvplatform/DvModule.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbImage.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

// Sides beyond this are refused when decoded; working images are kept
// below kMaxWorkingSide a side.
constexpr int kMaxSide = 16384;
// Rotated scales a source down to this longest side before turning it, while decoding itself
// allows up to kMaxSide.
constexpr int kMaxWorkingSide = 4096;

// Frees images through DvDeleteObject, also those this code makes with new, so that each Pixels
// ends the same way whatever made its image.
struct ImageFree {
    void operator()(dvp::DvImage* image) const { dvp::DvDeleteObject(image); }
};
using Pixels = std::shared_ptr<dvp::DvImage>;

// Takes over ownership of the image. A null image gives a Pixels that tests false, which is how
// Serialize and GfImageFromBytes notice a failed decode.
Pixels Own(dvp::DvImage* image) {
    return Pixels(image, ImageFree());
}

// The encoded bytes stay as they were loaded, and Serialize writes them; pixels is the working
// image that gets drawn. Turning, adjusting and graying put a new image in pixels instead of
// writing into the old one, because items copied by SetDataForm share both pointers.
struct Item {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    Pixels pixels;
};

// The map is made on first use, so static objects elsewhere can use it during start-up. Inserting
// into a std::map moves no element, so an Item pointer from Find stays valid until its own handle
// is erased.
std::map<std::uint32_t, Item>& Items() {
    static std::map<std::uint32_t, Item> items;
    return items;
}
// Counting starts at 1 because 0 means "no image" in SetDataForm, DeleteImage and
// GfImageFromBytes.
std::uint32_t gvNextHandle = 1;

Item* Find(std::uint32_t h) {
    auto it = Items().find(h);
    return it == Items().end() ? nullptr : &it->second;
}

std::uint32_t Add(Item item) {
    const std::uint32_t h = gvNextHandle++;
    Items()[h] = std::move(item);
    return h;
}

// ---- TIFF from memory --------------------------------------------------

struct TiffSource {
    const std::uint8_t* data;
    toff_t size;
    // The read position, moved by TiffRead and TiffSeek; a seek may leave it beyond size.
    toff_t at = 0;
};

// Hands out at most what is left: with size 100 and at 90, a request for 40 bytes copies 10 and
// returns 10, which libtiff sees as a short read. A negative request counts as 0.
tsize_t TiffRead(thandle_t h, tdata_t buffer, tsize_t n) {
    auto* s = static_cast<TiffSource*>(h);
    const toff_t left = s->at < s->size ? s->size - s->at : 0;
    const toff_t take = std::min<toff_t>(left, static_cast<toff_t>(std::max<tsize_t>(n, 0)));
    std::memcpy(buffer, s->data + s->at, static_cast<std::size_t>(take));
    s->at += take;
    return static_cast<tsize_t>(take);
}
tsize_t TiffWrite(thandle_t, tdata_t, tsize_t) {
    return 0;
}
// toff_t is unsigned, so a negative offset arrives as a huge number and the addition wraps round
// to the right place: at 50, an offset of -10 gives 40. The new position is not checked here;
// TiffRead finds nothing left when it lies beyond the end.
toff_t TiffSeek(thandle_t h, toff_t offset, int whence) {
    auto* s = static_cast<TiffSource*>(h);
    const toff_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->size : 0;
    s->at = base + offset;
    return s->at;
}
// Nothing to release: the source is a local of DecodeTiff and the bytes belong to its caller.
int TiffClose(thandle_t) {
    return 0;
}
toff_t TiffSize(thandle_t h) {
    return static_cast<TiffSource*>(h)->size;
}
// Returning 0 says that the data cannot be mapped, so libtiff goes through TiffRead.
int TiffMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void TiffUnmap(thandle_t, tdata_t, toff_t) {}

// Returns a new image that the caller owns, or null for anything that is not a readable TIFF
// within the limits. Null is no final verdict, since GfDecodePicture then tries the other decoder.
dvp::DvImage* DecodeTiff(const std::uint8_t* data, std::size_t size) {
    // A classic TIFF header is 8 bytes and opens with its byte order mark, "II" or "MM". Testing
    // this first spares other formats the libtiff set-up and keeps the reads of data[0] and
    // data[1] in range.
    if (size < 8 || !((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M')))
        return nullptr;
    // These handlers are global to libtiff: after the first TIFF attempt, its messages stay silent
    // for other users of the library in the process as well.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    // libtiff keeps a pointer to this local until TIFFClose, so the file has to be closed before
    // the function returns.
    TiffSource source{data, static_cast<toff_t>(size)};
    // One strip of a page of few pixels may claim thousands of samples a
    // pixel: what libtiff takes in one piece is bounded as the raster is.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t{1} << 29);
    // In the mode string, "r" opens for reading and "m" turns memory mapping off.
    TIFF* tif = TIFFClientOpenExt("image", "rm", &source, TiffRead, TiffWrite, TiffSeek, TiffClose,
                                  TiffSize, TiffMap, TiffUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tif)
        return nullptr;
    // Both start at 0 so that a file lacking either tag fails the size test below instead of using
    // an unset value.
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    dvp::DvImage* image = nullptr;
    // The raster is allocated before any strip is read: bounded by pixels too.
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide &&
        std::uint64_t{w} * h <= std::uint64_t{1} << 26) {
        // Four bytes a pixel: the limit of 2^26 pixels keeps this at 256 MiB or less. A page of
        // 16384 x 4096 just fits, while 16384 x 16384 is refused although each side alone is
        // allowed.
        std::vector<std::uint32_t> raster(static_cast<std::size_t>(w) * h);
        // The top-left orientation makes raster row 0 the top row, so y serves both images
        // unchanged. The last argument, 0, asks libtiff to carry on after a read error, so a
        // damaged file can still give a partial picture.
        if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
            image = new dvp::DvImage(static_cast<int>(w), static_cast<int>(h));
            for (std::uint32_t y = 0; y < h; ++y)
                for (std::uint32_t x = 0; x < w; ++x) {
                    const std::uint32_t p = raster[static_cast<std::size_t>(y) * w + x];
                    image->SetPixel(static_cast<int>(x), static_cast<int>(y),
                                    dvp::DvRGB(TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)));
                }
        }
    }
    TIFFClose(tif);
    return image;
}

} // namespace

dvp::DvImage* GfDecodePicture(const std::uint8_t* data, std::size_t size) {
    if (!data || !size)
        return nullptr;
    // A TIFF that DecodeTiff refuses also goes on to LoadMemory, which is given the same side
    // limit.
    if (dvp::DvImage* tiff = DecodeTiff(data, size))
        return tiff;
    return dvp::DvImage::LoadMemory(data, size, kMaxSide);
}

namespace {

dvp::DvImage* Decode(const std::uint8_t* data, std::size_t size) {
    return GfDecodePicture(data, size);
}

// ---- the entry points --------------------------------------------------

void SetDataForm(std::uint32_t* to, std::uint32_t from) {
    if (!to)
        return;
    // The new handle shares bytes and pixels with the old one until either is turned or adjusted;
    // then only that handle gets a new image. An unknown source handle gives 0.
    const Item* item = Find(from);
    *to = item ? Add(*item) : 0;
}

void DeleteImage(std::uint32_t* handle) {
    if (!handle)
        return;
    // Erasing an unknown handle does nothing. The image itself lives on while a copy made by
    // SetDataForm still shares it.
    Items().erase(*handle);
    *handle = 0;
}

// The record is a 32-bit byte count followed by the encoded bytes. Turns and colour changes are
// not part of it, so a picture read back appears as it was first decoded.
void Serialize(std::uint32_t* handle, PnArchive* ar, std::uint32_t, int read) {
    if (!handle || !ar)
        return;
    if (!read) {
        const Item* item = Find(*handle);
        // An unknown handle is written as a bare count of 0, which keeps the archive in step.
        const std::uint32_t n =
            item && item->bytes ? static_cast<std::uint32_t>(item->bytes->size()) : 0u;
        *ar << n;
        if (n)
            ar->Write(item->bytes->data(), n);
        return;
    }
    std::uint32_t n = 0;
    *ar >> n;
    // The count comes from the archive, so it is held against the limit and checked by CheckCount
    // before memory is allocated for it.
    if (n > PnDbImage::kMaxData)
        throw PnArchiveException(PnArchiveException::badData, "image data too long");
    ar->CheckCount(n, 1, "image data");
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(n);
    if (n)
        ar->ReadExact(bytes->data(), n);
    // The picture is decoded at once, so bad data shows up while reading and not at drawing time.
    // A count of 0 ends in the exception too, as GfDecodePicture returns null for no bytes. The
    // caller's handle is set only after everything has succeeded.
    Pixels pixels = Own(Decode(bytes->data(), bytes->size()));
    if (!pixels)
        throw PnArchiveException(PnArchiveException::badData, "image data holds no picture");
    *handle = Add({std::move(bytes), std::move(pixels)});
}

// The paper of a picture: what a transparent picture leaves out (white,
// as also the ground a turned picture gets around it).
constexpr dvp::DvColorRef kGround = 0xFFFFFF;

// The picture stretched into the rectangle without its ground: each run of
// other pixels of a source row is stretched alone into the device rows
// that row covers, so what lies below shows through on any surface,
// printers and PDF files too. Only the visible rows and columns are walked.
void DrawWithoutGround(dvp::DvDC& dc, int x, int y, int w, int h, const dvp::DvImage& p) {
    int cl = 0, ct = 0, cr = 0, cb = 0;
    dc.GetClipBox(&cl, &ct, &cr, &cb);
    const int sw = p.Width();
    const int sh = p.Height();
    // Only the part of the rectangle inside the clip box is walked, so a picture enlarged far
    // beyond the view costs no more than what is seen of it.
    const int top = std::max(y, ct);
    const int bottom = std::min(y + h, cb);
    const int left = std::max(x, cl);
    const int right = std::min(x + w, cr);
    if (top >= bottom || left >= right)
        return;
    // Source column or row of a device offset, and back (the same linear
    // map the whole stretch uses).
    auto toSource = [](long long d, int dn, int sn) { return static_cast<int>(d * sn / dn); };
    // Both maps multiply in long long before dividing, since offset times size can exceed an int.
    // They divide by w, h or the picture's size, so none of these may be 0; Draw has already
    // turned away an empty rectangle.
    auto toDevice = [](long long s, int sn, int dn) { return static_cast<int>(s * dn / sn); };
    const int s0 = std::clamp(toSource(left - x, w, sw), 0, sw - 1);
    // One past the source column under the last visible device column, hence right - 1 before
    // mapping and + 1 after it.
    const int s1 = std::clamp(toSource(right - 1 - x, w, sw), 0, sw - 1) + 1;
    for (int row = top; row < bottom;) {
        const int sy = std::clamp(toSource(row - y, h, sh), 0, sh - 1);
        int rowEnd = row + 1;
        // Gathers the device rows that fall on the same source row. With 50 source rows over 100
        // device rows, rows 0 and 1 both map to source row 0 and are drawn by one stretch two rows
        // high.
        while (rowEnd < bottom && toSource(rowEnd - y, h, sh) == sy)
            ++rowEnd;
        for (int sx = s0; sx < s1;) {
            // The mask leaves only the three colour bytes, so whatever the top byte holds has no
            // say in what counts as ground.
            if ((p.Pixel(sx, sy) & 0xFFFFFFu) == kGround) {
                ++sx;
                continue;
            }
            int run = sx + 1;
            while (run < s1 && (p.Pixel(run, sy) & 0xFFFFFFu) != kGround)
                ++run;
            // Both ends of a run go through the same map, so neighbouring runs meet without gap or
            // overlap. With 10 source columns over 100 device columns, columns 3 to 5 have sx 3
            // and run 6 and cover offsets 30 up to 60.
            const int xa = x + toDevice(sx, sw, w);
            const int xb = x + toDevice(run, sw, w);
            // A run can shrink to nothing: with 1000 source columns over 100, columns 5 to 7 give
            // 0 at both ends and are left out.
            if (xb > xa)
                dc.StretchImage(xa, row, xb - xa, rowEnd - row, &p, sx, sy, run - sx, 1);
            sx = run;
        }
        row = rowEnd;
    }
}

void Draw(std::uint32_t* handle, PnGePoint min, PnGePoint max, PnGL* gl, short transparent) {
    const Item* item = handle ? Find(*handle) : nullptr;
    if (!item || !item->pixels || !gl || !gl->m_pDC)
        return;
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    gl->VDCtoDC(min, x1, y1);
    gl->VDCtoDC(max, x2, y2);
    // The two corners may come out in either order on the device, so size is taken as a distance
    // and the origin as the smaller coordinate.
    const long w = std::labs(x2 - x1);
    const long h = std::labs(y1 - y2);
    if (!w || !h)
        return;
    const dvp::DvImage& p = *item->pixels;
    if (transparent) {
        DrawWithoutGround(*gl->m_pDC, static_cast<int>(std::min(x1, x2)),
                          static_cast<int>(std::min(y1, y2)), static_cast<int>(w),
                          static_cast<int>(h), p);
        return;
    }
    gl->m_pDC->StretchImage(static_cast<int>(std::min(x1, x2)), static_cast<int>(std::min(y1, y2)),
                            static_cast<int>(w), static_cast<int>(h), &p, 0, 0, p.Width(),
                            p.Height());
}

// A new picture: the pixels turned counter-clockwise by the angle within
// their bounding box (white outside), nearest pixel, kept below the
// working size.
Pixels Rotated(const dvp::DvImage& src, double degrees) {
    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // Scales down only, never up: a source of 8192 x 2048 gets k = 0.5 and is turned as if it were
    // 4096 x 1024.
    const double k =
        std::min(1.0, static_cast<double>(kMaxWorkingSide) / std::max(src.Width(), src.Height()));
    const double sw = src.Width() * k;
    const double sh = src.Height() * k;
    // The bounding box of the turned rectangle, rounded up and at least 1. A 200 x 100 picture at
    // 30 degrees needs 173.2 + 50 wide, so 224, and 100 + 86.6 high, so 187.
    const int W = std::max(1, static_cast<int>(std::ceil(std::abs(sw * c) + std::abs(sh * s))));
    const int H = std::max(1, static_cast<int>(std::ceil(std::abs(sw * s) + std::abs(sh * c))));
    auto* out = new dvp::DvImage(W, H);
    out->Fill(0xFFFFFF);
    // Works backwards, from each output pixel to the source pixel it shows, so that no holes are
    // left between turned pixels.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Screen y runs down: the turn back is by -a in those axes.
            const double dx = x + 0.5 - W / 2.0;
            // The 0.5 takes the centre of the pixel, and both coordinates are measured from the
            // middle of the picture, about which it turns.
            const double dy = y + 0.5 - H / 2.0;
            const double ux = dx * c - dy * s;
            const double uy = dx * s + dy * c;
            // Moves the origin back to the corner and divides by k to reach full-size source
            // pixels. Floor, unlike a plain cast, sends -0.3 to -1, so points just outside stay
            // outside and keep the white ground.
            const int sx = static_cast<int>(std::floor((ux + sw / 2.0) / k));
            const int sy = static_cast<int>(std::floor((uy + sh / 2.0) / k));
            if (sx >= 0 && sy >= 0 && sx < src.Width() && sy < src.Height())
                out->SetPixel(x, y, src.Pixel(sx, sy));
        }
    return Own(out);
}

// Turns what the handle shows now, so angles add up over calls: 90 and then 90 gives 180. The old
// image is released only by the assignment, after Rotated has finished reading it.
void RotateImage(std::uint32_t* handle, double degrees) {
    Item* item = handle ? Find(*handle) : nullptr;
    if (item && item->pixels && std::isfinite(degrees))
        item->pixels = Rotated(*item->pixels, degrees);
}

// Each channel: brightness added (in 1/255), times the contrast about the
// middle, then the gamma.
void AdjustDisplay(std::uint32_t* handle, double brightness, double contrast, double gamma) {
    Item* item = handle ? Find(*handle) : nullptr;
    if (!item || !item->pixels || !std::isfinite(brightness) || !std::isfinite(contrast) ||
        !(gamma > 0.0) || !std::isfinite(gamma))
        return;
    // Neutral settings leave the image as it is, still shared with any copies.
    if (brightness == 0.0 && contrast == 1.0 && gamma == 1.0)
        return;
    const dvp::DvImage& src = *item->pixels;
    auto* out = new dvp::DvImage(src.Width(), src.Height());
    auto channel = [&](unsigned v) {
        // Example: v = 100, brightness 20 and contrast 1.5 give (120/255 - 0.5) * 1.5 + 0.5 =
        // 0.456, which is 116 at gamma 1. Gamma 2 takes the square root, 0.675, and gives 172.
        double f = (v / 255.0 + brightness / 255.0 - 0.5) * contrast + 0.5;
        // The clamp must come before the power: a negative base would give NaN for most exponents,
        // and a value above 1 would not fit the channel.
        f = std::pow(std::clamp(f, 0.0, 1.0), 1.0 / gamma);
        return static_cast<unsigned>(std::lround(f * 255.0));
    };
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            const dvp::DvColorRef p = src.Pixel(x, y);
            out->SetPixel(x, y,
                          dvp::DvRGB(channel(dvp::DvRed(p)), channel((p >> 8) & 0xFF),
                                     channel((p >> 16) & 0xFF)));
        }
    // Comes last because src refers to the image that this assignment may free.
    item->pixels = Own(out);
}

void ConvertToGray(std::uint32_t* handle) {
    Item* item = handle ? Find(*handle) : nullptr;
    if (!item || !item->pixels)
        return;
    const dvp::DvImage& src = *item->pixels;
    auto* out = new dvp::DvImage(src.Width(), src.Height());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            const dvp::DvColorRef p = src.Pixel(x, y);
            // The weights add up to 1000 and 500 rounds to nearest: pure red gives (76245 + 500) /
            // 1000 = 76. White stays exactly 255, so the ground is still left out by a transparent
            // drawing.
            const unsigned g =
                (dvp::DvRed(p) * 299 + ((p >> 8) & 0xFF) * 587 + ((p >> 16) & 0xFF) * 114 + 500) /
                1000;
            out->SetPixel(x, y, dvp::DvRGB(g, g, g));
        }
    item->pixels = Own(out);
}

// Filled by position, so this order has to follow the members of PnImageLibrary.
const PnImageLibrary kOwnLibrary = {SetDataForm, DeleteImage,   Serialize,    Draw,
                                    RotateImage, AdjustDisplay, ConvertToGray};
const PnImageLibrary* gvLibrary = &kOwnLibrary;
// While this is null, GfRasterBridge looks the entries up in the host's library.
const PnRasterBridge* gvBridge = nullptr;

} // namespace

const PnImageLibrary* GfImageLibrary() {
    return gvLibrary;
}

// Only the pointer is kept, so the table has to outlive its use. Null brings back the library
// above.
void GfSetImageLibrary(const PnImageLibrary* library) {
    gvLibrary = library ? library : &kOwnLibrary;
}

// Returns a new handle, or 0 with the reason in why if the caller passed one; why is left alone on
// success. The size limit is the one Serialize applies when reading, so what is accepted here is
// not refused there for its length.
std::uint32_t GfImageFromBytes(const std::uint8_t* bytes, std::size_t size, std::string* why) {
    if (!bytes || !size || size > PnDbImage::kMaxData) {
        if (why)
            *why = "the image file is empty or too long";
        return 0;
    }
    Pixels pixels = Own(Decode(bytes, size));
    if (!pixels) {
        if (why)
            *why = "the file holds no picture that can be decoded";
        return 0;
    }
    return Add({std::make_shared<std::vector<std::uint8_t>>(bytes, bytes + size), pixels});
}

// Returns null if the clipboard has no picture or it does not decode. The image's corners run from
// the origin to its size in pixels, one drawing unit a pixel.
PnDbImage* PnDbImage::PasteFromClipboard() {
    std::vector<std::uint8_t> png;
    if (!dvp::DvClipboardPicture(png))
        return nullptr;
    const std::uint32_t h = GfImageFromBytes(png.data(), png.size());
    if (!h)
        return nullptr;
    int w = 0, hh = 0;
    GfImageSize(h, w, hh);
    return new PnDbImage(nullptr, 7, nullptr, 0.0, 1.0, nullptr, h, 1, 0, PnGePoint(0, 0, 0),
                         PnGePoint(w, hh, 0));
}

// Reports the working image, so the size changes after RotateImage. An unknown handle gives 0 by
// 0.
void GfImageSize(std::uint32_t handle, int& width, int& height) {
    const Item* item = Find(handle);
    width = item && item->pixels ? item->pixels->Width() : 0;
    height = item && item->pixels ? item->pixels->Height() : 0;
}

const PnRasterBridge* GfRasterBridge() {
    // A bridge that was set settles the matter: without a serialize entry the answer is null, and
    // the host's library is not tried.
    if (gvBridge)
        return gvBridge->serialize ? gvBridge : nullptr;
    // Else the host's raster library by its entries' names (asked each
    // time: the library may have been changed since), loaded from the
    // program's folder on first need and kept.
    static PnRasterBridge found{};
    // A failed load leaves the handle null, so the next call tries again.
    if (gp && !gp->m_hPnPixels)
        gp->m_hPnPixels = GfLoadProgramLibrary("pnpixels");
    dvp::DvModule module = gp ? gp->m_hPnPixels : nullptr;
    if (!module)
        return nullptr;
    // The entries are stored in the static table, so the returned pointer stays good and a later
    // call refreshes what it points to.
    found.serialize =
        reinterpret_cast<decltype(found.serialize)>(dvp::ModuleSymbol(module, "GfSerialize"));
    found.stretchDIBits = reinterpret_cast<decltype(found.stretchDIBits)>(
        dvp::ModuleSymbol(module, "GfStretchDIBits"));
    found.copyImage =
        reinterpret_cast<decltype(found.copyImage)>(dvp::ModuleSymbol(module, "GfCopyImage"));
    found.deleteImage =
        reinterpret_cast<decltype(found.deleteImage)>(dvp::ModuleSymbol(module, "GfDeleteImage"));
    // Nothing is called through a missing entry.
    return found.serialize && found.stretchDIBits && found.copyImage && found.deleteImage ? &found
                                                                                          : nullptr;
}

void GfSetRasterBridge(const PnRasterBridge* bridge) {
    gvBridge = bridge;
}
