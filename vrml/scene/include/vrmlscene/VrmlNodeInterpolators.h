#pragma once
// The six interpolators: a set_fraction event becomes a value_changed event
// by piecewise interpolation over the key list.
#include "vrmlscene/VrmlNodeSensors.h"

// The shared part: the key field, the set_fraction eventIn and the key
// search. A class gives the value for a fraction.
class VRMLSCENE_EXPORT VrmlNodeInterpolator : public VrmlNodeChild,
                                              public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeInterpolator(VrmlScene* scene) : VrmlNodeChild(scene) {}
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    const VrmlField* fieldValue(const char* name) const override;
    // The interval of key holding f: its index with t the position in it;
    // BEFORE_FIRST, AFTER_LAST, or NO_INTERVAL when no interval holds f.
    enum { BEFORE_FIRST = -1, AFTER_LAST = -2, NO_INTERVAL = -3 };
    static int findKey(const VrmlMFFloat& key, float f, float& t);

protected:
    // Computes value_changed for fraction f; false keeps the previous value.
    virtual bool interpolate(float f) = 0;
    virtual const VrmlField& value() const = 0;
    virtual VrmlField& keyValueField() = 0;
    static VrmlNodeType* defineType(VrmlNodeType* t, int keyValueType, int valueType);
    auto slots() const {
        auto* m = const_cast<VrmlNodeInterpolator*>(this);
        return vrmlscene::detail::FieldSlots<2>{
            {{"key", &m->key_}, {"keyValue", &m->keyValueField()}}};
    }
    std::ostream& printSlots(std::ostream& os, int indent) const;
    void setSlot(const char* name, const VrmlField& v);
    VrmlMFFloat key_;
};

#define VRML_INTERPOLATOR_MEMBERS(T)                                                               \
    explicit VrmlNode##T(VrmlScene* scene = nullptr) : VrmlNodeInterpolator(scene) {}              \
    static VrmlNodeType* defineType(VrmlNodeType* t = nullptr);                                    \
    VrmlNodeType* nodeType() const override;                                                       \
    VrmlNode* duplicate() const override;                                                          \
    std::ostream& printFields(std::ostream& os, int indent) const override;                        \
    void setField(const char* fieldName, const VrmlField& fieldValue) override;                    \
                                                                                                   \
protected:                                                                                         \
    bool interpolate(float f) override;                                                            \
    const VrmlField& value() const override {                                                      \
        return value_;                                                                             \
    }                                                                                              \
    VrmlField& keyValueField() override {                                                          \
        return keyValue_;                                                                          \
    }                                                                                              \
                                                                                                   \
public:

// An interpolator that shows its key and keyValue lists: keyValue a list
// of KV, the value a V made from the arguments that follow.
#define VRML_INTERPOLATOR_CLASS(T, KV, V, ...)                                                     \
    class VRMLSCENE_EXPORT VrmlNode##T : public VrmlNodeInterpolator {                             \
    public:                                                                                        \
        VRML_INTERPOLATOR_MEMBERS(T)                                                               \
        VrmlNode##T* to##T() const override { return const_cast<VrmlNode##T*>(this); }             \
        virtual const VrmlMFFloat& key() { return key_; }                                          \
        virtual const KV& keyValue() { return keyValue_; }                                         \
                                                                                                   \
    private:                                                                                       \
        KV keyValue_;                                                                              \
        V value_{__VA_ARGS__};                                                                     \
    };

VRML_INTERPOLATOR_CLASS(ScalarInterpolator, VrmlMFFloat, VrmlSFFloat, 0)

VRML_INTERPOLATOR_CLASS(PositionInterpolator, VrmlMFVec3f, VrmlSFVec3f)

VRML_INTERPOLATOR_CLASS(OrientationInterpolator, VrmlMFRotation, VrmlSFRotation)

// Normal and coordinate interpolators: each key holds a group of vectors.
class VRMLSCENE_EXPORT VrmlNodeVectorGroupInterpolator : public VrmlNodeInterpolator {
public:
    explicit VrmlNodeVectorGroupInterpolator(VrmlScene* scene) : VrmlNodeInterpolator(scene) {}
    std::ostream& printFields(std::ostream& os, int indent) const override;
    void setField(const char* fieldName, const VrmlField& fieldValue) override;

protected:
    bool interpolate(float f) override;
    const VrmlField& value() const override { return value_; }
    VrmlField& keyValueField() override { return keyValue_; }
    // The vector between a and b at t.
    virtual void blend(const float* a, const float* b, float t, float* out) const = 0;
    VrmlMFVec3f keyValue_;
    VrmlMFVec3f value_;
};

// A vector group interpolator with its own blend.
#define VRML_VECTOR_GROUP_INTERPOLATOR(T)                                                          \
    class VRMLSCENE_EXPORT VrmlNode##T : public VrmlNodeVectorGroupInterpolator {                  \
    public:                                                                                        \
        explicit VrmlNode##T(VrmlScene* scene = nullptr)                                           \
            : VrmlNodeVectorGroupInterpolator(scene) {}                                            \
        static VrmlNodeType* defineType(VrmlNodeType* t = nullptr);                                \
        VrmlNodeType* nodeType() const override;                                                   \
        VrmlNode* duplicate() const override;                                                      \
                                                                                                   \
    protected:                                                                                     \
        void blend(const float* a, const float* b, float t, float* out) const override;            \
    };

VRML_VECTOR_GROUP_INTERPOLATOR(NormalInterpolator)

VRML_VECTOR_GROUP_INTERPOLATOR(CoordinateInterpolator)

class VRMLSCENE_EXPORT VrmlNodeColorInterpolator : public VrmlNodeInterpolator {
public:
    VRML_INTERPOLATOR_MEMBERS(ColorInterpolator)

private:
    VrmlMFColor keyValue_;
    VrmlSFColor value_{1, 1, 1};
};

#undef VRML_INTERPOLATOR_CLASS
#undef VRML_VECTOR_GROUP_INTERPOLATOR
#undef VRML_INTERPOLATOR_MEMBERS
