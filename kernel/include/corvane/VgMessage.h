#pragma once
// Messages and traces of the viewer libraries. The kernel knows no user
// interface: message boxes and traces go through two functions the program
// installs; texts come from the resource library by number.
//
// Message mode (vgGVariable.messageMode): 0 shows messages in message
// boxes, 1 writes them to the debugger output, any other value drops them.
#include "corvane/corvane_export.h"

// The program's message-box function: shows `text` with the box `type`
// flags (or, for a null text, resource string `resourceId`) and gives the
// button pressed. Null until the program installs it.
using VgAfxMessageBoxFuncType = int (*)(const char* text, unsigned int resourceId,
                                        unsigned int type);
CORVANE_EXPORT extern VgAfxMessageBoxFuncType VgAfxMessageBoxFunc;
// The program's trace function; null until installed.
using VgTraceFuncType = void (*)(char* text);
CORVANE_EXPORT extern VgTraceFuncType VgTraceFunc;

// Shows resource string `id` (up to 511 characters): 0 when shown or
// written out, 1 when dropped or when the number has no string (then
// "Resource ID[id] not registered.!!!\n" goes to the debugger output).
CORVANE_EXPORT unsigned int VgMessageBox(unsigned int id);
// Shows a text by the same rules; a null text writes
// "Null string Inputed.!!!\n" to the debugger output and gives 1.
CORVANE_EXPORT unsigned int VgMessageBox(char* text);
// The installed function's answer for (text, 0, type); 0 when none is
// installed. On the draw thread the box is handed to the user-interface
// thread and the answer is 0 (VgDrawThread.h).
CORVANE_EXPORT int VgAfxMessageBox(const char* text, unsigned int type);
// A copy (free it with free) of resource string `id` (up to 255
// characters); null when the number has no string.
CORVANE_EXPORT char* VgMsg2Char(unsigned int id);
// Shows (show non-zero, message mode not 1) or writes out the system's text
// for error code `error`; gives `error`.
CORVANE_EXPORT int VgShowErrorMessage(unsigned int error, short show);
// The calling thread's last error code (0 when none); a non-zero code is
// shown as by VgShowErrorMessage.
CORVANE_EXPORT int VgGetLastError(short show);
// Hands the text to the installed trace function.
CORVANE_EXPORT void VgObjTrace(char* text);
