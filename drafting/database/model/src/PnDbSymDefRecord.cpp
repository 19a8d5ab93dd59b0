/*
 * Keeps a symbol definition: its entities, origin, box and the list of instances placing it, with
 * storage, editing, picking and drawing. Definitions nest through instances among their entities,
 * and the questions that reach through the nesting share one walk, which enters each definition
 * once. The edits that add an instance or retarget one first check that no definition would come
 * to place itself, as drawing such a ring would not end. Entities are kept relative to the origin,
 * and the box is derived from them, so it has to be made again after they change.
 */
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeCurve.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbProxyEntity.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbUdEntity.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"

PN_IMPLEMENT_SERIAL(PnDbSymDefTableRecord, PnDbSymbolTableRecord, 0)

namespace {

PnDbEntity* Ent(PnObject* o) {
    return static_cast<PnDbEntity*>(o);
}

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

PnDbLayerTableRecord* LayerZero() {
    PnDbModel* model = CurModel();
    PnDbLayerTable* layers = model ? model->LayerTable() : nullptr;
    return layers ? static_cast<PnDbLayerTableRecord*>(layers->GetAt("0")) : nullptr;
}

// Stops a load at a damaged coordinate by throwing, before the bad value can reach later geometry.
void Finite(const PnGePoint& p, const char* what) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        throw PnArchiveException(PnArchiveException::badData, what);
}

using Visited = std::unordered_set<const PnDbSymDefTableRecord*>;

// Calls f(instance, definition) for every instance placed in def at any
// depth; a definition already visited is not entered again, so a nesting
// that closes on itself ends, and the walk keeps its own stack, so a deep
// one does not exhaust the thread's. f returns true to stop the walk, which
// then returns true.
template <class F> bool WalkNested(const PnDbSymDefTableRecord* def, Visited& seen, F f) {
    std::vector<const PnDbSymDefTableRecord*> todo;
    if (def && seen.insert(def).second)
        todo.push_back(def);
    while (!todo.empty()) {
        const PnDbSymDefTableRecord* d = todo.back();
        todo.pop_back();
        for (POSITION p = d->EntListPtr()->GetHeadPosition(); p;) {
            PnDbEntity* e = Ent(d->EntListPtr()->GetNext(p));
            PnDbSymDefTableRecord* inner = GfSymDefOf(e);
            if (!inner)
                continue;
            if (f(e, inner))
                return true;
            if (seen.insert(inner).second)
                todo.push_back(inner);
        }
    }
    return false;
}

} // namespace

// Null both for an entity that is not an instance and for an instance that has lost its
// definition; callers that must tell them apart look at EntType as well.
PnDbSymDefTableRecord* GfSymDefOf(const PnDbEntity* entity) {
    if (!entity || entity->EntType() != 10)
        return nullptr;
    return dynamic_cast<PnDbSymDefTableRecord*>(entity->StyleOf(10));
}

// ---- construction ----------------------------------------------------------

PnDbSymDefTableRecord::PnDbSymDefTableRecord()
    : PnDbSymbolTableRecord(nullptr, std::string()), m_pEntities(new PnDbEntList(this)) {
    ClearBox();
    m_attrib.color = 0;
}

PnDbSymDefTableRecord::PnDbSymDefTableRecord(const PnDbObject* owner, const std::string& name,
                                             const PnGePoint& origin, const std::string& property,
                                             const PnObList* entities)
    : PnDbSymbolTableRecord(owner, name), m_origin(origin), m_property(property),
      m_pEntities(new PnDbEntList(this)) {
    ClearBox();
    m_attrib.color = 0;
    // Adopt leaves out the ring check and the move to layer "0" that AddEntity makes. No ring can
    // arise here, as nothing can place a record that is still being constructed.
    if (entities)
        for (POSITION p = entities->GetHeadPosition(); p;)
            if (auto* e = dynamic_cast<PnDbEntity*>(entities->GetNext(p)))
                Adopt(e);
    // Entities arrive in drawing coordinates and are kept relative to the origin: with the origin
    // at (5, 3), a point at (7, 4) is kept as (2, 1). Only x and y are shifted.
    if (m_origin.x != 0.0 || m_origin.y != 0.0 || m_origin.z != 0.0)
        m_pEntities->_Xform(PnGeMatrix::Translation(PnGeVector(-m_origin.x, -m_origin.y, 0.0)));
    SetMBox();
}

