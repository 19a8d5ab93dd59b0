// The view's export commands: models opened from the shared data, exported
// through the commands, read back by independent readers (assimp, the
// Castle converter, Open CASCADE, ezdxf) and by our own dvm loader with the
// same counts and box; the file-name rules, the enabling rules, and failed
// exports that leave nothing under the target's name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <fstream>
#include <memory>
#include <sstream>

#include "corvane/VcModel.h"
#include "corvane/VgDvmWriter.h"
#include "dvtestkit/AssimpPeer.h"
#include "dvtestkit/MeshFiles.h"
#include "ExportFixture.h"
#include "igesfile/VcIgesSections.h"
#include "part21/part21.h"
#include "VcImageExportDlg.h"
#include "VcViewDialogs.h"

// Sanitizer builds: fontconfig keeps its caches until the process ends, and
// Mesa's driver leaks the selection stage of every context that picked.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\n";
}

namespace {

namespace fs = std::filesystem;
using et::Answers;

[[maybe_unused]] auto* gEnv = ::testing::AddGlobalTestEnvironment(new at::Environment);

using Triangle = dvtest::StlFacet;

std::vector<Triangle> StlTriangles(const std::string& path) {
    return dvtest::ReadAsciiStl(path);
}

VcMinMax BoxOf(const std::vector<Triangle>& tris, bool flat = false) {
    VcMinMax box;
    for (const Triangle& t : tris)
        for (const VcPoint3D& p : t.corner)
            box.AddToMinMax(VcPoint3D(p.x, p.y, flat ? 0.0 : p.z));
    return box;
}

// The box read by a peer is the model's, within a millionth of its size
// (scale: the file's unit per millimetre).
void ExpectBox(const VcMinMax& found, const VcMinMax& box, double scale, const std::string& what) {
    const double tol = 1e-6 * (box.max - box.min).GetLength() * scale + 1e-6;
    EXPECT_LT((found.min - box.min * scale).GetLength(), tol) << what;
    EXPECT_LT((found.max - box.max * scale).GetLength(), tol) << what;
}

using Read = dvtest::MeshRead;

Read Assimp(const std::string& path) {
    return dvtest::AssimpRead(path);
}

// The points and triangles of a classic VRML text as the converter wrote it.
Read VrmlText(const std::string& text) {
    Read r;
    r.ok = true;
    r.faces = 0;
    for (size_t at = text.find("point ["); at != std::string::npos;
         at = text.find("point [", at + 1)) {
        const size_t end = text.find(']', at);
        const std::vector<double> v = dvtest::NumbersIn(text.substr(at + 7, end - at - 7));
        for (size_t i = 0; i + 2 < v.size(); i += 3)
            r.box.AddToMinMax(VcPoint3D(v[i], v[i + 1], v[i + 2]));
    }
    for (size_t at = text.find("coordIndex ["); at != std::string::npos;
         at = text.find("coordIndex [", at + 1)) {
        const size_t end = text.find(']', at);
        for (size_t i = text.find("-1", at); i < end; i = text.find("-1", i + 2))
            ++r.faces;
    }
    return r;
}

class Exports : public et::ExportFixture {};

// ---- the mesh formats, from both meshes of the shared data ----

class MeshExports : public et::ExportFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(MeshExports, AreReadByIndependentReadersWithTheMeshsCountAndBox) {
    DV_NEED_PEER(dvtest::HaveAssimp(), "assimp");
    const std::string file = et::DataFile(GetParam());
    const std::vector<Triangle> tris = StlTriangles(file);
    ASSERT_FALSE(tris.empty());
    const long n = static_cast<long>(tris.size());
    const VcMinMax box = BoxOf(tris);
    VcView* v = OpenFile(file);
    ASSERT_TRUE(v);

