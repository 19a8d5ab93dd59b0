// The interpolator nodes.
#include "vrmlscene/VrmlNodeInterpolators.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "NodeClasses.h"

using namespace vrmlscene::detail;

namespace {

VrmlNode* CreateScalar(VrmlScene* s) {
    return new VrmlNodeScalarInterpolator(s);
}
VrmlNode* CreatePosition(VrmlScene* s) {
    return new VrmlNodePositionInterpolator(s);
}
VrmlNode* CreateOrientation(VrmlScene* s) {
    return new VrmlNodeOrientationInterpolator(s);
}
VrmlNode* CreateNormal(VrmlScene* s) {
    return new VrmlNodeNormalInterpolator(s);
}
VrmlNode* CreateCoordinate(VrmlScene* s) {
    return new VrmlNodeCoordinateInterpolator(s);
}
VrmlNode* CreateColor(VrmlScene* s) {
    return new VrmlNodeColorInterpolator(s);
}

// The values i and i + 1 (or i alone at the ends) of a key search, when the
// key value list holds them.
struct Span {
    int a = -1, b = -1;
    float t = 0;
    bool ok() const { return a >= 0; }
};
Span FindSpan(const VrmlMFFloat& key, int values, float f) {
    Span s;
    int i = VrmlNodeInterpolator::findKey(key, f, s.t);
    if (i == VrmlNodeInterpolator::NO_INTERVAL)
        return s;
    if (i == VrmlNodeInterpolator::BEFORE_FIRST)
        s.a = s.b = 0, s.t = 0;
    else if (i == VrmlNodeInterpolator::AFTER_LAST)
        s.a = s.b = key.size() - 1, s.t = 0;
    else
        s.a = i, s.b = i + 1;
    // Fewer values than keys: the keys without a value are not reached.
    if (s.b >= values)
        s.a = s.b = -1;
    return s;
}

constexpr double kTwoPi = 2 * std::numbers::pi;

} // namespace

// ---------------------------------------------------------------- shared part

int VrmlNodeInterpolator::findKey(const VrmlMFFloat& key, float f, float& t) {
    const int n = key.size();
    const float* k = key.get();
    t = 0;
    if (n == 0)
        return NO_INTERVAL;
    if (n == 1)
        return BEFORE_FIRST; // a single key: its value for every fraction
    if (f < k[0])
        return BEFORE_FIRST;
    if (f > k[n - 1])
        return AFTER_LAST;
    for (int i = 0; i + 1 < n; ++i)
        if (k[i] <= f && f <= k[i + 1]) {
            float d = k[i + 1] - k[i];
            // An interval of length 0 gives its later value.
            t = d > 0 ? (f - k[i]) / d : 1.0f;
            return i;
        }
    return NO_INTERVAL;
}

VrmlNodeType* VrmlNodeInterpolator::defineType(VrmlNodeType* t, int keyValueType, int valueType) {
    VrmlNodeChild::defineType(t);
    t->addEventIn("set_fraction", SFFLOAT);
    t->addExposedField("key", MFFLOAT);
    t->addExposedField("keyValue", keyValueType);
    t->addEventOut("value_changed", valueType);
    return t;
}

void VrmlNodeInterpolator::eventIn(double ts, const char* eventName, const VrmlField* value) {
    if (std::strcmp(eventName, "set_fraction") != 0) {
        VrmlNode::eventIn(ts, eventName, value);
        clearModified();
        return;
    }
    const VrmlSFFloat* f = value ? value->toSFFloat() : nullptr;
    if (!f) {
        theVrmlServices->reportError("Invalid type for %s eventIn %s (expected SFFloat).\n",
                                     nodeType()->getName(), eventName);
        return;
    }
    interpolate(f->get());
    eventOut(ts, "value_changed", this->value());
}

const VrmlField* VrmlNodeInterpolator::fieldValue(const char* name) const {
    if (const VrmlField* f = FindSlot(slots(), name))
        return f;
    return Pick(name, "value_changed", value());
}

