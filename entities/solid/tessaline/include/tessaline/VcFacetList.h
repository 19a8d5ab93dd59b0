#pragma once
#include <cstddef>
// The triangle-mesh entity (type 336) and the helper that hands a mesh a
// reader built to a group and a document.
//
// A facet list owns an ordered list of triangle sets (VcTriSet). Readers
// ask it for a set (AddTriSet, AddFirmTriSet), fill the set through the
// set's own adders and hand it back with ReOrder, ReOrder1 or ReGenerator;
// only then is the set part of the mesh. Sets of loose triangles are turned
// into smooth sets (shared vertices, one set per smoothing group, vertex
// normals) before the first shaded draw, the dvm export and a comparison
// (AfterRegen).
//
// The facet list writes the mesh records of every mesh export format. The
// writers write records, not files: the caller opens the file and writes
// its frame. Every write is checked; a writer that fails says so by its
// result, and a mesh holding a coordinate or normal that is not a finite
// number writes nothing and fails. Numbers are written the same in every
// locale.
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "corvane/VcEntityTypes.h"
#include "corvane/VcEntity.h"
#include "corvane/VcList.h"
#include "tessaline/tessaline_export.h"

class VcTriSet;
class VcFile;
class VcGroup;

class TESSALINE_EXPORT VcFacetList : public Vc3DEntity {
public:
    // Type 336, both flags 0, no set.
    VcFacetList();
    // Deletes every set.
    ~VcFacetList() override;
    // A set is never owned by two facet lists, so there is no copy.
    VcFacetList(const VcFacetList&) = delete;
    VcFacetList& operator=(const VcFacetList&) = delete;

    // ---- building sets ----
    // Kind 1: a set built by vertex search with room for n triangles; kind
    // 2: a firm set of n triangles whose vertices are merged by search; any
    // other kind: a firm set of n triangles and 3n vertices. The set is not
    // part of the mesh until it is handed back. Null for a negative n or
    // when memory runs out.
    VcTriSet* AddTriSet(int n, short kind);
    // The same as kind 2.
    VcTriSet* AddFirmTriSet(int n);
    // A firm set of n triangles and m vertices.
    VcTriSet* AddFirmTriSet(int n, int m);
    // Deletes a set that is never handed back; null is ignored.
    void RidTriSet(VcTriSet* set);
    // Finishes a firm set: the vertices merged in its search tree become its
    // vertex array (positions and the normals the reader gave); modes 0 and
    // 1 compute face and vertex normals, mode 4 the vertex normals only, any
    // other mode the face normals only. Sets the ordered flag and appends the
    // set. 0; 1 for a null set.
    short ReOrder(VcTriSet* set, short& mode);
    // Face normals from the corners, the vertex normals as given; sets the
    // ordered flag and appends the set (the mode is not read). 0; 1 for a
    // null set.
    short ReOrder1(VcTriSet* set, short& mode);
    // Mode 1: merges, groups and smooths the set (a set built by vertex
    // search, or a firm set of loose triangles) into one new set per
    // smoothing group and deletes the set; triangles meeting at less than
    // the crease angle, wound alike, share their vertices. Mode 2: the
    // vertex array from the set's search tree, face normals, append. Other
    // modes: face normals, append.
    void ReGenerator(VcTriSet* set, short mode);
    // Mode 1 of ReGenerator for every set of the list.
    void AfterRegen();
    // Copies the packed dvm arrays of from (as VcTriSet::LoadDVM read them)
    // into the firm arrays of to, which hold the same counts.
    static void Convert(VcTriSet* from, VcTriSet* to);

    // ---- geometry and attributes (0) ----
    // The triangles of every set.
    std::size_t TriangleCount();
    // Box of the corners of every triangle.
    short SetMBox() override;
    short GetMBox(VcMinMax* box) override;
    // Nothing for the identity; otherwise every set's vertices. The box is
    // left for the caller (SetMBox).
    short Transform(VcTMat& m) override;
    // A set still being built by vertex search: its merged vertices are
    // moved and cut toward zero to seven decimals. The tree keeps the order
    // of the old positions, so the set is to be handed back next.
    short Transform(VcTriSet* set, VcTMat& m);
    short SetColor(uint32_t colour) override;
    // Red, green, blue in 0..1, each times 255 truncated (0.999 gives 254).
    short SetColor(VcPoint3D rgb);
    short SetTransparency(double t);
    using Vc3DEntity::SetAttrib;
    short SetAttrib(VcPoint3D& rgb, double& t);
    short SetAttrib(uint32_t& colour, double& t);
    virtual short Move() { return 0; }

