/*
 * Carries out the measuring tools of a view: picks under the mouse are turned into distances,
 * curvatures, lengths, areas and angles and written to the view's output text. The entity tools
 * share VcEHMeasureBase, whose PickPoint and PickMeasured reuse what the mouse hovers over when
 * hoverPick is on. The facet tools share VcEHFacetMeasure, which picks by the table's facet mode,
 * keeps an inverted marker under the mouse and calls the tool's Step after a successful click.
 * Tools that need two clicks keep their place in step, which goes from 1 to 2 and back.
 */
#include "VcEHMeasure.h"

#include <QtWidgets/QApplication>

#include <cmath>

#include "dvpaint/DvPaint.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "flatwork/VcFloatPoly.h"

#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewEHDB.h"
#include "dravelin_view/VcViewToolWindows.h"
#include "VcWaitCursor.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A C-locale text of one report line.
VcString Text(const char* format, auto... values) {
    VcString out;
    VcEntity::AddBuffer(out, format, values...);
    return out;
}

// A zero vector stays zero instead of being divided by its length, so a triangle without area
// reports the normal (0, 0, 0).
VcPoint3D Unit(const VcPoint3D& v) {
    const double n = v.GetLength();
    return n > 0.0 ? v / n : VcPoint3D(0, 0, 0);
}

// Inverting drawing in a one-pixel white pen and no fill.
class InvertPen {
public:
    // Drawing the same shape twice restores the screen, because each pass inverts the pixels below
    // it. The caller's pen and drawing mode come back when the object goes, so dc must outlive it
    // and must not be null.
    explicit InvertPen(dvp::DvDC* dc) : dc_(dc) {
        pen_ = dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, dvp::DvRGB(255, 255, 255));
        old_ = dc_->SelectPen(pen_);
        rop_ = dc_->SetROP2(dvp::DV_R2_NOT);
    }
    ~InvertPen() {
        dc_->SetROP2(rop_);
        // The old pen goes back in before the new one is deleted, as a pen must not be deleted
        // while it is selected.
        dc_->SelectPen(old_);
        dvp::DvDeleteObject(pen_);
    }
    // A copy would delete the same pen a second time.
    InvertPen(const InvertPen&) = delete;
    InvertPen& operator=(const InvertPen&) = delete;
    void Line(int x0, int y0, int x1, int y1) {
        dc_->MoveTo(x0, y0);
        dc_->LineTo(x1, y1);
    }
    void Circle(int x, int y, int r) {
        // Equal start and end points give a full circle. The right and lower edges are exclusive,
        // hence the + 1: radius 3 at x = 10 spans 7 to 14 and covers the pixels 7 to 13.
        dc_->Arc(x - r, y - r, x + r + 1, y + r + 1, x + r, y, x + r, y);
    }

private:
    dvp::DvDC* dc_;
    dvp::DvPen* pen_ = nullptr;
    dvp::DvPen* old_ = nullptr;
    int rop_ = 0;
};

// Whatever the view's first document is, for the measurement markups.
VcFile* FirstDocument(VcModel* model) {
    return model ? static_cast<VcFile*>(model->files.GetHead()) : nullptr;
}

// The markup is made by the red pen plugin. Without that module or its entry point nothing is
// added, and the measurement itself still stands.
void AddMarkup(VcModel* model, VcGL* gl, VcPoint3D* points, int kind) {
    dvp::DvModule module = vgGVariable.library.GetInstance(VD_PLUGIN_REDPEN, 0);
    auto add = module ? DV_FIND_ENTRY(module, AddFacetMeasureMarkup) : nullptr;
    if (add)
        add(FirstDocument(model), gl, points, kind);
}

} // namespace

// Null when the tool's table does not belong to a view; callers test this before reporting.
VcView* VgToolView(const VcEH& eh) {
    auto* table = dynamic_cast<VcViewEHDB*>(eh.db);
    return table ? table->view : nullptr;
}

