#pragma once
// The plug-in table: a small plug-in id names the library file of a reader,
// writer or service plug-in; the library is loaded on first use and callers
// look its entry points up by name (dvp::ModuleSymbol).
#include "dvplatform/DvModule.h"

#include "corvane/VcList.h"
#include "corvane/VcString.h"
#include "corvane/corvane_export.h"

// One plug-in library: id, file name, loaded module.
class CORVANE_EXPORT VcDLL {
public:
    VcDLL();
    // Keeps a copy of name (null stays null); the module is loaded later.
    VcDLL(short id, char* name);
    // Frees the module when loaded, then the name.
    ~VcDLL();
    VcDLL(const VcDLL&) = delete;
    VcDLL& operator=(const VcDLL&) = delete;

    // The module, loaded first when needed with the application directory
    // as current directory (set back afterwards); null when it cannot be
    // loaded, and a later call tries again.
    dvp::DvModule GetInstance();

    short id = 0;
    char* name = nullptr;
    dvp::DvModule module = nullptr;
};

class CORVANE_EXPORT VcLibrary {
public:
    // The fixed table of the viewer's plug-ins.
    VcLibrary();
    // Deletes every entry (each frees its module).
    ~VcLibrary();
    VcLibrary(const VcLibrary&) = delete;
    VcLibrary& operator=(const VcLibrary&) = delete;

    // An existing id takes a copy of the new name (a loaded module stays
    // loaded); a new id goes to the end. Always 1.
    short AddDLL(short id, char* name);
    // The module of the id's library, loaded on first use. Ids 0 and 2 are
    // served by 43. Null when there is no entry or the library cannot be
    // loaded, after one message: resource string 61647 + "[" + name + "]".
    // `reserved` is not used (callers pass 0).
    dvp::DvModule GetInstance(short id, short reserved);
    // The library name of the first entry with the id; empty when none.
    VcString GetInstanceName(short id);
    // The first entry with the id, null when none (no loading).
    VcDLL* FindDLL(short id);

private:
    VcList list_; // of VcDLL*, owned
};
