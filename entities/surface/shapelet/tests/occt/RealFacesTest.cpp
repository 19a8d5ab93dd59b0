// The analytic faces of real STEP and IGES files, read by Open CASCADE,
// meshed through the facetter of each face's surface as the surface entity
// meshes them. Open CASCADE's own face area is the peer.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "OcctFacesTestSupport.h"

namespace {

struct RealFile {
    const char* path;
    // Faces on planes, cylinders, cones, spheres and tori.
    std::array<int, 5> faces;
    friend void PrintTo(const RealFile& f, std::ostream* out) { *out << f.path; }
};

} // namespace

class RealFaces : public testing::TestWithParam<RealFile> {};

TEST_P(RealFaces, MeshOnTheirSurfacesIntoOpenCascadesArea) {
    const TopoDS_Shape shape = Read(std::string(DV_DATA_DIR) + "/" + GetParam().path);
    ASSERT_FALSE(shape.IsNull());
    std::array<int, 5> faces{};
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face face = TopoDS::Face(ex.Current());
        Shape s{kPlane, {}};
        if (!ShapeOf(face, s))
            continue;
        const int index = ++faces[size_t(s.kind == kPlane ? 0 : s.kind - 1)];
        SCOPED_TRACE(testing::Message() << "kind " << s.kind << " face " << index);

        const VK_BOX b = FaceBox(face);
        const double x0 = b.xmin, y0 = b.ymin, z0 = b.zmin, x1 = b.xmax, y1 = b.ymax, z1 = b.zmax;
        const double size = std::hypot(x1 - x0, y1 - y0, z1 - z0);
        // The tolerance of a view that shows the face at 1/300 of the
        // farthest it reaches from the surface's axis or centre (the grid's
        // finest steps go down to about 1/500); planes are sampled finely,
        // their mesh follows the loops exactly. radius: the smallest radius
        // of curvature, which bounds how far chords fall short in area.
        double reach = s.radius, radius = s.radius;
        if (s.kind == kTorus) {
            reach = s.radius + s.minor;
            radius = std::min(s.minor, s.radius - s.minor);
        } else if (s.kind == kCone) {
            const VcPoint3D z = s.Z();
            reach = 0;
            for (int k = 0; k < 8; ++k) {
                const VcPoint3D d =
                    VcPoint3D(k & 1 ? x1 : x0, k & 2 ? y1 : y0, k & 4 ? z1 : z0) - s.O();
                reach = std::max(reach, (d - z * (d * z)).GetLength());
            }
            radius = reach;
        }
        const double tolerance = s.kind == kPlane ? 1e-5 * size : reach / 300;
        double perimeter = 0;
        const auto loops = FaceLoops(face, tolerance / 2, perimeter);

        Meshed mesh = MeshFace(s, loops, std::max(tolerance, 1e-5));
        const Measure m = MeasureMesh(s, mesh.triangles, std::max(size, reach));
        GProp_GProps props;
        BRepGProp::SurfaceProperties(face, props);
        const double area = props.Mass();
        // Chords fall short of the surface by at most area tolerance /
        // radius, and the sampled loops cut off at most half the tolerance
        // along the perimeter.
        const double bound =
            s.kind == kPlane ? 1e-3 * area : area * tolerance / radius + perimeter * tolerance;
        EXPECT_NEAR(m.area, area, bound);
        EXPECT_LE(m.offSurface, 1e-9 * std::max(size, reach));
        EXPECT_LE(m.deviation, std::max(tolerance, 1e-9 * size));
        EXPECT_LE(m.normalError, 1e-4);
        EXPECT_EQ(m.facingAway, 0);
        EXPECT_EQ(mesh.facetter->unmeshedPolygons(), 0);
    }
    EXPECT_EQ(faces, GetParam().faces);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, RealFaces,
                         testing::Values(RealFile{"step/asm-bolts.step", {8, 2, 0, 2, 0}},
                                         RealFile{"step/as1-oc-214-mat.stp", {90, 0, 0, 0, 0}},
                                         RealFile{"step/linkrods.step", {6, 4, 0, 0, 9}},
                                         RealFile{"step/screw.step", {4, 1, 2, 0, 0}},
                                         RealFile{"step/part-inch.step", {6, 1, 0, 1, 0}},
                                         RealFile{"iges/part-mm-brep.igs", {6, 1, 0, 1, 0}},
                                         RealFile{"iges/asm-bolts.igs", {8, 0, 0, 0, 0}},
                                         RealFile{"iges/part-inch-brep.igs", {6, 1, 0, 1, 0}}),
                         [](const testing::TestParamInfo<RealFile>& info) {
                             std::string name = info.param.path;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