    struct Row {
        unsigned command;
        int filter;
        const char* name;
        const char* call;
    };
    const Row rows[] = {
        {ID_EXPORT_STL, 1, "text.stl", "SaveSTL count=1"},
        {ID_EXPORT_STL, 2, "binary.stl", "SaveSTLB count=1"},
        {ID_EXPORT_RAW, 1, "mesh.raw", "SaveRAW count=1"},
        {ID_EXPORT_3DS, 1, "mesh.3ds", "Save3DS"},
    };
    for (const Row& row : rows) {
        const std::string out = (dir_ / row.name).string();
        Run(v, row.command, out, row.filter);
        EXPECT_EQ(LastCall(), row.call);
        const Read r = Assimp(out);
        ASSERT_TRUE(r.ok) << row.name << "\n" << r.report;
        EXPECT_EQ(r.faces, n) << row.name;
        VcMinMax expected = box;
        if (row.command == ID_EXPORT_3DS) {
            // assimp turns the z-up world of 3DS into its y-up one.
            expected.min.Set(box.min.x, box.min.z, -box.max.y);
            expected.max.Set(box.max.x, box.max.z, -box.min.y);
        }
        ExpectBox(r.box, expected, 1.0, row.name);
    }
    EXPECT_EQ(v->gl.renderMode, 3) << "a facet file is shown shaded for its export";

