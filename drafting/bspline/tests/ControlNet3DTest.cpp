// The interface's control-net operations on the drafting 3D view: the
// control point under a pixel, the net and the outline drawn on the view's
// picture, and the surface entity picked by the view itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../../database/interaction/tests/View3DCamera.h"
#include "dvpaint/DvPaint.h"
#include "pncurves/PnBspLib.h"
#include "pncurves/PsTrimSurf.h"
#include "pnstore/Pn3DGL.h"
#include "pnstore/PnBspInterface.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"

// Mesa's driver keeps allocations of its own to the end of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:_dri.so\n";
}

namespace {

constexpr int kW = 400;
constexpr int kH = 300;
constexpr int kNu = 4;
constexpr int kNv = 3;

// The pixel of p under the view's camera, y from the top.
PnDevPoint Pixel(const PnWindowControl& c, const PnGePoint& p) {
    const PnGePoint2D d = pntest::Project(c, p);
    return {std::lround(d.x), std::lround(d.y)};
}

// Control point i + kNu j of a bent 4 x 3 net over 10 .. 40 by 10 .. 30.
PnGePoint Net(int i, int j) {
    return {10.0 + 10.0 * i, 10.0 + 10.0 * j, 3.0 * i * j};
}

class ControlNet3D : public testing::Test {
protected:
    void SetUp() override {
        GfInitGlobalPointers();
        m_saved = gpDbSystem->CurModel();
        gpDbSystem->SetCurModel(&model);
        model.InitModel(0, 1);
        gpPickList->ClearPickList(0, 0);
        const double uk[] = {0, 0, 0, 0, 1, 1, 1, 1};
        const double vk[] = {0, 0, 0.5, 1, 1};
        std::vector<pncurves::SsCONTROL> net;
        for (int j = 0; j < kNv; ++j)
            for (int i = 0; i < kNu; ++i) {
                const PnGePoint p = Net(i, j);
                net.push_back({p.x, p.y, p.z, 1.0});
            }
        auto* t = new PsTrimSurf;
        t->SetData(kNu, 4, kNv, 2, uk, vk, net.data());
        trim = t;
        surf = new PnDbSurf(nullptr, 5, nullptr, 0.0, 1.0, nullptr, t);
        model.AddEntity(surf);
        bsp.reset(GfGetBspInterface());
    }
    void TearDown() override {
        gpPickList->ClearPickList(0, 0);
        view.reset();
        dc.reset();
        image.reset();
        gvDisplay.Reset();
        gpDbSystem->SetCurModel(m_saved);
    }
    // A 3D view of the model turned off the axes, on a black picture; false
    // without OpenGL.
    bool Open() {
        image = std::make_unique<dvp::DvImage>(kW, kH);
        dc.reset(dvp::DvDC::CreateForImage(image.get()));
        view = pntest::Open3DView(&model, dc.get(), kW, kH);
        if (!view)
            return false;
        view->m_showAxes = 0;
        view->m_showDatumPlanes = 0;
        view->SetDefaultView(7);
        view->ZoomFit();
        view->SetDisplayMode(1);
        return true;
    }
    static void NoGL() {
        if (const char* r = std::getenv("DV_REQUIRE_PEERS"); r && std::string(r) == "1")
            FAIL() << "no OpenGL context";
        GTEST_SKIP() << "no OpenGL context";
    }
    PnDevPoint At(const PnGePoint& p) const { return Pixel(view->m_windowControl, p); }
    // Pixels whose channels are over half (1) or under it (0).
    std::vector<PnDevPoint> Pixels(int r, int g, int b) const {
        std::vector<PnDevPoint> out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::uint32_t c = image->Pixel(x, y);
                if (((c & 0xFF) > 128) == (r == 1) && (((c >> 8) & 0xFF) > 128) == (g == 1) &&
                    (((c >> 16) & 0xFF) > 128) == (b == 1))
                    out.push_back({x, y});
            }
        return out;
    }
    // The pixel box of the net, widened by the pick region.
    void NetBox(long& x0, long& y0, long& x1, long& y1) const {
        x0 = y0 = 1 << 20;
        x1 = y1 = -(1 << 20);
        for (int j = 0; j < kNv; ++j)
            for (int i = 0; i < kNu; ++i) {
                const PnDevPoint d = At(Net(i, j));
                x0 = std::min(x0, d.x - 3);
                y0 = std::min(y0, d.y - 3);
                x1 = std::max(x1, d.x + 3);
                y1 = std::max(y1, d.y + 3);
            }
    }

