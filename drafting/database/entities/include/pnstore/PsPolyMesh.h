#pragma once
#include "PnEntitiesLayer.h"
// The mesh record (surface kind 20): an M x N polygon mesh whose rows and
// columns may close, or a poly-face mesh whose faces name their corners by
// vertex number (from 1; a negative number hides the edge from that
// corner). The B-spline library's terrains are poly-face meshes of
// triangles, whose height at a point the mesh answers. Vertex numbers come
// from files: every use checks them against the vertex count.
#include <cstdint>
#include <vector>

#include "pnstore/PsSurf.h"

class PNSTORE_EXPORT PsPolyFace {
public:
    PsPolyFace() = default;
    ~PsPolyFace();
    PsPolyFace(const PsPolyFace&) = delete;
    PsPolyFace& operator=(const PsPolyFace&) = delete;

    PsPolyFace* Copy() const;
    // Count i32, then the numbers i32 each.
    void Serialize(PnArchive& ar);
    void MdbSerialize(PnMdbFiler* filer);
    // Takes the numbers (new[]) as its own.
    void SetNumbers(std::int32_t count, std::int32_t* numbers);

    std::int32_t m_nCount = 0;
    std::int32_t* m_pNumbers = nullptr;
};

class PNSTORE_EXPORT PsPolyMesh : public PsSurf {
public:
    static constexpr std::int16_t kPolygonMesh = 0x10;
    // Most corners of one face a record may name: beyond it the file is
    // damaged.
    static constexpr std::int32_t kMaxFaceCorners = 1 << 16;

    PsPolyMesh() = default;
    ~PsPolyMesh() override;

    PsSurf* Copy() const override;
    // Eight words, vertices (z in a 3D model), faces.
    void Serialize(PnArchive& ar) override;
    // The same with three f64 for every vertex.
    void MdbSerialize(PnMdbFiler* filer) override;
    short EntType() const override { return kPsPolyMesh; }
    short Draw3D(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width, double scale,
                 double thickness, const PnGeVector& extrusion) override;
    short Draw(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width, double scale,
               long entity) override;
    void Xform(const PnGeMatrix& m) override;
    short IsOn(const PnGePoint& p, double tol, double thickness,
               const PnGeVector& extrusion) override;
    short TwoPointPick(int, const PnGePoint&, const PnGePoint&, short&, double) override {
        return 0;
    }
    int RectPick(int, PnGePoint&, PnGePoint&, PnGePoint&, int&, unsigned short** stretch) override;
    short Stretch(short, const PnGeVector&, unsigned short*) override { return 0; }
    // Without vertices the box is the empty one (min above max).
    void GetMBox(PnGePoint& min, PnGePoint& max) override;
    short SnapVertex(PnGePoint& p, int& index, PnGePoint& snapped, double tol) override;

    void FreeData();
    // The height of a terrain of triangles at p: 1 found (z set), 0 not.
    short CalcTinHeight(PnGePoint p, double& z) const;

    bool IsPolygonMesh() const { return (m_nFlags & kPolygonMesh) != 0; }
    // Vertex (row, column) of a polygon mesh.
    const PnGePoint& At(const PnGePoint* v, int row, int col) const { return v[row * m_nN + col]; }
    // The vertex a face number names (0-based), or -1 when it names none.
    int VertexOf(std::int32_t number) const;
    // Takes vertices and faces (new[] arrays, faces from new) as its own;
    // the arrays held before are released.
    void SetData(std::int32_t vertices, PnGePoint* points, std::int32_t faces, PsPolyFace** list);
    // A polygon mesh whose M x N vertices are not all there is drawn as a
    // poly-face mesh would be: not at all.
    bool GridComplete() const;

    std::int16_t m_words[3] = {0, 0, 0};
    std::int16_t m_nM = 0;
    std::int16_t m_nN = 0;
    std::int16_t m_nFlags = kPolygonMesh;
    std::int16_t m_bMClosed = 0;
    std::int16_t m_bNClosed = 0;
    std::int32_t m_nVertices = 0;
    PnGePoint* m_pVertices = nullptr;
    std::int32_t m_nFaces = 0;
    PsPolyFace** m_pFaces = nullptr;

private:
    void Read(PnArchive& ar, bool mdb);
    void Write(PnArchive& ar, bool mdb) const;
    // The vertices as drawn: through the surface's matrix when it is on.
    std::vector<PnGePoint> Placed(const PnGL* gl) const;
};

// Vertex normals of a poly-face mesh from the vertex copies: the mean of
// the (not unit) normals of the faces at each vertex, made unit length; a
// vertex of no face keeps the zero vector. normals holds a vector for every
// vertex.
PNSTORE_EXPORT void GfMeshVertexNormals(PnGeVector* normals, const PsPolyMesh* mesh,
                                        const PnGePoint* vertices);
