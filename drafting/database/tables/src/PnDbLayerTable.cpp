/*
 * Keeps the drawing layers of a model: a layer's colour, line type, width and flags, and the count
 * of entities that sit on it. Entities don't hold the count; it moves in step with the entity link
 * when something is put on a layer or taken off, and deletion relies on it. Changes made through
 * the table go to the undo journal if there is one. Copying and merging bring in layers of another
 * model, and must swap their line types for records of this model. The link objects fetched from
 * global functions can be null, and the code here then does less or nothing.
 */
#include "pnstore/PnDbLayerTable.h"

#include <vector>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbLayerTableRecord, PnDbSymbolTableRecord, 0)
PN_IMPLEMENT_SERIAL(PnDbLayerTable, PnDbSymbolTable, 0)

namespace {

PnUndo* CurrentUndo() {
    PnDbModelLink* link = GfModelLink();
    return link ? link->Journal() : nullptr;
}

PnDbSymbolTable* LinetypesOf(PnDbModel* model) {
    PnTableModelLink* link = GfTableModelLink();
    return model && link ? link->TableOf(model, PnTableModelLink::Table::Linetypes) : nullptr;
}

} // namespace

// A colour outside 0 to 260 becomes 0, so 261 and -1 both give 0. A by-layer or by-owner marker
// becomes null, since a layer has no further layer to take its line type from.
PnDbLayerTableRecord::PnDbLayerTableRecord(const PnDbObject* owner, const std::string& name,
                                           std::int16_t colour,
                                           const PnDbLinetypeTableRecord* linetype, double width,
                                           const std::string& property, std::uint16_t flag)
    : PnDbSymbolTableRecord(owner, name), m_nColor(colour < 0 || colour > 260 ? 0 : colour),
      m_pLinetype(GfIsLtypeMarker(linetype) ? nullptr
                                            : const_cast<PnDbLinetypeTableRecord*>(linetype)),
      m_property(property), m_nFlag(flag), m_dWidth(width) {}

// The bit means "on", so the argument is the reverse of what is stored: a nonzero off clears the
// bit and zero sets it. Frozen and locked work the same way with their own bits.
PnDbLayerTableRecord* PnDbLayerTableRecord::SetOff(short off) {
    m_nFlag = off ? (m_nFlag & ~kOn) : (m_nFlag | kOn);
    return this;
}

PnDbLayerTableRecord* PnDbLayerTableRecord::SetFrozen(short frozen) {
    m_nFlag = frozen ? (m_nFlag & ~kThawed) : (m_nFlag | kThawed);
    return this;
}

PnDbLayerTableRecord* PnDbLayerTableRecord::SetLocked(short locked) {
    m_nFlag = locked ? (m_nFlag & ~kUnlocked) : (m_nFlag | kUnlocked);
    return this;
}

// A negative colour is ignored and the old one stays; the caller gets no sign of it.
PnDbLayerTableRecord* PnDbLayerTableRecord::SetColor(std::int16_t colour) {
    if (colour >= 0)
        m_nColor = colour;
    return this;
}

// A marker leaves the present line type in place, while null is accepted and clears it.
PnDbLayerTableRecord* PnDbLayerTableRecord::SetLinetype(PnDbLinetypeTableRecord* linetype) {
    if (!GfIsLtypeMarker(linetype))
        m_pLinetype = linetype;
    return this;
}

// Unlike the other setters this returns the previous width, so it can't be chained.
double PnDbLayerTableRecord::SetWidth(double width) {
    const double old = m_dWidth;
    m_dWidth = width;
    return old;
}

PnDbLayerTableRecord* PnDbLayerTableRecord::SetProperty(const std::string& property) {
    m_property = property;
    return this;
}

PnDbLayerTableRecord* PnDbLayerTableRecord::SetFlag(std::uint16_t flag) {
    m_nFlag = flag;
    return this;
}

