// Polygon and poly-face meshes: records, drawing in both views, picks,
// vertex normals and terrain heights.
#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "pnstore/PnEntityForms.h"
#include "PnSurfGL.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeLine.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PsFace.h"
#include "pnstore/PsPolyMesh.h"

namespace {

// Does not return. Read and PsPolyFace::Serialize hold what they have built in owning pointers
// when they call this, so the exception frees it.
[[noreturn]] void Refuse(const std::string& why) {
    throw PnArchiveException(PnArchiveException::badData, "mesh record: " + why);
}

bool GLDraws(short colour) {
    return gvDisplay.m_bGLActive && colour != -5;
}

} // namespace

// ---- faces ------------------------------------------------------------------------

PsPolyFace::~PsPolyFace() {
    // The face owns its numbers, which must have come from new[].
    delete[] m_pNumbers;
}

// The copy gets its own array, so either face can be deleted first. A face without numbers gives a
// newly made one, and the caller owns the result.
PsPolyFace* PsPolyFace::Copy() const {
    auto* f = new PsPolyFace;
    if (m_nCount > 0 && m_pNumbers) {
        f->m_pNumbers = new std::int32_t[static_cast<std::size_t>(m_nCount)];
        std::copy(m_pNumbers, m_pNumbers + m_nCount, f->m_pNumbers);
        f->m_nCount = m_nCount;
    }
    return f;
}

// Takes over the array. The old one is deleted first, so passing the face its own current array
// would leave it holding freed memory. A null array forces the count to 0, which keeps loops up to
// m_nCount from reading through null.
void PsPolyFace::SetNumbers(std::int32_t count, std::int32_t* numbers) {
    delete[] m_pNumbers;
    m_pNumbers = numbers;
    m_nCount = numbers ? count : 0;
}

void PsPolyFace::Serialize(PnArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nCount;
        for (std::int32_t i = 0; i < m_nCount; ++i)
            ar << m_pNumbers[i];
        return;
    }
    std::int32_t n = 0;
    ar >> n;
    // The range is tested before the cast below, where a negative count would turn into a huge
    // one, and before memory is asked for.
    if (n < 0 || n > PsPolyMesh::kMaxFaceCorners)
        Refuse("a face of " + std::to_string(n) + " corners");
    ar.CheckCount(static_cast<std::uint64_t>(n), 4, "mesh face corners");
    // The numbers stay in a local owner until the last is read. If reading throws, they are freed
    // and the face keeps its old list. A count of 0 allocates nothing.
    std::unique_ptr<std::int32_t[]> numbers(n ? new std::int32_t[static_cast<std::size_t>(n)]
                                              : nullptr);
    for (std::int32_t i = 0; i < n; ++i)
        ar >> numbers[static_cast<std::size_t>(i)];
    SetNumbers(n, numbers.release());
}

// A face holds no points, so there is no z to decide on and both record kinds share one layout.
void PsPolyFace::MdbSerialize(PnMdbFiler* filer) {
    Serialize(*filer);
}

// ---- the mesh record --------------------------------------------------------------

PsPolyMesh::~PsPolyMesh() {
    FreeData();
}

// Also the first step of SetData and Read. Pointers and counts are reset together, so a second
// call, or the destructor after a failed Read, finds nothing left to free.
void PsPolyMesh::FreeData() {
    delete[] m_pVertices;
    m_pVertices = nullptr;
    m_nVertices = 0;
    // Each face is a separate object and must go before the array that points to it. Null entries
    // are allowed.
    for (std::int32_t i = 0; i < m_nFaces && m_pFaces; ++i)
        delete m_pFaces[i];
    delete[] m_pFaces;
    m_pFaces = nullptr;
    m_nFaces = 0;
}

// Takes over both arrays and the faces in them. The old data is freed first, so the mesh's own
// current arrays must not be passed back in. A null array sets its count to 0.
void PsPolyMesh::SetData(std::int32_t vertices, PnGePoint* points, std::int32_t faces,
                         PsPolyFace** list) {
    FreeData();
    m_pVertices = points;
    m_nVertices = points ? vertices : 0;
    m_pFaces = list;
    m_nFaces = list ? faces : 0;
}

