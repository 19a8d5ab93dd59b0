// Feeds any bytes to the section and record readers and walks everything
// they give: every entry, its parameters read as each kind, its matrix.
#include <cstddef>
#include <cstdint>
#include <string>

#include "igesfile/VcIgesSections.h"

using namespace neutralis::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VcIgesSections sections;
    if (sections.LoadBytes(std::string(reinterpret_cast<const char*>(data), size)) !=
        IgesStatus::Ok)
        return 0;
    volatile double sink = sections.UnitScale() + sections.Global().modelScale;
    VcIgesParams params;
    double m[16];
    for (int i = 0; i < sections.EntityCount(); ++i) {
        const VS_IGES_DE& e = sections.GetEntry(i);
        sink = sink + e.type + e.form + sections.EntityIndex(e.matrix);
        sections.EntityMatrix(i, m);
        sink = sink + m[12];
        if (!sections.GetParameters(i, params))
            continue;
        for (size_t k = 1; k < params.Count(); ++k) {
            VcIgesParamCursor c(params, k);
            switch (params.Kind(k)) {
            case IgesTokenKind::String:
                sink = sink + static_cast<double>(c.String().size());
                break;
            case IgesTokenKind::Integer:
                sink = sink + c.Pointer() + c.Count(2);
                break;
            default:
                sink = sink + c.Real() + c.Int();
                break;
            }
        }
    }
    sink = sink + static_cast<double>(sections.CountByType().size() + sections.Messages().size());
    return 0;
}
