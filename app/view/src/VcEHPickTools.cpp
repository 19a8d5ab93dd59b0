/*
 * Turns clicks in a view into hidden entities, rectangle corners, and section planes or fences.
 * Apart from the hide tool, each tool is a small state machine in which step says what the next
 * click means, while firstPoint and secondPoint hold the ends of the rubber shape. The section
 * tool collects points according to its mode, writes the resulting plane or fence into the view's
 * gl state, and then asks the section window, if there is one, to cut. Degenerate input, such as
 * coincident points, leaves the previous plane in place.
 */
#include "VcEHPickTools.h"

#include <QtWidgets/QApplication>

#include <cmath>
#include <charconv>
#include <string>

#include "dvpaint/DvPaint.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcString.h"
#include "corvane/VgGVariable.h"

#include "VcEHMeasure.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewToolWindows.h"
#include "VcWaitCursor.h"

namespace {

// Once this many fence points are stored, Click ignores further ones.
constexpr int kFenceMost = 50;
// Tolerance per axis in model coordinates, used to reject picks too close together to define a
// line or a plane.
constexpr double kSamePoint = 1e-7;

// A zero vector comes back as zero instead of being divided by its length. ApplyPlane relies on
// that: it reads a zero normal as "no plane". (0,3,4) becomes (0,0.6,0.8).
VcPoint3D Unit(const VcPoint3D& v) {
    const double n = v.GetLength();
    return n > 0.0 ? v / n : VcPoint3D(0, 0, 0);
}

// Each axis is tested on its own, so the tolerance region is a cube: points that differ by 0.9e-7
// on all three axes still match, although they are about 1.56e-7 apart.
bool Same(const VcPoint3D& a, const VcPoint3D& b) {
    return std::fabs(a.x - b.x) <= kSamePoint && std::fabs(a.y - b.y) <= kSamePoint &&
           std::fabs(a.z - b.z) <= kSamePoint;
}

std::string Number(double v) {
    char text[64];
    // Twenty significant digits with trailing zeros dropped, whatever the locale: 12 gives "12",
    // 0.1 gives "0.10000000000000000555". to_chars writes no terminating zero, so the string must
    // be built from the end pointer.
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 20);
    return std::string(text, end.ptr);
}

std::string BaseName(const char* path) {
    std::string p = path ? path : "";
    // Either separator counts, whichever comes last. "d/gear.prt" gives "gear.prt", a name without
    // a separator is returned whole, and a path that ends in a separator gives an empty name.
    const auto slash = p.find_last_of("/\\");
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

} // namespace

std::string VgPickHideCommand(int kind, double id, const char* path) {
    const std::string file = "[" + BaseName(path) + "] ";
    if (kind == 1)
        return "HideFile " + Number(id) + file;
    // Any kind other than 1 ends here. Id 5 with path "d/a.prt" gives "PickHide HIDE 5 0 [a.prt]
    // ", including the trailing space.
    return "PickHide HIDE " + Number(id) + " " + Number(0) + " " + file;
}

// ---- pick and hide ----

VcEHPickHide::VcEHPickHide(VcEHDB* table) : VcEHPick(table, VD_EH_PICKHIDE, VD_RUBBER_NONE) {}

short VcEHPickHide::OnLButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    VcView* view = VgToolView(*this);
    VcPickEntity* pick = SelectPickEntity(dc, p, p);
    if (pick && pick->entity) {
        // Clears bit 0 alone so that the other bits of visible survive: 3 becomes 2.
        pick->entity->visible &= static_cast<uint8_t>(~1u);
        if (view) {
            view->Host().EntitiesPicked(pick->entity, pick->subEntity, false);
            view->entitiesHidden = 1;
            if (vgGVariable.collaboration) {
                // The peers get the command's text, not the string object.
                std::string command = VgPickHideCommand(
                    0, pick->entity->GetID(), pick->file ? pick->file->path.GetString() : nullptr);
                // The message carries a pointer into command's buffer, so command has to stay
                // alive and unchanged until SendMessage returns. cbData leaves out the terminating
                // zero; a reader has to go by the length.
                dvui::DvCopyData data;
                data.dwData = VD_COPYDATA_COMMAND;
                data.cbData = static_cast<decltype(data.cbData)>(command.size());
                data.lpData = command.data();
                view->SendMessage(dvui::WM_COPYDATA, 0, reinterpret_cast<dvui::LPARAM>(&data));
            }
        }
    }
    // The redraw is requested even when nothing was hit. The return value depends on the pick
    // record alone, so a record without an entity still gives 0.
    if (view) {
        VcWaitCursor wait;
        view->Invalidate();
    }
    return pick ? 0 : 1;
}

// ---- the rectangle's corners ----

VcEHCoordinate::VcEHCoordinate(VcEHDB* table) : VcEH(table, VD_EH_COORDINATE, VD_RUBBER_RECT) {}

