// The chain member: a linear dimension whose text stands on the normal of
// the chain direction through its end point, reached by a leader that may
// be bent.
#include <cmath>
#include <cstring>
#include <vector>

#include "pnstore/PnEntityForms.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

// A chain member keeps its geometry in the fields of the linear dimension and adds the bend
// length, with kBend marking a bent leader. Text moves turn the cursor into a point that suits the
// bend setting and leave the rest to PlaceTextAt; the motion form then restores the box, position
// and pick point. Stretching moves the definition points and lets Rederive update what follows
// from them. Moving a member whose start and end coincide also drags the starts of other chain
// members standing there, found through the current part's entity list.
PN_IMPLEMENT_SERIAL(PnDbCoLinearDim, PnDbLinearDim, 0)

namespace {

// Without the global settings object leaders count as unbent. The setting is read at each call, so
// a change takes effect with the next move.
short ChainBendSetting() {
    return gp ? gp->m_nDimChainBend : 0;
}

} // namespace

PnDbCoLinearDim::PnDbCoLinearDim() {
    // DragChain looks for type 205 and passes over members of another type.
    m_nDimType = 205;
}

// The base class is built with neutral geometry and type 201, and Init then writes the real
// values. Both filling constructors share Init, so a change to the set-up belongs there.
PnDbCoLinearDim::PnDbCoLinearDim(const PnDbObject* owner, short colour,
                                 const PnDbLinetypeTableRecord* ltype, double width, double scale,
                                 const PnDbLayerTableRecord* layer, PsDimText* text,
                                 const PsDimStyleRecordData* data,
                                 const PnDbDimStyleTableRecord* record, short commas,
                                 short showUnit, short horizontal, short rightSide, short innerSide,
                                 short type, const PnGePoint& start, const PnGePoint& end,
                                 const PnGePoint& pick, double value, double lengthBent,
                                 short option, const PnGeVector& dir)
    : PnDbLinearDim(owner, colour, ltype, width, scale, layer, text, data, record, commas, showUnit,
                    horizontal, rightSide, innerSide, 201, PnGePoint(), PnGePoint(), PnGePoint(),
                    0.0, 1, PnGeVector(1.0, 0.0, 0.0)) {
    Init(horizontal, type, start, end, pick, value, lengthBent, option, dir);
}

PnDbCoLinearDim::PnDbCoLinearDim(const PnDbObject* owner, short colour,
                                 const PnDbLinetypeTableRecord* ltype, double width, double scale,
                                 const PnDbLayerTableRecord* layer, PsDimText* text,
                                 PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data,
                                 short commas, short showUnit, short horizontal, short rightSide,
                                 short innerSide, short type, const PnGePoint& start,
                                 const PnGePoint& end, const PnGePoint& pick, double value,
                                 double lengthBent, short option, const PnGeVector& dir)
    : PnDbLinearDim(owner, colour, ltype, width, scale, layer, text, record, data, commas, showUnit,
                    horizontal, rightSide, innerSide, 201, PnGePoint(), PnGePoint(), PnGePoint(),
                    0.0, 1, PnGeVector(1.0, 0.0, 0.0)) {
    Init(horizontal, type, start, end, pick, value, lengthBent, option, dir);
}

PnDbCoLinearDim::~PnDbCoLinearDim() = default;

void PnDbCoLinearDim::Init(short horizontal, short type, const PnGePoint& start,
                           const PnGePoint& end, const PnGePoint& pick, double value,
                           double lengthBent, short option, const PnGeVector& dir) {
    m_nDimType = type;
    m_StartPt = start;
    m_EndPt = end;
    m_PickPt = pick;
    m_dValue = value;
    m_dLengthBent = lengthBent;
    m_nOption = option;
    m_DirVector = dir;
    // The sign of the bend does not matter here: any length beyond the tolerance, positive or
    // negative, marks the leader as bent.
    SetBit(kBend, std::fabs(lengthBent) > gvMathTol ? 1 : 0);
    if (horizontal && Text())
        Text()->angle = 0.0;
    // The box comes last because it depends on the fields set above.
    SetMBox();
}

// One function serves both directions, so the bend cannot be written and read at different places
// in the record.
void PnDbCoLinearDim::KindFields(PnArchive& ar) {
    if (ar.IsStoring())
        ar << m_dLengthBent;
    else
        m_dLengthBent = pnent::ReadFinite(ar, "chain bend");
}

