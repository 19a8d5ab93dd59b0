#pragma once
#include "PnModelLayer.h"
// Makes a drawing self-contained: the symbol definitions it borrows from
// symbol libraries are copied into its own definition table (renamed after
// the library on a clash) and every instance places the copy. The drawing
// gives up its library list for the manager's lifetime; with restore set,
// destruction undoes the whole conversion.
#include <string>
#include <vector>

#include "pnstore/PnListTemplate.h"
#include "pnstore/pnstore_export.h"

class PnDbModel;
class PnDbSymDefTable;
class PnDbSymDefTableRecord;

struct PsSym2GrpNode {
    PnDbSymDefTableRecord* external = nullptr;
    PnDbSymDefTableRecord* local = nullptr;
};

class PNSTORE_EXPORT PnDbSym2GrpManager {
public:
    // Suffixes tried after the library's and the definition's names.
    static constexpr int kMaxSuffix = 9999;

    explicit PnDbSym2GrpManager(PnDbModel* model, short restore = 0);
    ~PnDbSym2GrpManager();
    PnDbSym2GrpManager(const PnDbSym2GrpManager&) = delete;
    PnDbSym2GrpManager& operator=(const PnDbSym2GrpManager&) = delete;

    // Borrowed definitions placed by the table's records, then by the
    // drawing's own entities.
    void ConvertSymToGrp();
    void ConvertSymEntToGrp();
    // One borrowed definition copied and every reference switched to the
    // copy; null when it has a copy already or could not be given a name.
    PsSym2GrpNode* GetSym2GrpNode(PnDbSymDefTableRecord* external, short mergeInTable);

    const PnListTemplate<PsSym2GrpNode*>& NodeList() const { return m_nodes; }
    // One line per borrowed definition left borrowed (its library stays on
    // the drawing's list so that a save still names it).
    const std::vector<std::string>& Failures() const { return m_failures; }

private:
    PnListTemplate<PsSym2GrpNode*> m_nodes{10};
    std::vector<PnDbModel*> m_libs;
    PnDbModel* m_pModel;
    PnDbSymDefTable* m_pTable;
    short m_bRestore;
    std::vector<std::string> m_failures;
};
