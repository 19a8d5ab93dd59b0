#pragma once
#include "PnModelLayer.h"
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
#include "pnstore/PnPlot.h"
#include "pnstore/pnstore_export.h"

class PnGL;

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
