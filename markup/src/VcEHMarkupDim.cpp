// The markup dimension tools: linear and angular, diameter and radius.
#include "redpen/VcEHMarkupDim.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcPlane.h"
#include "corvane/VgMessage.h"
#include "corvane/VsRecords3D.h"

#include "handlerkit/VcEHDB.h"
#include "redpen/VcMarkupGroup.h"
#include "MarkupCreate.h"
#include "MarkupTools.h"

using namespace redpen::detail;

namespace {

// Messages of the resource library.
constexpr unsigned kNoLine = 61685;
constexpr unsigned kNoCircle = 61684;
constexpr unsigned kNoCurvature = 62953;

constexpr short kLine2D = 1;
constexpr short kArc2D = 2;
constexpr short kLine3D = 311;
constexpr short kArc3D = 312;
constexpr short kCircle3D = 314;
constexpr short kCurve = 331;

// Length of a vector that counts as no direction at all.
constexpr double kTiny = 1e-12;

bool Finite(const VcPoint3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A unit vector, or false for one of no length.
bool UnitOf(const VcPoint3D& v, VcPoint3D* out) {
    const double l = v.GetLength();
    // Written as a negated comparison so that a NaN length is rejected too. An infinite length is
    // turned away as well, since dividing by it would not give a unit vector.
    if (!(l > kTiny) || !std::isfinite(l))
        return false;
    *out = v / l;
    return true;
}

// "%.3f" in the C form whatever the locale.
std::string Fixed3(double v) {
    // Fixed notation writes out the whole integer part, so a number of more than about sixty
    // digits does not fit. to_chars then reports an error and the text becomes 0.000.
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, std::isfinite(v) ? v : 0.0,
                                   std::chars_format::fixed, 3);
    std::string s = ec == std::errc() ? std::string(text, end) : "0.000";
    // A small negative value such as -0.0004 rounds to -0.000; the sign is dropped so that it
    // prints like a plain zero.
    return s == "-0.000" ? "0.000" : s;
}

// The table's point snap is chosen: the dimension tools snap through it.
short DimSnap(const VcEHDB* db) {
    // Any nonzero mode switches the snap on, while a missing table counts as no snap.
    return db && db->snapMode != 0 ? 1 : 0;
}

// Modes outside 1 to 4 are searched as kind 1. A mode of 7, for instance, still turns the snap on
// in DimSnap but is looked up here as 1.
short SnapKind(const VcEHDB* db) {
    return db && db->snapMode >= 1 && db->snapMode <= 4 ? db->snapMode : 1;
}

// The first entity of the pick record that answers to the test, else its
// member.
template <class Test> VcEntity* Accepted(const VcPickEntity* pick, Test test) {
    if (!pick)
        return nullptr;
    // The entity takes precedence over its member when both answer to the test. The pointer
    // returned is the pick record's own, so the caller must not delete it.
    if (pick->entity && test(pick->entity))
        return pick->entity;
    if (pick->subEntity && test(pick->subEntity))
        return pick->subEntity;
    return nullptr;
}

// A curve counts as a line only when Get3DLine can give two ends for it, so the type alone does
// not decide. The type is tested first, which spares other entities the geometry query.
bool IsLine(VcEntity* e) {
    const short t = e->GetEntType();
    VcPoint3D a, b;
    return (t == kLine2D || t == kLine3D || t == kCurve) && e->Get3DLine(&a, &b) == 0;
}

// Only the type is looked at here. Whether the entity yields a usable centre and radius is settled
// later by ArcOf.
bool IsRound(VcEntity* e) {
    const short t = e->GetEntType();
    return t == kArc2D || t == kArc3D || t == kCircle3D;
}

bool IsCurve(VcEntity* e) {
    return e->GetEntType() == kCurve;
}

// The plane through three points, when they span one.
bool PlaneOf(const VcPoint3D& p, const VcPoint3D& q, const VcPoint3D& r, VcPoint3D* normal,
             double* offset) {
    VcPoint3D n;
    // The cross product has no length when two of the points coincide or all three lie on one
    // line, and then no plane is given. On success a point x lies in the plane when normal * x
    // equals offset.
    if (!UnitOf((q - p) ^ (r - p), &n))
        return false;
    *normal = n;
    *offset = n * p;
    return true;
}

bool SetWorkPlane(VcGL* gl, const VcPoint3D& p, const VcPoint3D& q, const VcPoint3D& r) {
    VcPoint3D n;
    double d;
    // With no view, or with points that span no plane, the view's work plane is left as it was.
    if (!gl || !PlaneOf(p, q, r, &n, &d))
        return false;
    VcPoint3D origin = p;
    gl->SetParallWorkPlaneByPoint(origin);
    gl->workPlane->Set(p, q, r);
    return true;
}

// Filled by Meet as a whole or not at all. The ends stay paired with the order of the picks: a1-b1
// is the first line and a2-b2 the second.
struct TwoLines {
    VcPoint3D a1, b1, a2, b2;
    VcPoint3D vertex;
    VcPoint3D planeA, planeB, planeC; // three of the ends that span the plane
};

// Two coplanar lines that meet: their ends, the vertex and the plane.
bool Meet(VcEHMarkup& tool, VcEntity* first, VcEntity* second, TwoLines* out) {
    // The same entity picked twice is refused here, before any geometry is asked for.
    if (!first || !second || first == second)
        return false;
    TwoLines t;
    if (first->Get3DLine(&t.a1, &t.b1) != 0 || second->Get3DLine(&t.a2, &t.b2) != 0)
        return false;
    t.planeA = t.a1;
    t.planeB = t.b1;
    // The third point must differ from both ends of the first line, or the cross product vanishes.
    // For lines (0,0,0)-(1,0,0) and (0,0,0)-(0,1,0), a2 equals a1, so b2 is taken and the normal
    // becomes (0,0,1).
    t.planeC = (t.a2 == t.a1 || t.a2 == t.b1) ? t.b2 : t.a2;
    const VcPoint3D other = (t.planeC == t.a2) ? t.b2 : t.a2;
    VcPoint3D n;
    double d;
    // Three ends define the plane and the fourth must lie within 1e-7 of it. As n is a unit
    // vector, d - n * other is a true distance in model units.
    if (!PlaneOf(t.planeA, t.planeB, t.planeC, &n, &d) || std::fabs(d - n * other) > 1e-7)
        return false;
    // A nonzero result is taken as lines without a vertex, and the caller's record stays
    // untouched.
    if (tool.IntLineLine(&t.a1, &t.b1, &t.a2, &t.b2, &t.vertex) != 0)
        return false;
    *out = t;
    return true;
}

// What every dimension tool does to start over: the preview wiped, the
// picks dropped, the snap on again.
void StartOver(VcEHMarkup& tool, dvp::DvDC* dc) {
    // This has to come first: the tools' DrawRubber returns at once at step 1 and builds the
    // figure from the picks, so after the lines below there would be nothing to wipe with. Callers
    // clear their own picked entities after this function for the same reason.
    tool.DrawRubber(dc, 1);
    tool.step = 1;
    tool.RemoveAllPnt();
    tool.snapFlag = 1;
    tool.redrawFlag = 1;
}

// The red square of a snap that found nothing under the cursor goes.
void ClearSnapMark(VcEHMarkup& tool) {
    // Without a mark on the screen there is nothing to refresh, so moves over empty space cost no
    // redraw.
    if (!tool.highlighted || !tool.db)
        return;
    tool.db->Refresh(0);
    tool.highlighted = 0;
    tool.hoverX = tool.hoverY = -1;
    // Tells the next preview pass that no earlier figure has to be inverted away.
    tool.redrawFlag = 1;
}

// A finished click: the tools are back at step 1 (reset drops what the tool
// kept of its picks) and the dimension made, if any, joins the markups.
template <class Reset> short Finish(VcEHMarkup& tool, VcEntity* dim, Reset reset) {
    // The callers build the dimension before they get here, since it is made from the step and the
    // points that are dropped now. The tool returns to its start whether or not a dimension came
    // out.
    tool.step = 1;
    tool.RemoveAllPnt();
    tool.snapFlag = 1;
    reset();
    // No dimension is not an error: the click was handled, and 0 is returned.
    if (!dim)
        return 0;
    tool.redrawFlag = 1;
    return static_cast<short>(tool.AddMarkupEntity(dim, 1));
}

// A new dimension with the current view's record, announced to the view.
template <class Dim> Dim* Announced(VcEHMarkup& tool, Dim* dim, VcGL* gl) {
    // The view is attached before the command text is built from the dimension, so that the text
    // is made from its final state.
    tool.AttachView(dim);
    tool.SendCommand(Completed(dim->commandText, dim, tool.CommandLayerName(), gl));
    return dim;
}

// The preview in the inverting mode: the figure on the screen drawn again
// to wipe it (unless it is gone or this pass only erases), then the new one.
template <class Figure> short Preview(VcEHMarkup& tool, short erase, Figure figure) {
    // Drawing a figure twice in inverting mode restores the pixels. A move from A to B draws A
    // again, which removes it, and then draws B; a later erase pass draws B once more and leaves
    // the screen as it was.
    if (tool.redrawFlag == 0 && erase == 0)
        figure(tool.prevRubberPoint);
    figure(tool.rubberPoint);
    // An erase pass ends with 0 as well. Code that wipes the preview and goes on must set the flag
    // to 1 afterwards, or the next move would draw the figure just wiped back onto the screen.
    tool.redrawFlag = 0;
    return 0;
}

// A move of the tools that pick points. Free, the base's rubber band from
// the second point on; snapped, up to the second point `mark` shows what
// the snap finds (false: the move is ignored), then the preview follows.
template <class Mark>
short PointMove(VcEHMarkup& tool, dvp::DvDC* dc, unsigned keys, dvui::DvPoint p, Mark mark) {
    if (!tool.GetGL())
        return 1;
    // Read afresh on each move, so a change of the table's snap setting takes effect in the middle
    // of a dimension.
    tool.snapMode = DimSnap(tool.db);
    if (!tool.snapMode) {
        if (tool.step == 1)
            return 1;
        // The qualified name calls the base handler directly. The tools' own OnMouseMove leads
        // here, so a virtual call would come straight back.
        return tool.VcEHMarkup::OnMouseMove(dc, keys, p);
    }
    // From step 3 on the point only places the dimension, so no snap is looked for.
    if (tool.step <= 2 && !mark())
        return 1;
    if (tool.step >= 2) {
        // The rubber point is set before drawing because DrawRubber takes the cursor's place from
        // it and not from its arguments.
        tool.SetRubberPoint(keys, &p);
        tool.DrawRubber(dc, 0);
    }
    return 0;
}

} // namespace

