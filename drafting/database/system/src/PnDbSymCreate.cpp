// Containers of the drafting database: empty models, symbol libraries and
// external-part models, symbol definitions made from entities, and the
// conversion of user-defined entities across all open models.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <unordered_set>
#include <vector>

#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbProxyEntity.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbUdEntity.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

namespace {

// A model made while registration is off: it is entered in no handle table.
PnDbModel* NewModel() {
    // The guard is destroyed only after the constructor has run, so registration is off for
    // exactly this one construction. Entering the model in a list is left to the callers.
    PnDbRegistrationOff off;
    return new PnDbModel(nullptr, "3.00");
}

// Returns a snapshot of the pointers, so callers may change the entities or the list while walking
// the result. A null list gives an empty vector, and objects that are not entities are dropped.
std::vector<PnDbEntity*> EntitiesOf(const PnObList* list) {
    std::vector<PnDbEntity*> all;
    if (list)
        for (POSITION p = list->GetHeadPosition(); p;)
            if (auto* e = dynamic_cast<PnDbEntity*>(list->GetNext(p)))
                all.push_back(e);
    return all;
}

// Every instance of the list is replaced by its pieces, appended at the end
// (pieces that are instances again are exploded in turn).
void ExplodeInstances(PnObList* list) {
    for (POSITION p = list->GetHeadPosition(); p;) {
        // GetNext moves p on to the following node, so the node of the current entity is kept
        // here. Removing it later leaves p valid.
        const POSITION at = p;
        auto* e = dynamic_cast<PnDbEntity*>(list->GetNext(p));
        if (!e || e->EntType() != 10)
            continue;
        PnObList pieces;
        e->Explode(pieces, nullptr);
        // The node goes before the entity is deleted, so the list never holds a dangling pointer.
        // The caller's pointers to exploded instances are invalid from here on.
        list->RemoveAt(at);
        delete e;
        for (POSITION q = pieces.GetHeadPosition(); q;)
            list->AddTail(pieces.GetNext(q));
        // The pieces now hang in the caller's list; the local list gives up its pointers before it
        // goes out of scope.
        pieces.RemoveAll();
    }
}

// Takes the object out of its present handle table before entering it in the new one, so it is not
// listed in two. With a null target it ends up in no table; a null object is ignored.
void MoveHandle(PnDbObject* obj, PnDbStubManager* to) {
    if (!obj)
        return;
    if (obj->StubTable())
        obj->StubTable()->Remove(obj);
    if (to)
        to->Add(obj);
}

// User-defined entities and proxies replaced in place in a part tree and in
// the model's definitions; the number replaced.
using PartDataConvert = int (PnDbPartData::*)(const std::string&);
using TableConvert = int (PnDbSymDefTable::*)(const std::string&);

// Shared by conversions in both directions: the member pointers choose what is run on the part
// data and on the definition table. The result adds up both over the models, so 3 replaced in the
// part tree and 2 in the definitions give 5.
int ConvertModels(const PnListTemplate<PnDbModel*>& models, PartDataConvert inData,
                  TableConvert inTable, const std::string& app) {
    int n = 0;
    for (POSITION p = models.GetHeadPosition(); p;) {
        PnDbModel* model = models.GetNext(p);
        if (!model)
            continue;
        // Each model is made current while its own entities are converted; the scope ends with the
        // iteration.
        PnDbCurrentModel scope(model);
        if (PnDbPartData* top = model->TopPart() ? model->TopPart()->PartData() : nullptr) {
            // The id is cleared on both sides of the conversion, so neither an id from before nor
            // one set during the walk is left behind.
            top->ClearId();
            n += (top->*inData)(app);
            top->ClearId();
        }
        if (model->SymDefTable())
            n += (model->SymDefTable()->*inTable)(app);
    }
    return n;
}

} // namespace

// ---- containers ------------------------------------------------------------

PnDbModel* PnDbSystem::CreateModel(short init, short asLibrary, short enlist) {
    PnDbModel* model = NewModel();
    // With enlist 0 the model goes into neither list and asLibrary has no effect.
    if (enlist) {
        if (asLibrary)
            AddSymLib(model);
        else
            AddModel(model);
    }
    // The new model becomes current before InitModel runs and stays current after the return,
    // unlike the models made by FileModel.
    SetCurModel(model);
    if (init)
        model->InitModel(0, 1);
    return model;
}

