// Trimmed surfaces of revolution bounded by one loop of model-space curves
// alone, as writers send a cone or a pin: a 110 line revolved a full turn
// about a 110 axis (tilted, centred and far from the origin, either written
// from either end), trimmed by a 142 whose only curve is a 102 of 126
// B-splines (rational quadratic or polynomial cubic arcs) running half the
// way round with one side on the seam, from the apex or from the base,
// either way round, on either half; and a sphere revolved from a half
// circle, centred and far from the origin, bounded by a great circle through
// both poles (two meridians off the seam, or one on it), either way round:
// the face is the half its loop's sense gives, also across the seam. Each
// is held against Open CASCADE's reading of the same file: the faces, the
// box, the area of the face and the silhouette of its shaded picture.
// Where a meridian of the loop lies on the seam, Open CASCADE bounds the
// face by the whole sphere and, with the loop running down the seam, takes
// the whole sphere for the face: there it reads the same face from a file
// whose sphere has its seam a quarter turn away. Where it takes the whole
// sphere also then, the face is held against its reading of the loop run
// the other way, the other half turned through the centre.
#include <gtest/gtest.h>

#include <unistd.h>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "IgesTestSupport.h"
#include "VcIgesReader.h"
#include "dvtestkit/DrawScene.h"
#include "dvtestkit/OcctPeerSupport.h"
#include "neutralis/VcIGES.h"

