// What a program sees of the scene: the six value classes, the Browser
// object, print, and the conversions between field values and engine values.
#include <js/Array.h>
#include <js/Conversions.h>
#include <js/Interrupt.h>
#include <js/Object.h>
#include <jsfriendapi.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

#include "DocTrust.h"
#include "NodeClasses.h"
#include "SceneDetail.h"
#include "js/Engine.h"
#include "vrmlscene/VrmlNodeGroup.h"
#include "vrmlscene/VrmlScene.h"

namespace vrmlscene::jsb {
namespace {

// ---------------------------------------------------------------- classes

void FinalizeValue(JS::GCContext*, JSObject* obj) {
    // The slot is undefined on a class prototype and on an object whose creation ended before its
    // value was stored; neither has anything to release.
    JS::Value v = JS::GetReservedSlot(obj, SLOT_VALUE);
    if (v.isUndefined())
        return;
    // Released outside the collector: a node may go with its value.
    ReleaseLater(static_cast<VrmlField*>(v.toPrivate()));
    // Clearing the slot drops the object's last pointer to a value that now belongs to the release
    // list.
    JS::SetReservedSlot(obj, SLOT_VALUE, JS::UndefinedValue());
}

// A value object has the members of its class and no others.
bool RefuseMember(JSContext* cx, JS::HandleObject obj, JS::HandleId id, JS::HandleValue) {
    // The hook runs when a property is added to an object of the class. JS_InitClass gives the
    // prototype the same class, so the accessors and methods being defined there pass through here
    // as well. An empty value slot tells the prototype apart; on a finished object the slot is
    // filled and a new name is refused.
    if (JS::GetReservedSlot(obj, SLOT_VALUE).isUndefined())
        return true; // the prototype, being set up
    // Either way an exception is pending when the hook returns false: the message below, or the
    // one left by the failed conversion of the name.
    JS::RootedValue idv(cx);
    std::string name;
    if (JS_IdToValue(cx, id, &idv) && ToText(cx, idv, name))
        JS_ReportErrorUTF8(cx, "%s objects take no member %s", JS::GetClass(obj)->name,
                           name.c_str());
    return false;
}

// The entries go by position: the first is the add-property hook, the seventh the finalizer.
// Moving either one turns it into a different hook.
const JSClassOps kValueOps = {RefuseMember, nullptr,       nullptr, nullptr, nullptr,
                              nullptr,      FinalizeValue, nullptr, nullptr, nullptr};
// Foreground finalization keeps FinalizeValue on the engine's main thread. It appends to a plain
// vector through ReleaseLater, without a lock, so a background sweep would race with other users
// of that list.
#define VRML_VALUE_CLASS(N)                                                                        \
    const JSClass kClass##N = {                                                                    \
        #N, JSCLASS_HAS_RESERVED_SLOTS(VALUE_SLOTS) | JSCLASS_FOREGROUND_FINALIZE, &kValueOps};
VRML_VALUE_CLASS(SFColor)
VRML_VALUE_CLASS(SFImage)
VRML_VALUE_CLASS(SFRotation)
VRML_VALUE_CLASS(SFVec2f)
VRML_VALUE_CLASS(SFVec3f)
#undef VRML_VALUE_CLASS
// The prototype of SFNode objects; the objects themselves are proxies, since
// every name of the node they refer to reads and writes through them.
const JSClass kClassSFNodeProto = {"SFNode", JSCLASS_HAS_RESERVED_SLOTS(VALUE_SLOTS), nullptr};

// The address of the class is its identity: ValueType compares against these pointers. SFNODE gets
// null because its objects are proxies, so NewHolding and Construct branch off for it before they
// ask for a class.
const JSClass* ClassOf(int type) {
    switch (type) {
    case SFCOLOR:
        return &kClassSFColor;
    case SFIMAGE:
        return &kClassSFImage;
    case SFROTATION:
        return &kClassSFRotation;
    case SFVEC2F:
        return &kClassSFVec2f;
    case SFVEC3F:
        return &kClassSFVec3f;
    default:
        return nullptr;
    }
}

// Index of the hidden slot where InitValueClasses stores the prototype of a type. A type not
// listed lands on the SFVec3f slot, so callers must pass one of the six value types.
int ProtoSlot(int type) {
    switch (type) {
    case SFCOLOR:
        return SLOT_PROTO_SFCOLOR;
    case SFIMAGE:
        return SLOT_PROTO_SFIMAGE;
    case SFNODE:
        return SLOT_PROTO_SFNODE;
    case SFROTATION:
        return SLOT_PROTO_SFROTATION;
    case SFVEC2F:
        return SLOT_PROTO_SFVEC2F;
    default:
        return SLOT_PROTO_SFVEC3F;
    }
}

// The value an object gets when there is no field of the right type to copy. The caller owns the
// result. As in ProtoSlot, an unlisted type comes out as an SFVec3f.
VrmlField* DefaultValue(int type) {
    switch (type) {
    case SFCOLOR:
        return new VrmlSFColor(1, 1, 1);
    case SFIMAGE:
        return new VrmlSFImage();
    case SFNODE:
        return new VrmlSFNode();
    case SFROTATION:
        return new VrmlSFRotation();
    case SFVEC2F:
        return new VrmlSFVec2f();
    default:
        return new VrmlSFVec3f();
    }
}

// A new object of a value class holding value (owned by the object).
JSObject* NewHolding(JSContext* cx, int type, VrmlField* value) {
    // Until a slot takes the value, this pointer frees it, so a missing global or a failed
    // allocation does not leak it. Callers therefore must not delete value themselves, whatever
    // the outcome.
    std::unique_ptr<VrmlField> owned(value);
    JSObject* global = JS::CurrentGlobalOrNull(cx);
    if (!global)
        return nullptr;
    // The prototype comes from the hidden slot and not from the global name, so a program that
    // reassigns SFColor does not change the objects made here. It is rooted because creating the
    // object can start a collection.
    JS::RootedObject proto(cx, Hidden(cx, ProtoSlot(type)));
    JSObject* obj;
    if (type == SFNODE) {
        // Ownership passes to the proxy maker with the call itself, before it is known whether a
        // proxy came out.
        return NewSFNodeProxy(cx, proto, owned.release());
    }
    // The slot is filled only once the object exists; until then it is undefined, which the
    // finalizer and ValueOf both accept.
    obj = JS_NewObjectWithGivenProto(cx, ClassOf(type), proto);
    if (obj)
        JS::SetReservedSlot(obj, SLOT_VALUE, JS::PrivateValue(owned.release()));
    return obj;
}

// ---------------------------------------------------------------- arguments

// Loops over a program's arrays run in native code, where the engine does
// not look at the budget: they do, now and then, and a length the budget
// could not hold ends them at once.
bool LoopStep(JSContext* cx, uint32_t i) {
    // The low 16 bits are zero at 0, 65536, 131072 and so on, so the engine is asked once per
    // 65536 rounds. False means that the running program is to stop, and the caller must leave its
    // loop at once.
    return (i & 0xFFFF) != 0 || JS_CheckForInterrupt(cx);
}
// Computed in double so that the product cannot wrap: 4294967295 elements of 32 bytes are about
// 137 billion, far beyond 32 bits. Call it before the loop or allocation it guards.
bool LengthWithinBudget(JSContext* cx, double elements, double bytesEach) {
    if (elements * bytesEach <= double(VrmlScriptObject::budgetBytes()))
        return true;
    JS_ReportErrorUTF8(cx, "an array of %.0f elements is beyond the memory budget", elements);
    return false;
}

// Returns false in every case, so that a native can raise an error and leave with one return
// statement.
bool Fail(JSContext* cx, const char* what) {
    JS_ReportErrorUTF8(cx, "%s", what);
    return false;
}

// Checks the receiver of a method, since a program can borrow a method and call it on anything. T
// must be the field class that belongs to type, because the cast at the end relies on it. The
// pointer stays owned by the object, and null means that an exception is pending.
template <class T> T* ThisValue(JSContext* cx, const JS::CallArgs& args, int type) {
    if (!args.thisv().isObject() || ValueType(&args.thisv().toObject()) != type) {
        Fail(cx, "the method's object is of another class");
        return nullptr;
    }
    // A prototype passes the class test above but has an empty slot, so SFColor.prototype.getHSV()
    // ends here.
    VrmlField* f = ValueOf(&args.thisv().toObject());
    if (!f || f->fieldType() != type) {
        Fail(cx, "the method's object holds no value");
        return nullptr;
    }
    return static_cast<T*>(f);
}

// Like ThisValue, for argument i. The index counts from 0 while the messages count from 1, so i =
// 0 is reported as argument 1.
template <class T> T* ArgValue(JSContext* cx, const JS::CallArgs& args, unsigned i, int type) {
    if (args.length() <= i || !args[i].isObject() || ValueType(&args[i].toObject()) != type) {
        JS_ReportErrorUTF8(cx, "argument %u must be an object of class %s", i + 1,
                           VrmlField::typeName(type));
        return nullptr;
    }
    VrmlField* f = ValueOf(&args[i].toObject());
    if (!f || f->fieldType() != type) {
        JS_ReportErrorUTF8(cx, "argument %u holds no value", i + 1);
        return nullptr;
    }
    return static_cast<T*>(f);
}

// A missing argument is an error here, unlike in Numbers, where it counts as 0. Conversion of an
// object may run the program's own valueOf, so it can throw.
bool ArgNumber(JSContext* cx, const JS::CallArgs& args, unsigned i, double& d) {
    if (args.length() <= i) {
        JS_ReportErrorUTF8(cx, "argument %u is missing", i + 1);
        return false;
    }
    return JS::ToNumber(cx, args[i], &d);
}

// Takes over value even when it fails, because NewHolding frees what it cannot store. Callers can
// pass a fresh field straight in.
bool Result(JSContext* cx, const JS::CallArgs& args, int type, VrmlField* value) {
    JSObject* obj = NewHolding(cx, type, value);
    if (!obj)
        return false;
    args.rval().setObject(*obj);
    return true;
}

// Answers a plain array of numbers, detached from the object it was read from: changing an element
// does not reach the color or rotation. The vector roots the values while the array is allocated.
bool NumberArray(JSContext* cx, const JS::CallArgs& args, const double* v, int n) {
    JS::RootedValueVector values(cx);
    for (int i = 0; i < n; ++i)
        if (!values.append(JS::NumberValue(v[i])))
            return false;
    JSObject* a = JS::NewArrayObject(cx, values);
    if (!a)
        return false;
    args.rval().setObject(*a);
    return true;
}

// One method serves all the value classes, so it asks only for an object that holds some value and
// leaves the text to the field's own print.
bool ToStringMethod(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!args.thisv().isObject())
        return Fail(cx, "toString of no object");
    VrmlField* f = ValueOf(&args.thisv().toObject());
    if (!f)
        return Fail(cx, "the method's object holds no value");
    std::ostringstream os;
    f->print(os);
    JSString* s = JS_NewStringCopyZ(cx, os.str().c_str());
    if (!s)
        return false;
    args.rval().setString(s);
    return true;
}

// ---------------------------------------------------------------- components

float* Components(VrmlField* f) {
    if (!f)
        return nullptr;
    switch (f->fieldType()) {
    case SFCOLOR:
        return const_cast<float*>(f->toSFColor()->get());
    case SFROTATION:
        return const_cast<float*>(f->toSFRotation()->get());
    case SFVEC2F:
        return const_cast<float*>(f->toSFVec2f()->get());
    case SFVEC3F:
        return const_cast<float*>(f->toSFVec3f()->get());
    default:
        return nullptr;
    }
}

template <int I> bool GetComponent(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    float* c = args.thisv().isObject() ? Components(ValueOf(&args.thisv().toObject())) : nullptr;
    if (!c)
        return Fail(cx, "no value to read");
    // The component is stored as a float and widened here, so a program that writes 0.1 reads back
    // about 0.10000000149.
    args.rval().setNumber(double(c[I]));
    return true;
}

// The setter behind the named components. The order matters: convert first, so that a throwing
// conversion leaves the value as it was, then store, then tell the script, so that an eventOut
// tied to this object receives the new value.
template <int I> bool SetComponent(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JSObject* obj = args.thisv().isObject() ? &args.thisv().toObject() : nullptr;
    float* c = obj ? Components(ValueOf(obj)) : nullptr;
    double d;
    if (!c)
        return Fail(cx, "no value to write");
    // A setter called by hand with no argument converts undefined, which gives NaN and not an
    // error.
    if (!JS::ToNumber(cx, args.get(0), &d))
        return false;
    c[I] = float(d);
    MemberChanged(cx, obj);
    args.rval().setUndefined();
    return true;
}

template <int I> bool GetImage(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    VrmlField* f = args.thisv().isObject() ? ValueOf(&args.thisv().toObject()) : nullptr;
    const VrmlSFImage* img = f ? f->toSFImage() : nullptr;
    if (!img)
        return Fail(cx, "no image to read");
    if (I == 3) {
        args.rval().setUndefined();
        return true;
    }
    args.rval().setInt32(I == 0 ? img->width() : I == 1 ? img->height() : img->nComponents());
    return true;
}

// An accessor without a setter would ignore an assignment silently outside strict mode; a setter
// that raises an error makes the mistake visible.
bool RefuseImage(JSContext* cx, unsigned, JS::Value*) {
    return Fail(cx, "SFImage members cannot be assigned");
}

#define VRML_XYZ(N)                                                                                \
    JS_PSGS("x", GetComponent<0>, SetComponent<0>, JSPROP_ENUMERATE),                              \
        JS_PSGS("y", GetComponent<1>, SetComponent<1>, JSPROP_ENUMERATE)
// The accessors sit on the prototype. Assigning to r finds the setter there and adds nothing to
// the object, which is why RefuseMember does not object. They are enumerable, while the methods
// are not, so a for-in loop lists the components alone.
const JSPropertySpec kColorProps[] = {
    JS_PSGS("r", GetComponent<0>, SetComponent<0>, JSPROP_ENUMERATE),
    JS_PSGS("g", GetComponent<1>, SetComponent<1>, JSPROP_ENUMERATE),
    JS_PSGS("b", GetComponent<2>, SetComponent<2>, JSPROP_ENUMERATE), JS_PS_END};
const JSPropertySpec kVec2Props[] = {VRML_XYZ(0), JS_PS_END};
const JSPropertySpec kVec3Props[] = {
    VRML_XYZ(0), JS_PSGS("z", GetComponent<2>, SetComponent<2>, JSPROP_ENUMERATE), JS_PS_END};
// The indices follow the order in which SFRotation keeps its floats: the axis in 0 to 2 and the
// angle in 3.
const JSPropertySpec kRotationProps[] = {
    VRML_XYZ(0), JS_PSGS("z", GetComponent<2>, SetComponent<2>, JSPROP_ENUMERATE),
    JS_PSGS("angle", GetComponent<3>, SetComponent<3>, JSPROP_ENUMERATE), JS_PS_END};
const JSPropertySpec kImageProps[] = {JS_PSGS("x", GetImage<0>, RefuseImage, JSPROP_ENUMERATE),
                                      JS_PSGS("y", GetImage<1>, RefuseImage, JSPROP_ENUMERATE),
                                      JS_PSGS("comp", GetImage<2>, RefuseImage, JSPROP_ENUMERATE),
                                      JS_PSGS("array", GetImage<3>, RefuseImage, JSPROP_ENUMERATE),
                                      JS_PS_END};
#undef VRML_XYZ

// ---------------------------------------------------------------- constructors

bool Construct(JSContext* cx, const JS::CallArgs& args, int type, VrmlField* value) {
    // Does for a constructor call what NewHolding does for natives. JS_NewObjectForConstructor
    // takes the prototype from the constructor being invoked, so it suits the plain classes. An
    // SFNode has to be a proxy and so goes through NewHolding with the hidden prototype. In both
    // cases value is owned from here on.
    std::unique_ptr<VrmlField> owned(value);
    JSObject* obj;
    if (type == SFNODE) {
        obj = NewHolding(cx, type, owned.release());
    } else {
        obj = JS_NewObjectForConstructor(cx, ClassOf(type), args);
        if (obj)
            JS::SetReservedSlot(obj, SLOT_VALUE, JS::PrivateValue(owned.release()));
    }
    if (!obj)
        return false;
    args.rval().setObject(*obj);
    return true;
}

// Reads the first n arguments into out, which must have room for n. An absent argument gives 0,
// but an explicit undefined is converted and gives NaN. On false an exception is pending and out
// may be only partly filled.
bool Numbers(JSContext* cx, const JS::CallArgs& args, double* out, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        out[i] = 0;
        if (i < args.length() && !JS::ToNumber(cx, args[i], &out[i]))
            return false;
    }
    return true;
}

