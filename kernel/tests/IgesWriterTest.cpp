/*
 * Exports small models to IGES, takes the written file apart again and checks both its
 * fixed-column form and its contents. ReadIges sorts the 80-column lines by their section letter,
 * cross-checks sequence numbers, counts and pointers, and hands the joined global text to
 * ParseGlobal. Breaches are collected as text in `faults` rather than stopping the parse, and the
 * fixture's Export expects that list to be empty, so tests that go through it check the form as
 * well. The remaining tests call the matrix and string helpers directly, or make an export fail
 * and look at what is left on disk.
 */
#include "corvane/VgIgesWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcGroup.h"
#include "corvane/VcModel.h"
#include "dvtestkit/OcctPeer.h"
#include "dvtestkit/PeerProgram.h"
#include "WriterEntities.h"
#include "WriterTestSupport.h"

namespace {

// An IGES file taken apart by sections, with every breach of the fixed
// form's column and count rules noted in `faults`.
struct IgesEntry {
    int type = 0;
    int param = 0;
    // Kept as text because the leading zeros of the eight digits matter in the comparisons.
    std::string status;
    // The sequence number of the entity's first directory line. It is the key into IgesFile::data
    // and the number that parameter lines and groups use to point at the entity.
    int seq = 0;
    int colour = 0;
    int lineCount = 0;
    int form = 0;
    std::string label;
};

struct IgesFile {
    std::vector<std::string> start;
    // The raw 72-column lines, padding included; `globals` holds the values parsed from them.
    std::vector<std::string> global;
    std::vector<IgesEntry> entries;
    std::map<int, std::string> data; // an entity's parameter text by its directory number
    std::string terminate;
    std::vector<std::string> faults;
    std::vector<std::string> globals; // the global parameters, delimiters removed
};

// `from` counts from 0. atoi skips the leading blanks of a right-aligned number and gives 0 for a
// blank field. substr throws when `from` lies past the end, so callers pass lines already known to
// be 80 columns long.
int Field(const std::string& line, size_t from, size_t width) {
    return std::atoi(line.substr(from, width).c_str());
}

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first);
}

// Splits the global text into values. A string is written as its length, an H and then that many
// characters, so it can itself contain a delimiter: "1H,,1H;,4HIGES," yields ",", ";" and "IGES".
// Splitting at commas alone would break on the first two parameters.
std::vector<std::string> ParseGlobal(const std::string& text, std::vector<std::string>& faults) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        std::string value;
        size_t h = i;
        while (h < text.size() && std::isdigit(static_cast<unsigned char>(text[h])))
            ++h;
        // A run of digits is a string length only when an H follows it directly. A plain number
        // such as "32," falls to the other branch and is read up to the next delimiter.
        if (h > i && h < text.size() && text[h] == 'H') {
            size_t n = std::stoul(text.substr(i, h - i));
            value = text.substr(h + 1, n);
            i = h + 1 + n;
        } else {
            size_t end = text.find_first_of(",;", i);
            value = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? text.size() : end;
        }
        out.push_back(value);
        // Reached when no delimiter follows the value, or when a string's length runs past the
        // text. Stopping here also keeps the read of text[i] below in range.
        if (i >= text.size()) {
            faults.push_back("global section does not end with ';'");
            break;
        }
        char delimiter = text[i++];
        if (delimiter == ';')
            break;
        if (delimiter != ',')
            faults.push_back("bad delimiter after global parameter " + std::to_string(out.size()));
    }
    // After the closing ';' the index must stand exactly at the end; anything further along means
    // that the section was ended too early.
    if (i != text.size())
        faults.push_back("text after the global section's end");
    return out;
}

