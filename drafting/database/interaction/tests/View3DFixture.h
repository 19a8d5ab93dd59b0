#pragma once
// What the 3D view tests share: a model of three 3D faces (one lying flat,
// one upright, one tilted) and a 3D view drawing it off screen into a
// picture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "PnDisplayFixture.h"
#include "View3DCamera.h"
#include "pnstore/Pn3DGL.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PsFace.h"

namespace pntest {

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
        view = Open3DView(&model.model, picture->dc, w, h);
        if (!view)
            return false;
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
