#include "satfile/SatText.h"

#include "SatNumbers.h"

#include <cmath>
#include <limits>

namespace brepscan::detail {

namespace {

// Characters that separate fields outside counted strings.
bool IsSeparator(char c) {
    switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '\v':
    case '\f':
    case ',':
    case '=':
    case '/':
        return true;
    default:
        return false;
    }
}

bool EndsWord(char c) {
    return IsSeparator(c) || c == '#' || c == '{' || c == '}';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsEndMarker(std::string_view w) {
    return w.starts_with("End-of-ACIS-data") || w.starts_with("End-of-ASM-data") ||
           w.starts_with("Begin-of-ACIS-History-data");
}

std::string LineText(std::uint32_t line) {
    return "line " + std::to_string(line);
}

// The lines of the header, each without its line break.
struct Line {
    std::size_t begin = 0, end = 0, next = 0;
};

Line LineAt(const std::string& bytes, std::size_t at) {
    Line l;
    l.begin = at;
    std::size_t nl = bytes.find('\n', at);
    l.next = nl == std::string::npos ? bytes.size() : nl + 1;
    l.end = nl == std::string::npos ? bytes.size() : nl;
    if (l.end > l.begin && bytes[l.end - 1] == '\r')
        --l.end;
    return l;
}

// A counted string at `at` of `s`: "@n text" or "n text". Gives false when
// there is none; a count past the end of the line takes what is left.
bool CountedString(std::string_view s, std::size_t& at, std::string& out, bool& cut) {
    while (at < s.size() && IsSeparator(s[at]))
        ++at;
    if (at >= s.size())
        return false;
    std::size_t p = at;
    if (s[p] == '@')
        ++p;
    std::size_t digits = p;
    while (p < s.size() && IsDigit(s[p]))
        ++p;
    if (p == digits)
        return false;
    std::size_t n = 0;
    for (std::size_t i = digits; i < p; ++i)
        n = n > 100000000 ? n : n * 10 + static_cast<std::size_t>(s[i] - '0');
    if (p < s.size())
        ++p; // the one blank before the text
    cut = n > s.size() - p;
    if (cut)
        n = s.size() - p;
    out.assign(s.substr(p, n));
    at = p + n;
    return true;
}

// True when a line after the version line is a record rather than the
// product or units line: records begin with their keyword or "-n" and hold
// "#" outside counted strings; the product line begins with a count ("@26"
// or "26") and may hold "#" inside its strings.
bool IsRecordLine(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsSeparator(s[i]))
        ++i;
    if (i < s.size() && (IsDigit(s[i]) || s[i] == '@'))
        return false;
    for (; i < s.size(); ++i) {
        if (s[i] == '#')
            return true;
        if (s[i] == '@' && IsSeparator(s[i - 1])) {
            std::size_t at = i;
            std::string text;
            bool cut = false;
            if (CountedString(s, at, text, cut) && at > i)
                i = at - 1;
        }
    }
    return false;
}

std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSeparator(s[i]))
            ++i;
        std::size_t b = i;
        while (i < s.size() && !IsSeparator(s[i]))
            ++i;
        if (i > b)
            words.push_back(s.substr(b, i - b));
    }
    return words;
}

bool AllNumbers(std::string_view s) {
    const std::vector<std::string_view> words = Words(s);
    double v = 0;
    for (std::string_view w : words)
        if (!ParseNumber(w, v))
            return false;
    return !words.empty();
}

void ParseProduct(std::string_view s, SatHeader& h, SatMessages& messages) {
    std::size_t at = 0;
    std::string* fields[] = {&h.product, &h.acisVersion, &h.date};
    for (std::string* f : fields) {
        bool cut = false;
        if (!CountedString(s, at, *f, cut)) {
            messages.Add("line 2: the product line holds fewer than three counted strings");
            return;
        }
        if (cut) {
            messages.Add("line 2: a counted string of the product line runs past its end");
            return;
        }
    }
}

void ParseUnits(std::string_view s, std::uint32_t line, SatHeader& h, SatMessages& messages) {
    const std::vector<std::string_view> words = Words(s);
    double v[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 3 && i < words.size(); ++i)
        if (!ParseNumber(words[i], v[i])) {
            messages.Add(LineText(line) + ": the units line is not three numbers");
            return;
        }
    if (words.empty())
        return;
    h.hasUnits = true;
    h.unitsMm = v[0];
    h.resabs = v[1];
    h.resnor = v[2];
}

