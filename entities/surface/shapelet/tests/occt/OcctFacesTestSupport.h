#pragma once
// Faces of real files read by Open CASCADE, as the facetters take them: the
// record of each face's surface and its loops sampled into points. For
// tests and benchmarks only.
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

#include "AnalyticTestSupport.h"

inline TopoDS_Shape Read(const std::string& path) {
#if defined(__SANITIZE_ADDRESS__)
    // Open CASCADE's readers keep blocks of their own to the end of the
    // process; they are not the caller's leaks.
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

inline VK_AXIS2PLACE Placement(const gp_Ax3& a) {
    const gp_Pnt& o = a.Location();
    const gp_Dir &z = a.Direction(), &x = a.XDirection();
    return {{o.X(), o.Y(), o.Z()}, {z.X(), z.Y(), z.Z()}, {x.X(), x.Y(), x.Z()}};
}

// The record of the face's surface as a reader fills it, or false for a
// face on another kind of surface. sense: the face's normal is the
// surface's own (the axis side, outward), which Open CASCADE's surface
// normal is for a right-handed placement.
inline bool ShapeOf(const TopoDS_Face& face, Shape& s) {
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
inline std::vector<VcPoint3D> SampleWire(const TopoDS_Wire& wire, const TopoDS_Face& face,
                                         double deflection, double& length) {
    std::vector<VcPoint3D> out;
    for (BRepTools_WireExplorer e(wire, face); e.More(); e.Next()) {
        if (BRep_Tool::Degenerated(e.Current()))
            continue;
        BRepAdaptor_Curve curve(e.Current());
        GCPnts_QuasiUniformDeflection sample(curve, deflection);
        if (!sample.IsDone())
            continue;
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

inline VK_BOX FaceBox(const TopoDS_Face& face) {
    Bnd_Box box;
    BRepBndLib::Add(face, box);
    VK_BOX b;
    box.Get(b.xmin, b.ymin, b.zmin, b.xmax, b.ymax, b.zmax);
    return b;
}

// The face's loops, the outer one first, sampled within deflection; their
// length is added to perimeter.
inline std::vector<std::vector<VcPoint3D>> FaceLoops(const TopoDS_Face& face, double deflection,
                                                     double& perimeter) {
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    std::vector<std::vector<VcPoint3D>> loops{SampleWire(outer, face, deflection, perimeter)};
    for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next())
        if (!w.Current().IsSame(outer))
            loops.push_back(SampleWire(TopoDS::Wire(w.Current()), face, deflection, perimeter));
    return loops;
}