    if (dvtest::HavePeer("/usr/bin/tovrmlx3d")) {
        for (int version : {1, 2}) {
            const std::string out = (dir_ / ("mesh" + std::to_string(version) + ".wrl")).string();
            Run(v, ID_EXPORT_VRML, out, version);
            EXPECT_EQ(LastCall(), "SaveVRML" + std::to_string(version) + " count=1");
            const dvtest::PeerResult classic = dvtest::RunPeer({"tovrmlx3d", out});
            ASSERT_TRUE(classic.ran && classic.status == 0) << out;
            const Read r = VrmlText(classic.out);
            EXPECT_EQ(r.faces, n) << out;
            // VRML holds metres.
            ExpectBox(r.box, box, 0.001, out);
        }
    }
    EXPECT_TRUE(Answers::Seen().empty()) << Answers::Seen().front();
}

INSTANTIATE_TEST_SUITE_P(SharedData, MeshExports, ::testing::Values("stl/shape.stl", "stl/sh1.stl"),
                         [](const auto& info) {
                             return std::string(info.param).find("sh1") != std::string::npos
                                        ? std::string("sh1")
                                        : std::string("shape");
                         });

// ---- the exchange formats and our own ----

TEST_F(Exports, OpenCascadeReadsTheIgesAndStepFiles) {
    DV_NEED_PEER(!dvtest::OcctPeerPath().empty(), "occt-peer (Open CASCADE)");
    // STEP is written by partcourier itself; the other plug-ins stand in.
    ASSERT_TRUE(StartWithStandIns({{15, "partcourier.dll"}}));
    const std::string mesh = et::DataFile("stl/shape.stl");
    const std::vector<Triangle> tris = StlTriangles(mesh);
    const VcMinMax box = BoxOf(tris);
    const int n = int(tris.size());
    auto boxOf = [](const dvtest::OcctPeerReport& r) {
        VcMinMax b;
        if (r.hasBox) {
            b.min = VcPoint3D(r.box[0], r.box[1], r.box[2]);
            b.max = VcPoint3D(r.box[3], r.box[4], r.box[5]);
        }
        return b;
    };

    // IGES: one closed polyline a triangle (a composite of three lines).
    VcView* edges = OpenFile(Instructions("edges.igs", "edges " + mesh + "\n"));
    ASSERT_TRUE(edges);
    // The typed name has no IGES extension: ".igs" follows it.
    Run(edges, ID_EXPORT_IGES, (dir_ / "edges out.IGS").string());
    const std::string iges = (dir_ / "edges out.IGS.igs").string();
    dvtest::OcctPeerReport r = dvtest::RunOcctPeer(iges);
    ASSERT_EQ(r.status, 0) << r.text.substr(0, 500);
    EXPECT_EQ(r.types["102"], n) << r.first;
    EXPECT_EQ(r.types["110"], 3 * n) << r.first;
    ExpectBox(boxOf(r), box, 1.0, "IGES");
    // Our own IGES file layer finds the same entries, and nothing to complain of.
    neutralis::detail::VcIgesSections sections;
    ASSERT_EQ(sections.Load(iges, false), neutralis::detail::IgesStatus::Ok);
    EXPECT_EQ(sections.CountByType()[102], int(tris.size()));
    EXPECT_EQ(sections.CountByType()[110], int(3 * tris.size()));
    EXPECT_TRUE(sections.Messages().empty());

    // STEP: the facet list of a 3D model that is not a facet file. The
    // typed name goes to the writer as it is, which adds its extension.
    VcView* model = OpenFile(Instructions("mesh.sat", "stl " + mesh + "\n"));
    ASSERT_TRUE(model);
    ASSERT_TRUE(Enabled(model, ID_EXPORT_STEP));
    Run(model, ID_EXPORT_STEP, (dir_ / "faceted").string());
    EXPECT_TRUE(Answers::Saw(62886)) << "the notice before the dialog";
    r = dvtest::RunOcctPeer((dir_ / "faceted.stp").string());
    ASSERT_EQ(r.status, 0) << r.text.substr(0, 500);
    EXPECT_EQ(r.types["StepShape_FaceSurface"], n) << r.first;
    ExpectBox(boxOf(r), box, 1.0, "STEP");
    // And our own ISO 10303-21 layer reads it whole.
    auto design = partcourier::p21::Design::Read(dir_ / "faceted.stp");
    EXPECT_EQ(design->GetStatus(), partcourier::p21::Status::Ok) << design->Message();
    EXPECT_EQ(design->Instances("FACE_SURFACE").Count(), tris.size());
    EXPECT_FALSE(fs::exists(dir_ / "faceted")) << "nothing under the name as typed";
    for (const std::string& name : Listing(dir_))
        EXPECT_EQ(name.find(".~dvx"), std::string::npos) << "a temporary file stayed: " << name;
}

// What a reader made of a file: its faces (the exchange readers' NURBS and
// analytic surfaces, inside groups too) and the model's box.
long FacesOf(VcList* list, int depth = 0) {
    long faces = 0;
    unsigned int* pos = list && depth < 256 ? list->GetHeadPosition() : nullptr;
    while (pos) {
        auto* e = static_cast<VcEntity*>(list->GetNext(pos));
        if (!e)
            continue;
        faces += e->GetEntType() == 332 || e->GetEntType() == 333;
        faces += FacesOf(e->GetEntList(), depth + 1);
    }
    return faces;
}

Read Ours(VcView* v) {
    Read r;
    r.ok = v != nullptr;
    if (!v)
        return r;
    r.faces = 0;
    unsigned int* pos = v->model.files.GetHeadPosition();
    while (pos)
        r.faces += FacesOf(static_cast<VcFile*>(v->model.files.GetNext(pos))->entList);
    v->model.GetMBox(&r.box);
    return r;
}

Read Occt(const std::string& path) {
    Read r;
    const dvtest::OcctPeerReport p = dvtest::RunOcctPeer(path);
    r.ok = p.ran && p.status == 0;
    r.report = p.first;
    r.faces = p.faces;
    if (p.hasBox) {
        r.box.min = VcPoint3D(p.box[0], p.box[1], p.box[2]);
        r.box.max = VcPoint3D(p.box[3], p.box[4], p.box[5]);
    }
    return r;
}

// Models of the shared data opened through the real IGES and STEP readers,
// exported through the view's IGES and STEP commands: what is written reads
// in Open CASCADE and in our own reader as the original does, and what the
// commands refuse leaves nothing behind.
TEST_F(Exports, ExchangeModelsOfTheSharedDataExportAndReadBackAlike) {
    DV_NEED_PEER(!dvtest::OcctPeerPath().empty(), "occt-peer (Open CASCADE)");
    struct Row {
        const char* file;
        unsigned command;
        const char* written; // under the test's folder; null: refused
        unsigned refusal;    // the message of a refusal, 0: none shown
    };
    const Row rows[] = {
        // An IGES model is written as IGES only; a STEP model is refused by
        // the IGES command and the STEP command is off for it.
        {"iges/bearing.iges", ID_EXPORT_IGES, "bearing out.igs", 0},
        {"iges/bearing.iges", ID_EXPORT_STEP, nullptr, 62832},
        {"step/asm-bolts.step", ID_EXPORT_IGES, nullptr, 62832},
        {"step/asm-bolts.step", ID_EXPORT_STEP, nullptr, 0},
        {"step/screw.step", ID_EXPORT_IGES, nullptr, 62832},
        {"step/screw.step", ID_EXPORT_STEP, nullptr, 0},
    };
    ASSERT_TRUE(StartWithStandIns({{11, "neutralis.dll"}, {15, "partcourier.dll"}}));
    for (const Row& row : rows) {
        const std::string what = std::string(row.file) + " " + std::to_string(row.command);
        const std::string source = et::DataFile(row.file);
        VcView* v = OpenFile(source);
        ASSERT_TRUE(v) << what;
        const Read opened = Ours(v);
        Answers::Seen().clear();
        asked = 0;
        const fs::path target = dir_ / (row.written ? row.written : "refused.out");
        Run(v, row.command, target.string());
        if (!row.written) {
            if (row.refusal)
                EXPECT_EQ(Answers::Seen(), std::vector<std::string>{et::Text(row.refusal)}) << what;
            else
                EXPECT_TRUE(Answers::Seen().empty()) << what;
            EXPECT_EQ(asked, 0) << what << ": no dialog";
            if (!row.refusal)
                EXPECT_FALSE(Enabled(v, row.command)) << what << ": the menu entry is off";
            EXPECT_FALSE(fs::exists(target)) << what;
            EXPECT_EQ(Listing(dir_), std::vector<std::string>{}) << what;
            continue;
        }
        EXPECT_TRUE(Answers::Seen().empty()) << what << ": " << Answers::Seen().front();
        ASSERT_TRUE(fs::exists(target)) << what;

        const Read peerBefore = Occt(source);
        const Read peerAfter = Occt(target.string());
        ASSERT_TRUE(peerBefore.ok && peerAfter.ok) << what << "\n" << peerAfter.report;
        EXPECT_EQ(peerAfter.faces, peerBefore.faces) << what;
        ExpectBox(peerAfter.box, peerBefore.box, 1.0, what + " in Open CASCADE");

        VcView* again = OpenFile(target.string());
        const Read back = Ours(again);
        ASSERT_TRUE(back.ok) << what;
        EXPECT_GT(opened.faces, 0) << what;
        EXPECT_EQ(back.faces, opened.faces) << what;
        ExpectBox(back.box, opened.box, 1.0, what + " in our reader");
        fs::remove(target);
    }
}

TEST_F(Exports, EzdxfReadsTheDxfAndTheDwgChoiceForcesItsExtension) {
    const std::string mesh = et::DataFile("stl/shape.stl");
    const std::vector<Triangle> tris = StlTriangles(mesh);
    VcView* v = OpenFile(Instructions("flat.dxf", "flat " + mesh + "\n"));
    ASSERT_TRUE(v);
    ASSERT_TRUE(Enabled(v, ID_EXPORT_ACAD));
    ASSERT_TRUE(Enabled(v, ID_EXPORT_DWF));
    EXPECT_FALSE(Enabled(v, ID_EXPORT_STL)) << "a 2D drawing has no mesh";

    // Filter entry 4 is R10 DWG: version code 3 and ".dwg".
    Run(v, ID_EXPORT_ACAD, (dir_ / "drawing.dxf").string(), 4);
    EXPECT_EQ(LastCall(), "SaveAcad version=3");
    EXPECT_TRUE(fs::exists(dir_ / "drawing.dxf.dwg"));

    Run(v, ID_EXPORT_ACAD, (dir_ / "drawing.DXF").string(), 1);
    EXPECT_EQ(LastCall(), "SaveAcad version=0");
    DV_NEED_PEER(dvtest::HavePythonModule("ezdxf"), "python3-ezdxf");
    const char* script = "import sys, ezdxf\n"
                         "d = ezdxf.readfile(sys.argv[1])\n"
                         "ls = d.modelspace().query('LINE')\n"
                         "p = [q for l in ls for q in (l.dxf.start, l.dxf.end)]\n"
                         "print(len(ls), min(q.x for q in p), min(q.y for q in p),"
                         " max(q.x for q in p), max(q.y for q in p))\n";
    const dvtest::PeerResult r =
        dvtest::RunPeer({"/usr/bin/python3", "-c", script, (dir_ / "drawing.DXF").string()});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<double> found = dvtest::NumbersIn(r.out, 0, 5);
    ASSERT_EQ(found.size(), 5u) << r.out;
    EXPECT_EQ(found[0], 3.0 * double(tris.size()));
    const VcMinMax box = BoxOf(tris, true);
    VcMinMax read;
    read.min = VcPoint3D(found[1], found[2], 0);
    read.max = VcPoint3D(found[3], found[4], 0);
    ExpectBox(read, box, 1.0, "DXF");
}

// The dvm file of the model, opened again through the dvm reader (the
// stand-in's, which reads the frame and each body through tessaline's
// entity loader).
TEST_F(Exports, TheDvmFileOpensAgainWithTheMeshsTrianglesAndBox) {
    const std::string mesh = et::DataFile("stl/sh1.stl");
    const std::vector<Triangle> tris = StlTriangles(mesh);
    VcView* v = OpenFile(mesh);
    ASSERT_TRUE(v);
    // The dialog's default extension completes the name.
    Run(v, ID_EXPORT_DVM, (dir_ / "model").string());
    const std::string dvm = at::Read(dir_ / "model.dvm");
    ASSERT_EQ(dvm.rfind(VD_DVM_HEADER, 0), 0u);
    VcView* again = OpenFile((dir_ / "model.dvm").string());
    ASSERT_TRUE(again);
    ASSERT_EQ(again->model.files.GetSize(), 1);
    auto* doc = static_cast<VcFile*>(again->model.files.GetHead());
    char name[VD_FILENAME_SIZE];
    doc->GetFileName(name);
    EXPECT_STREQ(name, "sh1.stl");
    long triangles = 0;
    unsigned int* pos = doc->entList->GetHeadPosition();
    while (pos) {
        auto* e = static_cast<VcEntity*>(doc->entList->GetNext(pos));
        int surfaces = 0, facets = 0;
        double area = 0, volume = 0;
        VcPoint3D moment;
        e->GetSurfaceInfo(surfaces, facets, area, volume, &moment);
        triangles += facets;
    }
    EXPECT_EQ(triangles, long(tris.size()));
    // dvm keeps positions as floats.
    VcMinMax box;
    doc->GetMBox(&box);
    const VcMinMax expected = BoxOf(tris);
    EXPECT_LT((box.min - expected.min).GetLength(), 1e-4);
    EXPECT_LT((box.max - expected.max).GetLength(), 1e-4);
}

// ---- names ----

TEST_F(Exports, MeshNamesGetTheirExtensionByACaseSensitiveTest) {
    VcView* v = OpenFile(et::DataFile("stl/shape.stl"));
    ASSERT_TRUE(v);
    struct Case {
        const char* typed;
        const char* written;
    } cases[] = {
        {"a.stl", "a.stl"}, {"b.STL", "b.STL.stl"}, {"c", "c.stl"}, {"d.stl.old", "d.stl.old"}};
    for (const Case& c : cases) {
        Run(v, ID_EXPORT_STL, (dir_ / c.typed).string());
        EXPECT_TRUE(fs::exists(dir_ / c.written)) << c.typed;
    }
    EXPECT_TRUE(Answers::Seen().empty());

    // An existing file of the completed name is confirmed; No keeps it.
    at::Write(dir_ / "e.stl", "kept");
    Answers::Queue().push_back(dvp::IDNO);
    Run(v, ID_EXPORT_STL, (dir_ / "e").string());
    EXPECT_TRUE(Answers::Saw(62872));
    EXPECT_EQ(at::Read(dir_ / "e.stl"), "kept");
    // A name that already had it is not asked about again (the dialog did).
    Answers::Seen().clear();
    Run(v, ID_EXPORT_STL, (dir_ / "e.stl").string());
    EXPECT_FALSE(Answers::Saw(62872));
    EXPECT_NE(at::Read(dir_ / "e.stl"), "kept");

    // 256 characters and more are refused.
    Run(v, ID_EXPORT_STL, (dir_ / std::string(300, 'n')).string() + ".stl");
    EXPECT_TRUE(Answers::Saw(62862));
}

// ---- failures ----

TEST_F(Exports, AFailedExportLeavesNothingUnderTheTargetsName) {
    VcView* v = OpenFile(et::DataFile("stl/shape.stl"));
    ASSERT_TRUE(v);
    // The writer gives up half-way: no file, and an earlier one as it was.
    FailNextSave(1, 100);
    Run(v, ID_EXPORT_RAW, (dir_ / "new.raw").string());
    EXPECT_TRUE(Answers::Saw(62706));
    EXPECT_FALSE(fs::exists(dir_ / "new.raw"));
    at::Write(dir_ / "old.stl", "the earlier file");
    for (int filter : {1, 2}) {
        FailNextSave(1, 100);
        Run(v, ID_EXPORT_STL, (dir_ / "old.stl").string(), filter);
    }
    FailNextSave(1, 100);
    Run(v, ID_EXPORT_VRML, (dir_ / "old.stl").string() + ".wrl");
    EXPECT_EQ(at::Read(dir_ / "old.stl"), "the earlier file");
    EXPECT_FALSE(fs::exists(dir_ / "old.stl.wrl"));
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{"old.stl"});
}

