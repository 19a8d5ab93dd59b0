/*
 * Turns points and segments into a numbered triangle mesh of the area the segments enclose,
 * refined on request by a test the caller supplies. Points become vertices and segments
 * constraints; flooding then marks the outside and the holes, and the remaining faces form the
 * domain. The in-domain flag on each face links the stages: marking sets it, the mesher works
 * within it, and the output passes read it. Marking must therefore come before refinement, and
 * numbering after it, since refinement adds vertices and changes faces. The same triangulation
 * also serves to find a point inside a single polygon.
 */
#include "planar_mesh.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_criteria_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <deque>
#include <map>
#include <set>

namespace pncurves::detail {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vinfo = CGAL::Triangulation_vertex_base_with_info_2<int, K>;
using Vb = CGAL::Delaunay_mesh_vertex_base_2<K, Vinfo>;
using Fb = CGAL::Delaunay_mesh_face_base_2<K>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;
using Face = CDT::Face_handle;
using P2 = K::Point_2;

// Refinement by the caller's test alone: no angle bound, as the plane's
// parameters are no metric of their own.
class Criteria : public CGAL::Delaunay_mesh_criteria_2<CDT> {
public:
    using Base = CGAL::Delaunay_mesh_criteria_2<CDT>;
    using Quality = Base::Quality;
    explicit Criteria(const TooCoarse* coarse) : Base(0.0), coarse_(coarse) {}

    // The mesher gets its verdicts here: quality alone never condemns a face, and the caller's
    // test decides for each triangle. All faces report quality 1.0, so none ranks before another
    // by it.
    class Is_bad : public Base::Is_bad {
    public:
        Is_bad(const TooCoarse* coarse, const K& traits)
            : Base::Is_bad(0.0, traits), coarse_(coarse) {}
        CGAL::Mesh_2::Face_badness operator()(const Quality) const { return CGAL::Mesh_2::NOT_BAD; }
        CGAL::Mesh_2::Face_badness operator()(const Face& fh, Quality& q) const {
            q = 1.0;
            const P2 &a = fh->vertex(0)->point(), &b = fh->vertex(1)->point(),
                     &c = fh->vertex(2)->point();
            if ((*coarse_)({a.x(), a.y()}, {b.x(), b.y()}, {c.x(), c.y()}))
                return CGAL::Mesh_2::IMPERATIVELY_BAD;
            return CGAL::Mesh_2::NOT_BAD;
        }

    private:
        const TooCoarse* coarse_;
    };
    // Hides the base's function of the same name, so that the predicate the mesher obtains carries
    // the caller's test.
    Is_bad is_bad_object() const { return Is_bad(coarse_, traits); }

private:
    // Borrowed, not owned: the caller's function must outlive the mesher.
    const TooCoarse* coarse_;
};

// Faces reachable from start without crossing a constraint.
void flood(CDT& cdt, Face start, bool inDomain, std::map<Face, bool>& seen) {
    // Breadth-first walk that gives each face it reaches the flag inDomain. seen is shared between
    // calls, so a seed in an area already flooded ends at once.
    std::deque<Face> queue{start};
    while (!queue.empty()) {
        Face f = queue.front();
        queue.pop_front();
        // Several neighbours can queue a face before its turn comes, so it is tested again here.
        if (seen.count(f))
            continue;
        seen[f] = true;
        f->set_in_domain(inDomain);
        for (int i = 0; i < 3; ++i) {
            // Edge i lies opposite vertex i, and neighbor(i) is the face across it.
            if (cdt.is_constrained({f, i}))
                continue;
            Face g = f->neighbor(i);
            if (!seen.count(g))
                queue.push_back(g);
        }
    }
}

} // namespace

