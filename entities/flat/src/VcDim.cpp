#include "flatwork/VcDim.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/VcDimEH.h"
#include "FwDimShared.h"

namespace {

using flatwork::detail::CopyBlock;
using flatwork::detail::CopyWithAttr;
using flatwork::detail::FreeWithAttr;

constexpr short kDimType = 7;

_D_NC* CopyNc(const _D_NC* r) {
    if (!r)
        return nullptr;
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

// The kinds' copy members: the base copies the arrow and text records, each
// kind its own record through copy and free.
template <typename K, typename R>
void AssignData(K& self, const K& other, R* (*copy)(const R*), void (*release)(R*)) {
    R* data = copy(other.m_Data);
    release(self.m_Data);
    self.m_Data = data;
}

} // namespace

char* G_DupString(const char* s) {
    if (!s)
        return nullptr;
    const size_t n = std::strlen(s) + 1;
    char* out = static_cast<char*>(VgMalloc(n));
    std::memcpy(out, s, n);
    return out;
}

_DTEXT* G_CopyDimText(const _DTEXT* text) {
    if (!text)
        return nullptr;
    _DTEXT* out = new _DTEXT(*text);
    out->mainText = G_DupString(text->mainText);
    out->prefix = G_DupString(text->prefix);
    out->suffix = G_DupString(text->suffix);
    out->upperTol = G_DupString(text->upperTol);
    out->lowerTol = G_DupString(text->lowerTol);
    return out;
}

void G_FreeDimText(_DTEXT* text) {
    if (!text)
        return;
    for (char* s : {text->mainText, text->prefix, text->suffix, text->upperTol, text->lowerTol})
        std::free(s);
    delete text;
}

// ---- the base ----------------------------------------------------------------

VcDim::VcDim() = default;

VcDim::VcDim(int kind, _ARROW* arrow, _DTEXT* text)
    : Vc2DEntity(kDimType), m_DimType(kind),
      m_Arrow(new _ARROW(arrow ? *arrow : VcDimEH::m_DArrow)), m_DText(text) {}

VcDim::VcDim(const VcDim& other)
    : Vc2DEntity(other), m_DimType(other.m_DimType), m_Arrow(CopyBlock(other.m_Arrow)),
      m_DText(G_CopyDimText(other.m_DText)) {}

VcDim& VcDim::operator=(const VcDim& other) {
    if (this == &other)
        return *this;
    Vc2DEntity::operator=(other);
    m_DimType = other.m_DimType;
    _ARROW* arrow = CopyBlock(other.m_Arrow);
    _DTEXT* text = G_CopyDimText(other.m_DText);
    delete m_Arrow;
    G_FreeDimText(m_DText);
    m_Arrow = arrow;
    m_DText = text;
    return *this;
}

VcDim::~VcDim() {
    delete m_Arrow;
    G_FreeDimText(m_DText);
}

void VcDim::SetArrow(const _ARROW* arrow) {
    if (!arrow)
        return;
    if (m_Arrow)
        *m_Arrow = *arrow;
    else
        m_Arrow = new _ARROW(*arrow);
}

void VcDim::SetText(const _DTEXT* text) {
    if (!text || text == m_DText)
        return;
    if (!m_DText) {
        m_DText = G_CopyDimText(text);
        return;
    }
    // The record keeps its place: callers may hold it.
    _DTEXT* fresh = G_CopyDimText(text);
    for (char* s : {m_DText->mainText, m_DText->prefix, m_DText->suffix, m_DText->upperTol,
                    m_DText->lowerTol})
        std::free(s);
    *m_DText = *fresh;
    delete fresh;
}

uint32_t GetColorFromID(short id) {
    return VgGetColorFromID(id);
}

const char* VgDimTypeLine(int kind) {
    static const char* const lines[] = {
        "Entity Type: Singular Dimension\r\n",   "Entity Type: Chain Dimension\r\n",
        "Entity Type: Long Dimension\r\n",       "Entity Type: Short Dimension\r\n",
        "Entity Type: Singular Dimension\r\n",   "Entity Type: Radius Dimension\r\n",
        "Entity Type: Diameter Dimension\r\n",   "Entity Type: Angular Dimension\r\n",
        "Entity Type: Arc Length Dimension\r\n", "Entity Type: Big Radius Dimension\r\n",
        "Entity Type: Label Dimension\r\n",      "Entity Type: NC Coordinate Dimension\r\n",
        "Entity Type: Originate Dimension\r\n",  "Entity Type: Chamfer Dimension\r\n",
        "Entity Type: Leader Dimension\r\n"};
    return kind >= VD_DIM_SINGULAR && kind <= VD_DIM_LEADER ? lines[kind - VD_DIM_SINGULAR]
                                                            : nullptr;
}

void G_DimCursorPoint(VcDim* dim, VcPoint2D* out) {
    if (!dim || !out)
        return;
    const int kind = dim->GetDimType();
    if (auto* d = dynamic_cast<VcDimSin*>(dim); d && d->m_Data && kind == VD_DIM_SINGULAR)
        *out = d->m_Data->linePoint;
    else if (auto* d = dynamic_cast<VcDimDia*>(dim); d && d->m_Data)
        *out = d->m_Data->leaderPoint;
    else if (auto* d = dynamic_cast<VcDimAng*>(dim); d && d->m_Data)
        *out = d->m_Data->positionPoint;
    else if (auto* d = dynamic_cast<VcDimArc*>(dim); d && d->m_Data)
        *out = d->m_Data->positionPoint;
}

void VgGetLocTeO(VcDim* dim, short* location, double* gap) {
    if (!dim || !location || !gap)
        return;
    const int kind = dim->GetDimType();
    if (auto* d = dynamic_cast<VcDimSin*>(dim); d && kind == VD_DIM_SINGULAR) {
        if (d->m_Data && d->m_Data->attr)
            *location = d->m_Data->attr->textLocation, *gap = d->m_Data->attr->textGap;
    } else if (auto* d = dynamic_cast<VcDimDia*>(dim)) {
        if (d->m_Data && d->m_Data->attr)
            *location = d->m_Data->attr->textLocation, *gap = d->m_Data->attr->textGap;
    } else if (auto* d = dynamic_cast<VcDimAng*>(dim)) {
        if (d->m_Data && d->m_Data->attr)
            *location = d->m_Data->attr->textLocation, *gap = d->m_Data->attr->textGap;
    } else if (auto* d = dynamic_cast<VcDimArc*>(dim)) {
        if (d->m_Data && d->m_Data->attr)
            *location = d->m_Data->attr->textLocation, *gap = d->m_Data->attr->textGap;
    }
}

// ---- the kinds -----------------------------------------------------------------

#define FW_DIM_KIND_COPIES(Class, Record, copy, release)                                           \
    Class::Class(const Class& other) : VcDim(other), m_Data(copy(other.m_Data)) {}                 \
    Class& Class::operator=(const Class& other) {                                                  \
        if (this != &other) {                                                                      \
            VcDim::operator=(other);                                                               \
            AssignData<Class, Record>(*this, other, copy, release);                                \
        }                                                                                          \
        return *this;                                                                              \
    }                                                                                              \
    Class::~Class() {                                                                              \
        release(m_Data);                                                                           \
    }

VcDimDia::VcDimDia() = default;
VcDimDia::VcDimDia(int kind, _ARROW* arrow, _DTEXT* text, _D_DIAMETER* data)
    : VcDim(kind, arrow, text), m_Data(CopyWithAttr(data)) {}
FW_DIM_KIND_COPIES(VcDimDia, _D_DIAMETER, CopyWithAttr<_D_DIAMETER>, FreeWithAttr<_D_DIAMETER>)

VcDimArc::VcDimArc() = default;
VcDimArc::VcDimArc(_ARROW* arrow, _DTEXT* text, _D_ARC* data)
    : VcDim(209, arrow, text), m_Data(CopyWithAttr(data)) {}
FW_DIM_KIND_COPIES(VcDimArc, _D_ARC, CopyWithAttr<_D_ARC>, FreeWithAttr<_D_ARC>)

VcDimAng::VcDimAng() = default;
VcDimAng::VcDimAng(_ARROW* arrow, _DTEXT* text, _D_ANGLE* data)
    : VcDim(208, arrow, text), m_Data(CopyWithAttr(data)) {}
FW_DIM_KIND_COPIES(VcDimAng, _D_ANGLE, CopyWithAttr<_D_ANGLE>, FreeWithAttr<_D_ANGLE>)

VcDimBra::VcDimBra() = default;
VcDimBra::VcDimBra(_ARROW* arrow, _DTEXT* text, _D_BIG_RADIUS* data)
    : VcDim(210, arrow, text), m_Data(CopyWithAttr(data)) {}
FW_DIM_KIND_COPIES(VcDimBra, _D_BIG_RADIUS, CopyWithAttr<_D_BIG_RADIUS>,
                   FreeWithAttr<_D_BIG_RADIUS>)

VcDimChm::VcDimChm() = default;
VcDimChm::VcDimChm(_ARROW* arrow, _DTEXT* text, _D_CHAMF* data)
    : VcDim(214, arrow, text), m_Data(CopyWithAttr(data)) {}
FW_DIM_KIND_COPIES(VcDimChm, _D_CHAMF, CopyWithAttr<_D_CHAMF>, FreeWithAttr<_D_CHAMF>)

VcDimLab::VcDimLab() = default;
VcDimLab::VcDimLab(_ARROW* arrow, _DTEXT* text, _D_LABEL* data)
    : VcDim(211, arrow, text), m_Data(CopyBlock(data)) {}
FW_DIM_KIND_COPIES(VcDimLab, _D_LABEL, CopyBlock<_D_LABEL>, [](_D_LABEL* r) { delete r; })

VcDimNc::VcDimNc() = default;
// The coordinate strings are taken over, the rest of the record copied.
VcDimNc::VcDimNc(_ARROW* arrow, _DTEXT* text, _D_NC* data)
    : VcDim(212, arrow, text), m_Data(data ? new _D_NC(*data) : nullptr) {}
VcDimNc::VcDimNc(const VcDimNc& other)
    : VcDim(other), m_Data(CopyNc(other.m_Data)), m_Origin(other.m_Origin) {}
VcDimNc& VcDimNc::operator=(const VcDimNc& other) {
    if (this != &other) {
        VcDim::operator=(other);
        AssignData<VcDimNc, _D_NC>(*this, other, CopyNc, FreeNc);
        m_Origin = other.m_Origin;
    }
    return *this;
}
VcDimNc::~VcDimNc() {
    FreeNc(m_Data);
}

VcDimLea::VcDimLea() = default;
VcDimLea::VcDimLea(_ARROW* arrow, _DTEXT* text, int count, VcPoint2D* points)
    : VcDim(215, arrow, text), m_Data(new _D_LEADER{}), m_TxtFlag(text ? 1 : 0) {
    const int n = points ? std::clamp(count, 0, 6) : 0;
    m_Data->count = n;
    for (int i = 0; i < n; ++i)
        m_Data->points[i] = points[i];
}
VcDimLea::VcDimLea(const VcDimLea& other)
    : VcDim(other), m_Data(CopyBlock(other.m_Data)), m_TxtFlag(other.m_TxtFlag) {}
VcDimLea& VcDimLea::operator=(const VcDimLea& other) {
    if (this != &other) {
        VcDim::operator=(other);
        AssignData<VcDimLea, _D_LEADER>(*this, other, CopyBlock<_D_LEADER>,
                                        [](_D_LEADER* r) { delete r; });
        m_TxtFlag = other.m_TxtFlag;
    }
    return *this;
}
VcDimLea::~VcDimLea() {
    delete m_Data;
}

VcDimOrg::VcDimOrg() = default;
VcDimOrg::VcDimOrg(_ARROW* arrow, _DTEXT* text, _D_ORIGIN* data)
    : VcDim(213, arrow, text), m_Data(CopyBlock(data)) {}
VcDimOrg::VcDimOrg(const VcDimOrg& other) : VcDim(other), m_Data(CopyBlock(other.m_Data)) {
    unsigned int* at = other.m_List.GetHeadPosition();
    while (at)
        m_List.AddTail(other.m_List.GetNext(at));
}
VcDimOrg& VcDimOrg::operator=(const VcDimOrg& other) {
    if (this != &other) {
        VcDim::operator=(other);
        AssignData<VcDimOrg, _D_ORIGIN>(*this, other, CopyBlock<_D_ORIGIN>,
                                        [](_D_ORIGIN* r) { delete r; });
        m_List.RemoveAll();
        unsigned int* at = other.m_List.GetHeadPosition();
        while (at)
            m_List.AddTail(other.m_List.GetNext(at));
    }
    return *this;
}
VcDimOrg::~VcDimOrg() {
    delete m_Data;
    m_List.RemoveAll();
}
