#pragma once
// A document of pages that are pictures (a multi-page raster image, a PDF):
// each page has a size in millimetres and draws as its picture stretched
// over the page's box, by GDI. The box of the model is the current page's,
// from (0, 0) to (width, height). A derived class gives the page sizes and
// the pictures; only the part of a page that shows is asked for, at the
// resolution it shows at, so a page zoomed in costs no more than the window.
#include <memory>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/corvane_export.h"

namespace dvp {
class DvImage;
}

class CORVANE_EXPORT VcPageFile : public VcFile {
public:
    explicit VcPageFile(short type);
    ~VcPageFile() override;

    // The size of a page (1-based) in millimetres; false for a page the
    // document does not hold.
    virtual bool PageSize(int page, double* width, double* height) const = 0;
    // The part (x, y, width, height) in pixels of the page drawn at that
    // many pixels per millimetre, exactly width x height pixels; null when
    // it cannot be made.
    virtual std::unique_ptr<dvp::DvImage> RenderPart(int page, double pixelsPerMm, int x, int y,
                                                     int width, int height) = 0;

    // 0 and the page becomes current (its box the document's); 1 for a page
    // out of range.
    short SetPage(int page) override;
    // The current page's box.
    short SetMBox() override;
    short GetMBox(VcMinMax* box) override;
    short GetPageMBox(int page, VcMinMax* box) override;
    // The visible part of the current page at the view's resolution.
    short Draw(VcGL* gl) override;
    // True when the last draw found the page could not be made (its reader
    // said why): a picture of it would be a blank page.
    bool PageDrawFailed() const { return drawFailed_; }
    int32_t GetPageWidth(int page) override;

    // The two lines a file dialog shows of the document: what it is, and
    // its size. Empty when there is nothing to say.
    virtual std::string FirstDescription() const;
    virtual std::string SecondDescription() const;
    int32_t GetPageHeight(int page) override;

private:
    bool drawFailed_ = false;
};