// SFColor, SFVec2f and SFVec3f: N numbers, missing ones 0.
template <class V, int T, unsigned N> bool NewNumbers(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Room for the largest N in use. SFVec2f fills two entries and leaves the third alone.
    double c[3] = {0, 0, 0};
    if (!Numbers(cx, args, c, N))
        return false;
    // The choice is made at compile time because V has to be built with two numbers or with three;
    // an ordinary if would compile both calls for every V.
    if constexpr (N == 2)
        return Construct(cx, args, T, new V(float(c[0]), float(c[1])));
    else
        return Construct(cx, args, T, new V(float(c[0]), float(c[1]), float(c[2])));
}

bool NewSFImage(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double d[3];
    if (!Numbers(cx, args, d, 3))
        return false;
    // Sizes a program gives are bounded: a pixel array is made from them.
    const double limit = 1 << 14;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // component count passes the same test before its tighter limit below.
    for (double x : d)
        if (!(x >= 0 && x <= limit))
            return Fail(cx, "SFImage sizes must lie between 0 and 16384");
    // Fractions are cut off, so 2.9 becomes 2. The bound above keeps the products in range: 16384
    // x 16384 is 268435456, and four components make 1073741824, which still fits an int.
    int w = int(d[0]), h = int(d[1]), nc = int(d[2]);
    if (nc > 4)
        return Fail(cx, "SFImage takes at most 4 components");
    unsigned char* pixels = nullptr;
    // A fourth argument that is not an array is ignored, and the image is made without pixel data,
    // just as when the argument is absent.
    if (args.length() > 3) {
        bool isArray = false;
        if (!JS::IsArrayObject(cx, args[3], &isArray))
            return false;
        if (isArray) {
            JS::RootedObject a(cx, &args[3].toObject());
            uint32_t len = 0;
            if (!JS::GetArrayLength(cx, a, &len))
                return false;
            // Compared in double, so that the 32-bit length and the signed sizes need no cast. A 4
            // x 3 image needs exactly 12 elements.
            if (double(len) != double(w) * h)
                return Fail(cx, "the SFImage array must hold width x height pixels");
            // The length is checked against the budget before the buffer is allocated. For a 1000
            // x 1000 image of 3 components this counts 11000000 bytes.
            if (!LengthWithinBudget(cx, double(len), 8.0 + nc))
                return false;
            // The trailing parentheses zero the buffer, so a pixel whose element is no number
            // stays 0. The smart pointer frees the buffer when reading an element throws or the
            // budget runs out.
            std::unique_ptr<unsigned char[]> px(new unsigned char[size_t(w) * h * nc]());
            for (uint32_t i = 0; i < len; ++i) {
                JS::RootedValue e(cx);
                if (!LoopStep(cx, i) || !JS_GetElement(cx, a, i, &e))
                    return false;
                if (!e.isNumber())
                    continue;
                auto bits = uint32_t(int64_t(e.toNumber()));
                // The lowest byte of the number goes to the first component. With nc = 3, 0x112233
                // is stored as 0x33, 0x22, 0x11, and pixel 2 begins at byte 6.
                for (int j = 0; j < nc && j < 4; ++j)
                    px[size_t(i) * nc + j] = (bits >> (8 * j)) & 0xFF;
            }
            pixels = px.release();
        }
    }
    return Construct(cx, args, SFIMAGE, new VrmlSFImage(w, h, nc, pixels));
}