short VcEHCoordinate::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    // Step 1 waits for the first corner, 2 for the opposite one, and 3 means a finished rectangle
    // is on the screen.
    if (step == 3) {
        // The old rectangle leaves; the click starts the next one.
        EraseRubber(dc);
        step = 1;
    }
    if (step == 1) {
        // This class does not assign firstPoint itself; the second click relies on the base
        // handler for it.
        VcEH::OnLButtonDown(dc, flags, p);
        step = 2;
        return 0;
    }
    // The rubber band is erased before secondPoint changes, while the tool still holds the end it
    // was drawn with.
    EraseRubber(dc);
    secondPoint = DeviceToModel(p);
    DrawRubber(dc, firstPoint, secondPoint);
    redrawFlag = 0; // the rectangle stays on the screen
    // Corners keep the click order and are not sorted into minimum and maximum: clicks at (5,1)
    // and then (2,4) leave (5,1) in corners[0].
    corners[0] = firstPoint;
    corners[1] = secondPoint;
    ++rectangles;
    step = 3;
    return 0;
}

short VcEHCoordinate::OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    if (step == 3)
        return 1; // the finished rectangle stays; no rubber band
    return VcEH::OnMouseMove(dc, flags, p);
}

short VcEHCoordinate::OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    VcEH::OnRButtonDown(dc, flags, p);
    // The next left click begins a new rectangle. corners and rectangles keep the last finished
    // result.
    step = 1;
    return 0;
}

// ---- the section tool ----

VcEHSection::VcEHSection(VcEHDB* table) : VcEHPick(table, VD_EH_SECTION, VD_RUBBER_LINE) {}

// Null when there is no section window or the slot holds another type, so callers test the result
// before using it.
VcSectionDlg* VcEHSection::Window() const {
    return dynamic_cast<VcSectionDlg*>(VgToolWindowsOf(db).section);
}

// Puts the tool at the first click of the given mode and drops a half-drawn fence. points is left
// alone because the line and three-point modes overwrite the entries before reading them.
void VcEHSection::StartSection(short mode) {
    subMode = mode;
    step = 1;
    count = 0;
    fenceDev.clear();
    fenceModel.clear();
    redrawFlag = 1;
}

void VcEHSection::ApplyPlane(const VcPoint3D& n, const VcPoint3D& at) {
    VcView* view = VgToolView(*this);
    if (!view || n.GetLength() == 0.0)
        return;
    // The four numbers are the plane equation n.x*x + n.y*y + n.z*z + d = 0, with d chosen so that
    // the point lies on it. Normal (0,0,1) through (1,2,5) gives 0, 0, 1, -5. They must be stored
    // before Cut is called.
    double* plane = view->gl.sectionPlane;
    plane[0] = n.x;
    plane[1] = n.y;
    plane[2] = n.z;
    plane[3] = -(n * at);
    view->sectionOption3 = 1;
    if (VcSectionDlg* window = Window())
        window->Cut();
}

void VcEHSection::EndFence() {
    VcView* view = VgToolView(*this);
    // A fence needs at least two points. With fewer, the fence already in the gl context stays as
    // it is.
    if (!view || fenceDev.size() < 2)
        return;
    VcGL& gl = view->gl;
    // The context frees the records with new[]/delete as the window does.
    if (gl.sectionPolyDev) {
        delete[] gl.sectionPolyDev->points;
        delete gl.sectionPolyDev;
    }
    if (gl.sectionPolyModel) {
        delete[] gl.sectionPolyModel->points;
        delete gl.sectionPolyModel;
    }
    // One length serves both copies because the screen and model vectors are pushed, popped and
    // cleared together.
    const int n = int(fenceDev.size());
    gl.sectionPolyDev = new VS_POLYLINE{n, new VcPoint2D[size_t(n)]};
    gl.sectionPolyModel = new VS_3DPOLYLINE{n, new VcPoint3D[size_t(n)]};
    for (int i = 0; i < n; ++i) {
        gl.sectionPolyDev->points[i] = fenceDev[size_t(i)];
        gl.sectionPolyModel->points[i] = fenceModel[size_t(i)];
    }
    view->sectionOption3 = 1;
    fenceDev.clear();
    fenceModel.clear();
    if (VcSectionDlg* window = Window())
        window->Cut();
}