// key when it has entries, keyValue when it holds a whole value: both
// empty by default.
std::ostream& VrmlNodeInterpolator::printSlots(std::ostream& os, int indent) const {
    for (const FieldSlot& s : slots()) {
        bool empty = true;
        switch (s.value->fieldType()) {
        case MFFLOAT:
            empty = s.value->toMFFloat()->size() == 0;
            break;
        case MFVEC3F:
            empty = s.value->toMFVec3f()->size() == 0;
            break;
        case MFROTATION:
            empty = s.value->toMFRotation()->size() == 0;
            break;
        case MFCOLOR:
            empty = s.value->toMFColor()->size() == 0;
            break;
        default:
            break;
        }
        if (!empty)
            printField(os, indent + 4, s.name, *s.value);
    }
    return os;
}

void VrmlNodeInterpolator::setSlot(const char* name, const VrmlField& v) {
    if (!SetSlot(this, slots(), name, v))
        VrmlNode::setField(name, v);
}

#define VRML_INTERPOLATOR_OPS(T, CREATE, KV, V)                                                    \
    VrmlNodeType* VrmlNode##T::defineType(VrmlNodeType* t) {                                       \
        static VrmlNodeType* st = nullptr;                                                         \
        if (VrmlNodeType* done = StartType(st, t, #T, CREATE))                                     \
            return done;                                                                           \
        return VrmlNodeInterpolator::defineType(t, KV, V);                                         \
    }                                                                                              \
    VRML_NODE_TYPE_OPS(T)
#define VRML_INTERPOLATOR_IO(T)                                                                    \
    std::ostream& VrmlNode##T::printFields(std::ostream& os, int indent) const {                   \
        return printSlots(os, indent);                                                             \
    }                                                                                              \
    void VrmlNode##T::setField(const char* name, const VrmlField& v) {                             \
        setSlot(name, v);                                                                          \
    }

VRML_INTERPOLATOR_OPS(ScalarInterpolator, CreateScalar, MFFLOAT, SFFLOAT)
VRML_INTERPOLATOR_IO(ScalarInterpolator)
VRML_INTERPOLATOR_OPS(PositionInterpolator, CreatePosition, MFVEC3F, SFVEC3F)
VRML_INTERPOLATOR_IO(PositionInterpolator)
VRML_INTERPOLATOR_OPS(OrientationInterpolator, CreateOrientation, MFROTATION, SFROTATION)
VRML_INTERPOLATOR_IO(OrientationInterpolator)
VRML_INTERPOLATOR_OPS(ColorInterpolator, CreateColor, MFCOLOR, SFCOLOR)
VRML_INTERPOLATOR_IO(ColorInterpolator)
VRML_INTERPOLATOR_OPS(NormalInterpolator, CreateNormal, MFVEC3F, MFVEC3F)
VRML_INTERPOLATOR_OPS(CoordinateInterpolator, CreateCoordinate, MFVEC3F, MFVEC3F)

std::ostream& VrmlNodeVectorGroupInterpolator::printFields(std::ostream& os, int indent) const {
    return printSlots(os, indent);
}
void VrmlNodeVectorGroupInterpolator::setField(const char* name, const VrmlField& v) {
    setSlot(name, v);
}

// ---------------------------------------------------------------- the rules

bool VrmlNodeScalarInterpolator::interpolate(float f) {
    Span s = FindSpan(key_, keyValue_.size(), f);
    if (!s.ok())
        return false;
    const float* v = keyValue_.get();
    value_.set(v[s.a] + s.t * (v[s.b] - v[s.a]));
    return true;
}

bool VrmlNodePositionInterpolator::interpolate(float f) {
    Span s = FindSpan(key_, keyValue_.size(), f);
    if (!s.ok())
        return false;
    const float* a = keyValue_.get() + 3 * s.a;
    const float* b = keyValue_.get() + 3 * s.b;
    value_ = VrmlSFVec3f(a[0] + s.t * (b[0] - a[0]), a[1] + s.t * (b[1] - a[1]),
                         a[2] + s.t * (b[2] - a[2]));
    return true;
}

