// The fence section of a facet list: each triangle is seen in the view
// plane and compared there with the fence, a closed polyline swept along the
// view direction.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VgLinePlane.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "TlFence.h"
#include "TlMesh.h"
#include "TlSection.h"
#include "VgPlanar2D.h"
#include "VgTriangleCut.h"

namespace tl {

namespace {

// The triangle is taken as seen edge-on when its plane holds the view
// direction to this much: its picture is then too thin for the 2D cut.
constexpr double kEdgeOn = 1e-9;
// Distances of the 2D cuts below this count as none.
constexpr double kOnLine = 1e-9;

double Cross(const VcPoint2D& a, const VcPoint2D& b) {
    return a.x * b.y - a.y * b.x;
}

double Area2(const VcPoint2D& a, const VcPoint2D& b, const VcPoint2D& c) {
    return Cross(b - a, c - a);
}

// A convex polygon of the triangle's picture, corners in the triangle's own
// turning sense.
using Polygon2D = std::vector<VcPoint2D>;

// The part of the polygon where side(q) >= 0, and the part where it is <= 0,
// side being the signed distance from the line through c and d.
void SplitByLine(const Polygon2D& poly, const VcPoint2D& c, const VcPoint2D& d, Polygon2D& left,
                 Polygon2D& right) {
    const VcPoint2D dir = d - c;
    const double length = dir.GetLength();
    left.clear();
    right.clear();
    auto side = [&](const VcPoint2D& q) {
        const double s = Cross(dir, q - c) / length;
        return std::fabs(s) <= kOnLine ? 0.0 : s;
    };
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const VcPoint2D& p = poly[i];
        const VcPoint2D& q = poly[(i + 1) % n];
        const double sp = side(p), sq = side(q);
        if (sp >= 0.0)
            left.push_back(p);
        if (sp <= 0.0)
            right.push_back(p);
        if ((sp > 0.0 && sq < 0.0) || (sp < 0.0 && sq > 0.0)) {
            const VcPoint2D x = p + (q - p) * (sp / (sp - sq));
            left.push_back(x);
            right.push_back(x);
        }
    }
}

// Whether the polygon has an area worth a piece.
bool HasArea(const Polygon2D& poly) {
    if (poly.size() < 3)
        return false;
    double twice = 0.0;
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        twice += Area2(poly[0], poly[i], poly[i + 1]);
    return std::fabs(twice) > kOnLine * kOnLine;
}

// The part of segment a-b inside the convex polygon (corners counter-
// clockwise or clockwise, sense given); false when none of it, or only a
// point, lies inside.
bool ClipSegment(const Polygon2D& poly, double sense, VcPoint2D a, VcPoint2D b, VcPoint2D& from,
                 VcPoint2D& to) {
    double t0 = 0.0, t1 = 1.0;
    const VcPoint2D d = b - a;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const VcPoint2D& p = poly[i];
        const VcPoint2D e = poly[(i + 1) % n] - p;
        // inside: sense * cross(e, x - p) >= 0
        const double at = sense * Cross(e, a - p);
        const double slope = sense * Cross(e, d);
        if (slope == 0.0) {
            if (at < 0.0)
                return false;
            continue;
        }
        const double t = -at / slope;
        if (slope > 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 >= t1)
            return false;
    }
    from = a + d * t0;
    to = a + d * t1;
    return (to - from).GetLength() > kOnLine;
}

} // namespace

FenceView::FenceView(VcGL& gl) : view_(gl.view) {
    VcPoint3D d = gl.view.EYE - gl.view.ORG;
    const double length = d.GetLength();
    w_ = length > 0.0 && std::isfinite(length) ? d / length : VcPoint3D(0, 0, 1);
    VgGetUvUnitVecOfPlane(w_.x, w_.y, w_.z, &u_, &v_);
}

VcPoint2D FenceView::Image(VcPoint3D p) const {
    return view_.GC2UV(p, VcPoint3D(0, 0, 0), u_, v_);
}

