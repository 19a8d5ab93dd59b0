// The display without the model: a surface's points and pick aperture are
// its own until a current model turns its view, and then they follow the
// model's inverse view matrix; here through a stand-in model.
#include <gtest/gtest.h>

#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnGLModelLink.h"

class PnDbModel;

namespace {

// A current model whose view is scaled by one half about the origin.
class StandInModel final : public PnDbModelLink, public PnGLModelLink {
public:
    StandInModel() : m_savedModel(GfSetModelLink(this)), m_savedGL(GfSetGLModelLink(this)) {}
    ~StandInModel() {
        GfSetGLModelLink(m_savedGL);
        GfSetModelLink(m_savedModel);
    }
    StandInModel(const StandInModel&) = delete;
    StandInModel& operator=(const StandInModel&) = delete;

    // Any address: the display only asks whether there is a current model.
    PnDbModel* Current() override { return reinterpret_cast<PnDbModel*>(this); }
    PnDbStubManager* Stubs() override { return nullptr; }
    PnDbStubManager* EntryStubs() override { return nullptr; }
    PnUndo* Journal() override { return nullptr; }
    double Version() override { return 3.0; }
    std::int16_t Is3D() override { return 0; }
    std::int16_t BkColor() override { return 10; }
    std::int16_t SetBkColor(std::int16_t) override { return 10; }
    PnGeMatrix CurMatrix() override { return PnGeMatrix::Scaling(2.0, PnGePoint(0, 0, 0)); }
    bool RedrawTimer(int&) override { return false; }

    bool IsTwisted() override { return false; }
    double TwistTheta() override { return 0.0; }
    PnGeMatrix CurInvMatrix() override { return PnGeMatrix::Scaling(0.5, PnGePoint(0, 0, 0)); }
    double LtScale() override { return 1.0; }
    double PointDisplaySize() override { return 0.0; }
    std::int16_t PointDisplayMode() override { return 0; }
    bool DrawGdiEntities(PnGL*) override { return true; }

private:
    PnDbModelLink* m_savedModel;
    PnGLModelLink* m_savedGL;
};

TEST(GLModelLink, PointsAndApertureFollowTheCurrentModelsView) {
    PnGL gl(0, 0, 100, 100, 1000, 1000);
    PnGePoint own;
    gl.GetLocalPoint(PnDevPoint{600, 200}, own);
    PnGePoint device;
    gl.DCtoVDC(600, 200, device);
    EXPECT_EQ(own, device) << "without a model a point is the surface's";
    const double aperture = gl.Aperture();
    ASSERT_GT(aperture, 0.0);

    StandInModel model;
    PnGePoint local;
    gl.GetLocalPoint(PnDevPoint{600, 200}, local);
    EXPECT_NEAR(local.x, device.x / 2, 1e-12);
    EXPECT_NEAR(local.y, device.y / 2, 1e-12);
    EXPECT_NEAR(gl.Aperture(), aperture / 2, 1e-12);
}

} // namespace
