// MDB records: the shared encodings byte for byte, a table of objects and
// lists written and read back field for field, the entity factory and the
// index tables, and damaged record sets refused cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PnRecordSet.h"
#include "PnTestModel.h"

namespace {

using pntest::Describer;
using pntest::RecordModel;
using pntest::RecordSet;

// Runs one write against an empty in-memory file and returns the bytes. The callback is a plain
// function pointer, so the lambdas passed in cannot capture anything. Flush comes before Bytes so
// that nothing still held by the filer is missing from the result.
std::string Written(void (*write)(PnMdbFiler&)) {
    PnMemFile file;
    PnMdbFiler filer(&file, PnArchive::store);
    write(filer);
    filer.Flush();
    return file.Bytes();
}

TEST(MdbPrimitives, StringsPointsAndSizes) {
    // A string is a 16-bit little-endian length followed by its characters, with no terminator:
    // "ab" gives 02 00 61 62. Null and empty both write a bare zero length, so the file cannot
    // tell them apart.
    EXPECT_EQ(pntest::Hex(Written([](PnMdbFiler& f) {
                  f.SaveString(static_cast<const char*>(nullptr));
                  f.SaveString("");
                  f.SaveString("ab");
              })),
              "0000"
              "0000"
              "02006162");
    // A point is three little-endian IEEE doubles, x then y then z, 24 bytes in all; 1.0 is
    // 0x3FF0000000000000, hence the trailing f03f.
    EXPECT_EQ(pntest::Hex(Written([](PnMdbFiler& f) { f.SavePoint(PnGePoint(1, -2, 0.5)); })),
              "000000000000f03f"
              "00000000000000c0"
              "000000000000e03f");
    // A size placeholder filled in after its record.
    EXPECT_EQ(pntest::Hex(Written([](PnMdbFiler& f) {
                  const std::uint32_t at = f.GetPosition();
                  f << static_cast<std::uint32_t>(0) << static_cast<std::int16_t>(7);
                  f.SaveString("xyz");
                  // The size counts what follows the placeholder and not the placeholder itself: 2
                  // bytes for the int16, 2 for the string length and 3 for "xyz" make 7. The 0xAA
                  // written next lands at the end, which shows that the write position returns
                  // there after the patch.
                  f.SaveSize(at);
                  f << static_cast<std::uint8_t>(0xAA);
              })),
              "07000000"
              "0700"
              "030078797a"
              "aa");

    // The length is given because the data contains zero bytes, at which the one-argument
    // constructor would stop. The literal is split because "abc" are hex digits and would
    // otherwise be taken into the escape before them.
    const std::string bytes("\x00\x00\x03\x00"
                            "abc",
                            7);
    PnMemFile file(bytes.data(), bytes.size());
    PnMdbFiler in(&file, PnArchive::load);
    // Starts as a non-null value that is never dereferenced, so the check for null proves that the
    // load assigned the pointer and did not just leave it alone.
    char* none = reinterpret_cast<char*>(1);
    in.LoadStringA(&none);
    EXPECT_EQ(none, nullptr);
    std::string abc;
    // Reading starts at the third byte here: a zero length takes up two bytes and nothing more. If
    // the first load took more or less, this string would come out wrong.
    in.LoadStringA(abc);
    EXPECT_EQ(abc, "abc");
}

// The entity list of a record set alone, to place damage in it.
std::string EntityListBytes(RecordModel& m, const PnDbEntList& list) {
    // Index has to run before the list is serialized, since the entity records refer to layers and
    // linetypes by their index. The const_cast is needed because the one MdbSerialize both stores
    // and loads and so is not const; here it stores. The length of the result also serves to find
    // where the list begins inside a whole set.
    PnMemFile file;
    PnMdbFiler filer(&file, PnArchive::store);
    m.Index(filer);
    const_cast<PnDbEntList&>(list).MdbSerialize(&filer);
    return file.Bytes();
}

// Turns objects, dictionary and entities into one text, so that two sets living in different
// models can be compared as strings, without comparing pointers.
std::string Describe(const RecordSet& set) {
    Describer d;
    return d.Of(*set.objects) + "\n" + d.Of(set.dictionary.get()) + "\n" + d.Of(*set.entities);
}

TEST(MdbRecords, EveryClassAndEncodingReadsBackFieldForField) {
    RecordModel writer;
    // Only the writer's class manager is initialised by the test; the reader below is used as
    // constructed.
    writer.model.ClassManager()->Init();
    RecordSet set = pntest::MakeSampleRecordSet(writer);
    std::string problems;
    const std::string bytes = pntest::WriteRecordSet(writer, set, &problems);
    EXPECT_EQ(problems, "");
    const std::string written = Describe(set);

    RecordModel reader;
    pntest::ReadOutcome back = pntest::ReadRecordSet(reader, bytes);
    EXPECT_EQ(back.refusal, "");
    EXPECT_EQ(back.problems, "");
    // A field lost or changed on the way shows up as a difference in this text, provided that the
    // Describer prints it.
    EXPECT_EQ(Describe(back.set), written);

    // Members know their places; owned objects their dictionary.
    for (POSITION p = back.set.entities->GetHeadPosition(); p;) {
        // GetNext moves p on to the following entry, so the entry's own position has to be kept
        // before the call.
        const POSITION at = p;
        auto* e = static_cast<PnDbEntity*>(back.set.entities->GetNext(p));
        EXPECT_EQ(e->Pos(), at);
        EXPECT_EQ(e->OrderPos(), at);
    }
    auto* outer = dynamic_cast<PnDbDictionary*>(back.set.dictionary.get());
    ASSERT_NE(outer, nullptr);
    auto* middle = dynamic_cast<PnDbDictionary*>(outer->GetAt("middle"));
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->Owner(), outer);
    // A reference resolves to the object read earlier under its handle.
    POSITION second = back.set.objects->FindIndex(1);
    ASSERT_NE(second, nullptr);
    // Compares pointers: the dictionary entry must be the very object in the list, not an equal
    // copy. FindIndex counts from zero, so index 1 is the second object.
    EXPECT_EQ(middle->GetAt("record-ref"), back.set.objects->GetAt(second));
    // Entities count on the layers they were read onto.
    EXPECT_EQ(reader.Layer("Walls")->NoReferenced(), 5u);
    EXPECT_EQ(reader.Layer("Doors")->NoReferenced(), 3u);
}

