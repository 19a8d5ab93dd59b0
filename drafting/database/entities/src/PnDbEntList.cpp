// The entity list of a part definition or symbol definition: its serial
// forms and the walks over its members.
#include "pnstore/PnDbEntList.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pnshape/GfGeometry.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbEntList, PnDbObjList, 0)

namespace {

// The cast is unchecked: the list must hold nothing but entities, which is the class MemberClass
// names.
PnDbEntity* Ent(PnObject* o) {
    return static_cast<PnDbEntity*>(o);
}

// Kinds that the display filter 1 still draws: text, hatch, multi-line, OLE.
bool PassesDisplayFilter(const PnDbEntity* e) {
    // Without the global state, or with any filter value other than 1, all members pass.
    if (!gp || gp->m_nDispFilter != 1)
        return true;
    const int k = e->EntType();
    return k == 6 || k == 8 || k == 14 || k == 101;
}

// Every 100 members: an Escape ends the walk; a long redraw shows progress.
bool StopForUser(long n, const PnGL* gl) {
    // Member 0 is tested too, so a walk of 250 members looks for Escape at 0, 100 and 200. Without
    // a main window there is no one to ask and the walk runs through.
    if (n % 100 != 0 || !gp || !gp->m_pMainWnd)
        return false;
    if (gp->m_pMainWnd->PeekEscape())
        return true;
    if (gp->m_nRedrawMode == 2 && !(gl && gl->m_bPrinting))
        if (PnDbModelLink* link = GfModelLink()) {
            int timer = 0;
            if (link->RedrawTimer(timer))
                gp->m_pMainWnd->DispatchTimer(timer);
        }
    return false;
}

// The line type that a member's line type stands for.
PnDbLinetypeTableRecord* ResolvedLinetype(const PnDbEntity* e) {
    // Follows the two markers to a real line type. By layer takes the layer's type. By owner
    // climbs two levels, from the member's owner to that owner's owner, and goes on if that entity
    // is by owner as well. Null means that a by-layer member has no layer, or that no entity
    // stands above a by-owner one.
    PnDbLinetypeTableRecord* lt = e->LineType();
    if (lt == GfLtypeByLayer())
        return e->Layer() ? e->Layer()->Linetype() : nullptr;
    if (lt == GfLtypeByOwner()) {
        const PnDbObject* owner = e->Owner();
        const auto* holder = owner ? dynamic_cast<const PnDbEntity*>(owner->Owner()) : nullptr;
        return holder ? ResolvedLinetype(holder) : nullptr;
    }
    return lt;
}

} // namespace

// ---- PnDbEntList: serial forms ------------------------------------------

PnDbEntList::PnDbEntList(const PnDbObject* owner) : PnDbObjList(owner) {}

PnDbEntList::~PnDbEntList() = default;

const PnRuntimeClass* PnDbEntList::MemberClass() const {
    return PN_RUNTIME_CLASS(PnDbEntity);
}

Pelor::ErrorStatus PnDbEntList::MdbSerialize(PnMdbFiler* filer) {
    if (filer->IsStoring()) {
        *filer << static_cast<std::uint32_t>(GetCount());
        for (POSITION p = GetHeadPosition(); p;) {
            PnDbEntity* e = Ent(GetNext(p));
            const int kind = e->EntType();
            const std::int16_t code = e->MdbRecordCode();
            // Members of kind 1000 are filed through a proxy. If none can be made, the member
            // itself is written under the code fetched above.
            PnDbEntity* proxy = kind == 1000 ? e->MakeProxyEntity() : nullptr;
            if (!proxy) {
                filer->WriteEntityRecord(e, code);
                continue;
            }
            // The proxy is read back under its own record code.
            filer->WriteEntityRecord(proxy, proxy->MdbRecordCode());
            e->InitMiscData(proxy);
            proxy->InitMiscData(nullptr);
            // The proxy is not deleted here but handed to the filer.
            filer->KeepWritten(proxy);
        }
        return Pelor::eOk;
    }
    std::uint32_t n = 0;
    *filer >> n;
    // A record takes at least its mark and type code.
    filer->CheckCount(n, 3, "entity list");
    for (std::uint32_t i = 0; i < n; ++i) {
        bool more = true;
        PnDbEntity* e = filer->ReadEntityRecord(more);
        // A false `more` ends the list early, while a null entity with `more` still true only
        // skips that record. The list may therefore end up with fewer than n members.
        if (!more)
            break;
        if (!e)
            continue;
        POSITION pos = AddObject(e);
        // Positions belong to this list, so each entity gets its new one as it is added.
        e->SetOrderPos(pos);
    }
    return Pelor::eOk;
}

