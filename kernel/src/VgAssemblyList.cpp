// The assembly list's text read into its entries. Kept apart from the
// program's frames, which open what it names, so that it can be fuzzed.
#include "corvane/VgAssemblyList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

constexpr size_t kLineLimit = 255;

// The lines of the text as std::getline hands them out, each cut to the
// limit, counted from 1.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}

    bool Next(std::string& line) {
        if (pos_ >= text_.size())
            return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos)
            end = text_.size();
        line.assign(text_.substr(pos_, std::min(end - pos_, kLineLimit)));
        pos_ = end + 1;
        ++number_;
        return true;
    }

    int Number() const { return number_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int number_ = 0;
};

// The path of an entry: up to the first of the separators the format
// reserves (blanks belong to the name).
std::string EntryPath(const std::string& line) {
    return line.substr(0, line.find_first_of(",${}=\n\t\r"));
}

// Leading blanks and plus signs, then a number, whatever the locale.
template <typename T> bool ReadNumber(const char*& p, const char* last, T& value) {
    while (p < last && (*p == ' ' || *p == '+'))
        ++p;
    auto r = std::from_chars(p, last, value);
    if (r.ec != std::errc())
        return false;
    p = r.ptr;
    return true;
}

bool ReadMatrixRow(const std::string& line, double* row) {
    std::string text = line;
    for (char& c : text)
        if (std::strchr(",${}=/\t\r", c))
            c = ' ';
    const char* p = text.c_str();
    const char* const last = p + text.size();
    for (int i = 0; i < 4; ++i)
        if (!ReadNumber(p, last, row[i]))
            return false;
    return true;
}

// "<shown> 0 <colour>": the colour as the view writes it, a signed 32-bit
// number, or the same bits unsigned.
bool ReadShownAndColour(const std::string& line, VgAssemblyEntry& entry) {
    const char* p = line.c_str();
    const char* const last = p + line.size();
    int shown = 0;
    int zero = 0;
    int64_t colour = 0;
    if (!ReadNumber(p, last, shown) || !ReadNumber(p, last, zero) || !ReadNumber(p, last, colour) ||
        colour < INT32_MIN || colour > UINT32_MAX)
        return false;
    entry.shown = (shown & 1) != 0;
    entry.colour = static_cast<uint32_t>(colour);
    return true;
}

// Why a placement cannot place a document, or null: numbers that are not
// finite, or a matrix that takes every point to one point.
const char* UnusablePlacement(const std::array<double, 16>& m) {
    for (double v : m)
        if (!std::isfinite(v))
            return "holds numbers that are not finite";
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            if (m[4 * row + col] != 0.0)
                return nullptr;
    return "takes every point of it to one point";
}

std::string LineName(int number) {
    return "line " + std::to_string(number);
}

} // namespace

VgAssemblyList VgReadAssemblyList(std::string_view text, const std::string& folder) {
    VgAssemblyList list;
    Lines lines(text);
    std::string line;
    if (!lines.Next(line) ||
        (line.find("4.0") == std::string::npos && line.find("3.2") == std::string::npos &&
         line.find("3.3") == std::string::npos)) {
        list.refusedLines.push_back(
            "line 1 names no version of the list this program reads (4.0, 3.3 or 3.2); the "
            "list is not read");
        return list;
    }
    while (lines.Next(line)) {
        if (line.find("[FILE]") == std::string::npos)
            continue;
        const int block = lines.Number();
        VgAssemblyEntry entry;
        bool complete = lines.Next(entry.path);
        if (complete) {
            entry.path = EntryPath(entry.path);
            // A relative entry names a file beside the list, wherever the
            // program runs.
            if (!entry.path.empty() && entry.path[0] != '/')
                entry.path =
                    (std::filesystem::path(folder) / entry.path).lexically_normal().string();
            std::string flags;
            if (lines.Next(flags) && !ReadShownAndColour(flags, entry))
                list.refusedLines.push_back(LineName(lines.Number()) +
                                            " holds no shown flag and colour; the document "
                                            "is shown in its own colours");
            entry.firstLine = lines.Number() + 1;
            for (int row = 0; row < 4 && complete; ++row) {
                std::string numbers;
                complete = lines.Next(numbers) && ReadMatrixRow(numbers, &entry.placement[4 * row]);
            }
            entry.lastLine = lines.Number();
        }
        if (!complete) {
            list.refusedLines.push_back("the block of " + LineName(block) + " ends at " +
                                        LineName(lines.Number()) +
                                        " without a placement of four rows of four numbers; it "
                                        "and the rest of the list are not read");
            break;
        }
        // A placement that leaves nothing of the document to see is no
        // placement.
        if (const char* why = UnusablePlacement(entry.placement))
            entry.refused = "the placement of " + entry.path + " (lines " +
                            std::to_string(entry.firstLine) + " to " +
                            std::to_string(entry.lastLine) + ") " + why + "; it is left out";
        list.entries.push_back(std::move(entry));
    }
    return list;
}
