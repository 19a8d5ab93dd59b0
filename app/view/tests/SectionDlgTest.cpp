// The section window driven in the running program (offscreen): the
// default plane, slider steps, the typed offset and the flip, the ways of
// defining a plane or a fence, the display styles and the view along the
// plane, and the DXF file of the section read back by ezdxf.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>

#include <clocale>
#include <cmath>
#include <sstream>

#include "corvane/VcFile.h"
#include "corvane/VcString.h"

#include "dvplatform/DvMessageBox.h"

#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"
#include "ViewFixture.h"
#include "dvtestkit/PeerProgram.h"
#include "VcSectionDlg.h"
#include "VcSectionPlaneDlgs.h"
#include "dravelin_view/VcView.h"

namespace {

constexpr const char* kBox = "box -10 -10 -10 10 10 10\n";

struct Segment {
    VcPoint3D a, b;
};

std::string Text(unsigned id) {
    VcString s;
    s.LoadStringA(id);
    return s.GetString() ? s.GetString() : "";
}

VcFile* Document(VcView* v) {
    return static_cast<VcFile*>(v->model.files.GetHead());
}

std::vector<Segment> Lines(VcView* v) {
    std::vector<Segment> out;
    VcList* list = Document(v)->intersectList;
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos) {
        Segment s;
        if (static_cast<VcEntity*>(list->GetNext(pos))->Get3DLine(&s.a, &s.b) == 0)
            out.push_back(s);
    }
    return out;
}

double Length(const std::vector<Segment>& lines) {
    double sum = 0;
    for (const Segment& s : lines)
        sum += s.a || s.b;
    return sum;
}

// The area of what a list of the document keeps.
double Area(VcList* list) {
    int surfaces = 0, facets = 0;
    double area = 0, volume = 0;
    VcPoint3D moment;
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos)
        static_cast<VcEntity*>(list->GetNext(pos))
            ->GetSurfaceInfo(surfaces, facets, area, volume, &moment);
    return area;
}

class SectionWindow : public at::ViewFixture {
protected:
    VcSectionDlg* Open(const std::string& model, const std::string& name = "box.igs") {
        view_ = OpenView(model, name);
        if (!view_)
            return nullptr;
        view_->OnSectionWindow();
        return dynamic_cast<VcSectionDlg*>(view_->ToolWindows().section);
    }
    // The lines lie in the plane a x + b y + c z + d = 0.
    void ExpectInPlane(const std::vector<Segment>& lines, VcPoint3D n, double d) {
        for (const Segment& s : lines)
            for (const VcPoint3D& p : {s.a, s.b})
                EXPECT_NEAR(n * p + d, 0.0, 1e-9);
    }
    bool Said(unsigned id) const {
        const auto& seen = at::Boxes::Seen();
        return std::find(seen.begin(), seen.end(), Text(id)) != seen.end();
    }
    void SetFence(std::vector<VcPoint3D> points) {
        auto* fence = new VS_3DPOLYLINE{int(points.size()), new VcPoint3D[points.size()]};
        std::copy(points.begin(), points.end(), fence->points);
        view_->gl.sectionPolyModel = fence;
        view_->sectionOption3 = 1;
    }
    VcView* view_ = nullptr;
};

} // namespace

