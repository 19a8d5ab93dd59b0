#pragma once
// The parser of I-DEAS ASCII drafting files (document type 96): the text
// lines of the file into the drawing's file model (IdeasDrawing.h).
//
// The file, a record to a line or a few, numbers blank-separated:
//   a header: the file type t, one number, the symbol mode; two numbers;
//     for types 10 and 14 one more line; a count n, then n + 2 lines of
//     text (and, in symbol mode 2, a line whose second number k gives 3k
//     more lines);
//   the view flags: 4, 8 or 32 lines of eight 0/1 flags (views 1, 2, ...);
//   the named groups, three lines, the flagged views' blocks (scale,
//     window, origin, name), the symbol count, the symbol definitions and
//     the named values;
//   the entity section: records, each opened by a line "type tag number"
//     whose tag is 32200 or 32300; other lines between records are passed
//     over.
// The file type sets what the records carry: 6 and 7 (level 0), 8 (1), 9,
// 10 and 14 (2), 16 (3). A file of another type is not one of these files.
#include <string_view>

#include "ideasfile/IdeasDrawing.h"

namespace ravelport::detail {

IdeasParse ParseIdeasAscii(std::string_view bytes);

} // namespace ravelport::detail
