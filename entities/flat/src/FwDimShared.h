#pragma once
// Small helpers shared by the dimension sources.
#include <string>
#include <type_traits>

namespace flatwork::detail {

// A number with that many decimals, in the C form; "nan", "inf" and "-inf"
// for values that are not finite.
std::string FixedText(double v, int decimals);
// The number a text starts with as atof reads it (leading blanks skipped, 0
// when there is none), in the C form whatever the program's locale.
double CNumber(const char* text);
// A null string as empty.
const char* Str(const char* s);

// A new copy of a plain record; null for null.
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

// A kind record of the dimension's own with a block of its own, whatever the
// caller gave (absent parts zero).
template <typename R> R* OwnRecord(const R* r) {
    using Block = std::remove_pointer_t<decltype(r->attr)>;
    R* out = new R(r ? *r : R{});
    out->attr = new Block(r && r->attr ? *r->attr : Block{});
    return out;
}

// The given record copied into the dimension's own, which keeps its block.
template <typename R> void SetRecord(R*& own, const R* from) {
    if (!from || from == own)
        return;
    if (!own) {
        own = OwnRecord(from);
        return;
    }
    auto* block = own->attr;
    *own = *from;
    own->attr = block;
    if (from->attr && from->attr != block)
        *block = *from->attr;
}

} // namespace flatwork::detail

// The copy members of a kind whose record is copied by copy and freed by
// release.
#define FW_DIM_KIND_COPIES(Class, copy, release)                                                   \
    Class::Class(const Class& other) : VcDim(other), m_Data(copy(other.m_Data)) {}                 \
    Class& Class::operator=(const Class& other) {                                                  \
        if (this != &other) {                                                                      \
            VcDim::operator=(other);                                                               \
            auto* data = copy(other.m_Data);                                                       \
            release(m_Data);                                                                       \
            m_Data = data;                                                                         \
        }                                                                                          \
        return *this;                                                                              \
    }                                                                                              \
    Class::~Class() {                                                                              \
        release(m_Data);                                                                           \
    }
