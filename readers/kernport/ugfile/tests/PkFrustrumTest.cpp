// The kit's file callbacks: names from keys, guises and formats, the text
// header of written files, the table of 32 streams and the codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ugfile/PkFrustrum.h"

namespace {

using namespace kernport::detail;
namespace fs = std::filesystem;

// Calls the file callbacks as the kit would, with pointer arguments and a fail code passed back,
// and checks codes, stream ids and the files left on disk. The name test needs only
// FrustrumFileName; the others run in a fixture that starts the frustrum, wraps open, read and
// close for guise 4, and stops it again. Their files go into one folder below DV_TEST_TMP.
TEST(PkFrustrum, NamesFollowGuiseFormatAndVolume) {
    FrustrumSetApplicationFolder("/opt/dravelin");
    struct Row {
        int guise, format;
        const char* key;
        bool reading, shortNames;
        const char* name;
    };
    // When reading, the name is lowered but the key's extension stays as typed, so "Bracket.X_B"
    // gives "bracket.X_B". When writing, guise and format supply the ending, and short names are
    // in capitals.
    const Row rows[] = {
        {4, 2, "Bracket.x_t", true, false, "bracket.x_t"},
        {4, 1, "/models/Bracket.X_B", true, false, "/models/bracket.X_B"},
        {6, 2, "SCH_13006", true, false, "/opt/dravelin/schema/sch_13006.sch_txt"},
        {4, 1, "PART", false, true, "PART.X_B"},
        {4, 1, "PART", false, false, "part.xmt_bin"},
        {5, 1, "Out", false, false, "out.xmt"},
        {1, 1, "Roll", false, false, "roll_bin"},
        {3, 9, "Jnl", false, true, "JNL.J"},
    };
    for (const Row& r : rows) {
        std::string name;
        EXPECT_EQ(FrustrumFileName(r.guise, r.format, r.key, r.reading, r.shortNames, name), 0);
        EXPECT_EQ(name, r.name) << r.key;
    }
    std::string name;
    // 250 letters and the 8 characters of ".xmt_bin" would make a name of 258, which is refused.
    EXPECT_EQ(FrustrumFileName(4, 1, std::string(250, 'k'), false, false, name), kFrBadName);
}

class Frustrum : public ::testing::Test {
protected:
    fs::path dir = fs::path(DV_TEST_TMP) / "pkfrustrum";
    void SetUp() override {
        fs::create_directories(dir);
        // Starts at 1 so that a call that never sets the code is seen as a failure.
        int fail = 1;
        FrustrumStart(&fail);
        ASSERT_EQ(fail, 0);
    }
    void TearDown() override {
        int fail = 1;
        FrustrumStop(&fail);
        // Counted after the stop, so streams a test leaves open must have been closed by
        // FrustrumStop itself. The test of 32 streams relies on this, as it ends with 31 open.
        EXPECT_EQ(FrustrumOpenCount(), 0);
    }
    int OpenWrite(const std::string& key, int format, const std::string& header, int& id) {
        const int guise = 4, length = int(key.size()), hl = int(header.size());
        int fail = 0;
        FrustrumOpenWrite(&guise, &format, key.c_str(), &length, header.c_str(), &hl, &id, &fail);
        return fail;
    }
    int OpenRead(const std::string& key, int format, int skip, int& id) {
        const int guise = 4, length = int(key.size());
        int fail = 0;
        FrustrumOpenRead(&guise, &format, key.c_str(), &length, &skip, &id, &fail);
        return fail;
    }
    // Collects a stream in blocks of up to 64 bytes until a read reports a code, which may only be
    // the end of the file. Bytes are taken only with code 0, so a short last block has to arrive
    // before the end is reported.
    std::string ReadAll(int id) {
        const int guise = 4, max = 64;
        char buffer[64];
        std::string out;
        for (int n = 0, fail = 0; fail == 0;) {
            FrustrumRead(&guise, &id, &max, buffer, &n, &fail);
            if (fail == 0)
                out.append(buffer, std::size_t(n));
            else
                EXPECT_EQ(fail, kFrEndOfFile);
        }
        return out;
    }
    // Action 1 keeps the file and action 2 deletes it.
    int Close(int id, int action = 1) {
        const int guise = 4;
        int fail = 0;
        FrustrumClose(&guise, &id, &action, &fail);
        return fail;
    }
};

TEST_F(Frustrum, WrittenFilesCarryTheHeaderAndReadBackWithoutIt) {
    const std::string key = (dir / "part").string();
    int id = 0;
    // The header text is cut at its semicolons into one line each. The "tail" after the last one
    // is dropped, which is why **PART3 must follow the SCHEMA line directly below.
    ASSERT_EQ(OpenWrite(key, 1, "TITLE=box;SCHEMA=SCH_13006;tail", id), 0);
    const int guise = 4, n = 5;
    int fail = 1;
    FrustrumWrite(&guise, &id, &n, "BODY1", &fail);
    EXPECT_EQ(fail, 0);
    // The stream has to be closed before the file is opened a second time, so that everything
    // written is on disk.
    EXPECT_EQ(Close(id), 0);

    std::ifstream in(dir / "part.xmt_bin", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // With a start position of 0, rfind can match only at the very beginning of the text.
    EXPECT_EQ(text.rfind("**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz****", 0), 0u);
    EXPECT_NE(text.find("**PARASOLID !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~0123456789**"),
              std::string::npos);
    EXPECT_NE(text.find("FORMAT=binary;\nGUISE=transmit;\nKEY=" + key + ";\n"), std::string::npos);
    EXPECT_NE(text.find("**PART2;\nTITLE=box;\nSCHEMA=SCH_13006;\n**PART3;\n**END_OF_HEADER"),
              std::string::npos);

    // Reading adds no ending, so the key now has to carry the one that writing supplied.
    ASSERT_EQ(OpenRead(key + ".xmt_bin", 1, 1, id), 0);
    EXPECT_EQ(ReadAll(id), "BODY1");
    EXPECT_EQ(Close(id), 0);
    // A file without the header is read from its first byte.
    std::ofstream(dir / "plain.x_t") << "no header here\n";
    ASSERT_EQ(OpenRead((dir / "plain.x_t").string(), 2, 1, id), 0);
    EXPECT_EQ(ReadAll(id), "no header here\n");
    EXPECT_EQ(Close(id), 0);
}

TEST_F(Frustrum, AHeaderWithoutSemicolonsWritesNoLines) {
    int id = 0;
    ASSERT_EQ(OpenWrite((dir / "bare").string(), 2, "nothing to cut", id), 0);
    EXPECT_EQ(Close(id), 0);
    std::ifstream in(dir / "bare.xmt_txt");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("**PART2;\n**PART3;\n"), std::string::npos);
}

TEST_F(Frustrum, ThirtyTwoStreamsAtMostAndTheLowestFreeIdAgain) {
    std::ofstream(dir / "s.x_b") << "x";
    std::vector<int> ids;
    for (int i = 0; i < 32; ++i) {
        int id = 0;
        ASSERT_EQ(OpenRead((dir / "s.x_b").string(), 1, 0, id), 0);
        ids.push_back(id);
        EXPECT_EQ(id, i + 1);
    }
    int id = 0;
    // The 33rd open fails and sets the id to -1. Closing stream 7 then makes it the only free
    // place, so the next open must return 7.
    EXPECT_EQ(OpenRead((dir / "s.x_b").string(), 1, 0, id), kFrOpenFail);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(Close(7), 0);
    EXPECT_EQ(Close(7), kFrCloseFail);
    ASSERT_EQ(OpenRead((dir / "s.x_b").string(), 1, 0, id), 0);
    EXPECT_EQ(id, 7);
    // Reads of another guise or of an unknown stream, and missing files.
    const int guise = 3, max = 4;
    char b[4];
    int n = 0, fail = 0;
    // The stream is open under guise 4, so asking for it with guise 3 is an error even though the
    // id is good.
    FrustrumRead(&guise, &id, &max, b, &n, &fail);
    EXPECT_EQ(fail, kFrUnspecified);
    EXPECT_EQ(Close(40), kFrCloseFail);
    EXPECT_EQ(Close(id), 0);
    EXPECT_EQ(OpenRead((dir / "absent.x_b").string(), 1, 0, id), kFrNotFound);
}

TEST_F(Frustrum, AStreamClosedWithActionTwoIsDeleted) {
    int id = 0;
    ASSERT_EQ(OpenWrite((dir / "gone").string(), 1, "", id), 0);
    // The file is there as soon as the stream is opened, so its absence later is due to the close.
    EXPECT_TRUE(fs::exists(dir / "gone.xmt_bin"));
    EXPECT_EQ(Close(id, 2), 0);
    EXPECT_FALSE(fs::exists(dir / "gone.xmt_bin"));
}

} // namespace
