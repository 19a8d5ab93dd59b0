#pragma once
// The markup library's entries that the markup containers call: the entity
// record writer of a layer and the reader of a whole markup file.
#include <cstdio>

class VcGL;
class VcMarkupFile;
class VcMarkupLayer;

namespace vgm {

// Plug-in id of the markup library.
inline constexpr short kMarkupLibraryId = 3;

using SaveEntityFunc = short (*)(FILE* stream, VcMarkupLayer* layer);
using LoadEntityFunc = short (*)(VcMarkupFile* file, VcGL* gl);

// The entries, null when the library or the entry is missing (the user is
// told which).
SaveEntityFunc SaveEntityEntry();
LoadEntityFunc LoadEntityEntry();

} // namespace vgm