// Works in two passes: the first sorts the lines by section, the second matches directory pairs
// with parameter lines. The second has to wait, since the parameter lines come after the directory
// lines that describe them.
IgesFile ReadIges(const std::string& text) {
    IgesFile f;
    std::map<char, int> counts;
    const std::string order = "SGDPT";
    size_t section = 0;
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> dirLines;
    std::vector<std::pair<std::string, int>> paramLines;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline has removed the line end, so 80 is the bare width. A line of another length is
        // not counted in its section, so the sequence numbers after it are reported as well.
        if (line.size() != 80) {
            f.faults.push_back("line " + std::to_string(lineNo) + " is not 80 columns");
            continue;
        }
        char letter = line[72];
        // `section` only moves forward: a repeated letter is fine, while an earlier or unknown one
        // is a fault and leaves the position as it was.
        size_t at = order.find(letter);
        if (at == std::string::npos || at < section)
            f.faults.push_back("line " + std::to_string(lineNo) + " out of section order");
        else
            section = at;
        // Each section numbers its lines from 1, hence one counter per letter.
        int seq = Field(line, 73, 7);
        if (seq != ++counts[letter])
            f.faults.push_back("line " + std::to_string(lineNo) + " has sequence " +
                               std::to_string(seq));
        switch (letter) {
        case 'S':
            f.start.push_back(Trimmed(line.substr(0, 72)));
            break;
        case 'G':
            f.global.push_back(line.substr(0, 72));
            break;
        case 'D':
            dirLines.push_back(line);
            break;
        case 'P':
            // Columns 0 to 63 hold data and the next eight the directory number of the owning
            // entity. The two are split here so that the pointer never gets into the parameter
            // text.
            paramLines.push_back({line.substr(0, 64), Field(line, 64, 8)});
            break;
        case 'T':
            f.terminate = line;
            break;
        }
    }
    if (!text.empty() && text.back() != '\n')
        f.faults.push_back("the last line has no line end");
    // The terminate line repeats a letter and a seven-digit count for each section, as in "S
    // 3G      4", so the counts start at columns 1, 9, 17 and 25.
    if (f.terminate.empty())
        f.faults.push_back("no terminate line");
    else if (Field(f.terminate, 1, 7) != counts['S'] || Field(f.terminate, 9, 7) != counts['G'] ||
             Field(f.terminate, 17, 7) != counts['D'] || Field(f.terminate, 25, 7) != counts['P'])
        f.faults.push_back("terminate counts differ from the sections");
    if (dirLines.size() % 2)
        f.faults.push_back("odd number of directory lines");

    // Parameter lines by the entity they belong to, in order.
    std::map<int, std::vector<int>> linesOf;
    for (size_t i = 0; i < paramLines.size(); ++i) {
        // The index plus 1 is the line's number within the parameter section, which is what a
        // directory entry's parameter pointer refers to.
        linesOf[paramLines[i].second].push_back(static_cast<int>(i) + 1);
        f.data[paramLines[i].second] += Trimmed(paramLines[i].first);
    }
    // Each entity has two directory lines of eight-column fields. The bound i + 1 leaves out an
    // unpaired last line, which has already been reported.
    for (size_t i = 0; i + 1 < dirLines.size(); i += 2) {
        const std::string& a = dirLines[i];
        const std::string& b = dirLines[i + 1];
        IgesEntry e;
        e.type = Field(a, 0, 8);
        e.param = Field(a, 8, 8);
        e.status = a.substr(64, 8);
        e.seq = Field(a, 73, 7);
        e.colour = Field(b, 16, 8);
        e.lineCount = Field(b, 24, 8);
        e.form = Field(b, 32, 8);
        e.label = Trimmed(b.substr(56, 8));
        if (Field(b, 0, 8) != e.type)
            f.faults.push_back("directory pair " + std::to_string(e.seq) + " names two types");
        const std::vector<int>& own = linesOf[e.seq];
        if (own.empty() || own.front() != e.param || static_cast<int>(own.size()) != e.lineCount ||
            own.back() - own.front() + 1 != e.lineCount)
            f.faults.push_back("parameter lines of entity " + std::to_string(e.seq) +
                               " do not match its directory entry");
        std::string& d = f.data[e.seq];
        if (d.empty() || d.back() != ';')
            f.faults.push_back("parameter data of entity " + std::to_string(e.seq) +
                               " does not end with ';'");
        f.entries.push_back(e);
    }
    // Entities are named by the first line of their pair, so a valid pointer is odd and no larger
    // than the number of directory lines. This catches parameter lines that no directory entry
    // claims.
    for (const auto& [pointer, lines] : linesOf)
        if (pointer % 2 == 0 || pointer > static_cast<int>(dirLines.size()))
            f.faults.push_back("parameter back pointer " + std::to_string(pointer));

    std::string all;
    for (const std::string& g : f.global) {
        if (Trimmed(g).size() > 70)
            f.faults.push_back("global line longer than 70 columns");
        std::string t = g;
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        // The padding is dropped before joining, so a parameter that runs over a line end is read
        // as one value.
        all += t;
    }
    f.globals = ParseGlobal(all, f.faults);
    return f;
}

