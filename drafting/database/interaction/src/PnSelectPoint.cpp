// Point and area selection: the host's clicks, drags and keywords become
// picks at a point, windows, crossing windows and fences, in the current
// part or through every part of the drawing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "PnPickDraw.h"
#include "pnshape/PnGeLine.h"
#include "pnstore/Pn3DGL.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnPartLists.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnRubberband.h"
#include "pnstore/PnSystem.h"

using pnstore::detail::CurGL;
using pnstore::detail::CurModel;
using pnstore::detail::DisplayBracket;

namespace {

constexpr int kRemove = 0x1;
// Under this mask 0 means add and kRemove means remove; the other two values are left to the calls
// that receive the flags.
constexpr int kAddMask = 0x3;
constexpr int kTwoPoint = 0x4;
// Contains the kTwoPoint bit, so a two-point pick also tests as collecting and skips the choice of
// a single nearest entity.
constexpr int kCollect = 0xC;
// Both bits together leave the kind of area to the clicks; SelectAreaCore then settles on
// crossing, fence or, with neither bit, a plain window.
constexpr int kAreaBits = 0x30;
constexpr int kCrossing = 0x10;
constexpr int kFence = 0x20;
constexpr int kGlobal = 0x100;
constexpr int kSingle = 0x800;
constexpr int kAllKinds = 0x7fff;

// Button codes. SelectArea checks the range from kMove to kEnd, so they have to stay consecutive
// with these two at the ends.
constexpr int kMove = 0;
constexpr int kPoint = 1;
constexpr int kCross = 2;
constexpr int kEnd = 3;

// The curve types 1, 2, 4 and 15 share one bit. A type not listed gives 0, so Admits takes it only
// when the mask equals 0x7fff exactly.
int MaskBitOf(int type) {
    switch (type) {
    case 1:
    case 2:
    case 4:
    case 15:
        return 0x1;
    case 6:
        return 0x2;
    case 7:
        return 0x4;
    case 8:
        return 0x8;
    case 10:
        return 0x20;
    case 11:
        return 0x40;
    case 13:
        return 0x100;
    case 14:
        return 0x200;
    case 0:
        return 0x400;
    case 16:
        return 0x4000;
    default:
        return 0;
    }
}

// The entity mask admits the entity's kind; every kind under 0x7fff.
bool Admits(int mask, const PnDbEntity* e) {
    return mask == kAllKinds || (mask & MaskBitOf(static_cast<int>(e->EntType()))) != 0;
}

// Brings points and tolerance into the own coordinates of a shared part; for a part that is null
// or not shared they are left alone and the call succeeds. A matrix without an inverse gives 0
// before anything is changed.
short ToShared(PnDbPart* part, const PnGeMatrix& m, int n, PnGePoint* pts, double* tol) {
    if (!part || !part->IsShared())
        return 1;
    PnGeMatrix inv;
    if (!m.Inverse(inv))
        return 0;
    for (int i = 0; i < n; ++i)
        pts[i] = inv * pts[i];
    // The tolerance shrinks as the placement grows: an instance placed at scale 2 has 0.5 in its
    // inverse, so an aperture of 4 becomes 2. One factor serves all directions, which suits a
    // uniform scale.
    if (tol)
        *tol *= std::hypot(inv(0, 0), inv(1, 0));
    return 1;
}

void Tell(PnEhBase* eh) {
    if (eh)
        eh->Message(201, 0);
    if (gp)
        gp->m_bSelectFinished = 1;
}

// The corners of the rectangle from first to second in the twisted axes.
void TwistedCorners(const PnDbModel& model, const PnGePoint& first, const PnGePoint& second,
                    PnGePoint corners[4]) {
    const double t = model.TwistTheta();
    const PnGeVector u(std::cos(t), std::sin(t), 0);
    const PnGeVector w(-std::sin(t), std::cos(t), 0);
    const PnGeVector v = second - first;
    corners[0] = first;
    // The corners run round the rectangle, so they can serve directly as a closed polygon. Without
    // twist, (0,0) to (4,3) gives (0,0), (0,3), (4,3), (4,0).
    corners[1] = first + w * v.DotProduct(w);
    corners[2] = second;
    corners[3] = first + u * v.DotProduct(u);
}

PnGePoint Ortho(const PnDbModel* model, const PnGePoint& from, const PnGePoint& to) {
    // Without a model the plain x and y axes serve, as for a twist of 0.
    const double t = model ? model->TwistTheta() : 0.0;
    PnGeVector dir;
    return from.OrthoPoint(to, PnGeVector(std::cos(t), std::sin(t), 0),
                           PnGeVector(-std::sin(t), std::cos(t), 0), dir);
}

void RestoreDisplay(PnGL* gl) {
    if (gp && gp->m_bDispRestore) {
        // Cleared before the restore, so one request leads to one restore even when several pick
        // routines call this in turn.
        gp->m_bDispRestore = 0;
        if (gl)
            gl->Restore();
    }
}

// Past every picture: the strips about a window reach this far.
constexpr double kFar = 1e5;

// What lies wholly inside the window: what meets it and none of the four
// strips about it (the side strips take the corners).
std::vector<PnDbEntity*> WindowIn3D(Pn3DGL& gl, const PnDbPart* part, const PnGeMatrix& m,
                                    const PnDevPoint& a, const PnDevPoint& b) {
    const double x0 = static_cast<double>(std::min(a.x, b.x));
    const double x1 = static_cast<double>(std::max(a.x, b.x));
    const double y0 = static_cast<double>(std::min(a.y, b.y));
    const double y1 = static_cast<double>(std::max(a.y, b.y));
    std::vector<PnDbEntity*> in = gl.HitsIn(part, m, Pn3DGL::AreaOf(a, b));
    if (in.empty())
        return in;
    // Each strip is a centre, an axis direction and two half sizes. For a window from x 100 to
    // 200, the left strip is centred at -49900 with half width 50000, so it ends exactly at 100.
    // The upper and lower strips are only as wide as the window.
    const double cx = (x0 + x1) / 2;
    const double hx = (x1 - x0) / 2;
    const Pn3DGL::PickArea strips[4] = {
        {x0 - kFar / 2, (y0 + y1) / 2, 1, 0, kFar / 2, kFar},
        {x1 + kFar / 2, (y0 + y1) / 2, 1, 0, kFar / 2, kFar},
        {cx, y0 - kFar / 2, 1, 0, hx, kFar / 2},
        {cx, y1 + kFar / 2, 1, 0, hx, kFar / 2},
    };
    for (const Pn3DGL::PickArea& strip : strips) {
        if (in.empty())
            break;
        for (PnDbEntity* e : gl.HitsIn(part, m, strip))
            std::erase(in, e);
    }
    return in;
}

// What the fence line crosses: a region one pixel wide along it.
std::vector<PnDbEntity*> FenceIn3D(Pn3DGL& gl, const PnDbPart* part, const PnGeMatrix& m,
                                   const PnDevPoint& a, const PnDevPoint& b) {
    const double dx = static_cast<double>(b.x - a.x);
    const double dy = static_cast<double>(b.y - a.y);
    const double len = std::hypot(dx, dy);
    Pn3DGL::PickArea line{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 1, 0, len / 2, 0.5};
    // A fence of no length keeps the axis (1, 0) and avoids a division by zero. From (0,0) to
    // (30,40) the length is 50, the axis (0.6, 0.8) and the half length 25.
    if (len > 0) {
        line.ux = dx / len;
        line.uy = dy / len;
    }
    return gl.HitsIn(part, m, line);
}

// Holds s_bPicking at 1 for the life of a scope, on early returns too. The destructor writes 0,
// not the former value, so an inner scope would end the state for the outer one.
class PickingScope {
public:
    PickingScope() { PnPickList::s_bPicking = 1; }
    ~PickingScope() { PnPickList::s_bPicking = 0; }
    PickingScope(const PickingScope&) = delete;
    PickingScope& operator=(const PickingScope&) = delete;
};

} // namespace

