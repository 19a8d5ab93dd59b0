// The view's measure commands, which start the measuring tools and show the
// application's measure windows, and the snap commands, which choose the
// snap mode the tools use. The frame's measure (kind 4) and snap (kind 5)
// buttons show the last choice.
#include "dravelin_view/VcView.h"

#include <initializer_list>

#include "corvane/VcPluginContract.h"
#include "corvane/VgMessage.h"

#include "VcEHMeasure.h"
#include "dravelin_view/VcViewAccess.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace {

constexpr short kMeasureItem = 4;
constexpr short kSnapItem = 5;
// Snapping does not apply while a facet measure runs.
constexpr unsigned kNoSnapForFacets = 62947;

// The facet arc tool is not in this list, so snapping stays available while it runs.
bool FacetTool(short type) {
    return type == VD_EH_FACET_POINT || type == VD_EH_FACET_AREA || type == VD_EH_FACET_DISTANCE ||
           type == VD_EH_FACET_ANGLE;
}

// Ties a command to the handler type it starts and to the picture the frame's measure button then
// shows.
struct MeasureTool {
    unsigned command;
    short type;
    unsigned image;
};

// Pictures 335 and 337 are absent because OnMeasureOptions and OnMeasureEntities set them; those
// commands open windows instead of starting a tool.
const MeasureTool kMeasureTools[] = {
    {ID_MEASURE_DISTANCE, VD_EH_MEASURE_DISTANCE, 331},
    {ID_MEASURE_POSITION, VD_EH_MEASURE_POINT, 332},
    {ID_MEASURE_PROPERTY, VD_EH_MEASURE_POLYLINE, 333},
    {ID_MEASURE_CURVATURE, VD_EH_MEASURE_CURVATURE, 334},
    {ID_MEASURE_LENGTH, VD_EH_MEASURE_LENGTH, 336},
};

// mode is the value stored in handlers.snapMode, and the update handlers compare against it to set
// the check.
struct SnapCommand {
    unsigned command;
    short mode;
    unsigned image;
};

const SnapCommand kSnaps[] = {
    {ID_SNAP_ENTITY, 1, 338},
    {ID_SNAP_END, 2, 339},
    {ID_SNAP_MIDDLE, 3, 340},
    {ID_SNAP_CENTER, 4, 341},
};

} // namespace

// A null view counts as having no facet tool active.
bool dravelin::detail::FacetToolActive(VcView* view) {
    return view && FacetTool(static_cast<short>(view->handlers.GetActiveEHType()));
}

bool VcView::MeasurableModel() const {
    return !model.IsDocFile() && !model.IsImageFile() &&
           !VdTypeIn(model.fileType, {VD_DOC_MDW, VD_DOC_MEDIA, VD_DOC_HTML});
}

// Does not test the model; the registered command does that before calling. A command outside the
// table changes nothing.
void VcView::OnMeasureTool(unsigned command) {
    for (const MeasureTool& m : kMeasureTools)
        if (m.command == command) {
            ActivateTool(m.type);
            SetToolImage(kMeasureItem, m.image);
            if (dvui::DvWnd* frame = GetFrame())
                frame->Invalidate();
        }
}

void VcView::OnMeasureEntities() {
    // The picture changes before the model is tested, so a file that is not 3D still updates the
    // button but gets no window.
    SetToolImage(kMeasureItem, 337);
    if (dvui::DvWnd* frame = GetFrame())
        frame->Invalidate();
    if (!model.Is3DFile())
        return;
    // A window that already exists is reused and pointed at this view; a new one is made only when
    // there is none.
    VcMeasureResultHost* window = ToolWindows().measureResult;
    if (!window)
        window = VgMakeEntityCompareWindow(this);
    if (window) {
        window->SetShownView(this);
        window->Show(true);
    }
}

void VcView::OnMeasureOptions() {
    SetToolImage(kMeasureItem, 335);
    if (dvui::DvWnd* frame = GetFrame())
        frame->Invalidate();
    VcMeasureOptionsHost* window = ToolWindows().measureOptions;
    if (!window)
        window = VgMakeMeasureOptionsWindow(this);
    if (!window)
        return;
    // The window is bound to this view and restarted before it is shown, as it may have served
    // another view. measureShown is set last, so it stays unchanged when no window could be made.
    window->SetShownView(this);
    window->Restart();
    window->SetTitle(FrameTitle());
    window->Show(true);
    model.measureShown = 1;
}

