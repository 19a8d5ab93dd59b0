// Drawing a model through its part tree: parts hand their matrix and colour
// down to what they place, the current instance is drawn last in its own
// colours.
#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "pnstore/PnPartLists.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnDbViewTables.h"

using pnstore::detail::Descend;
using pnstore::detail::ForEachPart;
using pnstore::detail::WalkParts;
using pnstore::detail::WalkPartsBelow;

namespace {

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

// A hidden part draws nothing, yet the instances below it are counted as a
// full walk counts them: every walk must number the instances alike, or the
// instance worked in is taken for another one after a hidden part.
void CountVisitsBelow(const PnDbPart* part) {
    if (!part->PartData())
        return;
    WalkPartsBelow(*part->PartData(), [](PnDbPart* sub) {
        sub->SetVisitCount(static_cast<std::int16_t>(sub->VisitCount() + 1));
        return Descend::Into;
    });
}

void CountHiddenVisits(const PnGL& gl, const PnDbPart* part) {
    if (gl.m_bCountPartVisits)
        CountVisitsBelow(part);
}

} // namespace

// The walk that draws a part tree: at each instance the matrix and colour
// handed down are set, at its end the surface is given back; members are
// drawn through their lists as the lists draw them. The levels are kept
// here, not on the machine's stack.
class PnPartTreeDraw {
public:
    PnPartTreeDraw(PnGL& gl, bool in3D) : m_gl(gl), m_in3D(in3D) {}
    // A walk ended early (the user's Escape) gives the surface back level
    // by level, the innermost first.
    ~PnPartTreeDraw() {
        while (!m_levels.empty())
            Leave();
    }
    PnPartTreeDraw(const PnPartTreeDraw&) = delete;
    PnPartTreeDraw& operator=(const PnPartTreeDraw&) = delete;

    // The instance, reached through a list (or the first one drawn):
    // Into when its content is drawn.
    Descend Enter(PnDbPart* part, bool viaList) {
        Level& l = m_levels.emplace_back();
        if (m_in3D) {
            if (viaList && m_gl.m_bHiddenLine)
                l.outline.emplace(m_gl);
            l.word = gp ? gp->m_bGLSelectName : 0;
            if (l.word == 1) {
                glPushName(static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(part)));
                gp->m_bGLSelectName = 0;
            } else if (l.word == 2) {
                // The level below names itself.
                gp->m_bGLSelectName = 1;
            }
        }
        bool current = false;
        short skipOwn = 0;
        if (!part->CountVisit(m_gl, current, skipOwn)) {
            Leave();
            return Descend::Over;
        }
        const short c = part->ContentColour(m_gl, current, false);
        if (!part->m_nDisp || !part->m_pPartData) {
            CountHiddenVisits(m_gl, part);
            Leave();
            return Descend::Over;
        }
        l.saved.emplace(m_gl);
        Place(part->m_matrix, c);
        m_skipOwn = skipOwn;
        return Descend::Into;
    }

    // The plotter's first instance: the entities' own colours, whether
    // shown or not and whichever instance is current.
    Descend EnterPlotted(PnDbPart* part) {
        if (!part->m_pPartData)
            return Descend::Over;
        if (m_gl.m_bCountPartVisits)
            ++part->m_nVisit;
        Level& l = m_levels.emplace_back();
        l.saved.emplace(m_gl);
        Place(part->m_matrix, -9);
        m_skipOwn = 0;
        return Descend::Into;
    }

    void Leave() {
        Level& l = m_levels.back();
        l.saved.reset();
        if (m_in3D) {
            if (l.word == 1)
                glPopName();
            // Siblings drawn after this part see the word the caller set.
            if (gp)
                gp->m_bGLSelectName = l.word;
        }
        m_levels.pop_back();
    }

    // The lists a level is drawn through: the drawing order; or, on the
    // pass of what OpenGL does not draw, over its picture, images, OLE
    // items and metafiles (on the painting layer also hatches, multi-lines,
    // symbol instances and texts) and the parts; or the parts alone where
    // the instance's own content is left out.
    void Lists(const PnDbPartData& data, pnstore::detail::LevelLists& out) const {
        if (m_skipOwn) {
            out.Add(data.EntList(13));
            return;
        }
        if (!gp || gp->m_bGdiEntityPass != 1) {
            out.Add(data.OrderList());
            return;
        }
        out.Add(data.EntList(101));
        if (gvDisplay.m_nGLMode == 0)
            for (const std::int16_t kind : {8, 14, 10, 6})
                out.Add(data.EntList(kind));
        out.Add(data.EntList(13));
    }

    Descend Member(PnDbEntity* e) {
        if (PnDbEntList::StopForUser(m_members++, &m_gl))
            return Descend::Stop;
        if (!PnDbEntList::DrawsMember(e))
            return Descend::Over;
        if (e->EntType() == 13)
            return Enter(static_cast<PnDbPart*>(e), true);
        if (m_in3D)
            PnDbEntList::DrawMember3D(&m_gl, e);
        else
            e->Draw(&m_gl);
        return Descend::Over;
    }

    // The content of `data` (its own lists as skipOwn asks), the parts in
    // it drawn through this walk; `via` the instance entered for it, or
    // null.
    void Below(const PnDbPartData& data, PnDbPart* via) {
        pnstore::detail::WalkMembersBelow(
            data, via,
            [this](const PnDbPartData& level, PnDbPart*, pnstore::detail::LevelLists& out) {
                Lists(level, out);
            },
            [this](PnDbEntity* e) { return Member(e); }, [this](PnDbPart*) { Leave(); });
    }

    void SkipOwn(short on) { m_skipOwn = on; }

