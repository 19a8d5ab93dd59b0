/*
 * Builds ready-made linear, radial and angular dimensions with known geometry for tests to edit.
 * Each gets a text record and a copied style block instead of a table record, and then Own gives
 * it round local values, so expected sizes can be counted by hand. The dimensions point at the
 * text styles held by the fixture and therefore must not outlive it.
 */
#pragma once
// Dimensions of their own style (character cells 1 wide, 2 high, offset
// 0.5, decimals and unit as asked) for the text editing and update tests,
// with the dimension variables and the system's settings put back after.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnDimTextEdit.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"

namespace pntest {

inline PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// With cells 1 wide and 2 high, a text of n characters measures n by 2, which is where the widths
// expected in the tests come from.
class DimTextFixture : public testing::Test {
protected:
    void SetUp() override {
        tm.model.SetVersion("3.00");
        m_saved = *gpDimVar;
        m_step = gp->m_nDimInputStep;
        m_comma = gp->m_nDimComma;
    }
    void TearDown() override {
        *gpDimVar = m_saved;
        gp->m_nDimInputStep = m_step;
        gp->m_nDimComma = m_comma;
    }

    // Blocks are indexed from 0 while dimension kinds start at 200, so 201 reads block 1. The copy
    // keeps a test's changes out of the STANDARD record.
    PsDimStyleRecordData* Data(short kind) {
        return new PsDimStyleRecordData(
            *tm.model.DimStyleTable()->Style("STANDARD")->GetData(kind - 200));
    }
    // A text record with the value and a unit box at the origin.
    static PsDimText* Text(const std::string& value) {
        auto* t = new PsDimText;
        // The text record holds its own string made by GfPutString, so the argument may be a
        // temporary. Corner 0 is not set here and keeps its initial value.
        t->value = GfPutString(value.c_str());
        t->width = 1;
        t->height = 1;
        t->box[1] = P(1, 0);
        t->box[2] = P(1, 1);
        t->box[3] = P(0, 1);
        return t;
    }
    template <class T>
    T& Own(T& d, short unit, PnDbTextStyleTableRecord* font, short decimals = 1) {
        // Local values are switched on before the setters run, so the sizes set here belong to
        // this dimension. Without a font, the shx style is used.
        d.SetAllLocalFlag(1);
        d.SetDecimal(decimals);
        d.SetUnit(unit);
        d.SetScale(1.0);
        d.SetTextWidth(1.0);
        d.SetTextHeight(2.0);
        d.SetTextOffset(0.5);
        d.SetTextStyle(font ? font : &shx);
        return d;
    }
    // 201 from (0, 0) to (end) with its text at pick.
    std::unique_ptr<PnDbLinearDim> Linear(const std::string& value, short unit, short commas,
                                          short showUnit, PnGePoint end = P(30, 0),
                                          PnGePoint pick = P(15, 5), short horizontal = 0,
                                          short inner = 0, short option = 0) {
        auto d = std::make_unique<PnDbLinearDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text(value),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(201), commas, showUnit, horizontal,
            1, inner, 201, P(0, 0), end, pick, 30.0, option, PnGeVector(1, 0, 0));
        Own(*d, unit, nullptr);
        return d;
    }
    std::unique_ptr<PnDbDiameterDim> Diameter(short kind, const std::string& value, double r,
                                              PnGePoint pick,
                                              PnDbTextStyleTableRecord* font = nullptr) {
        // The last argument is the value shown: the diameter for kind 207 and the radius
        // otherwise, so r = 10 gives 20 or 10.
        auto d = std::make_unique<PnDbDiameterDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text(value),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(kind), 0, 0, 0, 1, 1, kind, 3,
            P(0, 0), r, 0.0, 360.0, pick, 1, 1, kind == 207 ? 2 * r : r);
        Own(*d, 0, font);
        return d;
    }
    // 45 degrees at the origin, the text at pick.
    std::unique_ptr<PnDbAngularDim> Angular(const std::string& value, PnGePoint pick,
                                            PnDbTextStyleTableRecord* font = nullptr,
                                            short horizontal = 0) {
        // One leg runs along x and the other through (1, 1) and (6, 6), which agrees with the 45
        // degrees passed.
        auto d = std::make_unique<PnDbAngularDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text(value),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(208), 0, 0, horizontal, 1, 1,
            P(0, 0), P(1, 0), P(6, 0), P(1, 1), P(6, 6), pick, 45.0, 3);
        Own(*d, 0, font);
        return d;
    }

    // The two styles differ in name and font only. The tests use tt where they expect the two-byte
    // signs and shx for the one-byte ones.
    PnDbTextStyleTableRecord shx{nullptr, "S", "", "txt.shx", 3, 1, 0, 0, 0, 0.5, 1, 0};
    PnDbTextStyleTableRecord tt{nullptr, "T", "", "DejaVu Sans", 3, 1, 0, 0, 0, 0.5, 1, 0};
    CellMeasured cells;
    TestModel tm;

private:
    PnDimVar m_saved;
    short m_step = 0;
    short m_comma = 0;
};

} // namespace pntest
