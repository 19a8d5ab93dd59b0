#pragma once
// The entity of one free-form face (type 332): a NURBS surface and the
// face's trimming loops. Every 3D reader that meets a B-spline face builds
// one and hands over the surface and the loops; the constructor brings the
// loops into the form the mesher and the writers expect (both curve lists,
// the (u, v) curves chained and oriented, every (u, v) curve a NURBS curve
// entity), and a face without loops gets its natural boundary. The views
// draw, pick and mesh it through the entity interface.
//
// Ownership: the entity owns its surface record (released with bsp_sfdel)
// and, through VcSurface, its loops and its mesh. It cannot be copied, so
// nothing is ever owned twice.
#include <cstdint>

#include "curvanta/types.h"
#include "knotform/knotform_export.h"
#include "tessaline/VcSurface.h"

class KNOTFORM_EXPORT VcNurbSf : public VcSurface {
public:
    // No surface, no loops, no mesh.
    VcNurbSf();
    // The VcSurface part with the loops (taken), the surface (taken), then
    // the loop checks of CheckAllLoops.
    VcNurbSf(VK_SURFACE* surface, VcLoop* outer, VcLoop** inner, int innerCount);
    // The same, with the colour (red, green, blue in 0..1) and line type.
    VcNurbSf(VK_SURFACE* surface, VcPoint3D rgb, short lineType, VcLoop* outer, VcLoop** inner,
             int innerCount);
    // Frees the surface, then the loops and the mesh.
    ~VcNurbSf() override;
    VcNurbSf(const VcNurbSf&) = delete;
    VcNurbSf& operator=(const VcNurbSf&) = delete;

    // VcSurface's drawing (wire frame the loops, hidden lines the loops
    // over the mesh, other modes the mesh); a face that has no mesh in the
    // shaded modes (its meshing failed) shows its loops as in wire frame.
    short Draw(VcGL* gl) override;
    // The control net, the loops, the mesh and the box by m (the affine
    // part: the last column is not read). After a mirroring matrix the
    // surface's u direction and the loops are turned, so the face keeps
    // its outside (the normal of the mesh points where it pointed before
    // the mirror) and its loops their senses. Always 0.
    short Transform(VcTMat& m) override;
    // The face turned to the surface's other side, as a mirror turns it
    // back: the surface's u direction and the loops turned; the mesh is
    // dropped. 0, or 1 without a surface.
    short TurnOver();
    // The model curve with that identifier, outer loop first; null when
    // none has it ((u, v) curves are not searched).
    VcEntity* GetSubEntity(unsigned id) override;
    // 1 for another type or an other without a surface. Detail 0: 1 when a
    // degree, a count, a knot or a stored control-point value differs
    // (values by more than tol); 2 when the loops differ. Otherwise bits:
    // 524288 alone for a degree or count, 1048576 a knot, 2097152 a
    // control-point value, the outer loops' comparison, and the inner loops'
    // pair by pair, or 4194304 when their counts differ.
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    // Degrees, counts, knots, control points (z of a 2D point as 0) and
    // every loop curve's own text; appended to text, or sent to the view's
    // output window piece by piece when text is null. 0; 1 and no text
    // without a surface.
    short GetProperty(VcGL* gl, VcString* text) override;
    // Meshes the face at the view's drawing tolerance (or, below 1e-5, at
    // 0.7 of the facetting chord height of a sphere of the surface's size):
    // the surface and the (u, v) loops through the trimmed-surface mesher,
    // and when that fails the model-space loops through the closed-surface
    // mesher at half the tolerance. The mesh becomes the entity's only one,
    // in its colour. The tolerance argument is not read. 0 when meshed, or
    // when the meshers ran and gave no triangle (an earlier mesh stays); 1,
    // the mesh unchanged, without a view, surface or outer loop, without a
    // usable tolerance, when memory runs out, or when both meshers failed
    // (the face then draws its loops in the shaded modes).
    short MakeMesh(VcGL* gl, double tolerance) override;
    // A new outer loop on the surface's parameter rectangle: four (u, v)
    // lines and the four model-space iso-curves along them (one that cannot
    // be made is left out). 0, or 1 without a surface.
    short MakeSelfTrimLoop() override;
    // The loops' box, with the mesh's once meshed; a face on the whole
    // parameter rectangle, whose iso-curve boundary may bound only a seam
    // (a whole torus part), is boxed by iso-curves across it until meshed.
    short SetMBox() override;
    // Does nothing; 0.
    short Move() { return 0; }

