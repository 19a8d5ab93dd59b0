#include "pnstore/PnDbObjList.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObject.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbObjList, PnObList, 0)
PN_IMPLEMENT_SERIAL(PnDbEntList, PnDbObjList, 0)

namespace {

PnDbEntity* Ent(PnObject* o) {
    return static_cast<PnDbEntity*>(o);
}

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

// Kinds that the display filter 1 still draws: text, hatch, multi-line, OLE.
bool PassesDisplayFilter(const PnDbEntity* e) {
    if (!gp || gp->m_nDispFilter != 1)
        return true;
    const int k = e->EntType();
    return k == 6 || k == 8 || k == 14 || k == 101;
}

// Every 100 members: an Escape ends the walk; a long redraw shows progress.
bool StopForUser(long n, const PnGL* gl) {
    if (n % 100 != 0 || !gp || !gp->m_pMainWnd)
        return false;
    if (gp->m_pMainWnd->PeekEscape())
        return true;
    if (gp->m_nRedrawMode == 2 && !(gl && gl->m_bPrinting))
        if (PnDbModel* model = CurModel())
            gp->m_pMainWnd->DispatchTimer(model->RedrawTimer());
    return false;
}

// The line type that a member's line type stands for.
PnDbLinetypeTableRecord* ResolvedLinetype(const PnDbEntity* e) {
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

// ---- PnDbObjList --------------------------------------------------------

PnDbObjList::PnDbObjList(const PnDbObject* owner)
    : PnObList(10), m_pOwner(const_cast<PnDbObject*>(owner)) {}

PnDbObjList::~PnDbObjList() {
    FreeAll();
}

void PnDbObjList::FreeAll() {
    while (!IsEmpty())
        delete RemoveHead();
}

void PnDbObjList::SetListOwner(const PnDbObject* owner) {
    m_pOwner = const_cast<PnDbObject*>(owner);
}

const PnRuntimeClass* PnDbObjList::MemberClass() const {
    return PN_RUNTIME_CLASS(PnDbObject);
}

POSITION PnDbObjList::AddObject(PnDbObject* obj) {
    if (!obj)
        return nullptr;
    POSITION pos = AddTail(obj);
    obj->SetPos(pos);
    obj->SetOwner(m_pOwner);
    return pos;
}

POSITION PnDbObjList::AddObject(const PnObList& other) {
    POSITION last = nullptr;
    for (POSITION p = other.GetHeadPosition(); p;)
        if (auto* obj = dynamic_cast<PnDbObject*>(other.GetNext(p)))
            last = AddObject(obj);
    return last;
}

short PnDbObjList::SubtractObject(PnDbObject* obj) {
    if (!obj || !obj->Pos() || GetAt(obj->Pos()) != obj)
        return 0;
    RemoveAt(obj->Pos());
    return 1;
}

short PnDbObjList::SubFreeObject(PnDbObject* obj) {
    if (!SubtractObject(obj))
        return 0;
    delete obj;
    return 1;
}

void PnDbObjList::SetDataFrom(const PnDbObjList* other) {
    if (!other || other == this)
        return;
    FreeAll();
    for (POSITION p = other->GetHeadPosition(); p;)
        AddObject(static_cast<PnDbObject*>(other->GetNext(p))->_Copy());
}

PnDbObjList* PnDbObjList::_Copy() const {
    auto* copy = new PnDbObjList(m_pOwner);
    for (POSITION p = GetHeadPosition(); p;)
        copy->AddObject(static_cast<PnDbObject*>(GetNext(p))->_Copy());
    return copy;
}

void PnDbObjList::Serialize(PnArchive& ar) {
    if (ar.IsStoring()) {
        PnObList::Serialize(ar);
        return;
    }
    const std::uint32_t n = ar.ReadCount();
    ar.CheckCount(n, 2, "object list");
    for (std::uint32_t i = 0; i < n; ++i)
        if (PnObject* obj = ar.ReadObject(MemberClass()))
            AddTail(obj);
    for (POSITION p = GetHeadPosition(); p;) {
        const POSITION at = p;
        static_cast<PnDbObject*>(GetNext(p))->SetPos(at);
    }
}

Pelor::ErrorStatus PnDbObjList::MdbSerialize(PnMdbFiler* filer) {
    if (filer->IsStoring()) {
        *filer << static_cast<std::uint32_t>(GetCount());
        for (POSITION p = GetHeadPosition(); p;)
            filer->WriteObjectRecord(static_cast<PnDbObject*>(GetNext(p)));
        return Pelor::eOk;
    }
    std::uint32_t n = 0;
    *filer >> n;
    // A record takes at least its class id and size.
    filer->CheckCount(n, 6, "object list");
    for (std::uint32_t i = 0; i < n; ++i)
        if (PnDbObject* obj = filer->ReadObjectRecord(MemberClass()))
            AddObject(obj);
    return Pelor::eOk;
}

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
            PnDbEntity* proxy = kind == 1000 ? e->MakeProxyEntity() : nullptr;
            if (!proxy) {
                filer->WriteEntityRecord(e, code);
                continue;
            }
            // The proxy is read back under its own record code.
            filer->WriteEntityRecord(proxy, proxy->MdbRecordCode());
            e->InitMiscData(proxy);
            proxy->InitMiscData(nullptr);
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
        if (!more)
            break;
        if (!e)
            continue;
        POSITION pos = AddObject(e);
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
    for (PnDbEntity* proxy : proxies) {
        proxy->InitMiscData(nullptr);
        ar.KeepWritten(proxy);
    }
}

PnDbObjList* PnDbEntList::_Copy() const {
    auto* copy = new PnDbEntList(ListOwner());
    for (POSITION p = GetHeadPosition(); p;)
        copy->AddObject(static_cast<PnDbObject*>(GetNext(p))->_Copy());
    return copy;
}

PnDbEntList* PnDbEntList::Copy() const {
    return static_cast<PnDbEntList*>(_Copy());
}

// ---- drawing -------------------------------------------------------------

namespace {

// The drawing walk: the members the display filter lets through, with the
// Escape test and progress; 0 as soon as `draw` fails a part instance.
template <class Draw> short DrawWalk(const PnDbEntList& list, PnGL* gl, Draw draw) {
    long n = 0;
    for (POSITION p = list.GetHeadPosition(); p; ++n) {
        if (StopForUser(n, gl))
            return 1;
        PnDbEntity* e = Ent(list.GetNext(p));
        if (PassesDisplayFilter(e) && !draw(e) && e->EntType() == 13)
            return 0;
    }
    return 1;
}

} // namespace

short PnDbEntList::Draw(PnGL* gl) {
    return DrawWalk(*this, gl, [gl](PnDbEntity* e) { return e->Draw(gl) != 0; });
}

short PnDbEntList::Draw3D(PnGL* gl) {
    if (!gl)
        return 0;
    if (!gl->m_bHiddenLine)
        return DrawWalk(*this, gl, [gl](PnDbEntity* e) { return e->Draw3D(gl) != 0; });
    PnDbModel* model = CurModel();
    return DrawWalk(*this, gl, [gl, model](PnDbEntity* e) {
        const std::int16_t savedOverride = gl->m_nColorOverride;
        const std::int16_t savedPass = gl->m_nPass;
        const bool savedFill = gl->m_bPolygonFill;
        const std::int16_t savedBk = model ? model->BkColor() : 10;
        gl->SetPolygonFill(false);
        gl->m_nPass = PnGL::kPassOutline;
        e->Draw3D(gl);
        const int k = e->EntType();
        const bool curve = k == 1 || k == 2 || k == 4 || k == 15;
        const bool fill = curve ? std::abs(e->Thickness()) > gvGeoTol : (k == 10 || k == 16);
        if (fill) {
            // The fill pass hides what lies behind in the background colour.
            gl->m_nPass = PnGL::kPassFill;
            gl->SetPolygonFill(true);
            if (gl->m_bPrinting) {
                gl->m_nColorOverride = 9;
                if (model)
                    model->SetBkColor(10);
            } else {
                gl->m_nColorOverride = savedBk;
                if (model)
                    model->SetBkColor(static_cast<std::int16_t>(savedBk + 1));
            }
            e->Draw3D(gl);
        }
        gl->m_nColorOverride = savedOverride;
        gl->m_nPass = savedPass;
        gl->SetPolygonFill(savedFill);
        if (model)
            model->SetBkColor(savedBk);
        return true;
    });
}

short PnDbEntList::Draw(std::int16_t mode) {
    PnGL* gl = gp ? gp->m_pCurGL : nullptr;
    if (!gl)
        return 1;
    PnDbModel* model = CurModel();
    const PnGeMatrix m = model ? model->CurMatrix() : PnGeMatrix();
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
        if (e->Layer() != layer || e->EntType() == 13)
            continue;
        e->Draw(gl);
        if (layer)
            layer->IncreaseNoRef();
    }
}

