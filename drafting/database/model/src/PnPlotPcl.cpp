/*
 * Plots the current model to a file as HP-GL with PCL page commands, and works out the page, scale
 * and window this takes. GfInternalMainPlot leads: it finds the range, lays it on the page, sets
 * up the current view and calls Gf_InternalMainPlot, which opens the file and has GfWriteHPGL draw
 * into it. The steps share gvPlotter, gvPlot and gvDisplay, so the plot area and scale must be
 * stored there before drawing starts. The view's size and window and the plot scale are put back
 * afterwards.
 */
#include "pnstore/PnPlotPcl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnModelPlot.h"
#include "pnstore/PnPlot.h"
#include "pnstore/PnSystem.h"

namespace {

// 720 decipoints to the inch over 25.4 mm. A width of 210 mm comes to 5952.76 and is written as
// 5952.
constexpr double kDecipointsPerMm = 28.346456692913385;
// No real pen state equals it: the first stroke of every pen writes its
// state.
constexpr int kNoState = 12345678;
constexpr short kNoPen = 24910;

// There are 40 plotter units to a millimetre: 12.34 mm gives 493.6, cut to 493. The clamp keeps
// the value inside the range of int, where the cast is defined, and a NaN, the one value not equal
// to itself, becomes 0.
int Plu(double mm) {
    const double v = std::trunc(mm * 40.0);
    return v == v ? static_cast<int>(std::fmax(-2e9, std::fmin(2e9, v))) : 0;
}

int Truncated(double v) {
    return v == v ? static_cast<int>(std::fmax(-2e9, std::fmin(2e9, std::trunc(v)))) : 0;
}

// Repairs the shared setting itself, so code that calls this first can index m_paper with it.
void CorrectPaperIndex() {
    if (gvPlot.m_nPaper < 0 || gvPlot.m_nPaper >= PnPlotSettings::kPaperRows)
        gvPlot.m_nPaper = 4;
}

// The range plotted: the plot range for kinds 1, 2 and 4, else the model's
// recomputed box.
bool PlotRange(PnDbModel* model, PnGePoint& min, PnGePoint& max) {
    const std::int16_t kind = gvPlotter.m_nRangeKind;
    if (kind == 1 || kind == 2 || kind == 4) {
        min = gvPlotter.m_rangeMin;
        max = gvPlotter.m_rangeMax;
        return true;
    }
    if (!model)
        return false;
    model->SetMBox();
    model->GetMBox(min, max);
    // A box whose minimum exceeds its maximum means the model holds nothing to plot.
    return min.x <= max.x && min.y <= max.y;
}

double DrawScale(const PnDbModel* model) {
    return model ? model->DrawScale() : 1.0;
}

// The paper code as set: A0 to A4, 5 a custom page.
int PaperCodeSetting() {
    CorrectPaperIndex();
    // A code set outright wins over the one derived from the paper row.
    if (gvPlot.m_nPaperCode >= 0)
        return gvPlot.m_nPaperCode;
    return gvPlot.m_nPaper < 5 ? gvPlot.m_nPaper : 5;
}

} // namespace

PnGePoint GfPlotPageSize() {
    CorrectPaperIndex();
    const std::int16_t paper = gvPlot.m_nPaper;
    const double* row = gvPlot.m_paper[paper];
    // A custom row counts only when both its sides are set. Otherwise each side falls back by
    // itself: a custom width of 300 with no height gives 300 by 100.
    if (paper < 5 || (row[0] > 0.0001 && row[1] > 0.0001))
        return PnGePoint(row[0], row[1], 0.0);
    const double w = gvPlot.m_dCustomWidth > 0.0001 ? gvPlot.m_dCustomWidth : 200.0;
    const double h = gvPlot.m_dCustomHeight > 0.0001 ? gvPlot.m_dCustomHeight : 100.0;
    return PnGePoint(w, h, 0.0);
}

