#include "igesfile/VcIgesParams.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "IgesText.h"

namespace neutralis::detail {

namespace {

bool IsBlank(char c) {
    return IgesIsBlank(c);
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
std::string_view Trim(std::string_view s) {
    return IgesTrim(s);
}

std::string Quote(std::string_view s) {
    constexpr size_t kShown = 24;
    std::string out = "'";
    for (char c : s.substr(0, kShown))
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (s.size() > kShown)
        out += "...";
    return out + "'";
}

} // namespace

bool IgesParseInteger(std::string_view text, int64_t& value) {
    if (text.empty())
        return false;
    bool negative = false;
    size_t k = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        k = 1;
    }
    if (k == text.size())
        return false;
    for (size_t j = k; j < text.size(); ++j)
        if (!IsDigit(text[j]))
            return false;
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data() + k, text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return false;
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool IgesParseReal(std::string_view text, double& value) {
    bool negative = false;
    size_t k = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        k = 1;
    }
    // Check the form first: from_chars would also take "inf", "nan" and hex.
    std::string plain;
    plain.reserve(text.size());
    bool mantissaDigit = false, point = false, exponent = false, exponentDigit = false;
    bool exponentNegative = false, leadingNonZero = false;
    for (; k < text.size(); ++k) {
        const char c = text[k];
        if (IsDigit(c)) {
            if (exponent) {
                exponentDigit = true;
            } else {
                mantissaDigit = true;
                if (!point && c != '0')
                    leadingNonZero = true;
            }
            plain += c;
        } else if (c == '.' && !point && !exponent) {
            point = true;
            plain += c;
        } else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && mantissaDigit && !exponent) {
            exponent = true;
            plain += 'e';
            if (k + 1 < text.size() && (text[k + 1] == '+' || text[k + 1] == '-')) {
                exponentNegative = text[k + 1] == '-';
                plain += text[++k];
            }
        } else {
            return false;
        }
    }
    if (!mantissaDigit || (exponent && !exponentDigit))
        return false;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too small for a double is zero; too large is no number.
        if (!exponentNegative && leadingNonZero)
            return false;
        if (!exponentNegative && exponent)
            return false;
        v = 0.0;
    } else if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(v)) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

IgesTokenised IgesTokenise(std::string_view s, char pd, char rd, std::vector<IgesToken>& tokens) {
    IgesTokenised r;
    const size_t n = s.size();
    size_t pos = 0;
    auto fail = [&](size_t at, std::string why) {
        r.ok = false;
        r.end = at;
        r.error = "parameter " + std::to_string(tokens.size() + 1) + ": " + why;
        return r;
    };
    // Ends the token just read at position q: a parameter delimiter goes on,
    // a record delimiter or the end of the text stops.
    enum class After { Next, Stop, Bad };
    auto after = [&](size_t q) {
        while (q < n && IsBlank(s[q]))
            ++q;
        if (q >= n) {
            r.end = n;
            return After::Stop;
        }
        if (s[q] == pd) {
            pos = q + 1;
            return After::Next;
        }
        if (s[q] == rd) {
            r.terminated = true;
            r.end = q + 1;
            return After::Stop;
        }
        pos = q;
        return After::Bad;
    };
    while (true) {
        size_t p = pos;
        while (p < n && IsBlank(s[p]))
            ++p;
        if (p >= n) {
            // Nothing after the last delimiter and no record delimiter.
            r.end = n;
            return r;
        }
        // A Hollerith string: its count, "H", then exactly that many characters.
        size_t q = p;
        while (q < n && IsDigit(s[q]))
            ++q;
        if (q > p && q < n && (s[q] == 'H' || s[q] == 'h')) {
            uint64_t count = 0;
            const auto [end, ec] = std::from_chars(s.data() + p, s.data() + q, count);
            if (ec != std::errc() || count > n - (q + 1))
                return fail(p, "string " + Quote(s.substr(p, q + 1 - p)) +
                                   " runs past the end of the record");
            IgesToken t;
            t.kind = IgesTokenKind::String;
            t.offset = static_cast<uint32_t>(q + 1);
            t.length = static_cast<uint32_t>(count);
            tokens.push_back(t);
            switch (after(q + 1 + count)) {
            case After::Next:
                continue;
            case After::Stop:
                return r;
            case After::Bad:
                return fail(pos, "characters " + Quote(s.substr(pos)) + " after a string");
            }
        }
        q = p;
        while (q < n && s[q] != pd && s[q] != rd)
            ++q;
        const std::string_view text = Trim(s.substr(p, q - p));
        IgesToken t;
        if (text.empty()) {
            t.kind = IgesTokenKind::Empty;
        } else if (IgesParseInteger(text, t.integer)) {
            t.kind = IgesTokenKind::Integer;
            t.real = static_cast<double>(t.integer);
        } else if (IgesParseReal(text, t.real)) {
            t.kind = IgesTokenKind::Real;
        } else {
            return fail(p, "not a number: " + Quote(text));
        }
        tokens.push_back(t);
        if (after(q) != After::Next)
            return r;
    }
}