bool NewSFRotation(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // With no arguments the result is the y axis with angle 0. Numbers replace these defaults from
    // the left, so new SFRotation(1) gives 1, 1, 0, 0.
    double r[4] = {0, 1, 0, 0};
    // The type of the first argument decides the form. Once it is a number, up to three more are
    // converted and anything beyond the fourth is ignored.
    if (args.length() > 0 && args[0].isNumber()) {
        for (unsigned i = 0; i < 4 && i < args.length(); ++i)
            if (!JS::ToNumber(cx, args[i], &r[i]))
                return false;
    } else if (args.length() > 0) {
        // The vector forms need exactly two arguments: an axis with an angle, or two directions to
        // turn between.
        if (args.length() != 2)
            return Fail(cx, "SFRotation takes numbers, or a vector and an angle or a vector");
        auto* a = ArgValue<VrmlSFVec3f>(cx, args, 0, SFVEC3F);
        if (!a)
            return false;
        if (args[1].isNumber()) {
            r[0] = a->x(), r[1] = a->y(), r[2] = a->z(), r[3] = args[1].toNumber();
        } else {
            auto* b = ArgValue<VrmlSFVec3f>(cx, args, 1, SFVEC3F);
            if (!b)
                return false;
            // The cross product works in place, so it is taken on a copy; the program's own vector
            // must keep its value.
            VrmlSFVec3f axis(*a);
            axis.cross(*b);
            r[0] = axis.x(), r[1] = axis.y(), r[2] = axis.z();
            // The cosine of the angle is the dot product over both lengths. For (1,0,0) and
            // (0,1,0) that is 0 / 1, and acos gives about 1.5708. Rounding can push the quotient
            // slightly past 1, where acos would return NaN, hence the clamp. If either vector has
            // no length the division is skipped and the angle is 0.
            double l = a->length() * b->length();
            r[3] = std::acos(l > 0 ? std::max(-1.0, std::min(1.0, a->dot(*b) / l)) : 1.0);
        }
    }
    return Construct(cx, args, SFROTATION,
                     new VrmlSFRotation(float(r[0]), float(r[1]), float(r[2]), float(r[3])));
}

bool NewSFNode(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Only a string value is accepted; an object is not turned into text first.
    if (args.length() != 1 || !args[0].isString())
        return Fail(cx, "SFNode takes one VRML text");
    std::string text;
    if (!ToText(cx, args[0], text))
        return false;
    // The list holds the parsed nodes for the whole function, so n remains valid until the new
    // SFNode value refers to it.
    std::unique_ptr<VrmlMFNode> nodes(readString(text.c_str(), nullptr));
    if (!nodes || nodes->size() == 0)
        return Fail(cx, "the SFNode text holds no node");
    VrmlNode* n = (*nodes)[0];
    // An SFNode refers to a single node, so a text with several top-level nodes is wrapped in a
    // Group that has them as children. A text with one node gives that node itself.
    if (nodes->size() > 1) {
        auto* g = new VrmlNodeGroup();
        g->addChildren(*nodes);
        n = g;
    }
    return Construct(cx, args, SFNODE, new VrmlSFNode(n));
}

// ---------------------------------------------------------------- methods

bool ColorSetHSV(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* c = ThisValue<VrmlSFColor>(cx, args, SFCOLOR);
    double h[3];
    if (!c)
        return false;
    // All three numbers are required, so the filling with 0 that Numbers does for absent arguments
    // never applies here.
    if (args.length() != 3)
        return Fail(cx, "setHSV takes hue, saturation and value");
    if (!Numbers(cx, args, h, 3))
        return false;
    c->setHSV(float(h[0]), float(h[1]), float(h[2]));
    args.rval().setUndefined();
    return true;
}
bool ColorGetHSV(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* c = ThisValue<VrmlSFColor>(cx, args, SFCOLOR);
    if (!c)
        return false;
    // The floats are copied to doubles because NumberArray takes doubles.
    float h, s, v;
    c->getHSV(h, s, v);
    const double hsv[] = {h, s, v};
    return NumberArray(cx, args, hsv, 3);
}

