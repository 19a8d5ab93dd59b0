#pragma once
// Field values of VRML 1.0 nodes and their text forms. A single value is
// read as its parts separated by white space; a multiple value is one value
// or a bracketed list separated by commas. "~" in place of a value keeps the
// default and marks the field ignored.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class QvInput;

// Value names of an enumerated or bit-mask field, in the order they were
// added.
using QvEnumTable = std::vector<std::pair<std::string, int32_t>>;

class QvField {
public:
    virtual ~QvField() = default;
    // The field's text after its name; false (with a read error) when it
    // does not hold a value of the field's type.
    bool read(QvInput& in, const std::string& fieldName);
    bool isDefault() const { return isDefault_; }
    bool isIgnored() const { return ignored_; }
    void setDefault(bool d) { isDefault_ = d; }

protected:
    virtual bool readValue(QvInput& in) = 0;

private:
    bool isDefault_ = true;
    bool ignored_ = false;
};

// N floats: SFFloat, SFVec2f, SFVec3f, SFColor, SFRotation, SFMatrix.
template <int N> class QvSFFloats : public QvField {
public:
    QvSFFloats() = default;
    template <class... F> explicit QvSFFloats(F... f) : value{float(f)...} {}
    std::array<float, N> value{};
    float operator[](int i) const { return value[size_t(i)]; }

protected:
    bool readValue(QvInput& in) override;
};

using QvSFFloat = QvSFFloats<1>;
using QvSFVec2f = QvSFFloats<2>;
using QvSFVec3f = QvSFFloats<3>;
using QvSFColor = QvSFFloats<3>;
using QvSFRotation = QvSFFloats<4>;
using QvSFMatrix = QvSFFloats<16>;

class QvSFLong : public QvField {
public:
    explicit QvSFLong(int32_t v = 0) : value(v) {}
    int32_t value;

protected:
    bool readValue(QvInput& in) override;
};

class QvSFBool : public QvField {
public:
    explicit QvSFBool(bool v = false) : value(v) {}
    bool value;

protected:
    bool readValue(QvInput& in) override;
};

class QvSFString : public QvField {
public:
    explicit QvSFString(std::string v = {}) : value(std::move(v)) {}
    std::string value;

protected:
    bool readValue(QvInput& in) override;
};

class QvSFEnum : public QvField {
public:
    QvSFEnum() = default;
    QvSFEnum(const QvEnumTable* t, int32_t v) : table(t), value(v) {}
    const QvEnumTable* table = nullptr;
    int32_t value = 0;

protected:
    bool readValue(QvInput& in) override;
};

class QvSFBitMask : public QvField {
public:
    QvSFBitMask() = default;
    QvSFBitMask(const QvEnumTable* t, int32_t v) : table(t), value(v) {}
    const QvEnumTable* table = nullptr;
    int32_t value = 0;

protected:
    bool readValue(QvInput& in) override;
};

// An inline image: width × height pixels of `components` bytes each, most
// significant first. The pixels are read one by one, so a size the file
// does not hold fails at its end instead of being allocated up front.
class QvSFImage : public QvField {
public:
    int16_t width = 0, height = 0;
    int32_t components = 0;
    std::vector<uint8_t> pixels;

protected:
    bool readValue(QvInput& in) override;
};

class QvMField : public QvField {
public:
    virtual size_t size() const = 0;

protected:
    bool readValue(QvInput& in) override;
    virtual void clear() = 0;
    // Reads the next value onto the end.
    virtual bool readOne(QvInput& in) = 0;
};

template <int N> class QvMFFloats : public QvMField {
public:
    QvMFFloats() = default;
    template <class... F> explicit QvMFFloats(F... f) : values{{float(f)...}} {}
    std::vector<std::array<float, N>> values;
    size_t size() const override { return values.size(); }

protected:
    void clear() override { values.clear(); }
    bool readOne(QvInput& in) override;
};

using QvMFFloat = QvMFFloats<1>;
using QvMFVec2f = QvMFFloats<2>;
using QvMFVec3f = QvMFFloats<3>;
using QvMFColor = QvMFFloats<3>;

class QvMFLong : public QvMField {
public:
    explicit QvMFLong(int32_t v = 0) : values{v} {}
    std::vector<int32_t> values;
    size_t size() const override { return values.size(); }

protected:
    void clear() override { values.clear(); }
    bool readOne(QvInput& in) override;
};

class QvMFString : public QvMField {
public:
    QvMFString() : values{std::string()} {}
    std::vector<std::string> values;
    size_t size() const override { return values.size(); }

protected:
    void clear() override { values.clear(); }
    bool readOne(QvInput& in) override;
};

// A field of the type a "fields" declaration names, or none for a type
// name that is not one of the eighteen.
std::unique_ptr<QvField> createFieldInstance(const std::string& typeName);

} // namespace qv
