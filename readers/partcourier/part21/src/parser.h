#pragma once
// The lexer and parser of the exchange structure: one pass over the file's
// bytes into the records of a design.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "design_impl.h"

namespace partcourier::p21 {

class Parser {
public:
    explicit Parser(Design& design);
    // Reads d.text[0 .. d.size) (followed by a zero byte) into the design
    // and sets its status and diagnostics.
    void Run();

private:
    struct SyntaxError {
        const char* at;
        std::string message;
    };
    struct EndOfFile {};

    struct Frame {
        enum Kind : std::uint8_t { Record, List, Typed } kind;
        std::uint32_t start; // first of the frame's values on the scratch stack
        const char* name;    // type name of a typed value
        std::uint32_t nameLength;
    };

    static Value Make(ValueKind kind) {
        Value v;
        v.kind_ = kind;
        return v;
    }
    bool AtEnd() const { return p_ >= end_; }
    void SkipSpace();
    std::string_view Keyword(bool sectionChars);
    TypeId TypeOf(std::string_view name);
    TypeId LookUpType(std::string_view name);
    void Expect(char c, const char* what);
    [[noreturn]] void Fail(const char* at, std::string message);
    void Report(const char* at, std::string message);
    void Resync();

    void ParseHeader();
    void ParseData();
    void ParsePart();
    void ParseRecord(const char* start, std::uint64_t id, bool header);
    const Value* ParseParameters(std::uint32_t& count);
    Value ParseNumber();
    Value ParseReference();
    Value ParseString();
    Value ParseBinary();
    Value ParseEnum();
    std::uint64_t ParseInstanceNumber();
    void SkipSection();

    Design& design_;
    Design::Impl& d_;
    const char* begin_;
    const char* p_;
    const char* end_;
    std::vector<Value> scratch_;
    std::vector<Frame> frames_;
    std::vector<Part> parts_;
    std::string decoded_;
    struct TypeCacheEntry {
        const char* name;
        std::uint32_t length;
        TypeId type;
    };
    std::array<TypeCacheEntry, 256> typeCache_{};
    struct Pending {
        std::size_t offset;
        std::string message;
    };
    std::vector<Pending> pending_;
    std::size_t errors_ = 0;
    bool truncated_ = false;
};

} // namespace partcourier::p21
