// The STEP writer: its names, its file for models of faces built here, its
// failures, and Open CASCADE's and our own reading of what it wrote.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "dvtestkit/DataFiles.h"
#include "dvtestkit/TraceCapture.h"

#include "StepTestSupport.h"
#include "StepLoopCurves.h"
#include "StepWriter.h"
#include "curvanta/evaluation.h"
#include "StepWriterSupport.h"
#include "part21/part21.h"

using namespace partcourier::detail;
namespace fs = std::filesystem;

namespace {

std::size_t CountOf(const fs::path& file, const char* type) {
    auto design = partcourier::p21::Design::Read(file);
    EXPECT_EQ(design->GetStatus(), partcourier::p21::Status::Ok) << design->Message();
    return design->CountOf(design->FindType(type));
}

} // namespace

TEST(StepWriterNames, TargetNameFieldAndStamp) {
    struct Case {
        const char* path;
        const char* target;
        const char* name;
    };
    const Case cases[] = {
        {"/tmp/part", "/tmp/part.stp", "part"},
        {"/tmp/PART.STP", "/tmp/PART.STP.stp", "PART.STP"},
        {"/tmp/a.stp.d/model", "/tmp/a.stp.d/model", "model"},
        {"/tmp/two words.v2.stp", "/tmp/two words.v2.stp", "two words.v2"},
        {"C:\\work\\gear.stp", "C:\\work\\gear.stp", "gear"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepTargetName(c.path), c.target) << c.path;
        EXPECT_EQ(StepNameField(StepTargetName(c.path)), c.name) << c.path;
    }
    // A long name is cut at 255 bytes without splitting a character.
    std::string longName(254, 'a');
    longName += "\xc3\xa9\xc3\xa9.stp";
    EXPECT_EQ(StepNameField(longName), std::string(254, 'a'));

    std::tm t{};
    t.tm_year = 104;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 3;
    EXPECT_EQ(StepTimeStamp(t, 9 * 3600), "2004-3-5T9:7:3+09:00");
    EXPECT_EQ(StepTimeStamp(t, 0), "2004-3-5T9:7:3+00:00");
    EXPECT_EQ(StepTimeStamp(t, -(5 * 3600 + 30 * 60)), "2004-3-5T9:7:3-05:30");
}

TEST(StepWriter, BoxIsOneValidSolidForOpenCascadeAndForOurReader) {
    const fs::path dir = writetest::Folder("step-writer box");
    const std::string typed = (dir / "box part").string();
    // Numbers are written the same under a comma-decimal locale.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    VcModel model;
    writetest::AddDocument(model, writetest::BoxFaces(2.5, 1.25, 0.5));
    std::vector<char> buffer(typed.begin(), typed.end());
    buffer.push_back('\0');
    const short result = SaveSTEP(buffer.data(), 2, &model);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(result, 0);
    EXPECT_EQ(std::string(buffer.data()), typed) << "the caller's buffer is not written";
    const fs::path file = typed + ".stp";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // Shared topology: 8 vertices, 12 edges, each face's loop of 4.
    EXPECT_EQ(CountOf(file, "VERTEX_POINT"), 8u + 1u); // and the placement's point
    EXPECT_EQ(CountOf(file, "EDGE_CURVE"), 12u);
    EXPECT_EQ(CountOf(file, "ORIENTED_EDGE"), 24u);
    EXPECT_EQ(CountOf(file, "CLOSED_SHELL"), 1u);
    EXPECT_EQ(CountOf(file, "MANIFOLD_SOLID_BREP"), 1u);
    EXPECT_EQ(CountOf(file, "PRODUCT"), 1u);
    EXPECT_EQ(CountOf(file, "SHAPE_DEFINITION_REPRESENTATION"), 1u);
    const std::string text = dvtest::ReadBytes(file);
    EXPECT_NE(text.find("'box part',"), std::string::npos);
    // The machine's own zone offset closes the time stamp.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string stamp = StepTimeStamp(local, local.tm_gmtoff);
    EXPECT_NE(text.find(stamp.substr(stamp.size() - 6) + "',"), std::string::npos) << stamp;
    EXPECT_NE(text.find("(2.5,1.25,0.5)"), std::string::npos) << "points with a decimal point";

    DV_NEED_PEER(!writetest::PeerPath().empty(), "occt-peer (Open CASCADE)");
    const writetest::PeerView v = writetest::Peer(file.string());
    ASSERT_EQ(v.status, 0) << v.first;
    EXPECT_EQ(v.faces, 6);
    EXPECT_EQ(v.solids, 1);
    EXPECT_EQ(v.valid, 1);
    const double want[6] = {0, 0, 0, 2.5, 1.25, 0.5};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(v.box[i], want[i], 1e-6 * writetest::Diagonal(want)) << i;

    const dvtest::Opened back = dvtest::Open(&::LoadSTEP, file.string());
    ASSERT_EQ(back.result, 0);
}

