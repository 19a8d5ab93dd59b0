// Value texts taken apart and put together again, the separator and unit
// switches, replaced value texts and their boxes, the edited parts of a
// composite text.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DimTextEditFixture.h"

namespace {

using pntest::P;

// Longer than 255 characters, so a short fixed buffer or an index of one byte would show up.
const std::string kLong(300, '7');

// A heap copy of exactly the text's bytes: a read past its end is seen by
// the sanitizer.
std::unique_ptr<char[]> Exact(const std::string& s) {
    auto b = std::make_unique<char[]>(s.size() + 1);
    std::memcpy(b.get(), s.c_str(), s.size() + 1);
    return b;
}

TEST(DimTextStrings, SeparatorsAndUnits) {
    const struct {
        std::string in, commas;
    } commas[] = {
        {"999", "999"},
        {"0.000", "0.000"},
        {"12,345", "12,345"},
        {"1234", "1,234"},
        {"-1234.5", "-1,234.5"},
        {"1234567.25", "1,234,567.25"},
        {"", ""},
        {"abc", "abc"},
        {"123456789012345678901234567890", "123,456,789,012,345,678,901,234,567,890"},
    };
    for (const auto& c : commas) {
        std::string s = c.in;
        GfInsertComma(s);
        EXPECT_EQ(s, c.commas) << c.in;
        GfRemoveComma(s);
        // Some inputs carry separators from the start, so the round trip is compared with the
        // input stripped of them and not with the input itself.
        std::string bare = c.in;
        GfRemoveComma(bare);
        EXPECT_EQ(s, bare) << c.in;
    }
    // Any length: no fixed buffer behind it.
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "1,";
    GfRemoveComma(many);
    EXPECT_EQ(many, std::string(200, '1'));

    // Adding does not look for a unit that is already there, so 5cm becomes 5cmcm; callers must
    // know whether one is shown. Removing cuts only a matching ending, so 1.5ft with unit 2 stays
    // whole. Units 0 and 9 have no suffix.
    const struct {
        std::string in;
        short unit;
        std::string added, removed;
    } units[] = {
        {"12", 4, "12m", "12"}, // no "m" at the end: no digit is eaten
        {"5cm", 2, "5cmcm", "5"}, {"3\"", 1, "3\"\"", "3"}, {"7", 2, "7cm", "7"},
        {"8mi", 7, "8mimi", "8"}, {"9", 9, "9", "9"},       {"9", 0, "9", "9"},
        {"", 5, "km", ""},        {"m", 4, "mm", ""},       {"1.5ft", 2, "1.5ftcm", "1.5ft"},
    };
    for (const auto& c : units) {
        std::string a = c.in, r = c.in;
        GfInsertUnit(a, c.unit);
        GfRemoveUnit(r, c.unit);
        EXPECT_EQ(a, c.added) << c.in << " unit " << c.unit;
        EXPECT_EQ(r, c.removed) << c.in << " unit " << c.unit;
    }
}

TEST(DimTextStrings, WordsAndLines) {
    // The function skips leading separators, copies the word and steps over one separator behind
    // it. In "  ab cd" the word takes indexes 2 and 3 and the space is 4, so the next start is 5.
    // With "\r\n" just the "\r" is stepped over; the "\n" is skipped by the following call.
    const struct {
        std::string text;
        short start;
        std::string word;
        short next;
    } words[] = {
        {"abc", 0, "abc", 3}, // no separator after the word
        {"  ab cd", 0, "ab", 5}, {"  ab cd", 5, "cd", 7}, {"x\r\ny\n", 0, "x", 2},
        {"x\r\ny\n", 2, "y", 5}, {"", 0, "", 0},          {"   ", 0, "", 3},
        {"ab", 40, "", 2}, // a start past the end stops at it
        {kLong, 0, kLong, 300},
    };
    for (const auto& c : words) {
        const auto text = Exact(c.text);
        // The old content shows that the word is replaced even when no word is found.
        std::string word = "old";
        EXPECT_EQ(GfNextString(c.start, text.get(), word), c.next) << c.text;
        EXPECT_EQ(word, c.word) << c.text;
    }

    // The separator in the input is the two characters backslash and n. The text before the first
    // pair goes to the second argument; the rest is returned with its remaining pairs turned into
    // real line breaks.
    const struct {
        std::string text, first, rest;
    } lines[] = {
        {"A\\nB\\nC", "A", "B\nC"}, {"ABC", "ABC", ""},       {"A\\n", "A", ""},
        {"\\nB", "", "B"},          {"A\\n\\nC", "A", "\nC"}, {"", "", ""},
    };
    for (const auto& c : lines) {
        std::string first = "old";
        EXPECT_EQ(GfConvertCharToNewLine(c.text, first), c.rest) << c.text;
        EXPECT_EQ(first, c.first) << c.text;
    }

    std::vector<short> at;
    // The list starts with 0, and each later entry counts from just past the previous match. The
    // dashes are at 2 and 5; after the first one counting restarts at 3, so the second entry is 5
    // - 3 = 2.
    EXPECT_EQ(GfFindNumPosStrStr("ab-cd-ef", "-", at), 2);
    EXPECT_EQ(at, (std::vector<short>{0, 2, 2}));
    // An empty search text finds nothing, and the list is reset to its leading 0 instead of
    // keeping the earlier entries.
    EXPECT_EQ(GfFindNumPosStrStr("abc", "", at), 0);
    EXPECT_EQ(at, (std::vector<short>{0}));
}

class DimTextEdit : public pntest::DimTextFixture {};

// GetDimText strips the sign and the unit from the stored value, and PutDimText adds them again
// from the dimension's kind, unit and font. For R5cm the bare text is 5. Separators stay in the
// bare text.
TEST_F(DimTextEdit, BareNumbersAndBack) {
    const std::string db = "\xA9\xAA", deg = "\xA1\xC6";
    // The answer column is 0 for kinds 211 and 215, whose texts pass through both calls unchanged.
    const struct {
        short kind, unit, units;
        bool doubleByte;
        std::string stored;
        int answer;
        std::string bare, put;
    } cases[] = {
        {201, 2, 1, false, "1,234.5cm", 1, "1,234.5", "1,234.5cm"},
        {201, 4, 1, false, "12", 1, "12", "12m"}, // the suffix is missing: keep the digits
        {203, 0, 0, false, "12.5", 1, "12.5", "12.5"},
        {209, 6, 1, false, "3.1ft", 1, "3.1", "3.1ft"},
        {206, 2, 1, false, "R5cm", 1, "5", "R5cm"},
        {206, 0, 0, true, "R5", 1, "5", "R5"},
        {207, 0, 0, true, db + "20", 1, "20", db + "20"},
        {207, 0, 0, false, "\\20", 1, "20", "\\20"},
        {207, 0, 0, false, "20", 1, "20", "\\20"}, // no sign in front: nothing cut
        {214, 0, 0, false, "C3", 1, "3", "C3"},
        {210, 5, 1, false, "R2.5km", 1, "2.5", "R2.5km"},
        {208, 0, 0, false, "45^", 1, "45", "45^"},
        {208, 0, 0, true, "45" + deg, 1, "45", "45" + deg},
        {208, 0, 0, true, "45", 1, "45", "45" + deg},
        {201, 0, 0, false, "", 1, "", ""},
        {211, 0, 0, false, "A1", 0, "A1", "A1"},
        {215, 0, 0, false, "note", 0, "note", "note"},
    };
    for (const auto& c : cases) {
        // Kinds above 210 borrow the style block of a linear dimension here; the kind the
        // dimension reports is set separately below.
        pntest::SampleDim d(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text(c.stored),
                            static_cast<PnDbDimStyleTableRecord*>(nullptr),
                            Data(c.kind <= 210 ? c.kind : 201), 0, c.units, 0, 1, 1);
        d.kind = c.kind;
        // The font decides which form of the sign is recognised and written, so it has to be in
        // place before the text is read.
        Own(d, c.unit, c.doubleByte ? &tt : &shx);
        std::string text = "old";
        EXPECT_EQ(d.GetDimText(text), c.answer) << c.stored;
        EXPECT_EQ(text, c.bare) << c.stored;
        // The text just read is put back. A stored 20 of kind 207 therefore returns with a sign it
        // did not have, so the pair of calls normalises the text and need not reproduce it.
        d.PutDimText(text);
        EXPECT_EQ(text, c.put) << c.stored;
    }
    // Without a text record, or without a dimension, the answer is 0 and the caller's string is
    // left alone.
    pntest::SampleDim none;
    std::string kept = "kept";
    EXPECT_EQ(none.GetDimText(kept), 0);
    EXPECT_EQ(GfGetDimText(&none, kept), 0);
    EXPECT_EQ(GfGetDimText(nullptr, kept), 0);
    EXPECT_EQ(kept, "kept");
}

TEST_F(DimTextEdit, SwitchingSeparatorsAndUnits) {
    auto d = Linear("1,234.5cm", 2, 1, 1);
    // Each switch changes the stored text and its flag together. Repeating a switch must have no
    // effect; a second unit call that ignored the flag would append the suffix again, giving
    // 1,234.5cmcm.
    d->UpdateWithComma(0);
    EXPECT_STREQ(d->Text()->value, "1234.5cm");
    EXPECT_FALSE(d->LocalFlags() & PnDbDimension::kCommas);
    d->UpdateWithComma(0);
    EXPECT_STREQ(d->Text()->value, "1234.5cm");
    d->UpdateWithComma(1);
    EXPECT_STREQ(d->Text()->value, "1,234.5cm");
    EXPECT_TRUE(d->LocalFlags() & PnDbDimension::kCommas);
    d->UpdateWithUnit(1); // already shown
    EXPECT_STREQ(d->Text()->value, "1,234.5cm");
    d->UpdateWithUnit(0);
    EXPECT_STREQ(d->Text()->value, "1,234.5");
    EXPECT_FALSE(d->LocalFlags() & PnDbDimension::kShowUnit);
    d->UpdateWithUnit(1);
    EXPECT_STREQ(d->Text()->value, "1,234.5cm");
    // The box follows the text: 9 cells of 1.
    EXPECT_NEAR(d->Text()->width, 9.0, 1e-9);

    // The radius sign in front must not stop the digits from being grouped.
    auto r = Diameter(206, "R1234.5", 10, P(12, 3));
    r->UpdateWithComma(1);
    EXPECT_STREQ(r->Text()->value, "R1,234.5");

    // Without a text record the unit switch still keeps its flag.
    pntest::SampleDim bare;
    bare.UpdateWithUnit(1);
    EXPECT_TRUE(bare.LocalFlags() & PnDbDimension::kShowUnit);
    // Unlike the unit switch, the separator switch does not record its flag when there is no text.
    bare.UpdateWithComma(1);
    EXPECT_FALSE(bare.LocalFlags() & PnDbDimension::kCommas);
}

// The box of a w by h text for LocFlag 0 and 1 as the placement lays it
// at the anchor.
void ExpectPlaced(const PnDbDimension& d, PnGePoint at, short h, short r, short i,
                  const std::string& what) {
    // The expected box is computed about the origin with the text's current angle and size and
    // then moved to the anchor. Since it uses the placement function itself, this checks which
    // anchor and flags the caller chose, not the shape of the box.
    const PsDimText& t = *d.Text();
    PnGePoint box[4];
    GfFindTextBoxPoints(t.angle, t.width, t.height, box, d.LocFlag(), d.TextOffset(), h, r, i);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(t.box[k].x, box[k].x + at.x, 1e-9) << what << " corner " << k;
        EXPECT_NEAR(t.box[k].y, box[k].y + at.y, 1e-9) << what << " corner " << k;
    }
}

