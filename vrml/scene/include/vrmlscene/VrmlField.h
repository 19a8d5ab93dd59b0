#pragma once
// Field values of VRML97 nodes: one class per field type, rooted in
// VrmlField. Numeric multi-values share their scalar block on copy.
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <vector>

#include "vrmlscene/vrmlscene_export.h"

class VrmlNode;

enum VrmlFieldType {
    NO_FIELD = 0,
    SFBOOL,
    SFCOLOR,
    SFFLOAT,
    SFINT32,
    SFROTATION,
    SFTIME,
    SFVEC2F,
    SFVEC3F,
    SFIMAGE,
    SFSTRING,
    MFCOLOR,
    MFFLOAT,
    MFINT32,
    MFROTATION,
    MFSTRING,
    MFVEC2F,
    MFVEC3F,
    SFNODE,
    MFNODE
};

#define VRML_FIELD_CLASSES(X)                                                                      \
    X(SFBool)                                                                                      \
    X(SFColor)                                                                                     \
    X(SFFloat)                                                                                     \
    X(SFImage)                                                                                     \
    X(SFInt32)                                                                                     \
    X(SFNode)                                                                                      \
    X(SFRotation)                                                                                  \
    X(SFString)                                                                                    \
    X(SFTime)                                                                                      \
    X(SFVec2f)                                                                                     \
    X(SFVec3f)                                                                                     \
    X(MFColor)                                                                                     \
    X(MFFloat)                                                                                     \
    X(MFInt32)                                                                                     \
    X(MFNode)                                                                                      \
    X(MFRotation)                                                                                  \
    X(MFString)                                                                                    \
    X(MFVec2f)                                                                                     \
    X(MFVec3f)

#define VRML_FORWARD(T) class Vrml##T;
VRML_FIELD_CLASSES(VRML_FORWARD)
#undef VRML_FORWARD

class VRMLSCENE_EXPORT VrmlField {
public:
    VrmlField() = default;
    virtual ~VrmlField();
    virtual VrmlField* clone() const = 0;
    virtual std::ostream& print(std::ostream& os) const = 0;
    virtual VrmlFieldType fieldType() const;
#define VRML_DOWNCAST(T)                                                                           \
    virtual const Vrml##T* to##T() const {                                                         \
        return nullptr;                                                                            \
    }                                                                                              \
    virtual Vrml##T* to##T() {                                                                     \
        return nullptr;                                                                            \
    }
    VRML_FIELD_CLASSES(VRML_DOWNCAST)
#undef VRML_DOWNCAST

    const char* fieldTypeName() const;
    static VrmlFieldType fieldTypeFromName(const char* name);
    static const char* typeName(int type); // "<invalid field type>" outside 1..19

protected:
    VrmlField(const VrmlField&) = default;
    VrmlField& operator=(const VrmlField&) = default;
};

VRMLSCENE_EXPORT std::ostream& operator<<(std::ostream& os, const VrmlField& f);

#define VRML_OWN_CAST(T)                                                                           \
    const Vrml##T* to##T() const override {                                                        \
        return this;                                                                               \
    }                                                                                              \
    Vrml##T* to##T() override {                                                                    \
        return this;                                                                               \
    }                                                                                              \
    VrmlField* clone() const override {                                                            \
        return new Vrml##T(*this);                                                                 \
    }                                                                                              \
    VrmlFieldType fieldType() const override;                                                      \
    std::ostream& print(std::ostream& os) const override;

class VRMLSCENE_EXPORT VrmlSFBool : public VrmlField {
public:
    explicit VrmlSFBool(bool v = false) : v_(v) {}
    VRML_OWN_CAST(SFBool)
    bool get() const { return v_; }
    void set(bool v) { v_ = v; }

private:
    bool v_;
};