PnDbSymDefTableRecord::~PnDbSymDefTableRecord() {
    DetachInstances();
    delete m_pEntities;
}

void PnDbSymDefTableRecord::Adopt(PnDbEntity* e) {
    m_pEntities->AddObject(e);
}

void PnDbSymDefTableRecord::ClearBox() {
    m_boxMin = GfEmptyBoxMin();
    m_boxMax = GfEmptyBoxMax();
}

void PnDbSymDefTableRecord::DetachInstances() {
    // Each instance is asked to leave; one that does not answer is taken off
    // the list anyway, so no instance list outlives this record.
    std::vector<PnDbEntity*> all;
    // The instances are gathered first, since one that leaves may take itself off m_instances,
    // which would upset a walk over that list.
    for (POSITION p = m_instances.GetHeadPosition(); p;)
        all.push_back(m_instances.GetNext(p));
    for (PnDbEntity* e : all)
        e->ReplaceStyle(10, this, nullptr);
    m_instances.RemoveAll();
    ClearNoRef();
}

PnDbObject& PnDbSymDefTableRecord::SetDataFrom(const PnDbObject* other) {
    const auto* r = dynamic_cast<const PnDbSymDefTableRecord*>(other);
    if (!r || r == this)
        return *this;
    PnDbSymbolTableRecord::SetDataFrom(other);
    m_origin = r->m_origin;
    m_property = r->m_property;
    m_boxMin = r->m_boxMin;
    m_boxMax = r->m_boxMax;
    m_pEntities->SetDataFrom(r->m_pEntities);
    // The instances placing the source go on placing the source, so the copied data starts with no
    // instances and a count of zero to match.
    m_instances.RemoveAll();
    ClearNoRef();
    return *this;
}

PnDbObject* PnDbSymDefTableRecord::_Copy() const {
    // A zero origin and no entities are passed so that the constructor shifts nothing. SetDataFrom
    // then brings over the real origin with entities that are already relative to it; passing the
    // origin here with the entities would shift them twice.
    auto* copy = new PnDbSymDefTableRecord(Owner(), Name(), PnGePoint(), std::string(), nullptr);
    copy->SetDataFrom(this);
    copy->SetOwner(Owner());
    return copy;
}

short PnDbSymDefTableRecord::RecordType() const {
    return 10;
}

// ---- storage ---------------------------------------------------------------

void PnDbSymDefTableRecord::Serialize(PnArchive& ar) {
    PnDbSymbolTableRecord::Serialize(ar);
    PnDbModel* model = CurModel();
    // The z values are in the stream only for a 3D model, so the current model's flag must be the
    // same when reading as it was when writing, or every later field is read from the wrong place.
    const bool z = model && model->Is3DFlag();
    auto point = [&](PnGePoint& p) {
        if (ar.IsStoring()) {
            ar << p.x << p.y;
            if (z)
                ar << p.z;
        } else {
            ar >> p.x >> p.y;
            if (z)
                ar >> p.z;
        }
    };
    if (ar.IsStoring()) {
        point(m_origin);
        m_pEntities->Serialize(ar);
        ar << m_property;
        point(m_boxMin);
        point(m_boxMax);
        ar << static_cast<std::int16_t>(m_instances.GetCount());
        return;
    }
    point(m_origin);
    Finite(m_origin, "symbol definition: an origin that is not a number");
    m_pEntities->Serialize(ar);
    // The members are given this record as owner after the list is read, since the owner is a
    // pointer in memory and must name the record now being loaded.
    for (POSITION p = m_pEntities->GetHeadPosition(); p;)
        if (PnObject* o = m_pEntities->GetNext(p))
            static_cast<PnDbObject*>(o)->SetOwner(this);
    ar >> m_property;
    point(m_boxMin);
    point(m_boxMax);
    std::int16_t instances = 0;
    // The count is read only to get past it in the stream; m_instances is not filled from it.
    ar >> instances;
    // The box is derived data; a damaged one is made again.
    if (!std::isfinite(m_boxMin.x + m_boxMin.y + m_boxMin.z + m_boxMax.x + m_boxMax.y + m_boxMax.z))
        SetMBox();
}