TEST_F(Exports, TheDocumentsOwnFileIsNeverOverwritten) {
    const fs::path copy = dir_ / "part.stl";
    fs::copy_file(et::DataFile("stl/shape.stl"), copy);
    const std::string before = at::Read(copy);
    VcView* v = OpenFile(copy.string());
    ASSERT_TRUE(v);
    fs::create_symlink(copy, dir_ / "link.stl");
    for (unsigned command : {ID_EXPORT_STL, ID_EXPORT_DVM})
        for (const char* name : {"part.stl", "link.stl"}) {
            Answers::Seen().clear();
            Run(v, command, (dir_ / name).string());
            EXPECT_TRUE(Answers::SawPart("the export would overwrite it")) << name;
        }
    EXPECT_EQ(at::Read(copy), before);
}

// The drawing writers lie in libraries of their own: a missing one is named
// before any file name is asked.
TEST_F(Exports, AMissingDrawingWriterIsNamedBeforeTheFileIsAsked) {
    ASSERT_TRUE(StartWithStandIns(
        {{VD_PLUGIN_ACADPORT, "no_acad_writer.dll"}, {VD_PLUGIN_NETSHEET, "no_web_writer.dll"}}));
    // The drawing's own reader is the writer's library: a drawing of
    // another kind stands in.
    VcView* v = OpenFile(Instructions("m.igs", "line 0 0 0 10 10 0\n"));
    ASSERT_TRUE(v);
    v->model.fileType = 9;
    v->model.dimKind = 1;
    ASSERT_TRUE(Enabled(v, ID_EXPORT_ACAD));
    for (const auto& [command, library] :
         {std::pair{ID_EXPORT_ACAD, "no_acad_writer.dll"}, {ID_EXPORT_DWF, "no_web_writer.dll"}}) {
        Answers::Seen().clear();
        asked = 0;
        Run(v, command, (dir_ / "d.out").string());
        EXPECT_EQ(asked, 0) << library;
        EXPECT_EQ(Answers::Seen(), std::vector<std::string>{et::Text(61647) + "[" + library + "]"});
    }
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{"m.igs"});
}