TEST_F(DimTextEdit, ChangedTextsPlaceTheirBoxes) {
    PnGePoint tilted[4];
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    const PnGePoint centre = P(20, 10);
    // A box 4 wide and 2 high, turned by 30 degrees about (20, 10). No placement from the pick
    // points would land there by chance, so it is clear whether a box was kept or laid anew.
    for (int k = 0; k < 4; ++k) {
        const double x = (k == 1 || k == 2) ? 2 : -2, y = k >= 2 ? 1 : -1;
        tilted[k] = P(centre.x + x * c - y * s, centre.y + x * s + y * c);
    }
    // LocFlag decides what happens to the box: 0 and 1 place it again from the pick point, 2 and 3
    // resize it about its old centre, and 4 and 5 leave the corners alone. Each round builds new
    // dimensions, because the calls edit them in place.
    for (short loc = 0; loc <= 5; ++loc) {
        const std::string what = "LocFlag " + std::to_string(loc);
        auto linear = Linear("30", 0, 0, 0, P(30, 0), P(15, 5));
        auto dia = Diameter(207, "\\20", 10, P(12, 3));
        auto angle = Angular("45^", P(9, 4), nullptr, 1);
        for (PnDbDimension* d :
             {static_cast<PnDbDimension*>(linear.get()), static_cast<PnDbDimension*>(dia.get()),
              static_cast<PnDbDimension*>(angle.get())}) {
            d->SetLocFlag(loc);
            std::copy(tilted, tilted + 4, d->Text()->box);
            d->Text()->angle = 30;
            // The -1 makes sure that the width checked below was measured anew.
            d->Text()->valueWidth = -1;
        }
        ASSERT_EQ(GfChangeDimText(linear.get(), "12345.6789"), 1);
        ASSERT_EQ(GfChangeDimText(dia.get(), "\\25"), 1);
        ASSERT_EQ(GfChangeDimText(angle.get(), "60^"), 1);
        // The widths are character counts: 12345.6789 has 10, and the sign plus 25 has 3. Only the
        // angular dimension passes its own side flags to the placement; the other two use zeros.
        const struct {
            PnDbDimension* d;
            double w;
            PnGePoint pick;
            bool placedFlags;
        } rows[] = {{linear.get(), 10, P(15, 5), false},
                    {dia.get(), 3, P(12, 3), false},
                    {angle.get(), 3, P(9, 4), true}};
        for (const auto& row : rows) {
            const PsDimText& t = *row.d->Text();
            const std::string kind = what + " kind " + std::to_string(row.d->DimEntType());
            // The measured size is updated for every LocFlag, even where the corners stay as they
            // were.
            EXPECT_NEAR(t.width, row.w, 1e-9) << kind;
            EXPECT_NEAR(t.height, 2, 1e-9) << kind;
            EXPECT_NEAR(t.valueWidth, row.w, 1e-9) << kind;
            EXPECT_EQ(t.position.x, t.box[0].x) << kind;
            EXPECT_EQ(t.position.y, t.box[0].y) << kind;
            if (loc == 2 || loc == 3) {
                // Centre and direction kept, the new size about them.
                EXPECT_NEAR((t.box[0].x + t.box[2].x) / 2, centre.x, 1e-9) << kind;
                EXPECT_NEAR((t.box[0].y + t.box[2].y) / 2, centre.y, 1e-9) << kind;
                // The edges keep the 30 degree direction: a width of 10 gives (8.66, 5) along the
                // text, and the height of 2 gives (-1, 1.73) across it.
                EXPECT_NEAR(t.box[1].x - t.box[0].x, row.w * c, 1e-9) << kind;
                EXPECT_NEAR(t.box[1].y - t.box[0].y, row.w * s, 1e-9) << kind;
                EXPECT_NEAR(t.box[3].x - t.box[0].x, -2 * s, 1e-9) << kind;
                EXPECT_NEAR(t.box[3].y - t.box[0].y, 2 * c, 1e-9) << kind;
            } else if (loc > 3) {
                // Exact equality is meant here, since kept corners are not computed again.
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ(t.box[k].x, tilted[k].x) << kind;
                    EXPECT_EQ(t.box[k].y, tilted[k].y) << kind;
                }
            } else {
                const PnDbDimension& d = *row.d;
                ExpectPlaced(d, row.pick, row.placedFlags ? d.DimTextHorizontal() : 0,
                             row.placedFlags ? d.DimTextRightSide() : 0,
                             row.placedFlags ? d.DimTextInnerSide() : 0, kind);
            }
        }
        EXPECT_STREQ(linear->Text()->value, "12345.6789");
    }
}

