#pragma once
// The host's plot settings that the model's plot reads, and the stamp
// texts the plot carries. One set for the process, as the host settings
// block it belongs to.
#include <cstdint>
#include <ctime>
#include <string>

#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnPlotPcl.h"
#include "pnstore/pnstore_export.h"

struct PNSTORE_EXPORT PnPlotSettings {
    // Drawing coordinates to millimetres on paper.
    PnGeMatrix m_matrix;
    // 0 and 3 plot where the matrix puts it; any other mode is placed by
    // the centre word or the offsets (plotter units, 1/40 mm).
    std::int16_t m_nMode = 0;
    std::int16_t m_bCentre = 0;
    double m_dOffsetX = 0.0;
    double m_dOffsetY = 0.0;
    // Paper: indices 0 to 4 from the table (mm), larger ones their row when
    // the host fills it, else the custom size; anything outside 0 to 18 is
    // taken as 4. The PCL paper code (0 to 4 A0 to A4, 5 custom; -1: the
    // index's own).
    static constexpr int kPaperRows = 19;
    std::int16_t m_nPaper = 4;
    std::int16_t m_nPaperCode = -1;
    double m_paper[kPaperRows][2] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297}};
    double m_dCustomWidth = 0.0;
    double m_dCustomHeight = 0.0;
    // Corner stamps (upper left, upper right, lower left, lower right): 0
    // none, 1 date, 2 date and time, 3 file name, 4 full path.
    std::int32_t m_stamp[4] = {0, 0, 0, 0};
    double m_dStampHeight = 3.0;
    double m_dTopMargin = 5.0;
    double m_dBottomMargin = 5.0;
    // 0 and 2 add the title stamp (1 none); 0 shows the library's title,
    // any other value the host's text.
    std::int16_t m_nStampMode = 1;
    std::string m_hostTitle;
};

PNSTORE_EXPORT extern PnPlotSettings gvPlot;

// The stamp text of a kind at the time given (local time): the date as the
// C library's clock text begins it (weekday, month, day), or the date and
// time with a 12-hour clock and AM or PM, or the file name after the path's
// last folder, or the whole path.
PNSTORE_EXPORT std::string GfPlotStampText(int kind, const std::tm& when,
                                           const std::string& pathName);