PnDbObject& PnDbCoLinearDim::SetDataFrom(const PnDbObject* other) {
    // The bend is copied before the base class does its part, so anything recomputed there already
    // finds the new length. A source that is not a chain member leaves the present bend alone.
    if (const auto* src = dynamic_cast<const PnDbCoLinearDim*>(other))
        m_dLengthBent = src->LengthBent();
    return PnDbLinearDim::SetDataFrom(other);
}

PnDbObject& PnDbCoLinearDim::SetDataFromLin(const PnDbObject* linear) {
    m_dLengthBent = 0.0;
    SetBit(kBend, 0);
    PnDbLinearDim::SetDataFrom(linear);
    // The bit is cleared again because the base copy may have brought in the flags of the source.
    SetBit(kBend, 0);
    SetMBox();
    return *this;
}

PnDbObject* PnDbCoLinearDim::_Copy() const {
    auto* copy = new PnDbCoLinearDim;
    copy->SetDataFrom(this);
    return copy;
}

double PnDbCoLinearDim::SetLengthBent(double length, short journal) {
    // The journal call has to come before the assignment, so that it still meets the old length.
    JournalGeometry(journal);
    return m_dLengthBent = length;
}

short PnDbCoLinearDim::GetExtLine(PnGeLine& line) const {
    PnGeLine dimLine, ext1;
    PnGeVector dir;
    double off = 0.0, ratio = 0.0;
    // The call delivers the whole linear layout, but only the second extension line is kept, since
    // that is the one the text's leader follows.
    GetLinesOfDent(dimLine, ext1, line, dir, off, ratio);
    return 1;
}

short PnDbCoLinearDim::Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                             int& kind) {
    // Bits 7 and 12 count only together: mode 128 alone is turned away below, while 4224 (128 +
    // 4096) goes on.
    const bool perpendicular = (mode & (1 << 7)) && (mode & (1 << 12));
    if (!(mode & 1) && !(mode & 2) && !(mode & (1 << 9)) && !perpendicular)
        return 0;
    // The cheap box test comes first, so the extension line is built only for a cursor near the
    // dimension.
    if (pnent::OutsideBox(*this, pts[0], aperture))
        return 0;
    PnGeLine ext;
    GetExtLine(ext);
    return ext.Osnap(m, pts, mode, aperture, dist, kind) ? 1 : 0;
}

void PnDbCoLinearDim::MoveTextLine(PnGePoint point, int, short& constrain) {
    PnGePoint p = point;
    if (constrain) {
        const PnGeVector n = m_DirVector.PerpVec();
        // Only the part of the move along the normal is kept. With direction (1, 0), pick point
        // (10, 5) and cursor (14, 9) the result is (10, 9); the sign of n cancels out.
        p = m_PickPt + n * (point - m_PickPt).DotProduct(n);
    }
    ReleaseLocFlag();
    // An unbent leader has to run straight from the end point, so a free cursor point is brought
    // back to the chain's coordinates there. With bending on, the text may stand beside that line.
    if (!constrain && !ChainBendSetting())
        p = GfCoordCursorPoint(m_EndPt, m_DirVector, p, 0.0);
    PlaceTextAt(p);
    SetBit(kBend, ChainBendSetting() ? 1 : 0);
    SetMBox();
}

void PnDbCoLinearDim::MoveTextLineMotion(PnGePoint point, short constrain) {
    PsDimText* t = Text();
    if (!t)
        return;
    PnGePoint p = point;
    if (constrain) {
        const PnGeVector n = m_DirVector.PerpVec();
        p = m_PickPt + n * (point - m_PickPt).DotProduct(n);
    }
    // Box, position and pick point are saved before PlaceTextAt overwrites them for the trial
    // display.
    PnGePoint savedBox[4];
    std::memcpy(static_cast<void*>(savedBox), static_cast<const void*>(t->box), sizeof savedBox);
    const PnGePoint savedPick = m_PickPt, savedPos = t->position;
    ReleaseLocFlag();
    if (!ChainBendSetting())
        p = GfCoordCursorPoint(m_EndPt, m_DirVector, p, 0.0);
    // For horizontal text the sides depend on where the cursor is, so they are found anew before
    // the text is placed.
    if (DimTextHorizontal()) {
        short right = 0, inner = 0;
        GfGetPosDimText(m_StartPt, m_EndPt, p, right, inner, m_nOption, m_DirVector);
        SetDimTextRightSide(right);
        SetDimTextInnerSide(inner);
    }
    PlaceTextAt(p);
    // The rubber band has to be drawn while the trial values are still in the object, hence before
    // the restore.
    DrawRubber(ChainBendSetting(), m_dLengthBent);
    std::memcpy(static_cast<void*>(t->box), static_cast<const void*>(savedBox), sizeof savedBox);
    t->position = savedPos;
    m_PickPt = savedPick;
}

