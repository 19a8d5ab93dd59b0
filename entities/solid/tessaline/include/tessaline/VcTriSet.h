#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "corvane/VcObject.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcTMat.h"
#include "tessaline/VcAvlTree.h"
#include "tessaline/VcTriangle.h"
#include "tessaline/VcVtx.h"
#include "tessaline/tessaline_export.h"

// One set of triangles of a mesh entity, in one of two layouts:
//  - linked: linkedTriangles whose corners point at VcVtx records held in
//    vertexTree, one record per distinct position (filled by VertexAdd kind 1,
//    TriAdd, NormalAdd);
//  - indexed: triangles whose corners are indexes into vertices. This is the
//    layout that is drawn (triangleCount, triangles, vertices: positions,
//    vertex normals, triangle states), compared, transformed and written to
//    dvm. While a kind-0 set is filled (FirmVertexAdd, FirmTriAdd) its
//    vertices still live in vertexTree; the facet entity then moves each
//    record into vertices[record->index].
//
// The indexed layout lives in flat arrays (a face normal, three vertex
// indexes and a mark per triangle; a position and a normal per vertex), so
// a mesh of a million triangles takes what its numbers take; triangles[i]
// and vertices[i] show one triangle or vertex of them, its own index being
// its place.
//
// Vertices are merged through the tree: positions are snapped toward zero to
// the 1e-7 grid (VcVtx::SnapToGrid); positions in one grid cell are one
// vertex (VcVtx::Compare), and so is a position within 1e-7 per coordinate
// of the vertex of a neighbouring cell.
//
// The set owns every array, the tree, its nodes and the records they hold.
// Allocation failures throw std::bad_alloc.

// A triangle of an indexed set, as its set's arrays hold it; read as a
// VcTriangle it is a copy.
struct VcTriangleRef {
    VcPoint3D& normal;
    int (&vertexIndex)[3];
    unsigned char& state;
    unsigned int number; // its place in the set

    operator VcTriangle() const {
        VcTriangle t;
        t.normal = normal;
        std::copy(vertexIndex, vertexIndex + 3, t.vertexIndex);
        t.number = number;
        t.state = state;
        return t;
    }
};

// A vertex of an indexed set, as its set's arrays hold it; read as a VcVtx
// it is a copy.
struct VcVertexRef {
    VcPoint3D& position;
    VcPoint3D& normal;
    int index; // its place in the set

    operator VcVtx() const {
        VcVtx v;
        v.position = position;
        v.normal = normal;
        v.index = index;
        return v;
    }
};

class TESSALINE_EXPORT VcTriSet : public VcObject {
public:
    unsigned int linkedCount = 0; // all ones in an indexed set
    VcTriangle* linkedTriangles = nullptr;
    unsigned int collectedCount = 0; // vertices merged so far; the next one's index
    unsigned char matched = 0;       // 1 once IsSame found a shared triangle
    uint32_t attribute = 0;          // carried from a set to the sets made from it
    float transparency = 0.0f;
    unsigned int triangleCount = 0;
    unsigned int vertexCount = 0;

    // The indexed layout's arrays (empty when the set has none).
    std::vector<VcPoint3D> faceNormals;
    std::vector<int> corners; // three per triangle
    std::vector<unsigned char> marks;
    std::vector<VcPoint3D> positions;
    std::vector<VcPoint3D> vertexNormals;

    // triangles[i], vertices[i]: one triangle or vertex of the arrays; true
    // when the set has the array.
    class Triangles {
    public:
        explicit Triangles(VcTriSet* set) : set_(set) {}
        VcTriangleRef operator[](size_t i) const {
            return {set_->faceNormals[i], *reinterpret_cast<int(*)[3]>(&set_->corners[3 * i]),
                    set_->marks[i], unsigned(i)};
        }
        explicit operator bool() const { return !set_->faceNormals.empty(); }

    private:
        VcTriSet* set_;
    };
    class Vertices {
    public:
        explicit Vertices(VcTriSet* set) : set_(set) {}
        VcVertexRef operator[](size_t i) const {
            return {set_->positions[i], set_->vertexNormals[i], int(i)};
        }
        explicit operator bool() const { return !set_->positions.empty(); }

    private:
        VcTriSet* set_;
    };
    Triangles triangles{this};
    Vertices vertices{this};

    float* packedVertices = nullptr;       // dvm form: normal xyz, position xyz per vertex
    unsigned int* packedIndices = nullptr; // dvm form: three corners per triangle
    VcAvlTree<VcVtx> vertexTree;

    // Empty set (the dvm reader's temporary).
    VcTriSet();
    // Linked set of n triangles.
    explicit VcTriSet(unsigned n);
    // kind 0: indexed set of n triangles whose vertices are merged in the
    // tree; kind 1: as VcTriSet(n); any other kind: empty set.
    VcTriSet(unsigned n, short& kind, short unused);
    // Indexed set of nTri triangles and nVtx vertices.
    VcTriSet(unsigned nTri, unsigned nVtx);
    ~VcTriSet() override;
    VcTriSet(const VcTriSet&) = delete;
    VcTriSet& operator=(const VcTriSet&) = delete;

