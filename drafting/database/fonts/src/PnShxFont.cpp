/*
 * Loads SHX fonts of three kinds, shape (0), big (1) and Unicode (2), and looks up shape
 * definitions in them by code. A load first asks Known for a font read before; otherwise Keep has
 * Read choose the reader by the file's signature and files the result. Each kind has one current
 * font, set by the latest successful load, and lookups ask that font alone, so the wanted font has
 * to be loaded, or loaded again, first. Fonts stay in memory until GfFreeShxFonts, which also
 * empties the cache of resolved paths.
 */
#include "pnstore/PnShxFont.h"

#include "pnstore/PnFontFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "pnstore/PnHostFiles.h"
#include "pnstore/PnSystem.h"

namespace {

// The position here is the kind, which also indexes kHeaderLength, the font lists and current.
// What follows the dot is not compared.
constexpr const char* kPrefixes[3] = {"AutoCAD-86 shapes 1.", "AutoCAD-86 bigfont 1.",
                                      "AutoCAD-86 unifont 1."};
// Where the binary part starts, counted from the beginning of the file.
constexpr std::size_t kHeaderLength[3] = {24, 25, 25};
// Shape fonts number their shapes below this.
constexpr unsigned kShapeNumbers = 512;
using pnfonts::kMaxFontBytes;

struct ShxFont {
    std::string path;
    int kind = -1;
    // Offsets in index count from the start of these bytes, so they must not change after reading.
    std::vector<std::uint8_t> data;
    // Ascending by code; for shape fonts the shape numbers.
    std::vector<PsShxIndex> index;
    // Big fonts: the escape ranges (first and last lead byte).
    std::vector<std::pair<unsigned, unsigned>> ranges;
};

// lists owns the fonts and current points at them. They sit behind unique_ptr, so a growing list
// does not move them and current stays valid.
struct Fonts {
    std::vector<std::unique_ptr<ShxFont>> lists[3];
    const ShxFont* current[3] = {nullptr, nullptr, nullptr};
    // From the name as asked for to the path found; an empty path records a failed search.
    std::map<std::string, std::string> pathCache;
};

Fonts& TheFonts() {
    static Fonts fonts;
    return fonts;
}

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int KindOf(const std::uint8_t* d, std::size_t n) {
    for (int k = 0; k < 3; ++k) {
        const std::size_t len = std::strlen(kPrefixes[k]);
        if (n >= len && std::memcmp(d, kPrefixes[k], len) == 0)
            return k;
    }
    return -1;
}

// Little-endian reads that fail past the end instead of reading it.
struct Reader {
    const std::uint8_t* d;
    std::size_t n;
    std::size_t at;
    // The bytes 0x34 0x12 give 0x1234. On failure neither v nor at changes.
    bool Word(unsigned& v) {
        if (at + 2 > n)
            return false;
        v = static_cast<unsigned>(d[at] | (d[at + 1] << 8));
        at += 2;
        return true;
    }
    bool Long(std::size_t& v) {
        // The low word comes first: 0x78 0x56 0x34 0x12 gives 0x12345678.
        unsigned lo = 0, hi = 0;
        if (!Word(lo) || !Word(hi))
            return false;
        v = static_cast<std::size_t>(lo) | (static_cast<std::size_t>(hi) << 16);
        return true;
    }
};

// The file lists number and length of the shapes, then the definitions back to back in the same
// order, so offsets are summed up rather than read. An index of two entries ends at byte 38 (24 +
// 6 + 2 * 4); with lengths 10 and 6 the definitions start at 38 and 48.
bool ReadShapes(ShxFont& f, std::string& why) {
    Reader r{f.data.data(), f.data.size(), kHeaderLength[0]};
    unsigned first = 0, last = 0, count = 0;
    if (!r.Word(first) || !r.Word(last) || !r.Word(count)) {
        why = "the header is cut short";
        return false;
    }
    if (last >= kShapeNumbers) {
        why = "a shape number is 512 or more";
        return false;
    }
    // The index ends with the entry of the last shape number.
    bool ended = false;
    for (unsigned i = 0; i < count && !ended; ++i) {
        unsigned number = 0, length = 0;
        if (!r.Word(number) || !r.Word(length)) {
            why = "the index is cut short";
            return false;
        }
        if (number >= kShapeNumbers) {
            why = "a shape number is 512 or more";
            return false;
        }
        // Strict order rules out duplicates and is what the binary search in GfFindShxCode needs,
        // as this index is not sorted afterwards.
        if (!f.index.empty() && number <= f.index.back().code) {
            why = "the shape numbers are not in ascending order";
            return false;
        }
        f.index.push_back({number, length, 0});
        ended = number == last;
    }
    std::size_t offset = r.at;
    for (PsShxIndex& e : f.index) {
        e.offset = offset;
        offset += e.length;
    }
    // Offsets never decrease, so checking the end of the last definition covers the others.
    if (offset > f.data.size()) {
        why = "the definitions run past the end of the file";
        return false;
    }
    return true;
}

// Each entry brings its own offset from the start of the file, so definitions may lie in any order
// and are checked one by one.
bool ReadBig(ShxFont& f, std::string& why) {
    Reader r{f.data.data(), f.data.size(), kHeaderLength[1]};
    unsigned skipped = 0, count = 0, ranges = 0;
    if (!r.Word(skipped) || !r.Word(count) || !r.Word(ranges)) {
        why = "the header is cut short";
        return false;
    }
    for (unsigned i = 0; i < ranges; ++i) {
        unsigned a = 0, b = 0;
        if (!r.Word(a) || !r.Word(b)) {
            why = "the escape ranges are cut short";
            return false;
        }
        f.ranges.emplace_back(a, b);
    }
    for (unsigned i = 0; i < count; ++i) {
        PsShxIndex e;
        if (!r.Word(e.code) || !r.Word(e.length) || !r.Long(e.offset)) {
            why = "the index is cut short";
            return false;
        }
        // Entries of length 0 have no definition and are left out before their offset is checked.
        if (e.length == 0)
            continue;
        // Subtracting, once offset is known to be within the size, avoids a sum that could wrap
        // where size_t has 32 bits.
        if (e.offset > f.data.size() || e.length > f.data.size() - e.offset) {
            why = "a definition lies outside the file";
            return false;
        }
        f.index.push_back(e);
    }
    // The font information (code 0) stays first.
    const auto from = f.index.begin() + (!f.index.empty() && f.index.front().code == 0 ? 1 : 0);
    std::stable_sort(from, f.index.end(),
                     [](const PsShxIndex& a, const PsShxIndex& b) { return a.code < b.code; });
    return true;
}

bool ReadUnicode(ShxFont& f, std::string& why) {
    Reader r{f.data.data(), f.data.size(), kHeaderLength[2]};
    std::size_t shapes = 0;
    unsigned infoLength = 0;
    if (!r.Long(shapes) || !r.Word(infoLength)) {
        why = "the header is cut short";
        return false;
    }
    if (infoLength > r.n - r.at) {
        why = "the font information runs past the end of the file";
        return false;
    }
    // The font information has no code of its own in the file and is filed under 0, at the front.
    f.index.push_back({0, infoLength, r.at});
    r.at += infoLength;
    // A record is code, length and bytes, so its start is known only from the one before. The data
    // has to end exactly on a record; a single byte left over fails the read.
    while (r.at < r.n) {
        PsShxIndex e;
        if (!r.Word(e.code) || !r.Word(e.length)) {
            why = "a record is cut short";
            return false;
        }
        if (e.length > r.n - r.at) {
            why = "a record runs past the end of the file";
            return false;
        }
        e.offset = r.at;
        r.at += e.length;
        f.index.push_back(e);
    }
    // The first entry is left out of the sort so that the information stays at position 0, where
    // Lookup expects it.
    std::stable_sort(f.index.begin() + 1, f.index.end(),
                     [](const PsShxIndex& a, const PsShxIndex& b) { return a.code < b.code; });
    return true;
}

// Returns null with the reason in why when the data is not accepted; on success why is left alone.
std::unique_ptr<ShxFont> Read(std::vector<std::uint8_t> data, std::string& why) {
    auto f = std::make_unique<ShxFont>();
    f->data = std::move(data);
    f->kind = KindOf(f->data.data(), f->data.size());
    if (f->kind < 0) {
        why = "it is not an SHX file";
        return nullptr;
    }
    if (f->data.size() < kHeaderLength[f->kind]) {
        why = "the header is cut short";
        return nullptr;
    }
    const bool ok = f->kind == 0   ? ReadShapes(*f, why)
                    : f->kind == 1 ? ReadBig(*f, why)
                                   : ReadUnicode(*f, why);
    return ok ? std::move(f) : nullptr;
}

// Copies the definition out of the current font, so the result outlives GfFreeShxFonts. Fails when
// no font of the kind is current, the code is missing or its length is 0.
bool Lookup(int kind, unsigned code, PsShxShapeData& out) {
    const ShxFont* f = TheFonts().current[kind];
    if (!f)
        return false;
    // Big and Unicode fonts keep their font information first, outside the
    // sorted part of the index.
    const bool infoFirst = kind != 0 && !f->index.empty() && f->index.front().code == 0;
    const int at = code == 0 && infoFirst ? 0
                                          : GfFindShxCode(f->index, code, infoFirst ? 1 : 0,
                                                          static_cast<int>(f->index.size()));
    if (at < 0 || f->index[static_cast<std::size_t>(at)].length == 0)
        return false;
    const PsShxIndex& e = f->index[static_cast<std::size_t>(at)];
    const auto begin = f->data.begin() + static_cast<std::ptrdiff_t>(e.offset);
    out.bytes.assign(begin, begin + e.length);
    const auto zero = std::find(out.bytes.begin(), out.bytes.end(), 0);
    // codes is the position after the first zero, which ends the name: for the bytes 65, 0, 5 it
    // is 2. Without a zero it equals the size.
    out.codes = zero == out.bytes.end() ? out.bytes.size()
                                        : static_cast<std::size_t>(zero - out.bytes.begin()) + 1;
    return true;
}

// Opens, or fails for a reason other than a missing file.
bool Answers(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) {
        std::fclose(f);
        return true;
    }
    // A file that exists but cannot be opened, say for lack of rights, still counts as found.
    return errno != ENOENT;
}

} // namespace