PnDbEntity* PnDbCoLinearDim::_Xform(const PnGeMatrix& m) {
    if (m_dLengthBent > gvMathTol) {
        // The bend is a length along the extension line, so its two end points are transformed and
        // measured again: scaling by 2 turns 3 into 6, a rotation leaves 3. This must precede the
        // base transform, which moves the line itself.
        PnGeLine ext;
        GetExtLine(ext);
        const PnGeVector d = ext.StartPt().UnitVector(ext.EndPt());
        PnGePoint s = ext.StartPt();
        PnGePoint b(s.x + d.x * m_dLengthBent, s.y + d.y * m_dLengthBent, 0.0);
        // b was made with z 0, so s is flattened too; otherwise a height difference would enter
        // the new length.
        s.z = 0.0;
        s.Xform(m);
        b.Xform(m);
        m_dLengthBent = s.DistanceTo(b);
    }
    return PnDbLinearDim::_Xform(m);
}

short PnDbCoLinearDim::_Stretch(short mask, const PnGeVector& v, unsigned short* marks) {
    const bool whole = (mask & 7) == 7;
    // The one refusal is checked before anything moves.
    if (!whole && (mask & 1) && (m_StartPt + v).IsEqualTo(m_EndPt, gvGeoTol))
        return 0;
    // The old points are kept because the base call below may already move the members, and
    // DragChain has to search at the old place.
    const PnGePoint s0 = m_StartPt, e0 = m_EndPt;
    if (whole)
        PnDbDimension::_Stretch(mask, v, marks);
    if ((((mask & 3) == 3) || mask == 15) && s0.IsEqualTo(e0, gvGeoTol))
        DragChain(s0, e0, v);
    // A whole move has been done by the base class; going on would add v to the points a second
    // time.
    if (whole)
        return 1;
    if (mask & 1)
        m_StartPt += v;
    if (mask & 2)
        m_EndPt += v;
    Rederive(mask);
    return 1;
}

void PnDbCoLinearDim::DragChain(const PnGePoint& s0, const PnGePoint& e0, const PnGeVector& v) {
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbPart* part = model ? model->CurPart() : nullptr;
    PnDbPartData* data = part ? part->PartData() : nullptr;
    PnDbEntList* list = data ? data->EntList(7) : nullptr;
    if (!list)
        return;
    // Members are collected first and stretched afterwards, so the list is not being walked while
    // its entities change.
    std::vector<PnDbCoLinearDim*> members;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        auto* member = dynamic_cast<PnDbCoLinearDim*>(static_cast<PnObject*>(list->GetNext(pos)));
        if (!member || member == this || member->DimEntType() != 205)
            continue;
        // Only members that start at the old point and end elsewhere are dragged; one that also
        // ends there has no length to adjust.
        if (!member->StartPt().IsEqualTo(s0, gvGeoTol) || member->EndPt().IsEqualTo(e0, gvGeoTol))
            continue;
        if (member->PickEnt() && !member->StartPt().IsEqualTo(member->EndPt(), gvGeoTol))
            continue;
        members.push_back(member);
    }
    for (PnDbCoLinearDim* member : members) {
        model->MDrawEntityOnAllWindow(part, model->CurMatrix(), member, -8, nullptr);
        // Mask 1 moves the start alone. Since _Stretch calls DragChain only with both low bits
        // set, a dragged member does not set off another drag.
        member->Stretch(1, v, nullptr);
        model->MDrawEntityOnAllWindow(part, model->CurMatrix(), member, -9, nullptr);
    }
}
