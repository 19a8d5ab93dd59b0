/*
 * Builds model data in memory and serves it through the library interface, so that a reader can
 * run without the real library. A test fills records with Rec, adds them to an Arena to get their
 * addresses, queues elements that refer to those addresses, and calls Finish to link the list and
 * get the handle. FakeLibrary then answers open, data and read calls from its models, and
 * Installed makes it the current library for a scope. Opening a model selects it, and the data
 * call that follows returns the handle of that model.
 */
#pragma once
// An access library for tests: models written by the test into arenas of
// bytes laid out as the access library lays out its records, served through
// the seam's seven operations. Projection views project orthographically
// onto x and y, or onto x and z for a view record whose byte 5 is 1; a
// point with x beyond 1e6 does not project.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catfile/CatLibrary.h"

namespace aerofold::test {

using detail::CatAddress;

// A record under construction: fields written at byte offsets.
class Rec {
public:
    explicit Rec(std::size_t size) : bytes(size, 0) {}
    template <typename T> Rec& Set(std::size_t offset, T value) {
        // A write past the end grows the record with zero bytes, so the constructor's size is a
        // minimum. The value is copied as bytes, which puts no alignment demand on the offset and
        // keeps the host's byte order.
        if (offset + sizeof value > bytes.size())
            bytes.resize(offset + sizeof value, 0);
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    Rec& I16(std::size_t o, int v) { return Set(o, static_cast<int16_t>(v)); }
    Rec& I32(std::size_t o, int32_t v) { return Set(o, v); }
    Rec& U8(std::size_t o, int v) { return Set(o, static_cast<uint8_t>(v)); }
    Rec& F32(std::size_t o, double v) { return Set(o, static_cast<float>(v)); }
    Rec& F64(std::size_t o, double v) { return Set(o, v); }
    Rec& Ptr(std::size_t o, CatAddress v) { return Set(o, v); }
    // Takes 24 bytes: x at o, y at o + 8, z at o + 16.
    Rec& P3(std::size_t o, double x, double y, double z) {
        return F64(o, x).F64(o + 8, y).F64(o + 16, z);
    }
    Rec& P2(std::size_t o, double x, double y) { return F64(o, x).F64(o + 8, y); }
    std::vector<uint8_t> bytes;
};

// Tests fill this by position, as in {2, data, 7, 3, 0x20, 4, 5, 1, "edge"}, so a change in the
// order of the fields changes their meaning without an error wherever the types still convert.
struct ElementSpec {
    int type = 0;
    CatAddress data = 0;
    int layer = 0;
    int color = 2;
    int lineType = 0;
    int lineWidth = 0;
    int view = 0;
    int show = 1;
    std::string name;
};

// One model's data.
class Arena {
public:
    // With a base above zero, address 0 lies outside the data and can stand for null.
    explicit Arena(CatAddress base = 0x10000) : base(base) {}

    CatAddress Add(const Rec& r) { return Raw(r.bytes.data(), r.bytes.size()); }
    // Returns the address of the copied bytes, not a pointer: the vector may move as it grows, but
    // addresses count from base and stay valid. Blocks start at multiples of 8 from base; after 20
    // bytes the next one starts at offset 24.
    CatAddress Raw(const void* data, std::size_t n) {
        while (bytes.size() % 8)
            bytes.push_back(0);
        const auto at = static_cast<CatAddress>(base + bytes.size());
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
        // An empty block still takes one byte, so its address lies inside the data and differs
        // from that of the next block.
        if (n == 0)
            bytes.push_back(0);
        return at;
    }
    CatAddress Doubles(const std::vector<double>& v) { return Raw(v.data(), v.size() * 8); }
    CatAddress I16s(const std::vector<int16_t>& v) { return Raw(v.data(), v.size() * 2); }
    CatAddress Bytes(const std::vector<uint8_t>& v) { return Raw(v.data(), v.size()); }
    CatAddress Addresses(const std::vector<CatAddress>& v) { return Raw(v.data(), v.size() * 4); }
    CatAddress Text(const std::string& s) { return Raw(s.c_str(), s.size() + 1); }