void PnPickList::Initialize(PnEhBase* eh, int mask, int flags, short localGlobal) {
    m_nPickFlags = flags;
    m_nEntityMask = mask;
    m_pEH = eh;
    m_bLocalGlobal = localGlobal;
    // 'n' stands for no keyword: neither 'w' nor 'c' forces the next area.
    m_cMode = 'n';
    if (gp)
        gp->m_nInteractionCode = 4501;
}

void PnPickList::UIInitialize(PnEhBase* eh, int mask, int flags, short localGlobal) {
    // Has to come first, because UIChangeOption reads the m_bLocalGlobal stored here.
    Initialize(eh, mask, flags, localGlobal);
    UIChangeOption(0, 0);
}

void PnPickList::InitMsg() {
    // Four consecutive strings from 73: UIChangeOption uses the first two for "a" and "s" and the
    // last two for "local" and "global", so their order matters.
    for (int i = 0; i < 4; ++i)
        m_optionLabels[i] = gp ? gp->GetString(73 + i) : std::string();
}

// The buttons need the option bar, but the pick options themselves are set with or without it. The
// scope is touched only when the command allows a choice between local and global.
short PnPickList::UIChangeOption(short remove, short global) {
    const bool bar = gp && gp->m_bOptionBar && gpGUIManager;
    if (bar) {
        gpGUIManager->ShowOptionButton({"a", "s"}, {m_optionLabels[0], m_optionLabels[1]});
        gpGUIManager->HighlightOptionButton(remove);
    }
    SetPickAddOption(remove ? 1 : 0);
    if (m_bLocalGlobal) {
        if (bar) {
            gpGUIManager->ShowMoreOptionButton({"local", "global"},
                                               {m_optionLabels[2], m_optionLabels[3]});
            gpGUIManager->HighlightMoreOptionButton(global);
        }
        SetPickScopeOption(global ? kGlobal : 0);
    }
    return 1;
}

