// The archive's stored forms byte for byte: counted strings, little-endian
// fields, files on disk with blanks and wide names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PnTestBytes.h"
#include "pnstore/PnArchive.h"

namespace {

// The parameter is a plain function pointer, so a lambda passed here can't capture anything.
std::string Store(void (*write)(PnArchive&)) {
    PnMemFile file;
    PnArchive ar(&file, PnArchive::store);
    write(ar);
    return file.Bytes();
}

struct StringCase {
    const char* name;
    std::size_t length;
    // Two hex digits stand for one byte, so half this string's size is the prefix length in bytes:
    // "ffff00" is three.
    std::string head; // hex of the length prefix
};

void PrintTo(const StringCase& c, std::ostream* os) {
    *os << c.name;
}

class ArchiveString : public testing::TestWithParam<StringCase> {};

TEST_P(ArchiveString, LengthPrefixAndRoundTrip) {
    const StringCase& c = GetParam();
    std::string text(c.length, 'x');
    // The letters repeat only every 26 bytes, so text that comes back shifted by a few bytes fails
    // the comparison, which a single repeated letter would not show.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        ar << text;
    }
    const std::string bytes = file.Bytes();
    EXPECT_EQ(pntest::Hex(bytes.substr(0, c.head.size() / 2)), c.head);
    // The stored form is the prefix and the characters with no terminator: for 255 characters, 3 +
    // 255 = 258 bytes.
    EXPECT_EQ(bytes.size(), c.head.size() / 2 + c.length);
    file.SeekToBegin();
    PnArchive in(&file, PnArchive::load);
    std::string back;
    in >> back;
    EXPECT_EQ(back, text);
}

// The lengths sit on both sides of each change of prefix. Up to 254 a single byte holds the
// length; from 255 a byte ff precedes a 16-bit length; from 65534 ff and ffff precede a 32-bit
// one. So 65534 takes the long form although it would fit in 16 bits, and 70000, which is 0x11170,
// ends in 70110100.
INSTANTIATE_TEST_SUITE_P(Lengths, ArchiveString,
                         testing::Values(StringCase{"Empty", 0, "00"}, StringCase{"Short", 5, "05"},
                                         StringCase{"Byte254", 254, "fe"},
                                         StringCase{"Word255", 255, "ffff00"},
                                         StringCase{"Word65533", 65533, "fffdff"},
                                         StringCase{"Long65534", 65534, "fffffffeff0000"},
                                         StringCase{"Long65535", 65535, "ffffffffff0000"},
                                         StringCase{"Long70000", 70000, "ffffff70110100"}),
                         [](const testing::TestParamInfo<StringCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(Archive, CountsAndFieldsAreLittleEndian) {
    const std::string bytes = Store([](PnArchive& ar) {
        ar.WriteCount(3);
        // 0xFFFF is itself the mark of the wide form, so this count takes six bytes, the mark and
        // then 32 bits, where 3 takes two.
        ar.WriteCount(0xFFFF);
        ar << static_cast<std::int16_t>(-2) << 1.5 << 0.25f;
    });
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
    // The bytes hold no type tags, so the variables must have the types and order that were
    // written.
    ar >> s >> d >> f;
    EXPECT_EQ(s, -2);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(f, 0.25f);
}

TEST(Archive, DiskFilesWithBlanksAndWideNames) {
    const std::string dir = std::string(DV_TEST_TMP) + "/pnstore archive \xEB\x8F\x84\xEB\xA9\xB4";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/drawing one.mdb";
    {
        PnStdFile file;
        ASSERT_TRUE(file.Open(path, PnStdFile::modeCreate)) << file.Error();
        PnArchive ar(&file, PnArchive::store);
        ar << std::string("first") << 2.5;
        ar.Close();
        // One length byte, five characters and an eight-byte double make 14.
        EXPECT_EQ(file.GetLength(), 14u);
    }
    // The writing file and archive went out of scope above, before the same path is opened again.
    PnStdFile file;
    ASSERT_TRUE(file.Open(path, PnStdFile::modeRead));
    PnArchive ar(&file, PnArchive::load);
    std::string text;
    double value = 0;
    ar >> text >> value;
    EXPECT_EQ(text, "first");
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(ar.Remaining(), 0u);
    // With no bytes left, a further read must throw instead of returning quietly.
    EXPECT_THROW(ar >> value, PnArchiveException);
    PnStdFile missing;
    EXPECT_FALSE(missing.Open(dir + "/none.mdb", PnStdFile::modeRead));
    EXPECT_NE(missing.Error().find("none.mdb"), std::string::npos);
    std::filesystem::remove_all(dir);
}

} // namespace
