// The IGES record of the power-basis curve: its segment as the B-spline
// curve of the same shape.
#include "knotform/VcPowerCv.h"

#include <vector>

#include "KfIges.h"
#include "curvanta/record_exports.h"
#include "curvanta/sampling.h"

uint32_t VcPowerCv::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                 const char* status, uint32_t) {
    if (!polynomial || !polynomial->coefs || polynomial->degree < 0)
        return 0;
    const int n = polynomial->degree;
    std::vector<double> x(n + 1), y(n + 1), z(n + 1);
    for (int k = 0; k <= n; ++k) {
        x[k] = polynomial->coefs[k].x;
        y[k] = polynomial->coefs[k].y;
        z[k] = polynomial->coefs[k].z;
    }
    VK_CURVE* cv =
        VK_NURB_Cvnpower2bsp(x.data(), y.data(), z.data(), n, polynomial->t0, polynomial->t1);
    if (!cv)
        return 0;
    const massform::IgesEntry entry =
        massform::EntryOf(this, 126, "P-SCV", status ? status : massform::kIgesStatus);
    const uint32_t written =
        knotform::detail::WriteIges126(dir, param, dirSeq, paramSeq, cv, entry);
    bsp_cvdel(cv);
    return written;
}
