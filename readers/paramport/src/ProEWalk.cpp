// The walk over a Granite model: one group per active feature that has
// faces (datum planes and axes aside), one surface entity per active face,
// each with the mesh Granite's triangulator made of it.
#include <memory>
#include <string_view>

#include "ProEConvert.h"
#include "corvane/VcGL.h"
#include "corvane/VcGroup.h"
#include "corvane/VgKitText.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcSurface.h"
#include "tessaline/VcTriSet.h"
#include "paramport/VcPROE.h"

using namespace granite;

namespace paramport::detail {

namespace {

void Progress(VcGL* gl, int i, int n, int a4, int a5) {
    if (gl)
        gl->PrintOnProgressDlg(1, i, n, a4, a5);
}

// Turns one face into an entity with its mesh and appends it to the group. Each face ends in
// exactly one count: facesWithoutSurface, facesNotConverted or facesMade.
void ConvertFace(const KH<KFace>& face, VcPROE& doc, VcGroup& group, KTriangulator& triangulator) {
    const int id = face->GetId();
    const bool reversed = face->GetOrientation() != 1;
    const KH<KSurface> surface = face->GetSurface();
    const KList<KLoop> loopList = face->GetLoopList();
    // Built before the surface is checked, so BuildLoops also sees the edges of a face that is
    // then left out.
    FaceLoops loops = loopList ? BuildLoops(*loopList, id, doc) : FaceLoops();
    if (!surface) {
        ++doc.facesWithoutSurface;
        return;
    }
    VcSurface* entity = nullptr;
    // The reversed flag is used for planes alone. A plane without a loop list gets no entity and
    // counts as not converted.
    if (surface->GetSurfaceType() == kPlane) {
        // A plane is built only with its loops.
        if (auto plane = KPlane::cast(surface); plane && loopList)
            entity = MakePlaneEntity(*plane, loops, reversed, doc);
    } else {
        entity = MakeBsplineEntity(*surface, loops, doc);
    }
    if (!entity) {
        ++doc.facesNotConverted;
        return;
    }
    // MeshFace sets the entity's box, so it runs before the group works out its own.
    MeshFace(face, *entity, doc, triangulator);
    group.children.AddTail(entity);
    group.SetMBox();
    ++doc.facesMade;
}

// The unique_ptr owns the group while it is filled and gives it up to the document at the end; on
// the other paths the group is destroyed with it.
void ConvertFeature(const KFeature& feature, const char* name, VcPROE& doc,
                    KTriangulator& triangulator) {
    const KList<KFace> faces = feature.GetFaceList();
    if (!faces)
        return;
    auto group = std::make_unique<VcGroup>();
    group->SetEntName(VD_EX_USERNAME, name);
    for (const KH<KFace>& f : *faces)
        if (f && f->GetObjState() == kActive)
            ConvertFace(f, doc, *group, triangulator);
    // Tests the feature's list, not the group: faces that are all dormant or not convertible still
    // leave an empty group.
    if (!faces->empty())
        doc.AddEntity(group.release());
}

} // namespace

// The entity gets a mesh even when no strip was usable; that case adds to facesWithoutMesh and
// leaves the mesh empty.
void MeshFace(const KH<KFace>& face, VcSurface& entity, VcPROE& doc, KTriangulator& triangulator) {
    // A model angle of 0.02 is passed as 20.
    triangulator.SetAngularTolerance(doc.angularTolerance * 1000.0);
    const KList<KStrip> strips = triangulator.TriangulateFacesStripwise(KFaceList{face});
    auto* mesh = new VcFacetList;
    bool any = false;
    if (strips)
        for (const KH<KStrip>& strip : *strips) {
            if (!strip)
                continue;
            const auto vertices = strip->GetTriangulationVertexList();
            const std::vector<double> normals = strip->GetFaceNormals();
            const std::size_t v = vertices.size();
            if (v < 3)
                continue;
            // Three numbers per vertex are needed; a shorter list is dropped whole rather than
            // used for some of the vertices.
            const bool haveNormals = normals.size() >= 3 * v;
            // A strip of v vertices holds v - 2 triangles: five vertices make three.
            VcTriSet* set = mesh->AddFirmTriSet(int(v - 2));
            if (!set)
                continue;
            int t = 0;
            for (std::size_t k = 0; k + 2 < v; ++k) {
                // Neighbouring triangles of a strip wind opposite ways, so odd ones are taken
                // backwards: k = 0, 1, 2 gives (0 1 2), (3 2 1), (2 3 4), all facing the same
                // side.
                const std::size_t order[3] = {k % 2 ? k + 2 : k, k + 1, k % 2 ? k : k + 2};
                VcPoint3D p[3], n[3];
                for (int c = 0; c < 3; ++c) {
                    const std::size_t i = order[c];
                    const KPoint xyz = vertices[i] ? vertices[i]->GetXYZ() : KPoint{};
                    p[c] = VcPoint3D(xyz.x * doc.lengthScale, xyz.y * doc.lengthScale,
                                     xyz.z * doc.lengthScale);
                    // Normals are directions, so lengthScale is not applied to them.
                    if (haveNormals)
                        n[c] = VcPoint3D(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]);
                }
                set->FirmTriAdd(t, p, haveNormals ? n : nullptr);
                ++t;
            }
            // Granite's vertex normals stay; without them the set makes its own.
            short mode = haveNormals ? 2 : 0;
            mesh->ReOrder(set, mode);
            any = true;
        }
    if (!any)
        ++doc.facesWithoutMesh;
    mesh->SetMBox();
    entity.SetMesh(mesh);
    entity.SetMBox();
}

// Returns 1 when the model has no feature list and 0 otherwise, even if no face came out;
// facesMade tells those cases apart.
int WalkModel(const KModel& model, VcPROE& doc, VcGL* gl, int a4, int a5,
              KTriangulator& triangulator) {
    const KList<KFeature> features = model.GetFeatureList();
    if (!features)
        return 1;
    const int n = int(features->size());
    for (int i = 0; i < n; ++i) {
        // Reported before the skips, so inactive and datum features advance the progress too.
        Progress(gl, i, n, a4, a5);
        const KH<KFeature>& f = (*features)[std::size_t(i)];
        if (!f || f->GetObjState() != kActive)
            continue;
        const char* name = VgFeatureTypeName(f->GetFeatureType());
        const std::string_view text(name);
        if (text.find("datum axis") != text.npos || text.find("datum plane") != text.npos)
            continue;
        ConvertFeature(*f, name, doc, triangulator);
    }
    Progress(gl, n, n, a4, a5);
    return 0;
}

std::vector<std::string> LeftOutTexts(const VcPROE& doc) {
    std::vector<std::string> out;
    VgAddCount(out, doc.facesWithoutSurface, "face", "faces", " without a surface left out");
    VgAddCount(out, doc.facesNotConverted, "face", "faces",
               " whose surface cannot be converted left out");
    VgAddCount(out, doc.edgesLeftOut, "edge", "edges", " without a curve left out of their loops");
    VgAddCount(out, doc.facesWithoutMesh, "face", "faces",
               " that the triangulator gave no triangles");
    return out;
}

} // namespace paramport::detail
