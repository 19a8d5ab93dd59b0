/*
 * Holds the active, reserved and basic tools and passes each mouse event to the active one, or to
 * the basic one when none is active. SetActiveEH is where tools change places: it obtains the next
 * tool, retires the old one, then activates the new one. The picture, cursor and hyperlink methods
 * are neutral defaults for a view's table to override.
 */
#include "handlerkit/VcEHDB.h"

#include "handlerkit/VcEH.h"

VcEHDB::VcEHDB() = default;

VcEHDB::~VcEHDB() {
    // Each slot is deleted on its own, so one tool must not sit in two slots.
    delete activeEH;
    delete reservedEH;
    delete basicEH;
}

VcEH* VcEHDB::CreateEH(short, int) {
    return new VcEH(this, 0, 0);
}

short VcEHDB::SetBasicEH2NULL() {
    delete basicEH;
    basicEH = nullptr;
    return 0;
}

short VcEHDB::Refresh(short) {
    return 1;
}

short VcEHDB::InitData(dvp::DvDC* dc, VcModel* m, dvui::DvWnd* view, short) {
    hdc = dc;
    model = m;
    viewWnd = view;
    return 0;
}

short VcEHDB::SetActiveEH(dvp::DvDC* dc, short type, short reserve, short activate, short flag) {
    VcEH* next = nullptr;
    if (reserve && reservedEH && type == reservedType) {
        next = reservedEH;
        // The slot is emptied first, or the delete below would destroy the tool being brought
        // back. With type 5 active and type 4 reserved, asking for 4 with reserve set swaps the
        // two.
        reservedEH = nullptr;
        reservedType = 0;
    } else {
        next = CreateEH(type, flag);
        if (!next)
            return 1;
    }
    VcEH* old = activeEH;
    // Set before the old tool's Deactivated runs, so a table call made from there already sees the
    // new tool as active.
    activeEH = next;
    if (old) {
        old->Deactivated(dc);
        if (reserve) {
            delete reservedEH;
            reservedEH = old;
            // Taken from the tool, not from the requested number: the base CreateEH answers a
            // request for 5 with a type 0 tool, which is then reserved under 0.
            reservedType = old->type;
        } else {
            delete old;
        }
    }
    if (activate)
        next->Activated(dc);
    return 0;
}

short VcEHDB::GetActiveEHType() {
    // A result of 0 can also mean an active tool of type 0; GetActiveEH tells the two apart.
    return activeEH ? activeEH->type : 0;
}

VcEH* VcEHDB::GetActiveEH() {
    return activeEH;
}

short VcEHDB::GetReservedEHType() {
    return reservedEH ? reservedType : 0;
}

VcEH* VcEHDB::GetReservedEH() {
    return reservedEH;
}

short VcEHDB::SetBasicEH(VcEH* eh) {
    // Passing the current basic tool again must not delete it.
    if (eh != basicEH) {
        delete basicEH;
        basicEH = eh;
    }
    return 0;
}

// A tool may delete itself inside its handler (a markup tool handing over
// to the select tool): nothing of it is touched after the call.
short VcEHDB::OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    VcEH* eh = InputTool();
    return eh ? eh->OnLButtonDblClk(dc, flags, p) : 1;
}

short VcEHDB::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    VcEH* eh = InputTool();
    return eh ? eh->OnLButtonDown(dc, flags, p) : 1;
}

short VcEHDB::OnLButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    VcEH* eh = InputTool();
    return eh ? eh->OnLButtonUp(dc, flags, p) : 1;
}

short VcEHDB::OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    VcEH* eh = InputTool();
    return eh ? eh->OnMouseMove(dc, flags, p) : 1;
}

short VcEHDB::OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    VcEH* eh = InputTool();
    return eh ? eh->OnRButtonDown(dc, flags, p) : 1;
}

short VcEHDB::OnRButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    VcEH* eh = InputTool();
    return eh ? eh->OnRButtonUp(dc, flags, p) : 1;
}

short VcEHDB::OpenHyperLink(int, VcString*, VcString*) {
    return 1;
}

dvp::DvDC* VcEHDB::GetDC() {
    return hdc;
}

void VcEHDB::ReleaseDC(dvp::DvDC*) {}

dvp::DvDC* VcEHDB::GetCleanDC() {
    return nullptr;
}

void VcEHDB::SetCursor(unsigned id) {
    cursor = id;
}