PsSurf* PsPolyMesh::Copy() const {
    auto* m = new PsPolyMesh;
    std::copy(m_words, m_words + 3, m->m_words);
    m->m_nM = m_nM;
    m->m_nN = m_nN;
    m->m_nFlags = m_nFlags;
    m->m_bMClosed = m_bMClosed;
    m->m_bNClosed = m_bNClosed;
    PnGePoint* v = nullptr;
    if (m_nVertices > 0 && m_pVertices) {
        v = new PnGePoint[static_cast<std::size_t>(m_nVertices)];
        std::copy(m_pVertices, m_pVertices + m_nVertices, v);
    }
    PsPolyFace** f = nullptr;
    if (m_nFaces > 0 && m_pFaces) {
        f = new PsPolyFace*[static_cast<std::size_t>(m_nFaces)]();
        // A null entry becomes an empty face in the copy, so face indexes stay the same.
        for (std::int32_t i = 0; i < m_nFaces; ++i)
            f[i] = m_pFaces[i] ? m_pFaces[i]->Copy() : new PsPolyFace;
    }
    m->SetData(m_nVertices, v, m_nFaces, f);
    return m;
}

// Turns a face's number into an index into m_pVertices. Numbers count from 1 and the sign only
// marks edge visibility, so 3 and -3 both give 2. With 4 vertices, 5 gives -1, as 0 does. Callers
// must test for -1 before indexing.
int PsPolyMesh::VertexOf(std::int32_t number) const {
    // INT_MIN has no positive counterpart, so negating it below would overflow.
    if (number == 0 || number == INT_MIN)
        return -1;
    const std::int32_t v = (number < 0 ? -number : number) - 1;
    return v < m_nVertices && m_pVertices ? v : -1;
}

// Must hold before grid points are fetched with At. A 3 x 4 grid needs at least 12 vertices; more
// are accepted. A mesh without vertices fails through the null test, whatever its M and N say.
bool PsPolyMesh::GridComplete() const {
    return m_nM > 0 && m_nN > 0 && m_pVertices &&
           static_cast<long>(m_nM) * m_nN <= static_cast<long>(m_nVertices);
}

void PsPolyMesh::Write(PnArchive& ar, bool mdb) const {
    const bool withZ = mdb || pnent::WithZ();
    // Read takes these eight values in this order as w[0] to w[7]; a change here needs the same
    // change there.
    ar << m_words[0] << m_words[1] << m_words[2] << m_nM << m_nN << m_nFlags << m_bMClosed
       << m_bNClosed;
    ar << m_nVertices;
    for (std::int32_t i = 0; i < m_nVertices; ++i)
        pnent::WritePoint(ar, m_pVertices[i], withZ);
    ar << m_nFaces;
    for (std::int32_t i = 0; i < m_nFaces; ++i) {
        if (m_pFaces[i]) {
            m_pFaces[i]->Serialize(ar);
        } else {
            // A null face is written as a face of 0 corners, so the number of faces still matches
            // the count before them. It comes back as an empty face and not as null.
            ar << static_cast<std::int32_t>(0);
        }
    }
}