class VRMLSCENE_EXPORT VrmlSFFloat : public VrmlField {
public:
    explicit VrmlSFFloat(float v = 0) : v_(v) {}
    VRML_OWN_CAST(SFFloat)
    float get() const { return v_; }
    void set(float v) { v_ = v; }

private:
    float v_;
};

class VRMLSCENE_EXPORT VrmlSFInt32 : public VrmlField {
public:
    explicit VrmlSFInt32(std::int32_t v = 0) : v_(v) {}
    VRML_OWN_CAST(SFInt32)
    std::int32_t get() const { return v_; }
    void set(std::int32_t v) { v_ = v; }

private:
    std::int32_t v_;
};

class VRMLSCENE_EXPORT VrmlSFTime : public VrmlField {
public:
    explicit VrmlSFTime(double v = 0) : v_(v) {}
    VRML_OWN_CAST(SFTime)
    double get() const { return v_; }
    void set(double v) { v_ = v; }

private:
    double v_;
};

class VRMLSCENE_EXPORT VrmlSFColor : public VrmlField {
public:
    VrmlSFColor(float r = 0, float g = 0, float b = 0) : c_{r, g, b} {}
    VRML_OWN_CAST(SFColor)
    float r() const { return c_[0]; }
    float g() const { return c_[1]; }
    float b() const { return c_[2]; }
    const float* get() const { return c_; }
    void set(float r, float g, float b) { c_[0] = r, c_[1] = g, c_[2] = b; }
    void setHSV(float h, float s, float v);
    void getHSV(float& h, float& s, float& v) const;

private:
    float c_[3];
};

class VRMLSCENE_EXPORT VrmlSFRotation : public VrmlField {
public:
    VrmlSFRotation(float x = 0, float y = 0, float z = 1, float angle = 0) : r_{x, y, z, angle} {}
    VRML_OWN_CAST(SFRotation)
    float x() const { return r_[0]; }
    float y() const { return r_[1]; }
    float z() const { return r_[2]; }
    float r() const { return r_[3]; }
    const float* get() const { return r_; }
    void invert() { r_[3] = -r_[3]; }

private:
    float r_[4];
};

class VRMLSCENE_EXPORT VrmlSFVec2f : public VrmlField {
public:
    VrmlSFVec2f(float x = 0, float y = 0) : v_{x, y} {}
    VRML_OWN_CAST(SFVec2f)
    float x() const { return v_[0]; }
    float y() const { return v_[1]; }
    const float* get() const { return v_; }
    double dot(const VrmlSFVec2f& o) const;
    double length() const;
    void add(const VrmlSFVec2f& o);
    void subtract(const VrmlSFVec2f& o);
    void normalize();
    void multiply(float s);
    void divide(float s);

private:
    float v_[2];
};

class VRMLSCENE_EXPORT VrmlSFVec3f : public VrmlField {
public:
    VrmlSFVec3f(float x = 0, float y = 0, float z = 0) : v_{x, y, z} {}
    VRML_OWN_CAST(SFVec3f)
    float x() const { return v_[0]; }
    float y() const { return v_[1]; }
    float z() const { return v_[2]; }
    const float* get() const { return v_; }
    double dot(const VrmlSFVec3f& o) const;
    double length() const;
    void add(const VrmlSFVec3f& o);
    void subtract(const VrmlSFVec3f& o);
    void cross(const VrmlSFVec3f& o);
    void normalize();
    void multiply(float s);
    void divide(float s);

private:
    float v_[3];
};

class VRMLSCENE_EXPORT VrmlSFImage : public VrmlField {
public:
    // Takes the pixel array over (new[]'d, w x h x nc bytes) when given.
    VrmlSFImage(int w = 0, int h = 0, int nc = 0, unsigned char* pixels = nullptr);
    VrmlSFImage(const VrmlSFImage& o);
    VrmlSFImage& operator=(const VrmlSFImage& o);
    ~VrmlSFImage() override;
    VRML_OWN_CAST(SFImage)
    int width() const { return w_; }
    int height() const { return h_; }
    int nComponents() const { return nc_; }
    const unsigned char* pixels() const { return pixels_; }
    unsigned char* pixels() { return pixels_; }

private:
    int w_, h_, nc_;
    unsigned char* pixels_;
};

