/*
 * Holds pictures as documents and as icons inside markup, and copies plot documents. VcImage keeps
 * a metafile's original bytes beside the pixels drawn from them, so saving returns the bytes while
 * Draw uses the pixels. VcImageEntity does the same with its bitmap bytes. Each object owns its
 * pixels and deletes them on reload and destruction. Drawing of both ends in DrawPixels, which
 * marks the place when there are no pixels.
 */
#include "redpen/VcMarkupPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "dvpaint/DvPaint.h"

#include "corvane/VcListWalk.h"
#include "corvane/VcGL.h"
#include "corvane/VcPluginContract.h"
#include "flatwork/VcFloatPoly.h"
#include "MarkupMetafile.h"

using namespace redpen::detail;

namespace {

// A missing, empty, oversized or unreadable file gives an empty vector, so callers have one
// failure to test for.
std::vector<uint8_t> ReadWholeFile(const char* path, size_t limit) {
    std::vector<uint8_t> bytes;
    if (!path || !*path)
        return bytes;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which this test catches together with the empty file.
    if (size <= 0 || static_cast<uint64_t>(size) > limit)
        return bytes;
    in.seekg(0);
    bytes.resize(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        bytes.clear();
    return bytes;
}

constexpr size_t kPictureFileLimit = 256u << 20;

// A deep copy, needed because source and copy will each delete their own image. Rows are copied
// with the source's line length, so both images must lay them out alike.
dvp::DvImage* CopyImage(const dvp::DvImage* source) {
    if (!source)
        return nullptr;
    auto* copy = new dvp::DvImage(source->Width(), source->Height());
    std::memcpy(copy->Bits(), source->Bits(),
                static_cast<size_t>(source->BytesPerLine()) * source->Height());
    return copy;
}

// Stretches the pixels over the device rectangle, or draws the rectangle's
// frame and diagonals when there are none, so a picture that cannot be shown
// still shows where it is.
void DrawPixels(VcGL* gl, const dvp::DvImage* pixels, int left, int top, int right, int bottom) {
    dvp::DvDC* dc = gl ? gl->GetHDC() : nullptr;
    if (!dc)
        return;
    // Callers may pass the corners in either order; a mirrored rectangle is drawn upright.
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    if (pixels && r > l && b > t) {
        dc->StretchImage(l, t, r - l, b - t, pixels, 0, 0, pixels->Width(), pixels->Height());
        return;
    }
    dc->MoveTo(l, t);
    dc->LineTo(r, t);
    dc->LineTo(r, b);
    dc->LineTo(l, b);
    dc->LineTo(l, t);
    // The pen stands at the top left after the frame, so this line is the first diagonal; the
    // second needs a move.
    dc->LineTo(r, b);
    dc->MoveTo(l, b);
    dc->LineTo(r, t);
}

int DevicePixel(double v) {
    // Converting a double outside the range of int is undefined, and far zooms can give such
    // values. With this bound a width of up to 2e8 still fits in int too.
    return static_cast<int>(std::clamp(std::round(v), -1e8, 1e8));
}

} // namespace

// ---- picture documents ----------------------------------------------------------

VcImage::VcImage() : VcFile(VD_DOC_RASTER) {
    kindText = "Picture";
}

// A failed load still leaves a document with its path, but without pixels.
VcImage::VcImage(const char* path_, int) : VcImage() {
    if (path_)
        path = path_;
    const std::vector<uint8_t> bytes = ReadWholeFile(path_, kPictureFileLimit);
    if (!bytes.empty())
        LoadBytes(bytes.data(), bytes.size());
}

VcImage::~VcImage() {
    dvp::DvDeleteObject(pixels);
}

// The old content goes first, so data must not point into this object's own metafile. A metafile
// that cannot be drawn is still kept and sized, although the result is then false.
bool VcImage::LoadBytes(const uint8_t* data, size_t size) {
    dvp::DvDeleteObject(pixels);
    pixels = nullptr;
    metafile.clear();
    if (VgIsWellFormedMetafile(data, size)) {
        metafile.assign(data, data + size);
        pixels = RenderMetafile(data, size, VD_MRK_PICTURE_MAX_SIDE);
    } else {
        pixels = dvp::DvImage::LoadMemory(data, size, VD_MRK_PICTURE_MAX_SIDE);
    }
    SetMBox();
    return pixels != nullptr;
}

short VcImage::SetMBox() {
    mbox.InitValue();
    // A metafile keeps its own size, whatever size it was drawn at.
    int w = 0, h = 0;
    // The metafile's size wins because its pixels may have been drawn smaller to stay within the
    // side limit. With neither metafile size nor pixels the box stays as InitValue left it.
    if (!metafile.empty() && MetafileSize(metafile.data(), metafile.size(), &w, &h)) {
        mbox.AddToMinMax(VcPoint3D(0.0, 0.0, 0.0));
        mbox.AddToMinMax(VcPoint3D(w, h, 0.0));
    } else if (pixels) {
        mbox.AddToMinMax(VcPoint3D(0.0, 0.0, 0.0));
        mbox.AddToMinMax(VcPoint3D(pixels->Width(), pixels->Height(), 0.0));
    }
    return 0;
}

short VcImage::GetMBox(VcMinMax* box) {
    if (!box)
        return 1;
    *box = mbox;
    return 0;
}

short VcImage::Draw(VcGL* gl) {
    // A box whose minimum lies beyond its maximum has had no point added, so there is nothing to
    // place.
    if (!gl || gl->displayType != 2 || mbox.min.x > mbox.max.x)
        return 0;
    VcPoint3D lo = mbox.min, hi = mbox.max;
    const VcPoint2D a = gl->view.GC2DC(lo), b = gl->view.GC2DC(hi);
    // The upper corner's y is passed as the top, since y grows upward in the model and downward on
    // the device.
    DrawPixels(gl, pixels, DevicePixel(a.x), DevicePixel(b.y), DevicePixel(b.x), DevicePixel(a.y));
    return 0;
}

VcFile* VcImage::Copy() {
    auto* copy = new VcImage();
    copy->path = path;
    copy->pixels = CopyImage(pixels);
    copy->metafile = metafile;
    copy->mbox = mbox;
    return copy;
}

std::vector<uint8_t> VcImage::AsMetafile() const {
    // The bytes that were loaded go out unchanged; a new metafile is built only for pictures that
    // came as pixels.
    if (!metafile.empty())
        return metafile;
    if (!pixels)
        return {};
    return MetafileOfBitmap(*pixels);
}

// Returns 0 on success and 1 for a null argument, a document of another kind or one with nothing
// to save.
short SaveIMAGE(VcFile* document, std::vector<uint8_t>* out) {
    auto* image = dynamic_cast<VcImage*>(document);
    if (!image || !out)
        return 1;
    *out = image->AsMetafile();
    return out->empty() ? 1 : 0;
}

// ---- the icon ---------------------------------------------------------------------

VcImageEntity::VcImageEntity() : Vc3DEntity(VD_ENT_IMAGE) {}

VcImageEntity::VcImageEntity(const char* path, VcPoint3D min, VcPoint3D max)
    : Vc3DEntity(VD_ENT_IMAGE) {
    // The box is set before the file is read, so an icon without a picture still has its place.
    mbox.AddToMinMax(min);
    mbox.AddToMinMax(max);
    const std::vector<uint8_t> bytes = ReadWholeFile(path, kPictureFileLimit);
    if (bytes.empty())
        return;
    pixels = dvp::DvImage::LoadMemory(bytes.data(), bytes.size(), VD_MRK_PICTURE_MAX_SIDE);
    // Whatever format the file had, the stored form becomes an uncompressed 24-bit bitmap.
    if (pixels)
        dib = VgEncodeDib(*pixels);
}

VcImageEntity::~VcImageEntity() {
    dvp::DvDeleteObject(pixels);
}

// Returns 0 when the bytes decode. out must have room for two numbers and is left alone on
// failure.
short VcImageEntity::FillImageFromBuffer(const uint8_t* data, size_t size, int* out) {
    dvp::DvDeleteObject(pixels);
    pixels = nullptr;
    dib.clear();
    if (!data || size == 0)
        return 1;
    // The bytes are kept even when they do not decode: the record is written
    // back as it came.
    dib.assign(data, data + size);
    pixels = VgDecodeDib(data, size);
    if (out && pixels) {
        out[0] = pixels->Width();
        out[1] = pixels->Height();
    }
    return pixels ? 0 : 1;
}

short VcImageEntity::SaveMemory(uint8_t* buffer, unsigned long size) const {
    // A buffer that is too small gets nothing, not a part.
    if (dib.empty() || !buffer || size < dib.size())
        return 1;
    std::memcpy(buffer, dib.data(), dib.size());
    return 0;
}

short VcImageEntity::DrawRect(VcGL* gl, int left, int top, int right, int bottom) {
    if (!gl || gl->displayType != 2)
        return 1;
    DrawPixels(gl, pixels, left, top, right, bottom);
    // 1 here also tells that the frame and diagonals were drawn in place of the picture.
    return pixels ? 0 : 1;
}

// ---- plots ----------------------------------------------------------------------

VcHPGL::VcHPGL() : VcFile(VD_DOC_HPGL) {
    kindText = "HP-GL";
}

VcHPGL::~VcHPGL() = default;

VcFile* VcHPGL::Copy() {
    auto* copy = new VcHPGL();
    copy->path = path;
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        // Polylines alone are carried over; entities of other types do not reach the copy.
        if (auto* poly = dynamic_cast<VcFloatPolyLine*>(e))
            copy->AddEntity(new VcFloatPolyLine(*poly));
    });
    copy->SetMBox();
    return copy;
}
