#include "parser.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstring>
#include <new>

#include "text.h"

namespace partcourier::p21 {

namespace {

constexpr std::size_t kMaxDepth = 200;       // nesting of lists and typed values
constexpr std::size_t kMaxDiagnostics = 100; // further errors are only counted

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool IsKeywordChar(char c) {
    return IsLetter(c) || IsDigit(c);
}

std::string Describe(const char* at, const char* end) {
    if (at >= end) {
        return "the end of the file";
    }
    const auto c = static_cast<unsigned char>(*at);
    if (c > ' ' && c < 0x7F) {
        return std::string("'") + char(c) + "'";
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[c >> 4] + kHex[c & 15];
}

// The value of a real that does not fit a double: 0 when its decimal
// exponent is negative, else the largest double, each with its sign.
double OutOfRange(const char* s, const char* e) {
    const bool negative = *s == '-';
    if (*s == '+' || *s == '-') {
        ++s;
    }
    long long magnitude = 0; // decimal exponent of the first significant digit
    bool found = false;
    long long position = 0;
    for (; s < e && IsDigit(*s); ++s, ++position) {
        if (!found && *s != '0') {
            found = true;
            magnitude = position;
        }
    }
    const long long integerDigits = position;
    if (found) {
        magnitude = integerDigits - 1 - magnitude;
    }
    if (s < e && *s == '.') {
        ++s;
        for (long long k = 1; s < e && IsDigit(*s); ++s, ++k) {
            if (!found && *s != '0') {
                found = true;
                magnitude = -k;
            }
        }
    }
    if (s < e && (*s == 'E' || *s == 'e')) {
        ++s;
        const bool down = *s == '-';
        if (*s == '+' || *s == '-') {
            ++s;
        }
        long long exponent = 0;
        for (; s < e && IsDigit(*s); ++s) {
            exponent = std::min<long long>(exponent * 10 + (*s - '0'), 1000000);
        }
        magnitude += down ? -exponent : exponent;
    }
    const double v = (found && magnitude >= 0) ? DBL_MAX : 0.0;
    return negative ? -v : v;
}

} // namespace

Parser::Parser(Design& design)
    : design_(design), d_(*design.impl_), begin_(d_.text.get()), p_(begin_),
      end_(begin_ + d_.size) {}

void Parser::Report(const char* at, std::string message) {
    ++errors_;
    if (pending_.size() < kMaxDiagnostics) {
        pending_.push_back({std::size_t(at - begin_), std::move(message)});
    }
}

void Parser::Fail(const char* at, std::string message) {
    throw SyntaxError{at, std::move(message)};
}

void Parser::SkipSpace() {
    for (;;) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c <= ' ') {
            if (p_ >= end_) {
                return;
            }
            ++p_;
        } else if (c == '/' && p_[1] == '*') {
            const char* q = p_ + 2;
            for (;;) {
                q = static_cast<const char*>(std::memchr(q, '*', std::size_t(end_ - q)));
                if (q == nullptr) {
                    Report(p_, "a comment is not closed with */");
                    p_ = end_;
                    return;
                }
                if (q[1] == '/') {
                    break;
                }
                ++q;
            }
            p_ = q + 2;
        } else {
            return;
        }
    }
}

std::string_view Parser::Keyword(bool sectionChars) {
    const char* s = p_;
    if (*p_ == '!') {
        ++p_; // user-defined keyword
    }
    if (!IsLetter(*p_)) {
        p_ = s;
        return {};
    }
    while (IsKeywordChar(*p_) || (sectionChars && *p_ == '-')) {
        ++p_;
    }
    return {s, std::size_t(p_ - s)};
}

TypeId Parser::TypeOf(std::string_view name) {
    // Files repeat a few dozen type names, spelled the same each time: a
    // small table by exact spelling saves the schema's case-blind lookup.
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    const std::size_t n = name.size();
    std::memcpy(&head, name.data(), std::min<std::size_t>(n, 8));
    if (n > 8) {
        std::memcpy(&tail, name.data() + n - 8, 8);
    }
    const std::uint64_t h = ((head * 0x9E3779B97F4A7C15ull) ^ tail ^ n) * 0xC2B2AE3D27D4EB4Full;
    TypeCacheEntry& entry = typeCache_[(h >> 56) % typeCache_.size()];
    if (entry.length == name.size() && entry.name != nullptr &&
        std::memcmp(entry.name, name.data(), name.size()) == 0) {
        return entry.type;
    }
    const TypeId t = LookUpType(name);
    entry = {name.data(), std::uint32_t(name.size()), t};
    return t;
}