void PnDbEntList::Serialize(PnArchive& ar) {
    if (!ar.IsStoring()) {
        PnDbObjList::Serialize(ar);
        return;
    }
    std::vector<PnDbEntity*> proxies;
    // Each member gives exactly one object below, itself or its proxy, so this count holds for the
    // reader.
    ar.WriteCount(static_cast<std::uint32_t>(GetCount()));
    for (POSITION p = GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(GetNext(p));
        PnDbEntity* proxy = e->EntType() == 1000 ? e->MakeProxyEntity() : nullptr;
        if (proxy) {
            ar.WriteObject(proxy);
            e->InitMiscData(proxy);
            proxies.push_back(proxy);
        } else {
            ar.WriteObject(e);
        }
    }
    // Only after all members are written are the proxies reset and handed over; MdbSerialize does
    // this after each record.
    for (PnDbEntity* proxy : proxies) {
        proxy->InitMiscData(nullptr);
        ar.KeepWritten(proxy);
    }
}

// Members are copied, not shared, and the new list names the same owner as this one.
PnDbObjList* PnDbEntList::_Copy() const {
    auto* copy = new PnDbEntList(ListOwner());
    for (POSITION p = GetHeadPosition(); p;)
        copy->AddObject(static_cast<PnDbObject*>(GetNext(p))->_Copy());
    return copy;
}

PnDbEntList* PnDbEntList::Copy() const {
    // The cast relies on _Copy making a PnDbEntList, so a class that overrides _Copy must return
    // one or a class derived from it.
    return static_cast<PnDbEntList*>(_Copy());
}

// ---- drawing -------------------------------------------------------------

namespace {

// The drawing walk: the members the display filter lets through, with the
// Escape test and progress; 0 as soon as `draw` fails a part instance.
template <class Draw> short DrawWalk(const PnDbEntList& list, PnGL* gl, Draw draw) {
    // Counts all members, including those the filter hides, so the Escape test keeps its pace even
    // when little is drawn.
    long n = 0;
    for (POSITION p = list.GetHeadPosition(); p; ++n) {
        if (StopForUser(n, gl))
            return 1;
        PnDbEntity* e = Ent(list.GetNext(p));
        // Only a failure of type 13 ends the walk. Other members that fail to draw are passed
        // over, and a filtered one is not drawn at all.
        if (PassesDisplayFilter(e) && !draw(e) && e->EntType() == 13)
            return 0;
    }
    return 1;
}

} // namespace

short PnDbEntList::Draw(PnGL* gl) {
    return DrawWalk(*this, gl, [gl](PnDbEntity* e) { return e->Draw(gl) != 0; });
}

bool PnDbEntList::DrawsMember(const PnDbEntity* e) {
    return PassesDisplayFilter(e);
}

bool PnDbEntList::StopForUser(long n, const PnGL* gl) {
    // The leading :: picks the function in the unnamed namespace. Without it the method would call
    // itself.
    return ::StopForUser(n, gl);
}

// Saves the colour override, pass and fill setting before switching to outlines; the destructor
// puts all three back. DrawMember3D changes them again for its fill pass and counts on that.
PnDbEntList::OutlinePass::OutlinePass(PnGL& gl)
    : m_gl(gl), m_override(gl.m_nColorOverride), m_pass(gl.m_nPass), m_fill(gl.m_bPolygonFill) {
    gl.SetPolygonFill(false);
    gl.m_nPass = PnGL::kPassOutline;
}

PnDbEntList::OutlinePass::~OutlinePass() {
    m_gl.m_nColorOverride = m_override;
    m_gl.m_nPass = m_pass;
    m_gl.SetPolygonFill(m_fill);
}