TEST(MdbRecords, AnEntityWithoutALayerReadsBackOnLayerZero) {
    RecordModel m;
    PnDbEntList read;
    PnDbEntList lines;
    auto* line = new PnDbLine;
    // Taking the line off layer "0" leaves its layer pointer null, as the next check confirms.
    // That is the state the writer has to cope with.
    m.Layer("0")->SubtractEntity(line);
    ASSERT_EQ(line->Layer(), nullptr);
    lines.AddObject(line);
    const std::string lineBytes = EntityListBytes(m, lines);
    PnMemFile lineFile(lineBytes.data(), lineBytes.size());
    PnMdbFiler lineFiler(&lineFile, PnArchive::load);
    // The same model indexes both filers, so the layer read back can be compared by pointer with
    // m.Layer("0").
    m.Index(lineFiler);
    read.MdbSerialize(&lineFiler);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(static_cast<PnDbEntity*>(read.GetHead())->Layer(), m.Layer("0"));
}

TEST(MdbRecords, AClassOutsideTheTableIsReportedAndSkipped) {
    RecordModel writer;
    writer.model.ClassManager()->Init();
    // The class is removed before the set is written, so the writer finds no id for it. It has to
    // report this and still write the rest of the set.
    writer.model.ClassManager()->DeleteClassName("PnDbLayerTableRecord");
    RecordSet set = pntest::MakeSampleRecordSet(writer);
    std::string problems;
    const std::string bytes = pntest::WriteRecordSet(writer, set, &problems);
    EXPECT_NE(problems.find("objects of class PnDbLayerTableRecord written without a class id"),
              std::string::npos)
        << problems;
    RecordModel reader;
    pntest::ReadOutcome back = pntest::ReadRecordSet(reader, bytes);
    EXPECT_EQ(back.refusal, "");
    // One object fewer than was written, matching the "passed over: 1" in the reader's report: the
    // records around the unknown one must survive.
    EXPECT_EQ(back.set.objects->GetCount(), set.objects->GetCount() - 1);
    EXPECT_NE(back.problems.find("object records without a known class id passed over: 1"),
              std::string::npos)
        << back.problems;
}

