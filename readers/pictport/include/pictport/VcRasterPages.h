#pragma once
// The raster image document: a picture file of one page, or a TIFF file of
// several, each page drawn as its picture at the size its resolution gives.
//
// LoadIMAGE(path, &doc, gl): 0 with the document; 1 when the file cannot be
// read as a picture (its reason traced), or a page is larger than the viewer
// draws (the page named).
//
// The current page's pixels can be edited (inverted, turned, brightness and
// contrast, median filter), each edit undone and done again, and the page
// written back over its file in the file's own format. The display
// smoothing softens the drawn picture only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcPageFile.h"
#include "corvane/VgReaderKit.h"
#include "rasterfile/RasterFile.h"

namespace pictport {

// A page of the file as it stands: pixels and resolution.
using RasterPage = rasterfile::RasterPage;
using rasterfile::kMaxPixels;
using rasterfile::kMaxSide;

class VcRasterPages : public VcPageFile {
public:
    VcRasterPages();
    ~VcRasterPages() override;

    // The file's pages: NotParsed with the reason when it is no picture
    // this document reads, or a page is out of bounds.
    VdReadResult Open(const char* path, std::string* why);

    bool PageSize(int page, double* width, double* height) const override;
    std::unique_ptr<dvp::DvImage> RenderPart(int page, double pixelsPerMm, int x, int y, int width,
                                             int height) override;
    unsigned short GetBPP() override;
    // The picture's format and page count; its first page's pixels.
    std::string FirstDescription() const override;
    std::string SecondDescription() const override;

    const std::vector<RasterPage>& Pages() const { return pages_; }
    // The whole page as decoded (kept for the page last shown) or as edited;
    // null when it cannot be decoded.
    const dvp::DvImage* PagePicture(int page);

    // Edits of the current page: 0 done, 1 when there is no picture or the
    // values are out of range. An area (pixels, right and bottom outside)
    // limits adjust and median to that part; none takes the whole page.
    short OnImgInverse() override;
    // Counter-clockwise as seen, in degrees; a non-zero option keeps the
    // page's size, else the page grows to hold the turned picture.
    short OnIPRotate(double angle, unsigned option) override;
    short OnIPAdjust(VS_RECT* area, double factor, double contrast) override;
    short OnIPMedian(VS_RECT* area, int32_t columns, int32_t rows) override;
    void OnIPUndo() override;
    void OnIPRedo() override;
    int IsIPUndo() override;
    int IsIPRedo() override;
    // Smoothing of the drawn picture: mode 0 (off), 1 (fast) or 2 (best),
    // level 0..100; the option is kept.
    short OnIP_Display_Alias_Get(unsigned* mode, unsigned* level, int* option) override;
    short OnIP_Display_Alias_Set(unsigned mode, unsigned level, int option) override;
    // The page, edited or not, written over the file at path in the file's
    // format (every page of a TIFF file kept); 0 written, 1 after a message
    // saying why not (the file is left as it was then).
    short OverwriteImagePage(char* path, int page) override;

    // The most edits kept to undo, and the most bytes their pictures take.
    static constexpr size_t kUndoSteps = 16;
    static constexpr size_t kUndoBytes = 256u << 20;

private:
    bool OpenTiff(const char* path, std::string* why);
    bool OpenPicture(const std::string& bytes, std::string* why);

    // A page's picture and size as they were before an edit.
    struct Step {
        int page = 0;
        RasterPage size;
        std::unique_ptr<dvp::DvImage> picture;
    };
    // The current page's picture to edit (null when it has none), and the
    // history's step for it kept before the edit.
    dvp::DvImage* Editable();
    void KeepForUndo();
    Step Now(int page);
    void Restore(Step step);
    void Replace(std::unique_ptr<dvp::DvImage> picture);

    std::unique_ptr<rasterfile::TiffFile> tiff_; // null for other pictures
    std::string format_;
    std::vector<RasterPage> pages_;
    int decodedPage_ = 0;
    std::unique_ptr<dvp::DvImage> decoded_;
    std::map<int, std::unique_ptr<dvp::DvImage>> edited_; // by page
    std::vector<Step> undo_, redo_;
    unsigned aliasMode_ = 0, aliasLevel_ = 0;
    int aliasOption_ = 0;
};

} // namespace pictport