std::string PsShxShapeData::Name() const {
    const auto zero = std::find(bytes.begin(), bytes.end(), 0);
    return std::string(bytes.begin(), zero);
}

int GetShxType(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    char line[80] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!read)
        return -1;
    // These numbers differ from the kinds used elsewhere: here big fonts are 2 and Unicode fonts
    // 1, so the two must not be mixed.
    static constexpr int kTypes[3] = {0, 2, 1};
    const int k = KindOf(reinterpret_cast<const std::uint8_t*>(line), std::strlen(line));
    return k < 0 ? -1 : kTypes[k];
}

// Parses a copy of the data and throws the font away, so neither the lists nor the current fonts
// change. why may be null; on success it is emptied.
int GfCheckShxFont(const std::uint8_t* data, std::size_t size, std::string* why) {
    std::string reason;
    auto f = Read(std::vector<std::uint8_t>(data, data + size), reason);
    if (why)
        *why = reason;
    return f ? f->kind : -1;
}

namespace {

// A font read before, made current again; its kind or -1.
int Known(const std::string& path) {
    Fonts& fonts = TheFonts();
    for (int k = 0; k < 3; ++k)
        for (const auto& f : fonts.lists[k])
            if (SameText(f->path, path)) {
                // Loading a font again is thus the way to switch back to it.
                fonts.current[k] = f.get();
                return k;
            }
    return -1;
}

// When the data is refused, the font that was current stays current.
int Keep(const std::string& path, std::vector<std::uint8_t> data) {
    std::string why;
    std::unique_ptr<ShxFont> f = Read(std::move(data), why);
    if (!f) {
        GfShowHostMessage(104, path + " (" + why + ")");
        return -1;
    }
    Fonts& fonts = TheFonts();
    f->path = path;
    // Taken before the move below, which leaves f null.
    const int kind = f->kind;
    fonts.lists[kind].push_back(std::move(f));
    fonts.current[kind] = fonts.lists[kind].back().get();
    return kind;
}

} // namespace