bool triangulatePlanar(const PlanarInput& in, PlanarOutput* out, std::string* error,
                       const TooCoarse* refine, size_t maxPoints) {
    *out = PlanarOutput{};
    CDT cdt;
    std::vector<CDT::Vertex_handle> handles;
    handles.reserve(in.points.size());
    for (size_t i = 0; i < in.points.size(); ++i) {
        const Point2& p = in.points[i];
        // Tested before insertion, because the triangulation's geometric tests mean nothing on NaN
        // or infinity.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
            *error = "a point is not a number";
            return false;
        }
        // A duplicate returns the vertex already there, so handles stays parallel to in.points
        // while two entries may be equal.
        handles.push_back(cdt.insert(P2(p[0], p[1])));
    }
    for (const auto& s : in.segments) {
        // Segments with an index out of range, or with both ends on one vertex, are skipped
        // without an error. The range tests come first because they guard the lookups after them.
        if (s[0] < 0 || s[1] < 0 || s[0] >= static_cast<int>(handles.size()) ||
            s[1] >= static_cast<int>(handles.size()) || handles[s[0]] == handles[s[1]])
            continue;
        cdt.insert_constraint(handles[s[0]], handles[s[1]]);
    }
    // No points, a single one, or points all on one line.
    if (cdt.dimension() < 2) {
        *error = "the points span no area";
        return false;
    }
    std::map<Face, bool> seen;
    // With no constraint to stop it, a flood from outside would cover everything, so the finite
    // faces are marked directly.
    if (in.segments.empty()) {
        for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
            f->set_in_domain(!cdt.is_infinite(f));
    } else {
        // The flood starts at the infinite face and enters through any gap: a lone square with one
        // side missing is marked outside altogether and ends in the error below.
        flood(cdt, cdt.infinite_face(), false, seen);
        for (const Point2& h : in.holes) {
            Face f = cdt.locate(P2(h[0], h[1]));
            // A seed outside the hull is located in an infinite face and ignored.
            if (f != nullptr && !cdt.is_infinite(f))
                flood(cdt, f, false, seen);
        }
        for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
            if (!seen.count(f))
                f->set_in_domain(true);
    }
    size_t inDomain = 0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
        inDomain += f->is_in_domain() ? 1 : 0;
    if (inDomain == 0) {
        *error = "no triangle lies inside the loops";
        return false;
    }
    // Constraints that cross got points of their own, computed inexactly:
    // the mesher is not trusted with those, the triangulation stands as it is.
    std::set<CDT::Vertex_handle> distinct(handles.begin(), handles.end());
    // Counting distinct vertices keeps duplicates from looking like crossings. Four corners joined
    // as a bow tie give 5 vertices against 4 distinct ones, so crossed is set.
    out->crossed = cdt.number_of_vertices() > distinct.size();
    if (refine && !out->crossed) {
        Criteria criteria(refine);
        CGAL::Delaunay_mesher_2<CDT, Criteria> mesher(cdt, criteria);
        // True tells the mesher that the domain is already marked, so it keeps the flags set
        // above.
        mesher.init(true);
        while (!mesher.is_refinement_done()) {
            // The limit counts input vertices too and is tested before each step; a mesh that
            // needs no more refinement leaves stopped false.
            if (cdt.number_of_vertices() >= maxPoints) {
                out->stopped = true;
                break;
            }
            mesher.step_by_step_refine_mesh();
        }
    }
    // Input vertices keep their index (a duplicate lands on the vertex of
    // the first); points made where constraints cross and by refinement
    // come after them.
    std::map<CDT::Vertex_handle, int> first;
    // emplace keeps the earliest index: if points 2 and 5 coincide, the triangles refer to 2.
    for (size_t i = 0; i < handles.size(); ++i)
        first.emplace(handles[i], static_cast<int>(i));
    out->points = in.points;
    int next = static_cast<int>(in.points.size());
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        auto it = first.find(v);
        if (it != first.end()) {
            v->info() = it->second;
        } else {
            // next keeps step with the size of out->points: after 10 input points the first added
            // vertex gets index 10 and lands in that slot.
            v->info() = next++;
            out->points.push_back({v->point().x(), v->point().y()});
        }
    }
    std::map<Face, int> index;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
        if (f->is_in_domain()) {
            index[f] = static_cast<int>(out->triangles.size());
            out->triangles.push_back(
                {f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
        }
    // A second pass, since a neighbour may be numbered later than the face itself. It visits the
    // faces in the same order, so neighbours[k] belongs to triangles[k].
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->is_in_domain())
            continue;
        std::array<int, 3> nb{-1, -1, -1};
        for (int i = 0; i < 3; ++i) {
            Face g = f->neighbor(i);
            // An edge without a domain face behind it goes to boundary, directed counter-clockwise
            // around its triangle, so the domain lies on its left.
            if (!cdt.is_infinite(g) && g->is_in_domain())
                nb[i] = index[g];
            else
                out->boundary.push_back(
                    {f->vertex(cdt.ccw(i))->info(), f->vertex(cdt.cw(i))->info()});
        }
        out->neighbours.push_back(nb);
    }
    if (out->triangles.empty()) {
        *error = "no triangle lies inside the loops";
        return false;
    }
    return true;
}

bool insidePolygon(const std::vector<Point2>& poly, const Point2& p) {
    bool inside = false;
    const size_t n = poly.size();
    // Counts the edges crossed by a ray from p towards +x. Comparing one end with > on each side
    // counts a shared vertex once and skips horizontal edges, which also keeps the division from a
    // zero divisor. In the square (0,0) to (4,4), p = (1,1) crosses just the side x = 4 and is
    // inside. An empty polygon skips the loop and gives false.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point2 &a = poly[i], &b = poly[j];
        if ((a[1] > p[1]) != (b[1] > p[1]) &&
            p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0])
            inside = !inside;
    }
    return inside;
}

bool interiorPoint(const std::vector<Point2>& polygon, Point2* out) {
    if (polygon.size() < 3)
        return false;
    PlanarInput in;
    in.points = polygon;
    // The modulus closes the loop: for three points the last segment is {2, 0}.
    for (size_t i = 0; i < polygon.size(); ++i)
        in.segments.push_back({static_cast<int>(i), static_cast<int>((i + 1) % polygon.size())});
    PlanarOutput mesh;
    std::string why;
    if (!triangulatePlanar(in, &mesh, &why))
        return false;
    double best = 0;
    bool found = false;
    for (const auto& t : mesh.triangles) {
        const Point2 &a = mesh.points[t[0]], &b = mesh.points[t[1]], &c = mesh.points[t[2]];
        // Twice the area, which is enough for comparing.
        const double area =
            std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
        const Point2 g{(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3};
        // Where a polygon crosses itself, the flood can keep areas that the even-odd rule leaves
        // out, such as the middle of a five-pointed star, so the centroid is tested as well.
        // Triangles of zero area never pass.
        if (area > best && insidePolygon(polygon, g)) {
            best = area;
            *out = g;
            found = true;
        }
    }
    return found;
}

} // namespace pncurves::detail
