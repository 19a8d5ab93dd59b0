/*
 * Walks a parsed VRML97 scene depth first, multiplying transforms on the way down, and turns the
 * shapes it meets into facet or line groups of the document. A shape's geometry picks a generator,
 * which fills a Mesh that already holds the world matrix; AddFacetGroup then stores it with the
 * material's colour. What cannot be converted is counted in the ConvertReport that the walk and
 * its helpers share. The walk changes the scene: prototypes are instantiated, and face sets that
 * nothing else holds are emptied once meshed.
 */
#include "VrmlConvert.h"

#include "VrmlMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "corvane/VcTMat.h"
#include "massform/Vc3DPolyline.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "vrmlscene/VrmlNodeAppearance.h"
#include "vrmlscene/VrmlNodeGeometry.h"
#include "vrmlscene/VrmlNodeGroup.h"
#include "vrmlscene/VrmlNodeGrouping.h"
#include "vrmlscene/VrmlNodeProto.h"
#include "vrmlscene/VrmlScene.h"

namespace worldscan::detail {
namespace {

VcTMat LocalMatrix(const VrmlNodeTransform& t) {
    return TransformMatrix(t.getCenter().get(), t.getRotation().get(), t.getScale().get(),
                           t.getScaleOrientation().get(), t.getTranslation().get());
}

class Converter {
public:
    Converter(VcFile& doc, ConvertReport& report, std::function<bool()> stop)
        : doc_(doc), report_(report), guard_(report, true, std::move(stop)) {}

    // Each node entered is popped and left again at the bottom, so nothing between Enter and Leave
    // may return early. A node that guard_ refuses is neither pushed nor left.
    void Node(VrmlNode* n, const VcTMat& m) {
        if (!n || !guard_.Enter(n))
            return;
        path_.push_back(n);
        // Prototypes are asked first, so the instance stays on path_ while its body is walked;
        // ReachedOnce finds it there and keeps the arrays below it.
        if (VrmlNodeProto* proto = n->toProto()) {
            if (!proto->instantiated())
                proto->instantiate();
            for (int i = 0; i < proto->size(); ++i)
                Node(proto->child(i), m);
        } else if (VrmlNodeShape* shape = n->toShape()) {
            Shape(*shape, m);
        } else if (VrmlNodeTransform* t = n->toTransform()) {
            Children(t->children(), LocalMatrix(*t) * m);
        } else if (VrmlNodeGroup* g = n->toGroup()) {
            Children(g->children(), m);
        } else if (VrmlNodeSwitch* s = n->toSwitch()) {
            // Only the chosen child shows.
            Node(s->choice()[s->whichChoice()], m);
        } else if (VrmlNodeLOD* lod = n->toLOD()) {
            // The most detailed level stands for the others.
            Node(lod->level()[0], m);
        }
        path_.pop_back();
        guard_.Leave(n);
    }

    void Children(const VrmlMFNode& list, const VcTMat& m) {
        for (int i = 0; i < list.size(); ++i)
            Node(list[i], m);
    }

private:
    void Skip(const std::string& kind, int count = 1) { report_.Skip(kind, count); }

    void Shape(VrmlNodeShape& shape, const VcTMat& m) {
        VrmlNode* geometry = shape.getGeometry();
        if (!geometry)
            return;
        float rgb[3] = {0.5f, 0.5f, 0.5f};
        float transparency = 0;
        if (VrmlNode* a = shape.getAppearance())
            if (VrmlNodeAppearance* app = a->toAppearance())
                if (VrmlNode* mn = app->material())
                    if (VrmlNodeMaterial* mat = mn->toMaterial()) {
                        std::memcpy(rgb, mat->diffuseColor(), sizeof rgb);
                        transparency = mat->transparency();
                    }
        Mesh mesh(m);
        if (VrmlNodeBox* b = geometry->toBox())
            BoxMesh(b->getSize().x(), b->getSize().y(), b->getSize().z(), mesh);
        else if (VrmlNodeCone* c = geometry->toCone())
            ConeMesh(c->getBottomRadius(), c->getHeight(), c->getBottom(), c->getSide(), mesh);
        else if (VrmlNodeCylinder* cy = geometry->toCylinder())
            CylinderMesh(cy->getRadius(), cy->getHeight(), cy->getBottom(), cy->getTop(),
                         cy->getSide(), mesh);
        else if (VrmlNodeSphere* s = geometry->toSphere())
            SphereMesh(s->getRadius(), mesh);
        else if (VrmlNodeElevationGrid* e = geometry->toElevationGrid())
            Grid(*e, mesh);
        else if (VrmlNodeExtrusion* x = geometry->toExtrusion())
            Extrusion(*x, mesh);
        else if (VrmlNodeIndexedFaceSet* f = geometry->toIndexedFaceSet()) {
            FaceSet(*f, mesh);
            // Comes after FaceSet because it empties the very arrays that FaceSet reads; the
            // corners have been turned into triangles by then.
            ReleaseFaceSet(*f);
        } else if (VrmlNodeIndexedLineSet* l = geometry->toIndexedLineSet()) {
            LineSet(*l, ColorRef(rgb), m);
            return;
        } else {
            Skip(std::string(geometry->nodeType() ? geometry->nodeType()->getName() : "geometry") +
                 " node");
            return;
        }
        AddFacetGroup(doc_, mesh, rgb, transparency, report_, nullptr);
    }

