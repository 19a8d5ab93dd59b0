/*
 * Decides whether the bytes are binary or text STL and collects the facets with finite corners.
 * ParseStl tries the exact binary size first, then a leading "solid", and falls back to binary
 * when the text reading fails on a file with zero bytes. Both readers return their own StlFile, so
 * nothing of a failed text attempt reaches the binary result. A facet with a NaN or infinite
 * corner is counted and reported but does not fail the file; a wrong word in a text does.
 */
#include "stlfile/StlParser.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace stlfile {

namespace {

constexpr size_t kHeader = 84;
constexpr size_t kRecord = 50;

// Bytes are widened as unsigned: a plain char of 0x80 or more could be negative and would smear
// its sign over the higher bits.
uint32_t Le32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// The bits are copied with memcpy, since reading a float through a uint32_t pointer would break
// the aliasing rules.
float LeFloat(const char* p) {
    const uint32_t bits = Le32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool Finite(const StlFacet& f) {
    for (const auto& c : f.corner)
        for (double v : c)
            if (!std::isfinite(v))
                return false;
    return true;
}

std::string Count(size_t n, const char* what) {
    return std::to_string(n) + (n == 1 ? " facet " : " facets ") + what;
}

// Words of a text file with the line each stands on.
class Words {
public:
    explicit Words(std::string_view text) : text_(text) {}
    // The next word, empty at the end.
    std::string_view Next() {
        // Newlines are counted only here, while skipping towards a word, so Line() is the line of
        // the word last returned, or of the end of the text.
        while (at_ < text_.size() && IsSpace(text_[at_]))
            line_ += text_[at_++] == '\n' ? 1 : 0;
        const size_t from = at_;
        while (at_ < text_.size() && !IsSpace(text_[at_]))
            ++at_;
        return text_.substr(from, at_ - from);
    }
    // The rest of the current line (a solid's name).
    std::string_view RestOfLine() {
        // Stops before the newline and leaves it for Next() to count; taking it here would put
        // every later line number one too low.
        const size_t from = at_;
        while (at_ < text_.size() && text_[at_] != '\n')
            ++at_;
        std::string_view rest = text_.substr(from, at_ - from);
        while (!rest.empty() && IsSpace(rest.front()))
            rest.remove_prefix(1);
        while (!rest.empty() && IsSpace(rest.back()))
            rest.remove_suffix(1);
        return rest;
    }
    // The whole word must be a number: "0,5" stops at the comma and fails. from_chars takes "nan"
    // and "inf", so these pass here and are sorted out by Finite().
    bool Number(double& v) {
        const std::string_view w = Next();
        const char* end = w.data() + w.size();
        const auto r = std::from_chars(w.data(), end, v);
        return !w.empty() && r.ec == std::errc() && r.ptr == end;
    }
    int Line() const { return line_; }

private:
    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    }
    std::string_view text_;
    size_t at_ = 0;
    int line_ = 1;
};

// Needs at least 84 bytes, which every caller checks: with fewer, the count would be read past the
// end and the subtraction for room would wrap.
StlFile ParseBinary(std::string_view bytes) {
    StlFile out;
    out.status = StlStatus::Ok;
    out.binary = true;
    std::string_view head = bytes.substr(0, 80);
    out.name.assign(head.substr(0, head.find('\0')));
    const uint32_t declared = Le32(bytes.data() + 80);
    const size_t room = (bytes.size() - kHeader) / kRecord;
    // The smaller of the declared count and the whole records present. A count of 0xFFFFFFFF over
    // one record gives n = 1, so neither the reserve nor the loop follows a wild count.
    const size_t n = declared < room ? declared : room;
    out.facets.reserve(n);
    size_t bad = 0;
    for (size_t i = 0; i < n; ++i) {
        // A record is 12 bytes of normal, 36 of corners and 2 more; corner c, coordinate k lies at
        // 12c + 4k after the normal.
        const char* r = bytes.data() + kHeader + i * kRecord + 12; // past the normal
        StlFacet f;
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                f.corner[c][k] = LeFloat(r + 12 * c + 4 * k);
        if (Finite(f))
            out.facets.push_back(f);
        else
            ++bad;
    }
    // n below the count means records are missing: 184 bytes declaring 5 have room for (184 - 84)
    // / 50 = 2, reported as "2 facets of 5 read". Only a file with all its records can have a
    // tail.
    if (n < declared)
        out.problems.push_back("the file is cut: " + Count(n, "of ") + std::to_string(declared) +
                               " read");
    else if (const size_t end = kHeader + n * kRecord; end < bytes.size())
        out.problems.push_back(std::to_string(bytes.size() - end) +
                               " bytes after the last facet passed over");
    if (bad)
        out.problems.push_back(Count(bad, "with a coordinate that is not a number left out"));
    return out;
}

StlFile ParseText(std::string_view text) {
    StlFile out;
    Words w(text);
    // Facets read before the fault are dropped, so a malformed text never yields part of a model.
    auto malformed = [&] {
        out.status = StlStatus::Malformed;
        out.badLine = w.Line();
        out.facets.clear();
        return out;
    };
    size_t bad = 0;
    bool first = true;
    for (std::string_view word = w.Next(); !word.empty(); word = w.Next()) {
        if (word != "solid")
            return malformed();
        const std::string_view name = w.RestOfLine();
        if (first)
            out.name.assign(name);
        first = false;
        for (word = w.Next(); word == "facet"; word = w.Next()) {
            // The normal must be there as three numbers, but its values are not kept.
            double normal[3];
            if (w.Next() != "normal" || !w.Number(normal[0]) || !w.Number(normal[1]) ||
                !w.Number(normal[2]) || w.Next() != "outer" || w.Next() != "loop")
                return malformed();
            StlFacet f;
            for (auto& c : f.corner)
                if (w.Next() != "vertex" || !w.Number(c[0]) || !w.Number(c[1]) || !w.Number(c[2]))
                    return malformed();
            if (w.Next() != "endloop" || w.Next() != "endfacet")
                return malformed();
            if (Finite(f))
                out.facets.push_back(f);
            else
                ++bad;
        }
        // "endsolid" may carry the name; the next solid starts on a new line.
        if (word != "endsolid")
            return malformed();
        // The rest of the line is skipped, or a name after "endsolid" would be taken for the next
        // "solid".
        w.RestOfLine();
    }
    out.status = StlStatus::Ok;
    if (bad)
        out.problems.push_back(Count(bad, "with a coordinate that is not a number left out"));
    return out;
}

bool StartsWithSolid(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.substr(i, 5) == "solid";
}

} // namespace

StlFile ParseStl(std::string_view bytes) {
    // A binary file may start with "solid" too: its size decides.
    const bool sized = bytes.size() >= kHeader &&
                       (bytes.size() - kHeader) / kRecord == Le32(bytes.data() + 80) &&
                       (bytes.size() - kHeader) % kRecord == 0;
    if (sized)
        return ParseBinary(bytes);
    // Reached when size and count disagree, or when there are too few bytes for a header.
    if (StartsWithSolid(bytes)) {
        StlFile text = ParseText(bytes);
        // A binary file whose header starts with "solid" and whose size does
        // not match its count is still binary.
        if (text.status == StlStatus::Malformed && bytes.size() >= kHeader &&
            std::memchr(bytes.data(), '\0', bytes.size()))
            return ParseBinary(bytes);
        return text;
    }
    if (bytes.size() >= kHeader)
        return ParseBinary(bytes);
    return StlFile{};
}

} // namespace stlfile
