// The edits of the part tree (copying and moving parts, unsharing their
// content) and the queries along it, and the contour search over a part's
// curves.
#include <unordered_set>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnPartLists.h"

using pnstore::detail::Descend;
using pnstore::detail::ForEachPart;
using pnstore::detail::WalkParts;
using pnstore::detail::WalkPartsBelow;

namespace {

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

} // namespace

// Parts are owned by part data and part data by a part, so the parent is two owners up. Content
// shared by several parts still has a single owner, so the answer is the part that owner names,
// not every part placing the content. Null when either step finds another kind of owner.
PnDbPart* PnDbPart::Parent() const {
    const auto* holder = dynamic_cast<const PnDbPartData*>(Owner());
    return holder ? dynamic_cast<PnDbPart*>(holder->Owner()) : nullptr;
}

// Changes which part owns the content holding this one; it moves nothing. A parent that does not
// place that same content is ignored.
void PnDbPart::SetParent(PnDbPart* parent) {
    auto* holder = dynamic_cast<PnDbPartData*>(Owner());
    if (!holder || !parent || parent->PartData() != holder)
        return;
    holder->SetOwner(parent);
}

short PnDbPart::IsTopPart() const {
    const PnDbModel* model = CurModel();
    return !Owner() && model && model->TopPart() == this ? 1 : 0;
}

short PnDbPart::IsSon(const PnDbPart* part) const {
    if (!part || !m_pPartData)
        return 0;
    short found = 0;
    ForEachPart(*m_pPartData, [&](PnDbPart* p) {
        if (p == part)
            found = 1;
    });
    return found;
}

// Each content is entered once, however many parts share it, so a shared branch is not walked
// again for every part placing it.
void PnDbPart::ClearOffset() {
    std::unordered_set<const PnDbPartData*> done;
    WalkParts(this, [&](PnDbPart* part) {
        part->m_nOffset = 0;
        return part->m_pPartData && done.insert(part->m_pPartData).second ? Descend::Into
                                                                          : Descend::Over;
    });
}

// Asks whether this part may go into dest. If content A holds part B, B may go into A's part, but
// A's part may not go into B: the walk down from A meets B's own content and stops, since A would
// then contain itself.
short PnDbPart::IsValidPartTree(const PnDbPart* dest) const {
    if (!dest)
        return 0;
    // dest places none of the part data from here down.
    std::unordered_set<const PnDbPartData*> done;
    const bool valid = WalkParts(const_cast<PnDbPart*>(this), [&](PnDbPart* part) {
        PnDbPartData* data = part->m_pPartData;
        if (data && dest->PartData() == data)
            return Descend::Stop;
        return data && done.insert(data).second ? Descend::Into : Descend::Over;
    });
    return valid ? 1 : 0;
}

PnDbPart* PnDbPart::CopyPart(const PnDbPart* src) {
    if (!src || !m_pPartData || !src->IsValidPartTree(this))
        return nullptr;
    auto* copy = static_cast<PnDbPart*>(src->_Copy());
    if (src->IsExternal())
        copy->DeclareShare();
    m_pPartData->AddEntity(copy);
    SetMBox();
    return copy;
}

short PnDbPart::MovePart(PnDbPart* src) {
    if (!src || !m_pPartData || !src->IsValidPartTree(this))
        return 0;
    // The old holder is read before the move, because afterwards src no longer leads to it and its
    // part's box could not be refreshed.
    auto* from = dynamic_cast<PnDbPartData*>(src->Owner());
    if (!from || !m_pPartData->MoveEntToOtherPartData(src))
        return 0;
    // The boxes the part left and entered follow.
    if (auto* holder = dynamic_cast<PnDbPart*>(from->Owner()))
        holder->SetMBox();
    SetMBox();
    return 1;
}

// Works from the top down. A part inside shared content is refused by UnshareOne, so its holder
// must have been unshared first; where a part is refused, the walk does not go below it.
short PnDbPart::DeclareUnshare() {
    if (!UnshareOne())
        return 0;
    // The parts below follow, each after the part data holding it.
    WalkPartsBelow(*m_pPartData, [](PnDbPart* part) {
        return part->UnshareOne() ? Descend::Into : Descend::Over;
    });
    return 1;
}

