#pragma once
#include "PnInteractionLayer.h"
// The selection filter: a flat list of items forming nested AND, OR, XOR
// and NOT groups of conditions on an entity's kind, names, colour, width,
// radius and box. A pick list holds one and consults it while its filter
// flag is set.
#include <cstdint>
#include <string>

#include "pnstore/PnListTemplate.h"
#include "pnstore/pnstore_export.h"

class PnDbEntity;
class PnPickList;

enum class PeFilterType : std::int32_t {
    NotBegin = 0,
    NotEnd = 1,
    AndBegin = 2,
    AndEnd = 3,
    OrBegin = 4,
    OrEnd = 5,
    XorBegin = 6,
    XorEnd = 7,
    Kind = 8,
    Symbol = 9,
    Linetype = 10,
    TextStyle = 11,
    DimStyle = 12,
    Layer = 13,
    Color = 14,
    Width = 15,
    Radius = 16,
    X = 17,
    Y = 18,
    Z = 19,
};

struct PNSTORE_EXPORT PsSelectFilter {
    PeFilterType m_nType = PeFilterType::Kind;
    std::string m_strOperator;
    std::string m_strValue;
};

class PNSTORE_EXPORT PnSelectFilter {
public:
    PnSelectFilter() = default;
    virtual ~PnSelectFilter();
    PnSelectFilter(const PnSelectFilter&) = delete;
    PnSelectFilter& operator=(const PnSelectFilter&) = delete;

    void AddFilter(PeFilterType type, const std::string& value, const std::string& op);
    void ClearFilterAll();
    // 1 when the entity passes (an empty filter passes everything).
    int FilterEntity(const PnDbEntity* entity);
    // Removes every picked entity the filter rejects from the list.
    void FilterPickList(PnPickList* list);
    const PnListTemplate<PsSelectFilter*>& Items() const { return m_items; }

    // The kind name of an entity ("" for kinds without one).
    static const char* KindName(const PnDbEntity* entity);

protected:
    int CheckFilterItem(const PnDbEntity* entity, PsSelectFilter* item) const;
    int CheckANDFilter(const PnDbEntity* entity);
    int CheckORFilter(const PnDbEntity* entity);
    int CheckXORFilter(const PnDbEntity* entity);

private:
    // One item or group at the cursor, NOT applied. Returns 0/1 for an
    // outcome, or -(type + 1) for an end item met (the caller decides).
    int NextOutcome(const PnDbEntity* entity, bool& bad);
    void SkipPast(PeFilterType type);

    PnListTemplate<PsSelectFilter*> m_items;
    POSITION m_cursor = nullptr;
};
