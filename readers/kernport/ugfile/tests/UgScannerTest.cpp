// Partitions of part files written in the test, in both byte orders and
// page layouts, compressed and plain, come out as the bytes put in; damaged
// and hostile images give a clean result.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UgPartWriter.h"
#include "ugfile/UgPartScanner.h"

namespace {

using namespace kernport::detail;
using namespace kernport::testkit;

// Builds part files with UgPartWriter.h, scans them with UgPartScanner and compares what is
// extracted with the data that went in. ThreeParts supplies the same three partitions for any
// layout, and Extracted drains a scanner after ScanImage. The later tests change single bytes or
// words of such a file, or cut it, and check the counts, codes and messages, or merely that the
// scan and extraction come to an end.
UgPartSpec ThreeParts(bool big, bool paged, bool compress) {
    UgPartSpec s;
    s.bigEndian = big;
    s.paged = paged;
    std::string body(3000, '\0');
    // Every 15-byte run of the text is raised by 0 to 6, so the pattern repeats only after 105
    // bytes. At 3000 bytes, the plain body spans several pages of 1024, and sequence tables fall
    // inside the partition.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = char("PARASOLID body "[i % 15] + (i / 15) % 7);
    // The second partition begins with 'S' to bring out the added 'P'. The third holds a zero
    // byte, so its length of 13 is given explicitly.
    s.parts = {{10, "T: first partition " + body, compress},
               {13, "SCH_1300 second partition", compress},
               {14, std::string("\x80\x01 third\0part", 13), compress}};
    return s;
}

// Stops at the first code that is not positive, be it -1 at the end or -3 for a stream that does
// not inflate, so partitions after a broken one are not collected.
std::vector<std::string> Extracted(UgPartScanner& scanner) {
    std::vector<std::string> out;
    for (std::string one; scanner.ExtractPartition(one) > 0;)
        out.push_back(one);
    return out;
}

TEST(UgPartScanner, PartitionsComeOutAsTheyWentIn) {
    struct Row {
        bool big, paged, compress;
    };
    const Row rows[] = {{true, false, false},
                        {false, false, false},
                        {false, true, false},
                        {true, false, true},
                        {false, true, true}};
    for (const Row& r : rows) {
        const UgPartSpec spec = ThreeParts(r.big, r.paged, r.compress);
        UgPartScanner scanner;
        const std::string file = UgPartFile(spec, 1024);
        ASSERT_EQ(scanner.ScanImage(file), 3) << r.big << r.paged << r.compress;
        EXPECT_EQ(scanner.BigEndian(), r.big && !r.paged);
        const std::vector<std::string> got = Extracted(scanner);
        ASSERT_EQ(got.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            // A partition that begins with 'S' is handed out after a 'P'.
            const std::string& data = spec.parts[i].data;
            // Compressed data begins with 'x' in the file whatever it holds, so the 'P' is
            // expected only for plain storage.
            const std::string prefix = !r.compress && data[0] == 'S' ? "P" : "";
            EXPECT_EQ(got[i], spec.header + prefix + data) << i;
            EXPECT_EQ(scanner.Partitions()[i].kind, spec.parts[i].kind);
        }
        EXPECT_TRUE(scanner.problems.empty());
    }
}

TEST(UgPartScanner, RecordsAreFoundBehindTheirDirectoryOffset) {
    for (long shift : {512L, -512L}) {
        UgPartSpec spec = ThreeParts(true, false, false);
        // The first record starts at 692, and the directory gives 180 or 1204 for it. In the
        // second case the scanner tries 1204 and 1716 before 692, and 2048 plain bytes make sure
        // that no marker of another record lies there.
        spec.parts[0].data = std::string(2048, 'd');
        spec.recordShift = shift;
        UgPartScanner scanner;
        ASSERT_EQ(scanner.ScanImage(UgPartFile(spec)), 3) << shift;
        // The second partition is checked because its record is found through the distance learned
        // from the first.
        EXPECT_EQ(Extracted(scanner)[1], spec.header + "P" + spec.parts[1].data);
    }
}

TEST(UgPartScanner, AHeaderEndingInPlusLosesIt) {
    UgPartSpec spec = ThreeParts(true, false, false);
    spec.header = "**PARASOLID header;+";
    UgPartScanner scanner;
    ASSERT_EQ(scanner.ScanImage(UgPartFile(spec)), 3);
    EXPECT_EQ(Extracted(scanner)[0], "**PARASOLID header;" + spec.parts[0].data);
}

TEST(UgPartScanner, ExtractionWritesTheKeyFile) {
    const std::filesystem::path key = std::filesystem::path(DV_TEST_TMP) / "ugscan" / "part.x_b";
    std::filesystem::create_directories(key.parent_path());
    UgPartScanner scanner;
    const UgPartSpec spec = ThreeParts(false, true, true);
    ASSERT_EQ(scanner.ScanImage(UgPartFile(spec)), 3);
    EXPECT_EQ(scanner.ExtractPartitionFile(key.string()), 10);
    std::ifstream in(key, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              spec.header + spec.parts[0].data);
    // The folder does not exist, so the write fails, yet the second partition is used up: the next
    // call returns kind 14, not 13.
    EXPECT_EQ(scanner.ExtractPartitionFile((key.parent_path() / "no/such/dir").string()), -2);
    EXPECT_EQ(scanner.ExtractPartitionFile(key.string()), 14);
    EXPECT_EQ(scanner.ExtractPartitionFile(key.string()), -1);
}

TEST(UgPartScanner, ImagesWithoutPartitionsHaveNone) {
    UgPartSpec spec = ThreeParts(true, false, false);
    std::string noDirectory = UgPartFile(spec);
    noDirectory.replace(548, 4, std::string("\0\0\0\0", 4));
    std::string huge = UgPartFile(spec);
    // One more than the largest number of entries the scanner accepts.
    huge.replace(548, 4, std::string("\x00\x2D\xC6\xC1", 4)); // 3,000,001
    std::string noUgii = UgPartFile(ThreeParts(false, true, false));
    // Only the 'U' of each name is overwritten. The image keeps its size and is still stitched,
    // and fails only when no container record turns up.
    for (std::size_t at; (at = noUgii.find("UGII")) != std::string::npos;)
        noUgii[at] = 'X';
    const std::string cases[] = {"", "short", noDirectory, huge, noUgii};
    for (const std::string& image : cases) {
        UgPartScanner scanner;
        EXPECT_EQ(scanner.ScanImage(image), 0);
        std::string out;
        EXPECT_EQ(scanner.ExtractPartition(out), -1);
    }
}

// Records that point outside the image are dropped and counted; cut and
// flipped images of every layout read without reaching outside them.
TEST(UgPartScanner, HostileImagesStayInside) {
    UgPartSpec spec = ThreeParts(true, false, false);
    std::string bad = UgPartFile(spec);
    const std::size_t entry = 552 + 16 * 1;
    // The header comes from the first record, and markers are not looked for after it, so this
    // offset gets as far as the range check. The partitions on either side survive.
    bad.replace(entry + 8, 4, std::string("\x7F\xFF\xFF\x00", 4)); // the second record far outside
    {
        UgPartScanner scanner;
        EXPECT_EQ(scanner.ScanImage(bad), 2);
        ASSERT_FALSE(scanner.problems.empty());
        EXPECT_EQ(scanner.problems.back(), "1 partition outside the file dropped");
    }
    {
        // A size that runs past the end.
        std::string big = UgPartFile(spec);
        // The search starts at 600, beyond the first directory entries, and finds the first
        // record. Its second word is the data size, so it is the header's own partition that gets
        // dropped.
        const std::size_t rec = big.find("\xC0\xD1\xF1\xED", 600) + 4;
        big.replace(rec + 4, 4, "\x7F\xFF\xFF\xFF");
        UgPartScanner scanner;
        EXPECT_LE(scanner.ScanImage(big), 2);
    }
    for (const UgPartSpec& s : {ThreeParts(true, false, true), ThreeParts(false, true, false),
                                ThreeParts(false, true, true)}) {
        const std::string file = UgPartFile(s, 1024);
        // No result is checked in these two loops: a cut or inverted byte may leave any number of
        // partitions. They fail only if the scanner crashes, throws or does not return.
        for (std::size_t cut = 0; cut < file.size(); cut += 97) {
            UgPartScanner scanner;
            scanner.ScanImage(file.substr(0, cut));
            Extracted(scanner);
        }
        for (std::size_t at = 0; at < file.size(); at += 53) {
            std::string flipped = file;
            flipped[at] = char(~flipped[at]);
            UgPartScanner scanner;
            scanner.ScanImage(flipped);
            Extracted(scanner);
        }
    }
}

TEST(UgPartScanner, AStreamThatDoesNotInflateSaysSo) {
    UgPartSpec spec = ThreeParts(true, false, true);
    std::string file = UgPartFile(spec);
    const std::size_t rec = file.find("\xC0\xD1\xF1\xED", 600) + 4;
    const std::size_t data = rec + 8 + spec.header.size();
    // Bytes 10 and 11 lie behind the two-byte zlib header. The leading 'x' stays, so the data is
    // still taken for a stream and the error shows only while inflating.
    file[data + 10] = char(~file[data + 10]);
    file[data + 11] = char(~file[data + 11]);
    UgPartScanner scanner;
    // Scanning does not inflate anything, so all three partitions are still counted.
    ASSERT_EQ(scanner.ScanImage(file), 3);
    std::string out;
    EXPECT_EQ(scanner.ExtractPartition(out), -3);
    EXPECT_EQ(scanner.problems.back(), "partition 1 does not inflate");
}

} // namespace
