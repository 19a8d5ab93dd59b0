#pragma once
// Which window has the keyboard focus.
#include "dvui/DvWnd.h"
#include "dvui/dvui_export.h"

namespace dvui {

// The window object that has the focus (the nearest one round the focused
// widget), null when none of the program's windows has it.
DVUI_EXPORT DvWnd* DvGetFocus();
// The window object under the mouse cursor (the nearest one round the
// widget there), null when none is.
DVUI_EXPORT DvWnd* DvWindowFromCursor();
// True when `child` lies inside `parent` (at any depth).
DVUI_EXPORT bool DvIsChild(const DvWnd* parent, const DvWnd* child);

} // namespace dvui
