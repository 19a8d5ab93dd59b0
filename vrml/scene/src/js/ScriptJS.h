#pragma once
// The JavaScript script object of a Script node, on SpiderMonkey. Only the
// scene library's sources see this header; the engine's headers stay behind
// it.
#include "vrmlscene/VrmlNodeScript.h"

namespace vrmlscene::jsb {

// A script object running program for node; none when the engine cannot
// start (reported).
VrmlScriptObject* NewScript(VrmlNodeScript* node, const char* program);

} // namespace vrmlscene::jsb
