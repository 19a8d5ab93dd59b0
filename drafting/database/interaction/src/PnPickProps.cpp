// Property changes of the selection: each walks the pick list in order,
// changes the entities of its kind through their journalled setters and
// repaints them in place when asked.
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

namespace {

PnGL* CurGL() {
    return gp ? gp->m_pCurGL : nullptr;
}

void Journal(char op, PnDbEntity* e) {
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    if (model && model->Undo())
        model->Undo()->WriteUndoEnt(op, e, nullptr);
}

bool SameStyle(const PnDbTextStyleTableRecord* a, const PnDbTextStyleTableRecord* b) {
    return a->Height() == b->Height() && a->Width() == b->Width() && a->Slant() == b->Slant() &&
           a->CharGap() == b->CharGap() && a->LineGap() == b->LineGap() && a->Fill() == b->Fill() &&
           a->BoundType() == b->BoundType() && a->Adjust() == b->Adjust() &&
           a->EngFontName() == b->EngFontName() && a->KorFontName() == b->KorFontName();
}

// The table's record equal to the copy in every value (the copy freed), or
// the copy added to the table under a name of its own.
PnDbTextStyleTableRecord* BindStyle(PnDbTextStyleTableRecord* copy) {
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbTextStyleTable* table = model ? model->TextStyleTable() : nullptr;
    if (!table)
        return copy;
    for (POSITION p = table->RecordList()->GetHeadPosition(); p;) {
        auto* r = static_cast<PnDbTextStyleTableRecord*>(table->RecordList()->GetNext(p));
        if (SameStyle(r, copy)) {
            delete copy;
            return r;
        }
    }
    table->AddWithUniqueName(copy);
    return copy;
}

bool IsPartInstance(const PnDbEntity* e) {
    return static_cast<int>(e->EntType()) == 13;
}

// Opens the display for the walk and closes it after.
class Bracket {
public:
    Bracket() : m_gl(CurGL()) {
        if (m_gl)
            m_gl->OpenDisplay(nullptr, 0);
    }
    ~Bracket() {
        if (m_gl)
            m_gl->CloseDisplay(nullptr, 0);
    }
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;
    PnGL* GL() const { return m_gl; }

private:
    PnGL* m_gl;
};

} // namespace

void PnPickList::Repaint(const PsPickEnt* pick, std::int16_t mode, PnGL* gl) {
    PnDbEntity* e = pick->m_pEntity;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    if (!e || !model || IsPartInstance(e))
        return;
    PsPickEnt* kept = e->PickEnt();
    e->SetPickEnt(nullptr);
    model->MDrawEntityOnAllWindow(pick->m_pPart, pick->m_matrix, e, mode, gl);
    e->SetPickEnt(kept);
}

void PnPickList::ChangeColor(std::int16_t colour, short redraw) {
    const Bracket bracket;
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        const PsPickEnt* pick = m_records.GetNext(p);
        if (!pick->m_pEntity)
            continue;
        pick->m_pEntity->SetColor(colour, 1);
        if (redraw)
            Repaint(pick, colour, bracket.GL());
    }
}

void PnPickList::ChangeLtypeInfo(PnDbLinetypeTableRecord* linetype, double scale, double width,
                                 short redraw, int which) {
    const Bracket bracket;
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        const PsPickEnt* pick = m_records.GetNext(p);
        PnDbEntity* e = pick->m_pEntity;
        if (!e)
            continue;
        if (redraw)
            Repaint(pick, -8, bracket.GL());
        PsAttrib attrib = e->Attrib();
        if (which & 0x1)
            attrib.linetype = linetype;
        if (which & 0x8)
            attrib.scale = scale;
        if (which & 0x10)
            attrib.width = width;
        e->SetAttrib(attrib, 1);
        if (auto* hatchLine = dynamic_cast<PnDbHatchLine*>(e))
            hatchLine->SetOffset(0.0);
        if (redraw)
            Repaint(pick, -9, bracket.GL());
    }
}

void PnPickList::ChangeHatchInfo(PnDbHatchPatternTableRecord* pattern, double first, double second,
                                 short redraw, int which) {
    const Bracket bracket;
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        const PsPickEnt* pick = m_records.GetNext(p);
        auto* hatch = dynamic_cast<PnDbHatch*>(pick->m_pEntity);
        if (!hatch || static_cast<int>(hatch->EntType()) != 8 || hatch->Gradient())
            continue;
        if (redraw)
            Repaint(pick, -8, bracket.GL());
        PnDbHatchPatternTableRecord* ownPattern = nullptr;
        double ownFirst = 0.0;
        double ownSecond = 0.0;
        hatch->GetHatchInfo(ownPattern, ownFirst, ownSecond);
        hatch->SetHatchInfo((which & 0x1) ? pattern : ownPattern, (which & 0x2) ? first : ownFirst,
                            (which & 0x4) ? second : ownSecond);
        if (redraw)
            Repaint(pick, -9, bracket.GL());
    }
}