class VRMLSCENE_EXPORT VrmlSFString : public VrmlField {
public:
    explicit VrmlSFString(const char* s = nullptr);
    VrmlSFString(const VrmlSFString& o);
    VrmlSFString& operator=(const VrmlSFString& o);
    ~VrmlSFString() override;
    VRML_OWN_CAST(SFString)
    const char* get() const { return s_; }
    void set(const char* s);

private:
    char* s_ = nullptr;
};

class VRMLSCENE_EXPORT VrmlSFNode : public VrmlField {
public:
    explicit VrmlSFNode(VrmlNode* n = nullptr);
    VrmlSFNode(const VrmlSFNode& o);
    VrmlSFNode& operator=(const VrmlSFNode& o);
    ~VrmlSFNode() override;
    VRML_OWN_CAST(SFNode)
    VrmlNode* get() const { return n_; }
    void set(VrmlNode* n);

private:
    VrmlNode* n_ = nullptr;
};

// The shared scalar block of the numeric multi-values.
template <class T> struct VrmlFieldData {
    int refs = 1;
    int size = 0; // number of scalars
    T* data = nullptr;
    std::vector<T> storage; // what data points into
};

namespace vrmlscene::detail {
// Common part of the six numeric multi-value classes: PER scalars per element.
template <class T, int PER> class MFNumber : public VrmlField {
public:
    MFNumber() : d_(make(0, nullptr)) {}
    MFNumber(int n, const T* v) : d_(make(n < 0 ? 0 : n * PER, v)) {}
    // The scalars taken over (a reader's array, not copied); a last
    // element short of PER scalars is dropped.
    explicit MFNumber(std::vector<T>&& v) : d_(take(std::move(v))) {}
    MFNumber(const MFNumber& o) : VrmlField(o), d_(o.d_) { ++d_->refs; }
    MFNumber& operator=(const MFNumber& o) {
        if (d_ != o.d_) {
            drop();
            d_ = o.d_;
            ++d_->refs;
        }
        return *this;
    }
    ~MFNumber() override { drop(); }
    int size() const { return d_->size / PER; }
    const T* get() const { return d_->data; }
    // Elements of this value; the block may be shared.
    void set(int n, const T* v) {
        drop();
        d_ = make(n < 0 ? 0 : n * PER, v);
    }
    const VrmlFieldData<T>* block() const { return d_; }

private:
    static VrmlFieldData<T>* make(int scalars, const T* v) {
        auto* d = new VrmlFieldData<T>;
        d->size = scalars;
        if (v)
            d->storage.assign(v, v + scalars);
        else
            d->storage.resize(size_t(scalars));
        d->data = scalars ? d->storage.data() : nullptr;
        return d;
    }
    static VrmlFieldData<T>* take(std::vector<T>&& v) {
        v.resize(v.size() / PER * PER);
        // Much room left over is not kept: a copy of the exact size instead.
        if (v.capacity() > v.size() + v.size() / 4)
            return make(int(v.size()), v.data());
        auto* d = new VrmlFieldData<T>;
        d->size = int(v.size());
        d->storage = std::move(v);
        d->data = d->size ? d->storage.data() : nullptr;
        return d;
    }
    void drop() {
        if (--d_->refs == 0)
            delete d_;
        d_ = nullptr;
    }
    VrmlFieldData<T>* d_;
};
} // namespace vrmlscene::detail

