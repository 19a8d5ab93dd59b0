#pragma once
#include "PnCoreLayer.h"
// Shared small types of the drafting database: the status of serialisation
// and file operations, and the per-application user data items.
#include <cstdint>
#include <string>

#include "pnstore/PnListTemplate.h"
#include "pnstore/pnstore_export.h"

namespace Pelor {
// The result of every serialisation and file operation: 1 success, 0 failure.
enum ErrorStatus : std::int16_t { eFailed = 0, eOk = 1 };
} // namespace Pelor

// One item of user data. Strings (types 0 and 5) are owned copies with a
// terminator; an item of an unknown type carries its type only.
struct PNSTORE_EXPORT PsUdItem {
    enum Type : std::int16_t {
        kString = 0,
        kByte = 1,
        kShort = 2,
        kLong = 3,
        kDouble = 4,
        kAppName = 5,
    };
    // Longest string the stored forms hold (a u16 length).
    static constexpr std::size_t kMaxString = 0xFFFF;

    std::int16_t type = kByte;
    union {
        unsigned char b;
        std::int16_t s;
        std::int32_t l;
        double d;
        char* str;
    } value;

    // A byte of 0; every byte of the value is cleared.
    PsUdItem();
    PsUdItem(const PsUdItem& other);
    PsUdItem& operator=(const PsUdItem& other);
    ~PsUdItem();

    static PsUdItem* MakeString(std::int16_t type, const std::string& text);
    static PsUdItem* MakeAppName(const std::string& app) { return MakeString(kAppName, app); }
    static PsUdItem* MakeByte(unsigned char v);
    static PsUdItem* MakeShort(std::int16_t v);
    static PsUdItem* MakeLong(std::int32_t v);
    static PsUdItem* MakeDouble(double v);

    bool IsString() const { return type == kString || type == kAppName; }
    // The string of a type 0 or 5 item, else empty.
    std::string Text() const { return IsString() && value.str ? value.str : ""; }
    // Same type and value (strings by content).
    bool operator==(const PsUdItem& other) const;

private:
    void Release();
    void CopyFrom(const PsUdItem& other);
};

// A user data list: groups, each an application name item (type 5) and the
// items after it up to the next one. The list owns its items.
using PnUdList = PnListTemplate<PsUdItem*>;
