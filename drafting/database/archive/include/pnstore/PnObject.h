#pragma once
#include "PnArchiveLayer.h"
// The root of the drafting database's serial classes and their run-time
// classes. A serial class is found by its name (the name stored in archives
// and in the class-name table of MDB files) and created empty through its
// factory, then reads itself. Every serial class registers its run-time class
// when its library is loaded, so the classes of pnstore come first and those
// of libraries built on it (pncurves, pnfiling, ...) after them.
#include <cstdint>
#include <vector>

#include "pnstore/pnstore_export.h"

class PnArchive;
class PnObject;

struct PNSTORE_EXPORT PnRuntimeClass {
    const char* m_lpszClassName;
    std::uint16_t m_wSchema;
    // Null for a class that cannot be created by name.
    PnObject* (*m_pfnCreateObject)();
    const PnRuntimeClass* m_pBaseClass;

    // A new empty object, or null when the class has no factory.
    PnObject* CreateObject() const;
    // True for this class and every class derived from base.
    bool IsDerivedFrom(const PnRuntimeClass* base) const;
};

class PNSTORE_EXPORT PnObject {
public:
    static const PnRuntimeClass classPnObject;
    static const PnRuntimeClass* StaticClass() { return &classPnObject; }

    PnObject() = default;
    PnObject(const PnObject&) = delete;
    PnObject& operator=(const PnObject&) = delete;

    // Slot order matters to the libraries that derive from these classes:
    // the run-time class, the destructor, then the archive form.
    virtual const PnRuntimeClass* GetRuntimeClass() const;
    virtual ~PnObject();
    virtual void Serialize(PnArchive& ar);

    bool IsKindOf(const PnRuntimeClass* c) const { return GetRuntimeClass()->IsDerivedFrom(c); }
};

#define PN_RUNTIME_CLASS(cls) (&cls::class##cls)

// In the class body: the run-time class of a class created by name.
#define PN_DECLARE_SERIAL(cls)                                                                     \
public:                                                                                            \
    static const PnRuntimeClass class##cls;                                                        \
    static const PnRuntimeClass* StaticClass() {                                                   \
        return &class##cls;                                                                        \
    }                                                                                              \
    static PnObject* CreateObject();                                                               \
    const PnRuntimeClass* GetRuntimeClass() const override;

// In the class body: a run-time class without a factory (an abstract base).
#define PN_DECLARE_DYNAMIC(cls)                                                                    \
public:                                                                                            \
    static const PnRuntimeClass class##cls;                                                        \
    static const PnRuntimeClass* StaticClass() {                                                   \
        return &class##cls;                                                                        \
    }                                                                                              \
    const PnRuntimeClass* GetRuntimeClass() const override;

// In one source file of the class: its run-time class, registered by name.
#define PN_IMPLEMENT_SERIAL(cls, base, schema)                                                     \
    PnObject* cls::CreateObject() {                                                                \
        return new cls;                                                                            \
    }                                                                                              \
    const PnRuntimeClass cls::class##cls = {#cls, schema, &cls::CreateObject,                      \
                                            PN_RUNTIME_CLASS(base)};                               \
    const PnRuntimeClass* cls::GetRuntimeClass() const {                                           \
        return PN_RUNTIME_CLASS(cls);                                                              \
    }                                                                                              \
    static const PnClassRegistrar pn_register_##cls(PN_RUNTIME_CLASS(cls));

#define PN_IMPLEMENT_DYNAMIC(cls, base)                                                            \
    const PnRuntimeClass cls::class##cls = {#cls, 0, nullptr, PN_RUNTIME_CLASS(base)};             \
    const PnRuntimeClass* cls::GetRuntimeClass() const {                                           \
        return PN_RUNTIME_CLASS(cls);                                                              \
    }                                                                                              \
    static const PnClassRegistrar pn_register_##cls(PN_RUNTIME_CLASS(cls));

struct PNSTORE_EXPORT PnClassRegistrar {
    explicit PnClassRegistrar(const PnRuntimeClass* c);
};

// The registered run-time class of that exact name (case-sensitive), the
// first registered when several libraries give one name; null when none.
PNSTORE_EXPORT const PnRuntimeClass* GfFindClassByName(const char* name);
// A new object of the class of that name, only when the class can be created
// and derives from base (a name read from a file never makes an object of an
// unexpected kind); null otherwise.
PNSTORE_EXPORT PnObject* GfCreateObjectByName(const char* name, const PnRuntimeClass* base);
// Every registered run-time class, in registration order.
PNSTORE_EXPORT const std::vector<const PnRuntimeClass*>& GfRegisteredClasses();