// Writes the five values as they come, without the checks that the constructor and the single
// setters make. SetDataFrom and CopyRecord use it to carry over a whole state.
PnDbLayerTableRecord* PnDbLayerTableRecord::Set(std::int16_t colour,
                                                const PnDbLinetypeTableRecord* linetype,
                                                double width, const std::string& property,
                                                std::uint16_t flag) {
    m_nColor = colour;
    m_pLinetype = const_cast<PnDbLinetypeTableRecord*>(linetype);
    m_dWidth = width;
    m_property = property;
    m_nFlag = flag;
    return this;
}

// The result is null on every path, so it tells the caller nothing about success.
POSITION PnDbLayerTableRecord::AddEntity(PnDbEntity* entity) {
    PnTableEntityLink* link = GfTableEntityLink();
    if (!entity || !link)
        return nullptr;
    // The old layer must give up the entity first, or its count would stay one too high. Adding an
    // entity to the layer it is already on is harmless: a count of 5 drops to 4 and returns to 5.
    if (PnDbLayerTableRecord* old = link->LayerOf(entity))
        old->SubtractEntity(entity);
    link->SetLayer(entity, this);
    IncreaseNoRef();
    return nullptr;
}

void PnDbLayerTableRecord::AddEntity(PnDbPart* part) {
    PnTableModelLink* link = GfTableModelLink();
    if (!part || !link)
        return;
    // What the part places at every depth, each part's own members before
    // the parts it places, on a stack of its own.
    std::vector<PnDbPart*> pending{part};
    while (!pending.empty()) {
        PnDbPart* at = pending.back();
        pending.pop_back();
        std::vector<PnDbEntity*> entities;
        std::vector<PnDbPart*> parts;
        link->PartMembers(at, entities, parts);
        for (PnDbEntity* e : entities)
            AddEntity(e);
        // Pushed in reverse so that the first part placed is popped first. With parts A and B the
        // stack gets B, then A, and everything under A is done before B.
        pending.insert(pending.end(), parts.rbegin(), parts.rend());
    }
}

void PnDbLayerTableRecord::AddEntity(PnGL* gl, PnPickList* picks) {
    PnTablePickLink* link = GfTablePickLink();
    if (!gl || !picks || !link)
        return;
    std::vector<PnDbEntity*> picked;
    link->Picked(picks, picked);
    PnTableModelLink* models = GfTableModelLink();
    for (PnDbEntity* e : picked) {
        // A picked part takes its whole content to the layer. Without the model link no pick can
        // be recognised as a part, and each is handled as a single entity.
        if (PnDbPart* part = models ? models->AsPart(e) : nullptr)
            AddEntity(part);
        else
            AddEntity(e);
    }
    link->DrawPicked(picks, -9);
}

// Returns 0 and leaves the count alone unless the entity really sits on this layer, so a repeated
// call can't lower the count twice.
short PnDbLayerTableRecord::SubtractEntity(PnDbEntity* entity) {
    PnTableEntityLink* link = GfTableEntityLink();
    if (!entity || !link || link->LayerOf(entity) != this)
        return 0;
    link->SetLayer(entity, nullptr);
    DecreaseNoRef();
    return 1;
}

// Carries the state for one undo step; operations other than '2' have no data here. The line type
// travels as a number, with the markers kept.
void PnDbLayerTableRecord::UndoDataIO(char op, PnArchive& ar) {
    if (op != '2')
        return;
    if (ar.IsStoring()) {
        ar << m_nColor << GfLtypeHandle(m_pLinetype) << m_property << m_nFlag << m_dWidth;
        return;
    }
    // Must come before the read below: the journal is called while the record still holds the
    // values about to be overwritten.
    if (PnUndo* undo = CurrentUndo())
        undo->WriteUndoLayer('2', this, nullptr);
    std::int32_t ltype = 0;
    ar >> m_nColor >> ltype >> m_property >> m_nFlag >> m_dWidth;
    m_pLinetype = GfLtypeFromHandle(ltype, true);
}

