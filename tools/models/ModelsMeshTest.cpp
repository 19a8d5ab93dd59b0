// Every shared STEP, IGES and SAT model the whole road: opened as the viewer
// opens it (file-type detection, the plug-in table, our own reader), meshed
// at a ten-thousandth of its diagonal, and held against the peer's reading and
// meshing of the same file at the same deflection (Open CASCADE's reader and
// BRepMesh; for SAT, which Open CASCADE does not read, ezdxf's ACIS reader,
// whose planar faces need no meshing). One bar for every file: total area
// and, where the peer's shells are closed, volume within 0.5%, every face
// turned to the side the peer's face faces, and every face's mesh within the
// tolerance of its surface (or of the coarser tolerance its mesher says it
// took, and why).
#include <gtest/gtest.h>

#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TopoDS_Shell.hxx>
#include <BRepAdaptor_Surface.hxx>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/MeshDeviation.h"
#include "dvtestkit/OcctPeerShape.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "tessaline/VcSurface.h"

// Open CASCADE keeps its allocator's pools to the end of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libTKernel.so\n";
}

namespace {

constexpr double kBar = 0.005;
// The meshing tolerance, of the model's diagonal: fine enough that neither
// side's chords take 0.5% off the area of the smallest rounds.
constexpr double kTolerance = 1e-4;
// About this many triangles of each side are sampled for the deviation.
constexpr std::size_t kSampled = 4000;
// Of each of our faces, the share of kSampled (at least this many
// triangles, all of a smaller face) is held to the tolerance.
constexpr std::size_t kPerFaceSampled = 8;
// About this many triangles of each of our faces are held against the peer's
// nearest face for the side they face.
constexpr std::size_t kPerFace = 24;

struct Facet {
    VcPoint3D p[3];
    VcPoint3D normal; // unit, to the outside
    int face = -1;    // our face it belongs to
};

double Area(const VcPoint3D p[3], const VcPoint3D& normal) {
    return 0.5 * (((p[1] - p[0]) ^ (p[2] - p[0])) * normal);
}

double Volume(const std::vector<Facet>& facets) {
    double v = 0.0;
    for (const Facet& f : facets)
        v += (f.p[0] * ((f.p[1] - f.p[0]) ^ (f.p[2] - f.p[0]))) / 6.0;
    return v;
}

double TotalArea(const std::vector<Facet>& facets) {
    double a = 0.0;
    for (const Facet& f : facets)
        a += Area(f.p, f.normal);
    return a;
}

Facet Turned(const VcPoint3D p[3], int face) {
    Facet f;
    std::copy(p, p + 3, f.p);
    const VcPoint3D n = (p[1] - p[0]) ^ (p[2] - p[0]);
    const double length = n.GetLength();
    f.normal = length > 0 ? n / length : VcPoint3D(0, 0, 0);
    f.face = face;
    return f;
}

// ---- our side ----

struct Ours {
    std::vector<Facet> facets;
    std::vector<std::string> faceNames;
    int faces = 0;
    int unmeshed = 0;
};

void Collect(VcList* list, Ours& out, int depth) {
    unsigned int* pos = list && depth < 64 ? list->GetHeadPosition() : nullptr;
    while (pos) {
        auto* e = static_cast<VcEntity*>(list->GetNext(pos));
        if (auto* s = dynamic_cast<VcSurface*>(e)) {
            const int face = out.faces++;
            char name[64] = {};
            s->GetEntName(name);
            out.faceNames.push_back(std::string(name) + " " + std::to_string(s->GetID()));
            bool meshed = false;
            for (int i = 0; i < 64; ++i) {
                VcFacetList* mesh = s->GetMesh(i);
                if (!mesh)
                    break;
                unsigned int* t = mesh->triSets.GetHeadPosition();
                while (t) {
                    auto* set = static_cast<VcTriSet*>(mesh->triSets.GetNext(t));
                    for (unsigned k = 0; k < set->triangleCount; ++k) {
                        VcPoint3D p[3];
                        if (dvtest::TriangleCorners(*set, k, p)) {
                            out.facets.push_back(Turned(p, face));
                            meshed = true;
                        }
                    }
                }
            }
            out.unmeshed += !meshed;
            continue;
        }
        Collect(e->GetEntList(), out, depth + 1);
    }
}

// ---- the peer's side ----

struct Peer {
    bool read = false;
    std::vector<Facet> facets;
    bool closed = false;
    double deviation = -1.0; // not measured for SAT
};

// Files that differ from the peer on purpose, with the rule that makes them
// differ: IGES B-rep faces on right circular cylindrical (192) and
// spherical (196) surfaces, which the reader does not read and leaves out
// with a message; the peer's faces on cylinders and spheres are left out of
// its sums, and the rest is no closed shell.
bool LeavesOutRoundFaces(const std::string& relative) {
    return relative == "iges/part-inch-brep.igs" || relative == "iges/part-mm-brep.igs";
}

Peer ReadOcct(const std::string& path, bool iges, double deflection, bool withoutRound) {
    Peer out;
    TopoDS_Shape shape;
    IGESControl_Reader igesReader;
    STEPControl_Reader stepReader;
    XSControl_Reader& reader = iges ? static_cast<XSControl_Reader&>(igesReader) : stepReader;
    if (!occtpeer::ReadShape(reader, path, shape) || shape.IsNull())
        return out;
    out.read = true;
    occtpeer::Mesh(shape, deflection);
    for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next()) {
        const GeomAbs_SurfaceType type = BRepAdaptor_Surface(TopoDS::Face(x.Current())).GetType();
        if (withoutRound && (type == GeomAbs_Cylinder || type == GeomAbs_Sphere))
            continue;
        for (const occtpeer::Tri& t : occtpeer::Triangles(x.Current(), true))
            out.facets.push_back(Turned(t.p, -1));
    }
    // Closed when every face lies in a shell and every shell is closed.
    int faces = 0, shellFaces = 0, shells = 0, closedShells = 0;
    for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next())
        ++faces;
    for (TopExp_Explorer x(shape, TopAbs_SHELL); x.More(); x.Next()) {
        ++shells;
        closedShells += BRep_Tool::IsClosed(x.Current());
        for (TopExp_Explorer f(x.Current(), TopAbs_FACE); f.More(); f.Next())
            ++shellFaces;
    }
    out.closed = !withoutRound && shells > 0 && shells == closedShells && faces == shellFaces;
    std::size_t seen = 0;
    out.deviation =
        occtpeer::Deviation(shape, std::max<std::size_t>(1, out.facets.size() / kSampled), seen);
    return out;
}

