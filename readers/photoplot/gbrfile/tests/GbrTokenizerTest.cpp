// The statement parser: which pieces the interpreter gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gbrfile/GbrTokenizer.h"

using namespace photoplot::detail;

namespace {

struct Collect : GbrPieceHandler {
    void Piece(std::string_view p) override { pieces.emplace_back(p); }
    std::vector<std::string> pieces;
};

std::vector<std::string> Split(const std::string& text, size_t chunk = 80) {
    Collect c;
    GbrTokenizer t(c);
    for (size_t at = 0; at < text.size(); at += chunk)
        t.Feed(std::string_view(text).substr(at, chunk));
    return c.pieces;
}

struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> pieces;
};

class TokenizerCases : public testing::TestWithParam<Case> {};

TEST_P(TokenizerCases, Pieces) {
    const Case& c = GetParam();
    EXPECT_EQ(Split(c.text), c.pieces);
    // The same pieces whatever the size of the chunks read.
    EXPECT_EQ(Split(c.text, 1), c.pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Gerber, TokenizerCases,
    testing::Values(Case{"Statements", "G54D10*\r\nX100 Y200\tD01*\n", {"G54D10*", "X100Y200D01*"}},
                    // An ordinary block is one piece, "*" inside and all.
                    Case{"Block", "%FSLAX23Y23*MOIN*%X1*", {"%FSLAX23Y23*MOIN*%", "X1*"}},
                    // A macro block goes piece by piece, the closing "%" last.
                    Case{"Macro",
                         "%AMTHERMAL*\n7,0,0,1,0.5,0.1,0*\n%\n%ADD12THERMAL*%",
                         {"%AMTHERMAL*", "7,0,0,1,0.5,0.1,0*", "%", "%ADD12THERMAL*%"}},
                    Case{"LowerCaseMacro", "%amM*1,1,1*%", {"%amM*", "1,1,1*", "%"}},
                    // A statement without its "*" is not swallowed by the block after it.
                    Case{"LostStar", "G04 no star\n%MOIN*%", {"G04nostar", "%MOIN*%"}},
                    // Open at the end of the text: nothing.
                    Case{"OpenBlock", "X1*%FSLAX23Y23*", {"X1*"}},
                    Case{"OpenStatement", "X1*Y2", {"X1*"}}, Case{"Empty", "", {}}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(Tokenizer, LongStatementsAreKeptWhole) {
    // No fixed buffer: a statement of any length reaches the interpreter.
    std::string longComment = "G04" + std::string(5000, 'c') + "*";
    std::vector<std::string> pieces = Split(longComment + "X1*");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], longComment);
}

} // namespace
