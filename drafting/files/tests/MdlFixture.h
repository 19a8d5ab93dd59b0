#pragma once
// What the model file tests share: a private folder, whole-file reads and
// writes, big-endian fields, and a host whose symbol and model folders are
// that folder.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PnTestModel.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnstore/PnSystem.h"

namespace mdltest {

class TempDir {
public:
    TempDir() {
        std::filesystem::create_directories(DV_TEST_TMP);
        std::string pattern = std::string(DV_TEST_TMP) + "/mdl-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

inline std::int16_t Be16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int16_t>((b[at] << 8) | b[at + 1]);
}

inline double BeDouble(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint8_t raw[8];
    for (int i = 0; i < 8; ++i)
        raw[7 - i] = b[at + static_cast<std::size_t>(i)];
    double v = 0.0;
    std::memcpy(&v, raw, sizeof v);
    return v;
}

inline void PutBe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The host's folders point into the test's folder while it lives.
class Folders : public PnProxyGUIManager {
public:
    std::string sym;
    std::string mdw;
    std::string GetSymPath() override { return sym; }
    std::string GetMdwPath() override { return mdw; }
};

// Whether a message shown to the user holds `part`.
inline bool HasMessage(const pntest::Messages& m, const std::string& part) {
    return std::any_of(m.shown.begin(), m.shown.end(),
                       [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

// A number as the tests write it: ten digits, tiny values as 0.
inline std::string Num(double v) {
    std::ostringstream s;
    s.precision(10);
    s << (std::abs(v) < 1e-12 ? 0.0 : v);
    return s.str();
}

// One entity record read from a file's bytes: the entity, the bytes taken
// and whether the reader failed.
struct Read {
    std::unique_ptr<PnDbEntity> entity;
    std::int32_t consumed = 0;
    bool failed = false;
};

inline Read ReadOne(const std::vector<std::uint8_t>& file) {
    PsMdlBuffer buffer;
    PsMdlReader in(file, buffer);
    Read r;
    r.entity.reset(GfReadEntityRecord(in, r.consumed, 1));
    r.failed = in.Failed();
    return r;
}

} // namespace mdltest
