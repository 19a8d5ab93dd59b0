#pragma once
// The member of a trimming loop that holds one edge curve record: the face
// entities sample, box and move their loops through it. It stands where the
// NURBS curve entity of the surface library will, with the same two
// members a reader uses (a default constructor and the owned `curve`), so
// the loop builders do not change when that entity takes its place.
#include "curvanta/types.h"
#include "massform/VcCurve.h"

namespace brepscan::detail {

class SatLoopCurve : public VcCurve {
public:
    SatLoopCurve() = default;
    explicit SatLoopCurve(VK_CURVE* c) : curve(c) {}
    ~SatLoopCurve() override;
    SatLoopCurve(const SatLoopCurve&) = delete;
    SatLoopCurve& operator=(const SatLoopCurve&) = delete;

    // The polyline sampled within tol of the curve (a tolerance that is not
    // positive takes one from the size of the control polygon); 1 without a
    // curve or when the sampler fails (the old polyline stays).
    short MakeAproxPoly(double tol) override;
    // The box of the polyline, sampled first when there is none.
    short SetMBox() override;
    // The record, then the polyline sampled again at its tolerance.
    short Transform(VcTMat& m) override;

    VK_CURVE* curve = nullptr; // owned
};

} // namespace brepscan::detail
