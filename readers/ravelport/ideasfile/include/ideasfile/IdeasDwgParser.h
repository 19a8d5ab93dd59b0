#pragma once
// The parser of binary I-DEAS drawing files (document type 97): the file's
// blocks into the drawing's file model (IdeasDrawing.h).
//
// Numbers are 32-bit integers and IEEE doubles, all in one byte order: the
// order in which the first word, the version, is one the reader knows (6
// to 10, 12, 14, 16), so files written on machines of either byte order
// read alike. Texts are byte strings after their length.
//
// The file: a 20-byte header (version and four words; 4 more bytes for
// versions 10, 12 and 14), a text of the writing system, the view flags,
// the named flag sets, the flagged views' blocks, the definition table with
// its tag section, the point table, then the entity section: records under
// a 12-byte header (type, tag, record number); a header whose tag is not
// 32200 or 32300 is passed over 12 bytes at a time. The version sets the
// level (6, 7: 0; 8: 1; 9, 10, 12, 14: 2; 16: 3) that decides what the
// blocks and records carry, the flag tables' size and the variant (2 for
// 10, 14 and 16, 12 for 12, else the header's third word).
//
// Every length and count the file gives is held to the file: a block that
// would run past its end ends the header (which fails) or the entity
// section (which keeps the records before it).
#include <string_view>

#include "ideasfile/IdeasDrawing.h"

namespace ravelport::detail {

IdeasParse ParseIdeasDrawing(std::string_view bytes);

} // namespace ravelport::detail
