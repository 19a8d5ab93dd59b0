// The compare panes, the entity comparison and the making of a compare's
// panes in its main view.
#include "dravelin_view/VcCompareView.h"

#include "corvane/VcListWalk.h"
#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"

#include "dvplatform/DvResource.h"
#include "dvui/DvDraw.h"
#include "dvui/DvQt.h"
#include "handlerkit/VcEH.h"
#include "dravelin_view/VcViewKit.h"

using dravelin::detail::FirstDocument;

namespace {

constexpr unsigned kThreePaneMenu = 161;
constexpr unsigned kTwoPaneMenu = 228;

// Relies on the navigation tools having consecutive type numbers from VD_EH_DYNAMIC to VD_EH_PAN;
// a tool numbered in between counts as navigation.
bool IsNavigation(short type) {
    return type >= VD_EH_DYNAMIC && type <= VD_EH_PAN;
}

// Calls f for the visible entities of the document. f returns true to go on and false to end the
// walk. A null document or one without an entity list is simply empty.
template <typename F> void ForVisible(VcFile* doc, F f) {
    VcList* list = doc ? doc->entList : nullptr;
    if (!list)
        return;
    VgForEachWhere<VcEntity>(
        *list, [](VcEntity* e) { return e && e->visible == 1; }, [&](VcEntity* e) { return f(e); });
}

// These two types are judged from the document itself, the others from the type number alone. The
// cast is there because the overload takes a document that is not const.
short KindOf(const VcFile* doc) {
    if (doc->fileType == VD_DOC_DGN_2D || doc->fileType == VD_DOC_DGN_3D)
        return VgGetDimByFileType(const_cast<VcFile*>(doc));
    return VgGetDimByFileType(doc->fileType);
}

} // namespace

// ---- the pane ----------------------------------------------------------------

VcCompareView::VcCompareView() {
    // A new pane takes over the program's current colours; compareMode is mirrored into the model,
    // which is what the drawing reads.
    gl.backColor = vgGVariable.backColor;
    gl.entityColor = vgGVariable.entityColor;
    model.compareMode = compareMode;
}

// Null when the parent is not a VcView, so callers test the result.
VcView* VcCompareView::MainView() const {
    return dynamic_cast<VcView*>(GetParent());
}

// Finds the combined pane from whichever pane is asked. In a two-pane compare partnersLessOne is 0
// and there is none, so the mode commands are disabled there.
VcCompareView* VcCompareView::OverlayPane() {
    if (partnersLessOne == 0)
        return nullptr;
    if (overlay)
        return this;
    for (VcCompareView* p : partner)
        if (p && p->overlay)
            return p;
    return nullptr;
}

// The mode applies to the overlay pane, even when the command reached a side pane. The range test
// relies on VD_COMPARE_OVERLAY being the lowest mode and VD_COMPARE_PLAIN the highest.
void VcCompareView::SetCompareMode(short mode) {
    VcCompareView* pane = OverlayPane();
    if (!pane || mode < VD_COMPARE_OVERLAY || mode > VD_COMPARE_PLAIN)
        return;
    pane->compareMode = mode;
    pane->Invalidate();
}

void VcCompareView::CopyViewTo(VcCompareView* p) const {
    if (!p || p == this)
        return;
    // The partner's thread must stop before its view is overwritten, or it would draw with
    // half-changed values.
    p->gl.KillDrawThread();
    // The overlay has twice the pixels of the others for the same region.
    if (overlay || p->overlay) {
        // SCALE is model size per pixel here. A side pane at 3.0 sets the overlay to 1.5, and the
        // overlay at 1.5 sets a side pane back to 3.0, so copying back and forth does not drift.
        p->gl.view.EYE = gl.view.EYE;
        p->gl.view.ORG = gl.view.ORG;
        p->gl.view.UPVEC = gl.view.UPVEC;
        p->gl.view.SCALE = gl.view.SCALE * (overlay ? 2.0 : 0.5);
        return;
    }
    // The whole view is copied, but the pixel size belongs to the partner's own window and is put
    // back.
    const int width = p->gl.view.WIDTH, height = p->gl.view.HEIGHT;
    p->gl.view = gl.view;
    p->gl.view.WIDTH = width;
    p->gl.view.HEIGHT = height;
}

