#pragma once
// The dimension element (type 33) as its bytes lay it out, and the number
// texts its settings format. Unlike the other elements' coordinates, every
// 32-bit integer of this element is plain little-endian. Every field is read
// within the element: a count, offset or block that reaches past its end
// makes the element unusable, never a read beyond it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "dgnfile/DgnElement.h"
#include "dgnfile/DgnFile.h"

namespace cellplan::detail {

inline constexpr int kDgnDimensionType = 33;
inline constexpr size_t kDgnDimPointsAt = 136;
inline constexpr size_t kDgnDimPointSize = 20;

// Bits of the dimension flags word.
inline constexpr uint16_t kDimKeepLeadingZero = 1u << 3;
inline constexpr uint16_t kDimKeepTrailingZeros = 1u << 4;
inline constexpr uint16_t kDimSecondaryUnits = 1u << 5;
inline constexpr uint16_t kDimTolerance = 1u << 7;
inline constexpr uint16_t kDimLimits = 1u << 8;
inline constexpr uint16_t kDimUnitsDisplay = 1u << 11;
// Bits of the value format word.
inline constexpr uint16_t kFmtDegMinSec = 1u << 1;
inline constexpr uint16_t kFmtMasterSub = 1u << 5;
inline constexpr uint16_t kFmtLabels = 1u << 6;
inline constexpr uint16_t kFmtDash = 1u << 7;
inline constexpr uint16_t kFmtComma = 1u << 8;
inline constexpr uint16_t kFmtMarkDigit = 1u << 9;
inline constexpr uint16_t kFmtHalfMark = 1u << 10;
inline constexpr uint16_t kFmtNoLeadingPoint = 1u << 11;
// Bits of a point record's flags.
inline constexpr uint16_t kPointAssociated = 1u << 0;
inline constexpr uint16_t kPointRelative = 3u << 1;
inline constexpr uint16_t kPointReplaces = 1u << 8;
inline constexpr uint16_t kPointTolerancePair = 3u << 9;

// One 20-byte point record.
struct DgnDimPoint {
    size_t at = 0; // its first byte in the element
    int32_t x = 0, y = 0;
    uint8_t assocKind = 0;
    int32_t offset = 0;
    int16_t textOffset = -1;
    uint16_t flags = 0;
    // Its text (a second string after the first one's zero: a tolerance
    // pair's lower text); empty without one.
    bool hasText = false;
    std::string text, second;
};

// The working units of the value texts.
struct DgnDimUnits {
    double subUnits = 1.0; // per master unit
    std::string master, sub;
};

// What the element holds, decoded.
struct DgnDimRecord {
    double scale = 0.0; // the dimension scale of the value texts
    int type = 0;
    int textWidth = 0, textHeight = 0; // units of resolution
    int font = 0;
    int textColour = 0;
    bool alternateColour = false;
    uint8_t primaryCode = 0, secondaryCode = 0;
    uint16_t format = 0;
    int32_t geometry[9] = {};
    uint16_t flags = 0;
    int32_t orientation[4] = {};
    std::vector<DgnDimPoint> points;
    bool hasTolerance = false; // a tolerance block was found
    int32_t lowerTolerance = 0, upperTolerance = 0;
    bool hasUnits = false; // a units block was found
    uint32_t blockSubUnits = 0;
    char blockMaster[2] = {}, blockSub[2] = {};
    size_t textArea = 0;

    int Alignment() const { return (flags >> 12) & 3; }
    int Terminator() const { return (flags >> 14) & 3; }
    bool TextLocation() const { return (flags & (3u << 9)) != 0; }
};

enum class DgnDimDecode {
    Ok,
    TooShort,      // the fixed fields do not fit in the element
    PointsPastEnd, // the point records reach past the element's end
    BlocksPastEnd, // an optional block reaches past the element's end
};

// The element's fields, points and blocks; the record is usable only for Ok.
DgnDimDecode DgnDecodeDimension(const DgnElement& e, DgnDimRecord* out);
const char* DgnDimDecodeText(DgnDimDecode status);

// The start of the first optional block of the kind, or npos; for kind 0 the
// start of the text area, never npos (it may be the element's end).
size_t DgnDimBlock(const DgnElement& e, int kind);

// The value texts of one element: accuracy codes, units, rounding, zeros,
// the decimal comma, the marked last digit, fractions, degrees-minutes-
// seconds and the radius, diameter and degree marks. Numbers are written in
// the C form whatever the program's locale.
class DgnDimFormat {
public:
    DgnDimFormat(const DgnDimRecord& record, const DgnDimUnits& units);

    std::string FormatLengthValue(double value) const;
    std::string FormatMarkedValue(double value) const;
    void WriteDimNumber(std::string& text, double value, int code) const;
    double DimRoundingOffset(int code, double subUnits) const;
    void MarkLastDigit(std::string& text, double value, int decimals) const;
    static std::string FormatDegMinSec(double degrees, int decimals, bool pad, bool keepZeros);
    static std::string FormatFraction(double value, int denominator);
    static std::string ReduceFraction(int denominator, double fraction);
    static void TrimZeros(std::string& text);

    // The code in use: the secondary one with secondary units.
    int Code() const;
    // The decimals of a decimal code by the bit rule (the length writer's),
    // after the half-step shift when that applies; 0 for other codes.
    int BitRuleDecimals(int code) const;
    static bool IsDecimal(int code);
    static bool IsFraction(int code);
    static bool IsAngular(int type);
    static bool IsMarked(int type);

private:
    bool HalfStep() const { return (format_ & (3u << 9)) == (3u << 9); }
    int type_;
    uint16_t flags_, format_;
    uint8_t primary_, secondary_;
    DgnDimUnits units_;
};

// The elements of a file by the identifier their attribute data carry, built
// in one pass: the first element with an identifier is the one found.
class DgnElementIds {
public:
    // Every element of bytes that carries an identifier, by its place; what
    // the walk reads is given back behind it except [keepFrom, keepTo),
    // where the caller's own walk stands.
    void Build(const DgnBytes& bytes, size_t keepFrom = 0, size_t keepTo = 0);
    bool Built() const { return built_; }
    // The element whose identifier is id, false when none carries it (or
    // its bytes can no longer be read). Its bytes are read alone, into
    // scratch where they must be copied, and stay readable until scratch
    // changes: a lookup costs its element, however far from the walk.
    bool Find(int64_t id, DgnElement* out, std::vector<uint8_t>& scratch) const;

private:
    struct Place {
        size_t at;
        size_t size;
    };
    std::unordered_map<uint16_t, Place> ids_;
    const DgnBytes* bytes_ = nullptr;
    bool built_ = false;
};

// The identifier of the element: false when it carries none.
bool DgnElementId(const DgnElement& e, uint16_t* id);

} // namespace cellplan::detail
