// File sniffing: a table of small files of every kind, truncated ones and
// compressed ones, and real files written by other programs. Nothing the
// sniffers look at may change.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gsf/gsf.h>

#include "PnSampleDrawing.h"
#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnFileSniff.h"

namespace {

using namespace std::string_literals;

// A file's bytes and modification time, to see that reading left it alone.
struct Stamp {
    // The whole content is kept, not a size or checksum, so a single altered byte shows up in the
    // comparison.
    std::string bytes;
    long long sec = 0;
    // The nanoseconds tell apart a rewrite that falls within the same second as the original
    // write.
    long long nsec = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const std::string& path) {
    Stamp s;
    s.bytes = pntest::ReadBytes(path);
    struct stat st {};
    // If stat fails the times stay 0, so two such stamps compare equal on time and the bytes alone
    // decide.
    if (::stat(path.c_str(), &st) == 0) {
        s.sec = st.st_mtim.tv_sec;
        s.nsec = st.st_mtim.tv_nsec;
    }
    return s;
}

// Runs every sniffer on the file and checks the file is as it was.
int SniffUnchanged(const std::string& path) {
    // Must be taken before the first sniffer call, since the comparison below can only show
    // changes made after it.
    const Stamp before = StampOf(path);
    const int code = GfCheckFile(path.c_str());
    std::string copy;
    GfIsCompressedFile(path.c_str(), &copy);
    // The unpacked copy belongs to the caller. It is removed here so that sniffing many files
    // doesn't fill the temporary folder.
    if (!copy.empty())
        std::filesystem::remove(copy);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and can't be
    // used in a function that returns int.
    EXPECT_EQ(StampOf(path), before) << path;
    return code;
}

// The argument is a std::string so that a NUL can be repeated: "\0"s has length 1, while a plain
// "\0" would convert to an empty string. A count of 0 gives an empty result.
std::string Repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += line;
    return s;
}

// A "#~" file: the first line, filler, the "#~3" line, 12 lines of which
// the last carries the version.
std::string HashFile(const std::string& first, const std::string& version, const char* eol) {
    std::string s = first + eol + "a" + eol + "b" + eol + "#~3" + eol;
    for (int i = 0; i < 11; ++i)
        s += "x"s + eol;
    return s + version + eol + "tail" + eol;
}

// Builds a fixed-width record with the section letter in column 73, which is index 72. The newline
// is added on top of the width.
std::string IgesLine(char section, std::size_t width) {
    std::string line(width, ' ');
    line.replace(0, 6, "header");
    // At width 72 there is no index 72 to write to, as that is the string's terminator. The letter
    // is left out, and the 72-column row relies on that to be unrecognised.
    if (width >= 73)
        line[72] = section;
    return line + "\n";
}

// One row of the table. The name serves both as the file name and as the gtest suffix, so it has
// to be unique and made of letters, digits and underscores.
struct Case {
    const char* name;
    std::string bytes;
    int code;
};

