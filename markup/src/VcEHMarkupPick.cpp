/*
 * Finds which markup lies under a mouse position and lets tools act on it: the base pick tool, one
 * that hides what is clicked, and one that follows a clicked hyperlink. A click makes the model
 * draw its markup for picking into a word buffer, MakePickList turns the hit records into
 * pickList, and one record is then chosen by id or by depth. The records belong to pickList and
 * point at entities owned elsewhere, so a record is valid only until the next pick or
 * FreePickList. DrawImageBuffer repaints from a cached bitmap that holds everything but the
 * current markup file.
 */
#include "redpen/VcEHMarkupPick.h"

#include <filesystem>
#include <vector>

#include "dvpaint/DvPaint.h"

#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcModel.h"
#include "corvane/VcUndoList.h"

#include "handlerkit/VcEHDB.h"
#include "redpen/VcEHMarkup.h"
#include "redpen/VcMarkupEnt.h"
#include "redpen/VcMarkupHyperLink.h"
#include "MarkupCommand.h"
#include "MarkupTools.h"

using namespace redpen::detail;

namespace {

// The selection buffer of a markup pick, in 32-bit words: room for a few
// thousand hits, so a click on crowded markup still finds them.
constexpr int kPickWords = 16384;

// The index is a position in the list, so it fits only while the list keeps the order it had when
// the index was made. A position that is not found gives null, which MakePickList passes down its
// chain of lookups.
template <class T> T* NthOf(VcList& list, unsigned index) {
    unsigned int* pos = list.FindIndex(static_cast<int>(index));
    return pos ? static_cast<T*>(list.GetAt(pos)) : nullptr;
}

} // namespace

VcEHMarkupPick::VcEHMarkupPick(VcEHDB* table, short id, short kind) : VcEH(table, id, kind) {}

VcEHMarkupPick::VcEHMarkupPick() = default;

VcEHMarkupPick::~VcEHMarkupPick() {
    ReleaseCache();
    FreePickList();
}

short VcEHMarkupPick::OnLButtonDblClk(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

short VcEHMarkupPick::OnLButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    if (!GetGL())
        return 1;
    SelectPickObjects(dc, p, p);
    return 0;
}

short VcEHMarkupPick::OnLButtonUp(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

short VcEHMarkupPick::OnMouseMove(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return step == 1 ? 1 : 0;
}

short VcEHMarkupPick::OnRButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 1;
}

// Empties the old list before anything can fail, so after an early return no stale hits remain.
// The return value counts the raw hits, and pickList can hold fewer, because MakePickList drops
// records it cannot resolve.
int VcEHMarkupPick::SelectPickObjects(dvp::DvDC* dc, dvui::DvPoint a, dvui::DvPoint b) {
    if (!dc)
        return 0;
    FreePickList();
    VcModel* model = GetModel();
    VcGL* gl = GetGL();
    if (!model || !gl)
        return 0;
    // The draw thread uses the same VcGL, so it has to finish before this thread draws for
    // picking.
    gl->WaitUntilDrawThread();
    std::vector<unsigned> buffer(kPickWords);
    const int hits = model->DrawMarkupForPicking(gl, kPickWords, buffer.data(), VcPoint2D(a.x, a.y),
                                                 VcPoint2D(b.x, b.y));
    if (hits <= 0)
        return 0;
    MakePickList(hits, buffer.data(), buffer.size());
    return hits;
}

// Each hit is a run of words: the number of names, the nearest depth, the farthest depth, then the
// names themselves. With three names a record takes 3 + 3 = 6 words, so the next one starts at
// word 6, then 12. The names are the positions of file and layer in their lists, then the number
// given to GetSubEntity.
void VcEHMarkupPick::MakePickList(int count, const unsigned* buffer, size_t words) {
    VcModel* model = GetModel();
    if (!model || !model->markup || !buffer)
        return;
    size_t at = 0;
    for (int i = 0; i < count && at + 3 <= words; ++i) {
        const unsigned names = buffer[at];
        const unsigned* name = buffer + at + 3;
        const size_t next = at + 3 + names;
        // A record whose names would run past the buffer ends the walk, since nothing after it can
        // be located either.
        if (next > words)
            break;
        // Shorter records cannot name an entity. They are skipped, but their length still moves
        // the walk on.
        if (names >= 3) {
            auto* file = NthOf<VcMarkupFile>(model->markup->files, name[0]);
            auto* layer = file ? NthOf<VcMarkupLayer>(file->layers, name[1]) : nullptr;
            VcEntity* entity = layer ? layer->GetSubEntity(name[2]) : nullptr;
            if (entity)
                pickList.AddTail(
                    new VcPickMarkup{buffer[at + 1], buffer[at + 2], file, layer, entity});
        }
        at = next;
    }
}

