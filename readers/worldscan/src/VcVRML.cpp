/*
 * Draws the document through its base class first and then, unless transparent is 1, draws its
 * visible transparent entities in a second pass.
 */
#include "worldscan/VcVRML.h"

#include "corvane/VcEntity.h"
#include "corvane/VcGL.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcListWalk.h"

VcVRML::VcVRML() : VcFile(VD_DOC_VRML) {
    kindText = "VRML";
}

short VcVRML::Draw(VcGL* gl) {
    VcFile::Draw(gl);
    if (transparent == 1 || !gl || !entList)
        return 0;
    gl->InitTransparency();
    // An aborted draw leaves just this walk, so EndTransparency still closes the pass opened
    // above.
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        if (gl->DrawAborted())
            return false;
        // The entity keeps its own colour: the pen carries it with the alpha.
        if (e->visible == 1 && e->transparent) {
            SettingPen(gl, e, e->opacity);
            e->DrawTransparency(gl);
        }
        return true;
    });
    gl->EndTransparency();
    return 0;
}
