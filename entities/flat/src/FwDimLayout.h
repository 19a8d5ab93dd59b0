#pragma once
// The one layout of a dimension text's pieces, shared by drawing, the text
// enquiry and the exchange writers, so all of them put the same pieces at
// the same places.
#include "corvane/VcPoint2D.h"
#include "flatwork/VcDimRecords.h"

struct VS_TEXT;
class VcText;

namespace flatwork::detail {

struct DimPiece {
    const char* text; // never null
    VcPoint2D at;     // the piece's insert point (left end of its baseline)
    bool small;       // a plus-minus or deviation text
};

// The pieces in output order and their count: 0 for a layout outside 0..15.
int DimTextPieces(const _DTEXT& text, DimPiece pieces[5]);
// Every field of a piece's text record but the characters.
void DimPieceFrame(const _DTEXT& text, VS_TEXT* out);
// The whole record of one piece.
void DimPieceRecord(const _DTEXT& text, const DimPiece& piece, VS_TEXT* out);
// Whether the text record can be laid out: finite values and a height.
bool DimTextSound(const _DTEXT& text);
// The text entity the pieces are drawn and written through, made without
// taking an entity identifier (the draw thread must not).
VcText DimPieceText();

} // namespace flatwork::detail
