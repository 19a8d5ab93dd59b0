#include "part21/writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "part21/part21.h"
#include "text.h"

namespace partcourier::p21 {

namespace {

constexpr std::size_t kSpillSize = std::size_t(1) << 20;

// Shortest round-trip digits, reshaped into the real of the format: the
// mantissa always has a decimal point and the exponent letter is E.
std::size_t FormatRealTo(double value, char* buf) {
    char digits[40];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    const std::size_t n = std::size_t(r.ptr - digits);
    const char* e = static_cast<const char*>(std::memchr(digits, 'e', n));
    const std::size_t mantissa = e != nullptr ? std::size_t(e - digits) : n;
    std::size_t k = 0;
    std::memcpy(buf, digits, mantissa);
    k = mantissa;
    if (std::memchr(digits, '.', mantissa) == nullptr) {
        buf[k++] = '.';
    }
    if (e != nullptr) {
        buf[k++] = 'E';
        const std::size_t rest = n - mantissa - 1;
        std::memcpy(buf + k, e + 1, rest);
        k += rest;
    }
    return k;
}

std::string Upper(std::string_view name) {
    std::string s(name);
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - ('a' - 'A'));
        }
    }
    return s;
}

} // namespace

Writer::Writer(std::string& out) : out_(out) {}

Writer::Writer(std::FILE* file) : out_(own_), file_(file) {}

Writer::~Writer() {
    Flush();
}

bool Writer::Flush() {
    if (file_ != nullptr && !own_.empty()) {
        if (std::fwrite(own_.data(), 1, own_.size(), file_) != own_.size()) {
            ok_ = false;
        }
        own_.clear();
        if (std::fflush(file_) != 0) {
            ok_ = false;
        }
    }
    return ok_;
}

void Writer::Spill() {
    if (file_ != nullptr && own_.size() >= kSpillSize) {
        if (std::fwrite(own_.data(), 1, own_.size(), file_) != own_.size()) {
            ok_ = false;
        }
        own_.clear();
    }
}

std::string Writer::FormatReal(double value) {
    char buf[48];
    return std::string(buf, FormatRealTo(value, buf));
}

std::string Writer::QuoteString(std::string_view utf8) {
    std::string s = "'";
    EncodeString(utf8, s);
    s += '\'';
    return s;
}

void Writer::Separate() {
    if (!needComma_.empty()) {
        if (needComma_.back()) {
            out_ += ',';
        }
        needComma_.back() = true;
    }
}

void Writer::Open(char c) {
    out_ += c;
    needComma_.push_back(false);
}

void Writer::Close(char c) {
    out_ += c;
    if (!needComma_.empty()) {
        needComma_.pop_back();
    }
}

void Writer::BeginFile() {
    Line("ISO-10303-21;");
}

void Writer::BeginHeader() {
    Line("HEADER;");
}

void Writer::BeginData() {
    Line("DATA;");
}

void Writer::EndSection() {
    Line("ENDSEC;");
}

void Writer::EndFile() {
    Line("END-ISO-10303-21;");
}

void Writer::Line(std::string_view text) {
    out_ += text;
    out_ += '\n';
    Spill();
}

void Writer::BeginRecord(std::uint64_t number, std::string_view type) {
    needComma_.clear();
    out_ += '#';
    out_ += std::to_string(number);
    out_ += '=';
    out_ += type;
    Open('(');
}

void Writer::BeginHeaderRecord(std::string_view type) {
    needComma_.clear();
    out_ += type;
    Open('(');
}

void Writer::EndRecord() {
    Close(')');
    Line(";");
}

void Writer::BeginComplex(std::uint64_t number) {
    needComma_.clear();
    out_ += '#';
    out_ += std::to_string(number);
    out_ += "=(";
}

void Writer::BeginPart(std::string_view type) {
    out_ += type;
    Open('(');
}

void Writer::EndPart() {
    Close(')');
}

void Writer::EndComplex() {
    Line(");");
}

void Writer::Null() {
    Separate();
    out_ += '$';
}