private:
    struct Level {
        std::optional<PnDbEntList::OutlinePass> outline;
        std::optional<PnGL::SavedState> saved;
        std::int16_t word = 0;
    };

    void Place(const PnGeMatrix& m, short colour) {
        m_gl.SetMatrixColorByDepend(m, colour);
        if (m_gl.m_matrix.IsEqualTo(PnGeMatrix(), 0.0))
            m_gl.m_nFlag = static_cast<std::int16_t>(m_gl.m_nFlag & ~PnGL::kMatrixOn);
    }

    PnGL& m_gl;
    const bool m_in3D;
    short m_skipOwn = 0;
    long m_members = 0;
    std::deque<Level> m_levels;
};

namespace {

short DrawData(PnDbPartData& data, PnGL* gl, short skipOwn, bool in3D) {
    if (!gl)
        return 0;
    PnPartTreeDraw walk(*gl, in3D);
    walk.SkipOwn(skipOwn);
    walk.Below(data, nullptr);
    return 1;
}

short DrawInstance(PnDbPart* part, PnGL* gl, bool in3D, bool plotted) {
    if (!gl)
        return 0;
    PnPartTreeDraw walk(*gl, in3D);
    const Descend d = plotted ? walk.EnterPlotted(part) : walk.Enter(part, false);
    if (d != Descend::Into)
        return plotted ? 0 : 1;
    walk.Below(*part->PartData(), part);
    return 1;
}

} // namespace

short PnDbPartData::Draw(PnGL* gl, short skipOwn) {
    return DrawData(*this, gl, skipOwn, false);
}

short PnDbPartData::Draw3D(PnGL* gl, short skipOwn) {
    return DrawData(*this, gl, skipOwn, true);
}

void PnDbPart::SetVisitCountToPart(std::int16_t n, PnDbPart* target) {
    ClearVisitCount();
    // The walk: every part counts its visits, the n-th visit of target
    // stops the descent there.
    WalkParts(this, [&](PnDbPart* part) {
        part->m_nVisit = static_cast<std::int16_t>(part->m_nVisit + 1);
        if (part == target && part->m_nVisit == n) {
            part->m_nVisit = static_cast<std::int16_t>(part->m_nVisit - 1);
            return Descend::Over;
        }
        return !part->m_pPartData || part->IsExternal() ? Descend::Over : Descend::Into;
    });
}

short PnDbPart::ContentColour(const PnGL& gl, bool current, bool keepCurrent,
                              bool ownColour) const {
    const short own = ownColour ? Color() : static_cast<short>(-9);
    short c = (gl.m_nFlag & PnGL::kDependentColor) ? gl.m_nOwnerColor : own;
    const short mode = gl.m_nPartDrawMode;
    // The redraws of a layer or style keep the current instance in its own
    // colours even where the rest is erased.
    if (keepCurrent && current && mode != 3 && !(gp && gp->m_bOwnColors))
        return PickEnt() ? static_cast<short>(-3) : static_cast<short>(-9);
    if (c != -8 && !(gp && gp->m_bOwnColors)) {
        if (current)
            c = mode == 3 ? c : static_cast<short>(-9);
        else if (c != -3)
            c = -4;
    }
    // A selected part shows its selection whatever it would take otherwise;
    // an erase stays an erase, and paper shows no selection.
    if (c != -8 && PickEnt() && !gl.m_bPrinting && !(gp && gp->m_bPlotting))
        c = -3;
    return c;
}