// Without hidden lines this is a plain Draw3D. With them the member is drawn as an outline and, if
// it has faces, a second time as a fill.
void PnDbEntList::DrawMember3D(PnGL* gl, PnDbEntity* e) {
    if (!gl->m_bHiddenLine) {
        e->Draw3D(gl);
        return;
    }
    PnDbModelLink* link = GfModelLink();
    // The current model's background colour (10 without a model).
    const std::int16_t savedBk = link ? link->BkColor() : 10;
    {
        OutlinePass outline(*gl);
        e->Draw3D(gl);
        const int k = e->EntType();
        const bool curve = k == 1 || k == 2 || k == 4 || k == 15;
        // Kinds 1, 2, 4 and 15 have faces only when given a thickness; the absolute value lets a
        // negative one count, so -2 is filled and 0 is not. Kinds 10 and 16 are always filled, all
        // others stay outlines.
        const bool fill = curve ? std::abs(e->Thickness()) > gvGeoTol : (k == 10 || k == 16);
        if (fill) {
            // The fill pass hides what lies behind in the background colour.
            gl->m_nPass = PnGL::kPassFill;
            gl->SetPolygonFill(true);
            // A print uses fixed colours, 9 for the override and 10 for the background. On screen
            // a background of 10 gives override 10 while the model's background is set to 11.
            if (gl->m_bPrinting) {
                gl->m_nColorOverride = 9;
                if (link)
                    link->SetBkColor(10);
            } else {
                gl->m_nColorOverride = savedBk;
                if (link)
                    link->SetBkColor(static_cast<std::int16_t>(savedBk + 1));
            }
            e->Draw3D(gl);
        }
    }
    // The guard has already restored the context by now, but the background belongs to the model
    // and must be put back separately.
    if (link)
        link->SetBkColor(savedBk);
}

short PnDbEntList::Draw3D(PnGL* gl) {
    if (!gl)
        return 0;
    return DrawWalk(*this, gl, [gl](PnDbEntity* e) {
        if (!gl->m_bHiddenLine)
            return e->Draw3D(gl) != 0;
        // In hidden-line mode the result of the drawing is not reported, so a part instance that
        // fails does not stop the walk.
        DrawMember3D(gl, e);
        return true;
    });
}

// Draws all members with the given mode, without the display filter or the Escape test. The two
// draw modes are saved around the walk, and the display opened here is closed before they are put
// back.
short PnDbEntList::Draw(std::int16_t mode) {
    PnGL* gl = gp ? gp->m_pCurGL : nullptr;
    if (!gl)
        return 1;
    PnDbModelLink* link = GfModelLink();
    const PnGeMatrix m = link ? link->CurMatrix() : PnGeMatrix();
    const std::int16_t savedMode1 = gl->m_nDrawMode1;
    const std::int16_t savedMode2 = gl->m_nDrawMode2;
    gl->OpenDisplay(nullptr, 0);
    for (POSITION p = GetHeadPosition(); p;)
        PnGL::DrawEntity(gl, Ent(GetNext(p)), m, mode);
    gl->CloseDisplay(nullptr, 0);
    gl->m_nDrawMode1 = savedMode1;
    gl->m_nDrawMode2 = savedMode2;
    return 1;
}

void PnDbEntList::DrawEntityOnLayer(PnDbLayerTableRecord* layer, PnGL* gl) {
    for (POSITION p = GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(GetNext(p));
        // Part instances are left out here, and a null layer selects the members that have none.
        if (e->Layer() != layer || e->EntType() == 13)
            continue;
        e->Draw(gl);
        // Adds one per member drawn and never clears the count, so a caller wanting a fresh total
        // must reset it first.
        if (layer)
            layer->IncreaseNoRef();
    }
}

// ---- boxes, transforms, copies ------------------------------------------

void PnDbEntList::SetMBox() {
    for (POSITION p = GetHeadPosition(); p;)
        Ent(GetNext(p))->SetMBox();
}

// Widens min and max by the members that show, so the caller passes in an empty box or one to
// extend. With a main window SkipDispWDI decides what shows; without one it is the member's
// visibility and its layer being on. Part instances must also be shown according to the entity
// link, and refreshParts recomputes their boxes first.
void PnDbEntList::GetMBox(PnGePoint& min, PnGePoint& max, bool refreshParts) const {
    PnGL* gl = gp ? gp->m_pCurGL : nullptr;
    const bool host = gp && gp->m_pMainWnd;
    for (POSITION p = GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(GetNext(p));
        bool counts =
            host ? !e->SkipDispWDI(gl, 1) : e->Visible() && (!e->Layer() || !e->Layer()->IsOff());
        if (e->EntType() == 13) {
            PnEntityModelLink* link = GfEntityModelLink();
            counts = counts && link && link->PartShown(e);
            if (counts && refreshParts)
                e->SetMBox();
        }
        if (!counts)
            continue;
        PnGePoint lo;
        PnGePoint hi;
        e->GetMBox(lo, hi);
        // An empty box has its low corner above its high one. Widening by those corners would blow
        // up the result, so such members are passed over.
        if (lo.x > hi.x || lo.y > hi.y)
            continue;
        GfWidenBox(min, max, lo);
        GfWidenBox(min, max, hi);
    }
}

