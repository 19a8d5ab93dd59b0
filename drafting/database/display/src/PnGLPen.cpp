// Pens of the painting layer (ready-made, styled by a line type, printed)
// and the scale that turns dash lengths into lengths of this view.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "pnstore/PnGLColors.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnGLModelLink.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

bool CachedPens() {
    return gp && gp->m_nPenMode == 1;
}

constexpr std::uint32_t kBlack = 0x02000000u;

} // namespace

namespace pngl {

const PnDbColorTable* Colors() {
    // The table used as long as there is no system; it is built on the first call and lives until
    // the program ends.
    static const PnDbColorTable fallback;
    return gpDbSystem ? gpDbSystem->ColorTable() : &fallback;
}

std::uint32_t Background() {
    return gpDbSystem ? gpDbSystem->CurBkColorRef() : Colors()->NdxToColor(-8);
}

dvp::DvPen* SystemPen(short index) {
    if (!gpDbSystem)
        return nullptr;
    // Indexes outside 0 to 259 fall back to pen 0, except -3 and -4, which have pens of their own.
    if (index != -3 && index != -4 && (index < 0 || index > 259))
        index = 0;
    // The system makes its pens with the cached-pens setting on (the only
    // time they are asked for).
    gpDbSystem->CreateColorPen();
    return gpDbSystem->ColorPen(index);
}

} // namespace pngl

namespace {

// Pixels of a width in millimetres on this device.
long PixelWidth(const PnGL& gl, double width) {
    long px = 0;
    // The screen and 3D mode use the scale of the view; printing uses the device's resolution. At
    // 600 dots per inch a width of 0.25 mm gives 5.9, cut to 5 pixels. The clamp keeps the
    // conversion to long in range.
    if (!gl.m_bPrinting || gl.m_n3DMode || !gl.m_pDC) {
        gl.VDLtoDL(width, px);
        return px;
    }
    const double v =
        static_cast<double>(gl.m_pDC->GetDeviceCaps(dvp::DV_LOGPIXELSX)) * width / 25.4;
    return std::isfinite(v) ? static_cast<long>(std::clamp(v, 0.0, 1e4)) : 0;
}

// Selects a pen the surface made and keeps it until FreePen; the pen to
// put back (the new one itself stands for the device's default).
dvp::DvPen* SelectOwn(dvp::DvDC* dc, dvp::DvPen*& own, dvp::DvPen* pen) {
    // No pen could be made: the device and the pen in own stay as they are, and FreePen ignores
    // the null.
    if (!pen)
        return nullptr;
    dvp::DvPen* old = dc->SelectPen(pen);
    if (own)
        dvp::DvDeleteObject(own);
    own = pen;
    return old ? old : pen;
}

// Selects a ready-made pen (freeing any pen of the surface's own); null
// when it is already the device's pen.
dvp::DvPen* SelectReady(dvp::DvDC* dc, dvp::DvPen*& own, dvp::DvPen* ready) {
    if (own) {
        dvp::DvDeleteObject(own);
        own = nullptr;
    }
    if (dc->GetPen() == ready)
        return nullptr;
    return dc->SelectPen(ready);
}

} // namespace

