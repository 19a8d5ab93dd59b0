#pragma once
#include "PnEntitiesLayer.h"
// The base of entity kinds that add-on libraries define (kind 1000). It
// keeps the common entity data, the add-on's name and two settings of the
// add-on; while the add-on is missing its entities live on as proxies that
// keep their data (MakeProxyEntity), and come back through the proxy's
// Recover.
#include <cstdint>
#include <string>

#include "pnstore/PnDbEntity.h"

class PnDbProxyEntity;

class PNSTORE_EXPORT PnDbUdEntity : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbUdEntity)
public:
    PnDbUdEntity();
    PnDbUdEntity(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
                 double width, double scale, const PnDbLayerTableRecord* layer, std::int16_t flag,
                 std::int16_t drawOption, const std::string& appName);
    ~PnDbUdEntity() override;

    // The common fields and the application name (without it a reloaded
    // entity could not be turned into a proxy and back).
    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    void SetMBox() override {}
    PeEntityType EntType() const override { return static_cast<PeEntityType>(1000); }
    short _EntType() const override { return 1000; }

    // The proxy that takes this entity's place (its handle, order node,
    // owner); a derived class fills the proxy's data block.
    PnDbEntity* MakeProxyEntity() override;
    // The data the proxy kept, handed back by Recover; the block stays the
    // proxy's, so a derived class copies what it needs.
    virtual void SetDataFromBuffer(std::int32_t size, const char* data);

    const std::string& AppName() const { return m_appName; }
    void SetAppName(const std::string& name) { m_appName = name; }
    std::int16_t Flag() const { return m_nFlag; }
    void SetFlag(std::int16_t flag) { m_nFlag = flag; }
    std::int16_t DrawOption() const { return m_nDrawOption; }
    void SetDrawOption(std::int16_t option) { m_nDrawOption = option; }

protected:
    // The proxy MakeProxyEntity makes, before it takes this entity's place.
    PnDbProxyEntity* NewProxy() const;

private:
    std::int16_t m_nFlag = 0;
    std::int16_t m_nDrawOption = 0;
    std::string m_appName;
};
