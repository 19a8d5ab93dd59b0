#pragma once
// The base of every surface a B-rep reader builds (the NURBS and analytic
// surface entities derive from it) and the result of cutting one.
//
// A VcSurface (type 332) has an outer trimming loop, any number of inner
// loops and, once the derived kind has meshed it (MakeMesh), its meshes. It
// has no geometry of its own here: it draws its loops in wire frame and its
// first mesh in the other render modes, hands every mesh writer to its
// meshes, picks an edge curve or else a facet, and is cut through its loop
// curves and its first mesh into a VcXSurface (type 338).
//
// Ownership: the surface owns its loops, the inner loop array (new[]) and
// its meshes; a surface set owns its pieces and its meshes, never its
// source surface. Neither can be copied, so nothing is ever owned twice.
#include <cstdint>

#include "corvane/VcEntityTypes.h"
#include "massform/VcCurve.h"
#include "massform/VcLoop.h"
#include "tessaline/tessaline_export.h"

class VcFacetList;

// The meshes of a surface or of a surface set: count facet lists, each made
// with new, in an array made with new[]. The holder owns them; whoever fills
// it sets both fields (SetMesh does).
struct VS_MESH {
    int32_t count = 0;
    VcFacetList** meshes = nullptr;
};

class TESSALINE_EXPORT VcSurface : public Vc3DEntObj {
public:
    // Type 332, tolerance 0.1, no mesh. The surface takes the outer loop
    // (when null, MakeSelfTrimLoop of this class runs, which makes none)
    // and, when the array is given, the inner array with its count.
    VcSurface(VcLoop* outer = nullptr, VcLoop** inner = nullptr, int innerCount = 0);
    // The same, then the colour from red, green and blue in 0..1 (x, y, z;
    // each component (int)(255 c + 0.5) & 255) and the line type.
    VcSurface(VcPoint3D rgb, short lineType, VcLoop* outer, VcLoop** inner, int innerCount);
    // Deletes the loops, the loop array and the meshes.
    ~VcSurface() override;
    VcSurface(const VcSurface&) = delete;
    VcSurface& operator=(const VcSurface&) = delete;

    // ---- the meshes ----
    // Mesh i, or null.
    VcFacetList* GetMesh(int i = 0) const;
    // The holder replaced by one holding mesh alone (count 1), which the
    // surface then owns and gives its colour; null leaves the surface
    // without meshes.
    void SetMesh(VcFacetList* mesh);
    // Appends a mesh the surface then owns; null is ignored.
    void AddMesh(VcFacetList* mesh);
    // Every mesh and the holder.
    void DeleteMesh();

    // ---- attributes and geometry ----
    // The colour of the surface and of its first mesh; 0.
    short SetColor(uint32_t colour) override;
    // The union of the loops' boxes (the meshes do not count); 0, or 1 (an
    // empty box) without an outer loop.
    short SetMBox() override;
    // Every loop moved and boxed again, then every mesh, then the surface's
    // box; 0, or 1 when there is no mesh.
    short Transform(VcTMat& m) override;
    short MakeAproxPoly(double lod) override;
    // 0: the derived kinds mesh themselves.
    short MakeMesh(VcGL* gl, double tolerance) override;
    virtual short MakeSelfTrimLoop() { return 0; }
    // The chord height of the facetting angle on a sphere of that area,
    // scaled by factor.
    static double CalcTolerance(double factor, double area);
    // Progress of a meshing through the view's progress window (nothing
    // without a view); 0.
    static unsigned MeshProgressStart(VcGL* gl);
    static unsigned MeshProgressEnd(VcGL* gl);

