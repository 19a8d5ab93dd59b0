/*
 * Reads font files whole under a size limit and converts text between encodings through iconv.
 * Converters are opened once per pair of encodings and reused, so a conversion leaves state behind
 * that the next one clears.
 */
#include "pnstore/PnFontFiles.h"

#include <iconv.h>

#include <fstream>
#include <map>
#include <utility>

namespace pnfonts {

// Appends to d, and what d already holds counts towards the limit. Reading stops with the block
// that passes it; the result is then false and the bytes stay in d.
bool ReadFontFile(const std::string& path, std::vector<std::uint8_t>& d) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char buf[65536];
    while (in && d.size() <= kMaxFontBytes) {
        in.read(buf, sizeof buf);
        d.insert(d.end(), buf, buf + in.gcount());
    }
    return d.size() <= kMaxFontBytes;
}

namespace {

// The converters opened, kept for the process (text runs on one thread).
struct Converters {
    std::map<std::pair<std::string, std::string>, iconv_t> open;
    ~Converters() {
        for (auto& [key, cd] : open)
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
    }
    iconv_t Of(const char* to, const char* from) {
        const auto key = std::make_pair(std::string(to), std::string(from));
        auto it = open.find(key);
        // A failed open is kept as well, so an unsupported pair is not tried again.
        if (it == open.end())
            it = open.emplace(key, iconv_open(to, from)).first;
        return it->second;
    }
};

} // namespace

bool Convert(const char* to, const char* from, const std::string& in, std::string& out) {
    static Converters converters;
    iconv_t cd = converters.Of(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Returns the reused converter to its initial state; an earlier input may have stopped halfway
    // through a character.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string source = in;
    out.assign(in.size() * 4 + 8, '\0');
    char* ip = source.data();
    char* op = out.data();
    std::size_t il = source.size(), ol = out.size();
    const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    out.resize(out.size() - ol);
    // False for an invalid or cut-off character; out then holds the part converted before it.
    return r != static_cast<std::size_t>(-1) && il == 0;
}

} // namespace pnfonts