void PsPolyMesh::Read(PnArchive& ar, bool mdb) {
    // A damaged record leaves the mesh empty.
    FreeData();
    // Must give the same answer as it did in Write, or each vertex would be read with the wrong
    // length.
    const bool withZ = mdb || pnent::WithZ();
    // Everything is read into locals and moved into the mesh at the end. After a failure vertices
    // and faces are gone but M, N and the flags keep their old values; GridComplete is then false,
    // because there are no vertices.
    std::int16_t w[8] = {};
    for (std::int16_t& x : w)
        ar >> x;
    std::int32_t nv = 0;
    ar >> nv;
    if (nv < 0)
        Refuse("a vertex count of " + std::to_string(nv));
    // A vertex takes 24 bytes with z and 16 without. The count is checked before the array is
    // allocated from it.
    ar.CheckCount(static_cast<std::uint64_t>(nv), withZ ? 24 : 16, "mesh vertices");
    std::unique_ptr<PnGePoint[]> v(nv ? new PnGePoint[static_cast<std::size_t>(nv)] : nullptr);
    for (std::int32_t i = 0; i < nv; ++i)
        pnent::ReadPoint(ar, v[static_cast<std::size_t>(i)], withZ, "mesh vertex");
    std::int32_t nf = 0;
    ar >> nf;
    if (nf < 0)
        Refuse("a face count of " + std::to_string(nf));
    // 4 bytes is the smallest a face can take: its corner count with no corners after it.
    ar.CheckCount(static_cast<std::uint64_t>(nf), 4, "mesh faces");
    std::vector<std::unique_ptr<PsPolyFace>> faces(static_cast<std::size_t>(nf));
    for (auto& f : faces) {
        f = std::make_unique<PsPolyFace>();
        f->Serialize(ar);
        // Numbers name vertices of this record (0 names none and is passed
        // over); beyond the count they would read outside it.
        for (std::int32_t k = 0; k < f->m_nCount; ++k) {
            const std::int32_t n = f->m_pNumbers[k];
            // INT_MIN is tested first because std::abs cannot represent its positive value. The
            // sign is otherwise ignored: with 8 vertices, -8 is accepted and -9 refused.
            if (n == INT_MIN || std::abs(n) > nv)
                Refuse("a face names vertex " + std::to_string(n) + " of " + std::to_string(nv));
        }
    }
    // M and N are held to the vertex count only for a polygon mesh, where they address the points:
    // 3 x 4 on 11 vertices is refused. For other meshes they are kept as read.
    const bool grid = (w[5] & kPolygonMesh) != 0;
    if (grid && (w[3] < 0 || w[4] < 0 || static_cast<long>(w[3]) * w[4] > nv))
        Refuse("a grid of " + std::to_string(w[3]) + " x " + std::to_string(w[4]) + " on " +
               std::to_string(nv) + " vertices");
    // The whole record has been read and checked by now, so nothing below can refuse it.
    std::copy(w, w + 3, m_words);
    m_nM = w[3];
    m_nN = w[4];
    m_nFlags = w[5];
    m_bMClosed = w[6];
    m_bNClosed = w[7];
    PsPolyFace** list = nullptr;
    if (nf) {
        // The pointer array is allocated before the first release, so the faces still have their
        // owners if that allocation throws.
        list = new PsPolyFace*[static_cast<std::size_t>(nf)];
        for (std::size_t i = 0; i < faces.size(); ++i)
            list[i] = faces[i].release();
    }
    SetData(nv, v.release(), nf, list);
}

void PsPolyMesh::Serialize(PnArchive& ar) {
    if (ar.IsStoring())
        Write(ar, false);
    else
        Read(ar, false);
}

void PsPolyMesh::MdbSerialize(PnMdbFiler* filer) {
    if (filer->IsStoring())
        Write(*filer, true);
    else
        Read(*filer, true);
}

// Returns a copy in view coordinates, leaving the mesh as it is. Order and count are kept, so
// indexes from VertexOf and At fit the result too. A mesh without vertices gives an empty vector.
std::vector<PnGePoint> PsPolyMesh::Placed(const PnGL* gl) const {
    std::vector<PnGePoint> v(m_pVertices, m_pVertices + (m_pVertices ? m_nVertices : 0));
    if (gl && (gl->m_nFlag & PnGL::kMatrixOn))
        for (PnGePoint& p : v)
            p = gl->m_matrix * p;
    return v;
}

