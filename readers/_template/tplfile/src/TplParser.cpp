#include "tplfile/TplParser.h"

#include <charconv>
#include <cmath>

namespace dvtemplate::detail {

namespace {

// The next line of `bytes` from `at`, without its line break (LF or CR LF).
bool NextLine(const std::string& bytes, size_t& at, std::string& line) {
    if (at >= bytes.size())
        return false;
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos)
        end = bytes.size();
    line.assign(bytes, at, end - at);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    at = end + 1;
    return true;
}

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

ParseResult ParseSegments(const std::string& bytes) {
    ParseResult r;
    size_t at = 0;
    std::string line;
    if (!NextLine(bytes, at, line) || line != "DVTPL 1") {
        r.status = ParseStatus::NotThisFormat;
        return r;
    }
    for (int number = 2; NextLine(bytes, at, line); ++number) {
        size_t p = 0;
        while (p < line.size() && Blank(line[p]))
            ++p;
        if (p == line.size() || line[p] == '#')
            continue;
        TplRecord rec;
        rec.line = number;
        while (p < line.size() && !Blank(line[p]))
            rec.keyword += line[p++];
        for (;;) {
            while (p < line.size() && Blank(line[p]))
                ++p;
            if (p == line.size())
                break;
            double v = 0;
            auto [end, ec] = std::from_chars(line.data() + p, line.data() + line.size(), v);
            if (ec != std::errc() || !std::isfinite(v)) {
                r.status = ParseStatus::Malformed;
                r.badLine = number;
                return r;
            }
            rec.values.push_back(v);
            p = static_cast<size_t>(end - line.data());
        }
        r.records.push_back(std::move(rec));
    }
    return r;
}

} // namespace dvtemplate::detail
