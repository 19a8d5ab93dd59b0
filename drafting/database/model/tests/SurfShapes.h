#pragma once
// Surface records the surface tests build: four-corner records, grids and
// poly-face meshes.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "pnstore/PsFace.h"
#include "pnstore/PsPolyMesh.h"

namespace pntest {

// A trace, solid or face of the four stored corners.
template <class T> T* Quad(PnGePoint a, PnGePoint b, PnGePoint c, PnGePoint d) {
    auto* q = new T;
    q->m_pt[0] = a;
    q->m_pt[1] = b;
    q->m_pt[2] = c;
    q->m_pt[3] = d;
    return q;
}

// An M x N polygon mesh from `at` in steps, z from the function (0 without).
inline PsPolyMesh* Grid(int m, int n, bool mClosed, bool nClosed, PnGePoint at = {},
                        double step = 1.0, double (*z)(int, int) = nullptr) {
    auto* mesh = new PsPolyMesh;
    mesh->m_nM = static_cast<std::int16_t>(m);
    mesh->m_nN = static_cast<std::int16_t>(n);
    mesh->m_bMClosed = mClosed;
    mesh->m_bNClosed = nClosed;
    auto* v = new PnGePoint[static_cast<std::size_t>(m * n)];
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            v[i * n + j] = PnGePoint(at.x + j * step, at.y + i * step, z ? z(i, j) : 0.0);
    mesh->SetData(m * n, v, 0, nullptr);
    return mesh;
}

// A poly-face mesh of the vertices and faces (numbers from 1).
inline PsPolyMesh* Faces(const std::vector<PnGePoint>& vertices,
                         const std::vector<std::vector<std::int32_t>>& faces) {
    auto* mesh = new PsPolyMesh;
    mesh->m_nFlags = 64;
    auto* v = new PnGePoint[vertices.size()];
    std::copy(vertices.begin(), vertices.end(), v);
    auto** f = new PsPolyFace*[faces.size()];
    for (std::size_t i = 0; i < faces.size(); ++i) {
        f[i] = new PsPolyFace;
        auto* numbers = new std::int32_t[faces[i].size()];
        std::copy(faces[i].begin(), faces[i].end(), numbers);
        f[i]->SetNumbers(static_cast<std::int32_t>(faces[i].size()), numbers);
    }
    mesh->SetData(static_cast<std::int32_t>(vertices.size()), v,
                  static_cast<std::int32_t>(faces.size()), f);
    return mesh;
}

} // namespace pntest
