#pragma once
#include "PnModelLayer.h"
// Telling a file's kind by its leading bytes before anything reads it,
// finding files a model refers to, preparing compressed or open files for
// reading, and the byte swaps of the big-endian model file. Nothing here
// writes to the file it examines.
#include <string>

#include "pnstore/PnHostFiles.h"
#include "pnstore/pnstore_export.h"

// File-type codes of GfCheckFile.
constexpr int kPnFileUnreadable = -1;
constexpr int kPnFileUnknown = 0;
constexpr int kPnFileCompound = kPnCompoundFileType;
constexpr int kPnFileBeta = 100;
constexpr int kPnFileOldModel = 110;
constexpr int kPnFileBriskModel = 111;
constexpr int kPnFileMdb = 112;
constexpr int kPnFileDwgOther = 210; // DWG or DXF of an unlisted release
constexpr int kPnFileDwg9 = 220;
constexpr int kPnFileDxf9 = 221;
constexpr int kPnFileDwg12 = 230;
constexpr int kPnFileDxf12 = 231;
constexpr int kPnFileDxf13 = 240;
constexpr int kPnFileDwg13 = 241;
constexpr int kPnFileDwg15 = 251; // DWG or DXF
constexpr int kPnFileIges = 300;
constexpr int kPnFileHash = 400;
constexpr int kPnFileHash22 = 401;
constexpr int kPnFileGerber = 500;
constexpr int kPnFileNumbers = 600;
constexpr int kPnFileVersion11 = 700;
constexpr int kPnFilePlot = 800;
constexpr int kPnFileTiff = 910;
constexpr int kPnFileBmp = 920;
constexpr int kPnFileSrcDoc = 940;
constexpr int kPnFileCatia = 950;

// The kind of file a path names; -1 when it has no status, is empty or
// cannot be opened. Reads at most the first lines of the file.
PNSTORE_EXPORT int GfCheckFile(const char* path);

// The symbol-library kind: 0 cannot be opened (warning 56 shown, the
// current model kept), 1 any other file, 2 the older symbol library, 3 a
// model database file.
PNSTORE_EXPORT int GfIsProperSymLib(const char* path);

// 1 when the file begins with the packed-file signature (the caller
// unpacks it). A gzip file of the family's own header gives 0; with
// plainCopy, the file is unpacked into a private scratch file made
// exclusively in the temporary folder, whose path plainCopy receives (the
// caller reads and removes it). The user's file is never written.
PNSTORE_EXPORT int GfIsCompressedFile(const char* path, std::string* plainCopy = nullptr);

// 1 with tmpName a private copy (the caller removes it) when name is the
// path of a model the application has open; 0 with tmpName = name when no
// open model has that path; 0 with tmpName untouched when the copy fails.
PNSTORE_EXPORT short GfGetTmpFileName(const std::string& name, std::string& tmpName);

// Reverse 8, 4 or 2 bytes in place, unconditionally.
PNSTORE_EXPORT void GfSwapDouble(char* p);
PNSTORE_EXPORT void GfSwapLong(char* p);
PNSTORE_EXPORT void GfSwapShort(char* p);
