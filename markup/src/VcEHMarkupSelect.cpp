/*
 * Selects markup with the mouse, drags it whole or by a grip, edits it in a dialog on a double
 * click, and recolours, resizes or deletes what is selected. A press picks through the base class,
 * copies the chosen record into selection and sets moveMode; mouse moves draw an inverting
 * outline; the release writes the change into the entities. A finished drag flags the markup as
 * changed, sends a command when commands are on, and adds an undo entry if there is an undo list.
 * The outline code depends on redrawFlag being 0 exactly while an outline is on the screen, so
 * that outline has to be erased before the selection or dragPoint changes.
 */
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvTypes.h"

#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcModel.h"
#include "corvane/VcUndoList.h"
#include "corvane/VgGVariable.h"

#include "dvui/DvWnd.h"
#include "handlerkit/VcEHDB.h"
#include "redpen/VcEHMarkup.h"
#include "redpen/VcEHMarkupPick.h"
#include "redpen/VcMarkupDialogs.h"
#include "redpen/VcMarkupHyperLink.h"
#include "redpen/VcMarkupPolyLine.h"
#include "redpen/VcMarkupText.h"
#include "MarkupCommand.h"
#include "MarkupTools.h"

using namespace redpen::detail;

namespace {

// OnLButtonDown is the one caller that may ask this of an empty list, and it tests the result for
// null. The others check the size of the list first.
VcPickMarkup* First(VcList& list) {
    return static_cast<VcPickMarkup*>(list.GetHead());
}

void MarkChanged(VcModel* model, VcMarkupFile* file) {
    if (file)
        file->changed = 1;
    if (model && model->markup)
        model->markup->changed = 1;
}

VcTMat Translation(const VcPoint3D& offset) {
    VcTMat t;
    t.Identify();
    t.Translate(offset.x, offset.y, offset.z);
    return t;
}

// Twenty significant digits are more than the 17 a double needs to be read back unchanged, and
// to_chars ignores the locale, so the decimal sign is a point everywhere. Infinity and NaN are
// written as 0.
std::string Number(double v) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, std::isfinite(v) ? v : 0.0,
                                   std::chars_format::general, 20);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

VcPoint3D BoxCentre(VcEntity* e) {
    VcMinMax box;
    e->GetMBox(&box);
    // A minimum above the maximum marks a box that was never filled; averaging it would give a
    // meaningless centre.
    if (box.min.x > box.max.x)
        return VcPoint3D();
    return (box.min + box.max) * 0.5;
}

} // namespace

VcEHMarkupSelect::VcEHMarkupSelect(VcEHDB* table) : VcEHMarkupPick(table, VD_MRK_EH_SELECT, 0) {
    // Before the first press the step is -1, which makes OnMouseMove ignore drags that began
    // elsewhere.
    step = -1;
}

VcEHMarkupSelect::VcEHMarkupSelect() : VcEHMarkupPick(nullptr, VD_MRK_EH_SELECT, 0) {
    step = -1;
}

// Frees the records only. The entities are not touched, so their selected bit is not cleared here
// as ClearSelection would do.
VcEHMarkupSelect::~VcEHMarkupSelect() {
    VgForEach<VcPickMarkup>(selection, [](VcPickMarkup* r) { delete r; });
    selection.RemoveAll();
}

// Stores its own copy, because the record passed in belongs to pickList and is freed by
// FreePickList. It does not look for duplicates; OnLButtonDown does that before calling.
void VcEHMarkupSelect::Select(const VcPickMarkup& pick) {
    if (!pick.entity)
        return;
    pick.entity->visible |= VD_MRK_SELECTED;
    selection.AddTail(new VcPickMarkup(pick));
}

// With keepShown, an entity still marked as selected gets visible set to plain 1. Otherwise only
// the selected bit is removed and the rest of the byte stays, so an entity that was hidden
// meanwhile is not brought back.
void VcEHMarkupSelect::ClearSelection(bool keepShown) {
    VgForEach<VcPickMarkup>(selection, [&](VcPickMarkup* r) {
        if (r->entity) {
            if (keepShown && (r->entity->visible & VD_MRK_SELECTED))
                r->entity->visible = 1;
            else
                r->entity->visible &= static_cast<uint8_t>(~VD_MRK_SELECTED);
        }
        delete r;
    });
    selection.RemoveAll();
}

