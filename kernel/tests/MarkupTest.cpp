// Markup layers, markup files and the markup database in memory: layer
// properties and lookup, boxes by page, drawing and picking filters, the
// database's links to its documents, and the markup file path rule.
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "corvane/VcModel.h"
#include "corvane/VgGVariable.h"
#include "KernelTestSupport.h"
#include "TestEntities.h"
#include "TestMarkupEntity.h"

namespace {

using kt::TestMark;

// Made on the heap because a layer takes the mark over with AddEntity and deletes it; a mark never
// added would show in TearDown's count.
TestMark* Mark(double x0, double y0, double x1, double y1) {
    return new TestMark({VcPoint3D(x0, y0, 0), VcPoint3D(x1, y1, 0)});
}

// Works without a markup library, unlike the file tests: the marks are made here and watched
// through their draw and pick counters. The global settings are cleared before and after each
// test, as both the user name and the markup folder change what the kernel does.
class Markup : public ::testing::Test {
protected:
    void SetUp() override {
        vgGVariable.userName[0] = '\0';
        vgGVariable.markupPath[0] = '\0';
    }
    void TearDown() override {
        vgGVariable.userName[0] = '\0';
        vgGVariable.markupPath[0] = '\0';
        EXPECT_EQ(TestMark::Alive(), 0) << "markup entities outlived their layers";
    }
};

TEST_F(Markup, NewLayerTakesTheSettingsUserAndTodaysDate) {
    std::snprintf(vgGVariable.userName, sizeof vgGVariable.userName, "%s", "reviewer");
    VcMarkupLayer layer;
    EXPECT_STREQ(layer.name, "Default");
    EXPECT_STREQ(layer.user, "reviewer");
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_year counts from 1900 and tm_mon from 0, so 4 March 2024 is 124, 2 and 4 and gives
    // "2024.3.4". The date is in UTC and has no leading zeros.
    EXPECT_EQ(std::string(layer.date), std::to_string(utc.tm_year + 1900) + "." +
                                           std::to_string(utc.tm_mon + 1) + "." +
                                           std::to_string(utc.tm_mday));
    EXPECT_EQ(layer.color, 255u);
    EXPECT_EQ(layer.visible, 1);
    EXPECT_EQ(layer.colorByLayer, 0);
    EXPECT_EQ(layer.protectFlag, 0);

    // The user is taken when a layer is made, so the setting is emptied before the next layer to
    // reach the fallback.
    vgGVariable.userName[0] = '\0';
    VcMarkupLayer logon;
    EXPECT_NE(std::string(logon.user), "") << "the logged-on user, else None";
    VcMarkupLayer named("Review", "anna");
    EXPECT_STREQ(named.name, "Review");
    EXPECT_STREQ(named.user, "anna");
    // A name of 400 characters is cut to its first 255 and not refused.
    std::string longName(400, 'n');
    VcMarkupLayer cut(longName.c_str(), nullptr);
    EXPECT_EQ(std::string(cut.name), longName.substr(0, 255));
}

// Uses four marks, on page 1, on page 2, on no page and hidden, with boxes far enough apart that
// each limit tells which marks were counted.
TEST_F(Markup, LayerBoxAndEntitiesByPage) {
    VcMarkupLayer layer;
    EXPECT_EQ(layer.AddEntity(nullptr), 1);
    TestMark* first = Mark(0, 0, 1, 1);
    first->OnPage(1);
    TestMark* second = Mark(10, 10, 20, 20);
    second->OnPage(2);
    TestMark* everywhere = Mark(-5, -5, -4, -4);
    TestMark* hidden = Mark(100, 100, 200, 200);
    hidden->visible = 0;
    for (TestMark* m : {first, second, everywhere, hidden})
        EXPECT_EQ(layer.AddEntity(m), 0);
    EXPECT_EQ(layer.mbox.max.x, 200.0) << "AddEntity grows the box by every entity";

    // Page 1 takes the mark from 0 to 1 and the one without a page from -5 to -4, giving -5 to 1.
    // Page 2 gives -5 to 20. The hidden mark's 200 is dropped from both, so SetMBox rebuilds the
    // box instead of growing it.
    layer.SetMBox(1);
    EXPECT_EQ(layer.mbox.min.x, -5.0);
    EXPECT_EQ(layer.mbox.max.x, 1.0);
    layer.SetMBox(2);
    EXPECT_EQ(layer.mbox.max.x, 20.0);
    EXPECT_EQ(layer.mbox.min.x, -5.0);
    VcMinMax out;
    EXPECT_EQ(layer.GetMBox(&out), 0);
    EXPECT_EQ(out.max.y, 20.0);

    EXPECT_EQ(layer.GetSubEntity(second->GetID()), second);
    // A lookup by id passes over hidden marks, while IsEntity asks only whether the layer holds
    // the mark.
    EXPECT_EQ(layer.GetSubEntity(hidden->GetID()), nullptr);
    EXPECT_EQ(layer.IsEntity(hidden), 1);
    TestMark outside;
    EXPECT_EQ(layer.IsEntity(&outside), 0);

    // Without a model every page is shown; hidden entities never are.
    layer.Draw(nullptr);
    layer.DrawForPicking(nullptr);
    for (TestMark* m : {first, second, everywhere}) {
        EXPECT_EQ(m->draws, 1);
        EXPECT_EQ(m->picks, 1);
    }
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(hidden->picks, 0);
    // DrawEntity draws the mark it is given without looking at its visible flag; leaving out
    // hidden marks is up to Draw.
    EXPECT_EQ(layer.DrawEntity(nullptr, hidden), 0);
    EXPECT_EQ(hidden->draws, 1);
    EXPECT_EQ(layer.DrawEntity(nullptr, nullptr), 1);
}

TEST_F(Markup, FileLayersByNameAndUser) {
    VcMarkupFile file;
    EXPECT_EQ(file.shown, 0);
    EXPECT_EQ(file.version, 40);
    EXPECT_EQ(file.AddLayer(nullptr), 1);
    EXPECT_EQ(file.AddPropertyLayer("Review", "anna", "2024.1.2", 0xFF00, 1, 1), 0);
    EXPECT_EQ(file.AddPropertyLayer("Check", "ben", "2024.3.4", 0xFF, 0, 0), 0);
    unsigned int* pos = nullptr;
    // Names are compared without regard to case. The position is handed back through the second
    // argument, which may be null when it is not wanted.
    VcMarkupLayer* review = file.FindLayer("REVIEW", &pos);
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(file.layers.GetAt(pos), review);
    EXPECT_STREQ(review->user, "anna");
    EXPECT_STREQ(review->date, "2024.1.2");
    EXPECT_EQ(review->color, 0xFF00u);
    EXPECT_EQ(review->colorByLayer, 1);
    EXPECT_EQ(file.FindLayerByUser("Ben", nullptr), file.FindLayer("check", nullptr));
    EXPECT_EQ(file.FindLayer("none", nullptr), nullptr);

    // The first argument finds the layer and the second is its new name, so the old name is free
    // afterwards.
    EXPECT_EQ(file.SetPropertyLayer("check", "Checked", "carl", "2025.5.6", 7, 1, 0), 0);
    VcMarkupLayer* checked = file.FindLayer("Checked", nullptr);
    ASSERT_NE(checked, nullptr);
    EXPECT_STREQ(checked->user, "carl");
    EXPECT_EQ(checked->visible, 1);
    // The layer is now "Checked", so "check" finds nothing: the whole name must match, not just
    // its beginning.
    EXPECT_EQ(file.SetPropertyLayer("check", "x", "x", "x", 0, 0, 0), 1);

    EXPECT_EQ(file.SetCurrentLayerByUser("CARL"), 0);
    EXPECT_EQ(file.curLayer, checked);
    EXPECT_EQ(file.SetCurrentLayerByName("nobody"), 1);
    EXPECT_EQ(file.SetCurrentLayerByUser("nobody"), 1);
    EXPECT_EQ(file.DeleteLayerByName("checked"), 0);
    // Otherwise curLayer would go on pointing at a deleted layer.
    EXPECT_EQ(file.curLayer, nullptr) << "deleting the current layer clears it";
    EXPECT_EQ(file.DeleteLayerByName("checked"), 1);
    EXPECT_EQ(file.layers.GetSize(), 1);

    // With no current layer but a layer left, GetCurLayer takes the first one and does not make a
    // new "Default".
    EXPECT_EQ(file.GetCurLayer(), review) << "the first layer becomes current";
    EXPECT_EQ(file.curLayer, review);
}

TEST_F(Markup, CurrentLayerFallbacks) {
    VcMarkupFile file;
    // The two getters differ on an empty file: GetCurrentLayer gives null and makes nothing,
    // whereas GetCurLayer makes a layer.
    EXPECT_EQ(file.GetCurrentLayer(), nullptr);
    VcMarkupLayer* made = file.GetCurLayer();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->name, "Default");
    EXPECT_EQ(file.layers.GetSize(), 1);
    EXPECT_EQ(file.curLayer, made);

