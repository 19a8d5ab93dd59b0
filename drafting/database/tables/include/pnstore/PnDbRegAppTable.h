#pragma once
#include "PnTablesLayer.h"
// Registered applications: one record per add-on library, with its name,
// its command table and the name of its library. The names also label the
// per-application user data of database objects.
//
// A drawing stores each add-on's path, but code is never loaded from a
// path a file names: LoadAddOn takes only the file name and loads it from
// the host's add-on folder.
#include <cstdint>
#include <string>

#include "dvplatform/DvModule.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnstore/PnDbSymbolTable.h"

class PnDbModel;

// One command of an add-on. The strings belong to the entry: a copy has
// its own.
struct PNSTORE_EXPORT PsCommandEntry {
    std::string group;
    std::string comment;
    // Compared exactly.
    std::string name;
    std::int16_t flag = 0;
    // Valid only while the add-on is loaded; not stored.
    void (*function)() = nullptr;
};

using PnCommandArray = PnArrayTemplate<PsCommandEntry>;

class PNSTORE_EXPORT PnDbRegAppTableRecord : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbRegAppTableRecord)
public:
    // Entry point of an add-on: message (1: about to be unloaded, 4: escape)
    // and a parameter.
    using EntryPoint = void (*)(std::int32_t message, std::int32_t param);
    static constexpr std::int32_t kUnloadMessage = 1;

    // Takes the command table as its own (null: an empty one).
    explicit PnDbRegAppTableRecord(const PnDbObject* owner = nullptr,
                                   const std::string& name = std::string(),
                                   PnCommandArray* commands = nullptr,
                                   const std::string& path = std::string(),
                                   dvp::DvModule module = nullptr);
    // A loaded add-on is told it goes and its library freed.
    ~PnDbRegAppTableRecord() override;
    PnDbRegAppTableRecord(const PnDbRegAppTableRecord&) = delete;
    PnDbRegAppTableRecord& operator=(const PnDbRegAppTableRecord&) = delete;

    void Serialize(PnArchive& ar) override;
    // Name, a copy of the command table and the path; not the module.
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;

    PnCommandArray* CmdPtrArray() const { return m_pCommands; }
    const std::string& Path() const { return m_path; }
    short SetPath(const std::string& path);
    dvp::DvModule Handle() const { return m_module; }
    void SetHandle(dvp::DvModule module) { m_module = module; }

    void SetCommand(const PnCommandArray& commands);
    short NewCommand(PsCommandEntry*& out);
    void AddCommand(const PsCommandEntry& entry);
    PsCommandEntry* FindCommand(const std::string& name) const;
    short RemoveCommand(const std::string& name);
    short RemoveGroup(const std::string& group);

    // Loads the library named by the file name of Path() from `folder` (the
    // host's add-on folder, the drafting environment folder when empty); the
    // folders of the stored path are never used. 1 when loaded; else 0
    // with the reason in `error`.
    short LoadAddOn(const std::string& folder, std::string* error = nullptr);
    // Tells a loaded add-on it goes and frees its library.
    void UnloadAddOn();

    // The add-on's call-backs: after a model was drawn, before an entity
    // is freed (null for none).
    void (*m_pfnPostDraw)(PnDbModel* model, PnGL* gl) = nullptr;
    void (*m_pfnPreFree)(PnDbModel* model, PnDbEntity* entity) = nullptr;

private:
    void SerializeBody(PnArchive& ar, bool mdb);

    PnCommandArray* m_pCommands;
    std::string m_path;
    dvp::DvModule m_module = nullptr;
};

class PNSTORE_EXPORT PnDbRegAppTable : public PnDbSymbolTable {
    PN_DECLARE_SERIAL(PnDbRegAppTable)
public:
    explicit PnDbRegAppTable(const PnDbObject* owner = nullptr);
    // Every loaded add-on is told it goes and its library is freed.
    ~PnDbRegAppTable() override;

    // From version 1.3 on the base's form; before it only the object part.
    void Serialize(PnArchive& ar) override;
    // Object part, u32 count and the record bodies; no current record.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
};
