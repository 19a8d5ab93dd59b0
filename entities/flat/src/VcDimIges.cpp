// A dimension in an IGES file: its text pieces as general notes, its line
// work as lines and arcs, as the view shows them.
#include "flatwork/VcDim.h"

#include "corvane/VgMessage.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcText.h"
#include "FwDimLayout.h"
#include "FwMath.h"

namespace {

// Notes are annotation (entity use 01).
const char kNoteStatus[] = "00000100";

} // namespace

uint32_t VcDim::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                             const char* status, uint32_t) {
    using namespace flatwork::detail;
    if (!dir || !param)
        return 0;
    const uint32_t before = dirSeq;
    FW_DIM_LIST list;
    // What the view draws: nothing of a dimension whose records give none.
    if (LineWork(list, false)) {
        if (HasText() && DimTextSound(*m_DText)) {
            VS_ATTRIB a = attrib;
            a.color = VgDimTextColour(*m_DText);
            VcText text = DimPieceText();
            text.SetAttrib(a);
            DimPiece pieces[VD_DIM_MAX_PIECES];
            const int count = DimTextPieces(*m_DText, pieces);
            VS_TEXT record;
            for (int i = 0; i < count; ++i) {
                // An empty piece shows nothing and has no string to write.
                if (!*pieces[i].text)
                    continue;
                DimPieceRecord(*m_DText, pieces[i], &record);
                text.DataSet(record);
                text.SetMBox();
                text.ExportToIges(dir, param, dirSeq, paramSeq, kNoteStatus, 0);
            }
        }
        VcLine line;
        line.SetAttrib(attrib);
        for (int i = 0; i < list.nLines; ++i) {
            // A line of no length shows nothing and is no IGES line.
            if (Coincide(list.lines[i].start, list.lines[i].end))
                continue;
            line.DataSet(list.lines[i].start, list.lines[i].end);
            line.SetMBox();
            line.ExportToIges(dir, param, dirSeq, paramSeq, status, 0);
        }
        VcArc arc;
        arc.SetAttrib(attrib);
        for (int i = 0; i < list.nArcs; ++i) {
            const VS_ARC& a = list.arcs[i];
            if (!(a.radius > 0.0))
                continue;
            arc.DataSet(a.kind == 3 ? short(3) : short(2), a.center, a.radius, a.startAngle,
                        a.endAngle);
            arc.SetMBox();
            arc.ExportToIges(dir, param, dirSeq, paramSeq, status, 0);
        }
    }
    if (dirSeq == before && m_DimType != 0) {
        VcString text;
        AddBuffer(text,
                  "IGES export: a dimension of kind %d has no line work or text to show and was "
                  "left out.\n",
                  m_DimType);
        VgObjTrace(const_cast<char*>(text.GetString()));
    }
    return 0;
}
