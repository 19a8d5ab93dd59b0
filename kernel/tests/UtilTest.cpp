#include "corvane/VgUtil.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dvplatform/DvImplode.h"

#include "KernelTestSupport.h"

namespace {

TEST(FileNames, Parts) {
    char out[300];
    EXPECT_EQ(VgGetFileName("C:\\a\\b.igs", out), 0);
    EXPECT_STREQ(out, "b.igs");
    EXPECT_EQ(VgGetFileName("/home/u/part.stp", out), 0);
    EXPECT_STREQ(out, "part.stp");
    EXPECT_EQ(VgGetFileName("plain", out), 0);
    EXPECT_STREQ(out, "plain");
    EXPECT_EQ(VgGetFileName("", out), -1);
    EXPECT_EQ(VgGetFileName("\\root", out), -1);

    EXPECT_EQ(VgGetFilePath("C:\\a\\b.igs", out), 0);
    EXPECT_STREQ(out, "C:\\a");
    EXPECT_EQ(VgGetFilePath("/home/u/part.stp", out), 0);
    EXPECT_STREQ(out, "/home/u");
    EXPECT_EQ(VgGetFilePath("plain", out), 1);

    EXPECT_EQ(VgGetFileExtension("a.b\\c", out, 0), -1);
    EXPECT_EQ(VgGetFileExtension("a.b/c", out, 0), -1);
    EXPECT_EQ(VgGetFileExtension("x.igs", out, 1), 0);
    EXPECT_STREQ(out, "IGS");
    EXPECT_EQ(VgGetFileExtension("", out, 0), -1);
    EXPECT_EQ(VgGetFileExtension("none", out, 0), -1);

    EXPECT_EQ(VgGetFileExtension("part.igs", out), 1);
    EXPECT_STREQ(out, "igs");
    EXPECT_EQ(VgGetFileExtension(".igs", out), 40);  // dot at index 0
    EXPECT_EQ(VgGetFileExtension("part.", out), 40); // nothing after it
    EXPECT_EQ(VgGetFileExtension("d.x\\part", out), 40);
    EXPECT_EQ(VgGetFileExtension("d.x/part", out), 40);

    EXPECT_EQ(VgGetFileNameExceptExtension("C:\\a\\b.igs", out), 0);
    EXPECT_STREQ(out, "C:\\a\\b");
    VgGetFileNameExceptExtension("a.b\\c", out);
    EXPECT_STREQ(out, "a.b\\c");
    VgGetFileNameExceptExtension(".rc", out);
    EXPECT_STREQ(out, ".rc");

    char s[] = "MiXed1";
    EXPECT_EQ(VgMakeUpper(s), s);
    EXPECT_STREQ(s, "MIXED1");
    EXPECT_EQ(VgMakeUpper(nullptr), nullptr);
}

TEST(ByteOrder, Swaps) {
    char two[] = {1, 2};
    char four[] = {1, 2, 3, 4};
    char eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
    VgSwapShort(two);
    VgSwapLong(four);
    VgSwapDouble(eight);
    EXPECT_EQ(std::string(two, 2), std::string("\2\1", 2));
    EXPECT_EQ(std::string(four, 4), std::string("\4\3\2\1", 4));
    EXPECT_EQ(std::string(eight, 8), std::string("\10\7\6\5\4\3\2\1", 8));
}

TEST(Checks, DigitsAndSystem) {
    EXPECT_EQ(VgCheckDigit("1.5E3"), 1);
    EXPECT_EQ(VgCheckDigit("-1.5e3"), 0);
    EXPECT_EQ(VgCheckDigit("+12"), 0);
    EXPECT_EQ(VgCheckDigit(""), 0);
    EXPECT_EQ(VgCheckDigit("12 "), 1);
    EXPECT_EQ(VgGetSystemVersion(), 0);
    EXPECT_EQ(VgDisplaySystemVersion(), 0);
}

TEST(Automation, TextConversion) {
    dvp::BSTR b = nullptr;
    ASSERT_EQ(LPTSTR_to_BSTR(&b, "h\xC3\xA9llo"), dvp::S_OK);
    EXPECT_EQ(dvp::SysStringLen(b), 5u);
    char* back = nullptr;
    ASSERT_EQ(BSTR_to_LPTSTR(&back, b), dvp::S_OK);
    EXPECT_STREQ(back, "h\xC3\xA9llo");
    EXPECT_EQ(FreeLPTSTR(back), dvp::S_OK);
    dvp::SysFreeString(b);

    char* empty = nullptr;
    EXPECT_EQ(BSTR_to_LPTSTR(&empty, nullptr), dvp::E_UNEXPECTED);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    FreeLPTSTR(empty);
    EXPECT_EQ(LPTSTR_to_BSTR(&b, nullptr), dvp::E_UNEXPECTED);
}

struct Buffer {
    std::string in;
    size_t pos = 0;
    std::string out;
};

TEST(Compression, ImplodedFileExplodesBack) {
    auto dir = kt::TestDir();
    std::string data;
    for (int i = 0; i < 5000; ++i)
        data += "110,0.0,0.0,0.0,80.0,0.0,0.0;      1P      " + std::to_string(i) + "\n";
    kt::WriteFile(dir / "in.igs", data);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VgImplode((dir / "in.igs").c_str(), (dir / "out.imp").c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Calling Implode\nDone Compressing\n");

    Buffer b;
    b.in = kt::ReadFile(dir / "out.imp");
    EXPECT_LT(b.in.size(), data.size() / 5);
    EXPECT_EQ(b.in.substr(0, 2), std::string("\0\6", 2)); // binary, 4096 dictionary
    auto read = [](char* buf, unsigned* size, void* p) -> unsigned {
        auto* x = static_cast<Buffer*>(p);
        size_t n = std::min<size_t>(*size, x->in.size() - x->pos);
        x->in.copy(buf, n, x->pos);
        x->pos += n;
        return static_cast<unsigned>(n);
    };
    auto write = [](char* buf, unsigned* size, void* p) {
        static_cast<Buffer*>(p)->out.append(buf, *size);
    };
    ASSERT_EQ(dvp::explode(read, write, nullptr, &b), dvp::CMP_NO_ERROR);
    EXPECT_EQ(b.out, data);
}

TEST(Compression, UnopenableFiles) {
    auto dir = kt::TestDir();
    testing::internal::CaptureStderr();
    EXPECT_EQ(VgImplode((dir / "missing").c_str(), (dir / "out").c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open input file\n");
    kt::WriteFile(dir / "in", "abc");
    EXPECT_EQ(VgImplode((dir / "in").c_str(), (dir / "no/such/dir/out").c_str()), 1);
    EXPECT_EQ(VgImplode((dir / "in").c_str(), "/dev/full"), 1); // a write that fails
}

} // namespace
