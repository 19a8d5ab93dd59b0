// The transform window driven through its controls: each command's matrix
// against matrices this test builds itself, on a document and an entity of
// another document of one view, and Reset back to the exact original.
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>

#include <array>
#include <cmath>
#include <functional>

#include "corvane/VcEntity.h"
#include "corvane/VcListWalk.h"

#include "dvplatform/DvMessageBox.h"
#include "VcEHPickTools.h"
#include "VcTransformDlg.h"
#include "ViewFixture.h"
#include "dravelin_view/VcTransform.h"

namespace {

// Row-vector matrices of the test's own: p' = (x, y, z, 1) M.
using Mat = std::array<double, 16>;

Mat Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}
Mat Mul(const Mat& a, const Mat& b) {
    Mat r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[4 * i + j] += a[4 * i + k] * b[4 * k + j];
    return r;
}
Mat T(double x, double y, double z) {
    Mat m = Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}
Mat S(double f) {
    Mat m = Identity();
    m[0] = m[5] = m[10] = f;
    return m;
}
// Turns by degrees about axis 0, 1 or 2, as the rows of the table.
Mat R(int axis, double degrees) {
    const double a = degrees * 3.141592653589793 / 180.0, c = std::cos(a), s = std::sin(a);
    switch (axis) {
    case 0:
        return {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1};
    case 1:
        return {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1};
    default:
        return {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    }
}
VcPoint3D Apply(const Mat& m, const VcPoint3D& p) {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
            p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}
Mat About(const VcPoint3D& c, const Mat& m) {
    return Mul(Mul(T(-c.x, -c.y, -c.z), m), T(c.x, c.y, c.z));
}

// The control of the window by its id.
template <class W> W* Item(const dvui::DvWnd* in, unsigned id) {
    return in ? qobject_cast<W*>(dvui::DvFrameWidget(in->GetDlgItem(id))) : nullptr;
}

// One target as the test follows it: its points at the start and the
// matrix everything applied so far makes.
struct Followed {
    void* object = nullptr;
    short kind = 0;
    std::vector<VcPoint3D> points;
    Mat m = Identity();
    VcPoint3D Centre() const {
        VcMinMax box;
        for (const VcPoint3D& p : points)
            box.AddToMinMax(Apply(m, p));
        return box.GetCenter();
    }
    const VcTMat& Own() const {
        return kind == VD_TRANSFORM_DOCUMENT ? static_cast<VcFile*>(object)->tmat
                                             : static_cast<VcEntity*>(object)->GetTMat();
    }
    VcMinMax Box() const {
        VcMinMax box;
        if (kind == VD_TRANSFORM_DOCUMENT)
            static_cast<VcFile*>(object)->GetMBox(&box);
        else
            static_cast<VcEntity*>(object)->GetMBox(&box);
        return box;
    }
};

class TransformTest : public at::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        view = OpenView("line 0 0 0 200 100 0\nline 10 10 10 20 30 40\n", "a.igs");
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(HostOf(view)->Load(Model("b.igs", "line 100 100 0 140 160 20\n")), 0);
        auto* docA = static_cast<VcFile*>(view->model.files.GetHead());
        auto* docB = static_cast<VcFile*>(view->model.files.GetTail());
        ASSERT_NE(docA, docB);
        Followed a{
            docA, VD_TRANSFORM_DOCUMENT, {{0, 0, 0}, {200, 100, 0}, {10, 10, 10}, {20, 30, 40}}};
        Followed b{docB->entList->GetHead(), VD_TRANSFORM_ENTITY, {{100, 100, 0}, {140, 160, 20}}};
        followed = {a, b};
        ASSERT_NE(
            VgOpenTransformDlg(view, nullptr, {{a.object, a.kind}, {b.object, b.kind}}, false),
            nullptr);
        dlg = dynamic_cast<VcTransformDlg*>(windows_.transform);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(view->gl.severalObjects, 1);
    }
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        if (windows_.transform)
            Click(unsigned(dvp::IDCANCEL));
        if (auto* two = dynamic_cast<VcTwoPointMoveDlg*>(windows_.twoPointMove))
            two->DestroyWindow();
        ViewFixture::TearDown();
    }

    QWidget* Window() const { return dvui::DvFrameWidget(dlg); }
    void Click(unsigned id) {
        auto* b = Item<QAbstractButton>(dlg, id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    void Arrow(dvui::DvScrollBar& bar, bool right) {
        auto* q = qobject_cast<QScrollBar*>(dvui::DvFrameWidget(&bar));
        ASSERT_NE(q, nullptr);
        q->triggerAction(right ? QAbstractSlider::SliderSingleStepAdd
                               : QAbstractSlider::SliderSingleStepSub);
    }
    // Every target's own matrix and points as the test has them.
    void ExpectFollowed(const char* what) {
        for (const Followed& f : followed) {
            const VcTMat& own = f.Own();
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(own.m[i], f.m[i], 1e-12 * std::max(1.0, std::fabs(f.m[i])))
                    << what << " kind " << f.kind << " element " << i;
            VcMinMax want;
            for (const VcPoint3D& p : f.points)
                want.AddToMinMax(Apply(f.m, p));
            const VcMinMax got = f.Box();
            for (const auto& [g, w] :
                 {std::pair{got.min, want.min}, std::pair{got.max, want.max}}) {
                EXPECT_NEAR(g.x, w.x, 1e-9) << what;
                EXPECT_NEAR(g.y, w.y, 1e-9) << what;
                EXPECT_NEAR(g.z, w.z, 1e-9) << what;
            }
        }
    }
    // The value dialog of the button gets the texts and its OK is clicked.
    template <class D> void TypeValues(unsigned button, std::vector<std::string> texts) {
        dvui::DvSetModalHook([texts](dvui::DvDialog* d) {
            auto* dialog = dynamic_cast<D*>(d);
            if (!dialog)
                return false;
            for (size_t i = 0; i < texts.size(); ++i) {
                auto* edit = Item<QLineEdit>(d, D::kFields[i]);
                if (!edit)
                    return false;
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromStdString(texts[i]));
            }
            Item<QAbstractButton>(d, unsigned(dvp::IDOK))->click();
            // Refused values keep it up: the user cancels.
            if (d->IsWindowVisible())
                Item<QAbstractButton>(d, unsigned(dvp::IDCANCEL))->click();
            return true;
        });
        Click(button);
        dvui::DvSetModalHook(nullptr);
    }
    void ApplyEach(const std::function<Mat(const Followed&)>& step) {
        for (Followed& f : followed)
            f.m = Mul(f.m, step(f));
    }

    VcView* view = nullptr;
    VcTransformDlg* dlg = nullptr;
    std::vector<Followed> followed;
};