PnDbObject& PnDbLayerTableRecord::SetDataFrom(const PnDbObject* other) {
    PnDbSymbolTableRecord::SetDataFrom(other);
    if (const auto* l = dynamic_cast<const PnDbLayerTableRecord*>(other))
        Set(l->m_nColor, l->m_pLinetype, l->m_dWidth, l->m_property, l->m_nFlag);
    return *this;
}

PnDbObject* PnDbLayerTableRecord::_Copy() const {
    auto* copy = new PnDbLayerTableRecord(Owner(), Name());
    copy->SetDataFrom(this);
    return copy;
}

// The width belongs to the layout from model version 2.6 on. Reading an older model leaves
// m_dWidth as it was, and both directions must test the same version to stay in step.
void PnDbLayerTableRecord::Serialize(PnArchive& ar) {
    PnDbSymbolTableRecord::Serialize(ar);
    const bool withWidth = GfModelVersion() >= 2.6;
    if (ar.IsStoring()) {
        // A marker is stored as 0, the number for no line type. The read below also turns -1 and
        // -2 into null, so a loaded layer never ends up with a marker.
        ar << m_nColor << (GfIsLtypeMarker(m_pLinetype) ? 0 : GfLtypeHandle(m_pLinetype))
           << m_property << m_nFlag;
        if (withWidth)
            ar << m_dWidth;
        return;
    }
    std::int32_t ltype = 0;
    ar >> m_nColor >> ltype >> m_property >> m_nFlag;
    m_pLinetype = GfLtypeFromHandle(ltype, false);
    if (withWidth)
        ar >> m_dWidth;
}

// Here the line type is a 16-bit index handed out by the filer, not a handle, and the width is
// stored without a version test. The read order must mirror the write order.
Pelor::ErrorStatus PnDbLayerTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbSymbolTableRecord::MdbSerialize(filer);
    if (filer->IsStoring()) {
        *filer << m_nColor << static_cast<std::int16_t>(filer->GetLtypeIndex(m_pLinetype));
        filer->SaveString(m_property);
        *filer << m_nFlag << m_dWidth;
        return Pelor::eOk;
    }
    std::int16_t ltype = 0;
    *filer >> m_nColor >> ltype;
    m_pLinetype = filer->GetLtype(ltype);
    filer->LoadStringA(m_property);
    *filer >> m_nFlag >> m_dWidth;
    return Pelor::eOk;
}

PnDbLayerTable::PnDbLayerTable(const PnDbObject* owner) : PnDbSymbolTable(owner) {}

// Makes sure layer "0" exists. Does nothing when it does, so loading can call it again after the
// records are in.
void PnDbLayerTable::Init(const std::string&) {
    if (GetAt("0"))
        return;
    auto* zero = new PnDbLayerTableRecord(this, "0", 9, nullptr, 0.0, std::string(), 7);
    if (Add(zero))
        SetCurRecordOnly(zero);
    else
        delete zero;
}

// The layer belongs to the table only when 1 is returned; after 0 it is still the caller's to
// delete. The journal entry follows the successful Add, so a refused layer leaves no trace.
short PnDbLayerTable::AddLayer(PnDbLayerTableRecord* layer) {
    if (!Add(layer))
        return 0;
    if (PnUndo* undo = CurrentUndo())
        undo->WriteUndoLayer('0', layer, nullptr);
    return 1;
}

// Refuses a layer that is unknown here, still counted as used, or current. The journal is written
// while the layer is still in the table.
short PnDbLayerTable::DeleteLayer(PnDbLayerTableRecord* layer) {
    if (!layer || !Exists(layer) || layer->NoReferenced() != 0 || layer == CurRecord())
        return 0;
    if (PnUndo* undo = CurrentUndo())
        undo->WriteUndoLayer('1', layer, nullptr);
    return Subtract(layer);
}

