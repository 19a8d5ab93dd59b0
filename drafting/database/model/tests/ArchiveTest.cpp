// The archive's stored forms byte for byte, object tags and references, and
// its refusals of damaged streams.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PnTestModel.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbDictionary.h"
#include "pnstore/PnDbObject.h"
#include "pnstore/PnObList.h"

namespace {

// Runs one writer on a fresh memory file and returns what it stored. It takes a plain function
// pointer, so a lambda passed here cannot capture. The bytes are fetched while the archive is
// still open.
std::string Store(void (*write)(PnArchive&)) {
    PnMemFile file;
    PnArchive ar(&file, PnArchive::store);
    write(ar);
    return file.Bytes();
}

// A text length and the prefix it must be stored with, two hex digits a byte.
struct StringCase {
    const char* name;
    std::size_t length;
    std::string head; // hex of the length prefix
};

// Lets GoogleTest name the case in its messages without printing the structure's bytes.
void PrintTo(const StringCase& c, std::ostream* os) {
    *os << c.name;
}

class ArchiveString : public testing::TestWithParam<StringCase> {};

TEST_P(ArchiveString, LengthPrefixAndRoundTrip) {
    const StringCase& c = GetParam();
    std::string text(c.length, 'x');
    // Running letters make a lost or shifted byte show up in the comparison, which a text of equal
    // letters would hide except by its length.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        ar << text;
    }
    const std::string bytes = file.Bytes();
    EXPECT_EQ(pntest::Hex(bytes.substr(0, c.head.size() / 2)), c.head);
    // Prefix and text together must make up the whole file, so a terminator or padding would fail
    // here.
    EXPECT_EQ(bytes.size(), c.head.size() / 2 + c.length);
    file.SeekToBegin();
    PnArchive in(&file, PnArchive::load);
    std::string back;
    in >> back;
    EXPECT_EQ(back, text);
}

// The cases sit on both sides of each change of form. Up to 254 the length is one byte; from 255
// it is ff and 16 bits; from 65534 it is ff, ffff and 32 bits. So 255 gives ff ff00, and 70000,
// which is 0x11170, gives ff ffff 70110100.
INSTANTIATE_TEST_SUITE_P(Lengths, ArchiveString,
                         testing::Values(StringCase{"Empty", 0, "00"}, StringCase{"Short", 5, "05"},
                                         StringCase{"Byte254", 254, "fe"},
                                         StringCase{"Word255", 255, "ffff00"},
                                         StringCase{"Word65533", 65533, "fffdff"},
                                         StringCase{"Long65534", 65534, "fffffffeff0000"},
                                         StringCase{"Long65535", 65535, "ffffffffff0000"},
                                         StringCase{"Long70000", 70000, "ffffff70110100"}),
                         [](const testing::TestParamInfo<StringCase>& i) {
                             // These names become part of the test names, where GoogleTest does
                             // not allow blanks or punctuation.
                             return std::string(i.param.name);
                         });

TEST(Archive, CountsAndFieldsAreLittleEndian) {
    const std::string bytes = Store([](PnArchive& ar) {
        ar.WriteCount(3);
        // FFFF announces a 32-bit count, so this value cannot be stored in the short form and
        // becomes ffff followed by ffff0000.
        ar.WriteCount(0xFFFF);
        ar << static_cast<std::int16_t>(-2) << 1.5 << 0.25f;
    });
    // One line for each value written. The fields have no tags or padding between them: -2 is
    // 0xFFFE, 1.5 is 0x3FF8000000000000 and 0.25f is 0x3E800000, each low byte first.
    EXPECT_EQ(pntest::Hex(bytes), "0300"
                                  "ffffffff0000"
                                  "feff"
                                  "000000000000f83f"
                                  "0000803e");
    PnMemFile file(bytes.data(), bytes.size());
    PnArchive ar(&file, PnArchive::load);
    EXPECT_EQ(ar.ReadCount(), 3u);
    EXPECT_EQ(ar.ReadCount(), 0xFFFFu);
    std::int16_t s = 0;
    double d = 0;
    float f = 0;
    // Nothing in the stream tells the types, so they must be read in the order and widths they
    // were written in.
    ar >> s >> d >> f;
    EXPECT_EQ(s, -2);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(f, 0.25f);
}