bool RotationGetAxis(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* r = ThisValue<VrmlSFRotation>(cx, args, SFROTATION);
    if (!r)
        return false;
    const double axis[] = {r->x(), r->y(), r->z()};
    return NumberArray(cx, args, axis, 3);
}
bool RotationInverse(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* r = ThisValue<VrmlSFRotation>(cx, args, SFROTATION);
    if (!r)
        return false;
    // Inverts a copy, so the rotation that the method was called on keeps its value and the
    // program gets a new object.
    auto* v = new VrmlSFRotation(*r);
    v->invert();
    return Result(cx, args, SFROTATION, v);
}
// multiply and slerp answer this rotation unchanged once their arguments
// pass the checks; multVec answers the zero vector.
bool RotationMultiply(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* r = ThisValue<VrmlSFRotation>(cx, args, SFROTATION);
    if (!r || !ArgValue<VrmlSFRotation>(cx, args, 0, SFROTATION))
        return false;
    return Result(cx, args, SFROTATION, new VrmlSFRotation(*r));
}
bool RotationMultVec(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!ThisValue<VrmlSFRotation>(cx, args, SFROTATION) ||
        !ArgValue<VrmlSFVec3f>(cx, args, 0, SFVEC3F))
        return false;
    return Result(cx, args, SFVEC3F, new VrmlSFVec3f());
}
bool RotationSetAxis(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* r = ThisValue<VrmlSFRotation>(cx, args, SFROTATION);
    // A failed receiver check makes v null as well, so one test covers both failures and the first
    // error message stands.
    auto* v = r ? ArgValue<VrmlSFVec3f>(cx, args, 0, SFVEC3F) : nullptr;
    if (!v)
        return false;
    *r = VrmlSFRotation(v->x(), v->y(), v->z(), r->r());
    // Returns the receiver itself and not a copy, unlike inverse, so r.setAxis(v) === r. The axis
    // is replaced in place and the angle is kept.
    args.rval().set(args.thisv());
    return true;
}
bool RotationSlerp(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* r = ThisValue<VrmlSFRotation>(cx, args, SFROTATION);
    double t;
    // The checks run left to right and stop at the first failure, so one exception is raised at
    // most. The number has to be present, but any value that converts is accepted.
    if (!r || !ArgValue<VrmlSFRotation>(cx, args, 0, SFROTATION) || !ArgNumber(cx, args, 1, t))
        return false;
    return Result(cx, args, SFROTATION, new VrmlSFRotation(*r));
}

// The vector methods, shared by both classes.
template <class V, int T> struct VecOps {
    static bool add(JSContext* cx, unsigned argc, JS::Value* vp) {
        return withVector(cx, argc, vp, [](V& a, const V& b) { a.add(b); });
    }
    static bool subtract(JSContext* cx, unsigned argc, JS::Value* vp) {
        return withVector(cx, argc, vp, [](V& a, const V& b) { a.subtract(b); });
    }
    // The body is compiled for SFVec3f alone, because the template is also instantiated for
    // SFVec2f. The function table of SFVec2f does not list cross, so programs meet it on SFVec3f
    // only.
    static bool cross(JSContext* cx, unsigned argc, JS::Value* vp) {
        return withVector(cx, argc, vp, [](V& a, const V& b) {
            if constexpr (T == SFVEC3F)
                a.cross(b);
        });
    }
    static bool multiply(JSContext* cx, unsigned argc, JS::Value* vp) {
        return withNumber(cx, argc, vp, [](V& a, double d) { a.multiply(float(d)); });
    }
    static bool divide(JSContext* cx, unsigned argc, JS::Value* vp) {
        return withNumber(cx, argc, vp, [](V& a, double d) { a.divide(float(d)); });
    }
    // Multiplies a copy by -1; the receiver is left as it was.
    static bool negate(JSContext* cx, unsigned argc, JS::Value* vp) {
        return unary(cx, argc, vp, [](V& a) { a.multiply(-1); });
    }
    static bool normalize(JSContext* cx, unsigned argc, JS::Value* vp) {
        return unary(cx, argc, vp, [](V& a) { a.normalize(); });
    }
    // Yields a plain number, so it needs no copy and does not go through withVector. The argument
    // must be of the same class as the receiver.
    static bool dot(JSContext* cx, unsigned argc, JS::Value* vp) {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        V* a = ThisValue<V>(cx, args, T);
        V* b = a ? ArgValue<V>(cx, args, 0, T) : nullptr;
        if (!b)
            return false;
        args.rval().setNumber(a->dot(*b));
        return true;
    }
    static bool length(JSContext* cx, unsigned argc, JS::Value* vp) {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        V* a = ThisValue<V>(cx, args, T);
        if (!a)
            return false;
        args.rval().setNumber(a->length());
        return true;
    }
    // Shared frame of the two-vector methods: check both operands, copy the receiver, let f change
    // the copy, wrap it in a new object. The receiver is never modified. Because f works on a
    // copy, v.subtract(v) is fine too: b still holds the original numbers while r changes.
    template <class F> static bool withVector(JSContext* cx, unsigned argc, JS::Value* vp, F f) {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        V* a = ThisValue<V>(cx, args, T);
        V* b = a ? ArgValue<V>(cx, args, 0, T) : nullptr;
        if (!b)
            return false;
        auto* r = new V(*a);
        f(*r, *b);
        return Result(cx, args, T, r);
    }
    // The number is converted before the copy is made, since the conversion can throw and a copy
    // made earlier would leak on that path.
    template <class F> static bool withNumber(JSContext* cx, unsigned argc, JS::Value* vp, F f) {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        V* a = ThisValue<V>(cx, args, T);
        double d;
        if (!a || !ArgNumber(cx, args, 0, d))
            return false;
        auto* r = new V(*a);
        f(*r, d);
        return Result(cx, args, T, r);
    }
    // The same frame for methods without an argument; arguments a program passes anyway are
    // ignored.
    template <class F> static bool unary(JSContext* cx, unsigned argc, JS::Value* vp, F f) {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        V* a = ThisValue<V>(cx, args, T);
        if (!a)
            return false;
        auto* r = new V(*a);
        f(*r);
        return Result(cx, args, T, r);
    }
};
using Vec2 = VecOps<VrmlSFVec2f, SFVEC2F>;
using Vec3 = VecOps<VrmlSFVec3f, SFVEC3F>;

// The number after each function is only the length property that programs see. It enforces
// nothing, so the natives check their own arguments.
const JSFunctionSpec kColorFuncs[] = {JS_FN("setHSV", ColorSetHSV, 3, 0),
                                      JS_FN("getHSV", ColorGetHSV, 0, 0),
                                      JS_FN("toString", ToStringMethod, 0, 0), JS_FS_END};
// Used for both SFImage and SFNode, which have no methods beyond toString.
const JSFunctionSpec kPlainFuncs[] = {JS_FN("toString", ToStringMethod, 0, 0), JS_FS_END};
const JSFunctionSpec kRotationFuncs[] = {
    JS_FN("getAxis", RotationGetAxis, 0, 0),   JS_FN("inverse", RotationInverse, 0, 0),
    JS_FN("multiply", RotationMultiply, 1, 0), JS_FN("multVec", RotationMultVec, 1, 0),
    JS_FN("setAxis", RotationSetAxis, 1, 0),   JS_FN("slerp", RotationSlerp, 2, 0),
    JS_FN("toString", ToStringMethod, 0, 0),   JS_FS_END};
const JSFunctionSpec kVec2Funcs[] = {JS_FN("add", Vec2::add, 1, 0),
                                     JS_FN("divide", Vec2::divide, 1, 0),
                                     JS_FN("dot", Vec2::dot, 1, 0),
                                     JS_FN("length", Vec2::length, 0, 0),
                                     JS_FN("multiply", Vec2::multiply, 1, 0),
                                     JS_FN("negate", Vec2::negate, 0, 0),
                                     JS_FN("normalize", Vec2::normalize, 0, 0),
                                     JS_FN("subtract", Vec2::subtract, 1, 0),
                                     JS_FN("toString", ToStringMethod, 0, 0),
                                     JS_FS_END};
const JSFunctionSpec kVec3Funcs[] = {JS_FN("add", Vec3::add, 1, 0),
                                     JS_FN("cross", Vec3::cross, 1, 0),
                                     JS_FN("divide", Vec3::divide, 1, 0),
                                     JS_FN("dot", Vec3::dot, 1, 0),
                                     JS_FN("length", Vec3::length, 0, 0),
                                     JS_FN("multiply", Vec3::multiply, 1, 0),
                                     JS_FN("negate", Vec3::negate, 0, 0),
                                     JS_FN("normalize", Vec3::normalize, 0, 0),
                                     JS_FN("subtract", Vec3::subtract, 1, 0),
                                     JS_FN("toString", ToStringMethod, 0, 0),
                                     JS_FS_END};

// ---------------------------------------------------------------- SFNode objects

