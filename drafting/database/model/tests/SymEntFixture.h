#pragma once
// What the symbol instance tests share: a current model, definitions made
// of lines, instances placed by factors (gone before their definitions), and
// a 400 × 300 picture of the window 80 × 60 (5 pixels a unit).
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "PnDisplayFixture.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnMdbFiler.h"

namespace pntest {

constexpr int kSymW = 400;
constexpr int kSymH = 300;
constexpr double kSymPx = 5.0;

inline PnGePoint Pt(double x, double y, double z = 0) {
    return {x, y, z};
}

// Ink within tol pixels of the drawing point (x, y).
inline bool InkNearPoint(const InkMask& m, double x, double y, int tol = 1) {
    const int px = static_cast<int>(x * kSymPx), py = kSymH - static_cast<int>(y * kSymPx);
    for (int j = -tol; j <= tol; ++j)
        for (int i = -tol; i <= tol; ++i)
            if (m.At(px + i, py + j))
                return true;
    return false;
}

class SymEntFixture : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        layer0 = model.Layer0();
        savedMode = gp->m_nSymDrawMode;
        savedVersion = model.model.Version();
    }
    void TearDown() override {
        insts.clear();
        gp->m_nSymDrawMode = savedMode;
        model.model.SetVersion(savedVersion);
        model.model.Set3DFlag(0);
        DisplayTest::TearDown();
    }

    PnDbLine* Line(PnGePoint a, PnGePoint b, std::int16_t colour = 1,
                   PnDbLinetypeTableRecord* lt = nullptr, PnDbLayerTableRecord* layer = nullptr) {
        return new PnDbLine(nullptr, colour, lt, 0.0, 1.0, layer ? layer : layer0, a, b);
    }
    // The entities join the definition (a new one of the test's, or into).
    PnDbSymDefTableRecord* Def(const std::string& name, const std::vector<PnDbEntity*>& ents,
                               PnDbSymDefTableRecord* into = nullptr) {
        PnDbSymDefTableRecord* d = into;
        if (!d) {
            defs.push_back(
                std::make_unique<PnDbSymDefTableRecord>(nullptr, name, Pt(0, 0), "", nullptr));
            d = defs.back().get();
        }
        for (PnDbEntity* e : ents)
            d->AddEntityTrfByOrg(e);
        d->SetMBox();
        return d;
    }
    // The L of a 10 long leg along x and a 5 long leg along y.
    PnDbSymDefTableRecord* LShape() {
        return Def("L", {Line(Pt(0, 0), Pt(10, 0)), Line(Pt(0, 0), Pt(0, 5))});
    }
    PnDbSymEnt* Inst(PnDbSymDefTableRecord* d, PnGePoint o, double degrees, double sx, double sy,
                     std::int16_t colour = 1) {
        insts.push_back(std::make_unique<PnDbSymEnt>(nullptr, colour, nullptr, 0.0, 1.0, layer0, d,
                                                     o, degrees * std::numbers::pi / 180.0, sx,
                                                     sy));
        return insts.back().get();
    }
    template <class Draw> InkMask Gdi(Draw draw) {
        PnGL view(0, 0, 80, 60, kSymW, kSymH);
        Picture pic(kSymW, kSymH);
        DrawOnGdi(view, pic, [&](PnGL& g) { draw(g); });
        return InkMask::Of(pic.image, false);
    }

    TestModel model;
    PnDbLayerTableRecord* layer0 = nullptr;
    std::int16_t savedMode = -9;
    std::string savedVersion;
    std::vector<std::unique_ptr<PnDbSymDefTableRecord>> defs;
    std::vector<std::unique_ptr<PnDbSymEnt>> insts;
};

} // namespace pntest
