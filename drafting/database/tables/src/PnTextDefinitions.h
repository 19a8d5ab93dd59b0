#pragma once
#include "PnTablesPrivate.h"
// Reading of the drafting family's text definition files (line types,
// hatch patterns): whole lines up to a bound, fields split at commas, and
// numbers read the same whatever the locale. What is left out is named by
// file and line in a problem report.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "pnstore/PnProblemReport.h"

namespace pntext {

class LineReader {
public:
    LineReader(const std::string& path, std::size_t maxLength, PnProblemReport& report);
    bool IsOpen() const { return m_in.is_open(); }
    // The next line without its line end; false at the end of the file. A
    // line over the bound is passed over and reported.
    bool Next(std::string& line);
    int LineNumber() const { return m_nLine; }
    // "<file> line <n>: <what>" in the report.
    void Note(const std::string& what);

private:
    std::ifstream m_in;
    std::string m_name;
    std::size_t m_nMax;
    int m_nLine = 0;
    PnProblemReport& m_report;
};

std::string Trim(const std::string& s);
std::vector<std::string> SplitFields(const std::string& line);
// A finite number of at most kMaxMagnitude in size making up the whole field
// (blanks around allowed).
constexpr double kMaxMagnitude = 1e9;
bool FieldNumber(const std::string& field, double& value);

} // namespace pntext
