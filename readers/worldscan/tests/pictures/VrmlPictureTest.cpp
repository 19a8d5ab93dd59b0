// The shaded picture of a world against view3dscene's screenshot of it:
// the same silhouette from the same direction (looking down -z, x to the
// right, orthographic). Each picture is cut to its silhouette's box before
// the two are laid over each other, so the framing of either side (window
// size, margins, zoom) does not count; what counts is the shape.
//
// view3dscene needs an X display: each row starts its own Xvfb
// (PictureSilhouette.h). The camera and the background come from
// a world of our own that inlines the one under test, so neither the
// world's own viewpoint nor its lights change what is compared. The rows
// take a resource lock (CMake) so view3dscene runs one at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvProcess.h"
#include "dvtestkit/HostRun.h"
#include "dvtestkit/PeerProgram.h"

#include "PictureSilhouette.h"

namespace {

namespace fs = std::filesystem;
using worldpictures::Overlap;
using worldpictures::Silhouette;
using worldpictures::Silhouetted;
using worldpictures::XServer;

// Why a world's picture differs from view3dscene's on purpose.
enum class Differs {
    No,
    // view3dscene draws its text and points; we leave both out (told).
    TextAndPoints,
};

struct PictureWorld {
    const char* path; // under the shared data folder
    Differs differs;
};

const PictureWorld kPictureWorlds[] = {
    {"vrml/vrml_1/castle_extensions/multi_root.wrl", Differs::No},
    {"vrml/vrml_1/concave.wrl", Differs::No},
    {"vrml/vrml_1/isa_fields_extensions.wrl", Differs::No},
    {"vrml/vrml_1/kings_head.wrl", Differs::No},
    {"vrml/vrml_1/kings_head_transparent.wrl", Differs::No},
    {"vrml/vrml_1/inline_test.wrl", Differs::No},
    {"vrml/vrml_1/flat_triangles_octree_test.wrl", Differs::No},
    {"vrml/vrml_1/relative_names.wrl", Differs::No},
    {"vrml/vrml_1/cones.wrl", Differs::TextAndPoints},
    {"vrml/vrml_1/shape_hints.wrl", Differs::TextAndPoints},
    {"vrml/castle/old/vrml_1/castle.wrl", Differs::No},
    {"vrml/castle/old/vrml_1/castle_with_lights.wrl", Differs::No},
    {"vrml/castle/old/vrml_1/castle_with_lights_and_camera.wrl", Differs::No},
    {"vrml/castle/old/vrml_1/castle_with_lights_and_camera_ortho.wrl", Differs::No},
    {"vrml/castle/old/vrml_2/castle.wrl", Differs::No},
    {"vrml/vrml_2/teapot.wrl", Differs::No},
    {"vrml/vrml_2/extrusion_concave_cap.wrl", Differs::No},
    {"vrml/vrml_2/backface_culling.wrl", Differs::TextAndPoints},
    {"vrml/vrml_2/normals.wrl", Differs::No},
    {"vrml/vrml_2/camera_rot.wrl", Differs::No},
    {"vrml/vrml_2/smoothing_independent_of_faces_order.wrl", Differs::No},
};

std::vector<double> BoxOf(const std::string& report) {
    // dvhost load: "... box=x0 y0 z0 x1 y1 z1 ..." in millimetres.
    std::vector<double> v;
    const size_t at = report.find("box=");
    if (at == std::string::npos)
        return v;
    std::istringstream in(report.substr(at + 4));
    in.imbue(std::locale::classic());
    for (double d; v.size() < 6 && in >> d;)
        v.push_back(d);
    return v;
}

class Pictures : public testing::TestWithParam<PictureWorld> {};

TEST_P(Pictures, SilhouetteAgreesWithView3dscene) {
    DV_NEED_PEER(dvtest::HavePeer("/usr/bin/view3dscene"), "view3dscene");
    DV_NEED_PEER(dvtest::HavePeer("/usr/bin/Xvfb"), "Xvfb (view3dscene's display)");
    const PictureWorld& w = GetParam();
    const fs::path world = fs::path(DV_DATA_DIR) / w.path;
    std::string stem = w.path;
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    // A folder of this row alone: rows never share a file.
    const fs::path dir = fs::path(DV_TEST_TMP) / "worldscan pictures" / stem;
    fs::remove_all(dir);
    fs::create_directories(dir);

    const dvtest::HostRun load = dvtest::RunHost({"load", world.string()});
    ASSERT_EQ(load.exitCode, 0) << load.output;
    const std::vector<double> box = BoxOf(load.output);
    ASSERT_EQ(box.size(), 6u) << load.output;

    const std::string ours = (dir / "ours.png").string();
    const dvtest::HostRun drawn =
        dvtest::RunHost({"draw", world.string(), ours, "--size", "1000x750", "--no-axes"});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.output;

    // Our camera and background around the world: looking down -z from
    // above its box, the whole box in view.
    const double cx = (box[0] + box[3]) / 2000, cy = (box[1] + box[4]) / 2000;
    const double half = std::max(box[3] - box[0], box[4] - box[1]) / 2000 * 1.6 + 1e-3;
    const double z = box[5] / 1000 + 4 * half + 1;
    std::ostringstream frame;
    frame.imbue(std::locale::classic());
    frame.precision(9);
    frame << "#VRML V2.0 utf8\nBackground { skyColor 1 0 1 }\n"
          << "OrthoViewpoint { position " << cx << " " << cy << " " << z << " fieldOfView ["
          << -half << " " << -half << " " << half << " " << half
          << "] }\nNavigationInfo { headlight TRUE }\nInline { url \"" << world.string()
          << "\" }\n";
    const fs::path framed = dir / "framed.wrl";
    std::ofstream(framed, std::ios::binary) << frame.str();

    const XServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    const std::string theirs = (dir / "view3dscene.png").string();
    dvp::RunOptions options;
    options.environment = {"DISPLAY=" + x.Display(), "LC_ALL=C"};
    options.output = dvp::Stream::Collected;
    options.errors = dvp::Stream::Collected;
    auto screenshot = [&] {
        return dvp::RunProgramWith({"timeout", "600", "view3dscene", framed.string(), "--geometry",
                                    "600x600", "--anti-alias", "0", "--screenshot", "0", theirs},
                                   options);
    };
    dvp::RunResult shot = screenshot();
    ASSERT_TRUE(shot.Succeeded()) << shot.text;

    Silhouette a, b;
    std::string why;
    ASSERT_TRUE(Silhouetted(ours, a, why)) << why;
    // With every core busy view3dscene now and then takes its screenshot
    // before the world is drawn: a picture of its background alone is taken
    // once more.
    if (w.differs != Differs::TextAndPoints && dvtest::DrawnPixels(theirs) == 0) {
        shot = screenshot();
        ASSERT_TRUE(shot.Succeeded()) << shot.text;
    }
    if (w.differs == Differs::TextAndPoints) {
        // Their text may run out of the picture: only that there is one.
        EXPECT_GT(dvtest::DrawnPixels(theirs), 0) << shot.text;
        return;
    }
    ASSERT_TRUE(Silhouetted(theirs, b, why)) << why << "\n" << shot.text;
    EXPECT_GE(Overlap(a, b), 0.97) << w.path << ": ours " << a.width << " x " << a.height
                                   << ", view3dscene's " << b.width << " x " << b.height;
}

INSTANTIATE_TEST_SUITE_P(Shared, Pictures, testing::ValuesIn(kPictureWorlds),
                         [](const testing::TestParamInfo<PictureWorld>& i) {
                             std::string n = i.param.path;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

} // namespace
