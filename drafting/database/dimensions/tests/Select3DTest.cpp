// Selection in a 3D view from the host's pointer events, judged against the
// faces as the picture shows them: clicks take the nearest face, crossings
// what they meet, windows what they hold, fences what their lines cross;
// more faces than one selection buffer holds; the entity mask; the view
// keeps its device context, local picks refuse a hidden part.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SelectFixture.h"
#include "View3DFixture.h"
#include "pnstore/PnSystem.h"

namespace {

using P = PnGePoint;
using pntest::Project;

// A view window handing out the picture's context and counting them.
class ViewWindow : public PnViewWindow {
public:
    explicit ViewWindow(dvp::DvDC* dc) : m_dc(dc) {}
    bool IsWindow() const override { return true; }
    dvp::DvDC* GetDC() override {
        ++taken;
        return m_dc;
    }
    void ReleaseDC(dvp::DvDC*) override { --taken; }
    int taken = 0;

private:
    dvp::DvDC* m_dc;
};

using Px = PnGePoint2D;

// A rectangle of pixels.
struct Rect {
    double x0, y0, x1, y1;
    static Rect Spanning(const Px& a, const Px& b) {
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.x, b.x), std::fmax(a.y, b.y)};
    }
    Rect Grown(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
    bool Holds(const Px& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    std::vector<Px> Corners() const { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
};

double Turn(const Px& a, const Px& b, const Px& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Inside a convex polygon, either way round.
bool InConvex(const std::vector<Px>& q, const Px& p) {
    bool neg = false, pos = false;
    for (std::size_t i = 0; i < q.size(); ++i) {
        const double t = Turn(q[i], q[(i + 1) % q.size()], p);
        neg = neg || t < 0;
        pos = pos || t > 0;
    }
    return !(neg && pos);
}

bool Cross(const Px& a, const Px& b, const Px& c, const Px& d) {
    const double d1 = Turn(c, d, a), d2 = Turn(c, d, b);
    const double d3 = Turn(a, b, c), d4 = Turn(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Two convex polygons meet when a corner of one lies in the other or two
// edges cross.
bool Meet(const std::vector<Px>& q, const std::vector<Px>& r) {
    for (const Px& p : q)
        if (InConvex(r, p))
            return true;
    for (const Px& p : r)
        if (InConvex(q, p))
            return true;
    for (std::size_t i = 0; i < q.size(); ++i)
        for (std::size_t j = 0; j < r.size(); ++j)
            if (Cross(q[i], q[(i + 1) % q.size()], r[j], r[(j + 1) % r.size()]))
                return true;
    return false;
}

class Select3D : public pntest::View3DTest {
protected:
    void SetUp() override {
        View3DTest::SetUp();
        m_savedGL = gp->m_pCurGL;
        m_savedWnd = gp->m_pViewWnd;
        gp->m_nSelectState = 1;
        gp->m_nWinCrossPref = 3;
    }
    void TearDown() override {
        gpPickList->Initialize(nullptr, 0x7fff, 0, 0);
        gp->m_nSelectState = 1;
        gp->m_n3DPickMode = 0;
        gp->m_pCurGL = m_savedGL;
        gp->m_pViewWnd = m_savedWnd;
        window.reset();
        View3DTest::TearDown();
    }
    // A standard view (isometric unless told), drawn, as the selection's
    // display.
    bool Show(int standardView = 7) {
        if (!Open())
            return false;
        view->SetDefaultView(standardView);
        view->ZoomFit();
        Draw();
        window = std::make_unique<ViewWindow>(picture->dc);
        gp->m_pCurGL = view.get();
        gp->m_pViewWnd = window.get();
        return true;
    }
    int Press(double x, double y, int button = 1) {
        const PnDevPoint d{std::lround(x), std::lround(y)};
        return gpPickList->SelectArea(d, button, gpPickList->CurrentPickFlag(),
                                      gpPickList->CurrentEntityMask());
    }
    // An area from corner to corner; the keyword opens it at the first
    // corner, on a face or not.
    void Drag(const char* keyword, double x0, double y0, double x1, double y1) {
        EXPECT_EQ(gpPickList->ProcessToken(keyword, 'A'), 1);
        EXPECT_EQ(Press(x0, y0), 0);
        EXPECT_EQ(gp->m_nSelectState, 2);
        EXPECT_EQ(Press(x1, y1), 0);
    }
    PnGePoint2D Pixel(const P& p) const { return Project(view->m_windowControl, p); }
    // The faces as the picture shows them, in pixels.
    std::vector<std::pair<PnDbEntity*, std::vector<Px>>> Shown() const {
        std::vector<PnDbEntity*> es = {flat, upright, tilted};
        es.insert(es.end(), more.begin(), more.end());
        std::vector<std::pair<PnDbEntity*, std::vector<Px>>> out;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            std::vector<Px> q;
            for (const P& c : faces[f])
                q.push_back(Pixel(c));
            out.emplace_back(es[f], q);
        }
        return out;
    }
    PnDbEntity* AddFace(std::vector<PnGePoint> corners) {
        more.push_back(Add(std::move(corners), 2));
        return more.back();
    }
    // The faces the rectangle meets, or holds wholly.
    std::set<PnDbEntity*> Meets(const Rect& r) const {
        std::set<PnDbEntity*> out;
        for (const auto& [e, q] : Shown())
            if (Meet(q, r.Corners()))
                out.insert(e);
        return out;
    }
    std::set<PnDbEntity*> Holds(const Rect& r) const {
        std::set<PnDbEntity*> out;
        for (const auto& [e, q] : Shown())
            if (std::all_of(q.begin(), q.end(), [&](const Px& p) { return r.Holds(p); }))
                out.insert(e);
        return out;
    }
    // The faces the segment crosses.
    std::set<PnDbEntity*> Crossed(const Px& a, const Px& b) const {
        std::set<PnDbEntity*> out;
        for (const auto& [e, q] : Shown()) {
            bool hit = InConvex(q, a) || InConvex(q, b);
            for (std::size_t i = 0; i < q.size() && !hit; ++i)
                hit = Cross(a, b, q[i], q[(i + 1) % q.size()]);
            if (hit)
                out.insert(e);
        }
        return out;
    }
    static std::set<PnDbEntity*> Picked() { return pntest::PickedEntities(); }

    std::unique_ptr<ViewWindow> window;
    std::vector<PnDbEntity*> more;

private:
    PnGL* m_savedGL = nullptr;
    PnViewWindow* m_savedWnd = nullptr;
};

// Clicks and areas, local and global, adding and removing: each gives the
// faces that the pick region meets in the picture.
TEST_F(Select3D, ClicksAndAreasTakeTheFacesTheyMeet) {
    if (!Show())
        return pntest::NoGL();
    const PnGePoint2D a = Pixel(Centre(faces[0]));
    const PnGePoint2D b = Pixel(Centre(faces[1]));
    const PnGePoint2D c = Pixel(Centre(faces[2]));
    struct Case {
        const char* what;
        const char* option; // an option button first, or ""
        bool clear;         // the selection emptied first
        Rect area;          // a click when empty (x1 < x0)
        std::set<PnDbEntity*> want;
    };
    const Rect all{3, 3, kW - 3.0, kH - 3.0};
    const Case cases[] = {
        {"click on the flat face", "", true, {a.x, a.y, -1, 0}, {flat}},
        {"click on the tilted face adds it", "", false, {c.x, c.y, -1, 0}, {flat, tilted}},
        {"remove: click on the flat face", "s", false, {a.x, a.y, -1, 0}, {tilted}},
        {"add: an area over the whole view", "a", true, all, {flat, upright, tilted}},
        {"an area about two centres", "", true, Rect::Spanning(a, b), {flat, upright}},
        {"global: an area about one centre",
         "global",
         true,
         Rect{c.x - 4, c.y - 4, c.x + 4, c.y + 4},
         {tilted}},
        {"global click on the upright face", "", true, {b.x, b.y, -1, 0}, {upright}},
    };
    gpPickList->Initialize(nullptr, 0x7fff, 0x10, 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.clear)
            gpPickList->ClearPickList(0, -9);
        if (*k.option) {
            EXPECT_EQ(gpPickList->ProcessToken(k.option, 'I'), 1);
        }
        const bool click = k.area.x1 < k.area.x0;
        // A click's region is five pixels square about it.
        const Rect r =
            click ? Rect{k.area.x0 - 2.5, k.area.y0 - 2.5, k.area.x0 + 2.5, k.area.y0 + 2.5}
                  : k.area;
        ASSERT_EQ(Meets(r.Grown(2)), Meets(r.Grown(-2))) << "a case on an edge";
        std::set<PnDbEntity*> want = Picked();
        for (PnDbEntity* e : Meets(r)) {
            if ((gpPickList->CurrentPickFlag() & 0x3) == 1)
                want.erase(e);
            else
                want.insert(e);
        }
        EXPECT_EQ(want, k.want) << "the case itself";
        if (click) {
            EXPECT_EQ(Press(k.area.x0, k.area.y0), 0);
        } else {
            Drag("c", k.area.x0, k.area.y0, k.area.x1, k.area.y1);
        }
        EXPECT_EQ(gp->m_nSelectState, 1);
        EXPECT_EQ(Picked(), want);
        EXPECT_EQ(window->taken, 0) << "every context handed back";
    }
    EXPECT_FALSE(gpPickList->IsLocalPick());
}

// A window takes only the faces wholly inside it, a fence those its line
// crosses, as the picture shows them.
TEST_F(Select3D, WindowsHoldAndFencesCross) {
    if (!Show())
        return pntest::NoGL();
    const PnGePoint2D a = Pixel(Centre(faces[0]));
    const PnGePoint2D b = Pixel(Centre(faces[1]));
    const PnGePoint2D c = Pixel(Centre(faces[2]));
    Rect around{kW, kH, 0, 0};
    for (const P& p : faces[0]) {
        const PnGePoint2D q = Pixel(p);
        around = {std::fmin(around.x0, q.x), std::fmin(around.y0, q.y), std::fmax(around.x1, q.x),
                  std::fmax(around.y1, q.y)};
    }
    struct Case {
        const char* what;
        int flags;
        Px from, to;
        std::set<PnDbEntity*> want;
        PnDbEntity* boxAlso = nullptr; // a fence's box meets it, the line not
    };
    const Case cases[] = {
        {"window over the whole view", 0, {3, 3}, {kW - 3.0, kH - 3.0}, {flat, upright, tilted}},
        {"window about the flat face",
         0,
         {around.x0 - 4, around.y0 - 4},
         {around.x1 + 4, around.y1 + 4},
         {flat}},
        {"window from inside the flat face", 0, {a.x, a.y}, {kW - 3.0, kH - 3.0}, {upright}},
        {"global window over the whole view",
         0x100,
         {kW - 3.0, 3},
         {3, kH - 3.0},
         {flat, upright, tilted}},
        {"fence from face to face", 0x20, {a.x, a.y}, {c.x, c.y}, {flat, tilted}},
        {"fence across the upright face",
         0x20,
         {b.x - 3, b.y + 50},
         {b.x + 3, b.y - 40},
         {upright}},
        {"fence whose corners span the flat face",
         0x20,
         {b.x + 32, b.y - 61},
         {b.x - 27, b.y + 59},
         {upright},
         flat},
        {"fence through nothing", 0x20, {2, 3}, {12, 14}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        gpPickList->ClearPickList(0, -9);
        gpPickList->Initialize(nullptr, 0x7fff, k.flags, 0);
        std::set<PnDbEntity*> want;
        if ((k.flags & 0x30) == 0x20) {
            const double dx = k.to.x - k.from.x, dy = k.to.y - k.from.y;
            const double len = std::hypot(dx, dy);
            const Px n{-dy / len * 2, dx / len * 2}, u{dx / len * 2, dy / len * 2};
            want = Crossed(k.from, k.to);
            for (double s : {-1.0, 1.0}) {
                ASSERT_EQ(Crossed({k.from.x + s * n.x, k.from.y + s * n.y},
                                  {k.to.x + s * n.x, k.to.y + s * n.y}),
                          want)
                    << "a case on an edge";
                ASSERT_EQ(Crossed({k.from.x - s * u.x, k.from.y - s * u.y},
                                  {k.to.x + s * u.x, k.to.y + s * u.y}),
                          want)
                    << "a case on an edge";
            }
            // The box of the line would take more.
            const Rect box = Rect::Spanning(k.from, k.to);
            if (k.boxAlso) {
                EXPECT_TRUE(Meets(box).contains(k.boxAlso));
            }
        } else {
            const Rect r = Rect::Spanning(k.from, k.to);
            want = Holds(r);
            ASSERT_EQ(Holds(r.Grown(2)), Holds(r.Grown(-2))) << "a case on an edge";
        }
        EXPECT_EQ(want, k.want) << "the case itself";
        Drag("w", k.from.x, k.from.y, k.to.x, k.to.y);
        EXPECT_EQ(gp->m_nSelectState, 1);
        EXPECT_EQ(Picked(), want);
        EXPECT_EQ(window->taken, 0);
    }
    // Remove mode: a window takes away only what it holds.
    gpPickList->Initialize(nullptr, 0x7fff, 0, 0);
    gpPickList->ClearPickList(0, -9);
    for (PnDbEntity* e : {static_cast<PnDbEntity*>(flat), static_cast<PnDbEntity*>(upright),
                          static_cast<PnDbEntity*>(tilted)})
        gpPickList->AddPickEntity(e, model.model.CurPart(), model.model.VisitCount(),
                                  model.model.CurMatrix(), 0, nullptr);
    gpPickList->SetPickAddOption(1);
    Drag("w", around.x0 - 4, around.y0 - 4, around.x1 + 4, around.y1 + 4);
    EXPECT_EQ(Picked(), (std::set<PnDbEntity*>{upright, tilted}));
}

// More faces than one selection buffer holds records for: a window takes
// each one it holds. A pick at a point takes the nearest face only, every
// face under the point when asked to.
TEST_F(Select3D, ManyFacesAndFacesBehindOthers) {
    const P cover[4] = {P(10, 5, 10), P(30, 5, 10), P(30, 25, 10), P(10, 25, 10)};
    PnDbEntity* above = AddFace({cover[0], cover[1], cover[2], cover[3]});
    // 150 x 100 faces of 0.4 on a pitch of 1 beside the others.
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 150; ++i)
            AddFace({P(100 + i, j, 0), P(100.4 + i, j, 0), P(100.4 + i, j + 0.4, 0),
                     P(100 + i, j + 0.4, 0)});
    if (!Show(1))
        return pntest::NoGL();
    gpPickList->Initialize(nullptr, 0x7fff, 0, 0);
    // The whole view, and the half of the grid left of a gap between two
    // columns.
    const double gap = Pixel(P(174.7, 0, 0)).x;
    const Rect areas[] = {{2, 2, kW - 2.0, kH - 2.0}, {2, 2, gap, kH - 2.0}};
    for (const Rect& r : areas) {
        gpPickList->ClearPickList(0, -9);
        const std::set<PnDbEntity*> want = Holds(r);
        ASSERT_EQ(Holds(r.Grown(0.2)), Holds(r.Grown(-0.2))) << "a case on an edge";
        EXPECT_GT(want.size(), 7000u);
        Drag("w", r.x0, r.y0, r.x1, r.y1);
        EXPECT_TRUE(Picked() == want) << Picked().size() << " of " << want.size();
    }
    // The face above the flat one hides it where they overlap.
    const PnGePoint2D at = Pixel(P(20, 15, 10));
    struct Row {
        int flags;
        std::set<PnDbEntity*> want;
    } rows[] = {{0, {above}}, {0x8, {above, flat}}};
    for (const Row& row : rows) {
        gpPickList->ClearPickList(0, -9);
        gpPickList->Initialize(nullptr, 0x7fff, row.flags, 0);
        EXPECT_EQ(Press(at.x, at.y), 0);
        EXPECT_EQ(Picked(), row.want) << "flags " << row.flags;
    }
    // A second click takes the face behind; removing takes the nearest
    // picked face first.
    gpPickList->ClearPickList(0, -9);
    gpPickList->Initialize(nullptr, 0x7fff, 0, 0);
    Press(at.x, at.y);
    Press(at.x, at.y);
    EXPECT_EQ(Picked(), (std::set<PnDbEntity*>{above, flat}));
    gpPickList->SetPickAddOption(1);
    Press(at.x, at.y);
    EXPECT_EQ(Picked(), std::set<PnDbEntity*>{flat});
    // A mask that admits no face takes none at a point.
    gpPickList->ClearPickList(0, -9);
    gpPickList->Initialize(nullptr, 0x1, 0, 0);
    EXPECT_EQ(Press(at.x, at.y), 0);
    EXPECT_TRUE(Picked().empty());
}

// A local pick gives the view the 3D pick mode and keeps the view's own
// device context; a hidden current part takes nothing.
TEST_F(Select3D, LocalPicksKeepTheViewAndRefuseAHiddenPart) {
    if (!Show())
        return pntest::NoGL();
    gpPickList->Initialize(nullptr, 0x7fff, 0, 0);
    dvp::DvDC* own = view->m_pDC;
    const PnGePoint2D a = Pixel(Centre(faces[0]));
    P p;
    view->DCtoVDC(std::lround(a.x), std::lround(a.y), p);
    model.model.CurPart()->SetDisp(0);
    EXPECT_EQ(gpPickList->PickEntity(p, p, 0, 0.5), 0);
    EXPECT_EQ(gpPickList->GetCount(), 0);
    model.model.CurPart()->SetDisp(1);
    EXPECT_GT(gpPickList->PickEntity(p, p, 0, 0.5), 0);
    EXPECT_EQ(Picked(), std::set<PnDbEntity*>{flat});
    EXPECT_EQ(gp->m_n3DPickMode, 2);
    EXPECT_EQ(view->m_pDC, own);
    EXPECT_EQ(window->taken, 0);
    // The entity mask holds in 3D as well: curves only take no face.
    gpPickList->ClearPickList(0, -9);
    gpPickList->SetEntityMask(0x1);
    EXPECT_EQ(gpPickList->PickEntity(p, p, 0, 0.5), 0);
    EXPECT_EQ(gpPickList->GetCount(), 0);
    gpPickList->SetEntityMask(0x4000);
    EXPECT_GT(gpPickList->PickEntity(p, p, 0, 0.5), 0);
    EXPECT_EQ(Picked(), std::set<PnDbEntity*>{flat});
    gpPickList->SetEntityMask(0x7fff);
    // While picking is switched off nothing is taken.
    gpPickList->ClearPickList(0, -9);
    gp->m_bNoPick = 1;
    EXPECT_EQ(gpPickList->PickEntity(p, p, 0, 0.5), 0);
    gp->m_bNoPick = 0;
    EXPECT_EQ(gpPickList->GetCount(), 0);
}

} // namespace
