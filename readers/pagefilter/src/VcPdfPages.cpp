/*
 * Joins the PDF layer to the viewer's page document: sizes go out in millimetres, pixels as
 * images, and search hits as a current page with a marked box. Open must succeed first, since it
 * loads the bytes and sets the page count the rest depends on. A search stores its hits and the
 * index of the one shown; stepping moves that index, and RenderPart reads it to draw the mark. PDF
 * points, at 72 to the inch, are the unit of the layer below.
 */
#include "pagefilter/VcPdfPages.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "dvpaint/DvPaint.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VgReaderKit.h"

namespace pagefilter {

namespace {

// A page 595 points wide comes to 595 * 25.4 / 72, about 209.9 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;
// More occurrences than anyone reads through; the search stops there.
constexpr size_t kMaxHits = 100000;

} // namespace

bool IsPdfFile(const char* path) {
    // Non-blocking, and regular files only: a FIFO must not hold the load.
    const int fd = path ? ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0)
        return false;
    // The type is checked on the open descriptor, so the file tested is the one read. A file
    // shorter than five bytes gives a short read and counts as no PDF.
    struct stat st {};
    char head[5] = {};
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    ::read(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head) &&
                    pdffile::LooksLikePdf(std::string_view(head, sizeof head));
    ::close(fd);
    return ok;
}

VcPdfPages::VcPdfPages() : VcPageFile(VD_DOC_PDF) {}

// Members go in reverse order of declaration, so pdf_ is destroyed before data_, whose bytes it
// still points into. Keep data_ declared first.
VcPdfPages::~VcPdfPages() = default;

VdReadResult VcPdfPages::Open(const char* path, std::string* why) {
    // The bytes are read straight into the member, since pdf_ uses them in place for as long as
    // pages are drawn or searched.
    std::string& bytes = data_;
    // The limit of 2^31 - 1 bytes is the largest length that fits the int PdfFile hands to
    // poppler.
    const VdFileRead read = VgReadWholeFile(path, bytes, (1ULL << 31) - 1);
    if (read != VdFileRead::Ok) {
        *why = VgFileReadText(read);
        return VdReadResult::NotParsed;
    }
    switch (pdf_.Open(bytes)) {
    case pdffile::PdfOpen::Ok:
        break;
    case pdffile::PdfOpen::NotPdf:
        *why = "the file is no PDF file (office documents need the office-document filter, "
               "which is not installed)";
        return VdReadResult::NotParsed;
    case pdffile::PdfOpen::Unreadable:
        *why = "the PDF file cannot be read";
        return VdReadResult::NotParsed;
    case pdffile::PdfOpen::Locked:
        *why = "the PDF file is locked by a password";
        return VdReadResult::NotParsed;
    case pdffile::PdfOpen::PageWithoutSize:
        *why = "page " + std::to_string(pdf_.BadPage()) + " has no size that can be drawn";
        return VdReadResult::NotParsed;
    case pdffile::PdfOpen::NoPages:
        *why = "the PDF file has no pages";
        return VdReadResult::NothingMade;
    }
    // Reached only when each page has a usable size, so pageCount agrees with what PageSize and
    // RenderPart accept.
    pageCount = static_cast<int>(pdf_.Sizes().size());
    curPage = 1;
    SetMBox();
    return VdReadResult::Made;
}

bool VcPdfPages::PageSize(int page, double* width, double* height) const {
    const auto& sizes = pdf_.Sizes();
    // For a page out of range, width and height are left as the caller had them.
    if (page < 1 || page > static_cast<int>(sizes.size()))
        return false;
    *width = sizes[static_cast<size_t>(page - 1)].first * kMmPerPoint;
    *height = sizes[static_cast<size_t>(page - 1)].second * kMmPerPoint;
    return true;
}

