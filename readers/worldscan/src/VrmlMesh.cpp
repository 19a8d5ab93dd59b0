/*
 * Turns shape data into meshes and the meshes into document groups, while a walk guard keeps the
 * cost of a scene within a budget. Matrices are built first and given to a Mesh, which places each
 * corner as primitives and faces add their triangles. Faces of five corners or more are projected
 * into their own plane, cut there and lifted back; those with too many crossings wait in the mesh
 * as placed outlines. The group makers then hand the result to the document and raise the report's
 * counters, which the guard reads to learn what each node made.
 */
#include "VrmlMesh.h"

#include <cmath>
#include <memory>

#include "VrmlCrossedFace.h"
#include "corvane/VcFile.h"
#include "dvplatform/DvMemory.h"
#include "dvplatform/DvStack.h"
#include "corvane/VcGroup.h"
#include "massform/Vc3DPolyline.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace worldscan::detail {

namespace {

// Entries come out in the map's key order, so {"a": 2, "b": 1} reads "2 a; 1 b"; an empty map
// gives an empty string.
std::string Counted(const std::map<std::string, int>& kinds) {
    std::string text;
    for (const auto& [kind, count] : kinds)
        text += (text.empty() ? "" : "; ") + std::to_string(count) + " " + kind;
    return text;
}

} // namespace

std::string ConvertReport::Summary() const {
    return Counted(skipped);
}

std::string ConvertReport::Notes() const {
    return Counted(noted);
}

