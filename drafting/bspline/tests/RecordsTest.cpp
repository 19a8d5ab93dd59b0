// Records, boxes and the text form of curves and surfaces, hostile streams
// included.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "Fixtures.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

// The stream's whole text.
std::string text(FILE* fp) {
    // Rewinding first gives the same result wherever the writer stopped, and C requires a
    // reposition between writing and reading one stream. The position ends at the end, so a reader
    // that follows needs its own rewind.
    std::rewind(fp);
    std::string s;
    for (int c; (c = std::fgetc(fp)) != EOF;)
        s.push_back(static_cast<char>(c));
    return s;
}

// The stream is set back to its first character for the reader. The caller closes it, which also
// deletes the temporary file.
FILE* streamOf(const std::string& s) {
    FILE* fp = std::tmpfile();
    std::fputs(s.c_str(), fp);
    std::rewind(fp);
    return fp;
}

// Runs the body in the German locale where the machine has it.
class GermanLocale {
public:
    // When the machine lacks this locale, setlocale returns null and changes nothing, so the test
    // body still runs, only without the decimal comma.
    GermanLocale() : had_(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {}
    // The locale belongs to the whole process, so it is put back to "C" even when a failed ASSERT
    // leaves the test early.
    ~GermanLocale() { std::setlocale(LC_ALL, "C"); }
    bool had() const { return had_; }

private:
    bool had_;
};

} // namespace

TEST(Records, MakersSetFormsAndOwnArrays) {
    // Both have order 2: two points make a line, a third makes the form free.
    Curve line(bsp_cvnew(2, 2)), cubic(bsp_cvnew(3, 2));
    EXPECT_EQ(line->form, BSP_FORM_LINE);
    EXPECT_EQ(cubic->form, BSP_FORM_FREE);
    EXPECT_EQ(cubic->full_circle, 0);
    Surface s(bsp_sfnew(4, 3, 2, 2));
    EXPECT_EQ(s->nu, 4);
    EXPECT_EQ(s->ku, 3);
    EXPECT_EQ(s->nv, 2);
    EXPECT_EQ(s->kv, 2);
    EXPECT_EQ(s->type, 0);
    EXPECT_EQ(s->uclosed + s->vclosed + s->spare_flag, 0);
    // Impossible sizes make nothing instead of a record over too little memory.
    EXPECT_EQ(bsp_cvnew(-3, 4), nullptr);
    EXPECT_EQ(bsp_cvnew(3, 0), nullptr);
    EXPECT_EQ(bsp_cvnew(0x7fffffff, 4), nullptr);
    // 70000 * 70000 is 4900000000, which wraps in 32 bits to the positive 605032704, so a test of
    // the product's sign alone would let it pass.
    EXPECT_EQ(bsp_sfnew(70000, 4, 70000, 4), nullptr);
    bsp_cvdel(nullptr);
    bsp_sfdel(nullptr);
}

TEST(Records, Boxes) {
    // With no points the box is inverted, minimum 1e30 and maximum -1e30. That makes it the
    // neutral start for merging, since a coordinate between the two replaces both.
    const BOX empty = minmax_box3d(0, nullptr);
    EXPECT_EQ(empty.xmin, 1e30);
    EXPECT_EQ(empty.zmax, -1e30);
    const SsCONTROL c[2] = {getcon(1, 2, 3, 2), getcon(-1, 5, -7, 0.5)};
    const BOX b3 = minmax_box3d(2, c);
    // The second point is held as (-0.5, 2.5, -3.5, 0.5), so -1 comes out only if the box divides
    // by the weight.
    EXPECT_EQ(b3.xmin, -1);
    EXPECT_EQ(b3.ymax, 5);
    EXPECT_EQ(b3.zmin, -7);
    const BOX b2 = minmax_box2d(2, c);
    EXPECT_EQ(b2.zmin, 0);
    EXPECT_EQ(b2.zmax, 0);
    EXPECT_EQ(b2.xmax, 1);
    BOX grown = b3;
    // The first box is merged into the second, and the inverted one must change nothing.
    comparebox(&empty, &grown);
    EXPECT_EQ(grown.xmin, b3.xmin);
    EXPECT_EQ(grown.zmax, b3.zmax);
    BOX target = empty;
    comparebox(&b3, &target);
    EXPECT_EQ(target.ymin, 2);
    const SsPOINT far{0, 0, 100};
    // The 2D update leaves z alone, so zmax keeps the 3 taken from b3 although the point lies at
    // 100; the 3D update below raises it.
    updatebox2d(&target, &far);
    EXPECT_EQ(target.zmax, 3);
    updatebox(&target, &far);
    EXPECT_EQ(target.zmax, 100);
}