TEST_F(TransformTest, EveryCommandAppliesTheMatrixTheTestBuildsAndResetRestoresTheOriginal) {
    // Move steps: a tenth of the model box (X spans 200) per arrow.
    Arrow(dlg->moveBar, true);
    ApplyEach([](const Followed&) { return T(20, 0, 0); });
    ExpectFollowed("move +X");
    Window()->findChild<QRadioButton*>("1240")->click();
    Arrow(dlg->moveBar, false);
    ApplyEach([](const Followed&) { return T(0, -16, 0); });
    ExpectFollowed("move -Y");
    EXPECT_EQ(dlg->moveBar.GetScrollPos(), 0);

    // Two rotate steps about Z turn about the first target's centre taken
    // at the first step.
    Window()->findChild<QRadioButton*>("1231")->click();
    const VcPoint3D c = followed[0].Centre();
    for (int i = 0; i < 2; ++i) {
        Arrow(dlg->rotateBar, true);
        ApplyEach([&](const Followed&) { return About(c, R(2, 10)); });
    }
    ExpectFollowed("rotate +10 +10 about Z");

    // Typed turn with all three angles and a scale value: each about its
    // own centre, Z first, then Y, then X; then scaled by 1 + 0.5.
    TypeValues<VcRotateValueDlg>(VcTransformDlg::kRotateValues, {"30", "45", "60", "0,5"});
    ApplyEach([](const Followed& f) {
        return About(f.Centre(), Mul(Mul(R(2, 60), R(1, 45)), R(0, 30)));
    });
    ApplyEach([](const Followed& f) { return About(f.Centre(), S(1.5)); });
    ExpectFollowed("rotate values");

    TypeValues<VcMoveValueDlg>(VcTransformDlg::kMoveValues, {"1.5", "-2", "3"});
    ApplyEach([](const Followed&) { return T(1.5, -2, 3); });
    ExpectFollowed("move values");

    // Enter: every value at once about the origin, the scale for real.
    Click(unsigned(dvp::IDOK));
    const Mat all = Mul(Mul(Mul(Mul(T(1.5, -2, 3), R(2, 60)), R(1, 45)), R(0, 30)), S(1.5));
    ApplyEach([&](const Followed&) { return all; });
    ExpectFollowed("Enter");

    // Seven enlarges: 1.1 ... 1.6, then nothing.
    double acc = 1.0;
    for (int i = 0; i < 7; ++i) {
        Click(VcTransformDlg::kEnlarge);
        const double f = i < 6 ? (acc += 0.1) : 1.0;
        ApplyEach([&](const Followed& t) { return About(t.Centre(), S(f)); });
    }
    ExpectFollowed("enlarges");
    EXPECT_EQ(dlg->enlargeLevel, 6);
    EXPECT_EQ(dlg->shrinkLevel, -6);

    Click(VcTransformDlg::kReset);
    for (Followed& f : followed) {
        EXPECT_EQ(f.Own().IsIdentify(), 0) << "exactly the identity";
        f.m = Identity();
    }
    ExpectFollowed("Reset");
    EXPECT_EQ(dlg->enlargeLevel, 0);
    EXPECT_EQ(dlg->rotateCentreSet, 0);
    EXPECT_TRUE(Window()->findChild<QRadioButton*>("1239")->isChecked());
    EXPECT_TRUE(Window()->findChild<QRadioButton*>("1229")->isChecked());
}

