#pragma once
// The PDF document: its pages drawn by poppler at the resolution they are
// shown at, and its text searched.
//
// LoadDOC(path, &doc, gl, window, restricted): 0 with the document for a PDF
// file; 1 for a PDF that cannot be read, one that is locked by a password
// or one without pages (the reason traced); 6 for any other file, after a
// message that the office-document filter it needs is not installed.
//
// Text search: OnTextSearch(text, matchCase, 0, down, 0, gl) finds the
// occurrences of the text in the whole document (letter case counts only
// with matchCase) and shows the first on or after the current page (down
// 1) or the last on or before it (down 0); OnTextSearchNext and
// OnTextSearchPre step through them in reading order. 0 when an occurrence
// is shown (its page made current, the occurrence marked), 1 when there is
// none (nothing changes).
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcPageFile.h"
#include "corvane/VgReaderKit.h"
#include "pdffile/PdfFile.h"

namespace pagefilter {

// True when the file begins as a PDF file does.
bool IsPdfFile(const char* path);

// An occurrence of the searched text: its page and its box in points from
// the page's top left.
using TextHit = pdffile::PdfHit;

class VcPdfPages : public VcPageFile {
public:
    VcPdfPages();
    ~VcPdfPages() override;

    // The file's pages: NotParsed with the reason when the file is no PDF
    // this document reads, NothingMade when it has no pages.
    VdReadResult Open(const char* path, std::string* why);

    bool PageSize(int page, double* width, double* height) const override;
    std::unique_ptr<dvp::DvImage> RenderPart(int page, double pixelsPerMm, int x, int y, int width,
                                             int height) override;

    short OnTextSearch(char* text, short matchCase, short down, short unused1, short unused2,
                       VcGL* gl) override;
    short OnTextSearchPre(VcGL* gl) override;
    short OnTextSearchNext(VcGL* gl) override;

    // Every occurrence of the last search, in reading order, and the one
    // shown (-1 for none).
    const std::vector<TextHit>& Hits() const { return hits_; }
    int CurrentHit() const { return hit_; }

private:
    short ShowHit(int index);

    std::string data_; // the file's bytes, which the file layer reads in place
    pdffile::PdfFile pdf_;
    std::vector<TextHit> hits_;
    int hit_ = -1;
};

} // namespace pagefilter