Pelor::ErrorStatus PnDbSymDefTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbSymbolTableRecord::MdbSerialize(filer);
    if (filer->IsStoring()) {
        *filer << m_origin.x << m_origin.y;
        filer->SaveString(m_property);
        *filer << m_boxMin.x << m_boxMin.y << m_boxMax.x << m_boxMax.y;
        return m_pEntities->MdbSerialize(filer);
    }
    // Only x and y are stored here, so the point is reset first and z does not keep an earlier
    // value. The box corners below are reset for the same reason.
    m_origin = PnGePoint();
    *filer >> m_origin.x >> m_origin.y;
    Finite(m_origin, "symbol definition: an origin that is not a number");
    filer->LoadStringA(m_property);
    m_boxMin = PnGePoint();
    m_boxMax = PnGePoint();
    *filer >> m_boxMin.x >> m_boxMin.y >> m_boxMax.x >> m_boxMax.y;
    const Pelor::ErrorStatus s = m_pEntities->MdbSerialize(filer);
    if (!std::isfinite(m_boxMin.x + m_boxMin.y + m_boxMax.x + m_boxMax.y))
        SetMBox();
    return s;
}

// ---- entities --------------------------------------------------------------

namespace {

// A nesting that closes on itself would be drawn without end.
void TellRing(const std::string& name) {
    if (gpMessage)
        gpMessage->Message(
            ("The symbol \"" + name + "\" would place itself: the change is refused.").c_str(), 0);
}

} // namespace

// True for an instance of this very definition and for one whose definition places this one at any
// depth. If B already places A, adding an instance of B to A would close the ring A, B, A.
short PnDbSymDefTableRecord::WouldPlaceItself(const PnDbEntity* entity) const {
    const PnDbSymDefTableRecord* def = GfSymDefOf(entity);
    return def && (def == this || def->IsInSymDef(this)) ? 1 : 0;
}

// Null means the entity was not taken, so it remains the caller's to deal with. An entity that is
// taken goes to layer "0", which lets OnLayer draw it on the layer passed to the drawing methods.
// Without a layer "0" it keeps its layer.
POSITION PnDbSymDefTableRecord::AddEntity(PnDbEntity* entity) {
    if (!entity)
        return nullptr;
    if (WouldPlaceItself(entity)) {
        TellRing(Name());
        return nullptr;
    }
    if (PnDbLayerTableRecord* zero = LayerZero()) {
        // This comes before SetLayer because it works from the layer the entity is still on;
        // afterwards that layer would be "0".
        entity->ModAttribByLayer(0);
        entity->SetLayer(zero, 0);
    }
    return m_pEntities->AddObject(entity);
}

POSITION PnDbSymDefTableRecord::AddEntityTrfByOrg(PnDbEntity* entity) {
    if (!entity)
        return nullptr;
    if (WouldPlaceItself(entity)) {
        TellRing(Name());
        return nullptr;
    }
    // _Xform may answer with a different entity. That one then takes the place of the original,
    // which is deleted, so the caller must not use its pointer after a successful call.
    PnDbEntity* moved =
        entity->_Xform(PnGeMatrix::Translation(PnGeVector(-m_origin.x, -m_origin.y, 0.0)));
    if (moved && moved != entity) {
        delete entity;
        entity = moved;
    }
    return m_pEntities->AddObject(entity);
}

// The result is that of the last entity tried: null for an empty list, and also when the last one
// was refused, even if earlier ones joined.
POSITION PnDbSymDefTableRecord::AddEntity(const PnObList& entities) {
    POSITION last = nullptr;
    for (POSITION p = entities.GetHeadPosition(); p;)
        if (auto* e = dynamic_cast<PnDbEntity*>(entities.GetNext(p)))
            last = AddEntity(e);
    return last;
}

short PnDbSymDefTableRecord::SubtractEntity(PnDbEntity* entity) {
    return m_pEntities->SubtractObject(entity);
}

short PnDbSymDefTableRecord::SubFreeEntity(PnDbEntity* entity) {
    return m_pEntities->SubFreeObject(entity);
}

// ---- instances -------------------------------------------------------------

