// Symbol libraries and symbol definitions of model files: library files
// with their directory blocks written and read back, fresh headers,
// hostile libraries, and drawings holding definitions and their symbols.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "MdlFixture.h"
#include "PnTestModel.h"
#include "pnfiling/PnMdlFile.h"
#include "pnfiling/PnMdlSymLib.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"

using mdltest::Be32;
using mdltest::ReadBytes;
using mdltest::WriteBytes;

namespace {

using Bytes = std::vector<std::uint8_t>;

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

using mdltest::HasMessage;

using mdltest::Num;

// A definition of the model's table holding a line; one that places
// `inner` too when given.
PnDbSymDefTableRecord* Define(PnDbModel& m, const std::string& name, double size,
                              PnDbSymDefTableRecord* inner = nullptr) {
    PnObList entities;
    // The size is the x of the line's end, so it shows up in what Describe prints.
    entities.AddTail(new PnDbLine(nullptr, 1, nullptr, 0.0, 1.0, nullptr, P(0, 0), P(size, 0)));
    if (inner)
        entities.AddTail(new PnDbSymEnt(nullptr, 2, nullptr, 0.0, 1.0, nullptr, inner,
                                        PnGeMatrix(2, 0, 5, 0, 2, 6), nullptr));
    // The record is given its table here and still has to be added to it. The test expects Add to
    // answer 1.
    auto* def =
        new PnDbSymDefTableRecord(m.SymDefTable(), name, P(0, 0), "prop of " + name, &entities);
    EXPECT_EQ(m.SymDefTable()->Add(def), 1) << name;
    return def;
}

// What a definition holds, as far as a file keeps it.
std::string Describe(const PnDbSymDefTableRecord* def) {
    std::string s = def->Name() + " '" + def->Property() + "'";
    const PnDbEntList* list = def->EntListPtr();
    for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;) {
        const auto* e = static_cast<const PnDbEntity*>(list->GetNext(p));
        if (const auto* l = dynamic_cast<const PnDbLine*>(e)) {
            s += " line " + Num(l->Line().EndPt().x);
        } else if (const auto* sym = dynamic_cast<const PnDbSymEnt*>(e)) {
            const PnGeMatrix& m = sym->Matrix();
            // The two rows of the matrix follow as six numbers, the shifts third and sixth: the
            // inner symbol made by Define gives [2,0,5,0,2,6]. A symbol without a definition is
            // shown as "-".
            s += " symbol " + (sym->SymDef() ? sym->SymDef()->Name() : std::string("-")) + " [";
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c)
                    s += Num(m(r, c)) + (r == 1 && c == 2 ? "]" : ",");
        } else {
            s += " other";
        }
    }
    PnGePoint lo, hi;
    def->GetMBox(lo, hi);
    return s + " box " + Num(hi.x);
}

std::vector<std::string> DescribeAll(const PnDbModel& m) {
    std::vector<std::string> out;
    const PnObList* list = m.SymDefTable()->RecordList();
    for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;)
        out.push_back(Describe(static_cast<PnDbSymDefTableRecord*>(list->GetNext(p))));
    // Sorted, so that a table read back in another order still compares equal.
    std::sort(out.begin(), out.end());
    return out;
}

// The load stands between its init and clear calls, and the result is kept until the clearing is
// done. No model is passed in: the definitions are expected in the TestModel that the test has
// just made.
short ReadLibrary(const std::string& path) {
    GfInitLoadSymLib();
    const short r = GfLoadSymDefofSymLib(path.c_str(), 0);
    GfClearLoadSymLib();
    return r;
}

} // namespace