// The records of our reading of a written file's first analytic faces.
namespace {

std::vector<VcPrimSf*> PrimFaces(VcEntity* e, std::vector<VcPrimSf*> out = {}) {
    if (auto* f = dynamic_cast<VcPrimSf*>(e))
        out.push_back(f);
    for (VcEntity* c : steptest::Children(e))
        out = PrimFaces(c, out);
    return out;
}

std::vector<VcPrimSf*> PrimFaces(VcFile* doc) {
    std::vector<VcPrimSf*> out;
    for (VcEntity* e : steptest::Entities(doc))
        out = PrimFaces(e, out);
    return out;
}

// The largest distance from the z axis's circle of radius r at height z of
// the loop's curves sampled, for circles lying in planes z = const.
double CircleError(const VK_CURVE* cv, double radiusAtZ0, double slope) {
    double worst = 0;
    const double a = cv->knots->data[cv->degree], b = cv->knots->data[cv->cpts->last + 1];
    for (int i = 0; i <= 64; ++i) {
        VK_POINT p{};
        EXPECT_EQ(VK_NURB_CvPoint(cv, a + (b - a) * i / 64.0, 1, &p), 0);
        const double want = radiusAtZ0 + slope * p.z;
        worst = std::max(worst, std::fabs(std::hypot(p.x, p.y) - want));
    }
    return worst;
}

} // namespace

TEST(StepWriter, CylindersAndConesSurviveExactly) {
    struct Case {
        double r, h, semiAngle;
    };
    for (const Case c : {Case{2.0, 3.0, 0.0}, Case{1.5, 2.0, 20.0}, Case{3.0, 1.0, -35.0}}) {
        SCOPED_TRACE(c.semiAngle);
        const fs::path dir = writetest::Folder("step-writer cone");
        VcModel model;
        writetest::AddDocument(model, writetest::ConeFaces(c.r, c.h, c.semiAngle));
        ASSERT_EQ(writetest::Save((dir / "cone.stp").string(), &model), 0);
        const std::string text = dvtest::ReadBytes(dir / "cone.stp");
        EXPECT_NE(text.find("RATIONAL_B_SPLINE_CURVE"), std::string::npos);

        // Our reader: the same surface record, the circles exactly round.
        const dvtest::Opened back = dvtest::Open(&::LoadSTEP, (dir / "cone.stp").string());
        ASSERT_EQ(back.result, 0);
        const std::vector<VcPrimSf*> faces = PrimFaces(back.doc.get());
        ASSERT_EQ(faces.size(), 3u);
        const VcPrimSf* side = nullptr;
        for (const VcPrimSf* f : faces)
            if (f->cone)
                side = f;
        ASSERT_TRUE(side);
        EXPECT_NEAR(side->cone->radius, c.r, 1e-9);
        EXPECT_NEAR(side->cone->semiAngle, c.semiAngle, 1e-9);
        const double slope = std::tan(c.semiAngle * M_PI / 180.0);
        for (const VcPrimSf* f : faces)
            for (VK_CURVE* cv : LoopCurves(f->outerLoop)) {
                if (cv->form != VK_FORM_LINE && cv->degree > 1) {
                    EXPECT_LT(CircleError(cv, c.r, slope), 1e-9);
                }
            }

        if (writetest::PeerPath().empty())
            continue;
        const writetest::PeerView v = writetest::Peer((dir / "cone.stp").string());
        ASSERT_EQ(v.status, 0) << v.first;
        EXPECT_EQ(v.faces, 3);
        EXPECT_EQ(v.solids, 1);
        EXPECT_EQ(v.valid, 1) << v.first;
        const double top = c.r + c.h * slope, R = std::max(c.r, top);
        const double want[6] = {-R, -R, 0, R, R, c.h};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(v.box[i], want[i], 1e-6 * writetest::Diagonal(want)) << i;
    }
}

