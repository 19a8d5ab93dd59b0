#include "OcctFaces.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Poly_Triangulation.hxx>
#include <Geom_Surface.hxx>
#include <gp_Pnt2d.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <thread>

#include "curvanta/closed_mesh.h"
#include "curvanta/evaluation.h"
#include "curvanta/memory.h"
#include "curvanta/tessellate.h"

namespace curvanta_occt {

struct Model::Impl {
    vk_mem pool;
    TopoDS_Compound faces;
    Impl() { AssignNULLMem(&pool); }
    ~Impl() { EmptyMemory(&pool); }
};

Model::Model() : impl_(std::make_unique<Impl>()) {}
Model::~Model() = default;

namespace {

bool endsWith(std::string s, const char* tail) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string t = tail;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

VK_SURFACE* toSurface(Handle(Geom_BSplineSurface) bs, vk_mem* pool) {
    if (bs->IsUPeriodic()) {
        bs->SetUNotPeriodic();
    }
    if (bs->IsVPeriodic()) {
        bs->SetVNotPeriodic();
    }
    // curvanta's records are clamped: their end knots give the range.
    double u0, u1, v0, v1;
    bs->Bounds(u0, u1, v0, v1);
    bs->Segment(u0, u1, v0, v1);
    const int nu = bs->NbUPoles(), nv = bs->NbVPoles();
    const int p = bs->UDegree(), q = bs->VDegree();
    TColStd_Array1OfReal uk(1, nu + p + 1), vk(1, nv + q + 1);
    bs->UKnotSequence(uk);
    bs->VKnotSequence(vk);
    VK_SURFACE* sf = AllocNurbSf(nu - 1, nv - 1, p, q, nu + p, nv + q, pool);
    const bool rational = bs->IsURational() || bs->IsVRational();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const gp_Pnt P = bs->Pole(i + 1, j + 1);
            const double w = rational ? bs->Weight(i + 1, j + 1) : 1.0;
            sf->net->rows[i][j] = rational ? VK_CPOINT{P.X() * w, P.Y() * w, P.Z() * w, w}
                                           : VK_CPOINT{P.X(), P.Y(), P.Z(), VK_NO_WEIGHT};
        }
    }
    for (int k = 0; k < nu + p + 1; ++k) {
        sf->knotsU->data[k] = uk(k + 1);
    }
    for (int k = 0; k < nv + q + 1; ++k) {
        sf->knotsV->data[k] = vk(k + 1);
    }
    return sf;
}

VK_CURVE* toCurve(Handle(Geom2d_BSplineCurve) bc, vk_mem* pool) {
    if (bc->IsPeriodic()) {
        bc->SetNotPeriodic();
    }
    bc->Segment(bc->FirstParameter(), bc->LastParameter());
    const int n = bc->NbPoles(), p = bc->Degree();
    TColStd_Array1OfReal knots(1, n + p + 1);
    bc->KnotSequence(knots);
    VK_CURVE* cv = AllocNurbCv(n - 1, p, n + p, pool);
    const bool rational = bc->IsRational();
    for (int i = 0; i < n; ++i) {
        const gp_Pnt2d P = bc->Pole(i + 1);
        const double w = rational ? bc->Weight(i + 1) : 1.0;
        cv->cpts->data[i] = rational ? VK_CPOINT{P.X() * w, P.Y() * w, VK_NO_Z, w}
                                     : VK_CPOINT{P.X(), P.Y(), VK_NO_Z, VK_NO_WEIGHT};
    }
    for (int k = 0; k < n + p + 1; ++k) {
        cv->knots->data[k] = knots(k + 1);
    }
    return cv;
}

VK_CURVE* toCurve3D(Handle(Geom_BSplineCurve) bc, vk_mem* pool) {
    if (bc->IsPeriodic()) {
        bc->SetNotPeriodic();
    }
    bc->Segment(bc->FirstParameter(), bc->LastParameter());
    const int n = bc->NbPoles(), p = bc->Degree();
    TColStd_Array1OfReal knots(1, n + p + 1);
    bc->KnotSequence(knots);
    VK_CURVE* cv = AllocNurbCv(n - 1, p, n + p, pool);
    const bool rational = bc->IsRational();
    for (int i = 0; i < n; ++i) {
        const gp_Pnt P = bc->Pole(i + 1);
        const double w = rational ? bc->Weight(i + 1) : 1.0;
        cv->cpts->data[i] = rational ? VK_CPOINT{P.X() * w, P.Y() * w, P.Z() * w, w}
                                     : VK_CPOINT{P.X(), P.Y(), P.Z(), VK_NO_WEIGHT};
    }
    for (int k = 0; k < n + p + 1; ++k) {
        cv->knots->data[k] = knots(k + 1);
    }
    return cv;
}