TriangleFence::TriangleFence(const FenceView& view, const VS_POLYLINE& fence,
                             const VcPoint3D* record)
    : view_(view), fence_(fence) {
    for (int i = 0; i < 4; ++i)
        record_[i] = record[i];
    for (int i = 0; i < 3; ++i)
        image_[i] = view.Image(record[i + 1]);
    VcPoint3D n = (record[2] - record[1]) ^ (record[3] - record[1]);
    const double length = n.GetLength();
    unit_ = length > 0.0 ? n / length : VcPoint3D(0, 0, 0);
    plane_[0] = unit_.x;
    plane_[1] = unit_.y;
    plane_[2] = unit_.z;
    plane_[3] = unit_ * record[1];
    edgeOn_ = record[0] * view.w_ == 0.0 || !(std::fabs(unit_ * view.w_) > kEdgeOn);
}

VcPoint3D TriangleFence::Lift(const VcPoint2D& p) const {
    return UVToTrianglePlane(p, VcPoint3D(0, 0, 0), const_cast<double*>(plane_), view_.w_, view_.u_,
                             view_.v_, const_cast<VcPoint3D*>(record_));
}

void TriangleFence::KeepWhole(std::vector<VcPoint3D>& kept) const {
    kept.insert(kept.end(), {record_[1], record_[2], record_[3]});
}

void TriangleFence::KeepPicture(const VcPoint2D& a, const VcPoint2D& b, const VcPoint2D& c,
                                std::vector<VcPoint3D>& kept) const {
    // Pieces face the way the triangle does.
    const bool turned = (Area2(a, b, c) > 0.0) != (Area2(image_[0], image_[1], image_[2]) > 0.0);
    kept.push_back(Lift(a));
    kept.push_back(Lift(turned ? c : b));
    kept.push_back(Lift(turned ? b : c));
}

bool TriangleFence::Retained(const VcPoint2D& p) const {
    return VgCheckSide(fence_, p) == -1;
}

bool TriangleFence::OnBorder(const VcPoint2D& q) const {
    for (int k = 0; k < 3; ++k) {
        const VcPoint2D& p = image_[k];
        const VcPoint2D e = image_[(k + 1) % 3] - p;
        if (std::fabs(Cross(e, q - p)) / e.GetLength() <= kOnLine)
            return true;
    }
    return false;
}

bool TriangleFence::FenceRunsThrough() const {
    if (fence_.count < 2 || !fence_.points)
        return false;
    VcPoint2D picture[3] = {image_[0], image_[1], image_[2]};
    if (CheckPolylineCrossTri2D(fence_.count, fence_.points, picture) == 1)
        return true;
    // Without a proper crossing the fence can still divide the triangle: a
    // run of it from a point of the border (a corner, or a fence corner on
    // an edge) through the inside to another point of the border.
    const Polygon2D poly(image_, image_ + 3);
    const double sense = Area2(image_[0], image_[1], image_[2]) > 0.0 ? 1.0 : -1.0;
    enum Where { kOutside, kBorder, kInside };
    auto where = [&](const VcPoint2D& q) {
        bool border = false;
        for (int k = 0; k < 3; ++k) {
            const VcPoint2D& p = image_[k];
            const VcPoint2D e = image_[(k + 1) % 3] - p;
            const double d = sense * Cross(e, q - p) / e.GetLength();
            if (d < -kOnLine)
                return kOutside;
            border = border || d <= kOnLine;
        }
        return border ? kBorder : kInside;
    };
    const int n =
        fence_.points[0] == fence_.points[fence_.count - 1] ? fence_.count - 1 : fence_.count;
    // Walk round from a fence corner outside the inside; the run enters
    // where a segment comes in from the border and leaves where one goes
    // out to it.
    int start = -1;
    for (int i = 0; i < n && start < 0; ++i)
        if (where(fence_.points[i]) != kInside)
            start = i;
    if (start < 0)
        return false;
    bool entered = false;
    VcPoint2D entry;
    for (int step = 0; step < n; ++step) {
        const int i = (start + step) % n, j = (i + 1) % n;
        const VcPoint2D &a = fence_.points[i], &b = fence_.points[j];
        VcPoint2D from, to;
        const bool through =
            ClipSegment(poly, sense, a, b, from, to) && !OnBorder((from + to) / 2.0);
        if (!through) {
            entered = false;
            continue;
        }
        if (where(a) != kInside) {
            entered = true;
            entry = from;
        }
        if (where(b) != kInside) {
            if (entered && !(to == entry))
                return true;
            entered = false;
        }
    }
    return false;
}

