#pragma once
// The feature control frame the sample records and the sample drawing
// hold: a box over both rows, two boxes beside it, one of them with a
// double-byte text.
#include <cstdint>

#include "pnstore/PnDbFCS.h"

namespace pntest {

inline PnDbFCS* SampleFrame(PnDbLayerTableRecord* layer, const PnGePoint& at, double angle) {
    FCS_BOX boxes[3];
    char texts[3][20] = {"A",
                         "\xB0\xA1"
                         "0.1",
                         "B"};
    // Entries the drawing's font table leaves unnamed, so that they read
    // back as they are.
    std::int16_t eng[3][20] = {};
    std::int16_t kor[3][20] = {};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 20; ++i) {
            eng[j][i] = static_cast<std::int16_t>(1 + (i + j) % 3);
            kor[j][i] = 1;
        }
    const std::int16_t cells[3][4] = {{0, 0, 2, 2}, {2, 1, 3, 1}, {2, 0, 2, 1}};
    for (int i = 0; i < 3; ++i) {
        boxes[i].col = cells[i][0];
        boxes[i].row = cells[i][1];
        boxes[i].colSpan = cells[i][2];
        boxes[i].rowSpan = cells[i][3];
    }
    const PnGePoint pts[4] = {at, at + PnGeVector(50, 0, 0), at + PnGeVector(50, 16, 0),
                              at + PnGeVector(0, 16, 0)};
    return new PnDbFCS(nullptr, 6, nullptr, 0.0, 1.0, layer, angle, 10.0, 8.0, 1, 3, 0, pts, boxes,
                       texts, eng, kor, 1);
}

} // namespace pntest
