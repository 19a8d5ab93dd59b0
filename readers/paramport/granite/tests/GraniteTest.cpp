// The kit's feature types by name: the table's ends, the datum kinds the
// walk skips, and numbers the kit does not know.
#include <gtest/gtest.h>

#include "granite/Granite.h"

namespace {

TEST(Granite, FeatureTypesHaveTheirNames) {
    const std::pair<int, const char*> rows[] = {
        {0, "protrusion"},       {911, "hole"},       {923, "datum plane"},
        {926, "datum axis"},     {951, "none"},       {960, "none"},
        {1043, "ribbone cable"}, {1096, "IPM quilt"}, {910, "none"},
        {1097, "none"},          {-1, "none"},
    };
    for (const auto& [type, name] : rows)
        EXPECT_STREQ(granite::VgFeatureTypeName(type), name) << type;
}

} // namespace
