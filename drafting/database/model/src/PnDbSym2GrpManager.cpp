#include "pnstore/PnDbSym2GrpManager.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnSystem.h"

namespace {

using Rec = PnDbSymDefTableRecord;

std::vector<PnDbEntity*> EntitiesOf(const Rec* r) {
    std::vector<PnDbEntity*> out;
    for (POSITION p = r->EntListPtr()->GetHeadPosition(); p;)
        out.push_back(static_cast<PnDbEntity*>(r->EntListPtr()->GetNext(p)));
    return out;
}

// The library's file name: its table's path past the last '\', else '/'.
std::string LibraryFileName(const PnDbSymDefTable* table) {
    const std::string& path = table->Path();
    std::size_t cut = path.rfind('\\');
    if (cut == std::string::npos)
        cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Folded(std::string s) {
    // ASCII only: bytes of double-byte characters stay as they are.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

PnDbLayerTableRecord* LayerZero(PnDbModel* model) {
    PnDbLayerTable* layers = model->LayerTable();
    if (!layers)
        return nullptr;
    if (auto* zero = static_cast<PnDbLayerTableRecord*>(layers->GetAt("0")))
        return zero;
    auto* zero = new PnDbLayerTableRecord(nullptr, "0", 0, nullptr, 0.0, std::string(), 7);
    if (!model->AddSymbolTableRecord(zero)) {
        delete zero;
        return nullptr;
    }
    return zero;
}

} // namespace

PnDbSym2GrpManager::PnDbSym2GrpManager(PnDbModel* model, short restore)
    : m_pModel(model), m_pTable(model ? model->SymDefTable() : nullptr), m_bRestore(restore) {
    if (!m_pModel || !m_pTable)
        return;
    m_libs = m_pModel->SymLibraryList();
    for (PnDbModel* lib : m_libs)
        m_pModel->RemoveSymLibrary(lib);
    PnDbCurrentModel scope(m_pModel);
    ConvertSymToGrp();
    ConvertSymEntToGrp();
    // A copy may place another copy made after it: the table keeps a
    // definition after those it places.
    if (!m_nodes.IsEmpty())
        m_pTable->AdjustOrderByDependency();
}

PnDbSym2GrpManager::~PnDbSym2GrpManager() {
    if (m_bRestore && m_pModel) {
        for (PnDbModel* lib : m_libs)
            m_pModel->AddSymLibrary(lib);
        for (POSITION p = m_nodes.GetHeadPosition(); p;) {
            PsSym2GrpNode* n = m_nodes.GetNext(p);
            m_pTable->MergeSymDef(n->local, n->external);
            m_pModel->MergeSymDef(n->local, n->external);
        }
        for (POSITION p = m_nodes.GetHeadPosition(); p;) {
            PsSym2GrpNode* n = m_nodes.GetNext(p);
            m_pTable->DeleteSymDef(n->local);
            n->external->UpdateSymEntList();
        }
    }
    for (POSITION p = m_nodes.GetHeadPosition(); p;)
        delete m_nodes.GetNext(p);
}

void PnDbSym2GrpManager::ConvertSymToGrp() {
    // The records as they stand: the copies join the list while it is walked.
    std::vector<Rec*> records;
    for (POSITION p = m_pTable->RecordList()->GetHeadPosition(); p;)
        records.push_back(static_cast<Rec*>(m_pTable->RecordList()->GetNext(p)));
    for (Rec* r : records) {
        std::vector<Rec*> borrowed;
        r->GetExternSymDefList(borrowed);
        for (Rec* ext : borrowed) {
            PsSym2GrpNode* n = GetSym2GrpNode(ext, 1);
            if (!n)
                continue;
            POSITION at = m_pTable->RecordList()->InsertBefore(r->Pos(), n->local);
            n->local->SetPos(at);
            m_pTable->AddToOrderList(n->local);
        }
    }
}

void PnDbSym2GrpManager::ConvertSymEntToGrp() {
    std::vector<Rec*> borrowed;
    m_pModel->GetExternSymDefList(borrowed);
    for (Rec* ext : borrowed) {
        // The table switches too: a copy made here may place a definition
        // borrowed by an entity only.
        PsSym2GrpNode* n = GetSym2GrpNode(ext, 1);
        if (!n)
            continue;
        POSITION at = m_pTable->RecordList()->AddTail(n->local);
        n->local->SetPos(at);
        m_pTable->AddToOrderList(n->local);
    }
}

PsSym2GrpNode* PnDbSym2GrpManager::GetSym2GrpNode(Rec* external, short mergeInTable) {
    if (!external || !m_pTable)
        return nullptr;
    for (POSITION p = m_nodes.GetHeadPosition(); p;)
        if (m_nodes.GetNext(p)->external == external)
            return nullptr;
    std::string name = external->Name();
    const auto* library = dynamic_cast<const PnDbSymDefTable*>(external->Owner());
    if (library && m_pTable->IsEntry(name)) {
        const std::string base = LibraryFileName(library) + "_" + external->Name() + "_";
        // The taken names once, compared as the table does (case aside):
        // ten thousand lookups into the list would be quadratic.
        std::unordered_set<std::string> taken;
        for (POSITION p = m_pTable->RecordList()->GetHeadPosition(); p;)
            taken.insert(
                Folded(static_cast<const Rec*>(m_pTable->RecordList()->GetNext(p))->Name()));
        int suffix = 0;
        while (suffix <= kMaxSuffix && taken.contains(Folded(base + std::to_string(suffix))))
            ++suffix;
        if (suffix > kMaxSuffix) {
            // Falling back on the last taken name would switch the drawing to
            // an unrelated definition: it keeps borrowing this one.
            const std::string why = "symbol \"" + external->Name() + "\" of " + library->Path() +
                                    " kept in its library: the names " + base + "0 to " + base +
                                    std::to_string(kMaxSuffix) + " are taken";
            m_failures.push_back(why);
            if (gpMessage)
                gpMessage->Message(why.c_str(), 0);
            for (PnDbModel* lib : m_libs)
                if (lib->SymDefTable() == library)
                    m_pModel->AddSymLibrary(lib);
            return nullptr;
        }
        name = base + std::to_string(suffix);
    }
    PnDbCurrentModel scope(m_pModel);
    auto* copy = static_cast<Rec*>(external->Copy(nullptr));
    if (name != copy->Name())
        copy->SetName(name);
    // Definitions copied before place their copies here too.
    for (POSITION p = m_nodes.GetHeadPosition(); p;) {
        PsSym2GrpNode* n = m_nodes.GetNext(p);
        copy->MergeSymDef(n->external, n->local);
    }
    if (PnDbLayerTableRecord* zero = LayerZero(m_pModel)) {
        const std::int16_t saved = gp ? gp->m_bCopyFlag : 0;
        if (gp)
            gp->m_bCopyFlag = 0;
        const std::vector<PnDbEntity*> entities = EntitiesOf(copy);
        for (PnDbEntity* e : entities)
            e->SetLayer(zero, 0);
        m_pModel->EnrollListData(entities);
        if (gp)
            gp->m_bCopyFlag = saved;
    }
    // Made while a save has registration off: the copy and its entities
    // still need handles of the drawing, or its instances cannot name it.
    if (PnDbStubManager* stubs = m_pModel->StubManager()) {
        if (!copy->StubTable())
            stubs->Add(copy);
        for (PnDbEntity* e : EntitiesOf(copy))
            if (!e->StubTable())
                stubs->Add(e);
    }
    copy->SetOwner(m_pTable);
    auto* node = new PsSym2GrpNode{external, copy};
    m_nodes.AddTail(node);
    if (mergeInTable)
        m_pTable->MergeSymDef(external, copy);
    m_pModel->MergeSymDef(external, copy);
    return node;
}