TEST(MdbRecords, EntityListsResynchroniseOnRecordMarksOnly) {
    RecordModel m;
    m.model.ClassManager()->Init();
    PnDbEntList list;
    // The colour doubles as the line's number, 0 to 2, so the check at the end can tell which
    // lines were read and in what order.
    for (int i = 0; i < 3; ++i)
        list.AddObject(new PnDbLine(nullptr, static_cast<std::int16_t>(i), nullptr, 0, 1,
                                    m.Layer("0"), PnGePoint(i, 0, 0), PnGePoint(i, 1, 0)));
    const std::string clean = EntityListBytes(m, list);
    // The list opens with a four-byte count, and the first record follows it directly.
    const std::size_t first = 4;
    // The three lines differ only in numeric values, so their records are equally long and the
    // rest of the bytes divides evenly by three.
    const std::size_t recordSize = (clean.size() - 4) / 3;

    struct Case {
        const char* name;
        std::string bytes;
        int entities;
    };
    // Garbage with stray marks, one of them followed by an unknown code,
    // before the second record.
    std::string garbage = clean.substr(0, first + recordSize) +
                          std::string("\x11\xF6\x39\x30\xF6\xF6\x22", 7) +
                          clean.substr(first + recordSize);
    // The last record without its mark: the search runs to the end.
    std::string unmarked = clean;
    // This offset is the first byte of the third record, where its mark stands. The count at the
    // front still says three, so the reader looks for a record it cannot find.
    unmarked[first + 2 * recordSize] = 0x00;
    const Case cases[] = {
        {"clean", clean, 3},
        {"garbage before a mark", garbage, 3},
        {"last mark missing", unmarked, 2},
        {"cut in the last record", clean.substr(0, clean.size() - 5), 2},
    };
    for (const Case& c : cases) {
        PnMemFile file(c.bytes.data(), c.bytes.size());
        PnMdbFiler filer(&file, PnArchive::load);
        m.Index(filer);
        PnDbEntList read;
        read.MdbSerialize(&filer);
        EXPECT_EQ(read.GetCount(), c.entities) << c.name << "\n" << filer.ProblemReport();
        // Counts along with the survivors: where two lines remain they must be colours 0 and 1, so
        // losing the first line and keeping the last would fail even though the number is right.
        int colour = 0;
        for (POSITION p = read.GetHeadPosition(); p; ++colour)
            EXPECT_EQ(static_cast<PnDbEntity*>(read.GetNext(p))->Color(), colour) << c.name;
    }
}

