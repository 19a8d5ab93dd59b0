#pragma once
#include "PnCoreLayer.h"
// What the undo journal asks of the model it records. The journal keeps the
// instructions (operation, kind, the handles of the object and its part),
// their data and the steps; what an instruction's object is, what its data
// holds and how it is taken back belong to the model, which installs its
// target at library load. Without a target the journal records and replays
// nothing.
#include <cstdint>

class PnArchive;
class PnDbStubManager;

class PnUndoTarget {
public:
    // The handle table the journal finds objects in (the current model's).
    virtual PnDbStubManager* Objects() = 0;
    // A new step starts: the model and its document are modified.
    virtual void StepStarted() = 0;
    // The handles an instruction of the kind names for `what` (the object
    // the journal's Write call was given): its own and its part's (0: none).
    virtual void Handles(std::int16_t kind, void* what, std::int32_t& handle,
                         std::int32_t& part) = 0;
    // Writes the data that taking the change back needs.
    virtual void Write(std::int16_t kind, char op, void* what, void* extra, PnArchive& ar) = 0;
    // Whether the object under the handle is of the kind (entity or part).
    virtual bool IsKind(std::int16_t kind, std::int32_t handle) = 0;
    // Whether the current model can take back instructions of the kind at
    // all: a current part for entities, a layer table for layers, a model
    // for parts.
    virtual bool CanRestore(std::int16_t kind) = 0;
    // Takes one instruction back from its data; false when it cannot.
    virtual bool Restore(std::int16_t kind, char op, std::int32_t handle, std::int32_t part,
                         PnArchive& ar) = 0;
    // The journal was emptied.
    virtual void Cleared() = 0;

protected:
    // A target lives as long as the library.
    ~PnUndoTarget() = default;
};

// The target installed (null: none).
PnUndoTarget* GfUndoTarget();
// Installs a target (null: none); the one it replaces comes back.
PnUndoTarget* GfSetUndoTarget(PnUndoTarget* target);
// What else an undo or redo changes: called before each replay (the
// interaction layer forgets its selection and snap candidates there). One
// function; the one it replaces comes back.
using PnReplayHook = void (*)();
PnReplayHook GfSetReplayHook(PnReplayHook hook);