void PnDbEntList::Xform(const PnGeMatrix& m) {
    for (POSITION p = GetHeadPosition(); p;)
        Ent(GetNext(p))->Xform(m);
}

// The array receives new copies, which are the caller's to manage; the members stay in the list
// unchanged.
void PnDbEntList::Explode(PnArrayTemplate<void*>& out) const {
    for (POSITION p = GetHeadPosition(); p;)
        out.Add(Ent(GetNext(p))->_Copy());
}

// ---- tables' bookkeeping --------------------------------------------------

void PnDbEntList::UpdateLayerCount(PnDbLayerTableRecord* layer) {
    if (!layer)
        return;
    for (POSITION p = GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(GetNext(p));
        // Part instances lie on layers too: a count that left them out would
        // let a layer they use be deleted.
        if (e->Layer() == layer)
            layer->IncreaseNoRef();
    }
}

void PnDbEntList::UpdateLayer(PnGL* gl, PnDbLayerTableRecord* layer) {
    for (POSITION p = GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(GetNext(p));
        if (e->Layer() != layer)
            continue;
        // Erased with its layer detached, in the background colour.
        const std::int16_t savedFlag = gl ? gl->m_nFlag : 0;
        // The typed null picks the overload that takes a record. The layer is put back further
        // down, also when there is no context to draw on.
        e->SetLayer(static_cast<const PnDbLayerTableRecord*>(nullptr), 0);
        if (gl) {
            gl->m_nFlag = static_cast<std::int16_t>(gl->m_nFlag | PnGL::kErase);
            PnGL::DrawEntity(gl, e, gl->m_matrix, -8);
            // The erase flag must be gone before the member is drawn again on its layer, or the
            // redraw would erase too.
            gl->m_nFlag = savedFlag;
        }
        e->SetLayer(layer, 0);
        if (gl)
            e->Draw(gl);
    }
}

void PnDbEntList::MergeLayer(PnGL* gl, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    PnDbModelLink* link = GfModelLink();
    PnUndo* journal = link ? link->Journal() : nullptr;
    for (POSITION p = GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(GetNext(p));
        // A null `from` matches nothing, so members without a layer are not swept into `to`.
        if (e->Layer() != from || !from)
            continue;
        if (journal)
            journal->WriteUndoEnt(PnUndo::kEntLayer, e, nullptr);
        from->SubtractEntity(e);
        if (to)
            to->AddEntity(e);
        if (gl) {
            const std::int16_t savedFlag = gl->m_nFlag;
            gl->m_nFlag = static_cast<std::int16_t>(gl->m_nFlag | PnGL::kErase);
            PnGL::DrawEntity(gl, e, gl->m_matrix, -8);
            gl->m_nFlag = savedFlag;
            e->Draw(gl);
        }
    }
}

// Moves the members without journal or redraw. Where the change must be undoable or show at once,
// use the overload that takes a context.
void PnDbEntList::MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    if (!from)
        return;
    for (POSITION p = GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(GetNext(p));
        if (e->Layer() != from)
            continue;
        from->SubtractEntity(e);
        if (to)
            to->AddEntity(e);
    }
}

void PnDbEntList::MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to) {
    for (POSITION p = GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(GetNext(p));
        // Compares the member's own setting, so one that reaches `from` through its layer or owner
        // keeps its marker and is not changed.
        if (e->LineType() == from)
            e->SetLineType(to, 0);
    }
}

// Raises the record's count once per member that uses it and returns how many were added. With a
// line type record, five by-layer members on a layer with that type add 5.
long PnDbEntList::IsRecordRefered(PnDbSymbolTableRecord* record) {
    if (!record)
        return 0;
    long added = 0;
    const short type = record->RecordType();
    for (POSITION p = GetHeadPosition(); p;) {
        const PnDbEntity* e = Ent(GetNext(p));
        bool refers = false;
        switch (type) {
        case 1: {
            const PnDbLinetypeTableRecord* lt = ResolvedLinetype(e);
            // A layer may itself carry a marker as its line type; that is no real record and must
            // not count as a use.
            refers = lt && !GfIsLtypeMarker(lt) &&
                     static_cast<const PnDbSymbolTableRecord*>(lt) == record;
            break;
        }
        case 6:
        case 7:
        case 8:
        case 14:
            refers = e->StyleOf(type) == record;
            break;
        default:
            // All other record types are compared with the member's layer.
            refers = static_cast<const PnDbSymbolTableRecord*>(e->Layer()) == record;
            break;
        }
        if (refers) {
            record->IncreaseNoRef();
            ++added;
        }
    }
    return added;
}