TEST_F(SectionWindow, SliderTypedOffsetFlipStylesAndClose) {
    VcSectionDlg* dlg = Open(kBox);
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_EQ(dlg->ShownView(), view_);
    // A top view: the default plane faces the viewer through the centre.
    const double* plane = view_->gl.sectionPlane;
    EXPECT_NEAR(plane[2], 1.0, 1e-12);
    EXPECT_NEAR(plane[3], 0.0, 1e-12);
    EXPECT_EQ(dlg->slider.GetRangeMin(), -1001);
    EXPECT_EQ(dlg->slider.GetRangeMax(), 1001);

    dlg->SendCommand(VcSectionDlg::kCut);
    EXPECT_EQ(view_->model.sectionShown, 1);
    EXPECT_EQ(view_->sectionOption0, 1);
    EXPECT_EQ(Document(view_)->listMode, 1);
    EXPECT_NEAR(Length(Lines(view_)), 80, 1e-9);
    EXPECT_NEAR(Area(Document(view_)->secondList), 400 + 4 * 200, 1e-9);
    EXPECT_EQ(view_->handlers.GetActiveEHType(), 1);

    // One step of the slider moves the plane by 0.01; the field shows the
    // distance from where the plane started.
    auto* slider = qobject_cast<QSlider*>(dvui::DvFrameWidget(&dlg->slider));
    ASSERT_TRUE(slider);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_NEAR(dlg->offset, 0.01, 1e-12);
    ExpectInPlane(Lines(view_), VcPoint3D(0, 0, 1), 0.01);
    EXPECT_EQ(dlg->OffsetText(), "  0.01");
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(slider, Qt::Key_Right);
    ExpectInPlane(Lines(view_), VcPoint3D(0, 0, 1), 0.11);
    // The slider still where it was cut: no new cut.
    VcList* before = Document(view_)->intersectList;
    dlg->OnSliderScroll();
    EXPECT_EQ(Document(view_)->intersectList, before);

    // 2.5 typed and Enter: the cut at the plane's start plus 2.5, the window
    // still there.
    auto* field = qobject_cast<QLineEdit*>(dvui::DvFrameWidget(&dlg->offsetField));
    ASSERT_TRUE(field);
    field->setText(QStringLiteral("2,5"));
    QTest::keyClick(field, Qt::Key_Return);
    ExpectInPlane(Lines(view_), VcPoint3D(0, 0, 1), 2.5);
    EXPECT_EQ(dlg->OffsetText(), "  2.50");
    EXPECT_TRUE(dlg->IsShown());
    const double below = Area(Document(view_)->secondList);
    EXPECT_NEAR(below, 400 + 4 * 20 * 7.5, 1e-9);

    // Flipped: the other side of the same plane.
    dlg->SendCommand(VcSectionDlg::kFlip);
    EXPECT_EQ(view_->sectionOption1, -1);
    ExpectInPlane(Lines(view_), VcPoint3D(0, 0, 1), 2.5);
    EXPECT_NEAR(Area(Document(view_)->secondList), 400 + 4 * 20 * 12.5, 1e-9);

    // The lines alone, then the cut model again; the view along the plane.
    dlg->SendCommand(VcSectionDlg::kStyleLines);
    EXPECT_EQ(Document(view_)->listMode, 2);
    EXPECT_EQ(view_->sectionOption2, 0);
    dlg->SendCommand(VcSectionDlg::kStyleCut);
    EXPECT_EQ(Document(view_)->listMode, 1);
    view_->gl.view.EYE.Set(50, 0, 0);
    dlg->SendCommand(VcSectionDlg::kLookAlong);
    const VcWindowControl& w = view_->gl.view;
    EXPECT_TRUE((w.EYE - w.ORG).UnitVec() == VcPoint3D(0, 0, 1));
    EXPECT_TRUE(w.UPVEC == VcPoint3D(0, 1, 0));
    at::PumpUntil([&] { return !view_->IsDrawing(); });

    // Reset, then Close: the model as it was, the window gone.
    dlg->SendCommand(VcSectionDlg::kReset);
    EXPECT_EQ(Document(view_)->listMode, 0);
    EXPECT_EQ(view_->model.sectionShown, 0);
    EXPECT_EQ(Document(view_)->intersectList, nullptr);
    dlg->SendCommand(VcSectionDlg::kCut);
    dlg->SendCommand(VcSectionDlg::kClose);
    EXPECT_EQ(view_->ToolWindows().section, nullptr);
    EXPECT_EQ(Document(view_)->listMode, 0);
    EXPECT_EQ(view_->handlers.GetActiveEHType(), 1);
}

