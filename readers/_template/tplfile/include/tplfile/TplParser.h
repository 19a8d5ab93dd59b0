#pragma once
// The parser: the bytes of a segment file as records, exactly as they
// stand in the file. With the file model it is the reader's file layer,
// which knows no entity or document and links nothing.
//
// The format: a first line "DVTPL 1", then one record a line, a keyword and
// numbers ("LINE x1 y1 x2 y2"); blank lines and lines beginning "#" are
// skipped.
#include <string>
#include <vector>

namespace dvtemplate::detail {

struct TplRecord {
    int line = 0; // 1-based line of the file
    std::string keyword;
    std::vector<double> values;
};

enum class ParseStatus {
    Ok,
    NotThisFormat, // the first line is not the format's
    Malformed,     // a record's numbers cannot be read
};

struct ParseResult {
    ParseStatus status = ParseStatus::Ok;
    std::vector<TplRecord> records;
    int badLine = 0; // the line of a malformed record
};

// Numbers are read in the C locale's form whatever the process's locale.
ParseResult ParseSegments(const std::string& bytes);

} // namespace dvtemplate::detail