namespace {

// A model for a file of its own: the current model stays, the model is
// listed nowhere, and the path is its file name and goes where `place` puts
// it after initialisation.
PnDbModel* FileModel(const std::string& path, short init,
                     const std::function<void(PnDbModel*)>& place) {
    PnDbModel* model = NewModel();
    {
        PnDbCurrentModel scope(model);
        // Without init, place is not called either, since it works on tables and parts of an
        // initialised model. The path is then recorded only as the file name.
        if (init) {
            model->InitModel(0, 1);
            place(model);
        }
    }
    model->SetFileName(path);
    return model;
}

} // namespace

PnDbModel* PnDbSystem::CreateSymLib(const std::string& path, short init) {
    // The lambda may hold path by reference because FileModel calls it before returning and does
    // not keep it.
    PnDbModel* lib =
        FileModel(path, init, [&path](PnDbModel* m) { m->SymDefTable()->SetPath(path); });
    lib->SetIsSymLib(3);
    return lib;
}

PnDbModel* PnDbSystem::CreateExternalPart(const std::string& path, short init) {
    return FileModel(path, init, [&path](PnDbModel* m) {
        if (m->TopPart() && m->TopPart()->PartData())
            m->TopPart()->PartData()->SetPath(path);
    });
}

// Empties the order and the entity lists but keeps the list objects, so the part data can be
// filled again. Slots without a list are skipped.
void PnDbPartData::RemoveAllEntList() {
    m_pOrder->RemoveAll();
    for (PnDbEntList* list : m_lists)
        if (list)
            list->RemoveAll();
}

// ---- symbol definitions ----------------------------------------------------

short GfIsSymDefRecursive(const std::string& name, const PnObList* entities) {
    // Walks the definitions reachable from the entities with an explicit stack instead of
    // recursion. For name A and an instance of B, where B places C and C places A, it visits B,
    // then C, and returns 1 on meeting A.
    std::unordered_set<const PnDbSymDefTableRecord*> seen;
    std::vector<const PnDbSymDefTableRecord*> todo;
    auto visit = [&](const PnDbEntity* e) {
        const PnDbSymDefTableRecord* def = GfSymDefOf(e);
        if (!def)
            return false;
        if (GfSameRecordName(def->Name(), name))
            return true;
        // A definition is queued only at its first sighting. One placed many times is searched
        // once, and a cycle among other definitions cannot keep the loop running.
        if (seen.insert(def).second)
            todo.push_back(def);
        return false;
    };
    for (const PnDbEntity* e : EntitiesOf(entities))
        if (visit(e))
            return 1;
    while (!todo.empty()) {
        const PnDbSymDefTableRecord* def = todo.back();
        todo.pop_back();
        for (POSITION p = def->EntListPtr()->GetHeadPosition(); p;)
            if (visit(static_cast<const PnDbEntity*>(def->EntListPtr()->GetNext(p))))
                return 1;
    }
    return 0;
}

// Returns 1 only if the user agrees where asking is switched on, no arrow uses the record, no
// other definition in the table contains it and its own SymEntListPtr list is empty. Confirming
// alone is therefore not enough.
short GfCanbeDeleted(PnDbSymDefTable* table, PnDbSymDefTableRecord* record) {
    if (!table || !record)
        return 0;
    if (gp && gp->m_bConfirmDelete && gpMessage) {
        std::string question;
        GfLoadString(question, 24);
        if (!gpMessage->AskOkCancel(question.c_str()))
            return 0;
    }
    if (GfIsArrowInUse(record))
        return 0;
    for (POSITION p = table->RecordList()->GetHeadPosition(); p;) {
        auto* other = static_cast<PnDbSymDefTableRecord*>(table->RecordList()->GetNext(p));
        if (other != record && other->IsInSymDef(record))
            return 0;
    }
    return record->SymEntListPtr()->IsEmpty() ? 1 : 0;
}