void PnPickList::ChangeGradientInfo(double first, double second, long option, int colour1,
                                    int colour2, short redraw, int which) {
    const Bracket bracket;
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        const PsPickEnt* pick = m_records.GetNext(p);
        auto* hatch = dynamic_cast<PnDbHatch*>(pick->m_pEntity);
        if (!hatch || static_cast<int>(hatch->EntType()) != 8 || !hatch->Gradient())
            continue;
        if (redraw)
            Repaint(pick, -8, bracket.GL());
        PnDbHatchPatternTableRecord* ownPattern = nullptr;
        double ownFirst = 0.0;
        double ownSecond = 0.0;
        hatch->GetHatchInfo(ownPattern, ownFirst, ownSecond);
        hatch->SetHatchInfo(ownPattern, (which & 0x2) ? first : ownFirst,
                            (which & 0x4) ? second : ownSecond);
        hatch->SetGradientOption(option);
        hatch->SetGradientFirstColor(colour1);
        hatch->SetGradientSecondColor(colour2);
        if (redraw)
            Repaint(pick, -9, bracket.GL());
    }
}

void PnPickList::ChangePointInfo(PePointType type, short redraw) {
    const Bracket bracket;
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        const PsPickEnt* pick = m_records.GetNext(p);
        auto* point = dynamic_cast<PnDbPosition*>(pick->m_pEntity);
        if (!point || static_cast<int>(point->EntType()) != 0)
            continue;
        if (redraw)
            Repaint(pick, -8, bracket.GL());
        Journal(PnUndo::kEntHatch, point);
        point->SetPointType(type);
        if (redraw)
            Repaint(pick, -9, bracket.GL());
    }
}

void PnPickList::ChangeTextPropertyInfo(const std::string& styleName, double height,
                                        double widthFactor, double angle, double slant,
                                        short adjust, short mirror, short boundType,
                                        double& lineGap, double& charGap, short& fill,
                                        const short mask[11], short redraw) {
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    const Bracket bracket;
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        const PsPickEnt* pick = m_records.GetNext(p);
        auto* text = dynamic_cast<PnDbText*>(pick->m_pEntity);
        if (!text || static_cast<int>(text->EntType()) != 6)
            continue;
        if (redraw)
            Repaint(pick, -8, bracket.GL());
        // The whole text record, so that undo gives back every property.
        Journal(PnUndo::kEntGeometry, text);
        if (mask[0] && model && model->TextStyleTable())
            if (auto* style = static_cast<PnDbTextStyleTableRecord*>(
                    model->TextStyleTable()->GetAt(styleName)))
                text->SetStyle(style, 0);
        if (mask[3])
            text->SetAngle(angle, 0);
        if (mask[6])
            text->SetMirror(mirror, 0);
        text->SetMetrics(
            mask[1] ? height : text->Height(), mask[2] ? widthFactor : text->WidthFactor(),
            mask[4] ? slant : text->Slant(), mask[5] ? adjust : text->Adjust(),
            mask[7] ? boundType : text->BoundType(), mask[9] ? charGap : text->CharGap(),
            mask[8] ? lineGap : text->LineGap(), mask[10] ? fill : text->Fill());
        text->SetMBox();
        if (redraw)
            Repaint(pick, -9, bracket.GL());
    }
}

void PnPickList::ChangeTextStyleInfo(const PnDbTextStyleTableRecord& style, const std::string&,
                                     double angle, short mirror, const short mask[13],
                                     short redraw) {
    const Bracket bracket;
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        const PsPickEnt* pick = m_records.GetNext(p);
        auto* text = dynamic_cast<PnDbText*>(pick->m_pEntity);
        if (!text || static_cast<int>(text->EntType()) != 6 || !text->Style())
            continue;
        if (redraw)
            Repaint(pick, -8, bracket.GL());
        Journal(PnUndo::kEntGeometry, text);
        // An unnamed copy, bound to an equal style of the table or added
        // there under a name of its own.
        auto* copy = new PnDbTextStyleTableRecord(*text->Style());
        copy->SetName(std::string());
        const double ownHeight = copy->Height();
        const double ratio = ownHeight != 0.0 ? copy->Width() / ownHeight : 1.0;
        if (mask[0]) {
            copy->SetHeight(style.Height());
            copy->SetWidth(style.Height() * (mask[1] ? style.Width() : ratio));
        } else if (mask[1]) {
            copy->SetWidth(copy->Height() * style.Width());
        }
        if (mask[2])
            copy->SetSlant(style.Slant());
        if (mask[3])
            copy->SetCharGap(style.CharGap());
        if (mask[4])
            copy->SetLineGap(style.LineGap());
        if (mask[5])
            copy->SetFill(style.Fill());
        if (mask[6])
            copy->SetBoundType(style.BoundType());
        if (mask[7])
            copy->SetAdjust(style.Adjust());
        if (mask[8] || mask[9])
            copy->SetFontNames(mask[8] ? style.EngFontName() : copy->EngFontName(),
                               mask[9] ? style.KorFontName() : copy->KorFontName());
        text->SetStyle(BindStyle(copy), 0);
        if (mask[11])
            text->SetAngle(angle, 0);
        if (mask[12])
            text->SetMirror(mirror, 0);
        text->SetMBox();
        if (redraw)
            Repaint(pick, -9, bracket.GL());
    }
}