// The model-space curves of the wire's edges in the face's order.
bool toModelLoop(const TopoDS_Wire& wire, const TopoDS_Face& face, vk_mem* pool,
                 std::vector<VK_CURVE*>& out) {
    for (BRepTools_WireExplorer ex(wire, face); ex.More(); ex.Next()) {
        const TopoDS_Edge& edge = ex.Current();
        double first, last;
        Handle(Geom_Curve) c = BRep_Tool::Curve(edge, first, last);
        if (BRep_Tool::Degenerated(edge) || c.IsNull()) {
            const gp_Pnt P = BRep_Tool::Pnt(ex.CurrentVertex());
            VK_CURVE* cv = AllocNurbCv(1, 1, 3, pool);
            cv->cpts->data[0] = cv->cpts->data[1] = {P.X(), P.Y(), P.Z(), VK_NO_WEIGHT};
            cv->knots->data[0] = cv->knots->data[1] = 0.0;
            cv->knots->data[2] = cv->knots->data[3] = 1.0;
            out.push_back(cv);
            continue;
        }
        if (!(last > first)) {
            return false;
        }
        Handle(Geom_BSplineCurve) bc =
            GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, first, last));
        if (bc.IsNull()) {
            return false;
        }
        if (edge.Orientation() == TopAbs_REVERSED) {
            bc->Reverse();
        }
        out.push_back(toCurve3D(bc, pool));
    }
    return !out.empty();
}

bool toLoop(const TopoDS_Wire& wire, const TopoDS_Face& face, vk_mem* pool,
            std::vector<VK_CURVE*>& out) {
    for (BRepTools_WireExplorer ex(wire, face); ex.More(); ex.Next()) {
        const TopoDS_Edge& edge = ex.Current();
        double first, last;
        Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(edge, face, first, last);
        if (pc.IsNull() || !(last > first)) {
            return false;
        }
        Handle(Geom2d_BSplineCurve) bc =
            Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(pc, first, last));
        if (bc.IsNull()) {
            return false;
        }
        if (edge.Orientation() == TopAbs_REVERSED) {
            bc->Reverse();
        }
        out.push_back(toCurve(bc, pool));
    }
    return !out.empty();
}

// The largest distance of the centroid and the edge midpoints of a triangle
// from the surface points at the means of its corners' parameters.
template <class Eval>
double TriangleDeviation(const VK_POINT P[3], const double* u, const double* v, Eval at) {
    static const double w[4][3] = {
        {1.0 / 3, 1.0 / 3, 1.0 / 3}, {0.5, 0.5, 0.0}, {0.0, 0.5, 0.5}, {0.5, 0.0, 0.5}};
    double worst = 0.0;
    for (const auto& c : w) {
        const VK_POINT M = {c[0] * P[0].x + c[1] * P[1].x + c[2] * P[2].x,
                            c[0] * P[0].y + c[1] * P[1].y + c[2] * P[2].y,
                            c[0] * P[0].z + c[1] * P[1].z + c[2] * P[2].z};
        const VK_POINT S =
            at(c[0] * u[0] + c[1] * u[1] + c[2] * u[2], c[0] * v[0] + c[1] * v[1] + c[2] * v[2]);
        worst = std::max(worst, std::hypot(M.x - S.x, M.y - S.y, M.z - S.z));
    }
    return worst;
}

} // namespace

bool Model::Read(const std::string& path) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    IGESControl_Reader iges;
    STEPControl_Reader step;
    const bool isStep = endsWith(path, ".stp") || endsWith(path, ".step");
    XSControl_Reader& reader = isStep ? static_cast<XSControl_Reader&>(step) : iges;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
        return false;
    }
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    if (!box.IsVoid()) {
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        diagonal = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
    }
    BRep_Builder builder;
    builder.MakeCompound(impl_->faces);
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face face = TopoDS::Face(ex.Current().Oriented(TopAbs_FORWARD));
        try {
            Handle(Geom_BSplineSurface) bs =
                Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(face));
            if (bs.IsNull()) {
                ++skipped;
                continue;
            }
            Face out;
            out.surface =
                toSurface(Handle(Geom_BSplineSurface)::DownCast(bs->Copy()), &impl_->pool);
            const TopoDS_Wire outer = BRepTools::OuterWire(face);
            std::vector<VK_CURVE*> loop, model;
            bool ok = !outer.IsNull() && toLoop(outer, face, &impl_->pool, loop) &&
                      toModelLoop(outer, face, &impl_->pool, model);
            out.loops.push_back(loop);
            out.modelLoops.push_back(model);
            for (TopExp_Explorer w(face, TopAbs_WIRE); ok && w.More(); w.Next()) {
                const TopoDS_Wire wire = TopoDS::Wire(w.Current());
                if (wire.IsSame(outer)) {
                    continue;
                }
                loop.clear();
                model.clear();
                ok = toLoop(wire, face, &impl_->pool, loop) &&
                     toModelLoop(wire, face, &impl_->pool, model);
                out.loops.push_back(loop);
                out.modelLoops.push_back(model);
            }
            if (!ok) {
                ++skipped;
                continue;
            }
            faces.push_back(std::move(out));
            builder.Add(impl_->faces, face);
        } catch (const Standard_Failure&) {
            ++skipped;
        }
    }
    return true;
}

