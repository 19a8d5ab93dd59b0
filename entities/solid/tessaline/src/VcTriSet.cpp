#include "tessaline/VcTriSet.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <istream>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "dvplatform/DvBytes.h"

#include "TlMesh.h"
#include "tessaline/VcFacetUtil.h"

VcTriSet::VcTriSet() = default;

VcTriSet::VcTriSet(unsigned n) : linkedCount(n) {
    if (n)
        linkedTriangles = new VcTriangle[n];
}

VcTriSet::VcTriSet(unsigned n, short& kind, short) {
    if (kind == 0) {
        linkedCount = ~0u;
        SizeTriangles(n);
    } else if (kind == 1) {
        linkedCount = n;
        if (n)
            linkedTriangles = new VcTriangle[n];
    }
}

VcTriSet::VcTriSet(unsigned nTri, unsigned nVtx) : linkedCount(~0u) {
    SizeIndexed(nTri, nVtx);
}

VcTriSet::~VcTriSet() {
    delete[] linkedTriangles;
    ReleasePacked();
    vertexTree.DeleteRecords();
}

void VcTriSet::SizeTriangles(unsigned nTri) {
    faceNormals.assign(nTri, VcPoint3D());
    corners.assign(3 * size_t(nTri), 0);
    marks.assign(nTri, 0);
    triangleCount = nTri;
    if (!nTri) {
        faceNormals.shrink_to_fit();
        corners.shrink_to_fit();
        marks.shrink_to_fit();
    }
}

void VcTriSet::SizeVertices(unsigned nVtx) {
    positions.assign(nVtx, VcPoint3D());
    vertexNormals.assign(nVtx, VcPoint3D());
    vertexCount = nVtx;
    if (!nVtx) {
        positions.shrink_to_fit();
        vertexNormals.shrink_to_fit();
    }
}

void VcTriSet::SizeIndexed(unsigned nTri, unsigned nVtx) {
    SizeTriangles(nTri);
    SizeVertices(nVtx);
}

void VcTriSet::TakeIndexed(std::vector<VcPoint3D>&& points, std::vector<int>&& cornerIndexes) {
    const size_t nTri = cornerIndexes.size() / 3;
    cornerIndexes.resize(3 * nTri);
    corners = std::move(cornerIndexes);
    positions = std::move(points);
    faceNormals.assign(nTri, VcPoint3D());
    marks.assign(nTri, 0);
    vertexNormals.assign(positions.size(), VcPoint3D());
    triangleCount = unsigned(nTri);
    vertexCount = unsigned(positions.size());
}

void VcTriSet::ReleasePacked() {
    delete[] packedVertices;
    delete[] packedIndices;
    packedVertices = nullptr;
    packedIndices = nullptr;
}

bool VcTriSet::FitsLinked(int t, int k) const {
    return linkedTriangles && t >= 0 && unsigned(t) < linkedCount && k >= 0 && k < 3;
}

bool VcTriSet::FitsIndexed(int t, int k) const {
    return triangles && t >= 0 && unsigned(t) < triangleCount && k >= 0 && k < 3;
}

VcAvlTree<VcVtx>::Node* VcTriSet::MergeVertex(VcVtx* record) {
    if (auto* own = vertexTree.Find(*record)) {
        own->inserted = 0;
        return own;
    }
    // The tree holds one record per grid cell, but a position within the
    // tolerance of another may lie across a cell border (noise of a reader
    // pushes copies of one corner to both sides of a grid line): look in the
    // neighbouring cells before taking the position as new.
    // The tree orders cells by x, then y, then z: for each of the nine
    // neighbouring (x, y) columns the three z cells lie side by side, one
    // descent and a short walk away.
    const VcPoint3D& p = record->position;
    const VcPoint3D cell(VcVtx::SnapToGrid(p.x), VcVtx::SnapToGrid(p.y), VcVtx::SnapToGrid(p.z));
    VcAvlTree<VcVtx>::Node* best = nullptr;
    double bestDistance = 0.0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            VcPoint3D low(cell.x + dx * 1e-7, cell.y + dy * 1e-7, cell.z - 1e-7);
            VcPoint3D high(low.x, low.y, cell.z + 1e-7);
            VcVtx first(low), last(high);
            for (auto* near = vertexTree.LowerBound(first);
                 near && near->record->Compare(last) <= 0; near = vertexTree.Next(near)) {
                const VcPoint3D& q = near->record->position;
                if (!tl::WithinTolerance(p.x, q.x) || !tl::WithinTolerance(p.y, q.y) ||
                    !tl::WithinTolerance(p.z, q.z))
                    continue;
                const double distance = (q - p).GetLength();
                if (!best || distance < bestDistance) {
                    best = near;
                    bestDistance = distance;
                }
            }
        }
    if (best) {
        best->inserted = 0;
        return best;
    }
    return vertexTree.Insert(record);
}