    made->protectFlag = 1;
    EXPECT_EQ(file.GetCurrentLayer(), made) << "all protected: the first layer";
    auto* open = new VcMarkupLayer("Open", "u");
    file.AddLayer(open);
    // A layer that is not protected is preferred to the protected one before it in the list.
    EXPECT_EQ(file.GetCurrentLayer(), open);
}

// Hidden layers are left out of drawing, picking and the box whatever pickAllLayers says, but
// their marks still belong to the file.
TEST_F(Markup, FilePicksTheCurrentLayerUnlessAllLayersPick) {
    VcMarkupFile file;
    auto* a = new VcMarkupLayer("A", "u");
    auto* b = new VcMarkupLayer("B", "u");
    auto* hidden = new VcMarkupLayer("H", "u");
    hidden->visible = 0;
    TestMark* ma = Mark(0, 0, 1, 1);
    TestMark* mb = Mark(5, 5, 6, 6);
    TestMark* mh = Mark(50, 50, 60, 60);
    a->AddEntity(ma);
    b->AddEntity(mb);
    hidden->AddEntity(mh);
    for (VcMarkupLayer* l : {a, b, hidden})
        file.AddLayer(l);
    file.curLayer = b;

    file.pickAllLayers = 0;
    file.DrawForPicking(nullptr);
    EXPECT_EQ(ma->picks, 0);
    EXPECT_EQ(mb->picks, 1);
    file.pickAllLayers = 1;
    file.DrawForPicking(nullptr);
    EXPECT_EQ(ma->picks, 1);
    // The counters are never reset: one pick from the first pass and one from this one.
    EXPECT_EQ(mb->picks, 2);
    EXPECT_EQ(mh->picks, 0);

    file.Draw(nullptr);
    EXPECT_EQ(ma->draws, 1);
    EXPECT_EQ(mh->draws, 0);

    // The marks have no page, so they count for page 1 as well: 0 to 1 and 5 to 6 give 0 to 6. The
    // hidden layer would have stretched the box to 60.
    file.SetMBox(1);
    VcMinMax box;
    file.GetMBox(&box);
    EXPECT_EQ(box.min.x, 0.0);
    EXPECT_EQ(box.max.x, 6.0) << "hidden layers stay out of the box";
    EXPECT_EQ(file.IsEntity(mh), 1);
}

