#include "worldscan/VcVRML.h"

#include "corvane/VcEntity.h"
#include "corvane/VcGL.h"
#include "corvane/VcPluginContract.h"

VcVRML::VcVRML() : VcFile(VD_DOC_VRML) {
    kindText = "VRML";
}

short VcVRML::Draw(VcGL* gl) {
    VcFile::Draw(gl);
    if (transparent == 1 || !gl || !entList)
        return 0;
    gl->InitTransparency();
    unsigned int* pos = entList->GetHeadPosition();
    while (pos) {
        if (gl->DrawAborted())
            break;
        auto* e = static_cast<VcEntity*>(entList->GetNext(pos));
        // The entity keeps its own colour: the pen carries it with the alpha.
        if (e->visible == 1 && e->transparent) {
            SettingPen(gl, e, e->opacity);
            e->DrawTransparency(gl);
        }
    }
    gl->EndTransparency();
    return 0;
}
