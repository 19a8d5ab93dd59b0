// Analytic faces drawn headless through OpenGL: one face of each kind
// meshed at the view's tolerance and shaded, and the wire-frame and
// hidden-line pictures of their loops. The pictures are kept in the test's
// scratch folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "dvtestkit/DrawScene.h"
#include "PrimSfTestSupport.h"

// Mesa's driver leaks the selection stage of every context that picked,
// and fontconfig keeps its caches to the end of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\n";
}

namespace {

constexpr uint32_t kBlack = 0x000000;

void Keep(kd::Scene& s, const std::string& name) {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d =
            std::filesystem::path(DV_TEST_TMP) / ("knotform-pictures-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    s.image.SavePng((dir / (name + ".png")).c_str());
}

bool Lit(dvp::DvColorRef c) {
    return dvp::DvRed(c) > 60 && dvp::DvGreen(c) < 40 && dvp::DvBlue(c) < 40;
}

// Faces inside the scene's frame (0..100 by 0..75), seen from above; at
// (x, y) each shows its surface facing the eye.
struct Picture {
    const char* name;
    Face face;
    double x, y;
};

std::vector<Picture> Pictures() {
    // Rulings along x, the top of the surface at s = 0.
    const VK_AXIS2PLACE along{{50, 37, -15}, {1, 0, 0}, {0, 0, 1}};
    const VK_AXIS2PLACE up{{50, 37, -20}, {0, 0, 1}, {1, 0, 0}};
    const VK_AXIS2PLACE flat{{50, 37, 0}, {0, 0, 1}, {1, 0, 0}};
    const VK_AXIS2PLACE tilted{{50, 37, 0}, {0, -0.3, 1}, {1, 0, 0}};
    const Shape degen = MakeShape(kDegenTorus, flat, 6, 1, 14);
    const VcPoint3D onDegen = degen.world(0, 1.2);
    return {
        {"plane", {"", MakeShape(kPlane, tilted, 0, 1), -30, 30, -20, 20}, 50, 37},
        {"cylinder", {"", MakeShape(kCylinder, along, 15, 1), -1, 1, -30, 30}, 50, 37},
        {"cone", {"", MakeShape(kCone, along, 15, 1, 0, 15), -1, 1, -30, 30}, 50, 37},
        {"sphere", {"", MakeShape(kSphere, up, 30, 1), 0, 2 * M_PI, 0.6, M_PI / 2, kCap}, 50, 37},
        {"torus", {"", MakeShape(kTorus, flat, 22, 1, 8), 0, 2 * M_PI, 0, M_PI, kBand}, 72, 37},
        {"elliptic cone",
         {"", MakeShape(kEllipCone, along, 15, 1, 0, 10, 1.5), -0.8, 0.8, -30, 30},
         50,
         37},
        {"elliptic cylinder",
         {"", MakeShape(kEllipCylinder, along, 15, 1, 0, 0, 1.5), -0.8, 0.8, -30, 30},
         50,
         37},
        {"degenerate torus", {"", degen, 0, 2 * M_PI, -1.0, 1.8, kBand}, onDegen.x, onDegen.y},
    };
}

} // namespace

TEST(PrimSfDraw, OneFaceOfEachKindShadesWhereItFacesTheEye) {
    for (const Picture& p : Pictures()) {
        SCOPED_TRACE(p.name);
        kd::Scene s(1, 200, 150, 4);
        VcPrimSf* face = s.Add(pt::Entity(p.face).release());
        face->SetColor(pt::kRed);
        s.doc->SetMBox();
        s.gl.renderMode = 3;
        s.Draw(); // fits the view; nothing to shade yet
        s.gl.WaitUntilDrawThread();
        ASSERT_EQ(face->MakeMesh(&s.gl, 0), 0);
        ASSERT_FALSE(pt::MeshOf(face->GetMesh()).empty());
        s.Draw();
        s.gl.WaitUntilDrawThread();
        Keep(s, p.name);
        EXPECT_TRUE(Lit(s.At(p.x, p.y))) << std::hex << s.At(p.x, p.y);
        EXPECT_EQ(s.At(2, 2), kBlack);
        int lit = 0;
        for (int y = 0; y < s.image.Height(); ++y)
            for (int x = 0; x < s.image.Width(); ++x)
                lit += Lit(s.image.Pixel(x, y));
        EXPECT_GT(lit, 1000);
    }
}

TEST(PrimSfDraw, LoopsDrawInWireFrameAndOverTheFilledMesh) {
    const Picture p = Pictures()[0]; // the tilted plane
    const Shape& plane = p.face.shape;
    kd::Scene s(1, 200, 150, 4);
    VcPrimSf* face = s.Add(pt::Entity(p.face).release());
    face->SetColor(pt::kRed);
    s.doc->SetMBox();
    s.gl.renderMode = 1;
    s.Draw();
    s.gl.WaitUntilDrawThread();
    Keep(s, "plane-wire");
    const VcPoint3D edge = plane.world(0, -20), corner = plane.world(30, 20);
    EXPECT_TRUE(s.Near(edge.x, edge.y, pt::kRed));
    EXPECT_TRUE(s.Near(corner.x, corner.y, pt::kRed));
    EXPECT_FALSE(s.Near(p.x, p.y, pt::kRed, 3)); // no mesh in wire frame

    // Hidden lines: the loops over the mesh filled in the background.
    ASSERT_EQ(face->MakeMesh(&s.gl, 0), 0);
    s.gl.renderMode = 5;
    s.Draw();
    s.gl.WaitUntilDrawThread();
    Keep(s, "plane-hidden-line");
    EXPECT_TRUE(s.Near(edge.x, edge.y, pt::kRed));
    EXPECT_EQ(s.At(p.x, p.y), kBlack);
    EXPECT_EQ(s.gl.renderMode, 5);
}
