// Dimensions written to IGES: the records of one dimension (notes first in
// the text's colour, then lines and arcs in the entity's), and a drawing of
// every kind through the test host's save, read back by Open CASCADE: the
// same notes, lines and arcs where the viewer shows them.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcPoint3D.h"
#include "corvane/VgGeom2D.h"
#include "flatwork/FwDimText.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcDimEH.h"
#include "flatwork/VcText.h"
#include "DimTestSupport.h"
#include "dims/DimTable.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/HostRun.h"
#include "dvtestkit/IgesRecord.h"
#include "dvtestkit/OcctPeer.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/TraceCapture.h"

namespace fs = std::filesystem;

namespace {

using dimtest::P;

// One entity of a record: its type, status and colour from the directory
// lines, its parameters from the parameter lines.
struct Entry {
    int type = 0;
    std::string status;
    int colour = 0;
    std::vector<double> numbers; // the leading numeric parameters
};

int Field(const std::string& line, int index) {
    return std::atoi(line.substr(size_t(8 * index), 8).c_str());
}

std::vector<Entry> Entries(const dvtest::IgesRecord& r) {
    std::vector<Entry> out;
    for (size_t i = 0; i + 1 < r.dir.size(); i += 2) {
        Entry e;
        e.type = Field(r.dir[i], 0);
        e.status = r.dir[i].substr(64, 8);
        e.colour = Field(r.dir[i + 1], 2);
        const int first = Field(r.dir[i], 1), lines = Field(r.dir[i + 1], 3);
        const int param0 = std::atoi(r.param.empty() ? "0" : r.param[0].substr(73).c_str());
        std::string data;
        for (int k = 0; k < lines; ++k)
            data += r.param[size_t(first - param0 + k)].substr(0, 64);
        std::istringstream in(data);
        std::string value;
        while (std::getline(in, value, ',')) {
            double v;
            const auto at = value.find_first_not_of(' ');
            if (at == std::string::npos)
                break;
            const auto [end, ec] =
                std::from_chars(value.data() + at, value.data() + value.size(), v);
            if (ec != std::errc())
                break;
            e.numbers.push_back(v);
        }
        out.push_back(e);
    }
    return out;
}

std::vector<int> Types(const std::vector<Entry>& entries) {
    std::vector<int> t;
    for (const Entry& e : entries)
        t.push_back(e.type);
    return t;
}

std::vector<int> Expected(int notes, int lines, int arcs) {
    std::vector<int> t(size_t(notes), 212);
    t.insert(t.end(), size_t(lines), 110);
    t.insert(t.end(), size_t(arcs), 100);
    return t;
}

struct Linear {
    _ARROW arrow{1, 1, 0, 0, 3.0};
    _D_SINGLE_ATTR attr{1, 2, 1, 0, 0, 1, 1};
    _D_SINGLE data{P(0, 0), P(100, 0), P(50, 20), 0, P(1, 0), 100, 1, &attr};
};

_DTEXT* Text(_D_BUFFER b, int flags, short colour = 1) {
    _D_T_VALUE v = VcDimEH::m_Gdtv;
    v.flags = flags;
    v.colorId = colour;
    v.height = 5;
    VcPoint2D rel[4];
    double w, h;
    VgFindBoxPts(P(1, 0), flags, 201, b, v.widthFactor, v.height, 0, 1, &VcDimEH::m_Gdtr, &w, &h,
                 rel, &v);
    for (int i = 0; i < 4; ++i)
        v.corners[i] = P(50, 20) + rel[i];
    return VgMakeTextAttribute(P(50, 20), 0, &b, &v, &VcDimEH::m_Gdtr, 1);
}

FW_DIM_LIST Work(VcDim& d) {
    FW_DIM_LIST l;
    d.EnqDimLineArc(&l.nLines, &l.nArcs, l.lines, l.arcs);
    return l;
}

// The text pieces that show something: an empty one has no note.
std::vector<VS_TEXT> Shown(const VcDim& d) {
    VS_TEXT texts[VD_DIM_MAX_PIECES + 1];
    int count = 0;
    d.EnqDimText(&count, texts);
    std::vector<VS_TEXT> out;
    for (int i = 0; i < count; ++i)
        if (texts[i].text.GetLength() > 0)
            out.push_back(texts[i]);
    return out;
}

TEST(DimensionIges, NotesThenLinesInTheirColours) {
    struct Case {
        const char* what;
        _D_BUFFER buffer;
        int flags;
        int notes;
    };
    const std::vector<Case> cases = {
        {"value only", {"100", "", "", "", ""}, 0, 1},
        {"prefix, value and deviations", {"100", "+0.1", "-0.05", "2x", ""}, 9, 4},
        {"plus-minus and suffix", {"25", "`0.1", "", "", "mm"}, 6, 3},
        // An empty suffix keeps its place in the layout but has nothing to
        // write.
        {"an empty suffix", {"100", "", "", "", ""}, 2, 1},
    };
    for (const Case& c : cases) {
        Linear r;
        VcDimSin d(&r.arrow, Text(c.buffer, c.flags, 4), &r.data, 201);
        d.SetAttrib(0, 0.0, 0x0000FF);
        const dvtest::IgesRecord rec = dvtest::CaptureIges(d, 11, 5, "00000000");
        EXPECT_EQ(rec.result, 0u) << c.what;
        const std::vector<Entry> e = Entries(rec);
        const int lines = Work(d).nLines;
        EXPECT_EQ(Types(e), Expected(c.notes, lines, 0)) << c.what;
        EXPECT_EQ(rec.nextDir, 11u + 2u * e.size()) << c.what;
        for (const Entry& x : e) {
            // Notes in blue, the text's colour; lines in the entity's red.
            EXPECT_EQ(x.colour, x.type == 212 ? 4 : 2) << c.what;
            EXPECT_EQ(x.status, x.type == 212 ? "00000100" : "00000000") << c.what;
        }
    }
}

TEST(DimensionIges, NoteHeightsInModelUnitsAfterAMove) {
    Linear r;
    VcDimSin d(&r.arrow, Text({"100", "+0.1", "-0.05", "", ""}, 8), &r.data, 201);
    double twice[3][3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 1}};
    d.Move(twice);
    const std::vector<Entry> e = Entries(dvtest::CaptureIges(d, 1, 1));
    ASSERT_GE(e.size(), 3u);
    // 212, the string count, then the first string's characters, width and
    // height: the value 10 high, the deviations 6.
    for (int i = 0; i < 3; ++i) {
        ASSERT_GE(e[size_t(i)].numbers.size(), 5u);
        EXPECT_EQ(e[size_t(i)].numbers[0], 212);
        EXPECT_NEAR(e[size_t(i)].numbers[4], i == 0 ? 10.0 : 6.0, 1e-12) << i;
    }
}

