#pragma once
// A PDF file as poppler reads it: its pages' sizes, the occurrences of a
// text, and a part of a page as pixels. Knows no document and no entity.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace poppler {
class document;
}

namespace pdffile {

// True when the bytes begin as a PDF file does ("%PDF-").
bool LooksLikePdf(std::string_view head);

// An occurrence of a text: its page (from 1) and its box in points from the
// page's top left.
struct PdfHit {
    int page;
    double left, top, right, bottom;
};

enum class PdfOpen {
    Ok,
    NotPdf,          // the bytes do not begin as a PDF file
    Unreadable,      // poppler cannot read them
    Locked,          // locked by a password
    PageWithoutSize, // a page has no size that can be drawn (BadPage() names it)
    NoPages,
};

// A part of a page as 0xFFRRGGBB pixels, a row after the other.
struct PdfPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

class PdfFile {
public:
    PdfFile();
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Reads the bytes in place: they must outlive this object.
    PdfOpen Open(std::string_view bytes);
    // The page (from 1) that had no size.
    int BadPage() const { return badPage_; }

    // Each page's width and height in points.
    const std::vector<std::pair<double, double>>& Sizes() const { return sizes_; }

    // Every occurrence of the text (UTF-8) in reading order, at most limit
    // (letter case counts only with matchCase).
    std::vector<PdfHit> Find(const std::string& text, bool matchCase, std::size_t limit) const;

    // The part (x, y, width, height in pixels at dpi) of a page (from 1) on
    // white; empty pixels when it cannot be drawn.
    PdfPixels Render(int page, double dpi, int x, int y, int width, int height) const;

private:
    std::unique_ptr<poppler::document> pdf_;
    std::vector<std::pair<double, double>> sizes_;
    int badPage_ = 0;
};

} // namespace pdffile