short VcTriSet::MergeLinked(int t, int k, const VcPoint3D& p) {
    VcPoint3D position = p;
    VcVtx* record = new VcVtx(position);
    auto* node = MergeVertex(record);
    if (!node->inserted)
        delete record;
    else
        node->record->index = int(collectedCount++);
    linkedTriangles[t].vertex[k] = node->record;
    linkedTriangles[t].number = unsigned(t);
    return 0;
}

short VcTriSet::MergeIndexed(int t, int k, const VcPoint3D& p, const VcPoint3D& n) {
    VcPoint3D position = p;
    VcVtx* record = new VcVtx(position);
    record->normal = n;
    auto* node = MergeVertex(record);
    if (!node->inserted) {
        delete record;
        triangles[t].vertexIndex[k] = node->record->index;
    } else {
        record->index = int(collectedCount);
        triangles[t].vertexIndex[k] = int(collectedCount++);
    }
    return 0;
}

short VcTriSet::VertexAdd(int& t, int& k, VcPoint3D p, short kind) {
    if (kind == 1) {
        if (!FitsLinked(t, k))
            return -1;
        VcVtx::SnapToGrid(p);
        return MergeLinked(t, k, p);
    }
    if (!FitsIndexed(t, k) || !vertices)
        return -1;
    const unsigned long long v = 3ull * unsigned(t) + unsigned(k);
    if (v >= vertexCount)
        return -1;
    triangles[t].vertexIndex[k] = int(v);
    vertices[v].position = p;
    return 0;
}

short VcTriSet::FirmVertexAdd(int& t, int& k, VcPoint3D p, VcPoint3D n) {
    if (!FitsIndexed(t, k))
        return -1;
    VcVtx::SnapToGrid(p);
    return MergeIndexed(t, k, p, n);
}

short VcTriSet::FirmVertexAdd(int& t, int& k, VcPoint3D p) {
    return FirmVertexAdd(t, k, p, VcPoint3D());
}

short VcTriSet::FirmVertexAdd(int& t, int& k, double x, double y, double z, double nx, double ny,
                              double nz) {
    if (!FitsIndexed(t, k))
        return -1;
    return MergeIndexed(t, k, VcPoint3D(x, y, z), VcPoint3D(nx, ny, nz));
}

short VcTriSet::TriAdd(int& t, VcPoint3D* p) {
    if (!p || !FitsLinked(t, 0))
        return -1;
    for (int k = 0; k < 3; ++k) {
        VcVtx::SnapToGrid(p[k]);
        MergeLinked(t, k, p[k]);
    }
    return 0;
}

short VcTriSet::FirmTriAdd(int& t, VcPoint3D* p, VcPoint3D* n) {
    if (!p || !FitsIndexed(t, 0))
        return -1;
    for (int k = 0; k < 3; ++k) {
        VcVtx::SnapToGrid(p[k]);
        MergeIndexed(t, k, p[k], n ? n[k] : VcPoint3D());
    }
    return 0;
}

short VcTriSet::NormalAdd(int& t, VcPoint3D& n) {
    if (!FitsLinked(t, 0))
        return -1;
    n.UnitVec();
    linkedTriangles[t].normal = n;
    return 0;
}

bool VcTriSet::Corners(unsigned t, VcPoint3D* out) const {
    if (!vertices)
        return false;
    for (int k = 0; k < 3; ++k) {
        const int v = corners[3 * size_t(t) + size_t(k)];
        if (v < 0 || unsigned(v) >= vertexCount)
            return false;
        out[k] = positions[size_t(v)];
    }
    return true;
}

void VcTriSet::CalcFaceNormal(short layout) {
    if (layout == 1) {
        for (unsigned i = 0; triangles && i < triangleCount; ++i) {
            VcPoint3D p[3];
            if (Corners(i, p))
                VcFacetUtil::GetTriangleNormal(&p[0], &p[1], &p[2], &faceNormals[i]);
        }
        return;
    }
    for (unsigned i = 0; linkedTriangles && i < linkedCount; ++i) {
        VcVtx** v = linkedTriangles[i].vertex;
        if (v[0] && v[1] && v[2])
            VcFacetUtil::GetTriangleNormal(&v[0]->position, &v[1]->position, &v[2]->position,
                                           &linkedTriangles[i].normal);
    }
}