bool VrmlNodeOrientationInterpolator::interpolate(float f) {
    Span s = FindSpan(key_, keyValue_.size(), f);
    if (!s.ok())
        return false;
    const float* r0 = keyValue_.get() + 4 * s.a;
    const float* r1 = keyValue_.get() + 4 * s.b;
    if (s.a == s.b) {
        value_ = VrmlSFRotation(r0[0], r0[1], r0[2], r0[3]);
        return true;
    }
    double x1 = r1[0], y1 = r1[1], z1 = r1[2], a1 = r1[3];
    if (r0[0] * x1 + r0[1] * y1 + r0[2] * z1 < 0)
        x1 = -x1, y1 = -y1, z1 = -z1, a1 = -a1;
    double t = s.t;
    double x = r0[0] + t * (x1 - r0[0]), y = r0[1] + t * (y1 - r0[1]), z = r0[2] + t * (z1 - r0[2]);
    double a0 = r0[3];
    // The shorter way round.
    if (std::fabs(a1 - a0) > std::numbers::pi) {
        if (a0 < a1)
            a0 += kTwoPi;
        else
            a1 += kTwoPi;
    }
    double angle = a0 + t * (a1 - a0);
    if (angle >= kTwoPi)
        angle -= kTwoPi;
    else if (angle < 0)
        angle += kTwoPi;
    value_ = VrmlSFRotation(float(x), float(y), float(z), float(angle));
    return true;
}

bool VrmlNodeColorInterpolator::interpolate(float f) {
    Span s = FindSpan(key_, keyValue_.size(), f);
    if (!s.ok())
        return false;
    const float* c0 = keyValue_.get() + 3 * s.a;
    const float* c1 = keyValue_.get() + 3 * s.b;
    float h0, s0, v0, h1, s1, v1;
    VrmlSFColor(c0[0], c0[1], c0[2]).getHSV(h0, s0, v0);
    VrmlSFColor(c1[0], c1[1], c1[2]).getHSV(h1, s1, v1);
    // Hue goes the shorter way round the colour wheel.
    if (std::fabs(h1 - h0) > 180) {
        if (h0 < h1)
            h0 += 360;
        else
            h1 += 360;
    }
    float t = s.t;
    float h = h0 + t * (h1 - h0);
    if (h >= 360)
        h -= 360;
    else if (h < 0)
        h += 360;
    value_.setHSV(h, s0 + t * (s1 - s0), v0 + t * (v1 - v0));
    return true;
}

bool VrmlNodeVectorGroupInterpolator::interpolate(float f) {
    const int n = key_.size();
    if (n == 0)
        return false;
    const int m = keyValue_.size() / n;
    Span s = FindSpan(key_, n, f);
    if (!s.ok() || m == 0)
        return false;
    std::vector<float> out(size_t(3 * m));
    const float* a = keyValue_.get() + 3 * m * s.a;
    const float* b = keyValue_.get() + 3 * m * s.b;
    for (int j = 0; j < m; ++j)
        blend(a + 3 * j, b + 3 * j, s.t, out.data() + 3 * j);
    value_.set(m, out.data());
    return true;
}

void VrmlNodeCoordinateInterpolator::blend(const float* a, const float* b, float t,
                                           float* out) const {
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] + t * (b[k] - a[k]);
}

// Along the great circle between the two normals; opposite or equal
// normals are blended linearly.
void VrmlNodeNormalInterpolator::blend(const float* a, const float* b, float t, float* out) const {
    double c = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
    double wa = 1 - t, wb = t;
    if (c + 1 > 1e-7 && 1 - c > 1e-7) {
        double th = std::acos(c);
        wa = std::sin((1 - t) * th) / std::sin(th);
        wb = std::sin(t * th) / std::sin(th);
    }
    for (int k = 0; k < 3; ++k)
        out[k] = float(wa * a[k] + wb * b[k]);
}
