#include "pnstore/PnObject.h"

#include <cstring>

#include "pnstore/PnArchive.h"

namespace {

std::vector<const PnRuntimeClass*>& Registry() {
    static std::vector<const PnRuntimeClass*> classes;
    return classes;
}

} // namespace

const PnRuntimeClass PnObject::classPnObject = {"PnObject", 0xFFFF, nullptr, nullptr};

PnObject* PnRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool PnRuntimeClass::IsDerivedFrom(const PnRuntimeClass* base) const {
    for (const PnRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

const PnRuntimeClass* PnObject::GetRuntimeClass() const {
    return &classPnObject;
}

PnObject::~PnObject() = default;

void PnObject::Serialize(PnArchive&) {}

PnClassRegistrar::PnClassRegistrar(const PnRuntimeClass* c) {
    Registry().push_back(c);
}

const PnRuntimeClass* GfFindClassByName(const char* name) {
    if (!name)
        return nullptr;
    for (const PnRuntimeClass* c : Registry())
        if (std::strcmp(c->m_lpszClassName, name) == 0)
            return c;
    return nullptr;
}

PnObject* GfCreateObjectByName(const char* name, const PnRuntimeClass* base) {
    const PnRuntimeClass* c = GfFindClassByName(name);
    if (!c || !c->m_pfnCreateObject || (base && !c->IsDerivedFrom(base)))
        return nullptr;
    return c->CreateObject();
}

const std::vector<const PnRuntimeClass*>& GfRegisteredClasses() {
    return Registry();
}
