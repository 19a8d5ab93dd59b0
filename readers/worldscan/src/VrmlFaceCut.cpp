// A face's outline cut into triangles by a constrained Delaunay
// triangulation: the corners in a space-filling order, each located from the
// one before, then the outline's edges as constraints. What the outline
// encloses (even-odd, so a face that overlaps itself leaves the overlap
// open) is flooded from the outside. Large faces take O(n log n) on the
// outlines files hold, plus what their crossings cost, which the caller
// bounds; the only CGAL translation unit of the plug-in.
#include "VrmlMesh.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <climits>
#include <cmath>
#include <deque>
#include <exception>

namespace worldscan::detail {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
struct Corner {
    int index = INT_MIN; // into the outline, or -1 - k for the k-th crossing
};
struct Region {
    int depth = -1; // outlines crossed from the outside; -1 not reached
};
using Vb = CGAL::Triangulation_vertex_base_with_info_2<Corner, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<
    K, CGAL::Triangulation_face_base_with_info_2<Region, K>>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;
using Point = K::Point_2;

// Every face gets the number of outline edges between it and the outside.
void Flood(CDT& cdt) {
    std::deque<std::pair<CDT::Face_handle, int>> open{{cdt.infinite_face(), 0}};
    while (!open.empty()) {
        const auto [start, depth] = open.front();
        open.pop_front();
        if (start->info().depth != -1)
            continue;
        std::deque<CDT::Face_handle> todo{start};
        while (!todo.empty()) {
            CDT::Face_handle f = todo.front();
            todo.pop_front();
            if (f->info().depth != -1)
                continue;
            f->info().depth = depth;
            for (int i = 0; i < 3; ++i) {
                CDT::Face_handle n = f->neighbor(i);
                if (n->info().depth != -1)
                    continue;
                if (cdt.is_constrained(CDT::Edge(f, i)))
                    open.emplace_back(n, depth + 1);
                else
                    todo.push_back(n);
            }
        }
    }
}

} // namespace

OutlineCut CutOutline(const std::vector<double>& x, const std::vector<double>& y,
                      std::vector<int>& triangles, std::vector<std::array<double, 2>>& crossings,
                      size_t crossingBound, const std::function<bool()>& stop) {
    const size_t m = x.size();
    if (m < 3 || y.size() != m)
        return OutlineCut::Nothing;
    std::vector<Point> points;
    points.reserve(m);
    for (size_t i = 0; i < m; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return OutlineCut::Nothing;
        points.emplace_back(x[i], y[i]);
    }
    const size_t before = triangles.size(), crossed = crossings.size();
    try {
        std::vector<size_t> order(m);
        for (size_t i = 0; i < m; ++i)
            order[i] = i;
        using Traits =
            CGAL::Spatial_sort_traits_adapter_2<K, CGAL::Pointer_property_map<Point>::type>;
        CGAL::spatial_sort(order.begin(), order.end(), Traits(CGAL::make_property_map(points)));
        CDT cdt;
        std::vector<CDT::Vertex_handle> at(m);
        CDT::Face_handle hint;
        for (size_t i : order) {
            CDT::Vertex_handle v = cdt.insert(points[i], hint);
            // A corner met again is the vertex made for it the first time.
            if (v->info().index == INT_MIN)
                v->info().index = int(i);
            at[i] = v;
            hint = v->face();
        }
        // Every crossing of two edges becomes a vertex of its own, and the
        // edges inserted after it cost more for it: past the bound the
        // outline is left to a fill that does not make them.
        const size_t corners = cdt.number_of_vertices();
        for (size_t i = 0; i < m; ++i) {
            if (stop && i % 256 == 0 && stop())
                return OutlineCut::Stopped;
            CDT::Vertex_handle a = at[i], b = at[(i + 1) % m];
            if (a != b)
                cdt.insert_constraint(a, b);
            if (cdt.number_of_vertices() - corners > crossingBound)
                return OutlineCut::Crossed;
        }
        if (cdt.dimension() < 2)
            return OutlineCut::Nothing;
        Flood(cdt);
        for (CDT::Finite_faces_iterator f = cdt.finite_faces_begin(); f != cdt.finite_faces_end();
             ++f) {
            if (f->info().depth % 2 != 1)
                continue;
            for (int k = 0; k < 3; ++k) {
                Corner& c = f->vertex(k)->info();
                if (c.index == INT_MIN) {
                    const Point& p = f->vertex(k)->point();
                    c.index = -1 - int(crossings.size());
                    crossings.push_back({p.x(), p.y()});
                }
                triangles.push_back(c.index);
            }
        }
        return triangles.size() > before ? OutlineCut::Made : OutlineCut::Nothing;
    } catch (const std::exception&) {
        // A CGAL check that failed on a degenerate outline, or no memory.
        triangles.resize(before);
        crossings.resize(crossed);
        return OutlineCut::Nothing;
    }
}

} // namespace worldscan::detail