// ---- linear ---------------------------------------------------------------------

VcEHMarkupDimLin::VcEHMarkupDimLin(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {}
VcEHMarkupDimLin::VcEHMarkupDimLin() = default;

namespace {

// The three lines of a linear dimension in model space: the extension lines
// SP-SXP and EP-EXP and the dimension line SLP-ELP.
struct LinearFigure {
    // Usable only when ok is true. A failed projection or a missing direction leaves some of the
    // points unset.
    VS_MARKUP_DIM_LIN_3D rec;
    bool ok = false;
};

// p1 and p2 are the measured points and p3 places the dimension line. The keys choose the kind:
// Shift (4, or 5 with the left button) gives a line level on the screen, Ctrl (8 or 9) an upright
// one, and other values a line parallel to p1-p2.
LinearFigure Linear(VcGL* gl, VcPoint3D p1, VcPoint3D p2, VcPoint3D p3, unsigned keys) {
    LinearFigure f;
    VcWindowControl& view = gl->view;
    auto device = [&](VcPoint3D p) { return ToPixel(view.GC2DC(p)); };
    auto plane = [&](int x, int y, VcPoint3D* out) {
        return gl->GetVDCPointOnWorkPlane(x, y, out) == 0;
    };
    const dvui::DvPoint d1 = device(p1), d2 = device(p2), d3 = device(p3);
    double pixel = 0.0;
    // The model length of one pixel, and below that of ten, so that the offsets keep their size on
    // the screen at any zoom.
    view.DL2VDL(1, &pixel);
    double overshoot = 0.0;
    view.DL2VDL(10, &overshoot);
    VS_MARKUP_DIM_LIN_3D& r = f.rec;
    bool ok = true;
    if (keys == 5 || keys == 4) {
        // The line lies at the cursor's height, with its ends straight above or below the two
        // points. With d1 (100,200), d2 (300,240) and the cursor at y 150, it runs from (100,150)
        // to (300,150) in pixels.
        ok &= plane(d1.x, d3.y, &r.SLP) && plane(d2.x, d3.y, &r.ELP);
        // Each extension line runs ten pixels past the dimension line, away from its own point, so
        // the two sides are decided separately. With the cursor at y 220 between points at 200 and
        // 240, the first ends at 230 and the second at 210.
        ok &= plane(d1.x, d3.y > d1.y ? d3.y + 10 : d3.y - 10, &r.SXP);
        ok &= plane(d2.x, d3.y > d2.y ? d3.y + 10 : d3.y - 10, &r.EXP);
        // The picked point is kept before p1 is replaced by its projection onto the work plane;
        // the other way round, the original would be lost.
        r.ENDPT = p1;
        ok &= plane(d1.x, d1.y, &p1);
        r.TYPE = 1;
    } else if (keys == 9 || keys == 8) {
        // The same construction turned by a right angle: the cursor's x is shared and each end
        // keeps the height of its point.
        ok &= plane(d3.x, d1.y, &r.SLP) && plane(d3.x, d2.y, &r.ELP);
        ok &= plane(d3.x > d1.x ? d3.x + 10 : d3.x - 10, d1.y, &r.SXP);
        ok &= plane(d3.x > d2.x ? d3.x + 10 : d3.x - 10, d2.y, &r.EXP);
        r.ENDPT = p1;
        ok &= plane(d1.x, d1.y, &p1);
        r.TYPE = 1;
    } else {
        VcPoint3D v, u;
        // u is square to both the measured direction and the line of sight, so the offset shows at
        // its full length on the screen. There is no such direction when the points coincide or
        // the view looks along them, and then no figure is made.
        if (!UnitOf(p2 - p1, &v) || !UnitOf((view.EYE - view.ORG) ^ v, &u))
            return f;
        const double dx = d1.x - d2.x, dy = d1.y - d2.y;
        const double along = std::hypot(dx, dy);
        // Points that fall on the same pixel give no direction on the screen, and the division
        // below needs one.
        if (!(along > 0.0))
            return f;
        // The signed distance of the cursor from the line through both points, in pixels and then
        // scaled to model length. For d1 (0,0), d2 (100,0) and the cursor at (50,60) it is -100 *
        // 60 / 100, or -60 pixels; the sign tells the side.
        double K = (dx * (d3.y - d2.y) - dy * (d3.x - d2.x)) / along * pixel;
        // The dimension line keeps at least 35 pixels away from the measured points on the
        // cursor's side: 20 becomes 35 and -20 becomes -35. A cursor exactly on the line goes to
        // the positive side.
        const double minOffset = 35.0 * pixel;
        if (K >= 0.0 && K < minOffset)
            K = minOffset;
        else if (K < 0.0 && -K < minOffset)
            K = -minOffset;
        r.SLP = p1 + u * K;
        r.ELP = p2 + u * K;
        // The overshoot takes the sign of K, so the extension lines pass beyond the dimension line
        // instead of stopping short of it.
        const double s = K > 0.0 ? overshoot : -overshoot;
        r.SXP = r.SLP + u * s;
        r.EXP = r.ELP + u * s;
        r.TYPE = 0;
        r.ENDPT = VcPoint3D();
    }
    r.CP = (r.SLP + r.ELP) / 2.0;
    r.SP = p1;
    r.EP = p2;
    // A projection may report success and still give a point that is not finite; such a figure is
    // neither drawn nor stored.
    f.ok = ok && Finite(r.SLP) && Finite(r.ELP) && Finite(r.SXP) && Finite(r.EXP);
    return f;
}

} // namespace

// Takes three clicks: the first point, the second point and the place of the dimension line. A
// click that yields no point leaves the step as it is, except the third, which ends the dimension
// in any case.
short VcEHMarkupDimLin::OnLButtonDown(dvp::DvDC* dc, unsigned keys, dvui::DvPoint p) {
    VcGL* gl = GetGL();
    if (!gl)
        return 1;
    snapMode = DimSnap(db);
    auto take = [&]() -> bool {
        if (snapMode)
            return AddPickDimLinearPoint(dc, keys, p) == 0;
        return VcEHMarkup::OnLButtonDown(dc, keys, p) == 0;
    };
    if (step == 1) {
        // Drops points left from an earlier attempt, so the first pick is the head of the list.
        if (snapMode)
            RemoveAllPnt();
        if (take())
            step = 2;
        return 0;
    }
    // Wiped while the step and the points still describe the figure on the screen; the flag then
    // says that it is gone.
    DrawRubber(dc, 1);
    redrawFlag = 1;
    if (step == 2) {
        const int before = points.GetSize();
        // The count is compared as well, because a click may be handled without adding a point,
        // and LastPoint would then give the first one again.
        if (!take() || points.GetSize() == before)
            return 1;
        const VcPoint3D second = LastPoint();
        // A second point equal to the first gives no length to measure. It is taken off the list
        // and freed, and the tool waits at step 2 for another.
        if (second == FirstPoint()) {
            delete static_cast<VcPoint3D*>(points.RemoveTail());
            return 1;
        }
        step = 3;
        snapFlag = 0;
        // The report goes out only in snap mode. The differences are signed, second minus first:
        // (1,2,3) to (4,2,3) prints DX:3.000, DY:0.000, DZ:0.000.
        if (snapMode) {
            const VcPoint3D a = FirstPoint(), d = second - a;
            for (const std::string& line :
                 {std::string("\r\n[Property of Linear Dimension]\r\n"),
                  "First Point = (" + Fixed3(a.x) + "," + Fixed3(a.y) + "," + Fixed3(a.z) + ")\r\n",
                  "Second Point = ( " + Fixed3(second.x) + ", " + Fixed3(second.y) + ", " +
                      Fixed3(second.z) + " )\r\n",
                  "     [DX:" + Fixed3(d.x) + ", DY:" + Fixed3(d.y) + ", DZ:" + Fixed3(d.z) +
                      "]\r\n"}) {
                VcString text(line.c_str());
                gl->PrintOnOutPutWnd(text, 0, 0, 0, nullptr, nullptr);
            }
        }
        return 0;
    }
    // The result can be ignored: if no third point was added, CreateDimLin sees fewer than three
    // and returns null, and Finish still starts the tool over.
    take();
    return Finish(*this, CreateDimLin(dc, keys, p), [this] { shownKeys = 0; });
}

short VcEHMarkupDimLin::OnMouseMove(dvp::DvDC* dc, unsigned keys, dvui::DvPoint p) {
    // DrawRubber is not given the keys, so they are kept here for it.
    if (GetGL())
        currentKeys = keys;
    return PointMove(*this, dc, keys, p, [&] {
        if (SelectPickPoint(dc, p, pickPoints, SnapKind(db)) == 0) {
            HighLightDimNavigate(dc, &pickPoints[0], 1);
            redrawFlag = 1;
        } else {
            ClearSnapMark(*this);
        }
        return true;
    });
}

short VcEHMarkupDimLin::OnRButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint) {
    // The wipe draws the old figure with shownKeys, so these are reset only afterwards.
    StartOver(*this, dc);
    shownKeys = 0;
    return 0;
}