void PnPickList::ShowOption(short show) {
    if (show) {
        // Showing the options goes back to adding but keeps the present scope.
        UIChangeOption(0, IsLocalPick() ? 0 : 1);
        return;
    }
    if (!gpGUIManager)
        return;
    gpGUIManager->HideOptionButton();
    if (m_bLocalGlobal)
        gpGUIManager->HideMoreOptionButton();
}

// Answers 1 when the word was consumed and 0 when it means nothing here. Kinds 'A' and 'S' take
// the area and last-entity keywords, kind 'I' the option buttons.
short PnPickList::ProcessToken(const char* token, short kind) {
    if (!token)
        return 0;
    const std::string t(token);
    if (kind == 'A' || kind == 'S') {
        if (t == "w" || t == "c") {
            m_cMode = t[0];
            return 1;
        }
        if (t != "l")
            return 0;
        // Only the tail of the part's order list is tried. When the mask does not admit it, no
        // earlier entity is looked for, yet the keyword still counts as consumed.
        PnDbModel* model = CurModel();
        PnDbPart* part = model ? model->CurPart() : nullptr;
        PnDbEntList* order = part && part->PartData() ? part->PartData()->EntList(-1) : nullptr;
        auto* last =
            order && !order->IsEmpty() ? static_cast<PnDbEntity*>(order->GetTail()) : nullptr;
        if (last && Admits(m_nEntityMask, last)) {
            AddPickEntity(last, part, model->VisitCount(), model->CurMatrix(), 0, nullptr);
            Draw(-3);
            if (m_nPickFlags & kSingle)
                Tell(m_pEH);
            GfShowHostMessage(99);
        } else {
            GfShowHostMessage(100);
        }
        return 1;
    }
    if (kind == 'I') {
        const short global = IsLocalPick() ? 0 : 1;
        if (t == "a")
            return UIChangeOption(0, global);
        if (t == "s")
            return UIChangeOption(1, global);
        // Choosing a scope passes 0 for remove, so it also switches back to adding, whereas "a"
        // and "s" keep the scope.
        if (m_bLocalGlobal && t == "local")
            return UIChangeOption(0, 0);
        if (m_bLocalGlobal && t == "global")
            return UIChangeOption(0, 1);
    }
    return 0;
}

