// Selection in a 3D view: the host's clicks and areas reach the view's own
// pick, which takes the faces whose picture meets the pick region; the
// view keeps its device context, local picks refuse a hidden part.
#include <cmath>
#include <set>
#include <string>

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

// A rectangle of pixels.
struct Rect {
    double x0, y0, x1, y1;
    Rect Grown(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
};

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
    // The isometric view, drawn, as the selection's display.
    bool Show() {
        if (!Open())
            return false;
        view->SetDefaultView(7);
        view->ZoomFit();
        Draw();
        window = std::make_unique<ViewWindow>(picture->dc);
        gp->m_pCurGL = view.get();
        gp->m_pViewWnd = window.get();
        return true;
    }
    int Press(double x, double y, int button = 1) {
        const PnDevPoint d{std::lround(x), std::lround(y)};
        return gpPickList->SelectArea(d, button, gpPickList->CurrentPickFlag(), 0x7fff);
    }
    PnGePoint2D Pixel(const P& p) const { return Project(view->m_windowControl, p); }
    // The faces whose picture meets the rectangle, by points spread over
    // each face.
    std::set<PnDbEntity*> Meets(const Rect& r) const {
        const PnDbSurf* kinds[3] = {flat, upright, tilted};
        std::set<PnDbEntity*> out;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            PnGePoint2D c[4];
            for (int i = 0; i < 4; ++i)
                c[i] = Pixel(faces[f][static_cast<std::size_t>(i)]);
            for (int i = 0; i <= 60 && !out.contains(const_cast<PnDbSurf*>(kinds[f])); ++i)
                for (int j = 0; j <= 60; ++j) {
                    const double s = i / 60.0, t = j / 60.0;
                    const double x = (1 - s) * ((1 - t) * c[0].x + t * c[3].x) +
                                     s * ((1 - t) * c[1].x + t * c[2].x);
                    const double y = (1 - s) * ((1 - t) * c[0].y + t * c[3].y) +
                                     s * ((1 - t) * c[1].y + t * c[2].y);
                    if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) {
                        out.insert(const_cast<PnDbSurf*>(kinds[f]));
                        break;
                    }
                }
        }
        return out;
    }
    static std::set<PnDbEntity*> Picked() {
        std::set<PnDbEntity*> out;
        for (POSITION p = gpPickList->Records().GetHeadPosition(); p;)
            out.insert(gpPickList->Records().GetNext(p)->m_pEntity);
        return out;
    }

    std::unique_ptr<ViewWindow> window;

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
        {"an area about two centres",
         "",
         true,
         Rect{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.x, b.x), std::fmax(a.y, b.y)},
         {flat, upright}},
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
        if (*k.option)
            EXPECT_EQ(gpPickList->ProcessToken(k.option, 'I'), 1);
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
            // The keyword opens the area at the first corner, face or not.
            EXPECT_EQ(gpPickList->ProcessToken("c", 'A'), 1);
            EXPECT_EQ(Press(k.area.x0, k.area.y0), 0);
            ASSERT_EQ(gp->m_nSelectState, 2);
            EXPECT_EQ(Press(k.area.x1, k.area.y1), 0);
        }
        EXPECT_EQ(gp->m_nSelectState, 1);
        EXPECT_EQ(Picked(), want);
        EXPECT_EQ(window->taken, 0) << "every context handed back";
    }
    EXPECT_FALSE(gpPickList->IsLocalPick());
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
    // While picking is switched off nothing is taken.
    gpPickList->ClearPickList(0, -9);
    gp->m_bNoPick = 1;
    EXPECT_EQ(gpPickList->PickEntity(p, p, 0, 0.5), 0);
    gp->m_bNoPick = 0;
    EXPECT_EQ(gpPickList->GetCount(), 0);
}

} // namespace
