// The load entry: schemas, failures with their reasons, the document it
// hands back, units, progress, the process it leaves alone, two loads at
// once, damaged copies, and the road through the plug-in table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "corvane/VcGL.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "dvplatform/DvPaths.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/HostRun.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"

#include "StepFormatPass.h"
#include "StepTestSupport.h"

using namespace partcourier::detail;

namespace {

// GoogleTest builds a new fixture for each test, so the capture starts with the test and traces
// from one test do not show up in another. Within one test the lines add up, which is why loops
// that look at the last line or count lines call Clear first.
class StepLoadEntry : public ::testing::Test {
protected:
    std::string LastTrace() const { return traces_.Last(); }

    dvtest::TraceCapture traces_;
};

std::string DataPath(const char* file) {
    return std::string(DV_DATA_DIR) + "/" + file;
}

std::string ReadText(const std::string& path) {
    return dvtest::ReadBytes(path);
}

// A single part: one face on a plane bounded by a triangle.
const char* kTriangle = "#1=CARTESIAN_POINT('',(0.,0.,0.));\n"
                        "#2=CARTESIAN_POINT('',(1.,0.,0.));\n"
                        "#3=CARTESIAN_POINT('',(0.,1.,0.));\n"
                        "#4=AXIS2_PLACEMENT_3D('',#1,$,$);\n#5=PLANE('',#4);\n"
                        "#6=POLY_LOOP('',(#1,#2,#3));\n#7=FACE_OUTER_BOUND('',#6,.T.);\n"
                        "#8=ADVANCED_FACE('',(#7),#5,.T.);\n";

} // namespace