bool PnDbPart::UnshareOne() {
    // Another drawing's content is made internal first, never changed.
    if (!m_pPartData || !m_pPartData->IsShared() || m_pPartData->IsExternal())
        return false;
    if (const auto* holder = dynamic_cast<const PnDbPartData*>(Owner());
        holder && holder->IsShared())
        return false;
    // Only content with other users is copied: of three parts sharing it, this one gets the copy
    // and two keep the original. A sole user keeps its content as it is.
    if (m_pPartData->SharedPart().size() > 1) {
        auto* own = static_cast<PnDbPartData*>(m_pPartData->_Copy());
        m_pPartData->RemovePart(this);
        m_pPartData = own;
        own->SetPart(this);
    }
    // The current instance keeps its place on the screen: its content now
    // carries the matrix the part had.
    PnDbModel* model = CurModel();
    PnGeMatrix inverse;
    if (model && model->CurPart() == this && m_matrix.Inverse(inverse))
        model->SetMatrix(model->CurMatrix() * inverse);
    // The matrix is baked into the content and then reset, so nothing moves: with a shift of (10,
    // 0), a point stored at (1, 2) becomes (11, 2) under an identity matrix.
    m_pPartData->Xform(m_matrix);
    m_matrix = PnGeMatrix();
    m_pPartData->SetOwner(this);
    m_pPartData->SetPart(this);
    m_pPartData->ClearShared();
    return true;
}

// ---- contours ------------------------------------------------------------------

namespace {

// Null for anything that is not a curve and for full circles, which have no ends to join at.
const PnGeCurve* OpenCurve(const PnDbEntity* e) {
    const auto* curve = dynamic_cast<const PnDbCurve*>(e);
    const PnGeCurve* ge = curve ? curve->GeCurve() : nullptr;
    if (const auto* arc = dynamic_cast<const PnGeArc*>(ge); arc && arc->ArcType() == kPeCircle)
        return nullptr;
    return ge;
}

bool Meets(const PnGeCurve& c, const PnGePoint& p) {
    return c.StartPt().IsEqualTo(p, gvMathTol) || c.EndPt().IsEqualTo(p, gvMathTol);
}

} // namespace

short PnDbPart::IsThereConnectedEntity(const PnDbCurve* curve) const {
    const PnGeCurve* mine = OpenCurve(curve);
    if (!mine || !m_pPartData)
        return 0;
    const PnDbEntList* curves = m_pPartData->EntList(100);
    for (POSITION p = curves->GetHeadPosition(); p;) {
        const auto* e = static_cast<const PnDbEntity*>(curves->GetNext(p));
        const PnGeCurve* other = e == curve ? nullptr : OpenCurve(e);
        if (other && (Meets(*other, mine->StartPt()) || Meets(*other, mine->EndPt())))
            return 1;
    }
    return 0;
}

// Returns 0 when no other open curve ends at p, 1 with the curve in next and its far end in q, and
// 2 at a branch, where next and q stay untouched.
int PnDbPart::FindNextEntity(const PnGePoint& p, const PnDbCurve* current, PnDbCurve** next,
                             PnGePoint& q, const PnDbCurve* stop) const {
    if (!m_pPartData || !next)
        return 0;
    int count = 0;
    PnDbCurve* found = nullptr;
    const PnDbEntList* curves = m_pPartData->EntList(100);
    for (POSITION at = curves->GetHeadPosition(); at;) {
        auto* e = static_cast<PnDbEntity*>(curves->GetNext(at));
        const PnGeCurve* ge = e == current ? nullptr : OpenCurve(e);
        if (!ge || !Meets(*ge, p))
            continue;
        auto* curve = static_cast<PnDbCurve*>(e);
        // The stop curve wins over a branch: it is returned at once, even if other curves also
        // meet p, so a contour can close at a crowded point.
        if (curve == stop) {
            *next = curve;
            q = ge->StartPt().IsEqualTo(p, gvMathTol) ? ge->EndPt() : ge->StartPt();
            return 1;
        }
        ++count;
        found = curve;
    }
    if (count > 1)
        return 2;
    if (count == 0)
        return 0;
    const PnGeCurve* ge = found->GeCurve();
    *next = found;
    q = ge->StartPt().IsEqualTo(p, gvMathTol) ? ge->EndPt() : ge->StartPt();
    return 1;
}