// Takes one mouse event in device coordinates. A motion only updates the rubberband; a click goes
// on to SelectAreaCore, whose -1 tells the caller that the selection is over.
int PnPickList::SelectArea(const PnDevPoint& device, int button, int flags, int mask) {
    PnGL* gl = CurGL();
    if (button < kMove || button > kEnd) {
        if (gfTraceFunc)
            gfTraceFunc("OOPS! (SelectArea())\n");
        return 0;
    }
    if (!gl)
        return 0;
    PnGePoint p;
    if (flags & kGlobal)
        gl->DCtoVDC(device.x, device.y, p);
    else
        gl->GetLocalPoint(device, p);
    // Stored before the motion branch, because SelectAreaMotion reads the scope from m_nPickFlags.
    m_nPickFlags = flags;
    m_nEntityMask = mask;
    if (button == kMove) {
        if (gp)
            gp->m_selSecond = p;
        SelectAreaMotion(p);
        return 0;
    }
    double aperture = gl->m_aperture;
    // A negative aperture in the view means none is set there; it is then converted from the
    // host's pick aperture.
    if (aperture < 0.0)
        gl->DLtoVDL(gp ? gp->m_nPickAperture : 0, aperture);
    return SelectAreaCore(p, button, aperture);
}

int PnPickList::SelectAreaButton(int flag, void* point, int button) {
    PnGL* gl = CurGL();
    const double aperture = gp && gp->m_pViewProvider ? gp->m_pViewProvider->PickTolerance() : 0.0;
    RestoreDisplay(gl);
    if (flag || !point)
        return 0;
    PnGePoint p = *static_cast<PnGePoint*>(point);
    // Under global scope the point is carried through the current part's matrix, the reverse of
    // what SelectAreaMotion does for its rubberband. p is a copy, so the caller's point stays as
    // it was.
    if (m_nPickFlags & kGlobal)
        if (PnDbModel* model = CurModel())
            p = model->CurMatrix() * p;
    return SelectAreaCore(p, button, aperture);
}

