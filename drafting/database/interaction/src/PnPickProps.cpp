// Property changes of the selection: each walks the pick list in order,
// changes the entities of its kind through their journalled setters and
// repaints them in place when asked.
#include "PnPickDraw.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnUndo.h"

using pnstore::detail::CurGL;
using pnstore::detail::CurModel;
using pnstore::detail::DisplayBracket;
using pnstore::detail::IsPartInstance;

namespace {

// Callers run this before touching the entity, so that the record holds the old state. Without a
// current model, or when the model has no undo, nothing is written and the change still goes
// ahead.
void Journal(char op, PnDbEntity* e) {
    PnDbModel* model = CurModel();
    if (model && model->Undo())
        model->Undo()->WriteUndoEnt(op, e, nullptr);
}

// Names are left out, so records that differ by name alone count as equal. The numbers are
// compared exactly: heights of 2.5 and 2.5000001 make two styles.
bool SameStyle(const PnDbTextStyleTableRecord* a, const PnDbTextStyleTableRecord* b) {
    return a->Height() == b->Height() && a->Width() == b->Width() && a->Slant() == b->Slant() &&
           a->CharGap() == b->CharGap() && a->LineGap() == b->LineGap() && a->Fill() == b->Fill() &&
           a->BoundType() == b->BoundType() && a->Adjust() == b->Adjust() &&
           a->EngFontName() == b->EngFontName() && a->KorFontName() == b->KorFontName();
}

// The table's record equal to the copy in every value (the copy freed), or
// the copy added to the table under a name of its own.
PnDbTextStyleTableRecord* BindStyle(PnDbTextStyleTableRecord* copy) {
    // The copy may be gone on return, so callers must go on with the returned pointer. When ten
    // texts of one style get the same new values, the first may add its copy to the table; the
    // other nine then find that record and drop theirs. Without a table the copy itself comes
    // back.
    PnDbModel* model = CurModel();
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

bool IsKind(const PnDbEntity* e, int type) {
    return static_cast<int>(e->EntType()) == type;
}

// The cast also lets classes derived from PnDbHatch through, hence the extra test of the entity
// type. The gradient flag splits hatches into two groups, so ChangeHatchInfo and
// ChangeGradientInfo do not touch the same ones.
bool IsHatch(const PnDbEntity* e, bool gradient) {
    const auto* h = dynamic_cast<const PnDbHatch*>(e);
    return h && IsKind(h, 8) && (h->Gradient() != 0) == gradient;
}

// Values whose bit of `which` is clear (0x1 pattern, 0x2 first, 0x4
// second) stay the hatch's own.
void SetHatchValues(PnDbHatch* h, PnDbHatchPatternTableRecord* pattern, double first, double second,
                    int which) {
    // SetHatchInfo takes the three values together, so the current ones are fetched first to fill
    // the gaps. With which = 0x6 the hatch gets both new numbers and its own pattern again.
    PnDbHatchPatternTableRecord* ownPattern = nullptr;
    double ownFirst = 0.0;
    double ownSecond = 0.0;
    h->GetHatchInfo(ownPattern, ownFirst, ownSecond);
    h->SetHatchInfo((which & 0x1) ? pattern : ownPattern, (which & 0x2) ? first : ownFirst,
                    (which & 0x4) ? second : ownSecond);
}

} // namespace

void PnPickList::Repaint(const PsPickEnt* pick, std::int16_t mode, PnGL* gl) {
    PnDbEntity* e = pick->m_pEntity;
    PnDbModel* model = CurModel();
    if (!e || !model || IsPartInstance(e))
        return;
    // The entity is drawn with no pick record attached. The pointer must be put back afterwards,
    // or the entity would lose its link to the selection while still standing in the list.
    PsPickEnt* kept = e->PickEnt();
    e->SetPickEnt(nullptr);
    model->MDrawEntityOnAllWindow(pick->m_pPart, pick->m_matrix, e, mode, gl);
    e->SetPickEnt(kept);
}

// The loop shared by the property changes. accept is asked before anything is painted or changed,
// and the callbacks rely on it: their static_cast is valid because of the type test made there.
// One display bracket spans the whole walk and lends its PnGL to the repaints.
void PnPickList::ChangeEach(short redraw, bool erase, std::int16_t mode,
                            const std::function<bool(const PnDbEntity*)>& accept,
                            const std::function<void(PnDbEntity*)>& change) {
    const DisplayBracket bracket(CurGL());
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        const PsPickEnt* pick = m_records.GetNext(p);
        PnDbEntity* e = pick->m_pEntity;
        if (!e || !accept(e))
            continue;
        // Erasing has to come before the change, while the entity still has the shape and
        // attributes that are on the screen.
        if (redraw && erase)
            Repaint(pick, -8, bracket.GL());
        change(e);
        if (redraw)
            Repaint(pick, mode, bracket.GL());
    }
}

void PnPickList::ChangeColor(std::int16_t colour, short redraw) {
    // Drawn once in the new colour, not erased first.
    ChangeEach(
        redraw, false, colour, [](const PnDbEntity*) { return true; },
        [colour](PnDbEntity* e) { e->SetColor(colour, 1); });
}

