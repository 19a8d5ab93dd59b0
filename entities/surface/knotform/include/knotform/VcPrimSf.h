#pragma once
// The entity of one face on an analytic surface (type 333): a plane, a
// circular or elliptic cylinder or cone, a sphere, a torus or a degenerate
// torus, given by its primitive record and bounded by the loops of its
// VcSurface part. The exchange readers build one per face; the views draw,
// compare, list and move it, and it meshes itself through the facetter of
// its kind.
//
// Ownership: the entity owns its record (deleted with delete as the record
// of its kind) and, through VcSurface, its loops and its mesh. It cannot be
// copied, so nothing is ever owned twice.
#include <cstdint>
#include <memory>

#include "corvane/VcEntityTypes.h"
#include "curvanta/primitives.h"
#include "knotform/knotform_export.h"
#include "tessaline/VcSurface.h"

class VcFacetList;
class WorkPolyline3d;
class WorkSurface;

// The kinds of analytic face and the record each takes.
enum VcPrimSfKind : short {
    VD_PRIM_PLANE = 1,         // VK_PRIMPLANE
    VD_PRIM_CYLINDER = 2,      // VK_CONE, semiAngle 0
    VD_PRIM_CONE = 3,          // VK_CONE
    VD_PRIM_SPHERE = 4,        // VK_SPHERE
    VD_PRIM_TORUS = 5,         // VK_TORUS
    VD_PRIM_ELLIPCONE = 6,     // VK_ELLIPCONE
    VD_PRIM_ELLIPCYLINDER = 7, // VK_ELLIPCONE, semiAngle 0
    VD_PRIM_DEGENTORUS = 8,    // VK_DEGENTORUS
};

class KNOTFORM_EXPORT VcPrimSf : public VcSurface {
public:
    // No loops, no record, kind -1.
    VcPrimSf();
    // The VcSurface part with the loops (taken), then the record put into
    // the pointer of its kind, which the entity then owns. A null record
    // gives an entity without a primitive (kind -1). A kind outside 1 to 8
    // is kept, but its record is not taken: the entity cannot tell its type,
    // so it stays the caller's.
    VcPrimSf(void* record, short kind, VcLoop* outer, VcLoop** inner, int innerCount);
    // The same, with the colour (red, green, blue in 0..1) and line type.
    VcPrimSf(void* record, short kind, VcPoint3D rgb, short lineType, VcLoop* outer, VcLoop** inner,
             int innerCount);
    // Deletes the record, then the loops and the mesh.
    ~VcPrimSf() override;
    VcPrimSf(const VcPrimSf&) = delete;
    VcPrimSf& operator=(const VcPrimSf&) = delete;

    // Uninitialised records for a reader to fill before it constructs a
    // cylinder, cone or plane face.
    static VK_CONE* GetVK_CONE();
    static VK_PRIMPLANE* GetVK_PRIMPLANE();

    // Placeholders the readers call: SelfTrimTorus 1, the others 0; none
    // changes anything.
    short SelfTrimTorus() { return 1; }
    short CheckSphereLoop() { return 0; }
    short Move() { return 0; }

    // A sphere or torus face without an outer loop is the whole closed
    // surface: its natural boundary becomes the outer loop (a sphere's seam
    // meridian down and back up, a torus's seam circles round and back);
    // the construction makes it. Other kinds bound nothing without loops.
    // 0 when the face has an outer loop afterwards, else 1.
    short MakeSelfTrimLoop() override;
    // The loops' box, with the mesh's once the face is meshed; a face that
    // is the whole closed surface is boxed by the surface itself, as its
    // seam loop bounds only a meridian. A trimmed sphere or torus face that
    // reaches the surface's extreme along an axis beyond its loops (a cap's
    // pole, a tube's outer side) is boxed by that extreme, meshed or not.
    short SetMBox() override;

    // Drawing (render mode 1 the loops, 5 the loops and the mesh, others
    // the mesh), picking, boxing and the mesh writers are VcSurface's.

    // The record moved (location as a point, axis and refDirection by the
    // 3 by 3 part, not normalised; every length times the matrix's scale,
    // the cube root of the 3 by 3 part's determinant taken positive), then
    // the loops, the mesh and the box. Always 0.
    short Transform(VcTMat& m) override;
    // The face turned to the surface's other side: the record's sense
    // toggled and the loops reversed, so that they keep enclosing the face;
    // the mesh is dropped. 0, or 1 for a kind outside 1 to 8.
    short TurnOver();
    // 0 when other is an analytic face of the same kind (1 to 8) whose
    // record agrees: the same sense (and, on a degenerate torus, the same
    // part), every value within tol (a difference of exactly tol agrees).
    // 1 otherwise. The loops are not compared; the view and flag are not
    // read.
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    // The model curve with that identifier, outer loop first; null when
    // none has it.
    VcEntity* GetSubEntity(unsigned id) override;
    // The kind, the record's values and every loop curve's own text,
    // appended to text, or sent to the view's output window when text is
    // null. 0; 1 and no text for a kind outside 1 to 8.
    short GetProperty(VcGL* gl, VcString* text) override;