namespace {

// The rows, then the columns, of a polygon mesh as OpenGL line strips.
void GridStrips(const PsPolyMesh& m, const PnGePoint* v, bool flat) {
    pnsurf::GLOut& out = pnsurf::Out();
    // The caller must have checked GridComplete. A 3 x 4 mesh gives 3 strips of 4 points here and
    // 4 strips of 3 below. Closing in N repeats the first point of each row, and closing in M the
    // first of each column.
    for (int i = 0; i < m.m_nM; ++i) {
        out.Begin(GL_LINE_STRIP);
        for (int j = 0; j < m.m_nN; ++j)
            out.Vertex(m.At(v, i, j), flat);
        if (m.m_bNClosed)
            out.Vertex(m.At(v, i, 0), flat);
        out.End();
    }
    for (int j = 0; j < m.m_nN; ++j) {
        out.Begin(GL_LINE_STRIP);
        for (int i = 0; i < m.m_nM; ++i)
            out.Vertex(m.At(v, i, j), flat);
        if (m.m_bMClosed)
            out.Vertex(m.At(v, 0, j), flat);
        out.End();
    }
}

// Every visible edge of the faces: from a corner with a positive number to
// the next corner.
template <class Edge> void VisibleEdges(const PsPolyMesh& m, Edge edge) {
    for (std::int32_t f = 0; f < m.m_nFaces; ++f) {
        const PsPolyFace* face = m.m_pFaces[f];
        if (!face)
            continue;
        const std::int32_t n = face->m_nCount;
        for (std::int32_t k = 0; k < n; ++k) {
            // The sign of the starting corner alone decides. Numbers {1, -2, 3} give the edges 0-1
            // and 2-0, and the edge from vertex 1 to 2 stays hidden.
            if (face->m_pNumbers[k] <= 0)
                continue;
            const int a = m.VertexOf(face->m_pNumbers[k]);
            // The remainder joins the last corner to the first. If the next number is 0, the edge
            // is dropped; it is not carried on to the corner after that.
            const int b = m.VertexOf(face->m_pNumbers[(k + 1) % n]);
            if (a >= 0 && b >= 0)
                edge(a, b);
        }
    }
}

} // namespace

short PsPolyMesh::Draw3D(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width,
                         double scale, double, const PnGeVector&) {
    if (!gl)
        return 0;
    gl->SetGLAttrib(colour, ltype, width, scale);
    const std::vector<PnGePoint> v = Placed(gl);
    const short mode = pnsurf::RenderMode(*gl);
    const bool shaded = mode == 3;
    if (IsPolygonMesh()) {
        // An incomplete grid draws nothing but still returns 1; 0 is kept for a missing gl.
        if (!GridComplete())
            return 1;
        if (mode == 1) {
            GridStrips(*this, v.data(), false);
            return 1;
        }
        const pnsurf::ShadedLighting light(*gl, shaded);
        const int M = m_nM;
        const int N = m_nN;
        const auto quad = [&](int i0, int j0, int i1, int j1, int i2, int j2, int i3, int j3) {
            const PnGePoint q[4] = {At(v.data(), i0, j0), At(v.data(), i1, j1),
                                    At(v.data(), i2, j2), At(v.data(), i3, j3)};
            pnsurf::Polygon(q, 4, shaded);
        };
        // One quad per cell, with the closing cells after it. An open 3 x 4 mesh has 2 x 3 = 6
        // quads; closing N adds 2, closing M adds 3, and closing both adds one more for the corner
        // where the seams meet, 12 in all.
        for (int i = 0; i + 1 < M; ++i) {
            for (int j = 0; j + 1 < N; ++j)
                quad(i, j, i, j + 1, i + 1, j + 1, i + 1, j);
            if (m_bNClosed)
                quad(i, N - 1, i, 0, i + 1, 0, i + 1, N - 1);
        }
        if (m_bMClosed) {
            // The seam from the last row back to row 0 lists its corners in the same turn as the
            // inner cells, with row 0 in the place of i + 1. Another order would flip the normals
            // along the seam.
            for (int j = 1; j < N; ++j)
                quad(M - 1, j - 1, M - 1, j, 0, j, 0, j - 1);
            if (m_bNClosed)
                quad(M - 1, N - 1, M - 1, 0, 0, 0, 0, N - 1);
        }
        return 1;
    }
    pnsurf::GLOut& out = pnsurf::Out();
    if (mode == 1) {
        VisibleEdges(*this, [&](int a, int b) {
            out.Begin(GL_LINES);
            out.Vertex(v[static_cast<std::size_t>(a)], false);
            out.Vertex(v[static_cast<std::size_t>(b)], false);
            out.End();
        });
        return 1;
    }
    const pnsurf::ShadedLighting light(*gl, shaded);
    std::vector<PnGeVector> normals;
    if (shaded) {
        // One normal per vertex, shared by the faces around it, which makes the shading run
        // smoothly across edges. They are computed from the placed points, so they fit the
        // coordinates that are drawn.
        normals.assign(v.size(), PnGeVector(0.0, 0.0, 0.0));
        GfMeshVertexNormals(normals.data(), this, v.data());
    }
    for (std::int32_t f = 0; f < m_nFaces; ++f) {
        const PsPolyFace* face = m_pFaces[f];
        if (!face || face->m_nCount == 0)
            continue;
        out.Begin(GL_POLYGON);
        for (std::int32_t k = 0; k < face->m_nCount; ++k) {
            // The sign is ignored here, so hidden edges do not affect filled faces. A number that
            // names no vertex is left out and the polygon closes over the rest.
            const int a = VertexOf(face->m_pNumbers[k]);
            if (a < 0)
                continue;
            // OpenGL gives a vertex the normal current at that moment, so the normal has to be
            // sent first.
            if (shaded)
                out.Normal(normals[static_cast<std::size_t>(a)]);
            out.Vertex(v[static_cast<std::size_t>(a)], false);
        }
        out.End();
    }
    return 1;
}