void VcTriSet::CalcVtxNormal() {
    if (!vertices || !triangles)
        return;
    // The sums build up in the normals themselves: a large mesh takes no
    // second array of them.
    std::vector<unsigned> uses(vertexCount, 0);
    std::fill(vertexNormals.begin(), vertexNormals.end(), VcPoint3D());
    for (unsigned i = 0; i < triangleCount; ++i) {
        VcPoint3D p[3];
        if (!Corners(i, p))
            continue;
        for (int k = 0; k < 3; ++k) {
            const int v = corners[3 * size_t(i) + size_t(k)];
            vertexNormals[size_t(v)] = vertexNormals[size_t(v)] + faceNormals[i];
            ++uses[size_t(v)];
        }
    }
    for (unsigned v = 0; v < vertexCount; ++v) {
        // A vertex that no triangle uses has no mean to take.
        if (uses[v] == 0)
            continue;
        vertexNormals[v] = vertexNormals[v] / double(uses[v]);
        VcFacetUtil::Normalize(&vertexNormals[v]);
    }
}

unsigned VcTriSet::findIndex(unsigned* sorted, unsigned n, unsigned key) {
    unsigned lo = 0, hi = n;
    while (lo < hi) {
        const unsigned m = lo + (hi - lo) / 2;
        if (key == sorted[m])
            return m;
        if (key < sorted[m])
            hi = m;
        else
            lo = m + 1;
    }
    return ~0u;
}

void VcTriSet::joinTriangles(unsigned a, unsigned b, unsigned* parent, int* joined,
                             unsigned& groups) {
    auto representative = [&](unsigned x) {
        while (joined[x])
            x = parent[x];
        return x;
    };
    auto attach = [&](unsigned child, unsigned root) {
        parent[child] = root;
        joined[child] = 1;
        --groups;
    };
    const bool aRoot = !joined[a], bRoot = !joined[b];
    if (aRoot && bRoot) {
        if (a < b)
            attach(b, a);
        else if (b < a)
            attach(a, b);
        return;
    }
    if (aRoot || bRoot) {
        const unsigned x = aRoot ? a : b;
        const unsigned y = aRoot ? b : a;
        const unsigned r = representative(y);
        if (x == r)
            parent[y] = x;
        else if (x < r)
            attach(r, x);
        else
            attach(x, r);
        return;
    }
    const unsigned r1 = representative(a), r2 = representative(b);
    if (r1 == r2) {
        parent[a] = parent[b] = r1;
        return;
    }
    if (r1 < r2)
        attach(r2, r1);
    else
        attach(r1, r2);
}

short VcTriSet::Transform(VcTMat& m) {
    if (m.IsIdentity() || !vertices || int(vertexCount) < 1)
        return 0;
    for (unsigned i = 0; i < vertexCount; ++i)
        m.TransformPoint(&positions[i]);
    return 0;
}

