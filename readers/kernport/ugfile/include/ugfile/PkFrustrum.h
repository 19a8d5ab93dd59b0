#pragma once
// The frustrum: the file callbacks through which the Parasolid kit opens,
// reads and writes its files. A file's name comes from the kit's key, its
// guise (the kind of file) and its format; files the kit writes carry the
// kit's text header. Up to 32 streams are open at once, in a process-wide
// table: one load at a time, as the kit's session is process-wide too.
#include <string>

#include "ugfile/Parasolid.h"

namespace kernport::detail {

// Codes the callbacks give the kit.
inline constexpr int kFrNoErrors = 0;
inline constexpr int kFrBadName = 1;
inline constexpr int kFrNotFound = 2;
inline constexpr int kFrEndOfFile = 4;
inline constexpr int kFrOpenFail = 10;
inline constexpr int kFrWriteFail = 12;
inline constexpr int kFrReadFail = 13;
inline constexpr int kFrCloseFail = 14;
inline constexpr int kFrMemoryFull = 15;
inline constexpr int kFrUnspecified = 99;

// The folder whose "schema" subfolder holds the kit's schema files.
void FrustrumSetApplicationFolder(const std::string& folder);

// Registers the callbacks, starts the kit's session and, once started, its
// error handler; stops it.
void FrustrumStartSession(PkKit& kit);
void FrustrumStopSession(PkKit& kit);
// The code that follows the first 32 bytes of the kit's error record.
int FrustrumErrorHandler(const PK_ERROR_sf_t* error);

// The name of the file of a stream: kFrNoErrors, or kFrBadName when it
// would be 256 characters or more. Short names (upper case, short
// extensions) apply on volumes of 8.3 names.
int FrustrumFileName(int guise, int format, const std::string& key, bool reading, bool shortNames,
                     std::string& name);
// Whether the volume of the name keeps names of 12 characters or less.
bool FrustrumShortNames(const std::string& name);

// The callbacks.
void FrustrumStart(int* ifail);
void FrustrumAbort(int* ifail);
void FrustrumStop(int* ifail);
void FrustrumAlloc(int* nbytes, char** block, int* ifail);
void FrustrumFree(int* nbytes, char** block, int* ifail);
void FrustrumOpenRead(const int* guise, const int* format, const char* key, const int* keylen,
                      const int* skipHeader, int* strid, int* ifail);
void FrustrumOpenWrite(const int* guise, const int* format, const char* key, const int* keylen,
                       const char* header, const int* headerlen, int* strid, int* ifail);
void FrustrumClose(const int* guise, const int* strid, const int* action, int* ifail);
void FrustrumRead(const int* guise, const int* strid, const int* nmax, char* buffer, int* nactual,
                  int* ifail);
void FrustrumWrite(const int* guise, const int* strid, const int* nchars, const char* buffer,
                   int* ifail);

// The number of streams open.
int FrustrumOpenCount();

} // namespace kernport::detail