    PnDbModel model;
    PsTrimSurf* trim = nullptr;
    PnDbSurf* surf = nullptr;
    std::unique_ptr<PnBspInterface> bsp;
    std::unique_ptr<dvp::DvImage> image;
    std::unique_ptr<dvp::DvDC> dc;
    std::unique_ptr<Pn3DGL> view;

private:
    PnDbModel* m_saved = nullptr;
};

TEST_F(ControlNet3D, TheControlPointUnderThePixel) {
    if (!Open())
        return NoGL();
    view->Display(&model);
    for (int j = 0; j < kNv; ++j)
        for (int i = 0; i < kNu; ++i) {
            int index = -5;
            ASSERT_EQ(bsp->PickControl(surf, view.get(), At(Net(i, j)), &index), 1) << i << j;
            EXPECT_EQ(index, i + kNu * j);
        }
    // Between the points, a view that is flat and a record of another kind
    // find nothing.
    int index = 7;
    EXPECT_EQ(bsp->PickControl(surf, view.get(), At({15, 15, 0.75}), &index), 0);
    EXPECT_EQ(index, -1);
    view->m_bGL3D = 0;
    EXPECT_EQ(bsp->PickControl(surf, view.get(), At(Net(0, 0)), &index), 0);
    view->m_bGL3D = 1;
    PnDbSurf none(nullptr, 3, nullptr, 0.0, 1.0, nullptr, nullptr);
    EXPECT_EQ(bsp->PickControl(&none, view.get(), At(Net(0, 0)), &index), 0);
    // The view's context is free again: its next frame draws the surface.
    view->Display(&model);
    EXPECT_LT(Pixels(0, 0, 0).size(), static_cast<std::size_t>(kW * kH));
}

TEST_F(ControlNet3D, NetAndOutlineShowOnThePictureWithinTheirBox) {
    if (!Open())
        return NoGL();
    view->Display(&model);
    ASSERT_TRUE(Pixels(1, 1, 0).empty());
    bsp->ShowControl(surf, view.get());
    const std::vector<PnDevPoint> yellow = Pixels(1, 1, 0);
    ASSERT_FALSE(yellow.empty());
    long x0, y0, x1, y1;
    NetBox(x0, y0, x1, y1);
    for (const PnDevPoint& p : yellow)
        ASSERT_TRUE(p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) << p.x << ", " << p.y;
    // Every control point has its marker.
    for (int j = 0; j < kNv; ++j)
        for (int i = 0; i < kNu; ++i) {
            const PnDevPoint d = At(Net(i, j));
            const std::uint32_t c = image->Pixel(static_cast<int>(d.x), static_cast<int>(d.y));
            EXPECT_TRUE((c & 0xFF) > 128 && ((c >> 8) & 0xFF) > 128) << i << j;
        }
    // The outline in red: the surface's corners lie on it, nothing outside
    // the net's box (a B-spline surface keeps within its net's hull).
    view->Display(&model);
    ASSERT_TRUE(Pixels(1, 0, 0).empty());
    bsp->DrawTemp(surf, view.get());
    const std::vector<PnDevPoint> red = Pixels(1, 0, 0);
    ASSERT_FALSE(red.empty());
    for (const PnDevPoint& p : red)
        ASSERT_TRUE(p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) << p.x << ", " << p.y;
    for (const PnGePoint& corner : {Net(0, 0), Net(kNu - 1, kNv - 1)}) {
        const PnDevPoint d = At(corner);
        bool near = false;
        for (const PnDevPoint& p : red)
            near = near || (std::labs(p.x - d.x) <= 2 && std::labs(p.y - d.y) <= 2);
        EXPECT_TRUE(near) << corner.x << ", " << corner.y;
    }
}

TEST_F(ControlNet3D, TheViewPicksTheSurfaceEntityUnderThePixel) {
    if (!Open())
        return NoGL();
    view->Display(&model);
    auto pick = [&](const PnGePoint& at) {
        gpPickList->ClearPickList(0, 0);
        const PnDevPoint d = At(at);
        PnGePoint p;
        view->DCtoVDC(d.x, d.y, p);
        return view->PickEntity(0, 0, model.TopPart(), 1, PnGeMatrix(), p, p, 0);
    };
    // A corner of the surface lies on its drawn boundary.
    ASSERT_GT(pick(Net(0, 0)), 0);
    ASSERT_EQ(gpPickList->GetCount(), 1);
    EXPECT_EQ(gpPickList->Records().GetHead()->m_pEntity, surf);
    EXPECT_EQ(pick({80, -40, 0}), 0);
    EXPECT_EQ(gpPickList->GetCount(), 0);
}

} // namespace