// ---- entity measures ----

VcEHMeasureBase::VcEHMeasureBase(VcEHDB* table, short t, short kind) : VcEHPick(table, t, kind) {}

VcEHMeasureBase::~VcEHMeasureBase() {
    // lastHover is this tool's own copy, made in OnMouseMove.
    delete lastHover;
}

void VcEHMeasureBase::Report(const char* text) const {
    if (VcView* v = VgToolView(*this))
        v->OutputText(text);
}

// Returns false when nothing is hit and leaves out unchanged. A hovered point is taken as it is,
// so the click measures the very point that the red square shows.
bool VcEHMeasureBase::PickPoint(dvp::DvDC* dc, dvui::DvPoint p, VcPoint3D* out) {
    if (hoverPick && hoverFound) {
        *out = pickPoints[0];
        return true;
    }
    VcWaitCursor wait;
    // The table's snap mode: 1 on the entity, 2 end, 3 middle, 4 centre.
    auto* table = dynamic_cast<VcViewEHDB*>(db);
    // A snap mode outside 1 to 4, or a table of another type, falls back to 1.
    const short mode = table && table->snapMode >= 1 && table->snapMode <= 4 ? table->snapMode : 1;
    VcPoint3D found[3];
    if (SelectPickPoint(dc, p, found, mode) != 0)
        return false;
    *out = found[0];
    return true;
}

// Picks the entity to be measured and tells the host about it. The part is preferred to the entity
// that contains it. Null means nothing was hit, and the host hears nothing.
VcEntity* VcEHMeasureBase::PickMeasured(dvp::DvDC* dc, dvui::DvPoint p) {
    const VcPickEntity* pick = nullptr;
    if (hoverPick && lastHover) {
        pick = lastHover;
    } else {
        VcWaitCursor wait;
        pick = SelectPickEntity(dc, p, p);
    }
    if (!pick)
        return nullptr;
    if (VcView* v = VgToolView(*this))
        v->Host().EntitiesPicked(pick->entity, pick->subEntity, true);
    return pick->subEntity ? pick->subEntity : pick->entity;
}

short VcEHMeasureBase::OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    if (!hoverPick)
        return VcEHPick::OnMouseMove(dc, flags, p);
    VcPoint3D found[3];
    const bool hit = SelectPickPoint(dc, p, found, 1) == 0;
    // The old copy goes before a new one is made. After a miss lastHover is null, so the next
    // click picks afresh instead of using a stale entity.
    delete lastHover;
    lastHover = hit && pickEntity ? new VcPickEntity(*pickEntity) : nullptr;
    hoverFound = hit ? 1 : 0;
    if (hit) {
        pickPoints[0] = found[0];
        const dvui::DvPoint d = ModelToDevice(found[0]);
        // The refresh removes the old square and runs when the point has moved on the screen. It
        // must come before the drawing below, or it would take the new square too. A negative
        // hoverX means there is no square to remove.
        if ((d.x != hoverX || d.y != hoverY) && hoverX >= 0 && db)
            db->Refresh(0);
        if (dc) {
            dvp::DvPen* pen = dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, dvp::DvRGB(255, 0, 0));
            dvp::DvPen* old = dc->SelectPen(pen);
            // The first corner is repeated as the fifth point, because a polyline does not close
            // itself.
            const dvp::DvPoint square[5] = {{d.x - 5, d.y - 5},
                                            {d.x + 5, d.y - 5},
                                            {d.x + 5, d.y + 5},
                                            {d.x - 5, d.y + 5},
                                            {d.x - 5, d.y - 5}};
            dc->Polyline(square, 5);
            dc->SelectPen(old);
            dvp::DvDeleteObject(pen);
        }
        hoverX = d.x;
        hoverY = d.y;
    }
    // Goes straight to VcEH, past the VcEHPick handling that is used without hover picking.
    return VcEH::OnMouseMove(dc, flags, p);
}

