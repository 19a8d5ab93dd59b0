#pragma once
#include "PnModelLayer.h"
// The host's plot settings that the model's plot reads, and the stamp
// texts the plot carries. One set for the process, as the host settings
// block it belongs to.
#include <cstdint>
#include <ctime>
#include <string>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"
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
    // The stamps' face (put into the current text style while they are
    // drawn), their height and margins and the vector every corner stamp is
    // moved back by (millimetres on paper), and the point whose z the stamp
    // frame takes.
    std::string m_stampFont = "DejaVu Sans";
    double m_dStampHeight = 3.0;
    double m_dTopMargin = 5.0;
    double m_dBottomMargin = 5.0;
    PnGeVector m_stampOffset;
    PnGePoint m_stampPoint;
    // 0 and 2 add the title stamp (1 none): 0 the library's title (string
    // 10526), 2 the host's (host string 72), each shown as it stands.
    std::int16_t m_nStampMode = 1;
};

PNSTORE_EXPORT extern PnPlotSettings gvPlot;

// The stamp text of a kind at the time given (local time): the date as the
// C library's clock text begins it (weekday, month, day), or the date and
// time with a 12-hour clock and AM or PM, or the file name after the path's
// last folder, or the whole path.
PNSTORE_EXPORT std::string GfPlotStampText(int kind, const std::tm& when,
                                           const std::string& pathName);

// Where a stamp text stands in the coordinates a surface matrix carries to
// paper millimetres, with its alignment code.
struct PnPlotStampPlace {
    PnGePoint at;
    std::int16_t align = 1;
};
// The corner stamps (upper left, upper right, lower left, lower right) of
// the sheet plotted on, and their text height, through the matrix m; false
// when m cannot be undone (nothing could be placed on the paper).
PNSTORE_EXPORT bool GfPlotStampPlaces(const PnGeMatrix& m, PnPlotStampPlace places[4],
                                      double& height);
// The title stamp: near the plot offset, inset by a tenth of the view's
// smaller side (its device-independent rectangle), 3 mm high.
PNSTORE_EXPORT bool GfPlotTitlePlace(const PnGeMatrix& m, const PnGePoint& viewMin,
                                     const PnGePoint& viewMax, PnGePoint& at, double& height);
// The title the stamp mode asks for; false when it asks for none.
PNSTORE_EXPORT bool GfPlotTitleText(std::string& text);
