#include "knotform/VcStepShell.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"

namespace {

// Points closer than this are one vertex; probes of two uses of an edge
// closer than this (scaled by the edge's size) are one edge.
constexpr double kVertexTol = 1e-6;

thread_local std::vector<VcStepShell*> tBound;
thread_local std::vector<FILE*> tBoundFiles;

bool Finite(const VK_POINT& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

double Dist(const VK_POINT& a, const VK_POINT& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

VK_POINT Cartesian(const VK_CPOINT& c) {
    VK_POINT p{c.x, c.y, c.z == VK_NO_Z ? 0.0 : c.z};
    if (c.w != VK_NO_WEIGHT && c.w != 0.0) {
        p.x = c.x / c.w;
        p.y = c.y / c.w;
        if (c.z != VK_NO_Z)
            p.z = c.z / c.w;
    }
    return p;
}

bool Rational(const VK_CURVE* cv) {
    for (int i = 0; i <= cv->cpts->last; ++i) {
        const double w = cv->cpts->data[i].w;
        if (w != VK_NO_WEIGHT && w != 1.0)
            return true;
    }
    return false;
}

// A record the exchange form can carry.
bool Writable(const VK_CURVE* cv) {
    if (!cv || !cv->cpts || !cv->knots || !cv->cpts->data || !cv->knots->data || cv->degree < 1)
        return false;
    const int n = cv->cpts->last + 1;
    if (n < 2 || cv->knots->last + 1 != n + cv->degree + 1)
        return false;
    for (int i = 0; i < n; ++i) {
        const VK_CPOINT& c = cv->cpts->data[i];
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || (c.z != VK_NO_Z && !std::isfinite(c.z)))
            return false;
        if (c.w != VK_NO_WEIGHT && !(c.w > 0.0 && std::isfinite(c.w)))
            return false;
    }
    for (int i = 0; i <= cv->knots->last; ++i) {
        const double k = cv->knots->data[i];
        if (!std::isfinite(k) || (i > 0 && k < cv->knots->data[i - 1]))
            return false;
    }
    return cv->knots->data[cv->degree] < cv->knots->data[n];
}

// The point at the fraction f of the parameter range; false where the
// curve cannot be evaluated.
bool At(const VK_CURVE* cv, double f, VK_POINT& p) {
    const double a = cv->knots->data[cv->degree];
    const double b = cv->knots->data[cv->cpts->last + 1];
    return VK_NURB_CvPoint(cv, a + (b - a) * f, 1, &p) == 0 && Finite(p);
}

void Put(FILE* f, const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), f);
}

std::string Ref(int n) {
    return "#" + std::to_string(n);
}

} // namespace

struct VcStepShell::Impl {
    FILE* file = nullptr;
    struct Vtx {
        VK_POINT p;
        int id;
    };
    std::unordered_map<long long, std::vector<int>> grid; // cell -> vertex indices
    std::vector<Vtx> vertices;
    struct EdgeRec {
        int id;
        int va;
        int vb;
        VK_POINT probe1;
        VK_POINT probe2;
        double size;
        int forward = 0;
        int backward = 0;
    };
    std::vector<EdgeRec> edges;
    std::unordered_map<long long, std::vector<int>> byVertices; // vertex pair -> edge indices
    std::vector<int> pending;                // edges used by the face being written
    std::vector<int> faces;                  // face numbers
    std::vector<std::vector<int>> faceEdges; // per face

    static long long Cell(double v) {
        return static_cast<long long>(std::floor(v / (kVertexTol * 10)));
    }
    static long long Key(long long x, long long y, long long z) {
        return (x * 73856093LL) ^ (y * 19349663LL) ^ (z * 83492791LL);
    }
};

VcStepShell::VcStepShell(FILE* file) : impl_(std::make_unique<Impl>()) {
    impl_->file = file;
    tBound.push_back(this);
    tBoundFiles.push_back(file);
}

VcStepShell::~VcStepShell() {
    for (std::size_t i = tBound.size(); i-- > 0;)
        if (tBound[i] == this) {
            tBound.erase(tBound.begin() + static_cast<long>(i));
            tBoundFiles.erase(tBoundFiles.begin() + static_cast<long>(i));
            break;
        }
}

VcStepShell* VcStepShell::Of(FILE* file) {
    for (std::size_t i = tBound.size(); i-- > 0;)
        if (tBoundFiles[i] == file)
            return tBound[i];
    return nullptr;
}

