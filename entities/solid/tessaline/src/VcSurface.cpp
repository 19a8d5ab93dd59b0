#include "tessaline/VcSurface.h"

#include <cmath>
#include <limits>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VgGVariable.h"
#include "tessaline/VcFacetList.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<VcEntity*> Members(const VcList* list) {
    std::vector<VcEntity*> out;
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos)
        if (auto* e = static_cast<VcEntity*>(list->GetNext(pos)))
            out.push_back(e);
    return out;
}

// ---- the mesh holder ----

VcFacetList* MeshAt(const VS_MESH* holder, int i) {
    if (!holder || !holder->meshes || i < 0 || i >= holder->count)
        return nullptr;
    return holder->meshes[i];
}

void DeleteMeshes(VS_MESH*& holder) {
    if (!holder)
        return;
    for (int i = 0; holder->meshes && i < holder->count; ++i)
        delete holder->meshes[i];
    delete[] holder->meshes;
    delete holder;
    holder = nullptr;
}

void AppendMesh(VS_MESH*& holder, VcFacetList* mesh) {
    if (!mesh)
        return;
    if (!holder)
        holder = new VS_MESH;
    const int n = holder->meshes ? holder->count : 0;
    auto** grown = new VcFacetList*[size_t(n) + 1];
    for (int i = 0; i < n; ++i)
        grown[i] = holder->meshes[i];
    grown[n] = mesh;
    delete[] holder->meshes;
    holder->meshes = grown;
    holder->count = n + 1;
}

// write(mesh) for every mesh in order: 0, or the first failure's answer.
template <class Write> short EachMesh(const VS_MESH* holder, Write write) {
    for (int i = 0; holder && holder->meshes && i < holder->count; ++i)
        if (VcFacetList* m = holder->meshes[i])
            if (short r = write(*m))
                return r;
    return 0;
}

// The running 3DS length through every mesh; -1 as soon as one fails.
template <class Write> int32_t ThreadLength(const VS_MESH* holder, int32_t length, Write write) {
    for (int i = 0; holder && holder->meshes && i < holder->count; ++i) {
        VcFacetList* m = holder->meshes[i];
        if (!m)
            continue;
        length = write(*m, length);
        if (length < 0)
            return -1;
    }
    return length;
}

// The mesh writers of surfaces and surface sets: every mesh in turn.
short MeshesRAW(const VS_MESH* h, FILE* f) {
    return EachMesh(h, [&](VcFacetList& m) { return m.SaveAsRAW(f); });
}
short MeshesSTL(const VS_MESH* h, FILE* f) {
    return EachMesh(h, [&](VcFacetList& m) { return m.SaveAsSTL(f); });
}
short MeshesSTLB(const VS_MESH* h, int handle, int& count) {
    return EachMesh(h, [&](VcFacetList& m) { return m.SaveAsSTLB(handle, count); });
}
short MeshesVRML(const VS_MESH* h, FILE* f, int version) {
    return EachMesh(
        h, [&](VcFacetList& m) { return version == 1 ? m.SaveAsVRML1(f) : m.SaveAsVRML2(f); });
}
int32_t Meshes3DS(const VS_MESH* h, FILE* f, int32_t length, int& object) {
    return ThreadLength(h, length,
                        [&](VcFacetList& m, int32_t at) { return m.SaveAs3DS(f, at, object); });
}
int32_t Meshes3DSMat(const VS_MESH* h, FILE* f, int32_t length, int& material) {
    return ThreadLength(
        h, length, [&](VcFacetList& m, int32_t at) { return m.SaveAs3DSMat(f, at, material); });
}

// The widths of pens are whole pixels; a width beyond them (or not a number)
// draws the thinnest line.
int PenWidth(double width) {
    if (!(width >= 0.0) || width > 1e6)
        return 0;
    return int(width);
}

int Component(double c) {
    const double v = 255.0 * c + 0.5;
    if (!(v > 0.0))
        return 0;
    return v >= 2147483647.0 ? 255 : int(v) & 255;
}

// The render mode set for a pass of one kind, and put back after it.
class ModeScope {
public:
    ModeScope(VcGL* gl, short mode) : gl_(gl), kept_(gl->renderMode) { gl->renderMode = mode; }
    ~ModeScope() { gl_->renderMode = kept_; }
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;

private:
    VcGL* gl_;
    short kept_;
};

} // namespace

// ---- VcSurface ---------------------------------------------------------------

VcSurface::VcSurface(VcLoop* outer, VcLoop** inner, int count) : Vc3DEntObj(VD_SURFACE_TYPE) {
    if (outer)
        outerLoop = outer;
    else
        MakeSelfTrimLoop();
    if (inner) {
        innerLoops = inner;
        innerCount = count > 0 ? count : 0;
    }
}