TEST_F(Markup, DatabaseLinksDocumentsAndDeletesItsFiles) {
    kt::TestDoc a(1), b(1);
    // Paths at which no markup file is expected: linking has to succeed even when there is nothing
    // to read.
    a.path = "/nowhere/a.dwg";
    b.path = "/nowhere/b.dwg";
    VcMarkupDB db;
    EXPECT_EQ(db.pickAll, 1);
    EXPECT_EQ(db.LoadMarkupFile(nullptr, nullptr), 1);
    EXPECT_EQ(db.LoadMarkupFile(&a, nullptr), 0);
    // Cleared between the two loads, because a markup file takes its pickAllLayers from pickAll
    // when it is loaded: the first gets 1, the second 0.
    db.pickAll = 0;
    EXPECT_EQ(db.LoadMarkupFile(&b, nullptr), 0);
    EXPECT_EQ(db.LoadMarkupFile(&b, nullptr), 0) << "a linked document keeps its file";
    ASSERT_EQ(db.files.GetSize(), 2);
    ASSERT_NE(a.markupFile, nullptr);
    EXPECT_EQ(a.markupFile->document, &a);
    EXPECT_EQ(a.markupFile->shown, 1);
    EXPECT_EQ(a.markupFile->pickAllLayers, 1);
    EXPECT_EQ(b.markupFile->pickAllLayers, 0);
    EXPECT_EQ(db.GetCurMarkupFile(), a.markupFile) << "the first file becomes current";
    EXPECT_EQ(db.SetCurMarkupFile(nullptr), 1);
    // The second file is made current, so that the pick test below cannot pass merely by using the
    // first.
    EXPECT_EQ(db.SetCurMarkupFile(b.markupFile), 0);
    EXPECT_EQ(db.AddTail(nullptr), 1);

    TestMark* inA = Mark(0, 0, 1, 1);
    inA->OnPage(1);
    TestMark* inB = Mark(10, 10, 20, 20);
    inB->OnPage(2);
    a.markupFile->GetCurLayer()->AddEntity(inA);
    b.markupFile->GetCurLayer()->AddEntity(inB);
    EXPECT_EQ(db.IsEntity(inB), 1);
    TestMark outside;
    EXPECT_EQ(db.IsEntity(&outside), 0);

    // Each document's mark is on a page of its own, so the page decides which of them counts: up
    // to 1 for page 1, from 10 for page 2.
    VcMinMax page1, page2;
    EXPECT_EQ(db.GetMBox(&page1, 1), 0);
    EXPECT_EQ(page1.max.x, 1.0);
    db.GetMBox(&page2, 2);
    EXPECT_EQ(page2.min.x, 10.0);
    EXPECT_EQ(db.GetMBox(nullptr, 1), 1);

    // Only the current file picks while pickAll is clear; a context that
    // does not show markup draws none.
    db.DrawForPicking(nullptr);
    EXPECT_EQ(inA->picks, 0);
    EXPECT_EQ(inB->picks, 1);
    db.pickAll = 1;
    db.DrawForPicking(nullptr);
    EXPECT_EQ(inA->picks, 1);
    db.Draw(nullptr);
    EXPECT_EQ(inA->draws, 0);

    EXPECT_EQ(db.DeleteAll(), 0);
    // The documents live longer than their markup files, so these links must be cleared when the
    // files are deleted.
    EXPECT_EQ(a.markupFile, nullptr);
    EXPECT_EQ(b.markupFile, nullptr);
    EXPECT_EQ(db.GetCurMarkupFile(), nullptr);
    EXPECT_TRUE(db.files.IsEmpty());
}

