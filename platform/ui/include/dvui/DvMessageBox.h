#pragma once
// Message boxes of the program. The box flags and answers are those of
// dvplatform/DvMessageBox.h (MB_OK, MB_YESNOCANCEL, ... IDOK, IDYES, ...).
//
// Where nobody can answer (a headless run: tests, printing without a
// display) the text goes to standard error and the box answers its default
// button. From a thread other than the user-interface thread the box is
// shown later by the user-interface loop and the call answers the default
// button at once, without waiting.
#include "dvui/dvui_export.h"

namespace dvui {

// MB_DEFBUTTON2 and MB_DEFBUTTON3 move the default to the second or third
// button.
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;

// The answer (IDOK, IDCANCEL, IDYES, IDNO).
DVUI_EXPORT int DvMessageBox(const char* text, unsigned type, const char* caption = nullptr);
// The answer a box of that type gives without a user.
DVUI_EXPORT int DvDefaultAnswer(unsigned type);

// Tests see every box instead of the user: the hook gets the text and type
// and gives the answer. Null puts the boxes back.
using DvMessageBoxHook = int (*)(const char* text, unsigned type);
DVUI_EXPORT void DvSetMessageBoxHook(DvMessageBoxHook hook);

} // namespace dvui
