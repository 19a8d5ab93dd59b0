/*
 * Splits a VRML 1.0 text held in memory into characters, strings, names and numbers for the field
 * and node readers. Characters after the header line are taken through get, which checks the
 * header on first use and counts lines; putBack and rewind step back over the same text and undo
 * that count, so callers can look ahead and return. The token readers skip white space and
 * comments first. Failure is a false return, in some cases with a message kept by post. The table
 * of named nodes is held here as well.
 */
#include "qvfile/QvInput.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "qvfile/QvNodes.h"

namespace qv {
namespace {

constexpr size_t kHeaderLimit = 255;
constexpr size_t kNumberLimit = 31;
constexpr int kErrorsKept = 10;

// The C library's tests in the default locale, whatever the user's.
bool Space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool Letter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool Digit(int c) {
    return c >= '0' && c <= '9';
}
bool HexDigit(int c) {
    return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

QvInput::QvInput(std::string text) : text_(std::move(text)) {}

bool QvInput::checkHeader() {
    // Set before the check, so a bad header is reported once and not again on later reads.
    headerRead_ = true;
    std::string line;
    // A text that does not start with "#" leaves line empty and pos_ unmoved, and so fails the
    // comparison below.
    if (pos_ < text_.size() && text_[pos_] == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n')
            line += text_[pos_++];
        if (pos_ < text_.size()) {
            ++pos_;
            ++line_;
        }
    }
    // A file written on another system keeps its carriage return.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // The match is exact: even a trailing space makes the header invalid, after which get delivers
    // no characters.
    version_ = line.size() <= kHeaderLimit && line == "#VRML V1.0 ascii" ? 1.0f : 0.0f;
    if (version_ == 0.0f) {
        post("File does not have a valid header string");
        headerValid_ = false;
        return false;
    }
    return true;
}

bool QvInput::get(int& c) {
    c = kEof;
    if (!headerRead_ && !checkHeader())
        return false;
    if (!headerValid_ || pos_ >= text_.size())
        return false;
    // The cast keeps bytes above 127 from becoming negative character codes.
    c = static_cast<unsigned char>(text_[pos_++]);
    if (c == '\n')
        ++line_;
    return true;
}

// The argument matters only as a test for kEof; the character restored is the one in the text.
// After a failed get, a caller can therefore put c back without moving.
void QvInput::putBack(int c) {
    if (c == kEof || pos_ == 0)
        return;
    --pos_;
    if (text_[pos_] == '\n')
        --line_;
}

// Goes back one character at a time so that line_ is corrected at each newline passed.
void QvInput::rewind(size_t at) {
    while (pos_ > at)
        putBack(0);
}

// Returns true at the end of the text as well, so callers still have to check the get that
// follows.
bool QvInput::skipWhiteSpace() {
    if (!headerRead_ && !checkHeader())
        return false;
    if (!headerValid_)
        return false;
    int c;
    while (get(c)) {
        if (Space(c))
            continue;
        if (c == '#') {
            while (get(c) && c != '\n') {
            }
            if (c == kEof)
                post("EOF reached before end of comment");
            continue;
        }
        putBack(c);
        break;
    }
    return true;
}

bool QvInput::read(int& c) {
    return skipWhiteSpace() && get(c);
}

bool QvInput::readString(std::string& s) {
    s.clear();
    if (!skipWhiteSpace())
        return false;
    int c;
    if (!get(c))
        return false;
    if (c == '"') {
        while (get(c) && c != '"') {
            if (c == '\\') {
                int n;
                if (!get(n))
                    break;
                // Only an escaped quote loses its backslash: \" becomes a quote, while \n stays as
                // two characters.
                if (n != '"')
                    s += '\\';
                s += char(n);
                continue;
            }
            s += char(c);
        }
        return true;
    }
    // Without quotes only white space ends the string, so a comma or bracket touching the word
    // becomes part of it.
    do {
        if (Space(c)) {
            putBack(c);
            break;
        }
        s += char(c);
    } while (get(c));
    return true;
}

bool QvInput::readName(std::string& s, bool identifier) {
    if (!identifier)
        return readString(s);
    s.clear();
    if (!skipWhiteSpace())
        return false;
    int c;
    // No name here, or the end of the text, is success with an empty s. readFields relies on this
    // to notice the end of a field list.
    if (!get(c))
        return true;
    if (!Letter(c) && c != '_') {
        putBack(c);
        return true;
    }
    do {
        if (!Letter(c) && !Digit(c) && c != '_') {
            putBack(c);
            break;
        }
        // Longer names are cut to 255 characters, but the rest is still consumed so that it is not
        // read as another token.
        if (s.size() < 255)
            s += char(c);
    } while (get(c));
    return true;
}

// Gathers the characters of one number; a token longer than the buffer the
// format allows fails rather than being cut.
bool QvInput::gatherNumber(std::string& t, bool real) {
    t.clear();
    if (!skipWhiteSpace())
        return false;
    int c;
    // Appends characters while accept holds, puts back the first one refused and tells whether
    // there was at least one.
    auto take = [&](auto accept) {
        bool any = false;
        while (get(c)) {
            if (!accept(c)) {
                putBack(c);
                break;
            }
            t += char(c);
            any = true;
        }
        return any;
    };
    auto sign = [&] {
        if (get(c)) {
            if (c == '-' || c == '+')
                t += char(c);
            else
                putBack(c);
        }
    };
    sign();
    bool ok;
    if (!real) {
        ok = false;
        if (get(c)) {
            if (c == '0') {
                int x;
                // The prefix counts only with a hexadecimal digit after it. Otherwise the
                // characters go back, and "0xg" reads as 0 with "xg" left over.
                if (get(x) && x == 'x') {
                    int h;
                    if (get(h) && HexDigit(h)) {
                        t += "0x";
                        t += char(h);
                        take(HexDigit);
                        ok = true;
                    } else {
                        putBack(h);
                        putBack(x);
                    }
                } else {
                    putBack(x);
                }
            }
            if (!ok) {
                putBack(c);
                ok = take(Digit);
            }
        }
    } else {
        const bool before = take(Digit);
        bool after = false;
        if (get(c)) {
            if (c == '.') {
                t += '.';
                after = take(Digit);
            } else {
                putBack(c);
            }
        }
        // Digits on one side of the point are enough: ".5" and "5." pass, "." alone fails.
        ok = before || after;
        if (ok && get(c)) {
            if (c == 'e' || c == 'E') {
                t += 'e';
                sign();
                ok = take(Digit);
            } else {
                putBack(c);
            }
        }
    }
    if (ok && t.size() > kNumberLimit) {
        post("Number longer than 31 characters: \"" + t.substr(0, 40) + "...\"");
        return false;
    }
    return ok;
}

bool QvInput::readInt(int32_t& v) {
    std::string t;
    if (!gatherNumber(t, false))
        return false;
    errno = 0;
    char* end = nullptr;
    // Base from the text: "0x" hexadecimal, a leading "0" octal.
    const long long n = std::strtoll(t.c_str(), &end, 0);
    if (errno == ERANGE || n < std::numeric_limits<int32_t>::min() ||
        n > std::numeric_limits<int32_t>::max()) {
        post("Integer out of range: " + t);
        return false;
    }
    v = int32_t(n);
    return true;
}

// Reaches values that readInt refuses, such as 0xFFFFFFFF, as needed for four-byte image pixels.
bool QvInput::readUnsigned(uint32_t& v) {
    const size_t at = mark();
    std::string t;
    if (!gatherNumber(t, false))
        return false;
    if (t[0] == '-' || t[0] == '+') {
        // A signed number is refused without a message, and the position goes back to where it was
        // before the number.
        rewind(at);
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(t.c_str(), &end, 0);
    if (errno == ERANGE || n > std::numeric_limits<uint32_t>::max()) {
        post("Integer out of range: " + t);
        return false;
    }
    v = uint32_t(n);
    return true;
}

bool QvInput::readShort(int16_t& v) {
    int32_t n;
    if (!readInt(n))
        return false;
    // Keeps the low 16 bits instead of failing: 65535 becomes -1 and 70000 becomes 4464.
    v = int16_t(uint16_t(uint32_t(n) & 0xFFFF));
    return true;
}

bool QvInput::readFloat(float& v) {
    std::string t;
    if (!gatherNumber(t, true))
        return false;
    const char* b = t.c_str();
    // from_chars does not accept a leading plus sign. It is used because it ignores the locale,
    // where strtod might expect a decimal comma.
    if (*b == '+')
        ++b;
    double d = 0;
    const auto r = std::from_chars(b, t.c_str() + t.size(), d);
    // Checked as a double before narrowing: 1e39 fits a double but exceeds the largest float.
    if (r.ec != std::errc() || std::fabs(d) > std::numeric_limits<float>::max()) {
        post("Number out of range: " + t);
        return false;
    }
    v = float(d);
    return true;
}

void QvInput::post(const std::string& message) {
    // The count goes on past the tenth error although its message is dropped, so errorCount_ can
    // exceed the number of messages.
    if (errorCount_++ < kErrorsKept)
        errors_.push_back("VRML read error: " + message + " (line " + std::to_string(line_) + ")");
}

void QvInput::addReference(const std::string& name, QvNode* node) {
    // A later node of the same name replaces the earlier one. The key is the name as given, while
    // setName may alter the copy stored in the node.
    refs_[name] = node;
    if (node)
        node->setName(name);
}

// Null means either an unknown name or a name recorded with a null node.
QvNode* QvInput::findReference(const std::string& name) const {
    const auto it = refs_.find(name);
    return it == refs_.end() ? nullptr : it->second;
}

} // namespace qv