int GfPclPaperCode() {
    const int code = PaperCodeSetting();
    if (gvPlot.m_nPaper < 5)
        return code;
    // A custom page: rows from the largest down while they hold the page.
    const PnGePoint page = GfPlotPageSize();
    int passed = 0;
    // If rows 0 to 2 hold the page and row 3 does not, passed ends at 3 and the code is 2, the
    // last row that fits. Truncation forgives less than a millimetre: 297 less 297.6 is cut to
    // zero and still fits. A page too big for row 0 gives -1.
    while (passed < 5 && std::trunc(gvPlot.m_paper[passed][0] - page.x) >= 0 &&
           std::trunc(gvPlot.m_paper[passed][1] - page.y) >= 0)
        ++passed;
    return passed - 1;
}

void GfPclHeader() {
    const PnGePoint page = GfPlotPageSize();
    GfPlotText("\033E");
    // PCL numbers these sizes downwards, so code 4 becomes 26 for A4 and code 0 becomes 30 for A0.
    // Other codes leave the printer's paper size alone.
    if (const int code = GfPclPaperCode(); code >= 0 && code <= 4)
        GfPlotInts("\033&l%dA", {30 - code});
    GfPlotText("\033&l3o0E");
    // The cursor is moved first because the later 0T command anchors the picture frame at the
    // cursor.
    GfPlotInts("\033*p%dx%dY", {0, 50});
    GfPlotInts("\033*ct%dx%dY",
               {Truncated(page.x * kDecipointsPerMm), Truncated(page.y * kDecipointsPerMm)});
    GfPlotText("\033*c0T\n\n");
    GfPlotText("\033%0B\n");
    GfPlotText("\033%-1B\n");
}

void GfPlotterInitialize() {
    PnPlotterSettings& s = gvPlotter;
    s.m_nVelocity = 30;
    GfPlotInts("IN;NP%d;VS30.00;WU0\n", {260});
    if (gvDisplay.m_nHPGL == 2) {
        // Sets the range of each colour part to 0 to 255, so the bytes below can be written
        // unscaled.
        GfPlotText("CR0,255,0,255,0,255");
        for (int i = 1; i < 260; ++i) {
            // Pen 9 borrows colour 10 unless it is to keep its own; the other pens use their own
            // number.
            const std::int16_t index =
                static_cast<std::int16_t>(i == 9 && !s.m_bKeepColor9 ? 10 : i);
            const std::uint32_t c = gpDbSystem ? gpDbSystem->Color(index) : 0u;
            // Red is the lowest byte: 0x0080FF is written as 255,128,0.
            GfPlotInts("PC%d,%d,%d,%d",
                       {i, static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                        static_cast<int>((c >> 16) & 0xFF)});
        }
    }
    GfPlotText(s.m_bRoundEnds ? "LA1,4,2,4;" : "LA1,1,2,4;");
    const PnGePoint page = GfPlotPageSize();
    if (s.m_bFillPage != 1 && PaperCodeSetting() == 5)
        GfPlotInts("PS%d,%d;", {Plu(page.x), Plu(page.y)});
    GfPlotText("RO0;IP;");
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Reads the plot area, so m_areaMin and m_areaMax must have been set before this runs.
    GfVDCtoPLU(&s.m_areaMin, &x0, &y0);
    GfVDCtoPLU(&s.m_areaMax, &x1, &y1);
    if (s.m_bFillPage) {
        GfPlotInts("PS%d,%d;", {x1 + 40, y1 + 40});
        if (x1 + 40 < y1 + 40)
            GfPlotText("RO90;");
        // The frame starts 20 units in from the corner. IP takes two corner points but SC takes
        // the x range and then the y range, hence the changed order. An area from 100,0 to 500,300
        // gives IP20,20,420,320 and SC20,420,20,320, so one user unit stays one plotter unit.
        GfPlotInts("\nIP%d,%d,%d,%d;", {20, 20, x1 - x0 + 20, y1 - y0 + 20});
        GfPlotInts("SC%d,%d,%d,%d\n", {20, x1 - x0 + 20, 20, y1 - y0 + 20});
    } else {
        const int fx = x0 + Truncated(s.m_p1.x);
        const int fy = y0 + Truncated(s.m_p1.y);
        GfPlotInts("\nIP%d,%d,%d,%d;", {fx, fy, fx + x1 - x0, fy + y1 - y0});
        GfPlotInts("SC%d,%d,%d,%d\n", {fx, fx + x1 - x0, fy, fy + y1 - y0});
    }
}

