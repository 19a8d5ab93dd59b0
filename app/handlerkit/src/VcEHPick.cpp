/*
 * Finds the entity or model point under the cursor by drawing the model in selection mode and
 * reading the hit records, then marks it on the window. SelectPickPoint builds on SelectPickEntity
 * and asks the entity found for the point. Mouse moves with hoverPick set go through both and
 * leave the result in pickPoints, with the marker's place in hoverX and hoverY. Those and
 * highlighted tell later calls whether a marker has to be wiped.
 */
#include "handlerkit/VcEHPick.h"

#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvEvent.h"

#include "corvane/VcListWalk.h"
#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"

#include "handlerkit/VcEHDB.h"

namespace {

// Selection buffer of one pick, in 32-bit words.
constexpr int kPickWords = 16384;
// Depths at or beyond this are never the nearest.
constexpr unsigned kFarthest = 0xEE6B27FFu;

// A pick needs the model to itself: a pass that is drawing is stopped for
// the pick and started again after it, rather than waited for.
class PassPause {
public:
    explicit PassPause(VcGL* gl) : gl_(gl) {
        // A zero timeout only polls: an event that is not signalled means a pass is still drawing.
        // Without a context nothing counts as running.
        running_ = gl_ && dvp::DvWaitForEvent(gl_->doneEvent, 0) != dvp::DV_WAIT_OBJECT_0;
        if (running_)
            gl_->KillDrawThread();
    }
    ~PassPause() {
        // Only a pass stopped here is started again; an idle view is not redrawn.
        if (running_ && gl_->model)
            gl_->model->Draw(1);
    }
    PassPause(const PassPause&) = delete;
    PassPause& operator=(const PassPause&) = delete;

private:
    VcGL* gl_;
    bool running_ = false;
};

VcFile* FileById(VcModel* model, unsigned id) {
    return VgFindIf<VcFile>(model->files, [id](VcFile* doc) { return doc && doc->id == id; });
}

// Polls the same event as PassPause but stops nothing; gl must not be null.
bool PassRunning(VcGL* gl) {
    return dvp::DvWaitForEvent(gl->doneEvent, 0) != dvp::DV_WAIT_OBJECT_0;
}

} // namespace

VcEHPick::VcEHPick(VcEHDB* table, int t, int kind)
    : VcEH(table, static_cast<short>(t), static_cast<short>(kind)) {}

VcEHPick::VcEHPick(VcEHDB* table) : VcEH(table, VD_EH_BASIC, VD_RUBBER_NONE) {}

VcEHPick::~VcEHPick() {
    delete pickEntity;
}

short VcEHPick::Activated(dvp::DvDC* dc) {
    hoverX = hoverY = -1;
    hoverFound = 0;
    highlighted = 0;
    return VcEH::Activated(dc);
}

short VcEHPick::Deactivated(dvp::DvDC* dc) {
    // Tested before the fields are reset, since they alone tell that a marker is on the screen.
    // Filled markers cannot be inverted away, so the clean picture is copied back.
    if ((highlighted || hoverX >= 0) && db)
        db->Refresh(0);
    hoverX = hoverY = -1;
    hoverFound = 0;
    highlighted = 0;
    return VcEH::Deactivated(dc);
}

short VcEHPick::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    return VcEH::OnLButtonDown(dc, flags, p);
}

short VcEHPick::OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    if (hoverPick) {
        VcPoint3D found[3];
        // Picks into a local array, so a failed pick leaves pickPoints as they were and only
        // hoverFound says they no longer count.
        hoverFound = SelectPickPoint(dc, p, found, 1) == 0 ? 1 : 0;
        if (hoverFound) {
            for (int i = 0; i < 3; ++i)
                pickPoints[i] = found[i];
            HighLightPoint(dc, &pickPoints[0], 1, 1, 1);
        } else if (hoverX >= 0) {
            if (db)
                db->Refresh(0);
            // With the position reset, further moves over empty space do not refresh again.
            hoverX = hoverY = -1;
        }
    }
    // Comes last, so the refresh above cannot wipe the newly drawn rubber band.
    return VcEH::OnMouseMove(dc, flags, p);
}

short VcEHPick::OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    hoverFound = 0;
    return VcEH::OnRButtonDown(dc, flags, p);
}