TEST_F(Exports, MissingPluginsAndEntriesAndRestrictedModelsSayWhy) {
    // RAW by a library without the entry, VRML by none at all.
    ASSERT_TRUE(StartWithStandIns({{55, "dravelin_test_reader.dll"}, {54, "no_such_library.dll"}}));
    VcView* v = OpenFile(et::DataFile("stl/shape.stl"));
    ASSERT_TRUE(v);
    Run(v, ID_EXPORT_RAW, (dir_ / "a.raw").string());
    EXPECT_TRUE(Answers::Saw(62707));
    Run(v, ID_EXPORT_VRML, (dir_ / "a.wrl").string());
    EXPECT_TRUE(Answers::Saw(61680));
    EXPECT_FALSE(fs::exists(dir_ / "a.raw"));
    EXPECT_FALSE(fs::exists(dir_ / "a.wrl"));

    // A restricted model refuses before any dialog.
    v->model.restricted = 1;
    Answers::Seen().clear();
    asked = 0;
    for (unsigned command : {ID_EXPORT_RAW, ID_EXPORT_STL, ID_EXPORT_VRML, ID_EXPORT_3DS,
                             ID_EXPORT_DVM, ID_EXPORT_IGES, ID_SAVE_ZIP_PACKAGE}) {
        Run(v, command, (dir_ / "r").string());
        EXPECT_EQ(Answers::Seen().size(), 1u) << command;
        Answers::Seen().clear();
    }
    EXPECT_EQ(asked, 0);
    v->model.restricted = 0;
}