TEST(Records, CurveTextLayout) {
    // n + k = 7: one line of knots; the weighted point is stored homogeneous.
    Curve c(bsp_cvnew(4, 3));
    const double U[7] = {0, 0, 0, 0.5, 1, 1, 1};
    std::copy(U, U + 7, c->knot);
    for (int i = 0; i < 4; ++i)
        c->control[i] = getcon(1, 2, 3, i == 1 ? 2.0 : 1.0);
    FILE* fp = std::tmpfile();
    bsp_cvwrite(fp, c.get());
    // Count and order, then the knots, one line per point, and the form. The match is exact, so
    // even a changed trailing space fails here.
    EXPECT_EQ(text(fp), "4  3 \n"
                        "0.000000  0.000000  0.000000  0.500000  1.000000  1.000000  1.000000  \n"
                        "1.000000  2.000000  3.000000  1.000000 \n"
                        "2.000000  4.000000  6.000000  2.000000 \n"
                        "1.000000  2.000000  3.000000  1.000000 \n"
                        "1.000000  2.000000  3.000000  1.000000 \n"
                        "0\n");
    std::fclose(fp);
    // n + k = 8: the second line holds one knot.
    Curve d(bsp_cvnew(5, 3));
    const double V[8] = {0, 0, 0, 1, 2, 3, 3, 3};
    std::copy(V, V + 8, d->knot);
    for (int i = 0; i < 5; ++i)
        d->control[i] = getcon(i, 0, 0, 1);
    fp = std::tmpfile();
    bsp_cvwrite(fp, d.get());
    const std::string t = text(fp);
    // Knots break after the seventh: the pattern covers the sixth to eighth knots, all 3, and the
    // start of the first point.
    EXPECT_NE(t.find("3.000000  3.000000  \n3.000000  \n0.000000"), std::string::npos) << t;
    std::fclose(fp);
}

TEST(Records, TextRoundTripInAnyLocale) {
    std::mt19937_64 rng(7);
    Curve c = randomCurve(rng, 3, true, Knots::Multiple);
    // Both fields get values other than the maker's, to show below that the text carries the form
    // while full_circle comes back as 0.
    c->form = BSP_FORM_CIRCULAR;
    c->full_circle = 1;
    Surface s = randomSurface(rng, 2, 3, true, Knots::Clamped, Knots::Multiple);
    s->type = 4;
    s->spare_flag = -2;
    s->uclosed = s->vclosed = 1;
    // In the German locale where the machine has it: numbers keep their point.
    GermanLocale german;
    // Three records share one stream, so each reader must stop right after its own; one that took
    // too much or too little would spoil the next.
    FILE* fp = std::tmpfile();
    bsp_cvwrite(fp, c.get());
    bsp_sfwrite(fp, s.get());
    bsp_cvwrite(fp, c.get());
    EXPECT_EQ(text(fp).find(','), std::string::npos);
    std::rewind(fp);
    Curve c2(bsp_cvread(fp));
    Surface s2(bsp_sfread(fp));
    Curve c3(bsp_cvread(fp));
    EXPECT_EQ(bsp_cvread(fp), nullptr); // the end of the stream
    std::fclose(fp);
    ASSERT_TRUE(c2 && s2 && c3);
    EXPECT_EQ(c2->n, c->n);
    EXPECT_EQ(c2->k, c->k);
    EXPECT_EQ(c2->form, BSP_FORM_CIRCULAR);
    EXPECT_EQ(c2->full_circle, 0);
    // Six decimals round by at most half of 1e-6: 0.1234567 is written 0.123457, 3e-7 off.
    for (int i = 0; i < c->n + c->k; ++i)
        EXPECT_NEAR(c2->knot[i], c->knot[i], 5e-7);
    for (int i = 0; i < c->n; ++i) {
        EXPECT_NEAR(c2->control[i].x, c->control[i].x, 5e-7);
        EXPECT_NEAR(c2->control[i].w, c->control[i].w, 5e-7);
    }
    EXPECT_EQ(s2->nu, s->nu);
    EXPECT_EQ(s2->kv, s->kv);
    EXPECT_EQ(s2->type, 4);
    EXPECT_EQ(s2->spare_flag, -2);
    EXPECT_EQ(s2->uclosed, 0);
    EXPECT_EQ(s2->vclosed, 0);
    for (int i = 0; i < s->nu * s->nv; ++i)
        EXPECT_NEAR(s2->control[i].z, s->control[i].z, 5e-7);
    EXPECT_EQ(c3->n, c->n);
}