VcPickEntity* VcEHPick::SelectPickEntity(dvp::DvDC*, dvui::DvPoint pa, dvui::DvPoint pb) {
    // The previous record goes even if this pick finds nothing, so callers must not keep the
    // pointer across picks.
    delete pickEntity;
    pickEntity = nullptr;
    VcGL* gl = GetGL();
    VcModel* model = GetModel();
    if (!gl || !model)
        return nullptr;
    PassPause pause(gl);
    VcPoint2D a(pa.x, pa.y), b(pb.x, pb.y);
    std::vector<unsigned> buffer(kPickWords);
    const int hits = model->DrawForPicking(gl, kPickWords, buffer.data(), a, b);
    if (hits <= 0)
        return nullptr;

    // In a 2D drawing every hit lies at one depth: the entity nearest to the
    // point decides. In 3D the nearest hit in depth.
    const bool flat = model->Is2DFile() != 0;
    VcPoint3D at = gl->view.DC2GC(a);
    VcPoint2D q(at.x, at.y);
    // Scales the aperture into model units: an aperture of 5 with SCALE 2 and INITSCALE 10 gives
    // 1.
    double tol = gl->pickAperture * gl->view.SCALE / gl->view.INITSCALE;
    double bestDistance = 1e300;
    unsigned bestDepth = kFarthest;
    VcPickEntity best;
    bool chosenByDistance = false;
    const unsigned* record = buffer.data();
    for (int i = 0; i < hits; ++i) {
        // An OpenGL selection record is the name count, the nearest and farthest depth, then the
        // names. Four names make 7 words. The pointer moves on before any test, so a skipped
        // record does not upset the walk.
        const unsigned count = record[0];
        const unsigned depth = record[1];
        const unsigned* names = record + 3;
        record += 3 + count;
        if (count < 2)
            continue;
        VcFile* doc = FileById(model, names[0]);
        VcEntity* entity = doc ? doc->GetEntityFromID(names[1]) : nullptr;
        if (!entity)
            continue;
        VcEntity* sub = nullptr;
        // Names run from document to entity to innermost member: 3, 12, 40, 57 means document 3,
        // entity 12, and member 57 looked up in it.
        if (count >= 4 && names[count - 1] != names[1]) {
            sub = entity->GetSubEntity(names[count - 1]);
            if (sub == entity)
                sub = nullptr;
        }
        VcPickEntity candidate{names[0], names[1], doc, entity, sub};
        // The first entity to pass HitTest replaces any choice made by depth, and from then on
        // only a smaller distance wins. If A was chosen by depth and B then tests at 0.4, B takes
        // over, and C at 0.7 is dropped. When no entity passes, the depth choice stands.
        if (flat) {
            double distance = bestDistance;
            VcEntity* tested = sub ? sub : entity;
            if (tested->HitTest(0, tol, &q, nullptr, nullptr, &distance) == 0 &&
                distance < bestDistance) {
                bestDistance = distance;
                best = candidate;
                chosenByDistance = true;
                continue;
            }
        }
        if (!chosenByDistance && depth < bestDepth) {
            bestDepth = depth;
            best = candidate;
        }
    }
    // Hits alone are not enough: each record may have been skipped for too few names or an id that
    // no longer resolves.
    if (!best.entity)
        return nullptr;
    pickEntity = new VcPickEntity(best);
    return pickEntity;
}

short VcEHPick::SelectPickPoint(dvp::DvDC* dc, dvui::DvPoint p, VcPoint3D out[3], short mode) {
    VcGL* gl = GetGL();
    if (!gl || !out)
        return 1;
    PassPause pause(gl);
    VcPickEntity* pick = SelectPickEntity(dc, p, p);
    if (!pick)
        return 1;
    VcPoint2D device(p.x, p.y);
    // The member is asked first; if it has no point for this mode, the containing entity gets its
    // turn.
    if (pick->subEntity && pick->subEntity->Pick(gl, mode, &device, out) == 0)
        return 0;
    return pick->entity->Pick(gl, mode, &device, out) == 0 ? 0 : 1;
}

short VcEHPick::HighLight(dvp::DvDC* dc, VcEntity* entity) {
    VcGL* gl = GetGL();
    if (!gl || !dc || !entity || PassRunning(gl))
        return 1;
    // Only while no pass draws: the context's device is the pass's.
    dvp::DvDC* kept = gl->GetHDC();
    // The context borrows dc for this one drawing; the kept device is put back so that later
    // drawing does not land on the caller's.
    gl->SetHDC(dc);
    gl->HighLight(entity);
    gl->SetHDC(kept);
    highlighted = 1;
    return 0;
}

short VcEHPick::HighLightPoint(dvp::DvDC* dc, VcPoint3D* points, int count, short refresh,
                               short remember) {
    if (!dc || !points || count <= 0 || !GetGL())
        return 1;
    // Wiped once before the loop, so the markers of one call stay together.
    if (refresh && db)
        db->Refresh(0);
    for (int i = 0; i < count; ++i) {
        dvui::DvPoint d = ModelToDevice(points[i]);
        DrawVertexwithColor(dc, d, VcPoint3D(1.0, 1.0, 0.0));
        if (i == 0 && remember) {
            hoverX = d.x;
            hoverY = d.y;
        }
    }
    highlighted = 1;
    return 0;
}

short VcEHPick::DrawVertex(dvp::DvDC* dc, dvui::DvPoint& p, short size) {
    if (!dc)
        return 1;
    const int r = size > 0 ? size : markerRadius;
    // The extra 1 centres the square on the point: radius 5 at x 100 passes 95 and 106, which is
    // 11 pixels wide with the right edge excluded.
    dc->InvertRect(p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
    return 0;
}

short VcEHPick::DrawVertexwithColor(dvp::DvDC* dc, dvui::DvPoint& p, VcPoint3D rgb) {
    if (!dc)
        return 1;
    auto level = [](double v) {
        // Clamps, then rounds to the nearest level: 0.5 gives 128, -0.2 gives 0 and 1.5 gives 255.
        return static_cast<unsigned>(v <= 0.0 ? 0 : v >= 1.0 ? 255 : v * 255.0 + 0.5);
    };
    dvp::DvBrush* brush =
        dvp::DvCreateSolidBrush(dvp::DvRGB(level(rgb.x), level(rgb.y), level(rgb.z)));
    const int r = markerRadius;
    // Covers the picture instead of inverting it, so a second call does not remove the marker;
    // that takes a Refresh.
    dc->FillRect(p.x - r, p.y - r, p.x + r + 1, p.y + r + 1, brush);
    dvp::DvDeleteObject(brush);
    return 0;
}