    // Meshes the face at the view's drawing tolerance through the facetter
    // of its kind: the loops sampled, mapped into the facetter's parameter
    // domain and triangulated; the triangles become the entity's only mesh,
    // in its colour. The tolerance argument is not read. 0 when meshed (a
    // face whose loops enclose nothing gets a mesh without triangles); 1,
    // the old mesh kept, without a view, for a tolerance below 1e-5 or for a
    // kind outside 1 to 8.
    short MakeMesh(VcGL* gl, double tolerance) override;

    // ---- STEP records ----
    // The surface of the kind with its placement, one bound per loop (outer
    // first) through the file's shell, and the ADVANCED_FACE in the sense of
    // the record (a degenerate torus on the toroidal surface it lies on);
    // the face's number is appended to faces (a new int). 0 when written,
    // and for the elliptic kinds, which have no STEP surface and write
    // nothing; 1, nothing appended, for a
    // kind outside 1 to 8, a record holding a value that is not finite, a
    // face without an outer loop or a loop that cannot be written.
    short SaveAsSTEP(FILE* file, VcList* faces, int& counter) override;
    // The placement and the surface of kind 1 to 5 (angles in radians; the
    // torus writer also takes kind 8); the surface's number, -1 when the
    // record is not of that kind.
    int SaveSTEPPlane(FILE* file, int& counter);
    int SaveSTEPCylinder(FILE* file, int& counter);
    int SaveSTEPCone(FILE* file, int& counter);
    int SaveSTEPSphere(FILE* file, int& counter);
    int SaveSTEPTorus(FILE* file, int& counter);
    // The outer loop (inner 0) or inner loop index (inner 1) as a bound;
    // its number, or -1 when the loop is missing or cannot be written.
    int SaveSTEPBound(FILE* file, short inner, int index, int& counter);

    // ---- IGES records ----
    // NURBS surfaces covering the face (the caller frees them with
    // bsp_sfdel): a plane square beyond the face's box (kind 1), the
    // cylinder or cone revolved from its generating line over four box
    // diagonals along the axis, ending at a cone's apex (kinds 2, 3), and
    // the library's sphere and torus (kinds 4, 5; a degenerate torus, 8,
    // the whole torus it lies on). Null for another kind or
    // when the surface cannot be made.
    VK_SURFACE* ToNurbPlane();
    VK_SURFACE* ToNurbCone();
    VK_SURFACE* ToNurbSphere();
    VK_SURFACE* ToNurbTorus();
    // The face as a trimmed surface (144) over its NURBS surface (128) and
    // its loops as curves on it (142). The loops are only read: a cone's or
    // torus's two boundary circles are written as one outer boundary, and
    // a plane's inner loop that encloses the outer one is written as the
    // outer boundary, without changing the entity. The 144's directory
    // pointer; 0, nothing written, for the elliptic kinds, a face without an
    // outer loop or a surface that cannot be made.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t parentDE) override;

    short kind = -1;
    // The record of the entity's kind; the others are null. Owned.
    // The outer loop bounds the face from outside and the inner loops are
    // holes, whichever way the file runs them: the mesher turns each loop
    // that has a side of its own to its role. Off (the default), the loops'
    // senses say which side is the face's. The box is found again.
    void SetLoopsByRole(bool byRole);
    bool LoopsByRole() const { return loopsByRole_; }

    VK_PRIMPLANE* plane = nullptr;       // kind 1
    VK_SPHERE* sphere = nullptr;         // kind 4
    VK_TORUS* torus = nullptr;           // kind 5
    VK_CONE* cone = nullptr;             // kinds 2, 3
    VK_ELLIPCONE* ellipCone = nullptr;   // kinds 6, 7
    VK_DEGENTORUS* degenTorus = nullptr; // kind 8

private:
    // The loops as model-space polylines, the outer loop first, each curve
    // sampled within tol: an array of innerCount + 1 lists (new[]) whose
    // points are made with new. Always 0.
    short SetEdge(double tol, WorkPolyline3d** out);
    // The face's triangles at tol, as a new mesh the caller owns; null when
    // the facetter makes none. The view, where given, can abort it.
    VcFacetList* Facet(double tol, VcGL* gl);

    // The face's facetter with its loops set, each curve sampled within
    // tol and its own polyline kept as it was; null for a kind without one.
    std::unique_ptr<WorkSurface> BoundFacetter(double tol);
    // Widens mbox to the extremes of a trimmed sphere or torus face that
    // bulge beyond its loops.
    void AddBulge();

    bool wholeSurface_ = false; // the outer loop is the seam MakeSelfTrimLoop made
    bool bulgeKnown_ = false;   // bulge_ is the box AddBulge found
    bool loopsByRole_ = false;
    VcMinMax bulge_;
};
