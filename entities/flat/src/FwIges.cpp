#include "FwIges.h"

#include <cmath>
#include <cstring>

#include "corvane/VcEntity.h"
#include "corvane/VcTMat.h"
#include "corvane/VgIgesWriter.h"
#include "FwMath.h"

namespace flatwork::detail {

uint32_t WriteIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq, VcEntity* entity,
                   const IgesEntry& entry, const IgesParams& params) {
    const uint32_t d = dirSeq, p = paramSeq;
    const auto& lines = params.Lines();
    std::fprintf(dir, "%8d%8u%8d%8d%8d%8d%8u%8d%8.8sD%7u\n", entry.type, p, 0, VgGetEntType(entity),
                 0, 0, entry.matrix, 0, entry.status ? entry.status : "00000000", d);
    for (size_t i = 0; i < lines.size(); ++i)
        std::fprintf(param, "%-64s%8uP%7u\n", lines[i].c_str(), d, p + uint32_t(i));
    std::fprintf(dir, "%8d%8d%8d%8zu%8d%24s%8dD%7u\n", entry.type, 0, VgGetEntColor(entity),
                 lines.size(), entry.form, entry.label, 0, d + 1);
    dirSeq = d + 2;
    paramSeq = p + uint32_t(lines.size());
    return d;
}

uint32_t WriteIgesRotation(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                           double degrees, const VcPoint2D& centre) {
    const double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    const double tx = centre.x - c * centre.x + s * centre.y;
    const double ty = centre.y - s * centre.x - c * centre.y;
    // Row-vector convention: the IGES rows are the matrix's columns.
    VcTMat m;
    m.Set(c, s, 0.0, 0.0, -s, c, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, tx, ty, 0.0, 1.0);
    return VgIgesWriteTMat(dir, param, m, dirSeq, paramSeq);
}

} // namespace flatwork::detail
