/*
 * Pins down the edge-case behaviour of VcString and VcList with GoogleTest. The string tests
 * mostly go through Text, and they check GetString() directly when an empty string must hold no
 * buffer at all. The list tests share a fixture that supplies a fresh list and four integers whose
 * addresses serve as elements. Positions from the list are opaque handles, and a null position
 * marks the end of a walk. One long randomised test runs the same edits on a std::list and
 * compares both.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "corvane/VcList.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcObject.h"
#include "corvane/VcString.h"
#include "KernelTestSupport.h"

namespace {

// Building a std::string from a null pointer is undefined, and an empty VcString returns null, so
// null becomes "" here. Text therefore cannot tell a missing buffer from an empty one; tests that
// care compare GetString() with nullptr.
std::string Text(const VcString& s) {
    return s.GetString() ? s.GetString() : "";
}

TEST(VcString, EmptyConstructionHoldsNoBuffer) {
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        VcString s(text);
        EXPECT_EQ(s.GetLength(), 0u);
        EXPECT_EQ(s.GetString(), nullptr);
        EXPECT_TRUE(s.IsEmpty());
        EXPECT_EQ(s == "", 1);
        EXPECT_EQ(s == VcString(), 1);
    }
    VcString none('x', 0);
    EXPECT_EQ(none.GetString(), nullptr);
    EXPECT_EQ(Text(VcString('x', 3)), "xxx");
}

TEST(VcString, IndexOfEmptyStringDoesNotReadThroughNull) {
    VcString s;
    EXPECT_EQ(s[0], '\0');
    EXPECT_EQ(s[5], '\0');
    s[0] = 'x'; // goes nowhere: the string stays empty
    EXPECT_EQ(s.GetString(), nullptr);
    // Read again after the write above: whatever s[0] refers to on an empty string must still give
    // a zero byte.
    EXPECT_EQ(s[0], '\0');
    const VcString c;
    EXPECT_EQ(c[0], '\0');

    VcString abc("abc");
    EXPECT_EQ(abc[2], 'c');
    EXPECT_EQ(abc[3], 'a'); // out of range gives the first byte
    EXPECT_EQ(abc[-1], 'a');
    // get and set count from 1, unlike operator[]: position 1 is 'a' and 3 is 'c'. Positions 0 and
    // 4 lie outside, so get returns a zero byte and set changes nothing.
    EXPECT_EQ(abc.get(1), 'a');
    EXPECT_EQ(abc.get(0), '\0');
    EXPECT_EQ(abc.get(4), '\0');
    abc.set(3, 'z');
    abc.set(4, 'q');
    EXPECT_EQ(Text(abc), "abz");
}

TEST(VcString, CopyAssignAndSelfAssign) {
    VcString a("hello");
    VcString b(a);
    EXPECT_NE(a.GetString(), b.GetString());
    VcString& same = a;
    a = same;
    EXPECT_EQ(Text(a), "hello");
    // The source points into the buffer being replaced, so the assignment must copy the text
    // before it gives that buffer up.
    a = a.GetString() + 2; // a text inside the string itself
    EXPECT_EQ(Text(a), "llo");
    EXPECT_EQ(a.GetLength(), 3u);
    a = static_cast<const char*>(nullptr);
    EXPECT_EQ(a.GetString(), nullptr);
}

TEST(VcString, Concatenation) {
    VcString a("ab");
    EXPECT_EQ(Text(a + "cd"), "abcd");
    EXPECT_EQ(Text(a + VcString("x")), "abx");
    a += a; // the appended text is this string
    EXPECT_EQ(Text(a), "abab");
    a += 'c';
    // A zero byte is not appended. The length stays 5 for "ababc", so it keeps matching the
    // terminated text.
    a.AddChar('\0');
    EXPECT_EQ(a.GetLength(), 5u);
    // Only the first two characters of "defgh" are taken, which turns "ababc" into "ababcde".
    a.AddChars("defgh", 2);
    EXPECT_EQ(Text(a), "ababcde");
    VcString e;
    e += "";
    EXPECT_EQ(e.GetString(), nullptr);
}

TEST(VcString, Comparison) {
    VcString s("Abc");
    EXPECT_EQ(s == "Abc", 1);
    EXPECT_EQ(s == "abc", 0);
    EXPECT_TRUE(s != "abc");
    EXPECT_TRUE("Abc" == s); // compares the texts, not the pointers
    EXPECT_FALSE(s != VcString("Abc"));
    EXPECT_EQ(s.Compare("Abc"), 0);
    EXPECT_EQ(s.Compare("Abd"), -1);
    EXPECT_EQ(s.Compare("Ab"), 1);
    // Byte 0xe0 is 224 and 'a' is 97, so the result is 1. With signed chars 0xe0 would be -32 and
    // the order would flip.
    EXPECT_EQ(VcString("\xe0").Compare("a"), 1); // bytes compare unsigned
    EXPECT_EQ(s.CompareNoCase("aBC"), 0);
    // Only the sign is checked here, whereas Compare is held to exactly -1, 0 or 1.
    EXPECT_LT(s.CompareNoCase("abd"), 0);
    EXPECT_EQ(VcString().CompareNoCase(nullptr), 0);
}

TEST(VcString, MiddleLeftRight) {
    VcString s("hello");
    // A count of 0 in Left or Middle means the whole string, and so does a start past the end.
    // Right differs: a count of 0 gives an empty string.
    EXPECT_EQ(Text(s.Left(0)), "hello");
    EXPECT_EQ(Text(s.Middle(0, 0)), "hello");
    EXPECT_EQ(Text(s.Middle(10, 2)), "hello");
    EXPECT_EQ(Text(s.Middle(1, 3)), "ell");
    EXPECT_EQ(Text(s.Middle(3, 99)), "lo");
    EXPECT_EQ(Text(s.Left(2)), "he");
    EXPECT_EQ(s.Right(0).GetString(), nullptr);
    EXPECT_EQ(Text(s.Right(2)), "lo");
    EXPECT_EQ(Text(s.Right(9)), "hello");
    EXPECT_EQ(VcString().Middle(0, 3).GetString(), nullptr);
}

TEST(VcString, FindAndReverseFind) {
    EXPECT_EQ(VcString("abc").Find('a', 7), -1);
    EXPECT_EQ(VcString("abc").Find('c'), 2);
    EXPECT_EQ(VcString("abca").Find('a', 1), 3);
    EXPECT_EQ(VcString().Find('a'), -1);
    VcString banana("banana");
    EXPECT_EQ(banana.ReverseFind('a'), 5);
    // The second argument is an exclusive upper bound. 'a' sits at 1, 3 and 5, so a bound of 3
    // finds index 1, a bound of 0 leaves nothing to search, and 99 is cut to the length.
    EXPECT_EQ(banana.ReverseFind('a', 3), 1);
    EXPECT_EQ(banana.ReverseFind('a', 99), 5);
    EXPECT_EQ(banana.ReverseFind('b', 0), -1);
    EXPECT_EQ(banana.ReverseFind('z'), -1);
}

TEST(VcString, FindExt) {
    // The result is the index just past the match, not its start: ".igs" begins at 4 and has 4
    // characters, giving 8. No match gives 0.
    EXPECT_EQ(VcString("part.igs").FindExt(".igs", 0), 8);
    EXPECT_EQ(VcString(".igs").FindExt(".igs", 0), 0);
    EXPECT_EQ(VcString("a.igs.bak").FindExt(".igs", 0), 5);
    // The search starts at index 2, after the only ".igs" at index 1, so nothing is found.
    EXPECT_EQ(VcString("a.igs.bak").FindExt(".igs", 2), 0);
    EXPECT_EQ(VcString("part.igs").FindExt(nullptr, 0), 0);
    EXPECT_EQ(VcString("part.igs").FindExt(".stp", 0), 0);
}

TEST(VcString, Replace) {
    VcString s("a/b/c");
    EXPECT_EQ(s.Replace('/', '\\'), 2);
    EXPECT_EQ(Text(s), "a\\b\\c");
    VcString t("one two one");
    EXPECT_EQ(t.Replace("one", "1"), 2);
    EXPECT_EQ(Text(t), "1 two 1");
    EXPECT_EQ(t.Replace(VcString("zz"), VcString("y")), 0);
    EXPECT_EQ(Text(t), "1 two 1");
}

TEST(VcString, Trimming) {
    VcString blank(" ");
    // A null set makes Trim do nothing, while AllTrim with null falls back to a default set that
    // includes the space.
    blank.Trim(nullptr);
    EXPECT_EQ(Text(blank), " ");
    blank.AllTrim(nullptr);
    EXPECT_EQ(blank.GetString(), nullptr);
    EXPECT_EQ(blank.GetLength(), 0u);

    // Every character belongs to the set, so the whole text goes and the buffer goes with it.
    VcString xy("xyyx");
    xy.LTrim("xy");
    EXPECT_EQ(xy.GetString(), nullptr);

    VcString s("  ab \t ");
    // Trim cuts the right end only; the two leading spaces remain until LTrim runs.
    s.Trim(" \t");
    EXPECT_EQ(Text(s), "  ab");
    EXPECT_EQ(s.GetLength(), 4u);
    s.LTrim();
    EXPECT_EQ(Text(s), "ab");

    VcString r("abc");
    r.RemoveRight(0);
    EXPECT_EQ(Text(r), "abc");
    r.RemoveRight(1);
    EXPECT_EQ(Text(r), "ab");
    r.RemoveRight(9);
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.GetString(), nullptr);
}

TEST(VcString, EmptyAndReset) {
    VcString s("abc");
    // Reset drops the buffer pointer but leaves the length at 3. Code that reads the text must
    // therefore test the pointer and not rely on the length.
    s.Reset();
    EXPECT_EQ(s.GetString(), nullptr);
    EXPECT_EQ(s.GetLength(), 3u);
    EXPECT_EQ(s.Find('a'), -1); // no buffer: nothing is read
    s = "xy";
    EXPECT_EQ(s.GetLength(), 2u);
    s.Empty();
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(s.GetString(), nullptr);
}

TEST(VcString, Format) {
    VcString xyz("xyz");
    VcString s("old");
    // The %! conversion takes a pointer to a VcString and inserts its text.
    s.Format("%5.2f|%s|%!|%%", 3.14159, "abc", &xyz);
    EXPECT_EQ(Text(s), " 3.14|abc|xyz|%");
    s.Format("%.2s", "abcdef");
    EXPECT_EQ(Text(s), "ab");
    s.Format("%10s|%.9s|%s", "ab", "abc", static_cast<const char*>(nullptr));
    EXPECT_EQ(Text(s), "ab|abc|"); // width is ignored for texts
    // %n prints nothing and stores nothing, so the plain integer passed for it is never used as an
    // address.
    s.Format("a%nb", 5);
    EXPECT_EQ(Text(s), "ab");
    // %S ends the conversions: it yields no text, and the rest of the format is copied as it
    // stands, which leaves " %d" in the result.
    s.Format("%d %S %d", 1, 2);
    EXPECT_EQ(Text(s), "1  %d");
    s.Format("%05d,%x,%X,%c,%u,%i,%o", 42, 255, 255, 'q', 7u, -3, 8);
    EXPECT_EQ(Text(s), "00042,ff,FF,q,7,-3,10");
    // %hd keeps the low 16 bits: 70000 - 65536 = 4464. The two larger values need their 64-bit
    // length modifiers to come through whole.
    s.Format("%ld|%lld|%hd", 1234567890123L, 9876543210123LL, 70000);
    EXPECT_EQ(Text(s), "1234567890123|9876543210123|4464");
    s.Format("%*d|%e|%g", 4, 7, 1.5, 0.25);
    EXPECT_EQ(Text(s), "   7|1.500000e+00|0.25");
    // A specification cut off by the end of the format is dropped, whereas an unknown letter such
    // as q is printed as itself.
    s.Format("abc%5");
    EXPECT_EQ(Text(s), "abc");
    s.Format("%q");
    EXPECT_EQ(Text(s), "q");
    s.Format("");
    EXPECT_EQ(s.GetString(), nullptr);
}

TEST(VcString, FormatKeepsLongConversionsWhole) {
    VcString s;
    s.Format("%300d", 7);
    EXPECT_EQ(Text(s), std::string(299, ' ') + "7");
    s.Format("%0200d|", 1);
    EXPECT_EQ(Text(s), std::string(199, '0') + "1|");
    s.Format("%300.1f", 2.0);
    EXPECT_EQ(Text(s), std::string(297, ' ') + "2.0");
    // One digit, the point and 300 decimals make 302 characters.
    s.Format("%.300f", 1.0);
    EXPECT_EQ(s.GetLength(), 302u);
    std::string spec = "%" + std::string(100, '1') + "d";
    s.Format(spec.c_str(), 5); // an over-long specification is cut, not overrun
    EXPECT_LE(s.GetLength(), 63u);
}

TEST(VcString, FormatWritesNumbersTheSameInEveryLocale) {
    kt::CommaLocale comma;
    // Stops the test if the locale is not in force, since the checks below would then prove
    // nothing about decimal commas.
    ASSERT_TRUE(comma.Active());
    VcString s;
    s.Format("%.2f|%g|%e|%5.1f", 1.5, 0.25, 1250.0, -3.0);
    EXPECT_EQ(Text(s), "1.50|0.25|1.250000e+03| -3.0");
}

TEST(VcString, FormatMayReadItsOwnText) {
    VcString s("abc");
    // Both arguments read the string being written, so the result must be complete before the old
    // text is replaced.
    s.Format("[%s|%!]", s.GetString(), &s);
    EXPECT_EQ(Text(s), "[abc|abc]");
}

// Overrides the size with 8 so that it differs from the 4 reported by a plain VcObject, which
// shows that the virtual call reaches the derived type.
struct Counted : VcObject {
    int getDataSize() override { return 8; }
};

// GetNext returns the element at pos and moves pos on through a reference; after the tail pos
// becomes null and the loop ends.
std::vector<void*> Walk(const VcList& list) {
    std::vector<void*> out;
    unsigned int* pos = list.GetHeadPosition();
    while (pos)
        out.push_back(list.GetNext(pos));
    return out;
}

// The list stores bare addresses of these members, so checks compare identity, not value, and
// nothing put in from here may be freed by the list.
class VcListTest : public ::testing::Test {
protected:
    int a = 1, b = 2, c = 3, d = 4;
    VcList list;
    void Fill() {
        list.AddTail(&a);
        list.AddTail(&b);
        list.AddTail(&c);
    }
};

TEST_F(VcListTest, WalkHeadToTailAndBack) {
    Fill();
    EXPECT_EQ(Walk(list), (std::vector<void*>{&a, &b, &c}));
    EXPECT_EQ(list.GetHead(), &a);
    EXPECT_EQ(list.GetTail(), &c);
    std::vector<void*> back;
    unsigned int* pos = list.GetTailPosition();
    while (pos)
        back.push_back(list.GetPrev(pos));
    EXPECT_EQ(back, (std::vector<void*>{&c, &b, &a}));
    // A named variable is needed because GetNext modifies the position it is given.
    unsigned int* none = nullptr;
    EXPECT_EQ(list.GetNext(none), nullptr);
    EXPECT_EQ(list.GetAt(none), nullptr);
}

TEST_F(VcListTest, EmptyList) {
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    EXPECT_EQ(list.RemoveHead(), nullptr);
    EXPECT_EQ(list.RemoveTail(), nullptr);
    EXPECT_EQ(list.FindIndex(0), nullptr);
}

TEST_F(VcListTest, NullElementsAreRefused) {
    // The casts pick the overload: the void* version returns a position, the VcObject* version a
    // success flag.
    EXPECT_EQ(list.Add(static_cast<void*>(nullptr)), nullptr);
    EXPECT_EQ(list.AddHead(nullptr), nullptr);
    EXPECT_EQ(list.AddTail(nullptr), nullptr);
    EXPECT_FALSE(list.Add(static_cast<VcObject*>(nullptr)));
    EXPECT_EQ(list.GetSize(), 0);
    Counted object;
    EXPECT_TRUE(list.Add(&object)); // the VcObject overload
    EXPECT_EQ(list.GetHead(), &object);
    unsigned int* pos = list.GetHeadPosition();
    // A refused null leaves the old element in place; a successful SetAt returns the same
    // position.
    EXPECT_EQ(list.SetAt(pos, nullptr), nullptr);
    EXPECT_EQ(list.GetHead(), &object);
    EXPECT_EQ(list.SetAt(pos, &a), pos);
    EXPECT_EQ(list.GetHead(), &a);
}

TEST_F(VcListTest, RemoveAtKeepsEndsAndCount) {
    Fill();
    unsigned int* mid = list.FindIndex(1);
    EXPECT_EQ(list.RemoveAt(mid), &b);
    EXPECT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetHead(), &a);
    EXPECT_EQ(list.GetTail(), &c);
    EXPECT_EQ(Walk(list), (std::vector<void*>{&a, &c}));
    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_EQ(list.RemoveTail(), &c);
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    // With a single node, removal must clear both the head and the tail position.
    list.AddTail(&d);
    unsigned int* only = list.GetHeadPosition();
    EXPECT_EQ(list.RemoveAt(only), &d);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    EXPECT_EQ(list.GetSize(), 0);
}

TEST_F(VcListTest, InsertBeforeAndAfter) {
    Fill();
    list.InsertBefore(list.GetHeadPosition(), &d);
    EXPECT_EQ(list.GetHead(), &d);
    EXPECT_EQ(list.GetSize(), 4);
    list.InsertAfter(list.GetTailPosition(), &d);
    EXPECT_EQ(list.GetTail(), &d);
    list.InsertAfter(list.FindIndex(1), &b);
    // A null position means the outer end: InsertBefore puts the element at the head, InsertAfter
    // at the tail. The list d a b b c d thus becomes c d a b b c d a.
    list.InsertBefore(nullptr, &c);
    list.InsertAfter(nullptr, &a);
    EXPECT_EQ(Walk(list), (std::vector<void*>{&c, &d, &a, &b, &b, &c, &d, &a}));
    EXPECT_EQ(list.GetSize(), 8);
    EXPECT_EQ(list.FindIndex(list.GetSize()), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
}

// A long list takes its later nodes from blocks: mixed adds, inserts and
// removals at the ends and in the middle, nodes from before and after the
// blocks freed in any order, keep the same elements as a plain list, and an
// emptied list starts over.
TEST_F(VcListTest, LongListsMatchAPlainListThroughMixedEdits) {
    std::vector<int> values(5000);
    std::list<void*> model;
    // A fixed seed makes each run perform the same edits, so a failure can be reproduced.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 1000; };
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 20000; ++i) {
            void* v = &values[next() % values.size()];
            const unsigned op = next() % 10;
            // An empty model forces an add, so the modulo by model.size() in the later branches
            // never divides by zero. Of ten op values, seven add and three remove, so the list
            // tends to grow by about 0.4 elements per step.
            if (op < 4 || model.empty()) {
                list.AddTail(v);
                model.push_back(v);
            } else if (op < 5) {
                list.AddHead(v);
                model.push_front(v);
            } else if (op < 7) {
                const int at = int(next() % unsigned(model.size()));
                list.InsertBefore(list.FindIndex(at), v);
                model.insert(std::next(model.begin(), at), v);
            } else {
                const int at = int(next() % unsigned(model.size()));
                unsigned int* pos = list.FindIndex(at);
                auto it = std::next(model.begin(), at);
                // The element is compared through the iterator before erase, which invalidates it.
                EXPECT_EQ(list.RemoveAt(pos), *it);
                model.erase(it);
            }
            // A full walk costs time proportional to the list's length, so the contents are
            // compared only at intervals.
            if (i % 997 == 0)
                ASSERT_EQ(Walk(list), std::vector<void*>(model.begin(), model.end())) << i;
        }
        ASSERT_EQ(list.GetSize(), int(model.size()));
        ASSERT_EQ(Walk(list), std::vector<void*>(model.begin(), model.end()));
        std::vector<void*> back;
        for (unsigned int* pos = list.GetTailPosition(); pos;)
            back.push_back(list.GetPrev(pos));
        EXPECT_EQ(back, std::vector<void*>(model.rbegin(), model.rend()));
        // Only the first round clears the list. The second starts from that emptied list and
        // leaves its elements for the head-first drain below.
        if (round == 0) {
            list.RemoveAll();
            model.clear();
            EXPECT_TRUE(list.IsEmpty());
        }
    }
    while (!model.empty()) {
        EXPECT_EQ(list.RemoveHead(), model.front());
        model.pop_front();
    }
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    list.AddTail(&a);
    EXPECT_EQ(Walk(list), std::vector<void*>{&a});
}

TEST_F(VcListTest, FindStartsAfterThePosition) {
    Fill();
    list.AddTail(&a);
    unsigned int* first = list.Find(&a);
    EXPECT_EQ(first, list.GetHeadPosition());
    // The search begins after the given position, so passing the last hit finds the next
    // duplicate. From the tail nothing is left and the result is null.
    unsigned int* second = list.Find(&a, first);
    EXPECT_EQ(second, list.GetTailPosition());
    EXPECT_EQ(list.Find(&a, second), nullptr);
    EXPECT_EQ(list.Find(&d), nullptr);
}

TEST_F(VcListTest, WalksTakePointersOrReferencesAndStopWhenAsked) {
    Fill();
    list.AddTail(&d);
    std::vector<int*> pointers;
    VgForEach<int>(list, [&](int* p) { pointers.push_back(p); });
    EXPECT_EQ(pointers, (std::vector<int*>{&a, &b, &c, &d}));
    std::vector<int> values;
    VgForEach<int>(list, [&](int& v) { values.push_back(v); });
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4}));
    values.clear();
    // A callback that returns false stops the walk after its own element: 1 < 2 continues, 2 < 2
    // stops, so values holds 1 and 2.
    VgForEach<int>(&list, [&](int& v) {
        values.push_back(v);
        return v < 2;
    });
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
    values.clear();
    VgForEachWhere<int>(
        list, [](int* p) { return p && *p % 2 == 0; }, [&](int& v) { values.push_back(v); });
    EXPECT_EQ(values, (std::vector<int>{2, 4}));
    EXPECT_EQ(VgFindIf<int>(list, [](int* p) { return p && *p > 2; }), &c);
    // A null list is treated as empty; the callback must not run even once.
    VgForEach<int>(static_cast<const VcList*>(nullptr), [](int*) { ADD_FAILURE(); });
}

TEST_F(VcListTest, RemoveAllLeavesElementsAlive) {
    Counted* object = new Counted;
    list.Add(object);
    list.AddTail(&a);
    // RemoveAll drops the nodes but not what they point to. The object is still used and then
    // deleted here, and the other element is a fixture member that was never on the heap.
    list.RemoveAll();
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(object->getDataSize(), 8);
    delete object;
    EXPECT_EQ(VcObject().getDataSize(), 4);
}

} // namespace
