/*
 * Reads compiled shape files into one process-wide store and answers lookups by shape number or
 * shape name. Loading tells the file's kind from its opening text; a shape file is parsed and
 * becomes the current font, which number lookups read, while for the two other kinds just the path
 * is kept. So a load that returns 0 must come before shape data can be fetched. Name lookup chains
 * the steps itself: resolve the font name to a path, load it, then scan its shapes.
 */
#include "pnstore/PnShxFont.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

namespace {

struct ShapeFont {
    std::string path;
    std::map<int, std::vector<std::uint8_t>> shapes;
};

struct Fonts {
    // Held by pointer so that a font keeps its address when the vector grows; `current` relies on
    // that.
    std::vector<std::unique_ptr<ShapeFont>> shapeFonts;
    // Big and Unicode fonts: their paths (the kind is what is asked of them).
    std::vector<std::string> otherFonts[2];
    // Not owned: points into shapeFonts, and is null until a first shape file loads.
    ShapeFont* current = nullptr;
    // Keyed by the name exactly as asked for; an empty value records a failed search.
    std::map<std::string, std::string> pathCache;
};

Fonts& TheFonts() {
    static Fonts fonts;
    return fonts;
}

// Compares without regard to case, for paths and also for shape names. Slash and backslash stay
// different. The casts matter because tolower is undefined for negative char values.
bool SamePath(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Little-endian 16-bit value; bytes 0x34 0x12 give 0x1234. Reads as 0 where the two bytes do not
// both fit.
unsigned Word(const std::vector<std::uint8_t>& d, std::size_t at) {
    return at + 1 < d.size() ? static_cast<unsigned>(d[at] | (d[at + 1] << 8)) : 0u;
}

// The index holds (number, length) pairs; the definitions follow it in the
// same order. Only shapes that lie wholly in the file are taken.
std::unique_ptr<ShapeFont> ReadShapeFont(const std::string& path,
                                         const std::vector<std::uint8_t>& d) {
    auto font = std::make_unique<ShapeFont>();
    font->path = path;
    if (d.size() < 30)
        return font;
    // The stated count is capped by the room for 4-byte index entries: a 50-byte file has at most
    // (50 - 30) / 4 = 5.
    const std::size_t count = std::min<std::size_t>(Word(d, 28), (d.size() - 30) / 4);
    std::size_t offset = 30 + 4 * count;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned number = Word(d, 30 + 4 * i);
        const unsigned length = Word(d, 32 + 4 * i);
        // Each definition's place is the sum of the lengths before it, so nothing after one that
        // overruns can be located.
        if (offset + length > d.size())
            break;
        // The first definition of a number wins; skipped ones still advance the offset below.
        if (length > 0 && !font->shapes.count(static_cast<int>(number)))
            font->shapes[static_cast<int>(number)] =
                std::vector<std::uint8_t>(d.begin() + static_cast<std::ptrdiff_t>(offset),
                                          d.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    }
    return font;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Opens, or fails for a reason other than a missing file.
bool Answers(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) {
        std::fclose(f);
        return true;
    }
    // A file that exists but cannot be opened, for instance for lack of permission, still counts
    // as found.
    return errno != ENOENT;
}

} // namespace

std::string PsShxShapeData::Name() const {
    const auto zero = std::find(bytes.begin(), bytes.end(), 0);
    return std::string(bytes.begin(), zero);
}

// Returns 0 for a shape file, 1 for a big font, 2 for a Unicode font, -1 on failure. Only 0
// changes the current font. A path already loaded is answered from memory, without reading the
// file again.
int GfLoadShxFont(const std::string& path) {
    Fonts& fonts = TheFonts();
    for (auto& f : fonts.shapeFonts)
        if (SamePath(f->path, path)) {
            fonts.current = f.get();
            return 0;
        }
    for (int k = 0; k < 2; ++k)
        for (const std::string& p : fonts.otherFonts[k])
            if (SamePath(p, path))
                return k + 1;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    // A font file is small; a bound keeps a hostile one from filling memory.
    constexpr std::size_t kMaxFontBytes = 64u << 20;
    std::vector<std::uint8_t> d;
    char buf[65536];
    while (in && d.size() <= kMaxFontBytes) {
        in.read(buf, sizeof buf);
        // The last block is usually short, so gcount, not the buffer size, says how much to keep.
        d.insert(d.end(), buf, buf + in.gcount());
    }
    if (d.size() > kMaxFontBytes)
        return -1;
    auto starts = [&d](const char* prefix) {
        const std::size_t n = std::strlen(prefix);
        return d.size() >= n && std::memcmp(d.data(), prefix, n) == 0;
    };
    if (starts("AutoCAD-86 shapes 1.")) {
        fonts.shapeFonts.push_back(ReadShapeFont(path, d));
        fonts.current = fonts.shapeFonts.back().get();
        return 0;
    }
    if (starts("AutoCAD-86 bigfont 1.")) {
        fonts.otherFonts[0].push_back(path);
        return 1;
    }
    if (starts("AutoCAD-86 unifont 1.")) {
        fonts.otherFonts[1].push_back(path);
        return 2;
    }
    return -1;
}

// On false, `out` is left untouched. `spec` is the index just past the name's zero: bytes 'A',
// 'B', 0, 5 give 3. Without a zero it equals the size, leaving no definition bytes.
bool GfGetShxShapeData(int n, PsShxShapeData& out) {
    const ShapeFont* font = TheFonts().current;
    if (!font || n < 0 || n > 511)
        return false;
    auto it = font->shapes.find(n);
    if (it == font->shapes.end())
        return false;
    out.bytes = it->second;
    const auto zero = std::find(out.bytes.begin(), out.bytes.end(), 0);
    out.spec = zero == out.bytes.end() ? out.bytes.size()
                                       : static_cast<std::size_t>(zero - out.bytes.begin()) + 1;
    return true;
}

std::string GfGetShxFontPath(const std::string& name) {
    if (name.empty())
        return std::string();
    Fonts& fonts = TheFonts();
    auto hit = fonts.pathCache.find(name);
    if (hit != fonts.pathCache.end())
        return hit->second;
    std::string found;
    if (Answers(name)) {
        found = name;
    } else {
        std::size_t cut = name.find_last_of('\\');
        if (cut == std::string::npos)
            cut = name.find_last_of('/');
        std::string file = cut == std::string::npos ? name : name.substr(cut + 1);
        if (file.find('.') == std::string::npos)
            file += ".shx";
        const std::size_t a = file.find_first_not_of(' ');
        const std::size_t b = file.find_last_not_of(' ');
        // Lower case first, so that the search for ".vf" below also catches ".VF".
        file = a == std::string::npos ? std::string() : Lower(file.substr(a, b - a + 1));
        for (std::size_t at = file.find(".vf"); at != std::string::npos; at = file.find(".vf", at))
            file.replace(at, 3, ".shx");
        // The same folder as the name, then the current folder.
        const std::string folder =
            cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
        for (const std::string& candidate : {folder + file, file})
            if (!file.empty() && Answers(candidate)) {
                found = candidate;
                break;
            }
    }
    // Failures are cached too, so a file that appears later under this name is not noticed.
    fonts.pathCache[name] = found;
    return found;
}

// Makes the font current as a side effect, even when the shape is not found. The lowest matching
// number wins, and `id` is set only when 1 is returned.
short GfGetIdFromName(const std::string& fontName, const std::string& shapeName, unsigned& id) {
    const std::string path = GfGetShxFontPath(fontName);
    if (path.empty() || GfLoadShxFont(path) != 0 || !TheFonts().current)
        return 0;
    for (int n = 0; n <= 511; ++n) {
        PsShxShapeData shape;
        if (GfGetShxShapeData(n, shape) && SamePath(shape.Name(), shapeName)) {
            id = static_cast<unsigned>(n);
            return 1;
        }
    }
    return 0;
}