class IgesWriter : public kt::WriterTest {
protected:
    // The path is copied into a writable, null-terminated buffer because ExportToIges takes a
    // non-const pointer. The checks are EXPECTs, so a test still gets the parsed file after a
    // fault and can report more about it.
    IgesFile Export(VcModel& model, const std::string& path) {
        std::vector<char> p(path.begin(), path.end());
        p.push_back('\0');
        EXPECT_EQ(model.ExportToIges(p.data()), 0);
        IgesFile f = ReadIges(kt::ReadFile(path));
        EXPECT_TRUE(f.faults.empty()) << ::testing::PrintToString(f.faults);
        return f;
    }
    // Lines along the box edges, two arcs, and a group of a line and an arc.
    static void FillModel(VcModel& model) {
        auto* doc = AddDocument(model, "/data/part.igs");
        // The order of adding matters, since tests find entities by position: the first four get
        // directory numbers 1, 3, 5 and 7, the two group members 9 and 11, and the group 13. The
        // 100 in this line is also the largest coordinate that the global section is expected to
        // state.
        doc->AddEntity(new kt::TestLine({0, 0, 0}, {100, 0, 0}));
        doc->AddEntity(new kt::TestLine({100, 0, 0}, {100, 50, 5}));
        doc->AddEntity(new kt::TestArc({50, 50, 0}, 20, 0, 180));
        doc->AddEntity(new kt::TestArc({-10, 20, 2}, 5, 90, 360));
        auto* group = new VcGroup;
        group->AddTail(new kt::TestLine({0, 0, -7}, {0, 80, -7}));
        group->AddTail(new kt::TestArc({0, 80, -7}, 10, 270, 90));
        doc->AddEntity(group);
        Settle(model);
    }
};

TEST_F(IgesWriter, EmptyModelWritesTheFrameOnly) {
    VcModel model;
    IgesFile f = Export(model, Path("empty.igs"));
    ASSERT_EQ(f.start.size(), 3u);
    EXPECT_EQ(f.start[0], "");
    EXPECT_EQ(f.start[1], "**  IGES FILE generated by Dravelin System **");
    EXPECT_EQ(f.start[2], "");
    EXPECT_TRUE(f.entries.empty());
    ASSERT_EQ(f.globals.size(), 25u);
    EXPECT_EQ(f.globals[19], "0.0") << "no coordinate: the largest is none";
    EXPECT_EQ(f.terminate.substr(0, 32),
              "S      3G      " + std::to_string(f.global.size()) + "D      0P      0");
    EXPECT_EQ(f.terminate.substr(72), "T      1");
}

TEST_F(IgesWriter, GlobalSectionHoldsTheTwentyFiveParameters) {
    VcModel model;
    FillModel(model);
    const std::string path = Path("g.igs");
    ASSERT_LE(path.size(), 255u);
    IgesFile f = Export(model, path);
    ASSERT_EQ(f.globals.size(), 25u);
    // The indexes count from 0, while the failure message counts from 1. Parameters 3, 17 and 24
    // depend on the path or the clock and are checked separately below; 24 is compared with 17.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, ","},           {1, ";"},      {2, "IGES"},   {4, "Dravelin4.0"}, {5, "IGES 5.2"},
        {6, "32"},          {7, "38"},     {8, "9"},      {9, "308"},         {10, "15"},
        {11, "Pemvish3.3"}, {12, "1.0"},   {13, "2"},     {14, "MM"},         {15, "1"},
        {16, "0.0"},        {18, "0.001"}, {19, "100.0"}, {20, "NONE"},       {21, "Corlenz KVT"},
        {22, "10"},         {23, "0"},
    };
    for (const auto& [i, text] : expected)
        EXPECT_EQ(f.globals[i], text) << "parameter " << i + 1;
    EXPECT_EQ(f.globals[3], path.size() > 40 ? "longnamefile.igs" : path);
    // YYMMDD.HHNNSS, the same stamp for the file and the model.
    ASSERT_EQ(f.globals[17].size(), 13u);
    EXPECT_EQ(f.globals[17][6], '.');
    EXPECT_EQ(f.globals[24], f.globals[17]);
}