TEST_F(TransformTest, EnlargesAndShrinksCancelOutAndRefusedValuesChangeNothing) {
    for (int i = 0; i < 3; ++i)
        Click(VcTransformDlg::kEnlarge);
    for (int i = 0; i < 3; ++i)
        Click(VcTransformDlg::kShrink);
    ExpectFollowed("3 + 3 scale steps");
    EXPECT_EQ(dlg->enlargeAccumulator, 1.0);
    EXPECT_EQ(dlg->shrinkAccumulator, 1.0);

    struct Refused {
        unsigned button;
        std::vector<std::string> texts;
        const char* message;
    };
    const Refused refused[] = {
        {VcTransformDlg::kMoveValues, {"1000000000001", "0", "0"}, "1e12"},
        {VcTransformDlg::kRotateValues, {"0", "0", "10", "1.5"}, "0 to 1"},
        {VcTransformDlg::kMoveValues, {"abc", "0", "0"}, "number"},
    };
    for (const Refused& r : refused) {
        at::Boxes::Seen().clear();
        if (r.button == VcTransformDlg::kMoveValues)
            TypeValues<VcMoveValueDlg>(r.button, r.texts);
        else
            TypeValues<VcRotateValueDlg>(r.button, r.texts);
        ASSERT_EQ(at::Boxes::Seen().size(), 1u) << r.message;
        EXPECT_NE(at::Boxes::Seen()[0].find(r.message), std::string::npos) << at::Boxes::Seen()[0];
    }
    ExpectFollowed("refused values");

    // With the window gone the value dialogs close and change nothing.
    Click(unsigned(dvp::IDCANCEL));
    EXPECT_EQ(windows_.transform, nullptr);
    EXPECT_EQ(view->gl.showEntBox, 0);
    VcMoveValueDlg orphan(&windows_);
    dvui::DvSetModalHook([](dvui::DvDialog* d) {
        dynamic_cast<VcMoveValueDlg*>(d)->fields[0].SetText("5");
        d->OnOK();
        return true;
    });
    EXPECT_EQ(orphan.DoModal(), dvp::IDOK);
    ExpectFollowed("no window");
}

