// The ordinate origin and the entries of its NC coordinate table.
#include "flatwork/VcDim.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "corvane/VgGeom2D.h"
#include "flatwork/FwDimText.h"
#include "flatwork/VcDimEH.h"
#include "FwDimShared.h"
#include "FwMath.h"

namespace {

using flatwork::detail::Apply;
using flatwork::detail::CopyBlock;
using flatwork::detail::Finite;

void FreeOrigin(_D_ORIGIN* r) {
    delete r;
}

// An origin among the entities it draws would draw itself without end.
thread_local int tOriginDepth = 0;

// The old string is released with std::free, so owned must be null or come from malloc, as the
// strings of an NC record must.
void Replace(char*& owned, const std::string& text) {
    char* fresh = G_DupString(text.c_str());
    std::free(owned);
    owned = fresh;
}

_D_NC* CopyNc(const _D_NC* r) {
    if (!r)
        return nullptr;
    // The plain copy leaves both records pointing at the same strings, so each is duplicated at
    // once; otherwise FreeNc would release them twice.
    _D_NC* out = new _D_NC(*r);
    out->coordX = G_DupString(r->coordX);
    out->coordY = G_DupString(r->coordY);
    return out;
}

void FreeNc(_D_NC* r) {
    if (!r)
        return;
    std::free(r->coordX);
    std::free(r->coordY);
    delete r;
}

// Copies the entity pointers, not the entities, so both lists then refer to the same objects.
void CopyList(const VcList& from, VcList& to) {
    unsigned int* at = from.GetHeadPosition();
    while (at)
        to.AddTail(from.GetNext(at));
}

} // namespace

// ---- the origin ------------------------------------------------------------------------

VcDimOrg::VcDimOrg() = default;

VcDimOrg::VcDimOrg(_ARROW* arrow, _DTEXT* text, _D_ORIGIN* data)
    : VcDimKind(VD_DIM_ORIGIN, arrow, text), m_Data(new _D_ORIGIN(data ? *data : _D_ORIGIN{})) {
    SetMBox();
}

// The listed entities are shared with the new origin, but m_Linked isn't copied: entries that
// measure from the other origin go on doing so.
VcDimOrg::VcDimOrg(const VcDimOrg& other) : VcDimKind(other), m_Data(CopyBlock(other.m_Data)) {
    CopyList(other.m_List, m_List);
}

VcDimOrg& VcDimOrg::operator=(const VcDimOrg& other) {
    if (this != &other) {
        VcDim::operator=(other);
        _D_ORIGIN* data = CopyBlock(other.m_Data);
        FreeOrigin(m_Data);
        m_Data = data;
        m_List.RemoveAll();
        CopyList(other.m_List, m_List);
    }
    return *this;
}

VcDimOrg::~VcDimOrg() {
    // The entries measuring from this origin lose it rather than keep a
    // dangling link.
    for (VcDimNc* nc : m_Linked)
        nc->m_Origin = nullptr;
    // Only the list is emptied; the destructor deletes none of the entities in it.
    m_List.RemoveAll();
    FreeOrigin(m_Data);
}

void VcDimOrg::SetDOrg(const _D_ORIGIN* data) {
    if (!data || data == m_Data)
        return;
    if (m_Data)
        *m_Data = *data;
    else
        m_Data = new _D_ORIGIN(*data);
}

bool VcDimOrg::IsDrawable() const {
    // The axes take their length from the text height.
    return VcDim::IsDrawable() && m_Data && m_DText && Finite({m_Data->origin.x, m_Data->origin.y});
}

