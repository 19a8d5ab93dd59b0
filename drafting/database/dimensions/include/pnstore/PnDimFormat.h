#pragma once
#include "PnDimensionsLayer.h"
// Dimension texts: numbers formatted with their decimals, separators and
// unit suffixes, limits from a base and two deviations, composite texts
// (value, tolerance or limits, prefix, suffix) measured and boxed, leader
// and table cell boxes, and the small edits of the special marks. Numbers
// read and print the same in every locale. Texts that can grow are
// std::string: no caller buffer can overflow.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"
#include "pnstore/PnDimRecords.h"
#include "pnstore/pnstore_export.h"

class PnDbTextStyleTableRecord;

// The marks of single-byte (vector and SHX) fonts and the second bytes of
// the double-byte (KS C 5601) ones.
constexpr char kDimDiameterMark = '\\';
constexpr char kDimDegreeMark = '^';
constexpr char kDimPlusMinusMark = '`';
constexpr unsigned char kDbMarkLead = 0xA1;
constexpr unsigned char kDbDiameter[2] = {0xA9, 0xAA};
constexpr unsigned char kDbDegree[2] = {0xA1, 0xC6};
constexpr unsigned char kDbPlusMinus[2] = {0xA1, 0xBE};

// 1 when the font file name is neither a vector nor an SHX font: texts are
// double-byte then.
PNSTORE_EXPORT short GfIsDoubleByteFont(const std::string& fontFile);
// The suffix of unit code 1 to 7 (inch mark, cm, wm, m, km, ft, mi); empty
// for others.
PNSTORE_EXPORT const char* GfUnitSuffix(int unit);

// A value with 0 to 4 decimals, or -1 to -4: at most that many with
// trailing zeros suppressed (values too large for that print them all);
// counts beyond 4 either way are taken as 4 and -4. Then separators and the
// unit suffix when asked.
PNSTORE_EXPORT std::string GfFormatDimValue(int decimals, double value, short commas,
                                            short showUnit, short unit);
// The same into buf of size bytes: 1, or 0 and an empty text when it does
// not fit.
PNSTORE_EXPORT short GfSprintf(char* buf, std::size_t size, int decimals, double value,
                               short commas, short showUnit, short unit);
// Thousands separators in the integer part (a leading sign is not a digit).
PNSTORE_EXPORT std::string GfInsertColon(std::string_view text);
PNSTORE_EXPORT short GfInsertColonToString(char* text, std::size_t size);
// The separators taken out again.
PNSTORE_EXPORT void GfRemoveComma(std::string& text);
// p2 - p1 as "x,y".
PNSTORE_EXPORT std::string GfSprintfXY(int decimals, const PnGePoint& p1, const PnGePoint& p2);
// A new heap text (delete[]) of the value, without separators or unit.
PNSTORE_EXPORT char* GfPutToString(double value, int decimals);
// A number at the start of a text as the C library reads one in the C
// locale (blanks skipped; 0 when there is none).
PNSTORE_EXPORT double GfReadNumber(std::string_view text);

// Measures one text: width and height. The text entity installs its box
// calculation; without it every byte is one character cell.
using PnDimTextMeasure = void (*)(const char* text, double charWidth, double textHeight,
                                  int latinFont, int koreanFont, const std::string& fontFile,
                                  double* width, double* height);
// Null puts the character-cell measure back. The previous one.
PNSTORE_EXPORT PnDimTextMeasure GfSetDimTextMeasure(PnDimTextMeasure measure);
PNSTORE_EXPORT void GfFindTextBoxWH(const char* text, double charWidth, double textHeight,
                                    int latinFont, int koreanFont, const std::string& fontFile,
                                    double* width, double* height);

// Measures a composite text with the fonts of `style`, or, when it is null,
// those of the current model's current dimension style for the current
// kind (GfDimStyle). Leaves the part widths in gpDimVar's text values.
PNSTORE_EXPORT void GfFindComplexTextBoxWH(int flags, const char* value, const char* upper,
                                           const char* lower, const char* prefix,
                                           const char* suffix, double charWidth, double textHeight,
                                           double* width, double* height, const _D_T_RATIO* ratio,
                                           short showUnit, short unit, short commas,
                                           const PnDbTextStyleTableRecord* style);
// A box of that size placed for a text angle (degrees) and placement.
PNSTORE_EXPORT void GfFindTextBoxPoints(double angle, double width, double height, PnGePoint* box,
                                        short locFlag, double textOffset, short horizontal,
                                        short rightSide, short innerSide);
