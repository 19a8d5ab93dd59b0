// The shape tools: line, circle, rectangle, leader, complex, cloud and free
// hand.
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcModel.h"

#include "dvui/DvWnd.h"
#include "handlerkit/VcEHDB.h"
#include "redpen/VcEHMarkup.h"
#include "redpen/VcMarkupCloud.h"
#include "redpen/VcMarkupGroup.h"
#include "redpen/VcMarkupPolyLine.h"
#include "MarkupCommand.h"
#include "MarkupCreate.h"
#include "MarkupTools.h"

using namespace redpen::detail;

namespace {

constexpr double kTurn = 6.283185307179586476925286766559;

std::vector<VcPoint3D> Points(const VcList& list) {
    std::vector<VcPoint3D> out;
    VgForEach<VcPoint3D>(const_cast<VcList&>(list), [&](VcPoint3D* p) { out.push_back(*p); });
    return out;
}

// The tool waits for a first point again.
short Restart(VcEHMarkup& tool) {
    tool.step = 1;
    tool.RemoveAllPnt();
    return 0;
}

// The clicks of the shapes of two points: true at the second click with
// both points taken, the shape then to be made; else false with what the
// click gives in *result. Where the second point must not snap (a rim, a
// corner), the snap is off between the clicks.
bool SecondOfTwo(VcEHMarkup& tool, dvp::DvDC* dc, unsigned flags, dvui::DvPoint p, bool secondSnaps,
                 short* result) {
    if (!tool.GetGL()) {
        *result = 1;
        return false;
    }
    if (tool.step == 2)
        tool.DrawRubber(dc, 1);
    const short picked = tool.VcEHMarkup::OnLButtonDown(dc, flags, p);
    *result = 0;
    if (tool.step != 2) {
        // A first point that could not be taken leaves the tool waiting.
        if (picked != 0) {
            *result = picked;
            return false;
        }
        tool.step = 2;
        if (!secondSnaps)
            tool.snapFlag = 0;
        return false;
    }
    if (!secondSnaps)
        tool.snapFlag = 1;
    if (tool.points.GetSize() < 2) {
        Restart(tool);
        return false;
    }
    return true;
}

} // namespace

// ---- line -----------------------------------------------------------------------

VcEHMarkupLine::VcEHMarkupLine(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {}

short VcEHMarkupLine::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    if (short result; !SecondOfTwo(*this, dc, flags, p, true, &result))
        return result;
    const std::vector<VcPoint3D> pts = Points(points);
    VcPoint3D a = pts[0], b = pts[1];
    auto* line = new VcMarkupPolyLine(&a, &b, StandardAttrib(), VD_MRK_LINE);
    Creation c("LINE", this, line);
    c.command.Point(a).Point(b);
    return c.Finish();
}

short VcEHMarkupLine::OnLButtonDblClk(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return GetGL() ? 0 : 1;
}

short VcEHMarkupLine::OnRButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 1;
}

// ---- circle ---------------------------------------------------------------------

VcEHMarkupCircle::VcEHMarkupCircle(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {}

short VcEHMarkupCircle::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    // The rim never snaps.
    if (short result; !SecondOfTwo(*this, dc, flags, p, false, &result))
        return result;
    const std::vector<VcPoint3D> pts = Points(points);
    VcPoint3D X, Y;
    ViewAxes(&X, &Y, nullptr);
    const double r = pts[1] || pts[0];
    auto* circle = new VcMarkupCircle(r, 0.0, kTurn, pts[0], X, Y, StandardAttrib());
    Creation c("CIRCLE", this, circle);
    c.command.Real(r).Point(pts[0]).Point(circle->xAxis).Point(circle->yAxis);
    return c.Finish();
}

// ---- rectangle ------------------------------------------------------------------

VcEHMarkupRect::VcEHMarkupRect(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {}

short VcEHMarkupRect::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    if (short result; !SecondOfTwo(*this, dc, flags, p, false, &result))
        return result;
    VcGL* gl = GetGL();
    const std::vector<VcPoint3D> pts = Points(points);
    const dvui::DvPoint a = ToPixel(Device(pts[0])), b = ToPixel(Device(pts[1]));
    const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const dvui::DvPoint corners[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    VcPoint3D model[5];
    for (int i = 0; i < 5; ++i)
        if (gl->GetVDCPointOnWorkPlane(corners[i].x, corners[i].y, &model[i]) != 0)
            return Restart(*this); // the plane runs along the line of sight
    VS_3DPOLYLINE outline{5, model};
    auto* rect = new VcMarkupPolyLine(&outline, StandardAttrib(), VD_MRK_RECT);
    Creation c("RECT", this, rect);
    for (const VcPoint3D& q : model)
        c.command.Point(q);
    return c.Finish();
}

short VcEHMarkupRect::OnLButtonDblClk(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 1;
}

short VcEHMarkupRect::OnRButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 1;
}

// ---- leader ---------------------------------------------------------------------

VcEHMarkupLeader::VcEHMarkupLeader(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {}

short VcEHMarkupLeader::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    if (!GetGL())
        return 1;
    if (step == 2)
        DrawRubber(dc, 1);
    VcEHMarkup::OnLButtonDown(dc, flags, p);
    if (!points.IsEmpty())
        step = 2;
    // What was on the screen comes back with the new point.
    if (step == 2)
        redrawFlag = 1;
    return 0;
}

