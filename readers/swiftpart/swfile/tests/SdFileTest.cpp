// The SolidWorks file layer alone: dynamic arrays, the archive, records,
// classes, streams and the compound file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SdWriter.h"
#include "dvtestkit/DataFiles.h"
#include "swfile/SdClasses.h"
#include "swfile/SdDynArray.h"
#include "swfile/SdRecords.h"
#include "swfile/SdStorage.h"
#include "swfile/SdStreams.h"

namespace {

namespace fs = std::filesystem;
using namespace swfile;
using swtest::Archive;

TEST(SdDynArray, GrowsByItsStepAndRefusesBadSteps) {
    // The arguments are the room to reserve, the growth step, the mode and the element size in
    // bytes; with no room reserved the array is still not null.
    void* a = suDynArrayAlloc(0, 5, VD_SD_GROW_FIXED, 28);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(amDynamicArrayCount(a), 0);
    char element[28] = {1};
    a = amDynamicArrayAdd(a, element);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(amDynamicArrayCount(a), 1);
    // The first add made room for five: four more fit without moving it.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(amDynamicArrayAdd(a, element), a);
    EXPECT_NE(a = amDynamicArrayAdd(a, element), nullptr);
    EXPECT_EQ(amDynamicArrayCount(a), 6);
    amDynamicArrayFree(a);

    // Doubling: full arrays of 8 and 16 grow to 16 and 32, so adds move the
    // array only at the ninth and the seventeenth element.
    void* d = suDynArrayAlloc(8, 8, VD_SD_GROW_DOUBLE, 4);
    std::vector<int32_t> moved;
    for (int32_t k = 0; k < 33; ++k) {
        void* before = d;
        d = amDynamicArrayAdd(d, &k);
        ASSERT_NE(d, nullptr);
        if (d != before)
            moved.push_back(k);
    }
    // k starts at 0, so these are the ninth, seventeenth and thirty-third adds, each made on a
    // full array.
    EXPECT_EQ(moved, (std::vector<int32_t>{8, 16, 32}));
    EXPECT_EQ(static_cast<int32_t*>(d)[32], 32);
    // Takes its element size, growth and mode from d. The stats call returns the element size, 4,
    // and fills in the rest.
    void* like = suDynArrayAlloc1(0, d);
    int growth = 0, mode = 0, size = 0;
    EXPECT_EQ(suDynamicGetStats(like, &growth, &mode, &size), 4);
    EXPECT_EQ(growth, 8);
    EXPECT_EQ(mode, VD_SD_GROW_DOUBLE);
    amDynamicArrayFree(like);
    amDynamicArrayFree(d);

    // A full array of growth 0 cannot grow, and is left as it was.
    void* z = suDynArrayAlloc(1, 0, VD_SD_GROW_FIXED, 4);
    int32_t one = 1;
    z = amDynamicArrayAdd(z, &one);
    ASSERT_NE(z, nullptr);
    // The result is not put back into z: a refused add returns null, and z is still needed and
    // still has to be freed.
    EXPECT_EQ(amDynamicArrayAdd(z, &one), nullptr);
    EXPECT_EQ(amDynamicArrayCount(z), 1);
    EXPECT_EQ(amDynArrayRealloc(z, 10), nullptr);
    EXPECT_EQ(amDynamicArrayInsertAt(z, 0, &one), nullptr);
    amDynamicArrayFree(z);

    // One bad argument at a time: element size 0, growth -1, mode 3, and a count of -1 with no
    // array to copy from.
    EXPECT_EQ(suDynArrayAlloc(0, 1, 1, 0), nullptr);
    EXPECT_EQ(suDynArrayAlloc(0, -1, 1, 4), nullptr);
    EXPECT_EQ(suDynArrayAlloc(0, 1, 3, 4), nullptr);
    EXPECT_EQ(suDynArrayAlloc1(-1, nullptr), nullptr);
    // Sizes whose product overflows are refused, not wrapped.
    EXPECT_EQ(suDynArrayAlloc(INT32_MAX, 1, 1, 1 << 20), nullptr);
    // An empty array may have a huge step, as no room is reserved yet. Growing it to INT32_MAX
    // elements of 65536 bytes would need about 2^47 bytes, and the refusal leaves big valid for
    // the free below.
    void* big = suDynArrayAlloc(0, INT32_MAX / 2, 1, 1 << 16);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(amDynArrayRealloc(big, INT32_MAX), nullptr);
    amDynamicArrayFree(big);
}

TEST(SdDynArray, EditsKeepTheirBounds) {
    void* a = suDynArrayAlloc(0, 4, VD_SD_GROW_FIXED, 4);
    for (int32_t k = 0; k < 5; ++k)
        a = amDynamicArrayAdd(a, &k);
    // Captures a by reference, so it reads the current array after each edit that moves it.
    auto values = [&] {
        std::vector<int32_t> v(static_cast<int32_t*>(a),
                               static_cast<int32_t*>(a) + amDynamicArrayCount(a));
        return v;
    };
    // Indices 3 to 5 reach past the last element at 4, so nothing is removed and the count of 5
    // comes back.
    EXPECT_EQ(amDynamicArrayRemoveAt(a, 3, 3), 5);
    // Removing zero elements returns 0 rather than the count, while the array keeps its five
    // elements, as the count check below shows.
    EXPECT_EQ(amDynamicArrayRemoveAt(a, 0, 0), 0);
    EXPECT_EQ(amDynamicArrayRemoveAt(a, -1, 1), 5);
    EXPECT_EQ(amDynamicArrayResize(a, 7), a);
    EXPECT_EQ(amDynamicArrayCount(a), 5);
    const int32_t nine = 9;
    // With five elements, index 6 would leave a gap at 5, so the insert is refused.
    EXPECT_EQ(amDynamicArrayInsertAt(a, 6, &nine), nullptr);
    a = amDynamicArrayInsertAt(a, 1, &nine);
    EXPECT_EQ(values(), (std::vector<int32_t>{0, 9, 1, 2, 3, 4}));
    EXPECT_EQ(amDynamicArrayRemoveAt(a, 1, 2), 4);
    EXPECT_EQ(values(), (std::vector<int32_t>{0, 2, 3, 4}));
    const int32_t pair[2] = {7, 8};
    // Two elements from index 3 would end at 5 in an array of four, so they are refused; from
    // index 2 they just fit.
    EXPECT_EQ(amDynamicArraySetAt(a, pair, 3, 2), nullptr);
    EXPECT_EQ(amDynamicArraySetAt(a, pair, -1, 2), nullptr);
    EXPECT_EQ(amDynamicArraySetAt(a, pair, 2, 2), a);
    EXPECT_EQ(values(), (std::vector<int32_t>{0, 2, 7, 8}));
    // b is used twice: appended to a, and later asked for its stats, which show that a copy keeps
    // element size, growth and mode.
    void* b = amDynamicArrayCopy(a, 1);
    a = amDynamicArrayAppend(a, b);
    a = amDynamicArrayAppend(a, nullptr);
    EXPECT_EQ(values(), (std::vector<int32_t>{0, 2, 7, 8, 0, 2, 7, 8}));
    a = amDynamicArrayResize(a, 2);
    EXPECT_EQ(values(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(amDynamicArrayResize(nullptr, 0), nullptr);
    int growth = 0, mode = 0, size = 0;
    EXPECT_EQ(suDynamicGetStats(b, &growth, &mode, &size), 4);
    EXPECT_EQ(growth, 4);
    EXPECT_EQ(mode, VD_SD_GROW_FIXED);
    amDynamicArrayFree(b);
    amDynamicArrayFree(a);

    // Shrinking keeps arrays that are full enough.
    void* c = suDynArrayAlloc(100, 1, VD_SD_GROW_FIXED, 4);
    for (int32_t k = 0; k < 60; ++k)
        c = amDynamicArrayAdd(c, &k);
    // 60 used of 100 is 0.6, above the 0.5 asked for, so the array stays. After the resize 10 of
    // 100 is 0.1, and it is shrunk to fit.
    EXPECT_EQ(amDynamicArrayFreeExtra(c, 0.5), c);
    c = amDynamicArrayResize(c, 10);
    void* shrunk = amDynamicArrayFreeExtra(c, 0.5);
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(amDynamicArrayCount(shrunk), 10);
    EXPECT_EQ(static_cast<int32_t*>(shrunk)[9], 9);
    // Exactly full now: one more add must grow it by its step of 1.
    const int32_t x = 99;
    shrunk = amDynamicArrayAdd(shrunk, &x);
    EXPECT_EQ(amDynamicArrayCount(shrunk), 11);
    amDynamicArrayFree(shrunk);
}

// Reads bytes as the archive of a given version, then checks how far the
// read went.
template <typename F> size_t Consumed(const std::string& bytes, unsigned v, F read) {
    // The archive starts at 0, so the position afterwards is the number of bytes read.
    SdArchive ar(bytes, v);
    read(ar);
    return ar.Position();
}

TEST(SdRecords, ReadExactlyTheirLayout) {
    {
        Archive a(2000);
        a.Int(1);
        a.Int(2);
        a.Int(3);
        a.Int(0);
        // Not part of the polyline: a result of 16, not 20, shows that the read stops after four
        // ints.
        a.Int(77);
        SdPolyline p;
        EXPECT_EQ(Consumed(a.bytes, 2000, [&](SdArchive& ar) { ReadPolyline(ar, p); }), 16u);
        EXPECT_EQ(p.a, 1);
        EXPECT_EQ(p.b, 2);
    }
    {
        Archive a(700);
        // The 0 and one more int make the first item, 8 bytes. The second takes the next 20, two
        // ints and twelve zeros, up to 28; the int after that stays unread.
        a.Int(0);
        a.Int(5);
        a.Int(20);
        a.Int(16);
        a.Zeros(12);
        a.Int(0);
        SdGeometryItem item;
        size_t first = 0;
        EXPECT_EQ(Consumed(a.bytes, 700,
                           [&](SdArchive& ar) {
                               ReadGeometryItem(ar, item);
                               first = ar.Position();
                               EXPECT_EQ(item.kind, kItemNone);
                               ReadGeometryItem(ar, item);
                           }),
                  28u);
        EXPECT_EQ(first, 8u);
    }
    {
        Archive a(700);
        a.Transform(swtest::Xf::Move(1, 2, 3));
        SdTransform t;
        EXPECT_EQ(Consumed(a.bytes, 700, [&](SdArchive& ar) { t = ReadTransform(ar); }), 34u);
        SdVector p{1, 1, 1};
        // Scale comes before the move: 2 * 1 + 1 = 3, 2 * 1 + 2 = 4 and 2 * 1 + 3 = 5. The other
        // order would give 4, 6 and 8.
        t.scale = 2;
        ApplyTransform(p, t);
        EXPECT_EQ(p.x, 3);
        EXPECT_EQ(p.y, 4);
        EXPECT_EQ(p.z, 5);
    }
    {
        // Orthonormal rows stay bit for bit; near ones are mended.
        SdRotation r;
        const double c = std::cos(0.3), s = std::sin(0.3);
        double rows[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
        std::memcpy(r.m, rows, sizeof rows);
        Reorthonormalise(r);
        EXPECT_EQ(std::memcmp(r.m, rows, sizeof rows), 0);
        SdRotation skew;
        // An error of a thousandth is enough to be mended, and the result is not taken for the
        // identity, though it is close to it.
        skew.m[0][0] = 1.001;
        skew.m[1][0] = 0.001;
        Reorthonormalise(skew);
        EXPECT_NEAR(skew.m[0][0], 1.0, 1e-5);
        EXPECT_FALSE(skew.identity);
        SdRotation id;
        Reorthonormalise(id);
        EXPECT_TRUE(id.identity);
    }
    {
        Archive a(700);
        // Three ways to store a string: length 0 in one byte, the byte 0xFF followed by a 16-bit
        // length, here 256, and wide characters, which come out as a plain AB.
        a.Byte(0);
        a.Byte(0xFF);
        a.Word(256);
        a.Raw(std::string(256, 'x'));
        a.WideString("AB");
        std::string s1, s2, s3;
        Consumed(a.bytes, 700, [&](SdArchive& ar) {
            s1 = ar.String();
            s2 = ar.String();
            s3 = ar.String();
        });
        EXPECT_EQ(s1, "");
        EXPECT_EQ(s2, std::string(256, 'x'));
        EXPECT_EQ(s3, "AB");
    }
}

// Every stored count is held against the bytes that are left, and the
// array headers against what an array may be.
TEST(SdRecords, CountsAndHeadersAreChecked) {
    struct Case {
        const char* name;
        std::function<void(Archive&)> write;
        std::function<void(SdArchive&)> read;
    };
    // Some counts are chosen for their products: 0x40000000 elements of 4 bytes come to 2^32,
    // which 32 bits would wrap to 0, and so do 0x10000000 polylines of at least 16 bytes.
    const Case cases[] = {
        {"huge polyline",
         [](Archive& a) {
             a.Int(0);
             a.Int(0);
             a.Int(0);
             a.Int(0x7FFFFFFF);
         },
         [](SdArchive& ar) {
             SdPolyline p;
             ReadPolyline(ar, p);
         }},
        {"huge polyline array", [](Archive& a) { a.Int(0x10000000); },
         [](SdArchive& ar) { ReadPolylineArray(ar); }},
        {"negative polyline array", [](Archive& a) { a.Int(-1); },
         [](SdArchive& ar) { ReadPolylineArray(ar); }},
        {"huge array", [](Archive& a) { a.DynArray(4, 0x40000000, ""); },
         [](SdArchive& ar) { ReadDynArray(ar); }},
        {"array of negative count", [](Archive& a) { a.DynArray(4, -2, ""); },
         [](SdArchive& ar) { ReadDynArray(ar); }},
        {"array of mode 3", [](Archive& a) { a.DynArray(4, 0, "", 1, 3); },
         [](SdArchive& ar) { ReadDynArray(ar); }},
        {"array of negative growth", [](Archive& a) { a.DynArray(4, 0, "", -1, 1); },
         [](SdArchive& ar) { ReadDynArray(ar); }},
        {"array of negative element size", [](Archive& a) { a.DynArray(-4, 0, ""); },
         [](SdArchive& ar) { ReadDynArray(ar); }},
        {"huge geometry list", [](Archive& a) { a.Count(0x7FFFFFF0); },
         [](SdArchive& ar) {
             SdGeometryList l;
             ReadGeometryList(ar, l);
         }},
        {"huge string",
         [](Archive& a) {
             a.Byte(0xFF);
             a.Word(0xFFFF);
             a.Int(0x7FFFFFFF);
         },
         [](SdArchive& ar) { ar.String(); }},
        {"huge object array", [](Archive& a) { a.Count(0x00FFFFFF); },
         [](SdArchive& ar) { ar.ReadObjectArray(); }},
        {"huge splitter",
         [](Archive& a) {
             a.Word(0xFFFF);
             a.Word(0xFFFF);
             for (int k = 0; k < 6; ++k)
                 a.Word(0);
         },
         [](SdArchive& ar) {
             SdSplitterInfo s;
             s.Read(ar);
         }},
    };
    for (const Case& c : cases) {
        Archive a(2000);
        c.write(a);
        // The zeros fill in for whatever follows the header, so the throw comes from the bad value
        // and not from an input that ends inside the header.
        a.Zeros(64);
        SdArchive ar(a.bytes, 2000);
        // Only SdArchiveError passes: a bad_alloc from a huge reservation would fail the case.
        EXPECT_THROW(c.read(ar), SdArchiveError) << c.name;
    }
}

TEST(SdArchiveObjects, TagsFollowTheSharedIndices) {
    Archive a(2000);
    const int folder = a.NewObject("moFolder_c"); // class 1, object 2
    a.NewObject("moNodeName_c");                  // class 3, object 4
    a.String("node");
    a.NewObject("moFolder_c"); // object 5 of class 1
    a.Ref(folder);
    a.Null();
    a.Word(0x7FFF); // a big tag: object 4
    a.Int(4);
    SdArchive ar(a.bytes, 2000);
    SdObject* f = ar.ReadObject("moFolder_c");
    ASSERT_NE(f, nullptr);
    auto* n = ar.ReadObjectAs<SdNodeName>();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->name, "node");
    // Object 5 names a class already seen, yet it is a new object and not the folder read first.
    SdObject* f2 = ar.ReadObject();
    EXPECT_NE(f2, f);
    EXPECT_EQ(ar.ReadObject(), f);
    EXPECT_EQ(ar.ReadObject(), nullptr);
    EXPECT_EQ(ar.ReadObject("moNodeName_c"), n);
    EXPECT_TRUE(ar.AtEnd());

    struct Case {
        const char* name;
        std::function<void(Archive&)> write;
        const char* required;
    };
    const Case bad[] = {
        {"unknown class", [](Archive& w) { w.NewObject("CDrawing"); }, nullptr},
        {"wrong class", [](Archive& w) { w.NewObject("moFolder_c"); }, "moNodeName_c"},
        {"reference ahead", [](Archive& w) { w.Ref(5); }, nullptr},
        {"class index as object",
         [](Archive& w) {
             w.NewObject("moFolder_c");
             w.Ref(1);
         },
         nullptr},
        {"unknown class index", [](Archive& w) { w.Word(0x8005); }, nullptr},
        {"long class name",
         [](Archive& w) {
             w.Word(0xFFFF);
             w.Word(1);
             w.Word(64);
             w.Raw(std::string(64, 'a'));
         },
         nullptr},
        {"schema of an object array",
         [](Archive& w) {
             w.Word(0xFFFF);
             w.Word(2);
             w.Word(9);
             w.Raw("suObArray");
             w.Count(0);
         },
         nullptr},
    };
    for (const Case& c : bad) {
        Archive w(2000);
        c.write(w);
        w.Zeros(16);
        // Two reads are made per case: where a class index is used as an object, the folder comes
        // out well and only the second tag, index 1, is refused.
        SdArchive r(w.bytes, 2000);
        EXPECT_THROW(
            {
                r.ReadObject(c.required);
                r.ReadObject(c.required);
            },
            SdArchiveError)
            << c.name;
    }

    // Buckets nested past the bound fail instead of running the stack down.
    Archive deep(2000);
    // Each array holds one element, the next array, so the nesting goes five levels past
    // kMaxDepth.
    for (int k = 0; k < SdArchive::kMaxDepth + 5; ++k) {
        deep.NewObject("suObArray");
        deep.Count(1);
    }
    SdArchive r(deep.bytes, 2000);
    EXPECT_THROW(r.ReadObject(), SdArchiveError);
}

TEST(SdClassesTest, FieldsFollowTheVersion) {
    // Line-font records of a component property by version.
    for (auto [v, k] : {std::pair{708u, 9}, {709u, 10}, {922u, 11}, {1298u, 13}}) {
        // 708 and 709 stand on either side of the step from 9 to 10 records; 922 has 11 and 1298
        // has 13. Bytes left over at the end would show a field that was not read.
        Archive a(v);
        for (int i = 0; i < k; ++i) {
            a.String("Visible");
            a.Word(0);
        }
        if (v >= 1171) {
            a.Word(0);
            a.Word(0);
        }
        if (v >= 1095)
            a.Byte(0);
        a.Int(0);
        a.Word(0);
        a.Word(0);
        if (v >= 1303)
            a.Byte(0);
        SdArchive ar(a.bytes, v);
        SdComponentProperty p;
        p.Read(ar);
        EXPECT_EQ(int(p.fonts.size()), k) << v;
        EXPECT_TRUE(ar.AtEnd()) << v;
    }
    // Part tessellations: no look and the default time before 998 and 1271.
    for (unsigned v : {997u, 1271u}) {
        // 997 is the last version without a look, so visual is null and the time 0. 1271 is the
        // first with a stored time, and has both.
        Archive a(v);
        swtest::PartTessFields(a, {}, true, 0x123456);
        SdArchive ar(a.bytes, v);
        SdPartTessData t;
        t.Read(ar);
        EXPECT_TRUE(ar.AtEnd()) << v;
        EXPECT_EQ(t.visual != nullptr, v >= 998) << v;
        EXPECT_EQ(t.time, v >= 1271 ? 1000000000 : 0) << v;
    }
    // A line-font entry without a name takes the style's line type.
    {
        Archive a(900);
        swtest::LineFonts(a);
        SdArchive ar(a.bytes, 900);
        auto* m = ar.ReadObjectAs<SdLineFontManager>();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(static_cast<SdLineFontConfig*>(m->styles["Hidden"])->name, "HIDDEN");
        EXPECT_EQ(static_cast<SdLineFontConfig*>(m->styles["Visible"])->name, "DASHED");
    }
    // Flags of buckets before 916 set or clear bit 0 only.
    {
        swtest::Bucket b;
        // 5 is binary 101 and comes out as 1: bit 2 does not survive. The second bucket checks
        // that 0 stays 0.
        b.flags = 5;
        Archive a(900);
        swtest::WriteBucket(a, b);
        SdArchive ar(a.bytes, 900);
        auto* bucket = ar.ReadObjectAs<SdViewBucket>();
        ASSERT_NE(bucket, nullptr);
        EXPECT_EQ(bucket->flags, 1u);
        Archive z(900);
        b.flags = 0;
        swtest::WriteBucket(z, b);
        SdArchive zr(z.bytes, 900);
        EXPECT_EQ(zr.ReadObjectAs<SdViewBucket>()->flags, 0u);
    }
    // A splitter of six panes keeps four and reads all six.
    {
        Archive a(1200);
        swtest::Splitter(a, 2, 3);
        // A marker behind the splitter: it reads back as 42 only if the two unkept panes were read
        // too.
        a.Int(42);
        SdArchive ar(a.bytes, 1200);
        SdSplitterInfo s;
        s.Read(ar);
        EXPECT_EQ(s.kept, 4);
        EXPECT_EQ(ar.Int(), 42);
    }
}

TEST(SdClassesTest, OldStripCodesAreRewritten) {
    // Per-strip counts (2, 3) and codes (2024, 7, 2016, 9, 9) at 1200.
    Archive a(1200);
    a.NewObject("uoTempFaceTessData_c");
    a.Int(0);
    a.Int(0);
    a.NoArray();
    a.NoArray();
    a.NoArray();
    a.DynArray(4, 5, swtest::Ints({2024, 7, 2016, 9, 9}));
    a.DynArray(4, 2, swtest::Ints({2, 3}));
    a.Int(0);
    a.Int(0);
    a.Int(0);
    a.Bounds();
    a.Double(0);
    a.Int(1);
    a.Null();
    SdArchive ar(a.bytes, 1200);
    auto* face = ar.ReadObjectAs<SdFaceTessData>();
    ASSERT_NE(face, nullptr);
    const int32_t* codes = face->face.codes.Data<int32_t>();
    // The counts 2 and 3 make the strips start at indices 0 and 2. Only the codes there change,
    // 2024 to 1 and 2016 to 0, while 7, 9 and 9 stay.
    EXPECT_EQ(std::vector<int32_t>(codes, codes + 5), (std::vector<int32_t>{1, 7, 0, 9, 9}));
    EXPECT_TRUE(ar.AtEnd());
}

// Returns the whole file as it stands; binary mode keeps line-end bytes unchanged. A file that
// cannot be opened gives an empty string.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes a compound file into a directory made on the first call and shared by later calls, so the
// names must differ or a file is overwritten.
fs::path Write(const std::string& name, const swtest::Compound& c) {
    static const fs::path dir = dvtest::FreshDir("swfile");
    const fs::path p = dir / name;
    EXPECT_TRUE(swtest::WriteCompound(p.string(), c));
    return p;
}

TEST(SdStorage, VersionsAndStreams) {
    // DisplayLists is there both plain and packed, so the test can tell which one OpenStream
    // prefers. Other exists only packed, and Bad has the packed name without packed content.
    swtest::Compound c;
    c.modelVersion = 2100;
    c.listVersion = 2200;
    c.displayLists = "plain";
    c.contentStreams = {{"DisplayLists__Zip", swtest::Implode("zipped")},
                        {"Other__Zip", swtest::Implode(std::string(10000, 'z'))},
                        {"Bad__Zip", "not imploded"}};
    // Kept in a variable because SdStorageFile reads from this memory without a copy.
    const std::string bytes = Bytes(Write("versions.sldprt", c));
    SdStorageFile f(bytes);
    ASSERT_TRUE(f.IsOpen()) << f.Problem();
    EXPECT_EQ(f.ReadStorageVersion("_MO_VERSION_"), 2100u);
    EXPECT_EQ(f.ReadStorageVersion("_DL_VERSION_"), 2200u);
    EXPECT_EQ(f.ReadStorageVersion("_XX_"), 0u);
    EXPECT_FALSE(f.OpenStream("DisplayLists")); // not in the root
    EXPECT_TRUE(f.OpenSubStorage("Contents"));
    ASSERT_TRUE(f.OpenStream("DisplayLists"));
    // The plain stream wins over the packed one beside it, which would have given zipped.
    EXPECT_EQ(f.Stream(), "plain");
    EXPECT_FALSE(f.Compressed());
    ASSERT_TRUE(f.OpenStream("Other"));
    EXPECT_EQ(f.Stream(), std::string(10000, 'z'));
    EXPECT_TRUE(f.Compressed());
    EXPECT_FALSE(f.OpenStream("Bad"));
    EXPECT_NE(f.Problem().find("cannot be unpacked"), std::string::npos);
    EXPECT_FALSE(f.OpenStream("Missing"));
    EXPECT_FALSE(f.OpenSubStorage("Nothing"));

    // Three root elements: no version is told.
    swtest::Compound three;
    three.listVersion = 2200;
    three.inContents = false;
    const std::string few = Bytes(Write("three.sldprt", three));
    // The file does carry 2200, but a root needs more than three elements before its names are
    // looked at.
    SdStorageFile g(few);
    ASSERT_TRUE(g.IsOpen());
    EXPECT_EQ(g.ReadStorageVersion("_DL_VERSION_"), 0u);

    SdStorageFile none(std::string("not a compound file at all"));
    EXPECT_FALSE(none.IsOpen());
    std::string out;
    EXPECT_FALSE(SdExplode("", out, 100));
    // The limit counts unpacked bytes and is inclusive: 1000 bytes fail at 999 and pass at 1000.
    EXPECT_FALSE(SdExplode(swtest::Implode(std::string(1000, 'a')), out, 999));
    EXPECT_TRUE(SdExplode(swtest::Implode(std::string(1000, 'a')), out, 1000));
}

// Sector chains cut off or looped, at every sector of the allocation
// tables: each open ends, with the file refused or its streams read or not.
TEST(SdStorage, BrokenAndLoopedChainsEnd) {
    swtest::Compound c;
    c.listVersion = 2000;
    c.modelVersion = 2000;
    // With the usual limit of 4096 bytes for the mini stream, 6000 lies above it and the four
    // bytes of tiny below, so both kinds of chain are covered.
    c.displayLists = std::string(6000, 'd'); // in big sectors
    c.contentStreams = {{"Small", "tiny"}};  // in the mini stream
    const std::string bytes = Bytes(Write("chains.sldprt", c));
    ASSERT_GT(bytes.size(), 2048u);
    auto u32 = [&](const std::string& b, size_t at) {
        uint32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    // The header stores the sector size as a power of two, low byte first: a shift of 9 means 512
    // bytes.
    const uint32_t shift = uint16_t(uint8_t(bytes[0x1E]) | uint8_t(bytes[0x1F]) << 8);
    const size_t sector = size_t(1) << shift;
    const uint32_t fatSector = u32(bytes, 0x4C);
    // The header takes up the first sector's space, so sector 0 starts one sector into the file;
    // with 512-byte sectors, sector 3 starts at 2048.
    const size_t fatAt = (fatSector + 1) * sector;
    const size_t sectors = bytes.size() / sector - 1;
    int opened = 0;
    for (size_t k = 0; k < sectors; ++k) {
        // Three kinds of damage: an entry naming itself makes a loop, one 40 past the sector count
        // leads out of the file, and 0xFFFFFFFE ends the chain early.
        for (uint32_t to : {uint32_t(k), uint32_t(sectors + 40), 0xFFFFFFFEu}) {
            std::string damaged = bytes;
            std::memcpy(damaged.data() + fatAt + 4 * k, &to, 4);
            SdStorageFile f(damaged);
            if (!f.IsOpen())
                continue;
            ++opened;
            f.ReadStorageVersion("_DL_VERSION_");
            f.OpenSubStorage("Contents");
            if (f.OpenStream("DisplayLists")) {
                EXPECT_LE(f.Stream().size(), 6000u);
            }
            f.OpenStream("Small");
        }
    }
    // At least one damaged file must get past the constructor, or the reads in the loop would
    // never have run.
    EXPECT_GT(opened, 0);
    // The directory's own chain looped onto itself.
    std::string looped = bytes;
    const uint32_t dir = u32(bytes, 0x30);
    std::memcpy(looped.data() + fatAt + 4 * dir, &dir, 4);
    SdStorageFile f(looped);
    f.ReadStorageVersion("_DL_VERSION_");
}

TEST(SdStreams, SheetNamesAndOldestVersion) {
    EXPECT_EQ(SdDefaultSheetName(1), "Sheet  1");
    EXPECT_EQ(SdDefaultSheetName(12), "Sheet 12");
    swtest::Compound c;
    c.listVersion = 628;
    c.modelVersion = 628;
    // Never parsed: the version check comes before the stream is opened.
    c.displayLists = "x";
    const std::string old = Bytes(Write("old.sldprt", c));
    SdDisplayLists l = SdReadDisplayLists(old, SdKind::Part);
    EXPECT_FALSE(l.ok);
    EXPECT_NE(l.problem.find("628"), std::string::npos) << l.problem;
    // Without a display-list version the model version holds.
    c.listVersion = 0;
    c.modelVersion = 700;
    c.displayLists = swtest::PartStream(700, {});
    // The extra stream raises the count of root elements, as ReadStorageVersion gives 0 for three
    // or fewer.
    c.rootStreams = {{"Extra", "e"}};
    const std::string model = Bytes(Write("model.sldprt", c));
    l = SdReadDisplayLists(model, SdKind::Part);
    EXPECT_TRUE(l.ok) << l.problem;
    EXPECT_EQ(l.version, 700u);
}

} // namespace
