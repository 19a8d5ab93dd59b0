#include "corvane/VcString.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "VgCLocale.h"

namespace {

// Copies n bytes into a new zero-terminated heap buffer; null when n is 0 or
// memory runs out.
char* CopyText(const char* s, size_t n) {
    if (n == 0)
        return nullptr;
    char* buffer = static_cast<char*>(std::malloc(n + 1));
    if (!buffer)
        return nullptr;
    std::memcpy(buffer, s, n);
    buffer[n] = '\0';
    return buffer;
}

size_t TextLength(const char* s) {
    return s ? std::strlen(s) : 0;
}

bool InSet(char c, const char* set) {
    return set ? std::strchr(set, c) && c != '\0' : c == ' ';
}

} // namespace

VcString::VcString() : m_length(0), m_text(nullptr) {}

VcString::VcString(const char* text) : m_length(0), m_text(nullptr) {
    Adopt(CopyText(text, TextLength(text)));
}

VcString::VcString(char c, unsigned n) : m_length(0), m_text(nullptr) {
    if (n == 0)
        return;
    char* buffer = static_cast<char*>(std::malloc(size_t(n) + 1));
    if (!buffer)
        return;
    std::memset(buffer, c, n);
    buffer[n] = '\0';
    m_text = buffer;
    m_length = n;
}

VcString::VcString(const VcString& other) : m_length(0), m_text(nullptr) {
    Adopt(CopyText(other.m_text, TextLength(other.m_text)));
}

VcString::VcString(VcString&& other) noexcept : m_length(other.m_length), m_text(other.m_text) {
    other.m_length = 0;
    other.m_text = nullptr;
}

VcString::~VcString() {
    std::free(m_text);
}

// Takes ownership of a zero-terminated buffer (or null) in place of the text.
void VcString::Adopt(char* buffer) {
    std::free(m_text);
    m_text = buffer;
    m_length = static_cast<uint32_t>(TextLength(buffer));
}

VcString& VcString::operator=(const VcString& other) {
    if (this != &other)
        Adopt(CopyText(other.m_text, TextLength(other.m_text)));
    return *this;
}

VcString& VcString::operator=(VcString&& other) noexcept {
    if (this != &other) {
        std::free(m_text);
        m_text = other.m_text;
        m_length = other.m_length;
        other.m_text = nullptr;
        other.m_length = 0;
    }
    return *this;
}

VcString& VcString::operator=(const char* text) {
    Adopt(CopyText(text, TextLength(text)));
    return *this;
}

// The new buffer is taken at the summed size before the old one is freed, so
// s may point into this string. The length is recounted from the terminator:
// appending a zero byte leaves it unchanged.
void VcString::Append(const char* s, unsigned n) {
    if (!s || n == 0)
        return;
    size_t old = TextLength(m_text);
    char* buffer = static_cast<char*>(std::malloc(old + n + 1));
    if (!buffer) {
        Adopt(nullptr);
        return;
    }
    if (old)
        std::memcpy(buffer, m_text, old);
    std::memcpy(buffer + old, s, n);
    buffer[old + n] = '\0';
    Adopt(buffer);
    if (m_length == 0)
        Adopt(nullptr);
}

VcString VcString::operator+(const VcString& other) const {
    VcString result(*this);
    result += other;
    return result;
}

VcString VcString::operator+(const char* text) const {
    VcString result(*this);
    result += text;
    return result;
}

VcString& VcString::operator+=(const VcString& other) {
    Append(other.m_text, static_cast<unsigned>(TextLength(other.m_text)));
    return *this;
}

VcString& VcString::operator+=(const char* text) {
    Append(text, static_cast<unsigned>(TextLength(text)));
    return *this;
}

VcString& VcString::operator+=(char c) {
    return AddChar(c);
}

VcString& VcString::AddChar(char c) {
    if (c != '\0')
        Append(&c, 1);
    return *this;
}

VcString& VcString::AddChars(const char* s, unsigned n) {
    Append(s, n);
    return *this;
}

bool VcString::operator==(const VcString& other) const {
    return Compare(other.m_text) == 0;
}

bool VcString::operator==(const char* text) const {
    return Compare(text) == 0;
}

