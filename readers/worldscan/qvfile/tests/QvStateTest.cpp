#include <gtest/gtest.h>

#include "qvfile/QvState.h"

using qv::QvState;

// Popping a level takes exactly what was pushed deeper, on every stack.
TEST(State, PopDropsOnlyDeeperElements) {
    QvState s;
    s.push(QvState::Material, {0, nullptr});
    s.push();
    for (int k = 0; k < QvState::Count; ++k)
        s.push(QvState::Stack(k), {k, nullptr});
    s.push();
    s.push(QvState::Transformation, {11, nullptr});
    s.pop();
    EXPECT_EQ(s.stack(QvState::Transformation).size(), 1u);
    s.pop();
    for (int k = 0; k < QvState::Count; ++k)
        EXPECT_EQ(s.stack(QvState::Stack(k)).size(), k == QvState::Material ? 1u : 0u) << k;
    EXPECT_EQ(s.depth(), 0);
}
