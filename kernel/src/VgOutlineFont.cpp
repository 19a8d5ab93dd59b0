#include "corvane/VgOutlineFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "corvane/VgGVariable.h"

namespace {

// Encodings of the two-byte characters, by the double-byte stroke font.
const char* EncodingOf(const char* file) {
    if (!file)
        return "CP949";
    if (strcasecmp(file, "JAPsjis.vf") == 0)
        return "CP932";
    if (strncasecmp(file, "JAP", 3) == 0)
        return "EUC-JP";
    if (strncasecmp(file, "CHN", 3) == 0)
        return "GBK";
    return "CP949";
}

char32_t DecodePair(iconv_t cd, unsigned char b1, unsigned char b2) {
    if (cd == reinterpret_cast<iconv_t>(-1))
        return VG_UNDECODABLE;
    char in[2] = {char(b1), char(b2)};
    unsigned char out[8] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t inLeft = 2, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &inLeft, &op, &outLeft) == size_t(-1) || inLeft != 0 ||
        sizeof out - outLeft != 4)
        return VG_UNDECODABLE;
    return char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 |
           char32_t(out[3]) << 24;
}

// Outlines flattened into closed polygons, in font units.
struct Flattener {
    std::vector<std::vector<VcPoint2D>> contours;
    VcPoint2D at;

    static Flattener* Of(void* user) { return static_cast<Flattener*>(user); }
    static int Move(const FT_Vector* to, void* user) {
        Flattener* f = Of(user);
        f->contours.emplace_back();
        f->at = VcPoint2D(double(to->x), double(to->y));
        f->contours.back().push_back(f->at);
        return 0;
    }
    static int Line(const FT_Vector* to, void* user) {
        Flattener* f = Of(user);
        if (f->contours.empty())
            f->contours.emplace_back();
        f->at = VcPoint2D(double(to->x), double(to->y));
        f->contours.back().push_back(f->at);
        return 0;
    }
    static int Conic(const FT_Vector* c, const FT_Vector* to, void* user) {
        Flattener* f = Of(user);
        const VcPoint2D p0 = f->at, p1(double(c->x), double(c->y)),
                        p2(double(to->x), double(to->y));
        constexpr int kSteps = 6;
        for (int i = 1; i <= kSteps; ++i) {
            const double t = double(i) / kSteps, u = 1.0 - t;
            f->contours.back().push_back(p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t));
        }
        f->at = p2;
        return 0;
    }
    static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        Flattener* f = Of(user);
        const VcPoint2D p0 = f->at, p1(double(c1->x), double(c1->y)),
                        p2(double(c2->x), double(c2->y)), p3(double(to->x), double(to->y));
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i) {
            const double t = double(i) / kSteps, u = 1.0 - t;
            f->contours.back().push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) +
                                         p2 * (3 * u * t * t) + p3 * (t * t * t));
        }
        f->at = p3;
        return 0;
    }
};

