// Rulers put round a view that scrolls, read back from the view's pixels.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QScrollBar>

#include "PnTestHost.h"
#include "dvui/DvDraw.h"
#include "dvui/DvScrollWnd.h"
#include "pnframes/PnRulers.h"

namespace {

using dvui::DvRect;

// A view of 1000 pixels across and down, scrolled a page at a time.
class View : public dvui::DvScrollWnd {
public:
    bool Make() {
        if (!Create(nullptr, {0, 0, 340, 240}, 0, dvui::WS_HSCROLL | dvui::WS_VSCROLL))
            return false;
        dvui::DvFrameWidget(this)->show();
        Pages();
        return true;
    }
    void Pages() {
        const DvRect c = GetClientRect();
        SetScrollInfo(dvui::SB_HORZ, {dvui::SIF_RANGE | dvui::SIF_PAGE, 0, 999,
                                      static_cast<unsigned>(c.Width()), 0, 0});
        SetScrollInfo(dvui::SB_VERT, {dvui::SIF_RANGE | dvui::SIF_PAGE, 0, 999,
                                      static_cast<unsigned>(c.Height()), 0, 0});
    }
    void ScrollTo(int bar, int pos) { SetScrollInfo(bar, {dvui::SIF_POS, 0, 0, 0, pos, 0}); }
    void OnPaint(dvui::DvPaintStruct& ps) override {
        ps.Painter().fillRect(QRect(0, 0, 2000, 2000), Qt::white);
    }
};

struct Shot {
    explicit Shot(const View& v) : image(dvui::DvFrameWidget(&v)->grab().toImage()) {}
    unsigned At(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
    // Pixels of column x between rows y0 and y1 that are not the paper.
    int InkDown(int x, int y0, int y1) const {
        const unsigned paper = dvui::DvGetSysColor(dvui::COLOR_WINDOW) & 0xFFFFFF;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            n += At(x, y) != paper ? 1 : 0;
        return n;
    }
    QImage image;
};

TEST(RulerOrganizer, TakesRoomRoundTheViewAndGivesItBack) {
    View view;
    ASSERT_TRUE(view.Make());
    const DvRect before = dvui::DvGetClientInWindow(&view);
    EXPECT_EQ(before.left, 0);
    EXPECT_EQ(before.top, 0);

    PnRulerOrganizer rulers;
    ASSERT_TRUE(rulers.Attach(&view, true, true));
    EXPECT_FALSE(rulers.Attach(&view, true, true));
    const int ext = dvui::DvGetScrollBarExtent();
    const DvRect c = dvui::DvGetClientInWindow(&view);
    EXPECT_EQ(c.left, 20);
    EXPECT_EQ(c.top, 20);
    EXPECT_EQ(c.right, 340 - ext);
    EXPECT_EQ(rulers.GetCornerRect().right, 18);
    EXPECT_EQ(rulers.GetCornerRect().bottom, 18);
    const DvRect h = rulers.GetHorzRulerRect();
    EXPECT_EQ(h.left, 18);
    EXPECT_EQ(h.right, 340);
    EXPECT_EQ(h.Height(), 18);
    EXPECT_EQ(rulers.GetVertRulerRect().top, 18);
    EXPECT_EQ(rulers.GetVertRulerRect().bottom, 240);
    const dvui::DvPoint origin = dvui::DvGetWindowOrigin(&view);
    EXPECT_EQ(rulers.GetHorzRulerBarRect().left, origin.x + 18);

    dvui::DvPumpMessages();
    {
        Shot shot(view);
        shot.image.save(
            QString::fromStdString((pft::ArtefactFolder() / "ruler-organizer.png").string()));
        // The scale starts at the client's edge: ten ticks per 100 pixels,
        // the fifth long; the vertical ruler likewise down the left.
        for (int i = 1; i < 10; ++i) {
            EXPECT_EQ(shot.InkDown(20 + 10 * i, 2, 16), i == 5 ? 7 : 3) << i;
            EXPECT_EQ(shot.InkDown(20 + 10 * i + 5, 2, 16), 0) << i;
        }
        int across = 0;
        for (int x = 2; x < 16; ++x)
            across += shot.At(x, 20 + 50) != (dvui::DvGetSysColor(dvui::COLOR_WINDOW) & 0xFFFFFF);
        EXPECT_EQ(across, 7);
    }

    // Only the vertical ruler: the client runs up to the top again.
    rulers.SetShowHorzRulerBar(false);
    EXPECT_EQ(dvui::DvGetClientInWindow(&view).top, 0);
    EXPECT_EQ(rulers.GetVertRulerRect().top, 0);
    rulers.SetShowHorzRulerBar(true);
    EXPECT_EQ(dvui::DvGetClientInWindow(&view).top, 20);

    rulers.Detach();
    EXPECT_FALSE(rulers.IsAttached());
    const DvRect after = dvui::DvGetClientInWindow(&view);
    EXPECT_EQ(after.left, 0);
    EXPECT_EQ(after.top, 0);
    // The organizer attaches again once detached; a view without room
    // round its client takes none.
    EXPECT_TRUE(rulers.Attach(&view, true, false));
    rulers.Detach();
    pft::HostWindow plain;
    ASSERT_TRUE(plain.Make(100, 100));
    EXPECT_FALSE(rulers.Attach(&plain, true, true));
}

TEST(RulerOrganizer, FollowsScrollingAndZoomAndMarksTheMouse) {
    View view;
    ASSERT_TRUE(view.Make());
    PnRulerOrganizer rulers;
    ASSERT_TRUE(rulers.Attach(&view, true, true));
    view.Pages();

    // Scrolled without a message: the timer brings the ruler along.
    view.ScrollTo(dvui::SB_HORZ, 230);
    ASSERT_TRUE(ut::PumpUntil([&] { return rulers.GetRulerCurrentPos(true) == 230; }));
    dvui::DvPumpMessages();
    {
        Shot shot(view);
        // 30 pixels into the third unit: long ticks at 20 and 120 pixels
        // into the client, short ones 10 pixels on.
        EXPECT_EQ(shot.InkDown(20 + 20, 2, 16), 7);
        EXPECT_EQ(shot.InkDown(20 + 120, 2, 16), 7);
        EXPECT_EQ(shot.InkDown(20 + 130, 2, 16), 3);
        EXPECT_EQ(shot.InkDown(20 + 125, 2, 16), 0);
    }
    // The user pages down: the scroll message moves the vertical ruler.
    auto bars = dvui::DvFrameWidget(&view)->findChildren<QScrollBar*>();
    QScrollBar* vbar = nullptr;
    for (QScrollBar* b : bars)
        if (b->orientation() == Qt::Vertical)
            vbar = b;
    ASSERT_NE(vbar, nullptr);
    vbar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int page = static_cast<int>(view.GetClientRect().Height());
    EXPECT_EQ(view.GetScrollPos(dvui::SB_VERT), page);
    EXPECT_EQ(rulers.GetRulerCurrentPos(false), static_cast<unsigned>(page));

    // Zoom 200: a unit is 200 pixels, ticks every 20.
    view.ScrollTo(dvui::SB_HORZ, 0);
    rulers.ZoomRuler(200, true, true);
    EXPECT_EQ(rulers.GetRulerZoomLevel(true), 200u);
    EXPECT_DOUBLE_EQ(rulers.GetHorzRulerBar().GetUnitLength(), 200.0);
    dvui::DvPumpMessages();
    {
        Shot shot(view);
        EXPECT_EQ(shot.InkDown(20 + 100, 2, 16), 7);
        EXPECT_EQ(shot.InkDown(20 + 20, 2, 16), 3);
        EXPECT_EQ(shot.InkDown(20 + 10, 2, 16), 0);
    }

    // The mouse over the client: a one-pixel band on each ruler right over
    // it, moved along with the mouse.
    QWidget* client = dvui::DvClientWidget(&view);
    // Until the move has arrived: a real server sends it after the pointer.
    const auto bandAt = [&](int x, int y) {
        const int before = rulers.GetHorzRulerBar().GetHiliteRect().left;
        pft::MoveMouse(client, QPoint(x, y));
        return ut::PumpUntil([&] {
            return rulers.GetHorzRulerBar().IsHiliteShown() &&
                   rulers.GetHorzRulerBar().GetHiliteRect().left != before;
        });
    };
    ASSERT_TRUE(bandAt(57, 41));
    dvui::DvPumpMessages();
    Shot marked(view);
    const QImage plain = marked.image;
    ASSERT_TRUE(bandAt(63, 45));
    dvui::DvPumpMessages();
    Shot moved(view);
    // Column 77 (20 + 57) was inverted and is back; 83 is inverted now.
    EXPECT_NE(marked.At(77, 4), moved.At(77, 4));
    EXPECT_NE(marked.At(83, 4), moved.At(83, 4));
    EXPECT_EQ(marked.At(80, 4), moved.At(80, 4));
    EXPECT_NE(marked.At(4, 61), moved.At(4, 61));
    EXPECT_NE(marked.At(4, 65), moved.At(4, 65));
    EXPECT_EQ(marked.At(4, 63), moved.At(4, 63));
    pft::KeepPicture(&view, "ruler-organizer-marked");
}

} // namespace