VcEHMeasureDistance::VcEHMeasureDistance(VcEHDB* table)
    : VcEHMeasureBase(table, VD_EH_MEASURE_DISTANCE, VD_RUBBER_LINE) {}

// The first click sets the start and the second reports the distance. A click that hits nothing
// returns 1 and leaves step alone, so the user can try that point again.
short VcEHMeasureDistance::OnLButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    VcPoint3D at;
    if (!PickPoint(dc, p, &at))
        return 1;
    if (step == 1) {
        if (db)
            db->Refresh(0);
        redrawFlag = 1; // the refresh took the rubber line
        // Both ends start at the same point, so the rubber line has no length until the mouse
        // moves.
        firstPoint = secondPoint = at;
        Report("\r\n[Result Of Measure]\r\n");
        Report(Text("First Point   = (%.3f,%.3f,%.3f)\r\n", at.x, at.y, at.z).GetString());
        step = 2;
        return 0;
    }
    // The old line is erased while secondPoint still holds its previous value; after the
    // assignment the final line is drawn.
    EraseRubber(dc);
    secondPoint = at;
    DrawRubber(dc, firstPoint, secondPoint);
    redrawFlag = 1; // the line stays on the screen
    // From (0,0,0) to (3,4,0) the report gives Distance = 5.000000 and [DX:3.000, DY:4.000,
    // DZ:0.000].
    const VcPoint3D d = at - firstPoint;
    Report(Text("Second Point = ( %.3f, %.3f, %.3f )\r\n    Distance = %lf\r\n", at.x, at.y, at.z,
                d.GetLength())
               .GetString());
    Report(Text("    [DX:%.3f, DY:%.3f, DZ:%.3f]\r\n", d.x, d.y, d.z).GetString());
    // The next click starts a new measurement and does not continue from this point.
    step = 1;
    return 0;
}

short VcEHMeasureDistance::OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    return VcEHMeasureBase::OnMouseMove(dc, flags, p);
}

VcEHMeasurePoint::VcEHMeasurePoint(VcEHDB* table)
    : VcEHMeasureBase(table, VD_EH_MEASURE_POINT, VD_RUBBER_NONE) {}

short VcEHMeasurePoint::OnLButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    VcPoint3D at;
    if (!PickPoint(dc, p, &at))
        return 1;
    // The host gets the full values; the report rounds them to three decimals.
    if (VcView* view = VgToolView(*this))
        view->Host().PointPicked(at.x, at.y, at.z);
    Report(Text("Position = (%.3f,%.3f,%.3f)\r\n", at.x, at.y, at.z).GetString());
    HighLightPoint(dc, &at, 1, 1, 1);
    return 0;
}

VcEHMeasureCurvature::VcEHMeasureCurvature(VcEHDB* table)
    : VcEHMeasureBase(table, VD_EH_MEASURE_CURVATURE, VD_RUBBER_NONE) {}

short VcEHMeasureCurvature::OnLButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    VcEntity* e = PickMeasured(dc, p);
    if (!e)
        return 1;
    double curvature = 0.0;
    // An entity that fails, or yields an infinite or undefined value, is refused before it is
    // highlighted.
    if (e->GetCurvature(GetGL(), VcPoint2D(p.x, p.y), &curvature) != 0 || !std::isfinite(curvature))
        return 1;
    HighLight(dc, e);
    // Keeps the radius from being divided by almost nothing on straight or flat entities. A
    // curvature of 0.25 gives the radius 4, and a negative curvature gives a negative radius.
    if (std::fabs(curvature) <= 1e-12)
        Report("Curvature is less than 1e-12!\r\n");
    else
        Report(
            Text("Curvature = %.7f , Radius = %.7f\r\n", curvature, 1.0 / curvature).GetString());
    return 0;
}

VcEHMeasurePolyline::VcEHMeasurePolyline(VcEHDB* table)
    : VcEHMeasureBase(table, VD_EH_MEASURE_POLYLINE, VD_RUBBER_NONE) {}

