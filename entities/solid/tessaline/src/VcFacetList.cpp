/*
 * Holds a surface as triangle sets in triSets, and draws, picks, measures and compares it. A set
 * starts outside the list, from AddTriSet or AddFirmTriSet, is filled by the caller and enters
 * through ReOrder, ReOrder1 or ReGenerator; from then on the list deletes it. orderFlag links
 * display to smoothing: while it is not 1, Draw in render mode 3 and IsSame first run AfterRegen,
 * which replaces the sets by smoothed ones. The box and the surface measurements take their
 * corners from tl::Corners and skip a triangle for which it returns false.
 */
#include "tessaline/VcFacetList.h"

#include <cmath>
#include <new>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcGroup.h"
#include "tessaline/VcFacetUtil.h"
#include "tessaline/VcTriSet.h"
#include "TlMesh.h"

namespace tl {

// Covers vertex positions and face normals, but neither vertex normals nor indices. The callback
// has no way to stop the walk, so finite guards both loops: after the first bad value the
// remaining sets are visited but not scanned. An empty list passes.
bool FiniteMesh(const VcList& sets) {
    bool finite = true;
    VgForEach<VcTriSet>(sets, [&](const VcTriSet& s) {
        for (unsigned i = 0; finite && i < Vertices(s); ++i)
            finite = Finite(s.vertices[i].position);
        for (unsigned i = 0; finite && i < Triangles(s); ++i)
            finite = Finite(s.triangles[i].normal);
    });
    return finite;
}

} // namespace tl

VcFacetList::VcFacetList() : Vc3DEntity(VD_FACETLIST_TYPE) {}

VcFacetList::~VcFacetList() {
    // The sets are deleted while the list still leads to them; RemoveAll then drops the entries,
    // which by now point at freed memory.
    VgForEach<VcTriSet>(triSets, [](VcTriSet& s) { delete &s; });
    triSets.RemoveAll();
}

// ---- building sets ----------------------------------------------------------

