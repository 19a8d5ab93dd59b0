// Two revisions side by side: the panes of a compare, their colours, and the
// navigation that stays in step across them.
#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>

#include <string>
#include <vector>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "dravelin_view/VcCompareDlg.h"
#include "dravelin_view/VcCompareView.h"
#include "ViewFixture.h"

namespace {

class Compare : public at::ViewFixture {
protected:
    // The main view with both revisions in its model and the compare's panes
    // made; null when either did not load or no panes were made.
    VcView* Open(const std::string& first, const std::string& second,
                 const std::string& ext = ".igs") {
        VcView* main = OpenView(first, "first" + ext);
        if (!main || HostOf(main)->Load(Model("second" + ext, second)) != 0)
            return nullptr;
        if (VgOpenCompareInView(main, "first" + ext, "second" + ext) != 1)
            return nullptr;
        Settle(main);
        return main;
    }
    static VcCompareView* Pane(VcView* main, int i) {
        return dynamic_cast<VcCompareView*>(main->linkedViews[i]);
    }
    static void Settle(VcView* main) {
        for (int i = 0; i < main->linkedCount; ++i)
            at::PumpUntil(
                [v = main->linkedViews[i]] { return !v->IsDrawing() && v->PicturesShown() > 0; });
        dvui::DvPumpMessages();
    }
    // The pane's picture as the screen shows it, after its next paint.
    static QImage Shot(VcView* pane) {
        const unsigned before = pane->PicturesShown();
        pane->Invalidate();
        at::PumpUntil([&] { return pane->PicturesShown() > before; });
        return dvui::DvClientWidget(pane)->grab().toImage();
    }
    // Whether a pixel of about that colour is in the picture, above the
    // axis triad the views draw at their lower left.
    static bool Has(const QImage& image, QColor want) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = y < image.height() - 120 ? 0 : 120; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - want.red()) < 40 &&
                    std::abs(c.green() - want.green()) < 40 &&
                    std::abs(c.blue() - want.blue()) < 40)
                    return true;
            }
        return false;
    }
    static std::vector<uint32_t> Colours(VcFile* doc) {
        std::vector<uint32_t> out;
        unsigned int* pos = doc->entList->GetHeadPosition();
        while (pos)
            out.push_back(static_cast<VcEntity*>(doc->entList->GetNext(pos))->attrib.color);
        return out;
    }
    static VcFile* FirstDoc(VcView* v) { return Doc(v, 0); }
    static VcFile* Doc(VcView* v, int i) {
        unsigned int* at = v->model.files.FindIndex(i);
        return at ? static_cast<VcFile*>(v->model.files.GetAt(at)) : nullptr;
    }

    static void Mouse(VcView* v, QEvent::Type type, QPoint p, Qt::MouseButton button,
                      Qt::MouseButtons held) {
        QWidget* w = dvui::DvClientWidget(v);
        QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void Drag(VcView* v, QPoint from, QPoint to) {
        Mouse(v, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(v, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(v, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    static void Click(VcView* v, QPoint p) {
        Mouse(v, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(v, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
};

// Revision two moved the second line and lost the third; its last line
// repeats the first, which already has its match.
const char* const kFirst3D = "curve 0 0 0 40 0 0\ncurve 0 0 0 0 30 0\ncurve 10 10 5 20 20 5\n";
const char* const kSecond3D = "curve 0 0 0 40 0 0\ncurve 0 0 0 0 36 0\ncurve 0 0 0 40 0 0\n";

TEST_F(Compare, ThreeDRevisionsColourExactlyTheChangedEntitiesInTwoPanes) {
    VcView* main = Open(kFirst3D, kSecond3D);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->linkedCount, 2);
    EXPECT_TRUE(main->IsContainer());
    const std::vector<uint32_t> first = Colours(Doc(main, 0)), second = Colours(Doc(main, 1));
    EXPECT_EQ(first, (std::vector<uint32_t>{VD_COMPARE_MATCH_COLOR, VD_COMPARE_FIRST_COLOR,
                                            VD_COMPARE_FIRST_COLOR}));
    EXPECT_EQ(second, (std::vector<uint32_t>{VD_COMPARE_MATCH_COLOR, VD_COMPARE_SECOND_COLOR,
                                             VD_COMPARE_SECOND_COLOR}));
    // Each pane shows its own document in those colours (on the right the
    // red repeat lies over the yellow match).
    const QImage left = Shot(Pane(main, 0)), right = Shot(Pane(main, 1));
    EXPECT_TRUE(Has(left, Qt::yellow));
    EXPECT_TRUE(Has(left, Qt::blue));
    EXPECT_FALSE(Has(left, Qt::red));
    EXPECT_TRUE(Has(right, Qt::red));
    EXPECT_FALSE(Has(right, Qt::blue));
    // The panes list the main view's documents; only the main view owns them.
    EXPECT_EQ(VgComparePaneOf(main, Doc(main, 0)), Pane(main, 0));
    EXPECT_EQ(VgComparePaneOf(main, Doc(main, 1)), Pane(main, 1));
    EXPECT_NE(Pane(main, 0)->model.compareMode, 0);
    EXPECT_EQ(main->model.compareMode, 0);
    // Two panes have no overlay: the mode commands change nothing.
    Pane(main, 0)->SendCommand(ID_COMPARE_FIRST_ONLY);
    EXPECT_EQ(Pane(main, 0)->compareMode, VD_COMPARE_PLAIN);
    EXPECT_EQ(Pane(main, 1)->compareMode, VD_COMPARE_PLAIN);
    EXPECT_FALSE(at::Enabled(Pane(main, 0), ID_COMPARE_OVERLAY));
}

const char* const kFirst2D = "type 19\ncurve -40 0 0 40 0 0\ncurve -40 20 0 40 20 0\n";
const char* const kSecond2D = "type 19\ncurve -40 0 0 40 0 0\ncurve -40 -20 0 40 -20 0\n";

TEST_F(Compare, TwoDDrawingsOverlayInAdditiveRedAndCyanAndEachSideAlone) {
    VcView* main = Open(kFirst2D, kSecond2D);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->linkedCount, 3);
    VcCompareView* overlay = Pane(main, 2);
    ASSERT_TRUE(overlay->overlay);
    EXPECT_EQ(overlay->compareMode, VD_COMPARE_OVERLAY);
    // The overlay is the larger pane at the right.
    EXPECT_GT(overlay->gl.view.WIDTH, Pane(main, 0)->gl.view.WIDTH);
    struct Case {
        unsigned command;
        bool red, cyan, white;
    };
    const Case cases[] = {
        {ID_COMPARE_OVERLAY, true, true, true},
        {ID_COMPARE_FIRST_ONLY, true, false, false},
        {ID_COMPARE_SECOND_ONLY, false, true, false},
    };
    for (const Case& c : cases) {
        // A mode chosen in a side pane goes to the overlay.
        Pane(main, 0)->SendCommand(c.command);
        const QImage shot = Shot(overlay);
        EXPECT_EQ(Has(shot, Qt::red), c.red) << c.command;
        EXPECT_EQ(Has(shot, Qt::cyan), c.cyan) << c.command;
        EXPECT_EQ(Has(shot, Qt::white), c.white) << c.command;
        EXPECT_EQ(Pane(main, 0)->compareMode, VD_COMPARE_PLAIN);
    }
    EXPECT_EQ(at::Enabled(Pane(main, 1), ID_COMPARE_OVERLAY), true);
}

TEST_F(Compare, PanZoomAndRotateStayInStepAcrossThePanes) {
    VcView* main = Open(kFirst2D, kSecond2D);
    ASSERT_NE(main, nullptr);
    VcCompareView *a = Pane(main, 0), *b = Pane(main, 1), *o = Pane(main, 2);
    // A pan in the first pane: the second shows the same, the overlay the
    // same region on twice the pixels.
    main->ActivateTool(VD_EH_PAN);
    ASSERT_EQ(a->handlers.GetActiveEHType(), VD_EH_PAN);
    const VcPoint3D before = a->gl.view.ORG;
    Drag(a, {40, 40}, {70, 55});
    ASSERT_GT((a->gl.view.ORG - before).GetLength(), 1e-6);
    EXPECT_LT((b->gl.view.ORG - a->gl.view.ORG).GetLength(), 1e-9);
    EXPECT_LT((o->gl.view.ORG - a->gl.view.ORG).GetLength(), 1e-9);
    EXPECT_DOUBLE_EQ(o->gl.view.SCALE, a->gl.view.SCALE * 0.5);
    // A zoom window finished in the overlay zooms all three.
    main->ActivateTool(VD_EH_ZOOMWINDOW);
    const double scale = o->gl.view.SCALE;
    Click(o, {100, 80});
    Click(o, {160, 140});
    ASSERT_LT(o->gl.view.SCALE, scale);
    EXPECT_DOUBLE_EQ(a->gl.view.SCALE, o->gl.view.SCALE * 2.0);
    EXPECT_DOUBLE_EQ(b->gl.view.SCALE, a->gl.view.SCALE);
    EXPECT_EQ(main->comparePane, o);
    // A fit of one pane leaves its partners where they are.
    const VcPoint3D kept = b->gl.view.ORG;
    a->SendCommand(ID_ZOOM_FIT);
    EXPECT_LT((b->gl.view.ORG - kept).GetLength(), 1e-9);
}

TEST_F(Compare, ARotationInOneThreeDPaneTurnsTheOther) {
    VcView* main = Open(kFirst3D, kSecond3D);
    ASSERT_NE(main, nullptr);
    VcCompareView *a = Pane(main, 0), *b = Pane(main, 1);
    main->ActivateTool(VD_EH_ROTATE);
    const VcPoint3D eye = b->gl.view.EYE;
    Drag(b, {50, 50}, {90, 70});
    ASSERT_GT((b->gl.view.EYE - eye).GetLength(), 1e-6);
    EXPECT_LT((a->gl.view.EYE - b->gl.view.EYE).GetLength(), 1e-9);
    EXPECT_LT((a->gl.view.UPVEC - b->gl.view.UPVEC).GetLength(), 1e-9);
}

TEST_F(Compare, OnlyTwoDrawingsThreeDOrFacetModelsMakePanes) {
    VcView* main = OpenView("type 80\nline 0 0 0 1 1 0\n", "picture.igs");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(HostOf(main)->Load(Model("other.igs", "type 80\nline 0 0 0 2 2 0\n")), 0);
    EXPECT_EQ(VgOpenCompareInView(main, "picture.igs", "other.igs"), 0);
    EXPECT_EQ(main->linkedCount, 0);
    // One document alone makes no compare either.
    VcView* single = OpenView(kFirst3D, "single.igs");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(VgOpenCompareInView(single, "single.igs", ""), 0);
}

// ---- the compare command ----

class CompareCommand : public Compare {
protected:
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        dvui::DvSetOpenFileHook(nullptr);
        Compare::TearDown();
    }
    // A view of its own host with nothing loaded, as a new frame's.
    VcView* EmptyView() {
        auto host = std::make_unique<at::TestHost>(&windows_);
        if (!host->Create(viewSize_.cx, viewSize_.cy))
            return nullptr;
        hosts_.push_back(std::move(host));
        return hosts_.back()->view;
    }
    static std::string Text(unsigned id) {
        VcString s;
        s.LoadStringA(id);
        return s.GetString() ? s.GetString() : "";
    }
    // The dialog run with `answer` in the user's place; its result.
    static int Run(VcCompareDlg& dialog, std::function<void(VcCompareDlg&)> answer) {
        dvui::DvSetModalHook([&](dvui::DvDialog* d) {
            answer(*static_cast<VcCompareDlg*>(d));
            return true;
        });
        const int result = dialog.DoModal();
        dvui::DvSetModalHook(nullptr);
        return result;
    }
};

TEST_F(CompareCommand, TheChecksRefuseWhatCannotBeCompared) {
    const std::string a = Model("a.igs", kFirst3D), b = Model("b.igs", kSecond3D);
    const std::string plot = Model("plan.plt", "IN;SP1;PU0,0;PD100,100;\n");
    const std::string picture = Model("photo.bmp", "BM");
    struct Case {
        std::string first, second;
        unsigned message;
    };
    const Case cases[] = {
        {"", "", 62899},     {"", b, 61692},      {a, "", 61693},   {a, a, 62704},
        {a, picture, 61663}, {picture, a, 61663}, {a, plot, 61694}, {a, b, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VgCheckCompareChoice(c.first, c.second), c.message)
            << c.first << " | " << c.second;
}

TEST_F(CompareCommand, TheDialogOffersOneDocumentViewsAndKeepsWhichViewShowsIt) {
    VcView* shown = OpenView(kFirst3D, "shown.igs");
    VcView* two = OpenView(kFirst3D, "two.igs");
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(HostOf(two)->Load(Model("more.igs", kSecond3D)), 0);
    VcCompareEntry entry;
    ASSERT_TRUE(VgCompareOffer(shown, &entry));
    EXPECT_EQ(entry.view, shown);
    EXPECT_EQ(at::fs::path(entry.text).filename(), "shown.igs");
    // A view of two documents (another compare) is not offered.
    EXPECT_FALSE(VgCompareOffer(two, &entry));

    const std::string disk = Model("disk.igs", kSecond3D);
    VcCompareDlg dialog({{at::fs::path(Model("shown.igs", kFirst3D)).string(), shown}});
    // The same path twice is refused, whether from a view or from disk, and
    // the dialog stays.
    at::Boxes::Seen().clear();
    int stays = Run(dialog, [&](VcCompareDlg& d) {
        d.Select(0, 0);
        d.SetFields(Model("shown.igs", kFirst3D), Model("shown.igs", kFirst3D));
        d.OnOK();
        d.EndDialog(dvp::IDCANCEL);
    });
    EXPECT_EQ(stays, dvp::IDCANCEL);
    EXPECT_EQ(at::Boxes::Seen(), (std::vector<std::string>{Text(62704)}));
    // A browsed file joins the second list; the first keeps its view.
    dvui::DvSetOpenFileHook([&](const std::string& filter, std::string* path) {
        EXPECT_EQ(filter, VD_COMPARE_FILTER);
        *path = disk;
        return true;
    });
    const int ok = Run(dialog, [](VcCompareDlg& d) {
        d.Select(0, 0);
        d.Browse(1);
        d.OnOK();
    });
    EXPECT_EQ(ok, dvp::IDOK);
    EXPECT_EQ(dialog.firstView, shown);
    EXPECT_EQ(dialog.secondView, nullptr);
    EXPECT_EQ(dialog.secondPath, disk);
}

TEST_F(CompareCommand, AFailedLoadLeavesTheMovedDocumentInItsViewThenTheCompareTakesIt) {
    VcView* source = OpenView(kFirst3D, "source.igs");
    ASSERT_NE(source, nullptr);
    VcFile* doc = FirstDoc(source);
    VcCompareEntry first;
    ASSERT_TRUE(VgCompareOffer(source, &first));
    VcView* main = EmptyView();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(VgOpenCompareFiles(main, first, {Model("bad.igs", "result 1\n"), nullptr}), 0);
    EXPECT_EQ(FirstDoc(source), doc);
    EXPECT_TRUE(main->model.files.IsEmpty());
    EXPECT_EQ(main->linkedCount, 0);

    const std::string good = Model("good.igs", kSecond3D);
    ASSERT_EQ(VgOpenCompareFiles(main, first, {good, nullptr}), 1);
    EXPECT_TRUE(source->model.files.IsEmpty());
    EXPECT_EQ(FirstDoc(main), doc);
    EXPECT_EQ(main->model.files.GetSize(), 2);
    EXPECT_EQ(main->linkedCount, 2);
    EXPECT_EQ(FirstDoc(Pane(main, 0)), doc);
    EXPECT_EQ(Pane(main, 1)->GetWindowText(), "good.igs");
    EXPECT_EQ(HostOf(main)->recent.back(), good);
}

} // namespace
