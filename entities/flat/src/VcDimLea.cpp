// The leader and the label balloon.
#include "flatwork/VcDim.h"

#include <algorithm>
#include <cmath>

#include "corvane/VgGeom2D.h"
#include "corvane/VgMessage.h"
#include "flatwork/FwDimText.h"
#include "flatwork/FwGeom2D.h"
#include "FwDimShared.h"
#include "FwMath.h"

namespace {

using flatwork::detail::Apply;
using flatwork::detail::CopyBlock;
using flatwork::detail::Finite;

constexpr int kLeaderPoints = 6;

// The points a leader keeps of `count`: at most the six its record holds,
// and the user is told when that is fewer than were given or too few to
// draw a line.
int KeptPoints(int count) {
    // Eight points are cut to 6 and -2 becomes 0, each with a message. A single point is kept, but
    // reported as drawing no line.
    const int kept = std::clamp(count, 0, kLeaderPoints);
    if (count == kept && count >= 2)
        return kept;
    VcString text;
    if (count > kLeaderPoints)
        VcEntity::AddBuffer(text, "Leader dimension: %d points given, the first %d kept.\n", count,
                            kLeaderPoints);
    else
        VcEntity::AddBuffer(text, "Leader dimension: %d points given, it draws no line.\n", count);
    VgObjTrace(const_cast<char*>(text.GetString()));
    return kept;
}

// Handed to FW_DIM_KIND_COPIES below as the release that goes with CopyBlock.
void FreeLabel(_D_LABEL* r) {
    delete r;
}

} // namespace

VcDimLea::VcDimLea() = default;

// m_TxtFlag remembers whether a text was given. The points are copied into the record, so the
// array stays the caller's; a null array gives an empty leader without a message, because
// KeptPoints is then not called.
VcDimLea::VcDimLea(_ARROW* arrow, _DTEXT* text, int count, VcPoint2D* points)
    : VcDimKind(VD_DIM_LEADER, arrow, text), m_Data(new _D_LEADER{}), m_TxtFlag(text ? 1 : 0) {
    const int n = points ? KeptPoints(count) : 0;
    m_Data->count = n;
    for (int i = 0; i < n; ++i)
        m_Data->points[i] = points[i];
    SetMBox();
}

VcDimLea::VcDimLea(const VcDimLea& other)
    : VcDimKind(other), m_Data(CopyBlock(other.m_Data)), m_TxtFlag(other.m_TxtFlag) {}

VcDimLea& VcDimLea::operator=(const VcDimLea& other) {
    if (this != &other) {
        VcDim::operator=(other);
        // The new record is made before the old one is deleted, so a failed allocation leaves
        // m_Data pointing at a live record.
        _D_LEADER* data = CopyBlock(other.m_Data);
        delete m_Data;
        m_Data = data;
        m_TxtFlag = other.m_TxtFlag;
    }
    return *this;
}

VcDimLea::~VcDimLea() {
    delete m_Data;
}

void VcDimLea::SetDLea(const _D_LEADER* data) {
    if (!data || data == m_Data)
        return;
    if (!m_Data)
        m_Data = new _D_LEADER{};
    *m_Data = *data;
    // The assignment also brought in the caller's raw count; this replaces it with one that fits
    // the point array.
    m_Data->count = KeptPoints(data->count);
}

// Both conditions count: a leader built without a text has flag 0 and reports none, even if a text
// block is present.
bool VcDimLea::HasText() const {
    return m_TxtFlag == 1 && m_DText;
}

bool VcDimLea::IsDrawable() const {
    if (!VcDim::IsDrawable() || !m_Data)
        return false;
    // Only the points in use are tested, so stray values in the remaining slots don't hide the
    // leader. One with fewer than two points passes here and simply yields no lines.
    const int n = std::clamp(int(m_Data->count), 0, kLeaderPoints);
    for (int i = 0; i < n; ++i)
        if (!Finite({m_Data->points[i].x, m_Data->points[i].y}))
            return false;
    return true;
}

