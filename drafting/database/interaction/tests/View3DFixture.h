#pragma once
// What the 3D view tests share: a model of three 3D faces (one lying flat,
// one upright, one tilted), a 3D view drawing it off screen into a picture,
// and the parallel projection of the camera worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../../display/tests/DisplayFixture.h"
#include "pnstore/Pn3DGL.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PsFace.h"

namespace pntest {

inline PnGePoint Cross3(const PnGePoint& a, const PnGePoint& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Dot3(const PnGePoint& a, const PnGePoint& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline PnGePoint Unit3(const PnGePoint& a) {
    return a * (1.0 / std::sqrt(Dot3(a, a)));
}

// The device position of p under a camera: along the view onto the screen,
// s model units a pixel, the target at the window's centre.
inline PnGePoint2D Project(const PnWindowControl& c, const PnGePoint& p) {
    const PnGePoint dir = Unit3(PnGePoint(c.m_eyePt - c.m_org));
    const PnGePoint u = Unit3(Cross3(c.m_upVec, dir));
    const PnGePoint v = Cross3(dir, u);
    const PnGePoint r(p - c.m_org);
    const double s = c.m_viewSize / c.m_pixelSize;
    return {Dot3(u, r) / s + c.m_width / 2, c.m_height / 2 - Dot3(v, r) / s};
}

// A colour of the picture as red, green, blue.
struct Rgb {
    int r, g, b;
};
inline Rgb At(const dvp::DvImage& image, int x, int y) {
    const std::uint32_t c = image.Pixel(x, y);
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>((c >> 16) & 0xFF)};
}
// Something other than the black background within a pixel of (x, y).
inline bool InkNear(const dvp::DvImage& image, double x, double y) {
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int px = static_cast<int>(x) + i, py = static_cast<int>(y) + j;
            if (px < 0 || py < 0 || px >= image.Width() || py >= image.Height())
                continue;
            const Rgb c = At(image, px, py);
            if (c.r + c.g + c.b > 30)
                return true;
        }
    return false;
}

class View3DTest : public DisplayTest {
protected:
    static constexpr int kW = 400;
    static constexpr int kH = 300;

    void SetUp() override {
        DisplayTest::SetUp();
        gpPickList->ClearPickList(0, -9);
        flat = Add({{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}}, 1);
        upright = Add({{60, 0, 0}, {60, 30, 0}, {60, 30, 20}, {60, 0, 20}}, 3);
        tilted = Add({{0, 50, 0}, {40, 50, 10}, {40, 70, 10}, {0, 70, 0}}, 5);
    }
    void TearDown() override {
        gpPickList->ClearPickList(0, -9);
        view.reset();
        DisplayTest::TearDown();
    }
    PnDbSurf* Add(std::vector<PnGePoint> corners, std::int16_t colour) {
        auto* face = new PsFace3D;
        for (int i = 0; i < 4; ++i)
            face->m_pt[i] = corners[static_cast<std::size_t>(i)];
        auto* e = new PnDbSurf(nullptr, colour, nullptr, 0.0, 1.0, model.Layer0(), face);
        model.Top()->AddEntity(e);
        faces.push_back(corners);
        return e;
    }
    // A 3D view of the model on a picture of w x h; false without OpenGL.
    bool Open(int w = kW, int h = kH) {
        picture = std::make_unique<Picture>(w, h);
        gvDisplay.m_nGLMode = 1;
        view = std::make_unique<Pn3DGL>();
        view->OnCreate(picture->dc);
        if (!view->GLContext())
            return false;
        view->m_bGL3D = 1;
        view->OnSize(w, h);
        view->InitialUpdate(&model.model);
        view->SetDisplayMode(3);
        return true;
    }
    void Draw() { view->DisplayNotUsingDisplayLists(&model.model); }
    static PnGePoint Centre(const std::vector<PnGePoint>& f) {
        return (f[0] + f[1] + f[2] + f[3]) * 0.25;
    }

    TestModel model;
    PnDbSurf* flat = nullptr;
    PnDbSurf* upright = nullptr;
    PnDbSurf* tilted = nullptr;
    std::vector<std::vector<PnGePoint>> faces;
    std::unique_ptr<Picture> picture;
    std::unique_ptr<Pn3DGL> view;
};

} // namespace pntest
