// Streams nested deeper than the stack, read by the archive: refused, not
// followed, in every build (a test program of its own, so that the
// optimised build runs it without the whole of the database's tests).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PnTestModel.h"
#include "dvtestkit/Deep.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbDictionary.h"

namespace {

// The stored form of dictionaries nested `depth` deep, each the element of
// the one before.
std::string NestedDictionaries(int depth) {
    std::vector<std::unique_ptr<PnDbDictionary>> d;
    // Without handles, so that every level's bytes are the same.
    for (int i = 0; i < depth; ++i) {
        d.push_back(std::make_unique<PnDbDictionary>(nullptr, ""));
        d.back()->SetHandle(-1);
    }
    for (int i = 0; i + 1 < depth; ++i)
        d[size_t(i)]->Add("e", d[size_t(i) + 1].get());
    PnMemFile file;
    PnArchive ar(&file, PnArchive::store);
    ar.WriteObject(d[0].get());
    ar.Flush();
    return file.Bytes();
}

// Objects hold objects: a stream nested deeper than the stack holds is
// refused, not followed, and one within it still reads.
TEST(Archive, ObjectsNestedBeyondTheStackAreRefused) {
    pntest::TestModel t;
    // One level's bytes, as the writer puts them between two depths.
    const std::string three = NestedDictionaries(3), four = NestedDictionaries(4);
    std::size_t at = 0;
    while (at < three.size() && three[at] == four[at])
        ++at;
    const std::string level = four.substr(at, four.size() - three.size());
    ASSERT_EQ(three.substr(0, at) + level + three.substr(at), four);
    auto nested = [&](int extra) {
        std::string bytes = three.substr(0, at);
        bytes.reserve(three.size() + level.size() * size_t(extra));
        for (int i = 0; i < extra; ++i)
            bytes += level;
        return bytes + three.substr(at);
    };
    {
        const std::string bytes = nested(100);
        PnMemFile file(bytes.data(), bytes.size());
        PnArchive ar(&file, PnArchive::load);
        std::unique_ptr<PnObject> back(ar.ReadObject(PN_RUNTIME_CLASS(PnDbDictionary)));
        int depth = 0;
        std::vector<std::unique_ptr<PnDbObject>> below;
        for (auto* d = dynamic_cast<PnDbDictionary*>(back.get()); d; ++depth) {
            PnDbObject* inner =
                d->Elements().IsEmpty() ? nullptr : d->ObjectOf(d->Elements().GetHead());
            d = dynamic_cast<PnDbDictionary*>(inner);
            if (d)
                below.emplace_back(d);
        }
        EXPECT_EQ(depth, 103);
    }
    const std::string bytes = nested(dvtest::LevelsBeyondTheStack());
    PnMemFile file(bytes.data(), bytes.size());
    PnArchive ar(&file, PnArchive::load);
    try {
        delete ar.ReadObject(PN_RUNTIME_CLASS(PnDbDictionary));
        FAIL() << "a nesting beyond the stack was read";
    } catch (const PnArchiveException& e) {
        EXPECT_EQ(e.m_cause, PnArchiveException::badData);
        EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos) << e.what();
    }
}

} // namespace