PnDbSymDefTableRecord* PnDbSystem::CreateSymDef(PnDbModel* lib, const std::string& name,
                                                const PnGePoint& base, const std::string& text,
                                                PnObList* entities) {
    // With the check on, an empty list, a self-reference or a name already taken is refused. With
    // it off, a taken name reaches _CreateSymDef, which replaces the existing definition.
    if (m_nSymDefCheck) {
        if (!entities || entities->IsEmpty())
            return nullptr;
        if (GfIsSymDefRecursive(name, entities))
            return nullptr;
        // The name is looked up in the table that will receive the definition: that of lib, or of
        // the current model when lib is null.
        PnDbModel* target = lib ? lib : m_pCurModel;
        if (target && target->SymDefTable() && target->SymDefTable()->IsEntry(name))
            return nullptr;
    }
    return _CreateSymDef(lib, name, base, text, entities);
}

PnDbSymDefTableRecord* PnDbSystem::_CreateSymDef(PnDbModel* lib, const std::string& name,
                                                 const PnGePoint& base, const std::string& text,
                                                 PnObList* entities) {
    PnDbModel* cur = m_pCurModel;
    if (!cur)
        return nullptr;
    PnObList none;
    PnObList* list = entities ? entities : &none;
    // A definition placing itself would nest without end, even when it
    // replaces one of its name.
    if (GfIsSymDefRecursive(name, list))
        return nullptr;
    PnDbModel* home = lib ? lib : cur;
    PnDbSymDefTable* table = home->SymDefTable();
    if (!table)
        return nullptr;
    auto* zero = cur->LayerTable()
                     ? static_cast<PnDbLayerTableRecord*>(cur->LayerTable()->GetAt("0"))
                     : nullptr;
    PnDbSymDefTableRecord* def = nullptr;
    if (lib) {
        if (zero)
            for (PnDbEntity* e : EntitiesOf(list)) {
                // This runs while the entity is still on its old layer; SetLayer then puts it on
                // layer "0" of the current model.
                e->ModAttribByLayer(0);
                e->SetLayer(zero, 0);
            }
        ExplodeInstances(list);
        // Collected afresh, because exploding has deleted the instances and added their pieces;
        // pointers taken earlier would dangle.
        const std::vector<PnDbEntity*> all = EntitiesOf(list);
        PnDbStubManager* to = lib->StubManager();
        for (PnDbEntity* e : all) {
            MoveHandle(e, to);
            // Only a style without an owner moves along with its entity. An owned one keeps its
            // handle where it is.
            for (short type : {static_cast<short>(6), static_cast<short>(14)})
                if (PnDbSymbolTableRecord* style = e->StyleOf(type); style && !style->Owner())
                    MoveHandle(style, to);
        }
        // The library is current while its data is enrolled and the record is built; the scope
        // ends with this branch.
        PnDbCurrentModel scope(lib);
        lib->EnrollListData(all);
        def = new PnDbSymDefTableRecord(table, name, base, text, list);
    } else {
        cur->EnrollListData(EntitiesOf(list));
        def = new PnDbSymDefTableRecord(table, name, base, text, list);
    }
    // The new record is not in the table yet, so the lookup by name can only find the previous
    // definition. Both exist side by side until ReplaceSymDef, which comes last because the steps
    // before it still need the old record.
    if (auto* old = dynamic_cast<PnDbSymDefTableRecord*>(table->GetAt(name))) {
        // The views show the instances in the new look and lose the arrows
        // of the old one.
        cur->DrawByStyle(def, 0x20, old);
        PnDbDimStyleTable* styles = cur->DimStyleTable();
        if (styles && styles->UseForArrow(old)) {
            cur->DrawDimWithErase(old);
            styles->UpdateUserArrow(old, def);
        }
        // Instances and dimension arrows of the old definition in every open
        // model follow it: none is left pointing at the deleted record.
        GfReplaceArrow(cur, old, def);
        // The home model is skipped here, as ReplaceSymDef receives it below. The current model
        // had its arrows replaced just above, so it gets only MergeStyle.
        for (POSITION p = m_models.GetHeadPosition(); p;)
            if (PnDbModel* m = m_models.GetNext(p); m && m != home) {
                m->MergeStyle(10, old, def);
                if (m != cur)
                    GfReplaceArrow(m, old, def);
            }
        // Covers the arrows of a home model that the loop passed over; when home is the current
        // model they are already done.
        if (home != cur)
            GfReplaceArrow(home, old, def);
        table->ReplaceSymDef(name, def, home);
    } else {
        table->Add(def);
    }
    PnGL* gl = GfCurrentGL();
    if (gl && std::abs(gl->m_theta) > 0.0) {
        // The angle is converted from radians to degrees and negated: a view turned by pi/2 gives
        // a rotation of -90 about the origin. The base point is turned by the same matrix, so it
        // keeps its place relative to the entities.
        const PnGeMatrix turn =
            PnGeMatrix::Rotation(-gl->m_theta * 180.0 / std::numbers::pi, PnGePoint());
        def->Xform(turn);
        def->SetOrigin(turn * def->Origin());
    }
    // Reached only once a definition has been made; the early returns leave the undo record as it
    // was.
    if (cur->Undo())
        cur->Undo()->ResetUndo();
    return def;
}

