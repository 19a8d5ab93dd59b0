// Holes in 2D and 3D design files, of every element kind that can be one: a
// shape, a complex shape (GDAL writes a ring of more than 101 vertices so),
// an ellipse, each held by a cell after the face it cuts. Files GDAL writes
// from polygons with holes, and files written here for the kinds GDAL does
// not write; each drawn by the test host: shaded in 3D, every hole shows the
// background at its middle and the face about it; in 2D the outlines are
// drawn and nothing fills a hole.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Dgn3DTestSupport.h"
#include "cellplan/VcDGN.h"
#include "corvane/VcPluginContract.h"
#include "dvpaint/DvPaint.h"
#include "dvtestkit/HostPicture.h"
#include "dvtestkit/HostRun.h"
#include "dvtestkit/PeerProgram.h"
#include "knotform/VcNurbSf.h"

using namespace dgntest;
namespace fs = std::filesystem;

namespace {

struct XY {
    double x, y;
};

// A ring of n vertices about c, closed (the last repeats the first).
std::vector<XY> Ring(XY c, double r, int n) {
    std::vector<XY> v;
    for (int i = 0; i <= n; ++i) {
        const double t = 2.0 * M_PI * (i % n) / n;
        v.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
    return v;
}

std::vector<XY> Square(XY c, double half) {
    return {{c.x - half, c.y - half},
            {c.x + half, c.y - half},
            {c.x + half, c.y + half},
            {c.x - half, c.y + half},
            {c.x - half, c.y - half}};
}

// A hole: its middle, which must show the background, and a point of its
// outline.
struct HoleAt {
    XY middle, edge;
};

// One file: what it holds, the faces a 3D load makes with their holes, the
// holes' places and a point of each face that must be drawn.
struct Case {
    std::string name;
    bool threeD;
    fs::path file;
    std::vector<int> holesPerFace; // 3D: the faces, each with its inner loop count
    std::vector<HoleAt> holes;
    std::vector<XY> faces; // 3D: a point inside a face, off its holes
};

// With threeD, at z = 5.
std::string GeoJsonRing(const std::vector<XY>& v, bool threeD) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? "," : "") + std::string("[") + std::to_string(v[i].x) + "," +
             std::to_string(v[i].y) + (threeD ? ",5" : "") + "]";
    return s + "]";
}

std::string GeoJsonPolygon(const std::vector<std::vector<XY>>& rings, bool threeD) {
    std::string s = R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon",)"
                    R"("coordinates":[)";
    for (size_t i = 0; i < rings.size(); ++i)
        s += (i ? "," : "") + GeoJsonRing(rings[i], threeD);
    return s + "]}}";
}

// The polygons written by GDAL: a square with a round hole of 120 vertices
// (a complex shape with the hole bit) and a square hole (a shape), and a
// round outline of 150 vertices (a complex shape) with a square hole.
fs::path WrittenByGdal(const fs::path& dir, bool threeD) {
    const fs::path json = dir / "holes.geojson";
    dvtest::WriteBytes(
        json,
        R"({"type":"FeatureCollection","features":[)" +
            GeoJsonPolygon({Square({50, 50}, 50), Ring({30, 30}, 12, 120), Square({70, 70}, 10)},
                           threeD) +
            "," + GeoJsonPolygon({Ring({160, 50}, 40, 150), Square({160, 50}, 12)}, threeD) + "]}");
    const fs::path out = dir / (threeD ? "holes 3d.dgn" : "holes 2d.dgn");
    const dvtest::PeerResult r =
        dvtest::RunPeer({"ogr2ogr", "-f", "DGN", "-dsco", threeD ? "3D=YES" : "3D=NO", out.string(),
                         json.string()});
    EXPECT_TRUE(r.ran && r.status == 0) << r.out;
    return out;
}

const std::vector<HoleAt> kGdalHoles = {
    {{30, 30}, {42, 30}}, {{70, 70}, {80, 70}}, {{160, 50}, {172, 50}}};