TypeId Parser::LookUpType(std::string_view name) {
    const TypeId t = Schema::Get().Find(name);
    if (t != kNoType) {
        return t;
    }
    return d_.InternType(ToLower(name));
}

void Parser::Expect(char c, const char* what) {
    SkipSpace();
    if (*p_ != c || AtEnd()) {
        if (AtEnd()) {
            throw EndOfFile{};
        }
        Fail(p_, std::string("expected ") + what + ", found " + Describe(p_, end_));
    }
    ++p_;
}

// Skips to just after the next ';' outside strings and comments.
void Parser::Resync() {
    while (p_ < end_) {
        const char c = *p_;
        if (c == '\'') {
            ++p_;
            while (p_ < end_ && *p_ != '\'') {
                ++p_;
            }
            if (p_ < end_) {
                ++p_;
            }
        } else if (c == '/' && p_[1] == '*') {
            SkipSpace();
        } else {
            ++p_;
            if (c == ';') {
                return;
            }
        }
    }
}

std::uint64_t Parser::ParseInstanceNumber() {
    const char* s = p_;
    ++p_; // '#'
    if (!IsDigit(*p_)) {
        Fail(s, "expected an instance number after '#'");
    }
    std::uint64_t n = 0;
    while (IsDigit(*p_)) {
        const std::uint64_t d = std::uint64_t(*p_ - '0');
        if (n > (UINT64_MAX - d) / 10) {
            Fail(s, "the instance number is too large");
        }
        n = n * 10 + d;
        ++p_;
    }
    return n;
}

Value Parser::ParseReference() {
    Value v = Make(ValueKind::Ref);
    v.u_.ref = ParseInstanceNumber();
    return v;
}

Value Parser::ParseNumber() {
    const char* s = p_;
    if (*p_ == '+' || *p_ == '-') {
        ++p_;
    }
    if (!IsDigit(*p_)) {
        Fail(s, "expected digits of a number, found " + Describe(p_, end_));
    }
    while (IsDigit(*p_)) {
        ++p_;
    }
    bool real = false;
    if (*p_ == '.') {
        real = true;
        ++p_;
        while (IsDigit(*p_)) {
            ++p_;
        }
    }
    if (*p_ == 'E' || *p_ == 'e') {
        const char* q = p_ + 1;
        if (*q == '+' || *q == '-') {
            ++q;
        }
        if (IsDigit(*q)) {
            real = true;
            p_ = q;
            while (IsDigit(*p_)) {
                ++p_;
            }
        }
    }
    if (!real) {
        const char* q = (*s == '+' || *s == '-') ? s + 1 : s;
        std::uint64_t n = 0;
        bool fits = true;
        for (; q < p_; ++q) {
            const std::uint64_t d = std::uint64_t(*q - '0');
            if (n > (std::uint64_t(INT64_MAX) - d) / 10) {
                fits = false;
                break;
            }
            n = n * 10 + d;
        }
        if (fits) {
            Value v = Make(ValueKind::Integer);
            v.u_.integer = *s == '-' ? -std::int64_t(n) : std::int64_t(n);
            return v;
        }
        // Beyond 64 bits: kept as the real it approximates.
    }
    const char* f = *s == '+' ? s + 1 : s;
    double x = 0.0;
    const auto r = std::from_chars(f, p_, x);
    if (r.ec == std::errc::result_out_of_range) {
        x = OutOfRange(s, p_);
    } else if (r.ec != std::errc() || r.ptr != p_) {
        Fail(s, "malformed real number");
    }
    Value v = Make(ValueKind::Real);
    v.u_.real = x;
    return v;
}

Value Parser::ParseString() {
    const char* q = p_ + 1;
    bool plain = true;
    for (;;) {
        const auto c = static_cast<unsigned char>(*q);
        if (c == '\'') {
            if (q[1] == '\'') {
                plain = false;
                q += 2;
                continue;
            }
            break;
        }
        if (c == 0 && q >= end_) {
            throw EndOfFile{};
        }
        if (c == '\\' || c == '\n' || c == '\r' || c >= 0x80) {
            plain = false;
        }
        ++q;
    }
    const std::string_view raw(p_ + 1, std::size_t(q - p_ - 1));
    if (raw.size() > UINT32_MAX) {
        Fail(p_, "the string is too long");
    }
    p_ = q + 1;
    Value v = Make(ValueKind::String);
    if (plain) {
        v.u_.chars = d_.OwnText(raw);
        v.n_ = std::uint32_t(raw.size());
        return v;
    }
    decoded_.clear();
    DecodeString(raw, decoded_);
    char* text = d_.arena.Alloc<char>(decoded_.size() + 1);
    std::memcpy(text, decoded_.data(), decoded_.size());
    text[decoded_.size()] = 0;
    v.u_.chars = text;
    v.n_ = std::uint32_t(decoded_.size());
    return v;
}