VcSurface::VcSurface(VcPoint3D rgb, short lineType, VcLoop* outer, VcLoop** inner, int count)
    : VcSurface(outer, inner, count) {
    const uint32_t colour = uint32_t(Component(rgb.x)) + 256u * uint32_t(Component(rgb.y)) +
                            65536u * uint32_t(Component(rgb.z));
    SetColor(colour);
    SetLineType(lineType);
}

VcSurface::~VcSurface() {
    delete outerLoop;
    for (int i = 0; innerLoops && i < innerCount; ++i)
        delete innerLoops[i];
    delete[] innerLoops;
    DeleteMeshes(mesh);
}

VcFacetList* VcSurface::GetMesh(int i) const {
    return MeshAt(mesh, i);
}

void VcSurface::SetMesh(VcFacetList* m) {
    DeleteMeshes(mesh);
    AppendMesh(mesh, m);
    if (m)
        m->SetColor(attrib.color);
}

void VcSurface::AddMesh(VcFacetList* m) {
    AppendMesh(mesh, m);
    if (m)
        m->SetColor(attrib.color);
}

void VcSurface::DeleteMesh() {
    DeleteMeshes(mesh);
}

// Every mesh of the surface is shown and written in its colour.
short VcSurface::SetColor(uint32_t colour) {
    VcEntity::SetColor(colour);
    EachMesh(mesh, [&](VcFacetList& m) { return m.SetColor(colour); });
    return 0;
}

short VcSurface::SetMBox() {
    mbox.InitValue();
    if (!outerLoop)
        return 1;
    auto add = [&](VcLoop* loop) {
        if (!loop)
            return;
        VcMinMax box;
        loop->SetMBox();
        loop->GetMBox(&box);
        mbox.AddToMinMax(&box);
    };
    add(outerLoop);
    for (int i = 0; innerLoops && i < innerCount; ++i)
        add(innerLoops[i]);
    return 0;
}

short VcSurface::Transform(VcTMat& m) {
    auto move = [&](VcLoop* loop) {
        if (loop) {
            loop->Transform(m);
            loop->SetMBox();
        }
    };
    move(outerLoop);
    for (int i = 0; innerLoops && i < innerCount; ++i)
        move(innerLoops[i]);
    // Every mesh moves, as every mesh is written; the box follows the loops.
    const bool meshed = GetMesh() != nullptr;
    EachMesh(mesh, [&](VcFacetList& list) {
        list.Transform(m);
        list.SetMBox();
        return short(0);
    });
    SetMBox();
    return meshed ? 0 : 1;
}

short VcSurface::MakeAproxPoly(double lod) {
    if (outerLoop)
        outerLoop->MakeAproxPoly(lod);
    for (int i = 0; innerLoops && i < innerCount; ++i)
        if (innerLoops[i])
            innerLoops[i]->MakeAproxPoly(lod);
    return 0;
}

short VcSurface::MakeMesh(VcGL*, double) {
    return 0;
}

double VcSurface::CalcTolerance(double factor, double area) {
    return factor * std::sqrt(area / (4.0 * kPi)) * (1.0 - std::cos(vgGVariable.angularStep / 2.0));
}

unsigned VcSurface::MeshProgressStart(VcGL* gl) {
    if (gl) {
        VcString empty;
        gl->PrintTitleOnProgressDlg(empty, 1);
        gl->PrintOnProgressDlg(3, 0, 100, 1, 1);
    }
    return 0;
}

unsigned VcSurface::MeshProgressEnd(VcGL* gl) {
    if (gl)
        gl->PrintOnProgressDlg(3, 100, 100, 1, 1);
    return 0;
}

short VcSurface::Draw(VcGL* gl) {
    if (!gl)
        return 1;
    if (gl->renderMode == 1) {
        gl->SettingPen(attrib.lineType, PenWidth(attrib.width), attrib.color);
        if (!outerLoop)
            return 1;
        outerLoop->Draw(gl);
        for (int i = 0; innerLoops && i < innerCount; ++i)
            if (innerLoops[i])
                innerLoops[i]->Draw(gl);
        return 0;
    }
    VcFacetList* first = GetMesh();
    if (!first)
        return 1;
    if (gl->renderMode == 5) {
        {
            ModeScope wire(gl, 1);
            Draw(gl);
        }
        ModeScope fill(gl, 6);
        first->Draw(gl);
        return 0;
    }
    first->Draw(gl);
    return 0;
}

short VcSurface::DrawForPicking(VcGL* gl) {
    if (!gl || !outerLoop)
        return 1;
    outerLoop->DrawForPicking(gl);
    for (int i = 0; innerLoops && i < innerCount; ++i)
        if (innerLoops[i])
            innerLoops[i]->DrawForPicking(gl);
    return 0;
}

VcEntity* VcSurface::GetSubEntity(unsigned) {
    return this;
}

