#pragma once
#include "PnDimensionsLayer.h"
// Layouts of the annotating kinds: the jogged radius of a far-off arc, the
// label circle with its leader, the snapping of leader points and the
// chamfer leader. Like the other layouts they append lines, arcs and
// arrowheads to the caller's arrays and never clear them.
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDimRecords.h"

// The dimension line from start along dir, jogged over to the radial line
// through centre, arrowhead on the arc. Nothing where the start lies behind
// the centre, the text leaves less than three arrow sizes or reaches past
// the arc. BigRadiusState: the lines appended (3 or 4).
PNSTORE_EXPORT void GfEnqBigRadius(PnGePoint centre, double radius, PnGeVector dir, PnGePoint start,
                                   PnGePoint pick, _ARROW* arrow, PnGePoint* box, int* lineCount,
                                   int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& list,
                                   short& symbolFlag1, short& symbolFlag2, PnGeMatrix& m1,
                                   PnGeMatrix& m2, short horizontal);
// Label circle and leader to tip, straight or through knee; mode 1 levels
// the knee, mode 2 drops vertically to the circle. LabelState: lines.
PNSTORE_EXPORT void GfEnqLabelDim(short mode, PnGePoint centre, PnGePoint tip, PnGePoint knee,
                                  _ARROW* arrow, double radius, double offset, int* lineCount,
                                  int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& list,
                                  short& symbolFlag1, short& symbolFlag2, PnGeMatrix& m1,
                                  PnGeMatrix& m2);
// The label while its circle is placed; modes other than 0 to 2 give
// nothing (they would measure no room).
PNSTORE_EXPORT void Gf_EnqLabelRubber(short mode, PnGePoint centre, PnGePoint cursor, _ARROW* arrow,
                                      double radius, int* lineCount, int* arcCount, PnGeLine* lines,
                                      PnGeArc* arcs, PnPtrList& list, short& symbolFlag1,
                                      short& symbolFlag2, PnGeMatrix& m1, PnGeMatrix& m2);
// The label centre a constrained against the cursor b and the leader room.
PNSTORE_EXPORT void GfLabelCursor(int mode, PnGePoint a, PnGePoint b, PnGePoint* out,
                                  double* length);
// Snaps *point against previous by gpDimVar->LeaderMode (0 free, 1
// horizontal, 2 vertical) and the ortho mode.
PNSTORE_EXPORT void GfGetLeaderPoint(PnGePoint previous, PnGePoint* point);
// The text point of a chamfer a-b on its normal through the cursor; 0 (out
// untouched) when the cursor lies on the edge's line.
PNSTORE_EXPORT short GfChamferCursorPoint(PnGePoint a, PnGePoint b, PnGePoint p, PnGePoint* out,
                                          PnGeVector* dir, double* dist);
// The chamfer leader from the edge's middle to the text: mode 0 with a
// horizontal shoulder, 1 along the leader. ChamferState: lines. Answers 1.
PNSTORE_EXPORT short GfEnqChamferDim(int mode, PnGeLine edge, PnGePoint pick, _ARROW* arrow,
                                     PnGePoint* box, int* lineCount, int* arcCount, PnGeLine* lines,
                                     PnGeArc* arcs, PnPtrList& list, short& symbolFlag1,
                                     short& symbolFlag2, PnGeMatrix& m1, PnGeMatrix& m2);

// Copies every field of src, symbols too; answers 1.
PNSTORE_EXPORT int GfAssignArrowAttribute(_ARROW* dst, _ARROW* src);
// The corners of a w by h text box at the origin (x and y only).
PNSTORE_EXPORT void GfBoxPointsFromWH(double w, double h, PnGePoint* box);
// *v: q - p projected onto d.
PNSTORE_EXPORT void GfSHO_ShiftVector(PnGePoint p, PnGeVector d, PnGePoint q, PnGeVector* v);
// The foot of b on the line through p along d, dist across it on p's side
// of a, pushed along the line by a slant (radians) over a degree; then v.
PNSTORE_EXPORT PnGePoint GfDimShiftPoint(PnGePoint a, PnGePoint b, PnGeVector d, PnGePoint p,
                                         PnGeVector v, double dist, double slant);
