// The linear dimension: the distance between two points along a direction.
#include "flatwork/VcDim.h"

#include <cmath>

#include "corvane/VgGeom2D.h"
#include "corvane/VgMessage.h"
#include "flatwork/FwGeom2D.h"
#include "FwDimShared.h"
#include "FwMath.h"

namespace {

using flatwork::detail::Finite;

// The constructor is handed the m_Data of another object when Copy runs, and both objects free
// theirs in the destructor, so what comes back here has to be a record of its own.
_D_SINGLE* CopySingle(const _D_SINGLE* d) {
    return flatwork::detail::OwnRecord(d);
}

void FreeSingle(_D_SINGLE* d) {
    flatwork::detail::FreeWithAttr(d);
}

// Extension lines at a right angle to their normal never reach the dimension
// line: such an angle is kept as 0, and the user is told.
void KeepObliqueSound(int kind, _D_SINGLE_ATTR& attr) {
    // At 90 degrees the cosine is about 6e-17, below 1e-7, and the angle is reset to 0; at 45 it
    // is 0.707 and the angle stays. NaN and infinity are reset as well, because isfinite is tested
    // first.
    const double a = attr.obliqueAngle;
    // Other kinds leave here with their angle unchanged, even one that is not finite; IsDrawable
    // turns such a record down later.
    if (kind != VD_DIM_SINGULAR ||
        (std::isfinite(a) && std::fabs(std::cos(flatwork::detail::Radians(a))) >= 1e-7))
        return;
    VcString text;
    VcEntity::AddBuffer(text,
                        "Linear dimension: oblique angle %g leaves the extension lines parallel "
                        "to the dimension line; they are drawn square to it.\n",
                        a);
    VgObjTrace(const_cast<char*>(text.GetString()));
    attr.obliqueAngle = 0.0;
}

} // namespace

VcDimSin::VcDimSin() = default;

VcDimSin::VcDimSin(_ARROW* arrow, _DTEXT* text, _D_SINGLE* data, int kind)
    : VcDimKind(kind, arrow, text), m_Data(CopySingle(data)) {
    // The angle is settled on the object's own record before SetMBox runs, and the caller's record
    // is not altered.
    KeepObliqueSound(m_DimType, *m_Data->attr);
    SetMBox();
}

VcDimSin::VcDimSin(const VcDimSin& other)
    : VcDimKind(other), m_Data(other.m_Data ? CopySingle(other.m_Data) : nullptr) {}

VcDimSin& VcDimSin::operator=(const VcDimSin& other) {
    if (this != &other) {
        VcDim::operator=(other);
        // The new record is made before the old one is freed, and an empty source gives an empty
        // m_Data.
        _D_SINGLE* data = other.m_Data ? CopySingle(other.m_Data) : nullptr;
        FreeSingle(m_Data);
        m_Data = data;
    }
    return *this;
}

VcDimSin::~VcDimSin() {
    FreeSingle(m_Data);
}

void VcDimSin::SetDSin(const _D_SINGLE* data) {
    // The object's own record is refused along with null, so SetRecord never has to replace a
    // record by itself.
    if (!data || data == m_Data)
        return;
    flatwork::detail::SetRecord(m_Data, data);
    // A new record can bring an unusable angle again, so the constructor's check is repeated.
    KeepObliqueSound(m_DimType, *m_Data->attr);
}

bool VcDimSin::IsDrawable() const {
    if (!VcDim::IsDrawable() || !m_Data || !m_Data->attr)
        return false;
    const _D_SINGLE& d = *m_Data;
    const _D_SINGLE_ATTR& a = *d.attr;
    // One value that is not finite among the points, the direction or the attributes is enough to
    // keep the dimension from being drawn.
    if (!Finite({d.firstPoint.x, d.firstPoint.y, d.secondPoint.x, d.secondPoint.y, d.linePoint.x,
                 d.linePoint.y, d.direction.x, d.direction.y, a.extensionGap, a.extensionOvershoot,
                 a.obliqueAngle}))
        return false;
    // A direction too short to have a normal, or no distance to measure.
    const VcPoint2D first = m_DimType == VD_DIM_SHORT && m_DText ? m_DText->origin : d.firstPoint;
    // A direction of (0.00005, 0) fails the length test. For a short dimension the distance is
    // taken from the text origin, the same point EnqLinearDim measures from.
    return d.direction.GetLength() >= 0.0001 && !flatwork::detail::Coincide(first, d.secondPoint);
}

// The result is 0 either way; the outcome is in the counts. Without a record nLines and nArcs are
// not written, so the caller has to set them beforehand.
int VcDimSin::EnqLinearDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs) {
    if (!m_Data || !m_Data->attr)
        return 0;
    const _D_SINGLE& d = *m_Data;
    // A short dimension measures from its text.
    const VcPoint2D first = m_DimType == VD_DIM_SHORT && m_DText ? m_DText->origin : d.firstPoint;
    G_LinearDimGeometry(first, d.secondPoint, d.linePoint, d.direction, d.attr->obliqueAngle,
                        m_DimType, m_Arrow, d.attr, m_DText ? m_DText->corners : nullptr, nLines,
                        nArcs, lines, arcs);
    return 0;
}

short VcDimSin::GetProperty(VcGL* gl, VcString* out) {
    VcString lines;
    if (m_Data) {
        const _D_SINGLE& d = *m_Data;
        // The label "Center Point" carries linePoint, the point that places the dimension line.
        AddBuffer(lines, "Center Point: %lf, %lf\r\n", d.linePoint.x, d.linePoint.y);
        AddBuffer(lines, "Start Point: %lf, %lf\r\n", d.firstPoint.x, d.firstPoint.y);
        AddBuffer(lines, "End Point: %lf, %lf\r\n", d.secondPoint.x, d.secondPoint.y);
    }
    return DeliverKindProperty(gl, out, lines);
}

short VcDimSin::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    if (m_Data) {
        _D_SINGLE& d = *m_Data;
        d.firstPoint = flatwork::detail::Apply(m, d.firstPoint);
        d.secondPoint = flatwork::detail::Apply(m, d.secondPoint);
        d.linePoint = flatwork::detail::Apply(m, d.linePoint);
        // A direction has no position, so only the 2x2 part of the matrix applies and the
        // translation column is left out. Any scale it picks up is removed by the normalizing
        // below.
        const VcPoint2D v = d.direction;
        d.direction.Set(m[0][0] * v.x + m[0][1] * v.y, m[1][0] * v.x + m[1][1] * v.y);
        G_VecNormalize(&d.direction);
        // A mirror image leans the extension lines the other way.
        double s, r;
        if (d.attr && VgCheckNormalMatrix(m, &s, &r) == 2)
            d.attr->obliqueAngle = -d.attr->obliqueAngle;
    }
    VcDim::Move(m);
    if (m_Data) {
        // The length is measured again from the moved points, so this follows their
        // transformation: with a matrix that doubles sizes, a length of 10 becomes 20, and at
        // scale 1 the text value is regenerated from 20.
        VgDimCalLength(m_Data->firstPoint, m_Data->secondPoint, m_Data->direction, &m_Data->length);
        RegenerateValue(m_Data->length * m_Data->scale);
    }
    SetMBox();
    return 0;
}

Vc2DEntity* VcDimSin::Copy(double (*m)[3]) {
    // The constructor makes its own record from m_Data, but the text is duplicated here before it
    // is handed over.
    return flatwork::detail::Placed(
        new VcDimSin(m_Arrow, G_CopyDimText(m_DText), m_Data, m_DimType), m, attrib);
}
