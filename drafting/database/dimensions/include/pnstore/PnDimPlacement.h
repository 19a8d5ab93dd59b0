#pragma once
#include "PnDimensionsLayer.h"
// Where a dimension text sits against its dimension line (the side flags
// the kinds keep in bits 23 and 24 of their flag word), moving a text back
// to the middle, the feet of the extension lines, leader text boxes, and
// the steps that prepare the text of a dimension being made: the measured
// value printed into gpDimVar's buffer and its box measured and placed.
#include <functional>
#include <memory>
#include <vector>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"
#include "pnstore/PnRubberband.h"
#include "pnstore/pnstore_export.h"

class PnDbDimension;
class PnDbLinearDim;
class PnGeCurve;
class PnGeEntity;

// Side flags of a text at p for a linear dimension from a to b with the
// direction rule `option` (4 to 6 take the fixed direction dir).
PNSTORE_EXPORT void GfGetPosDimText(const PnGePoint& a, const PnGePoint& b, const PnGePoint& p,
                                    short& right, short& inner, short option,
                                    const PnGeVector& dir);
// Angular, diameter and arc-length texts: both flags 1.
PNSTORE_EXPORT void GfGetPosDimText(const PnGePoint& centre, double, double, double, PnGePoint& p,
                                    short& right, short& inner);
// Against a circle: outside it the side of the centre decides; inside (1, 1).
PNSTORE_EXPORT void GfGetPosDimText(const PnGePoint& centre, double radius, PnGePoint& p,
                                    short& right, short& inner);

// Moves a horizontal text (its four corners and position) so that its
// middle comes to target; along x only when sameY is set and locFlag is 0.
// Nothing when inner is set.
PNSTORE_EXPORT void GfModMidPtHor(short inner, PnGePoint* box, PnGePoint& position,
                                  PnGePoint& target, short sameY, short locFlag);

// Moves the text of a linear, angular or arc-length dimension to the
// middle of its dimension line or arc, journalled; 1 when done, 0 for a
// dimension without text or of another kind.
PNSTORE_EXPORT short GfMoveCenterOfDimEntity(PnDbDimension* dim);
// What an arc kind's middle move does after finding the middle m on its
// arc about centre: the box laid out anew along the arc and moved to m.
PNSTORE_EXPORT void GfPlaceDimTextOnArc(PnDbDimension* dim, const PnGePoint& centre,
                                        const PnGePoint& m);

// Where the two extension lines of a linear dimension meet its dimension
// line (the slant of kind 201 in degrees, as drawn).
PNSTORE_EXPORT void GfEnqSpEpInDimLine(PnDbLinearDim* dim, PnGePoint& sp, PnGePoint& ep);

// The text box at an end of a leader (end 1 the first segment, else the
// last) and the pick point of a leader text.
PNSTORE_EXPORT void GfFindLeaderTextBox2(short end, PnGePoint* points, double gap, double width,
                                         double height, PnGePoint* box);
PNSTORE_EXPORT void GfFindLeaderPickPt(PnGePoint a, PnGePoint b, double gap, double width,
                                       PnGePoint& pick);
// 1 when p is at least as near to pair[0] as to pair[1], else 3.
PNSTORE_EXPORT short GfIsLLorLR(PnGePoint* pair, PnGePoint p);

// Millimetres to the length unit of a dimension's Unit attribute (1 for a
// unit without a factor).
PNSTORE_EXPORT double GfDimLengthFactor(short unit);
// The factor from a measured length to the number shown, from the current
// model's current dimension style (the current kind's block) and its
// current part's detail scale.
PNSTORE_EXPORT double GfCurDimValueFactor();

// After the second point of a single linear dimension: direction by rule
// (unless keepDir), length along it, value printed (unless userText), box
// measured and placed. 0 when the length is refused.
PNSTORE_EXPORT int GfSecondSingle(PnGePoint& first, PnGePoint& second, short rule, PnGeVector& dir,
                                  double* length, short keepDir, short userText);
// The same for the first member of a chain (rule from gpDimVar, always
// printed, the length not tested).
PNSTORE_EXPORT int GfSecondCoord(PnGePoint& first, PnGePoint& second, PnGeVector* dir,
                                 double* length);
// The next member of a chain: 0 for coinciding points or a refused length.
PNSTORE_EXPORT int GfSecondChain(const PnGePoint& first, const PnGePoint& second, PnGeVector* dir,
                                 double* length);
// After a radius (206) or diameter (207) dimension's arc is picked: the
// value printed with its mark (unless userText) and the text measured.
PNSTORE_EXPORT short GfFirstDiameter(PnGeArc* arc, short, double* value, short doubleByte,
                                     short userText);
// 1 when the two directions are parallel or opposite.
PNSTORE_EXPORT short GfSameSlope(PnGeVector a, PnGeVector b);
