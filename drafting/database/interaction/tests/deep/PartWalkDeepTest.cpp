// The walks that draw, hit, pick, snap to and redraw a part tree, on trees
// of 30,000 parts each inside the one before and of 30,000 parts side by
// side: each gives what it gives on a tree of one part holding the same
// line, in every build without running out of stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "PnDisplayFixture.h"
#include "PnSampleDrawing.h"
#include "PnTestModel.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSnap.h"
#include "pnstore/PnSystem.h"

namespace {

using pntest::P;

// A walk that called itself once per nested part could run out of stack on this: at a mere 300
// bytes a call, 30,000 levels take 9 MB.
constexpr int kParts = 30000;
constexpr int kViewSize = 200;

enum class Shape { Single, Deep, Wide };

// A current model whose tree holds the line from (20, 20) to (120, 80) on
// layer "0": in its one part (Single), in the innermost of kParts nested
// parts (Deep), or in the last of kParts parts side by side (Wide), the
// others empty; and the current surface, of 200 × 200 units on as many
// pixels.
struct Scene {
    explicit Scene(Shape shape) : m_savedGL(gp->m_pCurGL) {
        gl.Init(0.0, 0.0, kViewSize, kViewSize, kViewSize, kViewSize);
        gl.m_aperture = 2.0;
        gp->m_pCurGL = &gl;
        zero = t.Layer0();
        PnDbPart* parent = t.model.TopPart();
        const int n = shape == Shape::Single ? 1 : kParts;
        // parent moves down in the deep shape and stays at the top in the wide one. The last part
        // made is therefore the innermost or the last in the row, and holder ends on it in all
        // three shapes.
        for (int i = 0; i < n; ++i) {
            auto* part = new PnDbPart(nullptr, "level");
            parent->PartData()->AddEntity(part);
            holder = part;
            if (shape != Shape::Wide)
                parent = part;
        }
        line = new PnDbLine(nullptr, 3, nullptr, 0, 1, zero, P(20, 20), P(120, 80));
        holder->PartData()->AddEntity(line);
        // Comes after the whole tree is built, since the boxes have to take in the line.
        t.model.SetMBox();
    }
    // Runs before the members are destroyed: the pick records are dropped while the model they
    // point into still exists, and gp stops pointing at gl before gl goes.
    ~Scene() {
        picks.ClearPickList(0, -9);
        gp->m_pCurGL = m_savedGL;
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // What a draw left on a fresh picture: the pixels it changed and a
    // digest of them all.
    // (On OpenGL: empty when the machine has none.)
    std::string Drawn(const std::function<void(PnGL&)>& draw, bool onGL = false) {
        pntest::Picture pic(kViewSize, kViewSize);
        const std::uint32_t blank = pic.image.Pixel(0, 0);
        if (onGL) {
            if (!pntest::DrawOnGL(gl, pic, draw))
                return std::string();
        } else {
            pntest::DrawOnGdi(gl, pic, draw);
        }
        gp->m_pCurGL = &gl;
        // The digest takes in the pixels in order, by exclusive or and then a multiplication that
        // wraps at 64 bits. It can tell apart pictures with equally many changed pixels in
        // different places, which the count can't.
        std::uint64_t digest = 1469598103934665603ull;
        int ink = 0;
        for (int y = 0; y < kViewSize; ++y)
            for (int x = 0; x < kViewSize; ++x) {
                const std::uint32_t px = pic.image.Pixel(x, y);
                ink += px != blank;
                digest = (digest ^ px) * 1099511628211ull;
            }
        return std::to_string(ink) + " pixels, digest " + std::to_string(digest);
    }
    // The tree's own objects by what they are.
    std::string Ours(const PnDbEntity* e) const {
        // Roles instead of addresses make the strings of two trees comparable; a wrong part on a
        // large tree shows as "another".
        return e == line ? "the line" : e == holder ? "its part" : e ? "another" : "nothing";
    }
    static std::string At(const PnGePoint& p) {
        std::ostringstream s;
        s.precision(12);
        s << "(" << p.x << ", " << p.y << ")";
        return s.str();
    }
    PnDbPart* Top() const { return t.model.TopPart(); }
    // The first record of the pick list.
    const PsPickEnt* Picked() const {
        return picks.Records().IsEmpty() ? nullptr : picks.Records().GetHead();
    }

    // Declared first and so destroyed last, after the surface, pick list and snap that work on its
    // objects.
    pntest::TestModel t{false};
    PnGL gl;
    PnPickList picks;
    PnSnap snap;
    PnDbLayerTableRecord* zero = nullptr;
    PnDbPart* holder = nullptr;
    PnDbLine* line = nullptr;

private:
    PnGL* m_savedGL;
};

// A plain function pointer is enough because the lambdas in the table capture nothing; what they
// need comes in through the scene.
struct Walk {
    const char* name;
    std::string (*run)(Scene&);
};

class PartWalk : public pntest::DisplayTest, public ::testing::WithParamInterface<Walk> {};

// Passes three corners of the rectangle: a, the one level with it at b's x, and the one above or
// below it at b's y. The fourth follows from these. The count that RectPick fills in isn't part of
// the result.
std::string Rect(PnDbPart* top, int mode, PnGePoint a, PnGePoint b) {
    PnGePoint p1 = a;
    PnGePoint p2(b.x, a.y, 0);
    PnGePoint p3(a.x, b.y, 0);
    int count = 0;
    return std::to_string(top->RectPick(mode, p1, p2, p3, count, nullptr));
}

const Walk kWalks[] = {
    {"Draw", [](Scene& w) { return w.Drawn([&](PnGL& g) { w.t.model.Draw(&g); }); }},
    {"Draw3D",
     [](Scene& w) {
         return w.Drawn(
             [&](PnGL& g) {
                 g.m_nPartDrawMode = 0;
                 w.Top()->Draw3D(&g);
             },
             true);
     }},
    {"Draw3DHiddenLines",
     [](Scene& w) {
         return w.Drawn(
             [&](PnGL& g) {
                 g.m_nPartDrawMode = 0;
                 g.m_bHiddenLine = 1;
                 w.Top()->Draw3D(&g);
                 g.m_bHiddenLine = 0;
             },
             true);
     }},
    {"Plot",
     [](Scene& w) {
         return w.Drawn([&](PnGL& g) {
             g.m_nPartDrawMode = 0;
             w.Top()->HPGLDraw(&g);
         });
     }},
    {"PointOn",
     [](Scene& w) {
         // (70, 50) is the middle of the line. (70, 60) is 10 above it, about 8.6 away at right
         // angles, well outside the 0.5 allowed.
         return std::to_string(w.Top()->IsOn(P(70, 50), 0.5)) + " " +
                std::to_string(w.Top()->IsOn(P(70, 60), 0.5));
     }},
    {"Window",
     [](Scene& w) {
         // The line runs from (20, 20) to (120, 80): the first window holds it whole, while the
         // second ends at x = 100 and cuts it.
         return Rect(w.Top(), 0, P(10, 10), P(130, 90)) + " " +
                Rect(w.Top(), 0, P(10, 10), P(100, 90));
     }},
    {"Crossing",
     [](Scene& w) {
         // Between x = 60 and 80 the line climbs from y = 44 to 56, so it passes through the first
         // rectangle and under the second.
         return Rect(w.Top(), 0x10, P(60, 40), P(80, 60)) + " " +
                Rect(w.Top(), 0x10, P(60, 70), P(80, 90));
     }},
    {"PickEntity",
     [](Scene& w) {
         w.Top()->ClearVisitCount();
         PnGePoint at = P(70, 50);
         PnGePoint other = at;
         const short hit =
             w.Top()->GlobalPickEntity(0, 0x7eff, PnGeMatrix(), &at, &other, &w.picks, 0.5);
         const PsPickEnt* r = w.Picked();
         return std::to_string(hit) + " " + w.Ours(r ? r->m_pEntity : nullptr) + " in " +
                w.Ours(r ? r->m_pPart : nullptr);
     }},
    {"PickPart",
     [](Scene& w) {
         PnGePoint at = P(70, 50);
         const short hit = w.picks.GlobalPickPart(0, &at, nullptr, 0.5);
         const PsPickEnt* r = w.Picked();
         return std::to_string(hit) + " " + w.Ours(r ? r->m_pEntity : nullptr);
     }},
    {"SnapEnd",
     [](Scene& w) {
         // The point is √34, about 5.83, from the line's end at (120, 80), just within the 6.0
         // allowed.
         PnGePoint p = P(115, 77);
         w.snap.m_nMode = 4;
         const short hit = w.snap._SnapInput(p, 4, 6.0);
         return std::to_string(hit) + " " + Scene::At(p) + " " + w.Ours(w.snap.m_pCandPart[0]);
     }},
    {"SnapNearest",
     [](Scene& w) {
         PnGePoint p = P(70, 51);
         w.snap.m_nMode = 2;
         const short hit = w.snap._SnapInput(p, 2, 3.0);
         return std::to_string(hit) + " " + Scene::At(p);
     }},
    {"RunningSnap",
     [](Scene& w) {
         w.snap.m_nMode = 22;
         w.snap.m_nOsnap = 0x0001;
         // About 1.8 from the line's end at (20, 20), within the 4.0 given.
         PnGePoint pts[2] = {P(21, 21.5), PnGePoint()};
         PnGePoint result = pts[0];
         const int hit = w.snap._OsnapInput(pts, 4.0, result);
         return std::to_string(hit) + " " + Scene::At(result);
     }},
    {"LayerRedraw",
     [](Scene& w) { return w.Drawn([&](PnGL& g) { w.t.model.UpdateLayer(&g, w.zero); }); }},
    {"LayerDraw",
     [](Scene& w) {
         return w.Drawn([&](PnGL& g) { w.t.model.DrawEntityOnLayer(w.zero, 1, &g); });
     }},
    {"LayerMerge",
     [](Scene& w) {
         auto* other = new PnDbLayerTableRecord(nullptr, "other");
         w.t.model.LayerTable()->AddLayer(other);
         const std::string drawn =
             w.Drawn([&](PnGL& g) { w.t.model.MergeLayer(&g, w.zero, other); });
         return drawn + (w.line->Layer() == other ? ", moved" : ", stayed");
     }},
    {"StyleRedraw",
     [](Scene& w) {
         // Texts this small on screen draw as their boxes: no face is needed.
         gvDisplay.m_nTextBoxPixels = 1000;
         auto* style = new PnDbTextStyleTableRecord(nullptr, "FACE", "", "DejaVu Sans", 4.0, 4.0, 0,
                                                    0.0, 0.0, 0.5, 1, 0);
         w.t.model.TextStyleTable()->Add(style);
         auto* text = new PnDbText(nullptr, 3, nullptr, 0, 1, w.zero, "HHHHHH", style, 4.0, 1.0, 0,
                                   0.0, 0.0, 0.0, 1, 0, 0.0, 0, P(20, 120));
         w.holder->PartData()->AddEntity(text);
         // The old angle is shared through gp, so it is set for this walk and put back for the
         // tests that follow.
         const double savedAngle = gp->m_dStyleOldAngle;
         gp->m_dStyleOldAngle = 0.0;
         const std::string drawn = w.Drawn([&](PnGL& g) {
             // The order matters: the text is drawn at its first angle, then turned and its box
             // worked out anew, so the redraw by style meets the old drawing on the same picture.
             w.t.model.Draw(&g);
             text->SetAngle(90.0, 0);
             text->SetMBox();
             w.t.model.DrawByStyle(style, 2, style, &g);
         });
         gp->m_dStyleOldAngle = savedAngle;
         return drawn;
     }},
    {"PartsToLayer",
     [](Scene& w) {
         auto* other = new PnDbLayerTableRecord(nullptr, "other");
         w.t.model.LayerTable()->AddLayer(other);
         const PnDbEntList* parts = w.t.Top()->EntList(13);
         // GetNext moves p on before AddEntity runs, so the position no longer rests on the part
         // being handed over. Just parts are handed over here; the line changes layer if AddEntity
         // reaches what they hold.
         for (POSITION p = parts->GetHeadPosition(); p;)
             other->AddEntity(static_cast<PnDbPart*>(parts->GetNext(p)));
         return std::string(w.line->Layer() == other ? "moved" : "stayed");
     }},
};

// The walk on the one-part tree, then on the deep and the wide one.
TEST_P(PartWalk, GivesWhatItGivesOnOnePart) {
    std::string single;
    {
        // The inner scope destroys this scene, and so puts gp back, before the next one is built.
        // A fresh tree for each run also keeps a walk that changes it, such as LayerMerge, from
        // affecting the next.
        Scene w(Shape::Single);
        single = GetParam().run(w);
        if (single.empty())
            return pntest::NoGL();
    }
    for (Shape shape : {Shape::Deep, Shape::Wide}) {
        SCOPED_TRACE(shape == Shape::Deep ? "deep" : "wide");
        Scene w(shape);
        EXPECT_EQ(GetParam().run(w), single);
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, PartWalk, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
