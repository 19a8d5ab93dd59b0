#include "bspobject.h"

#include <algorithm>
#include <cmath>

#include "pnshape/PnArrayTemplate.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnGL.h"

namespace bspobj {

double DefaultChord(const pncurves::BOX& b) {
    if (!(b.xmax >= b.xmin))
        return 1e-3;
    const double d = std::hypot(b.xmax - b.xmin, b.ymax - b.ymin, b.zmax - b.zmin);
    return d > 0.0 && std::isfinite(d) ? 1e-3 * d : 1e-3;
}

void XformControls(const PnGeMatrix& m, int n, pncurves::SsCONTROL* c) {
    for (int i = 0; i < n; ++i) {
        const double w = c[i].w;
        PnGePoint p(c[i].x / w, c[i].y / w, c[i].z / w);
        p.Xform(m);
        c[i].x = p.x * w;
        c[i].y = p.y * w;
        c[i].z = p.z * w;
    }
}

void WidenBox(PnGePoint& min, PnGePoint& max, const double* p, bool& started) {
    if (!started) {
        min = max = PnGePoint(p[0], p[1], p[2]);
        started = true;
        return;
    }
    min = PnGePoint(std::min(min.x, p[0]), std::min(min.y, p[1]), std::min(min.z, p[2]));
    max = PnGePoint(std::max(max.x, p[0]), std::max(max.y, p[1]), std::max(max.z, p[2]));
}

void DrawPoints(PnGL* gl, int count, const double* points, short colour,
                PnDbLinetypeTableRecord* ltype, double width, double scale) {
    if (count < 2 || !points)
        return;
    PnArrayTemplate<PnGePoint> row;
    for (int i = 0; i < count; ++i)
        row.Add(PnGePoint(points[3 * i], points[3 * i + 1], points[3 * i + 2]));
    if (gl->m_nFlag & PnGL::kMatrixOn)
        gl->DrawLines(row, gl->m_matrix, colour, ltype, width, scale);
    else
        gl->DrawLines(row, colour, ltype, width, scale);
}

void FinishBox(PnGePoint& min, PnGePoint& max, bool started) {
    if (!started) {
        min = GfEmptyBoxMin();
        max = GfEmptyBoxMax();
    }
}

void CurveDel::operator()(pncurves::CURVE* c) const {
    pncurves::bsp_cvdel(c);
}

void SurfaceDel::operator()(pncurves::SURFACE* s) const {
    pncurves::bsp_sfdel(s);
}

} // namespace bspobj