// The value a node gives for a name: a field, an exposed field's value by
// its eventOut name, or an eventOut's current value.
const VrmlField* NodeValue(const VrmlNode* n, const std::string& name) {
    // Picks the lookup that fits the node: built-in nodes and grouping nodes answer for
    // themselves, all others go through the general FieldValue. Null means that the node has no
    // value of that name.
    auto look = [n](const char* x) -> const VrmlField* {
        if (const auto* b = dynamic_cast<const vrmlscene::detail::BuiltinNode*>(n))
            return b->value(x);
        if (const auto* g = dynamic_cast<const vrmlscene::detail::GroupingNode*>(n))
            return g->value(x);
        return vrmlscene::detail::FieldValue(n, x);
    };
    // The exact name is tried first, so a field or eventOut whose own name ends in _changed wins
    // over the shortened form.
    if (const VrmlField* f = look(name.c_str()))
        return f;
    // Cuts the 8 characters of the suffix: translation_changed has 19 characters and is looked up
    // again as translation. Requiring more than 8 keeps the bare word _changed from becoming an
    // empty name.
    if (name.size() > 8 && name.compare(name.size() - 8, 8, "_changed") == 0)
        return look(name.substr(0, name.size() - 8).c_str());
    return nullptr;
}

// Accepts any object and gives null when it is no SFNode or refers to no node. The pointer is
// borrowed from the value inside the object.
VrmlNode* NodeOfObject(JSObject* obj) {
    VrmlField* f = ValueOf(obj);
    return f && f->toSFNode() ? f->toSFNode()->get() : nullptr;
}

} // namespace

// Answers the in operator for SFNode proxies. False as return value means that an exception is
// pending; whether the name exists is reported through has.
bool SFNodeHas(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* has) {
    *has = false;
    VrmlNode* n = NodeOfObject(proxy);
    // Symbols and integer indices are not string ids, so they are simply absent, as is every name
    // on an object that refers to no node.
    if (!n || !id.isString())
        return true;
    JS::RootedValue idv(cx);
    std::string name;
    if (!JS_IdToValue(cx, id, &idv) || !ToText(cx, idv, name))
        return false;
    // EventIn names count as present although SFNodeGet finds no value for them: a program can
    // assign to them but not read them.
    VrmlNodeType* t = n->nodeType();
    *has = NodeValue(n, name) || (t && t->hasEventIn(name.c_str()));
    return true;
}

// Reads a name of the node. True with found false means that the name is not the node's and the
// caller may look elsewhere; false means that an exception is pending. The value handed out is a
// copy, so node.translation.x = 1 changes the copy and not the node.
bool SFNodeGet(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::MutableHandleValue vp,
               bool& found) {
    // Set before anything can fail, so the caller has a defined answer on each way out.
    found = false;
    VrmlNode* n = NodeOfObject(proxy);
    if (n && id.isString() && ScriptOf(cx)) {
        JS::RootedValue idv(cx);
        std::string name;
        if (!JS_IdToValue(cx, id, &idv) || !ToText(cx, idv, name))
            return false;
        if (const VrmlField* f = NodeValue(n, name)) {
            found = true;
            return vrmlFieldToJSVal(cx, f->fieldType(), f, vp);
        }
    }
    return true;
}

// Assignment to a name of the node is an event sent to it, not a direct write. The name must be
// one of its eventIns; for other names nothing is sent, and the assignment still succeeds without
// an exception.
bool SFNodeSet(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue v) {
    VrmlNode* n = NodeOfObject(proxy);
    VrmlNodeScript* script = NodeOf(cx);
    if (n && id.isString()) {
        JS::RootedValue idv(cx);
        std::string name;
        if (!JS_IdToValue(cx, id, &idv) || !ToText(cx, idv, name))
            return false;
        VrmlNodeType* t = n->nodeType();
        // The type found for the eventIn decides the conversion, and 0 means that there is none. A
        // value that cannot be converted gives null, and the event is dropped.
        if (int type = t ? t->hasEventIn(name.c_str()) : 0) {
            VrmlScene* scene = script ? script->scene() : nullptr;
            if (VrmlField* f = jsvalToVrmlField(cx, v, type)) {
                // The queue takes over the converted field. Without a scene there is no queue, so
                // the field is deleted here.
                if (scene)
                    scene->queueEvent(LatestTimeStamp(), f, n, name.c_str());
                else
                    delete f;
            }
        }
        // Runs for every string name, whether or not an event was queued: if this object is tied
        // to an eventOut, the script sends the node reference again.
        MemberChanged(cx, proxy);
    }
    return true;
}

namespace {

// ---------------------------------------------------------------- Browser

const JSClass kBrowserClass = {"Browser", 0, nullptr};

// Raises the exception itself, so a Browser function only has to return false on null.
VrmlScene* SceneOf(JSContext* cx) {
    VrmlNodeScript* n = NodeOf(cx);
    VrmlScene* s = n ? n->scene() : nullptr;
    if (!s)
        JS_ReportErrorUTF8(cx, "the script belongs to no scene");
    return s;
}

// A null text becomes the empty string, so the scene's getters can pass their result straight in.
bool String(JSContext* cx, const JS::CallArgs& args, const char* s) {
    JSString* str = JS_NewStringCopyZ(cx, s ? s : "");
    if (!str)
        return false;
    args.rval().setString(str);
    return true;
}

bool GetName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    VrmlScene* s = SceneOf(cx);
    return s && String(cx, args, s->getName());
}
bool GetVersion(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    VrmlScene* s = SceneOf(cx);
    return s && String(cx, args, s->getVersion());
}
bool GetCurrentSpeed(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setNumber(0.0);
    return true;
}
bool GetCurrentFrameRate(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    VrmlScene* s = SceneOf(cx);
    if (!s)
        return false;
    args.rval().setNumber(s->getFrameRate());
    return true;
}
bool GetWorldURL(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    VrmlScene* s = SceneOf(cx);
    return s && String(cx, args, s->getWorldURL());
}

bool ReplaceWorld(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    VrmlScene* s = SceneOf(cx);
    if (!s)
        return false;
    if (args.length() < 1)
        return Fail(cx, "replaceWorld takes an array of nodes");
    // What the conversion refuses is reported there, and the call then does nothing and returns
    // undefined. The world is replaced only for an array or nothing at all.
    std::unique_ptr<VrmlField> nodes(jsvalToVrmlField(cx, args[0], MFNODE));
    if (nodes)
        s->queueReplaceNodes(nodes->toMFNode(), new VrmlNameTable());
    args.rval().setUndefined();
    return true;
}

bool LoadURL(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    VrmlScene* s = SceneOf(cx);
    if (!s)
        return false;
    if (args.length() < 1)
        return Fail(cx, "loadURL takes a url array");
    // The argument must be an array of strings. A single string is not taken as a list of one
    // here, unlike in createVrmlFromURL; it is reported and nothing is loaded.
    std::unique_ptr<VrmlField> url(jsvalToVrmlField(cx, args[0], MFSTRING));
    std::unique_ptr<VrmlField> parameter;
    // The second argument is optional. When it is absent or cannot be converted, the scene gets
    // null for it.
    if (args.length() > 1)
        parameter.reset(jsvalToVrmlField(cx, args[1], MFSTRING));
    if (url)
        s->queueLoadUrl(url->toMFString(), parameter ? parameter->toMFString() : nullptr);
    args.rval().setUndefined();
    return true;
}

// An array of SFNode objects, one per node, each with a reference of its own.
bool NodeArray(JSContext* cx, const JS::CallArgs& args, const VrmlMFNode& nodes) {
    JS::RootedValueVector values(cx);
    for (int i = 0; i < nodes.size(); ++i) {
        JS::RootedValue v(cx);
        // A temporary on the stack is enough: the conversion clones it, and the clone in the new
        // object carries the reference.
        VrmlSFNode one(nodes[i]);
        if (!vrmlFieldToJSVal(cx, SFNODE, &one, &v) || !values.append(v))
            return false;
    }
    JSObject* a = JS::NewArrayObject(cx, values);
    if (!a)
        return false;
    args.rval().setObject(*a);
    return true;
}

bool CreateVrmlFromString(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 1)
        return Fail(cx, "createVrmlFromString takes one VRML text");
    std::string text;
    JS::RootedValue a(cx, args[0]);
    if (!ToText(cx, a, text))
        return false;
    std::unique_ptr<VrmlMFNode> nodes(readString(text.c_str(), nullptr));
    // Null is an error, while a list without nodes passes and becomes an empty array. The SFNode
    // constructor is stricter and refuses both.
    if (!nodes)
        return Fail(cx, "the text holds no VRML");
    return NodeArray(cx, args, *nodes);
}