// Does the work of Preview itself, because the figure depends on the keys as well as on the point,
// and the old one must be inverted with the keys it was drawn with.
short VcEHMarkupDimLin::DrawRubber(dvp::DvDC* dc, short erase) {
    VcGL* gl = GetGL();
    if (step == 1 || !gl || !dc || points.IsEmpty())
        return 0;
    InvertPen pen(dc);
    auto device = [&](VcPoint3D q) { return ToPixel(gl->view.GC2DC(q)); };
    auto figure = [&](const VcPoint3D& at, unsigned keys) {
        // With one point picked, a plain line from it to the cursor stands for the distance; the
        // full figure needs both points.
        if (step == 2) {
            pen.Line(device(FirstPoint()), device(at));
            return;
        }
        std::vector<VcPoint3D> pts;
        VgForEach<VcPoint3D>(points, [&](VcPoint3D* q) { pts.push_back(*q); });
        if (pts.size() < 2)
            return;
        const LinearFigure f = Linear(gl, pts[0], pts[1], at, keys);
        if (!f.ok)
            return;
        pen.Line(device(f.rec.SP), device(f.rec.SXP));
        pen.Line(device(f.rec.EP), device(f.rec.EXP));
        pen.Line(device(f.rec.SLP), device(f.rec.ELP));
    };
    // The erase pass draws what is on the screen: the last preview, with the
    // keys it was drawn with.
    if (erase) {
        figure(rubberPoint, shownKeys);
    } else {
        if (redrawFlag == 0)
            figure(prevRubberPoint, shownKeys);
        figure(rubberPoint, currentKeys);
        // The keys matter only to the figure of step 3, so at step 2 none are remembered. Were
        // they not kept, releasing Shift between two moves would wipe a different figure from the
        // one on the screen.
        shownKeys = step == 3 ? currentKeys : 0;
        orientation = shownKeys == 4 ? 1 : shownKeys == 8 ? 2 : 0;
    }
    redrawFlag = 0;
    return 0;
}

