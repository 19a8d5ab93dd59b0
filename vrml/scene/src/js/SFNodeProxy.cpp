// SFNode objects are proxies: every name of the node an object refers to
// reads and writes through it. The engine is built without run-time type
// information, so this file, which derives from its handler class, is too.
#include <js/Proxy.h>

#include "js/Engine.h"

namespace vrmlscene::jsb {
namespace {

class SFNodeHandler : public ::js::BaseProxyHandler {
public:
    static const char kFamily;
    constexpr SFNodeHandler() : BaseProxyHandler(&kFamily, true) {}
    // Writes reach defineProperty through the engine's ordinary set, which
    // asks for the own property first: the node's names are writable data.
    bool getOwnPropertyDescriptor(
        JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
        JS::MutableHandle<mozilla::Maybe<JS::PropertyDescriptor>> desc) const override {
        bool has = false;
        if (!SFNodeHas(cx, proxy, id, &has))
            return false;
        if (has)
            desc.set(mozilla::Some(JS::PropertyDescriptor::Data(
                JS::UndefinedValue(),
                {JS::PropertyAttribute::Configurable, JS::PropertyAttribute::Enumerable,
                 JS::PropertyAttribute::Writable})));
        else
            desc.set(mozilla::Nothing());
        return true;
    }
    bool defineProperty(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                        JS::Handle<JS::PropertyDescriptor> desc,
                        JS::ObjectOpResult& result) const override {
        if (desc.hasValue()) {
            JS::RootedValue v(cx, desc.value());
            if (!SFNodeSet(cx, proxy, id, v))
                return false;
        }
        return result.succeed();
    }
    bool ownPropertyKeys(JSContext*, JS::HandleObject, JS::MutableHandleIdVector) const override {
        return true;
    }
    bool delete_(JSContext*, JS::HandleObject, JS::HandleId,
                 JS::ObjectOpResult& result) const override {
        return result.succeed();
    }
    bool preventExtensions(JSContext*, JS::HandleObject,
                           JS::ObjectOpResult& result) const override {
        return result.failCantPreventExtensions();
    }
    // The prototype is the static one given at creation.
    bool getPrototypeIfOrdinary(JSContext*, JS::HandleObject, bool* isOrdinary,
                                JS::MutableHandleObject) const override {
        *isOrdinary = false;
        return true;
    }
    bool isExtensible(JSContext*, JS::HandleObject, bool* extensible) const override {
        *extensible = true;
        return true;
    }
    // The names the node has are the object's own; others go to the
    // prototype (toString) or are ignored.
    bool hasOwn(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* bp) const override {
        return SFNodeHas(cx, proxy, id, bp);
    }
    bool get(JSContext* cx, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
             JS::MutableHandleValue vp) const override {
        bool found = false;
        if (!SFNodeGet(cx, proxy, id, vp, found))
            return false;
        return found || BaseProxyHandler::get(cx, proxy, receiver, id, vp);
    }
    void finalize(JS::GCContext*, JSObject* proxy) const override {
        JS::Value v = ::js::GetProxyReservedSlot(proxy, SLOT_VALUE);
        if (!v.isUndefined()) {
            ReleaseLater(static_cast<VrmlField*>(v.toPrivate()));
            ::js::SetProxyReservedSlot(proxy, SLOT_VALUE, JS::UndefinedValue());
        }
    }
    bool finalizeInBackground(const JS::Value&) const override { return false; }
};
const char SFNodeHandler::kFamily = 0;
const SFNodeHandler kSFNodeHandler;
const JSClass kClassSFNode = PROXY_CLASS_DEF("SFNode", JSCLASS_HAS_RESERVED_SLOTS(VALUE_SLOTS));

bool IsSFNodeObject(JSObject* obj) {
    return ::js::IsProxy(obj) && ::js::GetProxyHandler(obj) == &kSFNodeHandler;
}

} // namespace

bool IsSFNodeObject(JSObject* obj) {
    return ::js::IsProxy(obj) && ::js::GetProxyHandler(obj) == &kSFNodeHandler;
}

JSObject* NewSFNodeProxy(JSContext* cx, JS::HandleObject proto, VrmlField* value) {
    ::js::ProxyOptions options;
    options.setClass(&kClassSFNode);
    JSObject* obj =
        ::js::NewProxyObject(cx, &kSFNodeHandler, JS::UndefinedHandleValue, proto, options);
    if (obj)
        ::js::SetProxyReservedSlot(obj, SLOT_VALUE, JS::PrivateValue(value));
    else
        delete value;
    return obj;
}

JS::Value SFNodeSlot(JSObject* obj, int slot) {
    return ::js::GetProxyReservedSlot(obj, slot);
}
void SetSFNodeSlot(JSObject* obj, int slot, const JS::Value& v) {
    ::js::SetProxyReservedSlot(obj, slot, v);
}

} // namespace vrmlscene::jsb
