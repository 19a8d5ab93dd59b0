/*
 * Stores an entity that carries an application's name: the common entity data goes first and the
 * name after it, in the archive and through the filer alike. Copies take their values through
 * SetDataFrom, and MakeProxyEntity builds a proxy entity that stands for this one under its class
 * name.
 */
#include "pnstore/PnDbUdEntity.h"

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbProxyEntity.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnMdbFiler.h"

PN_IMPLEMENT_SERIAL(PnDbUdEntity, PnDbEntity, 0)

PnDbUdEntity::PnDbUdEntity() = default;

PnDbUdEntity::PnDbUdEntity(const PnDbObject* owner, std::int16_t colour,
                           const PnDbLinetypeTableRecord* ltype, double width, double scale,
                           const PnDbLayerTableRecord* layer, std::int16_t flag,
                           std::int16_t drawOption, const std::string& appName)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_nFlag(flag),
      m_nDrawOption(drawOption), m_appName(appName) {}

PnDbUdEntity::~PnDbUdEntity() = default;

void PnDbUdEntity::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    if (ar.IsStoring())
        ar << m_appName;
    else
        ar >> m_appName;
}

Pelor::ErrorStatus PnDbUdEntity::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    if (filer->IsStoring())
        filer->SaveString(m_appName);
    else
        filer->LoadStringA(m_appName);
    return Pelor::eOk;
}

// An entity of another class passes on its common data only, as the cast then gives null.
PnDbObject& PnDbUdEntity::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    if (const auto* u = dynamic_cast<const PnDbUdEntity*>(other); u && u != this) {
        m_nFlag = u->m_nFlag;
        m_nDrawOption = u->m_nDrawOption;
        m_appName = u->m_appName;
    }
    return *this;
}

// The constructor's values are placeholders that SetDataFrom replaces; the caller owns the copy.
PnDbObject* PnDbUdEntity::_Copy() const {
    auto* copy = new PnDbUdEntity(Owner(), -1, nullptr, 0.0, 1.0, nullptr, 0, 0, std::string());
    copy->SetDataFrom(this);
    return copy;
}

// Registration is off until the return, so the proxy is built unregistered. The class name comes
// from the runtime class.
PnDbProxyEntity* PnDbUdEntity::NewProxy() const {
    PnDbRegistrationOff off;
    return new PnDbProxyEntity(Owner(), Color(), LineType(), LineWidth(), LineScale(), Layer(),
                               m_nFlag, m_nDrawOption, GetRuntimeClass()->m_lpszClassName,
                               m_appName, 0, nullptr, PnGeMatrix(), nullptr);
}

// The proxy takes its misc data from this entity before the entity's own is reset. The caller owns
// the proxy.
PnDbEntity* PnDbUdEntity::MakeProxyEntity() {
    PnDbProxyEntity* proxy = NewProxy();
    proxy->InitMiscData(this);
    InitMiscData(nullptr);
    return proxy;
}

void PnDbUdEntity::SetDataFromBuffer(std::int32_t, const char*) {}