VcEntity* VcEHMarkupDimLin::CreateDimLin(dvp::DvDC*, unsigned keys, dvui::DvPoint) {
    VcGL* gl = GetGL();
    if (!gl || points.GetSize() < 3)
        return nullptr;
    // Pointers into the list and not copies, because the first point is overwritten below with the
    // start the figure used, which for a turned line is the projected one.
    std::vector<VcPoint3D*> pts;
    VgForEach<VcPoint3D>(points, [&](VcPoint3D* q) { pts.push_back(q); });
    // Only a click with the left button and Shift or Ctrl turns the line.
    const unsigned orient = keys == 5 || keys == 9 ? keys : 0;
    LinearFigure f = Linear(gl, *pts[0], *pts[1], *pts[2], orient);
    // Leaves before anything is allocated or sent, so a figure that failed has no trace in the
    // command output.
    if (!f.ok)
        return nullptr;
    *pts[0] = f.rec.SP;
    auto* dim = new VcMarkupDimLin(&f.rec, StandardAttrib());
    AttachView(dim);
    // The text is built here and not through Announced because a turned line adds two fields to
    // it, its type and the point as it was picked. An empty text gets no addition.
    std::string command = Completed(dim->commandText, dim, CommandLayerName(), gl);
    // The projected kinds carry their picked point, which the command's
    // fields leave out, after the view.
    if (!command.empty() && f.rec.TYPE != 0)
        command += " " + std::to_string(f.rec.TYPE) + " " +
                   std::string(VgGetStringFromPoint3D(f.rec.ENDPT).GetString());
    SendCommand(command);
    return dim;
}

// ---- angular --------------------------------------------------------------------