// Follows shared and null pointers through a whole store and load, with the stored bytes checked
// in between.
TEST(Archive, ObjectsCarryTheirClassOnceAndRepeatsAreReferences) {
    pntest::TestModel t;
    auto* a = new PnDbDictionary(nullptr, "A");
    auto* b = new PnDbDictionary(nullptr, "B");
    PnObList list;
    list.AddTail(a);
    list.AddTail(b);
    list.AddTail(a);
    // A null element must keep its place in the list, so it is stored as a reference to 0.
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
    EXPECT_EQ(bytes.substr(8, 14), "PnDbDictionary");
    // Searches for the tag 0x8001, by which the second dictionary names the class already stored
    // instead of spelling it out again.
    EXPECT_NE(bytes.find(std::string("\x01\x80", 2)), std::string::npos);
    // The first dictionary has number 2 because its class was given number 1 just before it.
    EXPECT_EQ(pntest::Hex(bytes.substr(bytes.size() - 4)), "02000000");

    // The originals are gone before the load, so the objects compared below can only come from the
    // stream.
    delete a;
    delete b;
    // Storing left the file at its end; the load needs it at the start.
    file.SeekToBegin();
    PnObList back;
    {
        PnArchive ar(&file, PnArchive::load);
        back.Serialize(ar);
    }
    ASSERT_EQ(back.GetCount(), 4);
    // GetNext returns the element and moves p on, so these calls must stay in list order.
    POSITION p = back.GetHeadPosition();
    auto* ra = dynamic_cast<PnDbDictionary*>(back.GetNext(p));
    auto* rb = dynamic_cast<PnDbDictionary*>(back.GetNext(p));
    PnObject* again = back.GetNext(p);
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->Name(), "A");
    EXPECT_EQ(rb->Name(), "B");
    // Compares addresses: a second dictionary with the same name would not do.
    EXPECT_EQ(again, ra);
    EXPECT_EQ(back.GetNext(p), nullptr);
    // Three elements point to two objects, so two deletes free them all.
    delete ra;
    delete rb;
}

// A stream with its expected cause, so that a refusal for the wrong reason fails as well.
struct DamageCase {
    const char* name;
    std::string bytes;
    PnArchiveException::Cause cause;
};

// Keeps the binary stream out of the test's messages.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class ArchiveDamage : public testing::TestWithParam<DamageCase> {};

// Each damaged stream is refused with the cause, whatever class is asked for.
TEST_P(ArchiveDamage, IsRefused) {
    pntest::TestModel t;
    const DamageCase& c = GetParam();
    PnMemFile file(c.bytes.data(), c.bytes.size());
    PnArchive ar(&file, PnArchive::load);
    try {
        // Declared inside the try, so the list is destroyed when Serialize throws.
        PnObList list;
        list.Serialize(ar);
        // Frees what was loaded if no exception came, as the list leaves its elements to its user.
        for (POSITION p = list.GetHeadPosition(); p;)
            delete list.GetNext(p);
        FAIL() << "read a damaged stream";
    } catch (const PnArchiveException& e) {
        EXPECT_EQ(e.m_cause, c.cause) << e.what();
    }
}

// Makes a new-class tag for any name, known or not, so that a case can differ from a good stream
// in the class alone.
std::string NewClass(const std::string& name) {
    std::string s = std::string("\xFF\xFF\x00\x00", 4);
    s += static_cast<char>(name.size());
    s += '\0';
    return s + name;
}

// The counts are two bytes, or FFFF and four more, so HugeCount claims 0x7FFFFFFF objects with
// none behind it. OtherSchema spells its header out because NewClass fixes the schema at 0, and it
// differs from a good one only in the 1. TruncatedObject names a good class but has a single byte
// for the object's data.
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

TEST(Archive, DiskFilesWithBlanksAndWideNames) {
    // Blanks and bytes outside ASCII in the path check that it reaches the file system unchanged.
    const std::string dir = std::string(DV_TEST_TMP) + "/pnstore archive \xEB\x8F\x84\xEB\xA9\xB4";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/drawing one.mdb";
    {
        PnStdFile file;
        ASSERT_TRUE(file.Open(path, PnStdFile::modeCreate)) << file.Error();
        PnArchive ar(&file, PnArchive::store);
        ar << std::string("first") << 2.5;
        ar.Close();
        // One byte of length, five letters and an eight-byte double make 14. The length is taken
        // after Close.
        EXPECT_EQ(file.GetLength(), 14u);
    }
    PnStdFile file;
    ASSERT_TRUE(file.Open(path, PnStdFile::modeRead));
    PnArchive ar(&file, PnArchive::load);
    std::string text;
    double value = 0;
    ar >> text >> value;
    EXPECT_EQ(text, "first");
    EXPECT_EQ(value, 2.5);
    // Everything written has been read, so the next read must throw and not return a made-up
    // value.
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_THROW(ar >> value, PnArchiveException);
    PnStdFile missing;
    EXPECT_FALSE(missing.Open(dir + "/none.mdb", PnStdFile::modeRead));
    // The message has to name the file, so that a user can tell which one failed to open.
    EXPECT_NE(missing.Error().find("none.mdb"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Archive, ObjectOfAnotherKindIsRefused) {
    pntest::TestModel t;
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        // A dictionary on the stack will do, since writing does not take ownership.
        PnDbDictionary d;
        ar.WriteObject(&d);
    }
    file.SeekToBegin();
    PnArchive ar(&file, PnArchive::load);
    try {
        // The load is asked for a list while the stream holds a dictionary. The result is deleted
        // only if the read wrongly returns one.
        delete ar.ReadObject(PN_RUNTIME_CLASS(PnObList));
        FAIL() << "a dictionary was read as a list";
    } catch (const PnArchiveException& e) {
        EXPECT_EQ(e.m_cause, PnArchiveException::badClass);
    }
}

} // namespace
