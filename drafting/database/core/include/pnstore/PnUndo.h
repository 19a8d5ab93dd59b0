#pragma once
#include "PnCoreLayer.h"
// The undo journal of one model. While a command runs, the setters report
// each change (an entity added, removed, moved, or changed in geometry,
// attributes or layer; a layer added, deleted, changed or made current; the
// current part changed; the view changed) as an instruction with the old
// data, kept in memory per step. Undo replays a step's instructions
// backwards and records, as it goes, the data to redo it. Objects are found
// again through their handles.
//
// A step is applied whole or not at all: its instructions are checked
// against the model first (every object they name must be there, every
// object they bring back must have its handle free), and if a handler still
// fails on the way, what the step already did is taken back. A step that
// cannot be applied leaves the model and the history as they were.
#include <cstdint>
#include <string>
#include <vector>

#include "pnstore/PnFile.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/pnstore_export.h"

class PnArchive;
class PnDbEntity;
class PnDbLayerTableRecord;
class PnDbModel;
class PnDbPart;
class PnGL;

// An observer of the journal (kept and deleted by it).
class PNSTORE_EXPORT PnUndoReactor {
public:
    virtual ~PnUndoReactor();
};

class PNSTORE_EXPORT PnUndo {
public:
    // Object kinds of an instruction.
    enum Kind : std::int16_t { kEntity = 0, kPart = 6, kLayer = 8, kView = 9 };
    // Entity operations.
    enum EntOp : char {
        kEntAdded = 0,
        kEntRemoved = 1,
        kEntGeometry = 2,
        kEntAttributes = 3,
        kEntLayer = 4,
        kEntMoved = 5,
        kEntHatch = 6,
    };
    // Layer operations: added, deleted, changed, current layer changed.
    static constexpr char kLayerAdded = '0';
    static constexpr char kLayerDeleted = '1';
    static constexpr char kLayerChanged = '2';
    static constexpr char kLayerCurrent = '3';
    static constexpr char kPartCurrent = 24;
    static constexpr char kViewChanged = 9;
    static constexpr std::uint32_t kInstructionSize = 15;
    static constexpr std::uint32_t kIndexEntrySize = 24;

    // noFiles 0: a journal that records while the host's undo switch is on;
    // otherwise one that records nothing.
    explicit PnUndo(short noFiles = 0);
    ~PnUndo();
    PnUndo(const PnUndo&) = delete;
    PnUndo& operator=(const PnUndo&) = delete;

    // Around each command.
    void StartUndoWrite();
    void EndUndoWrite();
    // Around the replay of one undone step.
    void StartRedoWrite();
    void EndRedoWrite();

    // One instruction: -1 when not recording, 1 written, 0 when the data
    // could not be written (the journal is then reset).
    short WriteUndoEnt(char op, PnDbEntity* entity, void* extra);
    short WriteUndoLayer(char op, PnDbLayerTableRecord* layer, void* extra);
    // extra: the 16-bit visit count to restore (op 24).
    short WriteUndoPart(char op, PnDbPart* part, void* extra);
    short WriteUndoWindow(char op, PnGL* gl);

    // 1 when every step was applied; 0 otherwise (messages 50, 103, 51).
    short PelorUndo(int steps);
    short PelorRedo(int steps);

    void ResetUndo();
    void SetUndoSetFlag(short on);
    short UndoSetFlag() const { return m_nEnabled; }
    // 1 recording undo data, -1 recording redo data, 0 not recording.
    short UndoDataWriteFlag() const { return m_nWriteMode; }
    std::uint64_t GetUndoDataSize() const;
    void AddReactor(PnUndoReactor* reactor);
    void RemoveReactor(PnUndoReactor* reactor);

    // Steps that can be undone, and the number that can be redone up to.
    std::uint32_t Current() const { return m_nCurrent; }
    std::uint32_t Top() const { return m_nTop; }
    // Set by the last undo or redo: part instances changed; the layer list
    // changed.
    bool PartsChanged() const { return m_flags[0] != 0; }
    bool LayersChanged() const { return m_flags[1] != 0; }

private:
    struct Instruction {
        std::uint8_t op = 0;
        std::int16_t kind = 0;
        std::int32_t handle = 0;
        std::int32_t part = 0;
        std::uint32_t size = 0;
        std::uint64_t dataAt = 0;
    };
    struct IndexEntry {
        std::uint32_t undoPos = 0, redoPos = 0, undoBytes = 0, redoBytes = 0, undoCount = 0,
                      redoCount = 0;
    };

    PnMemFile* RecordFile() const;
    // An instruction for the object through the model's undo target.
    PNSTORE_NO_EXPORT short Record(char op, std::int16_t kind, void* what, void* extra);
    short WriteInstruction(std::uint8_t op, std::int16_t kind, std::int32_t handle,
                           std::int32_t part, void (*write)(PnArchive&, void*), void* what);
    // A change the journal could not take: the history goes, saying so.
    void Unrecorded(const std::string& why);
    void WriteIndex(std::uint32_t i, const IndexEntry& e);
    bool ReadIndex(std::uint32_t i, IndexEntry& e) const;
    bool ReadInstructions(PnMemFile* file, std::uint32_t pos, std::uint32_t bytes,
                          std::uint32_t count, std::vector<Instruction>& out) const;
    bool Validate(const std::vector<Instruction>& steps) const;
    // Applies one step backwards, recording its inverse into `record`;
    // undoes what it did on failure. The inverse's place and size come back.
    bool ApplyStep(PnMemFile* data, std::uint32_t pos, std::uint32_t bytes, std::uint32_t count,
                   PnMemFile* record, std::uint32_t& outPos, std::uint32_t& outBytes,
                   std::uint32_t& outCount);
    bool Apply(const Instruction& in, PnMemFile* data);
    bool UndoEnt(const Instruction& in, PnArchive& ar);
    bool UndoLayer(const Instruction& in, PnArchive& ar);
    bool UndoPart(const Instruction& in, PnArchive& ar);
    bool UndoWindow(const Instruction& in, PnArchive& ar);
    short _PelorUndoCore(bool undo);
    bool Prepare();
    void Finish(bool undo, bool ok);

    PnMemFile* m_pUndoData = nullptr;
    PnMemFile* m_pRedoData = nullptr;
    PnMemFile* m_pIndex = nullptr;
    std::uint32_t m_nInstructions = 0;
    std::uint32_t m_nBytes = 0;
    std::uint32_t m_nTop = 0;
    std::uint32_t m_nCurrent = 0;
    std::uint32_t m_nStartPos = 0;
    std::int16_t m_nWriteMode = 0;
    std::int16_t m_nEnabled = 0;
    std::int32_t m_flags[5] = {};
    PnListTemplate<PnUndoReactor*>* m_pReactors = nullptr;
    // Where the inverse of a replay goes (the redo data, or scratch for a
    // redo that must be taken back on failure).
    PnMemFile* m_pReplayRecord = nullptr;
};