    // Lines of constant u at every tenth of the u range, each a chain of
    // chords through every tenth of the v range; an empty range draws its
    // one line. 0.
    short DrawWire(VcGL* gl);
    // The control polygon: the rows, then the columns; 0.
    short DrawNet(VcGL* gl);

    // A new NURBS record for a line (311), arc or ellipse (312, 313), circle
    // (314) or power-basis curve (334), which the caller owns; null for any
    // other curve or when it cannot be built. A NURBS curve entity is not
    // converted: its record is copied.
    static VK_CURVE* ConvertToNurbCv(VcCurve* curve);

    // The outer loop checked as an outer loop (or, without one, the natural
    // boundary made), then every inner loop as an inner one. The last
    // check's result.
    short CheckAllLoops(VcLoop* outer, VcLoop** inner, int innerCount);
    // One loop completed and oriented: the missing curve list made from
    // the other, (u, v) curves that are not NURBS curve entities replaced
    // by NURBS ones, the (u, v) curves chained and turned to run
    // counter-clockwise for an outer loop (isInner 0) and clockwise for an
    // inner one. 0.
    short CheckLoop(VcLoop* loop, short isInner);

    // Placeholders the readers call; they change nothing and give 0.
    short GetParamBnds(double&, double&, double&, double&) { return 0; }
    short EstiSfArea(double&, double&, double&) { return 0; }
    short GetPtsFromCv(VcCurve*, double, double**, double**, int*) { return 0; }

    // ---- STEP records ----
    // The control points and the surface record (rational ones as a
    // complex instance with their own weights), one bound per loop (outer
    // first) through the file's shell, and the ADVANCED_FACE; the face's
    // number is appended to faces (a new int). 0 when written; 1, nothing
    // appended, without a surface or an outer loop, for a surface STEP cannot
    // carry (a knot vector of the wrong length or out of order, a weight
    // that is not positive, a value that is not finite) or a loop that
    // cannot be written.
    short SaveAsSTEP(FILE* file, VcList* faces, int& counter) override;
    // The outer loop (innerFlag 0) or inner loop innerIndex (1) as a bound;
    // its number, or -1 when the loop is missing or cannot be written.
    int SaveSTEPBound(FILE* file, short innerFlag, int innerIndex, int& counter);

    // The surface (128, physically dependent), the loops as curves on it
    // (142) and the trimmed surface (144, label "TRIMSF") joining them, in
    // the entity's line font and colour. The 144's directory pointer; 0,
    // nothing written, without a surface or an outer loop, or for a surface
    // the 128 form cannot carry.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t parentDE) override;

    VK_SURFACE* surface = nullptr; // owned

private:
    // Widens mbox to the extremes of a trimmed face that bulge beyond its
    // loops (a torus patch's outer side, a dome between its edges).
    void AddBulge();

    bool wholeSurface_ = false; // the outer loop is the one MakeSelfTrimLoop made
    bool isoBoxKnown_ = false;  // isoBox_ holds the iso-curves' box, bulge_ the bulge's
    VcMinMax isoBox_;
    VcMinMax bulge_;
};

// One rational B-spline surface record (128, label "B-SSF", status
// "00000000" when none is given): the net's rows are the first index, their
// knots the u knots; weights and points with the first index varying
// fastest. Its directory pointer, the counters advanced; 0, nothing
// written, for a surface of the wrong counts, out of order or not finite.
KNOTFORM_EXPORT uint32_t WriteIgesBSplineSurface(FILE* dir, FILE* param, const VK_SURFACE* surface,
                                                 const char* status, uint32_t* nextD,
                                                 uint32_t* nextP);
