#include "flatwork/VcDim.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "flatwork/FwGeom2D.h"

namespace {

constexpr short kDimType = 7;

char* CopyString(const char* s) {
    if (!s)
        return nullptr;
    const size_t n = std::strlen(s) + 1;
    char* out = static_cast<char*>(VgMalloc(n));
    std::memcpy(out, s, n);
    return out;
}

template <typename T> T* CopyBlock(const T* block) {
    return block ? new T(*block) : nullptr;
}

// Kind records with one owned block behind `attr`.
template <typename R> R* CopyWithAttr(const R* r) {
    if (!r)
        return nullptr;
    R* out = new R(*r);
    out->attr = CopyBlock(r->attr);
    return out;
}

template <typename R> void FreeWithAttr(R* r) {
    if (!r)
        return;
    delete r->attr;
    delete r;
}

_D_NC* CopyNc(const _D_NC* r) {
    if (!r)
        return nullptr;
    _D_NC* out = new _D_NC(*r);
    out->coordX = CopyString(r->coordX);
    out->coordY = CopyString(r->coordY);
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

_DTEXT* G_CopyDimText(const _DTEXT* text) {
    if (!text)
        return nullptr;
    _DTEXT* out = new _DTEXT(*text);
    out->mainText = CopyString(text->mainText);
    out->prefix = CopyString(text->prefix);
    out->suffix = CopyString(text->suffix);
    out->upperTol = CopyString(text->upperTol);
    out->lowerTol = CopyString(text->lowerTol);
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
    : Vc2DEntity(kDimType), m_DimType(kind), m_Arrow(CopyBlock(arrow)), m_DText(text) {}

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

VcDimSin::VcDimSin() = default;
VcDimSin::VcDimSin(_ARROW* arrow, _DTEXT* text, _D_SINGLE* data, int kind)
    : VcDim(kind, arrow, text), m_Data(CopyWithAttr(data)) {}
FW_DIM_KIND_COPIES(VcDimSin, _D_SINGLE, CopyWithAttr<_D_SINGLE>, FreeWithAttr<_D_SINGLE>)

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

VcDimEH& VcDimEH::operator=(const VcDimEH& other) {
    m_Instance = other.m_Instance;
    return *this;
}