// Runs the click sequence on m_nSelectState: any state but 2 takes a first point, 2 waits for the
// second, and 1 means the pick or area is done. A first click that hits something finishes at
// once; one that misses opens an area.
int PnPickList::SelectAreaCore(PnGePoint& point, int button, double aperture) {
    if (!gp)
        return 0;
    // A working copy: the area bits resolved below go to the pick calls, while m_nPickFlags keeps
    // the command's setting for the next area.
    int f = m_nPickFlags;
    if (button == kEnd) {
        DrawRubberband();
        gp->m_nSelectState = 1;
        Tell(m_pEH);
        MakePrevPickList();
        m_cMode = 'n';
        return -1;
    }
    // Tested after the end button, so finishing does not depend on a usable point.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return 0;
    PnDbModel* model = CurModel();
    if (gp->m_nSelectState != 2) {
        gp->m_selFirst = point;
        gp->m_selSecond = point;
        // With a keyword given, the first click opens a window even when an entity lies under it.
        if (m_cMode == 'w' || m_cMode == 'c') {
            m_nAreaKind = 1;
            gp->m_nSelectState = 2;
            return 0;
        }
        f &= ~kTwoPoint;
        if (PickEntity(gp->m_selFirst, gp->m_selFirst, f, aperture)) {
            DisplaySelectNum();
            gp->m_nSelectState = 1;
        } else {
            const int bits = f & kAreaBits;
            // With both area bits set the button decides: kPoint, 1, opens a window and kCross, 2,
            // a fence.
            m_nAreaKind = bits == kFence ? 2 : bits == kAreaBits ? static_cast<short>(button) : 1;
            gp->m_nSelectState = 2;
        }
    } else {
        DrawRubberband();
        // A window with a side shorter than gvGeoTol is refused, and state 2 stays, so another
        // second point can follow. Fences are exempt, since a level or upright one is valid.
        if (m_nAreaKind == 1 && (std::fabs(point.x - gp->m_selFirst.x) < gvGeoTol ||
                                 std::fabs(point.y - gp->m_selFirst.y) < gvGeoTol))
            return 0;
        gp->m_selSecond = point;
        if (m_cMode == 'c')
            button = kCross;
        // With 0x30 set, a window closed by kCross becomes 0x10, and 0x14 once the two-point bit
        // is added. Under preference 3 a drag from x = 10 to x = 4 is a crossing as well, unless
        // 'w' was typed.
        if ((f & kAreaBits) == kAreaBits) {
            f &= ~kAreaBits;
            if (m_nAreaKind == 2) {
                f |= kFence;
                if (gp->m_nOrthoMode)
                    gp->m_selSecond = Ortho(model, gp->m_selFirst, gp->m_selSecond);
            } else if (button == kCross) {
                f |= kCrossing;
            } else if (gp->m_nWinCrossPref == 3 && m_cMode != 'w' &&
                       gp->m_selFirst.x > gp->m_selSecond.x) {
                f |= kCrossing;
            }
        }
        f |= kTwoPoint;
        // Two points describe only a rectangle along the plain axes, so a twisted view passes the
        // four corners as a polygon, with 2 for crossing and 1 for a window. A fence is just a
        // line and needs no such step.
        if (model && model->IsTwisted() && (f & kAreaBits) != kFence) {
            PnGePoint corners[4];
            TwistedCorners(*model, gp->m_selFirst, gp->m_selSecond, corners);
            PolygonPickEntity(4, corners, (f & kAreaBits) == kCrossing ? 2 : 1);
        } else {
            PickEntity(gp->m_selFirst, gp->m_selSecond, f, aperture);
        }
        gp->m_nSelectState = 1;
        DisplaySelectNum();
        // The cross button chains fences: the end of this one starts the next. Returning here also
        // keeps a single-pick command from finishing in the middle of the chain.
        if (m_nAreaKind == 2 && button == kCross) {
            gp->m_nSelectState = 2;
            gp->m_selFirst = gp->m_selSecond;
            return 0;
        }
    }
    if (gp->m_nSelectState == 1 && (f & kSingle)) {
        DrawRubberband();
        Tell(m_pEH);
        return -1;
    }
    m_cMode = 'n';
    return 0;
}

void PnPickList::SelectAreaMotion(const PnGePoint& point) {
    if (!gp || gp->m_nSelectState != 2 || !gpRubberband)
        return;
    gp->m_selSecond = point;
    PnDbModel* model = CurModel();
    PnGePoint a = gp->m_selFirst;
    PnGePoint b = gp->m_selSecond;
    // Global points are taken back through the inverse of the current matrix before the edges are
    // built from them. a and b are copies, so the stored points remain global.
    if ((m_nPickFlags & kGlobal) && model) {
        const PnGeMatrix inv = model->CurInvMatrix();
        a = inv * a;
        b = inv * b;
    }
    PnGL* gl = CurGL();
    const auto edge = [](const PnGePoint& p, const PnGePoint& q) {
        PnGeLine line(p, q, kPeSegment);
        line.SetLineType(static_cast<PeLineType>(151));
        gpRubberband->AddRubberband(line);
    };
    if (m_nAreaKind == 2) {
        edge(a, gp->m_nOrthoMode ? Ortho(model, a, b) : b);
    } else if (gl && gl->m_n3DMode) {
        // In a 3D view the rectangle is built from device coordinates and its corners are
        // converted back, so it is upright on the screen however the view is turned.
        long x[2];
        long y[2];
        gl->VDCtoDC(a, x[0], y[0]);
        gl->VDCtoDC(b, x[1], y[1]);
        PnGePoint c[4];
        gl->DCtoVDC(std::min(x[0], x[1]), std::min(y[0], y[1]), c[0]);
        gl->DCtoVDC(std::max(x[0], x[1]), std::min(y[0], y[1]), c[1]);
        gl->DCtoVDC(std::max(x[0], x[1]), std::max(y[0], y[1]), c[2]);
        gl->DCtoVDC(std::min(x[0], x[1]), std::max(y[0], y[1]), c[3]);
        for (int i = 0; i < 4; ++i)
            edge(c[i], c[(i + 1) % 4]);
    } else if (model && model->IsTwisted()) {
        PnGePoint c[4];
        TwistedCorners(*model, a, b, c);
        for (int i = 0; i < 4; ++i)
            edge(c[i], c[(i + 1) % 4]);
    } else {
        const PnGePoint c[4] = {a, PnGePoint(b.x, a.y, a.z), b, PnGePoint(a.x, b.y, a.z)};
        // The modulo joins the last corner to the first: edges 0-1, 1-2, 2-3 and 3-0.
        for (int i = 0; i < 4; ++i)
            edge(c[i], c[(i + 1) % 4]);
    }
    DrawRubberband();
}

