/*
 * Maps the kind codes 201 to 215 to entity classes in two ways: one function makes an empty entity
 * for a code, the other builds filled ones from a model's STANDARD style. The seed writer stores a
 * filled entity's record behind a byte that holds the code less 200, and the fuzz target turns
 * that byte back into the code and reads the record into the empty entity. Both functions must
 * therefore agree on the class of a code, or a seed would be read by a class that did not write
 * it.
 */
#pragma once
// The dimension kinds that have entities of their own, for the fuzz target
// and its seed writer: an empty one of a kind code to read a record into,
// and one sample of each with every field set.
#include <memory>
#include <utility>
#include <vector>

#include "PnDimSamples.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnDimRadial.h"

namespace pntest {

// Null for a code without an entity of its own here.
inline std::unique_ptr<PnDbDimension> MakeKindDim(int kind) {
    // The fuzz target takes the code from the upper bits of its first byte: 45 is 11 * 4 + 1, so
    // it gives kind 211 in form 1. Code 200 can come up as well; it ends in the default, and the
    // fuzz target then reads into its plain sample dimension.
    switch (kind) {
    case 201:
    case 202:
    case 203:
    case 204:
        return std::make_unique<PnDbLinearDim>();
    case 205:
        return std::make_unique<PnDbCoLinearDim>();
    case 206:
    case 207: {
        auto d = std::make_unique<PnDbDiameterDim>();
        // One class serves both codes, so the empty object has to be told which of them it stands
        // for.
        d->SetDimType(static_cast<short>(kind));
        return d;
    }
    case 208:
        return std::make_unique<PnDbAngularDim>();
    case 209:
        return std::make_unique<PnDbArcLengthDim>();
    case 210:
        return std::make_unique<PnDbBigRadiusDim>();
    case 211:
        return std::make_unique<PnDbLabelDim>();
    case 212:
        return std::make_unique<PnDbNcDim>();
    case 213:
        return std::make_unique<PnDbXYTableDim>();
    case 214:
        return std::make_unique<PnDbChamferDim>();
    case 215:
        return std::make_unique<PnDbLeaderDim>();
    default:
        return nullptr;
    }
}

// Returns 13 samples in rising order of kind, each paired with its code. Codes 202 and 203 get
// none, as they share their class with 201 and 204.
inline std::vector<std::pair<int, std::unique_ptr<PnDbDimension>>> MakeKindSamples(PnDbModel& m) {
    // This acts on the caller's own model, not on a copy.
    m.SetVersion("3.00");
    // The model must hold this style, with data at index 1 and at 4 to 15, because the lambda
    // below dereferences both.
    PnDbDimStyleTableRecord* standard = m.DimStyleTable()->Style("STANDARD");
    const auto data = [&](int kind) {
        // Each call makes a new copy, so no two samples are handed the same data object and the
        // style keeps its own. Kind 205, for example, copies the data at index 5.
        return new PsDimStyleRecordData(*standard->GetData(static_cast<short>(kind - 200)));
    };
    std::vector<std::pair<int, std::unique_ptr<PnDbDimension>>> out;
    // A horizontal, a one-sided and a bent chain member.
    const struct {
        short kind;
        // Read for kind 205 only; the other rows carry 0.0 as filler.
        double bend;
    } linear[] = {{201, 0.0}, {204, 0.0}, {205, 2.5}};
    for (const auto& k : linear) {
        // Measured along the direction (1, 0, 0), a and b lie 31 - 1 = 30 apart, which is the
        // value 30.0 passed below.
        const PnGePoint a(1, 2, 0), b(31, 12, 0), at(12, 20, 0);
        if (k.kind == 205)
            out.emplace_back(k.kind, std::make_unique<PnDbCoLinearDim>(
                                         nullptr, 1, nullptr, 0.0, 1.0, nullptr, SampleDimText(),
                                         data(205), standard, 0, 0, 0, 1, 1, k.kind, a, b, at, 30.0,
                                         k.bend, 2, PnGeVector(1, 0, 0)));
        else
            out.emplace_back(k.kind, std::make_unique<PnDbLinearDim>(
                                         nullptr, 1, nullptr, 0.0, 1.0, nullptr, SampleDimText(),
                                         data(k.kind), standard, 0, 0, 0, 1, 1, k.kind, a, b, at,
                                         30.0, 2, PnGeVector(1, 0, 0)));
    }
    for (const short kind : {206, 207})
        out.emplace_back(kind, std::make_unique<PnDbDiameterDim>(
                                   nullptr, 1, nullptr, 0.0, 1.0, nullptr, SampleDimText(),
                                   static_cast<PnDbDimStyleTableRecord*>(nullptr), data(kind), 1, 0,
                                   0, 1, 1, kind, 2, PnGePoint(1, 2, 3), 7.5, 30.0, 200.0,
                                   PnGePoint(12, -4, 1), 1, 1, 15.0));
    // The first two points after the origin lie on the x axis and the next two on the diagonal
    // through (1, 1) and (6, 6), so seen in the plane the angle is the 45.0 given.
    out.emplace_back(208, std::make_unique<PnDbAngularDim>(
                              nullptr, 1, nullptr, 0.0, 1.0, nullptr, SampleDimText(),
                              static_cast<PnDbDimStyleTableRecord*>(nullptr), data(208), 0, 0, 0, 1,
                              1, PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), PnGePoint(9, 0, 0),
                              PnGePoint(1, 1, 0), PnGePoint(6, 6, 2), PnGePoint(8, 3, 0), 45.0, 2));
    // The value agrees with the arc: radius 10 over 110 - 20 = 90 degrees gives about 15.7.
    out.emplace_back(209,
                     std::make_unique<PnDbArcLengthDim>(
                         nullptr, 1, nullptr, 0.0, 1.0, nullptr, SampleDimText(),
                         static_cast<PnDbDimStyleTableRecord*>(nullptr), data(209), 0, 1, 1, 1, 1,
                         PnGePoint(5, 5, 1), 10.0, 20.0, 110.0, PnGePoint(14, 12, 0), 15.7));
    // A typed null in the record's place: these samples get their own style data but no style
    // record, unlike the linear ones.
    const auto none = static_cast<PnDbDimStyleTableRecord*>(nullptr);
    // The pick point lies 60 along the direction from the centre, inside the radius of 100, and
    // the value repeats that radius. The start point sits 8 off this line, and its z of 1 gives a
    // record with z something to carry.
    out.emplace_back(
        210, std::make_unique<PnDbBigRadiusDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr,
                                                SampleDimText(), none, data(210), 0, 0, 0, 1, 1,
                                                PnGePoint(0, 0, 0), 100.0, PnGePoint(20, 8, 1),
                                                PnGePoint(60, 0, 0), 100.0, PnGeVector(1, 0, 0)));
    out.emplace_back(
        211, std::make_unique<PnDbLabelDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, SampleDimText(),
                                            none, data(211), 0, 0, 0, 1, 1, 1, PnGePoint(0, 0, 0),
                                            PnGePoint(30, 10, 2), PnGePoint(12, 9, 0)));
    auto* nc = new _D_NC;
    nc->point = PnGePoint(10, 20, 1);
    nc->offset = PnGeVector(4, 4, 0);
    nc->xText = GfPutString("12345.6789");
    nc->yText = GfPutString("-20.25");
    // The widths allow one unit per character: 10 for the x text and 6 for the y text.
    nc->xWidth = 10.0;
    nc->yWidth = 6.0;
    nc->inTable = 1;
    out.emplace_back(212, std::make_unique<PnDbNcDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr,
                                                      SampleDimText(), none, data(212), 1, 1, 0, 0,
                                                      0, nc, nullptr));
    auto* origin = new _D_ORIGIN;
    // Filled before the constructor below gets the pointer, so the entity is not built from a
    // half-set record.
    origin->origin = PnGePoint(-3, 4, 2);
    origin->v1 = 7;
    origin->v4 = 2;
    out.emplace_back(213, std::make_unique<PnDbXYTableDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr,
                                                           SampleDimText(), none, data(213), 1, 1,
                                                           0, 0, 0, origin, nullptr));
    out.emplace_back(
        214, std::make_unique<PnDbChamferDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr,
                                              SampleDimText(), none, data(214), 0, 0, 0, 1, 1,
                                              PnGeLine(PnGePoint(0, 10, 0), PnGePoint(10, 0, 0)),
                                              PnGePoint(12, 12, 1), 7.0, 1));
    // The array reaches the constructor as a bare pointer, so its length has to be passed as a
    // number; another point here means a higher count there.
    const PnGePoint leader[] = {PnGePoint(0, 0, 0), PnGePoint(5, 5, 1), PnGePoint(12, 5, 0)};
    out.emplace_back(215, std::make_unique<PnDbLeaderDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr,
                                                          SampleDimText(), none, data(215), 0, 0, 0,
                                                          1, 1, 3, leader, 3));
    // Has to follow the last sample, since one appended after this loop would miss the flag.
    for (auto& [kind, d] : out)
        d->SetAllLocalFlag(1);
    return out;
}

} // namespace pntest