    void Grid(VrmlNodeElevationGrid& g, Mesh& mesh) {
        const int nx = g.getXDimension(), nz = g.getZDimension();
        const VrmlMFFloat& h = g.getHeight();
        // The product is taken as double because two large int dimensions can overflow: 50000 by
        // 50000 is 2.5e9. Surplus heights are ignored.
        if (nx < 2 || nz < 2 || double(nx) * nz > h.size()) {
            Skip("ElevationGrid without enough heights");
            return;
        }
        const double sx = g.getXSpacing(), sz = g.getZSpacing();
        auto at = [&](int i, int l) { return P(i * sx, h.get()[l * nx + i], l * sz); };
        // One strip per row pair, facing up (+y) when ccw.
        for (int l = 0; l + 1 < nz; ++l)
            for (int i = 0; i + 1 < nx; ++i) {
                // The four corners go round the cell, and both triangles share the diagonal a-c.
                // On a flat unit cell a = (0,0,0), d = (0,0,1) and c = (1,0,1) give the normal
                // (0,1,0).
                const Pt a = at(i, l), b = at(i + 1, l), c = at(i + 1, l + 1), d = at(i, l + 1);
                if (g.getCcw()) {
                    mesh.Add(a, d, c);
                    mesh.Add(c, b, a);
                } else {
                    mesh.Add(a, c, d);
                    mesh.Add(c, a, b);
                }
            }
    }

    static void Extrusion(VrmlNodeExtrusion& x, Mesh& mesh);

    // A node this walk reaches once and nothing else holds: each node on
    // the way to it is held by one parent alone, and none is a prototype's
    // (whose body may be placed again).
    bool ReachedOnce(const VrmlNode& n) const {
        // path_ ends with the shape being converted; the face set and its coordinates are not on
        // it, so the caller asks about each of them. A shape placed twice has more than one
        // holder, and what lies below it is kept because the second visit reads the numbers again.
        if (n.refCount() != 1)
            return false;
        for (const VrmlNode* on : path_)
            if (on->refCount() != 1 || on->toProto())
                return false;
        return true;
    }

    // The face set's numbers, once its triangles are made, go when nothing
    // else can read them: a large world is not held twice.
    void ReleaseFaceSet(VrmlNodeIndexedFaceSet& f) {
        VrmlNode* cn = f.coord();
        VrmlNodeCoordinate* coord = cn ? cn->toCoordinate() : nullptr;
        if (!coord || !ReachedOnce(f) || !ReachedOnce(*coord))
            return;
        f.setField("coordIndex", VrmlMFInt32());
        coord->coordinate() = VrmlMFVec3f();
    }

    void FaceSet(VrmlNodeIndexedFaceSet& f, Mesh& mesh) {
        VrmlNode* cn = f.coord();
        VrmlNodeCoordinate* coord = cn ? cn->toCoordinate() : nullptr;
        if (!coord)
            return;
        const VrmlMFVec3f& pts = coord->coordinate();
        const VrmlMFInt32& index = f.getCoordIndex();
        const bool ccw = f.getCcw();
        // The arrays sized once from the counts the world gives: a face of
        // k corners is k - 2 triangles.
        size_t triangles = 0, corners = 0;
        // This pass only counts. For 0 1 2 3 -1 4 5 6 the first face gives 2 triangles and the
        // unclosed second gives 1 after the loop, 3 in all. Faces dropped later are counted too,
        // so the sum is a size to reserve, not a result.
        for (int i = 0; i < index.size(); ++i)
            if (index.get()[i] == -1) {
                triangles += corners > 2 ? corners - 2 : 0;
                corners = 0;
            } else {
                ++corners;
            }
        triangles += corners > 2 ? corners - 2 : 0;
        mesh.built.Reserve(size_t(pts.size()), triangles);
        std::vector<Pt> face;
        // One index out of range spoils its whole face, since the outline without that corner
        // would be another shape; the flag holds until the face ends.
        bool bad = false;
        int badFaces = 0, flat = 0;
        auto flush = [&] {
            if (bad)
                ++badFaces;
            else if (!FaceMesh(face, ccw, mesh))
                ++flat;
            face.clear();
            bad = false;
        };
        for (int i = 0; i < index.size(); ++i) {
            const int k = index.get()[i];
            if (k == -1) {
                flush();
            } else if (k < 0 || k >= pts.size()) {
                bad = true;
            } else {
                const float* p = pts.get() + 3 * k;
                face.push_back(P(p[0], p[1], p[2]));
            }
        }
        // A last face without its closing -1 still counts.
        if (!face.empty() || bad)
            flush();
        if (badFaces)
            Skip("IndexedFaceSet face with an index outside its points", badFaces);
        if (flat)
            Skip("IndexedFaceSet face whose corners meet", flat);
    }

