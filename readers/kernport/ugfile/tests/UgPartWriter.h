#pragma once
// Unigraphics part files written by the tests: the container record after
// "UGII", its directory and the partition records behind their markers, in
// either byte order, plain or stored in pages between sequence tables.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kernport::testkit {

struct UgPartSpec {
    bool bigEndian = true;
    bool paged = false;                         // pages between sequence tables (little-endian)
    std::string header = "**PARASOLID header;"; // the transmit text before the data
    struct Part {
        int kind = 10;
        std::string data;
        bool compress = false;
    };
    std::vector<Part> parts;
    long recordShift = 0; // records this far behind their directory offsets
};

inline std::string ZlibStream(const std::string& s) {
    uLongf n = compressBound(uLong(s.size()));
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(s.data()),
              uLong(s.size()), 9);
    out.resize(n);
    return out;
}

class UgImage {
public:
    explicit UgImage(bool big) : big_(big) {}
    void Word(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = big_ ? 24 - 8 * i : 8 * i;
            bytes += char((v >> shift) & 0xFF);
        }
    }
    void Put(std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = big_ ? 24 - 8 * i : 8 * i;
            bytes[at + std::size_t(i)] = char((v >> shift) & 0xFF);
        }
    }
    void Pad(std::size_t to) {
        if (bytes.size() < to)
            bytes.resize(to, '\0');
    }
    std::string bytes;

private:
    bool big_;
};

// The container record alone (what a plain file holds).
inline std::string UgContainer(const UgPartSpec& spec) {
    UgImage im(spec.bigEndian);
    im.bytes = spec.bigEndian ? std::string("\x01\x0D", 2) : std::string("\x00\x02", 2);
    im.bytes += "UGII  V18.0";
    im.Pad(544);
    const uint32_t entries = uint32_t(spec.parts.size()) + 1;
    im.Word(entries);
    im.Word(entries);
    const std::size_t directory = im.bytes.size();
    im.Pad(directory + 16 * entries);
    im.Pad((im.bytes.size() + 15) / 16 * 16 + 64);
    for (std::size_t i = 0; i < spec.parts.size(); ++i) {
        const UgPartSpec::Part& p = spec.parts[i];
        const std::string data = p.compress ? ZlibStream(p.data) : p.data;
        im.bytes += "\xC0\xD1\xF1\xED";
        const std::size_t record = im.bytes.size();
        const std::string text = i == 0 ? spec.header : std::string();
        im.Word(uint32_t(text.size()));
        im.Word(uint32_t(data.size()));
        im.bytes += text + data;
        im.Pad((im.bytes.size() + 3) / 4 * 4 + 8);
        const std::size_t e = directory + 16 * i;
        im.Put(e + 4, uint32_t(p.kind));
        im.Put(e + 8, uint32_t(long(record) - spec.recordShift));
        im.Put(e + 12, uint32_t(4 * (i + 1)));
    }
    im.Put(directory + 16 * spec.parts.size() + 4, 5); // kind 5 ends the directory
    return im.bytes;
}

// The file: plain, or in pages of pageSize bytes after the paged file's
// head (hole table, first sequence table, skipped bytes), each page but the
// last followed by a sequence table.
inline std::string UgPartFile(const UgPartSpec& spec, std::size_t pageSize = 1024) {
    const std::string container = UgContainer(spec);
    if (!spec.paged)
        return container;
    UgImage out(false);
    const std::size_t pages = (container.size() + pageSize - 1) / pageSize;
    out.Pad(2560);
    out.Put(11 * 4, uint32_t(pages - 1)); // sequence tables to find
    for (int i = 0; i < 128; ++i)
        out.Put(512 + 4 * std::size_t(i), uint32_t(i + 1));
    uint32_t next = 129;
    for (std::size_t p = 0; p < pages; ++p) {
        out.bytes += container.substr(p * pageSize, pageSize);
        if (p + 1 == pages)
            break;
        for (int i = 0; i < 128; ++i)
            out.Word(next + uint32_t(i));
        next += 128;
    }
    return out.bytes;
}

} // namespace kernport::testkit