const std::vector<XY> kGdalFaces = {{50, 10}, {160, 20}};

// The kinds GDAL does not write, in a 3D file: a cell of a shape with a hole
// ellipse and a hole complex shape; a cell of a solid ellipse with a hole
// shape; a cell of a complex shape with a hole ellipse.
fs::path Written3D(const fs::path& dir) {
    auto v3 = [](const std::vector<XY>& v) {
        std::vector<P3> p;
        for (const XY& q : v)
            p.push_back({q.x, q.y, 5.0});
        return p;
    };
    const std::vector<XY> round = Ring({70, 30}, 12, 40);
    const std::vector<XY> first(round.begin(), round.begin() + 21),
        second(round.begin() + 20, round.end());
    const std::vector<Bytes> elements = {
        Header3D(),
        CellHeader(0, 0),
        Vertices3D(6, v3(Square({50, 50}, 50))),
        Hole(Ellipse3D({30, 30, 5}, 12, 8)),
        Hole(ComplexShape3D(2)),
        Vertices3D(4, v3(first)),
        Vertices3D(4, v3(second)),
        CellHeader(0, 0),
        Ellipse3D({160, 50, 5}, 40, 30),
        Hole(Vertices3D(6, v3(Square({160, 50}, 12)))),
        CellHeader(0, 0),
        ComplexShape3D(1),
        Vertices3D(6, v3(Square({50, 150}, 40))),
        Hole(Ellipse3D({50, 150, 5}, 15, 10)),
    };
    return Write(dir / "written holes 3d.dgn", File(elements));
}

// The same in a 2D file, where shapes and ellipses are outlines.
fs::path Written2D(const fs::path& dir) {
    auto v2 = [](const std::vector<XY>& v) {
        std::vector<std::pair<double, double>> p;
        for (const XY& q : v)
            p.push_back({q.x, q.y});
        return p;
    };
    const std::vector<XY> round = Ring({70, 30}, 12, 40);
    const std::vector<XY> first(round.begin(), round.begin() + 21),
        second(round.begin() + 20, round.end());
    Bytes complex = Element(14, 1, 44);
    Put16(complex, 38, 2);
    const std::vector<Bytes> elements = {
        Header(),
        CellHeader(0, 0),
        LineString(v2(Square({50, 50}, 50)), 6),
        Hole(Ellipse(30, 30, 12, 8, 0)),
        Hole(complex),
        LineString(v2(first)),
        LineString(v2(second)),
        CellHeader(0, 0),
        Ellipse(160, 50, 40, 30, 0),
        Hole(LineString(v2(Square({160, 50}, 12)), 6)),
    };
    return Write(dir / "written holes 2d.dgn", File(elements));
}

const std::vector<HoleAt> kWrittenHoles = {
    {{30, 30}, {42, 30}}, {{70, 30}, {82, 30}}, {{160, 50}, {172, 50}}};

const fs::path& Dir() {
    static const fs::path dir = dvtest::FreshDir("cellplan holes");
    return dir;
}

// Whether any pixel within one of (x, y) differs from the background.
bool InkNear(const dvp::DvImage& img, int x, int y, dvp::DvColorRef back) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < img.Width() && py < img.Height() &&
                img.Pixel(px, py) != back)
                return true;
        }
    return false;
}

