#include "pnstore/PnObject.h"

#include <string_view>
#include <unordered_map>

#include "pnstore/PnArchive.h"

namespace {

std::vector<const PnRuntimeClass*>& Registry() {
    static std::vector<const PnRuntimeClass*> classes;
    return classes;
}

// Names to classes: a file names the class of each object it holds, and a
// walk of every class per object would grow with the order the layers
// register in. The first class registered under a name keeps it.
std::unordered_map<std::string_view, const PnRuntimeClass*>& ByName() {
    static std::unordered_map<std::string_view, const PnRuntimeClass*> classes;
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
    ByName().try_emplace(c->m_lpszClassName, c);
}

const PnRuntimeClass* GfFindClassByName(const char* name) {
    if (!name)
        return nullptr;
    const auto& classes = ByName();
    const auto it = classes.find(name);
    return it == classes.end() ? nullptr : it->second;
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