// Literals with a NUL inside carry the s suffix, otherwise the bytes would end at the first NUL.
// The literal ending in \x1A is split before "anything" because the 'a' would be taken as another
// hex digit of the escape.
std::vector<Case> Cases() {
    const std::string ole = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s;
    // Many kinds stand next to a near miss that fixes their limit, such as a cut signature or
    // another letter case. Some rows fix the precedence: AC1015 after a leading SECTION gives 221,
    // but 251 when no SECTION line comes first, and the Gerber format line after "IN" gives 800,
    // not 500.
    return {
        {"compound", ole + Repeat("\0"s, 40), 99},
        {"compound_byte6_ends_text",
         "x\xCF\x11\xE0\xA1\xB1\x1A"
         "anything",
         99},
        {"compound_cut_short", "\xD0\xCF\x11\xE0"s, 0},
        {"beta", "xbeta1.1 more", 100},
        {"beta_upper", "?BETA1.1", 100},
        {"old_model", "pElOrIaN mDlFiLe\0\x01\x02"s, 110},
        {"old_model_longer_string", "pElOrIaN mDlFiLe2", 0},
        {"brisk_model", "bRiSk pEn mOdEl fIlE\0rest"s, 111},
        {"mdb", "Tarnel-Win File and data", 112},
        {"mdb_lower_case", "tarnel-win file\0"s, 112},
        {"mdb_cut_short", "Tarnel-Win Fil", 0},
        {"tiff_intel", "II*\0\x08\0\0\0"s, 910},
        {"tiff_motorola", "MM\0*\0\0\0\x08"s, 910},
        {"tiff_cut_short", "I", 0},
        {"bmp", "BM\x36\x01\0\0"s, 920},
        {"srcdocid", "srcdocid 12", 940},
        {"dwg_r9", "AC1009\0\0"s, 220},
        {"dwg_r12", "AC1012", 230},
        {"dwg_r14_lower", "ac1014 small letters", 241},
        {"dwg_r13", "AC1013", 241},
        {"dwg_r15", "AC1015", 251},
        {"dwg_r18_unlisted", "AC1018", 210},
        {"dwg_no_release", "AC10", 210},
        {"dxf_section_first", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n", 221},
        {"dxf_r12_line", "999\nmade by hand\n  1\nAC1012\n", 231},
        {"dxf_r14_line", "999\nx\n  1\nAC1014\n", 240},
        {"dxf_r15_line", "999\nx\n  1\nAC1015\n", 251},
        {"dxf_unlisted", "999\nx\n  1\nAC1021\n", 210},
        {"dxf_crlf", "  0\r\nSECTION\r\n", 221},
        {"dxf_section_lower_case", "  0\nsection\n", 0},
        {"iges_s", IgesLine('S', 80) + IgesLine('S', 80), 300},
        {"iges_g", IgesLine('G', 80), 300},
        {"iges_72_columns", IgesLine('S', 72), 0},
        {"hash_22", HashFile("#~1", "2.2", "\n"), 401},
        {"hash_21", HashFile("#~2", "2.1", "\n"), 400},
        {"hash_crlf", HashFile("#~2", "3.0", "\r\n"), 401},
        {"hash_no_third", "#~1\nno third line\n2.5\n", 400},
        {"hash_trailing_text", HashFile("#~1x", "2.5", "\n"), 0},
        {"hash_short_file", "#~1\n#~3\n2.4\n", 401},
        {"hpgl", "IN;SP1;PU0,0;PD100,100;\n", 800},
        {"hpgl_lower", "in;sp1;\n", 800},
        {"pcl", "\033E\033&l26A\n", 800},
        {"pjl", "\033%-12345X@PJL\n", 800},
        {"line_type", "LT;\n", 800},
        {"plot_semicolon", ";\n", 800},
        {"gerber", "G04 made by hand*\n%FSLAX24Y24*%\n%MOIN*%\nD10*\n", 500},
        {"gerber_after_in", "IN\n%FSLAX24Y24*%\n", 800},
        {"gerber_percent_line", "comment\n%LPD%\n", 500},
        {"numbers", "         9     32767\n1 2\n", 600},
        {"numbers_other_count", "         5     32767\n", 0},
        {"version_11", "11.0 drawing\n", 700},
        {"version_22", "22.0\n", 700},
        {"catia", "first\n@CATIA V4 model\n", 950},
        {"catia_lower_case", "first\n@catia\n", 0},
        {"plain_text", "hello world\n", 0},
        {"text_after_1a", "hello\x1aSECTION\n", 0},
        {"one_byte", "x", 0},
        {"long_line", std::string(5000, 'q') + "\n@CATIA\n", 0},
    };
}

// A parameterised suite makes a separate test of each row, so a failing kind is reported by name
// and the others still run.
class SniffTable : public ::testing::TestWithParam<Case> {};

TEST_P(SniffTable, GivesTheKindAndLeavesTheFile) {
    const Case& c = GetParam();
    // The extension is the same for every row, so the expected code can come only from the bytes.
    const std::string path = pntest::WriteFile(std::string(c.name) + ".bin", c.bytes);
    EXPECT_EQ(SniffUnchanged(path), c.code);
}

INSTANTIATE_TEST_SUITE_P(Files, SniffTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Without this generator gtest would number the rows instead of
                             // naming them.
                             return std::string(info.param.name);
                         });

