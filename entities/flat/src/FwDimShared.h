#pragma once
// Small helpers shared by the dimension sources.
#include <cmath>
#include <string>
#include <type_traits>

#include "corvane/VcPoint2D.h"

namespace flatwork::detail {

// A number with that many decimals, in the C form; "nan", "inf" and "-inf"
// for values that are not finite.
std::string FixedText(double v, int decimals);
// The number a text starts with as atof reads it (leading blanks skipped, 0
// when there is none), in the C form whatever the program's locale.
double CNumber(const char* text);
// A null string as empty.
const char* Str(const char* s);

// Degrees to radians as the dimension layouts convert them.
inline double DimRadians(double degrees) {
    return degrees * 3.141592653589793 * 0.005555555555555556;
}

// Lengths by hypot: coordinates near the top of the double range still give
// a direction.
inline double DimLength(VcPoint2D v) {
    return std::hypot(v.x, v.y);
}

// The unit vector of v; (0, 0) for none.
inline VcPoint2D DimUnit(VcPoint2D v) {
    const double l = DimLength(v);
    return l > 0.0 ? v / l : VcPoint2D(0.0, 0.0);
}

inline double DimDot(VcPoint2D a, VcPoint2D b) {
    return a.x * b.x + a.y * b.y;
}

// A new copy of a plain record; null for null.
template <typename T> T* CopyBlock(const T* block) {
    return block ? new T(*block) : nullptr;
}

// Frees a record and its block (null does nothing).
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

// A copy of a record with a block of its own; null for null.
template <typename R> R* CopyWithAttr(const R* r) {
    return r ? OwnRecord(r) : nullptr;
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

// A copy made by a kind's constructor, placed by the matrix and given the
// source's attributes.
template <typename D, typename A> D* Placed(D* copy, double (*m)[3], A attrib) {
    copy->Move(m);
    copy->SetAttrib(attrib);
    return copy;
}

} // namespace flatwork::detail

// The copy members of a kind whose record is copied by copy and freed by
// release.
#define FW_DIM_KIND_COPIES(Class, copy, release)                                                   \
    Class::Class(const Class& other) : VcDimKind(other), m_Data(copy(other.m_Data)) {}             \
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