void VcEHMarkupSelect::RedrawFromWindow() {
    if (!db)
        return;
    dvp::DvDC* dc = db->GetDC();
    if (dc)
        DrawImageBuffer(dc);
    db->ReleaseDC(dc);
}

short VcEHMarkupSelect::Activated(dvp::DvDC* dc) {
    // The outline has to go first: DrawRubber returns at once on an empty selection, so after
    // ClearSelection it could no longer be erased.
    if (redrawFlag == 0)
        DrawRubber(dc, 1);
    redrawFlag = 1;
    ClearSelection(false);
    return 0;
}

short VcEHMarkupSelect::Deactivated(dvp::DvDC* dc) {
    if (redrawFlag == 0)
        DrawRubber(dc, 1);
    redrawFlag = 1;
    // Noted before the selection is emptied, so that the window is repainted only if something was
    // highlighted.
    const bool had = !selection.IsEmpty();
    ClearSelection(true);
    if (had && db && db->viewWnd)
        RedrawFromWindow();
    return 0;
}

short VcEHMarkupSelect::OnRButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 1;
}

// Turns the view to the direction from which the markup was made, and centres it on the markup. It
// changes gl->view without drawing; the repaint is up to the caller.
void VcEHMarkupSelect::ShowMarkupView(VcEntity* e) {
    VcGL* gl = GetGL();
    if (!gl || !e || !e->viewRecord)
        return;
    const VS_DBINFO& R = *e->viewRecord;
    VcWindowControl& now = gl->view;
    const VcPoint3D d = now.EYE - now.ORG, rd = R.eye - R.org;
    // Eye and origin in one place give no direction to normalise, and initScale divides below.
    if (d.GetLength() < 1e-12 || rd.GetLength() < 1e-12 || R.initScale == 0.0)
        return;
    const VcPoint3D n = Unit(d), rn = Unit(rd);
    // When the view already looks along the recorded direction nothing changes, not even the
    // scale.
    if (n == rn)
        return;
    VcWindowControl W = now;
    // The recorded zoom is taken relative to its own initial scale and applied to the present one:
    // scale 3 with initScale 1.5 is a factor of 2, which with INITSCALE 0.5 gives SCALE 1 and
    // FITSCALE 0.8.
    W.SCALE = R.scale / R.initScale * now.INITSCALE;
    W.FITSCALE = 0.8 * W.SCALE;
    W.EYEFACTOR = R.eyeFactor;
    W.UPVEC = R.upVec;
    W.ORG = BoxCentre(e);
    // Uses the EYEFACTOR and ORG set just above, so those assignments have to come first.
    W.EYE = W.ORG + rn * (W.EYEFACTOR * W.CLIPDIST);
    gl->WaitUntilDrawThread();
    gl->view = W;
    if (CommandsOn()) {
        std::string text = "SetView";
        for (double v : {W.SCALE, W.INITSCALE, W.FITSCALE, W.EYE.x, W.EYE.y, W.EYE.z, W.ORG.x,
                         W.ORG.y, W.ORG.z, W.UPVEC.x, W.UPVEC.y, W.UPVEC.z})
            text += " " + Number(v);
        redpen::detail::SendCommand(db, text);
    }
}

