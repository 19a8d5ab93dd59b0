/*
 * Reads definition files line by line and takes the lines apart into trimmed text, comma fields
 * and numbers. The reader counts lines as it goes, so a note made after Next names the line just
 * read.
 */
#include "PnTextDefinitions.h"

#include <cmath>
#include <filesystem>

#include "dvplatform/DvNumbers.h"

namespace pntext {

LineReader::LineReader(const std::string& path, std::size_t maxLength, PnProblemReport& report)
    : m_in(path, std::ios::binary), m_name(std::filesystem::path(path).filename().string()),
      m_nMax(maxLength), m_report(report) {
    // A folder opens as a stream that reads nothing; it is no file to read.
    std::error_code ec;
    if (m_in.is_open() && !std::filesystem::is_regular_file(path, ec))
        m_in.close();
}

bool LineReader::Next(std::string& line) {
    for (;;) {
        line.clear();
        // Tells an empty line from the end of the file, and lets a last line without a line end
        // still be returned.
        bool any = false;
        bool tooLong = false;
        int c;
        while ((c = m_in.get()) != EOF) {
            any = true;
            if (c == '\n')
                break;
            // An overlong line is read to its end without being stored further, so memory stays
            // bounded and the next read starts on a fresh line.
            if (line.size() < m_nMax)
                line.push_back(static_cast<char>(c));
            else
                tooLong = true;
        }
        if (!any)
            return false;
        // Overlong lines are counted too, which keeps reported numbers in step with the file.
        ++m_nLine;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!tooLong)
            return true;
        Note("longer than " + std::to_string(m_nMax) + " characters, left out");
    }
}

void LineReader::Note(const std::string& what) {
    m_report.NoteProblem(m_name + " line " + std::to_string(m_nLine) + ": " + what);
}

std::string Trim(const std::string& s) {
    std::size_t a = 0;
    std::size_t b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n'))
        --b;
    return s.substr(a, b - a);
}

// Empty fields are kept: "a,,b" gives three fields, "a," gives two, and an empty line gives one
// empty field.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(
            line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

bool FieldNumber(const std::string& field, double& value) {
    const std::string f = Trim(field);
    double v = 0.0;
    const char* end = f.data() + f.size();
    // Reading must stop exactly at the end of the trimmed field, so trailing characters refuse it;
    // value is then left untouched.
    const char* next = dvp::ReadNumber(f.data(), end, v);
    if (!next || next != end || std::fabs(v) > kMaxMagnitude)
        return false;
    value = v;
    return true;
}

} // namespace pntext