TEST_F(DimTextEdit, ChangedTextEdgeRules) {
    // Horizontal inner text of a sloped line sits below the pick point.
    auto sloped = Linear("30", 0, 0, 0, P(30, 10), P(15, 5), 1, 1, 0);
    sloped->SetLocFlag(0);
    ASSERT_EQ(GfChangeDimText(sloped.get(), "31.6"), 1);
    // The anchor drops by the text offset of 0.5 and half the text height of 2, so y goes from 5
    // to 3.5.
    ExpectPlaced(*sloped, P(15, 5 - 0.5 - 1), 0, 0, 0, "sloped");
    // Option 2 keeps it at the pick point.
    auto kept = Linear("30", 0, 0, 0, P(30, 10), P(15, 5), 1, 1, 2);
    kept->SetLocFlag(0);
    ASSERT_EQ(GfChangeDimText(kept.get(), "31.6"), 1);
    ExpectPlaced(*kept, P(15, 5), 0, 0, 0, "option 2");

    // Limits are built again from the new value.
    auto lim = Linear("30", 0, 0, 0);
    PsDimText& t = *lim->Text();
    // Flags 12 mark a text shown as two limits. The deviations are kept as numbers, so the new
    // value 20 gives 20 + 0.1 and 20 - 0.2, and the old limit strings are replaced.
    t.flags = 12;
    t.upperValue = 0.1;
    t.lowerValue = -0.2;
    t.upper = GfPutString("30.1");
    t.lower = GfPutString("29.8");
    ASSERT_EQ(GfChangeDimText(lim.get(), "20"), 1);
    EXPECT_STREQ(t.upper, "20.1");
    EXPECT_STREQ(t.lower, "19.8");
    EXPECT_EQ(t.modify, 0);

    // These kinds refuse a replaced value, and the old text must survive the refusal.
    for (int kind : {211, 215}) {
        pntest::SampleDim d(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("A"),
                            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(201), 0, 0, 0, 1,
                            1);
        d.kind = kind;
        EXPECT_EQ(GfChangeDimText(&d, "B"), 0) << kind;
        EXPECT_STREQ(d.Text()->value, "A") << kind;
    }
    pntest::SampleDim none;
    EXPECT_EQ(GfChangeDimText(&none, "B"), 0);
    EXPECT_EQ(GfChangeDimText(nullptr, "B"), 0);
    // Nothing is returned here to check; the call just has to cope with a dimension that has no
    // text record.
    GfChangeDimText1(&none, "B");
}

