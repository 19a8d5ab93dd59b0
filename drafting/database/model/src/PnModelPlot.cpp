// The model on the plotter: the job header that switches a PCL printer to
// HP-GL/2, the current instance, then the rest of the drawing, each in its
// own colours, then the stamps as text entities placed back from the paper
// through the surface's matrix.
#include "pnstore/PnModelPlot.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"

#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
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

// The widest clip box a surface takes.
constexpr double kFullRange = 3.4028234663852886e38;

void OpenClipBox(PnGL& gl) {
    gl.m_clipMin = PnGePoint(-kFullRange, -kFullRange, -kFullRange);
    gl.m_clipMax = PnGePoint(kFullRange, kFullRange, kFullRange);
}

// The scale of a surface matrix and its inverse; false when texts could not
// be carried through it to the paper.
bool PaperFrame(const PnGeMatrix& m, double& s, PnGeMatrix& inv) {
    double angle = 0.0;
    s = 0.0;
    m.CheckNormal(s, angle);
    return std::isfinite(s) && s > gvMathTol && m.Inverse(inv);
}

// A paper point (plotter units) in the surface's coordinates. The plotter
// units become millimetres before the matrix is undone: undoing it first
// would scale its translation too and move the stamps off the sheet.
PnGePoint FromPaper(const PnGeMatrix& inv, double x, double y, double z) {
    PnGePoint p(x * 0.025, y * 0.025, z);
    p.Xform(inv);
    return p;
}

// Puts a style's font names back on every way out.
class KeptFontNames {
public:
    explicit KeptFontNames(PnDbTextStyleTableRecord& style)
        : m_style(style), m_latin(style.EngFontName()), m_korean(style.KorFontName()) {}
    ~KeptFontNames() { m_style.SetFontNames(m_latin, m_korean); }
    KeptFontNames(const KeptFontNames&) = delete;
    KeptFontNames& operator=(const KeptFontNames&) = delete;

private:
    PnDbTextStyleTableRecord& m_style;
    std::string m_latin;
    std::string m_korean;
};

PnDbLayerTableRecord* LayerZero(const PnDbModel& model) {
    return model.LayerTable() ? dynamic_cast<PnDbLayerTableRecord*>(model.LayerTable()->GetAt("0"))
                              : nullptr;
}

void DrawCornerStamps(PnDbModel& model, PnGL& gl, const std::tm& when) {
    std::string texts[4];
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        if (gvPlot.m_stamp[i] != 0)
            texts[i] = GfPlotStampText(gvPlot.m_stamp[i], when, model.PathName());
        any = any || !texts[i].empty();
    }
    if (!any)
        return;
    const PnGeMatrix m = (gl.m_nFlag & PnGL::kMatrixOn) ? gl.m_matrix : PnGeMatrix();
    PnPlotStampPlace places[4];
    double height = 0.0;
    PnDbTextStyleTableRecord* style = gpDbSystem ? gpDbSystem->CurTextStyle() : nullptr;
    if (!style || !GfPlotStampPlaces(m, places, height)) {
        GfTrace("the plot stamps are left out: the plot cannot be placed on the paper");
        return;
    }
    PnDbRegistrationOff off;
    OpenClipBox(gl);
    // The stamps take the host's face for as long as they are drawn.
    const KeptFontNames kept(*style);
    if (!gvPlot.m_stampFont.empty())
        style->SetFontNames(gvPlot.m_stampFont, style->KorFontName());
    {
        PnDbText text(nullptr, 10, nullptr, 0.0, 1.0, LayerZero(model), " ", style, 0.0, 0,
                      PnGePoint());
        for (int i = 0; i < 4; ++i) {
            if (texts[i].empty())
                continue;
            text.SetMetrics(height, text.WidthFactor(), text.Slant(), places[i].align,
                            text.BoundType(), text.CharGap(), text.LineGap(), text.Fill());
            text.Set(texts[i], style, 0.0, 0, places[i].at, 0);
            text.Draw(&gl);
        }
    }
}

