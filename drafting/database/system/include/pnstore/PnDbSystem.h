#pragma once
// The database system object: the current model that new objects register
// in, and the switch that decides whether they do. This is the part of it
// that the object model uses; the factories, registries, colours and pens
// join it with the system issue (see README.md).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pnstore/PnDbColorTable.h"
#include "pnstore/pnstore_export.h"

namespace dvp {
class DvPen;
}
class PnDbLayerTableRecord;
class PnDbLinetypeTableRecord;
class PnDbModel;
class PnDbTextStyleTable;
class PnDbTextStyleTableRecord;

class PNSTORE_EXPORT PnDbSystem {
public:
    PnDbSystem();
    PnDbSystem(const PnDbSystem&) = delete;
    PnDbSystem& operator=(const PnDbSystem&) = delete;
    virtual ~PnDbSystem();

    // While non-zero, new database objects take a handle in the current
    // model's handle table; the model turns it off while it reads or writes
    // a file, so that objects keep the handles stored there.
    std::int16_t HandleEntry() const { return m_nHandleEntry; }
    void SetHandleEntry(std::int16_t on) { m_nHandleEntry = on; }

    PnDbModel* CurModel() const { return m_pCurModel; }
    void SetCurModel(PnDbModel* model) { m_pCurModel = model; }

    // The current model's background colour index, 10 without a model.
    std::int16_t CurBkColor() const;
    // The current layer of the current model (null without one).
    PnDbLayerTableRecord* CurLayer() const;

    // A new text style added to the table (under a free name when the name
    // is taken), its fonts found by name; null without a table.
    PnDbTextStyleTableRecord* CreateTextStyle(PnDbTextStyleTable* table, const std::string& name,
                                              const std::string& fontFile,
                                              const std::string& bigFontFile, double height,
                                              double width);

    // The palette of every model.
    PnDbColorTable* ColorTable() { return &m_colorTable; }

    // Line type pens, only with the host's pen mode 1 and for simple line
    // types: one set of 13 per line type name, made on first use and shared
    // by every record of that name; 1 when the record got its pens. The
    // system owns every pen it makes (records only point at them).
    short CreatePenFromLtype(PnDbLinetypeTableRecord* ltype);
    // A new set of 13 pens for the record (colours 0 to 10, 257, 258).
    void MakePens(PnDbLinetypeTableRecord* ltype);
    std::int16_t LtypePensMade() const { return m_bLtypePensMade; }
    void SetLtypePensMade(std::int16_t on) { m_bLtypePensMade = on; }
    int PenCount() const { return m_nPenCount; }
    void SetPenCount(int n) { m_nPenCount = n; }

private:
    std::int16_t m_nHandleEntry = 1;
    PnDbModel* m_pCurModel = nullptr;
    PnDbColorTable m_colorTable;
    std::int16_t m_bLtypePensMade = 0;
    int m_nPenCount = 0;
    std::map<std::string, std::vector<dvp::DvPen*>> m_penTable;
    std::vector<dvp::DvPen*> m_pens;
};

PNSTORE_EXPORT extern PnDbSystem* gpDbSystem;

// Switches registration off for a scope (a file read or write) and puts the
// earlier value back on every way out.
class PNSTORE_EXPORT PnDbRegistrationOff {
public:
    PnDbRegistrationOff();
    ~PnDbRegistrationOff();
    PnDbRegistrationOff(const PnDbRegistrationOff&) = delete;
    PnDbRegistrationOff& operator=(const PnDbRegistrationOff&) = delete;

private:
    std::int16_t m_nSaved;
};

// Makes a model current for a scope and puts the earlier one back.
class PNSTORE_EXPORT PnDbCurrentModel {
public:
    explicit PnDbCurrentModel(PnDbModel* model);
    ~PnDbCurrentModel();
    PnDbCurrentModel(const PnDbCurrentModel&) = delete;
    PnDbCurrentModel& operator=(const PnDbCurrentModel&) = delete;

private:
    PnDbModel* m_pSaved;
};
