// The snap marker and the navigator on the view window's overlay: drawn
// twice, the picture is as it was.
#include <algorithm>

#include "SnapFixture.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnProxyView.h"
#include "pnstore/PnSnap.h"

namespace {

using pntest::P;

class SnapMarker : public pntest::InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        a = Line(P(20, 20), P(120, 120));
        b = Line(P(20, 120), P(120, 20));
        DrawModel();
        before = wnd.Pixels();
    }
    // Pixels that differ from the drawing, in the box about a device point.
    int Changed(PnDevPoint at, int half) const {
        int n = 0;
        const auto now = wnd.Pixels();
        for (long y = at.y - half; y <= at.y + half; ++y)
            for (long x = at.x - half; x <= at.x + half; ++x)
                if (x >= 0 && y >= 0 && x < pntest::kViewSize && y < pntest::kViewSize)
                    n += now[y * pntest::kViewSize + x] != before[y * pntest::kViewSize + x];
        return n;
    }
    PnSnap snap;
    PnDbLine* a = nullptr;
    PnDbLine* b = nullptr;
    std::vector<std::uint32_t> before;
};

TEST_F(SnapMarker, MarkerDrawnTwiceLeavesThePicture) {
    gp->m_nSnapMode = 16;
    snap.m_nMode = 16;
    const PnDevPoint at = Device(P(70.5, 70));
    snap.DisplaySnapPt(at);
    EXPECT_EQ(snap.m_bMarker, 1);
    EXPECT_EQ(snap.m_nMarkerKind, 5);
    EXPECT_NEAR(snap.m_ptMarker.x, 70, 1e-9);
    const PnDevPoint mark = Device(P(70, 70));
    EXPECT_GT(Changed(mark, 6), 0);
    EXPECT_EQ(Changed(mark, 40), Changed(mark, 6));
    // Without running snaps the marker is the square with its diagonals.
    const auto now = wnd.Pixels();
    const int corner = static_cast<int>((mark.y - 5) * pntest::kViewSize + mark.x + 5);
    EXPECT_NE(now[corner], before[corner]);
    // The same position again: one marker on the screen.
    snap.DisplaySnapPt(at);
    EXPECT_GT(Changed(mark, 6), 0);
    snap.ClearSnapPt();
    EXPECT_EQ(snap.m_bMarker, 0);
    EXPECT_EQ(wnd.Pixels(), before);
    snap.ClearSnapPt();
    EXPECT_EQ(wnd.Pixels(), before);
    EXPECT_EQ(wnd.taken, 0);
}

TEST_F(SnapMarker, MarkerShapesFollowTheKind) {
    snap.m_ptMarker = P(160, 160);
    const auto shape = [&](int kind) {
        snap.m_nMarkerKind = kind;
        snap.m_bMarker = 1;
        snap.ClearSnapPt();
        const auto now = wnd.Pixels();
        std::vector<bool> mask(now.size());
        for (std::size_t i = 0; i < now.size(); ++i)
            mask[i] = now[i] != before[i];
        snap.m_bMarker = 1;
        snap.ClearSnapPt();
        EXPECT_EQ(wnd.Pixels(), before);
        return mask;
    };
    const int kinds[] = {0, 2, 3, 5, 6, 10, 16, 17, 4};
    // Running snaps on: every kind its own symbol.
    snap.m_nOsnap = 0x0020;
    std::vector<std::vector<bool>> seen;
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        auto mask = shape(kind);
        EXPECT_NE(std::count(mask.begin(), mask.end(), true), 0);
        for (const auto& other : seen)
            EXPECT_NE(mask, other);
        seen.push_back(std::move(mask));
    }
    // The start and end points share theirs, as do the quadrants.
    EXPECT_EQ(shape(1), seen[0]);
    EXPECT_EQ(shape(13), seen[5]);
    // Off: the square with its diagonals for every kind.
    snap.m_nOsnap = 0x1000;
    const auto square = shape(5);
    for (int kind : kinds)
        EXPECT_EQ(shape(kind), square);
    EXPECT_NE(square, seen[0]);
}