TEST_F(SectionWindow, PlanesByScreenLinePointsAngleAndNormalAndAFence) {
    VcSectionDlg* dlg = Open(kBox);
    ASSERT_TRUE(dlg);

    // A screen line, as the section tool leaves it: the plane through the
    // line and the view direction.
    dlg->SendCommand(VcSectionDlg::kScreenLine);
    EXPECT_EQ(dlg->mode, VD_SECTION_LINE);
    EXPECT_EQ(view_->sectionOption3, 0);
    dlg->Cut();
    EXPECT_TRUE(Said(61687)) << "cut before the plane is defined";
    EXPECT_EQ(view_->model.sectionShown, 0);
    {
        const VcWindowControl& w = view_->gl.view;
        const VcPoint3D A(-20, -20, 0), B(20, 20, 0);
        const VcPoint3D n = ((w.EYE - w.ORG) ^ (A - B)).UnitVec();
        double* plane = view_->gl.sectionPlane;
        plane[0] = n.x, plane[1] = n.y, plane[2] = n.z, plane[3] = -(n * A);
        view_->sectionOption3 = 1;
        dlg->Cut();
        EXPECT_NEAR(Length(Lines(view_)), 2 * 20 * std::sqrt(2.0) + 2 * 20, 1e-9);
        ExpectInPlane(Lines(view_), n, plane[3]);
        EXPECT_NEAR(Area(Document(view_)->secondList), 1200, 1e-9);
    }

    // Three picked corners: the plane x + y + z = 10, the corner beyond it
    // kept.
    dlg->SendCommand(VcSectionDlg::kPickedPoints);
    {
        const VcPoint3D P1(10, -10, 10), P2(-10, 10, 10), P3(10, 10, -10);
        const VcPoint3D n = ((P1 - P2) ^ (P1 - P3)).UnitVec();
        double* plane = view_->gl.sectionPlane;
        plane[0] = n.x, plane[1] = n.y, plane[2] = n.z, plane[3] = -(n * P1);
        view_->sectionOption3 = 1;
        dlg->Cut();
        EXPECT_NEAR(Length(Lines(view_)), 3 * std::sqrt(800.0), 1e-9);
        EXPECT_NEAR(Area(Document(view_)->secondList), 3 * 200, 1e-9);
    }

    // An angle plane through the origin at 0 degrees: the plane y = 0.
    dlg->SendCommand(VcSectionDlg::kAnglePlane);
    ASSERT_TRUE(dlg->anglePlaneDlg);
    EXPECT_EQ(dlg->mode, VD_SECTION_ANGLE);
    VcAnglePlaneDlg* angle = dlg->anglePlaneDlg;
    EXPECT_EQ(angle->fields[2].GetText(), "0.00000");
    angle->fields[3].SetText("360.5");
    angle->OnOK();
    EXPECT_TRUE(Said(62855));
    EXPECT_TRUE(dlg->anglePlaneDlg) << "refused, still open";
    angle->fields[3].SetText("360");
    angle->OnOK();
    EXPECT_FALSE(dlg->anglePlaneDlg);
    {
        const double* plane = view_->gl.sectionPlane;
        EXPECT_NEAR(std::fabs(plane[1]), 1.0, 1e-9);
        ExpectInPlane(Lines(view_), VcPoint3D(plane[0], plane[1], plane[2]), plane[3]);
        EXPECT_NEAR(Length(Lines(view_)), 80, 1e-9);
    }

    // A normal and a point typed in: the dialog starts at the plane's
    // normal (five digits as it rounds them), refuses a normal of nothing,
    // then cuts at x = 2.
    EXPECT_EQ(VcNormalPointDlg::Rounded(1.0), 1.0);
    EXPECT_NEAR(VcNormalPointDlg::Rounded(1e-3 * std::acos(-1.0)), 0.003142, 1e-15);
    EXPECT_NEAR(VcNormalPointDlg::Rounded(-123456.7), -123460.0, 1e-9);
    EXPECT_EQ(VcNormalPointDlg::Rounded(0.0), 0.0);
    bool refused = false;
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        auto* np = dynamic_cast<VcNormalPointDlg*>(d);
        if (!np)
            return false;
        EXPECT_EQ(np->fields[0].GetText(), "0");
        EXPECT_EQ(np->fields[2].GetText(), "1");
        EXPECT_EQ(np->fields[3].GetText(), "0.01");
        for (int i = 0; i < 3; ++i)
            np->fields[i].SetText("0");
        np->OnOK();
        refused = Said(62858);
        np->fields[0].SetText("1");
        np->fields[3].SetText("2");
        np->OnOK();
        return true;
    });
    dlg->SendCommand(VcSectionDlg::kNormalPoint);
    dvui::DvSetModalHook(nullptr);
    EXPECT_TRUE(refused);
    ExpectInPlane(Lines(view_), VcPoint3D(1, 0, 0), -2);
    EXPECT_NEAR(Area(Document(view_)->secondList), 4 * 20 * 12 + 400, 1e-9);

    // A fence of the top view round the middle of the box; the fence's
    // turn keeps what lies outside it, the flip what lies inside.
    dlg->SendCommand(VcSectionDlg::kFence);
    EXPECT_FALSE(dlg->slider.IsWindowEnabled());
    SetFence({{-5, -5, 0}, {-5, 5, 0}, {5, 5, 0}, {5, -5, 0}});
    dlg->Cut();
    EXPECT_NEAR(Area(Document(view_)->secondList), 2400 - 200, 1e-9);
    EXPECT_NEAR(Area(Document(view_)->reverseList), 200, 1e-9);
    EXPECT_NEAR(Length(Lines(view_)), 80, 1e-9);
    dlg->SendCommand(VcSectionDlg::kFlip);
    EXPECT_NEAR(Area(Document(view_)->secondList), 200, 1e-9);
    // A fence whose closing segment crosses another is refused.
    at::Boxes::Seen().clear();
    dlg->SendCommand(VcSectionDlg::kFence);
    SetFence({{-5, 5, 0}, {5, 5, 0}, {-5, -5, 0}, {5, -5, 0}});
    dlg->Cut();
    EXPECT_TRUE(Said(61688));
    EXPECT_EQ(view_->model.sectionShown, 0);
    EXPECT_EQ(Document(view_)->secondList, nullptr);
    EXPECT_EQ(view_->gl.sectionPolyModel, nullptr);
}