bool PnDbPart::CountVisit(const PnGL& gl, bool& current, short& skipOwn, bool everyMode) {
    if (gl.m_bCountPartVisits)
        ++m_nVisit;
    PnDbModel* model = CurModel();
    current = model && model->CurPart() == this && m_nVisit == model->VisitCount();
    const short mode = gl.m_nPartDrawMode;
    skipOwn = mode == 2 && current && !everyMode ? 1 : 0;
    return everyMode || !(mode == 3 && !current);
}

short PnDbPart::Draw(PnGL* gl) {
    return DrawInstance(this, gl, false, false);
}

short PnDbPart::Draw3D(PnGL* gl) {
    return DrawInstance(this, gl, true, false);
}

// Below the plotter's instance the parts draw as Draw draws them.
short PnDbPart::HPGLDraw(PnGL* gl) {
    return DrawInstance(this, gl, false, true);
}

short PnDbPart::_DrawPart(PnGL* gl, PnDbPart* target, const PnGeMatrix& m, short colour) {
    if (!gl || !target)
        return 0;
    if (this == target)
        return gl->DrawPart(m, target, colour, 1, 1);
    // The stack holds the placement handed to the parts of each part
    // entered.
    std::vector<PnGeMatrix> placed{m};
    WalkParts(
        this,
        [&](PnDbPart* part) {
            // Only target's own instances: another part placing the same
            // content has a placement of its own, and drawing target in its
            // stead would show target twice (an XOR highlight cancels out)
            // or in a wrong place.
            if (part == target) {
                gl->DrawPart(placed.back(), target, colour, 1, 1);
                return Descend::Over;
            }
            ++part->m_nVisit;
            if (!part->m_pPartData)
                return Descend::Over;
            // What a hidden part holds is not shown, so not drawn; its
            // instances still count.
            if (!part->m_nDisp) {
                CountVisitsBelow(part);
                return Descend::Over;
            }
            placed.push_back(part->m_pPartData->IsShared() ? placed.back() * part->m_matrix
                                                           : placed.back());
            return Descend::Into;
        },
        [&](PnDbPart*) { placed.pop_back(); });
    return 1;
}

short PnDbPart::_DrawEntity(PnGL* gl, PnDbPart* target, const PnGeMatrix& m, PnDbEntity* entity,
                            short colour) {
    if (!gl || !target || !entity)
        return 0;
    std::vector<PnGeMatrix> placed{m};
    PnDbModel* model = CurModel();
    WalkParts(
        this,
        [&](PnDbPart* part) {
            ++part->m_nVisit;
            if (!part->m_pPartData)
                return Descend::Over;
            if (!part->m_nDisp) {
                CountVisitsBelow(part);
                return Descend::Over;
            }
            const PnGeMatrix at =
                part->m_pPartData->IsShared() ? placed.back() * part->m_matrix : placed.back();
            if (part->m_pPartData == target->PartData()) {
                const bool current =
                    model && model->CurPart() == part && part->m_nVisit == model->VisitCount();
                const short c = colour != -8 && !(gp && gp->m_bOwnColors) && !current
                                    ? static_cast<short>(-4)
                                    : colour;
                gl->DrawEntity(entity, at, c);
            }
            placed.push_back(at);
            return Descend::Into;
        },
        [&](PnDbPart*) { placed.pop_back(); });
    return 1;
}