TEST_F(SnapMarker, NothingCaughtShowsNoMarkerButTheGridAlways) {
    gp->m_nSnapMode = 4;
    snap.m_nMode = 4;
    snap.DisplaySnapPt(Device(P(180, 180)));
    EXPECT_EQ(snap.m_bMarker, 0);
    EXPECT_EQ(wnd.Pixels(), before);
    gl.m_bGridSnap = 1;
    gp->m_nSnapMode = 1;
    snap.m_nMode = 1;
    snap.DisplaySnapPt(Device(P(178, 183)));
    EXPECT_EQ(snap.m_bMarker, 1);
    EXPECT_EQ(snap.m_nMarkerKind, 4);
    EXPECT_NEAR(snap.m_ptMarker.x, 180, 1e-9);
    snap.ClearSnapPt();
    EXPECT_EQ(wnd.Pixels(), before);
    // Waiting for a second pick draws nothing.
    snap.m_nMode = 128;
    snap.DisplaySnapPt(Device(P(70.5, 70)));
    EXPECT_EQ(snap.m_bMarker, 0);
    EXPECT_EQ(wnd.Pixels(), before);
}

TEST_F(SnapMarker, NavigatorWalksTheCandidates) {
    gp->m_nSnapMode = 2;
    // Over a: a is highlighted, b is not.
    snap.NavigatorDraw(Device(P(40.5, 40)));
    ASSERT_EQ(snap.m_nCand, 1);
    EXPECT_EQ(snap.m_pCandEnt[0], a);
    EXPECT_GT(Changed(Device(P(100, 100)), 1), 0);
    EXPECT_EQ(Changed(Device(P(100, 40)), 1), 0);
    // Over the crossing both; then over b alone, a gets its look back.
    snap.NavigatorDraw(Device(P(70.5, 70)));
    EXPECT_EQ(snap.m_nCand, 2);
    snap.NavigatorDraw(Device(P(100.5, 40)));
    EXPECT_EQ(snap.m_pCandEnt[0], b);
    EXPECT_EQ(Changed(Device(P(100, 100)), 1), 0);
    EXPECT_GT(Changed(Device(P(100, 40)), 1), 0);
    // Away from everything, the drawing is as it was.
    snap.NavigatorDraw(Device(P(180, 180)));
    EXPECT_EQ(snap.m_nCand, 0);
    EXPECT_EQ(wnd.Pixels(), before);
    // A picked entity keeps its pick highlight.
    PsPickEnt pick(b);
    b->SetPickEnt(&pick);
    snap.NavigatorDraw(Device(P(100.5, 40)));
    EXPECT_EQ(snap.m_nCand, 1);
    EXPECT_EQ(wnd.Pixels(), before);
    b->SetPickEnt(nullptr);
    pick.m_pEntity = nullptr;
}

} // namespace

namespace {

// The view is told before and after the marker's search, and only then.
TEST_F(SnapMarker, TheViewIsToldAroundTheSearch) {
    struct Views : PnProxyView {
        void SnapSearch(int before) override { calls.emplace_back(before, snap->m_nCand); }
        std::vector<std::pair<int, int>> calls;
        PnSnap* snap = nullptr;
    } views;
    views.snap = &snap;
    PnViewProvider* saved = gp->m_pViewProvider;
    gp->m_pViewProvider = &views;
    gp->m_nSnapMode = 16;
    snap.m_nMode = 16;
    snap.m_nCand = 0;
    snap.DisplaySnapPt(Device(P(70.5, 70)));
    ASSERT_EQ(views.calls.size(), 2u);
    EXPECT_EQ(views.calls[0], std::make_pair(1, 0));
    EXPECT_EQ(views.calls[1].first, 0);
    EXPECT_GT(views.calls[1].second, 0); // the search ran in between
    snap.ClearSnapPt();
    // Waiting for the second pick of two: no search, no call.
    snap.m_nMode = 128;
    snap.DisplaySnapPt(Device(P(70.5, 70)));
    EXPECT_EQ(views.calls.size(), 2u);
    snap.m_nMode = 16;
    gp->m_pViewProvider = saved;
    EXPECT_EQ(wnd.Pixels(), before);
}

} // namespace