    void Element(const ElementSpec& e) { elements.push_back(e); }
    // Links the element records (and a closing record of type 0) and the
    // model handle record; returns the handle.
    CatAddress Finish() {
        // Call this once, after the last Element call. One slot more than there are elements holds
        // the closing record, so an empty list still has a first record for the handle to point
        // to.
        std::vector<CatAddress> at(elements.size() + 1);
        // Records are written first with a null next, then patched.
        for (std::size_t i = 0; i <= elements.size(); ++i) {
            Rec r(24);
            if (i < elements.size()) {
                const ElementSpec& e = elements[i];
                // The name is added to the arena before its record, because the record needs the
                // address. An empty name becomes address 0.
                const CatAddress name = e.name.empty() ? 0 : Text(e.name);
                r.I16(0, e.type)
                    .U8(2, e.layer)
                    .U8(3, e.color)
                    .U8(4, e.lineType)
                    .U8(5, e.lineWidth)
                    .U8(6, e.view)
                    .U8(7, e.show)
                    .Ptr(8, name)
                    .Ptr(16, e.data);
            }
            at[i] = Add(r);
        }
        for (std::size_t i = 0; i < elements.size(); ++i)
            Patch(at[i] + 20, at[i + 1]);
        // The handle record holds the address of the first element record at byte 4.
        handle = Add(Rec(8).Ptr(4, at[0]));
        first = at[0];
        return handle;
    }
    // Does no bounds check: at must name four bytes already in the arena. Tests use it after
    // Finish to spoil links.
    void Patch(CatAddress at, CatAddress value) {
        std::memcpy(bytes.data() + (at - base), &value, 4);
    }
    bool Read(CatAddress at, void* out, std::size_t n) const {
        // The order of the tests keeps the unsigned subtractions from wrapping. With 16 bytes of
        // data, a read of 8 at base + 12 finds only 4 left and fails; out is then untouched.
        if (at < base || at - base > bytes.size() || bytes.size() - (at - base) < n)
            return false;
        std::memcpy(out, bytes.data() + (at - base), n);
        return true;
    }

    CatAddress base;
    std::vector<uint8_t> bytes;
    std::vector<ElementSpec> elements;
    CatAddress handle = 0;
    CatAddress first = 0;
};

struct ModelSpec {
    std::shared_ptr<Arena> arena;
    std::string name;
    int inch = 0;
    int projection = 0;
    detail::cat_FontData fonts;
    bool openFails = false;
    bool dataFails = false;
};

class FakeLibrary : public detail::CatLibrary {
public:
    // Writes no more names than there are slots but returns the full count, or reportedCount when
    // that is not negative. A test can thus report a count that differs from the models held.
    int cat_ExpCheck(const char*, char (*names)[detail::kCatNameSize], int slots) override {
        ++expChecks;
        for (int i = 0; i < static_cast<int>(models.size()) && i < slots; ++i)
            std::snprintf(names[i], detail::kCatNameSize, "%s", models[i].name.c_str());
        return reportedCount >= 0 ? reportedCount : static_cast<int>(models.size());
    }
    int cat_OpenCatFile(int, const char*, int model, int, int&, int& projection, int& inch,
                        detail::cat_FontData& fonts) override {
        if (model < 0 || model >= static_cast<int>(models.size()) || models[model].openFails)
            return 0;
        // Set only on success, so a failed open leaves the earlier model selected.
        current = model;
        projection = models[model].projection;
        inch = models[model].inch;
        fonts = models[model].fonts;
        return 1;
    }
    void cat_GetEntityNum(int32_t&, int32_t&, int&, int&) override {}
    const char* cat_GetVersionString() override { return "CATIA VERSION 4 RELEASE 2.1"; }
    int cat_GetCatData(CatAddress& handle) override {
        if (current < 0 || models[current].dataFails)
            return 0;
        handle = models[current].arena->handle;
        return 1;
    }
    int cat_ProjectCord(CatAddress view, detail::cat_Point& a, detail::cat_Point& b) override {
        // Counts the failed calls too. The checks come before the change, so both points keep
        // their values when the result is 0.
        ++projections;
        uint8_t kind = 0;
        if (!ReadData(view + 5, &kind, 1) || a.x > 1e6 || b.x > 1e6)
            return 0;
        for (detail::cat_Point* p : {&a, &b})
            if (kind == 1)
                p->y = p->z;
        return 1;
    }
    void cat_DelCatData(CatAddress) override { ++released; }
    bool ReadData(CatAddress at, void* out, std::size_t n) const override {
        // The first arena that can satisfy the read wins. Models with different data therefore
        // need base addresses that do not overlap, or a read meant for the second is answered from
        // the first.
        for (const ModelSpec& m : models)
            if (m.arena->Read(at, out, n))
                return true;
        return false;
    }

    std::vector<ModelSpec> models;
    int reportedCount = -1;
    int current = -1;
    int expChecks = 0;
    int projections = 0;
    int released = 0;
};

// Installs a library for one scope.
class Installed {
public:
    // The library is not owned and must outlive this object. The destructor installs null, not the
    // library set before, so these scopes do not nest.
    explicit Installed(detail::CatLibrary* lib) { detail::VgSetCatiaLibrary(lib); }
    ~Installed() { detail::VgSetCatiaLibrary(nullptr); }
    // A copy would uninstall the library when it is destroyed, while the original is still in
    // scope.
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
};

} // namespace aerofold::test