TEST_F(SectionWindow, DxfOfTheSectionReadsBackInEzdxf) {
    const std::string stl = std::string(DV_DATA_DIR) + "/stl/sh1.stl";
    VcSectionDlg* dlg = Open("stl " + stl + "\n", "sh1.igs");
    ASSERT_TRUE(dlg);
    dlg->SendCommand(VcSectionDlg::kCut);
    const std::vector<Segment> lines = Lines(view_);
    ASSERT_GT(lines.size(), 20u);

    auto save = [&](const std::string& path, bool twoD) {
        dvui::DvSetModalHook([&](dvui::DvDialog* d) {
            auto* s = dynamic_cast<VcSaveAsDXFDlg*>(d);
            if (!s)
                return false;
            EXPECT_EQ(s->show2DOption, 1);
            s->path = path;
            s->saveAs2D = twoD ? 1 : 0;
            s->EndDialog(dvp::IDOK);
            return true;
        });
        // Numbers of the file do not follow a comma locale.
        const std::string kept = std::setlocale(LC_NUMERIC, nullptr);
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        const short r = dlg->SaveSectionAsDXF();
        std::setlocale(LC_NUMERIC, kept.c_str());
        dvui::DvSetModalHook(nullptr);
        return r;
    };
    auto read = [](const std::string& path) {
        const dvtest::PeerResult p =
            dvtest::RunPeer({"/usr/bin/python3", "-c",
                             "import sys, ezdxf\n"
                             "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
                             "    print(e.dxftype(), *e.dxf.start, *e.dxf.end)\n",
                             path});
        return std::make_pair(p.status, p.out);
    };
    DV_NEED_PEER(dvtest::HavePythonModule("ezdxf"), "python3-ezdxf");

    // Without an extension the path gets ".dxf".
    const std::string base = (dir_ / "the section").string();
    ASSERT_EQ(save(base, false), 0);
    const auto [status, out] = read(base + ".dxf");
    ASSERT_EQ(status, 0) << out;
    std::istringstream in(out);
    std::string kind;
    size_t n = 0;
    double length = 0;
    while (in >> kind) {
        ASSERT_LT(n, lines.size());
        EXPECT_EQ(kind, "LINE");
        VcPoint3D a, b;
        in >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z;
        EXPECT_LT(a || lines[n].a, 1e-5) << n;
        EXPECT_LT(b || lines[n].b, 1e-5) << n;
        length += a || b;
        ++n;
    }
    EXPECT_EQ(n, lines.size());
    EXPECT_NEAR(length, Length(lines), 1e-4);

    // In the plane's 2D coordinates: flat, each segment as long.
    ASSERT_EQ(save((dir_ / "flat.dxf").string(), true), 0);
    const auto [flatStatus, flat] = read((dir_ / "flat.dxf").string());
    ASSERT_EQ(flatStatus, 0);
    std::istringstream flatIn(flat);
    n = 0;
    while (flatIn >> kind) {
        VcPoint3D a, b;
        flatIn >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z;
        EXPECT_EQ(a.z, 0.0);
        EXPECT_NEAR(a || b, lines[n].a || lines[n].b, 1e-5);
        ++n;
    }
    EXPECT_EQ(n, lines.size());

    // Another extension writes nothing; an empty path and a folder that is
    // not there are told.
    EXPECT_EQ(save((dir_ / "notes.txt").string(), false), 1);
    EXPECT_FALSE(at::fs::exists(dir_ / "notes.txt"));
    EXPECT_EQ(save("", false), 0);
    EXPECT_TRUE(Said(62862));
    EXPECT_EQ(save((dir_ / "missing" / "cut.dxf").string(), false), 0);
    EXPECT_TRUE(Said(62706));
    // Cancelled: nothing.
    EXPECT_EQ(dlg->SaveSectionAsDXF(), 1);
}