void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    // The faces and their inner loops.
    const dvtest::Opened opened = dvtest::Open(&::LoadDGN, c.file.string());
    ASSERT_EQ(opened.result, 0);
    std::vector<int> holes;
    unsigned int* pos = opened.doc->entList->GetHeadPosition();
    while (pos) {
        auto* e = static_cast<VcEntity*>(opened.doc->entList->GetNext(pos));
        if (auto* face = dynamic_cast<VcNurbSf*>(e))
            holes.push_back(face->innerCount);
    }
    EXPECT_EQ(holes, c.holesPerFace);

    // What the test host draws, shaded in 3D, at the places the view fits
    // them to.
    const dvtest::HostView view{800, 600, short(c.threeD ? 1 : 2), short(c.threeD ? 3 : 0)};
    const fs::path png = Dir() / (c.name + ".png");
    const dvtest::HostRun run =
        dvtest::RunHost(dvtest::DrawArgs(c.file.string(), png.string(), view));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadPng(png.string().c_str()));
    ASSERT_TRUE(image);
    dvtest::Loaded l = dvtest::LoadForView(c.file.string(), view, *image);
    ASSERT_EQ(l.result, 0);
    l.gl->ZoomFit(0);
    const double z = c.threeD ? 5.0 : 0.0;
    auto at = [&](XY p, int* x, int* y) {
        VcPoint3D q(p.x, p.y, z);
        l.gl->view.GC2DC(q, x, y);
    };
    const dvp::DvColorRef back = image->Pixel(0, 0);
    for (const HoleAt& h : c.holes) {
        int x = 0, y = 0;
        at(h.middle, &x, &y);
        EXPECT_EQ(image->Pixel(x, y), back)
            << "a hole at " << h.middle.x << " " << h.middle.y << " is filled";
        at(h.edge, &x, &y);
        EXPECT_TRUE(InkNear(*image, x, y, back))
            << "no outline of the hole at " << h.middle.x << " " << h.middle.y;
    }
    for (const XY& f : c.faces) {
        int x = 0, y = 0;
        at(f, &x, &y);
        EXPECT_NE(image->Pixel(x, y), back) << "no face at " << f.x << " " << f.y;
    }
}

TEST(Holes, GdalPolygonsCutTheirFaces) {
    DV_NEED_PEER(dvtest::HavePeer("ogr2ogr"), "ogr2ogr (GDAL)");
    Check({"gdal 3d", true, WrittenByGdal(Dir(), true), {2, 1}, kGdalHoles, kGdalFaces});
    // In 2D every ring is an outline: no face, and the holes stay open.
    Check({"gdal 2d", false, WrittenByGdal(Dir(), false), {}, kGdalHoles, {}});
}

TEST(Holes, EveryHoleKindACellHoldsCutsItsFace) {
    Check({"written 3d",
           true,
           Written3D(Dir()),
           {2, 1, 1},
           {kWrittenHoles[0], kWrittenHoles[1], kWrittenHoles[2], {{50, 150}, {65, 150}}},
           {{50, 10}, {160, 25}, {50, 120}}});
    Check({"written 2d", false, Written2D(Dir()), {}, kWrittenHoles, {}});
}

// The shared file: a square at z = 5 with a round hole of 120 vertices.
TEST(Holes, SharedRoundHoleShowsTheBackground) {
    const fs::path file = dvtest::DataPath("dgn/round-hole-3d.dgn");
    Check({"round hole 3d", true, file, {1}, {{{50, 50}, {50 + 20, 50}}}, {{10, 10}}});
}

// A hole met with no face of its cell before it cuts nothing: a lone hole
// complex shape is its outline, as a lone hole shape or ellipse is.
TEST(Holes, AHoleWithoutAFaceIsItsOutline) {
    const std::vector<XY> round = Ring({0, 0}, 10, 40);
    auto v3 = [](const std::vector<XY>& v) {
        std::vector<P3> p;
        for (const XY& q : v)
            p.push_back({q.x, q.y, 0.0});
        return p;
    };
    const Loaded3D d(Dir(), "lone hole.dgn",
                     {Hole(ComplexShape3D(2)),
                      Vertices3D(4, v3({round.begin(), round.begin() + 21})),
                      Vertices3D(4, v3({round.begin() + 20, round.end()}))});
    ASSERT_EQ(d.opened.result, 0);
    EXPECT_TRUE(d.Of<VcNurbSf>().empty());
    EXPECT_EQ(d.entities.size(), 40u);
}

} // namespace