POSITION PnDbSymDefTableRecord::AddSymEnt(PnDbEntity* instance) {
    if (!instance || m_instances.Find(instance))
        return nullptr;
    IncreaseNoRef();
    return m_instances.AddTail(instance);
}

short PnDbSymDefTableRecord::SubtractSymEnt(PnDbEntity* instance) {
    POSITION p = instance ? m_instances.Find(instance) : nullptr;
    if (!p)
        return 0;
    m_instances.RemoveAt(p);
    DecreaseNoRef();
    return 1;
}

// An instance's box depends on the definition's, and SetMBox on the record does not reach the
// instances, so call this after the record's own box has been brought up to date.
void PnDbSymDefTableRecord::UpdateSymEntList() {
    for (POSITION p = m_instances.GetHeadPosition(); p;)
        m_instances.GetNext(p)->SetMBox();
}

// ---- box and transformation ------------------------------------------------

void PnDbSymDefTableRecord::SetMBox() {
    // The members' boxes are renewed first, because the record's box is then collected from them.
    m_pEntities->SetMBox();
    ClearBox();
    m_pEntities->GetMBox(m_boxMin, m_boxMax);
}

void PnDbSymDefTableRecord::Xform(const PnGeMatrix& m) {
    m_pEntities->_Xform(m);
    SetMBox();
}

// ---- queries ---------------------------------------------------------------

short PnDbSymDefTableRecord::IsExternal() const {
    const auto* table = dynamic_cast<const PnDbSymDefTable*>(Owner());
    return table ? table->IsExternal() : 0;
}

// Despite its name, this asks whether the given record is placed inside this one, at any depth,
// and not the other way round. A record does not count as inside itself unless its nesting closes
// on itself.
short PnDbSymDefTableRecord::IsInSymDef(const PnDbSymDefTableRecord* record) const {
    if (!record)
        return 0;
    Visited seen;
    return WalkNested(this, seen,
                      [record](PnDbEntity*, PnDbSymDefTableRecord* d) { return d == record; })
               ? 1
               : 0;
}

// Appends to out without clearing it. The walk reports every instance, so the second set is what
// keeps a definition placed five times from being listed five times. Definitions nested inside
// borrowed ones are found too.
void PnDbSymDefTableRecord::GetExternSymDefList(std::vector<PnDbSymDefTableRecord*>& out) const {
    Visited seen;
    Visited listed;
    WalkNested(this, seen, [&](PnDbEntity*, PnDbSymDefTableRecord* d) {
        if (d->IsExternal() && listed.insert(d).second)
            out.push_back(d);
        return false;
    });
}

// Returns 1 when the block cannot serve as an arrow: an entity of a type outside 1, 2, 10 and 15,
// or an instance without a definition, at any depth. An empty definition passes and gives 0.
short PnDbSymDefTableRecord::IsInValidArrowBlock() const {
    Visited seen;
    // An instance without a definition draws nothing and is no arrow either.
    auto invalid = [](const PnDbSymDefTableRecord* def) {
        for (POSITION p = def->EntListPtr()->GetHeadPosition(); p;) {
            const PnDbEntity* e = Ent(def->EntListPtr()->GetNext(p));
            const int k = e->EntType();
            if (k == 10 ? GfSymDefOf(e) == nullptr : k != 1 && k != 2 && k != 15)
                return true;
        }
        return false;
    };
    if (invalid(this))
        return 1;
    return WalkNested(this, seen, [&](PnDbEntity*, PnDbSymDefTableRecord* d) { return invalid(d); })
               ? 1
               : 0;
}

// Looks at the direct members only; a use inside a nested definition is not reported here.
short PnDbSymDefTableRecord::IsUsedDimStyle(const PnDbSymbolTableRecord* style) const {
    if (!style)
        return 0;
    for (POSITION p = m_pEntities->GetHeadPosition(); p;) {
        const PnDbEntity* e = Ent(m_pEntities->GetNext(p));
        if (e->EntType() == 7 && GfStyleOf(e, 7) == style)
            return 1;
    }
    return 0;
}