std::string_view VcIgesParams::String(size_t k) const {
    if (k >= tokens_.size() || tokens_[k].kind != IgesTokenKind::String)
        return {};
    return std::string_view(text_).substr(tokens_[k].offset, tokens_[k].length);
}

void VcIgesParams::Clear() {
    text_.clear();
    tokens_.clear();
    terminated_ = false;
    entity_ = -1;
    entityCount_ = 0;
}

const IgesToken* VcIgesParamCursor::Next() {
    const size_t k = at_++;
    if (k >= params_.Count()) {
        pastEnd_ = true;
        return nullptr;
    }
    return &params_.Token(k);
}

void VcIgesParamCursor::Fail(size_t k, const char* what) {
    if (error_.empty())
        error_ = "parameter " + std::to_string(k + 1) + ": " + what;
}

int VcIgesParamCursor::Int() {
    const size_t k = at_;
    const IgesToken* t = Next();
    if (!t || t->kind == IgesTokenKind::Empty)
        return 0;
    // Some writers put a real with an integral value where an integer
    // belongs; it reads as that integer.
    const double v = t->kind == IgesTokenKind::Integer ? static_cast<double>(t->integer)
                     : t->kind == IgesTokenKind::Real  ? t->real
                                                       : std::nan("");
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) ||
        v != std::floor(v)) {
        Fail(k, t->kind == IgesTokenKind::String ? "a string where an integer belongs"
                                                 : "not an integer in range");
        return 0;
    }
    return static_cast<int>(v);
}

double VcIgesParamCursor::Real() {
    const size_t k = at_;
    const IgesToken* t = Next();
    if (!t || t->kind == IgesTokenKind::Empty)
        return 0.0;
    if (t->kind == IgesTokenKind::String) {
        Fail(k, "a string where a number belongs");
        return 0.0;
    }
    return t->real;
}

std::string_view VcIgesParamCursor::String() {
    const size_t k = at_;
    const IgesToken* t = Next();
    if (!t || t->kind == IgesTokenKind::Empty)
        return {};
    if (t->kind != IgesTokenKind::String) {
        Fail(k, "a number where a string belongs");
        return {};
    }
    return params_.String(k);
}

int VcIgesParamCursor::Pointer(bool* negated) {
    if (negated)
        *negated = false;
    const size_t k = at_;
    const IgesToken* t = Next();
    if (!t || t->kind == IgesTokenKind::Empty)
        return -1;
    if (t->kind != IgesTokenKind::Integer) {
        Fail(k, "a pointer that is not an integer");
        return -1;
    }
    if (t->integer == 0)
        return -1;
    const int64_t magnitude = t->integer < 0 ? -t->integer : t->integer;
    if (magnitude % 2 == 0 || magnitude > 2 * static_cast<int64_t>(params_.EntityCount()) - 1) {
        Fail(k, "a pointer that names no directory entry");
        return -1;
    }
    if (negated)
        *negated = t->integer < 0;
    return static_cast<int>((magnitude - 1) / 2);
}

int VcIgesParamCursor::Count(size_t perItem) {
    const size_t k = at_;
    const int n = Int();
    if (!Ok())
        return 0;
    if (n < 0) {
        Fail(k, "a negative count");
        return 0;
    }
    if (perItem > 0 && static_cast<uint64_t>(n) * perItem > Remaining()) {
        Fail(k, "a count larger than the parameters that follow");
        return 0;
    }
    return n;
}

} // namespace neutralis::detail
