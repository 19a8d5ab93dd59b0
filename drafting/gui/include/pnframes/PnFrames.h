#pragma once
// Start-up of the drafting controls and their resources. The controls take
// every picture and text by number from the resource chain: the resource
// library first, then the host's own resource module.
#include <string>

#include "dvpaint/DvPaint.h"
#include "pnframes/pnframes_export.h"

namespace dvui {
class DvImageList;
}

// The file of the resource library, in the program's folder.
inline constexpr const char* kPnResourceLibrary = "libtctexts.so";

// Loads the resource library by its full path in `folder` (the program's
// folder when empty) and puts it in the resource chain. False when it cannot
// be loaded; PnFramesError() then names the file and the loader's reason.
// Calling it again while loaded changes nothing.
PNFRAMES_EXPORT bool PnFramesInit(const std::string& folder = std::string());
// Takes the resource library out of the chain and releases it.
PNFRAMES_EXPORT void PnFramesExit();
PNFRAMES_EXPORT bool PnFramesLoaded();
PNFRAMES_EXPORT std::string PnFramesError();

// Bitmap `id` of the resource chain as a new image (the caller's); null
// when no module of the chain has it.
PNFRAMES_EXPORT dvp::DvImage* PnLoadBitmap(unsigned id);
// String `id` of the resource chain; empty when none has it.
PNFRAMES_EXPORT std::string PnLoadString(unsigned id);
// The list cut from bitmap `id` of the chain; false when it is missing or
// narrower than one image.
PNFRAMES_EXPORT bool PnCreateImageList(dvui::DvImageList& list, unsigned id, int imageWidth,
                                       dvp::DvColorRef mask);

// The installed face that stands for a face the drafting family names
// ("MS Sans Serif", "Arial", "Times New Roman" have metric-compatible ones);
// other names stay as they are.
PNFRAMES_EXPORT std::string PnFaceName(const char* face);
// A new font of that face (see PnFaceName), height in logical units
// (positive: cell height) and weight.
PNFRAMES_EXPORT dvp::DvFont* PnCreateFont(const char* face, int height, int weight);