TEST_F(TransformTest, TwoPickedPointsMoveByTheirDifference) {
    Click(VcTransformDlg::kTwoPoint);
    auto* two = dynamic_cast<VcTwoPointMoveDlg*>(windows_.twoPointMove);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->FieldText(VcTwoPointMoveDlg::kFirstFields), "0.0");

    Item<QAbstractButton>(two, VcTwoPointMoveDlg::kFirst)->click();
    auto* tool = dynamic_cast<VcEHSectionPoint*>(view->handlers.GetActiveEH());
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->forTwoPointMove);
    // The tool hands its picks to the dialog as it would after a click.
    two->SetPickedPoint(1, {1, 2, 3});
    Item<QAbstractButton>(two, VcTwoPointMoveDlg::kSecond)->click();
    two->SetPickedPoint(2, {4, 6, 3});
    EXPECT_EQ(two->FieldText(VcTwoPointMoveDlg::kSecondFields + 1), "6.000000");
    Item<QAbstractButton>(two, VcTwoPointMoveDlg::kApply)->click();
    EXPECT_EQ(two->FieldText(VcTwoPointMoveDlg::kDistance), "5.000000");
    EXPECT_EQ(view->handlers.GetActiveEHType(), VD_EH_DYNAMIC);
    ApplyEach([](const Followed&) { return T(3, 4, 0); });
    ExpectFollowed("two points");

    // Closing the transform window leaves the two-point dialog up; equal
    // points then move by nothing.
    Click(unsigned(dvp::IDCANCEL));
    ASSERT_EQ(windows_.twoPointMove, two);
    two->SetPickedPoint(1, {4, 6, 3});
    Item<QAbstractButton>(two, VcTwoPointMoveDlg::kApply)->click();
    EXPECT_EQ(two->FieldText(VcTwoPointMoveDlg::kDistance), "0.000000");
    ExpectFollowed("equal points, no window");
}

TEST_F(TransformTest, ReopeningRetargetsTheSameWindowAndAReleasedViewDropsItsTargets) {
    Click(VcTransformDlg::kEnlarge);
    auto* entity = static_cast<VcEntity*>(followed[1].object);
    // 32974 adds to the targets, 32945 replaces them; the levels stay.
    ASSERT_EQ(VgOpenTransformDlg(view, nullptr, {{entity, VD_TRANSFORM_ENTITY}}, true), dlg);
    EXPECT_EQ(dlg->targets.size(), 3u);
    ASSERT_EQ(VgOpenTransformDlg(view, nullptr, {{entity, VD_TRANSFORM_ENTITY}}, false), dlg);
    ASSERT_EQ(dlg->targets.size(), 1u);
    EXPECT_EQ(dlg->enlargeLevel, 1);
    EXPECT_EQ(view->gl.showEntBox, 1);
    EXPECT_EQ(view->gl.severalObjects, 0);
    // A kind the window does not know is passed over.
    dlg->AddEntity(entity, 7);
    Click(VcTransformDlg::kEnlarge);
    EXPECT_NEAR(entity->GetTMat().m[0], 1.1 * 1.2, 1e-12);
    view->ReleaseModel();
    EXPECT_TRUE(dlg->targets.empty());
    EXPECT_EQ(dlg->ShownView(), nullptr);
}

} // namespace