TEST(MdbFactory, CodesMakeTheirClassesWithTheirKinds) {
    RecordModel m;
    m.model.ClassManager()->Init();
    PnMemFile file;
    PnMdbFiler filer(&file, PnArchive::load);
    m.Index(filer);
    // These five codes share one kind, but the entity remembers the code it was made from: EntType
    // gives the kind, _EntType the code.
    for (std::int16_t code : {150, 151, 152, 153, 154}) {
        // NewEntity hands over ownership, so each result goes into a unique_ptr.
        std::unique_ptr<PnDbEntity> e(filer.NewEntity(code));
        ASSERT_NE(e, nullptr) << code;
        EXPECT_EQ(e->EntType(), kPeLineEnt);
        EXPECT_EQ(e->_EntType(), code);
    }
    // Each row gives the code asked for, the kind, the code the entity then reports, and the
    // class. The last code usually equals the first, but 156 makes a PnDbHatchLine that reports
    // 151. Codes 2, 3 and 155 all make a PnDbArc and differ only in the code kept.
    const struct {
        std::int16_t code;
        int kind;
        short fileKind;
        const char* cls;
    } made[] = {{0, kPePositionEnt, 0, "PnDbPosition"},
                {2, kPeArcEnt, 2, "PnDbArc"},
                {3, kPeArcEnt, 3, "PnDbArc"},
                {155, kPeArcEnt, 155, "PnDbArc"},
                {4, kPeSplineEnt, 4, "PnDbSpline"},
                {5, kPeEllipseEnt, 5, "PnDbEllipse"},
                {156, kPeLineEnt, 151, "PnDbHatchLine"},
                {6, static_cast<PeEntityType>(6), 6, "PnDbText"},
                {18, static_cast<PeEntityType>(18), 18, "PnDbAttdef"},
                {19, static_cast<PeEntityType>(19), 19, "PnDbAttrib"},
                {201, static_cast<PeEntityType>(7), 201, "PnDbLinearDim"},
                {204, static_cast<PeEntityType>(7), 204, "PnDbLinearDim"},
                {205, static_cast<PeEntityType>(7), 205, "PnDbCoLinearDim"},
                {206, static_cast<PeEntityType>(7), 206, "PnDbDiameterDim"},
                {207, static_cast<PeEntityType>(7), 207, "PnDbDiameterDim"},
                {208, static_cast<PeEntityType>(7), 208, "PnDbAngularDim"},
                {209, static_cast<PeEntityType>(7), 209, "PnDbArcLengthDim"},
                {210, static_cast<PeEntityType>(7), 210, "PnDbBigRadiusDim"},
                {211, static_cast<PeEntityType>(7), 211, "PnDbLabelDim"},
                {212, static_cast<PeEntityType>(7), 212, "PnDbNcDim"},
                {213, static_cast<PeEntityType>(7), 213, "PnDbXYTableDim"},
                {214, static_cast<PeEntityType>(7), 214, "PnDbChamferDim"},
                {215, static_cast<PeEntityType>(7), 215, "PnDbLeaderDim"}};
    for (const auto& c : made) {
        std::unique_ptr<PnDbEntity> e(filer.NewEntity(c.code));
        ASSERT_NE(e, nullptr) << c.code;
        EXPECT_STREQ(e->GetRuntimeClass()->m_lpszClassName, c.cls);
        EXPECT_EQ(e->EntType(), c.kind);
        EXPECT_EQ(e->_EntType(), c.fileKind);
    }
    // Codes of classes this build does not hold make nothing.
    for (std::int16_t code : {216, 1, 99, -3})
        EXPECT_EQ(filer.NewEntity(code), nullptr) << code;
    // A class id from the table makes an entity only for an entity class.
    const std::int16_t dictionaryId = m.model.ClassManager()->Id("PnDbDictionary");
    const std::int16_t lineId = m.model.ClassManager()->Id("PnDbLine");
    // Class ids start at 1000, well above the entity codes in the table, so one 16-bit field can
    // hold either without confusion.
    ASSERT_GE(dictionaryId, 1000);
    EXPECT_EQ(filer.NewEntity(dictionaryId), nullptr);
    EXPECT_FALSE(filer.IsEntityCode(dictionaryId));
    std::unique_ptr<PnDbEntity> byName(filer.NewEntity(lineId));
    ASSERT_NE(byName, nullptr);
    // A class id carries no line code, so a line made through its class gets kPeSegment.
    EXPECT_EQ(byName->_EntType(), kPeSegment);
}

TEST(MdbIndex, LayersLinetypesAndPartData) {
    RecordModel m;
    PnMemFile file;
    PnMdbFiler filer(&file, PnArchive::store);
    m.Index(filer);
    // Index 0 stands for no linetype, 1 and 2 for by-layer and by-owner, and the model's own
    // linetypes begin at 3.
    EXPECT_EQ(filer.GetLtype(0), nullptr);
    EXPECT_EQ(filer.GetLtype(1), GfLtypeByLayer());
    EXPECT_EQ(filer.GetLtype(2), GfLtypeByOwner());
    EXPECT_EQ(filer.GetLtype(3), m.Linetype("DASHED"));
    // An index outside the table, negative or too large, gives the model's first linetype, the one
    // at index 3, and not null. Layers behave likewise: index 7 below gives layer "0".
    EXPECT_EQ(filer.GetLtype(-5), m.Linetype("DASHED"));
    EXPECT_EQ(filer.GetLtype(99), m.Linetype("DASHED"));
    EXPECT_EQ(filer.GetLtypeIndex(m.Linetype("CENTER")), 4);
    EXPECT_EQ(filer.GetLtypeIndex(GfLtypeByOwner()), 2);
    EXPECT_EQ(filer.GetLayerIndex(m.Layer("Doors")), 2);
    EXPECT_EQ(filer.GetLayer(7), m.Layer("0"));
    EXPECT_EQ(filer.DefaultLayer(), m.Layer("0"));
    PnDbPartData a;
    PnDbPartData b;
    // Returns the new number of entries, or 0 when the part data is already there; callers use
    // that 0 to avoid walking a part data twice.
    EXPECT_EQ(filer.AddPartData(&a), 1);
    EXPECT_EQ(filer.AddPartData(&b), 2);
    EXPECT_EQ(filer.AddPartData(&a), 0);
    // GetPartData counts from zero while AddPartData returned a count: b was added with result 2
    // but sits at index 1. An index past the end gives null.
    EXPECT_EQ(filer.GetPartData(1), &b);
    EXPECT_EQ(filer.GetPartData(2), nullptr);
}

