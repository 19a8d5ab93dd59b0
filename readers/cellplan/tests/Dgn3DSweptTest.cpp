// Surfaces and solids of projection and revolution of 3D design files
// written here: their faces, angles, caps and holes against values worked
// out by hand, and a solid of revolution drawn shaded by the test host.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Dgn3DTestSupport.h"
#include "cellplan/VcDGN.h"
#include "dvtestkit/HostRun.h"
#include "dvtestkit/TraceCapture.h"
#include "knotform/VcNurbSf.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DLine.h"
#include "massform/VcLoop.h"

using namespace dgntest;
namespace fs = std::filesystem;

namespace {

const fs::path& Dir() {
    static const fs::path dir = dvtest::FreshDir("cellplan swept");
    return dir;
}

fs::path WriteFile(const std::string& name, const std::vector<Bytes>& elements) {
    std::vector<Bytes> all{Header3D()};
    all.insert(all.end(), elements.begin(), elements.end());
    return Write(Dir() / name, File(all));
}

struct Loaded : Loaded3D {
    Loaded(const std::string& name, const std::vector<Bytes>& elements)
        : Loaded3D(Dir(), name, elements) {}
};

VcMinMax Box(VcEntity* e) {
    e->SetMBox();
    VcMinMax b;
    e->GetMBox(&b);
    return b;
}

// The profile of a ring in the x z plane, revolved about z.
const P3 kR0{2, 0, 0}, kR1{5, 0, 0}, kR2{5, 0, 10}, kR3{2, 0, 10};

// A revolution through rule arcs of the sweeps (about z through the
// origin): the profile, its second copy, the element before the rule arcs
// and the first rule arc, then a section (a profile copy, one element, its
// rule arc) per further sweep.
std::vector<Bytes> Revolution(int header, const Bytes& profile, const std::vector<double>& sweeps) {
    std::vector<Bytes> parts{profile, profile, Arc3D({5, 0, 0}, 0, 0, 0, 0),
                             Arc3D({0, 0, 0}, 5, 5, 0, sweeps[0])};
    for (size_t i = 1; i < sweeps.size(); ++i) {
        parts.push_back(profile);
        parts.push_back(Arc3D({5, 0, 10}, 0, 0, 0, 0));
        parts.push_back(Arc3D({0, 0, 0}, 5, 5, 0, sweeps[i]));
    }
    std::vector<Bytes> all{SweptHeader(header, int(parts.size()), 8, 1)};
    all.insert(all.end(), parts.begin(), parts.end());
    return all;
}

double VRange(const VcNurbSf* s) {
    const VK_ARRAY1D<double>* v = s->surface->knotsV;
    return v->data[v->last] - v->data[0];
}

TEST(Dgn3DSwept, SurfacesOfProjection) {
    // Two lines: one ruled surface; the line after the group (no rule
    // lines) is the main loop's.
    {
        const Loaded d("projection lines.dgn",
                       {SweptHeader(18, 2, 0, 1), Line3D({0, 0, 0}, {10, 0, 0}),
                        Line3D({0, 0, 5}, {10, 0, 5}), Line3D({0, 0, 0}, {1, 1, 1})});
        ASSERT_EQ(d.Of<VcNurbSf>().size(), 1u);
        EXPECT_EQ(d.Of<Vc3DLine>().size(), 1u);
        const VcMinMax b = Box(d.Of<VcNurbSf>()[0]);
        EXPECT_NEAR(b.max.x, 10.0, 1e-6);
        EXPECT_NEAR(b.max.z, 5.0, 1e-6);
    }
    // Two arcs a boundary and their rule lines: two ruled surfaces.
    {
        const Loaded d("projection arcs.dgn",
                       {SweptHeader(18, 6, 0, 2), Arc3D({0, 0, 0}, 5, 5, 0, 90),
                        Arc3D({0, 0, 0}, 5, 5, 90, 90), Arc3D({0, 0, 8}, 5, 5, 0, 90),
                        Arc3D({0, 0, 8}, 5, 5, 90, 90), Line3D({5, 0, 0}, {5, 0, 8}),
                        Line3D({-5, 0, 0}, {-5, 0, 8})});
        EXPECT_EQ(d.Of<VcNurbSf>().size(), 2u);
        EXPECT_EQ(d.Of<Vc3DArc>().size(), 0u);
        EXPECT_EQ(d.Of<Vc3DLine>().size(), 0u);
    }
}

TEST(Dgn3DSwept, RevolutionAngles) {
    // Sweeps of +90 and -30 degrees: a surface turns through 60, a solid
    // through 120.
    const Bytes profile = Line3D(kR1, kR2);
    const Loaded surface("revolution surface.dgn", Revolution(18, profile, {90, -30}));
    const auto s = surface.Of<VcNurbSf>();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(VRange(s[0]), M_PI / 3.0, 1e-9);

    const Loaded solid("revolution solid.dgn", Revolution(19, Rect(kR0, kR1, kR2, kR3), {90, -30}));
    const auto f = solid.Of<VcNurbSf>();
    ASSERT_EQ(f.size(), 6u); // four sides, two caps
    EXPECT_NEAR(VRange(f[0]), 2.0 * M_PI / 3.0, 1e-9);
    // The second cap lies in the profile's plane turned by 120 degrees.
    const VcMinMax cap = Box(f[5]);
    const double c = std::cos(2.0 * M_PI / 3.0), sn = std::sin(2.0 * M_PI / 3.0);
    EXPECT_NEAR(cap.min.x, 5 * c, 1e-6);
    EXPECT_NEAR(cap.max.y, 5 * sn, 1e-6);
    EXPECT_NEAR(cap.max.z, 10.0, 1e-6);
    EXPECT_EQ(Box(f[4]).max.y, Box(f[4]).min.y); // the first cap stays at y = 0

    // A full turn is closed: its sides and no caps.
    const Loaded full("full turn.dgn", Revolution(19, Rect(kR0, kR1, kR2, kR3), {360}));
    EXPECT_EQ(full.Of<VcNurbSf>().size(), 4u);
}

TEST(Dgn3DSwept, SolidOfProjectionWithHoles) {
    const P3 a{0, 0, 0}, b{10, 0, 0}, c{10, 10, 0}, d{0, 10, 0};
    const P3 up{0, 0, 5};
    auto lift = [&](P3 p) { return P3{p.x, p.y, p.z + up.z}; };
    const P3 h0{3, 3, 0}, h1{6, 3, 0}, h2{6, 6, 0}, h3{3, 6, 0};
    std::vector<Bytes> parts{Rect(a, b, c, d), Hole(Rect(h0, h3, h2, h1)),
                             Rect(lift(a), lift(b), lift(c), lift(d)),
                             Hole(Rect(lift(h0), lift(h3), lift(h2), lift(h1)))};
    for (P3 p : {a, b, c, d})
        parts.push_back(Line3D(p, lift(p)));
    std::vector<Bytes> all{SweptHeader(19, int(parts.size()), 0, 2)};
    all.insert(all.end(), parts.begin(), parts.end());
    const Loaded s("projection solid.dgn", all);
    const auto f = s.Of<VcNurbSf>();
    ASSERT_EQ(f.size(), 10u); // four sides, four hole walls, two caps
    const VcNurbSf* first = f[8];
    const VcNurbSf* second = f[9];
    EXPECT_EQ(first->innerCount, 1);
    EXPECT_EQ(second->innerCount, 1);
    EXPECT_EQ(first->outerLoop->modelCurves->GetSize(), 4);
    const VcMinMax b0 = Box(f[8]), b1 = Box(f[9]);
    EXPECT_NEAR(b0.max.z, 0.0, 1e-9);
    EXPECT_NEAR(b1.min.z, 5.0, 1e-9);
    EXPECT_NEAR(b1.max.x, 10.0, 1e-9);
    const VcMinMax wall = Box(f[4]);
    EXPECT_GE(wall.min.x, 3.0 - 1e-9);
    EXPECT_LE(wall.max.x, 6.0 + 1e-9);
    EXPECT_NEAR(wall.max.z - wall.min.z, 5.0, 1e-9);

    // Without its rule lines the solid has no depth: left out and told.
    dvtest::TraceCapture trace;
    const Loaded none("projection without rules.dgn",
                      {SweptHeader(19, 2, 0, 1), Rect(a, b, c, d),
                       Rect(lift(a), lift(b), lift(c), lift(d)), Line3D({0, 0, 0}, {1, 1, 1})});
    EXPECT_EQ(none.Of<VcNurbSf>().size(), 0u);
    EXPECT_TRUE(trace.Has("solids of projection without rule lines, by type: 19 (1)"))
        << trace.Text();
}

TEST(Dgn3DSwept, DamagedCopiesAndAShadedPicture) {
    std::vector<Bytes> all = Revolution(19, Rect(kR0, kR1, kR2, kR3), {270});
    const fs::path file = WriteFile("ring.dgn", all);
    dvtest::ExpectCleanOnDamage(
        file,
        [](const std::string& path) {
            const dvtest::Opened o = dvtest::Open(&::LoadDGN, path);
            return (o.result == 0) != (o.doc != nullptr) ? 2 : int(o.result);
        },
        [](const dvtest::Damage& dmg, int status) { EXPECT_LE(status, 1) << dmg.label; }, 16);

    const std::string png = (Dir() / "ring.png").string();
    const dvtest::HostRun run =
        dvtest::RunHost({"draw", file.string(), png, "--gl", "--mode", "3", "--size", "400x300"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_GT(dvtest::DrawnPixels(png), 400 * 300 / 20) << run.output;
}

} // namespace