VcEHMarkupDimAng::VcEHMarkupDimAng(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {}
VcEHMarkupDimAng::VcEHMarkupDimAng() = default;

namespace {

// The tool sets the table's busy flag while it handles a click or a snap.
class Busy {
public:
    // Keeps the former value rather than assuming 0, so a guard inside another one does not end
    // the outer one's busy state. Without a table it does nothing.
    explicit Busy(VcEHDB* db) : db_(db), kept_(db ? db->toolBusy : 0) {
        if (db_)
            db_->toolBusy = 1;
    }
    // Runs on each way out of the scope, so the early returns of the handlers need no clean-up of
    // their own.
    ~Busy() {
        if (db_)
            db_->toolBusy = kept_;
    }
    // A copy would put the old value back a second time, at the wrong moment.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    VcEHDB* db_;
    int kept_;
};

// The arc's rays: from the vertex towards the first and the second pick, or
// towards the farther end of the line where a pick lies on the vertex.
bool Rays(const TwoLines& t, const VcPoint3D& p1, const VcPoint3D& p2, VcPoint3D* g, VcPoint3D* f) {
    auto ray = [&](const VcPoint3D& pick, const VcPoint3D& a, const VcPoint3D& b, VcPoint3D* out) {
        // The side of the vertex on which a line was picked decides which of the angles between
        // the lines is measured. With the vertex at the origin, a pick at (3,0,0) gives the ray
        // (1,0,0) and one at (-3,0,0) the opposite ray.
        if (UnitOf(pick - t.vertex, out))
            return true;
        const VcPoint3D far = (a - t.vertex).GetLength() >= (b - t.vertex).GetLength() ? a : b;
        return UnitOf(far - t.vertex, out);
    };
    return ray(p1, t.a1, t.b1, g) && ray(p2, t.a2, t.b2, f);
}

} // namespace

// Finds the extension from a line to the end q of the arc, where W is the vertex and a and b are
// the line's ends. Returns 0 with the extension in s and e, or 1 when none is found, for instance
// because q already lies on the line.
short VcEHMarkupDimAng::GetSubLine(VcPoint3D& W, VcPoint3D& a, VcPoint3D& b, VcPoint3D& q,
                                   VcPoint3D* s, VcPoint3D* e) {
    VcGL* gl = GetGL();
    if (!gl || !s || !e)
        return 1;
    VcPoint3D f, ga, gb;
    if (!UnitOf(q - W, &f))
        return 1;
    const double lq = (q - W).GetLength(), la = (a - W).GetLength(), lb = (b - W).GetLength();
    const bool hasA = UnitOf(a - W, &ga), hasB = UnitOf(b - W, &gb);
    double ext = 0.0;
    // Extensions run ten pixels past the arc.
    gl->view.DL2VDL(10, &ext);
    const bool alongA = hasA && f == ga, alongB = hasB && f == gb;
    // Both ends lie on q's side of the vertex. With a at 2 and b at 5 from the vertex, q at 8
    // extends outwards from b, q at 1 extends inwards from a, and q at 3 is on the line and needs
    // nothing.
    if (alongA && alongB) {
        if (lq >= la && lq > lb) {
            *s = la >= lb ? a : b;
            *e = q + f * ext;
            return 0;
        }
        if (lq < la && lq < lb) {
            *s = la < lb ? a : b;
            *e = q - f * ext;
            return 0;
        }
        return 1;
    }
    // Only a lies on q's side, so the line covers everything from the vertex to a, and an
    // extension is needed only beyond a.
    if (alongA) {
        if (lq > la) {
            *s = a;
            *e = q + f * ext;
            return 0;
        }
        return 1;
    }
    // The same for b. An end a that sits on the vertex has no direction to compare, which leaves b
    // as the end to extend from.
    if (lq > lb && (alongB || !hasA)) {
        *s = b;
        *e = q + f * ext;
        return 0;
    }
    return 1;
}

// Takes three clicks: the first line, a second line that meets it, and the place of the arc. The
// table stays busy for the whole call, message box included.
short VcEHMarkupDimAng::OnLButtonDown(dvp::DvDC* dc, unsigned keys, dvui::DvPoint p) {
    VcGL* gl = GetGL();
    if (!gl)
        return 1;
    Busy busy(db);
    snapMode = DimSnap(db);
    auto take = [&]() -> bool {
        // Success is judged by the growth of the list, not by the return value of either pick.
        const int before = points.GetSize();
        if (snapMode)
            AddPickDimLinearPoint(dc, keys, p);
        else
            VcEHMarkup::OnLButtonDown(dc, keys, p);
        return points.GetSize() > before;
    };
    if (step == 1) {
        if (snapMode)
            RemoveAllPnt();
        const bool taken = take();
        // The pick record is consulted only when this click added a point, so a record from an
        // earlier click cannot supply the line.
        firstLine = taken ? Accepted(pickEntity, IsLine) : nullptr;
        if (!firstLine) {
            // No line under the click: nothing to measure from.
            RemoveAllPnt();
            snapFlag = 1;
            redrawFlag = 1;
            VgMessageBox(kNoLine);
            return 1;
        }
        step = 2;
        snapFlag = 1;
        return 0;
    }
    DrawRubber(dc, 1);
    redrawFlag = 1;
    if (step == 2) {
        if (!take())
            return 1;
        VcEntity* line = Accepted(pickEntity, IsLine);
        TwoLines t;
        // The refused point is removed again, which keeps the list at one point and the tool at
        // step 2, ready for another try. No message is shown here.
        if (!line || !Meet(*this, firstLine, line, &t)) {
            // Not a second line that meets the first in its plane.
            delete static_cast<VcPoint3D*>(points.RemoveTail());
            return 1;
        }
        secondLine = line;
        // The preview and the final click find the radius by projecting the cursor onto the work
        // plane, so it has to be the plane of the two lines from here on.
        SetWorkPlane(gl, t.planeA, t.planeB, t.planeC);
        step = 3;
        snapFlag = 1;
        return 0;
    }
    take();
    // CreateDimAng is evaluated as an argument, before Finish resets the step and the entities; it
    // returns null at any step but 3.
    return Finish(*this, CreateDimAng(dc, keys, p), [this] { firstLine = secondLine = nullptr; });
}

short VcEHMarkupDimAng::OnMouseMove(dvp::DvDC* dc, unsigned keys, dvui::DvPoint p) {
    return PointMove(*this, dc, keys, p, [&] {
        Busy busy(db);
        if (SelectPickPoint(dc, p, pickPoints, SnapKind(db)) != 0) {
            ClearSnapMark(*this);
            // Where nothing is found, a move at step 1 is ignored, while at step 2 the preview
            // still follows the cursor.
            return step != 1;
        }
        TwoLines t;
        VcEntity* line = step == 2 ? Accepted(pickEntity, IsLine) : nullptr;
        // At step 2 the mark appears only on a line that would be accepted by the click, that is,
        // one that meets the first line in a common plane.
        if (step == 1 || (line && Meet(*this, firstLine, line, &t))) {
            HighLightDimNavigate(dc, &pickPoints[0], 1);
            redrawFlag = 1;
        }
        return true;
    });
}

short VcEHMarkupDimAng::OnRButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint) {
    StartOver(*this, dc);
    // Cleared after the wipe, which needs both lines to rebuild the arc it removes.
    firstLine = secondLine = nullptr;
    return 0;
}

short VcEHMarkupDimAng::DrawRubber(dvp::DvDC* dc, short erase) {
    VcGL* gl = GetGL();
    if (step == 1 || !gl || !dc || points.IsEmpty())
        return 0;
    InvertPen pen(dc);
    auto device = [&](VcPoint3D q) { return ToPixel(gl->view.GC2DC(q)); };
    std::vector<VcPoint3D> pts;
    VgForEach<VcPoint3D>(points, [&](VcPoint3D* q) { pts.push_back(*q); });
    TwoLines t;
    VcPoint3D g, f;
    // Worked out once per pass, as the old and the new figure share the same lines and rays and
    // differ only in the radius.
    const bool arc = step == 3 && pts.size() >= 2 && Meet(*this, firstLine, secondLine, &t) &&
                     Rays(t, pts[0], pts[1], &g, &f);
    auto figure = [&](const VcPoint3D& at) {
        if (step == 2) {
            pen.Line(device(pts.back()), device(at));
            return;
        }
        if (!arc)
            return;
        VcPoint3D m;
        // The point is taken to its pixel and back onto the work plane, so the radius is measured
        // within the plane of the lines even if the point itself lies off it.
        const dvui::DvPoint d = device(at);
        if (gl->GetVDCPointOnWorkPlane(d.x, d.y, &m) != 0)
            return;
        const double R = (m - t.vertex).GetLength();
        int n = 2;
        gl->view.VDL2DL(R, &n);
        // About one segment per pixel of radius: 150 pixels give 150 segments. The limits keep a
        // tiny arc drawable and a huge one from stalling the preview.
        n = std::clamp(n, 2, 2000);
        std::vector<dvui::DvPoint> curve{device(t.vertex + g * R)};
        for (int i = 1; i <= n; ++i) {
            VcPoint3D dir;
            // Each direction is a weighted mix of the two rays brought back to unit length. For
            // rays along x and y with n 2, the middle step mixes to (1,1,0) and points at 45
            // degrees.
            if (UnitOf(g * double(n - i) + f * double(i), &dir))
                curve.push_back(device(t.vertex + dir * R));
        }
        pen.Polyline(curve.data(), static_cast<int>(curve.size()), false);
        VcPoint3D q1 = t.vertex + g * R, q2 = t.vertex + f * R, s, e;
        if (GetSubLine(t.vertex, t.a1, t.b1, q1, &s, &e) == 0)
            pen.Line(device(s), device(e));
        if (GetSubLine(t.vertex, t.a2, t.b2, q2, &s, &e) == 0)
            pen.Line(device(s), device(e));
    };
    return Preview(*this, erase, figure);
}

