#pragma once
// The spline records of the file model: intcurves (and parameter-space
// curves), spline surfaces with their subtypes, and the subtype
// definitions that brace references point to.
#include <cstdint>
#include <string>

#include "SatCursor.h"
#include "satfile/SatModel.h"

namespace brepscan::detail {

// What the spline readers need of the load.
struct SatSplineContext {
    const SatText& text;
    int version;
    int recordCount;
    SatMessages& messages;
    std::string where; // "record 12 (spline-surface, line 30)"
};

// Reads the fields of an intcurve record, tokens [begin, end) from the
// field after the keyword. A definition text (`bare`) starts at its "{".
void ReadIntcurve(const SatSplineContext& cx, std::uint32_t begin, std::uint32_t end, bool bare,
                  SatIntcurve& curve);
void ReadSplineSurface(const SatSplineContext& cx, std::uint32_t begin, std::uint32_t end,
                       SatSplineSurface& surface);
// The surface block of an exact surface at the cursor ("full" passed over
// from version 500 on when `full` is set).
bool ReadSurfaceBlock(const SatSplineContext& cx, SatCursor& c, bool full,
                      SatSurfaceSpline& spline);
// The first spline section of tokens [begin, end) whose degree in v is not
// 0, read into the surface as a law surface; false when there is none.
bool ReadLawSection(const SatSplineContext& cx, std::uint32_t begin, std::uint32_t end,
                    SatSplineSurface& surface);

} // namespace brepscan::detail
