// Tables and lists handed to a drawing whole. Records are referred to by
// pointer from entities, parts, definitions and other tables' records, so a
// held table goes only while nothing uses any of its records; otherwise the
// hand-over is refused and the caller keeps the new table.
#include <algorithm>
#include <unordered_set>

#include "pnstore/PnDbDictionary.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbRegAppTable.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnUndo.h"

namespace {

using RecordSet = std::unordered_set<const PnDbSymbolTableRecord*>;

// The addresses are stored as base-class pointers, and In() casts to the same type before it looks
// one up. The table must not be null.
RecordSet RecordsOf(const PnDbSymbolTable* table) {
    RecordSet out;
    for (POSITION p = table->RecordList()->GetHeadPosition(); p;)
        out.insert(static_cast<const PnDbSymbolTableRecord*>(table->RecordList()->GetNext(p)));
    return out;
}

// A null record counts as unused, so callers can pass the result of Layer(), LineType() or
// GfStyleOf() straight in.
template <class R> bool In(const RecordSet& set, const R* record) {
    return record && set.count(static_cast<const PnDbSymbolTableRecord*>(record)) != 0;
}

// A symbol instance is searched through its attributes as well, by calling Uses() on them. An
// attribute has a layer and styles of its own, so it can hold on to a record that the instance
// itself never names.
bool Uses(const PnDbEntity* e, const RecordSet& set) {
    if (!e)
        return false;
    if (In(set, e->Layer()) || In(set, e->LineType()))
        return true;
    for (const short type : {6, 7, 8, 10, 14})
        if (In(set, GfStyleOf(e, type)))
            return true;
    if (const auto* instance = dynamic_cast<const PnDbSymEnt*>(e))
        if (const PnDbEntList* attribs = instance->AttribList())
            for (POSITION p = attribs->GetHeadPosition(); p;)
                if (Uses(static_cast<const PnDbEntity*>(attribs->GetNext(p)), set))
                    return true;
    return false;
}

// A null list uses nothing, which covers a definition without an entity list.
bool ListUses(const PnObList* list, const RecordSet& set) {
    if (list)
        for (POSITION p = list->GetHeadPosition(); p;)
            if (Uses(static_cast<const PnDbEntity*>(list->GetNext(p)), set))
                return true;
    return false;
}

} // namespace

// Answers 1 at the first user found and 0 when the search runs dry. The question is about the
// whole table: one entity on one of its records is enough to keep all of it.
short PnDbModel::IsTableInUse(const PnDbSymbolTable* table) const {
    if (!table)
        return 0;
    const RecordSet set = RecordsOf(table);
    // Nothing can point into a table without records, so the search is skipped.
    if (set.empty())
        return 0;
    // Entities and parts of the tree, at any depth.
    if (m_pTopPart) {
        if (Uses(m_pTopPart, set))
            return 1;
        // ForEachEntity takes no stop signal here. Once used is true the remaining calls fall
        // through without running Uses() again.
        bool used = false;
        if (m_pTopPart->PartData())
            m_pTopPart->PartData()->ForEachEntity(
                [&](PnDbEntity* e) { used = used || Uses(e, set); });
        if (used)
            return 1;
    }
    // Entities set aside have left the part tree but come back through RestoreSymEleList, so the
    // records they point to must outlive the wait.
    for (const PnDbEntity* e : m_symEle)
        if (Uses(e, set))
            return 1;
    // The entities of this drawing's definitions, unless those go with the
    // table themselves.
    if (m_pSymDefTable && table != m_pSymDefTable)
        for (POSITION p = m_pSymDefTable->RecordList()->GetHeadPosition(); p;)
            if (const auto* def = dynamic_cast<const PnDbSymDefTableRecord*>(
                    m_pSymDefTable->RecordList()->GetNext(p));
                def && ListUses(def->EntListPtr(), set))
                return 1;
    // Records of the other tables.
    if (m_pLayerTable && table != m_pLayerTable)
        for (POSITION p = m_pLayerTable->RecordList()->GetHeadPosition(); p;)
            if (In(set,
                   static_cast<const PnDbLayerTableRecord*>(m_pLayerTable->RecordList()->GetNext(p))
                       ->Linetype()))
                return 1;
    if (m_pMlineStyleTable && table != m_pMlineStyleTable)
        for (POSITION p = m_pMlineStyleTable->RecordList()->GetHeadPosition(); p;) {
            const auto* style = static_cast<const PnDbMlineStyleTableRecord*>(
                m_pMlineStyleTable->RecordList()->GetNext(p));
            // A multiline style has no single linetype; its elements carry one apiece, so all of
            // them are checked.
            for (POSITION q = style->Elements().GetHeadPosition(); q;)
                if (const PsDbMlineElement* el = style->Elements().GetNext(q);
                    el && In(set, el->linetype))
                    return 1;
        }
    if (m_pDimStyleTable && table != m_pDimStyleTable)
        for (const PnDbSymbolTableRecord* r : set) {
            // Dimension styles name their text styles (a namesake counts).
            if (table == m_pTextStyleTable && m_pDimStyleTable->TextStyleIsUsedForDim(r->Name()))
                return 1;
            // An arrow drawn from a definition is a use that shows up neither in the entities nor
            // in the other records' linetypes.
            if (table == m_pSymDefTable && m_pDimStyleTable->UseForArrow(r))
                return 1;
        }
    // Definitions are placed and drawn as arrows by any open drawing.
    if (table == m_pSymDefTable)
        for (const PnDbSymbolTableRecord* r : set)
            if (const auto* def = dynamic_cast<const PnDbSymDefTableRecord*>(r))
                if ((def->SymEntListPtr() && !def->SymEntListPtr()->IsEmpty()) ||
                    GfIsArrowInUse(def))
                    return 1;
    return 0;
}

