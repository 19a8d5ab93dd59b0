/*
 * Checks that add-ons load only from the add-on folder, and how their commands, messages and
 * call-backs behave once registered. The tests work on the shared gpDbSystem and gp, so an
 * AddOnHost at the top of each sets the folder and log and undoes its changes at the end. The test
 * library writes what it receives to that log, and the tests count the lines; the call-backs
 * defined here leave their traces in two globals instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbRegAppTable.h"

namespace {

// Gives an empty string when the log does not exist, which happens if no add-on has written to it.
std::string ReadLog(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Moves on by one character after a hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

int gvDrawn = 0;
// Kept only to compare addresses; the entity is being freed when this is set and must not be used
// through it.
PnDbEntity* gvFreed = nullptr;
void AfterDraw(PnDbModel*, PnGL*) {
    ++gvDrawn;
}
void BeforeFree(PnDbModel*, PnDbEntity* e) {
    gvFreed = e;
}
void SecondCommand() {}
// Given to the add-on as its re-entry hook, so that handling one escape raises another.
void Escape() {
    gpDbSystem->OnEscape();
}

// The add-on folder and the add-on's log for the scope of a test.
class AddOnHost {
public:
    AddOnHost() : m_saved(gp->m_addOnPath), m_log((pntest::TestFolder() / "addon.log").string()) {
        // An old log would spoil the exact counts, so it goes first; the variable is set before a
        // test loads the library.
        std::filesystem::remove(m_log);
        setenv("PNSTORE_ADDON_LOG", m_log.c_str(), 1);
        gp->m_addOnPath = std::filesystem::path(PNSTORE_TEST_ADDON).parent_path().string();
    }
    // The table outlives the test, so records left in it would be met by the next one. Names that
    // a test never added are deleted as well.
    ~AddOnHost() {
        for (const char* name : {"W85A", "W85B"})
            gpDbSystem->RegAppTable()->Delete(name);
        gp->m_addOnPath = m_saved;
        unsetenv("PNSTORE_ADDON_LOG");
    }
    // A copy would restore the path and delete the records a second time.
    AddOnHost(const AddOnHost&) = delete;
    AddOnHost& operator=(const AddOnHost&) = delete;
    std::string Log() const { return ReadLog(m_log); }

private:
    std::string m_saved;
    std::string m_log;
};

} // namespace

TEST(AddOns, CommandsOfAnAddOnFromTheAddOnFolderRun) {
    AddOnHost host;
    // Only the bare file name is passed, so the library has to be found through the add-on folder.
    const std::string file = std::filesystem::path(PNSTORE_TEST_ADDON).filename().string();
    std::string why;
    PnDbRegAppTableRecord* a = gpDbSystem->LoadAddOn("W85A", file, &why);
    ASSERT_NE(a, nullptr) << why;
    // Loading makes the record current, and AddCommand puts its commands on the current record.
    EXPECT_EQ(gpDbSystem->RegAppTable()->CurRecord(), a);
    // The symbol comes back without a type, so this cast must agree with the function's signature
    // in the library.
    auto command = reinterpret_cast<void (*)()>(dvp::ModuleSymbol(a->Handle(), "PncTestCommand"));
    ASSERT_NE(command, nullptr);
    // An empty command name is refused with 0, while an empty group is accepted and becomes
    // PNC_CMDS, as checked below.
    EXPECT_EQ(gpDbSystem->AddCommand("", "", command, 0u), 0);
    ASSERT_EQ(gpDbSystem->AddCommand("", "HELLO", command, 0u), 1);
    PsCommandEntry* found = gpDbSystem->FindPncCommand("HELLO");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->group, "PNC_CMDS");
    EXPECT_EQ(found->comment, "Not Comment Command");
    // Here the comment is given as a string number: 50 must yield the same text as
    // gp->GetString(50).
    EXPECT_EQ(gpDbSystem->AddCommand("TOOLS", "UNDOHELP", command, 50u), 1);
    EXPECT_EQ(gpDbSystem->FindPncCommand("UNDOHELP")->comment, gp->GetString(50));
    found->function();
    EXPECT_EQ(Count(host.Log(), "command 1"), 1);

    // An escape reaches every add-on once, even when one escapes again
    // while it handles it; other messages pass through.
    auto reentry =
        reinterpret_cast<void (*)(void (*)())>(dvp::ModuleSymbol(a->Handle(), "PncSetReentry"));
    ASSERT_NE(reentry, nullptr);
    reentry(&Escape);
    gpDbSystem->OnEscape();
    // Removed before the next message, so that the hook plays no part in it.
    reentry(nullptr);
    gpDbSystem->SendMessageToTCC(7);
    // OnEscape ran twice, once from here and once from inside the hook, yet one line is expected.
    // The 7 sent afterwards is logged as 7000.
    EXPECT_EQ(Count(host.Log(), "message 4000"), 1);
    EXPECT_EQ(Count(host.Log(), "message 7000"), 1);

    // A second add-on (no library) with the same command: found first,
    // while removing takes the first add-on's.
    auto* b = new PnDbRegAppTableRecord(gpDbSystem->RegAppTable(), "W85B");
    ASSERT_EQ(gpDbSystem->RegAppTable()->Add(b), 1);
    // Makes the second record current, so the next AddCommand goes to it and not to the first
    // add-on.
    gpDbSystem->RegAppTable()->SetCurRecord(b);
    ASSERT_EQ(gpDbSystem->AddCommand("G", "HELLO", &SecondCommand, "second"), 1);
    EXPECT_EQ(gpDbSystem->FindPncCommand("HELLO")->function, &SecondCommand);
    EXPECT_EQ(gpDbSystem->RemoveCommand("HELLO"), 1);
    EXPECT_EQ(a->FindCommand("HELLO"), nullptr);
    EXPECT_EQ(gpDbSystem->FindPncCommand("HELLO")->function, &SecondCommand);
    EXPECT_EQ(gpDbSystem->RemoveGroup("G"), 1);
    EXPECT_EQ(gpDbSystem->RemoveGroup("G"), 0);
    // Both HELLO entries are gone now: RemoveCommand took the first add-on's and RemoveGroup the
    // second's.
    EXPECT_EQ(gpDbSystem->FindPncCommand("HELLO"), nullptr);

    // The call-backs of drawing and freeing.
    pntest::TestModel t;
    b->m_pfnPostDraw = &AfterDraw;
    b->m_pfnPreFree = &BeforeFree;
    gvDrawn = 0;
    gpDbSystem->PostDraw(&t.model, nullptr);
    EXPECT_EQ(gvDrawn, 1);
    PnDbEntity* line = gpDbSystem->CreateLine(nullptr, PnGePoint(0, 0, 0), PnGePoint(1, 1, 0),
                                              kPeSegment, 1, nullptr, 0.0, 1.0, nullptr);
    ASSERT_NE(line, nullptr);
    gvFreed = nullptr;
    // The hook must run with this very pointer; afterwards only its address is compared.
    t.model.SubFreeEntity(line);
    EXPECT_EQ(gvFreed, line);
}

TEST(AddOns, OneNamedElsewhereIsNeverLoaded) {
    AddOnHost host;
    // A copy of the add-on in a folder a drawing names.
    const std::filesystem::path elsewhere = pntest::TestFolder() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    const std::filesystem::path copy = elsewhere / "addon-copy.so";
    // The copy really exists, so the refusal must come from where it lies and not from a missing
    // file.
    std::filesystem::copy_file(PNSTORE_TEST_ADDON, copy,
                               std::filesystem::copy_options::overwrite_existing);
    std::string why;
    EXPECT_EQ(gpDbSystem->LoadAddOn("W85A", copy.string(), &why), nullptr);
    EXPECT_NE(why.find("not in the add-on folder"), std::string::npos) << why;
    EXPECT_EQ(gpDbSystem->RegAppTable()->GetAt("W85A"), nullptr);
    // The log shows whether the library's code ran, which the null result alone would not tell.
    EXPECT_EQ(host.Log().find("addon-copy"), std::string::npos);

    // With no current add-on nothing is added.
    PnDbSystem system;
    // A separate system has no record loaded, unlike the shared one, whose state depends on
    // earlier tests.
    system.InitDbSystem();
    EXPECT_EQ(system.AddCommand("", "X", &SecondCommand, "x"), 0);
    EXPECT_EQ(system.FindPncCommand("X"), nullptr);
}