// The six kinds whose line work the file would otherwise lose write it
// too, and what writes nothing says so.
TEST(DimensionIges, EveryKindWritesWhatItShows) {
    std::ifstream in(DV_SOURCE_DIR "/entities/flat/tests/dims/every-kind-table.txt");
    std::vector<dimtable::Row> rows;
    std::string error;
    ASSERT_TRUE(dimtable::Read(in, &rows, &error)) << error;
    std::set<int> kinds;
    for (dimtable::Row& row : rows) {
        VcDim& d = *row.dim;
        kinds.insert(d.GetDimType());
        const FW_DIM_LIST l = Work(d);
        const std::vector<Entry> e = Entries(dvtest::CaptureIges(d, 1, 1, "00000000"));
        EXPECT_EQ(Types(e), Expected(int(Shown(d).size()), l.nLines, l.nArcs)) << row.name;
        EXPECT_GT(l.nLines + l.nArcs, 0) << row.name;
    }
    EXPECT_EQ(kinds.size(), 10u); // the kind codes besides the linear ones

    dvtest::TraceCapture traces;
    Linear r;
    r.data.secondPoint = r.data.firstPoint;
    VcDimSin none(&r.arrow, Text({"0", "", "", "", ""}, 0), &r.data, 201);
    const dvtest::IgesRecord rec = dvtest::CaptureIges(none, 1, 1);
    EXPECT_TRUE(rec.dir.empty());
    EXPECT_EQ(rec.result, 0u);
    EXPECT_TRUE(traces.Has("kind 201 has no line work or text to show and was left out"))
        << traces.Text();
}

// ---- the whole road, read back by Open CASCADE -------------------------------------

struct Peer {
    std::vector<std::array<double, 6>> notes; // x y z width height angle
    std::vector<std::pair<std::string, std::array<double, 6>>> curves;
    int fails = -1, warnings = -1;
};

Peer Parse(const std::string& text) {
    Peer p;
    std::istringstream in(text);
    std::string line;
    auto numbers = [](const std::string& s) {
        std::array<double, 6> a{};
        std::istringstream n(s);
        for (double& v : a)
            n >> v;
        return a;
    };
    while (std::getline(in, line)) {
        if (line.rfind("note=", 0) == 0) {
            p.notes.push_back(numbers(line.substr(5)));
        } else if (line.rfind("curve=", 0) == 0) {
            const size_t space = line.find(' ');
            p.curves.emplace_back(line.substr(6, space - 6), numbers(line.substr(space + 1)));
        } else if (line.rfind("loadcheck=", 0) == 0) {
            std::sscanf(line.c_str(), "loadcheck=fails=%d warnings=%d", &p.fails, &p.warnings);
        }
    }
    return p;
}

struct Box {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    void Add(P p) {
        x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y);
        x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
    }
    double Extent() const { return std::fmax(x1 - x0, y1 - y0); }
};

void ExpectSameBox(const Box& peer, const Box& ours, double tol, const char* what) {
    EXPECT_NEAR(peer.x0, ours.x0, tol) << what;
    EXPECT_NEAR(peer.y0, ours.y0, tol) << what;
    EXPECT_NEAR(peer.x1, ours.x1, tol) << what;
    EXPECT_NEAR(peer.y1, ours.y1, tol) << what;
}

