#pragma once
// A whole plot of the drafting model as one file for a PCL printer or an
// HP-GL/2 plotter: the PCL job header, the HP-GL/2 initialisation, the
// drawing through the display's plotter writers and the closing sequence.
// The paper comes from the model plot's settings (gvPlot), the plotter's
// dialect, pens and plot file from the display's (gvDisplay); what a plot
// job adds is held here. Numbers are written the same in every locale.
#include <cstdint>
#include <cstdio>
#include <string>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/pnstore_export.h"

class PnGL;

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

// The page in millimetres: a standard row for paper indexes below 5,
// otherwise the row when the host filled it, else the custom page (200 by
// 100 where a side is not given).
PNSTORE_EXPORT PnGePoint GfPlotPageSize();
// The PCL paper code: the paper code set, or for a custom page the smallest
// standard sheet that holds it (up to a millimetre smaller counts; -1
// none). Only 0 to 4 (A0 to A4) write a paper size.
PNSTORE_EXPORT int GfPclPaperCode();
// The job header: reset, paper, landscape, the picture frame in
// decipoints, HP-GL/2 mode.
PNSTORE_EXPORT void GfPclHeader();
// The HP-GL/2 initialisation: pens and palette, line ends, page size and
// rotation, the input window and scaling (user units are plotter units).
PNSTORE_EXPORT void GfPlotterInitialize();
// The page size (mm) and the scaling points (plotter units) of the paper.
PNSTORE_EXPORT void GfUpdatePlotterFrame(PnGePoint& p1, PnGePoint& p2, PnGePoint& size);
// The model-to-paper matrix of the plot range at the scale; always 1.
PNSTORE_EXPORT short GfPLOTCalcModelMatrix(double scale, PnGeMatrix& m);
// Millimetres into a length unit (1 inches ... 9); 1 for other units.
PNSTORE_EXPORT double GfDimUnitScale(short unit);

// The view given the device size and the window of the plot range.
PNSTORE_EXPORT void GfSetGLForHpgl(int width, int height, PnGL* gl);
// Plots the current model into the plot file through the current view; 1
// after a plot, 0 when there is nothing to plot or the file cannot be made
// (the reason in the trace).
PNSTORE_EXPORT short GfInternalMainPlot();
// Makes the plot file and writes the whole plot; 0 when it cannot be made.
PNSTORE_EXPORT short Gf_InternalMainPlot();
// The plot's working files: none is made (nothing would write them, and
// fixed names in the shared temporary folder can be taken over); both
// close a plot file still open and forget it.
PNSTORE_EXPORT void GfOpenAllPenfp();
PNSTORE_EXPORT void GfCloseAllPenfp();
// The pen state reset, the model drawn for the plot, the closing sequence
// and the second job header, the file closed.
PNSTORE_EXPORT void GfWriteHPGL();
