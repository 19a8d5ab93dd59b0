#include "SatCursor.h"

#include "SatNumbers.h"

#include <cmath>

namespace brepscan::detail {

SatCursor::SatCursor(const SatText& text, std::uint32_t begin, std::uint32_t end, int recordCount,
                     bool braces)
    : text_(text), at_(begin), end_(end), recordCount_(recordCount), braces_(braces) {
    if (end_ > text_.tokens.size())
        end_ = static_cast<std::uint32_t>(text_.tokens.size());
    if (at_ > end_)
        at_ = end_;
}

void SatCursor::Seek(std::uint32_t at) {
    at_ = at > end_ ? end_ : at;
}

const SatToken* SatCursor::Peek() {
    if (!braces_)
        while (at_ < end_ && (text_.tokens[at_].kind == SatTokenKind::Open ||
                              text_.tokens[at_].kind == SatTokenKind::Close))
            ++at_;
    return at_ < end_ ? &text_.tokens[at_] : nullptr;
}

std::string_view SatCursor::PeekText() {
    const SatToken* t = Peek();
    return t ? text_.Text(*t) : std::string_view();
}

const SatToken* SatCursor::Take() {
    if (!ok_)
        return nullptr;
    const SatToken* t = Peek();
    ++field_;
    if (!t) {
        Fail("missing", nullptr);
        return nullptr;
    }
    ++at_;
    return t;
}

bool SatCursor::Fail(const char* what, const SatToken* t) {
    if (!ok_)
        return false;
    ok_ = false;
    problem_ = "field " + std::to_string(field_);
    if (t)
        problem_ += " (\"" + std::string(text_.Text(*t).substr(0, 40)) + "\")";
    problem_ += " ";
    problem_ += what;
    return false;
}

bool SatCursor::Word(std::string_view& word) {
    const SatToken* t = Take();
    if (!t)
        return false;
    word = text_.Text(*t);
    return true;
}

bool SatCursor::Ref(int& ref) {
    const SatToken* t = Take();
    if (!t)
        return false;
    int v = -1;
    if (t->kind == SatTokenKind::Ref) {
        if (!t->refValid)
            return Fail("is not a reference", t);
        v = t->ref;
    } else if (t->kind != SatTokenKind::Word || !ParseInt(text_.Text(*t), v)) {
        return Fail("is not a reference", t);
    }
    if (v != -1 && (v < 0 || v >= recordCount_)) {
        if (!badRefs_.empty())
            badRefs_ += ", ";
        badRefs_ += std::string(text_.Text(*t).substr(0, 16));
        v = -1;
    }
    ref = v;
    return true;
}

bool SatCursor::Int(int& value) {
    const SatToken* t = Take();
    if (!t)
        return false;
    if (t->kind != SatTokenKind::Word || !ParseInt(text_.Text(*t), value))
        return Fail("is not an integer", t);
    return true;
}

bool SatCursor::Number(double& value) {
    const SatToken* t = Take();
    if (!t)
        return false;
    if (t->kind != SatTokenKind::Word || !ParseNumber(text_.Text(*t), value))
        return Fail("is not a number", t);
    return true;
}

bool SatCursor::Vec(SatVec3& v) {
    return Number(v.x) && Number(v.y) && Number(v.z);
}

bool SatCursor::Skip(int count) {
    for (int i = 0; i < count; ++i)
        if (!Take())
            return false;
    return true;
}

bool SatCursor::Bound() {
    std::string_view w;
    if (!Word(w))
        return false;
    if (w == "I")
        return true;
    if (w != "F")
        return Fail("is not a bound (\"I\" or \"F\")", &text_.tokens[at_ - 1]);
    double v = 0;
    return Number(v);
}

bool SatCursor::Sense(int& sense, std::string_view one, std::string_view zero) {
    std::string_view w;
    if (!Word(w))
        return false;
    sense = w == one ? 1 : w == zero ? 0 : LeadingInt(w);
    return true;
}

double Truncate7(double v) {
    double whole = 0;
    const double fraction = std::modf(v, &whole);
    double g = 0;
    std::modf(fraction * 10000000.0, &g);
    return g * 1e-7 + whole;
}

SatVec3 Truncate7(const SatVec3& v) {
    return {Truncate7(v.x), Truncate7(v.y), Truncate7(v.z)};
}

int LeadingInt(std::string_view word) {
    std::size_t n = 0;
    if (n < word.size() && (word[n] == '-' || word[n] == '+'))
        ++n;
    while (n < word.size() && word[n] >= '0' && word[n] <= '9')
        ++n;
    int v = 0;
    if (!ParseInt(word.substr(0, n), v))
        return 0;
    return v;
}

} // namespace brepscan::detail