TEST(MdlSymLibs, LibrariesKeepTheirDirectoriesAndDefinitions) {
    mdltest::TempDir dir;
    // A directory block holds 100 entries, so these sizes give an empty block, a block with one
    // entry and a chain of three blocks.
    for (int n : {0, 1, 250}) {
        SCOPED_TRACE(n);
        const std::string path = dir.File("lib" + std::to_string(n) + ".sym");
        std::vector<std::string> expected;
        {
            pntest::TestModel lib;
            lib.model.SetFileName(path);
            PnDbSymDefTableRecord* previous = nullptr;
            // A definition places the one before it, except where j divides by 10. That cuts the
            // nesting into chains of ten, so the doubling at each level stays small.
            for (int j = 0; j < n; ++j)
                previous = Define(lib.model, "d" + std::to_string(j), 1.0 + j % 7,
                                  j % 10 ? previous : nullptr);
            std::string written;
            ASSERT_EQ(GfSymToLib(&lib.model, &written), 1);
            EXPECT_EQ(written, path);
            expected = DescribeAll(lib.model);
        }
        const Bytes b = ReadBytes(path);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "pEloRiAn sYmLiB");
        EXPECT_EQ(Be32(b, 170), static_cast<std::uint32_t>(n));
        if (n == 0) {
            // The header of 174 bytes and one block of 808: 100 entries of 8 bytes, then a 4-byte
            // flag and a 4-byte link. An empty library still has its first block.
            EXPECT_EQ(b.size(), 982u);
        }
        // Blocks at 174 and appended when definitions 100 and 200 go out;
        // the last block's link is zero.
        std::uint32_t block = 174;
        // Rounds up, so 250 definitions give 3 blocks and 1 gives 1. With none the loop does not
        // run, and the size check above covers that block.
        for (int k = 0; k < (n + 99) / 100; ++k) {
            const bool last = k == (n + 99) / 100 - 1;
            // The flag at 800 is 1 while another block follows, and the link at 804 is that
            // block's offset in the file. It has to grow from block to block, so the chain cannot
            // lead back.
            EXPECT_EQ(Be32(b, block + 800), last ? 0u : 1u) << k;
            const std::uint32_t next = Be32(b, block + 804);
            if (last) {
                EXPECT_EQ(next, 0u);
            } else {
                EXPECT_GT(next, block);
                block = next;
            }
        }
        pntest::TestModel back;
        ASSERT_EQ(ReadLibrary(path), 1);
        EXPECT_EQ(DescribeAll(back.model), expected);
    }
}

TEST(MdlSymLibs, ANewLibraryHasAFreshHeader) {
    mdltest::TempDir dir;
    const std::string first = dir.File("first.sym");
    {
        pntest::TestModel lib;
        lib.model.SetFileName(first);
        Define(lib.model, "a", 1);
        ASSERT_EQ(GfSymToLib(&lib.model, nullptr), 1);
    }
    // A library whose description fields hold text, read before a write.
    Bytes described = ReadBytes(first);
    // Bytes 16 to 169 lie between the signature and the definition count at 170, so overwriting
    // them leaves a library that can still be read.
    for (std::size_t i = 16; i < 170; ++i)
        described[i] = 'x';
    WriteBytes(first, described);
    {
        pntest::TestModel back;
        // This read has to come before the second save: it gives the program the chance to keep
        // the header text that the save must not write.
        ASSERT_EQ(ReadLibrary(first), 1);
    }
    const std::string second = dir.File("second.sym");
    {
        pntest::TestModel lib;
        lib.model.SetFileName(second);
        Define(lib.model, "b", 2);
        ASSERT_EQ(GfSymToLib(&lib.model, nullptr), 1);
    }
    const Bytes b = ReadBytes(second);
    EXPECT_TRUE(std::all_of(b.begin() + 16, b.begin() + 170, [](std::uint8_t c) { return c == 0; }))
        << "nothing of the library read before is copied";
}

