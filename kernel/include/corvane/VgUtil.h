#pragma once
// Small free functions every viewer library uses: parts of file names, byte
// order, the system version, text conversion for the automation interface,
// a number check and file compression.
//
// Paths may use "\" or "/" as separator. Output buffers belong to the
// caller and must hold the result (never longer than the input path).
#include <cstdint>

#include "dvplatform/DvBStr.h"

#include "corvane/corvane_export.h"

// The part after the last separator (the whole path when there is none); 0,
// or -1 for an empty path or when the only separator is the first character.
CORVANE_EXPORT short VgGetFileName(const char* path, char* name);
// The part before the last "\" (else before the last "/"); 0, or 1 when there
// is no separator.
CORVANE_EXPORT short VgGetFilePath(const char* path, char* dir);
// The text after the last "."; 0, or -1 for an empty path, no ".", or a
// separator after the last ".". `upper` non-zero gives capitals.
CORVANE_EXPORT short VgGetFileExtension(const char* path, char* ext, short upper);
// The extension without its dot: 1, or 40 when there is none (the dot must lie
// after the last separator, at an index from 1 to length - 2).
CORVANE_EXPORT short VgGetFileExtension(const char* path, char* ext);
// The path without its extension; always 0.
CORVANE_EXPORT short VgGetFileNameExceptExtension(const char* path, char* out);
// Capitals in place; null stays null.
CORVANE_EXPORT char* VgMakeUpper(char* s);

// Reverse 2, 4 or 8 bytes in place; 0.
CORVANE_EXPORT short VgSwapShort(char* p);
CORVANE_EXPORT short VgSwapLong(char* p);
CORVANE_EXPORT short VgSwapDouble(char* p);

// The Windows family code of the running system; this system answers as a
// current member of the NT line, 0.
CORVANE_EXPORT short VgGetSystemVersion();
CORVANE_EXPORT short VgDisplaySystemVersion();

// Text buffers and wide strings of the automation interface; results are
// automation status codes (S_OK, E_FAIL, E_UNEXPECTED, E_OUTOFMEMORY).
CORVANE_EXPORT char* AllocLPTSTR(std::uint32_t size);
CORVANE_EXPORT std::int32_t FreeLPTSTR(char* p);
CORVANE_EXPORT std::int32_t LPTSTR_to_BSTR(dvp::BSTR* out, const char* s);
CORVANE_EXPORT std::int32_t BSTR_to_LPTSTR(char** out, dvp::BSTR w);

// 1 when s holds a character other than a digit, ".", "+", "-" or "e"; 0 for
// a number and for an empty text.
CORVANE_EXPORT short VgCheckDigit(const char* s);

// Compresses file `in` into file `out` (implode, binary, 4096 dictionary):
// implode's result (0 success), or 1 when a file cannot be opened, the work
// buffer cannot be had or the output cannot be written completely.
CORVANE_EXPORT short VgImplode(const char* in, const char* out);
