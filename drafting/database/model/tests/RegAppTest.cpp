/*
 * Checks the table of registered add-ons: each record holds a name, a library path and a list of
 * commands, and may hold a loaded module. The first tests cover editing the commands, copying
 * records without shared strings, and writing and reading the table in both file forms, with
 * damaged counts among them. The last one loads a real test library and follows it through a log
 * file. There the order matters: the log variable is set before the first load, and the farewell
 * messages are counted only after the table has been destroyed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "pnstore/PnDbRegAppTable.h"

namespace {

namespace fs = std::filesystem;

// Leaves the function pointer at its default and derives the comment from the name, so "STAKE"
// gets "does STAKE", which the round trip checks.
PsCommandEntry Command(const char* group, const char* name, std::int16_t flag = 0) {
    PsCommandEntry e;
    e.group = group;
    e.comment = std::string("does ") + name;
    e.name = name;
    e.flag = flag;
    return e;
}

// Joins the names in table order, so one string comparison checks count, order and content
// together.
std::string Names(const PnDbRegAppTableRecord& r) {
    std::string out;
    for (int i = 0; i < r.CmdPtrArray()->GetCount(); ++i)
        out += (*r.CmdPtrArray())[i].name + ";";
    return out;
}

TEST(RegApp, CommandTable) {
    PnDbRegAppTableRecord r(nullptr, "TOOLS");
    r.AddCommand(Command("DRAW", "LINE2"));
    r.AddCommand(Command("EDIT", "MOVE2"));
    r.AddCommand(Command("DRAW", "ARC2"));
    EXPECT_EQ(r.FindCommand("move2"), nullptr) << "names compare exactly";
    ASSERT_NE(r.FindCommand("MOVE2"), nullptr);
    // The answer says whether anything was removed, not how many: two commands of the group go and
    // the result is 1. The second call finds none and gives 0.
    EXPECT_EQ(r.RemoveGroup("DRAW"), 1);
    EXPECT_EQ(Names(r), "MOVE2;");
    EXPECT_EQ(r.RemoveGroup("DRAW"), 0);
    EXPECT_EQ(r.RemoveCommand("MOVE2"), 1);
    EXPECT_EQ(r.RemoveCommand("MOVE2"), 0);
    PsCommandEntry* fresh = nullptr;
    EXPECT_EQ(r.NewCommand(fresh), 1);
    EXPECT_TRUE(fresh->name.empty() && fresh->group.empty() && fresh->comment.empty());
    // NewCommand hands out an entry that no table holds, so the caller deletes it.
    delete fresh;
    for (int i = 0; i < 20; ++i)
        r.AddCommand(Command("G", ("C" + std::to_string(i)).c_str()));
    EXPECT_EQ(r.CmdPtrArray()->GetCount(), 20);
}

// Copies own their strings: changing or freeing one leaves the other whole
// (a shared string would be freed twice).
TEST(RegApp, CopiesOwnTheirCommands) {
    auto source = std::make_unique<PnDbRegAppTableRecord>(nullptr, "A");
    source->AddCommand(Command("G", "ONE"));
    source->SetPath("/opt/addons/a.so");
    PnDbRegAppTableRecord copy;
    // Both ways of copying are tested, SetDataFrom here and _Copy below; the source is then
    // changed and destroyed before either copy is looked at.
    copy.SetDataFrom(source.get());
    std::unique_ptr<PnDbRegAppTableRecord> second(
        static_cast<PnDbRegAppTableRecord*>(source->_Copy()));
    source->FindCommand("ONE")->name = "CHANGED";
    source.reset();
    EXPECT_EQ(Names(copy), "ONE;");
    EXPECT_EQ(Names(*second), "ONE;");
    EXPECT_EQ(copy.Path(), "/opt/addons/a.so");
    EXPECT_EQ(copy.Name(), "A");
}

TEST(RegApp, RecordsRoundTripInBothForms) {
    pntest::TestModel tm;
    PnDbRegAppTable& t = *tm.model.RegAppTable();
    auto* r = new PnDbRegAppTableRecord(nullptr, "SURVEY");
    r->AddCommand(Command("PNC_CMDS", "STAKE", 3));
    r->AddCommand(Command("", "\xED\x95\x9C\xEA\xB8\x80", -1));
    // Gives the command a real function so that the null expected after reading means something:
    // an address from one run has no use in another.
    r->CmdPtrArray()->ElementAt(0).function = +[] {};
    r->SetPath("C:\\Program Files\\survey.dll");
    ASSERT_EQ(t.Add(r), 1);
    t.Add(new PnDbRegAppTableRecord(nullptr, "EMPTY"));
    // Run on the results of both forms. An ASSERT inside leaves only this lambda, so the other
    // form is still checked.
    auto check = [](const PnDbRegAppTable& back) {
        ASSERT_EQ(back.RecordList()->GetCount(), 2);
        auto* s = static_cast<PnDbRegAppTableRecord*>(back.GetAt("SURVEY"));
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->CmdPtrArray()->GetCount(), 2);
        const PsCommandEntry& a = (*s->CmdPtrArray())[0];
        const PsCommandEntry& b = (*s->CmdPtrArray())[1];
        EXPECT_EQ(a.group, "PNC_CMDS");
        EXPECT_EQ(a.comment, "does STAKE");
        EXPECT_EQ(a.flag, 3);
        EXPECT_EQ(a.function, nullptr);
        EXPECT_EQ(b.name, "\xED\x95\x9C\xEA\xB8\x80");
        EXPECT_EQ(b.flag, -1);
        EXPECT_EQ(s->Path(), "C:\\Program Files\\survey.dll");
        EXPECT_EQ(s->Handle(), nullptr);
        EXPECT_EQ(s->CmdPtrArray()->GetGrowBy(), 8);
        EXPECT_EQ(back.CurRecord(), nullptr);
    };
    const std::string mdb = pntest::WriteMdb(t, &tm.model);
    const std::string ar = pntest::WriteArchive(t);
    pntest::TestModel other;
    PnDbRegAppTable fromMdb;
    EXPECT_EQ(pntest::ReadMdb(fromMdb, mdb, &other.model), "");
    check(fromMdb);
    PnDbRegAppTable fromArchive;
    pntest::ReadArchive(fromArchive, ar);
    check(fromArchive);
    pntest::ExpectCutsRefused<PnDbRegAppTable>(mdb, true, &other.model, 2);
    pntest::ExpectCutsRefused<PnDbRegAppTable>(ar, false, &other.model, 2);

    // A hostile command count or grow-by is refused or tamed.
    std::string bad = mdb;
    // Goes past the 6 letters of the name and 4 more bytes. From there the command count stands at
    // +4 and the grow-by at +8.
    const std::size_t counts = bad.find("SURVEY") + 6 + 4;
    // The bytes are low end first and make a count of 0x0FFFFFFF, about 268 million commands,
    // which the record cannot contain.
    bad.replace(counts + 4, 4, std::string("\xff\xff\xff\x0f", 4));
    PnDbRegAppTable hostile;
    EXPECT_THROW(pntest::ReadMdb(hostile, bad, &other.model), PnArchiveException);
    bad = mdb;
    // Unlike the count, an absurd grow-by does not spoil the record: it is read all the same and
    // falls back to 8.
    bad.replace(counts + 8, 4, std::string("\xff\xff\xff\x7f", 4));
    PnDbRegAppTable tamed;
    pntest::ReadMdb(tamed, bad, &other.model);
    auto* s = static_cast<PnDbRegAppTableRecord*>(tamed.GetAt("SURVEY"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CmdPtrArray()->GetGrowBy(), 8);

    // Before version 1.3 the archive holds no records.
    other.model.SetVersion("1.2");
    PnDbRegAppTable old;
    old.Add(new PnDbRegAppTableRecord(nullptr, "X"));
    const std::string oldBytes = pntest::WriteArchive(old);
    PnDbRegAppTable oldBack;
    pntest::ReadArchive(oldBack, oldBytes);
    EXPECT_EQ(oldBack.RecordList()->GetCount(), 0);
}

// A missing file gives an empty string, so the failure messages can call this whether or not a log
// was written.
std::string ReadLog(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An add-on is loaded only from the host's add-on folder and by its file
// name: a drawing that names a library elsewhere loads no code from there.
TEST(RegApp, AddOnsLoadOnlyFromTheAddOnFolder) {
    const fs::path dir = pntest::TestFolder();
    const fs::path addons = dir / "addons";
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(addons);
    fs::create_directories(elsewhere);
    // The same library is copied to three places, so only the location can decide the outcome.
    // "survey.so" exists in both folders, and the logged path tells which one was loaded.
    fs::copy_file(PNSTORE_TEST_ADDON, addons / "survey.so", fs::copy_options::overwrite_existing);
    fs::copy_file(PNSTORE_TEST_ADDON, elsewhere / "evil.so", fs::copy_options::overwrite_existing);
    fs::copy_file(PNSTORE_TEST_ADDON, elsewhere / "survey.so",
                  fs::copy_options::overwrite_existing);
    const fs::path log = dir / "addon.log";
    fs::remove(log);
    setenv("PNSTORE_ADDON_LOG", log.c_str(), 1);
    {
        // The inner block ends the table's life before the log is searched for farewell messages.
        PnDbRegAppTable t;
        auto* evil = new PnDbRegAppTableRecord(nullptr, "EVIL");
        evil->SetPath((elsewhere / "evil.so").string());
        t.Add(evil);
        std::string why;
        // The file exists at the path given, but no "evil.so" is in the add-on folder, so the load
        // must fail.
        EXPECT_EQ(evil->LoadAddOn(addons.string(), &why), 0);
        EXPECT_NE(why.find("not in the add-on folder"), std::string::npos) << why;
        for (const char* path : {"", "..", "dir/"}) {
            PnDbRegAppTableRecord none(nullptr, "NONE");
            none.SetPath(path);
            EXPECT_EQ(none.LoadAddOn(addons.string(), &why), 0) << path;
        }
        // The library writes the log when it runs, so a missing file shows that none of the
        // refused paths got as far as running code.
        EXPECT_FALSE(fs::exists(log)) << ReadLog(log);

        // A path from another machine names the library; the folder is ours.
        auto* survey = new PnDbRegAppTableRecord(nullptr, "SURVEY");
        survey->SetPath((elsewhere / "survey.so").string());
        t.Add(survey);
        ASSERT_EQ(survey->LoadAddOn(addons.string(), &why), 1) << why;
        EXPECT_NE(survey->Handle(), nullptr);
        const std::string loaded = ReadLog(log);
        EXPECT_NE(loaded.find((addons / "survey.so").string()), std::string::npos) << loaded;
        EXPECT_EQ(loaded.find("elsewhere"), std::string::npos) << loaded;
        auto* windows = new PnDbRegAppTableRecord(nullptr, "WIN");
        // A backslash is no separator to the file system here, so the loader has to split such
        // paths itself to arrive at "survey.so".
        windows->SetPath("D:\\tools\\survey.so");
        t.Add(windows);
        EXPECT_EQ(windows->LoadAddOn(addons.string(), &why), 1) << why;
    }
    // The table told each loaded add-on it goes before freeing it.
    const std::string all = ReadLog(log);
    std::size_t told = 0;
    // Expects two messages, from SURVEY and WIN: they share one library file, yet each record that
    // loaded it takes its own leave. EVIL never loaded and adds none.
    for (std::size_t at = all.find("message 1000"); at != std::string::npos;
         at = all.find("message 1000", at + 1))
        ++told;
    EXPECT_EQ(told, 2u) << all;

    // A record that goes on its own says goodbye to its add-on as well.
    fs::remove(log);
    {
        // Never added to a table, so only the record's own destructor can send the message. The
        // log was removed just before, so the earlier messages cannot satisfy the check.
        PnDbRegAppTableRecord alone(nullptr, "ALONE");
        alone.SetPath("survey.so");
        std::string why;
        ASSERT_EQ(alone.LoadAddOn(addons.string(), &why), 1) << why;
    }
    EXPECT_NE(ReadLog(log).find("message 1000"), std::string::npos) << ReadLog(log);
    unsetenv("PNSTORE_ADDON_LOG");

    // Records without a module free nothing and call nothing.
    PnDbRegAppTable quiet;
    // Nothing is expected explicitly; the test passes if destroying a record that never loaded
    // anything goes through without a crash.
    quiet.Add(new PnDbRegAppTableRecord(nullptr, "Q"));
}

} // namespace