Peer ReadSat(const std::string& path) {
    Peer out;
    const dvtest::PeerResult r =
        dvtest::RunPeer({"/usr/bin/python3", DV_MODELS_DIR "/sat_peer.py", path});
    if (!r.ran || r.status != 0)
        return out;
    std::istringstream in(r.out);
    in.imbue(std::locale::classic());
    std::string word;
    while (in >> word) {
        if (word == "t") {
            Facet f;
            for (VcPoint3D& p : f.p)
                in >> p.x >> p.y >> p.z;
            in >> f.normal.x >> f.normal.y >> f.normal.z;
            out.facets.push_back(f);
        } else if (word.rfind("closed=", 0) == 0) {
            out.closed = word == "closed=1";
        }
    }
    out.read = in.eof() && !out.facets.empty();
    return out;
}

// ---- which of the peer's triangles lies nearest a point ----

double PointTriangle(const VcPoint3D& q, const VcPoint3D* t) {
    // Inside the triangle's prism: the distance to its plane; else to the
    // nearest edge.
    const VcPoint3D n = (t[1] - t[0]) ^ (t[2] - t[0]);
    const double nn = n * n;
    if (nn > 0) {
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k)
            inside = (((t[(k + 1) % 3] - t[k]) ^ (q - t[k])) * n) >= 0;
        if (inside)
            return std::fabs((q - t[0]) * n) / std::sqrt(nn);
    }
    double best = 1e300;
    for (int k = 0; k < 3; ++k) {
        const VcPoint3D a = t[k], d = t[(k + 1) % 3] - a;
        const double dd = d * d;
        const double s = dd > 0 ? std::clamp(((q - a) * d) / dd, 0.0, 1.0) : 0.0;
        best = std::min(best, (q - (a + d * s)).GetLength());
    }
    return best;
}

