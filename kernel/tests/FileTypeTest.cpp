/*
 * Checks how a file's name and content are turned into a pair of numbers, a type and an id. Table
 * rows run as parameterised tests over shared data files and over small files written to a scratch
 * folder; single tests cover missing files, pipes, gzip streams and application settings. Detect
 * goes through the combined lookup, while other checks call the extension test or the content test
 * alone to show which one decides. In the results, 0 means that nothing was recognised and -1 that
 * the file could not be examined.
 */
#include "corvane/VgFileType.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include <zlib.h>

#include "corvane/VgGVariable.h"
#include "dvtestkit/DataFiles.h"
#include "KernelTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Every file of the shared test data, with what the content tests give for
// it: a copy without extension must be detected so (the large files of big/
// are examined where they lie, not copied).
struct DataFile {
    // Path below the shared data folder. The prefix big/ also steers the test: such rows are
    // examined in place and skip the copies.
    const char* path;
    // 0 is a real answer here: the content was read and matched nothing. It is not the -1 given
    // for a file that cannot be opened.
    short contentType;
    // Goes with contentType, as 37 does with 16. With type 0 the id is 0 too, so the lookup must
    // write it and not leave the caller's value.
    short contentId;
};

// The two numbers describe the content alone, even where the extension wins in a normal lookup:
// step/part-inch.step has 0, 0 here, yet its own name gives 2, 15. Change a row only when the
// content tests are meant to give another answer, not when an extension rule changes.
const DataFile kDataFiles[] = {
    {"README.md", 0, 0},
    {"big/gen/gen.tcl", 0, 0},
    {"big/nurbs2000.iges", 1, 11},
    {"big/nurbs2000.step", 0, 0},
    {"big/prims500.iges", 1, 11},
    {"big/prims500.step", 0, 0},
    {"big/prims5000.iges", 1, 11},
    {"big/prims5000.step", 0, 0},
    {"dgn/gdal_lines_2d.dgn", 19, 30},
    {"dgn/gdal_lines_3d.dgn", 0, 0},
    {"dgn/round-hole-3d.dgn", 0, 0},
    {"dgn/seed_2d.dgn", 19, 30},
    {"dgn/seed_3d.dgn", 0, 0},
    {"gen/asmgen.cpp", 0, 0},
    {"gen/inch.tcl", 19, 30},
    {"gen/sat.py", 0, 0},
    {"gerber/Altium_file_format_inch.drl", 19, 30},
    {"gerber/Altium_inch_file_format.drl", 19, 30},
    {"gerber/LimeSDR-QPCIe_1v2-RoundHoles.drl", 19, 30},
    {"gerber/empty.xnc", 19, 30},
    {"gerber/include-file-1.gbx", 0, 0},
    {"gerber/macro-rotation.gbx", 16, 37},
    {"gerber/parse_aperture_strtok.1.poc", 16, 37},
    {"gerber/parse_aperture_strtok.2.poc", 0, 0},
    {"gerber/region-three-contours.gbx", 16, 37},
    {"gerber/test-aperture-circle-1.gbx", 16, 37},
    {"gerber/test-aperture-circle-flash-1.gbx", 16, 37},
    {"gerber/test-aperture-circle-full.gbx", 16, 37},
    {"gerber/test-aperture-macro-line21-rotation.gbx", 16, 37},
    {"gerber/test-aperture-obround-1.gbx", 16, 37},
    {"gerber/test-aperture-obround-flash-1.gbx", 16, 37},
    {"gerber/test-aperture-polygon-flash-1.gbx", 16, 37},
    {"gerber/test-aperture-rectangle-1.gbx", 16, 37},
    {"gerber/test-aperture-rectangle-flash-1.gbx", 16, 37},
    {"gerber/test-circular-interpolation-1.gbx", 16, 37},
    {"gerber/test-circular-interpolation-mq-ccw.gbx", 16, 37},
    {"gerber/test-circular-interpolation-zero-error.gbx", 16, 37},
    {"gerber/test-drill-leading-zero-1.exc", 19, 30},
    {"gerber/test-drill-repeat-1.exc", 19, 30},
    {"gerber/test-drill-slot-drilled-g85.exc", 19, 30},
    {"gerber/test-drill-spaces.exc", 19, 30},
    {"gerber/test-drill-trailing-zero-1.exc", 19, 30},
    {"gerber/test-drill-trailing-zero-suppression.exc", 0, 0},
    {"gerber/test-drill-trailing-zero-suppression.gvp", 0, 0},
    {"gerber/test-image-justify-1.gbx", 16, 37},
    {"gerber/test-image-justify-2.gbx", 16, 37},
    {"gerber/test-image-offset-1.gbx", 16, 37},
    {"gerber/test-image-offset-2.gbx", 16, 37},
    {"gerber/test-image-polarity-1.gbx", 16, 37},
    {"gerber/test-image-rotation-1.gbx", 16, 37},
    {"gerber/test-include-file-1.gbx", 16, 37},
    {"gerber/test-layer-axis-select-1.gbx", 16, 37},
    {"gerber/test-layer-knockout-1.gbx", 16, 37},
    {"gerber/test-layer-knockout-2.gbx", 16, 37},
    {"gerber/test-layer-mirror-image-1.gbx", 16, 37},
    {"gerber/test-layer-mode-1.gbx", 16, 37},
    {"gerber/test-layer-offset-1.gbx", 16, 37},
    {"gerber/test-layer-rotation-1.gbx", 16, 37},
    {"gerber/test-layer-scale-factor-1.gbx", 16, 37},
    {"gerber/test-layer-step-and_repeat-1.gbx", 16, 37},
    {"gerber/test-layer-step-and_repeat-2.gbx", 16, 37},
    {"gerber/test-merge-a.gbx", 16, 37},
    {"gerber/test-merge-b.gbx", 16, 37},
    {"gerber/test-out-of-bounds-drill-tool.exc", 0, 0},
    {"gerber/test-polygon-fill-1.gbx", 16, 37},
    {"iges/asm-bolts.igs", 1, 11},
    {"iges/bearing.iges", 1, 11},
    {"iges/blanked-bspline-face.igs", 1, 11},
    {"iges/closed-bspline-loop-across-seam.igs", 1, 11},
    {"iges/hammer.iges", 1, 11},
    {"iges/part-inch-brep.igs", 1, 11},
    {"iges/part-mm-brep.igs", 1, 11},
    {"sat/cube-v700.sat", 0, 0},
    {"sat/cylinder24-v700.sat", 0, 0},
    {"sat/hexprism-v700.sat", 0, 0},
    {"sat/two-bodies-v700.sat", 0, 0},
    {"step/as1-oc-214-mat.stp", 0, 0},
    {"step/asm-bolts.step", 0, 0},
    {"step/asm-nested.step", 0, 0},
    {"step/cdsr-component-as-rep2-items-standard.stp", 0, 0},
    {"step/disc-hole-in-outer-sense.stp", 0, 0},
    {"step/disc-outer-bound-reversed.stp", 0, 0},
    {"step/hemisphere-great-circle-off-origin.stp", 0, 0},
    {"step/linkrods.step", 19, 30},
    {"step/part-inch.step", 0, 0},
    {"step/plane-sliver-annulus.stp", 0, 0},
    {"step/screw.step", 19, 30},
    {"step/sphere-octant-outer-bound-reversed.stp", 0, 0},
    {"step/torus-patch-bound-clockwise.stp", 0, 0},
    {"stl/sh1.stl", 0, 0},
    {"stl/shape.stl", 0, 0},
    {"vrml/castle/old/textures/AUTHORS.md", 0, 0},
    {"vrml/castle/old/textures/airbase_radar_panels.jpg", 19, 30},
    {"vrml/castle/old/textures/bricksmokesidebot.jpg", 0, 0},
    {"vrml/castle/old/textures/france_housered.jpg", 0, 0},
    {"vrml/castle/old/textures/grassfull.jpg", 0, 0},
    {"vrml/castle/old/textures/misslescararm.jpg", 0, 0},
    {"vrml/castle/old/textures/water2.jpg", 0, 0},
    {"vrml/castle/old/textures/waterwall.jpg", 0, 0},
    {"vrml/castle/old/textures/wood_clear.jpg", 0, 0},
    {"vrml/castle/old/vrml_1/castle.wrl", 0, 0},
    {"vrml/castle/old/vrml_1/castle_with_lights.wrl", 0, 0},
    {"vrml/castle/old/vrml_1/castle_with_lights_and_camera.wrl", 0, 0},
    {"vrml/castle/old/vrml_1/castle_with_lights_and_camera_ortho.wrl", 0, 0},
    {"vrml/castle/old/vrml_2/castle.wrl", 0, 0},
    {"vrml/castle/old/vrml_2/castle_with_lights.wrl", 0, 0},
    {"vrml/castle/old/vrml_2/castle_with_lights_and_camera.wrl", 0, 0},
    {"vrml/vrml_1/castle_extensions/inline_not_separate.wrl", 0, 0},
    {"vrml/vrml_1/castle_extensions/multi_root.wrl", 0, 0},
    {"vrml/vrml_1/concave.wrl", 0, 0},
    {"vrml/vrml_1/cones.wrl", 0, 0},
    {"vrml/vrml_1/cones_gzip_compressed.wrl.gz", 27, 54},
    {"vrml/vrml_1/empty.wrl", 0, 0},
    {"vrml/vrml_1/flat_triangles_octree_test.wrl", 0, 0},
    {"vrml/vrml_1/inline_test.wrl", 0, 0},
    {"vrml/vrml_1/isa_fields_extensions.wrl", 0, 0},
    {"vrml/vrml_1/kings_head.wrl", 0, 0},
    {"vrml/vrml_1/kings_head_transparent.wrl", 0, 0},
    {"vrml/vrml_1/points.wrl", 0, 0},
    {"vrml/vrml_1/relative_names.wrl", 0, 0},
    {"vrml/vrml_1/shape_hints.wrl", 0, 0},
    {"vrml/vrml_1/subdir1/relative_inline2.wrl", 0, 0},
    {"vrml/vrml_1/subdir1/subdir2/texture_test.wrl", 0, 0},
    {"vrml/vrml_2/backface_culling.wrl", 0, 0},
    {"vrml/vrml_2/camera_orient.wrl", 0, 0},
    {"vrml/vrml_2/camera_rot.wrl", 0, 0},
    {"vrml/vrml_2/castle_extensions/inline_load_control_test_1.wrl", 19, 30},
    {"vrml/vrml_2/castle_extensions/inline_load_control_test_2.wrl", 0, 0},
    {"vrml/vrml_2/castle_extensions/logger_nodes.wrl", 0, 0},
    {"vrml/vrml_2/collisions.wrl", 0, 0},
    {"vrml/vrml_2/collisions_final.wrl", 0, 0},
    {"vrml/vrml_2/cones.wrl", 0, 0},
    {"vrml/vrml_2/cones.wrl.gz", 27, 54},
    {"vrml/vrml_2/cones_gzipped_but_with_normal_extension.wrl", 27, 54},
    {"vrml/vrml_2/empty.wrl", 0, 0},
    {"vrml/vrml_2/empty_no_coords.wrl", 0, 0},
    {"vrml/vrml_2/empty_really.wrl", 0, 0},
    {"vrml/vrml_2/empty_with_background.wrl", 0, 0},
    {"vrml/vrml_2/extrusion_concave_cap.wrl", 0, 0},
    {"vrml/vrml_2/indexed_line_set.wrl", 0, 0},
    {"vrml/vrml_2/inline_test.wrl", 0, 0},
    {"vrml/vrml_2/kings_head.wrl", 0, 0},
    {"vrml/vrml_2/kings_head_gif.wrl", 0, 0},
    {"vrml/vrml_2/kings_head_transparent.wrl", 19, 30},
    {"vrml/vrml_2/normals.wrl", 0, 0},
    {"vrml/vrml_2/points.wrl", 0, 0},
    {"vrml/vrml_2/relative_names.wrl", 19, 30},
    {"vrml/vrml_2/smoothing_independent_of_faces_order-min.wrl", 0, 0},
    {"vrml/vrml_2/smoothing_independent_of_faces_order.wrl", 0, 0},
    {"vrml/vrml_2/subdir1/relative_inline2.wrl", 19, 30},
    {"vrml/vrml_2/subdir1/subdir2/texture_test.wrl", 0, 0},
    {"vrml/vrml_2/teapot.wrl", 0, 0},
    {"vrml/vrml_2/warnings/errors/recurse_inline.wrl", 0, 0},
    {"vrml/vrml_2/warnings/normal_index_wrong.wrl", 0, 0},
    {"vrml/vrml_2/warnings/not_allowed_children.wrl", 0, 0},
    {"vrml/vrml_2/warnings/not_enough_coords.wrl", 0, 0},
    {"vrml/vrml_2/warnings/pointset_not_enough_coord.wrl", 0, 0},
    {"vrml/vrml_2/warnings/test_invalid_hierarchy.wrl", 0, 0},
};

