#pragma once
// Pictures written as files by the image layer's own writers.
#include <string>

#include "dvpaint/dvpaint_export.h"

namespace dvp {

class DvImage;

// Writes the picture as a file of the format the image layer names
// ("JPEG", "BMP"), with its resolution in dots per inch (none for 0) and,
// for lossy formats, its quality from 0 to 100 (the writer's own for -1).
// False with the writer's reason in why (when given).
DVPAINT_EXPORT bool DvSaveImageFile(const DvImage& image, const char* path, const char* format,
                                    int dotsPerInch, int quality, std::string* why);

} // namespace dvp