Value Parser::ParseBinary() {
    const char* s = p_;
    const char* q = p_ + 1;
    if (*q < '0' || *q > '3') {
        if (q >= end_) {
            throw EndOfFile{};
        }
        Fail(s, "a binary value starts with a digit 0 to 3");
    }
    ++q;
    while ((*q >= '0' && *q <= '9') || (*q >= 'A' && *q <= 'F') || (*q >= 'a' && *q <= 'f')) {
        ++q;
    }
    if (*q != '"') {
        if (q >= end_) {
            throw EndOfFile{};
        }
        Fail(q, "a binary value holds hexadecimal digits only, found " + Describe(q, end_));
    }
    if (q - s - 1 > std::ptrdiff_t(UINT32_MAX)) {
        Fail(s, "the binary value is too long");
    }
    Value v = Make(ValueKind::Binary);
    const std::size_t n = std::size_t(q - s - 1);
    char* own = d_.arena.Alloc<char>(n + 1);
    std::memcpy(own, s + 1, n);
    own[n] = 0;
    v.u_.chars = own;
    v.n_ = std::uint32_t(n);
    p_ = q + 1;
    return v;
}

Value Parser::ParseEnum() {
    const char* s = p_;
    ++p_;
    if (!IsLetter(*p_)) {
        Fail(s, "malformed enumeration value");
    }
    while (IsKeywordChar(*p_)) {
        ++p_;
    }
    if (*p_ != '.') {
        if (AtEnd()) {
            throw EndOfFile{};
        }
        Fail(s, "an enumeration value ends with '.'");
    }
    Value v = Make(ValueKind::Enum);
    v.u_.chars = d_.OwnText(std::string_view(s + 1, std::size_t(p_ - s - 1)));
    v.n_ = std::uint32_t(p_ - s - 1);
    ++p_;
    return v;
}

// After the '(' of a record: its parameters up to the matching ')'. Lists
// and typed values nest on a frame stack of their own, not the call stack,
// so no input can exhaust it. The values of each aggregate are gathered on
// the scratch stack and moved into the arena in one block when it closes.
const Value* Parser::ParseParameters(std::uint32_t& count) {
    enum class State { Start, AfterValue, NeedValue };
    frames_.clear();
    scratch_.clear();
    frames_.push_back({Frame::Record, 0, nullptr, 0});
    State state = State::Start;
    for (;;) {
        SkipSpace();
        const char c = *p_;
        if (c == ')' && !AtEnd()) {
            if (state == State::NeedValue) {
                Fail(p_, "expected a parameter after ','");
            }
            ++p_;
            const Frame f = frames_.back();
            frames_.pop_back();
            const std::size_t n = scratch_.size() - f.start;
            if (f.kind == Frame::Typed) {
                if (n != 1) {
                    Fail(f.name, "a typed parameter holds exactly one value");
                }
                Value* pair = d_.arena.Alloc<Value>(2);
                pair[0] = Make(ValueKind::Keyword);
                pair[0].u_.chars = d_.OwnText(std::string_view(f.name, f.nameLength));
                pair[0].n_ = f.nameLength;
                pair[1] = scratch_.back();
                scratch_.pop_back();
                Value typed = Make(ValueKind::Typed);
                typed.u_.items = pair;
                scratch_.push_back(typed);
            } else {
                if (n > UINT32_MAX) {
                    Fail(p_, "too many parameters");
                }
                Value* block = nullptr;
                if (n > 0) {
                    block = d_.arena.Alloc<Value>(n);
                    std::memcpy(static_cast<void*>(block), scratch_.data() + f.start,
                                n * sizeof(Value));
                }
                scratch_.resize(f.start);
                if (f.kind == Frame::Record) {
                    count = std::uint32_t(n);
                    return block;
                }
                Value list = Make(ValueKind::List);
                list.u_.items = block;
                list.n_ = std::uint32_t(n);
                scratch_.push_back(list);
            }
            state = State::AfterValue;
            continue;
        }
        if (c == ',') {
            if (state != State::AfterValue) {
                Fail(p_, "expected a parameter before ','");
            }
            ++p_;
            state = State::NeedValue;
            continue;
        }
        if (AtEnd()) {
            throw EndOfFile{};
        }
        if (state == State::AfterValue) {
            Fail(p_, "expected ',' or ')', found " + Describe(p_, end_));
        }
        switch (c) {
        case '(':
            if (frames_.size() >= kMaxDepth) {
                Fail(p_, "parameters are nested too deeply");
            }
            ++p_;
            frames_.push_back({Frame::List, std::uint32_t(scratch_.size()), nullptr, 0});
            state = State::Start;
            continue;
        case '$':
            ++p_;
            scratch_.push_back(Make(ValueKind::Null));
            break;
        case '*':
            ++p_;
            scratch_.push_back(Make(ValueKind::Derived));
            break;
        case '#':
            scratch_.push_back(ParseReference());
            break;
        case '\'':
            scratch_.push_back(ParseString());
            break;
        case '"':
            scratch_.push_back(ParseBinary());
            break;
        case '.':
            scratch_.push_back(ParseEnum());
            break;
        default:
            if (IsDigit(c) || c == '+' || c == '-') {
                scratch_.push_back(ParseNumber());
            } else if (IsLetter(c) || c == '!') {
                const std::string_view name = Keyword(false);
                SkipSpace();
                if (*p_ != '(' || AtEnd()) {
                    if (AtEnd()) {
                        throw EndOfFile{};
                    }
                    Fail(p_, "expected '(' after the type name " + std::string(name));
                }
                if (frames_.size() >= kMaxDepth) {
                    Fail(p_, "parameters are nested too deeply");
                }
                ++p_;
                frames_.push_back({Frame::Typed, std::uint32_t(scratch_.size()), name.data(),
                                   std::uint32_t(name.size())});
                state = State::Start;
                continue;
            } else {
                Fail(p_, "unexpected " + Describe(p_, end_) + " in the parameters");
            }
        }
        state = State::AfterValue;
    }
}