VcEntity* VcEHMarkupDimAng::CreateDimAng(dvp::DvDC*, unsigned, dvui::DvPoint) {
    VcGL* gl = GetGL();
    if (!gl || step != 3 || points.GetSize() < 3 || !firstLine || !secondLine)
        return nullptr;
    std::vector<VcPoint3D> pts;
    VgForEach<VcPoint3D>(points, [&](VcPoint3D* q) { pts.push_back(*q); });
    TwoLines t;
    VcPoint3D g, f;
    if (!Meet(*this, firstLine, secondLine, &t) || !Rays(t, pts[0], pts[1], &g, &f))
        return nullptr;
    // Set again before the projection, which relies on the view's current work plane being that of
    // the lines.
    SetWorkPlane(gl, t.planeA, t.planeB, t.planeC);
    const dvui::DvPoint d3 = ToPixel(gl->view.GC2DC(pts[2]));
    VcPoint3D v;
    if (gl->GetVDCPointOnWorkPlane(d3.x, d3.y, &v) != 0)
        return nullptr;
    const double R = (v - t.vertex).GetLength();
    // A placing point on the vertex gives an arc of no size, and no dimension is made.
    if (!(R > kTiny) || !std::isfinite(R))
        return nullptr;
    // CP and R describe the arc, and SXP and EXP are its ends on the first and second ray. SP-EP
    // and SLP-ELP are the extensions of the first and the second line.
    VS_MARKUP_DIM_ANG_3D rec;
    rec.CP = t.vertex;
    rec.R = R;
    rec.SXP = t.vertex + g * R;
    rec.EXP = t.vertex + f * R;
    VcPoint3D s, e;
    // Where no extension is needed, both its ends are put on the end of the arc, so the record
    // holds a line of no length instead of unset points.
    if (GetSubLine(t.vertex, t.a1, t.b1, rec.SXP, &s, &e) == 0)
        rec.SP = s, rec.EP = e;
    else
        rec.SP = rec.EP = rec.SXP;
    if (GetSubLine(t.vertex, t.a2, t.b2, rec.EXP, &s, &e) == 0)
        rec.SLP = s, rec.ELP = e;
    else
        rec.SLP = rec.ELP = rec.EXP;
    return Announced(*this, new VcMarkupDimAng(&rec, StandardAttrib()), gl);
}

// ---- diameter and radius ----------------------------------------------------------

namespace {

struct Round {
    VS_3DARC arc{};
    short full = 0;
};

bool ArcOf(VcEntity* e, Round* out) {
    if (!e)
        return false;
    Round r;
    // The negated comparison refuses a NaN radius along with zero and negative ones. The caller's
    // record is written only when all tests pass.
    if (e->Get3DArc(&r.arc, &r.full) != 0 || !(r.arc.radius > 0.0) ||
        !std::isfinite(r.arc.radius) || !Finite(r.arc.center))
        return false;
    *out = r;
    return true;
}

// The point under the cursor and its direction from the centre (the x axis
// when the cursor is on the centre).
void Towards(VcGL* gl, const VcPoint3D& rubber, const Round& r, VcPoint3D* n, double* d) {
    const dvui::DvPoint at = ToPixel(gl->view.GC2DC(const_cast<VcPoint3D&>(rubber)));
    // Starts as the point itself, which serves if the projection onto the work plane gives
    // nothing.
    VcPoint3D P = rubber;
    gl->GetVDCPointOnWorkPlane(at.x, at.y, &P);
    *d = (P - r.arc.center).GetLength();
    // The fallbacks run in order: the cursor's direction, the arc's x axis, and finally the
    // model's x axis, so n is a usable direction in each case.
    if (!UnitOf(P - r.arc.center, n) && !UnitOf(r.arc.xAxis, n))
        *n = VcPoint3D(1, 0, 0);
}

// The work plane of the circle or arc.
void SetWorkPlane(VcGL* gl, const Round& r) {
    // The centre and one point a radius out along each axis span the plane: for a centre at the
    // origin, radius 2 and axes x and y, these are (0,0,0), (2,0,0) and (0,2,0).
    SetWorkPlane(gl, r.arc.center, r.arc.center + r.arc.xAxis * r.arc.radius,
                 r.arc.center + r.arc.yAxis * r.arc.radius);
}

} // namespace

