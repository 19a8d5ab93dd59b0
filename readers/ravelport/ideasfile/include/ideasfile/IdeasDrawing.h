#pragma once
// The file model of an I-DEAS drawing: what an ASCII drafting file
// (IdeasAscParser.h) or a binary drawing file (IdeasDwgParser.h) holds, in
// one form, so that one translator serves both. Values stand as the file
// gives them (view coordinates, degrees, the file's colour and style codes);
// what they become on the sheet is the translator's.
//
// Both files carry the same things: a table of drawing views (scale, window
// and origin on the sheet), a table of symbol definitions whose members are
// records of the entity section named by their record number, and the
// entity section: records of eight kinds (point, line, arc, ellipse, spline,
// text, symbol instance, dimension), each under a header of its type, a tag
// (32200 or 32300) and its record number. A negative type marks a record
// that is only a member of a symbol definition (-1 to -8) or one no reader
// builds (-51 to -58).
//
// A record the parser cannot use is left out with a problem naming it; a
// file that ends inside a record keeps the records before it.
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace ravelport::detail {

inline constexpr int kIdeasTag = 32200;
inline constexpr int kIdeasTagAlt = 32300;
// Views 1 to 63 are drawn; the flag tables name up to 255, and the blocks of
// the others are read past.
inline constexpr int kIdeasViewSlots = 64;

enum class IdeasForm { Ascii, Binary };

// Record kinds, the type of a record without its sign.
inline constexpr int kIdeasPoint = 1;
inline constexpr int kIdeasLine = 2;
inline constexpr int kIdeasArc = 3;
inline constexpr int kIdeasEllipse = 4;
inline constexpr int kIdeasSpline = 5;
inline constexpr int kIdeasInstance = 6;
inline constexpr int kIdeasText = 7;
inline constexpr int kIdeasDimension = 8;

// Kinds of symbol definitions.
inline constexpr int kDefByName = 9;
inline constexpr int kDefByNumber = 12;
inline constexpr int kDefEnd = 30;
inline constexpr int kDefWithMembers = 33;

// 1 to 8 for the types the readers know (1..8, -1..-8, -51..-58), else 0.
int IdeasRecordKind(int type);

struct IdeasView {
    double scale = 1.0;
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0; // window on the sheet
    double tx = 0.0, ty = 0.0;                             // origin on the sheet
    std::string name;
};

struct IdeasDefinition {
    int index = 0;
    int kind = 0;
    std::string name;            // "__PL_<index>" when the file gives none
    std::vector<double> members; // record numbers (whole numbers as doubles)
};

struct IdeasPointData {
    double x = 0.0, y = 0.0;
};

struct IdeasLineData {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct IdeasArcData {
    double cx = 0.0, cy = 0.0, radius = 0.0, start = 0.0, sweep = 0.0;
};

struct IdeasEllipseData {
    double cx = 0.0, cy = 0.0, major = 0.0, minor = 0.0, rotation = 0.0, start = 0.0, sweep = 0.0;
};

struct IdeasSplineData {
    int form = 0;  // the flag word: order - 1 in bits 4 to 6
    int order = 0; // ((form >> 4) & 7) + 1
    bool rational = false;
    std::vector<double> points; // x, y, w of each control point (w 1 when not rational)
    std::vector<double> knots;  // count + order
};

struct IdeasTextData {
    int font = 0; // its sign dropped
    int adjust = 0;
    int length = 0;      // the length the record gives
    bool placed = false; // the record gives a position (not in the oldest files)
    double x = 0.0, y = 0.0, height = 0.0, width = 0.0, angle = 0.0, slant = 0.0;
    std::string text; // as in the file, before decoding
};

struct IdeasInstanceData {
    int definition = 0;
    int mirror = 0;
    double x = 0.0, y = 0.0, angle = 0.0, scale = 1.0;
};

// A dimension: its character, integer and real blocks as the file gives
// them (C[k], I[k], D[k] counted from 0; the oldest files have none) and
// its texts.
struct IdeasDimensionData {
    int textLength = 0;
    bool blocks = false;
    std::string flags;
    std::vector<int> ints;
    std::vector<double> reals;
    int prefixLength = 0; // I[17] or, in files of level 1, D[115]
    int suffixLength = 0; // I[5]
    std::string text;     // prefix, value and suffix
    std::string upperTol, lowerTol;
    bool dual = false; // C[15] is '1': dual-dimension texts followed (passed over)

    int I(std::size_t k) const { return k < ints.size() ? ints[k] : 0; }
    double D(std::size_t k) const { return k < reals.size() ? reals[k] : 0.0; }
};

using IdeasRecordData =
    std::variant<IdeasPointData, IdeasLineData, IdeasArcData, IdeasEllipseData, IdeasSplineData,
                 IdeasTextData, IdeasInstanceData, IdeasDimensionData>;

struct IdeasRecord {
    int type = 0; // as in the file
    int id = 0;   // the record number
    int view = 0; // a negative view is 0
    int colour = 0;
    int style = 0;         // line style code (points, lines, arcs, ellipses, splines)
    std::size_t where = 0; // line (ASCII, from 1) or byte offset (binary) of its header
    IdeasRecordData data;

    int Kind() const { return IdeasRecordKind(type); }
};

struct IdeasDrawing {
    IdeasForm form = IdeasForm::Ascii;
    int fileVersion = 0; // the file type or version word
    int level = 0;       // 0 to 3: how much the records of this version carry
    bool bigEndian = false;
    std::map<int, IdeasView> views; // by view number, 1 to 63
    // Entries 0 to count - 1 by index; an entry the file leaves out has kind 0.
    std::vector<IdeasDefinition> definitions;
    std::vector<IdeasRecord> records; // the entity section, in file order
    std::vector<std::string> problems;
    bool cut = false; // the file ends inside its entity section

    const IdeasView* View(int number) const;
    // The first record with that number (types 1 to 8 and -1 to -8), else null.
    const IdeasRecord* Record(int id) const;
    // Builds the index Record uses; the parsers call it when they are done.
    void Index();
    // "line 12" or "byte 4096" for a record's place in the file.
    std::string Where(std::size_t where) const;

private:
    std::unordered_map<int, std::size_t> byId_;
};

enum class IdeasParseStatus {
    Ok,
    NotThisFormat, // not a drawing of a version the reader knows
    HeaderCut,     // the header sections end early or cannot be read
};

struct IdeasParse {
    IdeasParseStatus status = IdeasParseStatus::Ok;
    std::string why; // what stopped the header
    IdeasDrawing drawing;
};

} // namespace ravelport::detail