TEST_F(Markup, ModelOwnsItsMarkupDatabase) {
    VcModel model;
    ASSERT_NE(model.markup, nullptr);
    // On the heap because the document is handed to the model's list; it is not deleted by this
    // test.
    auto* doc = new kt::TestDoc(1);
    doc->path = "/nowhere/m.dwg";
    model.files.AddTail(doc);
    model.markup->LoadMarkupFile(doc, nullptr);
    model.markup->GetCurMarkupFile()->GetCurLayer()->AddEntity(Mark(0, 0, 1, 1));
    model.RemoveAllFile();
    EXPECT_TRUE(model.markup->files.IsEmpty());
    // Checked while the model still exists, so RemoveAllFile must have deleted the mark and not
    // left it to the destructor.
    EXPECT_EQ(TestMark::Alive(), 0);
    // A new document, linked to markup but not removed by hand, so that the destructor meets a
    // model that still has both.
    model.markup->LoadMarkupFile(doc = new kt::TestDoc(1), nullptr);
    model.files.AddTail(doc);
    // The destructor deletes the rest.
}

struct PathCase {
    const char* name;
    const char* markupPath; // the document's own, or null
    const char* folder;     // the settings' markup folder
    const char* docPath;
    const char* expected; // null: no path
};

// The markup path may be null, and streaming a null char pointer is undefined, so a dash is
// printed instead.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << (c.markupPath ? c.markupPath : "-") << " [" << c.folder << "] " << c.docPath;
}

class MarkupPath : public Markup, public ::testing::WithParamInterface<PathCase> {};

