// Composite and faceted model-space elements: solids, skins and CCVs
// (member tables), dittos (placed copies of a member table), lite faces
// (triangle sets, fans and strips) and mock-up solids (planar faces bounded
// by edge loops, meshed here).
#include <algorithm>
#include <cmath>

#include "VcCATIATranslator.h"
#include "corvane/VcGL.h"
#include "corvane/VcGroup.h"
#include "corvane/VcTMat.h"
#include "corvane/VgLinePlane.h"
#include "curvanta/memory.h"
#include "curvanta/tessellate.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace aerofold::detail {

namespace {

// Vertices of one lite-face primitive or mock-up loop.
constexpr int kMaxVertices = 1'000'000;

// Reads three consecutive doubles, 24 bytes from offset at, without scaling. Callers multiply
// positions by inch but leave directions such as face normals as they are.
VcPoint3D Point(const CatBlock& b, std::size_t at) {
    return VcPoint3D(b.F64(at), b.F64(at + 8), b.F64(at + 16));
}

bool FinitePoint(const VcPoint3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// One triangle set of the corners, in a group of its own.
VcGroup* FacetGroup(const std::vector<VcPoint3D>& corners, uint32_t colour) {
    // Integer division drops an incomplete last triangle: 7 corners make 2 triangles.
    const int triangles = static_cast<int>(corners.size() / 3);
    if (triangles == 0)
        return nullptr;
    auto* facets = new VcFacetList();
    facets->SetColor(colour);
    VcTriSet* set = facets->AddTriSet(triangles, 1);
    if (!set) {
        delete facets;
        return nullptr;
    }
    for (int t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k) {
            // VertexAdd gets copies, so the loop counters cannot be changed through its arguments.
            int tt = t, kk = k;
            set->VertexAdd(tt, kk, corners[static_cast<std::size_t>(3 * t + k)], 1);
        }
    // The set is regenerated after its last vertex is in. The box of the facet list is then
    // computed before that of the group around it.
    facets->ReGenerator(set, 1);
    facets->SetMBox();
    auto* group = new VcGroup();
    group->children.AddTail(facets);
    group->SetColor(colour);
    group->SetMBox();
    return group;
}

} // namespace

// Builds one entry of a member table and recurses through MemberTableGroup and Ditto for nested
// groups. Null means that nothing is to be added: the budget is spent, the type is not held here,
// or the builder gave no entity.
VcEntity* VcCATIATranslator::Member(uint8_t type, CatAddress data, short lineType, uint32_t colour,
                                    int depth) {
    if (!Spend(1))
        return nullptr;
    VcEntity* e = nullptr;
    switch (type) {
    case 1:
        return nullptr;
    case 2:
        e = Line3D(data);
        break;
    case 3:
        e = Conic3D(data);
        break;
    case 4:
        e = CompositeCurve(data);
        break;
    case 5:
        e = PowerPatchSurface(data);
        break;
    case 6:
        e = TrimmedSurface(data);
        break;
    case 42:
    case 43:
    case 44:
        // Types 42, 43 and 44 map to three consecutive group types, so 43 becomes
        // VD_CATIA_SOLID_TYPE + 1. The depth grows by one here and for dittos, which is what the
        // limit in MemberTableGroup counts.
        e = MemberTableGroup(data, colour, lineType,
                             static_cast<short>(VD_CATIA_SOLID_TYPE + type - 42), nullptr,
                             depth + 1);
        break;
    case 45:
        e = Ditto(data, colour, lineType, VD_CATIA_DITTO_TYPE, depth + 1);
        break;
    default:
        LeftOut("members of solids and dittos of type " + std::to_string(type) +
                ", which they cannot hold");
        return nullptr;
    }
    // Members take the line type and colour of the element that holds them, handed down through
    // each level.
    if (e)
        e->SetAttrib(lineType, 0.0, colour);
    return e;
}

// Reads a 12-byte table: the member count at 0, the address list at 4 and the type list at 8. The
// caller receives the group and must place or delete it.
VcGroup* VcCATIATranslator::MemberTableGroup(CatAddress table, uint32_t colour, short lineType,
                                             short groupType, VcGL* gl, int depth) {
    // A table may lead back to itself through its members. This limit ends such a descent, and
    // Spend bounds the total work when groups are wide rather than deep.
    if (depth > kCatMaxDepth) {
        LeftOut("member groups nested deeper than " + std::to_string(kCatMaxDepth));
        return nullptr;
    }
    if (!Spend(1))
        return nullptr;
    CatBlock b;
    std::vector<CatAddress> members;
    std::vector<uint8_t> types;
    // Both lists are read with the same count, so types[i] belongs to members[i].
    if (!b.Read(lib, table, 12) || !CatReadAddresses(lib, b.Ptr(4), b.I32(0), members) ||
        !CatReadBytes(lib, b.Ptr(8), b.I32(0), types)) {
        LeftOut("solids, skins, CCVs and dittos whose member table cannot be read");
        return nullptr;
    }
    auto* group = new VcGroup(groupType);
    const auto n = static_cast<int32_t>(members.size());
    // When the budget runs out midway, the members gathered so far are kept and returned.
    for (int32_t i = 0; i < n && !spent_; ++i) {
        // Nested groups and dittos pass a null gl, so progress is shown for the outer table alone.
        if (gl)
            gl->PrintOnProgressDlg(3, i, n, 1, 1);
        VcEntity* e = Member(types[static_cast<std::size_t>(i)],
                             members[static_cast<std::size_t>(i)], lineType, colour, depth);
        if (e)
            group->children.AddTail(e);
    }
    // An empty group is turned into null, so callers need no test of their own for groups without
    // content.
    if (group->children.IsEmpty()) {
        delete group;
        return nullptr;
    }
    group->SetAttrib(lineType, 0.0, colour);
    group->SetMBox();
    return group;
}

// The 116 bytes hold the translation at 8, nine matrix values from 32 to 103 and the member table
// itself in the last 12 bytes, from 104. The members are built first and then moved as one group.
VcGroup* VcCATIATranslator::Ditto(CatAddress data, uint32_t colour, short lineType, short groupType,
                                  int depth) {
    CatBlock b;
    if (!b.Read(lib, data, 116)) {
        LeftOut("dittos whose data cannot be read");
        return nullptr;
    }
    // The translation is a length and is scaled by inch; the nine matrix values are pure factors
    // and are not.
    const VcPoint3D t = Point(b, 8) * inch;
    double a[9];
    for (int i = 0; i < 9; ++i)
        a[i] = b.F64(32 + 8 * static_cast<std::size_t>(i));
    bool finite = FinitePoint(t);
    for (double v : a)
        finite = finite && std::isfinite(v);
    if (!finite) {
        LeftOut("dittos whose placement is not a number");
        return nullptr;
    }
    // The table is embedded in the ditto's data, so its address is computed and not read from a
    // pointer.
    VcGroup* group = MemberTableGroup(data + 104, colour, lineType, groupType, nullptr, depth);
    if (!group)
        return nullptr;
    VcTMat m;
    for (int r = 0; r < 3; ++r) {
        // Copies the 3x3 part transposed: a[1] lands in m.m[4] and a[3] in m.m[1]. The translation
        // goes to elements 12 to 14, which fits points multiplied as row vectors.
        for (int c = 0; c < 3; ++c)
            m.m[r * 4 + c] = a[c * 3 + r];
        m.m[r * 4 + 3] = 0;
    }
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    m.m[15] = 1;
    group->Transform(m);
    // The box made in MemberTableGroup describes the members before the move, so it is computed
    // again.
    group->SetMBox();
    return group;
}

// Three 12-byte blocks start at offset 44 and end at 80, the size read. Block 0 holds separate
// triangles, block 1 fans and block 2 strips. Each primitive becomes a child group of its own, and
// a bad one is counted while the others are still built.
VcGroup* VcCATIATranslator::LiteFace(const CatElement& e, short groupType) {
    const uint32_t colour = ColorFromIndex(e.color);
    CatBlock b;
    if (!b.Read(lib, e.data, 80)) {
        LeftOut("lite faces whose data cannot be read");
        return nullptr;
    }
    const CatAddress positions = b.Ptr(40);
    auto* group = new VcGroup(groupType);
    int skipped = 0;
    for (int block = 0; block < 3; ++block) {
        const std::size_t at = 44 + 12 * static_cast<std::size_t>(block);
        std::vector<int16_t> counts_;
        if (!CatReadI16s(lib, b.Ptr(at + 4), b.I16(at), counts_)) {
            LeftOut("lite-face primitive blocks that cannot be read");
            continue;
        }
        // Negative counts add nothing here and are read as 0 in the loop below, so both agree on
        // how many indices belong to each primitive. The 64-bit sum cannot overflow with 16-bit
        // counts.
        int64_t total = 0;
        for (int16_t c : counts_)
            total += c > 0 ? c : 0;
        std::vector<int16_t> raw;
        if (!CatReadI16s(lib, b.Ptr(at + 8), total, raw)) {
            LeftOut("lite-face primitive blocks whose vertex indices cannot be read");
            continue;
        }
        std::size_t next = 0;
        for (int16_t count : counts_) {
            const int m = count > 0 ? count : 0;
            std::vector<VcPoint3D> p;
            // The whole primitive is charged to the budget before its first vertex is read. A
            // count of 0 fails here and is later reported as skipped.
            bool ok = m > 0 && m <= kMaxVertices && Spend(m);
            for (int i = 0; ok && i < m; ++i) {
                // Indices are unsigned 16-bit numbers; a vertex outside the
                // data refuses the primitive.
                const auto index = static_cast<uint16_t>(raw[next + static_cast<std::size_t>(i)]);
                CatBlock v;
                ok = v.Read(lib, positions + 24u * index, 24);
                const VcPoint3D q = Point(v, 0) * inch;
                ok = ok && FinitePoint(q);
                p.push_back(q);
            }
            // Advances for refused primitives as well; otherwise the ones after them would take
            // the wrong indices.
            next += static_cast<std::size_t>(m);
            std::vector<VcPoint3D> corners;
            if (ok && block == 0 && m % 3 == 0) {
                corners = p;
            } else if (ok && block == 1 && m >= 3) {
                // A fan of 5 vertices gives the triangles 0 1 2, 0 2 3 and 0 3 4.
                for (int i = 1; i + 1 < m; ++i)
                    corners.insert(corners.end(), {p[0], p[i], p[i + 1]});
            } else if (ok && block == 2 && m >= 3) {
                // A strip of m vertices gives m - 2 triangles, each starting one vertex after the
                // last.
                for (int i = 0; i + 2 < m; ++i)
                    corners.insert(corners.end(), {p[i], p[i + 1], p[i + 2]});
            }
            VcGroup* g = corners.empty() ? nullptr : FacetGroup(corners, colour);
            if (g)
                group->children.AddTail(g);
            else
                ++skipped;
        }
    }
    if (skipped)
        LeftOut("lite-face primitives with bad vertex indices or counts_", skipped);
    if (group->children.IsEmpty()) {
        delete group;
        return nullptr;
    }
    group->SetMBox();
    return group;
}

// Walks faces, loops, edges and vertices, flattens each face into its plane, meshes it there and
// lifts the triangles back into space. A face that fails at any stage is counted and left out. The
// group is returned even when no face succeeded.
VcGroup* VcCATIATranslator::MockupSolid(const CatElement& e, short groupType) {
    const uint32_t colour = ColorFromIndex(e.color);
    CatBlock b;
    if (!b.Read(lib, e.data, 20)) {
        LeftOut("mock-up solids whose data cannot be read");
        return nullptr;
    }
    const CatAddress vertices = b.Ptr(8), faces = b.Ptr(12), edges = b.Ptr(16);
    auto* group = new VcGroup(groupType);
    group->SetColor(colour);
    // One pool serves the mesher for all faces and is emptied once after the loop. A return added
    // in between would skip that.
    vk_mem pool{};
    AssignNULLMem(&pool);
    int failed = 0;
    const int faceCount = b.I16(2);
    for (int f = 0; f < faceCount && !spent_; ++f) {
        CatBlock fb;
        std::vector<std::vector<VcPoint3D>> loops;
        VcPoint3D normal;
        bool ok = fb.Read(lib, faces + 8u * static_cast<CatAddress>(f), 8);
        const int loopCount = ok ? fb.I16(0) : 0;
        ok = ok && loopCount >= 1;
        for (int l = 0; ok && l < loopCount; ++l) {
            CatBlock lb;
            std::vector<int16_t> edgeNumbers;
            ok = lb.Read(lib, fb.Ptr(4) + 32u * static_cast<CatAddress>(l), 32) &&
                 CatReadI16s(lib, lb.Ptr(4), lb.I16(0), edgeNumbers) && !edgeNumbers.empty();
            // The first loop is the outer boundary, and its normal defines the plane for the holes
            // too.
            if (l == 0)
                normal = Point(lb, 8);
            // Each edge as its two vertex numbers, from 0.
            std::vector<std::pair<int, int>> pairs;
            // The extra 1 charges something for every loop, whatever its edge count.
            ok = ok && Spend(static_cast<int64_t>(edgeNumbers.size()) + 1);
            for (int16_t number : edgeNumbers) {
                CatBlock eb;
                // Edge numbers count from 1, so number 1 is the record at offset 0, and zero or
                // negative numbers refuse the face.
                if (!ok || number < 1 ||
                    !eb.Read(lib, edges + 4u * static_cast<CatAddress>(number - 1), 4)) {
                    ok = false;
                    break;
                }
                // Vertex numbers also count from 1. A stored 0 becomes -1 here and is refused by
                // the v >= 0 test below.
                pairs.emplace_back(eb.I16(0) - 1, eb.I16(2) - 1);
            }
            std::vector<VcPoint3D> loop;
            const std::size_t n = pairs.size();
            for (std::size_t i = 0; ok && i < n; ++i) {
                // Edges may be stored in either direction, so the loop takes from each edge the
                // vertex it shares with the next. Edges (0,1), (2,1), (2,0) give the vertices 1,
                // 2, 0.
                const auto [a0, a1] = pairs[i];
                const auto [b0, b1] = pairs[(i + 1) % n];
                int v = 0;
                if (n == 1)
                    v = a0;
                else if (a0 == b0 || a0 == b1)
                    v = a0;
                else if (a1 == b0 || a1 == b1)
                    v = a1;
                CatBlock vb;
                ok = v >= 0 && vb.Read(lib, vertices + 24u * static_cast<CatAddress>(v), 24);
                const VcPoint3D p = Point(vb, 0) * inch;
                ok = ok && FinitePoint(p);
                loop.push_back(p);
            }
            loops.push_back(std::move(loop));
        }
        // Without a usable normal there is no plane. When ok holds, the outer loop has at least
        // one vertex, which the access to loops[0][0] below relies on.
        if (!ok || !FinitePoint(normal) || normal.GetLength() < 1e-12) {
            ++failed;
            continue;
        }
        // The face plane through the first outer vertex.
        const VcPoint3D o = loops[0][0];
        // Coefficients of ax + by + cz + d = 0: normal (0, 0, 1) through a point at height 2 gives
        // d = -2.
        double plane[4] = {normal.x, normal.y, normal.z, -(normal * o)};
        std::vector<std::vector<VK_POINT>> flat(loops.size());
        for (std::size_t l = 0; l < loops.size(); ++l) {
            double area = 0;
            for (const VcPoint3D& p : loops[l]) {
                const VcPoint3D q = VgGC2VDC(p, o, plane);
                flat[l].push_back({q.x, q.y, 0});
            }
            for (std::size_t i = 0; i < flat[l].size(); ++i) {
                const VK_POINT& p = flat[l][i];
                const VK_POINT& q = flat[l][(i + 1) % flat[l].size()];
                // The sum is twice the signed area, positive for counter-clockwise loops: a unit
                // square gives 2 or -2.
                area += p.x * q.y - q.x * p.y;
            }
            // A face of no area has nothing to mesh.
            if (l == 0 && !(std::fabs(area) > 1e-12))
                ok = false;
            // The mesher takes the outer loop counter-clockwise, holes clockwise.
            if ((l == 0) != (area > 0))
                std::reverse(flat[l].begin(), flat[l].end());
        }
        if (!ok) {
            ++failed;
            continue;
        }
        std::vector<VK_POINT*> holes;
        std::vector<int> holeCounts;
        for (std::size_t l = 1; l < flat.size(); ++l) {
            // The mesher gets pointers into flat, so flat must not be resized before the call is
            // done.
            holes.push_back(flat[l].data());
            holeCounts.push_back(static_cast<int>(flat[l].size()));
        }
        double *x = nullptr, *y = nullptr;
        int *t0 = nullptr, *t1 = nullptr, *t2 = nullptr;
        // These are last indices, not counts; -1 stands for none, and the loop over the triangles
        // includes lastTriangle.
        int lastVertex = -1, lastTriangle = -1;
        const short meshed =
            SimpleMesh(flat[0].data(), static_cast<int>(flat[0].size()),
                       holes.empty() ? nullptr : holes.data(), static_cast<int>(holes.size()),
                       holeCounts.empty() ? nullptr : holeCounts.data(), &x, &y, &lastVertex, &t0,
                       &t1, &t2, &lastTriangle, &pool);
        if (meshed != 0 || lastTriangle < 0) {
            ++failed;
            continue;
        }
        std::vector<VcPoint3D> corners;
        bool inRange = true;
        for (int k = 0; k <= lastTriangle && inRange; ++k)
            for (int* index : {t0, t1, t2}) {
                // Each vertex number is checked before x and y are indexed with it. The lift back
                // uses the same o and plane as the flattening, so the corners return to the face's
                // position.
                const int v = index[k];
                inRange = inRange && v >= 0 && v <= lastVertex;
                if (inRange)
                    corners.push_back(VgGet3DPtOnPlane(VcPoint3D(x[v], y[v], 0), o, plane));
            }
        if (!inRange) {
            ++failed;
            continue;
        }
        VcGroup* g = FacetGroup(corners, colour);
        if (!g) {
            ++failed;
            continue;
        }
        // The facets themselves belong to the solid, not a group of their own.
        auto* facets = static_cast<VcEntity*>(g->children.RemoveHead());
        delete g;
        group->children.AddTail(facets);
    }
    EmptyMemory(&pool);
    if (failed)
        LeftOut("mock-up solid faces that cannot be read or meshed", failed);
    group->SetMBox();
    return group;
}

} // namespace aerofold::detail