// Returns 1 when the model holds the table afterwards and owns it. On 0 the slot is unchanged and
// the caller still owns the table. Example: with layers A and B held and one entity on B, a new
// layer table is refused and both layers stay. A null table is refused too, so a slot cannot be
// emptied this way.
template <class T> short PnDbModel::TakeTable(T*& slot, T* table) {
    if (!table)
        return 0;
    // Handing back the table already held must stop here, since the delete below would free the
    // very table being stored.
    if (table == slot)
        return 1;
    if (slot && IsTableInUse(slot))
        return 0;
    // Undo is reset only once the exchange is certain, and before the delete, so that no undo step
    // outlives the records it may refer to.
    if (slot && m_pUndo)
        m_pUndo->ResetUndo();
    delete slot;
    slot = table;
    table->SetOwner(this);
    return 1;
}

short PnDbModel::SetLayerTable(PnDbLayerTable* table) {
    return TakeTable(m_pLayerTable, table);
}
short PnDbModel::SetLineTypeTable(PnDbLinetypeTable* table) {
    return TakeTable(m_pLinetypeTable, table);
}
short PnDbModel::SetTextStyleTable(PnDbTextStyleTable* table) {
    return TakeTable(m_pTextStyleTable, table);
}
short PnDbModel::SetRegAppTable(PnDbRegAppTable* table) {
    return TakeTable(m_pRegAppTable, table);
}
short PnDbModel::SetDimStyleTable(PnDbDimStyleTable* table) {
    return TakeTable(m_pDimStyleTable, table);
}
// For this table IsTableInUse() skips the entities inside its own definitions, because they go
// with it. Placed instances and arrows drawn from a definition still block the exchange.
short PnDbModel::SetSymDefTable(PnDbSymDefTable* table) {
    return TakeTable(m_pSymDefTable, table);
}
short PnDbModel::SetHatchPatternTable(PnDbHatchPatternTable* table) {
    return TakeTable(m_pHatchTable, table);
}
short PnDbModel::SetMlineStyleTable(PnDbMlineStyleTable* table) {
    return TakeTable(m_pMlineStyleTable, table);
}

// Takes over the dictionaries and leaves the caller's vector empty. Nulls and repeats are dropped.
// Example: with A and B held, a list of B, null, C, B becomes B, C; A is deleted, B survives and C
// is new. The result is 0 on both paths, so it says nothing about success.
short PnDbModel::SetDictionaryList(std::vector<PnDbDictionary*>* list) {
    if (!list)
        return 0;
    std::vector<PnDbDictionary*> incoming;
    for (PnDbDictionary* d : *list)
        if (d && std::find(incoming.begin(), incoming.end(), d) == incoming.end())
            incoming.push_back(d);
    list->clear();
    for (PnDbDictionary* d : m_dictionaries)
        if (std::find(incoming.begin(), incoming.end(), d) == incoming.end())
            delete d;
    // The list is emptied before the refill, so a surviving dictionary takes its place in the
    // incoming order and is not left in twice.
    m_dictionaries.clear();
    for (PnDbDictionary* d : incoming)
        AddDictionary(d);
    return 0;
}

short PnDbModel::SetSymLibraryList(std::vector<PnDbModel*>* list) {
    if (!list)
        return 0;
    // A library the drawing still places from stays listed, or the drawing
    // would be saved naming definitions of no library.
    const std::unordered_set<const PnDbObject*> used = UsedLibraryTables();
    // Libraries are matched by their definition table, as that is what UsedLibraryTables()
    // returns. This is worked out before m_symLibs is cleared.
    std::vector<PnDbModel*> kept;
    for (PnDbModel* lib : m_symLibs)
        if (lib->SymDefTable() && used.count(lib->SymDefTable()))
            kept.push_back(lib);
    std::vector<PnDbModel*> incoming(*list);
    list->clear();
    m_symLibs.clear();
    // Incoming libraries go first and the ones still in use follow. A library in neither group is
    // only unlisted here, not deleted.
    for (PnDbModel* lib : incoming)
        AddSymLibrary(lib);
    for (PnDbModel* lib : kept)
        AddSymLibrary(lib);
    return 0;
}
