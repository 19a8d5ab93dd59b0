// The model on the plotter: the job header that switches a PCL printer to
// HP-GL/2, the current instance, then the rest of the drawing, each in its
// own colours, then the stamps as labels.
#include "pnstore/PnModelPlot.h"

#include <cmath>
#include <cstdio>

#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPlot.h"
#include "pnstore/PnSystem.h"

PnPlotSettings gvPlot;

namespace {

const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The clock text "Www Mmm dd hh:mm:ss yyyy" with the hour given.
std::string ClockText(const std::tm& t, int hour) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d",
                  kDays[static_cast<unsigned>(t.tm_wday) % 7],
                  kMonths[static_cast<unsigned>(t.tm_mon) % 12], t.tm_mday, hour, t.tm_min,
                  t.tm_sec, 1900 + t.tm_year);
    return text;
}

// A label at (x, y) mm with the alignment given, its text as it stands.
void PlotLabel(double x, double y, int align, const std::string& text) {
    if (!gvDisplay.m_pPlotFile || text.empty())
        return;
    GfPlotInts(";PU%d,%d;", {static_cast<int>(x * 40), static_cast<int>(y * 40)});
    GfPlotInts("LO%d;", {align});
    GfPlotText("LB");
    // A terminator in the text would end the label early: it is left out.
    std::string literal;
    for (char c : text)
        if (c != '\x03')
            literal += c;
    GfPlotText(literal.c_str());
    GfPlotText("\x03;");
}

} // namespace

std::string GfPlotStampText(int kind, const std::tm& when, const std::string& pathName) {
    switch (kind) {
    case 1:
        return ClockText(when, when.tm_hour).substr(0, 10);
    case 2: {
        // Noon is 12 PM, midnight 12 AM.
        const int h = when.tm_hour;
        const int shown = h % 12 == 0 ? 12 : h % 12;
        return ClockText(when, shown).substr(0, 19) + (h >= 12 ? " PM" : " AM");
    }
    case 3: {
        const std::size_t cut = pathName.find_last_of("/\\");
        return cut == std::string::npos ? pathName : pathName.substr(cut + 1);
    }
    case 4:
        return pathName;
    default:
        return std::string();
    }
}

void PnDbModel::HPGLDraw(PnGL* gl) {
    if (!gl || !m_pTopPart)
        return;
    PnDbCurrentModel scope(this);
    const std::int16_t savedPlotting = gp ? gp->m_bPlotting : 0;
    const std::int16_t savedOwn = gp ? gp->m_bOwnColors : 0;
    if (gp) {
        gp->m_bPlotting = 1;
        gp->m_bOwnColors = 1;
    }
    // An index outside the paper list plots on its default sheet, header
    // and stamps alike (and stays corrected).
    if (gvPlot.m_nPaper < 0 || gvPlot.m_nPaper > 18)
        gvPlot.m_nPaper = 4;
    GfPclHeader();
    if (gvPlotter.m_bJob)
        GfPlotterInitialize();
    else
        GfPlotText("IN;");
    PnGeMatrix plot = gvPlot.m_matrix;
    if (gvPlot.m_nMode != 0 && gvPlot.m_nMode != 3) {
        if (gvPlot.m_bCentre) {
            plot(0, 2) += 0.5;
            plot(1, 2) += 0.5;
        } else {
            plot(0, 2) += gvPlot.m_dOffsetX * 0.025;
            plot(1, 2) += gvPlot.m_dOffsetY * 0.025;
        }
    }
    PnGeMatrix inv;
    if (!m_pCurPart || !m_pCurPart->Matrix().Inverse(inv))
        inv = PnGeMatrix();
    {
        // The current instance first.
        m_pTopPart->SetVisitCountToPart(m_nVisitCount, m_pCurPart);
        PnGL::SavedState saved(*gl);
        gl->SetMatrixColorByDepend(plot * m_curMatrix * inv, -9);
        gl->m_nPartDrawMode = 3;
        gl->m_bCountPartVisits = 1;
        if (m_pCurPart)
            m_pCurPart->Draw(gl);
    }
    {
        m_pTopPart->ClearVisitCount();
        PnGL::SavedState saved(*gl);
        gl->SetMatrixColorByDepend(plot, -9);
        gl->m_nPartDrawMode = 2;
        gl->m_bCountPartVisits = 1;
        m_pTopPart->Draw(gl);
    }
    // Corner stamps, in millimetres on the paper.
    const PnGePoint page = GfPlotPageSize();
    const double w = page.x;
    const double h = page.y;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const double right = w - 40.0;
    const double top = h - 20.0;
    const struct {
        double x;
        double y;
        int align;
    } corners[] = {{0.0, top - gvPlot.m_dTopMargin, 7},
                   {right, top - gvPlot.m_dTopMargin, 9},
                   {0.0, gvPlot.m_dBottomMargin, 1},
                   {right, gvPlot.m_dBottomMargin, 3}};
    for (int i = 0; i < 4; ++i)
        PlotLabel(corners[i].x, corners[i].y, corners[i].align,
                  GfPlotStampText(gvPlot.m_stamp[i], local, m_pathName));
    if (gvPlot.m_nStampMode == 0 || gvPlot.m_nStampMode == 2) {
        // The host's title is shown as it stands, never read as a format.
        const std::string title =
            gvPlot.m_nStampMode ? gvPlot.m_hostTitle : std::string("Dravelin drafting");
        PlotLabel(gvPlot.m_dOffsetX * 0.025 + 3.0, gvPlot.m_dOffsetY * 0.025 + 3.0, 1, title);
    }
    GfPlotText(";PU;SP0;");
    if (gp) {
        gp->m_bPlotting = savedPlotting;
        gp->m_bOwnColors = savedOwn;
    }
}