    // ---- drawing and picking ----
    // By the view's render mode: 3 shaded (smoothing the sets first when
    // they are not), 5 the wire frame and then the background fill behind
    // it, any other mode the triangles as the view draws them. In the
    // view's transparent pass, with its opacity.
    short Draw(VcGL* gl) override;
    short DrawOrigin(VcGL* gl);
    short DrawTransparency(VcGL* gl) override;
    // Every set under the selection name 1.
    short DrawForPicking(VcGL* gl) override;
    // Mode 5 a vertex, mode 8 a radius, any other mode a triangle; the
    // view's answer.
    short Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) override;

    // ---- measuring ----
    // The text of one triangle: appended to text, else sent to the view's
    // output window, else dropped. 0.
    unsigned GetFacetProperty(VcGL* gl, VcPoint3D* corners, VcString* text) override;
    // Adds the triangle count, the area, the volume and the volume moment
    // to the sums; surfaces is not touched. A closed mesh whose triangles
    // run counter-clockwise seen from outside has a positive volume. 0.
    unsigned GetSurfaceInfo(int& surfaces, int& facets, double& area, double& volume,
                            VcPoint3D* moment) override;
    // 1 against anything but a facet list. Otherwise both meshes are
    // smoothed as for drawing; with a view, triangles found in both are
    // marked 3 (yellow), triangles of this mesh found in none 2 (red) and
    // those of the other examined without a match 1 (blue). 0.
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;

    // ---- sections ----
    // The cut by the plane a x + b y + c z + d = 0 (plane[0..3]), triangle
    // by triangle: what lies where the plane value is negative is kept, as
    // one new set per set that keeps anything, in one new facet list of this
    // list's colour appended to kept (nothing when nothing is kept). Where
    // the plane crosses a triangle, or runs along an edge between a kept
    // triangle and one that is not, a red Vc3DLine goes to lines. 0.
    short Intersect(VcGL* gl, double* plane, VcList* kept, VcList* lines) override;
    // One triangle (face normal, then the corners) against the plane: the
    // corners of its kept pieces (three per piece, in the triangle's corner
    // order) go to buffer at *count, which grows by 3 per piece (room for
    // six points is enough), and its section line to lines (when given). 0.
    static short IntersectTri(VcPoint3D triangle[4], double plane[4], VcPoint3D* buffer, int* count,
                              VcList* lines);
    // Where the triangle lies against the plane: 10 in it, 11 above, 12
    // below; 5 to 8 crossed at two edges; 1 and 2 touching at a corner from
    // above and below; 3 and 41 to 43 an edge in the plane with the third
    // corner above or below (41 edge p1 p2, 42 p0 p2, 43 p0 p1); 21 to 23
    // crossed through corner p0, p1 or p2. Plane values below 1e-8 count as
    // 0; a triangle whose corners all lie in the plane is 10.
    static short CalX_Value(VcPoint3D triangle[4], double plane[4]);

    // The cut by a fence, a closed polyline of the view plane (last point
    // repeating the first) swept along the view direction: what lies on the
    // fence's retained side (VgCheckSide -1) is kept, in a new facet list as
    // for the plane cut; where the fence runs through a triangle, red lines
    // go to lines (none when lines is null). Progress goes to the view. 0.
    short Multi_Intersect(VcGL* gl, VS_POLYLINE fence, VcList* kept, VcList* lines) override;
    // One triangle (face normal, then the corners): the corners of its kept
    // pieces go to points (each a VcPoint3D made with new, owned by the
    // caller, three per piece) and its section lines to lines (when given).
    // A triangle seen edge-on is cut along the view direction wherever the
    // fence meets the line it is seen as. 0; 1 without a view.
    static short Multi_IntersectTri(VcGL* gl, VS_POLYLINE fence, VcPoint3D triangle[4],
                                    VcList* points, VcList* lines);

    // ---- text mesh records: 0, 1 when a write fails ----
    // ASCII STL facets (millimetres).
    short SaveAsSTL(FILE* f) override;
    // One line of nine numbers per triangle.
    short SaveAsRAW(FILE* f) override;
    // One VRML 1.0 Separator, or VRML 2.0 Shape, per set (metres).
    short SaveAsVRML1(FILE* f) override;
    short SaveAsVRML2(FILE* f) override;

    // ---- binary mesh records ----
    // One 50-byte binary STL record per triangle to the file descriptor;
    // count grows by the records written. 0; 1 when a write fails.
    short SaveAsSTLB(int handle, int& count) override;
    // One 3DS object block per set, a set larger than the 16-bit counts of
    // 3DS split over several objects; object grows by one per object. The
    // length plus the lengths written; -1 when a write fails or the file
    // would pass the 32-bit lengths of 3DS.
    int32_t SaveAs3DS(FILE* f, int32_t length, int& object) override;
    // One material block per object that SaveAs3DS writes for the mesh, so
    // that both counters stay in step; material grows by one each. The
    // length plus the lengths written; -1 when a write fails.
    int32_t SaveAs3DSMat(FILE* f, int32_t length, int& material) override;

    // ---- exchange-standard records ----
    // A faceted B-rep per set and a product for the list, instances
    // numbered from next, which comes back as the next free number. A
    // triangle without area has no plane and is left out; a list without
    // any triangle writes nothing. 0; 1 when a write fails or the numbers
    // would pass the largest instance number.
    short SaveAsSTEP(FILE* f, VcList* list, int& next) override;
    // Nodes (134), a linear triangle element (136) per triangle and a group
    // (402 form 7) over them; status applies to the group and the elements
    // ("00000000" when null). The group's directory sequence number; 0 when
    // nothing was written, a write failed or the sequence numbers would pass
    // the seven digits of the IGES columns.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;

    // ---- dvm ----
    // The facet chunk, little-endian:
    //   "SOF" and NUL; the name (GetEntName, cut to 15 characters,
    //   zero-padded to 16 bytes); the id (32-bit); the dvm flag (16-bit); the
    //   set count (32-bit); the colour (32-bit); one set record per set
    //   (VcTriSet::ExportToDVM); "EOF" and NUL.
    // The mesh is smoothed first when it is not. A set with nothing to write
    // is left out of the count. 0; 1 when the stream fails.
    short ExportToDVM(std::fstream& out) override;
    // Reads a facet chunk after its tag, up to and not including its end
    // tag, which must follow. The name becomes the user name (an empty field
    // leaves the default name), the id read is dropped; the sets are
    // appended through ReOrder1. The box is left to the caller. 0; 1 for a
    // chunk that is cut short, holds counts the bytes left cannot hold, a
    // corner index outside its set or no end tag: the list is then left as
    // it was and the stream where it stood.
    short LoadDVM(std::fstream& in);

    short dvmFlag = 0;   // 0: smoothing recomputes the face normals first
    short orderFlag = 0; // 1: every set carries vertex normals
    VcList triSets;      // of VcTriSet*, owned, in the order they were appended

