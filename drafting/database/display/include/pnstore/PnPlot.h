#pragma once
// The plot utilities of the display: plotter units, HP-GL/2 polyline
// encoding, pen selection and line patterns, written to the plot file of
// the display settings. Numbers are written the same in every locale.
#include <cstdio>
#include <initializer_list>

#include "pnstore/pnstore_export.h"

class PnGL;
class PnGePoint;

// Plotter units of a point in millimetres: 40 per millimetre, truncated
// towards zero (held inside the range of an int).
PNSTORE_EXPORT void GfVDCtoPLU(const PnGePoint* p, int* x, int* y);
// One number in HP-GL/2's base-64 polyline encoding.
PNSTORE_EXPORT void GfWriteByPE(std::FILE* file, int value);
// Writes the pen selection when the selected pen differs from the current.
PNSTORE_EXPORT void GfSelectPen();
// The pattern length the writers use for a stroke of `length` plotter
// units; with `pattern`, the HP-GL/2 relative pattern length of the stroke
// (percent of the scaling points' diagonal).
PNSTORE_EXPORT double GfGetPatternL(double p1, double p2, double length, double* pattern);
// Writes a change of the line pattern; 10 when the next stroke must start a
// new path, 1 when it may continue with bare coordinates.
PNSTORE_EXPORT int GfPlotLinePattern(double patternLength, int flag);
// Text to the plot file (nothing without one).
PNSTORE_EXPORT void GfPlotText(const char* text);
// A plain decimal number (six decimals unless told), whatever the locale;
// a value that is not finite is written as 0.
PNSTORE_EXPORT void GfPlotFixed(double value, int decimals = 6);
// Integers after a printf-like format holding only %d (any count).
PNSTORE_EXPORT void GfPlotInts(const char* format, std::initializer_list<int> values);

// The marker size and mode of points drawn in the DXF manner: the current
// model's point display size (0: 1.25 % of the window's smaller side,
// below 0: a percentage of it) and mode.
PNSTORE_EXPORT double GfPointAcadSize(const PnGL& gl);
PNSTORE_EXPORT short GfPointAcadMode();