void PnPickList::ChangeLtypeInfo(PnDbLinetypeTableRecord* linetype, double scale, double width,
                                 short redraw, int which) {
    ChangeEach(
        redraw, true, -9, [](const PnDbEntity*) { return true; },
        [=](PnDbEntity* e) {
            // Starting from the entity's own attributes keeps whatever the mask leaves out. With
            // which = 0x9 line type and scale are replaced and the width stays.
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
        });
}

void PnPickList::ChangeHatchInfo(PnDbHatchPatternTableRecord* pattern, double first, double second,
                                 short redraw, int which) {
    ChangeEach(
        redraw, true, -9, [](const PnDbEntity* e) { return IsHatch(e, false); },
        [=](PnDbEntity* e) {
            SetHatchValues(static_cast<PnDbHatch*>(e), pattern, first, second, which);
        });
}

void PnPickList::ChangeGradientInfo(double first, double second, long option, int colour1,
                                    int colour2, short redraw, int which) {
    ChangeEach(
        redraw, true, -9, [](const PnDbEntity* e) { return IsHatch(e, true); },
        [=](PnDbEntity* e) {
            auto* h = static_cast<PnDbHatch*>(e);
            // Bit 0x1 is cleared because the pattern passed is null and would otherwise replace
            // the hatch's own. The option and the two colours have no mask bit and are set on
            // every gradient reached.
            SetHatchValues(h, nullptr, first, second, which & ~0x1);
            h->SetGradientOption(option);
            h->SetGradientFirstColor(colour1);
            h->SetGradientSecondColor(colour2);
        });
}

void PnPickList::ChangePointInfo(PePointType type, short redraw) {
    ChangeEach(
        redraw, true, -9,
        [](const PnDbEntity* e) { return dynamic_cast<const PnDbPosition*>(e) && IsKind(e, 0); },
        [type](PnDbEntity* e) {
            Journal(PnUndo::kEntHatch, e);
            static_cast<PnDbPosition*>(e)->SetPointType(type);
        });
}

// The mask's order differs from the one in ChangeTextStyleInfo: index 3 is the angle here and the
// character gap there, and here the line gap (8) comes before the character gap (9). lineGap,
// charGap and fill arrive by reference but are only read.
void PnPickList::ChangeTextPropertyInfo(const std::string& styleName, double height,
                                        double widthFactor, double angle, double slant,
                                        short adjust, short mirror, short boundType,
                                        double& lineGap, double& charGap, short& fill,
                                        const short mask[11], short redraw) {
    PnDbModel* model = CurModel();
    ChangeEach(
        redraw, true, -9,
        [](const PnDbEntity* e) { return dynamic_cast<const PnDbText*>(e) && IsKind(e, 6); },
        [&](PnDbEntity* e) {
            auto* text = static_cast<PnDbText*>(e);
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
            // The metrics go in together, so unmasked ones are read back from the text. That
            // happens after SetStyle, so they are the values the text reports once any new style
            // is bound.
            text->SetMetrics(
                mask[1] ? height : text->Height(), mask[2] ? widthFactor : text->WidthFactor(),
                mask[4] ? slant : text->Slant(), mask[5] ? adjust : text->Adjust(),
                mask[7] ? boundType : text->BoundType(), mask[9] ? charGap : text->CharGap(),
                mask[8] ? lineGap : text->LineGap(), mask[10] ? fill : text->Fill());
            // Comes last so that the box is worked out from the final style, angle and metrics.
            text->SetMBox();
        });
}

// Edits a copy of the text's style and not the record itself, since other texts may share that
// record and must keep their look. Texts without a style are refused by the accept test, because
// the copy is made by dereferencing it.
void PnPickList::ChangeTextStyleInfo(const PnDbTextStyleTableRecord& style, const std::string&,
                                     double angle, short mirror, const short mask[13],
                                     short redraw) {
    ChangeEach(
        redraw, true, -9,
        [](const PnDbEntity* e) {
            const auto* text = dynamic_cast<const PnDbText*>(e);
            return text && IsKind(e, 6) && text->Style();
        },
        [&](PnDbEntity* e) {
            auto* text = static_cast<PnDbText*>(e);
            Journal(PnUndo::kEntGeometry, text);
            // An unnamed copy, bound to an equal style of the table or
            // added there under a name of its own.
            auto* copy = new PnDbTextStyleTableRecord(*text->Style());
            copy->SetName(std::string());
            const double ownHeight = copy->Height();
            // The incoming width is a factor of the height, while the record stores the product. A
            // style of height 4 and width 2 has ratio 0.5: a new height of 10 alone gives width 5,
            // height 10 with factor 0.8 gives 8, and factor 0.8 alone gives 4 * 0.8 = 3.2. A zero
            // height has no ratio, so 1 stands in.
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
            // From here on copy must not be used, as BindStyle may have deleted it.
            text->SetStyle(BindStyle(copy), 0);
            if (mask[11])
                text->SetAngle(angle, 0);
            if (mask[12])
                text->SetMirror(mirror, 0);
            text->SetMBox();
        });
}