void VcEHSection::Click(dvp::DvDC* dc, dvui::DvPoint p) {
    VcView* view = VgToolView(*this);
    switch (subMode) {
    case VD_SECTION_ANGLE:
        if (VcSectionDlg* window = Window())
            window->SetAnglePlanePoint(DeviceToModel(p));
        break;
    case VD_SECTION_LINE: {
        const VcPoint3D at = DeviceToModel(p);
        // Any step other than 2 counts as the first click, which anchors the rubber line at both
        // ends.
        if (step != 2) {
            points[0] = firstPoint = secondPoint = at;
            redrawFlag = 1;
            step = 2;
            break;
        }
        EraseRubber(dc);
        // The step goes back before the length check, so a line of no length is dropped and the
        // next click starts afresh.
        step = 1;
        if (!view || Same(points[0], at))
            break;
        const VcWindowControl& w = view->gl.view;
        // The normal is perpendicular to both the viewing direction and the drawn line, so the
        // plane contains the two and is seen edge-on. With EYE - ORG = (0,0,1) and a line from
        // (0,0,0) to (2,0,0), the cross product is (0,-2,0) and the normal (0,-1,0).
        ApplyPlane(Unit((w.EYE - w.ORG) ^ (points[0] - at)), points[0]);
        break;
    }
    case VD_SECTION_POINTS: {
        VcPoint3D found[3];
        // A failed pick leaves the step unchanged, so the user can try the same point again.
        if (SelectPickPoint(dc, p, found, 1) != 0)
            break;
        // Steps 1, 2 and 3 map to indices 0, 1 and 2; any other value restarts at the first point.
        const int at = step < 1 || step > 3 ? 0 : step - 1;
        points[at] = found[0];
        if (at == 0) {
            firstPoint = secondPoint = found[0];
            redrawFlag = 1;
        }
        if (at < 2) {
            step = short(at + 2);
            break;
        }
        const dvui::DvPoint third = ModelToDevice(found[0]);
        thirdX = third.x;
        thirdY = third.y;
        step = 1;
        if (db)
            db->Refresh(0);
        redrawFlag = 1;
        // Coincident points define no plane. Three distinct points in a line pass this test, but
        // when their cross product is exactly zero ApplyPlane ignores it. Points (0,0,0), (1,0,0),
        // (0,1,0) give the normal (0,0,1).
        if (Same(points[0], points[1]) || Same(points[0], points[2]) || Same(points[1], points[2]))
            break;
        ApplyPlane(Unit((points[0] - points[1]) ^ (points[0] - points[2])), points[0]);
        break;
    }
    case VD_SECTION_FENCE: {
        if (int(fenceDev.size()) >= kFenceMost)
            break;
        fenceDev.emplace_back(p.x, p.y);
        fenceModel.push_back(DeviceToModel(p));
        firstPoint = secondPoint = fenceModel.back();
        redrawFlag = 1;
        count = int32_t(fenceDev.size());
        // Step runs one ahead of the count: it is 2 after the first point, which is how the double
        // click knows that a fence has begun.
        step = short(count + 1);
        break;
    }
    default:
        break;
    }
}

short VcEHSection::OnLButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    Click(dc, p);
    return 0;
}

short VcEHSection::OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    // In the line and three-point modes, or before anything has been started, the double click has
    // no section meaning and goes straight to the base class.
    if ((subMode != VD_SECTION_ANGLE && subMode != VD_SECTION_FENCE) || step == 1)
        return VcEHPick::OnLButtonDblClk(dc, flags, p);
    EraseRubber(dc);
    if (subMode == VD_SECTION_FENCE) {
        // The double click's first press added its point already: the
        // double click takes its place and ends the fence.
        if (!fenceDev.empty()) {
            fenceDev.pop_back();
            fenceModel.pop_back();
        }
        count = step - 2;
        Click(dc, p);
        EndFence();
    }
    count = 0;
    step = 1;
    return VcEHPick::OnLButtonDblClk(dc, flags, p);
}

short VcEHSection::OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    // Shift locks the line to the horizontal or vertical through its first point, whichever is
    // nearer in pixels; a tie goes to vertical. From (100,100), a cursor at (130,110) becomes
    // (130,100). The equality test means that Shift together with another key or button does not
    // lock.
    if (step >= 2 && flags == dvui::MK_SHIFT) {
        const dvui::DvPoint first = ModelToDevice(firstPoint);
        if (std::abs(p.x - first.x) <= std::abs(p.y - first.y))
            p.x = first.x;
        else
            p.y = first.y;
    }
    return VcEHPick::OnMouseMove(dc, flags, p);
}

// ---- the section window's two points ----

VcEHSectionPoint::VcEHSectionPoint(VcEHDB* table)
    : VcEHPick(table, VD_EH_SECTION_POINT, VD_RUBBER_LINE) {}

short VcEHSectionPoint::OnLButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    VcPoint3D found[3];
    if (SelectPickPoint(dc, p, found, 1) != 0)
        return 1;
    point = found[0];
    // Only step 2 stores the second point; any other step starts a new pair.
    const int at = step == 2 ? 1 : 0;
    picked[at] = point;
    // The two-point dialog receives both picks, numbered 1 and 2. The section window receives the
    // first pick only, as its angle plane point.
    if (forTwoPointMove) {
        if (VcTwoPointHost* two = VgToolWindowsOf(db).twoPointMove)
            two->SetPickedPoint(static_cast<short>(at + 1), point);
    } else if (at == 0) {
        if (auto* window = dynamic_cast<VcSectionDlg*>(VgToolWindowsOf(db).section))
            window->SetAnglePlanePoint(point);
    }
    HighLightPoint(dc, &point, 1, 1, 1);
    // The rubber line stays anchored at the first pick, also after the second one.
    firstPoint = secondPoint = picked[0];
    redrawFlag = 1;
    count = at + 1;
    step = at == 0 ? 2 : 1;
    return 0;
}

short VcEHSectionPoint::OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    // Abandons a half-finished pair, so the next click is a first point again.
    EraseRubber(dc);
    step = 1;
    return VcEHPick::OnLButtonDblClk(dc, flags, p);
}

short VcEHSectionPoint::OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    return VcEHPick::OnMouseMove(dc, flags, p);
}