short VcEHMeasurePolyline::OnLButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    VcEntity* e = PickMeasured(dc, p);
    if (!e)
        return 1;
    VcGL* gl = GetGL();
    VcPoint2D device(p.x, p.y);
    if (e->GetEntType() == VD_FLOATPOLYLINE_TYPE) {
        VcPoint3D out[3];
        // Pick serves as a test that the click is on the line; the points it fills in are not
        // used, since the report lists the vertices of the whole line.
        if (e->Pick(gl, 1, &device, out) != 0)
            return 1;
        VcString text;
        VcEntity::AddBuffer(text, "Entity Type: POLYLINE \r\n");
        VcEntity::AddBuffer(text, "     Vertex Points\r\n");
        if (auto* poly = dynamic_cast<VcFloatPolyLine*>(e))
            for (int i = 0; i < poly->count && poly->points; ++i)
                VcEntity::AddBuffer(text, "     (%.3f,%.3f,%.3f)\r\n", double(poly->points[i].x),
                                    double(poly->points[i].y), 0.0);
        Report(text.GetString());
        HighLight(dc, e);
        return 0;
    }
    if (e->GetEntType() == VD_FACETLIST_TYPE) {
        VcPoint3D tri[3];
        // For a facet list the click marks the three points that Pick gives and writes no text.
        if (e->Pick(gl, VD_FACET_SEGMENT, &device, tri) != 0)
            return 1;
        HighLightPoint(dc, tri, 3, 1, 0);
        return 0;
    }
    return 1;
}

VcEHMeasureLength::VcEHMeasureLength(VcEHDB* table)
    : VcEHMeasureBase(table, VD_EH_MEASURE_LENGTH, VD_RUBBER_NONE) {}

short VcEHMeasureLength::OnLButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    VcEntity* e = PickMeasured(dc, p);
    if (!e) {
        VgMessageBox(VD_MSG_NOTHING_PICKED);
        return 1;
    }
    // An entity without a length of its own leaves the value untouched.
    double length = -1.0;
    // The test is written as a negation so that an undefined value fails it too. The starting -1
    // exposes an entity that reported success without setting a length.
    if (e->CalcLength(0.0001, length) != 0 || !(length >= 0.0) || !std::isfinite(length)) {
        VgMessageBox(VD_MSG_NOT_MEASURABLE);
        return 1;
    }
    HighLight(dc, e);
    Report(Text("Curve Length = %.3f\r\n", length).GetString());
    return 0;
}

// ---- facet measures ----

VcEHFacetMeasure::VcEHFacetMeasure(VcEHDB* table, short t, short mode)
    : VcEHPick(table, t, VD_RUBBER_NONE) {
    // Radius in pixels of the circles that DrawRubberShape puts on the picked points.
    markerRadius = 3;
    SetMode(mode);
}

void VcEHFacetMeasure::Report(const char* text) const {
    if (VcView* v = VgToolView(*this))
        v->OutputText(text);
}

// The mode is kept in the table and not in the tool, which is why a const method can set it. Tools
// on the same table share it, so each tool sets its own mode when it needs one.
void VcEHFacetMeasure::SetMode(short mode) const {
    if (db)
        db->facetPickMode = mode;
}

short VcEHFacetMeasure::Mode() const {
    return db ? db->facetPickMode : 0;
}

short VcEHFacetMeasure::Activated(dvp::DvDC* dc) {
    VcEHPick::Activated(dc);
    // The flag reads the other way round from its name: 1 means that no shape is on the screen, 0
    // that one is there to be erased.
    rubberShown = 1;
    for (int& d : picked)
        d = -1;
    if (VcMeasureOptionsHost* panel = VgToolWindowsOf(db).measureOptions)
        panel->Enable(false);
    return 0;
}

