// Property changes of the selection: each walks the pick list in order,
// changes the entities of its kind through their journalled setters and
// repaints them in place when asked.
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"

namespace {

PnGL* CurGL() {
    return gp ? gp->m_pCurGL : nullptr;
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