// Adds one reference for each direct member using the style and never resets the count, so a
// caller that wants a fresh total clears it beforehand.
void PnDbSymDefTableRecord::UpdateTextStyleNoRef(PnDbSymbolTableRecord* style) const {
    if (!style)
        return;
    for (POSITION p = m_pEntities->GetHeadPosition(); p;) {
        const PnDbEntity* e = Ent(m_pEntities->GetNext(p));
        const int k = e->EntType();
        if ((k == 6 || k == 18 || k == 19) && e->StyleOf(6) == style)
            style->IncreaseNoRef();
    }
}

// ---- merging and identity --------------------------------------------------

short PnDbSymDefTableRecord::MergeSymDef(const PnDbSymDefTableRecord* from,
                                         PnDbSymDefTableRecord* to) {
    if (!from || from == to)
        return 1;
    // Refused when the target already places `from`, since retargeting that inner instance would
    // make the target place itself. This also covers a target that places this record: if this
    // record places `from`, then the target does so through it. A null target passes and leaves
    // the instances without a definition.
    if (to && to->IsInSymDef(from)) {
        TellRing(to->Name());
        return 0;
    }
    Visited seen;
    std::vector<PnDbEntity*> direct;
    // The instances placing `from` are gathered first: retargeting changes
    // the lists being walked.
    auto gather = [&](const PnDbSymDefTableRecord* def) {
        for (POSITION p = def->EntListPtr()->GetHeadPosition(); p;) {
            PnDbEntity* e = Ent(def->EntListPtr()->GetNext(p));
            if (GfSymDefOf(e) == from)
                direct.push_back(e);
        }
    };
    // The starting record is marked beforehand because it is gathered by hand: the walk reports
    // only what is placed in it. Without the set, a definition placed twice would be gathered
    // twice and its instances retargeted twice.
    Visited gathered{this};
    gather(this);
    WalkNested(this, seen, [&](PnDbEntity*, PnDbSymDefTableRecord* d) {
        if (d != from && gathered.insert(d).second)
            gather(d);
        return false;
    });
    for (PnDbEntity* e : direct)
        e->ReplaceStyle(10, from, to);
    return 1;
}

void PnDbSymDefTableRecord::MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    m_pEntities->MergeLayer(from, to);
}

void PnDbSymDefTableRecord::UpdateId(PnDbStubManager* from, PnDbStubManager* to) {
    m_pEntities->UpdateId(from, to);
}

namespace {

// Replaces each member that make(member) answers for, in place; the old
// member is deleted. The number replaced.
template <class Make> int ReplaceInPlace(PnDbEntList* list, Make make) {
    int n = 0;
    for (POSITION p = list->GetHeadPosition(); p;) {
        // GetNext moves p on to the following member, so the position of this one is kept for
        // SetAt. The replacement takes the same slot, which keeps the order of the list.
        const POSITION at = p;
        PnDbEntity* e = Ent(list->GetNext(p));
        PnDbEntity* r = make(e);
        if (!r || r == e)
            continue;
        list->SetAt(at, r);
        r->SetPos(at);
        r->SetOwner(list->ListOwner());
        delete e;
        ++n;
    }
    return n;
}

} // namespace

PnDbEntity* GfProxyOfUdEnt(PnDbEntity* e, const std::string& app) {
    auto* ud = e && e->EntType() == 1000 ? dynamic_cast<PnDbUdEntity*>(e) : nullptr;
    return ud && ud->AppName() == app ? ud->MakeProxyEntity() : nullptr;
}

PnDbEntity* GfUdEntOfProxy(PnDbEntity* e, const std::string& app) {
    auto* proxy = e && e->EntType() == 102 ? dynamic_cast<PnDbProxyEntity*>(e) : nullptr;
    return proxy && proxy->AppName() == app ? proxy->Recover() : nullptr;
}

int PnDbSymDefTableRecord::ConvertUdEntToPrxEnt(const std::string& app) {
    return ReplaceInPlace(m_pEntities, [&](PnDbEntity* e) { return GfProxyOfUdEnt(e, app); });
}

int PnDbSymDefTableRecord::ConvertPrxEntToUdEnt(const std::string& app) {
    return ReplaceInPlace(m_pEntities, [&](PnDbEntity* e) { return GfUdEntOfProxy(e, app); });
}

// ---- picking and geometry --------------------------------------------------

