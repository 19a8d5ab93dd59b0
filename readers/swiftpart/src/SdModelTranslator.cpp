// Parts and assemblies: edge polylines of the view buckets as 3D
// polylines, face strips as facet lists, and for assemblies the groups of
// the components, all in millimetres.
#include <cstring>

#include "SdLoad.h"
#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "corvane/VcListWalk.h"
#include "massform/Vc3DPolyline.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace swiftpart::detail {

namespace {

using namespace swfile;

constexpr uint32_t kDefaultFacetColour = 0x7D7D7D;
constexpr double kMillimetres = 1000.0;

// The arrays of a display list that carry edges: 1 and 3 to 8.
constexpr int kEdgeArrays[] = {0, 2, 3, 4, 5, 6, 7};

// Turns edges and faces into 3D entities and gives each to a sink, which decides whether it lands
// in the document or in a group. made counts the entities handed over, not the groups around them.
struct Converter {
    SdLeftOut& out;
    int made = 0;

    void PolylinesTo3D(const std::vector<SdPolyline>& polylines, const SdTransform* t1,
                       const SdTransform& t2, const SdSink& sink) {
        // The mapped points are still in metres here; the scaling comes after both transforms, so
        // that their translations are scaled too.
        ForEachMappedPolyline(polylines, t1, t2, out, [&](const std::vector<SdVector>& mapped) {
            std::vector<VcPoint3D> points;
            for (const SdVector& v : mapped)
                points.emplace_back(v.x * kMillimetres, v.y * kMillimetres, v.z * kMillimetres);
            // No colour is stored with the edges: the one of entities made
            // without one, so that they show on the dark background.
            sink(new Vc3DPolyline(int(points.size()), points.data(), VD_DEFAULT_ENTCOLOR));
            ++made;
        });
    }

    void BucketToPolylines3D(const SdViewBucket& b, const SdTransform* t1, const SdTransform& t2,
                             const SdSink& sink) {
        // Between them the two loops visit the arrays 0 to 9 once each: seven are converted, and
        // 1, 8 and 9 are only counted.
        for (int k : kEdgeArrays)
            PolylinesTo3D(b.list.arrays[k], t1, t2, sink);
        for (int k : {1, 8, 9})
            out.Add("polylines of the kinds not shown", int(b.list.arrays[k].size()));
    }

    // The bucket's children with flags, then the bucket itself; each with
    // its own transform when it has one, else t1.
    void BucketTree(const SdViewBucket* b, const SdTransform& t1, const SdTransform& t2,
                    const SdSink& sink) {
        // A bucket without flags hides its children too. Below it only one level is visited: the
        // children of a child are not followed.
        if (!b || b->flags == 0)
            return;
        for (const SdViewBucket* c : b->children)
            if (c && c->flags != 0)
                BucketToPolylines3D(*c, c->hasTransform ? &c->transform : &t1, t2, sink);
        BucketToPolylines3D(*b, b->hasTransform ? &b->transform : &t1, t2, sink);
    }

