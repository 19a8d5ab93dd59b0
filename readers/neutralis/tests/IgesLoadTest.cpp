// Whole loads: what goes into the document (top-level entries, blanked and
// dependent ones, members once), units and matrices applied, the layouts
// other writers use, the two reading modes, progress, and the entry's
// statuses.
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <filesystem>
#include <string>

#include "NeutralisTestSupport.h"
#include "corvane/VcGL.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DLine.h"

using namespace nt;
namespace fs = std::filesystem;

namespace {

const char* kDependent = "00010000";

// Lines, an arc, a composite of two lines, a path and a point, two of them
// placed by a matrix.
std::vector<Entity> Mixed() {
    return {
        E(110, "110,0.,0.,0.,10.,0.,0.;"),
        E(100, "100,1.,5.,5.,8.,5.,5.,8.;", 0, 15),
        E(102, "102,2,7,9;"),
        E(110, "110,0.,0.,0.,0.,4.,0.;", 0, 0, kDependent),
        E(110, "110,0.,4.,0.,-3.,4.,0.;", 0, 0, kDependent),
        E(106, "106,2,3,1.,1.,1.,2.,2.,2.,3.,1.,4.;", 12, 15),
        E(116, "116,-2.,-2.,-2.;"),
        E(124, "124,1.,0.,0.,0.5,0.,1.,0.,0.25,0.,0.,1.,2.;"),
    };
}

// What the document holds, as text: each entity's type and box.
std::string Dump(const Loaded& l) {
    std::string out;
    char buffer[160];
    for (VcEntity* e : l.Entities()) {
        const VcMinMax b = Box(e);
        std::snprintf(buffer, sizeof buffer, "%d %d %.9g %.9g %.9g %.9g %.9g %.9g\n",
                      e->GetEntType(), e->visible, b.min.x, b.min.y, b.min.z, b.max.x, b.max.y,
                      b.max.z);
        out += buffer;
    }
    return out;
}

// The document that LoadIGES gives for the file, or null with its status.
std::unique_ptr<VcFile> LoadPath(const std::string& path, short* status = nullptr,
                                 VcGL* gl = nullptr) {
    dvtest::Opened o = dvtest::Open(&::LoadIGES, path, gl);
    if (status)
        *status = o.result;
    EXPECT_EQ(o.result == 0, o.doc != nullptr);
    return std::move(o.doc);
}

std::string DumpFile(VcFile* doc) {
    Loaded l;
    l.doc.reset(static_cast<VcIGES*>(doc));
    std::string d = Dump(l);
    l.doc.release();
    return d;
}

} // namespace

TEST(IgesLoad, LayoutsAndDelimitersOfOtherWritersLoadLikeThePlainFile) {
    const std::string plain = Dump(Load(MakeFile(Mixed())));
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 5) << plain;
    for (igestest::Layout layout :
         {igestest::Layout::CrLf, igestest::Layout::TrimmedSeq, igestest::Layout::TrimmedData,
          igestest::Layout::Unterminated, igestest::Layout::Stream, igestest::Layout::Cr}) {
        File f = MakeFile(Mixed());
        f.layout = layout;
        EXPECT_EQ(Dump(Load(f)), plain) << static_cast<int>(layout);
    }
    // '/' between parameters and '!' at the end of each record.
    auto custom = [](std::string s) {
        for (char& c : s)
            c = c == ',' ? '/' : c == ';' ? '!' : c;
        return s;
    };
    std::vector<Entity> entities = Mixed();
    for (Entity& e : entities)
        e.params = custom(e.params);
    EXPECT_EQ(Dump(Load(MakeFile(entities, custom(kGlobalMm)))), plain);
}

TEST(IgesLoad, AnInchFileLoadsInMillimetres) {
    const Loaded mm = Load(MakeFile(Mixed()));
    const Loaded inch = Load(MakeFile(Mixed(), kGlobalInch));
    ExpectNear(inch.doc->mbox.min, mm.doc->mbox.min * 25.4, 1e-9);
    ExpectNear(inch.doc->mbox.max, mm.doc->mbox.max * 25.4, 1e-9);
    auto* arc = dynamic_cast<Vc3DArc*>(inch.Entities()[1]);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->radius, 3 * 25.4, 1e-9);
    ExpectNear(arc->center, P(5.5, 5.25, 3) * 25.4, 1e-9);
    // A Global section without units is read in the standard's inches, and
    // says so.
    std::string none = kGlobalInch;
    none.replace(none.find("1,4HINCH,"), 9, ",,");
    const Loaded unnamed = Load(MakeFile(Mixed(), none));
    ExpectNear(unnamed.doc->mbox.max, inch.doc->mbox.max, 1e-9);
    EXPECT_NE(Joined(unnamed.messages).find("names no units: inches assumed"), std::string::npos)
        << Joined(unnamed.messages);
    EXPECT_EQ(Joined(inch.messages).find("names no units"), std::string::npos);
}

