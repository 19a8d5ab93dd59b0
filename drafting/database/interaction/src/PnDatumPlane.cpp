// The working planes of the 3D view: their axes by kind, user coordinates,
// turning, meeting a line and drawing.
#include "pnstore/PnDatumPlane.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnWindowControl.h"

// Holds a plane as an origin and two axis vectors, with the third direction taken from Normal().
// Conversion, turning, line meeting and drawing all work from these, so a change to u or v shows
// in each of them. Set stores the axes as given, and the two conversions undo each other only for
// perpendicular axes of length 1.
PnDatumPlane::PnDatumPlane(int kind) {
    SetType(kind);
}

PnDatumPlane::PnDatumPlane(const PnGePoint& origin, const PnGeVector& u, const PnGeVector& v,
                           double width, double height, const PnGePoint& color) {
    Set(origin, u, v, width, height, color);
}

void PnDatumPlane::Set(const PnGePoint& origin, const PnGeVector& u, const PnGeVector& v,
                       double width, double height, const PnGePoint& color) {
    m_origin = origin;
    m_uVec = u;
    m_vVec = v;
    m_width = width;
    m_height = height;
    m_color = color;
}

// The axis pairs run in cyclic order, so u cross v points along the positive remaining axis: X for
// kind 1, Y for kind 2, Z otherwise.
void PnDatumPlane::SetType(int kind) {
    switch (kind) {
    case 1:
        m_uVec = PnGeVector::kYAxis;
        m_vVec = PnGeVector::kZAxis;
        break;
    case 2:
        m_uVec = PnGeVector::kZAxis;
        m_vVec = PnGeVector::kXAxis;
        break;
    default:
        m_uVec = PnGeVector::kXAxis;
        m_vVec = PnGeVector::kYAxis;
        break;
    }
}

void PnDatumPlane::UCSToWCS(PnGePoint& p) const {
    // With kind 1 and origin (10, 0, 0), the point (2, 3, 0) becomes (10, 2, 3).
    p = m_origin + m_uVec * p.x + m_vVec * p.y + Normal() * p.z;
}

PnGePoint PnDatumPlane::WCSToUCS(PnGePoint& p) const {
    const PnGeVector w = p - m_origin;
    return {w.DotProduct(m_uVec), w.DotProduct(m_vVec), w.DotProduct(Normal())};
}

void PnDatumPlane::SetRotAngle(double degrees) {
    const double a = degrees * std::numbers::pi * 0.005555555555555556;
    // Taken once before either axis turns, so both turn about the same line. Turns add up, since
    // each starts from the current axes.
    const PnGePoint n(Normal());
    const PnGePoint o(0.0, 0.0, 0.0);
    PnGePoint u(m_uVec);
    PnGePoint v(m_vVec);
    GfRotatePointAboutArbitraryAxis(u, o, n, a, &u);
    GfRotatePointAboutArbitraryAxis(v, o, n, a, &v);
    m_uVec = PnGeVector(u);
    m_vVec = PnGeVector(v);
}

short PnDatumPlane::GetIntPtWithLine(PnGePoint p, PnGeVector dir, PnGePoint& out) const {
    dir = dir.Normal();
    const PnGeVector n = Normal();
    const double t = dir.DotProduct(n);
    if (std::fabs(t) < gvGeoTol) {
        out = p;
        return 0;
    }
    // The line runs both ways, so the plane may lie behind p. For the XY plane through zero, p =
    // (0, 0, 5) and dir = (0, 0, -1), t is -1, the factor is 5 and out is (0, 0, 0).
    out = p + dir * ((n.DotProduct(PnGeVector(m_origin)) - n.DotProduct(PnGeVector(p))) / t);
    return 1;
}

void PnDatumPlane::Draw(short flag) const {
    if (flag == 0)
        return;
    // Half sizes, because the origin is the middle of the drawn grid: width 100 reaches 50 to each
    // side.
    const PnGeVector U = m_uVec * (m_width / 2);
    const PnGeVector V = m_vVec * (m_height / 2);
    const PnGePoint& O = m_origin;
    const PnGePoint lines[6][2] = {
        {O - U - V, O + U - V}, {O - U, O + U}, {O - U + V, O + U + V},
        {O - U - V, O - U + V}, {O - V, O + V}, {O + U - V, O + U + V},
    };
    glColor3d(m_color.x, m_color.y, m_color.z);
    glBegin(GL_LINES);
    for (const auto& l : lines) {
        glVertex3d(l[0].x, l[0].y, l[0].z);
        glVertex3d(l[1].x, l[1].y, l[1].z);
    }
    glEnd();
}