void TriangleFence::Cut(std::vector<VcPoint3D>& kept, VcList* lines) const {
    std::vector<Segment3D> made;
    if (edgeOn_) {
        CutEdgeOn(kept, made);
    } else if (!FenceRunsThrough()) {
        if (Retained((image_[0] + image_[1] + image_[2]) / 3.0))
            KeepWhole(kept);
    } else {
        // The exact cut by cells tells whether the triangulation of the 2D
        // routines kept the right part; where they give up, or keep another
        // part, the cells are kept.
        std::vector<VcPoint3D> cells;
        std::vector<Segment3D> cellLines;
        Cells(cells, cellLines);
        std::vector<VcPoint3D> pieces;
        std::vector<Segment3D> chords;
        const double whole = std::fabs(Area2(image_[0], image_[1], image_[2])) / 2.0;
        if (Triangulated(pieces, chords) &&
            std::fabs(PictureArea(pieces) - PictureArea(cells)) <= 1e-9 * whole) {
            kept.insert(kept.end(), pieces.begin(), pieces.end());
            made.swap(chords);
        } else {
            kept.insert(kept.end(), cells.begin(), cells.end());
            made.swap(cellLines);
        }
    }
    for (const Segment3D& l : made)
        AddSectionLine(lines, l.start, l.end);
}

double TriangleFence::PictureArea(const std::vector<VcPoint3D>& corners) const {
    double sum = 0.0;
    for (size_t i = 0; i + 2 < corners.size(); i += 3)
        sum += std::fabs(Area2(view_.Image(corners[i]), view_.Image(corners[i + 1]),
                               view_.Image(corners[i + 2]))) /
               2.0;
    return sum;
}

bool TriangleFence::Triangulated(std::vector<VcPoint3D>& kept,
                                 std::vector<Segment3D>& lines) const {
    VcPoint2D picture[3] = {image_[0], image_[1], image_[2]};
    CutSegmentList2D pieces{0, nullptr}, chords{0, nullptr};
    bool done = false;
    if (SplitTriangleByPolyline(fence_.count, fence_.points, picture, &pieces, &chords) == 0) {
        VS_POLYLINE out{0, nullptr};
        if (TriangulateCutSide(fence_, pieces.count, pieces.segments, chords.count, chords.segments,
                               &out) == 1) {
            for (int i = 0; i < chords.count; ++i)
                lines.push_back({Lift(chords.segments[i].start), Lift(chords.segments[i].end)});
            for (int i = 0; i + 2 < out.count; i += 3)
                KeepPicture(out.points[i], out.points[i + 1], out.points[i + 2], kept);
            done = true;
        }
        std::free(out.points);
    }
    std::free(pieces.segments);
    std::free(chords.segments);
    return done;
}

void TriangleFence::CutByCells(std::vector<VcPoint3D>& kept, VcList* lines) const {
    std::vector<Segment3D> made;
    Cells(kept, made);
    for (const Segment3D& l : made)
        AddSectionLine(lines, l.start, l.end);
}