void GfUpdatePlotterFrame(PnGePoint& p1, PnGePoint& p2, PnGePoint& size) {
    size = GfPlotPageSize();
    p1 = PnGePoint(0.0, 0.0, 0.0);
    // The far corner is in plotter units while size stays in millimetres: 210 by 297 gives 8400 by
    // 11880.
    p2 = PnGePoint(size.x * 40.0, size.y * 40.0, 0.0);
}

short GfPLOTCalcModelMatrix(double scale, PnGeMatrix& m) {
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnGePoint min, max;
    if (!PlotRange(model, min, max))
        min = max = PnGePoint();
    const double s = DrawScale(model) * scale;
    const PnGePoint& a = gvPlotter.m_areaMin;
    m = PnGeMatrix();
    if (!gvPlotter.m_bRotate) {
        // The offsets bring the range's lower corner onto the area's. With s 2, min.x 10 and a.x 5
        // the offset is -15, and x 10 lands on 20 - 15 = 5.
        m(0, 0) = s;
        m(0, 2) = a.x - s * min.x;
        m(1, 1) = s;
        m(1, 2) = a.y - s * min.y;
        return 1;
    }
    // The rotation counts quarter turns. For one turn x becomes s * (max.y - y) + a.x and y
    // becomes s * (x - min.x) + a.y, so the turned range again starts at the area's corner.
    const double t = gvPlotter.m_nRotation * M_PI / 2.0;
    const double c = std::cos(t), sn = std::sin(t);
    const double h = max.y - min.y;
    m(0, 0) = s * c;
    m(0, 1) = -s * sn;
    m(0, 2) = s * min.y + s * h + a.x;
    m(1, 0) = s * sn;
    m(1, 1) = s * c;
    m(1, 2) = -s * min.x + a.y;
    return 1;
}

// Factor from millimetres to the unit: with unit 1, 254 mm gives 10 inches. A code without a case
// leaves the length unchanged.
double GfDimUnitScale(short unit) {
    switch (unit) {
    case 1:
        return 0.03937007874015748;
    case 2:
        return 0.1;
    case 3:
        return 100.0;
    case 4:
        return 0.001;
    case 5:
        return 1e-6;
    case 6:
        return 0.0032808398950131233;
    case 7:
        return 6.213881811967936e-7;
    case 8:
        return 1000.0;
    case 9:
        return 0.0033000033000033;
    default:
        return 1.0;
    }
}