void DrawTitleStamp(PnDbModel& model, PnGL& gl) {
    std::string title;
    if (!GfPlotTitleText(title) || title.empty())
        return;
    const PnGeMatrix m = (gl.m_nFlag & PnGL::kMatrixOn) ? gl.m_matrix : PnGeMatrix();
    const PnGL* view = GfCurrentGL();
    if (!view)
        view = &gl;
    PnGePoint at;
    double height = 0.0;
    if (!GfPlotTitlePlace(m, view->m_vdcMin, view->m_vdcMax, at, height)) {
        GfTrace("the plot title is left out: the plot cannot be placed on the paper");
        return;
    }
    PnDbRegistrationOff off;
    OpenClipBox(gl);
    // A style of the drawing's table that the table does not list: no text
    // binds it into the drawing, and it goes with the stamp.
    std::unique_ptr<PnDbTextStyleTableRecord> temporary(
        new PnDbTextStyleTableRecord(model.TextStyleTable(), ""));
    temporary->SetHeight(height);
    temporary->SetWidth(height);
    // The title looks as the corner stamps do: the host's face, the
    // drawing's text fill.
    if (const PnDbTextStyleTableRecord* current = gpDbSystem ? gpDbSystem->CurTextStyle() : nullptr)
        temporary->SetFill(current->Fill());
    if (!gvPlot.m_stampFont.empty())
        temporary->SetFontNames(gvPlot.m_stampFont, temporary->KorFontName());
    {
        PnDbText text(nullptr, 10, nullptr, 0.0, 1.0, LayerZero(model), title, temporary.get(), 0.0,
                      0, at);
        text.Draw(&gl);
    }
    gl.UpdateClipRegion();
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

bool GfPlotStampPlaces(const PnGeMatrix& m, PnPlotStampPlace places[4], double& height) {
    double s = 0.0;
    PnGeMatrix inv;
    if (!places || !PaperFrame(m, s, inv))
        return false;
    const PnGePoint page = GfPlotPageSize();
    const double w = page.x * 40.0;
    const double h = page.y * 40.0;
    const PnGePoint lo = FromPaper(inv, 0.0, 0.0, 0.0);
    const PnGePoint hi = FromPaper(inv, w - 1600.0, h - 800.0, gvPlot.m_stampPoint.z);
    const double top = hi.y - gvPlot.m_dTopMargin / s;
    const double bottom = lo.y + gvPlot.m_dBottomMargin / s;
    const PnGeVector back = gvPlot.m_stampOffset / s;
    const PnPlotStampPlace corners[4] = {{PnGePoint(lo.x, top, 0.0), 7},
                                         {PnGePoint(hi.x, top, 0.0), 9},
                                         {PnGePoint(lo.x, bottom, 0.0), 1},
                                         {PnGePoint(hi.x, bottom, 0.0), 3}};
    for (int i = 0; i < 4; ++i) {
        places[i] = corners[i];
        places[i].at -= back;
    }
    height = gvPlot.m_dStampHeight / s;
    return true;
}

bool GfPlotTitlePlace(const PnGeMatrix& m, const PnGePoint& viewMin, const PnGePoint& viewMax,
                      PnGePoint& at, double& height) {
    double s = 0.0;
    PnGeMatrix inv;
    if (!PaperFrame(m, s, inv))
        return false;
    const double d = 0.1 * std::min(viewMax.x - viewMin.x, viewMax.y - viewMin.y);
    const PnGePoint p = FromPaper(inv, gvPlot.m_dOffsetX, gvPlot.m_dOffsetY, 0.0);
    at = PnGePoint(p.x + d * 0.025, p.y + d * 0.025, 0.0);
    height = 3.0 / s;
    return true;
}

bool GfPlotTitleText(std::string& text) {
    text.clear();
    if (gvPlot.m_nStampMode != 0 && gvPlot.m_nStampMode != 2)
        return false;
    // Shown as it stands: a host text is never read as a format.
    if (gvPlot.m_nStampMode != 0)
        text = gp ? gp->GetString(72) : std::string();
    else
        GfLoadString(text, 10526);
    return true;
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
    // A plot of a range draws only what lies in its window on the paper.
    const PnGePoint savedClipMin = gl->m_clipMin;
    const PnGePoint savedClipMax = gl->m_clipMax;
    const std::int16_t area = gvPlotter.m_nRangeKind;
    if (area == 1 || area == 2 || area == 4) {
        PnGePoint lo = gvPlotter.m_rangeMin;
        PnGePoint hi = gvPlotter.m_rangeMax;
        gfBoxTransform(plot, lo, hi);
        gl->m_clipMin = lo;
        gl->m_clipMax = hi;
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
    // Then the rest: in the work-part mode what the current instance holds
    // besides its own entities, else the whole tree without them. The
    // stamps are placed through the same matrix.
    const bool work = gp && gp->m_nWorkPartMode == 1 && m_pCurPart;
    PnGeMatrix m;
    if (work) {
        m_pTopPart->SetVisitCountToPart(m_nVisitCount, m_pCurPart);
        m = m_curMatrix * inv;
    } else {
        m_pTopPart->ClearVisitCount();
    }
    {
        PnGL::SavedState saved(*gl);
        gl->SetMatrixColorByDepend(plot * m, -9);
        gl->m_nPartDrawMode = 2;
        gl->m_bCountPartVisits = 1;
        (work ? m_pCurPart : m_pTopPart)->Draw(gl);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        DrawCornerStamps(*this, *gl, local);
        DrawTitleStamp(*this, *gl);
    }
    gl->m_clipMin = savedClipMin;
    gl->m_clipMax = savedClipMax;
    GfPlotText(";PU;SP0;");
    if (gp) {
        gp->m_bPlotting = savedPlotting;
        gp->m_bOwnColors = savedOwn;
    }
}
