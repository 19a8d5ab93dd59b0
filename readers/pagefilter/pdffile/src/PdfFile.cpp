/*
 * Wraps poppler for three jobs: opening a document, finding a text and drawing part of a page.
 * Open comes first and fills the document and the size list that the other two work from; without
 * it, or after a refused file that leaves no document, Find gives no hits and Render gives empty
 * pixels. Pages count from 1 in the interface and from 0 in poppler, so the shift by one happens
 * here. The poppler pages are made anew for each call and dropped at its end.
 */
#include "pdffile/PdfFile.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cstring>

namespace pdffile {

namespace {

// poppler's own complaints about a damaged file would go to the standard
// error: the file's load says what matters.
void QuietPoppler(const std::string&, void*) {}

} // namespace

bool LooksLikePdf(std::string_view head) {
    return head.size() >= 5 && std::memcmp(head.data(), "%PDF-", 5) == 0;
}

PdfFile::PdfFile() {
    // The handler is set through a free function of poppler, so it holds for the whole process and
    // not just for this object.
    poppler::set_debug_error_function(QuietPoppler, nullptr);
}

PdfFile::~PdfFile() = default;

PdfOpen PdfFile::Open(std::string_view bytes) {
    // A second Open starts from nothing, so that sizes of an earlier document are never mixed with
    // the new one.
    pdf_.reset();
    sizes_.clear();
    badPage_ = 0;
    if (!LooksLikePdf(bytes))
        return PdfOpen::NotPdf;
    // poppler keeps a pointer to these bytes and does not copy them. The length is passed as an
    // int, so the caller must keep it within 2^31 - 1.
    pdf_.reset(poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!pdf_)
        return PdfOpen::Unreadable;
    if (pdf_->is_locked()) {
        pdf_.reset();
        return PdfOpen::Locked;
    }
    const int n = pdf_->pages();
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<poppler::page> p(pdf_->create_page(i));
        const poppler::rectf r = p ? p->page_rect() : poppler::rectf();
        // The comparisons are negated so that a NaN width or height is refused too; r.width() <=
        // 0.0 would let it through.
        if (!p || !(r.width() > 0.0) || !(r.height() > 0.0) || r.width() > 1e6 ||
            r.height() > 1e6) {
            badPage_ = i + 1;
            return PdfOpen::PageWithoutSize;
        }
        sizes_.emplace_back(r.width(), r.height());
    }
    return sizes_.empty() ? PdfOpen::NoPages : PdfOpen::Ok;
}

std::vector<PdfHit> PdfFile::Find(const std::string& text, bool matchCase,
                                  std::size_t limit) const {
    std::vector<PdfHit> found;
    if (!pdf_ || text.empty())
        return found;
    const poppler::ustring what = poppler::ustring::from_utf8(text.c_str());
    const auto cs = matchCase ? poppler::case_sensitive : poppler::case_insensitive;
    // sizes_ has one entry for each page Open accepted, so its length bounds the page index.
    for (int i = 0; i < static_cast<int>(sizes_.size()) && found.size() < limit; ++i) {
        std::unique_ptr<poppler::page> p(pdf_->create_page(i));
        if (!p)
            continue;
        poppler::rectf r;
        auto direction = poppler::page::search_from_top;
        while (found.size() < limit && p->search(what, r, direction, cs)) {
            // The first search of a page starts at its top; later ones go on from the box left in
            // r.
            direction = poppler::page::search_next_result;
            const PdfHit hit{i + 1, r.left(), r.top(), r.right(), r.bottom()};
            // A search that stands still would never end.
            if (!found.empty() && found.back().page == hit.page && found.back().left == hit.left &&
                found.back().top == hit.top)
                break;
            found.push_back(hit);
        }
    }
    return found;
}

PdfPixels PdfFile::Render(int page, double dpi, int x, int y, int width, int height) const {
    PdfPixels out;
    if (!pdf_ || page < 1 || page > static_cast<int>(sizes_.size()) || width <= 0 || height <= 0)
        return out;
    std::unique_ptr<poppler::page> p(pdf_->create_page(page - 1));
    if (!p)
        return out;
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_image_format(poppler::image::format_argb32);
    renderer.set_paper_color(0xFFFFFFFF);
    const poppler::image img = renderer.render_page(p.get(), dpi, dpi, x, y, width, height);
    if (!img.is_valid())
        return out;
    out.width = width;
    out.height = height;
    // The buffer starts out white, so where poppler returns a smaller image than asked for, the
    // rest reads as paper.
    out.argb.assign(static_cast<std::size_t>(width) * height, 0xFFFFFFFFu);
    const int w = std::min(width, img.width()), h = std::min(height, img.height());
    for (int row = 0; row < h; ++row) {
        // Rows are found through bytes_per_row, since poppler's rows may be longer than their
        // pixels.
        const auto* in = reinterpret_cast<const std::uint32_t*>(
            img.const_data() + static_cast<std::size_t>(row) * img.bytes_per_row());
        std::uint32_t* line = out.argb.data() + static_cast<std::size_t>(row) * width;
        for (int col = 0; col < w; ++col)
            line[col] = 0xFF000000u | in[col];
    }
    return out;
}

} // namespace pdffile
