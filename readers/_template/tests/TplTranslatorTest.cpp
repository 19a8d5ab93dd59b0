// The template reader's translator alone, on file models made by hand.
#include <gtest/gtest.h>

#include "TplTranslator.h"

namespace {

using namespace dvtemplate::detail;

TEST(TplTranslator, OneLineEntityPerSegment) {
    TplModel m;
    m.segments = {{0, 0, 10, 0}, {10, 0, 10, 5}};
    TplTranslation t = Translate(m);
    ASSERT_EQ(t.result, VdReadResult::Made);
    EXPECT_EQ(t.document->segments, 2);
    EXPECT_EQ(t.document->entList->GetSize(), 2);
    EXPECT_EQ(t.document->mbox.min.x, 0);
    EXPECT_EQ(t.document->mbox.max.x, 10);
    EXPECT_EQ(t.document->mbox.max.y, 5);
}

TEST(TplTranslator, NothingMadeOfAModelWithoutSegments) {
    TplModel m;
    m.problems = {"line 2: unknown record ARC"};
    TplTranslation t = Translate(m);
    EXPECT_EQ(t.result, VdReadResult::NothingMade);
    EXPECT_EQ(t.document, nullptr);
}

} // namespace