int GfLoadShxFont(const std::string& path) {
    if (const int k = Known(path); k >= 0)
        return k;
    std::vector<std::uint8_t> data;
    if (!pnfonts::ReadFontFile(path, data)) {
        // Bytes left in data after a failed read are taken to mean a file too large; other
        // failures give -1 without a message.
        if (!data.empty())
            GfShowHostMessage(104, path + " (larger than any font)");
        return -1;
    }
    return Keep(path, std::move(data));
}

// A path already known wins: the bytes given are then ignored and the font read earlier becomes
// current.
int GfLoadShxFontBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (const int k = Known(path); k >= 0)
        return k;
    if (size > kMaxFontBytes)
        return -1;
    return Keep(path, std::vector<std::uint8_t>(data, data + size));
}

// Codes come in index order, so a Unicode font starts with the 0 of its font information. Without
// a current font the list is empty.
std::vector<unsigned> GfShxFontCodes(int kind) {
    std::vector<unsigned> codes;
    if (kind >= 0 && kind < 3 && TheFonts().current[kind])
        for (const PsShxIndex& e : TheFonts().current[kind]->index)
            codes.push_back(e.code);
    return codes;
}

// The range is checked before the cast, which would turn a negative number into a large code.
bool GfGetShxShapeData(int n, PsShxShapeData& out) {
    return n >= 0 && n < static_cast<int>(kShapeNumbers) &&
           Lookup(0, static_cast<unsigned>(n), out);
}