// ---- enabling ----

TEST_F(Exports, CommandsAreEnabledByTheModelsKindAndTheLinkedViews) {
    VcView* v = OpenFile(Instructions("m.igs", "line 0 0 0 10 10 0\n"));
    ASSERT_TRUE(v);
    struct Row {
        short type, kind;
        unsigned command;
        bool enabled;
    } rows[] = {
        {1, 4, ID_EXPORT_STL, true},      {1, 4, ID_EXPORT_STEP, false},
        {46, 4, ID_EXPORT_STEP, true},    {3, 5, ID_EXPORT_STEP, false},
        {44, 4, ID_EXPORT_STL, false},    {9, 1, ID_EXPORT_ACAD, true},
        {9, 1, ID_EXPORT_STL, false},     {1, 4, ID_EXPORT_ACAD, false},
        {1, 4, ID_EXPORT_IGES, true},     {2, 4, ID_EXPORT_IGES, false},
        {83, 2, ID_EXPORT_IGES, false},   {83, 2, ID_SAVE_AS_IMAGE, true},
        {60, 3, ID_SAVE_AS_IMAGE, false}, {60, 3, ID_EXPORT_TEXT, true},
        {37, 3, ID_EXPORT_TEXT, false},   {1, 4, ID_SAVE_ASSEMBLY_LIST, false},
    };
    for (const Row& r : rows) {
        v->model.fileType = r.type;
        v->model.dimKind = r.kind;
        EXPECT_EQ(Enabled(v, r.command), r.enabled) << r.type << " " << r.command;
    }
    // Linked views disable the exports, the image and the package.
    v->model.fileType = 1;
    v->model.dimKind = 4;
    v->linkedCount = 1;
    for (unsigned command :
         {ID_EXPORT_STL, ID_EXPORT_IGES, ID_SAVE_AS_IMAGE, ID_SAVE_ZIP_PACKAGE, ID_SEND_MAIL})
        EXPECT_FALSE(Enabled(v, command)) << command;
    v->linkedCount = 0;
    // A model out of a package is not packed again.
    EXPECT_TRUE(Enabled(v, ID_SAVE_ZIP_PACKAGE));
    v->model.viewShorts[4] = 1;
    EXPECT_FALSE(Enabled(v, ID_SAVE_ZIP_PACKAGE));
}

