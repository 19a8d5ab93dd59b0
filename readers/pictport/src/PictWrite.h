#pragma once
// The pages of a raster document written as one file.
#include <functional>
#include <string>
#include <vector>

#include "pictport/VcRasterPages.h"

namespace pictport {

// The pages (their sizes and resolutions; `picture` gives each from 1) as
// a file of the format rasterfile names: every page for TIFF (bilevel
// pages as CCITT group 4, the others LZW), one page for JPEG, BMP, PNG, GIF
// and WMF. False with the reason.
bool WritePages(const char* path, const std::string& format, const std::vector<RasterPage>& sizes,
                const std::function<const dvp::DvImage*(int)>& picture, std::string* why);

} // namespace pictport
