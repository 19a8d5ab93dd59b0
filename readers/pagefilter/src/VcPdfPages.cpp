#include "pagefilter/VcPdfPages.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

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

constexpr double kMmPerPoint = 25.4 / 72.0;
// More occurrences than anyone reads through; the search stops there.
constexpr size_t kMaxHits = 100000;

// poppler's own complaints about a damaged file would go to the standard
// error: the file's load says what matters.
void QuietPoppler(const std::string&, void*) {}

} // namespace

bool IsPdfFile(const char* path) {
    // Non-blocking, and regular files only: a FIFO must not hold the load.
    const int fd = path ? ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0)
        return false;
    struct stat st {};
    char head[5] = {};
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    ::read(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head) &&
                    std::memcmp(head, "%PDF-", 5) == 0;
    ::close(fd);
    return ok;
}

VcPdfPages::VcPdfPages() : VcPageFile(VD_DOC_PDF) {
    poppler::set_debug_error_function(QuietPoppler, nullptr);
}

VcPdfPages::~VcPdfPages() = default;

bool VcPdfPages::Open(const char* path, std::string* why) {
    std::string& bytes = data_;
    const VdFileRead read = VgReadWholeFile(path, bytes, (1ULL << 31) - 1);
    if (read != VdFileRead::Ok) {
        *why = VgFileReadText(read);
        return false;
    }
    if (bytes.size() < 5 || std::memcmp(bytes.data(), "%PDF-", 5) != 0) {
        *why = "the file is no PDF file (office documents need the office-document filter, "
               "which is not installed)";
        return false;
    }
    pdf_.reset(poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!pdf_) {
        *why = "the PDF file cannot be read";
        return false;
    }
    if (pdf_->is_locked()) {
        *why = "the PDF file is locked by a password";
        pdf_.reset();
        return false;
    }
    const int n = pdf_->pages();
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<poppler::page> p(pdf_->create_page(i));
        const poppler::rectf r = p ? p->page_rect() : poppler::rectf();
        if (!p || !(r.width() > 0.0) || !(r.height() > 0.0) || r.width() > 1e6 ||
            r.height() > 1e6) {
            *why = "page " + std::to_string(i + 1) + " has no size that can be drawn";
            return false;
        }
        sizes_.emplace_back(r.width(), r.height());
    }
    if (sizes_.empty()) {
        *why = "the PDF file has no pages";
        return false;
    }
    pageCount = n;
    curPage = 1;
    SetMBox();
    return true;
}

bool VcPdfPages::PageSize(int page, double* width, double* height) const {
    if (page < 1 || page > static_cast<int>(sizes_.size()))
        return false;
    *width = sizes_[static_cast<size_t>(page - 1)].first * kMmPerPoint;
    *height = sizes_[static_cast<size_t>(page - 1)].second * kMmPerPoint;
    return true;
}

std::unique_ptr<dvp::DvImage> VcPdfPages::RenderPart(int page, double pixelsPerMm, int x, int y,
                                                     int width, int height) {
    if (!pdf_ || page < 1 || page > static_cast<int>(sizes_.size()) || width <= 0 || height <= 0)
        return nullptr;
    std::unique_ptr<poppler::page> p(pdf_->create_page(page - 1));
    if (!p)
        return nullptr;
    const double dpi = pixelsPerMm * 25.4;
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_image_format(poppler::image::format_argb32);
    renderer.set_paper_color(0xFFFFFFFF);
    const poppler::image img = renderer.render_page(p.get(), dpi, dpi, x, y, width, height);
    if (!img.is_valid())
        return nullptr;
    auto part = std::make_unique<dvp::DvImage>(width, height);
    part->Fill(0xFFFFFF);
    const int w = std::min(width, img.width()), h = std::min(height, img.height());
    for (int row = 0; row < h; ++row) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(
            img.const_data() + static_cast<size_t>(row) * img.bytes_per_row());
        std::uint32_t* out = part->Bits() + static_cast<size_t>(row) * part->BytesPerLine() / 4;
        for (int col = 0; col < w; ++col)
            out[col] = 0xFF000000u | in[col];
    }
    // The occurrence shown is marked by inverting its box.
    if (hit_ >= 0 && hits_[static_cast<size_t>(hit_)].page == page) {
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
    if (!pdf_ || !text || !*text)
        return 1;
    const poppler::ustring what = poppler::ustring::from_utf8(text);
    const auto cs = matchCase ? poppler::case_sensitive : poppler::case_insensitive;
    std::vector<TextHit> found;
    for (int i = 0; i < static_cast<int>(sizes_.size()) && found.size() < kMaxHits; ++i) {
        std::unique_ptr<poppler::page> p(pdf_->create_page(i));
        if (!p)
            continue;
        poppler::rectf r;
        auto direction = poppler::page::search_from_top;
        while (found.size() < kMaxHits && p->search(what, r, direction, cs)) {
            direction = poppler::page::search_next_result;
            const TextHit hit{i + 1, r.left(), r.top(), r.right(), r.bottom()};
            // A search that stands still would never end.
            if (!found.empty() && found.back().page == hit.page && found.back().left == hit.left &&
                found.back().top == hit.top)
                break;
            found.push_back(hit);
        }
    }
    if (found.empty())
        return 1;
    hits_ = std::move(found);
    int index = -1;
    if (down) {
        for (size_t k = 0; k < hits_.size() && index < 0; ++k)
            if (hits_[k].page >= curPage)
                index = static_cast<int>(k);
        if (index < 0)
            index = 0;
    } else {
        for (size_t k = hits_.size(); k-- > 0 && index < 0;)
            if (hits_[k].page <= curPage)
                index = static_cast<int>(k);
        if (index < 0)
            index = static_cast<int>(hits_.size()) - 1;
    }
    return ShowHit(index);
}

short VcPdfPages::OnTextSearchNext(VcGL*) {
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
    if (page != curPage)
        SetPage(page);
    return 0;
}

} // namespace pagefilter