// -1 is kept apart from 0: a readable file of unknown kind gives 0, even one of a single byte,
// while an empty file, a missing one, a folder and a null path give -1.
TEST(Sniff, UnreadablePathsGiveMinusOne) {
    const std::filesystem::path dir = pntest::TestFolder();
    const std::string empty = pntest::WriteFile("empty.bin", "");
    EXPECT_EQ(GfCheckFile(empty.c_str()), -1);
    EXPECT_EQ(GfCheckFile((dir / "missing.bin").c_str()), -1);
    EXPECT_EQ(GfCheckFile(dir.c_str()), -1);
    EXPECT_EQ(GfCheckFile(nullptr), -1);
    // A path far longer than the old 256-byte buffers.
    const std::filesystem::path deep = dir / std::string(200, 'd') / std::string(200, 'e');
    // Two folders of 200 characters are used because common file systems limit a single name to
    // 255 bytes. Together they take the path past 400.
    std::filesystem::create_directories(deep);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the check reads it.
    std::ofstream(deep / "f.plt") << "IN;SP1;\n";
    EXPECT_EQ(GfCheckFile((deep / "f.plt").c_str()), 800);
    // Here an unreadable path counts as not compressed and gives 0, unlike the -1 of GfCheckFile.
    EXPECT_EQ(GfIsCompressedFile(""), 0);
    EXPECT_EQ(GfIsCompressedFile((dir / "missing.gz").c_str()), 0);
}