// ---- raster images of the view ----

TEST_F(Exports, TheViewIsSavedAsAnImageOfTheChosenSize) {
    VcView* v = OpenFile(Instructions("m.igs", "line -50 -30 0 50 30 0\nline -50 30 0 50 -30 0\n"));
    ASSERT_TRUE(v);
    std::string typed = (dir_ / "picture").string();
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        auto* dialog = dynamic_cast<VcImageExportDlg*>(d);
        if (!dialog)
            return false;
        dialog->SetFields(typed, 5, 30, 20, 4);
        dialog->OnOK();
        return true;
    });
    Run(v, ID_SAVE_AS_IMAGE);
    EXPECT_EQ(LastCall(), "SaveBMPAsImage format=5 size=120x80 resolution=1016");
    const std::string ppm = at::Read(dir_ / "picture.bmp");
    ASSERT_EQ(ppm.rfind("P6\n120 80\n255\n", 0), 0u) << "the name takes the format's extension";
    const std::string pixels = ppm.substr(14);
    ASSERT_EQ(pixels.size(), 120u * 80 * 3);
    EXPECT_NE(pixels.find_first_not_of(pixels[0]), std::string::npos) << "the lines are drawn";
    EXPECT_EQ(v->gl.outputKind, 1) << "the view draws on the screen again";

    // An unknown extension keeps the dialog open.
    typed = (dir_ / "picture.png").string();
    Answers::Seen().clear();
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        auto* dialog = static_cast<VcImageExportDlg*>(d);
        dialog->SetFields(typed, 0, 10, 10, 1);
        dialog->OnOK();
        EXPECT_TRUE(Answers::Saw(62873));
        d->EndDialog(dvp::IDCANCEL);
        return true;
    });
    Run(v, ID_SAVE_AS_IMAGE);
    EXPECT_FALSE(fs::exists(dir_ / "picture.png"));
}

} // namespace