bool CreateVrmlFromURL(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    VrmlNodeScript* script = NodeOf(cx);
    if (args.length() != 3)
        return Fail(cx, "createVrmlFromURL takes a url, a node and an eventIn name");
    std::unique_ptr<VrmlField> url;
    // A single string is accepted and wrapped as a list of one url; everything else must convert
    // to an MFString.
    if (args[0].isString()) {
        std::string u;
        if (!ToText(cx, args[0], u))
            return false;
        const char* one = u.c_str();
        url = std::make_unique<VrmlMFString>();
        url->toMFString()->set(1, &one);
    } else {
        url.reset(jsvalToVrmlField(cx, args[0], MFSTRING));
    }
    if (!url || url->toMFString()->size() == 0)
        return Fail(cx, "createVrmlFromURL: no url");
    if (!args[1].isObject() || !IsSFNodeObject(&args[1].toObject()))
        return Fail(cx, "createVrmlFromURL: the second argument must be an SFNode");
    if (!args[2].isString())
        return Fail(cx, "createVrmlFromURL: the eventIn name must be a string");
    std::string eventIn;
    if (!ToText(cx, args[2], eventIn))
        return false;
    // Set ahead of the remaining exits, so each of them returns undefined.
    args.rval().setUndefined();
    VrmlNode* target = NodeOfObject(&args[1].toObject());
    // An SFNode object may refer to no node; there is then nobody to send the result to, and
    // nothing is read.
    if (!target)
        return true;
    // The urls are read against the world's document and, like an Inline's,
    // must stay inside its folder; without a world document nothing is read.
    VrmlScene* scene = script ? script->scene() : nullptr;
    const Doc* world = scene ? scene->urlDoc() : nullptr;
    std::unique_ptr<VrmlMFNode> kids;
    if (!world || !world->url()) {
        theVrmlServices->reportError(
            "createVrmlFromURL: the world has no document to read urls against; nothing read.\n");
    } else {
        // The scope object has to live across the readUrl call, since it sets the folder that
        // applies during the read. Moving it into a smaller block would end the restriction before
        // the files are opened.
        Doc relative(world);
        char path[4096];
        std::string folder = relative.localName(path, sizeof path) ? path : "";
        vrmlscene::detail::TrustScope trust(folder);
        // Names defined in the text that is read go into this temporary table and disappear with
        // it.
        VrmlNameTable table;
        kids.reset(readUrl(url->toMFString(), world, &table));
    }
    // A failed read sends an empty list, so the target gets its event in either case and a program
    // waiting for it is not left hanging.
    VrmlMFNode value = kids ? *kids : VrmlMFNode();
    // The event is delivered directly, before the function returns, whereas an assignment to an
    // SFNode member goes through the scene's queue.
    target->eventIn(LatestTimeStamp(), eventIn.c_str(), &value);
    return true;
}

// Shared by addRoute and deleteRoute. All four results may be used only after true; the callers
// leave the node pointers unset until then. The names must be strings already, while the nodes
// must be SFNode objects that refer to a node.
bool RouteArgs(JSContext* cx, const JS::CallArgs& args, VrmlNode*& from, std::string& out,
               VrmlNode*& to, std::string& in) {
    if (args.length() != 4 || !args[1].isString() || !args[3].isString())
        return Fail(cx, "a route takes a node, an eventOut name, a node and an eventIn name");
    from = args[0].isObject() ? NodeOfObject(&args[0].toObject()) : nullptr;
    to = args[2].isObject() ? NodeOfObject(&args[2].toObject()) : nullptr;
    if (!from || !to)
        return Fail(cx, "a route needs two nodes");
    return ToText(cx, args[1], out) && ToText(cx, args[3], in);
}

// Falls back to the empty text so that the %s in the debug line never receives a null pointer from
// here.
const char* TypeName(const VrmlNode* n) {
    VrmlNodeType* t = n->nodeType();
    return t ? t->getName() : "";
}

bool AddRoute(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    VrmlNode *from, *to;
    std::string out, in;
    if (!RouteArgs(cx, args, from, out, to, in))
        return false;
    theVrmlServices->reportDebug("addRoute(%s::%s::%s, %s::%s::%s)\n", TypeName(from), from->name(),
                                 out.c_str(), TypeName(to), to->name(), in.c_str());
    from->addRoute(out.c_str(), to, in.c_str());
    args.rval().setUndefined();
    return true;
}
bool DeleteRoute(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    VrmlNode *from, *to;
    std::string out, in;
    if (!RouteArgs(cx, args, from, out, to, in))
        return false;
    from->deleteRoute(out.c_str(), to, in.c_str());
    args.rval().setUndefined();
    return true;
}

bool SetDescription(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() < 1)
        return Fail(cx, "setDescription takes a text");
    std::string text;
    if (!ToText(cx, args[0], text))
        return false;
    // The text goes through a fixed format, so a percent sign in it is printed and not read as a
    // directive.
    theVrmlServices->reportNotice("%s", text.c_str());
    args.rval().setUndefined();
    return true;
}

bool Print(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string line;
    for (unsigned i = 0; i < args.length(); ++i) {
        std::string s;
        if (!ToText(cx, args[i], s))
            return false;
        // A space goes before every argument but the first, so print("a", 1) writes "a 1". No
        // arguments give an empty line.
        line += (i ? " " : "") + s;
    }
    std::printf("%s\n", line.c_str());
    // Without the flush, output to a pipe or file could stay in the buffer long after the program
    // printed it.
    std::fflush(stdout);
    args.rval().setUndefined();
    return true;
}

// The length is given as 0 throughout, even for functions that need arguments; each of them checks
// its own count.
const JSFunctionSpec kBrowserFuncs[] = {JS_FN("getName", GetName, 0, 0),
                                        JS_FN("getVersion", GetVersion, 0, 0),
                                        JS_FN("getCurrentSpeed", GetCurrentSpeed, 0, 0),
                                        JS_FN("getCurrentFrameRate", GetCurrentFrameRate, 0, 0),
                                        JS_FN("getWorldURL", GetWorldURL, 0, 0),
                                        JS_FN("replaceWorld", ReplaceWorld, 0, 0),
                                        JS_FN("createVrmlFromString", CreateVrmlFromString, 0, 0),
                                        JS_FN("createVrmlFromURL", CreateVrmlFromURL, 0, 0),
                                        JS_FN("addRoute", AddRoute, 0, 0),
                                        JS_FN("deleteRoute", DeleteRoute, 0, 0),
                                        JS_FN("loadURL", LoadURL, 0, 0),
                                        JS_FN("setDescription", SetDescription, 0, 0),
                                        JS_FS_END};

const JSFunctionSpec kGlobalFuncs[] = {JS_FN("print", Print, 0, 0), JS_FS_END};

} // namespace

// ---------------------------------------------------------------- shared entries

void ReleaseLater(VrmlField* value) {
    // Only appends. Deleting here would run a node's destructor in the middle of a collection,
    // since the finalizer is one of the callers.
    Engine::get().released.push_back(value);
}

// Finds the field behind an object, through the proxy's slots or the reserved slots, and returns
// it without giving up ownership. Null covers a null object, an object of a foreign class and a
// prototype. The pointer is good only as long as the object lives.
VrmlField* ValueOf(JSObject* obj) {
    if (!obj)
        return nullptr;
    JS::Value v;
    if (IsSFNodeObject(obj))
        v = SFNodeSlot(obj, SLOT_VALUE);
    else if (ValueType(obj))
        v = JS::GetReservedSlot(obj, SLOT_VALUE);
    else
        return nullptr;
    // An undefined slot holds no pointer, so it must be tested before toPrivate.
    return v.isUndefined() ? nullptr : static_cast<VrmlField*>(v.toPrivate());
}

// Names the value class of an object by its type code, 0 for none. The SFNode prototype has a
// class of its own that is not in the list, so it gives 0. The prototypes of the other classes do
// match, and callers must still test ValueOf for null.
int ValueType(JSObject* obj) {
    if (!obj)
        return 0;
    if (IsSFNodeObject(obj))
        return SFNODE;
    const JSClass* c = JS::GetClass(obj);
    for (int t : {SFCOLOR, SFIMAGE, SFROTATION, SFVEC2F, SFVEC3F})
        if (c == ClassOf(t))
            return t;
    return 0;
}

