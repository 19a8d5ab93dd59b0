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
    : Vc2DEntity(VD_DIM_TYPE), m_DimType(kind),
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

uint32_t VgDimTextColour(const _DTEXT& text) {
    return text.ownColour ? text.ownColour & 0xffffffu : GetColorFromID(text.colorId);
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