TEST_F(IgesWriter, FileNameParameterByPathLength) {
    dvp::CurrentDirectoryGuard keep;
    // Working inside the test's folder allows a relative path, so its length can be set exactly to
    // either side of the 40-character limit. The four characters taken off are those of ".igs".
    ASSERT_TRUE(dvp::ChangeDirectory(dir_.string()));
    for (size_t length : {40u, 41u}) {
        std::string path = std::string(length - 4, 'n') + ".igs";
        VcModel model;
        IgesFile f = Export(model, path);
        ASSERT_EQ(f.globals.size(), 25u);
        EXPECT_EQ(f.globals[3], length == 40 ? path : "longnamefile.igs");
        std::string joined;
        for (const std::string& g : f.global)
            joined += Trimmed(g);
        // Looks at the raw text, because ParseGlobal drops the length prefix: 40 for the full
        // path, 16 for the substitute name. The lines are joined first so that a name broken
        // across two of them is still found.
        EXPECT_NE(joined.find(length == 40 ? "40H" + path + "," : "16Hlongnamefile.igs,"),
                  std::string::npos);
    }
}

TEST_F(IgesWriter, EntitiesAndAGroupPassTheFormRules) {
    VcModel model;
    FillModel(model);
    IgesFile f = Export(model, Path("model.igs"));
    std::vector<int> types;
    for (const IgesEntry& e : f.entries)
        types.push_back(e.type);
    // The group's record follows its members, so their directory numbers are already known when it
    // points at them.
    EXPECT_EQ(types, (std::vector<int>{110, 110, 100, 100, 110, 100, 402}));
    // Group members depend on the group; the group itself stands alone.
    EXPECT_EQ(f.entries[4].status, "00010000");
    EXPECT_EQ(f.entries[5].status, "00010000");
    EXPECT_EQ(f.entries[6].status, "00000000");
    EXPECT_EQ(f.entries[6].form, 7);
    // Type 402, two members, then their directory numbers: entries 4 and 5 are at 2 * 4 + 1 = 9
    // and 2 * 5 + 1 = 11.
    EXPECT_EQ(f.data[f.entries[6].seq], "402,2,9,11;");
    // This text is 78 characters long, more than one 64-column line holds, so the check also
    // covers the joining of continued lines.
    EXPECT_EQ(f.data[1], "110,0.000000000,0.000000000,0.000000000,100.000000000,0.000000000,"
                         "0.000000000;");
}

TEST_F(IgesWriter, GroupsAsMembersOnlyWhenTheSettingIsOff) {
    vgGVariable.igesWriteGroup = 0;
    VcModel model;
    FillModel(model);
    IgesFile f = Export(model, Path("flat.igs"));
    // Four single entities and the two members of the group. With no group record to depend on,
    // the members carry the same status as the rest.
    ASSERT_EQ(f.entries.size(), 6u);
    for (const IgesEntry& e : f.entries) {
        EXPECT_NE(e.type, 402);
        EXPECT_EQ(e.status, "00000000");
    }
}

TEST_F(IgesWriter, HiddenEntitiesAreNotWritten) {
    VcModel model;
    auto* doc = AddDocument(model, "/data/a.igs");
    doc->AddEntity(new kt::TestLine({0, 0, 0}, {1, 1, 1}));
    auto* hidden = new kt::TestLine({5, 5, 5}, {6, 6, 6});
    hidden->visible = 0;
    doc->AddEntity(hidden);
    Settle(model);
    IgesFile f = Export(model, Path("hidden.igs"));
    EXPECT_EQ(f.entries.size(), 1u);
}

// The peer finds every entity we wrote, and the same box.
TEST_F(IgesWriter, OpenCascadeReadsTheModelBack) {
    DV_NEED_PEER(!dvtest::OcctPeerPath().empty(), "occt-peer (Open CASCADE)");
    VcModel model;
    FillModel(model);
    const std::string path = Path("peer.igs");
    IgesFile f;
    {
        // The comma locale lasts for this block only. Export also parses the file inside it, which
        // does no harm because the parser reads whole numbers only.
        kt::CommaLocale comma; // as a German user's program writes it
        f = Export(model, path);
    }

    const dvtest::OcctPeerReport r = dvtest::RunOcctPeer(path);
    ASSERT_TRUE(r.ran);
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.entities, static_cast<int>(f.entries.size())) << r.text;
    ASSERT_TRUE(r.hasBox) << r.text;
    const double* box = r.box;
    VcMinMax ours;
    model.GetMBox(&ours);
    const double expected[6] = {ours.min.x, ours.min.y, ours.min.z,
                                ours.max.x, ours.max.y, ours.max.z};
    // The tolerance grows with the box diagonal: a diagonal of 150 allows a difference of 0.00015
    // in each coordinate.
    const double size = (ours.max - ours.min).GetLength();
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(box[i], expected[i], 1e-6 * size) << "coordinate " << i << ": " << r.text;
}