void Writer::Derived() {
    Separate();
    out_ += '*';
}

void Writer::Int(std::int64_t value) {
    Separate();
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, r.ptr);
}

void Writer::Real(double value) {
    if (!std::isfinite(value)) {
        ++nonFinite_;
        Null();
        return;
    }
    Separate();
    char buf[48];
    out_.append(buf, FormatRealTo(value, buf));
}

void Writer::Reals(const double* values, std::size_t count) {
    BeginList();
    for (std::size_t i = 0; i < count; ++i) {
        Real(values[i]);
    }
    EndList();
}

void Writer::String(std::string_view utf8) {
    Separate();
    out_ += '\'';
    EncodeString(utf8, out_);
    out_ += '\'';
}

void Writer::Enum(std::string_view name) {
    Separate();
    out_ += '.';
    out_ += name;
    out_ += '.';
}

void Writer::Bool(bool value) {
    Enum(value ? "T" : "F");
}

void Writer::Ref(std::uint64_t number) {
    Separate();
    out_ += '#';
    out_ += std::to_string(number);
}

void Writer::Binary(std::string_view hexText) {
    Separate();
    out_ += '"';
    out_ += hexText;
    out_ += '"';
}

void Writer::BeginList() {
    Separate();
    Open('(');
}

void Writer::EndList() {
    Close(')');
}

void Writer::BeginTyped(std::string_view type) {
    Separate();
    out_ += type;
    Open('(');
}

void Writer::EndTyped() {
    Close(')');
}

void Writer::Write(const Value& value) {
    switch (value.Kind()) {
    case ValueKind::Missing:
    case ValueKind::Null:
    case ValueKind::Keyword:
        Null();
        break;
    case ValueKind::Derived:
        Derived();
        break;
    case ValueKind::Integer:
        Int(value.Int());
        break;
    case ValueKind::Real:
        Real(value.Real());
        break;
    case ValueKind::String:
        String(value.String());
        break;
    case ValueKind::Binary:
        Binary(value.Binary());
        break;
    case ValueKind::Enum:
        Enum(value.Enum());
        break;
    case ValueKind::Ref:
        Ref(value.Ref());
        break;
    case ValueKind::List:
        BeginList();
        for (const Value& item : value.Items()) {
            Write(item);
        }
        EndList();
        break;
    case ValueKind::Typed:
        BeginTyped(value.TypeName());
        Write(value.Inner());
        EndTyped();
        break;
    }
}

void WriteDesign(const Design& design, Writer& writer) {
    writer.BeginFile();
    writer.BeginHeader();
    for (const Instance* h : design.Header()) {
        writer.BeginHeaderRecord(Upper(h->TypeName()));
        for (const Part& part : h->Parts()) {
            for (std::uint32_t i = 0; i < part.count; ++i) {
                writer.Write(part.values[i]);
            }
        }
        writer.EndRecord();
    }
    writer.EndSection();
    writer.BeginData();
    for (const Instance* instance : design.Instances()) {
        const std::span<const Part> parts = instance->Parts();
        if (parts.size() == 1) {
            writer.BeginRecord(instance->Id(), Upper(design.TypeName(parts[0].type)));
            for (std::uint32_t i = 0; i < parts[0].count; ++i) {
                writer.Write(parts[0].values[i]);
            }
            writer.EndRecord();
            continue;
        }
        writer.BeginComplex(instance->Id());
        for (const Part& part : parts) {
            writer.BeginPart(Upper(design.TypeName(part.type)));
            for (std::uint32_t i = 0; i < part.count; ++i) {
                writer.Write(part.values[i]);
            }
            writer.EndPart();
        }
        writer.EndComplex();
    }
    writer.EndSection();
    writer.EndFile();
}

bool WriteDesignFile(const Design& design, const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok;
    {
        Writer writer(file);
        WriteDesign(design, writer);
        ok = writer.Flush();
    }
    return std::fclose(file) == 0 && ok;
}

} // namespace partcourier::p21
