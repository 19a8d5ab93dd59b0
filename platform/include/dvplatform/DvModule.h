#pragma once
// Loading modules (shared libraries and plug-ins) by name.
//
// A name "x.dll" stands for the module of target x: the application
// directory's libx.so, else its x.so. Other bare names are looked for in the
// application directory only; a name holding a separator ("/" or "\") is a
// path and is used as it stands.
#include <string>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

struct ModuleTag;
// A loaded module; null means none. Plays the part of the Windows module
// handle in the viewer's interfaces.
using DvModule = ModuleTag*;

// Loads the module (or takes another reference on it when it is loaded);
// null when it cannot be loaded, with the last error set (126) and the
// loader's reason in ModuleLoadError().
DVPLATFORM_EXPORT DvModule LoadModule(const char* name);
// Drops one reference taken by LoadModule; false for null.
DVPLATFORM_EXPORT bool FreeModule(DvModule module);
// The exported entry point `name` of the module, null when it has none.
DVPLATFORM_EXPORT void* ModuleSymbol(DvModule module, const char* name);
// The loader's text for the calling thread's last failed LoadModule.
DVPLATFORM_EXPORT std::string ModuleLoadError();

// The file a name resolves to (empty when no candidate exists).
DVPLATFORM_EXPORT std::string ResolveModuleName(const char* name);

// The full file name of the module; null stands for the running program.
DVPLATFORM_EXPORT std::string ModuleFileName(DvModule module);
// The full file name of the module that holds `address` (a function or
// object of it); empty when none does.
DVPLATFORM_EXPORT std::string ModuleFileNameOf(const void* address);

// Sanitizer builds: every loaded module whose file name holds `part` stays
// loaded to the end of the process, so that the leak check can name the
// module's own leaks (unloaded first, they have no module to be suppressed
// by). Other builds: nothing.
DVPLATFORM_EXPORT void KeepModulesForLeakCheck(const char* part);

} // namespace dvp