short PsPolyMesh::Draw(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width,
                       double scale, long) {
    if (!gl)
        return 0;
    const std::vector<PnGePoint> v = Placed(gl);
    if (GLDraws(colour)) {
        gl->SetGLAttrib(colour, ltype, width, scale);
        if (IsPolygonMesh()) {
            if (GridComplete())
                GridStrips(*this, v.data(), true);
            return 1;
        }
        pnsurf::GLOut& out = pnsurf::Out();
        VisibleEdges(*this, [&](int a, int b) {
            out.Begin(GL_LINES);
            out.Vertex(v[static_cast<std::size_t>(a)], true);
            out.Vertex(v[static_cast<std::size_t>(b)], true);
            out.End();
        });
        return 1;
    }
    dvp::DvPen* old = gl->GetPen(colour, 0.0, dvp::DV_PS_SOLID);
    if (IsPolygonMesh()) {
        // An incomplete grid is skipped inside the pen's scope, without a return, so that FreePen
        // below is still reached.
        if (GridComplete()) {
            std::vector<PnGePoint> run;
            // Long enough for the longer direction plus the closing point, so the buffer does not
            // grow while rows and columns reuse it.
            run.reserve(static_cast<std::size_t>(std::max(m_nM, m_nN)) + 1);
            for (int i = 0; i < m_nM; ++i) {
                run.clear();
                for (int j = 0; j < m_nN; ++j)
                    run.push_back(At(v.data(), i, j));
                if (m_bNClosed)
                    run.push_back(At(v.data(), i, 0));
                GfDrawOpenPolyline(gl, run.data(), static_cast<int>(run.size()), colour);
            }
            for (int j = 0; j < m_nN; ++j) {
                run.clear();
                for (int i = 0; i < m_nM; ++i)
                    run.push_back(At(v.data(), i, j));
                if (m_bMClosed)
                    run.push_back(At(v.data(), 0, j));
                GfDrawOpenPolyline(gl, run.data(), static_cast<int>(run.size()), colour);
            }
        }
    } else {
        VisibleEdges(*this, [&](int a, int b) {
            GfDrawClippedSegment(gl,
                                 PnGeLine(v[static_cast<std::size_t>(a)],
                                          v[static_cast<std::size_t>(b)], kPeSegment),
                                 colour);
        });
    }
    // Gives back what GetPen returned; the drawing above must not leave the function before this.
    gl->FreePen(old);
    return 1;
}

void PsPolyMesh::Xform(const PnGeMatrix& m) {
    for (std::int32_t i = 0; i < m_nVertices; ++i)
        m_pVertices[i] = m * m_pVertices[i];
}

