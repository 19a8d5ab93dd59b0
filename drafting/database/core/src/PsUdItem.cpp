/*
 * Holds one value as a byte, short, long, double or C string, with the type telling which member
 * of the value field is in use. Text items own their buffer: a copy allocates its own and Release
 * frees it. Type and value must change together, because freeing, copying and comparing all go by
 * the type.
 */
#include "pnstore/PnDbTypes.h"

#include <cstring>

PsUdItem::PsUdItem() {
    std::memset(&value, 0, sizeof value);
}

PsUdItem::PsUdItem(const PsUdItem& other) {
    std::memset(&value, 0, sizeof value);
    CopyFrom(other);
}

PsUdItem& PsUdItem::operator=(const PsUdItem& other) {
    if (this != &other) {
        // The old buffer has to go first: Release reads the old type to decide on the delete, and
        // CopyFrom overwrites both type and pointer.
        Release();
        CopyFrom(other);
    }
    return *this;
}

PsUdItem::~PsUdItem() {
    Release();
}

void PsUdItem::Release() {
    if (IsString())
        delete[] value.str;
    std::memset(&value, 0, sizeof value);
}

// Frees nothing, so it may run only on a fresh or released item.
void PsUdItem::CopyFrom(const PsUdItem& other) {
    type = other.type;
    if (other.IsString()) {
        value.str = nullptr;
        if (other.value.str) {
            const std::size_t n = std::strlen(other.value.str);
            value.str = new char[n + 1];
            std::memcpy(value.str, other.value.str, n + 1);
        }
    } else {
        value = other.value;
    }
}

PsUdItem* PsUdItem::MakeString(std::int16_t type, const std::string& text) {
    auto* item = new PsUdItem;
    item->type = type == kAppName ? kAppName : kString;
    // Longer text is cut to kMaxString characters; the extra byte holds the terminator that
    // CopyFrom's strlen needs.
    const std::size_t n = text.size() < kMaxString ? text.size() : kMaxString;
    item->value.str = new char[n + 1];
    std::memcpy(item->value.str, text.data(), n);
    item->value.str[n] = '\0';
    return item;
}

PsUdItem* PsUdItem::MakeByte(unsigned char v) {
    auto* item = new PsUdItem;
    item->type = kByte;
    item->value.b = v;
    return item;
}

PsUdItem* PsUdItem::MakeShort(std::int16_t v) {
    auto* item = new PsUdItem;
    item->type = kShort;
    item->value.s = v;
    return item;
}

PsUdItem* PsUdItem::MakeLong(std::int32_t v) {
    auto* item = new PsUdItem;
    item->type = kLong;
    item->value.l = v;
    return item;
}

PsUdItem* PsUdItem::MakeDouble(double v) {
    auto* item = new PsUdItem;
    item->type = kDouble;
    item->value.d = v;
    return item;
}

bool PsUdItem::operator==(const PsUdItem& other) const {
    if (type != other.type)
        return false;
    switch (type) {
    case kString:
    case kAppName:
        return Text() == other.Text();
    case kByte:
        return value.b == other.value.b;
    case kShort:
        return value.s == other.value.s;
    case kLong:
        return value.l == other.value.l;
    case kDouble:
        return value.d == other.value.d;
    default:
        // Items of the same type with no case above count as equal without a look at the value.
        return true;
    }
}