// The preferred id counts only when several records compete, and its first match wins whatever its
// depth. Otherwise the smallest minDepth wins, and the strict comparison keeps the earlier record
// on a tie: depths 900, 400, 400 give the second record. Pass -1 for no preference.
VcPickMarkup* VcEHMarkupPick::GetOnePickObjFromList(int64_t preferredId) {
    curPick = nullptr;
    if (pickList.IsEmpty())
        return nullptr;
    if (pickList.GetSize() > 1 && preferredId >= 0)
        VgForEach<VcPickMarkup>(pickList, [&](VcPickMarkup* r) {
            if (!curPick && r->entity && r->entity->GetID() == preferredId)
                curPick = r;
        });
    if (!curPick)
        VgForEach<VcPickMarkup>(pickList, [&](VcPickMarkup* r) {
            if (!curPick || r->minDepth < curPick->minDepth)
                curPick = r;
        });
    return curPick;
}

VcPickMarkup* VcEHMarkupPick::SelectPickEntity(dvp::DvDC* dc, dvui::DvPoint a, dvui::DvPoint b,
                                               int64_t preferredId) {
    return SelectPickObjects(dc, a, b) > 0 ? GetOnePickObjFromList(preferredId) : nullptr;
}

// Searches just the current markup file, and passes over entities whose visible is 0, so a deleted
// markup is not found by its id. The layer is written to found on a match only; otherwise the
// caller's value stays.
VcEntity* VcEHMarkupPick::SelectPickEntityByID(uint32_t id, VcMarkupLayer** found) {
    VcMarkupFile* file = CurrentMarkupFile(GetModel(), false);
    if (!file)
        return nullptr;
    VcEntity* match = nullptr;
    VgForEach<VcMarkupLayer>(file->layers, [&](VcMarkupLayer* layer) {
        if (match)
            return;
        VgForEach<VcEntity>(layer->entList, [&](VcEntity* e) {
            if (!match && e->GetID() == id && e->visible != 0) {
                match = e;
                if (found)
                    *found = layer;
            }
        });
    });
    return match;
}

// Deletes the records, not the entities they point at. curPick refers to one of these records, so
// it is cleared with them.
short VcEHMarkupPick::FreePickList() {
    VgForEach<VcPickMarkup>(pickList, [](VcPickMarkup* r) { delete r; });
    pickList.RemoveAll();
    curPick = nullptr;
    return 0;
}

void VcEHMarkupPick::ReleaseCache() {
    if (!cacheDC_)
        return;
    // The cached bitmap is still selected into the memory context, so the old one goes back in
    // before the bitmap and then the context are deleted.
    cacheDC_->SelectBitmap(cacheOldBitmap_);
    dvp::DvDeleteObject(cacheBitmap_);
    delete cacheDC_;
    cacheDC_ = nullptr;
    cacheBitmap_ = nullptr;
    cacheOldBitmap_ = nullptr;
}

// Paints the cached picture and then the markup over it, so a changed current markup needs no new
// drawing of the model. The cache is rebuilt when the eye, origin, up vector, scale, window size,
// page or pass count differs, and on each call when there is no table or window.
short VcEHMarkupPick::DrawImageBuffer(dvp::DvDC* dc) {
    VcGL* gl = GetGL();
    VcModel* model = GetModel();
    if (!gl || !model || !dc)
        return 1;
    gl->WaitUntilDrawThread();
    const VcWindowControl& v = gl->view;
    const int W = v.WIDTH, H = v.HEIGHT;
    const bool regenerate = !db || !db->viewWnd || model->passCount != cachePasses_;
    if (cacheDC_ && (regenerate || v.EYE != cacheView_.EYE || v.ORG != cacheView_.ORG ||
                     v.UPVEC != cacheView_.UPVEC || v.SCALE != cacheView_.SCALE ||
                     v.WIDTH != cacheView_.WIDTH || v.HEIGHT != cacheView_.HEIGHT ||
                     model->curPage != cachePage_))
        ReleaseCache();
    if (!cacheDC_) {
        cacheDC_ = dvp::DvDC::CreateMemoryDC();
        cacheBitmap_ = new dvp::DvImage(W, H);
        cacheOldBitmap_ = cacheDC_->SelectBitmap(cacheBitmap_);
        // The model with the markup of the other files: the current file is
        // drawn over it each time.
        VcMarkupFile* current = model->markup ? model->markup->GetCurMarkupFile() : nullptr;
        const short shown = current ? current->shown : 0;
        // Hidden just for the cached drawing, otherwise the current file's markup would be baked
        // into the bitmap and an edited or deleted one would still show. The former value goes
        // back right after.
        if (current)
            current->shown = 0;
        dvp::DvDC* kept = gl->GetHDC();
        gl->SetHDC(cacheDC_);
        model->Draw(0);
        gl->SetHDC(kept);
        if (current)
            current->shown = shown;
        cacheView_ = gl->view;
        cachePage_ = model->curPage;
        // Read after the drawing, so the key holds the count as model->Draw left it.
        cachePasses_ = model->passCount;
    }
    auto paint = [&](dvp::DvDC* target) {
        target->BitBlt(0, 0, W, H, cacheDC_, 0, 0);
        if (model->markup) {
            VcFile* document = gl->curFile;
            gl->curFile = nullptr;
            DrawOnDC on(gl, target);
            model->markup->Draw(gl);
            gl->curFile = document;
        }
    };
    paint(dc);
    // What the window shows now is clean: a later refresh puts it back.
    if (dvp::DvDC* clean = db ? db->GetCleanDC() : nullptr)
        if (clean != dc)
            paint(clean);
    // The repaint has wiped any rubber outline, so there is none left to erase: 0 in this flag
    // means one is on the screen.
    redrawFlag = 1;
    return 0;
}