// Checks only how the path is formed; none of the files named in the cases has to exist.
TEST_P(MarkupPath, OneRuleForWritingAndReading) {
    const PathCase& c = GetParam();
    kt::TestDoc doc(1);
    doc.path = c.docPath;
    if (c.markupPath)
        doc.markupPath = strdup(c.markupPath);
    std::snprintf(vgGVariable.markupPath, sizeof vgGVariable.markupPath, "%s", c.folder);
    // Starts with another text, so a call that returned 0 without setting the path would fail.
    VcString path("unchanged");
    short r = VgGetMarkupPath(&doc, &path);
    if (!c.expected) {
        EXPECT_EQ(r, 1);
        return;
    }
    EXPECT_EQ(r, 0);
    EXPECT_STREQ(path.GetString(), c.expected);
}

// The document's own path comes first, even with a folder set, then the folder, then the place
// beside the document. Only a dot after the last separator starts an extension: "/data/v1.2/own"
// becomes "/data/v1.2/own.mrk", not "/data/v1.mrk". A backslash counts as a separator too, so
// "C:\work\drawing.dwg" gives the name "drawing".
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupPath,
    ::testing::Values(
        PathCase{"OwnPath", "/data/own.mrk", "", "/data/d.dwg", "/data/own.mrk"},
        PathCase{"OwnPathUpperCaseExtension", "/data/own.MRK", "", "/data/d.dwg", "/data/own.mrk"},
        PathCase{"OwnPathOtherExtension", "/data/own.txt", "/m", "/data/d.dwg", "/data/own.mrk"},
        PathCase{"OwnPathWithoutExtension", "/data/v1.2/own", "", "/data/d.dwg",
                 "/data/v1.2/own.mrk"},
        PathCase{"BesideTheDocument", nullptr, "", "/data/drawing.dwg", "/data/drawing.mrk"},
        PathCase{"DocumentWithoutExtension", nullptr, "", "/data/v1.2/drawing",
                 "/data/v1.2/drawing.mrk"},
        PathCase{"InTheFolder", nullptr, "/markup", "/data/drawing.dwg", "/markup/drawing.mrk"},
        PathCase{"InTheFolderWithASlash", nullptr, "/markup/", "/data/drawing.dwg",
                 "/markup/drawing.mrk"},
        PathCase{"WindowsDocumentPath", nullptr, "/markup", "C:\\work\\drawing.dwg",
                 "/markup/drawing.mrk"},
        PathCase{"RelativeDocumentPath", nullptr, "/markup", "drawing.dwg", "/markup/drawing.mrk"},
        PathCase{"NoDocumentPath", nullptr, "", "", nullptr}),
    [](const ::testing::TestParamInfo<PathCase>& i) { return std::string(i.param.name); });

// VgFindMarkupPath differs from VgGetMarkupPath in that the file must exist. The steps add one
// file at a time, and the order matters: the folder's file comes last to show that it wins over
// the one beside the document.
TEST_F(Markup, ReadingFallsBackToTheFileBesideTheDocument) {
    kt::fs::path dir = kt::TestDir();
    kt::fs::create_directories(dir / "folder");
    kt::TestDoc doc(1);
    doc.path = (dir / "d.dwg").c_str();
    std::snprintf(vgGVariable.markupPath, sizeof vgGVariable.markupPath, "%s",
                  (dir / "folder").c_str());
    VcString path("unchanged");
    EXPECT_EQ(VgFindMarkupPath(&doc, &path), 1);
    // When nothing is found, the caller's string keeps its old value.
    EXPECT_STREQ(path.GetString(), "unchanged");
    kt::WriteFile(dir / "d.mrk", "x");
    EXPECT_EQ(VgFindMarkupPath(&doc, &path), 0);
    EXPECT_EQ(path.GetString(), (dir / "d.mrk").string());
    kt::WriteFile(dir / "folder" / "d.mrk", "x");
    EXPECT_EQ(VgFindMarkupPath(&doc, &path), 0);
    EXPECT_EQ(path.GetString(), (dir / "folder" / "d.mrk").string());
    EXPECT_EQ(VgFindMarkupPath(nullptr, &path), 1);
}

} // namespace