#define VRML_MF_NUMBER(T, S, PER, ONE_ARGS, ONE_INIT)                                              \
    class VRMLSCENE_EXPORT Vrml##T : public vrmlscene::detail::MFNumber<S, PER> {                  \
    public:                                                                                        \
        Vrml##T() = default;                                                                       \
        explicit Vrml##T ONE_ARGS : MFNumber(1, ONE_INIT) {}                                       \
        Vrml##T(int n, const S* v) : MFNumber(n, v) {}                                             \
        explicit Vrml##T(std::vector<S>&& v) : MFNumber(std::move(v)) {}                           \
        VRML_OWN_CAST(T)                                                                           \
    };

VRML_MF_NUMBER(MFColor, float, 3, (float r, float g, float b),
               (std::initializer_list<float>{r, g, b}.begin()))
VRML_MF_NUMBER(MFFloat, float, 1, (float v), (&v))
VRML_MF_NUMBER(MFInt32, std::int32_t, 1, (std::int32_t v), (&v))
VRML_MF_NUMBER(MFRotation, float, 4, (float x, float y, float z, float a),
               (std::initializer_list<float>{x, y, z, a}.begin()))
VRML_MF_NUMBER(MFVec2f, float, 2, (float x, float y), (std::initializer_list<float>{x, y}.begin()))
VRML_MF_NUMBER(MFVec3f, float, 3, (float x, float y, float z),
               (std::initializer_list<float>{x, y, z}.begin()))
#undef VRML_MF_NUMBER

class VRMLSCENE_EXPORT VrmlMFString : public VrmlField {
public:
    VrmlMFString() = default;
    explicit VrmlMFString(const char* s);
    VrmlMFString(int n, const char* const* v);
    VrmlMFString(const VrmlMFString& o);
    VrmlMFString& operator=(const VrmlMFString& o);
    ~VrmlMFString() override;
    VRML_OWN_CAST(MFString)
    int size() const { return size_; }
    char** get() const { return v_; }
    const char* get(int i) const { return i >= 0 && i < size_ ? v_[i] : nullptr; }
    void set(int n, const char* const* v);

private:
    void clear();
    char** v_ = nullptr;
    int alloc_ = 0;
    int size_ = 0;
};

class VRMLSCENE_EXPORT VrmlMFNode : public VrmlField {
public:
    VrmlMFNode() = default;
    explicit VrmlMFNode(VrmlNode* n);
    VrmlMFNode(int n, VrmlNode* const* v);
    VrmlMFNode(const VrmlMFNode& o);
    VrmlMFNode& operator=(const VrmlMFNode& o);
    ~VrmlMFNode() override;
    VRML_OWN_CAST(MFNode)
    int size() const { return size_; }
    VrmlNode** get() const { return v_; }
    VrmlNode* operator[](int i) const { return i >= 0 && i < size_ ? v_[i] : nullptr; }
    bool exists(const VrmlNode* n) const;
    void addNode(VrmlNode* n);
    void removeNode(VrmlNode* n);
    int capacity() const { return alloc_; }
    // Replaces entry i (retaining the new node, releasing the old one).
    void replace(int i, VrmlNode* n);

private:
    void releaseAll();
    VrmlNode** v_ = nullptr;
    int alloc_ = 0;
    int size_ = 0;
};

#undef VRML_OWN_CAST

// Vector and matrix helpers; matrices are 4x4 doubles, row after row.
VRMLSCENE_EXPORT double VrmlVecLength(const float v[3]);
VRMLSCENE_EXPORT void VrmlVecDiff(float out[3], const float a[3], const float b[3]);
VRMLSCENE_EXPORT void VrmlVecCross(float out[3], const float a[3], const float b[3]);
VRMLSCENE_EXPORT void VrmlVecNormalize(float v[3]);
VRMLSCENE_EXPORT void VrmlMatIdentity(double m[4][4]);
VRMLSCENE_EXPORT void VrmlMatRotation(double m[4][4], float axisAngle[4]);
VRMLSCENE_EXPORT void VrmlMatScale(double m[4][4], const float s[3]);
VRMLSCENE_EXPORT void VrmlMatMultiply(double m[4][4], const double a[4][4]);