std::unique_ptr<dvp::DvImage> VcPdfPages::RenderPart(int page, double pixelsPerMm, int x, int y,
                                                     int width, int height) {
    // At 4 pixels per mm this gives 101.6 dpi.
    const double dpi = pixelsPerMm * 25.4;
    const pdffile::PdfPixels pixels = pdf_.Render(page, dpi, x, y, width, height);
    if (pixels.argb.empty())
        return nullptr;
    // Render returns either nothing or exactly width * height pixels, so the row copies below stay
    // within its buffer. The image's own row length is in bytes, hence the division by 4 for
    // 32-bit pixels.
    auto part = std::make_unique<dvp::DvImage>(width, height);
    for (int row = 0; row < height; ++row)
        std::copy_n(pixels.argb.data() + static_cast<size_t>(row) * width, width,
                    part->Bits() + static_cast<size_t>(row) * part->BytesPerLine() / 4);
    // The occurrence shown is marked by inverting its box.
    if (hit_ >= 0 && hits_[static_cast<size_t>(hit_)].page == page) {
        // The box is rounded outward to whole pixels, moved into this part and clipped to it. At
        // 144 dpi, with x 5, a box from 10.3 to 30.2 points scales to 20.6 and 60.4, rounds to 20
        // and 61, and covers columns 15 up to but not including 56. A box outside the part leaves
        // the loops empty. The inversion spares the alpha byte.
        const TextHit& t = hits_[static_cast<size_t>(hit_)];
        const double perPoint = dpi / 72.0;
        const int l = std::max(0, static_cast<int>(std::floor(t.left * perPoint)) - x);
        const int r = std::min(width, static_cast<int>(std::ceil(t.right * perPoint)) - x);
        const int tp = std::max(0, static_cast<int>(std::floor(t.top * perPoint)) - y);
        const int b = std::min(height, static_cast<int>(std::ceil(t.bottom * perPoint)) - y);
        for (int row = tp; row < b; ++row) {
            std::uint32_t* out = part->Bits() + static_cast<size_t>(row) * part->BytesPerLine() / 4;
            for (int col = l; col < r; ++col)
                out[col] ^= 0x00FFFFFFu;
        }
    }
    return part;
}

short VcPdfPages::OnTextSearch(char* text, short matchCase, short down, short, short, VcGL*) {
    if (!text || !*text)
        return 1;
    // The result goes to a local first, so a text that is not found leaves the previous hits and
    // the mark as they were.
    std::vector<TextHit> found = pdf_.Find(text, matchCase != 0, kMaxHits);
    if (found.empty())
        return 1;
    hits_ = std::move(found);
    int index = -1;
    // With hits on pages 1, 1, 2, 3 and page 2 current, searching down picks index 2. When no hit
    // lies on or after the current page, the search wraps to the first one.
    if (down) {
        for (size_t k = 0; k < hits_.size() && index < 0; ++k)
            if (hits_[k].page >= curPage)
                index = static_cast<int>(k);
        if (index < 0)
            index = 0;
    } else {
        // The index is unsigned, so it is tested and then lowered in the condition; counting down
        // with k >= 0 would never end. With no hit on or before the current page, the last one is
        // taken.
        for (size_t k = hits_.size(); k-- > 0 && index < 0;)
            if (hits_[k].page <= curPage)
                index = static_cast<int>(k);
        if (index < 0)
            index = static_cast<int>(hits_.size()) - 1;
    }
    return ShowHit(index);
}

short VcPdfPages::OnTextSearchNext(VcGL*) {
    // Stepping does not wrap: at the last hit it returns 1 and the mark stays, which lets a caller
    // loop until the end.
    if (hits_.empty() || hit_ + 1 >= static_cast<int>(hits_.size()))
        return 1;
    return ShowHit(hit_ + 1);
}

short VcPdfPages::OnTextSearchPre(VcGL*) {
    if (hits_.empty() || hit_ <= 0)
        return 1;
    return ShowHit(hit_ - 1);
}

short VcPdfPages::ShowHit(int index) {
    if (index < 0 || index >= static_cast<int>(hits_.size()))
        return 1;
    hit_ = index;
    const int page = hits_[static_cast<size_t>(index)].page;
    // The page is set only when it differs; a further hit on the same page just moves the mark.
    if (page != curPage)
        SetPage(page);
    return 0;
}

} // namespace pagefilter