// Ties an object to the eventOut called name, so that later writes to its members are sent by
// MemberChanged; a null name unties it. Objects of other classes are ignored, as they lack the
// slot.
void MarkEventOut(JSObject* obj, const char* name) {
    if (!ValueType(obj))
        return;
    JSContext* cx = Engine::get().cx;
    JSString* s = name ? JS_NewStringCopyZ(cx, name) : nullptr;
    JS::Value v = s ? JS::StringValue(s) : JS::UndefinedValue();
    if (IsSFNodeObject(obj))
        SetSFNodeSlot(obj, SLOT_EVENT_OUT, v);
    else
        JS::SetReservedSlot(obj, SLOT_EVENT_OUT, v);
}

void MemberChanged(JSContext* cx, JSObject* obj) {
    JS::Value v = IsSFNodeObject(obj) ? SFNodeSlot(obj, SLOT_EVENT_OUT)
                                      : JS::GetReservedSlot(obj, SLOT_EVENT_OUT);
    VrmlNodeScript* node = NodeOf(cx);
    // Most often the object is not tied to an eventOut: its slot holds no string and a member
    // write stays local.
    if (!v.isString() || !node)
        return;
    JS::RootedValue name(cx, v);
    std::string out;
    // The whole value is handed over, not the one member that changed: after a write to x the
    // eventOut receives the full vector.
    if (ToText(cx, name, out))
        node->setEventOut(out.c_str(), ValueOf(obj));
}

bool NewValueObject(JSContext* cx, int type, const VrmlField* value, JS::MutableHandleValue out) {
    // The object always gets a field of its own. A clone is used when the type matches, and the
    // default value stands in for a null or mismatched one. Writes by the program therefore never
    // reach the field passed in.
    VrmlField* copy = value && value->fieldType() == type ? value->clone() : DefaultValue(type);
    JSObject* obj = NewHolding(cx, type, copy);
    if (!obj)
        return false;
    out.setObject(*obj);
    return true;
}

// Must run before the first value object is made natively, because NewHolding takes its prototypes
// from the hidden slots filled here.
bool InitValueClasses(JSContext* cx, JS::HandleObject global) {
    struct Def {
        int type;
        const JSClass* clasp;
        JSNative ctor;
        unsigned nargs;
        const JSPropertySpec* ps;
        const JSFunctionSpec* fs;
    } defs[] = {
        {SFCOLOR, &kClassSFColor, NewNumbers<VrmlSFColor, SFCOLOR, 3>, 3, kColorProps, kColorFuncs},
        {SFIMAGE, &kClassSFImage, NewSFImage, 4, kImageProps, kPlainFuncs},
        {SFNODE, &kClassSFNodeProto, NewSFNode, 1, nullptr, kPlainFuncs},
        {SFROTATION, &kClassSFRotation, NewSFRotation, 4, kRotationProps, kRotationFuncs},
        {SFVEC2F, &kClassSFVec2f, NewNumbers<VrmlSFVec2f, SFVEC2F, 2>, 2, kVec2Props, kVec2Funcs},
        {SFVEC3F, &kClassSFVec3f, NewNumbers<VrmlSFVec3f, SFVEC3F, 3>, 3, kVec3Props, kVec3Funcs},
    };
    bool ok = true;
    for (const Def& d : defs) {
        // Defines the constructor on the global and creates the prototype. SFNode has no property
        // table since its names are answered by the proxy.
        JSObject* proto = JS_InitClass(cx, global, nullptr, d.clasp, d.ctor, d.nargs, d.ps, d.fs,
                                       nullptr, nullptr);
        if (!proto) {
            // One class that fails does not stop the rest. Its exception is cleared so that the
            // next JS_InitClass starts without one pending, and the final result still reports the
            // failure.
            JS_ClearPendingException(cx);
            theVrmlServices->reportError("JS_InitClass %s failed\n", VrmlField::typeName(d.type));
            ok = false;
            continue;
        }
        SetHidden(cx, ProtoSlot(d.type), proto);
    }
    return ok;
}