VK_SURFACE* Model::CopySurface(size_t face, vk_mem* pool) const {
    const VK_SURFACE* src = faces[face].surface;
    VK_SURFACE* sf = AllocNurbSf(src->net->lastRow, src->net->lastCol, src->degreeU, src->degreeV,
                                 src->knotsU->last, src->knotsV->last, pool);
    for (int i = 0; i <= src->net->lastRow; ++i) {
        for (int j = 0; j <= src->net->lastCol; ++j) {
            sf->net->rows[i][j] = src->net->rows[i][j];
        }
    }
    std::copy(src->knotsU->data, src->knotsU->data + src->knotsU->last + 1, sf->knotsU->data);
    std::copy(src->knotsV->data, src->knotsV->data + src->knotsV->last + 1, sf->knotsV->data);
    return sf;
}

std::vector<double> Model::ExactAreas() const {
    std::vector<double> out;
    for (TopExp_Explorer ex(impl_->faces, TopAbs_FACE); ex.More(); ex.Next()) {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(ex.Current(), props);
        out.push_back(props.Mass());
    }
    return out;
}

long Model::OcctMesh(double deflection, double* area, std::vector<double>* faceAreas) const {
    BRepTools::Clean(impl_->faces);
    BRepMesh_IncrementalMesh mesher(impl_->faces, deflection, Standard_False, 0.5, Standard_False);
    long triangles = 0;
    for (TopExp_Explorer ex(impl_->faces, TopAbs_FACE); ex.More(); ex.Next()) {
        TopLoc_Location loc;
        const Handle(Poly_Triangulation) tri =
            BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
        double faceArea = 0.0;
        if (!tri.IsNull()) {
            triangles += tri->NbTriangles();
            for (int k = 1; (area || faceAreas) && k <= tri->NbTriangles(); ++k) {
                int a, b, c;
                tri->Triangle(k).Get(a, b, c);
                const gp_Vec ab(tri->Node(a), tri->Node(b)), ac(tri->Node(a), tri->Node(c));
                faceArea += 0.5 * ab.Crossed(ac).Magnitude();
            }
        }
        if (area) {
            *area += faceArea;
        }
        if (faceAreas) {
            faceAreas->push_back(faceArea);
        }
    }
    return triangles;
}

