// The planar faces of real STEP and IGES files, read by Open CASCADE, meshed
// through the facetting engine with a facetter of each face's plane. Open
// CASCADE's own face area is the peer.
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
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "WorkPointUV.h"
#include "shapelet/WorkSurface.h"
#include "tessaline/VcTriSet.h"

namespace {

struct V {
    double x, y, z;
    V operator-(const V& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V operator+(const V& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V operator*(double f) const { return {x * f, y * f, z * f}; }
    double dot(const V& o) const { return x * o.x + y * o.y + z * o.z; }
    V cross(const V& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
};

V FromDir(const gp_Dir& d) {
    return {d.X(), d.Y(), d.Z()};
}

// A face's plane: u and v along two axes of it, around the centre of the
// face's box, scaled so the face spans less than half the unit square.
class PlaneFacetter : public WorkSurface {
public:
    V origin, xAxis, yAxis, normal;
    double scale;

    PlaneFacetter(V o, V x, V n, double s) : origin(o), xAxis(x), normal(n), scale(s) {
        yAxis = normal.cross(xAxis);
        uMin = vMin = 0;
        uMax = vMax = 1;
    }
    void getEdgeUV(double x, double y, double z, double* uv) override {
        const V d = V{x, y, z} - origin;
        uv[0] = 0.5 + d.dot(xAxis) / scale;
        uv[1] = 0.5 + d.dot(yAxis) / scale;
    }
    void getEdgeXYZ(double u, double v, double* xyz) override {
        const V p = origin + xAxis * ((u - 0.5) * scale) + yAxis * ((v - 0.5) * scale);
        xyz[0] = p.x;
        xyz[1] = p.y;
        xyz[2] = p.z;
    }
    void getVertexNormal(double, double, double* n) override {
        n[0] = normal.x;
        n[1] = normal.y;
        n[2] = normal.z;
    }
    int isUClosed() override { return 0; }
    int isVClosed() override { return 0; }
    WorkSurfaceType getType() override { return WORK_PLANE; }
};

// The wire's points in the face's order, each edge sampled within deflection.
void SampleWire(const TopoDS_Wire& wire, const TopoDS_Face& face, double deflection,
                WorkPolyline3d& out, std::vector<VcPoint3D*>& owned) {
    for (BRepTools_WireExplorer e(wire, face); e.More(); e.Next()) {
        BRepAdaptor_Curve curve(e.Current());
        GCPnts_QuasiUniformDeflection sample(curve, deflection);
        ASSERT_TRUE(sample.IsDone());
        const int n = sample.NbPoints();
        const bool reversed = e.Current().Orientation() == TopAbs_REVERSED;
        for (int i = 1; i <= n; ++i) {
            const gp_Pnt p = sample.Value(reversed ? n + 1 - i : i);
            auto* point = new VcPoint3D(p.X(), p.Y(), p.Z());
            if (out.add(point))
                owned.push_back(point);
            else
                delete point;
        }
    }
}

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

} // namespace

class PlanarFaces : public testing::TestWithParam<const char*> {};

TEST_P(PlanarFaces, MeshIntoTheirArea) {
    const TopoDS_Shape shape = Read(std::string(DV_DATA_DIR) + "/" + GetParam());
    ASSERT_FALSE(shape.IsNull());
    int planes = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face face = TopoDS::Face(ex.Current());
        BRepAdaptor_Surface surface(face);
        if (surface.GetType() != GeomAbs_Plane)
            continue;
        ++planes;
        SCOPED_TRACE(testing::Message() << "plane face " << planes);
        const gp_Pln plane = surface.Plane();
        V normal = FromDir(plane.Axis().Direction());
        if (face.Orientation() == TopAbs_REVERSED)
            normal = normal * -1.0;
        Bnd_Box box;
        BRepBndLib::Add(face, box);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        const double diagonal =
            std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
        PlaneFacetter facetter({(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2},
                               FromDir(plane.Position().XDirection()), normal, 2.5 * diagonal);

        // The outer wire first, then the holes.
        std::vector<TopoDS_Wire> wires{BRepTools::OuterWire(face)};
        for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next())
            if (!w.Current().IsSame(wires[0]))
                wires.push_back(TopoDS::Wire(w.Current()));
        std::vector<WorkPolyline3d> loops(wires.size());
        std::vector<VcPoint3D*> owned;
        for (size_t i = 0; i < wires.size(); ++i)
            SampleWire(wires[i], face, 1e-5 * diagonal, loops[i], owned);
        facetter.setEdge(int(loops.size()), loops.data());

        double sampled = 0; // the area of the loops as sampled
        for (auto* n = facetter.loops.head; n; n = n->next) {
            const auto& l = *static_cast<WorkPolylineUV*>(n->element);
            for (int i = 0; i + 1 < l.size(); ++i)
                sampled += 0.5 * (l[i].u * l[i + 1].v - l[i + 1].u * l[i].v);
        }
        sampled *= facetter.scale * facetter.scale;

        VcSObjList out;
        facetter.triangulate(&out, 0.01);
        auto* set = static_cast<VcTriSet*>(out.firstElement());
        std::vector<const VcVtx*> byIndex(set->collectedCount);
        for (auto* node = set->vertexTree.First(); node; node = VcAvlTree<VcVtx>::Next(node))
            byIndex[size_t(node->record->index)] = node->record;
        double area = 0;
        int backwards = 0;
        for (unsigned t = 0; t < set->triangleCount; ++t) {
            V c[3];
            for (int k = 0; k < 3; ++k) {
                const VcPoint3D& p = byIndex[size_t(set->triangles[t].vertexIndex[k])]->position;
                c[k] = {p.x, p.y, p.z};
            }
            const double a = 0.5 * (c[1] - c[0]).cross(c[2] - c[0]).dot(normal);
            area += a;
            backwards += a < -1e-12 * sampled;
        }
        delete set;
        for (VcPoint3D* p : owned)
            delete p;

        GProp_GProps props;
        BRepGProp::SurfaceProperties(face, props);
        // Points of the loops within 1e-6 of the unit square are one, on a
        // square 2.5 box diagonals wide.
        EXPECT_NEAR(area, sampled, 1e-5 * sampled);
        EXPECT_NEAR(area, props.Mass(), 1e-3 * props.Mass());
        EXPECT_EQ(backwards, 0);
        EXPECT_EQ(facetter.unmeshedPolygons(), 0);
    }
    EXPECT_GT(planes, 0);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, PlanarFaces,
                         testing::Values("step/asm-bolts.step", "step/as1-oc-214-mat.stp",
                                         "step/linkrods.step", "step/screw.step",
                                         "step/part-inch.step", "iges/part-mm-brep.igs",
                                         "iges/asm-bolts.igs", "iges/part-inch-brep.igs"));