// Adds its lines and arcs through the counters and returns 0 in every case. Four points give three
// segments, plus whatever the arrowhead needs.
int VcDimLea::EnqLeaderDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs) {
    if (!m_Data || !m_Arrow)
        return 0;
    // Whatever was written into the record, never past its six points.
    const int n = std::clamp(int(m_Data->count), 0, kLeaderPoints);
    if (n < 2)
        return 0;
    const VcPoint2D* p = m_Data->points;
    for (int i = 0; i + 1 < n; ++i)
        G_DimAddLine(p[i], p[i + 1], nLines, lines);
    // The head sits at the first point and takes its direction from the second, so p[0] is the end
    // that touches the part.
    G_DimArrowHead(p[1], p[0], m_Arrow->firstKind, m_Arrow->size, m_Arrow->firstOption, nLines,
                   nArcs, lines, arcs);
    return 0;
}

short VcDimLea::GetProperty(VcGL* gl, VcString* out) {
    VcString lines;
    if (m_Data) {
        const int n = std::clamp(int(m_Data->count), 0, kLeaderPoints);
        AddBuffer(lines, "Num Of Points: %d\r\n", n);
        for (int i = 0; i < n; ++i)
            AddBuffer(lines, "Point[%d]: %lf, %lf\r\n", i + 1, m_Data->points[i].x,
                      m_Data->points[i].y);
    }
    return DeliverKindProperty(gl, out, lines);
}

// The matrix is tested before anything changes, so a refused move returns 1 and leaves the leader
// as it was. All six slots are transformed, whatever the count.
short VcDimLea::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    if (m_Data)
        for (VcPoint2D& p : m_Data->points)
            p = Apply(m, p);
    // The base moves the text, and scales the arrowheads with or without one.
    VcDim::Move(m);
    SetMBox();
    return 0;
}

// The copy gets a text block of its own. Passing null when HasText is false makes the constructor
// set the flag to 0, so a leader without text stays one.
Vc2DEntity* VcDimLea::Copy(double (*m)[3]) {
    const int n = m_Data ? std::clamp(int(m_Data->count), 0, kLeaderPoints) : 0;
    return flatwork::detail::Placed(new VcDimLea(m_Arrow,
                                                 HasText() ? G_CopyDimText(m_DText) : nullptr, n,
                                                 m_Data ? m_Data->points : nullptr),
                                    m, attrib);
}

// ---- the label ------------------------------------------------------------------------

VcDimLab::VcDimLab() = default;

// The record is copied, so the caller keeps its own; null data gives a zeroed record.
VcDimLab::VcDimLab(_ARROW* arrow, _DTEXT* text, _D_LABEL* data)
    : VcDimKind(VD_DIM_LABEL, arrow, text), m_Data(new _D_LABEL(data ? *data : _D_LABEL{})) {
    SetMBox();
}

FW_DIM_KIND_COPIES(VcDimLab, CopyBlock, FreeLabel)

void VcDimLab::SetDLab(const _D_LABEL* data) {
    if (!data || data == m_Data)
        return;
    if (m_Data)
        *m_Data = *data;
    else
        m_Data = new _D_LABEL(*data);
}

// The size is the balloon's radius, so a negative one is refused while zero is allowed.
bool VcDimLab::IsDrawable() const {
    if (!VcDim::IsDrawable() || !m_Data)
        return false;
    const _D_LABEL& d = *m_Data;
    return Finite({d.centre.x, d.centre.y, d.arrowPoint.x, d.arrowPoint.y, d.kneePoint.x,
                   d.kneePoint.y, d.size, d.offset}) &&
           d.size >= 0.0;
}