// TYPE(parameters) of a record.
void Parser::ParsePart() {
    if (AtEnd()) {
        throw EndOfFile{};
    }
    const std::string_view name = Keyword(false);
    if (name.empty()) {
        Fail(p_, "expected an entity type name, found " + Describe(p_, end_));
    }
    Part part{TypeOf(name), 0, nullptr};
    Expect('(', "'(' after the entity type name");
    part.values = ParseParameters(part.count);
    parts_.push_back(part);
}

void Parser::ParseRecord(const char* start, std::uint64_t id, bool header) {
    parts_.clear();
    SkipSpace();
    if (*p_ == '(' && !AtEnd()) {
        ++p_; // a complex instance: partial records up to the closing ')'
        for (;;) {
            SkipSpace();
            if (*p_ == ')' && !AtEnd()) {
                ++p_;
                break;
            }
            ParsePart();
        }
        if (parts_.empty()) {
            Fail(start, "a complex instance names no entity type");
        }
    } else {
        ParsePart();
    }
    Expect(';', "';' at the end of the record");

    auto* instance = new (d_.arena.Alloc<Instance>(1)) Instance;
    instance->design_ = &design_;
    instance->id_ = id;
    instance->offset_ = std::uint64_t(start - begin_);
    instance->mark_ = 0;
    instance->first_ = parts_[0];
    instance->partCount_ = std::uint32_t(parts_.size());
    if (parts_.size() == 1) {
        instance->parts_ = &instance->first_;
    } else {
        Part* all = d_.arena.Alloc<Part>(parts_.size());
        std::memcpy(static_cast<void*>(all), parts_.data(), parts_.size() * sizeof(Part));
        instance->parts_ = all;
    }
    (header ? d_.header : d_.all).push_back(instance);
}

void Parser::ParseHeader() {
    for (;;) {
        SkipSpace();
        if (AtEnd()) {
            return;
        }
        const char* start = p_;
        try {
            const char* save = p_;
            const std::string_view keyword = Keyword(false);
            if (keyword.empty()) {
                Fail(p_, "expected a header entity or ENDSEC, found " + Describe(p_, end_));
            }
            if (EqualNoCase(keyword, "ENDSEC")) {
                Expect(';', "';' after ENDSEC");
                return;
            }
            p_ = save;
            ParseRecord(start, 0, true);
        } catch (const SyntaxError& e) {
            Report(e.at, e.message);
            Resync();
        } catch (const EndOfFile&) {
            Report(start, "the file ends inside the header entity that starts here");
            truncated_ = true;
            p_ = end_;
        }
    }
}

