#pragma once
// The handler table of one view: it knows the view's window, model and
// window device context, makes tools by type number (CreateEH, which a
// view's table overrides), owns them, keeps one active and hands it the
// view's mouse input.
//
// Besides the active tool the table keeps a reserved one: the tool that was
// active before, when SetActiveEH was asked to keep it. Activating the
// reserved type again brings that very tool back (a zoom window returns to
// the tool it interrupted with its state). A basic tool, when set, takes the
// input while no tool is active.
//
// Tools may replace the active tool themselves (activeEH), e.g. a markup
// tool that hands over to the select tool; the active type is always the
// active tool's own type.
#include "dvui/DvMsg.h"
#include "handlerkit/VcEHTypes.h"
#include "handlerkit/handlerkit_export.h"

namespace dvp {
class DvDC;
}
namespace dvui {
class DvWnd;
}

class VcEH;
class VcFile;
class VcModel;
class VcString;

class HANDLERKIT_EXPORT VcEHDB {
public:
    VcEHDB();
    // Deletes the active, reserved and basic tools.
    virtual ~VcEHDB();
    VcEHDB(const VcEHDB&) = delete;
    VcEHDB& operator=(const VcEHDB&) = delete;

    // A new tool of the type (the flag is the tool's own); the base makes a
    // plain VcEH of type 0. Null when none can be made.
    virtual VcEH* CreateEH(short type, int flag);
    // Deletes the basic tool. 0.
    virtual short SetBasicEH2NULL();
    // Wipes the tools' drawing from the window (mode 0) by copying the
    // view's clean picture back. 0 when done; 1 in the base, which has no
    // picture.
    virtual short Refresh(short mode);

    // Binds the table to its view: the window device context, the model and
    // the view window. 0.
    virtual short InitData(dvp::DvDC* dc, VcModel* model, dvui::DvWnd* view, short option);
    // Makes a tool of the type active: the reserved tool when the type is
    // the reserved one and `reserve` is set, else a new one (CreateEH with
    // `flag`). The old tool is told it is deactivated and becomes the
    // reserved tool when `reserve` is set (it is deleted otherwise); the new
    // one is told it is activated when `activate` is set. 0; 1 when no tool
    // of the type can be made (the active tool then stays).
    virtual short SetActiveEH(dvp::DvDC* dc, short type, short reserve, short activate, short flag);
    // 0 when no tool is active.
    virtual short GetActiveEHType();
    virtual VcEH* GetActiveEH();
    // 0 when there is no reserved tool.
    virtual short GetReservedEHType();
    virtual VcEH* GetReservedEH();
    // The basic tool (owned from then on; the old one is deleted). 0.
    virtual short SetBasicEH(VcEH* eh);

    // The input to the active tool (the basic tool while none is active);
    // its result, 1 when there is neither.
    virtual short OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);
    virtual short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);
    virtual short OnLButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);
    virtual short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);
    virtual short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);
    virtual short OnRButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);

    // Follows a hyperlink of a markup: kind 0 opens the target in the
    // viewer, other kinds hand it to the desktop. 1 in the base (nothing
    // opened).
    virtual short OpenHyperLink(int kind, VcString* target, VcString* parameters);

    // The window device context of the view for drawing, and its release
    // after drawing (the window then shows what was drawn). The base gives
    // the context of InitData and releases nothing.
    virtual dvp::DvDC* GetDC();
    virtual void ReleaseDC(dvp::DvDC* dc);
    // The clean copy of the view's picture that Refresh puts back, when
    // there is one for the current view parameters; null otherwise (the
    // base has none). Tools draw what lasts (a new markup) there as well as
    // on the window, so a later refresh does not wipe it.
    virtual dvp::DvDC* GetCleanDC();
    // Shows a cursor of the resource library over the view (the base only
    // records it).
    virtual void SetCursor(unsigned cursor);

    VcEH* activeEH = nullptr;   // owned
    VcEH* reservedEH = nullptr; // owned
    VcEH* basicEH = nullptr;    // owned
    short reservedType = 0;
    VcModel* model = nullptr;
    dvui::DvWnd* viewWnd = nullptr; // the view window: device contexts, markup commands
    dvp::DvDC* hdc = nullptr;       // its device context
    VcFile* attachedDoc = nullptr;  // borrowed: the symbol of the markup symbol tool
    short facetPickMode = 0;        // handed to the facet entities' Pick
    int toolBusy = 0;               // set by a tool while it handles a click
    // The point snap of the tools: 0 none chosen (picks land on the entity),
    // 1 entity, 2 end, 3 middle, 4 centre.
    short snapMode = 0;
    // Set by the markup tools when markups were added or deleted; the view
    // clears it after the mouse event and tells its markup pane.
    short markupListChanged = 0;
    unsigned cursor = 0; // the cursor shown last

private:
    VcEH* InputTool() const { return activeEH ? activeEH : basicEH; }
};
