#pragma once
// The dvm file: the viewer's own binary 3D file, the meshed model as the
// viewer holds it. Raw little-endian values without padding:
//
//   64 bytes  "Dravelin 3D File Format by Dravelin4.0 ver 0.50", zero-filled
//    4 bytes  "SOM" and a zero byte (start of model)
//    4 bytes  unsigned: the number of document chunks that follow
//   ...       one chunk per shown document, in load order: "SOF", the
//             document's name and box, its entities' records, "EOF"
//             (VcFile::ExportToDVM)
//    4 bytes  "EOM" and a zero byte (end of model)
//
// Every marker is three letters and a zero byte. The model writes the frame
// (VcModel::ExportToDVM); documents, groups and entity kinds their records.
// The write primitives below serve code that writes such records with C
// streams.
#include <cstdint>
#include <cstdio>

#include "corvane/corvane_export.h"

// The 47-character header text at the start of every dvm file.
inline constexpr char VD_DVM_HEADER[] = "Dravelin 3D File Format by Dravelin4.0 ver 0.50";
// Size of the header field.
inline constexpr int VD_DVM_HEADER_SIZE = 64;

// Write 1, 2, 4 or 8 bytes, little-endian: 1 when the write succeeded, else 0.
CORVANE_EXPORT short WriteByte(FILE* f, char c);
CORVANE_EXPORT short WriteShort(FILE* f, int16_t v);
CORVANE_EXPORT short WriteLong(FILE* f, int32_t v);
CORVANE_EXPORT short WriteDouble(FILE* f, double v);
// Writes n bytes of s, no terminator added: 1 when all were written, else 0.
CORVANE_EXPORT short WriteString(FILE* f, const char* s, uint32_t n);