TEST_F(StepLoadEntry, Schemas) {
    struct Case {
        const char* schema;
        short result;
        const char* detail; // or a word of the reason
    };
    // The last row carries its own quotes: set between the quotes of the header's list,
    // CONFIG_CONTROL_DESIGN','AUTOMOTIVE_DESIGN turns into two entries, and the trace must then
    // say "2 schemas". The rows in lower and mixed case hold the rule that case does not matter in
    // a schema name.
    const Case cases[] = {
        {"AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }", 0, "AP 214"},
        {"AUTOMOTIVE_DESIGN_CC2", 0, "AP 214"},
        {"automotive_design", 0, "AP 214"},
        {"CONFIG_CONTROL_DESIGN", 0, "AP 203"},
        {"Config_Control_Design", 0, "AP 203"},
        {"AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF", 17, "AP242_MANAGED"},
        {"CONFIG_CONTROL_DESIGN','AUTOMOTIVE_DESIGN", 17, "2 schemas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        traces_.Clear();
        const auto path = steptest::WriteFile("step-schemas", "schema.stp",
                                              steptest::Part21(kTriangle, c.schema));
        const dvtest::Opened e = dvtest::Open(&::LoadSTEP, path.string());
        EXPECT_EQ(e.result, c.result);
        // The detail column is used in two ways: a load that succeeds must have exactly this text
        // as the document's version, while one that fails needs it only somewhere in its trace.
        if (c.result == 0) {
            ASSERT_NE(e.doc, nullptr);
            EXPECT_EQ(e.doc->versionText, VcString(c.detail));
        } else {
            EXPECT_NE(LastTrace().find(c.detail), std::string::npos) << LastTrace();
        }
    }
    // A header naming no schema.
    const auto none = steptest::WriteFile(
        "step-schemas", "none.stp",
        "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(());\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n");
    EXPECT_EQ(dvtest::Open(&::LoadSTEP, none.string()).result, 17);
    EXPECT_NE(LastTrace().find("no schema"), std::string::npos) << LastTrace();
}

TEST_F(StepLoadEntry, FilesThatCannotBeRead) {
    const std::filesystem::path dir = dvtest::FreshDir("step-unreadable");
    const auto text = steptest::WriteFile("step-unreadable", "notes.stp", "these are my notes\n");
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {(dir / "missing.stp").string(), "missing.stp"},
        {dir.string(), ""},
        {text.string(), ""},
        {"", "no file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        traces_.Clear();
        const dvtest::Opened e = dvtest::Open(&::LoadSTEP, c.path);
        EXPECT_EQ(e.result, 17);
        // A failed load says so exactly once. The assertion also ends the test before LastTrace is
        // asked for a line when there is none.
        ASSERT_EQ(traces_.Lines().size(), 1u);
        EXPECT_NE(LastTrace().find(c.reason), std::string::npos) << LastTrace();
    }
    // The pointer starts as a non-null value that is no object, so the delete below works only if
    // LoadSTEP writes the out parameter even when it is given no path. Were it left untouched, the
    // delete would run on address 1.
    VcFile* doc = reinterpret_cast<VcFile*>(1);
    EXPECT_EQ(LoadSTEP(nullptr, &doc, nullptr), 17);
    delete doc;
    // With no place to put a document the load must still return 17 instead of writing through the
    // null pointer.
    EXPECT_EQ(LoadSTEP(text.c_str(), nullptr, nullptr), 17);
}

// Each load writes a log of its own in the private folder, which the trace
// names: loads at the same time never write into one file.
TEST_F(StepLoadEntry, EachLoadWritesItsOwnLogInThePrivateFolder) {
    namespace fs = std::filesystem;
    const fs::path dir = dvtest::FreshDir("step log");
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    // The folder is a global buffer shared by the whole process. It is copied whole, changed
    // before the first thread starts and put back only after the last join, so no load sees it
    // change midway and later tests find it as it was.
    char kept[sizeof vgGVariable.tempDirectory];
    std::memcpy(kept, vgGVariable.tempDirectory, sizeof kept);
    std::snprintf(vgGVariable.tempDirectory, sizeof vgGVariable.tempDirectory, "%s/", dir.c_str());
    const auto notes = steptest::WriteFile("step log notes", "notes.stp", "these are my notes\n");
    const auto triangle =
        steptest::WriteFile("step log notes", "triangle.stp", steptest::Part21(kTriangle));
    const std::string files[] = {notes.string(), triangle.string()};
    std::vector<std::thread> threads;
    // Even threads load the notes, which fail, and odd ones the triangle, which loads: four of
    // each, so failing and succeeding loads overlap and several of them read the same file.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { dvtest::Open(&::LoadSTEP, files[i % 2]); });
    for (std::thread& t : threads)
        t.join();
    std::memcpy(vgGVariable.tempDirectory, kept, sizeof kept);

    std::set<std::string> logs;
    for (const std::string& line : traces_.Lines()) {
        const std::size_t at = line.find("(details in ");
        ASSERT_NE(at, std::string::npos) << line;
        // The 12 is the length of "(details in ", and the last closing bracket of the line ends
        // the path. The folder's name holds a space, so the path cannot be cut out at blanks.
        const std::string log = line.substr(at + 12, line.rfind(')') - at - 12);
        EXPECT_EQ(fs::path(log).parent_path(), dir);
        const std::string text = dvtest::ReadBytes(log);
        // The log is the load's whose trace names it, and it is whole.
        const std::string& file = line.find("notes.stp") != std::string::npos ? files[0] : files[1];
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the log begins with the file's name followed directly by its result.
        EXPECT_EQ(text.rfind("file: " + file + "\nresult: ", 0), 0u) << text;
        // Both sides are truth values: the schema line must be there for the triangle and must be
        // missing for the notes, which fail before a schema is known.
        EXPECT_EQ(text.find("\nschema: ") != std::string::npos, file == files[1]) << text;
        logs.insert(log);
    }
    EXPECT_EQ(traces_.Lines().size(), 8u);
    // Two loads sharing a log would name it twice and the set would hold fewer than eight, even
    // with eight traces.
    EXPECT_EQ(logs.size(), 8u);
    // Nothing else is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 8);
}

TEST_F(StepLoadEntry, TheDocument) {
    const auto path =
        steptest::WriteFile("step-document", "triangle.stp", steptest::Part21(kTriangle));
    const dvtest::Opened e = dvtest::Open(&::LoadSTEP, path.string());
    ASSERT_EQ(e.result, 0);
    EXPECT_EQ(e.doc->GetFileType(), 2);
    EXPECT_EQ(e.doc->path, VcString(path.c_str()));
    EXPECT_EQ(e.doc->kindText, VcString("STEP"));
    EXPECT_EQ(steptest::Tree(e.doc.get()).substr(0, 4), "Part");
    // A single part without faces makes nothing: it fails and says so.
    const auto empty = steptest::WriteFile(
        "step-document", "no faces.stp", steptest::Part21("#1=CARTESIAN_POINT('',(0.,0.,0.));\n"));
    EXPECT_EQ(dvtest::Open(&::LoadSTEP, empty.string()).result, 17);
    EXPECT_NE(LastTrace().find("nothing to show"), std::string::npos) << LastTrace();
    // So does a file whose faces give no entity: here the plane has no
    // position.
    std::string broken = kTriangle;
    // In a STEP file $ stands for a value not given. The new text has the same 12 characters as
    // the old, the blank before the semicolon making up for the shorter parameter, so the record
    // still parses and only the plane's position is gone.
    broken.replace(broken.find("PLANE('',#4)"), 12, "PLANE('',$) ");
    const auto triangle =
        steptest::WriteFile("step-document", "broken.stp", steptest::Part21(broken));
    EXPECT_EQ(dvtest::Open(&::LoadSTEP, triangle.string()).result, 17);
    EXPECT_NE(LastTrace().find("1 of 1 faces"), std::string::npos) << LastTrace();
}

TEST_F(StepLoadEntry, LengthUnitOfTheFile) {
    // screw.step rewritten to inches reads every length 25.4 times larger.
    std::string text = ReadText(DataPath("step/screw.step"));
    const std::string mm = "( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) )";
    const std::size_t at = text.find(mm);
    ASSERT_NE(at, std::string::npos);
    // Only the right side of the unit's record is replaced. It keeps its number, so whatever
    // refers to the unit now gets the inch without further edits.
    text.replace(at, mm.size(),
                 "( CONVERSION_BASED_UNIT('INCH',#99999) LENGTH_UNIT() NAMED_UNIT(*) )");
    // The search for ENDSEC starts at DATA because the header section ends with the same word. The
    // inch is given as 25.4 of a unit that is itself the millimetre, so the expected scale is 25.4
    // against 1 for the file as it stands.
    text.insert(text.find("ENDSEC;", text.find("DATA;")),
                "#99999=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#99998);\n"
                "#99998=( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );\n");
    for (const auto& [bytes, scale] :
         {std::pair{ReadText(DataPath("step/screw.step")), 1.0}, std::pair{text, 25.4}}) {
        // The steps below the load entry are called directly here, because the length scale and
        // the face count are read from the StepLoad object, not from a finished document.
        auto design = partcourier::p21::Design::Parse(bytes);
        ASSERT_EQ(design->GetStatus(), partcourier::p21::Status::Ok);
        VcFile doc;
        StepLoad load(*design, &doc, nullptr);
        StepReadAP214(load);
        EXPECT_DOUBLE_EQ(load.StepLengthScale, scale);
        // The unit changes sizes only: the same ten faces must be read at either scale.
        EXPECT_EQ(load.facesRead, 10);
    }
    const auto inch = steptest::WriteFile("step-units", "screw-inch.stp", text);
    EXPECT_EQ(dvtest::Open(&::LoadSTEP, inch.string()).result, 0);
}

TEST_F(StepLoadEntry, ProgressAndTheProcess) {
    struct Seen {
        std::vector<std::string> titles;
        int steps = 0;
        int32_t lastA = -1, lastB = -1;
    } seen;
    // The callbacks capture nothing and reach the record through the handle they get as first
    // argument, so seen has to outlive both loads that use this view.
    VcGL gl;
    gl.progressHandle = &seen;
    gl.titleCallback = [](void* h, VcString& title, int32_t) {
        static_cast<Seen*>(h)->titles.push_back(title.GetString() ? title.GetString() : "");
    };
    gl.progressCallback = [](void* h, short mode, int32_t a, int32_t b, int32_t, int32_t) {
        auto* s = static_cast<Seen*>(h);
        EXPECT_EQ(mode, 1);
        ++s->steps;
        s->lastA = a;
        s->lastB = b;
    };
    const std::string before = dvp::CurrentDirectory();
    // Standard output is captured round both loads, the good one and the failed one, and ends
    // before any check that could print.
    testing::internal::CaptureStdout();
    const dvtest::Opened withView =
        dvtest::Open(&::LoadSTEP, DataPath("step/asm-nested.step"), &gl);
    const dvtest::Opened failed = dvtest::Open(&::LoadSTEP, DataPath("step/missing.step"), &gl);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "");
    EXPECT_EQ(dvp::CurrentDirectory(), before);
    ASSERT_EQ(withView.result, 0);
    EXPECT_EQ(failed.result, 17);
    // Both loads were given the same view, yet one title is expected: the load of the missing file
    // must fail without announcing itself.
    EXPECT_EQ(seen.titles, std::vector<std::string>{"STEP AP214 File"});
    EXPECT_GT(seen.steps, 1);
    // The last step reported must be the final one, as in 7 of 7. Both values start at -1 and
    // would be equal with no step at all, which the check on the count rules out.
    EXPECT_EQ(seen.lastA, seen.lastB);
    // Without a view: the same document, nothing shown.
    const dvtest::Opened without = dvtest::Open(&::LoadSTEP, DataPath("step/asm-nested.step"));
    EXPECT_EQ(steptest::Tree(without.doc.get()), steptest::Tree(withView.doc.get()));
}

