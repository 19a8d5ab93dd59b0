/*
 * Cuts a text into lines and reads numbers from them. ReadInts and ReadReals share one template,
 * which steps over blanks and has NumberAt read each word. The lines are views into the bytes
 * given, so those must outlive them.
 */
#include "IdeasLines.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace ravelport::detail {

namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::size_t SkipBlanks(std::string_view s, std::size_t p) {
    while (p < s.size() && Blank(s[p]))
        ++p;
    return p;
}

// A number at p in the form from_chars takes, after an optional '+'.
template <typename T> bool NumberAt(std::string_view s, std::size_t& p, T* out) {
    // Works on a copy, so p and out change just when a number has been read. from_chars takes no
    // '+' itself and fails on an int out of range.
    std::size_t q = p;
    if (q < s.size() && s[q] == '+')
        ++q;
    if (q < s.size() && s[q] == '+')
        return false;
    T v{};
    auto [end, ec] = std::from_chars(s.data() + q, s.data() + s.size(), v);
    if (ec != std::errc())
        return false;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars also accepts words such as inf and nan.
        if (!std::isfinite(v))
            return false;
    }
    *out = v;
    p = static_cast<std::size_t>(end - s.data());
    return true;
}

// "1 2 x" gives 2 and leaves out[2] untouched.
template <typename T> int ReadNumbers(std::string_view line, T* out, int n) {
    int got = 0;
    std::size_t p = 0;
    while (got < n) {
        p = SkipBlanks(line, p);
        if (p >= line.size())
            break;
        T v{};
        if (!NumberAt(line, p, &v))
            break;
        if (p < line.size() && !Blank(line[p]))
            break; // the word goes on: "3.5" is no whole number, "1x" no number
        out[got++] = v;
    }
    return got;
}

} // namespace

// A line feed at the very end adds no empty line, but empty lines in between are kept.
TextLines::TextLines(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines_.push_back(line);
        at = end + 1;
    }
}

bool TextLines::Next(std::string_view& line) {
    if (next_ >= lines_.size())
        return false;
    line = lines_[next_++];
    return true;
}

bool TextLines::Skip(std::size_t n) {
    // next_ never exceeds the line count, so this subtraction cannot wrap, as next_ + n could.
    if (n > lines_.size() - next_) {
        next_ = lines_.size();
        return false;
    }
    next_ += n;
    return true;
}

int ReadInts(std::string_view line, int* out, int n) {
    return ReadNumbers(line, out, n);
}

int ReadReals(std::string_view line, double* out, int n) {
    return ReadNumbers(line, out, n);
}

// "2.5mm" gives 2.5 here, while ReadReals reads nothing from it.
bool ReadRealPrefix(std::string_view text, double* out) {
    std::size_t p = SkipBlanks(text, 0);
    return NumberAt(text, p, out);
}

std::string_view Trim(std::string_view line) {
    std::size_t b = SkipBlanks(line, 0);
    std::size_t e = line.size();
    while (e > b && Blank(line[e - 1]))
        --e;
    return line.substr(b, e - b);
}

} // namespace ravelport::detail