// The rectangle a note stands in: from its start along its angle, its box
// width by its box height.
void AddNote(Box& box, P start, double width, double height, double radians) {
    const P u(std::cos(radians), std::sin(radians)), n(-u.y, u.x);
    for (const P& corner :
         {start, start + u * width, start + u * width + n * height, start + n * height})
        box.Add(corner);
}

TEST(DimensionIges, EveryKindReadBackByOpenCascade) {
    const std::string peer = dvtest::OcctPeerPath();
    DV_NEED_PEER(!peer.empty(), "occt-peer (Open CASCADE)");
    const fs::path dir = dvtest::FreshDir("flatwork dimensions to iges");
    const fs::path drawing = dir / "every kind.dgn", iges = dir / "every kind.igs";
    fs::copy_file(DV_SOURCE_DIR "/entities/flat/tests/dims/every-kind-table.txt", drawing);
    const dvtest::HostRun saved = dvtest::RunHost(
        {"--plugin", "35=dvtest_dims.dll", "save", drawing.string(), iges.string()});
    ASSERT_EQ(saved.exitCode, 0) << saved.output;

    // What the viewer shows, from the same table.
    std::ifstream in(drawing);
    std::vector<dimtable::Row> rows;
    std::string error;
    ASSERT_TRUE(dimtable::Read(in, &rows, &error)) << error;
    int lines = 0, arcs = 0;
    Box ourLines, ourArcs, ourNotes;
    std::vector<VS_TEXT> pieces;
    for (dimtable::Row& row : rows) {
        const FW_DIM_LIST l = Work(*row.dim);
        for (int i = 0; i < l.nLines; ++i, ++lines) {
            ourLines.Add(l.lines[i].start);
            ourLines.Add(l.lines[i].end);
        }
        for (int i = 0; i < l.nArcs; ++i, ++arcs) {
            VS_ARC a = l.arcs[i];
            VcPoint2D lo, hi;
            VgArcMinMax(&a, &lo, &hi);
            ourArcs.Add(lo);
            ourArcs.Add(hi);
        }
        for (const VS_TEXT& t : Shown(*row.dim)) {
            pieces.push_back(t);
            // Where the viewer lays the piece out.
            const VcText laid(t);
            ourNotes.Add(laid.minPt);
            ourNotes.Add(laid.maxPt);
        }
    }
    const dvtest::OcctPeerReport report = dvtest::RunOcctPeer(iges.string());
    ASSERT_EQ(report.status, 0) << report.text;
    const std::map<std::string, int> types{
        {"100", arcs}, {"110", lines}, {"212", int(pieces.size())}};
    EXPECT_EQ(report.types, types) << report.text;
    EXPECT_EQ(report.valid, 1) << report.text;
    const Peer p = Parse(report.text);
    EXPECT_EQ(p.fails, 0) << report.text;
    EXPECT_EQ(p.warnings, 0) << report.text;

    Box all = ourLines;
    all.Add(P(ourArcs.x0, ourArcs.y0));
    all.Add(P(ourArcs.x1, ourArcs.y1));
    all.Add(P(ourNotes.x0, ourNotes.y0));
    all.Add(P(ourNotes.x1, ourNotes.y1));
    const double tol = 1e-6 * all.Extent();

    Box peerLines, peerArcs;
    int peerLineCount = 0, peerArcCount = 0;
    for (const auto& [kind, b] : p.curves) {
        Box& box = kind == "line" ? peerLines : peerArcs;
        (kind == "line" ? peerLineCount : peerArcCount)++;
        box.Add(P(b[0], b[1]));
        box.Add(P(b[3], b[4]));
        EXPECT_NEAR(b[2], 0, tol);
    }
    EXPECT_EQ(peerLineCount, lines);
    EXPECT_EQ(peerArcCount, arcs);
    ExpectSameBox(peerLines, ourLines, tol, "lines");
    ExpectSameBox(peerArcs, ourArcs, tol, "arcs");

    // Note by note: where it starts, how high and at what angle, in the
    // order of the drawing; together they cover what the viewer lays out
    // within a character: a note's box gives each character one cell, the
    // viewer measures the glyphs of the font it draws.
    ASSERT_EQ(p.notes.size(), pieces.size());
    Box peerNotes;
    double tallest = 0.0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        tallest = std::fmax(tallest, pieces[i].height);
        const auto& n = p.notes[i];
        const VS_TEXT& t = pieces[i];
        EXPECT_NEAR(n[0], t.insertPoint.x, tol) << i << " " << t.text.GetString();
        EXPECT_NEAR(n[1], t.insertPoint.y, tol) << i;
        EXPECT_NEAR(n[4], t.height, tol) << i;
        EXPECT_NEAR(std::remainder(n[5] - t.angle * M_PI / 180, 2 * M_PI), 0, 1e-9) << i;
        AddNote(peerNotes, P(n[0], n[1]), n[3], n[4], n[5]);
    }
    ExpectSameBox(peerNotes, ourNotes, tallest, "notes");
}

} // namespace