void PnPickList::DrawRubberband() {
    if (gpRubberband)
        gpRubberband->DrawRubberband(1);
}

int PnPickList::PickEntity(PnGePoint& first, PnGePoint& second, int flags, double aperture) {
    if (!gp || gp->m_bNoPick)
        return 0;
    PnGL* gl = CurGL();
    // Leaves before RestoreDisplay because PickEntityIn3D calls it itself.
    if (gl && gl->m_n3DMode && dynamic_cast<Pn3DGL*>(gl))
        return PickEntityIn3D(first, second, flags, aperture);
    RestoreDisplay(gl);
    PnDbModel* model = CurModel();
    if (!model)
        return 0;
    if (m_nPickFlags & kGlobal) {
        const PickingScope picking;
        const DisplayBracket bracket(gl);
        return GlobalPickEntity(flags, m_nEntityMask, &first, &second, aperture);
    }
    PnDbPart* part = model->CurPart();
    if (!part || !part->Disp())
        return 0;
    const PickingScope picking;
    // Declared after the picking scope and so destroyed before it: s_bPicking is still 1 when the
    // bracket closes.
    const DisplayBracket bracket(gl);
    return part->PartData()
               ? part->PartData()->PickEntity(flags, m_nEntityMask, part, model->VisitCount(),
                                              model->CurMatrix(), first, second, this, aperture)
               : 0;
}