VcTriSet* VcFacetList::AddTriSet(int n, short kind) {
    // The new set is not yet in triSets, so the caller owns it until it is handed over or given to
    // RidTriSet. A negative count and a failed allocation both come back as nullptr.
    if (n < 0)
        return nullptr;
    try {
        if (kind == 1)
            return new VcTriSet(unsigned(n));
        if (kind == 2) {
            short indexed = 0;
            return new VcTriSet(unsigned(n), indexed, 0);
        }
        // Three vertices of its own for each triangle: n = 4 asks for 12. ToBuilding recognises
        // this layout by vertexCount / 3 >= triangles and then reads corner k of triangle t at
        // vertex 3t + k.
        return new VcTriSet(unsigned(n), 3u * unsigned(n));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

VcTriSet* VcFacetList::AddFirmTriSet(int n) {
    return AddTriSet(n, 2);
}

VcTriSet* VcFacetList::AddFirmTriSet(int n, int m) {
    if (n < 0 || m < 0)
        return nullptr;
    try {
        return new VcTriSet(unsigned(n), unsigned(m));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Meant for a set that never entered triSets; the destructor would delete a listed one a second
// time. Null does nothing.
void VcFacetList::RidTriSet(VcTriSet* set) {
    delete set;
}

namespace {

// The vertices merged in a firm set's search tree become its vertex array:
// each record lands at its own index with its position and the normal the
// reader gave. A set that has a vertex array already keeps it; records that
// do not fit it are dropped.
void TakeTreeVertices(VcTriSet& set) {
    if (!set.vertices)
        set.SizeVertices(unsigned(set.vertexTree.Count()));
    for (auto* node = set.vertexTree.First(); node; node = set.vertexTree.Next(node)) {
        const VcVtx* r = node->record;
        // With vertexCount 3, a record of index 3 or -1 is passed over; the sign is tested first
        // because the cast would turn -1 into a huge number.
        if (r->index < 0 || unsigned(r->index) >= set.vertexCount)
            continue;
        set.positions[size_t(r->index)] = r->position;
        set.vertexNormals[size_t(r->index)] = r->normal;
    }
    // From here on any pointer to one of these records is dead; what is needed must have been
    // copied in the loop above.
    set.vertexTree.DeleteRecords();
    set.vertexTree.Clear();
}

} // namespace

// Mode 4 leaves the face normals as given; modes 0, 1 and 4 compute vertex normals, while other
// modes skip that step. On success the list owns the set, and orderFlag 1 keeps Draw and IsSame
// from smoothing it again.
short VcFacetList::ReOrder(VcTriSet* set, short& mode) {
    if (!set)
        return 1;
    orderFlag = 1;
    TakeTreeVertices(*set);
    if (mode != 4)
        set->CalcFaceNormal(1);
    if (mode == 0 || mode == 1 || mode == 4)
        set->CalcVtxNormal();
    triSets.AddTail(set);
    return 0;
}

short VcFacetList::ReOrder1(VcTriSet* set, short&) {
    if (!set)
        return 1;
    orderFlag = 1;
    set->CalcFaceNormal(1);
    triSets.AddTail(set);
    return 0;
}

// Mode 1 gives the set to Smooth, which deletes it and appends one new set per group, so the
// caller's pointer is dead afterwards. Other modes append the set itself and leave orderFlag
// alone, so a later Draw or IsSame may still smooth it.
void VcFacetList::ReGenerator(VcTriSet* set, short mode) {
    if (!set)
        return;
    if (mode == 1) {
        Smooth(set);
        return;
    }
    if (mode == 2)
        TakeTreeVertices(*set);
    set->CalcFaceNormal(1);
    triSets.AddTail(set);
}

void VcFacetList::Convert(VcTriSet* from, VcTriSet* to) {
    if (!from || !to)
        return;
    if (from->packedVertices && to->vertices)
        for (unsigned i = 0; i < from->vertexCount && i < to->vertexCount; ++i) {
            // Six floats per vertex, normal before position: vertex 2 starts at float 12, with its
            // normal in 12 to 14 and its position in 15 to 17.
            const float* f = from->packedVertices + 6ull * i;
            to->vertexNormals[i].Set(f[0], f[1], f[2]);
            to->positions[i].Set(f[3], f[4], f[5]);
        }
    if (from->packedIndices && to->triangles)
        for (unsigned i = 0; i < from->triangleCount && i < to->triangleCount; ++i)
            for (int k = 0; k < 3; ++k)
                to->corners[3ull * i + unsigned(k)] =
                    int(from->packedIndices[3ull * i + unsigned(k)]);
}

// ---- geometry and attributes ------------------------------------------------

std::size_t VcFacetList::TriangleCount() {
    std::size_t n = 0;
    unsigned int* pos = triSets.GetHeadPosition();
    while (pos)
        if (auto* set = static_cast<VcTriSet*>(triSets.GetNext(pos)))
            n += set->triangleCount;
    return n;
}

short VcFacetList::SetMBox() {
    // The box is rebuilt from nothing and grows only by triangle corners, so a vertex that no
    // triangle uses does not widen it.
    mbox.InitValue();
    VgForEach<VcTriSet>(triSets, [&](const VcTriSet& s) {
        for (unsigned t = 0; t < tl::Triangles(s); ++t) {
            VcPoint3D p[3];
            if (tl::Corners(s, t, p))
                for (const VcPoint3D& q : p)
                    mbox.AddToMinMax(q);
        }
    });
    return 0;
}

// Hands out the box of the last SetMBox. Adding or transforming sets here does not recompute it,
// so call SetMBox first after such a change.
short VcFacetList::GetMBox(VcMinMax* box) {
    if (box)
        *box = mbox;
    return 0;
}

short VcFacetList::Transform(VcTMat& m) {
    if (m.IsIdentity())
        return 0;
    VgForEach<VcTriSet>(triSets, [&](VcTriSet& s) { s.Transform(m); });
    return 0;
}

// Moves only the records in the search tree, so it has to run before ReOrder or ReGenerator mode 2
// empties that tree. Vertices already in the set's array stay where they are.
short VcFacetList::Transform(VcTriSet* set, VcTMat& m) {
    if (!set || m.IsIdentity())
        return 0;
    for (auto* node = set->vertexTree.First(); node; node = set->vertexTree.Next(node)) {
        VcPoint3D& p = node->record->position;
        m.TransformPoint(p.x, p.y, p.z);
        VcVtx::SnapToGrid(p);
    }
    return 0;
}

short VcFacetList::SetColor(uint32_t colour) {
    attrib.color = colour;
    return 0;
}

short VcFacetList::SetColor(VcPoint3D rgb) {
    auto byte = [](double c) -> uint32_t {
        const double v = c * 255.0;
        // Out-of-range channels keep their low byte, as a cast would; a value
        // that is not a number gives 0.
        if (!(std::fabs(v) < 2147483647.0))
            return 0;
        // The fraction is cut, not rounded: 0.5 gives 127.5 and so 127. A channel of 1.5 gives
        // 382, whose low byte is 126.
        return uint32_t(int32_t(v)) & 255u;
    };
    // x lands in the lowest byte: (1, 0.5, 0) becomes 255 + 256 * 127 = 32767.
    attrib.color = byte(rgb.x) + 256u * byte(rgb.y) + 65536u * byte(rgb.z);
    return 0;
}

// Transparency is stored in each set, unlike the colour, which the list holds once. A set added
// later is not reached by this call; Smooth copies the value to the sets it makes.
short VcFacetList::SetTransparency(double t) {
    VgForEach<VcTriSet>(triSets, [&](VcTriSet& s) { s.SetTransparency(t); });
    return 0;
}

short VcFacetList::SetAttrib(VcPoint3D& rgb, double& t) {
    SetColor(rgb);
    return SetTransparency(t);
}

short VcFacetList::SetAttrib(uint32_t& colour, double& t) {
    SetColor(colour);
    return SetTransparency(t);
}

// ---- drawing and picking ----------------------------------------------------

void VcFacetList::DrawSets(VcGL* gl) {
    VgForEach<VcTriSet>(triSets, [&](const VcTriSet& s) {
        // The source lives for one callback only, so DrawFacet must be finished with the pointer
        // when it returns.
        tl::SetSource source(&s);
        VS_FACET_LIST facets{&source};
        gl->DrawFacet(facets);
    });
}

short VcFacetList::Draw(VcGL* gl) {
    if (!gl)
        return 0;
    if (gl->renderMode == 3 && orderFlag != 1)
        AfterRegen();
    if (gl->renderMode == 5) {
        // Mode 5 draws twice, as mode 1 and then as mode 6. The inner call cannot recurse again
        // because the mode is no longer 5, and the mode is put back at the end for whatever is
        // drawn next.
        gl->renderMode = 1;
        Draw(gl);
        gl->renderMode = 6;
        if (gl->transparentPass)
            DrawTransparency(gl);
        else
            DrawOrigin(gl);
        gl->renderMode = 5;
        return 0;
    }
    return gl->transparentPass ? DrawTransparency(gl) : DrawOrigin(gl);
}

short VcFacetList::DrawOrigin(VcGL* gl) {
    if (!gl)
        return 0;
    gl->SettingPen(attrib.lineType, int(attrib.width), attrib.color);
    DrawSets(gl);
    return 0;
}

short VcFacetList::DrawTransparency(VcGL* gl) {
    if (!gl)
        return 0;
    gl->SettingPen(attrib.lineType, int(attrib.width), attrib.color, gl->GetTransValue());
    DrawSets(gl);
    return 0;
}

short VcFacetList::DrawForPicking(VcGL* gl) {
    if (!gl)
        return 0;
    VgForEach<VcTriSet>(triSets, [&](const VcTriSet& s) {
        // Each set gets the same name 1, so the name does not tell which set was hit. The push is
        // matched by the pop below.
        gl->VcglLoadName(1);
        gl->VcglPushName(1);
        tl::SetSource source(&s);
        VS_FACET_LIST facets{&source};
        gl->DrawFacet(facets);
        gl->VcglPopName();
    });
    return 0;
}

short VcFacetList::Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) {
    if (!gl)
        return 1;
    // The view reads the sets through their view form; the list of those
    // lives for the call only.
    std::vector<tl::SetSource> sources;
    sources.reserve(size_t(triSets.GetSize()));
    VgForEach<VcTriSet>(triSets, [&](const VcTriSet& s) { sources.emplace_back(&s); });
    VcList list;
    // Addresses are taken only once the vector is full, since growth could move its elements. The
    // cast to the base comes before storing because list entries lose their type, as the cast in
    // TriangleCount shows.
    for (tl::SetSource& s : sources)
        list.AddTail(static_cast<VcFacetSource*>(&s));
    if (mode == 5)
        return gl->PickFacetVtx(5, p, &list, out);
    if (mode == 8)
        return gl->PickFacetRad(8, p, &list, out);
    return gl->PickFacetTri(mode, p, &list, out);
}

// ---- measuring --------------------------------------------------------------

unsigned VcFacetList::GetFacetProperty(VcGL* gl, VcPoint3D* corners, VcString* text) {
    // corners must hold three points. The report is appended to text when there is one and
    // otherwise printed through gl, so gl may be null only if text is given.
    if (!corners || (!text && !gl))
        return 0;
    const VcPoint3D& p0 = corners[0];
    const VcPoint3D& p1 = corners[1];
    const VcPoint3D& p2 = corners[2];
    VcPoint3D cross = (p0 - p1) ^ (p0 - p2);
    // Half the cross product's length: (0,0,0), (3,0,0), (0,4,0) give the cross product (0,0,12),
    // area 6 and normal (0,0,1).
    const double area = cross.GetLength() / 2.0;
    VcPoint3D normal = cross;
    VcFacetUtil::Normalize(&normal);
    VcString out;
    VcEntity::AddBuffer(out, "\r\n");
    VcEntity::AddBuffer(out, "  Entity Type: Facet \r\n");
    VcEntity::AddBuffer(out, "\r\n  Facet Area = %10.4f", area);
    VcEntity::AddBuffer(out, "\r\n  Normal Vector = ( %10.4f, %10.4f, %10.4f )", normal.x, normal.y,
                        normal.z);
    for (int i = 0; i < 3; ++i)
        VcEntity::AddBuffer(out, "\r\n  Point[%d] = ( %10.4f, %10.4f, %10.4f )", i, corners[i].x,
                            corners[i].y, corners[i].z);
    if (text)
        *text += out;
    else
        gl->PrintOnOutPutWnd(out, 0, 0, 0, nullptr, nullptr);
    return 0;
}

unsigned VcFacetList::GetSurfaceInfo(int&, int& facets, double& area, double& volume,
                                     VcPoint3D* moment) {
    VgForEach<VcTriSet>(triSets, [&](const VcTriSet& s) {
        // The totals are added to, never cleared, so the caller must set them to zero first and
        // can sum several lists. Triangles skipped below still count here.
        facets += int(tl::Triangles(s));
        for (unsigned t = 0; t < tl::Triangles(s); ++t) {
            VcPoint3D p[3];
            if (!tl::Corners(s, t, p))
                continue;
            const VcPoint3D &a = p[0], &b = p[1], &c = p[2];
            // The signed volume of the tetrahedron from the origin: positive
            // when the triangle runs counter-clockwise seen from the side
            // away from the origin, so an outward closed mesh sums to its
            // volume.
            const double v = (a * (b ^ c)) / 6.0;
            volume += v;
            // The tetrahedron's centroid is (a + b + c) / 4, its fourth corner being the origin.
            // Weighted by volume, the sum divided by the total volume gives the centroid of a
            // closed mesh.
            if (moment)
                *moment = *moment + (a + b + c) * (v / 4.0);
            area += ((a - b) ^ (a - c)).GetLength() / 2.0;
        }
    });
    return 0;
}

// Returns 1 when the other entity is not a facet list; 0 does not mean that the sets agree. Both
// lists may be smoothed on the way, which invalidates set pointers held elsewhere. The tolerance
// passed in is ignored in favour of 1e-7.
int32_t VcFacetList::IsSame(VcEntity* other, VcGL* gl, double, unsigned char) {
    auto* theirs = dynamic_cast<VcFacetList*>(other);
    if (!theirs || other->entType != VD_FACETLIST_TYPE)
        return 1;
    if (orderFlag != 1)
        AfterRegen();
    if (theirs->orderFlag != 1)
        theirs->AfterRegen();
    if (!gl)
        return 0;
    VgForEach<VcTriSet>(triSets, [&](VcTriSet& a) {
        VgForEach<VcTriSet>(theirs->triSets, [&](VcTriSet& b) {
            if (!a.matched && !b.matched)
                a.IsSame(&b, 1e-7, 0);
        });
    });
    return 0;
}

// ---- the reader's hand-over -------------------------------------------------

short VcFacetData::NewFacetList() {
    facetList = new VcFacetList;
    return 0;
}

short VcFacetData::TransferEnt(VcFile** document, VcGroup* group) {
    if (!facetList || !group || !document || !*document)
        return 1;
    (*document)->displayKind = 1;
    (*document)->viewFlag = 1;
    // The list joins the group before the group's box is computed, so that the box can take it in,
    // and the group enters the document last.
    group->children.AddTail(facetList);
    group->SetMBox();
    (*document)->AddEntity(group);
    return 0;
}
