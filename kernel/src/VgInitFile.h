#pragma once
// Reading and writing the settings file's sections (dravelin.ini).
#include <cstdio>
#include <string>

#include "corvane/VgGVariable.h"

// Reads sections from f into g; damaged values leave their fields alone.
void VgReadInitFile(VS_GVARIABLE& g, std::FILE* f);
// Writes every section to `path` (through a file beside it that replaces it
// only when complete); false with the reason in error.
bool VgWriteInitFileTo(const VS_GVARIABLE& g, const std::string& path, std::string& error);
// Copies src into a text field of `size` bytes, cut to fit.
void VgCopyField(char* dst, size_t size, const std::string& src);
// Frees the font substitution entries, apertures, FTP sites and ILS names.
void VgReleaseSettingsLists(VS_GVARIABLE& g);
// Office settings of applications that are not installed become 0.
void VgClearUninstalledOffice(VS_GVARIABLE& g);