TEST(MdbIndex, PartOffsetsDepthFirstOncePerPartData) {
    RecordModel m;
    PnDbPart* top = m.model.TopPart();
    auto* first = new PnDbPart(nullptr, "first");
    auto* inner = new PnDbPart(nullptr, "inner");
    auto* second = new PnDbPart(nullptr, "second");
    top->PartData()->AddEntity(first);
    first->PartData()->AddEntity(inner);
    top->PartData()->AddEntity(second);
    top->SetOffset(10);
    first->SetOffset(20);
    inner->SetOffset(30);
    second->SetOffset(40);
    PnMemFile file;
    {
        // The filer lives in a block of its own and is gone before the file's bytes are read
        // below.
        PnMdbFiler filer(&file, PnArchive::store);
        filer.SavePartOffset(top);
        // A part data already numbered is not walked again.
        filer.SavePartOffset(first);
    }
    // The first call writes 10, 20, 30, 40: top, first, inner below first, then second. The second
    // call adds only 20, the offset of first itself; inner's 30 does not come again, because
    // first's part data was numbered during the first walk.
    EXPECT_EQ(pntest::Hex(file.Bytes()), "0a000000"
                                         "14000000"
                                         "1e000000"
                                         "28000000"
                                         "14000000");
}

// ---- damage ------------------------------------------------------------------

struct Damaged {
    std::string name;
    std::string bytes;
};

// Makes 225 copies: 16 cut short, 200 with one byte changed, and 9 with a huge number written over
// a size or count.
std::vector<Damaged> DamagedCopies(const std::string& clean, std::size_t objectCountAt,
                                   std::size_t entityCountAt) {
    std::vector<Damaged> out;
    // Dividing by 17 keeps the cuts strictly inside the data: for 1700 bytes they fall at 100, 200
    // and so on up to 1600, never at 0 or at the full length.
    for (int i = 1; i <= 16; ++i) {
        const std::size_t at = clean.size() * i / 17;
        out.push_back({"cut at " + std::to_string(at), clean.substr(0, at)});
    }
    // The fixed seed gives the same sequence on each run, so a failing copy can be made again.
    std::mt19937 random(82);
    for (int i = 0; i < 200; ++i) {
        std::string flipped = clean;
        const std::size_t at = random() % flipped.size();
        // The XOR value lies between 1 and 255. Zero is excluded because it would leave the byte
        // unchanged and test an intact set.
        flipped[at] = static_cast<char>(flipped[at] ^ (1 + random() % 255));
        out.push_back({"flip at " + std::to_string(at), flipped});
    }
    for (std::uint32_t huge : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x00100000u}) {
        // Offset 0 is the size at the head of the set; the other two are the object count and the
        // entity count.
        for (std::size_t at : {std::size_t(0), objectCountAt, entityCountAt}) {
            std::string patched = clean;
            unsigned char b[4];
            dvp::StoreLE(b, huge);
            std::memcpy(patched.data() + at, b, 4);
            out.push_back({"count " + std::to_string(huge) + " at " + std::to_string(at), patched});
        }
    }
    return out;
}

