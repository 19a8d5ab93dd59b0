#pragma once
// Open CASCADE's reading and meshing of a file, as the peer tests and the
// benchmarks beside it use them. Test-only: Open CASCADE never reaches the
// product.
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <XSControl_Reader.hxx>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "corvane/VcPoint3D.h"
#include "dvtestkit/TriangleSamples.h"
#include "dvtestkit/PeerNumbers.h"

namespace occtpeer {

struct Tri {
    VcPoint3D p[3];
};

// Open CASCADE's shape of the file through an IGES or STEP reader, its
// messages kept off the console; false where it cannot read the file.
inline bool ReadShape(XSControl_Reader& reader, const std::string& path, TopoDS_Shape& shape) {
    const dvtest::CNumbers numbers;
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
        return false;
    reader.TransferRoots();
    shape = reader.OneShape();
    return true;
}

// The diagonal of the shape's box; 1 for an empty shape.
inline double Diagonal(const TopoDS_Shape& shape) {
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    return box.IsVoid() ? 1.0 : std::sqrt(box.SquareExtent());
}

inline void Mesh(const TopoDS_Shape& shape, double deflection) {
    BRepMesh_IncrementalMesh mesher(shape, deflection, Standard_False, 0.5, Standard_False);
}

// The triangles of every meshed face of the shape, in model space; where
// outward is set, each turned to its face's outside. faces, where given,
// counts every face, meshed or not.
inline std::vector<Tri> Triangles(const TopoDS_Shape& shape, bool outward, int* faces = nullptr) {
    std::vector<Tri> out;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        if (faces)
            ++*faces;
        const TopoDS_Face face = TopoDS::Face(ex.Current());
        TopLoc_Location loc;
        const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
        if (tri.IsNull())
            continue;
        const bool reversed = outward && face.Orientation() == TopAbs_REVERSED;
        for (int k = 1; k <= tri->NbTriangles(); ++k) {
            int n[3];
            tri->Triangle(k).Get(n[0], n[1], n[2]);
            if (reversed)
                std::swap(n[1], n[2]);
            Tri t;
            for (int i = 0; i < 3; ++i) {
                const gp_Pnt p = tri->Node(n[i]).Transformed(loc.Transformation());
                t.p[i] = VcPoint3D(p.X(), p.Y(), p.Z());
            }
            out.push_back(t);
        }
    }
    return out;
}

// The largest distance of the sampled triangles (every stride-th, counted in
// seen across calls: centroid and edge midpoints) from their faces' true
// surfaces, as dvtest::OursDeviation measures ours.
inline double Deviation(const TopoDS_Shape& shape, std::size_t stride, std::size_t& seen) {
    double worst = 0.0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face face = TopoDS::Face(ex.Current());
        TopLoc_Location loc;
        const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        if (tri.IsNull() || surface.IsNull())
            continue;
        // A free-form face gets one projector over its own parameters, which
        // builds its search grid once; the analytic kinds project in closed
        // form, on the whole surface.
        const GeomAdaptor_Surface adaptor(surface);
        const bool freeForm = adaptor.GetType() == GeomAbs_BSplineSurface ||
                              adaptor.GetType() == GeomAbs_BezierSurface;
        GeomAPI_ProjectPointOnSurf projection;
        if (freeForm) {
            double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            BRepTools::UVBounds(face, u0, u1, v0, v1);
            projection.Init(surface, u0, u1, v0, v1);
        }
        for (int k = 1; k <= tri->NbTriangles(); ++k) {
            if (seen++ % stride != 0)
                continue;
            int n[3];
            tri->Triangle(k).Get(n[0], n[1], n[2]);
            VcPoint3D p[3];
            for (int i = 0; i < 3; ++i) {
                const gp_Pnt q = tri->Node(n[i]).Transformed(loc.Transformation());
                p[i] = VcPoint3D(q.X(), q.Y(), q.Z());
            }
            dvtest::TriangleSamples(p, [&](const VcPoint3D& m) {
                if (freeForm)
                    projection.Perform(gp_Pnt(m.x, m.y, m.z));
                else
                    projection.Init(gp_Pnt(m.x, m.y, m.z), surface);
                if (projection.NbPoints() > 0)
                    worst = std::max(worst, projection.LowerDistance());
            });
        }
    }
    return worst;
}

// The triangles of every meshed face of the shape.
inline std::size_t TriangleCount(const TopoDS_Shape& shape) {
    std::size_t triangles = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        TopLoc_Location where;
        const Handle(Poly_Triangulation) t =
            BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), where);
        triangles += t.IsNull() ? 0 : std::size_t(t->NbTriangles());
    }
    return triangles;
}

// The deviation of the meshed shape over about `sampled` of its triangles.
inline double SampledDeviation(const TopoDS_Shape& shape, std::size_t sampled) {
    std::size_t seen = 0;
    return Deviation(shape, std::max<std::size_t>(1, TriangleCount(shape) / sampled), seen);
}

// The coarsest setting at or below start (a tolerance or a deflection)
// whose measured deviation keeps within target: halved until it does, then
// bisected on a log scale between the last too coarse and the first fine
// enough setting. measure(setting) meshes at the setting and gives the
// deviation. A side's deviation need not fall smoothly with its setting, so
// the search ends at the first within target it finds.
template <class Measure>
double FinerToMatch(double start, double target, Measure measure, int bisections = 6) {
    if (!(target > 0.0) || measure(start) <= target)
        return start;
    double coarse = start, fine = start;
    bool found = false;
    for (int i = 0; i < 16 && !found; ++i) {
        coarse = fine;
        fine *= 0.5;
        found = measure(fine) <= target;
    }
    if (!found)
        return fine;
    for (int i = 0; i < bisections; ++i) {
        const double mid = std::sqrt(fine * coarse);
        if (measure(mid) <= target)
            fine = mid;
        else
            coarse = mid;
    }
    return fine;
}

// The deflection, at or below start, at which BRepMesh's measured deviation
// of the shape matches target (sampling about `sampled` triangles); the
// shape is left meshed at it.
inline double MatchDeflection(const TopoDS_Shape& shape, double start, double target,
                              std::size_t sampled) {
    auto measure = [&](double deflection) {
        BRepTools::Clean(shape);
        Mesh(shape, deflection);
        return SampledDeviation(shape, sampled);
    };
    const double deflection = FinerToMatch(start, target, measure);
    BRepTools::Clean(shape);
    Mesh(shape, deflection);
    return deflection;
}

} // namespace occtpeer
