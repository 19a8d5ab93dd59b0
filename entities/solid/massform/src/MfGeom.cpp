#include "MfGeom.h"

#include "corvane/VcGL.h"

namespace massform::detail {

short EmitProperty(VcGL* gl, VcString* text, VcString& built) {
    if (text)
        *text += built;
    else if (gl)
        gl->PrintOnOutPutWnd(built, 0, 0, 0, nullptr, nullptr);
    return 0;
}

} // namespace massform::detail