TEST(StepWriter, OpenFacesTwoDocumentsAndInvisibleEntities) {
    const fs::path dir = writetest::Folder("step-writer documents");
    VcModel model;
    // The first document: a box without its top is open.
    std::vector<VcPrimSf*> open = writetest::BoxFaces(1, 1, 1);
    delete open[1];
    open.erase(open.begin() + 1);
    writetest::AddDocument(model, open);
    // The second: a closed box, and an invisible face that is left out.
    std::vector<VcPrimSf*> closed = writetest::BoxFaces(2, 2, 2);
    std::vector<VcPrimSf*> other = writetest::BoxFaces(5, 5, 5);
    VcPrimSf* hidden = other[0];
    for (std::size_t i = 1; i < other.size(); ++i)
        delete other[i];
    hidden->visible = 0;
    closed.push_back(hidden);
    writetest::AddDocument(model, closed);
    ASSERT_EQ(writetest::Save((dir / "two.stp").string(), &model), 0);
    const fs::path file = dir / "two.stp";
    EXPECT_EQ(CountOf(file, "OPEN_SHELL"), 1u);
    EXPECT_EQ(CountOf(file, "SHELL_BASED_SURFACE_MODEL"), 1u);
    EXPECT_EQ(CountOf(file, "CLOSED_SHELL"), 1u);
    EXPECT_EQ(CountOf(file, "ADVANCED_FACE"), 11u);
    EXPECT_EQ(CountOf(file, "PRODUCT"), 2u);
    EXPECT_EQ(CountOf(file, "SHAPE_DEFINITION_REPRESENTATION"), 2u);
    // Each shell lists its own document's faces.
    auto design = partcourier::p21::Design::Read(file);
    for (const partcourier::p21::Instance* shell : design->Instances("CONNECTED_FACE_SET"))
        EXPECT_EQ(shell->GetList("cfs_faces").Count(), shell->IsA("OPEN_SHELL") ? 5u : 6u);

    DV_NEED_PEER(!writetest::PeerPath().empty(), "occt-peer (Open CASCADE)");
    const writetest::PeerView v = writetest::Peer(file.string());
    ASSERT_EQ(v.status, 0) << v.first;
    EXPECT_EQ(v.faces, 11);
    EXPECT_EQ(v.solids, 1);
    EXPECT_EQ(v.valid, 1);
}