std::string VcStepShell::Real(double value) {
    if (!std::isfinite(value))
        value = 0.0; // callers refuse non-finite records before writing
    if (value == 0.0)
        return "0.";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, r.ptr);
    const auto e = s.find('e');
    std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
    std::string exponent = e == std::string::npos ? "" : s.substr(e + 1);
    if (mantissa.find('.') == std::string::npos)
        mantissa += '.';
    if (exponent.empty())
        return mantissa;
    return mantissa + "E" + exponent;
}

std::string VcStepShell::Triple(double x, double y, double z) {
    return "(" + Real(x) + "," + Real(y) + "," + Real(z) + ")";
}

int VcStepShell::Vertex(const VK_POINT& p, int& counter) {
    Impl& m = *impl_;
    const long long cx = Impl::Cell(p.x), cy = Impl::Cell(p.y), cz = Impl::Cell(p.z);
    for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy)
            for (long long dz = -1; dz <= 1; ++dz) {
                auto it = m.grid.find(Impl::Key(cx + dx, cy + dy, cz + dz));
                if (it == m.grid.end())
                    continue;
                for (int i : it->second)
                    if (Dist(m.vertices[static_cast<std::size_t>(i)].p, p) <= kVertexTol)
                        return m.vertices[static_cast<std::size_t>(i)].id;
            }
    counter += 10;
    const int point = counter;
    Put(m.file, Ref(point) + "=CARTESIAN_POINT(''," + Triple(p.x, p.y, p.z) + ");\n");
    counter += 10;
    const int vertex = counter;
    Put(m.file, Ref(vertex) + "=VERTEX_POINT(''," + Ref(point) + ");\n");
    m.grid[Impl::Key(cx, cy, cz)].push_back(static_cast<int>(m.vertices.size()));
    m.vertices.push_back({p, vertex});
    return vertex;
}

int VcStepShell::Edge(const VK_CURVE* cv, int& counter, bool& sameSense) {
    sameSense = true;
    if (!Writable(cv))
        return -1;
    Impl& m = *impl_;
    const int n = cv->cpts->last + 1;
    const VK_POINT p0 = Cartesian(cv->cpts->data[0]);
    const VK_POINT p1 = Cartesian(cv->cpts->data[n - 1]);
    VK_POINT q1{}, q2{};
    if (!At(cv, 1.0 / 3.0, q1) || !At(cv, 2.0 / 3.0, q2))
        return -1;
    double size = std::max({Dist(p0, q1), Dist(q1, q2), Dist(q2, p1), 1.0});
    const double tol = kVertexTol * size;

    const int va = Vertex(p0, counter);
    const int vb = Vertex(p1, counter);
    const long long key = (static_cast<long long>(std::min(va, vb)) << 32) | std::max(va, vb);
    for (int i : m.byVertices[key]) {
        Impl::EdgeRec& e = m.edges[static_cast<std::size_t>(i)];
        if (e.va == va && e.vb == vb && Dist(e.probe1, q1) <= tol && Dist(e.probe2, q2) <= tol) {
            ++e.forward;
            m.pending.push_back(i);
            sameSense = true;
            return e.id;
        }
        if (e.va == vb && e.vb == va && Dist(e.probe1, q2) <= tol && Dist(e.probe2, q1) <= tol) {
            ++e.backward;
            m.pending.push_back(i);
            sameSense = false;
            return e.id;
        }
    }

    // The curve of a new edge.
    int curve = 0;
    const bool straight = Dist(p0, p1) > 0.0 && (cv->form == 1 || (cv->degree == 1 && n == 2));
    if (straight) {
        const double len = Dist(p0, p1);
        counter += 10;
        const int origin = counter;
        Put(m.file, Ref(origin) + "=CARTESIAN_POINT(''," + Triple(p0.x, p0.y, p0.z) + ");\n");
        counter += 10;
        const int dir = counter;
        Put(m.file, Ref(dir) + "=DIRECTION(''," +
                        Triple((p1.x - p0.x) / len, (p1.y - p0.y) / len, (p1.z - p0.z) / len) +
                        ");\n");
        counter += 10;
        const int vec = counter;
        Put(m.file, Ref(vec) + "=VECTOR(''," + Ref(dir) + "," + Real(len) + ");\n");
        counter += 10;
        curve = counter;
        Put(m.file, Ref(curve) + "=LINE(''," + Ref(origin) + "," + Ref(vec) + ");\n");
    } else {
        std::vector<int> points(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const VK_POINT p = Cartesian(cv->cpts->data[i]);
            counter += 10;
            points[static_cast<std::size_t>(i)] = counter;
            Put(m.file, Ref(counter) + "=CARTESIAN_POINT(''," + Triple(p.x, p.y, p.z) + ");\n");
        }
        std::string pts = "(";
        for (int i = 0; i < n; ++i)
            pts += (i ? "," : "") + Ref(points[static_cast<std::size_t>(i)]);
        pts += ")";
        // Knots as distinct values with their multiplicities.
        std::string mults = "(", values = "(";
        for (int i = 0; i <= cv->knots->last;) {
            int j = i;
            while (j + 1 <= cv->knots->last && cv->knots->data[j + 1] == cv->knots->data[i])
                ++j;
            if (i)
                mults += ",", values += ",";
            mults += std::to_string(j - i + 1);
            values += Real(cv->knots->data[i]);
            i = j + 1;
        }
        mults += ")";
        values += ")";
        const std::string closed = Dist(p0, p1) == 0.0 ? ".T." : ".F.";
        counter += 10;
        curve = counter;
        if (!Rational(cv)) {
            Put(m.file, Ref(curve) + "=B_SPLINE_CURVE_WITH_KNOTS(''," + std::to_string(cv->degree) +
                            "," + pts + ",.UNSPECIFIED.," + closed + ",.F.," + mults + "," +
                            values + ",.UNSPECIFIED.);\n");
        } else {
            std::string weights = "(";
            for (int i = 0; i < n; ++i) {
                const double w = cv->cpts->data[i].w;
                weights += (i ? "," : "") + Real(w == VK_NO_WEIGHT ? 1.0 : w);
            }
            weights += ")";
            Put(m.file, Ref(curve) + "=(BOUNDED_CURVE()B_SPLINE_CURVE(" +
                            std::to_string(cv->degree) + "," + pts + ",.UNSPECIFIED.," + closed +
                            ",.F.)\nB_SPLINE_CURVE_WITH_KNOTS(" + mults + "," + values +
                            ",.UNSPECIFIED.)\nCURVE()GEOMETRIC_REPRESENTATION_ITEM()"
                            "RATIONAL_B_SPLINE_CURVE(" +
                            weights + ")\nREPRESENTATION_ITEM(''));\n");
        }
    }
    counter += 10;
    const int edge = counter;
    Put(m.file,
        Ref(edge) + "=EDGE_CURVE(''," + Ref(va) + "," + Ref(vb) + "," + Ref(curve) + ",.T.);\n");
    Impl::EdgeRec rec{edge, va, vb, q1, q2, size};
    rec.forward = 1;
    m.byVertices[key].push_back(static_cast<int>(m.edges.size()));
    m.pending.push_back(static_cast<int>(m.edges.size()));
    m.edges.push_back(rec);
    return edge;
}

