// The analytic faces of real STEP and IGES files, read by Open CASCADE,
// meshed through the facetter of each face's surface as the surface entity
// meshes them. Open CASCADE's own face area is the peer.
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

#include <array>
#include <string>

#include "analytic_support.h"

namespace {

TopoDS_Shape Read(const std::string& path) {
#if defined(__SANITIZE_ADDRESS__)
    // Open CASCADE's readers keep blocks of their own to the end of the
    // process; they are not this test's leaks.
    __lsan::ScopedDisabler openCascadeKeepsItsBlocks;
#endif
    const bool step = path.find(".st") != std::string::npos;
    STEPControl_Reader stepReader;
    IGESControl_Reader igesReader;
    XSControl_Reader& reader = step ? static_cast<XSControl_Reader&>(stepReader)
                                    : static_cast<XSControl_Reader&>(igesReader);
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
        return {};
    reader.TransferRoots();
    return reader.OneShape();
}

VK_AXIS2PLACE Placement(const gp_Ax3& a) {
    const gp_Pnt& o = a.Location();
    const gp_Dir &z = a.Direction(), &x = a.XDirection();
    return {{o.X(), o.Y(), o.Z()}, {z.X(), z.Y(), z.Z()}, {x.X(), x.Y(), x.Z()}};
}

// The record of the face's surface as a reader fills it, or false for a
// face on another kind of surface. sense: the face's normal is the
// surface's own (the axis side, outward), which Open CASCADE's surface
// normal is for a right-handed placement.
bool ShapeOf(const TopoDS_Face& face, Shape& s) {
    BRepAdaptor_Surface surface(face);
    gp_Ax3 place;
    switch (surface.GetType()) {
    case GeomAbs_Plane:
        place = surface.Plane().Position();
        s.kind = kPlane;
        break;
    case GeomAbs_Cylinder:
        place = surface.Cylinder().Position();
        s.kind = kCylinder;
        s.radius = surface.Cylinder().Radius();
        break;
    case GeomAbs_Cone:
        place = surface.Cone().Position();
        s.kind = kCone;
        s.radius = surface.Cone().RefRadius();
        s.semiAngle = surface.Cone().SemiAngle() * 180 / M_PI;
        break;
    case GeomAbs_Sphere:
        place = surface.Sphere().Position();
        s.kind = kSphere;
        s.radius = surface.Sphere().Radius();
        break;
    case GeomAbs_Torus:
        place = surface.Torus().Position();
        s.kind = kTorus;
        s.radius = surface.Torus().MajorRadius();
        s.minor = surface.Torus().MinorRadius();
        if (s.radius < s.minor)
            return false;
        break;
    default:
        return false;
    }
    s.place = Placement(place);
    s.sense = (face.Orientation() != TopAbs_REVERSED) == place.Direct() ? 1 : 0;
    return true;
}

// The wire's points in the face's order, each edge sampled within
// deflection; a degenerate edge (a pole, an apex) is the point its
// neighbours end at.
std::vector<VcPoint3D> SampleWire(const TopoDS_Wire& wire, const TopoDS_Face& face,
                                  double deflection, double& length) {
    std::vector<VcPoint3D> out;
    for (BRepTools_WireExplorer e(wire, face); e.More(); e.Next()) {
        if (BRep_Tool::Degenerated(e.Current()))
            continue;
        BRepAdaptor_Curve curve(e.Current());
        GCPnts_QuasiUniformDeflection sample(curve, deflection);
        EXPECT_TRUE(sample.IsDone());
        const int n = sample.NbPoints();
        const bool reversed = e.Current().Orientation() == TopAbs_REVERSED;
        for (int i = 1; i <= n; ++i) {
            const gp_Pnt p = sample.Value(reversed ? n + 1 - i : i);
            if (!out.empty())
                length += (VcPoint3D(p.X(), p.Y(), p.Z()) - out.back()).GetLength();
            out.emplace_back(p.X(), p.Y(), p.Z());
        }
    }
    if (!out.empty())
        out.push_back(out.front());
    return out;
}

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

        Bnd_Box box;
        BRepBndLib::Add(face, box);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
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
        std::vector<std::vector<VcPoint3D>> loops{
            SampleWire(BRepTools::OuterWire(face), face, tolerance / 2, perimeter)};
        for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next())
            if (!w.Current().IsSame(BRepTools::OuterWire(face)))
                loops.push_back(
                    SampleWire(TopoDS::Wire(w.Current()), face, tolerance / 2, perimeter));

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