short VcSurface::Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) {
    if (!gl)
        return 1;
    if (gl->renderMode == 1)
        return PickCurve(gl, mode, p, out);
    if (PickCurve(gl, mode, p, out) == 0)
        return 0;
    return PickFacetOnSurface(gl, mode, p, out);
}

short VcSurface::PickCurve(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) {
    if (!gl || !p)
        return 1;
    constexpr int kBuffer = 1000;
    std::vector<unsigned> buffer(kBuffer, 0);
    int hits;
    {
        ModeScope wire(gl, 1);
        hits = gl->DrawForPicking(this, kBuffer, buffer.data(), p, p);
    }
    if (hits <= 0)
        return 1;
    // Each record: name count, depths, names; the nearest one's first two
    // names are the loop and the curve.
    unsigned loopId = 0, curveId = 0, nearest = std::numeric_limits<unsigned>::max();
    bool found = false;
    size_t at = 0;
    for (int h = 0; h < hits && at + 3 <= buffer.size(); ++h) {
        const unsigned names = buffer[at];
        if (names > buffer.size() - at - 3)
            break;
        if (names >= 2 && (!found || buffer[at + 1] < nearest)) {
            found = true;
            nearest = buffer[at + 1];
            loopId = buffer[at + 3];
            curveId = buffer[at + 4];
        }
        at += 3 + names;
    }
    if (!found || loopId == 0 || curveId == 0)
        return 1;
    VcLoop* loop = outerLoop && outerLoop->GetID() == loopId ? outerLoop : nullptr;
    for (int i = 0; !loop && innerLoops && i < innerCount; ++i)
        if (innerLoops[i] && innerLoops[i]->GetID() == loopId)
            loop = innerLoops[i];
    if (!loop)
        return 1;
    for (VcEntity* e : Members(loop->modelCurves))
        if (e->GetID() == curveId)
            return e->Pick(gl, mode, p, out);
    return 1;
}

short VcSurface::PickFacetOnSurface(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) {
    VcFacetList* first = GetMesh();
    return first ? first->Pick(gl, mode, p, out) : 1;
}

short VcSurface::Intersect(VcGL* gl, double* plane, VcList* results, VcList* lines) {
    auto* set = new VcXSurface(this, attrib.color);
    const short r = set->Intersect(gl, plane, results, lines);
    if (r != 0)
        delete set;
    return r;
}

short VcSurface::Multi_Intersect(VcGL* gl, VS_POLYLINE fence, VcList* results, VcList* lines) {
    auto* set = new VcXSurface(this, attrib.color);
    if (set->Multi_Intersect(gl, fence, results, lines) != 0)
        delete set;
    return 0;
}

short VcSurface::SaveAsSTEP(FILE*, VcList*, int&) {
    return 0;
}
short VcSurface::SaveAsRAW(FILE* f) {
    return MeshesRAW(mesh, f);
}
short VcSurface::SaveAsSTL(FILE* f) {
    return MeshesSTL(mesh, f);
}
short VcSurface::SaveAsSTLB(int handle, int& count) {
    return MeshesSTLB(mesh, handle, count);
}
short VcSurface::SaveAsVRML1(FILE* f) {
    return MeshesVRML(mesh, f, 1);
}
short VcSurface::SaveAsVRML2(FILE* f) {
    return MeshesVRML(mesh, f, 2);
}
int32_t VcSurface::SaveAs3DS(FILE* f, int32_t length, int& object) {
    return Meshes3DS(mesh, f, length, object);
}
int32_t VcSurface::SaveAs3DSMat(FILE* f, int32_t length, int& material) {
    return Meshes3DSMat(mesh, f, length, material);
}

short VcSurface::ExportToDVM(std::fstream& out) {
    VcFacetList* first = GetMesh();
    return first ? first->ExportToDVM(out) : 0;
}

int32_t VcSurface::IsSame(VcEntity*, VcGL*, double, unsigned char) {
    return 1;
}

short VcSurface::GetProperty(VcGL*, VcString*) {
    return 1;
}

unsigned VcSurface::GetSurfaceInfo(int& surfaces, int& facets, double& area, double& volume,
                                   VcPoint3D* moment) {
    ++surfaces;
    if (VcFacetList* first = GetMesh())
        first->GetSurfaceInfo(surfaces, facets, area, volume, moment);
    return 0;
}

// ---- VcXSurface --------------------------------------------------------------

VcXSurface::VcXSurface(VcSurface* from, uint32_t colour)
    : Vc3DEntObj(VD_XSURFACE_TYPE), source(from) {
    VcEntity::SetColor(colour);
}

VcXSurface::~VcXSurface() {
    for (VcEntity* e : Members(pieces))
        delete e;
    delete pieces;
    DeleteMeshes(mesh);
}

VcFacetList* VcXSurface::GetMesh(int i) const {
    return MeshAt(mesh, i);
}