TEST(IgesLoad, OnlyTopLevelEntriesBuildEachOnceAndBlankedOnesAsAnyOther) {
    struct Case {
        const char* status;
        int entities; // in the document
    };
    // A blanked entity is built, shown and boxed like any other.
    const Case cases[] = {
        {"00000000", 1}, {"01000000", 1}, {"00010000", 0}, {"00020000", 0}, {"00030000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const Loaded l = Load(MakeFile({E(110, "110,0.,0.,0.,1.,1.,1.;", 0, 0, c.status),
                                        E(110, "110,5.,5.,5.,6.,6.,6.;", 0, 0, kDependent)}));
        ASSERT_EQ(static_cast<int>(l.Entities().size()), c.entities);
        if (c.entities) {
            EXPECT_EQ(l.Entities()[0]->visible, 1);
            EXPECT_EQ(l.doc->mbox.max.x, 1.0);
        }
    }
    // A curve on a surface that names no curve gives nothing at the top level.
    EXPECT_TRUE(Load(MakeFile({E(142, "142,0,0,0,0,0;")})).Entities().empty());

    // Members that say they stand alone are still built once, by their
    // composite; members that only hold one another stand at the top.
    const Loaded members = Load(MakeFile({E(110, "110,0.,0.,0.,1.,0.,0.;"), E(102, "102,2,1,5;"),
                                          E(110, "110,1.,0.,0.,1.,1.,0.;"), E(102, "102,2,9,11;"),
                                          E(102, "102,1,7;"), E(110, "110,2.,2.,2.,3.,3.,3.;")}));
    ASSERT_EQ(members.Entities().size(), 2u) << Joined(members.messages);
    auto* g = dynamic_cast<VcGroup*>(members.Entities()[0]);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GetNum(), 2);
    EXPECT_NE(Joined(members.messages).find("contains itself"), std::string::npos);
}

TEST(IgesLoad, MatrixChainsPlaceEntitiesAndBrokenOnesLeaveThemOut) {
    const Loaded l = Load(MakeFile({
        E(110, "110,0.,0.,0.,1.,0.,0.;", 0, 5),
        E(110, "110,0.,0.,0.,1.,0.,0.;", 0, 11),
        E(124, "124,1.,0.,0.,1.,0.,1.,0.,0.,0.,0.,1.,0.;", 0, 7),
        E(124, "124,0.,-1.,0.,0.,1.,0.,0.,0.,0.,0.,1.,0.;", 0, 9),
        E(124, "124,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,5.;"),
        E(124, "124,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.;", 0, 11),
    }));
    ASSERT_EQ(l.Entities().size(), 1u) << Joined(l.messages);
    auto* line = dynamic_cast<Vc3DLine*>(l.Entities()[0]);
    ASSERT_TRUE(line);
    // Moved along x, turned about z, lifted: each matrix before the one it
    // points to.
    ExpectNear(line->startPt, P(0, 1, 5));
    ExpectNear(line->endPt, P(0, 2, 5));
    EXPECT_NE(Joined(l.messages).find("DE 3 (type 110): its transformation matrix is broken"),
              std::string::npos)
        << Joined(l.messages);
}

TEST(IgesLoad, ColoursAndLineFontsMapToTheViewersOwn) {
    struct Case {
        int color, font;
        uint32_t value;
        short lineType;
    };
    const Case cases[] = {{1, 1, 0x000000, 0}, {3, 3, 0x00FF00, 4},  {4, 4, 0xFF0000, 3},
                          {5, 5, 0x00FFFF, 2}, {6, 0, 0xFF00FF, 0},  {7, -3, 0xFFFF00, 0},
                          {8, 9, 0xFFFFFF, 0}, {-5, 2, 0xFFFFFF, 1}, {0, 0, 0xFFFFFF, 0}};
    for (const Case& c : cases) {
        Entity line = E(110, "110,0.,0.,0.,1.,1.,1.;");
        line.color = c.color;
        line.lineFont = c.font;
        const Loaded l = Load(MakeFile({line}));
        ASSERT_EQ(l.Entities().size(), 1u);
        EXPECT_EQ(l.Entities()[0]->attrib.color, c.value) << c.color;
        EXPECT_EQ(l.Entities()[0]->attrib.lineType, c.lineType) << c.font;
    }
}