// The view judges by pixels: the aperture is not read.
int PnPickList::PickEntityIn3D(PnGePoint& first, PnGePoint& second, int flags, double) {
    auto* gl = dynamic_cast<Pn3DGL*>(CurGL());
    PnDbModel* model = CurModel();
    if (!gl || !model || !gp)
        return 0;
    RestoreDisplay(gl);
    if (!(m_nPickFlags & kGlobal)) {
        PnDbPart* part = model->CurPart();
        if (!part || !part->Disp())
            return 0;
    }
    // The view draws through the window's context until the old one is put back near the end. A
    // return added in between would leave the borrowed context in place and unreleased.
    dvp::DvDC* saved = gl->m_pDC;
    dvp::DvDC* dc = gp->m_pViewWnd ? gp->m_pViewWnd->GetDC() : nullptr;
    if (dc)
        gl->m_pDC = dc;
    int result = 0;
    const int area = flags & kAreaBits;
    const bool global = (m_nPickFlags & kGlobal) != 0;
    PnDbPart* part = global ? model->TopPart() : model->CurPart();
    if (part) {
        // Global scope searches from the top part as occurrence 1 with its own matrix; local scope
        // uses the current part and its visit count.
        const std::int16_t occurrence = global ? 1 : model->VisitCount();
        const PnGeMatrix m = global ? part->Matrix() : model->CurMatrix();
        if (!global)
            gp->m_n3DPickMode = 2;
        // The view's own pass takes whatever meets its region: windows and
        // fences, and the kinds of the entity mask, are judged here.
        PnDevPoint a;
        PnDevPoint b;
        gl->VDCtoDC(first, a.x, a.y);
        gl->VDCtoDC(second, b.x, b.y);
        std::vector<PnDbEntity*> taken;
        // Filled only by the general query. A fence or window leaves it empty.
        std::vector<unsigned> depths;
        if ((flags & kTwoPoint) && area == kFence)
            taken = FenceIn3D(*gl, part, m, a, b);
        else if ((flags & kTwoPoint) && area == 0)
            taken = WindowIn3D(*gl, part, m, a, b);
        else
            taken = gl->HitsIn(part, m, Pn3DGL::AreaOf(a, b), &depths);
        if (!(flags & kCollect) && depths.size() == taken.size()) {
            // A pick at one point takes the nearest admitted entity that
            // it can change: not yet picked when adding, picked when
            // removing, as in the plane.
            const bool remove = (flags & kAddMask) == kRemove;
            PnDbEntity* nearest = nullptr;
            unsigned depth = 0;
            // The strict comparison keeps the earlier entity on a tie: depths 40, 25, 25 choose
            // the second.
            for (std::size_t i = 0; i < taken.size(); ++i)
                if (Admits(m_nEntityMask, taken[i]) &&
                    (IsPickedEnt(taken[i], part, occurrence) != nullptr) == remove &&
                    (!nearest || depths[i] < depth)) {
                    nearest = taken[i];
                    depth = depths[i];
                }
            taken.assign(nearest ? 1 : 0, nearest);
        }
        // The nearest entity has passed this test already; it matters for the area picks, whose
        // hits come back unfiltered.
        std::erase_if(taken, [&](const PnDbEntity* e) { return !Admits(m_nEntityMask, e); });
        gl->PassOn(flags, part, occurrence, m, taken);
        result = static_cast<int>(taken.size());
    }
    // The view must let go of the borrowed context before the window releases it.
    gl->m_pDC = saved;
    if (dc)
        gp->m_pViewWnd->ReleaseDC(dc);
    return result;
}

short PnPickList::GlobalPickEntity(int flags, int mask, PnGePoint* first, PnGePoint* second,
                                   double aperture) {
    PnDbModel* model = CurModel();
    PnDbPart* top = model ? model->TopPart() : nullptr;
    if (!top || !first || !second)
        return 0;
    // Visit counts and the remembered nearest candidate are left over from an earlier walk, so
    // both are reset before this one starts.
    top->ClearVisitCount();
    ResetMinData();
    const short walked =
        top->GlobalPickEntity(flags | kGlobal, mask, PnGeMatrix(), first, second, this, aperture);
    // A collecting walk, or one that reports success, needs nothing more. Otherwise the candidate
    // held in the m_pMin fields is added or removed here, once the whole drawing has been seen.
    if ((flags & kCollect) || walked)
        return walked;
    if (!m_pMinEntity)
        return 0;
    AddOrSubPickEntity((flags & kAddMask) == 0 ? 1 : 0, m_pMinEntity, m_pMinPart, m_nMinOccurrence,
                       m_minMatrix, m_nMinBits, 0, nullptr);
    return 1;
}

short PnPickList::GfToSharedPartPoint(PnDbPart* part, PnGeMatrix* m, PnGePoint* point,
                                      double* aperture) {
    return m && point ? ToShared(part, *m, 1, point, aperture) : 0;
}

int PnPickList::GfToSharedPartPoints(PnDbPart* part, PnGeMatrix* m, int n, PnGePoint* points,
                                     double* aperture) {
    // Zero points is valid and still converts the aperture; a null matrix, null points or a
    // negative count give 0.
    return m && points && n >= 0 ? ToShared(part, *m, n, points, aperture) : 0;
}