VcEHMarkupDimDia::VcEHMarkupDimDia(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {}
VcEHMarkupDimDia::VcEHMarkupDimDia() = default;
VcEHMarkupDimRad::VcEHMarkupDimRad(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {}
VcEHMarkupDimRad::VcEHMarkupDimRad() = default;

namespace {

// The first click of the diameter and radius tools: the point and the pick
// record under it.
const VcPickEntity* FirstPick(VcEHMarkup& tool, dvp::DvDC* dc, unsigned keys, dvui::DvPoint p,
                              short snap, bool* taken) {
    if (snap) {
        tool.RemoveAllPnt();
        *taken = tool.AddPickDimAngularPoint(dc, keys, p) == 0;
    } else {
        *taken = static_cast<VcEHMarkup&>(tool).VcEHMarkup::OnLButtonDown(dc, keys, p) == 0;
    }
    // Without a point taken no record is handed on, so the caller treats the click as one on
    // nothing.
    return *taken ? tool.pickEntity : nullptr;
}

// The moves of both tools in snap mode at step 1: the red square at the
// point found, none where nothing is.
short SnapMove(VcEHMarkup& tool, dvp::DvDC* dc, dvui::DvPoint p) {
    if (tool.SelectPickPoint(dc, p, tool.pickPoints, SnapKind(tool.db)) == 0) {
        tool.HighLightDimNavigate(dc, &tool.pickPoints[0], 1);
        tool.redrawFlag = 1;
        return 0;
    }
    ClearSnapMark(tool);
    return 1;
}

// The moves of both tools: in snap mode at step 1 the red square, from step
// 2 on the preview follows the cursor.
short RoundMove(VcEHMarkup& tool, dvp::DvDC* dc, unsigned keys, dvui::DvPoint p) {
    if (!tool.GetGL())
        return 1;
    tool.snapMode = DimSnap(tool.db);
    // Without the snap there is nothing to show before the circle is picked.
    if (tool.step == 1)
        return tool.snapMode ? SnapMove(tool, dc, p) : 1;
    tool.SetRubberPoint(keys, &p);
    tool.DrawRubber(dc, 0);
    return 0;
}

// The second click of both tools: the dimension to the point.
template <class Create, class Reset>
short RoundSecond(VcEHMarkup& tool, dvp::DvDC* dc, unsigned keys, dvui::DvPoint p, Create create,
                  Reset reset) {
    // The wipe comes first, while the tool still holds the step and the entity from which the
    // figure was drawn.
    tool.DrawRubber(dc, 1);
    // In snap mode the click adds no point. The dimension is made from rubberPoint in either mode,
    // so the place reached by the last move is enough.
    if (!tool.snapMode)
        tool.VcEHMarkup::OnLButtonDown(dc, keys, p);
    VcEntity* dim = create();
    tool.redrawFlag = 1;
    return Finish(tool, dim, reset);
}

} // namespace

short VcEHMarkupDimDia::OnLButtonDown(dvp::DvDC* dc, unsigned keys, dvui::DvPoint p) {
    VcGL* gl = GetGL();
    if (!gl)
        return 1;
    snapMode = DimSnap(db);
    if (step == 1) {
        bool taken = false;
        const VcPickEntity* pick = FirstPick(*this, dc, keys, p, snapMode, &taken);
        picked = Accepted(pick, IsRound);
        Round r;
        // The type test alone is not enough: an entity of a round type whose centre or radius
        // cannot be used is refused in the same way as a click on nothing.
        if (!picked || !ArcOf(picked, &r)) {
            // No circle or arc under the click: nothing to measure.
            picked = nullptr;
            RemoveAllPnt();
            snapFlag = 1;
            redrawFlag = 1;
            VgMessageBox(kNoCircle);
            return 1;
        }
        // Towards projects the cursor onto the work plane, so the plane of the circle must be in
        // place before the first preview.
        SetWorkPlane(gl, r);
        step = 2;
        snapFlag = 0;
        redrawFlag = 1;
        return 0;
    }
    return RoundSecond(
        *this, dc, keys, p, [&] { return CreateDimDia(dc, keys, p); },
        [this] { picked = nullptr; });
}

short VcEHMarkupDimDia::OnMouseMove(dvp::DvDC* dc, unsigned keys, dvui::DvPoint p) {
    return RoundMove(*this, dc, keys, p);
}

short VcEHMarkupDimDia::OnRButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint) {
    StartOver(*this, dc);
    // The wipe in StartOver still needs the picked entity, so it is dropped last.
    picked = nullptr;
    return 0;
}

short VcEHMarkupDimDia::DrawRubber(dvp::DvDC* dc, short erase) {
    VcGL* gl = GetGL();
    Round r;
    if (step == 1 || !gl || !dc || !ArcOf(picked, &r))
        return 0;
    InvertPen pen(dc);
    auto device = [&](VcPoint3D q) { return ToPixel(gl->view.GC2DC(q)); };
    auto figure = [&](const VcPoint3D& at) {
        VcPoint3D n;
        double d = 0.0;
        Towards(gl, at, r, &n, &d);
        // The end never falls inside the circle: with radius 5, a cursor 3 from the centre gives 5
        // and one 8 away gives 8.
        const VcPoint3D P = r.arc.center + n * std::max(d, r.arc.radius);
        // On a full circle the line runs through the centre to the mirrored point: centre (10,0,0)
        // and P (15,0,0) give (5,0,0). On an arc the opposite side may not exist, so the line
        // stops at the centre.
        pen.Line(device(P), device(r.full ? r.arc.center * 2.0 - P : r.arc.center));
    };
    return Preview(*this, erase, figure);
}

VcEntity* VcEHMarkupDimDia::CreateDimDia(dvp::DvDC*, unsigned, dvui::DvPoint) {
    VcGL* gl = GetGL();
    Round r;
    if (!gl || !ArcOf(picked, &r))
        return nullptr;
    VcPoint3D n;
    double d = 0.0;
    Towards(gl, rubberPoint, r, &n, &d);
    VS_MARKUP_DIM_DIA_3D rec;
    rec.CP = r.arc.center;
    rec.SP = r.arc.center + n * r.arc.radius;
    // The normal comes from the two axes; the z axis stands in when they span no plane.
    if (!UnitOf(r.arc.xAxis ^ r.arc.yAxis, &rec.NZ))
        rec.NZ = VcPoint3D(0, 0, 1);
    // TYPE is 0 for a full circle and 1 for an arc.
    rec.TYPE = r.full == 1 ? 0 : 1;
    // With the cursor inside the circle there is no leader to draw, and its end collapses onto SP.
    rec.SXP = d > r.arc.radius ? r.arc.center + n * d : rec.SP;
    return Announced(*this, new VcMarkupDimDia(&rec, StandardAttrib()), gl);
}

short VcEHMarkupDimRad::OnLButtonDown(dvp::DvDC* dc, unsigned keys, dvui::DvPoint p) {
    VcGL* gl = GetGL();
    if (!gl)
        return 1;
    snapMode = DimSnap(db);
    if (step == 1) {
        bool taken = false;
        const VcPickEntity* pick = FirstPick(*this, dc, keys, p, snapMode, &taken);
        picked = Accepted(pick, IsRound);
        curveMode = 0;
        // The curve test comes second and wins: a pick whose entity is an arc but whose member is
        // a curve is measured as a curve.
        if (VcEntity* curve = Accepted(pick, IsCurve)) {
            picked = curve;
            curveMode = 1;
        }
        auto reset = [&] {
            picked = nullptr;
            curveMode = 0;
            RemoveAllPnt();
            snapFlag = 1;
            redrawFlag = 1;
        };
        if (!picked) {
            reset();
            VgMessageBox(kNoCircle);
            return 1;
        }
        if (curveMode) {
            // A pick fills three points.
            VcPoint2D q1(p.x, p.y), q4(p.x, p.y);
            VcPoint3D on[3], centre[3];
            // Both picks run with render mode 1, and the view's own mode is put back before any of
            // the results are tested, so no early return can leave it changed.
            const short keptMode = gl->renderMode;
            gl->renderMode = 1;
            // Two picks at the same pixel: kind 1 for the point on the curve and kind 4 for the
            // centre of curvature. Only the first of the three points of each is used.
            const short onCurve = picked->Pick(gl, 1, &q1, on);
            const short centred = picked->Pick(gl, 4, &q4, centre);
            gl->renderMode = keptMode;
            curvePoint = on[0];
            curvatureCentre = centre[0];
            if (onCurve != 0 || centred != 0 || !Finite(curvatureCentre) || !Finite(curvePoint)) {
                // Straight there: no centre of curvature.
                reset();
                VgMessageBox(kNoCurvature);
                return 1;
            }
            VcPoint3D n;
            // With a negative q4.y, q4.x serves as the distance from the centre, and the point is
            // moved along its ray to it: centre (0,0,0), point (3,0,0) and q4.x 5 give (5,0,0).
            if (q4.y < 0.0 && UnitOf(curvePoint - curvatureCentre, &n))
                curvePoint = curvatureCentre + n * q4.x;
        } else {
            Round r;
            if (!ArcOf(picked, &r)) {
                reset();
                return 1;
            }
            // Only circles and arcs set the work plane. The reach for a curve is measured in
            // screen pixels and does not need one.
            SetWorkPlane(gl, r);
        }
        step = 2;
        snapFlag = 0;
        redrawFlag = 1;
        return 0;
    }
    return RoundSecond(
        *this, dc, keys, p, [&] { return CreateDimRad(dc, keys, p); },
        [this] {
            picked = nullptr;
            curveMode = 0;
        });
}

short VcEHMarkupDimRad::OnMouseMove(dvp::DvDC* dc, unsigned keys, dvui::DvPoint p) {
    return RoundMove(*this, dc, keys, p);
}

short VcEHMarkupDimRad::OnRButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint) {
    StartOver(*this, dc);
    // As in the diameter tool, the entity and the mode must outlast the wipe, which chooses its
    // figure by them.
    picked = nullptr;
    curveMode = 0;
    return 0;
}

