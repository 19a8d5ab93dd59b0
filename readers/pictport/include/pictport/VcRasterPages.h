#pragma once
// The raster image document: a picture file of one page, or a TIFF file of
// several, each page drawn as its picture at the size its resolution gives.
//
// LoadIMAGE(path, &doc, gl): 0 with the document; 1 when the file cannot be
// read as a picture (its reason traced), or a page is larger than the viewer
// draws (the page named).
#include <cstdint>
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
    // The whole page as decoded (kept for the page last shown); null when it
    // cannot be decoded.
    const dvp::DvImage* PagePicture(int page);

private:
    bool OpenTiff(const char* path, std::string* why);
    bool OpenPicture(const std::string& bytes, std::string* why);

    std::unique_ptr<rasterfile::TiffFile> tiff_; // null for other pictures
    std::string format_;
    std::vector<RasterPage> pages_;
    int decodedPage_ = 0;
    std::unique_ptr<dvp::DvImage> decoded_;
};

} // namespace pictport