// A comma for the decimal mark would split every real in two parameters.
TEST_F(IgesWriter, WrittenTheSameUnderACommaLocale) {
    VcModel model;
    FillModel(model);
    auto* doc = AddDocument(model, "/data/fractions.igs");
    doc->AddEntity(new kt::TestLine({0.125, -3.5, 1e-4}, {123.456789, 0.5, 2.75}));
    Settle(model);
    Export(model, Path("c.igs"));
    const std::string plain = kt::ReadFile(Path("c.igs"));
    std::string comma;
    {
        kt::CommaLocale locale;
        // Without the comma locale both files would be written under the same rules and their
        // comparison would prove nothing, so the test stops here.
        ASSERT_TRUE(locale.Active());
        std::string path = Path("comma.igs");
        ASSERT_EQ(model.ExportToIges(path.data()), 0);
        comma = kt::ReadFile(path);
    }
    // Both files are parsed after the locale is restored, so only the writing differs between
    // them.
    IgesFile a = ReadIges(plain), b = ReadIges(comma);
    EXPECT_TRUE(b.faults.empty()) << ::testing::PrintToString(b.faults);
    ASSERT_EQ(a.globals.size(), b.globals.size());
    for (size_t i = 0; i < a.globals.size(); ++i) {
        if (i != 17 && i != 24) { // the time stamps
            EXPECT_EQ(a.globals[i], b.globals[i]) << "parameter " << i + 1;
        }
    }
    EXPECT_EQ(a.data, b.data);
    // ReadIges keys the texts by directory number, so equal sizes mean that there is one text for
    // each entity and none left over.
    EXPECT_EQ(b.data.size(), a.entries.size());
}

TEST_F(IgesWriter, MatrixRecordLayout) {
    VcTMat m;
    // The matrix is set row by row with the translation 10, 11, 12 in its last row, but the record
    // runs down the columns: its first line is 1, 4, 7, 10. Each record line thus ends with one
    // translation component.
    m.Set(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1);
    FILE* dir = std::tmpfile();
    FILE* par = std::tmpfile();
    uint32_t d = 5, p = 9;
    // The return value is the directory number that the record got, 5. Both counters move on to
    // the next free number: two directory lines take d from 5 to 7, three parameter lines take p
    // from 9 to 12.
    EXPECT_EQ(VgIgesWriteTMat(dir, par, m, d, p), 5u);
    EXPECT_EQ(d, 7u);
    EXPECT_EQ(p, 12u);
    // Rewinds, reads and closes the file, so it can be used once per file. The character is held
    // in an int so that EOF stays distinct from every byte value.
    auto text = [](FILE* f) {
        std::rewind(f);
        std::string s;
        for (int c; (c = std::fgetc(f)) != EOF;)
            s += static_cast<char>(c);
        std::fclose(f);
        return s;
    };
    EXPECT_EQ(text(dir),
              "     124       9       0       0       0       0       0       000000000D      5\n"
              "     124       0       0       3       0                T_MATRIX       0D      6\n");
    auto line = [](const std::string& data, int seq) {
        char text[96];
        std::snprintf(text, sizeof text, "%-64s%8dP%7d\n", data.c_str(), 5, seq);
        return std::string(text);
    };
    EXPECT_EQ(text(par), line("124,1.000000000,4.000000000,7.000000000,10.000000000,", 9) +
                             line("2.000000000,5.000000000,8.000000000,11.000000000,", 10) +
                             line("3.000000000,6.000000000,9.000000000,12.000000000;", 11));
}

