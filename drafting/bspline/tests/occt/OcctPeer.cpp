/*
 * Converts B-spline curves and surfaces between the local records and Open CASCADE's geometry
 * classes, loads geometry and face areas from STEP or IGES files, and measures a trimmed face. The
 * two forms differ in knots and indexing: the records hold a flat knot array and count from 0,
 * while Open CASCADE takes distinct knots with multiplicities and counts from 1. Both file readers
 * go through the same shape loader and then walk the faces or edges of the result. The
 * trimmed-face area builds on the record-to-peer conversions, so a change to those also changes
 * that measurement.
 */
#include "OcctPeer.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <cctype>
#include <cmath>
#include <set>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace pncurves;
using namespace pncurves_test;

namespace pncurves_occt {

namespace {

// Equal knots must stand next to each other, since each value is compared only with the last one
// kept. The flat knots 0 0 0 0 1 2.5 2.5 4 4 4 4 give knots 0, 1, 2.5, 4 with multiplicities 4, 1,
// 2, 4. The caller owns both arrays and must delete them.
void distinct(const double* U, int count, TColStd_Array1OfReal** knots,
              TColStd_Array1OfInteger** mults) {
    std::vector<double> k;
    std::vector<int> m;
    for (int i = 0; i < count; ++i) {
        // The comparison is exact: values that differ in the last bit become separate knots, and a
        // knot keeps its exact value for later lookup.
        if (k.empty() || U[i] != k.back()) {
            k.push_back(U[i]);
            m.push_back(1);
        } else {
            ++m.back();
        }
    }
    *knots = new TColStd_Array1OfReal(1, static_cast<int>(k.size()));
    *mults = new TColStd_Array1OfInteger(1, static_cast<int>(m.size()));
    for (size_t i = 0; i < k.size(); ++i) {
        (*knots)->SetValue(static_cast<int>(i) + 1, k[i]);
        (*mults)->SetValue(static_cast<int>(i) + 1, m[i]);
    }
}

} // namespace

// Open CASCADE wants the pole's position and its weight apart, so makevec supplies the position
// and w goes in beside it. The record stores the order k, and the degree passed on is k - 1: order
// 4 is a cubic.
Handle(Geom_BSplineCurve) toOcct(const CURVE* c) {
    TColgp_Array1OfPnt poles(1, c->n);
    TColStd_Array1OfReal weights(1, c->n);
    for (int i = 0; i < c->n; ++i) {
        const SsPOINT p = makevec(c->control[i]);
        poles.SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
        weights.SetValue(i + 1, c->control[i].w);
    }
    TColStd_Array1OfReal* knots;
    TColStd_Array1OfInteger* mults;
    distinct(c->knot, c->n + c->k, &knots, &mults);
    Handle(Geom_BSplineCurve) b = new Geom_BSplineCurve(poles, weights, *knots, *mults, c->k - 1);
    // The curve holds its own copy of the knots and multiplicities, so the temporaries can go.
    delete knots;
    delete mults;
    return b;
}

// Weights are kept, so a rational curve stays rational in the plane; only z is dropped.
Handle(Geom2d_BSplineCurve) ToOcct2d(const CURVE* c) {
    TColgp_Array1OfPnt2d poles(1, c->n);
    TColStd_Array1OfReal weights(1, c->n);
    for (int i = 0; i < c->n; ++i) {
        const SsPOINT p = makevec(c->control[i]);
        poles.SetValue(i + 1, gp_Pnt2d(p.x, p.y));
        weights.SetValue(i + 1, c->control[i].w);
    }
    TColStd_Array1OfReal* knots;
    TColStd_Array1OfInteger* mults;
    distinct(c->knot, c->n + c->k, &knots, &mults);
    Handle(Geom2d_BSplineCurve) b =
        new Geom2d_BSplineCurve(poles, weights, *knots, *mults, c->k - 1);
    delete knots;
    delete mults;
    return b;
}

Handle(Geom_BSplineSurface) toOcct(const SURFACE* s) {
    TColgp_Array2OfPnt poles(1, s->nu, 1, s->nv);
    TColStd_Array2OfReal weights(1, s->nu, 1, s->nv);
    for (int j = 0; j < s->nv; ++j)
        for (int i = 0; i < s->nu; ++i) {
            // The u index runs fastest in the flat net: with nu = 4, i = 2 and j = 1 this reads
            // control[6], which becomes pole (3, 2).
            const SsCONTROL& c = s->control[j * s->nu + i];
            const SsPOINT p = makevec(c);
            poles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
            weights.SetValue(i + 1, j + 1, c.w);
        }
    TColStd_Array1OfReal *uk, *vk;
    TColStd_Array1OfInteger *um, *vm;
    distinct(s->uknot, s->nu + s->ku, &uk, &um);
    distinct(s->vknot, s->nv + s->kv, &vk, &vm);
    // The constructor takes both knot arrays first and then both multiplicity arrays, not one
    // direction after the other.
    Handle(Geom_BSplineSurface) b =
        new Geom_BSplineSurface(poles, weights, *uk, *vk, *um, *vm, s->ku - 1, s->kv - 1);
    delete uk;
    delete vk;
    delete um;
    delete vm;
    return b;
}

Curve fromOcct(Handle(Geom_BSplineCurve) c) {
    // SetNotPeriodic changes the curve in place, and a handle shares its object, so the work is
    // done on a copy to leave the caller's curve as it was.
    c = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
    if (c->IsPeriodic())
        c->SetNotPeriodic();
    // Read the counts only after the periodic form is gone, because that step can add poles.
    const int n = c->NbPoles(), k = c->Degree() + 1;
    Curve out(bsp_cvnew(n, k));
    TColStd_Array1OfReal flat(1, n + k);
    // Writes each knot as often as its multiplicity, undoing what distinct does; the array must
    // hold exactly n + k values.
    c->KnotSequence(flat);
    for (int i = 0; i < n + k; ++i)
        out->knot[i] = flat(i + 1);
    for (int i = 0; i < n; ++i) {
        const gp_Pnt p = c->Pole(i + 1);
        out->control[i] = getcon(p.X(), p.Y(), p.Z(), c->Weight(i + 1));
    }
    return out;
}

Surface fromOcct(Handle(Geom_BSplineSurface) s) {
    s = Handle(Geom_BSplineSurface)::DownCast(s->Copy());
    if (s->IsUPeriodic())
        s->SetUNotPeriodic();
    if (s->IsVPeriodic())
        s->SetVNotPeriodic();
    // As with curves, these counts hold only once both directions are non-periodic.
    const int nu = s->NbUPoles(), nv = s->NbVPoles();
    const int ku = s->UDegree() + 1, kv = s->VDegree() + 1;
    Surface out(bsp_sfnew(nu, ku, nv, kv));
    TColStd_Array1OfReal uf(1, nu + ku), vf(1, nv + kv);
    s->UKnotSequence(uf);
    s->VKnotSequence(vf);
    for (int i = 0; i < nu + ku; ++i)
        out->uknot[i] = uf(i + 1);
    for (int i = 0; i < nv + kv; ++i)
        out->vknot[i] = vf(i + 1);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const gp_Pnt p = s->Pole(i + 1, j + 1);
            out->control[j * nu + i] = getcon(p.X(), p.Y(), p.Z(), s->Weight(i + 1, j + 1));
        }
    return out;
}

