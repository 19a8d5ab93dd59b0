#pragma once
// The VRML97 parser: text to top-level nodes, PROTO definitions, routes and
// IS mappings in one name table.
#include <string>

#include "vrmlscene/VrmlScene.h"

namespace vrmlscene::detail {

// `header`: the text must begin with the "#VRML V2.0 utf8" line (a file);
// a text given in memory starts with nodes. `doc` is the document read (for
// EXTERNPROTO urls), or none. The nodes read before a syntax error are
// answered; none when there are none.
VrmlMFNode* Parse(const std::string& text, bool header, VrmlNameTable* ns, Doc* doc);

// Whether the scanner writes a trace of its tokens to the error stream (off
// unless VRML_SCANNER_TRACE is set in the environment or it is switched on).
void SetScannerTrace(bool on);

} // namespace vrmlscene::detail