// A plain click selects just the markup hit, and a Shift click adds to the selection without ever
// removing from it. A click on nothing clears the selection unless Shift is held. What is then
// selected is made ready for a drag: moveMode 1 moves it whole, 0 moves the grip in gripIndex.
short VcEHMarkupSelect::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint pt) {
    VcGL* gl = GetGL();
    if (!gl)
        return 1;
    step = 1;
    bool newly = true;
    const VcPickMarkup* head = First(selection);
    // Where markups overlap, the first selected one is preferred, so pressing on it again to drag
    // it does not switch to a neighbour that lies nearer.
    const int64_t preferred = head && head->entity ? int64_t(head->entity->GetID()) : -1;
    VcPickMarkup* pick = SelectPickEntity(dc, pt, pt, preferred);
    VcEntity* E = pick ? pick->entity : nullptr;
    const bool shift = (flags & dvui::MK_SHIFT) != 0;
    if (pick && shift) {
        bool already = false;
        VgForEach<VcPickMarkup>(selection, [&](VcPickMarkup* r) { already |= r->entity == E; });
        if (already)
            newly = false;
        else
            Select(*pick);
    } else if (pick) {
        // Checked before ClearSelection empties the list. newly later decides whether the view may
        // turn.
        VgForEach<VcPickMarkup>(selection, [&](VcPickMarkup* r) {
            if (r->entity == E)
                newly = false;
        });
        ClearSelection(false);
        Select(*pick);
    } else if (!shift) {
        const bool had = !selection.IsEmpty();
        ClearSelection(true);
        if (had)
            DrawImageBuffer(dc);
        redrawFlag = 1;
    }
    // pick dangles from here on. E stays usable, since it points at the entity and not at the
    // record.
    FreePickList();

    // Drags stay at the depth of what they move: the work plane is laid
    // through it, parallel to the screen.
    auto origin = [&](const VcPoint3D& through) {
        VcPoint3D on = through;
        gl->SetParallWorkPlaneByPoint(on);
        VcPoint3D p;
        if (gl->GetVDCPointOnWorkPlane(pt.x, pt.y, &p) != 0)
            p = gl->view.DC2GC(pt.x, pt.y);
        return p;
    };
    if (selection.GetSize() == 1) {
        VcEntity* only = First(selection)->entity;
        moveMode = 1;
        VcPoint3D depth = BoxCentre(only);
        if (E) {
            VcPoint3D at = gl->view.DC2GC(pt.x, pt.y);
            auto* markup = dynamic_cast<VcMarkupEnt*>(E);
            gripIndex = 0;
            // A status of 0 from GetSelectStatus counts as a grip hit, with its number in
            // gripIndex; anything else, or an entity that is not a VcMarkupEnt, means the whole
            // markup moves.
            moveMode = markup && markup->GetSelectStatus(gl, &at, &gripIndex) == 0 ? 0 : 1;
            // Only a first selection turns the view. Otherwise the press that starts a drag on a
            // selected markup would swing the picture under the mouse.
            if (E->viewRecord && newly) {
                ShowMarkupView(E);
                depth = BoxCentre(E);
            }
            if (moveMode == 0) {
                // The circle is tested first because it is also a polyline: as such it would give
                // one of the points approximating it instead of its centre.
                if (auto* circle = dynamic_cast<VcMarkupCircle*>(E))
                    depth = circle->centre;
                else if (auto* poly = dynamic_cast<VcMarkupPolyLine*>(E);
                         poly && gripIndex >= 0 && gripIndex < poly->count)
                    depth = poly->points[gripIndex];
            }
        }
        // Comes after ShowMarkupView, because the work plane and the pixel conversion depend on
        // the view in force.
        firstPoint = origin(depth);
        DrawImageBuffer(dc);
        redrawFlag = 1;
    } else if (selection.GetSize() > 1) {
        firstPoint = origin(BoxCentre(First(selection)->entity));
        moveMode = 1;
        DrawImageBuffer(dc);
        redrawFlag = 1;
    } else {
        firstPoint = gl->view.DC2GC(pt.x, pt.y);
    }
    // firstPoint stays at the start of the drag, dragPoint follows the mouse, and pressPoint
    // remembers where the outline was last drawn.
    dragPoint = pressPoint = firstPoint;
    return 0;
}

short VcEHMarkupSelect::OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint pt) {
    if (flags == 0 || step == -1)
        return 0;
    if (!(flags & dvui::MK_LBUTTON))
        return VcEHMarkupPick::OnMouseMove(dc, flags, pt);
    VcGL* gl = GetGL();
    if (!gl || selection.IsEmpty())
        return 0;
    // Step 2 marks a real drag. OnLButtonUp commits nothing without it, so a simple click leaves
    // the markup as it was.
    step = 2;
    gl->GetVDCPointOnWorkPlane(pt.x, pt.y, &dragPoint);
    DrawRubber(dc, 0);
    return 0;
}

