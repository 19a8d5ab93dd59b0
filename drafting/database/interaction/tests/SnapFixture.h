#pragma once
// What the snap and rubber band tests share: a current model, a display
// surface of 200 × 200 drawing units on as many pixels, and a view window
// whose overlay is a picture of the drawing.
#include <memory>

#include "PnDisplayFixture.h"
#include "PnSampleDrawing.h"
#include "PnTestModel.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace pntest {

constexpr int kViewSize = 200;

// A view window drawing on a picture; it counts the contexts it handed out.
class OverlayWindow : public PnViewWindow {
public:
    bool IsWindow() const override { return valid; }
    dvp::DvDC* GetDC() override {
        ++taken;
        return pic.dc;
    }
    void ReleaseDC(dvp::DvDC*) override { --taken; }
    std::vector<std::uint32_t> Pixels() const {
        std::vector<std::uint32_t> out;
        for (int y = 0; y < kViewSize; ++y)
            for (int x = 0; x < kViewSize; ++x)
                out.push_back(pic.image.Pixel(x, y));
        return out;
    }
    Picture pic{kViewSize, kViewSize};
    bool valid = true;
    int taken = 0;
};

class InteractionTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        gl.Init(0.0, 0.0, kViewSize, kViewSize, kViewSize, kViewSize);
        gl.m_aperture = 2.0;
        m_savedGL = gp->m_pCurGL;
        gp->m_pCurGL = &gl;
        gp->m_pViewWnd = &wnd;
        zero = t.Layer0();
    }
    void TearDown() override {
        gp->m_pCurGL = m_savedGL;
        gp->m_pViewWnd = nullptr;
        gp->m_nSnapMode = 22;
        gp->m_bDimSnap = 0;
        gp->m_nXformOp = 0;
        gp->m_dragMatrix = PnGeMatrix();
        gp->m_nCmdLevel = 0;
        gp->m_nRubberPermit = 1;
        gp->m_passPts.RemoveAll();
        DisplayTest::TearDown();
    }
    PnDbLine* Line(PnGePoint a, PnGePoint b, PnDbPart* part = nullptr) {
        auto* e = new PnDbLine(nullptr, 3, nullptr, 0, 1, zero, a, b);
        t.model.AddEntity(e, part);
        return e;
    }
    PnDbArc* Arc(PnGePoint c, double r, double s, double e) {
        auto* a = new PnDbArc(nullptr, 3, nullptr, 0, 1, zero,
                              s == 0 && e == 360 ? kPeCircle : kPeArc, c, r, s, e);
        t.model.AddEntity(a);
        return a;
    }
    // The model drawn on the window's picture, as the view shows it.
    void DrawModel() {
        DrawOnGdi(gl, wnd.pic, [&](PnGL& g) { t.model.Draw(&g); });
        gp->m_pCurGL = &gl;
    }
    PnDevPoint Device(PnGePoint p) const {
        PnDevPoint d;
        gl.VDCtoDC(p, d.x, d.y);
        return d;
    }

    TestModel t;
    PnGL gl;
    OverlayWindow wnd;
    PnDbLayerTableRecord* zero = nullptr;

private:
    PnGL* m_savedGL = nullptr;
};

} // namespace pntest