void TriangleFence::Cells(std::vector<VcPoint3D>& kept, std::vector<Segment3D>& lines) const {
    const Polygon2D picture(image_, image_ + 3);
    const double sense = Area2(image_[0], image_[1], image_[2]) > 0.0 ? 1.0 : -1.0;
    // The lines of the fence segments that run through the picture cut it
    // into convex cells; no fence lies inside a cell, so each lies on one
    // side of it.
    std::vector<Polygon2D> cells{picture};
    for (int i = 0; i + 1 < fence_.count; ++i) {
        const VcPoint2D& c = fence_.points[i];
        const VcPoint2D& d = fence_.points[i + 1];
        VcPoint2D from, to;
        if ((d - c).GetLength() <= kOnLine || !ClipSegment(picture, sense, c, d, from, to))
            continue;
        // A fence along the outline is the neighbour's as much as this one's.
        if (!OnBorder((from + to) / 2.0))
            lines.push_back({Lift(from), Lift(to)});
        std::vector<Polygon2D> split;
        Polygon2D left, right;
        for (const Polygon2D& cell : cells) {
            SplitByLine(cell, c, d, left, right);
            for (Polygon2D* part : {&left, &right})
                if (HasArea(*part))
                    split.push_back(*part);
        }
        cells.swap(split);
    }
    for (const Polygon2D& cell : cells) {
        VcPoint2D centre(0, 0);
        for (const VcPoint2D& p : cell)
            centre = centre + p;
        if (!Retained(centre / double(cell.size())))
            continue;
        for (size_t i = 1; i + 1 < cell.size(); ++i)
            KeepPicture(cell[0], cell[i], cell[i + 1], kept);
    }
}

void TriangleFence::CutEdgeOn(std::vector<VcPoint3D>& kept, std::vector<Segment3D>& lines) const {
    // The triangle is seen as a segment ab (its longest edge in the
    // picture); its points fall along ab by their parameter s.
    int longest = 0;
    double best = -1.0;
    for (int k = 0; k < 3; ++k) {
        const double l = (image_[(k + 1) % 3] - image_[k]).GetLength();
        if (l > best) {
            best = l;
            longest = k;
        }
    }
    const VcPoint2D a = image_[longest];
    const VcPoint2D b = image_[(longest + 1) % 3];
    // A triangle the fence does not divide is judged at the middle of its
    // picture: the picture of an edge seen end-on is a point, and a fence
    // through it says nothing of the triangle.
    const VcPoint2D middle = (a + b) / 2.0;
    if (!(best > kOnLine) || fence_.count < 2 || !fence_.points) {
        if (Retained(middle))
            KeepWhole(kept);
        return;
    }
    const VcPoint2D e = (b - a) / best;
    const VcPoint3D E = view_.u_ * e.x + view_.v_ * e.y;
    const double base = a.x * e.x + a.y * e.y;
    double s[3];
    for (int k = 0; k < 3; ++k)
        s[k] = record_[k + 1] * E - base;
    const double low = std::min({s[0], s[1], s[2]}), high = std::max({s[0], s[1], s[2]});

    // Where the fence meets the line of ab: crossings and fence corners on
    // it. More places than the fence really crosses do no harm: pieces on
    // one side stay together in what is kept, and lines are only made where
    // the side changes.
    std::vector<double> cuts;
    auto param = [&](const VcPoint2D& p) { return (p - a) * e; };
    for (int i = 0; i + 1 < fence_.count; ++i) {
        const VcPoint2D& c = fence_.points[i];
        const VcPoint2D& d = fence_.points[i + 1];
        const double sc = Cross(e, c - a), sd = Cross(e, d - a);
        const bool cOn = std::fabs(sc) <= kOnLine, dOn = std::fabs(sd) <= kOnLine;
        if (cOn)
            cuts.push_back(param(c));
        if (dOn)
            cuts.push_back(param(d));
        if (!cOn && !dOn && (sc > 0.0) != (sd > 0.0))
            cuts.push_back(param(c + (d - c) * (sc / (sc - sd))));
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<double> inside{low};
    for (double c : cuts)
        if (c > inside.back() + kOnLine && c < high - kOnLine)
            inside.push_back(c);
    inside.push_back(high);
    if (inside.size() == 2) {
        if (Retained(middle))
            KeepWhole(kept);
        return;
    }

    // The triangle between two levels of s, corners in its own order.
    auto between = [&](double from, double to) {
        std::vector<VcPoint3D> poly(record_ + 1, record_ + 4);
        std::vector<double> level(s, s + 3);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<VcPoint3D> out;
            std::vector<double> outLevel;
            const size_t n = poly.size();
            for (size_t i = 0; i < n; ++i) {
                const size_t j = (i + 1) % n;
                const double fi = pass == 0 ? level[i] - from : to - level[i];
                const double fj = pass == 0 ? level[j] - from : to - level[j];
                if (fi >= 0.0) {
                    out.push_back(poly[i]);
                    outLevel.push_back(level[i]);
                }
                if ((fi > 0.0 && fj < 0.0) || (fi < 0.0 && fj > 0.0)) {
                    const double t = fi / (fi - fj);
                    out.push_back(poly[i] + (poly[j] - poly[i]) * t);
                    outLevel.push_back(level[i] + (level[j] - level[i]) * t);
                }
            }
            poly.swap(out);
            level.swap(outLevel);
        }
        return poly;
    };
    // Where the level c meets the triangle's edges.
    auto across = [&](double c) {
        std::vector<VcPoint3D> points;
        for (int k = 0; k < 3; ++k) {
            const int j = (k + 1) % 3;
            const double fk = s[k] - c, fj = s[j] - c;
            if (fk == 0.0)
                points.push_back(record_[k + 1]);
            else if ((fk > 0.0 && fj < 0.0) || (fk < 0.0 && fj > 0.0))
                points.push_back(record_[k + 1] +
                                 (record_[j + 1] - record_[k + 1]) * (fk / (fk - fj)));
        }
        return points;
    };

    std::vector<bool> keep;
    for (size_t i = 0; i + 1 < inside.size(); ++i)
        keep.push_back(Retained(a + e * ((inside[i] + inside[i + 1]) / 2.0)));
    for (size_t i = 0; i + 1 < inside.size(); ++i) {
        if (!keep[i])
            continue;
        const std::vector<VcPoint3D> piece = between(inside[i], inside[i + 1]);
        for (size_t k = 1; k + 1 < piece.size(); ++k)
            kept.insert(kept.end(), {piece[0], piece[k], piece[k + 1]});
    }
    for (size_t i = 1; i + 1 < inside.size(); ++i) {
        if (keep[i - 1] == keep[i])
            continue;
        const std::vector<VcPoint3D> ends = across(inside[i]);
        if (ends.size() >= 2)
            lines.push_back({ends[0], ends.back()});
    }
}

} // namespace tl

