// The text mesh records: ASCII STL, RAW, VRML 1.0 and VRML 2.0.
#include <string>

#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "TlMesh.h"

namespace {

constexpr double kMetresPerMillimetre = 0.001;
constexpr double kPerByte = 0.00392156862745098; // 1 / 255

void Three(std::string& out, const VcPoint3D& p, const char* gap, double scale = 1.0) {
    tl::Fixed(out, p.x * scale);
    out += gap;
    tl::Fixed(out, p.y * scale);
    out += gap;
    tl::Fixed(out, p.z * scale);
}

void Colour(std::string& out, uint32_t colour) {
    const VcPoint3D rgb((colour & 0xFF) * kPerByte, ((colour >> 8) & 0xFF) * kPerByte,
                        ((colour >> 16) & 0xFF) * kPerByte);
    Three(out, rgb, " ");
}

// The vertex and index lists of one VRML set; only triangles whose corners
// lie in the vertex array are listed.
bool VrmlLists(FILE* f, std::string& out, const VcTriSet& s, const char* pointsEnd,
               const char* indexStart, const char* indexEnd) {
    const unsigned nv = tl::Vertices(s);
    for (unsigned i = 0; i < nv; ++i) {
        out += "              \t\t\t";
        Three(out, s.vertices[i].position, " ", kMetresPerMillimetre);
        out += i + 1 < nv ? ",\n" : "\n";
        if (!tl::PutSome(f, out))
            return false;
    }
    out += pointsEnd;
    out += indexStart;
    std::string pending;
    for (unsigned t = 0; t < tl::Triangles(s); ++t) {
        VcPoint3D p[3];
        if (!tl::Corners(s, t, p))
            continue;
        // The last triangle ends without a comma; which one is last is known
        // only once the next valid one is met.
        if (!pending.empty()) {
            out += pending;
            out += ",\n";
            pending.clear();
        }
        const int* v = s.triangles[t].vertexIndex;
        pending = "                      ";
        tl::Int(pending, v[0]);
        pending += ", ";
        tl::Int(pending, v[1]);
        pending += ", ";
        tl::Int(pending, v[2]);
        pending += ", -1";
        if (!tl::PutSome(f, out))
            return false;
    }
    if (!pending.empty()) {
        out += pending;
        out += "\n";
    }
    out += indexEnd;
    return true;
}

} // namespace

short VcFacetList::SaveAsSTL(FILE* f) {
    if (!f || !tl::FiniteMesh(triSets))
        return 1;
    std::string out;
    bool ok = true;
    tl::ForEachSet(triSets, [&](const VcTriSet& s) {
        for (unsigned t = 0; ok && t < tl::Triangles(s); ++t) {
            VcPoint3D p[3];
            if (!tl::Corners(s, t, p))
                continue;
            out += "facet normal ";
            Three(out, s.triangles[t].normal, " ");
            out += "\n  outer loop\n";
            for (const VcPoint3D& q : p) {
                out += "    vertex ";
                Three(out, q, " ");
                out += "\n";
            }
            out += "  endloop\nendfacet\n";
            ok = tl::PutSome(f, out);
        }
    });
    return ok && tl::Finish(f, out) ? 0 : 1;
}

short VcFacetList::SaveAsRAW(FILE* f) {
    if (!f || !tl::FiniteMesh(triSets))
        return 1;
    std::string out;
    bool ok = true;
    tl::ForEachSet(triSets, [&](const VcTriSet& s) {
        for (unsigned t = 0; ok && t < tl::Triangles(s); ++t) {
            VcPoint3D p[3];
            if (!tl::Corners(s, t, p))
                continue;
            for (const VcPoint3D& q : p) {
                Three(out, q, " ");
                out += " ";
            }
            out += "\n";
            ok = tl::PutSome(f, out);
        }
    });
    return ok && tl::Finish(f, out) ? 0 : 1;
}

short VcFacetList::SaveAsVRML1(FILE* f) {
    if (!f || !tl::FiniteMesh(triSets))
        return 1;
    std::string out;
    bool ok = true;
    tl::ForEachSet(triSets, [&](const VcTriSet& s) {
        if (!ok)
            return;
        out += "Separator {\n\n";
        out += "      ShapeHints {";
        out += "               vertexOrdering  COUNTERCLOCKWISE\n";
        out += "               shapeType       UNKNOWN_SHAPE_TYPE\n";
        out += "               faceType        CONVEX\n";
        out += "                 }";
        out += "      Separator {\n";
        out += "\t\t\t\tMaterial {\n";
        out += "\t\t\t\t\tdiffuseColor ";
        Colour(out, attrib.color);
        out += "\n                        }\n";
        out += "         Coordinate3 {\n";
        out += "\t\t\t\tpoint [\n";
        ok = VrmlLists(f, out, s, "\t\t\t\t      ]}\n",
                       "         IndexedFaceSet {\n\t\t\t   coordIndex [\n", "\t\t\t\t      ]}\n");
        out += "       }\n";
        out += "}\n";
    });
    return ok && tl::Finish(f, out) ? 0 : 1;
}

short VcFacetList::SaveAsVRML2(FILE* f) {
    if (!f || !tl::FiniteMesh(triSets))
        return 1;
    std::string out;
    bool ok = true;
    tl::ForEachSet(triSets, [&](const VcTriSet& s) {
        if (!ok)
            return;
        out += "Shape {\n";
        out += "    appearance Appearance {\n";
        out += "\t\tmaterial Material { diffuseColor ";
        Colour(out, attrib.color);
        out += " }\n";
        out += "    }\n";
        out += "\t geometry IndexedFaceSet {\n";
        out += "\t\tcoord Coordinate {\n";
        out += "\t\t\tpoint [\n";
        ok = VrmlLists(f, out, s, "            ]\n\t\t}\n", "       coordIndex [\n", "   \t]\n");
        out += "\t }\n";
        out += "}\n";
    });
    return ok && tl::Finish(f, out) ? 0 : 1;
}