short VcEHFacetMeasure::Deactivated(dvp::DvDC* dc) {
    VcEHPick::Deactivated(dc);
    if (VcMeasureOptionsHost* panel = VgToolWindowsOf(db).measureOptions)
        panel->Enable(true);
    EraseShape(dc);
    return 0;
}

// Picks by the current mode and returns 0 on a hit. P changes on a hit alone, so after a miss it
// still holds the points of the last hit.
short VcEHFacetMeasure::Pick(dvp::DvDC* dc, dvui::DvPoint p) {
    glRef = GetGL();
    VcPickEntity* pick = SelectPickEntity(dc, p, p);
    if (!pick || !glRef)
        return 1;
    // The facet list may be the picked entity itself or a part of it.
    VcEntity* e = pick->entity->GetEntType() == VD_FACETLIST_TYPE ? pick->entity : pick->subEntity;
    if (!e)
        return 1;
    VcPoint2D device(p.x, p.y);
    VcPoint3D out[3];
    if (e->Pick(glRef, Mode(), &device, out) != 0)
        return 1;
    for (int i = 0; i < 3; ++i)
        P[i] = out[i];
    return 0;
}

// Draws from the stored shape and shapeMode, not from the current pick, so a second call covers
// the same pixels and erases the first. The shape holds x and y in turn, up to three points.
void VcEHFacetMeasure::DrawRubberShape(dvp::DvDC* dc) {
    InvertPen pen(dc);
    const int r = markerRadius;
    const int* s = shape;
    switch (shapeMode) {
    case VD_FACET_VERTEX:
        pen.Circle(s[0], s[1], r);
        break;
    case VD_FACET_EDGE:
        pen.Line(s[0], s[1], s[2], s[3]);
        pen.Circle(s[0], s[1], r);
        pen.Circle(s[2], s[3], r);
        break;
    case VD_FACET_TRIANGLE:
    case VD_FACET_SURFACE:
        pen.Line(s[0], s[1], s[2], s[3]);
        pen.Line(s[2], s[3], s[4], s[5]);
        pen.Line(s[4], s[5], s[0], s[1]);
        for (int i = 0; i < 3; ++i)
            pen.Circle(s[2 * i], s[2 * i + 1], r);
        break;
    case VD_FACET_SEGMENT:
        pen.Line(s[0], s[1], s[2], s[3]);
        break;
    default:
        break;
    }
}

void VcEHFacetMeasure::EraseShape(dvp::DvDC* dc) {
    // Inverting is right just when the shape is still there. If redrawFlag is set the screen was
    // repainted, and another pass would draw the shape instead of removing it.
    if (rubberShown == 0 && dc && redrawFlag == 0)
        DrawRubberShape(dc);
    rubberShown = 1;
}

short VcEHFacetMeasure::OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    // The old shape must go first, because shape and shapeMode are overwritten below.
    EraseShape(dc);
    const short mode = Mode();
    const bool hit = Pick(dc, p) == 0;
    // A segment is drawn even without a hit, as its ends are firstPoint and secondPoint and not
    // the picked points.
    if ((hit || mode == VD_FACET_SEGMENT) && dc && GetGL()) {
        shapeMode = mode;
        if (mode == VD_FACET_SEGMENT) {
            const dvui::DvPoint a = ModelToDevice(firstPoint), b = ModelToDevice(secondPoint);
            shape[0] = a.x, shape[1] = a.y, shape[2] = b.x, shape[3] = b.y;
        } else {
            for (int i = 0; i < 3; ++i) {
                const dvui::DvPoint d = ModelToDevice(P[i]);
                shape[2 * i] = d.x;
                shape[2 * i + 1] = d.y;
            }
        }
        DrawRubberShape(dc);
        // Both flags record that a shape is now on the screen, as EraseShape expects.
        rubberShown = 0;
        redrawFlag = 0;
    }
    VcEHPick::OnMouseMove(dc, flags, p);
    return 1;
}

