#pragma once
// The view's handler table: the factory that turns a handler type number
// into a tool, the refresh and activation the tools and the view call, and
// the hyperlink opener of the markup library's follow-hyperlink tool.
//
// Handler types (named in handlerkit/VcEHTypes.h): the view's own tools;
// 30 to 46 the markup tools of the markup library (plug-in 3, entry
// "CreateMarkupEH"); every other number a plain tool of type 0.
#include <cstdint>
#include <string>

#include "handlerkit/VcEHDB.h"
#include "handlerkit/VcEHTypes.h"

class VcView;
struct VcToolWindows;

class VcViewEHDB : public VcEHDB {
public:
    VcViewEHDB();
    ~VcViewEHDB() override;

    VcEH* CreateEH(short type, int flag) override;
    // The view's picture copied back to the window (mode 1: also when a new
    // snapshot had to be taken). 1 without a view, else the view's result.
    short Refresh(short mode) override;
    // Kind 0: the target opens in the viewer (message 61658 when it cannot
    // be read). Other kinds: a web address or a document (never a program)
    // opens on the desktop after the user agreed, without parameters and
    // without a shell; a beep when it does not.
    short OpenHyperLink(int kind, VcString* target, VcString* parameters) override;
    dvp::DvDC* GetDC() override;
    void ReleaseDC(dvp::DvDC* dc) override;
    void SetCursor(unsigned cursor) override;

    // SetActiveEH with the view window's device context, then the new
    // tool's prompt on the status bar. 0 without a view (nothing happens);
    // else SetActiveEH's result.
    short ActivateEH(short type, short reserve, short activate, short flag);

    dvp::DvDC* GetCleanDC() override;

    VcView* view = nullptr; // set by the view
};

// The tool windows of the table's view, for its tools; an empty set for a
// table of no view.
const VcToolWindows& VgToolWindowsOf(const VcEHDB* table);

// Opens a web or mail address, or a document, with the desktop's program for
// it: no shell, no parameters, and never a program or a script. With a
// question (a resource string) the user is asked first. 0 opened, 1 refused
// (not an address or document), 2 the desktop could not open it, 3 no such
// file, 4 the user said no.
short VgOpenOnDesktop(const std::string& target, unsigned question = 0);
// What hands an address (a URL, file addresses included) to the desktop;
// tests put their own in its place. True when it was taken.
using VgDesktopOpener = bool (*)(const char* url);
void VgSetDesktopOpener(VgDesktopOpener opener);

// Milliseconds of a steady clock, for the click and press-length rules of
// the view and its tools; tests put a clock of their own in its place.
using VgTickSource = uint32_t (*)();
uint32_t VgGetTickCount();
void VgSetTickSource(VgTickSource source);
