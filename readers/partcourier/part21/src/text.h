#pragma once
// Strings of the exchange structure: the escapes of a string literal
// decoded to UTF-8, and UTF-8 encoded back into a literal.
#include <string>
#include <string_view>

namespace partcourier::p21 {

// `raw` is the text between the quotes as the file holds it (quotes still
// doubled, line breaks still in). Appends the decoded text to `out`.
void DecodeString(std::string_view raw, std::string& out);

// Appends the literal's inner text (without its quotes) for UTF-8 text;
// bytes that are not UTF-8 count as ISO 8859-1 characters.
void EncodeString(std::string_view utf8, std::string& out);

// Appends the code point as UTF-8.
void AppendUtf8(char32_t cp, std::string& out);

// Length of the well-formed UTF-8 sequence at s (at most n bytes), 0 when
// the bytes there are not one.
std::size_t Utf8SequenceLength(const unsigned char* s, std::size_t n);

} // namespace partcourier::p21
