// The text mesh records: ASCII STL, RAW, VRML 1.0 and VRML 2.0.
#include <string>

#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "TlMesh.h"

namespace {

constexpr double kMetresPerMillimetre = 0.001;
constexpr double kPerByte = 0.00392156862745098; // 1 / 255

void Three(std::string& out, const VcPoint3D& p, double scale = 1.0) {
    tl::Fixed(out, p.x * scale);
    out += ' ';
    tl::Fixed(out, p.y * scale);
    out += ' ';
    tl::Fixed(out, p.z * scale);
}

// The fixed text of a VRML set around its colour, its point list and its
// index list.
struct VrmlForm {
    const char* head;    // up to the diffuse colour's numbers
    const char* points;  // after them, up to the first point
    const char* indices; // after the points, up to the first index
    const char* end;     // after the indices
};

const VrmlForm kVrml1 = {
    "Separator {\n\n"
    "      ShapeHints {"
    "               vertexOrdering  COUNTERCLOCKWISE\n"
    "               shapeType       UNKNOWN_SHAPE_TYPE\n"
    "               faceType        CONVEX\n"
    "                 }"
    "      Separator {\n"
    "\t\t\t\tMaterial {\n"
    "\t\t\t\t\tdiffuseColor ",
    "\n                        }\n"
    "         Coordinate3 {\n"
    "\t\t\t\tpoint [\n",
    "\t\t\t\t      ]}\n"
    "         IndexedFaceSet {\n"
    "\t\t\t   coordIndex [\n",
    "\t\t\t\t      ]}\n"
    "       }\n"
    "}\n",
};

const VrmlForm kVrml2 = {
    "Shape {\n"
    "    appearance Appearance {\n"
    "\t\tmaterial Material { diffuseColor ",
    " }\n"
    "    }\n"
    "\t geometry IndexedFaceSet {\n"
    "\t\tcoord Coordinate {\n"
    "\t\t\tpoint [\n",
    "            ]\n"
    "\t\t}\n"
    "       coordIndex [\n",
    "   \t]\n"
    "\t }\n"
    "}\n",
};

// One block per set: every vertex in metres, and the triangles whose
// corners lie in the vertex array, numbered within the set.
bool WriteVrml(FILE* f, const VcList& sets, uint32_t colour, const VrmlForm& form) {
    const VcPoint3D rgb((colour & 0xFF) * kPerByte, ((colour >> 8) & 0xFF) * kPerByte,
                        ((colour >> 16) & 0xFF) * kPerByte);
    std::string out;
    bool ok = true;
    VgForEach<VcTriSet>(sets, [&](const VcTriSet& s) {
        if (!ok)
            return;
        out += form.head;
        Three(out, rgb);
        out += form.points;
        const unsigned nv = tl::Vertices(s);
        for (unsigned i = 0; ok && i < nv; ++i) {
            out += "              \t\t\t";
            Three(out, s.vertices[i].position, kMetresPerMillimetre);
            out += i + 1 < nv ? ",\n" : "\n";
            ok = tl::PutSome(f, out);
        }
        out += form.indices;
        // The last triangle ends without a comma; which one is last is known
        // only once the next one is met.
        std::string pending;
        for (unsigned t = 0; ok && t < tl::Triangles(s); ++t) {
            VcPoint3D p[3];
            if (!tl::Corners(s, t, p))
                continue;
            if (!pending.empty())
                out += pending + ",\n";
            const int* v = s.triangles[t].vertexIndex;
            pending = "                      ";
            for (int k = 0; k < 3; ++k) {
                tl::Int(pending, v[k]);
                pending += ", ";
            }
            pending += "-1";
            ok = tl::PutSome(f, out);
        }
        if (!pending.empty())
            out += pending + "\n";
        out += form.end;
    });
    return ok && tl::Finish(f, out);
}

} // namespace

short VcFacetList::SaveAsSTL(FILE* f) {
    if (!f || !tl::FiniteMesh(triSets))
        return 1;
    std::string out;
    const bool ok = tl::EachTriangle(
        triSets,
        [&](const VcTriSet& s, unsigned t, const VcPoint3D* p) {
            out += "facet normal ";
            Three(out, s.triangles[t].normal);
            out += "\n  outer loop\n";
            for (int k = 0; k < 3; ++k) {
                out += "    vertex ";
                Three(out, p[k]);
                out += "\n";
            }
            out += "  endloop\nendfacet\n";
        },
        [&] { return tl::PutSome(f, out); });
    return ok && tl::Finish(f, out) ? 0 : 1;
}

short VcFacetList::SaveAsRAW(FILE* f) {
    if (!f || !tl::FiniteMesh(triSets))
        return 1;
    std::string out;
    const bool ok = tl::EachTriangle(
        triSets,
        [&](const VcTriSet&, unsigned, const VcPoint3D* p) {
            for (int k = 0; k < 3; ++k) {
                Three(out, p[k]);
                out += " ";
            }
            out += "\n";
        },
        [&] { return tl::PutSome(f, out); });
    return ok && tl::Finish(f, out) ? 0 : 1;
}

short VcFacetList::SaveAsVRML1(FILE* f) {
    if (!f || !tl::FiniteMesh(triSets))
        return 1;
    return WriteVrml(f, triSets, attrib.color, kVrml1) ? 0 : 1;
}

short VcFacetList::SaveAsVRML2(FILE* f) {
    if (!f || !tl::FiniteMesh(triSets))
        return 1;
    return WriteVrml(f, triSets, attrib.color, kVrml2) ? 0 : 1;
}