// The area inside the contours (non-zero winding) as trapezoids between the
// heights of the vertices.
std::vector<std::array<VcPoint2D, 4>>
Trapezoids(const std::vector<std::vector<VcPoint2D>>& contours) {
    struct Edge {
        VcPoint2D lo, hi;
        int dir;
        double XAt(double y) const { return lo.x + (hi.x - lo.x) * (y - lo.y) / (hi.y - lo.y); }
    };
    std::vector<Edge> edges;
    std::vector<double> ys;
    for (const auto& c : contours) {
        for (size_t i = 0; i < c.size(); ++i) {
            const VcPoint2D& a = c[i];
            const VcPoint2D& b = c[(i + 1) % c.size()];
            ys.push_back(a.y);
            if (a.y == b.y)
                continue;
            edges.push_back(a.y < b.y ? Edge{a, b, 1} : Edge{b, a, -1});
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<std::array<VcPoint2D, 4>> out;
    struct Cross {
        double mid, a, b;
        int dir;
    };
    std::vector<Cross> row;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const double ya = ys[i], yb = ys[i + 1], ym = 0.5 * (ya + yb);
        row.clear();
        for (const Edge& e : edges)
            if (e.lo.y <= ya && e.hi.y >= yb)
                row.push_back({e.XAt(ym), e.XAt(ya), e.XAt(yb), e.dir});
        std::sort(row.begin(), row.end(),
                  [](const Cross& l, const Cross& r) { return l.mid < r.mid; });
        int winding = 0;
        const Cross* start = nullptr;
        for (const Cross& c : row) {
            const int before = winding;
            winding += c.dir;
            if (before == 0 && winding != 0) {
                start = &c;
            } else if (before != 0 && winding == 0 && start) {
                out.push_back({VcPoint2D(start->a, ya), VcPoint2D(c.a, ya), VcPoint2D(c.b, yb),
                               VcPoint2D(start->b, yb)});
            }
        }
    }
    return out;
}

struct Face {
    FT_Face face = nullptr;
    double cell = 1.0; // ascent plus descent, font units
};

struct Library {
    std::mutex lock;
    FT_Library ft = nullptr;
    // A configuration of our own: the process's default one belongs to
    // whoever else uses fontconfig here (the 2D drawing layer's Qt).
    FcConfig* config = nullptr;
    // Faces by file and index.
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces;
    // The fonts fontconfig orders for a face name, best first.
    std::map<std::string, FcFontSet*> sorted;
    std::map<std::pair<std::string, char32_t>, std::unique_ptr<VS_OUTLINE_GLYPH>> glyphs;
    std::map<std::pair<std::string, char32_t>, const VS_OUTLINE_GLYPH*> byFace;

    Library() {
        config = FcInitLoadConfigAndFonts();
        if (FT_Init_FreeType(&ft) != 0)
            ft = nullptr;
    }
    // Kept until the process ends: glyphs handed out point into it. At exit
    // only fontconfig's state goes; later look-ups find no font.
    ~Library() = default;
    void ReleaseFontconfig() {
        std::lock_guard<std::mutex> hold(lock);
        for (auto& [name, set] : sorted)
            if (set)
                FcFontSetDestroy(set);
        sorted.clear();
        if (config)
            FcConfigDestroy(config);
        config = nullptr;
    }

    FcFontSet* SortedFor(const std::string& name) {
        auto it = sorted.find(name);
        if (it != sorted.end())
            return it->second;
        FcFontSet* set = nullptr;
        if (config) {
            FcPattern* p = FcPatternCreate();
            if (!name.empty())
                FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
            FcPatternAddBool(p, FC_SCALABLE, FcTrue);
            FcConfigSubstitute(config, p, FcMatchPattern);
            FcDefaultSubstitute(p);
            FcResult result = FcResultNoMatch;
            set = FcFontSort(config, p, FcFalse, nullptr, &result);
            FcPatternDestroy(p);
        }
        sorted[name] = set;
        return set;
    }

    Face* FaceOf(const std::string& file, int index) {
        auto key = std::make_pair(file, index);
        auto it = faces.find(key);
        if (it != faces.end())
            return it->second.get();
        auto f = std::make_unique<Face>();
        if (!ft || FT_New_Face(ft, file.c_str(), index, &f->face) != 0)
            f->face = nullptr;
        if (f->face) {
            const double cell = double(f->face->ascender) - double(f->face->descender);
            f->cell = cell > 0 ? cell : double(f->face->units_per_EM ? f->face->units_per_EM : 1);
        }
        Face* raw = f.get();
        faces[key] = std::move(f);
        return raw;
    }

    // The first font of the face's order that has the character.
    bool FontFor(const std::string& name, char32_t c, std::string* file, int* index,
                 std::string* family = nullptr) {
        FcFontSet* set = SortedFor(name);
        if (!set)
            return false;
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* p = set->fonts[i];
            FcCharSet* chars = nullptr;
            if (FcPatternGetCharSet(p, FC_CHARSET, 0, &chars) != FcResultMatch ||
                !FcCharSetHasChar(chars, FcChar32(c)))
                continue;
            FcChar8* path = nullptr;
            if (FcPatternGetString(p, FC_FILE, 0, &path) != FcResultMatch || !path)
                continue;
            int at = 0;
            FcPatternGetInteger(p, FC_INDEX, 0, &at);
            *file = reinterpret_cast<const char*>(path);
            *index = at;
            if (family) {
                FcChar8* name8 = nullptr;
                *family = FcPatternGetString(p, FC_FAMILY, 0, &name8) == FcResultMatch && name8
                              ? reinterpret_cast<const char*>(name8)
                              : "";
            }
            return true;
        }
        return false;
    }

    const VS_OUTLINE_GLYPH* Make(const std::string& file, int index, char32_t c) {
        auto key = std::make_pair(file + '#' + std::to_string(index), c);
        auto it = glyphs.find(key);
        if (it != glyphs.end())
            return it->second.get();
        Face* f = FaceOf(file, index);
        std::unique_ptr<VS_OUTLINE_GLYPH> g;
        const FT_UInt at = f && f->face ? FT_Get_Char_Index(f->face, FT_ULong(c)) : 0;
        if (at != 0 &&
            FT_Load_Glyph(f->face, at, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ==
                0 &&
            f->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            g = std::make_unique<VS_OUTLINE_GLYPH>();
            g->advance = double(f->face->glyph->metrics.horiAdvance) / f->cell;
            g->ascent = double(f->face->ascender) / f->cell;
            if (f->face->units_per_EM)
                g->em = double(f->face->units_per_EM) / f->cell;
            Flattener flat;
            FT_Outline_Funcs funcs{};
            funcs.move_to = &Flattener::Move;
            funcs.line_to = &Flattener::Line;
            funcs.conic_to = &Flattener::Conic;
            funcs.cubic_to = &Flattener::Cubic;
            FT_Outline_Decompose(&f->face->glyph->outline, &funcs, &flat);
            for (auto& contour : flat.contours) {
                for (VcPoint2D& p : contour) {
                    p = p * (1.0 / f->cell);
                    if (!g->ink) {
                        g->left = g->right = p.x;
                        g->bottom = g->top = p.y;
                        g->ink = true;
                    }
                    g->left = std::min(g->left, p.x);
                    g->right = std::max(g->right, p.x);
                    g->bottom = std::min(g->bottom, p.y);
                    g->top = std::max(g->top, p.y);
                }
            }
            g->pieces = Trapezoids(flat.contours);
            g->contours = std::move(flat.contours);
        }
        const VS_OUTLINE_GLYPH* raw = g.get();
        glyphs[key] = std::move(g);
        return raw;
    }
};

Library& Fonts() {
    static Library* library = [] {
        auto* made = new Library;
        std::atexit([] { Fonts().ReleaseFontconfig(); });
        return made;
    }();
    return *library;
}

} // namespace