// Pushes this pane's view to its partners. They do not call Synchronise in turn, so there is no
// loop; an empty partner slot is skipped.
void VcCompareView::Synchronise() {
    for (VcCompareView* p : partner) {
        if (!p)
            continue;
        CopyViewTo(p);
        // The repaint wipes the tool's rubber drawing. The flag tells the tool not to invert it
        // once more, which would leave a stray shape.
        if (VcEH* eh = p->handlers.GetActiveEH())
            eh->redrawFlag = 1;
        p->Invalidate();
    }
}

// With ui set this is a query for the command's state and nothing is carried out; with ui null the
// command runs. Returning true ends the routing.
bool VcCompareView::OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) {
    auto modeCommand = [&](short mode) {
        const VcCompareView* pane = OverlayPane();
        if (ui) {
            ui->Enable(pane != nullptr);
            ui->SetCheck(pane && pane->compareMode == mode ? 1 : 0);
        } else {
            SetCompareMode(mode);
        }
        return true;
    };
    switch (id) {
    case ID_COMPARE_OVERLAY:
        return modeCommand(VD_COMPARE_OVERLAY);
    case ID_COMPARE_SECOND_ONLY:
        return modeCommand(VD_COMPARE_SECOND_ONLY);
    case ID_COMPARE_FIRST_ONLY:
        return modeCommand(VD_COMPARE_FIRST_ONLY);
    case ID_ZOOM_FIT:
        // This pane only: the partners follow at the next navigation.
        if (ui) {
            ui->Enable(true);
        } else {
            gl.KillDrawThread();
            model.SetMBox();
            gl.ZoomFit(0);
            Invalidate();
        }
        return true;
    default:
        break;
    }
    // The remaining commands belong to the main view; the pane answers them itself when it has no
    // such parent.
    if (VcView* main = MainView())
        return main->OnCmdMsg(id, ui);
    return VcView::OnCmdMsg(id, ui);
}

void VcCompareView::OnPaint(dvui::DvPaintStruct& ps) {
    // The mode reaches the model here, so SetCompareMode needs no more than a repaint.
    model.compareMode = compareMode;
    if (compareMode == VD_COMPARE_OVERLAY)
        gl.displayType = 1;
    VcView::OnPaint(ps);
}

void VcCompareView::OnLButtonDown(unsigned flags, dvui::DvPoint p) {
    VcView* main = MainView();
    if (main)
        main->comparePane = this;
    // The press that ends a zoom window zooms every pane.
    VcEH* eh = handlers.GetActiveEH();
    // Read before the base call, which may end the tool. A step other than 1 means the first
    // corner has been given, so this press is the second.
    const bool zooming = handlers.GetActiveEHType() == VD_EH_ZOOMWINDOW && eh && eh->step != 1;
    VcView::OnLButtonDown(flags, p);
    if (!zooming)
        return;
    // Once the zoom is done this pane may have another active tool; partners that differ are
    // switched to it before they receive the view.
    const short now = handlers.GetActiveEHType();
    for (VcCompareView* q : partner)
        if (q && q->handlers.GetActiveEHType() != now)
            q->handlers.ActivateEH(now, 1, 1, 0);
    Synchronise();
}

void VcCompareView::OnLButtonUp(unsigned flags, dvui::DvPoint p) {
    // Read before the base call, since the release may change the active tool.
    const bool navigating = IsNavigation(handlers.GetActiveEHType());
    VcView::OnLButtonUp(flags, p);
    if (navigating)
        Synchronise();
}

