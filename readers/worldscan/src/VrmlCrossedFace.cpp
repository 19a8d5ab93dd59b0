/*
 * Keeps a self-crossing face in one of two forms: its outline until the first successful Cut, and
 * the triangles of the base facet list after it. cut_ tells which form holds, and each override
 * either branches on it or calls Cut before handing over to VcFacetList. The change goes one way,
 * because the outline is dropped once the face is cut. Drawing and meshing pass their view, which
 * sets the fineness and may abort; the other readers pass none.
 */
#include "VrmlCrossedFace.h"

#include <algorithm>
#include <cmath>

#include "corvane/VcGL.h"
#include "tessaline/VcTriSet.h"

namespace worldscan::detail {

// The box is taken from the outline at once, so the face has an extent before it has triangles.
// The call is qualified because virtual dispatch does not reach derived classes from a
// constructor.
CrossedFace::CrossedFace(std::vector<Pt> outline, bool ccw)
    : outline_(std::move(outline)), ccw_(ccw) {
    CrossedFace::SetMBox();
}

bool CrossedFace::Cut(VcGL* gl) {
    if (cut_)
        return true;
    // As many cells as the face spans pixels in the view, so the fill is
    // as fine as its picture; without a view, the finest.
    int cells = kFillCells;
    // A side of 100 at a tolerance of 0.5 asks for 200 cells, and at 5 for 20, which is raised to
    // 64; kFillCells is used when the ratio reaches it. Comparing before the conversion also keeps
    // a huge ratio out of int. The choice is final, as a later zoom does not cut again.
    if (gl) {
        const double tol = gl->GetCurWinDrawTol();
        const double side =
            std::max({mbox.max.x - mbox.min.x, mbox.max.y - mbox.min.y, mbox.max.z - mbox.min.z});
        if (tol > 0 && std::isfinite(tol) && side / tol < kFillCells)
            cells = std::max(64, int(std::ceil(side / tol)));
    }
    std::function<bool()> stop;
    if (gl)
        stop = [gl] { return gl->DrawAborted(); };
    Mesh mesh;
    const bool made = CutCrossedFace(outline_, ccw_, cells, stop, mesh);
    // A cut that was not made has two outcomes. After an abort the outline stays for another try;
    // otherwise the face is marked as cut with no triangles, so later draws do not repeat the
    // work.
    if (!made && gl && gl->DrawAborted())
        return false; // the next pass cuts it
    cut_ = true;
    if (made && mesh.Triangles() > 0) {
        const size_t n = mesh.Triangles();
        if (VcTriSet* set = AddFirmTriSet(0, 0)) {
            mesh.built.MoveInto(*set);
            short mode = 0;
            ReOrder(set, mode);
            if (gl)
                gl->meshedTriangles += n;
        }
    }
    // Assigning a new vector gives the memory back, which clear() would not do.
    outline_ = std::vector<Pt>();
    VcFacetList::SetMBox();
    return true;
}

short CrossedFace::MakeMesh(VcGL* gl, double) {
    return Cut(gl) ? 0 : 1;
}

short CrossedFace::Draw(VcGL* gl) {
    return Cut(gl) ? VcFacetList::Draw(gl) : 0;
}

short CrossedFace::DrawTransparency(VcGL* gl) {
    return Cut(gl) ? VcFacetList::DrawTransparency(gl) : 0;
}

short CrossedFace::SetMBox() {
    if (cut_)
        return VcFacetList::SetMBox();
    mbox.InitValue();
    for (Pt& p : outline_)
        mbox.AddToMinMax(p);
    return 0;
}

short CrossedFace::GetMBox(VcMinMax* box) {
    if (cut_)
        return VcFacetList::GetMBox(box);
    if (box)
        *box = mbox;
    return 0;
}

short CrossedFace::Transform(VcTMat& m) {
    if (cut_)
        return VcFacetList::Transform(m);
    for (Pt& p : outline_)
        m.TransformPoint(&p);
    return 0;
}

// Everything else reads the triangles: the face is cut first, in full.
short CrossedFace::DrawForPicking(VcGL* gl) {
    // Without a view there is no abort, so Cut ends with cut_ set and its result needs no test.
    // Passing gl here could leave the face uncut, and the base class would then read an empty
    // list. The same holds for the methods below.
    Cut(nullptr);
    return VcFacetList::DrawForPicking(gl);
}
short CrossedFace::Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) {
    Cut(nullptr);
    return VcFacetList::Pick(gl, mode, p, out);
}
unsigned CrossedFace::GetFacetProperty(VcGL* gl, VcPoint3D* corners, VcString* text) {
    Cut(nullptr);
    return VcFacetList::GetFacetProperty(gl, corners, text);
}
unsigned CrossedFace::GetSurfaceInfo(int& surfaces, int& facets, double& area, double& volume,
                                     VcPoint3D* moment) {
    Cut(nullptr);
    return VcFacetList::GetSurfaceInfo(surfaces, facets, area, volume, moment);
}
int32_t CrossedFace::IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) {
    Cut(nullptr);
    // The comparison involves both entities, so another face of this class has to be cut as well.
    if (auto* face = dynamic_cast<CrossedFace*>(other))
        face->Cut(nullptr);
    return VcFacetList::IsSame(other, gl, tol, flag);
}
short CrossedFace::Intersect(VcGL* gl, double* plane, VcList* kept, VcList* lines) {
    Cut(nullptr);
    return VcFacetList::Intersect(gl, plane, kept, lines);
}
short CrossedFace::Multi_Intersect(VcGL* gl, VS_POLYLINE fence, VcList* kept, VcList* lines) {
    Cut(nullptr);
    return VcFacetList::Multi_Intersect(gl, fence, kept, lines);
}
short CrossedFace::SaveAsSTL(FILE* f) {
    Cut(nullptr);
    return VcFacetList::SaveAsSTL(f);
}
short CrossedFace::SaveAsRAW(FILE* f) {
    Cut(nullptr);
    return VcFacetList::SaveAsRAW(f);
}
short CrossedFace::SaveAsVRML1(FILE* f) {
    Cut(nullptr);
    return VcFacetList::SaveAsVRML1(f);
}
short CrossedFace::SaveAsVRML2(FILE* f) {
    Cut(nullptr);
    return VcFacetList::SaveAsVRML2(f);
}
short CrossedFace::SaveAsSTLB(int handle, int& count) {
    Cut(nullptr);
    return VcFacetList::SaveAsSTLB(handle, count);
}
int32_t CrossedFace::SaveAs3DS(FILE* f, int32_t length, int& object) {
    Cut(nullptr);
    return VcFacetList::SaveAs3DS(f, length, object);
}
int32_t CrossedFace::SaveAs3DSMat(FILE* f, int32_t length, int& material) {
    Cut(nullptr);
    return VcFacetList::SaveAs3DSMat(f, length, material);
}
short CrossedFace::SaveAsSTEP(FILE* f, VcList* list, int& next) {
    Cut(nullptr);
    return VcFacetList::SaveAsSTEP(f, list, next);
}
uint32_t CrossedFace::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                   const char* status, uint32_t reserved) {
    Cut(nullptr);
    return VcFacetList::ExportToIges(dir, param, dirSeq, paramSeq, status, reserved);
}
short CrossedFace::ExportToDVM(std::fstream& out) {
    Cut(nullptr);
    return VcFacetList::ExportToDVM(out);
}

} // namespace worldscan::detail