// Type and id of one lookup, kept together so that the expected and the found pair can be compared
// field by field.
struct Detected {
    short type;
    short id;
};

// What the extension alone gives; extensions outside this map decide nothing
// and leave the file to the content tests.
const std::map<std::string, Detected> kByExtension = {
    {"igs", {1, 11}},  {"iges", {1, 11}}, {"step", {2, 15}}, {"stp", {2, 15}},  {"stl", {3, 13}},
    {"wrl", {27, 54}}, {"gbx", {16, 37}}, {"dgn", {38, 35}}, {"jpg", {85, 50}}, {"sat", {46, 10}},
};

// Runs the combined lookup on a path. The id starts at -7, a value no table row expects, so a test
// can tell an id that was never written from one set to 0. The call is finished before the pair is
// built, because it fills id through the pointer.
Detected Detect(const fs::path& path) {
    VcString p(path.c_str());
    short id = -7;
    short type = VgGetFileType(p, &id, 0);
    return {type, id};
}

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb". A CR already there is kept, which means
// that a CR LF in the input comes out as CR CR LF.
std::string WithCrLf(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Joins the scratch folder dir_ of the isolated fixture with one table row per test.
class DataFileType : public kt::IsolatedTest, public ::testing::WithParamInterface<DataFile> {};

// Examines one data file in up to four ways: under its own name, as a copy without extension, as a
// copy with other line ends, and as damaged copies. Only the first may be settled by the
// extension.
TEST_P(DataFileType, ByExtensionAndByContent) {
    const DataFile& f = GetParam();
    fs::path path = dvtest::DataPath(f.path);
    // An assert, not an expectation: the steps below read the file and would only report follow-up
    // failures if it were missing.
    ASSERT_TRUE(fs::exists(path)) << path;

    // Drops the leading dot. Each row needs an extension, because substr(1) on an empty string
    // throws std::out_of_range. For cones.wrl.gz only "gz" is left, which is not in the map, so
    // the content columns 27 and 54 are expected.
    std::string ext = path.extension().string().substr(1);
    // The map keys are lower case, so the extension has to be as well before the search.
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    auto known = kByExtension.find(ext);
    // The extension beats the content: step/screw.step is expected as 2, 15 from the map, although
    // its row gives 19, 30 for the content.
    Detected want =
        known != kByExtension.end() ? known->second : Detected{f.contentType, f.contentId};
    Detected got = Detect(path);
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(VgGetDimByFileType(got.type), VgGetDimByFileType(want.type));

    // rfind with position 0 can match only at the start, so this is a prefix test. The branch
    // returns early, which also spares the large files the damage runs below.
    if (std::string(f.path).rfind("big/", 0) == 0) {
        // The content tests look at the first lines only.
        VcString p(path.c_str());
        // Preset again, so that the check for id 0 proves that the content test wrote it.
        short id = -7;
        EXPECT_EQ(VgGetFileTypeByContent(p, id), f.contentType);
        EXPECT_EQ(id, f.contentId);
        return;
    }
    // The same bytes under a name without extension, and with CR LF line ends.
    std::string bytes = kt::ReadFile(path);
    // The name "copy" has no dot, so the extension has no say and the row's content columns must
    // come out.
    kt::WriteFile(dir_ / "copy", bytes);
    got = Detect(dir_ / "copy");
    EXPECT_EQ(got.type, f.contentType);
    EXPECT_EQ(got.id, f.contentId);
    // Line ends mean nothing in a compressed stream: changing them breaks it.
    if (bytes.rfind("\x1f\x8b", 0) != 0) {
        // The same numbers are expected as for the plain copy, so no signature may depend on a
        // bare LF. Binary files such as the .jpg textures take part too; in them each 0x0A byte
        // gains a 0x0D.
        kt::WriteFile(dir_ / "crlf", WithCrLf(bytes));
        got = Detect(dir_ / "crlf");
        EXPECT_EQ(got.type, f.contentType);
        EXPECT_EQ(got.id, f.contentId);
    }

    // Cut and damaged copies are examined cleanly: a known type or none.
    dvtest::ExpectCleanOnDamage(
        path,
        [](const std::string& copy) {
            // Calls the content test directly, so the name of the damaged copy cannot settle the
            // answer. A result of -1 would mean that the copy could not be examined, and the check
            // below does not accept it.
            VcString p(copy.c_str());
            short id = -7;
            return int(VgGetFileTypeByContent(p, id));
        },
        [](const dvtest::Damage&, int type) { EXPECT_GE(type, 0); }, 4);
}

// Makes one test per row. The naming function is needed for readable names, since googletest
// allows only letters, digits and underscores in them and the paths hold slashes and dots.
INSTANTIATE_TEST_SUITE_P(SharedData, DataFileType, ::testing::ValuesIn(kDataFiles),
                         dvtest::RowName<DataFile>);

// The parameterised test walks the rows, not the folder, so it cannot notice a data file that has
// no row. This check covers that direction.
TEST(DataFileTable, HoldsEveryFile) {
    dvtest::ExpectRowsCover("", kDataFiles);
}

// Small files written by the test: content signatures and the extension rules
// that open the file.
struct Sample {
    // Path below the scratch folder, possibly with a folder part, and also the source of the
    // test's name. A name without extension leaves the decision to the content.
    const char* name;
    // A std::string, so that it can hold NUL bytes. A row needing them must pass a length, as in
    // std::string("\0abc", 4), because conversion from a bare literal stops at the first NUL.
    std::string bytes;
    short type;
    short id;
};

// Neighbouring rows often differ in one condition. With 72 blanks the S stands in column 73 and
// the file is IGES; with 71 it is not. "PELORIAN MDLFILE" counts when a NUL follows, not when a
// blank does. empty.igs is settled by its name without any bytes, odd.qqq falls through to its
// content, and the dot in dir.x/noext belongs to the folder and is no extension. The .dwg rows
// share an extension but give 8 or 97, depending on their bytes.
const Sample kSamples[] = {
    {"dxf9", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n", 9, 31},
    {"dxf10", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n", 10, 31},
    {"dxf12", "  0\r\nSECTION\r\n  9\r\n$ACADVER\r\n  1\r\nAC1012\r\n", 12, 31},
    {"dxfclasses", "  0\nSECTION\n  2\nCLASSES\n", 12, 31},
    {"dxfother", "  0\nSECTION\n  9\n$ACADVER\n  1\nAC1015\n", 9, 31},
    {"dxf.dxf", "  0\nSECTION\n  9\n$ACADVER\n  1\nAC1009\n", 9, 31},
    {"compress", "\x1f\x9d\x90rest", 14, 38},
    {"beta", "xbeta1.1 data", 5, 34},
    {"pelorian", std::string("PELORIAN MDLFILE\0\1\2", 19), 6, 34},
    {"pelorian2", "PELORIAN MDLFILE but longer", 0, 0},
    {"brisk", std::string("bRiSk pEn mOdEl fIlE\0", 21), 7, 34},
    {"tarnel", "TARNEL-WIN FILE v2", 29, 34},
    {"tiff", "II*\0", 80, 50},
    {"zero", std::string("\0abc", 4), 0, 0},
    {"bmp", "BM6\0\0\0", 80, 50},
    {"dwgcontent", "AC1015\0\0", 8, 31},
    {"dwf", "(DWF V06.00)", 43, 32},
    {"iges", std::string(72, ' ') + "S      1\n", 1, 11},
    {"igesshort", std::string(71, ' ') + "S\n", 0, 0},
    {"draft", "#~1\n", 14, 38},
    {"gerber", "G04 title*\nX0Y0D02*\n", 16, 37},
    {"gerber2", "%FSLAX24Y24*%\n", 16, 37},
    {"iso", "O1000\nG00 X0\n", 44, 12},
    {"hpgl", "nothing\nstill nothing\nSP1;PA0,0;\n", 19, 30},
    {"hpglesc", "\x1b%-1BIN;\n", 19, 30},
    {"pjl", "%-12345X@PJL\n", 19, 30},
    {"ideas", "a\nb\nc\nd\ni-deas drawing\n", 96, 62},
    {"ideasbin", std::string(28, 'x') + "I-DEAS", 97, 62},
    {"v11", "11.0 data\n", 18, 0},
    {"ugii", "xxUGIIyy", 21, 19},
    {"ugc", "#UGC data", 88, 57},
    {"idi", "<?xml version=\"1.0\"?>\n<!-- #SDRC_IDI_V1 -->\n", 98, 64},
    {"nothing", "just text\n", 0, 0},
    {"empty", "", 0, 0},
    {"empty.igs", "", 1, 11},
    {"dir.x/noext", "#~2\n", 14, 38},
    {"upper.DWG", std::string("\x10\0\0\0\0\0\0\0", 8), 8, 31},
    {"ideas.dwg", std::string("\x10\0\0\0\xff\x7f\0\0", 8), 97, 62},
    {"swapped.dwg", std::string("\x01\0\0\0\0\0\x7f\xff", 8), 97, 62},
    {"short.dwg", "AC", 8, 31},
    {"page.TXT", "x", 65, 43},
    {"scene.VRML", "#VRML V2.0 utf8\n", 27, 54},
    {"clip.mpg", "", 49, 51},
    {"photo.png", "", 80, 50},
    {"doc.hwpml", "", 33, 58},
    {"odd.qqq", "#~1\n", 14, 38},
};

// As for the shared data, but each row brings its own bytes, so the test writes the file itself.
class SampleFileType : public kt::IsolatedTest, public ::testing::WithParamInterface<Sample> {};

TEST_P(SampleFileType, Detected) {
    const Sample& s = GetParam();
    fs::path path = dir_ / s.name;
    // Needed for dir.x/noext, whose folder does not exist yet. For a plain name the parent is the
    // scratch folder itself.
    fs::create_directories(path.parent_path());
    kt::WriteFile(path, s.bytes);
    Detected got = Detect(path);
    EXPECT_EQ(got.type, s.type);
    EXPECT_EQ(got.id, s.id);
}

// Turns names such as dir.x/noext into what googletest accepts. Names must stay unique after that,
// so two samples should not differ in punctuation alone.
std::string SampleName(const ::testing::TestParamInfo<Sample>& info) {
    return dvtest::Identifier(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Written, SampleFileType, ::testing::ValuesIn(kSamples), SampleName);

class FileType : public kt::IsolatedTest {};

// A missing file has three outcomes, depending on its name: .igs is still answered by the
// extension, a name without extension gives -1, and .dwg has a pair of its own.
TEST_F(FileType, MissingAndUnreadableFiles) {
    // The extension alone decides for a known one; the content test cannot
    // examine a missing file.
    EXPECT_EQ(Detect(dir_ / "missing.igs").type, 1);
    Detected d = Detect(dir_ / "missing");
    EXPECT_EQ(d.type, -1);
    EXPECT_EQ(d.id, -7); // no extension: left as the caller set it
    // The .dwg rule looks into the file to choose between types, so without a file it cannot give
    // 8 or 97 and reports 91 with id 43.
    d = Detect(dir_ / "missing.dwg");
    EXPECT_EQ(d.type, 91);
    EXPECT_EQ(d.id, 43);

    // Calls both halves separately on a name without extension. The content test fails with -1,
    // the extension test answers 40, and neither touches the id, so 77 survives both calls.
    VcString p((dir_ / "nodot").c_str());
    short id = 77;
    EXPECT_EQ(VgGetFileTypeByContent(p, id), -1);
    EXPECT_EQ(id, 77);
    EXPECT_EQ(VgGetFileTypeByExt(p, &id, 0), 40);
    EXPECT_EQ(id, 77);
}

// An IGES line is 80 columns wide with its section letter in column 73, so the first line is
// enough as long as that column is there.
TEST_F(FileType, TruncatedIgesIsStillRecognisedByItsFirstLine) {
    std::string bytes = kt::ReadFile(fs::path(DV_DATA_DIR) / "iges/bearing.iges");
    // 81 bytes have room for one full line and a line end, and 73 bytes end exactly at the section
    // letter, the shortest cut that can still be recognised.
    for (size_t cut : {size_t(200), size_t(81), size_t(73)}) {
        kt::WriteFile(dir_ / "cut", bytes.substr(0, cut));
        EXPECT_EQ(Detect(dir_ / "cut").type, 1) << cut;
    }
    // 40 bytes stop before column 73. The test only rules out type 1 and leaves open what else the
    // fragment may be taken for.
    kt::WriteFile(dir_ / "cut", bytes.substr(0, 40));
    EXPECT_NE(Detect(dir_ / "cut").type, 1);
}

// Gerber files whose first line is no statement of their own (a star, a
// comment): what follows the stars and comments decides.
TEST_F(FileType, GerberAfterStarsAndComments) {
    struct Case {
        const char* text;
        short type;
    };
    // Skipping stars and comments is not enough by itself: a real statement has to follow. "D10*"
    // is one, also in lower case "%fslax24y24*%", while "hello world*", a lone comment or a
    // comment without its closing star gives 0.
    const Case cases[] = {
        {"*\nG04 written by a board program*\n%FSLAX24Y24*%\n%MOIN*%\n", 16},
        {"*  G04 two words*\r\n*\nG04 more*\nG01*\nX100Y100D02*\n", 16},
        {"**\n\nD10*\n", 16},
        {"*\nG04 a comment and nothing else*\n", 0},
        {"*\nhello world*\n", 0},
        {"*\n%fslax24y24*%\n", 16},
        {"G04 never closed", 0},
    };
    for (const Case& c : cases) {
        kt::WriteFile(dir_ / "board", c.text);
        VcString p((dir_ / "board").c_str());
        short id = 0;
        EXPECT_EQ(VgGetFileTypeByContent(p, id), c.type) << c.text;
        // Id 37 belongs to type 16 only, so the rows expecting 0 do not check the id.
        if (c.type == 16)
            EXPECT_EQ(id, 37);
    }
}

// A gzip-compressed world goes to the VRML reader, by its name or by the
// unpacked start of its content; other gzip streams do not.
TEST_F(FileType, GzipWorlds) {
    // Writes text as a gzip stream into the scratch folder. The asserts inside return from the
    // lambda, not from the test, so after a failure the remaining files are still written.
    auto gzip = [this](const char* name, const std::string& text) {
        gzFile z = gzopen((dir_ / name).c_str(), "wb");
        ASSERT_NE(z, nullptr);
        ASSERT_EQ(gzwrite(z, text.data(), unsigned(text.size())), int(text.size()));
        // Closing writes out the buffered data and the gzip trailer, so the file is complete only
        // from here on.
        gzclose(z);
    };
    const std::string world = "#VRML V2.0 utf8\nShape { geometry Box {} }\n";
    // Each name isolates one path. "scene" and "scene.gz" say nothing about VRML, so the unpacked
    // text must decide; "short.gz" unpacks to three characters, too few for the header.
    gzip("scene.wrl.gz", world);
    gzip("scene.gz", "#VRML V1.0 ascii\nCube {}\n");
    gzip("scene", world);
    gzip("notes.txt.gz", "just text\n");
    gzip("short.gz", "#VR");
    // These two are not compressed at all although their names suggest it, which shows that the
    // name is enough. cut.gz has the gzip signature but ends inside the ten-byte header, so
    // nothing can be unpacked.
    kt::WriteFile(dir_ / "plain.wrl.gz", world);
    kt::WriteFile(dir_ / "scene.wrz", world);
    kt::WriteFile(dir_ / "cut.gz", "\x1f\x8b\x08");
    struct Case {
        const char* name;
        bool vrml;
    };
    // missing.WRL.GZ is never written: its row shows that the double extension counts without a
    // file and in any letter case.
    const Case cases[] = {
        {"scene.wrl.gz", true},  {"scene.gz", true},  {"scene", true},
        {"plain.wrl.gz", true},  {"scene.wrz", true}, {"missing.WRL.GZ", true},
        {"notes.txt.gz", false}, {"short.gz", false}, {"cut.gz", false},
    };
    for (const Case& c : cases) {
        const Detected d = Detect(dir_ / c.name);
        // Compares one combined condition with the flag. A row marked false passes with any pair
        // other than 27 and 54.
        EXPECT_EQ(d.type == 27 && d.id == 54, c.vrml) << c.name << ": " << d.type << " " << d.id;
    }
}

// Only regular files are opened: a FIFO would block the open until another
// program wrote to it, and a folder or device has nothing to detect.
TEST_F(FileType, FoldersFifosAndDevicesCannotBeExamined) {
    // The extension does not help here. missing.igs gives 1 elsewhere in these tests, but an
    // existing folder.stp or pipe.igs must give -1, so the kind of file is checked before the name
    // rule is trusted.
    fs::create_directories(dir_ / "folder");
    fs::create_directories(dir_ / "folder.stp");
    for (const char* name : {"pipe", "pipe.igs", "pipe.dwg", "pipe.dgn"})
        ASSERT_EQ(mkfifo((dir_ / name).c_str(), 0600), 0) << name;
    for (const fs::path& path : {dir_ / "folder", dir_ / "folder.stp", dir_ / "pipe",
                                 dir_ / "pipe.igs", dir_ / "pipe.dwg", fs::path("/dev/null")}) {
        SCOPED_TRACE(path.string());
        Detected d = Detect(path);
        EXPECT_EQ(d.type, -1);
        EXPECT_EQ(d.id, -7) << "left as the caller set it";
        // Asks the content test directly as well, since it must refuse such paths by itself and
        // leave the caller's id of 5 alone.
        VcString p(path.c_str());
        short id = 5;
        EXPECT_EQ(VgGetFileTypeByContent(p, id), -1);
        EXPECT_EQ(id, 5);
    }
    // Tested apart from the loop because this function has no failure value: it answers 1, as it
    // does for a 2D file or a missing one.
    VcString dgn((dir_ / "pipe.dgn").c_str());
    EXPECT_EQ(VgGetDgnDimType(dgn), 1);
}

// The name is used exactly as given: a blank is part of it, and the file
// named without the blank is another file.
TEST_F(FileType, PathIsUsedAsGiven) {
    // Two files whose names differ only in the trailing blank get different contents, IGES and
    // DXF, so the type found tells which one was opened.
    kt::WriteFile(dir_ / "a.igs", kt::ReadFile(fs::path(DV_DATA_DIR) / "iges/bearing.iges"));
    kt::WriteFile(dir_ / "a.igs ", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n");
    const std::string given = (dir_ / "a.igs ").string();
    VcString p(given.c_str());
    short id = 0;
    EXPECT_EQ(VgGetFileType(p, &id, 0), 9) << "the DXF of that name, not a.igs";
    EXPECT_EQ(id, 31);
    // The lookup must not trim the caller's string in place either.
    EXPECT_EQ(std::string(p.GetString()), given);
    // Here the blanks make the extension "STP  ", which is unknown and gives 0. That differs from
    // the 40 returned where there is no extension.
    VcString padded("  part.STP  ");
    EXPECT_EQ(VgGetFileTypeByExt(padded, &id, 0), 0);
    EXPECT_STREQ(padded.GetString(), "  part.STP  ");
}

// The route depends on three things: whether the suite is on the search path, the settings in
// vgGVariable, and officeMode. No document is written, so the names alone are looked up.
TEST_F(FileType, OfficeDocumentsGoToTheOfficeSuiteWhereOneIsInstalled) {
    const fs::path suite = kt::OfficeSuite(dir_);
    struct Row {
        const char* name;
        short alone; // the type for the document plug-in
    };
    const Row rows[] = {{"a.doc", 62},  {"a.DOCX", 62}, {"a.odt", 62}, {"a.rtf", 68},
                        {"a.xls", 61},  {"a.xlsx", 61}, {"a.ods", 61}, {"a.ppt", 63},
                        {"a.pptx", 63}, {"a.odp", 63}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VcString path(row.name);
        short id = 0;
        {
            // Installed, and the settings as they start: the suite shows it.
            kt::SearchPath with(suite.string());
            // Set again for each row, because the lookup without the suite at the end of the
            // previous row clears the settings.
            vgGVariable.msWord = vgGVariable.msExcel = vgGVariable.msPowerPoint = 1;
            EXPECT_EQ(VgGetFileTypeByExt(path, &id, 0), 66);
            EXPECT_EQ(id, 59);
            // Office mode sends it to the document plug-in.
            vgGVariable.officeMode = 1;
            EXPECT_EQ(VgGetFileTypeByExt(path, &id, 0), row.alone);
            EXPECT_EQ(id, 43);
            // The variable is global, so a value left at 1 would send the next row to the plug-in
            // at its first check.
            vgGVariable.officeMode = 0;
        }
        // Without the suite the setting goes and so does the route.
        kt::SearchPath without((dir_ / "empty").string());
        EXPECT_EQ(VgGetFileTypeByExt(path, &id, 0), row.alone);
        EXPECT_EQ(id, 43);
    }
    // The lookups do not just ignore the settings when the suite is absent, they write 0 into
    // them, and that outlasts the loop.
    EXPECT_EQ(vgGVariable.msWord, 0);
    EXPECT_EQ(vgGVariable.msExcel, 0);
    EXPECT_EQ(vgGVariable.msPowerPoint, 0);
}

// The last argument of the extension test changes the route for a PDF: 0 gives 64 with id 43, and
// 1 gives 66 with id 59, the pair a web page gets with 0.
TEST_F(FileType, PdfRulesAndWebPages) {
    short id = 0;
    VcString pdf("a.pdf");
    // No PDF application is installed here: its setting reads as 0.
    vgGVariable.acrobat = 1;
    EXPECT_EQ(VgGetFileTypeByExt(pdf, &id, 0), 64);
    EXPECT_EQ(id, 43);
    EXPECT_EQ(vgGVariable.acrobat, 0);
    EXPECT_EQ(VgGetFileTypeByExt(pdf, &id, 1), 66);
    EXPECT_EQ(id, 59);
    VcString html("page.htm");
    EXPECT_EQ(VgGetFileTypeByExt(html, &id, 0), 66);
    EXPECT_EQ(id, 59);
}

// Maps types to a coarser kind. Types 1 and 2, from .igs and .step, share kind 4; 3 and 27, from
// .stl and .wrl, share 5; the picture types 80 and 85 share 2. Results without a kind, including
// -1 from a failed lookup, give 0, so a type can be passed on unchecked.
TEST(FileKind, ByType) {
    const std::pair<short, short> kinds[] = {
        {1, 4},  {2, 4},  {38, 4}, {93, 4}, {3, 5},  {27, 5}, {98, 5}, {5, 1},  {20, 1},
        {43, 1}, {97, 1}, {32, 3}, {68, 3}, {80, 2}, {85, 2}, {0, 0},  {40, 0}, {49, 0},
        {69, 0}, {91, 0}, {-1, 0}, {86, 4}, {60, 3}, {81, 2}, {31, 1}, {92, 1}, {42, 1},
    };
    for (auto [type, kind] : kinds)
        EXPECT_EQ(VgGetDimByFileType(type), kind) << type;
}

// Reads the dimension from the file: 4 for the 3D samples and 1 for the 2D one. A missing file
// also gives 1, so that answer does not prove that a file was read.
TEST(FileKind, DgnDimension) {
    EXPECT_EQ(VgGetDgnDimType(VcString(DV_DATA_DIR "/dgn/seed_3d.dgn")), 4);
    EXPECT_EQ(VgGetDgnDimType(VcString(DV_DATA_DIR "/dgn/gdal_lines_3d.dgn")), 4);
    EXPECT_EQ(VgGetDgnDimType(VcString(DV_DATA_DIR "/dgn/seed_2d.dgn")), 1);
    EXPECT_EQ(VgGetDgnDimType(VcString("/no/such.dgn")), 1);
}

// The result is 1 in all three cases: for an existing file, for a null output buffer and for a
// path that does not exist.
TEST(FileKind, LongFileNames) {
    char out[300];
    EXPECT_EQ(VgMakeLongFileName(DV_DATA_DIR "/iges/bearing.iges", out), 1);
    EXPECT_EQ(VgMakeLongFileName(DV_DATA_DIR "/iges/bearing.iges", nullptr), 1);
    EXPECT_EQ(VgMakeLongFileName("/no/such/file", out), 1);
}

} // namespace
