/*
 * Checks counted UTF-16 strings and the conversion between UTF-8 and UTF-16 in both directions,
 * with malformed input among the samples.
 */
#include "dvplatform/DvBStr.h"

#include <gtest/gtest.h>

namespace {

TEST(BStr, LengthPrefixedAndTerminated) {
    dvp::BSTR s = dvp::SysAllocStringLen(u"hello", 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(dvp::SysStringLen(s), 4u);
    EXPECT_EQ(std::u16string(s), u"hell");
    dvp::SysFreeString(s);
    dvp::BSTR z = dvp::SysAllocStringLen(nullptr, 3);
    EXPECT_EQ(z[0], 0);
    EXPECT_EQ(dvp::SysStringLen(z), 3u);
    dvp::SysFreeString(z);
    EXPECT_EQ(dvp::SysStringLen(nullptr), 0u);
}

TEST(BStr, MultiByteConversion) {
    const std::string text = "a\xC3\xA9\xED\x95\x9C\xF0\x9F\x98\x80"; // a, e acute, Hangul, emoji
    std::u16string wide = dvp::WideFromMultiByte(text);
    EXPECT_EQ(wide, u"a\u00e9\ud55c\U0001F600");
    EXPECT_EQ(dvp::MultiByteFromWide(wide), text);
    // 0xFF never occurs in UTF-8 and the final 0xC3 lacks its second byte: each becomes one
    // U+FFFD, while x and y survive.
    EXPECT_EQ(dvp::WideFromMultiByte("x\xFFy\xC3"), u"x\uFFFDy\uFFFD");
    EXPECT_EQ(dvp::WideFromMultiByte("\xC0\x80"), u"\uFFFD\uFFFD"); // overlong
}

} // namespace