namespace {

// The redraws' walk from an instance: enter(part, saved) answers as a walk
// of the part tree does, and for Into leaves the surface it set up to
// `saved`, which gives it back when what the part places is done.
template <class Enter> void RedrawWalk(PnDbPart* top, Enter enter) {
    std::deque<std::optional<PnGL::SavedState>> saved;
    WalkParts(
        top,
        [&](PnDbPart* part) {
            std::optional<PnGL::SavedState>& s = saved.emplace_back();
            const Descend d = enter(part, s);
            if (d != Descend::Into)
                saved.pop_back();
            return d;
        },
        [&](PnDbPart*) { saved.pop_back(); });
}

void DrawOwnByStyle(PnDbPartData& data, PnDbSymbolTableRecord* record, int kinds, PnGL* gl,
                    PnDbSymbolTableRecord* newRecord) {
    if (kinds & 2) {
        PnDbEntList* texts = data.EntList(6);
        for (POSITION p = texts->GetHeadPosition(); p;) {
            auto* e = static_cast<PnDbEntity*>(texts->GetNext(p));
            if (e->EntType() == 6 && e->StyleOf(6) == record)
                GfRedrawTextByStyle(e, newRecord, gl);
        }
    }
    if (kinds & 4) {
        PnDbEntList* dims = data.EntList(7);
        for (POSITION p = dims->GetHeadPosition(); p;) {
            auto* e = static_cast<PnDbEntity*>(dims->GetNext(p));
            if (GfStyleOf(e, 7) == record)
                e->Draw(gl);
        }
    }
    auto* to = dynamic_cast<PnDbSymDefTableRecord*>(record);
    auto* from = dynamic_cast<PnDbSymDefTableRecord*>(newRecord);
    if ((kinds & 0x20) && to && from) {
        PnDbEntList* insts = data.EntList(10);
        for (POSITION p = insts->GetHeadPosition(); p;) {
            auto* e = dynamic_cast<PnDbSymEnt*>(static_cast<PnDbEntity*>(insts->GetNext(p)));
            if (!e || e->SymDef() != from)
                continue;
            // The old look erased, the new one drawn; the instance keeps
            // its definition until the caller replaces it.
            const std::int16_t flag = gl->m_nFlag;
            const short owner = gl->m_nOwnerColor;
            gl->m_nFlag = static_cast<std::int16_t>(gl->m_nFlag | PnGL::kDependentColor);
            gl->m_nOwnerColor = -8;
            e->Draw(gl);
            e->SetSymDef(to, 0);
            e->SetMBox();
            gl->m_nOwnerColor = -9;
            e->Draw(gl);
            gl->m_nFlag = flag;
            gl->m_nOwnerColor = owner;
            e->SetSymDef(from, 0);
            e->SetMBox();
        }
    }
}

void UpdateOwnLayer(PnDbPartData& data, PnGL* gl, PnDbLayerTableRecord* layer) {
    for (const std::int16_t kind : {100, 0, 16, 6, 8, 7, 11, 10, 14, 101, 1000, 102})
        data.EntList(kind)->UpdateLayer(gl, layer);
}

void DrawOwnOnLayer(PnDbPartData& data, PnDbLayerTableRecord* layer, PnGL* gl) {
    for (const std::int16_t kind : {100, 0, 16, 8, 6, 7, 11, 10, 14, 101, 1000, 102})
        data.EntList(kind)->DrawEntityOnLayer(layer, gl);
}

} // namespace

// The redraws below go down the tree from the instance, each instance
// through the colours and visits Draw gives it.
void PnDbPart::DrawByStyle(PnDbSymbolTableRecord* record, int kinds, PnGL* gl,
                           PnDbSymbolTableRecord* newRecord) {
    if (!gl)
        return;
    RedrawWalk(this, [&](PnDbPart* part, std::optional<PnGL::SavedState>& saved) {
        bool current = false;
        short skipOwn = 0;
        if (!part->CountVisit(*gl, current, skipOwn))
            return Descend::Over;
        const short c = part->ContentColour(*gl, current, true);
        if (!part->m_nDisp || !part->m_pPartData) {
            CountHiddenVisits(*gl, part);
            return Descend::Over;
        }
        saved.emplace(*gl);
        gl->SetMatrixColorByDepend(part->m_matrix, c);
        if (!skipOwn)
            DrawOwnByStyle(*part->m_pPartData, record, kinds, gl, newRecord);
        return Descend::Into;
    });
}

