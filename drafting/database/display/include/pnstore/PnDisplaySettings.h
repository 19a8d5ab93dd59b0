#pragma once
#include "PnDisplayLayer.h"
// The host's display, pen and plot settings that the display surface reads
// and writes: the OpenGL mode and its active flag, printing pens, line type
// scaling, the plotter's state and the plot file. One set for the process,
// as the host settings block it belongs to. The plot flag and the
// cached-pens setting are the host settings block's own (gp).
#include <cstdint>
#include <cstdio>

#include "pnstore/pnstore_export.h"

struct PNSTORE_EXPORT PnDisplaySettings {
    static constexpr int kPens = 256;

    // 0 painting layer, 1 OpenGL front and back, 2 OpenGL back buffer with
    // the painting layer's overlay.
    short m_nGLMode = 0;
    // Set while an OpenGL context is current for drawing.
    short m_bGLActive = 0;
    short m_bFill = 1;
    short m_bSwapCopy = 0;
    // Printing: colour pens, the print-pen mode (0 none, 1 every pen from
    // the pen tables, 2 zero widths from the width table), the pen and
    // width tables and the two print width values whose ratio scales widths.
    short m_bColorPen = 1;
    short m_nPrintPenMode = 0;
    short m_penTable[260] = {};
    double m_penWidth[260] = {};
    double m_printWidth1 = 1.0;
    double m_printWidth2 = 1.0;
    // The print area mode: 2 and 4 draw narrow wide segments of a printed
    // polyline with a wide pen.
    short m_nPrintArea = 0;
    // Line type scale: absolute (the model's scale) or by the view.
    short m_bAbsLtScale = 0;
    double m_dPlotLtFactor = 1.0;
    // Warnings: shown when interactive, by message box below route 1.
    short m_bInteractive = 0;
    short m_nMessageRoute = 1;
    // Text whose height on screen is below this many pixels draws as its box.
    int m_nTextBoxPixels = 3;
    // Glyphs of the proportional double-byte fonts go through the outline
    // form of the stroke records when set.
    short m_nAltGlyph = 0;
    // Stroke font files by their 8.3 names: asked by the host, or implied
    // by a host system older than version 4.
    short m_bShortFontNames = 0;
    int m_nHostSystemVersion = 10;
    short m_bApertureOff = 0;
    int m_nGlobalAperture = 5;
    // Grid.
    int m_nGridType = 0;
    double m_gridX = 10.0;
    double m_gridY = 10.0;
    std::uint32_t m_gridColor = 0x02808080u;
    short m_bGridSnapOnly = 0;
    short m_bArrowFlag = 0;

    // Plotter: HP-GL dialect (1 HP-GL, 2 HP-GL/2), the plot file (not
    // owned), the current colour, the selected, current and last written
    // pen, the new-path flag, each pen's last position, the pattern
    // parameters and the current entity width.
    short m_nHPGL = 1;
    std::FILE* m_pPlotFile = nullptr;
    short m_nCurColor = 0;
    short m_nSelPen = 1;
    short m_nCurPen = 1;
    short m_nLastPen = 0;
    short m_bNewPath = 1;
    int m_lastX[kPens] = {};
    int m_lastY[kPens] = {};
    double m_patternParam[2] = {0.0, 0.0};
    double m_dCurEntWidth = 0.0;
    // The pen width, line type and pattern length last written per pen.
    double m_lastWidth[kPens] = {};
    int m_lastLineType[kPens] = {};
    double m_lastPatternLen[kPens] = {};

    PnDisplaySettings();
    explicit PnDisplaySettings(int);
    // Back to the values of a new process (tests start from it).
    void Reset();
    // The pen of a colour index, clamped to the pen range.
    short PenOf(short colour) const;
};

PNSTORE_EXPORT extern PnDisplaySettings gvDisplay;