namespace {

// Not owned. Each guard copies the budget when it is constructed, so a change here reaches only
// guards made afterwards.
const WalkGuard::Budget* gBudget = nullptr;

std::string Thousands(long n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 50000000 has
        // eight, so before the third and the sixth, giving 50,000,000.
        if (i && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

WalkGuard::Budget WalkGuard::DefaultBudget() {
    constexpr std::size_t kMost = std::size_t(4) << 30;
    const std::size_t half = dvp::PhysicalBytes() / 2;
    // A machine whose memory reads as zero gets the full 4 GiB, as does one with 8 GiB or more.
    return {50000000, 20000000, half > 0 && half < kMost ? half : kMost};
}

void WalkGuard::SetBudget(const Budget* budget) {
    gBudget = budget;
}

// The resident size is taken here as the baseline, so memory held before the guard was made does
// not count against the budget.
WalkGuard::WalkGuard(ConvertReport& report, bool sameEverywhere, std::function<bool()> stop)
    : report_(report), sameEverywhere_(sameEverywhere), stop_(std::move(stop)),
      budget_(gBudget ? *gBudget : DefaultBudget()), resident0_(dvp::ResidentBytes()) {}

// Returns false so that Enter can return it directly. Raising refused_ also tells Leave that every
// node now open was not walked whole.
bool WalkGuard::Refuse(const std::string& kind) {
    report_.Skip(kind);
    ++refused_;
    return false;
}

// Whether the world's budget is spent, or would be by so many more
// triangles; the first time, why.
bool WalkGuard::Spent(long triangles) {
    // Once set, the reason stays: every later node that gets this far is refused with the same
    // text.
    if (!spent_.empty())
        return true;
    // Reaching a limit exactly is allowed. With 49,999,990 triangles made and a budget of
    // 50,000,000, a node known to make 12 is refused before it is walked, one that makes 10 is
    // not. Memory is read only at every 1024th visit.
    if (report_.triangles + triangles > budget_.triangles)
        spent_ = Thousands(budget_.triangles) + " triangles";
    else if (visits_ > budget_.visits)
        spent_ = Thousands(budget_.visits) + " nodes walked";
    else if (visits_ % 1024 == 0 && dvp::ResidentBytes() > resident0_ + budget_.bytes)
        spent_ = Thousands(long(budget_.bytes >> 20)) + " MiB of memory";
    return !spent_.empty();
}

// Each true must be matched by one Leave, innermost node first; after false there must be none,
// since nothing was pushed. Nodes turned away before the visit is counted cost nothing of the
// visit budget.
bool WalkGuard::Enter(const void* n) {
    if (stopped_ || (stop_ && visits_ % 256 == 0 && stop_())) {
        stopped_ = true;
        return Refuse("node not walked: the load was stopped");
    }
    // Asks the open path, not seen_: a node used twice side by side is legitimate, and only one
    // that contains itself would recurse without end.
    if (onPath_.count(n))
        return Refuse("node used inside itself");
    if (!dvp::StackHasRoom())
        return Refuse("node nested too deeply for the stack");
    const bool again = !seen_.insert(n).second;
    long cost = 0;
    // The plain false for a node that makes nothing is not a refusal: it is not reported and
    // leaves refused_ alone, so the nodes around it can still be recorded as walked whole.
    if (again && sameEverywhere_) {
        const auto known = made_.find(n);
        // Walked whole before and made nothing: nothing to walk for.
        if (known != made_.end() && known->second.Nothing())
            return false;
        if (known != made_.end())
            cost = known->second.triangles;
    }
    ++visits_;
    if (Spent(cost))
        return Refuse("node beyond the world's budget of " + spent_);
    // The counters as they stand before the walk; Leave subtracts them to get what this node and
    // those below it made.
    path_.push_back({n, Now(), refused_, again});
    onPath_.insert(n);
    return true;
}

// Takes the top of the path without comparing it with n, so calls out of order would credit one
// node with another's output.
void WalkGuard::Leave(const void* n) {
    const Open o = path_.back();
    path_.pop_back();
    onPath_.erase(n);
    // Only a walk nothing was refused in tells what the node makes.
    if (sameEverywhere_ && !o.again && refused_ == o.refusedBefore) {
        const Made now = Now();
        made_[n] = {now.triangles - o.before.triangles, now.groups - o.before.groups,
                    now.polylines - o.before.polylines};
    }
}

// The translation fills the last row, so x' = x·r[0][0] + y·r[0][1] + z·r[0][2] + tx.
VcTMat RowMatrix(const double r[3][3], double tx, double ty, double tz) {
    // Points are row vectors: the column form's transpose.
    VcTMat m;
    m.Set(r[0][0], r[1][0], r[2][0], 0, r[0][1], r[1][1], r[2][1], 0, r[0][2], r[1][2], r[2][2], 0,
          tx, ty, tz, 1);
    return m;
}

VcTMat Translation(double x, double y, double z) {
    const double id[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return RowMatrix(id, x, y, z);
}

VcTMat Scaling(double x, double y, double z) {
    const double s[3][3] = {{x, 0, 0}, {0, y, 0}, {0, 0, z}};
    return RowMatrix(s);
}

// The axis need not be of unit length. A quarter turn about z gives c = 0, s = 1, t = 1 and takes
// (1, 0, 0) to (0, 1, 0).
VcTMat Rotation(double x, double y, double z, double angle) {
    const double len = std::sqrt(x * x + y * y + z * z);
    if (len <= 1e-12)
        return VcTMat();
    x /= len, y /= len, z /= len;
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double r[3][3] = {{t * x * x + c, t * x * y - z * s, t * x * z + y * s},
                            {t * x * y + z * s, t * y * y + c, t * y * z - x * s},
                            {t * x * z - y * s, t * y * z + x * s, t * z * z + c}};
    return RowMatrix(r);
}

// The leftmost factor acts first. Only the translations are scaled to millimetres. With the centre
// at x = 1 m, scale 2 and nothing else, a point at 1500 goes to 500, then 1000, then 2000.
VcTMat TransformMatrix(const float c[3], const float r[4], const float s[3], const float so[4],
                       const float tr[3]) {
    // p' = T × C × R × SR × S × -SR × -C × p in column form, reversed here.
    return Translation(-c[0] * kMm, -c[1] * kMm, -c[2] * kMm) *
           Rotation(so[0], so[1], so[2], -so[3]) * Scaling(s[0], s[1], s[2]) *
           Rotation(so[0], so[1], so[2], so[3]) * Rotation(r[0], r[1], r[2], r[3]) *
           Translation((c[0] + tr[0]) * kMm, (c[1] + tr[1]) * kMm, (c[2] + tr[2]) * kMm);
}

// Red is the lowest byte and blue the third. Values are clamped to 0..1 and rounded: (1, 0.5, 0)
// gives 255, 128, 0, that is 0x0080FF.
uint32_t ColorRef(const float rgb[3]) {
    auto byte = [](float v) {
        const double c = v < 0 ? 0 : v > 1 ? 1 : v;
        return uint32_t(c * 255.0 + 0.5) & 0xFF;
    };
    return byte(rgb[0]) | byte(rgb[1]) << 8 | byte(rgb[2]) << 16;
}

void BoxMesh(double x, double y, double z, Mesh& mesh) {
    const double a = x / 2, h = y / 2, c = z / 2;
    // Each face as two triangles, counter-clockwise from outside.
    const Pt v[8] = {P(-a, -h, -c), P(a, -h, -c), P(a, h, -c), P(-a, h, -c),
                     P(-a, -h, c),  P(a, -h, c),  P(a, h, c),  P(-a, h, c)};
    // Corners 0 to 3 lie at -c and 4 to 7 above them at +c in the same order. Both triangles of a
    // quad share the diagonal from its first to its third corner, so a changed order must keep the
    // turn.
    const int quads[6][4] = {{0, 4, 7, 3}, {1, 2, 6, 5}, {4, 5, 6, 7},
                             {0, 3, 2, 1}, {3, 7, 6, 2}, {0, 1, 5, 4}};
    for (const auto& q : quads) {
        mesh.Add(v[q[0]], v[q[1]], v[q[2]]);
        mesh.Add(v[q[2]], v[q[3]], v[q[0]]);
    }
}

namespace {

constexpr int kSegments = 32;

// The index wraps, so corner 32 is computed exactly as corner 0 and the seam closes without a
// rounding gap. Rising i runs from +x towards +z, clockwise seen from above, which is why upward
// triangles take i + 1 before i.
Pt Ring(double r, double y, int i) {
    const double t = 2 * kPi * (i % kSegments) / kSegments;
    return P(r * std::cos(t), y, r * std::sin(t));
}

} // namespace

void ConeMesh(double r, double height, bool bottom, bool side, Mesh& mesh) {
    const double h = height / 2;
    for (int i = 0; i < kSegments; ++i) {
        if (bottom)
            mesh.Add(P(0, -h, 0), Ring(r, -h, i), Ring(r, -h, i + 1));
        if (side)
            mesh.Add(P(0, h, 0), Ring(r, -h, i + 1), Ring(r, -h, i));
    }
}

void CylinderMesh(double r, double height, bool bottom, bool top, bool side, Mesh& mesh) {
    const double h = height / 2;
    for (int i = 0; i < kSegments; ++i) {
        if (bottom)
            mesh.Add(P(0, -h, 0), Ring(r, -h, i), Ring(r, -h, i + 1));
        // Counter-clockwise seen from above.
        if (top)
            mesh.Add(P(0, h, 0), Ring(r, h, i + 1), Ring(r, h, i));
        if (side) {
            mesh.Add(Ring(r, h, i), Ring(r, h, i + 1), Ring(r, -h, i + 1));
            mesh.Add(Ring(r, -h, i + 1), Ring(r, -h, i), Ring(r, h, i));
        }
    }
}

// The poles lie on the z axis. In the first row a and b meet at a pole, in the last c and d do, so
// one triangle of each quad is dropped there: 800 - 40 = 760 triangles.
void SphereMesh(double r, Mesh& mesh) {
    constexpr int kLong = 20, kLat = 20; // 18° and 9° steps
    auto at = [&](int k, int e) {
        const double p = 2 * kPi * (k % kLong) / kLong, q = -kPi / 2 + kPi * e / kLat;
        return P(r * std::sin(p) * std::cos(q), r * std::cos(p) * std::cos(q), r * std::sin(q));
    };
    for (int e = 0; e < kLat; ++e)
        for (int k = 0; k < kLong; ++k) {
            const Pt a = at(k, e), b = at(k + 1, e), c = at(k + 1, e + 1), d = at(k, e + 1);
            // Counter-clockwise from outside; no slivers at the poles.
            if (e > 0)
                mesh.Add(a, c, b);
            if (e < kLat - 1)
                mesh.Add(a, d, c);
        }
}

namespace {

// A face's own plane: u, v with u × v along Newell's normal n (the face's
// own turn), so the face turns counter-clockwise in (u, v); w its mean
// height along n, for points made in the plane.
struct FacePlane {
    double nx = 0, ny = 0, nz = 0, ux = 1, uy = 0, uz = 0, vx = 0, vy = 0, vz = 0, w = 0;
    std::vector<double> x, y;

    // Adds onto the zeros and the start axis set above, so it works once per object.
    bool Set(const std::vector<Pt>& p) {
        const size_t m = p.size();
        for (size_t i = 0; i < m; ++i) {
            const Pt& a = p[i];
            const Pt& b = p[(i + 1) % m];
            // Summed over all edges, this also holds for notched or slightly bent faces; the
            // length is twice the enclosed area. A unit square in z = 0 gives nz = 2.
            nx += (a.y - b.y) * (a.z + b.z);
            ny += (a.z - b.z) * (a.x + b.x);
            nz += (a.x - b.x) * (a.y + b.y);
        }
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        // Written as a negation so that NaN fails too. Lobes turning opposite ways with equal
        // areas cancel out and also end here.
        if (!(len > 1e-12) || !std::isfinite(len))
            return false;
        nx /= len, ny /= len, nz /= len;
        // Close to the x axis, x would leave almost nothing once its part along n is removed;
        // starting from y keeps the length ul well away from zero.
        if (std::fabs(nx) > 0.9)
            ux = 0, uy = 1;
        const double d = ux * nx + uy * ny + uz * nz;
        ux -= d * nx, uy -= d * ny, uz -= d * nz;
        const double ul = std::sqrt(ux * ux + uy * uy + uz * uz);
        ux /= ul, uy /= ul, uz /= ul;
        vx = ny * uz - nz * uy, vy = nz * ux - nx * uz, vz = nx * uy - ny * ux;
        x.resize(m);
        y.resize(m);
        for (size_t i = 0; i < m; ++i) {
            const Pt& q = p[i];
            x[i] = q.x * ux + q.y * uy + q.z * uz;
            y[i] = q.x * vx + q.y * vy + q.z * vz;
            w += (q.x * nx + q.y * ny + q.z * nz) / double(m);
        }
        return true;
    }
    Pt At(double a, double b) const {
        return Pt(a * ux + b * vx + w * nx, a * uy + b * vy + w * ny, a * uz + b * vz + w * nz);
    }
};

// The triangles of a cut outline (corners of the outline or crossings).
void AddCut(const std::vector<Pt>& p, const FacePlane& plane, const std::vector<int>& corners,
            const std::vector<std::array<double, 2>>& crossings, bool ccw, Mesh& mesh) {
    // Corners come back as given, even if they lie off the mean plane; only crossings are lifted
    // from it. Index -1 is crossings[0], -3 is crossings[2].
    auto at = [&](int k) {
        if (k >= 0)
            return p[size_t(k)];
        const auto& c = crossings[size_t(-1 - k)];
        return plane.At(c[0], c[1]);
    };
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        const Pt a = at(corners[i]), b = at(corners[i + 1]), c = at(corners[i + 2]);
        if (ccw)
            mesh.Add(a, b, c);
        else
            mesh.Add(a, c, b);
    }
}

// NoPlane also stands for an outline that encloses nothing; Later means the face is stored in the
// mesh and needs no fallback.
enum class Cut { Made, NoPlane, Later };

// Cuts a face of five corners or more along its outline in its own plane.
Cut CutFace(const std::vector<Pt>& p, bool ccw, Mesh& mesh) {
    FacePlane plane;
    if (!plane.Set(p))
        return Cut::NoPlane;
    std::vector<int> corners;
    std::vector<std::array<double, 2>> crossings;
    // The bound is the corner count: a face of six corners may make six crossings, and a seventh
    // puts it off.
    const OutlineCut cut = CutOutline(plane.x, plane.y, corners, crossings, p.size());
    if (cut == OutlineCut::Crossed) {
        // Placed now, since the mesh's matrix does not travel with the outline.
        Mesh::Later later{p, ccw};
        for (Pt& q : later.outline)
            mesh.m.TransformPoint(&q);
        mesh.later.push_back(std::move(later));
        return Cut::Later;
    }
    if (cut != OutlineCut::Made)
        return Cut::NoPlane;
    if (!crossings.empty())
        ++mesh.crossedFaces;
    AddCut(p, plane, corners, crossings, ccw, mesh);
    return Cut::Made;
}

} // namespace

// The outline is already placed, so the mesh passed in should carry the default matrix; Add would
// otherwise move it a second time.
bool CutCrossedFace(const std::vector<Pt>& p, bool ccw, int cells,
                    const std::function<bool()>& stop, Mesh& mesh) {
    FacePlane plane;
    if (p.size() < 3 || !plane.Set(p))
        return false;
    std::vector<int> corners;
    std::vector<std::array<double, 2>> crossings;
    const OutlineCut cut = CutOutline(plane.x, plane.y, corners, crossings, kDrawCrossings, stop);
    if (cut == OutlineCut::Made) {
        AddCut(p, plane, corners, crossings, ccw, mesh);
        return true;
    }
    if (cut != OutlineCut::Crossed)
        return false;
    std::vector<std::array<double, 4>> rects;
    if (!FillEvenOdd(plane.x, plane.y, cells, rects, stop))
        return false;
    // Rectangles are in plane coordinates, so a filled face comes out flat at its mean height,
    // even where its corners are not.
    for (const auto& r : rects) {
        const Pt a = plane.At(r[0], r[1]), b = plane.At(r[2], r[1]);
        const Pt c = plane.At(r[2], r[3]), d = plane.At(r[0], r[3]);
        if (ccw) {
            mesh.Add(a, b, c);
            mesh.Add(c, d, a);
        } else {
            mesh.Add(a, c, b);
            mesh.Add(c, a, d);
        }
    }
    return true;
}

bool FaceMesh(const std::vector<Pt>& given, bool ccw, Mesh& mesh) {
    // A corner given twice in a row is one corner: the ears need distinct ones.
    auto same = [](const Pt& a, const Pt& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    std::vector<Pt> p;
    for (const Pt& q : given)
        if (p.empty() || !same(p.back(), q))
            p.push_back(q);
    while (p.size() > 1 && same(p.front(), p.back()))
        p.pop_back();
    const size_t m = p.size();
    // False only if three or more corners were given: A, A, B leaves two and fails, while a face
    // given with two corners adds nothing and returns true.
    if (m < 3)
        return given.size() < 3;
    auto add = [&](const Pt& a, const Pt& b, const Pt& c) {
        if (ccw)
            mesh.Add(a, b, c);
        else
            mesh.Add(a, c, b);
    };
    // A quad is split along its first and third corners without a look at its shape or plane.
    if (m <= 4) {
        add(p[0], p[1], p[2]);
        if (m == 4)
            add(p[2], p[3], p[0]);
        return true;
    }
    if (CutFace(p, ccw, mesh) != Cut::NoPlane)
        return true;
    // No plane to cut in: a fan about the centroid.
    Pt c(0, 0, 0);
    for (const Pt& q : p)
        c = Pt(c.x + q.x / double(m), c.y + q.y / double(m), c.z + q.z / double(m));
    for (size_t i = 0; i < m; ++i)
        add(p[i], p[(i + 1) % m], c);
    return true;
}

bool AddFacetGroup(VcFile& doc, Mesh& mesh, const float rgb[3], float transparency,
                   ConvertReport& report, const char* name) {
    // Read before the arrays move out of the mesh below; the report needs it afterwards.
    const long n = long(mesh.Triangles());
    if (n == 0 && mesh.later.empty()) {
        report.Skip("shape without triangles");
        return false;
    }
    auto group = std::make_unique<VcGroup>();
    if (name)
        group->SetEntName(VD_EX_USERNAME, name);
    group->SetColor(ColorRef(rgb));
    // Finishes a list completely before the group takes ownership of it.
    auto take = [&](std::unique_ptr<VcFacetList> list) {
        list->SetColor(Pt(rgb[0], rgb[1], rgb[2]));
        list->SetMBox();
        if (transparency > 0) {
            list->transparent = 1;
            list->opacity = 1.0f - transparency;
        }
        group->AddTail(list.release());
    };
    if (n > 0) {
        auto list = std::make_unique<VcFacetList>();
        VcTriSet* set = list->AddFirmTriSet(0, 0);
        if (!set)
            return false;
        mesh.built.MoveInto(*set);
        short mode = 0;
        list->ReOrder(set, mode);
        take(std::move(list));
    }
    for (Mesh::Later& face : mesh.later)
        take(std::make_unique<CrossedFace>(std::move(face.outline), face.ccw));
    if (transparency > 0) {
        group->transparent = 1;
        group->opacity = 1.0f - transparency;
        doc.transparent = 2;
    }
    group->SetMBox();
    doc.AddEntity(group.release());
    ++report.groups;
    // Faces kept for later add no triangles here, but the group count still rises, so the guard
    // does not take their node for one that makes nothing.
    report.triangles += n;
    if (mesh.crossedFaces)
        report.Note("face that crosses itself, cut where its edges cross", mesh.crossedFaces);
    if (!mesh.later.empty())
        report.Note("face that crosses itself more often than it has corners, cut when drawn",
                    int(mesh.later.size()));
    // The outlines were moved into their lists, so the entries left are empty shells.
    mesh.later.clear();
    return true;
}

bool AddLineGroup(VcFile& doc, const std::vector<std::vector<Pt>>& lines, uint32_t colour,
                  const VcTMat& m, ConvertReport& report, const char* name) {
    auto group = std::make_unique<VcGroup>();
    int made = 0;
    // Each line is copied because its points are transformed in place; the caller's stay as they
    // were. Lines under two points are dropped without a report as long as another one is made.
    for (std::vector<Pt> line : lines) {
        if (line.size() < 2)
            continue;
        for (Pt& p : line)
            m.TransformPoint(&p);
        group->AddTail(new Vc3DPolyline(int(line.size()), line.data(), colour));
        ++made;
    }
    if (made == 0) {
        report.Skip(std::string(name ? name : "line set") + " without lines");
        return false;
    }
    if (name)
        group->SetEntName(VD_EX_USERNAME, name);
    group->SetMBox();
    doc.AddEntity(group.release());
    ++report.groups;
    report.polylines += made;
    return true;
}

} // namespace worldscan::detail