bool GfGetShxBigShapeData(unsigned code, PsShxShapeData& out) {
    return Lookup(1, code, out);
}

bool GfGetShxUnicodeShapeData(unsigned code, PsShxShapeData& out) {
    return Lookup(2, code, out);
}

// Binary search from low up to but not including high; that part must ascend by code. Only the low
// 16 bits count, so 0x10041 finds 0x41. Searching 65, 66, 70 for 70, mid is 1, low becomes 2 and 2
// is returned. An empty range gives -1.
int GfFindShxCode(const std::vector<PsShxIndex>& index, unsigned code, int low, int high) {
    low = std::max(low, 0);
    high = std::min(high, static_cast<int>(index.size()));
    code &= 0xFFFFu;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        const unsigned c = index[static_cast<std::size_t>(mid)].code & 0xFFFFu;
        if (c == code)
            return mid;
        if (c < code)
            low = mid + 1;
        else
            high = mid;
    }
    return -1;
}

bool GfHasShxBigCode(unsigned code) {
    const ShxFont* f = TheFonts().current[1];
    return f && code != 0 &&
           GfFindShxCode(f->index, code, 1, static_cast<int>(f->index.size())) >= 0;
}

bool GfHasCurrentShxFont(int kind) {
    return kind >= 0 && kind < 3 && TheFonts().current[kind] != nullptr;
}

// Tries the name as given, then its bare lower-case file name, alone and in the font folder, then
// GfGetExistFileName. Misses are cached too, so a font that turns up later is not found under that
// name until GfFreeShxFonts clears the cache.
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
        // C:\FONTS\ROMANS becomes romans.shx: the folder is cut off, the extension added and the
        // case lowered.
        std::string file = cut == std::string::npos ? name : name.substr(cut + 1);
        if (file.find('.') == std::string::npos)
            file += ".shx";
        const std::size_t a = file.find_first_not_of(' ');
        const std::size_t b = file.find_last_not_of(' ');
        file = a == std::string::npos ? std::string() : Lower(file.substr(a, b - a + 1));
        // txt.vf becomes txt.shx. The search goes on from the replacement, which does not contain
        // .vf, so the loop ends.
        for (std::size_t at = file.find(".vf"); at != std::string::npos; at = file.find(".vf", at))
            file.replace(at, 3, ".shx");
        std::vector<std::string> candidates;
        if (!file.empty()) {
            candidates.push_back(file);
            if (gpGUIManager) {
                std::string folder = gpGUIManager->GetFntPath();
                if (!folder.empty()) {
                    if (folder.back() != '/')
                        folder += '/';
                    candidates.push_back(folder + file);
                }
            }
        }
        for (const std::string& c : candidates)
            if (Answers(c)) {
                found = c;
                break;
            }
        if (found.empty() && !file.empty())
            found = GfGetExistFileName(file);
    }
    fonts.pathCache[name] = found;
    return found;
}

// Loads the font, which makes it the current shape font as a side effect, then compares the name
// in each definition, ignoring case, until one matches. id is written on success only.
short GfGetIdFromName(const std::string& fontName, const std::string& shapeName, unsigned& id) {
    const std::string path = GfGetShxFontPath(fontName);
    // Big and Unicode fonts are turned down here, yet the load has made them current for their
    // kind.
    if (path.empty() || GfLoadShxFont(path) != 0)
        return 0;
    const ShxFont* f = TheFonts().current[0];
    for (const PsShxIndex& e : f->index) {
        PsShxShapeData shape;
        if (GfGetShxShapeData(static_cast<int>(e.code), shape) &&
            SameText(shape.Name(), shapeName)) {
            id = e.code;
            return 1;
        }
    }
    return 0;
}

void GfFreeShxFonts() {
    Fonts& fonts = TheFonts();
    for (int k = 0; k < 3; ++k) {
        fonts.lists[k].clear();
        // The fonts are gone, so a pointer left here would dangle.
        fonts.current[k] = nullptr;
    }
    fonts.pathCache.clear();
}
