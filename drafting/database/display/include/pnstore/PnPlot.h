#pragma once
#include "PnDisplayLayer.h"
// The plot utilities of the display: plotter units, HP-GL/2 polyline
// encoding, pen selection and line patterns, written to the plot file of
// the display settings. Numbers are written the same in every locale.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "pnshape/PnGePoint.h"
#include "pnstore/pnstore_export.h"

class PnGL;

// What a plot job sets for the writers: its file, pens, paper and the line
// type being written.
struct PNSTORE_EXPORT PnPlotterSettings {
    // The plot file, made by the plot and closed after it.
    std::string m_outputFileName;
    std::FILE* m_pOutputFile = nullptr;
    // 0: every pen is one black pen.
    std::int16_t m_bColorPlot = 1;
    // Colour 9 keeps its own palette entry (else it takes colour 10's).
    std::int16_t m_bKeepColor9 = 0;
    std::int16_t m_bRoundEnds = 0;
    std::int16_t m_nVelocity = 30;
    // The page frame is the plot area.
    std::int16_t m_bFillPage = 0;
    std::int16_t m_bFitToPaper = 1;
    std::int32_t m_bRotate = 0;
    std::int32_t m_nRotation = 0; // quarter turns
    // 1, 2 and 4 plot the range, anything else the model's box.
    std::int16_t m_nRangeKind = 0;
    PnGePoint m_rangeMin;
    PnGePoint m_rangeMax;
    std::int16_t m_nCenterMode = 0;
    double m_dScaleNumerator = 1.0;
    double m_dScaleDenominator = 1.0;
    // On the paper, in millimetres.
    PnGePoint m_plotOffset;
    double m_dPlotScale = 1.0;
    // The HP-GL/2 scaling points (plotter units).
    PnGePoint m_p1;
    PnGePoint m_p2;
    PnGePoint m_areaMin;
    PnGePoint m_areaMax;
    PnGePoint m_paperSize;
    // HP-GL line type of the entity being written (0 solid).
    std::int16_t m_nLineType = 0;
    // Set while a plot job writes its file: the model's plot then writes the
    // job's initialisation.
    std::int16_t m_bJob = 0;
};

PNSTORE_EXPORT extern PnPlotterSettings gvPlotter;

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