// ---- user-defined entities -------------------------------------------------

int PnDbSystem::ConvertUdEntToPrxEnt(const std::string& app) {
    return ConvertModels(m_models, &PnDbPartData::ConvertUdEntToPrxEnt,
                         &PnDbSymDefTable::ConvertUdEntToPrxEnt, app);
}

int PnDbModel::ConvertUdEntToPrxEnt(const std::string& app) {
    // A list of one lets a single model take the same path as the conversion over all open models.
    PnListTemplate<PnDbModel*> one;
    one.AddTail(this);
    return ConvertModels(one, &PnDbPartData::ConvertUdEntToPrxEnt,
                         &PnDbSymDefTable::ConvertUdEntToPrxEnt, app);
}

int PnDbModel::ConvertPrxEntToUdEnt(const std::string& app) {
    PnListTemplate<PnDbModel*> one;
    one.AddTail(this);
    return ConvertModels(one, &PnDbPartData::ConvertPrxEntToUdEnt,
                         &PnDbSymDefTable::ConvertPrxEntToUdEnt, app);
}

int PnDbSystem::ConvertPrxEntToUdEnt(const std::string& app) {
    return ConvertModels(m_models, &PnDbPartData::ConvertPrxEntToUdEnt,
                         &PnDbSymDefTable::ConvertPrxEntToUdEnt, app);
}

// Returns 1 if the name was added, 0 if it is empty or already present. Names are compared
// exactly, and being unique they are converted once each by ForEachUdEntClass.
short PnDbSystem::RegisterUdEntClass(const std::string& name) {
    if (name.empty() ||
        std::find(m_udEntClasses.begin(), m_udEntClasses.end(), name) != m_udEntClasses.end())
        return 0;
    m_udEntClasses.push_back(name);
    return 1;
}

short PnDbSystem::UnregisterUdEntClass(const std::string& name) {
    const auto at = std::find(m_udEntClasses.begin(), m_udEntClasses.end(), name);
    if (at == m_udEntClasses.end())
        return 0;
    // One erase is enough, since registration admits no duplicates.
    m_udEntClasses.erase(at);
    return 1;
}

namespace {

// The conversion for every registered class; how many in all.
template <class F> int ForEachUdEntClass(F convert) {
    // Stays 0 when there is no database system or no class is registered.
    int n = 0;
    if (gpDbSystem)
        // A copy: nothing the conversion calls may change the registry under it.
        for (const std::string& name : std::vector<std::string>(gpDbSystem->UdEntClasses()))
            n += convert(name);
    return n;
}

} // namespace

int PnDbModel::ConvertAllUdEntToPrxEnt() {
    // Runs class by class in the order of registration, each pass covering this model alone.
    // Entities of unregistered classes are not asked for.
    return ForEachUdEntClass([this](const std::string& app) { return ConvertUdEntToPrxEnt(app); });
}

int PnDbModel::ConvertAllPrxEntToUdEnt() {
    return ForEachUdEntClass([this](const std::string& app) { return ConvertPrxEntToUdEnt(app); });
}
