#pragma once
// Shared pieces of the IGES 5.2 output (fixed 80-column form). The model
// writes the file as a whole (VcModel::ExportToIges): start, global,
// directory-entry, parameter-data and terminate sections. Each document
// writes its entities' records through VcFile::ExportToIges, and each entity
// kind its own directory pair and parameter lines through
// VcEntity::ExportToIges, in the layouts below:
//
//   directory line 1  "%8d%8d%8d%8d%8d%8d%8d%8d%8sD%7d\n": entity type,
//                     parameter pointer, structure, line font, level, view,
//                     matrix, label display, status text, sequence
//   directory line 2  "%8d%8d%8d%8d%8d%24s%8dD%7d\n": entity type, line
//                     weight, colour, parameter line count, form, the label
//                     right-aligned in 24 columns, subscript, sequence
//   parameter line    "%-64s%8dP%7d\n": at most 64 columns of data, the
//                     sequence number of the entity's first directory line,
//                     the parameter sequence
//
// Each writer advances the directory counter by 2 per entity and the
// parameter counter by the lines it wrote.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "corvane/VcTMat.h"
#include "corvane/corvane_export.h"

// Writes m as a transformation matrix entity (type 124, label "T_MATRIX"):
// its rotation rows and translation, R1j = m[0], m[4], m[8] with T1 = m[12],
// and so on, one row of four values per parameter line (a row too wide for
// 64 columns continues on further lines). The result is the sequence number
// of its first directory line, for entities that refer to the matrix.
CORVANE_EXPORT uint32_t VgIgesWriteTMat(FILE* dir, FILE* param, VcTMat m, uint32_t& dirSeq,
                                        uint32_t& paramSeq);

// Turns text, in a buffer of size bytes, into its IGES string form in place:
// its length in decimal, "H", then the text ("4HNONE"). 0 when done; 1 when
// text is null or the result would not fit the buffer (text then unchanged).
CORVANE_EXPORT short VgMakeIgesString(char* text, size_t size);