namespace {

// Only s is lowered, so tail must be given in lower case: "PART.STEP" matches ".step".
bool endsWith(std::string s, const char* tail) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string t = tail;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

} // namespace

// Open CASCADE's readers keep blocks of their own to the end of the
// process: not ours to free, so the leak check leaves them out.
class UntrackedAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    // Disabling and enabling must balance, so the pair is tied to an object's lifetime and also
    // holds on early returns and exceptions.
    UntrackedAllocations() {
        __lsan_disable();
    }
    ~UntrackedAllocations() {
        __lsan_enable();
    }
#endif
};

namespace {

// Names not ending in .step or .stp are read as IGES. True means the file was read, not that it
// holds any faces.
bool readShape(const std::string& path, TopoDS_Shape* shape) {
    // Silences the default messenger for the whole process, not just for this read.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    try {
        if (endsWith(path, ".step") || endsWith(path, ".stp")) {
            STEPControl_Reader reader;
            if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
                return false;
            reader.TransferRoots();
            *shape = reader.OneShape();
        } else {
            IGESControl_Reader reader;
            if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
                return false;
            reader.TransferRoots();
            *shape = reader.OneShape();
        }
    } catch (const Standard_Failure&) {
        return false;
    }
    return true;
}

} // namespace

// Faces are appended to out, which is not cleared first. An empty box gives a diagonal of 0.
bool readFaceMasses(const std::string& path, std::vector<FaceMass>* out, double* diagonal) {
    [[maybe_unused]] const UntrackedAllocations untracked;
    TopoDS_Shape shape;
    if (!readShape(path, &shape))
        return false;
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    *diagonal = box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent());
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(e.Current(), props, 1e-9);
        const gp_Pnt c = props.CentreOfMass();
        out->push_back({props.Mass(), {c.X(), c.Y(), c.Z()}});
    }
    return true;
}