// Inverting the same pixels twice restores them, so drawing an outline again erases it. Moving to
// A draws A; moving on to B draws A again, which removes it, and then B. With erase set, only the
// figure at dragPoint is drawn, which removes B. The flag ends as 0 in either case, so a caller
// that erases sets it back to 1 itself.
short VcEHMarkupSelect::DrawRubber(dvp::DvDC* dc, short erase) {
    VcGL* gl = GetGL();
    if (!gl || !dc || selection.IsEmpty())
        return 0;
    VcEntity* E = First(selection)->entity;
    const short kind = E ? E->GetEntType() : 0;
    auto figure = [&](const VcPoint3D& at) {
        if (moveMode == 1) {
            const VcPoint3D offset = at - firstPoint;
            // The entities themselves are moved, drawn as a box and moved back by the opposite
            // offset, so each one is in its old place again before the next is handled.
            VcTMat there = Translation(offset), back = Translation(VcPoint3D() - offset);
            DrawOnDC on(gl, dc);
            const uint8_t keptLock = gl->highlightLock;
            VgForEach<VcPickMarkup>(selection, [&](VcPickMarkup* r) {
                auto* m = dynamic_cast<VcMarkupEnt*>(r->entity);
                if (!m)
                    return;
                m->Transform(there);
                // The selected bit and the highlight lock are off just for this drawing, and both
                // are put back afterwards.
                m->visible &= static_cast<uint8_t>(~VD_MRK_SELECTED);
                // The context's pens, drawn inverting: the old outline goes
                // when it is drawn again.
                dc->SetROP2(dvp::DV_R2_NOT);
                gl->highlightLock = 0;
                m->DrawBox(gl);
                m->Transform(back);
                m->visible |= VD_MRK_SELECTED;
            });
            gl->highlightLock = keptLock;
            dc->SetROP2(dvp::DV_R2_COPYPEN);
            return;
        }
        InvertPen pen(dc);
        const dvui::DvPoint P = ToPixel(gl->view.GC2DC(const_cast<VcPoint3D&>(at)));
        if (kind == VD_MRK_LINE || kind == VD_MRK_LEADER) {
            auto* poly = dynamic_cast<VcMarkupPolyLine*>(E);
            if (!poly || gripIndex < 0 || gripIndex >= poly->count)
                return;
            // A grip at either end has one neighbour, the others have two: of four points, grip 0
            // draws one line to point 1, and grip 2 draws lines to points 1 and 3.
            if (gripIndex > 0)
                pen.Line(ToPixel(gl->view.GC2DC(poly->points[gripIndex - 1])), P);
            if (gripIndex < poly->count - 1)
                pen.Line(ToPixel(gl->view.GC2DC(poly->points[gripIndex + 1])), P);
        } else if (kind == VD_MRK_CIRCLE) {
            auto* circle = dynamic_cast<VcMarkupCircle*>(E);
            if (!circle)
                return;
            const dvui::DvPoint c = ToPixel(gl->view.GC2DC(circle->centre));
            pen.Circle(c, static_cast<int>(std::hypot(P.x - c.x, P.y - c.y)));
        } else if (kind == VD_MRK_RECT) {
            auto* poly = dynamic_cast<VcMarkupPolyLine*>(E);
            if (!poly || poly->count < 3)
                return;
            dvui::DvPoint v0 = ToPixel(gl->view.GC2DC(poly->points[0]));
            dvui::DvPoint v2 = ToPixel(gl->view.GC2DC(poly->points[2]));
            // Points 0 and 2 are opposite corners and define the rectangle; point 4 repeats point
            // 0. A grip on corner 1 or 3 moves one coordinate of each: with v0 (10, 10) and v2
            // (50, 40), dragging corner 1 to (60, 5) gives v0 (10, 5) and v2 (60, 40).
            if (gripIndex == 0 || gripIndex == 4)
                v0 = P;
            else if (gripIndex == 1)
                v2.x = P.x, v0.y = P.y;
            else if (gripIndex == 2)
                v2 = P;
            else if (gripIndex == 3)
                v0.x = P.x, v2.y = P.y;
            const dvui::DvPoint r[4] = {v0, {v2.x, v0.y}, v2, {v0.x, v2.y}};
            pen.Polyline(r, 4, true);
        }
    };
    if (redrawFlag == 0 && erase == 0)
        figure(pressPoint);
    figure(dragPoint);
    pressPoint = dragPoint;
    redrawFlag = 0;
    return 0;
}