// The entity is hidden, not freed, so the undo list can still refer to it. Adding the undo entry
// is left to the caller, which lets DeleteEntity make a single entry for many markups.
void VcEHMarkupPick::HideMarkup(const VcPickMarkup& pick) {
    VcModel* model = GetModel();
    if (!pick.entity)
        return;
    if (pick.file) {
        pick.file->changed = 1;
        if (model && model->markup)
            model->markup->changed = 1;
    }
    if (CommandsOn()) {
        const std::string layer = pick.layer ? pick.layer->name : CommandLayerName(model);
        SendCommand(db, "MRK_UP DEL " + IdToken(pick.entity->GetID()) + " [" + layer + "] ");
    }
    pick.entity->visible = 0;
    if (db)
        db->markupListChanged = 1;
}

// ---- delete ---------------------------------------------------------------------

VcEHMarkupDelete::VcEHMarkupDelete(VcEHDB* table) : VcEHMarkupPick(table, VD_MRK_EH_DELETE, 0) {}

VcEHMarkupDelete::VcEHMarkupDelete() : VcEHMarkupPick(nullptr, VD_MRK_EH_DELETE, 0) {}

short VcEHMarkupDelete::OnLButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    if (!GetGL())
        return 1;
    step = 1;
    VcPickMarkup* pick = SelectPickEntity(dc, p, p, -1);
    if (!pick)
        return 1;
    // A copy of the record, independent of pickList, which is emptied further down.
    const VcPickMarkup hit = *pick;
    HideMarkup(hit);
    if (VcModel* model = GetModel(); model && model->undoList)
        model->undoList->AddUndoItem(hit.entity, 0);
    FreePickList();
    dvp::DvDC* window = db ? db->GetDC() : dc;
    DrawImageBuffer(window ? window : dc);
    if (db)
        db->ReleaseDC(window);
    return 0;
}

short VcEHMarkupDelete::OnRButtonUp(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

// ---- follow a hyperlink ---------------------------------------------------------

VcEHMarkupHyperGo::VcEHMarkupHyperGo(VcEHDB* table) : VcEHMarkupPick(table, VD_MRK_EH_HYPERGO, 0) {}

short VcEHMarkupHyperGo::OnMouseMove(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

short VcEHMarkupHyperGo::OnRButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

short VcEHMarkupHyperGo::OnLButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    if (!GetGL())
        return 1;
    step = 1;
    SelectPickObjects(dc, p, p);
    // Looks for the nearest hyperlink rather than the nearest markup, so a line at depth 100 does
    // not block a link at depth 300.
    VcPickMarkup* nearest = nullptr;
    VgForEach<VcPickMarkup>(pickList, [&](VcPickMarkup* r) {
        if (r->entity && r->entity->GetEntType() == VD_MRK_HYPERLINK &&
            (!nearest || r->minDepth < nearest->minDepth))
            nearest = r;
    });
    auto* link = nearest ? dynamic_cast<VcMarkupHyperLink*>(nearest->entity) : nullptr;
    if (link && db) {
        // A relative target is taken from the markup file's folder.
        std::string folder;
        VcString mrk;
        if (nearest->file && VgGetMarkupPath(nearest->file->document, &mrk) == 0 && mrk.GetString())
            folder = std::filesystem::path(mrk.GetString()).parent_path().string();
        VcString target(link->ResolvedTarget(folder).c_str());
        VcString parameters = link->parameters;
        // The folder, target and parameters are already in local copies here; nearest dangles once
        // the list is freed.
        FreePickList();
        db->OpenHyperLink(link->kind, &target, &parameters);
        return 0;
    }
    FreePickList();
    return 0;
}