bool DefineBrowser(JSContext* cx, JS::HandleObject global) {
    // A missing print is tolerated and only its exception is cleared; a missing Browser object
    // makes the function fail.
    if (!JS_DefineFunctions(cx, global, kGlobalFuncs))
        JS_ClearPendingException(cx);
    // Read-only and permanent, so a program can neither reassign nor delete Browser.
    JS::RootedObject browser(cx, JS_DefineObject(cx, global, "Browser", &kBrowserClass,
                                                 JSPROP_READONLY | JSPROP_PERMANENT));
    if (!browser || !JS_DefineFunctions(cx, browser, kBrowserFuncs)) {
        JS_ClearPendingException(cx);
        theVrmlServices->reportError("JS_DefineFunctions failed\n");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- conversions

bool vrmlFieldToJSVal(JSContext* cx, int type, const VrmlField* f, JS::MutableHandleValue out) {
    // A field of another type is treated like no field, so every cast below is made on a field of
    // the stated type, and a mismatch gives the default value of type.
    if (f && f->fieldType() != type)
        f = nullptr;
    // Builds an array of n elements by calling element for each index; false from it ends the
    // build with its exception pending. Each value is rooted until the array holds it.
    auto array = [&](int n, auto element) {
        JS::RootedValueVector values(cx);
        for (int i = 0; i < n; ++i) {
            JS::RootedValue v(cx);
            if (!element(i, &v) || !values.append(v))
                return false;
        }
        JSObject* a = JS::NewArrayObject(cx, values);
        if (!a)
            return false;
        out.setObject(*a);
        return true;
    };
    // A placeholder for the empty arrays below. With n = 0 it is never called.
    auto none = [](int, JS::MutableHandleValue) { return true; };
    // Cuts a flat float array into objects of per floats each: rotation 2 starts at float 8. The
    // temporary field lives for one step only, because NewValueObject clones it.
    auto objects = [&](int elementType, int per, const float* data, int n) {
        return array(n, [&](int i, JS::MutableHandleValue v) {
            const float* p = data + per * i;
            std::unique_ptr<VrmlField> e;
            switch (elementType) {
            case SFCOLOR:
                e = std::make_unique<VrmlSFColor>(p[0], p[1], p[2]);
                break;
            case SFROTATION:
                e = std::make_unique<VrmlSFRotation>(p[0], p[1], p[2], p[3]);
                break;
            case SFVEC2F:
                e = std::make_unique<VrmlSFVec2f>(p[0], p[1]);
                break;
            default:
                e = std::make_unique<VrmlSFVec3f>(p[0], p[1], p[2]);
                break;
            }
            return NewValueObject(cx, elementType, e.get(), v);
        });
    };
    switch (type) {
    case SFBOOL:
        out.setBoolean(f && f->toSFBool()->get());
        return true;
    case SFFLOAT:
        out.setNumber(f ? double(f->toSFFloat()->get()) : 0.0);
        return true;
    case SFINT32:
        out.setInt32(f ? f->toSFInt32()->get() : 0);
        return true;
    case SFTIME:
        out.setNumber(f ? f->toSFTime()->get() : 0.0);
        return true;
    case SFSTRING: {
        JSString* s =
            JS_NewStringCopyZ(cx, f && f->toSFString()->get() ? f->toSFString()->get() : "");
        if (!s)
            return false;
        out.setString(s);
        return true;
    }
    case SFCOLOR:
    case SFROTATION:
    case SFVEC2F:
    case SFVEC3F:
    case SFIMAGE:
    case SFNODE:
        // f may be null here; the program then receives an object with the default value and not
        // null.
        return NewValueObject(cx, type, f, out);
    // The null test comes first because the data pointer and size are read from f before the loop
    // starts. A null field becomes an empty array.
    case MFCOLOR:
        return f ? objects(SFCOLOR, 3, f->toMFColor()->get(), f->toMFColor()->size())
                 : array(0, none);
    case MFROTATION:
        return f ? objects(SFROTATION, 4, f->toMFRotation()->get(), f->toMFRotation()->size())
                 : array(0, none);
    case MFVEC2F:
        return f ? objects(SFVEC2F, 2, f->toMFVec2f()->get(), f->toMFVec2f()->size())
                 : array(0, none);
    case MFVEC3F:
        return f ? objects(SFVEC3F, 3, f->toMFVec3f()->get(), f->toMFVec3f()->size())
                 : array(0, none);
    case MFFLOAT: {
        const VrmlMFFloat* m = f ? f->toMFFloat() : nullptr;
        return array(m ? m->size() : 0, [&](int i, JS::MutableHandleValue v) {
            v.setNumber(double(m->get()[i]));
            return true;
        });
    }
    case MFINT32: {
        const VrmlMFInt32* m = f ? f->toMFInt32() : nullptr;
        return array(m ? m->size() : 0, [&](int i, JS::MutableHandleValue v) {
            v.setInt32(m->get()[i]);
            return true;
        });
    }
    case MFSTRING: {
        const VrmlMFString* m = f ? f->toMFString() : nullptr;
        return array(m ? m->size() : 0, [&](int i, JS::MutableHandleValue v) {
            JSString* s = JS_NewStringCopyZ(cx, m->get(i) ? m->get(i) : "");
            if (!s)
                return false;
            v.setString(s);
            return true;
        });
    }
    case MFNODE: {
        const VrmlMFNode* m = f ? f->toMFNode() : nullptr;
        return array(m ? m->size() : 0, [&](int i, JS::MutableHandleValue v) {
            // An entry without a node still gives an SFNode object, one that refers to nothing, so
            // the array keeps its length and order.
            VrmlSFNode one((*m)[i]);
            return NewValueObject(cx, SFNODE, &one, v);
        });
    }
    default:
        theVrmlServices->reportError("vrmlFieldToJSVal: unhandled type (%d)\n", type);
        // An unknown type is reported, but the program goes on with false and no exception.
        out.setBoolean(false);
        return true;
    }
}

namespace {
// The elements of an array, or false when v is none.
bool Elements(JSContext* cx, JS::HandleValue v, JS::MutableHandleValueVector out) {
    // False has two meanings: v is no array, with no exception, or reading it failed, with one
    // pending. The caller treats both as a failed conversion and clears the exception.
    bool isArray = false;
    if (!v.isObject() || !JS::IsArrayObject(cx, v, &isArray) || !isArray)
        return false;
    JS::RootedObject a(cx, &v.toObject());
    uint32_t n = 0;
    // The length is checked before the first element is read. A sparse array can claim 4294967295
    // elements without holding any, and here that would count as about 137 billion bytes.
    if (!JS::GetArrayLength(cx, a, &n) || !LengthWithinBudget(cx, double(n), 32.0))
        return false;
    // The length is read once. A getter in the array can run program code and shorten it
    // meanwhile; the remaining indices then read as undefined.
    for (uint32_t i = 0; i < n; ++i) {
        JS::RootedValue e(cx);
        if (!LoopStep(cx, i) || !JS_GetElement(cx, a, i, &e) || !out.append(e))
            return false;
    }
    return true;
}

template <class M>
VrmlField* FromObjects(const JS::RootedValueVector& elems, int elementType, int per) {
    // Starts as zeros, so an element of the wrong kind keeps its place as a zero value. For
    // SFVec3f, an array [v, 5, w] gives 9 floats, with floats 3 to 5 left at 0.
    std::vector<float> data(elems.length() * size_t(per), 0.0f);
    for (size_t i = 0; i < elems.length(); ++i) {
        if (!elems[i].isObject())
            continue;
        VrmlField* f = ValueOf(&elems[i].toObject());
        if (!f || f->fieldType() != elementType)
            continue;
        // Not null here: the type has just been matched, and the callers ask only for the four
        // classes that have components. per must equal the number of floats of that class.
        const float* c = Components(f);
        std::copy(c, c + per, data.begin() + long(i) * per);
    }
    return new M(int(elems.length()), data.data());
}
} // namespace

// Converts without coercing: each scalar type takes only its own kind of value. The caller owns
// the result. Null means that nothing could be made, and callers must expect it.
VrmlField* jsvalToVrmlField(JSContext* cx, JS::HandleValue v, int expected) {
    // Null and undefined give no field and, unlike other unusable values, no report.
    if (v.isNullOrUndefined())
        return nullptr;
    if (v.isBoolean() && expected == SFBOOL)
        return new VrmlSFBool(v.toBoolean());
    // A number with a fraction, such as 1.5, does not match and is reported, while an MFInt32
    // element of 1.5 is cut to 1. SFFloat and SFTime accept integers as well, since isNumber
    // covers both forms.
    if (v.isInt32() && expected == SFINT32)
        return new VrmlSFInt32(v.toInt32());
    if (v.isNumber() && expected == SFFLOAT)
        return new VrmlSFFloat(float(v.toNumber()));
    if (v.isNumber() && expected == SFTIME)
        return new VrmlSFTime(v.toNumber());
    if (v.isString() && expected == SFSTRING) {
        std::string s;
        if (!ToText(cx, v, s))
            return nullptr;
        return new VrmlSFString(s.c_str());
    }
    if (v.isObject() && ValueType(&v.toObject()) == expected) {
        VrmlField* f = ValueOf(&v.toObject());
        // The clone separates the field from the object, which the program may go on changing or
        // drop.
        return f && f->fieldType() == expected ? f->clone() : nullptr;
    }
    JS::RootedValueVector elems(cx);
    // The range test depends on the order of the type constants. SFNODE is excluded, so that an
    // array offered for a single node is refused without being read.
    if (expected >= MFCOLOR && expected <= MFNODE && expected != SFNODE &&
        Elements(cx, v, &elems)) {
        switch (expected) {
        case MFCOLOR:
            return FromObjects<VrmlMFColor>(elems, SFCOLOR, 3);
        case MFROTATION:
            return FromObjects<VrmlMFRotation>(elems, SFROTATION, 4);
        case MFVEC2F:
            return FromObjects<VrmlMFVec2f>(elems, SFVEC2F, 2);
        case MFVEC3F:
            return FromObjects<VrmlMFVec3f>(elems, SFVEC3F, 3);
        case MFFLOAT: {
            std::vector<float> d;
            // An element that is no number becomes 0, which keeps the remaining elements at their
            // index.
            for (size_t i = 0; i < elems.length(); ++i)
                d.push_back(elems[i].isNumber() ? float(elems[i].toNumber()) : 0.0f);
            return new VrmlMFFloat(int(d.size()), d.data());
        }
        case MFINT32: {
            std::vector<std::int32_t> d;
            for (size_t i = 0; i < elems.length(); ++i) {
                double e = elems[i].isNumber() ? elems[i].toNumber() : 0;
                // Converting a double outside the 32-bit range is undefined in C++, so NaN,
                // infinities and magnitudes from 2147483648 up become 0. 2.7 becomes 2, and
                // 3000000000 becomes 0.
                d.push_back(std::isfinite(e) && std::fabs(e) < 2147483648.0 ? std::int32_t(e) : 0);
            }
            return new VrmlMFInt32(int(d.size()), d.data());
        }
        case MFSTRING: {
            std::vector<std::string> texts;
            std::vector<const char*> ptrs;
            for (size_t i = 0; i < elems.length(); ++i) {
                std::string s;
                JS::RootedValue e(cx, elems[i]);
                // An element that is no string is not converted; it leaves s empty and keeps its
                // place in the list.
                if (e.isString() && !ToText(cx, e, s))
                    return nullptr;
                texts.push_back(s);
            }
            // The pointers are taken in a second pass, once texts has stopped growing. A push_back
            // can move the strings and would invalidate pointers taken earlier.
            for (const auto& t : texts)
                ptrs.push_back(t.empty() ? nullptr : t.c_str());
            auto* m = new VrmlMFString();
            m->set(int(ptrs.size()), ptrs.data());
            return m;
        }
        case MFNODE: {
            // Sized up front so that each node can be put at its own index; elements that are no
            // SFNode objects are passed over.
            auto* m = new VrmlMFNode(int(elems.length()), nullptr);
            for (size_t i = 0; i < elems.length(); ++i)
                if (elems[i].isObject() && IsSFNodeObject(&elems[i].toObject()))
                    m->replace(int(i), NodeOfObject(&elems[i].toObject()));
            return m;
        }
        default:
            break;
        }
    }
    // Failure is signalled by null and a report, not by an exception, so one left by Elements is
    // dropped here. Otherwise a caller that carries on and returns true would do so with an
    // exception pending.
    JS_ClearPendingException(cx);
    theVrmlServices->reportError("jsvalToVrmlField: unhandled type (expected %d)\n", expected);
    // A plain value is shown as text; an object is named by its class, since
    // turning it into text would run the program's code (or join an array of
    // any length) outside its budget.
    std::string s;
    if (v.isObject())
        theVrmlServices->reportError("%s object", JS::GetClass(&v.toObject())->name);
    else if (ToText(cx, v, s))
        theVrmlServices->reportError("%s", s.c_str());
    // ToText can fail as well, so its exception is cleared before the return.
    JS_ClearPendingException(cx);
    return nullptr;
}

} // namespace vrmlscene::jsb
