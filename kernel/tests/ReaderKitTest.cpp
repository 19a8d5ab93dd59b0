// What the readers share: reading a file whole and tracing a load's messages.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corvane/VgMessage.h"
#include "corvane/VgReaderKit.h"

namespace {

namespace fs = std::filesystem;

// At namespace scope so that the hook lambda below can reach it without a capture.
std::vector<std::string> gTraces;

TEST(ReaderKit, ReadsRegularFilesOnly) {
    const fs::path dir = fs::path(DV_TEST_TMP) / "reader kit";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "a file.txt";
    // The explicit length keeps the null byte inside the text: 3 + 1 + 3 = 7 bytes. Without it the
    // string would end after "one".
    std::ofstream(file, std::ios::binary) << std::string("one\0two", 7);
    // A plain open of a FIFO for reading waits until a writer comes, so a reader that did so would
    // hang here.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);

    struct Row {
        fs::path path;
        std::uint64_t limit;
        VdFileRead result;
        std::size_t size;
    };
    // The limit is inclusive: the 7-byte file passes at 7 and fails at 6.
    const Row rows[] = {
        {file, UINT64_MAX, VdFileRead::Ok, 7},
        {file, 7, VdFileRead::Ok, 7},
        {file, 6, VdFileRead::TooLarge, 0},
        {dir, UINT64_MAX, VdFileRead::NotRegular, 0},
        {dir / "fifo", UINT64_MAX, VdFileRead::NotRegular, 0},
        {dir / "missing", UINT64_MAX, VdFileRead::CannotOpen, 0},
        {"", UINT64_MAX, VdFileRead::CannotOpen, 0},
    };
    for (const Row& row : rows) {
        // Not empty beforehand, so a size of 0 in the failing rows shows that the string is
        // cleared.
        std::string bytes = "left over";
        EXPECT_EQ(VgReadWholeFile(row.path.c_str(), bytes, row.limit), row.result) << row.path;
        EXPECT_EQ(bytes.size(), row.size) << row.path;
        EXPECT_STRNE(VgFileReadText(row.result), "");
    }
    std::string bytes;
    EXPECT_EQ(VgReadWholeFile(nullptr, bytes), VdFileRead::CannotOpen);
    fs::remove_all(dir);
}

TEST(ReaderKit, TracesALoadsMessagesUpToItsLimit) {
    const VgTraceFuncType previous = VgTraceFunc;
    gTraces.clear();
    VgTraceFunc = [](char* text) { gTraces.push_back(text); };
    // Two of the three messages are shown; the one left over and the 5 passed in make the "6
    // further messages".
    VgTraceLoad("neutralis", "/d/a.igs", std::vector<std::string>{"one", "two", "three"}, 2, 5);
    VgTraceLoad("neutralis", "/d/a.igs", "ends in a line break\n");
    VgTraceLoad("neutralis", "/d/a.igs", std::vector<std::string>{});
    // Put back before the check, so that later loads do not trace into gTraces.
    VgTraceFunc = previous;
    EXPECT_EQ(gTraces,
              (std::vector<std::string>{"neutralis: /d/a.igs: one\n", "neutralis: /d/a.igs: two\n",
                                        "neutralis: /d/a.igs: 6 further messages\n",
                                        "neutralis: /d/a.igs: ends in a line break\n"}));
}

} // namespace
