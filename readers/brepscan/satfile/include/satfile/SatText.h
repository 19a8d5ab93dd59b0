#pragma once
// Layer 1, the parser: the bytes of an ACIS SAT file as a header and records
// of tokens, exactly as they stand in the file. Each record is tokenised and
// classified once; nothing here knows what the fields of a kind mean.
//
// The file: a version line ("700 0 1 0": version, record count, body count,
// history flag), a product line (three counted strings: "@26 text" from
// version 700 on, "26 text" before), a units line (millimetres per unit,
// then two tolerances), then records, each a keyword and fields ended by
// "#", optionally prefixed by its number ("-12 face ..."), and an end marker
// ("End-of-ACIS-data"). A record may span lines. Fields are words, numbers,
// references ("$12", "$-1" for none), counted strings ("@7 unknown") and the
// braces of subtype definitions ("{ exactsur ... }") and of references to
// an earlier definition ("{ ref 3 }", the fourth definition of the file).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "satfile/SatKinds.h"
#include "satfile/SatMessages.h"

namespace brepscan::detail {

struct SatHeader {
    int version = 0;     // 700 for ACIS 7.0; the rules of every record depend on it
    int recordCount = 0; // as the file states it (0 when it does not)
    int bodyCount = 0;
    int historyFlag = 0;
    int fieldsRead = 0; // how many of the four integers the line held
    std::string product, acisVersion, date;
    bool hasUnits = false;
    double unitsMm = -1.0; // millimetres per model unit; -1 when not stated
    double resabs = 0.0, resnor = 0.0;

    // The units value is a positive number.
    bool UnitGiven() const;
    // The factor that takes the file's lengths to millimetres: the units
    // value where it is given, else 1.
    double HeaderScale() const;
    // References are "$n" from version 103 on, plain integers before.
    bool NewForm() const { return version > 102; }
};

enum class SatTokenKind : std::uint8_t {
    Word,   // anything else: keywords, numbers, sense words, "I" and "F"
    Ref,    // "$n"
    String, // "@n text"
    Open,   // "{"
    Close,  // "}"
};

struct SatToken {
    SatTokenKind kind = SatTokenKind::Word;
    bool refValid = false; // a Ref whose number could be read
    std::int32_t ref = -1;
    std::uint32_t offset = 0; // the text in the file (a String's text without its count)
    std::uint32_t size = 0;
    std::uint32_t line = 0; // 1-based
};

struct SatRecord {
    int number = -1; // its "-n" prefix, else its place among the records
    SatKind kind = SatKind::Other;
    std::uint32_t keyword = 0; // token of the keyword
    std::uint32_t end = 0;     // one past its last field (the "#" is no token)
    std::uint32_t line = 0;    // line of the keyword
    std::uint32_t First() const { return keyword + 1; }
};

// A subtype definition: a "{" not followed by "ref", to its matching "}".
// Definitions are numbered in the order their "{" appear, nested ones after
// the one that holds them, which is how brace references count them.
struct SatSubtype {
    std::uint32_t open = 0;  // token of the "{"
    std::uint32_t close = 0; // token of the matching "}", or the record's end when unclosed
    int record = -1;         // index in records()
};

enum class SatParseStatus {
    Ok,
    NotSat, // empty, or the first line does not begin with a decimal digit
};

class SatText {
public:
    SatParseStatus status = SatParseStatus::Ok;
    SatHeader header;
    std::vector<SatToken> tokens;
    std::vector<SatRecord> records; // in file order, numbers checked and unique
    std::vector<SatSubtype> subtypes;
    int recordCount = 0; // records ended by "#" before the end marker: numbers lie below it
    bool endMarker = false;

    std::string_view Text(const SatToken& t) const {
        return std::string_view(bytes_).substr(t.offset, t.size);
    }
    std::string_view Text(std::uint32_t token) const { return Text(tokens[token]); }
    std::string_view Keyword(const SatRecord& r) const { return Text(r.keyword); }
    // The index in records of the record numbered `number`; -1 for none.
    int RecordIndex(int number) const;

    // The whole file; tokens point into it.
    std::string bytes_;
    std::vector<int> byNumber_; // record number -> index in records, -1 for none
};

// Reads the header, frames and numbers the records, classifies each once
// and lists the subtype definitions. What it cannot use it reports to
// `messages` and leaves out; it never reads past the end of the bytes.
SatText ParseSatText(std::string bytes, SatMessages& messages);

} // namespace brepscan::detail