// Values too wide for one 64-column line continue on the next instead of
// running into the pointer columns.
TEST_F(IgesWriter, WideMatrixRowsStayInsideTheirColumns) {
    VcTMat m;
    m.Translate(123456789012.5, -987654321098.25, 5e20);
    // The first row can't fit on one line: "124," takes 4 columns, -1.000000000E+300 and its comma
    // 18, the first offset 23, and the two terms between them at least 12 each, 69 in all against
    // 64.
    m.m[0] = -1e300;
    FILE* dir = std::tmpfile();
    FILE* par = std::tmpfile();
    uint32_t d = 1, p = 1;
    VgIgesWriteTMat(dir, par, m, d, p);
    std::rewind(par);
    char line[200];
    int lines = 0;
    std::string data;
    while (std::fgets(line, sizeof line, par)) {
        // 80 columns and the line end. A value that ran over into the pointer columns would make
        // the line longer or shift the fields checked next.
        ASSERT_EQ(std::strlen(line), 81u) << line;
        EXPECT_EQ(std::string(line + 64, 16),
                  "       1P" + std::string(6, ' ') + std::to_string(++lines));
        data += Trimmed(std::string(line, 64));
    }
    EXPECT_GT(lines, 3);
    EXPECT_EQ(p, static_cast<uint32_t>(lines) + 1);
    EXPECT_NE(data.find("123456789012.500000000,"), std::string::npos);
    EXPECT_NE(data.find("E+300"), std::string::npos);
    std::rewind(dir);
    ASSERT_TRUE(std::fgets(line, sizeof line, dir));
    // The second read replaces the first on purpose: the line count is in the second directory
    // line, at columns 24 to 31.
    ASSERT_TRUE(std::fgets(line, sizeof line, dir));
    EXPECT_EQ(std::atoi(std::string(line + 24, 8).c_str()), lines);
    std::fclose(dir);
    std::fclose(par);
}

TEST_F(IgesWriter, IgesStringsAreBounded) {
    struct Case {
        const char* text;
        size_t size;
        short result;
        const char* after;
    };
    // The size must cover the prefix, the text and the closing null. "NONE" needs 2 + 4 + 1 = 7,
    // so 7 works and 6 is refused; ten digits need a three-character prefix and so 14, more than
    // the 12 given. A refusal returns 1 and leaves the text unchanged.
    const Case cases[] = {
        {"NONE", 16, 0, "4HNONE"},
        {"", 4, 0, "0H"},
        {"NONE", 7, 0, "4HNONE"},
        {"NONE", 6, 1, "NONE"},
        {"0123456789", 12, 1, "0123456789"},
    };
    for (const Case& c : cases) {
        // The real buffer is larger than every size passed, so a case tests the stated limit
        // without risking an actual overrun.
        char buffer[32] = {};
        std::strcpy(buffer, c.text);
        EXPECT_EQ(VgMakeIgesString(buffer, c.size), c.result) << c.text;
        EXPECT_STREQ(buffer, c.after);
    }
    EXPECT_EQ(VgMakeIgesString(nullptr, 10), 1);
}

TEST_F(IgesWriter, UncreatableFileGives62706AndNothing) {
    VcModel model;
    FillModel(model);
    std::string path = Path("missing-folder/out.igs");
    EXPECT_EQ(model.ExportToIges(path.data()), 62706);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing-folder"));
}

// A write that fails half-way leaves the earlier file as it was, and no
// temporary file beside it.
TEST_F(IgesWriter, FailedWriteKeepsTheEarlierFile) {
    VcModel model;
    FillModel(model);
    // A folder of its own lets the listing at the end show exactly what the export left behind.
    std::filesystem::create_directories(dir_ / "out");
    const std::string path = Path("out/model.igs");
    kt::WriteFile(path, "earlier");
    unsigned short result;
    {
        // At 81 bytes a line, the 14 directory lines of the model's seven entities alone take 1134
        // bytes, so the export can't be completed within 1024. The block ends the limit before the
        // results are checked.
        kt::FileSizeLimit limit(1024);
        result = model.ExportToIges(const_cast<char*>(path.c_str()));
    }
    EXPECT_EQ(result, 62706);
    EXPECT_EQ(kt::ReadFile(path), "earlier");
    EXPECT_EQ(kt::Names(dir_ / "out"), std::vector<std::string>{"model.igs"});
}

// A Pro/ENGINEER model is written by its plug-in, which writes no
// assembly (and nothing without its kit): nothing is left at the target.
TEST_F(IgesWriter, ProEngineerModelThatItsPluginDoesNotWriteGives62706) {
    VcModel model;
    model.fileType = 88;
    std::snprintf(model.path, sizeof model.path, "%s", Path("asm.asm").c_str());
    kt::WriteFile(model.path, "ASSEMBLY\n");
    std::string out = Path("asm.igs");
    EXPECT_EQ(model.ExportToIges(out.data()), 62706);
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