// The version line and the header lines after it; gives where the records
// begin.
std::size_t ParseHeader(const std::string& bytes, SatText& text, SatMessages& messages,
                        std::uint32_t& line) {
    SatHeader& h = text.header;
    Line first = LineAt(bytes, 0);
    std::string_view s(bytes.data() + first.begin, first.end - first.begin);
    int* fields[] = {&h.version, &h.recordCount, &h.bodyCount, &h.historyFlag};
    const std::vector<std::string_view> words = Words(s);
    for (std::size_t i = 0; i < 4 && i < words.size(); ++i) {
        std::string_view w = words[i];
        // As "%d" reads: the leading digits of the word.
        int v = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc())
            break;
        *fields[i] = v;
        h.fieldsRead = static_cast<int>(i) + 1;
        if (end != w.data() + w.size())
            break;
    }
    line = 1;
    std::size_t at = first.next;
    // Up to two further lines that are not records: product and units.
    std::vector<Line> extra;
    while (extra.size() < 2 && at < bytes.size()) {
        Line l = LineAt(bytes, at);
        std::string_view ls(bytes.data() + l.begin, l.end - l.begin);
        if (IsRecordLine(ls))
            break;
        extra.push_back(l);
        at = l.next;
    }
    auto view = [&](const Line& l) {
        return std::string_view(bytes.data() + l.begin, l.end - l.begin);
    };
    if (extra.size() == 2) {
        ParseProduct(view(extra[0]), h, messages);
        ParseUnits(view(extra[1]), 3, h, messages);
    } else if (extra.size() == 1) {
        if (AllNumbers(view(extra[0])))
            ParseUnits(view(extra[0]), 2, h, messages);
        else
            ParseProduct(view(extra[0]), h, messages);
    }
    line += static_cast<std::uint32_t>(extra.size());
    return at;
}

// A record as framed, before its number is checked.
struct RawRecord {
    int number = -1;
    std::uint32_t first = 0, end = 0; // tokens, the prefix and keyword included
    std::uint32_t line = 0;
};

class Tokeniser {
public:
    Tokeniser(const std::string& bytes, std::vector<SatToken>& tokens, SatMessages& messages)
        : bytes_(bytes), tokens_(tokens), messages_(messages) {}

    // The next token at or after `at`; false at a terminator ('#' consumed,
    // `terminated` set) or at the end of the bytes.
    bool Next(std::size_t& at, std::uint32_t& line, bool& terminated) {
        terminated = false;
        while (at < bytes_.size() && IsSeparator(bytes_[at])) {
            if (bytes_[at] == '\n')
                ++line;
            ++at;
        }
        if (at >= bytes_.size())
            return false;
        const char c = bytes_[at];
        SatToken t;
        t.line = line;
        if (c == '#') {
            ++at;
            terminated = true;
            return false;
        }
        if (c == '{' || c == '}') {
            t.kind = c == '{' ? SatTokenKind::Open : SatTokenKind::Close;
            t.offset = static_cast<std::uint32_t>(at);
            t.size = 1;
            ++at;
            tokens_.push_back(t);
            return true;
        }
        if (c == '@' && at + 1 < bytes_.size() && IsDigit(bytes_[at + 1]) && String(at, t, line))
            return true;
        std::size_t b = at;
        while (at < bytes_.size() && !EndsWord(bytes_[at]))
            ++at;
        t.offset = static_cast<std::uint32_t>(b);
        t.size = static_cast<std::uint32_t>(at - b);
        if (c == '$') {
            t.kind = SatTokenKind::Ref;
            t.refValid = ParseInt(std::string_view(bytes_).substr(b + 1, at - b - 1), t.ref);
        }
        tokens_.push_back(t);
        return true;
    }

private:
    // "@n text": the n characters after the blank that follows the count.
    bool String(std::size_t& at, SatToken& t, std::uint32_t& line) {
        std::size_t p = at + 1;
        std::size_t n = 0;
        while (p < bytes_.size() && IsDigit(bytes_[p])) {
            n = n > 100000000 ? n : n * 10 + static_cast<std::size_t>(bytes_[p] - '0');
            ++p;
        }
        if (p < bytes_.size() && !IsSeparator(bytes_[p]) && bytes_[p] != '#')
            return false; // "@12abc": a word
        if (p < bytes_.size() && bytes_[p] != '#')
            ++p;
        if (n > bytes_.size() - p) {
            messages_.Add(LineText(line) + ": a counted string runs past the end of the file");
            n = bytes_.size() - p;
        }
        t.kind = SatTokenKind::String;
        t.offset = static_cast<std::uint32_t>(p);
        t.size = static_cast<std::uint32_t>(n);
        for (std::size_t i = p; i < p + n; ++i)
            if (bytes_[i] == '\n')
                ++line;
        at = p + n;
        tokens_.push_back(t);
        return true;
    }

    const std::string& bytes_;
    std::vector<SatToken>& tokens_;
    SatMessages& messages_;
};

bool IsNumberPrefix(std::string_view w, int& number) {
    if (w.size() < 2 || w[0] != '-' || !IsDigit(w[1]))
        return false;
    return ParseInt(w.substr(1), number);
}