// Moves each member from one manager to the other, removing before adding; either may be null to
// do only half. Styles of types 6 and 14 go along only if they have no owner. A style shared by
// three members reaches the managers three times.
void PnDbEntList::UpdateId(PnDbStubManager* from, PnDbStubManager* to) {
    for (POSITION p = GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(GetNext(p));
        if (from)
            from->Remove(e);
        if (to)
            to->Add(e);
        for (short type : {static_cast<short>(6), static_cast<short>(14)}) {
            PnDbSymbolTableRecord* style = e->StyleOf(type);
            if (!style || style->Owner())
                continue;
            if (from)
                from->Remove(style);
            if (to)
                to->Add(style);
        }
    }
}

void PnDbEntList::EnqGeoEntities(PnPtrList& out) {
    // Without the global state the low 16 bits are set, which lets all kinds through.
    const std::int32_t mask = gp ? gp->m_nEnqMask : 0xFFFF;
    for (POSITION p = GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(GetNext(p));
        int bit = 15;
        switch (static_cast<int>(e->EntType())) {
        case 1:
        case 2:
        case 4:
        case 15:
            bit = 0;
            break;
        case 6:
            bit = 1;
            break;
        case 7:
            bit = 2;
            break;
        case 8:
            bit = 3;
            break;
        case 10:
            bit = 5;
            break;
        case 11:
            bit = 6;
            break;
        case 13:
            bit = 8;
            break;
        case 14:
            bit = 9;
            break;
        case 0:
            bit = 10;
            break;
        default:
            break;
        }
        // Each kind has its bit and unlisted kinds share bit 15. A mask of 9 has bits 0 and 3 set,
        // so it lets through kinds 1, 2, 4 and 15 as well as kind 8.
        if (mask & (1 << bit))
            e->EnqGeoEntities(out);
    }
}

// ---- hit tests -------------------------------------------------------------

namespace {

constexpr int kKindMask = 0x30;

// Members the current display surface does not pick.
bool Skipped(PnDbEntity* e) {
    return e->SkipPickWDI(gp ? gp->m_pCurGL : nullptr) != 0;
}

} // namespace

short PnDbEntList::IsOn(const PnGePoint& p, double tol) {
    for (POSITION pos = GetHeadPosition(); pos;) {
        PnDbEntity* e = Ent(GetNext(pos));
        if (!Skipped(e) && e->IsOn(p, tol))
            return 1;
    }
    return 0;
}

short PnDbEntList::RectPick(int flags, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& mask) {
    if (IsEmpty())
        return 0;
    // With both kind bits clear all pickable members must be hit, and the first miss settles it.
    // Otherwise the first hit is enough and its code is returned.
    const bool window = (flags & kKindMask) == 0;
    bool tested = false;
    for (POSITION pos = GetHeadPosition(); pos;) {
        PnDbEntity* e = Ent(GetNext(pos));
        if (Skipped(e))
            continue;
        tested = true;
        unsigned short* extra = nullptr;
        const int hit = e->RectPick(flags, p1, p2, p3, mask, &extra);
        // The list has no use for the member's stretch array but must free it. It starts as null,
        // so a member that sets nothing is harmless.
        delete[] extra;
        if (window && !hit)
            return 0;
        if (!window && hit)
            return static_cast<short>(hit);
    }
    // If all members were skipped nothing was tested, and the window must not count that as a full
    // hit.
    return tested && window ? 1 : 0;
}

short PnDbEntList::TwoPointPick(int flags, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                                double tol) {
    for (POSITION pos = GetHeadPosition(); pos;) {
        PnDbEntity* e = Ent(GetNext(pos));
        // Only positive codes count, so a member's -999 is not taken for a hit.
        if (!Skipped(e) && e->TwoPointPick(flags, p1, p2, stretch, tol) > 0)
            return 1;
    }
    return 0;
}

// Hands the same dist and hits to one member after another, so results build up across the list.
// With all at 0 the walk ends at the first hit, otherwise each member is tried. Members are not
// filtered by Skipped here.
short PnDbEntList::HitTest(int flags, const PnGePoint& p1, const PnGePoint& p2, double& dist,
                           PnArrayTemplate<void*>& hits, double tol, short all) {
    short any = 0;
    for (POSITION pos = GetHeadPosition(); pos;) {
        PnDbEntity* e = Ent(GetNext(pos));
        if (!e->HitTest(flags, p1, p2, dist, hits, tol))
            continue;
        if (!all)
            return 1;
        any = 1;
    }
    return any;
}
