#pragma once
#include "PnCoreLayer.h"
// The class-name table of one model: the class id of a run-time class name
// in MDB files is its index plus 1000. A class must be in the table to be
// written with an id a reader can use: Init enters every stored class of the
// process, so a model that calls it before writing its table loses no class.
#include <cstdint>
#include <string>

#include "pnshape/PnArrayTemplate.h"
#include "pnstore/PnDbTypes.h"
#include "pnstore/pnstore_export.h"

class PnMdbFiler;

class PNSTORE_EXPORT PnDbClassManager {
public:
    static constexpr std::int16_t kFirstId = 1000;
    // Longest class name of the stored table.
    static constexpr std::uint16_t kMaxName = 127;

    PnDbClassManager() = default;
    PnDbClassManager(const PnDbClassManager& other) = default;
    PnDbClassManager& operator=(const PnDbClassManager& other) = default;

    // The id of the name (exact comparison), -1 when absent.
    std::int16_t Id(const std::string& name) const;
    std::int16_t Id(const char* name) const { return Id(std::string(name ? name : "")); }
    // The name of an id in the table, else empty.
    std::string Name(std::int16_t id) const;
    // -1 when present; else appended, its id returned.
    std::int16_t AddClassName(const std::string& name);
    // 1 when removed (later ids drop by one), 0 when absent.
    short DeleteClassName(const std::string& name);
    // Enters every registered serial class derived from PnDbObject that is
    // not yet in the table, in registration order.
    void Init();
    int GetCount() const { return m_names.GetSize(); }

    // u32 count; per name u16 id, u16 length, the bytes. Reading appends the
    // names in file order (the stored ids are not used).
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer);

private:
    PnArrayTemplate<std::string> m_names{8};
};