void VcCompareView::OnRButtonDown(unsigned flags, dvui::DvPoint p) {
    if (VcView* main = MainView())
        main->comparePane = this;
    dvp::DvDC* dc = GetWindowDC();
    // The handlers are called directly, not through VcView, and the pane then shows its own menu.
    // The dynamic tool uses the right button itself, so it gets no menu.
    handlers.OnRButtonDown(dc, flags, p);
    ReleaseWindowDC(dc);
    if (handlers.GetActiveEHType() != VD_EH_DYNAMIC)
        ShowPaneMenu(p);
}

void VcCompareView::OnRButtonUp(unsigned flags, dvui::DvPoint p) {
    dvp::DvDC* dc = GetWindowDC();
    handlers.OnRButtonUp(dc, flags, p);
    ReleaseWindowDC(dc);
    // A right drag of a navigation tool moved the view too.
    if (IsNavigation(handlers.GetActiveEHType()))
        Synchronise();
}

void VcCompareView::ShowPaneMenu(dvui::DvPoint p) {
    const std::vector<dvp::MenuResource> menu =
        dvp::LoadMenu(dvui::DvGetResourceModule(), partnersLessOne ? kThreePaneMenu : kTwoPaneMenu);
    PopupMenuRows(ContextMenuRows(menu, partnersLessOne == 0, false), p);
}

// ---- the entity comparison ------------------------------------------------------

short VgCompareFileEntities(VcFile* first, VcFile* second, VcGL* gl) {
    if (!first || !second)
        return 0;
    // The first document alone decides whether facets are compared.
    const bool facets = KindOf(first) == VD_KIND_FACET;
    const double tolerance = vgGVariable.tolerance;
    // Colours double as the record of the comparison, so the whole first document gets its colour
    // before matching starts. A match colour left by an earlier compare would otherwise exclude an
    // entity.
    ForVisible(first, [](VcEntity* a) {
        a->SetColor(VD_COMPARE_FIRST_COLOR);
        return true;
    });
    ForVisible(second, [&](VcEntity* b) {
        b->SetColor(VD_COMPARE_SECOND_COLOR);
        ForVisible(first, [&](VcEntity* a) {
            if (a->entType != b->entType)
                return true;
            if (facets) {
                // The facet lists mark their own triangles.
                b->IsSame(a, gl, tolerance, 0);
                return true;
            }
            // An entity of the first document that has its exact partner is not used twice. With
            // one line in the first and two equal lines in the second, one of the two keeps the
            // second colour.
            if (a->attrib.color == VD_COMPARE_MATCH_COLOR)
                return true;
            const int32_t r = b->IsSame(a, gl, tolerance, 0);
            // A near match does not end the search: if b is near a1 and then equal to a2, b and a2
            // take the match colour and a1 stays near.
            if (r == 2) {
                a->SetColor(VD_COMPARE_NEAR_COLOR);
                b->SetColor(VD_COMPARE_NEAR_COLOR);
                return true;
            }
            if (r == 0) {
                a->SetColor(VD_COMPARE_MATCH_COLOR);
                b->SetColor(VD_COMPARE_MATCH_COLOR);
                // Ends the inner walk, so b pairs with one entity.
                return false;
            }
            return true;
        });
        return true;
    });
    return 0;
}

// ---- opening a compare ----------------------------------------------------------

VcCompareView* VgComparePaneOf(VcView* main, const VcFile* doc) {
    if (!main)
        return nullptr;
    // Tests the head document of each pane. The overlay holds both documents with the first at its
    // head, but pane 0 comes earlier and is the one returned for the first document.
    for (int i = 0; i < main->linkedCount && i < 3; ++i)
        if (auto* pane = dynamic_cast<VcCompareView*>(main->linkedViews[i]))
            if (FirstDocument(pane->model) == doc)
                return pane;
    return nullptr;
}

