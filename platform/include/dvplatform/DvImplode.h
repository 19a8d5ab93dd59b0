#pragma once
// The PKWARE Data Compression Library's implode format ("DCL implode", not
// the zip method of that name), with the library's calling convention:
// the caller hands read and write callbacks and a work buffer.
//
// Stream: byte 0 the literal mode (0 binary: literals stored as 8 bits),
// byte 1 the dictionary size as a bit count (4, 5, 6 for 1024, 2048, 4096),
// then LSB-first bits: 0 + literal, or 1 + length code + distance code; the
// length 519 ends the stream. Coded literals (mode 1) are not supported.
#include <cstdint>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

inline constexpr unsigned CMP_BINARY = 0;
inline constexpr unsigned CMP_ASCII = 1;

inline constexpr unsigned CMP_NO_ERROR = 0;
inline constexpr unsigned CMP_INVALID_DICTSIZE = 1;
inline constexpr unsigned CMP_INVALID_MODE = 2;
inline constexpr unsigned CMP_BAD_DATA = 3;
inline constexpr unsigned CMP_ABORT = 4;

// Size of the work buffer callers hand in, as the library documents it. Our
// coder keeps its tables itself and does not write to the buffer.
inline constexpr unsigned CMP_BUFFER_SIZE = 36312;
inline constexpr unsigned EXP_BUFFER_SIZE = 12596;

// Fills buf with up to *size bytes and answers how many (0 at the end).
using DclReadFunc = unsigned (*)(char* buf, unsigned* size, void* param);
// Takes *size bytes from buf.
using DclWriteFunc = void (*)(char* buf, unsigned* size, void* param);

// Compresses everything read_buf gives into write_buf. type: CMP_BINARY;
// dsize: 1024, 2048 or 4096.
DVPLATFORM_EXPORT unsigned implode(DclReadFunc read_buf, DclWriteFunc write_buf, char* work_buf,
                                   void* param, unsigned* type, unsigned* dsize);
// Decompresses an imploded stream; CMP_BAD_DATA for a damaged or cut one.
DVPLATFORM_EXPORT unsigned explode(DclReadFunc read_buf, DclWriteFunc write_buf, char* work_buf,
                                   void* param);

} // namespace dvp