// Measures and places by kind (201 to 215; others get no box).
PNSTORE_EXPORT void GfFindBoxPts(const PnGeVector& dir, int flags, short kind, const char* value,
                                 const char* upper, const char* lower, const char* prefix,
                                 const char* suffix, short showUnit, short unit, double charWidth,
                                 double textHeight, short locFlag, double textOffset,
                                 const _D_T_RATIO* ratio, double* width, double* height,
                                 PnGePoint* box, short commas, short horizontal, short rightSide,
                                 short innerSide, short linearOption,
                                 const PnDbTextStyleTableRecord* style);
// The readable text angle of a dimension direction (a chain's: of its
// perpendicular).
PNSTORE_EXPORT double GfGetDimAngle(const PnGeVector& dir, short kind);
// Readable angle in (-90, 90], 90 for an upright direction; 1.
PNSTORE_EXPORT short GfDimTextAngleFromVec(const PnGeVector& v, double* angle);
PNSTORE_EXPORT short GfDimTextAngle(const PnGePoint& p, const PnGePoint& q, double* angle);

// Limits: base +- deviations, the base's mark kept (the plus-minus sign of
// single-byte fonts is dropped), separators and unit suffix when asked (no
// unit after a degree mark).
PNSTORE_EXPORT void GfGetLimitFromULvalue(const char* base, double upper, double lower,
                                          std::string& upperLimit, std::string& lowerLimit,
                                          short doubleByte, short showUnit, short unit,
                                          short commas);
// The bare numbers from deviation texts.
PNSTORE_EXPORT void GfGetLimitFromULString(const char* base, const char* upper, const char* lower,
                                           std::string& upperLimit, std::string& lowerLimit,
                                           short doubleByte);

// The text box of a leader ending at `to` (mode 1: beyond the end; else
// above the last segment); untouched when from equals to.
PNSTORE_EXPORT void GfLeaderTextBox(const PnGePoint& from, const PnGePoint& to, short mode,
                                    double textOffset, double width, double height, PnGePoint* box);
// The same box's four edges appended at lines[*lineCount] while they fit
// in capacity.
PNSTORE_EXPORT void GfEnqLeaderTextBox(const PnGePoint& from, const PnGePoint& to, short mode,
                                       double textOffset, double width, double height,
                                       int* lineCount, PnGeLine* lines, int capacity = 20);
// An XY-table cell text box with a margin of height / marginDivisor.
PNSTORE_EXPORT void GfFindTextBoxPoints1(double width, double height, double marginDivisor,
                                         PnGePoint* box, double bottom);
// The style block index of gpDimVar's current kind.
PNSTORE_EXPORT short GfDimStyle();

// Text edits (positions 1-based).
PNSTORE_EXPORT short GfNullString(const char* text);
// z -> zA, A9 -> A10, A -> B.
PNSTORE_EXPORT void GfNextString(std::string& text);
// A new heap copy (delete[]); null for a null or empty text.
PNSTORE_EXPORT char* GfPutString(const char* text);
// Words between single spaces: their count, the first two.
PNSTORE_EXPORT short GfGetWords(const char* text, int* count, std::string& first,
                                std::string& second);
PNSTORE_EXPORT int GfFindDecimal(const char* text);
PNSTORE_EXPORT void GfCutZeroChar(std::string& text);
// Single-byte: the first of R, \, `, ^, C from the left (0 none). Double-
// byte: c1 (c2) get the first of R, C or a two-byte mark; answers 0.
PNSTORE_EXPORT char GfIsSpecialChar(const char* text, short doubleByte, char& c1, char& c2);
PNSTORE_EXPORT void GfAddPlusMinusChar(std::string& text, short doubleByte);
PNSTORE_EXPORT void GfAddPlusChar(std::string& text, short doubleByte);
PNSTORE_EXPORT void GfAddMinusChar(std::string& text, short doubleByte);
// Before position pos (1 to length; nothing else).
PNSTORE_EXPORT void GfInsertChar(std::string& text, int pos, char b1, char b2);
PNSTORE_EXPORT void GfInsertCharInEnd(std::string& text, char b1, char b2);
// One byte (two when b2 is not 0) at pos when the byte there is b1.
PNSTORE_EXPORT void GfDeleteChar(std::string& text, int pos, char b1, char b2);
PNSTORE_EXPORT void GfDeleteCharInEnd(std::string& text, short twoBytes);
