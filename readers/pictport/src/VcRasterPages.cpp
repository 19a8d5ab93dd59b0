/*
 * Opens a raster file as a list of pages, hands out their pixels, draws parts of them to scale,
 * and edits and saves them. Pixels come from two places: edited_ holds the working copies of
 * changed pages, and decoded_ holds the one page last read from the file. PagePicture looks in
 * them in that order before it decodes a TIFF page. An edit takes its page from Editable, calls
 * KeepForUndo, and only then changes pixels. Undo steps carry page size and pixels together,
 * because pages_ must always match the picture shown.
 */
#include "pictport/VcRasterPages.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dvpaint/DvMetafile.h"
#include "dvpaint/DvPaint.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VgMessage.h"

#include "PictEdit.h"
#include "PictWrite.h"

namespace pictport {

using rasterfile::InBounds;
using rasterfile::SizeText;

// The type starts as TIFF; OpenPicture changes it to VD_DOC_RASTER when another kind of picture
// has loaded.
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
    // A TIFF is opened again by path, since tiff_ stays open to decode pages on demand; other
    // formats are decoded whole from these bytes, which are gone once Open returns.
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
        // A metafile 4000 units wide but drawn 2000 pixels wide gets 96 * 2000 / 4000 = 48 dpi, so
        // the page still measures 4000 / 96 inches. If no size is found, dpi stays 0 and the page
        // keeps RasterPage's default resolution.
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
    // There is no tiff_ to decode from here, so this picture must stay in decoded_ for as long as
    // the document is open.
    decodedPage_ = 1;
    decoded_ = std::move(image);
    return true;
}

std::string VcRasterPages::FirstDescription() const {
    if (pages_.size() > 1)
        return format_ + " image, " + std::to_string(pages_.size()) + " pages";
    return format_ + " image";
}

// Describes the first page whatever page is current. The numbers come from pages_, so they follow
// a rotation of that page.
std::string VcRasterPages::SecondDescription() const {
    if (pages_.empty())
        return {};
    const RasterPage& p = pages_.front();
    return std::to_string(p.width) + " x " + std::to_string(p.height) + " pixels, " +
           std::to_string(p.bitsPerPixel) + " bits";
}

// Size in millimetres: 2550 pixels at 300 dpi give 2550 * 25.4 / 300 = 215.9. When the page number
// is out of range the outputs are left untouched.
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

// The picture stays owned by this object. A pointer into decoded_ lasts only until another page is
// decoded, so finish with one page before asking for the next. Null means a bad page number or a
// failed decode.
const dvp::DvImage* VcRasterPages::PagePicture(int page) {
    if (page < 1 || page > static_cast<int>(pages_.size()))
        return nullptr;
    if (auto e = edited_.find(page); e != edited_.end())
        return e->second.get();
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
    // Decoded rows are packed at p.width pixels, while the image's rows follow its own stride, so
    // they are copied one by one. BytesPerLine is divided by 4 because the offset counts 32-bit
    // pixels.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(image->Bits() + static_cast<size_t>(y) * image->BytesPerLine() / 4,
                    pixels.data() + static_cast<size_t>(y) * p.width,
                    static_cast<size_t>(p.width) * sizeof(std::uint32_t));
    decoded_ = std::move(image);
    decodedPage_ = page;
    return decoded_.get();
}

// Draws a width by height window of the page, whose corner x, y is given in output pixels at
// pixelsPerMm. Only the source area under the window is stretched, not the whole page.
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
    // floor rounds down for negative offsets too, where a plain cast would round towards zero.
    const int sx = static_cast<int>(std::floor(x * fx));
    const int sy = static_cast<int>(std::floor(y * fy));
    // At high zoom a small part can cover less than half a source pixel and round to 0; at least
    // one pixel is always read.
    const int sw = std::max(1, static_cast<int>(std::lround(width * fx)));
    const int sh = std::max(1, static_cast<int>(std::lround(height * fy)));
    dc->StretchImage(0, 0, width, height, whole, sx, sy, sw, sh);
    // The drawing context is released before Smooth works on the pixels it was drawing into.
    dc.reset();
    Smooth(*part, static_cast<int>(aliasMode_), static_cast<int>(aliasLevel_));
    return part;
}