short PnPickList::GlobalPickPart(int flags, PnGePoint* point, PnGePoint*, double aperture) {
    PnDbModel* model = CurModel();
    PnDbPart* top = model ? model->TopPart() : nullptr;
    if (!top || !point)
        return 0;
    top->ClearVisitCount();
    // Dropping the two-point bit makes the walk stop at the first part taken, and the null
    // container marks the top part as not pickable.
    return _GlobalPickPart((flags & ~kTwoPoint) | kGlobal, top, nullptr, PnGeMatrix(), point,
                           aperture);
}

short PnPickList::_GlobalPickPart(int flags, PnDbPart* part, PnDbPart* container, PnGeMatrix m,
                                  PnGePoint* point, double aperture) {
    if (!part || !point)
        return 0;
    // The instances below part before part itself, depth first in list
    // order, on a stack of their own: the first one under the point is
    // taken (with the two-point bit every one is asked). Each level keeps the instance's placement
    // and occurrence and what holds it.
    struct Level {
        PnDbPart* part;
        PnDbPart* container;
        PnGeMatrix outer;
        PnGeMatrix placed;
        std::int16_t occurrence;
    };
    std::vector<Level> levels;
    const bool first = !(flags & kTwoPoint);
    bool taken = false;
    // The first callback pushes a level when it enters a part and the second pops it on leaving,
    // so a push has to go together with the answer Into and with no other.
    pnstore::detail::WalkParts(
        part,
        [&](PnDbPart* at) {
            if (first && taken)
                return pnstore::detail::Descend::Stop;
            if (at != part && (!at || !at->Disp()))
                return pnstore::detail::Descend::Over;
            PnDbPart* holder = levels.empty() ? container : levels.back().part;
            // A copy, not a reference: the push_back below may move the levels in memory.
            const PnGeMatrix outer = levels.empty() ? m : levels.back().placed;
            // Raised before it is recorded, so each placement of a part gets its own occurrence
            // number: three instances counted from 0 become 1, 2 and 3.
            at->SetVisitCount(static_cast<std::int16_t>(at->VisitCount() + 1));
            levels.push_back({at, holder, outer, outer * at->Matrix(), at->VisitCount()});
            return pnstore::detail::Descend::Into;
        },
        [&](PnDbPart*) {
            Level l = levels.back();
            levels.pop_back();
            // The top part itself is no instance to pick.
            if ((first && taken) || !l.container)
                return;
            // Each instance converts a fresh copy of the point and aperture. The test uses the
            // full placement, while the pick is recorded with the outer matrix, which leaves out
            // the part's own.
            PnGePoint p = *point;
            double ap = aperture;
            GfToSharedPartPoint(l.part, &l.placed, &p, &ap);
            if (_OnePointPickLocalPart(flags, l.part, l.container, l.occurrence, l.outer, &p, ap))
                taken = true;
        });
    return taken ? 1 : 0;
}

// Adds or removes one instance if the point lies on something in its order list. The point must
// already be in the part's own coordinates when the part is shared.
short PnPickList::_OnePointPickLocalPart(int flags, PnDbPart* part, PnDbPart* container,
                                         std::int16_t occurrence, PnGeMatrix m, PnGePoint* point,
                                         double aperture) {
    if (!part || !point || !part->PartData())
        return 0;
    const int mode = flags & kAddMask;
    const bool picked = IsPickedEnt(part, container, occurrence) != nullptr;
    short add = 1;
    // Plain adding skips an instance already picked and removing skips one that is not, so the
    // walk can go on to another instance under the same point. Modes 2 and 3 pass on in either
    // state with add left at 1.
    if (mode == 0 && picked)
        return 0;
    if (mode == kRemove) {
        if (!picked)
            return 0;
        add = 0;
    }
    if (!part->PartData()->OrderList()->IsOn(*point, aperture))
        return 0;
    return AddOrSubPickEntity(add, part, container, occurrence, m, 0,
                              static_cast<std::int16_t>(flags & 0xc0), nullptr);
}
