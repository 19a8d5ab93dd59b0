/*
 * Turns the text of one field into its stored value. QvField::read deals with the "~" marks and
 * with the error that names the field, and leaves the value itself to the readValue of the field's
 * own type. Single values come straight from QvInput; lists go through QvMField::readValue, which
 * handles brackets and commas and calls readOne for one element at a time. A false return also
 * ends the read of the node that owns the field. createFieldInstance builds fields from the type
 * names in a node's declaration.
 */
#include "qvfile/QvFields.h"

#include "qvfile/QvInput.h"

namespace qv {

bool QvField::read(QvInput& in, const std::string& fieldName) {
    isDefault_ = false;
    int c;
    // A "~" in place of a value leaves the stored value untouched and flags the field as both
    // default and ignored.
    if (in.read(c) && c == '~') {
        isDefault_ = ignored_ = true;
        return true;
    }
    ignored_ = false;
    in.putBack(c);
    if (!readValue(in)) {
        in.post("Couldn't read value for field \"" + fieldName + "\"");
        return false;
    }
    // A "~" after the value flags the field ignored but not default: "width 3 ~" still stores 3.
    // At the end of the text c is kEof and putBack does nothing.
    if (in.read(c) && c == '~')
        ignored_ = true;
    else
        in.putBack(c);
    return true;
}

template <int N> bool QvSFFloats<N>::readValue(QvInput& in) {
    for (float& f : value)
        if (!in.readFloat(f))
            return false;
    return true;
}

// The template bodies are in this file, so a size used elsewhere needs its instantiation here or
// the program does not link.
template class QvSFFloats<1>;
template class QvSFFloats<2>;
template class QvSFFloats<3>;
template class QvSFFloats<4>;
template class QvSFFloats<16>;

bool QvSFLong::readValue(QvInput& in) {
    return in.readInt(value);
}

bool QvSFBool::readValue(QvInput& in) {
    int32_t n;
    // On a word such as TRUE, readInt fails without an error and without consuming a letter, so
    // readName below still gets the whole word.
    if (in.readInt(n)) {
        if (n != 0 && n != 1) {
            in.post("Illegal value for QvSFBool: " + std::to_string(n) + " (must be 0 or 1)");
            return false;
        }
        value = n == 1;
        return true;
    }
    std::string word;
    if (!in.readName(word))
        return false;
    if (word == "TRUE" || word == "FALSE") {
        value = word == "TRUE";
        return true;
    }
    in.post("Unknown value (\"" + word + "\") for QvSFBool (must be TRUE or FALSE)");
    return false;
}

bool QvSFString::readValue(QvInput& in) {
    return in.readString(value);
}

namespace {

bool Lookup(const QvEnumTable* table, const std::string& name, int32_t& v) {
    // A null table knows no names, so the lookup fails instead of dereferencing it.
    if (table)
        for (const auto& [n, x] : *table)
            if (n == name) {
                v = x;
                return true;
            }
    return false;
}

} // namespace

bool QvSFEnum::readValue(QvInput& in) {
    std::string word;
    if (!in.readName(word))
        return false;
    if (!Lookup(table, word, value)) {
        in.post("Unknown QvSFEnum enumeration value \"" + word + "\"");
        return false;
    }
    return true;
}

// Accepts one bare name or a bracketed list: with the cone's table, "(SIDES | BOTTOM)" gives 1 | 2
// = 3.
bool QvSFBitMask::readValue(QvInput& in) {
    value = 0;
    int c;
    std::string word;
    auto one = [&] {
        if (!in.readName(word))
            return false;
        // An empty word passes here so that "()" reads as 0; the unbracketed case below refuses
        // it.
        if (word.empty())
            return true;
        int32_t bit = 0;
        if (!Lookup(table, word, bit)) {
            in.post("Unknown QvSFBitMask bit mask value \"" + word + "\"");
            return false;
        }
        value |= bit;
        return true;
    };
    if (!in.read(c) || c != '(') {
        in.putBack(c);
        return one() && !word.empty();
    }
    for (;;) {
        if (!one())
            return false;
        if (!in.read(c)) {
            in.post("EOF reached before ')' in QvSFBitMask value");
            return false;
        }
        if (c == ')')
            return true;
        if (c != '|') {
            in.post(std::string("Expected '|' or ')', got '") + char(c) + "' in QvSFBitMask value");
            return false;
        }
    }
}

bool QvSFImage::readValue(QvInput& in) {
    pixels.clear();
    if (!in.readShort(width) || !in.readShort(height) || !in.readInt(components))
        return false;
    // readShort wraps to 16 bits, so a width of 40000 arrives as -25536 and is refused here.
    if (width < 0 || height < 0 || components < 0 || components > 4) {
        in.post("Image size " + std::to_string(width) + " x " + std::to_string(height) + " x " +
                std::to_string(components) + " is not an image");
        return false;
    }
    // Neither side exceeds 32767, so the product, at most 1073676289, fits even a 32-bit long.
    const long count = long(width) * long(height);
    for (long i = 0; i < count; ++i) {
        uint32_t p;
        if (!in.readUnsigned(p))
            return false;
        // One number holds a whole pixel, first component in the highest byte used: with 3
        // components 0xFF8000 is stored as 255, 128, 0.
        for (int k = components - 1; k >= 0; --k)
            pixels.push_back(uint8_t(p >> (8 * k)));
    }
    return true;
}

bool QvMField::readValue(QvInput& in) {
    int c;
    if (!in.read(c) || c != '[') {
        in.putBack(c);
        // readOne appends, so the old elements must go first. Without a bracket the list is
        // exactly one element.
        clear();
        return readOne(in);
    }
    clear();
    if (in.read(c) && c == ']')
        return true;
    in.putBack(c);
    for (int n = 1;; ++n) {
        // Reaching the end of the text right after an element is an error too, since the closing
        // bracket is still due.
        if (!readOne(in) || in.eof()) {
            in.post("Couldn't read value " + std::to_string(n) + " of field");
            return false;
        }
        if (!in.read(c)) {
            in.post("Couldn't read value " + std::to_string(n) + " of field");
            return false;
        }
        if (c == ']')
            return true;
        if (c != ',') {
            in.post(std::string("Expected ',' or ']' but got '") + char(c) +
                    "' while reading value " + std::to_string(n));
            return false;
        }
        // A comma before the closing bracket ends the list.
        if (in.read(c) && c == ']')
            return true;
        in.putBack(c);
    }
}

template <int N> bool QvMFFloats<N>::readOne(QvInput& in) {
    // The tuple is gathered locally, so one that breaks off halfway is not appended.
    std::array<float, N> v{};
    for (float& f : v)
        if (!in.readFloat(f))
            return false;
    values.push_back(v);
    return true;
}

template class QvMFFloats<1>;
template class QvMFFloats<2>;
template class QvMFFloats<3>;

bool QvMFLong::readOne(QvInput& in) {
    int32_t v;
    if (!in.readInt(v))
        return false;
    values.push_back(v);
    return true;
}

bool QvMFString::readOne(QvInput& in) {
    std::string v;
    if (!in.readString(v))
        return false;
    values.push_back(std::move(v));
    return true;
}

// Returns null for an unknown type name, which makes the declaration fail in readFieldTypes. The
// color types share the class of the three-float vectors.
std::unique_ptr<QvField> createFieldInstance(const std::string& t) {
    if (t == "SFBitMask")
        return std::make_unique<QvSFBitMask>();
    if (t == "SFBool")
        return std::make_unique<QvSFBool>();
    if (t == "SFColor" || t == "SFVec3f")
        return std::make_unique<QvSFVec3f>();
    if (t == "SFEnum")
        return std::make_unique<QvSFEnum>();
    if (t == "SFFloat")
        return std::make_unique<QvSFFloat>();
    if (t == "SFImage")
        return std::make_unique<QvSFImage>();
    if (t == "SFLong")
        return std::make_unique<QvSFLong>();
    if (t == "SFMatrix")
        return std::make_unique<QvSFMatrix>();
    if (t == "SFRotation")
        return std::make_unique<QvSFRotation>();
    if (t == "SFString")
        return std::make_unique<QvSFString>();
    if (t == "SFVec2f")
        return std::make_unique<QvSFVec2f>();
    if (t == "MFColor" || t == "MFVec3f")
        return std::make_unique<QvMFVec3f>();
    if (t == "MFFloat")
        return std::make_unique<QvMFFloat>();
    if (t == "MFLong")
        return std::make_unique<QvMFLong>();
    if (t == "MFString")
        return std::make_unique<QvMFString>();
    if (t == "MFVec2f")
        return std::make_unique<QvMFVec2f>();
    return nullptr;
}

} // namespace qv
