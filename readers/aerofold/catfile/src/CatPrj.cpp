/*
 * Builds the default font and hatching tables and lays the entries of a text over them. The
 * defaults come first: the reader overwrites only the entries a good line names and leaves the
 * rest as the caller passed them in. Reading cuts the text into lines, looks for one of the two
 * section headers and hands the lines below it to the entry function of that section. Those
 * functions split a line into fields, convert the numbers and write the entry only when the whole
 * line has passed.
 */
#include "catfile/CatPrj.h"

#include <charconv>

namespace aerofold::detail {

namespace {

constexpr std::string_view kFontHeader = "[FONT TYPE WIDTH HEIGHT TABLE]";
constexpr std::string_view kHatchHeader = "[HATCHING TYPE TABLE]";
// Lines are read to this length, as the file has always been read.
constexpr std::size_t kLineLimit = 254;

// Does no range check on type, which is used directly as the index. The built-in calls stay within
// 5 to 163; entries read from text go through HatchEntry, which checks.
void SetHatch(CatPrjTables& t, int type, int16_t pattern, float angle, float spacing, float third) {
    t.hatches[type] = {pattern, angle, spacing, third};
}

// Whitespace-separated fields of one line.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        // A carriage return counts as a separator, so the last field of a line ending in CR LF is
        // still clean of it. The fields are views into the line, and the text must outlive them.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

template <typename T> bool Number(std::string_view s, T& out) {
    // std::from_chars takes a leading minus but not a plus, so the plus is removed here. A number
    // too large for T gives an error code and counts as unreadable.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    // As the C library reads a number: a leading number is enough.
    return ec == std::errc() && ptr != s.data();
}

// Field 1 is skipped. "5 ROMAN 2.0 3.0 1" sets fonts[5] to number 5, first 2, second 3 and square
// 1. All numbers are converted before the write, so a bad line never leaves an entry half changed.
void FontEntry(std::string_view line, CatPrjTables& t) {
    const auto f = Fields(line);
    int index = 0, square = 0;
    float first = 0, second = 0;
    if (f.size() < 5 || !Number(f[0], index) || !Number(f[2], first) || !Number(f[3], second) ||
        !Number(f[4], square))
        return;
    if (index < 0 || index >= kCatFontCount)
        return;
    t.fonts[index] = {static_cast<int16_t>(index), first, second, static_cast<int16_t>(square)};
}

// Here the index is the second field and the pattern the first; field 2 is skipped and must be one
// word, or the numbers after it shift. "3 40 NAME 12.5 2 0.25" sets hatches[40] to pattern 3,
// angle 12.5, spacing 2, third 0.25.
void HatchEntry(std::string_view line, CatPrjTables& t) {
    const auto f = Fields(line);
    int pattern = 0, type = 0;
    float angle = 0, spacing = 0, third = 0;
    if (f.size() < 6 || !Number(f[0], pattern) || !Number(f[1], type) || !Number(f[3], angle) ||
        !Number(f[4], spacing) || !Number(f[5], third))
        return;
    if (type < 0 || type >= kCatHatchCount)
        return;
    t.hatches[type] = {static_cast<int16_t>(pattern), angle, spacing, third};
}

} // namespace

CatPrjTables CatDefaultPrjTables() {
    CatPrjTables t;
    // The default number is the index plus one, while an entry read from text stores its index as
    // the number.
    for (int i = 0; i < kCatFontCount; ++i)
        t.fonts[i] = {static_cast<int16_t>(i + 1), 3.5f, 2.56f, 0};
    SetHatch(t, 5, 0, 45, 3, 0);
    SetHatch(t, 6, 0, 45, 5, 0);
    SetHatch(t, 7, 0, 30, 5, 0);
    SetHatch(t, 8, 0, -30, 3, 0);
    SetHatch(t, 9, 0, -45, 5, 0);
    SetHatch(t, 10, 0, -30, 5, 0);
    SetHatch(t, 11, 0, -45, 3, 0);
    SetHatch(t, 12, 0, 30, 3, 0);
    SetHatch(t, 13, 5, 45, 3, 0);
    SetHatch(t, 14, 5, 45, 5, 0);
    SetHatch(t, 15, 10, 30, 3, 0);
    SetHatch(t, 16, 10, 30, 5, 0);
    SetHatch(t, 17, 5, 90, 5, 0);
    SetHatch(t, 18, 5, 90, 3, 0);
    SetHatch(t, 19, 0, 45, 1.5f, 0);
    SetHatch(t, 20, 0, -45, 1.5f, 0);
    SetHatch(t, 21, 0, 0, 1.5f, 0);
    SetHatch(t, 22, 0, 0, 3, 0);
    SetHatch(t, 23, 0, 0, 5, 0);
    SetHatch(t, 24, 0, 90, 1.5f, 0);
    SetHatch(t, 25, 0, 90, 3, 0);
    SetHatch(t, 26, 0, 90, 5, 0);
    SetHatch(t, 27, 7, -45, 8, 0);
    SetHatch(t, 28, 6, 45, 8, 0);
    SetHatch(t, 29, 8, 60, 10, 0);
    SetHatch(t, 153, 0, 45, 8, 0);
    SetHatch(t, 154, 5, 45, 8, 0);
    SetHatch(t, 155, 9, 45, 5, 0);
    // Types 156 to 159 and 160 to 163 run through the same four angles with spacings 1.5 and 3, so
    // 159 and 163 both lie at -45.
    const float angles[4] = {0, 90, 45, -45};
    for (int i = 0; i < 4; ++i) {
        SetHatch(t, 156 + i, 0, angles[i], 1.5f, 0.1f);
        SetHatch(t, 160 + i, 0, angles[i], 3, 0.1f);
    }
    return t;
}

void CatReadPrj(std::string_view text, CatPrjTables& tables) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.size() > kLineLimit)
            line = line.substr(0, kLineLimit);
        lines.push_back(line);
        start = end + 1;
    }
    bool toldFonts = false;
    std::size_t i = 0;
    while (i < lines.size()) {
        const bool font = lines[i].find(kFontHeader) != std::string_view::npos;
        const bool hatch = !font && lines[i].find(kHatchHeader) != std::string_view::npos;
        ++i;
        if (!font && !hatch)
            continue;
        // A section runs to the next line that starts with '[' or '#', or to the end of the text.
        // That line is not consumed, so the outer loop can recognise it as the next header.
        std::size_t end = i;
        while (end < lines.size() &&
               !(!lines[end].empty() && (lines[end].front() == '[' || lines[end].front() == '#')))
            ++end;
        // The count is of lines, blank and unreadable ones included. It only causes the message:
        // the lines are still read, and FontEntry drops those whose index is out of range.
        if (font && end - i > kCatFontCount && !toldFonts) {
            tables.messages.push_back("The number of Font is over 100!!");
            toldFonts = true;
        }
        for (; i < end; ++i)
            font ? FontEntry(lines[i], tables) : HatchEntry(lines[i], tables);
    }
}

} // namespace aerofold::detail