TEST(IgesLoad, ProgressIsReportedEveryTenEntries) {
    struct Seen {
        std::string title;
        std::vector<std::array<int, 3>> reports;
    } seen;
    VcGL gl;
    gl.progressHandle = &seen;
    gl.titleCallback = [](void* h, VcString& title, int32_t value) {
        static_cast<Seen*>(h)->title = std::string(title.GetString()) + "|" + std::to_string(value);
    };
    gl.progressCallback = [](void* h, short mode, int32_t a, int32_t b, int32_t, int32_t) {
        static_cast<Seen*>(h)->reports.push_back({mode, a, b});
    };
    std::vector<Entity> lines(25, E(110, "110,0.,0.,0.,1.,1.,1.;"));
    const Loaded l = Load(MakeFile(lines), &gl);
    EXPECT_EQ(l.Entities().size(), 25u);
    EXPECT_EQ(seen.title, " Iges File: Parsing...|0");
    const std::vector<std::array<int, 3>> expected{
        {1, 0, 25}, {1, 10, 25}, {1, 20, 25}, {1, 25, 25}};
    EXPECT_EQ(seen.reports, expected);
}

TEST(IgesLoad, DamagedAndHostileRecordsLeaveTheRestOfTheFile) {
    std::vector<Entity> entities{E(110, "110,0.,0.,0.,1.,1.,1.;")};
    // Composites nested far deeper than any writer nests them.
    const int depth = 300;
    for (int k = 0; k < depth; ++k)
        entities.push_back(E(102, "102,1," + std::to_string(2 * (k + 2) + 1) + ";"));
    entities.push_back(E(110, "110,5.,5.,5.,6.,6.,6.;", 0, 0, kDependent));
    entities.push_back(E(110, "110,1.E308,0.,0.,1.,1.,1.;"));
    entities.push_back(E(102, "102,2000000000,1;"));
    entities.push_back(E(110, "110,0.,1.,2.;"));
    const Loaded l = Load(MakeFile(entities, kGlobalInch));
    const std::string messages = Joined(l.messages);
    EXPECT_NE(messages.find("nest deeper than"), std::string::npos);
    EXPECT_NE(messages.find("geometry is not finite"), std::string::npos);
    EXPECT_NE(messages.find("count larger"), std::string::npos);
    // The first line, and the short one (missing parameters read as 0).
    EXPECT_GE(l.Entities().size(), 2u);
    EXPECT_EQ(l.Entities()[0]->GetEntType(), Vc3DLine().GetEntType());
    EXPECT_TRUE(l.doc->mbox.IsFinite());
}

TEST(IgesEntry, StatusesAndTheDocument) {
    const fs::path dir = dvtest::FreshDir("entry") / "with blank";
    fs::create_directories(dir);
    const fs::path part = dir / "part one.igs";
    dvtest::WriteBytes(part, igestest::Write(MakeFile(Mixed())));
    short status = -1;
    std::unique_ptr<VcFile> doc = LoadPath(part.string(), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(doc->GetFileType(), VD_DOC_IGES);
    EXPECT_STREQ(doc->path.GetString(), part.string().c_str());
    EXPECT_STREQ(doc->kindText.GetString(), "IGES");
    EXPECT_EQ(doc->entList->GetSize(), 5);
    EXPECT_EQ(DumpFile(doc.get()), Dump(Load(MakeFile(Mixed()))));

    // Both reading modes, and a comma-decimal locale, give the same document.
    const std::string first = DumpFile(doc.get());
    const short saved = vgGVariable.igesReadByMemCopy;
    for (short memory : {0, 1}) {
        vgGVariable.igesReadByMemCopy = memory;
        EXPECT_EQ(DumpFile(LoadPath(part.string()).get()), first) << memory;
    }
    vgGVariable.igesReadByMemCopy = saved;
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        std::unique_ptr<VcFile> german = LoadPath(part.string());
        std::setlocale(LC_ALL, "C");
        EXPECT_EQ(DumpFile(german.get()), first);
    }

    // Not an IGES file, nothing at the path, no path: 1 and no document.
    const fs::path text = dir / "notes.igs";
    dvtest::WriteBytes(text, "just some words\nin a file\n");
    for (const std::string& p :
         {text.string(), (dir / "missing.igs").string(), dir.string(), std::string()}) {
        LoadPath(p, &status);
        EXPECT_EQ(status, 1) << p;
    }
    VcFile* out = nullptr;
    EXPECT_EQ(LoadIGES(nullptr, &out, nullptr), 1);
    EXPECT_EQ(LoadIGES(text.string().data(), nullptr, nullptr), 1);

    // A file of sections with no entries makes nothing: it fails, and says so.
    File empty;
    const fs::path nothing = dir / "empty.igs";
    dvtest::WriteBytes(nothing, igestest::Write(empty));
    dvtest::TraceCapture traces;
    doc = LoadPath(nothing.string(), &status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(doc);
    EXPECT_TRUE(
        traces.Has("neutralis: " + nothing.string() + ": no entity of the file could be built"));
}