void PnDbPart::UpdateLayer(PnGL* gl, PnDbLayerTableRecord* layer) {
    if (!gl)
        return;
    RedrawWalk(this, [&](PnDbPart* part, std::optional<PnGL::SavedState>& saved) {
        bool current = false;
        short skipOwn = 0;
        if (!part->CountVisit(*gl, current, skipOwn))
            return Descend::Over;
        const short c = part->ContentColour(*gl, current, true, false);
        if (!part->m_nDisp || !part->m_pPartData) {
            CountHiddenVisits(*gl, part);
            return Descend::Over;
        }
        saved.emplace(*gl);
        gl->SetMatrixColorByDepend(part->m_matrix, c);
        if (!skipOwn && layer)
            UpdateOwnLayer(*part->m_pPartData, gl, layer);
        return Descend::Into;
    });
}

void PnDbPart::MergeLayer(PnGL* gl, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    if (!gl) {
        if (m_pPartData)
            m_pPartData->MergeLayer(nullptr, from, to, 0);
        return;
    }
    RedrawWalk(this, [&](PnDbPart* part, std::optional<PnGL::SavedState>& saved) {
        // Hidden content, or content without a surface, changes its layer
        // too: only the redraw is left out.
        if (!part->m_nDisp) {
            if (gl->m_bCountPartVisits)
                ++part->m_nVisit;
            CountHiddenVisits(*gl, part);
            if (part->m_pPartData)
                part->m_pPartData->MergeLayer(nullptr, from, to, 0);
            return Descend::Over;
        }
        bool current = false;
        short skipOwn = 0;
        part->CountVisit(*gl, current, skipOwn, true);
        const short c = part->ContentColour(*gl, current, true);
        if (!part->m_pPartData)
            return Descend::Over;
        saved.emplace(*gl);
        gl->SetMatrixColorByDepend(part->m_matrix, c);
        for (std::int16_t kind : pnstore::detail::kPartListOrder)
            if (kind != 13)
                part->m_pPartData->EntList(kind)->MergeLayer(gl, from, to);
        return Descend::Into;
    });
}

void PnDbPartData::UpdateLayer(PnGL* gl, PnDbLayerTableRecord* layer, short skipOwn) {
    if (!gl || !layer)
        return;
    if (!skipOwn)
        UpdateOwnLayer(*this, gl, layer);
    ForEachPart(*this, [&](PnDbPart* part) { part->UpdateLayer(gl, layer); });
}

void PnDbPart::DrawEntityOnLayer(PnDbLayerTableRecord* layer, PnGL* gl) {
    if (!gl)
        return;
    RedrawWalk(this, [&](PnDbPart* part, std::optional<PnGL::SavedState>& saved) {
        if (!part->m_pPartData)
            return Descend::Over;
        saved.emplace(*gl);
        if (gl->m_nFlag & PnGL::kMatrixOn) {
            gl->m_matrix = gl->m_matrix * part->m_matrix;
        } else if (!part->m_matrix.IsEqualTo(PnGeMatrix(), 0.0)) {
            gl->m_matrix = part->m_matrix;
            gl->m_nFlag = static_cast<std::int16_t>(gl->m_nFlag | PnGL::kMatrixOn);
        }
        DrawOwnOnLayer(*part->m_pPartData, layer, gl);
        return Descend::Into;
    });
}

void PnDbPartData::DrawEntityOnLayer(PnDbLayerTableRecord* layer, PnGL* gl) {
    DrawOwnOnLayer(*this, layer, gl);
    ForEachPart(*this, [&](PnDbPart* part) { part->DrawEntityOnLayer(layer, gl); });
}

void PnDbPartData::DrawByStyle(PnDbSymbolTableRecord* record, int kinds, PnGL* gl, short skipOwn,
                               PnDbSymbolTableRecord* newRecord) {
    if (!gl)
        return;
    if (!skipOwn)
        DrawOwnByStyle(*this, record, kinds, gl, newRecord);
    ForEachPart(*this, [&](PnDbPart* part) { part->DrawByStyle(record, kinds, gl, newRecord); });
}

void GfRedrawTextByStyle(PnDbEntity* entity, PnDbSymbolTableRecord* newStyle, PnGL* gl) {
    auto* text = dynamic_cast<PnDbText*>(entity);
    if (!text || !gl)
        return;
    auto* style = dynamic_cast<PnDbTextStyleTableRecord*>(newStyle);
    if (gp)
        gp->m_nTextRedraw = 1;
    // The erase copy shows the text as it was: the new style with the font
    // and angle the host kept of the style's previous state.
    if (style) {
        std::unique_ptr<PnDbText> copy(dynamic_cast<PnDbText*>(text->_Copy()));
        if (copy) {
            const std::string eng = style->EngFontName();
            const std::string kor = style->KorFontName();
            copy->SetStyle(style, 0);
            if (gp)
                copy->SetAngle(gp->m_dStyleOldAngle, 0);
            if (gp && !gp->m_strStyleOldFont.empty())
                style->SetFontNames(gp->m_strStyleOldFont, kor);
            copy->SetMBox();
            gl->DrawEntity(copy.get(), static_cast<short>(-8));
            style->SetFontNames(eng, kor);
        }
    }
    if (gp)
        gp->m_nTextRedraw = 1;
    text->Draw(gl);
}