TEST(Records, EmptyStreamGivesNothing) {
    FILE* fp = streamOf("  \n\t ");
    EXPECT_EQ(bsp_cvread(fp), nullptr);
    std::fclose(fp);
    fp = streamOf("");
    EXPECT_EQ(bsp_sfread(fp), nullptr);
    std::fclose(fp);
}

namespace {

struct HostileRecord {
    const char* name;
    bool surface;
    const char* text;
};

// With "2 2" a curve needs four knots, two points and a form. In empty_range the knots 0 1 1 1
// give a range from knot[1] to knot[2], 1 to 1, which has no length. In huge_count the sum of
// count and order overflows an int; in huge_count_and_order it is 2147483620, which still fits, so
// checking that sum alone is not enough.
const HostileRecord kHostile[] = {
    {"huge_count", false, "2147483647 4\n0 0 0 0 1 1 1 1\n"},
    {"huge_count_and_order", false, "2147483600 20\n0 0\n"},
    {"negative_count", false, "-5 3\n"},
    {"order_zero", false, "3 0\n"},
    {"order_above_twenty", false, "30 25\n"},
    {"count_below_order", false, "2 3\n0 0 0 1 1\n"},
    {"cut_in_knots", false, "3 3\n0 0 0 1 1\n"},
    {"cut_in_points", false, "2 2\n0 0 1 1\n0 0 0 1\n1 1\n"},
    {"no_form", false, "2 2\n0 0 1 1\n0 0 0 1\n1 1 1 1\n"},
    {"nan_knot", false, "2 2\n0 nan 1 1\n0 0 0 1\n1 1 1 1\n1\n"},
    {"infinite_knot", false, "2 2\n0 0 1 inf\n0 0 0 1\n1 1 1 1\n1\n"},
    {"decreasing_knots", false, "2 2\n0 0 1 0.5\n0 0 0 1\n1 1 1 1\n1\n"},
    {"empty_range", false, "2 2\n0 1 1 1\n0 0 0 1\n1 1 1 1\n1\n"},
    {"zero_weight", false, "2 2\n0 0 1 1\n0 0 0 0\n1 1 1 1\n1\n"},
    {"negative_weight", false, "2 2\n0 0 1 1\n0 0 0 -1\n1 1 1 1\n1\n"},
    {"word_for_number", false, "2 2\n0 0 one 1\n0 0 0 1\n1 1 1 1\n1\n"},
    {"comma_decimal", false, "2 2\n0 0 0,5 1\n0 0 0 1\n1 1 1 1\n1\n"},
    {"overflowing_value", false, "2 2\n0 0 1 1\n1e999 0 0 1\n1 1 1 1\n1\n"},
    {"surface_net_too_large", true, "70000 2 70000 2\n"},
    {"surface_bad_v_order", true, "2 2 2 21\n"},
    {"surface_cut_in_net", true, "2 2 2 2\n0 0 1 1\n0 0 1 1\n0 0 0 1\n"},
    {"surface_zero_weight", true,
     "2 2 2 2\n0 0 1 1\n0 0 1 1\n0 0 0 1\n1 0 0 1\n0 1 0 0\n1 1 0 1\n0 0\n"},
};

class HostileRecords : public ::testing::TestWithParam<HostileRecord> {};

} // namespace