short PnDbLayerTable::SetCurRecord(const PnDbSymbolTableRecord* record) {
    // Read before the base call, which replaces it. The journal gets the former layer, and
    // choosing the current layer again writes nothing.
    PnDbSymbolTableRecord* previous = CurRecord();
    const short done = PnDbSymbolTable::SetCurRecord(record);
    if (done && previous && previous != record)
        if (PnUndo* undo = CurrentUndo())
            undo->WriteUndoLayer('3', static_cast<PnDbLayerTableRecord*>(previous), nullptr);
    return done;
}

PnDbSymbolTableRecord* PnDbLayerTable::CopyRecord(const PnDbSymbolTableRecord* record) {
    const auto* source = dynamic_cast<const PnDbLayerTableRecord*>(record);
    if (!source)
        return nullptr;
    PnTableModelLink* link = GfTableModelLink();
    PnDbModel* model = link ? link->ModelOf(Owner()) : nullptr;
    PnDbRecordMap* map = model ? link->CopyMap(model) : nullptr;
    bool rename = false;
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        auto* same = static_cast<PnDbSymbolTableRecord*>(RecordList()->GetNext(p));
        if (same->Name() != source->Name())
            continue;
        // With the copy flag set, or without a map to record copies in, a layer of the same name
        // stands in for the source.
        if ((gp && gp->m_bCopyFlag) || !map)
            return same;
        // The map leads from source to copy. If "Walls" exists here and the source "Walls" was
        // copied before under a new name, the second request gets that same copy instead of yet
        // another one.
        auto it = map->find(source);
        if (it != map->end())
            return it->second;
        rename = true;
        break;
    }
    auto* copy = static_cast<PnDbLayerTableRecord*>(source->_Copy());
    copy->SetOwner(this);
    if (rename)
        SetUniqueName(copy);
    if (!Add(copy)) {
        // A name that differs only in letter case from one here.
        SetUniqueName(copy);
        if (!Add(copy)) {
            delete copy;
            return nullptr;
        }
    }
    if (map)
        (*map)[source] = copy;
    // The copy never keeps the other model's line type record.
    PnDbLinetypeTableRecord* lt = copy->Linetype();
    // The line type is copied into this model's table, or found there by name. When no such table
    // can be reached the layer is left with null.
    if (lt && !GfIsLtypeMarker(lt)) {
        PnDbSymbolTable* lts = LinetypesOf(model);
        lt = lts ? static_cast<PnDbLinetypeTableRecord*>(lts->CopyRecord(lt)) : nullptr;
    }
    copy->Set(copy->Color(), lt, copy->Width(), copy->Property(), copy->Flag());
    return copy;
}

namespace {

// The line type of this model named like the other model's one; null and the
// markers stay.
PnDbLinetypeTableRecord* LocalLinetype(PnDbModel* model, PnDbLinetypeTableRecord* lt) {
    if (!lt || GfIsLtypeMarker(lt))
        return lt;
    // Only looks the name up, where CopyRecord would copy a missing line type over. A name this
    // model lacks therefore gives null.
    PnDbSymbolTable* table = LinetypesOf(model);
    return table ? static_cast<PnDbLinetypeTableRecord*>(table->GetAt(lt->Name())) : nullptr;
}

} // namespace

