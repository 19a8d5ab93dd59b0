// A drawing copied whole. The copy goes through the model's own file form
// in memory: every table record, part, entity and handle of the copy is its
// own, and every reference in it (layers, line types, styles, definitions,
// shared part data) names the copy's objects, never the source's.
#include <exception>
#include <new>
#include <vector>

#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnPartLists.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnMdbFiler.h"

namespace {

// The positions in the parts lists that lead from `from` down to target
// (depth first, the first way found).
bool PathTo(PnDbPart* from, const PnDbPart* target, std::vector<int>& path) {
    path.clear();
    // The position of the next part met below each part entered.
    std::vector<int> next{0};
    const bool walked = pnstore::detail::WalkParts(
        from,
        [&](PnDbPart* part) {
            if (part != from)
                path.push_back(next.back()++);
            if (part == target)
                return pnstore::detail::Descend::Stop;
            if (!part->PartData() || part->IsExternal()) {
                if (part != from)
                    path.pop_back();
                return pnstore::detail::Descend::Over;
            }
            next.push_back(0);
            return pnstore::detail::Descend::Into;
        },
        [&](PnDbPart* part) {
            next.pop_back();
            if (part != from)
                path.pop_back();
        });
    return !walked;
}

PnDbPart* FollowPath(PnDbPart* from, const std::vector<int>& path) {
    for (int at : path) {
        if (!from || !from->PartData())
            return nullptr;
        PnDbEntList* parts = from->PartData()->EntList(13);
        POSITION p = parts->FindIndex(at);
        from = p ? static_cast<PnDbPart*>(parts->GetAt(p)) : nullptr;
    }
    return from;
}

} // namespace

PnDbObject& PnDbModel::SetDataFrom(const PnDbObject* other) {
    auto* src = const_cast<PnDbModel*>(dynamic_cast<const PnDbModel*>(other));
    if (!src || src == this || !src->m_pStubs || !src->m_pTopPart || !src->m_pLayerTable)
        return *this;
    std::string bytes;
    std::string failure;
    {
        // Writing stamps the save time and, for a shown drawing, renders a
        // preview: the source keeps its date, and no preview is made.
        const std::string date = src->m_date;
        PnHostDocument* const doc = src->m_pDocument;
        src->m_pDocument = nullptr;
        try {
            PnMemFile file;
            {
                PnMdbFiler filer(&file, PnArchive::store);
                src->MdbSerialize(&filer, 0);
                filer.Flush();
            }
            bytes = file.Bytes();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        src->m_pDocument = doc;
        src->m_date = date;
    }
    m_fileName = src->m_fileName;
    if (failure.empty()) {
        try {
            PnMemFile in(bytes.data(), bytes.size());
            PnMdbFiler filer(&in, PnArchive::load);
            if (!MdbSerialize(&filer, 0))
                failure = "not copied";
        } catch (const std::bad_alloc&) {
            failure = "too large to copy";
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    m_fileReport.clear();
    if (!failure.empty() || !m_pStubs || !m_pTopPart || !m_pLayerTable) {
        // A copy that failed is an empty drawing that says why.
        ResetContent();
        InitModel(0, 1);
        m_fileReport = src->m_fileName + ": copy failed: " + failure + "\n";
        return *this;
    }
    m_date = src->m_date;
    m_version = src->m_version;
    m_pathName = src->m_pathName;
    m_n3DFlag = src->m_n3DFlag;
    m_nSymLib = src->m_nSymLib;
    m_nIsoMode = src->m_nIsoMode;
    m_u = src->m_u;
    m_v = src->m_v;
    m_nPdMode = src->m_nPdMode;
    m_dPdSize = src->m_dPdSize;
    m_dTwist = src->m_dTwist;
    // The libraries are shared, not copied.
    m_symLibs = src->m_symLibs;
    // The instance the source works in, found at the same place of the
    // copied tree.
    std::vector<int> path;
    PnDbPart* cur =
        PathTo(src->m_pTopPart, src->m_pCurPart, path) ? FollowPath(m_pTopPart, path) : nullptr;
    if (cur) {
        m_pCurPart = cur;
        m_nVisitCount = src->m_nVisitCount;
        m_curMatrix = src->m_curMatrix;
        m_curInvMatrix = src->m_curInvMatrix;
    } else {
        m_pCurPart = m_pTopPart;
        m_nVisitCount = 1;
        m_curMatrix = PnGeMatrix();
        m_curInvMatrix = PnGeMatrix();
    }
    return *this;
}

PnDbObject* PnDbModel::_Copy() const {
    if (!gpDbSystem)
        return nullptr;
    PnDbModel* before = gpDbSystem->CurModel();
    PnDbModel* copy = gpDbSystem->CreateModel(0, 0, 0);
    copy->InitModel(0, 0);
    copy->SetDataFrom(this);
    gpDbSystem->SetCurModel(before);
    return copy;
}