TEST_F(StepLoadEntry, TwoLoadsAtOnce) {
    const std::string files[] = {DataPath("step/as1-oc-214-mat.stp"),
                                 DataPath("step/asm-nested.step")};
    std::string alone[2];
    // The trees of loads run one by one are the measure for the parallel ones. The opened document
    // is a temporary that lives to the end of the statement, long enough for Tree to read it.
    for (int i = 0; i < 2; ++i)
        alone[i] = steptest::Tree(dvtest::Open(&::LoadSTEP, files[i]).doc.get());
    std::string together[2][4];
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        for (int r = 0; r < 4; ++r)
            threads.emplace_back([&, i, r] {
                const dvtest::Opened e = dvtest::Open(&::LoadSTEP, files[i]);
                // A load that fails leaves the word "failed" in its slot, so the comparison below
                // reports it rather than a tree being taken from a missing document.
                together[i][r] = e.result == 0 ? steptest::Tree(e.doc.get()) : "failed";
            });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 2; ++i)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(together[i][r], alone[i]) << i << " " << r;
}

TEST_F(StepLoadEntry, DamagedCopies) {
    for (const std::string& file : dvtest::DataFiles("step")) {
        SCOPED_TRACE(file);
        dvtest::ExpectCleanOnDamage(
            dvtest::DataPath(file),
            [](const std::string& path) { return dvtest::Open(&::LoadSTEP, path).result; },
            [](const dvtest::Damage& d, int status) {
                // A damaged copy may still load, for instance when the damage falls where nothing
                // is lost, so 0 is accepted as well as 17. Any other status fails and names the
                // damage.
                EXPECT_TRUE(status == 0 || status == 17) << d.label << ": " << status;
            },
            16);
    }
}