// Returns 0 when the mode was set and 1 when it was not: under a facet tool with a message, for an
// unknown mode silently. Mode 3, for instance, is stored and shows picture 340, while mode 7
// matches no row and returns 1.
short VcView::OnSnap(short mode) {
    if (FacetTool(handlers.GetActiveEHType())) {
        VgMessageBox(kNoSnapForFacets);
        return 1;
    }
    for (const SnapCommand& s : kSnaps)
        if (s.mode == mode) {
            // Set before the sync command goes out, because its text carries no mode.
            handlers.snapMode = mode;
            SetToolImage(kSnapItem, s.image);
            Host().SyncCommand("Snap");
            if (dvui::DvWnd* frame = GetFrame())
                frame->Invalidate();
            Invalidate();
            return 0;
        }
    return 1;
}

void VcView::RegisterMeasureCommands() {
    for (const MeasureTool& m : kMeasureTools) {
        OnCommand(m.command, [this, id = m.command] {
            // The command tests the model itself and does not rely on the button having been
            // disabled.
            if (!MeasurableModel())
                return;
            OnMeasureTool(id);
        });
        OnUpdate(m.command, [this, m](dvui::DvCmdUI& ui) {
            bool on = MeasurableModel();
            // For curvature and length a list of formats replaces the general rule; the length
            // list is the curvature list plus MDL.
            if (m.command == ID_MEASURE_CURVATURE)
                on = VdTypeIn(model.fileType, {VD_DOC_IGES, VD_DOC_STEP, VD_DOC_CATIA, VD_DOC_UG,
                                               VD_DOC_ISO_NC, VD_DOC_SAT, VD_DOC_DGN_3D});
            else if (m.command == ID_MEASURE_LENGTH)
                on =
                    VdTypeIn(model.fileType, {VD_DOC_IGES, VD_DOC_STEP, VD_DOC_CATIA, VD_DOC_MDL,
                                              VD_DOC_UG, VD_DOC_ISO_NC, VD_DOC_SAT, VD_DOC_DGN_3D});
            ui.Enable(on && !model.files.IsEmpty());
            ui.SetCheck(handlers.GetActiveEHType() == m.type ? 1 : 0);
        });
    }
    // Shared by the command and its update handler, each of which keeps a copy, so the two cannot
    // drift apart.
    auto entitiesRule = [this] {
        return model.Is3DFile() && !model.Is2DFile() && MeasurableModel() && !IsContainer() &&
               !VdTypeIn(model.fileType, {VD_DOC_MDL, VD_DOC_DWG, VD_DOC_GERBER, VD_DOC_HPGL});
    };
    OnCommand(ID_MEASURE_ENTITIES, [this, entitiesRule] {
        // A 2D file passes here although its button is disabled; unless the model also counts as
        // 3D, OnMeasureEntities then just changes the picture.
        if (entitiesRule() || model.Is2DFile())
            OnMeasureEntities();
    });
    OnUpdate(ID_MEASURE_ENTITIES, [entitiesRule](dvui::DvCmdUI& ui) { ui.Enable(entitiesRule()); });
    OnCommand(ID_MEASURE_OPTIONS, [this] {
        if (model.IsFacetFile())
            OnMeasureOptions();
    });
    OnUpdate(ID_MEASURE_OPTIONS, [this](dvui::DvCmdUI& ui) {
        ui.Enable(model.IsFacetFile() != 0);
        ui.SetCheck(handlers.GetActiveEHType() == VD_EH_FACET_POINT ? 1 : 0);
    });
    // The surface measure has no tool of its own here.
    OnCommand(ID_MEASURE_SURFACE, [] {});
    NoEntry(ID_MEASURE_SURFACE, "the surface measure has no tool of its own; the command is "
                                "answered for the hosts that ask whether it is enabled");
    OnUpdate(ID_MEASURE_SURFACE, [this](dvui::DvCmdUI& ui) {
        ui.Enable(VdTypeIn(model.fileType,
                           {VD_DOC_IGES, VD_DOC_STEP, VD_DOC_CATIA, VD_DOC_SAT, VD_DOC_DGN_3D}));
    });

    for (const SnapCommand& s : kSnaps) {
        OnCommand(s.command, [this, mode = s.mode] { OnSnap(mode); });
        OnUpdate(s.command, [this, mode = s.mode](dvui::DvCmdUI& ui) {
            ui.Enable(MeasurableModel() && !model.files.IsEmpty());
            // While a facet tool runs the check is left untouched. The command stays enabled, and
            // OnSnap answers it with the message.
            if (!FacetTool(handlers.GetActiveEHType()))
                ui.SetCheck(handlers.snapMode == mode ? 1 : 0);
        });
    }
}