// The subtype definitions of one record, in the order of their braces.
// Brace references ("{ ref n }") are no definitions but close like them.
void RestoreReference(SatText& text, std::uint32_t first, std::uint32_t end, int record,
                      std::uint32_t line, SatMessages& messages) {
    std::vector<int> open; // definition index, or -1 for a reference
    bool stray = false;
    for (std::uint32_t i = first; i < end; ++i) {
        const SatToken& t = text.tokens[i];
        if (t.kind == SatTokenKind::Open) {
            const bool ref = i + 1 < end && text.tokens[i + 1].kind == SatTokenKind::Word &&
                             text.Text(i + 1) == "ref";
            if (ref) {
                open.push_back(-1);
            } else {
                open.push_back(static_cast<int>(text.subtypes.size()));
                text.subtypes.push_back({i, end, record});
            }
        } else if (t.kind == SatTokenKind::Close) {
            if (open.empty()) {
                stray = true;
                continue;
            }
            if (open.back() >= 0)
                text.subtypes[static_cast<std::size_t>(open.back())].close = i;
            open.pop_back();
        }
    }
    if (!open.empty())
        messages.Add(LineText(line) + ": a subtype opened with \"{\" is not closed in its record");
    if (stray)
        messages.Add(LineText(line) + ": a \"}\" closes no subtype");
}

} // namespace

bool SatHeader::UnitGiven() const {
    return hasUnits && std::isfinite(unitsMm) && unitsMm > 0;
}

double SatHeader::HeaderScale() const {
    return UnitGiven() ? unitsMm : 1.0;
}

int SatText::RecordIndex(int number) const {
    if (number < 0 || static_cast<std::size_t>(number) >= byNumber_.size())
        return -1;
    return byNumber_[static_cast<std::size_t>(number)];
}

SatText ParseSatText(std::string bytes, SatMessages& messages) {
    SatText text;
    text.bytes_ = std::move(bytes);
    const std::string& b = text.bytes_;
    if (b.empty() || !IsDigit(b[0])) {
        text.status = SatParseStatus::NotSat;
        return text;
    }
    if (b.size() >= std::numeric_limits<std::uint32_t>::max()) {
        messages.Add("the file is larger than 4 GB");
        text.status = SatParseStatus::NotSat;
        return text;
    }
    std::uint32_t line = 1;
    std::size_t at = ParseHeader(b, text, messages, line);
    if (at < b.size())
        ++line; // the first record line

    Tokeniser tok(b, text.tokens, messages);
    std::vector<RawRecord> raw;
    std::uint32_t start = 0;
    bool terminated = false;
    for (;;) {
        start = static_cast<std::uint32_t>(text.tokens.size());
        std::uint32_t recordLine = line;
        bool first = true;
        while (tok.Next(at, line, terminated)) {
            if (first) {
                recordLine = text.tokens.back().line;
                first = false;
                const SatToken& t = text.tokens.back();
                if (t.kind == SatTokenKind::Word && IsEndMarker(text.Text(t))) {
                    text.tokens.pop_back();
                    text.endMarker = true;
                    break;
                }
            }
        }
        if (text.endMarker)
            break;
        const std::uint32_t end = static_cast<std::uint32_t>(text.tokens.size());
        if (!terminated) {
            if (end > start)
                messages.Add(LineText(recordLine) +
                             ": the file ends inside a record, which is left out");
            text.tokens.resize(start);
            break;
        }
        raw.push_back({-1, start, end, recordLine});
    }
    if (!text.endMarker)
        messages.Add("no end marker: the file may be cut short");

    // Record numbers: the prefix where there is one, else the place.
    text.recordCount = static_cast<int>(raw.size());
    text.byNumber_.assign(raw.size(), -1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        RawRecord& r = raw[i];
        const std::string where = LineText(r.line);
        if (r.end == r.first) {
            messages.Add(where + ": an empty record");
            RestoreReference(text, r.first, r.end, -1, r.line, messages);
            continue;
        }
        std::uint32_t keyword = r.first;
        int number = static_cast<int>(i);
        const SatToken& t0 = text.tokens[keyword];
        if (t0.kind == SatTokenKind::Word && IsNumberPrefix(text.Text(t0), number))
            ++keyword;
        bool keep = true;
        if (keyword >= r.end || text.tokens[keyword].kind != SatTokenKind::Word) {
            messages.Add(where + ": a record without a keyword");
            keep = false;
        } else if (number < 0 || number >= text.recordCount) {
            messages.Add(where + ": record number " + std::to_string(number) +
                         " lies outside 0 to " + std::to_string(text.recordCount - 1));
            keep = false;
        } else if (text.byNumber_[static_cast<std::size_t>(number)] >= 0) {
            messages.Add(where + ": a second record numbered " + std::to_string(number) +
                         " is left out");
            keep = false;
        }
        const int index = keep ? static_cast<int>(text.records.size()) : -1;
        RestoreReference(text, keyword, r.end, index, r.line, messages);
        if (!keep)
            continue;
        SatRecord rec;
        rec.number = number;
        rec.keyword = keyword;
        rec.end = r.end;
        rec.line = r.line;
        rec.kind = FindEntityName(text.Text(keyword));
        text.byNumber_[static_cast<std::size_t>(number)] = index;
        text.records.push_back(rec);
    }
    return text;
}

} // namespace brepscan::detail