void GfSetGLForHpgl(int width, int height, PnGL* gl) {
    if (!gl)
        return;
    const PnPlotterSettings& s = gvPlotter;
    gl->m_nWidth = width;
    gl->m_nHeight = height;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnGePoint min, max;
    // Kinds 1 and 4 are read here from the current view and the model's limits, unlike in
    // PlotRange, which takes both from the stored range.
    switch (s.m_nRangeKind) {
    case 0:
        if (model) {
            model->SetMBox();
            model->GetMBox(min, max);
        }
        break;
    case 1:
        if (gp && gp->m_pCurGL) {
            min = gp->m_pCurGL->m_vdcMin;
            max = gp->m_pCurGL->m_vdcMax;
        }
        break;
    case 2:
        min = s.m_rangeMin;
        max = s.m_rangeMax;
        break;
    case 4:
        if (model)
            model->GetLimits(min, max);
        break;
    default:
        break;
    }
    if (s.m_bFitToPaper) {
        gl->VDCExtent(min.x, min.y, max.x, max.y);
        if (s.m_nCenterMode == 1) {
            // Slides the window, keeping its size, until its lower corner is the range's.
            const PnGePoint shift = min - gl->m_vdcMin;
            gl->m_vdcMin = gl->m_vdcMin + shift;
            gl->m_vdcMax = gl->m_vdcMax + shift;
        }
    } else {
        // A scale that is not positive plots one to one.
        const double x =
            s.m_dScaleDenominator != 0.0 && s.m_dScaleNumerator / s.m_dScaleDenominator > 0.0
                ? s.m_dScaleNumerator / s.m_dScaleDenominator
                : 1.0;
        // The scale is paper over drawing, so the window shrinks as it grows: a width of 400 at 2
        // to 1 shows 200 drawing units.
        gl->VDCExtent(min.x, min.y, min.x + width / x, min.y + height / x);
        if (s.m_nCenterMode == 0) {
            // The shift joins the two middles, which centres the range in the window.
            const PnGePoint shift = (min + max) * 0.5 - (gl->m_vdcMin + gl->m_vdcMax) * 0.5;
            gl->m_vdcMin = gl->m_vdcMin + shift;
            gl->m_vdcMax = gl->m_vdcMax + shift;
        }
    }
    // Moving the window back by the offset moves the drawing forward by it on the page.
    gl->m_vdcMin = gl->m_vdcMin - s.m_plotOffset;
    gl->m_vdcMax = gl->m_vdcMax - s.m_plotOffset;
    gl->UpdateClipRegion();
}

short GfInternalMainPlot() {
    PnPlotterSettings& s = gvPlotter;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnGL* gl = gp ? gp->m_pCurGL : nullptr;
    if (!model || !gl) {
        GfTrace("nothing is plotted: there is no current model or view");
        return 0;
    }
    PnGePoint min, max;
    if (!PlotRange(model, min, max)) {
        GfTrace("nothing is plotted: the model is empty");
        return 0;
    }
    // Kept for the end of the plot; a way out taken after the view's size has changed must put
    // that back too.
    const long savedWidth = gl->m_nWidth, savedHeight = gl->m_nHeight;
    const PnGePoint savedMin = gl->m_vdcMin, savedMax = gl->m_vdcMax;
    const double savedScale = s.m_dPlotScale;
    GfUpdatePlotterFrame(s.m_p1, s.m_p2, s.m_paperSize);
    if (s.m_bRotate) {
        // A turned plot swaps the sides about the lower corner: 300 by 200 becomes 200 by 300.
        const double w = max.x - min.x, h = max.y - min.y;
        max.x = min.x + h;
        max.y = min.y + w;
    }
    gl->m_nWidth = Truncated(s.m_paperSize.x);
    gl->m_nHeight = Truncated(s.m_paperSize.y);
    PnGePoint e = (max - min) * DrawScale(model);
    const PnGePoint v(std::fabs(s.m_paperSize.x), std::fabs(s.m_paperSize.y), 0.0);
    PnGePoint lo, hi;
    if (s.m_bFitToPaper) {
        s.m_p1 = PnGePoint();
        e = PnGePoint(std::fabs(e.x), std::fabs(e.y), 0.0);
        if (e.x < gvMathTol && e.y < gvMathTol) {
            gl->m_nWidth = savedWidth;
            gl->m_nHeight = savedHeight;
            GfTrace("nothing is plotted: the plot range has no size");
            return 0;
        }
        // A range of no width or height is fitted by its other side.
        const double kx = e.x < gvMathTol ? HUGE_VAL : v.x / e.x;
        const double ky = e.y < gvMathTol ? HUGE_VAL : v.y / e.y;
        // The tighter side decides and 0.9 leaves a twentieth of the page free at each end. A
        // range of 420 by 297 on paper of 210 by 297 gives ratios 0.5 and 1, so k is 0.45 and the
        // plot is 189 by 133.65. Both ratios cannot be infinite, as that case has returned above.
        const double k = 0.9 * std::min(kx, ky);
        const PnGePoint centre = v * 0.5 + s.m_plotOffset;
        lo = centre - e * (k / 2.0);
        hi = centre + e * (k / 2.0);
        // GfWriteHPGL takes its scale from here, so the fitted one stands in for the user's until
        // the plot is done.
        s.m_dPlotScale = k;
    } else {
        lo = s.m_plotOffset;
        hi = s.m_plotOffset + e * s.m_dPlotScale;
    }
    s.m_areaMin = lo;
    s.m_areaMax = hi;
    GfUpdatePlotterFrame(s.m_p1, s.m_p2, s.m_paperSize);
    const PnGePoint margin = v * 0.05;
    gl->_VDCExtent(lo.x - margin.x, lo.y - margin.y, hi.x + margin.x, hi.y + margin.y);
    if (!s.m_bFitToPaper)
        gl->UpdateClipRegion();
    const short wrote = Gf_InternalMainPlot();
    s.m_dPlotScale = savedScale;
    gl->m_nWidth = savedWidth;
    gl->m_nHeight = savedHeight;
    gl->m_vdcMin = savedMin;
    gl->m_vdcMax = savedMax;
    gl->UpdateClipRegion();
    return wrote;
}