void PnDbModel::DrawWorkPartWith(PnGL* gl, std::int16_t colour, bool in3D) {
    if (!gl || !m_pTopPart || !m_pCurPart)
        return;
    PnDbCurrentModel scope(this);
    PnGeMatrix inv;
    if (!m_pCurPart->Matrix().Inverse(inv))
        inv = PnGeMatrix();
    PnGeMatrix m = m_curMatrix * inv;
    m_pTopPart->SetVisitCountToPart(m_nVisitCount, m_pCurPart);
    PnGL::SavedState saved(*gl);
    if (gl->m_bPrinting)
        m = PnGeMatrix::Scaling(m_dDrawScale, PnGePoint()) * m;
    gl->SetMatrixColorByDepend(m, colour);
    gl->m_nPartDrawMode = 3;
    gl->m_bCountPartVisits = 1;
    if (in3D)
        m_pCurPart->Draw3D(gl);
    else
        m_pCurPart->Draw(gl);
}

void PnDbModel::DrawExceptWorkPartWith(PnGL* gl, std::int16_t workPartMode, bool in3D) {
    if (!gl || !m_pTopPart)
        return;
    PnDbCurrentModel scope(this);
    m_pTopPart->ClearVisitCount();
    PnGeMatrix m;
    if (workPartMode == 1 && m_pCurPart) {
        PnGeMatrix inv;
        if (!m_pCurPart->Matrix().Inverse(inv))
            inv = PnGeMatrix();
        m = m_curMatrix * inv;
        m_pTopPart->SetVisitCountToPart(m_nVisitCount, m_pCurPart);
    }
    PnGL::SavedState saved(*gl);
    if (gl->m_bPrinting)
        m = PnGeMatrix::Scaling(m_dDrawScale, PnGePoint()) * m;
    gl->SetMatrixColorByDepend(m, -9);
    gl->m_nPartDrawMode = 2;
    gl->m_bCountPartVisits = 1;
    PnDbPart* from = workPartMode == 1 && m_pCurPart ? m_pCurPart : m_pTopPart;
    if (in3D)
        from->Draw3D(gl);
    else
        from->Draw(gl);
}

short PnDbModel::SetUV(double angle) {
    constexpr double kHalfRoot3 = 0.8660254037844386;
    m_u = PnGeVector(1, 0, 0);
    m_v = PnGeVector(0, 1, 0);
    switch (m_nIsoMode) {
    case 1:
        m_u = PnGeVector(kHalfRoot3, -0.5, 0);
        break;
    case 2:
        m_u = PnGeVector(kHalfRoot3, 0.5, 0);
        m_v = PnGeVector(-kHalfRoot3, 0.5, 0);
        break;
    case 3:
        m_u = PnGeVector(kHalfRoot3, 0.5, 0);
        break;
    default:
        break;
    }
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    auto turn = [c, s](PnGeVector& v) {
        v = PnGeVector(c * v.x - s * v.y, s * v.x + c * v.y, v.z);
    };
    turn(m_u);
    turn(m_v);
    if (m_pUCSTable)
        if (auto* gl = dynamic_cast<PnDbUCSTableRecord*>(m_pUCSTable->GetAt("__GL"))) {
            gl->SetXDir(m_u);
            gl->SetYDir(m_v);
        }
    return 1;
}

void PnDbModel::UpdateLocalDimRecord(PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data) {
    if (m_pTopPart)
        m_pTopPart->UpdateLocalDimRecord(record, data);
}

void PnDbModel::ResetMBoxByStyle(const PnDbSymbolTableRecord* style, int kinds) {
    if (!m_pTopPart)
        return;
    m_pTopPart->ClearVisitCount();
    m_pTopPart->ResetMBoxByStyle(style, kinds, 1);
}