// Three cases: with a part, its users move to a layer here, copied in if missing; without one, a
// layer of the same name takes over the users; otherwise the other table's record itself moves
// across.
void PnDbLayerTable::Merge(PnDbSymbolTable* other, PnDbPart* part) {
    auto* from = dynamic_cast<PnDbLayerTable*>(other);
    if (!from || from == this)
        return;
    PnTableModelLink* link = GfTableModelLink();
    PnDbModel* model = link ? link->ModelOf(Owner()) : nullptr;
    PnDbModel* otherModel = link ? link->ModelOf(from->Owner()) : nullptr;
    // Collected first, because moving a record unlinks it from the very list being walked.
    std::vector<PnDbLayerTableRecord*> theirs;
    for (POSITION p = from->RecordList()->GetHeadPosition(); p;)
        theirs.push_back(static_cast<PnDbLayerTableRecord*>(from->RecordList()->GetNext(p)));
    for (PnDbLayerTableRecord* layer : theirs) {
        auto* mine = static_cast<PnDbLayerTableRecord*>(GetAt(layer->Name()));
        if (part) {
            if (!mine) {
                mine = static_cast<PnDbLayerTableRecord*>(layer->_Copy());
                mine->SetLinetype(LocalLinetype(model, layer->Linetype()));
                if (!Add(mine)) {
                    delete mine;
                    continue;
                }
            }
            if (link) {
                link->ClearUpdateStyleStatus(part);
                link->MoveLayerUsers(part, layer, mine);
            }
        } else if (mine) {
            if (gp && gp->m_nAppMode == 110) {
                // In this mode the incoming data replaces the layer's own. Count and position
                // describe its place in this table, so they are saved before the copy and put back
                // after it.
                const std::uint32_t count = mine->NoReferenced();
                const POSITION pos = mine->Pos();
                mine->SetDataFrom(layer);
                mine->SetLinetype(LocalLinetype(model, layer->Linetype()));
                mine->SetOwner(this);
                mine->SetPos(pos);
                // Users stay counted where they are.
                mine->ClearNoRef();
                for (std::uint32_t i = 0; i < count; ++i)
                    mine->IncreaseNoRef();
            }
            // otherModel can only be set when link is, so no further test of link is needed.
            if (otherModel)
                link->MoveLayerUsers(otherModel, layer, mine);
        } else {
            // The record changes owner without being copied. It leaves the old list and the old
            // stub table before it is entered in this model's, and it is deleted if Add refuses
            // it, since nothing else holds it by then.
            from->Unlink(layer);
            if (layer->StubTable())
                layer->StubTable()->Remove(layer);
            if (PnDbStubManager* stubs = model ? link->Stubs(model) : nullptr)
                stubs->Add(layer);
            layer->SetLinetype(LocalLinetype(model, layer->Linetype()));
            if (!Add(layer))
                delete layer;
        }
    }
}

// Deletes the unused layers and returns how many went. The current layer and "0" stay even when
// empty; DeleteLayer itself has no rule for "0".
int PnDbLayerTable::DeleteEmptyLayer() {
    PnTableModelLink* link = GfTableModelLink();
    PnDbModel* model = link ? link->ModelOf(Owner()) : nullptr;
    std::vector<PnDbLayerTableRecord*> layers;
    for (POSITION p = RecordList()->GetHeadPosition(); p;)
        layers.push_back(static_cast<PnDbLayerTableRecord*>(RecordList()->GetNext(p)));
    int deleted = 0;
    for (PnDbLayerTableRecord* layer : layers) {
        // The users are counted afresh first, so the decision does not rest on an old count.
        // Without a model the present count is taken as it is.
        if (model)
            link->CountLayerUsers(model, layer);
        if (layer->NoReferenced() == 0 && layer != CurRecord() && layer->Name() != "0")
            deleted += DeleteLayer(layer);
    }
    return deleted;
}

void PnDbLayerTable::Serialize(PnArchive& ar) {
    PnDbSymbolTable::Serialize(ar);
}

Pelor::ErrorStatus PnDbLayerTable::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    MdbSerializeBodies(filer, []() -> PnDbSymbolTableRecord* { return new PnDbLayerTableRecord; });
    MdbSerializeCurRecord(filer);
    if (filer->IsLoading()) {
        AssignUniqueName();
        // A missing "0" is added without taking the file's current layer.
        PnDbSymbolTableRecord* current = CurRecord();
        Init(std::string());
        // Init may have made "0" current, so the layer read from the file is put back; "0" stays
        // current only if the file gave none.
        SetCurRecordOnly(current ? current : GetAt("0"));
    }
    filer->InitLayerTable(this);
    return Pelor::eOk;
}