void GfCloseAllPenfp() {
    PnPlotterSettings& s = gvPlotter;
    if (s.m_pOutputFile)
        std::fclose(s.m_pOutputFile);
    // Cleared so that a second call does not close the same file again.
    s.m_pOutputFile = nullptr;
}

void GfOpenAllPenfp() {
    // A plot file left open is closed rather than forgotten.
    GfCloseAllPenfp();
}

short Gf_InternalMainPlot() {
    PnPlotterSettings& s = gvPlotter;
    GfOpenAllPenfp();
    // Opening in this mode empties a file that already has this name.
    s.m_pOutputFile = std::fopen(s.m_outputFileName.c_str(), "w+");
    if (!s.m_pOutputFile) {
        GfTrace("the plot file " + s.m_outputFileName + " cannot be made");
        return 0;
    }
    GfWriteHPGL();
    return 1;
}

void GfWriteHPGL() {
    PnPlotterSettings& s = gvPlotter;
    PnDisplaySettings& d = gvDisplay;
    std::FILE* savedFile = d.m_pPlotFile;
    // Sends the plot output to this job's file; the former one is kept to be put back at the end.
    d.m_pPlotFile = s.m_pOutputFile;
    std::fill(std::begin(d.m_lastX), std::end(d.m_lastX), kNoState);
    std::fill(std::begin(d.m_lastY), std::end(d.m_lastY), kNoState);
    std::fill(std::begin(d.m_lastWidth), std::end(d.m_lastWidth), double(kNoState));
    d.m_nCurPen = kNoPen;
    d.m_nLastPen = kNoPen;
    d.m_bNewPath = 1;
    std::fill(std::begin(d.m_lastLineType), std::end(d.m_lastLineType), kNoState);
    std::fill(std::begin(d.m_lastPatternLen), std::end(d.m_lastPatternLen), double(kNoState));
    d.m_patternParam[0] = 80.0;
    d.m_patternParam[1] = 320.0 / 3.0;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnGL* gl = gp ? gp->m_pCurGL : nullptr;
    if (model && gl) {
        const PnGeMatrix savedMatrix = gvPlot.m_matrix;
        const std::int16_t savedMode = gvPlot.m_nMode;
        // The job's matrix and mode replace the shared ones only while the model draws.
        GfPLOTCalcModelMatrix(s.m_dPlotScale, gvPlot.m_matrix);
        gvPlot.m_nMode = 0;
        s.m_bJob = 1;
        model->HPGLDraw(gl);
        s.m_bJob = 0;
        gvPlot.m_matrix = savedMatrix;
        gvPlot.m_nMode = savedMode;
    }
    if (d.m_nHPGL == 1)
        GfPlotText("\n\nSP0\nRO;IPPG;\n");
    else if (d.m_nHPGL == 2)
        GfPlotText("\n\nPUSP0PG;");
    GfPclHeader();
    // Put back before the close, so the display settings do not go on pointing at a closed file.
    d.m_pPlotFile = savedFile;
    GfCloseAllPenfp();
}
