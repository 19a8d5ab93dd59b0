#pragma once
// Texts of several lines in records of one line each.
#include <string>
#include <string_view>
#include <vector>

namespace redpen::detail {

// The lines of a text whose lines end in CR LF (a lone CR or LF ends a line
// too); one line for an empty text.
std::vector<std::string> SplitLines(std::string_view text);
// The lines joined by CR LF, none after the last.
std::string JoinLines(const std::vector<std::string>& lines);
// A single-line field: line breaks become blanks, so the lines after it
// keep their places.
std::string OneLine(std::string_view text);

} // namespace redpen::detail