TEST(StepWriter, FailuresLeaveNoFile) {
    const fs::path dir = writetest::Folder("step-writer failures");
    VcModel empty;
    // Nothing to write: no file, a result of its own.
    EXPECT_EQ(writetest::Save((dir / "empty").string(), &empty), kStepNothing);
    EXPECT_EQ(writetest::Save((dir / "null").string(), nullptr), kStepNothing);
    VcModel hiddenOnly;
    std::vector<VcPrimSf*> faces = writetest::BoxFaces(1, 1, 1);
    for (VcPrimSf* f : faces)
        f->visible = 0;
    writetest::AddDocument(hiddenOnly, faces);
    EXPECT_EQ(writetest::Save((dir / "hidden").string(), &hiddenOnly), kStepNothing);
    EXPECT_TRUE(fs::is_empty(dir));

    VcModel model;
    writetest::AddDocument(model, writetest::BoxFaces(1, 1, 1));
    // Places that cannot take a file.
    EXPECT_EQ(writetest::Save("/proc/dravelin-step-writer.stp", &model), kStepNotWritten);
    EXPECT_EQ(writetest::Save((dir / "no such folder" / "x.stp").string(), &model),
              kStepNotWritten);
    EXPECT_EQ(writetest::Save("", &model), kStepNotWritten);
    EXPECT_EQ(SaveSTEP(nullptr, 2, &model), kStepNotWritten);
    EXPECT_TRUE(fs::is_empty(dir));

    // A stream that fails once it holds a few hundred bytes.
    struct Sink {
        std::size_t room;
    } sink{600};
    cookie_io_functions_t io{};
    io.write = [](void* c, const char*, size_t n) -> ssize_t {
        auto* s = static_cast<Sink*>(c);
        if (n > s->room)
            return -1;
        s->room -= n;
        return static_cast<ssize_t>(n);
    };
    FILE* f = fopencookie(&sink, "w", io);
    ASSERT_TRUE(f);
    std::setvbuf(f, nullptr, _IONBF, 0);
    EXPECT_EQ(WriteStepFile(f, "x", "stamp", &model), kStepNotWritten);
    std::fclose(f);
}

// A face whose record cannot be written fails the save: what could not be
// written is named by kind, and no file is left that looks whole.
TEST(StepWriter, FacesThatCannotBeWrittenFailTheSave) {
    const fs::path dir = writetest::Folder("step-writer faces left out");
    VcModel model;
    std::vector<VcPrimSf*> faces = writetest::BoxFaces(1, 1, 1);
    // An elliptic cylinder has no record in the file; a plane that is no
    // number cannot be written.
    auto* ellipse = new VK_ELLIPCONE{};
    ellipse->axis = {0, 0, 1};
    ellipse->refDirection = {1, 0, 0};
    ellipse->radius = 2;
    ellipse->axisRatio = 0.5;
    ellipse->sense = 1;
    faces.push_back(new VcPrimSf(ellipse, VD_PRIM_ELLIPCYLINDER,
                                 writetest::Loop({writetest::Line({2, 0, 0}, {2, 0, 1})}), nullptr,
                                 0));
    VcPrimSf* broken =
        writetest::PlaneFace({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}, {0, 0, 1}, {1, 0, 0});
    broken->plane->location.x = std::nan("");
    faces.push_back(broken);
    writetest::AddDocument(model, faces);
    dvtest::TraceCapture traces;
    EXPECT_EQ(writetest::Save((dir / "part").string(), &model), kStepFacesLeftOut);
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(traces.Has("2 of 8 faces cannot be written as STEP (1 elliptic cylinder face, "
                           "1 plane face); the file is not saved"))
        << traces.Text();
}

namespace {

struct RealFile {
    const char* path;
};

const RealFile kRealFiles[] = {
    {"step/as1-oc-214-mat.stp"}, {"step/asm-bolts.step"}, {"step/asm-nested.step"},
    {"step/linkrods.step"},      {"step/part-inch.step"}, {"step/screw.step"},
    {"big/prims500.step"},
};

class StepWriterRealFiles : public ::testing::TestWithParam<RealFile> {};

std::size_t FaceCount(VcEntity* e) {
    std::size_t n = dynamic_cast<VcSurface*>(e) ? 1 : 0;
    for (VcEntity* c : steptest::Children(e))
        n += FaceCount(c);
    return n;
}

std::size_t FaceCount(VcFile* doc) {
    std::size_t n = 0;
    for (VcEntity* e : steptest::Entities(doc))
        n += FaceCount(e);
    return n;
}

} // namespace

