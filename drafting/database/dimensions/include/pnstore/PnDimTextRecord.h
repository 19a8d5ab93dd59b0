#pragma once
#include "PnDimensionsLayer.h"
// Building the text record of a dimension from the working records its
// creators fill (texts, measured values, ratios): the general record, a
// label's and an XY table origin's, and the small fills of a record's box.
// The records are new heap records; their strings are their own (freed with
// GfFreeDimTextStrings, the record with delete).
#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"
#include "pnstore/PnDimRecords.h"

// The record of gpDimVar's current kind: a leader's stands at leaderPoint
// and carries no parts; the others take the values' box, parts and
// tolerance texts (limits built from the value and the deviations). An
// empty prefix clears the prefix bit in `values` too.
PNSTORE_EXPORT PsDimText* GfMakeTextAttribute(const PnGePoint& leaderPoint, double angle,
                                              _D_BUFFER* texts, _D_T_VALUE* values,
                                              const _D_T_RATIO* ratios, short userText,
                                              short doubleByte, short showUnit, short unit,
                                              short commas);
// A label's: centred on centre in a square of half side halfSize.
PNSTORE_EXPORT PsDimText* GfMakeTextAttributeLabel(const PnGePoint& centre, double halfSize,
                                                   const _D_BUFFER* texts,
                                                   const _D_T_VALUE* values);
// An XY table origin's: prefix + "(0,0)", measured with the table kind's
// text style.
PNSTORE_EXPORT PsDimText* GfMakeTextAttributeOrg(const PnGePoint& point, const char* prefix,
                                                 const _D_T_VALUE* values);
// Nulls the five strings without freeing them.
PNSTORE_EXPORT void GfAssignNullString(PsDimText* text);
PNSTORE_EXPORT void GfAssignBoxPtLabel(PsDimText* text, const PnGePoint& centre, double halfSize);
// Corner i := corners[i] - offset.
PNSTORE_EXPORT void GfAssignTextBoxPt(const PnGePoint* corners, const PnGeVector& offset,
                                      PsDimText* text);
PNSTORE_EXPORT void GfAssignBoxPosOfOrgDent(const PnGePoint& point, double charWidth,
                                            double textHeight, double width, double height,
                                            PnGePoint* position, PnGePoint* box);