namespace {

using neutralis::detail::VcIgesReader;
using Vec = std::array<double, 3>;

Vec Add(const Vec& a, const Vec& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Vec Mul(double s, const Vec& a) {
    return {s * a[0], s * a[1], s * a[2]};
}
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec Unit(const Vec& a) {
    const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return Mul(1.0 / n, a);
}

std::string Num(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    std::string s = text;
    if (s.find_first_of(".eE") == std::string::npos)
        s += ".";
    return s;
}

// Parameter text of one entity: its numbers, then the terminator, a line
// of at most 64 columns ending after a delimiter.
std::string Params(int type, const std::vector<std::string>& values) {
    std::string text, line = std::to_string(type);
    for (size_t i = 0; i <= values.size(); ++i) {
        const std::string next = i < values.size() ? values[i] : "";
        line += i < values.size() ? "," : ";";
        if (line.size() + next.size() + 1 > 64) {
            text += line + "\n";
            line.clear();
        }
        line += next;
    }
    return text + line;
}

struct Revolved {
    const char* name;
    Vec origin, axis;
    double start = 0;        // the line's distance from the axis at the origin (0: an apex)
    bool secondHalf = false; // the half from half a turn to the seam, not from it
    bool reversed = false;   // the loop run the other way
    bool axisBack = false;   // the axis line written from the base end
    bool lineBack = false;   // the revolved line written from its far end
    bool arcFirst = false;   // the loop starts on the seam at the base, round the arc first
    bool cubic = false;      // arcs as polynomial cubics, not rational quadratics
    // A sphere of this radius about the origin instead of the line: a half
    // circle from pole to pole revolved, bounded by a great circle through
    // both poles (two meridians half a turn apart).
    double sphere = 0;
    double turn = 0;           // the loop turned round the axis by this angle
    double seam = 0;           // where round the axis the sphere's meridian is revolved from
    bool peerSeamAway = false; // the peer reads the file with the seam a quarter turn on
    // The peer reads the loop run the other way (and the seam away), and
    // the face is the half it gives turned through the centre.
    bool peerOtherHalf = false;
};

void PrintTo(const Revolved& r, std::ostream* os) {
    *os << r.name;
}

constexpr double kHeight = 30.0, kRadius = 10.0;

// The file: the axis and the line (physically dependent), the surface of
// revolution, the loop's curves, their composite curve, the curve on the
// surface with only that curve (model space preferred) and the trimmed
// surface, the one independent entity.
std::string RevolvedFile(const Revolved& r) {
    const Vec d = Unit(r.axis);
    const Vec t = std::fabs(d[0]) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
    const Vec e = Unit(Cross(Cross(d, t), d)), f = Cross(d, e);
    const Vec base = Add(r.origin, Mul(kHeight, d));
    auto around = [&](const Vec& centre, double radius, double angle) {
        return Add(centre, Add(Mul(radius * std::cos(angle), e), Mul(radius * std::sin(angle), f)));
    };
    std::vector<igestest::Entity> entities;
    const std::string dependent = "00010000";
    auto add = [&](int type, const std::vector<std::string>& values, const std::string& status) {
        igestest::Entity x(type, Params(type, values));
        x.status = status;
        entities.push_back(x);
        return std::to_string(2 * entities.size() - 1);
    };
    auto point = [](const Vec& p, std::vector<std::string>& out) {
        for (double c : p)
            out.push_back(Num(c));
    };
    auto line = [&](const Vec& a, const Vec& b) {
        std::vector<std::string> v;
        point(a, v);
        point(b, v);
        return add(110, v, dependent);
    };
    // A B-spline line and a rational quadratic arc of two pieces (126).
    auto splineLine = [&](const Vec& a, const Vec& b) {
        std::vector<std::string> v = {"1",  "1",  "0",  "0",  "1",  "0",
                                      "0.", "0.", "1.", "1.", "1.", "1."};
        point(a, v);
        point(b, v);
        for (const char* s : {"0.", "1.", "0.", "0.", "0."})
            v.push_back(s);
        return add(126, v, dependent);
    };
    auto cubicArc = [&](const Vec& centre, double radius, double a0, double a1) {
        // Quarter-turn cubic pieces, each through its ends with tangent
        // handles of 4/3 tan(a / 4).
        const int pieces = int(std::ceil(std::fabs(a1 - a0) / (M_PI / 2) - 1e-9));
        const double step = (a1 - a0) / pieces, k = 4.0 / 3.0 * std::tan(step / 4);
        const int last = 3 * pieces;
        std::vector<std::string> v = {std::to_string(last), "3", "1", "0", "1", "0"};
        for (int i = 0; i < 4; ++i)
            v.push_back("0.");
        for (int p = 1; p < pieces; ++p)
            for (int i = 0; i < 3; ++i)
                v.push_back(Num(double(p) / pieces));
        for (int i = 0; i < 4; ++i)
            v.push_back("1.");
        for (int i = 0; i <= last; ++i)
            v.push_back("1.");
        for (int p = 0; p < pieces; ++p) {
            const double a = a0 + p * step, b = a + step;
            const Vec pa = around(centre, radius, a), pb = around(centre, radius, b);
            const Vec ta = Add(Mul(-std::sin(a), e), Mul(std::cos(a), f));
            const Vec tb = Add(Mul(-std::sin(b), e), Mul(std::cos(b), f));
            point(pa, v);
            point(Add(pa, Mul(k * radius, ta)), v);
            point(Add(pb, Mul(-k * radius, tb)), v);
            if (p + 1 == pieces)
                point(pb, v);
        }
        v.push_back("0.");
        v.push_back("1.");
        point(d, v);
        return add(126, v, dependent);
    };
    auto splineArc = [&](const Vec& centre, double radius, double a0, double a1) {
        if (r.cubic)
            return cubicArc(centre, radius, a0, a1);
        const double h = (a1 - a0) / 2, w = std::cos(h / 2);
        std::vector<std::string> v = {"4",  "2",  "1",   "0",   "0",  "0",  "0.",
                                      "0.", "0.", "0.5", "0.5", "1.", "1.", "1."};
        for (int k = 0; k < 5; ++k)
            v.push_back(Num(k % 2 ? w : 1.0));
        for (int k = 0; k < 5; ++k)
            point(around(centre, k % 2 ? radius / w : radius, a0 + k * h / 2), v);
        v.push_back("0.");
        v.push_back("1.");
        point(d, v);
        return add(126, v, dependent);
    };
    // The meridian of the sphere at angle round the axis, from the south
    // pole to the north one or back: a rational quadratic half circle of
    // two pieces in the plane of the axis.
    auto meridian = [&](double angle, bool up) {
        const Vec out = Add(Mul(std::cos(angle), e), Mul(std::sin(angle), f));
        const double t0 = up ? -M_PI / 2 : M_PI / 2, h = -t0;
        const double w = std::cos(h / 2);
        std::vector<std::string> v = {"4",  "2",  "1",   "0",   "0",  "0",  "0.",
                                      "0.", "0.", "0.5", "0.5", "1.", "1.", "1."};
        for (int k = 0; k < 5; ++k)
            v.push_back(Num(k % 2 ? w : 1.0));
        for (int k = 0; k < 5; ++k) {
            const double t = t0 + k * h / 2, radius = k % 2 ? r.sphere / w : r.sphere;
            point(Add(r.origin, Add(Mul(radius * std::cos(t), out), Mul(radius * std::sin(t), d))),
                  v);
        }
        v.push_back("0.");
        v.push_back("1.");
        point(Cross(d, out), v);
        return add(126, v, dependent);
    };
    const Vec near = r.start > 0 ? around(r.origin, r.start, 0.0) : r.origin;
    const Vec south = Add(r.origin, Mul(-r.sphere, d)), north = Add(r.origin, Mul(r.sphere, d));
    const std::string axis = r.sphere > 0 ? (r.axisBack ? line(north, south) : line(south, north))
                             : r.axisBack ? line(base, r.origin)
                                          : line(r.origin, base);
    const std::string generatrix = r.sphere > 0 ? meridian(r.seam, !r.lineBack)
                                   : r.lineBack ? line(around(base, kRadius, 0.0), near)
                                                : line(near, around(base, kRadius, 0.0));
    const std::string surface = add(120, {axis, generatrix, "0.", Num(2 * M_PI)}, dependent);
    // The half from a0 to a1 round the axis: up the side at a0, round the
    // base, down the side at a1 and, without an apex, back round the start.
    const double a0 = (r.secondHalf ? M_PI : 0.0) + r.turn, a1 = a0 + M_PI;
    std::vector<std::string> loop;
    auto side = [&](double angle, bool up) {
        if (r.sphere > 0)
            return meridian(angle, up);
        const Vec low = r.start > 0 ? around(r.origin, r.start, angle) : r.origin;
        const Vec high = around(base, kRadius, angle);
        return up ? splineLine(low, high) : splineLine(high, low);
    };
    loop.push_back(side(a0, true));
    if (r.sphere == 0)
        loop.push_back(splineArc(base, kRadius, a0, a1));
    loop.push_back(side(a1, false));
    if (r.start > 0)
        loop.push_back(splineArc(r.origin, r.start, a1, a0));
    if (r.reversed) {
        // The same curves the other way: each written backwards, in the
        // opposite order.
        loop.clear();
        if (r.start > 0)
            loop.push_back(splineArc(r.origin, r.start, a0, a1));
        loop.push_back(side(a1, true));
        if (r.sphere == 0)
            loop.push_back(splineArc(base, kRadius, a1, a0));
        loop.push_back(side(a0, false));
    }
    if (r.arcFirst)
        std::rotate(loop.begin(), loop.begin() + 1, loop.end());
    std::vector<std::string> members = {std::to_string(loop.size())};
    members.insert(members.end(), loop.begin(), loop.end());
    const std::string composite = add(102, members, dependent);
    const std::string onSurface = add(142, {"1", surface, "0", composite, "2"}, dependent);
    add(144, {surface, "1", "0", onSurface}, "00000000");
    igestest::File file;
    file.entities = entities;
    return igestest::Write(file);
}

struct Peer {
    int faces = 0;
    Bnd_Box box;
    double area = 0;
    std::vector<occtpeer::Tri> triangles;
};

Peer ReadPeer(const std::string& path) {
    Peer out;
    IGESControl_Reader reader;
    TopoDS_Shape shape;
    if (!occtpeer::ReadShape(reader, path, shape))
        return out;
    BRepBndLib::AddOptimal(shape, out.box, Standard_False, Standard_False);
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    out.area = props.Mass();
    occtpeer::Mesh(shape, 0.001 * occtpeer::Diagonal(shape));
    out.triangles = occtpeer::Triangles(shape, false, &out.faces);
    return out;
}

double MeshArea(VcSurface* face) {
    double area = 0;
    VcFacetList* mesh = face->GetMesh();
    unsigned int* pos = mesh ? mesh->triSets.GetHeadPosition() : nullptr;
    while (pos) {
        auto* set = static_cast<VcTriSet*>(mesh->triSets.GetNext(pos));
        for (unsigned t = 0; t < set->triangleCount; ++t) {
            VcPoint3D p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = set->vertices[set->triangles[t].vertexIndex[k]].position;
            area += 0.5 * ((p[1] - p[0]) ^ (p[2] - p[0])).GetLength();
        }
    }
    return area;
}

class IgesOneLoop : public ::testing::TestWithParam<Revolved> {};

} // namespace

TEST_P(IgesOneLoop, TheFaceIsTheOneOpenCascadeReads) {
    const Revolved& r = GetParam();
    const std::filesystem::path dir = std::filesystem::path(DV_TEST_TMP) / "iges-one-loop";
    std::filesystem::create_directories(dir);
    auto write = [&](const Revolved& what, const std::string& suffix) {
        const std::string path = (dir / (std::string(r.name) + suffix + ".igs")).string();
        FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            const std::string text = RevolvedFile(what);
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        return path;
    };
    const std::string path = write(r, "");
    std::string peerPath = path;
    if (r.peerSeamAway) {
        Revolved away = r;
        away.seam += M_PI / 2;
        away.reversed = away.reversed != r.peerOtherHalf;
        peerPath = write(away, "-seam-away");
    }
    Peer peer = ReadPeer(peerPath);
    if (r.peerOtherHalf) {
        // The other half through the centre is this one.
        double b[6];
        peer.box.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
        peer.box.SetVoid();
        peer.box.Update(2 * r.origin[0] - b[3], 2 * r.origin[1] - b[4], 2 * r.origin[2] - b[5],
                        2 * r.origin[0] - b[0], 2 * r.origin[1] - b[1], 2 * r.origin[2] - b[2]);
        const VcPoint3D c(r.origin[0], r.origin[1], r.origin[2]);
        for (occtpeer::Tri& t : peer.triangles) {
            for (VcPoint3D& p : t.p)
                p = c * 2 - p;
            std::swap(t.p[1], t.p[2]);
        }
    }
    ASSERT_EQ(peer.faces, 1);

    VcIGES doc(path.c_str());
    VcIgesReader reader(path, &doc, true);
    ASSERT_EQ(reader.Open(), neutralis::detail::IgesStatus::Ok);
    reader.Parse(nullptr);
    doc.SetMBox();
    VcMinMax box;
    doc.GetMBox(&box);
    double b[6];
    peer.box.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
    const double a[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    const double diagonal = std::sqrt(peer.box.SquareExtent());
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(a[k], b[k], 1e-5 * diagonal) << "coordinate " << k;

    std::vector<VcEntity*> entities;
    unsigned int* pos = doc.entList->GetHeadPosition();
    while (pos)
        entities.push_back(static_cast<VcEntity*>(doc.entList->GetNext(pos)));
    doc.entList->RemoveAll(); // the scene takes them
    std::vector<VcSurface*> faces;
    for (VcEntity* e : entities)
        occtpeer::Surfaces(e, faces);
    ASSERT_EQ(int(faces.size()), peer.faces);
    // Meshed finely, the face's area is the one Open CASCADE measures on
    // its surface.
    VcGL fine;
    fine.view.INITSCALE = 1;
    fine.view.SCALE = 1e-4 * diagonal;
    ASSERT_EQ(faces[0]->MakeMesh(&fine, 0), 0);
    EXPECT_NEAR(MeshArea(faces[0]), peer.area, 0.01 * peer.area);

    // Shaded through one view, both seen from above.
    const VcTMat m = occtpeer::FitToScene(peer.triangles);
    kd::Scene ours(1, 400, 300, 4);
    for (VcEntity* e : entities) {
        VcTMat mm = m;
        static_cast<Vc3DEntity*>(e)->Transform(mm);
        ours.Add(static_cast<Vc3DEntity*>(e));
    }
    faces[0]->SetColor(occtpeer::kGrey);
    occtpeer::Shade(ours);
    ASSERT_EQ(faces[0]->MakeMesh(&ours.gl, 0), 0);
    ours.Draw();
    ours.gl.WaitUntilDrawThread();
    kd::Scene occt(1, 400, 300, 4);
    occt.Add(occtpeer::MeshEntity(peer.triangles));
    occtpeer::Shade(occt);
    const std::string kept = "neutralis-one-loop-" + std::to_string(getpid());
    occtpeer::Keep(ours, kept, std::string(r.name) + "-neutralis");
    occtpeer::Keep(occt, kept, std::string(r.name) + "-occt");
    const int w = ours.image.Width(), h = ours.image.Height();
    const std::vector<char> mine = occtpeer::Mask(ours), theirs = occtpeer::Mask(occt);
    EXPECT_GT(std::count(theirs.begin(), theirs.end(), 1), 2000);
    EXPECT_EQ(occtpeer::Outside(theirs, mine, w, h, 3), 0);
    EXPECT_EQ(occtpeer::Outside(mine, theirs, w, h, 3), 0);
    EXPECT_EQ(occtpeer::Holes(theirs, mine, w, h), 0);
}

namespace {

constexpr Vec kO{0, 0, 0}, kFar{500, -300, 200}, kZ{0, 0, 1}, kTilt{1, 2, 2};

const Revolved kRevolved[] = {
    {.name = "cone_centred", .origin = kO, .axis = kZ},
    {.name = "cone_centred_reversed", .origin = kO, .axis = kZ, .reversed = true},
    {.name = "cone_tilted_far", .origin = kFar, .axis = kTilt},
    {.name = "cone_tilted_far_reversed", .origin = kFar, .axis = kTilt, .reversed = true},
    {.name = "cone_tilted_far_second_half", .origin = kFar, .axis = kTilt, .secondHalf = true},
    {.name = "cone_tilted_far_second_half_reversed",
     .origin = kFar,
     .axis = kTilt,
     .secondHalf = true,
     .reversed = true},
    {.name = "cone_axis_and_line_written_backwards",
     .origin = kFar,
     .axis = kTilt,
     .axisBack = true,
     .lineBack = true},
    {.name = "cone_from_the_base_cubic_arcs",
     .origin = kFar,
     .axis = kTilt,
     .arcFirst = true,
     .cubic = true},
    {.name = "cone_second_half_backwards_cubic_arcs",
     .origin = kFar,
     .axis = kTilt,
     .secondHalf = true,
     .reversed = true,
     .axisBack = true,
     .cubic = true},
    {.name = "frustum_tilted_far", .origin = kFar, .axis = kTilt, .start = 4},
    {.name = "frustum_tilted_far_reversed",
     .origin = kFar,
     .axis = kTilt,
     .start = 4,
     .reversed = true},
    {.name = "frustum_centred_second_half",
     .origin = kO,
     .axis = kTilt,
     .start = 4,
     .secondHalf = true},
    {.name = "sphere_far_great_circle",
     .origin = kFar,
     .axis = kTilt,
     .sphere = 10,
     .turn = M_PI / 2},
    {.name = "sphere_centred_great_circle", .origin = kO, .axis = kZ, .sphere = 10, .turn = 1},
    {.name = "sphere_far_great_circle_axis_and_meridian_written_backwards",
     .origin = kFar,
     .axis = kTilt,
     .axisBack = true,
     .lineBack = true,
     .sphere = 10,
     .turn = M_PI / 2},
    {.name = "sphere_far_great_circle_reversed",
     .origin = kFar,
     .axis = kTilt,
     .reversed = true,
     .sphere = 10,
     .turn = M_PI / 2},
    {.name = "sphere_far_great_circle_run_the_other_way",
     .origin = kFar,
     .axis = kTilt,
     .secondHalf = true,
     .reversed = true,
     .sphere = 10,
     .turn = M_PI / 2},
    // One meridian on the seam, the other half a turn on.
    {.name = "sphere_far_great_circle_on_the_seam",
     .origin = kFar,
     .axis = kTilt,
     .sphere = 10,
     .peerSeamAway = true},
    {.name = "sphere_centred_great_circle_on_the_seam_reversed",
     .origin = kO,
     .axis = kZ,
     .reversed = true,
     .sphere = 10,
     .peerSeamAway = true,
     .peerOtherHalf = true},
    {.name = "frustum_from_the_base_cubic_arcs",
     .origin = kFar,
     .axis = kTilt,
     .start = 4,
     .arcFirst = true,
     .cubic = true},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Revolved, IgesOneLoop, ::testing::ValuesIn(kRevolved),
                         [](const auto& info) { return std::string(info.param.name); });