private:
    // Mode 1 of ReGenerator.
    void Smooth(VcTriSet* set);
    void DrawSets(VcGL* gl);
};

class TESSALINE_EXPORT VcFacetData {
public:
    // The readers' own; the sections set it to 1 once they made the list.
    int32_t state = 0;
    VcFacetList* facetList = nullptr; // not owned

    // A new empty facet list; a previous one is forgotten, not deleted. 0.
    short NewFacetList();
    // Appends the facet list to the group, recomputes the group's box and
    // adds the group to the document; marks the document as drawn by OpenGL
    // and shading it (display kind and view flag 1). 0; 1 when there is no
    // list, group or document.
    short TransferEnt(VcFile** document, VcGroup* group);

    // The entity chunks of a document body up to its end tag "EOF": groups
    // ("SOG" … "EOG"), facet lists ("SOF" or "SOE" … "EOF") and polylines
    // ("SOP" … "EOP"), each with its box computed; 4 bytes of anything else
    // are skipped. The entities are added to the document (AddEntity) or
    // appended to the group's children. 0; 1 for a body that is cut short or
    // holds a chunk that is: nothing is added then, and the stream is put
    // back where it stood.
    short LoadDVM(std::fstream& in, VcFile* document);
    short LoadDVM(std::fstream& in, VcGroup* group);
    // A group chunk after its tag: its name (the group's user name), its id
    // (dropped) and its members up to "EOG", appended to the group. 0; 1 as
    // above, the group then left as it was.
    short LoadDVMInGroup(std::fstream& in, VcGroup* group);
};