template <class CutCurve, class CutMesh>
short VcXSurface::CutSource(CutCurve cutCurve, CutMesh cutMesh, VcList* results) {
    if (!source || !source->outerLoop)
        return 1;
    if (!pieces)
        pieces = new VcList;
    auto cutLoop = [&](VcLoop* loop) {
        if (loop)
            for (VcEntity* e : Members(loop->modelCurves))
                cutCurve(*e, pieces);
    };
    cutLoop(source->outerLoop);
    for (int i = 0; source->innerLoops && i < source->innerCount; ++i)
        cutLoop(source->innerLoops[i]);
    VcFacetList* first = source->GetMesh();
    if (!first)
        return 1;
    VcList kept;
    cutMesh(*first, &kept);
    std::vector<VcEntity*> made = Members(&kept);
    kept.RemoveAll();
    if (made.empty())
        return 1;
    // A mesh section makes at most one list; anything else is not kept.
    auto* list = dynamic_cast<VcFacetList*>(made[0]);
    for (size_t i = list ? 1 : 0; i < made.size(); ++i)
        delete made[i];
    if (!list)
        return 1;
    DeleteMeshes(mesh);
    AppendMesh(mesh, list);
    SetMBox();
    if (!results || !results->AddTail(this)) {
        DeleteMeshes(mesh);
        return 1;
    }
    return 0;
}

short VcXSurface::Intersect(VcGL* gl, double* plane, VcList* results, VcList* lines) {
    return CutSource([&](VcEntity& curve, VcList* out) { curve.Intersect(gl, plane, out, lines); },
                     [&](VcFacetList& m, VcList* out) { m.Intersect(gl, plane, out, lines); },
                     results);
}

short VcXSurface::Multi_Intersect(VcGL* gl, VS_POLYLINE fence, VcList* results, VcList* lines) {
    return CutSource(
        [&](VcEntity& curve, VcList* out) { curve.Multi_Intersect(gl, fence, out, lines); },
        [&](VcFacetList& m, VcList* out) { m.Multi_Intersect(gl, fence, out, lines); }, results);
}

short VcXSurface::SetMBox() {
    mbox.InitValue();
    for (VcEntity* e : Members(pieces)) {
        VcMinMax box;
        e->GetMBox(&box);
        mbox.AddToMinMax(&box);
    }
    return 0;
}

short VcXSurface::Draw(VcGL* gl) {
    if (!gl)
        return 1;
    auto drawPieces = [&] {
        for (VcEntity* e : Members(pieces))
            e->Draw(gl);
    };
    if (gl->renderMode == 1) {
        drawPieces();
        return 0;
    }
    VcFacetList* first = GetMesh();
    if (!first)
        return 1;
    if (gl->renderMode == 5) {
        {
            ModeScope wire(gl, 1);
            drawPieces();
        }
        ModeScope fill(gl, 6);
        first->Draw(gl);
        return 0;
    }
    first->Draw(gl);
    return 0;
}

short VcXSurface::DrawForPicking(VcGL* gl) {
    if (!gl)
        return 1;
    for (VcEntity* e : Members(pieces)) {
        gl->VcglLoadName(e->GetID());
        gl->VcglPushName(e->GetID());
        e->Draw(gl);
        gl->VcglPopName();
    }
    return 0;
}

VcEntity* VcXSurface::GetSubEntity(unsigned wanted) {
    for (VcEntity* e : Members(pieces))
        if (e->GetID() == wanted)
            return e;
    return nullptr;
}

short VcXSurface::Transform(VcTMat&) {
    return 0;
}

short VcXSurface::Pick(VcGL*, short, VcPoint2D*, VcPoint3D*) {
    return 1;
}

short VcXSurface::MakeAproxPoly(double) {
    return 0;
}

short VcXSurface::SaveAsSTEP(FILE*, VcList*, int&) {
    return 0;
}
short VcXSurface::SaveAsRAW(FILE* f) {
    return MeshesRAW(mesh, f);
}
short VcXSurface::SaveAsSTL(FILE* f) {
    return MeshesSTL(mesh, f);
}
short VcXSurface::SaveAsSTLB(int handle, int& count) {
    return MeshesSTLB(mesh, handle, count);
}
short VcXSurface::SaveAsVRML1(FILE* f) {
    return MeshesVRML(mesh, f, 1);
}
short VcXSurface::SaveAsVRML2(FILE* f) {
    return MeshesVRML(mesh, f, 2);
}
int32_t VcXSurface::SaveAs3DS(FILE* f, int32_t length, int& object) {
    return Meshes3DS(mesh, f, length, object);
}
int32_t VcXSurface::SaveAs3DSMat(FILE* f, int32_t length, int& material) {
    return Meshes3DSMat(mesh, f, length, material);
}
