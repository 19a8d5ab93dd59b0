#include <gtest/gtest.h>
#include "vrmlscene/VrmlScene.h"
TEST(Smoke, Builds) { EXPECT_TRUE(true); }