short PnDbSymDefTableRecord::IsOn(const PnGePoint& p, double tol) {
    return m_pEntities->IsOn(p, tol);
}

int PnDbSymDefTableRecord::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3,
                                    int& count) {
    return m_pEntities->RectPick(mode, p1, p2, p3, count) ? 1 : 0;
}

short PnDbSymDefTableRecord::TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2,
                                          short& stretch, double tol) {
    return m_pEntities->TwoPointPick(mode, p1, p2, stretch, tol);
}

short PnDbSymDefTableRecord::HitTest(int mode, const PnGePoint& p1, const PnGePoint& p2,
                                     double& dist, PnArrayTemplate<void*>& hits, double tol,
                                     short all) {
    // The two picked points may come in any order, so they are sorted into a lower and an upper
    // corner: (8, 1) and (2, 6) give (2, 1) and (8, 6).
    const PnGePoint lo(std::min(p1.x, p2.x), std::min(p1.y, p2.y), 0.0);
    const PnGePoint hi(std::max(p1.x, p2.x), std::max(p1.y, p2.y), 0.0);
    // Boxes that overlap, touching included.
    if (!gfBoxTest(0x14, m_boxMin, m_boxMax, lo, hi))
        return 0;
    return m_pEntities->HitTest(mode, p1, p2, dist, hits, tol, all);
}

void PnDbSymDefTableRecord::Explode(PnArrayTemplate<void*>& out) const {
    m_pEntities->Explode(out);
}

void PnDbSymDefTableRecord::EnqGeoEntities(PnPtrList& out) const {
    m_pEntities->EnqGeoEntities(out);
}

// Appends copies of the curves of one closed contour to out and returns 1, or returns 0 with out
// as it was. The caller owns the copies. Each keeps its own direction, so neighbours may run
// opposite ways.
short PnDbSymDefTableRecord::EnqBoundary(PnPtrList& out) const {
    std::vector<const PnGeCurve*> work;
    const PnGeCurve* start = nullptr;
    PnGePoint best(-1e7, -1e7, 0.0);
    for (POSITION p = m_pEntities->GetHeadPosition(); p;) {
        const PnDbEntity* e = Ent(m_pEntities->GetNext(p));
        const int k = e->EntType();
        if (k != 1 && k != 2 && k != 4 && k != 15)
            continue;
        const auto* curve = dynamic_cast<const PnDbCurve*>(e);
        const PnGeCurve* g = curve ? curve->GeCurve() : nullptr;
        if (!g)
            continue;
        work.push_back(g);
        PnGePoint lo;
        PnGePoint hi;
        g->GetMBox(lo, hi);
        // The start is the curve whose box reaches highest, and on a tie the one reaching farthest
        // right. A curve touching the top of the whole figure lies on its outside, so the walk
        // does not begin on an inner contour.
        if (hi.y > best.y || (hi.y == best.y && hi.x > best.x)) {
            best = hi;
            start = g;
        }
    }
    if (!start)
        return 0;
    int added = 0;
    auto append = [&](const PnGeCurve* g) {
        // A used curve leaves the work list, so it cannot be taken again and the walk ends after
        // at most as many steps as there are curves.
        work.erase(std::find(work.begin(), work.end(), g));
        out.AddTail(g->Copy());
        ++added;
    };
    append(start);
    const PnGePoint s = start->StartPt();
    PnGePoint e = start->EndPt();
    // Follows the chain from end to start. For a square drawn as four lines it takes three more
    // curves after the first; a start curve that is closed by itself skips the loop and is the
    // whole contour.
    while (!(e == s)) {
        const PnGeCurve* next = nullptr;
        for (const PnGeCurve* g : work) {
            if (g->StartPt() == e) {
                next = g;
                e = g->EndPt();
                break;
            }
            // A curve drawn the other way joins at its end point, so the walk goes on from its
            // start point.
            if (g->EndPt() == e) {
                next = g;
                e = g->StartPt();
                break;
            }
        }
        if (!next) {
            // Only what this call appended goes; the caller's items stay.
            for (; added > 0; --added)
                delete static_cast<PnGeEntity*>(out.RemoveTail());
            return 0;
        }
        append(next);
    }
    return 1;
}

