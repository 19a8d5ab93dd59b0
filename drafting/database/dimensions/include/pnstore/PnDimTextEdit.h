#pragma once
#include "PnDimensionsLayer.h"
// Editing and recomputing dimension texts: the bare number a user edits
// taken out of a drawn value text and put back, separators and unit
// suffixes switched on existing dimensions, a typed text taken during
// creation, texts reprinted and boxes laid out again after a change, the
// text anchor of every kind and the arrowhead numbers. Texts are
// std::string throughout: no part has a fixed length.
#include <string>
#include <vector>

#include "pnshape/PnGePoint.h"
#include "pnstore/pnstore_export.h"

class PnDbDimension;

// The stored value text unchanged; 0 without a dimension or text record.
PNSTORE_EXPORT int GfGetDimText(const PnDbDimension* dim, std::string& text);
// Journals the dimension (when there is a text to change), then
// GfChangeDimText.
PNSTORE_EXPORT void GfChangeDimText1(PnDbDimension* dim, const std::string& text);
// Replaces the value text and lays its box out again; 0 when nothing was
// done (no text record, a label or a leader).
PNSTORE_EXPORT short GfChangeDimText(PnDbDimension* dim, const std::string& text);
// The suffix of a unit code appended, or cut only where the text ends
// with it.
PNSTORE_EXPORT void GfInsertUnit(std::string& text, short unit);
PNSTORE_EXPORT void GfRemoveUnit(std::string& text, short unit);
// Thousands separators for a non-zero number of four or more places.
PNSTORE_EXPORT void GfInsertComma(std::string& text);
// The part before the first "\n" escape into first; the rest, one line
// per escape, joined by line feeds.
PNSTORE_EXPORT std::string GfConvertCharToNewLine(const std::string& text, std::string& first);
// The word from start on (blanks, CR and LF skipped before it) into word;
// the index past its separator, or of the terminator when none follows.
PNSTORE_EXPORT short GfNextString(short start, const char* text, std::string& word);
// positions[0] := 0, then each find's position; the text is cut to
// length - p - 1 after each. The number of finds.
PNSTORE_EXPORT short GfFindNumPosStrStr(std::string text, const std::string& pattern,
                                        std::vector<short>& positions);

// The front sign of a kind (radius, diameter, chamfer; empty for others)
// and the degree sign, by font kind.
PNSTORE_EXPORT std::string GfDimFrontMark(int kind, short doubleByte);
PNSTORE_EXPORT std::string GfDimDegreeMark(short doubleByte);
// A text record's heap string replaced (null for an empty text).
PNSTORE_EXPORT void GfReplaceDimString(char*& slot, const std::string& text);
// A box of w by h about the centre of the old one, along its direction.
PNSTORE_EXPORT void GfCentreTextBox(PnGePoint* box, double w, double h);
// The box of a w by h text of the dimension for LocFlag 0 or 1, at
// anchor (the kind's placement flags for 205, 208, 209 and 210).
PNSTORE_EXPORT void GfAnchorTextBox(const PnDbDimension* dim, double w, double h,
                                    const PnGePoint& anchor, PnGePoint* box);

// Typed text while a dimension of gpDimVar's CurDimKind is made: 1 when
// taken. A text that does not fit the value part with its mark is
// refused (0).
PNSTORE_EXPORT short GfDimTextScalarInput(const char* text, short doubleByte, short showUnit,
                                          short unit);
PNSTORE_EXPORT short GfDimLinearTextInput(const char* text, short showUnit, short unit);
PNSTORE_EXPORT short GfDimDiameterTextInput(const char* text, short doubleByte, short showUnit,
                                            short unit);
PNSTORE_EXPORT short GfDimAngularTextInput(const char* text, short doubleByte);
PNSTORE_EXPORT short GfDimArcTextInput(const char* text, short showUnit, short unit);
PNSTORE_EXPORT short GfDimBigRadiusTextInput(const char* text, short showUnit, short unit);
PNSTORE_EXPORT short GfDimChamferTextInput(const char* text, short showUnit, short unit);

// The value text printed again from the geometry (box untouched).
PNSTORE_EXPORT void GfChangeDimString(PnDbDimension* dim);
// The text anchor of the kind; point is left alone for an XY table (213)
// and unknown kinds.
PNSTORE_EXPORT void GfDimCursorPoint(PnDbDimension* dim, PnGePoint* point);
// Arrowhead kind and fill option as one number 0 to 10.
PNSTORE_EXPORT void GfSetArrowDataByNo(short& kind, short& option, int number);
PNSTORE_EXPORT int GfGetNoByArrowData(short kind, short option);

// Measured again from the geometry: value reprinted unless the user
// replaced it, limits, box and sizes.
PNSTORE_EXPORT void GfUpdateOfSingular(PnDbDimension* dim);
PNSTORE_EXPORT void GfUpdateOfDiameter(PnDbDimension* dim);
PNSTORE_EXPORT void GfUpdateOfAngular(PnDbDimension* dim);
PNSTORE_EXPORT void GfUpdateOfArcLength(PnDbDimension* dim);
PNSTORE_EXPORT void GfUpdateOfBigRadius(PnDbDimension* dim);
// A level text beside the shoulder, else along the leader.
PNSTORE_EXPORT void GfUpdateOfChamfer(PnDbDimension* dim);
// The text measured again in its square about the label's centre; the
// value stays.
PNSTORE_EXPORT void GfUpdateOfLabel(PnDbDimension* dim);
// The text measured again and laid out on the landing, anchored at its end
// (corner 1 when the landing runs right or up, else corner 0). A leader
// without a text or a landing is left alone.
PNSTORE_EXPORT void GfUpdateOfLeader(PnDbDimension* dim, short unused);