// Loaded and saved again, a file reads in Open CASCADE as the original does:
// the same faces and box, valid solids where the original had them; our
// reader reads the same faces back.
TEST_P(StepWriterRealFiles, SavedCopyReadsLikeTheOriginal) {
    const std::string source = dvtest::DataPath(GetParam().path).string();
    const dvtest::Opened loaded = dvtest::Open(&::LoadSTEP, source);
    ASSERT_EQ(loaded.result, 0);
    const std::size_t faces = FaceCount(loaded.doc.get());
    ASSERT_GT(faces, 0u);

    const fs::path dir =
        writetest::Folder("step-writer real " + dvtest::Identifier(GetParam().path));
    VcModel model;
    VcFile* doc = loaded.doc.get();
    model.files.AddTail(doc);
    const short result = writetest::Save((dir / "copy").string(), &model);
    model.files.RemoveAll();
    ASSERT_EQ(result, 0);
    const fs::path copy = dir / "copy.stp";
    EXPECT_EQ(CountOf(copy, "ADVANCED_FACE"), faces);

    const dvtest::Opened back = dvtest::Open(&::LoadSTEP, copy.string());
    ASSERT_EQ(back.result, 0);
    EXPECT_EQ(FaceCount(back.doc.get()), faces);

    DV_NEED_PEER(!writetest::PeerPath().empty(), "occt-peer (Open CASCADE)");
    const writetest::PeerView original = writetest::Peer(source);
    const writetest::PeerView ours = writetest::Peer(copy.string());
    ASSERT_EQ(ours.status, 0) << ours.first.substr(0, 400);
    EXPECT_EQ(ours.faces, original.faces);
    const double diagonal = writetest::Diagonal(original.box);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(ours.box[i], original.box[i], 1e-6 * diagonal) << i;
    if (original.solids > 0 && original.valid == 1) {
        EXPECT_EQ(ours.solids, original.solids);
        EXPECT_EQ(ours.valid, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Data, StepWriterRealFiles, ::testing::ValuesIn(kRealFiles),
                         dvtest::RowName<RealFile>);

// Loaded and saved as IGES, a file reads in Open CASCADE with one trimmed
// surface a face and the box of the original. (Open CASCADE may cut a
// trimmed surface into more than one face.)
TEST_P(StepWriterRealFiles, IgesCopyReadsLikeTheOriginal) {
    if (std::string(GetParam().path).rfind("big/", 0) == 0)
        GTEST_SKIP() << "too slow for Open CASCADE's IGES reader in the default run";
    const std::string source = dvtest::DataPath(GetParam().path).string();
    const dvtest::Opened loaded = dvtest::Open(&::LoadSTEP, source);
    ASSERT_EQ(loaded.result, 0);
    const std::size_t faces = FaceCount(loaded.doc.get());
    DV_NEED_PEER(!writetest::PeerPath().empty(), "occt-peer (Open CASCADE)");
    const fs::path dir =
        writetest::Folder("iges-writer real " + dvtest::Identifier(GetParam().path));
    VcModel model;
    model.files.AddTail(loaded.doc.get());
    std::string path = (dir / "copy.igs").string();
    std::vector<char> buffer(path.begin(), path.end());
    buffer.resize(buffer.size() + 8, '\0');
    const unsigned short result = model.ExportToIges(buffer.data());
    model.files.RemoveAll();
    ASSERT_EQ(result, 0);
    const writetest::PeerView original = writetest::Peer(source);
    const writetest::PeerView ours = writetest::Peer(buffer.data());
    ASSERT_EQ(ours.status, 0) << ours.first.substr(0, 400);
    EXPECT_NE(ours.first.find(",144:" + std::to_string(faces)), std::string::npos)
        << ours.first.substr(0, 300);
    EXPECT_GE(ours.faces, original.faces);
    const double diagonal = writetest::Diagonal(original.box);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(ours.box[i], original.box[i], 1e-6 * diagonal) << i;
}
