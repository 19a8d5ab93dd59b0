// The level display dialog of DGN views on the shared design files: its
// buttons and the clicks on its check images switch the levels, and the
// view's pixels follow.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>

#include <functional>
#include <string>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"

#include "FrameFixture.h"
#include "DialogDrive.h"
#include "VcModelListDlg.h"
#include "dravelin_view/VcView.h"

namespace {

namespace fs = std::filesystem;
using at::FrameFixture;

const fs::path kData = DV_DATA_DIR;

// Pixels of the window picture that are not the background's.
int Ink(VcView* v) {
    dvp::DvDC* dc = v->GetWindowDC();
    const dvp::DvColorRef back = dc->GetPixel(0, 0);
    int n = 0;
    for (int y = 0; y < v->gl.view.HEIGHT; ++y)
        for (int x = 0; x < v->gl.view.WIDTH; ++x)
            n += dc->GetPixel(x, y) != back;
    return n;
}

// The entities' visible flags, in the documents' order.
std::vector<int> Flags(VcView* v) {
    std::vector<int> out;
    VgForEach<VcFile>(v->model.files, [&](VcFile* doc) {
        if (doc->entList)
            VgForEach<VcEntity>(*doc->entList, [&](VcEntity* e) { out.push_back(e->visible); });
    });
    return out;
}

class LevelDisplay : public FrameFixture {
protected:
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        FrameFixture::TearDown();
    }
    VcView* Open(const fs::path& source) {
        if (!Frame() && !Start())
            return nullptr;
        return OpenCopy(source);
    }
    // The level command with `act` in the user's place; false when no
    // dialog came.
    bool Run(std::function<void(VcModelListDlg*)> act) {
        return dd::RunCommand<VcModelListDlg>(Frame(), ID_MODEL_LIST, std::move(act));
    }
    // Presses the button and waits for the picture it asks for.
    static void Press(VcView* v, VcModelListDlg* d, unsigned id) {
        const unsigned shown = v->PicturesShown();
        dd::Click(dd::Child<QAbstractButton>(d, id));
        EXPECT_TRUE(
            at::PumpUntil([v, shown] { return !v->IsDrawing() && v->PicturesShown() > shown; }));
    }
};

TEST_F(LevelDisplay, TheChecksShowAndHideTheLevelsOfEachDesignFile) {
    for (const char* name : {"gdal_lines_2d.dgn", "gdal_lines_3d.dgn"}) {
        SCOPED_TRACE(name);
        VcView* v = Open(kData / "dgn" / name);
        ASSERT_TRUE(v);
        // Only the drawing counts, not the axes of a 3D view.
        v->gl.showAxes = 0;
        ASSERT_GT(Ink(v), 0);
        const unsigned opened = v->PicturesShown();
        const bool came = Run([&](VcModelListDlg* d) {
            // The dialog applies view 1 as it opens.
            ASSERT_TRUE(at::PumpUntil(
                [v, opened] { return !v->IsDrawing() && v->PicturesShown() > opened; }));
            const int all = Ink(v);
            ASSERT_GT(all, 0);
            EXPECT_EQ(dd::Child<QComboBox>(d, 1007)->count(), 8) << "every view has an extent";
            const int rows = d->levelList.GetItemCount();
            ASSERT_GT(rows, 1);
            // Levels in use only, numbered from 1, in order.
            int last = 0;
            for (int r = 0; r < rows; ++r) {
                const int level = std::stoi(d->levelList.GetItemText(r, 0));
                EXPECT_GT(level, last);
                last = level;
                EXPECT_EQ(d->levelList.GetStateImage(r), 1) << "on in every view";
            }
            Press(v, d, 1001);
            EXPECT_EQ(Ink(v), 0) << "every level off";
            Press(v, d, 1000);
            EXPECT_EQ(Ink(v), all);
            // A click on the first row's check, then Apply: its level goes.
            dvui::DvRect r;
            d->levelList.GetItemRect(0, &r);
            d->levelList.OnLButtonDown(0, {r.left + 4, (r.top + r.bottom) / 2});
            EXPECT_EQ(d->levelList.GetStateImage(0), 0);
            Press(v, d, 1053);
            const int fewer = Ink(v);
            EXPECT_GT(fewer, 0);
            EXPECT_LT(fewer, all);
            // Invert and Cancel: the entities stay as they were.
            const std::vector<int> before = Flags(v);
            dd::Click(dd::Child<QAbstractButton>(d, 7));
            EXPECT_EQ(d->levelList.GetStateImage(0), 1);
            EXPECT_EQ(Flags(v), before);
            dd::Click(dd::Child<QAbstractButton>(d, 2));
            EXPECT_EQ(Flags(v), before);
        });
        EXPECT_TRUE(came);
        v->GetParentFrame()->SendMessage(dvui::WM_CLOSE);
        dvui::DvPumpMessages();
    }
    // A drawing of another kind has no level dialog.
    VcView* other = OpenView("line 0 0 0 10 10 0\n", "plain.igs");
    ASSERT_TRUE(other);
    EXPECT_FALSE(Run([](VcModelListDlg*) {}));
}

TEST_F(LevelDisplay, TheChosenViewIsTheNthViewThatIsThere) {
    VcView* v = Open(kData / "dgn" / "gdal_lines_3d.dgn");
    ASSERT_TRUE(v);
    VcModelListDlg d(v);
    ASSERT_TRUE(d.SetModels(v->model.files));
    VcLevelViews& views = d.current->views;
    for (int k = 0; k < VD_LEVEL_VIEWS; ++k) {
        views.viewPresent[k] = k == 0 || k == 2 || k == 5;
        views.eye[k] = VcPoint3D(k, 1.0, 1.0);
        views.up[k] = VcPoint3D(0.0, 0.0, 1.0);
    }
    d.viewSelection = 2;
    EXPECT_EQ(d.ViewIndex(2), 5);
    EXPECT_EQ(d.ViewIndex(3), -1);
    d.ApplyView();
    const VcWindowControl& camera = v->gl.view;
    const double nx = camera.EYE.x - camera.ORG.x, ny = camera.EYE.y - camera.ORG.y;
    EXPECT_NEAR(nx / ny, 5.0, 1e-9) << "view 6's eye direction";
    EXPECT_NEAR(camera.UPVEC.z, 1.0, 1e-12);
    // No such view: the camera stays.
    const VcPoint3D eye = camera.EYE;
    d.viewSelection = 3;
    d.ApplyView();
    EXPECT_EQ(camera.EYE.x, eye.x);
}

} // namespace