bool readGeometry(const std::string& path, RealGeometry* out) {
    [[maybe_unused]] const UntrackedAllocations untracked;
    TopoDS_Shape shape;
    if (!readShape(path, &shape))
        return false;
    // One entry per geometry, however many faces or edges share it.
    std::set<const Standard_Transient*> seen;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        Handle(Geom_Surface) s = BRep_Tool::Surface(TopoDS::Face(e.Current()));
        // The cast gives null for planes, cylinders and other kinds, which are then skipped.
        Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(s);
        if (!b.IsNull() && seen.insert(b.get()).second)
            out->surfaces.push_back(b);
    }
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
        double a, b;
        // The edge's range a, b is required by the call but not used: the whole curve is stored,
        // even where the edge covers only part of it.
        Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(e.Current()), a, b);
        // Degenerate edges, such as the one at a sphere's pole, have no 3D curve.
        if (c.IsNull())
            continue;
        // A trimmed curve hides the B-spline beneath it from the cast below, so it is unwrapped
        // first.
        Handle(Geom_TrimmedCurve) trimmed = Handle(Geom_TrimmedCurve)::DownCast(c);
        if (!trimmed.IsNull())
            c = trimmed->BasisCurve();
        Handle(Geom_BSplineCurve) bc = Handle(Geom_BSplineCurve)::DownCast(c);
        if (!bc.IsNull() && seen.insert(bc.get()).second)
            out->curves.push_back(bc);
    }
    return true;
}

double occtFaceArea(const TRIMSF* t) {
    [[maybe_unused]] const UntrackedAllocations untracked;
    try {
        Handle(Geom_BSplineSurface) surface = toOcct(t->sf);
        // This face spans the whole surface, and its area is the result when the record has no
        // loops.
        BRepBuilderAPI_MakeFace face(surface, Precision::Confusion());
        for (int i = 0; i < t->nloop; ++i) {
            // The outer loop runs counter-clockwise in (u, v), holes the
            // other way: the loops here all come counter-clockwise.
            const CVSEQ* uv = t->loops[i]->uvcurves;
            BRepBuilderAPI_MakeWire wire;
            for (int j = 0; j < uv->ncurve; ++j) {
                // Turning a hole round takes both steps: the curves are visited last to first,
                // here 2, 1, 0 for three, and each is reversed below. With only one of them, the
                // ends would not meet in order along the wire.
                const int k = i == 0 ? j : uv->ncurve - 1 - j;
                Handle(Geom2d_BSplineCurve) pc = ToOcct2d(uv->curves[k]);
                if (i > 0)
                    pc->Reverse();
                wire.Add(BRepBuilderAPI_MakeEdge(pc, surface).Edge());
            }
            // The first loop replaces the untrimmed face; later ones are cut into it as holes.
            if (i == 0)
                face = BRepBuilderAPI_MakeFace(surface, wire.Wire());
            else
                face.Add(wire.Wire());
        }
        TopoDS_Face f = face.Face();
        // Edges made from a uv curve and a surface carry no 3D curve, so these are built once all
        // the wires are in.
        BRepLib::BuildCurves3d(f);
        GProp_GProps props;
        BRepGProp::SurfaceProperties(f, props, 1e-9);
        return props.Mass();
    } catch (const Standard_Failure&) {
        // Asking a builder for an edge, wire or face it could not make throws, and so ends here
        // too.
        return -1;
    }
}

} // namespace pncurves_occt