// Two axes three text heights long, each with an open arrowhead: height 5 gives axes of 15. They
// run along x and y whatever rotation the origin has been moved by, because only its point is
// stored.
int VcDimOrg::EnqDimOrg(int* nLines, int*, VS_LINE* lines, VS_ARC*) {
    if (!m_Data || !m_DText)
        return 0;
    const VcPoint2D o = m_Data->origin;
    const double h = m_DText->height, length = 3.0 * h;
    const VcPoint2D x = o + VcPoint2D(length, 0.0), y = o + VcPoint2D(0.0, length);
    G_DimAddLine(o, x, nLines, lines);
    G_DimAddLine(o, y, nLines, lines);
    // Open arrowheads whatever the dimension's own kind; their arcs (there
    // are none for this kind) are not kept.
    int noArcs = 0;
    VS_ARC spare[FW_DIM_MAX_ARCS];
    G_DimArrowHead(o, x, VD_ARROW_OPEN, h, 0, nLines, &noArcs, lines, spare);
    G_DimArrowHead(o, y, VD_ARROW_OPEN, h, 0, nLines, &noArcs, lines, spare);
    return 0;
}

// Places the text below and left of the origin. At (100, 100), with width factor 4 and height 5,
// it starts at (94, 93.5). The corners run counterclockwise from the lower left, and the box size
// is used as it stands, not measured again.
void VcDimOrg::UpdateOfOrgDent() {
    if (m_DText && m_Data) {
        _DTEXT& t = *m_DText;
        const VcPoint2D o = m_Data->origin;
        t.origin.Set(o.x - 1.5 * t.widthFactor, o.y - 1.3 * t.height);
        t.corners[0] = t.origin;
        t.corners[1] = t.origin + VcPoint2D(t.boxWidth, 0.0);
        t.corners[2] = t.origin + VcPoint2D(t.boxWidth, t.boxHeight);
        t.corners[3] = t.origin + VcPoint2D(0.0, t.boxHeight);
    }
    SetMBox();
}

// Draws its own axes and text first, then the entities in its list.
short VcDimOrg::Draw(VcGL* gl) {
    VcDimKind::Draw(gl);
    // Skipping itself stops only a direct loop; the depth limit also ends one through other
    // origins. Depths 0 to 8 walk their lists, and a deeper origin draws just itself. The return
    // comes before the increment, so the counter stays balanced.
    if (tOriginDepth > 8)
        return 1;
    ++tOriginDepth;
    unsigned int* at = m_List.GetHeadPosition();
    while (at) {
        auto* entity = static_cast<VcEntity*>(m_List.GetNext(at));
        if (entity && entity != this)
            entity->Draw(gl);
    }
    --tOriginDepth;
    return 1;
}

short VcDimOrg::GetProperty(VcGL* gl, VcString* out) {
    VcString lines;
    if (m_Data) {
        const _D_ORIGIN& d = *m_Data;
        // The name need not end within its ten characters.
        const std::string name(d.name, strnlen(d.name, sizeof d.name));
        AddBuffer(lines, "Origin Point: %lf, %lf\r\n", d.origin.x, d.origin.y);
        AddBuffer(lines, "Name: %s\r\n", name.c_str());
        AddBuffer(lines, "Count: %d\r\n", int(d.count));
        AddBuffer(lines, "id: %d\r\n", int(d.id));
    }
    return DeliverKindProperty(gl, out, lines);
}

// Transforms the origin point only and rebuilds the text position from it. The entities in the
// list are not moved here.
short VcDimOrg::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    if (m_Data)
        m_Data->origin = Apply(m, m_Data->origin);
    UpdateOfOrgDent();
    return 0;
}

// Built from the record alone, so unlike the copy constructor it starts with an empty entity list.
Vc2DEntity* VcDimOrg::Copy(double (*m)[3]) {
    return flatwork::detail::Placed(new VcDimOrg(m_Arrow, G_CopyDimText(m_DText), m_Data), m,
                                    attrib);
}

// ---- the NC table entry ------------------------------------------------------------------

VcDimNc::VcDimNc() = default;

// The coordinate strings are taken over, the rest of the record copied.
VcDimNc::VcDimNc(_ARROW* arrow, _DTEXT* text, _D_NC* data)
    : VcDimKind(VD_DIM_NC, arrow, text), m_Data(new _D_NC(data ? *data : _D_NC{})) {
    SetMBox();
}