    void LineSet(VrmlNodeIndexedLineSet& l, uint32_t colour, const VcTMat& m) {
        VrmlNode* cn = l.coord();
        VrmlNodeCoordinate* coord = cn ? cn->toCoordinate() : nullptr;
        if (!coord)
            return;
        const VrmlMFVec3f& pts = coord->coordinate();
        const VrmlMFInt32& index = l.getCoordIndex();
        // One line is open from the start and a -1 opens another, so 0 1 2 -1 3 4 -1 yields three
        // lines, the last one empty. An index out of range loses just its own point and the
        // neighbours are joined, whereas FaceSet drops the face.
        std::vector<std::vector<Pt>> lines(1);
        int bad = 0;
        for (int i = 0; i < index.size(); ++i) {
            const int k = index.get()[i];
            if (k == -1)
                lines.emplace_back();
            else if (k < 0 || k >= pts.size())
                ++bad;
            else {
                const float* p = pts.get() + 3 * k;
                lines.back().push_back(P(p[0], p[1], p[2]));
            }
        }
        if (bad)
            Skip("IndexedLineSet index outside its points", bad);
        AddLineGroup(doc_, lines, colour, m, report_, nullptr);
    }

    VcFile& doc_;
    ConvertReport& report_;
    WalkGuard guard_;
    std::vector<VrmlNode*> path_; // the nodes the walk is in
};

// Places the cross-section at each spine point as a ring, then joins neighbouring rings with
// quads. A ring's axes are y along the spine, z across its bend and x as their cross product. With
// fewer than two section or spine points the mesh stays empty and nothing is reported.
void Converter::Extrusion(VrmlNodeExtrusion& x, Mesh& mesh) {
    const VrmlMFVec2f& cs = x.getCrossSection();
    const VrmlMFVec3f& spine = x.getSpine();
    const int n = cs.size(), ns = spine.size();
    if (n < 2 || ns < 2)
        return;
    const VrmlMFVec2f& scale = x.getScale();
    const VrmlMFRotation& orient = x.getOrientation();
    auto sp = [&](int j) {
        const float* v = spine.get() + 3 * j;
        return std::array<double, 3>{v[0], v[1], v[2]};
    };
    using V3 = std::array<double, 3>;
    auto sub = [](V3 a, V3 b) { return V3{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
    auto cross = [](V3 a, V3 b) {
        return V3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    auto len = [](V3 a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); };
    // A vector too short to have a direction comes back unchanged, so the length test on z below
    // still recognises it.
    auto unit = [&](V3 a) {
        const double l = len(a);
        return l > 1e-7 ? V3{a[0] / l, a[1] / l, a[2] / l} : a;
    };
    const bool closed = len(sub(sp(0), sp(ns - 1))) <= 1e-7;
    std::vector<std::vector<Pt>> rings(static_cast<size_t>(ns));
    V3 prevZ{0, 0, 1};
    for (int j = 0; j < ns; ++j) {
        V3 y, z;
        // Two points have no bend; the zero z leads to the straight-spine case below.
        if (ns == 2) {
            y = sub(sp(1), sp(0));
            z = V3{0, 0, 0};
        } else if (j == 0 || j == ns - 1) {
            // On a closed spine the last point repeats the first, so the neighbours of either one
            // are points 1 and ns - 2, and both end rings take the same tangent and bend from
            // them.
            if (closed) {
                y = sub(sp(1), sp(ns - 2));
                z = cross(sub(sp(1), sp(0)), sub(sp(ns - 2), sp(0)));
            } else if (j == 0) {
                // At an open end the tangent comes from the one segment there, and z is worked out
                // as for the nearest inner point, here point 1. ns is at least 3 in this branch,
                // so point 2 exists.
                y = sub(sp(1), sp(0));
                z = cross(sub(sp(2), sp(1)), sub(sp(0), sp(1)));
            } else {
                y = sub(sp(ns - 1), sp(ns - 2));
                z = cross(sub(sp(ns - 1), sp(ns - 2)), sub(sp(ns - 3), sp(ns - 2)));
            }
        } else {
            y = sub(sp(j + 1), sp(j - 1));
            z = cross(sub(sp(j + 1), sp(j)), sub(sp(j - 1), sp(j)));
        }
        y = unit(y);
        z = unit(z);
        if (len(z) <= 1e-7) {
            // Straight spine: the plane that carries +y onto the spine.
            z = prevZ;
            if (j == 0) {
                const V3 a = cross(V3{0, 1, 0}, y);
                // A vertical spine makes the cross product vanish, so z is set outright. Going up,
                // z = (0,0,1) gives x = (1,0,0) and the section is not turned; going down, z is
                // negated and x is still (1,0,0).
                z = len(a) <= 1e-7 ? V3{0, 0, y[1] >= 0 ? 1.0 : -1.0} : unit(cross(a, y));
                if (len(a) > 1e-7 && z[2] < 0)
                    z = V3{-z[0], -z[1], -z[2]};
            }
        } else if (j > 0 && z[0] * prevZ[0] + z[1] * prevZ[1] + z[2] * prevZ[2] < 0) {
            // The bend's normal reverses where the curve changes side; negating it keeps this ring
            // from lying half a turn off the one before.
            z = V3{-z[0], -z[1], -z[2]};
        }
        prevZ = z;
        const V3 xa = cross(y, z);
        // A single scale serves the whole spine. With several, a ring past the end of the list
        // goes back to entry 0: with 3 scales, ring 3 uses the first. Orientations follow the same
        // rule.
        const float* s = scale.size() ? scale.get() + 2 * (scale.size() > j ? j : 0) : nullptr;
        const float* o = orient.size() ? orient.get() + 4 * (orient.size() > j ? j : 0) : nullptr;
        VcTMat turn;
        if (o)
            turn = worldscan::detail::Rotation(o[0], o[1], o[2], o[3]);
        const V3 at = sp(j);
        for (int k = 0; k < n; ++k) {
            // The order matters: the section point is scaled in its own plane, turned, laid on the
            // ring's axes, and moved to the spine point last.
            const double px = cs.get()[2 * k] * (s ? s[0] : 1.0);
            const double pz = cs.get()[2 * k + 1] * (s ? s[1] : 1.0);
            Pt q(px, 0, pz);
            turn.TransformPoint(&q);
            const double wx = q.x * xa[0] + q.y * y[0] + q.z * z[0];
            const double wy = q.x * xa[1] + q.y * y[1] + q.z * z[1];
            const double wz = q.x * xa[2] + q.y * y[2] + q.z * z[2];
            rings[size_t(j)].push_back(P(wx + at[0], wy + at[1], wz + at[2]));
        }
    }
    const bool ccw = x.getCcw();
    auto add = [&](const Pt& a, const Pt& b, const Pt& c) {
        if (ccw)
            mesh.Add(a, b, c);
        else
            mesh.Add(a, c, b);
    };
    // A cross-section whose last point repeats its first closes on itself.
    for (int j = 0; j + 1 < ns; ++j)
        for (int k = 0; k + 1 < n; ++k) {
            const Pt& a = rings[size_t(j)][size_t(k)];
            const Pt& b = rings[size_t(j)][size_t(k + 1)];
            const Pt& c = rings[size_t(j + 1)][size_t(k + 1)];
            const Pt& d = rings[size_t(j + 1)][size_t(k)];
            add(a, c, b);
            add(a, d, c);
        }
    // A closed cross-section repeats its first point: the cap covers the
    // others, cut by ears so a concave section keeps its notches.
    const int capN =
        n > 1 && cs.get()[0] == cs.get()[2 * n - 2] && cs.get()[1] == cs.get()[2 * n - 1] ? n - 1
                                                                                          : n;
    // A square given as 5 points, the last equal to the first, has capN = 4. Fewer than three
    // corners enclose no area.
    if (capN > 2) {
        auto cap = [&](const std::vector<Pt>& r, bool reverse) {
            std::vector<Pt> face(r.begin(), r.begin() + capN);
            // The two caps look opposite ways along the spine, so one takes its corners in
            // reverse. FaceMesh is given ccw itself, so the add helper is not needed here.
            if (reverse)
                std::reverse(face.begin(), face.end());
            (void)FaceMesh(face, ccw, mesh); // a cap of no size makes nothing
        };
        if (x.getBeginCap())
            cap(rings.front(), false);
        if (x.getEndCap())
            cap(rings.back(), true);
    }
}

} // namespace

ConvertReport ConvertScene(VrmlScene& scene, VcFile& doc, std::function<bool()> stop) {
    ConvertReport report;
    Converter c(doc, report, std::move(stop));
    // The walk starts below the root, so the root is not on path_ and its reference count plays no
    // part in ReachedOnce.
    if (VrmlNodeGroup* root = scene.root())
        c.Children(root->children(), VcTMat());
    return report;
}

} // namespace worldscan::detail
