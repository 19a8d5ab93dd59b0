#pragma once
// The translator of I-DEAS drawings: the file model of an ASCII drafting
// file or a binary drawing file into 2D entities of the document.
//
// Symbol definitions become VcSymbol blocks (their members the records
// their record numbers name, nested instances copies of other blocks),
// symbol instances VcGroup2D placements, the other records flatwork
// entities, each placed by its view on the sheet and kept where it meets
// its view's window.
#include <string>
#include <vector>

#include "corvane/VgReaderKit.h"
#include "ideasfile/IdeasDrawing.h"
#include "ravelport/VcIDEAS.h"

class VcGL;

namespace ravelport::detail {

struct IdeasDrawingTranslation {
    VdReadResult result = VdReadResult::NothingMade;
    std::vector<std::string> messages; // what was left out, by kind and count
};

// Fills the document with the drawing's entities; progress goes to the
// view when one is given.
IdeasDrawingTranslation TranslateDrawing(const IdeasDrawing& drawing, VcIDEAS& document, VcGL* gl);

} // namespace ravelport::detail