short VcEHMarkupLeader::OnLButtonDblClk(dvp::DvDC* dc, unsigned, dvui::DvPoint) {
    VcGL* gl = GetGL();
    if (!gl || step == 1)
        return 1;
    if (points.IsEmpty()) {
        step = 1;
        return 0;
    }
    DrawRubber(dc, 1);
    auto* leader = new VcMarkupPolyLine(&points, StandardAttrib(), VD_MRK_LEADER);
    if (gl->workPlane) {
        VcPoint3D n;
        ViewAxes(nullptr, nullptr, &n);
        leader->normal = n;
    }
    leader->arrowMode = VD_MRK_ARROW_FIRST;
    Creation c("LEADER", this, leader);
    c.command.Int(leader->count);
    for (int i = 0; i < leader->count; ++i)
        c.command.Point(leader->points[i]);
    return c.Finish();
}

short VcEHMarkupLeader::OnRButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 1;
}

// ---- complex --------------------------------------------------------------------

VcEHMarkupComplex::VcEHMarkupComplex(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {}

short VcEHMarkupComplex::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    if (!GetGL())
        return 1;
    if (step >= 2)
        DrawRubber(dc, 1);
    const bool first = step == 1;
    VcEHMarkup::OnLButtonDown(dc, flags, p);
    if (first && points.IsEmpty())
        return 0;
    if (first)
        snapFlag = 0; // only the centre snaps
    ++step;
    redrawFlag = 1;
    return 0;
}

short VcEHMarkupComplex::OnLButtonDblClk(dvp::DvDC* dc, unsigned, dvui::DvPoint) {
    VcGL* gl = GetGL();
    if (!gl)
        return 1;
    if (step != 1)
        DrawRubber(dc, 1);
    if (points.GetSize() >= 2) {
        VcPoint3D X, Y;
        ViewAxes(&X, &Y, nullptr);
        auto* complex = new VcMarkupComplex(&points, X, Y, StandardAttrib());
        AttachView(complex);
        // The host shows the text dialog and makes the text tool active, so
        // that the complex markup's text is typed next.
        if (db && db->viewWnd)
            db->viewWnd->PostMessage(dvui::WM_COMMAND, VD_MRK_TEXT_COMMAND, 0);
        SendCommand(Completed(complex->commandText, complex, CommandLayerName(), gl));
        AddMarkupEntity(complex, 0);
    }
    step = 1;
    RemoveAllPnt();
    return 0;
}

// ---- cloud ----------------------------------------------------------------------

VcEHMarkupCloud::VcEHMarkupCloud(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {}

short VcEHMarkupCloud::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    if (short result; !SecondOfTwo(*this, dc, flags, p, false, &result))
        return result;
    VcGL* gl = GetGL();
    std::vector<VcPoint3D> pts = Points(points);
    VcPoint3D X, Y, N;
    ViewAxes(&X, &Y, &N);
    const VS_ATTRIB attrib = StandardAttrib();
    auto* cloud = new VcMarkupCloud();
    cloud->Create(gl, &pts[0], &pts[1], X, Y, N, attrib);
    VS_ATTRIB a = attrib;
    cloud->SetAttrib(a);
    AttachView(cloud);
    const std::string command = Completed(cloud->commandText, cloud, CommandLayerName(), gl);
    step = 1;
    RemoveAllPnt();
    SendCommand(command);
    return static_cast<short>(AddMarkupEntity(cloud, 1));
}

// ---- free hand ------------------------------------------------------------------

VcEHMarkupFreeHand::VcEHMarkupFreeHand(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {
    snapHighlight = 0;
}

short VcEHMarkupFreeHand::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    if (!GetGL())
        return 1;
    step = 1;
    snapFlag = 0;
    VcEHMarkup::OnLButtonDown(dc, flags, p);
    step = 2;
    snapFlag = 0;
    return 0;
}

short VcEHMarkupFreeHand::OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    if (!GetGL())
        return 1;
    if (flags == 0)
        return 0;
    if (step == 1)
        return 1;
    const bool had = !points.IsEmpty();
    const dvui::DvPoint from = ToPixel(Device(LastPoint()));
    if (AddPickPoint(dc, flags, p) != 0)
        return 0;
    if (had) {
        InvertPen pen(dc);
        pen.Line(from, ToPixel(Device(LastPoint())));
    }
    redrawFlag = 0;
    return 0;
}

short VcEHMarkupFreeHand::OnLButtonUp(dvp::DvDC* dc, unsigned, dvui::DvPoint) {
    if (!GetGL())
        return 1;
    step = 1;
    if (!points.IsEmpty())
        if (VcEntity* stroke = MakeFreeHand(dc))
            return static_cast<short>(AddMarkupEntity(stroke, 1));
    RemoveAllPnt();
    return 0;
}

VcEntity* VcEHMarkupFreeHand::MakeFreeHand(dvp::DvDC* dc) {
    if (points.IsEmpty())
        return nullptr;
    auto* stroke = new VcMarkupPolyLine(&points, StandardAttrib(), VD_MRK_LEADER);
    // The inverted stroke goes: the markup is drawn in its place.
    if (redrawFlag == 0 && points.GetSize() > 1)
        DrawPointList(GetGL(), dc);
    redrawFlag = 1;
    Creation c("FREE", this, stroke);
    c.command.Int(stroke->count);
    for (int i = 0; i < stroke->count; ++i)
        c.command.Point(stroke->points[i]);
    c.Announce();
    step = 1;
    RemoveAllPnt();
    return stroke;
}