TEST(MdlSymLibs, HostileLibrariesAddNothing) {
    mdltest::TempDir dir;
    const std::string path = dir.File("good.sym");
    {
        pntest::TestModel lib;
        lib.model.SetFileName(path);
        PnDbSymDefTableRecord* a = Define(lib.model, "a", 1);
        Define(lib.model, "b", 2, a);
        ASSERT_EQ(GfSymToLib(&lib.model, nullptr), 1);
    }
    const Bytes good = ReadBytes(path);
    // An entry's second four bytes are the offset of its definition, so this is where the first
    // one starts, with the two-byte length of its name.
    const std::uint32_t firstDef = Be32(good, 174 + 4);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    } const cases[] = {
        {"cut in the header", [](Bytes& b) { b.resize(100); }},
        {"cut in a definition", [](Bytes& b) { b.resize(b.size() - 3); }},
        {"a count beyond the file", [](Bytes& b) { mdltest::PutBe32(b, 170, 0x7fffffff); }},
        {"an entry past the end", [](Bytes& b) { mdltest::PutBe32(b, 174 + 4, 0xfffffff0u); }},
        {"a negative name length",
         [firstDef](Bytes& b) {
             // Sets the length to 0xfff0, which is -16 as a signed 16-bit number.
             b[firstDef] = 0xff;
             b[firstDef + 1] = 0xf0;
         }},
        {"a record count beyond the file", [](Bytes& b) { mdltest::PutBe32(b, 174, 1u << 30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        c.damage(bad);
        const std::string file = dir.File("bad.sym");
        WriteBytes(file, bad);
        pntest::TestModel back;
        EXPECT_EQ(ReadLibrary(file), 0);
        // Nothing may stay in the table, not even a definition that was read whole before the
        // damage was met, as can happen when just the last three bytes are gone.
        EXPECT_TRUE(DescribeAll(back.model).empty());
        EXPECT_TRUE(HasMessage(back.messages, "bad.sym"));
    }
    // A missing file, and a folder walked out of by the name's folders:
    // only the last name is looked for in the symbol folder.
    mdltest::Folders folders;
    folders.sym = dir.Path();
    pntest::TestModel back;
    EXPECT_EQ(GfLoadSymDefofSymLib(dir.File("none.sym").c_str(), 0), 0);
    EXPECT_TRUE(HasMessage(back.messages, "none.sym"));
    GfInitLoadSymLib();
    // With 1 as the second argument the folders in the name are ignored and good.sym is found in
    // the symbol folder. Both of its definitions, a and b, are then loaded.
    EXPECT_EQ(GfLoadSymDefofSymLib("../../elsewhere/good.sym", 1), 1);
    GfClearLoadSymLib();
    EXPECT_EQ(DescribeAll(back.model).size(), 2u);
}

// A number that is not finite reads as 0, and the load says how many.
TEST(MdlSymLibs, NumbersThatAreNotFiniteAreReadAsZeroAndTold) {
    mdltest::TempDir dir;
    const std::string path = dir.File("unreal.sym");
    {
        pntest::TestModel lib;
        lib.model.SetFileName(path);
        Define(lib.model, "a", 7.125);
        ASSERT_EQ(GfSymToLib(&lib.model, nullptr), 1);
    }
    Bytes b = ReadBytes(path);
    // Reverses the bytes of the host's double, which gives the file's order on a little-endian
    // machine.
    const auto bigEndian = [](double v) {
        std::array<std::uint8_t, 8> raw{};
        std::memcpy(raw.data(), &v, 8);
        std::reverse(raw.begin(), raw.end());
        return raw;
    };
    const auto size = bigEndian(7.125);
    // 7.125 is exact in binary, so the line's end can be found by its eight bytes. The check below
    // stops the test if it is not there, before the copy writes through the end iterator.
    const auto at = std::search(b.begin(), b.end(), size.begin(), size.end());
    ASSERT_NE(at, b.end());
    const auto nan = bigEndian(std::nan(""));
    std::copy(nan.begin(), nan.end(), at);
    WriteBytes(path, b);
    pntest::TestModel back;
    // The number read as 0 does not fail the load: the definition stays, with a line of length 0.
    EXPECT_EQ(ReadLibrary(path), 1);
    EXPECT_EQ(DescribeAll(back.model), std::vector<std::string>{"a 'prop of a' line 0 box 0"});
    EXPECT_TRUE(HasMessage(back.messages, "numbers that were not finite: 1 read as 0"));
}

TEST(MdlSymLibs, DrawingsKeepTheirDefinitionsAndSymbols) {
    mdltest::TempDir dir;
    const std::string path = dir.File("symbols.mdl");
    std::vector<std::string> expected;
    {
        pntest::TestModel t;
        PnDbSymDefTableRecord* a = Define(t.model, "AAA1", 3);
        // CCC1 places BBB1, which places AAA1, so the definitions refer to each other two levels
        // deep. The names are equally long, so one can be written over another further down.
        PnDbSymDefTableRecord* b = Define(t.model, "BBB1", 4, a);
        Define(t.model, "CCC1", 5, b);
        // A quarter turn with a shift of (10, 20). The x shift is element (0, 2), which is checked
        // after the load.
        t.model.AddEntity(new PnDbSymEnt(nullptr, 3, nullptr, 0.0, 1.0, nullptr, b,
                                         PnGeMatrix(0, -1, 10, 1, 0, 20), nullptr));
        expected = DescribeAll(t.model);
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
    }
    {
        pntest::TestModel back;
        ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone);
        EXPECT_EQ(DescribeAll(back.model), expected);
        const PnDbEntList* symbols = back.Top()->EntList(10);
        ASSERT_TRUE(symbols);
        ASSERT_EQ(symbols->GetCount(), 1);
        const auto* s = static_cast<PnDbSymEnt*>(symbols->GetHead());
        ASSERT_TRUE(s->SymDef());
        EXPECT_EQ(s->SymDef()->Name(), "BBB1");
        EXPECT_EQ(s->Matrix()(0, 2), 10.0);
    }
    // A definition that places itself (the symbol of BBB1 made to name it)
    // loads without that symbol, and the load says so.
    Bytes b = ReadBytes(path);
    // A symbol names its definition by a four-byte length and the characters. Searching for the
    // length as well tells this reference from other places where the name occurs.
    const Bytes named = {0, 0, 0, 4, 'A', 'A', 'A', '1'};
    auto at = std::search(b.begin(), b.end(), named.begin(), named.end());
    ASSERT_NE(at, b.end());
    // Just the four characters change, so the length and the section sizes stay right and the
    // reference to itself is the one thing wrong.
    std::copy_n("BBB1", 4, at + 4);
    WriteBytes(path, b);
    pntest::TestModel back;
    EXPECT_EQ(GfLoadModel(path, &back.model), kMdlPartial);
    EXPECT_TRUE(
        HasMessage(back.messages, "1 symbol left out (each placed the definition holding it)"));
    const auto* bbb = static_cast<PnDbSymDefTableRecord*>(back.model.SymDefTable()->GetAt("BBB1"));
    ASSERT_TRUE(bbb);
    // The line of BBB1 is kept and its symbol is gone, so the box ends at 4 as the line does.
    EXPECT_EQ(Describe(bbb), "BBB1 'prop of BBB1' line 4 box 4");
}

TEST(MdlSymLibs, KeptLibrarySymbolsAreWrittenWhenUsedAndCountedAsWritten) {
    mdltest::TempDir dir;
    const std::string path = dir.File("kept.mdl");
    // A setting of the global host, needed for the save alone and put back to 0 before the load.
    GfMdlHost().keepLibSymbols = 1;
    {
        pntest::TestModel t;
        Define(t.model, "own", 1);
        auto* lib = new PnDbModel;
        lib->InitModel(0, 1);
        lib->SetFileName(dir.File("parts.lib"));
        // The library is made by hand and not read from a file, so its table is given the path
        // here.
        lib->SymDefTable()->SetPath(lib->FileName());
        Define(*lib, "used", 2);
        Define(*lib, "unused", 3);
        gpDbSystem->AddSymLib(lib);
        t.model.AddSymLibrary(lib);
        // The drawing places "used" straight from the library's table. "unused" has no symbol and
        // so must not reach the file.
        t.model.AddEntity(
            new PnDbSymEnt(nullptr, 3, nullptr, 0.0, 1.0, nullptr,
                           static_cast<PnDbSymDefTableRecord*>(lib->SymDefTable()->GetAt("used")),
                           PnGeMatrix(), nullptr));
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
        // The library goes off the model's list before it is deleted. The load below then runs
        // without it, so "used" can come from the drawing's file alone.
        t.model.RemoveSymLibrary(lib);
        gpDbSystem->DeleteSymLib(lib);
    }
    GfMdlHost().keepLibSymbols = 0;
    pntest::TestModel back;
    ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone);
    EXPECT_EQ(DescribeAll(back.model),
              (std::vector<std::string>{"own 'prop of own' line 1 box 1",
                                        "used 'prop of used' line 2 box 2"}));
    ASSERT_EQ(back.Top()->EntList(10)->GetCount(), 1);
    // The loaded symbol must point at the record in the drawing's own table, as the library that
    // first held the definition is gone.
    EXPECT_EQ(static_cast<PnDbSymEnt*>(back.Top()->EntList(10)->GetHead())->SymDef(),
              back.model.SymDefTable()->GetAt("used"));
}
