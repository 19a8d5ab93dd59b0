#include "pictport/VcRasterPages.h"

#include <cmath>
#include <cstring>

#include "dvpaint/DvMetafile.h"
#include "dvpaint/DvPaint.h"

#include "corvane/VcPluginContract.h"

namespace pictport {

using rasterfile::InBounds;
using rasterfile::SizeText;

VcRasterPages::VcRasterPages() : VcPageFile(VD_DOC_TIFF) {}

VcRasterPages::~VcRasterPages() = default;

VdReadResult VcRasterPages::Open(const char* path, std::string* why) {
    std::string bytes;
    const VdFileRead read = VgReadWholeFile(path, bytes, 1ULL << 30);
    if (read != VdFileRead::Ok) {
        *why = VgFileReadText(read);
        return VdReadResult::NotParsed;
    }
    format_ = rasterfile::FormatName(bytes);
    const bool ok = rasterfile::IsTiff(bytes) ? OpenTiff(path, why) : OpenPicture(bytes, why);
    if (!ok)
        return VdReadResult::NotParsed;
    pageCount = static_cast<int>(pages_.size());
    curPage = 1;
    SetMBox();
    return VdReadResult::Made;
}

bool VcRasterPages::OpenTiff(const char* path, std::string* why) {
    tiff_ = std::make_unique<rasterfile::TiffFile>();
    if (!tiff_->Open(path, why))
        return false;
    pages_ = tiff_->Pages();
    return true;
}

bool VcRasterPages::OpenPicture(const std::string& bytes, std::string* why) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // A metafile is drawn into pixels at its own size (96 dots per inch),
    // or smaller where the player bounds it: the page keeps its size.
    double dpi = 0.0;
    std::unique_ptr<dvp::DvImage> image;
    int metaWidth = 0, metaHeight = 0;
    if (dvp::DvIsWellFormedMetafile(data, bytes.size())) {
        image.reset(dvp::DvRenderMetafile(data, bytes.size(), kMaxSide));
        if (image && dvp::DvMetafileSize(data, bytes.size(), &metaWidth, &metaHeight))
            dpi = 96.0 * image->Width() / metaWidth;
    } else {
        image.reset(dvp::DvImage::LoadMemory(data, bytes.size(), kMaxSide));
    }
    if (!image) {
        *why = "the file holds no picture the viewer reads";
        return false;
    }
    if (!InBounds(image->Width(), image->Height())) {
        *why = SizeText(1, image->Width(), image->Height());
        return false;
    }
    RasterPage p;
    p.width = image->Width();
    p.height = image->Height();
    if (dpi > 0.0)
        p.dpiX = p.dpiY = dpi;
    pages_.push_back(p);
    fileType = VD_DOC_RASTER;
    decodedPage_ = 1;
    decoded_ = std::move(image);
    return true;
}

std::string VcRasterPages::FirstDescription() const {
    if (pages_.size() > 1)
        return format_ + " image, " + std::to_string(pages_.size()) + " pages";
    return format_ + " image";
}

std::string VcRasterPages::SecondDescription() const {
    if (pages_.empty())
        return {};
    const RasterPage& p = pages_.front();
    return std::to_string(p.width) + " x " + std::to_string(p.height) + " pixels, " +
           std::to_string(p.bitsPerPixel) + " bits";
}

bool VcRasterPages::PageSize(int page, double* width, double* height) const {
    if (page < 1 || page > static_cast<int>(pages_.size()))
        return false;
    const RasterPage& p = pages_[static_cast<size_t>(page - 1)];
    *width = p.width * 25.4 / p.dpiX;
    *height = p.height * 25.4 / p.dpiY;
    return true;
}

unsigned short VcRasterPages::GetBPP() {
    if (curPage < 1 || curPage > static_cast<int>(pages_.size()))
        return 0;
    return pages_[static_cast<size_t>(curPage - 1)].bitsPerPixel;
}

const dvp::DvImage* VcRasterPages::PagePicture(int page) {
    if (page < 1 || page > static_cast<int>(pages_.size()))
        return nullptr;
    if (decodedPage_ == page && decoded_)
        return decoded_.get();
    std::vector<std::uint32_t> pixels;
    std::string why;
    if (!tiff_ || !tiff_->Decode(page, pixels, &why)) {
        if (!why.empty())
            VgTraceLoad("pictport", path.GetString(), why);
        return nullptr;
    }
    const RasterPage& p = pages_[static_cast<size_t>(page - 1)];
    auto image = std::make_unique<dvp::DvImage>(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
        std::memcpy(image->Bits() + static_cast<size_t>(y) * image->BytesPerLine() / 4,
                    pixels.data() + static_cast<size_t>(y) * p.width,
                    static_cast<size_t>(p.width) * sizeof(std::uint32_t));
    decoded_ = std::move(image);
    decodedPage_ = page;
    return decoded_.get();
}

std::unique_ptr<dvp::DvImage> VcRasterPages::RenderPart(int page, double pixelsPerMm, int x, int y,
                                                        int width, int height) {
    const dvp::DvImage* whole = PagePicture(page);
    double wmm = 0.0, hmm = 0.0;
    if (!whole || !PageSize(page, &wmm, &hmm) || width <= 0 || height <= 0)
        return nullptr;
    // Pixels of the picture per pixel of the part.
    const double fx = whole->Width() / (wmm * pixelsPerMm);
    const double fy = whole->Height() / (hmm * pixelsPerMm);
    auto part = std::make_unique<dvp::DvImage>(width, height);
    part->Fill(0xFFFFFF);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(part.get()));
    dc->SetStretchBltMode(dvp::DV_HALFTONE);
    const int sx = static_cast<int>(std::floor(x * fx));
    const int sy = static_cast<int>(std::floor(y * fy));
    const int sw = std::max(1, static_cast<int>(std::lround(width * fx)));
    const int sh = std::max(1, static_cast<int>(std::lround(height * fy)));
    dc->StretchImage(0, 0, width, height, whole, sx, sy, sw, sh);
    return part;
}

} // namespace pictport