// Commits the drag in one of four ways: a move of the whole selection, a new circle radius, one
// moved point of a line or leader, or a reshaped rectangle.
short VcEHMarkupSelect::OnLButtonUp(dvp::DvDC* dc, unsigned, dvui::DvPoint pt) {
    VcGL* gl = GetGL();
    VcModel* model = GetModel();
    if (step != 2 || !gl || selection.IsEmpty()) {
        if (step == 2)
            step = 1;
        return 0;
    }
    step = 1;
    // Must run before dragPoint is replaced below, because it erases the outline by drawing it
    // again at that very point.
    if (redrawFlag == 0)
        DrawRubber(dc, 1);
    VcPoint3D drag;
    if (gl->GetVDCPointOnWorkPlane(pt.x, pt.y, &drag) != 0)
        drag = dragPoint;
    dragPoint = drag;
    // The entities are about to change, and the draw thread must not be reading them meanwhile.
    gl->WaitUntilDrawThread();
    VcEntity* E = First(selection)->entity;
    VcUndoList* undo = model ? model->undoList : nullptr;
    const std::string id = E ? IdToken(E->GetID()) : "0.";
    if (moveMode == 1) {
        VcPoint3D offset = drag - firstPoint;
        VcTMat T = Translation(offset);
        VcList moved;
        VgForEach<VcPickMarkup>(selection, [&](VcPickMarkup* r) {
            if (!r->entity)
                return;
            MarkChanged(model, r->file);
            r->entity->Transform(T);
            moved.AddTail(r->entity);
            if (CommandsOn())
                redpen::detail::SendCommand(db, Command("MOVE")
                                                    .Text(IdToken(r->entity->GetID()))
                                                    .Point(drag)
                                                    .Point(firstPoint)
                                                    .Done()
                                                    .GetString());
        });
        // The whole selection shares one undo entry with one offset, while the commands above go
        // out one for each entity.
        if (!moved.IsEmpty() && undo)
            undo->AddUndoMoveList(&moved, &offset);
    } else if (auto* poly = dynamic_cast<VcMarkupPolyLine*>(E)) {
        const short kind = E->GetEntType();
        if (kind == VD_MRK_CIRCLE) {
            auto* circle = static_cast<VcMarkupCircle*>(poly);
            const double r = drag || circle->centre;
            // Undo receives the difference, not the old radius: going from 5 to 8 stores 3.
            double delta = r - circle->radius;
            circle->radius = r;
            // The points approximating the circle and its box both derive from the radius, so they
            // are rebuilt in this order after it changes.
            circle->MakeAproxPoly(VD_MRK_CIRCLE_TOLERANCE);
            circle->SetMBox();
            MarkChanged(model, First(selection)->file);
            if (CommandsOn())
                redpen::detail::SendCommand(
                    db, Command("MODIFY_CIRCLE").Text(id).Real(r).Done().GetString());
            if (undo)
                undo->AddUndoModifyCircle(E, &delta);
        } else if ((kind == VD_MRK_LINE || kind == VD_MRK_LEADER) && gripIndex >= 0 &&
                   gripIndex < poly->count) {
            // Taken before the point is overwritten. A point at (2, 0, 0) dragged to (5, 1, 0)
            // gives (3, 1, 0).
            VcPoint3D delta = drag - poly->points[gripIndex];
            poly->points[gripIndex] = drag;
            poly->SetMBox();
            MarkChanged(model, First(selection)->file);
            if (undo)
                undo->AddUndoModifyPolyLine(E, &delta, gripIndex);
            if (CommandsOn())
                redpen::detail::SendCommand(
                    db,
                    Command("MODIFY_LINE").Text(id).Point(drag).Real(gripIndex).Done().GetString());
        } else if (kind == VD_MRK_RECT && poly->count == 5) {
            const dvui::DvPoint P = ToPixel(gl->view.GC2DC(drag));
            dvui::DvPoint v0 = ToPixel(gl->view.GC2DC(poly->points[0]));
            dvui::DvPoint v2 = ToPixel(gl->view.GC2DC(poly->points[2]));
            if (gripIndex == 0 || gripIndex == 4)
                v0 = P;
            else if (gripIndex == 1)
                v2.x = P.x, v0.y = P.y;
            else if (gripIndex == 2)
                v2 = P;
            else if (gripIndex == 3)
                v0.x = P.x, v2.y = P.y;
            // The same corner rules as in DrawRubber, so the result matches the outline shown; the
            // fifth point repeats the first to close the figure.
            const dvui::DvPoint corners[5] = {v0, {v2.x, v0.y}, v2, {v0.x, v2.y}, v0};
            VcPoint3D fresh[5], deltas[5];
            bool onPlane = true;
            for (int i = 0; i < 5; ++i)
                onPlane &= gl->GetVDCPointOnWorkPlane(corners[i].x, corners[i].y, &fresh[i]) == 0;
            // All five corners have to land on the work plane before any is written. If one fails,
            // the rectangle keeps its old shape and is neither flagged nor sent.
            if (onPlane) {
                Command c("MODIFY_RECT");
                c.Text(id);
                for (int i = 0; i < 5; ++i) {
                    deltas[i] = fresh[i] - poly->points[i];
                    poly->points[i] = fresh[i];
                    c.Point(fresh[i]);
                }
                poly->SetMBox();
                MarkChanged(model, First(selection)->file);
                if (CommandsOn())
                    redpen::detail::SendCommand(db, c.Done().GetString());
                if (undo)
                    undo->AddUndoModifyRect(E, deltas);
            }
        }
    }
    DrawImageBuffer(dc);
    redrawFlag = 1;
    if (model) {
        VcMinMax box;
        box.InitValue();
        model->GetMBox(&box);
        gl->view.SetVCFromMinMaxBox(&box);
    }
    return 0;
}