// A gzip stream with the family's fixed header (no time, system 11).
std::string FamilyGzip(const std::string& plain) {
    // Zeroed allocator fields make zlib use its own allocation functions, so this has to come
    // before deflateInit2.
    z_stream z{};
    // Negative window bits ask for a raw deflate stream without header or trailer. Both are
    // written by hand below, because the tests depend on the exact header bytes.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The buffer is large enough for the whole result, so one deflate call with Z_FINISH can
    // complete the stream.
    std::string body(compressBound(static_cast<uLong>(plain.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(body.data());
    z.avail_out = static_cast<uInt>(body.size());
    // Z_STREAM_END is the proof that the stream is complete; Z_OK would mean that output space ran
    // out.
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    body.resize(z.total_out);
    deflateEnd(&z);
    // The gzip checksum covers the uncompressed text, not the deflated body.
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(plain.data()), static_cast<uInt>(plain.size()));
    // The header is ten bytes long: signature, method, flags, four time bytes from offset 4, extra
    // flags, and the system at offset 9. Tests below patch offsets 4 and 9, so the layout must
    // stay as it is.
    std::string out = "\x1F\x8B\x08\0\0\0\0\0\0\x0B"s + body;
    // The trailer holds the checksum and then the plain length, each as four bytes with the lowest
    // first. A length of 3015, or 0x0BC7, is written as C7 0B 00 00.
    for (uLong v : {crc, static_cast<uLong>(plain.size())})
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// Files in the temporary folder the private copies go to.
std::vector<std::string> Listing(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to make listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Points TMPDIR at an empty folder of its own, so a test can tell where a copy was put and whether
// one was left behind.
class Compressed : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TMPDIR");
        // Copied into a string because the pointer from getenv may no longer be valid after
        // setenv.
        saved = old ? old : "";
        // Tells an unset variable from one set to an empty string; saved is empty in both cases.
        hadTmp = old != nullptr;
        scratch = pntest::TestFolder() / "tmp";
        // Clears leftovers of an earlier run, which would otherwise fail the checks for an empty
        // folder.
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch);
        ::setenv("TMPDIR", scratch.c_str(), 1);
    }
    void TearDown() override {
        if (hadTmp)
            ::setenv("TMPDIR", saved.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    std::filesystem::path scratch;
    std::string saved;
    bool hadTmp = false;
};

TEST_F(Compressed, FamilyGzipUnpacksIntoAPrivateCopy) {
    const std::string plain = "Tarnel-Win File" + std::string(3000, 'z');
    const std::string path = pntest::WriteFile("model.mdb", FamilyGzip(plain));
    const Stamp before = StampOf(path);
    std::string copy;
    // The result is 0 although a copy is made. Success shows in the copy's name being filled in,
    // so callers have to look at that and not at the return value.
    EXPECT_EQ(GfIsCompressedFile(path.c_str(), &copy), 0);
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(std::filesystem::path(copy).parent_path(), scratch);
    EXPECT_EQ(pntest::ReadBytes(copy), plain);
    EXPECT_EQ(GfCheckFile(copy.c_str()), 112);
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    // The mask drops the file type bits. What remains must be read and write for the owner and
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(StampOf(path), before);
    // A second check makes a second copy, never reusing a name.
    std::string again;
    // The first copy still exists at this point, so a reused name would show up as a clash.
    GfIsCompressedFile(path.c_str(), &again);
    EXPECT_NE(again, copy);
    std::filesystem::remove(copy);
    std::filesystem::remove(again);
    // Without a place for the copy nothing is unpacked.
    EXPECT_EQ(GfIsCompressedFile(path.c_str()), 0);
    // Both named copies are gone by now, so anything listed would come from the call without an
    // output string.
    EXPECT_TRUE(Listing(scratch).empty());
}

TEST_F(Compressed, OtherHeadersAndDamageMakeNoCopy) {
    // Each variant changes one thing in a stream that would otherwise unpack, so the row shows
    // that this alone prevents the copy.
    std::string withTime = FamilyGzip("data");
    withTime[4] = '\x11'; // a modification time
    std::string unixGzip = FamilyGzip("data");
    unixGzip[9] = '\x03';
    // Fourteen bytes are the intact ten-byte header and four bytes of deflate data. The header
    // passes, and the failure comes only while unpacking.
    std::string damaged = FamilyGzip(std::string(500, 'q')).substr(0, 14);
    const struct {
        const char* name;
        std::string bytes;
        // The expected return value: 1 for the packed signature alone, and even then no copy is
        // made.
        int result;
    } rows[] = {
        {"packed", "\x07\x05\0\x01\x01\0\x02\x01\x05\0payload"s, 1},
        {"packed_cut_short", "\x07\x05\0\x01"s, 0},
        {"gzip_with_time", withTime, 0},
        {"gzip_of_unix", unixGzip, 0},
        {"gzip_cut_short", "\x1F\x8B\x08\0\0"s, 0},
        {"gzip_damaged", damaged, 0},
    };
    for (const auto& r : rows) {
        const std::string path = pntest::WriteFile(std::string(r.name) + ".mdw", r.bytes);
        const Stamp before = StampOf(path);
        std::string copy;
        EXPECT_EQ(GfIsCompressedFile(path.c_str(), &copy), r.result) << r.name;
        EXPECT_TRUE(copy.empty()) << r.name;
        EXPECT_EQ(StampOf(path), before) << r.name;
    }
    // Looks at the folder itself, since a half-written copy could remain although no name was
    // returned.
    EXPECT_TRUE(Listing(scratch).empty());
}

TEST_F(Compressed, GzipOfTheGzipProgramIsNotTheFamilys) {
    DV_NEED_PEER(dvtest::HavePeer("gzip"), "gzip");
    const std::string plain = pntest::WriteFile("plain.txt", "11.0 drawing\n");
    // -n leaves name and time out of the header, so the time bytes are zero as in the family's
    // files and the system byte is what differs. -k keeps the source, and -f overwrites a .gz from
    // an earlier run.
    ASSERT_EQ(dvtest::RunPeer({"gzip", "-n", "-k", "-f", plain}).status, 0);
    std::string copy;
    EXPECT_EQ(GfIsCompressedFile((plain + ".gz").c_str(), &copy), 0);
    EXPECT_TRUE(copy.empty());
    // The text inside would give 700 by itself, so 0 shows that the sniffer doesn't look through
    // the compression.
    EXPECT_EQ(SniffUnchanged(plain + ".gz"), 0);
}

TEST(SymLib, KindsAndTheWarning) {
    pntest::TestModel t(false);
    const struct {
        const char* name;
        std::string bytes;
        int kind;
    } rows[] = {
        {"mdb", "TARNEL-WIN FILE"s, 3},
        {"old", "pEloRiAn sYmLiB\0\0\0\0\0"s, 2},
        {"old_other_case", "PELORIAN SYMLIB\0"s, 1},
        {"old_without_nul", "pEloRiAn sYmLiBx"s, 1},
        {"compound", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s, 1},
    };
    for (const auto& r : rows) {
        const std::string path = pntest::WriteFile(std::string(r.name) + ".sym", r.bytes);
        const Stamp before = StampOf(path);
        // The rows separate 2 from 1 by exact letter case and a NUL straight after the text, while
        // the text of kind 3 matches in capitals too.
        EXPECT_EQ(GfIsProperSymLib(path.c_str()), r.kind) << r.name;
        EXPECT_EQ(StampOf(path), before) << r.name;
    }
    // Has to come before the missing file is tried, so that the one message counted below can only
    // be from that call.
    EXPECT_TRUE(t.messages.shown.empty());
    const std::string missing = (pntest::TestFolder() / "none.sym").string();
    EXPECT_EQ(GfIsProperSymLib(missing.c_str()), 0);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_NE(t.messages.shown[0].find(missing), std::string::npos);
    EXPECT_EQ(gpDbSystem->CurModel(), &t.model);
}

// Files under a folder of the shared data, by path.
std::vector<std::filesystem::path> DataFiles(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    // With an error code a missing folder yields an empty list instead of an exception. The
    // callers therefore count the files they saw.
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator
             it(std::filesystem::path(DV_DATA_DIR) / folder, ec),
         end;
         !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

// Real files written by other programs, by folder: the kind each gives.
struct RealRow {
    const char* folder;
    // Compared exactly, with the dot and in this letter case; files with other extensions in the
    // folder are passed over.
    const char* extension;
    int code;
};

TEST(SniffRealFiles, EachFolderGivesItsKind) {
    const RealRow rows[] = {
        {"iges", ".iges", 300}, {"iges", ".igs", 300}, {"gerber", ".gbx", 500},
        {"step", ".step", 0},   {"step", ".stp", 0},   {"stl", ".stl", 0},
        {"sat", ".sat", 0},     {"dgn", ".dgn", 0},
    };
    int seen = 0;
    for (const RealRow& r : rows)
        for (const std::filesystem::path& file : DataFiles(r.folder)) {
            if (file.extension() != r.extension)
                continue;
            ++seen;
            EXPECT_EQ(SniffUnchanged(file.string()), r.code) << file;
        }
    // Guards against passing without having checked anything, as would happen if the data folders
    // were missing or empty.
    EXPECT_GT(seen, 20);
}

TEST(SniffRealFiles, VrmlGzipCarriesATimeAndIsNotUnpacked) {
    int seen = 0;
    for (const std::filesystem::path& file : DataFiles("vrml")) {
        if (file.extension() != ".gz" && file.extension() != ".wrz")
            continue;
        ++seen;
        const std::string path = file.string();
        const std::string rel = path;
        std::string copy;
        EXPECT_EQ(GfIsCompressedFile(path.c_str(), &copy), 0) << rel;
        EXPECT_TRUE(copy.empty()) << rel;
        // The code is ignored here; the call is made for its check that the file stays unchanged.
        SniffUnchanged(path);
    }
    EXPECT_GT(seen, 0);
}

TEST(SniffPeers, DxfOfEzdxfImagesOfImageMagickAndACompoundOfLibgsf) {
    const std::filesystem::path dir = pntest::TestFolder();
    // A compound document written by libgsf.
    const std::string ole = (dir / "doc.ole").string();
    {
        GError* err = nullptr;
        GsfOutput* out = gsf_output_stdio_new(ole.c_str(), &err);
        ASSERT_TRUE(out);
        GsfOutfile* root = gsf_outfile_msole_new(out);
        GsfOutput* child = gsf_outfile_new_child(root, "Contents", FALSE);
        gsf_output_write(child, 4, reinterpret_cast<const guint8*>("data"));
        gsf_output_close(child);
        // The child is closed before its root, and closing the root completes the compound
        // structure. Both must happen before the file is sniffed.
        gsf_output_close(GSF_OUTPUT(root));
        g_object_unref(child);
        g_object_unref(root);
        g_object_unref(out);
    }
    EXPECT_EQ(SniffUnchanged(ole), 99);

    // The two tools are looked up separately, so the absence of one drops only its own part of the
    // test.
    const bool haveEzdxf = dvtest::PeerAtHand(dvtest::HavePythonModule("ezdxf"), "ezdxf");
    const bool haveMagick = dvtest::PeerAtHand(dvtest::HavePeer("convert"), "ImageMagick");
    if (haveEzdxf)
        for (const char* version : {"R12", "R2000", "R2018"}) {
            const std::string dxf = (dir / (std::string(version) + ".dxf")).string();
            // The output path goes in as an argument and not into the script text, so it needs no
            // Python quoting.
            const std::string script = "import ezdxf,sys\nd=ezdxf.new('" + std::string(version) +
                                       "')\nd.modelspace().add_line((0,0),(1,1))\n"
                                       "d.saveas(sys.argv[1])\n";
            ASSERT_EQ(dvtest::RunPeer({"/usr/bin/python3", "-c", script, dxf}).status, 0);
            // The header's first line is a SECTION line, before the release.
            EXPECT_EQ(SniffUnchanged(dxf), 221) << version;
        }
    if (haveMagick)
        for (const auto& [ext, code] : {std::pair{"tif", 910}, {"bmp", 920}}) {
            const std::string image = (dir / (std::string("red.") + ext)).string();
            // ImageMagick picks the format from the extension of the output name, so one command
            // line serves both.
            ASSERT_EQ(dvtest::RunPeer({"convert", "-size", "4x4", "xc:red", image}).status, 0);
            EXPECT_EQ(SniffUnchanged(image), code) << ext;
        }
}

TEST(ExistFileName, SearchOrder) {
    const std::filesystem::path dir = pntest::TestFolder();
    std::filesystem::create_directories(dir / "models");
    const std::string beside = (dir / "models" / "part.mdw").string();
    std::ofstream(beside) << "x";
    // Stored with Windows folders: found beside the model that refers to it.
    std::string name = "C:\\a\\b\\part.mdw";
    // The first argument is the referring model, whose folder is searched; the second is both the
    // stored name and the result.
    GfGetExistFileName((dir / "models" / "top.mdw").string(), name);
    EXPECT_EQ(name, beside);
    // An existing file stays as it is.
    std::string kept = beside;
    // The model's folder doesn't exist here, so the name can only survive because the file itself
    // was found.
    GfGetExistFileName("/nowhere/top.mdw", kept);
    EXPECT_EQ(kept, beside);
    // Found nowhere: unchanged.
    std::string lost = "C:\\a\\lost.mdw";
    GfGetExistFileName((dir / "models" / "top.mdw").string(), lost);
    EXPECT_EQ(lost, "C:\\a\\lost.mdw");
    // A folder is not a file.
    std::string folder = (dir / "models").string();
    // Its last part names something that does exist beside the model, but as a folder, so a plain
    // existence test would wrongly accept it.
    std::string asFile = "x/models";
    GfGetExistFileName(dir.string() + "/top.mdw", asFile);
    EXPECT_EQ(asFile, "x/models");
}

// The least a host document needs for a model to count as open in the test below; changes of the
// modified flag are dropped.
struct OpenDocument : PnHostDocument {
    void SetModifiedFlag(bool) override {}
};

TEST(TmpFileName, OnlyOpenModelsGetACopy) {
    const std::string path = pntest::WriteFile("open.mdw", "compound bytes");
    std::string tmp = "untouched";
    EXPECT_EQ(GfGetTmpFileName(path, tmp), 0);
    // For a file that isn't open the result is the original path. A caller may delete the returned
    // file only when the answer was 1.
    EXPECT_EQ(tmp, path);

    PnDbModel* saved = gpDbSystem->CurModel();
    auto* open = new PnDbModel;
    // The new model is current only while it is initialised. The earlier one is put back before
    // the model is added, so the lookup has to find it by its path and not as the current model.
    gpDbSystem->SetCurModel(open);
    open->InitModel(0, 1);
    gpDbSystem->SetCurModel(saved);
    ASSERT_EQ(gpDbSystem->AddModel(open), 1);
    OpenDocument doc;
    open->SetDocument(&doc);
    open->SetPathName(path);
    tmp = "untouched";
    EXPECT_EQ(GfGetTmpFileName(path, tmp), 1);
    EXPECT_NE(tmp, path);
    EXPECT_EQ(pntest::ReadBytes(tmp), "compound bytes");
    std::filesystem::remove(tmp);
    // The copy cannot be made: the name is left as it was.
    std::filesystem::remove(path);
    tmp = "untouched";
    // Differs from the first 0 above: there the name was set to the path, here it isn't touched.
    EXPECT_EQ(GfGetTmpFileName(path, tmp), 0);
    EXPECT_EQ(tmp, "untouched");
    // The document lives on this test's stack, so the model must let go of it before being
    // deleted.
    open->SetDocument(nullptr);
    gpDbSystem->DeleteModel(open);
    gpDbSystem->SetCurModel(saved);
}

TEST(Swap, BytesReverseInPlace) {
    char d[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    GfSwapDouble(d);
    EXPECT_EQ(std::string(d, 8), "\x08\x07\x06\x05\x04\x03\x02\x01"s);
    // The first four bytes are now 8 7 6 5 and turn into 5 6 7 8. Treating a long as eight bytes
    // would give 1 2 3 4 here instead.
    GfSwapLong(d);
    EXPECT_EQ(std::string(d, 4), "\x05\x06\x07\x08"s);
    // Bytes 6 and 7 still hold 2 1 from the first swap, as the four-byte swap ended at byte 3, and
    // become 1 2.
    GfSwapShort(d + 6);
    EXPECT_EQ(std::string(d + 6, 2), "\x01\x02"s);
}

} // namespace