    // The indexed arrays made nTri triangles and nVtx vertices, all zero (the
    // counts follow; an array of count 0 is none).
    void SizeIndexed(unsigned nTri, unsigned nVtx);
    void SizeTriangles(unsigned nTri);
    void SizeVertices(unsigned nVtx);
    // The indexed arrays from a reader's own: the positions and three corners
    // per triangle taken over, normals and marks zero.
    void TakeIndexed(std::vector<VcPoint3D>&& points, std::vector<int>&& cornerIndexes);

    // The adders return 0, or -1 and change nothing when t, k (0 to 2) or the
    // vertex number do not fit the arrays of the set's layout. t and k are
    // inputs only.
    //
    // kind 1: corner k of linked triangle t becomes the merged vertex at p
    // (snapped). Any other kind: vertex 3t + k of the indexed arrays gets p as
    // it is and becomes corner k of triangle t.
    short VertexAdd(int& t, int& k, VcPoint3D p, short kind);
    // Corner k of indexed triangle t becomes the merged vertex at p (snapped);
    // a vertex met again keeps its first normal.
    short FirmVertexAdd(int& t, int& k, VcPoint3D p, VcPoint3D n);
    short FirmVertexAdd(int& t, int& k, VcPoint3D p);
    // The same without snapping.
    short FirmVertexAdd(int& t, int& k, double x, double y, double z, double nx, double ny,
                        double nz);
    // Linked triangle t from p[0..2], and indexed triangle t from p[0..2] with
    // corner normals n[0..2] (zero when n is null). The caller's points are
    // left snapped.
    short TriAdd(int& t, VcPoint3D* p);
    short FirmTriAdd(int& t, VcPoint3D* p, VcPoint3D* n);
    // Normal of linked triangle t: n made unit in place (VcPoint3D::UnitVec).
    short NormalAdd(int& t, VcPoint3D& n);

    // Face normals, counter-clockwise, of the indexed triangles (layout 1) or
    // of the linked ones (any other value). Triangles whose corners are
    // missing keep their normal.
    void CalcFaceNormal(short layout);
    // Vertex normals of the indexed layout: the unit mean of the face normals
    // of the triangles using the vertex; zero for a vertex no triangle uses.
    void CalcVtxNormal();
    void SetTransparency(double& t) { transparency = float(t); }

    // Position of key in the ascending array sorted[0..n-1], or all ones.
    static unsigned findIndex(unsigned* sorted, unsigned n, unsigned key);
    // Union of the groups of triangles a and b. joined[x] is 0 when x
    // represents its group (always its smallest triangle), else parent[x] is
    // nearer to the representative; groups loses 1 per union.
    static void joinTriangles(unsigned a, unsigned b, unsigned* parent, int* joined,
                              unsigned& groups);

    // Moves the vertex array by m (normals, the tree and the packed arrays
    // are left); returns 0.
    virtual short Transform(VcTMat& m);
    // Marks the triangles the two sets share (the same three corners within
    // 1e-7, in any order): both 3 and both sets matched. Every triangle of
    // this set not yet matched ends 2 or 3; triangles of other examined
    // without a match end 1. tol and flag are not read; returns 1.
    int32_t IsSame(VcTriSet* other, double tol, unsigned char flag);

    // The packed arrays from the indexed arrays: 0, or -1 (packed arrays left
    // missing) when the set has no triangle or vertex array or a corner index
    // outside the vertex array.
    short TransToDVM();
    // Writes the set's chunk (little-endian): vertex count, triangle count
    // (32-bit), 24 bytes per vertex, 12 per triangle. The packed arrays are
    // rebuilt from the indexed arrays first, so they always show the current
    // vertices; a set that holds only a read chunk writes that chunk; a set
    // without triangles and vertices writes its two zero counts. -1, with
    // nothing written, when the counts name arrays the set does not hold, and
    // -1 when the stream fails; else 0.
    short ExportToDVM(std::ostream& f);
    // Reads one chunk into the packed arrays and the two counts. The chunk is
    // refused (-1, the set unchanged and the stream put back where the chunk
    // began when it can seek) when it is cut short, when its counts claim
    // more bytes than the stream holds, when a corner index lies outside the
    // vertex count, or when the set already holds triangle or vertex arrays.
    short LoadDVM(std::istream& f);

private:
    // The tree's node of the vertex at record's position: an existing one in
    // the same grid cell or, within the tolerance, in a neighbouring cell
    // (marked inserted = 0; the caller releases record), else a new node
    // holding record (inserted = 1).
    VcAvlTree<VcVtx>::Node* MergeVertex(VcVtx* record);
    short MergeLinked(int t, int k, const VcPoint3D& p);
    short MergeIndexed(int t, int k, const VcPoint3D& p, const VcPoint3D& n);
    bool FitsLinked(int t, int k) const;
    bool FitsIndexed(int t, int k) const;
    // The three corner positions of indexed triangle t, or false when a
    // corner index lies outside the vertex array.
    bool Corners(unsigned t, VcPoint3D* out) const;
    void ReleasePacked();
};