// Tests the stored vertices, without the view matrix. Only edges count as hits, so a point in the
// middle of a face is missed. The first hit ends the search.
short PsPolyMesh::IsOn(const PnGePoint& p, double tol, double, const PnGeVector&) {
    const auto on = [&](const PnGePoint& a, const PnGePoint& b) {
        return PnGeLine(a, b, kPeSegment).IsOn(p, tol) != 0;
    };
    const PnGePoint* v = m_pVertices;
    if (IsPolygonMesh()) {
        if (!GridComplete())
            return 0;
        for (int i = 0; i < m_nM; ++i) {
            for (int j = 1; j < m_nN; ++j)
                if (on(At(v, i, j - 1), At(v, i, j)))
                    return 1;
            // The closing edge runs from the last point of the row back to its first and exists
            // only on a mesh closed in N.
            if (m_bNClosed && on(At(v, i, m_nN - 1), At(v, i, 0)))
                return 1;
        }
        for (int j = 0; j < m_nN; ++j) {
            for (int i = 1; i < m_nM; ++i)
                if (on(At(v, i - 1, j), At(v, i, j)))
                    return 1;
            if (m_bMClosed && on(At(v, m_nM - 1, j), At(v, 0, j)))
                return 1;
        }
        return 0;
    }
    for (std::int32_t f = 0; f < m_nFaces; ++f) {
        const PsPolyFace* face = m_pFaces[f];
        if (!face)
            continue;
        const std::int32_t n = face->m_nCount;
        for (std::int32_t k = 0; k < n; ++k) {
            // Unlike VisibleEdges this does not look at the sign, so hidden edges can be picked
            // too.
            const int a = VertexOf(face->m_pNumbers[k]);
            const int b = VertexOf(face->m_pNumbers[(k + 1) % n]);
            // Indexes of 0 or more also mean that v is not null, since VertexOf returns -1 on a
            // mesh without vertices.
            if (a >= 0 && b >= 0 && on(v[a], v[b]))
                return 1;
        }
    }
    return 0;
}

// Meshes are not picked by a window. The caller should go by the returned 0, and finds *stretch
// cleared.
int PsPolyMesh::RectPick(int, PnGePoint&, PnGePoint&, PnGePoint&, int&, unsigned short** stretch) {
    if (stretch)
        *stretch = nullptr;
    return 0;
}

void PsPolyMesh::GetMBox(PnGePoint& min, PnGePoint& max) {
    // Starts from the empty box and widens it by each vertex. A mesh without vertices therefore
    // returns the empty box itself, which callers must be ready for.
    min = GfEmptyBoxMin();
    max = GfEmptyBoxMax();
    for (std::int32_t i = 0; i < m_nVertices; ++i)
        GfWidenBox(min, max, m_pVertices[i]);
}

// Searches the vertices in order and reports the first within tol by its index from 0, not by the
// number faces use. Vertices that no face names are found as well.
short PsPolyMesh::SnapVertex(PnGePoint& p, int& index, PnGePoint& snapped, double tol) {
    for (std::int32_t i = 0; i < m_nVertices; ++i) {
        if (m_pVertices[i].IsEqualTo(p, tol)) {
            snapped = m_pVertices[i];
            index = i;
            return 1;
        }
    }
    return 0;
}

