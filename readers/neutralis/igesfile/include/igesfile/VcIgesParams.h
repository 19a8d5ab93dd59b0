#pragma once
// Free-format parameter records: the Global section and each entity's
// parameter data. A record is a list of parameters separated by the
// parameter delimiter and ended by the record delimiter; a parameter is
// empty (defaulted), an integer, a real (exponent E or D), or a Hollerith
// string nHtext whose n characters may hold either delimiter.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace neutralis::detail {

enum class IgesTokenKind : uint8_t { Empty, Integer, Real, String };

struct IgesToken {
    IgesTokenKind kind = IgesTokenKind::Empty;
    uint32_t offset = 0; // String: its characters in the record's text
    uint32_t length = 0;
    int64_t integer = 0; // Integer
    double real = 0.0;   // Real, and Integer as a double
};

struct IgesTokenised {
    bool ok = true;          // false: error says why, tokens hold what came before
    bool terminated = false; // the record delimiter was found
    size_t end = 0;          // just past the record delimiter, or the text's size
    std::string error;
};

// Splits text from its start into tokens, up to and including the first
// record delimiter outside a string; what follows it is not read.
IgesTokenised IgesTokenise(std::string_view text, char parameterDelimiter, char recordDelimiter,
                           std::vector<IgesToken>& tokens);

// Reads an integer ([+-]digits) or a real (digits with a point and/or an
// exponent E, e, D or d) the way the file writes them, in any locale.
// False for anything else, for a real that overflows a double, and for
// infinities and not-a-number texts.
bool IgesParseInteger(std::string_view text, int64_t& value);
bool IgesParseReal(std::string_view text, double& value);

// One entity's parameter record. Parameter 0 is the entity type number.
class VcIgesParams {
public:
    size_t Count() const { return tokens_.size(); }
    IgesTokenKind Kind(size_t k) const {
        return k < tokens_.size() ? tokens_[k].kind : IgesTokenKind::Empty;
    }
    const IgesToken& Token(size_t k) const { return tokens_[k]; }
    // The text of a String token (empty for other kinds or past the end).
    std::string_view String(size_t k) const;
    bool Terminated() const { return terminated_; }
    int EntityIndex() const { return entity_; }
    // Number of directory entries of the file, for checking pointers.
    int EntityCount() const { return entityCount_; }

    void Clear();

private:
    friend class VcIgesSections;
    std::string text_;
    std::vector<IgesToken> tokens_;
    bool terminated_ = false;
    int entity_ = -1;
    int entityCount_ = 0;
};

// Reads a record's parameters in order with checks. Past the end of the
// record every read gives the format's default (0, 0.0, an empty string, no
// pointer) and sets PastEnd; a parameter of the wrong kind or a pointer or
// count out of range gives the default too and sets the first Error, after
// which the caller should drop the entity.
class VcIgesParamCursor {
public:
    // Starts after the entity type number.
    explicit VcIgesParamCursor(const VcIgesParams& params, size_t start = 1)
        : params_(params), at_(start) {}

    int Int();
    double Real();
    std::string_view String();
    // A directory pointer: -1 for 0 (none), else the entity index it names
    // (its DE number 2i + 1). negated, when given, tells a negative pointer.
    int Pointer(bool* negated = nullptr);
    // A count of items of perItem parameters each that must still follow in
    // the record; 0 and an error when it is negative or more than is left.
    int Count(size_t perItem);
    void Skip(size_t n = 1) { at_ += n; }

    size_t Position() const { return at_; }
    size_t Remaining() const { return at_ < params_.Count() ? params_.Count() - at_ : 0; }
    bool Ok() const { return error_.empty(); }
    bool PastEnd() const { return pastEnd_; }
    const std::string& Error() const { return error_; }

private:
    const IgesToken* Next();
    void Fail(size_t k, const char* what);

    const VcIgesParams& params_;
    size_t at_;
    bool pastEnd_ = false;
    std::string error_;
};

} // namespace neutralis::detail