TEST_F(DimTextEdit, EditedParts) {
    auto d = Linear("30", 0, 0, 0);
    d->SetLocFlag(0);
    // The arguments are the tolerance mode, prefix, value, upper part, lower part and suffix. In
    // mode 0 the upper part alone gives a symmetric tolerance, flagged with 4, and no lower string
    // is stored.
    d->UpdateDimText(0, "", "30", "0.05", "", "");
    PsDimText& t = *d->Text();
    EXPECT_EQ(t.modify, 0); // value unchanged
    EXPECT_EQ(t.flags, 4u);
    EXPECT_DOUBLE_EQ(t.upperValue, 0.05);
    EXPECT_STREQ(t.upper, "`0.05");
    EXPECT_EQ(t.lower, nullptr);
    EXPECT_NEAR(t.height, 2, 1e-9);
    ExpectPlaced(*d, P(15, 5), 0, 0, 0, "symmetric");

    // The same edit with the other font shows that the tolerance sign follows the text style.
    d->SetTextStyle(&tt);
    d->UpdateDimText(0, "", "30", "0.05", "", "");
    EXPECT_STREQ(t.upper, "\xA1\xBE"
                          "0.05");

    // Long parts are kept whole.
    const std::string longPrefix(40, 'P'), longSuffix(45, 'S');
    d->SetLocFlag(5);
    const PnGePoint corner = t.box[2];
    // Mode 2 turns the deviations into limits: 31 + 0.1 and 31 - 0.2. The flags are 12 for limits
    // plus 3 for prefix and suffix, 15 together, and modify becomes 1 because the value changed
    // from 30.
    d->UpdateDimText(2, longPrefix, "31", "+0.1", "-0.2", longSuffix);
    EXPECT_EQ(t.modify, 1);
    EXPECT_EQ(t.flags, 15u);
    EXPECT_STREQ(t.value, "31");
    EXPECT_STREQ(t.upper, "31.1");
    EXPECT_STREQ(t.lower, "30.8");
    EXPECT_EQ(t.toleranceWidth, 0.0);
    EXPECT_STREQ(t.prefix, longPrefix.c_str());
    EXPECT_STREQ(t.suffix, longSuffix.c_str());
    EXPECT_NEAR(t.prefixWidth, 40, 1e-9);
    EXPECT_EQ(t.box[2].x, corner.x); // LocFlag 5: the box stays
    EXPECT_EQ(t.position.x, t.box[0].x);

    // Mode 1 keeps both deviations as typed and is flagged with 8. Empty parts clear the strings
    // left by the previous edit, so nothing of the long prefix or suffix remains.
    d->UpdateDimText(1, "", "31", "+0.1", "-0.2", "");
    EXPECT_EQ(t.flags, 8u);
    EXPECT_STREQ(t.upper, "+0.1");
    EXPECT_STREQ(t.lower, "-0.2");
    EXPECT_DOUBLE_EQ(t.lowerValue, -0.2);
    EXPECT_EQ(t.prefix, nullptr);
    EXPECT_EQ(t.suffix, nullptr);

    // No tolerance parts: flags 0 to 3 whatever the mode.
    d->UpdateDimText(2, "x", "31", "", "", "y");
    EXPECT_EQ(t.flags, 3u);
    EXPECT_EQ(t.upper, nullptr);
    // An empty value is stored as a null pointer, not as an empty string, so readers of the record
    // have to allow for that.
    d->UpdateDimText(2, "", "", "", "", "");
    EXPECT_EQ(t.flags, 0u);
    EXPECT_EQ(t.value, nullptr);

    // A changed label text stays in the label's circle; its other parts
    // are not touched.
    pntest::SampleDim label(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("A1"),
                            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(211), 0, 0, 0, 1,
                            1);
    label.kind = 211;
    Own(label, 0, nullptr);
    const double r = label.Radius();
    PsDimText& lt = *label.Text();
    // The box is the square around the label's circle, centred at (10, 10) with the radius from
    // its style.
    for (int k = 0; k < 4; ++k)
        lt.box[k] = P(k == 1 || k == 2 ? 10 + r : 10 - r, k >= 2 ? 10 + r : 10 - r);
    lt.prefix = GfPutString("old");
    // GfChangeDimText refuses this kind, but the edit goes through here for the value alone. B12
    // measures 3 by 2, so centring it on (10, 10) puts the position at (8.5, 9) while the square
    // keeps its corners.
    label.UpdateDimText(0, "p", "B12", "0.1", "", "");
    EXPECT_EQ(lt.modify, 1);
    EXPECT_STREQ(lt.value, "B12");
    EXPECT_STREQ(lt.prefix, "old");
    EXPECT_EQ(lt.upper, nullptr);
    EXPECT_NEAR(lt.width, 3, 1e-9);
    EXPECT_NEAR(lt.height, 2, 1e-9);
    EXPECT_NEAR(lt.position.x, 8.5, 1e-9);
    EXPECT_NEAR(lt.position.y, 9, 1e-9);
    EXPECT_NEAR(lt.box[2].x, 10 + r, 1e-9);
    EXPECT_NEAR(lt.box[0].y, 10 - r, 1e-9);

    pntest::SampleDim none;
    // Editing a dimension without a text record must not create one.
    none.UpdateDimText(0, "a", "b", "c", "d", "e");
    EXPECT_EQ(none.Text(), nullptr);
}

} // namespace