    // ---- drawing and picking ----
    // Render mode 1: the pen from the attributes, the outer loop (1 without
    // one) and the inner loops. Mode 5: the loops in mode 1, then the first
    // mesh in mode 6, mode 5 again. Other modes: the first mesh. Without a
    // mesh the modes other than 1 give 1.
    short Draw(VcGL* gl) override;
    // The outer loop, then the inner loops; 1 without an outer loop.
    short DrawForPicking(VcGL* gl) override;
    // The surface itself.
    VcEntity* GetSubEntity(unsigned id) override;
    // Render mode 1: PickCurve only; other modes PickCurve, else
    // PickFacetOnSurface.
    short Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) override;
    // The edge curve nearest the eye under the device point, picked by its
    // own Pick; 1 when no edge is hit.
    short PickCurve(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out);
    // The first mesh's Pick; 1 without a mesh.
    short PickFacetOnSurface(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out);

    // ---- sections ----
    // A new VcXSurface on this surface in its colour, cut by the plane or
    // the fence; it is appended to results when it holds a mesh piece. The
    // plane form gives the set's answer (0 appended, 1 not), the fence form
    // 0.
    short Intersect(VcGL* gl, double* plane, VcList* results, VcList* lines) override;
    short Multi_Intersect(VcGL* gl, VS_POLYLINE fence, VcList* results, VcList* lines) override;

    // 0, nothing written: the surface kinds write their own STEP faces.
    short SaveAsSTEP(FILE* f, VcList* list, int& next) override;

    // ---- mesh writers: every mesh in turn ----
    // 0; 1 when a mesh's writer failed (the meshes after it are not
    // written).
    short SaveAsRAW(FILE* f) override;
    short SaveAsSTL(FILE* f) override;
    short SaveAsSTLB(int handle, int& count) override;
    short SaveAsVRML1(FILE* f) override;
    short SaveAsVRML2(FILE* f) override;
    // The running length through every mesh: the last one's answer, the
    // argument without a mesh, -1 as soon as a mesh fails.
    int32_t SaveAs3DS(FILE* f, int32_t length, int& object) override;
    int32_t SaveAs3DSMat(FILE* f, int32_t length, int& material) override;
    // The first mesh's chunk; 0 without a mesh, 1 when the mesh failed.
    short ExportToDVM(std::fstream& out) override;

    // ---- figures ----
    // 1: never equal.
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    // 1, no text.
    short GetProperty(VcGL* gl, VcString* text) override;
    // Counts one surface, then the first mesh adds its figures; 0.
    unsigned GetSurfaceInfo(int& surfaces, int& facets, double& area, double& volume,
                            VcPoint3D* moment) override;

    int32_t innerCount = 0;
    VcLoop* outerLoop = nullptr;   // owned
    VcLoop** innerLoops = nullptr; // owned (new[]), with its loops
    double tolerance = 0.1;
    VS_MESH* mesh = nullptr; // owned; null while there is no mesh
};

// The cut of one surface: the pieces of its loop curves and the cut part of
// its first mesh. It lives only in a section's result list.
class TESSALINE_EXPORT VcXSurface : public Vc3DEntObj {
public:
    // Type 338 on source (not owned), in the colour; no pieces, no mesh.
    VcXSurface(VcSurface* source, uint32_t colour);
    // Deletes the pieces, the piece list and the meshes.
    ~VcXSurface() override;
    VcXSurface(const VcXSurface&) = delete;
    VcXSurface& operator=(const VcXSurface&) = delete;

    // The cut of the source: its model curves (outer loop first) into
    // pieces, the lines passed on, then its first mesh, whose kept part
    // becomes the set's mesh; the set computes its box and appends itself
    // to results. 0 when appended; 1 (the set then holds nothing and the
    // caller deletes it) when the source has no outer loop or no mesh, or
    // nothing of the mesh is kept.
    short Intersect(VcGL* gl, double* plane, VcList* results, VcList* lines) override;
    short Multi_Intersect(VcGL* gl, VS_POLYLINE fence, VcList* results, VcList* lines) override;

    // The union of the pieces' boxes; 0.
    short SetMBox() override;
    // Render mode 1: the pieces; mode 5: the pieces in mode 1, the mesh in
    // mode 6, mode 5 again; other modes the mesh (1 without one).
    short Draw(VcGL* gl) override;
    // Each piece under its id as a selection name; 0.
    short DrawForPicking(VcGL* gl) override;
    // The piece with that id, or null.
    VcEntity* GetSubEntity(unsigned id) override;
    // 0: a section result is not moved.
    short Transform(VcTMat& m) override;
    // 1: nothing is picked.
    short Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) override;
    short MakeAproxPoly(double lod) override;

    // The writers of VcSurface, over the set's meshes (no STEP).
    short SaveAsSTEP(FILE* f, VcList* list, int& next) override;
    short SaveAsRAW(FILE* f) override;
    short SaveAsSTL(FILE* f) override;
    short SaveAsSTLB(int handle, int& count) override;
    short SaveAsVRML1(FILE* f) override;
    short SaveAsVRML2(FILE* f) override;
    int32_t SaveAs3DS(FILE* f, int32_t length, int& object) override;
    int32_t SaveAs3DSMat(FILE* f, int32_t length, int& material) override;

    VcFacetList* GetMesh(int i = 0) const;

    VcSurface* source = nullptr; // not owned
    VS_MESH* mesh = nullptr;     // owned
    VcList* pieces = nullptr;    // owned, with its entities

private:
    template <class CutCurve, class CutMesh>
    short CutSource(CutCurve cutCurve, CutMesh cutMesh, VcList* results);
};