std::vector<char32_t> VgDecodeText(const char* text, const char* dbcsFileName) {
    std::vector<char32_t> out;
    if (!text)
        return out;
    iconv_t cd = iconv_open("UTF-32LE", EncodingOf(dbcsFileName));
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; b[i];) {
        if (b[i] >= 0x80) {
            if (!b[i + 1])
                break;
            out.push_back(DecodePair(cd, b[i], b[i + 1]));
            i += 2;
        } else {
            out.push_back(char32_t(b[i]));
            ++i;
        }
    }
    if (cd != reinterpret_cast<iconv_t>(-1))
        iconv_close(cd);
    return out;
}

const VS_OUTLINE_GLYPH* VgGetOutlineGlyph(const std::string& face, char32_t character) {
    if (character == VG_UNDECODABLE || character < 32)
        return nullptr;
    Library& lib = Fonts();
    std::lock_guard<std::mutex> lock(lib.lock);
    auto key = std::make_pair(face, character);
    auto it = lib.byFace.find(key);
    if (it != lib.byFace.end())
        return it->second;
    std::string file;
    int index = 0;
    const VS_OUTLINE_GLYPH* g =
        lib.FontFor(face, character, &file, &index) ? lib.Make(file, index, character) : nullptr;
    lib.byFace[key] = g;
    return g;
}

std::string VgOutlineFontFile(const std::string& face, char32_t character) {
    Library& lib = Fonts();
    std::lock_guard<std::mutex> lock(lib.lock);
    std::string file;
    int index = 0;
    return lib.FontFor(face, character, &file, &index) ? file : std::string();
}

std::string VgOutlineFontFamily(const std::string& face, char32_t character) {
    Library& lib = Fonts();
    std::lock_guard<std::mutex> lock(lib.lock);
    std::string file, family;
    int index = 0;
    return lib.FontFor(face, character, &file, &index, &family) ? family : std::string();
}

char32_t VgStrokeCharacter(unsigned char byte) {
    switch (byte) {
    case '\\':
        return U'\u00D8';
    case '^':
        return U'\u00B0';
    case '`':
        return U'\u00B1';
    default:
        return char32_t(byte);
    }
}

std::string VgTextFallbackFace() {
    const char* face = vgGVariable.docFont.GetString();
    return face && *face ? face : "DejaVu Sans";
}