// Chooses a colour value and, side by side, a ready-made pen for it; the ready one is used only if
// width, style and settings allow. The result must go to FreePen after drawing, and null means
// there is nothing to put back.
dvp::DvPen* PnGL::GetPen(short colour, double width, int style) {
    if (!m_pDC)
        return nullptr;
    if (gvDisplay.m_nPrintPenMode == 1 && m_bPrinting)
        return GetPrintPen(colour, width, style);
    short d = colour;
    // Colour and pen follow the mapped number d, but colour keeps the original index for the width
    // lookup in m_penWidth further down.
    if (m_bPrinting && gvDisplay.m_nPrintPenMode > 0)
        d = gvDisplay.PenOf(colour);
    const PnDbColorTable* table = pngl::Colors();
    std::uint32_t value = 0;
    dvp::DvPen* ready = nullptr;
    if (d == -8) {
        value = pngl::Background();
        ready = pngl::SystemPen(gpDbSystem ? gpDbSystem->CurBkColor() : 10);
    } else if (d == -5) {
        return nullptr;
    } else if (d == -4 || d == -3) {
        value = table->NdxToColor(d);
        ready = pngl::SystemPen(d);
    } else if (d < 0 || d > 259) {
        value = table->NdxToColor(0);
        ready = pngl::SystemPen(0);
    } else {
        value = table->NdxToColor(d);
        ready = pngl::SystemPen(d);
    }
    if (!CachedPens())
        ready = nullptr;
    if (m_bPrinting) {
        if (d == 9 || d == 255) {
            value = kBlack;
            ready = CachedPens() ? pngl::SystemPen(10) : nullptr;
        }
        // A zero m_printWidth2 leaves the width alone instead of dividing by it. With 1 and 2, a
        // width of 0.5 becomes 0.25.
        if (gvDisplay.m_printWidth2 != 0.0)
            width *= gvDisplay.m_printWidth1 / gvDisplay.m_printWidth2;
        if (std::fabs(width) < gvMathTol && gvDisplay.m_nPrintPenMode == 2 && colour >= 0 &&
            colour < 260)
            width = gvDisplay.m_penWidth[colour];
    } else if (d != -8 && pngl::Rgb(value) == pngl::Rgb(pngl::Background())) {
        // A colour equal to the background would not show, so its bits are inverted: 0x000000
        // becomes 0xFFFFFF. Colour -8 is left out because it is meant to draw in the background
        // colour.
        value ^= 0xFFFFFFu;
        if (CachedPens())
            ready = pngl::SystemPen(d == 9 || d == 255 ? 10 : 9);
    } else if ((m_nOptions & kOptBlackForeground) && (d == 9 || d == 255)) {
        ready = CachedPens() ? pngl::SystemPen(10) : nullptr;
        value = kBlack;
    }
    const long px = PixelWidth(*this, width);
    if (px == 0 && style == dvp::DV_PS_SOLID && gvDisplay.m_bColorPen && ready)
        return SelectReady(m_pDC, m_pPen, ready);
    if (m_bPrinting && !gvDisplay.m_bColorPen)
        value = kBlack;
    return SelectOwn(m_pDC, m_pPen,
                     dvp::DvCreatePen(style, static_cast<int>(px), pngl::Rgb(value)));
}

dvp::DvPen* PnGL::GetPen(PnDbLinetypeTableRecord* linetype, short colour, double width) {
    if (!m_pDC)
        return nullptr;
    // A dashed pen serves simple patterns of two or more elements on the screen, with cached pens
    // on. Everything else gets a solid pen, and DrawLine walks the dashes where they are needed;
    // its walk test has to change together with this one.
    if (!linetype || !CachedPens() || m_pDC->GetROP2() == dvp::DV_R2_NOT || m_bPrinting ||
        gvDisplay.m_bAbsLtScale || linetype->Elements() || !linetype->Dashes() ||
        linetype->Dashes()->GetCount() < 2)
        return GetPen(colour, width, dvp::DV_PS_SOLID);
    const PnDbColorTable* table = pngl::Colors();
    std::uint32_t value = 0;
    dvp::DvPen* ready = nullptr;
    if (colour == -8) {
        value = pngl::Background();
        const short bk = gpDbSystem ? gpDbSystem->CurBkColor() : 10;
        ready = bk >= 0 && bk <= 10 ? linetype->Pen(bk) : nullptr;
    } else if (colour == -5) {
        return nullptr;
    } else if (colour == -4) {
        value = table->NdxToColor(-4);
        ready = linetype->Pen(12);
    } else if (colour == -3) {
        value = table->NdxToColor(-3);
        ready = linetype->Pen(11);
    } else if (colour < 0 || colour > 259) {
        value = table->NdxToColor(0);
        ready = linetype->Pen(0);
    } else {
        value = table->NdxToColor(colour);
        // The line type has ready pens 0 to 10 for the colours, 11 for -3 and 12 for -4. Higher
        // colours find none and get a pen made below.
        ready = colour <= 10 ? linetype->Pen(colour) : nullptr;
    }
    if (colour != -8 && pngl::Rgb(value) == pngl::Rgb(pngl::Background())) {
        value ^= 0xFFFFFFu;
        ready = linetype->Pen(colour == 9 || colour == 255 ? 10 : 9);
    } else if ((m_nOptions & kOptBlackForeground) && (colour == 9 || colour == 255)) {
        ready = pngl::SystemPen(10);
        value = kBlack;
    }
    long px = 0;
    VDLtoDL(width, px);
    if (px != 0 || !ready) {
        int n = 0;
        std::vector<std::uint32_t> dash(static_cast<std::size_t>(linetype->Dashes()->GetCount()));
        linetype->GetDCDash(n, dash.data());
        dvp::DvPen* pen = dvp::DvExtCreateUserPen(static_cast<int>(px), pngl::Rgb(value),
                                                  static_cast<std::uint32_t>(n), dash.data());
        // Flat ends keep a wide dash from reaching into the gaps beside it.
        if (pen)
            pen->cap = dvp::DvEndCap::Flat;
        return SelectOwn(m_pDC, m_pPen, pen);
    }
    return SelectReady(m_pDC, m_pPen, ready);
}