    // Makes one facet list per face. A face is stored as triangle strips laid end to end in one
    // vertex array, and a strip of n vertices gives n - 2 triangles. The counts are checked
    // against the arrays before any vertex is read, and a face that fails is skipped without
    // stopping the others.
    void TessToFacets(const SdBodyTessData& body, const SdTransform* t, double transparency,
                      uint32_t colour, const SdSink& sink) {
        for (SdObject* o : body.objects) {
            auto* faceData = dynamic_cast<SdFaceTessData*>(o);
            if (!faceData)
                continue;
            const SdFaceTessellation& f = faceData->face;
            const int strips = f.stripLengths.Count();
            if (strips == 0)
                continue;
            // The arrays are read below as raw int32_t and float data, so an element must be 4
            // bytes for a length and 12 for three floats.
            if (f.stripLengths.ElementSize() != 4 || f.vertices.ElementSize() != 12 ||
                f.normals.ElementSize() != 12) {
                out.Add("faces whose arrays have the wrong element size");
                continue;
            }
            const int32_t* lengths = f.stripLengths.Data<int32_t>();
            // Summed in 64 bits, as the lengths come from the file and could overflow an int.
            // Strips of 5, 2 and 4 give 11 vertices and 3 + 0 + 2 = 5 triangles; the strip of 2
            // draws nothing but still uses up its vertices.
            int64_t vertices = 0, triangles = 0;
            bool negative = false;
            for (int s = 0; s < strips; ++s) {
                negative = negative || lengths[s] < 0;
                vertices += lengths[s] < 0 ? 0 : lengths[s];
                triangles += lengths[s] > 2 ? lengths[s] - 2 : 0;
            }
            if (negative) {
                out.Add("faces with a strip of negative length");
                continue;
            }
            // This bound keeps every index of the loops below inside both arrays.
            if (vertices > f.vertices.Count() || vertices > f.normals.Count()) {
                out.Add("faces whose strips need more vertices or normals than stored");
                continue;
            }
            // The upper limit lets the count, and three corners for each triangle, fit in an int.
            if (triangles == 0 || triangles > INT32_MAX / 3)
                continue;
            // Owned here until the sink takes it, so the early continue below frees it.
            auto list = std::make_unique<VcFacetList>();
            // A face's own colour goes before the one passed in for the body.
            list->SetColor(faceData->visual ? faceData->visual->colour : colour);
            // Sized for exactly the triangles counted above; the loops below add that many, with
            // index running from 0.
            VcTriSet* set = list->AddFirmTriSet(int(triangles));
            if (!set) {
                out.Add("faces too large to mesh");
                continue;
            }
            const float* pv = f.vertices.Data<float>();
            const float* pn = f.normals.Data<float>();
            int index = 0;
            int64_t first = 0;
            for (int s = 0; s < strips; ++s) {
                for (int k = 0; k + 2 < lengths[s]; ++k) {
                    VcPoint3D p[3], n[3];
                    for (int c = 0; c < 3; ++c) {
                        // first is the strip's first vertex and each vertex has three floats.
                        // After a strip of 5, the second triangle (k = 1) of the next one has its
                        // last corner at vertex 5 + 1 + 2 = 8, so at float 24.
                        const size_t at = size_t(first + k + c) * 3;
                        SdVector v{pv[at], pv[at + 1], pv[at + 2]};
                        if (t)
                            ApplyTransform(v, *t);
                        p[c].Set(v.x * kMillimetres, v.y * kMillimetres, v.z * kMillimetres);
                        n[c].Set(pn[at], pn[at + 1], pn[at + 2]);
                    }
                    // Every second triangle of a strip turns the other way.
                    if (k % 2) {
                        // Vertices 1, 2, 3 become 3, 2, 1, which gives all triangles of the strip
                        // the same facing. The normals are swapped along, so that each stays with
                        // its vertex.
                        std::swap(p[0], p[2]);
                        std::swap(n[0], n[2]);
                    }
                    set->FirmTriAdd(index, p, n);
                    ++index;
                }
                // Strips too short for a triangle move first on as well, or the strips after them
                // would read the wrong vertices.
                first += lengths[s];
            }
            double tr = transparency;
            set->SetTransparency(tr);
            short mode = 0;
            list->ReOrder(set, mode);
            list->SetMBox();
            sink(list.release());
            ++made;
        }
    }

    // Without visual properties the look is the default colour with no transparency.
    static void Look(const SdVisualProperties* v, uint32_t& colour, double& transparency) {
        colour = v ? v->colour : kDefaultFacetColour;
        transparency = v ? v->material.Transparency() : 0.0;
    }

    // t is null when the vertices are already in place, as for parts. Objects that are not body
    // data are passed over.
    void Bodies(const SdPartTessData& p, const SdVisualProperties* visual, const SdTransform* t,
                const SdSink& sink) {
        uint32_t colour;
        double transparency;
        Look(visual, colour, transparency);
        for (SdObject* o : p.objects)
            if (auto* body = dynamic_cast<SdBodyTessData*>(o))
                TessToFacets(*body, t, transparency, colour, sink);
    }
};

// The caller owns the group until it puts it in a list.
VcGroup* NamedGroup(const std::string& name) {
    auto* g = new VcGroup();
    g->SetEntName(VD_EX_USERNAME, name.c_str());
    return g;
}

SdSink DocumentSink(VcFile& doc) {
    return [&doc](VcEntity* e) { doc.AddEntity(e); };
}

SdSink GroupSink(VcGroup& g) {
    // The cast is unchecked, so only 3D entities may go to a group sink; Converter makes only 3D
    // polylines and facet lists.
    return [&g](VcEntity* e) { g.AddTail(static_cast<Vc3DEntity*>(e)); };
}

} // namespace

int ConvertPart(const SdPartStream& s, unsigned version, VcFile& doc, SdLeftOut& out) {
    Converter c{out};
    const SdSink sink = DocumentSink(doc);
    // An instance holding another kind of object gives a null pointer here, which BucketTree
    // passes over.
    for (const SdInstance& in : s.instances)
        c.BucketTree(dynamic_cast<const SdViewBucket*>(in.object), in.t1, in.t2, sink);
    if (s.tessellation) {
        // Newer streams carry the look with the tessellation.
        const SdVisualProperties* visual =
            version >= 931 && s.tessellation->visual ? s.tessellation->visual : s.visual;
        c.Bodies(*s.tessellation, visual, nullptr, sink);
    }
    return c.made;
}

