#pragma once
// Dimension texts: number formatting, limit and plus-minus texts, measuring
// text blocks and building the _DTEXT record from a reader's parts.
//
// Numbers are written and read in the C form (a point before the decimals)
// whatever the program's locale. Texts are std::string where they are
// written, so values of any size and texts of any length fit. None of the
// functions keeps state: measured part widths go to the caller's record.
#include <string>

#include "corvane/VcPoint2D.h"
#include "flatwork/VcDimRecords.h"
#include "flatwork/flatwork_export.h"

// Sign characters of dimension texts: radius and diameter marks before a
// value, the degree mark after it, the plus-minus mark before a tolerance.
inline constexpr char VD_DIM_RADIUS_MARK = 'R';
inline constexpr char VD_DIM_DIAMETER_MARK = '\\';
inline constexpr char VD_DIM_DEGREE_MARK = '^';
inline constexpr char VD_DIM_PLUS_MINUS_MARK = '`';

// ---- formatting ------------------------------------------------------------------

// A measured value by precision code: 0 to 4 exactly that many decimals; -1 to
// -4 at most that many (a whole number without decimals, trailing zeros
// dropped); any other code as -4. 1.
FLATWORK_EXPORT int VgSprintf(std::string& out, int precision, double value);
// A leading + or - becomes the plus-minus mark; a text without one gets it in
// front; a text that has it stays.
FLATWORK_EXPORT void VgAddPlusMinusChar(std::string& text);
// c before the character at 1-based position, 1 <= position <= length;
// otherwise nothing.
FLATWORK_EXPORT void G_InsertChar(std::string& text, char c, int position);
FLATWORK_EXPORT void G_InsertCharInEnd(std::string& text, char c);
// Trailing zeros after a decimal point dropped, and the point when nothing
// else followed it; a text without a point is unchanged.
FLATWORK_EXPORT void G_TrimZeros(std::string& text);
// The first radius, diameter or degree mark of the text, or 0.
FLATWORK_EXPORT char G_FindDimSign(const char* text);
// The two limit texts of a value text: its number plus each deviation,
// trimmed, with the value's radius, diameter or degree mark kept.
FLATWORK_EXPORT void G_MakeLimitTexts(const char* value, double upper, double lower,
                                      std::string& upperText, std::string& lowerText);

// ---- measuring -------------------------------------------------------------------

// Width and height of one line of text laid out as the dimension pieces are.
// The font words are accepted and not used.
FLATWORK_EXPORT void VgFindTextBoxWH(const char* text, double widthFactor, double height,
                                     int fontWord1, int fontWord2, double* width,
                                     double* heightOut);
// Width and height of a whole dimension text by its layout flags. The widths
// of the value (or wider limit), prefix, suffix and tolerance column go to
// parts when it is given.
FLATWORK_EXPORT void VgFindComplexTextBoxWH(int flags, const char* value, const char* upper,
                                            const char* lower, const char* prefix,
                                            const char* suffix, double widthFactor, double height,
                                            double* width, double* heightOut,
                                            const _D_T_RATIO* ratios, _D_T_VALUE* parts);
// The corners of a width by height block turned by angle about its centre at
// the origin; location 0 stands it gap above the line through the origin.
FLATWORK_EXPORT void VgFindTextBoxPoints(double angle, double width, double height,
                                         VcPoint2D* corners, short location, double gap);
// Size and relative corners of a dimension text along a dimension direction
// (kind 205 reads along the normal); part widths to parts as above.
FLATWORK_EXPORT void VgFindBoxPts(VcPoint2D direction, int flags, short kind, const char* value,
                                  const char* upper, const char* lower, const char* prefix,
                                  const char* suffix, double widthFactor, double height,
                                  short location, double gap, const _D_T_RATIO* ratios,
                                  double* width, double* heightOut, VcPoint2D* corners,
                                  _D_T_VALUE* parts);
// The same with the five parts of a buffer.
FLATWORK_EXPORT void VgFindBoxPts(VcPoint2D direction, int flags, short kind,
                                  const _D_BUFFER& buffer, double widthFactor, double height,
                                  short location, double gap, const _D_T_RATIO* ratios,
                                  double* width, double* heightOut, VcPoint2D* corners,
                                  _D_T_VALUE* parts);
// A block with a margin of height / ratio (ratio >= 1, else none) standing on
// base, centred on x = 0 (NC table texts).
FLATWORK_EXPORT void G_TextMarginBox(double width, double height, double ratio,
                                     VcPoint2D corners[4], double base);
// The text's corners become the square of half-size half around centre.
FLATWORK_EXPORT void G_TextSquareBox(_DTEXT* text, VcPoint2D centre, double half);

// ---- builders --------------------------------------------------------------------
// Each gives a new record owned by the caller until a dimension takes it.
// A null buffer reads as empty parts, a null value or ratios record as the
// defaults of VcDimEH.

// The text standing where the value's first corner says (position is not
// used). Bit 0 with an empty prefix is cleared in the caller's value record
// and its prefix width set to 0.
FLATWORK_EXPORT _DTEXT* VgMakeTextAttribute(VcPoint2D position, double angle,
                                            const _D_BUFFER* buffer, _D_T_VALUE* value,
                                            const _D_T_RATIO* ratios, short fixed);
// The text of an ordinate origin, below and left of the position.
FLATWORK_EXPORT _DTEXT* VgMakeTextAttributeOrg(VcPoint2D position, const char* text,
                                               const _D_T_VALUE* value);
// The text of a label, in the square of half-size `size` around the centre.
FLATWORK_EXPORT _DTEXT* VgMakeTextAttributeLabel(VcPoint2D centre, double size,
                                                 const _D_BUFFER* buffer, const _D_T_VALUE* value,
                                                 const _D_T_RATIO* ratios);
