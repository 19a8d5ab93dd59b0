/*
 * Checks how hatch pattern tables are filled, merged and stored, and how line type files are read.
 * Records come from the built-ins, from a text file or from a binary stream, and the tests read
 * them back by name and compare them line by line. A name already in the table wins over a later
 * definition, which is why several tests expect the built-in values to survive. Init also works on
 * global state, the GUI manager and the hatch factor, so it is run through a helper that sets both
 * up. The peer tests have Python read or write the same definitions and compare its printed output
 * with the loaded records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnMdbFiler.h"

namespace {

// The cast is unchecked, and a name that is not in the table gives null. Tests that use the result
// directly count on the pattern being there.
PnDbHatchPatternTableRecord* Pat(PnDbHatchPatternTable& t, const std::string& name) {
    return static_cast<PnDbHatchPatternTableRecord*>(t.GetAt(name));
}

// Copies the dashes of pattern line i into a std::vector, so that a whole dash list can be
// compared with one ==.
std::vector<double> Dashes(const PnDbHatchPatternTableRecord* p, int i) {
    PnArrayTemplate<double> d(8);
    p->GetDashLengthAt(i, d);
    return std::vector<double>(d.GetData(), d.GetData() + d.GetCount());
}

// Init with the test's own folder as the drafting environment folder.
void InitInTestFolder(PnDbHatchPatternTable& t) {
    PnProxyGUIManager env;
    env.SetEnvPath(pntest::TestFolder().string());
    // env is a local object, so the global pointer has to be put back before the function returns
    // or it would dangle.
    PnGUIManager* saved = gpGUIManager;
    gpGUIManager = &env;
    // Cleared first, so that whatever a test finds here afterwards was set by this Init and not by
    // an earlier one.
    gp->m_dHatchFactor = 0.0;
    t.Init(std::string());
    gpGUIManager = saved;
}

TEST(HatchPatterns, BuiltInsWithoutAPatternFile) {
    pntest::TestModel tm;
    PnDbHatchPatternTable t(&tm.model);
    InitInTestFolder(t);
    // The missing pattern file is reported further down as a problem, but it does not keep the
    // built-ins from being made.
    EXPECT_EQ(t.RecordList()->GetCount(), 6);
    ASSERT_NE(t.CurRecord(), nullptr);
    EXPECT_EQ(t.CurRecord()->Name(), "ANSI31");
    EXPECT_EQ(gp->m_dHatchFactor, 40.0);
    EXPECT_NE(t.LoadReport().ProblemReport().find("tarNEL.pat: cannot be opened"),
              std::string::npos);
    PnDbHatchPatternTableRecord* a33 = Pat(t, "ANSI33");
    ASSERT_EQ(a33->NumOfPatLines(), 2);
    // Compared exactly, without a tolerance: the record must hold this very double.
    EXPECT_EQ(a33->OriginAt(1).x, 0.17677669);
    EXPECT_EQ(Dashes(a33, 0), (std::vector<double>{0.125, -0.0625}));
    EXPECT_EQ(Dashes(Pat(t, "ANSI35"), 1), (std::vector<double>{0.3125, -0.0625, 0, -0.0625}));
    EXPECT_EQ(Pat(t, "ANSI37")->AngleAt(1), 135.0);
    EXPECT_EQ(Pat(t, "ANSIPELOR34")->DeltaYAt(2), 0.530330086);

    // Each pattern line gets a line type of its own, once.
    PnDbLinetypeTable& lts = *tm.model.LineTypeTable();
    PnDbSymbolTableRecord* out[2] = {};
    // Writes one record pointer per pattern line, so the array needs at least NumOfPatLines()
    // places; ANSI37 has two lines. The names are the pattern name, two underscores and the line's
    // index.
    Pat(t, "ANSI37")->GetLtypes(&lts, out);
    ASSERT_NE(out[0], nullptr);
    EXPECT_EQ(out[0]->Name(), "ANSI37__0");
    EXPECT_EQ(out[1]->Name(), "ANSI37__1");
    PnDbSymbolTableRecord* again[2] = {};
    // The second call has to find the line types by name. The same pointers come back, so no
    // duplicates are added for each hatch that uses the pattern.
    Pat(t, "ANSI37")->GetLtypes(&lts, again);
    EXPECT_EQ(again[0], out[0]);
    EXPECT_EQ(again[1], out[1]);
    EXPECT_EQ(static_cast<PnDbLinetypeTableRecord*>(out[0])->AsciiDesc(), "HatchPattern");
}

TEST(HatchPatterns, InitReadsThePatternFileOfTheEnvironmentFolder) {
    pntest::TestModel tm;
    // Written before Init, which looks for this file name in the environment folder. The ANSI31 in
    // it would show up as a delta y of 9 if it replaced the built-in.
    pntest::WriteFile("tarNEL.pat", "*ANSI31, not the built-in\n0,0,0,0,9\n*NET\n0,0,0,0,.5\n");
    PnDbHatchPatternTable t(&tm.model);
    InitInTestFolder(t);
    // The six built-ins plus NET. The skipped ANSI31 is not counted, nor is it reported as a
    // problem.
    EXPECT_EQ(t.RecordList()->GetCount(), 7);
    EXPECT_EQ(t.LoadReport().ProblemCount(), 0) << t.LoadReport().ProblemReport();
    EXPECT_EQ(Pat(t, "ANSI31")->DeltaYAt(0), 0.125);
    ASSERT_NE(Pat(t, "NET"), nullptr);
    EXPECT_EQ(Pat(t, "NET")->DeltaYAt(0), 0.5);
    EXPECT_EQ(t.CurRecord()->Name(), "ANSI31");
    EXPECT_EQ(gp->m_dHatchFactor, 40.0);

    // A current pattern of spacing 0 gives no factor (not an infinite one).
    PnDbHatchPatternTable flat(&tm.model);
    // Loaded before Init, so this ANSI31 is the one already present and the built-in of that name
    // does not replace it. Its delta y of 0 then reaches the factor, which is 40 for the built-in
    // spacing of 0.125.
    ASSERT_EQ(flat.LoadHatchPattern(pntest::WriteFile("flat.pat", "*ANSI31\n45,0,0,0,0\n"), ""), 1);
    InitInTestFolder(flat);
    EXPECT_EQ(flat.CurRecord(), flat.GetAt("ANSI31"));
    EXPECT_EQ(gp->m_dHatchFactor, 0.0);
}

TEST(HatchPatterns, PatternFile) {
    pntest::TestModel tm;
    PnDbHatchPatternTable& t = *tm.model.HatchPatternTable();
    const std::string path = pntest::WriteFile(
        "test.pat", "; leading comment\n"
                    "*ANSI31, should not replace the built-in\n"
                    "0,0,0,0,9\n"
                    "*BRICK, two families\r\n"
                    "0, 0,0, 0,.25\n"
                    ";; a comment inside\n"
                    "90, 0,0, .25,.25, .25,-.25\n"
                    "*EMPTY\n"
                    "*BAD, hostile lines\n"
                    "45,0,0,x,1\n"
                    "45,0,0\n"
                    "45,0,0,0,1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1\n" +
                        std::string(5000, '9') +
                        "\n"
                        "*LAST, ends the file\n"
                        "30,1,2,3,4");
    // Names are matched by case, so the file's ANSI31 does not answer to this one and nothing is
    // loaded.
    EXPECT_EQ(t.LoadHatchPattern(path, "ansi31"), 0);
    // An empty name loads every pattern that is new to the table: BRICK, EMPTY, BAD and LAST. The
    // return value counts those, not the headers in the file, so ANSI31 is left out.
    EXPECT_EQ(t.LoadHatchPattern(path, ""), 4);
    EXPECT_EQ(Pat(t, "ANSI31")->DeltaYAt(0), 0.125);
    PnDbHatchPatternTableRecord* brick = Pat(t, "BRICK");
    ASSERT_EQ(brick->NumOfPatLines(), 2);
    // A pattern line without dash values is stored as the pair 1, 1, which stands for a continuous
    // line.
    EXPECT_EQ(Dashes(brick, 0), (std::vector<double>{1.0, 1.0}));
    EXPECT_EQ(Dashes(brick, 1), (std::vector<double>{0.25, -0.25}));
    EXPECT_EQ(brick->DeltaXAt(1), 0.25);
    EXPECT_EQ(Pat(t, "EMPTY")->NumOfPatLines(), 0);
    // Of BAD's four lines only the one with too many dashes is kept, cut to its first 20 values.
    // The other three are dropped, and the pattern itself still loads.
    ASSERT_EQ(Pat(t, "BAD")->NumOfPatLines(), 1);
    EXPECT_EQ(Dashes(Pat(t, "BAD"), 0).size(), 20u);
    PnDbHatchPatternTableRecord* last = Pat(t, "LAST");
    ASSERT_EQ(last->NumOfPatLines(), 1);
    EXPECT_EQ(last->OriginAt(0).y, 2.0);
    const std::string report = t.LoadReport().ProblemReport();
    // The numbers are those of the whole file, with comment lines counted, so a user can find the
    // line in an editor.
    for (const char* line : {"test.pat line 10: \"x\"", "test.pat line 11: a pattern line of fewer",
                             "test.pat line 12: more than 20 dash values",
                             "test.pat line 13: longer than 4096 characters"})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;

    // A named load takes the first pattern of exactly that name and stops;
    // the lines of the others are not its concern.
    PnDbHatchPatternTable named(&tm.model);
    EXPECT_EQ(named.LoadHatchPattern(path, "brick"), 0);
    EXPECT_NE(named.LoadReport().ProblemReport().find("no pattern named brick"), std::string::npos);
    EXPECT_EQ(named.LoadReport().ProblemReport().find("line 10"), std::string::npos);
    EXPECT_EQ(named.LoadHatchPattern(path, "BRICK"), 1);
    // LAST stands after BAD in the file, so the loader has to pass over the bad lines to get here
    // without reporting them.
    EXPECT_EQ(named.LoadHatchPattern(path, "LAST"), 1);
    EXPECT_EQ(named.LoadReport().ProblemReport().find("line 10"), std::string::npos);
    // A table that has not been through Init holds no built-ins, so only the two named loads are
    // in it.
    EXPECT_EQ(named.RecordList()->GetCount(), 2);
}

// Files the loaders cannot read anything from say why, for both kinds of
// definition file.
TEST(DefinitionFiles, AFileThatYieldsNothingSaysWhy) {
    pntest::TestModel tm;
    const std::string folder = pntest::TestFolder().string();
    // The length is given because the text contains NUL bytes, at the first of which a plain C
    // string would end. The literal is split after \x7f because the E would otherwise be taken as
    // another hex digit.
    const std::string binary =
        pntest::WriteFile("binary", std::string("\x7f"
                                                "ELF\x02\x01\x01\0\0\0\n\x03\0>\0",
                                                16));
    const std::string missing = folder + "/missing";
    const struct {
        std::string path;
        std::string pattern;
        std::string linetype;
    } cases[] = {
        {folder, ": cannot be opened", ": cannot be opened"},
        {missing, ": cannot be opened", ": cannot be opened"},
        {binary, ": holds no pattern", ": holds no line type"},
    };
    for (const auto& c : cases) {
        PnDbHatchPatternTable patterns(&tm.model);
        EXPECT_EQ(patterns.LoadHatchPattern(c.path, ""), 0);
        EXPECT_NE(patterns.LoadReport().ProblemReport().find(c.path + c.pattern), std::string::npos)
            << patterns.LoadReport().ProblemReport();
        PnDbLinetypeTable linetypes(&tm.model);
        EXPECT_EQ(linetypes.LoadLinetype(c.path, ""), 0);
        EXPECT_NE(linetypes.LoadReport().ProblemReport().find(c.path + c.linetype),
                  std::string::npos)
            << linetypes.LoadReport().ProblemReport();
    }
}

TEST(HatchPatterns, MergingAnotherModelBringsTheMissingPatterns) {
    pntest::TestModel to;
    pntest::TestModel from;
    PnDbHatchPatternTable& theirs = *from.model.HatchPatternTable();
    ASSERT_EQ(theirs.LoadHatchPattern(pntest::WriteFile("m.pat", "*ONLY\n0,0,0,0,2\n"), ""), 1);
    PnDbHatchPatternTableRecord* only = Pat(theirs, "ONLY");
    // Makes the two ANSI31 records differ, so that the check after the merge can tell which one
    // was kept.
    Pat(theirs, "ANSI31")->SetDeltaYAt(0, 7.0);
    {
        // The receiving model is the current one just for the merge; the guard's scope ends before
        // the results are checked.
        PnDbCurrentModel cur(&to.model);
        to.model.HatchPatternTable()->Merge(&theirs, nullptr);
    }
    PnDbHatchPatternTable& mine = *to.model.HatchPatternTable();
    // The same pointer, so the record was moved and not copied. Its owner and handle table change
    // with it, and the source table loses it, which leaves exactly one table owning the record.
    EXPECT_EQ(Pat(mine, "ONLY"), only);
    EXPECT_EQ(only->Owner(), &mine);
    EXPECT_EQ(only->StubTable(), to.model.StubManager());
    EXPECT_EQ(theirs.GetAt("ONLY"), nullptr);
    EXPECT_EQ(Pat(mine, "ANSI31")->DeltaYAt(0), 0.125);
    EXPECT_EQ(mine.RecordList()->GetCount(), 7);
}

TEST(HatchPatterns, MdbRoundTripAndDamage) {
    pntest::TestModel tm;
    PnDbHatchPatternTable& t = *tm.model.HatchPatternTable();
    // Not the default ANSI31, so the check after loading fails if the current pattern is not
    // really stored.
    t.SetCurRecord("ANSI35");
    PnMemFile file;
    {
        PnMdbFiler filer(&file, PnArchive::store);
        t.MdbSerialize(&filer);
    }
    const std::string bytes = file.Bytes();
    pntest::TestModel other;
    PnDbStubManager handles(1024);
    PnDbHatchPatternTable back;
    {
        PnMemFile in(bytes.data(), bytes.size());
        PnMdbFiler filer(&in, PnArchive::load);
        filer.SetStubManager(&handles);
        // While this is in scope, new objects do not enter themselves in the current model's
        // handle table. The loaded records belong to the table given to the filer.
        PnDbRegistrationOff off;
        back.MdbSerialize(&filer);
    }
    // Checked before the walk: the loop looks up each stored pattern in the loaded table, so extra
    // records there would go unnoticed without it.
    ASSERT_EQ(back.RecordList()->GetCount(), t.RecordList()->GetCount());
    EXPECT_EQ(back.CurRecord()->Name(), "ANSI35");
    for (POSITION p = t.RecordList()->GetHeadPosition(); p;) {
        auto* a = static_cast<PnDbHatchPatternTableRecord*>(t.RecordList()->GetNext(p));
        PnDbHatchPatternTableRecord* b = Pat(back, a->Name());
        ASSERT_NE(b, nullptr) << a->Name();
        ASSERT_EQ(b->NumOfPatLines(), a->NumOfPatLines());
        for (int i = 0; i < a->NumOfPatLines(); ++i) {
            EXPECT_EQ(b->AngleAt(i), a->AngleAt(i));
            EXPECT_EQ(b->OriginAt(i).x, a->OriginAt(i).x);
            EXPECT_EQ(b->DeltaYAt(i), a->DeltaYAt(i));
            EXPECT_EQ(Dashes(b, i), Dashes(a, i));
        }
    }
    // Cut streams and a negative line count are refused; bytes flipped in
    // the values never leave values no hatch can use.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 5) {
        PnDbHatchPatternTable damaged;
        PnMemFile in(bytes.data(), cut);
        PnMdbFiler filer(&in, PnArchive::load);
        PnDbRegistrationOff off;
        EXPECT_THROW(damaged.MdbSerialize(&filer), PnArchiveException) << cut;
    }
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        std::string flipped = bytes;
        // Inverts all eight bits of one byte, which may hit a count, a name, a handle or part of a
        // double.
        flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
        PnDbHatchPatternTable damaged;
        PnMemFile in(flipped.data(), flipped.size());
        PnMdbFiler filer(&in, PnArchive::load);
        PnDbStubManager h(1024);
        filer.SetStubManager(&h);
        PnDbRegistrationOff off;
        try {
            damaged.MdbSerialize(&filer);
        } catch (const PnArchiveException&) {
            // Refusing the stream is as good an outcome as reading it. Only streams that load are
            // checked for usable values.
            continue;
        }
        for (POSITION p = damaged.RecordList()->GetHeadPosition(); p;) {
            auto* r = static_cast<PnDbHatchPatternTableRecord*>(damaged.RecordList()->GetNext(p));
            for (int i = 0; i < r->NumOfPatLines(); ++i)
                EXPECT_TRUE(std::isfinite(r->DeltaYAt(i)) && std::isfinite(r->AngleAt(i))) << at;
        }
    }
}

// Pattern files read against ezdxf's own reading of the same files: the
// real file FreeCAD ships, and the ISO patterns ezdxf holds, written out as a
// pattern file. ezdxf turns each line's (delta x, delta y) by the line's
// angle; the comparison does the same with ours.
void ExpectPatternsEqualEzdxfs(const std::string& path, int atLeast) {
    DV_NEED_PEER(dvtest::HavePythonModule("ezdxf"), "python3-ezdxf");
    // Prints one P row per pattern with its name and line count, then one L row per line: angle,
    // origin x and y, turned offset x and y, the number of dashes, and the dashes. The reader
    // below splits at blanks, so the number has to come before the dashes.
    const char* script =
        "import sys\n"
        "from ezdxf.tools.pattern import parse\n"
        "p = parse(open(sys.argv[1]).read())\n"
        "for name, lines in p.items():\n"
        "    print('P', name, len(lines))\n"
        "    for l in lines:\n"
        "        print('L', l[0], l[1][0], l[1][1], l[2][0], l[2][1], len(l[3]), *l[3])\n";
    dvtest::PeerResult r = dvtest::RunPeer({"/usr/bin/python3", "-c", script, path});
    // A failed ASSERT leaves only this helper, not the test that called it, so callers have
    // nothing after the call that depends on its success.
    ASSERT_TRUE(r.ran && r.status == 0);
    pntest::TestModel tm;
    PnDbHatchPatternTable t(&tm.model);
    // The lower limit keeps the comparison from passing on a file from which hardly anything was
    // read.
    ASSERT_GE(t.LoadHatchPattern(path, ""), atLeast) << t.LoadReport().ProblemReport();
    EXPECT_EQ(t.LoadReport().ProblemCount(), 0) << t.LoadReport().ProblemReport();
    std::istringstream in(r.out);
    std::string kind;
    std::string name;
    PnDbHatchPatternTableRecord* p = nullptr;
    int patterns = 0;
    int line = 0;
    while (in >> kind) {
        if (kind == "P") {
            int n = 0;
            in >> name >> n;
            // Stays set for the L rows that follow, until the next P row.
            p = Pat(t, name);
            ASSERT_NE(p, nullptr) << name;
            EXPECT_EQ(p->NumOfPatLines(), n) << name;
            ++patterns;
            line = 0;
            continue;
        }
        double angle, x, y, ox, oy;
        int n = 0;
        in >> angle >> x >> y >> ox >> oy >> n;
        std::vector<double> dashes(static_cast<std::size_t>(n));
        for (double& d : dashes)
            in >> d;
        // Stops before the record is asked for a line it does not have, or when an L row comes
        // before any pattern.
        ASSERT_TRUE(p && line < p->NumOfPatLines()) << name;
        // Our offsets lie along and across the pattern line, while ezdxf's lie along the drawing's
        // axes. At 90 degrees our (0.25, 0.25) turns into (-0.25, 0.25).
        const double a = p->AngleAt(line) * M_PI / 180.0;
        const double dx = p->DeltaXAt(line);
        const double dy = p->DeltaYAt(line);
        EXPECT_NEAR(p->AngleAt(line), angle, 1e-9) << name << " " << line;
        EXPECT_NEAR(p->OriginAt(line).x, x, 1e-9) << name << " " << line;
        EXPECT_NEAR(p->OriginAt(line).y, y, 1e-9) << name << " " << line;
        EXPECT_NEAR(dx * std::cos(a) - dy * std::sin(a), ox, 1e-9) << name << " " << line;
        EXPECT_NEAR(dx * std::sin(a) + dy * std::cos(a), oy, 1e-9) << name << " " << line;
        // A line of fewer than two dash values is read as continuous: 1, 1.
        if (dashes.size() < 2)
            dashes = {1.0, 1.0};
        const std::vector<double> ours = Dashes(p, line);
        ASSERT_EQ(ours.size(), dashes.size()) << name << " " << line;
        for (std::size_t k = 0; k < ours.size(); ++k)
            EXPECT_NEAR(ours[k], dashes[k], 1e-9) << name << " " << line;
        ++line;
    }
    // The loop only shows that each of ezdxf's patterns is in our table. Equal counts show that
    // our table holds no others.
    EXPECT_EQ(patterns, t.RecordList()->GetCount());
}

TEST(HatchPatternPeer, FreeCadPatternFile) {
    const std::string path = "/usr/share/freecad/Mod/TechDraw/PAT/FCPAT.pat";
    DV_NEED_PEER(std::filesystem::exists(path), "freecad-common (FCPAT.pat)");
    ExpectPatternsEqualEzdxfs(path, 8);
}

TEST(HatchPatternPeer, IsoPatternsHeldByEzdxf) {
    // Asked here as well as in the helper, because the script below imports ezdxf before the
    // helper is reached.
    DV_NEED_PEER(dvtest::HavePythonModule("ezdxf"), "python3-ezdxf");
    const std::string path = (pntest::TestFolder() / "iso.pat").string();
    // ISO_PATTERN holds offsets already turned, and a pattern file wants them along the line, so
    // each is turned back by -a. At 90 degrees (-0.25, 0.25) becomes (0.25, 0.25), the reverse of
    // the helper's step. repr writes each number so that it reads back as the same double.
    const char* script = "import sys, math\n"
                         "from ezdxf.tools._iso_pattern import ISO_PATTERN\n"
                         "out = open(sys.argv[1], 'w')\n"
                         "out.write(';; ISO patterns\\n')\n"
                         "for name, lines in ISO_PATTERN.items():\n"
                         "    out.write('*%s, from ezdxf\\n' % name)\n"
                         "    for a, o, off, dashes in lines:\n"
                         "        r = math.radians(-a)\n"
                         "        dx = off[0] * math.cos(r) - off[1] * math.sin(r)\n"
                         "        dy = off[0] * math.sin(r) + off[1] * math.cos(r)\n"
                         "        out.write(', '.join(repr(v) for v in [a, o[0], o[1], dx, dy] + "
                         "list(dashes)) + '\\n')\n";
    dvtest::PeerResult r = dvtest::RunPeer({"/usr/bin/python3", "-c", script, path});
    ASSERT_TRUE(r.ran && r.status == 0);
    ExpectPatternsEqualEzdxfs(path, 170);
}

// Line types: ezdxf's definitions of the common line types, written as a
// line type file, and complex definitions against ezdxf's reading of them
// (ezdxf keeps the file's units; ours are the file's times 25.4 for the
// elements).
TEST(LinetypePeer, DefinitionsEqualEzdxfs) {
    DV_NEED_PEER(dvtest::HavePythonModule("ezdxf"), "python3-ezdxf");
    const std::string path = (pntest::TestFolder() / "ezdxf.lin").string();
    // Writes the line type file and prints what to expect from it: an S row for a simple type with
    // all its values, then for complex types a D row per dash and a T row per text, in the order
    // of the definition. TWO_TEXTS uses small letters for its keys, in varying order and with some
    // left out.
    const char* script =
        "import sys\n"
        "from ezdxf.tools.standards import ANSI_LINE_TYPES\n"
        "from ezdxf.tools.complex_ltype import lin_compiler\n"
        "out = open(sys.argv[1], 'w')\n"
        "for name, desc, el in ANSI_LINE_TYPES[1:]:\n"
        "    out.write('*%s,%s\\n' % (name, desc))\n"
        "    out.write('A,' + ','.join(repr(v) for v in el[1:]) + '\\n')\n"
        "    print('S', name, len(el) - 1, *el[1:])\n"
        "defs = {'GAS_LINE': 'A,.5,-.2,[\"GAS\",STANDARD,S=.1,R=0.0,X=-0.1,Y=-.05],-.25',\n"
        "        'HOT_WATER': 'A,.5,-.2,[\"HW\",STANDARD,S=.1,R=15,X=-0.1,Y=-.05],-.2',\n"
        "        'TWO_TEXTS': 'A,1,[\"A\",ISO,s=.2,x=.1],-.5,[\"B\",ISO,y=-.1,s=.3],-.5'}\n"
        "for name, d in defs.items():\n"
        "    out.write('*%s,complex\\n%s\\n' % (name, d))\n"
        "    for t in lin_compiler(d):\n"
        "        if not hasattr(t, 'tags'):\n"
        "            print('D', name, t[1])\n"
        "        else:\n"
        "            v = {x.code: x.value for x in t.tags}\n"
        "            print('T', name, t.value, t.font, v[46], v[50], v[44], v[45])\n";
    dvtest::PeerResult r = dvtest::RunPeer({"/usr/bin/python3", "-c", script, path});
    ASSERT_TRUE(r.ran && r.status == 0);
    pntest::TestModel tm;
    PnDbLinetypeTable& t = *tm.model.LineTypeTable();
    ASSERT_GT(t.LoadLinetype(path, ""), 20) << t.LoadReport().ProblemReport();
    EXPECT_EQ(t.LoadReport().ProblemCount(), 0) << t.LoadReport().ProblemReport();
    std::istringstream in(r.out);
    std::string kind, name;
    std::string current;
    std::vector<PsComplexLinetype> elements;
    // Index of the element that the next D row is compared with.
    std::size_t next = 0;
    int simple = 0;
    int texts = 0;
    // Fetches the elements only when the name changes, and then starts again at the first. The D
    // and T rows of one definition must therefore follow each other directly.
    auto load = [&](const std::string& n) {
        if (n == current)
            return;
        current = n;
        next = 0;
        elements.clear();
        auto* lt = static_cast<PnDbLinetypeTableRecord*>(t.GetAt(n));
        // An ASSERT inside the lambda leaves just the lambda. The elements are then empty, and the
        // checks of next after each call stop the test itself.
        ASSERT_NE(lt, nullptr) << n;
        ASSERT_NE(lt->Elements(), nullptr) << n;
        for (POSITION p = lt->Elements()->GetHeadPosition(); p;)
            elements.push_back(*lt->Elements()->GetNext(p));
    };
    while (in >> kind >> name) {
        if (kind == "S") {
            int n = 0;
            in >> n;
            auto* lt = static_cast<PnDbLinetypeTableRecord*>(t.GetAt(name));
            ASSERT_NE(lt, nullptr) << name;
            ASSERT_EQ(lt->Dashes()->GetCount(), n) << name;
            for (int i = 0; i < n; ++i) {
                double v = 0;
                in >> v;
                // Simple line types keep the numbers of the file; no 25.4 is applied to Dashes().
                EXPECT_DOUBLE_EQ((*lt->Dashes())[i], v) << name;
            }
            ++simple;
        } else if (kind == "D") {
            double v = 0;
            in >> v;
            load(name);
            ASSERT_LT(next, elements.size()) << name;
            // Elements are scaled, so the .5 of GAS_LINE is expected as 12.7.
            EXPECT_NEAR(elements[next++].length, v * 25.4, 1e-9) << name;
        } else {
            std::string text, font;
            double s, rot, x, y;
            in >> text >> font >> s >> rot >> x >> y;
            load(name);
            // A text is stored on the element of the dash before it, not as an element of its own.
            // In GAS_LINE the text comes after .5 and -.2, when next is 2, so it belongs to
            // element 1. Without a dash before it there would be no element to look at.
            ASSERT_GT(next, 0u) << name;
            const PsComplexLinetype& e = elements[next - 1];
            EXPECT_EQ(e.text, text) << name;
            EXPECT_EQ(e.style, font) << name;
            // ezdxf leaves a scale it was not given at 0; the line type's is 1.
            EXPECT_NEAR(e.scale, (s == 0.0 ? 1.0 : s) * 25.4, 1e-9) << name;
            // The file gives degrees and the element holds radians: 15 becomes about 0.2618.
            EXPECT_NEAR(e.rotation, rot * M_PI / 180.0, 1e-9) << name;
            EXPECT_NEAR(e.xOffset, x * 25.4, 1e-9) << name;
            EXPECT_NEAR(e.yOffset, y * 25.4, 1e-9) << name;
            ++texts;
        }
    }
    // Both totals guard against an output that is empty or breaks off early, with which the loop
    // would pass unseen. The four texts are one each in GAS_LINE and HOT_WATER and two in
    // TWO_TEXTS.
    EXPECT_GT(simple, 15);
    EXPECT_EQ(texts, 4);
}

} // namespace