// Draws the balloon as a full circle, then a leader from its rim to the arrow point, bent at the
// knee or straight, and the arrowhead last.
int VcDimLab::EnqLabelDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs) {
    if (!m_Data || !m_Arrow)
        return 0;
    const _D_LABEL& d = *m_Data;
    const VcPoint2D c = d.centre, arrowPoint = d.arrowPoint;
    VcPoint2D knee = d.kneePoint;
    G_DimAddArc(c, d.size, 0.0, 360.0, 3, nArcs, arcs);
    VcPoint2D from;
    // A knee inside the balloon or on the arrow point can't bend the leader, so a single straight
    // line is drawn instead. With centre (0, 0) and size 5, a knee at (3, 0) is ignored.
    if ((knee - c).GetLength() >= d.size && !flatwork::detail::Coincide(knee, arrowPoint)) {
        if (d.kind == 1) {
            // The leader leaves the balloon level with its centre.
            knee.y = c.y;
            // The offset shifts the knee towards the arrow's side. With centre (0, 0), size 5,
            // knee (20, 8), arrow point (30, 20) and offset 2, the knee becomes (22, 0), and the
            // lines run (5, 0) to (22, 0) to (30, 20).
            knee.x += knee.x > arrowPoint.x ? -d.offset : d.offset;
        }
        const VcPoint2D u = G_VecSubUnit(knee, c);
        G_DimAddLine(c + u * d.size, knee, nLines, lines);
        G_DimAddLine(knee, arrowPoint, nLines, lines);
        // The start of the last segment is kept so that the arrowhead lines up with it.
        from = knee;
    } else {
        const VcPoint2D u = G_VecSubUnit(arrowPoint, c);
        G_DimAddLine(c + u * d.size, arrowPoint, nLines, lines);
        from = c;
    }
    G_DimArrowHead(from, arrowPoint, m_Arrow->firstKind, m_Arrow->size, m_Arrow->firstOption,
                   nLines, nArcs, lines, arcs);
    return 0;
}

// Measures the main text, then fits it to the balloon. The origin comes last because it needs the
// box size: a box of 12 by 4 around centre (50, 30) starts at (44, 28).
void VcDimLab::UpdateOfLabel() {
    if (m_DText && m_Data) {
        _DTEXT& t = *m_DText;
        VgFindTextBoxWH(t.mainText, t.widthFactor, t.height, t.fontWord1, t.fontWord2, &t.boxWidth,
                        &t.boxHeight);
        G_TextSquareBox(&t, m_Data->centre, m_Data->size);
        t.origin = m_Data->centre - VcPoint2D(t.boxWidth / 2.0, t.boxHeight / 2.0);
    }
    SetMBox();
}

short VcDimLab::GetProperty(VcGL* gl, VcString* out) {
    VcString lines;
    if (m_Data) {
        const _D_LABEL& d = *m_Data;
        AddBuffer(lines, "First Point: %lf, %lf\r\n", d.centre.x, d.centre.y);
        AddBuffer(lines, "Second Point: %lf, %lf\r\n", d.arrowPoint.x, d.arrowPoint.y);
        AddBuffer(lines, "Third Point: %lf, %lf\r\n", d.kneePoint.x, d.kneePoint.y);
        AddBuffer(lines, "Offset: %lf\r\n", d.offset);
        AddBuffer(lines, "Size %lff\r\n", d.size);
    }
    return DeliverKindProperty(gl, out, lines);
}

short VcDimLab::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    if (m_Data) {
        _D_LABEL& d = *m_Data;
        d.centre = Apply(m, d.centre);
        d.arrowPoint = Apply(m, d.arrowPoint);
        d.kneePoint = Apply(m, d.kneePoint);
        double s, phi;
        // Size and offset are lengths, which transforming the points doesn't reach, so they take
        // the scale factor here. When the check returns 0 they keep their values.
        if (VgCheckNormalMatrix(m, &s, &phi) != 0) {
            d.size *= s;
            d.offset *= s;
        }
    }
    // The text isn't transformed itself; it is placed afresh around the moved centre.
    UpdateOfLabel();
    return 0;
}

Vc2DEntity* VcDimLab::Copy(double (*m)[3]) {
    // The constructor copies the label record but keeps the text it is given, hence the separate
    // text copy.
    return flatwork::detail::Placed(new VcDimLab(m_Arrow, G_CopyDimText(m_DText), m_Data), m,
                                    attrib);
}
