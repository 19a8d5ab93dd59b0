#pragma once
// What the settings dialogs need of the settings file beyond start and
// exit: saving what they applied at once, and the DWG reader's font option,
// which lives beside the settings block and is never written to the file.
#include <cstdint>

#include "corvane/corvane_export.h"

// Writes the user's settings file now, as WriteInitFile does, and keeps
// every list. 0, or 1 when it cannot be written (reported through
// VgMessageBox; the file is then left as it was).
CORVANE_EXPORT short VgSaveInitFile();

// The DWG font option of the SHX font settings: 0 at start.
CORVANE_EXPORT extern std::int32_t vgDwgFontOption;