// ---- drawing ---------------------------------------------------------------

namespace {

// The entity on the given layer while it is drawn, when forced or on "0".
template <class Draw>
void OnLayer(PnDbEntity* e, PnDbLayerTableRecord* layer, short force, Draw draw) {
    // The entity's own layer is kept and put back after drawing, so the swap lasts only for the
    // call. A null layer means no swap, even when forced.
    PnDbLayerTableRecord* own = e->Layer();
    const bool swap = layer && (force || (own && GfSameRecordName(own->Name(), "0")));
    if (swap)
        e->SetLayer(layer, 0);
    draw(e);
    if (swap)
        e->SetLayer(own, 0);
}

} // namespace

short PnDbSymDefTableRecord::Draw(PnGL* gl, PnDbLayerTableRecord* layer, short force,
                                  short skipAttdef) {
    // The painting layer's pass over an OpenGL picture draws only what
    // OpenGL leaves to it.
    const bool gdiPass = gp && gp->m_bGdiEntityPass == 1;
    for (POSITION p = m_pEntities->GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(m_pEntities->GetNext(p));
        const int k = e->EntType();
        // During the painting pass the type list alone decides and skipAttdef plays no part;
        // otherwise everything is drawn except type 18 when skipAttdef is set.
        if (gdiPass ? k != 6 && k != 8 && k != 14 && k != 101 : skipAttdef && k == 18)
            continue;
        OnLayer(e, layer, force, [gl](PnDbEntity* x) { x->Draw(gl); });
    }
    return 1;
}

short PnDbSymDefTableRecord::Draw3D(PnGL* gl, PnDbLayerTableRecord* layer, short force) {
    for (POSITION p = m_pEntities->GetHeadPosition(); p;)
        OnLayer(Ent(m_pEntities->GetNext(p)), layer, force, [gl](PnDbEntity* x) { x->Draw3D(gl); });
    return 1;
}

// Redraws only the members that show the given style. Bit 2 of flags selects entities of type 6
// and bit 4 those of type 7; with flags 4, a member of type 6 is passed over even if it uses the
// style.
void PnDbSymDefTableRecord::DrawByStyle(PnDbSymbolTableRecord* style, int flags, PnGL* gl,
                                        PnDbSymbolTableRecord* newStyle,
                                        PnDbLayerTableRecord* layer, short force) {
    if (!style)
        return;
    for (POSITION p = m_pEntities->GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(m_pEntities->GetNext(p));
        const int k = e->EntType();
        bool redraw = false;
        if (k == 6 && (flags & 2))
            redraw = e->StyleOf(6) == style;
        else if (k == 7 && (flags & 4))
            redraw = GfStyleOf(e, 7) == style;
        else if (PnDbSymDefTableRecord* inner = GfSymDefOf(e)) {
            // An instance is redrawn when anything it shows uses the style.
            Visited seen;
            auto uses = [&](const PnDbSymDefTableRecord* d) {
                for (POSITION q = d->EntListPtr()->GetHeadPosition(); q;) {
                    const PnDbEntity* x = Ent(d->EntListPtr()->GetNext(q));
                    if ((x->EntType() == 6 && (flags & 2) && x->StyleOf(6) == style) ||
                        (x->EntType() == 7 && (flags & 4) && GfStyleOf(x, 7) == style))
                        return true;
                }
                return false;
            };
            // The inner definition is tested by itself first, because the walk reports only
            // definitions placed in it. The instance is then redrawn whole, however few of its
            // entities use the style.
            redraw = uses(inner) ||
                     WalkNested(inner, seen,
                                [&](PnDbEntity*, PnDbSymDefTableRecord* d) { return uses(d); });
        }
        // Only type 6 members are drawn with newStyle; the others go through their ordinary Draw.
        if (redraw && k == 6)
            OnLayer(e, layer, force, [&](PnDbEntity* x) { GfRedrawTextByStyle(x, newStyle, gl); });
        else if (redraw)
            OnLayer(e, layer, force, [gl](PnDbEntity* x) { x->Draw(gl); });
    }
}

void PnDbSymDefTableRecord::UpdateLayer(PnGL* gl, PnDbLayerTableRecord* layer) {
    m_pEntities->UpdateLayer(gl, layer);
}