// ---- edits ----

dvp::DvImage* VcRasterPages::Editable() {
    if (curPage < 1 || curPage > static_cast<int>(pages_.size()))
        return nullptr;
    if (auto e = edited_.find(curPage); e != edited_.end())
        return e->second.get();
    const dvp::DvImage* shown = PagePicture(curPage);
    if (!shown)
        return nullptr;
    auto copy = Clone(*shown);
    dvp::DvImage* editable = copy.get();
    edited_[curPage] = std::move(copy);
    return editable;
}

// Captures a page's state for the history; the caller must pass a valid page. The pixels are
// cloned because later edits change the working copy in place. A null picture stands for a page
// with no working copy.
VcRasterPages::Step VcRasterPages::Now(int page) {
    Step s;
    s.page = page;
    s.size = pages_[static_cast<size_t>(page - 1)];
    if (auto e = edited_.find(page); e != edited_.end())
        s.picture = Clone(*e->second);
    return s;
}

// Must run before the pixels change, and only once the edit is sure to happen, because it also
// discards the redo steps.
void VcRasterPages::KeepForUndo() {
    undo_.push_back(Now(curPage));
    redo_.clear();
    // The oldest steps go first when the history grows past its bounds.
    auto bytes = [this] {
        size_t total = 0;
        for (const Step& s : undo_)
            if (s.picture)
                total += static_cast<size_t>(s.picture->BytesPerLine()) *
                         static_cast<size_t>(s.picture->Height());
        return total;
    };
    // The newest step is kept even if it alone exceeds kUndoBytes, so the last edit can still be
    // undone.
    while (undo_.size() > 1 && (undo_.size() > kUndoSteps || bytes() > kUndoBytes))
        undo_.erase(undo_.begin());
}

// Puts size and pixels back together: PagePicture copies rows by the size in pages_, which has to
// fit what the file decodes to.
void VcRasterPages::Restore(Step step) {
    if (step.page < 1 || step.page > static_cast<int>(pages_.size()))
        return;
    pages_[static_cast<size_t>(step.page - 1)] = step.size;
    if (step.picture)
        edited_[step.page] = std::move(step.picture);
    else
        edited_.erase(step.page); // the page as its file holds it
    SetMBox();
}

void VcRasterPages::Replace(std::unique_ptr<dvp::DvImage> picture) {
    RasterPage& p = pages_[static_cast<size_t>(curPage - 1)];
    // The page keeps its resolution: a turned page's sides follow its pixels.
    if (picture->Width() != p.width || picture->Height() != p.height) {
        const double dpiX = p.dpiX;
        // A quarter turn swaps the resolutions with the sides: 1728 x 1100 at 204 x 98 dpi becomes
        // 1100 x 1728 at 98 x 204, and the paper size is kept. With other new sizes dpiX and dpiY
        // stay as they are.
        if (picture->Width() == p.height && picture->Height() == p.width) {
            p.dpiX = p.dpiY;
            p.dpiY = dpiX;
        }
        p.width = picture->Width();
        p.height = picture->Height();
    }
    edited_[curPage] = std::move(picture);
    SetMBox();
}

namespace {

// A null area means the whole picture. The rectangle is passed on as given, so callers clip it.
PixelArea AreaOf(const VS_RECT* area, const dvp::DvImage& image) {
    if (!area)
        return {0, 0, image.Width(), image.Height()};
    return {area->left, area->top, area->right, area->bottom};
}

} // namespace

short VcRasterPages::OnImgInverse() {
    if (!Editable())
        return 1;
    KeepForUndo();
    Invert(*Editable());
    return 0;
}