// Going through SetOrigin registers the new entry in the origin's m_Linked. It isn't put in the
// origin's drawing list.
VcDimNc::VcDimNc(const VcDimNc& other) : VcDimKind(other), m_Data(CopyNc(other.m_Data)) {
    SetOrigin(other.m_Origin);
}

VcDimNc& VcDimNc::operator=(const VcDimNc& other) {
    if (this != &other) {
        VcDim::operator=(other);
        _D_NC* data = CopyNc(other.m_Data);
        FreeNc(m_Data);
        m_Data = data;
        SetOrigin(other.m_Origin);
    }
    return *this;
}

VcDimNc::~VcDimNc() {
    // Out of the origin's list too, so it never draws a dead entry.
    if (m_Origin) {
        // This walk needs m_Origin, so it comes before the link is cleared. The position is saved
        // because GetNext has already moved on when RemoveAt needs it, and the loop runs to the
        // end so that repeated entries go too.
        unsigned int* at = m_Origin->m_List.GetHeadPosition();
        while (at) {
            unsigned int* here = at;
            if (m_Origin->m_List.GetNext(at) == this)
                m_Origin->m_List.RemoveAt(here);
        }
    }
    // Takes the entry out of m_Linked; otherwise the origin's destructor would later write to a
    // destroyed object.
    SetOrigin(nullptr);
    FreeNc(m_Data);
}

// Keeps both sides in step: an entry with an origin appears exactly once in that origin's
// m_Linked. The early return prevents a second registration, so m_Origin should be changed through
// here.
void VcDimNc::SetOrigin(VcDimOrg* origin) {
    if (origin == m_Origin)
        return;
    if (m_Origin)
        std::erase(m_Origin->m_Linked, this);
    m_Origin = origin;
    if (origin)
        origin->m_Linked.push_back(this);
}

void VcDimNc::SetDNc(const _D_NC* data) {
    if (!data || data == m_Data)
        return;
    // Copied before the old record is freed, so the data may share strings with the current one.
    // Unlike the constructor, this leaves the caller's strings with the caller.
    _D_NC* fresh = CopyNc(data);
    FreeNc(m_Data);
    m_Data = fresh;
}

bool VcDimNc::IsDrawable() const {
    // The leader ends at the text's box.
    return VcDim::IsDrawable() && m_Data && m_DText &&
           Finite({m_Data->endPoint.x, m_Data->endPoint.y, m_Data->offset.x, m_Data->offset.y});
}

int VcDimNc::EnqNCLineBoxDim(int* nLines, int*, VS_LINE* lines, VS_ARC*) {
    if (!m_Data || !m_DText)
        return 0;
    const VcPoint2D e = m_Data->endPoint, k = e + m_Data->offset;
    const VcPoint2D* c = m_DText->corners;
    // The corner that faces the measured point.
    const VcPoint2D facing = k.x >= e.x ? (k.y >= e.y ? c[0] : c[3]) : (k.y >= e.y ? c[1] : c[2]);
    G_DimAddLine(e, facing, nLines, lines);
    // The remainder joins the last corner to the first and closes the box.
    for (int i = 0; i < 4; ++i)
        G_DimAddLine(c[i], c[(i + 1) % 4], nLines, lines);
    return 0;
}

