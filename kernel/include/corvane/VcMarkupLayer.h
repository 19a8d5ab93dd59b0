#pragma once
// One named layer of a markup file: its properties and the markup entities
// drawn on it. The layer owns its entities and deletes them through their
// virtual destructors; the markup library creates them.
//
// An entity belongs to a page through its view record (the page on which it
// was drawn); an entity without a view record counts as being on every page.
#include <cstdint>
#include <cstdio>

#include "corvane/VcEntity.h"
#include "corvane/VcList.h"
#include "corvane/VcMinMax.h"
#include "corvane/corvane_export.h"

class VcGL;

// Size of the name, user and date texts, terminator included.
inline constexpr int VD_MARKUP_TEXT_SIZE = 256;
// The colour of a new layer (pure red).
inline constexpr uint32_t VD_MARKUP_LAYER_COLOR = 255;

class CORVANE_EXPORT VcMarkupLayer {
public:
    // Name "Default"; the user is the settings block's user name when set,
    // else the logged-on user's name, else "None"; the date is today's (UTC)
    // as "year.month.day".
    VcMarkupLayer();
    // The same with that name and user (null ones take the defaults above);
    // texts are cut to fit.
    VcMarkupLayer(const char* name, const char* user);
    // Deletes the entities.
    ~VcMarkupLayer();
    VcMarkupLayer(const VcMarkupLayer&) = delete;
    VcMarkupLayer& operator=(const VcMarkupLayer&) = delete;

    // Appends the entity (the layer owns it from then on) and grows the box by
    // its box; 0, or 1 for null.
    short AddEntity(VcEntity* entity);
    // The first entity with that identifier whose visible flag is not 0, else
    // null.
    VcEntity* GetSubEntity(unsigned id);
    // The box of the visible entities on that page; 0.
    short SetMBox(unsigned page);
    // Copies the box out; 0, or 1 for null.
    short GetMBox(VcMinMax* box);
    // Each visible entity on the model's current page with the layer's pen
    // rule (below); 0.
    short Draw(VcGL* gl);
    // One entity with the layer's pen rule, the context switched to GDI for
    // the call; 0, or 1 for null.
    short DrawEntity(VcGL* gl, VcEntity* entity);
    // Each visible entity on the current page under its own identifier on
    // the name stack; 0.
    short DrawForPicking(VcGL* gl);
    // 1 when the layer holds the entity, else 0.
    short IsEntity(VcEntity* entity);
    // The layer block of the markup file: "LAYER_BEGIN", name, user, date,
    // colour, visible flag, colour-by-layer flag, the markup library's entity
    // records, "LAYER_END". Without the markup library the entity records
    // are left out. 0, or 1 for a null stream.
    short SaveMarkupLayer(FILE* stream);

    // The entity's pen (line type, width truncated, colour), or line type 0
    // in the layer colour when the layer draws by layer colour.
    void SettingPen(VcGL* gl, VcEntity* entity) const;
    // True when the entity is on that page (or has no view record).
    static bool IsOnPage(const VcEntity* entity, unsigned page);

    char name[VD_MARKUP_TEXT_SIZE] = {};
    char user[VD_MARKUP_TEXT_SIZE] = {};
    char date[VD_MARKUP_TEXT_SIZE] = {};
    short protectFlag = 0; // non-zero: GetCurrentLayer of the file skips it
    short visible = 1;     // only visible layers are drawn and picked
    uint32_t color = VD_MARKUP_LAYER_COLOR;
    short colorByLayer = 0; // 1: every entity in the layer colour, line type 0
    VcMinMax mbox;
    VcList entList; // of VcEntity*, owned

private:
    friend class VcMarkupFile;
    // The layer block with the record writer already bound (null: the
    // frame alone).
    short SaveLayerBlock(FILE* stream, short (*writer)(FILE*, VcMarkupLayer*));
};
