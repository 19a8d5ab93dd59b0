// The IGES record of the NURBS curve.
#include "knotform/VcNurbCv.h"

#include "KfIges.h"

uint32_t VcNurbCv::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                const char* status, uint32_t) {
    // A null status falls back to massform::kIgesStatus. 126 is the IGES type number of the
    // rational B-spline curve that WriteIges126 puts out.
    const massform::IgesEntry entry =
        massform::EntryOf(this, 126, "B-SCV", status ? status : massform::kIgesStatus);
    return knotform::detail::WriteIges126(dir, param, dirSeq, paramSeq, curve, entry);
}
