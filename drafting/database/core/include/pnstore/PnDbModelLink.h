#pragma once
#include "PnCoreLayer.h"
// What the layers below the model ask of the current model: the handle table
// its objects are in, the one new objects enter (none while registration is
// off), its undo journal, its version and 3D flag (which the serial forms
// follow), its background colour, view matrix and redraw timer. The model layer answers: it
// installs its link at library load. Without a link, as in the tests of the lower layers, there is
// no current model and every answer is none.
#include <cstdint>

#include "pnshape/PnGeMatrix.h"
#include "pnstore/pnstore_export.h"

class PnDbModel;
class PnDbStubManager;
class PnUndo;

class PnDbModelLink {
public:
    // The current model itself, for the lower layers to hand back to the
    // links of their own (null: none).
    virtual PnDbModel* Current() = 0;
    virtual PnDbStubManager* Stubs() = 0;
    virtual PnDbStubManager* EntryStubs() = 0;
    virtual PnUndo* Journal() = 0;
    // 3.0 and 0 without a current model.
    virtual double Version() = 0;
    virtual std::int16_t Is3D() = 0;
    // The background colour index (10 without a current model), and a new
    // one (the model's answer; 10 without one).
    virtual std::int16_t BkColor() = 0;
    virtual std::int16_t SetBkColor(std::int16_t colour) = 0;
    // The view matrix (the identity without a current model).
    virtual PnGeMatrix CurMatrix() = 0;
    // The redraw timer (false: no current model).
    virtual bool RedrawTimer(int& timer) = 0;

protected:
    // A link lives as long as the library.
    ~PnDbModelLink() = default;
};

// The link installed (null: none).
PnDbModelLink* GfModelLink();
// Installs a link (null: none); the one it replaces comes back.
PnDbModelLink* GfSetModelLink(PnDbModelLink* link);

// The current model's version as a number; 3.0 without a current model.
PNSTORE_EXPORT double GfModelVersion();
// The current model's 3D flag; 0 without one.
PNSTORE_EXPORT std::int16_t GfModel3D();
