/*
 * Fills a model with hand-built dimensions of codes 201 to 215. One macro supplies the leading
 * arguments that the constructors share and calls Block, which sets only the values that fit the
 * code and leaves the rest at their defaults. The coordinate table is created before its entries,
 * because each entry's constructor takes a pointer to it. An entry then goes into the table's
 * list, the origin's count and the model, so the three have to be kept in step. The order of
 * adding to the model is a separate choice, which lets a test put an entry ahead of its table.
 */
#pragma once
// A drawing's worth of dimensions, one of every kind (ordinate entries
// behind their coordinate table), each with a block of its own whose values
// the model file carries: for the model file tests and the fuzz seeds.
#include <cstdint>
#include <cstring>

#include "PnDimSamples.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnObList.h"

namespace mdltest {

inline PnGePoint DimPt(double x, double y) {
    return {x, y, 0.0};
}

// The value is used only when the flags differ from the sample's; with equal flags the sample text
// comes back unchanged, with its own value.
inline PsDimText* TextOf(const char* value, std::uint32_t flags) {
    PsDimText* t = pntest::SampleDimText();
    if (flags == t->flags)
        return t;
    // The old strings are released first, because the assignment below overwrites the pointer to
    // the value.
    GfFreeDimTextStrings(t);
    t->value = GfPutString(value);
    t->flags = flags;
    return t;
}

// The block of a kind: shared values, and those the kind's body carries
// set apart from the defaults the reader supplies for the others.
inline PsDimStyleRecordData* Block(std::int16_t code, PnDbTextStyleTableRecord* style) {
    PsDimAttributes a;
    a.DimColor = 3;
    a.ExColor = 3;
    a.Arrow = {2, 4, 1, 0, 2.5};
    // A leader's record stops after its arrows: its text values are those
    // of a new style.
    if (code != 215) {
        a.TextColor = 5;
        a.Decimal = 2;
        a.Unit = code == 213 ? 0 : 1;
        a.TextHeight = 3.5;
        a.TextWidth = 2.5;
        a.TextSlant = 10.0;
        a.TextStyle = style;
    }
    // A plain upper bound is enough, since the lowest code passed in is 201.
    const bool linear = code <= 205;
    const bool angular = code == 208 || code == 209;
    if (code != 211 && code != 213 && code != 215) {
        a.Scale = 1.5;
        a.TextOffset = 0.75;
    }
    if (linear || angular) {
        a.ExOffset = 0.7;
        a.ExExtension = 1.1;
    }
    if (linear) {
        a.ExtSlant = 15.0;
        a.Ext1 = 0;
    }
    // Codes 211, 212, 213 and 215 keep the default flag.
    if (code <= 210 || code == 214)
        a.LocFlag = 1;
    if (code == 211) {
        a.Radius = 6.0;
        a.Offset = 12.0;
    }
    auto* b = new PsDimStyleRecordData;
    // The block's own kind number is the code less 200, so 201 gives 1 and 215 gives 15.
    GfSetDimStyleRecordData(b, static_cast<short>(code - 200), a);
    return b;
}

// Expands to the leading constructor arguments, from the first null to the five zeros. Block runs
// at each use, so no two dimensions share a block. The name style is taken from the place of use
// and must exist there.
#define DV_TEST_DIM_HEAD(code, text)                                                               \
    nullptr, 3, nullptr, 0.35, 1.0, nullptr, (text),                                               \
        static_cast<PnDbDimStyleTableRecord*>(nullptr), Block((code), style), 0, 0, 0, 0, 0

// One dimension of every kind in list order, the ordinate entries behind
// their table (or the first ahead of it).
inline void AddEveryKind(PnDbModel& m, PnDbTextStyleTableRecord* style,
                         bool firstEntryAhead = false) {
    const auto full = [] { return pntest::SampleDimText(); };
    // The measured value fits the points: from (0,0) to (40,10) is the root of 1700, or 41.2311.
    // The direction (0.6, 0.8) has length 1.
    for (std::int16_t code = 201; code <= 204; ++code)
        m.AddEntity(new PnDbLinearDim(DV_TEST_DIM_HEAD(code, full()), code, DimPt(0, 0),
                                      DimPt(40, 10), DimPt(20, 25), 41.2311,
                                      static_cast<short>(code - 200), PnGeVector(0.6, 0.8, 0.0)));
    m.AddEntity(new PnDbCoLinearDim(DV_TEST_DIM_HEAD(205, full()), 205, DimPt(40, 10),
                                    DimPt(70, 10), DimPt(55, 30), 30.0, 0.0, 1,
                                    PnGeVector(1, 0, 0)));
    m.AddEntity(new PnDbDiameterDim(DV_TEST_DIM_HEAD(206, full()), 206, 2, DimPt(5, 5), 12.5, 30.0,
                                    120.0, DimPt(20, 20), 1, 0, 12.5));
    m.AddEntity(new PnDbDiameterDim(DV_TEST_DIM_HEAD(207, full()), 207, 3, DimPt(-5, 5), 8.0, 0.0,
                                    360.0, DimPt(-15, 12), 0, 1, 16.0));
    m.AddEntity(new PnDbAngularDim(DV_TEST_DIM_HEAD(208, full()), DimPt(0, 0), DimPt(1, 0),
                                   DimPt(20, 0), DimPt(0, 1), DimPt(0, 20), DimPt(10, 10), 90.0,
                                   2));
    // Radius 10 over the 60 degrees from 15 to 75 gives an arc length of 10.472.
    m.AddEntity(new PnDbArcLengthDim(DV_TEST_DIM_HEAD(209, full()), DimPt(3, 4), 10.0, 15.0, 75.0,
                                     DimPt(8, 16), 10.472));
    m.AddEntity(new PnDbBigRadiusDim(DV_TEST_DIM_HEAD(210, full()), DimPt(100, 100), 140.0,
                                     DimPt(10, 20), DimPt(30, 40), 140.0,
                                     PnGeVector(-0.6, -0.8, 0.0)));
    m.AddEntity(new PnDbLabelDim(DV_TEST_DIM_HEAD(211, TextOf("7", 0)), 1, DimPt(2, 3),
                                 DimPt(12, 13), DimPt(22, 13)));
    auto* origin = new _D_ORIGIN;
    // Writes three letters with no terminating null at the offset just past the size of v1, so it
    // depends on the struct's layout.
    std::memcpy(reinterpret_cast<char*>(origin) + sizeof origin->v1, "ORG", 3);
    origin->origin = DimPt(50, 60);
    auto* table =
        new PnDbXYTableDim(DV_TEST_DIM_HEAD(213, TextOf("ORG(0,0)", 0)), origin, new PnObList(10));
    if (!firstEntryAhead)
        m.AddEntity(table);
    // The second entry differs on purpose: it sits at (70,65) with offset (3,5), and its y text is
    // empty though its y width is 5.
    for (int i = 0; i < 2; ++i) {
        auto* nc = new _D_NC;
        nc->point = DimPt(60.0 + 10 * i, 70.0 - 5 * i);
        nc->offset = PnGeVector(3.0, 4.0 + i, 0.0);
        nc->xText = GfPutString(i ? "20" : "10");
        nc->yText = GfPutString(i ? "" : "10");
        nc->xWidth = 10.0 + 10 * i;
        nc->yWidth = 10.0 - 5 * i;
        nc->v1 = 0.75;
        nc->v2 = 1.5;
        nc->inTable = 1;
        auto* entry = new PnDbNcDim(DV_TEST_DIM_HEAD(212, TextOf(i ? "P2" : "P1", 0)), nc, table);
        table->NcList()->AddTail(entry);
        ++origin->count;
        m.AddEntity(entry);
        // The model then holds first entry, table, second entry, so a reader meets an entry whose
        // table has not come yet.
        if (firstEntryAhead && i == 0)
            m.AddEntity(table);
    }
    m.AddEntity(new PnDbChamferDim(DV_TEST_DIM_HEAD(214, full()),
                                   PnGeLine(DimPt(0, 5), DimPt(5, 0), kPeSegment), DimPt(10, 10),
                                   5.0, 1));
    const PnGePoint vertices[3] = {DimPt(0, 0), DimPt(5, 5), DimPt(9, 5)};
    m.AddEntity(new PnDbLeaderDim(DV_TEST_DIM_HEAD(215, nullptr), 3, vertices, 3));
}

#undef DV_TEST_DIM_HEAD

} // namespace mdltest
