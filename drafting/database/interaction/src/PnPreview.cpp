/*
 * Paints previews of a hatch pattern, a text sample and a symbol definition on a device context or
 * a preview window. Each drawing routine builds a temporary PnGL, gives it the pixel size of the
 * target, sets its extent and draws between OpenDisplay and CloseDisplay. The extent is then read
 * back from the view to get the drawing units per pixel, which turn pixel sizes such as the frame
 * width into drawing units. The window routines fetch the device context themselves and release it
 * once they have drawn.
 */
#include "pnstore/PnPreview.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePointEnt.h"
#include "dvpaint/DvPaint.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnHatch.h"

PnPreviewWindow::~PnPreviewWindow() = default;

namespace {

// A frame w drawing units wide just inside the extent.
void DrawFrame(PnGL& view, const PnGePoint& min, const PnGePoint& max, double w, short colour) {
    // The corners are moved in by half the width because a stroke spreads to both sides of its
    // line. With an extent from 0 to 100 and w = 4 the line runs at 2 and 98, and its ink ends
    // exactly at 0 and 100.
    const PnGePoint a(min.x + w / 2, min.y + w / 2, 0.0), b(max.x - w / 2, max.y - w / 2, 0.0);
    PnArrayTemplate<PnGePoint> run;
    // The first corner comes again at the end to close the outline.
    for (const PnGePoint& p : {a, PnGePoint(b.x, a.y, 0.0), b, PnGePoint(a.x, b.y, 0.0), a})
        run.Add(p);
    view.DrawLines(run, colour, nullptr, w, 1.0);
}

} // namespace

void GfDrawHatchPattern(PnDbHatchPatternTableRecord* pattern, dvp::DvDC* dc, double, short frame,
                        short frameColor, short frameWidth, int width, int height) {
    if (!pattern || !dc || width <= 0 || height <= 0)
        return;
    PnGL view(-100, -100, 100, 100, 1280, 1024);
    view.m_nWidth = width;
    view.m_nHeight = height;
    view.VDCExtent(0, height, width, 0);
    const PnGePoint min = view.m_vdcMin, max = view.m_vdcMax;
    const double k = (max.x - min.x) / width;
    // Starts below zero so that a pattern without lines ends at the same return as one without a
    // positive spacing.
    double widest = -1.0;
    for (int i = 0; i < pattern->NumOfPatLines(); ++i)
        widest = std::max(widest, pattern->DeltaYAt(i));
    // A pattern without a positive spacing has no scale to show it at.
    if (widest <= 0.0)
        return;
    const double s = 0.2 * (max.x - min.x) / widest;
    HATCH hatch(0.0, s, pattern, 0, 1, 0, 1);
    auto* loop = new HATCH_LOOP;
    const PnGePoint corners[] = {min, PnGePoint(max.x, min.y, 0.0), max,
                                 PnGePoint(min.x, max.y, 0.0)};
    for (int i = 0; i < 4; ++i)
        loop->AddEntityToHatchEdge(new PnGeLine(corners[i], corners[(i + 1) % 4], kPeSegment), 1);
    hatch.AddLoopAt(1, loop);
    // When no line results, the function ends before the display is opened, so the frame is not
    // drawn either.
    const HATCH_DRAW_DATA* data = hatch.MakeDrawHatchData(0, k, 1, &min, &max, 1.0, 0);
    if (!data || data->count == 0)
        return;
    // Each pattern line's dashes at the preview's scale; held whole, however
    // many lines and dashes the pattern has.
    std::vector<std::vector<double>> dashes(static_cast<std::size_t>(pattern->NumOfPatLines()));
    // The dashes need the same factor s that the hatch was built with, or their lengths would not
    // match the line spacing.
    for (int i = 0; i < pattern->NumOfPatLines(); ++i) {
        PnArrayTemplate<double> d;
        pattern->GetDashLengthAt(i, d);
        for (int j = 0; j < d.GetSize(); ++j)
            dashes[static_cast<std::size_t>(i)].push_back(d[j] * s);
    }
    view.OpenDisplay(dc, 0);
    for (int i = 0; i < data->count; ++i) {
        const short pen = data->pen[static_cast<std::size_t>(i)];
        const PnGeLine& line = data->lines[static_cast<std::size_t>(i)];
        // The pen number is the index of the pattern line. A line without dashes, or with an index
        // outside the table, is drawn solid.
        if (pen < 0 || pen >= static_cast<short>(dashes.size()) ||
            dashes[static_cast<std::size_t>(pen)].empty()) {
            view.DrawLine(line, 10, nullptr, 0.0, 1.0);
            continue;
        }
        PnGeLine piece;
        if (!view.ClipRectangle(line, piece))
            continue;
        // Clipping moves the start of the line, so the distance cut off is added to the line's own
        // offset. With 12 units cut off and an offset of 3 the dash walk begins 15 units in;
        // without this the dashes would start afresh at the border and no longer line up.
        const double phase = piece.StartPt().DistanceToIn2D(line.StartPt()) +
                             data->offsets[static_cast<std::size_t>(i)];
        const std::vector<double>& d = dashes[static_cast<std::size_t>(pen)];
        // The dash walk draws with the pen taken for it.
        dvp::DvPen* old = view.GetPen(10, 0.0, 0);
        view.DrawHatchLine(piece, 10, static_cast<short>(std::min<std::size_t>(d.size(), 32767)),
                           d.data(), phase);
        view.FreePen(old);
    }
    if (frame)
        DrawFrame(view, min, max, frameWidth * k, frameColor);
    view.CloseDisplay(dc, 0);
}