double Model::OcctDeviation() const {
    double worst = 0.0;
    for (TopExp_Explorer ex(impl_->faces, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        TopLoc_Location loc;
        const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
        if (tri.IsNull() || !tri->HasUVNodes()) {
            continue;
        }
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        for (int k = 1; k <= tri->NbTriangles(); ++k) {
            int id[3];
            tri->Triangle(k).Get(id[0], id[1], id[2]);
            double u[3], v[3];
            VK_POINT P[3];
            for (int c = 0; c < 3; ++c) {
                const gp_Pnt2d uv = tri->UVNode(id[c]);
                const gp_Pnt n = tri->Node(id[c]);
                u[c] = uv.X();
                v[c] = uv.Y();
                P[c] = {n.X(), n.Y(), n.Z()};
            }
            worst = std::max(worst, TriangleDeviation(P, u, v, [&](double a, double b) {
                                 const gp_Pnt S = surface->Value(a, b);
                                 return VK_POINT{S.X(), S.Y(), S.Z()};
                             }));
        }
    }
    return worst;
}

namespace {

double triangleArea(const VK_POINT P[3]) {
    const double ux = P[1].x - P[0].x, uy = P[1].y - P[0].y, uz = P[1].z - P[0].z;
    const double vx = P[2].x - P[0].x, vy = P[2].y - P[0].y, vz = P[2].z - P[0].z;
    return 0.5 * std::sqrt((uy * vz - uz * vy) * (uy * vz - uz * vy) +
                           (uz * vx - ux * vz) * (uz * vx - ux * vz) +
                           (ux * vy - uy * vx) * (ux * vy - uy * vx));
}

} // namespace

short MeshLoops(Mesher mesher, VK_SURFACE* sf, const std::vector<VK_CURVE**>& loops,
                const std::vector<int>& last, double chordTol, double cellTol, vk_mem* pool,
                long* triangles, double* area, double* deviation) {
    std::vector<VK_CURVE**> inner(loops.begin() + 1, loops.end());
    std::vector<int> innerLast(last.begin() + 1, last.end());
    VK_CURVE** outer = loops[0];
    VK_CURVE*** innerPtr = inner.data();
    int* innerLastPtr = innerLast.data();
    int outerLast = last[0];
    int holes = static_cast<int>(inner.size()) - 1;
    double *u, *v;
    int *t0, *t1, *t2, lastVertex = -1, lastTriangle = -1;
    const short status = mesher(sf, &outer, holes >= 0 ? &innerPtr : nullptr, 0, &outerLast, &holes,
                                holes >= 0 ? &innerLastPtr : nullptr, chordTol, cellTol, 1e-6, &u,
                                &v, &lastVertex, &t0, &t1, &t2, &lastTriangle, pool);
    if (status != 0) {
        return status;
    }
    *triangles = lastTriangle + 1;
    for (int k = 0; deviation && k <= lastTriangle; ++k) {
        const int id[3] = {t0[k], t1[k], t2[k]};
        double uu[3], vv[3];
        VK_POINT P[3];
        for (int c = 0; c < 3; ++c) {
            uu[c] = u[id[c]];
            vv[c] = v[id[c]];
            VK_NURB_CalcPtNurbSf(sf, uu[c], vv[c], 1, 1, &P[c]);
        }
        *deviation = std::max(*deviation, TriangleDeviation(P, uu, vv, [&](double a, double b) {
            VK_POINT Q;
            VK_NURB_CalcPtNurbSf(sf, a, b, 1, 1, &Q);
            return Q;
        }));
    }
    for (int k = 0; area && k <= lastTriangle; ++k) {
        VK_POINT P[3];
        const int id[3] = {t0[k], t1[k], t2[k]};
        for (int c = 0; c < 3; ++c) {
            VK_NURB_CalcPtNurbSf(sf, u[id[c]], v[id[c]], 1, 1, &P[c]);
        }
        *area += triangleArea(P);
    }
    return 0;
}

namespace {

MeshTotals meshEach(const Model& model, bool modelSpace, Mesher mesher, double chordTol,
                    double cellTol, bool area, size_t first = 0, size_t step = 1,
                    bool deviation = false) {
    MeshTotals t;
    for (size_t f = first; f < model.faces.size(); f += step) {
        vk_mem pool;
        AssignNULLMem(&pool);
        std::vector<VK_CURVE**> loops;
        std::vector<int> last;
        for (const auto& l : modelSpace ? model.faces[f].modelLoops : model.faces[f].loops) {
            loops.push_back(const_cast<VK_CURVE**>(l.data()));
            last.push_back(static_cast<int>(l.size()) - 1);
        }
        long triangles = 0;
        if (MeshLoops(mesher, model.CopySurface(f, &pool), loops, last, chordTol, cellTol, &pool,
                      &triangles, area ? &t.area : nullptr,
                      deviation ? &t.deviation : nullptr) != 0) {
            ++t.failed;
        }
        t.triangles += triangles;
        EmptyMemory(&pool);
    }
    return t;
}

} // namespace

MeshTotals MeshFaces(const Model& model, double chordTol, double cellTol, bool area,
                     bool deviation) {
    return meshEach(model, false, TessTrimNurbSf, chordTol, cellTol, area, 0, 1, deviation);
}

MeshTotals MeshFacesOnThreads(const Model& model, double chordTol, double cellTol, int threads) {
    std::vector<MeshTotals> parts(static_cast<size_t>(std::max(threads, 1)));
    std::vector<std::thread> workers;
    for (size_t t = 0; t < parts.size(); ++t) {
        workers.emplace_back([&, t] {
            parts[t] =
                meshEach(model, false, TessTrimNurbSf, chordTol, cellTol, false, t, parts.size());
        });
    }
    MeshTotals all;
    for (size_t t = 0; t < parts.size(); ++t) {
        workers[t].join();
        all.failed += parts[t].failed;
        all.triangles += parts[t].triangles;
    }
    return all;
}

MeshTotals MeshFacesFromModelLoops(const Model& model, double chordTol, double cellTol) {
    return meshEach(model, true, TessTrimClosedNurbSf, chordTol, cellTol, false);
}

} // namespace curvanta_occt