// Adds the edges first, in groups named by number, then the shaded components, in groups nested by
// their paths. The result counts these groups even when they stay empty, but not the parent groups
// that InsertComponentGroup makes on the way.
int ConvertAssembly(const SdAssemblyStream& s, unsigned version, VcFile& doc, SdLeftOut& out) {
    Converter c{out};
    int groups = 0;
    for (const SdInstance& in : s.instances) {
        const auto* wireframe = dynamic_cast<const SdAssemblyWireArray*>(in.object);
        if (!wireframe)
            continue;
        // Numbers restart with every wire array and count each object, so a group's name is its
        // position even when the object before it held no wire data.
        int i = 0;
        for (SdObject* o : wireframe->objects) {
            VcGroup* g = NamedGroup(std::to_string(i++));
            if (auto* w = dynamic_cast<SdAssemblyWireData*>(o))
                c.BucketTree(w->bucket, w->transform, in.t2, GroupSink(*g));
            // The box is computed once the group has its entities, before it joins the document.
            g->SetMBox();
            doc.AddEntity(g);
            ++groups;
        }
    }
    if (s.shaded) {
        for (SdObject* o : s.shaded->objects) {
            auto* e = dynamic_cast<SdAssemblyShadedData*>(o);
            if (!e || !e->component)
                continue;
            const SdComponentPath path = SplitComponentPath(e->component->name);
            auto* g = NamedGroup(path.instance);
            if (e->tessellation) {
                // From version 931 the tessellation's own look is preferred; older streams, or a
                // tessellation without one, use the component's.
                const SdVisualProperties* visual = version >= 931 && e->tessellation->visual
                                                       ? e->tessellation->visual
                                                       : e->component->visual;
                c.Bodies(*e->tessellation, visual, &e->component->transform, GroupSink(*g));
            }
            g->SetMBox();
            InsertComponentGroup(doc.entList, path.chain, g);
            ++groups;
        }
    }
    return c.made + groups;
}

// "Bolt-1@Car" gives the instance "Bolt-1" and the chain Car. "Axle-1@Car/Wheel-2@Axle" gives the
// instance "Wheel-2" and the chain Car, Axle-1: only the first segment's part after the @ is used,
// since the later ones repeat a level already named.
SdComponentPath SplitComponentPath(const std::string& name) {
    SdComponentPath p;
    auto instanceOf = [](const std::string& segment) {
        const size_t at = segment.find('@');
        return at == std::string::npos ? segment : segment.substr(0, at);
    };
    std::vector<std::string> segments;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        // At the last segment slash is npos, and the large count takes the rest of the name. An
        // empty name still gives one empty segment, so back() below is valid.
        segments.push_back(name.substr(start, slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    p.instance = instanceOf(segments.back());
    if (segments.size() == 1) {
        const size_t at = name.find('@');
        if (at != std::string::npos)
            p.chain.push_back(name.substr(at + 1));
        return p;
    }
    // X@Top/.../Y@Sub: the top assembly, then every level's instance above
    // the component.
    const size_t at = segments[0].find('@');
    // With no top assembly named, the chain stays empty and the group goes to the top level.
    if (at == std::string::npos)
        return p;
    p.chain.push_back(segments[0].substr(at + 1));
    for (size_t k = 0; k + 1 < segments.size(); ++k)
        p.chain.push_back(instanceOf(segments[k]));
    return p;
}

void InsertComponentGroup(VcList* list, const std::vector<std::string>& chain, VcGroup* group) {
    VcGroup* parent = nullptr;
    for (const std::string& name : chain) {
        VcList* level = parent ? &parent->children : list;
        // Looks among the groups of this level only. A component inserted earlier can be found
        // too, so its parts nest inside it; the first group with the name wins.
        VcGroup* found = dynamic_cast<VcGroup*>(VgFindIf<VcEntity>(*level, [&](VcEntity* e) {
            auto* g = dynamic_cast<VcGroup*>(e);
            char buffer[VD_ENTNAME_SIZE] = {};
            return g && g->GetEntName(buffer) == 0 && name == buffer;
        }));
        if (!found) {
            // A missing level is made and attached at once, so that later components with the same
            // path share it.
            found = NamedGroup(name);
            if (parent)
                parent->AddTail(found);
            else
                level->AddTail(found);
        }
        parent = found;
    }
    if (parent) {
        parent->AddTail(group);
        // The boxes of the levels above grow with it.
        parent->SetMBox();
    } else {
        list->AddTail(group);
    }
}

} // namespace swiftpart::detail