bool VcStepShell::Closed() const {
    if (impl_->edges.empty())
        return !impl_->faces.empty();
    return std::all_of(impl_->edges.begin(), impl_->edges.end(),
                       [](const Impl::EdgeRec& e) { return e.forward == 1 && e.backward == 1; });
}

int VcStepShell::EdgeCount() const {
    return static_cast<int>(impl_->edges.size());
}

void VcStepShell::FaceWritten(int face) {
    impl_->faces.push_back(face);
    impl_->faceEdges.push_back(std::move(impl_->pending));
    impl_->pending.clear();
}

std::vector<VcStepShell::Lump> VcStepShell::Lumps() const {
    const Impl& m = *impl_;
    const std::size_t n = m.faces.size();
    std::vector<std::size_t> parent(n);
    for (std::size_t i = 0; i < n; ++i)
        parent[i] = i;
    auto find = [&](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<long> firstFace(m.edges.size(), -1);
    for (std::size_t f = 0; f < n; ++f)
        for (int e : m.faceEdges[f]) {
            long& first = firstFace[static_cast<std::size_t>(e)];
            if (first < 0)
                first = static_cast<long>(f);
            else
                parent[find(f)] = find(static_cast<std::size_t>(first));
        }
    std::vector<Lump> lumps;
    std::vector<long> lumpOf(n, -1);
    for (std::size_t f = 0; f < n; ++f) {
        const std::size_t root = find(f);
        if (lumpOf[root] < 0) {
            lumpOf[root] = static_cast<long>(lumps.size());
            lumps.push_back({{}, true});
        }
        // A face without edges (a whole sphere) closes on its own.
        Lump& l = lumps[static_cast<std::size_t>(lumpOf[root])];
        l.faces.push_back(m.faces[f]);
        for (int e : m.faceEdges[f]) {
            const Impl::EdgeRec& r = m.edges[static_cast<std::size_t>(e)];
            if (r.forward != 1 || r.backward != 1)
                l.closed = false;
        }
    }
    return lumps;
}

void VcStepShell::FaceDropped() {
    impl_->pending.clear();
}