dvp::DvPen* PnGL::GetPrintPen(short colour, double, int style) {
    if (!m_pDC)
        return nullptr;
    // The width argument is not used: the width comes from m_penWidth by colour, and colours
    // outside 0 to 259 use entry 0. Without m_bColorPen the pen is black.
    const short index = colour < 0 || colour > 259 ? 0 : colour;
    const long px = PixelWidth(*this, gvDisplay.m_penWidth[index]);
    std::uint32_t value = kBlack;
    if (gvDisplay.m_bColorPen) {
        const short pen = gvDisplay.m_penTable[index];
        value = pen == 9 || pen == 255 ? kBlack : pngl::Colors()->NdxToColor(pen);
    }
    return SelectOwn(m_pDC, m_pPen,
                     dvp::DvCreatePen(style, static_cast<int>(px), pngl::Rgb(value)));
}

void PnGL::FreePen(dvp::DvPen* old) {
    if (!old)
        return;
    if (m_pDC)
        // The marker of GetPen (our own pen) means: back to the default.
        m_pDC->SelectPen(old == m_pPen ? nullptr : old);
    // Deleted only after another pen has been selected above, since a pen must not be deleted
    // while the device holds it.
    if (m_pPen) {
        dvp::DvDeleteObject(m_pPen);
        m_pPen = nullptr;
    }
}

void PnGL::GetScale(const PnDbLinetypeTableRecord* linetype, double& scale) const {
    // With absolute scaling the caller's scale is multiplied by the link's factor, or by 1 without
    // a link. Otherwise the value passed in is replaced by one computed from the pattern and the
    // view; it survives only when there are no dashes.
    if (gvDisplay.m_bAbsLtScale) {
        PnGLModelLink* link = GfGLModelLink();
        scale = (link ? link->LtScale() : 1.0) * scale;
        return;
    }
    if (!linetype || !linetype->Dashes())
        return;
    const PnArrayTemplate<double>& dashes = *linetype->Dashes();
    double sum = 0.0;
    double m = 1e10;
    for (int i = 0; i < dashes.GetCount(); ++i) {
        const double d = std::fabs(dashes[i]);
        sum += d;
        if (d > 0.0 && d < m)
            m = d;
    }
    const double width = m_vdcMax.x - m_vdcMin.x;
    const bool plotting = m_bPrinting || (gp && gp->m_bPlotting);
    const std::string& name = linetype->Name();
    const bool unixName = name.rfind('_', 0) == 0 || name.rfind("UNIX", 0) == 0;
    const bool dashName = name.size() >= 4 && name.compare(name.size() - 4, 4, "DASH") == 0;
    if (plotting && unixName && !dashName) {
        // width / m_nWidth is the view length of one pixel, so one unit of the pattern becomes 100
        // pixels here.
        scale = 100.0 * width / static_cast<double>(m_nWidth);
    } else if (!(sum > gvGeoTol) || !std::isfinite(sum)) {
        // Nothing to share out: one pixel per unit of the pattern.
        scale = width / static_cast<double>(m_nWidth);
    } else {
        double s2 = 0.0;
        for (int i = 0; i < dashes.GetCount(); ++i) {
            const double d = std::fabs(dashes[i]);
            // The smallest dash or gap counts as 3 pixels, the others in proportion, a dot as 1.
            // For 4, -2 this gives 6 + 3 = 9 pixels for a sum of 6, or 1.5 pixels per unit. In a
            // view 300 wide on 600 pixels the scale is 0.75.
            s2 += d == 0.0 ? 1.0 : d * 3.0 / m;
        }
        scale = width * (s2 / sum) / static_cast<double>(m_nWidth);
        if (plotting)
            scale *= 5.0;
    }
    if (linetype->Elements())
        scale *= 5.0;
}

void PnGL::SetHPGLDashArray(const PnDbLinetypeTableRecord* linetype, double& scale, int& count,
                            std::vector<double>& values) const {
    // The caller's scale is changed too and ends as the factor applied to the values. The signs of
    // the dashes are kept, and without dashes count is 0 and values is empty.
    GetScale(linetype, scale);
    scale *= gvDisplay.m_bAbsLtScale ? gvDisplay.m_dPlotLtFactor : 0.05;
    count = linetype && linetype->Dashes() ? linetype->Dashes()->GetCount() : 0;
    values.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        values[static_cast<std::size_t>(i)] = (*linetype->Dashes())[i] * scale;
}