namespace {
// The same three corners in any order, each within 1e-7 per coordinate.
bool SameCorners(const VcPoint3D* a, const VcPoint3D* b) {
    static const int order[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                    {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& o : order)
        if (a[0] == b[o[0]] && a[1] == b[o[1]] && a[2] == b[o[2]])
            return true;
    return false;
}
} // namespace

int32_t VcTriSet::IsSame(VcTriSet* other, double, unsigned char) {
    if (!other || !triangles || !other->triangles)
        return 1;
    // Corners of the other set, gathered once; a triangle whose corners lie
    // outside its vertex array matches nothing.
    std::vector<VcPoint3D> theirs(3ull * other->triangleCount);
    std::vector<char> valid(other->triangleCount);
    for (unsigned j = 0; j < other->triangleCount; ++j)
        valid[j] = other->Corners(j, &theirs[3ull * j]);

    for (unsigned i = 0; i < triangleCount; ++i) {
        unsigned char& mine = marks[i];
        if (mine == 3)
            continue;
        VcPoint3D at[3];
        const bool ok = Corners(i, at);
        mine = 2;
        for (unsigned j = 0; j < other->triangleCount; ++j) {
            unsigned char& candidate = other->marks[j];
            if (candidate == 3)
                continue;
            if (ok && valid[j] && SameCorners(at, &theirs[3ull * j])) {
                mine = candidate = 3;
                matched = other->matched = 1;
                break;
            }
            candidate = 1;
        }
    }
    return 1;
}

short VcTriSet::TransToDVM() {
    ReleasePacked();
    if (!triangles || !vertices)
        return -1;
    for (unsigned i = 0; i < triangleCount; ++i)
        for (int k = 0; k < 3; ++k) {
            const int v = corners[3 * size_t(i) + size_t(k)];
            if (v < 0 || unsigned(v) >= vertexCount)
                return -1;
        }
    packedVertices = new float[6ull * vertexCount];
    packedIndices = new unsigned int[3ull * triangleCount];
    for (unsigned i = 0; i < vertexCount; ++i) {
        float* f = packedVertices + 6ull * i;
        const VcPoint3D &n = vertexNormals[i], &p = positions[i];
        f[0] = float(n.x);
        f[1] = float(n.y);
        f[2] = float(n.z);
        f[3] = float(p.x);
        f[4] = float(p.y);
        f[5] = float(p.z);
    }
    for (unsigned long long i = 0; i < 3ull * triangleCount; ++i)
        packedIndices[i] = unsigned(corners[i]);
    return 0;
}

short VcTriSet::ExportToDVM(std::ostream& f) {
    const bool empty = triangleCount == 0 && vertexCount == 0;
    if (empty) {
        ReleasePacked();
    } else if (triangles && vertices) {
        if (TransToDVM() != 0)
            return -1;
    } else if (!packedVertices || !packedIndices) {
        return -1;
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(8 + 24ull * vertexCount + 12ull * triangleCount);
    dvp::AppendLE(bytes, uint32_t(vertexCount));
    dvp::AppendLE(bytes, uint32_t(triangleCount));
    for (unsigned long long i = 0; i < 6ull * vertexCount; ++i)
        dvp::AppendLE(bytes, packedVertices[i]);
    for (unsigned long long i = 0; i < 3ull * triangleCount; ++i)
        dvp::AppendLE(bytes, uint32_t(packedIndices[i]));
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return f ? 0 : -1;
}

namespace {
// Reads exactly n bytes, or fails.
bool ReadBytes(std::istream& f, unsigned char* to, unsigned long long n) {
    f.read(reinterpret_cast<char*>(to), std::streamsize(n));
    return f && static_cast<unsigned long long>(f.gcount()) == n;
}
} // namespace

short VcTriSet::LoadDVM(std::istream& f) {
    if (triangles || vertices || linkedTriangles)
        return -1;
    const std::istream::pos_type start = f.tellg();
    auto refuse = [&]() -> short {
        if (start != std::istream::pos_type(-1)) {
            f.clear();
            f.seekg(start);
        }
        return -1;
    };

    unsigned char head[8];
    if (!ReadBytes(f, head, 8))
        return refuse();
    const uint32_t nVtx = dvp::LoadLE<uint32_t>(head), nTri = dvp::LoadLE<uint32_t>(head + 4);
    const unsigned long long vertexBytes = 24ull * nVtx, indexBytes = 12ull * nTri;

    // The counts come from the file: check them against what the stream still
    // holds before allocating anything for them.
    if (start != std::istream::pos_type(-1)) {
        const std::streamoff left = dvp::BytesLeft(f);
        if (left < 0 || vertexBytes + indexBytes > static_cast<unsigned long long>(left))
            return refuse();
    }

    // A stream that cannot tell its size is read in bounded steps, so a lying
    // count costs no more memory than the bytes actually there.
    std::vector<unsigned char> data;
    const unsigned long long need = vertexBytes + indexBytes;
    constexpr unsigned long long kStep = 1ull << 20;
    while (data.size() < need) {
        const unsigned long long chunk = std::min<unsigned long long>(kStep, need - data.size());
        const size_t old = data.size();
        data.resize(old + chunk);
        if (!ReadBytes(f, data.data() + old, chunk))
            return refuse();
    }

    std::unique_ptr<float[]> packedV(nVtx ? new float[6ull * nVtx] : nullptr);
    std::unique_ptr<unsigned int[]> packedI(nTri ? new unsigned int[3ull * nTri] : nullptr);
    for (unsigned long long i = 0; i < 6ull * nVtx; ++i)
        packedV[i] = dvp::LoadLE<float>(data.data() + 4 * i);
    const unsigned char* indexData = data.data() + vertexBytes;
    for (unsigned long long i = 0; i < 3ull * nTri; ++i) {
        packedI[i] = dvp::LoadLE<uint32_t>(indexData + 4 * i);
        if (packedI[i] >= nVtx)
            return refuse();
    }

    ReleasePacked();
    packedVertices = packedV.release();
    packedIndices = packedI.release();
    vertexCount = nVtx;
    triangleCount = nTri;
    return 0;
}