TEST_P(HostileRecords, AreRefusedWithAMessage) {
    const HostileRecord& r = GetParam();
    FILE* fp = streamOf(r.text);
    testing::internal::CaptureStdout();
    if (r.surface)
        EXPECT_EQ(bsp_sfread(fp), nullptr);
    else
        EXPECT_EQ(bsp_cvread(fp), nullptr);
    const std::string said = testing::internal::GetCapturedStdout();
    std::fclose(fp);
    // Searching with rfind at position 0 tests for a prefix, so the message must open the output.
    // The newline count then allows one message per refusal, not one from each level of checks.
    EXPECT_EQ(said.rfind("> Error : bsp_", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// The lambda turns an entry's name into its test name, so names in the table must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Streams, HostileRecords, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Records, ChecksOfRecordsMadeInMemory) {
    std::mt19937_64 rng(3);
    Curve c = randomCurve(rng, 3, true, Knots::Clamped);
    EXPECT_EQ(bsp_cvcheck(c.get()), 1);
    c->knot[5] = c->knot[3] - 1;
    EXPECT_EQ(bsp_cvcheck(c.get()), 0);
    Surface s = randomSurface(rng, 2, 2, false, Knots::Clamped, Knots::Clamped);
    EXPECT_EQ(bsp_sfcheck(s.get()), 1);
    s->control[3].w = 0;
    EXPECT_EQ(bsp_sfcheck(s.get()), 0);
    EXPECT_EQ(bsp_cvcheck(nullptr), 0);
}

TEST(Records, DialogUpdateMessageIsRegistered) {
    // Windows gives registered messages numbers from 0xC000 up and returns 0 on failure, so this
    // bound also catches a failed registration.
    EXPECT_GE(gnDlgUpdateMessage, 0xC000u);
}

TEST(Records, EveryTruncatedCopyIsRefusedOrWhole) {
    std::mt19937_64 rng(13);
    Curve c = randomCurve(rng, 2, true, Knots::Clamped, 1);
    Surface s = randomSurface(rng, 1, 1, true, Knots::Clamped, Knots::Clamped);
    FILE* fp = std::tmpfile();
    bsp_cvwrite(fp, c.get());
    const std::string curveText = text(fp);
    std::fclose(fp);
    fp = std::tmpfile();
    bsp_sfwrite(fp, s.get());
    const std::string surfaceText = text(fp);
    std::fclose(fp);
    for (bool surface : {false, true}) {
        const std::string& whole = surface ? surfaceText : curveText;
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            const std::string part = whole.substr(0, cut);
            FILE* in = streamOf(part);
            testing::internal::CaptureStdout();
            // A cut inside the last number still reads as a number.
            bool made = false;
            if (surface) {
                Surface r(bsp_sfread(in));
                made = r != nullptr;
                EXPECT_TRUE(!r || bsp_sfcheck(r.get())) << cut;
            } else {
                Curve r(bsp_cvread(in));
                made = r != nullptr;
                EXPECT_TRUE(!r || bsp_cvcheck(r.get())) << cut;
            }
            const std::string said = testing::internal::GetCapturedStdout();
            std::fclose(in);
            // Silence only for the end of the stream before a record.
            const bool blank = part.find_first_not_of(" \n") == std::string::npos;
            if (!made) {
                // The comparison works both ways: a blank stream must stay silent, and a refused
                // stream with anything else in it must give a message.
                EXPECT_EQ(said.empty(), blank) << cut << ": " << said;
            }
        }
    }
}