short VcRasterPages::OnIPRotate(double angle, unsigned option) {
    const dvp::DvImage* picture = Editable();
    if (!picture || !std::isfinite(angle))
        return 1;
    // The turned picture is built apart and checked first, so a refused rotation leaves the page
    // and its history alone.
    std::unique_ptr<dvp::DvImage> turned = Rotate(*picture, angle, option != 0, kMaxPixels);
    if (!turned || !InBounds(turned->Width(), turned->Height()))
        return 1;
    KeepForUndo();
    Replace(std::move(turned));
    return 0;
}

short VcRasterPages::OnIPAdjust(VS_RECT* area, double factor, double contrast) {
    dvp::DvImage* picture = Editable();
    // NaN would slip through the range comparisons, hence the isfinite tests. One-bit pages are
    // refused.
    if (!picture || !std::isfinite(factor) || !std::isfinite(contrast) || factor < 0 ||
        contrast < -255 || contrast > 255 || GetBPP() == 1)
        return 1;
    const PixelArea a = Clip(*picture, AreaOf(area, *picture));
    if (a.Empty())
        return 1;
    KeepForUndo();
    Adjust(*picture, a, factor, contrast);
    return 0;
}

short VcRasterPages::OnIPMedian(VS_RECT* area, int32_t columns, int32_t rows) {
    dvp::DvImage* picture = Editable();
    if (!picture || columns < 1 || rows < 1 || columns > kMostMedianSide || rows > kMostMedianSide)
        return 1;
    const PixelArea a = Clip(*picture, AreaOf(area, *picture));
    if (a.Empty())
        return 1;
    KeepForUndo();
    Median(*picture, a, columns, rows);
    return 0;
}

void VcRasterPages::OnIPUndo() {
    if (undo_.empty())
        return;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    // The present state has to be taken before Restore overwrites it, or redo would only repeat
    // the undone state. The step names its own page, which need not be the current one.
    redo_.push_back(Now(step.page));
    Restore(std::move(step));
}

void VcRasterPages::OnIPRedo() {
    if (redo_.empty())
        return;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    // Pushed directly rather than through KeepForUndo, which would clear the redo steps still
    // waiting.
    undo_.push_back(Now(step.page));
    Restore(std::move(step));
}

int VcRasterPages::IsIPUndo() {
    return undo_.empty() ? 0 : 1;
}

int VcRasterPages::IsIPRedo() {
    return redo_.empty() ? 0 : 1;
}

short VcRasterPages::OnIP_Display_Alias_Get(unsigned* mode, unsigned* level, int* option) {
    if (!mode || !level || !option)
        return 1;
    *mode = aliasMode_;
    *level = aliasLevel_;
    *option = aliasOption_;
    return 0;
}

// Values out of range change nothing. RenderPart reads mode and level on its next call, so
// pictures already rendered stay as they were.
short VcRasterPages::OnIP_Display_Alias_Set(unsigned mode, unsigned level, int option) {
    if (mode > 2 || level > 100)
        return 1;
    aliasMode_ = mode;
    aliasLevel_ = level;
    aliasOption_ = option;
    return 0;
}

// Saves the document in the format it was opened in, whatever the target's name. An empty why
// means no failure so far; each failure ends in one message box and a return of 1.
short VcRasterPages::OverwriteImagePage(char* target, int page) {
    std::string why;
    if (!target || !*target)
        why = "no file is named";
    else if (page < 1 || page > static_cast<int>(pages_.size()))
        why = "the document has no page " + std::to_string(page);
    if (why.empty()) {
        // Written beside the file first: a failure leaves the file as it
        // was, and the pages not edited are read from it while writing.
        const std::string path = target;
        const std::string written = path + ".writing";
        const bool ok = WritePages(
            written.c_str(), format_, pages_, [this](int n) { return PagePicture(n); }, &why);
        if (ok && std::rename(written.c_str(), path.c_str()) == 0)
            return 0;
        // errno is read before std::remove, which could overwrite it.
        if (ok)
            why = std::strerror(errno);
        std::remove(written.c_str());
    }
    std::string text = "The image cannot be saved over " +
                       std::string(target && *target ? target : "its file") + " as a " + format_ +
                       " file: " + why + ".";
    VgMessageBox(text.data());
    return 1;
}

} // namespace pictport