class Nearest {
public:
    explicit Nearest(const std::vector<Facet>& facets) : facets_(facets) {
        lo_ = VcPoint3D(1e300, 1e300, 1e300);
        VcPoint3D hi(-1e300, -1e300, -1e300);
        for (const Facet& f : facets)
            for (const VcPoint3D& p : f.p) {
                lo_ = VcPoint3D(std::min(lo_.x, p.x), std::min(lo_.y, p.y), std::min(lo_.z, p.z));
                hi = VcPoint3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
        const double extent = std::max({hi.x - lo_.x, hi.y - lo_.y, hi.z - lo_.z, 1e-9});
        cell_ = extent / kCells;
        for (std::size_t i = 0; i < facets.size(); ++i) {
            int a[3], b[3];
            Cell(Min(facets[i]), a);
            Cell(Max(facets[i]), b);
            for (int x = a[0]; x <= b[0]; ++x)
                for (int y = a[1]; y <= b[1]; ++y)
                    for (int z = a[2]; z <= b[2]; ++z)
                        grid_[Key(x, y, z)].push_back(i);
        }
    }

    // Of the triangles that lie within slack of the nearest one, the normal
    // that agrees best with normal: where two faces touch (a part standing
    // on another) either may be the one a point lies on. Null when none
    // lies within reach.
    const Facet* Find(const VcPoint3D& q, const VcPoint3D& normal, double reach,
                      double slack) const {
        double nearest = reach;
        Visit(q, reach,
              [&](const Facet& f) { nearest = std::min(nearest, PointTriangle(q, f.p)); });
        if (!(nearest < reach))
            return nullptr;
        const Facet* best = nullptr;
        double agreement = -2.0;
        Visit(q, nearest + slack, [&](const Facet& f) {
            const double dot = f.normal * normal;
            if (dot > agreement && PointTriangle(q, f.p) <= nearest + slack) {
                agreement = dot;
                best = &f;
            }
        });
        return best;
    }

private:
    static constexpr int kCells = 192;
    // Every triangle listed in the cells within reach of q.
    template <class F> void Visit(const VcPoint3D& q, double reach, F f) const {
        int c[3];
        Cell(q, c);
        const int r = int(std::ceil(reach / cell_));
        for (int x = -r; x <= r; ++x)
            for (int y = -r; y <= r; ++y)
                for (int z = -r; z <= r; ++z) {
                    const auto it = grid_.find(Key(c[0] + x, c[1] + y, c[2] + z));
                    if (it != grid_.end())
                        for (std::size_t i : it->second)
                            f(facets_[i]);
                }
    }
    static long long Key(int x, int y, int z) {
        return (long long)(x + 4096) << 26 | (long long)(y + 4096) << 13 | (z + 4096);
    }
    static VcPoint3D Min(const Facet& f) {
        return VcPoint3D(std::min({f.p[0].x, f.p[1].x, f.p[2].x}),
                         std::min({f.p[0].y, f.p[1].y, f.p[2].y}),
                         std::min({f.p[0].z, f.p[1].z, f.p[2].z}));
    }
    static VcPoint3D Max(const Facet& f) {
        return VcPoint3D(std::max({f.p[0].x, f.p[1].x, f.p[2].x}),
                         std::max({f.p[0].y, f.p[1].y, f.p[2].y}),
                         std::max({f.p[0].z, f.p[1].z, f.p[2].z}));
    }
    void Cell(const VcPoint3D& p, int c[3]) const {
        const double v[3] = {p.x - lo_.x, p.y - lo_.y, p.z - lo_.z};
        for (int k = 0; k < 3; ++k)
            c[k] = std::clamp(int(std::floor(v[k] / cell_)), -2048, kCells + 2048);
    }

    const std::vector<Facet>& facets_;
    VcPoint3D lo_;
    double cell_ = 1.0;
    std::unordered_map<long long, std::vector<std::size_t>> grid_;
};

// ---- how far our meshes stray ----

// The tolerance a mesher says it took instead of the one asked for, in a
// line "... meshed at tolerance T, not W: ..."; 0 when the line says none.
double TakenTolerance(const std::string& line) {
    const std::string key = "meshed at tolerance ";
    const std::size_t at = line.find(key);
    if (at == std::string::npos)
        return 0.0;
    double taken = 0.0;
    const char* from = line.data() + at + key.size();
    std::from_chars(from, line.data() + line.size(), taken);
    return taken;
}

struct Stray {
    std::string face;
    double distance, allowed;
    VcPoint3D at;
};

// Every face's mesh against the tolerance it was made for: the model's, a
// document's coarser one where the document says it took one, a face's own
// where its mesher says so ("NURBS surface N: meshed at tolerance T").
std::vector<Stray> Strays(VcModel& model, double tolerance, int faces,
                          const std::vector<std::string>& traces) {
    const std::size_t perFace =
        std::max<std::size_t>(kPerFaceSampled, kSampled / std::size_t(std::max(faces, 1)));
    double documentTolerance = tolerance;
    std::map<unsigned, double> faceTolerance;
    for (const std::string& line : traces) {
        const double taken = TakenTolerance(line);
        if (!(taken > 0.0))
            continue;
        unsigned id = 0;
        if (line.rfind("NURBS surface ", 0) == 0 &&
            std::from_chars(line.data() + 14, line.data() + line.size(), id).ec == std::errc())
            faceTolerance[id] = std::max(faceTolerance[id], taken);
        else
            documentTolerance = std::max(documentTolerance, taken);
    }
    std::vector<Stray> out;
    unsigned int* pos = model.files.GetHeadPosition();
    while (pos)
        dvtest::ForEachFace(
            static_cast<VcFile*>(model.files.GetNext(pos))->entList, [&](VcSurface* face) {
                VcFacetList* mesh = face->GetMesh();
                if (!mesh)
                    return;
                const auto own = faceTolerance.find(face->GetID());
                const double allowed = own == faceTolerance.end() ? documentTolerance : own->second;
                std::size_t seen = 0;
                const std::size_t stride =
                    std::max<std::size_t>(1, mesh->TriangleCount() / perFace);
                const dvtest::FaceStray d = dvtest::FaceDeviation(face, stride, seen, allowed);
                if (d.distance > allowed) {
                    char name[64] = {};
                    face->GetEntName(name);
                    out.push_back({std::string(name) + " " + std::to_string(face->GetID()),
                                   d.distance, allowed, d.at});
                }
            });
    return out;
}

// ---- the comparison ----

void Compare(const std::string& relative) {
    SCOPED_TRACE(relative);
    const std::string path = dvtest::DataPath(relative).string();
    const bool sat = relative.ends_with(".sat");
    const bool iges = relative.ends_with(".igs") || relative.ends_with(".iges");
    if (sat)
        DV_NEED_PEER(dvtest::HavePythonModule("ezdxf"), "python3-ezdxf");

    dvtest::Loaded loaded = dvtest::LoadFile(path);
    ASSERT_EQ(loaded.result, 0);
    VcMinMax box;
    loaded.model->GetMBox(&box);
    const double diagonal =
        std::hypot(box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z);
    ASSERT_GT(diagonal, 0.0);
    const double tolerance = kTolerance * diagonal;
    loaded.gl->view.INITSCALE = 1;
    loaded.gl->view.SCALE = tolerance;
    Ours ours;
    dvtest::TraceCapture traces;
    unsigned int* pos = loaded.model->files.GetHeadPosition();
    while (pos) {
        auto* doc = static_cast<VcFile*>(loaded.model->files.GetNext(pos));
        doc->MakeMesh(loaded.gl.get());
        Collect(doc->entList, ours, 0);
    }
    std::size_t seen = 0;
    double ourDeviation = 0.0;
    pos = loaded.model->files.GetHeadPosition();
    while (pos)
        ourDeviation =
            std::max(ourDeviation,
                     dvtest::OursDeviation(
                         static_cast<VcFile*>(loaded.model->files.GetNext(pos))->entList,
                         std::max<std::size_t>(1, ours.facets.size() / kSampled), seen, tolerance));
    // Each face within the tolerance it was meshed for.
    const std::vector<Stray> strays = Strays(*loaded.model, tolerance, ours.faces, traces.Lines());
    EXPECT_TRUE(strays.empty()) << strays.size()
                                << " faces stray beyond their tolerance, the first "
                                << strays.front().face << " by " << strays.front().distance
                                << " (tolerance " << strays.front().allowed << ") at "
                                << strays.front().at.x << " " << strays.front().at.y << " "
                                << strays.front().at.z;

    const Peer peer =
        sat ? ReadSat(path) : ReadOcct(path, iges, tolerance, LeavesOutRoundFaces(relative));
    ASSERT_TRUE(peer.read) << "the peer cannot read the file";
    ASSERT_FALSE(peer.facets.empty());

    const double ourArea = TotalArea(ours.facets), peerArea = TotalArea(peer.facets);
    std::printf("%s: ours %zu triangles, %d faces (%d without mesh), deviation %.4g at tolerance "
                "%.4g; peer %zu triangles, deviation %.4g; area %.6g / %.6g",
                relative.c_str(), ours.facets.size(), ours.faces, ours.unmeshed, ourDeviation,
                tolerance, peer.facets.size(), peer.deviation, ourArea, peerArea);
    EXPECT_NEAR(ourArea, peerArea, kBar * peerArea);
    if (peer.closed) {
        const double ourVolume = Volume(ours.facets), peerVolume = Volume(peer.facets);
        std::printf(", volume %.6g / %.6g", ourVolume, peerVolume);
        EXPECT_NEAR(ourVolume, peerVolume, kBar * std::fabs(peerVolume));
    }
    std::printf("\n");

    // Each face's area on the side the nearest triangle of the peer faces,
    // against its area turned away from it.
    const Nearest nearest(peer.facets);
    std::vector<double> with(std::size_t(ours.faces), 0.0), against(std::size_t(ours.faces), 0.0);
    // Up to kPerFace triangles of each face, spread over its mesh.
    std::vector<std::size_t> perFace(std::size_t(ours.faces), 0), seenOfFace(perFace);
    for (const Facet& f : ours.facets)
        ++perFace[std::size_t(f.face)];
    for (const Facet& f : ours.facets) {
        const std::size_t face = std::size_t(f.face);
        const std::size_t stride = std::max<std::size_t>(1, perFace[face] / kPerFace);
        if (seenOfFace[face]++ % stride != 0)
            continue;
        const double area = Area(f.p, f.normal);
        if (!(area > 0))
            continue;
        const VcPoint3D centre = (f.p[0] + f.p[1] + f.p[2]) / 3.0;
        const Facet* match = nearest.Find(centre, f.normal, 0.01 * diagonal, tolerance);
        if (!match)
            continue;
        (f.normal * match->normal >= 0 ? with : against)[std::size_t(f.face)] += area;
    }
    std::vector<std::string> turned;
    for (int i = 0; i < ours.faces; ++i)
        if (against[std::size_t(i)] > with[std::size_t(i)])
            turned.push_back(ours.faceNames[std::size_t(i)]);
    EXPECT_TRUE(turned.empty()) << turned.size() << " faces turned inside out, the first "
                                << turned.front();
}

class Models : public ::testing::TestWithParam<std::string> {};

std::vector<std::string> SharedModels() {
    std::vector<std::string> out;
    for (const char* folder : {"step", "iges", "sat"})
        for (const std::string& file : dvtest::DataFiles(folder))
            out.push_back(file);
    out.push_back("big/prims500.step");
    out.push_back("big/prims500.iges");
    return out;
}

} // namespace

TEST_P(Models, MeshAsThePeerDoes) {
    Compare(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Data, Models, ::testing::ValuesIn(SharedModels()),
                         [](const auto& info) { return dvtest::Identifier(info.param); });

// The larger models, run by hand (--gtest_also_run_disabled_tests): each
// takes Open CASCADE's mesher a minute or more.
TEST(ModelsBig, DISABLED_MeshAsThePeerDoes) {
    for (const char* file :
         {"big/prims5000.step", "big/prims5000.iges", "big/nurbs2000.step", "big/nurbs2000.iges"})
        Compare(file);
}
