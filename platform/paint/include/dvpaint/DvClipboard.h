#pragma once
// The system clipboard's picture, for pastes into drawings.
#include <cstdint>
#include <string>
#include <vector>

#include "dvpaint/dvpaint_export.h"

namespace dvp {

// The clipboard's picture as the bytes of a PNG file; false, with the
// reason, when there is no clipboard (no running application) or it holds
// no picture.
DVPAINT_EXPORT bool DvClipboardPicture(std::vector<std::uint8_t>& png, std::string* why = nullptr);

} // namespace dvp
