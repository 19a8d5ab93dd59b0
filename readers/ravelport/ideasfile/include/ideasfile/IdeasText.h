#pragma once
// The texts of I-DEAS drawings as the viewer's vector fonts draw them.
#include <string>

namespace ravelport::detail {

// Texts in the double-byte fonts (101 and 110) are stored two bytes a
// character in seven bits: a pair that begins with '#' is the ASCII
// character that follows it; any other pair is a two-byte character, each
// byte with its high bit set. A last byte without its pair is dropped. The
// flag stays 0.
void IdeasDecodeDoubleByte(std::string& text, int* flag);

// The characters font 1 (signs) and font 8 (the symbol font) draw as the
// viewer's signs: in font 1 the backslash becomes the plus-minus mark '`',
// '`' the degree mark '^', '|' the diameter mark '\', '^' and 'j' blanks;
// in font 8 the letters of the symbols become the special-symbol codes 1 to
// 18 of the vector fonts, 'n' the diameter mark, '~' the degree mark, the
// other characters from '\' to '~' blanks but ']', '_', '`', '{', '|', '}'.
// Other fonts are left as they are.
void IdeasMapFontChars(std::string& text, int font);

} // namespace ravelport::detail
