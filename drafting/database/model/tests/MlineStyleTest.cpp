/*
 * Tests multi-line styles as single records, as tables, through both record forms, and as read
 * from style files and DXF drawings. Many checks reduce a style to one string: Elements walks its
 * element list and LtName turns a line type pointer into a name. Named line types are records in
 * the line type table of a model, so a test adds those it needs there before it builds or loads
 * styles. The peer test has ezdxf write the same styles to three files and compares what the table
 * read with what ezdxf printed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnSystem.h"

namespace {

// Null when the table has no style of that name; the tests rely on this to check absence.
PnDbMlineStyleTableRecord* Style(const PnDbMlineStyleTable& t, const std::string& name) {
    return static_cast<PnDbMlineStyleTableRecord*>(t.GetAt(name));
}

// Null must be handled first, because the last line follows the pointer. By-layer and by-owner are
// recognised by identity with one shared record, and a by-owner line type prints as BYBLOCK, the
// name DXF uses.
std::string LtName(const PnDbLinetypeTableRecord* lt) {
    if (!lt)
        return "SOLID";
    if (lt == GfLtypeByLayer())
        return "BYLAYER";
    if (lt == GfLtypeByOwner())
        return "BYBLOCK";
    return lt->Name();
}

// "offset colour linetype;" per element.
std::string Elements(const PnDbMlineStyleTableRecord& s) {
    // Default stream formatting drops trailing zeros and keeps six digits, so 120.0 prints as 120.
    // GetNext returns the element and moves p on, to null after the last one.
    std::ostringstream out;
    for (POSITION p = s.Elements().GetHeadPosition(); p;) {
        const PsDbMlineElement* e = s.Elements().GetNext(p);
        out << e->offset << " " << e->color << " " << LtName(e->linetype) << ";";
    }
    return out.str();
}

// The new element is handed to a style through AddElement and not deleted by the tests; the line
// type stays with its table.
PsDbMlineElement* Element(double offset, std::int16_t color, PnDbLinetypeTableRecord* lt) {
    auto* e = new PsDbMlineElement;
    e->offset = offset;
    e->color = color;
    e->linetype = lt;
    return e;
}

TEST(MlineStyle, RecordBasics) {
    PnDbMlineStyleTableRecord s(nullptr, "S");
    // 1027 is 1024 + 2 + 1: end outer arc, miters shown, filled.
    s.SetFlags(1027);
    EXPECT_EQ(s.FillFlag(), 1);
    EXPECT_EQ(s.ShowMiterFlag(), 1);
    EXPECT_EQ(s.EndOuterArcCap(), 1);
    for (std::int16_t cap : {s.StartLineCap(), s.StartInnerArcCap(), s.StartOuterArcCap(),
                             s.EndLineCap(), s.EndInnerArcCap()})
        EXPECT_EQ(cap, 0);
    // The second call replaces the flags instead of adding to them: these five bits are the caps
    // that were 0 above, and the three that were 1 now read 0.
    s.SetFlags(16 + 32 + 64 + 256 + 512);
    EXPECT_EQ(s.FillFlag() + s.ShowMiterFlag() + s.EndOuterArcCap(), 0);
    EXPECT_EQ(s.StartLineCap() + s.StartInnerArcCap() + s.StartOuterArcCap() + s.EndLineCap() +
                  s.EndInnerArcCap(),
              5);
    EXPECT_EQ(s.StartAngle(), 90.0);
    EXPECT_EQ(s.FillColor(), -1);

    s.AddElement(Element(1.0, 2, nullptr));
    s.AddElement(Element(-1.0, 3, GfLtypeByLayer()));
    PsDbMlineElement stranger;
    EXPECT_EQ(s.DeleteElement(&stranger, 0), 0);
    EXPECT_EQ(s.NoElement(), 2);
    EXPECT_EQ(s.MlineElementAt(1)->offset, -1.0);
    // Indexes run from 0 to count - 1; outside them the answer is null.
    EXPECT_EQ(s.MlineElementAt(2), nullptr);
    EXPECT_EQ(s.MlineElementAt(-1), nullptr);
    EXPECT_EQ(s.SetNoElement(-1), 0);
    EXPECT_EQ(s.NoElement(), 2);
    // Copied before the deletion below, so the copy must still show both elements after the
    // original has lost its first.
    std::unique_ptr<PnDbMlineStyleTableRecord> copy(
        static_cast<PnDbMlineStyleTableRecord*>(s._Copy()));
    EXPECT_EQ(s.DeleteElement(s.MlineElementAt(0), 1), 1);
    EXPECT_EQ(s.NoElement(), 1);
    EXPECT_EQ(Elements(*copy), "1 2 SOLID;-1 3 BYLAYER;") << "copies own their elements";
    EXPECT_EQ(copy->NoElement(), 2);
}

TEST(MlineStyleTable, DefaultStyleAndCopies) {
    pntest::TestModel tm;
    PnDbMlineStyleTable& t = *tm.model.MlineStyleTable();
    ASSERT_EQ(t.RecordList()->GetCount(), 1);
    PnDbMlineStyleTableRecord* def = Style(t, "default");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(t.CurRecord(), def);
    EXPECT_EQ(Elements(*def), "0 0 SOLID;5 0 SOLID;");
    EXPECT_EQ(def->FillColor(), 9);

    // A style of another model named like one here: a copy of no table.
    pntest::TestModel other;
    auto* dashes = new PnArrayTemplate<double>(8);
    dashes->Add(1.0);
    dashes->Add(-0.5);
    auto* dashed = new PnDbLinetypeTableRecord(nullptr, "DASHED", dashes);
    other.model.LineTypeTable()->Add(dashed);
    ASSERT_EQ(other.model.MlineStyleTable()->Delete("default"), 1);
    auto* theirs = new PnDbMlineStyleTableRecord(nullptr, "default");
    theirs->AddElement(Element(2.0, 1, dashed));
    ASSERT_EQ(other.model.MlineStyleTable()->Add(theirs), 1);
    // The name exists in this table already, so the result is a private copy: no owner, the table
    // unchanged, and the caller deletes it.
    std::unique_ptr<PnDbSymbolTableRecord> priv(t.CopyRecord(theirs));
    ASSERT_NE(priv, nullptr);
    EXPECT_EQ(priv->Owner(), nullptr);
    EXPECT_EQ(t.RecordList()->GetCount(), 1);
    // Its elements use this model's line types, copied here when missing.
    const auto* p = static_cast<PnDbMlineStyleTableRecord*>(priv.get());
    ASSERT_NE(p->MlineElementAt(0)->linetype, nullptr);
    // DASHED came from the other model; the copy brought it into this one's table, since a pointer
    // across models would dangle once the other model goes.
    EXPECT_EQ(p->MlineElementAt(0)->linetype->Owner(), tm.model.LineTypeTable());
    EXPECT_EQ(t.CopyRecord(def), def) << "within one model the same style";
    auto* fresh = new PnDbMlineStyleTableRecord(nullptr, "FRESH");
    other.model.MlineStyleTable()->Add(fresh);
    // This table has no FRESH yet, so this time the copy joins the table, which then owns it; that
    // is why the result is not held in a unique_ptr.
    PnDbSymbolTableRecord* added = t.CopyRecord(fresh);
    EXPECT_EQ(added->Owner(), &t);
    EXPECT_EQ(t.RecordList()->GetCount(), 2);

    // Purging a line type leaves no element pointing at it.
    auto* empty = new PnDbLinetypeTableRecord(nullptr, "EMPTY");
    tm.model.LineTypeTable()->Add(empty);
    // The element uses EMPTY, yet Purge still removes it and must clear this pointer to null,
    // which stands for a solid line.
    def->MlineElementAt(1)->linetype = empty;
    EXPECT_EQ(tm.model.LineTypeTable()->Purge(), 1);
    EXPECT_EQ(def->MlineElementAt(1)->linetype, nullptr);
}

TEST(MlineStyleTable, RoundTripsInBothForms) {
    pntest::TestModel tm;
    auto* dashed = new PnDbLinetypeTableRecord(nullptr, "DASHED");
    tm.model.LineTypeTable()->Add(dashed);
    PnDbMlineStyleTable& t = *tm.model.MlineStyleTable();
    auto* s = new PnDbMlineStyleTableRecord(nullptr, "WALL");
    // The three escaped bytes are one Korean letter in UTF-8, so text outside ASCII has to survive
    // both forms.
    s->SetDescription("outer wall \xED\x95\x9C");
    s->AddElement(Element(120.0, 1, dashed));
    s->AddElement(Element(0.0, 256, GfLtypeByLayer()));
    s->AddElement(Element(-120.0, 3, nullptr));
    // Fill, start line cap and end inner arc; the end line cap (256) is left out so that check can
    // see a bit stay 0.
    s->SetFlags(1 + 16 + 512);
    s->SetStartAngle(45.0);
    s->SetEndAngle(135.0);
    s->SetFillColor(7);
    t.Add(s);
    t.SetCurRecord("WALL");
    auto check = [](const PnDbMlineStyleTable& back) {
        const PnDbMlineStyleTableRecord* b = Style(back, "WALL");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Description(), "outer wall \xED\x95\x9C");
        EXPECT_EQ(Elements(*b), "120 1 DASHED;0 256 BYLAYER;-120 3 SOLID;");
        EXPECT_EQ(b->NoElement(), 3);
        EXPECT_EQ(b->FillFlag(), 1);
        EXPECT_EQ(b->StartLineCap(), 1);
        EXPECT_EQ(b->EndInnerArcCap(), 1);
        EXPECT_EQ(b->EndLineCap(), 0);
        EXPECT_EQ(b->StartAngle(), 45.0);
        EXPECT_EQ(b->EndAngle(), 135.0);
        EXPECT_EQ(b->FillColor(), 7);
    };
    const std::string mdb = pntest::WriteMdb(t, &tm.model);
    PnDbMlineStyleTable fromMdb(&tm.model);
    EXPECT_EQ(pntest::ReadMdb(fromMdb, mdb, &tm.model), "");
    check(fromMdb);
    // The current style must be the new table's own WALL, not a pointer into the table that was
    // written.
    EXPECT_EQ(fromMdb.CurRecord(), Style(fromMdb, "WALL"));
    const std::string ar = pntest::WriteArchive(t);
    PnDbMlineStyleTable fromArchive(&tm.model);
    pntest::ReadArchive(fromArchive, ar);
    check(fromArchive);
    pntest::ExpectCutsRefused<PnDbMlineStyleTable>(mdb, true, &tm.model, 3);
    pntest::ExpectCutsRefused<PnDbMlineStyleTable>(ar, false, &tm.model, 3);
}

TEST(MlineStyleTable, HostileStyleFiles) {
    pntest::TestModel tm;
    // OK announces one element (code 71) and holds two. BAD has text where a number belongs, a
    // count of 99999, the offsets nan and 1e300, a line that is no group code, and colour 70000,
    // which exceeds 16 bits. Then come a line of 5000 letters and a style without a name.
    const std::string path = pntest::WriteFile(
        "hostile.mln", "MLSTYLE\n  2\nOK\n 71\n     1\n 49\n1.5\n 62\n  3\n  6\nBYLAYER\n"
                       " 49\n2.5\n"
                       "MLSTYLE\n  2\nBAD\n 70\nlots\n 71\n99999\n 49\nnan\n 49\n1e300\n"
                       "garbage\n\n 62\n70000\n" +
                           std::string(5000, 'x') + "\n" + "MLSTYLE\n 70\n3\n");
    PnDbMlineStyleTable t(&tm.model);
    // OK and BAD are still loaded, the nameless one is not; the faults are reported and reading
    // goes on.
    EXPECT_EQ(t.LoadMlineStyles(path), 2);
    const std::string report = t.LoadReport().ProblemReport();
    for (const char* said :
         {"beyond the count", "code 70: bad value", "code 71: bad value", "code 49: bad value",
          "no group code", "longer than", "without a name", "code 62: bad value"})
        EXPECT_NE(report.find(said), std::string::npos) << said << "\n" << report;
    ASSERT_NE(Style(t, "OK"), nullptr);
    EXPECT_EQ(Elements(*Style(t, "OK")), "1.5 3 BYLAYER;");
    ASSERT_NE(Style(t, "BAD"), nullptr);
    // Neither nan nor 1e300 makes an element, and the announced 99999 creates none.
    EXPECT_EQ(Style(t, "BAD")->NoElement(), 0);
    // Without "STANDARD" the first style read is current.
    PnDbMlineStyleTable initialised(&tm.model);
    initialised.Init(path);
    EXPECT_EQ(initialised.CurRecord(), Style(initialised, "OK"));
    EXPECT_EQ(Style(initialised, "default"), nullptr);
    // A folder whose name holds a blank and Korean letters, found as the
    // environment folder.
    const auto odd = pntest::TestFolder() / "env dir \xED\x95\x9C";
    std::filesystem::create_directories(odd);
    std::filesystem::copy_file(path, odd / "tarNEL.mln",
                               std::filesystem::copy_options::overwrite_existing);
    PnProxyGUIManager env;
    env.SetEnvPath(odd.string());
    PnGUIManager* saved = gpGUIManager;
    // Points the global at a local manager, so it has to be put back before env goes out of scope;
    // a fatal assertion placed in between would return early and skip that.
    gpGUIManager = &env;
    PnDbMlineStyleTable fromEnv(&tm.model);
    fromEnv.Init("");
    gpGUIManager = saved;
    EXPECT_NE(Style(fromEnv, "OK"), nullptr) << fromEnv.LoadReport().ProblemReport();

    // A missing file, a folder or a file without styles: said, and the
    // table still gets its default style.
    for (const std::string& name : {std::string("missing.mln"), pntest::TestFolder().string(),
                                    pntest::WriteFile("none.mln", "nothing here\n")}) {
        PnDbMlineStyleTable empty(&tm.model);
        empty.Init(name);
        EXPECT_NE(Style(empty, "default"), nullptr) << name;
        const std::string said = empty.LoadReport().ProblemReport();
        // Either wording passes, so the result does not depend on whether the platform lets a
        // folder be opened as a file.
        EXPECT_TRUE(said.find("cannot be opened") != std::string::npos ||
                    said.find("holds no multi-line style") != std::string::npos)
            << name << "\n"
            << said;
    }
}

// Multi-line styles that ezdxf writes into DXF drawings of two versions, and
// the same styles written out as a multi-line style file, read as ezdxf
// reads them.
TEST(MlineStylePeer, EzdxfDrawingAndStyleFile) {
    DV_NEED_PEER(dvtest::HavePythonModule("ezdxf"), "python3-ezdxf");
    const std::string dxf = (pntest::TestFolder() / "styles.dxf").string();
    const std::string mln = (pntest::TestFolder() / "styles.mln").string();
    const std::string dxf2018 = (pntest::TestFolder() / "styles2018.dxf").string();
    // Writes three styles (Standard comes with a new document) as R2000 and R2018 drawings and as
    // a style file, then prints an S line per style and an E line per element. The style file is
    // written from the saved drawing, not from memory.
    const char* script =
        "import sys, ezdxf\n"
        "doc = ezdxf.new('R2000', setup=True)\n"
        "s = doc.mline_styles.new('TWO')\n"
        "s.dxf.flags = 1027\n"
        "s.dxf.description = 'two lines'\n"
        "s.dxf.fill_color = 3\n"
        "s.dxf.start_angle = 80\n"
        "s.dxf.end_angle = 100.5\n"
        "s.elements.append(0.5, 1, 'BYLAYER')\n"
        "s.elements.append(-0.25, 5, 'DASHED')\n"
        "w = doc.mline_styles.new('WALL240')\n"
        "w.dxf.flags = 16 + 256\n"
        "for off, col, lt in [(120, 7, 'CENTER'), (0, 256, 'BYBLOCK'), (-120, 7, 'CENTER')]:\n"
        "    w.elements.append(off, col, lt)\n"
        "doc.saveas(sys.argv[1])\n"
        "doc.dxfversion = 'R2018'\n"
        "doc.saveas(sys.argv[3])\n"
        "out = open(sys.argv[2], 'w')\n"
        "for _, st in ezdxf.readfile(sys.argv[1]).mline_styles:\n"
        "    out.write('MLSTYLE\\n  2\\n%s\\n 70\\n%6d\\n  3\\n%s\\n 62\\n%6d\\n 51\\n%f\\n'\n"
        "              ' 52\\n%f\\n 71\\n%6d\\n' % (st.dxf.name, st.dxf.flags, "
        "st.dxf.description,\n"
        "              st.dxf.fill_color, st.dxf.start_angle, st.dxf.end_angle, "
        "len(st.elements)))\n"
        "    for e in st.elements:\n"
        "        out.write(' 49\\n%f\\n 62\\n%6d\\n  6\\n%s\\n' % (e.offset, e.color, "
        "e.linetype))\n"
        "out.close()\n"
        "for _, st in ezdxf.readfile(sys.argv[1]).mline_styles:\n"
        "    print('S', st.dxf.name, st.dxf.flags, st.dxf.fill_color, st.dxf.start_angle,\n"
        "          st.dxf.end_angle, len(st.elements))\n"
        "    for e in st.elements:\n"
        "        print('E', repr(e.offset), e.color, e.linetype)\n";
    // After -c the arguments count from 1: dxf, mln and dxf2018 are argv[1], argv[2] and argv[3].
    dvtest::PeerResult r = dvtest::RunPeer({"/usr/bin/python3", "-c", script, dxf, mln, dxf2018});
    ASSERT_TRUE(r.ran && r.status == 0);
    pntest::TestModel tm;
    for (const char* name : {"DASHED", "CENTER"})
        tm.model.LineTypeTable()->Add(new PnDbLinetypeTableRecord(nullptr, name));
    for (const std::string& path : {dxf, mln, dxf2018}) {
        PnDbMlineStyleTable t(&tm.model);
        t.Init(path);
        EXPECT_EQ(t.LoadReport().ProblemCount(), 0) << path << t.LoadReport().ProblemReport();
        // The same printed text is parsed anew for each file. Words are split at blanks, so style
        // and line type names in the script must not contain any.
        std::istringstream in(r.out);
        std::string kind;
        int styles = 0;
        PnDbMlineStyleTableRecord* s = nullptr;
        int element = 0;
        while (in >> kind) {
            if (kind == "S") {
                std::string name;
                int flags = 0;
                int fill = 0;
                double start = 0.0;
                double end = 0.0;
                int n = 0;
                in >> name >> flags >> fill >> start >> end >> n;
                s = Style(t, name);
                ASSERT_NE(s, nullptr) << path << " " << name;
                // Not added to a table; it just decodes the printed flags, so both sides go
                // through the same accessors.
                PnDbMlineStyleTableRecord want(nullptr, name);
                want.SetFlags(flags);
                EXPECT_EQ(s->FillFlag(), want.FillFlag()) << name;
                EXPECT_EQ(s->ShowMiterFlag(), want.ShowMiterFlag()) << name;
                EXPECT_EQ(s->StartLineCap(), want.StartLineCap()) << name;
                EXPECT_EQ(s->EndLineCap(), want.EndLineCap()) << name;
                EXPECT_EQ(s->EndOuterArcCap(), want.EndOuterArcCap()) << name;
                EXPECT_EQ(s->FillColor(), fill) << name;
                EXPECT_EQ(s->StartAngle(), start) << name;
                EXPECT_EQ(s->EndAngle(), end) << name;
                EXPECT_EQ(s->NoElement(), n) << name;
                element = 0;
                ++styles;
                continue;
            }
            double offset = 0.0;
            int color = 0;
            std::string lt;
            in >> offset >> color >> lt;
            ASSERT_NE(s, nullptr);
            const PsDbMlineElement* e = s->MlineElementAt(element++);
            ASSERT_NE(e, nullptr) << s->Name();
            // Exact comparison works: repr prints a double in full, and the offsets used, such as
            // -0.25, survive the six decimals of %f.
            EXPECT_EQ(e->offset, offset) << s->Name();
            EXPECT_EQ(e->color, color) << s->Name();
            EXPECT_EQ(LtName(e->linetype), lt == "BYBLOCK" ? "BYBLOCK" : lt) << s->Name();
        }
        EXPECT_EQ(styles, 3) << path;
        EXPECT_EQ(t.RecordList()->GetCount(), 3) << path;
        EXPECT_EQ(Style(t, "TWO")->Description(), "two lines") << path;
        EXPECT_EQ(t.CurRecord(), Style(t, "Standard")) << path;
    }

    // A drawing cut inside a style's elements keeps what it holds and says
    // what is missing.
    std::ifstream in(dxf, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t wall = whole.find("WALL240");
    ASSERT_NE(wall, std::string::npos);
    const std::size_t cut = whole.find("CENTER", wall);
    ASSERT_NE(cut, std::string::npos);
    // CENTER has six letters and the seventh character follows it, so the first of three elements
    // is complete and the other two are lost.
    const std::string cutPath = pntest::WriteFile("cut.dxf", whole.substr(0, cut + 7));
    PnDbMlineStyleTable t(&tm.model);
    EXPECT_GE(t.LoadMlineStyles(cutPath), 1);
    ASSERT_NE(Style(t, "WALL240"), nullptr);
    EXPECT_EQ(Style(t, "WALL240")->NoElement(), 1);
    EXPECT_NE(t.LoadReport().ProblemReport().find("announces 3 elements and holds 1"),
              std::string::npos)
        << t.LoadReport().ProblemReport();
}

} // namespace
