#pragma once
#include "VcControlOnly.h"
// The value a dispatch member takes or gives: empty, a flag, a 16-bit or
// 32-bit integer, a real or a text. Conversions are those of an automation
// layer (numbers to numbers, numeric text to numbers), and texts hold
// numbers the same in every locale.
#include <cstdint>
#include <string>

#include "dravelin_control/dravelin_control_export.h"

class DRAVELIN_CONTROL_EXPORT DvVariant {
public:
    enum class Type { Empty, Bool, Short, Long, Double, String };

    DvVariant() = default;
    DvVariant(bool v) : type_(Type::Bool), long_(v ? 1 : 0) {}
    DvVariant(std::int16_t v) : type_(Type::Short), long_(v) {}
    DvVariant(std::int32_t v) : type_(Type::Long), long_(v) {}
    DvVariant(double v) : type_(Type::Double), double_(v) {}
    DvVariant(const char* v) : type_(Type::String), text_(v ? v : "") {}
    DvVariant(std::string v) : type_(Type::String), text_(std::move(v)) {}

    Type GetType() const { return type_; }
    bool IsEmpty() const { return type_ == Type::Empty; }

    // False when the value has no such form (a text that is not a number,
    // a number out of range).
    bool ToBool(bool* out) const;
    bool ToShort(std::int16_t* out) const;
    bool ToLong(std::int32_t* out) const;
    bool ToDouble(double* out) const;
    // Every value has a text.
    std::string ToString() const;
    // The value converted to the type of the member's signature letter
    // (b i l d s, any case); false when it cannot be.
    bool ConvertTo(char letter, DvVariant* out) const;

    bool operator==(const DvVariant& other) const;

private:
    Type type_ = Type::Empty;
    std::int32_t long_ = 0;
    double double_ = 0.0;
    std::string text_;
};