// Needs two documents in the main view and no linked views yet. Returns 1 when all panes stand, 0
// otherwise. The first document's kind sets the layout: three panes for 2D, two for 3D and facets.
short VgOpenCompareInView(VcView* main, const std::string& firstName,
                          const std::string& secondName) {
    if (!main || main->linkedCount != 0)
        return 0;
    auto* first = static_cast<VcFile*>(main->model.files.GetHead());
    VcFile* second = nullptr;
    if (unsigned int* at = main->model.files.FindIndex(1))
        second = static_cast<VcFile*>(main->model.files.GetAt(at));
    if (!first || !second)
        return 0;
    const short kind = KindOf(first);
    const bool threePanes = kind == VD_KIND_2D;
    if (!threePanes && kind != VD_KIND_3D && kind != VD_KIND_FACET)
        return 0;
    // Without an overlay pane the differences are shown by entity colours, set once on the
    // documents that the panes share.
    if (!threePanes)
        VgCompareFileEntities(first, second, &main->gl);

    // The panes get the same documents as the main view, so its drawing must have stopped before
    // they are set up.
    main->gl.KillDrawThread();
    const int count = threePanes ? 3 : 2;
    const std::string captions[3] = {firstName, secondName, firstName + " + " + secondName};
    VcCompareView* panes[3] = {};
    for (int i = 0; i < count; ++i) {
        auto* pane = new VcCompareView;
        pane->SetHost(&main->Host());
        // The size is provisional until the panes are laid out. A pane that fails here is not in
        // linkedViews yet, so it is deleted directly.
        if (!pane->CreateChild(main, {0, 0, 100, 100}, static_cast<unsigned>(i))) {
            delete pane;
            break;
        }
        pane->SetWindowText(captions[i].c_str());
        main->linkedViews[i] = pane;
        panes[i] = pane;
        pane->partnersLessOne = threePanes ? 1 : 0;
        const bool isOverlay = threePanes && i == 2;
        pane->overlay = isOverlay ? 1 : 0;
        pane->compareMode = isOverlay ? VD_COMPARE_OVERLAY : VD_COMPARE_PLAIN;
        pane->model.compareMode = pane->compareMode;
        // Pane 0 gets {first}, pane 1 {second} and pane 2 {first, second}.
        if (i != 1)
            pane->model.files.AddTail(first);
        if (i != 0)
            pane->model.files.AddTail(second);
        pane->model.fileType = first->fileType;
        pane->model.dimKind = kind;
        pane->model.pageCount = main->model.pageCount;
        pane->model.curPage = main->model.curPage;
        pane->gl.displayType = threePanes && !isOverlay ? 2 : 1;
        pane->gl.shadeFlag = 1;
        pane->OnInitialUpdate(0);
        // The box must be computed before InitData, which takes it as its argument.
        pane->model.SetMBox();
        pane->gl.view.InitData(pane->model.mbox);
    }
    // The loop stops at the first failure, so an empty last slot shows that some pane is missing.
    if (!panes[count - 1]) {
        // A pane could not be made: no half compare stays.
        for (int i = 0; i < count; ++i) {
            if (main->linkedViews[i])
                main->linkedViews[i]->DestroyWindow();
            main->linkedViews[i] = nullptr;
        }
        return 0;
    }
    // Each pane lists the others, which Synchronise and OverlayPane walk. With two panes one slot
    // is used.
    if (threePanes) {
        panes[0]->partner[0] = panes[1];
        panes[0]->partner[1] = panes[2];
        panes[1]->partner[0] = panes[0];
        panes[1]->partner[1] = panes[2];
        panes[2]->partner[0] = panes[1];
        panes[2]->partner[1] = panes[0];
    } else {
        panes[0]->partner[0] = panes[1];
        panes[1]->partner[0] = panes[0];
    }
    // The count is set once every pane and link is in place, and before the layout, so a failed
    // compare leaves it at 0.
    main->linkedCount = static_cast<short>(count);
    main->linkedLayout = 0;
    main->comparePane = panes[0];
    main->gl.displayType = panes[0]->gl.displayType;
    // The container lays the panes out in its window and fits each.
    main->ShowLinkedViewsSplit();
    main->Invalidate();
    return 1;
}