short VcEHFacetMeasure::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    short found = 1;
    {
        // The inner block ends the wait cursor as soon as the pick is done.
        VcWaitCursor wait;
        found = Pick(dc, p);
    }
    // The marker is removed before the base class handles the click and Step reports. Step runs
    // after a hit, so it can rely on P being fresh.
    EraseShape(dc);
    VcEHPick::OnLButtonDown(dc, flags, p);
    if (found != 0)
        return 1;
    return Step();
}

short VcEHFacetPoint::Step() {
    Report(Text("\r\n Pick Point = ( %10.6f, %10.6f, %10.6f )\r\n", P[0].x, P[0].y, P[0].z)
               .GetString());
    // Picks after this one look for vertices.
    SetMode(VD_FACET_VERTEX);
    return 0;
}

short VcEHFacetEdge::Step() {
    Report(Text("\r\n Edge Length = %5.3f", (P[0] - P[1]).GetLength()).GetString());
    // The markup is added here just when there is no options panel.
    if (!VgToolWindowsOf(db).measureOptions)
        AddMarkup(GetModel(), GetGL(), P, 1);
    return 0;
}

short VcEHFacetArc::Step() {
    if (!VgToolWindowsOf(db).measureOptions)
        AddMarkup(GetModel(), GetGL(), P, 2);
    return 0;
}

short VcEHFacetArea::Step() {
    // The cross product is as long as twice the triangle's area and points along its normal. For
    // (0,0,0), (3,0,0), (0,4,0) it is (0,0,12), so the area is 6 and the normal (0,0,1).
    const VcPoint3D n = (P[1] - P[0]) ^ (P[2] - P[0]);
    const VcPoint3D u = Unit(n);
    VcString text;
    VcEntity::AddBuffer(text, "\r\nFacet Area = %10.4f", n.GetLength() / 2.0);
    VcEntity::AddBuffer(text, "\r\n  Normal Vector = ( %10.4f, %10.4f, %10.4f )", u.x, u.y, u.z);
    for (int i = 0; i < 3; ++i)
        VcEntity::AddBuffer(text, "\r\n  Point[%d] = ( %10.4f, %10.4f, %10.4f )", i, P[i].x, P[i].y,
                            P[i].z);
    Report(text.GetString());
    return 0;
}

// Finds the point of the picked element that q is measured to, and the distance between them. An
// unknown kind returns false and leaves both results unset.
bool VgFacetDistance(short kind, const VcPoint3D& q, const VcPoint3D pts[3], VcPoint3D* foot,
                     double* distance) {
    VcPoint3D f;
    switch (kind) {
    case VD_FACET_VERTEX:
        f = pts[0];
        break;
    case VD_FACET_SURFACE:
        // In a surface pick the point itself is the third one; VcEHFacetDistance::Step reads it
        // from the same place.
        f = pts[2];
        break;
    case VD_FACET_EDGE: {
        const VcPoint3D u = Unit(pts[1] - pts[0]);
        // The foot lies on the endless line through the edge and may fall outside its ends. For
        // the edge (0,0,0) to (2,0,0) and q = (5,3,0) it is (5,0,0), at distance 3.
        f = pts[0] + u * ((q - pts[0]) * u);
        break;
    }
    case VD_FACET_TRIANGLE: {
        const VcPoint3D n = Unit((pts[1] - pts[0]) ^ (pts[2] - pts[0]));
        // Drops q onto the plane of the triangle; the direction of n does not matter, as it enters
        // twice. Over the plane z = 0, q = (1,1,7) moves by -7 along (0,0,1) to (1,1,0), at
        // distance 7.
        f = q + n * ((pts[0] - q) * n);
        break;
    }
    default:
        return false;
    }
    *foot = f;
    *distance = (q - f).GetLength();
    return true;
}

