#pragma once
// The lines of a text file and the numbers on them, read in the C form
// whatever the process's locale: an optional sign, digits, and for reals a
// point and an exponent. Numbers that are not finite do not read.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ravelport::detail {

class TextLines {
public:
    // Lines end at a line feed; a carriage return before it is not part of
    // the line.
    explicit TextLines(std::string_view bytes);

    std::size_t Count() const { return lines_.size(); }
    bool AtEnd() const { return next_ >= lines_.size(); }
    // The next line; false at the end.
    bool Next(std::string_view& line);
    // Passes over n lines; false when the file ends first (then at the end).
    bool Skip(std::size_t n);
    // The 1-based number of the line read last.
    std::size_t Number() const { return next_; }
    std::size_t Position() const { return next_; }
    void Seek(std::size_t position) { next_ = position < lines_.size() ? position : lines_.size(); }

private:
    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
};

// The numbers at the start of the line, blank-separated, up to n of them:
// how many were read. Reading stops at the first word that is not a whole
// number (an integer followed by a point, as "3.5", is none).
int ReadInts(std::string_view line, int* out, int n);
int ReadReals(std::string_view line, double* out, int n);
// One real from the start of a word (the rest of it is not looked at).
bool ReadRealPrefix(std::string_view text, double* out);

// The line without blanks at either end.
std::string_view Trim(std::string_view line);

} // namespace ravelport::detail
