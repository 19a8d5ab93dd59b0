// Ellipses, parabolas and hyperbolas.
#include "curvanta/analytic_makers.h"
#include "curvanta/record_exports.h"

#include "StepConvShared.h"
#include "StepConvert.h"
#include "StepLoad.h"
#include "StepPoints.h"

namespace partcourier::detail {

VK_CURVE* StepEllipseRecord(StepLoad& load, const p21::Instance* ellipse, const OptEnds& ends) {
    // The semi-axes are lengths of the file.
    const double s = load.StepLengthScale;
    const double a1 = StepTruncate7(ellipse->GetReal("semi_axis_1") * s);
    const double a2 = StepTruncate7(ellipse->GetReal("semi_axis_2") * s);
    const StepConicFrame f = StepTruncate7(StepReadConicPlacement(load, ellipse));
    if (ends)
        return bsp_makeEllipse2(Vk(f.C), a1, a2, Vk(ends->start), Vk(ends->end), Vk(f.X), Vk(f.Y));
    const VcPoint3D S(f.C.x + a1 * f.X.x, f.C.y + a1 * f.X.y, f.C.z + a1 * f.X.z);
    return bsp_makeEllipse2(Vk(f.C), a1, a2, Vk(S), Vk(S), Vk(f.X), Vk(f.Y));
}

VK_CURVE* StepParabolaRecord(StepLoad& load, const p21::Instance* parabola, const OptEnds& ends) {
    if (!ends) {
        load.Note(parabola, "a parabola needs the ends of its arc; it is left out");
        return nullptr;
    }
    const double fd = parabola->GetReal("focal_dist") * load.StepLengthScale;
    const StepConicFrame f = StepTruncate7(StepReadConicPlacement(load, parabola));
    return bsp_makeParabola(Vk(f.C), Vk(f.X), Vk(f.Y), fd, Vk(ends->start), Vk(ends->end));
}

VK_CURVE* StepHyperbolaRecord(StepLoad& load, const p21::Instance* hyperbola, const OptEnds& ends) {
    if (!ends) {
        load.Note(hyperbola, "a hyperbola needs the ends of its arc; it is left out");
        return nullptr;
    }
    const double s = load.StepLengthScale;
    const double a = hyperbola->GetReal("semi_axis") * s;
    const double b = hyperbola->GetReal("semi_imag_axis") * s;
    const StepConicFrame f = StepReadConicPlacement(load, hyperbola);
    return bsp_makeHyperbola(Vk(f.C), a, b, Vk(f.X), Vk(f.Y), Vk(ends->start), Vk(ends->end));
}

VK_CURVE* StepEllipseToNurbs(StepLoad& load, const p21::Instance* edge, const p21::Instance* curve,
                             short senseReversed, short orientationReversed, std::uint32_t) {
    const OptEnds ends = StepEdgeEnds(load, edge, senseReversed, true);
    return StepFinish(StepEllipseRecord(load, curve, ends), orientationReversed);
}

VK_CURVE* StepParabolaToNurbs(StepLoad& load, const p21::Instance* edge, const p21::Instance* curve,
                              short senseReversed, short orientationReversed, std::uint32_t) {
    const OptEnds ends = StepEdgeEnds(load, edge, senseReversed, true);
    return StepFinish(StepParabolaRecord(load, curve, ends), orientationReversed);
}

VK_CURVE* StepHyperbolaToNurbs(StepLoad& load, const p21::Instance* edge,
                               const p21::Instance* curve, short senseReversed,
                               short orientationReversed, std::uint32_t) {
    const OptEnds ends = StepEdgeEnds(load, edge, senseReversed, true);
    return StepFinish(StepHyperbolaRecord(load, curve, ends), orientationReversed);
}

} // namespace partcourier::detail