namespace {

// The leader's reach of the radius of a curve: as far from the centre as
// the cursor, at least the radius of curvature.
double CurveReach(VcGL* gl, const VcPoint3D& centre, const VcPoint3D& on, const VcPoint3D& rubber) {
    const VcPoint2D c = gl->view.GC2DC(const_cast<VcPoint3D&>(centre));
    const VcPoint2D r = gl->view.GC2DC(const_cast<VcPoint3D&>(rubber));
    // Only the cursor's distance from the centre counts, not its direction, so the leader stays on
    // the ray through the picked point.
    const double pixels = std::trunc(std::hypot(r.x - c.x, r.y - c.y));
    double reach = 0.0;
    // The cap keeps the conversion to int in range when the centre projects far off the screen.
    gl->view.DL2VDL(static_cast<int>(std::min(pixels, 1e8)), &reach);
    // A reach of 40 on a radius of curvature of 55 gives 55, so the line extends at least to the
    // curve.
    return std::max(reach, (on - centre).GetLength());
}

} // namespace

short VcEHMarkupDimRad::DrawRubber(dvp::DvDC* dc, short erase) {
    VcGL* gl = GetGL();
    if (step == 1 || !gl || !dc || !picked)
        return 0;
    Round r;
    // r is filled only for circles and arcs; in curve mode the figure works from the centre and
    // the point stored by the first click.
    if (!curveMode && !ArcOf(picked, &r))
        return 0;
    InvertPen pen(dc);
    auto device = [&](VcPoint3D q) { return ToPixel(gl->view.GC2DC(q)); };
    auto figure = [&](const VcPoint3D& at) {
        if (curveMode) {
            VcPoint3D n;
            if (!UnitOf(curvePoint - curvatureCentre, &n))
                return;
            const double reach = CurveReach(gl, curvatureCentre, curvePoint, at);
            pen.Line(device(curvatureCentre), device(curvatureCentre + n * reach));
            return;
        }
        VcPoint3D n;
        double d = 0.0;
        Towards(gl, at, r, &n, &d);
        // Unlike a diameter, the line ends at the centre for full circles too.
        pen.Line(device(r.arc.center + n * std::max(d, r.arc.radius)), device(r.arc.center));
    };
    return Preview(*this, erase, figure);
}

VcEntity* VcEHMarkupDimRad::CreateDimRad(dvp::DvDC*, unsigned, dvui::DvPoint) {
    VcGL* gl = GetGL();
    if (!gl || !picked)
        return nullptr;
    VS_MARKUP_DIM_RAD_3D rec;
    if (curveMode) {
        VcPoint3D n;
        if (!UnitOf(curvePoint - curvatureCentre, &n))
            return nullptr;
        rec.CP = curvatureCentre;
        rec.SLP = curvePoint;
        // The same reach as in the preview, so the stored leader ends where the last figure on the
        // screen did.
        rec.SXP = curvatureCentre + n * CurveReach(gl, curvatureCentre, curvePoint, rubberPoint);
        // A curve has no axes here to give a normal, so the direction of view is used, with the z
        // axis if the eye and the origin coincide.
        if (!UnitOf(gl->view.EYE - gl->view.ORG, &rec.NZ))
            rec.NZ = VcPoint3D(0, 0, 1);
    } else {
        Round r;
        if (!ArcOf(picked, &r))
            return nullptr;
        VcPoint3D n;
        double d = 0.0;
        Towards(gl, rubberPoint, r, &n, &d);
        rec.CP = r.arc.center;
        rec.SLP = r.arc.center + n * r.arc.radius;
        if (!UnitOf(r.arc.xAxis ^ r.arc.yAxis, &rec.NZ))
            rec.NZ = VcPoint3D(0, 0, 1);
        // The leader runs out to the cursor only from outside the circle; inside, its end falls
        // together with SLP.
        rec.SXP = d > r.arc.radius ? r.arc.center + n * d : rec.SLP;
    }
    return Announced(*this, new VcMarkupDimRad(&rec, StandardAttrib()), gl);
}