// Recomputes the coordinate strings and frames the text again. It needs an origin with a record;
// without one it returns before touching anything, so callers must refresh the extents themselves.
void VcDimNc::UpdateOfXYTable() {
    if (!m_Origin || !m_Origin->m_Data || !m_Data || !m_DText)
        return;
    _DTEXT& t = *m_DText;
    _D_NC& d = *m_Data;
    const VcPoint2D o = m_Origin->m_Data->origin;
    std::string x, y;
    // Coordinates are relative to the origin: an end point of (130, 75) measured from (100, 50)
    // gives 30 and 25.
    VgSprintf(x, t.decimals, (d.endPoint.x - o.x) * VcDimEH::m_DimScale);
    VgSprintf(y, t.decimals, (d.endPoint.y - o.y) * VcDimEH::m_DimScale);
    double unused;
    // The coordinate widths are measured with the default fonts from VcDimEH, while the main text
    // below uses its own.
    VgFindTextBoxWH(x.c_str(), t.widthFactor, t.height, VcDimEH::m_Gdtv.fontWord1,
                    VcDimEH::m_Gdtv.fontWord2, &d.widthX, &unused);
    VgFindTextBoxWH(y.c_str(), t.widthFactor, t.height, VcDimEH::m_Gdtv.fontWord1,
                    VcDimEH::m_Gdtv.fontWord2, &d.widthY, &unused);
    Replace(d.coordX, x);
    Replace(d.coordY, y);
    double w = 0.0, h = 0.0;
    VgFindTextBoxWH(t.mainText, t.widthFactor, t.height, t.fontWord1, t.fontWord2, &w, &h);
    VcPoint2D box[4];
    G_TextMarginBox(w, h, 4.0, box, 0.0);
    const VcPoint2D k = d.endPoint + d.offset;
    for (int i = 0; i < 4; ++i)
        t.corners[i] = k + box[i];
    // The text is inset from the lower left corner by a quarter of its height, so a height of 4
    // moves it 1 each way.
    t.origin = t.corners[0] + VcPoint2D(h / 4.0, h / 4.0);
    t.boxHeight = 1.5 * h;
    t.boxWidth = 1.5 * w;
    SetMBox();
}

short VcDimNc::GetProperty(VcGL* gl, VcString* out) {
    VcString lines;
    if (m_Data) {
        const _D_NC& d = *m_Data;
        AddBuffer(lines, "CoordX: %s\r\n", flatwork::detail::Str(d.coordX));
        AddBuffer(lines, "CoordY: %s\r\n", flatwork::detail::Str(d.coordY));
        AddBuffer(lines, "End Point: %lf, %lf\r\n", d.endPoint.x, d.endPoint.y);
        AddBuffer(lines, "Direction: %lf, %lf\r\n", d.offset.x, d.offset.y);
    }
    return DeliverKindProperty(gl, out, lines);
}

short VcDimNc::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    if (m_Data) {
        _D_NC& d = *m_Data;
        const VcPoint2D anchor = d.endPoint + d.offset;
        const VcPoint2D end = Apply(m, d.endPoint), moved = Apply(m, anchor);
        d.endPoint = end;
        // The offset is a vector, so it is taken as the difference of two moved points and any
        // translation cancels out. Shifting end (5, 5) and anchor (25, 15) by (10, 0) leaves it at
        // (20, 10).
        d.offset = moved - end;
        // Without an origin to frame it again, the box goes with its anchor
        // rather than stay behind.
        if (!m_Origin && m_DText) {
            // The box is carried along by its anchor's movement only; it is neither rotated nor
            // scaled.
            const VcPoint2D shift = moved - anchor;
            for (VcPoint2D& c : m_DText->corners)
                c = c + shift;
            m_DText->origin = m_DText->origin + shift;
        }
    }
    UpdateOfXYTable();
    // Needed even after the update, which returns early when there is no origin.
    SetMBox();
    return 0;
}

Vc2DEntity* VcDimNc::Copy(double (*m)[3]) {
    // The constructor takes the strings over: the copy gets its own.
    _D_NC* record = CopyNc(m_Data);
    auto* copy = new VcDimNc(m_Arrow, G_CopyDimText(m_DText), record);
    // Deletes just the record, since its strings now belong to the copy; FreeNc here would release
    // strings still in use.
    delete record;
    // Linked before placement, so if the copy is moved there, its coordinates can already be
    // worked out from the origin.
    copy->SetOrigin(m_Origin);
    return flatwork::detail::Placed(copy, m, attrib);
}
