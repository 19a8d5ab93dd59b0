/*
 * Turns numbers into text and back for the records of a markup file, using to_chars and
 * from_chars, which ignore the locale. The Put functions write whole lines, with reals in the form
 * Fixed gives them. Reading starts at RecordLines::Next, whose line Numbers or Integers then
 * splits at blanks through EachToken. Next, PutBack and Bytes share the reader's position, and
 * once ended_ is set Next gives no more lines.
 */
#include "MarkupLines.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace redpen::detail {

namespace {

const char* const kFrameLines[] = {"ENTITY_END", "ENTITY_BEGIN", "LAYER_END", "LAYER_BEGIN",
                                   "MODEL_END"};

// A matching start is enough, so a frame word followed by a blank or more text still ends the
// record.
bool IsFrameLine(const char* line) {
    for (const char* frame : kFrameLines)
        if (std::strncmp(line, frame, std::strlen(frame)) == 0)
            return true;
    return false;
}

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Calls take(first, last) for each blank-separated token after the first
// word, up to n tokens.
template <typename F> int EachToken(std::string_view line, int n, F take) {
    size_t i = 0;
    while (i < line.size() && Blank(line[i]))
        ++i;
    while (i < line.size() && !Blank(line[i]))
        ++i; // the key
    int count = 0;
    for (int k = 0; k < n; ++k) {
        while (i < line.size() && Blank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        size_t j = i;
        while (j < line.size() && !Blank(line[j]))
            ++j;
        // k moves on even when a token is not accepted, so the count is no index: "P: 1 x 3" fills
        // slots 0 and 2 and counts 2.
        if (take(k, line.data() + i, line.data() + j))
            ++count;
        i = j;
    }
    return count;
}

} // namespace

std::string Fixed(double v) {
    if (!std::isfinite(v))
        v = 0.0; // a value that cannot be written is written as 0
    // Room for the longest fixed form of a double, a tiny value with over 300 zeros behind the
    // point.
    char text[400];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
    if (ec != std::errc())
        return "0.000000";
    std::string s(text, end);
    size_t dot = s.find('.');
    // 3.0 comes out of to_chars as "3"; it gets its point here and its zeros in the loop below,
    // giving "3.000000".
    if (dot == std::string::npos) {
        s += '.';
        dot = s.size() - 1;
    }
    while (s.size() - dot - 1 < 6)
        s += '0';
    return s;
}

std::string Fixed3(const VcPoint3D& p) {
    return Fixed(p.x) + " " + Fixed(p.y) + " " + Fixed(p.z);
}

void PutPoint(FILE* f, const char* key, const VcPoint3D& p) {
    std::fprintf(f, "%s: %s\n", key, Fixed3(p).c_str());
}

void PutReal(FILE* f, const char* key, double v) {
    std::fprintf(f, "%s: %s\n", key, Fixed(v).c_str());
}

void PutInt(FILE* f, const char* key, long long v) {
    std::fprintf(f, "%s: %lld\n", key, v);
}

void PutLine(FILE* f, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
}

int Numbers(std::string_view line, double* out, int n) {
    return EachToken(line, n, [&](int k, const char* a, const char* b) {
        double v = 0.0;
        auto [end, ec] = std::from_chars(a, b, v);
        if (ec != std::errc() || !std::isfinite(v))
            return false;
        out[k] = v;
        return true;
    });
}

int Integers(std::string_view line, long long* out, int n) {
    return EachToken(line, n, [&](int k, const char* a, const char* b) {
        long long v = 0;
        auto [end, ec] = std::from_chars(a, b, v);
        if (ec == std::errc()) {
            out[k] = v;
            return true;
        }
        // Reached when the token does not start as an integer, like ".5", or overflows long long.
        // The bound lies just under 2^63, so the cast stays in range, and the negated test also
        // refuses NaN.
        double d = 0.0;
        auto [dend, dec] = std::from_chars(a, b, d);
        if (dec != std::errc() || !(std::fabs(d) < 9.2e18))
            return false;
        out[k] = static_cast<long long>(d);
        return true;
    });
}

std::string_view FirstWord(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && Blank(line[i]))
        ++i;
    size_t j = i;
    while (j < line.size() && !Blank(line[j]))
        ++j;
    return line.substr(i, j - i);
}

// "NAME: Plan A" gives "Plan A"; without ": " the text after the first blank is taken, and a lone
// word gives an empty view.
std::string_view AfterKey(std::string_view line) {
    size_t colon = line.find(": ");
    if (colon != std::string_view::npos)
        return line.substr(colon + 2);
    size_t blank = line.find(' ');
    return blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
}

bool Begins(std::string_view line, std::string_view head) {
    return line.substr(0, head.size()) == head;
}

const char* RecordLines::Next() {
    if (ended_)
        return nullptr;
    // Noted before the read, because both the frame check below and PutBack return to the start of
    // this line.
    last_ = in_.Tell();
    const char* line = in_.ReadLine();
    if (!line) {
        ended_ = true;
        return nullptr;
    }
    if (IsFrameLine(line)) {
        in_.Seek(last_);
        ended_ = true;
        return nullptr;
    }
    return line;
}

void RecordLines::PutBack() {
    // Does nothing before the first Next or after the record's end, where a frame line has already
    // been given back.
    if (last_ >= 0 && !ended_)
        in_.Seek(last_);
}

int RecordLines::Keyed(double* out, int n) {
    const char* line = Next();
    return line ? Numbers(line, out, n) : 0;
}

VcPoint3D RecordLines::Point() {
    double v[3] = {0.0, 0.0, 0.0};
    Keyed(v, 3);
    return VcPoint3D(v[0], v[1], v[2]);
}

double RecordLines::Real(double otherwise) {
    double v = otherwise;
    Keyed(&v, 1);
    return v;
}

long long RecordLines::Integer(long long otherwise) {
    const char* line = Next();
    long long v = otherwise;
    if (line)
        Integers(line, &v, 1);
    return v;
}

bool RecordLines::Bytes(size_t n, std::vector<uint8_t>* out) {
    out->clear();
    constexpr size_t kBlock = 1 << 16;
    while (out->size() < n) {
        const size_t take = std::min(kBlock, n - out->size());
        const size_t at = out->size();
        out->resize(at + take);
        // A count of 100000 is read as 65536 and then 34464 bytes. A failed block also ends the
        // record, so later reads give their defaults.
        if (!in_.ReadBytes(out->data() + at, take)) {
            out->clear();
            ended_ = true;
            return false;
        }
    }
    return true;
}

} // namespace redpen::detail
