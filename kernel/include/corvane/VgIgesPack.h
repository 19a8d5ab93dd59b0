#pragma once
// The one rule for the numbers and parameter lines of IGES records, shared
// by the kernel's writer and the entity libraries' records.
//
// A real is written as "%.9f" in the C locale (whatever the process's
// locale), never as "-0.000000000" (a value that rounds to zero is written
// "0.000000000"), and in the exponent form "%.9E" when the fixed form would
// take more than 24 characters. A value that is not finite is written as 0.
//
// Parameter lines hold at most 64 data columns and never split an item:
// laid-out lines break between items, packed items join the line while it
// stays within the record's own limit (62 for groups, 62 for spline
// values, ...).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

inline constexpr size_t VD_IGES_PARAM_COLUMNS = 64;
inline constexpr size_t VD_IGES_WIDEST_REAL = 24;

inline std::string VgIgesReal(double v) {
    if (!std::isfinite(v))
        v = 0.0;
    char text[400];
    auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 9);
    std::string out(text, r.ptr);
    if (out.find_first_not_of("-0.") == std::string::npos)
        return "0.000000000";
    if (out.size() <= VD_IGES_WIDEST_REAL)
        return out;
    r = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 9);
    out.assign(text, r.ptr);
    for (char& c : out)
        if (c == 'e')
            c = 'E';
    return out;
}

// The shortest text that reads back as v exactly, in the form of an IGES
// real: always a decimal point, the exponent after E ("1.0E30", "250.5").
inline std::string VgIgesExactReal(double v) {
    if (!std::isfinite(v))
        v = 0.0;
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v);
    std::string out(text, r.ptr);
    const size_t e = out.find('e');
    std::string mantissa = out.substr(0, e);
    if (mantissa.find('.') == std::string::npos)
        mantissa += ".0";
    if (e == std::string::npos)
        return mantissa;
    std::string exponent = out.substr(e + 1);
    if (!exponent.empty() && exponent[0] == '+')
        exponent.erase(0, 1);
    return mantissa + "E" + exponent;
}

inline std::string VgIgesInt(long long v) {
    char text[32];
    auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

// The parameter lines of one record.
class VgIgesParams {
public:
    // Items laid out on one line by the record; a line that would pass 64
    // columns breaks between items.
    void Line(std::initializer_list<std::string> items) { LineOf(items.begin(), items.end()); }
    void Line(const std::vector<std::string>& items) { LineOf(items.begin(), items.end()); }
    // An item joins the line being packed while that line, with it, stays
    // within `limit` columns; otherwise it starts the next line.
    void Pack(const std::string& item, size_t limit) {
        if (packing_ && !lines_.empty() && lines_.back().size() + item.size() <= limit) {
            lines_.back() += item;
            return;
        }
        lines_.push_back(item);
        packing_ = true;
    }
    // The next packed item starts a line of its own.
    void EndPacking() { packing_ = false; }
    // A line as the record makes it.
    void Raw(const std::string& line) {
        packing_ = false;
        lines_.push_back(line);
    }

    const std::vector<std::string>& Lines() const { return lines_; }
    size_t Count() const { return lines_.size(); }

    // Each line as "%-64s%8uP%7u\n" with the record's directory pointer; the
    // parameter sequence advances by the lines written.
    void Write(std::FILE* param, uint32_t dirPointer, uint32_t& paramSeq) const {
        for (const std::string& line : lines_)
            std::fprintf(param, "%-64s%8uP%7u\n", line.c_str(), dirPointer, paramSeq++);
    }

private:
    template <typename It> void LineOf(It first, It last) {
        packing_ = false;
        std::string line;
        for (It it = first; it != last; ++it) {
            if (!line.empty() && line.size() + it->size() > VD_IGES_PARAM_COLUMNS) {
                lines_.push_back(line);
                line.clear();
            }
            line += *it;
        }
        if (!line.empty())
            lines_.push_back(line);
    }

    std::vector<std::string> lines_;
    bool packing_ = false;
};
