#pragma once
// The database system object: the current model that new objects register
// in, and the switch that decides whether they do. This is the part of it
// that the object model uses; the factories, registries, colours and pens
// join it with the system issue (see README.md).
#include <cstdint>

#include "pnstore/pnstore_export.h"

class PnDbLayerTableRecord;
class PnDbModel;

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

private:
    std::int16_t m_nHandleEntry = 1;
    PnDbModel* m_pCurModel = nullptr;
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