short VcFacetList::Multi_IntersectTri(VcGL* gl, VS_POLYLINE fence, VcPoint3D triangle[4],
                                      VcList* points, VcList* lines) {
    if (!gl || !triangle)
        return 1;
    const tl::FenceView view(*gl);
    std::vector<VcPoint3D> kept;
    tl::TriangleFence(view, fence, triangle).Cut(kept, lines);
    for (const VcPoint3D& p : kept)
        if (points) {
            auto* copy = new VcPoint3D(p);
            if (!points->AddTail(copy))
                delete copy;
        }
    return 0;
}

short VcFacetList::Multi_Intersect(VcGL* gl, VS_POLYLINE fence, VcList* kept, VcList* lines) {
    if (!gl)
        return 0;
    const tl::FenceView view(*gl);
    tl::SectionResult result(*this);
    VgForEach<VcTriSet>(triSets, [&](const VcTriSet& set) {
        const unsigned n = tl::Triangles(set);
        // The progress window moves in steps of a hundredth.
        const unsigned step = n / 100 + 1;
        std::vector<VcPoint3D> points;
        for (unsigned t = 0; t < n; ++t) {
            if (t % step == 0 || t + 1 == n)
                gl->PrintOnProgressDlg(3, int32_t(t + 1), int32_t(n), 1, 1);
            VcPoint3D record[4];
            if (!tl::Corners(set, t, record + 1))
                continue;
            record[0] = set.triangles[t].normal;
            tl::TriangleFence(view, fence, record).Cut(points, lines);
        }
        result.AddSet(set, points);
    });
    result.HandOver(kept);
    return 0;
}