// ---- boxes, transforms, copies ------------------------------------------

void PnDbEntList::SetMBox() {
    for (POSITION p = GetHeadPosition(); p;)
        Ent(GetNext(p))->SetMBox();
}

void PnDbEntList::GetMBox(PnGePoint& min, PnGePoint& max) const {
    PnGL* gl = gp ? gp->m_pCurGL : nullptr;
    const bool host = gp && gp->m_pMainWnd;
    for (POSITION p = GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(GetNext(p));
        bool counts =
            host ? !e->SkipDispWDI(gl, 1) : e->Visible() && (!e->Layer() || !e->Layer()->IsOff());
        if (e->EntType() == 13) {
            auto* part = static_cast<PnDbPart*>(e);
            counts = counts && part->Disp();
            if (counts)
                part->SetMBox();
        }
        if (!counts)
            continue;
        PnGePoint lo;
        PnGePoint hi;
        e->GetMBox(lo, hi);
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

void PnDbEntList::_Xform(const PnGeMatrix& m) {
    auto* partData = dynamic_cast<PnDbPartData*>(ListOwner());
    for (POSITION p = GetHeadPosition(); p;) {
        const POSITION at = p;
        PnDbEntity* e = Ent(GetNext(p));
        PnDbEntity* r = e->_Xform(m);
        if (!r || r == e)
            continue;
        SetAt(at, r);
        r->SetPos(at);
        r->SetOwner(e->Owner());
        const POSITION order = e->OrderPos();
        r->SetOrderPos(order);
        if (partData && order && partData->OrderList()->GetAt(order) == e)
            partData->OrderList()->SetAt(order, r);
        if (r->StubTable())
            r->StubTable()->Remove(r);
        e->SetOrderPos(nullptr);
        delete e;
        // The member's freed handle lies on top of the free stack.
        PnDbModel* model = CurModel();
        if (model && model->StubManager())
            model->StubManager()->Add(r);
    }
}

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

namespace {

// Removes and frees (journalled, through the model) the members of a part
// definition's list that `doomed` names.
template <class Doomed> void FreeMembers(PnDbEntList& list, Doomed doomed) {
    auto* partData = dynamic_cast<PnDbPartData*>(list.ListOwner());
    PnDbModel* model = CurModel();
    if (!partData || !model)
        return;
    std::vector<PnDbEntity*> chosen;
    for (POSITION p = list.GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(list.GetNext(p));
        if (doomed(e))
            chosen.push_back(e);
    }
    for (PnDbEntity* e : chosen)
        model->SubFreeEntity(e, dynamic_cast<PnDbPart*>(partData->Owner()));
}

} // namespace

void PnDbEntList::SubFreeLayerWithEntity(PnDbLayerTableRecord* layer) {
    if (layer)
        FreeMembers(*this, [layer](const PnDbEntity* e) {
            return e->Layer() == layer && e->EntType() != 13;
        });
}

void PnDbEntList::SubFreeDefinedLineTypeEntityInLayer(PnDbLayerTableRecord* layer, short) {
    if (layer)
        FreeMembers(*this, [layer](const PnDbEntity* e) {
            const bool kind = e->EntType() == 2 || (e->EntType() == 1 && e->_EntType() == 154);
            return kind && e->Layer() == layer;
        });
}

void PnDbEntList::UpdateLayer(PnGL* gl, PnDbLayerTableRecord* layer) {
    for (POSITION p = GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(GetNext(p));
        if (e->Layer() != layer)
            continue;
        // Erased with its layer detached, in the background colour.
        const std::int16_t savedFlag = gl ? gl->m_nFlag : 0;
        e->SetLayer(static_cast<const PnDbLayerTableRecord*>(nullptr), 0);
        if (gl) {
            gl->m_nFlag = static_cast<std::int16_t>(gl->m_nFlag | PnGL::kErase);
            PnGL::DrawEntity(gl, e, gl->m_matrix, -8);
            gl->m_nFlag = savedFlag;
        }
        e->SetLayer(layer, 0);
        if (gl)
            e->Draw(gl);
    }
}

void PnDbEntList::MergeLayer(PnGL* gl, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    PnDbModel* model = CurModel();
    for (POSITION p = GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(GetNext(p));
        if (e->Layer() != from || !from)
            continue;
        if (model && model->Undo())
            model->Undo()->WriteUndoEnt(PnUndo::kEntLayer, e, nullptr);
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
        if (e->LineType() == from)
            e->SetLineType(to, 0);
    }
}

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
        if (mask & (1 << bit))
            e->EnqGeoEntities(out);
    }
}
