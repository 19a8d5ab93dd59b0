#pragma once
// Small helpers shared by the dimension sources.
#include <string>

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

} // namespace flatwork::detail
