// The archive's objects: class tags and references, and the refusals of
// damaged streams and of objects of another kind, with the database's objects
// in a model.
#include <gtest/gtest.h>

#include <string>

#include "PnTestModel.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbDictionary.h"
#include "pnstore/PnDbObject.h"
#include "pnstore/PnObList.h"

namespace {

// Stores a list holding one dictionary twice, checks the bytes, then loads it and expects the same
// sharing back.
TEST(Archive, ObjectsCarryTheirClassOnceAndRepeatsAreReferences) {
    pntest::TestModel t;
    auto* a = new PnDbDictionary(nullptr, "A");
    auto* b = new PnDbDictionary(nullptr, "B");
    PnObList list;
    list.AddTail(a);
    list.AddTail(b);
    // The same pointer again, which the archive must recognise by identity and not write out as a
    // third object.
    list.AddTail(a);
    list.AddTail(nullptr);
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        list.Serialize(ar);
    }
    const std::string bytes = file.Bytes();
    // Count 4; the first object brings its class (new-class tag, schema 0,
    // the name); the second names the class by index 1; the third is a
    // reference to object 2; then null.
    EXPECT_EQ(pntest::Hex(bytes.substr(0, 8)), "0400ffff00000e00");
    // The name's 14 letters follow its length, the 0e00 at the end of the prefix above.
    EXPECT_EQ(bytes.substr(8, 14), "PnDbDictionary");
    // This is 0x8001 low byte first: the high bit marks a class and the rest is its index.
    EXPECT_NE(bytes.find(std::string("\x01\x80", 2)), std::string::npos);
    // Classes and objects share one numbering: the class took 1, so the first dictionary is 2. The
    // last two bytes are the null.
    EXPECT_EQ(pntest::Hex(bytes.substr(bytes.size() - 4)), "02000000");

    // The list does not free its elements, and a is in it twice, so each object is deleted once by
    // hand.
    delete a;
    delete b;
    file.SeekToBegin();
    PnObList back;
    {
        PnArchive ar(&file, PnArchive::load);
        back.Serialize(ar);
    }
    ASSERT_EQ(back.GetCount(), 4);
    POSITION p = back.GetHeadPosition();
    auto* ra = dynamic_cast<PnDbDictionary*>(back.GetNext(p));
    auto* rb = dynamic_cast<PnDbDictionary*>(back.GetNext(p));
    PnObject* again = back.GetNext(p);
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->Name(), "A");
    EXPECT_EQ(rb->Name(), "B");
    // The repeat must be the same object and not an equal one; for that reason only ra and rb are
    // deleted below.
    EXPECT_EQ(again, ra);
    EXPECT_EQ(back.GetNext(p), nullptr);
    delete ra;
    delete rb;
}

// One damaged stream and the cause it must be refused with; the name becomes part of the test's
// name.
struct DamageCase {
    const char* name;
    std::string bytes;
    PnArchiveException::Cause cause;
};

// GoogleTest finds this by its argument type and prints the short name in place of the raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class ArchiveDamage : public testing::TestWithParam<DamageCase> {};

// Each damaged stream is refused with the cause, whatever class is asked for.
TEST_P(ArchiveDamage, IsRefused) {
    pntest::TestModel t;
    const DamageCase& c = GetParam();
    // The length is passed along because the streams contain zero bytes.
    PnMemFile file(c.bytes.data(), c.bytes.size());
    PnArchive ar(&file, PnArchive::load);
    try {
        PnObList list;
        list.Serialize(ar);
        // Reached only if the load wrongly succeeds; the objects are then freed before the test
        // fails.
        for (POSITION p = list.GetHeadPosition(); p;)
            delete list.GetNext(p);
        FAIL() << "read a damaged stream";
    } catch (const PnArchiveException& e) {
        EXPECT_EQ(e.m_cause, c.cause) << e.what();
    }
}

// Builds the start of an object whose class is new: tag FFFF, schema 0, a 16-bit length and the
// name. The length's high byte is fixed at zero, so names must stay under 256 characters.
std::string NewClass(const std::string& name) {
    std::string s = std::string("\xFF\xFF\x00\x00", 4);
    s += static_cast<char>(name.size());
    s += '\0';
    return s + name;
}

// Explicit lengths keep the zero bytes, at which a plain literal would end. After a count of 1, a
// tag with the high bit clear, such as 5, refers to an object, and 0x8007 refers to class 7;
// neither has been read yet. HugeCount is the FFFF escape followed by 0x7FFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Streams, ArchiveDamage,
    testing::Values(
        DamageCase{"Empty", "", PnArchiveException::endOfFile},
        DamageCase{"CountWithoutObjects", std::string("\x05\x00", 2), PnArchiveException::badData},
        DamageCase{"HugeCount", std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6),
                   PnArchiveException::badData},
        DamageCase{"UnknownClass", std::string("\x01\x00", 2) + NewClass("NoSuchClass"),
                   PnArchiveException::badClass},
        DamageCase{"ClassWithoutFactory", std::string("\x01\x00", 2) + NewClass("PnDbCurve"),
                   PnArchiveException::badClass},
        DamageCase{"OtherSchema",
                   std::string("\x01\x00\xFF\xFF\x01\x00\x0E\x00", 8) + "PnDbDictionary",
                   PnArchiveException::badSchema},
        DamageCase{"ReferenceBeforeAnyObject", std::string("\x01\x00\x05\x00", 4),
                   PnArchiveException::badIndex},
        DamageCase{"ClassIndexToNothing", std::string("\x01\x00\x07\x80", 4),
                   PnArchiveException::badIndex},
        DamageCase{"TruncatedObject",
                   std::string("\x01\x00", 2) + NewClass("PnDbDictionary") + "\x01",
                   PnArchiveException::endOfFile}),
    [](const testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.name); });

TEST(Archive, ObjectOfAnotherKindIsRefused) {
    pntest::TestModel t;
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        PnDbDictionary d;
        ar.WriteObject(&d);
    }
    file.SeekToBegin();
    PnArchive ar(&file, PnArchive::load);
    try {
        // The delete matters only if the read wrongly succeeds; otherwise the exception leaves
        // before it.
        delete ar.ReadObject(PN_RUNTIME_CLASS(PnObList));
        FAIL() << "a dictionary was read as a list";
    } catch (const PnArchiveException& e) {
        // The stored class is known and can be created, so the refusal comes from its not being
        // the class asked for.
        EXPECT_EQ(e.m_cause, PnArchiveException::badClass);
    }
}

} // namespace