void Parser::ParseData() {
    for (;;) {
        SkipSpace();
        if (AtEnd()) {
            return;
        }
        const char* start = p_;
        std::uint64_t id = 0;
        try {
            if (*p_ == '#') {
                id = ParseInstanceNumber();
                Expect('=', "'=' after the instance number");
                ParseRecord(start, id, false);
                continue;
            }
            const std::string_view keyword = Keyword(false);
            if (EqualNoCase(keyword, "ENDSEC")) {
                Expect(';', "';' after ENDSEC");
                return;
            }
            Fail(start, "expected an instance (#n=...) or ENDSEC, found " + Describe(start, end_));
        } catch (const SyntaxError& e) {
            Report(e.at, id != 0 ? "#" + std::to_string(id) + ": " + e.message : e.message);
            Resync();
        } catch (const EndOfFile&) {
            Report(start, id != 0 ? "the file ends inside the record of #" + std::to_string(id)
                                  : "the file ends inside a record");
            truncated_ = true;
            p_ = end_;
        }
    }
}

// A section this reader does not use (ANCHOR, REFERENCE, SIGNATURE): up to
// its ENDSEC.
void Parser::SkipSection() {
    for (;;) {
        SkipSpace();
        if (AtEnd()) {
            return;
        }
        if (IsLetter(*p_)) {
            const std::string_view keyword = Keyword(false);
            if (EqualNoCase(keyword, "ENDSEC")) {
                SkipSpace();
                if (*p_ == ';') {
                    ++p_;
                }
                return;
            }
        } else if (*p_ == '\'') {
            try {
                ParseString();
            } catch (const EndOfFile&) {
                p_ = end_;
            }
        } else {
            ++p_;
        }
    }
}

void Parser::Run() {
    if (d_.size >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) {
        p_ += 3; // a byte-order mark some writers put first
    }
    SkipSpace();
    if (AtEnd()) {
        d_.status = Status::NotPart21;
        d_.diagnostics.push_back(
            {0, d_.size == 0 ? "the file is empty" : "the file holds no exchange structure"});
        return;
    }
    const char* magicAt = p_;
    if (!EqualNoCase(Keyword(true), "ISO-10303-21")) {
        d_.status = Status::NotPart21;
        d_.diagnostics.push_back(
            {d_.LineOf(std::size_t(magicAt - begin_)),
             "not an ISO 10303-21 file: it does not begin with ISO-10303-21;"});
        return;
    }
    SkipSpace();
    if (*p_ == ';') {
        ++p_;
    } else {
        Report(p_, "expected ';' after ISO-10303-21");
    }

    bool ended = false;
    while (!ended) {
        SkipSpace();
        if (AtEnd()) {
            break;
        }
        const char* at = p_;
        const std::string_view keyword = Keyword(true);
        try {
            if (EqualNoCase(keyword, "HEADER")) {
                Expect(';', "';' after HEADER");
                ParseHeader();
            } else if (EqualNoCase(keyword, "DATA")) {
                SkipSpace();
                if (*p_ == '(') {
                    ++p_;
                    std::uint32_t count = 0;
                    ParseParameters(count); // the section's name and schema
                }
                Expect(';', "';' after DATA");
                ParseData();
            } else if (EqualNoCase(keyword, "END-ISO-10303-21")) {
                SkipSpace();
                if (*p_ == ';') {
                    ++p_;
                } else {
                    Report(p_, "expected ';' after END-ISO-10303-21");
                }
                ended = true;
            } else if (EqualNoCase(keyword, "ANCHOR") || EqualNoCase(keyword, "REFERENCE") ||
                       EqualNoCase(keyword, "SIGNATURE")) {
                SkipSection();
            } else {
                Fail(at, keyword.empty() ? "expected a section, found " + Describe(at, end_)
                                         : "unknown section " + std::string(keyword));
            }
        } catch (const SyntaxError& e) {
            Report(e.at, e.message);
            Resync();
        } catch (const EndOfFile&) {
            p_ = end_;
        }
    }
    if (!ended && !truncated_) {
        Report(end_, "the file ends before END-ISO-10303-21");
    }
    truncated_ = truncated_ || !ended;

    for (const Instance* dropped : d_.BuildIndex()) {
        Report(begin_ + dropped->offset_,
               "#" + std::to_string(dropped->id_) + " is defined again: the first one is kept");
    }
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.offset < b.offset; });
    for (const Pending& p : pending_) {
        d_.diagnostics.push_back({d_.LineOf(p.offset), p.message});
    }
    if (errors_ > pending_.size()) {
        d_.diagnostics.push_back(
            {0, std::to_string(errors_ - pending_.size()) + " further errors"});
    }
    if (truncated_) {
        d_.status = Status::Truncated;
    } else if (errors_ > 0) {
        d_.status = Status::Malformed;
    }
    // Parsed: the design holds the file's values, not its bytes.
    (void)d_.LineOf(0);
    d_.text.reset();
}

} // namespace partcourier::p21