VcEHFacetDistance::VcEHFacetDistance(VcEHDB* table)
    : VcEHFacetMeasure(table, VD_EH_FACET_DISTANCE, VD_FACET_SURFACE) {
    // Starting kinds for the two picks: a point on a surface, then a vertex. Step sets the table's
    // mode from them in turn.
    firstKind = VD_FACET_SURFACE;
    secondKind = VD_FACET_VERTEX;
    pickCount = 2;
}

short VcEHFacetDistance::Step() {
    if (step == 1) {
        work[0] = firstKind == VD_FACET_SURFACE ? P[2] : P[0];
        Report(Text("\r\nFirst Point      = ( %10.6f, %10.6f, %10.6f )\r\n", work[0].x, work[0].y,
                    work[0].z)
                   .GetString());
        step = 2;
        // The mode changes between the clicks so that marker and second pick use secondKind; the
        // end of Step goes back to firstKind.
        SetMode(secondKind);
        return 0;
    }
    VcPoint3D foot;
    double d = 0.0;
    // For a kind that cannot be measured step stays at 2, and the first point is kept for another
    // second click.
    if (!VgFacetDistance(secondKind, work[0], P, &foot, &d))
        return 1;
    VcString text;
    VcEntity::AddBuffer(text, "Second Point = ( %10.6f, %10.6f, %10.6f )\r\n", foot.x, foot.y,
                        foot.z);
    VcEntity::AddBuffer(text, "\r\n[Result Of Measure]\r\n");
    VcEntity::AddBuffer(text, "Distance = %10.6f\r\n", d);
    Report(text.GetString());
    step = 1;
    SetMode(firstKind);
    return 0;
}

// The direction of a picked element as a unit vector: the normal for a triangle, otherwise the
// line from the first point to the second.
VcPoint3D VgFacetDirection(short kind, const VcPoint3D pts[3]) {
    if (kind == VD_FACET_TRIANGLE)
        return Unit((pts[1] - pts[0]) ^ (pts[2] - pts[0]));
    return Unit(pts[1] - pts[0]);
}

VcEHFacetAngle::VcEHFacetAngle(VcEHDB* table)
    : VcEHFacetMeasure(table, VD_EH_FACET_ANGLE, VD_FACET_SURFACE) {
    firstKind = VD_FACET_SURFACE;
    secondKind = VD_FACET_VERTEX;
    pickCount = 2;
}

void VcEHFacetAngle::ReportAngle(const VcPoint3D& d1, const VcPoint3D& d2) {
    double c = d1 * d2;
    // Rounding can push the product of two unit vectors just past 1 or -1, where acos has no
    // result.
    c = c > 1.0 ? 1.0 : c < -1.0 ? -1.0 : c;
    // The angle is in radians and is the supplement of the one between the directions: equal
    // directions give 3.14159, perpendicular ones 1.57080 and opposite ones 0.
    double angle = kPi - std::acos(c);
    if (angle < 0)
        angle += 2 * kPi;
    VcString text;
    VcEntity::AddBuffer(text, "\r\n[Result Of Measure]\r\n");
    VcEntity::AddBuffer(text, "Angle = %8.5f\r\n", angle);
    Report(text.GetString());
}

short VcEHFacetAngle::Step() {
    if (step == 1) {
        work[0] = VgFacetDirection(firstKind, P);
        // The axes stand in the order of their kind numbers, Z then X then Y, since the kind minus
        // VD_FACET_Z_AXIS is the index.
        const VcPoint3D axes[3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
        // An axis needs no second pick, so the angle is reported at once and step and mode stay
        // ready for the next first click.
        if (secondKind >= VD_FACET_Z_AXIS && secondKind <= VD_FACET_Y_AXIS) {
            ReportAngle(work[0], axes[secondKind - VD_FACET_Z_AXIS]);
            return 0;
        }
        step = 2;
        SetMode(secondKind);
        return 0;
    }
    ReportAngle(work[0], VgFacetDirection(secondKind, P));
    step = 1;
    SetMode(firstKind);
    return 0;
}
