// The loops of a hatch filled solid: traced into a path on the painting
// layer, into point arrays cut into triangles for OpenGL, and into an
// HP-GL/2 polygon on the plot. The tracing is the hatch data's own ring
// of a loop; only the chord tolerance differs between the outputs.
#include <cmath>
#include <vector>

#include "pnstore/PnGLBand.h"
#include "pnstore/PnGLColors.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnHatch.h"

namespace {

// A ring into the path: a pixel repeated is skipped, the last line
// returns to the start.
void RingOnDC(const PnGL& gl, const std::vector<PnGePoint>& ring, const PnGeMatrix* m) {
    if (ring.empty() || !gl.m_pDC)
        return;
    long x0 = 0, y0 = 0;
    gl.VDCtoDC(m ? *m * ring[0] : ring[0], x0, y0);
    gl.m_pDC->MoveTo(static_cast<int>(x0), static_cast<int>(y0));
    long px = x0, py = y0;
    auto lineTo = [&](long x, long y) {
        if (x == px && y == py)
            return;
        gl.m_pDC->LineTo(static_cast<int>(x), static_cast<int>(y));
        px = x;
        py = y;
    };
    for (std::size_t i = 1; i < ring.size(); ++i) {
        long x = 0, y = 0;
        gl.VDCtoDC(m ? *m * ring[i] : ring[i], x, y);
        lineTo(x, y);
    }
    lineTo(x0, y0);
}

double Pixel(const PnGL& gl) {
    double px = 1.0;
    gl.DLtoVDL(1, px);
    return std::max(px, gvGeoTol);
}

// Every loop's ring (outer first) within tol, through m_matrix when on.
std::vector<std::vector<PnGePoint>> SurfaceRings(const PnGL& gl, const HATCH& h, double tol) {
    std::vector<std::vector<PnGePoint>> rings = h.Rings(std::max(tol, gvGeoTol));
    if (gl.m_nFlag & PnGL::kMatrixOn)
        for (auto& r : rings)
            for (PnGePoint& p : r)
                p = gl.m_matrix * p;
    return rings;
}

} // namespace

void PnGL::DrawLoopOnDC(const HATCH_LOOP* loop) {
    if (loop)
        RingOnDC(*this, loop->Ring(Pixel(*this)), nullptr);
}

void PnGL::DrawXformLoopOnDC(const HATCH_LOOP* loop, const PnGeMatrix& m) {
    if (!loop)
        return;
    // A pixel measured in the loop's own units.
    const double s = std::sqrt(std::fabs(m.Det()));
    const double tol = Pixel(*this) / (s < gvGeoTol ? 1.0 : s);
    RingOnDC(*this, loop->Ring(std::max(tol, gvGeoTol)), &m);
}

void PnGL::GetPointArrayFromHatchLoop(const HATCH_LOOP* loop,
                                      PnArrayTemplate<PnGePoint>* out) const {
    if (!loop || !out)
        return;
    for (const PnGePoint& p : loop->Ring(std::max(ThresHold(1), gvGeoTol)))
        out->Add(p);
}

void PnGL::FillHatch(HATCH* hatch, const PnGeMatrix& m, short colour) {
    if (!hatch || !m_pDC)
        return;
    const bool plain = m == PnGeMatrix::m_Identity;
    m_pDC->BeginPath();
    for (const HATCH_LOOP* loop : hatch->Loops()) {
        if (plain)
            DrawLoopOnDC(loop);
        else
            DrawXformLoopOnDC(loop, m);
    }
    m_pDC->EndPath();
    const std::uint32_t rgb = pngl::Rgb(NdxToColor(colour));
    dvp::DvPen* oldPen = nullptr;
    const bool pen = !m_bDrawTextByPolyline;
    if (pen)
        oldPen = GetPen(colour, 0.0, dvp::DV_PS_SOLID);
    dvp::DvBrush* brush = dvp::DvCreateSolidBrush(rgb);
    dvp::DvBrush* oldBrush = m_pDC->SelectBrush(brush);
    if (gvDisplay.m_bFill)
        m_pDC->StrokeAndFillPath();
    else
        m_pDC->StrokePath();
    m_pDC->SelectBrush(oldBrush);
    dvp::DvDeleteObject(brush);
    if (pen)
        FreePen(oldPen);
}

short PnGL::FillHatch(HATCH* hatch) {
    if (!hatch)
        return 0;
    // The arrays GetPointArrayFromHatchLoop gives, through the matrix.
    FillLoopsByOpenGL(SurfaceRings(*this, *hatch, ThresHold(1)));
    return 1;
}

short GfFillHatchLoops(PnGL* gl, short colour, HATCH* hatch) {
    if (!gl || !hatch)
        return 0;
    // The plotter's chords: a fortieth of five pixels.
    const auto rings = SurfaceRings(*gl, *hatch, 5.0 * Pixel(*gl) * 0.025);
    if (!rings.empty() && rings[0].size() >= 3)
        pngl::PlotPolygonFill(colour, rings);
    return 1;
}