TEST(MdbRecords, DamagedRecordSetsAreRefusedCleanly) {
    RecordModel writer;
    writer.model.ClassManager()->Init();
    RecordSet set = pntest::MakeSampleRecordSet(writer);
    const std::string clean = pntest::WriteRecordSet(writer, set);
    // Places of the counts: after the size, the class table and the handle
    // table's record; the entity list closes the set.
    std::size_t classTable = 4;
    // Each class adds four bytes plus its name without a terminator, so a 14-letter name takes 18.
    // The ids run on from 1000 without a gap, which lets the loop reach the names by id.
    for (int i = 0; i < writer.model.ClassManager()->GetCount(); ++i)
        classTable +=
            4 + writer.model.ClassManager()->Name(static_cast<std::int16_t>(1000 + i)).size();
    const std::size_t objectCountAt = 4 + classTable + 4;
    // The entity list comes last, so its start is the total length less the length of the list
    // written alone. This holds only while the list takes as many bytes alone as inside the set.
    const std::size_t entityCountAt = clean.size() - EntityListBytes(writer, *set.entities).size();

    int refused = 0;
    for (const Damaged& d : DamagedCopies(clean, objectCountAt, entityCountAt)) {
        // A new model for each copy keeps what one damaged set left behind from affecting the
        // next.
        RecordModel reader;
        pntest::ReadOutcome back = pntest::ReadRecordSet(reader, d.bytes);
        // Either refused, or read with what was left out in the report.
        if (!back.refusal.empty())
            ++refused;
        // The text is not used. The call walks whatever was read, so that a broken object left in
        // the set would show itself here.
        Describe(back.set);
    }
    // The 16 cuts alone are not enough to pass: at least one copy with a changed byte or a huge
    // count must be refused too.
    EXPECT_GT(refused, 16);
}

TEST(MdbRecords, NamesFromTheFileMakeOnlyTheKindsExpected) {
    RecordModel writer;
    writer.model.ClassManager()->Init();
    RecordSet set = pntest::MakeSampleRecordSet(writer);
    // An entity record whose code is the class id of a dictionary, then a
    // line: the dictionary is not made, the line is.
    const std::int16_t dictionaryId = writer.model.ClassManager()->Id("PnDbDictionary");
    PnMemFile file;
    {
        PnMdbFiler filer(&file, PnArchive::store);
        writer.Index(filer);
        filer.SetClassManager(writer.model.ClassManager());
        // Writes the list by hand: a count of two, then the mark and code of the first record.
        // WriteEntityRecord is used only for the line, since the dictionary is no entity.
        filer << static_cast<std::uint32_t>(2) << PnMdbFiler::kStartMark << dictionaryId;
        PnDbDictionary stranger(nullptr, "STRANGER");
        stranger.MdbSerialize(&filer);
        PnDbLine line(nullptr, 5, nullptr, 0, 1, writer.Layer("0"), PnGePoint(0, 0, 0),
                      PnGePoint(1, 1, 0));
        filer.WriteEntityRecord(&line, line._EntType());
    }
    {
        const std::string bytes = file.Bytes();
        PnMemFile in(bytes.data(), bytes.size());
        PnMdbFiler filer(&in, PnArchive::load);
        writer.Index(filer);
        PnDbEntList read;
        read.MdbSerialize(&filer);
        ASSERT_EQ(read.GetCount(), 1);
        EXPECT_EQ(static_cast<PnDbEntity*>(read.GetHead())->Color(), 5);
        EXPECT_NE(filer.ProblemReport().find("entities of type code " +
                                             std::to_string(dictionaryId) + " passed over: 1"),
                  std::string::npos)
            << filer.ProblemReport();
    }

    // The class-name table names a class that is not a database object where
    // the dictionaries' name stood.
    std::string renamed = pntest::WriteRecordSet(writer, set);
    // Finds the first occurrence, which lies in the class table, since that table is written ahead
    // of the object records.
    const std::size_t at = renamed.find("PnDbDictionary");
    ASSERT_NE(at, std::string::npos);
    // Both names fill 14 bytes, the shorter one padded with six zeros, so the stored length stays
    // true and nothing after it moves.
    std::memcpy(renamed.data() + at, "PnObList\0\0\0\0\0\0", 14);
    RecordModel reader;
    pntest::ReadOutcome back = pntest::ReadRecordSet(reader, renamed);
    // An unsuitable class is reported and not refused: the dictionary stays null while the
    // entities behind it are still read in full.
    EXPECT_EQ(back.refusal, "");
    EXPECT_EQ(back.set.dictionary, nullptr);
    EXPECT_NE(back.problems.find("object records of class PnObList"), std::string::npos)
        << back.problems;
    EXPECT_EQ(back.set.entities->GetCount(), set.entities->GetCount());
}

} // namespace