// The early returns of the overload called here come back to this function, so ReleaseDC is
// reached whether or not anything was drawn.
void GfDrawHatchPattern(PnDbHatchPatternTableRecord* pattern, PnPreviewWindow* wnd, double unused,
                        short frame, short frameColor, short frameWidth) {
    if (!wnd || !wnd->IsWindow())
        return;
    dvp::DvDC* dc = wnd->GetDC();
    wnd->Repaint();
    int w = 0, h = 0;
    wnd->ClientSize(w, h);
    GfDrawHatchPattern(pattern, dc, unused, frame, frameColor, frameWidth, w, h);
    wnd->ReleaseDC(dc);
}

double GfSampleTextSize(const char* text, int width, int height, double k) {
    int rows = 1, longest = 1, run = 0;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '\n') {
            ++rows;
            run = 0;
        } else {
            longest = std::max(longest, ++run);
        }
    }
    // The text must fit both ways, so the smaller size wins. For "AB\nCDE" in 100 by 40 pixels
    // with k = 1 there are 2 rows and at most 3 characters: 40 / 2 = 20 and 100 / 3 = 33 in whole
    // numbers, so the result is 20. Both counts start at 1, which keeps empty text from dividing
    // by zero.
    return std::min(static_cast<double>(height / rows) * k,
                    static_cast<double>(width / longest) * k);
}

void GfDrawTextOnWnd(PnPreviewWindow* wnd, const char* text, const char* latinFont,
                     const char* koreanFont, short color, short bkColor) {
    if (!wnd || !text || !latinFont || !koreanFont || !wnd->IsWindow())
        return;
    int w = 0, h = 0;
    wnd->ClientSize(w, h);
    if (w <= 0 || h <= 0)
        return;
    dvp::DvDC* dc = wnd->GetDC();
    if (!dc)
        return;
    const std::uint32_t bk = gpDbSystem ? gpDbSystem->Color(bkColor) & 0xFFFFFFu : 0u;
    if (dvp::DvBrush* brush = dvp::DvCreateSolidBrush(bk)) {
        dc->FillRect(0, 0, w, h, brush);
        delete brush;
    }
    PnGL view(-100, -100, 100, 100, 1280, 1024);
    view.m_nWidth = w;
    view.m_nHeight = h;
    view.VDCExtent(0, h, w, 0);
    const double k = (view.m_vdcMax.x - view.m_vdcMin.x) / w;
    const double size = GfSampleTextSize(text, w, h, k);
    {
        // The sample's style is no record of the current model.
        PnDbRegistrationOff off;
        // Declared after the registration guard, so that the style is also destroyed while the
        // guard is still in force.
        const PnDbTextStyleTableRecord style(nullptr, "__tmpStyle", koreanFont, latinFont, size,
                                             size, 0, 0.0, 0.0, 0.0, 5, 0);
        PnGePoint p(w / 2.0, h / 2.0, 0.0);
        PnGePoint box[4];
        PnDbText::CalcTextBox(text, &style, 0, box, p);
        view.OpenDisplay(dc, 0);
        view.DrawDbText(text, &style, 0.0, 0, p, PnGePoint(), box, PnGeMatrix(), color);
        view.CloseDisplay(dc, 0);
    }
    wnd->ReleaseDC(dc);
}

void GfDrawSymDefOnWnd(PnDbSymDefTableRecord* def, PnPreviewWindow* wnd, double margin, short frame,
                       short frameColor, short frameWidth) {
    if (!wnd || !wnd->IsWindow())
        return;
    wnd->Repaint();
    int w = 0, h = 0;
    wnd->ClientSize(w, h);
    dvp::DvDC* dc = wnd->GetDC();
    if (!dc)
        return;
    // A true-colour surface has no palette to realise.
    if (dvp::DvBrush* brush = dvp::DvCreateSolidBrush(0)) {
        dc->FillRect(0, 0, w, h, brush);
        delete brush;
    }
    if (def && w > 0 && h > 0) {
        PnGePoint min, max;
        def->GetMBox(min, max);
        // An empty definition shows its base point alone.
        if (!(min.x <= max.x && min.y <= max.y))
            min = max = PnGePoint(0, 0, 0);
        // Stretches the box to take in the origin, where the base point is marked. A box from (5,
        // 5) to (10, 8) becomes (0, 0) to (10, 8).
        min.x = std::min(min.x, 0.0);
        min.y = std::min(min.y, 0.0);
        max.x = std::max(max.x, 0.0);
        max.y = std::max(max.y, 0.0);
        // The size is taken before either corner moves, so both sides get the same margin. A width
        // of 10 with margin 0.1 grows by 1 on each side to 12.
        const PnGePoint size = max - min;
        min = min - size * margin;
        max = max + size * margin;
        PnGL view(-100, -100, 100, 100, 1280, 1024);
        view.m_nWidth = w;
        view.m_nHeight = h;
        view.VDCExtent(min.x, min.y, max.x, max.y);
        const PnGePoint vmin = view.m_vdcMin, vmax = view.m_vdcMax;
        const double k = (vmax.x - vmin.x) / w;
        PsAttrib plain;
        plain.color = 0;
        def->SetAttrib(plain);
        view.OpenDisplay(dc, 0);
        def->Draw(&view, nullptr, 0, 0);
        view.DrawPosition(PnGePosition(PnGePoint(0, 0, 0), static_cast<PePointType>(0)), 7, nullptr,
                          0.0, 1.0);
        if (frame)
            DrawFrame(view, vmin, vmax, frameWidth * k, frameColor);
        view.CloseDisplay(dc, 0);
    }
    wnd->ReleaseDC(dc);
}