// Edits the markup when exactly one is selected: a text or a hyperlink opens its dialog, other
// kinds do nothing.
short VcEHMarkupSelect::OnLButtonDblClk(dvp::DvDC*, unsigned, dvui::DvPoint) {
    if (selection.GetSize() != 1)
        return 0;
    VcGL* gl = GetGL();
    if (!gl)
        return 1;
    VcPickMarkup& pick = *First(selection);
    VcModel* model = GetModel();
    dvui::DvWnd* parent = db ? db->viewWnd : nullptr;
    if (auto* text = dynamic_cast<VcMarkupText*>(pick.entity)) {
        // The placing tool reads this same dialog object, so the values loaded here, even if the
        // user then cancels, are what the next placed text starts from.
        VcMarkupTextDlg& dialog = VcEHMarkup::TextDlg();
        dialog.font = text->font;
        dialog.text = text->text;
        dialog.table = db;
        // The tolerance recorded with the text is preferred, so its height stays tied to the view
        // it was made in and not to the present zoom.
        const double t = text->viewRecord ? text->viewRecord->tolerance : gl->GetCurWinDrawTol();
        if (dialog.DoModal(parent) != dvp::IDOK)
            return 0;
        gl->WaitUntilDrawThread();
        text->font = dialog.font;
        text->text = dialog.text;
        text->textHeight = dialog.font.height * t;
        // The box is laid out anew from its first corner with the size the dialog now gives. A
        // corner that cannot be projected keeps its former place.
        const dvui::DvPoint d = ToPixel(gl->view.GC2DC(text->corners[0]));
        const int w = dialog.layout[2], h = dialog.layout[1];
        const dvui::DvPoint at[4] = {d, {d.x + w, d.y}, {d.x + w, d.y + h}, {d.x, d.y + h}};
        for (int i = 0; i < 4; ++i) {
            VcPoint3D p;
            if (gl->GetVDCPointOnWorkPlane(at[i].x, at[i].y, &p) == 0)
                text->corners[i] = p;
        }
        text->SetMBox();
        // An edit is a change the markup file must keep.
        MarkChanged(model, pick.file);
        if (parent)
            parent->Invalidate(true);
        if (CommandsOn()) {
            Command c("MODIFY_TEXT");
            c.Text(IdToken(text->GetID()));
            for (const VcPoint3D& q : text->corners)
                c.Point(q);
            c.Font(text->font, true).Real(text->textHeight);
            // The text itself goes last, after the id, four corners, font and height.
            redpen::detail::SendCommand(db, std::string(c.Done().GetString()) + text->text);
        }
        return 0;
    }
    if (auto* link = dynamic_cast<VcMarkupHyperLink*>(pick.entity)) {
        VcMarkupHyperLinkDlg& dialog = VcEHMarkup::HyperDlg();
        dialog.name = link->name;
        dialog.note = link->note;
        dialog.kind = link->kind;
        dialog.target = link->target;
        dialog.parameters = link->parameters;
        dialog.iconPath = link->iconPath;
        dialog.table = db;
        dialog.mode = 1;
        const int answer = dialog.DoModal(parent);
        // Reset before the answer is looked at, so a cancelled dialog does not leave the shared
        // object in mode 1 for the next user.
        dialog.mode = 0;
        if (answer != dvp::IDOK)
            return 0;
        gl->WaitUntilDrawThread();
        VS_FONTINFO font = vgGVariable.markupTextFont;
        link->Modify(dialog.name, dialog.note, dialog.kind, dialog.target, dialog.parameters,
                     dialog.iconPath, gl->GetCurWinDrawTol() * font.height, font);
        MarkChanged(model, pick.file);
        RedrawFromWindow();
        return 0;
    }
    return 0;
}