// Finds the triangle that contains p in plan and puts the height of its plane at that place into
// z. The z of p has no influence on the height. When 0 is returned, z is unchanged.
short PsPolyMesh::CalcTinHeight(PnGePoint p, double& z) const {
    const auto flat = [](const PnGeVector& d) { return PnGeVector(d.x, d.y, 0.0); };
    // The plan distance from p to the line u-w, times the edge's length:
    // twice the area of the triangle p, u, w.
    const auto weight = [&](const PnGePoint& u, const PnGePoint& w) {
        return (flat(p - u) ^ flat(w - u)).Length();
    };
    for (std::int32_t f = 0; f < m_nFaces; ++f) {
        const PsPolyFace* face = m_pFaces[f];
        // The search covers triangles only: the first null face, or face with another corner
        // count, ends it with 0. Triangles before that one have already been tried.
        if (!face || face->m_nCount != 3)
            return 0;
        const int ia = VertexOf(face->m_pNumbers[0]);
        const int ib = VertexOf(face->m_pNumbers[1]);
        const int ic = VertexOf(face->m_pNumbers[2]);
        if (ia < 0 || ib < 0 || ic < 0)
            continue;
        const PnGePoint t[3] = {m_pVertices[ia], m_pVertices[ib], m_pVertices[ic]};
        const PnGePoint &A = t[0], &B = t[1], &C = t[2];
        // A cheap test on the plan extents that spares most faces the polygon test.
        if (p.x < std::min({A.x, B.x, C.x}) || p.x > std::max({A.x, B.x, C.x}) ||
            p.y < std::min({A.y, B.y, C.y}) || p.y > std::max({A.y, B.y, C.y}))
            continue;
        if (!GfIsPointInPolygon(p, 3, t))
            continue;
        // Each corner weighs by the area opposite it: the height on the
        // plane of the triangle (plain distances lean towards short edges).
        const double wAB = weight(A, B);
        const double wBC = weight(B, C);
        const double wCA = weight(C, A);
        // For a point inside, the three weights add up to twice the area of the triangle in plan.
        // The test below is written as a negation so that a sum that is not a number is passed
        // over too.
        const double sum = wAB + wBC + wCA;
        // A triangle flat in the plan has no height of its own.
        if (!(sum > 0.0))
            continue;
        // Each weight goes with the corner its edge does not touch. For A (0,0,10), B (4,0,20), C
        // (0,4,30) and p (1,1), the weights AB, BC, CA are 4, 8, 4, and z is (4*30 + 8*10 + 4*20)
        // / 16 = 17.5.
        z = (wAB * C.z + wBC * A.z + wCA * B.z) / sum;
        return 1;
    }
    return 0;
}

// Fills normals with one entry for each vertex of the mesh, so that array and v must both hold
// m_nVertices elements. The points come from the caller so that placed ones can be used, as Draw3D
// does.
void GfMeshVertexNormals(PnGeVector* normals, const PsPolyMesh* mesh, const PnGePoint* v) {
    if (!normals || !mesh || !v)
        return;
    const std::size_t n = static_cast<std::size_t>(std::max(mesh->m_nVertices, 0));
    std::vector<PnGeVector> sum(n, PnGeVector(0.0, 0.0, 0.0));
    std::vector<int> uses(n, 0);
    for (std::int32_t f = 0; f < mesh->m_nFaces; ++f) {
        const PsPolyFace* face = mesh->m_pFaces[f];
        if (!face || face->m_nCount < 3)
            continue;
        // The face's direction is taken at its first corner, from the edges to the second and the
        // last. First (0,0), second (1,0), last (0,1) gives +z, so a face that runs
        // counter-clockwise seen from above points up. If one of the three names no vertex, the
        // face adds nothing.
        const int first = mesh->VertexOf(face->m_pNumbers[0]);
        const int second = mesh->VertexOf(face->m_pNumbers[1]);
        const int last = mesh->VertexOf(face->m_pNumbers[face->m_nCount - 1]);
        if (first < 0 || second < 0 || last < 0)
            continue;
        // Not unit length: larger faces weigh more.
        const PnGeVector normal = PnGeVector(v[first] - v[last]) ^ PnGeVector(v[second] - v[first]);
        // The face's normal is added to each corner it names, not just to the three it was
        // computed from.
        for (std::int32_t k = 0; k < face->m_nCount; ++k) {
            const int a = mesh->VertexOf(face->m_pNumbers[k]);
            if (a < 0)
                continue;
            sum[static_cast<std::size_t>(a)] = sum[static_cast<std::size_t>(a)] + normal;
            ++uses[static_cast<std::size_t>(a)];
        }
    }
    // Dividing by the number of uses changes only the length, which Normal then sets. A vertex
    // used by no face gets a zero vector, which also avoids dividing by 0.
    for (std::size_t i = 0; i < n; ++i)
        normals[i] =
            uses[i] ? (sum[i] / static_cast<double>(uses[i])).Normal() : PnGeVector(0.0, 0.0, 0.0);
}
