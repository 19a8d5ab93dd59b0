#pragma once
#include "PnSystemLayer.h"
// Finding and reading the files a drawing refers to (symbol libraries,
// external parts).
#include <string>

#include "pnstore/pnstore_export.h"

class PnDbModel;

// The file type code of compound drawings.
constexpr int kPnCompoundFileType = 99;

// The path when it names a file; else the same file name in the current
// model's folder, the current folder, the symbol folder and the folders of
// the host's "userpath" value (";" between them), in that order; empty when
// none holds it.
PNSTORE_EXPORT std::string GfGetExistFileName(const std::string& path);

// Replaces fileName by the first existing file of: itself, its base name in
// the folder of referencePath, in the current folder, in the symbol folder
// and in each folder of the host's "userpath" value; unchanged when none.
// Either separator ends a folder.
PNSTORE_EXPORT void GfGetExistFileName(const std::string& referencePath, std::string& fileName);

// Reads a compound drawing into the model through the reader registered for
// its file type; 0, and a line in the trace, when none is registered.
PNSTORE_EXPORT short GfReadCompoundDrawing(const std::string& path, PnDbModel* model);