namespace {

// Every selected markup changed by change (its attributes given and set
// back), each change kept by its markup file and sent as the command the
// verb and value make.
template <class Change, class Value>
void ChangeEach(VcEHMarkupSelect& tool, const char* verb, Change change, Value value) {
    VcModel* model = tool.GetModel();
    if (tool.GetGL())
        tool.GetGL()->WaitUntilDrawThread();
    VgForEach<VcPickMarkup>(tool.selection, [&](VcPickMarkup* r) {
        if (!r->entity)
            return;
        // Changes a copy of the present attributes, so everything the callback does not set is
        // carried over unchanged.
        VS_ATTRIB a = r->entity->attrib;
        change(a);
        r->entity->SetAttrib(a);
        // A new colour or width is a change the markup file must keep.
        MarkChanged(model, r->file);
        if (CommandsOn()) {
            Command c(verb);
            c.Text(IdToken(r->entity->GetID()));
            // Adds the value after the id, which makes it the second argument of the command.
            value(c);
            redpen::detail::SendCommand(tool.db, c.Done().GetString());
        }
    });
}

} // namespace

short VcEHMarkupSelect::SetMarkupColor() {
    // The global colour is read as each entity is handled, once for the attribute and once for the
    // command.
    ChangeEach(
        *this, "SET_COLOR", [](VS_ATTRIB& a) { a.color = vgGVariable.markupColor; },
        [](Command& c) { c.Int(vgGVariable.markupColor); });
    RedrawFromWindow();
    redrawFlag = 1;
    return 0;
}

short VcEHMarkupSelect::SetMarkupWidth() {
    ChangeEach(
        *this, "SET_WIDTH", [](VS_ATTRIB& a) { a.width = vgGVariable.markupWidth; },
        [](Command& c) { c.Real(vgGVariable.markupWidth); });
    RedrawFromWindow();
    redrawFlag = 1;
    return 0;
}

// Hides each selected markup and offers them all to the undo list as one entry. The records are
// freed, but the entities live on in hidden form. ClearSelection is not needed, since HideMarkup
// sets visible to 0 and the selected bit goes with it.
short VcEHMarkupSelect::DeleteEntity() {
    VcModel* model = GetModel();
    if (GetGL())
        GetGL()->WaitUntilDrawThread();
    VcList deleted;
    VgForEach<VcPickMarkup>(selection, [&](VcPickMarkup* r) {
        if (r->entity) {
            // Reads the file and layer from the record, so it has to come before the record is
            // deleted.
            HideMarkup(*r);
            deleted.AddTail(r->entity);
        }
        delete r;
    });
    selection.RemoveAll();
    if (db)
        db->markupListChanged = 1;
    if (!deleted.IsEmpty() && model && model->undoList)
        model->undoList->AddUndoDeleteList(&deleted);
    RedrawFromWindow();
    redrawFlag = 1;
    return 0;
}
