#pragma once
#include "PnEntitiesLayer.h"
// The stand-in of a user-defined entity whose add-on is not loaded: the
// add-on's class and module names, the entity's own data as opaque bytes, a
// list of ordinary entities that shows it, and the matrix of the transforms
// applied since. Filed and copied unchanged; Recover makes the real entity
// again once its add-on's class can be had.
#include <cstdint>
#include <string>
#include <vector>

#include "pnstore/PnDbEntity.h"

class PnDbEntList;
class PnDbUdEntity;

class PNSTORE_EXPORT PnDbProxyEntity : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbProxyEntity)
public:
    // Data blocks larger than this are refused when read.
    static constexpr std::int32_t kMaxData = 256 << 20;

    PnDbProxyEntity();
    // Takes the data block (made with new[]) and the graphics as its own.
    PnDbProxyEntity(const PnDbObject* owner, std::int16_t colour,
                    const PnDbLinetypeTableRecord* ltype, double width, double scale,
                    const PnDbLayerTableRecord* layer, std::int16_t flag, std::int16_t drawOption,
                    const std::string& className, const std::string& appName, std::int32_t size,
                    char* data, const PnGeMatrix& matrix, PnDbEntList* graphics);
    ~PnDbProxyEntity() override;
    PnDbProxyEntity(const PnDbProxyEntity&) = delete;
    PnDbProxyEntity& operator=(const PnDbProxyEntity&) = delete;

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    // With graphics, their box through the matrix; without, the box kept.
    void SetMBox() override;
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                 unsigned short** stretch) override;
    short Draw(PnGL* gl) override;
    short IsOn(const PnGePoint& p, double tol) override;
    short Osnap(PnGeMatrix, PnGePoint*, int, double, double&, int&) override { return 0; }
    PeEntityType EntType() const override { return static_cast<PeEntityType>(102); }
    short _EntType() const override { return 102; }
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    short Explode(PnObList& out, const PnDbObject* owner) override;
    // Op 2: the matrix and the box.
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;

    // The add-on's entity made again, in this proxy's place, or null when
    // the add-on module is not loaded or has no class of that name.
    PnDbUdEntity* Recover();

    std::int16_t Flag() const { return m_nFlag; }
    void SetFlag(std::int16_t flag) { m_nFlag = flag; }
    std::int16_t DrawOption() const { return m_nDrawOption; }
    void SetDrawOption(std::int16_t option) { m_nDrawOption = option; }
    const std::string& ClassName() const { return m_className; }
    void SetClassName(const std::string& name) { m_className = name; }
    const std::string& AppName() const { return m_appName; }
    void SetAppName(const std::string& name) { m_appName = name; }
    std::int32_t Size() const { return static_cast<std::int32_t>(m_data.size()); }
    const char* Data() const { return m_data.empty() ? nullptr : m_data.data(); }
    // Takes the block (made with new[]); the one held before is freed.
    void SetData(std::int32_t size, char* data);
    const PnGeMatrix& Matrix() const { return m_matrix; }
    void SetMatrix(const PnGeMatrix& m) { m_matrix = m; }
    PnDbEntList* EntList() const { return m_pGraphics; }
    // Takes the list; the one held before is freed.
    void SetEntList(PnDbEntList* graphics);

protected:
    void WriteGeometry(PnArchive& ar, bool withZ) const override;
    void ReadGeometry(PnArchive& ar, bool withZ) override;

private:
    void WriteBody(PnArchive& ar, bool mdb) const;
    void ReadBody(PnArchive& ar, bool mdb);

    std::int16_t m_nFlag = 0;
    std::int16_t m_nDrawOption = 0;
    std::string m_className;
    std::string m_appName;
    std::vector<char> m_data;
    PnGeMatrix m_matrix;
    PnDbEntList* m_pGraphics = nullptr;
};

// The stand-in of a non-entity object of an add-on: a class that can be
// made by name and keeps its own fields empty; only the object's common
// fields are filed and copied.
class PNSTORE_EXPORT PnDbProxyObject : public PnDbObject {
    PN_DECLARE_SERIAL(PnDbProxyObject)
public:
    PnDbProxyObject() = default;
    explicit PnDbProxyObject(const PnDbObject* owner) : PnDbObject(owner) {}
    PnDbObject* _Copy() const override;

    std::int16_t Flag() const { return m_nFlag; }
    const std::string& ClassName() const { return m_className; }
    const std::string& AppName() const { return m_appName; }
    std::int32_t Size() const { return 0; }
    const char* Data() const { return nullptr; }

private:
    std::int16_t m_nFlag = 0;
    std::string m_className;
    std::string m_appName;
};

// The run-time class of that name defined in the loaded module of that name
// (its file name, or that name without "lib" and ".so"; the program itself
// by its file name); null when the module is not loaded or defines none.
PNSTORE_EXPORT const PnRuntimeClass* GfFindModuleClass(const std::string& module,
                                                       const std::string& className);