TEST_F(StepLoadEntry, ThroughThePluginTable) {
    const dvtest::Loaded l = dvtest::LoadFile(DataPath("step/asm-bolts.step"));
    // No plug-in was named in this load, so the identifier shows that the table picked this reader
    // for the file.
    EXPECT_EQ(l.pluginId, VD_PLUGIN_PARTCOURIER);
    EXPECT_EQ(l.result, 0);
    ASSERT_EQ(l.Documents(), 1);
    // Tree writes the children in brackets after their parent, and the bolt appears twice because
    // it is placed twice.
    EXPECT_EQ(steptest::Tree(l.First()), "bracket-assembly(plate bolt bolt)");
    // A file the reader refuses leaves the model empty.
    const auto bad =
        steptest::WriteFile("step-table", "bad schema.stp", steptest::Part21(kTriangle, "IFC4"));
    // Here the plug-in is named outright, so the refusal of the schema comes from this reader and
    // not from the choice among plug-ins.
    const dvtest::Loaded refused = dvtest::LoadFile(bad.string(), VD_PLUGIN_PARTCOURIER);
    EXPECT_EQ(refused.result, 17);
    EXPECT_EQ(refused.Documents(), 0);
}

// The test host loads through the plug-in table and unloads the plug-in, and
// with it the NURBS library, when it ends: under the sanitizers a block a
// load left behind is reported, and the report fails the run.
TEST_F(StepLoadEntry, NothingIsLeftOnceThePluginIsUnloaded) {
    // The host is a process of its own: unloading the plug-in there does not disturb the tests
    // still to run here, and its exit code carries the verdict back.
    const dvtest::HostRun run = dvtest::RunHost({"load", DataPath("step/screw.step")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}