int VcString::Compare(const char* text) const {
    int c = std::strcmp(m_text ? m_text : "", text ? text : "");
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int VcString::CompareNoCase(const char* text) const {
    return strcasecmp(m_text ? m_text : "", text ? text : "");
}

char& VcString::operator[](int i) {
    if (!m_text) {
        thread_local char scratch;
        scratch = '\0';
        return scratch;
    }
    if (i >= 0 && unsigned(i) < m_length)
        return m_text[i];
    return m_text[0];
}

char VcString::operator[](int i) const {
    if (!m_text)
        return '\0';
    if (i >= 0 && unsigned(i) < m_length)
        return m_text[i];
    return m_text[0];
}

char VcString::get(int i) const {
    if (i < 1 || unsigned(i) > m_length || !m_text)
        return '\0';
    return m_text[i - 1];
}

void VcString::set(int i, char c) {
    if (i < 1 || unsigned(i) > m_length || !m_text)
        return;
    m_text[i - 1] = c;
}

VcString VcString::Middle(unsigned start, unsigned count) const {
    if (m_length == 0 || !m_text || uint64_t(start) + count == 0 || start >= m_length)
        return *this;
    unsigned n = count < m_length - start ? count : m_length - start;
    VcString result;
    result.Adopt(CopyText(m_text + start, n));
    return result;
}

VcString VcString::Left(unsigned n) const {
    return Middle(0, n);
}

VcString VcString::Right(unsigned n) const {
    if (n >= m_length)
        return *this;
    if (n == 0)
        return VcString();
    return Middle(m_length - n, n);
}

int VcString::Find(char c, unsigned start) const {
    if (!m_text)
        return -1;
    for (unsigned i = start; i < m_length; ++i)
        if (m_text[i] == c)
            return int(i);
    return -1;
}

int VcString::ReverseFind(char c, unsigned start) const {
    if (!m_text)
        return -1;
    unsigned end = start < m_length ? start : m_length;
    for (unsigned i = end; i > 0; --i)
        if (m_text[i - 1] == c)
            return int(i - 1);
    return -1;
}

int VcString::FindExt(const char* text, unsigned start) const {
    if (!text || !m_text)
        return 0;
    size_t n = std::strlen(text);
    if (n + start >= m_length)
        return 0;
    const char* hit = std::strstr(m_text + start, text);
    return hit ? int(hit - m_text + n) : 0;
}

int VcString::Replace(char oldChar, char newChar) {
    int count = 0;
    if (!m_text)
        return 0;
    for (unsigned i = 0; i < m_length; ++i) {
        if (m_text[i] == oldChar) {
            m_text[i] = newChar;
            ++count;
        }
    }
    return count;
}

int VcString::Replace(const char* oldText, const char* newText) {
    size_t n = TextLength(oldText);
    if (n == 0 || !m_text)
        return 0;
    size_t m = TextLength(newText);
    VcString result;
    int count = 0;
    const char* from = m_text;
    while (const char* hit = std::strstr(from, oldText)) {
        result.Append(from, unsigned(hit - from));
        result.Append(newText, unsigned(m));
        from = hit + n;
        ++count;
    }
    if (count) {
        result += from;
        *this = static_cast<VcString&&>(result);
    }
    return count;
}

int VcString::Replace(const VcString& oldText, const VcString& newText) {
    return Replace(oldText.m_text, newText.m_text);
}

void VcString::LTrim(const char* set) {
    if (!m_text)
        return;
    unsigned i = 0;
    while (i < m_length && InSet(m_text[i], set))
        ++i;
    if (i == 0)
        return;
    Adopt(i < m_length ? CopyText(m_text + i, m_length - i) : nullptr);
}

void VcString::Trim(const char* set) {
    if (m_length < 2 || !m_text)
        return;
    unsigned n = m_length;
    while (n > 0 && InSet(m_text[n - 1], set))
        --n;
    m_text[n] = '\0';
    m_length = n;
}

void VcString::AllTrim(const char* set) {
    Trim(set);
    LTrim(set);
}

void VcString::RemoveRight(unsigned n) {
    if (n == 0)
        return;
    if (n >= m_length || !m_text) {
        Empty();
        return;
    }
    m_length -= n;
    m_text[m_length] = '\0';
}

void VcString::Empty() {
    Adopt(nullptr);
}

void VcString::Reset() {
    std::free(m_text);
    m_text = nullptr;
}

namespace {

constexpr size_t kSpecMax = 63;

// Longest rendering of one argument that is taken; a width beyond it is
// treated as memory running out.
constexpr int kLongestConversion = 1 << 24;

// Appends the C library's rendering of one argument: through a buffer of the
// given size, or one as long as the rendering when that is longer.
template <size_t Size, typename T> void AppendFormatted(VcString& out, const char* spec, T value) {
    char buffer[Size];
    const int n = std::snprintf(buffer, Size, spec, value);
    if (n <= 0 || n > kLongestConversion)
        return;
    if (n < int(Size)) {
        out.AddChars(buffer, unsigned(n));
        return;
    }
    std::vector<char> big(size_t(n) + 1);
    std::snprintf(big.data(), big.size(), spec, value);
    out.AddChars(big.data(), unsigned(n));
}

// The precision of a "%.n" text specification, or -1 without one.
int TextPrecision(const char* spec) {
    const char* dot = std::strchr(spec, '.');
    if (!dot)
        return -1;
    int n = 0;
    for (const char* p = dot + 1; *p >= '0' && *p <= '9'; ++p)
        n = n * 10 + (*p - '0');
    return n;
}

} // namespace

void VcString::Format(const char* fmt, ...) {
    // Writers build their files with it: numbers take the same form in
    // every locale.
    VgCLocaleScope numbers;
    // Built aside and assigned at the end, so an argument may be this string.
    VcString out;
    if (fmt) {
        va_list args;
        va_start(args, fmt);
        const char* p = fmt;
        while (*p) {
            const char* percent = std::strchr(p, '%');
            if (!percent) {
                out += p;
                break;
            }
            out.Append(p, unsigned(percent - p));
            p = percent + 1;

            // Gather flags, width, precision and size; a "*" takes its value
            // from the arguments here, so the C library reads one argument only.
            char spec[kSpecMax + 8] = "%";
            size_t len = 1;
            int longs = 0;
            while (*p && std::strchr("-+0 #*.123456789hlL", *p)) {
                char piece[16] = {*p, '\0'};
                if (*p == '*')
                    std::snprintf(piece, sizeof piece, "%d", va_arg(args, int));
                if (*p == 'l' || *p == 'L') {
                    ++longs;
                    piece[0] = '\0';
                }
                size_t n = std::strlen(piece);
                if (len + n + 1 < kSpecMax) {
                    std::memcpy(spec + len, piece, n + 1);
                    len += n;
                }
                ++p;
            }
            char conv = *p;
            if (conv == '\0')
                break;
            ++p;
            if (conv == 'n' || conv == 'S') {
                out += p;
                break;
            }
            switch (conv) {
            case 's': {
                const char* text = va_arg(args, const char*);
                size_t n = TextLength(text);
                int precision = TextPrecision(spec);
                if (precision >= 0 && size_t(precision) < n)
                    n = size_t(precision);
                out.Append(text, unsigned(n));
                break;
            }
            case '!': {
                const VcString* s = va_arg(args, const VcString*);
                if (s)
                    out += *s;
                break;
            }
            case 'c':
            case 'C':
            case 'd':
            case 'i':
            case 'o':
            case 'u':
            case 'x':
            case 'X': {
                // Size letters follow this platform's printf: "l" a long, "ll"
                // a long long, otherwise a 32-bit int.
                const char type = conv == 'C' ? 'c' : conv;
                if (longs && type != 'c') {
                    std::memcpy(spec + len, longs > 1 ? "ll" : "l", longs > 1 ? 3 : 2);
                    len += longs > 1 ? 2 : 1;
                }
                spec[len++] = type;
                spec[len] = '\0';
                if (longs > 1 && type != 'c')
                    AppendFormatted<64>(out, spec, va_arg(args, long long));
                else if (longs == 1 && type != 'c')
                    AppendFormatted<64>(out, spec, va_arg(args, long));
                else
                    AppendFormatted<64>(out, spec, va_arg(args, int));
                break;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'g':
            case 'G':
                spec[len++] = conv;
                spec[len] = '\0';
                AppendFormatted<240>(out, spec, va_arg(args, double));
                break;
            case 'p':
                spec[len++] = 'p';
                spec[len] = '\0';
                AppendFormatted<64>(out, spec, va_arg(args, void*));
                break;
            default:
                out.AddChar(conv);
                break;
            }
        }
        va_end(args);
    }
    *this = static_cast<VcString&&>(out);
}
